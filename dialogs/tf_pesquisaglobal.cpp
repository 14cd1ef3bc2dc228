/*
 * Runs a caller's statement with a search word bound to it, shows the rows and hands back values
 * of the row the user accepts. Open() lists everything the blank word allows before showing the
 * dialog; search() binds the typed word and runs the same Query again; OrdenarPorColuna() rewrites
 * the ORDER BY in the text of Query and reopens it. Results keeps the accepted row, so
 * GetResults() still answers after the grid has been emptied.
 */
#include "tf_pesquisaglobal.h"

#include "common/operatormessages.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>

Q_LOGGING_CATEGORY(lcSearch, "prodauto.search")

namespace prodauto::dialogs {

namespace {

// The text from `from` to its end, without the closing line break.
QString toEnd(const QString &text, qsizetype from)
{
    QString part = text.mid(from);
    if (part.endsWith(QLatin1String("\r\n")))
        part.chop(2);
    else if (part.endsWith(QLatin1Char('\n')))
        part.chop(1);
    return part;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : SearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    QWidget *modes = radioRow({{&RadioConteudo, "RadioConteudo"}, {&RadioIniciado, "RadioIniciado"},
                               {&RadioFinalizado, "RadioFinalizado"}});
    panelLayout()->addWidget(Word_Search, 0, 0);
    panelLayout()->addWidget(modes, 1, 0);

    // Set by hand because textChanged fires only on a change, and the field starts out empty.
    B_Localiza->setEnabled(false);
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString &word) { B_Localiza->setEnabled(!word.isEmpty()); });
    TF_PesquisaGlobal::retranslate();
}

void TF_PesquisaGlobal::retranslate()
{
    SearchDialog::retranslate();
    RadioConteudo->setText(text("Conteúdo"));
    RadioIniciado->setText(text("Iniciado por"));
    RadioFinalizado->setText(text("Finalizado por"));
}

void TF_PesquisaGlobal::bindWord()
{
    const QString word = Word_Search->text().trimmed().toUpper();
    const QString percent = QStringLiteral("%");
    QString value;
    // The typed word " ana " is bound as ANA% for starts with, %ANA for ends with and %ANA%
    // otherwise. An empty word leaves only percent signs.
    if (RadioIniciado->isChecked())
        value = word + percent;
    else if (RadioFinalizado->isChecked())
        value = percent + word;
    else
        value = percent + word + percent;
    Query.bind(QStringLiteral("WordSearch"), value);
}

void TF_PesquisaGlobal::openQuery()
{
    Query.exec();
    showRows(Query);
}

QVariant TF_PesquisaGlobal::Open()
{
    // Empties the grid on every way out, including a cancel or a database error.
    const auto closeQuery = qScopeGuard([this] { DataSource1->clear(); });
    // Cleared first, so that after a cancel GetResults() returns null and not a value of the
    // previous row.
    Results.clear();
    // What the form does each time it is shown.
    Pesquisar1->setEnabled(WordSearch);
    // Must come before bindWord(), or the word of the previous use would narrow the first list.
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    B_Localiza->setVisible(WordSearch);
    bindWord();
    openQuery();

    if (exec() != QDialog::Accepted)
        return {};
    // Copied while the grid still holds its rows; the guard clears them when this method returns.
    Results = DataSource1->rowValues(currentRow());
    // ResultField counts from 1 and the list from 0. A position outside the list yields a null
    // value, not an error.
    return Results.value(ResultField - 1);
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    return Results.value(index - 1);
}

void TF_PesquisaGlobal::formShown()
{
    if (WordSearch)
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal::search()
{
    if (Word_Search->text().isEmpty())
        return;
    WaitCursor wait;
    bindWord();
    openQuery();
    const int rows = DataSource1->rowCount();
    // A single hit is accepted as if OK had been pressed. With several, the first one as displayed
    // becomes current, which may differ from row 0 of the data.
    if (rows == 1)
        B_OKClick();
    else if (rows > 1)
        setCurrentRow(rowsInDisplayOrder().constFirst());
}

void TF_PesquisaGlobal::OrdenarPorColuna(int column)
{
    const QString field = DataSource1->fieldNames().value(column);
    if (field.isEmpty())
        return;
    WaitCursor wait;
    const QString quoted = quotedIdentifier(field);
    const QString old = Query.sql();
    // The lower-case copy serves only to find the keywords; the pieces are cut from the old text,
    // which keeps its spelling.
    const QString lower = old.toLower();
    const QString whereKeyword = QStringLiteral("where");
    const QString orderKeyword = QStringLiteral("order by");
    const qsizetype where = lower.indexOf(whereKeyword);
    const qsizetype order = lower.indexOf(orderKeyword);

    // Head, filter and order of the statement as it stands.
    const qsizetype headEnd = where >= 0 ? where : order;
    const QString head = headEnd >= 0 ? old.left(headEnd) : toEnd(old, 0);
    QString filter;
    if (where >= 0) {
        // The extra 1 skips the character after the keyword: with where at 16, the filter starts
        // at 16 + 5 + 1 = 22.
        const qsizetype from = where + whereKeyword.size() + 1;
        filter = order > where ? old.mid(from, order - from) : toEnd(old, from);
    }
    const QString oldOrder = order >= 0 ? toEnd(old, order + orderKeyword.size() + 1) : QString();

    QString rebuilt = head;
    if (where >= 0)
        rebuilt += QStringLiteral(" where ") + filter.trimmed();
    if (oldOrder.trimmed() != quoted) {
        const QString ascending = QStringLiteral(" order by ") + quoted + QStringLiteral(" ASC /* ORDER ASC */");
        // The statement itself remembers the direction. A first click on NOME writes "NOME" ASC
        // with its comment, a second finds that text and writes DESC, and a third no longer finds
        // it and writes ASC again.
        const QString direction = lower.contains(ascending.toLower()) ? QStringLiteral(" DESC /* ORDER DESC */")
                                                                      : QStringLiteral(" ASC /* ORDER ASC */");
        rebuilt += QStringLiteral(" order by ") + quoted + direction;
    }

    Query.setSql(rebuilt);
    try {
        openQuery();
    } catch (const std::exception &e) {
        qCWarning(lcSearch).noquote() << "order by" << quoted << "failed:" << QString::fromUtf8(e.what());
        OperatorMessages::instance().warning(windowTitle(), SearchDialog::text("Erro no filtro!"));
        // The old text is put back and run again so that the grid shows rows once more. An error
        // in this second run goes to the caller.
        Query.setSql(old);
        openQuery();
    }
}

} // namespace prodauto::dialogs
