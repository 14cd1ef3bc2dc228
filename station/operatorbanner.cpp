/*
 * Keeps the operator messages in a list whose first entry is the one on screen. present counts a
 * repeat or appends, answer removes the first entry, and both finish in showCurrent, which redraws
 * everything from the list and hides the banner once it is empty. The repeat count belongs to the
 * first entry alone, so it starts again at 1 whenever another message takes that place.
 */
#include "operatorbanner.h"

#include "common/tf_mensagempadrao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace prodauto::station {

OperatorBanner::OperatorBanner(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlMensagem"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(3);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xD6));
    setPalette(background);

    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setFont(font);
    QPalette red = lblMsg->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(red);

    lblOrigem = new QLabel(this);
    lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
    lblOrigem->setAlignment(Qt::AlignCenter);
    lblOrigem->setWordWrap(true);
    QFont origemFont = font;
    origemFont.setPointSize(16);
    lblOrigem->setFont(origemFont);

    lblFila = new QLabel(this);
    lblFila->setObjectName(QStringLiteral("lblFila"));
    lblFila->setAlignment(Qt::AlignCenter);
    QFont filaFont = font;
    filaFont.setPointSize(14);
    filaFont.setBold(false);
    lblFila->setFont(filaFont);

    // A button an operator hits with a gloved hand.
    btnOk = new QPushButton(tr("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    QFont buttonFont = btnOk->font();
    buttonFont.setPointSize(18);
    buttonFont.setBold(true);
    btnOk->setFont(buttonFont);
    btnOk->setMinimumSize(200, 64);
    // The button never takes the keyboard focus, so keys meant for another field cannot press it
    // and answer a message unread.
    btnOk->setFocusPolicy(Qt::NoFocus);
    connect(btnOk, &QPushButton::clicked, this, &OperatorBanner::answer);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblOrigem);
    texts->addWidget(lblMsg, 1);
    texts->addWidget(lblFila);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addWidget(btnOk, 0, Qt::AlignVCenter);
    // Hidden explicitly, the banner does not appear along with its parent; only showCurrent brings
    // it up.
    hide();
}

void OperatorBanner::present(const OperatorMessage &message)
{
    // Played before the queue is looked at, so a message that is only counted or has to wait still
    // sounds.
    play(message);
    if (!m_queue.isEmpty() && m_queue.constFirst().text == message.text.trimmed()
        && m_queue.constFirst().title == message.title) {
        // The same again: the newest box it is about, counted on the message shown.
        m_queue.first().concerns = message.concerns;
        ++m_repeats;
        showCurrent();
        return;
    }
    // The text is stored trimmed because the comparison above trims the incoming one. Only the
    // message shown is compared: A, B, B leaves two B waiting behind A.
    OperatorMessage kept = message;
    kept.text = message.text.trimmed();
    // Index 0 is on screen, so room is made from index 1: with 50 already waiting, one more pushes
    // out the oldest of them.
    m_queue.append(kept);
    // A screen nobody answers (a headless station) keeps the newest: every message is in
    // the station's log as well.
    while (m_queue.size() > maximumWaiting + 1)
        m_queue.removeAt(1);
    // Only a message that found the list empty is now on screen; otherwise the count still belongs
    // to the one shown.
    if (m_queue.size() == 1)
        m_repeats = 1;
    showCurrent();
}

void OperatorBanner::answer()
{
    if (m_queue.isEmpty())
        return;
    m_queue.removeFirst();
    m_repeats = 1;
    showCurrent();
}

// The pointer leads into the list, so it must not be kept past the next present or answer.
const OperatorMessage *OperatorBanner::current() const
{
    return m_queue.isEmpty() ? nullptr : &m_queue.constFirst();
}

void OperatorBanner::showCurrent()
{
    if (m_queue.isEmpty()) {
        hide();
        return;
    }
    const OperatorMessage &message = m_queue.constFirst();
    QFont font = lblMsg->font();
    // The size the message asks for; the station's warnings have none and take the size of
    // the label thread's usual messages.
    font.setPointSize(message.fontSize > 0 ? message.fontSize : 20);
    lblMsg->setFont(font);
    lblMsg->setText(message.text);
    QString origem = message.concerns;
    // A standard message shows no title. For another kind, title "Aviso" with concerns "Linha 2"
    // gives "Aviso - Linha 2", and either one alone stands without the dash.
    if (message.kind != OperatorMessage::Kind::Standard && !message.title.isEmpty())
        origem = message.title + (origem.isEmpty() ? QString() : QStringLiteral(" - ") + origem);
    lblOrigem->setText(origem);
    lblOrigem->setVisible(!origem.isEmpty());
    QStringList fila;
    // The first arrival counts as 1, so the note starts with the second: "Repetida 2 vezes".
    if (m_repeats > 1)
        fila << tr("Repetida %1 vezes").arg(m_repeats);
    if (waiting() > 0)
        fila << tr("Outras mensagens a responder: %1").arg(waiting());
    lblFila->setText(fila.join(QStringLiteral(" - ")));
    lblFila->setVisible(!fila.isEmpty());
    show();
}

// Counts the sounds asked for, not whether one was heard.
void OperatorBanner::play(const OperatorMessage &message)
{
    if (!message.sound)
        return;
    ++m_sounds;
    TF_MensagemPadrao::TocarSomErro();
}

} // namespace prodauto::station
