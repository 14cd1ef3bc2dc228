// prodauto-db as plant IT runs it: install reports what it changed, a station account
// lets the real station start its line, a workstation's peripheral parameters are listed,
// copied and set by name, a line's layout is test-printed and the scale's read-out shows
// what the station would read, and the stations' status rows are listed with the silent
// ones marked.

#include "labels/arquivoetiquetas.h"
#include "platform/db/sqlquery.h"
#include "tests/labels/zplimages.h"
#include "tests/support/testdatabase.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace prodauto;

namespace {

// What one run of a program left behind, filled in by run() and read by the tests, which hand the
// output to QVERIFY2 so that a failed check shows what the program said.
struct Run
{
    // -1 stands for a program that was killed or crashed. The tests compare against 0 and 1, so
    // such a run matches neither a success nor an orderly refusal.
    int exitCode = -1;
    QString output;
};

} // namespace

// Drives the built programs as child processes and judges them by exit code, by their output and
// by what they leave in the database or on disk. The private static helpers stay outside the slots
// section because Qt Test calls private slots as tests. Tests that need a database build their own
// TestDatabase, so no test depends on the rows or the order of another, and slots ending in _data
// supply the rows for the test of the same name.
class TestDbTool : public QObject
{
    Q_OBJECT

    // The database options of the test database, as plant IT gives them.
    static QStringList databaseArguments(const test::TestDatabase &database)
    {
        const QSqlDatabase db = database.database();
        // The tool is given the data folder, not a file, so the folder is cut from the path of the
        // open database file: /tmp/x/a.db becomes /tmp/x.
        if (database.engine() == db::Engine::SQLite)
            return {QStringLiteral("--sqlite"), QFileInfo(db.databaseName()).absolutePath()};
        // Host, port and database name come from the test's open connection, but the user is
        // always the administrator. In a station run that connection is a station login, which may
        // not install a schema or make accounts.
        return {QStringLiteral("--host"), db.hostName(), QStringLiteral("--port"), QString::number(db.port()),
                QStringLiteral("--database"), db.databaseName(), QStringLiteral("--user"), QStringLiteral("postgres")};
    }

    // Runs a program to its end and collects its output. Programs that have to keep running while
    // the test looks at them (the station, the scale simulator, --watch) are started with a
    // QProcess of their own instead, as this call blocks until the child is gone.
    static Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(env);
        // Both streams go into one text, so a check finds a message whether the program wrote it
        // to standard output or to standard error.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // A program that hangs is killed after 60 seconds, so it costs one failed test and not the
        // whole suite. The second wait collects the killed process before its status is read; if
        // the process has already finished, that wait returns at once.
        if (!process.waitForFinished(60000))
            process.kill();
        process.waitForFinished();
        // The exit code means something only after a normal exit, so a killed or crashed process
        // is reported as -1 whatever code Qt holds.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
    }

    // Runs prodauto-db on the test's database by adding the connection options after the command
    // and its own options. Calls that need a changed environment, or no database, go through run()
    // directly.
    static Run dbtool(const test::TestDatabase &database, const QStringList &arguments)
    {
        return run(QStringLiteral(PRODAUTO_DB_BINARY), arguments + databaseArguments(database));
    }

    static quint16 freePort()
    {
        // No port is passed to listen(), so the system picks a free one. The socket closes when
        // the function returns, which leaves the number free for the station to listen on.
        QTcpServer finder;
        finder.listen(QHostAddress::LocalHost);
        return finder.serverPort();
    }

    // Tells whether something accepts connections on the port by making one, for at most 200 ms. A
    // refusal is an ordinary answer while the station is still starting, so the caller asks
    // repeatedly.
    static bool listening(quint16 port)
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    }

private Q_SLOTS:
    void installReportsWhatChanged()
    {
        // The test database already has the current schema, version 3, so a first install must
        // find nothing to do. The second part takes pieces away and expects each of them back by
        // name.
        test::TestDatabase database;
        Run again = dbtool(database, {QStringLiteral("install")});
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QVERIFY2(again.output.contains(QStringLiteral("no change")), qPrintable(again.output));
        QVERIFY2(again.output.contains(QStringLiteral("schema version before: 3")), qPrintable(again.output));

        // An older database: an index and (on the server) a column are missing.
        if (database.engine() == db::Engine::PostgreSQL) {
            // Dropping objects and setting the version back go together: the version makes the
            // database look old, and the missing objects are what the upgrade has to find and
            // name. exec() runs this as the administrator, since a station login could not alter
            // the schema.
            database.exec(QStringLiteral("ALTER TABLE kavro_pcp.parametro_balanca DROP COLUMN tipo_leitor_ph;"
                                         "DROP INDEX kavro_pcp.ix_parametro_balanca_estacao;"
                                         "DROP TABLE kavro_pcp.estacao_status;"
                                         "UPDATE kavro.versao_esquema SET versao = 1;"));
        } else {
            // On SQLite the version is the user_version of the database attached as kavro, where
            // PostgreSQL keeps it in a table row. No column is dropped here, so the column check
            // further down is for PostgreSQL alone.
            database.exec(QStringLiteral("DROP INDEX kavro_pcp.ix_parametro_balanca_estacao;"
                                         "DROP TABLE kavro_pcp.estacao_status;"
                                         "PRAGMA kavro.user_version = 1;"));
        }
        const Run upgrade = dbtool(database, {QStringLiteral("install")});
        QVERIFY2(upgrade.exitCode == 0, qPrintable(upgrade.output));
        QVERIFY2(upgrade.output.contains(QStringLiteral("schema version before: 1")), qPrintable(upgrade.output));
        QVERIFY2(upgrade.output.contains(QStringLiteral("schema version after: 3")), qPrintable(upgrade.output));
        QVERIFY2(upgrade.output.contains(QStringLiteral("added: index kavro_pcp.ix_parametro_balanca_estacao")),
                 qPrintable(upgrade.output));
        QVERIFY2(upgrade.output.contains(QStringLiteral("added: table kavro_pcp.estacao_status")), qPrintable(upgrade.output));
        if (database.engine() == db::Engine::PostgreSQL)
            QVERIFY2(upgrade.output.contains(QStringLiteral("added: column kavro_pcp.parametro_balanca.tipo_leitor_ph")),
                     qPrintable(upgrade.output));
        // An upgrade of this database only adds. A "removed:" line would mean that the installer
        // took something from a schema that merely lacked parts.
        QVERIFY(!upgrade.output.contains(QStringLiteral("removed:")));
    }

    // Two stations' rows: one that beat a moment ago, one whose last heartbeat is a minute old
    // on the server's clock (killed without a word): the list marks that one silent, as a
    // table, as JSON, and again at each refresh of --watch.
    void stationsMarksTheSilentOnes()
    {
        test::TestDatabase database;
        const db::Dialect &dialect = db::Dialect::of(database.database());
        // The time is worked out by the database, so a difference between the clocks of test and
        // server cannot shift it. addDays takes days: -60 / 86400 with eight decimals is
        // -0.00069444, which is 59.9996 seconds back and not quite a minute. The check on
        // secondsSinceHeartbeat therefore asks for 59 and not 60.
        const QString minuteAgo = dialect.addDays(dialect.now(), QString::number(-60.0 / 86400, 'f', 8));
        // One template for both rows: %1 is the workstation, %2 its line, %3 the SQL expression
        // used for both start and last heartbeat, %4 the conveyor's state and %5 the boxes of the
        // day. %3 stands without quotes because it is an expression for the database to evaluate,
        // not a text.
        const QString insert = QStringLiteral(
            "INSERT INTO kavro_pcp.estacao_status (nome_estacao, id_linha_producao, versao_programa, data_inicio, data_sinal, "
            "situacao, equipamentos, data_producao, caixas_dia, rejeicoes_dia, etiquetas_pendentes) VALUES "
            "('%1', %2, '0.1', %3, %3, 'running', '{\"conveyor\":{\"state\":\"%4\",\"seen\":\"2026-01-02 10:31:02\"},"
            "\"printer\":{\"state\":\"working\"}}', '2026-01-02 00:00:00', %5, 2, 1);\n");
        // Each arg() fills the lowest place marker still left, so the order of the calls has to
        // follow the numbers. The call with two values fills %3 and %4 together. Both rows say
        // 'running'; they differ in the age of the heartbeat, so only that can make the second one
        // silent.
        database.exec(insert.arg(QStringLiteral("ESTACAO01")).arg(3).arg(dialect.now(), QStringLiteral("working")).arg(40)
                      + insert.arg(QStringLiteral("ESTACAO02")).arg(4).arg(minuteAgo, QStringLiteral("failed")).arg(7));

        const Run table = dbtool(database, {QStringLiteral("stations")});
        QVERIFY2(table.exitCode == 0, qPrintable(table.output));
        const QStringList lines = table.output.split(QLatin1Char('\n'));
        // Finds a station's line in the table by its first word, so a check cannot be met by the
        // other station's line. A station that is not listed gives an empty string. The check that
        // ESTACAO01 is not SILENT would pass on that, which is why the checks for text that must
        // be there come first.
        const auto lineOf = [&](const QString &station) {
            for (const QString &l : lines) {
                if (l.startsWith(station))
                    return l;
            }
            return QString();
        };
        // The spaces around the word matter: a silent station is shown as "SILENT (running)",
        // which has no space right before "running" and so does not match.
        QVERIFY2(lineOf(QStringLiteral("ESTACAO01")).contains(QStringLiteral(" running ")), qPrintable(table.output));
        // The stored time 2026-01-02 10:31:02 appears in the table as the time of day alone.
        QVERIFY2(lineOf(QStringLiteral("ESTACAO01")).contains(QStringLiteral("conveyor working 10:31:02")), qPrintable(table.output));
        QVERIFY2(!lineOf(QStringLiteral("ESTACAO01")).contains(QStringLiteral("SILENT")), qPrintable(table.output));
        QVERIFY2(lineOf(QStringLiteral("ESTACAO02")).contains(QStringLiteral("SILENT (running)")), qPrintable(table.output));
        QVERIFY2(lineOf(QStringLiteral("ESTACAO02")).contains(QStringLiteral("conveyor failed")), qPrintable(table.output));
        QVERIFY(table.output.contains(QStringLiteral("2 station(s)")));

        const Run json = dbtool(database, {QStringLiteral("stations"), QStringLiteral("--json")});
        QVERIFY2(json.exitCode == 0, qPrintable(json.output));
        // The whole output has to be one JSON array. As both streams are merged, a stray message
        // on either would make the parse fail, give an empty array and fail the size check below.
        const QJsonArray stations = QJsonDocument::fromJson(json.output.toUtf8()).array();
        QCOMPARE(stations.size(), 2);
        // Reading by position also holds the command to its order: ESTACAO01 comes before
        // ESTACAO02.
        const QJsonObject first = stations.at(0).toObject();
        const QJsonObject second = stations.at(1).toObject();
        QCOMPARE(first.value(QStringLiteral("workstation")).toString(), QStringLiteral("ESTACAO01"));
        QCOMPARE(first.value(QStringLiteral("silent")).toBool(), false);
        QCOMPARE(first.value(QStringLiteral("boxes")).toInt(), 40);
        QCOMPARE(first.value(QStringLiteral("labelsOwed")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("equipment")).toObject().value(QStringLiteral("conveyor")).toObject().value(QStringLiteral("state")).toString(),
                 QStringLiteral("working"));
        QCOMPARE(second.value(QStringLiteral("line")).toInt(), 4);
        QCOMPARE(second.value(QStringLiteral("silent")).toBool(), true);
        QVERIFY(second.value(QStringLiteral("secondsSinceHeartbeat")).toInt() >= 59);

        QProcess watch;
        watch.setProcessChannelMode(QProcess::MergedChannels);
        watch.start(QStringLiteral(PRODAUTO_DB_BINARY),
                    QStringList{QStringLiteral("stations"), QStringLiteral("--watch"), QStringLiteral("--interval"), QStringLiteral("1")}
                        + databaseArguments(database));
        QByteArray watched;
        // --watch does not end by itself, so the output is gathered while it runs. Each try
        // appends what has arrived since the last one, because a table may come in several pieces.
        // The summary line closes each listing, so finding it twice proves that at least one
        // refresh followed the first table.
        QTRY_VERIFY_WITH_TIMEOUT((watched += watch.readAll()).count("2 station(s)") >= 2, 30000);
        watch.kill();
        watch.waitForFinished();
    }

    // A new data folder, even one made beforehand open to all, is the station user's alone.
    void installOnNewFolder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString data = folder.filePath(QStringLiteral("dados"));
        QVERIFY(QDir().mkpath(data));
        // Qt gives the owner, the current user, the group and others one hex digit each. 0x7755
        // grants everything to the first two, and reading and entering to group and others, so the
        // folder starts with the very bits that the install has to take away.
        QVERIFY(QFile::setPermissions(data, QFile::Permissions(0x7755)));
        const Run first = run(QStringLiteral(PRODAUTO_DB_BINARY), {QStringLiteral("install"), QStringLiteral("--sqlite"), data});
        QVERIFY2(first.exitCode == 0, qPrintable(first.output));
        QVERIFY2(first.output.contains(QStringLiteral("schema version before: none (new database)")), qPrintable(first.output));
        QVERIFY2(first.output.contains(QStringLiteral("created:")), qPrintable(first.output));
        QVERIFY(QFileInfo::exists(QDir(data).filePath(QStringLiteral("kavro_pcp.db"))));
        const auto othersOrGroup = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // Masking with the six group and other bits leaves the owner's rights out of the
        // comparison. The result must be empty: a single bit left, such as ReadOther, fails the
        // test.
        QCOMPARE(QFileInfo(data).permissions() & othersOrGroup, QFile::Permissions());
        const QStringList files = QDir(data).entryList({QStringLiteral("*.db")}, QDir::Files);
        // The count guards the loop below, which would pass without checking anything if no
        // database file were found.
        QVERIFY(files.size() >= 6);
        for (const QString &file : files)
            QVERIFY2((QFileInfo(QDir(data).filePath(file)).permissions() & othersOrGroup) == QFile::Permissions(),
                     qPrintable(file));
    }

    // A version the installer did not write is not taken as real: the install stops and says
    // what it found, and leaves the database as it was.
    void installRefusesAVersionItDoesNotKnow_data()
    {
        // Each row carries the same damage written for both engines and a part of the refusal
        // expected for it. 99 is above the known version 3 and is refused as too new. In the
        // second row the added version 2 is below 3, so the refusal there has to come from the
        // extra row itself and not from its number.
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<QString>("sqlite");  // empty: the case is the server's
        QTest::addColumn<QString>("message");
        QTest::newRow("newer than the program") << "UPDATE kavro.versao_esquema SET versao = 99;"
                                                << "PRAGMA kavro.user_version = 99;"
                                                << "schema version 99, newer than this program knows (3)";
        QTest::newRow("a row of someone else's") << "INSERT INTO kavro.versao_esquema (id_versao_esquema, versao) VALUES (2, 2);"
                                                 << "" << "holds rows this installer never writes";
    }

    void installRefusesAVersionItDoesNotKnow()
    {
        QFETCH(QString, postgres);
        QFETCH(QString, sqlite);
        QFETCH(QString, message);
        test::TestDatabase database;
        const bool server = database.engine() == db::Engine::PostgreSQL;
        if (!server && sqlite.isEmpty())
            QSKIP("the version row is the server's");
        database.exec(server ? postgres : sqlite);
        const Run refused = dbtool(database, {QStringLiteral("install")});
        // Both halves are needed: a failure for some other reason would also exit with an error,
        // and a mere warning would print the message yet go on.
        QVERIFY2(refused.exitCode != 0 && refused.output.contains(message), qPrintable(refused.output));
        if (server) {
            db::SqlQuery version(database.connectionName(), QStringLiteral("SELECT MAX(versao) AS versao FROM kavro.versao_esquema"));
            version.exec();
            // Reads the version back to show that the refused install changed nothing. After the
            // UPDATE the highest value is still 99; after the INSERT the rows hold 3 and 2, so the
            // highest is 3.
            QCOMPARE(version.toInt(QStringLiteral("versao")), server && postgres.startsWith(QLatin1String("UPDATE")) ? 99 : 3);
        }
    }

    // A database installed by an earlier version gave the station role nearly everything:
    // the upgrade takes that away and names what it took.
    void upgradeTakesTheWideGrantsAway()
    {
        test::TestDatabase database;
        if (database.engine() != db::Engine::PostgreSQL)
            QSKIP("grants are the server's");
        const QString schemas = QStringLiteral("kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec");
        // Brings back the wide rights of an old installation: writing to all tables and using all
        // sequences of the six schemas. The install that follows has to compare these with what
        // the role should hold and revoke the rest.
        database.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO kavro_user;"
                                     "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO kavro_user;")
                          .arg(schemas));
        const Run upgrade = dbtool(database, {QStringLiteral("install")});
        QVERIFY2(upgrade.exitCode == 0, qPrintable(upgrade.output));
        // One sample each of DELETE, UPDATE and INSERT on a table and of UPDATE on a sequence,
        // taken from several schemas, so a revocation that missed one kind of right or of object
        // would show.
        for (const char *revoked : {"revoked: DELETE on kavro_fis.empresa to kavro_user",
                                    "revoked: UPDATE on kavro_ven.layout_exp to kavro_user",
                                    "revoked: INSERT on kavro.usuario_empresa to kavro_user",
                                    "revoked: UPDATE on kavro_pcp.sq_lote_entrada to kavro_user"})
            QVERIFY2(upgrade.output.contains(QLatin1String(revoked)), qPrintable(upgrade.output));
        // Asks the server what the role holds now instead of relying on the printed list. The
        // second column is the other side of the rule: the station still has to write its
        // production entries, so that INSERT must survive the clean-up.
        db::SqlQuery left(database.connectionName(),
                          QStringLiteral("SELECT has_table_privilege('kavro_user', 'kavro_fis.empresa', 'DELETE') AS empresa, "
                                         "has_table_privilege('kavro_user', 'kavro_pcp.producao_automatica', 'INSERT') AS diario"));
        left.exec();
        QCOMPARE(left.value(0).toBool(), false);
        QCOMPARE(left.value(1).toBool(), true);
    }

    // The account made by the command is what the station needs: before it has the line,
    // the kiosk start of that line is refused; after, the station runs it and stops on SIGTERM.
    void stationAccountStartsTheKiosk()
    {
        test::TestDatabase database(test::TestDatabase::Content::Demo);
        if (database.engine() != db::Engine::PostgreSQL)
            QSKIP("database logins are the server's");
        const quint16 port = freePort();
        db::SqlQuery(database.connectionName(),
                     QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = :porta WHERE id_linha_producao = 3"))
            .bind(QStringLiteral("porta"), port)
            .exec();
        // Login roles belong to the whole PostgreSQL server, not to one database, so the process
        // id keeps test runs at the same time apart. The capital letter is there on purpose:
        // Estacao_123 becomes the login estacao_123, while its line rights are listed under
        // ESTACAO_123.
        const QString login = QStringLiteral("Estacao_%1").arg(QCoreApplication::applicationPid());
        // Dropping the test database would leave the role on the server, so it is dropped here,
        // also when a failed check returns early. The guard is declared after the database and is
        // therefore destroyed first, while the connection that it needs is still open.
        auto dropRole = qScopeGuard([&] {
            database.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login.toLower()));
        });

        Run account = dbtool(database, {QStringLiteral("station-account"), QStringLiteral("--login"), login,
                                        QStringLiteral("--lines"), QStringLiteral("4")});
        QVERIFY2(account.exitCode == 0, qPrintable(account.output));
        QVERIFY2(account.output.contains(QStringLiteral("created the login ") + login.toLower()), qPrintable(account.output));

        const QSqlDatabase db = database.database();
        auto startHost = [&] {
            auto *host = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-DEMO"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.remove(QStringLiteral("PRODAUTO_DB_PASSWORD"));
            host->setProcessEnvironment(env);
            host->setProcessChannelMode(QProcess::MergedChannels);
            host->start(QStringLiteral(PRODAUTO_HOST_BINARY),
                        {QStringLiteral("--pg-host"), db.hostName(), QStringLiteral("--pg-port"), QString::number(db.port()),
                         QStringLiteral("--pg-database"), db.databaseName(), QStringLiteral("--pg-user"), login.toLower(),
                         QStringLiteral("--line"), QStringLiteral("3")});
            return host;
        };
        {
            QProcess *refused = startHost();
            QVERIFY(refused->waitForFinished(60000));
            const QByteArray output = refused->readAll();
            QVERIFY2(refused->exitCode() == 1 && output.contains("line 3 cannot be started"), output.constData());
        }

        account = dbtool(database, {QStringLiteral("station-account"), QStringLiteral("--login"), login,
                                    QStringLiteral("--lines"), QStringLiteral("3,4")});
        QVERIFY2(account.exitCode == 0, qPrintable(account.output));
        QVERIFY2(account.output.contains(QStringLiteral("line 3 for %1 (added)").arg(login.toUpper())), qPrintable(account.output));
        QVERIFY2(account.output.contains(QStringLiteral("line 4 for %1 (was there)").arg(login.toUpper())), qPrintable(account.output));

        QProcess *host = startHost();
        QVERIFY(host->waitForStarted());
        // The wait ends when the port answers or when the station has died, so an early death
        // fails at once with the station's output and not after 30 seconds. The next check tells
        // the two apart.
        QTRY_VERIFY_WITH_TIMEOUT(listening(port) || host->state() == QProcess::NotRunning, 30000);
        QVERIFY2(host->state() == QProcess::Running, host->readAll().constData());
        ::kill(pid_t(host->processId()), SIGTERM);
        QVERIFY(host->waitForFinished(30000));
        const QByteArray output = host->readAll();
        // A process ended by an unhandled SIGTERM counts as a crash for Qt. NormalExit together
        // with code 0 shows that the station caught the signal and shut down in order.
        QCOMPARE(host->exitStatus(), QProcess::NormalExit);
        QVERIFY2(host->exitCode() == 0, output.constData());
    }

    void stationAccountRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("name that is no identifier") << QStringList{QStringLiteral("--login"), QStringLiteral("x; DROP ROLE postgres"),
                                                                   QStringLiteral("--lines"), QStringLiteral("1")}
                                                    << "not a usable account name";
        QTest::newRow("unknown line") << QStringList{QStringLiteral("--login"), QStringLiteral("estacao99"),
                                                     QStringLiteral("--lines"), QStringLiteral("4242")}
                                      << "there is no production line 4242";
        QTest::newRow("unknown company") << QStringList{QStringLiteral("--login"), QStringLiteral("estacao99"),
                                                        QStringLiteral("--lines"), QStringLiteral("1"),
                                                        QStringLiteral("--companies"), QStringLiteral("77")}
                                         << "there is no company 77";
    }
    void stationAccountRefusesBadInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // There is no skip for SQLite here, unlike in the kiosk test: bad input has to be refused
        // with the same message on both engines.
        test::TestDatabase database(test::TestDatabase::Content::Demo);
        const Run refused = dbtool(database, QStringList{QStringLiteral("station-account")} + arguments);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(message), qPrintable(refused.output));
        // A refusal must leave nothing half done. In the company case the line is valid, so a
        // command that wrote line rights before checking the companies would leave a row here. The
        // name is in capitals because that is how line rights are listed for a login.
        db::SqlQuery rows(database.connectionName(),
                          QStringLiteral("SELECT COUNT(*) AS n FROM kavro_pcp.usuario_linha_producao WHERE usuario = 'ESTACAO99'"));
        rows.exec();
        QCOMPARE(rows.toInt(QStringLiteral("n")), 0);
    }

    void peripheralsByWorkstation()
    {
        test::TestDatabase database(test::TestDatabase::Content::Demo);
        // This workstation has no parameters yet and a scale port alone does not make a full set,
        // so the command refuses and points to --copy-from as the way to begin one.
        const Run missing = dbtool(database, {QStringLiteral("peripherals"), QStringLiteral("--workstation"), QStringLiteral("estacao07"),
                                              QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--scale-port"),
                                              QStringLiteral("COM7")});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.output.contains(QStringLiteral("--copy-from")), qPrintable(missing.output));

        // Copies the demo workstation's parameters and changes two of them in the same call. The
        // copy has to come first, or it would overwrite the given values. The name is typed in
        // small letters here and found as ESTACAO07 below.
        const Run set = dbtool(database, {QStringLiteral("peripherals"), QStringLiteral("--workstation"), QStringLiteral("estacao07"),
                                          QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--copy-from"),
                                          QStringLiteral("ESTACAO-DEMO"), QStringLiteral("--scale-port"), QStringLiteral("COM7"),
                                          QStringLiteral("--printer1"), QStringLiteral("socket://10.0.0.9:9100")});
        QVERIFY2(set.exitCode == 0, qPrintable(set.output));

        const Run list = dbtool(database, {QStringLiteral("peripherals"), QStringLiteral("--workstation"), QStringLiteral("ESTACAO07")});
        QVERIFY2(list.exitCode == 0, qPrintable(list.output));
        QVERIFY2(list.output.contains(QStringLiteral("printer 1 socket://10.0.0.9:9100")), qPrintable(list.output));
        // The reader on COM4 and the reserve scale on COM5 were not given above, so they show that
        // the copy took place; the printer address and COM7 show that the given values won.
        QVERIFY2(list.output.contains(QStringLiteral("reader    SERIAL, port COM4")), qPrintable(list.output));
        QVERIFY2(list.output.contains(QStringLiteral("COM7 (default)")), qPrintable(list.output));
        QVERIFY2(list.output.contains(QStringLiteral("BALANÇA RESERVA, COM5")), qPrintable(list.output));

        // The workstation copied from is left as it was.
        const Run demo = dbtool(database, {QStringLiteral("peripherals"), QStringLiteral("--workstation"), QStringLiteral("ESTACAO-DEMO")});
        QVERIFY2(demo.output.contains(QStringLiteral("COM3 (default)")), qPrintable(demo.output));
    }

    // The line's layout goes to the workstation's printer as the station sends a label;
    // a printer name mapped nowhere is named and nothing is sent.
    void testPrint()
    {
        test::TestDatabase database(test::TestDatabase::Content::Demo);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A plain file path stands in for the printer, so the test can read the very bytes that
        // were sent.
        const QString printer = folder.filePath(QStringLiteral("lp0"));
        const Run set = dbtool(database, {QStringLiteral("peripherals"), QStringLiteral("--workstation"), QStringLiteral("ESTACAO-DEMO"),
                                          QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--printer1"), printer});
        QVERIFY2(set.exitCode == 0, qPrintable(set.output));
        const Run printed = dbtool(database, {QStringLiteral("test-print"), QStringLiteral("--workstation"), QStringLiteral("ESTACAO-DEMO"),
                                              QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--line"), QStringLiteral("1")});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.output));
        QVERIFY2(printed.output.contains(QStringLiteral("layout 103")), qPrintable(printed.output));
        QFile label(printer);
        QVERIFY(label.open(QIODevice::ReadOnly));
        const QByteArray bytes = label.readAll();
        QVERIFY2(bytes.startsWith("^XA") || bytes.contains("^XA"), bytes.constData());
        // In the code page its ^CI28 names, as the station sends it.
        QVERIFY2(bytes.contains(QStringLiteral("PRÉ-ETIQUETA").toUtf8()), bytes.constData());
        label.close();

        // Drawn instead of sent: the label to a PNG, nothing to the printer.
        QFile::remove(printer);
        const QString png = folder.filePath(QStringLiteral("test-print.png"));
        const Run drawn = dbtool(database, {QStringLiteral("test-print"), QStringLiteral("--workstation"), QStringLiteral("ESTACAO-DEMO"),
                                            QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--line"), QStringLiteral("1"),
                                            QStringLiteral("--preview"), QStringLiteral("--out"), png});
        QVERIFY2(drawn.exitCode == 0, qPrintable(drawn.output));
        QCOMPARE(QImage(png).size(), QSize(800, 600));
        QVERIFY(!QFile::exists(printer));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The printer folder is set to one with no entry named LPT7, so the name leads nowhere
        // whatever the machine's own environment maps.
        env.insert(QStringLiteral("PRODAUTO_PRINTER_DIR"), folder.path());
        const Run unmapped = run(QStringLiteral(PRODAUTO_DB_BINARY),
                                 QStringList{QStringLiteral("test-print"), QStringLiteral("--printer"), QStringLiteral("LPT7"),
                                             QStringLiteral("--line"), QStringLiteral("1")} + databaseArguments(database),
                                 env);
        QCOMPARE(unmapped.exitCode, 1);
        QVERIFY2(unmapped.output.contains(QStringLiteral("LPT7 is mapped to no printer")), qPrintable(unmapped.output));
    }

    // A box's label drawn from the database as the station composes it (its order item's
    // field layout, or another layout at another resolution), a kept label file, and what
    // cannot be drawn.
    void labelPreview()
    {
        test::TestDatabase database(test::TestDatabase::Content::Demo);
        QTemporaryDir folder;
        const QString box = QStringLiteral("00900001001");
        const QString png = folder.filePath(QStringLiteral("box.png"));
        const Run drawn = dbtool(database, {QStringLiteral("label-preview"), QStringLiteral("--box"), box, QStringLiteral("--out"), png});
        QVERIFY2(drawn.exitCode == 0, qPrintable(drawn.output));
        QVERIFY2(drawn.output.contains(QStringLiteral("layout 102")) && !drawn.output.contains(QStringLiteral("warning")),
                 qPrintable(drawn.output));
        // Works out the expected barcode without the tool: the inner query fetches the SQL text
        // stored with layout 102, and the outer one runs that text for the box. The label is thus
        // compared with what the layout's own query returns.
        db::SqlQuery query(QStringLiteral("Data_Base"),
                           db::SqlQuery(QStringLiteral("Data_Base"), QStringLiteral("SELECT sql FROM kavro_ven.layout_exp WHERE id_layout_exp = 102"))
                               .exec().toString(QStringLiteral("sql")));
        query.bind(QStringLiteral("NUMERO_CAIXA"), box).exec();
        const QString expected = query.toString(QStringLiteral("CODIGO_BARRAS"));
        // Makes sure that the expected value is a real one before it is used: it ends in
        // 00900001001020350. An empty result would otherwise make the comparison below worthless.
        QVERIFY(expected.endsWith(box + QStringLiteral("020350")));
        // Reading the barcode back from the picture checks the drawing itself and not just that a
        // file was written. Exactly one must be found, so a stray or doubled code fails too.
        const QList<test::DecodedBarcode> found = test::decodeBarcodes(QImage(png));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().text, expected);

        const QString large = folder.filePath(QStringLiteral("box-600.png"));
        const Run template600 = dbtool(database, {QStringLiteral("label-preview"), QStringLiteral("--box"), box, QStringLiteral("--layout"),
                                                  QStringLiteral("101"), QStringLiteral("--dpi"), QStringLiteral("600"), QStringLiteral("--out"), large});
        QVERIFY2(template600.exitCode == 0, qPrintable(template600.output));
        // At 600 dots per inch, 2400 by 3600 dots is a label of 4 by 6 inches. The barcode text
        // must stay the same, as neither layout nor resolution may change the box's data.
        QCOMPARE(QImage(large).size(), QSize(2400, 3600));
        QCOMPARE(test::decodeBarcodes(QImage(large)).value(0).text, expected);

        // A label kept in the archive as a text: drawn from the bytes the printer got.
        const labels::LabelArchive archive(folder.filePath(QStringLiteral("etiquetas")), 30);
        archive.record({box, 101, QStringLiteral("LPT1"), QDateTime::currentDateTime(),
                        QStringLiteral("^XA^CI27^PW400^LL200^FO10,10^A0N,40,40^FDFILÉ^FS^FO10,80^BY2^BCN,60,N,N,N^FD>;1234^FS^XZ").toUtf8()});
        // The archive keeps a folder for each day, named by the ISO date. The date is joined on
        // without a separator, so folder() has to end in one. If no label was stored, value(0)
        // gives an empty name and the preview below fails.
        const QDir day(archive.folder() + QDate::currentDate().toString(Qt::ISODate));
        const QString kept = day.filePath(day.entryList({QStringLiteral("*.lbl")}).value(0));
        const QString keptPng = folder.filePath(QStringLiteral("kept.png"));
        // A kept label holds all that is needed to draw it, so this call goes through run() and
        // passes no database options. In the barcode field, ">;" chooses the Code 128 start
        // character and is not data, so 1234 is what must be read back.
        const Run file = run(QStringLiteral(PRODAUTO_DB_BINARY), {QStringLiteral("label-preview"), QStringLiteral("--file"), kept,
                                                                   QStringLiteral("--out"), keptPng});
        QVERIFY2(file.exitCode == 0 && !file.output.contains(QStringLiteral("warning")), qPrintable(file.output));
        QCOMPARE(test::decodeBarcodes(QImage(keptPng)).value(0).text, QStringLiteral("1234"));

        const Run unknown = dbtool(database, {QStringLiteral("label-preview"), QStringLiteral("--box"), QStringLiteral("424242"),
                                              QStringLiteral("--out"), folder.filePath(QStringLiteral("none.png"))});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.output.contains(QStringLiteral("no production entry of box 424242")), qPrintable(unknown.output));
        // A refused preview must not leave a picture behind, not even an empty one that could be
        // taken for a label.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("none.png"))));
        const Run noLayout = dbtool(database, {QStringLiteral("label-preview"), QStringLiteral("--box"), box, QStringLiteral("--layout"),
                                               QStringLiteral("4242"), QStringLiteral("--out"), folder.filePath(QStringLiteral("none.png"))});
        QCOMPARE(noLayout.exitCode, 1);
        QVERIFY2(noLayout.output.contains(QStringLiteral("Verifique a existência do Layout Informado(4242)!")), qPrintable(noLayout.output));
    }

    // The scale simulator streams its frames on a pseudo-terminal linked as the demo
    // workstation's COM3; the read-out frames and reads them with the station's parser.
    void scaleReadOut()
    {
        test::TestDatabase database(test::TestDatabase::Content::Demo);
        QTemporaryDir serial;
        QVERIFY(serial.isValid());
        QProcess scale;
        scale.setProcessChannelMode(QProcess::MergedChannels);
        scale.start(QStringLiteral(PRODAUTO_SIM_BINARY), {QStringLiteral("serial-scale"), QStringLiteral("--pty"),
                                                          serial.filePath(QStringLiteral("COM3")), QStringLiteral("--weight"),
                                                          QStringLiteral("20.8"), QStringLiteral("--interval"), QStringLiteral("100")});
        QVERIFY(scale.waitForStarted());
        // The simulator makes the link some time after its process has started. Reading before
        // that would fail as if the port were missing.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(serial.filePath(QStringLiteral("COM3"))), 10000);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Leads the name COM3 from the demo workstation's parameters to the simulator's link in
        // this folder, so the read-out goes the same way from parameter to port as for a real
        // scale.
        env.insert(QStringLiteral("PRODAUTO_SERIAL_DIR"), serial.path());
        const Run readOut = run(QStringLiteral(PRODAUTO_DB_BINARY),
                                QStringList{QStringLiteral("read-out"), QStringLiteral("--workstation"), QStringLiteral("ESTACAO-DEMO"),
                                            QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--count"),
                                            QStringLiteral("3")} + databaseArguments(database),
                                env);
        // The simulator is stopped before the results are checked, because a failed check leaves
        // the function at once.
        scale.terminate();
        scale.waitForFinished();
        QVERIFY2(readOut.exitCode == 0, qPrintable(readOut.output));
        QVERIFY2(readOut.output.contains(QStringLiteral("scale on COM3")), qPrintable(readOut.output));
        // --count 3 must give exactly three readings. The simulated 20.8 is printed with three
        // decimals, as 20.800.
        QCOMPARE(readOut.output.count(QStringLiteral("weight 20.800 kg stable")), 3);

        // A port that is not there is named, and nothing is read.
        const Run absent = run(QStringLiteral(PRODAUTO_DB_BINARY),
                               QStringList{QStringLiteral("read-out"), QStringLiteral("--workstation"), QStringLiteral("ESTACAO-DEMO"),
                                           QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--on-port"),
                                           serial.filePath(QStringLiteral("COM9"))} + databaseArguments(database),
                               env);
        QCOMPARE(absent.exitCode, 1);
        QVERIFY2(absent.output.contains(QStringLiteral("cannot be opened")), qPrintable(absent.output));
    }
};

// Supplies main() with an application object that needs no display; the process and socket classes
// used here need such an object, while QImage works without a GUI one. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDbTool)
#include "tst_dbtool.moc"
