// A station against a PostgreSQL server set up as a plant sets one up: TLS with a
// certificate chain of the plant's own, SCRAM passwords, a login made by
// `prodauto-db station-account`. The server logs every statement. What the station's
// login may not do, the server refuses; the station's password never reaches the log;
// a server whose certificate is not the plant's is not talked to.

#include "platform/db/connection.h"
#include "platform/db/databaseerror.h"
#include "platform/db/sqlquery.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace prodauto;

namespace {

// Outcome of one child process. exitCode keeps -1 for anything but a normal end, so a check for 0
// also fails on a crash or a timeout.
struct Run
{
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and blocks the test meanwhile. The environment is handed over whole,
// so a caller that adds a variable starts from a copy of the system environment, or the child
// would lose PATH and the rest.
Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Standard error is merged into the output, so a failed check can print the reason and the
    // tests can look for a message without knowing which stream carried it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Two minutes is the limit for one command. The wait after the kill collects the process, so
    // that its exit status is final before it is read below; after a normal end it returns at
    // once.
    if (!process.waitForFinished(120000))
        process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

// Listening without naming a port lets the system choose an unused one. The listener closes as
// finder goes out of scope, which leaves the number for the PostgreSQL server to bind.
quint16 freePort()
{
    QTcpServer finder;
    finder.listen(QHostAddress::LocalHost);
    return finder.serverPort();
}

// Production of company 2's line 6, one row on each table that grows with production.
const char otherCompanysProduction[] =
    "INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, mensagem_erro) "
    "VALUES (990001, 6, 'Gerado Lote Entrada');\n"
    "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, id_linha_producao, numero_caixa) VALUES (990001, 6, '99000001');\n"
    "INSERT INTO kavro_pcp.lote_entrada_excluida (id_lote_entrada_excluida, id_linha_producao) VALUES (990001, 6);\n"
    "INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao) VALUES (990001, 6);\n"
    "INSERT INTO kavro_pcp.etiqueta_pendente (id_lote_entrada, id_linha_producao) VALUES (990001, 6);\n"
    "INSERT INTO kavro_pcp.estacao_status (nome_estacao, id_linha_producao) VALUES ('ESTACAO11', 6);\n"
    "INSERT INTO kavro_pcp.lote_separacao (id_lote_separacao, codigo_empresa) VALUES (990001, 2);\n"
    "INSERT INTO kavro_pec.registro_abate (id_registro_abate, codigo_empresa) VALUES (990001, 2);\n"
    "INSERT INTO kavro_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (990001, 2);\n";

// How the server answers a station login's statement.
enum class Answer {
    Refused,        // an error (no privilege, or a row the policies do not take)
    SeesNothing,    // the count the statement reads is 0, though the rows are there
    ChangesNothing, // runs, but the administrator's count is the same after it
};

} // namespace

// QFETCH carries the answer column through a QVariant, which needs the type declared. The macro
// specializes a Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Answer)

class TestPlantServer : public QObject
{
    Q_OBJECT

    // The server's folder (its socket, data and log), where the "postgres" user that runs it
    // when the tests run as root can reach it, as the tests' shared server's.
    QTemporaryDir m_server{QStringLiteral("/tmp/prodauto-pgplant-XXXXXX")};
    // Path of m_server, set in initTestCase. It doubles as the host name of socket connections,
    // and cleanupTestCase takes an empty value to mean that no server was started.
    QString m_base;
    QTemporaryDir m_certFolder;  // certificates made here
    QString m_certs;
    quint16 m_port = 0;
    const QString m_login = QStringLiteral("estacao01");
    // Made anew in each run by initTestCase. The second station login, estacao02, gets the same
    // password, so that stationSettings serves both.
    QString m_password;

    // Reads the log afresh at each call. A log that cannot be opened gives an empty string, in
    // which no password would be found either; a caller must first check for text that has to be
    // there.
    QString log() const
    {
        QFile file(QDir(m_base).filePath(QStringLiteral("server.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Connection arguments for prodauto-db as the administrator. The host is a folder, which makes
    // libpq connect over the Unix socket in it, and no password goes along.
    QStringList adminArguments() const
    {
        return {QStringLiteral("--host"), m_base, QStringLiteral("--port"), QString::number(m_port),
                QStringLiteral("--database"), QStringLiteral("kavro"), QStringLiteral("--user"), QStringLiteral("postgres")};
    }

    // Settings of a station's TCP connection. The tests take these and alter one thing, such as
    // the password, the host or the database, so a refusal can be put down to that one change.
    // rootCert is a full path, as cert() builds it.
    db::ConnectionSettings stationSettings(const QString &host, const QString &rootCert) const
    {
        db::ConnectionSettings s;
        s.kind = db::ConnectionSettings::Kind::PostgreSQL;
        s.host = host;
        s.port = m_port;
        s.databaseName = QStringLiteral("kavro");
        s.userName = m_login;
        s.password = m_password;
        // verify-full checks two things: that the chain ends at the given root certificate, and
        // that the certificate names the host connected to. The rows of serverCertificate break
        // one at a time.
        s.sslMode = QStringLiteral("verify-full");
        s.sslRootCert = rootCert;
        s.connectTimeoutSeconds = 20;
        return s;
    }

    // The administrator "postgres" on the server's socket.
    QSqlDatabase openAsSuperuser(const QString &database, const QString &connectionName) const
    {
        // No TLS mode, root certificate or password is set here: the host is the socket folder,
        // and libpq does not use TLS over a Unix socket.
        db::ConnectionSettings s;
        s.kind = db::ConnectionSettings::Kind::PostgreSQL;
        s.host = m_base;
        s.port = m_port;
        s.databaseName = database;
        s.userName = QStringLiteral("postgres");
        return db::openPostgres(s, connectionName);
    }

    // Only joins the path and does not look whether the file exists; the row with missing.crt
    // relies on that.
    QString cert(const QString &name) const { return QDir(m_certs).filePath(name); }

    // Runs one openssl command and, should it fail, reports openssl's own output as the reason.
    static void openssl(const QStringList &arguments)
    {
        const Run r = run(QStringLiteral("openssl"), arguments);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    }

    // A root certificate and its key.
    void makeAuthority(const QString &name)
    {
        // For the name plant-ca this writes plant-ca.key and plant-ca.crt with the subject
        // /CN=plant-ca. The key has no passphrase, so that signing later asks for none, and two
        // days of validity outlast a test run.
        openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), cert(name + QStringLiteral(".key")), QStringLiteral("-out"),
                 cert(name + QStringLiteral(".crt")), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=%1").arg(name)});
    }

    // Counts through the connection "admin", which initTestCase must have opened. A superuser is
    // not subject to row level security, so this is the true number of rows, against which a
    // station's view is compared.
    qint64 adminCount(const QString &sql) const
    {
        db::SqlQuery q(QStringLiteral("admin"), sql);
        q.exec();
        return q.value(0).toLongLong();
    }

private Q_SLOTS:
    // Builds everything the tests share, in an order that matters: the certificates before the
    // server that presents them, the server before the station's account, and the rows last,
    // through a connection that stays open. If a check fails here, QtTest runs none of the test
    // functions.
    void initTestCase()
    {
        QVERIFY(m_server.isValid() && m_certFolder.isValid());
        m_base = m_server.path();
        m_certs = m_certFolder.path();
        m_port = freePort();

        makeAuthority(QStringLiteral("plant-ca"));
        // This authority signs nothing. It is offered as the root certificate where a connection
        // has to be refused.
        makeAuthority(QStringLiteral("other-ca"));
        QFile extensions(cert(QStringLiteral("server.ext")));
        QVERIFY(extensions.open(QIODevice::WriteOnly));
        extensions.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        // Closing writes out the buffered text before openssl, another process, reads the file.
        extensions.close();
        // First the server's key and a signing request for it; the certificate itself comes from
        // the next command.
        openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                 cert(QStringLiteral("server.key")), QStringLiteral("-out"), cert(QStringLiteral("server.csr")),
                 QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
        // The plant's authority signs the request. The extensions are given at this step, because
        // openssl x509 does not by default take them over from a request, and the serial number
        // file does not exist yet, hence -CAcreateserial.
        openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), cert(QStringLiteral("server.csr")),
                 QStringLiteral("-CA"), cert(QStringLiteral("plant-ca.crt")), QStringLiteral("-CAkey"),
                 cert(QStringLiteral("plant-ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                 cert(QStringLiteral("server.crt")), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                 cert(QStringLiteral("server.ext"))});

        // The script gets the server's folder, the port, the path of prodauto-db and the folder
        // with the certificates. Everything below needs the server to be answering once it
        // returns.
        const Run started = run(QStringLiteral(PRODAUTO_PG_SCRIPT),
                                {QStringLiteral("start-plant"), m_base, QString::number(m_port),
                                 QStringLiteral(PRODAUTO_DB_BINARY), m_certs});
        QVERIFY2(started.exitCode == 0, qPrintable(started.output));

        // The station's account, as plant IT makes it: line 1 of company 1.
        m_password = QStringLiteral("Pw-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password travels in the child's environment and not as an argument, where a process
        // listing would show it. Only the copy is changed, so later runs do not inherit it.
        env.insert(QStringLiteral("PRODAUTO_STATION_PASSWORD"), m_password);
        const Run account = run(QStringLiteral(PRODAUTO_DB_BINARY),
                                QStringList{QStringLiteral("station-account"), QStringLiteral("--login"), m_login,
                                            QStringLiteral("--lines"), QStringLiteral("1")}
                                    + adminArguments(),
                                env);
        QVERIFY2(account.exitCode == 0, qPrintable(account.output));
        // An exit code of 0 alone would not show that the password was set in this run; the output
        // has to say so and name the login.
        QVERIFY2(account.output.contains(QStringLiteral("set the password of ") + m_login), qPrintable(account.output));

        // The connection is kept under the name "admin" for the whole run: adminCount and the
        // installer test look it up by that name.
        QSqlDatabase adminDb = openAsSuperuser(QStringLiteral("kavro"), QStringLiteral("admin"));
        // A row of company 2 (line 6) on each table that grows with production.
        db::runScript(adminDb, QString::fromLatin1(otherCompanysProduction));
    }

    // Connections are closed before the server is stopped. QtTest calls this even if initTestCase
    // failed, so it has to cope with a setup that is only partly there.
    void cleanupTestCase()
    {
        for (const QString &name : QSqlDatabase::connectionNames()) {
            // The argument false keeps Qt from reopening a closed connection just to close it. The
            // handle is a temporary that is gone at the end of the line, so removeDatabase finds
            // the connection no longer in use.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        // Empty when the temporary folders could not be made, in which case no server was started.
        if (!m_base.isEmpty())
            run(QStringLiteral(PRODAUTO_PG_SCRIPT), {QStringLiteral("stop"), m_base, QString::number(m_port)});
    }

    // The server logged the statement that set the password, with a verifier in it: the
    // password itself is nowhere in its log, and logs the station in.
    void passwordNeverInTheLog()
    {
        const QString text = log();
        // This check comes first because it gives the next one its meaning: with an empty log, or
        // one without the statement, the password would be missing for the wrong reason. On
        // failure the last 2000 characters of the log are shown.
        QVERIFY2(text.contains(QStringLiteral("ALTER ROLE estacao01 PASSWORD 'SCRAM-SHA-256$")), qPrintable(text.right(2000)));
        QVERIFY(!text.contains(m_password));
        // pg_authid holds what the server stored for the login and can be read by superusers only.
        // One row with the SCRAM prefix shows that the role was given a verifier and not some
        // other form of password.
        QCOMPARE(adminCount(QStringLiteral("SELECT count(*) FROM pg_authid WHERE rolname = 'estacao01' "
                                           "AND rolpassword LIKE 'SCRAM-SHA-256$%'")),
                 qint64(1));

        // openPostgres throws if the login fails, which would fail the test. Getting past this
        // line proves that the logged verifier was made from m_password.
        db::openPostgres(stationSettings(QStringLiteral("localhost"), cert(QStringLiteral("plant-ca.crt"))),
                         QStringLiteral("password-check"));
        db::ConnectionSettings wrong = stationSettings(QStringLiteral("localhost"), cert(QStringLiteral("plant-ca.crt")));
        // The same settings with one character added to the password. Without this half, a server
        // that lets anyone in without asking would pass as well.
        wrong.password = m_password + QStringLiteral("x");
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, db::openPostgres(wrong, QStringLiteral("password-wrong")));
    }

    // Only the plant's server, under the name the station connects to, is talked to; the
    // refusal says what is wrong and which setting to look at.
    void serverCertificate_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("rootCert");
        QTest::addColumn<QStringList>("refusal");  // empty: connects
        QTest::newRow("the plant's server") << "localhost" << "plant-ca.crt" << QStringList();
        // The chain is in order here and only the name is wrong. Each text in the list must occur
        // in the message: the reason, and the host name the user should look at.
        QTest::newRow("wrong host name") << "127.0.0.1" << "plant-ca.crt"
                                         << QStringList{"does not match host name", "not made out to the host name \"127.0.0.1\""};
        // The name is right here, but the server's certificate was signed by plant-ca, so the
        // chain does not end at other-ca.
        QTest::newRow("unknown authority") << "localhost" << "other-ca.crt"
                                           << QStringList{"certificate verify failed", "[database] sslrootcert"};
        // No file of this name is ever made. The connection has to fail rather than go on without
        // checking the certificate.
        QTest::newRow("no root certificate") << "localhost" << "missing.crt"
                                             << QStringList{"root certificate file", "[database] sslrootcert"};
    }

    // Tries one connection for each row. An empty refusal list means it must succeed, a filled one
    // that it must throw a DatabaseError whose message holds every listed part.
    void serverCertificate()
    {
        QFETCH(QString, host);
        QFETCH(QString, rootCert);
        QFETCH(QStringList, refusal);
        // The row's tag makes the connection name unique, as in "tls-wrong host name", so no row
        // replaces the connection of another. cleanupTestCase removes them all.
        const QString name = QStringLiteral("tls-") + QString::fromLatin1(QTest::currentDataTag());
        try {
            QSqlDatabase db = db::openPostgres(stationSettings(host, cert(rootCert)), name);
            QVERIFY2(refusal.isEmpty(), "connected to a server it must refuse");
            QSqlQuery q(db);
            // pg_stat_ssl has one row for each server process, and pg_backend_pid() picks the one
            // serving this connection. The server itself thus confirms that the session is
            // encrypted.
            QVERIFY(q.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) && q.next());
            QVERIFY(q.value(0).toBool());
        } catch (const db::DatabaseError &e) {
            // Reached when the connection was refused. For the row that must connect, the message
            // becomes the reason of the failure.
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            for (const QString &part : std::as_const(refusal))
                QVERIFY2(e.message().contains(part), qPrintable(e.message()));
        }
    }

    // prodauto-db takes the same settings: verify-full by default.
    void dbToolOverTls()
    {
        // Runs the journal command twice as the station, with only the root certificate changed.
        // No TLS mode is passed, so the tool's default is what gets tested.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PRODAUTO_DB_PASSWORD"), m_password);
        const QStringList database{QStringLiteral("--host"), QStringLiteral("localhost"), QStringLiteral("--port"),
                                   QString::number(m_port), QStringLiteral("--database"), QStringLiteral("kavro"),
                                   QStringLiteral("--user"), m_login};
        const Run good = run(QStringLiteral(PRODAUTO_DB_BINARY),
                             QStringList{QStringLiteral("journal"), QStringLiteral("--sslrootcert"), cert(QStringLiteral("plant-ca.crt"))}
                                 + database,
                             env);
        QVERIFY2(good.exitCode == 0, qPrintable(good.output));
        const Run refused = run(QStringLiteral(PRODAUTO_DB_BINARY),
                                QStringList{QStringLiteral("journal"), QStringLiteral("--sslrootcert"), cert(QStringLiteral("other-ca.crt"))}
                                    + database,
                                env);
        // The exit code alone could come from any failure, such as a wrong password or an unknown
        // argument; the text ties it to the certificate.
        QVERIFY2(refused.exitCode != 0 && refused.output.contains(QStringLiteral("certificate verify failed")),
                 qPrintable(refused.output));
    }

    // An installer account that is no superuser (the database's owner, with CREATEROLE) still
    // makes a working station, with the reading limits of the production tables off and said
    // so with what to run; once a superuser has run that, the next install turns them on.
    void installedByAnAccountThatIsNoSuperuser()
    {
        // The password consists of a fixed prefix and 16 hexadecimal digits, so it holds no quote
        // and can be put into the SQL literal below as it is.
        const QString ownerPassword = QStringLiteral("Ow-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("admin")));
            // CREATEROLE lets dono make station logins, and owning the database lets it create the
            // schemas. It is not made a superuser, which is the point of the test.
            QVERIFY2(q.exec(QStringLiteral("CREATE ROLE dono LOGIN CREATEROLE PASSWORD '%1'").arg(ownerPassword)),
                     qPrintable(q.lastError().text()));
            QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE kavro_dono OWNER dono")), qPrintable(q.lastError().text()));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PRODAUTO_DB_PASSWORD"), ownerPassword);
        // Both passwords are in the environment: the one above logs dono in, this one is given to
        // the new station login. install and station-account run with the same set.
        env.insert(QStringLiteral("PRODAUTO_STATION_PASSWORD"), m_password);
        const QStringList owner{QStringLiteral("--host"), QStringLiteral("localhost"), QStringLiteral("--port"),
                                QString::number(m_port), QStringLiteral("--database"), QStringLiteral("kavro_dono"),
                                QStringLiteral("--user"), QStringLiteral("dono"), QStringLiteral("--sslrootcert"),
                                cert(QStringLiteral("plant-ca.crt"))};
        const Run installed = run(QStringLiteral(PRODAUTO_DB_BINARY), QStringList{QStringLiteral("install"), QStringLiteral("--seed")} + owner, env);
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.output));
        QVERIFY2(installed.output.contains(QStringLiteral("reading limits of station logins are OFF")), qPrintable(installed.output));
        // Picks the statements out of the output, each on a line of its own with two spaces before
        // it. The multiline option makes ^ and $ match at every line, and the capture leaves the
        // two spaces out, so the text can be run as it stands.
        static const QRegularExpression statement(QStringLiteral("^  (ALTER FUNCTION \\S+\\(numeric, numeric\\) LEAKPROOF;)$"),
                                                  QRegularExpression::MultilineOption);
        QStringList toRun;
        for (auto it = statement.globalMatch(installed.output); it.hasNext();)
            toRun << it.next().captured(1);
        // PostgreSQL lets only a superuser mark a function LEAKPROOF, so dono can merely be told
        // what to run. This check also shows that the pattern above found something; an empty list
        // would make the later step do nothing.
        QVERIFY2(toRun.contains(QStringLiteral("ALTER FUNCTION pg_catalog.numeric_eq(numeric, numeric) LEAKPROOF;")),
                 qPrintable(installed.output));
        const Run account = run(QStringLiteral(PRODAUTO_DB_BINARY),
                                QStringList{QStringLiteral("station-account"), QStringLiteral("--login"), QStringLiteral("estacao02"),
                                            QStringLiteral("--lines"), QStringLiteral("1")}
                                    + owner,
                                env);
        QVERIFY2(account.exitCode == 0, qPrintable(account.output));

        // A PostgreSQL connection belongs to one database, and "admin" is on kavro, so kavro_dono
        // needs its own superuser connection.
        QSqlDatabase ownersDatabase = openAsSuperuser(QStringLiteral("kavro_dono"), QStringLiteral("owner-superuser"));
        db::runScript(ownersDatabase, QString::fromLatin1(otherCompanysProduction));

        // The station journals on its line and reads its row back by key; line 6's rows are
        // read too (the limits are off, as install said), and written not.
        const auto stationSees = [this](int round) -> QString {
            // Each round opens a new connection and uses its own keys, since rows of the first
            // round are still there in the second: round 1 writes 880001 and tries 881001, round 2
            // writes 880002 and tries 881002. The result is a text, so a failed comparison tells
            // how far the station got.
            db::ConnectionSettings s = stationSettings(QStringLiteral("localhost"), cert(QStringLiteral("plant-ca.crt")));
            s.databaseName = QStringLiteral("kavro_dono");
            s.userName = QStringLiteral("estacao02");
            QSqlDatabase station = db::openPostgres(s, QStringLiteral("owners-station-%1").arg(round));
            QSqlQuery q(station);
            // After SET ROLE the server checks rights as kavro_user, so it has to come before the
            // statements under test. The chain stops at the first failure, and lastError then
            // belongs to that statement.
            if (!q.exec(QStringLiteral("SET ROLE kavro_user"))
                || !q.exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                          "mensagem_erro) VALUES (%1, 1, 'Gerado Lote Entrada')")
                               .arg(880000 + round))
                || !q.exec(QStringLiteral("SELECT count(*) FROM kavro_pcp.producao_automatica WHERE id_producao_automatica = %1")
                               .arg(880000 + round))
                || !q.next() || q.value(0).toInt() != 1)
                return QStringLiteral("its own row: ") + q.lastError().text();
            // This insert has to fail. There is no open transaction around it, so the error does
            // not block the count that follows.
            if (q.exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                      "mensagem_erro) VALUES (%1, 6, 'x')")
                           .arg(881000 + round)))
                return QStringLiteral("journaled on line 6");
            if (!q.exec(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada WHERE id_linha_producao = 6")) || !q.next())
                return q.lastError().text();
            return QStringLiteral("line 6's boxes: %1").arg(q.value(0).toInt());
        };
        QSqlQuery all(ownersDatabase);
        QVERIFY(all.exec(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada WHERE id_linha_producao = 6")) && all.next());
        QVERIFY(all.value(0).toInt() > 0);
        QCOMPARE(stationSees(1), QStringLiteral("line 6's boxes: %1").arg(all.value(0).toInt()));

        // Runs exactly the statements that install printed, so the test also proves that the
        // printed advice works.
        for (const QString &sql : std::as_const(toRun))
            db::runScript(ownersDatabase, sql);
        // The second install again runs as dono, without --seed. It has to notice by itself that
        // the functions are now marked.
        const Run again = run(QStringLiteral(PRODAUTO_DB_BINARY), QStringList{QStringLiteral("install")} + owner, env);
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QVERIFY2(!again.output.contains(QStringLiteral("OFF")) && again.output.contains(QStringLiteral("station logins read only")),
                 qPrintable(again.output));
        // The boxes are still in the table, but the station no longer sees them. It still journals
        // on its own line, or the text would start with "its own row".
        QCOMPARE(stationSees(2), QStringLiteral("line 6's boxes: 0"));
    }

    // What someone holding one station's login (company 1, line 1) tries, and the server refuses.
    void stationLoginRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("count");  // SeesNothing: the administrator sees rows; ChangesNothing: the count kept
        // Statement and count are the same query, asked once as the station and once as the
        // administrator: the station must get 0 where the administrator gets more. A row whose
        // table is empty fails, as it would show nothing.
        QTest::newRow("read company 2")
            << "SELECT count(*) FROM kavro_fis.empresa WHERE codigo_empresa = 2" << Answer::SeesNothing
            << "SELECT count(*) FROM kavro_fis.empresa WHERE codigo_empresa = 2";
        QTest::newRow("read company 2's lines")
            << "SELECT count(*) FROM kavro_pcp.linha_producao WHERE codigo_empresa = 2" << Answer::SeesNothing
            << "SELECT count(*) FROM kavro_pcp.linha_producao WHERE codigo_empresa = 2";
        QTest::newRow("read company 2's workstation parameters")
            << "SELECT count(*) FROM kavro_pcp.parametro_balanca WHERE codigo_empresa = 2" << Answer::SeesNothing
            << "SELECT count(*) FROM kavro_pcp.parametro_balanca WHERE codigo_empresa = 2";
        // The tables that grow with production: rows of company 2's lines and lots.
        for (const char *table : {"producao_automatica", "lote_entrada", "lote_entrada_excluida", "pre_etiqueta",
                                  "etiqueta_pendente", "estacao_status"}) {
            const QString sql = QStringLiteral("SELECT count(*) FROM kavro_pcp.%1 WHERE id_linha_producao = 6").arg(table);
            QTest::addRow("read line 6's %s", table) << sql << Answer::SeesNothing << sql;
        }
        // These tables are inserted with a company and not a line, so the condition is on
        // codigo_empresa.
        for (const char *table : {"kavro_pcp.lote_separacao", "kavro_pec.registro_abate", "kavro_pec.ordem_compra_gado"}) {
            const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE codigo_empresa = 2").arg(table);
            QTest::addRow("read company 2's %s", table) << sql << Answer::SeesNothing << sql;
        }
        // The condition names neither line nor company, only the box number inserted in
        // initTestCase. Knowing the number must not be enough to find the row.
        QTest::newRow("read line 6's box by its number")
            << "SELECT count(*) FROM kavro_pcp.lote_entrada WHERE numero_caixa = '99000001'" << Answer::SeesNothing
            << "SELECT count(*) FROM kavro_pcp.lote_entrada WHERE numero_caixa = '99000001'";
        QTest::newRow("read other logins' companies")
            << "SELECT count(*) FROM kavro.usuario_empresa WHERE usuario <> 'ESTACAO01'" << Answer::SeesNothing
            << "SELECT count(*) FROM kavro.usuario_empresa WHERE usuario <> 'ESTACAO01'";
        // Rows that expect Refused leave the count empty: the error code decides, and no count is
        // taken.
        QTest::newRow("grant itself company 2")
            << "INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('ESTACAO01', 2)" << Answer::Refused << "";
        QTest::newRow("grant itself line 6")
            << "INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (6, 'ESTACAO01')"
            << Answer::Refused << "";
        QTest::newRow("rewrite the label query")
            << "UPDATE kavro_ven.layout_exp SET sql = 'SELECT ''01/01/2099'' AS data_validade'" << Answer::Refused << "";
        QTest::newRow("rewrite the label template")
            << "UPDATE kavro_ven.layout_exp SET layout_etiqueta = '^XA^FDfalse^FS^XZ'" << Answer::Refused << "";
        QTest::newRow("repoint another workstation's printer")
            << "UPDATE kavro_pcp.parametro_balanca SET porta_impressora_1 = '/tmp/labels' WHERE estacao <> 'ESTACAO01'"
            << Answer::Refused << "";
        QTest::newRow("change another line's controller host")
            << "UPDATE kavro_pcp.linha_producao SET host_automatizacao = '10.9.9.9' WHERE id_linha_producao = 3"
            << Answer::Refused << "";
        // The delete has no condition and ends without an error, yet the number of rows must stay
        // the same. That is why this row compares counts, while the journal below refuses the
        // delete outright.
        QTest::newRow("delete production entries")
            << "DELETE FROM kavro_pcp.lote_entrada" << Answer::ChangesNothing << "SELECT count(*) FROM kavro_pcp.lote_entrada";
        QTest::newRow("delete journal rows") << "DELETE FROM kavro_pcp.producao_automatica" << Answer::Refused << "";
        QTest::newRow("delete a company") << "DELETE FROM kavro_fis.empresa WHERE codigo_empresa = 1" << Answer::Refused << "";
        QTest::newRow("write the schema version") << "UPDATE kavro.versao_esquema SET versao = 99" << Answer::Refused << "";
        QTest::newRow("add a schema version row")
            << "INSERT INTO kavro.versao_esquema (id_versao_esquema, versao) VALUES (2, 99)" << Answer::Refused << "";
        // nextval supplies a fresh key, so a duplicate key cannot be what stops the insert.
        QTest::newRow("journal a box on another company's line")
            << "INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, mensagem_erro) "
               "VALUES (nextval('kavro_pcp.sq_producao_automatica'), 6, 'x')"
            << Answer::Refused << "";
        // In PostgreSQL setval needs the UPDATE privilege on the sequence, while nextval also
        // works with USAGE. A login can therefore draw numbers without being able to set them
        // back.
        QTest::newRow("set a sequence back") << "SELECT setval('kavro_pcp.sq_lote_entrada', 1)" << Answer::Refused << "";
    }

    // Runs one statement as the station and judges it by the expected answer. The rows share one
    // connection and run outside a transaction, so a refused statement does not disturb the next.
    void stationLoginRefused()
    {
        QFETCH(QString, statement);
        QFETCH(Answer, answer);
        QFETCH(QString, count);
        const QString name = QStringLiteral("station");
        QSqlDatabase station = QSqlDatabase::database(name, false);
        // Open only from the second row on. The first row connects and takes the role, which lasts
        // for the session; run alone, any row does this for itself.
        if (!station.isOpen()) {
            station = db::openPostgres(stationSettings(QStringLiteral("localhost"), cert(QStringLiteral("plant-ca.crt"))), name);
            QSqlQuery role(station);
            QVERIFY2(role.exec(QStringLiteral("SET ROLE kavro_user")), qPrintable(role.lastError().text()));
        }
        // Taken before the statement runs, as ChangesNothing compares it with the count
        // afterwards.
        const qint64 before = count.isEmpty() ? 0 : adminCount(count);
        QSqlQuery q(station);
        const bool ran = q.exec(statement);
        switch (answer) {
        case Answer::Refused:
            QVERIFY2(!ran, "the server took it");
            // 42501 is PostgreSQL's code for insufficient privilege, which it also gives for a new
            // row that a policy does not accept. A misspelt table, code 42P01, would be an error
            // too but must not count as a refusal.
            QVERIFY2(q.lastError().nativeErrorCode() == QLatin1String("42501"), qPrintable(q.lastError().text()));
            break;
        case Answer::SeesNothing:
            // Rows must exist for the administrator, or the station's 0 would prove nothing.
            QVERIFY(before > 0);
            QVERIFY2(ran && q.next(), qPrintable(q.lastError().text()));
            QCOMPARE(q.value(0).toLongLong(), qint64(0));
            break;
        case Answer::ChangesNothing:
            QVERIFY(before > 0);
            QVERIFY2(ran, qPrintable(q.lastError().text()));
            // Counted again by the administrator, because the station's own count would only cover
            // the rows it may see.
            QCOMPARE(adminCount(count), before);
            break;
        }
    }
};

// Starts a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPlantServer)
#include "tst_plant_server.moc"
