/*
 * Passes a job's end and printer answer between threads under one mutex; finish() sets m_done and
 * wakes the waiters, which test it in a loop.
 */
#include "labeljobhandle.h"

#include <QCoreApplication>
#include <QThread>

namespace prodauto::labels {

bool LabelJobHandle::isFinished() const
{
    QMutexLocker lock(&m_mutex);
    return m_done;
}

void LabelJobHandle::wait() const
{
    const QCoreApplication *app = QCoreApplication::instance();
    const bool servesEvents = app && QThread::currentThread() == app->thread();
    QMutexLocker lock(&m_mutex);
    while (!m_done) {
        if (!servesEvents) {
            m_finished.wait(&m_mutex);
            continue;
        }
        // Events run with the mutex released, so their handlers can use this handle and the job
        // can finish. A wake-up during that time is missed, hence the new test of m_done and the
        // 10 ms limit.
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        lock.relock();
        if (!m_done)
            m_finished.wait(&m_mutex, 10);
    }
}

void LabelJobHandle::waitWithoutEvents() const
{
    QMutexLocker lock(&m_mutex);
    while (!m_done)
        m_finished.wait(&m_mutex);
}

void LabelJobHandle::printerAnswered(bool reached, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_printerOutcome = PrinterOutcome{reached, text};
}

std::optional<LabelJobHandle::PrinterOutcome> LabelJobHandle::printerOutcome() const
{
    QMutexLocker lock(&m_mutex);
    return m_printerOutcome;
}

void LabelJobHandle::finish()
{
    QMutexLocker lock(&m_mutex);
    m_done = true;
    m_finished.wakeAll();
}

} // namespace prodauto::labels
