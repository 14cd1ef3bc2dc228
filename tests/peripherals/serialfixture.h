#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace prodauto::test {

// A pair of connected pseudo-terminals made by socat: what is written to one end comes
// out of the other, as on a null-modem cable. The station opens stationEnd(); the test
// plays the device on deviceEnd().
class PtyPair
{
public:
    explicit PtyPair(const QString &folder);
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isReady() const { return m_ready; }
    QString stationEnd() const { return m_stationEnd; }
    QString deviceEnd() const { return m_deviceEnd; }

private:
    QProcess m_socat;
    QString m_stationEnd;
    QString m_deviceEnd;
    bool m_ready = false;
};

// A temporary serial directory, made the process's serial directory while it lives:
// "COMn" entries in it are the station's ports.
class SerialDirectory
{
public:
    SerialDirectory();
    ~SerialDirectory();
    SerialDirectory(const SerialDirectory &) = delete;
    SerialDirectory &operator=(const SerialDirectory &) = delete;

    QString path() const { return m_dir.path(); }
    // Makes name an entry leading to target (a device, or a path that does not exist).
    bool link(const QString &name, const QString &target) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// A device end that keeps sending one frame until it is destroyed, like a scale that
// streams its reading.
class StreamingDevice
{
public:
    StreamingDevice(const QString &deviceEnd, const QByteArray &frame);
    ~StreamingDevice();
    StreamingDevice(const StreamingDevice &) = delete;
    StreamingDevice &operator=(const StreamingDevice &) = delete;

    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::jthread m_thread;
};

// Another program holding a serial port (the port-holder helper), until destroyed.
class PortHolder
{
public:
    PortHolder(const QString &program, const QString &port);
    ~PortHolder();
    PortHolder(const PortHolder &) = delete;
    PortHolder &operator=(const PortHolder &) = delete;

    // The helper opened the port and keeps it.
    bool isHolding() const { return m_holding; }

private:
    QProcess m_process;
    bool m_holding = false;
};

// Opens a device end for writing and reading, without blocking and without a controlling
// terminal; -1 on failure.
int openDeviceEnd(const QString &path);

} // namespace prodauto::test
