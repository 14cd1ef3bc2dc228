#pragma once

// What the benchmark programs share: the demo plant's database for one run on SQLite or on
// a PostgreSQL server, the server options, and the figures they print.

#include "platform/db/connection.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCommandLineParser;
class QTextStream;

namespace prodauto::bench {

// The program's standard output.
QTextStream &out();

// Runs one statement; a failure ends the program with the statement and its error.
void run(QSqlDatabase &db, const QString &sql);

// A date and time written as a literal of the connection's engine.
QString timestampLiteral(const QSqlDatabase &db, const QDateTime &when);

// A PostgreSQL server to clone the demo plant on: its maintenance database and the
// database holding the demo plant.
struct PostgresServer
{
    db::ConnectionSettings maintenance;
    QString templateName;
};

// --pg-host, --pg-port, --pg-user and --pg-template.
void addPostgresOptions(QCommandLineParser &parser);
// The server the options name; none without --pg-host.
std::optional<PostgresServer> postgresServer(const QCommandLineParser &parser);

// The demo plant in a database of its own for one run, open under a connection name;
// closed and removed again on destruction (a PostgreSQL database is dropped).
class DemoDatabase
{
public:
    // SQLite: a new data folder, with the demo plant dated today.
    explicit DemoDatabase(const QString &connectionName);
    // PostgreSQL: database `name`, cloned from the server's demo template. With a station
    // host and port, the connection (and so every station connection cloned from it) goes
    // there instead of to the server's own address: through a relay, for one.
    DemoDatabase(const PostgresServer &server, const QString &name, const QString &connectionName,
                 const QString &stationHost = {}, int stationPort = 0);
    ~DemoDatabase();
    DemoDatabase(const DemoDatabase &) = delete;
    DemoDatabase &operator=(const DemoDatabase &) = delete;

    QSqlDatabase database() const;
    // The SQLite data folder; the PostgreSQL database's name.
    QString folder() const { return m_folder ? m_folder->path() : QString(); }
    QString databaseName() const { return m_databaseName; }
    std::optional<PostgresServer> server() const { return m_server; }
    bool isPostgres() const { return m_server.has_value(); }
    QString engineName() const { return isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }

    // Makes the connection "Data_Base" of the calling thread (worker threads get clones of
    // it) until destruction.
    void adopt();

private:
    QString m_connectionName;
    std::optional<PostgresServer> m_server;
    QString m_databaseName;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_adopted = false;
};

// Runs the event loop until `done` holds or `timeoutMs` passes; true when it holds.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// Median, 99th percentile and maximum of a set of times.
struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};
Percentiles percentiles(std::vector<double> times);

} // namespace prodauto::bench
