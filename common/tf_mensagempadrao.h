#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace prodauto {

// The large, always-on-top operator message: big red text, one "Ok" button and, when
// asked for, the error sound.
class TF_MensagemPadrao : public QDialog
{
    Q_OBJECT
public:
    explicit TF_MensagemPadrao(QWidget *parent = nullptr);

    QLabel *lblMsg = nullptr;
    // The line and box the message is about (hidden when not known).
    QLabel *lblOrigem = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnSim = nullptr;
    QPushButton *btnNao = nullptr;
    bool DisparaSomErro = false;

    void FormShow();
    static void TocarSomErro();

    // The error sound file: the "sound/errorFile" setting or PRODAUTO_ERROR_SOUND.
    static QString soundFile();

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the message modally (through the operator-message service: recorded instead of
// shown in headless runs) and returns when the operator presses "Ok".
void MensagemPadrao(const QString &texto, int tamanhoFonte, bool tocarSom);

// Shows one standard message on screen: the presenter the module installs.
void presentStandardMessage(const QString &texto, int tamanhoFonte, bool tocarSom, const QString &origem = {});

} // namespace prodauto
