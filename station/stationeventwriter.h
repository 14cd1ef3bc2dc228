#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

namespace prodauto::station {

class PendingJournal;

// Journals the station's own events (a link lost, a link back) without the caller waiting
// for the database: post() keeps the row at once in the pending journal (a local file) and
// returns; a thread of the writer's own, with its own database connection, hands the kept
// rows to the database in their order, each with the time of its event. While the database
// is away they stay kept, and the next post or reading thread writes them. The screen's
// thread posts its link events here, so an unreachable server never freezes the screen.
class StationEventWriter : public QObject
{
    Q_OBJECT

public:
    explicit StationEventWriter(std::shared_ptr<PendingJournal> journal, QObject *parent = nullptr);
    ~StationEventWriter() override;

    // Any thread; returns at once.
    void post(qint64 line, const QString &text);

Q_SIGNALS:
    // From the writer's thread: rows were written (the grid may show them), or the database
    // refused them, with its reason and the event that waits.
    void written(int rows);
    void refused(const QString &reason, const QString &text);

private:
    void writeKept(const QString &text);

    std::shared_ptr<PendingJournal> m_journal;
    QThread m_thread;
    QObject m_worker;
};

} // namespace prodauto::station
