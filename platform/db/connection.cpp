#include "connection.h"

#include "databaseerror.h"
#include "session.h"
#include "sqlitefunctions.h"

#include "db/sqlite/routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <memory>

#include <unistd.h>

namespace prodauto::db {

namespace {

// Raised when the bundled SQLite schema files change shape: existing data folders are
// upgraded by running the (idempotent) schema scripts again.
constexpr int SqliteSchemaVersion = 3;

QString errorText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

struct StatementDeleter
{
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

void sqliteExec(sqlite3 *h, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(h));
        sqlite3_free(error);
        throw DatabaseError(message, sql.left(200));
    }
}

int sqliteInt(sqlite3 *h, const QString &sql)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(h)), sql);
    Statement st(raw);
    return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int(st.get(), 0) : 0;
}

bool isAttached(sqlite3 *h, const QString &schema)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA database_list", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    Statement st(raw);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        if (schema.compare(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1))),
                           Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void attach(sqlite3 *h, const QString &file, const QString &schema)
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray sql = "ATTACH DATABASE ?1 AS " + schema.toUtf8();
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(h)));
    Statement st(raw);
    const QByteArray path = file.toUtf8();
    sqlite3_bind_text(st.get(), 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(h)));
}

void prepareSqlite(QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandle(db);
    if (!h)
        throw DatabaseError(QStringLiteral("SQLite connection without a native handle"));
    const QString folder = QFileInfo(db.databaseName()).absolutePath();
    // An adopted connection may have been prepared already: keep its session (id, variables).
    sqlite3_stmt *probe = nullptr;
    const bool registered = sqlite3_prepare_v2(h, "SELECT id_sessao()", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (!registered)
        registerGenericFunctions(h, db.userName());
    registerErpRoutines(h);
    // LIKE tells upper from lower case, as on the server engines.
    sqliteExec(h, QStringLiteral("PRAGMA case_sensitive_like = ON"));

    for (const QString &schema : erpSchemas()) {
        if (!isAttached(h, schema))
            attach(h, QDir(folder).filePath(schema + QStringLiteral(".db")), schema);
        // A rollback journal keeps a transaction atomic across the attached files.
        sqliteExec(h, QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(schema));
    }

    // Create or upgrade the schema files once, under the write lock, so that two
    // stations opening a new data folder at the same time do not trip over each other.
    if (sqliteInt(h, QStringLiteral("PRAGMA kavro.user_version")) < SqliteSchemaVersion) {
        sqliteExec(h, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            if (sqliteInt(h, QStringLiteral("PRAGMA kavro.user_version")) < SqliteSchemaVersion) {
                for (const QString &schema : erpSchemas())
                    sqliteExec(h, bundledScript(QStringLiteral("sqlite/%1.sql").arg(schema)));
                sqliteExec(h, QStringLiteral("PRAGMA kavro.user_version = %1").arg(SqliteSchemaVersion));
            }
            sqliteExec(h, QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    sqliteExec(h, bundledScript(QStringLiteral("sqlite/connection.sql")));
}

void preparePostgres(QSqlDatabase &db)
{
    QSqlQuery q(db);
    const QString sql = QStringLiteral("SET search_path TO %1, public").arg(erpSchemas().join(QStringLiteral(", ")));
    DatabaseSession::instance().countStatements(db.connectionName());
    if (!q.exec(sql))
        throw DatabaseError(errorText(q.lastError()), sql);
}

} // namespace

const QStringList &erpSchemas()
{
    static const QStringList schemas{QStringLiteral("kavro"),     QStringLiteral("kavro_fis"),
                                     QStringLiteral("kavro_pcp"), QStringLiteral("kavro_ven"),
                                     QStringLiteral("kavro_mat"), QStringLiteral("kavro_pec")};
    return schemas;
}

QString bundledScript(const QString &relativePath)
{
    QFile file(QStringLiteral(":/prodauto/db/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Arquivo do banco de dados ausente: %1").arg(relativePath));
    return QString::fromUtf8(file.readAll());
}

void prepareConnection(QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QSQLITE"))
        prepareSqlite(db);
    else if (db.driverName() == QLatin1String("QPSQL"))
        preparePostgres(db);
    else
        throw DatabaseError(QStringLiteral("Driver de banco de dados não suportado: %1").arg(db.driverName()));
}

namespace {

// Opens a configured connection and prepares it; on any failure the connection name is
// released again and the error raised.
QSqlDatabase openAndPrepare(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QString message;
    if (db.open()) {
        DatabaseSession::instance().countLogin(connectionName);
        try {
            prepareConnection(db);
            return db;
        } catch (const DatabaseError &e) {
            message = e.message();
        }
        db.close();
    } else {
        message = errorText(db.lastError());
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    throw DatabaseError(message);
}

} // namespace

namespace {

// The data folder and its database files are the station user's alone (0700, 0600): the
// files hold the plant's production and no other account on the workstation reads or
// changes them. Only what this user owns is tightened; SQLite's journal files take the
// mode of their database file.
void keepPrivate(const QString &path, QFile::Permissions mode)
{
    const QFileInfo info(path);
    if (info.exists() && info.ownerId() == ::geteuid() && info.permissions() != mode)
        QFile::setPermissions(path, mode);
}

constexpr QFile::Permissions PrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
    | QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions PrivateFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

} // namespace

QSqlDatabase openSqlite(const QString &dataFolder, const QString &connectionName, int busyTimeoutMs)
{
    if (!QDir().mkpath(dataFolder))
        throw DatabaseError(QStringLiteral("Não foi possível criar a pasta de dados %1").arg(dataFolder));
    keepPrivate(dataFolder, PrivateFolder);
    const auto tightenFiles = qScopeGuard([&] {
        const QDir folder(dataFolder);
        for (const QString &file : folder.entryList({QStringLiteral("*.db")}, QDir::Files))
            keepPrivate(folder.filePath(file), PrivateFile);
    });
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(QDir(dataFolder).absoluteFilePath(QStringLiteral("prodauto.db")));
        // A predictable session user for the ERP's per-user rows (SQLite has no logins).
        db.setUserName(QStringLiteral("prodauto"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    }
    return openAndPrepare(connectionName);
}

bool isKnownSslMode(const QString &mode)
{
    static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes.contains(mode);
}

QString postgresConnectOptions(const ConnectionSettings &settings)
{
    const int idle = qMax(1, settings.keepaliveIdleSeconds);
    const int interval = qMax(1, settings.keepaliveIntervalSeconds);
    const int count = qMax(1, settings.keepaliveCount);
    // Only a server that takes writes will do: with several hosts the standby is passed
    // over, and a single host that is a standby is refused at once instead of failing the
    // first package written on it.
    QString options = QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=%3;"
                                     "keepalives_count=%4;tcp_user_timeout=%5;target_session_attrs=read-write")
                          .arg(qMax(2, settings.connectTimeoutSeconds))
                          .arg(idle)
                          .arg(interval)
                          .arg(count)
                          .arg((idle + interval * count) * 1000);
    if (!settings.sslMode.isEmpty()) {
        if (!isKnownSslMode(settings.sslMode))
            throw DatabaseError(QStringLiteral("unknown sslmode \"%1\" (disable, allow, prefer, require, verify-ca, "
                                               "verify-full)").arg(settings.sslMode));
        options += QStringLiteral(";sslmode=") + settings.sslMode;
    }
    if (!settings.sslRootCert.isEmpty()) {
        // Qt turns ';' into the blank between libpq options: a path cannot hold one.
        if (settings.sslRootCert.contains(QLatin1Char(';')))
            throw DatabaseError(QStringLiteral("the root certificate path %1 holds a ';'").arg(settings.sslRootCert));
        QString quoted = settings.sslRootCert;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        options += QStringLiteral(";sslrootcert='") + quoted + QLatin1Char('\'');
    }
    if (!settings.ports.isEmpty())
        options += QStringLiteral(";port=") + settings.ports;
    return options;
}

bool setPostgresPorts(ConnectionSettings &settings, const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    QStringList ports;
    for (const QString &part : parts) {
        bool ok = false;
        const int port = part.trimmed().toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return false;
        ports << QString::number(port);
    }
    settings.port = ports.constFirst().toInt();
    settings.ports = ports.size() > 1 ? ports.join(QLatin1Char(',')) : QString();
    return true;
}

namespace {

// libpq's words for a refused TLS link, with what the plant can do about it.
QString explainTlsFailure(const QString &message, const ConnectionSettings &settings)
{
    const QString hint = QStringLiteral(" [TLS to the database server: %1; see the README's plant section]");
    if (message.contains(QLatin1String("does not match host name")))
        return message + hint.arg(QStringLiteral("the server's certificate is not made out to the host name \"%1\" "
                                                 "the station connects to ([database] host)").arg(settings.host));
    if (message.contains(QLatin1String("certificate verify failed")))
        return message + hint.arg(QStringLiteral("the server's certificate is not signed by a root certificate in %1 "
                                                 "([database] sslrootcert)")
                                      .arg(settings.sslRootCert.isEmpty() ? QStringLiteral("~/.postgresql/root.crt")
                                                                          : settings.sslRootCert));
    if (message.contains(QLatin1String("root certificate file")))
        return message + hint.arg(QStringLiteral("the root certificate file is missing ([database] sslrootcert)"));
    if (message.contains(QLatin1String("server does not support SSL")))
        return message + hint.arg(QStringLiteral("the server does not take TLS: give it a certificate, or set "
                                                 "[database] sslmode=prefer until it has one"));
    return message;
}

} // namespace

QSqlDatabase openPostgres(const ConnectionSettings &settings, const QString &connectionName)
{
    const QString options = postgresConnectOptions(settings);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(settings.host);
        // A port per host travels with the connect options (Qt's port is a single number).
        db.setPort(settings.ports.isEmpty() ? settings.port : -1);
        db.setDatabaseName(settings.databaseName);
        db.setUserName(settings.userName);
        db.setPassword(settings.password);
        // Bounds on every wait for the server and TLS: the clones of this connection copy them.
        db.setConnectOptions(options);
    }
    try {
        return openAndPrepare(connectionName);
    } catch (const DatabaseError &e) {
        throw DatabaseError(explainTlsFailure(e.message(), settings));
    }
}

QSqlDatabase open(const ConnectionSettings &settings, const QString &connectionName)
{
    if (settings.kind == ConnectionSettings::Kind::SQLite)
        return openSqlite(settings.dataFolder, connectionName, settings.busyTimeoutMs);
    return openPostgres(settings, connectionName);
}

void runScript(QSqlDatabase &db, const QString &script)
{
    if (db.driverName() == QLatin1String("QSQLITE")) {
        sqlite3 *h = sqliteHandle(db);
        if (!h)
            throw DatabaseError(QStringLiteral("SQLite connection without a native handle"));
        sqliteExec(h, script);
        return;
    }
    // PostgreSQL takes a whole script through the simple query protocol, which refuses
    // a script of comments alone.
    static const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
    if (QString(script).remove(comment).trimmed().isEmpty())
        return;
    QSqlQuery q(db);
    if (!q.exec(script))
        throw DatabaseError(errorText(q.lastError()), script.left(200));
}

void runScriptAsLogin(QSqlDatabase &db, const QString &script)
{
    QString role;
    if (db.driverName() == QLatin1String("QPSQL")) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT current_user <> session_user, current_user")) && q.next() && q.value(0).toBool())
            role = q.value(1).toString();
    }
    if (role.isEmpty()) {
        runScript(db, script);
        return;
    }
    runScript(db, QStringLiteral("RESET ROLE"));
    const auto restore = qScopeGuard([&] { runScript(db, QStringLiteral("SET ROLE \"%1\"").arg(role)); });
    runScript(db, script);
}

void installSeed(QSqlDatabase &db, const QDate &today)
{
    // The demo data is written around the day it is loaded: "{{HOJE}}" is today,
    // "{{HOJE-1}}" / "{{HOJE+1}}" the day before and after (ISO dates).
    QString script = bundledScript(QStringLiteral("seed/demo.sql"));
    static const QRegularExpression day(QStringLiteral("\\{\\{HOJE([+-]\\d+)?\\}\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = day.globalMatch(script); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(script).mid(last, m.capturedStart() - last);
        out += today.addDays(m.captured(1).isEmpty() ? 0 : m.captured(1).toInt()).toString(Qt::ISODate);
        last = m.capturedEnd();
    }
    out += QStringView(script).mid(last);
    runScript(db, out);
}

void installPostgresSchema(QSqlDatabase &db)
{
    runScript(db, bundledScript(QStringLiteral("postgresql/schema.sql")));
    preparePostgres(db);
}

} // namespace prodauto::db
