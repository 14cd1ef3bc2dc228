/*
 * Gives a dialog window its exit command and makes Enter move through its controls. The
 * constructor builds a tool button and a context-menu action that both end in close(), then
 * installs the form as a filter on the whole application. eventFilter therefore has to narrow what
 * it sees down to the form's own focus widget. What passes goes to enterPressed, whose result
 * decides whether the key stops there or still reaches the control.
 */
#include "tf_single_form5.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace prodauto::dialogs {

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent)
{
    // This call replaces the whole set of flags, so a button that is not listed, such as maximize,
    // is not asked for.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a tela"), QStyle::SP_DialogCloseButton);
    connect(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);

    PopupMenu3 = new QMenu(this);
    Sair1 = PopupMenu3->addAction(tr("&Sair"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Adding the action to the form as well lets Esc work while the popup menu is closed.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, &TF_Single_Form5::B_SairClick);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    // The form sees every key of its controls before they do.
    qApp->installEventFilter(this);
}

QToolButton *TF_Single_Form5::addToolButton(const QString &name, const QString &caption, const QString &hint,
                                            QStyle::StandardPixmap glyph)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A click leaves the focus in the control being edited, and focusNextChild() passes the button
    // by.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    ToolBar1->addWidget(button);
    return button;
}

void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

bool TF_Single_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *target = qobject_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        // One key press can pass this filter several times, at the native window and at the
        // parents of a widget that ignores it; the focus test makes Enter act once. Keypad Enter
        // counts too, as its keypad modifier is not in the mask.
        if (target && target == QApplication::focusWidget() && target->window() == this
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)))
            return enterPressed(target);
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

bool TF_Single_Form5::enterPressed(QWidget *target)
{
    // A grid's cell editor counts as the grid.
    QWidget *control = target;
    for (QWidget *w = target; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w)) {
            control = w;
            break;
        }
    }
    if (auto *grid = qobject_cast<QAbstractItemView *>(control)) {
        const QModelIndex current = grid->currentIndex();
        const int columns = grid->model() ? grid->model()->columnCount(current.parent()) : 0;
        if (columns > 0) {
            const int row = current.isValid() ? current.row() : 0;
            // With 4 columns, column 3 gives (3 + 1) % 4 = 0 in the same row; without a current
            // cell the grid starts at row 0, column 0.
            const int column = current.isValid() ? (current.column() + 1) % columns : 0;
            grid->setCurrentIndex(grid->model()->index(row, column, current.parent()));
        }
        // The key still goes on to the grid or its open cell editor, after the current cell has
        // moved.
        return false;
    }
    if (qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QTextEdit *>(control))
        return false;
    focusNextChild();
    return true;
}

} // namespace prodauto::dialogs
