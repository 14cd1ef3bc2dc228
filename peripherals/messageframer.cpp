#include "messageframer.h"

#include <algorithm>

namespace prodauto::peripherals {

MessageFramer::MessageFramer(QObject *parent, int idleGapMs, int maximumLength)
    : QObject(parent)
    , m_maximumLength(maximumLength)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleGapMs);
    connect(&m_idle, &QTimer::timeout, this, &MessageFramer::endMessage);
}

void MessageFramer::feed(const QByteArray &data)
{
    const char *begin = data.constData();
    const char *const end = begin + data.size();
    while (begin != end) {
        const char *lineEnd = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        append(begin, lineEnd);
        if (lineEnd == end)
            break;
        m_usesLineEnds = true;
        m_idle.stop();
        endMessage();
        begin = lineEnd + 1;
    }
    if (!m_usesLineEnds && (!m_pending.isEmpty() || m_oversized))
        m_idle.start();
}

void MessageFramer::flush()
{
    m_idle.stop();
    endMessage();
}

void MessageFramer::append(const char *begin, const char *end)
{
    const qsizetype room = m_maximumLength - m_pending.size();
    const qsizetype size = end - begin;
    m_pending.append(begin, qMin(room, size));
    if (size > room)
        m_oversized = true;
}

void MessageFramer::endMessage()
{
    if (m_pending.isEmpty() && !m_oversized)
        return;
    const QByteArray message = std::exchange(m_pending, QByteArray());
    const bool oversized = std::exchange(m_oversized, false);
    Q_EMIT messageReceived(message, oversized);
}

} // namespace prodauto::peripherals
