/*
 * Reopens a dropped link through a single-shot timer: linkDown arms it, retry calls the owner's
 * reopen function, and linkUp stops it and resets the wait.
 */
#include "linkwatch.h"

namespace prodauto::peripherals {

LinkWatch::LinkWatch(QString name, std::function<void()> reopen, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_reopen(std::move(reopen))
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &LinkWatch::retry);
}

void LinkWatch::linkDown(const QString &reason)
{
    if (!m_down) {
        m_down = true;
        m_delayMs = firstDelayMs;
        Q_EMIT outage(m_name, reason);
    }
    // Several reports of one failure (an error, then the disconnection) wait once.
    if (!m_retry.isActive())
        m_retry.start(m_delayMs);
}

void LinkWatch::linkUp()
{
    m_retry.stop();
    if (!m_down)
        return;
    m_down = false;
    m_delayMs = firstDelayMs;
    Q_EMIT restored(m_name);
}

void LinkWatch::retry()
{
    // Doubled before reopening, because a failure reported from inside m_reopen starts the timer
    // with this value. The waits run 1, 2, 4, 8, 16 and then 30 s.
    m_delayMs = qMin(m_delayMs * 2, longestDelayMs);
    m_reopen();
}

} // namespace prodauto::peripherals
