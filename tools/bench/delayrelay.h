#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace prodauto::bench {

// A TCP relay on 127.0.0.1 that holds every byte for a fixed time in each direction before
// passing it on, as a plant network does: a client connecting to port() reaches
// targetHost:targetPort with `oneWay` added to each trip (twice that to each round trip).
// Each direction of a connection is one thread that reads as data comes and writes each
// piece when its time is due, so the delay adds to the time on the wire and does not cap the
// throughput. Stops on destruction, closing every connection.
class DelayRelay
{
public:
    DelayRelay(const QString &targetHost, quint16 targetPort, std::chrono::microseconds oneWay);
    ~DelayRelay();
    DelayRelay(const DelayRelay &) = delete;
    DelayRelay &operator=(const DelayRelay &) = delete;

    quint16 port() const { return m_port; }
    std::chrono::microseconds oneWay() const { return m_oneWay; }

    // Round trips of one byte through a relay delaying `oneWay` to an echo server of its own,
    // in ms, so a run can show what the relay itself adds (2 x oneWay when it is exact).
    static std::vector<double> echoRoundTrips(std::chrono::microseconds oneWay, int trips);

private:
    void acceptLoop();
    void pump(int from, int to);

    QString m_targetHost;
    quint16 m_targetPort;
    std::chrono::microseconds m_oneWay;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<int> m_sockets;         // every connection's two ends, closed on destruction
    std::vector<std::thread> m_pumps;
    std::thread m_acceptor;
};

} // namespace prodauto::bench
