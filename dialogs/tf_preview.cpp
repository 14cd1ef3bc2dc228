/*
 * Builds the print preview window, connects its buttons, menu and lists to the report viewer, and
 * turns keys pressed in the page box into scrolling and page turns. Execute gives the viewer a
 * report and blocks in exec. Showing the window clears Executed and focuses the page box, whose
 * entered signal makes NumEdit1Enter generate the pages once per showing. The viewer then reports
 * back through pageChanged and statusChanged, which refill the page box and the status label.
 * Focus is steered to the page box throughout, because the scrolling keys are caught by an event
 * filter on it.
 */
#include "tf_preview.h"

#include <QScreen>

#include "tnumedit.h"

#include "platform/report/reportviewer.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace prodauto::dialogs {

namespace {

// Makes a flat button owned by parent, which also supplies the style for the icon and so must not
// be null. An empty caption leaves the button with its icon alone; otherwise the text stands
// beside it.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &hint, QStyle::StandardPixmap icon,
                        const QString &caption = {})
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    if (!caption.isEmpty()) {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setAutoRaise(true);
    return button;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(tr("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(true);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    B_Sair = toolButton(this, QStringLiteral("B_Sair"), tr("Fechar a janela"), QStyle::SP_DialogCloseButton, tr("&Sair"));
    B_Imprime = toolButton(this, QStringLiteral("B_Imprime"), tr("Imprimir o relatório"), QStyle::SP_FileDialogDetailedView,
                           tr("&Imprime"));
    ToolBar1->addWidget(B_Sair);
    ToolBar1->addWidget(B_Imprime);
    ToolBar1->addSeparator();

    auto *paging = new QGroupBox(tr("Paginação"), this);
    SpeedButton3 = toolButton(paging, QStringLiteral("SpeedButton3"), tr("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = toolButton(paging, QStringLiteral("SpeedButton4"), tr("Página anterior"), QStyle::SP_MediaSeekBackward);
    NumEdit1 = new TNumEdit(paging);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    NumEdit1->setAlignmentProperty(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(70);
    SpeedButton5 = toolButton(paging, QStringLiteral("SpeedButton5"), tr("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = toolButton(paging, QStringLiteral("SpeedButton6"), tr("Última página"), QStyle::SP_MediaSkipForward);
    auto *pagingLayout = new QHBoxLayout(paging);
    pagingLayout->setContentsMargins(4, 2, 4, 2);
    // The casts give the braced list a single element type; with QToolButton and TNumEdit pointers
    // mixed, the loop could not deduce one.
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4),
                       static_cast<QWidget *>(NumEdit1), static_cast<QWidget *>(SpeedButton5),
                       static_cast<QWidget *>(SpeedButton6)})
        pagingLayout->addWidget(w);
    ToolBar1->addWidget(paging);

    auto *zoom = new QGroupBox(tr("Zoom"), this);
    AdrockComboBox1 = new QComboBox(zoom);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    // The order matters to AdrockComboBox1Change: positions 0 to 2 are recognised by index, and
    // the entries after them are read as a number followed by a percent sign. A new named entry
    // needs its own branch there.
    AdrockComboBox1->addItems({tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                               QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")});
    auto *zoomLayout = new QHBoxLayout(zoom);
    zoomLayout->setContentsMargins(4, 2, 4, 2);
    zoomLayout->addWidget(AdrockComboBox1);
    ToolBar1->addWidget(zoom);
    // Fixed width keeps both groups at their size hint instead of letting them spread along the
    // tool bar.
    paging->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    zoom->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setDeadSpace(30);
    QPalette viewerPalette = ppViewer1->palette();
    viewerPalette.setColor(QPalette::Dark, palette().color(QPalette::Dark));
    ppViewer1->setPalette(viewerPalette);
    // Agrees with entry 0 of the zoom list, which is the one current after the list is filled.
    ppViewer1->setZoomSetting(report::ReportViewer::ZoomSetting::PageWidth);
    // A click on the pages must not take the focus from the page box, or the keys handled in
    // pageBoxKey would stop working.
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    auto *Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    auto *statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(6, 2, 6, 2);
    statusLayout->addWidget(L_Status);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    Imprime1 = PopupMenu1->addAction(tr("Imprime"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Irparapgina1 = PopupMenu1->addAction(tr("Ir para página ..."));
    Irparapgina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addAction(tr("Zoom"));
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Sair1 = PopupMenu1->addAction(tr("Sair"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // The actions are added to the dialog as well, since the shortcuts of a context menu's actions
    // do not fire while they belong to that menu alone.
    addActions(PopupMenu1->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    connect(Sair1, &QAction::triggered, this, &QDialog::close);
    connect(B_Imprime, &QToolButton::clicked, ppViewer1, [this] { ppViewer1->print(); });
    connect(Imprime1, &QAction::triggered, ppViewer1, [this] { ppViewer1->print(); });
    connect(Irparapgina1, &QAction::triggered, NumEdit1, [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    connect(Zoom1, &QAction::triggered, AdrockComboBox1, [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    connect(SpeedButton3, &QToolButton::clicked, ppViewer1, &report::ReportViewer::firstPage);
    connect(SpeedButton4, &QToolButton::clicked, ppViewer1, &report::ReportViewer::priorPage);
    connect(SpeedButton5, &QToolButton::clicked, ppViewer1, &report::ReportViewer::nextPage);
    connect(SpeedButton6, &QToolButton::clicked, ppViewer1, &report::ReportViewer::lastPage);
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this, &TF_Preview::AdrockComboBox1Change);
    // Page turns made by buttons or keys come back here, so the box shows the viewer's own page
    // number rather than the one last typed.
    connect(ppViewer1, &report::ReportViewer::pageChanged, NumEdit1,
            [this] { NumEdit1->setValue(ppViewer1->absolutePageNo()); });
    connect(ppViewer1, &report::ReportViewer::statusChanged, L_Status, [this] { L_Status->setText(ppViewer1->status()); });
    connect(NumEdit1, &TNumEdit::entered, this, &TF_Preview::NumEdit1Enter);
    connect(NumEdit1, &TNumEdit::exited, this, &TF_Preview::NumEdit1Exit);
    // The filter sees a key before the box does, and the proxy passes focus given to the dialog on
    // to the box.
    NumEdit1->installEventFilter(this);
    setFocusProxy(NumEdit1);
}

// The viewer gets the report's address and generates from it while exec runs, so the caller must
// keep Report alive at least until this returns.
void TF_Preview::Execute(report::BandReport &Report)
{
    ppViewer1->setReport(&Report);
    // Maximised by a window manager; without one (a kiosk's screen) the preview takes the
    // screen's area itself, instead of opening at the size of its tool bar.
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    // The screen of the parent's window comes first, then the dialog's own; with neither, the
    // geometry is left as it is.
    if (const QScreen *screen = over && over->screen() ? over->screen() : this->screen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// Executed is cleared before the focus is set, because setFocus can bring on NumEdit1Enter, which
// would skip generating if the flag were still set from an earlier showing.
void TF_Preview::showEvent(QShowEvent *event)
{
    Executed = false;
    {
        // Without the blocker, going back to entry 0 would run AdrockComboBox1Change, which sets
        // the zoom and moves the focus before the base class has handled the event.
        const QSignalBlocker quiet(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    QDialog::showEvent(event);
    NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

// The first three entries are matched by index because their texts are translated. The others are
// parsed: "150%" loses its sign and becomes 150. Focus then returns to the page box, and the
// repeated entered signal is stopped by Executed.
void TF_Preview::AdrockComboBox1Change()
{
    using Zoom = report::ReportViewer::ZoomSetting;
    const QString chosen = AdrockComboBox1->currentText();
    const int index = AdrockComboBox1->currentIndex();
    if (index == 0)
        ppViewer1->setZoomSetting(Zoom::PageWidth);
    else if (index == 1)
        ppViewer1->setZoomSetting(Zoom::WholePage);
    else if (index == 2)
        ppViewer1->setZoomPercentage(100);
    else
        ppViewer1->setZoomPercentage(QString(chosen).remove(QLatin1Char('%')).toInt());
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// The box is entered again after each visit to the zoom list, so the flag keeps the report from
// being generated anew. It is set after generate returns; an exception there leaves it false.
void TF_Preview::NumEdit1Enter()
{
    if (Executed)
        return;
    ppViewer1->generate();
    Executed = true;
}

// Leaving the box confirms the typed page just as Return does.
void TF_Preview::NumEdit1Exit()
{
    goToTypedPage();
}

// toInt yields 0 for text that is not a whole number, and that 0 goes on to gotoPage.
void TF_Preview::goToTypedPage()
{
    ppViewer1->gotoPage(NumEdit1->plainText(NumEdit1->Value()).toInt());
}

// Returning true swallows the key, so the box does not also act on it; digits and other unhandled
// keys pass through to be typed.
bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (pageBoxKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Page Up and Page Down move ten single steps, and the scroll bar clamps the result: at 50 with a
// step of 20, Page Up asks for -150 and stops at 0. The next press turns the page. A page that
// fits entirely has a maximum of 0, so there each press turns the page at once.
bool TF_Preview::pageBoxKey(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar *vertical = ppViewer1->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->horizontalScrollBar();
    // The keypad flag is not part of the shift state.
    const Qt::KeyboardModifiers shift = modifiers & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToTypedPage();
        return true;
    case Qt::Key_PageUp:
        if (vertical->value() != 0) {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        } else {
            ppViewer1->priorPage();
            // The maximum is read after the page turn, so reading backwards goes on from the
            // bottom of the page.
            vertical->setValue(vertical->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        if (vertical->value() != vertical->maximum()) {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        } else {
            ppViewer1->nextPage();
            vertical->setValue(0);
        }
        return true;
    case Qt::Key_End:
        // The comparison is exact: Ctrl+End asks for the last page, while Ctrl+Shift+End scrolls
        // to the bottom of the current one. Home works the same way.
        if (shift == Qt::ControlModifier)
            ppViewer1->lastPage();
        else
            vertical->setValue(vertical->maximum());
        return true;
    case Qt::Key_Home:
        if (shift == Qt::ControlModifier)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        return true;
    // The arrows scroll the page by one step instead of moving the cursor within the box.
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        return true;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        return true;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        return true;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        return true;
    default:
        return false;
    }
}

} // namespace prodauto::dialogs
