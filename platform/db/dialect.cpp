#include "dialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>

namespace prodauto::db {

namespace {

class PostgresDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::PostgreSQL; }
    QString nextValue(const QString &sequence) const override
    {
        return QStringLiteral("nextval('%1')").arg(sequence.trimmed().toLower());
    }
    QString now() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }
    QString databaseUser() const override { return QStringLiteral("upper(session_user)"); }
    QString truncateDate(const QString &e) const override
    {
        // The cast lets a bound date (text) take part, as it does on SQLite.
        return QStringLiteral("date_trunc('day', CAST(%1 AS timestamp))").arg(e);
    }
    QString addDays(const QString &e, const QString &days) const override
    {
        return QStringLiteral("(CAST(%1 AS timestamp) + (%2) * INTERVAL '1 day')").arg(e, days);
    }
    // On the server's clock: the station's may be off.
    QString pastEvent() const override
    {
        return addDays(now(), QStringLiteral("-(CAST(:idade_segundos AS integer) / 86400.0)"));
    }
    QString upperCase(const QString &e) const override { return QStringLiteral("Upper(%1)").arg(e); }
    QString lowerCase(const QString &e) const override { return QStringLiteral("Lower(%1)").arg(e); }
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    QString transactionLock() const override
    {
        return QStringLiteral("SELECT 1 AS travado FROM (SELECT pg_advisory_xact_lock(CAST(:espaco AS integer), "
                              "CAST(:chave AS integer))) x");
    }
    bool preparesOnServer() const override { return true; }
};

class SqliteDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::SQLite; }
    QString nextValue(const QString &sequence) const override
    {
        return QStringLiteral("nextval('%1')").arg(sequence.trimmed().toLower());
    }
    QString now() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString databaseUser() const override { return QStringLiteral("upper(usuario_banco())"); }
    QString truncateDate(const QString &e) const override
    {
        return QStringLiteral("datetime(date(%1))").arg(e);
    }
    QString addDays(const QString &e, const QString &days) const override
    {
        return QStringLiteral("datetime(julianday(%1) + (%2))").arg(e, days);
    }
    // The file's clock is this machine's. SQLite reads it only once the statement has its
    // lock: an age taken back from then would move the event by the wait for the lock.
    QString pastEvent() const override { return QStringLiteral("datetime(:momento_evento)"); }
    // SQLite's own upper() and lower() change ASCII letters only.
    QString upperCase(const QString &e) const override { return QStringLiteral("unicode_upper(%1)").arg(e); }
    QString lowerCase(const QString &e) const override { return QStringLiteral("unicode_lower(%1)").arg(e); }
    // Take the write lock at once: two readers that both try to upgrade would deadlock.
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // The write lock that BEGIN IMMEDIATE took already keeps every other writer out.
    QString transactionLock() const override { return {}; }
    bool preparesOnServer() const override { return false; }
};

} // namespace

QString Dialect::routineName(const QString &routine)
{
    // schema.package.routine -> package_routine; schema.routine -> routine.
    const QStringList parts = routine.trimmed().toLower().split(QLatin1Char('.'));
    if (parts.size() >= 3)
        return parts.at(parts.size() - 2) + QLatin1Char('_') + parts.last();
    return parts.last();
}

QString Dialect::callRoutine(const QString &routine, const QStringList &arguments) const
{
    return QStringLiteral("SELECT %1(%2) AS resultado")
        .arg(routineName(routine), arguments.join(QStringLiteral(", ")));
}

const Dialect &Dialect::forEngine(Engine engine)
{
    static const PostgresDialect postgres;
    static const SqliteDialect sqlite;
    if (engine == Engine::PostgreSQL)
        return postgres;
    return sqlite;
}

const Dialect &Dialect::of(const QSqlDatabase &db)
{
    return forEngine(db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite);
}

QString dateTimeToDatabase(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime dateTimeFromDatabase(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // Keep the wall-clock reading: server times carry no zone.
        return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    }
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    QString text = value.toString().trimmed();
    if (text.size() > 10 && text.at(10) == QLatin1Char('T'))
        text[10] = QLatin1Char(' ');
    if (text.size() >= 19)
        return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (text.size() == 16)
        return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (text.size() == 10)
        return QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return {};
}

} // namespace prodauto::db
