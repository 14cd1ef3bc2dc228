#pragma once

#include "dialect.h"
#include "session.h"

#include <QDateTime>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace prodauto::db {

// A typed null for binding: SqlQuery::bind("data", typedNull<QDateTime>()).
template<typename T>
QVariant typedNull()
{
    return QVariant(QMetaType::fromType<T>());
}

// `value` to bind, or `null` (a typed null) when it is null or unset.
inline QVariant orNull(const QVariant &value, const QVariant &null)
{
    return value.isValid() && !value.isNull() ? value : null;
}

// A text to bind: an empty text is stored as null, as the ERP database has always done.
inline QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? typedNull<QString>() : QVariant(text);
}

// A date-time to bind (a date counts from midnight); null when there is none.
inline QVariant dateTimeOrNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return typedNull<QDateTime>();
    const QDateTime when = value.metaType().id() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0))
                                                                     : value.toDateTime();
    return when.isValid() ? QVariant(when) : typedNull<QDateTime>();
}

// One statement on a named connection ("Data_Base" by default), with ":name" parameters
// bound by name (case-insensitive; a name used twice takes one value). Values are always
// bound, never spliced into the text. A statement that returns rows is read completely
// and finished at once, so no lock is held while the caller walks the rows. Any failure
// throws DatabaseError with the database's own message.
class SqlQuery
{
public:
    explicit SqlQuery(const QString &connection = QStringLiteral("Data_Base"));
    SqlQuery(const QString &connection, const QString &sql);

    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    // Appends a line to the statement text.
    void addLine(const QString &line);
    SqlQuery &bind(const QString &name, const QVariant &value);
    void clearBindings();
    // The value bound to a parameter (any case, with or without ':'); invalid when unbound.
    QVariant boundValue(const QString &name) const;

    // Runs the statement; returns *this so a single value can be read off at once.
    SqlQuery &exec();

    // Results of the last exec.
    bool isEmpty() const { return m_rows.empty(); }
    int size() const { return int(m_rows.size()); }
    int numRowsAffected() const { return m_rowsAffected; }
    bool atEnd() const { return m_current >= m_rows.size(); }
    void first() { m_current = 0; }
    void next() { if (m_current < m_rows.size()) ++m_current; }
    bool seek(int row);
    QStringList columns() const;
    bool hasColumn(const QString &column) const;

    // Values of the current row by column name (case-insensitive); a missing column throws.
    // With no current row (empty result) every value is null.
    QVariant value(const QString &column) const;
    QVariant value(int index) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }
    QString toString(const QString &column) const;
    double toDouble(const QString &column) const;
    qint64 toInt(const QString &column) const;
    QDateTime toDateTime(const QString &column) const;

    const Dialect &dialect() const;
    QString connectionName() const { return m_connection; }
    // The server session the last exec ran on (invalid before the first): a read run again
    // on a connection opened anew ran on another session than the statements before it.
    SessionMark session() const { return m_session; }

private:
    int columnIndex(const QString &column) const;
    SqlQuery &execOn(QString &usedConnection);
    static bool isRead(const QString &sql);

    QString m_connection;
    QString m_sql;
    QHash<QString, QVariant> m_bindings;
    QStringList m_columns;
    QHash<QString, int> m_columnIndex;
    std::vector<QVariantList> m_rows;
    SessionMark m_session;
    size_t m_current = 0;
    int m_rowsAffected = -1;
};

// The value a variant holds as the database takes it (dates as text in the common form).
QVariant toDatabaseValue(const QVariant &value);

} // namespace prodauto::db
