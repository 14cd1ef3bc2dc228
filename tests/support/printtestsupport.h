#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <future>
#include <thread>

namespace prodauto::test {

// The private CUPS scheduler of the printer tests (tests/support/cups-server.sh): each
// queue writes what it prints to a file of its own.
inline QString cupsOutput(const QString &file)
{
    return qEnvironmentVariable("PRODAUTO_TEST_CUPSDIR") + QStringLiteral("/out/") + file;
}
inline const QString ZebraOut = QStringLiteral("zebra.out");      // "Generic_Zebra", the default destination
inline const QString OfficeOut = QStringLiteral("office.out");    // "Office"
inline const QString StoppedOut = QStringLiteral("stopped.out");  // "Stopped_Zebra", disabled

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Forgets what a queue printed before, so that the next job's output can be awaited.
inline void clearQueueOutput(const QString &file)
{
    QFile::remove(cupsOutput(file));
}

// One raw TCP printer: accepts a single connection on a loopback port and collects what
// arrives until the sender closes it, answering the ZPL host status query (~HS) as a ready
// printer whose buffer is empty.
class TcpLabelPrinter
{
public:
    TcpLabelPrinter()
    {
        std::promise<quint16> port;
        std::future<quint16> portReady = port.get_future();
        m_worker = std::thread([this, &port] {
            QTcpServer server;
            if (!server.listen(QHostAddress::LocalHost, 0)) {
                port.set_value(0);
                m_received.set_value({});
                return;
            }
            port.set_value(server.serverPort());
            QByteArray data;
            if (server.waitForNewConnection(60000)) {
                QTcpSocket *socket = server.nextPendingConnection();
                while (socket->state() == QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0) {
                    if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(60000))
                        break;
                    data += socket->readAll();
                    if (data.contains("~HS")) {
                        data.replace("~HS", "");
                        socket->write("\x02" "030,0,0,1245,000,0,0,0,000,0,0,0\x03\r\n"
                                      "\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03\r\n"
                                      "\x02" "1234,0\x03\r\n");
                        socket->waitForBytesWritten(1000);
                    }
                }
                data += socket->readAll();
            }
            m_received.set_value(data);
        });
        m_port = portReady.get();
    }
    ~TcpLabelPrinter()
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    TcpLabelPrinter(const TcpLabelPrinter &) = delete;
    TcpLabelPrinter &operator=(const TcpLabelPrinter &) = delete;

    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_port); }
    QByteArray received()
    {
        QByteArray data = m_future.get();
        m_worker.join();
        return data;
    }

private:
    std::promise<QByteArray> m_received;
    std::future<QByteArray> m_future = m_received.get_future();
    std::thread m_worker;
    quint16 m_port = 0;
};

// A loopback port nobody listens on.
inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();  // closed again when the server goes
}

} // namespace prodauto::test

// Waits until a queue has printed exactly the expected bytes.
#define QCOMPARE_QUEUE_OUTPUT(file, expected)                                                            \
    QTRY_COMPARE_WITH_TIMEOUT(prodauto::test::readAll(prodauto::test::cupsOutput(file)), QByteArray(expected), 30000)
