#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QVariant>

#include <array>
#include <functional>
#include <vector>

namespace prodauto::db {
class SqlQuery;
}

namespace prodauto::station {

// The station journal of one day as the screen's grid shows it: the rows of a finished
// query, copied completely (nothing stays open on the database), formatted with the
// process's locale, each row coloured by the error code of its message.
class JournalModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Registro, Serial, Produto, Descricao, PesoBruto, Tara, PesoLiquido, Qtd, OP, Numero, Mensagem, ColumnCount };

    // Colours of the legend: general errors, and a box already used.
    static QColor generalErrorColour() { return QColor(0xFF, 0x75, 0x75); }
    static QColor usedBoxColour() { return QColor(0xFF, 0xFF, 0x80); }
    // The background of a row with this message; invalid when it is drawn normally.
    static QColor rowColour(const QVariant &mensagem);

    explicit JournalModel(QObject *parent = nullptr);

    // Replaces the rows by those of an executed MainTable query (left on its first row).
    void load(db::SqlQuery &query);
    void clear();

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
    // The newest of the rows `accepted` takes, by the time it was written; -1 when none.
    int newestRow(const std::function<bool(int)> &accepted) const;

    struct Row
    {
        std::array<QVariant, ColumnCount> values;
        QVariant reading;
    };
    std::vector<Row> m_rows;
};

} // namespace prodauto::station
