#pragma once

#include "searchdialog.h"

#include <QPointer>

namespace prodauto::dialogs {

// The first search dialog of the ERP: the caller writes the whole statement into Query,
// with a text parameter :WordSearch in its filter, sets ResultField and WordSearch, and
// opens it. The search word (trimmed, upper case) is bound to :WordSearch with percent
// signs for "contains", "starts with" or "ends with". A title click orders by that
// column, a second click on it reverses the order.
class TF_PesquisaGlobal : public SearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    db::SqlQuery Query;
    int ResultField = 1;
    bool WordSearch = false;
    QPointer<QWidget> TableForm;  // kept for the callers that set it

    QRadioButton *RadioConteudo = nullptr;
    QRadioButton *RadioIniciado = nullptr;
    QRadioButton *RadioFinalizado = nullptr;

    // The value of column ResultField (1-based) of the chosen row; null when cancelled.
    // Database errors propagate.
    QVariant Open();
    // Column `index` (1-based) of the row chosen by the last Open; null when there is none.
    QVariant GetResults(int index) const;

    // Orders the statement by a column of the grid (ascending, then toggling); a statement
    // that no longer opens is reported ("Erro no filtro!") and the previous order kept.
    void OrdenarPorColuna(int column);

protected:
    void search() override;
    void titleClick(int column) override { OrdenarPorColuna(column); }
    void formShown() override;
    void retranslate() override;

private:
    void bindWord();
    void openQuery();

    QVariantList Results;
};

// The module's instance, created when the module starts and freed when it exits.
inline QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

} // namespace prodauto::dialogs
