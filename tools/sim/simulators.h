#pragma once

// Line equipment simulators: what a commissioning engineer, the demo and the tests run
// in place of the plant's scales, barcode readers and conveyor controllers.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QHostAddress;
class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace prodauto::sim {

// One step of a package sequence. Script lines:
//   TEXT            send TEXT (a reading, a controller message); "send TEXT" as well
//   weight KG       the scale now shows KG (stable)
//   moving KG       the scale now shows KG, not stable yet
//   silent          the scale sends nothing
//   sleep MS        pause
//   disconnect      drop the connection (a TCP client connects again)
//   # ...           comment; blank lines are skipped
struct Step
{
    enum class Kind { Send, Weight, Moving, Silent, Sleep, Disconnect };
    Kind kind = Kind::Send;
    QString text;
    double weight = 0;
    int milliseconds = 0;
};

// The steps of a script text; false with a message naming the line on a bad line.
bool parseScript(const QString &script, QList<Step> &steps, QString *error);

// A scale frame: STX, the weight as eight characters with the point ("0020.800"), the
// stability character ('E' stable, 'I' moving), ETX.
QByteArray scaleFrame(double kilograms, bool stable);
// An Aplipack controller message: two characters, the alphanumeric pre-label id (7),
// a blank, the product code (6), three characters (the third and fourth are the pieces),
// a blank, the weight in kg (5 characters with the point).
QString aplipackMessage(const QString &alphanumericId, int productCode, int pieces, double kilograms);

// Where every simulator writes what it sends and receives.
using Logger = std::function<void(const QString &line)>;
Logger standardLogger(const QString &name);

// What a simulator sends through: a serial device, a TCP peer.
class Endpoint : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Ready to send now.
    virtual bool isReady() const = 0;
    virtual void send(const QByteArray &data) = 0;
    // Drops the connection (clients reconnect by themselves).
    virtual void dropConnection() {}
Q_SIGNALS:
    void received(const QByteArray &data);
    void readyChanged();
};

// A serial device: a path given (a terminal, a pseudo-terminal end), or a new
// pseudo-terminal pair made by socat whose station end appears as `link`.
class SerialEndpoint : public Endpoint
{
    Q_OBJECT
public:
    explicit SerialEndpoint(QObject *parent = nullptr);
    ~SerialEndpoint() override;
    // Opens a device path. False with errorString().
    bool openDevice(const QString &path);
    // Makes a pseudo-terminal pair; the station opens `link`.
    bool createPty(const QString &link);
    QString errorString() const { return m_error; }
    bool isReady() const override { return m_fd >= 0; }
    void send(const QByteArray &data) override;

private:
    void readAvailable();
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QProcess m_socat;
    QString m_deviceEnd;
    QString m_error;
};

// A TCP server the station connects to (Aplipack controller, TCP scale): sends to every
// connected peer.
class TcpServerEndpoint : public Endpoint
{
    Q_OBJECT
public:
    explicit TcpServerEndpoint(QObject *parent = nullptr);
    bool listen(quint16 port);
    // On another address than loopback (a network namespace's own, say).
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    QString errorString() const;
    bool isReady() const override;
    void send(const QByteArray &data) override;
    void dropConnection() override;
    int peerCount() const;

private:
    QTcpServer *m_server;
    QList<QPointer<QTcpSocket>> m_peers;
};

// A TCP client towards the station's server (Torfresma, WR Automação controllers):
// connects, and connects again whenever the connection is lost.
class TcpClientEndpoint : public Endpoint
{
    Q_OBJECT
public:
    TcpClientEndpoint(const QString &host, quint16 port, QObject *parent = nullptr);
    bool isReady() const override;
    void send(const QByteArray &data) override;
    void dropConnection() override;
    // Connections made so far.
    int connectionCount() const { return m_connections; }

private:
    void connectLater(int milliseconds);
    QTcpSocket *m_socket;
    QTimer m_retry;
    QString m_host;
    quint16 m_port;
    int m_connections = 0;
};

// A scale: keeps sending its frame every interval while not silent.
class ScaleSimulator : public QObject
{
    Q_OBJECT
public:
    ScaleSimulator(Endpoint *endpoint, Logger log, int intervalMs = 100, QObject *parent = nullptr);
    void setWeight(double kilograms, bool stable);
    void setSilent();
    bool isSilent() const { return m_silent; }

private:
    void tick();
    QPointer<Endpoint> m_endpoint;
    Logger m_log;
    QTimer m_timer;
    QByteArray m_frame;
    bool m_silent = true;
    QByteArray m_lastLogged;
};

// Plays a package sequence: sends through the endpoint (waiting until it is ready),
// drives the scale, pauses `pauseMs` after each message, and logs what comes back.
class ScriptPlayer : public QObject
{
    Q_OBJECT
public:
    ScriptPlayer(Endpoint *endpoint, ScaleSimulator *scale, Logger log, QObject *parent = nullptr);
    void setPause(int milliseconds) { m_pause = milliseconds; }
    // Appended to each message sent ("\n" for a barcode reader).
    void setTerminator(const QByteArray &terminator) { m_terminator = terminator; }
    void play(const QList<Step> &steps);
    // Adds steps to what is still to play.
    void append(const QList<Step> &steps);
    bool isDone() const { return m_next >= m_steps.size() && !m_waiting; }
    // Text received from the station so far.
    QList<QByteArray> received() const { return m_received; }

Q_SIGNALS:
    void finished();
    void replyReceived(const QByteArray &data);

private:
    void runNext();
    void waitThenRun(int milliseconds);

    QPointer<Endpoint> m_endpoint;
    QPointer<ScaleSimulator> m_scale;
    Logger m_log;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    int m_pause = 1000;
    QByteArray m_terminator;
    QList<QByteArray> m_received;
    bool m_waiting = false;
};

// A network label printer on raw TCP (port 9100 at a plant): takes labels, counts a ZPL
// label (^XA ... ^XZ) as printed when it is ready, a job of any other language when the
// station half-closes the connection, and answers the host status query ~HS with its
// flags. Its state changes on command: paper out and head open keep the labels in its
// buffer; a stalled printer accepts connections and never reads.
class PrinterSimulator : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, PaperOut, HeadOpen, Stalled };

    explicit PrinterSimulator(Logger log, QObject *parent = nullptr);
    bool listen(quint16 port);
    // Takes no more connections (a printer switched off, or refusing them).
    void close();
    quint16 port() const;
    QString errorString() const;

    void setState(State state);
    State state() const { return m_state; }
    // A printer (or a print server before one) that only receives: it prints what it gets
    // and closes its side when the sender has closed its own, but never answers the host
    // status query.
    void setReceiveOnly(bool receiveOnly) { m_receiveOnly = receiveOnly; }
    // Switched off and on again: its connections dropped, what it held or had not read yet
    // gone, ready.
    void restart();
    // "ready", "paper-out", "head-open", "stall", "restart", "receive-only", "answer-status";
    // false for an unknown command.
    bool command(const QString &text);
    // The labels printed so far, each as the printer received it.
    QList<QByteArray> printed() const { return m_printed; }
    // Labels it holds until it is ready again (cancelled by ~JA).
    int heldCount() const { return int(m_held.size()); }

Q_SIGNALS:
    void labelPrinted(const QByteArray &label);

private:
    struct Peer
    {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
    };
    void accept();
    void readFrom(QTcpSocket *socket);
    void takeLabels(QByteArray &buffer, bool endOfJob);
    QByteArray hostStatus() const;

    Logger m_log;
    QTcpServer *m_server;
    State m_state = State::Ready;
    bool m_receiveOnly = false;
    QList<QByteArray> m_printed;
    // Labels the printer holds (paper out, head open): printed once it is ready again.
    QList<QByteArray> m_held;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace prodauto::sim
