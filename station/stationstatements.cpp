/*
 * Builds the SQL texts of the station; nothing here runs them. Values are left as named parameters
 * for the caller to bind, while the expressions that depend on the server, such as its clock, the
 * database user and the next sequence value, come from the Dialect passed in and become part of
 * the text. Statements that share conditions are glued together from small fragments, which rely
 * on the table aliases pa, l, e and u of the statement around them.
 */
#include "stationstatements.h"

#include "platform/db/dialect.h"

namespace prodauto::station::statements {

namespace {

// The day [:data_criacao, :data_criacao_seguinte) as a range, so the index on data_criacao
// serves. The program binds both days at midnight: a bare parameter inside a date
// function has no type the server could settle on.
QString dayWindow()
{
    // The fragment opens with AND, as olderThan() and lineFilter() do, so it can only follow a
    // WHERE that already has a condition, in a query that names producao_automatica pa.
    return QStringLiteral("   AND pa.data_criacao >= :data_criacao\n"
                          "   AND pa.data_criacao < :data_criacao_seguinte\n");
}

// The rows before one the grid holds: a page of older rows.
QString olderThan()
{
    // The id breaks ties between rows of the same instant, in the same order as MainTable sorts.
    // With :ate at 10:00 and :ate_id 500, row 499 of 10:00 qualifies, rows 500 and 501 of 10:00 do
    // not, and any row of 09:59 does. The condition is always present, so a first page needs
    // bounds above its newest row; a null :ate matches nothing.
    return QStringLiteral("   AND (pa.data_criacao < :ate OR (pa.data_criacao = :ate AND pa.id_producao_automatica < :ate_id))\n");
}

QString lineFilter()
{
    return QStringLiteral("   AND COALESCE(pa.id_linha_producao, 0) = CASE WHEN :id_linha_producao = 0 "
                          "THEN COALESCE(pa.id_linha_producao, 0) ELSE :id_linha_producao END\n");
}

// Conditions every list of the user's automated lines shares.
QString userLinesConditions(const db::Dialect &d)
{
    // Uses the aliases set by userLinesJoins(), so it must come after it. The WHERE stays open at
    // the end, and a caller may add further AND conditions.
    return QStringLiteral(" WHERE e.codigo_empresa IN (SELECT x.codigo_empresa FROM kavro.empresas_permitidas x)\n"
                          "   AND l.ativa = 1\n"
                          "   AND l.utiliza_esteira_automatizada = 1\n"
                          "   AND u.usuario = TRIM(%1)\n")
        .arg(d.databaseUser());
}

QString userLinesJoins()
{
    // Inner joins: a line without a company row or without any user assigned to it does not appear
    // in the lists.
    return QStringLiteral("  FROM kavro_pcp.linha_producao l\n"
                          "  JOIN kavro_fis.empresa e ON e.codigo_empresa = l.codigo_empresa\n"
                          "  JOIN kavro_pcp.usuario_linha_producao u ON u.id_linha_producao = l.id_linha_producao\n");
}

} // namespace

QString HoraInicioDia()
{
    return QStringLiteral("SELECT hora_inicio_dia FROM kavro_pcp.parametros WHERE codigo_empresa = :codigo_empresa");
}

QString CaixasSemEtiqueta()
{
    // Oldest first; id_lote_entrada keeps the order fixed among boxes with the same creation time.
    return QStringLiteral("SELECT numero_caixa, id_pre_etiqueta\n"
                          "  FROM kavro_pcp.etiqueta_pendente\n"
                          " WHERE id_linha_producao = :id_linha_producao\n"
                          " ORDER BY data_criacao, id_lote_entrada");
}

// The halves are split by whether id_pre_etiqueta is null, so no row is in both and UNION ALL has
// no duplicates to remove. With a limit of 100, each half gives at most 100 rows and the outer
// LIMIT keeps the newest 100 of up to 200; none is missed, since a row among the newest 100
// overall is also among the newest 100 of its half.
QString MainTable(int limit)
{
    // Each half (rows with and without pre-label) takes only its newest rows, so that the
    // window costs the same on a long day as on a short one.
    const QString newest = QStringLiteral(" ORDER BY pa.data_criacao DESC, pa.id_producao_automatica DESC LIMIT %1").arg(limit);
    // Both halves must list the same columns in the same order, and the final ORDER BY goes by
    // position: 4 is data_criacao, 1 is the id, so a column inserted before them changes the
    // sorting. The lot's peso is net and the tare is added to it: 20 net with tara_producao 0 and
    // tara_total 0.5 shows 20.5, while a tara_producao of 0.3 shows 20.3. A row without a lot has
    // no peso, and its peso_liquido comes from the pre-label.
    return QStringLiteral(
               "SELECT * FROM (\n"
               "SELECT pa.id_producao_automatica, CAST(pa.id_pre_etiqueta AS varchar(20)) AS id_pre_etiqueta,\n"
               "       pa.id_linha_producao, pa.data_criacao, pa.mensagem_erro AS mensagem, le.data_etiqueta,\n"
               "       COALESCE(le.id_tabela_pcp, pa.id_tabela_pcp) AS op, le.numero_caixa,\n"
               "       le.peso + CASE WHEN pr.tara_producao = 0 THEN le.tara_total ELSE pr.tara_producao END AS peso,\n"
               "       CASE WHEN pr.tara_producao = 0 THEN le.tara_total ELSE pr.tara_producao END AS tara,\n"
               "       COALESCE(le.peso, pe.peso_liquido) AS peso_liquido, pr.codigo_produto,\n"
               "       pr.descricao AS descproduto, le.quantidade AS qtd_pecas, pa.string_plc\n"
               "  FROM kavro_pcp.producao_automatica pa\n"
               // A reject may name a pre-label the database does not know: its row shows all the same.
               "  LEFT JOIN kavro_pcp.pre_etiqueta pe ON pe.id_pre_etiqueta = pa.id_pre_etiqueta\n"
               "  LEFT JOIN kavro_ven.produto pr ON pr.sequencial_produto = pe.sequencial_produto\n"
               "  LEFT JOIN kavro_pcp.lote_entrada le ON le.id_lote_entrada = pa.id_lote_entrada\n"
               " WHERE pa.id_pre_etiqueta IS NOT NULL\n")
        + dayWindow() + olderThan() + lineFilter()
        + QStringLiteral("   AND pa.origem_automatica = 1\n") + newest
        + QStringLiteral(
               ") com_pre_etiqueta\n"
               "UNION ALL\n"
               "SELECT * FROM (\n"
               "SELECT pa.id_producao_automatica, CAST(pa.id_pre_etiqueta AS varchar(20)) AS id_pre_etiqueta,\n"
               // Typed: the columns of a subquery take no type from the other half.
               "       pa.id_linha_producao, pa.data_criacao, pa.mensagem_erro AS mensagem,\n"
               "       CAST(NULL AS timestamp) AS data_etiqueta, CAST(NULL AS numeric) AS op,\n"
               "       CAST(NULL AS varchar(40)) AS numero_caixa, CAST(NULL AS numeric) AS peso, CAST(NULL AS numeric) AS tara,\n"
               "       CAST(NULL AS numeric) AS peso_liquido, CAST(NULL AS varchar(40)) AS codigo_produto,\n"
               "       CAST(NULL AS varchar(200)) AS descproduto, CAST(NULL AS numeric) AS qtd_pecas, pa.string_plc\n"
               "  FROM kavro_pcp.producao_automatica pa\n"
               " WHERE pa.id_pre_etiqueta IS NULL\n")
        + dayWindow() + olderThan() + lineFilter() + newest
        + QStringLiteral(") sem_pre_etiqueta ORDER BY 4 DESC, 1 DESC LIMIT %1").arg(limit);
}

QString Q_Empresa(const db::Dialect &d)
{
    return QStringLiteral(
               "SELECT 0 AS id_linha_producao, 1 AS codigo_empresa, 'TODAS' AS descricao,\n"
               "       NULL AS codigo_almoxarifado_producao, NULL AS fornecedor_esteira_automat,\n"
               "       1 AS utiliza_esteira_automatizada, NULL AS id_layout_pre_etq_produto,\n"
               "       NULL AS layout_pre_etq_quantidade, NULL AS tipo_processo, NULL AS codigo_fabrica,\n"
               "       NULL AS desativar_controle_pc_produz, NULL AS permite_selecionar_op,\n"
               "       NULL AS lote_abate_etiqueta_op_destino, NULL AS informar_qtde_pecas,\n"
               "       NULL AS possui_etapas_producao, NULL AS localiza_op_said_prod_codbarra,\n"
               "       NULL AS identifica_produto_produzir, NULL AS permite_alt_dt_impres_sd_prd,\n"
               "       NULL AS id_layout_etq_entrada_desossa, NULL AS id_layout_pre_etq_erro,\n"
               "       1 AS imprime_etiqueta_erro, 7000 AS timeout_pesagem, NULL AS host_automatizacao,\n"
               "       NULL AS port_automatizacao\n"
               "  FROM dual\n"
               "UNION\n"
               "SELECT l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,\n"
               "       l.fornecedor_esteira_automat, l.utiliza_esteira_automatizada, l.id_layout_pre_etq_produto,\n"
               "       l.id_layout_pre_etq_quantidade, l.tipo_processo, l.codigo_fabrica,\n"
               "       l.desativar_controle_pc_produz, l.permite_selecionar_op, l.lote_abate_etiqueta_op_destino,\n"
               "       l.informar_qtde_pecas, l.possui_etapas_producao, l.localiza_op_said_prod_codbarra,\n"
               "       l.identifica_produto_produzir, l.permite_alt_dt_impres_sd_prd,\n"
               "       l.id_layout_etq_entrada_desossa, l.id_layout_pre_etq_erro, l.imprime_etiqueta_erro,\n"
               "       l.timeout_pesagem, l.host_automatizacao, l.port_automatizacao\n")
        + userLinesJoins() + userLinesConditions(d) + QStringLiteral(" ORDER BY 3");
}

QString Q_ValidaTodasLinhas(const db::Dialect &d)
{
    // The supplier condition extends the WHERE left open by userLinesConditions(). Lines with no
    // supplier never match it, and there is no row for all lines here.
    return QStringLiteral("SELECT l.id_linha_producao, l.codigo_empresa, l.descricao, l.timeout_pesagem,\n"
                          "       l.host_automatizacao, l.port_automatizacao\n")
        + userLinesJoins() + userLinesConditions(d)
        + QStringLiteral("   AND l.fornecedor_esteira_automat = :fornecedor");
}

QString Q_Parametros(const db::Dialect &d)
{
    // Each %1 is replaced by the same clock expression. Cast to text as YYYY-MM-DD HH:MM:SS, its
    // characters 12 to 16 are HH:MM, which become hora_transacao. COALESCE stands outside the
    // subquery so that a company with no row in kavro_pec.parametros also gets 0. The other tables
    // are inner joined, so a company missing from one of them gives no row at all.
    return QStringLiteral(
               "SELECT t.producao, t.reprocessamento, t.reclassificacao, t.miudos, t.desossa,\n"
               "       t.hora_inicio_dia, substr(CAST(%1 AS varchar(19)), 12, 5) AS hora_transacao,\n"
               "       t.atualiza_tara_embalagem, t.informar_layout_reprocesso, t.impressao_automatica_producao,\n"
               "       t.impressao_automatica_miudos, t.impressao_automatica_tendal, t.sql_carne_com_osso,\n"
               "       t.utiliza_estocagem_producao, t.utiliza_estocagem_miudos, t.tipo_mov_industrializado,\n"
               "       t.tara_carretilha, t.tara_gancheira, t.desmontar_pallet_ler_etq_exp,\n"
               "       COALESCE((SELECT po.habilitado_ue FROM kavro_pec.parametros po\n"
               "                  WHERE po.codigo_empresa = e.codigo_empresa), 0) AS habilitado_ue,\n"
               "       t.imprime_lote_abate_testeira, t.utiliza_controle_paradas, t.id_motivo_estorno,\n"
               "       p.imprime_empresa, COALESCE(e.sif, 0) AS sif,\n"
               "       %1 AS data_hora_servidor\n"
               "  FROM kavro_pcp.parametros t\n"
               "  JOIN kavro_pcp.parametro_numero_etiqueta p ON p.codigo_empresa = t.codigo_empresa\n"
               "  JOIN kavro_fis.empresa e ON e.codigo_empresa = t.codigo_empresa\n"
               " WHERE t.codigo_empresa = :codigo_empresa")
        .arg(d.now());
}

QString Q_Processo()
{
    // possui_processo_irmao counts the process itself: 1 means it is alone in its group, 2 that it
    // has one sibling. The siblings are counted whatever their pesagem_saida, though only those
    // with 'M' are listed. A null agrupar gives 0, since it equals nothing.
    return QStringLiteral(
        "SELECT lp.id_linha_producao_processo, lp.id_linha_producao, p.id_processo,\n"
        "       p.descricao AS descricao_processo, lp.sequencia, lp.pesagem_entrada,\n"
        "       CASE WHEN lp.pesagem_entrada = 'A' THEN 'Automática' ELSE 'Manual' END AS descricao_entrada,\n"
        "       lp.pesagem_saida,\n"
        "       CASE WHEN lp.pesagem_saida = 'A' THEN 'Automática' ELSE 'Manual' END AS descricao_saida,\n"
        "       lp.agrupar, lp.imprimir_etiqueta, lp.codigo_almoxarifado,\n"
        "       (SELECT COUNT(*) FROM kavro_pcp.linha_producao_processo x\n"
        "         WHERE x.id_linha_producao = lp.id_linha_producao AND x.agrupar = lp.agrupar) AS possui_processo_irmao\n"
        "  FROM kavro_pcp.processo p\n"
        "  JOIN kavro_pcp.linha_producao_processo lp ON lp.id_processo = p.id_processo\n"
        " WHERE lp.id_linha_producao = :id_linha_producao\n"
        "   AND lp.pesagem_saida = 'M'\n"
        " ORDER BY lp.sequencia");
}

namespace {
// `creation` is placed in the statement as SQL, not bound as a value, so it must be an expression
// such as the Dialect gives.
QString journalInsert(const db::Dialect &d, const QString &creation)
{
    // The row's new id drawn in the insert and handed back by it: one trip for both.
    return QStringLiteral(
               "INSERT INTO kavro_pcp.producao_automatica\n"
               "     (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,\n"
               "      data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp)\n"
               "VALUES\n"
               "     (%1, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao,\n"
               "      %2, %3, :string_plc, :mensagem_erro, :id_tabela_pcp)\n"
               "RETURNING id_producao_automatica")
        .arg(d.nextValue(QStringLiteral("kavro_pcp.sq_producao_automatica")), creation, d.databaseUser());
}
} // namespace

QString Q_InsereProducao_Automatica(const db::Dialect &d)
{
    return journalInsert(d, d.now());
}

QString Q_InsereProducao_AutomaticaPendente(const db::Dialect &d)
{
    // Differs from Q_InsereProducao_Automatica only in the expression for data_criacao; a change
    // to the columns in journalInsert() reaches both.
    return journalInsert(d, d.pastEvent());
}

} // namespace prodauto::station::statements
