#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace prodauto::db {

// Where a station's database is: the embedded SQLite data folder, or a PostgreSQL server.
struct ConnectionSettings
{
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString dataFolder;          // SQLite: the folder with one file per schema
    // PostgreSQL: one server, or several in libpq's multi-host form ("db1,db2", host names
    // or socket folders): the station works on whichever of them takes writes (the primary
    // of a replicated pair), tried in that order at every connection, so that after a
    // failover the next connection finds the new primary by itself.
    QString host;
    int port = 5432;             // every host's port, unless ports names one per host
    QString ports;               // several hosts on ports of their own: "5432,5433"
    QString databaseName;
    QString userName;
    QString password;            // never logged
    int busyTimeoutMs = 10000;   // SQLite: how long a writer waits for another connection
    // PostgreSQL: how long one connection attempt may take, and how soon a server that went
    // silent without closing (its host off, a cable out) is noticed: TCP keepalive probes
    // after keepaliveIdleSeconds of silence, every keepaliveIntervalSeconds, the link given
    // up after keepaliveCount unanswered ones; data the server does not acknowledge gives
    // the link up after the same time. Every connection the station opens from these
    // settings, its threads' clones included, has them.
    int connectTimeoutSeconds = 10;
    int keepaliveIdleSeconds = 10;
    int keepaliveIntervalSeconds = 5;
    int keepaliveCount = 3;
    // PostgreSQL over TCP: TLS as libpq's sslmode names it (disable, allow, prefer, require,
    // verify-ca, verify-full; empty: libpq's own default) and the file of the root
    // certificates the server's certificate must chain to (empty: libpq's default,
    // ~/.postgresql/root.crt). Ignored on a Unix socket.
    QString sslMode;
    QString sslRootCert;
};

// The sslmode values libpq takes.
bool isKnownSslMode(const QString &mode);

// The libpq options of a PostgreSQL connection made with `settings` (Qt's form, ';' between).
// Throws DatabaseError for an sslmode libpq does not know or a root certificate path that
// cannot be passed (a ';' in it).
QString postgresConnectOptions(const ConnectionSettings &settings);

// Sets the port(s) of `settings` from a text: one port for every host ("5432"), or one per
// host ("5432,5433"). False when the text is no such list.
bool setPostgresPorts(ConnectionSettings &settings, const QString &text);

// Opens (and on first use creates) the ERP database of an SQLite data folder under the
// given Qt connection name, ready for the station's statements. Throws DatabaseError.
QSqlDatabase openSqlite(const QString &dataFolder, const QString &connectionName, int busyTimeoutMs = 10000);

// Opens a PostgreSQL database under the given connection name. Throws DatabaseError.
QSqlDatabase openPostgres(const ConnectionSettings &settings, const QString &connectionName);

QSqlDatabase open(const ConnectionSettings &settings, const QString &connectionName);

// Makes an open connection ready for the station's statements: on SQLite attaches every
// schema file and registers the server routines; on PostgreSQL sets the search path.
// Idempotent, so an adopted connection can be prepared again.
void prepareConnection(QSqlDatabase &db);

// The ERP schema names, in creation order.
const QStringList &erpSchemas();

// Creates or upgrades the ERP schema in an open PostgreSQL database. Throws DatabaseError.
void installPostgresSchema(QSqlDatabase &db);

// Loads the demo data, dated around `today`.
void installSeed(QSqlDatabase &db, const QDate &today);

// Runs a script of several statements (SQL text as the engine's own command line would).
void runScript(QSqlDatabase &db, const QString &script);
// The same as the session's own login: a PostgreSQL session that took the station role
// after connecting (the module does) drops it for the script and takes it back after. For
// the set-up of tests and benchmarks, which write what a station may not.
void runScriptAsLogin(QSqlDatabase &db, const QString &script);

// The text of one of the bundled database files ("postgresql/schema.sql", "seed/demo.sql").
QString bundledScript(const QString &relativePath);

} // namespace prodauto::db
