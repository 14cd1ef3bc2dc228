#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace prodauto::labels {

// A dataset of the station screen that a label job refreshes after each copy (traceability,
// summary, pallet, production balance). The station implements it over its own models.
// Every call runs on the user-interface thread, where the object lives.
class ScreenDataset : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Closes the dataset and opens it again; throws on failure.
    virtual void reopen() = 0;
    virtual void close() = 0;
    virtual bool isEmpty() const = 0;
    // A column of the current row; null without a current row.
    virtual QVariant currentValue(const QString &column) const = 0;
    // Makes the first row whose column holds the value the current one; false when none does.
    virtual bool locate(const QString &column, const QVariant &value) = 0;
};

// A dataset the creator of a label job lends to it (internal labels to link, extra template
// parameters). The job reads and reopens it on the label thread, so the creator leaves it
// alone while the job runs.
class LabelDataset
{
public:
    virtual ~LabelDataset() = default;

    virtual bool isOpen() const = 0;
    virtual void open() = 0;   // throws on failure
    virtual void close() = 0;
    virtual int rowCount() const = 0;
    // A column of a row (case-insensitive name); throws when the column does not exist.
    virtual QVariant value(int row, const QString &column) const = 0;
};

// A LabelDataset defined by a statement and its parameters, run on the calling thread's
// connection for its alias (so a label job reopens it on its own connection).
class StatementDataset final : public LabelDataset
{
public:
    explicit StatementDataset(const QString &sql, const QString &connection = QStringLiteral("Data_Base"));

    void bind(const QString &name, const QVariant &value);

    bool isOpen() const override { return m_open; }
    void open() override;
    void close() override;
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &column) const override;

private:
    QString m_sql;
    QString m_connection;
    QHash<QString, QVariant> m_bindings;
    QHash<QString, int> m_columns;
    std::vector<QVariantList> m_rows;
    bool m_open = false;
};

} // namespace prodauto::labels
