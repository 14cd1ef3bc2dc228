// Label transports against a private CUPS scheduler, real files and a TCP listener.
#include "labels/codepage.h"
#include "labels/geraetiquetatesteira.h"
#include "labels/saidaimpressora.h"

#include "common/apperror.h"
#include "common/operatormessages.h"
#include "tests/support/printtestsupport.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QtTest>

#include <cstdlib>
#include <optional>

using namespace prodauto;
using namespace prodauto::labels;
using namespace prodauto::test;

namespace {

QList<OperatorMessage> messages()
{
    QList<OperatorMessage> list;
    for (const OperatorMessage &m : OperatorMessages::instance().recorded()) {
        if (m.kind == OperatorMessage::Kind::Standard)
            list << m;
    }
    return list;
}

// The error EnviarTextoImpressora raised; empty when it raised none.
QString sendText(const QString &texto, const QString &porta)
{
    try {
        EnviarTextoImpressora(texto, porta);
        return {};
    } catch (const AppError &e) {
        return e.message();
    }
}

// Runs a piece of work on a thread of its own whose CUPS client looks for the scheduler at
// an address where none listens.
template<typename Work>
void withoutScheduler(Work work)
{
    const QByteArray saved = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "/nonexistent/prodauto/cups.sock");
    std::thread worker(work);
    worker.join();
    qputenv("CUPS_SERVER", saved);
}

// A ZPL label that prints its text as UTF-8 (^CI28).
const QString Zpl = QStringLiteral("^XA^CI28^FDAÇÃO 20,350 kg^FS^XZ");

// Runs a CUPS administration command against the private scheduler; true when it succeeded.
bool cupsCommand(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, QStringList{QStringLiteral("-h"), qEnvironmentVariable("PRODAUTO_TEST_CUPSDIR") + QStringLiteral("/cups.sock")}
                               + arguments);
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return ok;
}

} // namespace

class TestPrintOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        OperatorMessages::instance().clearRecorded();
        QVERIFY(m_dir.isValid());
    }

    // Text labels: UTF-8 plus CR LF on ports and files, the raw text on the spooler.
    void textReachesEveryKindOfPort()
    {
        const QByteArray utf8 = Zpl.toUtf8();

        const QString file = m_dir.filePath(QStringLiteral("lpt1"));
        QCOMPARE(sendText(Zpl, file), QString());
        QCOMPARE(readAll(file), utf8 + "\r\n");

        // A second label replaces the first: the port is rewritten.
        QCOMPARE(sendText(QStringLiteral("^XA^XZ"), file), QString());
        QCOMPARE(readAll(file), QByteArray("^XA^XZ\r\n"));

        // "generic" in any case: a raw job on the first queue named like it, no CR LF added.
        clearQueueOutput(ZebraOut);
        QCOMPARE(sendText(Zpl, QStringLiteral("generic")), QString());
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, utf8);

        // "TSPRN": the default destination, written like a port.
        clearQueueOutput(ZebraOut);
        QCOMPARE(sendText(Zpl, QStringLiteral("TSPRN")), QString());
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, utf8 + "\r\n");

        // A CUPS queue by its own name.
        clearQueueOutput(OfficeOut);
        QCOMPARE(sendText(Zpl, QStringLiteral("Office")), QString());
        QCOMPARE_QUEUE_OUTPUT(OfficeOut, utf8 + "\r\n");

        // Neither a path, a network printer, a queue nor a mapped name ("tsprn" in lower case,
        // a Windows share): no printer, and never a file of that name in the working folder.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QStringList unknown;
        for (const QString &name : {QStringLiteral("tsprn"), QStringLiteral("\\\\SRV\\ZEBRA"), QStringLiteral("etiquetas/lp0")})
            unknown << sendText(Zpl, name);
        QDir::setCurrent(previous);
        QCOMPARE(unknown, (QStringList{QStringLiteral("Problemas ao abrir conexão com a porta tsprn da impressora !"),
                                       QStringLiteral("Problemas ao abrir conexão com a porta \\\\SRV\\ZEBRA da impressora !"),
                                       QStringLiteral("Problemas ao abrir conexão com a porta etiquetas/lp0 da impressora !")}));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("tsprn"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("\\\\SRV\\ZEBRA"))));

        // A network label printer over raw TCP.
        TcpLabelPrinter printer;
        QVERIFY(printer.port() != 0);
        QCOMPARE(sendText(Zpl, printer.address()), QString());
        QCOMPARE(printer.received(), utf8 + "\r\n");
    }

    // The printer names of the ERP print where the plant mapped them in its printer folder:
    // a link to a device, or a line of the map file naming a network printer or a queue.
    // A name mapped nowhere fails, and nothing is written to a file of that name.
    void erpPrinterNames()
    {
        QTemporaryDir printers;
        QVERIFY(printers.isValid());
        qputenv("PRODAUTO_PRINTER_DIR", printers.path().toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("PRODAUTO_PRINTER_DIR"); });
        const QString device = m_dir.filePath(QStringLiteral("usb-lp0"));
        QVERIFY(QFile::link(device, printers.filePath(QStringLiteral("LPT1"))));
        TcpLabelPrinter network;
        QFile map(printers.filePath(QStringLiteral("printers.conf")));
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.write(QStringLiteral("# the line's printers\nCOM1 = %1\nlpt2=Office\n").arg(network.address()).toUtf8());
        map.close();
        const QByteArray label = Zpl.toUtf8() + "\r\n";

        QCOMPARE(sendText(Zpl, QStringLiteral("LPT1")), QString());
        QCOMPARE(readAll(device), label);
        QCOMPARE(sendText(Zpl, QStringLiteral("COM1:")), QString());
        QCOMPARE(network.received(), label);
        clearQueueOutput(OfficeOut);
        QCOMPARE(sendText(Zpl, QStringLiteral("LPT2")), QString());
        QCOMPARE_QUEUE_OUTPUT(OfficeOut, label);
        clearQueueOutput(ZebraOut);
        QCOMPARE(sendText(Zpl, QStringLiteral("PRN")), QString());
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, label);

        // "PRN" mapped: print files go where the map says too, not to the default queue.
        QVERIFY(map.open(QIODevice::Append));
        const QString prnFile = m_dir.filePath(QStringLiteral("prn-device"));
        map.write(QStringLiteral("PRN = %1\n").arg(prnFile).toUtf8());
        map.close();
        const QString printFile = m_dir.filePath(QStringLiteral("etiqueta_prn"));
        QVERIFY(writeFile(printFile, "^XA\r\n^XZ\r\n"));
        clearQueueOutput(ZebraOut);
        TGeraEtiquetaTesteira job(TEtiqueta{}, false, nullptr);
        QVERIFY(!ImprimirArquivoPorta(job, printFile, QStringLiteral("PRN")));
        QCOMPARE(readAll(prnFile), QByteArray("^XA^XZ\r\n"));
        QVERIFY(!QFile::exists(cupsOutput(ZebraOut)));

        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const QString unmapped = sendText(Zpl, QStringLiteral("LPT3"));
        QDir::setCurrent(previous);
        QCOMPARE(unmapped, QStringLiteral("Problemas ao abrir conexão com a porta LPT3 da impressora !"));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("LPT3"))));
    }

    // A ZPL label goes out in the code page its ^CI names; a character that page lacks fails
    // the label before anything is sent.
    void zplCodePages_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QByteArray>("bytes");  // empty: the label cannot be written
        QTest::newRow("UTF-8") << QStringLiteral("^XA^CI28^FDPEÇAS SUÍNA^FS^XZ")
                               << QStringLiteral("^XA^CI28^FDPEÇAS SUÍNA^FS^XZ").toUtf8();
        QTest::newRow("Windows-1252") << QStringLiteral("^XA^CI27^FDPEÇAS SUÍNA € 9,90^FS^XZ")
                                      << QByteArray("^XA^CI27^FDPE\xC7" "AS SU\xCD" "NA \x80 9,90^FS^XZ");
        QTest::newRow("no ^CI: code page 850") << QStringLiteral("^XA^FDPEÇAS SUÍNA^FS^XZ")
                                               << QByteArray("^XA^FDPE\x80" "AS SU\xD6" "NA^FS^XZ");
        QTest::newRow("^CI13 in lower case") << QStringLiteral("^xa^ci13^FDAÇÃO^FS^XZ")
                                             << QByteArray("^xa^ci13^FDA\x80\xC7" "O^FS^XZ");
        QTest::newRow("two pages in one label") << QStringLiteral("^XA^FDÇ^FS^CI28^FDÇ^FS^XZ")
                                                << QByteArray("^XA^FD\x80^FS^CI28^FD\xC3\x87^FS^XZ");
        QTest::newRow("euro in code page 850") << QStringLiteral("^XA^CI0^FD€ 9,90^FS^XZ") << QByteArray();
        QTest::newRow("Polish in Windows-1252") << QStringLiteral("^XA^CI27^FDłódź^FS^XZ") << QByteArray();
        QTest::newRow("a page not supported") << QStringLiteral("^XA^CI15^FDA^FS^XZ") << QByteArray();
    }
    void zplCodePages()
    {
        QFETCH(QString, label);
        QFETCH(QByteArray, bytes);
        const QString file = m_dir.filePath(QStringLiteral("zpl-%1").arg(QTest::currentDataTag()));
        const QString error = sendText(label, file);
        if (bytes.isEmpty()) {
            QVERIFY(!error.isEmpty());
            QVERIFY2(error.contains(QStringLiteral("código de página")), qPrintable(error));
            QVERIFY(!QFile::exists(file));
        } else {
            QCOMPARE(error, QString());
            QCOMPARE(readAll(file), bytes + "\r\n");
            QCOMPARE(zplBytes(label), bytes);
        }
    }

    // A queue whose printer is unplugged but not stopped takes the job and never prints it:
    // the label fails within the printer time-out, and its job is cancelled so that it cannot
    // come out later.
    void unpluggedQueuePrinter()
    {
        const QString queue = QStringLiteral("Unplugged_Zebra");
        QVERIFY(cupsCommand(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                             QStringLiteral("socket://127.0.0.1:%1").arg(closedPort()), QStringLiteral("-m"), QStringLiteral("raw")})
                || cupsCommand(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                QStringLiteral("socket://127.0.0.1:%1").arg(closedPort()), QStringLiteral("-P"),
                                qEnvironmentVariable("PRODAUTO_TEST_CUPSDIR") + QStringLiteral("/passthrough.ppd")}));
        const auto removeQueue = qScopeGuard([&] { cupsCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}); });
        qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "1500");
        const auto restore = qScopeGuard([] { qunsetenv("PRODAUTO_PRINTER_TIMEOUT_MS"); });

        QElapsedTimer took;
        took.start();
        QCOMPARE(sendText(Zpl, queue), QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !").arg(queue));
        QVERIFY2(took.elapsed() < 10000, qPrintable(QString::number(took.elapsed())));
        // Nothing of it is left in the queue.
        QString jobs;
        QTRY_VERIFY_WITH_TIMEOUT(cupsCommand(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}, &jobs) && jobs.trimmed().isEmpty(),
                                 10000);
    }

    void blankTextSendsNothing()
    {
        const QString file = m_dir.filePath(QStringLiteral("blank"));
        QCOMPARE(sendText(QStringLiteral(" \r\n\t "), file), QString());
        QVERIFY(!QFile::exists(file));
        QCOMPARE(sendText(QString(), QStringLiteral("/nonexistent/dir/lp0")), QString());
    }

    void textFailuresRaiseThePortMessage_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::newRow("missing device") << QStringLiteral("/nonexistent/dir/lp0");
        QTest::newRow("nobody listening") << QStringLiteral("socket://127.0.0.1:%1").arg(closedPort());
        QTest::newRow("bad address") << QStringLiteral("socket://");
    }
    void textFailuresRaiseThePortMessage()
    {
        QFETCH(QString, porta);
        QCOMPARE(sendText(Zpl, porta), QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !").arg(porta));
    }

    // A label for a queue that cannot print is reported, not counted as printed.
    void spoolerFailuresAreReported()
    {
        const printing::PrintResult stopped = ImprimirRawSpooler(QStringLiteral("stopped"), Zpl);
        QVERIFY(!stopped.ok());
        QVERIFY(!QFile::exists(cupsOutput(StoppedOut)));

        QString error;
        bool portFailed = false;
        const QString file = m_dir.filePath(QStringLiteral("generic.txt"));
        QVERIFY(writeFile(file, "^XA\r\n^XZ\r\n"));
        withoutScheduler([&] {
            error = sendText(Zpl, QStringLiteral("GENERIC"));
            TGeraEtiquetaTesteira job(TEtiqueta{}, false, nullptr);
            portFailed = ImprimirArquivoPorta(job, file, QStringLiteral("Generic"));
        });
        QCOMPARE(error, QStringLiteral("Problemas ao abrir conexão com a porta GENERIC da impressora !"));
        QVERIFY(portFailed);
        const QList<OperatorMessage> shown = messages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, QStringLiteral("Problemas ao abrir conexão com a porta Generic da impressora !"));
        QCOMPARE(shown.at(0).fontSize, 20);
        QVERIFY(shown.at(0).sound);
    }

    // A print file to a port leaves as one line; through the spooler byte for byte.
    void printFileToPortAndSpooler()
    {
        const QByteArray content = "^XA\r\n^FDPE\xC7" "AS: 3^FS\r\n^XZ\r\n";  // Latin-1
        const QString file = m_dir.filePath(QStringLiteral("etiqueta_7"));
        QVERIFY(writeFile(file, content));
        TGeraEtiquetaTesteira job(TEtiqueta{}, false, nullptr);

        const QString port = m_dir.filePath(QStringLiteral("port"));
        QVERIFY(!ImprimirArquivoPorta(job, file, port));
        QCOMPARE(readAll(port), QByteArray("^XA^FDPE\xC7" "AS: 3^FS^XZ\r\n"));

        TcpLabelPrinter printer;
        QVERIFY(!ImprimirArquivoPorta(job, file, printer.address()));
        QCOMPARE(printer.received(), QByteArray("^XA^FDPE\xC7" "AS: 3^FS^XZ\r\n"));

        clearQueueOutput(ZebraOut);
        QVERIFY(!ImprimirArquivoPorta(job, file, QStringLiteral("PRN")));
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, "^XA^FDPE\xC7" "AS: 3^FS^XZ\r\n");

        // The raw spooler takes the joined text as UTF-8, without CR LF.
        clearQueueOutput(ZebraOut);
        QVERIFY(!ImprimirArquivoPorta(job, file, QStringLiteral("generic")));
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, QStringLiteral("^XA^FDPEÇAS: 3^FS^XZ").toUtf8());

        clearQueueOutput(OfficeOut);
        QCOMPARE(ImprimirArquivoSpool(job, file, QStringLiteral("Office")), 0);
        QCOMPARE_QUEUE_OUTPUT(OfficeOut, content);

        clearQueueOutput(ZebraOut);
        QCOMPARE(ImprimirArquivoSpool(job, file), 0);
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, content);
        QCOMPARE(messages().size(), 0);
    }

    void missingPrintFile()
    {
        TGeraEtiquetaTesteira job(TEtiqueta{}, false, nullptr);
        const QString port = m_dir.filePath(QStringLiteral("port-missing"));
        QVERIFY(ImprimirArquivoPorta(job, m_dir.filePath(QStringLiteral("nothing")), port));
        QVERIFY(job.disparaSomErro);
        QVERIFY(!QFile::exists(port));
        QCOMPARE(messages().size(), 0);

        QVERIFY(ImprimirArquivoSpool(job, m_dir.filePath(QStringLiteral("nothing"))) != 0);
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().at(0).text.startsWith(QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!\r\rCódigo Técnico do Erro => ")));
        QCOMPARE(messages().at(0).fontSize, 9);
    }

    void portFailuresShowTheirMessage()
    {
        const QString file = m_dir.filePath(QStringLiteral("etiqueta_8"));
        QVERIFY(writeFile(file, "^XA\r\n^XZ\r\n"));
        TGeraEtiquetaTesteira job(TEtiqueta{}, false, nullptr);
        QVERIFY(ImprimirArquivoPorta(job, file, QStringLiteral("/nonexistent/dir/lp0")));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().at(0).text, QStringLiteral("Problemas ao abrir a porta /nonexistent/dir/lp0 da impressora !"));
        QCOMPARE(messages().at(0).fontSize, 20);
        QVERIFY(messages().at(0).sound);
    }

    void spoolFailuresShowTheirMessage_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing queue") << QStringLiteral("Nope")
                                       << QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!");
        QTest::newRow("stopped queue") << QStringLiteral("Stopped_Zebra")
                                       << QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => ");
        QTest::newRow("refusing queue") << QStringLiteral("Refusing_Zebra")
                                        << QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => ");
    }
    void spoolFailuresShowTheirMessage()
    {
        QFETCH(QString, queue);
        QFETCH(QString, message);
        const QString file = m_dir.filePath(QStringLiteral("etiqueta_9"));
        QVERIFY(writeFile(file, "^XA\r\n^XZ\r\n"));
        TGeraEtiquetaTesteira job(TEtiqueta{}, false, nullptr);
        const int code = ImprimirArquivoSpool(job, file, queue);
        QVERIFY(code != 0);
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages().at(0).text.startsWith(message), qPrintable(messages().at(0).text));
        if (message.endsWith(QStringLiteral("=> ")))
            QCOMPARE(messages().at(0).text.mid(message.size()), QString::number(code));
        QCOMPARE(messages().at(0).fontSize, 9);
        QVERIFY(messages().at(0).sound);
    }

private:
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestPrintOutput)
#include "tst_print_output.moc"
