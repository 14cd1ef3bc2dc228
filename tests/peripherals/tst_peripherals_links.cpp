// The bounds of the station's TCP client links (a TCP scale, an Aplipack controller) over
// real sockets: an attempt to connect to a peer that never answers ends, a peer that
// vanishes without closing (its link gone) is noticed, and the bounds come from the
// settings file.

#include "peripherals/allowedsenders.h"
#include "peripherals/linksettings.h"
#include "peripherals/sockets.h"
#include "tests/support/settingsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace prodauto::peripherals;

namespace {

// Exit status of the child process when its surroundings do not allow the check. It differs from 0
// (noticed) and 1 (not noticed), so the parent can skip instead of fail.
constexpr int childCannotRun = 77;

// Reads an integer socket option back from the kernel. A failed call gives -1, which matches none
// of the values the tests expect, so it shows up as a mismatch.
int socketOption(qintptr fd, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof value;
    return ::getsockopt(int(fd), level, name, &value, &size) == 0 ? value : -1;
}

// In a network namespace of its own: connects a client link with short keepalive bounds
// to a local peer, takes the namespace's only link down under it, and exits 0 when the
// link reports the peer gone within 10 s.
int vanishedPeer()
{
    QTextStream out(stdout);
    // Prints the reason and hands back the status to return, so each early exit is a single return
    // statement; the parent puts the printed text into its skip message.
    const auto cannot = [&out](const char *why) {
        out << "cannot run: " << why << Qt::endl;
        return childCannotRun;
    };
    // Only the listed folders are searched, so the tool is found even when the sbin folders are
    // not in the user's PATH.
    const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    const auto setLoopback = [&ip](const char *state) {
        return !ip.isEmpty()
            && QProcess::execute(ip, {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QLatin1String(state)}) == 0;
    };
    if (!setLoopback("up"))
        return cannot("the loopback link cannot be brought up");
    QTcpServer peer;
    if (!peer.listen(QHostAddress::LocalHost))
        return cannot("no listening socket");
    ClientSocket link;
    LinkSettings bounds;
    // One idle second and then two probes a second apart should expose a dead peer after about 3
    // s, well inside the 10 s allowed below.
    bounds.keepAliveSeconds = 1;
    bounds.keepAliveIntervalSeconds = 1;
    bounds.keepAliveProbes = 2;
    link.setLinkBounds(bounds);
    link.setHost(QStringLiteral("127.0.0.1"));
    link.setPort(peer.serverPort());
    // Both spies exist before the link opens, so no signal from the attempt or from the later loss
    // can be missed.
    QSignalSpy gone(&link, &ClientSocket::disconnected);
    QSignalSpy failed(&link, &ClientSocket::errorOccurred);
    // open() only starts the attempt; qWaitFor runs the event loop until the link reports itself
    // connected.
    if (!link.open() || !QTest::qWaitFor([&] { return link.isConnected(); }, 5000))
        return cannot("no connection");
    // The event loop above may already have queued the connection, in which case waiting for a new
    // one would time out. The pointer is declared after the server and so is destroyed first,
    // before the server could delete the socket as its child.
    std::unique_ptr<QTcpSocket> accepted(peer.hasPendingConnections() || peer.waitForNewConnection(5000)
                                             ? peer.nextPendingConnection()
                                             : nullptr);
    if (!accepted)
        return cannot("no connection accepted");
    // With the only interface down, no FIN or RST can travel between the two ends, so the link has
    // nothing but its own timers to tell it that the peer is gone.
    if (!setLoopback("down"))
        return cannot("the loopback link cannot be taken down");
    QElapsedTimer waited;
    waited.start();
    // Either signal counts as noticing: the loss may show as a disconnection, as an error or as
    // both.
    const bool noticed = QTest::qWaitFor([&] { return !gone.isEmpty() || !failed.isEmpty(); }, 10000);
    out << (noticed ? "noticed after " : "not noticed after ") << waited.elapsed() << " ms" << Qt::endl;
    return noticed ? 0 : 1;
}

} // namespace

// Runs client links against real loopback sockets and reads the settings back through their own
// parsers. Links are opened with bounds set beforehand, and signals are awaited with the event
// loop running.
class TestPeripheralLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A peer whose accept queue is full never answers the connection: the attempt ends
    // at its bound, reported as the link's error.
    void connectAttemptHasABound()
    {
        // A plain socket is used here so that the test sets the backlog itself and never accepts
        // anything.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        // A failing QVERIFY or QCOMPARE returns from the function at once; the guard closes the
        // listener on those paths too.
        const auto closeListener = qScopeGuard([listener] { ::close(listener); });
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, so the system picks a free one; getsockname() below tells
        // which.
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 0), 0);
        socklen_t size = sizeof address;
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
        const quint16 port = ntohs(address.sin_port);
        // Fill the queue: whatever comes next waits for an answer that never comes.
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        // A backlog of 0 still lets Linux queue a connection, so several clients are sent to use
        // up the room. The vector keeps them open until the test ends.
        for (int i = 0; i < 3; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(QHostAddress::LocalHost, port);
        }
        // Gives the event loop time to send the fillers' connection requests before the link under
        // test joins the queue.
        QTest::qWait(300);

        ClientSocket link;
        LinkSettings bounds;
        // Shorter than the 5 s the test waits below, so the link's own bound is what ends the
        // attempt.
        bounds.connectTimeoutMs = 600;
        link.setLinkBounds(bounds);
        link.setHost(QStringLiteral("127.0.0.1"));
        link.setPort(port);
        QSignalSpy failed(&link, &ClientSocket::errorOccurred);
        QElapsedTimer waited;
        waited.start();
        // True means that the attempt has begun, not that there is a connection.
        QVERIFY(link.open());
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 5000);
        // An attempt refused at once would also raise an error; this shows that the link really
        // waited. The 100 ms below the bound leave room for timer tolerance.
        QVERIFY(waited.elapsed() >= 500);
        QVERIFY(!link.isActive());
        // The message must state the bound that was applied, so the reader can connect it with the
        // setting.
        QVERIFY2(failed.constLast().at(0).toString().contains(QStringLiteral("600 ms")),
                 qPrintable(failed.constLast().at(0).toString()));
    }

    // A connected link asks a silent peer whether it is there, at the bounds it was given.
    void keepAliveOnAConnectedLink()
    {
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost));
        ClientSocket link;
        LinkSettings bounds;
        // Three different values, so that a mix-up between idle time, interval and probe count
        // would show in the options read below.
        bounds.keepAliveSeconds = 4;
        bounds.keepAliveIntervalSeconds = 3;
        bounds.keepAliveProbes = 2;
        link.setLinkBounds(bounds);
        link.setHost(QStringLiteral("127.0.0.1"));
        link.setPort(peer.serverPort());
        QVERIFY(link.open());
        QTRY_VERIFY_WITH_TIMEOUT(link.isConnected(), 5000);
        // The options are read from the live descriptor, after the connection is made, so they
        // show what the kernel will use.
        const qintptr fd = link.socketDescriptor();
        QCOMPARE(socketOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 4);
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), 3);
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPCNT), 2);
        // The limit for unacknowledged data, in milliseconds, equals the full keepalive time: 4 s
        // idle plus 2 probes of 3 s make 10 s, or 10000 ms.
        QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), 10000);
    }

    // The peer's link goes away without a word (a network namespace of the test's own
    // whose loopback goes down): the link reports it within its keepalive bounds.
    void vanishedPeerIsNoticed()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        // Trial run of a harmless command with the same options. It gives a non-zero result both
        // when unshare cannot start and when the system denies the namespace.
        if (unshare.isEmpty() || QProcess::execute(unshare, {QStringLiteral("-rn"), QStringLiteral("true")}) != 0)
            QSKIP("this machine gives no network namespace of its own to a test");
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test program inside the namespace; main() sees the argument and runs
        // vanishedPeer() instead of the tests.
        child.start(unshare, {QStringLiteral("-rn"), QCoreApplication::applicationFilePath(), QStringLiteral("--vanished-peer")});
        // The child's own waits add up to at most 20 s (5 to connect, 5 to accept, 10 to notice),
        // so 30 s leaves it time to report.
        QVERIFY(child.waitForFinished(30000));
        const QByteArray output = child.readAll();
        // Looked at before the verdict, so a machine that does not allow the check gives a skip
        // and not a failure.
        if (child.exitCode() == childCannotRun)
            QSKIP(qPrintable(QStringLiteral("the namespace's link cannot be taken down here: ") + QString::fromLocal8Bit(output)));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    }

    // The bounds come from the [links] group of the settings file; a value that is no
    // positive number keeps its default.
    void boundsFromTheSettingsFile()
    {
        const prodauto::test::SettingsFile settings;
        // Two usable values and two unusable ones: "zero" is not a number and -4 is not positive.
        // The keepalive interval is left out altogether, to cover an absent key.
        QVERIFY(settings.write("[links]\nconnectTimeoutMs=2500\nkeepAliveSeconds=7\nkeepAliveProbes=zero\nincompleteMessageMs=-4\n"));
        const LinkSettings standard = LinkSettings::standard();
        // Comparing with a default-constructed object keeps the test independent of what the
        // defaults are.
        const LinkSettings defaults;
        QCOMPARE(standard.connectTimeoutMs, 2500);
        QCOMPARE(standard.keepAliveSeconds, 7);
        QCOMPARE(standard.keepAliveProbes, defaults.keepAliveProbes);
        QCOMPARE(standard.incompleteMessageMs, defaults.incompleteMessageMs);
        QCOMPARE(standard.keepAliveIntervalSeconds, defaults.keepAliveIntervalSeconds);
    }

    // Who may send to the controller port, as a plant writes it.
    void allowedSenders_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("allowed");  // 1 yes, 0 no, -1 the entries are refused
        QTest::newRow("the address") << QStringList{"127.0.0.1"} << "127.0.0.1" << 1;
        QTest::newRow("another address") << QStringList{"127.0.0.1"} << "127.0.0.2" << 0;
        QTest::newRow("in a range") << QStringList{"10.0.3.0/24"} << "10.0.3.77" << 1;
        QTest::newRow("beside the range") << QStringList{"10.0.3.0/24"} << "10.0.4.1" << 0;
        QTest::newRow("range given by a member") << QStringList{"10.0.3.9/24"} << "10.0.3.200" << 1;
        QTest::newRow("commas and blanks") << QStringList{"10.0.3.21, 10.0.3.22 10.0.3.23"} << "10.0.3.23" << 1;
        // A comma-separated value can reach the parser already split into a list, with blanks left
        // on its parts.
        QTest::newRow("list as the settings file splits it") << QStringList{"10.0.3.21", " 10.0.3.22"} << "10.0.3.22" << 1;
        // A dual-stack socket reports IPv4 peers in the mapped ::ffff: form; they must match
        // entries written as plain IPv4.
        QTest::newRow("IPv4 peer on a dual-stack port") << QStringList{"127.0.0.0/8"} << "::ffff:127.0.0.2" << 1;
        QTest::newRow("IPv4 entry written mapped") << QStringList{"::ffff:10.0.3.21"} << "10.0.3.21" << 1;
        QTest::newRow("IPv6 range") << QStringList{"fd00::/8"} << "fd12::1" << 1;
        QTest::newRow("IPv4 peer, IPv6 range") << QStringList{"fd00::/8"} << "10.0.3.21" << 0;
        QTest::newRow("any") << QStringList{"any"} << "192.0.2.7" << 1;
        // An empty entry is a valid list that admits nobody, not a parse error.
        QTest::newRow("empty: nobody") << QStringList{""} << "127.0.0.1" << 0;
        QTest::newRow("no address") << QStringList{"10.0.0.300"} << "10.0.0.1" << -1;
        QTest::newRow("prefix too long") << QStringList{"10.0.0.0/33"} << "10.0.0.1" << -1;
        QTest::newRow("host name") << QStringList{"10.0.0.1, plc-linha3"} << "10.0.0.1" << -1;
    }
    void allowedSenders()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, peer);
        QFETCH(int, allowed);
        QString error;
        const std::optional<AllowedSenders> senders = AllowedSenders::parse(entries, &error);
        if (allowed < 0) {
            QVERIFY(!senders);
            QVERIFY2(error.contains(entries.constLast().section(QLatin1Char(','), -1).trimmed()), qPrintable(error));
            return;
        }
        QVERIFY2(senders, qPrintable(error));
        QCOMPARE(senders->allows(QHostAddress(peer)), allowed == 1);
    }

    // The line's group comes before [links]; without either every sender may connect.
    void controllerPortFromTheSettingsFile()
    {
        const prodauto::test::SettingsFile settings;
        QString error;

        // Asked before anything is written to the file, so these are the results without any
        // setting.
        const std::optional<ControllerPortSettings> none = ControllerPortSettings::forLine(3, &error);
        QVERIFY2(none, qPrintable(error));
        QVERIFY(!none->sendersSet);
        QVERIFY(none->senders.allows(QHostAddress(QStringLiteral("192.0.2.7"))));
        QCOMPARE(none->listenAddress, QHostAddress(QHostAddress::Any));

        QVERIFY(settings.write("[links]\nallowedSenders=10.0.3.21, 10.0.3.22\n\n[line3]\nallowedSenders=\n\n"
                               "[line4]\nlistenAddress=127.0.0.2\n\n[line6]\nlistenAddress=localhost\n"));
        // The file has no [line5] group, so the list of [links] applies.
        const std::optional<ControllerPortSettings> station = ControllerPortSettings::forLine(5, &error);
        QVERIFY2(station, qPrintable(error));
        QVERIFY(station->sendersSet);
        QCOMPARE(station->sendersGroup, QStringLiteral("[links]"));
        QVERIFY(station->senders.allows(QHostAddress(QStringLiteral("10.0.3.22"))));
        QVERIFY(!station->senders.allows(QHostAddress(QStringLiteral("10.0.3.23"))));

        // The key is present but empty in [line3]. That counts as set: it closes the port to
        // everyone and does not fall back to [links].
        const std::optional<ControllerPortSettings> closed = ControllerPortSettings::forLine(3, &error);
        QVERIFY2(closed, qPrintable(error));
        QCOMPARE(closed->sendersGroup, QStringLiteral("[line3]"));
        QVERIFY(!closed->senders.allows(QHostAddress(QStringLiteral("10.0.3.21"))));

        const std::optional<ControllerPortSettings> bound = ControllerPortSettings::forLine(4, &error);
        QVERIFY2(bound, qPrintable(error));
        QCOMPARE(bound->listenAddress, QHostAddress(QStringLiteral("127.0.0.2")));
        // Each key falls back on its own: [line4] gives the listening address, while its senders
        // still come from [links].
        QCOMPARE(bound->sendersGroup, QStringLiteral("[links]"));

        // A listening address must be numeric; a host name refuses the settings as a whole, and
        // the error names group, key and value.
        QVERIFY(!ControllerPortSettings::forLine(6, &error));
        QVERIFY2(error.contains(QStringLiteral("[line6] listenAddress")) && error.contains(QStringLiteral("localhost")),
                 qPrintable(error));
    }
};

int main(int argc, char **argv)
{
    // Handled before QTest::qExec, which would reject the unknown option. Each branch creates its
    // own application object, which the event loops need.
    if (argc > 1 && qstrcmp(argv[1], "--vanished-peer") == 0) {
        QCoreApplication app(argc, argv);
        return vanishedPeer();
    }
    QCoreApplication app(argc, argv);
    TestPeripheralLinks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_peripherals_links.moc"
