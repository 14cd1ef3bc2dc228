#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace prodauto::host {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread (through a socket pair:
// the only thing the handler does is write one byte).
class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    // Catches the signals from now on; what arrives before a watcher exists is kept for it.
    // Safe to call before the application object exists.
    static bool catchSignals();

    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

Q_SIGNALS:
    void stopRequested();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace prodauto::host
