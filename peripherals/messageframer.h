#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace prodauto::peripherals {

// How far a text received from a controller is a message of its layout.
enum class Completeness {
    Incomplete,  // its last field has not come yet: it waits for the rest
    AtLineEnd,   // a message of its own only when a line end follows it (else it waits)
    Complete,    // it ends the way a message ends (its last field, a fault text)
    Whole,       // complete, and begins where a message of the layout begins
};

// Cuts the byte stream of one controller connection into messages.
//
// A text ends only when it is complete (see Completeness and setCompletenessRule): a
// message that arrives in pieces, whatever the pause between them, is one message. A
// complete text ends at a line end (CR, LF or both; empty lines are skipped) or, on a
// connection that ends its messages by pausing, after an idle gap of idleGapMs; a whole
// text on such a connection ends at once, so messages joined in one write are cut apart. A
// text complete only at a line end (AtLineEnd) ends there and never at a pause.
// Whether the connection ends its messages with line ends follows what it keeps sending:
// a line end right after a message says it does, a complete message left without one for
// lineEndWaitMs says it does not (and that message ends then).
//
// An incomplete text waits at most incompleteLimitMs from its first byte and is then
// dropped (messageDropped), as is one left at a disconnect. Pauses and line ends inside a
// text mark where a later piece began: when the text completes and a later piece is a
// whole message on its own, what came before it (line noise, the rest of a lost message)
// is dropped. A text longer than maximumLength can be no message: it is dropped with
// whatever follows it up to the next line end or pause.
//
// Without a rule every text that is not empty is complete (never whole: it ends at a line
// end or a pause). Lives on the thread of its connection.
class MessageFramer : public QObject
{
    Q_OBJECT

public:
    using CompletenessRule = std::function<Completeness(const QByteArray &text)>;

    static constexpr int defaultIdleGapMs = 300;
    static constexpr int defaultLineEndWaitMs = 2000;
    static constexpr int defaultIncompleteLimitMs = 3000;
    static constexpr int defaultMaximumLength = 4000;

    explicit MessageFramer(QObject *parent = nullptr, int idleGapMs = defaultIdleGapMs,
                           int maximumLength = defaultMaximumLength);

    void setCompletenessRule(CompletenessRule rule) { m_rule = std::move(rule); }
    void setIncompleteLimitMs(int milliseconds) { m_incompleteLimit.setInterval(milliseconds); }
    void setLineEndWaitMs(int milliseconds) { m_lineEndWait.setInterval(milliseconds); }

    // Bytes as they arrived; emits every message they complete, in order.
    void feed(const QByteArray &data);
    // The connection closed: a complete text still waiting for its pause is a message; an
    // incomplete one, or one still owing its line end, is dropped.
    void flush();
    // Forgets what is waiting, without a word (the station closed the connection).
    void discard();

    bool usesLineEnds() const { return m_usesLineEnds; }

Q_SIGNALS:
    // `oversized` is kept for the receivers' sake: an oversized text is dropped now.
    void messageReceived(const QByteArray &message, bool oversized);
    void messageDropped(const QByteArray &text, const QString &reason);

private:
    Completeness completeness(const QByteArray &text) const;
    // Complete or whole: it ends at a line end or a pause.
    bool isComplete(const QByteArray &text) const;
    // Where the whole message in the text begins (0, or a later piece), or -1.
    qsizetype wholeStart() const;
    void appendPiece(const char *begin, const char *end);
    void lineEnd();
    void pause();
    void lineEndOverdue();
    void incompleteOverdue();
    void endMessage();
    void drop(const QString &reason);
    void markPiece();

    CompletenessRule m_rule;
    QTimer m_idle;
    QTimer m_lineEndWait;
    QTimer m_incompleteLimit;
    QByteArray m_pending;
    QList<qsizetype> m_pieces;  // offsets in m_pending where a later piece began
    qsizetype m_maximumLength;
    bool m_junk = false;        // dropping an oversized text up to its end
    bool m_usesLineEnds = false;
    bool m_justEnded = false;   // a message ended and no byte or pause came since
};

} // namespace prodauto::peripherals
