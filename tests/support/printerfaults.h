#pragma once

// Printers that fail as printers do, for the tests of printing: each fault is a real
// socket, file or FIFO; the network printer is the simulator of prodauto-sim.

#include "tools/sim/simulators.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTcpServer>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prodauto::test {

enum class PrinterFault {
    None,         // a ready network printer (the simulator)
    Refused,      // nobody listens on the printer's port
    Stalled,      // the printer accepts the connection and never reads
    ConnectHang,  // the printer's connection queue is full: the connect waits
    PaperOut,     // the printer holds the label: no paper
    HeadOpen,     // the printer holds the label: its head is open
    ReceiveOnly,  // a ready printer (or print server) that never answers the host status
    NotWritable,  // the device path does not exist
    DeviceFull,   // the device takes no data (/dev/full)
    BlockingFifo, // a FIFO whose reader does not read: its buffer is full
};

// A printer with one fault, reachable under port(); lives as long as the object.
class FaultyPrinter
{
public:
    explicit FaultyPrinter(PrinterFault fault)
        : simulator([](const QString &) {})
    {
        switch (fault) {
        case PrinterFault::None:
        case PrinterFault::Stalled:
        case PrinterFault::PaperOut:
        case PrinterFault::HeadOpen:
        case PrinterFault::ReceiveOnly:
            simulator.listen(0);
            simulator.setState(fault == PrinterFault::Stalled    ? sim::PrinterSimulator::State::Stalled
                               : fault == PrinterFault::PaperOut ? sim::PrinterSimulator::State::PaperOut
                               : fault == PrinterFault::HeadOpen ? sim::PrinterSimulator::State::HeadOpen
                                                                 : sim::PrinterSimulator::State::Ready);
            simulator.setReceiveOnly(fault == PrinterFault::ReceiveOnly);
            m_port = socketAddress(simulator.port());
            break;
        case PrinterFault::Refused: {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = socketAddress(probe.serverPort());
            break;
        }
        case PrinterFault::ConnectHang:
            m_port = socketAddress(fullListenQueue());
            break;
        case PrinterFault::NotWritable:
            m_port = QStringLiteral("/nonexistent/prodauto/lp0");
            break;
        case PrinterFault::DeviceFull:
            m_port = QStringLiteral("/dev/full");
            break;
        case PrinterFault::BlockingFifo:
            m_port = fullFifo();
            break;
        }
    }
    ~FaultyPrinter()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    FaultyPrinter(const FaultyPrinter &) = delete;
    FaultyPrinter &operator=(const FaultyPrinter &) = delete;

    QString port() const { return m_port; }

    sim::PrinterSimulator simulator;

private:
    static QString socketAddress(quint16 port) { return QStringLiteral("socket://127.0.0.1:%1").arg(port); }

    // A listening socket nobody accepts on, whose queue is filled by connections of our own:
    // the kernel drops further connection requests, and a connect waits.
    quint16 fullListenQueue()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        m_fds.push_back(listener);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener, 0);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        for (int i = 0; i < 4; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_fds.push_back(client);
            ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address);
        }
        ::usleep(100 * 1000);
        return ntohs(address.sin_port);
    }

    // A FIFO with a reader that reads nothing, its buffer filled up.
    QString fullFifo()
    {
        const QString path = m_dir.filePath(QStringLiteral("printer.fifo"));
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        m_fds.push_back(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK));
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        m_fds.push_back(writer);
        const QByteArray chunk(4096, 'x');
        while (::write(writer, chunk.constData(), size_t(chunk.size())) > 0) {
        }
        while (::write(writer, "x", 1) > 0) {
        }
        return path;
    }

    QTemporaryDir m_dir;
    std::vector<int> m_fds;
    QString m_port;
};

} // namespace prodauto::test
