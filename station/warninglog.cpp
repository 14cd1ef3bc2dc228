/*
 * Copies Qt messages of warning level and above, in categories that begin with "prodauto", into a
 * WorkstationLog, then passes the message to the handler installed before. Installing creates the
 * log and remembers that earlier handler; removing puts it back and destroys the log. They share
 * one state under one mutex.
 */
#include "warninglog.h"

#include "workstationlog.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace prodauto::station {

namespace {

// The process has one message handler: its state is the process's too.
struct WarningLogState
{
    QMutex mutex;
    QtMessageHandler previous = nullptr;
    std::unique_ptr<WorkstationLog> log;
};

WarningLogState &state()
{
    static WarningLogState s;
    return s;
}

thread_local bool handling = false;

const char *typeName(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "error";
    case QtFatalMsg:
        return "fatal";
    default:
        return "info";
    }
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    WarningLogState &s = state();
    const bool serious = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    // Only the first eight characters count: "prodauto.station.log" matches, "default" does not,
    // and a message without a category is not copied.
    const bool ours = context.category && qstrncmp(context.category, "prodauto", 8) == 0;
    // A failure of the log file itself is reported through the handler again: not here.
    if (serious && ours && !handling) {
        handling = true;
        {
            QMutexLocker lock(&s.mutex);
            if (s.log)
                s.log->write(QStringLiteral("[%1 %2] %3")
                                 .arg(QLatin1String(typeName(type)), QLatin1String(context.category), message));
        }
        handling = false;
    }
    // Read under the mutex but called after its release, so a slow earlier handler does not hold
    // up messages of other threads.
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        previous = s.previous;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

void installWarningLog()
{
    WarningLogState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.log)
        return;
    s.log = std::make_unique<WorkstationLog>();
    // The mutex is still held, so a message from another thread waits in the handler until
    // `previous` is set.
    s.previous = qInstallMessageHandler(handler);
}

void removeWarningLog()
{
    WarningLogState &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.log)
        return;
    qInstallMessageHandler(s.previous);
    s.previous = nullptr;
    s.log.reset();
}

} // namespace prodauto::station
