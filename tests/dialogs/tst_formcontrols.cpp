// The numeric edit (typing rules, reading the text, display without the focus, range
// check on leaving) and the base forms (Enter as Tab, grids and memos, Esc).

#include "dialogs/tf_single_form5.h"
#include "dialogs/tnumedit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <QtTest>

using namespace prodauto::dialogs;

namespace {

// A shown window with a numeric edit and a plain edit to move the focus to.
struct EditWindow
{
    // Declared before the two edits, since members are built in declaration order and both take
    // its address as their parent. The window owns them and deletes them with itself, so this
    // struct must not.
    QWidget window;
    TNumEdit *edit = new TNumEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    EditWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
    }
    // A widget has the keyboard focus only while its window is active, so the tests wait here
    // before their first setFocus(); otherwise hasFocus() would stay false.
    bool active() { return QTest::qWaitForWindowActive(&window); }
};

} // namespace

// Each test, and each row of a data-driven one, builds its own window or form, so no text, caret
// or focus carries over. Only the default locale is shared.
class TestFormControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Gives the decimal comma and the thousands full stop that the expected texts are written
        // with. It has to be set before an edit is made or a number is formatted.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void typing_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");   // -1: everything selected
        QTest::addColumn<QString>("keys"); // "\b" is Backspace
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");

        QTest::newRow("decimals full, digit at the end refused") << 2 << "12,34" << 5 << "5" << "12,34" << 5;
        // The 5 goes in behind the comma and gives "12,534"; with room for two decimals the 4
        // falls off, leaving "12,53" with the caret behind the new digit.
        QTest::newRow("decimals full, digit inside drops the last") << 2 << "12,34" << 3 << "5" << "12,53" << 4;
        QTest::newRow("no separator with 0 decimals") << 0 << "12" << 2 << "," << "12" << 2;
        QTest::newRow("full stop becomes the separator") << 2 << "12" << 2 << "." << "12," << 3;
        // The comma typed at caret 1 inserts nothing but takes the caret behind the existing
        // comma, to 3. The 9 then goes in there: "12,934" is cut to "12,93", caret 4.
        QTest::newRow("second separator moves the caret") << 2 << "12,34" << 1 << ",9" << "12,93" << 4;
        // A comma at caret 1 would leave four decimals, "1,2345"; the text is cut to the two
        // allowed.
        QTest::newRow("separator among digits keeps the decimals") << 2 << "12345" << 1 << "," << "1,23" << 2;
        // The sign goes to the front wherever the caret stands, and the caret moves one place with
        // the digits, from 2 to 3. The next row is the way back, from 3 to 2.
        QTest::newRow("minus makes a value negative") << 2 << "12,5" << 2 << "-" << "-12,5" << 3;
        QTest::newRow("minus makes a value positive") << 2 << "-12,5" << 3 << "-" << "12,5" << 2;
        QTest::newRow("minus on zero changes nothing") << 2 << "0,00" << 4 << "-" << "0,00" << 4;
        // With everything selected the minus replaces the old number instead of changing its sign,
        // so a new negative number can be begun. A lone "-" is therefore a text the edit must
        // accept.
        QTest::newRow("minus over a whole selection is typed") << 2 << "12" << -1 << "-" << "-" << 1;
        // A digit let in at caret 0 would give "7-12", which is no number.
        QTest::newRow("nothing in front of the sign") << 2 << "-12" << 0 << "7" << "-12" << 0;
        QTest::newRow("letters and blanks refused") << 2 << "12" << 2 << "a b" << "12" << 2;
        // The caret stands behind the 3, so that digit goes and the 4 moves up; the decimals are
        // not filled up again while typing.
        QTest::newRow("backspace in full decimals removes one character") << 2 << "12,34" << 4 << "\b" << "12,4" << 3;
        QTest::newRow("digits typed in") << 2 << "" << 0 << "1,5" << "1,5" << 3;
    }

    void typing()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        EditWindow w;
        TNumEdit *edit = w.edit;
        edit->setDecimals(decimals);
        QVERIFY(w.active());
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        // Text and caret are set after the focus has arrived, because gaining the focus selects
        // the whole text and would undo the caret position of the row.
        edit->setText(text);
        if (caret < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(caret);
        // Keys are sent one at a time, as Backspace has to go out as a key press of its own and
        // not as a character.
        for (const QChar key : keys) {
            if (key == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString(key));
        }
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edit->cursorPosition(), expectedCaret);
    }

    // Keys with Ctrl or Alt: copy, paste and cut work; any other that would make a
    // character is refused (undo, select all, delete to the end, Alt with a digit).
    void controlKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("before");  // typed first
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("after");   // typed afterwards
        QTest::addColumn<QString>("expected");

        // The 3 typed afterwards shows whether anything was selected: after a working select all
        // it would replace the text and leave "3".
        QTest::newRow("Ctrl+A refused") << "12" << false << "" << QKeyCombination(Qt::ControlModifier, Qt::Key_A) << "3"
                                        << "123";
        // The 3 typed first gives undo something to take back; if it worked, the text would return
        // to "12".
        QTest::newRow("Ctrl+Z refused") << "12" << false << "3" << QKeyCombination(Qt::ControlModifier, Qt::Key_Z) << ""
                                        << "123";
        QTest::newRow("Ctrl+K refused") << "12" << false << "" << QKeyCombination(Qt::ControlModifier, Qt::Key_K) << ""
                                        << "12";
        QTest::newRow("Alt+digit refused") << "12" << false << "" << QKeyCombination(Qt::AltModifier, Qt::Key_5) << ""
                                           << "12";
        QTest::newRow("Ctrl+X cuts") << "12,5" << true << "" << QKeyCombination(Qt::ControlModifier, Qt::Key_X) << "7"
                                     << "7";
        QTest::newRow("Ctrl+C and Ctrl+V") << "12" << true << "" << QKeyCombination(Qt::ControlModifier, Qt::Key_C) << ""
                                           << "12";
    }

    void controlKeys()
    {
        QFETCH(QString, text);
        QFETCH(bool, selectAll);
        QFETCH(QString, before);
        QFETCH(QKeyCombination, key);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        EditWindow w;
        TNumEdit *edit = w.edit;
        QVERIFY(w.active());
        edit->setFocus();
        edit->setText(text);
        if (selectAll)
            edit->selectAll();
        else
            edit->setCursorPosition(int(text.size()));
        QTest::keyClicks(edit, before);
        QTest::keyClick(edit, key.key(), key.keyboardModifiers());
        QTest::keyClicks(edit, after);
        QCOMPARE(edit->text(), expected);
        if (key.key() == Qt::Key_C) {
            // What was copied pastes back.
            edit->setCursorPosition(int(edit->text().size()));
            // Setting the caret to the end has also dropped the selection, so the paste appends:
            // "12" becomes "1212". Pasted over the selection it would give "12" again, and a paste
            // that did nothing would go unnoticed.
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text(), text + text);
        }
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("minus zero") << "-0" << 0.0;
        QTest::newRow("thousands separators skipped") << "1.234,50" << 1234.5;
        QTest::newRow("negative") << "-1.234,50" << -1234.5;
        // The second comma is skipped like any other character that is not part of the number, and
        // the digits behind it still count: 1, then 2 and 3 as decimals.
        QTest::newRow("only the first separator") << "1,2,3" << 1.23;
        QTest::newRow("no digits") << "abc" << 0.0;
    }

    void reading()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        TNumEdit edit;
        edit.setText(text);
        QCOMPARE(edit.Value(), value);
        // Minus zero compares equal to zero, so the comparison above cannot tell them apart. The
        // sign bit may be set only when the expected value is below zero, which "-0" puts to the
        // test.
        QVERIFY(!std::signbit(edit.Value()) || value < 0);
    }

    // Without the focus the value shows with thousands separators, while editing as the
    // plain number; the text itself stays the plain number.
    void displayFollowsFocus()
    {
        EditWindow w;
        TNumEdit *edit = w.edit;
        QLineEdit *other = w.other;
        QVERIFY(w.active());
        // The focus is put elsewhere first, so that the value is set while the edit is only
        // displaying.
        other->setFocus();
        edit->setValue(1234567.5);
        QCOMPARE(edit->text(), QStringLiteral("1234567,50"));
        QCOMPARE(edit->formattedText(), QStringLiteral("1.234.567,50"));
        edit->setShowSeparator(false);
        QCOMPARE(edit->formattedText(), QStringLiteral("1234567,50"));
        edit->setShowSeparator(true);
        // Fewer decimals round the number and rewrite the text itself, not just the display:
        // 1234567,50 becomes 1234568.
        edit->setDecimals(0);
        QCOMPARE(edit->text(), QStringLiteral("1234568"));
        QCOMPARE(edit->formattedText(), QStringLiteral("1.234.568"));
        edit->setFocus();
        QCOMPARE(edit->selectedText(), edit->text());
    }

    void rangeOnLeaving()
    {
        EditWindow w;
        TNumEdit *edit = w.edit;
        QLineEdit *other = w.other;
        QVERIFY(w.active());
        edit->MinValue = 1;
        edit->MaxValue = 10;
        int outOfRange = 0;
        QSignalSpy exited(edit, &TNumEdit::exited);
        edit->setFocus();
        edit->setValue(11);
        other->setFocus();
        // Waits with the event loop running, so the focus may also come back a little after the
        // change that took it away.
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(exited.count(), 0);
        QCOMPARE(edit->selectedText(), edit->text());

        // With a handler set, the handler is called once for the attempt, and the focus still
        // returns and exited is still held back.
        edit->OnOutOfRange = [&] { ++outOfRange; };
        other->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(outOfRange, 1);
        QCOMPARE(exited.count(), 0);

        // The upper limit itself is in range, so leaving with 10 succeeds where 11 did not.
        edit->setValue(10);
        other->setFocus();
        QCOMPARE(exited.count(), 1);
        // Lets a return of the focus that is still queued take place, so that the next check would
        // catch it.
        QCoreApplication::processEvents();
        QVERIFY(other->hasFocus());
        QCOMPARE(outOfRange, 1);
    }

    void enterMovesOn()
    {
        TF_Single_Form5 form;
        // The order in which these widgets are created is their tab order, and that decides where
        // Enter goes from the first edit.
        auto *first = new QLineEdit(form.contentArea());
        auto *second = new QLineEdit(form.contentArea());
        auto *grid = new QTableView(form.contentArea());
        auto *model = new QStandardItemModel(2, 3, &form);
        grid->setModel(model);
        auto *memo = new QPlainTextEdit(form.contentArea());
        auto *layout = new QVBoxLayout(form.contentArea());
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(memo)})
            layout->addWidget(w);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        first->setFocus();
        first->setText(QStringLiteral("abc"));
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(second->hasFocus());
        QCOMPARE(first->text(), QStringLiteral("abc"));

        grid->setFocus();
        // Starts in the last column of the last row. Return goes round to column 0 of the same
        // row, and the keypad's Enter then goes one column on, to 1; the grid keeps the focus both
        // times.
        grid->setCurrentIndex(model->index(1, 2));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex(), model->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Enter);
        QCOMPARE(grid->currentIndex(), model->index(1, 1));
        QVERIFY(grid->hasFocus());

        // In a memo Return has to stay a line break, so the focus must not move on as it does from
        // the line edit.
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("b"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(memo->hasFocus());

        // Sent to the memo, to show that Esc reaches the form from a control that handles most
        // keys itself.
        QTest::keyClick(memo, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TestFormControls)
#include "tst_formcontrols.moc"
