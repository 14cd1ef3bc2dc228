/*
 * Runs a stored statement with its bound values and copies the whole result into memory, so that
 * value() needs no live query; bindings take effect at the next open().
 */
#include "labeldatasets.h"

#include "platform/db/databaseerror.h"
#include "platform/db/sqlquery.h"

namespace prodauto::labels {

StatementDataset::StatementDataset(const QString &sql, const QString &connection)
    : m_sql(sql)
    , m_connection(connection)
{
}

void StatementDataset::bind(const QString &name, const QVariant &value)
{
    m_bindings.insert(name, value);
}

void StatementDataset::open()
{
    db::SqlQuery q(m_connection, m_sql);
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();

    m_columns.clear();
    m_rows.clear();
    const QStringList columns = q.columns();
    // Lower-case keys make value() case-insensitive; of two columns with the same name, the later
    // one wins.
    for (int i = 0; i < columns.size(); ++i)
        m_columns.insert(columns.at(i).toLower(), i);
    for (q.first(); !q.atEnd(); q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        m_rows.push_back(std::move(row));
    }
    m_open = true;
}

void StatementDataset::close()
{
    m_open = false;
    // The column map stays, so a known column then reads as null while an unknown one still
    // throws.
    m_rows.clear();
}

QVariant StatementDataset::value(int row, const QString &column) const
{
    const auto it = m_columns.constFind(column.toLower());
    if (it == m_columns.constEnd())
        throw db::DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(column), m_sql);
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows[size_t(row)].at(*it);
}

} // namespace prodauto::labels
