// prodauto-bench-chaos: whole stations under faults drawn at random, then the invariants a
// station may never break, checked over the database, the printers' output and what every
// controller was answered.
//
//   prodauto-bench-chaos [--stations 1] [--boxes 200] [--seed S] [--faults N] [--quiet-s 20]
//                        [--lines torfresma,wr,aplipack,serial-scale,tcp-scale,asuan]
//                        [--lock-max-s 30] [--skip kind-a,kind-b] [--keep] [--keep-server]
//                        [--pg-host DIR --pg-port P --pg-user U --pg-template T]
//                        [--pg-host DIR,STANDBY_DIR --pg-port P[,STANDBY_P]]
//
// Each station is a real `prodauto-host` process (kiosk, headless) on a line of its own, of
// the kinds --lines names round robin (the demo plant's line of the kind, then copies of it;
// Torfresma by default; the lines without answers are followed by their journal rows; the
// scale lines and the peers in a network namespace add their faults) and a workstation of its own, whose
// label printer is a simulated network printer (socket://, answering the host status). A
// simulated controller per station connects to the station and sends the boxes as a plant's
// controllers do: whole, in pieces, two in one write, in bursts, after noise holding stray
// line ends, and again when its answer does not come; it records every answer. Between the
// exchanges faults are drawn from the catalogue at random moments (the seed, printed, draws
// the same schedule again): the station's PostgreSQL sessions terminated, the server stopped
// and started (when --pg-host is the server's folder, as start-durable makes it), the SQLite
// writer lock held by another process for 1 to --lock-max-s seconds, on a primary and its
// synchronous standby (two socket folders under --pg-host) the primary lost and the standby
// promoted, the old primary made the new standby, the controller link cut
// mid-message and before the answer, the host killed (SIGKILL) and started again a moment
// later as its service would, the label printer refusing connections, stalling, out of paper
// and back.
//
// After the boxes and a quiet period, every station must take one more box; then the checks
// run. Per fault kind the count injected, per invariant the violations (each violation
// named), and last `chaos: B boxes, F faults, V violations`; exit status 1 on any violation.

#include "benchsupport.h"
#include "serverpair.h"

#include "common/apperror.h"
#include "platform/db/connection.h"
#include "tools/sim/asuansimulator.h"
#include "tools/sim/simulators.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace prodauto;
using bench::out;
using bench::waitUntil;

namespace {

// The demo plant's Torfresma line and its picanha (10310) of order 1003; the copies of the
// line for further stations take ids from these on.
constexpr int FirstLine = 3;
constexpr int Product = 1004;
constexpr int Order = 1003;
constexpr int OrderItem = 10031;
constexpr qint64 FirstPreLabel = 40000001;
constexpr qint64 PreLabelsPerStation = 1000000;
constexpr double PackagingTare = 0.6;
constexpr int CopyOffset = 100000;  // added to the ids of a line's copy

// How long a controller waits for an answer before it drops its link and sends again.
constexpr int AnswerTimeoutMs = 25000;
// How often a box is sent at most before the run gives up on it.
constexpr int MaxSends = 12;
// A box answered is sent again (its answer lost) only this soon after its answer: the
// station answers the same reading again within its resend window (10 minutes).
constexpr int ResentWithinS = 300;

double boxWeight(qint64 n)
{
    return 8.0 + (n * 37 % 90) / 10.0;
}

// The kinds of line a station may run, each on the demo plant's line of that kind and one
// product of its order. Lines with answers tell the controller what became of each box;
// on the others a box is taken when the station journals it.
enum class LineKind { Torfresma, Wr, Aplipack, SerialScale, TcpScale, Asuan };

struct LineKindInfo
{
    LineKind kind;
    const char *name;
    int line;
    int order;
    int product;      // sequencial_produto
    int productCode;  // as the reading carries it
    bool answers;     // the station answers the controller
    bool scale;       // a reader and a scale, no controller
};

const LineKindInfo lineKinds[] = {
    {LineKind::Torfresma, "torfresma", 3, 1003, 1004, 10310, true, false},
    {LineKind::Wr, "wr", 4, 1004, 1005, 40105, false, false},
    {LineKind::Aplipack, "aplipack", 2, 1002, 1003, 10205, false, false},
    {LineKind::SerialScale, "serial-scale", 1, 1001, 1001, 10101, false, true},
    {LineKind::TcpScale, "tcp-scale", 6, 1006, 1007, 30101, false, true},
    {LineKind::Asuan, "asuan", 5, 1005, 1006, 20215, false, false},
};

const LineKindInfo *lineKindNamed(const QString &name)
{
    for (const LineKindInfo &k : lineKinds) {
        if (name == QLatin1String(k.name))
            return &k;
    }
    return nullptr;
}

void pause(int ms)
{
    waitUntil([] { return false; }, ms);
}

// The run's own connection to the plant's database, for the faults and the checks; opened
// again after a server restart.
class Probe
{
public:
    explicit Probe(const bench::DemoDatabase &demo)
        : m_demo(demo)
    {
    }

    // The rows of a statement, each as its values; nullopt when the database did not answer.
    std::optional<QList<QVariantList>> rows(const QString &sql)
    {
        for (int attempt = 0; attempt < 60; ++attempt) {
            QSqlDatabase db = m_demo.database();
            if (!db.isOpen())
                db.open();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(sql)) {
                QList<QVariantList> result;
                while (q.next()) {
                    QVariantList row;
                    for (int i = 0; i < q.record().count(); ++i)
                        row << q.value(i);
                    result << row;
                }
                return result;
            }
            m_lastError = q.lastError().text();
            // A server's connection is opened anew (the server may have restarted); the
            // SQLite files stay open with their schemas attached, and are asked again.
            if (m_demo.isPostgres())
                db.close();
            pause(500);
        }
        return std::nullopt;
    }

    qint64 number(const QString &sql)
    {
        const auto r = rows(sql);
        return r && !r->isEmpty() ? r->first().value(0).toLongLong() : -1;
    }

    bool exec(const QString &sql) { return rows(sql).has_value(); }
    QString lastError() const { return m_lastError; }

private:
    const bench::DemoDatabase &m_demo;
    QString m_lastError;
};

// Copies rows of a table with some columns changed, on the engine's own SQL.
void copyRows(QSqlDatabase &db, const QString &table, const QString &where, const QString &changes)
{
    bench::run(db, QStringLiteral("CREATE TEMP TABLE chaos_copy AS SELECT * FROM %1 WHERE %2").arg(table, where));
    bench::run(db, QStringLiteral("UPDATE chaos_copy SET %1").arg(changes));
    bench::run(db, QStringLiteral("INSERT INTO %1 SELECT * FROM chaos_copy").arg(table));
    bench::run(db, QStringLiteral("DROP TABLE chaos_copy"));
}

struct Box
{
    int station = 0;
    qint64 preLabel = 0;
    double netKg = 0;
    QByteArray text;  // without its line end
    QByteArray journalText;  // the package as the station journals it
    QString alphanumericId;  // on an Aplipack line
    int sends = 0;
    QStringList answers;  // "200", "400: ERROR_0005", "500: ERROR_9999", ...
    QDateTime firstSent;
    QDateTime lastSent;
    QDateTime lastAnswer;
    QDateTime takenAt;  // its first "200"
    bool labelNotice = false;  // "400: ERROR_9992" after its "200"
    int awaiting = 0;          // messages of it on the link, not answered yet
    int rowsSeen = 0;          // on a line without answers: its journal rows taken as answers

    double grossKg() const { return netKg + PackagingTare; }

    // The station's n-th box of its line's product and what the line sends of it: the
    // controller's message (pre-label, pieces, gross grams), or the reader's pre-label
    // reading whose weight comes from the scale.
    static Box of(const LineKindInfo &kind, int station, qint64 n, double netKg)
    {
        Box b;
        b.station = station;
        b.preLabel = FirstPreLabel + PreLabelsPerStation * station + n;
        b.netKg = netKg;
        const int grams = qRound(b.grossKg() * 1000);
        const QString preLabel = QStringLiteral("%1").arg(b.preLabel, 10, 10, QLatin1Char('0'));
        const QString product = QStringLiteral("%1").arg(kind.productCode, 9, 10, QLatin1Char('0'));
        // Torfresma's boxes hold eight pieces, the others five (each within its item's range).
        const QString pieces = kind.kind == LineKind::Torfresma ? QStringLiteral("08") : QStringLiteral("05");
        const QString package = product + preLabel + QStringLiteral("R10") + pieces + QLatin1Char('%');
        if (kind.scale) {
            b.text = package.toLatin1();
            b.journalText = (package + QString::number(grams) + QLatin1Char('g')).toLatin1();
        } else if (kind.kind == LineKind::Aplipack) {
            b.alphanumericId = QStringLiteral("%1%2").arg(QChar(QLatin1Char('A' + station % 26))).arg(n, 6, 10, QLatin1Char('0'));
            b.text = sim::aplipackMessage(b.alphanumericId, kind.productCode, 5, b.grossKg()).toLatin1();
            b.journalText = (product + preLabel + QStringLiteral("R1005%") + QString::number(grams) + QLatin1Char('g')).toLatin1();
        } else {
            b.text = (package + QString::number(grams) + QLatin1Char('g')).toLatin1();
            b.journalText = b.text;
        }
        return b;
    }

    bool taken() const { return answers.contains(QStringLiteral("200")); }
    // A box is finished once taken or refused for a reason of its own; an answer that
    // tells of a failure of the station (the database away) asks for the box again.
    bool finished() const
    {
        if (taken())
            return true;
        if (answers.isEmpty())
            return false;
        const QString &last = answers.constLast();
        return last.startsWith(QLatin1String("400")) && !last.contains(QLatin1String("ERROR_999"));
    }
};

// A simulated Torfresma controller: connects to the station's port, sends texts, and hands
// each answer to the box it belongs to (answers come in the order of the messages, on the
// connection they came from; a label that failed after the box's "200" adds "400:
// ERROR_9992"). A WR controller is the same without answers: what became of its boxes is
// read from the journal.
class Controller : public QObject
{
public:
    Controller(quint16 port, std::vector<Box> &boxes, bool answers = true)
        : m_port(port)
        , m_boxes(boxes)
        , m_answers(answers)
    {
        m_retry.setSingleShot(true);
        connect(&m_retry, &QTimer::timeout, this, [this] { connectNow(); });
        connectNow();
    }

    bool isReady() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    // Counts the links made: a message begun on one link is never ended on the next.
    int link() const { return m_links; }
    bool idle() const { return m_outstanding.empty(); }
    int unattributed() const { return m_unattributed; }

    // Sends a box's text (or a piece of it: `last` false) on the current link.
    void send(int box, const QByteArray &bytes, bool last = true)
    {
        if (!isReady())
            return;
        m_socket->write(bytes);
        m_socket->flush();
        if (last) {
            Box &b = m_boxes[size_t(box)];
            ++b.sends;
            if (!b.firstSent.isValid())
                b.firstSent = QDateTime::currentDateTime();
            b.lastSent = QDateTime::currentDateTime();
            ++b.awaiting;
            if (m_answers)
                m_outstanding.push_back({box, QDateTime::currentDateTime()});
        }
    }
    void sendRaw(const QByteArray &bytes)
    {
        if (isReady()) {
            m_socket->write(bytes);
            m_socket->flush();
        }
    }

    // The controller's own fault text: answered in its turn ("400: ERROR_0025"), and the
    // answers to noise before it are nobody's.
    void sendFaultText(const QByteArray &bytes)
    {
        if (!isReady())
            return;
        m_socket->write(bytes);
        m_socket->flush();
        if (m_answers)
            m_outstanding.push_back({FaultText, QDateTime::currentDateTime()});
    }

    // The link cut: what was not answered is answered never.
    void cut()
    {
        if (m_socket)
            m_socket->abort();
        lost();
    }

    // Drops the link when the oldest message has waited too long for its answer.
    void checkTimeouts()
    {
        if (!m_outstanding.empty() && m_outstanding.front().second.msecsTo(QDateTime::currentDateTime()) > AnswerTimeoutMs) {
            ++m_timeouts;
            cut();
        }
    }
    int timeouts() const { return m_timeouts; }

private:
    void connectNow()
    {
        if (m_socket)
            m_socket->deleteLater();
        m_socket = new QTcpSocket(this);
        ++m_links;
        m_buffer.clear();
        connect(m_socket, &QTcpSocket::readyRead, this, [this, socket = m_socket.data()] {
            if (socket == m_socket)
                read();
        });
        connect(m_socket, &QTcpSocket::disconnected, this, [this, socket = m_socket.data()] {
            if (socket == m_socket)
                lost();
        });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this, socket = m_socket.data()] {
            if (socket == m_socket && socket->state() == QAbstractSocket::UnconnectedState)
                lost();
        });
        m_socket->connectToHost(QHostAddress::LocalHost, m_port);
    }

    void lost()
    {
        for (const auto &[box, since] : m_outstanding) {
            if (box != FaultText)
                m_boxes[size_t(box)].awaiting = 0;
        }
        m_outstanding.clear();
        m_lastTaken = -1;
        if (!m_retry.isActive())
            m_retry.start(300);
    }

    void read()
    {
        m_buffer += m_socket->readAll();
        static const QRegularExpression start(QStringLiteral("(200|400|500): "));
        while (true) {
            const QString text = QString::fromLatin1(m_buffer);
            const QRegularExpressionMatch m = start.match(text);
            if (!m.hasMatch())
                break;
            const QString code = m.captured(1);
            QString answer = code;
            qsizetype end = m.capturedEnd();
            if (code != QLatin1String("200")) {
                static const QRegularExpression error(QStringLiteral("^ERROR_\\d{4}"));
                const QRegularExpressionMatch e = error.match(text.mid(end));
                if (!e.hasMatch() && text.size() - end < 10)
                    break;  // the rest of the answer is on its way
                if (e.hasMatch()) {
                    answer += QStringLiteral(": ") + e.captured();
                    end += e.capturedLength();
                }
            }
            m_buffer.remove(0, end);
            take(answer);
        }
    }

    void take(const QString &answer)
    {
        // A label that failed after its box's "200" is told of by a second answer.
        if (answer == QLatin1String("400: ERROR_9992") && m_lastTaken >= 0 && !m_boxes[size_t(m_lastTaken)].labelNotice) {
            m_boxes[size_t(m_lastTaken)].labelNotice = true;
            m_lastTaken = -1;
            return;
        }
        if (m_outstanding.empty()) {
            ++m_unattributed;
            return;
        }
        const int box = m_outstanding.front().first;
        if (box == FaultText) {
            if (answer == QLatin1String("400: ERROR_0025"))
                m_outstanding.erase(m_outstanding.begin());
            else
                ++m_unattributed;
            return;
        }
        m_outstanding.erase(m_outstanding.begin());
        Box &b = m_boxes[size_t(box)];
        b.awaiting = qMax(0, b.awaiting - 1);
        b.answers << answer;
        b.lastAnswer = QDateTime::currentDateTime();
        if (answer == QLatin1String("200") && !b.takenAt.isValid())
            b.takenAt = b.lastAnswer;
        m_lastTaken = answer == QLatin1String("200") ? box : -1;
    }

    static constexpr int FaultText = -1;
    quint16 m_port;
    std::vector<Box> &m_boxes;
    bool m_answers;
    QPointer<QTcpSocket> m_socket;
    QTimer m_retry;
    QByteArray m_buffer;
    std::vector<std::pair<int, QDateTime>> m_outstanding;
    int m_lastTaken = -1;
    int m_links = 0;
    int m_unattributed = 0;
    int m_timeouts = 0;
};

// A network namespace of the run's own, joined to this one by a pair of virtual links on
// private addresses: a peer served inside it vanishes without a word when the link goes
// down (no close, no reset, nothing answers). Made where the machine allows it.
class PeerNamespace
{
public:
    PeerNamespace()
    {
        const QString id = QString::number(::getpid());
        m_name = QStringLiteral("pachaos") + id;
        m_outer = QStringLiteral("pco") + id;
        m_inner = QStringLiteral("pci") + id;
        const QString subnet = QStringLiteral("10.211.%1.").arg(::getpid() % 250);
        m_outerAddress = subnet + QLatin1Char('1');
        m_peerAddress = subnet + QLatin1Char('2');
        if (::geteuid() != 0) {
            m_why = QStringLiteral("not run as root");
            return;
        }
        // What a run killed before its end left behind goes first.
        for (const QString &left : QDir(QStringLiteral("/run/netns")).entryList({QStringLiteral("pachaos*")}, QDir::Files)) {
            const QString pid = left.mid(7);
            if (!QFileInfo::exists(QStringLiteral("/proc/") + pid)) {
                ip({QStringLiteral("link"), QStringLiteral("del"), QStringLiteral("pco") + pid});
                ip({QStringLiteral("netns"), QStringLiteral("del"), left});
            }
        }
        m_why.clear();
        m_made = ip({QStringLiteral("netns"), QStringLiteral("add"), m_name});
        m_ok = m_made
            && ip({QStringLiteral("link"), QStringLiteral("add"), m_outer, QStringLiteral("type"), QStringLiteral("veth"),
                   QStringLiteral("peer"), QStringLiteral("name"), m_inner, QStringLiteral("netns"), m_name})
            && ip({QStringLiteral("addr"), QStringLiteral("add"), m_outerAddress + QStringLiteral("/30"), QStringLiteral("dev"), m_outer})
            && ip({QStringLiteral("link"), QStringLiteral("set"), m_outer, QStringLiteral("up")})
            && ip({QStringLiteral("-n"), m_name, QStringLiteral("addr"), QStringLiteral("add"), m_peerAddress + QStringLiteral("/30"),
                   QStringLiteral("dev"), m_inner})
            && ip({QStringLiteral("-n"), m_name, QStringLiteral("link"), QStringLiteral("set"), m_inner, QStringLiteral("up")});
    }
    ~PeerNamespace()
    {
        if (m_made) {
            ip({QStringLiteral("link"), QStringLiteral("del"), m_outer});
            ip({QStringLiteral("netns"), QStringLiteral("del"), m_name});
        }
    }
    PeerNamespace(const PeerNamespace &) = delete;
    PeerNamespace &operator=(const PeerNamespace &) = delete;

    bool ok() const { return m_ok; }
    QString why() const { return m_why; }
    QString peerAddress() const { return m_peerAddress; }

    // Listens inside the namespace: the socket belongs to the namespace it was made in.
    bool listenInside(sim::TcpServerEndpoint &endpoint, quint16 port)
    {
        const int own = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        const int inside = ::open(QFile::encodeName(QStringLiteral("/run/netns/") + m_name).constData(), O_RDONLY | O_CLOEXEC);
        bool listening = false;
        if (own >= 0 && inside >= 0 && ::setns(inside, CLONE_NEWNET) == 0) {
            listening = endpoint.listen(QHostAddress(m_peerAddress), port);
            if (::setns(own, CLONE_NEWNET) != 0)
                qFatal("cannot return to the run's own network namespace");
        }
        if (own >= 0)
            ::close(own);
        if (inside >= 0)
            ::close(inside);
        return listening;
    }

    // The peer's side of the link down (its packets and ours lost) or up again.
    bool setLinkUp(bool up)
    {
        return ip({QStringLiteral("-n"), m_name, QStringLiteral("link"), QStringLiteral("set"), m_inner,
                   up ? QStringLiteral("up") : QStringLiteral("down")});
    }

private:
    bool ip(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("ip"), arguments);
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (m_why.isEmpty())
                m_why = QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()).trimmed());
            return false;
        }
        return true;
    }

    QString m_name, m_outer, m_inner, m_outerAddress, m_peerAddress, m_why;
    bool m_made = false;
    bool m_ok = false;
};

// The box number a label prints; empty for a label of no box.
QString boxOfLabel(const QByteArray &label)
{
    static const QRegularExpression caixa(QStringLiteral("CAIXA: ([0-9A-Za-z]+)"));
    return caixa.match(QString::fromLatin1(label)).captured(1);
}

// One station: its line, workstation, host process, printer and controller.
struct Station
{
    int index = 0;
    const LineKindInfo *kind = &lineKinds[0];
    int line = 0;
    int order = 0;
    quint16 port = 0;
    QString workstation;
    QString folder;  // state, log and settings of its host
    std::unique_ptr<sim::PrinterSimulator> printer;
    quint16 printerPort = 0;
    std::unique_ptr<QProcess> host;
    std::unique_ptr<Controller> controller;
    int starts = 0;
    int exits = 0;    // ended by itself
    int crashes = 0;  // of those, by a signal the run did not send
    bool killedOnPurpose = false;
    QDeadlineTimer restartAt = QDeadlineTimer(QDeadlineTimer::Forever);
    QDeadlineTimer printerMended;  // the printer's fault mended by then
    // On the run's clock: when its host was killed, and when its printer printed each box's
    // labels.
    QList<qint64> killedAt;
    QHash<QString, QList<qint64>> printedAt;

    // The line's equipment on the lines without a Torfresma or WR controller: the Aplipack
    // controller the station connects to, the reader and scale, the Asuan conveyor.
    std::unique_ptr<sim::TcpServerEndpoint> aplipack;
    std::unique_ptr<sim::SerialEndpoint> reader;
    std::unique_ptr<sim::Endpoint> scalePort;
    std::unique_ptr<sim::ScaleSimulator> scale;
    std::unique_ptr<sim::AsuanSimulator> asuan;
    quint16 equipmentPort = 0;      // Aplipack controller, TCP scale, OPC UA server
    bool inNamespace = false;       // its Aplipack controller or TCP scale is in the namespace
    qint64 readerWaits = 0;         // "Inicio GetValue" lines of its log seen at the last reading
    QDeadlineTimer equipmentMended;  // the scale's or peer's fault mended by then
    // A box this station's scale could not weigh in this span is the fault's, and put on
    // the line again.
    QDateTime weightlessFrom;
    QDateTime weightlessUntil;
    bool scaleSilenced = false;
    int quietTimeouts = 0;  // boxes of a line without answers that left no journal row in time

    bool hasController() const { return controller != nullptr; }
};

struct Options
{
    int stations = 1;
    int boxes = 200;
    quint32 seed = 1;
    int faults = 0;
    int quietSeconds = 20;
    int lockMaxSeconds = 30;
    bool keep = false;
    QStringList skipped;  // fault kinds left out, words joined by '-'
    bool keepServer = false;  // never stop the server (one shared with other runs)
    QString hostProgram;
    // The line kinds; station i runs the i-th, round robin.
    QList<const LineKindInfo *> lines{&lineKinds[0]};
};

class ChaosRun
{
public:
    ChaosRun(const Options &options, bench::DemoDatabase &demo)
        : m_options(options)
        , m_demo(demo)
        , m_probe(demo)
        , m_random(options.seed)
        , m_faultRandom(options.seed ^ 0x5eed5eedu)
        , m_pair(demo.isPostgres() && !options.keepServer ? bench::ServerPair::of(demo.server()->maintenance) : std::nullopt)
    {
        m_clock.start();
    }

    int run();

private:
    void prepare();
    void startHost(Station &s);
    void superviseHosts();
    void exchange(Station &s);
    bool injectFault();
    void failOver(Station &s);
    QString primaryDataFolder() const;
    void count(const QString &kind) { ++m_faults[kind]; }
    void check();
    void violation(int invariant, const QString &what)
    {
        m_violations[invariant] << what;
    }
    // The host of `s` was killed in the moments around its printer taking the last label of
    // box `number`.
    bool killedAroundItsLabel(const Station &s, const QString &number) const;
    int nextBox(int station);
    QByteArray wire(const Box &b) const { return b.text + "\r\n"; }
    bool anyOutstanding() const;
    // The lines without answers and their equipment.
    void startEquipment(Station &s);
    void plugScale(Station &s);
    bool lineReady(const Station &s) const;
    bool lineIdle(const Station &s) const;
    void sendBox(Station &s, int box);
    void exchangeQuietLine(Station &s);
    void watchQuietLines();
    QStringList lineFaultKinds() const;
    bool injectLineFault(const QString &kind);
    bool cutQuietLink(Station &s, const QString &kind);
    int freshBox(Station &s);

    Options m_options;
    bench::DemoDatabase &m_demo;
    Probe m_probe;
    QRandomGenerator m_random;       // the controllers' exchanges
    QRandomGenerator m_faultRandom;  // the fault schedule: which fault, where, how long
    QTemporaryDir m_folder{QDir::temp().filePath(QStringLiteral("prodauto-chaos-XXXXXX"))};
    std::vector<Station> m_stations;
    std::vector<Box> m_boxes;
    QMap<QString, int> m_faults;
    QMap<int, QStringList> m_violations;
    // Labels that printed while their box stays marked as owing them, the station's host
    // killed in the moment between: it cannot know whether the label reached the printer.
    QStringList m_inDoubt;
    QElapsedTimer m_clock;
    std::vector<std::unique_ptr<QProcess>> m_lockHolders;
    QDateTime m_lastFault;
    QList<QPointer<QTimer>> m_mends;
    std::optional<bench::ServerPair> m_pair;  // a primary and its standby the run fails over
    std::unique_ptr<PeerNamespace> m_namespace;  // where the vanishing peers live
    QString m_opcFolder;                         // the conveyors' and stations' certificates
    QElapsedTimer m_lastWatch;
    QObject m_context;  // of the timers that mend the equipment's faults
    QString m_entriesBefore;  // the demo's own rows, none of the run's
    QString m_journalBefore;
};

void ChaosRun::prepare()
{
    QSqlDatabase db = m_demo.database();
    const QString today = bench::timestampLiteral(db, QDateTime(QDate::currentDate(), QTime(5, 0)));
    const int perStation = m_options.boxes / m_options.stations + 1;
    // Lots of 100 kg on the order's destination, without samples: every box is produced.
    bench::run(db, QStringLiteral("UPDATE kavro_pec.destino_abate SET qtde_maxima_kg_lote = 100, tempo_parada_lote = 1, "
                                  "utiliza_coleta_lote = 0, controle_lote_por_op = 0 WHERE id_destino_abate = 2"));
    // The WR line's sausage is sold at a standard weight; here every box keeps the weight
    // it was weighed at, as on the other lines.
    bench::run(db, QStringLiteral("UPDATE kavro_ven.produto SET permite_peso_padrao = 0 WHERE sequencial_produto = 1005"));
    // The demo's own rows of the day are none of the run's.
    const auto idsOf = [this](const QString &sql) {
        QStringList ids{QStringLiteral("0")};
        for (const QVariantList &r : m_probe.rows(sql).value_or(QList<QVariantList>{}))
            ids << QString::number(r.at(0).toLongLong());
        return ids.join(QLatin1Char(','));
    };
    m_entriesBefore = idsOf(QStringLiteral("SELECT id_lote_entrada FROM kavro_pcp.lote_entrada"));
    m_journalBefore = idsOf(QStringLiteral("SELECT id_producao_automatica FROM kavro_pcp.producao_automatica"));
    QList<int> kindsSeen;
    for (int i = 0; i < m_options.stations; ++i) {
        Station &s = m_stations.emplace_back();
        s.index = i;
        s.kind = m_options.lines.at(i % m_options.lines.size());
        const LineKindInfo &kind = *s.kind;
        // The first station of a kind runs the demo's line of it; the others run copies.
        const bool copy = kindsSeen.contains(int(kind.kind));
        kindsSeen << int(kind.kind);
        const int offset = CopyOffset * i;
        s.line = copy ? kind.line + offset : kind.line;
        s.order = copy ? kind.order + offset : kind.order;
        s.workstation = i == 0 ? QStringLiteral("ESTACAO-DEMO") : QStringLiteral("ESTACAO-CAOS-%1").arg(i + 1);
        s.folder = m_folder.filePath(QStringLiteral("station-%1").arg(i + 1));
        QDir().mkpath(s.folder);
        s.printer = std::make_unique<sim::PrinterSimulator>([](const QString &) {});
        s.printer->listen(0);
        s.printerPort = s.printer->port();
        QObject::connect(s.printer.get(), &sim::PrinterSimulator::labelPrinted, &m_context,
                         [this, i](const QByteArray &label) {
                             const QString number = boxOfLabel(label);
                             if (!number.isEmpty())
                                 m_stations[size_t(i)].printedAt[number] << m_clock.elapsed();
                         });
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        s.port = probe.serverPort();
        probe.close();
        if (copy) {
            copyRows(db, QStringLiteral("kavro_pcp.linha_producao"), QStringLiteral("id_linha_producao = %1").arg(kind.line),
                     QStringLiteral("id_linha_producao = %1, descricao = 'LINHA CAOS %2'").arg(s.line).arg(i + 1));
            copyRows(db, QStringLiteral("kavro_pcp.usuario_linha_producao"),
                     QStringLiteral("id_linha_producao = %1").arg(kind.line), QStringLiteral("id_linha_producao = %1").arg(s.line));
            copyRows(db, QStringLiteral("kavro_pcp.linha_producao_processo"),
                     QStringLiteral("id_linha_producao = %1").arg(kind.line),
                     QStringLiteral("id_linha_producao = %1, id_linha_producao_processo = id_linha_producao_processo + %2")
                         .arg(s.line)
                         .arg(offset));
            copyRows(db, QStringLiteral("kavro_pcp.tabela_pcp"), QStringLiteral("id_tabela_pcp = %1").arg(kind.order),
                     QStringLiteral("id_tabela_pcp = %1, id_linha_producao = %2").arg(s.order).arg(s.line));
            copyRows(db, QStringLiteral("kavro_pcp.item_tabela_pcp"), QStringLiteral("id_tabela_pcp = %1").arg(kind.order),
                     QStringLiteral("id_tabela_pcp = %1, id_item_tabela_pcp = id_item_tabela_pcp + %2").arg(s.order).arg(offset));
            copyRows(db, QStringLiteral("kavro_pcp.historico_horas_tabela_pcp"), QStringLiteral("id_tabela_pcp = %1").arg(kind.order),
                     QStringLiteral("id_tabela_pcp = %1, id_historico_horas_tabela_pcp = id_historico_horas_tabela_pcp + %2")
                         .arg(s.order)
                         .arg(offset));
            copyRows(db, QStringLiteral("kavro_pcp.ordem_producao"), QStringLiteral("id_tabela_pcp = %1").arg(kind.order),
                     QStringLiteral("id_tabela_pcp = %1, id_ordem_producao = id_ordem_producao + %2").arg(s.order).arg(offset));
        }
        if (i > 0) {
            // The workstation's peripherals, its scales among them, as the demo workstation's.
            copyRows(db, QStringLiteral("kavro_pcp.parametro_balanca_item"),
                     QStringLiteral("id_parametro_balanca IN (SELECT id_parametro_balanca FROM kavro_pcp.parametro_balanca "
                                    "WHERE estacao = 'ESTACAO-DEMO')"),
                     QStringLiteral("id_parametro_balanca_item = id_parametro_balanca_item + %1, id_parametro_balanca = "
                                    "id_parametro_balanca + %1")
                         .arg(offset));
            copyRows(db, QStringLiteral("kavro_pcp.parametro_balanca"), QStringLiteral("estacao = 'ESTACAO-DEMO'"),
                     QStringLiteral("id_parametro_balanca = id_parametro_balanca + %1, estacao = '%2'").arg(offset).arg(s.workstation));
        }
        // The product's item: by weight within wide limits, enough to produce, on the
        // destination of 100 kg lots; a short weighing window on the scale lines.
        bench::run(db, QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = %1, limite_minimo_peso = 5, "
                                      "limite_maximo_peso = 30, tipo_unidade_medida = 'P', quantidade_produzir = %2, "
                                      "qtd_minima_pecas = 0, qtd_maxima_pecas = 20, id_ordem_venda = 5001 "
                                      "WHERE id_tabela_pcp = %3 AND sequencial_produto = %4")
                           .arg(PackagingTare)
                           .arg(40.0 * perStation, 0, 'f', 0)
                           .arg(s.order)
                           .arg(kind.product));
        bench::run(db, QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0, "
                                      "timeout_pesagem = 600 WHERE id_linha_producao = %2")
                           .arg(s.port)
                           .arg(s.line));
        // A network printer that answers its host status, as a plant names it.
        bench::run(db, QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET porta_impressora_1 = 'socket://127.0.0.1:%1?confirm=hs' "
                                      "WHERE estacao = '%2'")
                           .arg(s.printerPort)
                           .arg(s.workstation));
        startEquipment(s);
        const qint64 first = FirstPreLabel + PreLabelsPerStation * i;
        bench::run(db, QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
                                      "id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao)\n"
                                      "WITH RECURSIVE n(i) AS (SELECT 0 FROM dual UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n"
                                      "SELECT %2 + i, %3, %4, %5, 'N', 0, 0, %6 FROM n")
                           .arg(perStation + 20)
                           .arg(first)
                           .arg(s.line)
                           .arg(kind.product)
                           .arg(s.order)
                           .arg(today));
        if (kind.kind == LineKind::Aplipack) {
            // The Aplipack controller names a box by the alphanumeric id of its pre-label.
            for (int n = 0; n <= perStation + 20; ++n) {
                const Box b = Box::of(kind, i, n, 10);
                bench::run(db, QStringLiteral("UPDATE kavro_pcp.pre_etiqueta SET id_alfa = '%1' WHERE id_pre_etiqueta = %2")
                                   .arg(b.alphanumericId)
                                   .arg(b.preLabel));
            }
        }
        // Each station's equipment at its own place: the Aplipack controller and the TCP
        // scale on the station's ports, the conveyor's OPC UA server.
        if (kind.kind == LineKind::Aplipack) {
            bench::run(db, QStringLiteral("UPDATE kavro_pcp.linha_producao SET host_automatizacao = '%1', port_automatizacao = %2 "
                                          "WHERE id_linha_producao = %3")
                               .arg(s.inNamespace ? m_namespace->peerAddress() : QStringLiteral("127.0.0.1"))
                               .arg(s.equipmentPort)
                               .arg(s.line));
        } else if (kind.kind == LineKind::TcpScale) {
            bench::run(db, QStringLiteral("UPDATE kavro_pcp.parametro_balanca_item SET ip = '%1', ip_porta = %2 WHERE "
                                          "id_parametro_balanca IN (SELECT id_parametro_balanca FROM kavro_pcp.parametro_balanca "
                                          "WHERE estacao = '%3' AND codigo_empresa = 2)")
                               .arg(s.inNamespace ? m_namespace->peerAddress() : QStringLiteral("127.0.0.1"))
                               .arg(s.equipmentPort)
                               .arg(s.workstation));
        } else if (kind.kind == LineKind::Asuan) {
            bench::run(db, QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET plc_tag_server = 'opc.tcp://127.0.0.1:%1' "
                                          "WHERE estacao = '%2'")
                               .arg(s.equipmentPort)
                               .arg(s.workstation));
        }
    }
}

void ChaosRun::startHost(Station &s)
{
    // The service's settings: the database, the station restarting by itself after a
    // database error.
    const QString settings = QDir(s.folder).filePath(QStringLiteral("station.ini"));
    {
        QFile f(settings);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream t(&f);
        if (m_demo.isPostgres()) {
            const db::ConnectionSettings server = m_demo.server()->maintenance;
            t << "[database]\nengine=postgresql\nhost=" << server.host << "\nport="
              << (server.ports.isEmpty() ? QString::number(server.port) : server.ports)
              << "\nname=" << m_demo.databaseName() << "\nuser=" << server.userName << "\n";
        } else {
            t << "[database]\nengine=sqlite\nfolder=" << m_demo.folder() << "\n";
        }
        t << "[station]\nrestart=true\n";
        if (s.kind->kind == LineKind::Asuan) {
            // Signed and encrypted as the demo runs its conveyor: the certificates under
            // opc/ beside the settings.
            t << "[opc]\nsecurity_mode=SignAndEncrypt\nsecurity_policy=Basic256Sha256\n";
        }
    }
    ::chmod(QFile::encodeName(settings).constData(), 0600);
    s.host = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ClientName"), s.workstation);
    env.insert(QStringLiteral("PRODAUTO_STATE_DIR"), QDir(s.folder).filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("PRODAUTO_LOG_DIR"), QDir(s.folder).filePath(QStringLiteral("log")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PRODAUTO_SERIAL_DIR"), QDir(s.folder).filePath(QStringLiteral("serial")));
    env.remove(QStringLiteral("PRODAUTO_SETTINGS"));
    s.host->setProcessEnvironment(env);
    s.host->setProcessChannelMode(QProcess::MergedChannels);
    s.host->setStandardOutputFile(QDir(s.folder).filePath(QStringLiteral("host.out")), QIODevice::Append);
    QStringList arguments{QStringLiteral("--settings"), settings, QStringLiteral("--line"), QString::number(s.line),
                          QStringLiteral("--date"), QDate::currentDate().toString(Qt::ISODate)};
    if (!m_demo.isPostgres())
        arguments << QStringLiteral("--sqlite") << m_demo.folder();
    // A run that is itself killed takes its stations with it.
    s.host->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    s.host->start(m_options.hostProgram, arguments);
    s.host->waitForStarted(10000);
    ++s.starts;
    s.killedOnPurpose = false;
    s.restartAt = QDeadlineTimer(QDeadlineTimer::Forever);
}

// A host that ended is started again a second later, as its service is (after a kill, or
// after an exit of its own, which is counted).
void ChaosRun::superviseHosts()
{
    for (Station &s : m_stations) {
        if (s.host && s.host->state() == QProcess::NotRunning && s.restartAt.isForever()) {
            if (!s.killedOnPurpose) {
                // An exit of its own is the host giving up (its service starts it again);
                // a crash is a fault.
                QFile log(QDir(s.folder).filePath(QStringLiteral("host.out")));
                log.open(QIODevice::ReadOnly);
                const QByteArray tail = log.readAll().right(300).trimmed();
                const bool crashed = s.host->exitStatus() == QProcess::CrashExit;
                if (crashed)
                    ++s.crashes;
                ++s.exits;
                out() << QStringLiteral("  station %1: host %2 (exit %3): %4\n")
                             .arg(s.index + 1)
                             .arg(crashed ? QStringLiteral("crashed") : QStringLiteral("ended by itself"))
                             .arg(s.host->exitCode())
                             .arg(QString::fromUtf8(tail.mid(tail.lastIndexOf('\n') + 1)));
            }
            s.restartAt = QDeadlineTimer(1000);
        }
        if (s.host && s.host->state() == QProcess::NotRunning && s.restartAt.hasExpired())
            startHost(s);
        if (s.controller)
            s.controller->checkTimeouts();
    }
    watchQuietLines();
}

int ChaosRun::nextBox(int station)
{
    // A box not finished yet (its answer lost, a failure told) comes first, as a
    // controller sends it again; then a new one.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const Box &b = m_boxes[i];
        if (b.station == station && !b.finished() && b.awaiting == 0 && b.sends < MaxSends)
            return int(i);
    }
    return -1;
}

bool ChaosRun::anyOutstanding() const
{
    for (const Station &s : m_stations) {
        if (!lineIdle(s))
            return true;
    }
    return false;
}

// --- lines without answers ------------------------------------------------------------

namespace {

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// How long a box of a line without answers may go without its journal row before it is
// put on the line again (the station may wait out a locked database first).
constexpr int QuietAnswerMs = 40000;

// Times the station's reading thread has asked for a package, by its monitor log.
qint64 packageRequests(const Station &s)
{
    qint64 requests = 0;
    QDirIterator it(QDir(s.folder).filePath(QStringLiteral("log")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            requests += f.readAll().count("Inicio GetValue");
    }
    return requests;
}

} // namespace

void ChaosRun::startEquipment(Station &s)
{
    const QString serial = QDir(s.folder).filePath(QStringLiteral("serial"));
    const bool namespaced = m_namespace && m_namespace->ok();
    switch (s.kind->kind) {
    case LineKind::Torfresma:
    case LineKind::Wr:
        break;  // its controller connects once the host runs
    case LineKind::Aplipack:
        s.aplipack = std::make_unique<sim::TcpServerEndpoint>();
        s.equipmentPort = freeLoopbackPort();
        s.inNamespace = namespaced && m_namespace->listenInside(*s.aplipack, s.equipmentPort);
        if (!s.inNamespace)
            s.aplipack->listen(s.equipmentPort);
        break;
    case LineKind::SerialScale:
    case LineKind::TcpScale:
        QDir().mkpath(serial);
        s.reader = std::make_unique<sim::SerialEndpoint>();
        if (!s.reader->createPty(QDir(serial).filePath(QStringLiteral("COM4"))))
            out() << QStringLiteral("station %1: no reader: %2\n").arg(s.index + 1).arg(s.reader->errorString());
        if (s.kind->kind == LineKind::TcpScale) {
            s.equipmentPort = freeLoopbackPort();
            s.inNamespace = namespaced;
        }
        plugScale(s);
        break;
    case LineKind::Asuan: {
        // The station's certificate and the conveyor's, trusted, where its settings name them.
        const QDir opc(QDir(s.folder).filePath(QStringLiteral("opc")));
        QDir().mkpath(opc.filePath(QStringLiteral("trusted")));
        QFile::copy(QDir(m_opcFolder).filePath(QStringLiteral("station.der")), opc.filePath(QStringLiteral("station.der")));
        QFile::copy(QDir(m_opcFolder).filePath(QStringLiteral("station.key")), opc.filePath(QStringLiteral("station.key")));
        QFile::setPermissions(opc.filePath(QStringLiteral("station.key")), QFile::ReadOwner | QFile::WriteOwner);
        QFile::copy(QDir(m_opcFolder).filePath(QStringLiteral("plc.der")), opc.filePath(QStringLiteral("trusted/plc.der")));
        s.asuan = std::make_unique<sim::AsuanSimulator>(sim::AsuanTags(), [](const QString &) {});
        s.asuan->setPause(50);
        sim::AsuanSecurity security;
        security.certificateFile = QDir(m_opcFolder).filePath(QStringLiteral("plc.der"));
        security.privateKeyFile = QDir(m_opcFolder).filePath(QStringLiteral("plc.key"));
        security.trusted = {QDir(m_opcFolder).filePath(QStringLiteral("station.der"))};
        s.asuan->setSecurity(security);
        s.equipmentPort = freeLoopbackPort();
        if (!s.asuan->listen(s.equipmentPort))
            out() << QStringLiteral("station %1: no conveyor: %2\n").arg(s.index + 1).arg(s.asuan->errorString());
        s.asuan->play({});
        break;
    }
    }
}

// The scale plugged in (again): its pseudo-terminal made anew, or its TCP port served
// again; silent until the next box is on it.
void ChaosRun::plugScale(Station &s)
{
    s.scale.reset();
    s.scalePort.reset();
    if (s.kind->kind == LineKind::SerialScale) {
        auto port = std::make_unique<sim::SerialEndpoint>();
        if (!port->createPty(QDir(s.folder).filePath(QStringLiteral("serial/COM3"))))
            out() << QStringLiteral("station %1: no scale: %2\n").arg(s.index + 1).arg(port->errorString());
        s.scalePort = std::move(port);
    } else {
        auto server = std::make_unique<sim::TcpServerEndpoint>();
        const bool listening = s.inNamespace ? m_namespace->listenInside(*server, s.equipmentPort) : server->listen(s.equipmentPort);
        if (!listening)
            out() << QStringLiteral("station %1: scale port %2: %3\n").arg(s.index + 1).arg(s.equipmentPort).arg(server->errorString());
        s.scalePort = std::move(server);
    }
    s.scale = std::make_unique<sim::ScaleSimulator>(s.scalePort.get(), [](const QString &) {}, 20);
}

// The line can take a box now: its controller connected, its reader's station waiting
// for a package, its conveyor done with the last one.
bool ChaosRun::lineReady(const Station &s) const
{
    if (s.controller)
        return s.controller->isReady();
    switch (s.kind->kind) {
    case LineKind::Aplipack:
        return s.aplipack->peerCount() > 0;
    case LineKind::SerialScale:
    case LineKind::TcpScale:
        // A reading sent while the station is busy with the box before is lost, as at a
        // plant; the box is read once the station asks for the next one.
        return s.reader->isReady() && packageRequests(s) > s.readerWaits;
    case LineKind::Asuan:
        return s.asuan->isDone();
    default:
        return false;
    }
}

bool ChaosRun::lineIdle(const Station &s) const
{
    if (s.controller && !s.controller->idle())
        return false;
    if (s.kind->answers)
        return true;
    for (const Box &b : m_boxes) {
        if (b.station == s.index && b.awaiting > 0)
            return false;
    }
    return true;
}

// Sends a box whole on its line.
void ChaosRun::sendBox(Station &s, int box)
{
    Box &b = m_boxes[size_t(box)];
    if (s.controller) {
        s.controller->send(box, wire(b));
        return;
    }
    switch (s.kind->kind) {
    case LineKind::Aplipack:
        s.aplipack->send(b.text);
        break;
    case LineKind::SerialScale:
    case LineKind::TcpScale:
        // The box on the scale, then its pre-label read; a scale silenced or unplugged
        // by a fault weighs nothing.
        if (s.scale && !s.scaleSilenced) {
            s.scale->setWeight(b.grossKg(), true);
            pause(150);
        }
        s.readerWaits = packageRequests(s);
        s.reader->send(b.text + "\n");
        break;
    case LineKind::Asuan: {
        sim::Step step;
        step.text = QString::fromLatin1(b.text);
        s.asuan->append({step});
        break;
    }
    default:
        return;
    }
    ++b.sends;
    if (!b.firstSent.isValid())
        b.firstSent = QDateTime::currentDateTime();
    b.lastSent = QDateTime::currentDateTime();
    b.awaiting = 1;
}

// One box on a line without a Torfresma or WR controller, once it can take one.
void ChaosRun::exchangeQuietLine(Station &s)
{
    if (!lineIdle(s) || !lineReady(s))
        return;
    const int b = freshBox(s);
    if (b >= 0)
        sendBox(s, b);
}

// What became of the boxes of the lines without answers, by their journal rows: an entry
// (or a resend of a box produced) takes the box, a rejection refuses it; a failure of the
// station's own, or a box its scale could not weigh during a scale fault, puts it on the
// line again.
void ChaosRun::watchQuietLines()
{
    if (m_lastWatch.isValid() && m_lastWatch.elapsed() < 300)
        return;
    m_lastWatch.start();
    QHash<qint64, Box *> waiting;
    for (Box &b : m_boxes) {
        if (b.awaiting > 0 && !m_stations[size_t(b.station)].kind->answers)
            waiting.insert(b.preLabel, &b);
    }
    if (waiting.isEmpty())
        return;
    QStringList preLabels;
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
        preLabels << QString::number(it.key());
    const auto rows = m_probe.rows(QStringLiteral("SELECT id_pre_etiqueta, mensagem_erro, id_lote_entrada FROM kavro_pcp.producao_automatica "
                                                  "WHERE id_pre_etiqueta IN (%1) ORDER BY id_producao_automatica")
                                       .arg(preLabels.join(QLatin1Char(','))));
    if (!rows)
        return;
    QHash<qint64, QList<QVariantList>> rowsOf;
    for (const QVariantList &r : *rows)
        rowsOf[r.at(0).toLongLong()] << r;
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        Box &b = **it;
        const Station &s = m_stations[size_t(b.station)];
        const QList<QVariantList> &list = rowsOf.value(it.key());
        for (qsizetype k = b.rowsSeen; k < list.size(); ++k) {
            const QString message = list.at(k).at(1).toString();
            if (message.startsWith(QLatin1String("ERROR_9992"))) {
                b.labelNotice = true;
                continue;
            }
            QString answer;
            if (!list.at(k).at(2).isNull() || message.startsWith(QLatin1String("Reenvio"))) {
                answer = QStringLiteral("200");
            } else if (message.startsWith(QLatin1String("ERROR_"))) {
                const QString code = message.left(10);
                const bool weightless = code == QLatin1String("ERROR_0002") && s.weightlessFrom.isValid()
                    && b.lastSent >= s.weightlessFrom && b.lastSent <= s.weightlessUntil;
                answer = (code.startsWith(QLatin1String("ERROR_999")) || weightless ? QStringLiteral("500: ") : QStringLiteral("400: ")) + code;
            } else {
                continue;
            }
            b.answers << answer;
            b.lastAnswer = QDateTime::currentDateTime();
            if (answer == QLatin1String("200") && !b.takenAt.isValid())
                b.takenAt = b.lastAnswer;
            b.awaiting = 0;
        }
        b.rowsSeen = int(list.size());
        if (b.awaiting > 0 && b.lastSent.msecsTo(QDateTime::currentDateTime()) > QuietAnswerMs
            && (!s.asuan || s.asuan->isDone())) {
            b.awaiting = 0;
            ++m_stations[size_t(b.station)].quietTimeouts;
        }
    }
}

// The scale and peer faults, on a station whose line has them.
QStringList ChaosRun::lineFaultKinds() const
{
    bool scale = false;
    bool peer = false;
    for (const Station &s : m_stations) {
        scale = scale || s.kind->scale;
        peer = peer || s.inNamespace;
    }
    QStringList kinds;
    if (scale)
        kinds << QStringLiteral("scale silent") << QStringLiteral("scale unplugged");
    if (peer)
        kinds << QStringLiteral("peer vanished");
    return kinds;
}

bool ChaosRun::injectLineFault(const QString &kind)
{
    std::vector<Station *> candidates;
    for (Station &s : m_stations) {
        if (kind == QLatin1String("peer vanished") ? s.inNamespace : s.kind->scale)
            candidates.push_back(&s);
    }
    if (candidates.empty())
        return false;
    Station &s = *candidates[size_t(m_faultRandom.bounded(int(candidates.size())))];
    if (!s.equipmentMended.hasExpired())
        return false;  // one fault of its equipment at a time
    const QDateTime now = QDateTime::currentDateTime();
    if (kind == QLatin1String("scale silent")) {
        const int mendMs = 1500 + int(m_faultRandom.bounded(4500));
        s.scaleSilenced = true;
        if (s.scale)
            s.scale->setSilent();
        s.weightlessFrom = now;
        s.weightlessUntil = now.addMSecs(mendMs + 2000);
        s.equipmentMended = QDeadlineTimer(mendMs + 100);
        QTimer::singleShot(mendMs, &m_context, [&s] { s.scaleSilenced = false; });
    } else if (kind == QLatin1String("scale unplugged")) {
        // The serial scale's pseudo-terminal closed, the TCP scale's port shut with its
        // connection; plugged in again a moment later.
        const int mendMs = 1500 + int(m_faultRandom.bounded(6000));
        s.scale.reset();
        s.scalePort.reset();
        s.weightlessFrom = now;
        s.weightlessUntil = now.addMSecs(mendMs + 30000);
        s.equipmentMended = QDeadlineTimer(mendMs + 100);
        QTimer::singleShot(mendMs, &m_context, [this, &s] { plugScale(s); });
    } else {
        // Every peer in the namespace gone without a word, long enough for the keepalive
        // to notice it (or not), then back.
        const int mendMs = 4000 + int(m_faultRandom.bounded(14000));
        if (!m_namespace->setLinkUp(false))
            return false;
        for (Station &each : m_stations) {
            if (!each.inNamespace)
                continue;
            each.weightlessFrom = now;
            each.weightlessUntil = now.addMSecs(mendMs + 40000);
            each.equipmentMended = QDeadlineTimer(mendMs + 100);
        }
        QTimer::singleShot(mendMs, &m_context, [this] { m_namespace->setLinkUp(true); });
    }
    return true;
}

// A controller link cut on a line whose controller the station connects to, or whose
// conveyor it polls: the Aplipack controller drops its connection (after a piece of a
// message, or after a whole one before the station is done with it); the conveyor's
// server goes away for a moment.
bool ChaosRun::cutQuietLink(Station &s, const QString &kind)
{
    if (s.kind->kind == LineKind::Aplipack) {
        if (s.aplipack->peerCount() == 0)
            return false;
        if (kind == QLatin1String("link cut mid-message")) {
            const int b = nextBox(s.index);
            const QByteArray text = b >= 0 ? m_boxes[size_t(b)].text : QByteArray("01ZZ00000 010205005 12.50");
            s.aplipack->send(text.left(1 + int(m_faultRandom.bounded(text.size() - 2))));
            pause(int(m_faultRandom.bounded(300)));
        } else {
            exchangeQuietLine(s);
            pause(int(m_faultRandom.bounded(40)));
        }
        s.aplipack->dropConnection();
        return true;
    }
    if (s.kind->kind == LineKind::Asuan) {
        exchangeQuietLine(s);
        pause(int(m_faultRandom.bounded(200)));
        s.asuan->goAway(1500 + int(m_faultRandom.bounded(3000)));
        return true;
    }
    return false;  // a reader and a scale have no controller link
}

// One exchange of a controller with its station, of a kind drawn at random.
// A box not finished yet (its answer lost, a failure told) comes first, as a controller
// sends it again; then a new one; -1 when the station's share is made.
int ChaosRun::freshBox(Station &s)
{
    const int again = nextBox(s.index);
    if (again >= 0)
        return again;
    int made = 0;
    for (const Box &b : m_boxes)
        made += b.station == s.index ? 1 : 0;
    if (made >= m_options.boxes / m_options.stations + (s.index < m_options.boxes % m_options.stations ? 1 : 0))
        return -1;
    m_boxes.push_back(Box::of(*s.kind, s.index, made, boxWeight(made + 7 * s.index)));
    return int(m_boxes.size() - 1);
}

void ChaosRun::exchange(Station &s)
{
    if (!s.controller) {
        exchangeQuietLine(s);
        return;
    }
    if (!s.controller->isReady())
        return;
    const auto fresh = [&] { return freshBox(s); };
    Controller &c = *s.controller;
    const int kind = int(m_random.bounded(100));
    if (kind < 35) {  // whole
        if (const int b = fresh(); b >= 0)
            c.send(b, wire(m_boxes[size_t(b)]));
    } else if (kind < 50) {  // in pieces
        if (const int b = fresh(); b >= 0) {
            const QByteArray text = wire(m_boxes[size_t(b)]);
            const int cut = 1 + int(m_random.bounded(text.size() - 2));
            const int link = c.link();
            c.send(b, text.left(cut), false);
            pause(20 + int(m_random.bounded(600)));
            if (c.link() == link)
                c.send(b, text.mid(cut));
        }
    } else if (kind < 62) {  // two in one write
        const int a = fresh();
        const int b = fresh();
        if (a >= 0 && b >= 0 && a != b) {
            const QByteArray both = wire(m_boxes[size_t(a)]) + wire(m_boxes[size_t(b)]);
            c.send(a, both.left(wire(m_boxes[size_t(a)]).size()), true);
            c.send(b, both.mid(wire(m_boxes[size_t(a)]).size()));
        } else if (a >= 0) {
            c.send(a, wire(m_boxes[size_t(a)]));
        }
    } else if (kind < 74) {  // a burst without waiting
        const int n = 3 + int(m_random.bounded(4));
        QList<int> sent;
        for (int k = 0; k < n; ++k) {
            const int b = fresh();
            if (b < 0 || sent.contains(b))
                break;
            sent << b;
            c.send(b, wire(m_boxes[size_t(b)]));
        }
    } else if (kind < 84) {  // noise with stray line ends and a fault text, then a box
        if (!c.idle())
            return;
        QByteArray noise;
        const int length = 5 + int(m_random.bounded(60));
        for (int k = 0; k < length; ++k) {
            const int r = int(m_random.bounded(20));
            noise += r == 0 ? '\n' : r == 1 ? '\r' : char('A' + m_random.bounded(26));
        }
        c.sendRaw(noise);
        pause(200);
        c.sendFaultText("ERRO2\r\n");
        pause(1500);
        if (const int b = fresh(); b >= 0)
            c.send(b, wire(m_boxes[size_t(b)]));
    } else if (kind < 92) {  // a box answered before, sent again: its answer was lost
        // Lately: a box sent again long after it was produced is refused as produced.
        QList<int> taken;
        const QDateTime lately = QDateTime::currentDateTime().addSecs(-ResentWithinS);
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            if (m_boxes[i].station == s.index && m_boxes[i].taken() && m_boxes[i].takenAt >= lately)
                taken << int(i);
        }
        if (!taken.isEmpty()) {
            const int b = taken.at(int(m_random.bounded(qsizetype(taken.size()))));
            c.send(b, wire(m_boxes[size_t(b)]));
        }
    } else {  // a line end alone, between messages
        c.sendRaw("\r\n");
        if (const int b = fresh(); b >= 0)
            c.send(b, wire(m_boxes[size_t(b)]));
    }
}

// Holds the writer lock of the SQLite file of the journal in another process.
void holdSqliteLock(const QString &file, int seconds, bool exclusive)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open())
        return;
    QSqlQuery q(db);
    q.exec(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chaos_lock (x INTEGER)"));
    q.exec(QStringLiteral("INSERT INTO chaos_lock VALUES (1)"));
    out() << "locked\n";
    out().flush();
    QThread::sleep(seconds);
    q.exec(QStringLiteral("ROLLBACK"));
}

// The server's data folder under --pg-host, when the run may stop and start it.
QString serverDataFolder(const bench::DemoDatabase &demo)
{
    if (!demo.isPostgres())
        return {};
    const QString data = QDir(demo.server()->maintenance.host).filePath(QStringLiteral("data"));
    return QFile::exists(QDir(data).filePath(QStringLiteral("postmaster.opts"))) ? data : QString();
}

// The server that takes writes now: the pair's primary, or the one server under --pg-host.
QString ChaosRun::primaryDataFolder() const
{
    return m_pair ? m_pair->primaryData() : serverDataFolder(m_demo);
}

// The primary lost at a random moment of a station's exchange (a package may be in its
// transaction), the standby promoted once the plant noticed, and the old primary made the
// new standby, synchronous again, before the run goes on.
void ChaosRun::failOver(Station &s)
{
    exchange(s);
    pause(int(m_faultRandom.bounded(400)));
    m_demo.database().close();
    QElapsedTimer clock;
    clock.start();
    if (!m_pair->failOver(1500 + int(m_faultRandom.bounded(4500)))) {
        violation(6, QStringLiteral("the failover did not complete: %1").arg(m_pair->lastError()));
        out() << QStringLiteral("  failover failed: %1\n").arg(m_pair->lastError());
    } else {
        out() << QStringLiteral("  failover: primary now %1, the old one its synchronous standby again after %2 s\n")
                     .arg(m_pair->primarySocket())
                     .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    }
    out().flush();
}

// Injects one fault drawn from the catalogue; false when the one drawn could not be
// injected now (its link down, its printer still failing): another is drawn next time.
bool ChaosRun::injectFault()
{
    QStringList kinds{QStringLiteral("link cut mid-message"), QStringLiteral("link cut before the answer"),
                      QStringLiteral("host killed"), QStringLiteral("printer refusing"), QStringLiteral("printer stalled"),
                      QStringLiteral("printer out of paper")};
    if (m_demo.isPostgres()) {
        kinds << QStringLiteral("database sessions terminated") << QStringLiteral("database sessions terminated");
        if (!m_options.keepServer && !primaryDataFolder().isEmpty())
            kinds << QStringLiteral("database server stopped and started");
        if (m_pair)
            kinds << QStringLiteral("primary lost and standby promoted");
    } else {
        kinds << QStringLiteral("writer lock held") << QStringLiteral("writer lock held");
    }
    kinds << lineFaultKinds();
    kinds.removeIf([this](const QString &k) { return m_options.skipped.contains(QString(k).replace(QLatin1Char(' '), QLatin1Char('-'))); });
    if (kinds.isEmpty())
        return false;
    const QString kind = kinds.at(int(m_faultRandom.bounded(qsizetype(kinds.size()))));
    Station &s = m_stations[size_t(m_faultRandom.bounded(int(m_stations.size())))];
    const int mendMs = 1500 + int(m_faultRandom.bounded(4500));
    m_lastFault = QDateTime::currentDateTime();
    if (lineFaultKinds().contains(kind) || (kind.startsWith(QLatin1String("link cut")) && !s.controller)) {
        if (!(kind.startsWith(QLatin1String("link cut")) ? cutQuietLink(s, kind) : injectLineFault(kind)))
            return false;
        count(kind);
        return true;
    }

    if (kind == QLatin1String("link cut mid-message")) {
        const int b = nextBox(s.index);
        if (!s.controller->isReady())
            return false;
        QByteArray text = b >= 0 ? wire(m_boxes[size_t(b)]) : QByteArray("0000103100040000000R1008%12");
        s.controller->sendRaw(text.left(1 + int(m_faultRandom.bounded(text.size() - 3))));
        pause(int(m_faultRandom.bounded(300)));
        s.controller->cut();
    } else if (kind == QLatin1String("link cut before the answer")) {
        if (!s.controller->isReady())
            return false;
        exchange(s);
        pause(int(m_faultRandom.bounded(40)));
        s.controller->cut();
    } else if (kind == QLatin1String("host killed")) {
        exchange(s);
        pause(int(m_faultRandom.bounded(400)));
        if (s.host && s.host->state() == QProcess::Running) {
            s.killedOnPurpose = true;
            s.killedAt << m_clock.elapsed();
            s.host->kill();
            s.host->waitForFinished(10000);
            s.restartAt = QDeadlineTimer(1000);
        }
    } else if (kind.startsWith(QLatin1String("printer"))) {
        if (!s.printerMended.hasExpired())
            return false;  // one printer fault at a time
        s.printerMended = QDeadlineTimer(mendMs + 100);
        sim::PrinterSimulator *printer = s.printer.get();
        const quint16 port = s.printerPort;
        if (kind == QLatin1String("printer refusing")) {
            printer->close();
        } else {
            printer->setState(kind == QLatin1String("printer stalled") ? sim::PrinterSimulator::State::Stalled
                                                                       : sim::PrinterSimulator::State::PaperOut);
        }
        QTimer::singleShot(mendMs, printer, [printer, port, refusing = kind == QLatin1String("printer refusing")] {
            if (refusing)
                printer->listen(port);
            else
                printer->setState(sim::PrinterSimulator::State::Ready);
        });
    } else if (kind == QLatin1String("database sessions terminated")) {
        m_probe.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid()"));
    } else if (kind == QLatin1String("database server stopped and started")) {
        const QString data = primaryDataFolder();
        const QString options = bench::serverStartOptions(data);
        m_demo.database().close();
        bench::runServerTool(QStringLiteral("pg_ctl"),
                             {QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                             120000);
        pause(mendMs);
        bench::runServerTool(QStringLiteral("pg_ctl"),
                             {QStringLiteral("-D"), data, QStringLiteral("-l"), QDir(data).filePath(QStringLiteral("../server.log")),
                              QStringLiteral("-w"), QStringLiteral("-o"), options, QStringLiteral("start")},
                             120000);
    } else if (kind == QLatin1String("primary lost and standby promoted")) {
        failOver(s);
    } else if (kind == QLatin1String("writer lock held")) {
        const int seconds = 1 + int(m_faultRandom.bounded(qMax(1, m_options.lockMaxSeconds)));
        auto holder = std::make_unique<QProcess>();
        holder->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        holder->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--hold-sqlite-lock"), QDir(m_demo.folder()).filePath(QStringLiteral("kavro_pcp.db")),
                       QStringLiteral("--seconds"), QString::number(seconds),
                       m_faultRandom.bounded(2) ? QStringLiteral("--exclusive") : QStringLiteral("--immediate")});
        holder->waitForReadyRead(10000);
        m_lockHolders.push_back(std::move(holder));
    }
    count(kind);
    return true;
}

// The OPC UA certificates of the conveyors and stations, made once for the run as
// commissioning makes them; false with a message when openssl cannot.
bool makeOpcCertificates(const QString &folder)
{
    QDir().mkpath(folder);
    for (const auto &[who, uri] : {std::pair{"station", "urn:prodauto:station"}, std::pair{"plc", "urn:prodauto:sim:conveyor"}}) {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        const QString base = QDir(folder).filePath(QString::fromLatin1(who));
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-sha256"), QStringLiteral("-days"), QStringLiteral("30"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=prodauto-chaos-") + QString::fromLatin1(who),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=URI:%1,DNS:localhost,IP:127.0.0.1").arg(QString::fromLatin1(uri)),
                       QStringLiteral("-addext"),
                       QStringLiteral("keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment,keyCertSign"),
                       QStringLiteral("-addext"), QStringLiteral("extendedKeyUsage=serverAuth,clientAuth"), QStringLiteral("-keyout"),
                       base + QStringLiteral(".key"), QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"),
                       base + QStringLiteral(".der")});
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
            out() << "chaos: openssl: " << QString::fromLocal8Bit(openssl.readAll()) << "\n";
            return false;
        }
        QFile::setPermissions(base + QStringLiteral(".key"), QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

int ChaosRun::run()
{
    if (m_demo.isPostgres() && !m_options.keepServer && m_demo.server()->maintenance.host.contains(QLatin1Char(',')) && !m_pair)
        out() << "  the servers under --pg-host are no primary with its standby of this machine: no failovers\n";
    bool clientLinks = false;
    bool conveyors = false;
    for (int i = 0; i < m_options.stations; ++i) {
        const LineKind kind = m_options.lines.at(i % m_options.lines.size())->kind;
        clientLinks = clientLinks || kind == LineKind::TcpScale || kind == LineKind::Aplipack;
        conveyors = conveyors || kind == LineKind::Asuan;
    }
    // The TCP scales and Aplipack controllers live in a network namespace of the run's own,
    // where the machine allows it, so that they can vanish without closing.
    if (clientLinks && !m_options.skipped.contains(QStringLiteral("peer-vanished"))) {
        m_namespace = std::make_unique<PeerNamespace>();
        if (!m_namespace->ok())
            out() << QStringLiteral("peer vanished: skipped (%1)\n").arg(m_namespace->why());
    }
    m_opcFolder = m_folder.filePath(QStringLiteral("opc"));
    if (conveyors && !makeOpcCertificates(m_opcFolder))
        return 2;
    prepare();
    for (Station &s : m_stations) {
        startHost(s);
        if (s.kind->kind == LineKind::Torfresma || s.kind->kind == LineKind::Wr)
            s.controller = std::make_unique<Controller>(s.port, m_boxes, s.kind->answers);
    }
    const auto allReady = [&] {
        for (const Station &s : m_stations) {
            if (!lineReady(s))
                return false;
        }
        return true;
    };
    if (!waitUntil(allReady, 60000)) {
        out() << "chaos: a station never took its controller's connection\n";
        for (const Station &s : m_stations) {
            QFile log(QDir(s.folder).filePath(QStringLiteral("host.out")));
            if (!s.controller->isReady() && log.open(QIODevice::ReadOnly))
                out() << QStringLiteral("station %1, the end of its host's output:\n%2\n").arg(s.index + 1).arg(QString::fromUtf8(log.readAll().right(1500)));
        }
        return 2;
    }

    // Faults come between exchanges at random moments, spread over the run: never far
    // behind their share of the boxes made so far.
    const int faultsWanted = m_options.faults > 0 ? m_options.faults : qMax(1, m_options.boxes / 10);
    // Each fault comes once its share of the boxes is made, a random part of a share late:
    // the seed gives the same faults after the same boxes again.
    std::vector<double> faultAt;
    for (int i = 0; i < faultsWanted; ++i)
        faultAt.push_back((i + m_faultRandom.generateDouble()) * m_options.boxes / faultsWanted);
    QElapsedTimer clock;
    clock.start();
    const auto allFinished = [&] {
        int made = 0;
        for (const Box &b : m_boxes) {
            ++made;
            if (!b.finished() && b.sends < MaxSends)
                return false;
        }
        return made >= m_options.boxes;
    };
    int injected = 0;
    QElapsedTimer progress;
    progress.start();
    // A fault drawn for the last boxes that could not be injected at its moment is injected
    // after them, within a bound: the run injects the faults asked for.
    std::optional<QDeadlineTimer> lastFaults;
    const auto faultsLeft = [&] {
        if (injected >= faultsWanted)
            return false;
        if (!lastFaults)
            lastFaults = QDeadlineTimer(120000);
        return !lastFaults->hasExpired();
    };
    while (!allFinished() || faultsLeft()) {
        if (progress.elapsed() > 30000) {
            progress.restart();
            int finished = 0;
            for (const Box &b : m_boxes)
                finished += b.finished() ? 1 : 0;
            out() << QStringLiteral("  %1 s: %2 of %3 boxes finished, %4 faults\n").arg(clock.elapsed() / 1000).arg(finished).arg(m_options.boxes).arg(injected);
            out().flush();
        }
        superviseHosts();
        if (injected < faultsWanted && double(m_boxes.size()) >= faultAt[size_t(injected)]) {
            if (injectFault())
                ++injected;
        }
        for (Station &s : m_stations)
            exchange(s);
        // The exchange's answers, as the controllers wait for them.
        waitUntil(
            [&] {
                superviseHosts();
                return !anyOutstanding();
            },
            AnswerTimeoutMs + 5000);
        pause(int(m_random.bounded(30)));
    }
    const double busySeconds = clock.elapsed() / 1000.0;

    // The quiet period: the last fault mended, rows kept while the database was away
    // written, owed labels settled; then every station must take a box within its back-off.
    for (auto &holder : m_lockHolders)
        holder->waitForFinished(60000);
    waitUntil([] { return false; }, m_options.quietSeconds * 1000);
    superviseHosts();
    for (Station &s : m_stations) {
        m_boxes.push_back(Box::of(*s.kind, s.index, m_options.boxes / m_options.stations + 10, 12.3));
    }
    const qsizetype firstCheckBox = qsizetype(m_boxes.size()) - qsizetype(m_stations.size());
    QElapsedTimer backOff;
    backOff.start();
    const int BackOffMs = 60000;
    waitUntil(
        [&] {
            superviseHosts();
            bool all = true;
            for (qsizetype i = firstCheckBox; i < qsizetype(m_boxes.size()); ++i) {
                Box &b = m_boxes[size_t(i)];
                Station &s = m_stations[size_t(b.station)];
                if (b.taken())
                    continue;
                all = false;
                if (b.awaiting == 0 && lineIdle(s) && lineReady(s))
                    sendBox(s, int(i));
            }
            return all;
        },
        BackOffMs);
    for (qsizetype i = firstCheckBox; i < qsizetype(m_boxes.size()); ++i) {
        const Box &b = m_boxes[size_t(i)];
        if (!b.taken())
            violation(6, QStringLiteral("station %1 took no box within %2 s after the faults (answers: %3)")
                             .arg(b.station + 1)
                             .arg(BackOffMs / 1000)
                             .arg(b.answers.join(QStringLiteral(", "))));
    }
    for (const Station &s : m_stations) {
        if (!s.host || s.host->state() != QProcess::Running)
            violation(6, QStringLiteral("station %1: its host is not running").arg(s.index + 1));
        if (s.crashes > 0)
            violation(6, QStringLiteral("station %1: its host crashed %2 times").arg(s.index + 1).arg(s.crashes));
    }
    pause(3000);  // a late label or row would show now

    // Stopped as their service stops them, so that what they keep is on disk.
    for (Station &s : m_stations) {
        if (s.host && s.host->state() == QProcess::Running) {
            s.host->terminate();
            if (!s.host->waitForFinished(30000))
                violation(6, QStringLiteral("station %1: its host did not stop within 30 s of SIGTERM").arg(s.index + 1));
        }
    }
    check();
    if (m_options.keep) {
        // The stations' folders and, on SQLite, the database files stay for a look.
        m_folder.setAutoRemove(false);
        const QString data = m_folder.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        if (!m_demo.isPostgres()) {
            for (const QString &file : QDir(m_demo.folder()).entryList({QStringLiteral("*.db")}, QDir::Files))
                QFile::copy(QDir(m_demo.folder()).filePath(file), QDir(data).filePath(file));
        }
        out() << QStringLiteral("kept: %1\n").arg(m_folder.path());
    }

    int faultTotal = 0;
    out() << QStringLiteral("\nseed %1: %2 boxes over %3 station%4 on %5 in %6 s\n")
                 .arg(m_options.seed)
                 .arg(m_options.boxes)
                 .arg(m_options.stations)
                 .arg(m_options.stations == 1 ? QString() : QStringLiteral("s"))
                 .arg(m_demo.engineName())
                 .arg(busySeconds, 0, 'f', 0);
    out() << "faults injected:\n";
    for (auto it = m_faults.cbegin(); it != m_faults.cend(); ++it) {
        out() << QStringLiteral("  %1: %2\n").arg(it.key()).arg(it.value());
        faultTotal += it.value();
    }
    if (m_options.skipped.contains(QStringLiteral("peer-vanished")))
        out() << "  peer vanished: left out\n";
    else if (!m_namespace)
        out() << "  peer vanished: skipped (no line links to its equipment over TCP: tcp-scale, aplipack)\n";
    else if (!m_namespace->ok())
        out() << QStringLiteral("  peer vanished: skipped (%1)\n").arg(m_namespace->why());
    QStringList lines;
    for (const Station &s : m_stations)
        lines << QStringLiteral("%1 (line %2)").arg(QString::fromLatin1(s.kind->name)).arg(s.line);
    out() << QStringLiteral("stations: %1\n").arg(lines.join(QStringLiteral(", ")));
    int sends = 0;
    int unattributed = 0;
    int timeouts = 0;
    for (const Box &b : m_boxes)
        sends += b.sends;
    for (const Station &s : m_stations) {
        unattributed += s.controller ? s.controller->unattributed() : 0;
        timeouts += (s.controller ? s.controller->timeouts() : 0) + s.quietTimeouts;
    }
    for (const Station &s : m_stations) {
        if (s.exits > 0)
            out() << QStringLiteral("station %1: its host ended by itself %2 times and was started again\n").arg(s.index + 1).arg(s.exits);
    }
    out() << QStringLiteral("messages sent: %1 (answers to noise and fault texts: %2; answers waited for in vain: %3)\n")
                 .arg(sends)
                 .arg(unattributed)
                 .arg(timeouts);
    static const char *const names[] = {
        "",
        "1. a box answered \"200\" has one entry, its journal row, its place in its lot, its label printed once",
        "2. an entry without a printed label has its owed mark and its ERROR_9992 row",
        "3. nothing from a partial or foreign message; every weight as sent",
        "4. no box answered \"200\" is refused later; no good box is refused",
        "5. every journal row kept while the database was away is written, with the time of its event",
        "6. every station running and taking a box after the faults",
    };
    int violations = 0;
    out() << "violations:\n";
    for (int i = 1; i <= 6; ++i) {
        const QStringList &list = m_violations.value(i);
        violations += int(list.size());
        out() << QStringLiteral("  %1: %2\n").arg(QString::fromUtf8(names[i])).arg(list.size());
        for (qsizetype k = 0; k < qMin<qsizetype>(list.size(), 20); ++k)
            out() << QStringLiteral("      %1\n").arg(list.at(k));
        if (list.size() > 20)
            out() << QStringLiteral("      ... and %1 more\n").arg(list.size() - 20);
    }
    // Not a violation: the station keeps the mark of a label it cannot know printed, so that
    // the box is labelled again (as a second copy) rather than left without one.
    out() << QStringLiteral("labels in doubt (printed, the host killed before it could note it; the box still owes it): %1\n")
                 .arg(m_inDoubt.size());
    for (const QString &name : std::as_const(m_inDoubt))
        out() << QStringLiteral("      %1\n").arg(name);
    out() << QStringLiteral("chaos: %1 boxes, %2 faults, %3 violations\n").arg(m_options.boxes).arg(faultTotal).arg(violations);
    out().flush();
    return violations == 0 ? 0 : 1;
}

bool ChaosRun::killedAroundItsLabel(const Station &s, const QString &number) const
{
    // The station notes a label printed once its printer has answered for it: a round trip
    // and a line in its state folder after the printer took it. The simulated printer may
    // read what the host sent only after the kill; a host started again prints a second
    // later at the earliest.
    constexpr qint64 NotingMs = 2000;
    constexpr qint64 ReadLateMs = 500;
    const QList<qint64> times = s.printedAt.value(number);
    if (times.isEmpty())
        return false;
    const qint64 printed = times.constLast();
    return std::any_of(s.killedAt.cbegin(), s.killedAt.cend(), [printed](qint64 killed) {
        return killed - printed >= -ReadLateMs && killed - printed <= NotingMs;
    });
}

void ChaosRun::check()
{
    QHash<qint64, const Box *> byPreLabel;
    QHash<int, const Station *> stationOfLine;
    for (const Box &b : m_boxes)
        byPreLabel.insert(b.preLabel, &b);
    QStringList lines;
    for (const Station &s : m_stations) {
        stationOfLine.insert(s.line, &s);
        lines << QString::number(s.line);
    }
    const QString ourLines = lines.join(QLatin1Char(','));

    // The labels each station's printer printed, per box number.
    QHash<QString, int> labels;
    for (const Station &s : m_stations) {
        for (const QByteArray &label : s.printer->printed()) {
            const QString number = boxOfLabel(label);
            if (!number.isEmpty())
                ++labels[number];
        }
    }

    // Every entry of the run's lines with what the journal, the lot and the owed mark say.
    const auto entries = m_probe.rows(QStringLiteral(
        "SELECT le.id_lote_entrada, le.numero_caixa, le.peso, le.tara_total, le.id_linha_producao,\n"
        "       (SELECT COUNT(*) FROM kavro_pcp.producao_automatica pa WHERE pa.id_lote_entrada = le.id_lote_entrada\n"
        "         AND pa.mensagem_erro NOT LIKE 'ERROR_9992%%') AS rows_of_entry,\n"
        "       (SELECT COUNT(*) FROM kavro_pcp.producao_automatica pa WHERE pa.id_lote_entrada = le.id_lote_entrada\n"
        "         AND pa.mensagem_erro LIKE 'ERROR_9992%%') AS label_failures,\n"
        "       (SELECT MAX(pa.id_pre_etiqueta) FROM kavro_pcp.producao_automatica pa WHERE pa.id_lote_entrada = le.id_lote_entrada) AS pre_label,\n"
        "       (SELECT COUNT(*) FROM kavro_pcp.etiqueta_pendente ep WHERE ep.id_lote_entrada = le.id_lote_entrada) AS owed,\n"
        "       (SELECT COUNT(*) FROM kavro_pcp.segunda_via sv WHERE sv.id_lote_entrada = le.id_lote_entrada) AS copies\n"
        "  FROM kavro_pcp.lote_entrada le WHERE le.id_linha_producao IN (%1) AND le.id_lote_entrada NOT IN (%2)")
                                          .arg(ourLines)
                                          .arg(m_entriesBefore));
    if (!entries) {
        violation(1, QStringLiteral("the database did not answer the checks: %1").arg(m_probe.lastError()));
        return;
    }
    QHash<qint64, int> entriesOfPreLabel;
    for (const QVariantList &e : *entries) {
        const qint64 entry = e.at(0).toLongLong();
        const QString number = e.at(1).toString();
        const qint64 preLabel = e.at(7).toLongLong();
        const Box *box = byPreLabel.value(preLabel);
        const QString name = QStringLiteral("entry %1 (box %2, pre-label %3)").arg(entry).arg(number).arg(preLabel);
        ++entriesOfPreLabel[preLabel];
        if (!box) {
            violation(3, name + QStringLiteral(": no controller sent its pre-label"));
            continue;
        }
        if (e.at(5).toInt() != 1)
            violation(1, name + QStringLiteral(": %1 journal rows").arg(e.at(5).toInt()));
        // The entry's weight is the box's net weight.
        const qint64 grams = qRound64(e.at(2).toDouble() * 1000);
        if (grams != qRound64(box->netKg * 1000))
            violation(3, name + QStringLiteral(": weighs %1 g, sent %2 g net").arg(grams).arg(qRound64(box->netKg * 1000)));
        const int printed = labels.value(number);
        const int owed = e.at(8).toInt();
        const int copies = e.at(9).toInt();
        if (printed == 0) {
            if (owed != 1 || e.at(6).toInt() < 1)
                violation(2, name + QStringLiteral(": no label printed, owed mark %1, ERROR_9992 rows %2").arg(owed).arg(e.at(6).toInt()));
        } else if (printed > 1 + copies) {
            violation(1, name + QStringLiteral(": %1 labels printed, %2 second copies recorded").arg(printed).arg(copies));
        } else if (owed != 0) {
            const Station *s = stationOfLine.value(e.at(4).toInt());
            if (s && killedAroundItsLabel(*s, number))
                m_inDoubt << name;
            else
                violation(2, name + QStringLiteral(": its label printed, yet it is marked as owing it"));
        }
    }
    for (const Box &b : m_boxes) {
        const QString name = QStringLiteral("pre-label %1 (station %2)").arg(b.preLabel).arg(b.station + 1);
        const int n = entriesOfPreLabel.value(b.preLabel);
        if (b.taken() && n != 1)
            violation(1, name + QStringLiteral(": answered \"200\", %1 entries").arg(n));
        if (!b.taken() && n > 1)
            violation(1, name + QStringLiteral(": %1 entries").arg(n));
        const qsizetype ok = b.answers.indexOf(QStringLiteral("200"));
        for (qsizetype k = ok + 1; ok >= 0 && k < b.answers.size(); ++k) {
            // A failure of the station's own asks for the box again; a label that failed
            // again leaves it owing its label: neither refuses the box.
            const QString &later = b.answers.at(k);
            if (later.startsWith(QLatin1String("400")) && !later.contains(QLatin1String("ERROR_999")))
                violation(4, name + QStringLiteral(": answered \"200\", later \"%1\"").arg(b.answers.at(k)));
        }
        if (!b.taken() && b.finished())
            violation(4, name + QStringLiteral(": a good box refused: %1").arg(b.answers.join(QStringLiteral(", "))));
        if (!b.finished())
            violation(4, name + QStringLiteral(": never taken after %1 sends (answers: %2)").arg(b.sends).arg(b.answers.join(QStringLiteral(", "))));
    }

    // Lots: each holds what its boxes weigh, each place once.
    const QString grams = QStringLiteral("CAST(ROUND(%1 * 1000) AS INTEGER)");
    const auto lots = m_probe.rows(QStringLiteral("SELECT l.id_lote_separacao, %1, (SELECT %2 FROM kavro_pcp.pre_etiqueta p "
                                                  "WHERE p.id_lote_separacao = l.id_lote_separacao) FROM kavro_pcp.lote_separacao l "
                                                  "WHERE EXISTS (SELECT 1 FROM kavro_pcp.pre_etiqueta p WHERE p.id_lote_separacao = "
                                                  "l.id_lote_separacao AND p.id_linha_producao IN (%3))")
                                       .arg(grams.arg(QStringLiteral("l.peso_produzido")), grams.arg(QStringLiteral("SUM(p.peso_liquido)")),
                                            ourLines));
    for (const QVariantList &l : lots.value_or(QList<QVariantList>{})) {
        if (l.at(1).toLongLong() != l.at(2).toLongLong())
            violation(1, QStringLiteral("lot %1 holds %2 g, its boxes weigh %3 g").arg(l.at(0).toLongLong()).arg(l.at(1).toLongLong()).arg(l.at(2).toLongLong()));
    }
    const auto places = m_probe.rows(QStringLiteral("SELECT id_lote_separacao, sequencia_etiqueta, COUNT(*) FROM kavro_pcp.pre_etiqueta "
                                                    "WHERE id_lote_separacao IS NOT NULL AND id_linha_producao IN (%1) "
                                                    "GROUP BY id_lote_separacao, sequencia_etiqueta HAVING COUNT(*) > 1")
                                         .arg(ourLines));
    for (const QVariantList &p : places.value_or(QList<QVariantList>{}))
        violation(1, QStringLiteral("lot %1: place %2 given to %3 boxes").arg(p.at(0).toLongLong()).arg(p.at(1).toLongLong()).arg(p.at(2).toLongLong()));
    const auto unplaced = m_probe.rows(QStringLiteral("SELECT p.id_pre_etiqueta FROM kavro_pcp.pre_etiqueta p WHERE p.id_linha_producao IN (%1) "
                                                      "AND p.id_lote_separacao IS NULL AND EXISTS (SELECT 1 FROM kavro_pcp.producao_automatica pa "
                                                      "WHERE pa.id_pre_etiqueta = p.id_pre_etiqueta AND pa.id_lote_entrada IS NOT NULL) "
                                                      "AND p.id_pre_etiqueta >= %2")
                                           .arg(ourLines)
                                           .arg(FirstPreLabel));
    for (const QVariantList &p : unplaced.value_or(QList<QVariantList>{}))
        violation(1, QStringLiteral("pre-label %1: produced without its place in a lot").arg(p.at(0).toLongLong()));

    // Journal rows: each from a whole message the controller sent.
    const auto journal = m_probe.rows(QStringLiteral("SELECT id_producao_automatica, id_pre_etiqueta, string_plc, mensagem_erro, data_criacao "
                                                     "FROM kavro_pcp.producao_automatica WHERE id_linha_producao IN (%1) "
                                                     "AND data_criacao >= %2 AND id_producao_automatica NOT IN (%3)")
                                          .arg(ourLines, bench::timestampLiteral(m_demo.database(), QDateTime(QDate::currentDate(), QTime(0, 0))))
                                          .arg(m_journalBefore));
    QHash<qint64, QList<std::pair<QString, QDateTime>>> rowsOfPreLabel;
    for (const QVariantList &r : journal.value_or(QList<QVariantList>{})) {
        const QString plc = r.at(2).toString().trimmed();
        const qint64 preLabel = r.at(1).toLongLong();
        if (plc.isEmpty() || r.at(1).isNull())
            continue;  // a link event or a row of the station's own
        const Box *box = byPreLabel.value(preLabel);
        if (!box || plc != QString::fromLatin1(box->journalText))
            violation(3, QStringLiteral("journal row %1 (pre-label %2, \"%3\"): from text \"%4\" no controller sent whole")
                             .arg(r.at(0).toLongLong())
                             .arg(preLabel)
                             .arg(r.at(3).toString().left(40), plc.left(60)));
        rowsOfPreLabel[preLabel] << std::make_pair(r.at(3).toString(), r.at(4).toDateTime());
    }

    // Every refusal a box was told has its journal row, written with the time of the event.
    for (const Box &b : m_boxes) {
        for (const QString &answer : b.answers) {
            // A label failure's row is the entry's (checked above), written once.
            if (answer == QLatin1String("200") || !answer.contains(QLatin1String("ERROR_"))
                || answer.contains(QLatin1String("ERROR_9992")))
                continue;
            const QString code = answer.section(QStringLiteral(": "), 1);
            bool found = false;
            for (const auto &[message, when] : rowsOfPreLabel.value(b.preLabel)) {
                if (message.startsWith(code) && when >= b.firstSent.addSecs(-5) && when <= b.lastAnswer.addSecs(5))
                    found = true;
            }
            if (!found)
                violation(5, QStringLiteral("pre-label %1: answered \"%2\", no journal row of it from the time of the event")
                                 .arg(b.preLabel)
                                 .arg(answer));
        }
    }
    for (const Station &s : m_stations) {
        QDirIterator it(s.folder, {QStringLiteral("pending-journal.jsonl")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> rows = f.readAll().split('\n');
                for (const QByteArray &row : rows) {
                    if (!row.trimmed().isEmpty())
                        violation(5, QStringLiteral("station %1: a row kept while the database was away never written: %2")
                                         .arg(s.index + 1)
                                         .arg(QString::fromUtf8(row.left(120))));
                }
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Whole stations under random faults, and the invariants they keep."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("stations"), QStringLiteral("Stations, each on a line of its own."), QStringLiteral("n"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("boxes"), QStringLiteral("Boxes the controllers send in all."), QStringLiteral("n"),
                      QStringLiteral("200")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the fault schedule (default: drawn, and printed)."),
                      QStringLiteral("s")});
    parser.addOption({QStringLiteral("faults"), QStringLiteral("Faults to inject (default: one per ten boxes)."),
                      QStringLiteral("n"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("quiet-s"), QStringLiteral("Seconds of quiet after the last box, before the checks."),
                      QStringLiteral("s"), QStringLiteral("20")});
    parser.addOption({QStringLiteral("lock-max-s"), QStringLiteral("Longest hold of the SQLite writer lock, in seconds."),
                      QStringLiteral("s"), QStringLiteral("30")});
    parser.addOption({QStringLiteral("lines"),
                      QStringLiteral("Line kinds the stations run, round robin: torfresma, wr, aplipack, serial-scale, tcp-scale, asuan."),
                      QStringLiteral("kinds"), QStringLiteral("torfresma")});
    parser.addOption({QStringLiteral("skip"), QStringLiteral("Fault kinds to leave out, e.g. printer-stalled,host-killed."),
                      QStringLiteral("kinds")});
    parser.addOption({QStringLiteral("keep-server"), QStringLiteral("Never stop the PostgreSQL server (one other runs share).")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Keep the stations' folders (and SQLite files) for a look.")});
    parser.addOption({QStringLiteral("host"), QStringLiteral("The host program (default: prodauto-host beside this one)."),
                      QStringLiteral("path")});
    parser.addOption({QStringLiteral("hold-sqlite-lock"), QStringLiteral("(Internal) hold the writer lock of this SQLite file."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("(Internal) how long to hold the lock."), QStringLiteral("s"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("exclusive"), QStringLiteral("(Internal) hold an exclusive lock.")});
    parser.addOption({QStringLiteral("immediate"), QStringLiteral("(Internal) hold a reserved lock.")});
    bench::addPostgresOptions(parser);
    parser.process(app);

    if (parser.isSet(QStringLiteral("hold-sqlite-lock"))) {
        holdSqliteLock(parser.value(QStringLiteral("hold-sqlite-lock")), parser.value(QStringLiteral("seconds")).toInt(),
                       parser.isSet(QStringLiteral("exclusive")));
        return 0;
    }

    Options options;
    options.stations = qMax(1, parser.value(QStringLiteral("stations")).toInt());
    options.boxes = qMax(1, parser.value(QStringLiteral("boxes")).toInt());
    options.seed = parser.isSet(QStringLiteral("seed")) ? parser.value(QStringLiteral("seed")).toUInt()
                                                        : QRandomGenerator::system()->bounded(1u, 1000000u);
    options.faults = qMax(0, parser.value(QStringLiteral("faults")).toInt());
    options.quietSeconds = qMax(0, parser.value(QStringLiteral("quiet-s")).toInt());
    options.lockMaxSeconds = qMax(1, parser.value(QStringLiteral("lock-max-s")).toInt());
    options.keep = parser.isSet(QStringLiteral("keep"));
    options.keepServer = parser.isSet(QStringLiteral("keep-server"));
    options.skipped = parser.value(QStringLiteral("skip")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.lines.clear();
    for (const QString &name : parser.value(QStringLiteral("lines")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const LineKindInfo *kind = lineKindNamed(name.trimmed());
        if (!kind) {
            out() << QStringLiteral("chaos: unknown line kind \"%1\" (torfresma, wr, aplipack, serial-scale, tcp-scale, asuan)\n").arg(name);
            return 2;
        }
        options.lines << kind;
    }
    if (options.lines.isEmpty())
        options.lines << &lineKinds[0];
    options.hostProgram = parser.isSet(QStringLiteral("host"))
                              ? parser.value(QStringLiteral("host"))
                              : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("prodauto-host"));
    out() << QStringLiteral("chaos run, seed %1 (--seed %1 repeats its fault schedule)\n").arg(options.seed);
    out().flush();

    const std::optional<bench::PostgresServer> server = bench::postgresServer(parser);
    std::unique_ptr<bench::DemoDatabase> demo =
        server ? std::make_unique<bench::DemoDatabase>(*server, QStringLiteral("bench_chaos"), QStringLiteral("chaos"))
               : std::make_unique<bench::DemoDatabase>(QStringLiteral("chaos"));
    ChaosRun run(options, *demo);
    return run.run();
}
