#include "cupsqueue.h"

#include "printerport.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cups/cups.h>

#include <memory>

namespace prodauto::printing {

namespace {

// A connection of our own to the scheduler for one job, bounded by the plant's printer
// time-out: a scheduler that stops answering fails the label instead of holding the label
// job (the library's shared connection waits without limit). Without it (the scheduler
// cannot be reached) the library's shared connection is used and reports the failure.
class SchedulerConnection
{
public:
    explicit SchedulerConnection(int timeoutMs)
        : m_http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs, nullptr))
    {
        if (m_http)
            httpSetTimeout(m_http, timeoutMs / 1000.0, nullptr, nullptr);
    }
    ~SchedulerConnection()
    {
        if (m_http)
            httpClose(m_http);
    }
    SchedulerConnection(const SchedulerConnection &) = delete;
    SchedulerConnection &operator=(const SchedulerConnection &) = delete;

    http_t *get() const { return m_http ? m_http : CUPS_HTTP_DEFAULT; }

private:
    http_t *m_http;
};

// The destination list of the scheduler, freed with the object.
class DestinationList
{
public:
    explicit DestinationList(http_t *http = CUPS_HTTP_DEFAULT) { m_count = cupsGetDests2(http, &m_dests); }
    ~DestinationList() { cupsFreeDests(m_count, m_dests); }
    DestinationList(const DestinationList &) = delete;
    DestinationList &operator=(const DestinationList &) = delete;

    int count() const { return m_count; }
    const cups_dest_t &at(int i) const { return m_dests[i]; }
    // Queues only: instances of a queue ("queue/instance") are not queues of their own.
    bool isQueue(int i) const { return m_dests[i].instance == nullptr; }

    const cups_dest_t *byName(const QString &name) const
    {
        const QByteArray utf8 = name.toUtf8();
        return cupsGetDest(utf8.constData(), nullptr, m_count, m_dests);
    }
    const cups_dest_t *defaultDestination() const { return cupsGetDest(nullptr, nullptr, m_count, m_dests); }

private:
    cups_dest_t *m_dests = nullptr;
    int m_count = 0;
};

QString option(const cups_dest_t &dest, const char *name)
{
    return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
}

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// A job created on a queue; cancelled unless it was handed over complete.
class JobGuard
{
public:
    JobGuard(http_t *http, const QByteArray &queue, int id)
        : m_http(http)
        , m_queue(queue)
        , m_id(id)
    {
    }
    ~JobGuard()
    {
        if (m_id > 0 && !m_done)
            cupsCancelJob2(m_http, m_queue.constData(), m_id, 0);
    }
    JobGuard(const JobGuard &) = delete;
    JobGuard &operator=(const JobGuard &) = delete;

    void release() { m_done = true; }

private:
    http_t *m_http;
    QByteArray m_queue;
    int m_id;
    bool m_done = false;
};

// The state of a job as the scheduler reports it; none when it cannot say.
std::optional<ipp_jstate_t> jobState(http_t *http, int job, QString *reasons)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", job);
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    const std::unique_ptr<ipp_t, decltype(&ippDelete)> response(cupsDoRequest(http, request, "/"), &ippDelete);
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    ipp_attribute_t *state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return std::nullopt;
    if (ipp_attribute_t *why = ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD)) {
        QStringList words;
        for (int i = 0; i < ippGetCount(why); ++i)
            words << QString::fromUtf8(ippGetString(why, i, nullptr));
        *reasons = words.join(QLatin1Char(','));
    }
    return ipp_jstate_t(ippGetInteger(state, 0));
}

// Follows a job handed to the scheduler until it has ended. Only a completed job is a
// printed label: one the scheduler keeps waiting (a printer unplugged but not stopped), a
// stopped or an aborted one is not, and a job not completed within the time-out fails.
PrintResult followJob(http_t *http, const QString &queue, int job, int timeoutMs)
{
    using Stage = PrintResult::Stage;
    const QDeadlineTimer deadline(timeoutMs);
    QString reasons;
    std::optional<ipp_jstate_t> last;
    int unknown = 0;
    for (;;) {
        const std::optional<ipp_jstate_t> state = jobState(http, job, &reasons);
        if (state)
            last = state;
        if (!state && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND && ++unknown >= 3) {
            // A scheduler that keeps no job history forgets a job once it has ended.
            return PrintResult::success();
        }
        if (state == IPP_JSTATE_COMPLETED)
            return PrintResult::success();
        if (state == IPP_JSTATE_STOPPED || state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED) {
            return PrintResult::failure(Stage::Confirm, int(IPP_STATUS_ERROR_JOB_CANCELED),
                                        QStringLiteral("job %1 on print queue \"%2\" ended without printing (%3)")
                                            .arg(job)
                                            .arg(queue, reasons));
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(static_cast<unsigned long>(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
    }
    return PrintResult::failure(Stage::Confirm, int(IPP_STATUS_ERROR_TIMEOUT),
                                QStringLiteral("job %1 on print queue \"%2\" not printed within %3 ms (state %4, %5)")
                                    .arg(job)
                                    .arg(queue)
                                    .arg(timeoutMs)
                                    .arg(last ? int(*last) : 0)
                                    .arg(reasons));
}

} // namespace

QStringList CupsQueues::names()
{
    const DestinationList list;
    QStringList result;
    for (int i = 0; i < list.count(); ++i) {
        if (list.isQueue(i))
            result << QString::fromUtf8(list.at(i).name);
    }
    return result;
}

std::optional<QString> CupsQueues::findByFragment(const QString &fragment)
{
    const QString wanted = fragment.toUpper();
    for (const QString &name : names()) {
        if (name.toUpper().contains(wanted))
            return name;
    }
    return std::nullopt;
}

std::optional<QString> CupsQueues::defaultQueue()
{
    const DestinationList list;
    const cups_dest_t *dest = list.defaultDestination();
    if (!dest)
        return std::nullopt;
    return QString::fromUtf8(dest->name);
}

bool CupsQueues::isReady(const QString &queue)
{
    const SchedulerConnection scheduler(PrinterTimeouts::standard().writeMs);
    const DestinationList list(scheduler.get());
    const cups_dest_t *dest = queue.isEmpty() ? list.defaultDestination() : list.byName(queue);
    return dest && option(*dest, "printer-state") != QLatin1String("5");
}

PrintResult CupsQueues::sendRaw(const QString &queue, const QByteArray &data, const QString &title)
{
    using Stage = PrintResult::Stage;
    const SchedulerConnection scheduler(PrinterTimeouts::standard().writeMs);
    http_t *const http = scheduler.get();
    QByteArray name;
    {
        const DestinationList list(http);
        const cups_dest_t *dest = queue.isEmpty() ? list.defaultDestination() : list.byName(queue);
        if (!dest) {
            return PrintResult::failure(Stage::Destination, IPP_STATUS_ERROR_NOT_FOUND,
                                        queue.isEmpty() ? QStringLiteral("no default print queue")
                                                        : QStringLiteral("print queue \"%1\" not found").arg(queue));
        }
        name = dest->name;
        // printer-state 5: stopped. Its jobs would wait there, and the label would be lost.
        if (option(*dest, "printer-state") == QLatin1String("5")) {
            return PrintResult::failure(Stage::Open, IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED,
                                        QStringLiteral("print queue \"%1\" is stopped").arg(QString::fromUtf8(name)));
        }
    }

    const QByteArray jobTitle = title.toUtf8();
    const int job = cupsCreateJob(http, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job <= 0)
        return PrintResult::failure(Stage::Open, int(cupsLastError()), lastCupsError());
    JobGuard guard(http, name, job);

    if (cupsStartDocument(http, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        return PrintResult::failure(Stage::Open, int(cupsLastError()), lastCupsError());
    }
    if (!data.isEmpty()
        && cupsWriteRequestData(http, data.constData(), size_t(data.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(http, name.constData());
        return PrintResult::failure(Stage::Write, int(cupsLastError()), lastCupsError());
    }
    if (cupsFinishDocument(http, name.constData()) != IPP_STATUS_OK)
        return PrintResult::failure(Stage::Close, int(cupsLastError()), lastCupsError());
    // Spooled is not printed: the job is followed to its end, and cancelled when it does
    // not end printed within the time-out (a label that comes out later would be a second one).
    const PrintResult printed = followJob(http, QString::fromUtf8(name), job, PrinterTimeouts::standard().confirmMs);
    if (printed.ok())
        guard.release();
    return printed;
}

} // namespace prodauto::printing
