/*
 * Cuts incoming bytes into packets and hands them on as text. DataPacket connects a port's
 * dataReceived() to receive(), which feeds the splitter and emits one signal per finished packet.
 * The splitter keeps unfinished bytes in m_buffer between calls, and m_inPacket tells whether that
 * buffer begins inside a packet or a start mark must still be found.
 */
#include "packetsplitter.h"

#include "serialport.h"

namespace prodauto::serial {

void PacketSplitter::setStartString(const QByteArray &start)
{
    m_start = start;
    reset();
}

void PacketSplitter::setStopString(const QByteArray &stop)
{
    m_stop = stop;
    reset();
}

void PacketSplitter::reset()
{
    m_buffer.clear();
    m_inPacket = false;
}

QList<QByteArray> PacketSplitter::feed(const QByteArray &chunk)
{
    QList<QByteArray> packets;
    m_buffer += chunk;
    if (m_start.isEmpty() && m_stop.isEmpty()) {
        if (!m_buffer.isEmpty())
            packets << std::exchange(m_buffer, {});
        return packets;
    }
    for (;;) {
        if (!m_inPacket) {
            if (!m_start.isEmpty()) {
                const qsizetype start = m_buffer.indexOf(m_start);
                if (start < 0) {
                    // Keep only what may be the beginning of a start string.
                    m_buffer.remove(0, qMax<qsizetype>(0, m_buffer.size() - (m_start.size() - 1)));
                    break;
                }
                m_buffer.remove(0, start + m_start.size());
            }
            m_inPacket = true;
        }
        if (!m_stop.isEmpty()) {
            const qsizetype stop = m_buffer.indexOf(m_stop);
            const qsizetype again = m_start.isEmpty() ? -1 : m_buffer.indexOf(m_start);
            // With the marks [ and ], a packet already begun and a[b] waiting, a is dropped and b
            // comes out. When both marks are the same string the positions are equal, so it counts
            // as a stop.
            if (again >= 0 && (stop < 0 || again < stop)) {
                m_buffer.remove(0, again + m_start.size());
                continue;
            }
            if (stop < 0)
                break;
            packets << m_buffer.left(stop);
            m_buffer.remove(0, stop + m_stop.size());
            m_inPacket = false;
        } else {
            const qsizetype next = m_buffer.indexOf(m_start);
            if (next < 0)
                break;
            // The start that ends this packet also opens the next one, so m_inPacket stays true.
            packets << m_buffer.left(next);
            m_buffer.remove(0, next + m_start.size());
        }
    }
    if (m_buffer.size() > m_maximumSize)
        reset();
    return packets;
}

DataPacket::DataPacket(QObject *parent)
    : QObject(parent)
{
}

void DataPacket::setComPort(SerialPort *port)
{
    if (m_port == port)
        return;
    disconnect(m_connection);
    m_port = port;
    // Half a packet from the former port must not join the new port's bytes.
    m_splitter.reset();
    if (port)
        m_connection = connect(port, &SerialPort::dataReceived, this, &DataPacket::receive);
}

QString DataPacket::startString() const
{
    return QString::fromLatin1(m_splitter.startString());
}

void DataPacket::setStartString(const QString &start)
{
    m_splitter.setStartString(start.toLatin1());
}

QString DataPacket::stopString() const
{
    return QString::fromLatin1(m_splitter.stopString());
}

void DataPacket::setStopString(const QString &stop)
{
    m_splitter.setStopString(stop.toLatin1());
}

void DataPacket::receive(const QByteArray &data)
{
    const QList<QByteArray> packets = m_splitter.feed(data);
    for (const QByteArray &packet : packets)
        Q_EMIT packetReceived(QString::fromLatin1(packet));
}

} // namespace prodauto::serial
