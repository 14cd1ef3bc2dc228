/*
 * Carries bytes between TCP peers and the rest of the program, once as a client that dials out and
 * once as a listener. Both directions read the same way: each chunk is emitted raw first, then fed
 * to a MessageFramer whose messages are passed on as signals. The listener gives each admitted
 * connection its own framer and number, and that number routes an answer back. Everything runs on
 * Qt signals, so a close made on this side has to silence or cut them before it aborts a socket.
 */
#include "sockets.h"

#include <QSignalBlocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace prodauto::peripherals {

namespace {

// Connection numbers are unique in the process: a message still waiting from a server
// that was closed can never be answered on a peer of the next one.
quint64 nextConnectionId()
{
    // Pre-increment makes 1 the first number handed out, so 0, the default of Peer::id, never
    // names a real connection.
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

ClientSocket::ClientSocket(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_framer(new MessageFramer(this))
    , m_connectTimer(new QTimer(this))
{
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &ClientSocket::connectTimedOut);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        // The keepalive options need a live descriptor, so they are set here rather than in
        // open(), and before connected() is emitted.
        m_connectTimer->stop();
        applyKeepAlive();
        Q_EMIT connected();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        // Flushing first lets anything the framer still hands out reach listeners before they hear
        // that the link is gone.
        m_framer->flush();
        Q_EMIT disconnected();
    });
    connect(m_framer, &MessageFramer::messageReceived, this, &ClientSocket::messageReceived);
    connect(m_framer, &MessageFramer::messageDropped, this, &ClientSocket::messageDropped);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        const QByteArray data = m_socket->readAll();
        Q_EMIT dataReceived(data);
        m_framer->feed(data);
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // The timer keeps running after an error that leaves the socket in another state, so the
        // attempt stays bounded.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            m_connectTimer->stop();
        m_error = m_socket->errorString();
        Q_EMIT errorOccurred(m_error);
    });
}

bool ClientSocket::open()
{
    m_error.clear();
    if (m_host.trimmed().isEmpty()) {
        m_error = tr("Host not found");
        return false;
    }
    // The range is checked on the int because the cast to quint16 below would wrap: 65616 would
    // quietly become port 80.
    if (m_port < 1 || m_port > 65535) {
        m_error = tr("Invalid port %1").arg(m_port);
        return false;
    }
    // Calling open() on an active link starts over. Signals are not blocked here, so dropping an
    // established connection still runs the disconnected handler.
    m_socket->abort();
    m_connectTimer->start(m_bounds.connectTimeoutMs);
    m_socket->connectToHost(m_host.trimmed(), quint16(m_port));
    return true;
}

void ClientSocket::connectTimedOut()
{
    // The connection may have been made just as the timer expired; a link that is up is left
    // alone.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    {
        // Blocking keeps the abort silent, so a timeout gives one error with the text below. The
        // scope ends before that signal, so a listener that calls open() from it gets a socket
        // whose signals work again.
        const QSignalBlocker quiet(m_socket);
        m_socket->abort();
    }
    m_error = QStringLiteral("tempo de conexão esgotado (%1 ms)").arg(m_bounds.connectTimeoutMs);
    Q_EMIT errorOccurred(m_error);
}

void ClientSocket::applyKeepAlive()
{
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = int(m_socket->socketDescriptor());
    if (fd < 0)
        return;
    // With idle 10, interval 5 and 3 probes, a silent peer is given up after about 10 + 5 * 3 = 25
    // seconds, and userTimeoutMs becomes 25000.
    const int idle = m_bounds.keepAliveSeconds;
    const int interval = m_bounds.keepAliveIntervalSeconds;
    const int probes = m_bounds.keepAliveProbes;
    // Unacknowledged data fails the link as late as an unanswered keepalive would.
    const unsigned int userTimeoutMs = unsigned((idle + interval * probes) * 1000);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
}

qintptr ClientSocket::socketDescriptor() const
{
    return m_socket->socketDescriptor();
}

void ClientSocket::close()
{
    // Left running, the timer would later report a timeout on a link that was closed on purpose.
    m_connectTimer->stop();
    m_framer->discard();
    // With the socket's signals blocked, the disconnected handler does not run, so neither its
    // flush nor disconnected() follows the abort.
    const QSignalBlocker quiet(m_socket);
    m_socket->abort();
}

void ClientSocket::setMessageRule(MessageFramer::CompletenessRule rule)
{
    m_framer->setCompletenessRule(std::move(rule));
}

void ClientSocket::setIncompleteLimitMs(int milliseconds)
{
    m_framer->setIncompleteLimitMs(milliseconds);
}

bool ClientSocket::isActive() const
{
    return m_socket->state() != QAbstractSocket::UnconnectedState;
}

bool ClientSocket::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QString ClientSocket::errorString() const
{
    return m_error;
}

qint64 ClientSocket::write(const QByteArray &data)
{
    // The result is the number of bytes queued, or -1 on an error; it does not show that the peer
    // received them.
    return m_socket->write(data);
}

// Decides on each connection as the system hands it over, before a socket object exists:
// a refused one is closed at once, unread (what it sent already is discarded by the
// system, which then resets the connection).
class ServerSocket::FilteringServer : public QTcpServer
{
public:
    explicit FilteringServer(ServerSocket *owner)
        : QTcpServer(owner)
        , m_owner(owner)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        sockaddr_storage peer {};
        socklen_t size = sizeof peer;
        // A peer whose address cannot be read is refused like one that is not allowed. Only the
        // base class call creates a socket and queues it for acceptPending().
        const bool known = ::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&peer), &size) == 0;
        if (known && m_owner->admits(QHostAddress(reinterpret_cast<const sockaddr *>(&peer))))
            QTcpServer::incomingConnection(descriptor);
        else
            ::close(int(descriptor));
    }

private:
    ServerSocket *m_owner;
};

ServerSocket::ServerSocket(QObject *parent)
    : QObject(parent)
    , m_server(new FilteringServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ServerSocket::acceptPending);
}

void ServerSocket::setAllowedSenders(const AllowedSenders &senders)
{
    m_senders = senders;
}

bool ServerSocket::admits(const QHostAddress &peer)
{
    const QHostAddress address = plainAddress(peer);
    if (m_senders.allows(address))
        return true;
    ++m_refusedConnections;
    // The set bounds both memory and reports: the 256th distinct address is emitted with
    // lastReported true, and after it only the counter grows. close() does not clear the set, so
    // an address is not reported again after reopening.
    if (m_refusedSenders.size() < maxReportedSenders && !m_refusedSenders.contains(address)) {
        m_refusedSenders.insert(address);
        Q_EMIT senderRefused(address, m_refusedSenders.size() == maxReportedSenders);
    }
    return false;
}

bool ServerSocket::open()
{
    // While listening, a changed port or listen address has no effect until close() and a new
    // open().
    if (m_server->isListening())
        return true;
    m_error.clear();
    if (m_port < 0 || m_port > 65535) {
        m_error = tr("Invalid port %1").arg(m_port);
        return false;
    }
    if (!m_server->listen(m_listenAddress, quint16(m_port))) {
        m_error = m_server->errorString();
        return false;
    }
    return true;
}

void ServerSocket::close()
{
    for (const Peer &peer : std::as_const(m_connections)) {
        if (QTcpSocket *client = peer.socket) {
            // Closed by the station: what a peer left half-sent is no message.
            client->disconnect(this);
            // The abort below still triggers the framer's flush through the client's disconnected
            // signal; cutting the framer from this server keeps that remainder from going out as a
            // message.
            if (auto *framer = client->findChild<MessageFramer *>())
                framer->disconnect(this);
            client->abort();
            client->deleteLater();
        }
    }
    m_connections.clear();
    m_server->close();
}

bool ServerSocket::isActive() const
{
    return m_server->isListening();
}

quint16 ServerSocket::serverPort() const
{
    return m_server->serverPort();
}

QString ServerSocket::errorString() const
{
    return m_error;
}

QList<QTcpSocket *> ServerSocket::connections() const
{
    QList<QTcpSocket *> open;
    for (const Peer &peer : m_connections) {
        if (peer.socket)
            open << peer.socket.data();
    }
    return open;
}

bool ServerSocket::write(quint64 connection, const QByteArray &data)
{
    for (const Peer &peer : std::as_const(m_connections)) {
        if (peer.id != connection)
            continue;
        // A disconnected socket exists until its deferred deletion runs, so a non-null pointer
        // alone does not prove the link is up.
        if (!peer.socket || peer.socket->state() != QAbstractSocket::ConnectedState)
            return false;
        // Handed to the system at once: the link may be closed right after an answer,
        // and closing drops what is still buffered.
        peer.socket->write(data);
        peer.socket->flush();
        return true;
    }
    return false;
}

void ServerSocket::acceptPending()
{
    // Entries of deleted sockets are dropped only here; until then they stay in the list with a
    // null pointer, which the other methods check for.
    m_connections.removeIf([](const Peer &peer) { return peer.socket.isNull(); });
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        client->setParent(this);
        const quint64 id = nextConnectionId();
        m_connections << Peer{id, client};
        // As a child of the client, the framer dies with it and can be found by close().
        auto *framer = new MessageFramer(client);
        framer->setCompletenessRule(m_rule);
        framer->setIncompleteLimitMs(m_incompleteLimitMs);
        connect(framer, &MessageFramer::messageReceived, this,
                [this, id](const QByteArray &message, bool oversized) { Q_EMIT messageReceived(id, message, oversized); });
        connect(framer, &MessageFramer::messageDropped, this,
                [this, id](const QByteArray &text, const QString &reason) { Q_EMIT messageDropped(id, text, reason); });
        connect(client, &QTcpSocket::readyRead, this, [this, client, framer] {
            // If a clientRead handler closes the server, the framer is still valid for the feed,
            // because close() only schedules the client's deletion.
            const QByteArray data = client->readAll();
            Q_EMIT clientRead(client, data);
            framer->feed(data);
        });
        connect(client, &QTcpSocket::errorOccurred, this,
                [this, client] { Q_EMIT clientError(client, client->errorString()); });
        // What came before the peer closed is still a message.
        connect(client, &QTcpSocket::disconnected, framer, &MessageFramer::flush);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // Emitted last, so a handler finds the peer already listed and its framer connected.
        Q_EMIT clientConnected(client);
    }
}

} // namespace prodauto::peripherals
