/*
 * Lets the user pick one or several rows of a caller's statement and returns their result column
 * as texts. The caller fills parametrosPesquisa before each Open(), which copies it into members,
 * runs the statement once to learn its columns, sets up the grid and shows the dialog. Each search
 * then passes through beforeSearch(), which rebuilds the statement, and extraConditions(), which
 * adds the active or inactive filter. chosenTexts() reads the result from the grid before it is
 * cleared.
 */
#include "tf_pesquisaglobal5report.h"

#include "common/exceptionguard.h"
#include "common/operatormessages.h"
#include "platform/db/dialect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace prodauto::dialogs {

namespace {

QString resultText(const QVariant &value)
{
    // A null becomes an empty text, so a chosen row still has its entry in the result.
    if (value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QDateTime)
        return db::dateTimeToDatabase(value.toDateTime());
    return value.toString();
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : WordSearchDialog({searchOperators(), true, true, true}, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    b_SelecionarTodos = new QPushButton(pnlMultiplasSelecao);
    b_SelecionarTodos->setObjectName(QStringLiteral("b_SelecionarTodos"));
    b_DesmarcarTodos = new QPushButton(pnlMultiplasSelecao);
    b_DesmarcarTodos->setObjectName(QStringLiteral("b_DesmarcarTodos"));
    b_InverterSelecao = new QPushButton(pnlMultiplasSelecao);
    b_InverterSelecao->setObjectName(QStringLiteral("b_InverterSelecao"));
    auto *selection = new QHBoxLayout(pnlMultiplasSelecao);
    selection->setContentsMargins(4, 0, 4, 0);
    for (QPushButton *button : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) {
        button->setAutoDefault(false);
        selection->addWidget(button);
    }
    selection->addStretch();

    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto *situation = new QHBoxLayout(pnlAtivo);
    situation->setContentsMargins(0, 0, 0, 0);
    situation->addWidget(chkAtivos);
    situation->addWidget(chkInativos);
    panelLayout()->addWidget(pnlAtivo, 1, 2, Qt::AlignRight);

    // The selection bar sits between the search panel and the grid.
    if (auto *layout = qobject_cast<QVBoxLayout *>(this->layout()))
        layout->insertWidget(layout->indexOf(DBGrid1), pnlMultiplasSelecao);

    sortInGrid();

    connect(b_SelecionarTodos, &QPushButton::clicked, this, [this] { select(Selection::All); });
    connect(b_DesmarcarTodos, &QPushButton::clicked, this, [this] { select(Selection::None); });
    connect(b_InverterSelecao, &QPushButton::clicked, this, [this] { select(Selection::Inverse); });
    // clicked is not emitted by setChecked(), so the resets in formShown() do not start a search
    // for each box.
    for (QCheckBox *box : {chkAtivos, chkInativos})
        connect(box, &QCheckBox::clicked, this, [this] { guarded([this] { runSearch(); }); });

    TF_PesquisaGlobal5Report::retranslate();
}

void TF_PesquisaGlobal5Report::retranslate()
{
    WordSearchDialog::retranslate();
    b_SelecionarTodos->setText(text("Selecionar todos"));
    b_DesmarcarTodos->setText(text("Desmarcar todos"));
    b_InverterSelecao->setText(text("Inverter seleção"));
    chkAtivos->setText(text("Ativos"));
    chkInativos->setText(text("Inativos"));
}

void TF_PesquisaGlobal5Report::RedefinirParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::MontarConsulta()
{
    // Starts again from the caller's SQL, so a filter or order left by an earlier search is gone.
    buildStatement(QStringLiteral("SELECT T.*  FROM ("), m_sql, QStringLiteral(") T "));
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // Runs on every exit, errors included, so parameters serve one Open() only. The returned list
    // is built before the guard clears the grid.
    const auto reset = qScopeGuard([this] {
        RedefinirParametros();
        DataSource1->clear();
    });
    const TParametrosPesquisa parameters = parametrosPesquisa;
    m_sql = parameters.Sql;
    m_multiple = parameters.utilizaMultiplasSelecao;
    m_resultField = parameters.ResultField.toInt();
    m_activeColumn.clear();
    // Showing runs a search: a word left from another screen's use could take a row before
    // the user has seen the list.
    Word_Search->clear();
    pnlMultiplasSelecao->setVisible(m_multiple);

    // The active column: the one named, or a column ATIVO when the statement speaks of it.
    QString active = parameters.nomeCampoAtivo.trimmed();
    // The text ATIVO also occurs inside words such as INATIVO, so this is only a guess. Below, a
    // guess that matches no column is dropped, while a name given by the caller must exist.
    const bool guessed = active.isEmpty() && m_sql.toUpper().contains(QLatin1String("ATIVO"));
    if (guessed)
        active = QStringLiteral("ATIVO");

    MontarConsulta();
    openStatement();

    // The column names are known only once the statement has been opened.
    const QStringList columns = Query.columns();
    if (!active.isEmpty()) {
        // Case is ignored in the match, but the column's own spelling is stored, because
        // quotedColumn() accepts only the exact name. A caller's ativo finds ATIVO and keeps
        // ATIVO.
        for (const QString &column : columns) {
            if (column.compare(active, Qt::CaseInsensitive) == 0)
                m_activeColumn = column;
        }
        if (m_activeColumn.isEmpty() && !guessed)
            throw std::invalid_argument(QStringLiteral("Coluna de situação inexistente: %1").arg(active).toStdString());
    }
    pnlAtivo->setVisible(!m_activeColumn.isEmpty());
    // In multiple selection the statement's first column serves as the tick box; -1 means there is
    // none.
    DataSource1->setCheckField(m_multiple ? 0 : -1);
    DataSource1->setUntitled(0, m_multiple);
    DataSource1->setActiveField(DataSource1->fieldIndex(m_activeColumn));
    hideColumns();

    QStringList searchable;
    // Only data columns can be searched, so DefaultField counts within this shorter list and not
    // within the statement's columns.
    for (int c = 0; c < columns.size(); ++c) {
        if (isDataColumn(c))
            searchable << columns.at(c);
    }
    fillColumnList(searchable, parameters.DefaultField.toInt());
    selectOperator(parameters.DefaultOperator.toInt());

    QHeaderView *header = DBGrid1->horizontalHeader();
    // Up to three data columns share the grid's width. With more, each takes the width of its
    // contents and the user can resize it.
    if (searchable.size() > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setStretchLastSection(false);
        DBGrid1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    // Must follow the calls above, which set the mode of all sections at once and would override
    // that of the tick column.
    if (m_multiple)
        header->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted dialog gives a list, possibly empty when nothing was ticked; a cancel gives
    // nullopt. Callers can tell the two apart.
    return chosenTexts();
}

bool TF_PesquisaGlobal5Report::isDataColumn(int column) const
{
    const QString name = DataSource1->fieldNames().value(column);
    // Not data are the tick column, the situation column and a row id.
    return !(m_multiple && column == 0) && name != m_activeColumn && !isRowId(name);
}

bool TF_PesquisaGlobal5Report::columnHidden(int column) const
{
    // Tested first, since the tick column is not a data column and would be hidden by the next
    // test.
    if (m_multiple && column == 0)
        return false;
    if (!isDataColumn(column))
        return true;
    // Counts only the data columns to the left, so special columns among them do not use up the
    // limit of MaxDataColumns.
    int shownBefore = 0;
    for (int c = 0; c < column; ++c) {
        if (isDataColumn(c))
            ++shownBefore;
    }
    return shownBefore >= MaxDataColumns;
}

bool TF_PesquisaGlobal5Report::activeFilterShown() const
{
    return !m_activeColumn.isEmpty();
}

void TF_PesquisaGlobal5Report::formShown()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    // Every showing starts with active rows only. The boxes must be set before runSearch(),
    // because the filter is read from them.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    runSearch();
}

bool TF_PesquisaGlobal5Report::beforeSearch()
{
    // With both boxes off no row could qualify, so the user is told and the search stops before
    // the statement is touched.
    if (activeFilterShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        OperatorMessages::instance().information(windowTitle(), text("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return false;
    }
    MontarConsulta();
    return true;
}

QStringList TF_PesquisaGlobal5Report::extraConditions() const
{
    // Both boxes ticked means no condition at all, which also keeps rows whose situation is null.
    // With only chkInativos ticked the condition is "ATIVO" = 0 for a column ATIVO.
    if (!activeFilterShown() || chkAtivos->isChecked() == chkInativos->isChecked())
        return {};
    return {quotedColumn(m_activeColumn, statementColumns()) + (chkAtivos->isChecked() ? QStringLiteral(" = 1") : QStringLiteral(" = 0"))};
}

void TF_PesquisaGlobal5Report::select(Selection selection)
{
    // Remembered and set again after the loop, so that ticking rows leaves the user's current row
    // as it was.
    const int current = currentRow();
    for (const int row : rowsInDisplayOrder()) {
        const bool ticked = selection == Selection::All ? true : selection == Selection::None ? false : !DataSource1->isChecked(row);
        DataSource1->setChecked(row, ticked);
    }
    setCurrentRow(current);
}

void TF_PesquisaGlobal5Report::rowDoubleClicked(int row)
{
    // A double click only ticks; a second one does not untick the row.
    if (m_multiple)
        DataSource1->setChecked(row, true);
}

QStringList TF_PesquisaGlobal5Report::chosenTexts() const
{
    QStringList texts;
    if (!m_multiple) {
        // ResultField counts from 1, so 1 reads index 0 here. In multiple selection the tick
        // column occupies index 0 and is not counted, so below 1 reads index 1.
        texts << resultText(DataSource1->value(currentRow(), m_resultField - 1));
        return texts;
    }
    const int rows = DataSource1->rowCount();
    for (int row = 0; row < rows; ++row) {
        // A list of one row needs no tick: accepting the dialog takes it. Otherwise only ticked
        // rows count, in the order of the data and not of the display.
        if (rows == 1 || DataSource1->isChecked(row))
            texts << resultText(DataSource1->value(row, m_resultField));
    }
    return texts;
}

} // namespace prodauto::dialogs
