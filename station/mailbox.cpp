/*
 * Passes texts and controller messages between threads. Every access holds the object's mutex, and
 * each delivery wakes the waiting threads, which test their condition again. A wait ends when the
 * condition holds, the deadline passes or the wake counter has moved since the wait began.
 */
#include "mailbox.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <utility>

namespace prodauto::station {

void Mailbox::put(const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_value = value;
    m_changed.wakeAll();
}

QString Mailbox::value() const
{
    QMutexLocker lock(&m_mutex);
    return m_value;
}

void Mailbox::append(const QString &piece)
{
    QMutexLocker lock(&m_mutex);
    m_value += piece;
    // The oldest characters go: 4090 pending plus a piece of 10 makes 4100, so the first 4 are
    // dropped.
    if (m_value.size() > maximumPending)
        m_value.remove(0, m_value.size() - maximumPending);
    m_changed.wakeAll();
}

QString Mailbox::take()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_value, QString());
}

// `accept` runs with the mutex held, so it must not call back into this mailbox: the mutex is not
// recursive. The value is copied out, not removed.
std::optional<QString> Mailbox::waitFor(const std::function<bool(const QString &)> &accept, int timeoutMs) const
{
    QMutexLocker lock(&m_mutex);
    // A fixed deadline, so deliveries that `accept` turns down do not prolong the wait.
    const QDeadlineTimer deadline(timeoutMs);
    // Only a wake() after this point ends the wait; an earlier one is not remembered, so a caller
    // that loops needs its own stop condition.
    const quint64 wakes = m_wakes;
    while (!accept(m_value)) {
        if (m_wakes != wakes || !m_changed.wait(&m_mutex, deadline))
            return accept(m_value) ? std::optional<QString>(m_value) : std::nullopt;
    }
    return m_value;
}

void Mailbox::wake()
{
    QMutexLocker lock(&m_mutex);
    ++m_wakes;
    m_changed.wakeAll();
}

void MessageQueue::push(ControllerMessage message)
{
    QMutexLocker lock(&m_mutex);
    m_messages.enqueue(std::move(message));
    m_changed.wakeAll();
}

// A message already queued is returned at once, even with a timeout of 0.
std::optional<ControllerMessage> MessageQueue::take(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(timeoutMs);
    const quint64 wakes = m_wakes;
    while (m_messages.isEmpty()) {
        if (m_wakes != wakes || !m_changed.wait(&m_mutex, deadline))
            break;
    }
    if (m_messages.isEmpty())
        return std::nullopt;
    return m_messages.dequeue();
}

qsizetype MessageQueue::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages.size();
}

void MessageQueue::clear()
{
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
}

void MessageQueue::wake()
{
    QMutexLocker lock(&m_mutex);
    ++m_wakes;
    m_changed.wakeAll();
}

void StationMailboxes::wakeAll()
{
    for (Mailbox *box : {&vRetornoComPortLeitor, &vRetornoComPortBalanca, &vRetornossClientBalanca,
                         &vRetornoBalancaIP, &vControleValor})
        box->wake();
    vRetornossClientAutomatizacao.wake();
    vRetornossServerAutomatizacao.wake();
}

// STX, "12.5", CR, LF becomes "12.5"; a text of blanks only becomes empty.
QString trimmedText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace prodauto::station
