// A label counts as sent only when the printer confirmed it, and no printer keeps the
// sender waiting beyond its time-out: real sockets, files, devices and FIFOs, and the
// network printer simulator.

#include "platform/printing/cupsqueue.h"
#include "platform/printing/printername.h"
#include "platform/printing/printerport.h"
#include "tests/support/printerfaults.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

using namespace prodauto;
using namespace prodauto::printing;
using prodauto::test::FaultyPrinter;
using prodauto::test::PrinterFault;

namespace {

const QByteArray ZplLabel = QByteArrayLiteral("^XA^FO50,50^FDCAIXA 00000001001^FS^XZ\r\n");
const QByteArray TextLabel = QByteArrayLiteral("N\r\nA50,50,0,3,1,1,N,\"CAIXA 00000001001\"\r\nP1\r\n");
constexpr PrinterTimeouts Short{1000, 1000, 1000};

// Sends from a thread of its own while this thread serves the simulator.
PrintResult sendServing(const QString &port, const QByteArray &data)
{
    std::future<PrintResult> sent = std::async(std::launch::async, [=] { return PrinterPort::send(port, data, Short); });
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(10);
    return sent.get();
}

} // namespace

class TestPrinterPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faults_data()
    {
        QTest::addColumn<PrinterFault>("fault");
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<int>("stage");

        const int none = int(PrintResult::Stage::None);
        QTest::newRow("ready ZPL printer") << PrinterFault::None << ZplLabel << none;
        QTest::newRow("ready printer of another language") << PrinterFault::None << TextLabel << none;
        QTest::newRow("refused") << PrinterFault::Refused << ZplLabel << int(PrintResult::Stage::Destination);
        QTest::newRow("connect hangs") << PrinterFault::ConnectHang << ZplLabel << int(PrintResult::Stage::Destination);
        QTest::newRow("stalled ZPL printer") << PrinterFault::Stalled << ZplLabel << int(PrintResult::Stage::Confirm);
        QTest::newRow("stalled printer of another language")
            << PrinterFault::Stalled << TextLabel << int(PrintResult::Stage::Confirm);
        QTest::newRow("paper out") << PrinterFault::PaperOut << ZplLabel << int(PrintResult::Stage::Confirm);
        QTest::newRow("not writable") << PrinterFault::NotWritable << ZplLabel << int(PrintResult::Stage::Open);
        QTest::newRow("device full") << PrinterFault::DeviceFull << ZplLabel << int(PrintResult::Stage::Write);
        QTest::newRow("blocking FIFO") << PrinterFault::BlockingFifo << ZplLabel << int(PrintResult::Stage::Write);
    }

    // Each fault fails the label at its stage, within the time-outs; a ready printer has the
    // label once.
    void faults()
    {
        QFETCH(PrinterFault, fault);
        QFETCH(QByteArray, label);
        QFETCH(int, stage);

        FaultyPrinter printer(fault);
        const PrintResult result = sendServing(printer.port(), label);
        QVERIFY2(int(result.failedStage) == stage, qPrintable(result.detail));
        if (fault == PrinterFault::None) {
            QTRY_COMPARE(printer.simulator.printed().size(), 1);
            QCOMPARE(printer.simulator.printed().constFirst().trimmed(), label.trimmed());
        } else if (fault == PrinterFault::PaperOut) {
            QVERIFY2(result.detail.contains(QStringLiteral("sem papel")), qPrintable(result.detail));
            // The label the printer held was cancelled: new paper does not print it later.
            QTRY_COMPARE(printer.simulator.heldCount(), 0);
            printer.simulator.setState(sim::PrinterSimulator::State::Ready);
            QVERIFY(printer.simulator.printed().isEmpty());
        }
    }

    // A printer asked how it is without printing (the screen's watch over a printer that
    // failed): a network printer by its host status, with its own words when it is not
    // ready; one that never answers, and a device, are not known. A label it refuses carries
    // the printer's words for the operator.
    void readiness_data()
    {
        QTest::addColumn<PrinterFault>("fault");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("problem");
        using State = PrinterPort::Readiness::State;
        QTest::newRow("ready") << PrinterFault::None << int(State::Ready) << QString();
        QTest::newRow("paper out") << PrinterFault::PaperOut << int(State::NotReady) << QStringLiteral("sem papel");
        QTest::newRow("head open") << PrinterFault::HeadOpen << int(State::NotReady) << QStringLiteral("cabeça aberta");
        QTest::newRow("refused") << PrinterFault::Refused << int(State::NotReady) << QString();
        QTest::newRow("receive only") << PrinterFault::ReceiveOnly << int(State::Unknown) << QString();
        QTest::newRow("device") << PrinterFault::NotWritable << int(State::Unknown) << QString();
    }

    void readiness()
    {
        QFETCH(PrinterFault, fault);
        QFETCH(int, state);
        QFETCH(QString, problem);
        FaultyPrinter printer(fault);
        QElapsedTimer asked;
        asked.start();
        std::future<PrinterPort::Readiness> answer =
            std::async(std::launch::async, [port = printer.port()] { return PrinterPort::readiness(port, 1000); });
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(10);
        const PrinterPort::Readiness readiness = answer.get();
        QCOMPARE(int(readiness.state), state);
        QCOMPARE(readiness.problem, problem);
        QVERIFY2(asked.elapsed() < 5000, qPrintable(QString::number(asked.elapsed())));
        if (!problem.isEmpty()) {
            const PrintResult result = sendServing(printer.port(), ZplLabel);
            QCOMPARE(result.printerProblem, problem);
        }
    }

    // How a network printer confirms a ZPL label, chosen per printer: "hs" requires the host
    // status, "close" only the printer's orderly close, "auto" asks and takes a printer that
    // says nothing as one that only receives. The printer ends with the label once, or with
    // none and the label failed: never a label counted as failed that comes out anyway.
    void confirmation_data()
    {
        QTest::addColumn<PrinterFault>("fault");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("sent");

        QTest::newRow("ready, auto") << PrinterFault::None << "auto" << true;
        QTest::newRow("ready, hs") << PrinterFault::None << "hs" << true;
        QTest::newRow("ready, close") << PrinterFault::None << "close" << true;
        QTest::newRow("receive-only, auto") << PrinterFault::ReceiveOnly << "auto" << true;
        QTest::newRow("receive-only, default") << PrinterFault::ReceiveOnly << "" << true;
        QTest::newRow("receive-only, close") << PrinterFault::ReceiveOnly << "close" << true;
        QTest::newRow("paper out, auto") << PrinterFault::PaperOut << "auto" << false;
        QTest::newRow("head open, hs") << PrinterFault::HeadOpen << "hs" << false;
        // A printer that must answer and does not read is sent nothing: the label it would
        // hold in its buffer does not come out once it reads again.
        QTest::newRow("stalled, hs") << PrinterFault::Stalled << "hs" << false;
        // Closing alone cannot see paper out: the printer has the label and prints it later.
        QTest::newRow("paper out, close") << PrinterFault::PaperOut << "close" << true;
    }

    void confirmation()
    {
        QFETCH(PrinterFault, fault);
        QFETCH(QString, confirm);
        QFETCH(bool, sent);

        FaultyPrinter printer(fault);
        const QString port = confirm.isEmpty() ? printer.port() : printer.port() + QStringLiteral("?confirm=") + confirm;
        const PrintResult result = sendServing(port, ZplLabel);
        QVERIFY2(result.ok() == sent, qPrintable(result.detail));
        // The printer's faults mended: what it holds comes out now, if anything.
        QTest::qWait(100);
        printer.simulator.setState(sim::PrinterSimulator::State::Ready);
        if (sent) {
            QTRY_COMPARE(printer.simulator.printed().size(), 1);
            QCOMPARE(printer.simulator.printed().constFirst().trimmed(), ZplLabel.trimmed());
        } else {
            QTest::qWait(300);
            QVERIFY(printer.simulator.printed().isEmpty());
        }
    }

    // A receive-only printer that must answer the host status fails the label. (Its label
    // is not even sent: "hs" is for printers that answer.)
    void receiveOnlyRequiredToAnswer()
    {
        FaultyPrinter printer(PrinterFault::ReceiveOnly);
        const PrintResult result = sendServing(printer.port() + QStringLiteral("?confirm=hs"), ZplLabel);
        QCOMPARE(result.failedStage, PrintResult::Stage::Write);
        QTest::qWait(300);
        QVERIFY(printer.simulator.printed().isEmpty());
    }

    // The printer map chooses the confirmation per name.
    void confirmationFromTheMap()
    {
        QTemporaryDir printers;
        QVERIFY(printers.isValid());
        FaultyPrinter receiveOnly(PrinterFault::ReceiveOnly);
        QFile map(printers.filePath(QStringLiteral("printers.conf")));
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.write(QStringLiteral("LPT1 = %1 confirm=hs\nLPT2 = %1   confirm=CLOSE # print server\nLPT3 = %1\n")
                      .arg(receiveOnly.port())
                      .toUtf8());
        map.close();
        QCOMPARE(resolvePrinterName(QStringLiteral("LPT1"), printers.path()).confirmation, PrinterConfirmation::HostStatus);
        QCOMPARE(resolvePrinterName(QStringLiteral("LPT2"), printers.path()).confirmation, PrinterConfirmation::Close);
        QCOMPARE(resolvePrinterName(QStringLiteral("LPT2"), printers.path()).target, receiveOnly.port());
        QCOMPARE(resolvePrinterName(QStringLiteral("LPT3"), printers.path()).confirmation, PrinterConfirmation::Auto);

        qputenv("PRODAUTO_PRINTER_DIR", printers.path().toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("PRODAUTO_PRINTER_DIR"); });
        QCOMPARE(sendServing(QStringLiteral("LPT1"), ZplLabel).failedStage, PrintResult::Stage::Write);
        const PrintResult closed = sendServing(QStringLiteral("LPT2"), ZplLabel);
        QVERIFY2(closed.ok(), qPrintable(closed.detail));
    }

    // A device or file whose label's time has passed before its first write (its open took
    // that long) gets nothing: the label has failed and must not come out later.
    void noWriteAfterTheTimeOut()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("lp0"));
        const PrintResult late = PrinterPort::send(path, ZplLabel, PrinterTimeouts{1000, 0, 1000});
        QCOMPARE(late.failedStage, PrintResult::Stage::Write);
        QTest::qWait(200);
        QFile written(path);
        QVERIFY(!written.exists() || written.size() == 0);

        // In time, the same device takes the label.
        QVERIFY(PrinterPort::send(path, ZplLabel, Short).ok());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), ZplLabel);
    }

    // The host status answers of a ZPL printer, and what they mean for a label.
    void hostStatus_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("labelOut");

        const auto answer = [](const char *one, const char *two) -> QByteArray {
            return QByteArray("\x02") + one + "\x03\r\n\x02" + two + "\x03\r\n\x02" + "1234,0\x03\r\n";
        };
        QTest::newRow("ready") << answer("030,0,0,1245,000,0,0,0,000,0,0,0", "001,0,0,0,0,2,6,0,00000000,1,000")
                               << true << QString() << true;
        QTest::newRow("printing") << answer("030,0,0,1245,001,0,0,0,000,0,0,0", "001,0,0,0,0,2,6,0,00000001,1,000")
                                  << true << QString() << false;
        QTest::newRow("paper out and paused")
            << answer("030,1,1,1245,001,0,0,0,000,0,0,0", "001,0,0,0,0,2,6,0,00000000,1,000") << true
            << QStringLiteral("sem papel, em pausa") << false;
        QTest::newRow("head open") << answer("030,0,0,1245,000,0,0,0,000,0,0,0", "001,0,1,0,0,2,6,0,00000000,1,000")
                                   << true << QStringLiteral("cabeça aberta") << true;
        QTest::newRow("ribbon out in direct thermal mode")
            << answer("030,0,0,1245,000,0,0,0,000,0,0,0", "001,0,0,1,0,2,6,0,00000000,1,000") << true << QString()
            << true;
        QTest::newRow("ribbon out in thermal transfer mode")
            << answer("030,0,0,1245,000,0,0,0,000,0,0,0", "001,0,0,1,1,2,6,0,00000000,1,000") << true
            << QStringLiteral("sem fita") << true;
        QTest::newRow("two strings so far")
            << answer("030,0,0,1245,000,0,0,0,000,0,0,0", "001,0,0,0,0,2,6,0,00000000,1,000").left(60) << false
            << QString() << false;
        QTest::newRow("not a status") << QByteArray("\x02OK\x03\x02OK\x03\x02OK\x03") << false << QString() << false;
    }

    void hostStatus()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, complete);
        QFETCH(QString, problem);
        QFETCH(bool, labelOut);

        ZplHostStatus status;
        QCOMPARE(ZplHostStatus::parse(answer, status), complete);
        if (!complete)
            return;
        QCOMPARE(status.problem(), problem);
        QCOMPARE(status.labelOut(), labelOut);
    }

    // A print scheduler that takes the connection and never answers fails a spooled label
    // within the printer time-out instead of holding the label job.
    void silentScheduler()
    {
        QTcpServer scheduler;  // never accepts: the kernel completes the connection alone
        QVERIFY(scheduler.listen(QHostAddress::LocalHost));
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(scheduler.serverPort()));
        qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "1000");

        std::future<PrintResult> sent = std::async(std::launch::async, [] {
            return CupsQueues::sendRaw(QStringLiteral("ETIQUETAS"), ZplLabel, QStringLiteral("label"));
        });
        const bool ended = sent.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        qunsetenv("CUPS_SERVER");
        qunsetenv("PRODAUTO_PRINTER_TIMEOUT_MS");
        QVERIFY2(ended, "the label job still waits on the scheduler");
        const PrintResult result = sent.get();
        QVERIFY2(result.failedStage != PrintResult::Stage::None, qPrintable(result.detail));
    }
};

QTEST_GUILESS_MAIN(TestPrinterPort)
#include "tst_printerport.moc"
