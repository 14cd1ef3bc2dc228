#pragma once

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace prodauto::report {
class BandReport;
class ReportViewer;
}

namespace prodauto::dialogs {

class TNumEdit;

// The module's print preview: a maximised modal window that shows a report page by page,
// with page navigation, a page-number box, a zoom list and a print button. The pages are
// generated when the page box first takes the focus after the window shows.
class TF_Preview : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Preview(QWidget *parent = nullptr);

    // Shows `report` and returns when the window closes.
    void Execute(report::BandReport &Report);

    QToolBar *ToolBar1 = nullptr;
    QToolButton *B_Sair = nullptr;
    QToolButton *B_Imprime = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    report::ReportViewer *ppViewer1 = nullptr;
    QLabel *L_Status = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *Sair1 = nullptr;

    bool executed() const { return Executed; }

    void AdrockComboBox1Change();
    void NumEdit1Enter();
    void NumEdit1Exit();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Handles a key pressed in the page box; false when the box should take it.
    bool pageBoxKey(int key, Qt::KeyboardModifiers modifiers);
    void goToTypedPage();

    bool Executed = false;
};

// The open preview, or null.
inline QPointer<TF_Preview> F_Preview;

} // namespace prodauto::dialogs
