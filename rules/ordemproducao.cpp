/*
 * Picks the production order and item for the product being weighed on a line, loads that item's
 * details into the reading thread, and completes the item once its planned quantity is reached.
 * The two order queries yield candidate orders, whose ids go to a database list that
 * Q_OrdemProducao reads to find the item; Q_DetalhesProduto then supplies dates, limits, lot and
 * destination rules. The steps share state through the thread's fields and open queries, so order
 * matters: parameters before the production day, the list before Q_OrdemProducao, the production
 * date before the validity. Failed lookups are reported through vERRO, not a return value.
 */
#include "ordemproducao.h"

#include "pesotara.h"

#include "common/kavroutils.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"
#include "station/errortexts.h"
#include "station/stationstatements.h"
#include "station/tthreadleitura.h"

namespace prodauto::rules {

using db::SqlQuery;
using station::TThreadLeitura;

namespace statements {

namespace {

// The order's time history must allow production when the company runs production control.
QString productionControl(const QString &historico)
{
    // The fragment opens with AND, so it has to follow another condition, and it needs the aliases
    // p and t in scope. COALESCE treats a missing flag as 0, which lets orders through when a LEFT
    // JOIN finds no parameter row. `historico` is the whole comparison, operator included, such as
    // "IN ('A', 'S')".
    return QStringLiteral(
               "            AND (COALESCE(p.utiliza_controle_producao, 0) = 0\n"
               "                 OR (p.utiliza_controle_producao = 1\n"
               "                     AND pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n"
               "                     AND pkg_historico_horas_tabela_pcp_situacao_historico(t.id_tabela_pcp) %1))\n")
        .arg(historico);
}

// With :id_processo = 0 the column is compared with itself, so each row passes; COALESCE is what
// lets rows with a null process pass too, since null = null would reject them. With :id_processo =
// 7 a null process counts as 0 and is left out.
QString anyProcess(const QString &alias)
{
    return QStringLiteral("            AND COALESCE(%1.id_processo, 0) = CASE WHEN :id_processo = 0 "
                          "THEN COALESCE(%1.id_processo, 0) ELSE :id_processo END\n")
        .arg(alias);
}

// Binding '0' compares the product code with itself and so lifts the filter. BuscaOrdemProducao
// binds it when it has no code to search by.
QString anyProduct()
{
    return QStringLiteral("            AND pr.codigo_produto = CASE WHEN :codigo_produto = '0' "
                          "THEN pr.codigo_produto ELSE :codigo_produto END\n");
}

} // namespace

// Branch 1 reads the order named in the company's parameters, whatever its schedule date; branch 2
// takes the line's orders scheduled exactly on :data, so its `generica` is 0 in each row. Under
// production control, branch 1 accepts history 'S' alone, while branch 2 also accepts 'A'. An
// order that fits both branches comes back twice, which does no harm in the candidate list because
// it is read with IN.
QString Q_OrdemProducaoDefault()
{
    // The order id stays a number: the candidate list keeps numbers, and Q_OrdemProducao
    // compares the orders with them. The default order comes first, then the day's
    // orders by priority.
    return QStringLiteral(
               "SELECT /*PRG# 4902*/ x.id_tabela_pcp, x.id_item_tabela_pcp, x.generica, x.id_linha_producao,\n"
               "       x.data_etiqueta\n"
               "  FROM (SELECT 1 AS ramo, t.prioridade, i.prioridade_producao, t.id_tabela_pcp, i.id_item_tabela_pcp,\n"
               "               CASE WHEN t.data_programacao IS NULL THEN 1 ELSE 0 END AS generica,\n"
               "               t.id_linha_producao, i.data_etiqueta\n"
               "          FROM kavro_pcp.parametros p\n"
               "          JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = p.id_tabela_pcp\n"
               "          JOIN kavro_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp\n"
               "          JOIN kavro_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto\n"
               "         WHERE i.situacao NOT IN ('C', 'P')\n")
        + anyProduct()
        + QStringLiteral("            AND t.id_linha_producao = :id_linha_producao\n"
                         "            AND p.codigo_empresa = :codigo_empresa\n"
                         "            AND t.situacao = 'A'\n"
                         "            AND i.situacao = 'A'\n")
        + anyProcess(QStringLiteral("i"))
        + QStringLiteral(
               "            AND (p.utiliza_controle_producao = 0\n"
               "                 OR (p.utiliza_controle_producao = 1\n"
               "                     AND pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n"
               "                     AND pkg_historico_horas_tabela_pcp_situacao_historico(t.id_tabela_pcp) = 'S'))\n"
               "        UNION ALL\n"
               "        SELECT 2 AS ramo, t.prioridade, i.prioridade_producao, i.id_tabela_pcp, i.id_item_tabela_pcp,\n"
               "               CASE WHEN t.data_programacao IS NULL THEN 1 ELSE 0 END AS generica,\n"
               "               t.id_linha_producao, i.data_etiqueta\n"
               "          FROM kavro_ven.produto pr\n"
               "          JOIN kavro_pcp.item_tabela_pcp i ON i.sequencial_produto = pr.sequencial_produto\n"
               "          JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp\n"
               "          JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao\n"
               "          JOIN kavro_pcp.parametros p ON p.codigo_empresa = lp.codigo_empresa\n"
               "         WHERE i.situacao NOT IN ('C', 'P')\n")
        + anyProduct()
        + QStringLiteral("            AND t.id_linha_producao = :id_linha_producao\n"
                         "            AND t.situacao = 'A'\n"
                         "            AND i.situacao = 'A'\n"
                         "            AND t.data_programacao = :data\n")
        + anyProcess(QStringLiteral("i")) + productionControl(QStringLiteral("IN ('A', 'S')"))
        + QStringLiteral("       ) x\n"
                         " ORDER BY x.ramo, x.prioridade NULLS LAST, x.prioridade_producao NULLS LAST,\n"
                         "          x.id_item_tabela_pcp");
}

// Unlike the default query, this one sets no condition on the schedule date, so undated orders and
// those of other days compete by priority. The 3 in ORDER BY means the third selected column,
// data_ordem (the item's label date, or today when it has none): adding or moving a column before
// it would silently change which order wins.
QString Q_Prioridade_OP(const db::Dialect &d)
{
    // The arg call applies to this first literal alone, before the other pieces are appended; a
    // placeholder added to a later piece would stay unfilled.
    return QStringLiteral(
               "SELECT /*PRG# 4902*/ i.id_tabela_pcp,\n"
               "       t.prioridade,\n"
               "       COALESCE(%1, %2) AS data_ordem,\n"
               "       i.id_item_tabela_pcp,\n"
               "       CASE WHEN t.data_programacao IS NULL THEN 1 ELSE 0 END AS generica,\n"
               "       i.data_etiqueta,\n"
               "       t.descricao\n"
               "  FROM kavro_pcp.tabela_pcp t\n"
               "  JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao\n"
               "  JOIN kavro_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp\n"
               "  JOIN kavro_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto\n"
               "  LEFT JOIN kavro_pcp.parametros p ON p.codigo_empresa = lp.codigo_empresa\n"
               " WHERE i.situacao = 'A'\n"
               "   AND t.situacao = 'A'\n"
               "   AND pr.codigo_produto = :codigo_produto\n"
               "   AND t.id_linha_producao = :id_linha_producao\n")
               .arg(d.truncateDate(QStringLiteral("i.data_etiqueta")), d.truncateDate(d.now()))
        + anyProcess(QStringLiteral("i"))
        + QStringLiteral("   AND COALESCE(pkg_linha_producao_visualizaopturno(t.id_tabela_pcp, lp.id_linha_producao, 'I'), 1) = 1\n")
        + productionControl(QStringLiteral("IN ('A', 'S')"))
        + QStringLiteral(" ORDER BY t.prioridade NULLS LAST, i.prioridade_producao NULLS LAST, 3, i.id_item_tabela_pcp");
}

// Reads the candidates from kavro.clausula_in under key 9, so the list has to be written on the
// same session first. When permite_selecionar_op is 0, just the best-ranked item among all the
// candidates is kept; when it is 1, each item stays. For example, if orders 10 and 12 both hold
// the product and 10 ranks first, a line with 0 gets order 12 back with null item columns. Items
// in state 'C' are left out before ranking.
QString Q_OrdemProducao()
{
    // The item's own order id is ID_TABELA_PCP_1: ID_TABELA_PCP is the candidate order's,
    // set even when the order has no open item of the product.
    return QStringLiteral(
        "SELECT /*PRG# 4902*/ t.id_tabela_pcp,\n"
        "       CAST(t.id_tabela_pcp AS varchar(20)) || ' - ' || t.descricao AS descricao,\n"
        "       t.operacao,\n"
        "       it.id_item_tabela_pcp, it.situacao, it.codigo_produto, it.prioridade_producao,\n"
        "       it.id_tabela_pcp AS id_tabela_pcp_1, it.codigo_almoxarifado, it.imprime_etiqueta_pallet,\n"
        "       it.id_layout_etiqueta_pallet, it.quantidade_produzida_pallet, it.unidade_produzida_pallet,\n"
        "       it.enderecar_automaticamente, it.id_endereco_almoxarifado, it.pallet_distinto,\n"
        "       it.exige_etiqueta_interna\n"
        "  FROM kavro_pcp.tabela_pcp t\n"
        "  LEFT JOIN (SELECT c.*\n"
        "               FROM (SELECT it.id_tabela_pcp, it.id_item_tabela_pcp, it.situacao, it.prioridade_producao,\n"
        "                            m.codigo_almoxarifado, it.imprime_etiqueta_pallet, it.id_layout_etiqueta_pallet,\n"
        "                            it.quantidade_produzida_pallet,\n"
        "                            CASE WHEN it.unidade_produzida_pallet = 'C' THEN 'Cx' ELSE 'Kg' END AS unidade_produzida_pallet,\n"
        "                            pr.codigo_produto, COALESCE(it.enderecar_automaticamente, 0) AS enderecar_automaticamente,\n"
        "                            it.id_endereco_almoxarifado, l.permite_selecionar_op, it.pallet_distinto,\n"
        "                            da.exige_etiqueta_interna,\n"
        "                            ROW_NUMBER() OVER (ORDER BY t.prioridade NULLS LAST, it.prioridade_producao NULLS LAST,\n"
        "                                               it.id_item_tabela_pcp) AS ordem\n"
        "                       FROM kavro_pcp.item_tabela_pcp it\n"
        "                       JOIN kavro_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto\n"
        "                       JOIN kavro_mat.material m ON m.codigo_material = pr.codigo_material\n"
        "                       JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = it.id_tabela_pcp\n"
        "                       JOIN kavro_pcp.linha_producao l ON l.id_linha_producao = t.id_linha_producao\n"
        "                       LEFT JOIN kavro_ven.ordem_venda ov ON ov.id_ordem_venda = it.id_ordem_venda\n"
        "                       LEFT JOIN kavro_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate\n"
        "                      WHERE it.id_tabela_pcp IN (SELECT ci.numero FROM kavro.clausula_in ci WHERE ci.chave = 9)\n"
        "                        AND pr.codigo_produto = :codigo_produto\n"
        "                        AND it.situacao <> 'C'\n"
        "                    ) c\n"
        "              WHERE (c.ordem = 1 AND c.permite_selecionar_op = 0)\n"
        "                 OR c.permite_selecionar_op = 1\n"
        "            ) it ON it.id_tabela_pcp = t.id_tabela_pcp\n"
        " WHERE t.id_tabela_pcp IN (SELECT ci.numero FROM kavro.clausula_in ci WHERE ci.chave = 9)\n"
        "   AND COALESCE(pkg_linha_producao_visualizaopturno(t.id_tabela_pcp, t.id_linha_producao, 'I'), 1) = 1\n"
        " ORDER BY t.prioridade NULLS LAST, it.prioridade_producao NULLS LAST, t.id_tabela_pcp");
}

// Starts from the product and attaches the item through a LEFT JOIN, so a product without a
// matching item can still give a row, with the op columns null and defaults or product values in
// their place. The origin filter then uses the order's origin, or the product line's when the
// order has none. The quantity includes the tolerance: 1000 with 5 % becomes 1050.
QString Q_DetalhesProduto(const db::Dialect &d)
{
    // The item's own validity days win over the product's, even when they are 0; the product's
    // count is used just when the item's is null. The same expression feeds the dias_validade
    // column and both date calculations, which keeps them in agreement.
    const QString dias = QStringLiteral("COALESCE(op.dias_validade, p.dias_validade)");
    // limite_peso depends on the case. For a gross weight of 20, origin 'T' gives 20 - 18 = 2; an
    // item without a minimum limit and with a variation of 10 % gives 20 - 2 = 18; no item gives
    // 20 - 14 = 6. A gross weight of 0 or null gives 0. The validity date counts from the label
    // date when calcula_validade_sobre is 'E' or null, otherwise from the slaughter date.
    return QStringLiteral(
               "SELECT DISTINCT /*PRG# 4902*/\n"
               "       p.sequencial_produto, p.codigo_produto, p.descricao, p.codigo_barra, p.id_embalagem,\n"
               "       p.permite_peso_padrao, p.tipo_peso_padrao,\n"
               "       COALESCE(p.quantidade_embalagem, 0) AS quantidade_embalagem,\n"
               "       COALESCE(p.embalagem_individual, 0) AS embalagem_individual,\n"
               "       COALESCE(p.embalagem_coletiva, 0) AS embalagem_coletiva,\n"
               "       p.especie_volume,\n"
               "       COALESCE(p.peso_liquido, 0) AS peso_liquido,\n"
               "       COALESCE(p.peso_bruto, 0) AS peso_bruto,\n"
               "       p.tipo_classificacao, p.utiliza_gancheira, p.tara_gancheira, p.tara_carretilha,\n"
               "       p.valida_producao_peso_padrao, p.variacao_peso_padrao_minimo, p.variacao_peso_padrao_maximo,\n"
               "       m.id_layout_exp,\n"
               "       l.origem,\n"
               "       op.id_tabela_pcp, op.id_item_tabela_pcp, op.id_ordem_venda, op.data_producao, op.operacao,\n"
               "       COALESCE(op.qtd_minima_pecas, 0) AS qtd_minima_pecas,\n"
               "       COALESCE(op.qtd_maxima_pecas, 0) AS qtd_maxima_pecas,\n"
               "       op.quantidade_produzir,\n"
               "       %1 AS dias_validade,\n"
               "       COALESCE(op.tipo_unidade_medida, 'U') AS tipo_unidade_medida,\n"
               "       COALESCE(op.limite_minimo_peso, 0) AS limite_minimo_peso,\n"
               "       COALESCE(op.limite_maximo_peso, 0) AS limite_maximo_peso,\n"
               "       op.numero_lote, op.operacao_lote, op.id_parametro_lote,\n"
               "       COALESCE(op.tara_ordem_producao, 0) AS tara_ordem_producao,\n"
               "       COALESCE(op.id_idioma, le.id_idioma) AS id_idioma,\n"
               "       CASE WHEN COALESCE(p.calcula_validade_sobre, 'E') = 'E' THEN %2 ELSE %3 END AS data_validade,\n"
               "       op.data_etiqueta,\n"
               "       COALESCE(op.imprime_validade, 1) AS imprime_validade,\n"
               "       op.tara_embalagem AS tara_embalagem_ordem,\n"
               "       op.data_abate, op.dias_congelamento, op.sexo,\n"
               "       (CASE WHEN COALESCE(p.peso_bruto, 0) = 0 THEN 0\n"
               "             WHEN l.origem = 'T' THEN (COALESCE(p.peso_bruto, 0) - (COALESCE(p.peso_bruto, 0) * 90.0) / 100)\n"
               "             WHEN op.id_item_tabela_pcp IS NOT NULL\n"
               "                  THEN COALESCE(op.limite_minimo_peso,\n"
               "                                (p.peso_bruto - (p.peso_bruto * op.percentual_variacao_embalagem) / 100.0))\n"
               "             ELSE (p.peso_bruto - (p.peso_bruto * 70.0) / 100) END) AS limite_peso,\n"
               "       le.ativo,\n"
               "       op.lote_abate_etiqueta,\n"
               "       CASE WHEN op.operacao = 'P' AND (p.exige_etiqueta_interna = 1 OR op.exige_etiqueta_interna = 1)\n"
               "            THEN 1 ELSE 0 END AS exige_etiqueta_interna,\n"
               "       op.situacao_item, op.id_processo_item,\n"
               "       (SELECT da.utiliza_controle_peca %4) AS utiliza_controle_peca_destino,\n"
               "       (SELECT da.data_producao_data_abate %4) AS data_producao_data_abate_destino\n"
               "  FROM kavro_ven.produto p\n"
               "  JOIN kavro_ven.linha l ON l.sequencial_linha = p.sequencial_linha\n"
               "  JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material\n"
               "  LEFT JOIN kavro_ven.layout_exp le ON le.id_layout_exp = m.id_layout_exp\n"
               "  LEFT JOIN (SELECT t.origem, t.operacao, i.id_tabela_pcp, i.id_item_tabela_pcp, i.sequencial_produto,\n"
               "                    i.data_producao, i.qtd_minima_pecas, i.qtd_maxima_pecas,\n"
               "                    i.quantidade_produzir + ((i.quantidade_produzir * COALESCE(i.tolerancia, 0)) / 100.0)\n"
               "                        AS quantidade_produzir,\n"
               "                    i.dias_validade, i.percentual_variacao_embalagem, i.tipo_unidade_medida,\n"
               "                    i.limite_minimo_peso, i.limite_maximo_peso, pl.numero_lote, pl.operacao AS operacao_lote,\n"
               "                    i.id_parametro_lote, i.tara_ordem_producao, i.id_idioma, i.data_etiqueta,\n"
               "                    i.imprime_validade, i.tara_embalagem, i.data_abate, i.dias_congelamento, i.sexo,\n"
               "                    COALESCE(t.id_ordem_venda, i.id_ordem_venda) AS id_ordem_venda,\n"
               "                    COALESCE(t.lote_abate_etiqueta, 0) AS lote_abate_etiqueta,\n"
               "                    da.exige_etiqueta_interna,\n"
               "                    i.situacao AS situacao_item, i.id_processo AS id_processo_item\n"
               "               FROM kavro_pcp.item_tabela_pcp i\n"
               "               LEFT JOIN kavro_pcp.parametro_lote pl ON pl.id_parametro_lote = i.id_parametro_lote\n"
               "               LEFT JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp\n"
               "               LEFT JOIN kavro_ven.ordem_venda ov ON ov.id_ordem_venda = i.id_ordem_venda\n"
               "               LEFT JOIN kavro_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate\n"
               "              WHERE t.id_tabela_pcp = :ordem_producao\n"
               "                AND i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
               "            ) op ON op.sequencial_produto = p.sequencial_produto\n"
               " WHERE p.codigo_produto = :codigo_produto\n"
               "   AND COALESCE(op.origem, l.origem) = :origem")
        .arg(dias, d.addDays(QStringLiteral("op.data_etiqueta"), dias), d.addDays(QStringLiteral("op.data_abate"), dias),
             statements::destinoDoItem());
}

// The text begins at FROM, so the caller writes SELECT and one column before it and uses it as a
// subquery. It refers to the outer alias op, which must be in scope. LIMIT 1 is needed because a
// subquery used as a value may not return several rows. When no item was joined, op.id_ordem_venda
// is null as well, so the internal market's destination applies.
QString destinoDoItem()
{
    // The slaughter destination of the item: its sales order's, else (no sales order) the
    // internal market's; the first by id when there are several.
    return QStringLiteral("FROM kavro_pec.destino_abate da\n"
                          "         WHERE (op.id_ordem_venda IS NULL AND da.mercado_interno = 1 AND da.tipo_destino = 'D')\n"
                          "            OR da.id_destino_abate = (SELECT ov.id_destino_abate FROM kavro_ven.ordem_venda ov\n"
                          "                                       WHERE ov.id_ordem_venda = op.id_ordem_venda)\n"
                          "         ORDER BY da.id_destino_abate LIMIT 1");
}

namespace {
// The item's produced quantity from the running totals its entries keep (their number or
// their weight), whatever the number of its boxes.
QString producedQuantity(const QString &tag, const QString &total)
{
    // The LEFT JOIN keeps the row for an item that has no totals yet. The planned quantity is read
    // here without the tolerance that Q_DetalhesProduto adds: an item of 1000 with 5 % tolerance
    // counts as 1000 here and 1050 there. `tag` is pasted in before the asterisk, so it must be
    // empty or end in a space.
    return QStringLiteral("SELECT %1* FROM (\n"
                          "   SELECT p.codigo_produto,\n"
                          "          COALESCE(i.quantidade_produzir, 0) AS quantidade_produzir,\n"
                          "          %2 AS quantidade_produzida\n"
                          "     FROM kavro_pcp.item_tabela_pcp i\n"
                          "     JOIN kavro_ven.produto p ON p.sequencial_produto = i.sequencial_produto\n"
                          "     LEFT JOIN kavro_pcp.item_tabela_pcp_producao t ON t.id_item_tabela_pcp = i.id_item_tabela_pcp\n"
                          "    WHERE i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
                          "      AND p.codigo_produto = :codigo_produto\n"
                          "   ) x")
        .arg(tag, total);
}
} // namespace

QString QuantidadeProduzidaUnidades()
{
    // COALESCE makes an item with no totals row count as 0 boxes.
    return producedQuantity(QStringLiteral("/*PRG# 4902*/ "), QStringLiteral("COALESCE(t.caixas, 0)"));
}

QString QuantidadeProduzidaPeso()
{
    // Rounding to three decimals keeps a tiny shortfall in the running sum from holding an item
    // open: 999.9999 becomes 1000.000 and so reaches a plan of 1000.
    return producedQuantity(QString(), QStringLiteral("ROUND(t.peso, 3)"));
}

QString ConcluirItem()
{
    // State 'C' takes the item out of the order queries above, so later boxes are no longer
    // assigned to it. The product condition means an id that belongs to another product updates
    // nothing, and running the statement twice leaves the same result.
    return QStringLiteral("UPDATE /*PRG# 4902*/ kavro_pcp.item_tabela_pcp\n"
                          "   SET situacao = 'C'\n"
                          " WHERE id_item_tabela_pcp = :id_item_tabela_pcp\n"
                          "   AND sequencial_produto = :sequencial_produto");
}

} // namespace statements

namespace {

// Gives each of the thread's order queries its statement the first time it is used.
void prepareOrderQueries(TThreadLeitura &thread)
{
    // The text is set once and kept with the thread's query, so later packages just bind new
    // values. This makes the call cheap to repeat, and each entry point below can make it without
    // relying on another having run first.
    if (thread.Q_OrdemProducaoDefault.sql().isEmpty())
        thread.Q_OrdemProducaoDefault.setSql(statements::Q_OrdemProducaoDefault());
    // The dialect comes from the query itself, so the date functions written into the text match
    // the database it runs on.
    if (thread.Q_Prioridade_OP.sql().isEmpty())
        thread.Q_Prioridade_OP.setSql(statements::Q_Prioridade_OP(thread.Q_Prioridade_OP.dialect()));
    if (thread.Q_OrdemProducao.sql().isEmpty())
        thread.Q_OrdemProducao.setSql(statements::Q_OrdemProducao());
    if (thread.Q_DetalhesProduto.sql().isEmpty())
        thread.Q_DetalhesProduto.setSql(statements::Q_DetalhesProduto(thread.Q_DetalhesProduto.dialect()));
}

// The process chosen on the screen; 0 = any process.
qint64 selectedProcess(const TThreadLeitura &thread)
{
    const db::SqlQuery &processo = thread.form().Q_Processo;
    // The 0 returned here is the value that switches off the process filter in anyProcess, so a
    // screen without an open process query, without a current row or without that column searches
    // across processes.
    if (processo.sql().isEmpty() || processo.atEnd() || !processo.hasColumn(QStringLiteral("id_processo")))
        return 0;
    return processo.toInt(QStringLiteral("id_processo"));
}

QString lineProcessType(const TThreadLeitura &thread)
{
    // Without a line row the answer is an empty string, which differs from "I"; BuscaOrdemProducao
    // then still accepts the default query's order.
    const db::SqlQuery &linha = thread.Q_LinhaProducao;
    if (linha.sql().isEmpty() || linha.atEnd())
        return {};
    return linha.toString(QStringLiteral("tipo_processo"));
}

// Reopens the station's parameter rows for the package's company.
void reopenParameters(TThreadLeitura &thread)
{
    // Has to run before currentProductionDay, which uses both the time noted here and the day's
    // start hour from the same row.
    db::SqlQuery &parametros = thread.form().Q_Parametros;
    if (parametros.sql().isEmpty())
        parametros.setSql(station::statements::Q_Parametros(parametros.dialect()));
    parametros.bind(QStringLiteral("codigo_empresa"), thread.vEmpresa).exec();
    // The server's clock comes with them: the package needs no reading of its own.
    if (!parametros.isEmpty())
        thread.notePackageServerTime(parametros.toDateTime(QStringLiteral("data_hora_servidor")));
}

QDate currentProductionDay(TThreadLeitura &thread)
{
    const db::SqlQuery &parametros = thread.form().Q_Parametros;
    // The start hour stays empty when the parameters were never opened, and productionDay then
    // receives just the time.
    const QString horaInicio =
        parametros.sql().isEmpty() ? QString() : parametros.toString(QStringLiteral("hora_inicio_dia"));
    return productionDay(thread.packageServerTime(), horaInicio);
}

void takeOrder(TThreadLeitura &thread, const db::SqlQuery &q)
{
    // Reads the query's current row without checking that there is one; the callers test for an
    // empty result and a null order id first.
    thread.generica = q.toDouble(QStringLiteral("generica"));
    thread.vIdTabelaPcP = q.toDouble(QStringLiteral("id_tabela_pcp"));
    // Remembers whether the order's item brings its own label date, not the date itself.
    thread.data_etiqueta_informada_op = !q.isNull(QStringLiteral("data_etiqueta"));
}

void fillCandidates(TThreadLeitura &thread, db::SqlQuery &q)
{
    // The same orders package after package: the list is written when it changes.
    QList<double> orders;
    // The query returns one row per item, so an order with two items of the product is listed
    // twice. An empty result writes an empty list, which makes Q_OrdemProducao find nothing
    // instead of reusing the previous package's orders.
    for (q.first(); !q.atEnd(); q.next())
        orders << q.toDouble(QStringLiteral("id_tabela_pcp"));
    thread.candidateOrders.write(CandidateOrdersKey, orders);
    // The loop leaves the query past its last row; going back lets later readers find the
    // best-ranked order again.
    q.first();
}

void bindPriorityQuery(TThreadLeitura &thread, const QString &codigo)
{
    // Binds without running, so each caller has to call exec afterwards. The code is passed in
    // because the two callers differ: one uses it as read, the other trimmed.
    thread.Q_Prioridade_OP.bind(QStringLiteral("id_linha_producao"), thread.vLinhaProducao)
        .bind(QStringLiteral("codigo_produto"), codigo)
        .bind(QStringLiteral("id_processo"), selectedProcess(thread));
}

QDateTime atMidnight(const QDate &day)
{
    // The schedule date is compared with = in the default query, so a time of day left in the
    // value would match no order stored at midnight.
    return QDateTime(day, QTime(0, 0));
}

QDateTime dateOf(const QVariant &value)
{
    // The value may arrive as a real date-time or in another form, depending on what the database
    // layer delivers; just the second kind goes through the conversion.
    return value.metaType().id() == QMetaType::QDateTime ? value.toDateTime() : db::dateTimeFromDatabase(value);
}

// Piece control and the slaughter-date rule of the item's slaughter destination, which
// come with the item's details.
void loadDestination(TThreadLeitura &thread)
{
    // Both flags are cleared before the early return, otherwise an item without details or with
    // another operation would inherit the previous package's rules.
    thread.utilizaControlePC = false;
    thread.DataProducaoDataAbate = false;
    const db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    if (detalhes.isEmpty() || detalhes.toString(QStringLiteral("OPERACAO")) != QLatin1String("P"))
        return;
    // A line that is not loaded counts as having piece control on. For a loaded line the column is
    // a switch-off flag, so 0 means on.
    const bool controleLinha = thread.Q_LinhaProducao.sql().isEmpty() || thread.Q_LinhaProducao.atEnd()
        ? true
        : thread.Q_LinhaProducao.toInt(QStringLiteral("DESATIVAR_CONTROLE_PC_PRODUZ")) == 0;
    // Both sides must agree: the destination asks for piece control and the line has not turned it
    // off. The slaughter-date rule below does not depend on the line.
    thread.utilizaControlePC = detalhes.toInt(QStringLiteral("UTILIZA_CONTROLE_PECA_DESTINO")) == 1 && controleLinha;
    thread.DataProducaoDataAbate = detalhes.toInt(QStringLiteral("DATA_PRODUCAO_DATA_ABATE_DESTINO")) == 1;
}

void loadValidity(TThreadLeitura &thread)
{
    // Tries its sources in order: production date plus days for operation "RE" or origin "T", then
    // the date computed by the query, then production date plus days, and last the product's own
    // day count. It counts from p_data, so DefineDataProducao must have run for this package.
    const db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    const qint64 dias = detalhes.toInt(QStringLiteral("dias_validade"));
    if (thread.Operacao == QLatin1String("RE") || thread.Origem == QLatin1String("T")) {
        thread.data_Validade = thread.p_data.addDays(dias);
    } else if (!detalhes.isNull(QStringLiteral("data_validade"))) {
        // The query's date comes before the plain day count because it already starts from the
        // label or slaughter date, as the product requires.
        thread.data_Validade = dateOf(detalhes.value(QStringLiteral("data_validade")));
    } else if (dias > 0) {
        thread.data_Validade = thread.p_data.addDays(dias);
    } else {
        // Reached when the query gave neither a date nor a positive day count. An item with 0 days
        // hides the product's value in the query: with 0 on the item and 60 on the product, dias
        // is 0 and this lookup finds the 60.
        const QVariant diasProduto =
            kavro::BuscaValor(QStringLiteral("KAVRO_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                              QStringLiteral("CODIGO_PRODUTO"), detalhes.value(QStringLiteral("CODIGO_PRODUTO")));
        // A null day count leaves the validity null, meaning no date, while a count of 0 gives the
        // production date itself.
        thread.data_Validade = diasProduto.isNull() ? QVariant() : QVariant(thread.p_data.addDays(diasProduto.toLongLong()));
    }
}

} // namespace

void BuscaOrdemProducao(TThreadLeitura &thread, const QString &codigo)
{
    prepareOrderQueries(thread);
    // -1 stands for no order found. It is set before the return for "RE", so that operation does
    // not keep the previous package's order id.
    thread.vIdTabelaPcP = -1;
    if (thread.Operacao == QLatin1String("RE"))
        return;

    db::SqlQuery &padrao = thread.Q_OrdemProducaoDefault;
    padrao.bind(QStringLiteral("codigo_empresa"), thread.form().Q_Empresa.value(QStringLiteral("codigo_empresa")));
    // The filter needs both the thread's code and the argument; if either is empty, '0' is bound
    // and the default query searches across products.
    padrao.bind(QStringLiteral("codigo_produto"),
                !thread.FCodigoProduto.isEmpty() && !codigo.isEmpty() ? codigo : QStringLiteral("0"));

    // The parameters are reopened before the day is computed, because the server time and the
    // start hour come from them. With the old row, a package after the change of day could be
    // matched to the previous day's orders.
    reopenParameters(thread);
    padrao.bind(QStringLiteral("data"), atMidnight(currentProductionDay(thread)))
        .bind(QStringLiteral("id_linha_producao"), thread.vLinhaProducao)
        .bind(QStringLiteral("id_processo"), selectedProcess(thread))
        .exec();

    // A line whose process type is "I" skips the default query's result even when it has rows, and
    // takes its order by priority instead.
    const bool usaPadrao = !padrao.isEmpty() && !padrao.isNull(QStringLiteral("id_tabela_pcp"))
        && lineProcessType(thread) != QLatin1String("I");
    if (usaPadrao) {
        takeOrder(thread, padrao);
        fillCandidates(thread, padrao);
    } else {
        bindPriorityQuery(thread, thread.FCodigoProduto);
        thread.Q_Prioridade_OP.exec();
        // If the code as read finds nothing, BuscaOrdemPrioridade runs the same query again with
        // the spaces trimmed, so a code read as "123 " still finds the orders of "123".
        if (!thread.Q_Prioridade_OP.isEmpty() && !thread.Q_Prioridade_OP.isNull(QStringLiteral("id_tabela_pcp")))
            takeOrder(thread, thread.Q_Prioridade_OP);
        else
            BuscaOrdemPrioridade(thread);
        // Q_Prioridade_OP holds whichever run came last, so the list also covers the orders found
        // by the trimmed search. When both runs find nothing, vIdTabelaPcP stays -1 and the list
        // is empty.
        fillCandidates(thread, thread.Q_Prioridade_OP);
    }

    // Must come after fillCandidates, since the statement takes its orders from the list and not
    // from a bound value.
    thread.Q_OrdemProducao.bind(QStringLiteral("CODIGO_PRODUTO"), thread.FCodigoProduto).exec();
    // The orders were read from the list just written, on the same session: an answer from
    // a session opened since (the list empty there) would turn a good box away.
    thread.candidateOrders.requireReadOn(thread.Q_OrdemProducao);
    thread.Q_OrdemProducao.first();
    // An order id of 0 means no candidate was left, either because the list was empty or because
    // the line's shift rule hid the orders.
    if (thread.Q_OrdemProducao.toInt(QStringLiteral("ID_TABELA_PCP")) == 0)
        thread.vERRO = station::ERROR_0006;
}

void BuscaOrdemPrioridade(TThreadLeitura &thread)
{
    prepareOrderQueries(thread);
    // Trims the code, unlike the first search in BuscaOrdemProducao. When nothing is found the
    // thread's order fields are left untouched, so the caller's -1 survives.
    bindPriorityQuery(thread, thread.FCodigoProduto.trimmed());
    thread.Q_Prioridade_OP.exec();
    if (!thread.Q_Prioridade_OP.isEmpty() && !thread.Q_Prioridade_OP.isNull(QStringLiteral("id_tabela_pcp")))
        takeOrder(thread, thread.Q_Prioridade_OP);
}

void DefineDataProducao(TThreadLeitura &thread)
{
    const db::SqlQuery &parametros = thread.form().Q_Parametros;
    const db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    thread.tipo_movimento = parametros.sql().isEmpty() ? 0 : parametros.toDouble(QStringLiteral("producao"));

    // The production day is the default, and the item's own production date replaces it when
    // given. The result is midnight of the day unless the item's date carries a time.
    QDateTime producao = atMidnight(currentProductionDay(thread));
    if (!detalhes.isEmpty() && !detalhes.isNull(QStringLiteral("data_producao")))
        producao = dateOf(detalhes.value(QStringLiteral("data_producao")));
    thread.data_producao = producao;

    // Without a slaughter date on the item the server's current time is used, so unlike the
    // production date this value includes the time of day.
    thread.data_abate = !detalhes.isEmpty() && !detalhes.isNull(QStringLiteral("DATA_ABATE"))
        ? dateOf(detalhes.value(QStringLiteral("DATA_ABATE")))
        : thread.packageServerTime();
    // The printed date is the item's label date, or else the production date settled just above,
    // which is why it is computed after it.
    thread.data_impressa = !detalhes.isEmpty() && !detalhes.isNull(QStringLiteral("data_etiqueta"))
        ? QVariant(dateOf(detalhes.value(QStringLiteral("data_etiqueta"))))
        : QVariant(producao);
    // loadValidity adds the validity days to this copy of the production date.
    thread.p_data = producao;
}

void CarregaDetalhesProduto(TThreadLeitura &thread, const QString &codigo)
{
    // "0" is the value that means no particular product in the order search, so there is no single
    // item to load; the thread is left as it was.
    if (codigo == QLatin1String("0") || codigo.isEmpty())
        return;
    prepareOrderQueries(thread);
    // An ERROR_0006 set here is not checked at once: loadResolvedItem tests the same order id and
    // sets the same error again before it stops.
    BuscaOrdemProducao(thread, codigo);
    loadResolvedItem(thread, codigo);
}

void loadResolvedItem(TThreadLeitura &thread, const QString &codigo)
{
    prepareOrderQueries(thread);
    db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    const db::SqlQuery &ordem = thread.Q_OrdemProducao;
    // Relies on Q_OrdemProducao having been run for this product. With no order, 0 is bound to the
    // details query but it is not executed, and the item fields are not loaded.
    if (ordem.toInt(QStringLiteral("ID_TABELA_PCP")) == 0) {
        detalhes.bind(QStringLiteral("ORDEM_PRODUCAO"), 0);
        thread.vERRO = station::ERROR_0006;
        return;
    }

    thread.numero_op = ordem.toString(QStringLiteral("ID_TABELA_PCP"));
    // The order id is the candidate's own, while the item id can be null when that order has no
    // open item of the product; the details then come from the product alone.
    detalhes.bind(QStringLiteral("ORDEM_PRODUCAO"), ordem.value(QStringLiteral("ID_TABELA_PCP")))
        .bind(QStringLiteral("ID_ITEM_TABELA_PCP"), ordem.value(QStringLiteral("ID_ITEM_TABELA_PCP")))
        .bind(QStringLiteral("CODIGO_PRODUTO"), codigo)
        .bind(QStringLiteral("ORIGEM"), thread.Origem);
    // Drops whatever error was set earlier, so a caller that needs to see one must look before
    // this call.
    thread.vERRO.clear();
    detalhes.exec();

    // The item's state and process come with its details.
    if (detalhes.toString(QStringLiteral("situacao_item")) == QLatin1String("C")) {
        // Q_OrdemProducao already leaves out items in state 'C', so this catches one that was
        // completed between the two reads. The return comes before the limits, dates and tare are
        // loaded, so those fields must not be used after this error.
        thread.vERRO = station::ERROR_0016;
        return;
    }
    thread.vIdProcesso = detalhes.toDouble(QStringLiteral("id_processo_item"));

    thread.idioma_padrao = detalhes.toDouble(QStringLiteral("id_idioma"));
    thread.FSequencialProduto = detalhes.toString(QStringLiteral("sequencial_produto"));

    if (!detalhes.isEmpty()) {
        // The lot fields are replaced just when the item has a lot parameter and neither "RE" nor
        // origin "T" applies; otherwise they keep what they held before.
        if (thread.Operacao != QLatin1String("RE") && thread.v_origem != QLatin1String("T")
            && !detalhes.isNull(QStringLiteral("id_parametro_lote"))) {
            thread.parametro_lote = detalhes.toDouble(QStringLiteral("id_parametro_lote"));
            thread.operacao_lote = detalhes.toString(QStringLiteral("operacao_lote"));
            thread.numero_lote = detalhes.toString(QStringLiteral("numero_lote"));
        }
        DefineLimitesPeso(thread);
        thread.peca_minima = detalhes.toDouble(QStringLiteral("qtd_minima_pecas"));
        thread.peca_maxima = detalhes.toDouble(QStringLiteral("qtd_maxima_pecas"));
        // Sets p_data, which loadValidity reads on the next line; swapping the two would count the
        // validity from the previous package's date.
        DefineDataProducao(thread);
        loadValidity(thread);
        thread.sexo = detalhes.toString(QStringLiteral("sexo"));
    }

    // The tare and the destination flags are set even when the details came back empty, but not
    // after the two early returns above.
    CalculaTara(thread);
    loadDestination(thread);
}

void VerificaQuantidadeProduzida(TThreadLeitura &thread)
{
    const db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    // Unit 'U' compares the plan with the number of boxes, and other units compare it with the
    // weight. The details query turns a null unit into 'U', so such items are counted in boxes.
    SqlQuery q(QStringLiteral("Data_Base"),
               detalhes.toString(QStringLiteral("tipo_unidade_medida")) == QLatin1String("U")
                   ? statements::QuantidadeProduzidaUnidades()
                   : statements::QuantidadeProduzidaPeso());
    q.bind(QStringLiteral("id_item_tabela_pcp"), detalhes.value(QStringLiteral("id_item_tabela_pcp")))
        .bind(QStringLiteral("codigo_produto"), thread.FCodigoProduto)
        .exec();
    if (q.isEmpty())
        return;
    // Reaching the plan is enough: with 100 planned, 100 produced completes the item and 99 does
    // not. A plan of 0 or null counts as reached even with no boxes. The totals hold just what has
    // been recorded, so a box counts once its entry is in them.
    if (q.toDouble(QStringLiteral("quantidade_produzir")) <= q.toDouble(QStringLiteral("quantidade_produzida"))) {
        SqlQuery(QStringLiteral("Data_Base"), statements::ConcluirItem())
            .bind(QStringLiteral("id_item_tabela_pcp"), detalhes.value(QStringLiteral("id_item_tabela_pcp")))
            .bind(QStringLiteral("sequencial_produto"), detalhes.value(QStringLiteral("sequencial_produto")))
            .exec();
    }
}

} // namespace prodauto::rules
