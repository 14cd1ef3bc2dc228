#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace prodauto::station {

class WorkstationLog;

// One row of the station journal. A column left unset is written as null: a writer names
// every value it means, nothing is carried over from an earlier row.
struct JournalEntry
{
    QVariant id_linha_producao;
    QVariant id_pre_etiqueta;
    QVariant id_lote_entrada;
    QVariant data_producao;
    QVariant string_plc;
    QVariant mensagem_erro;
    QVariant id_tabela_pcp;
    // When the event happened (UTC), set when the row is first tried: a row written later
    // gets it as its creation time, on the server's clock.
    QDateTime when;
    // Names a kept row while it waits.
    QString key;
};

// Journal rows the database could not take when they happened (its server away, its file
// locked past the busy timeout): kept, after a line in the workstation log, and written by
// the next reading thread once the database takes them again. They are kept in a small
// file of the station's state folder ("pending-journal.jsonl", one row a line), so a host
// restarted meanwhile still writes them; at most `bound` rows, the oldest dropped past it
// with a log line. Safe from any thread, and shared by the station processes of one host.
// When the file cannot be used the rows are kept in memory, and the log says so.
class PendingJournal
{
public:
    static constexpr int defaultBound = 1000;

    // In the station's state folder; the bound from the setting [station]
    // pending_journal_rows (default 1000). Dropped rows are also told to `log`.
    explicit PendingJournal(std::shared_ptr<WorkstationLog> log = {});
    // In `file` (empty: in memory only), at most `bound` rows.
    PendingJournal(const QString &file, int bound, std::shared_ptr<WorkstationLog> log = {});
    PendingJournal(const PendingJournal &) = delete;
    PendingJournal &operator=(const PendingJournal &) = delete;

    static QString defaultFile();

    void keep(const JournalEntry &entry);
    // Several rows, in their order, with one write of the file.
    void keep(const QList<JournalEntry> &entries);
    // Writes the row now, or keeps it when the database does not take it: false, with the
    // database's reason, when kept.
    bool writeOrKeep(const JournalEntry &entry, QString *reason);
    // A station event of a line (no package), written or kept as above; when kept, the
    // monitor line that says so.
    bool writeEvent(qint64 line, const QString &text, QString *keptNote);
    // Writes every kept row, oldest first, each with the time of its event; a row the
    // database still refuses stays, with the rows after it (its reason in `failure`).
    // Returns the rows written. One writer at a time: while another thread or process
    // writes them this returns 0.
    int writeAll(QString *failure = nullptr);
    qsizetype size() const;

    QString file() const { return m_file; }
    int bound() const { return m_bound; }

private:
    QList<JournalEntry> load() const;
    bool store(const QList<JournalEntry> &entries);
    std::optional<JournalEntry> oldest() const;
    void remove(const QString &key);
    void note(const QString &text) const;

    mutable QMutex m_mutex;
    QMutex m_writing;
    QString m_file;
    int m_bound;
    // The rows while the file cannot be used.
    QList<JournalEntry> m_entries;
    std::shared_ptr<WorkstationLog> m_log;
};

} // namespace prodauto::station
