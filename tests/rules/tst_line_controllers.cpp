// Conveyor controllers against the simulated ones over loopback sockets: Aplipack (the
// station is the client), Torfresma and WR Automação (the station listens), and the
// "TODAS" pseudo-line. The demo plant's lines 2, 3 and 4 on ports chosen here. Who may
// connect to a listening station is tried from two loopback addresses (127.0.0.0/8 is
// all local): 127.0.0.1 allowed, 127.0.0.2 refused.

#include "linefixture.h"

#include "common/apperror.h"
#include "station/errortexts.h"
#include "peripherals/sockets.h"
#include "tests/support/settingsfile.h"


using namespace prodauto;
using namespace prodauto::station;

class TestLineControllers : public QObject
{
    Q_OBJECT

    static void setLinePort(test::LineStation &station, int line, quint16 port)
    {
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1 "
                                        "WHERE id_linha_producao = %2")
                             .arg(port)
                             .arg(line));
    }

private Q_SLOTS:
    void aplipack()
    {
        test::LineStation station;
        const quint16 port = test::freePort();
        setLinePort(station, 2, port);
        sim::TcpServerEndpoint controller;
        QVERIFY(controller.listen(port));
        QVERIFY(station.start(2));
        QTRY_COMPARE_WITH_TIMEOUT(controller.peerCount(), 1, 10000);

        controller.send("01NO LEIDO");
        QVERIFY(station.waitForOutcomes(1));
        QCOMPARE(station.log->at(0).reading, QString());
        QCOMPARE(station.log->at(0).error, ERROR_0023);

        const QString message = sim::aplipackMessage(QStringLiteral("AP02001"), 10205, 5, 22.5);
        QCOMPARE(message, QStringLiteral("01AP02001 010205005 22.50"));
        controller.send(message.toLatin1());
        QVERIFY(station.waitForOutcomes(2));
        QCOMPARE(station.log->at(1).reading, QStringLiteral("000010205" "0007002001" "R1" "005" "%" "22500g"));
        QCOMPARE(station.log->at(1).error, QString());

        // A box the line never labelled, and one without weight.
        controller.send(sim::aplipackMessage(QStringLiteral("ZZ99999"), 10205, 5, 22.5).toLatin1());
        QVERIFY(station.waitForOutcomes(3));
        QCOMPARE(station.log->at(2).error, ERROR_0004);
        controller.send(sim::aplipackMessage(QStringLiteral("AP02002"), 10205, 5, 0).toLatin1());
        QVERIFY(station.waitForOutcomes(4));
        QCOMPARE(station.log->at(3).error, ERROR_0002);
        // The "NO LEIDO" was taken once, not on every cycle after it.
        QCOMPARE(station.log->count(), 4);

        // The station's own stop is no outage of the controller.
        station.stop();
        QCOMPARE(test::journalRows(QStringLiteral("Falha de comunicação com%")), 0);
    }

    // A package that fails on the station's side (its database away, an error that ends
    // the reading thread) leaves nothing behind: the controller's same message, sent again
    // once the station is back, is that box again, not a message already taken.
    void aplipackBoxAgainAfterAFailure()
    {
        test::LineStation station;
        const quint16 port = test::freePort();
        setLinePort(station, 2, port);
        sim::TcpServerEndpoint controller;
        QVERIFY(controller.listen(port));
        {
            QMutexLocker lock(&station.log->mutex);
            station.log->beforeRecording = [](TThreadLeitura &) { throw AppError(QStringLiteral("database is locked")); };
        }
        QVERIFY(station.start(2));
        QTRY_COMPARE_WITH_TIMEOUT(controller.peerCount(), 1, 10000);
        const QByteArray message = sim::aplipackMessage(QStringLiteral("AP02001"), 10205, 5, 22.5).toLatin1();
        controller.send(message);
        QVERIFY(station.waitForOutcomes(1));
        QTRY_COMPARE_WITH_TIMEOUT(test::journalRows(QStringLiteral("ERROR_9999%")), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!station.form->isRunning(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(controller.peerCount(), 0, 15000);

        {
            QMutexLocker lock(&station.log->mutex);
            station.log->beforeRecording = {};
        }
        QVERIFY(station.start(2));
        QTRY_COMPARE_WITH_TIMEOUT(controller.peerCount(), 1, 15000);
        controller.send(message);
        QVERIFY(station.waitForOutcomes(2));
        QCOMPARE(station.log->at(1).reading, QStringLiteral("000010205" "0007002001" "R1" "005" "%" "22500g"));
        QCOMPARE(station.log->at(1).error, QString());
    }

    // The Aplipack controller restarts (3 s away): the station connects again by itself,
    // journals the outage, and takes the next message.
    void aplipackControllerRestart()
    {
        test::LineStation station;
        const quint16 port = test::freePort();
        setLinePort(station, 2, port);
        auto controller = std::make_unique<sim::TcpServerEndpoint>();
        QVERIFY(controller->listen(port));
        QVERIFY(station.start(2));
        QTRY_COMPARE_WITH_TIMEOUT(controller->peerCount(), 1, 10000);

        controller.reset();
        const QString device = QStringLiteral("controlador Aplipack 127.0.0.1:%1").arg(port);
        QTRY_VERIFY_WITH_TIMEOUT(station.form->edtprogresso->text().contains(device), 10000);
        QTest::qWait(3000);
        controller = std::make_unique<sim::TcpServerEndpoint>();
        QVERIFY(controller->listen(port));
        QTRY_COMPARE_WITH_TIMEOUT(controller->peerCount(), 1, 40000);
        QVERIFY(station.form->isRunning());

        controller->send("01NO LEIDO");
        QVERIFY(station.waitForOutcomes(1));
        QCOMPARE(station.log->at(0).error, ERROR_0023);
        // Link events are written by the station's event writer, on a thread of its own.
        QTRY_COMPARE_WITH_TIMEOUT(test::journalRows(QStringLiteral("Falha de comunicação com ") + device + QLatin1Char('%')), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(test::journalRows(QStringLiteral("Comunicação restabelecida com ") + device), 1, 10000);
    }

    void torfresma()
    {
        test::LineStation station;
        const quint16 port = test::freePort();
        setLinePort(station, 3, port);
        QVERIFY(station.start(3));
        peripherals::ServerSocket *server = station.equipment()->serverSocket();
        QVERIFY(server);
        QCOMPARE(server->serverPort(), port);
        QStringList chunks;
        connect(server, &peripherals::ServerSocket::clientRead, this,
                [&chunks](QTcpSocket *, const QByteArray &data) { chunks << QString::fromLatin1(data); });

        sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), port);
        QList<QByteArray> replies;
        connect(&controller, &sim::Endpoint::received, this, [&replies](const QByteArray &data) { replies << data; });
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);

        // A reader error: journaled with its text, the controller told.
        controller.send("ERRO2");
        QVERIFY(station.waitForOutcomes(1));
        QCOMPARE(station.log->at(0).error, ERROR_0025);
        QCOMPARE(station.log->at(0).reading, QStringLiteral("ERRO2"));
        QCOMPARE(station.form->mailboxes()->vRetornossServerAutomatizacao.size(), 0);
        const QByteArray expectedReply = (QStringLiteral("400: ") + ERROR_0025).toLatin1();
        QTRY_VERIFY_WITH_TIMEOUT(replies.join().contains(expectedReply), 10000);
        QCOMPARE(replies.join(), expectedReply);

        // A package, the same message again (no new package), then another package.
        const QString first = QStringLiteral("0000104010007003001R1008%12500g");
        const QString second = QStringLiteral("0000104010007003002R1009%13100g");
        controller.send(first.toLatin1());
        QVERIFY(station.waitForOutcomes(2));
        QCOMPARE(station.log->at(1).reading, first);
        QCOMPARE(station.log->at(1).error, QString());
        const qsizetype before = chunks.size();
        controller.send(first.toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(chunks.size() > before, 10000);
        QCOMPARE(chunks.last(), first);
        // This controller ends its messages by a pause only.
        QTest::qWait(600);
        controller.send(second.toLatin1());
        QVERIFY(station.waitForOutcomes(3));
        QCOMPARE(station.log->at(2).reading, second);

        // The controller goes away and comes back: served again, replies on the new link.
        replies.clear();
        controller.dropConnection();
        QTRY_COMPARE_WITH_TIMEOUT(controller.connectionCount(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);
        controller.send("ERRO4");
        QVERIFY(station.waitForOutcomes(4));
        QCOMPARE(station.log->at(3).error, ERROR_0027);
        QTRY_COMPARE_WITH_TIMEOUT(replies.join(), (QStringLiteral("400: ") + ERROR_0027).toLatin1(), 10000);
        QCOMPARE(station.log->count(), 4);
    }

    void wrAutomacao()
    {
        test::LineStation station;
        const quint16 port = test::freePort();
        setLinePort(station, 4, port);
        QVERIFY(station.start(4));
        sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), port);
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);

        controller.send("NO READ");
        QVERIFY(station.waitForOutcomes(1));
        QCOMPARE(station.log->at(0).error, ERROR_0028);

        // Torfresma's error words mean nothing to this vendor: no package of the layout.
        controller.send("ERRO2");
        QVERIFY(station.waitForOutcomes(2));
        QCOMPARE(station.log->at(1).reading, QStringLiteral("ERRO2"));
        QCOMPARE(station.log->at(1).error, ERROR_0019 + QStringLiteral(": ERRO2"));

        const QString package = QStringLiteral("0000105010007004001R1010%10000g");
        controller.send(package.toLatin1());
        QVERIFY(station.waitForOutcomes(3));
        QCOMPARE(station.log->at(2).reading, package);
        QCOMPARE(station.log->at(2).error, QString());
    }

    // The line's own list of senders (over the station's): a refused sender is closed
    // before anything it sent is read, and journaled once however often it comes back; the
    // allowed one is served. Without a list (a station upgraded from before it) every
    // sender is served; the listen address keeps the port off the other addresses.
    void refusedSender()
    {
        const test::SettingsFile settings;
        QVERIFY(settings.write("[links]\nallowedSenders=127.0.0.2\n\n[line3]\nallowedSenders=127.0.0.1\n"));
        const QHostAddress allowed(QStringLiteral("127.0.0.1"));
        const QHostAddress stranger(QStringLiteral("127.0.0.2"));
        // Connects from `from` to `to`, sending `text` once connected.
        const auto connectFrom = [](QTcpSocket &socket, const QHostAddress &from, const QHostAddress &to, quint16 port,
                                    const QByteArray &text) {
            socket.bind(from);
            QObject::connect(&socket, &QTcpSocket::connected, &socket, [&socket, text] { socket.write(text); });
            socket.connectToHost(to, port);
        };

        test::LineStation station;
        const quint16 port = test::freePort();
        setLinePort(station, 3, port);
        QVERIFY(station.start(3));
        peripherals::ServerSocket *server = station.equipment()->serverSocket();
        QVERIFY(server);
        QSignalSpy refused(server, &peripherals::ServerSocket::senderRefused);

        // The same stranger three times, each time sending a package at once.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            QTcpSocket socket;
            connectFrom(socket, stranger, allowed, port, "0000104010007003001R1008%12500g");
            QTRY_COMPARE_WITH_TIMEOUT(server->refusedConnections(), attempt, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 10000);
            QVERIFY(socket.readAll().isEmpty());
        }
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).value<QHostAddress>(), stranger);
        QVERIFY(server->connections().isEmpty());
        const QString journaled = QStringLiteral("Conexão recusada de 127.0.0.2 na porta %1 do controlador%").arg(port);
        QTRY_COMPARE_WITH_TIMEOUT(test::journalRows(journaled), 1, 10000);
        QCOMPARE(test::journalRows(QStringLiteral("%allowedSenders [line3]%")), 1);

        // The allowed controller: its package is the first the station read.
        sim::TcpClientEndpoint controller(allowed.toString(), port);
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);
        const QString package = QStringLiteral("0000104010007003002R1009%13100g");
        controller.send(package.toLatin1());
        QVERIFY(station.waitForOutcomes(1));
        QCOMPARE(station.log->at(0).reading, package);
        QCOMPARE(station.log->count(), 1);
        QCOMPARE(test::journalRows(journaled), 1);
        controller.dropConnection();
        station.stop();

        // No list: the stranger is served, on the one address listened on.
        QVERIFY(settings.write("[line3]\nlistenAddress=127.0.0.1\n"));
        QVERIFY(station.start(3));
        QTcpSocket elsewhere;
        elsewhere.connectToHost(stranger, port);
        QTRY_COMPARE_WITH_TIMEOUT(elsewhere.error(), QAbstractSocket::ConnectionRefusedError, 10000);
        QTcpSocket served;
        const QString another = QStringLiteral("0000104010007003003R1010%13200g");
        connectFrom(served, stranger, allowed, port, another.toLatin1());
        QVERIFY(station.waitForOutcomes(2));
        QCOMPARE(station.log->at(1).reading, another);
        station.stop();

        // A value that is no address fails the start, naming it.
        QVERIFY(settings.write("[line3]\nallowedSenders=127.0.0.1, 10.0.3.300\n"));
        OperatorMessages::instance().clearRecorded();
        QVERIFY(!station.start(3));
        QVERIFY2(station.warnings().join(QLatin1Char('\n')).contains(QStringLiteral("\"10.0.3.300\"")),
                 qPrintable(station.warnings().join(QLatin1Char('\n'))));
    }

    // The line's port is taken by another program: the start fails with the warning, and
    // the station is not shown running.
    void takenPortIsAFailedStart()
    {
        test::LineStation station;
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::Any, 0));
        setLinePort(station, 3, other.serverPort());
        QVERIFY(!station.start(3));
        QVERIFY(!station.form->isRunning());
        QVERIFY(!ThreadLeitura);
        const QStringList warnings = station.warnings();
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.constFirst().startsWith(QStringLiteral("Não foi possível abrir a porta de comunicação \"")),
                 qPrintable(warnings.constFirst()));
        QVERIFY(warnings.constFirst().size() > QStringLiteral("Não foi possível abrir a porta de comunicação \"").size());

        // Once the port is free the station starts.
        other.close();
        QVERIFY(station.start(3));
    }

    void allLinesWithoutAplipackListensOnTheFirstTorfresmaLine()
    {
        test::LineStation station;
        const quint16 torfresmaPort = test::freePort();
        const quint16 wrPort = test::freePort();
        setLinePort(station, 3, torfresmaPort);
        setLinePort(station, 4, wrPort);
        station.db->exec(QStringLiteral("DELETE FROM kavro_pcp.usuario_linha_producao WHERE id_linha_producao = 2"));
        QVERIFY(station.start(0));
        QCOMPARE(ThreadLeitura->vEsteira, vendor::Torfresma);
        QVERIFY(station.equipment()->serverSocket());
        QCOMPARE(station.equipment()->serverSocket()->serverPort(), torfresmaPort);
        QVERIFY(!station.equipment()->controllerSocket());

        sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), torfresmaPort);
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);
        controller.send("ERRO1");
        QVERIFY(station.waitForOutcomes(1));
        QCOMPARE(station.log->at(0).error, ERROR_0024);
    }
};

QTEST_MAIN(TestLineControllers)
#include "tst_line_controllers.moc"
