/*
 * Keeps one exception handler for the whole process behind a mutex. handleException() copies it
 * under the lock, logs the exception and then calls the copy, so a handler set or cleared
 * meanwhile counts from the next exception on.
 */
#include "exceptionguard.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcErrors, "prodauto.errors")

namespace prodauto {

namespace {

struct HandlerSlot
{
    QMutex mutex;
    ExceptionHandler handler;
};

HandlerSlot &slot()
{
    static HandlerSlot s;
    return s;
}

} // namespace

void setExceptionHandler(ExceptionHandler handler)
{
    QMutexLocker lock(&slot().mutex);
    slot().handler = std::move(handler);
}

void clearExceptionHandler()
{
    setExceptionHandler({});
}

void handleException(const std::exception &e)
{
    ExceptionHandler handler;
    {
        // The lock ends before the handler runs: QMutex is not recursive, so a handler that
        // installs another one would otherwise deadlock.
        QMutexLocker lock(&slot().mutex);
        handler = slot().handler;
    }
    qCWarning(lcErrors).noquote() << QString::fromUtf8(e.what());
    if (!handler)
        return;
    // guarded() is noexcept, so an exception leaving the handler there would end the program.
    try {
        handler(e);
    } catch (const std::exception &inner) {
        // The handler itself failed (say the database is gone): the event is logged.
        qCCritical(lcErrors).noquote() << "exception handler failed:" << QString::fromUtf8(inner.what());
    } catch (...) {
        qCCritical(lcErrors) << "exception handler failed";
    }
}

} // namespace prodauto
