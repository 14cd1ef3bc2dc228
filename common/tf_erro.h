#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace prodauto {

// The error form: every exception that reaches the module's event loop is shown here,
// as the database's operator text for it, with the raw message kept as technical
// information that can be copied.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // The application exception handler.
    void Translate(const std::exception &e);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    QString sMensagemTecnica;

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copiarinformaestcnicas1 = nullptr;
    QAction *Fechar1 = nullptr;
    // The raw message, shown when the operator opens "Detalhes".
    QToolButton *btnDetalhes = nullptr;
    QPlainTextEdit *mmDetalhes = nullptr;

    // Shows the form modally, centred (the operator-message presenter for errors).
    void present();

    // Shows the accounting inconsistencies recorded for an accounting integration error
    // (installed by the module: the list lives with the other dialogs).
    std::function<void()> accountingInconsistencyList;

protected:
    // The form lives from the module's start, before the operator's language is known: its
    // captions follow a change of language.
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QString translateMessage(const QString &message) const;
    // What the form shows first: the database's operator text for the message, or the
    // station's own words when it has none.
    QString operatorText(const QString &translated, const QString &message) const;
    void accountingInconsistency();
};

extern QPointer<TF_Erro> F_Erro;

} // namespace prodauto
