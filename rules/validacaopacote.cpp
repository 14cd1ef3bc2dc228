/*
 * Checks one package reading and fills the station thread with what the later stages record and
 * label. ValidarPacote cuts the fixed-position text in FRetorno into fields and runs the checks in
 * order, from product code and pre-label to weight, order, piece count and remaining raw material.
 * The helpers share no state of their own: each reads and writes the thread, and an error text in
 * vERRO, an owedLabelEntry or a resentEntry ends the run. A field that should be a number and is
 * not leaves as PackageFieldNotANumber, which the caller must catch.
 */
#include "validacaopacote.h"

#include "owedlabels.h"

#include "configuracaoperifericos.h"
#include "ordemproducao.h"
#include "leiturapacote.h"
#include "pesotara.h"

#include "common/apperror.h"
#include "common/kavroutils.h"
#include "peripherals/conversions.h"
#include "platform/db/sqlquery.h"
#include "station/errortexts.h"
#include "station/tthreadleitura.h"

#include <cmath>
#include <exception>

namespace prodauto::rules {

using db::SqlQuery;
using station::TThreadLeitura;

namespace statements {

// Selecting from dual with a LEFT JOIN gives a row even when the pre-label does not exist, so
// checkPreLabel tells the cases apart by null columns alone. The line is an inner join inside the
// parentheses: a pre-label whose line is missing counts as not found, while a missing company only
// leaves sif null. The number is bound twice because a reading that is no whole number searches
// the journal but must match no pre-label.
QString PreEtiquetaLinha()
{
    // One row: the production entry the pre-label already became (null when none), and the
    // pre-label with its line, company and the company's SIF (inspection number), which
    // every label carries (null when the line never made it).
    return QStringLiteral("SELECT (SELECT MIN(pa.id_lote_entrada) FROM kavro_pcp.producao_automatica pa\n"
                          "          WHERE pa.id_pre_etiqueta = :id_produzida\n"
                          "            AND pa.id_lote_entrada IS NOT NULL) AS id_lote_entrada_produzida,\n"
                          "       pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra,\n"
                          "       l.codigo_empresa, e.sif\n"
                          "  FROM dual\n"
                          "  LEFT JOIN (kavro_pcp.pre_etiqueta pe\n"
                          "             JOIN kavro_pcp.linha_producao l ON l.id_linha_producao = pe.id_linha_producao\n"
                          "             LEFT JOIN kavro_fis.empresa e ON e.codigo_empresa = l.codigo_empresa)\n"
                          "         ON pe.id_pre_etiqueta = :id_pre_etiqueta");
}

// A COUNT without GROUP BY returns one row even when nothing matches, so isRecentResend can read
// vezes without testing for an empty result. The whole reading is compared, so a box weighed again
// with another weight does not match.
QString ProducaoRecenteDaLeitura()
{
    return QStringLiteral("SELECT COUNT(*) AS vezes\n"
                          "  FROM kavro_pcp.producao_automatica pa\n"
                          " WHERE pa.id_lote_entrada = :id_lote_entrada\n"
                          "   AND pa.id_linha_producao = :id_linha_producao\n"
                          "   AND pa.string_plc = :string_plc\n"
                          "   AND pa.data_criacao >= :desde");
}

// Pieces still allowed for one order item. For example, 10 heads with a factor of 2 allow 20
// pieces; with 5 already produced of the product, and 3 of another product of its group whose
// factor is 1 (3 / 1 * 2 = 6), 20 - (5 + 6) leaves 9. A group product with factor 0 counts its
// quantity undivided, which avoids a division by zero. The carcass joins are shared by two counts,
// so their aliases must keep matching the conditions appended after them.
QString Q_ValidarEtiqueta()
{
    // Raw material that entered the order (deboning weighings of the order's deboning
    // lines, classified carcasses of its slaughter day) converted by the item's
    // traceability factor, minus the pieces already produced for the product, its group
    // and its composition groups.
    const QString carcacas = QStringLiteral(
        "                                      FROM kavro_pec.carcaca_pesagem c\n"
        "                                      JOIN kavro_pec.lote_abate la ON la.id_lote_abate = c.id_lote_abate\n"
        "                                      JOIN kavro_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
        "                                      JOIN kavro_pec.registro_abate r ON r.id_lote_abate = la.id_lote_abate\n"
        "                                                                     AND r.id_carcaca_pesagem = c.id_carcaca_pesagem\n"
        "                                      JOIN kavro_pcp.tabela_pcp t ON t.data_programacao = o.data_abate\n"
        "                                                                 AND t.codigo_empresa = o.codigo_empresa\n"
        "                                      JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao\n"
        "                                      JOIN kavro_pcp.item_tabela_pcp it ON it.id_tabela_pcp = t.id_tabela_pcp\n");
    // The innermost level gathers the raw sums, the middle one applies the item's factor to heads
    // and group output, and the outer one subtracts. Product and composition output are already in
    // pieces of this item and must not be multiplied. Carcasses are counted in two branches that
    // exclude each other: items with a sales order take the destination from it, and items without
    // one use the domestic destinations.
    return QStringLiteral(
               "SELECT /*PRG# 8214*/\n"
               "       ROUND((quantidade_pc_entrada_conv - (quantidade_pc_saida_produto + quantidade_pc_saida_grupo\n"
               "              + quantidade_pc_composicao)), 2) AS quantidade_pc_restante\n"
               "  FROM (\n"
               "        SELECT quantidade_pc_saida_produto,\n"
               "               quantidade_pc_composicao,\n"
               "               ROUND((quantidade_pc_saida_grupo * fator_rastreabilidade_desossa), 2) AS quantidade_pc_saida_grupo,\n"
               "               (quantidade_cabeca_entrada * fator_rastreabilidade_desossa) AS quantidade_pc_entrada_conv\n"
               "          FROM (\n"
               "                SELECT i.fator_rastreabilidade_desossa,\n"
               "                       COALESCE((SELECT SUM(CASE WHEN COALESCE(ii.fator_rastreabilidade_desossa, 1) = 0 THEN l.quantidade\n"
               "                                                 ELSE l.quantidade * 1.0 / COALESCE(ii.fator_rastreabilidade_desossa, 1) END)\n"
               "                                   FROM kavro_pcp.lote_entrada l\n"
               "                                   JOIN kavro_ven.produto pr ON pr.sequencial_produto = l.sequencial_produto\n"
               "                                   JOIN kavro_pcp.item_tabela_pcp ii ON ii.id_tabela_pcp = l.id_tabela_pcp\n"
               "                                                                    AND ii.sequencial_produto = l.sequencial_produto\n"
               "                                                                    AND ii.id_item_tabela_pcp = l.id_item_tabela_pcp\n"
               "                                  WHERE pr.id_grupo = p.id_grupo\n"
               "                                    AND pr.codigo_produto <> p.codigo_produto\n"
               "                                    AND ii.id_tabela_pcp = i.id_tabela_pcp\n"
               // Implied by the join; written out so the order's own entries are read by index.
               "                                    AND l.id_tabela_pcp = i.id_tabela_pcp), 0) AS quantidade_pc_saida_grupo,\n"
               "                       COALESCE((SELECT MAX(s.qtde)\n"
               "                                   FROM (SELECT SUM(l.quantidade) AS qtde\n"
               "                                           FROM kavro_pcp.familia_composicao_produto f\n"
               "                                           JOIN kavro_ven.produto pr ON pr.id_grupo = f.id_grupo\n"
               "                                           JOIN kavro_pcp.lote_entrada l ON l.sequencial_produto = pr.sequencial_produto\n"
               "                                          WHERE f.sequencial_produto = p.sequencial_produto\n"
               "                                            AND l.id_tabela_pcp = i.id_tabela_pcp\n"
               "                                          GROUP BY l.sequencial_produto) s), 0)\n"
               "                       + COALESCE((SELECT SUM(l.quantidade)\n"
               "                                     FROM kavro_pcp.familia_composicao_produto f\n"
               "                                     JOIN kavro_pcp.lote_entrada l ON l.sequencial_produto = f.sequencial_produto\n"
               "                                    WHERE f.id_grupo = p.id_grupo\n"
               "                                      AND l.id_tabela_pcp = i.id_tabela_pcp), 0) AS quantidade_pc_composicao,\n"
               "                       COALESCE((SELECT SUM(l.quantidade)\n"
               "                                   FROM kavro_pcp.lote_entrada l\n"
               "                                  WHERE l.sequencial_produto = p.sequencial_produto\n"
               "                                    AND l.id_tabela_pcp = i.id_tabela_pcp), 0) AS quantidade_pc_saida_produto,\n"
               "                       COALESCE(((SELECT COUNT(1)\n"
               "                                    FROM kavro_pec.pesagem_desossa pd\n"
               "                                    JOIN kavro_pcp.ordem_producao op ON op.id_ordem_producao = pd.id_ordem_producao\n"
               "                                    JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = op.id_tabela_pcp\n"
               "                                    JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao\n"
               "                                    JOIN kavro_pcp.grupo_materia_prima gm ON gm.sequencial_produto = pd.sequencial_produto\n"
               "                                   WHERE t.id_tabela_pcp = i.id_tabela_pcp\n"
               "                                     AND lp.tipo_processo = 'D'\n"
               "                                     AND gm.id_grupo = p.id_grupo)\n"
               "                                 + (SELECT COUNT(1)\n"
               "                                      FROM kavro_pec.pesagem_desossa pd\n"
               "                                      JOIN kavro_pcp.ordem_producao op ON op.id_ordem_producao = pd.id_ordem_producao\n"
               "                                      JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = op.id_tabela_pcp\n"
               "                                      JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao\n"
               "                                     WHERE t.id_tabela_pcp = i.id_tabela_pcp\n"
               "                                       AND lp.tipo_processo = 'D'\n"
               "                                       AND NOT EXISTS (SELECT 1 FROM kavro_pcp.grupo_materia_prima gm\n"
               "                                                        WHERE gm.sequencial_produto = pd.sequencial_produto\n"
               "                                                          AND gm.id_grupo = p.id_grupo))\n"
               "                                 + (SELECT COUNT(1)\n")
        + carcacas
        + QStringLiteral(
               "                                      JOIN kavro_ven.ordem_venda ov ON ov.id_ordem_venda = it.id_ordem_venda\n"
               "                                      JOIN kavro_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate\n"
               "                                     WHERE ((da.modelo_rastreabilidade = 'N' AND r.resultado_classificacao IN ('EX', 'NR'))\n"
               "                                         OR (da.modelo_rastreabilidade IN ('S', 'B') AND r.resultado_classificacao = 'EX'))\n"
               "                                       AND lp.tipo_processo = 'M'\n"
               "                                       AND it.id_item_tabela_pcp = i.id_item_tabela_pcp)\n"
               "                                 + (SELECT COUNT(1)\n")
        + carcacas
        + QStringLiteral(
               "                                      CROSS JOIN kavro_pec.destino_abate da\n"
               "                                     WHERE it.id_ordem_venda IS NULL\n"
               "                                       AND da.mercado_interno = 1\n"
               "                                       AND da.tipo_destino = 'D'\n"
               "                                       AND lp.tipo_processo = 'M'\n"
               "                                       AND it.id_item_tabela_pcp = i.id_item_tabela_pcp)\n"
               "                                ), 0) AS quantidade_cabeca_entrada\n"
               "                  FROM kavro_ven.produto p\n"
               "                  JOIN kavro_pcp.item_tabela_pcp i ON i.sequencial_produto = p.sequencial_produto\n"
               "                 WHERE i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
               "                   AND p.codigo_produto = :codigo_produto\n"
               "               ) x\n"
               "       ) y");
}

} // namespace statements

namespace {

// Reads a package field as a number and throws when it is not one. validatePackage turns that
// exception into ERROR_0019, so callers here need no error code for it.
double numberOrThrow(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Blank text fails the conversion too, so an empty field throws as letters do. A caller for
    // which empty means zero has to test for that first, as wholeNumber does.
    if (!ok)
        throw PackageFieldNotANumber(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return value;
}

// A package field holding a whole number (0 when empty).
qint64 wholeNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    // A ten-digit field fits a double exactly, so going through one loses nothing: "0000012345"
    // gives 12345. A fraction is rounded rather than refused, so "12.5" gives 13.
    return qint64(std::llround(numberOrThrow(text)));
}

QString originOf(const QString &tipoProcesso, const QString &current)
{
    if (tipoProcesso == QLatin1String("D"))
        return QStringLiteral("P");
    if (tipoProcesso == QLatin1String("E") || tipoProcesso == QLatin1String("M") || tipoProcesso == QLatin1String("I")
        || tipoProcesso == QLatin1String("T"))
        return tipoProcesso;
    return current;
}

// True when the thread's line statement has been given its SQL and stands on a row. The SQL is
// tested first because the statement stays without text until checkPreLabel first needs it.
bool lineIsOpen(const TThreadLeitura &thread)
{
    return !thread.Q_LinhaProducao.sql().isEmpty() && !thread.Q_LinhaProducao.atEnd();
}

// True when entry `entrada` was produced from this very reading on line `linha` within the
// last minutes, on a line whose controller sends a box again when it misses the answer.
bool isRecentResend(const TThreadLeitura &thread, qint64 entrada, qint64 linha)
{
    const bool resendingController = thread.vEsteira == station::vendor::Torfresma
        || thread.vEsteira == station::vendor::WRAutomacao || thread.vEsteira == station::vendor::Asuan
        || thread.vEsteira == station::vendor::Aplipack;
    // Other controllers do not repeat a box, so for them a produced pre-label goes straight on to
    // the used-twice error without a query.
    if (!resendingController || thread.FRetorno.isEmpty())
        return false;
    SqlQuery produced(QStringLiteral("Data_Base"), statements::ProducaoRecenteDaLeitura());
    // The window is counted back in seconds: if resendWindowMinutes were 5, entries made during
    // the last 300 seconds would match. The line is that of the pre-label, since the thread's
    // vLinhaProducao has not yet been set for this box.
    produced.bind(QStringLiteral("id_lote_entrada"), entrada)
        .bind(QStringLiteral("id_linha_producao"), linha)
        .bind(QStringLiteral("string_plc"), thread.FRetorno)
        .bind(QStringLiteral("desde"), kavro::DataHoraServidor().addSecs(-60 * resendWindowMinutes))
        .exec();
    return produced.toInt(QStringLiteral("vezes")) > 0;
}

// Returns the SIF of the pre-label's company (0 when it has none).
int checkPreLabel(TThreadLeitura &thread)
{
    // A reading that is no whole number finds no pre-label; it may still name a produced one.
    std::exception_ptr notANumber;
    // Starts as a typed null so that, if the conversion below fails, the join on id_pre_etiqueta
    // matches nothing while the statement can still run.
    QVariant preEtiqueta = db::typedNull<qint64>();
    try {
        preEtiqueta = wholeNumber(thread.FNumeroCaixa);
    } catch (const std::exception &) {
        // The failure is kept rather than thrown at once, because an already produced box must be
        // recognised first. It is thrown again further down only when the journal holds no entry
        // for the number.
        notANumber = std::current_exception();
    }
    // Q_Aux belongs to the thread and its row is read again after owedLabelOf and isRecentResend,
    // so neither of them may reuse this statement.
    SqlQuery &aux = thread.Q_Aux;
    aux.setSql(statements::PreEtiquetaLinha());
    aux.bind(QStringLiteral("id_produzida"), qint64(peripherals::TextoParaNumero(thread.FNumeroCaixa, 0)))
        .bind(QStringLiteral("id_pre_etiqueta"), preEtiqueta)
        .exec();

    // Already turned into a production entry?
    if (!aux.isNull(QStringLiteral("id_lote_entrada_produzida"))) {
        // Its entry exists; a box whose label never printed is not used up: it gets its label.
        const qint64 entrada = aux.toInt(QStringLiteral("id_lote_entrada_produzida"));
        // The owed label is looked for before the resend and before the error: a box stopped
        // between entry and label would otherwise be refused as used twice. Setting owedLabelEntry
        // ends the validation without an error text, and printOwedLabel later works from that
        // entry.
        if (const std::optional<OwedLabel> owed = owedLabelOf(entrada)) {
            thread.owedLabelEntry = entrada;
            thread.vLinhaProducao = qint32(owed->idLinhaProducao);
            return 0;
        }
        // The controller sends a box again when it did not hear its answer (the station
        // restarted in between): the same reading on the same line, shortly after the box
        // was produced and labelled, is that box, answered as produced. Read again with
        // another reading, or later, it is a box used twice.
        const qint64 linha = aux.toInt(QStringLiteral("id_linha_producao"));
        // Without a pre-label row there is no line to search, so such a box goes on to ERROR_0005.
        // On a match, resentEntry ends the validation with vERRO still empty, which keeps a
        // repeated message from being taken as a failure or as new production.
        if (linha != 0 && isRecentResend(thread, entrada, linha)) {
            thread.resentEntry = entrada;
            thread.vLinhaProducao = qint32(linha);
            return 0;
        }
        thread.vERRO = station::ERROR_0005;
        return 0;
    }
    // From here on the number has no production entry, so a reading that was not numeric has
    // nothing left to match and its exception goes up to the caller.
    if (notANumber)
        std::rethrow_exception(notANumber);
    if (aux.isNull(QStringLiteral("id_pre_etiqueta"))) {
        thread.vERRO = station::ERROR_0004;
        return 0;
    }
    const int sif = int(aux.toInt(QStringLiteral("sif")));
    thread.vLinhaProducao = qint32(aux.toInt(QStringLiteral("id_linha_producao")));
    thread.vEmpresa = aux.toDouble(QStringLiteral("codigo_empresa"));
    // A pre-label marked S for sampling holds its box back until the sample's collection date is
    // filled in.
    const bool amostraPendente = aux.toString(QStringLiteral("amostra")) == QLatin1String("S")
        && aux.isNull(QStringLiteral("data_coleta_amostra"));

    if (thread.vERRO.isEmpty()) {
        SqlQuery &linha = thread.Q_LinhaProducao;
        // The SQL is set once and afterwards only the line is bound again. The row stays open on
        // the thread, because setProcessAndWarehouse takes the process type and the warehouse from
        // it.
        if (linha.sql().isEmpty())
            linha.setSql(statements::Q_LinhaProducao(linha.dialect()));
        linha.bind(QStringLiteral("id_linha_producao"), thread.vLinhaProducao).exec();
        if (linha.isEmpty())
            thread.vERRO = station::ERROR_0014;
        else
            thread.vImprimiEtiquetaErro = qint32(linha.toInt(QStringLiteral("imprime_etiqueta_erro")));
    }
    // Tested last, so a pending sample replaces ERROR_0014 when the line was not found either.
    if (amostraPendente)
        thread.vERRO = station::ERROR_0018;
    return sif;
}

// Takes temperature, line type and weight from the reading, at positions 19, 20 and from 25 to the
// end, counted from 0. Peso_Gravar is the gross weight in kg at this point; checkNetWeight takes
// the tare off later.
void readWeight(TThreadLeitura &thread)
{
    thread.FTemperatura = thread.FRetorno.mid(19, 1);
    thread.FTipoLinha = thread.FRetorno.mid(20, 1);
    QString peso = thread.FRetorno.mid(25);
    // Only the first g is removed. A second one stays in the text handed to gramsOf and in FPeso.
    const qsizetype g = peso.indexOf(QLatin1Char('g'));
    if (g >= 0)
        peso.remove(g, 1);
    thread.FPeso = peso;
    // Written by the package reading in one form, read back in that form: the locale
    // has no say in a weight.
    const std::optional<double> gramas = LeituraPacote::gramsOf(peso);
    // The text is in grams and the thread works in kg, so 12345 becomes 12.345. A text without a
    // readable weight becomes 0 and ends in ERROR_0002 below, together with zero and negative
    // weights.
    thread.Peso_Gravar = gramas ? roundToGrams(*gramas / 1000.0) : 0;
    if (thread.Peso_Gravar <= 0)
        thread.vERRO = station::ERROR_0002;
}

// Sets the process, origin and warehouse under which the package will be recorded. It needs the
// line row opened by checkPreLabel; without one, Operacao and v_origem become empty.
void setProcessAndWarehouse(TThreadLeitura &thread)
{
    const QString tipoProcesso =
        lineIsOpen(thread) ? thread.Q_LinhaProducao.toString(QStringLiteral("tipo_processo")) : QString();
    thread.Operacao = tipoProcesso;
    // v_origem keeps the raw process type while Origem gets the mapped one: a line of type D gives
    // v_origem D and Origem P.
    thread.v_origem = thread.Operacao;
    thread.Origem = originOf(tipoProcesso, thread.Origem);

    const db::SqlQuery &processo = thread.form().Q_Processo;
    const double almoxarifadoProcesso = !processo.sql().isEmpty() && !processo.atEnd()
        ? processo.toDouble(QStringLiteral("CODIGO_ALMOXARIFADO"))
        : 0;
    // The first source that has a warehouse wins: the form's process, then the line's production
    // warehouse, then the order. The process must hold a value above 0, but for the line any value
    // that is not null is enough, so a 0 there stops the search.
    if (almoxarifadoProcesso > 0)
        thread.codigo_almoxarifado = almoxarifadoProcesso;
    else if (lineIsOpen(thread) && !thread.Q_LinhaProducao.isNull(QStringLiteral("codigo_almoxarifado_producao")))
        thread.codigo_almoxarifado = thread.Q_LinhaProducao.toDouble(QStringLiteral("codigo_almoxarifado_producao"));
    else
        thread.codigo_almoxarifado = thread.Q_OrdemProducao.sql().isEmpty()
            ? 0
            : thread.Q_OrdemProducao.toDouble(QStringLiteral("codigo_almoxarifado"));

    // The thread goes on from package to package, so these flags are cleared here to keep one
    // package's state out of the next.
    thread.producao = false;
    thread.reprocessa = false;
    thread.reimpressao = false;
    // The setting is read only while the thread holds no value. A missing setting is stored as 0
    // so that it is not looked up for each package; a change to the setting is therefore not seen
    // while the stored value remains.
    if (thread.utiliza_rendimento.isNull() || thread.utiliza_rendimento.toString().isEmpty()) {
        const QVariant rendimento = kavro::LerConfiguracao(QStringLiteral("utiliza_rendimento"));
        thread.utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
    }
}

// Turns the gross weight into the net one and tests it against the product's limits, bounds
// included. It needs p_tara and the limits of this package's product, and must run once per
// package, since a second call would take the tare off again.
void checkNetWeight(TThreadLeitura &thread)
{
    // Rounded again because subtracting two doubles can leave a tiny remainder, enough to put a
    // weight that sits exactly on a limit just outside it.
    thread.Peso_Gravar = roundToGrams(thread.Peso_Gravar - thread.p_tara);
    const db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    if (detalhes.toInt(QStringLiteral("permite_peso_padrao")) == 1
        && detalhes.toString(QStringLiteral("tipo_peso_padrao")) == QLatin1String("V")) {
        // A standard weight replaces the measured one when the latter is close enough. With a net
        // weight of 10 kg and variations of 0.2 below and 0.3 above, the window is 9.8 to 10.3: a
        // box of 10.1 is recorded as 10 and keeps 10.1 in vPesoPadraoReal, while 10.4 gives
        // ERROR_0015 and stays 10.4.
        const double liquido = detalhes.toDouble(QStringLiteral("peso_liquido"));
        thread.vPesoPadraoReal = thread.Peso_Gravar;
        thread.pesopadraoMinimo = roundToGrams(liquido - detalhes.toDouble(QStringLiteral("variacao_peso_padrao_minimo")));
        thread.pesopadraoMaximo = roundToGrams(liquido + detalhes.toDouble(QStringLiteral("variacao_peso_padrao_maximo")));
        if (thread.Peso_Gravar < thread.pesopadraoMinimo || thread.Peso_Gravar > thread.pesopadraoMaximo)
            thread.vERRO = station::ERROR_0015;
        else
            thread.Peso_Gravar = liquido;
        // Returns here because the standard window takes the place of peso_minimo and peso_maximo,
        // which are not tested for such a product.
        return;
    }
    if (thread.Peso_Gravar < thread.peso_minimo)
        thread.vERRO = station::ERROR_0008;
    else if (thread.Peso_Gravar > thread.peso_maximo)
        thread.vERRO = station::ERROR_0009;
}

// Refuses a box holding more pieces than the order's raw material still allows. It does nothing
// unless utilizaControlePC is set, which spares other stations this heavy query.
void checkRemainingPieces(TThreadLeitura &thread)
{
    const QString codigo = thread.FCodigoProduto.trimmed();
    if (codigo.isEmpty() || !thread.utilizaControlePC)
        return;
    SqlQuery restante(QStringLiteral("Data_Base"), statements::Q_ValidarEtiqueta());
    restante.bind(QStringLiteral("CODIGO_PRODUTO"), codigo)
        .bind(QStringLiteral("ID_ITEM_TABELA_PCP"), thread.Q_DetalhesProduto.value(QStringLiteral("id_item_tabela_pcp")))
        .exec();
    // The box itself has no entry yet, so its pieces are not in the remainder: with 9 remaining, a
    // box of 9 passes and one of 10 gives ERROR_0017.
    if (numberOrThrow(thread.FPecas) > restante.toDouble(QStringLiteral("QUANTIDADE_PC_RESTANTE")))
        thread.vERRO = station::ERROR_0017;
}

} // namespace

// Runs the checks from reading to remaining pieces, each only while the previous ones left nothing
// behind, so the first failing step decides the result. The caller must hand over the thread with
// vERRO empty and both owedLabelEntry and resentEntry at 0; otherwise no check runs. Later steps
// depend on earlier ones, so their order matters: the weight must be read before the tare is taken
// off, and the product details loaded before limits are compared.
void ValidarPacote(TThreadLeitura &thread)
{
    // A box that only owes its label, or was resent after its production, needs no
    // further checks.
    const auto clear = [&thread] {
        return thread.vERRO.isEmpty() && thread.owedLabelEntry == 0 && thread.resentEntry == 0;
    };

    if (clear()) {
        // Going through a number drops the leading zeros: "000001234" becomes "1234", and nine
        // zeros become "0", which is refused below. With 15 significant digits a nine-digit code
        // is written in full, without an exponent.
        thread.FCodigoProduto = QString::number(numberOrThrow(thread.FRetorno.left(9)), 'g', 15);
        if (thread.FCodigoProduto.isEmpty() || thread.FCodigoProduto == QLatin1String("0"))
            thread.vERRO = station::ERROR_0001;
    }
    if (clear()) {
        // The ten characters after the product code, kept as text with their zeros. A reading of
        // nine characters or fewer leaves the field empty and gets the same error as a missing
        // product.
        thread.FNumeroCaixa = thread.FRetorno.mid(9, 10);
        if (thread.FNumeroCaixa.isEmpty() || thread.FNumeroCaixa == QLatin1String("0000000000"))
            thread.vERRO = station::ERROR_0001;
    }
    int sif = 0;
    if (clear())
        sif = checkPreLabel(thread);
    // Written only once the pre-label passed, so a refused, owed or resent box leaves the form's
    // previous SIF in place.
    if (clear())
        thread.form().codigoSIF = sif;
    if (clear())
        readWeight(thread);
    if (clear()) {
        // Two characters at position 22. Only an Asuan line refuses an empty or zero count here;
        // on other lines a zero goes on to the product's limits, and an empty field throws when it
        // is converted below.
        thread.FPecas = thread.FRetorno.mid(22, 2);
        if (thread.vEsteira == station::vendor::Asuan
            && (thread.FPecas.isEmpty() || thread.FPecas == QLatin1String("00")))
            thread.vERRO = station::ERROR_0010;
    }
    if (clear())
        setProcessAndWarehouse(thread);
    // The order is looked up only for a package that passed every check so far: the
    // lookup starts by clearing the error text.
    if (clear())
        CarregaDetalhesProduto(thread, thread.FCodigoProduto);
    if (clear()) {
        // Both limits are allowed values: with 4 and 6, counts of 4, 5 and 6 pass, 3 gives
        // ERROR_0011 and 7 gives ERROR_0012.
        const double pecas = numberOrThrow(thread.FPecas);
        if (pecas < thread.peca_minima)
            thread.vERRO = station::ERROR_0011;
        else if (pecas > thread.peca_maxima)
            thread.vERRO = station::ERROR_0012;
    }
    if (clear())
        checkNetWeight(thread);
    if (clear())
        checkRemainingPieces(thread);
}

} // namespace prodauto::rules
