#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace prodauto::peripherals {

// Cuts the byte stream of one controller connection into messages. A message ends at a
// line end (CR, LF or both; empty lines are skipped). A controller that has never sent a
// line end on this connection ends its messages by pausing: what came before an idle gap
// of idleGapMs is one message. Once a line end has been seen, only line ends count, so a
// message that arrives in pieces is never cut at a pause. A message longer than
// maximumLength is kept up to that length, the rest up to its end is dropped, and it is
// marked oversized. Lives on the thread of its connection.
class MessageFramer : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultIdleGapMs = 300;
    static constexpr int defaultMaximumLength = 4000;

    explicit MessageFramer(QObject *parent = nullptr, int idleGapMs = defaultIdleGapMs,
                           int maximumLength = defaultMaximumLength);

    // Bytes as they arrived; emits every message they complete, in order.
    void feed(const QByteArray &data);
    // Ends the message in progress (the connection closed): emits it when not empty.
    void flush();

Q_SIGNALS:
    void messageReceived(const QByteArray &message, bool oversized);

private:
    void append(const char *begin, const char *end);
    void endMessage();

    QTimer m_idle;
    QByteArray m_pending;
    int m_maximumLength;
    bool m_oversized = false;
    bool m_usesLineEnds = false;
};

} // namespace prodauto::peripherals
