#pragma once

#include "common/operatormessages.h"

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;

namespace prodauto::station {

// The operator messages of the running line, on the station screen instead of in a modal
// window: the big red text at the message's own size, the line and box it is about, the
// error sound when the message asks for it, and an "Ok" the operator presses when they can.
// The line goes on meanwhile. Messages that come while one is shown wait behind it in
// order; one that repeats the text shown (a printer that keeps failing) is counted on it
// instead of queued again.
class OperatorBanner : public QFrame
{
    Q_OBJECT

public:
    explicit OperatorBanner(QWidget *parent = nullptr);

    // Shows the message, or queues it behind the one shown.
    void present(const OperatorMessage &message);
    // The operator's answer to the message shown: the next one takes its place.
    void answer();

    // The message shown; none when the banner is hidden.
    const OperatorMessage *current() const;
    // Messages waiting behind the one shown.
    qsizetype waiting() const { return m_queue.size() > 0 ? m_queue.size() - 1 : 0; }
    // How many times the message shown came (1 when it came once).
    int repeats() const { return m_repeats; }
    // Sounds played since the banner was made (the error sound, or the beep that replaces it).
    int soundsPlayed() const { return m_sounds; }
    // Messages kept waiting at most; older ones give way to newer.
    static constexpr qsizetype maximumWaiting = 50;

    QLabel *lblMsg = nullptr;
    QLabel *lblOrigem = nullptr;
    QLabel *lblFila = nullptr;
    QPushButton *btnOk = nullptr;

private:
    void showCurrent();
    void play(const OperatorMessage &message);

    QList<OperatorMessage> m_queue;
    int m_repeats = 0;
    int m_sounds = 0;
};

} // namespace prodauto::station
