#pragma once

#include "tf_global_form5.h"

#include <QStyle>

class QAction;
class QMenu;
class QToolButton;

namespace prodauto::dialogs {

// The frame of a single-record screen: the exit button ("Sair", also Esc) and Enter moving
// on to the next control as Tab does. In a grid Enter moves to the next column (from the
// last back to the first) and in a multi-line text it breaks the line.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *Sair1 = nullptr;

    void FormCreate();
    void B_SairClick();

protected:
    // A navy tool bar button with its glyph above the caption, appended to the tool bar.
    QToolButton *addToolButton(const QString &name, const QString &caption, const QString &hint,
                               QStyle::StandardPixmap glyph);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter pressed in `target`; true when the key was handled here.
    bool enterPressed(QWidget *target);
};

} // namespace prodauto::dialogs
