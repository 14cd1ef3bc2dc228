/*
 * Copies the complete result of a query into memory and serves it to Qt views, where nothing can
 * be edited except one optional column of check boxes. load() reads all rows first, works out
 * which columns hold only numbers, then swaps the data in under a model reset. data() answers from
 * these copies: formatted text for display, typed values under SortRole for a sorting proxy. The
 * check, active and untitled settings are plain column numbers that load() and clear() leave
 * alone, so they must be set again when the columns change place.
 */
#include "querytablemodel.h"

#include "platform/db/dialect.h"
#include "platform/db/sqlquery.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace prodauto::dialogs {

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The number a value holds: a number type, or the text a server gives its exact numbers
// in ("12.500").
std::optional<double> numberOf(const QVariant &value)
{
    if (isNumber(value))
        return value.toDouble();
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    // Only plain decimals pass: "-3" and " 12.500 " do, while "12,5", "1e5" and "+5" stay text.
    // The C locale below then reads the point as the decimal sign whatever the user's locale.
    static const QRegularExpression plain(QStringLiteral("^\\s*-?[0-9]+(\\.[0-9]+)?\\s*$"));
    const QString text = value.toString();
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    return QLocale::c().toDouble(text.trimmed());
}

// Null gives an empty text before the type is looked at. A date such as 5 March 2024 shows as
// 05/03/2024.
QString displayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return db::dateTimeFromDatabase(value).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.30000000000000004 shows as 0.3, with
        // the decimal sign of the default locale.
        return QLocale().toString(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

} // namespace

QueryTableModel::QueryTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void QueryTableModel::load(db::SqlQuery &query)
{
    // The rows are gathered in a local vector, so an exception while reading leaves the model with
    // its previous content.
    std::vector<QVariantList> values;
    values.reserve(size_t(query.size()));
    const QStringList fields = query.columns();
    for (query.first(); !query.atEnd(); query.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c)
            row << query.value(c);
        values.push_back(std::move(row));
    }
    // The loop above has run the query to its end, so it is put back on the first row for the
    // caller.
    query.first();
    QList<bool> numberFields;
    for (int c = 0; c < fields.size(); ++c) {
        // Nulls decide nothing. A column with 1, null and "2.50" is a number column; one with 1
        // and "A7" is not, and neither is one that holds nothing but nulls.
        bool numbers = false;
        bool others = false;
        for (const QVariantList &row : values) {
            const QVariant &cell = row.at(c);
            if (cell.isNull())
                continue;
            (numberOf(cell) ? numbers : others) = true;
        }
        numberFields << (numbers && !others);
    }
    // Columns, rows and number flags change together inside the reset, because data() and
    // isNumberField() use the same column number on all of them.
    beginResetModel();
    m_fields = fields;
    m_rows = std::move(values);
    m_numberFields = numberFields;
    endResetModel();
}

void QueryTableModel::clear()
{
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    m_numberFields.clear();
    endResetModel();
}

QVariant QueryTableModel::value(int row, int field) const
{
    // Out-of-range positions, including row -1 from an empty grid, give an invalid QVariant, which
    // reads as null and as 0.
    if (row < 0 || size_t(row) >= m_rows.size() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows[size_t(row)].at(field);
}

bool QueryTableModel::isNumberField(int field) const
{
    return m_numberFields.value(field, false);
}

QVariantList QueryTableModel::rowValues(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    return m_rows[size_t(row)];
}

void QueryTableModel::setCheckField(int field)
{
    // A reset rather than a data change, because the item flags of the columns change too. Views
    // lose their current cell and selection with it.
    beginResetModel();
    m_checkField = field;
    endResetModel();
}

bool QueryTableModel::isChecked(int row) const
{
    return m_checkField >= 0 && value(row, m_checkField).toInt() == 1;
}

void QueryTableModel::setChecked(int row, bool checked)
{
    if (m_checkField < 0 || row < 0 || size_t(row) >= m_rows.size())
        return;
    // Stored as the integers 1 and 0, the form isChecked() and data() test for. Only this copy
    // changes.
    m_rows[size_t(row)][m_checkField] = checked ? 1 : 0;
    const QModelIndex cell = index(row, m_checkField);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::CheckStateRole});
}

void QueryTableModel::setActiveField(int field)
{
    beginResetModel();
    m_activeField = field;
    endResetModel();
}

QColor QueryTableModel::inactiveColour()
{
    return QColor(Qt::red);
}

void QueryTableModel::setUntitled(int field, bool untitled)
{
    // Removing the number first keeps it in the list at most once, however often the call is
    // repeated.
    m_untitled.removeAll(field);
    if (untitled)
        m_untitled << field;
    Q_EMIT headerDataChanged(Qt::Horizontal, field, field);
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent has none; columnCount() follows the same
    // rule.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    const QVariant &cell = m_rows[size_t(index.row())].at(index.column());
    // With no check column m_checkField is -1, which no valid index matches.
    const bool checkColumn = index.column() == m_checkField;
    switch (role) {
    case Qt::DisplayRole:
        // The check column has no text, otherwise its 0 or 1 would appear beside the box.
        return checkColumn ? QVariant() : QVariant(displayText(cell));
    case Qt::CheckStateRole:
        return checkColumn ? QVariant(cell.toInt() == 1 ? Qt::Checked : Qt::Unchecked) : QVariant();
    // Returns typed values, so that 9 sorts before 10 and dates sort by time instead of by their
    // dd/MM text. The column decides about numbers, so "12.500" received as text sorts as 12.5.
    case SortRole:
        if (cell.isNull())
            return {};
        if (isNumberField(index.column()))
            return numberOf(cell).value_or(0.0);
        if (cell.metaType().id() == QMetaType::QDateTime)
            return db::dateTimeFromDatabase(cell);
        if (cell.metaType().id() == QMetaType::QDate)
            return cell.toDate();
        return displayText(cell);
    case Qt::TextAlignmentRole:
        if (checkColumn)
            return QVariant(Qt::AlignCenter);
        // Alignment follows the type of the single cell, unlike sorting, which follows the column.
        return isNumber(cell) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Anything but 1 counts as inactive, a null included, since it converts to 0.
        if (m_activeField >= 0 && value(index.row(), m_activeField).toInt() != 1)
            return inactiveColour();
        return {};
    default:
        return {};
    }
}

bool QueryTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != m_checkField || role != Qt::CheckStateRole)
        return false;
    // The view sends a Qt::CheckState, where checked is 2; setChecked() turns it into the stored
    // 1.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == m_checkField)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_untitled.contains(section) ? QString() : m_fields.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace prodauto::dialogs
