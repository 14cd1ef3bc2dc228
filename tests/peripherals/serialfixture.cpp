#include "serialfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace prodauto::test {

PtyPair::PtyPair(const QString &folder)
    : m_stationEnd(QDir(folder).filePath(QStringLiteral("station")))
    , m_deviceEnd(QDir(folder).filePath(QStringLiteral("device")))
{
    // socat logs to standard error; merging the channels lets readAll() below see its messages.
    m_socat.setProcessChannelMode(QProcess::MergedChannels);
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("-d"), QStringLiteral("-d"),
                   QStringLiteral("pty,raw,echo=0,link=") + m_stationEnd,
                   QStringLiteral("pty,raw,echo=0,link=") + m_deviceEnd});
    if (!m_socat.waitForStarted(5000))
        return;
    // socat announces its transfer loop once both terminals and links exist.
    QByteArray log;
    // One deadline covers the whole loop, so many small log chunks cannot stretch the wait beyond
    // about 10 s.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !log.contains("starting data transfer loop")) {
        if (!m_socat.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        log += m_socat.readAll();
    }
    m_ready = log.contains("starting data transfer loop") && QFileInfo::exists(m_stationEnd)
              && QFileInfo::exists(m_deviceEnd);
}

PtyPair::~PtyPair()
{
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(5000)) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }
}

SerialDirectory::SerialDirectory()
    : m_previous(qgetenv("PRODAUTO_SERIAL_DIR"))
    , m_hadPrevious(qEnvironmentVariableIsSet("PRODAUTO_SERIAL_DIR"))
{
    // The old value was already saved by the member initialisers, which run before this body.
    qputenv("PRODAUTO_SERIAL_DIR", QFile::encodeName(m_dir.path()));
}

SerialDirectory::~SerialDirectory()
{
    if (m_hadPrevious)
        qputenv("PRODAUTO_SERIAL_DIR", m_previous);
    else
        qunsetenv("PRODAUTO_SERIAL_DIR");
}

bool SerialDirectory::link(const QString &name, const QString &target) const
{
    const QString entry = QDir(m_dir.path()).filePath(name);
    // QFile::link() does not replace an existing entry, so relinking a name needs the old one
    // gone.
    QFile::remove(entry);
    return QFile::link(target, entry);
}

PortHolder::PortHolder(const QString &program, const QString &port)
{
    m_process.start(program, {port});
    if (!m_process.waitForStarted(5000))
        return;
    // Ends with a whole line, or when the helper exits or stays silent for 10 s.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
    }
    m_holding = m_process.readLine().trimmed() == "open";
}

PortHolder::~PortHolder()
{
    // End of input makes the helper's readAll() return, and its port closes as it exits.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int openDeviceEnd(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

StreamingDevice::StreamingDevice(const QString &deviceEnd, const QByteArray &frame)
    : m_fd(::open(QFile::encodeName(deviceEnd).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK))
{
    if (m_fd < 0)
        return;
    // The thread holds its own copies of descriptor and frame and never touches the object.
    m_thread = std::jthread([fd = m_fd, frame](std::stop_token stop) {
        while (!stop.stop_requested()) {
            // Nobody reading: the terminal fills up and the frame is dropped.
            if (::write(fd, frame.constData(), size_t(frame.size())) < 0 && errno != EAGAIN)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

StreamingDevice::~StreamingDevice()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        // Joining before the close keeps the thread from writing to a closed or reused descriptor.
        m_thread.join();
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace prodauto::test
