#pragma once

#include "searchdialog.h"

#include <QPointer>

namespace prodauto::dialogs {

// The older search dialog: as TF_PesquisaGlobal5 without an initial order and without
// ROWID handling; its search button sits on the search panel and is always enabled, and
// a search never confirms a row by itself.
class TF_PesquisaGlobal2 : public WordSearchDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    QPushButton *B_Pesquisa = nullptr;

    // The value of column ResultField (1-based) of the chosen row; null when cancelled.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

protected:
    void formShown() override;
    void retranslate() override;
};

// The module's instance, created when the module starts and freed when it exits.
inline QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

} // namespace prodauto::dialogs
