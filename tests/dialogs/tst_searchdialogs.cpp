/*
 * Drives the word-search dialogs through their real widgets against a live test database and
 * checks the rows shown, the value returned and the statement text. Each test arms whileShown with
 * its clicks and keystrokes, then calls Open, which blocks while the dialog is modal; the steps
 * run inside that call and leave what they saw in locals that are compared once Open returns. The
 * two tables are created once and shared by the whole run, so a test that alters the database or a
 * process-wide setting has to put it back. Both engines the helper can report run the same tests,
 * with one extra step for PostgreSQL.
 */
#include <stdexcept>

#include "common/exceptionguard.h"
#include "common/operatormessages.h"
#include "dialogs/tf_pesquisaglobal.h"
#include "dialogs/tf_pesquisaglobal2.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "dialogs/tf_pesquisaglobal5report.h"
#include "tests/support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <optional>

using namespace prodauto;
using namespace prodauto::dialogs;

namespace {

// Products to pick: texts with a quote, a percent sign, an underscore, a double quote,
// letters beyond ASCII and both cases; one inactive.
const QString Products = QStringLiteral(
    "CREATE TABLE kavro.pesquisa_teste (codigo INTEGER, descricao VARCHAR(60), ativo INTEGER);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (1, 'Salsicha Hot Dog', 1);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (2, 'salsicha fina', 1);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (3, 'Linguiça Toscana', 1);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (4, 'Copa d''Ouro', 1);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (5, 'Desconto 10% extra', 1);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (6, 'Desconto 100 extra', 1);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (7, 'Peito \"Especial\"', 1);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (8, 'Bacon', 0);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (9, 'Presunto_Cozido', 1);\n"
    "INSERT INTO kavro.pesquisa_teste VALUES (10, 'PresuntoXCozido', 1);\n");

// Ends without WHERE or ORDER BY on purpose of use: some tests append one of these clauses to it,
// so a trailing clause here would break their statements.
const QString AllProducts = QStringLiteral("SELECT codigo, descricao FROM kavro.pesquisa_teste");

// Weighings: numbers and dates whose text order is not their order.
const QString Weighings = QStringLiteral(
    "CREATE TABLE kavro.pesquisa_pesos (codigo INTEGER, peso NUMERIC(10,3), data_pesagem TIMESTAMP);\n"
    "INSERT INTO kavro.pesquisa_pesos VALUES (1, 1.5, '2026-01-02 08:00:00');\n"
    "INSERT INTO kavro.pesquisa_pesos VALUES (2, 10, '2025-12-31 08:00:00');\n"
    "INSERT INTO kavro.pesquisa_pesos VALUES (9, 2.25, '2026-02-01 08:00:00');\n"
    "INSERT INTO kavro.pesquisa_pesos VALUES (10, 9.5, '2025-03-15 08:00:00');\n");
// The column positions matter: reportSortsByValue clicks titles 0, 1 and 2 and expects code,
// weight and date in that order.
const QString AllWeighings = QStringLiteral("SELECT codigo, peso, data_pesagem FROM kavro.pesquisa_pesos");

// Runs `steps` once the modal dialog shows and has handled its own showing; cancels the
// dialog afterwards when the steps left it open.
void whileShown(QDialog *dialog, std::function<void()> steps)
{
    // The timer is a child of the dialog, so it cannot outlive it. The steps run later, inside
    // Open, so whatever they capture by reference must still exist then. One call serves one
    // showing; a second Open on the same dialog needs a second call.
    auto *poll = new QTimer(dialog);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, steps] {
        // The timer starts before Open is called, so early ticks can find the dialog hidden; they
        // do nothing and the polling goes on.
        if (!dialog->isVisible())
            return;
        // Stopped before the steps run, because steps that wait for focus or activation spin the
        // event loop, and a further tick would then start them a second time.
        poll->stop();
        poll->deleteLater();
        steps();
        // Without this, steps that leave the dialog open would keep Open from ever returning and
        // the run would hang. Steps that already took a row find it closed and skip the cancel.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

// The codes the grid shows, top to bottom.
QList<int> shownCodes(const SearchDialog &dialog)
{
    // Finds the code column by name, ignoring case. When no field is called codigo the column
    // stays 0, which columnIsAlwaysAnIdentifier relies on: its statement renames the code but
    // keeps it first.
    QList<int> codes;
    const QStringList fields = dialog.DataSource1->fieldNames();
    int column = 0;
    for (int c = 0; c < fields.size(); ++c) {
        if (fields.at(c).compare(QLatin1String("codigo"), Qt::CaseInsensitive) == 0)
            column = c;
    }
    // The row numbers index DataSource1 and arrive in display order, so the result reflects the
    // order on the grid and not only which rows were found.
    for (const int row : dialog.rowsInDisplayOrder())
        codes << dialog.DataSource1->value(row, column).toInt();
    return codes;
}

// Picks the column by its visible text but the operator by its item data, so the captions of the
// operators may change freely. A name that is not in a list gives index -1 and leaves that combo
// without a selection. A case option other than "maiusculas" or "minusculas" selects
// RadioIdentico.
void chooseSearch(WordSearchDialog &dialog, const QString &column, const QString &operador, const QString &caseOption,
                  const QString &word)
{
    dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->findText(column));
    dialog.ComboBox2->setCurrentIndex(dialog.ComboBox2->findData(operador));
    QRadioButton *option = caseOption == QLatin1String("maiusculas")   ? dialog.RadioMaiuscula
                           : caseOption == QLatin1String("minusculas") ? dialog.RadioMinuscula
                                                                       : dialog.RadioIdentico;
    option->setChecked(true);
    dialog.Word_Search->setText(word);
}

// Counts case-sensitively and only at the start of a line. The tests use it to show that a rebuilt
// statement holds one clause rather than one per search or click.
int linesHolding(const QString &text, const QString &start)
{
    int count = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(start))
            ++count;
    }
    return count;
}

// Sends a real mouse click to the header's viewport, the widget that receives mouse events in a
// scroll area. The column is a logical index, and sectionViewportPosition turns it into a position
// that allows for scrolling; the point lies 5 pixels inside the section at half the header's
// height.
void clickTitle(QTableView *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

} // namespace

// Holds the one database of the run. It is optional so that it is built in initTestCase and not
// when the test object is constructed.
class TestSearchDialogs : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

private Q_SLOTS:
    // Qt Test runs this once before the tests. The recording mode is set first, so it is already
    // in force when the database is set up, and the tests later read the messages through
    // recorded().
    void initTestCase()
    {
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        m_db.emplace();
        m_db->exec(Products);
        m_db->exec(Weighings);
    }
    // Runs before each test and each data row, so a check for exactly one recorded message counts
    // that test's messages alone.
    void init() { OperatorMessages::instance().clearRecorded(); }
    void cleanupTestCase() { m_db.reset(); }

    // Column, operator, case option and word: the rows found, and the row taken at once
    // when exactly one is found.
    void search_data()
    {
        // Each row fills one of two outcomes. With a valid "taken" the dialog must have closed by
        // itself and "shown" is not compared; with an invalid one the dialog must have stayed open
        // and "shown" is compared, order included.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("caseOption");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QList<int>>("shown");  // rows left in the grid (dialog still open)
        QTest::addColumn<QVariant>("taken");    // codigo returned when one row closed it

        // A default QVariant is invalid, which is how search() recognises a row where nothing was
        // taken.
        const QVariant none;
        QTest::newRow("one row closes") << "descricao" << "Contendo" << "maiusculas" << "toscana" << QList<int>() << QVariant(3);
        // The blanks around the word have to be dropped: neither 'Salsicha Hot Dog' nor 'salsicha
        // fina' contains the word with a blank on both sides.
        QTest::newRow("several rows stay") << "descricao" << "Contendo" << "maiusculas" << " salsicha " << QList<int>{1, 2} << none;
        QTest::newRow("nothing found") << "descricao" << "Contendo" << "maiusculas" << "cru" << QList<int>() << none;
        QTest::newRow("quote literal") << "descricao" << "Contendo" << "maiusculas" << "d'ouro" << QList<int>() << QVariant(4);
        // Pasted into the statement, this word would end the literal and add a condition true for
        // all ten rows. Compared as a plain value it equals no description, so the grid must be
        // empty.
        QTest::newRow("quote never ends the text") << "descricao" << "=" << "identico" << "x' OR '1'='1" << QList<int>() << none;
        // As a wildcard the percent sign would make 10% match 'Desconto 100 extra' too. Two rows
        // would then be found and the dialog would stay open, instead of closing with code 5.
        QTest::newRow("percent literal") << "descricao" << "Contendo" << "maiusculas" << "10%" << QList<int>() << QVariant(5);
        // As a wildcard the underscore would also match the X of 'PresuntoXCozido', giving rows 9
        // and 10 instead of 9 alone.
        QTest::newRow("underscore literal") << "descricao" << "Contendo" << "maiusculas" << "o_c" << QList<int>() << QVariant(9);
        QTest::newRow("double quote literal") << "descricao" << "Contendo" << "identico" << "\"Especial\"" << QList<int>() << QVariant(7);
        QTest::newRow("Iniciado") << "descricao" << "Iniciado" << "maiusculas" << "desconto" << QList<int>{5, 6} << none;
        QTest::newRow("Iniciado, not inside") << "descricao" << "Iniciado" << "maiusculas" << "extra" << QList<int>() << none;
        QTest::newRow("Finalizado") << "descricao" << "Finalizado" << "maiusculas" << "fina" << QList<int>() << QVariant(2);
        QTest::newRow("Contendo") << "descricao" << "Contendo" << "maiusculas" << "cozido" << QList<int>{9, 10} << none;
        // Code 8 is the inactive product. It is found here because this statement does not select
        // the ativo column and nothing else filters on it.
        QTest::newRow("=") << "descricao" << "=" << "maiusculas" << "bacon" << QList<int>() << QVariant(8);
        // Tells a number comparison from a text one: as text, '10' is less than '3' and code 10
        // would appear as well.
        QTest::newRow("<") << "codigo" << "<" << "identico" << "3" << QList<int>{1, 2} << none;
        QTest::newRow("<=") << "codigo" << "<=" << "identico" << "2" << QList<int>{1, 2} << none;
        // The same distinction from the other side: as text, '10' is not greater than '9' and
        // nothing would be found.
        QTest::newRow(">") << "codigo" << ">" << "identico" << "9" << QList<int>() << QVariant(10);
        QTest::newRow(">=") << "codigo" << ">=" << "identico" << "9" << QList<int>{9, 10} << none;
        QTest::newRow("<>") << "codigo" << "<>" << "identico" << "1" << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10} << none;
        QTest::newRow("Maiúsculas, any case") << "descricao" << "Iniciado" << "maiusculas" << "SALSICHA" << QList<int>{1, 2} << none;
        // The column and the word must both have ç folded to Ç. Folding ASCII letters alone on one
        // side would miss 'Linguiça Toscana'.
        QTest::newRow("Maiúsculas, beyond ASCII") << "descricao" << "Contendo" << "maiusculas" << "linguiça" << QList<int>() << QVariant(3);
        QTest::newRow("Minúsculas, any case") << "descricao" << "Iniciado" << "minusculas" << "SalSicha" << QList<int>{1, 2} << none;
        QTest::newRow("Minúsculas, beyond ASCII") << "descricao" << "Contendo" << "minusculas" << "LINGUIÇA" << QList<int>() << QVariant(3);
        // Codes 1 and 2 begin with the same word and differ only in the first letter's case, so
        // this row and the next each find one of them.
        QTest::newRow("Idêntico, lower") << "descricao" << "Iniciado" << "identico" << "salsicha" << QList<int>() << QVariant(2);
        QTest::newRow("Idêntico, capital") << "descricao" << "Iniciado" << "identico" << "Salsicha" << QList<int>() << QVariant(1);
        // A pattern on a number column works on the number's digits: 1 and 10 both begin with "1".
        QTest::newRow("Idêntico, pattern on a number") << "codigo" << "Iniciado" << "identico" << "1" << QList<int>{1, 10} << none;
    }

    // Runs one data row through a fresh dialog. The last check is a case-insensitive substring
    // test on the whole statement, so a word in the data must not occur there for another reason,
    // for example as part of a column name or as a digit in the text.
    void search()
    {
        QFETCH(QString, column);
        QFETCH(QString, operador);
        QFETCH(QString, caseOption);
        QFETCH(QString, word);
        QFETCH(QList<int>, shown);
        QFETCH(QVariant, taken);

        TF_PesquisaGlobal5 dialog;
        QList<int> left;
        bool stayedOpen = false;
        // Armed before Open, since Open does not return until the dialog has closed. The grid is
        // read even after a row was taken, which works because the dialog object is still alive.
        whileShown(&dialog, [&] {
            chooseSearch(dialog, column, operador, caseOption, word);
            dialog.B_Localiza->click();
            stayedOpen = dialog.isVisible();
            left = shownCodes(dialog);
        });
        // The first number is the position of the column to return, counted from 1: 1 returns the
        // code here, and keys() passes 2 to get the description. The second is the position of the
        // column preselected for searching, and the last argument names the column for the initial
        // order.
        const QVariant result = dialog.Open(AllProducts, 1, 2, 3, pgWordSearch, QStringLiteral("codigo"));
        if (taken.isValid()) {
            QVERIFY(!stayedOpen);
            QCOMPARE(result.toInt(), taken.toInt());
        } else {
            QVERIFY(stayedOpen);
            // The dialog was left open by the steps, so whileShown cancelled it, and a cancelled
            // Open must return a null value.
            QVERIFY(result.isNull());
            QCOMPARE(left, shown);
        }
        // The word travels as a parameter: the statement holds none of it.
        if (!word.trimmed().isEmpty())
            QVERIFY(!dialog.queryText().contains(word.trimmed(), Qt::CaseInsensitive));
    }

    // Searches three times in one showing. "desconto" finds 5 and 6, "extra" at the end finds 5
    // and 6 again, and "100 extra" at the end finds only 6, which closes the dialog with that
    // code.
    void twoSearchesLeaveOneFilter()
    {
        TF_PesquisaGlobal5 dialog;
        QList<int> afterFirst;
        whileShown(&dialog, [&] {
            chooseSearch(dialog, QStringLiteral("descricao"), QStringLiteral("Contendo"), QStringLiteral("maiusculas"),
                         QStringLiteral("desconto"));
            dialog.B_Localiza->click();
            afterFirst = shownCodes(dialog);
            dialog.Word_Search->setText(QStringLiteral("extra"));
            dialog.ComboBox2->setCurrentIndex(dialog.ComboBox2->findData(QStringLiteral("Finalizado")));
            dialog.B_Localiza->click();
            // A failed check inside the steps returns from the lambda only. The failure is
            // recorded, whileShown cancels the dialog, and the checks after Open still run.
            QCOMPARE(shownCodes(dialog), QList<int>({5, 6}));
            dialog.Word_Search->setText(QStringLiteral("100 extra"));
            dialog.B_Localiza->click();
        });
        QCOMPARE(dialog.Open(AllProducts, 1, 2, 3, pgWordSearch, QStringLiteral("codigo")).toInt(), 6);
        QCOMPARE(afterFirst, QList<int>({5, 6}));
        // The rows alone could not show stacked filters, because all three conditions together
        // also leave only code 6. Hence the count of WHERE lines and of markers in the final text.
        QCOMPARE(linesHolding(dialog.queryText(), QStringLiteral("WHERE ")), 1);
        QCOMPARE(linesHolding(dialog.queryText(), SearchStatement::WhereMarker), 1);
    }

    // A column name can only be one the statement returned; one that needs quoting is
    // searched as itself.
    void columnIsAlwaysAnIdentifier()
    {
        TF_PesquisaGlobal5 dialog;
        QList<int> afterForgedColumn;
        whileShown(&dialog, [&] {
            // Adds an entry that is no column of the statement. Placed unchecked between double
            // quotes, its text would close the identifier early and turn one column name into two
            // joined by a condition.
            dialog.ComboBox1->addItem(QStringLiteral("descricao\" IS NOT NULL OR \"codigo"));
            dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->count() - 1);
            dialog.Word_Search->setText(QStringLiteral("x"));
            dialog.B_Localiza->click();  // refused: reported, nothing run
            afterForgedColumn = shownCodes(dialog);
            // A real column whose name has a blank and an accent, so it can only be addressed in
            // quotes. It finds code 4 alone and the dialog closes.
            chooseSearch(dialog, QStringLiteral("Código Produto"), QStringLiteral("="), QStringLiteral("identico"), QStringLiteral("4"));
            dialog.B_Localiza->click();
        });
        // The statement brings its own WHERE, so the search has to work on top of it. Position 2
        // is returned, which is why the code search yields a description.
        const QVariant result = dialog.Open(QStringLiteral("SELECT codigo AS \"Código Produto\", descricao FROM kavro.pesquisa_teste "
                                                           "WHERE codigo <= 4"),
                                            2, 2, 3, pgWordSearch, QStringLiteral("Código Produto"));
        // All four rows of the statement are still there: the refused search neither filtered nor
        // emptied the grid.
        QCOMPARE(afterForgedColumn, QList<int>({1, 2, 3, 4}));
        QCOMPARE(result.toString(), QStringLiteral("Copa d'Ouro"));
    }

    // Each title click orders by that column alone, the initial order included.
    void titleClickOrders()
    {
        TF_PesquisaGlobal5 dialog;
        QStringList byDescription;
        QList<int> byCode;
        QString textAfterClicks;
        whileShown(&dialog, [&] {
            // Open already orders by descricao, so this click asks for the same order again; the
            // list must still be ascending, not reversed.
            clickTitle(dialog.DBGrid1, 1);
            for (const int row : dialog.rowsInDisplayOrder())
                byDescription << dialog.DataSource1->value(row, 1).toString();
            clickTitle(dialog.DBGrid1, 0);
            byCode = shownCodes(dialog);
            textAfterClicks = dialog.queryText();
        });
        dialog.Open(AllProducts, 1, 2, 3, pgWordSearch, QStringLiteral("descricao"));
        QStringList sorted = byDescription;
        // QString's less-than compares code units, so the test expects the same order from the
        // database: capitals before small letters, and 'PresuntoXCozido' before 'Presunto_Cozido'.
        // A collation that ignores case or punctuation would give another order.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(byDescription.size(), 10);
        QCOMPARE(byDescription, sorted);
        QCOMPARE(byCode, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(linesHolding(textAfterClicks, QStringLiteral("ORDER BY ")), 1);
        // The text must end right after "codigo", so neither the initial order by descricao nor
        // the first click survives as a second sort column.
        QVERIFY(textAfterClicks.endsWith(QStringLiteral("ORDER BY \"codigo\"")));
    }

    void rowIdIsHidden()
    {
        // The positions passed to Open count the hidden column too: 3 is descricao only when ROWID
        // is counted as 1.
        TF_PesquisaGlobal5 dialog;
        QStringList searchable;
        QString preselected;
        // Starts as true so that the test fails if the steps never run.
        bool rowIdShown = true;
        whileShown(&dialog, [&] {
            for (int i = 0; i < dialog.ComboBox1->count(); ++i)
                searchable << dialog.ComboBox1->itemText(i).toLower();
            preselected = dialog.ComboBox1->currentText().toLower();
            rowIdShown = !dialog.DBGrid1->isColumnHidden(0);
        });
        dialog.Open(QStringLiteral("SELECT codigo AS ROWID, codigo, descricao FROM kavro.pesquisa_teste"), 2, 3, 3,
                    pgWordSearch);
        QCOMPARE(searchable, QStringList({QStringLiteral("codigo"), QStringLiteral("descricao")}));
        QCOMPARE(preselected, QStringLiteral("descricao"));
        QVERIFY(!rowIdShown);
    }

    // The keys of the dialog: Enter on the search panel searches and moves to the grid,
    // Enter in the grid takes the row, Esc cancels, F3 searches.
    void keys()
    {
        TF_PesquisaGlobal5 dialog;
        QList<int> found;
        whileShown(&dialog, [&] {
            // Keys and focus are only dependable in an active window, so this must come before the
            // first keystroke.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            // Polls instead of checking once, because the focus may reach the field only after
            // further events have been handled.
            QTRY_VERIFY(dialog.Word_Search->hasFocus());
            // The word must find at least two rows. With a single one the search would take it at
            // once and there would be no grid left to move in.
            QTest::keyClicks(dialog.Word_Search, QStringLiteral("salsicha"));
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
            found = shownCodes(dialog);
            QVERIFY(dialog.DBGrid1->hasFocus());
            // Moves from the first row found, code 1, to the second, code 2, so the result shows
            // that the current row is taken and not simply the first.
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Down);
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(dialog.Open(AllProducts, 2, 2, 3, pgWordSearch, QStringLiteral("codigo")).toString(),
                 QStringLiteral("salsicha fina"));
        QCOMPARE(found, QList<int>({1, 2}));

        // The earlier timer is spent, so reusing the dialog needs new steps. This showing uses
        // pgSingle, in which the search panel is expected to be hidden.
        whileShown(&dialog, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(dialog.Open(AllProducts, 1, 2, 3, pgSingle).isNull());
        // The dialog is closed by now, so isVisible would be false for any child. isVisibleTo
        // tells whether the panel itself was hidden.
        QVERIFY(!dialog.Panel1->isVisibleTo(&dialog));
    }

    // The older member: its own operator order, the search button on the panel, and a
    // search that never takes a row by itself.
    void secondMember()
    {
        // Operator position 1 stands for "Contendo" in this dialog, whereas the report member
        // reaches the same operator with 3, so the numbers cannot be carried from one dialog to
        // the other.
        TF_PesquisaGlobal2 dialog;
        QVariant operador;
        QList<int> found;
        whileShown(&dialog, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            operador = dialog.ComboBox2->currentData();
            dialog.Word_Search->setText(QStringLiteral("toscana"));
            dialog.B_Pesquisa->click();
            found = shownCodes(dialog);
            // Exactly one row was found, yet the dialog must remain open; the Enter key in the
            // grid takes the row afterwards.
            QVERIFY(dialog.isVisible());
            dialog.DBGrid1->setFocus();
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(dialog.Open(AllProducts + QStringLiteral(" ORDER BY codigo"), 2, 2, 1, pgWordSearch).toString(),
                 QStringLiteral("Linguiça Toscana"));
        QCOMPARE(operador.toString(), QStringLiteral("Contendo"));
        QCOMPARE(found, QList<int>({3}));
        // This dialog searches with B_Pesquisa, and B_Localiza is null here, so shared code must
        // not use that button unchecked.
        QVERIFY(!dialog.B_Localiza);
    }

    // The first member: the caller's statement with its :WordSearch parameter, the row's
    // columns kept for GetResults, and title clicks that toggle the direction.
    void firstMember()
    {
        // Set up through members before Open, which takes no arguments here. The statement folds
        // only the column with upper(), so the word bound to :WordSearch has to arrive in
        // capitals.
        TF_PesquisaGlobal dialog;
        dialog.Query.setSql(QStringLiteral("SELECT codigo, descricao FROM kavro.pesquisa_teste "
                                           "WHERE upper(descricao) LIKE :WordSearch AND codigo < 5"));
        dialog.ResultField = 2;
        dialog.WordSearch = true;
        QList<int> onShow, ascending, descending;
        QString orderText;
        whileShown(&dialog, [&] {
            // The codigo < 5 condition leaves four rows, and all four are expected before any
            // search, so the parameter must first hold a pattern that matches every description.
            onShow = shownCodes(dialog);
            clickTitle(dialog.DBGrid1, 0);
            ascending = shownCodes(dialog);
            clickTitle(dialog.DBGrid1, 0);
            descending = shownCodes(dialog);
            // Read after the second click and before the search, so it holds the descending order.
            orderText = dialog.Query.sql();
            dialog.RadioIniciado->setChecked(true);
            // Has to lose its blanks and be capitalised to match the start of 'COPA D'OURO'. Only
            // code 4 matches, so the dialog closes by itself.
            dialog.Word_Search->setText(QStringLiteral(" copa "));
            dialog.B_Localiza->click();
        });
        QCOMPARE(dialog.Open().toString(), QStringLiteral("Copa d'Ouro"));
        // GetResults counts columns from 1 and gives any column of the taken row, not only the one
        // named by ResultField.
        QCOMPARE(dialog.GetResults(1).toInt(), 4);
        QCOMPARE(dialog.GetResults(2).toString(), QStringLiteral("Copa d'Ouro"));
        QCOMPARE(onShow.size(), 4);
        QCOMPARE(ascending, QList<int>({1, 2, 3, 4}));
        QCOMPARE(descending, QList<int>({4, 3, 2, 1}));
        // Pins the exact form of the rewritten text: lower-case keywords and the direction
        // repeated in a trailing comment. The single "order by" below shows that the second click
        // replaced the first click's clause.
        QVERIFY(orderText.endsWith(QStringLiteral(" order by \"codigo\" DESC /* ORDER DESC */")));
        QCOMPARE(orderText.count(QStringLiteral("order by")), 1);
        QVERIFY(orderText.contains(QStringLiteral(" where upper(descricao) LIKE :WordSearch AND codigo < 5")));

        // Opens again and cancels at once. The columns kept from the previous choice must be gone,
        // otherwise a caller could read code 4 as the answer to a cancelled search.
        whileShown(&dialog, [] {});
        QVERIFY(dialog.Open().isNull());
        QVERIFY(dialog.GetResults(1).isNull());
    }

    // A statement the order cannot be cut into (its first "order by" is inside a
    // subquery) is reported and keeps its previous text and rows.
    void firstMemberKeepsAnOrderThatFails()
    {
        // Cutting at the inner ORDER BY would lose the closing bracket and the alias x, so the
        // rewritten statement could not run.
        TF_PesquisaGlobal dialog;
        const QString sql = QStringLiteral("SELECT codigo, descricao FROM (SELECT codigo, descricao FROM kavro.pesquisa_teste "
                                           "WHERE codigo < 4 ORDER BY codigo DESC) x");
        dialog.Query.setSql(sql);
        QList<int> afterClick;
        whileShown(&dialog, [&] {
            clickTitle(dialog.DBGrid1, 1);
            afterClick = shownCodes(dialog);
        });
        QVERIFY(dialog.Open().isNull());
        QCOMPARE(dialog.Query.sql(), sql);
        // The rows with codes below 4 must still be in the grid after the failed click.
        QCOMPARE(afterClick.size(), 3);
        const auto messages = OperatorMessages::instance().recorded();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("Erro no filtro!"));
    }

    // A search that fails (here: its table away for a moment) is reported and leaves the
    // dialog as it was: title clicks and the next search work.
    void afterAFailedSearch()
    {
        int failures = 0;
        // Replaces the process-wide handler with one that counts. The guard is declared after the
        // counter and so runs first on exit, even when a check returns early, so the handler never
        // refers to a counter that is gone.
        setExceptionHandler([&failures](const std::exception &) { ++failures; });
        const auto restore = qScopeGuard([] { clearExceptionHandler(); });
        TF_PesquisaGlobal5 dialog;
        QStringList byDescription;
        QList<int> found;
        int failedSearches = 0;
        whileShown(&dialog, [&] {
            // The table is away only for the one click. It is renamed back straight after, since
            // the rest of this test and the tests that follow read it.
            m_db->exec(QStringLiteral("ALTER TABLE kavro.pesquisa_teste RENAME TO pesquisa_fora;"));
            chooseSearch(dialog, QStringLiteral("descricao"), QStringLiteral("Contendo"), QStringLiteral("maiusculas"),
                         QStringLiteral("salsicha"));
            dialog.B_Localiza->click();
            m_db->exec(QStringLiteral("ALTER TABLE kavro.pesquisa_fora RENAME TO pesquisa_teste;"));
            if (m_db->engine() == db::Engine::PostgreSQL) {
                // A word that is no number on a number column: the server refuses it.
                chooseSearch(dialog, QStringLiteral("codigo"), QStringLiteral(">"), QStringLiteral("identico"),
                             QStringLiteral("abc"));
                dialog.B_Localiza->click();
            }
            // Remembers the count at this point, so the later comparison with the final count
            // shows that the title click and the last search raised nothing more.
            failedSearches = failures;
            // Must bring all ten rows in order. A filter left behind by a failed search would
            // shorten the list or make this query fail too.
            clickTitle(dialog.DBGrid1, 1);
            for (const int row : dialog.rowsInDisplayOrder())
                byDescription << dialog.DataSource1->value(row, 1).toString();
            chooseSearch(dialog, QStringLiteral("descricao"), QStringLiteral("Contendo"), QStringLiteral("maiusculas"),
                         QStringLiteral("salsicha"));
            dialog.B_Localiza->click();
            found = shownCodes(dialog);
        });
        dialog.Open(AllProducts, 1, 2, 3, pgWordSearch, QStringLiteral("codigo"));
        // The missing table fails on either engine; the word "abc" adds a second failure only
        // where that step runs.
        QCOMPARE(failedSearches, m_db->engine() == db::Engine::PostgreSQL ? 2 : 1);
        QCOMPARE(failures, failedSearches);
        QStringList sorted = byDescription;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(byDescription.size(), 10);
        QCOMPARE(byDescription, sorted);
        QCOMPARE(found.size(), 2);
    }

    // A number typed as the plant writes it ("9,5") on a number column is compared as a
    // number, whatever the case option.
    void numberWordOnANumberColumn_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("caseOption");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QVariant>("taken");
        // The weights are 1.5, 10, 2.25 and 9.5 for codes 1, 2, 9 and 10. Above 2.25 lie 10 and
        // 9.5, hence codes 2 and 10; a text comparison would lose code 2, as '10' sorts before
        // '2.25'. At or below 2.25 lie codes 1 and 9, the bound included.
        QTest::newRow("= 9,5") << "=" << "identico" << "9,5" << QList<int>() << QVariant(10);
        QTest::newRow("> 2,25, capitals") << ">" << "maiusculas" << "2,25" << QList<int>{2, 10} << QVariant();
        QTest::newRow("<= 2,25, small letters") << "<=" << "minusculas" << "2,25" << QList<int>{1, 9} << QVariant();
    }

    void numberWordOnANumberColumn()
    {
        QFETCH(QString, operador);
        QFETCH(QString, caseOption);
        QFETCH(QString, word);
        QFETCH(QList<int>, shown);
        QFETCH(QVariant, taken);
        // A default QLocale is a copy of the current default. It is put back by the guard on each
        // way out, because the default locale belongs to the process and would otherwise carry the
        // comma into later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });

        TF_PesquisaGlobal5 dialog;
        QList<int> left;
        bool stayedOpen = false;
        whileShown(&dialog, [&] {
            chooseSearch(dialog, QStringLiteral("peso"), operador, caseOption, word);
            dialog.B_Localiza->click();
            stayedOpen = dialog.isVisible();
            left = shownCodes(dialog);
        });
        const QVariant result = dialog.Open(AllWeighings, 1, 2, 3, pgWordSearch, QStringLiteral("codigo"));
        if (taken.isValid()) {
            QVERIFY(!stayedOpen);
            QCOMPARE(result.toInt(), taken.toInt());
        } else {
            QVERIFY(stayedOpen);
            QCOMPARE(left, shown);
        }
    }

    // The report member's title clicks sort numbers as numbers and dates as dates.
    void reportSortsByValue()
    {
        // This dialog takes its input from parametrosPesquisa, which is filled before Open, and
        // returns an optional list of texts that is empty of value when cancelled.
        TF_PesquisaGlobal5Report dialog;
        dialog.parametrosPesquisa.Sql = AllWeighings;
        QList<QList<int>> orders;
        whileShown(&dialog, [&] {
            for (const int column : {0, 1, 2}) {
                clickTitle(dialog.DBGrid1, column);
                QList<int> codes = shownCodes(dialog);
                // Turns a descending list round, so the test checks how values compare without
                // fixing which direction a first click gives.
                if (dialog.DBGrid1->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder)
                    std::reverse(codes.begin(), codes.end());
                orders << codes;
            }
        });
        QVERIFY(!dialog.Open().has_value());
        // By weight the order is 1.5, 2.25, 9.5, 10, so codes 1, 9, 10, 2. By date it runs from
        // March 2025 to February 2026, so 10, 2, 1, 9; dates written day first and sorted as text
        // would give 9, 1, 10, 2.
        QCOMPARE(orders, QList<QList<int>>({{1, 2, 9, 10}, {1, 9, 10, 2}, {10, 2, 1, 9}}));
    }

    // With the defaults the report member searches the second column with "Contendo" and
    // returns the first; the defaults come back after every use.
    void reportDefaults()
    {
        TF_PesquisaGlobal5Report dialog;
        dialog.parametrosPesquisa.Sql = AllProducts + QStringLiteral(" WHERE codigo <= 4");
        QString column;
        QString operador;
        QList<int> onShow;
        whileShown(&dialog, [&] {
            column = dialog.ComboBox1->currentText().toLower();
            operador = dialog.ComboBox2->currentData().toString();
            onShow = shownCodes(dialog);
            // Typed in capitals while the data holds 'Ouro', so it is found only if the default
            // case option ignores case. Code 4 is the single match and is taken at once.
            dialog.Word_Search->setText(QStringLiteral("OURO"));
            dialog.B_Localiza->click();
        });
        const std::optional<QStringList> chosen = dialog.Open();
        QCOMPARE(column, QStringLiteral("descricao"));
        QCOMPARE(operador, QStringLiteral("Contendo"));
        QCOMPARE(onShow.size(), 4);
        QVERIFY(chosen.has_value());
        // Position 1 is the code, returned as text even though the column is a number.
        QCOMPARE(*chosen, QStringList({QStringLiteral("4")}));
        // The statement is cleared with the other settings, so a caller must set it again before
        // each Open.
        QVERIFY(dialog.parametrosPesquisa.Sql.isEmpty());
        QCOMPARE(dialog.parametrosPesquisa.ResultField.toInt(), 1);
        QCOMPARE(dialog.parametrosPesquisa.DefaultField.toInt(), 2);
        QCOMPARE(dialog.parametrosPesquisa.DefaultOperator.toInt(), 3);
        QVERIFY(!dialog.parametrosPesquisa.utilizaMultiplasSelecao);

        // Cancelled, and after an error: nothing returned, defaults back.
        dialog.parametrosPesquisa.Sql = AllProducts;
        dialog.parametrosPesquisa.ResultField = 2;
        whileShown(&dialog, [] {});
        QVERIFY(!dialog.Open().has_value());
        QCOMPARE(dialog.parametrosPesquisa.ResultField.toInt(), 1);
        dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT nada FROM kavro.tabela_que_nao_existe");
        // No steps are armed, because the statement fails before there is a dialog to operate. The
        // exception reaches the caller, and the settings must be reset on that path as well.
        QVERIFY_THROWS_EXCEPTION(std::exception, dialog.Open());
        QVERIFY(dialog.parametrosPesquisa.Sql.isEmpty());
    }

    void reportMultipleSelection_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QList<int>>("ticked");        // rows ticked (by their codes) before OK
        QTest::addColumn<bool>("invert");              // then "Inverter seleção"
        QTest::addColumn<QStringList>("expected");
        // Ticked as 4 then 2 but returned as 2 then 4: the result follows the order of the rows,
        // not the order of ticking.
        QTest::newRow("two rows ticked") << "" << QList<int>{4, 2} << false << QStringList{"2", "4"};
        QTest::newRow("inverted") << "" << QList<int>{4, 2} << true << QStringList{"1", "3"};
        // OK with nothing ticked gives an empty list that still counts as an answer, unlike a
        // cancel, which gives no list at all.
        QTest::newRow("none ticked") << "" << QList<int>{} << false << QStringList{};
        // A search that leaves one row returns that row although it was never ticked.
        QTest::newRow("one row found, not ticked") << "toscana" << QList<int>{} << false << QStringList{"3"};
    }

    void reportMultipleSelection()
    {
        QFETCH(QString, word);
        QFETCH(QList<int>, ticked);
        QFETCH(bool, invert);
        QFETCH(QStringList, expected);

        TF_PesquisaGlobal5Report dialog;
        // SEL comes first and serves as the tick column. The result position keeps its default of
        // 1, yet codes are expected back, so SEL is not counted there.
        dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT 0 AS SEL, codigo, descricao FROM kavro.pesquisa_teste "
                                                       "WHERE codigo <= 4 ORDER BY codigo");
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        bool barShown = false;
        QStringList searchable;
        whileShown(&dialog, [&] {
            barShown = dialog.pnlMultiplasSelecao->isVisible() && !dialog.DBGrid1->isColumnHidden(0);
            for (int i = 0; i < dialog.ComboBox1->count(); ++i)
                searchable << dialog.ComboBox1->itemText(i).toLower();
            QAbstractItemModel *grid = dialog.DBGrid1->model();
            // Looks up each row by its code in grid column 1 and ticks it in column 0 through the
            // view's own model, in the order the data gives.
            for (const int code : ticked) {
                for (int r = 0; r < grid->rowCount(); ++r) {
                    if (grid->index(r, 1).data().toInt() == code)
                        QVERIFY(grid->setData(grid->index(r, 0), Qt::Checked, Qt::CheckStateRole));
                }
            }
            if (invert)
                dialog.b_InverterSelecao->click();
            if (!word.isEmpty()) {
                dialog.Word_Search->setText(word);
                dialog.B_Localiza->click();
            }
            // The search for a single row may already have closed the dialog, and then OK is not
            // needed.
            if (dialog.isVisible())
                dialog.B_OK->click();
        });
        const std::optional<QStringList> chosen = dialog.Open();
        QVERIFY(barShown);
        QCOMPARE(searchable, QStringList({QStringLiteral("codigo"), QStringLiteral("descricao")}));
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, expected);
    }

    // The active column: only active rows at first, both, only inactive, and neither
    // (refused with a message).
    void reportActiveFilter()
    {
        // The boxes start with active ticked and inactive not. The clicks then lead to both,
        // active only, neither, and inactive only; the last works because the refused click leaves
        // the active box unticked.
        TF_PesquisaGlobal5Report dialog;
        dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT codigo, descricao, ativo FROM kavro.pesquisa_teste ORDER BY codigo");
        QList<int> activeOnly, both, afterNeither;
        bool activeColumnShown = true;
        QStringList searchable;
        QVariant inactiveColour;
        whileShown(&dialog, [&] {
            QVERIFY(dialog.pnlAtivo->isVisible());
            activeOnly = shownCodes(dialog);
            for (int i = 0; i < dialog.ComboBox1->count(); ++i)
                searchable << dialog.ComboBox1->itemText(i).toLower();
            activeColumnShown = !dialog.DBGrid1->isColumnHidden(2);
            dialog.chkInativos->click();
            both = shownCodes(dialog);
            // With all ten rows ordered by code, index 7 is code 8, the only inactive product.
            inactiveColour = dialog.DataSource1->data(dialog.DataSource1->index(7, 1), Qt::ForegroundRole);
            dialog.chkInativos->click();
            dialog.chkAtivos->click();  // neither: refused, the rows stay
            afterNeither = shownCodes(dialog);
            dialog.chkInativos->click();  // only the inactive one: taken at once
        });
        const std::optional<QStringList> chosen = dialog.Open();
        QCOMPARE(activeOnly, QList<int>({1, 2, 3, 4, 5, 6, 7, 9, 10}));
        QCOMPARE(both, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(afterNeither, activeOnly);
        QCOMPARE(inactiveColour.value<QColor>(), QColor(Qt::red));
        QVERIFY(!activeColumnShown);
        QCOMPARE(searchable, QStringList({QStringLiteral("codigo"), QStringLiteral("descricao")}));
        const auto messages = OperatorMessages::instance().recorded();
        // One message proves that only the neither state was refused and that the other changes
        // passed silently.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, QStringList({QStringLiteral("8")}));
    }

    // What the report member looks like with both panels, for the eye.
    void reportScreen()
    {
        // Selects both SEL and ativo, so the tick bar and the active filter appear together. The
        // word is typed but not searched, which keeps all rows in the picture.
        TF_PesquisaGlobal5Report dialog;
        dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT 0 AS SEL, codigo, descricao, ativo FROM kavro.pesquisa_teste ORDER BY codigo");
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        whileShown(&dialog, [&] {
            dialog.chkInativos->click();
            QAbstractItemModel *grid = dialog.DBGrid1->model();
            // Rows 1 and 2 are codes 2 and 3, as the statement orders by code.
            grid->setData(grid->index(1, 0), Qt::Checked, Qt::CheckStateRole);
            grid->setData(grid->index(2, 0), Qt::Checked, Qt::CheckStateRole);
            dialog.setCurrentRow(2);
            dialog.Word_Search->setText(QStringLiteral("salsicha"));
            // Saving does not create folders, so the folder is made first. The engine's name is
            // part of the file name, so runs on different engines do not overwrite each other's
            // picture.
            QDir().mkpath(QDir::temp().filePath(QStringLiteral("search-screens")));
            QVERIFY(dialog.grab().save(QDir::temp().filePath(QStringLiteral("search-screens/report-%1.png")).arg(test::engineName())));
        });
        QVERIFY(!dialog.Open().has_value());
    }
};

// Creates the QApplication that widgets need and runs the private slots. The .moc include after it
// is required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestSearchDialogs)
#include "tst_searchdialogs.moc"
