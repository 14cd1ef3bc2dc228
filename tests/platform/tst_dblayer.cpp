/*
 * Runs the database layer against a test database: each test function, and each row of a
 * data-driven one, gets its own TestDatabase and an empty table, so row counts can be compared as
 * absolute numbers. Statements name the connection "Data_Base" in varying case, and the layer
 * resolves that name for the calling thread, so the same SqlQuery line reaches a different
 * connection on a worker. Worker bodies only collect results into locals of the test; the checks
 * come after wait() has returned, which makes those plain variables readable here. They also catch
 * their exceptions and hand them over as text, because one leaving a QThread's run would end the
 * whole program.
 */
#include "platform/db/connection.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dialect.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"
#include "tests/support/testdatabase.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <optional>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace prodauto;
using db::DatabaseError;
using db::SqlQuery;

// Qt Test calls init() and cleanup() around every test function and data row, so no test may count
// on rows, session variables or connections left by another.
class TestDbLayer : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

    // Reads the first column straight after exec(), without stepping to a row, so it counts on
    // exec() leaving the query on the first one. Called in a worker's body it runs on that
    // worker's connection, which several tests below depend on.
    static QVariant scalar(const QString &sql)
    {
        SqlQuery q(QStringLiteral("Data_Base"), sql);
        return q.exec().value(0);
    }

private Q_SLOTS:
    void init()
    {
        // emplace() destroys a database still held before it builds the new one.
        m_db.emplace();
        // The date column is a timestamp of whole seconds on PostgreSQL and text on the other
        // engine, so the dates used below carry no milliseconds. The weight keeps three decimals.
        m_db->exec(QStringLiteral("CREATE TABLE kavro_pcp.camada_teste (id integer, nome varchar(40), "
                                  "data %1, peso numeric(14,3))")
                       .arg(m_db->engine() == db::Engine::PostgreSQL ? "timestamp(0)" : "text"));
    }
    // Runs after a failed test too, so the next one never meets the old database.
    void cleanup() { m_db.reset(); }

    // Names are matched without regard to case, for parameters, result columns and the connection
    // alike: ":ID" is bound as "id", ":nome" as "NOME", and the column nome is read back as
    // "NOME".
    void namedParametersAndTypedNulls()
    {
        SqlQuery ins(QStringLiteral("DATA_BASE"),
                     QStringLiteral("INSERT INTO kavro_pcp.camada_teste (id, nome, data, peso) "
                                    "VALUES (:ID, :nome, :data, :peso)"));
        // The two nulls carry the type of their column instead of going in as bare, untyped
        // values.
        ins.bind(QStringLiteral("id"), 1)
            .bind(QStringLiteral("NOME"), QStringLiteral("Ação"))
            .bind(QStringLiteral("data"), db::typedNull<QDateTime>())
            .bind(QStringLiteral("peso"), db::typedNull<double>());
        ins.exec();
        QCOMPARE(ins.numRowsAffected(), 1);

        // One value serves every use of its name.
        SqlQuery sel(QStringLiteral("data_base"),
                     QStringLiteral("SELECT nome, data, peso FROM kavro_pcp.camada_teste WHERE id = :k AND id + :k = 2"));
        // With k = 1 the condition reads id = 1 AND 1 + 1 = 2. Were the second :k left without a
        // value, the sum would be null and no row would come back.
        sel.bind(QStringLiteral("k"), 1).exec();
        QCOMPARE(sel.size(), 1);
        QCOMPARE(sel.toString(QStringLiteral("NOME")), QStringLiteral("Ação"));
        QVERIFY(sel.isNull(QStringLiteral("data")));
        QVERIFY(sel.isNull(QStringLiteral("Peso")));
        // A column the result does not have raises an error; an empty value would look just like a
        // null in the row.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, sel.value(QStringLiteral("missing")));

        // A parameter nobody bound must stop the statement. Sent as null it would merely make the
        // condition unknown and return no rows, which hides the forgotten bind.
        SqlQuery unbound(QStringLiteral("Data_Base"), QStringLiteral("SELECT 1 FROM dual WHERE 1 = :never"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, unbound.exec());
    }

    void failureCarriesDatabaseMessage()
    {
        SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("SELECT * FROM kavro_pcp.nao_existe"));
        try {
            // exec() has to throw here: QFAIL is reached only when it returns normally.
            q.exec();
            QFAIL("no error raised");
        } catch (const DatabaseError &e) {
            // The name of the missing table shows that the database's own words arrive in the
            // error, however the engine phrases the rest.
            QVERIFY2(e.message().contains(QLatin1String("nao_existe")), qPrintable(e.message()));
        }
    }

    void datesAndWeightsRoundTrip()
    {
        // One second and a bit before midnight on the first of a month, so that a shift in either
        // direction changes the day, and stepping back a day changes the month.
        const QDateTime when(QDate(2026, 3, 1), QTime(23, 59, 58));
        SqlQuery ins(QStringLiteral("Data_Base"),
                     QStringLiteral("INSERT INTO kavro_pcp.camada_teste (id, data, peso) VALUES (:id, :data, :peso)"));
        // The same query object is bound and run three times. Row 0 gets 1 March, row 1 gets 28
        // February and row 2 gets 27 February, all at 23:59:58.
        for (int i = 0; i < 3; ++i)
            ins.bind(QStringLiteral("id"), i).bind(QStringLiteral("data"), when.addDays(-i))
                .bind(QStringLiteral("peso"), 0.1).exec();

        SqlQuery q(QStringLiteral("Data_Base"));
        // The dialect is taken from a query that has no text yet, since the text is built from the
        // dialect's own expressions and set afterwards.
        const auto &d = q.dialect();
        q.setSql(QStringLiteral("SELECT data, %1 AS dia, %2 AS depois, round(sum(peso) OVER (), 3) AS total "
                                "FROM kavro_pcp.camada_teste WHERE data >= :desde ORDER BY id")
                     .arg(d.truncateDate(QStringLiteral("data")), d.addDays(QStringLiteral("data"), QStringLiteral("1.5"))));
        // The bound is 28 February 23:59:58 and inclusive, so rows 0 and 1 stay and row 2 drops
        // out. The window sum covers just the rows that pass the filter: 0.1 + 0.1 = 0.2.
        q.bind(QStringLiteral("desde"), when.addDays(-1)).exec();
        QCOMPARE(q.size(), 2);
        // These values come from row 0, the first by id. Adding 1.5 days to 1 March 23:59:58 gives
        // 2 March 23:59:58 plus twelve hours, which is 3 March 11:59:58; an addition that dropped
        // the fraction would end on 2 March.
        QCOMPARE(q.toDateTime(QStringLiteral("data")), when);
        QCOMPARE(q.toDateTime(QStringLiteral("dia")), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QCOMPARE(q.toDateTime(QStringLiteral("depois")), QDateTime(QDate(2026, 3, 3), QTime(11, 59, 58)));
        QCOMPARE(q.toDouble(QStringLiteral("total")), 0.2);

        const QDateTime now = QDateTime::currentDateTime();
        SqlQuery clock(QStringLiteral("Data_Base"), QStringLiteral("SELECT %1 AS agora FROM dual").arg(d.now()));
        const QDateTime server = clock.exec().toDateTime(QStringLiteral("agora"));
        // Five seconds allow for the query's own time and a small difference between clocks, yet a
        // server time read in another time zone is off by far more and fails.
        QVERIFY2(qAbs(server.secsTo(now)) < 5, qPrintable(server.toString(Qt::ISODate)));
    }

    void sequencesTakeOneValueEach()
    {
        // A query made without a connection name or text is enough to supply the dialect, which
        // writes the engine's expression for the next value.
        const QString next = QStringLiteral("SELECT %1 AS v FROM dual")
                                 .arg(SqlQuery().dialect().nextValue(QStringLiteral("kavro_pcp.sq_lote_entrada")));
        const qint64 a = scalar(next).toLongLong();
        const qint64 b = scalar(next).toLongLong();
        // The text is run twice and must draw one value per run. If running a statement evaluated
        // it a second time, b would come out as a + 2.
        QCOMPARE(b, a + 1);
        // A sequence that does not exist raises an error instead of giving a null or a zero that
        // could pass for a number.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, scalar(QStringLiteral("SELECT nextval('kavro_pcp.sq_nenhuma') FROM dual")));
    }

    void transactionRollsBackUnlessCommitted()
    {
        const QString insert = QStringLiteral("INSERT INTO kavro_pcp.camada_teste (id) VALUES (7)");
        {
            // The braces set the life of the transaction: it ends at the closing one, and without
            // commit() the insert is undone there. The query is not handed the transaction; being
            // on the same thread's connection is what puts it inside.
            db::Transaction t;
            SqlQuery(QStringLiteral("Data_Base"), insert).exec();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kavro_pcp.camada_teste")).toInt(), 0);
        {
            // The same insert again, now committed. It also shows that the connection takes a new
            // transaction after the rollback.
            db::Transaction t;
            SqlQuery(QStringLiteral("Data_Base"), insert).exec();
            t.commit();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kavro_pcp.camada_teste")).toInt(), 1);
    }

    // The server session of a transaction is lost between two of its statements: whichever
    // statement meets the loss first, the one inside a savepoint included (whose failure is
    // contained), the transaction fails whole. Nothing of it is written, none of it lands on
    // a new session in autocommit, and the connection works again once the transaction has
    // ended. On the thread that holds the adopted connection and on a worker's own one.
    void lostSessionFailsTheWholeTransaction_data()
    {
        // lostBefore is the step that meets the loss: 0 the savepoint's creation, 1 the insert
        // inside the savepoint, 2 the insert after it, 3 the commit. With both threads that makes
        // eight rows.
        QTest::addColumn<int>("lostBefore");
        QTest::addColumn<bool>("onWorker");
        for (const bool onWorker : {false, true}) {
            const char *where = onWorker ? "worker" : "adopted";
            QTest::addRow("%s: the savepoint meets it", where) << 0 << onWorker;
            QTest::addRow("%s: the contained statement meets it", where) << 1 << onWorker;
            QTest::addRow("%s: a later statement meets it", where) << 2 << onWorker;
            QTest::addRow("%s: the commit meets it", where) << 3 << onWorker;
        }
    }

    void lostSessionFailsTheWholeTransaction()
    {
        QFETCH(int, lostBefore);
        QFETCH(bool, onWorker);
        if (m_db->engine() != db::Engine::PostgreSQL)
            QSKIP("only a server session can be lost");
        // Each call makes a new query and resolves the connection again, which is just the point
        // where a statement could slip onto a fresh session if the layer let it.
        const auto insert = [](int id) {
            SqlQuery(QStringLiteral("Data_Base"), QStringLiteral("INSERT INTO kavro_pcp.camada_teste (id) VALUES (:id)"))
                .bind(QStringLiteral("id"), id)
                .exec();
        };
        bool failed = false;
        QString error, afterwards;
        // The inner try takes the transaction's failure, which is expected. The outer one takes
        // what must not happen, such as the count afterwards failing, and keeps its text in error.
        const auto body = [&] {
            try {
                try {
                    // Declared inside the inner try, so unwinding destroys the transaction before
                    // the handler runs; the count further down is therefore made with no
                    // transaction open.
                    db::Transaction t;
                    insert(1);
                    if (lostBefore == 0)
                        test::TestDatabase::endSessionFromOutside();
                    {
                        // The savepoint is created outside the try that contains the insert, so
                        // with lostBefore = 0 its error passes that handler and goes straight to
                        // the outer one.
                        db::Savepoint contained;
                        if (lostBefore == 1)
                            test::TestDatabase::endSessionFromOutside();
                        // With lostBefore = 1 the error is swallowed here, as calling code might
                        // do, and the body carries on. The transaction must remember the loss, so
                        // that insert(3) or the commit still fails.
                        try {
                            insert(2);
                            contained.release();
                        } catch (const DatabaseError &) {
                            // contained: the transaction goes on without it
                        }
                    }
                    if (lostBefore == 2)
                        test::TestDatabase::endSessionFromOutside();
                    // If a new session were opened silently for this statement, row 3 would be
                    // written in autocommit and the final counts would show 1.
                    insert(3);
                    if (lostBefore == 3)
                        test::TestDatabase::endSessionFromOutside();
                    t.commit();
                } catch (const DatabaseError &) {
                    failed = true;
                }
                // Kept as text so that a count that never ran, an empty string, differs from a
                // count of "0". It runs on the thread that lost its session and so proves that
                // connection usable again.
                afterwards = scalar(QStringLiteral("SELECT count(*) FROM kavro_pcp.camada_teste")).toString();
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        };
        if (onWorker) {
            std::unique_ptr<QThread> worker(QThread::create(body));
            worker->start();
            QVERIFY(worker->wait(60000));
        } else {
            body();
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(failed);
        QCOMPARE(afterwards, QStringLiteral("0"));
        // Counted once more from the main thread: in the worker rows this is another connection,
        // which sees what was really committed.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kavro_pcp.camada_teste")).toInt(), 0);
    }

    // A PostgreSQL server that takes the connection and never answers (a host that hangs,
    // a peer behind a dead link): the attempt gives up after its connect time-out instead
    // of waiting for ever, and its socket carries the keepalive bounds that notice a server
    // gone silent later.
    void silentServerBoundsTheWait()
    {
        if (m_db->engine() != db::Engine::PostgreSQL)
            QSKIP("a PostgreSQL connection's bounds");
        // Nothing here ever writes to the accepted connection. The system completes the TCP
        // handshake for a listening socket, so the client connects and then waits for a reply to
        // its first message.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        db::ConnectionSettings settings;
        settings.kind = db::ConnectionSettings::Kind::PostgreSQL;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = silent.serverPort();
        settings.databaseName = QStringLiteral("nenhum");
        settings.userName = QStringLiteral("ninguem");
        // Well below the 30 seconds waited for the attempt further down, so that running into that
        // limit means the time-out was not applied.
        settings.connectTimeoutSeconds = 3;
        // Three different numbers, so that two options swapped on their way to the socket would
        // show.
        settings.keepaliveIdleSeconds = 7;
        settings.keepaliveIntervalSeconds = 2;
        settings.keepaliveCount = 4;
        std::atomic<bool> refused = false;
        // openPostgres blocks until it gives up, while this thread has to accept the connection
        // and look at its socket in the meantime.
        std::unique_ptr<QThread> attempt(QThread::create([&] {
            try {
                db::openPostgres(settings, QStringLiteral("silencioso"));
            } catch (const DatabaseError &) {
                refused = true;
            }
            // Reached after the failure as well, and on the thread that opened the connection,
            // since Qt ties a connection to the thread that created it.
            QSqlDatabase::removeDatabase(QStringLiteral("silencioso"));
        }));
        attempt->start();

        // The client's end of the connection, in this process: its socket options.
        QVERIFY(silent.waitForNewConnection(10000));
        std::unique_ptr<QTcpSocket> accepted(silent.nextPendingConnection());
        // The peer's port seen from the accepting end is the local port of the client's socket,
        // and that identifies it among this process's descriptors.
        const quint16 clientPort = accepted->peerPort();
        int fd = -1;
        // The client's descriptor is not handed out, so the numbers are tried in turn. getsockname
        // fails for one that is closed or not a socket, which is simply passed over; the accepted
        // end is excluded because it lies in this process too.
        for (int candidate = 0; candidate < 4096 && fd < 0; ++candidate) {
            sockaddr_in local {};
            socklen_t length = sizeof local;
            if (::getsockname(candidate, reinterpret_cast<sockaddr *>(&local), &length) == 0 && local.sin_family == AF_INET
                && ntohs(local.sin_port) == clientPort && candidate != int(accepted->socketDescriptor()))
                fd = candidate;
        }
        QVERIFY(fd >= 0);
        // Gives -1 when the option cannot be read, a value none of the comparisons expects. The
        // options must be read while the attempt is still waiting, before its time-out closes the
        // socket.
        const auto option = [fd](int level, int name) {
            int value = -1;
            socklen_t length = sizeof value;
            return ::getsockopt(fd, level, name, &value, &length) == 0 ? value : -1;
        };
        QCOMPARE(option(SOL_SOCKET, SO_KEEPALIVE), 1);
        QCOMPARE(option(IPPROTO_TCP, TCP_KEEPIDLE), 7);
        QCOMPARE(option(IPPROTO_TCP, TCP_KEEPINTVL), 2);
        QCOMPARE(option(IPPROTO_TCP, TCP_KEEPCNT), 4);
        // In milliseconds: 7 seconds idle plus 4 probes 2 seconds apart make 15 seconds, or 15000.
        // Data sent but not acknowledged is thus bounded by the same time as an idle connection.
        QCOMPARE(option(IPPROTO_TCP, TCP_USER_TIMEOUT), (7 + 2 * 4) * 1000);

        const bool gaveUp = attempt->wait(30000);
        // The thread must have ended before its object and the locals it refers to go away, so the
        // checks wait until after this branch.
        if (!gaveUp) {
            accepted->abort();  // lets the attempt end before the thread goes
            attempt->wait();
        }
        QVERIFY(gaveUp);
        // Ending is not enough: the attempt must have ended with a DatabaseError, not with a
        // connection.
        QVERIFY(refused);
    }

    // "Data_Base" on a worker thread is a connection of that thread, with its own session,
    // closed when the thread ends.
    void workerThreadsGetTheirOwnConnection()
    {
        // The variable lives in the main thread's session; the worker later looks for it and must
        // not find it.
        SqlQuery(QStringLiteral("Data_Base"), QStringLiteral("SELECT definir_variavel_sessao('teste.valor', 'ui') FROM dual")).exec();
        const QString uiSession = scalar(QStringLiteral("SELECT id_sessao() FROM dual")).toString();

        QString workerSession, workerValue, workerConnection, error;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                // resolve() turns the shared name into the calling thread's own connection name,
                // kept here to check after the thread has ended.
                workerConnection = db::DatabaseSession::instance().resolve(QStringLiteral("data_base"));
                workerSession = scalar(QStringLiteral("SELECT id_sessao() FROM dual")).toString();
                workerValue = scalar(QStringLiteral("SELECT variavel_sessao('teste.valor') FROM dual")).toString();
                // Sent outside any transaction, so the row has to be committed by itself and
                // outlive the worker's connection.
                SqlQuery(QStringLiteral("Data_Base"), QStringLiteral("INSERT INTO kavro_pcp.camada_teste (id) VALUES (9)")).exec();
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        }));
        worker->start();
        QVERIFY(worker->wait(30000));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!workerSession.isEmpty());
        QVERIFY(workerSession != uiSession);
        QVERIFY(workerValue.isEmpty());
        QVERIFY(workerConnection != m_db->connectionName());
        // Checked after wait(): the end of the thread must have taken the connection out of Qt's
        // list.
        QVERIFY(!QSqlDatabase::contains(workerConnection));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kavro_pcp.camada_teste WHERE id = 9")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT variavel_sessao('teste.valor') FROM dual")).toString(), QStringLiteral("ui"));
    }

    // The layer counts what each connection sends. A statement with parameters run outside a
    // worker thread is prepared, run and released each time: three statements where the
    // server prepares, one where the engine compiles in-process. A worker thread logs in
    // once and, its statements kept prepared, sends one statement per run after the first.
    void statementsAndLoginsAreCounted()
    {
        db::DatabaseSession &session = db::DatabaseSession::instance();
        const bool serverPrepares = db::Dialect::of(m_db->database()).preparesOnServer();
        const QString select = QStringLiteral("SELECT count(*) AS n FROM kavro_pcp.camada_teste WHERE id = :id");
        // Counts are compared as differences, as init() has already sent statements on this
        // connection.
        const qint64 before = session.statementsSent(m_db->connectionName());
        for (int i = 0; i < 3; ++i)
            SqlQuery(QStringLiteral("Data_Base"), select).bind(QStringLiteral("id"), i).exec();
        SqlQuery(QStringLiteral("Data_Base"), QStringLiteral("SELECT 1 AS um FROM dual")).exec();
        // Three runs of three statements plus the one without parameters, which needs no
        // preparing, make 10; where nothing is prepared on the server it is 3 + 1 = 4.
        QCOMPARE(session.statementsSent(m_db->connectionName()) - before, qint64(serverPrepares ? 3 * 3 + 1 : 3 + 1));

        const qint64 loginsBefore = session.logins();
        // Starting at -1, a figure the worker never reached cannot pass for a real count.
        qint64 firstRun = -1, laterRuns = -1, total = -1;
        QString error;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                // Resolving first opens the connection, so whatever the login itself sends falls
                // before the starting count.
                const QString name = db::DatabaseSession::instance().resolve(QStringLiteral("data_base"));
                const qint64 opened = session.statementsSent(name);
                SqlQuery(QStringLiteral("Data_Base"), select).bind(QStringLiteral("id"), 0).exec();
                firstRun = session.statementsSent(name) - opened;
                for (int i = 1; i <= 3; ++i)
                    SqlQuery(QStringLiteral("Data_Base"), select).bind(QStringLiteral("id"), i).exec();
                laterRuns = session.statementsSent(name) - opened - firstRun;
                total = session.statementsSent();
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        }));
        worker->start();
        QVERIFY(worker->wait(30000));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Prepare and run make two where the server prepares. There is no release, because the
        // statement is kept for the next run.
        QCOMPARE(firstRun, qint64(serverPrepares ? 2 : 1));
        QCOMPARE(laterRuns, qint64(3));
        // Five statements' worth of queries and a resolve() on the worker still share one login.
        QCOMPARE(session.logins() - loginsBefore, qint64(1));
        // The statements a closed connection sent stay in the total.
        QVERIFY(session.statementsSent() >= total);
    }

    // A worker thread keeps its statements prepared: each run of the same text takes the
    // values bound for that run, a repeated name included, and a null after a value.
    void workerStatementsRunAgainWithNewValues()
    {
        QList<QVariantList> seen;
        QString error;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                const QString insert = QStringLiteral("INSERT INTO kavro_pcp.camada_teste (id, nome, peso) VALUES (:id, :nome, :peso)");
                // The null follows a row with 2.25: a value left over from the previous run would
                // show up as the weight of row 3.
                const QList<QVariantList> rows{{1, QStringLiteral("um"), 1.5}, {2, QStringLiteral("dois"), 2.25},
                                               {3, QStringLiteral("três"), db::typedNull<double>()}};
                for (const QVariantList &r : rows) {
                    SqlQuery(QStringLiteral("Data_Base"), insert)
                        .bind(QStringLiteral("id"), r[0])
                        .bind(QStringLiteral("nome"), r[1])
                        .bind(QStringLiteral("peso"), r[2])
                        .exec();
                }
                const QString select = QStringLiteral("SELECT nome, peso FROM kavro_pcp.camada_teste WHERE id = :k AND :k + id > 0");
                // Another order than the inserts', so that the null is read first and a value
                // after it; seen[0] is therefore row 3, seen[1] row 1 and seen[2] row 2. Both uses
                // of :k must change with each run, or the wrong row comes back.
                for (int k : {3, 1, 2}) {
                    SqlQuery q(QStringLiteral("Data_Base"), select);
                    q.bind(QStringLiteral("k"), k).exec();
                    seen << QVariantList{q.toString(QStringLiteral("nome")), q.value(QStringLiteral("peso"))};
                }
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        }));
        worker->start();
        QVERIFY(worker->wait(30000));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0][0].toString(), QStringLiteral("três"));
        QVERIFY(seen[0][1].isNull());
        QCOMPARE(seen[1][0].toString(), QStringLiteral("um"));
        QCOMPARE(seen[1][1].toDouble(), 1.5);
        QCOMPARE(seen[2][0].toString(), QStringLiteral("dois"));
        QCOMPARE(seen[2][1].toDouble(), 2.25);
    }
};

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestDbLayer)
#include "tst_dblayer.moc"
