#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace prodauto::peripherals {

// Keeps one link of the station to a device up (a controller or scale socket, a serial
// port). Its owner reports what the link does (linkDown when it drops or an attempt to
// open it fails, linkUp when it is up); while it is down the watch opens it again after a
// back-off that starts at 1 s and doubles up to 30 s, until it is up or the watch goes.
// Each outage is reported once when it begins (outage) and once when it ends (restored).
// Lives on the thread of the link.
class LinkWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int firstDelayMs = 1'000;
    static constexpr int longestDelayMs = 30'000;

    // `name` says which device the link reaches ("controlador Aplipack 10.0.0.5:47001").
    LinkWatch(QString name, std::function<void()> reopen, QObject *parent = nullptr);

    QString name() const { return m_name; }
    bool isDown() const { return m_down; }
    // The wait before the next attempt.
    int nextDelayMs() const { return m_delayMs; }

    void linkDown(const QString &reason);
    void linkUp();

Q_SIGNALS:
    void outage(const QString &name, const QString &reason);
    void restored(const QString &name);

private:
    void retry();

    QString m_name;
    std::function<void()> m_reopen;
    QTimer m_retry;
    int m_delayMs = firstDelayMs;
    bool m_down = false;
};

} // namespace prodauto::peripherals
