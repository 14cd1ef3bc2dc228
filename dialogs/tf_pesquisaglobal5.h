#pragma once

#include "searchdialog.h"

#include <QPointer>

namespace prodauto::dialogs {

// The search dialog of the ERP's screens: the caller hands over a statement, the user
// narrows its rows with a column, an operator and a word (a single row found is taken at
// once), re-sorts them by a column title, and Open returns one column of the chosen row.
class TF_PesquisaGlobal5 : public WordSearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    // The value of column ResultField (1-based) of the chosen row; null when cancelled.
    // DefaultField and DefaultOperator (1-based) preselect the search column and operator;
    // OrderField, when not empty, is the column the rows come sorted by. Database errors
    // propagate.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = QString());

protected:
    void formShown() override;

private:
    int m_tag = 0;  // 1: opened with the search panel
};

// The module's instance, created when the module starts and freed when it exits.
inline QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

} // namespace prodauto::dialogs
