/*
 * Keeps each posted event in the pending journal on the caller's thread, then queues a pass on the
 * writer's own thread, which hands the kept rows to the database and reports the outcome by
 * signal.
 */
#include "stationeventwriter.h"

#include "pendingjournal.h"

#include <QDateTime>

namespace prodauto::station {

StationEventWriter::StationEventWriter(std::shared_ptr<PendingJournal> journal, QObject *parent)
    : QObject(parent)
    , m_journal(std::move(journal))
{
    m_thread.setObjectName(QStringLiteral("station-events"));
    m_worker.moveToThread(&m_thread);
    m_thread.start();
}

StationEventWriter::~StationEventWriter()
{
    // Rows not written by now stay kept for the next station.
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
}

void StationEventWriter::post(qint64 line, const QString &text)
{
    JournalEntry entry;
    entry.id_linha_producao = line;
    entry.mensagem_erro = text;
    entry.when = QDateTime::currentDateTimeUtc();
    m_journal->keep(entry);
    QMetaObject::invokeMethod(&m_worker, [this, text] { writeKept(text); }, Qt::QueuedConnection);
}

void StationEventWriter::writeKept(const QString &text)
{
    if (m_thread.isInterruptionRequested())
        return;
    QString failure;
    // A pass writes whatever is kept, so the count may include events of earlier posts; `text` is
    // only the event that queued this pass.
    const int rows = m_journal->writeAll(&failure);
    if (rows > 0)
        Q_EMIT written(rows);
    if (!failure.isEmpty())
        Q_EMIT refused(failure, text);
}

} // namespace prodauto::station
