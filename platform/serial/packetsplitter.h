#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace prodauto::serial {

class SerialPort;

// Cuts a byte stream into packets marked by a start string and a stop string (either
// may be empty); the marks themselves are not part of a packet. Marks and packets may
// be split across any chunk boundaries.
// - start and stop: what lies between a start and the next stop; anything outside is
//   dropped, and a start that comes again before the stop begins the packet anew;
// - start only: what lies between one start and the next;
// - stop only: what comes before each stop;
// - neither: every chunk as it comes.
// Data that never completes a packet is dropped once more than maximumSize bytes wait.
class PacketSplitter
{
public:
    void setStartString(const QByteArray &start);
    QByteArray startString() const { return m_start; }
    void setStopString(const QByteArray &stop);
    QByteArray stopString() const { return m_stop; }
    void setMaximumSize(qsizetype size) { m_maximumSize = size; }

    // Takes the next chunk; returns the packets it completed, in order.
    QList<QByteArray> feed(const QByteArray &chunk);
    // Forgets what waits for completion.
    void reset();
    QByteArray pending() const { return m_buffer; }

private:
    QByteArray m_start;
    QByteArray m_stop;
    QByteArray m_buffer;
    bool m_inPacket = false;
    qsizetype m_maximumSize = 64 * 1024;
};

// The packet splitter fed by a serial port: every packet comes out as a text (8-bit
// text, Latin-1) through packetReceived(). Attach it with setComPort().
class DataPacket : public QObject
{
    Q_OBJECT

public:
    explicit DataPacket(QObject *parent = nullptr);

    SerialPort *comPort() const { return m_port; }
    void setComPort(SerialPort *port);

    // Start and stop strings, as 8-bit text (Latin-1).
    QString startString() const;
    void setStartString(const QString &start);
    QString stopString() const;
    void setStopString(const QString &stop);

    // Hands data to the splitter as if the port had received it.
    void receive(const QByteArray &data);

Q_SIGNALS:
    void packetReceived(const QString &packet);

private:
    PacketSplitter m_splitter;
    QPointer<SerialPort> m_port;
    QMetaObject::Connection m_connection;
};

} // namespace prodauto::serial
