/*
 * Wraps a QSerialPort so that it is opened by a configured name, hands arriving bytes to listeners
 * and tells a vanished device from a passing read error. open() resolves the name to a device
 * node, which the error handler later checks for existence. Arriving data goes through
 * dispatchReceived(), which leaves it in the port while nobody listens or while waitForReadyRead()
 * runs. The line settings live in the QSerialPort itself, and the INI functions go through the
 * same getters and setters as other callers.
 */
#include "serialport.h"

#include "serialportname.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QSettings>

#include <utility>

#include <poll.h>

namespace prodauto::serial {

namespace {

const QString group = QStringLiteral("ComPort");

// Settings are stored as these texts, not as enum numbers, which would mislead a reader of the
// file: OneAndHalfStop has the value 3.
constexpr std::pair<QSerialPort::StopBits, const char *> stopBitNames[] = {
    {QSerialPort::OneStop, "1"},
    {QSerialPort::OneAndHalfStop, "1.5"},
    {QSerialPort::TwoStop, "2"},
};
constexpr std::pair<QSerialPort::Parity, const char *> parityNames[] = {
    {QSerialPort::NoParity, "None"},
    {QSerialPort::EvenParity, "Even"},
    {QSerialPort::OddParity, "Odd"},
    {QSerialPort::MarkParity, "Mark"},
    {QSerialPort::SpaceParity, "Space"},
};
constexpr std::pair<QSerialPort::FlowControl, const char *> flowNames[] = {
    {QSerialPort::NoFlowControl, "None"},
    {QSerialPort::HardwareControl, "Hardware"},
    {QSerialPort::SoftwareControl, "Software"},
};

template<typename Enum, size_t N>
QString nameOf(const std::pair<Enum, const char *> (&table)[N], Enum value)
{
    for (const auto &[v, name] : table) {
        if (v == value)
            return QLatin1String(name);
    }
    // A value that is not in the table gives a null string, which valueOf() will not match when
    // the file is loaded.
    return {};
}

template<typename Enum, size_t N>
bool valueOf(const std::pair<Enum, const char *> (&table)[N], const QString &name, Enum *value)
{
    for (const auto &[v, n] : table) {
        // *value is written only on a match, so callers may use it only after a true result.
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            *value = v;
            return true;
        }
    }
    return false;
}

// True when the terminal behind the descriptor was hung up or is gone.
bool isHungUp(int fd)
{
    // The zero timeout makes poll() return at once. Hang-up and error flags are reported without
    // being asked for; waiting data alone sets only POLLIN and does not count as a hang-up.
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

SerialPort::SerialPort(QObject *parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPort::dispatchReceived);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A device that went away (a USB adapter pulled, a pseudo-terminal whose far end
        // closed) hangs its terminal up; only that, or its device node gone, is an outage.
        // A read that found nothing (what waited was discarded in between) also comes as
        // a read or resource error, carrying whatever errno the thread held (EAGAIN from
        // any socket of the screen's thread): the port is fine, and is read again.
        if (!m_port->isOpen() || (error != QSerialPort::ResourceError && error != QSerialPort::ReadError))
            return;
        // Both facts are taken now, while the handle still belongs to the failed device; the
        // queued call may run after the port's state and error text have changed.
        const bool gone = isHungUp(m_port->handle()) || !QFileInfo::exists(m_device);
        const QString reason = m_port->errorString();
        // Later, not inside the port's own notification.
        QMetaObject::invokeMethod(
            this,
            [this, gone, reason] {
                // The port may have been closed since the call was queued. If several errors were
                // queued for one outage, the first closes the port and the others stop here, so
                // lost() is not repeated.
                if (!m_port->isOpen())
                    return;
                if (!gone) {
                    m_port->clearError();
                    // The port stops watching the device after a resource error; a read
                    // starts it again.
                    if (m_port->bytesAvailable() > 0)
                        dispatchReceived();
                    else
                        m_port->read(1);
                    return;
                }
                // Closing comes before the signal, so a listener finds the port closed and can
                // call open() again.
                close();
                Q_EMIT lost(reason);
            },
            Qt::QueuedConnection);
    });
}

SerialPort::~SerialPort()
{
    // Releases the device while this object is still whole; m_port, a child, is deleted afterwards
    // by QObject's destructor.
    close();
}

void SerialPort::setPortName(const QString &name)
{
    m_portName = name;
}

QString SerialPort::systemLocation() const
{
    // The qualifier is needed: inside the class the plain name would find this member, which takes
    // no argument, and hide the function of the namespace.
    return serial::systemLocation(m_portName);
}

qint32 SerialPort::baudRate() const { return m_port->baudRate(); }
void SerialPort::setBaudRate(qint32 rate) { m_port->setBaudRate(rate); }
QSerialPort::DataBits SerialPort::dataBits() const { return m_port->dataBits(); }
void SerialPort::setDataBits(QSerialPort::DataBits bits) { m_port->setDataBits(bits); }
QSerialPort::StopBits SerialPort::stopBits() const { return m_port->stopBits(); }
void SerialPort::setStopBits(QSerialPort::StopBits bits) { m_port->setStopBits(bits); }
QSerialPort::Parity SerialPort::parity() const { return m_port->parity(); }
void SerialPort::setParity(QSerialPort::Parity parity) { m_port->setParity(parity); }
QSerialPort::FlowControl SerialPort::flowControl() const { return m_port->flowControl(); }
void SerialPort::setFlowControl(QSerialPort::FlowControl flow) { m_port->setFlowControl(flow); }

bool SerialPort::open()
{
    // A name set while the port is open takes effect only at the next open after a close().
    if (m_port->isOpen())
        return true;
    // Open the device behind any link, so that every name of one device shares one lock.
    const QString location = systemLocation();
    const QString device = QFileInfo(location).canonicalFilePath();
    // canonicalFilePath() is empty when the path does not exist; the unresolved location is then
    // tried, so that the open fails on it and errorString() has a reason.
    m_device = device.isEmpty() ? location : device;
    m_port->setPortName(m_device);
    return m_port->open(QIODevice::ReadWrite);
}

void SerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool SerialPort::isOpen() const
{
    return m_port->isOpen();
}

QString SerialPort::errorString() const
{
    return m_port->errorString();
}

void SerialPort::clear()
{
    // On a closed port QSerialPort would record a not-open error in place of the last one.
    if (m_port->isOpen())
        m_port->clear(QSerialPort::AllDirections);
}

QByteArray SerialPort::read(qint64 maxSize)
{
    return m_port->read(maxSize);
}

qint64 SerialPort::write(const QByteArray &data)
{
    return m_port->write(data);
}

bool SerialPort::waitForReadyRead(int msecs)
{
    // QSerialPort waits for new data, so without this check bytes already buffered could sit there
    // while the whole timeout passes.
    if (m_port->bytesAvailable() > 0)
        return true;
    // What arrives now is for the caller, not for the listeners.
    const QScopedValueRollback reading(m_reading, true);
    // While m_reading is set, dispatchReceived() returns early and the bytes stay buffered for
    // read(). The guard restores the former value on return.
    return m_port->waitForReadyRead(msecs);
}

void SerialPort::dispatchReceived()
{
    // Bytes left here are not lost: once something listens, the next arrival brings them along,
    // since readAll() takes all that waits.
    if (m_reading || !isSignalConnected(QMetaMethod::fromSignal(&SerialPort::dataReceived)))
        return;
    const QByteArray data = m_port->readAll();
    if (!data.isEmpty())
        Q_EMIT dataReceived(data);
}

bool SerialPort::storeSettings(const QString &fileName) const
{
    QSettings ini(fileName, QSettings::IniFormat);
    ini.beginGroup(group);
    ini.setValue(QStringLiteral("Port"), m_portName);
    ini.setValue(QStringLiteral("BaudRate"), baudRate());
    ini.setValue(QStringLiteral("DataBits"), int(dataBits()));
    ini.setValue(QStringLiteral("StopBits"), nameOf(stopBitNames, stopBits()));
    ini.setValue(QStringLiteral("Parity"), nameOf(parityNames, parity()));
    ini.setValue(QStringLiteral("FlowControl"), nameOf(flowNames, flowControl()));
    ini.endGroup();
    // Writes the file now, so that the status below covers the writing too and not just the values
    // set in memory.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool SerialPort::loadSettings(const QString &fileName)
{
    // QSettings takes a missing file for an empty one without an error, so absence has to be
    // tested separately.
    if (!QFileInfo::exists(fileName))
        return false;
    QSettings ini(fileName, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    ini.beginGroup(group);
    if (ini.contains(QStringLiteral("Port")))
        setPortName(ini.value(QStringLiteral("Port")).toString());
    bool ok = false;
    // A missing key or a text that is no number leaves ok false, and the current rate stays. The
    // same ok is set afresh for the data bits below, where 9 would be ignored as out of range.
    if (const int rate = ini.value(QStringLiteral("BaudRate")).toInt(&ok); ok && rate > 0)
        setBaudRate(rate);
    if (const int bits = ini.value(QStringLiteral("DataBits")).toInt(&ok); ok && bits >= 5 && bits <= 8)
        setDataBits(QSerialPort::DataBits(bits));
    // A missing key reads as an empty string, which matches no name, so the current setting stays.
    // Case does not matter: "even" is taken as Even parity.
    if (QSerialPort::StopBits stop; valueOf(stopBitNames, ini.value(QStringLiteral("StopBits")).toString(), &stop))
        setStopBits(stop);
    if (QSerialPort::Parity parity; valueOf(parityNames, ini.value(QStringLiteral("Parity")).toString(), &parity))
        setParity(parity);
    if (QSerialPort::FlowControl flow; valueOf(flowNames, ini.value(QStringLiteral("FlowControl")).toString(), &flow))
        setFlowControl(flow);
    // Ignored values do not make the load fail; true means only that the file was there and could
    // be read.
    return true;
}

} // namespace prodauto::serial
