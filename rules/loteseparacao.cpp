/*
 * Assigns a weighed box to a separation lot of its product and production day, and decides whether
 * that box must be held back as a sample. The statements namespace supplies the SQL; separar reads
 * the destination's rules, takes a lock on the product and day, reads the current lot and its
 * boxes, then fills that lot or closes it and opens the next. The outcome goes to the box's
 * pre-label row and to thread.vERRO. Sample places are drawn when a lot opens and kept in
 * m_posicoes, where later boxes of that lot are looked up. The locks rely on the package's
 * transaction staying open until its commit.
 */
#include "loteseparacao.h"

#include "common/kavroutils.h"
#include "labels/numberformat.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"
#include "station/errortexts.h"
#include "station/packagenumbers.h"
#include "station/tthreadleitura.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <optional>

#include <cmath>

namespace prodauto::rules {

using db::SqlQuery;
using station::TThreadLeitura;

namespace statements {

// The inner joins make a missing sales order or destination yield no row, which separar takes as
// "no lot separation". The box is a LEFT JOIN, so an unknown or null pre-label still returns the
// destination's rules with null box columns. A quantity in unit 'P' is used as it stands;
// otherwise it is multiplied by the net weight, so 50 at 20 gives 1000, comparable with the
// weighed total.
QString Q_DestinoOP()
{
    // One row per item of the product in the order (none when it has no sales order), each
    // with the box's own lot, weight, place and sample flag as it was recorded before
    // (:id_pre_etiqueta): one trip for what the lot decision reads before its lock.
    return QStringLiteral(
        "SELECT cx.id_lote_separacao AS id_lote_separacao_caixa, cx.peso_liquido AS peso_liquido_caixa,\n"
        "       cx.amostra AS amostra_caixa, cx.sequencia_etiqueta AS sequencia_etiqueta_caixa,\n"
        "       d.id_destino_abate, d.sigla, d.utiliza_separacao_lote, d.qtde_maxima_kg_lote, d.formatacao_lote,\n"
        "       d.tempo_parada_lote, d.coleta_primeira_caixa_lote, d.coleta_aleatoria_caixa_lote,\n"
        "       d.qtde_caixa_coleta_lote, d.coleta_ultima_caixa_lote, d.utiliza_coleta_lote, t.id_familia,\n"
        "       CASE WHEN it.tipo_unidade_medida = 'P' THEN it.quantidade_produzir\n"
        "            ELSE it.quantidade_produzir * pr.peso_liquido END AS quantidade_produzir,\n"
        "       d.controle_lote_por_op,\n"
        "       pr.peso_liquido AS peso_liquido_produto\n"
        "  FROM kavro_pcp.item_tabela_pcp it\n"
        "  JOIN kavro_ven.ordem_venda ov ON ov.id_ordem_venda = it.id_ordem_venda\n"
        "  JOIN kavro_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate\n"
        "  JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = it.id_tabela_pcp\n"
        "  JOIN kavro_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto\n"
        "  LEFT JOIN kavro_pcp.pre_etiqueta cx ON cx.id_pre_etiqueta = :id_pre_etiqueta\n"
        " WHERE it.id_tabela_pcp = :id_tabela_pcp\n"
        "   AND it.sequencial_produto = :sequencial_produto");
}

// The two halves exclude each other. With a non-zero id the inner SELECT filters out its rows, MAX
// gives NULL, and the first half returns nothing, so the lot comes from the second half alone.
QString Q_LoteSeparacao()
{
    // With :id_lote_separacao = 0 the newest lot of the product and day, else that lot; with
    // the samples taken from it so far (qtd_amostras).
    const QString amostras = QStringLiteral("(SELECT COUNT(p.amostra)\n"
                                            "          FROM kavro_pcp.pre_etiqueta p\n"
                                            "         WHERE p.amostra = 'S'\n"
                                            "           AND p.id_lote_separacao = l.id_lote_separacao) AS qtd_amostras\n");
    // A single arg() call fills both %1 places, because QString::arg replaces each occurrence of
    // the lowest-numbered marker.
    return QStringLiteral("SELECT l.*,\n"
                          "       %1"
                          "  FROM kavro_pcp.lote_separacao l\n"
                          " WHERE l.id_lote_separacao = (SELECT MAX(id_lote_separacao)\n"
                          "                                FROM kavro_pcp.lote_separacao\n"
                          "                               WHERE data_lote = :data_producao\n"
                          "                                 AND sequencial_produto = :sequencial_produto\n"
                          "                                 AND :id_lote_separacao = 0)\n"
                          "UNION ALL\n"
                          "SELECT l.*,\n"
                          "       %1"
                          "  FROM kavro_pcp.lote_separacao l\n"
                          " WHERE l.id_lote_separacao = :id_lote_separacao")
        .arg(amostras);
}

// The window totals are computed after the WHERE clause. Filtering by one pre-label therefore
// turns the "lot" totals into that box's own figures, while filtering by order restricts them to
// the order's boxes. Callers depend on the sort order too: the first row is the newest lot's
// highest place, and its columns are read as the lot's state.
QString Q_PreEtiqueta()
{
    // The pre-labels of the day's lots, newest lot and box first; 0 in the first three
    // parameters means any. The totals are per lot, over the rows the filter keeps. The
    // day is a range over the creation time (:data_producao to :dia_seguinte) so the
    // product's index serves it.
    const QString porLote = QStringLiteral(" OVER (PARTITION BY s.id_lote_separacao)");
    // The marker stands directly after each aggregate, so the text put in must begin with a blank
    // and hold the whole OVER clause.
    return QStringLiteral(
               "SELECT t.*,\n"
               "       s.data_lote,\n"
               "       SUM(t.peso_liquido)%1 AS total_peso_liquido,\n"
               "       MAX(t.sequencia_etiqueta)%1 AS ultima_sequencia,\n"
               "       CASE WHEN t.amostra = 'S' THEN 'Pesagem Selecionada para Amostra' ELSE '' END AS descricao_amostra,\n"
               "       SUM(t.amostra_automatica)%1 AS total_amostra_automatica,\n"
               "       d.qtde_maxima_kg_lote,\n"
               "       d.qtde_caixa_coleta_lote,\n"
               "       pr.codigo_produto,\n"
               "       pr.descricao AS descricao_produto,\n"
               "       ROUND(SUM(t.peso_liquido)%1 / COUNT(1)%1, 2) AS media_peso_liquido\n"
               "  FROM kavro_pcp.pre_etiqueta t\n"
               "  JOIN kavro_pcp.lote_separacao s ON s.id_lote_separacao = t.id_lote_separacao\n"
               "  JOIN kavro_pcp.item_tabela_pcp it ON it.id_tabela_pcp = t.id_tabela_pcp\n"
               "                                   AND it.sequencial_produto = t.sequencial_produto\n"
               "  JOIN kavro_ven.produto pr ON pr.sequencial_produto = t.sequencial_produto\n"
               "  JOIN kavro_ven.ordem_venda ov ON ov.id_ordem_venda = it.id_ordem_venda\n"
               "  JOIN kavro_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate\n"
               " WHERE (:sequencial_produto = 0 OR it.sequencial_produto = :sequencial_produto)\n"
               "   AND (:id_pre_etiqueta = 0 OR t.id_pre_etiqueta = :id_pre_etiqueta)\n"
               "   AND (:id_tabela_pcp = 0 OR it.id_tabela_pcp = :id_tabela_pcp)\n"
               "   AND t.data_criacao >= :data_producao\n"
               "   AND t.data_criacao < :dia_seguinte\n"
               " ORDER BY s.sequencia_lote DESC, t.sequencia_etiqueta DESC")
        .arg(porLote);
}

// The COALESCE makes an order without weighed boxes count as 0 kg instead of NULL, so its
// remainder is the destination's full lot maximum. With a maximum of 1000 and 700 weighed,
// restante is 300. A box flagged ultima_etiqueta_lote = 1 takes its order out of this list for
// that product.
QString Q_BuscaOPAtiva()
{
    // The orders of the product, line, destination and day that have not had their last
    // box yet, with what each still has to weigh, oldest order first.
    return QStringLiteral(
        "SELECT t.*,\n"
        "       t.qtde_maxima_kg_lote - t.peso_liquido AS restante\n"
        "  FROM (SELECT t.id_tabela_pcp,\n"
        "               t.id_tabela_pcp AS op,\n"
        "               t.descricao,\n"
        "               t.prioridade,\n"
        "               t.data_fechamento,\n"
        "               t.usuario_fechamento,\n"
        "               t.data_encerramento,\n"
        "               t.situacao AS situacao_op,\n"
        "               it.quantidade_produzir,\n"
        "               d.programado_op,\n"
        "               d.qtde_maxima_kg_lote,\n"
        "               COALESCE((SELECT SUM(p.peso_liquido)\n"
        "                           FROM kavro_pcp.pre_etiqueta p\n"
        "                           JOIN kavro_pcp.lote_separacao s ON s.id_lote_separacao = p.id_lote_separacao\n"
        "                          WHERE p.id_tabela_pcp = t.id_tabela_pcp\n"
        "                            AND p.sequencial_produto = it.sequencial_produto), 0) AS peso_liquido\n"
        "          FROM kavro_pcp.tabela_pcp t\n"
        "          JOIN kavro_pcp.item_tabela_pcp it ON it.id_tabela_pcp = t.id_tabela_pcp\n"
        "          JOIN kavro_ven.ordem_venda ov ON ov.id_ordem_venda = it.id_ordem_venda\n"
        "          JOIN kavro_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate\n"
        "         WHERE it.sequencial_produto = :sequencial_produto\n"
        "           AND t.id_linha_producao = :id_linha_producao\n"
        "           AND d.id_destino_abate = :id_destino_abate\n"
        "           AND t.data_programacao = :data_producao\n"
        "           AND NOT EXISTS (SELECT 1\n"
        "                             FROM kavro_pcp.pre_etiqueta p\n"
        "                            WHERE p.sequencial_produto = it.sequencial_produto\n"
        "                              AND p.id_tabela_pcp = it.id_tabela_pcp\n"
        "                              AND p.ultima_etiqueta_lote = 1)) t\n"
        " ORDER BY t.id_tabela_pcp");
}

QString Q_InsereLoteSeparacao()
{
    // The lot starts with its first box's weight already in peso_produzido, so no separate weight
    // update follows the insert.
    return QStringLiteral("INSERT INTO kavro_pcp.lote_separacao\n"
                          "  (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, sequencia_lote,\n"
                          "   peso_limite_lote, peso_produzido, total_amostras, situacao)\n"
                          "VALUES\n"
                          "  (:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto, :sequencia_lote,\n"
                          "   :peso_limite_lote, :peso_produzido, :total_amostras, :situacao)");
}

QString Q_AlteraPreEtiqueta()
{
    // Weight, lot, place and sample data are overwritten together. Whatever is still needed from
    // the box's earlier state has to be read before this runs.
    return QStringLiteral("UPDATE kavro_pcp.pre_etiqueta\n"
                          "   SET peso_liquido = :peso_liquido,\n"
                          "       tara = :tara,\n"
                          "       pecas = :pecas,\n"
                          "       id_lote_separacao = :id_lote_separacao,\n"
                          "       data_criacao = :data_criacao,\n"
                          "       sequencia_etiqueta = :sequencia_etiqueta,\n"
                          "       amostra = :amostra,\n"
                          "       amostra_automatica = :amostra_automatica,\n"
                          "       user_separacao_amostra = :user_separacao_amostra,\n"
                          "       data_separacao_amostra = :data_separacao_amostra,\n"
                          "       ultima_etiqueta_lote = :ultima_etiqueta_lote,\n"
                          "       id_tabela_pcp = :id_tabela_pcp\n"
                          " WHERE id_pre_etiqueta = :id_pre_etiqueta");
}

QString AtualizaLoteSeparacao()
{
    // Writes an absolute weight worked out by the caller, not an increment. That is correct only
    // while the product and day lock keeps other stations from changing the lot between the read
    // and this write.
    return QStringLiteral(" UPDATE KAVRO_PCP.LOTE_SEPARACAO \n"
                          "    SET PESO_PRODUZIDO = :PESO_PRODUZIDO\n"
                          "      , SITUACAO       = :SITUACAO\n"
                          "  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO ");
}

QString FechaLoteSeparacao()
{
    // Changes the state alone; the produced weight stays as the last box left it.
    return QStringLiteral(" UPDATE KAVRO_PCP.LOTE_SEPARACAO SET SITUACAO = 'F'\n"
                          "  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO ");
}

QString RetiraPesoLoteSeparacao()
{
    // Subtracts inside the database because the lot a box leaves may not be the one read as
    // current, so its total is not at hand in the program.
    return QStringLiteral("UPDATE kavro_pcp.lote_separacao SET peso_produzido = peso_produzido - :peso\n"
                          " WHERE id_lote_separacao = :id_lote_separacao");
}

QString MaiorSequenciaLoteDia()
{
    // The maximum spans all products of the day. On a day without lots it is NULL, which the
    // caller reads as 0 before adding 1.
    return QStringLiteral(" select max(l.sequencia_lote) sequencia_lote from kavro_pcp.lote_separacao l "
                          "where l.data_lote = :data_lote");
}

} // namespace statements

namespace {

// Lock keys: collisions only make two stations wait for each other a little longer.
qint32 productDayKey(qint64 produto, const QDate &dia)
{
    // The arithmetic is unsigned, so overflow wraps in a defined way before the result is cut to
    // 32 bits. The multiplier is odd, so on one day two product numbers that differ in their low
    // 32 bits get different keys. The key must be computed identically by all stations, or they
    // would not exclude each other.
    return qint32(quint32(quint64(produto) * 2654435761u) ^ quint32(dia.toJulianDay()));
}

// Days between two date-times, with the fraction of the day.
double daysBetween(const QDateTime &from, const QDateTime &to)
{
    // Thirty-six hours give 1.5, and the result is negative when the second time is earlier. The
    // divisor is a double, which keeps the fraction that a pause shorter than a day needs.
    return double(from.msecsTo(to)) / (24.0 * 60 * 60 * 1000);
}

} // namespace

// Builds the refusal shown when another order of the product has to be finished first. The
// remaining weight is formatted with two decimals, while the caller compares the unrounded value.
QString mensagemOrdemPendente(qint64 idTabelaPcp, double restante)
{
    return QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ") + QString::number(idTabelaPcp)
        + QStringLiteral(" ), falta pesar ") + labels::formatFloat(QStringLiteral("#,##0.00"), restante)
        + QStringLiteral(" Kg, é necessário concluir a mesma!");
}

// Tells whether a box's place in the lot was drawn for a sample. Places are whole numbers that a
// double holds exactly, so plain equality is enough; an empty list gives false.
bool LoteSeparacao::ExisteNaLista(double valor) const
{
    for (int posicao : m_posicoes) {
        if (double(posicao) == valor)
            return true;
    }
    return false;
}

// Draws one place per sample, each from a window that begins two places after the previous draw,
// so the places ascend and never touch. For a 1000 kg lot, a 20 kg product, 5 samples and
// primeiraCaixa 1, there are 50 boxes and windows of 10: the first draw is from 2 to 11, and if it
// gives 11 the next is from 13 to 22.
QList<int> LoteSeparacao::sortearPosicoes(QRandomGenerator &random, double pesoLimiteLote, double pesoLiquidoProduto,
                                          int quantidade, int primeiraCaixa)
{
    QList<int> posicoes;
    // A destination without random samples or a product without a net weight gives no
    // interval to draw from.
    if (quantidade <= 0 || pesoLiquidoProduto <= 0)
        return posicoes;
    // Truncation counts whole boxes: 1010 kg at 20 kg is 50 boxes, not 50.5.
    const int caixas = int(std::trunc(pesoLimiteLote / pesoLiquidoProduto));
    const int intervalo = caixas / quantidade;
    // primeiraCaixa is 1 when the first box is already a sample, so the draw starts at place 2;
    // with 0 it starts at place 1.
    int inicio = primeiraCaixa + 1;
    int fim = inicio + intervalo;
    for (int i = 0; i < quantidade; ++i) {
        // bounded() excludes its upper end and needs a non-empty range. With more samples than
        // boxes the interval is 0, and the start itself is taken instead.
        const int posicao = fim > inicio ? int(random.bounded(inicio, fim)) : inicio;
        posicoes << posicao;
        inicio = posicao + 2;
        fim = inicio + intervalo;
    }
    return posicoes;
}

// Runs as one step of the package's transaction and reports through thread.vERRO as well as by
// exception. The order matters: rules first, then the lock, then the lot, and the pre-label last,
// since its old row is still read on the way. The thread must already hold the product, box
// number, pieces, tare, production day and weight.
void LoteSeparacao::separar(TThreadLeitura &thread)
{
    // The order is the one the product details were queried with; a missing or null value becomes
    // 0.
    const QVariant ordem = thread.Q_DetalhesProduto.boundValue(QStringLiteral("ORDEM_PRODUCAO"));
    const qint64 idOrdem = ordem.isValid() && !ordem.isNull() ? ordem.toLongLong() : 0;
    const qint64 produto = station::wholeNumber(thread.FSequencialProduto, "Produto");
    const QDate diaProducao = thread.data_producao.toDateTime().date();
    // Midnight to the next midnight forms a half-open range, so a box created exactly at midnight
    // belongs to one day only.
    const QDateTime dia(diaProducao, QTime(0, 0));
    const QDateTime diaSeguinte = dia.addDays(1);

    // A pre-label that is no number is refused below, once the box is known to go into a lot.
    std::optional<qint64> numeroPreEtiqueta;
    try {
        numeroPreEtiqueta = station::wholeNumber(thread.FNumeroCaixa, "Pré-etiqueta");
    } catch (const std::exception &) {
    }
    SqlQuery destino(QStringLiteral("Data_Base"), statements::Q_DestinoOP());
    destino.bind(QStringLiteral("id_tabela_pcp"), idOrdem)
        .bind(QStringLiteral("sequencial_produto"), produto)
        .bind(QStringLiteral("id_pre_etiqueta"),
              numeroPreEtiqueta ? QVariant(*numeroPreEtiqueta) : db::typedNull<qint64>())
        .exec();
    // Leaving here happens before the lock and before any write, so products without lot
    // separation neither wait for other stations nor change a row.
    if (destino.isEmpty() || destino.toInt(QStringLiteral("UTILIZA_SEPARACAO_LOTE")) != 1)
        return;
    const qint64 preEtiqueta =
        numeroPreEtiqueta ? *numeroPreEtiqueta : station::wholeNumber(thread.FNumeroCaixa, "Pré-etiqueta");  // raises

    // A box read again after it was rejected here (a sample not collected) already has its
    // place and weight in a lot: it keeps that place, and its weight counts once. A sample
    // stays in its lot as it is. Only this box's station writes its row, so it is read before
    // the lock (with the destination).
    const bool caixaEmLote = !destino.isNull(QStringLiteral("id_lote_separacao_caixa"));
    const bool jaSeparada = caixaEmLote && destino.toString(QStringLiteral("amostra_caixa")) != QLatin1String("S");
    const qint64 loteAnterior = jaSeparada ? destino.toInt(QStringLiteral("id_lote_separacao_caixa")) : 0;
    const double pesoAnterior = jaSeparada ? destino.toDouble(QStringLiteral("peso_liquido_caixa")) : 0;
    // Gives the earlier weight only for the lot that contains it. If the box had 20 kg in lot 7,
    // the result is 20 for lot 7 and 0 for any other, so a total is never reduced by a weight it
    // does not include.
    const auto pesoAnteriorEm = [&](qint64 idLote) { return jaSeparada && idLote == loteAnterior ? pesoAnterior : 0.0; };
    // This one instant serves for the pause check, the creation time and the sample time, so they
    // agree with each other.
    const QDateTime agora = thread.packageServerTime();

    // From here to the commit of the package, the product's lots of the day are this
    // station's alone: the lot read below is still the newest when it is written back.
    // Taken as late as the decision allows, since every station on the product waits for it.
    db::holdTransactionLock(lotlocks::ProductDay, productDayKey(produto, diaProducao));

    const double quantidadeProduzir = destino.toDouble(QStringLiteral("QUANTIDADE_PRODUZIR"));
    const bool lotePorOrdem = destino.toInt(QStringLiteral("CONTROLE_LOTE_POR_OP")) == 1;
    const double peso = thread.Peso_Gravar;

    SqlQuery lote(QStringLiteral("Data_Base"), statements::Q_LoteSeparacao());
    lote.bind(QStringLiteral("data_producao"), dia)
        .bind(QStringLiteral("sequencial_produto"), produto)
        .bind(QStringLiteral("id_lote_separacao"), qint64(0))
        .exec();
    // 0 stands for "no lot yet today", the same convention the statement's parameter uses.
    const qint64 loteAtual = lote.toInt(QStringLiteral("ID_LOTE_SEPARACAO"));

    const qint64 amostrasTiradas = lote.toInt(QStringLiteral("QTD_AMOSTRAS"));

    // The current lot is the product's of the day, whichever order's boxes fill it: its
    // weight and its last place are read over all of them (over the order's boxes alone, a
    // second order of the product on the same day would be given the same places again and
    // fill the lot past its limit). A lot per order holds only its order's boxes.
    SqlQuery preEtiquetas(QStringLiteral("Data_Base"), statements::Q_PreEtiqueta());
    preEtiquetas.bind(QStringLiteral("sequencial_produto"), produto)
        .bind(QStringLiteral("id_pre_etiqueta"), qint64(0))
        .bind(QStringLiteral("id_tabela_pcp"), lotePorOrdem ? idOrdem : qint64(0))
        .bind(QStringLiteral("data_producao"), dia)
        .bind(QStringLiteral("dia_seguinte"), diaSeguinte)
        .exec();
    // These values come from the first row, the box with the highest place in the newest lot. A
    // box read again is still among the rows, so its former weight is taken off the total before
    // the new one is added.
    const double media = preEtiquetas.toDouble(QStringLiteral("MEDIA_PESO_LIQUIDO"));
    const double totalLote = preEtiquetas.toDouble(QStringLiteral("TOTAL_PESO_LIQUIDO"))
        - pesoAnteriorEm(preEtiquetas.toInt(QStringLiteral("ID_LOTE_SEPARACAO")));
    const qint64 ultimaSequencia = preEtiquetas.toInt(QStringLiteral("ULTIMA_SEQUENCIA"));
    const QDateTime ultimaCriacao = preEtiquetas.toDateTime(QStringLiteral("DATA_CRIACAO"));

    if (lotePorOrdem) {
        // The first box of the day has no lot to overfill, so this test waits until one exists.
        // With 500 kg ordered and 490 in the lot, a 20 kg box is refused.
        if (loteAtual != 0 && totalLote + peso > quantidadeProduzir)
            thread.vERRO = station::ERROR_0021;
        if (thread.vERRO.isEmpty()) {
            SqlQuery ativas(QStringLiteral("Data_Base"), statements::Q_BuscaOPAtiva());
            ativas.bind(QStringLiteral("sequencial_produto"), produto)
                .bind(QStringLiteral("id_linha_producao"), thread.vLinhaProducao)
                .bind(QStringLiteral("id_destino_abate"), destino.value(QStringLiteral("ID_DESTINO_ABATE")))
                .bind(QStringLiteral("data_producao"), dia)
                .exec();
            // The box's own order is checked over the whole list before other orders are
            // considered, so exceeding it takes precedence over the message about a pending order.
            for (ativas.first(); !ativas.atEnd(); ativas.next()) {
                if (ativas.toInt(QStringLiteral("ID_TABELA_PCP")) == idOrdem
                    && ativas.toDouble(QStringLiteral("RESTANTE")) - peso < 0) {
                    thread.vERRO = station::ERROR_0021;
                    break;
                }
            }
            for (ativas.first(); thread.vERRO.isEmpty() && !ativas.atEnd(); ativas.next()) {
                const double restante = ativas.toDouble(QStringLiteral("RESTANTE"));
                // Another order blocks this one only if it was started and still lacks more than
                // one average box. At an average of 20 kg, 300 kg left blocks, while 15 kg left
                // does not. The list runs by ascending id, so the lowest such order is the one
                // named.
                if (restante - media > 0 && ativas.toDouble(QStringLiteral("PESO_LIQUIDO")) > 0
                    && ativas.toInt(QStringLiteral("ID_TABELA_PCP")) != idOrdem) {
                    thread.vERRO = mensagemOrdemPendente(ativas.toInt(QStringLiteral("ID_TABELA_PCP")), restante);
                }
            }
        }
        // A refusal by these order rules ends before any lot or pre-label is written. The lock
        // taken above lasts until the transaction ends.
        if (!thread.vERRO.isEmpty())
            return;
    }

    const double limiteAtual = lote.toDouble(QStringLiteral("PESO_LIMITE_LOTE"));
    // TEMPO_PARADA_LOTE is measured in days, so 0.5 means twelve hours. A day without boxes has no
    // last creation time and counts as a long pause, which leads to the first lot.
    const bool pausaLonga = !ultimaCriacao.isValid()
        || daysBetween(ultimaCriacao, agora) > destino.toDouble(QStringLiteral("TEMPO_PARADA_LOTE"));
    // Reaching the limit exactly already opens a new lot: at a limit of 1000 with 980 in the lot,
    // a 20 kg box goes into the next one.
    const bool novoLote = totalLote + peso >= limiteAtual || pausaLonga;

    qint64 idLote = 0;
    qint64 sequenciaCaixa = 0;
    bool ultimaCaixa = false;
    double pesoProduzidoLote = lote.toDouble(QStringLiteral("PESO_PRODUZIDO"));
    // Covers a box that changes lots. One that stays in the current lot is corrected in the branch
    // below instead; doing both would take its old weight off twice.
    if (jaSeparada && (novoLote || loteAnterior != loteAtual)) {
        // The box leaves the lot it had: its weight goes with it.
        SqlQuery(QStringLiteral("Data_Base"), statements::RetiraPesoLoteSeparacao())
            .bind(QStringLiteral("peso"), pesoAnterior)
            .bind(QStringLiteral("id_lote_separacao"), loteAnterior)
            .exec();
    }
    if (!novoLote) {
        idLote = loteAtual;
        // The old weight comes off before the new one is added in the update, so re-weighing a box
        // from 20 to 21 kg raises the lot by 1 kg.
        pesoProduzidoLote -= pesoAnteriorEm(idLote);
        // A box read again in the same lot keeps its place; a new number would leave a gap and
        // could change whether it is a sample.
        sequenciaCaixa = jaSeparada && loteAnterior == idLote ? destino.toInt(QStringLiteral("sequencia_etiqueta_caixa"))
                                                               : ultimaSequencia + 1;
        // The lot is closed with this box when one more average box would exceed the limit. With a
        // limit of 1000, 965 in the lot, a 20 kg box and an average of 20, the sum is 1005, so
        // this is the last box.
        ultimaCaixa = totalLote + peso + media > limiteAtual;
        SqlQuery(QStringLiteral("Data_Base"), statements::AtualizaLoteSeparacao())
            .bind(QStringLiteral("PESO_PRODUZIDO"), pesoProduzidoLote + peso)
            .bind(QStringLiteral("SITUACAO"), ultimaCaixa ? QStringLiteral("F") : QStringLiteral("A"))
            .bind(QStringLiteral("ID_LOTE_SEPARACAO"), idLote)
            .exec();
    } else {
        SqlQuery(QStringLiteral("Data_Base"), statements::FechaLoteSeparacao())
            .bind(QStringLiteral("ID_LOTE_SEPARACAO"), loteAtual)
            .exec();
        // Lot numbers count per day over every product: the numbering is taken in turn too.
        db::holdTransactionLock(lotlocks::DayNumbering, qint32(diaProducao.toJulianDay()));
        // The maximum must be read after the numbering lock, or two products opening lots together
        // would take the same number. This lock comes after the product lock; keeping that order
        // everywhere prevents two stations from waiting on each other. After lot 7 the next is 8.
        SqlQuery maior(QStringLiteral("Data_Base"), statements::MaiorSequenciaLoteDia());
        maior.bind(QStringLiteral("data_lote"), dia).exec();
        const qint64 sequenciaLote = maior.toInt(QStringLiteral("sequencia_lote")) + 1;

        idLote = qint64(kavro::ProximoValorSequencia(QStringLiteral("KAVRO_PCP.SQ_LOTE_SEPARACAO")));
        // A lot per order is limited by the order's quantity, a shared lot by the destination's
        // maximum.
        const double pesoLimite = lotePorOrdem ? quantidadeProduzir : destino.toDouble(QStringLiteral("QTDE_MAXIMA_KG_LOTE"));
        const qint64 primeira = destino.toInt(QStringLiteral("COLETA_PRIMEIRA_CAIXA_LOTE"));
        // The first and last box settings are added as numbers: 1 for the first, 1 for the last
        // and 3 random boxes make 5 samples.
        const qint64 totalAmostras =
            primeira + destino.toInt(QStringLiteral("COLETA_ULTIMA_CAIXA_LOTE")) + destino.toInt(QStringLiteral("QTDE_CAIXA_COLETA_LOTE"));
        SqlQuery(QStringLiteral("Data_Base"), statements::Q_InsereLoteSeparacao())
            .bind(QStringLiteral("situacao"), QStringLiteral("A"))
            .bind(QStringLiteral("id_lote_separacao"), idLote)
            .bind(QStringLiteral("codigo_empresa"), thread.vEmpresa)
            .bind(QStringLiteral("data_lote"), dia)
            .bind(QStringLiteral("sequencial_produto"), produto)
            .bind(QStringLiteral("sequencia_lote"), sequenciaLote)
            .bind(QStringLiteral("peso_limite_lote"), pesoLimite)
            .bind(QStringLiteral("peso_produzido"), peso)
            .bind(QStringLiteral("total_amostras"), totalAmostras)
            .exec();
        sequenciaCaixa = 1;
        ultimaCaixa = false;

        // Runs the same statement again with its product and day still bound. From here on, lote
        // describes the new lot, and the sample rules below read its limit and sample total.
        lote.bind(QStringLiteral("id_lote_separacao"), idLote).exec();
        pesoProduzidoLote = lote.toDouble(QStringLiteral("PESO_PRODUZIDO"));
        // Replaces the places drawn for the previous lot. The list is held in this object and not
        // written to the database, so the following boxes of the lot must pass through the same
        // object to find it.
        m_posicoes = sortearPosicoes(thread.random(), lote.toDouble(QStringLiteral("PESO_LIMITE_LOTE")),
                                     destino.toDouble(QStringLiteral("PESO_LIQUIDO_PRODUTO")),
                                     int(destino.toInt(QStringLiteral("QTDE_CAIXA_COLETA_LOTE"))), int(primeira));
    }

    // The box's own row, when it belonged to a lot already, gives the sample defaults. The
    // statement joins the box's lot: a box in no lot has no such row, and nothing to read.
    QString amostra = QStringLiteral("N");
    // These defaults remain for a box that had no lot. One read again takes over its earlier
    // automatic flag, time and user, unless it is chosen as a sample now.
    qint64 amostraAutomatica = 0;
    QVariant dataSeparacao;
    QVariant usuarioSeparacao;
    double pesoCaixaNoLote = 0;
    if (caixaEmLote) {
        SqlQuery caixa(QStringLiteral("Data_Base"), statements::Q_PreEtiqueta());
        caixa.bind(QStringLiteral("sequencial_produto"), produto)
            .bind(QStringLiteral("id_pre_etiqueta"), preEtiqueta)
            .bind(QStringLiteral("id_tabela_pcp"), qint64(0))
            .bind(QStringLiteral("data_producao"), dia)
            .bind(QStringLiteral("dia_seguinte"), diaSeguinte)
            .exec();
        amostraAutomatica = caixa.toInt(QStringLiteral("AMOSTRA_AUTOMATICA"));
        if (!caixa.isNull(QStringLiteral("DATA_SEPARACAO_AMOSTRA")))
            dataSeparacao = caixa.toDateTime(QStringLiteral("DATA_SEPARACAO_AMOSTRA"));
        usuarioSeparacao = caixa.value(QStringLiteral("USER_SEPARACAO_AMOSTRA"));
        // The query is narrowed to a single box, so this total is the box's own recorded weight,
        // not the lot's.
        pesoCaixaNoLote = caixa.toDouble(QStringLiteral("TOTAL_PESO_LIQUIDO"));
    }

    // Looks one average box ahead: with 500 kg ordered, 480 produced and an average of 20, the
    // order counts as complete.
    const bool completaOrdem = pesoProduzidoLote + media >= quantidadeProduzir;
    if (destino.toInt(QStringLiteral("UTILIZA_COLETA_LOTE")) == 1) {
        // Any one of these conditions is enough: the first place, the last box of the lot, or the
        // completion of the order. The first two apply only if the destination asks for them.
        bool eAmostra = (destino.toInt(QStringLiteral("COLETA_PRIMEIRA_CAIXA_LOTE")) == 1 && sequenciaCaixa == 1)
            || (destino.toInt(QStringLiteral("COLETA_ULTIMA_CAIXA_LOTE")) == 1 && ultimaCaixa) || completaOrdem;
        if (!eAmostra) {
            // Without random collection, a box that met none of the conditions above gets
            // ERROR_0018; the method still continues and writes the pre-label.
            if (destino.toInt(QStringLiteral("COLETA_ALEATORIA_CAIXA_LOTE")) != 1)
                thread.vERRO = station::ERROR_0018;
            else
                eAmostra = ExisteNaLista(double(sequenciaCaixa));
        }
        // A sample is reported through vERRO so that the box is held back, although nothing
        // failed. The user and time recorded are those of this selection, replacing any earlier
        // ones.
        if (eAmostra) {
            amostra = QStringLiteral("S");
            amostraAutomatica = 1;
            dataSeparacao = agora;
            usuarioSeparacao = kavro::UsuarioBanco();
            thread.vERRO = station::ERROR_0020;
        }
    }

    // This flag has an effect beyond the box: Q_BuscaOPAtiva leaves out an order once one of its
    // boxes of the product carries it, so the pending order check no longer sees that order.
    const bool ultimaEtiquetaLote = lote.toInt(QStringLiteral("TOTAL_AMOSTRAS")) <= amostrasTiradas || completaOrdem
        || pesoCaixaNoLote + peso > lote.toDouble(QStringLiteral("PESO_LIMITE_LOTE"));

    // Written for a sample too: the box is registered as a sample on its pre-label.
    SqlQuery(QStringLiteral("Data_Base"), statements::Q_AlteraPreEtiqueta())
        .bind(QStringLiteral("peso_liquido"), peso)
        .bind(QStringLiteral("tara"), thread.p_tara)
        .bind(QStringLiteral("pecas"), station::wholeNumber(thread.FPecas, "Peças"))
        .bind(QStringLiteral("id_lote_separacao"), idLote)
        .bind(QStringLiteral("data_criacao"), agora)
        .bind(QStringLiteral("sequencia_etiqueta"), sequenciaCaixa)
        .bind(QStringLiteral("amostra"), amostra)
        .bind(QStringLiteral("amostra_automatica"), amostraAutomatica)
        .bind(QStringLiteral("user_separacao_amostra"), db::orNull(usuarioSeparacao, db::typedNull<QString>()))
        .bind(QStringLiteral("data_separacao_amostra"), db::dateTimeOrNull(dataSeparacao))
        .bind(QStringLiteral("ultima_etiqueta_lote"), ultimaEtiquetaLote ? 1 : 0)
        .bind(QStringLiteral("id_tabela_pcp"), idOrdem)
        .bind(QStringLiteral("id_pre_etiqueta"), preEtiqueta)
        .exec();
}

} // namespace prodauto::rules
