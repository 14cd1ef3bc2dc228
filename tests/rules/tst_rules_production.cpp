// Order resolution, product context, weights and tare, and the validation stage of a
// package, on the demo plant.

#include "rules/configuracaoperifericos.h"
#include "rules/leiturapacote.h"
#include "rules/ordemproducao.h"
#include "rules/pesotara.h"
#include "rules/validacaopacote.h"

#include "station/errortexts.h"
#include "station/stationstatements.h"
#include "station/tthreadleitura.h"

#include "platform/db/databaseerror.h"
#include "platform/db/sqlquery.h"
#include "tests/support/testdatabase.h"
#include "stationthread.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

using namespace prodauto;
using prodauto::test::TestDatabase;
using station::TThreadLeitura;
using test::placeOnLine;
using test::stationFor;

namespace {

// Returns the order numbers held under key 9 in the connection's own list, sorted by number and
// not by priority. Tests can therefore compare against a plain ascending list. Call it on the
// thread that ran the order lookup, because the list belongs to that database session and another
// session sees its own.
QList<qint64> candidateList()
{
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT numero FROM kavro.clausula_in WHERE chave = 9 ORDER BY numero"));
    q.exec();
    QList<qint64> ids;
    for (q.first(); !q.atEnd(); q.next())
        ids << q.toInt(QStringLiteral("numero"));
    return ids;
}

// A scale reading: product code (9), pre-label (10), 'R', '1', '0', pieces (2), '%', grams + "g".
QString reading(const QString &codigo, qint64 preEtiqueta, const QString &pecas, const QString &gramas)
{
    // Example: reading("10101", 7001001, "03", "21150") gives "000010101", "0007001001", "R10",
    // "03", "%", "21150g" joined as 0000101010007001001R1003%21150g. The lone percent sign before
    // %4 stays as text because no digit follows it. Pieces are passed as text and are not padded,
    // so the caller must supply both digits.
    return QStringLiteral("%1%2R10%3%%4g")
        .arg(codigo, 9, QLatin1Char('0'))
        .arg(preEtiqueta, 10, 10, QLatin1Char('0'))
        .arg(pecas, gramas);
}

// Runs one reading through the whole validation on a fresh station and returns its error text,
// which is empty when the package is accepted. With keep set, the caller becomes owner of the
// station, also when the package was refused, and can inspect its fields. An exception from the
// validation passes straight through and leaves keep untouched.
QString validate(int line, const QString &text, std::unique_ptr<TThreadLeitura> *keep = nullptr)
{
    auto thread = stationFor(line);
    thread->LimparVariaveisLeitura();
    thread->FRetorno = text;
    rules::ValidarPacote(*thread);
    // The text is copied out before the station may be moved into keep; after the move, thread is
    // null and could no longer be read.
    const QString error = thread->vERRO;
    if (keep)
        *keep = std::move(thread);
    return error;
}

// Packaging tares the validation cases rely on: the item tare is the whole tare.
const char *const FixedTares =
    "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.8 WHERE id_item_tabela_pcp IN (10011, 10012);\n"
    "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.5 WHERE id_item_tabela_pcp = 10041;\n"
    "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.7 WHERE id_item_tabela_pcp = 10051;\n"
    "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.6 WHERE id_item_tabela_pcp = 10031;\n";

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for each
// row, so a test that creates its TestDatabase in the body starts from demo content on each row.
// Keep that object declared before the stations: locals are destroyed in reverse order, so the
// stations go first while their database still exists.
class TstRulesProduction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The production day changes at the configured start hour, and that exact time already belongs
    // to the new day: 05:59:59 against 06:00 goes back one day, 06:00:00 does not.
    void productionDay_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("horaInicioDia");
        QTest::addColumn<int>("daysBack");
        QTest::newRow("05:59 before a 06:00 start") << "05:59:59" << "06:00" << 1;
        QTest::newRow("06:00 at a 06:00 start") << "06:00:00" << "06:00" << 0;
        QTest::newRow("no start hour") << "00:10:00" << "" << 0;
        QTest::newRow("day starts at midnight") << "00:00:00" << "00:00" << 0;
    }
    void productionDay()
    {
        QFETCH(QString, time);
        QFETCH(QString, horaInicioDia);
        QFETCH(int, daysBack);
        // The day after a leap day makes the step back cross a month end: one day back from 1
        // March 2024 is 29 February.
        const QDate day(2024, 3, 1);
        const QDateTime server(day, QTime::fromString(time, QStringLiteral("HH:mm:ss")));
        QCOMPARE(rules::productionDay(server, horaInicioDia), day.addDays(-daysBack));
    }

    // Line 1 (deboning): company 1's default order 1007 applies; every row of the default
    // query (1007 and today's 1001) becomes a candidate, and Q_OrdemProducao puts the
    // higher-priority 1001 with its first item on top.
    void defaultOrderFillsCandidates()
    {
        // The chosen order and the top candidate are separate results here: vIdTabelaPcP holds
        // 1007 while the query's first row is 1001. Code that needs the item to produce must read
        // the row and not the chosen order number.
        TestDatabase db(TestDatabase::Content::Demo);
        auto thread = stationFor(1);
        placeOnLine(*thread, 1);
        thread->FCodigoProduto = QStringLiteral("10101");
        rules::BuscaOrdemProducao(*thread, thread->FCodigoProduto);

        QVERIFY(thread->vERRO.isEmpty());
        QCOMPARE(thread->vIdTabelaPcP, 1007.0);
        // The value 1 goes with a default order having been applied; the type "I" case further
        // down, which ignores the default, expects 0.
        QCOMPARE(thread->generica, 1.0);
        QCOMPARE(candidateList(), (QList<qint64>{1001, 1007}));
        // The lookup leaves the query on its first row, so the two checks that follow read the top
        // candidate without moving the cursor.
        QCOMPARE(thread->Q_OrdemProducao.size(), 2);
        QCOMPARE(thread->Q_OrdemProducao.toInt(QStringLiteral("ID_TABELA_PCP")), 1001);
        QCOMPARE(thread->Q_OrdemProducao.toInt(QStringLiteral("ID_ITEM_TABELA_PCP")), 10011);
        // Without the choice of order only the first item in priority order is offered.
        thread->Q_OrdemProducao.next();
        QCOMPARE(thread->Q_OrdemProducao.toInt(QStringLiteral("ID_TABELA_PCP")), 1007);
        QVERIFY(thread->Q_OrdemProducao.isNull(QStringLiteral("ID_ITEM_TABELA_PCP")));
    }

    // A line of type "I" always takes the priority query, even with a default order.
    void industrializedLineUsesPriorityQuery_data()
    {
        QTest::addColumn<QString>("tipoProcesso");
        QTest::addColumn<double>("order");
        QTest::addColumn<double>("generica");
        QTest::addColumn<QList<qint64>>("candidates");
        // Both rows end with the same candidates and the same top item. Only the chosen order and
        // generica tell the two paths apart: 1004 with 0 for type "I", 1008 with 1 for type "D".
        QTest::newRow("type I") << "I" << 1004.0 << 0.0 << QList<qint64>{1004, 1008};
        QTest::newRow("type D") << "D" << 1008.0 << 1.0 << QList<qint64>{1004, 1008};
    }
    void industrializedLineUsesPriorityQuery()
    {
        QFETCH(QString, tipoProcesso);
        QFETCH(double, order);
        QFETCH(double, generica);
        QFETCH(QList<qint64>, candidates);
        TestDatabase db(TestDatabase::Content::Demo);
        // A generic order 1008 on line 4, company 1's default order from now on.
        db.exec(QStringLiteral(
            "INSERT INTO kavro_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, "
            "id_linha_producao, data_programacao, origem, operacao) VALUES (1008, 1, 'GENÉRICA LINGUIÇA', 5, 'A', 4, NULL, 'I', 'P');\n"
            "INSERT INTO kavro_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, "
            "prioridade_producao, fator_rastreabilidade_desossa, tipo_unidade_medida, quantidade_produzir) "
            "VALUES (10081, 1008, 1005, 'A', 1, 1, 'U', 100);\n"
            "INSERT INTO kavro_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, "
            "situacao, usuario) VALUES (81, 1008, '2020-01-01 05:00:00', 'S', 'PRODAUTO');\n"
            "UPDATE kavro_pcp.parametros SET id_tabela_pcp = 1008 WHERE codigo_empresa = 1;\n"
            "UPDATE kavro_pcp.linha_producao SET tipo_processo = '%1' WHERE id_linha_producao = 4;\n")
                    .arg(tipoProcesso));
        auto thread = stationFor(4);
        placeOnLine(*thread, 4);
        thread->FCodigoProduto = QStringLiteral("40105");
        rules::BuscaOrdemProducao(*thread, thread->FCodigoProduto);
        QCOMPARE(thread->vIdTabelaPcP, order);
        QCOMPARE(thread->generica, generica);
        QCOMPARE(candidateList(), candidates);
        // Order 1004 heads the list in both cases, even when the default order 1008 was the one
        // chosen.
        QCOMPARE(thread->Q_OrdemProducao.toInt(QStringLiteral("ID_TABELA_PCP")), 1004);
        QCOMPARE(thread->Q_OrdemProducao.toInt(QStringLiteral("ID_ITEM_TABELA_PCP")), 10041);
    }

    // The demo's company 1 starts its day at 00:00; a start after the current time makes
    // yesterday's orders the ones of the production day.
    void startHourMovesTheProductionDay()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        // The start hour set below is 23:59, so the result depends on the clock. At 14:30 the day
        // has not started and the production day is yesterday; from 23:59 on it would be today.
        // The margins on both sides of midnight also cover the time the test itself takes.
        const QTime now = QTime::currentTime();
        if (now > QTime(23, 58) || now < QTime(0, 2))
            QSKIP("too close to midnight");
        db.exec(QStringLiteral("UPDATE kavro_pcp.parametros SET hora_inicio_dia = '23:59' WHERE codigo_empresa = 2;"));
        auto thread = stationFor(6);
        placeOnLine(*thread, 6);
        thread->FCodigoProduto = QStringLiteral("30101");
        rules::BuscaOrdemProducao(*thread, thread->FCodigoProduto);
        // Order 1006 is programmed for today only; with the day not yet started it is
        // found by the priority query, not as an order of the production day.
        QCOMPARE(thread->Q_OrdemProducaoDefault.size(), 0);
        QCOMPARE(thread->vIdTabelaPcP, 1006.0);
    }

    // Loads the full context of a product that has an order on its line. The expected order number
    // is 1001, the top candidate, although the default order chosen for the same line and product
    // is 1007.
    void productContext()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        auto thread = stationFor(1);
        placeOnLine(*thread, 1);
        thread->FCodigoProduto = QStringLiteral("10101");
        rules::CarregaDetalhesProduto(*thread, thread->FCodigoProduto);
        QVERIFY2(thread->vERRO.isEmpty(), qPrintable(thread->vERRO));
        QCOMPARE(thread->numero_op, QStringLiteral("1001"));
        QCOMPARE(thread->FSequencialProduto, QStringLiteral("1001"));
        QCOMPARE(thread->vIdProcesso, 2.0);
        // These limits apply to the net weight. The validation table below reaches them with a
        // tare of 0.8 kg, at 15.8 and 25.8 kg gross.
        QCOMPARE(thread->peso_minimo, 15.0);
        QCOMPARE(thread->peso_maximo, 25.0);
        QCOMPARE(thread->peca_maxima, 10.0);
        QCOMPARE(thread->tipo_movimento, 10.0);
        // The dates are checked relative to the production day the station loaded and not to the
        // test machine's clock, so a run that crosses midnight or uses a server on another date
        // still compares like with like. Validity is 30 days later, slaughter one day earlier.
        const QDate today = thread->data_producao.toDateTime().date();
        QCOMPARE(thread->p_data.date(), today);
        QCOMPARE(thread->data_Validade.toDateTime().date(), today.addDays(30));
        QCOMPARE(thread->data_abate.toDateTime().date(), today.addDays(-1));
        // Piece control is off for this product in the plain demo data; the remaining-pieces test
        // has to switch it on at the slaughter destination first.
        QVERIFY(!thread->utilizaControlePC);
    }

    void noOrder()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        auto thread = stationFor(3);
        placeOnLine(*thread, 3);
        thread->FCodigoProduto = QStringLiteral("10101");
        // A marker no real limit would have: if it is still there afterwards, the failed lookup
        // did not touch the weight limits.
        thread->peso_minimo = -1;
        rules::CarregaDetalhesProduto(*thread, thread->FCodigoProduto);
        QCOMPARE(thread->vERRO, station::ERROR_0006);
        QCOMPARE(thread->peso_minimo, -1.0);
    }

    // A product code of "0" or a null one ends the load before the order lookup. The text put in
    // vERRO beforehand shows that the early exit neither reports an error nor clears an existing
    // one.
    void emptyCodeLoadsNothing()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        auto thread = stationFor(1);
        placeOnLine(*thread, 1);
        thread->vERRO = QStringLiteral("antes");
        // Both codes run on the same station, so the second pass also shows that the first left
        // nothing behind.
        for (const QString &codigo : {QStringLiteral("0"), QString()}) {
            thread->FCodigoProduto = codigo;
            rules::CarregaDetalhesProduto(*thread, codigo);
            QCOMPARE(thread->vERRO, QStringLiteral("antes"));
            QCOMPARE(thread->vIdTabelaPcP, -1.0);
        }
    }

    // Another station concludes the item between the order lookup and the item check.
    void concludedItem()
    {
        // The order lookup and the item load are called one by one, where other tests use
        // CarregaDetalhesProduto, so that the database can change between the two steps.
        TestDatabase db(TestDatabase::Content::Demo);
        auto thread = stationFor(1);
        placeOnLine(*thread, 1);
        thread->FCodigoProduto = QStringLiteral("10101");
        // Markers for the fields an accepted item would fill. They must survive, because a
        // concluded item is refused before its weights, tare or dates are stored.
        thread->peso_minimo = -1;
        thread->p_tara = -1;
        thread->data_producao = QVariant();
        rules::BuscaOrdemProducao(*thread, thread->FCodigoProduto);
        // Makes sure the lookup really did offer the item while it was open; otherwise the later
        // error could have another cause.
        QCOMPARE(thread->Q_OrdemProducao.toInt(QStringLiteral("ID_ITEM_TABELA_PCP")), 10011);
        db.exec(QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET situacao = 'C' WHERE id_item_tabela_pcp = 10011;"));
        // The candidate row in memory still describes an open item, so the refusal shows that the
        // item's state is read again from the database at this point.
        rules::loadResolvedItem(*thread, thread->FCodigoProduto);
        QCOMPARE(thread->vERRO, station::ERROR_0016);
        QCOMPARE(thread->peso_minimo, -1.0);
        QCOMPARE(thread->p_tara, -1.0);
        QVERIFY(thread->data_producao.isNull());
    }

    // Each limit left NULL on the item falls back to the product's default independently of the
    // other. With a gross weight of 10 the defaults are 7 and 17, so "NULL, 9.5" keeps the minimum
    // of 7 and takes 9.5 as the maximum.
    void weightWindow_data()
    {
        QTest::addColumn<QString>("limits");
        QTest::addColumn<double>("pesoBruto");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("maximo");
        QTest::newRow("product defaults") << "NULL, NULL" << 10.0 << 7.0 << 17.0;
        QTest::newRow("item maximum only") << "NULL, 9.5" << 10.0 << 7.0 << 9.5;
        QTest::newRow("item limits") << "12, 21" << 10.0 << 12.0 << 21.0;
        QTest::newRow("no gross weight") << "0, 0" << 0.0 << 0.0 << 0.0;
    }
    void weightWindow()
    {
        QFETCH(QString, limits);
        QFETCH(double, pesoBruto);
        QFETCH(double, minimo);
        QFETCH(double, maximo);
        TestDatabase db(TestDatabase::Content::Demo);
        // The two parts go into the SQL as they stand, which is how NULL can be passed. A row must
        // separate them with a comma and one space, or the split yields a single part and l[1]
        // does not exist.
        const QStringList l = limits.split(QStringLiteral(", "));
        db.exec(QStringLiteral("UPDATE kavro_ven.produto SET peso_bruto = %1 WHERE codigo_produto = '10101';\n"
                               "UPDATE kavro_pcp.item_tabela_pcp SET limite_minimo_peso = %2, limite_maximo_peso = %3 "
                               "WHERE id_item_tabela_pcp = 10011;")
                    .arg(pesoBruto)
                    .arg(l[0], l[1]));
        auto thread = stationFor(1);
        placeOnLine(*thread, 1);
        thread->FCodigoProduto = QStringLiteral("10101");
        rules::CarregaDetalhesProduto(*thread, thread->FCodigoProduto);
        QCOMPARE(thread->peso_minimo, minimo);
        QCOMPARE(thread->peso_maximo, maximo);
    }

    // The expected tare of 0.25 matches the item's 0.60 less the 0.40 of the external packaging
    // plus the 0.05 of the plastic. The order's own tare is set to NULL to keep it out of the sum.
    // The parts must also stay available in separate fields.
    void plasticPackagingTare()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        db.exec(QStringLiteral(
            "UPDATE kavro_ven.embalagem SET peso = 0.40, utiliza_embalagem_plastica = 1, peso_embalagem_plastica = 0.05 "
            "WHERE id_embalagem = 1;\n"
            "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.60, tara_ordem_producao = NULL "
            "WHERE id_item_tabela_pcp = 10011;"));
        auto thread = stationFor(1);
        placeOnLine(*thread, 1);
        thread->FCodigoProduto = QStringLiteral("10101");
        rules::CarregaDetalhesProduto(*thread, thread->FCodigoProduto);
        QCOMPARE(thread->p_tara, 0.25);
        QCOMPARE(thread->taraAgregada, 0.40);
        QCOMPARE(thread->peso_embalagem_agregado, 0.05);
        QCOMPARE(thread->peso_embalagem_externa, 0.40);
        QCOMPARE(thread->tara_embalagem, 0.60);
    }

    // Carcass products add the trolley tare (parameter 1.2 unless the product has its
    // own) and, with a hook rack, the hook-rack tare (parameter 0.8).
    void carcassTare_data()
    {
        // A product tare of 0 means the parameter is used instead, and a product's own value
        // replaces the parameter and is not added to it: 0.5 gives 0.5, not 1.7. With the hook
        // rack in use both parameters add up, 1.2 + 0.8 = 2.0.
        QTest::addColumn<QString>("productTares");
        QTest::addColumn<double>("added");
        QTest::newRow("parameter trolley") << "tara_carretilha = 0, utiliza_gancheira = 0" << 1.2;
        QTest::newRow("product trolley") << "tara_carretilha = 0.5, utiliza_gancheira = 0" << 0.5;
        QTest::newRow("trolley and hook rack") << "tara_carretilha = 0, utiliza_gancheira = 1, tara_gancheira = 0" << 2.0;
    }
    void carcassTare()
    {
        QFETCH(QString, productTares);
        QFETCH(double, added);
        TestDatabase db(TestDatabase::Content::Demo);
        // The first station is loaded while the product is still an ordinary one. Its tare is the
        // baseline, so the test does not depend on the packaging tare of the demo item.
        auto plain = stationFor(1);
        placeOnLine(*plain, 1);
        plain->FCodigoProduto = QStringLiteral("10101");
        rules::CarregaDetalhesProduto(*plain, plain->FCodigoProduto);
        // Against zero QCOMPARE gives doubles no tolerance, so the trolley tare must be exactly 0
        // for a product that is not a carcass.
        QCOMPARE(plain->p_pesoCarretilha, 0.0);

        // The row's text becomes further assignments of the same UPDATE, so it must stay a valid
        // comma-separated list. The change has to come after the baseline load and before the
        // second one.
        db.exec(QStringLiteral("UPDATE kavro_ven.produto SET tipo_classificacao = 'CCO', %1 WHERE codigo_produto = '10101';")
                    .arg(productTares));
        auto carcass = stationFor(1);
        placeOnLine(*carcass, 1);
        carcass->FCodigoProduto = QStringLiteral("10101");
        rules::CarregaDetalhesProduto(*carcass, carcass->FCodigoProduto);
        // Subtracting two decimal tares leaves binary noise, hence the rounding to grams before
        // comparing. The next check confirms that the same amount is held in the trolley and
        // hook-rack fields, not only in the total.
        QCOMPARE(rules::roundToGrams(carcass->p_tara - plain->p_tara), added);
        QCOMPARE(rules::roundToGrams(carcass->p_pesoCarretilha + carcass->p_pesoGancheira), added);
    }

    // Once a load has run with 10 pieces, a later count of 0 leaves the tare as it was, and the
    // tare query still returns its single row. Both loads must use the same station: a fresh one
    // would have no earlier count to keep.
    void pieceCountKeepsItsBinding()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        auto thread = stationFor(3);
        placeOnLine(*thread, 3);
        thread->FCodigoProduto = QStringLiteral("10310");
        thread->FPecas = QStringLiteral("10");
        rules::CarregaDetalhesProduto(*thread, thread->FCodigoProduto);
        const double tenPieces = thread->p_tara;
        thread->FPecas = QStringLiteral("0");
        rules::CarregaDetalhesProduto(*thread, thread->FCodigoProduto);
        QCOMPARE(thread->p_tara, tenPieces);
        QCOMPARE(thread->Q_Tara.size(), 1);
    }

    // The standard weight can be asked for without a station or an order. An unknown product code
    // gives 0 and no error, so callers must take 0 as no suggestion.
    void suggestedStandardWeight()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        QCOMPARE(rules::SugerePesoPadrao(QStringLiteral("40105")), 10.0);
        QCOMPARE(rules::SugerePesoPadrao(QStringLiteral("99999")), 0.0);
    }

    // The produced quantity comes from totals the entries' triggers keep: every way an entry
    // changes (removed, no longer production, moved between items, weighed again) counts.
    void producedQuantityClosesTheItem_data()
    {
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("situacao");
        // The item closes (situacao "C") once the produced quantity reaches the planned one, with
        // equality enough. Unit "U" counts entries: 10 of 10 closes, while 10 of 10.5 stays open.
        QTest::newRow("10 planned, 10 recorded") << "10" << "U" << "" << "C";
        QTest::newRow("10.5 planned, 10 recorded") << "10.5" << "U" << "" << "A";
        // Entry 803 is one of the ten that the test inserts as 800 to 809, so this change leaves
        // nine against ten planned and the item stays open.
        QTest::newRow("one removed") << "10" << "U" << "DELETE FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = 803" << "A";
        QTest::newRow("one no longer production")
            << "10" << "U" << "UPDATE kavro_pcp.lote_entrada SET producao = 0 WHERE id_lote_entrada = 803" << "A";
        QTest::newRow("one moved to another item")
            << "10" << "U" << "UPDATE kavro_pcp.lote_entrada SET id_item_tabela_pcp = 10032 WHERE id_lote_entrada = 803" << "A";
        // Leaving the item and coming back must cancel out exactly. If either move were counted on
        // one side only, the total would not be ten again.
        QTest::newRow("one moved back")
            << "10" << "U"
            << "UPDATE kavro_pcp.lote_entrada SET id_item_tabela_pcp = 10032 WHERE id_lote_entrada = 803;\n"
               "UPDATE kavro_pcp.lote_entrada SET id_item_tabela_pcp = 10031 WHERE id_lote_entrada = 803"
            << "C";
        // Unit "P" adds up weights: ten entries of 12 kg make 120 kg. A single gram decides the
        // rows below. With one entry at 11.999 the sum is 119.999 and misses 120; with one at
        // 12.001 it is 120.001 and meets a plan of that amount.
        QTest::newRow("120 kg planned, 120 kg recorded") << "120" << "P" << "" << "C";
        QTest::newRow("120.001 kg planned, 120 kg recorded") << "120.001" << "P" << "" << "A";
        QTest::newRow("one weighed again lighter")
            << "120" << "P" << "UPDATE kavro_pcp.lote_entrada SET peso = 11.999 WHERE id_lote_entrada = 803" << "A";
        QTest::newRow("one weighed again heavier")
            << "120.001" << "P" << "UPDATE kavro_pcp.lote_entrada SET peso = 12.001 WHERE id_lote_entrada = 803" << "C";
    }
    void producedQuantityClosesTheItem()
    {
        QFETCH(QString, planned);
        QFETCH(QString, unit);
        QFETCH(QString, change);
        QFETCH(QString, situacao);
        TestDatabase db(TestDatabase::Content::Demo);
        QString rows = QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET quantidade_produzir = %1, tipo_unidade_medida = '%2' "
                                      "WHERE id_item_tabela_pcp = 10031;\n")
                           .arg(planned, unit);
        for (int i = 0; i < 10; ++i)
            rows += QStringLiteral("INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, "
                                   "producao, id_tabela_pcp, id_item_tabela_pcp) VALUES (%1, 1004, 12, 1, 1003, 10031);\n")
                        .arg(800 + i);
        // The entries must exist before the row's change runs, since the change addresses one of
        // them by its number.
        db.exec(rows);
        if (!change.isEmpty())
            db.exec(change + QStringLiteral(";\n"));
        // The check works on the item the station has loaded, so the product context must be
        // loaded without error first.
        auto thread = stationFor(3);
        placeOnLine(*thread, 3);
        thread->FCodigoProduto = QStringLiteral("10310");
        rules::CarregaDetalhesProduto(*thread, thread->FCodigoProduto);
        QVERIFY(thread->vERRO.isEmpty());
        rules::VerificaQuantidadeProduzida(*thread);
        db::SqlQuery q(QStringLiteral("Data_Base"),
                       QStringLiteral("SELECT situacao FROM kavro_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 10031"));
        // The result is read back from the item's row, because closing an item is a change in the
        // database that other stations have to see.
        QCOMPARE(q.exec().toString(QStringLiteral("situacao")), situacao);
    }

    void validationOrder_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("error");
        const auto r = reading;
        // A product code of zeros and a pre-label of zeros are both refused as an invalid reading,
        // before anything is looked up for them.
        QTest::newRow("product code 0") << 1 << r("0", 7001001, "03", "21150") << station::ERROR_0001;
        QTest::newRow("pre-label zeros") << 1 << r("10101", 0, "03", "21150") << station::ERROR_0001;
        QTest::newRow("already produced, before existence") << 1 << r("10101", 7001006, "03", "21150") << station::ERROR_0005;
        QTest::newRow("unknown pre-label") << 1 << r("10101", 9999999, "03", "21150") << station::ERROR_0004;
        QTest::newRow("inactive line") << 1 << r("10101", 7007001, "03", "21150") << station::ERROR_0014;
        QTest::newRow("sample not collected") << 1 << r("10101", 7001016, "03", "21150") << station::ERROR_0018;
        QTest::newRow("no weight") << 1 << r("10101", 7001001, "03", "00000") << station::ERROR_0002;
        QTest::newRow("no order on the line") << 3 << r("10101", 7003001, "08", "12000") << station::ERROR_0006;
        QTest::newRow("Asuan without pieces") << 5 << r("20215", 7005001, "00", "15000") << station::ERROR_0010;
        QTest::newRow("same reading, other vendor") << 3 << r("20215", 7005001, "00", "15000") << station::ERROR_0011;
        // Product 10101 allows at most 10 pieces. The 20 kg gross lies inside the weight window,
        // so only the piece count can cause the refusal.
        QTest::newRow("pieces above") << 1 << r("10101", 7001001, "11", "20000") << station::ERROR_0012;
        // Limits are inclusive and apply after the 0.8 kg tare: 15.800 gross is 15.000 net,
        // exactly the minimum, and 15.799 falls one gram short. At the top, 25.800 gives 25.000
        // and passes, while 25.801 does not.
        QTest::newRow("minimum weight") << 1 << r("10101", 7001001, "03", "15800") << QString();
        QTest::newRow("below minimum") << 1 << r("10101", 7001001, "03", "15799") << station::ERROR_0008;
        QTest::newRow("maximum weight") << 1 << r("10101", 7001001, "03", "25800") << QString();
        QTest::newRow("above maximum") << 1 << r("10101", 7001001, "03", "25801") << station::ERROR_0009;
        // Here the tare is 0.5 kg and the allowed net window is 9.9 to 10.3. So 10.400 gross gives
        // 9.900 and passes, 10.399 gives 9.899 and fails, and 10.801 gives 10.301 and fails at the
        // other end.
        QTest::newRow("standard weight window low") << 4 << r("40105", 7004001, "03", "10400") << QString();
        QTest::newRow("standard weight below") << 4 << r("40105", 7004001, "03", "10399") << station::ERROR_0015;
        QTest::newRow("standard weight above") << 4 << r("40105", 7004001, "03", "10801") << station::ERROR_0015;
    }
    void validationOrder()
    {
        QFETCH(int, line);
        // This local hides the helper function of the same name, so the text has to be complete
        // already in the data row.
        QFETCH(QString, reading);
        QFETCH(QString, error);
        TestDatabase db(TestDatabase::Content::Demo);
        // The gram-exact limits in the table hold only with these item tares, so they must be set
        // before the reading is validated.
        db.exec(QString::fromLatin1(FixedTares));
        // The produced pre-label's own row is gone: its journal row alone decides.
        db.exec(QStringLiteral("DELETE FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7001006;"));
        QCOMPARE(validate(line, reading), error);
    }

    void acceptedPackage()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        db.exec(QString::fromLatin1(FixedTares));
        std::unique_ptr<TThreadLeitura> thread;
        // The reading is written out in full and not built by the helper, so the cutting of the
        // fields is checked against fixed text. Note that the product code loses its leading
        // zeros, while the box number and the pieces keep theirs.
        QCOMPARE(validate(1, QStringLiteral("0000101010007001001R1003%21150g"), &thread), QString());
        QCOMPARE(thread->FCodigoProduto, QStringLiteral("10101"));
        QCOMPARE(thread->FNumeroCaixa, QStringLiteral("0007001001"));
        QCOMPARE(thread->FTemperatura, QStringLiteral("R"));
        QCOMPARE(thread->FTipoLinha, QStringLiteral("1"));
        QCOMPARE(thread->FPecas, QStringLiteral("03"));
        QCOMPARE(thread->FPeso, QStringLiteral("21150"));
        // 21.150 kg gross less the item's 0.8 kg tare.
        QCOMPARE(thread->Peso_Gravar, 20.35);
        QCOMPARE(thread->vLinhaProducao, 1);
        QCOMPARE(thread->vEmpresa, 1.0);
        QCOMPARE(thread->form().codigoSIF, 4127);
        QCOMPARE(thread->Operacao, QStringLiteral("D"));
        QCOMPARE(thread->Origem, QStringLiteral("P"));
        QCOMPARE(thread->codigo_almoxarifado, 11.0);  // the process's warehouse
        QCOMPARE(thread->vImprimiEtiquetaErro, 1);
        QCOMPARE(thread->numero_op, QStringLiteral("1001"));
    }

    void standardWeightRecordsTheNetWeight()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        db.exec(QString::fromLatin1(FixedTares));
        std::unique_ptr<TThreadLeitura> thread;
        QCOMPARE(validate(4, QStringLiteral("0000401050007004001R1003%10700g"), &thread), QString());
        // The package weighs 10.700 kg gross, or 10.2 net after the 0.5 kg tare. That lies within
        // 9.9 to 10.3, so the standard 10.0 is recorded and the weighed 10.2 is kept apart in
        // vPesoPadraoReal.
        QCOMPARE(thread->Peso_Gravar, 10.0);
        QCOMPARE(thread->vPesoPadraoReal, 10.2);
        QCOMPARE(thread->pesopadraoMinimo, 9.9);
        QCOMPARE(thread->pesopadraoMaximo, 10.3);
        QCOMPARE(thread->Origem, QStringLiteral("I"));
    }

    // A weight the scale gave to more than a gram reaches validation as weighed, whatever
    // the station's locale: the reading writes the grams and validation reads them in
    // one form.
    void weightReadUnderEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("kilograms");
        QTest::addColumn<double>("gross");
        // The locales differ in decimal and grouping signs: pt_BR writes a comma for decimals,
        // en_US a point. The weight above a thousand kilograms would show a grouping sign slipping
        // into the text. 21.1505 must arrive as 21.151, rounded to the gram.
        for (const char *locale : {"pt_BR", "en_US", "C"}) {
            QTest::addRow("%s, a tenth of a gram", locale) << QString::fromLatin1(locale) << 21.1505 << 21.151;
            QTest::addRow("%s, whole grams", locale) << QString::fromLatin1(locale) << 21.15 << 21.15;
            QTest::addRow("%s, above a thousand kg", locale) << QString::fromLatin1(locale) << 1234.5678 << 1234.568;
        }
    }
    void weightReadUnderEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(double, kilograms);
        QFETCH(double, gross);
        // A default-constructed QLocale is a copy of the current default. It has to be taken
        // before the change, and the guard puts it back on each way out, including the early
        // return of a failed check; the default is shared by the whole process and would affect
        // later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
        TestDatabase db(TestDatabase::Content::Demo);
        db.exec(QString::fromLatin1(FixedTares));
        auto thread = stationFor(1);
        thread->LimparVariaveisLeitura();
        thread->FRetorno = reading("10101", 7001001, "03", rules::LeituraPacote::gramsText(kilograms));
        rules::ValidarPacote(*thread);
        // The item's tare is 0.8 kg; the heavy box is only checked for its weight.
        QCOMPARE(thread->Peso_Gravar, rules::roundToGrams(gross - 0.8));
    }

    // The lot parameter of an item belongs to its boxes only: the next box, of an item
    // without one, carries none.
    void lotParameterBelongsToItsBox()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        db.exec(QString::fromLatin1(FixedTares));
        db.exec(QStringLiteral("INSERT INTO kavro_pcp.parametro_lote (id_parametro_lote, numero_lote, operacao) VALUES (50, 5, 'RP');\n"
                               "UPDATE kavro_pcp.item_tabela_pcp SET id_parametro_lote = 50 WHERE id_item_tabela_pcp = 10011;"));
        // One station validates both boxes. With a new station for the second box there would be
        // no earlier lot parameter that could wrongly carry over.
        auto thread = stationFor(1);
        thread->LimparVariaveisLeitura();
        thread->FRetorno = reading("10101", 7001001, "03", "21150");
        rules::ValidarPacote(*thread);
        QCOMPARE(thread->vERRO, QString());
        QCOMPARE(thread->parametro_lote, 50.0);
        QCOMPARE(thread->operacao_lote, QStringLiteral("RP"));
        QCOMPARE(thread->numero_lote, QStringLiteral("5"));

        db.exec(QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET id_parametro_lote = NULL WHERE id_item_tabela_pcp = 10011;"));
        // The second box uses another pre-label and the same product, so the item is the same one,
        // now without a lot parameter. The number, the operation and the id must all be reset, not
        // just the id.
        thread->LimparVariaveisLeitura();
        thread->FRetorno = reading("10101", 7001002, "03", "21150");
        rules::ValidarPacote(*thread);
        QCOMPARE(thread->vERRO, QString());
        QCOMPARE(thread->parametro_lote, 0.0);
        QCOMPARE(thread->operacao_lote, QString());
        QCOMPARE(thread->numero_lote, QString());
    }

    void nonNumericProductCodeRaises()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        // The X sits inside the nine characters of the product code. Such a reading raises an
        // exception and does not set one of the station's error texts, so callers must be ready
        // for both kinds of failure.
        QVERIFY_THROWS_EXCEPTION(std::exception, validate(1, QStringLiteral("00001X1010007001001R1003%21150g")));
    }

    // Piece control of the EU destination against the raw material of order 1001: ten
    // deboning weighings entered it, and the group's other product already took 5 pieces.
    void remainingPieces_data()
    {
        QTest::addColumn<int>("weighings");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<int>("lineDisablesControl");
        QTest::addColumn<QString>("error");
        // Ten weighings allow ten pieces in all. With 5 already taken, 5 more fit and a sixth is
        // refused. With no weighings even 3 pieces are too many, unless the line has piece control
        // switched off.
        QTest::newRow("no raw material") << 0 << "03" << 0 << station::ERROR_0017;
        QTest::newRow("within the raw material") << 10 << "05" << 0 << QString();
        QTest::newRow("beyond the raw material") << 10 << "06" << 0 << station::ERROR_0017;
        QTest::newRow("line disables piece control") << 0 << "03" << 1 << QString();
    }
    void remainingPieces()
    {
        QFETCH(int, weighings);
        QFETCH(QString, pieces);
        QFETCH(int, lineDisablesControl);
        QFETCH(QString, error);
        TestDatabase db(TestDatabase::Content::Demo);
        db.exec(QString::fromLatin1(FixedTares));
        // Control applies only when the destination uses it and the line does not disable it. The
        // production order row ties the weighings below to order 1001; without that link they
        // would not count as its raw material.
        QString rows = QStringLiteral(
                           "UPDATE kavro_pec.destino_abate SET utiliza_controle_peca = 1 WHERE id_destino_abate = 2;\n"
                           "UPDATE kavro_pcp.linha_producao SET desativar_controle_pc_produz = %1 WHERE id_linha_producao = 1;\n"
                           "INSERT INTO kavro_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (1, 1001);\n")
                           .arg(lineDisablesControl);
        for (int i = 0; i < weighings; ++i)
            rows += QStringLiteral("INSERT INTO kavro_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, "
                                   "sequencial_produto, peso) VALUES (%1, 1, 1002, 80);\n")
                        .arg(i + 1);
        db.exec(rows);
        std::unique_ptr<TThreadLeitura> thread;
        QCOMPARE(validate(1, reading(QStringLiteral("10420"), 7001011, pieces, QStringLiteral("18800")), &thread), error);
        // The flag is checked for refused packages too, which is why the station is kept. It shows
        // that an accepted package passed because of its line's setting and not by chance.
        QCOMPARE(thread->utilizaControlePC, lineDisablesControl == 0);
    }

    // The link is lost while the candidate orders just written are read back, and the read
    // runs again on a new session, where the list is empty: that is no answer, the package
    // fails (ERROR_9999 on the station) instead of being turned away as having no order. The
    // next package writes its list on the new session and finds its order.
    void lostLinkWhileReadingTheCandidatesIsNoAnswer()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        if (db.engine() != db::Engine::PostgreSQL)
            QSKIP("only a server session can be lost");
        // The shift check ends its own session, once, the first time it runs with candidates
        // in the session's list: inside the candidate read.
        db.exec(QStringLiteral(
            "CREATE SEQUENCE kavro_pcp.sq_queda_teste;\n"
            "CREATE OR REPLACE FUNCTION kavro_pcp.pkg_linha_producao_visualizaopturno(\n"
            "    p_id_tabela_pcp numeric, p_id_linha_producao numeric, p_tipo text) RETURNS numeric\n"
            "LANGUAGE plpgsql VOLATILE AS $$\n"
            "BEGIN\n"
            "    IF EXISTS (SELECT 1 FROM kavro.clausula_in WHERE chave = 9) AND nextval('kavro_pcp.sq_queda_teste') = 1 THEN\n"
            "        PERFORM pg_terminate_backend(pg_backend_pid());\n"
            "        PERFORM pg_sleep(10);\n"
            "    END IF;\n"
            "    RETURN NULL;\n"
            "END $$;"));
        // PostgreSQL does not roll back sequence numbers, so the value 1 stays used although the
        // session that drew it is ended. Later calls get 2 or more and the function lets them
        // through. A flag in a table would be undone with the lost transaction.
        auto thread = stationFor(3);
        placeOnLine(*thread, 3);
        thread->FCodigoProduto = QStringLiteral("10310");
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, rules::CarregaDetalhesProduto(*thread, QStringLiteral("10310")));
        // A lost link must travel as an exception only. An error text here would mean that the
        // empty list of the new session had been taken for a real answer.
        QCOMPARE(thread->vERRO, QString());

        // The same station goes on with the next package. Its reading variables are cleared first,
        // so the line and the product code are set again before the load.
        thread->LimparVariaveisLeitura();
        placeOnLine(*thread, 3);
        thread->FCodigoProduto = QStringLiteral("10310");
        rules::CarregaDetalhesProduto(*thread, QStringLiteral("10310"));
        QCOMPARE(thread->vERRO, QString());
        QCOMPARE(thread->Q_OrdemProducao.toInt(QStringLiteral("ID_TABELA_PCP")), qint64(1003));
        // Read on the new session: the list was written afresh there and holds the single order of
        // this product.
        QCOMPARE(candidateList(), QList<qint64>{1003});
    }

    // Two stations on their own connections resolve orders at the same time: each one's
    // candidate list is its own.
    void concurrentStationsKeepTheirCandidates()
    {
        TestDatabase db(TestDatabase::Content::Demo);
        if (db.engine() != db::Engine::PostgreSQL)
            QSKIP("two server sessions are a PostgreSQL matter");
        // The two cases have different expected lists, so candidates leaking from one session into
        // the other would show up as a wrong list.
        struct Case
        {
            int line;
            QString codigo;
            QList<qint64> candidates;
        };
        const QList<Case> cases{{1, QStringLiteral("10101"), {1001, 1007}}, {3, QStringLiteral("10310"), {1003}}};
        // Each worker signals ready once its station is on its line, then waits for go. Both are
        // released together, so the lookups overlap and the slow set-up does not stagger them.
        QSemaphore ready;
        QSemaphore go;
        // One slot for each worker, sized in advance. A worker writes to its own slot only and the
        // main thread reads after the workers have ended, so no lock is needed.
        QList<QStringList> failures(cases.size());
        std::vector<std::unique_ptr<QThread>> workers;
        for (qsizetype i = 0; i < cases.size(); ++i) {
            // The index is captured by value because the loop goes on changing it while the worker
            // runs. The rest is captured by reference and must outlive the workers, which is why
            // the test waits for them before it returns.
            workers.push_back(std::unique_ptr<QThread>(QThread::create([&, i] {
                const Case &c = cases[i];
                try {
                    auto thread = stationFor(c.line);
                    placeOnLine(*thread, c.line);
                    thread->FCodigoProduto = c.codigo;
                    ready.release();
                    go.acquire();
                    // Forty rounds give the two sessions many chances to interleave between
                    // writing a list and reading it back.
                    for (int round = 0; round < 40; ++round) {
                        rules::BuscaOrdemProducao(*thread, c.codigo);
                        const QList<qint64> seen = candidateList();
                        // Differences are collected as text, since a failing QCOMPARE would only
                        // return from the lambda and not from the test.
                        if (seen != c.candidates)
                            failures[i] << QStringLiteral("round %1: %2 candidates").arg(round).arg(seen.size());
                    }
                } catch (const std::exception &e) {
                    // An exception that escaped from the thread's function would end the whole
                    // program, so it becomes a failure text for this case.
                    failures[i] << QString::fromLocal8Bit(e.what());
                }
            })));
            workers.back()->start();
        }
        // Takes one permit for each case, so the start signal is given only after the stations are
        // all in place.
        ready.acquire(int(cases.size()));
        go.release(int(cases.size()));
        // Waiting for a worker to finish also makes what it wrote visible here, so the failure
        // lists must not be read before this loop.
        for (auto &worker : workers)
            QVERIFY(worker->wait(60000));
        for (const QStringList &f : failures)
            QVERIFY2(f.isEmpty(), qPrintable(f.join(QStringLiteral("; "))));
    }
};

// QTEST_MAIN supplies main and runs the private slots in the order they are declared. As the
// Q_OBJECT class is defined in a source file, the generated moc code has to be included after it.
QTEST_MAIN(TstRulesProduction)
#include "tst_rules_production.moc"
