/*
 * Offers a word search over a caller's statement with the search button on the panel itself and
 * Contendo as the first operator. Open() wraps the statement, runs it, applies the style and
 * defaults, and then lets the user choose a row.
 */
#include "tf_pesquisaglobal2.h"

#include "common/exceptionguard.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace prodauto::dialogs {

namespace {

// The same nine texts as searchOperators() in another order: position 1 is Contendo here but
// Iniciado there, so a number meant for one list does not fit the other.
QStringList operatorsContainingFirst()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : WordSearchDialog({operatorsContainingFirst(), false, false, false}, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    // The search button lives on the search panel here.
    delete B_Localiza;
    // Nulled so that the inherited pointer does not dangle after the delete.
    B_Localiza = nullptr;
    B_Pesquisa = new QPushButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // Keeps the Enter key from pressing this button merely because it has the focus.
    B_Pesquisa->setAutoDefault(false);
    panelLayout()->addWidget(B_Pesquisa, 0, 3);
    connect(B_Pesquisa, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    TF_PesquisaGlobal2::retranslate();
}

void TF_PesquisaGlobal2::retranslate()
{
    WordSearchDialog::retranslate();
    if (B_Pesquisa)
        B_Pesquisa->setText(text("&Pesquisar"));
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    // Wrapped as a derived table T, so that conditions added outside can name the columns the
    // caller's statement returns.
    buildStatement(QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"));
    openStatement();

    applyStyle(Style, DefaultField, DefaultOperator);
    return chooseRow(ResultField);
}

void TF_PesquisaGlobal2::formShown()
{
    if (Word_Search->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
}

} // namespace prodauto::dialogs
