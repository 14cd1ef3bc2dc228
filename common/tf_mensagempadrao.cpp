/*
 * Shows a large modal message with an optional error sound. MensagemPadrao hands the text to the
 * OperatorMessages service, while presentStandardMessage builds a dialog, sets its labels, buttons
 * and sound flag, and blocks in exec. Showing the dialog centres it and queues FormShow, which
 * reads DisparaSomErro, so the flag has to be set before exec.
 */
#include "tf_mensagempadrao.h"

#include "operatormessages.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include "platform/places/stationplaces.h"
#include <QStandardPaths>
#include <QVBoxLayout>

namespace prodauto {

// Creates all three buttons visible; the caller hides those it does not want. The window hints ask
// for a title bar without requesting a close button.
TF_MensagemPadrao::TF_MensagemPadrao(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    setWindowTitle(tr("Mensagem"));
    setFixedSize(710, 295);

    auto *pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsg->setLineWidth(3);

    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    lblMsg->setFont(font);
    QPalette pal = lblMsg->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(pal);

    lblOrigem = new QLabel(pnlMsg);
    lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
    lblOrigem->setAlignment(Qt::AlignCenter);
    lblOrigem->setWordWrap(true);
    QFont origemFont = font;
    origemFont.setPointSize(16);
    lblOrigem->setFont(origemFont);
    lblOrigem->hide();

    // Buttons an operator hits with a gloved hand.
    const auto floorButton = [pnlMsg](const QString &caption) {
        auto *button = new QPushButton(caption, pnlMsg);
        QFont buttonFont = button->font();
        buttonFont.setPointSize(18);
        buttonFont.setBold(true);
        button->setFont(buttonFont);
        button->setMinimumSize(200, 64);
        return button;
    };
    btnOk = floorButton(tr("Ok"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnSim = floorButton(tr("&Sim"));
    btnNao = floorButton(tr("&Não"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Gives 2, which keeps this answer apart from btnOk (Accepted, 1) and btnNao (Rejected, 0).
    connect(btnSim, &QPushButton::clicked, this, [this] { done(QDialog::Accepted + 1); });
    connect(btnNao, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSim);
    buttons->addWidget(btnNao);
    buttons->addWidget(btnOk);
    buttons->addStretch();
    auto *inner = new QVBoxLayout(pnlMsg);
    inner->addWidget(lblOrigem);
    inner->addWidget(lblMsg, 1);
    inner->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnlMsg);
}

QString TF_MensagemPadrao::soundFile()
{
    // The environment variable wins over the setting; when unset or empty, the setting is read,
    // with the fixed path as its default.
    const QString fromEnvironment = qEnvironmentVariable("PRODAUTO_ERROR_SOUND");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return places::setting(QStringLiteral("sound/errorFile"), QStringLiteral("/usr/share/prodauto/Erro.wav")).toString();
}

void TF_MensagemPadrao::TocarSomErro()
{
    const QString file = soundFile();
    const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    // A missing file, a missing aplay or a failed start all fall through to the beep. The player
    // runs detached, so the dialog does not wait for the sound, and an error during playback goes
    // unnoticed.
    if (QFile::exists(file) && !player.isEmpty() && QProcess::startDetached(player, {QStringLiteral("-q"), file}))
        return;
    QApplication::beep();
}

void TF_MensagemPadrao::FormShow()
{
    if (DisparaSomErro)
        TocarSomErro();
    // Lets pending events, such as painting, be handled before this returns.
    QCoreApplication::processEvents();
}

void TF_MensagemPadrao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Runs once the dialog's own event loop turns, so that nothing the operator does in
    // between can close it before that loop starts.
    QMetaObject::invokeMethod(this, &TF_MensagemPadrao::FormShow, Qt::QueuedConnection);
}

void presentStandardMessage(const QString &texto, int tamanhoFonte, bool tocarSom, const QString &origem)
{
    // Lives on the stack: a fresh dialog for each message, destroyed on return, so no text, font
    // or flag carries over.
    TF_MensagemPadrao form;
    form.lblOrigem->setText(origem);
    form.lblOrigem->setVisible(!origem.isEmpty());
    QFont font = form.lblMsg->font();
    // setPointSize needs a positive size; zero or less keeps the label's default.
    if (tamanhoFonte > 0)
        font.setPointSize(tamanhoFonte);
    form.lblMsg->setFont(font);
    form.lblMsg->setText(texto.trimmed());
    form.DisparaSomErro = tocarSom;
    form.btnSim->hide();
    form.btnNao->hide();
    form.btnOk->show();
    form.exec();
}

// Trims before the service receives the text; presentStandardMessage trims again, as it can also
// be called directly, and a second trim changes nothing.
void MensagemPadrao(const QString &texto, int tamanhoFonte, bool tocarSom)
{
    OperatorMessages::instance().standard(texto.trimmed(), tamanhoFonte, tocarSom);
}

} // namespace prodauto
