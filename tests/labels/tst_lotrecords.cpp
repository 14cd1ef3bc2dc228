/*
 * Runs the database side of a label job against a fresh test database and reads the written rows
 * back. A test takes the request from lotRequest, changes the fields it is about, wraps it in a
 * Job and calls the operations of TGeraEtiquetaTesteira itself. Where a lot is needed
 * GerarLoteEntrada comes first, because the slaughter-lot, shelf and undo steps work on the lot it
 * created. Results are compared as text joined in SQL or through lotRow. As each test has its own
 * database, generated ids start at 1 and can be written into the expectations.
 */
#include "labeltestsupport.h"

#include "labels/geraetiquetatesteira.h"
#include "platform/db/sqlquery.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <optional>

using namespace prodauto;
using namespace prodauto::labels;
using test::column;
using test::scalar;
using test::standardMessages;

namespace {

// Product P1 of material 20 (warehouse 9) on order 10 of line 7. Two shelves of P1 (shelf 1
// in aisle B, shelf 2 in aisle A) and two loose shelves (3 in aisle B, 4 in aisle A), three
// positions each.
const char *const Fixture = R"(
INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');
INSERT INTO kavro_pcp.linha_producao (id_linha_producao, codigo_empresa) VALUES (7, 1);
INSERT INTO kavro_mat.material (codigo_material, codigo_almoxarifado) VALUES (20, 9);
INSERT INTO kavro_ven.produto (sequencial_produto, codigo_produto, codigo_material) VALUES (1, 'P1', 20);
INSERT INTO kavro_pcp.prateleira (id_prateleira, sequencial_produto, numero_prateleira, corredor) VALUES (1, 1, 1, 'B');
INSERT INTO kavro_pcp.prateleira (id_prateleira, sequencial_produto, numero_prateleira, corredor) VALUES (2, 1, 2, 'A');
INSERT INTO kavro_pcp.prateleira (id_prateleira, sequencial_produto, numero_prateleira, corredor) VALUES (3, NULL, 3, 'B');
INSERT INTO kavro_pcp.prateleira (id_prateleira, sequencial_produto, numero_prateleira, corredor) VALUES (4, NULL, 4, 'A');
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (11, 1, 1);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (12, 1, 2);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (13, 1, 3);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (21, 2, 1);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (22, 2, 2);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (23, 2, 3);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (31, 3, 1);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (32, 3, 2);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (33, 3, 3);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (41, 4, 1);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (42, 4, 2);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (43, 4, 3);
)";

// The time is not midnight on purpose: the lot row must drop it, while the station journal must
// keep 14:30:15.
const QDateTime Producao(QDate(2024, 5, 10), QTime(14, 30, 15));

TEtiqueta lotRequest()
{
    TEtiqueta e;
    e.geraLoteEntrada = true;
    e.numeroCaixa = QStringLiteral("00000001");
    e.idLinhaProducao = 7;
    e.idTabelaPcp = 10;
    e.idItemTabelaPcp = 100;
    e.sequencialProduto = 1;
    e.codigoProduto = QStringLiteral("P1");
    e.qtdPC = 3;
    // Three decimals, so the journal's weight in grams comes out whole: 12.345 * 1000 = 12345.
    e.pesoLiquido = 12.345;
    // The tare equals its two parts, 0.3 for the packaging and 0.5 for the box.
    e.tara = 0.8;
    e.taraEmbalagem = 0.3;
    e.taraCaixa = 0.5;
    e.tipoMovimento = 3;
    e.especieMovimento = QStringLiteral("PRD");
    e.idParametroLote = 50;
    e.dataProducao = Producao;
    e.dataImpressa = Producao;
    e.dataValidade = Producao.addDays(30);
    e.nomeTerminal = QStringLiteral("EST01");
    e.producao = 1;
    return e;
}

// A job that is not started: its operations run here, on the test's connection.
struct Job
{
    // The label works on its own etiqueta. Results such as the new lot id are therefore read from
    // label.etiqueta and not from the request passed in.
    explicit Job(const TEtiqueta &request)
        : label(request, false, nullptr)
    {
        // AtualizarLoteAbate leaves its list untouched while this is false, as slaughterLots
        // checks, so the jobs start out as validated.
        label.validouEtq = true;
    }
    TGeraEtiquetaTesteira label;
};

// Returns the query already executed, so callers read columns at once and test a missing lot with
// isEmpty(). The result shows the row as it was at the call; after a further operation lotRow has
// to be called again.
db::SqlQuery lotRow(const QVariant &id)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("SELECT * FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = :id"));
    q.bind(QStringLiteral("id"), id).exec();
    return q;
}

} // namespace

// Qt Test calls init and cleanup around every data row, not only around every function. The rows
// of one test therefore cannot see each other's lots, sequences or triggers.
class TestLotRecords : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

    // Reads the first value of any statement as a number, so it also serves for flags and for
    // nextval. In the last case the check itself draws a sequence value.
    static qint64 count(const QString &sql) { return scalar(sql).toLongLong(); }

private Q_SLOTS:
    // Set once for the process: text made with the default locale then has Brazilian signs
    // whatever the machine's settings are.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // The recorded messages belong to a process-wide instance and would outlive the database. They
    // are cleared here because undoReasons counts them and expects exactly none or one.
    void init()
    {
        m_db.emplace();
        m_db->exec(QString::fromUtf8(Fixture));
        OperatorMessages::instance().clearRecorded();
    }

    // Also runs after a failed test, so a broken row does not leave its database to the next one.
    void cleanup() { m_db.reset(); }

    void lotRowNullRules_data()
    {
        QTest::addColumn<bool>("zeros");
        QTest::newRow("zeros are stored as null") << true;
        QTest::newRow("values are stored") << false;
    }

    // Runs the same insert twice, once with the optional values absent and once with all of them
    // filled, and checks that the same seven columns are null in the first case and set in the
    // second.
    void lotRowNullRules()
    {
        QFETCH(bool, zeros);
        TEtiqueta request = lotRequest();
        // Absence comes in two forms: the first four values are given as 0, the reception,
        // slaughter date and sex as a null QVariant. Both must end as SQL NULL and not as 0 or an
        // empty text.
        request.pesoPadraoReal = zeros ? 0 : 12.5;
        request.idProcesso = zeros ? 0 : 4;
        request.idRecipienteIndustrial = zeros ? 0 : 9;
        request.idRastreioOrigem = zeros ? 0 : 900;
        request.idRecepcaoOrigem = zeros ? QVariant() : QVariant(300);
        request.utilizaProcessoProducao = !zeros;
        request.dataAbate = zeros ? QVariant() : QVariant(QDateTime(QDate(2024, 5, 8), QTime(0, 0)));
        request.sexo = zeros ? QVariant() : QVariant(QStringLiteral("M"));
        Job job(request);
        job.label.GerarLoteEntrada();

        // The operation writes the new id back into the label, where the later steps find it. It
        // is 1 as the first lot of this database.
        QCOMPARE(job.label.etiqueta.idLoteEntradaGerado.toInt(), 1);
        const db::SqlQuery row = lotRow(1);
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.toString(QStringLiteral("numero_caixa")), QStringLiteral("00000001"));
        QCOMPARE(row.toDouble(QStringLiteral("peso")), 12.345);
        QCOMPARE(row.toInt(QStringLiteral("quantidade")), 3);
        QCOMPARE(row.toInt(QStringLiteral("producao")), 1);
        QCOMPARE(row.toString(QStringLiteral("nome_terminal")), QStringLiteral("EST01"));
        // The three label dates keep their day only.
        QCOMPARE(row.toDateTime(QStringLiteral("data_producao")), QDateTime(Producao.date(), QTime(0, 0)));
        // Time of day is lost here too: 14:30:15 goes in and midnight comes out.
        QCOMPARE(row.toDateTime(QStringLiteral("data_impressa")), QDateTime(Producao.date(), QTime(0, 0)));
        // Thirty days after 10 May 2024 is 9 June 2024, at midnight.
        QCOMPARE(row.toDateTime(QStringLiteral("data_validade")), QDateTime(Producao.date().addDays(30), QTime(0, 0)));
        // The comparison works in both directions, null when zeros is true and not null otherwise.
        // The column name is passed as the failure text because the line alone would not tell
        // which of the seven broke.
        for (const char *name : {"peso_padrao_real", "id_processo", "id_recipiente_industrial", "id_rastreio_origem",
                                 "id_recepcao_origem", "data_abate", "sexo"})
            QVERIFY2(row.isNull(QString::fromLatin1(name)) == zeros, name);
        // The flag does not follow the null rule checked above; false is expected to read as 0.
        QCOMPARE(row.toInt(QStringLiteral("utiliza_processo_producao")), zeros ? 0 : 1);
        if (!zeros) {
            QCOMPARE(row.toDouble(QStringLiteral("peso_padrao_real")), 12.5);
            QCOMPARE(row.toInt(QStringLiteral("id_rastreio_origem")), 900);
            QCOMPARE(row.toDateTime(QStringLiteral("data_abate")), QDateTime(QDate(2024, 5, 8), QTime(0, 0)));
        }
        // geraProducaoAutomatica was not set in this request, so the lot must come without a
        // journal row.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.producao_automatica")), 0);
    }

    // The station journal row of a label, and the internal labels linked to the new lot row.
    void journalRowAndInternalLabels()
    {
        // Labels 1 and 2 are free, label 3 already belongs to lot 77 and must keep that link.
        m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.etiqueta_interna (id_etiqueta_interna) VALUES (1);"
                                  "INSERT INTO kavro_pcp.etiqueta_interna (id_etiqueta_interna) VALUES (2);"
                                  "INSERT INTO kavro_pcp.etiqueta_interna (id_etiqueta_interna, id_lote_entrada) VALUES (3, 77);"));
        // The dataset is shared, so the test can look at it again after the job has used it. Its
        // query selects unlinked labels only, which is why a fresh read after the link has to come
        // back empty.
        auto internas = std::make_shared<StatementDataset>(
            QStringLiteral("SELECT id_etiqueta_interna AS id FROM kavro_pcp.etiqueta_interna WHERE id_lote_entrada IS NULL"));
        internas->open();
        QCOMPARE(internas->rowCount(), 2);

        TEtiqueta request = lotRequest();
        request.geraProducaoAutomatica = true;
        // The text read, the piece count and the weight are joined in the journal's string_plc,
        // checked below.
        request.PreEtiquetasLeitura = QStringLiteral("ABC123");
        request.PreEtiquetaQtdePecas = 5;
        request.PreEtiquetaID = 4321;
        request.Q_EtiquetaInterna = internas;
        Job job(request);
        job.label.GerarLoteEntrada();

        // A label without a lot would show as 0. The two free labels now carry the new lot 1.
        QCOMPARE(column(QStringLiteral("SELECT coalesce(id_lote_entrada, 0) FROM kavro_pcp.etiqueta_interna ORDER BY id_etiqueta_interna")),
                 (QStringList{"1", "1", "77"}));
        QVERIFY(internas->isOpen());
        QCOMPARE(internas->rowCount(), 0);  // read again after the link

        db::SqlQuery journal(QStringLiteral("Data_Base"), QStringLiteral("SELECT * FROM kavro_pcp.producao_automatica"));
        journal.exec();
        QCOMPARE(journal.size(), 1);
        // Built from the text ABC123, the 5 pieces on two digits and the net weight in grams
        // without decimals: 12.345 becomes 12345g, with % between the parts.
        QCOMPARE(journal.toString(QStringLiteral("string_plc")), QStringLiteral("ABC123%05%12345g"));
        QCOMPARE(journal.toInt(QStringLiteral("origem_automatica")), 0);
        QCOMPARE(journal.toString(QStringLiteral("mensagem_erro")), QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
        QCOMPARE(journal.toInt(QStringLiteral("id_lote_entrada")), 1);
        QCOMPARE(journal.toInt(QStringLiteral("id_pre_etiqueta")), 4321);
        QCOMPARE(journal.toInt(QStringLiteral("id_linha_producao")), 7);
        QCOMPARE(journal.toInt(QStringLiteral("id_tabela_pcp")), 10);
        // Unlike the lot row, the journal keeps the time of production.
        QCOMPARE(journal.toDateTime(QStringLiteral("data_producao")), Producao);
        // User and creation time depend on who runs the test and when, so only their presence is
        // checked.
        QVERIFY(!journal.toString(QStringLiteral("usuario_criacao")).isEmpty());
        QVERIFY(journal.toDateTime(QStringLiteral("data_criacao")).isValid());
    }

    // Pieces per slaughter lot: one row per lot, the second entry of a lot adds to it; every
    // entry draws its own sequence value.
    void slaughterLots()
    {
        TEtiqueta request = lotRequest();
        // Lot 601 comes twice: 3 + 2 pieces must end in one row with 5, and lot 602 gets its own
        // row with 4.
        request.listaLoteAbate = QList<TLoteAbate>{{601, 3}, {601, 2}, {602, 4}};

        // This job creates no lot and is not validated. It must write nothing and draw no sequence
        // value, which the counts at the end of the test would show.
        Job invalid(request);
        invalid.label.validouEtq = false;
        invalid.label.AtualizarLoteAbate();
        QVERIFY(invalid.label.etiqueta.listaLoteAbate.has_value());  // left for a valid copy

        Job job(request);
        // The rows written next refer to the lot, so it has to exist first.
        job.label.GerarLoteEntrada();
        job.label.AtualizarLoteAbate();
        // A list that has been written is taken out of the label, in contrast to the unvalidated
        // job above.
        QVERIFY(!job.label.etiqueta.listaLoteAbate.has_value());
        QCOMPARE(column(QStringLiteral("SELECT id_lote_entrada || ':' || id_lote_abate || ':' || quantidade_peca "
                                       "FROM kavro_pcp.lote_entrada_lote_abate ORDER BY id_lote_abate")),
                 (QStringList{"1:601:5", "1:602:4"}));
        // The three entries drew 1, 2 and 3, including the second 601 that only raised an existing
        // row. The draw made by this check therefore gives 4.
        QCOMPARE(count(QStringLiteral("SELECT nextval('kavro_pcp.sq_lote_entrada_lote_abate') FROM dual")), 4);
    }

    // For product shelves, shelf 2 stands in aisle A and comes before shelf 1 in aisle B, so five
    // boxes take 21, 22, 23, 11 and 12, and position 13 stays free.
    void shelfPlacement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("positions");
        // Empty shelves fill position after position in aisle order; once the last position
        // of a shelf is taken, the lowest free position of the remaining shelves follows.
        QTest::newRow("product shelves") << "P" << QStringList{"21", "22", "23", "11", "12"};
        // The same order among shelves without a product: shelf 4 in aisle A first, then shelf 3
        // in aisle B.
        QTest::newRow("loose shelves") << "A" << QStringList{"41", "42", "43", "31", "32"};
        // A kind other than P or A places nothing, yet the five lots are still created.
        QTest::newRow("other kind") << "X" << QStringList{};
    }

    // Produces five boxes one after the other, each as its own job, and compares the positions
    // they took in the order of their lots. The last box is then undone.
    void shelfPlacement()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, positions);
        TEtiqueta request = lotRequest();
        request.atualizaPrateleira = true;
        request.tipoPrateleira = kind;

        // Declared outside the loop because the fifth job is still needed afterwards for the undo.
        std::optional<Job> last;
        for (int box = 1; box <= 5; ++box) {
            // Box numbers run from B1 to B5, so the deleted row can be recognised as the fifth
            // box.
            request.numeroCaixa = QStringLiteral("B%1").arg(box);
            last.emplace(request);
            last->label.GerarLoteEntrada();
            last->label.AtualizarPrateleira();
        }
        // Lot ids rise with the boxes, so ordering by them gives the order in which positions were
        // taken.
        const QString placed = QStringLiteral("SELECT id_item_prateleira FROM kavro_pcp.item_prateleira "
                                              "WHERE id_lote_entrada IS NOT NULL ORDER BY id_lote_entrada");
        QCOMPARE(column(placed), positions);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada")), 5);

        // A label that did not print frees its position again.
        last->label.CancelarProducao(QStringLiteral("04-Falha na impressão"));
        // The first four boxes keep their places. For the kind that places nothing, both lists are
        // empty.
        QCOMPARE(column(placed), positions.mid(0, 4));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada")), 4);
        // The reason given to CancelarProducao is stored with the deleted lot, under its box
        // number.
        QCOMPARE(column(QStringLiteral("SELECT numero_caixa || ':' || motivo FROM kavro_pcp.lote_entrada_excluida")),
                 QStringList{"B5:04-Falha na impressão"});
    }

    // A box that reprocesses an earlier one cancels it and books its weight out of the lot
    // account; the undo gives the box back and removes today's newest entry only.
    void reprocessingAndItsUndo()
    {
        // The earlier box is lot 500 with a single account entry, dated 1 May 2024. The date
        // matters: the undo later removes an entry of today, and this one must not be taken for
        // it.
        m_db->exec(QStringLiteral(
            "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, tipo_movimento, "
            "especie_movimento, data_producao) VALUES (500, 'OLD', 1, 20.5, 3, 'PRD', '2024-05-01 00:00:00');"
            "INSERT INTO kavro_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, peso, operacao, data_criacao) "
            "VALUES (1000, 500, 20.5, 'E', '2024-05-01 10:00:00');"));
        TEtiqueta request = lotRequest();
        request.reprocessamento = 1;
        request.idLoteAnteriorRep = 500;
        Job job(request);
        job.label.GerarLoteEntrada();

        // Entry 1000 is left out, so the text shows only what the job booked. The weight is
        // compared separately as a number.
        const QString account = QStringLiteral(
            "SELECT id_lote_entrada || ':' || operacao || ':' || codigo_almoxarifado || ':' || numero_caixa || ':' "
            "|| id_lote_entrada_origem || ':' || tipo_movimento || ':' || especie_movimento || ':' || quantidade "
            "FROM kavro_pcp.conta_corrente_lote WHERE id_conta_corrente_lote <> 1000");
        db::SqlQuery old = lotRow(500);
        QCOMPARE(old.toInt(QStringLiteral("reprocessamento")), 1);
        // The earlier lot stays in its table and is only marked, which is what lets the undo give
        // it back.
        QCOMPARE(old.toInt(QStringLiteral("cancelado")), 1);
        // One exit (S) for lot 500 under its own box number OLD. Warehouse 9 is the one of
        // material 20, to which product P1 belongs in the fixture. The quantity is 0, as the
        // earlier lot was inserted without pieces.
        QCOMPARE(column(account), QStringList{"500:S:9:OLD:500:3:PRD:0"});
        // The weight booked out is that of the earlier box, 20.5, and not the 12.345 of the new
        // one.
        QCOMPARE(scalar(QStringLiteral("SELECT peso FROM kavro_pcp.conta_corrente_lote WHERE id_conta_corrente_lote <> 1000")).toDouble(),
                 20.5);
        QCOMPARE(lotRow(1).toInt(QStringLiteral("id_lote_anterior")), 500);

        job.label.CancelarProducao(QStringLiteral("02-Etiqueta não impressa"));
        // Read again, since the query held from before the undo still shows the marks.
        old = lotRow(500);
        QCOMPARE(old.toInt(QStringLiteral("reprocessamento")), 0);
        QCOMPARE(old.toInt(QStringLiteral("cancelado")), 0);
        QVERIFY(column(account).isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.conta_corrente_lote")), 1);  // the older entry stays
        QVERIFY(lotRow(1).isEmpty());
        // Exactly one row: the new lot was deleted, the earlier one never was.
        QCOMPARE(column(QStringLiteral("SELECT motivo FROM kavro_pcp.lote_entrada_excluida")), QStringList{"02-Etiqueta não impressa"});
    }

    // Failures of the lot records undo the copy and leave their reason with the deleted row.
    void undoReasons_data()
    {
        // The prefix serves twice: it selects the failure to provoke and is the expected start of
        // the stored reason.
        QTest::addColumn<QString>("reason");
        QTest::newRow("shelf placement failed") << "01-";
        QTest::newRow("lot records failed") << "05-";
        QTest::newRow("slaughter-lot counts failed") << "06-";
    }

    // Lets the database itself refuse one statement of the chosen step, then checks that the lot
    // is gone, the reason is kept and the job stopped or went on as that step requires.
    void undoReasons()
    {
        QFETCH(QString, reason);
        TEtiqueta request = lotRequest();
        if (reason == QLatin1String("01-")) {
            // Both variants refuse any update of a shelf position. PostgreSQL needs a function for
            // its trigger. SQLite takes the schema on the trigger name and wants the table name
            // without it.
            m_db->exec(m_db->engine() == db::Engine::PostgreSQL
                           ? QStringLiteral("CREATE FUNCTION kavro_pcp.tst_recusa() RETURNS trigger LANGUAGE plpgsql AS "
                                            "$$ BEGIN RAISE EXCEPTION 'prateleira bloqueada'; END; $$;"
                                            "CREATE TRIGGER tst_recusa BEFORE UPDATE ON kavro_pcp.item_prateleira "
                                            "FOR EACH ROW EXECUTE FUNCTION kavro_pcp.tst_recusa();")
                           : QStringLiteral("CREATE TRIGGER kavro_pcp.tst_recusa BEFORE UPDATE ON item_prateleira "
                                            "BEGIN SELECT RAISE(ABORT, 'prateleira bloqueada'); END;"));
            request.atualizaPrateleira = true;
            request.tipoPrateleira = QStringLiteral("P");
        } else if (reason == QLatin1String("05-")) {
            // Key 1 is taken in advance, so the job's first journal row collides with it.
            m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica) VALUES (1)"));
            request.geraProducaoAutomatica = true;
        } else {
            // Key 1 is taken here as well. The row belongs to lot 600, so that the key collides
            // and not the slaughter lot 601.
            m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, id_lote_abate) VALUES (1, 600)"));
            request.listaLoteAbate = QList<TLoteAbate>{{601, 3}};
        }

        Job job(request);
        bool aborted = false;
        try {
            // With the journal failure this first call already throws, with the slaughter-lot
            // failure the second one does, and the calls after it are skipped. With the shelf
            // failure all three run to their end.
            job.label.GerarLoteEntrada();
            job.label.AtualizarLoteAbate();
            job.label.AtualizarPrateleira();  // its failure undoes the copy and lets the job go on
        } catch (const SilentAbort &) {
            aborted = true;
        }

        QVERIFY(lotRow(1).isEmpty());
        const QStringList reasons = column(QStringLiteral("SELECT motivo FROM kavro_pcp.lote_entrada_excluida WHERE id_lote_entrada = 1"));
        QCOMPARE(reasons.size(), 1);
        QVERIFY2(reasons.first().startsWith(reason), qPrintable(reasons.first()));
        // Not a number of rows but the flag itself: 1 says that the lot was deleted by an undo.
        QCOMPARE(count(QStringLiteral("SELECT cancelando_impressao FROM kavro_pcp.lote_entrada_excluida")), 1);
        const QList<OperatorMessage> messages = standardMessages();
        if (reason == QLatin1String("01-")) {
            // A failed placement stays silent towards the operator; the database's own text is
            // found only in the stored reason.
            QVERIFY(!aborted);
            QVERIFY(messages.isEmpty());
            QVERIFY(reasons.first().contains(QLatin1String("prateleira bloqueada")));
        } else {
            // The other two failures show one message and end the job by SilentAbort. The stored
            // reason is the prefix followed by exactly the text the operator saw.
            QVERIFY(aborted);
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages.first().text.startsWith(QLatin1String("Problemas ao gerar Etiqueta Testeira! \n")));
            QCOMPARE(messages.first().fontSize, 12);
            QVERIFY(messages.first().sound);
            QCOMPARE(reasons.first(), reason + messages.first().text);
        }

        // A later delete outside an undo records no reason.
        m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada) VALUES (900);"
                                  "DELETE FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = 900"));
        // This delete went straight to the database without a job and still left a row. It must
        // carry neither the reason nor the flag of the undo before it, hence "-" and 0.
        QCOMPARE(column(QStringLiteral("SELECT coalesce(motivo, '-') || ':' || cancelando_impressao FROM kavro_pcp.lote_entrada_excluida "
                                       "WHERE id_lote_entrada = 900")),
                 QStringList{"-:0"});
    }

    // The slaughter register of the badge (its first four characters) is marked printed; a
    // second copy marks the second copy where the register was printed already.
    void slaughterRegisterPrinted_data()
    {
        // A register is written as id, printed, second copy and user of the second copy, so
        // "2:1:1:u" is register 2, printed, with its second copy marked by a user.
        QTest::addColumn<bool>("secondCopy");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("registers");
        QTest::newRow("first copy") << false << QString() << QStringList{"1:1:0:-", "2:1:0:-", "3:0:0:-"};
        // Only register 2 was printed before. Register 1 has the same badge start but stays at 0,
        // since a second copy does not mark it printed while another register qualifies.
        QTest::newRow("second copy of a printed register")
            << true << "UPDATE kavro_pec.registro_abate SET imprimiu = 1 WHERE id_registro_abate = 2"
            << QStringList{"1:0:0:-", "2:1:1:u", "3:0:0:-"};
        // With no register printed yet, a second copy has the effect of a first one: both matching
        // registers become printed.
        QTest::newRow("second copy of an unprinted register") << true << QString() << QStringList{"1:1:0:-", "2:1:0:-", "3:0:0:-"};
    }

    void slaughterRegisterPrinted()
    {
        QFETCH(bool, secondCopy);
        QFETCH(QString, setup);
        QFETCH(QStringList, registers);
        // Date and company are the same in all three rows, so only the badge can keep register 3
        // out.
        m_db->exec(QStringLiteral(
            "INSERT INTO kavro_pec.registro_abate (id_registro_abate, cracha, data_abate, codigo_empresa) VALUES (1, 'ABCD-1', '2024-05-08 00:00:00', 1);"
            "INSERT INTO kavro_pec.registro_abate (id_registro_abate, cracha, data_abate, codigo_empresa) VALUES (2, 'ABCD-2', '2024-05-08 00:00:00', 1);"
            "INSERT INTO kavro_pec.registro_abate (id_registro_abate, cracha, data_abate, codigo_empresa) VALUES (3, 'WXYZ-1', '2024-05-08 00:00:00', 1);"));
        if (!setup.isEmpty())
            m_db->exec(setup);
        TEtiqueta request = lotRequest();
        request.seta2ViaImpressa = secondCopy;
        // No register has this full badge; 1 and 2 are reached by ABCD alone.
        request.cracha = QStringLiteral("ABCD-99");
        request.dataAbate = QDateTime(QDate(2024, 5, 8), QTime(0, 0));
        request.codigoEmpresa = 1;
        Job job(request);
        job.label.MarcarRegistroAbateImpresso();
        // Columns never set count as 0, and the user is reduced to a letter because the name
        // differs between machines.
        QCOMPARE(column(QStringLiteral("SELECT id_registro_abate || ':' || coalesce(imprimiu, 0) || ':' || coalesce(segunda_via, 0) "
                                       "|| ':' || CASE WHEN usuario_segunda_via IS NULL THEN '-' ELSE 'u' END "
                                       "FROM kavro_pec.registro_abate ORDER BY id_registro_abate")),
                 registers);
    }
};

// The test class is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestLotRecords)
#include "tst_lotrecords.moc"
