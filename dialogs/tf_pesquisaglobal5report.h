#pragma once

#include "searchdialog.h"

#include <QPointer>

#include <optional>

class QCheckBox;

namespace prodauto::dialogs {

// What the report search dialog is asked to do; reset to these defaults after every use.
struct TParametrosPesquisa
{
    QString Sql;                    // the caller's statement
    QVariant ResultField = 1;       // 1-based column returned
    QVariant DefaultField = 2;      // 1-based column preselected for searching
    QVariant DefaultOperator = 3;   // 1-based operator preselected ("Contendo")
    QString nomeCampoAtivo;         // a 0/1 "active" column; may be empty
    pgStyle Style = pgWordSearch;   // the search panel always shows
    bool utilizaMultiplasSelecao = false;  // several rows may be chosen
};

// The search dialog of the report screens: as TF_PesquisaGlobal5, with an optional
// filter on an "active" column (active, inactive or both) and an optional multiple
// selection through a check column. With multiple selection the caller's statement
// yields the selection column (0/1, named SEL) first; ticks are kept in the dialog only.
class TF_PesquisaGlobal5Report : public WordSearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QFrame *pnlMultiplasSelecao = nullptr;
    QPushButton *b_SelecionarTodos = nullptr;
    QPushButton *b_DesmarcarTodos = nullptr;
    QPushButton *b_InverterSelecao = nullptr;
    QFrame *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;

    // Runs the dialog on parametrosPesquisa. On OK, a list (the caller's) of the result
    // column's texts: of the current row, or with multiple selection of every ticked row
    // in the statement's order (of the only row when there is one); nothing when
    // cancelled. The parameters are back at their defaults afterwards, also after an error.
    std::optional<QStringList> Open();

    void RedefinirParametros();
    // Rebuilds the statement text around parametrosPesquisa.Sql.
    void MontarConsulta();

    // The grid shows at most this many data columns (ten columns, the first the check).
    static constexpr int MaxDataColumns = 9;

protected:
    bool beforeSearch() override;
    QStringList extraConditions() const override;
    void formShown() override;
    void rowDoubleClicked(int row) override;
    void titleClick(int) override {}  // the grid sorts itself
    bool columnHidden(int column) const override;
    void retranslate() override;

private:
    enum class Selection { All, None, Inverse };
    void select(Selection selection);
    QStringList chosenTexts() const;
    bool isDataColumn(int column) const;
    bool activeFilterShown() const;

    QString m_sql;
    QString m_activeColumn;  // the active column as the statement names it; empty: none
    bool m_multiple = false;
    int m_resultField = 1;
};

// The module's instance, created when the module starts and freed when it exits.
inline QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

} // namespace prodauto::dialogs
