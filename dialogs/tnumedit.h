#pragma once

#include <QLineEdit>

#include <functional>

namespace prodauto::dialogs {

// A one-line edit box for a number. It lets through only what can make a number (digits,
// one decimal separator of the process's locale, the sign), keeps at most `Decimals`
// decimals, toggles the sign with the minus key, shows the value formatted (thousands
// separators when `ShowSeparator`) while it does not have the focus and the plain number
// while it is edited, and, with a range set, keeps the focus until the value is in it.
class TNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void setAlignmentProperty(Qt::Alignment alignment);
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);
    double Value() const;
    void setValue(double value);
    double MinValue = 0;
    double MaxValue = 0;
    // Called when the focus leaves with the value out of range (a beep when unset).
    std::function<void()> OnOutOfRange;

    // The value in fixed notation with `Decimals` decimals and no thousands separators.
    QString plainText(double value) const;
    // The value as shown without the focus.
    QString formattedText() const;
    // Whether the value is inside the range (always, when both ends are 0).
    bool inRange() const;

Q_SIGNALS:
    // The focus left the box with its value accepted (the range check passed).
    void exited();
    // The focus came into the box.
    void entered();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Applies the typing rules to one character; false when the key is consumed or refused.
    bool acceptCharacter(QChar &key);
    QChar decimalSeparator() const;

    int m_decimals = 2;
    bool m_showSeparator = true;
    bool m_selectAllAfterClick = false;
};

} // namespace prodauto::dialogs
