#include "printerport.h"

#include "cupsqueue.h"
#include "printername.h"

#include <QDeadlineTimer>
#include <QFile>
#include "platform/places/stationplaces.h"
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace prodauto::printing {

using Stage = PrintResult::Stage;

namespace {

constexpr int StatusPollMs = 200;
constexpr char Stx = '\x02';
constexpr char Etx = '\x03';

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

// Writes the data to an opened descriptor that does not block, waiting for room up to the
// deadline.
PrintResult writeAll(int fd, const QByteArray &data, const QDeadlineTimer &deadline, const QString &path)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return PrintResult::failure(Stage::Write, errno, QStringLiteral("cannot write to %1: %2").arg(path, systemError(errno)));
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 || deadline.hasExpired()) {
            return PrintResult::failure(Stage::Write, ETIMEDOUT,
                                        QStringLiteral("%1 took no more data within the time-out (%2 of %3 bytes written)")
                                            .arg(path)
                                            .arg(written)
                                            .arg(data.size()));
        }
        if (ready < 0)
            return PrintResult::failure(Stage::Write, errno, QStringLiteral("cannot write to %1: %2").arg(path, systemError(errno)));
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return PrintResult::failure(Stage::Write, EIO, QStringLiteral("%1 stopped taking data").arg(path));
    }
    return PrintResult::success();
}

PrintResult writeFile(const QString &path, const QByteArray &data, const QDeadlineTimer &deadline)
{
    const QByteArray name = QFile::encodeName(path);
    // Without blocking: a FIFO nobody reads is refused at once instead of waiting for a
    // reader, and a device that is busy makes the write wait on poll, under the deadline.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return PrintResult::failure(Stage::Open, errno, QStringLiteral("cannot open %1: %2").arg(path, systemError(errno)));
    PrintResult result = writeAll(fd, data, deadline, path);
    if (::close(fd) != 0 && result.ok() && errno != EINTR)
        result = PrintResult::failure(Stage::Close, errno, QStringLiteral("cannot close %1: %2").arg(path, systemError(errno)));
    return result;
}

// The outcome of a helper's work, shared by the helper and the caller that may stop waiting.
struct HelperOutcome
{
    std::mutex mutex;
    std::condition_variable done;
    std::optional<PrintResult> result;
};

bool isZpl(const QByteArray &data)
{
    return data.contains("^XA") || data.contains("^xa");
}

PrintResult waitForZplLabelOut(QTcpSocket &socket, const QString &printer, const QDeadlineTimer &deadline);

// A label the printer did not print must not come out later (when paper is loaded, the
// head closed): what it still holds is cancelled, so that the label printed again for the
// box is its only one.
void cancelHeldLabels(QTcpSocket &socket)
{
    if (socket.state() != QAbstractSocket::ConnectedState)
        return;
    socket.write("~JA");
    socket.waitForBytesWritten(500);
}

PrintResult confirmZpl(QTcpSocket &socket, const QString &printer, const QDeadlineTimer &deadline)
{
    PrintResult result = waitForZplLabelOut(socket, printer, deadline);
    if (!result.ok())
        cancelHeldLabels(socket);
    return result;
}

PrintResult waitForZplLabelOut(QTcpSocket &socket, const QString &printer, const QDeadlineTimer &deadline)
{
    QString lastProblem;
    while (true) {
        if (socket.write("~HS") != 3)
            break;
        QByteArray answer;
        ZplHostStatus status;
        while (!ZplHostStatus::parse(answer, status)) {
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remainingMs(deadline)))
                return PrintResult::failure(Stage::Confirm, ETIMEDOUT,
                                            QStringLiteral("printer %1 did not report its status: %2")
                                                .arg(printer, lastProblem.isEmpty() ? socket.errorString() : lastProblem));
            answer += socket.readAll();
        }
        lastProblem = status.problem();
        if (!lastProblem.isEmpty())
            return PrintResult::failure(Stage::Confirm, EIO, QStringLiteral("printer %1: %2").arg(printer, lastProblem));
        if (status.labelOut())
            return PrintResult::success();
        lastProblem = QStringLiteral("label still in the printer (%1 formats, %2 labels)")
                          .arg(status.formatsInBuffer)
                          .arg(status.labelsRemaining);
        if (deadline.remainingTime() < StatusPollMs)
            break;
        QThread::msleep(StatusPollMs);
    }
    return PrintResult::failure(Stage::Confirm, ETIMEDOUT,
                                QStringLiteral("printer %1 did not confirm the label: %2").arg(printer, lastProblem));
}

// Half-closes the connection and waits until the printer has closed its side: it has read
// the whole job.
PrintResult confirmByClose(QTcpSocket &socket, const QString &printer, const QDeadlineTimer &deadline)
{
    if (::shutdown(int(socket.socketDescriptor()), SHUT_WR) != 0)
        return PrintResult::failure(Stage::Confirm, errno, QStringLiteral("printer %1: %2").arg(printer, systemError(errno)));
    while (socket.state() == QAbstractSocket::ConnectedState) {
        if (!socket.waitForReadyRead(remainingMs(deadline))) {
            if (socket.state() != QAbstractSocket::ConnectedState
                || socket.error() == QAbstractSocket::RemoteHostClosedError)
                break;
            return PrintResult::failure(Stage::Confirm, ETIMEDOUT,
                                        QStringLiteral("printer %1 did not take the whole label within the time-out")
                                            .arg(printer));
        }
        socket.readAll();  // whatever the printer says back is not ours to read
    }
    return PrintResult::success();
}

} // namespace

PrinterTimeouts PrinterTimeouts::standard()
{
    bool ok = false;
    int ms = qEnvironmentVariable("PRODAUTO_PRINTER_TIMEOUT_MS").toInt(&ok);
    if (!ok || ms <= 0)
        ms = places::setting(QStringLiteral("printing/timeoutMs"), 5000).toInt(&ok);
    if (!ok || ms <= 0)
        ms = 5000;
    return {ms, ms, ms};
}

bool PrinterPort::isSocketAddress(const QString &port)
{
    return port.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive);
}

PrintResult PrinterPort::send(const QString &port, const QByteArray &data, const PrinterTimeouts &timeouts)
{
    if (isPrinterDeviceName(port))
        return sendToNamedPrinter(port, data, timeouts);
    return isSocketAddress(port) ? sendToSocket(port, data, timeouts) : sendToFile(port, data, timeouts);
}

PrintResult PrinterPort::sendToNamedPrinter(const QString &name, const QByteArray &data,
                                            const PrinterTimeouts &timeouts)
{
    // Never a file of that name in the working folder: the label would be lost there.
    const PrinterDestination destination = resolvePrinterName(name);
    switch (destination.kind) {
    case PrinterDestination::Kind::File:
        return sendToFile(destination.target, data, timeouts);
    case PrinterDestination::Kind::Socket:
        return sendToSocket(destination.target, data, timeouts);
    case PrinterDestination::Kind::Queue:
        return CupsQueues::sendRaw(destination.target, data, QStringLiteral("Spooler Document Name"));
    case PrinterDestination::Kind::DefaultQueue:
        return CupsQueues::sendRaw({}, data, QStringLiteral("Spooler Document Name"));
    case PrinterDestination::Kind::None:
        break;
    }
    return PrintResult::failure(Stage::Destination, 0,
                                QStringLiteral("printer %1 is mapped to no printer in %2").arg(name, printerDirectory()));
}

PrintResult PrinterPort::sendToFile(const QString &path, const QByteArray &data, const PrinterTimeouts &timeouts)
{
    // A device can hang in the kernel whatever the flags say (a terminal's close drains its
    // output): the helper thread does the writing, and a caller that has waited long enough
    // leaves it behind.
    auto outcome = std::make_shared<HelperOutcome>();
    const QDeadlineTimer deadline(timeouts.writeMs);
    std::thread([outcome, path, data, deadline] {
        PrintResult result = writeFile(path, data, deadline);
        std::lock_guard lock(outcome->mutex);
        outcome->result = std::move(result);
        outcome->done.notify_all();
    }).detach();

    std::unique_lock lock(outcome->mutex);
    // A moment more than the helper's own deadline: its poll ends by then.
    const bool finished = outcome->done.wait_for(lock, std::chrono::milliseconds(timeouts.writeMs + 500),
                                                 [&] { return outcome->result.has_value(); });
    if (!finished) {
        return PrintResult::failure(Stage::Write, ETIMEDOUT,
                                    QStringLiteral("%1 did not take the label within %2 ms").arg(path).arg(timeouts.writeMs));
    }
    return *outcome->result;
}

PrintResult PrinterPort::sendToSocket(const QString &address, const QByteArray &data, const PrinterTimeouts &timeouts)
{
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) {
        return PrintResult::failure(Stage::Destination, 0,
                                    QStringLiteral("invalid printer address \"%1\"").arg(address));
    }
    const int port = url.port(DefaultSocketPort);
    const QString printer = QStringLiteral("%1:%2").arg(url.host()).arg(port);

    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(port));
    if (!socket.waitForConnected(timeouts.connectMs)) {
        return PrintResult::failure(Stage::Destination, int(socket.error()),
                                    QStringLiteral("cannot connect to printer %1: %2").arg(printer, socket.errorString()));
    }

    const QDeadlineTimer writeDeadline(timeouts.writeMs);
    if (socket.write(data) != data.size()) {
        return PrintResult::failure(Stage::Write, int(socket.error()),
                                    QStringLiteral("cannot send the label to printer %1: %2").arg(printer, socket.errorString()));
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(writeDeadline)) || writeDeadline.hasExpired()) {
            if (socket.bytesToWrite() == 0)
                break;
            return PrintResult::failure(Stage::Write, int(socket.error()),
                                        QStringLiteral("printer %1 took %2 of %3 bytes: %4")
                                            .arg(printer)
                                            .arg(data.size() - socket.bytesToWrite())
                                            .arg(data.size())
                                            .arg(socket.errorString()));
        }
    }

    const QDeadlineTimer confirmDeadline(timeouts.confirmMs);
    const PrintResult confirmed =
        isZpl(data) ? confirmZpl(socket, printer, confirmDeadline) : confirmByClose(socket, printer, confirmDeadline);
    // An orderly close, so that what was sent last (a cancel) is read before the connection
    // ends; bounded like the rest.
    socket.readAll();
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(500);
    return confirmed;
}

bool ZplHostStatus::parse(const QByteArray &answer, ZplHostStatus &status)
{
    // Three strings, each STX fields ETX (CR LF).
    QList<QList<QByteArray>> strings;
    qsizetype at = 0;
    while (strings.size() < 3) {
        const qsizetype start = answer.indexOf(Stx, at);
        if (start < 0)
            return false;
        const qsizetype end = answer.indexOf(Etx, start + 1);
        if (end < 0)
            return false;
        strings << answer.mid(start + 1, end - start - 1).split(',');
        at = end + 1;
    }
    if (strings.at(0).size() < 5 || strings.at(1).size() < 9)
        return false;
    const auto flag = [](const QByteArray &field) { return field.trimmed() == "1"; };
    const auto number = [](const QByteArray &field) { return field.trimmed().toInt(); };
    status.paperOut = flag(strings.at(0).at(1));
    status.paused = flag(strings.at(0).at(2));
    status.formatsInBuffer = number(strings.at(0).at(4));
    status.headOpen = flag(strings.at(1).at(2));
    // The ribbon matters only in thermal transfer mode.
    status.ribbonOut = flag(strings.at(1).at(3)) && flag(strings.at(1).at(4));
    status.labelsRemaining = number(strings.at(1).at(8));
    return true;
}

QString ZplHostStatus::problem() const
{
    QStringList problems;
    if (paperOut)
        problems << QStringLiteral("sem papel");
    if (headOpen)
        problems << QStringLiteral("cabeça aberta");
    if (ribbonOut)
        problems << QStringLiteral("sem fita");
    if (paused)
        problems << QStringLiteral("em pausa");
    return problems.join(QStringLiteral(", "));
}

} // namespace prodauto::printing
