/*
 * Runs one SQL statement with named parameters and keeps its whole result in memory. exec calls
 * execOn, which gets the connection from DatabaseSession, turns the names into positions, binds
 * the values and copies out the rows. The accessors then read that copy at m_current without going
 * back to the database. A failure that lost the link leaves the connection closed, which is how
 * exec knows that a read may be run again.
 */
#include "sqlquery.h"

#include "databaseerror.h"
#include "placeholders.h"
#include "session.h"
#include "transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>

#include <optional>

namespace prodauto::db {

SqlQuery::SqlQuery(const QString &connection)
    : m_connection(connection)
{
}

SqlQuery::SqlQuery(const QString &connection, const QString &sql)
    : m_connection(connection)
    , m_sql(sql)
{
}

void SqlQuery::setSql(const QString &sql)
{
    m_sql = sql;
}

void SqlQuery::addLine(const QString &line)
{
    if (!m_sql.isEmpty())
        m_sql += QLatin1Char('\n');
    m_sql += line;
}

// The key is lowercased and loses a leading colon, so ":Data" and "data" are one parameter and a
// later bind replaces the earlier. Bindings survive exec and setSql, so a statement can run again
// with only some values changed.
SqlQuery &SqlQuery::bind(const QString &name, const QVariant &value)
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_bindings.insert(key, value);
    return *this;
}

void SqlQuery::clearBindings()
{
    m_bindings.clear();
}

QVariant SqlQuery::boundValue(const QString &name) const
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return m_bindings.value(key);
}

// Booleans become 1 or 0, and a date becomes the date-time at 00:00 of that day. Nulls keep the
// type the value would be sent as: text for dates, int for booleans.
QVariant toDatabaseValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(dateTimeToDatabase(value.toDateTime()));
    case QMetaType::QDate:
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(dateTimeToDatabase(QDateTime(value.toDate(), QTime(0, 0))));
    case QMetaType::Bool:
        return value.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

SqlQuery &SqlQuery::exec()
{
    // Filled by execOn once it has a connection. Still empty after a failure, it means that
    // nothing was sent, and the error goes straight to the caller.
    QString used;
    try {
        return execOn(used);
    } catch (const DatabaseError &) {
        // The server went away since the connection's last statement (restarted at night):
        // a read outside a transaction runs again on the connection opened anew. Nothing
        // else does: a transaction died with its connection, and a write may have landed.
        if (used.isEmpty() || QSqlDatabase::database(used, false).isOpen() || transactionActive() || !isRead(m_sql))
            throw;
    }
    // Outside the try, so a second failure reaches the caller and a statement runs at most twice.
    return execOn(used);
}

SqlQuery &SqlQuery::execOn(QString &usedConnection)
{
    // Must come before openings() is read: this call may open the connection again, and the mark
    // has to name the session the statement really runs on.
    QSqlDatabase db = DatabaseSession::instance().database(m_connection);
    usedConnection = db.connectionName();
    m_session = SessionMark{usedConnection, DatabaseSession::instance().openings(usedConnection)};
    const PositionalStatement statement = toPositional(m_sql);

    // The earlier result goes before the statement runs, so a statement that fails does not leave
    // the previous one's rows to be read.
    m_rows.clear();
    m_columns.clear();
    m_columnIndex.clear();
    m_current = 0;
    m_rowsAffected = -1;

    // A worker thread keeps its statements prepared; elsewhere each run prepares its own.
    QSqlQuery *kept = statement.order.isEmpty() ? nullptr
                                                : DatabaseSession::instance().preparedStatement(m_connection, statement.sql);
    // Holds the query for this run when none is kept; q refers to one or the other, so it must
    // live until the method ends.
    std::optional<QSqlQuery> own;
    if (!kept) {
        own.emplace(db);
        own->setForwardOnly(true);
    }
    QSqlQuery &q = kept ? *kept : *own;
    // A statement prepared for this run alone is prepared and released on the server too.
    const bool preparedHere = !kept && !statement.order.isEmpty();
    // Counted before running, so failed statements count too. With values to bind and no kept
    // statement, an engine that prepares on the server counts 3; other runs count 1.
    DatabaseSession::instance().countStatements(usedConnection,
                                                preparedHere && Dialect::of(db).preparesOnServer() ? 3 : 1);
    bool ok = false;
    if (statement.order.isEmpty()) {
        // Nothing to bind: run it as it stands (PostgreSQL cannot prepare SET and the like).
        ok = q.exec(statement.sql);
    } else {
        if (!kept && !q.prepare(statement.sql)) {
            DatabaseSession::closeIfLost(db, q.lastError());
            throw DatabaseError(q.lastError().databaseText().trimmed().isEmpty() ? q.lastError().text()
                                                                                  : q.lastError().databaseText().trimmed(),
                                m_sql);
        }
        // Position i takes the value named by order[i]: with the order id, data, id, the value of
        // id goes to positions 0 and 2. A name never bound throws, while one bound to null is
        // accepted; bindings the statement does not name are ignored.
        for (qsizetype i = 0; i < statement.order.size(); ++i) {
            const auto it = m_bindings.constFind(statement.order.at(i));
            if (it == m_bindings.constEnd())
                throw DatabaseError(QStringLiteral("Parâmetro :%1 sem valor").arg(statement.order.at(i)), m_sql);
            q.bindValue(int(i), toDatabaseValue(*it));
        }
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        DatabaseSession::closeIfLost(db, e);
        throw DatabaseError(e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed(),
                            m_sql);
    }
    if (q.isSelect()) {
        // Columns are recorded even when no row comes back, so hasColumn works on an empty result.
        // If two names differ only in case, the name finds the last one; the other is reached by
        // index.
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) {
            m_columns << record.fieldName(i);
            m_columnIndex.insert(record.fieldName(i).toLower(), i);
        }
        while (q.next()) {
            QVariantList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row << q.value(i);
            m_rows.push_back(std::move(row));
        }
        if (q.lastError().isValid()) {
            // A result cut off is a failure, never fewer rows.
            const QSqlError e = q.lastError();
            DatabaseSession::closeIfLost(db, e);
            throw DatabaseError(e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed(),
                                m_sql);
        }
    } else {
        // Set only for statements that return no rows; after a select it stays -1.
        m_rowsAffected = q.numRowsAffected();
    }
    // Releases the result but not the preparation, so a kept statement is ready for its next run.
    q.finish();
    if (DatabaseSession::instance().observingStatements())
        DatabaseSession::instance().observeStatement({m_connection, m_sql, m_bindings});
    return *this;
}

bool SqlQuery::isRead(const QString &sql)
{
    static const QRegularExpression read(QStringLiteral("^\\s*(/\\*.*?\\*/\\s*)*(select|with)\\b"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    return read.match(sql).hasMatch();
}

bool SqlQuery::seek(int row)
{
    // A refused row leaves the current one as it was; with 3 rows, 0 to 2 are accepted.
    if (row < 0 || row >= size())
        return false;
    m_current = size_t(row);
    return true;
}

QStringList SqlQuery::columns() const
{
    return m_columns;
}

bool SqlQuery::hasColumn(const QString &column) const
{
    return m_columnIndex.contains(column.toLower());
}

int SqlQuery::columnIndex(const QString &column) const
{
    const auto it = m_columnIndex.constFind(column.toLower());
    if (it == m_columnIndex.constEnd())
        throw DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(column), m_sql);
    return *it;
}

QVariant SqlQuery::value(const QString &column) const
{
    // The name is looked up before the row, so an unknown column throws even when the result is
    // empty.
    return value(columnIndex(column));
}

QVariant SqlQuery::value(int index) const
{
    if (m_current >= m_rows.size())
        return {};
    const QVariantList &row = m_rows[m_current];
    return index >= 0 && index < row.size() ? row.at(index) : QVariant();
}

QString SqlQuery::toString(const QString &column) const
{
    const QVariant v = value(column);
    // Date-times the driver returns as such are given in the same text form that toDatabaseValue
    // uses for binding.
    if (v.metaType().id() == QMetaType::QDateTime)
        return dateTimeToDatabase(dateTimeFromDatabase(v));
    return v.toString();
}

double SqlQuery::toDouble(const QString &column) const
{
    return value(column).toDouble();
}

qint64 SqlQuery::toInt(const QString &column) const
{
    const QVariant v = value(column);
    bool ok = false;
    const qint64 whole = v.toLongLong(&ok);
    // Text such as "12.7" is no whole number and is rounded through double, to 13. Null gives 0,
    // so isNull is needed to tell the two apart.
    return ok ? whole : qRound64(v.toDouble());
}

QDateTime SqlQuery::toDateTime(const QString &column) const
{
    return dateTimeFromDatabase(value(column));
}

const Dialect &SqlQuery::dialect() const
{
    // Asks for the live connection, so this may open it, and throws when it cannot be had.
    return Dialect::of(DatabaseSession::instance().database(m_connection));
}

} // namespace prodauto::db
