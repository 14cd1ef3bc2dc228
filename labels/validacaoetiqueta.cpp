// The label checks of one copy (TGeraEtiquetaTesteira::ValidarEtiqueta).

#include "geraetiquetatesteira.h"
#include "numberformat.h"
#include "rastreioorigem.h"

#include "common/apperror.h"
#include "common/kavroutils.h"
#include "platform/db/sqlquery.h"

namespace prodauto::labels {

using db::SqlQuery;

namespace {

// A line feed despite its name; it breaks the operator messages into lines.
const QString CR = QStringLiteral("\n");

// Remaining traceable pieces of an order item: heads of cattle and deboning weighings that
// entered the order, converted to pieces by the item's factor, less what was produced.
const char *const PecasRestantesSql = R"(SELECT /*PRG# 8214*/
       ROUND((quantidade_pc_entrada_conv - (quantidade_pc_saida_produto + quantidade_pc_saida_grupo + quantidade_pc_composicao)), 2) AS quantidade_pc_restante
  FROM (
        SELECT quantidade_pc_saida_produto,
               quantidade_pc_composicao,
               ROUND((quantidade_pc_saida_grupo * fator_rastreabilidade_desossa), 2) AS quantidade_pc_saida_grupo,
               (quantidade_cabeca_entrada * fator_rastreabilidade_desossa) AS quantidade_pc_entrada_conv
          FROM (
                SELECT i.fator_rastreabilidade_desossa,
                       COALESCE((SELECT SUM(CASE WHEN COALESCE(ii.fator_rastreabilidade_desossa, 1) = 0 THEN l.quantidade
                                                 ELSE l.quantidade * 1.0 / COALESCE(ii.fator_rastreabilidade_desossa, 1) END)
                                   FROM kavro_pcp.lote_entrada l
                                   JOIN kavro_ven.produto pr ON pr.sequencial_produto = l.sequencial_produto
                                   JOIN kavro_pcp.item_tabela_pcp ii ON ii.id_tabela_pcp = l.id_tabela_pcp
                                                                    AND ii.sequencial_produto = l.sequencial_produto
                                                                    AND ii.id_item_tabela_pcp = l.id_item_tabela_pcp
                                  WHERE pr.id_grupo = p.id_grupo
                                    AND pr.codigo_produto <> p.codigo_produto
                                    AND ii.id_tabela_pcp = i.id_tabela_pcp), 0) AS quantidade_pc_saida_grupo,
                       COALESCE((SELECT MAX(s.qtde)
                                   FROM (SELECT SUM(l.quantidade) AS qtde
                                           FROM kavro_pcp.familia_composicao_produto f
                                           JOIN kavro_ven.produto pr ON pr.id_grupo = f.id_grupo
                                           JOIN kavro_pcp.lote_entrada l ON l.sequencial_produto = pr.sequencial_produto
                                          WHERE f.sequencial_produto = p.sequencial_produto
                                            AND l.id_tabela_pcp = i.id_tabela_pcp
                                          GROUP BY l.sequencial_produto) s), 0)
                       + COALESCE((SELECT SUM(l.quantidade)
                                     FROM kavro_pcp.familia_composicao_produto f
                                     JOIN kavro_pcp.lote_entrada l ON l.sequencial_produto = f.sequencial_produto
                                    WHERE f.id_grupo = p.id_grupo
                                      AND l.id_tabela_pcp = i.id_tabela_pcp), 0) AS quantidade_pc_composicao,
                       COALESCE((SELECT SUM(l.quantidade)
                                   FROM kavro_pcp.lote_entrada l
                                  WHERE l.sequencial_produto = p.sequencial_produto
                                    AND l.id_tabela_pcp = i.id_tabela_pcp), 0) AS quantidade_pc_saida_produto,
                       COALESCE(((SELECT COUNT(1)
                                    FROM kavro_pec.pesagem_desossa pd
                                    JOIN kavro_pcp.ordem_producao op ON op.id_ordem_producao = pd.id_ordem_producao
                                    JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = op.id_tabela_pcp
                                    JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
                                    JOIN kavro_pcp.grupo_materia_prima gm ON gm.sequencial_produto = pd.sequencial_produto
                                   WHERE t.id_tabela_pcp = i.id_tabela_pcp
                                     AND lp.tipo_processo = 'D'
                                     AND gm.id_grupo = p.id_grupo)
                                 + (SELECT COUNT(1)
                                      FROM kavro_pec.pesagem_desossa pd
                                      JOIN kavro_pcp.ordem_producao op ON op.id_ordem_producao = pd.id_ordem_producao
                                      JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = op.id_tabela_pcp
                                      JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
                                     WHERE t.id_tabela_pcp = i.id_tabela_pcp
                                       AND lp.tipo_processo = 'D'
                                       AND NOT EXISTS (SELECT 1 FROM kavro_pcp.grupo_materia_prima gm
                                                        WHERE gm.sequencial_produto = pd.sequencial_produto
                                                          AND gm.id_grupo = p.id_grupo))
                                 + (SELECT COUNT(1)
                                      FROM kavro_pec.carcaca_pesagem c
                                      JOIN kavro_pec.lote_abate la ON la.id_lote_abate = c.id_lote_abate
                                      JOIN kavro_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = la.id_ordem_compra_gado
                                      JOIN kavro_pec.registro_abate r ON r.id_lote_abate = la.id_lote_abate
                                                                     AND r.id_carcaca_pesagem = c.id_carcaca_pesagem
                                      JOIN kavro_pcp.tabela_pcp t ON t.data_programacao = o.data_abate
                                                                 AND t.codigo_empresa = o.codigo_empresa
                                      JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
                                      JOIN kavro_pcp.item_tabela_pcp it ON it.id_tabela_pcp = t.id_tabela_pcp
                                      JOIN kavro_ven.ordem_venda ov ON ov.id_ordem_venda = it.id_ordem_venda
                                      JOIN kavro_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate
                                     WHERE ((da.modelo_rastreabilidade = 'N' AND r.resultado_classificacao IN ('EX', 'NR'))
                                         OR (da.modelo_rastreabilidade IN ('S', 'B') AND r.resultado_classificacao = 'EX'))
                                       AND lp.tipo_processo = 'M'
                                       AND it.id_item_tabela_pcp = i.id_item_tabela_pcp)
                                 + (SELECT COUNT(1)
                                      FROM kavro_pec.carcaca_pesagem c
                                      JOIN kavro_pec.lote_abate la ON la.id_lote_abate = c.id_lote_abate
                                      JOIN kavro_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = la.id_ordem_compra_gado
                                      JOIN kavro_pec.registro_abate r ON r.id_lote_abate = la.id_lote_abate
                                                                     AND r.id_carcaca_pesagem = c.id_carcaca_pesagem
                                      JOIN kavro_pcp.tabela_pcp t ON t.data_programacao = o.data_abate
                                                                 AND t.codigo_empresa = o.codigo_empresa
                                      JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
                                      JOIN kavro_pcp.item_tabela_pcp it ON it.id_tabela_pcp = t.id_tabela_pcp
                                      CROSS JOIN kavro_pec.destino_abate da
                                     WHERE it.id_ordem_venda IS NULL
                                       AND da.mercado_interno = 1
                                       AND da.tipo_destino = 'D'
                                       AND lp.tipo_processo = 'M'
                                       AND it.id_item_tabela_pcp = i.id_item_tabela_pcp)
                                ), 0) AS quantidade_cabeca_entrada
                  FROM kavro_ven.produto p
                  JOIN kavro_pcp.item_tabela_pcp i ON i.sequencial_produto = p.sequencial_produto
                 WHERE i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP
                   AND p.codigo_produto = :CODIGO_PRODUTO
               ) x
       ) y)";

// State of the order item.
const char *const SituacaoItemSql = R"( SELECT /*PRG #8214*/ i.situacao ,
        i.quantidade_produzida
   FROM kavro_pcp.item_tabela_pcp i
   JOIN kavro_ven.produto p ON p.sequencial_produto = i.sequencial_produto
  WHERE i.id_item_tabela_pcp = :id_item_tabela_pcp
    AND p.codigo_produto     = :codigo_produto)";

// Production so far of a generic order item, and its planned quantity with the tolerance.
const char *const ProducaoItemGenericoSql = R"( SELECT /*PRG #8214*/ COUNT(1) quantidade,
        ROUND(SUM(l.peso), 3) peso,
        i.situacao,
        i.quantidade_produzir + ((i.quantidade_produzir * COALESCE(i.tolerancia, 0)) / 100.0) quantidade_produzir
   FROM kavro_ven.produto p
   JOIN kavro_pcp.lote_entrada l ON l.sequencial_produto = p.sequencial_produto
   JOIN kavro_pcp.item_tabela_pcp i ON i.id_tabela_pcp = l.id_tabela_pcp
                                   AND i.sequencial_produto = p.sequencial_produto
  WHERE l.id_tabela_pcp      = :id_tabela_pcp
    AND p.codigo_produto     = :codigo_produto
    AND l.id_item_tabela_pcp = :id_item_tabela_pcp
    AND i.id_item_tabela_pcp = :id_item_tabela_pcp
 GROUP BY i.situacao,
          i.quantidade_produzir,
          i.tolerancia)";

// Sets the state 'C' that check 11 refuses. Item and product must both match, so an item id paired
// with another product updates nothing.
const char *const ConcluirItemSql = R"( update /*PRG #8214*/ kavro_pcp.item_tabela_pcp
    set situacao = 'C'
  where id_item_tabela_pcp = :id_item_tabela_pcp
    and sequencial_produto = :sequencial_produto)";

// Stock horizon of the product's warehouse.
const char *const DiasFuturosEstoqueSql = R"(SELECT /*PRG #8214*/ COALESCE(dias_futuros_estoque, 0) dias_futuros_estoque
  FROM kavro_ven.produto pr
  JOIN kavro_mat.almoxarifado a ON a.codigo_almoxarifado = pr.codigo_almoxarifado
  JOIN kavro_mat.parametro_materiais p ON p.codigo_empresa = a.codigo_empresa
 WHERE pr.codigo_produto = :codigo_produto)";

// State of the production order in production control.
const char *const SituacaoOrdemSql =
    "SELECT /*PRG #8214*/ substr(pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(:id_tabela_pcp), 1, 30) situacao\n"
    "FROM dual";

// Yield parameter: raw material of the product's family.
const char *const ParametroRendimentoSql = R"(SELECT /*PRG #8214*/ 1
  FROM kavro_ven.produto p
  JOIN kavro_pcp.grupo g ON g.id_grupo = p.id_grupo
  JOIN kavro_pcp.familia f ON f.id_familia = g.id_familia
  JOIN kavro_pcp.familia_materia_prima mp ON mp.id_familia = f.id_familia
  JOIN kavro_mat.material m ON m.codigo_material = mp.codigo_material
  JOIN kavro_ven.produto pmp ON pmp.codigo_material = m.codigo_material
 WHERE p.sequencial_produto = :sequencial_produto)";

// Deboning input still available for raw-material returns, per production order.
const char *const SaldoRetornoSql = R"(SELECT z.*
  FROM (SELECT t.id_ordem_producao,
               t.peso_entrada,
               t.peso_entrada - COALESCE(SUM(edr.peso_retorno), 0) AS saldo_retorno
          FROM (SELECT op.id_ordem_producao, SUM(pd.peso) AS peso_entrada
                  FROM kavro_pec.pesagem_desossa pd
                  JOIN kavro_pcp.ordem_producao op ON op.id_ordem_producao = pd.id_ordem_producao
                  JOIN kavro_ven.produto p ON p.sequencial_produto = pd.sequencial_produto
                  JOIN kavro_pcp.parametros_produto_retorno ppr ON ppr.tipo_peca_retorno = p.tipo_peca
                  JOIN kavro_pcp.parametros pr ON pr.id_parametros = ppr.id_parametros
                  JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = op.id_tabela_pcp
                                             AND t.codigo_empresa = pr.codigo_empresa
                 WHERE op.id_tabela_pcp = :ID_TABELA_PCP
                   AND ppr.sequencial_produto = :SEQUENCIAL_PRODUTO
                 GROUP BY op.id_ordem_producao) t
          LEFT JOIN kavro_pec.entrada_desossa_retorno edr ON edr.id_ordem_producao = t.id_ordem_producao
         GROUP BY t.id_ordem_producao, t.peso_entrada
       ) z
 ORDER BY z.saldo_retorno DESC)";

// The text of a product in a language (the language bound, never spliced).
const char *const DescricaoIdiomaSql =
    "SELECT DESCRICAO FROM KAVRO_VEN.PRODUTO_PCP WHERE SEQUENCIAL_PRODUTO = :chave AND (ID_IDIOMA = :id_idioma)";

// An existence test for the order and the lot: the same column is passed twice, as the field to
// fetch and as the key, and the callers ask only whether the result is null.
QVariant lookupOrNull(const QString &tabela, const QString &campo, const QVariant &chave)
{
    try {
        return kavro::BuscaValor(tabela, campo, campo, chave);
    } catch (const std::exception &) {
        // A lookup that throws is treated like a value that was not found, so a database error
        // reaches the operator as "Ordem de Produção não informada!" or "Informe o Lote!" and not
        // with its own text.
        return {};
    }
}

// Reads the state of a production order from a database function, cut to 30 characters by the SQL.
// Nothing is caught here: checks 17 and 20, which call it, have their own try blocks and leave the
// outcome as it was when the query throws.
QString situacaoOrdem(const QString &alias, const QVariant &idTabelaPcp)
{
    SqlQuery q(alias, QString::fromUtf8(SituacaoOrdemSql));
    return q.bind(QStringLiteral("id_tabela_pcp"), idTabelaPcp).exec().toString(QStringLiteral("situacao"));
}

} // namespace

// Reads the time once and passes it down, so that checks 15 and 16 judge by the same instant
// however long the queries between them take.
void TGeraEtiquetaTesteira::ValidarEtiqueta()
{
    ValidarEtiqueta(kavro::DataHoraServidor());
}

// Walks the checks in order over the current etiqueta and leaves the verdict in validouEtq. The
// flag is only ever cleared here, so it must be true on entry or the guarded checks are passed
// over. Because of that guard the first failure normally silences the later checks; 1 and 21 run
// regardless, so 21 can add a second message. Check 15 compares agora by date, check 16 by date
// and time: an expiry of today at 00:00 is already past at 10:00.
void TGeraEtiquetaTesteira::ValidarEtiqueta(const QDateTime &agora)
{
    const TEtiqueta &e = etiqueta;
    // The way a check refuses the label with a message. The flag is cleared before the message is
    // shown, so the label stays refused even if showing it throws.
    const auto falha = [this](const QString &texto, int tamanhoFonte) {
        validouEtq = false;
        MostrarMensagem(texto, tamanhoFonte, true);
    };
    // Changes what is measured: checks 12 and 19 take pesoRetornoMateriaPrima in place of
    // pesoLiquido, check 12 counts qtdEtiquetas in place of one, and check 1 gains a limit on
    // qtdEtiquetas. It also switches on checks 20 and 21.
    const bool retornoMateriaPrima = e.etiquetaRetornoMateriaPrima;

    // 1. Piece traceability (whatever the outcome so far).
    if (e.validaPcPrdRastreabilidade) {
        try {
            // The query converts heads to pieces with the item's fator_rastreabilidade_desossa.
            // With factor 2, 10 heads in give 20 pieces. If 12 pieces of this product have gone
            // out, plus 6 of another product in its group (6 / 2 = 3 heads, times 2 = 6 pieces)
            // and none by composition, 20 - (12 + 6 + 0) = 2 remain: a label of 2 pieces passes,
            // one of 3 fails. For the group's other products a factor of 0 leaves the quantity
            // undivided, which avoids a division by zero, and a null factor counts as 1.
            SqlQuery q(dataBaseNameThread, QString::fromUtf8(PecasRestantesSql));
            q.bind(QStringLiteral("CODIGO_PRODUTO"), e.codigoProduto).bind(QStringLiteral("ID_ITEM_TABELA_PCP"), e.idItemTabelaPcp);
            const double restante = q.exec().toDouble(QStringLiteral("QUANTIDADE_PC_RESTANTE"));
            // Takes the quantity as an argument because the two cases below report different ones:
            // the number of labels for a return, the pieces of the label otherwise.
            const auto mensagem = [&](int quantidade) -> QString {
                return QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR
                    + QStringLiteral("Quantidade de Peças informada (%1) ultrapassou a quantidade restante possível(")
                          .arg(quantidade)
                    + floatToText(restante) + QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!");
            };
            // A return is held to both limits: when its label count fits, control falls through to
            // the comparison with qtdPC. The else keeps it to one message. A quantity equal to
            // what remains passes.
            if (retornoMateriaPrima && restante < e.qtdEtiquetas)
                falha(mensagem(e.qtdEtiquetas), 18);
            else if (restante < e.qtdPC)
                falha(mensagem(e.qtdPC), 18);
        } catch (const std::exception &) {
            // Here a database error refuses the label without a message, unlike checks 12 and 15,
            // where an error leaves the outcome alone. The guarded checks that follow are then
            // skipped.
            validouEtq = false;
        }
    }

    // Three routes lead from here to check 15. Process "T" gets check 2 alone, whatever its
    // operation; operations "RE" and "RP" of other processes get nothing from this block; the rest
    // go through checks 3 to 14. Checks 15 to 21 lie outside the block and apply their own
    // conditions to all three.
    if (e.origemProcessoLinha == QLatin1String("T")) {
        // 2. Lines of process "T" skip checks 3 to 14.
        if (validouEtq && e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
            falha(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código => ")
                      + floatToText(e.idLinhaProducao),
                  20);
    } else if (e.operacaoProcessoTela != QLatin1String("RE") && e.operacaoProcessoTela != QLatin1String("RP")) {
        // 3. The order and the lot.
        const QVariant ordem = lookupOrNull(QStringLiteral("KAVRO_PCP.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
        // Both lookups run even when the label has already failed; the guards on checks 4 and 5
        // then keep their results from being reported.
        const QVariant lote = lookupOrNull(QStringLiteral("KAVRO_PCP.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"), e.numeroLote);

        if (validouEtq && ordem.isNull())  // 4
            falha(QStringLiteral("Ordem de Produção não informada!") + CR + QStringLiteral("É necessário Informar!"), 24);
        if (validouEtq && lote.isNull())  // 5
            falha(QStringLiteral("Informe o Lote!"), 35);
        // Trimmed first, so a code made only of spaces counts as no product.
        if (validouEtq && e.codigoProduto.trimmed().isEmpty())  // 6
            falha(QStringLiteral("Informe o Produto!"), 35);
        if (validouEtq && e.qtdPC == 0)  // 7
            falha(QStringLiteral("Informe a Quantidade de Peças!"), 35);
        // A tare of 0 passes; it takes a value below 0, with validaTara set, to fail.
        if (validouEtq && e.validaTara && e.tara < 0)  // 8
            falha(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
        // Refuses a weight of exactly 0. The permitted range is left to check 14, which has its
        // own switch, so either can be active without the other.
        if (validouEtq && e.validaPeso && e.pesoLiquido == 0)  // 9
            falha(QStringLiteral("Peso inválido!") + CR + QStringLiteral("Peso 0(zerado)!"), 30);
        // 10. Pieces per box.
        if (validouEtq && e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
            falha(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!") + CR
                      + QStringLiteral("( Mínimo: %1 )").arg(e.qtdPcMinima),
                  20);
        // The limits themselves are allowed: with a minimum of 10 and a maximum of 20, boxes of 10
        // and 20 pieces pass while 9 and 21 fail. Each limit has its own switch.
        if (validouEtq && e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
            falha(QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )")
                      .arg(e.qtdPcMaxima),
                  20);

        // 11. State of the order item.
        if (validouEtq) {
            try {
                // The item is looked up by its id together with the product code, so both have to
                // belong to the same row for its state to be found.
                SqlQuery q(dataBaseNameThread, QString::fromUtf8(SituacaoItemSql));
                q.bind(QStringLiteral("id_item_tabela_pcp"), e.idItemTabelaPcp).bind(QStringLiteral("codigo_produto"), e.codigoProduto);
                q.exec();
                const QString situacao = q.toString(QStringLiteral("situacao"));
                // The order of the branches decides the message: an item in pause or concluded is
                // reported as such even if it also has manual production. The quantity is looked
                // at only when the state is neither "P" nor "C".
                if (situacao == QLatin1String("P"))
                    falha(QStringLiteral("Item em Pausa!"), 35);
                else if (situacao == QLatin1String("C"))
                    falha(QStringLiteral("Item já concluído!"), 35);
                else if (q.toDouble(QStringLiteral("quantidade_produzida")) > 0)
                    falha(QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este produto ")
                              + e.codigoProduto + QStringLiteral(" e OP ") + floatToText(e.idTabelaPcp.toDouble())
                              + QStringLiteral(" !"),
                          18);
            } catch (const std::exception &erro) {
                // A failed query refuses the label and shows the database's own message, since an
                // item whose state could not be read must not be produced against.
                falha(messageOf(erro), 12);
            }
        }

        // 12. A generic order item is closed by the label that completes it.
        if (validouEtq && e.OrdemProducaoGenerica) {
            // An error in the query or in the update is swallowed, and the label goes on to check
            // 13 with the outcome it had.
            try {
                // Counts and weighs the lots already recorded for the item. The inner joins with
                // GROUP BY give no row while nothing has been produced, and the item is then left
                // as it is.
                SqlQuery q(dataBaseNameThread, QString::fromUtf8(ProducaoItemGenericoSql));
                q.bind(QStringLiteral("id_tabela_pcp"), e.idTabelaPcp)
                    .bind(QStringLiteral("id_item_tabela_pcp"), e.idItemTabelaPcp)
                    .bind(QStringLiteral("codigo_produto"), e.codigoProduto);
                q.exec();
                // Only an item in state "A" can be closed from here; one in another state is
                // neither updated nor refused by this check.
                if (!q.isEmpty() && q.toString(QStringLiteral("situacao")) == QLatin1String("A")) {
                    // The total as it will stand with this label included. Any unit except "U" is
                    // totalled by weight; "U" is totalled by lots, where an ordinary label adds 1
                    // and a return adds its number of labels.
                    const double total = e.unidadeMedidaProduto != QLatin1String("U")
                        ? q.toDouble(QStringLiteral("peso")) + (retornoMateriaPrima ? e.pesoRetornoMateriaPrima : e.pesoLiquido)
                        : q.toDouble(QStringLiteral("quantidade")) + (retornoMateriaPrima ? e.qtdEtiquetas : 1);
                    // The plan already includes the tolerance, and it has to be exceeded, not just
                    // reached. With 1000 planned and a tolerance of 5 the limit is 1000 + 1000 * 5
                    // / 100 = 1050. After 1040 kg, a label of 10 kg makes 1050 and leaves the item
                    // open; one of 15 kg makes 1055 and closes it.
                    if (q.toDouble(QStringLiteral("quantidade_produzir")) < total) {
                        // An ordinary label that crosses the limit closes the item and still
                        // passes. It is the next label that check 11 stops, once it finds the
                        // state 'C'.
                        SqlQuery concluir(dataBaseNameThread, QString::fromUtf8(ConcluirItemSql));
                        concluir.bind(QStringLiteral("id_item_tabela_pcp"), e.idItemTabelaPcp)
                            .bind(QStringLiteral("sequencial_produto"), e.sequencialProduto)
                            .exec();
                        // For a return the excess is a failure, so this label is refused as well.
                        if (retornoMateriaPrima)
                            falha(QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"), 35);
                    }
                }
            } catch (const std::exception &) {
            }
        }

        // 13. The product has a text in the label's language.
        if (validouEtq && e.validaIdiomaProduto) {
            // Starts out null so that a query that throws counts the same as a product without a
            // text: both end in the message below.
            QVariant descricao;
            try {
                // Goes through the fixed alias "Data_Base", while the other queries of this method
                // use dataBaseNameThread.
                SqlQuery q(QStringLiteral("Data_Base"), QString::fromUtf8(DescricaoIdiomaSql));
                q.bind(QStringLiteral("chave"), e.sequencialProduto).bind(QStringLiteral("id_idioma"), e.idIdioma);
                descricao = q.exec().value(0);
            } catch (const std::exception &) {
            }
            if (descricao.isNull())
                falha(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
        }

        // 14. Net weight range.
        if (validouEtq && e.validaPesoMinimoMaximo && (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
            falha(QStringLiteral("Peso inválido!") + CR + QStringLiteral("Deve estar entre ")
                      + formatFloat(QStringLiteral("0.000 Kg"), e.pesoMinimo) + QStringLiteral(" e ")
                      + formatFloat(QStringLiteral("0.000 Kg"), e.pesoMaximo),
                  23);
    }

    // 15. Production date within the stock horizon.
    if (validouEtq && e.validarDataValidade) {
        // The switch validarDataValidade governs this check of the production date; the expiry
        // date in check 16 is tested whether or not it is set. A database error here leaves the
        // label valid.
        try {
            SqlQuery q(dataBaseNameThread, QString::fromUtf8(DiasFuturosEstoqueSql));
            q.bind(QStringLiteral("codigo_produto"), e.codigoProduto).exec();
            // A product with no warehouse, or whose warehouse's company has no materials
            // parameters, gives no row and so has no limit on its production date.
            if (!q.isEmpty()) {
                // The last production date allowed, itself included. On 10 March with 2 future
                // days the limit is 12 March: the 12th passes and the 13th fails. A null parameter
                // is read as 0, which allows nothing later than today.
                const QDate limite = agora.date().addDays(q.toInt(QStringLiteral("dias_futuros_estoque")));
                if (limite < e.dataProducao.date())
                    falha(QStringLiteral("Data de Produção(") + dateToText(e.dataProducao.date()) + QStringLiteral(") inválida!!") + CR
                              + QStringLiteral("A maior data possível setada nos parâmetros de Materiais (parâmetro \"Dias Futuro Estoque\") é ")
                              + dateToText(limite) + QStringLiteral(".") + CR
                              + QStringLiteral("Altere o parâmetro ou modifique a data de produção na Ordem de Produção."),
                          20);
            }
        } catch (const std::exception &) {
        }
    }

    // 16. Expiry date not yet past (no expiry date fails too).
    if (validouEtq && (!e.dataValidade.isValid() || e.dataValidade < agora))
        falha(QStringLiteral("Data de Validade(") + dateToText(e.dataValidade.date()) + QStringLiteral(") inválida!!"), 20);

    // Checks 17 and 18 apply to process "D" alone. The text below is shared by checks 17 and 20,
    // which test the same state under different conditions.
    const bool desossa = e.origemProcessoLinha == QLatin1String("D");
    const QString naoIniciada = QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");

    // 17. Yield control: the order has been started.
    if (validouEtq && e.utilizaRendimento && desossa && e.operacaoProcessoTela != QLatin1String("RE")) {
        // The state has to be exactly "Iniciada", case included; any other answer refuses the
        // label. If the state cannot be read, the label goes on.
        try {
            if (situacaoOrdem(dataBaseNameThread, e.idTabelaPcp) != QLatin1String("Iniciada"))
                falha(naoIniciada, 25);
        } catch (const std::exception &) {
        }
    }

    // 18. Yield control: the product has a yield parameter.
    if (validouEtq && e.utilizaRendimento && desossa && e.producao == 1) {
        // The query selects a constant 1, so what counts is whether a row exists: one link from
        // the product's family to a raw material that is itself a product is enough.
        try {
            SqlQuery q(dataBaseNameThread, QString::fromUtf8(ParametroRendimentoSql));
            if (q.bind(QStringLiteral("sequencial_produto"), e.sequencialProduto).exec().isEmpty())
                falha(QStringLiteral("Rendimento ativado!!!") + CR + QStringLiteral("Produto ") + e.codigoProduto.trimmed()
                          + QStringLiteral(" não possui \"parâmetro de rendimento\" cadastrado.") + CR
                          + QStringLiteral("Processo abortado!"),
                      25);
        } catch (const std::exception &) {
        }
    }

    // 19. Balance of the traced receiving item (only weights in kilograms take part). Its
    // database errors end the job.
    if (validouEtq && !e.idRastreioOrigem.isNull()) {
        // Stands outside a try block, unlike the queries around it, so what it throws leaves this
        // method and the checks after it do not run.
        const TRastreioOrigem t = BuscarRastreioOrigem(e.idRastreioOrigem);
        // Upper-cased first, so "Kg" and "kg" count as kilograms too.
        const bool quilos = t.unidadeMedida.toUpper() == QLatin1String("KG");
        // Both arms ask the same question, whether the weight is above the balance, each with its
        // own weight. With 120.5 kg to produce, 120.5 passes and 121 fails.
        const bool insuficiente = retornoMateriaPrima ? t.saldoProduzir < e.pesoRetornoMateriaPrima
                                                      : e.pesoLiquido > t.saldoProduzir;
        // The origin is read for every unit, because its unit is known only after the lookup;
        // other units are then let through whatever their balance.
        if (quilos && insuficiente)
            falha(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: ")
                      + formatFloat(QStringLiteral("#####0.00"), t.pesoRecepcionado) + QStringLiteral(" Kg, Quantidade Produzida ")
                      + formatFloat(QStringLiteral("#####0.00"), t.pesoProduzido) + QStringLiteral(" Kg. Ordem de Recebimento ")
                      + floatToText(t.idOrdemRecebimento) + QStringLiteral(" de ") + dateToText(t.dataRecebimento.date())
                      + QStringLiteral(" ID. Rastreio: ") + floatToText(t.idRastreioOrigem),
                  18);
    }

    // 20. A return of raw material needs a started order.
    if (validouEtq && retornoMateriaPrima) {
        // The same test as check 17, but free of its conditions: a return needs a started order
        // without yield control, on any process and for operation "RE" too.
        try {
            if (situacaoOrdem(dataBaseNameThread, e.idTabelaPcp) != QLatin1String("Iniciada"))
                falha(naoIniciada, 25);
        } catch (const std::exception &) {
        }
    }

    // 21. A return of raw material needs deboning input left to return (checked even after
    // an earlier failure).
    if (retornoMateriaPrima) {
        try {
            // Gives one row for each production order of the table: the weight that entered
            // deboning, for the piece types set for this product, less the returns already
            // recorded. The rows come with the largest balance first.
            SqlQuery q(dataBaseNameThread, QString::fromUtf8(SaldoRetornoSql));
            q.bind(QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp).bind(QStringLiteral("SEQUENCIAL_PRODUTO"), e.sequencialProduto);
            q.exec();
            // With no matching deboning weighing there is no row to compare, and the outcome stays
            // as it was; the same holds when the query throws.
            if (!q.isEmpty()) {
                // The balance of the order with the most left, not the sum over the orders, so a
                // return has to fit into one order. With 80 kg and 50 kg left, a return of 100 kg
                // is refused although 130 kg remain in all.
                const double saldo = q.toDouble(QStringLiteral("SALDO_RETORNO"));
                // A return that uses up the balance exactly passes. The message gives the
                // shortfall, not the weight of the return: 100 kg against 80 kg reports 20 kg.
                if (saldo - e.pesoRetornoMateriaPrima < 0)
                    falha(QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que exista ao menos ")
                              + formatFloat(QStringLiteral("#,##0.000"), e.pesoRetornoMateriaPrima - saldo)
                              + QStringLiteral("Kg lançados na Entrada da Produção !"),
                          25);
            }
        } catch (const std::exception &) {
        }
    }
}

} // namespace prodauto::labels
