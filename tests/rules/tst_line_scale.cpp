// A scale station against the simulated reader and scale: serial ones on pseudo-terminals
// made by socat, a TCP/IP scale on a loopback port. The demo plant's line 1 (serial
// scale COM3, reader COM4) and line 6 (TCP/IP scale, reader COM4).

#include "linefixture.h"

#include "station/errortexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>


using namespace prodauto;
using namespace prodauto::station;

namespace {
// A pre-label reading of 25 characters: product, pre-label, 'R', '1', '0', pieces, '%'.
QString reading(const QString &preLabel)
{
    return QStringLiteral("000010101") + preLabel + QStringLiteral("R1003%");
}

// Line 6 with its TCP/IP scale served by the test on a free port, its reader on COM4 and
// a short weighing window.
struct TcpScaleLine
{
    bool start()
    {
        const quint16 port = test::freePort();
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.parametro_balanca_item SET ip_porta = %1 "
                                        "WHERE id_parametro_balanca_item = 21;\n"
                                        "UPDATE kavro_pcp.linha_producao SET timeout_pesagem = 400 "
                                        "WHERE id_linha_producao = 6")
                             .arg(port));
        if (!scaleServer.listen(port) || !readerPort.createPty(station.serialDir.path() + QStringLiteral("/COM4"))
            || !station.start(6))
            return false;
        QDeadlineTimer deadline(10000);
        while (scaleServer.peerCount() != 1 && !deadline.hasExpired())
            QTest::qWait(10);
        return scaleServer.peerCount() == 1;
    }

    // Reads the box of pre-label `preLabel` as the station's package number `index` (from
    // 0); returns what the package holds after its "%": the grams and "g", or nothing.
    QString weighBox(int index, const QString &preLabel)
    {
        const QString sent = QStringLiteral("000010070") + preLabel + QStringLiteral("R1003%");
        if (!station.waitUntilWaitingFor(index))
            return QStringLiteral("(not waiting)");
        readerPort.send(sent.toLatin1() + "\n");
        if (!station.waitForOutcomes(index + 1))
            return QStringLiteral("(no outcome)");
        return station.log->at(index).reading.mid(sent.size());
    }

    test::LineStation station;
    sim::TcpServerEndpoint scaleServer;
    sim::SerialEndpoint readerPort;
};
} // namespace

// Line 1 with its serial scale (COM3) and reader (COM4) on pseudo-terminals and a short
// weighing window; the scale's end can be dropped and made again.
struct SerialScaleLine
{
    test::LineStation station;
    sim::SerialEndpoint readerPort;
    std::unique_ptr<sim::SerialEndpoint> scalePort = std::make_unique<sim::SerialEndpoint>();
    QString scaleLink = station.serialDir.path() + QStringLiteral("/COM3");

    bool plugIn()
    {
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET timeout_pesagem = 400 "
                                        "WHERE id_linha_producao = 1"));
        return scalePort->createPty(scaleLink) && readerPort.createPty(station.serialDir.path() + QStringLiteral("/COM4"));
    }
    QString errorString() const
    {
        return scalePort && !scalePort->errorString().isEmpty() ? scalePort->errorString() : readerPort.errorString();
    }
};

class TestLineScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serialScaleStation()
    {
        test::LineStation station;
        // A short weighing window keeps the test quick; the station waits all of it.
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET timeout_pesagem = 400 "
                                        "WHERE id_linha_producao = 1"));
        sim::SerialEndpoint readerPort;
        sim::SerialEndpoint scalePort;
        QVERIFY2(scalePort.createPty(station.serialDir.path() + QStringLiteral("/COM3")), qPrintable(scalePort.errorString()));
        QVERIFY2(readerPort.createPty(station.serialDir.path() + QStringLiteral("/COM4")), qPrintable(readerPort.errorString()));
        sim::ScaleSimulator scale(&scalePort, test::quietLogger(), 20);
        QVERIFY(station.start(1));
        QCOMPARE(station.equipment()->scaleListSize(), 2);  // COM3 and the reserve COM5

        struct Case
        {
            const char *name;
            std::optional<double> weight;  // none: the scale is silent
            QString sent;
            QString package;
            QString error;
        };
        const QString zeros = QString(29, QLatin1Char('0')) + QLatin1Char('g');
        const QList<Case> cases{
            {"silent scale", std::nullopt, reading(QStringLiteral("0007001002")), reading(QStringLiteral("0007001002")),
             ERROR_0002},
            {"weighed", 12.345, reading(QStringLiteral("0007001001")),
             reading(QStringLiteral("0007001001")) + QStringLiteral("12345g"), QString()},
            {"24 characters", 12.345, QStringLiteral("000010101000700100R1003%"), zeros,
             ERROR_0019 + QStringLiteral(": 000010101000700100R1003%")},
            {"pre-label zeros", 12.345, reading(QStringLiteral("0000000000")), reading(QStringLiteral("0000000000")),
             ERROR_0001},
            {"unknown pre-label", 12.345, reading(QStringLiteral("0009999999")), reading(QStringLiteral("0009999999")),
             ERROR_0004},
            {"another weight", 20.8, reading(QStringLiteral("0007001003")),
             reading(QStringLiteral("0007001003")) + QStringLiteral("20800g"), QString()},
            {"scale fell silent", std::nullopt, reading(QStringLiteral("0007001004")), reading(QStringLiteral("0007001004")),
             ERROR_0002},
        };
        int expected = 0;
        for (const Case &c : cases) {
            if (c.weight)
                scale.setWeight(*c.weight, true);
            else if (!scale.isSilent())
                scale.setSilent();
            QVERIFY(station.waitUntilWaitingFor(expected));
            readerPort.send(c.sent.toLatin1() + "\n");
            ++expected;
            QVERIFY2(station.waitForOutcomes(expected), c.name);
            const test::Outcome outcome = station.log->at(expected - 1);
            QVERIFY2(outcome.reading == c.package, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), outcome.reading)));
            QVERIFY2(outcome.error == c.error, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), outcome.error)));
        }
        station.stop();
        QVERIFY(!station.form->isRunning());
    }

    void tcpScaleStation()
    {
        TcpScaleLine line;
        QVERIFY(line.start());
        sim::ScaleSimulator scale(&line.scaleServer, test::quietLogger(), 20);
        scale.setWeight(12.345, true);
        QCOMPARE(line.weighBox(0, QStringLiteral("0007006001")), QStringLiteral("12345g"));
        QCOMPARE(line.station.log->at(0).error, QString());

        // A scale that stops sending gives no weight, not the last box's.
        scale.setSilent();
        QCOMPARE(line.weighBox(1, QStringLiteral("0007006002")), QString());
        QCOMPARE(line.station.log->at(1).error, ERROR_0002);

        // The station's own stop is no outage of the scale.
        line.station.stop();
        QCOMPARE(test::journalRows(QStringLiteral("Falha de comunicação com%")), 0);
    }

    // A TCP scale that writes its frames in pieces: every piece reaches the frame reader
    // once and in order, whatever the pace of the weighing passes.
    void tcpScaleFramesInPieces()
    {
        TcpScaleLine line;
        QVERIFY(line.start());
        const QByteArray frame = sim::scaleFrame(12.345, true);
        QTimer pieces;
        qsizetype at = 0;
        QObject::connect(&pieces, &QTimer::timeout, &pieces, [&] {
            line.scaleServer.send(frame.mid(at, 4));
            at += 4;
            if (at >= frame.size())
                at = 0;
        });
        pieces.start(7);
        QCOMPARE(line.weighBox(0, QStringLiteral("0007006001")), QStringLiteral("12345g"));
    }

    // Each box is weighed on its own: a box whose whole window brings only frames the
    // station cannot read has no weight, not the box's before.
    void unreadableWindowGivesNoWeight()
    {
        TcpScaleLine line;
        QVERIFY(line.start());
        QByteArray frame = sim::scaleFrame(12.345, true);
        QTimer scale;
        QObject::connect(&scale, &QTimer::timeout, &scale, [&] { line.scaleServer.send(frame); });
        scale.start(20);
        QCOMPARE(line.weighBox(0, QStringLiteral("0007006001")), QStringLiteral("12345g"));
        QCOMPARE(line.station.log->at(0).error, QString());

        frame = QByteArray("\x02" "00X2.345E" "\x03");
        QCOMPARE(line.weighBox(1, QStringLiteral("0007006002")), QString());
        QCOMPARE(line.station.log->at(1).error, ERROR_0002);
    }

    // The database is slow to answer the pre-label lookup (another connection holds the
    // pre-labels), and the scale sends its weight once, as the box arrives, while the
    // lookup runs: the box is weighed with it.
    void weightSentDuringThePreLabelLookup_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("TCP scale") << true;
        QTest::newRow("serial scale") << false;
    }

    void weightSentDuringThePreLabelLookup()
    {
        QFETCH(bool, tcp);
        std::unique_ptr<TcpScaleLine> tcpLine;
        std::unique_ptr<SerialScaleLine> serialLine;
        test::LineStation *station = nullptr;
        sim::Endpoint *scale = nullptr;
        sim::SerialEndpoint *readerPort = nullptr;
        QString sent;
        if (tcp) {
            tcpLine = std::make_unique<TcpScaleLine>();
            QVERIFY(tcpLine->start());
            station = &tcpLine->station;
            scale = &tcpLine->scaleServer;
            readerPort = &tcpLine->readerPort;
            sent = QStringLiteral("000010070") + QStringLiteral("0007006001") + QStringLiteral("R1003%");
        } else {
            serialLine = std::make_unique<SerialScaleLine>();
            QVERIFY2(serialLine->plugIn(), qPrintable(serialLine->errorString()));
            station = &serialLine->station;
            QVERIFY(station->start(1));
            scale = serialLine->scalePort.get();
            readerPort = &serialLine->readerPort;
            sent = reading(QStringLiteral("0007001001"));
        }
        QVERIFY(station->waitUntilWaitingFor(0));
        {
            QSqlDatabase other = station->db->openAnother(QStringLiteral("pre-label-holder"));
            QSqlQuery hold(other);
            if (station->db->engine() == db::Engine::PostgreSQL) {
                QVERIFY(other.transaction());
                QVERIFY2(hold.exec(QStringLiteral("LOCK TABLE kavro_pcp.pre_etiqueta IN ACCESS EXCLUSIVE MODE")),
                         qPrintable(hold.lastError().text()));
            } else {
                QVERIFY2(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(hold.lastError().text()));
            }
            readerPort->send(sent.toLatin1() + "\n");
            QTest::qWait(300);
            scale->send(sim::scaleFrame(25.0, true));
            QTest::qWait(300);
            if (station->db->engine() == db::Engine::PostgreSQL)
                QVERIFY2(other.commit(), qPrintable(other.lastError().text()));
            else
                QVERIFY2(hold.exec(QStringLiteral("COMMIT")), qPrintable(hold.lastError().text()));
            hold.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pre-label-holder"));
        QVERIFY(station->waitForOutcomes(1));
        QCOMPARE(station->log->at(0).reading, sent + QStringLiteral("25000g"));
        QCOMPARE(station->log->at(0).error, QString());
    }

    // Another connection holds the journal for a while (a long write) when the scale's
    // link fails: the outage waits for the database off the screen's thread, the screen
    // keeps running meanwhile, and the row is written once the database takes it.
    void linkEventsDoNotFreezeTheScreen()
    {
        TcpScaleLine line;
        QVERIFY(line.start());
        const bool postgres = line.station.db->engine() == db::Engine::PostgreSQL;
        QSemaphore holding;
        std::unique_ptr<QThread> holder(QThread::create([&] {
            {
                QSqlDatabase other = line.station.db->openAnother(QStringLiteral("journal-holder"));
                QSqlQuery hold(other);
                if (postgres) {
                    other.transaction();
                    hold.exec(QStringLiteral("LOCK TABLE kavro_pcp.producao_automatica IN EXCLUSIVE MODE"));
                } else {
                    hold.exec(QStringLiteral("BEGIN IMMEDIATE"));
                }
                holding.release();
                QThread::msleep(3000);
                if (postgres)
                    other.commit();
                else
                    hold.exec(QStringLiteral("COMMIT"));
                hold.finish();
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("journal-holder"));
        }));
        holder->start();
        QVERIFY(holding.tryAcquire(1, 10000));

        line.scaleServer.dropConnection();
        const QString device = QStringLiteral("balança 127.0.0.1:");
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestGap = 0;
        while (clock.elapsed() < 2500) {
            QTest::qWait(20);
            longestGap = qMax(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        }
        QVERIFY2(longestGap < 1000, qPrintable(QStringLiteral("the screen stood still for %1 ms").arg(longestGap)));
        QVERIFY(holder->wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(test::journalRows(QStringLiteral("Falha de comunicação com ") + device + QLatin1Char('%')), 1,
                                  15000);
    }

    // The TCP scale goes away and comes back: the station connects again by itself, the
    // outage is journaled and shown, and the next box is weighed.
    void tcpScaleGoneAndBack()
    {
        test::LineStation station;
        const quint16 port = test::freePort();
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.parametro_balanca_item SET ip_porta = %1 "
                                        "WHERE id_parametro_balanca_item = 21;\n"
                                        "UPDATE kavro_pcp.linha_producao SET timeout_pesagem = 400 "
                                        "WHERE id_linha_producao = 6")
                             .arg(port));
        auto scaleServer = std::make_unique<sim::TcpServerEndpoint>();
        QVERIFY(scaleServer->listen(port));
        sim::SerialEndpoint readerPort;
        QVERIFY2(readerPort.createPty(station.serialDir.path() + QStringLiteral("/COM4")), qPrintable(readerPort.errorString()));
        QVERIFY(station.start(6));
        QTRY_COMPARE_WITH_TIMEOUT(scaleServer->peerCount(), 1, 10000);

        scaleServer.reset();  // the scale is switched off
        const QString device = QStringLiteral("balança 127.0.0.1:%1").arg(port);
        QTRY_VERIFY_WITH_TIMEOUT(station.form->edtprogresso->text().contains(device), 10000);
        QTest::qWait(1500);  // an attempt or two fail
        scaleServer = std::make_unique<sim::TcpServerEndpoint>();
        QVERIFY(scaleServer->listen(port));
        sim::ScaleSimulator scale(scaleServer.get(), test::quietLogger(), 20);
        scale.setWeight(12.345, true);
        QTRY_COMPARE_WITH_TIMEOUT(scaleServer->peerCount(), 1, 40000);
        QTRY_VERIFY_WITH_TIMEOUT(!station.form->edtprogresso->text().contains(device), 10000);

        QVERIFY(station.waitUntilWaitingFor(0));
        const QString sent = QStringLiteral("000010070") + QStringLiteral("0007006001") + QStringLiteral("R1003%");
        readerPort.send(sent.toLatin1() + "\n");
        QVERIFY(station.waitForOutcomes(1));
        QCOMPARE(station.log->at(0).reading, sent + QStringLiteral("12345g"));
        QCOMPARE(station.log->at(0).error, QString());
        QCOMPARE(test::journalRows(QStringLiteral("Falha de comunicação com ") + device + QLatin1Char('%')), 1);
        QCOMPARE(test::journalRows(QStringLiteral("Comunicação restabelecida com ") + device), 1);
    }

    // The serial scale's device vanishes (unplugged) and reappears: the port is opened
    // again and weighs the next box.
    void serialScaleGoneAndBack()
    {
        SerialScaleLine line;
        QVERIFY2(line.plugIn(), qPrintable(line.errorString()));
        test::LineStation &station = line.station;
        sim::SerialEndpoint &readerPort = line.readerPort;
        std::unique_ptr<sim::SerialEndpoint> &scalePort = line.scalePort;
        const QString &scaleLink = line.scaleLink;
        QVERIFY(station.start(1));
        QVERIFY(station.equipment()->scalePort()->isOpen());

        scalePort.reset();  // unplugged
        QTRY_VERIFY_WITH_TIMEOUT(!station.equipment()->scalePort()->isOpen(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(station.form->edtprogresso->text().contains(QStringLiteral("balança COM3")), 10000);
        // A box read while the scale is away is not weighed, and the status line goes on
        // saying what the station cannot reach.
        QVERIFY(station.waitUntilWaitingFor(0));
        readerPort.send(reading(QStringLiteral("0007001002")).toLatin1() + "\n");
        QVERIFY(station.waitForOutcomes(1));
        QCOMPARE(station.log->at(0).error, QString(station::ERROR_0002));
        QVERIFY(station.waitUntilWaitingFor(1));
        QTRY_VERIFY(station.form->edtprogresso->text().contains(QStringLiteral("balança COM3")));
        QVERIFY(!station.form->edtprogresso->text().contains(QStringLiteral("Aguardando")));

        scalePort = std::make_unique<sim::SerialEndpoint>();
        QVERIFY2(scalePort->createPty(scaleLink), qPrintable(scalePort->errorString()));
        sim::ScaleSimulator scale(scalePort.get(), test::quietLogger(), 20);
        scale.setWeight(20.8, true);
        QTRY_VERIFY_WITH_TIMEOUT(station.equipment()->scalePort()->isOpen(), 40000);

        QVERIFY(station.waitUntilWaitingFor(1));
        readerPort.send(reading(QStringLiteral("0007001003")).toLatin1() + "\n");
        QVERIFY(station.waitForOutcomes(2));
        QCOMPARE(station.log->at(1).reading, reading(QStringLiteral("0007001003")) + QStringLiteral("20800g"));
        QCOMPARE(test::journalRows(QStringLiteral("Falha de comunicação com balança COM3%")), 1);
        QCOMPARE(test::journalRows(QStringLiteral("Comunicação restabelecida com balança COM3")), 1);
    }

    // The status strip follows the scale as the reading thread finds it: waiting before its
    // first weight, green with the time once it weighed, amber when it gave no weight in the
    // window, red (with the failure) while it is unplugged, green again once it is back.
    void equipmentStatusFollowsTheScale()
    {
        SerialScaleLine line;
        QVERIFY2(line.plugIn(), qPrintable(line.errorString()));
        test::LineStation &station = line.station;
        sim::SerialEndpoint &readerPort = line.readerPort;
        std::unique_ptr<sim::SerialEndpoint> &scalePort = line.scalePort;
        const QString &scaleLink = line.scaleLink;
        auto scale = std::make_unique<sim::ScaleSimulator>(scalePort.get(), test::quietLogger(), 20);
        QVERIFY(station.start(1));
        const EquipmentStatusStrip *strip = station.form->pnEquipamentos;
        QVERIFY(strip->isShown(Equipment::Scale) && strip->isShown(Equipment::Reader));
        QVERIFY(!strip->isShown(Equipment::Conveyor));
        QCOMPARE(strip->health(Equipment::Scale), EquipmentHealth::Waiting);
        QCOMPARE(strip->health(Equipment::Database), EquipmentHealth::Working);

        int boxes = 0;
        const auto weighBox = [&](const QString &preLabel) {
            QVERIFY(station.waitUntilWaitingFor(boxes));
            readerPort.send(reading(preLabel).toLatin1() + "\n");
            ++boxes;
            QVERIFY(station.waitForOutcomes(boxes));
        };
        scale->setWeight(12.345, true);
        weighBox(QStringLiteral("0007001001"));
        QTRY_COMPARE(strip->health(Equipment::Scale), EquipmentHealth::Working);
        QCOMPARE(strip->health(Equipment::Reader), EquipmentHealth::Working);
        const QDateTime seen = strip->lastSeenWorking(Equipment::Scale);
        QVERIFY(seen.isValid());
        QVERIFY(strip->text(Equipment::Scale).contains(seen.toString(QStringLiteral("HH:mm:ss"))));
        const QColor working = strip->colour(Equipment::Scale);

        scale->setSilent();
        weighBox(QStringLiteral("0007001002"));
        QCOMPARE(station.log->at(1).error, ERROR_0002);
        QTRY_COMPARE(strip->health(Equipment::Scale), EquipmentHealth::Silent);
        QCOMPARE(strip->lastSeenWorking(Equipment::Scale), seen);
        const QColor silent = strip->colour(Equipment::Scale);

        scale.reset();
        scalePort.reset();  // unplugged
        QTRY_COMPARE_WITH_TIMEOUT(strip->health(Equipment::Scale), EquipmentHealth::Failed, 10000);
        QVERIFY2(strip->lastFailure(Equipment::Scale).startsWith(QStringLiteral("balança COM3: ")),
                 qPrintable(strip->lastFailure(Equipment::Scale)));
        QVERIFY(strip->toolTip(Equipment::Scale).contains(strip->lastFailure(Equipment::Scale)));
        QCOMPARE(strip->lastSeenWorking(Equipment::Scale), seen);
        const QColor failed = strip->colour(Equipment::Scale);
        QVERIFY(working != silent && silent != failed && failed != working);
        QCOMPARE(strip->health(Equipment::Reader), EquipmentHealth::Working);
        // The operator's view of the unplugged scale, kept for a look.
        const QString screens = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screens"));
        QDir().mkpath(screens);
        station.form->resize(1024, 768);
        QVERIFY(station.form->grab().save(QStringLiteral("%1/scale-unplugged-%2.png").arg(screens, test::engineName())));

        scalePort = std::make_unique<sim::SerialEndpoint>();
        QVERIFY2(scalePort->createPty(scaleLink), qPrintable(scalePort->errorString()));
        scale = std::make_unique<sim::ScaleSimulator>(scalePort.get(), test::quietLogger(), 20);
        scale->setWeight(20.8, true);
        QTRY_COMPARE_WITH_TIMEOUT(strip->health(Equipment::Scale), EquipmentHealth::Working, 40000);
        weighBox(QStringLiteral("0007001003"));
        QCOMPARE(station.log->at(2).reading, reading(QStringLiteral("0007001003")) + QStringLiteral("20800g"));
        QCOMPARE(strip->health(Equipment::Scale), EquipmentHealth::Working);
        QVERIFY(strip->lastSeenWorking(Equipment::Scale) > seen);
        // The failure stays in the tooltip once the scale works again.
        QVERIFY(strip->toolTip(Equipment::Scale).contains(strip->lastFailure(Equipment::Scale)));
    }

    void noScaleItemsAbortsTheStart()
    {
        test::LineStation station;
        qputenv("ClientName", "ESTACAO-SEM-BALANCA");
        station.open();
        QVERIFY(!station.start(1));
        QVERIFY(!station.form->isRunning());
        QVERIFY(station.warnings().contains(
            QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.")));
    }
};

QTEST_MAIN(TestLineScale)
#include "tst_line_scale.moc"
