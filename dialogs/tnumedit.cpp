/*
 * Turns a line edit into a numeric field whose text is the only store of the value: Value() parses
 * it on each call and setValue() writes it back through plainText(). Typed keys pass through
 * keyPressEvent, which sorts out shortcuts and navigation, and then acceptCharacter, which may
 * change the key or the text before the insertion. Gaining the focus rewrites the text in plain
 * form; losing it checks the range and either emits exited() or brings the focus back. Without the
 * focus, paintEvent draws the formatted value and leaves the text as it is.
 */
#include "tnumedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace prodauto::dialogs {

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(plainText(0));
}

void TNumEdit::setAlignmentProperty(Qt::Alignment alignment)
{
    if (alignment == this->alignment())
        return;
    setAlignment(alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
}

void TNumEdit::setDecimals(int decimals)
{
    m_decimals = std::clamp(decimals, 0, 255);
    // Value() reads the text and not m_decimals, so it still gives the old number here. Writing it
    // back rounds for good: 3.456 at 2 decimals becomes 3.46.
    const double value = Value();
    setText(plainText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

QChar TNumEdit::decimalSeparator() const
{
    return QLocale().decimalPoint().front();
}

double TNumEdit::Value() const
{
    // Only the digits and the first decimal separator count: thousands separators,
    // blanks and the sign are skipped, the sign is read from the first character.
    const QChar separator = decimalSeparator();
    // The leading zero lets an empty text read as 0. With a comma as separator, "-1.234,50" is
    // collected as "01234.50" and gives -1234.5.
    QString number(QLatin1Char('0'));
    bool hasSeparator = false;
    const QString current = text();
    for (const QChar c : current) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number.append(c);
        } else if (c == separator && !hasSeparator) {
            number.append(QLatin1Char('.'));
            hasSeparator = true;
        }
    }
    double value = number.toDouble();
    if (number != QLatin1String("0") && current.startsWith(QLatin1Char('-')))
        value = -value;
    return value + 0.0;  // never -0
}

void TNumEdit::setValue(double value)
{
    // The range is not checked here; that waits until the focus leaves.
    setText(plainText(value));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::plainText(double value) const
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', m_decimals);
}

QString TNumEdit::formattedText() const
{
    if (!m_showSeparator)
        return plainText(Value());
    QLocale locale;
    // Only the grouping option is cleared, so other number options of the default locale stay in
    // force.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(Value(), 'f', m_decimals);
}

bool TNumEdit::inRange() const
{
    // Both ends must be 0 to switch the check off. With MinValue 5 and MaxValue left at 0 no value
    // passes.
    if (MinValue == 0 && MaxValue == 0)
        return true;
    const double value = Value();
    return MinValue <= value && value <= MaxValue;
}

// `key` is a reference because a comma or dot is turned into the locale's separator before
// keyPressEvent inserts it. False does not always mean refusal: the sign toggle and the step over
// the separator finish their work here and leave nothing to insert.
bool TNumEdit::acceptCharacter(QChar &key)
{
    const QChar separator = decimalSeparator();
    const QChar backspace(u'\b');
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit && key != QLatin1Char('-') && key != separator && key != backspace) {
        QApplication::beep();
        return false;
    }
    const QString current = text();
    const int caret = cursorPosition();
    const bool allSelected = hasSelectedText() && selectedText() == current;
    // Nothing goes in front of the sign.
    if (Value() < 0 && caret == 0 && !hasSelectedText() && key != QLatin1Char('-'))
        return false;
    if (key == separator && m_decimals == 0)
        return false;

    // Over a fully selected text the minus replaces everything and starts a negative number.
    // Otherwise it toggles the sign of a nonzero value and moves the caret along: caret 2 in
    // "12,50" becomes 3 in "-12,50". At value 0 the key is dropped.
    if (key == QLatin1Char('-')) {
        if (allSelected)
            return true;
        const double value = Value();
        if (value > 0) {
            setText(QLatin1Char('-') + current);
            setCursorPosition(caret + 1);
        } else if (value < 0) {
            setText(current.mid(1));
            setCursorPosition(std::max(0, caret - 1));
        }
        return false;
    }

    const qsizetype separatorAt = current.indexOf(separator);
    if (key == separator && !allSelected) {
        // A second separator is not inserted; the key just steps to the first decimal.
        if (separatorAt >= 0) {
            setCursorPosition(int(separatorAt) + 1);
            return false;
        }
        // A separator typed among the digits leaves at most `Decimals` digits after it.
        if (caret + m_decimals < current.size()) {
            // With 2 decimals, a separator typed at caret 2 of "12345" first cuts the text to
            // "1234"; the insertion then gives "12,34".
            setText(current.left(caret + m_decimals));
            setCursorPosition(caret);
        }
        return true;
    }

    if (separatorAt >= 0 && caret > separatorAt && current.size() - separatorAt - 1 >= m_decimals
        && !hasSelectedText() && key != backspace) {
        // With 2 decimals, 7 typed right after the comma of "12,50" cuts the text to "12,5", and
        // the insertion gives "12,75". At the very end there is no digit to push out, so the key
        // is refused.
        if (caret < current.size()) {
            // The decimals are full: the last one makes room for the one typed.
            setText(current.chopped(1));
            setCursorPosition(caret);
        } else {
            QApplication::beep();
            return false;
        }
    }
    return true;
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool printableKey = event->key() >= Qt::Key_Space && event->key() <= Qt::Key_AsciiTilde;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        // Of the keys that make a character with Ctrl or Alt only copy, paste and cut pass;
        // keys that move or select (Ctrl+arrows, Ctrl+Home) are no characters.
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)
            || event->matches(QKeySequence::Cut) || !printableKey) {
            // Pasted text does not pass through acceptCharacter; Value() picks the number out of
            // it and the next focusInEvent rewrites it.
            QLineEdit::keyPressEvent(event);
            return;
        }
        QApplication::beep();
        event->accept();
        return;
    }
    // Backspace is tested by its key code because its text is not printable. Keys without a single
    // printable character, such as the arrows, keep QLineEdit's own handling.
    const bool character = event->key() == Qt::Key_Backspace || (typed.size() == 1 && typed.front().isPrint());
    if (!character) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = event->key() == Qt::Key_Backspace ? QChar(u'\b') : typed.front();
    if (!acceptCharacter(key)) {
        event->accept();
        return;
    }
    if (key == QChar(u'\b'))
        backspace();
    else
        insert(QString(key));
    event->accept();
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    // The text is rebuilt from its value, so with 2 decimals a leftover "12," becomes "12,00"
    // before it is selected.
    setText(plainText(Value()));
    QLineEdit::focusInEvent(event);
    selectAll();
    Q_EMIT entered();
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    // QLineEdit can emit editingFinished() in this call, so a slot on that signal may meet a value
    // whose range has not been checked yet.
    QLineEdit::focusOutEvent(event);
    if (inRange()) {
        update();
        Q_EMIT exited();
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange();
    else
        QApplication::beep();
    // The focus comes back once the widget that took it has it.
    QTimer::singleShot(0, this, [this] {
        // This runs focusInEvent again, so entered() can come a second time with no exited() in
        // between.
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    const bool focused = hasFocus();
    QLineEdit::mousePressEvent(event);
    if (!focused)
        selectAll();
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // QLineEdit would paint text(), so the style supplies only the panel and the formatted value
    // is drawn over it by hand.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins());
    area.adjust(2, 0, -2, 0);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, formattedText());
}

} // namespace prodauto::dialogs
