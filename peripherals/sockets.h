#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "messageframer.h"

class QTcpServer;
class QTcpSocket;

namespace prodauto::peripherals {

// The station's TCP client link to a peripheral (a TCP/IP scale, a conveyor controller):
// a host and a port, opened without blocking. What arrives is handed on as it came
// (dataReceived) and cut into messages (messageReceived, see MessageFramer). Lives on the
// thread that created it.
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
    // Drops the connection, or the attempt to make one.
    void close();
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
    void errorOccurred(const QString &message);

private:
    QTcpSocket *m_socket;
    MessageFramer *m_framer;
    QString m_host;
    int m_port = 0;
    QString m_error;
};

// The station's TCP listener for controllers that connect to it: listens on a port and
// keeps the peers that connect, each known by a connection number that is never reused,
// so that an answer goes to the connection its message came from. What a peer sends is
// cut into messages per connection (see MessageFramer). Lives on the thread that created
// it.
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

    // Starts listening on every address; false, with errorString(), when that fails.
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

private:
    void acceptPending();

    struct Peer
    {
        quint64 id = 0;
        QPointer<QTcpSocket> socket;
    };

    QTcpServer *m_server;
    QList<Peer> m_connections;
    int m_port = 0;
    QString m_error;
};

} // namespace prodauto::peripherals
