/*
 * Runs a caller's statement as a derived table, optionally sorted from the start, and returns one
 * column of the chosen row. Open() also records the style for formShown(), which picks the first
 * focus.
 */
#include "tf_pesquisaglobal5.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace prodauto::dialogs {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : WordSearchDialog({searchOperators(), true, true, true}, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    buildStatement(QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"));
    // Only quoted, not checked against a column list, since no columns are known before the
    // statement has run.
    if (!OrderField.trimmed().isEmpty())
        m_statement.appendLine(QStringLiteral("ORDER BY ") + quotedIdentifier(OrderField.trimmed()));
    openStatement();

    applyStyle(Style, DefaultField, DefaultOperator);
    // Set before chooseRow(), because formShown() reads it.
    m_tag = Style == pgWordSearch ? 1 : 0;
    return chooseRow(ResultField);
}

void TF_PesquisaGlobal5::formShown()
{
    if (m_tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

} // namespace prodauto::dialogs
