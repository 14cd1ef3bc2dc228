#pragma once

#include "printresult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace prodauto::printing {

// The print queues of the CUPS scheduler (the one CUPS_SERVER names, else the system's),
// and raw jobs sent to them. A raw job reaches the printer byte for byte: no filter of the
// scheduler changes it.
class CupsQueues
{
public:
    // Names of the queues, in the scheduler's order.
    static QStringList names();
    // The first queue whose name contains the fragment (ignoring case); none when none does.
    static std::optional<QString> findByFragment(const QString &fragment);
    // The default destination; none when the scheduler has none.
    static std::optional<QString> defaultQueue();

    // Whether the queue (the default destination when empty) takes and prints jobs now:
    // it exists and is not stopped. Asked of the scheduler within the printer time-out.
    static bool isReady(const QString &queue);

    // Sends the data as one raw job with the given title to the named queue, or to the
    // default destination when `queue` is empty. A queue that does not exist, is stopped or
    // refuses jobs fails the job: a label left in a queue that does not print is lost. A job
    // taken is followed until the scheduler reports it completed; one stopped, aborted or not
    // completed within the printer time-out (PrinterTimeouts::standard) fails and is cancelled.
    static PrintResult sendRaw(const QString &queue, const QByteArray &data, const QString &title);
};

} // namespace prodauto::printing
