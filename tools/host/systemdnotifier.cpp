/*
 * Reports the service's state to systemd, each message going through send(). The constructor
 * settles once whether there is a socket to talk to; without one m_socket stays -1 and nothing is
 * sent. The watchdog beats only after ready(), which starts its timer, and only while the event
 * loop runs.
 */
#include "systemdnotifier.h"

#include <QLoggingCategory>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcNotify, "prodauto.host.notify")

namespace prodauto::host {

namespace {

// An environment variable, taken out of the environment.
QByteArray takeVariable(const char *name)
{
    const QByteArray value = qgetenv(name);
    qunsetenv(name);
    return value;
}

} // namespace

SystemdNotifier::SystemdNotifier(QObject *parent)
    : QObject(parent)
{
    const QByteArray address = takeVariable("NOTIFY_SOCKET");
    const QByteArray watchdogUsec = takeVariable("WATCHDOG_USEC");
    const QByteArray watchdogPid = takeVariable("WATCHDOG_PID");
    // The address must leave one byte of sun_path free for the closing NUL. send() copies it
    // without checking the length again.
    if (address.isEmpty() || (address[0] != '/' && address[0] != '@') || address.size() >= int(sizeof(sockaddr_un::sun_path)))
        return;
    m_address = address;
    if (m_address[0] == '@')
        m_address[0] = '\0';
    m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        qCWarning(lcNotify) << "no socket for systemd's notifications:" << std::strerror(errno);
        return;
    }
    bool ok = false;
    const qint64 usec = watchdogUsec.toLongLong(&ok);
    const qint64 pid = watchdogPid.isEmpty() ? 0 : watchdogPid.toLongLong();
    const bool ours = pid == 0 || pid == qint64(::getpid()) || pid == qint64(::getppid());
    if (ok && usec > 0 && ours)
        m_watchdog = std::chrono::microseconds(usec);
    m_beat.setTimerType(Qt::PreciseTimer);
    connect(&m_beat, &QTimer::timeout, this, [this] { send(QByteArrayLiteral("WATCHDOG=1")); });
}

SystemdNotifier::~SystemdNotifier()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

void SystemdNotifier::ready(const QString &text)
{
    m_lastStatus = text;
    send("READY=1\nSTATUS=" + text.toUtf8());
    // The interval is in microseconds and the timer takes milliseconds, so dividing by 2000 gives
    // half of it: 30000000 becomes 15000 ms. The first beat goes out at once, without waiting for
    // the timer.
    if (isActive() && m_watchdog.count() > 0) {
        // Half the interval, as systemd asks; never below a millisecond.
        m_beat.start(std::max<qint64>(1, m_watchdog.count() / 2000));
        send(QByteArrayLiteral("WATCHDOG=1"));
    }
}

void SystemdNotifier::status(const QString &text)
{
    // ready() records its text too, so the text it sent is not sent again.
    if (text == m_lastStatus)
        return;
    m_lastStatus = text;
    send("STATUS=" + text.toUtf8());
}

void SystemdNotifier::stopping()
{
    send(QByteArrayLiteral("STOPPING=1"));
}

bool SystemdNotifier::send(const QByteArray &message)
{
    if (m_socket < 0)
        return false;
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    std::memcpy(to.sun_path, m_address.constData(), std::size_t(m_address.size()));
    // A path is counted with its closing NUL, already zero in the cleared struct. An abstract name
    // ends by its length alone, and one more zero byte would make it another address.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(m_address.size())
                                       + (m_address[0] == '\0' ? 0 : 1));
    // A datagram socket never blocks the loop for long: systemd reads its socket at once,
    // and a full queue drops this message rather than wait.
    if (::sendto(m_socket, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL | MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr *>(&to), length) < 0) {
        qCDebug(lcNotify) << "notification not sent:" << std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace prodauto::host
