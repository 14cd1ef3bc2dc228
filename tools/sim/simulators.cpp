/*
 * Simulates weighing scales, line controllers and a network label printer over serial or TCP
 * links. Script text is parsed into steps, and a player works through them, sending messages
 * through an endpoint or setting the weight that the scale simulator repeats on its own timer. The
 * endpoints hide the transport: they report incoming bytes and readiness changes by signal, and a
 * readiness change is what resumes a script held up at a send. The printer stands apart from the
 * endpoints, with its own server, a buffer for each connection and a state that decides whether a
 * label is printed, held or left unread. Timers, sockets and scripts all advance from the Qt event
 * loop, so it must be running.
 */
#include "simulators.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

namespace prodauto::sim {

namespace {

QString printable(const QByteArray &data)
{
    QString text;
    for (const char c : data) {
        // The cast matters where char is signed: a byte such as 0xE9 would be negative and fall
        // into the control-character branch below. Control bytes without a name come out as two
        // hex digits, so a tab reads <09>.
        const auto u = uchar(c);
        if (u == '\n')
            text += QStringLiteral("<LF>");
        else if (u == '\r')
            text += QStringLiteral("<CR>");
        else if (u == 0x02)
            text += QStringLiteral("<STX>");
        else if (u == 0x03)
            text += QStringLiteral("<ETX>");
        else if (u < 0x20)
            text += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'));
        else
            text += QChar(u);  // Latin-1
    }
    return text;
}

} // namespace

// Appends to steps without clearing it. On a bad line the steps parsed before it stay in the list,
// so a caller should look at the result before using them.
bool parseScript(const QString &script, QList<Step> &steps, QString *error)
{
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // Only a space ends the first word, and its case does not matter. The rest of the line
        // keeps its own case and inner spacing.
        const QString word = trimmed.section(QLatin1Char(' '), 0, 0).toLower();
        const QString rest = trimmed.section(QLatin1Char(' '), 1).trimmed();
        Step step;
        bool ok = true;
        if (word == QLatin1String("weight") || word == QLatin1String("moving")) {
            step.kind = word == QLatin1String("weight") ? Step::Kind::Weight : Step::Kind::Moving;
            // A missing or malformed number clears ok, so "weight" alone is an error and not a
            // weight of zero.
            step.weight = rest.toDouble(&ok);
        } else if (word == QLatin1String("silent")) {
            step.kind = Step::Kind::Silent;
        } else if (word == QLatin1String("sleep")) {
            step.kind = Step::Kind::Sleep;
            step.milliseconds = rest.toInt(&ok);
            ok = ok && step.milliseconds >= 0;
        } else if (word == QLatin1String("disconnect")) {
            step.kind = Step::Kind::Disconnect;
        } else if (word == QLatin1String("send")) {
            // The kind stays at its default, Send. The explicit word lets a message begin with a
            // keyword or a '#': "send weight 5" sends the text "weight 5", while "weight 5" sets
            // the scale.
            step.text = rest;
        } else {
            step.text = trimmed;
        }
        if (!ok) {
            // Line numbers count from one and include blank and comment lines, so they match what
            // an editor shows.
            if (error)
                *error = QStringLiteral("line %1: cannot read \"%2\"").arg(i + 1).arg(trimmed);
            return false;
        }
        steps << step;
    }
    return true;
}

QByteArray scaleFrame(double kilograms, bool stable)
{
    QByteArray frame;
    frame += '\x02';
    frame += QString::asprintf("%08.3f", kilograms).toLatin1();
    frame += stable ? 'E' : 'I';
    frame += '\x03';
    return frame;
}

// Builds the fixed columns by padding. Id "A12", product 345, 4 pieces and 7.5 kg give "01A12
// 000345004 07.50", 25 characters. An id longer than seven characters is cut, but the numbers are
// only padded, so a value too large for its column shifts everything after it.
QString aplipackMessage(const QString &alphanumericId, int productCode, int pieces, double kilograms)
{
    return QStringLiteral("01") + alphanumericId.leftJustified(7, QLatin1Char(' '), true) + QLatin1Char(' ')
        + QStringLiteral("%1").arg(productCode, 6, 10, QLatin1Char('0'))
        + QStringLiteral("0%1").arg(pieces, 2, 10, QLatin1Char('0')) + QLatin1Char(' ')
        + QString::asprintf("%05.2f", kilograms);
}

// The returned function holds its own copy of the name and can outlive the caller's string. Each
// line is flushed at once, so the output keeps up with events even when stdout is a pipe.
Logger standardLogger(const QString &name)
{
    return [name](const QString &line) {
        QTextStream out(stdout);
        out << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")) << " [" << name << "] " << line
            << Qt::endl;
    };
}

// --- serial ---------------------------------------------------------------------------

SerialEndpoint::SerialEndpoint(QObject *parent)
    : Endpoint(parent)
{
    // socat writes its diagnostics to standard error. Merging the channels lets createPty() find
    // them with a plain readAll().
    m_socat.setProcessChannelMode(QProcess::MergedChannels);
}

// Closes the descriptor first, then asks socat to end and kills it if it is still running after
// three seconds. A killed socat cannot tidy up its links, so the simulator's own link is removed
// here; m_deviceEnd is empty unless createPty() was used.
SerialEndpoint::~SerialEndpoint()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000)) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }
    if (!m_deviceEnd.isEmpty())
        QFile::remove(m_deviceEnd);
}

bool SerialEndpoint::openDevice(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOCTTY keeps the device from becoming the controlling terminal of this process, and
    // O_NONBLOCK keeps a read from stalling the event loop.
    m_fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    termios settings{};
    // Raw mode stops the terminal layer from echoing, buffering by line or translating CR and LF,
    // so frames with control bytes pass unchanged. A path that is not a terminal fails tcgetattr
    // and is used as it is.
    if (::tcgetattr(m_fd, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(m_fd, TCSANOW, &settings);
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SerialEndpoint::readAvailable);
    Q_EMIT readyChanged();
    return true;
}

// Blocks while socat starts, up to 5 seconds for the process and 10 more for the terminals. socat
// joins two pseudo-terminals: the station uses `link`, and this object opens the other end, named
// `link` plus ".sim".
bool SerialEndpoint::createPty(const QString &link)
{
    m_deviceEnd = link + QStringLiteral(".sim");
    // Links left by an earlier run would make the existence check below succeed for the wrong
    // terminal.
    QFile::remove(link);
    QFile::remove(m_deviceEnd);
    // The doubled -d raises socat's verbosity to notices, which include the "starting data
    // transfer loop" line that the wait below relies on.
    m_socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                            QStringLiteral("pty,raw,echo=0,link=") + link,
                                            QStringLiteral("pty,raw,echo=0,link=") + m_deviceEnd});
    if (!m_socat.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start socat: ") + m_socat.errorString();
        return false;
    }
    QByteArray log;
    const QDeadlineTimer deadline(10000);
    // The log is collected across reads because the awaited line can arrive in pieces. The wait
    // also ends early when socat exits, and the check after the loop then reports what it had
    // printed.
    while (!deadline.hasExpired() && !log.contains("starting data transfer loop")) {
        if (!m_socat.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        log += m_socat.readAll();
    }
    if (!log.contains("starting data transfer loop") || !QFileInfo::exists(link)) {
        m_error = QStringLiteral("socat did not make the terminals: ") + QString::fromLocal8Bit(log);
        return false;
    }
    // socat keeps talking on its diagnostics; drain them.
    connect(&m_socat, &QProcess::readyRead, this, [this] { m_socat.readAll(); });
    return openDevice(m_deviceEnd);
}

void SerialEndpoint::send(const QByteArray &data)
{
    if (m_fd < 0)
        return;
    qsizetype done = 0;
    while (done < data.size()) {
        // A write may take only part of the data, so done marks where the next one starts. Errors
        // other than EAGAIN and EINTR drop the rest of the message without a report.
        const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return;
        }
        done += n;
    }
}

// Takes at most 512 bytes per activation; the notifier fires again while more is waiting. The
// pieces emitted follow the reads, not message boundaries.
void SerialEndpoint::readAvailable()
{
    char buffer[512];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n > 0)
        Q_EMIT received(QByteArray(buffer, qsizetype(n)));
}

// --- TCP server -----------------------------------------------------------------------

TcpServerEndpoint::TcpServerEndpoint(QObject *parent)
    : Endpoint(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *peer = m_server->nextPendingConnection()) {
            peer->setParent(this);
            m_peers << peer;
            connect(peer, &QTcpSocket::readyRead, this, [this, peer] { Q_EMIT received(peer->readAll()); });
            connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
            // A closed peer is announced only when its socket object is destroyed. The queued
            // connection lets listeners call isReady() after that destruction has finished, not in
            // the middle of it.
            connect(peer, &QObject::destroyed, this, &Endpoint::readyChanged, Qt::QueuedConnection);
        }
        Q_EMIT readyChanged();
    });
}

bool TcpServerEndpoint::listen(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

// Port 0 lets the system choose a free port, which port() then reports.
bool TcpServerEndpoint::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

quint16 TcpServerEndpoint::port() const
{
    return m_server->serverPort();
}

QString TcpServerEndpoint::errorString() const
{
    return m_server->errorString();
}

int TcpServerEndpoint::peerCount() const
{
    int count = 0;
    // Entries are guarded pointers that become null when a closed socket is deleted, so null ones
    // are skipped. The conditional applies to the whole && expression, giving 1 for a live,
    // connected peer and 0 otherwise.
    for (const auto &peer : m_peers)
        count += peer && peer->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return count;
}

bool TcpServerEndpoint::isReady() const
{
    return peerCount() > 0;
}

void TcpServerEndpoint::send(const QByteArray &data)
{
    for (const auto &peer : std::as_const(m_peers)) {
        if (peer && peer->state() == QAbstractSocket::ConnectedState)
            peer->write(data);
    }
}

void TcpServerEndpoint::dropConnection()
{
    for (const auto &peer : std::as_const(m_peers)) {
        // disconnectFromHost() lets data already queued go out before the connection closes.
        if (peer)
            peer->disconnectFromHost();
    }
}

// --- TCP client -----------------------------------------------------------------------

TcpClientEndpoint::TcpClientEndpoint(const QString &host, quint16 port, QObject *parent)
    : Endpoint(parent)
    , m_socket(new QTcpSocket(this))
    , m_host(host)
    , m_port(port)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        // The state is checked again when the timer fires, so an attempt already under way or a
        // live connection is not disturbed.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            m_socket->connectToHost(m_host, m_port);
    });
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        ++m_connections;
        Q_EMIT readyChanged();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { Q_EMIT received(m_socket->readAll()); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        Q_EMIT readyChanged();
        connectLater(500);
    });
    // A refused or failed attempt never reaches the connected state and so emits no disconnected
    // signal; without this handler the retries would stop after the first failure. Errors on a
    // socket that is still open are left to the disconnected handler.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            connectLater(500);
    });
    // The first attempt waits for the event loop, which gives the creator time to connect to the
    // signals.
    connectLater(0);
}

// A retry already pending is kept, so an error and a disconnect from the same loss lead to a
// single attempt.
void TcpClientEndpoint::connectLater(int milliseconds)
{
    if (!m_retry.isActive())
        m_retry.start(milliseconds);
}

bool TcpClientEndpoint::isReady() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TcpClientEndpoint::send(const QByteArray &data)
{
    m_socket->write(data);
    // Hands the bytes to the system now instead of on the next pass of the event loop.
    m_socket->flush();
}

void TcpClientEndpoint::dropConnection()
{
    m_socket->disconnectFromHost();
}

// --- scale ------------------------------------------------------------------------------

ScaleSimulator::ScaleSimulator(Endpoint *endpoint, Logger log, int intervalMs, QObject *parent)
    : QObject(parent)
    , m_endpoint(endpoint)
    , m_log(std::move(log))
{
    // The timer also runs while the scale is silent; tick() decides whether anything goes out. The
    // scale starts silent, so no empty frame is sent before the first setWeight().
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ScaleSimulator::tick);
    m_timer.start();
}

void ScaleSimulator::setWeight(double kilograms, bool stable)
{
    m_frame = scaleFrame(kilograms, stable);
    m_silent = false;
    m_log(QStringLiteral("scale shows %1 kg%2, sending %3 every %4 ms")
              .arg(kilograms, 0, 'f', 3)
              .arg(stable ? QString() : QStringLiteral(" (moving)"))
              .arg(printable(m_frame))
              .arg(m_timer.interval()));
    // Sends the new frame at once instead of leaving the station with the old weight until the
    // next interval. It also ends a silence set earlier.
    tick();
}

void ScaleSimulator::setSilent()
{
    m_silent = true;
    m_log(QStringLiteral("scale is silent"));
}

void ScaleSimulator::tick()
{
    if (!m_silent && m_endpoint && m_endpoint->isReady())
        m_endpoint->send(m_frame);
}

// --- script ---------------------------------------------------------------------------

ScriptPlayer::ScriptPlayer(Endpoint *endpoint, ScaleSimulator *scale, Logger log, QObject *parent)
    : QObject(parent)
    , m_endpoint(endpoint)
    , m_scale(scale)
    , m_log(std::move(log))
{
    if (m_endpoint) {
        connect(m_endpoint, &Endpoint::received, this, [this](const QByteArray &data) {
            m_received << data;
            m_log(QStringLiteral("received: ") + printable(data));
            Q_EMIT replyReceived(data);
        });
        connect(m_endpoint, &Endpoint::readyChanged, this, [this] {
            // The signal is emitted for lost connections as well, hence the check before logging.
            if (m_endpoint && m_endpoint->isReady())
                m_log(QStringLiteral("connected"));
            // Resumes a Send step that found the endpoint not ready. During a pause nothing is
            // done here, because the pause's own timer continues the script.
            if (!m_waiting)
                runNext();
        });
    }
}

// Replaces the current script. If a pause is still running, the new steps begin when it ends.
void ScriptPlayer::play(const QList<Step> &steps)
{
    m_steps = steps;
    m_next = 0;
    runNext();
}

void ScriptPlayer::append(const QList<Step> &steps)
{
    // Must be read before the steps are added, since isDone() is false afterwards. A player that
    // is not idle needs no push: its pause timer or the endpoint's readyChanged carries it on.
    const bool idle = isDone();
    m_steps += steps;
    if (idle)
        runNext();
}

// m_waiting holds back runNext() from every caller until the timer fires. The timer is bound to
// this object, so nothing runs after the player is destroyed.
void ScriptPlayer::waitThenRun(int milliseconds)
{
    m_waiting = true;
    QTimer::singleShot(milliseconds, this, [this] {
        m_waiting = false;
        runNext();
    });
}

// Runs steps until one starts a pause, a Send finds no ready endpoint or the list ends. With
// "weight 12.5", "A" and "sleep 200" and the default pause, the weight is set and "A" sent in the
// first call, the sleep starts 1000 ms later and finished() follows after another 200 ms.
// finished() is emitted by each call that finds nothing left and no pause running, so playing an
// empty list can emit it at once.
void ScriptPlayer::runNext()
{
    while (!m_waiting && m_next < m_steps.size()) {
        const Step &step = m_steps.at(m_next);
        switch (step.kind) {
        case Step::Kind::Send: {
            // m_next is left alone, so this same step is tried again on the next call.
            if (!m_endpoint || !m_endpoint->isReady())
                return;  // goes on once the endpoint is ready
            const QByteArray data = step.text.toLatin1() + m_terminator;
            m_endpoint->send(data);
            m_log(QStringLiteral("sent: ") + printable(data));
            ++m_next;
            waitThenRun(m_pause);
            break;
        }
        case Step::Kind::Weight:
        case Step::Kind::Moving:
            if (m_scale)
                m_scale->setWeight(step.weight, step.kind == Step::Kind::Weight);
            ++m_next;
            break;
        case Step::Kind::Silent:
            if (m_scale)
                m_scale->setSilent();
            ++m_next;
            break;
        case Step::Kind::Sleep:
            ++m_next;
            waitThenRun(step.milliseconds);
            break;
        case Step::Kind::Disconnect:
            // Advanced before the drop, because closing can emit readyChanged and re-enter this
            // method, which must not meet the same Disconnect step again.
            ++m_next;
            if (m_endpoint) {
                m_log(QStringLiteral("dropping the connection"));
                m_endpoint->dropConnection();
            }
            // Gives the event loop time to process the closing before a following Send asks
            // whether the endpoint is ready.
            waitThenRun(100);
            break;
        }
    }
    if (!m_waiting && m_next >= m_steps.size())
        Q_EMIT finished();
}

PrinterSimulator::PrinterSimulator(Logger log, QObject *parent)
    : QObject(parent)
    , m_log(std::move(log))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &PrinterSimulator::accept);
}

bool PrinterSimulator::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

// Connections already accepted stay open and are still read.
void PrinterSimulator::close()
{
    m_server->close();
}

quint16 PrinterSimulator::port() const
{
    return m_server->serverPort();
}

QString PrinterSimulator::errorString() const
{
    return m_server->errorString();
}

void PrinterSimulator::setState(State state)
{
    // Set before the work below, since readFrom() and takeLabels() go by the current state.
    m_state = state;
    if (state != State::Ready)
        return;
    // Ready again: what it held comes out; waiting connections are read.
    for (const QByteArray &label : std::exchange(m_held, {})) {
        m_printed << label;
        m_log(QStringLiteral("printed a held label (%1 bytes)").arg(label.size()));
        Q_EMIT labelPrinted(label);
    }
    for (QTcpSocket *socket : m_buffers.keys()) {
        // Zero means no limit and undoes the one-byte limit that accept() sets while stalled.
        socket->setReadBufferSize(0);
        readFrom(socket);
    }
}

void PrinterSimulator::restart()
{
    // keys() returns a copy, which is needed here: abort() emits disconnected, and that handler
    // removes the socket from m_buffers during the loop.
    for (QTcpSocket *socket : m_buffers.keys())
        socket->abort();
    m_buffers.clear();
    m_held.clear();
    m_state = State::Ready;
}

// Ignores case and surrounding blanks. The state is logged after the change, so "ready" logs the
// held labels it releases first.
bool PrinterSimulator::command(const QString &text)
{
    const QString c = text.trimmed().toLower();
    if (c == QLatin1String("ready"))
        setState(State::Ready);
    else if (c == QLatin1String("paper-out"))
        setState(State::PaperOut);
    else if (c == QLatin1String("head-open"))
        setState(State::HeadOpen);
    else if (c == QLatin1String("stall"))
        setState(State::Stalled);
    else if (c == QLatin1String("restart"))
        restart();
    else if (c == QLatin1String("receive-only"))
        setReceiveOnly(true);
    else if (c == QLatin1String("answer-status"))
        setReceiveOnly(false);
    else
        return false;
    m_log(QStringLiteral("state: ") + c);
    return true;
}

void PrinterSimulator::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        // A stalled printer reads nothing more: the station's data, and the end of its
        // job, stay in the kernel's buffers.
        if (m_state == State::Stalled)
            socket->setReadBufferSize(1);
        // An entry in this hash marks a connection as live; readFrom() ignores sockets without
        // one.
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // When the sender closes its side, the socket ends up here. This last read sees a
            // socket no longer connected, which marks the end of a job that has no closing ^XZ.
            // The entry is removed before the socket is deleted, so no later loop over m_buffers
            // meets a dead pointer.
            if (m_state != State::Stalled)
                readFrom(socket);
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        m_log(QStringLiteral("connection from %1").arg(socket->peerAddress().toString()));
    }
}

void PrinterSimulator::readFrom(QTcpSocket *socket)
{
    if (m_state == State::Stalled || !m_buffers.contains(socket))
        return;  // the data stays in the kernel's buffers
    // The buffer persists between reads, so a label or a query split over several packets is
    // recognised once its last byte is in.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Host status queries are answered at once, wherever they stand.
    qsizetype query;
    while ((query = buffer.indexOf("~HS")) >= 0) {
        QByteArray before = buffer.left(query);
        // Complete labels ahead of the query are taken first, so the answer counts them. With
        // paper out, "^XA1^XZ~HS" holds the label and then reports one held. An unfinished label
        // is rejoined with the text after the query, so a query in the middle of a label does not
        // damage it.
        takeLabels(before, false);
        buffer = before + buffer.mid(query + 3);
        if (!m_receiveOnly)
            socket->write(hostStatus());
    }
    // A connection closed by the station ends a job of any other language.
    // ~JA cancels every label the printer holds.
    if (buffer.contains("~JA")) {
        m_log(QStringLiteral("cancelled %1 held labels").arg(m_held.size()));
        m_held.clear();
        buffer.replace("~JA", "");
    }
    takeLabels(buffer, socket->state() != QAbstractSocket::ConnectedState);
}

// Removes from buffer what it has taken and leaves an unfinished label for the next call. endOfJob
// is passed as true only once the connection is no longer open.
void PrinterSimulator::takeLabels(QByteArray &buffer, bool endOfJob)
{
    const auto print = [this](const QByteArray &label) {
        if (m_state == State::Ready) {
            m_printed << label;
            m_log(QStringLiteral("printed a label (%1 bytes)").arg(label.size()));
            Q_EMIT labelPrinted(label);
        } else {
            m_held << label;
            m_log(QStringLiteral("holding a label (%1 bytes)").arg(label.size()));
        }
    };
    while (true) {
        const qsizetype start = buffer.indexOf("^XA");
        const qsizetype end = start < 0 ? -1 : buffer.indexOf("^XZ", start);
        if (end < 0)
            break;
        // The 3 is the length of "^XZ". For "xx^XA12^XZ^XA3", start is 2 and end is 7, so the
        // label is the 8 bytes "^XA12^XZ". Removing 10 bytes also discards the leading "xx" and
        // leaves "^XA3" waiting.
        print(buffer.mid(start, end + 3 - start));
        buffer.remove(0, end + 3);
    }
    // Whatever remains is printed as one job, byte for byte. A remainder of blanks only, such as a
    // newline after the last ^XZ, does not count as a label.
    if (endOfJob && !buffer.trimmed().isEmpty()) {
        print(buffer);
        buffer.clear();
    }
}

// Answers with three strings, each framed by STX and ETX and ended by CR LF; only the paper, head
// and held-label fields vary. The STX literals are kept apart from the digits after them because a
// hex escape takes in every hex digit that follows: "\x02030" would be read as a single escape.
QByteArray PrinterSimulator::hostStatus() const
{
    const bool paperOut = m_state == State::PaperOut;
    const bool headOpen = m_state == State::HeadOpen;
    const int held = int(m_held.size());
    // String 1: communication, paper out, pause, label length, formats in buffer, ...
    // String 2: function settings, unused, head up, ribbon out, thermal transfer, print mode,
    //           width mode, label waiting, labels remaining, ...
    // String 3: password, static RAM.
    return QByteArrayLiteral("\x02") + "030," + (paperOut ? "1" : "0") + ",0,1245," + QByteArray::number(held)
        + ",0,0,0,000,0,0,0\x03\r\n" + "\x02" + "001,0," + (headOpen ? "1" : "0") + ",0,0,2,6,0,00000000,1,000\x03\r\n"
        + "\x02" + "1234,0\x03\r\n";
}

} // namespace prodauto::sim
