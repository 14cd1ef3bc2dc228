#pragma once

#include <QDialog>

class QFrame;
class QToolBar;

namespace prodauto::dialogs {

// The bare frame of the product's screens: a white tool bar strip at the top (a 5-pixel
// white strip, the 30-pixel tool bar and a 3-pixel line under it) above the screen's own
// content, which descendants put into contentArea().
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QWidget *contentArea() const { return m_content; }

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QFrame *Panel_Separator_1 = nullptr;
    QFrame *Bevel_Panel = nullptr;

private:
    QWidget *m_content = nullptr;
};

} // namespace prodauto::dialogs
