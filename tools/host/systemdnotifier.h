#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace prodauto::host {

// Tells systemd how the station is, in the service manager's notification protocol: one
// datagram per message to the Unix socket NOTIFY_SOCKET names ("@" at its start: an
// abstract address). READY=1 once the station has started; then WATCHDOG=1 from the event
// loop every half of WATCHDOG_USEC, so that a station whose loop hangs misses its watchdog
// and is restarted; STATUS= with the station's state line; STOPPING=1 when asked to stop.
// The watchdog is ours when WATCHDOG_PID is unset, names this process or the one that
// started it (the kiosk's compositor). The variables are taken out of the environment, so
// that the programs the station starts do not speak for it. Without NOTIFY_SOCKET (not
// run by systemd) nothing is sent.
class SystemdNotifier : public QObject
{
    Q_OBJECT

public:
    explicit SystemdNotifier(QObject *parent = nullptr);
    ~SystemdNotifier() override;
    SystemdNotifier(const SystemdNotifier &) = delete;
    SystemdNotifier &operator=(const SystemdNotifier &) = delete;

    bool isActive() const { return m_socket >= 0; }
    // Zero when systemd keeps no watchdog on this process.
    std::chrono::microseconds watchdogInterval() const { return m_watchdog; }

    // READY=1 with the status, and the watchdog's beat from then on.
    void ready(const QString &status);
    void status(const QString &text);
    void stopping();

private:
    bool send(const QByteArray &message);

    int m_socket = -1;
    QByteArray m_address;  // the socket address, its leading NUL for an abstract one
    std::chrono::microseconds m_watchdog{0};
    QTimer m_beat;
    QString m_lastStatus;
};

} // namespace prodauto::host
