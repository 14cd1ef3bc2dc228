#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include "allowedsenders.h"
#include "linksettings.h"
#include "messageframer.h"

class QTcpServer;
class QTcpSocket;

namespace prodauto::peripherals {

// The station's TCP client link to a peripheral (a TCP/IP scale, a conveyor controller):
// a host and a port, opened without blocking. What arrives is handed on as it came
// (dataReceived) and cut into messages (messageReceived, see MessageFramer; what the
// framer drops is reported by messageDropped). Lives on the thread that created it.
class ClientSocket : public QObject
{
    Q_OBJECT

public:
    explicit ClientSocket(QObject *parent = nullptr);

    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }

    // Starts connecting to host:port. False, with errorString(), when they cannot name a
    // peer (no host, a port outside 1 to 65535); a refused or unreachable peer is
    // reported later through errorOccurred() and leaves the socket unconnected.
    bool open();
    // Drops the connection, or the attempt to make one. The station's own close: no
    // disconnected(), and what the peer left half-sent is no message.
    void close();
    // How a text of this link's peer is a message (see MessageFramer).
    void setMessageRule(MessageFramer::CompletenessRule rule);
    // The bounds of the link: an attempt to connect that has not succeeded within
    // connectTimeoutMs fails (errorOccurred); a connected link asks a silent peer whether
    // it is still there (TCP keepalive) and fails when it stops answering, and data it
    // sent that the peer never acknowledges fails it within the same time.
    void setLinkBounds(const LinkSettings &bounds) { m_bounds = bounds; }
    // The connected socket's descriptor, -1 when none (for inspection).
    qintptr socketDescriptor() const;
    void setIncompleteLimitMs(int milliseconds);
    // Connecting or connected.
    bool isActive() const;
    bool isConnected() const;
    QString errorString() const;

    qint64 write(const QByteArray &data);

Q_SIGNALS:
    void connected();
    void disconnected();
    void dataReceived(const QByteArray &data);
    void messageReceived(const QByteArray &message, bool oversized);
    void messageDropped(const QByteArray &text, const QString &reason);
    void errorOccurred(const QString &message);

private:
    void applyKeepAlive();
    void connectTimedOut();

    QTcpSocket *m_socket;
    MessageFramer *m_framer;
    QTimer *m_connectTimer;
    LinkSettings m_bounds;
    QString m_host;
    int m_port = 0;
    QString m_error;
};

// The station's TCP listener for controllers that connect to it: listens on a port and
// keeps the peers that connect, each known by a connection number that is never reused,
// so that an answer goes to the connection its message came from. What a peer sends is
// cut into messages per connection (see MessageFramer). A peer whose address is not among
// the allowed senders is closed as it connects, before anything it sent is read; the
// first refusal of each address is reported (senderRefused), later ones only counted, so
// a scanner knocking again and again is one report. Lives on the thread that created it.
class ServerSocket : public QObject
{
    Q_OBJECT

public:
    explicit ServerSocket(QObject *parent = nullptr);

    // The port to listen on; 0 lets the system choose one (see serverPort()).
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    // The port listened on while active.
    quint16 serverPort() const;

    // How a text of a peer is a message (see MessageFramer); for the connections made
    // after the call.
    void setMessageRule(MessageFramer::CompletenessRule rule) { m_rule = std::move(rule); }
    void setIncompleteLimitMs(int milliseconds) { m_incompleteLimitMs = milliseconds; }

    // The local address to listen on (every address unless set) and who may connect
    // (everyone unless set); for an open() after the call.
    void setListenAddress(const QHostAddress &address) { m_listenAddress = address; }
    void setAllowedSenders(const AllowedSenders &senders);
    // Connections refused since the server was made (each attempt counts).
    int refusedConnections() const { return m_refusedConnections; }

    // Starts listening; false, with errorString(), when that fails.
    bool open();
    // Drops every peer and stops listening.
    void close();
    bool isActive() const;
    QString errorString() const;
    QList<QTcpSocket *> connections() const;
    // Writes to connection `connection` and hands the bytes to the system at once; false
    // when that connection is gone.
    bool write(quint64 connection, const QByteArray &data);

Q_SIGNALS:
    void clientConnected(QTcpSocket *client);
    void clientRead(QTcpSocket *client, const QByteArray &data);
    void clientError(QTcpSocket *client, const QString &message);
    void messageReceived(quint64 connection, const QByteArray &message, bool oversized);
    void messageDropped(quint64 connection, const QByteArray &text, const QString &reason);
    // The first refused connection from `address`. After maxReportedSenders addresses no
    // more are reported; the last one reported comes with `lastReported` set.
    void senderRefused(const QHostAddress &address, bool lastReported);

public:
    static constexpr int maxReportedSenders = 256;

private:
    class FilteringServer;
    void acceptPending();
    bool admits(const QHostAddress &peer);

    struct Peer
    {
        quint64 id = 0;
        QPointer<QTcpSocket> socket;
    };

    FilteringServer *m_server;
    QList<Peer> m_connections;
    AllowedSenders m_senders = AllowedSenders::everyone();
    QHostAddress m_listenAddress{QHostAddress::Any};
    QSet<QHostAddress> m_refusedSenders;
    int m_refusedConnections = 0;
    MessageFramer::CompletenessRule m_rule;
    int m_incompleteLimitMs = MessageFramer::defaultIncompleteLimitMs;
    int m_port = 0;
    QString m_error;
};

} // namespace prodauto::peripherals
