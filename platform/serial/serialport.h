#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace prodauto::serial {

// A serial port of the station, known by its configured name ("COM3", a device path).
// The name is resolved to a device when the port opens (see systemLocation()); the
// device is always opened exclusively: while it is open, no other SerialPort in this or
// another process can open it (a lock file on the device itself, whatever name led to
// it, plus the terminal's exclusive mode).
//
// Settings may be changed at any time; an open port takes them at once. When something
// listens to dataReceived(), everything that arrives is read and handed on as it comes;
// otherwise it waits in the port until read().
class SerialPort : public QObject
{
    Q_OBJECT

public:
    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    QString portName() const { return m_portName; }
    void setPortName(const QString &name);
    // The device the name stands for now.
    QString systemLocation() const;

    qint32 baudRate() const;
    void setBaudRate(qint32 rate);
    QSerialPort::DataBits dataBits() const;
    void setDataBits(QSerialPort::DataBits bits);
    QSerialPort::StopBits stopBits() const;
    void setStopBits(QSerialPort::StopBits bits);
    QSerialPort::Parity parity() const;
    void setParity(QSerialPort::Parity parity);
    QSerialPort::FlowControl flowControl() const;
    void setFlowControl(QSerialPort::FlowControl flow);

    // Opens the device for reading and writing with the current settings. False when the
    // device is missing, held by someone else or refuses the settings (see errorString()).
    bool open();
    void close();
    bool isOpen() const;
    QString errorString() const;

    // Discards what waits in both directions.
    void clear();
    QByteArray read(qint64 maxSize);
    qint64 write(const QByteArray &data);
    // Waits up to msecs for data to arrive; true when some is there to read.
    bool waitForReadyRead(int msecs);

    // The name and settings, stored to and loaded from an INI file (group "ComPort").
    // Loading keeps any setting the file lacks or holds an unknown value for.
    bool storeSettings(const QString &fileName) const;
    bool loadSettings(const QString &fileName);

Q_SIGNALS:
    void dataReceived(const QByteArray &data);
    // The open device went away (unplugged, its driver or pseudo-terminal gone): the port
    // has been closed.
    void lost(const QString &reason);

private:
    void dispatchReceived();

    QSerialPort *m_port;
    QString m_portName;
    // The device node the port was opened on.
    QString m_device;
    bool m_reading = false;
};

} // namespace prodauto::serial
