#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace prodauto::db {
class SqlQuery;
}

namespace prodauto::dialogs {

// The rows of a finished search statement as a search grid shows them: every column the
// statement returned, copied completely (nothing stays open on the database). One column
// may be a 0/1 selection column, shown as a check box and kept here only (a local cache
// never written back); one may be a 0/1 "active" column, whose rows at 0 are drawn red.
class QueryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The value a column sorts by: numbers as numbers, dates as dates, the rest as text.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit QueryTableModel(QObject *parent = nullptr);

    // Replaces columns and rows by those of an executed query (left on its first row).
    void load(db::SqlQuery &query);
    void clear();

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const { return int(m_fields.indexOf(name)); }
    QVariant value(int row, int field) const;
    QVariantList rowValues(int row) const;
    // True when every value of the column is a number (or null), with at least one number:
    // a number column, whatever type the engine gives its values.
    bool isNumberField(int field) const;

    // The selection column (-1: none) and its values.
    void setCheckField(int field);
    int checkField() const { return m_checkField; }
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);

    // The active column (-1: none): rows whose value is not 1 get the inactive colour.
    void setActiveField(int field);
    static QColor inactiveColour();

    // Empty headers for these columns.
    void setUntitled(int field, bool untitled);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    QList<bool> m_numberFields;
    int m_checkField = -1;
    int m_activeField = -1;
    QList<int> m_untitled;
};

} // namespace prodauto::dialogs
