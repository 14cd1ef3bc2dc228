#pragma once

#include <QMutex>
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

// The receive fields of the station form: what the line equipment last delivered.
struct StationMailboxes
{
    Mailbox vRetornoComPortLeitor;          // barcode reader packet, trimmed
    Mailbox vRetornoComPortBalanca;         // serial scale packet, trimmed
    Mailbox vRetornossClientBalanca;        // text of the scale socket
    Mailbox vRetornossClientAutomatizacao;  // text of the conveyor client socket, trimmed
    Mailbox vRetornossServerAutomatizacao;  // text a conveyor controller sent to the server socket
    Mailbox vRetornoBalancaIP;              // bookkeeping of the package exchange
    Mailbox vControleValor;                 // the last conveyor message consumed

    void wakeAll();
};

// Trims the way the equipment texts are trimmed: every character up to the blank,
// control characters such as STX and ETX included, goes from both ends.
QString trimmedText(const QString &text);

} // namespace prodauto::station
