/*
 * Lays out an empty dialog as two stacked areas: a white tool bar strip at its natural height and
 * a content widget that takes the remaining space. The content widget gets no layout here, so a
 * descendant installs its own on contentArea().
 */
#include "tf_global_form5.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

namespace prodauto::dialogs {

namespace {

QFrame *whiteStrip(QWidget *parent, const QString &name, int height)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(name);
    strip->setFixedHeight(height);
    // Without this a child widget does not paint its own background, and the white set in the
    // palette would not show.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(palette);
    return strip;
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("<Inserir um Título>"));

    Panel_ToolBar = whiteStrip(this, QStringLiteral("Panel_ToolBar"), 37);
    // whiteStrip() fixed the height at 37, which is 5 + 30 + 2 for the three parts stacked below.
    // Lifting the maximum lets the strip grow when ToolBar1 needs more than 30.
    Panel_ToolBar->setMinimumHeight(37);
    Panel_ToolBar->setMaximumHeight(QWIDGETSIZE_MAX);
    Panel_TopToolBar = whiteStrip(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), 5);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // 30 pixels as drawn; more when the platform's font needs it for the captions.
    ToolBar1->setMinimumHeight(30);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; }"
                                           "QToolButton { min-width: 70px; max-width: 70px; min-height: 26px; font-size: 8pt; }"));
    Panel_Separator_1 = whiteStrip(ToolBar1, QStringLiteral("Panel_Separator_1"), 26);
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addWidget(Panel_Separator_1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);
    auto *bar = new QVBoxLayout(Panel_ToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(Panel_TopToolBar);
    bar->addWidget(ToolBar1);
    bar->addWidget(Bevel_Panel);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    // The stretch factor of 1 gives the content the extra height when the dialog is enlarged.
    layout->addWidget(m_content, 1);
}

} // namespace prodauto::dialogs
