#include "printerport.h"

#include "cupsqueue.h"
#include "printername.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include "platform/places/stationplaces.h"
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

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

// The writing of one label by its helper thread, shared with the caller that may stop
// waiting for it. Once the caller has given up (or the label's time-out has passed) the
// helper writes nothing more: a label that failed must never come out later, after the box
// has been journaled as unlabelled and labelled again.
struct HelperOutcome
{
    std::mutex mutex;
    std::condition_variable done;
    std::optional<PrintResult> result;
    bool abandoned = false;  // the caller reported the label as failed
    bool writing = false;    // a write call is under way
    bool handedOver = false; // every byte reached the device
};

// Asks to write: false (and nothing may be written) once the label's time is up.
bool mayWrite(HelperOutcome &outcome, const QDeadlineTimer &deadline)
{
    std::lock_guard lock(outcome.mutex);
    if (outcome.abandoned || deadline.hasExpired())
        return false;
    outcome.writing = true;
    return true;
}

void wrote(HelperOutcome &outcome)
{
    std::lock_guard lock(outcome.mutex);
    outcome.writing = false;
    outcome.done.notify_all();
}

PrintResult lateLabel(const QString &path, qsizetype written, qsizetype size)
{
    return PrintResult::failure(Stage::Write, ETIMEDOUT,
                                QStringLiteral("%1 took no more data within the time-out (%2 of %3 bytes written)")
                                    .arg(path)
                                    .arg(written)
                                    .arg(size));
}

// Writes the data to an opened descriptor that does not block, waiting for room up to the
// deadline; the deadline is looked at before every write.
PrintResult writeAll(int fd, const QByteArray &data, const QDeadlineTimer &deadline, const QString &path,
                     HelperOutcome &outcome)
{
    qsizetype written = 0;
    while (written < data.size()) {
        if (!mayWrite(outcome, deadline))
            return lateLabel(path, written, data.size());
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        const int error = errno;
        wrote(outcome);
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && error == EINTR)
            continue;
        if (n < 0 && error != EAGAIN && error != EWOULDBLOCK)
            return PrintResult::failure(Stage::Write, error, QStringLiteral("cannot write to %1: %2").arg(path, systemError(error)));
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 || deadline.hasExpired())
            return lateLabel(path, written, data.size());
        if (ready < 0)
            return PrintResult::failure(Stage::Write, errno, QStringLiteral("cannot write to %1: %2").arg(path, systemError(errno)));
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return PrintResult::failure(Stage::Write, EIO, QStringLiteral("%1 stopped taking data").arg(path));
    }
    std::lock_guard lock(outcome.mutex);
    outcome.handedOver = true;
    return PrintResult::success();
}

PrintResult writeFile(const QString &path, const QByteArray &data, const QDeadlineTimer &deadline, HelperOutcome &outcome)
{
    const QByteArray name = QFile::encodeName(path);
    // Without blocking: a FIFO nobody reads is refused at once instead of waiting for a
    // reader, and a device that is busy makes the write wait on poll, under the deadline.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return PrintResult::failure(Stage::Open, errno, QStringLiteral("cannot open %1: %2").arg(path, systemError(errno)));
    PrintResult result = writeAll(fd, data, deadline, path, outcome);
    if (::close(fd) != 0 && result.ok() && errno != EINTR)
        result = PrintResult::failure(Stage::Close, errno, QStringLiteral("cannot close %1: %2").arg(path, systemError(errno)));
    return result;
}

bool isZpl(const QByteArray &data)
{
    return data.contains("^XA") || data.contains("^xa");
}

std::optional<PrintResult> waitForZplLabelOut(QTcpSocket &socket, const QString &printer,
                                              const QDeadlineTimer &deadline, const QDeadlineTimer *answerBy);
PrintResult confirmByClose(QTcpSocket &socket, const QString &printer, const QDeadlineTimer &deadline);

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

// How long a printer confirmed "auto" has to say anything to its first host status query
// before it is taken as one that only receives.
int answerWindowMs(int confirmMs)
{
    return qMin(confirmMs, qMax(200, confirmMs / 2));
}

// Whether the printer answers its host status within the time given: a printer that reads
// what it is sent.
bool answersHostStatus(QTcpSocket &socket, int timeoutMs)
{
    if (socket.write("~HS") != 3)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    ZplHostStatus status;
    while (!ZplHostStatus::parse(answer, status)) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remainingMs(deadline)))
            return false;
        answer += socket.readAll();
    }
    return true;
}

PrintResult confirmZpl(QTcpSocket &socket, const QString &printer, const QDeadlineTimer &deadline,
                       PrinterConfirmation confirmation)
{
    std::optional<QDeadlineTimer> answerBy;
    if (confirmation == PrinterConfirmation::Auto)
        answerBy = QDeadlineTimer(answerWindowMs(int(deadline.remainingTime())));
    const std::optional<PrintResult> result =
        waitForZplLabelOut(socket, printer, deadline, answerBy ? &*answerBy : nullptr);
    if (!result) {
        // Not a word back: a printer (or print server) that only receives. It has the label
        // once it has read all of it and closed its side.
        return confirmByClose(socket, printer, deadline);
    }
    if (!result->ok())
        cancelHeldLabels(socket);
    return *result;
}

std::optional<PrintResult> waitForZplLabelOut(QTcpSocket &socket, const QString &printer,
                                              const QDeadlineTimer &deadline, const QDeadlineTimer *answerBy)
{
    QString lastProblem;
    bool answered = false;
    while (true) {
        if (socket.write("~HS") != 3)
            break;
        QByteArray answer;
        ZplHostStatus status;
        while (!ZplHostStatus::parse(answer, status)) {
            const bool waitingForFirstWord = answerBy && !answered;
            const QDeadlineTimer &until = waitingForFirstWord ? *answerBy : deadline;
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remainingMs(until))) {
                if (waitingForFirstWord && socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
                    return std::nullopt;
                return PrintResult::failure(Stage::Confirm, ETIMEDOUT,
                                            QStringLiteral("printer %1 did not report its status: %2")
                                                .arg(printer, lastProblem.isEmpty() ? socket.errorString() : lastProblem));
            }
            answer += socket.readAll();
            answered = answered || !answer.isEmpty();
        }
        lastProblem = status.problem();
        if (!lastProblem.isEmpty()) {
            PrintResult failed = PrintResult::failure(Stage::Confirm, EIO, QStringLiteral("printer %1: %2").arg(printer, lastProblem));
            failed.printerProblem = lastProblem;
            return failed;
        }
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
    if (isSocketAddress(port)) {
        // "socket://host:port?confirm=close" chooses how the printer confirms, as the map does.
        const PrinterConfirmation confirmation =
            printerConfirmationNamed(QUrlQuery(QUrl(port)).queryItemValue(QStringLiteral("confirm")))
                .value_or(PrinterConfirmation::Auto);
        return sendToSocket(port, data, timeouts, confirmation);
    }
    if (QDir::isAbsolutePath(port))
        return sendToFile(port, data, timeouts);
    // Not a path: the name of a print queue, or no printer at all. Never a file of that
    // name in whatever folder the station runs in.
    if (!port.trimmed().isEmpty() && CupsQueues::names().contains(port))
        return CupsQueues::sendRaw(port, data, QStringLiteral("Spooler Document Name"));
    return PrintResult::failure(Stage::Destination, 0,
                                QStringLiteral("printer \"%1\" is no path, network printer, print queue or mapped printer name")
                                    .arg(port));
}

PrinterPort::Readiness PrinterPort::readiness(const QString &port, int timeoutMs)
{
    using State = Readiness::State;
    QString target = port.trimmed();
    PrinterDestination::Kind kind = PrinterDestination::Kind::None;
    if (isPrinterDeviceName(target)) {
        const PrinterDestination destination = resolvePrinterName(target);
        kind = destination.kind;
        target = destination.target;
    } else if (isSocketAddress(target)) {
        kind = PrinterDestination::Kind::Socket;
    } else if (QDir::isAbsolutePath(target)) {
        kind = PrinterDestination::Kind::File;
    } else if (!target.isEmpty()) {
        kind = PrinterDestination::Kind::Queue;
    }
    switch (kind) {
    case PrinterDestination::Kind::None:
        return {};
    case PrinterDestination::Kind::File:
        // A device says nothing of itself without a label: only writing tells.
        return {};
    case PrinterDestination::Kind::Queue:
    case PrinterDestination::Kind::DefaultQueue:
        return {CupsQueues::isReady(kind == PrinterDestination::Kind::Queue ? target : QString()) ? State::Ready
                                                                                                    : State::NotReady,
                QString()};
    case PrinterDestination::Kind::Socket:
        break;
    }
    const QUrl url(target);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(DefaultSocketPort)));
    if (!socket.waitForConnected(remainingMs(deadline)))
        return {State::NotReady, QString()};
    if (socket.write("~HS") != 3)
        return {State::NotReady, QString()};
    QByteArray answer;
    ZplHostStatus status;
    while (!ZplHostStatus::parse(answer, status)) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remainingMs(deadline)))
            return {};  // reachable, but it says nothing: a printer that only receives
        answer += socket.readAll();
    }
    const QString problem = status.problem();
    return {problem.isEmpty() ? State::Ready : State::NotReady, problem};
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
        return sendToSocket(destination.target, data, timeouts, destination.confirmation);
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
        PrintResult result = writeFile(path, data, deadline, *outcome);
        std::lock_guard lock(outcome->mutex);
        outcome->result = std::move(result);
        outcome->done.notify_all();
    }).detach();

    std::unique_lock lock(outcome->mutex);
    // A moment more than the helper's own deadline: its poll ends by then.
    const bool finished = outcome->done.wait_for(lock, std::chrono::milliseconds(timeouts.writeMs + 500),
                                                 [&] { return outcome->result.has_value(); });
    if (finished)
        return *outcome->result;
    // From now on the helper writes nothing. A write call under way does not block (the
    // device is open without blocking): its end is awaited, so that what it wrote is known.
    outcome->abandoned = true;
    outcome->done.wait_for(lock, std::chrono::milliseconds(1000), [&] { return !outcome->writing; });
    if (outcome->result)
        return *outcome->result;
    // The whole label reached the device and only its close hangs: the label is out, and
    // must not be printed again.
    if (outcome->handedOver && !outcome->writing)
        return PrintResult::success();
    return PrintResult::failure(Stage::Write, ETIMEDOUT,
                                QStringLiteral("%1 did not take the label within %2 ms").arg(path).arg(timeouts.writeMs));
}

PrintResult PrinterPort::sendToSocket(const QString &address, const QByteArray &data, const PrinterTimeouts &timeouts,
                                      PrinterConfirmation confirmation)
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

    // A printer that must answer its host status and says nothing to it before the label
    // is not reading (stalled, its buffer full). The label stays here, failed: sent, it
    // would wait in the printer's buffer and come out when the printer reads again, after
    // the box was counted as owing it.
    if (isZpl(data) && confirmation == PrinterConfirmation::HostStatus && !answersHostStatus(socket, answerWindowMs(timeouts.confirmMs))) {
        return PrintResult::failure(Stage::Write, ETIMEDOUT,
                                    QStringLiteral("printer %1 does not read (no answer to its host status): the label was not sent")
                                        .arg(printer));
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
    const bool askStatus = isZpl(data) && confirmation != PrinterConfirmation::Close;
    const PrintResult confirmed = askStatus ? confirmZpl(socket, printer, confirmDeadline, confirmation)
                                            : confirmByClose(socket, printer, confirmDeadline);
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
