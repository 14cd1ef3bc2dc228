/*
 * Accepts TCP connections on a loopback port, opens one to the target for each, and moves bytes
 * between the two through timed queues. The constructor listens and starts acceptLoop, which gives
 * each connected pair two pump threads. A queue belongs to one pump, so the data needs no lock.
 * Sockets stay open in m_sockets until the destructor has joined the threads, so no descriptor
 * number is reused while a pump still holds it. echoRoundTrips measures the class against a small
 * echo server.
 */
#include "delayrelay.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace prodauto::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Polling wakes at least this often, so that a stopping relay is seen promptly.
constexpr auto StopCheck = std::chrono::milliseconds(100);

// Turns Nagle's algorithm off, which could otherwise hold a small piece back until earlier data is
// acknowledged and so blur the delay.
void noDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Repeats send until the kernel has taken all the data, since one call may take a part.
// MSG_NOSIGNAL turns a closed peer into false instead of a SIGPIPE.
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Returns a connected descriptor that the caller owns, or -1. inet_pton takes dotted IPv4 only, so
// a host name such as "localhost" gives -1.
int connectTo(const QString &host, quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    noDelay(fd);
    return fd;
}

} // namespace

DelayRelay::DelayRelay(const QString &targetHost, quint16 targetPort, std::chrono::microseconds oneWay)
    : m_targetHost(targetHost)
    , m_targetPort(targetPort)
    , m_oneWay(oneWay)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so bind picks a free one and getsockname reads it back for port().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 64) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // Taken before close, which may change errno.
        const std::string error = std::strerror(errno);
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("delay relay: cannot listen: " + error);
    }
    m_port = ntohs(address.sin_port);
    // Started last: the loop uses the listener, and a throw above leaves no thread to join.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DelayRelay::~DelayRelay()
{
    // The acceptor is joined first, so m_sockets and m_pumps can no longer grow. The shutdown then
    // wakes pumps blocked in recv or send, and the descriptors are closed once the pumps have
    // ended. Pieces still held are dropped.
    m_stopping = true;
    m_acceptor.join();
    {
        const std::lock_guard lock(m_mutex);
        for (const int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &t : m_pumps)
        t.join();
    for (const int fd : m_sockets)
        ::close(fd);
    ::close(m_listener);
}

void DelayRelay::acceptLoop()
{
    while (!m_stopping) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, int(StopCheck.count())) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        noDelay(client);
        const int server = connectTo(m_targetHost, m_targetPort);
        const std::lock_guard lock(m_mutex);
        m_sockets.push_back(client);
        // Without a target the client sees its connection end; its descriptor waits in m_sockets
        // for the destructor.
        if (server < 0) {
            ::shutdown(client, SHUT_RDWR);
            continue;
        }
        m_sockets.push_back(server);
        m_pumps.emplace_back([this, client, server] { pump(client, server); });
        m_pumps.emplace_back([this, client, server] { pump(server, client); });
    }
}

void DelayRelay::pump(int from, int to)
{
    // Wake when a piece is due, not up to the scheduler's default slack (50 µs) later.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    struct Piece
    {
        Clock::time_point due;
        QByteArray data;
    };
    std::deque<Piece> held;
    bool ended = false;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        // Pass on what is due.
        while (!held.empty() && held.front().due <= now) {
            if (!writeAll(to, held.front().data)) {
                ::shutdown(from, SHUT_RD);
                return;
            }
            held.pop_front();
        }
        // End of stream is passed on only after the last held piece, and for this direction alone;
        // the other pump may still be sending.
        if (ended && held.empty()) {
            ::shutdown(to, SHUT_WR);
            return;
        }
        // Pieces already due are gone, so the wait is above zero. A piece due in 250 µs gives {0,
        // 250000}, which poll's whole milliseconds could not express.
        const auto wait = held.empty() ? std::chrono::duration_cast<std::chrono::nanoseconds>(StopCheck)
                                       : std::min(std::chrono::duration_cast<std::chrono::nanoseconds>(StopCheck),
                                                  std::chrono::duration_cast<std::chrono::nanoseconds>(held.front().due - now));
        const timespec timeout{time_t(wait.count() / 1000000000), long(wait.count() % 1000000000)};
        // An ended stream stays readable, so asking for POLLIN again would make ppoll return at
        // once.
        pollfd p{from, short(ended ? 0 : POLLIN), 0};
        const int ready = ::ppoll(&p, 1, &timeout, nullptr);
        if (ready <= 0 || ended)
            continue;
        const ssize_t n = ::recv(from, buffer.data(), size_t(buffer.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ended = true;
            continue;
        }
        // Every piece gets the same delay, so the queue stays in due order. With 250 µs, pieces
        // read at 0 and 100 µs leave at 250 and 350 µs.
        held.push_back({Clock::now() + m_oneWay, buffer.left(n)});
    }
}

// Sends the next byte only when the last is back. The result is empty if the listener fails, and
// shorter than `trips` if a send or receive does.
std::vector<double> DelayRelay::echoRoundTrips(std::chrono::microseconds oneWay, int trips)
{
    // An echo server on 127.0.0.1, one connection.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (listener >= 0)
            ::close(listener);
        return {};
    }
    std::thread echo([listener] {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        noDelay(fd);
        char byte = 0;
        while (::recv(fd, &byte, 1, 0) == 1 && ::send(fd, &byte, 1, MSG_NOSIGNAL) == 1) {
        }
        ::close(fd);
    });
    std::vector<double> times;
    {
        // Leaving this block ends the relay and its connection to the echo server, whose recv then
        // stops the echo loop so that it can be joined.
        const DelayRelay relay(QStringLiteral("127.0.0.1"), ntohs(address.sin_port), oneWay);
        const int client = connectTo(QStringLiteral("127.0.0.1"), relay.port());
        if (client >= 0) {
            char byte = 'x';
            for (int i = 0; i < trips; ++i) {
                const Clock::time_point start = Clock::now();
                if (::send(client, &byte, 1, MSG_NOSIGNAL) != 1 || ::recv(client, &byte, 1, 0) != 1)
                    break;
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            ::close(client);
        }
    }
    echo.join();
    ::close(listener);
    return times;
}

} // namespace prodauto::bench
