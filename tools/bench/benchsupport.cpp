/*
 * Gives benchmarks a throwaway demo database, either SQLite in a temporary folder or a clone on a
 * PostgreSQL server, and helpers to wait and to sum up timings. For PostgreSQL, the command line
 * options become a PostgresServer, from which DemoDatabase clones the template; its destructor
 * drops the clone. Creating and dropping go through a short-lived connection to the database
 * "postgres". A failing statement in run() ends the whole program.
 */
#include "benchsupport.h"

#include "platform/db/connection.h"
#include "platform/db/databaseerror.h"
#include "platform/db/session.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

namespace prodauto::bench {

namespace {

const QString PgHost = QStringLiteral("pg-host");
const QString PgPort = QStringLiteral("pg-port");
const QString PgUser = QStringLiteral("pg-user");
const QString PgTemplate = QStringLiteral("pg-template");

// Runs one statement on the server's maintenance database.
void maintenance(const PostgresServer &server, const QString &sql)
{
    const QString name = QStringLiteral("bench_maintenance");
    {
        // The inner block destroys the handle before removeDatabase, which otherwise warns that
        // the connection is still in use.
        QSqlDatabase db = db::openPostgres(server.maintenance, name);
        run(db, QStringLiteral("SET client_min_messages = warning"));  // no notice of a database not there
        run(db, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void run(QSqlDatabase &db, const QString &sql)
{
    // The benchmark sets up what a station may not change: as the session's own login.
    try {
        db::runScriptAsLogin(db, sql);
    } catch (const std::exception &e) {
        qFatal("%s\n%s", e.what(), qPrintable(sql));
    }
}

QString timestampLiteral(const QSqlDatabase &db, const QDateTime &when)
{
    // Cuts off milliseconds. PostgreSQL gets a typed literal, other drivers plain quoted text.
    const QString text = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return db.driverName() == QLatin1String("QPSQL") ? QStringLiteral("TIMESTAMP '%1'").arg(text)
                                                     : QStringLiteral("'%1'").arg(text);
}

void addPostgresOptions(QCommandLineParser &parser)
{
    parser.addOption({PgHost, QStringLiteral("PostgreSQL host or socket folder (several, comma-separated: a primary and its standby)."),
                      QStringLiteral("host")});
    parser.addOption({PgPort, QStringLiteral("PostgreSQL port (or one per host, comma-separated)."), QStringLiteral("port"),
                      QStringLiteral("5432")});
    parser.addOption({PgUser, QStringLiteral("PostgreSQL user."), QStringLiteral("user"), QStringLiteral("postgres")});
    parser.addOption({PgTemplate, QStringLiteral("Database with the demo plant to clone."), QStringLiteral("name"),
                      QStringLiteral("prodauto_demo")});
}

std::optional<PostgresServer> postgresServer(const QCommandLineParser &parser)
{
    // Without --pg-host there is no server, whatever the other options say.
    if (!parser.isSet(PgHost))
        return std::nullopt;
    PostgresServer server;
    server.maintenance.kind = db::ConnectionSettings::Kind::PostgreSQL;
    server.maintenance.host = parser.value(PgHost);
    if (!db::setPostgresPorts(server.maintenance, parser.value(PgPort)))
        qFatal("--pg-port: no port number, or one per host: %s", qPrintable(parser.value(PgPort)));
    server.maintenance.userName = parser.value(PgUser);
    server.maintenance.databaseName = QStringLiteral("postgres");
    server.templateName = parser.value(PgTemplate);
    return server;
}

// m_server stays empty, so the destructor drops nothing; the files go with the folder.
DemoDatabase::DemoDatabase(const QString &connectionName)
    : m_connectionName(connectionName)
    , m_folder(std::make_unique<QTemporaryDir>())
{
    QSqlDatabase db = db::openSqlite(m_folder->path(), m_connectionName);
    db::installSeed(db, QDate::currentDate());
}

DemoDatabase::DemoDatabase(const PostgresServer &server, const QString &name, const QString &connectionName,
                           const QString &stationHost, int stationPort)
    : m_connectionName(connectionName)
    , m_server(server)
    , m_databaseName(name)
{
    // Clears a database left under this name; FORCE ends sessions still connected to it.
    maintenance(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    // PostgreSQL refuses this while others are connected to the template.
    maintenance(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, server.templateName));
    db::ConnectionSettings settings = server.maintenance;
    settings.databaseName = name;
    if (!stationHost.isEmpty()) {
        settings.host = stationHost;
        settings.port = stationPort;
        // The list belongs to the replaced hosts; the station's one host has one port.
        settings.ports.clear();
    }
    // Of a primary and its standby, the standby named first refuses a database it has not
    // replayed yet (and the next host is not tried then): a moment later it has it.
    QDeadlineTimer replayed(30000);
    while (true) {
        try {
            db::openPostgres(settings, m_connectionName);
            break;
        } catch (const db::DatabaseError &) {
            // Tries again every 200 ms; after 30 seconds the last error goes to the caller.
            if (replayed.hasExpired())
                throw;
            QThread::msleep(200);
        }
    }
}

DemoDatabase::~DemoDatabase()
{
    // The session lets go of the connection before it is closed and removed.
    if (m_adopted)
        db::DatabaseSession::instance().release();
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
    // Comes after the removal, as the drop runs on the maintenance connection.
    if (m_server)
        maintenance(*m_server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_databaseName));
}

QSqlDatabase DemoDatabase::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void DemoDatabase::adopt()
{
    db::DatabaseSession::instance().adopt(m_connectionName);
    m_adopted = true;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Handles events between checks, so work on this thread can progress. The last check after the
    // loop still counts a condition met just at the deadline.
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// Takes a copy, because it sorts.
Percentiles percentiles(std::vector<double> times)
{
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    // Cuts q times the size to an index, capped at the last. Ten times give index 5 for the median
    // and 9, the largest, for 0.99.
    const auto at = [&times](double q) { return times[std::min(times.size() - 1, size_t(q * times.size()))]; };
    return {at(0.50), at(0.99), times.back()};
}

} // namespace prodauto::bench
