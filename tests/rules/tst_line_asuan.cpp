// The Asuan conveyor over OPC UA: the station loads libWTClient.so, registers the
// conveyor's tags on the simulated controller's server (loopback) and takes packages
// through the tag handshake. The demo plant's line 5 and workstation tags, on a port
// chosen here.

#include "linefixture.h"

#include "rules/clienteopc.h"
#include "station/errortexts.h"
#include "tests/support/opccertificates.h"
#include "tools/sim/asuansimulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QUrl>
#include <QTimer>

using namespace prodauto;
using namespace prodauto::station;

namespace {

constexpr int asuanLine = 5;

// A package of the demo's line 5 (product 20215, order 1005): 31 characters.
QString package(int preLabel, int pieces, int grams)
{
    return QStringLiteral("000020215") + QStringLiteral("%1").arg(preLabel, 10, 10, QLatin1Char('0')) + QStringLiteral("R10")
        + QStringLiteral("%1").arg(pieces, 2, 10, QLatin1Char('0')) + QLatin1Char('%') + QString::number(grams)
        + QLatin1Char('g');
}

struct Tags
{
    QString server;
    QString identifier = sim::AsuanTags().identifier;
    QString data = sim::AsuanTags().data;
    QString handshake = sim::AsuanTags().handshake;
};

void setStationTags(const Tags &tags)
{
    db::SqlQuery update(QStringLiteral("Data_Base"),
                        QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET plc_tag_server = :server, "
                                       "plc_tag_identificador = :ident, plc_tag_read_item1 = :data, "
                                       "plc_tag_write_item1 = :handshake WHERE id_parametro_balanca = 1"));
    update.bind(QStringLiteral("server"), tags.server)
        .bind(QStringLiteral("ident"), tags.identifier)
        .bind(QStringLiteral("data"), tags.data)
        .bind(QStringLiteral("handshake"), tags.handshake)
        .exec();
}

bool libraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libWTClient.so");
}

// Production entries of a pre-label (an entry has several journal rows when its label failed).
int producedBoxes(qint64 preLabel)
{
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT COUNT(DISTINCT le.id_lote_entrada) FROM kavro_pcp.lote_entrada le "
                                  "JOIN kavro_pcp.producao_automatica pa ON pa.id_lote_entrada = le.id_lote_entrada "
                                  "WHERE pa.id_pre_etiqueta = :id"));
    q.bind(QStringLiteral("id"), preLabel).exec();
    return q.value(0).toInt();
}

// Journal rows of the Asuan line like `pattern` (the demo has rows of other lines).
int lineRows(const QString &pattern)
{
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica "
                                  "WHERE id_linha_producao = 5 AND mensagem_erro LIKE :pattern"));
    q.bind(QStringLiteral("pattern"), pattern).exec();
    return q.value(0).toInt();
}

std::shared_ptr<rules::ClienteOPC> opcClient(const test::LineStation &station)
{
    rules::StationLineEquipment *equipment = station.equipment();
    return equipment ? equipment->clienteOPC() : nullptr;
}

// The simulated controller serving the demo's tags, and a station of the whole road whose
// workstation names that server.
struct AsuanLineRun
{
    explicit AsuanLineRun(const sim::AsuanSecurity &security = {})
        : controller(sim::AsuanTags(), test::quietLogger())
        , station(test::Road::Whole)
    {
        controller.setPause(0);
        controller.setSecurity(security);
        listening = controller.listen(test::freePort());
        setStationTags({controller.endpoint()});
    }
    sim::AsuanSimulator controller;
    test::LineStation station;  // stopped before the server goes
    bool listening = false;
};

// The longest time the event loop of the screen's thread went without turning, from now
// on while this lives.
class EventLoopGaps
{
public:
    EventLoopGaps()
    {
        m_tick.setInterval(10);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_tick.start();
    }

    qint64 longest() const { return m_longest; }
    QString describe() const { return QStringLiteral("%1 ms without a turn in %2 ms").arg(m_longest).arg(m_clock.elapsed()); }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// A loop held by one attempt on the network waits the client's whole 3 s request time-out;
// a busy machine alone delays a turn by well under that.
constexpr qint64 BlockedLoopMs = 2500;

} // namespace

class TestLineAsuan : public QObject
{
    Q_OBJECT

    QTemporaryDir m_emptyDir;
    QTemporaryDir m_settingsDir;
    QString m_noSecurity;  // the settings of a conveyor served without security
    test::OpcCertificate m_serverCertificate;
    test::OpcCertificate m_stationCertificate;

    // A settings file with these [opc] keys, in a folder of its own.
    QString writeSettings(const QString &name, const QMap<QString, QString> &opc)
    {
        const QString folder = m_settingsDir.filePath(name);
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("station.ini"));
        QSettings settings(file, QSettings::IniFormat);
        for (auto it = opc.begin(); it != opc.end(); ++it)
            settings.setValue(QStringLiteral("opc/") + it.key(), it.value());
        settings.sync();
        return file;
    }

    // The station's secured settings: its certificate, the server's trusted, a user whose
    // password comes from the environment.
    QMap<QString, QString> securedSettings(const QString &name)
    {
        const QString trusted = m_settingsDir.filePath(name + QStringLiteral("-trusted"));
        QDir().mkpath(trusted);
        QFile::copy(m_serverCertificate.certificate, QDir(trusted).filePath(QStringLiteral("server.der")));
        return {{QStringLiteral("security_policy"), QStringLiteral("Aes256_Sha256_RsaPss")},
                {QStringLiteral("certificate"), m_stationCertificate.certificate},
                {QStringLiteral("private_key"), m_stationCertificate.privateKey},
                {QStringLiteral("trust_folder"), trusted},
                {QStringLiteral("user"), QStringLiteral("estacao05")}};
    }

    sim::AsuanSecurity servedSecurity() const
    {
        sim::AsuanSecurity served;
        served.certificateFile = m_serverCertificate.certificate;
        served.privateKeyFile = m_serverCertificate.privateKey;
        served.trusted = {m_stationCertificate.certificate};
        served.user = QStringLiteral("estacao05");
        served.password = QStringLiteral("senha-da-linha");
        return served;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("PRODAUTO_WTCLIENT_DIR", PRODAUTO_WTCLIENT_DIR);
        QVERIFY(m_settingsDir.isValid());
        // The line's conveyor of these tests serves without security, as the station is told.
        m_noSecurity = writeSettings(QStringLiteral("none"), {{QStringLiteral("security_mode"), QStringLiteral("None")}});
        const QString certs = m_settingsDir.filePath(QStringLiteral("certs"));
        m_serverCertificate = test::makeOpcCertificate(certs, QStringLiteral("plc"), QStringLiteral("urn:prodauto:sim:conveyor"));
        m_stationCertificate = test::makeOpcCertificate(certs, QStringLiteral("estacao"), QStringLiteral("urn:prodauto:station"));
        QVERIFY2(m_serverCertificate.error.isEmpty() && m_stationCertificate.error.isEmpty(),
                 qPrintable(m_serverCertificate.error + m_stationCertificate.error));
    }
    void init()
    {
        qputenv("PRODAUTO_WTCLIENT_DIR", PRODAUTO_WTCLIENT_DIR);
        qputenv("PRODAUTO_SETTINGS", m_noSecurity.toUtf8());
        qputenv("PRODAUTO_OPC_PASSWORD", "senha-da-linha");
    }

    // First: nothing has loaded the library in this process yet.
    void otherVendorLoadsNothing()
    {
        test::LineStation station;
        QVERIFY(station.start(3));  // Torfresma
        QCOMPARE(station.equipment()->clienteOPC(), nullptr);
        QVERIFY(!libraryMapped());
    }

    // The set-up order: handshake tag (registration 1), identifier (2), data tag i (i + 3).
    void registrationOrderAndHandles()
    {
        sim::AsuanSimulator controller(sim::AsuanTags(), test::quietLogger());
        const quint16 port = test::freePort();
        QVERIFY2(controller.listen(port), qPrintable(controller.errorString()));
        test::LineStation station;
        setStationTags({controller.endpoint()});
        QVERIFY(station.start(asuanLine));
        QVERIFY(libraryMapped());

        const auto opc = opcClient(station);
        QVERIFY(opc);
        QCOMPARE(opc->mynumselecteditems(), 34);
        QVERIFY(opc->myitemlist().contains(sim::AsuanTags().identifier));
        QSet<qint32> handles;
        const auto expectOnly = [&](int classe, int entry) {
            const rules::ClienteOPC::TabelaHandles table = opc->handles(classe);
            for (int i = 0; i < rules::ClienteOPC::tamanhoTabela; ++i) {
                if (i == entry) {
                    QVERIFY(table[size_t(i)] > 0);
                    handles.insert(table[size_t(i)]);
                } else {
                    QCOMPARE(table[size_t(i)], 0);
                }
            }
        };
        expectOnly(rules::ClienteOPC::classeEscrita, 0);
        expectOnly(rules::ClienteOPC::classeIdentificador, 1);
        for (int i = 0; i <= 31; ++i)
            expectOnly(i, i + 2);
        QCOMPARE(handles.size(), 34);
        QCOMPARE(lineRows(QStringLiteral("ERROR_99%")), 0);

        // Stopped: "0" to the handshake tag, then the connection ends.
        station.stop();
        QCOMPARE(opc->myconnectionhandle(), -1);
        QCOMPARE(opc->mynumselecteditems(), 0);
        QTRY_VERIFY(!controller.writes().isEmpty());
        QCOMPARE(controller.writes().constLast().tag, sim::AsuanTags().handshake);
        QCOMPARE(controller.writes().constLast().value, QStringLiteral("0"));
    }

    void setUpFailures_data()
    {
        QTest::addColumn<QString>("server");  // "sim": the simulator's endpoint
        QTest::addColumn<QString>("dataTag");
        QTest::addColumn<bool>("library");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("rows");  // the station's journal, in order

        const QString dataTag = sim::AsuanTags().data;
        QTest::newRow("nobody serves the endpoint") << "opc.tcp://127.0.0.1:%1" << dataTag << true << false
                                                    << QStringList{ERROR_9995};
        QTest::newRow("library absent") << "sim" << dataTag << false << true << QStringList{ERROR_9994};
        QTest::newRow("data tags the server lacks") << "sim" << QStringLiteral("ns=2;s=ESTEIRA05.NADA") << true << true
                                                    << QStringList{ERROR_9996, ERROR_9993};
    }

    void setUpFailures()
    {
        QFETCH(QString, server);
        QFETCH(QString, dataTag);
        QFETCH(bool, library);
        QFETCH(bool, starts);
        QFETCH(QStringList, rows);

        sim::AsuanSimulator controller(sim::AsuanTags(), test::quietLogger());
        QVERIFY(controller.listen(test::freePort()));
        if (!library)
            qputenv("PRODAUTO_WTCLIENT_DIR", m_emptyDir.path().toUtf8());
        test::LineStation station;
        Tags tags;
        tags.server = server == QLatin1String("sim") ? controller.endpoint() : server.arg(test::freePort());
        tags.data = dataTag;
        setStationTags(tags);

        QCOMPARE(station.start(asuanLine), starts);
        if (!starts) {
            QCOMPARE(OperatorMessages::instance().recorded().size(), 1);
            QCOMPARE(OperatorMessages::instance().recorded().constFirst().title, QStringLiteral(".:: Advertência ::."));
            QCOMPARE(station.warnings(), QStringList{ERROR_9995});
            QVERIFY(!station.form->isRunning());
        }
        db::SqlQuery journal(QStringLiteral("Data_Base"),
                             QStringLiteral("SELECT mensagem_erro FROM kavro_pcp.producao_automatica "
                                            "WHERE id_linha_producao = 5 AND mensagem_erro LIKE 'ERROR_99%' "
                                            "ORDER BY id_producao_automatica"));
        journal.exec();
        QStringList written;
        for (journal.first(); !journal.atEnd(); journal.next())
            written << journal.value(0).toString();
        QCOMPARE(written, rows);
    }

    // A tag name of 120 characters reaches the server as its first 100.
    void longTagNameCut()
    {
        sim::AsuanTags served;
        served.identifier = QStringLiteral("ns=2;s=") + QString(93, QLatin1Char('I'));
        sim::AsuanSimulator controller(served, test::quietLogger());
        QVERIFY(controller.listen(test::freePort()));
        test::LineStation station;
        Tags tags{controller.endpoint()};
        tags.identifier = served.identifier + QString(20, QLatin1Char('X'));
        setStationTags(tags);
        QVERIFY(station.start(asuanLine));
        QCOMPARE(lineRows(QStringLiteral("ERROR_99%")), 0);
        QCOMPARE(opcClient(station)->handles(rules::ClienteOPC::classeIdentificador)[1] > 0, true);
        QCOMPARE(rules::ClienteOPC::nomeCurto(tags.identifier).size(), 100);
    }

    // Identifier 0: no data tag is read. Then packages through the whole road: 31
    // characters from 32 tags, produced and labelled once; the same string again is not
    // produced a second time; the handshake as the controller saw it.
    void packagesThroughTheRoad()
    {
        AsuanLineRun run;
        sim::AsuanSimulator &controller = run.controller;
        test::LineStation &station = run.station;
        QVERIFY(run.listening);
        QVERIFY(station.start(asuanLine));

        // (The registration read each tag once.)
        const int polls = controller.identifierReads();
        const int reads = controller.dataReads();
        QTRY_VERIFY_WITH_TIMEOUT(controller.identifierReads() > polls + 5, 10000);
        QCOMPARE(controller.dataReads(), reads);
        QCOMPARE(station.log->count(), 0);

        const QString first = package(7005001, 3, 15000);
        const QString second = package(7005002, 4, 16250);
        QCOMPARE(first.size(), 31);
        QList<sim::Step> steps;
        for (const QString &text : {first, second, second}) {
            sim::Step step;
            step.text = text;
            steps << step;
        }
        controller.play(steps);
        QTRY_COMPARE_WITH_TIMEOUT(controller.taken(), 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(lineRows(QStringLiteral("Gerado Lote Entrada")), 2, 20000);

        QCOMPARE(station.log->count(), 2);
        QCOMPARE(station.log->at(0).reading, first);
        QCOMPARE(station.log->at(0).error, QString());
        QCOMPARE(station.log->at(1).reading, second);
        QCOMPARE(producedBoxes(7005001), 1);
        QCOMPARE(producedBoxes(7005002), 1);

        // Station ready, package taken (DSR 0, DTR 0), ready again: twice.
        const QString dsr = sim::AsuanTags().handshake;
        const QString dtr = sim::AsuanTags().identifier;
        QList<std::pair<QString, QString>> seen;
        for (const sim::AsuanWrite &w : controller.writes())
            seen << std::pair(w.tag, w.value);
        const QList<std::pair<QString, QString>> twoPackages{
            {dsr, "1"}, {dsr, "0"}, {dtr, "0"}, {dsr, "1"}, {dsr, "0"}, {dtr, "0"}, {dsr, "1"},
        };
        QCOMPARE(seen.mid(0, twoPackages.size()), twoPackages);

        // The 25-minute restart: the old connection ends, a new thread registers again and
        // takes the next package.
        const auto before = opcClient(station);
        station.form->TimerThreadTimer();
        QVERIFY(station.form->isRunning());
        QCOMPARE(before->myconnectionhandle(), -1);
        QVERIFY(opcClient(station) != before);
        QCOMPARE(opcClient(station)->mynumselecteditems(), 34);
        sim::Step third;
        third.text = package(7005003, 2, 13500);
        controller.append({third});
        QTRY_COMPARE_WITH_TIMEOUT(controller.taken(), 4, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(producedBoxes(7005003), 1, 20000);
    }

    // The controller's server goes away for three seconds while the line runs: the outage
    // is journaled with the identifier tag's error, the link comes back by itself, and the
    // package published after it is produced once.
    void lostLink()
    {
        AsuanLineRun run;
        sim::AsuanSimulator &controller = run.controller;
        test::LineStation &station = run.station;
        QVERIFY(run.listening);
        QVERIFY(station.start(asuanLine));

        QList<sim::Step> steps;
        sim::Step box;
        box.text = package(7005001, 3, 15000);
        steps << box;
        sim::Step away;
        away.kind = sim::Step::Kind::Disconnect;
        steps << away;
        box.text = package(7005002, 4, 16250);
        steps << box;
        controller.play(steps);

        QTRY_COMPARE_WITH_TIMEOUT(controller.taken(), 2, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(lineRows(QStringLiteral("Gerado Lote Entrada")), 2, 20000);
        QCOMPARE(lineRows(QStringLiteral("%servidor OPC%") + ERROR_9996 + QLatin1Char('%')), 1);
        QCOMPARE(lineRows(QStringLiteral("Comunicação restabelecida com servidor OPC%")), 1);
        QCOMPARE(producedBoxes(7005001), 1);
        QCOMPARE(producedBoxes(7005002), 1);
        QVERIFY(station.form->isRunning());
    }

    // A station that restarts by itself meets its server away at the 25-minute restart:
    // it tries again after its back-off, and runs and takes packages once the server is
    // back.
    void restartWhileTheServerIsAway()
    {
        AsuanLineRun run;
        test::LineStation &station = run.station;
        QVERIFY(run.listening);
        station.open();
        station.form->setRestartAutomatically(true);
        QVERIFY(station.start(asuanLine));

        run.controller.goAway(4000);
        station.form->TimerThreadTimer();
        QVERIFY(!station.form->isRunning());
        QVERIFY(station.form->isRestartPending());
        QCOMPARE(lineRows(ERROR_9995), 1);
        QTRY_VERIFY_WITH_TIMEOUT(station.form->isRunning(), 40000);

        sim::Step box;
        box.text = package(7005001, 3, 15000);
        run.controller.play({box});
        QTRY_COMPARE_WITH_TIMEOUT(producedBoxes(7005001), 1, 20000);
    }

    // A data tag the station cannot read while the link is up (a bad quality, a value it
    // does not take for a character) is the package's error: one ERROR_9997 row, the
    // package acknowledged, no outage; the next package is produced.
    void unreadableDataTag_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("bad quality") << int(sim::AsuanSimulator::TagFault::BadQuality);
        QTest::newRow("array value") << int(sim::AsuanSimulator::TagFault::ArrayValue);
    }

    void unreadableDataTag()
    {
        QFETCH(int, fault);
        AsuanLineRun run;
        sim::AsuanSimulator &controller = run.controller;
        test::LineStation &station = run.station;
        QVERIFY(run.listening);
        QVERIFY(station.start(asuanLine));

        sim::Step first;
        first.text = package(7005001, 3, 15000);
        sim::Step second;
        second.text = package(7005002, 4, 16250);
        controller.spoilNextPackage(5, sim::AsuanSimulator::TagFault(fault));
        controller.play({first, second});

        QTRY_COMPARE_WITH_TIMEOUT(controller.taken(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(producedBoxes(7005002), 1, 20000);
        QCOMPARE(producedBoxes(7005001), 0);
        QCOMPARE(lineRows(ERROR_9997), 1);
        QCOMPARE(lineRows(QStringLiteral("Falha de comunicação%")), 0);
        QCOMPARE(lineRows(QStringLiteral("Comunicação restabelecida%")), 0);
        QVERIFY(station.form->isRunning());
    }

    // The controller presents a package again and the station's answer to it cannot be
    // written (the identifier tag refuses writes for a while): the failure is journaled,
    // the answer written once the tag takes it, and the line goes on.
    void refusedAnswerToARepeatedPackage()
    {
        AsuanLineRun run;
        sim::AsuanSimulator &controller = run.controller;
        test::LineStation &station = run.station;
        QVERIFY(run.listening);
        QVERIFY(station.start(asuanLine));

        sim::Step first;
        first.text = package(7005001, 3, 15000);
        controller.play({first});
        QTRY_COMPARE_WITH_TIMEOUT(controller.taken(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(producedBoxes(7005001), 1, 20000);

        controller.refuseWrites(sim::AsuanTags().identifier, 2500);
        sim::Step next;
        next.text = package(7005002, 4, 16250);
        controller.append({first, next});
        QTRY_COMPARE_WITH_TIMEOUT(controller.taken(), 3, 40000);
        QTRY_COMPARE_WITH_TIMEOUT(producedBoxes(7005002), 1, 20000);
        QCOMPARE(producedBoxes(7005001), 1);
        QVERIFY(lineRows(QStringLiteral("%") + ERROR_9998 + QLatin1Char('%')) >= 1);
        QVERIFY(station.form->isRunning());
    }

    // The set-up waits on the network away from the screen: against a server that takes
    // the connection and never answers, the screen's event loop keeps turning until the
    // set-up gives up (ERROR_9995, the station stays off).
    void setUpKeepsTheScreenResponsive()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        test::LineStation station;
        setStationTags({QStringLiteral("opc.tcp://127.0.0.1:%1").arg(silent.serverPort())});
        station.open();
        EventLoopGaps gaps;
        QVERIFY(!station.start(asuanLine));
        QVERIFY2(gaps.longest() < BlockedLoopMs, qPrintable(gaps.describe()));
        QCOMPARE(station.warnings(), QStringList{ERROR_9995});
        QCOMPARE(lineRows(ERROR_9995), 1);
    }

    // While the server is away the attempts to reach it again do not hold the screen:
    // its event loop keeps turning, and the link comes back by itself.
    void reconnectKeepsTheScreenResponsive()
    {
        AsuanLineRun run;
        test::LineStation &station = run.station;
        QVERIFY(run.listening);
        QVERIFY(station.start(asuanLine));
        // A package first: the link is up and in use.
        sim::Step box;
        box.text = package(7005001, 3, 15000);
        run.controller.play({box});
        QTRY_COMPARE_WITH_TIMEOUT(producedBoxes(7005001), 1, 20000);

        // While away, something takes the connection and never answers: each attempt
        // waits for the library's time-out.
        run.controller.goAway(7000);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, quint16(QUrl(run.controller.endpoint()).port())));
        QTimer::singleShot(5500, &silent, [&silent] { silent.close(); });
        EventLoopGaps gaps;
        QTRY_VERIFY_WITH_TIMEOUT(lineRows(QStringLiteral("Falha de comunicação com servidor OPC%")) == 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(lineRows(QStringLiteral("Comunicação restabelecida com servidor OPC%")) == 1, 60000);
        QVERIFY2(gaps.longest() < BlockedLoopMs, qPrintable(gaps.describe()));

        box.text = package(7005002, 4, 16250);
        run.controller.append({box});
        QTRY_COMPARE_WITH_TIMEOUT(producedBoxes(7005002), 1, 20000);
    }

    // A secured conveyor: the station's session signs and encrypts, logs in with its user,
    // and a package goes through the whole road.
    void securedLine()
    {
        AsuanLineRun run(servedSecurity());
        QVERIFY(run.listening);
        qputenv("PRODAUTO_SETTINGS", writeSettings(QStringLiteral("secured"), securedSettings(QStringLiteral("secured"))).toUtf8());
        QVERIFY(run.station.start(asuanLine));
        QCOMPARE(lineRows(QStringLiteral("ERROR_99%")), 0);
        sim::Step box;
        box.text = package(7005001, 3, 15000);
        run.controller.play({box});
        QTRY_COMPARE_WITH_TIMEOUT(producedBoxes(7005001), 1, 20000);
    }

    // Connections the station refuses: the operator is told why, the line stays off, and
    // the journal has the set-up failure.
    void securityRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");  // in the operator's message
        QTest::newRow("settings of before, conveyor without security") << "upgrade" << "[opc] security_mode=None";
        QTest::newRow("server not trusted") << "untrusted" << "<thumbprint>";
        QTest::newRow("key others may read") << "readable key" << "chmod o-r";
        QTest::newRow("trust folder others may write") << "writable trust" << "chmod go-w";
        QTest::newRow("wrong password") << "password" << "recusou o usuário ou a senha";
    }
    void securityRefused()
    {
        QFETCH(QString, fault);
        QFETCH(QString, told);
        const bool secured = fault != QLatin1String("upgrade");
        AsuanLineRun run(secured ? servedSecurity() : sim::AsuanSecurity());
        QVERIFY(run.listening);
        QMap<QString, QString> settings;
        if (secured)
            settings = securedSettings(fault);
        if (fault == QLatin1String("untrusted"))
            QVERIFY(QFile::remove(QDir(settings.value(QStringLiteral("trust_folder"))).filePath(QStringLiteral("server.der"))));
        QString key = m_stationCertificate.privateKey;
        if (fault == QLatin1String("readable key")) {
            key = m_settingsDir.filePath(QStringLiteral("readable.key"));
            QFile::copy(m_stationCertificate.privateKey, key);
            QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
            settings[QStringLiteral("private_key")] = key;
        }
        if (fault == QLatin1String("writable trust"))
            QFile::setPermissions(settings.value(QStringLiteral("trust_folder")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::WriteGroup | QFile::ExeGroup);
        if (fault == QLatin1String("password"))
            qputenv("PRODAUTO_OPC_PASSWORD", "outra");
        // Without [opc]: the defaults, beside the settings file, name no certificate made.
        qputenv("PRODAUTO_SETTINGS", writeSettings(fault, settings).toUtf8());

        QVERIFY(!run.station.start(asuanLine));
        const QStringList warnings = run.station.warnings();
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.constFirst().startsWith(ERROR_9995 + QLatin1Char('\n')), qPrintable(warnings.constFirst()));
        const QString expected = told == QLatin1String("<thumbprint>") ? test::opcThumbprint(m_serverCertificate.certificate) : told;
        QVERIFY2(warnings.constFirst().contains(expected), qPrintable(warnings.constFirst()));
        QVERIFY(!warnings.constFirst().contains(QStringLiteral("senha-da-linha")));
        QCOMPARE(lineRows(ERROR_9995), 1);
        QCOMPARE(run.controller.taken(), 0);
    }
};

QTEST_MAIN(TestLineAsuan)
#include "tst_line_asuan.moc"
