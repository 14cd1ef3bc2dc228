// Box numbers, label layouts, the label request of an accepted package and the error label of
// a rejected one, on the demo plant. Label jobs run for real on their own threads and print
// through the station's LayoutPrinter to a file standing in for the workstation's printer.

#include "rules/configuracaoperifericos.h"
#include "rules/etiquetaproducao.h"
#include "rules/validacaopacote.h"

#include "common/kavroutils.h"
#include "common/operatormessages.h"
#include "labels/arquivoetiquetas.h"
#include "labels/etiqueta.h"
#include "labels/geraetiquetatesteira.h"
#include "labels/imprimirlayout.h"
#include "labels/labeljobhandle.h"
#include "peripherals/peripheralparameters.h"
#include "platform/db/sqlquery.h"
#include "station/errortexts.h"
#include "station/stationstatements.h"
#include "station/tthreadleitura.h"
#include "tests/support/testdatabase.h"
#include "stationthread.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace prodauto;
using prodauto::test::TestDatabase;
using station::TThreadLeitura;
using test::placeOnLine;
using test::stationFor;

namespace {

// The same name selects the printer row in pointPrinterAt, goes into the production entry and is
// expected back as the request's nomeTerminal, so these places have to stay in step.
const QString Estacao = test::DemoWorkstation;
// Line 1, product 10101 (order 1001, item 10011), pre-label 7001001, 3 pieces, 21.150 kg.
const QString Leitura = QStringLiteral("0000101010007001001R1003%21150g");

// The thread after the real validation of `reading` on line 1, with the production
// movement species the production stage sets; vERRO tells whether it passed.
std::unique_ptr<TThreadLeitura> validatedPackage(const QString &reading = Leitura)
{
    // Nothing is asserted here, so errorLabel can use the same helper for a reading that
    // validation rejects. The species is set after validation because ValidarPacote is not what
    // supplies it; without it the request would lack the PRD that the production cases expect.
    auto thread = stationFor(1);
    thread->LimparVariaveisLeitura();
    thread->FRetorno = reading;
    rules::ValidarPacote(*thread);
    thread->v_especieMovimento = QStringLiteral("PRD");
    return thread;
}

// Sets the last value handed out, not the next one: with 4519 the following draw gives 4520.
// PostgreSQL's two-argument setval works that way, and on the other engine the sequence is a row
// of a table whose stored value has to mean the same, since both share the expected numbers.
void setBoxSequence(const TestDatabase &db, qint64 lastValue)
{
    if (db.engine() == db::Engine::PostgreSQL)
        db.exec(QStringLiteral("SELECT setval('kavro_pcp.sq_numero_caixa', %1);").arg(lastValue));
    else
        db.exec(QStringLiteral("UPDATE kavro_pcp.sequencia SET valor = %1 WHERE nome = 'kavro_pcp.sq_numero_caixa';")
                    .arg(lastValue));
}

// Taken before and after a label call, the count shows whether that call wrote to the journal. It
// covers the whole table, so rows that a test writes itself must be in before the first count.
qint64 journalRows()
{
    db::SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("SELECT COUNT(*) AS n FROM kavro_pcp.producao_automatica"));
    return q.exec().toInt(QStringLiteral("n"));
}

// A file that is missing or cannot be opened gives an empty array, so a label that was never
// printed fails the caller's contains() check with a readable message.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The station's printer with a record of every primary layout asked of it: the request as
// the job held it at that moment.
class RecordingLayoutPrinter final : public labels::LabelPrinter
{
public:
    // The real printer gets its archive under the folder passed in, which init() places in the
    // temporary directory, so archived labels vanish with the test.
    explicit RecordingLayoutPrinter(const QString &archiveFolder)
        : m_printer(labels::LabelArchive(archiveFolder, 30))
    {
    }

    // Runs on the label job's thread. The request is copied before the real printing starts, so it
    // is on record even when the printing then fails; labelTare relies on this. Secondary layouts
    // are forwarded but not recorded, otherwise a label with two layouts would count as two
    // requests in only().
    labels::LabelPrintResult imprimirLayout(labels::TGeraEtiquetaTesteira &job, bool secundario) override
    {
        if (!secundario) {
            // The lock lives only to the end of this block, so printing itself runs unlocked and a
            // slow print cannot hold up requests() on the test's thread.
            QMutexLocker lock(&m_mutex);
            m_requests << job.etiqueta;
        }
        return m_printer.imprimirLayout(job, secundario);
    }

    QList<labels::TEtiqueta> requests() const
    {
        // The list is returned by value while the lock is held; the caller can go through its copy
        // even if another job appends meanwhile.
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // The one request printed; fails the test when there was none or more.
    std::optional<labels::TEtiqueta> only() const
    {
        // One snapshot serves both the size check and the value returned, so the two cannot
        // disagree. The warning puts the actual count in the log, as the empty optional alone does
        // not tell zero from several.
        const QList<labels::TEtiqueta> all = requests();
        if (all.size() != 1) {
            qWarning("%lld label requests printed, one expected", qlonglong(all.size()));
            return std::nullopt;
        }
        return all.first();
    }

private:
    labels::LayoutPrinter m_printer;
    // Mutable because the const requests() has to lock it too.
    mutable QMutex m_mutex;
    // Written by job threads and read by the test thread, hence reached only under m_mutex.
    QList<labels::TEtiqueta> m_requests;
};

// Item 10011's packaging tare is the whole tare: 21.150 kg read gives 20.350 kg net.
const char *const FixedTare = "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.8 WHERE id_item_tabela_pcp = 10011;\n";

// Expected dates and the dates of inserted rows both come from this server day rather than from
// the local clock, so a workstation set to another day does not shift the comparisons.
QDate today()
{
    return kavro::DataHoraServidor().date();
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, not just every test function. Each row
// therefore starts with a new demo database, printer file and recorder, and the UPDATE or DELETE
// of one row cannot reach the next.
class TstProductionLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The Brazilian locale writes decimals with a comma, the form acceptedPackageLabel looks
        // for in the printed weight "20,350".
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
    }

    void init()
    {
        // The recorder of operator messages is a single instance for the whole run, so what an
        // earlier row left in it is dropped here.
        OperatorMessages::instance().clearRecorded();
        // The directory comes first because the printer file and the archive are paths inside it.
        // The database has to exist before the fixed tare and the printer setting can be written
        // to it.
        m_dir = std::make_unique<QTemporaryDir>();
        m_port = m_dir->filePath(QStringLiteral("etiquetas.txt"));
        m_printer = std::make_shared<RecordingLayoutPrinter>(m_dir->filePath(QStringLiteral("arquivo")));
        m_db = std::make_unique<TestDatabase>(TestDatabase::Content::Demo);
        m_db->exec(QString::fromLatin1(FixedTare));
        pointPrinterAt(m_port);
    }

    void cleanup()
    {
        // Released in the reverse order of their creation. The directory goes last, since its
        // destructor deletes the files the printer worked with. Qt Test calls this after a failed
        // row as well.
        m_printer.reset();
        m_db.reset();
        m_dir.reset();
    }

    // `before` is the sequence value drawn just before the box number, `after` the one right
    // after it: every call takes exactly one value, also when it fails.
    void boxNumbers_data()
    {
        // Rows with a fixed expected number set the sequence themselves; the others use {n}, so
        // they hold whatever value the demo sequence stands at.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("line");
        QTest::addColumn<qint64>("lastValue");  // -1: the sequence as it is
        QTest::addColumn<QString>("expected");  // "{n}": the value drawn, in eight digits
        QTest::newRow("demo company 1: eight digits and the factory code") << "" << 1 << qint64(-1) << "{n}001";
        // From 4519 the test's own first draw takes 4520 and the box number gets 4521. The picture
        // makes it 00004521, and factory code 7 is appended padded to three digits as 007.
        QTest::newRow("picture and factory code 7")
            << "UPDATE kavro_pcp.linha_producao SET codigo_fabrica = '7' WHERE id_linha_producao = 1;" << 1
            << qint64(4519) << "00004521007";
        // A NULL picture still gives eight digits; it is imprime_empresa = 0 that leaves the
        // factory code off.
        QTest::newRow("empty picture, no factory code")
            << "UPDATE kavro_pcp.parametro_numero_etiqueta SET formato_numero_caixa = NULL, imprime_empresa = 0 "
               "WHERE codigo_empresa = 1;"
            << 1 << qint64(-1) << "{n}";
        // Here the picture sets the width: 4521 in six digits is 004521, with nothing after it.
        QTest::newRow("picture of six digits")
            << "UPDATE kavro_pcp.parametro_numero_etiqueta SET formato_numero_caixa = '000000', imprime_empresa = 0 "
               "WHERE codigo_empresa = 1;"
            << 1 << qint64(4519) << "004521";
        QTest::newRow("company 2 prints no factory code") << "" << 6 << qint64(-1) << "{n}";
        // Company 1 prints the factory code, so a line that has none gets an empty box number
        // rather than a shortened one. The value drawn from the sequence is used up all the same.
        QTest::newRow("line without factory code")
            << "UPDATE kavro_pcp.linha_producao SET codigo_fabrica = NULL WHERE id_linha_producao = 1;" << 1 << qint64(-1)
            << "";
        QTest::newRow("factory code no number")
            << "UPDATE kavro_pcp.linha_producao SET codigo_fabrica = 'A1' WHERE id_linha_producao = 1;" << 1
            << qint64(-1) << "";
        // Without a parameter row the number falls back to eight digits and no factory code; this
        // is not treated as a failure, unlike a missing or non-numeric code.
        QTest::newRow("no box number parameters")
            << "DELETE FROM kavro_pcp.parametro_numero_etiqueta WHERE codigo_empresa = 1;" << 1 << qint64(-1) << "{n}";
    }
    void boxNumbers()
    {
        QFETCH(QString, setup);
        QFETCH(int, line);
        QFETCH(qint64, lastValue);
        QFETCH(QString, expected);
        if (!setup.isEmpty())
            m_db->exec(setup);
        // The sequence is moved before the first draw below; a negative value leaves it where the
        // demo data put it.
        if (lastValue >= 0)
            setBoxSequence(*m_db, lastValue);
        auto thread = stationFor(line);
        // A box number needs only the thread's line, so the thread is placed on it without
        // validating a reading.
        placeOnLine(*thread, line);

        // Two draws of the same sequence enclose the call under test. With 4520 here and 4521 for
        // the box, the draw afterwards must be 4522, which is the before + 2 checked below. A call
        // that drew no value would give before + 1.
        const auto before = qint64(kavro::ProximoValorSequencia(QStringLiteral("KAVRO_PCP.SQ_NUMERO_CAIXA")));
        const QString numero = rules::GeraNumeroCaixa(*thread);
        const auto after = qint64(kavro::ProximoValorSequencia(QStringLiteral("KAVRO_PCP.SQ_NUMERO_CAIXA")));

        QCOMPARE(after, before + 2);
        // The value between the two draws, in the default form: 4521 becomes 00004521. Expected
        // texts without {n} pass through the replacement unchanged.
        const QString drawn = QStringLiteral("%1").arg(before + 1, 8, 10, QLatin1Char('0'));
        QCOMPARE(numero, expected.replace(QLatin1String("{n}"), drawn));
    }

    void layoutChoice_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<double>("layout");
        // Item and reprocess layouts get the different ids 101 and 103, while the material's is
        // 102, so the id returned tells which source decided.
        const QString itemLayout101 =
            QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET id_layout_exp = 101, id_layout_exp_reprocesso = 103 "
                           "WHERE id_item_tabela_pcp = 10011;\n");
        const QString reprocessLayout =
            QStringLiteral("UPDATE kavro_pcp.parametros SET informar_layout_reprocesso = 1 WHERE codigo_empresa = 1;\n");
        QTest::newRow("item layout") << itemLayout101 << "D" << 101.0;
        // An inactive layout is still returned when it comes from the item. The material's layout
        // is treated differently: the inactive 102 further down gives 0.
        QTest::newRow("inactive item layout")
            << itemLayout101 + "UPDATE kavro_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 101;" << "D" << 101.0;
        // 0 stands for no layout; the item's missing layout is not replaced by the material's 102.
        QTest::newRow("item without layout") << "UPDATE kavro_pcp.item_tabela_pcp SET id_layout_exp = NULL "
                                                "WHERE id_item_tabela_pcp = 10011;"
                                             << "D" << 0.0;
        // Two conditions have to meet for 103: the process is RP and the company asks for a
        // reprocess layout. The next two rows drop one condition each and fall back to the item's
        // 101.
        QTest::newRow("reprocess layout") << itemLayout101 + reprocessLayout << "RP" << 103.0;
        QTest::newRow("reprocess layout not asked for") << itemLayout101 << "RP" << 101.0;
        QTest::newRow("reprocess layout on another process") << itemLayout101 + reprocessLayout << "D" << 101.0;
        // Process RE passes over the item even though it has layout 101, and takes the material's
        // 102.
        QTest::newRow("no order: material layout") << itemLayout101 << "RE" << 102.0;
        QTest::newRow("no order: inactive material layout")
            << itemLayout101 + "UPDATE kavro_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 102;" << "RE" << 0.0;
        QTest::newRow("no order: material without layout")
            << "UPDATE kavro_mat.material SET id_layout_exp = NULL WHERE codigo_material = 510101;" << "RE" << 0.0;
    }
    void layoutChoice()
    {
        QFETCH(QString, setup);
        QFETCH(QString, operacao);
        QFETCH(double, layout);
        // The changes go in before the thread is built, so validation and the layout choice both
        // work on the same rows.
        m_db->exec(setup);
        auto thread = validatedPackage();
        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        // Replaces the process that validation left on the thread, so one accepted reading serves
        // for D, RP and RE.
        thread->Operacao = operacao;
        QCOMPARE(rules::BuscaLayoutImpressao(*thread), layout);
        // The thread's layout queries are the ones that decided.
        QCOMPARE(thread->Q_Layout_Ordem.isEmpty(), operacao == QLatin1String("RE"));
    }

    // The accepted package of line 1 printed for real: the production entry of its box
    // exists, the label reaches the printer file and the request carries the package.
    void acceptedPackageLabel()
    {
        auto thread = validatedPackage();
        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        // Eleven characters are the eight digits of the sequence value and the three of the
        // factory code.
        const QString caixa = rules::GeraNumeroCaixa(*thread);
        QCOMPARE(caixa.size(), 11);
        // The entry has to be there before the label is asked for: the job prints a box in stock,
        // and a label that cannot print counts as a failed one.
        insertProductionEntry(caixa);
        // Counted after validation and the inserted entry, so the comparison below covers the
        // label call alone.
        const qint64 rows = journalRows();
        // Values the demo package leaves at 0, so that their places in the request show.
        thread->vPesoPadraoReal = 20.4;
        thread->parametro_lote = 7;

        labels::LabelThreadReserve etiquetas(m_printer);
        rules::ImprimeEtiqueta(*thread, 1, caixa, etiquetas);

        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        QCOMPARE(journalRows(), rows);
        QVERIFY(thread->v_gera_etiqueta);
        // There is no wait in this test: the job must already be finished when ImprimeEtiqueta
        // returns. Only then can the printer file be read without racing the job's thread.
        QVERIFY(thread->v_gera_etiqueta->isFinished());
        const QByteArray printed = readAll(m_port);
        QVERIFY2(printed.contains("^XA") && printed.contains(caixa.toLatin1()), printed.constData());
        // The net weight, 21.150 kg read less the fixed tare of 0.800 kg, written with a decimal
        // comma.
        QVERIFY2(printed.contains("20,350"), printed.constData());

        const std::optional<labels::TEtiqueta> e = m_printer->only();
        QVERIFY(e);
        const QDateTime hoje(today(), QTime(0, 0));
        QCOMPARE(e->numeroCaixa, caixa);
        QCOMPARE(e->qtdEtiquetas, 1);
        QVERIFY(!e->geraLoteEntrada && !e->validaTesteira && e->imprimeTesteira && !e->usaSpoolImpressora);
        // The job is asked for no weight, tare or quantity checks of its own, although the limits
        // of 15 to 25 kg and 0 to 10 pieces travel in the request.
        QVERIFY(!e->atualizaPrateleira && !e->validaPeso && !e->validaTara);
        QVERIFY(!e->validaPesoMinimoMaximo && !e->validaQtdMinima && !e->validaQtdMaxima);
        QVERIFY(e->sqlFixaImpressao.isEmpty() && e->dataBaseName.isEmpty());
        QVERIFY(e->imprimeCodigoFabricaCodBar);
        // The bar code takes the factory code as stored, "1", while the box number carries it
        // padded as 001.
        QCOMPARE(e->codigoFabricaCodBar, QStringLiteral("1"));
        QVERIFY(e->codigoCliente.isNull() && e->codigoProdutoSimilar.isNull() && e->sequencialProdutoSimilar.isNull());
        QCOMPARE(e->dataProducao, hoje);
        QCOMPARE(e->dataImpressa, hoje);
        QVERIFY(!e->OrdemProducaoGenerica);  // the company's default order 1007 has no programming date
        QVERIFY(!e->utilizaRendimento);
        QCOMPARE(e->origemProcessoLinha, QStringLiteral("D"));
        QCOMPARE(e->operacaoProcessoTela, QStringLiteral("D"));
        QCOMPARE(e->pesoLiquido, 20.35);
        // Gross weight is the weight to record plus the aggregated tare. This package has no
        // aggregated tare, so gross equals net and the packaging's 0.8 kg is not added back.
        QCOMPARE(e->pesoBruto, 20.35);
        QCOMPARE(e->qtdPcMinima, 0);
        QCOMPARE(e->qtdPcMaxima, 10);
        QCOMPARE(e->unidadeMedidaProduto, QStringLiteral("U"));
        QCOMPARE(e->idIdioma.toDouble(), 1.0);  // the item's layout language
        QCOMPARE(e->idLayoutImpressao, 102.0);
        QCOMPARE(e->portaImpressora, m_port);
        QCOMPARE(e->pesoMinimo, 15.0);
        QCOMPARE(e->pesoMaximo, 25.0);
        QCOMPARE(e->codigoSif, QStringLiteral("4127"));
        QCOMPARE(e->tipoEmbalagem.toInt(), 1);
        QCOMPARE(e->especieMovimento, QStringLiteral("PRD"));
        QCOMPARE(e->tipoMovimento, 10.0);
        QCOMPARE(e->tara, 0.8);
        QCOMPARE(e->taraEmbalagem, 0.8);
        QCOMPARE(e->taraCaixa, thread->peso_embalagem_externa);
        QCOMPARE(e->pesoPadraoReal, 20.4);
        QCOMPARE(e->idParametroLote, 7.0);
        QCOMPARE(e->idLinhaProducao, 1.0);
        QCOMPARE(e->producao + e->reimpressao + e->reprocessamento + e->reclassificacao, 0);
        QVERIFY(e->idLoteAnteriorRep.isNull() && e->idLocalProducao.isNull() && e->idOrdemVenda.isNull());
        // The item has no label date or days of its own here, so the product's 30 days count from
        // today.
        QCOMPARE(e->dataValidade, hoje.addDays(30));
        QCOMPARE(e->dataAbate.toDateTime(), hoje.addDays(-1));
        QVERIFY(e->dataCongelamento.isNull());
        QCOMPARE(e->idTabelaPcp.toLongLong(), 1001);
        QCOMPARE(e->idItemTabelaPcp.toLongLong(), 10011);
        QCOMPARE(e->sequencialProduto, 1001.0);
        QCOMPARE(e->codigoProduto, QStringLiteral("10101"));
        // The three pieces of the reading are not passed on in this field.
        QCOMPARE(e->qtdPC, 0);
        QVERIFY(!e->validaPcPrdRastreabilidade);
        QCOMPARE(e->nomeTerminal, Estacao);
        QCOMPARE(e->idProcesso, 2.0);
        QCOMPARE(e->agruparProcesso, QStringLiteral("TRASEIRO"));
        QVERIFY(e->utilizaProcessoProducao);  // two processes group as TRASEIRO
    }

    // What the package's lot, the screen's language and its order change in the request.
    void requestVariants_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("operacaoLote");
        QTest::addColumn<double>("idioma");
        QTest::addColumn<double>("generica");
        QTest::addColumn<QString>("numeroLote");
        QTest::addColumn<QString>("especie");
        QTest::addColumn<double>("tipoMovimento");
        QTest::addColumn<double>("idIdioma");
        QTest::addColumn<bool>("ordemGenerica");
        QTest::addColumn<double>("lote");
        // Clears the company's movement types for both kinds of lot, to show that the species
        // still changes while the type falls back to the production type 10.
        const QString noCompanyTypes = QStringLiteral(
            "UPDATE kavro_pcp.parametros SET reprocessamento = NULL, reclassificacao = NULL WHERE codigo_empresa = 1;");
        // Two conversions show here: the lot's text becomes a number, and generica 0 gives a true
        // ordemGenerica, while the last row's 1 gives false.
        QTest::newRow("production") << "" << "" << 0.0 << 0.0 << "2024051" << "PRD" << 10.0 << 1.0 << true << 2024051.0;
        // The lot's operation overrides the PRD set on the thread: RP turns into REP with the
        // company's type 11, and RC below into RCL with type 12.
        QTest::newRow("reprocessing lot") << "" << "RP" << 0.0 << 0.0 << "" << "REP" << 11.0 << 1.0 << true << 0.0;
        QTest::newRow("reprocessing lot, no company type")
            << noCompanyTypes << "RP" << 0.0 << 0.0 << "" << "REP" << 10.0 << 1.0 << true << 0.0;
        QTest::newRow("reclassification lot") << "" << "RC" << 0.0 << 0.0 << "" << "RCL" << 12.0 << 1.0 << true << 0.0;
        QTest::newRow("reclassification lot, no company type")
            << noCompanyTypes << "RC" << 0.0 << 0.0 << "" << "RCL" << 10.0 << 1.0 << true << 0.0;
        // A language other than 0 on the thread wins over the item's layout language, which is 1.
        QTest::newRow("language chosen on the screen") << "" << "" << 3.0 << 0.0 << "" << "PRD" << 10.0 << 3.0 << true << 0.0;
        // A lot text that is no number, like "L-12", goes into the request as 0 and does not stop
        // the label; an empty one does the same.
        QTest::newRow("generic order, lot no number")
            << "" << "" << 0.0 << 1.0 << "L-12" << "PRD" << 10.0 << 1.0 << false << 0.0;
    }
    void requestVariants()
    {
        QFETCH(QString, setup);
        QFETCH(QString, operacaoLote);
        QFETCH(double, idioma);
        QFETCH(double, generica);
        QFETCH(QString, numeroLote);
        QFETCH(QString, especie);
        QFETCH(double, tipoMovimento);
        QFETCH(double, idIdioma);
        QFETCH(bool, ordemGenerica);
        QFETCH(double, lote);
        if (!setup.isEmpty())
            m_db->exec(setup);
        auto thread = validatedPackage();
        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        // Assigned after validation, so the row's values and not those loaded for the package
        // reach the request.
        thread->operacao_lote = operacaoLote;
        thread->idioma = idioma;
        thread->generica = generica;
        thread->numero_lote = numeroLote;

        // The box is in stock: its label can print (a label that cannot is a failed one).
        insertProductionEntry(QStringLiteral("00000077001"));
        labels::LabelThreadReserve etiquetas(m_printer);
        rules::ImprimeEtiqueta(*thread, 1, QStringLiteral("00000077001"), etiquetas);

        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        const std::optional<labels::TEtiqueta> e = m_printer->only();
        QVERIFY(e);
        QCOMPARE(e->especieMovimento, especie);
        QCOMPARE(e->tipoMovimento, tipoMovimento);
        QCOMPARE(e->idIdioma.toDouble(), idIdioma);
        QCOMPARE(e->OrdemProducaoGenerica, ordemGenerica);
        QCOMPARE(e->numeroLote, lote);
    }

    // Each part of the label's tare is rounded to the gram, halves away from zero, before
    // the next one is taken away; the aggregated tare is added last without a new rounding.
    void labelTare_data()
    {
        QTest::addColumn<double>("tara");
        QTest::addColumn<double>("carretilha");
        QTest::addColumn<double>("gancheira");
        QTest::addColumn<double>("agregado");
        QTest::addColumn<double>("taraAgregada");
        QTest::addColumn<double>("expected");
        // 2.5 - 1.2 - 0.8 - 0.05 leaves 0.45, and the aggregated 0.4 makes it 0.85; no rounding is
        // involved.
        QTest::newRow("whole grams") << 2.5 << 1.2 << 0.8 << 0.05 << 0.4 << 0.85;
        // The parts become 0.501, 0.000 and 0.002, leaving 0.499; the aggregated 0.4445 becomes
        // 0.445, giving 0.944. Rounding only the final sum of the raw values would give 0.943.
        QTest::newRow("halves up") << 0.5005 << 0.0004 << 0.0015 << 0.0 << 0.4445 << 0.944;
        // -0.0015 goes to -0.002 and 0.0005 to 0.001, so the result is -0.003. Rounding halves
        // towards plus infinity would give -0.002 instead. A negative tare is passed on as it is.
        QTest::newRow("negative halves away from zero") << -0.0015 << 0.0 << 0.0 << 0.0005 << 0.0 << -0.003;
        QTest::newRow("aggregated tare rounded before it is added") << 1.0 << 0.0 << 0.0 << 0.0 << 0.1235 << 1.124;
    }
    void labelTare()
    {
        QFETCH(double, tara);
        QFETCH(double, carretilha);
        QFETCH(double, gancheira);
        QFETCH(double, agregado);
        QFETCH(double, taraAgregada);
        QFETCH(double, expected);
        auto thread = validatedPackage();
        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        // The parts overwrite what validation computed, so the expected tare depends on the row
        // alone.
        thread->p_tara = tara;
        thread->p_pesoCarretilha = carretilha;
        thread->p_pesoGancheira = gancheira;
        thread->peso_embalagem_agregado = agregado;
        thread->taraAgregada = taraAgregada;

        labels::LabelThreadReserve etiquetas(m_printer);
        // No production entry exists for this box, so the print itself may fail. That is why vERRO
        // is not checked afterwards: the request was recorded before printing, and it is all this
        // test looks at.
        rules::ImprimeEtiqueta(*thread, 1, QStringLiteral("00000078001"), etiquetas);

        const std::optional<labels::TEtiqueta> e = m_printer->only();
        QVERIFY(e);
        QCOMPARE(e->tara, expected);
        // The gross weight takes the aggregated tare unrounded, 0.1235 in the last row, while the
        // label's tare uses 0.124.
        QCOMPARE(e->pesoBruto, thread->Peso_Gravar + taraAgregada);
    }

    // Validity, slaughter and freezing dates and sex of the label, by the item's dates and
    // the line's process and origin. Days are counted from the production day (today).
    void labelDates_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<int>("validade");
        QTest::addColumn<bool>("abate");
        QTest::addColumn<int>("congelamento");  // -1: none
        QTest::addColumn<QString>("sexo");      // empty: none
        // "{etiqueta}": the item's label date, two days ago.
        const QString labelDate = QStringLiteral("data_etiqueta = '{etiqueta}', ");
        // Sets only sex and freezing days, so validity falls to the product's 30 days; freezing is
        // five days from today.
        QTest::newRow("product's days") << "sexo = 'M', dias_congelamento = 5" << "D" << "P" << 30 << true << 5 << "M";
        // The product's 30 days run from the label date two days ago, which is 28 days from today.
        // Freezing days of 0 mean no freezing date, not freezing today.
        QTest::newRow("item's validity date") << labelDate + "dias_congelamento = 0" << "D" << "P" << 28 << true << -1 << "";
        // The item's own days take precedence over the product's 30, but only when they are not 0,
        // as the next row shows.
        QTest::newRow("item's days") << "dias_validade = 12" << "D" << "P" << 12 << true << -1 << "";
        QTest::newRow("item's days 0: the product's") << "dias_validade = 0" << "D" << "P" << 30 << true << -1 << "";
        QTest::newRow("no slaughter date") << "data_abate = NULL" << "D" << "P" << 30 << false << -1 << "";
        // Origin T ignores the item's dates and sex altogether: despite a label date, a slaughter
        // date, freezing days and a sex on the item, only the product's 30 days from today remain.
        // Process RE does the same in the next row, even with origin P.
        QTest::newRow("origin T") << labelDate + "sexo = 'F', dias_congelamento = 5" << "D" << "T" << 30 << false << -1 << "";
        QTest::newRow("process RE") << labelDate + "sexo = 'F', dias_congelamento = 5" << "RE" << "P" << 30 << false << -1 << "";
    }
    void labelDates()
    {
        QFETCH(QString, item);
        QFETCH(QString, operacao);
        QFETCH(QString, origem);
        QFETCH(int, validade);
        QFETCH(bool, abate);
        QFETCH(int, congelamento);
        QFETCH(QString, sexo);
        // The placeholder is filled at run time because the date depends on the server's day, and
        // in the text form the connected database expects. The label date fragment ends in a
        // comma, so a row using it has to add another assignment after it.
        item.replace(QLatin1String("{etiqueta}"), db::dateTimeToDatabase(QDateTime(today().addDays(-2), QTime(0, 0))));
        m_db->exec(QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET %1 WHERE id_item_tabela_pcp = 10011;").arg(item));
        auto thread = validatedPackage();
        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        // Process and origin are replaced after validation, so the package is accepted on its
        // usual line and only the label's rules see the row's values.
        thread->Operacao = operacao;
        thread->Origem = origem;

        // The box is in stock: its label can print (a label that cannot is a failed one).
        insertProductionEntry(QStringLiteral("00000079001"));
        labels::LabelThreadReserve etiquetas(m_printer);
        rules::ImprimeEtiqueta(*thread, 1, QStringLiteral("00000079001"), etiquetas);

        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        const std::optional<labels::TEtiqueta> e = m_printer->only();
        QVERIFY(e);
        const QDateTime hoje(today(), QTime(0, 0));
        QCOMPARE(e->dataValidade, hoje.addDays(validade));
        QCOMPARE(e->dataAbate.isNull(), !abate);
        // The slaughter date comes from the demo item, which has yesterday's.
        if (abate)
            QCOMPARE(e->dataAbate.toDateTime(), hoje.addDays(-1));
        QCOMPARE(e->dataCongelamento.isNull(), congelamento < 0);
        if (congelamento >= 0)
            QCOMPARE(e->dataCongelamento.toDateTime(), hoje.addDays(congelamento));
        QCOMPARE(e->sexo.isNull(), sexo.isEmpty());
        if (!sexo.isEmpty())
            QCOMPARE(e->sexo.toString(), sexo);
    }

    void blankProductCodeGetsNoLabel()
    {
        auto thread = validatedPackage();
        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        // Blanks alone count as no product code. The call then returns without an error, a job or
        // a journal row, so a package without a label is not a rejected one.
        thread->FCodigoProduto = QStringLiteral("   ");
        const qint64 rows = journalRows();
        labels::LabelThreadReserve etiquetas(m_printer);
        rules::ImprimeEtiqueta(*thread, 1, QStringLiteral("00000080001"), etiquetas);
        QVERIFY(thread->vERRO.isEmpty());
        QVERIFY(!thread->v_gera_etiqueta);
        QVERIFY(m_printer->requests().isEmpty());
        QCOMPARE(journalRows(), rows);
    }

    // A label that cannot be requested: ERROR_9992 for the package (journaled by the loop);
    // no job starts, and the job of the package before is let go.
    void labelFailure_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("withProductionDate");
        // Both the item's and the product's days have to go: with only the item's missing, the
        // product's 30 would still give a validity date. Validation accepts the package even so,
        // and the failure first shows when the label is requested.
        QTest::newRow("no validity date")
            << "UPDATE kavro_pcp.item_tabela_pcp SET dias_validade = NULL WHERE id_item_tabela_pcp = 10011;\n"
               "UPDATE kavro_ven.produto SET dias_validade = NULL WHERE codigo_produto = '10101';"
            << true;
        QTest::newRow("no production date") << "" << false;
    }
    void labelFailure()
    {
        QFETCH(QString, setup);
        QFETCH(bool, withProductionDate);
        if (!setup.isEmpty())
            m_db->exec(setup);
        auto thread = validatedPackage();
        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        // An invalid QVariant stands for a missing production date; it is cleared after validation
        // so that the package still passes.
        if (!withProductionDate)
            thread->data_producao = QVariant();
        thread->vIdLoteEntrada = 900001;  // the box's production entry
        // Preset so that the null check below proves the handle was released. If it stayed, the
        // package could be taken to have the earlier package's job as its own.
        thread->v_gera_etiqueta = std::make_shared<labels::LabelJobHandle>();  // an earlier, unfinished job
        const qint64 rows = journalRows();

        labels::LabelThreadReserve etiquetas(m_printer);
        rules::ImprimeEtiqueta(*thread, 1, QStringLiteral("00000081001"), etiquetas);

        QCOMPARE(thread->vERRO, station::ERROR_9992);
        QVERIFY(!thread->v_gera_etiqueta);
        QVERIFY(m_printer->requests().isEmpty());
        // The failure is the package's error; its one journal row is the rejection row the
        // reading loop writes next.
        QCOMPARE(journalRows(), rows);
    }

    // The error label of a rejected package: the line's reject layout 103 printed for the
    // package's journal row, on the workstation's first printer (its name trimmed).
    void errorLabel_data()
    {
        QTest::addColumn<double>("idioma");
        QTest::addColumn<double>("idIdioma");
        // With no language given the error label uses 14, not the item's layout language 1 that a
        // production label falls back to.
        QTest::newRow("no language: 14") << 0.0 << 14.0;
        QTest::newRow("line's language") << 2.0 << 2.0;
    }
    void errorLabel()
    {
        QFETCH(double, idioma);
        QFETCH(double, idIdioma);
        // Overrides the plain path from init(). The request must carry the path without the
        // blanks, or the output would go to another file name than the one read below.
        pointPrinterAt(QStringLiteral("  %1  ").arg(m_port));
        // 15.799 kg less the 0.800 kg tare is 14.999 kg net, one gram under the item's minimum of
        // 15 kg, so validation rejects the package.
        auto thread = validatedPackage(QStringLiteral("0000101010007001001R1003%15799g"));
        QCOMPARE(thread->vERRO, station::ERROR_0008);
        // The journal row is written first because the label is printed from it: its id is the key
        // given to ImpressaoErro, and its message appears in the output.
        station::JournalEntry entry;
        entry.id_linha_producao = 1;
        entry.id_pre_etiqueta = 7001001;
        entry.string_plc = thread->FRetorno;
        entry.mensagem_erro = thread->vERRO;
        const QString id = QString::number(TThreadLeitura::GravarProducaoAutomatica(entry));

        labels::LabelThreadReserve etiquetas(m_printer);
        QVERIFY(rules::ImpressaoErro(*thread, 1, id, idioma, etiquetas));

        const std::optional<labels::TEtiqueta> e = m_printer->only();
        QVERIFY(e);
        QCOMPARE(e->portaImpressora, m_port);
        QCOMPARE(e->idLayoutImpressao, 103.0);
        QCOMPARE(e->idLayoutImpressaoSecundaria, 0.0);
        QCOMPARE(e->codigoEmpresa, kavro::EmpresaAtual());
        QCOMPARE(e->idIdioma.toDouble(), idIdioma);
        QCOMPARE(e->qtdEtiquetas, 1);
        // The error label goes through the printer spool, which the label of an accepted package
        // does not use.
        QVERIFY(e->usaSpoolImpressora && e->imprimeTesteira);
        // This field carries the journal row's id, since a rejected package gets no box number
        // here.
        QCOMPARE(e->numeroCaixa, id);
        QCOMPARE(e->dataBaseName, QStringLiteral("data_base"));
        QCOMPARE(e->nomeTerminal, Estacao);
        QVERIFY(!e->geraLoteEntrada && !e->validaTesteira && !e->atualizaPrateleira && !e->validaPeso
                && !e->validaPcPrdRastreabilidade);
        QCOMPARE(e->atualizaLoteAbate, 0);
        // The package's own data stays at its defaults in the request; the label gets its content
        // through the journal id.
        QVERIFY(e->codigoProduto.isEmpty() && e->pesoLiquido == 0 && e->idLinhaProducao == 0);

        const QByteArray printed = readAll(m_port);
        QVERIFY2(printed.contains("REJEITADO"), printed.constData());
        // ^FD and ^FS enclose one ZPL field, so this matches the id only as a complete field and
        // not as digits inside a longer number.
        QVERIFY2(printed.contains(QByteArray("^FD" + id.toLatin1() + "^FS")), printed.constData());
        QVERIFY2(printed.contains(station::ERROR_0008.toUtf8()), printed.constData());
    }

    // No line row read yet (the package failed before validation): the error label takes
    // the layout of the line the package belongs to, here the station's.
    void errorLabelWithoutLine()
    {
        pointPrinterAt(m_port);
        // LimparVariaveisLeitura and ValidarPacote are left out on purpose: the thread knows its
        // station but has loaded no line data.
        auto thread = stationFor(1);
        labels::LabelThreadReserve etiquetas(m_printer);
        // Only the request is checked here, namely layout 103 and the id passed through; the
        // printed file is not read.
        QVERIFY(rules::ImpressaoErro(*thread, 1, QStringLiteral("5"), 0, etiquetas));
        const std::optional<labels::TEtiqueta> e = m_printer->only();
        QVERIFY(e);
        QCOMPARE(e->idLayoutImpressao, 103.0);
        QCOMPARE(e->numeroCaixa, QStringLiteral("5"));
    }

private:
    void pointPrinterAt(const QString &port) const
    {
        // Written through the setup connection of the test database, while the code under test and
        // the other queries here use Data_Base. Binding the path keeps quotes or backslashes in it
        // from disturbing the SQL.
        db::SqlQuery(m_db->setupConnectionName(),
                     QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET porta_impressora_1 = :porta WHERE estacao = :estacao"))
            .bind(QStringLiteral("porta"), port)
            .bind(QStringLiteral("estacao"), Estacao)
            .exec();
    }

    // The production entry the production stage has committed for box `caixa` of the
    // package: 20.350 kg net, 0.800 kg tare, 3 pieces.
    void insertProductionEntry(const QString &caixa) const
    {
        db::SqlQuery(QStringLiteral("Data_Base"),
                     QStringLiteral(
                         "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, "
                         "sequencial_produto, peso, tipo_movimento, especie_movimento, data_validade, quantidade, "
                         "tipo_embalagem, tara_total, estorno, segunda_via, reprocessamento, reimpressao, producao, "
                         "liberado, codigo_almoxarifado, tara_embalagem, tara_caixa, id_idioma, origem, nome_terminal, "
                         "id_tabela_pcp, id_item_tabela_pcp, id_linha_producao, codigo_sif, cancelado) "
                         "VALUES (1, :caixa, :hoje, 1001, 20.350, 10, 'PRD', :validade, 3, 1, 0.800, 0, 0, 0, 0, 1, "
                         "0, 11, 0.800, 0, 1, 'P', :estacao, 1001, 10011, 1, '4127', 0)"))
            .bind(QStringLiteral("caixa"), caixa)
            .bind(QStringLiteral("hoje"), QDateTime(today(), QTime(0, 0)))
            .bind(QStringLiteral("validade"), QDateTime(today().addDays(30), QTime(0, 0)))
            .bind(QStringLiteral("estacao"), Estacao)
            .exec();
    }

    // Declared before the database and the printer, so that member destruction, which runs in
    // reverse, follows the same order as cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestDatabase> m_db;
    // Shared because every LabelThreadReserve is given it as well, while the test keeps its own
    // hold to read the requests afterwards.
    std::shared_ptr<RecordingLayoutPrinter> m_printer;
    // Path of the printer file, written into the station's settings by init() and read back by the
    // tests. The file itself appears only once something is printed.
    QString m_port;
};

// The test class is declared in this source file, so the moc output has to be included after it;
// without that the Q_OBJECT class would not link.
QTEST_MAIN(TstProductionLabel)
#include "tst_production_label.moc"
