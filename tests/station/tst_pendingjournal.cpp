// Journal rows the database refused while it was away: kept in a file of the station's
// state folder, written later with the time of their event (also by a station started
// after the host restarted), in their order, and bounded.

#include "station/pendingjournal.h"
#include "station/workstationlog.h"

#include "platform/db/sqlquery.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace prodauto;
using station::JournalEntry;
using station::PendingJournal;

namespace {

// The journal refuses the test's rows (their message begins with "teste") until allowed.
void refuseTestRows(const test::TestDatabase &db)
{
    // PostgreSQL triggers need a function to call, while SQLite keeps the condition and the
    // refusal in the trigger itself. Both raise "banco fora", the text the tests look for in the
    // refusal's reason.
    if (db.engine() == db::Engine::PostgreSQL) {
        // The function body is itself a quoted string, hence the doubled quotes. RETURN NEW lets
        // other rows through; a BEFORE trigger returning null would drop them silently.
        db.exec(QStringLiteral(
            "CREATE FUNCTION kavro_pcp.recusa_teste() RETURNS trigger LANGUAGE plpgsql AS "
            "'BEGIN IF NEW.mensagem_erro LIKE ''teste%'' THEN RAISE EXCEPTION ''banco fora''; END IF; RETURN NEW; END';\n"
            "CREATE TRIGGER recusa_teste BEFORE INSERT ON kavro_pcp.producao_automatica "
            "FOR EACH ROW EXECUTE FUNCTION kavro_pcp.recusa_teste();"));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER kavro_pcp.recusa_teste BEFORE INSERT ON producao_automatica "
                               "WHEN NEW.mensagem_erro LIKE 'teste%' BEGIN SELECT RAISE(ABORT, 'banco fora'); END;"));
    }
}

// Drops only the trigger. On PostgreSQL the function stays, so calling refuseTestRows again on the
// same database would fail at CREATE FUNCTION.
void allowTestRows(const test::TestDatabase &db)
{
    db.exec(db.engine() == db::Engine::PostgreSQL ? QStringLiteral("DROP TRIGGER recusa_teste ON kavro_pcp.producao_automatica;")
                                                  : QStringLiteral("DROP TRIGGER kavro_pcp.recusa_teste;"));
}

// Without a time the entry carries an invalid QDateTime, enough where only the other values are
// compared. The fields not set here are expected to arrive as NULL.
JournalEntry row(const QString &message, qint64 preEtiqueta, const QDateTime &when = {})
{
    JournalEntry entry;
    entry.id_linha_producao = qint64(3);
    entry.id_pre_etiqueta = preEtiqueta;
    entry.data_producao = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
    // Pads the pre-label to ten digits: 7003101 gives 0000103100007003101R1008%12600g. Qt reads
    // "%12" as marker 12 and this single arg() fills only the lowest marker, %1, so the tail keeps
    // its percent sign.
    entry.string_plc = QStringLiteral("000010310%1R1008%12600g").arg(preEtiqueta, 10, 10, QLatin1Char('0'));
    entry.mensagem_erro = message;
    entry.when = when;
    return entry;
}

// The two lists run in parallel: ageSeconds.at(i) belongs to messages.at(i).
struct Written
{
    QStringList messages;  // in the order of their ids
    QList<qint64> ageSeconds;  // server's now minus the row's creation time
};

Written writtenTestRows()
{
    // The server's clock is read in the same query as the rows, so the ages do not depend on a
    // separate reading of the test host's clock.
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT mensagem_erro, data_criacao, id_pre_etiqueta, string_plc, data_producao, "
                                  "id_linha_producao, %1 AS agora FROM kavro_pcp.producao_automatica "
                                  "WHERE mensagem_erro LIKE 'teste%' ORDER BY id_producao_automatica")
                       .arg(db::SqlQuery(QStringLiteral("Data_Base")).dialect().now()));
    q.exec();
    Written written;
    for (q.first(); !q.atEnd(); q.next()) {
        written.messages << q.toString(QStringLiteral("mensagem_erro"));
        // Positive for a time in the past: a row stamped two hours ago gives about 7200, one
        // stamped now about 0.
        written.ageSeconds << q.toDateTime(QStringLiteral("data_criacao")).secsTo(q.toDateTime(QStringLiteral("agora")));
    }
    return written;
}

} // namespace

class TestPendingJournal : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;
    std::optional<QTemporaryDir> m_state;

    // The path stays the same within a test, which is how a second PendingJournal finds what the
    // first one kept. Call it only between init() and cleanup(), while m_state holds a folder.
    QString file() const { return m_state->filePath(QStringLiteral("pending-journal.jsonl")); }

private Q_SLOTS:
    // Each test starts with an empty state folder and a new database, so neither kept rows nor the
    // refusing trigger carry over to the next.
    void init()
    {
        m_state.emplace();
        m_db.emplace(test::TestDatabase::Content::Demo);
    }
    void cleanup()
    {
        m_db.reset();
        m_state.reset();
    }

    // Rows refused while the database is away outlive the station that kept them: the next
    // one (the host restarted) writes them, each once, in order, with every value and with
    // the time of its event rather than the time it was written.
    void keptRowsOutliveARestartWithTheirTime()
    {
        refuseTestRows(*m_db);
        const QDateTime twoHoursAgo = QDateTime::currentDateTimeUtc().addSecs(-7200);
        {
            // The block ends this journal's life before the next one is made, as a restart would;
            // only the file can carry the rows across.
            PendingJournal before(file(), 100);
            QString reason;
            QVERIFY(!before.writeOrKeep(row(QStringLiteral("teste 1"), 7003101, twoHoursAgo), &reason));
            QVERIFY2(reason.contains(QStringLiteral("banco fora")), qPrintable(reason));
            QString note;
            // No time is passed here, so the row should carry the time of this call, checked below
            // as an age near zero.
            QVERIFY(!before.writeEvent(3, QStringLiteral("teste 2: Falha de comunicação"), &note));
            QVERIFY(note.contains(QStringLiteral("gravado quando o banco de dados voltar")));
            QCOMPARE(before.size(), 2);
            // Nothing was written while the database refused.
            QCOMPARE(before.writeAll(), 0);
            // A failed attempt must leave both rows kept, otherwise a retry during the outage
            // would lose them.
            QCOMPARE(before.size(), 2);
        }
        QVERIFY(QFile::exists(file()));
        QCOMPARE(writtenTestRows().messages, QStringList());

        allowTestRows(*m_db);
        PendingJournal after(file(), 100);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after.writeAll(), 2);
        QCOMPARE(after.size(), 0);
        // A second pass finds nothing left, so no row is written twice.
        QCOMPARE(after.writeAll(), 0);
        QVERIFY(!QFile::exists(file()));

        const Written written = writtenTestRows();
        QCOMPARE(written.messages, (QStringList{QStringLiteral("teste 1"), QStringLiteral("teste 2: Falha de comunicação")}));
        // Two minutes leave room for a slow run, yet a row stamped when written would have an age
        // near 0 and miss 7200 by far.
        QVERIFY2(qAbs(written.ageSeconds.at(0) - 7200) < 120, qPrintable(QString::number(written.ageSeconds.at(0))));
        QVERIFY2(qAbs(written.ageSeconds.at(1)) < 120, qPrintable(QString::number(written.ageSeconds.at(1))));

        db::SqlQuery kept(QStringLiteral("Data_Base"),
                          QStringLiteral("SELECT * FROM kavro_pcp.producao_automatica WHERE mensagem_erro = 'teste 1'"));
        kept.exec();
        const JournalEntry sent = row(QStringLiteral("teste 1"), 7003101);
        QCOMPARE(kept.toInt(QStringLiteral("id_pre_etiqueta")), qint64(7003101));
        QCOMPARE(kept.toInt(QStringLiteral("id_linha_producao")), qint64(3));
        QCOMPARE(kept.toString(QStringLiteral("string_plc")), sent.string_plc.toString());
        QCOMPARE(kept.toDateTime(QStringLiteral("data_producao")), sent.data_producao.toDateTime());
        // Values the entry never had must reach the table as NULL, not as zero.
        QVERIFY(kept.isNull(QStringLiteral("id_lote_entrada")));
        QVERIFY(kept.isNull(QStringLiteral("id_tabela_pcp")));
    }

    // A kept row written while another writer holds the journal for a few seconds keeps the
    // time of its event, not that time moved by the wait.
    void keptRowWrittenAfterAWaitKeepsItsTime()
    {
        if (m_db->engine() != db::Engine::SQLite)
            QSKIP("on PostgreSQL a kept row takes the server's clock moved back by its age; only "
                  "a lock on the whole journal table, which nothing at a plant takes, moves it");
        refuseTestRows(*m_db);
        const QDateTime event = QDateTime::currentDateTimeUtc().addSecs(-60);
        PendingJournal journal(file(), 100);
        QString reason;
        QVERIFY(!journal.writeOrKeep(row(QStringLiteral("teste 1"), 7003101, event), &reason));
        allowTestRows(*m_db);

        // Released once BEGIN IMMEDIATE has run, so that writeAll() starts against a held lock
        // instead of racing the thread to it.
        QSemaphore holding;
        std::unique_ptr<QThread> holder(QThread::create([this, &holding] {
            {
                // A Qt SQL connection belongs to the thread that opened it, so the holder opens
                // its own. The inner block destroys the query and connection objects before
                // removeDatabase(), which must not run while they exist.
                QSqlDatabase other = m_db->openAnother(QStringLiteral("writer"));
                QSqlQuery hold(other);
                hold.exec(QStringLiteral("BEGIN IMMEDIATE"));
                holding.release();
                // The hold is three times the one second tolerated below, so a time moved by the
                // wait would show.
                QThread::msleep(3000);
                hold.exec(QStringLiteral("ROLLBACK"));
                hold.finish();
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        }));
        holder->start();
        QVERIFY(holding.tryAcquire(1, 10000));
        // The write has to sit out the lock and still succeed; giving up early would return 0.
        QCOMPARE(journal.writeAll(), 1);
        holder->wait();

        db::SqlQuery q(QStringLiteral("Data_Base"),
                       QStringLiteral("SELECT data_criacao FROM kavro_pcp.producao_automatica WHERE mensagem_erro = 'teste 1'"));
        q.exec();
        const QDateTime created = q.toDateTime(QStringLiteral("data_criacao"));
        QVERIFY2(qAbs(event.secsTo(created)) <= 1, qPrintable(QStringLiteral("event %1, row %2")
                                                                    .arg(event.toLocalTime().toString(Qt::ISODate),
                                                                         created.toString(Qt::ISODate))));
    }

    // Past its bound the oldest kept row goes, and the station's log says which; the rows
    // kept are written oldest first.
    void boundDropsTheOldestWithALogLine()
    {
        QTemporaryDir logs;
        auto log = std::make_shared<station::WorkstationLog>(logs.path(), 30);
        refuseTestRows(*m_db);
        PendingJournal journal(file(), 3, log);
        QString reason;
        // With a bound of 3, the fourth row pushes out "teste 1" and the fifth "teste 2", leaving
        // 3, 4 and 5.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(!journal.writeOrKeep(row(QStringLiteral("teste %1").arg(i), 7003100 + i), &reason));
        QCOMPARE(journal.size(), 3);

        QFile logFile(log->fileFor(QDate::currentDate()));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString logText = QString::fromUtf8(logFile.readAll());
        for (const QString &dropped : {QStringLiteral("teste 1"), QStringLiteral("teste 2")})
            QVERIFY2(logText.contains(QStringLiteral("descartado (limite de 3 registros)")) && logText.contains(dropped),
                     qPrintable(logText));
        // The oldest row still kept must not be reported as dropped.
        QVERIFY(!logText.contains(QStringLiteral("teste 3")));

        allowTestRows(*m_db);
        QCOMPARE(journal.writeAll(), 3);
        QCOMPARE(writtenTestRows().messages,
                 (QStringList{QStringLiteral("teste 3"), QStringLiteral("teste 4"), QStringLiteral("teste 5")}));
    }
};

// The test uses no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPendingJournal)
#include "tst_pendingjournal.moc"
