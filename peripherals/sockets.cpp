#include "sockets.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace prodauto::peripherals {

ClientSocket::ClientSocket(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &ClientSocket::connected);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientSocket::disconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { Q_EMIT dataReceived(m_socket->readAll()); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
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
    if (m_port < 1 || m_port > 65535) {
        m_error = tr("Invalid port %1").arg(m_port);
        return false;
    }
    m_socket->abort();
    m_socket->connectToHost(m_host.trimmed(), quint16(m_port));
    return true;
}

void ClientSocket::close()
{
    m_socket->abort();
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
    return m_socket->write(data);
}

ServerSocket::ServerSocket(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ServerSocket::acceptPending);
}

bool ServerSocket::open()
{
    if (m_server->isListening())
        return true;
    if (m_port < 0 || m_port > 65535)
        return false;
    return m_server->listen(QHostAddress::Any, quint16(m_port));
}

void ServerSocket::close()
{
    for (const QPointer<QTcpSocket> &client : std::as_const(m_connections)) {
        if (client) {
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
    return m_server->errorString();
}

QList<QTcpSocket *> ServerSocket::connections() const
{
    QList<QTcpSocket *> open;
    for (const QPointer<QTcpSocket> &client : m_connections) {
        if (client)
            open << client.data();
    }
    return open;
}

void ServerSocket::acceptPending()
{
    m_connections.removeIf([](const QPointer<QTcpSocket> &client) { return client.isNull(); });
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        client->setParent(this);
        m_connections << client;
        connect(client, &QTcpSocket::readyRead, this, [this, client] { Q_EMIT clientRead(client, client->readAll()); });
        connect(client, &QTcpSocket::errorOccurred, this,
                [this, client] { Q_EMIT clientError(client, client->errorString()); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        Q_EMIT clientConnected(client);
    }
}

} // namespace prodauto::peripherals
