/*
 * Runs ValidarEtiqueta, called directly and without starting a job, against a small database and
 * compares its verdict and operator messages with fixed texts. The fixture and validRequest()
 * agree with each other, so the unchanged request passes. The rejected and accepted tables then
 * alter the request, or in some rows the database, and validate() turns the result into a flag
 * plus the recorded messages. The remaining tests fill in production or traceability rows first,
 * because those checks depend on quantities already stored. The database is rebuilt before each
 * data row, so updates made by one row don't reach the next.
 */
#include "labeltestsupport.h"

#include "labels/geraetiquetatesteira.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <functional>
#include <optional>

using namespace prodauto;
using namespace prodauto::labels;
using test::scalar;
using test::standardMessages;

namespace {

// The server's clock as the checks are given it: 08:00 of a fixed day.
const QDateTime Agora(QDate(2024, 5, 10), QTime(8, 0));

// An order 10 with the running item 100 of product P1 (kept in warehouse 3 of company 1,
// whose stock horizon is 7 days), lot 5, line 7.
const char *const Fixture = R"(
INSERT INTO kavro_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_almoxarifado, codigo_unidade_medida, id_grupo)
VALUES (1, 'P1', 'Picanha', 3, 'KG', 40);
INSERT INTO kavro_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao) VALUES (10, 1, 7);
INSERT INTO kavro_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, quantidade_produzir, tolerancia)
VALUES (100, 10, 1, 'A', 100, 5);
INSERT INTO kavro_pcp.parametro_lote (id_parametro_lote, numero_lote) VALUES (50, 5);
INSERT INTO kavro_mat.almoxarifado (codigo_almoxarifado, codigo_empresa) VALUES (3, 1);
INSERT INTO kavro_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) VALUES (1, 7);
INSERT INTO kavro_pcp.linha_producao (id_linha_producao, codigo_empresa, tipo_processo) VALUES (7, 1, 'D');
)";

// The ids here must match the rows in Fixture, or the baseline itself is rejected and the tables
// prove nothing. Optional checks such as validaTara and validaPeso stay at their defaults, and the
// rows that need them switch them on.
TEtiqueta validRequest()
{
    TEtiqueta e;
    e.validaTesteira = true;
    e.origemProcessoLinha = QStringLiteral("D");
    e.operacaoProcessoTela = QStringLiteral("PR");
    e.idTabelaPcp = 10;
    e.idItemTabelaPcp = 100;
    e.numeroLote = 5;
    e.codigoProduto = QStringLiteral("P1");
    e.sequencialProduto = 1;
    e.unidadeMedidaProduto = QStringLiteral("KG");
    e.idLinhaProducao = 7;
    // The rows lean on this value: the minimum of 4 pieces is one above it, and the traceability
    // message quotes it as (3).
    e.qtdPC = 3;
    // The out-of-range row sets a maximum of 12, which this weight exceeds by 0.345.
    e.pesoLiquido = 12.345;
    e.tara = 0.5;
    e.dataProducao = Agora;
    e.dataValidade = Agora.addDays(30);
    return e;
}

// Pairs the job's flag with its messages, so that a test can tell a silent rejection from one that
// informs the operator.
struct Outcome
{
    bool valid = false;
    QList<OperatorMessage> messages;
};

// Takes the request by const reference, so a test can change one field and validate the same
// request again.
Outcome validate(const TEtiqueta &request)
{
    // The message recorder is one shared instance. Without clearing it, a second validate() in the
    // same test would also return the messages of the first.
    OperatorMessages::instance().clearRecorded();
    TGeraEtiquetaTesteira job(request, false, nullptr);
    // Set to true beforehand, so a false afterwards can only come from the check itself.
    job.validouEtq = true;
    job.ValidarEtiqueta(Agora);
    return {job.validouEtq, standardMessages()};
}

using Change = std::function<void(TEtiqueta &)>;

} // namespace

// QTest keeps column values as QVariant, which needs the metatype. The macro has to stand at
// global scope, hence after the namespace closes, and before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(Change)

class TestLabelChecks : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

private Q_SLOTS:
    // The expected texts write weights with a decimal comma, as in "10,000 Kg", so the default
    // locale must be set before a check formats a number.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // Qt Test calls this before each row of a data-driven test, not just once per function, so a
    // row's setup SQL starts from the plain fixture.
    void init()
    {
        m_db.emplace();
        m_db->exec(QString::fromUtf8(Fixture));
    }

    void cleanup() { m_db.reset(); }

    // A row breaks the request through "change" or the database through "setup"; the language row
    // needs both. An empty Change leaves the valid request as it is.
    void rejected_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("fontSize");

        const QString today = Agora.date().toString(QStringLiteral("dd/MM/yyyy"));
        // The limit is zero: -0.001 is refused here, while the "zero tare" row of accepted_data
        // passes.
        QTest::newRow("negative tare") << Change([](TEtiqueta &e) { e.validaTara = true; e.tara = -0.001; }) << QString()
                                       << "Tara inválida, não pode ser negativa!" << 30;
        // Midnight of 10/05 is already past at the given clock of 08:00. Together with the
        // accepted expiry at 08:01 this pins the comparison to date and time, although the message
        // shows the date alone.
        QTest::newRow("expiry today at midnight")
            << Change([](TEtiqueta &e) { e.dataValidade = QDateTime(Agora.date(), QTime(0, 0)); }) << QString()
            << "Data de Validade(" + today + ") inválida!!" << 20;
        // An invalid QDateTime formats as empty text, which is why the parentheses in the message
        // are empty.
        QTest::newRow("no expiry date") << Change([](TEtiqueta &e) { e.dataValidade = {}; }) << QString()
                                        << "Data de Validade() inválida!!" << 20;
        // The horizon is 10/05 plus 7 days, 17/05; producing 10 days ahead gives 20/05 and fails.
        // The accepted row at exactly 7 days shows that the last day is included.
        QTest::newRow("production beyond the stock horizon")
            << Change([](TEtiqueta &e) { e.validarDataValidade = true; e.dataProducao = Agora.addDays(10); }) << QString()
            << "Data de Produção(20/05/2024) inválida!!\nA maior data possível setada nos parâmetros de Materiais "
               "(parâmetro \"Dias Futuro Estoque\") é 17/05/2024.\nAltere o parâmetro ou modifique a data de produção na "
               "Ordem de Produção."
            << 20;
        // No WHERE is needed, since the fixture holds a single order item.
        QTest::newRow("item paused") << Change() << "UPDATE kavro_pcp.item_tabela_pcp SET situacao = 'P'"
                                     << "Item em Pausa!" << 35;
        QTest::newRow("item concluded") << Change() << "UPDATE kavro_pcp.item_tabela_pcp SET situacao = 'C'"
                                        << "Item já concluído!" << 35;
        // The item gets a produced quantity of 4 while the fixture has no lote_entrada row to
        // account for it.
        QTest::newRow("manual production")
            << Change() << "UPDATE kavro_pcp.item_tabela_pcp SET quantidade_produzida = 4"
            << "Operação não permitida! Já existe lançamento de produção manual para este produto P1 e OP 10 !" << 18;
        // Order 11 has no row in the fixture, so an id that is filled in but unknown gets the same
        // message as a missing order. The lot row below does the same with lot 6.
        QTest::newRow("no order") << Change([](TEtiqueta &e) { e.idTabelaPcp = 11; }) << QString()
                                  << "Ordem de Produção não informada!\nÉ necessário Informar!" << 24;
        QTest::newRow("no lot") << Change([](TEtiqueta &e) { e.numeroLote = 6; }) << QString() << "Informe o Lote!" << 35;
        // Two blanks count as no product code, so a test for an empty string alone would not be
        // enough.
        QTest::newRow("no product") << Change([](TEtiqueta &e) { e.codigoProduto = QStringLiteral("  "); }) << QString()
                                    << "Informe o Produto!" << 35;
        QTest::newRow("no pieces") << Change([](TEtiqueta &e) { e.qtdPC = 0; }) << QString()
                                   << "Informe a Quantidade de Peças!" << 35;
        QTest::newRow("zero weight") << Change([](TEtiqueta &e) { e.validaPeso = true; e.pesoLiquido = 0; }) << QString()
                                     << "Peso inválido!\nPeso 0(zerado)!" << 30;
        QTest::newRow("too few pieces") << Change([](TEtiqueta &e) { e.validaQtdMinima = true; e.qtdPcMinima = 4; })
                                        << QString()
                                        << "Quantidade inferior à quantidade mínima exigida para cada caixa!\n( Mínimo: 4 )"
                                        << 20;
        QTest::newRow("weight out of range")
            << Change([](TEtiqueta &e) { e.validaPesoMinimoMaximo = true; e.pesoMinimo = 10; e.pesoMaximo = 12; })
            << QString() << "Peso inválido!\nDeve estar entre 10,000 Kg e 12,000 Kg" << 23;
        // The product has a text in language 1 and the label asks for language 2. The setup
        // supplies the one text, so the row covers a missing language rather than a product
        // without texts.
        QTest::newRow("no text in the label language")
            << Change([](TEtiqueta &e) { e.validaIdiomaProduto = true; e.idIdioma = 2; })
            << "INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1, 1, 'Picanha')"
            << "Idioma não cadastrado para o produto selecionado!" << 20;
        // The fixture has no raw material entered for the order, so the remaining quantity is 0
        // and the 3 pieces of the request exceed it.
        QTest::newRow("no traceable pieces left")
            << Change([](TEtiqueta &e) { e.validaPcPrdRastreabilidade = true; }) << QString()
            << "Rastreabilidade Ativada para esta OP!\n\nQuantidade de Peças informada (3) ultrapassou a quantidade restante "
               "possível(0) em Relação a Matéria Prima que Entrou na Produção!"
            << 18;
        QTest::newRow("order not started for yield control")
            << Change([](TEtiqueta &e) { e.utilizaRendimento = true; }) << QString()
            << "Ordem de Produção não Iniciada pelo Controle de Produção!" << 25;
        QTest::newRow("no factory code on a line of process T")
            << Change([](TEtiqueta &e) { e.origemProcessoLinha = QStringLiteral("T"); e.imprimeCodigoFabricaCodBar = true; })
            << QString()
            << "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código => 7" << 20;
    }

    void rejected()
    {
        QFETCH(Change, change);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(int, fontSize);

        // The setup has to run before validate(), which reads the altered rows.
        if (!setup.isEmpty())
            m_db->exec(setup);
        TEtiqueta request = validRequest();
        // Calling an empty std::function throws std::bad_function_call, so rows that alter just
        // the database need this guard.
        if (change)
            change(request);
        const Outcome outcome = validate(request);
        QVERIFY(!outcome.valid);
        // Exactly one message: a rejected request must not go on to collect complaints from later
        // checks.
        QCOMPARE(outcome.messages.size(), 1);
        QCOMPARE(outcome.messages.first().text, message);
        QCOMPARE(outcome.messages.first().fontSize, fontSize);
        QVERIFY(outcome.messages.first().sound);
    }

    void accepted_data()
    {
        QTest::addColumn<Change>("change");

        QTest::newRow("valid request") << Change();
        QTest::newRow("zero tare") << Change([](TEtiqueta &e) { e.validaTara = true; e.tara = 0; });
        QTest::newRow("production at the stock horizon")
            << Change([](TEtiqueta &e) { e.validarDataValidade = true; e.dataProducao = Agora.addDays(7); });
        // One minute after the given clock is enough, so a label may expire on the day it is made.
        QTest::newRow("expiry later today") << Change([](TEtiqueta &e) { e.dataValidade = Agora.addSecs(60); });
        // A line of process "T" and the operations "RE" and "RP" skip the order, lot, product,
        // piece, tare and weight checks.
        for (const char *kind : {"process T", "operation RE", "operation RP"}) {
            // The pointer is captured by value and refers to a string literal, so it stays valid
            // when the row runs long after this loop has ended.
            QTest::newRow(kind) << Change([kind](TEtiqueta &e) {
                const QString k = QString::fromLatin1(kind);
                // The row name carries the operation: right(2) of "operation RE" is "RE". Renaming
                // a row therefore changes what it tests.
                if (k == QLatin1String("process T"))
                    e.origemProcessoLinha = QStringLiteral("T");
                else
                    e.operacaoProcessoTela = k.right(2);
                // From here on the request is wrong in several ways at once: unknown order and
                // lot, no product, no pieces, a negative tare, and 12.345 kg against a maximum of
                // 1. A check that is not skipped would reject it.
                e.idTabelaPcp = 99;
                e.numeroLote = 99;
                e.codigoProduto.clear();
                e.qtdPC = 0;
                e.validaTara = true;
                e.tara = -1;
                e.validaPesoMinimoMaximo = true;
                e.pesoMaximo = 1;
            });
        }
    }

    void accepted()
    {
        QFETCH(Change, change);
        TEtiqueta request = validRequest();
        if (change)
            change(request);
        const Outcome outcome = validate(request);
        QVERIFY(outcome.valid);
        QVERIFY(outcome.messages.isEmpty());
    }

    // A generic order item is closed by the label that completes it, which still passes.
    void genericItemClosedByTheCompletingLabel_data()
    {
        QTest::addColumn<int>("produced");
        QTest::addColumn<QString>("situation");
        // The limit is 100 plus the item's tolerance of 5 percent, 105. With 105 units stored the
        // label closes the item as 'C'; with 104 it stays 'A'.
        QTest::newRow("105 of 100 + 5%: the next unit completes it") << 105 << "C";
        QTest::newRow("104 of 100 + 5%: still open") << 104 << "A";
    }

    void genericItemClosedByTheCompletingLabel()
    {
        QFETCH(int, produced);
        QFETCH(QString, situation);
        // The recursive query counts from 1 to the wanted number and inserts a lot row for each.
        // Every row weighs 1, so the row count and the total weight agree.
        m_db->exec(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, id_tabela_pcp, id_item_tabela_pcp, producao) "
                       "SELECT i, 1, 1, 10, 100, 1 FROM n")
                       .arg(produced));
        TEtiqueta request = validRequest();
        request.OrdemProducaoGenerica = true;
        request.unidadeMedidaProduto = QStringLiteral("U");
        // Closing the item must not reject the label that triggers it, so the verdict is checked
        // before the stored situation.
        QVERIFY(validate(request).valid);
        QCOMPARE(scalar(QStringLiteral("SELECT situacao FROM kavro_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 100")).toString(),
                 situation);
    }

    // A return of raw material that exceeds the traced balance fails check 19, and the
    // deboning balance check still runs and adds its own message.
    void rawMaterialReturnWithoutBalance()
    {
        // Tracing id 900 has 50 kg received and 45.5 kg used by order 10, which leaves 4.5 kg. For
        // the deboning balance, 10 kg are weighed for the order and 4 kg already returned, which
        // leaves 6 kg.
        m_db->exec(QStringLiteral(R"(
INSERT INTO kavro_ven.recepcao_produto (id_recepcao_produto, data_recepcao) VALUES (300, '2024-05-02 00:00:00');
INSERT INTO kavro_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, sequencial_produto) VALUES (900, 300, 1);
INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, id_rastreio_origem, id_item_recepcao_produto)
VALUES (1, 1, 50, 900, 1);
INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, id_rastreio_origem, id_tabela_pcp)
VALUES (2, 1, 45.5, 900, 10);
INSERT INTO kavro_ven.produto (sequencial_produto, codigo_produto, tipo_peca) VALUES (2, 'OSSO', 'R');
INSERT INTO kavro_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (70, 10);
INSERT INTO kavro_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) VALUES (1, 70, 2, 10);
INSERT INTO kavro_pcp.parametros (id_parametros, codigo_empresa) VALUES (1, 1);
INSERT INTO kavro_pcp.parametros_produto_retorno (id_parametros_produto_retorno, id_parametros, sequencial_produto, tipo_peca_retorno)
VALUES (1, 1, 1, 'R');
INSERT INTO kavro_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, peso_retorno) VALUES (1, 70, 4);
)"));
        TEtiqueta request = validRequest();
        request.etiquetaRetornoMateriaPrima = true;
        // 8 kg exceeds both balances: the 4.5 kg traced and the 6 kg of deboning. The missing 2 kg
        // is the "2,000Kg" in the second message.
        request.pesoRetornoMateriaPrima = 8;
        request.idRastreioOrigem = 900;
        const Outcome outcome = validate(request);
        QVERIFY(!outcome.valid);
        QCOMPARE(outcome.messages.size(), 2);
        QCOMPARE(outcome.messages.at(0).text,
                 QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 50,00 Kg, Quantidade Produzida "
                                "45,50 Kg. Ordem de Recebimento 300 de 02/05/2024 ID. Rastreio: 900"));
        QCOMPARE(outcome.messages.at(0).fontSize, 18);
        QCOMPARE(outcome.messages.at(1).text,
                 QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que "
                                "exista ao menos 2,000Kg lançados na Entrada da Produção !"));
        QCOMPARE(outcome.messages.at(1).fontSize, 25);

        // A label of its own weight within the balance passes; a product counted in units is
        // never held to the balance.
        request = validRequest();
        request.idRastreioOrigem = 900;
        // 50 - 45.5 is exactly 4.5, so using up the whole balance is allowed and 4.6 is refused.
        request.pesoLiquido = 4.5;
        QVERIFY(validate(request).valid);
        request.pesoLiquido = 4.6;
        QVERIFY(!validate(request).valid);
        // The request still says KG and 4.6 kg. Changing the product row alone lifts the limit, so
        // the unit that counts here is the stored one.
        m_db->exec(QStringLiteral("UPDATE kavro_ven.produto SET codigo_unidade_medida = 'UN' WHERE sequencial_produto = 1"));
        QVERIFY(validate(request).valid);
    }
};

// The Q_OBJECT class is declared in this source, so its moc output must be included below; without
// it the meta-object would be missing at link time.
QTEST_MAIN(TestLabelChecks)
#include "tst_labelchecks.moc"
