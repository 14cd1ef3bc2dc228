/*
 * Polls a printer from a timer and reports when it turns from not ready to ready. watch starts the
 * timer and asks at once; ask runs the blocking question on a one-thread pool and queues the
 * answer back to the object's own thread, where the flags are changed, so they need no lock.
 * Asking goes on after a report until stop() is called.
 */
#include "printerwatch.h"

#include "equipmentstatus.h"

#include "platform/printing/printerport.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace prodauto::station {

PrinterWatch::PrinterWatch(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_pool.setMaxThreadCount(1);
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &PrinterWatch::ask);
}

PrinterWatch::~PrinterWatch()
{
    // The pool is drained while the object is still whole, since a running question uses it to
    // deliver its answer.
    m_timer->stop();
    // A question under way ends within its time-out.
    m_pool.waitForDone();
}

void PrinterWatch::watch(const QString &printer)
{
    if (printer.trimmed().isEmpty())
        return;
    // Calling watch again for the same printer keeps m_sawNotReady; clearing it would forget the
    // fault and suppress the report.
    const bool again = m_timer->isActive() && printer == m_printer;
    m_printer = printer;
    if (!again) {
        m_sawNotReady = false;
        m_timer->start();
        ask();
    }
}

void PrinterWatch::stop()
{
    m_timer->stop();
}

bool PrinterWatch::isWatching() const
{
    return m_timer->isActive();
}

void PrinterWatch::ask()
{
    // A tick that finds a question still open is skipped, so questions do not queue up behind a
    // slow printer.
    if (m_asking)
        return;
    m_asking = true;
    QPointer<PrinterWatch> self(this);
    m_pool.start([self, printer = m_printer] {
        const printing::PrinterPort::Readiness answer = printing::PrinterPort::readiness(printer, QuestionTimeoutMs);
        const QDateTime at = QDateTime::currentDateTime();
        QMetaObject::invokeMethod(
            self.data(),
            [self, answer, at] {
                if (!self)
                    return;
                self->m_asking = false;
                if (!self->isWatching())
                    return;
                using State = printing::PrinterPort::Readiness::State;
                if (answer.state == State::NotReady)
                    self->m_sawNotReady = true;
                else if (answer.state == State::Ready && self->m_sawNotReady)
                    Q_EMIT self->reported({Equipment::Printer, EquipmentHealth::Checking, QString(), at});
            },
            Qt::QueuedConnection);
    });
}

} // namespace prodauto::station
