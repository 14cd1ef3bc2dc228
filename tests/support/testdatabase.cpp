/*
 * Gives each test a database of its own, on SQLite or PostgreSQL as the environment says, and
 * takes it away again. On SQLite the constructor copies files from a template folder built once
 * per process; on PostgreSQL it has the server clone a template database, and can connect under a
 * station login made for that database. The connection is then adopted by the shared
 * DatabaseSession, which the destructor releases before it closes connections and drops what was
 * made. Set-up steps that fail here throw std::runtime_error.
 */
#include "testdatabase.h"

#include "platform/db/connection.h"
#include "platform/db/databaseerror.h"
#include "platform/db/session.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <stdexcept>

namespace prodauto::test {

namespace {

QString pgHost() { return qEnvironmentVariable("PRODAUTO_TEST_PGHOST"); }

// The test server's database `name`: PRODAUTO_TEST_PGHOST may name several hosts (a
// primary and its standby) and PRODAUTO_TEST_PGPORT a port for each.
db::ConnectionSettings serverSettings(const QString &name)
{
    db::ConnectionSettings s;
    s.kind = db::ConnectionSettings::Kind::PostgreSQL;
    s.host = pgHost();
    if (!db::setPostgresPorts(s, qEnvironmentVariable("PRODAUTO_TEST_PGPORT")))
        throw std::runtime_error("PRODAUTO_TEST_PGPORT is no port");
    s.databaseName = name;
    s.userName = QStringLiteral("postgres");
    return s;
}

// The process id keeps test programs sharing one server apart, and the atomic counter keeps names
// within a process apart: process 4242 gets 4242_1, then 4242_2.
QString uniqueSuffix()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Runs one statement on the server's maintenance database.
void maintenance(const QString &sql)
{
    // CREATE and DROP DATABASE cannot be run from inside the database concerned, hence a short
    // connection to another one. The inner block ends the query and the handle before
    // removeDatabase, which otherwise warns that the connection is still in use.
    const QString name = QStringLiteral("maintenance_") + uniqueSuffix();
    {
        const db::ConnectionSettings s = serverSettings(QStringLiteral("postgres"));
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(s.host);
        // With a list of ports the single port stays at -1, Qt's value for unset, so that it does
        // not compete with the list in the settings given to postgresConnectOptions.
        admin.setPort(s.ports.isEmpty() ? s.port : -1);
        admin.setDatabaseName(s.databaseName);
        admin.setUserName(s.userName);
        admin.setConnectOptions(db::postgresConnectOptions(s));
        if (!admin.open())
            throw std::runtime_error(QString("test server unreachable: " + admin.lastError().text()).toStdString());
        QSqlQuery q(admin);
        if (!q.exec(sql))
            throw std::runtime_error(QString(sql + ": " + q.lastError().text()).toStdString());
    }
    QSqlDatabase::removeDatabase(name);
}

// Each SQLite test starts from a copy of one data folder made per process.
QString sqliteTemplate(TestDatabase::Content content)
{
    static QTemporaryDir schemaOnly;
    static QTemporaryDir demo;
    QTemporaryDir &dir = content == TestDatabase::Content::Demo ? demo : schemaOnly;
    // The presence of kavro.db marks a template as built, so only the first test wanting this
    // content pays for the schema and seed. The static folders last until the process ends.
    if (!QFile::exists(dir.filePath(QStringLiteral("kavro.db")))) {
        const QString name = QStringLiteral("template_") + uniqueSuffix();
        {
            QSqlDatabase db = db::openSqlite(dir.path(), name);
            if (content == TestDatabase::Content::Demo)
                db::installSeed(db, QDate::currentDate());
            // Closed before the caller copies the files, so that no open connection still holds
            // part of their content.
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    return dir.path();
}

// A station's login with every line of the database, made as plant IT makes one.
void createStationLogin(QSqlDatabase &admin, const QString &login)
{
    QSqlQuery q(admin);
    if (!q.exec(QStringLiteral("SELECT id_linha_producao FROM kavro_pcp.linha_producao ORDER BY 1")))
        throw std::runtime_error(q.lastError().text().toStdString());
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    q.finish();
    // The role is created with the name as given, such as s_t_4242_2, while its company rows carry
    // the upper-case form, S_T_4242_2.
    if (lines.isEmpty()) {
        // A schema without lines (the test makes its own rows): the login with the station's
        // role and the companies such tests use, as station-account would give them.
        if (!q.exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE kavro_user").arg(login))
            || !q.exec(QStringLiteral("INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 1), ('%1', 2)")
                           .arg(login.toUpper())))
            throw std::runtime_error(q.lastError().text().toStdString());
        return;
    }
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A station password set in the environment of the test run must not reach the tool.
    env.remove(QStringLiteral("PRODAUTO_STATION_PASSWORD"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(PRODAUTO_DB_BINARY),
               {QStringLiteral("station-account"), QStringLiteral("--login"), login, QStringLiteral("--lines"),
                lines.join(QLatin1Char(',')), QStringLiteral("--host"), admin.hostName(), QStringLiteral("--port"),
                QString::number(admin.port()), QStringLiteral("--database"), admin.databaseName(), QStringLiteral("--user"),
                admin.userName()});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw std::runtime_error(QString("station-account: " + QString::fromUtf8(tool.readAll())).toStdString());
}

} // namespace

// Works on PostgreSQL only, and needs a session already adopted. The backend id has to be asked on
// the session's own connection, since pg_backend_pid() tells the id of whoever asks; a second
// connection then ends that backend.
void TestDatabase::endSessionFromOutside()
{
    QSqlDatabase own = db::DatabaseSession::instance().database(QStringLiteral("Data_Base"));
    qint64 pid = 0;
    {
        QSqlQuery q(own);
        if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next())
            throw std::runtime_error(QString("no backend id: " + q.lastError().text()).toStdString());
        pid = q.value(0).toLongLong();
    }
    const QString name = QStringLiteral("outside_") + uniqueSuffix();
    {
        QSqlDatabase outside = QSqlDatabase::cloneDatabase(own.connectionName(), name);
        if (!outside.open())
            throw std::runtime_error(QString("second connection: " + outside.lastError().text()).toStdString());
        QSqlQuery q(outside);
        if (!q.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)))
            throw std::runtime_error(QString("pg_terminate_backend: " + q.lastError().text()).toStdString());
        // pg_terminate_backend only sends a signal, so the loop waits until the backend has left
        // pg_stat_activity: at most 500 polls 10 ms apart, about five seconds.
        for (int i = 0; i < 500; ++i) {
            if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)) || !q.next())
                throw std::runtime_error(QString("pg_stat_activity: " + q.lastError().text()).toStdString());
            if (q.value(0).toInt() == 0)
                break;
            QThread::msleep(10);
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// Any value other than "postgresql", and an unset variable too, means SQLite.
db::Engine testEngine()
{
    return qEnvironmentVariable("PRODAUTO_TEST_ENGINE") == QLatin1String("postgresql") ? db::Engine::PostgreSQL
                                                                                       : db::Engine::SQLite;
}

QString engineName()
{
    return testEngine() == db::Engine::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

TestDatabase::TestDatabase(Content content)
    : m_engine(testEngine())
    , m_connectionName(QStringLiteral("test_") + uniqueSuffix())
{
    if (m_engine == db::Engine::SQLite) {
        const QString source = sqliteTemplate(content);
        m_folder = std::make_unique<QTemporaryDir>();
        for (const QString &file : QDir(source).entryList({QStringLiteral("*.db")}, QDir::Files))
            QFile::copy(QDir(source).filePath(file), m_folder->filePath(file));
        db::openSqlite(m_folder->path(), m_connectionName);
    } else {
        if (pgHost().isEmpty())
            throw std::runtime_error("PRODAUTO_TEST_PGHOST is not set: run the PostgreSQL tests through CTest");
        // In a fresh process 4242 the connection is test_4242_1, so this database becomes t_4242_2
        // and its station login, if wanted, s_t_4242_2. PostgreSQL refuses to clone a template
        // that other sessions are connected to.
        m_pgDatabase = QStringLiteral("t_") + uniqueSuffix();
        const QString templ = content == Content::Demo ? QStringLiteral("prodauto_demo") : QStringLiteral("prodauto_template");
        maintenance(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_pgDatabase, templ));
        db::ConnectionSettings s = serverSettings(m_pgDatabase);
        // The administrator's connection stays open beside the test's own. Changing the user name
        // in the settings afterwards makes the main connection below log in as the station.
        if (qEnvironmentVariable("PRODAUTO_TEST_PGLOGIN") == QLatin1String("station")) {
            m_adminConnectionName = m_connectionName + QStringLiteral("_admin");
            QSqlDatabase admin = db::openPostgres(s, m_adminConnectionName);
            m_stationLogin = QStringLiteral("s_") + m_pgDatabase;
            createStationLogin(admin, m_stationLogin);
            s.userName = m_stationLogin;
        }
        db::openPostgres(s, m_connectionName);
    }
    db::DatabaseSession::instance().adopt(m_connectionName);
}

TestDatabase::~TestDatabase()
{
    db::DatabaseSession::instance().release();
    // This list is a copy, so removing connections inside the loop does not disturb it. The '@'
    // lets derived connections match but not another test's: test_4242_1 must not take
    // test_4242_10 with it.
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString &name : names) {
        if (name == m_connectionName || name.startsWith(m_connectionName + QLatin1Char('@'))) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (!m_adminConnectionName.isEmpty()) {
        QSqlDatabase::database(m_adminConnectionName, false).close();
        QSqlDatabase::removeDatabase(m_adminConnectionName);
    }
    if (!m_pgDatabase.isEmpty()) {
        // The database goes before the role, because PostgreSQL will not drop a role that still
        // holds privileges in a database. FORCE ends sessions still connected, and exceptions stop
        // here because one leaving a destructor would end the program.
        try {
            maintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
            if (!m_stationLogin.isEmpty())
                maintenance(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_stationLogin));
        } catch (...) {
        }
    }
}

QSqlDatabase TestDatabase::database() const
{
    // With false, Qt hands back the connection as it is and does not reopen it, so a test can see
    // that its session was lost.
    return QSqlDatabase::database(m_connectionName, false);
}

// The clone takes over settings but no session state, hence prepareConnection. The destructor
// removes it only if its name starts with the test connection's name and '@'; otherwise the caller
// must close and remove it.
QSqlDatabase TestDatabase::openAnother(const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(m_connectionName, connectionName);
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    db::prepareConnection(db);
    return db;
}

// The grant has to follow the script, since ON ALL TABLES reaches only the tables that exist at
// that moment.
void TestDatabase::exec(const QString &script) const
{
    QSqlDatabase db = QSqlDatabase::database(setupConnectionName(), false);
    // A session that took the station role after connecting (the module's DBSync) runs the
    // test's set-up as its login again.
    db::runScriptAsLogin(db, script);
    // A table the test makes is reference data the station reads, as the installer grants it.
    if (asStation() && script.contains(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        db::runScript(db, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO kavro_user")
                              .arg(db::erpSchemas().join(QStringLiteral(", "))));
}

} // namespace prodauto::test
