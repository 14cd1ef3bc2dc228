#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QVariant>

#include <array>
#include <functional>
#include <vector>

namespace prodauto::db {
class SqlQuery;
}

namespace prodauto::station {

// The station journal of one day as the screen's grid shows it: the rows of finished
// queries, copied completely (nothing stays open on the database), formatted with the
// process's locale, each row coloured by the error code of its message.
//
// It holds a window of the day, newest first (by the time written, then by id): the newest
// rows (WindowRows, more once the grid scrolled down for older ones, which `fetchMore` reads
// through the reader it is given). A refresh merges the rows written lately, so its cost
// follows the line's pace, never the size of the day.
class JournalModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The rows held after a load, and how many more each fetch of older rows adds.
    static constexpr int WindowRows = 500;

    // Runs the grid's query for the rows older than the one written at `before` with id
    // `beforeId`, newest first, at most `limit`, and hands it to `into.appendOlder`.
    using RowReader = std::function<void(const QDateTime &before, qint64 beforeId, int limit, JournalModel &into)>;

    enum Column { Registro, Serial, Produto, Descricao, PesoBruto, Tara, PesoLiquido, Qtd, OP, Numero, Mensagem, ColumnCount };

    // Colours of the legend: general errors, and a box already used.
    static QColor generalErrorColour() { return QColor(0xFF, 0x75, 0x75); }
    static QColor usedBoxColour() { return QColor(0xFF, 0xFF, 0x80); }
    // A box put aside as its lot's sample: no fault.
    static QColor sampleColour() { return QColor(0xA8, 0xCC, 0xFF); }
    // The background of a row with this message; invalid when it is drawn normally.
    static QColor rowColour(const QVariant &mensagem);

    explicit JournalModel(QObject *parent = nullptr);

    // Numbers and dates of the cells in this locale (the process's, the plant's, unless set).
    void setDisplayLocale(const QLocale &locale);

    // Replaces the rows by those of an executed MainTable query (left on its first row).
    void load(db::SqlQuery &query);
    // Takes the rows of an executed MainTable query into those held: a row held already is
    // updated, a new one goes to its place; past the window the oldest rows go.
    void merge(db::SqlQuery &query);
    void clear();

    // The journal id of a row held; 0 past the rows.
    qint64 id(int row) const;

    // Older rows of the day are read on demand (the grid scrolled to its end): the reader runs
    // the query and hands it to appendOlder, which adds its rows below those held.
    void setOlderRowsReader(RowReader reader) { m_olderRows = std::move(reader); }
    void appendOlder(db::SqlQuery &query);
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The raw value of a cell (the column's database value).
    QVariant rawValue(int row, Column column) const;
    // What the line sent for the row's package (the journal's string_plc); the grid shows it
    // as the serial of a row without pre-label.
    QVariant reading(int row) const;
    // The newest row that is a package (read from the line, accepted or rejected), not an
    // event of the station such as a link outage; -1 when there is none.
    int newestPackageRow() const;
    // The newest row with a box number (the last label the line printed); -1 when none.
    int newestBoxRow() const;
    // The row's package was refused.
    bool isRejected(int row) const;

private:
    // The newest of the rows `accepted` takes; -1 when none.
    int newestRow(const std::function<bool(int)> &accepted) const;

    struct Row
    {
        qint64 id = 0;
        QDateTime written;
        std::array<QVariant, ColumnCount> values;
        QVariant reading;

        // Newest first: by the time written, then by id.
        bool isNewerThan(const Row &other) const
        {
            return written != other.written ? written > other.written : id > other.id;
        }
    };
    static std::vector<Row> readRows(db::SqlQuery &query);
    // Drops the oldest rows past the window.
    void trim();

    std::vector<Row> m_rows;
    RowReader m_olderRows;
    QLocale m_locale;
    int m_window = WindowRows;
    bool m_moreOlder = false;  // the last read of the window or of older rows was full
};

} // namespace prodauto::station
