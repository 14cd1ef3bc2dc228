#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <optional>

namespace prodauto::labels {

// The creator's side of a label job: it outlives the job's thread object (which frees itself)
// and reports when the job has ended, with every resource of its thread released. The creator
// may also ask the job to stop; the job honours that between copies.
class LabelJobHandle
{
public:
    LabelJobHandle() = default;
    LabelJobHandle(const LabelJobHandle &) = delete;
    LabelJobHandle &operator=(const LabelJobHandle &) = delete;

    bool isFinished() const;
    // Blocks until the job has ended. On the application's main thread it keeps serving that
    // thread's events meanwhile, since the job updates the screen through it.
    void wait() const;
    // Blocks until the job has ended, serving no events: only for a job that cannot reach
    // the screen (a label thread that never got its request), and usable while objects of
    // the main thread are being destroyed.
    void waitWithoutEvents() const;

    // How many copies of the job's label reached the printer: a copy that failed its
    // checks, or whose layouts did not all print, does not count.
    int copiesPrinted() const { return m_copiesPrinted.load(); }
    void copyPrinted() { ++m_copiesPrinted; }

    // What the printer made of the last layout the job sent it: reached (the text names the
    // printer) or not (the failure's text); nothing when no layout got as far as a printer.
    struct PrinterOutcome
    {
        bool reached = false;
        QString text;
    };
    void printerAnswered(bool reached, const QString &text);
    std::optional<PrinterOutcome> printerOutcome() const;

    void requestTermination() { m_terminationRequested.store(true); }
    bool isTerminationRequested() const { return m_terminationRequested.load(); }

    // Called by the job's thread once, when it has ended.
    void finish();

private:
    mutable QMutex m_mutex;
    mutable QWaitCondition m_finished;
    bool m_done = false;
    std::atomic<bool> m_terminationRequested{false};
    std::atomic<int> m_copiesPrinted{0};
    std::optional<PrinterOutcome> m_printerOutcome;  // under m_mutex
};

} // namespace prodauto::labels
