#pragma once

#include <QMutex>
#include <QQueue>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <optional>

namespace prodauto::station {

// One text handed from a port or socket event on the user-interface thread to the
// reading thread: each delivery replaces the value as a whole. The reading thread waits
// on it with a short timeout, and wake() ends every wait at once, so a stop request is
// seen promptly.
class Mailbox
{
public:
    Mailbox() = default;
    Mailbox(const Mailbox &) = delete;
    Mailbox &operator=(const Mailbox &) = delete;

    void put(const QString &value);
    void clear() { put(QString()); }
    QString value() const;
    // For a stream cut into pieces (a TCP scale): a delivery adds to what is not yet
    // taken, and take() hands it all over at once, so each piece is read once and in order.
    // Nobody taking, only the newest maximumPending characters are kept.
    void append(const QString &piece);
    QString take();
    static constexpr qsizetype maximumPending = 4096;

    // Waits until the value is one `accept` takes, at most `timeoutMs` milliseconds or
    // until wake(); returns the value taken, or nothing.
    std::optional<QString> waitFor(const std::function<bool(const QString &)> &accept, int timeoutMs) const;
    // Ends the current waits (they return what they hold at that moment).
    void wake();

private:
    mutable QMutex m_mutex;
    mutable QWaitCondition m_changed;
    QString m_value;
    quint64 m_wakes = 0;
};

// One message of a conveyor controller: its text (8-bit, widened), the connection it came
// from (the answer goes back there; 0 for a client link, which has only one), and whether
// it was longer than a message may be (then cut, see peripherals::MessageFramer).
struct ControllerMessage
{
    QString text;
    quint64 connection = 0;
    bool oversized = false;
};

// The controller messages handed from the sockets on the user-interface thread to the
// reading thread, in arrival order: each is taken once, none overwrites another. The
// reading thread waits with a short timeout, and wake() ends every wait at once.
class MessageQueue
{
public:
    MessageQueue() = default;
    MessageQueue(const MessageQueue &) = delete;
    MessageQueue &operator=(const MessageQueue &) = delete;

    void push(ControllerMessage message);
    // The oldest message, waiting at most `timeoutMs` milliseconds or until wake().
    std::optional<ControllerMessage> take(int timeoutMs);
    qsizetype size() const;
    void clear();
    void wake();

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QQueue<ControllerMessage> m_messages;
    quint64 m_wakes = 0;
};

// The receive fields of the station form: what the line equipment last delivered.
struct StationMailboxes
{
    Mailbox vRetornoComPortLeitor;          // barcode reader packet, trimmed
    Mailbox vRetornoComPortBalanca;         // serial scale packet, trimmed
    Mailbox vRetornossClientBalanca;        // text of the scale socket
    MessageQueue vRetornossClientAutomatizacao;  // messages of the conveyor client socket
    MessageQueue vRetornossServerAutomatizacao;  // messages controllers sent to the server socket
    Mailbox vRetornoBalancaIP;              // bookkeeping of the package exchange
    Mailbox vControleValor;                 // the last conveyor message consumed

    void wakeAll();
};

// Trims the way the equipment texts are trimmed: every character up to the blank,
// control characters such as STX and ETX included, goes from both ends.
QString trimmedText(const QString &text);

} // namespace prodauto::station
