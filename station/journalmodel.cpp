/*
 * Holds a window of journal rows, newest first, and serves them to a table view as text, colours
 * and tooltips. The rows come from database queries along three paths: load() replaces them,
 * merge() works in new or changed ones, and appendOlder() adds older ones that fetchMore() asked
 * for through a callback. All three read through readRows(), and the window size decides how many
 * rows stay held. The column table gives both the database field read into a column and the way
 * data() and headerData() show it.
 */
#include "journalmodel.h"

#include <QCoreApplication>

#include "errortexts.h"

#include "platform/db/dialect.h"
#include "platform/db/sqlquery.h"

#include <QFont>
#include <QLocale>

#include <algorithm>
#include <array>
#include <iterator>

namespace prodauto::station {

namespace {

struct ColumnFormat
{
    const char *caption;   // translated in the "JournalModel" context
    const char *field;
    bool weight;       // shown with three decimals and group marks
    bool alignRight;   // numbers: header and cells to the right
};

// The entries stand in the order of the Column values, since cells and headers look them up by
// column number. An entry left out would not stop the build: the last ones would hold null
// pointers for caption and field.
constexpr std::array<ColumnFormat, JournalModel::ColumnCount> columnFormats{{
    {QT_TRANSLATE_NOOP("JournalModel", "Registro"), "data_criacao", false, false},
    {QT_TRANSLATE_NOOP("JournalModel", "Serial"), "id_pre_etiqueta", false, false},
    {QT_TRANSLATE_NOOP("JournalModel", "Produto"), "codigo_produto", false, false},
    {QT_TRANSLATE_NOOP("JournalModel", "Descrição"), "descproduto", false, false},
    {QT_TRANSLATE_NOOP("JournalModel", "Peso Bruto"), "peso", true, true},
    {QT_TRANSLATE_NOOP("JournalModel", "Tara"), "tara", true, true},
    {QT_TRANSLATE_NOOP("JournalModel", "Peso Liquido"), "peso_liquido", true, true},
    {QT_TRANSLATE_NOOP("JournalModel", "Qtd"), "qtd_pecas", false, true},
    {QT_TRANSLATE_NOOP("JournalModel", "OP"), "op", false, true},
    {QT_TRANSLATE_NOOP("JournalModel", "Número"), "numero_caixa", false, false},
    {QT_TRANSLATE_NOOP("JournalModel", "Mensagem"), "mensagem", false, false},
}};

// A whole number as the database gave it (an integer, a numeric text or a double).
QString wholeNumberText(const QVariant &value)
{
    // The integer is tried first because a double cannot hold every large whole number exactly. A
    // text such as "12.000" fails as an integer, passes as a double and shows as "12"; a text that
    // is no number shows as it is.
    bool ok = false;
    const qlonglong whole = value.toLongLong(&ok);
    if (ok)
        return QString::number(whole);
    const double number = value.toDouble(&ok);
    return ok ? QString::number(number, 'f', 0) : value.toString();
}

} // namespace

QColor JournalModel::rowColour(const QVariant &mensagem)
{
    if (mensagem.isNull())
        return {};
    const int code = journalErrorCode(mensagem.toString());
    if (code == 5)
        return usedBoxColour();
    // This test must come before the range below, which includes the sample's code 20.
    if (code == sampleCode)
        return sampleColour();
    if ((code >= 1 && code <= 4) || (code >= 6 && code <= 9999))
        return generalErrorColour();
    // Codes 0 and -1 end here with an invalid colour, which data() turns into no background of its
    // own.
    return {};
}

JournalModel::JournalModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void JournalModel::setDisplayLocale(const QLocale &locale)
{
    m_locale = locale;
    // The weights are formatted when a cell is asked for, so the views need only be told to ask
    // again. An empty model has no valid corner cells to name.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

std::vector<JournalModel::Row> JournalModel::readRows(db::SqlQuery &query)
{
    std::vector<Row> rows;
    // A negative row count would turn into an enormous size_t, hence the floor of 0.
    rows.reserve(size_t(std::max(query.size(), 0)));
    // Both columns are optional in a query; without them the row keeps its default reading or id.
    const bool hasReading = query.hasColumn(QStringLiteral("string_plc"));
    const bool hasId = query.hasColumn(QStringLiteral("id_producao_automatica"));
    for (query.first(); !query.atEnd(); query.next()) {
        Row row;
        if (hasId)
            row.id = query.value(QStringLiteral("id_producao_automatica")).toLongLong();
        for (int c = 0; c < ColumnCount; ++c)
            row.values[size_t(c)] = query.value(QLatin1String(columnFormats[size_t(c)].field));
        row.written = db::dateTimeFromDatabase(row.values[Registro]);
        if (hasReading)
            row.reading = query.value(QStringLiteral("string_plc"));
        rows.push_back(std::move(row));
    }
    // The query is left on its first row again, not at its end.
    query.first();
    return rows;
}

void JournalModel::load(db::SqlQuery &query)
{
    // The rows are taken in the order the query gives them. It must deliver them newest first,
    // because merge() searches by that order and the oldest row is taken from the back.
    std::vector<Row> rows = readRows(query);
    beginResetModel();
    m_window = WindowRows;
    // A result that fills the window suggests that older rows exist. If it held exactly all of
    // them, the next fetch brings nothing and appendOlder() lowers the flag.
    m_moreOlder = int(rows.size()) >= m_window;
    m_rows = std::move(rows);
    if (int(m_rows.size()) > m_window)
        m_rows.resize(size_t(m_window));
    endResetModel();
}

void JournalModel::merge(db::SqlQuery &query)
{
    for (Row &row : readRows(query)) {
        const auto held = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &r) { return r.id == row.id; });
        // Neither row being newer means the place in the order is the same, so the held row can be
        // replaced where it stands.
        if (held != m_rows.end() && !held->isNewerThan(row) && !row.isNewerThan(*held)) {
            // A refresh reads the rows of the last minute again: most are as they were.
            if (held->values == row.values && held->reading == row.reading)
                continue;
            const int position = int(held - m_rows.begin());
            *held = std::move(row);
            Q_EMIT dataChanged(index(position, 0), index(position, ColumnCount - 1));
            continue;
        }
        if (held != m_rows.end()) {  // its time was changed: it moves
            const int position = int(held - m_rows.begin());
            beginRemoveRows({}, position, position);
            // The erase invalidates the iterator, so the new place is searched afterwards, as for
            // a row not held before.
            m_rows.erase(held);
            endRemoveRows();
        }
        // Finds the first held row that is not newer than this one. With rows of 10:05, 10:03 and
        // 10:01, one of 10:04 goes to position 1.
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                         [](const Row &a, const Row &b) { return a.isNewerThan(b); });
        const int position = int(at - m_rows.begin());
        // A row older than every row of a full window belongs to the rows not held.
        if (at == m_rows.end() && int(m_rows.size()) >= m_window)
            continue;
        beginInsertRows({}, position, position);
        m_rows.insert(at, std::move(row));
        endInsertRows();
    }
    // The window may be exceeded while rows are worked in; the surplus leaves in one removal at
    // the end.
    trim();
}

void JournalModel::trim()
{
    if (int(m_rows.size()) <= m_window)
        return;
    // With a window of 100 and 103 rows held, rows 100 to 102 go, the oldest ones. They can be
    // fetched again later, so the model reports more older rows from then on.
    beginRemoveRows({}, m_window, int(m_rows.size()) - 1);
    m_rows.resize(size_t(m_window));
    endRemoveRows();
    m_moreOlder = true;
}

void JournalModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_window = WindowRows;
    m_moreOlder = false;
    endResetModel();
}

qint64 JournalModel::id(int row) const
{
    return row < 0 || size_t(row) >= m_rows.size() ? 0 : m_rows[size_t(row)].id;
}

bool JournalModel::canFetchMore(const QModelIndex &parent) const
{
    // The callback must be set and a row held, since fetchMore() calls the one and reads its
    // starting point from the other. Table rows have no children, so a valid parent has nothing to
    // fetch.
    return !parent.isValid() && m_moreOlder && m_olderRows && !m_rows.empty();
}

void JournalModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The time and id of the oldest held row mark where the older rows begin; the id separates
    // rows written at the same time.
    m_olderRows(m_rows.back().written, m_rows.back().id, WindowRows, *this);
}

void JournalModel::appendOlder(db::SqlQuery &query)
{
    std::vector<Row> rows = readRows(query);
    // Counted before the filter below: rows dropped as already held must not make a full batch
    // look like the last one.
    m_moreOlder = int(rows.size()) >= WindowRows;
    if (!m_rows.empty()) {
        const Row &oldest = m_rows.back();
        // Drops whatever is not strictly older than the oldest held row, so an overlapping or
        // repeated answer adds no row twice and the order holds.
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row &r) { return !oldest.isNewerThan(r); }),
                   rows.end());
    }
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // The window grows with the rows added: 100 held and 40 more make 140. Otherwise the next
    // merge() would trim away what the user had just scrolled to.
    m_window = first + int(rows.size());
    std::move(rows.begin(), rows.end(), std::back_inserter(m_rows));
    endInsertRows();
}

int JournalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalModel::rawValue(int row, Column column) const
{
    // Outside the model the answer is an invalid QVariant, which also counts as null and reads as
    // empty text.
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0 || column >= ColumnCount)
        return {};
    return m_rows[size_t(row)].values[size_t(column)];
}

QVariant JournalModel::reading(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    return m_rows[size_t(row)].reading;
}

bool JournalModel::isRejected(int row) const
{
    // An error text whose digits are not a number has code 0 and still counts as rejected,
    // although rowColour() leaves it uncoloured.
    return journalErrorCode(rawValue(row, Mensagem).toString()) >= 0;
}

int JournalModel::newestRow(const std::function<bool(int)> &accepted) const
{
    // The rows are held newest first, by the time written: the ids of rows written elsewhere
    // (an import, another sequence) need not follow it.
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (accepted(row))
            return row;
    }
    return -1;
}

int JournalModel::newestPackageRow() const
{
    return newestRow([this](int row) {
        const Row &r = m_rows[size_t(row)];
        // A row counts as a package when it has a serial, a reading from the line or an error
        // text. Other entries, such as a lost link, have none of these and are passed over.
        const bool fromLine = !r.values[Serial].isNull() || !r.reading.toString().isEmpty();
        return fromLine || isRejected(row);
    });
}

int JournalModel::newestBoxRow() const
{
    // A box number made of blanks counts as none.
    return newestRow([this](int row) { return !rawValue(row, Numero).toString().trimmed().isEmpty(); });
}

QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const ColumnFormat &format = columnFormats[size_t(index.column())];
    const Row &row = m_rows[size_t(index.row())];
    const QVariant &value = row.values[size_t(index.column())];
    // A package without pre-label shows what the line sent in place of its serial.
    const bool readingAsSerial = index.column() == Serial && value.isNull() && !row.reading.toString().isEmpty();

    switch (role) {
    case Qt::DisplayRole: {
        // Line breaks and runs of blanks in the reading become single spaces, so the cell stays on
        // one line; the tooltip keeps the reading as it came.
        if (readingAsSerial)
            return row.reading.toString().simplified();
        if (value.isNull())
            return QString();
        if (index.column() == Registro)
            // The grid holds one day (its date stands above it): the time tells the rows apart.
            return row.written.time().toString(QStringLiteral("HH:mm:ss"));
        if (format.weight) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            // A weight of 12.5 shows as "12.500" or "12,500", depending on the display locale; a
            // value that is no number shows unchanged.
            return ok ? m_locale.toString(number, 'f', 3) : value.toString();
        }
        if (index.column() == Qtd || index.column() == OP)
            return wholeNumberText(value);
        if (index.column() == Mensagem)
            return translatedJournalMessage(value.toString());
        return value.toString();
    }
    case Qt::TextAlignmentRole:
        return format.alignRight ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QColor colour = rowColour(row.values[Mensagem]);
        // An empty value leaves the background to the view.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ToolTipRole:
        // The whole text of a cell the grid cuts short.
        if (readingAsSerial)
            return row.reading.toString();
        if (index.column() == Mensagem) {
            if (value.isNull())
                return {};
            // The whole message, and for a refused box what to do about it.
            const int code = journalErrorCode(value.toString());
            // Only an error text has an action to look up; when there is none, the tooltip is the
            // message alone.
            const QString action = code >= 0 ? rejectAction(code) : QString();
            return action.isEmpty() ? translatedJournalMessage(value.toString())
                                    : translatedJournalMessage(value.toString()) + QLatin1Char('\n') + action;
        }
        if (index.column() == Serial)
            return value.isNull() ? QVariant() : QVariant(value.toString());
        if (index.column() == Descricao)
            return value.isNull() ? QVariant() : QVariant(value.toString());
        return {};
    case Qt::FontRole:
        if (readingAsSerial) {
            QFont font;
            // Italics tell a raw reading from a real serial. Nothing else is set in this font, so
            // the delegate takes family and size from the view.
            font.setItalic(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers go to the base class, which numbers the rows.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColumnFormat &format = columnFormats[size_t(section)];
    // Translated at each request, since the table holds the captions merely marked for
    // translation.
    if (role == Qt::DisplayRole)
        return QCoreApplication::translate("JournalModel", format.caption);
    if (role == Qt::TextAlignmentRole)
        return format.alignRight ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

} // namespace prodauto::station
