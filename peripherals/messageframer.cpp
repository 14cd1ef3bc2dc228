/*
 * Collects the bytes of a connection in m_pending and cuts them into messages, asking the
 * completeness rule whether the text may end. feed splits its input at CR and LF; line ends,
 * pauses and overdue timers then lead to endMessage, drop or markPiece. m_usesLineEnds selects
 * between the two ways of ending a message and is learned from the traffic. The other state
 * describes the text in progress and is reset when that text ends or is thrown away.
 */
#include "messageframer.h"

#include <algorithm>
#include <utility>

namespace prodauto::peripherals {

MessageFramer::MessageFramer(QObject *parent, int idleGapMs, int maximumLength)
    : QObject(parent)
    , m_maximumLength(maximumLength)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleGapMs);
    connect(&m_idle, &QTimer::timeout, this, &MessageFramer::pause);
    m_lineEndWait.setSingleShot(true);
    m_lineEndWait.setInterval(defaultLineEndWaitMs);
    connect(&m_lineEndWait, &QTimer::timeout, this, &MessageFramer::lineEndOverdue);
    m_incompleteLimit.setSingleShot(true);
    m_incompleteLimit.setInterval(defaultIncompleteLimitMs);
    connect(&m_incompleteLimit, &QTimer::timeout, this, &MessageFramer::incompleteOverdue);
}

bool MessageFramer::isComplete(const QByteArray &text) const
{
    const Completeness c = completeness(text);
    return c == Completeness::Complete || c == Completeness::Whole;
}

Completeness MessageFramer::completeness(const QByteArray &text) const
{
    if (m_rule)
        return m_rule(text);
    return text.isEmpty() ? Completeness::Incomplete : Completeness::Complete;
}

qsizetype MessageFramer::wholeStart() const
{
    // The full text is tried first and then the pieces in order, so the earliest whole start wins
    // and as little as possible is cut off.
    if (completeness(m_pending) == Completeness::Whole)
        return 0;
    for (const qsizetype start : m_pieces) {
        if (start < m_pending.size() && completeness(m_pending.mid(start)) == Completeness::Whole)
            return start;
    }
    return -1;
}

void MessageFramer::feed(const QByteArray &data)
{
    const char *begin = data.constData();
    const char *const end = begin + data.size();
    while (begin != end) {
        const char *lineEndAt = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        appendPiece(begin, lineEndAt);
        if (lineEndAt == end)
            break;
        // CR LF comes here twice; the second call finds nothing pending and ends no message.
        lineEnd();
        begin = lineEndAt + 1;
    }
    // Each feed restarts the pause. It also runs with nothing pending, because pause is what
    // clears m_junk and m_justEnded when no line end comes.
    if (!m_pending.isEmpty() || m_junk || m_justEnded)
        m_idle.start();
    // A complete message on a connection that sends line ends waits for its own, a while.
    if (m_usesLineEnds && !m_pending.isEmpty() && isComplete(m_pending))
        m_lineEndWait.start();
    else
        m_lineEndWait.stop();
}

void MessageFramer::appendPiece(const char *begin, const char *end)
{
    if (begin == end)
        return;
    m_justEnded = false;
    for (const char *at = begin; at != end && !m_junk;) {
        // Started by the first byte only, so later pieces do not extend the limit.
        if (m_pending.isEmpty())
            m_incompleteLimit.start();
        // Tested before a byte is added: with a limit of 4000, a text of exactly 4000 bytes still
        // fits and the next byte drops it.
        if (m_pending.size() >= m_maximumLength) {
            drop(QStringLiteral("longa demais"));
            m_junk = true;
            break;
        }
        if (m_usesLineEnds) {
            // Only a line end ends a message here: the piece goes in at once.
            const qsizetype size = qMin<qsizetype>(end - at, m_maximumLength - m_pending.size());
            // Takes no more than fits. With 3990 of 4000 bytes pending and 20 arriving, 10 go in
            // and the next turn drops the text.
            m_pending.append(at, size);
            at += size;
            continue;
        }
        // Ended by pauses: a whole message ends with its last byte, so messages joined in
        // one write come apart.
        m_pending.append(*at++);
        // A text that is complete but not whole waits for a pause, since its start is not
        // confirmed.
        if (isComplete(m_pending) && wholeStart() >= 0)
            endMessage();
    }
}

void MessageFramer::lineEnd()
{
    if (m_junk) {
        m_junk = false;
        return;
    }
    if (m_pending.isEmpty()) {
        // The line end right after a message: this connection ends its messages so.
        if (m_justEnded)
            m_usesLineEnds = true;
        return;
    }
    // The line end itself is not stored; only its place is marked. AtLineEnd passes this test and
    // ends below, which it does not do in pause.
    if (completeness(m_pending) == Completeness::Incomplete) {
        markPiece();
        return;
    }
    m_usesLineEnds = true;
    endMessage();
}

void MessageFramer::pause()
{
    m_justEnded = false;
    if (m_junk) {
        m_junk = false;
        return;
    }
    if (m_pending.isEmpty())
        return;
    // On a connection that uses line ends, a complete text keeps waiting for its own;
    // m_lineEndWait bounds that wait.
    if (!isComplete(m_pending) || m_usesLineEnds) {
        markPiece();
        return;
    }
    endMessage();
}

void MessageFramer::lineEndOverdue()
{
    if (m_pending.isEmpty() || !isComplete(m_pending))
        return;
    // The line no longer ends its messages with line ends.
    m_usesLineEnds = false;
    endMessage();
}

void MessageFramer::incompleteOverdue()
{
    // A complete text is left to its pause or line end. AtLineEnd does not count as complete here,
    // so it is dropped when its line end fails to come in time.
    if (!m_pending.isEmpty() && !isComplete(m_pending))
        drop(QStringLiteral("incompleta"));
}

void MessageFramer::flush()
{
    m_idle.stop();
    m_junk = false;
    m_justEnded = false;
    if (m_pending.isEmpty())
        return;
    if (!isComplete(m_pending))
        drop(QStringLiteral("incompleta ao fechar a conexão"));
    else if (m_usesLineEnds)
        drop(QStringLiteral("sem fim de linha ao fechar a conexão"));
    else
        endMessage();
}

void MessageFramer::discard()
{
    m_idle.stop();
    m_lineEndWait.stop();
    m_incompleteLimit.stop();
    m_pending.clear();
    m_pieces.clear();
    m_junk = false;
    // m_usesLineEnds is kept, so what was learned about the sender still holds for the next bytes.
    m_justEnded = false;
}

void MessageFramer::markPiece()
{
    // The current size is the offset the next byte will get. A line end followed by a pause would
    // mark the same offset twice, hence the check of the last entry.
    if (!m_pending.isEmpty() && (m_pieces.isEmpty() || m_pieces.constLast() != m_pending.size()))
        m_pieces << m_pending.size();
}

void MessageFramer::endMessage()
{
    // -1 means complete but not whole, and the full text is then the message. With two bytes of
    // noise, a pause and a whole message, start is 2 and the noise is reported as dropped.
    const qsizetype start = wholeStart();
    const QByteArray before = m_pending.left(qMax<qsizetype>(start, 0));
    // The cast keeps bytes from 0x80 up from counting as negative where char is signed.
    if (std::any_of(before.cbegin(), before.cend(), [](char c) { return quint8(c) > 0x20; }))
        Q_EMIT messageDropped(before, QStringLiteral("antes de uma mensagem"));
    const QByteArray message = m_pending.mid(qMax<qsizetype>(start, 0));
    // The text and its timers are reset before messageReceived goes out, so a receiver that calls
    // back finds nothing pending.
    m_pending.clear();
    m_pieces.clear();
    m_lineEndWait.stop();
    m_incompleteLimit.stop();
    m_justEnded = true;
    Q_EMIT messageReceived(message, false);
}

void MessageFramer::drop(const QString &reason)
{
    const QByteArray text = std::exchange(m_pending, QByteArray());
    m_pieces.clear();
    m_lineEndWait.stop();
    m_incompleteLimit.stop();
    // Blanks and control characters between messages are no message to speak of.
    if (std::any_of(text.cbegin(), text.cend(), [](char c) { return quint8(c) > 0x20; }))
        Q_EMIT messageDropped(text, reason);
}

} // namespace prodauto::peripherals
