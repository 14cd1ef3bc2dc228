// What the line's operator meets while the line runs: a message the operator has not
// answered yet never holds the line (every box that passes meanwhile is produced or
// journaled, on a scale line and on a controller line), and a box whose label never printed
// gets it on the printer the station uses now: when it is read again, and from the reprint
// dialog, where the boxes owing their label come first.

#include "linefixture.h"
#include "tests/support/printerfaults.h"

#include "labels/arquivoetiquetas.h"
#include "labels/geraetiquetatesteira.h"
#include "labels/labeljobhandle.h"
#include "station/equipmentstatus.h"
#include "station/printerwatch.h"
#include "station/operatorbanner.h"
#include "station/reprintdialog.h"
#include "station/shiftcounters.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QLocale>
#include <QScopeGuard>

#include <functional>

using namespace prodauto;
using namespace prodauto::station;

namespace {

qint64 number(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.isEmpty() ? -1 : q.value(0).toLongLong();
}

QString text(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.value(0).toString();
}

// Pre-labels `first`..`last` that have at least one journal row.
qint64 journaledPreLabels(qint64 first, qint64 last)
{
    return number(QStringLiteral("SELECT COUNT(DISTINCT id_pre_etiqueta) FROM kavro_pcp.producao_automatica "
                                 "WHERE id_pre_etiqueta BETWEEN %1 AND %2")
                      .arg(first)
                      .arg(last));
}

qint64 producedPreLabels(qint64 first, qint64 last)
{
    return number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta BETWEEN %1 "
                                 "AND %2 AND mensagem_erro = 'Gerado Lote Entrada'")
                      .arg(first)
                      .arg(last));
}

qint64 owedLabels(int line)
{
    return number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.etiqueta_pendente WHERE id_linha_producao = %1").arg(line));
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An operator who is away from the screen: a message shown in a window of its own stays
// open while `whileOpen` runs (the boxes go by), and is answered only then. A message the
// screen shows in its banner stays there until the test answers it.
class OperatorAway
{
public:
    OperatorAway()
    {
        OperatorMessages &messages = OperatorMessages::instance();
        for (const auto kind : {OperatorMessage::Kind::Standard, OperatorMessage::Kind::Warning})
            messages.setPresenter(kind, [this](const OperatorMessage &) {
                m_inWindow = true;
                boxesGoBy();
                m_inWindow = false;
            });
        messages.setMode(OperatorMessages::Mode::Interactive);
    }
    ~OperatorAway()
    {
        OperatorMessages &messages = OperatorMessages::instance();
        messages.setMode(OperatorMessages::Mode::Recording);
        for (const auto kind : {OperatorMessage::Kind::Standard, OperatorMessage::Kind::Warning})
            messages.setPresenter(kind, {});
    }

    // Runs what happens while the message is open, once.
    void boxesGoBy()
    {
        if (std::exchange(m_ran, true))
            return;
        whileOpen();
    }
    bool ran() const { return m_ran; }
    // A message is open in a window of its own, or on the screen's banner.
    bool messageOpen(const OperatorBanner *banner) const { return m_inWindow || banner->current(); }

    std::function<void()> whileOpen;

private:
    bool m_ran = false;
    bool m_inWindow = false;
};

// Picanha (10310) of order 1003 on line 3, its net weight plus the item's 0.6 kg tare.
QString torfresmaReading(qint64 preEtiqueta, double netKg)
{
    return QStringLiteral("000010310%1R1008%%2g").arg(preEtiqueta, 10, 10, QLatin1Char('0')).arg(qRound((netKg + 0.6) * 1000));
}

// Contrafilé (10101) of order 1001 on line 1, as the barcode reader reads its pre-label.
QString scaleReading(qint64 preEtiqueta)
{
    return QStringLiteral("000010101%1R1003%").arg(preEtiqueta, 10, 10, QLatin1Char('0'));
}

// Line 3 (Torfresma) with its controller on a free port, the item's weights fixed, no
// error labels, and pre-labels 7003101 onwards.
class TorfresmaLine
{
public:
    TorfresmaLine()
        : station(test::Road::Whole)
        , port(test::freePort())
    {
        QString sql = QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
                                     "WHERE id_linha_producao = 3;\n"
                                     "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.6, limite_minimo_peso = 5, "
                                     "limite_maximo_peso = 30, tipo_unidade_medida = 'P', quantidade_produzir = 5000 "
                                     "WHERE id_item_tabela_pcp = 10031;\n")
                          .arg(port);
        for (int i = 1; i <= 10; ++i)
            sql += QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
                                  "id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao) "
                                  "VALUES (%1, 3, 1004, 1003, 'N', 0, 0, '%2');\n")
                       .arg(7003100 + i)
                       .arg(QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 05:00:00"));
        station.db->exec(sql);
        // Box numbers repeat from test to test: no label of an earlier one is kept.
        QDir(labels::LabelArchive::standard().folder()).removeRecursively();
    }

    bool start()
    {
        if (!station.start(3))
            return false;
        controller = std::make_unique<sim::TcpClientEndpoint>(QStringLiteral("127.0.0.1"), port);
        QObject::connect(controller.get(), &sim::Endpoint::received, controller.get(),
                         [this](const QByteArray &data) { replies += data; });
        return QTest::qWaitFor([this] { return controller->isReady(); }, 10000);
    }

    // Boxes the controller has been told were taken.
    int taken() const { return int(replies.count("200: Transa")); }

    // Sends a box and waits (at most `timeoutMs`) until the station has answered it.
    bool send(qint64 preEtiqueta, int timeoutMs = 20000)
    {
        const int before = taken();
        controller->send(torfresmaReading(preEtiqueta, 12.0).toLatin1());
        return QTest::qWaitFor([&] { return taken() > before; }, timeoutMs);
    }

    void usePrinter(const QString &printer)
    {
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET porta_impressora_1 = '%1'").arg(printer));
    }

    void restart()
    {
        station.stop();
        controller.reset();
        replies.clear();
        QVERIFY(start());
    }

    test::LineStation station;
    quint16 port;
    std::unique_ptr<sim::TcpClientEndpoint> controller;
    QByteArray replies;
};

} // namespace

class TestLineOperator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // A printer that fails keeps each label a second at most.
        qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "1000");
    }

    // A scale line whose printer runs out of paper: the operator is told and does not
    // answer; the boxes that reach the reader and the scale meanwhile are each produced
    // (owing their label) or journaled, and the message stays on the screen until answered.
    void scaleLineGoesOnWhileAMessageIsOpen()
    {
        test::LineStation station(test::Road::Whole);
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET timeout_pesagem = 400, imprime_etiqueta_erro = 0 "
                                        "WHERE id_linha_producao = 1"));
        test::FaultyPrinter printer(test::PrinterFault::PaperOut);
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET porta_impressora_1 = '%1'").arg(printer.port()));
        sim::SerialEndpoint readerPort;
        sim::SerialEndpoint scalePort;
        QVERIFY2(scalePort.createPty(station.serialDir.path() + QStringLiteral("/COM3")), qPrintable(scalePort.errorString()));
        QVERIFY2(readerPort.createPty(station.serialDir.path() + QStringLiteral("/COM4")), qPrintable(readerPort.errorString()));
        sim::ScaleSimulator scale(&scalePort, test::quietLogger(), 20);
        scale.setWeight(21.15, true);
        QVERIFY(station.start(1));

        constexpr qint64 first = 7001001;
        constexpr qint64 last = 7001005;
        int sent = 0;
        const auto sendBox = [&](qint64 preEtiqueta) {
            // A box reaches the reader once the previous one has left the scale.
            station.waitUntilWaitingFor(sent, 5000);
            readerPort.send(scaleReading(preEtiqueta).toLatin1() + "\n");
            ++sent;
            station.waitForOutcomes(sent, 5000);
        };
        OperatorBanner *banner = station.form->pnlMensagem;
        bool openAll = true;
        OperatorAway away;
        away.whileOpen = [&] {
            for (qint64 box = first + 1; box <= last; ++box) {
                sendBox(box);
                openAll = openAll && away.messageOpen(banner);
            }
        };
        sendBox(first);
        QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible() || away.ran(), 20000);
        away.boxesGoBy();
        QVERIFY(openAll);

        // Every box is in the journal; each one produced owes its label.
        QTRY_COMPARE_WITH_TIMEOUT(journaledPreLabels(first, last), last - first + 1, 20000);
        QVERIFY(station.waitUntilWaitingFor(sent));
        const qint64 produced = producedPreLabels(first, last);
        QVERIFY(produced >= 1);
        QCOMPARE(owedLabels(1), produced);

        // Still unanswered: the printer's message, at its size and with its sound, counted
        // once per box it stopped; the line and box it is about.
        QTRY_COMPARE(banner->repeats(), int(produced));
        QVERIFY(banner->isVisible());
        const OperatorMessage *shown = banner->current();
        QVERIFY(shown);
        QCOMPARE(banner->lblMsg->text(), shown->text);
        QVERIFY(shown->fontSize > 0);
        QCOMPARE(banner->lblMsg->font().pointSize(), shown->fontSize);
        QVERIFY(shown->concerns.startsWith(QStringLiteral("Linha 1")));
        QCOMPARE(banner->soundsPlayed(), shown->sound ? int(produced) : 0);
        QCOMPARE(banner->waiting(), 0);
        banner->btnOk->click();
        QVERIFY(!banner->isVisible());
        station.stop();
    }

    // The same on a controller line: while the message is open every box the controller
    // sends is answered as taken and journaled.
    void controllerLineGoesOnWhileAMessageIsOpen()
    {
        TorfresmaLine line;
        test::FaultyPrinter printer(test::PrinterFault::NotWritable);
        line.usePrinter(printer.port());
        QVERIFY(line.start());

        constexpr qint64 first = 7003101;
        constexpr qint64 last = 7003105;
        OperatorBanner *banner = line.station.form->pnlMensagem;
        int takenWhileOpen = 0;
        OperatorAway away;
        away.whileOpen = [&] {
            // The controller sends the next box once the station has answered the one before.
            static_cast<void>(QTest::qWaitFor([&] { return line.taken() >= 1; }, 5000));
            for (qint64 box = first + 1; box <= last; ++box)
                line.send(box, 5000);
            if (away.messageOpen(banner))
                takenWhileOpen = line.taken();
        };
        line.controller->send(torfresmaReading(first, 12.0).toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible() || away.ran(), 20000);
        away.boxesGoBy();

        QCOMPARE(takenWhileOpen, int(last - first + 1));
        QTRY_COMPARE_WITH_TIMEOUT(journaledPreLabels(first, last), last - first + 1, 20000);
        QCOMPARE(producedPreLabels(first, last), last - first + 1);
        QCOMPARE(owedLabels(3), last - first + 1);
        QTRY_COMPARE(banner->repeats(), int(last - first + 1));
        QVERIFY(banner->current()->text.contains(printer.port()));
        // One journal row for each label that failed; the counters count the boxes once,
        // none of them as a reject.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta BETWEEN %1 "
                                       "AND %2 AND mensagem_erro LIKE 'ERROR_9992%'")
                            .arg(first)
                            .arg(last)),
                 last - first + 1);
        line.station.form->btnatualizarClick();
        QTRY_VERIFY(line.station.form->shiftCountersCounted());
        QCOMPARE(line.station.form->lblContadores->count().boxes, int(last - first + 1));
        QCOMPARE(line.station.form->lblContadores->count().rejectCount(), 0);
    }

    // A network printer out of paper: the operator reads the printer's own words, the
    // equipment strip names them on the printer's cell, and once the paper is in (the
    // printer says it is ready) the cell turns amber at once, before any label; the next box
    // prints and turns it green.
    void printerMendedShowsAtOnce()
    {
        TorfresmaLine line;
        test::FaultyPrinter printer(test::PrinterFault::PaperOut);
        line.usePrinter(printer.port());
        QVERIFY(line.start());
        OperatorBanner *banner = line.station.form->pnlMensagem;
        EquipmentStatusStrip *strip = line.station.form->pnEquipamentos;
        QVERIFY(line.send(7003101));
        QTRY_VERIFY_WITH_TIMEOUT(banner->current(), 20000);
        QCOMPARE(banner->current()->text, QStringLiteral("A impressora informa: sem papel !"));
        QTRY_COMPARE_WITH_TIMEOUT(strip->health(Equipment::Printer), EquipmentHealth::Failed, 10000);
        QVERIFY2(strip->text(Equipment::Printer).endsWith(QStringLiteral("\nsem papel")), qPrintable(strip->text(Equipment::Printer)));

        // The screen asks the printer and hears it is out of paper; the operator mends it.
        QTRY_VERIFY_WITH_TIMEOUT(line.station.form->printerWatch().sawNotReady(), 15000);
        printer.simulator.setState(sim::PrinterSimulator::State::Ready);
        QTRY_COMPARE_WITH_TIMEOUT(strip->health(Equipment::Printer), EquipmentHealth::Checking, 15000);
        QCOMPARE(printer.simulator.printed().size(), 0);
        QVERIFY2(strip->text(Equipment::Printer).contains(QStringLiteral("Verificando")), qPrintable(strip->text(Equipment::Printer)));

        QVERIFY(line.send(7003102));
        QTRY_COMPARE_WITH_TIMEOUT(strip->health(Equipment::Printer), EquipmentHealth::Working, 15000);
        QTRY_COMPARE(printer.simulator.printed().size(), 1);
    }

    // A box whose label did not print, read again after the workstation's printer was set
    // to a working one: its label goes to that printer, and the box owes it no more.
    void owedLabelGoesToTheCurrentPrinter()
    {
        TorfresmaLine line;
        test::FaultyPrinter dead(test::PrinterFault::NotWritable);
        line.usePrinter(dead.port());
        QVERIFY(line.start());
        QVERIFY(line.send(7003101));
        QTRY_COMPARE(owedLabels(3), 1);

        line.usePrinter(line.station.labelFile);
        line.restart();
        QVERIFY(line.send(7003101));
        const QString box = text(QStringLiteral("SELECT numero_caixa FROM kavro_pcp.lote_entrada le JOIN kavro_pcp.producao_automatica pa "
                                                "ON pa.id_lote_entrada = le.id_lote_entrada WHERE pa.id_pre_etiqueta = 7003101"));
        QVERIFY(!box.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(readAll(line.station.labelFile).contains(box), 10000);
        QTRY_COMPARE(owedLabels(3), 0);
        QCOMPARE(producedPreLabels(7003101, 7003101), 1);
    }

    // A box listed as owing its label is relabelled from the reprint dialog: the dialog
    // offers it first, its label is made from the request kept with it on the station's
    // printer now, as its first print (no second copy), and its mark goes. Printed again
    // afterwards, it is an archived label's second copy, as for any box.
    void owedBoxRelabelledFromTheReprintDialog()
    {
        TorfresmaLine line;
        test::FaultyPrinter dead(test::PrinterFault::NotWritable);
        line.usePrinter(dead.port());
        QVERIFY(line.start());
        QVERIFY(line.send(7003101));
        QVERIFY(line.send(7003102));
        QTRY_COMPARE(owedLabels(3), 2);
        const auto boxOf = [](qint64 preEtiqueta) {
            return text(QStringLiteral("SELECT numero_caixa FROM kavro_pcp.lote_entrada le JOIN kavro_pcp.producao_automatica pa "
                                       "ON pa.id_lote_entrada = le.id_lote_entrada WHERE pa.id_pre_etiqueta = %1")
                            .arg(preEtiqueta));
        };
        const QString owedFirst = boxOf(7003101);
        const QString owedSecond = boxOf(7003102);

        // The printer is mended and the station started again.
        line.usePrinter(line.station.labelFile);
        line.restart();
        TF_ProducaoAutomatizada *form = line.station.form;
        QCOMPARE(form->boxesOwingTheirLabel(), (QStringList{owedFirst, owedSecond}));
        ReprintDialog dialog(form->reprintCandidate(), 18, form->boxesOwingTheirLabel());
        QCOMPARE(dialog.numeroCaixa(), owedFirst);
        QVERIFY(dialog.isOwed());
        QCOMPARE(dialog.lstCaixas->count(), 2);

        const QString rows = QStringLiteral("SELECT (SELECT COUNT(*) FROM kavro_pcp.lote_entrada) * 1000 "
                                            "+ (SELECT COUNT(*) FROM kavro_pcp.producao_automatica) FROM dual");
        const qint64 before = number(rows);
        form->reprintLabel(dialog.numeroCaixa())->wait();
        QVERIFY(readAll(line.station.labelFile).contains(owedFirst));
        QVERIFY(!readAll(line.station.labelFile).contains(owedSecond));
        QCOMPARE(form->boxesOwingTheirLabel(), QStringList{owedSecond});
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.segunda_via")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COALESCE(segunda_via, 0) FROM kavro_pcp.lote_entrada WHERE numero_caixa = '%1'")
                            .arg(owedFirst)),
                 0);
        QCOMPARE(number(rows), before);

        // Its label is kept now: printed again it is a second copy.
        QFile::remove(line.station.labelFile);
        form->reprintLabel(owedFirst)->wait();
        QVERIFY(readAll(line.station.labelFile).contains(owedFirst));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.segunda_via")), 1);
        QCOMPARE(form->boxesOwingTheirLabel(), QStringList{owedSecond});
    }
};

QTEST_MAIN(TestLineOperator)
#include "tst_line_operator.moc"
