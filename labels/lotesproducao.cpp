// Production lot records of a label copy and their undo (TGeraEtiquetaTesteira).

#include "geraetiquetatesteira.h"
#include "numberformat.h"

#include "common/apperror.h"
#include "common/kavroutils.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"

#include <optional>

namespace prodauto::labels {

using db::SqlQuery;
using db::typedNull;

namespace {

// The line feed is part of the wording by which translatedLabelMessage recognises "Problemas ao
// gerar Etiqueta Testeira!", so changing it here means changing that table too.
const QString CR = QStringLiteral("\n");

// Parameters are bound by name in GerarLoteEntrada. A new column has to be added in three places:
// the column list, the values and the bind chain.
const char *const InsereLoteEntradaSql = R"( INSERT INTO /*PRG #8214*/ kavro_pcp.lote_entrada
  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento,
   id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total, reimpressao, producao, reprocessamento,
   tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma, id_item_tabela_pcp, data_impressa, data_abate,
   id_lote_anterior, data_congelamento, sexo, codigo_sif, id_local_producao, id_linha_producao, id_ordem_venda,
   sequencial_pedido, id_pallet, nome_terminal, peso_padrao_real, ID_PROCESSO, AGRUPARPROCESSO,
   UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA, ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE,
   ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM)
VALUES
  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,
   :especie_movimento, :id_parametro_lote, :data_validade, :quantidade, :tipo_embalagem, :tara_total,
   :reimpressao, :producao, :reprocessamento, :tara_embalagem, :tara_caixa, :id_tabela_pcp, :id_idioma,
   :id_item_tabela_pcp, :data_impressa, :data_abate, :id_lote_anterior, :data_congelamento, :sexo,
   :codigo_sif , :id_local_producao, :id_linha_producao , :id_ordem_venda , :sequencial_pedido , :id_pallet ,
   :nome_terminal , :peso_padrao_real , :ID_PROCESSO , :AGRUPARPROCESSO , :UTILIZA_PROCESSO_PRODUCAO ,
   :QTDE_VARA , :ID_RECIPIENTE_INDUSTRIAL , :TARA_TOTAL_VARA , :PESO_RECIPIENTE , :ID_RECEPCAO_ORIGEM ,
   :ID_RASTREIO_ORIGEM ))";

// The reprocessed box, with the warehouse of its material when the row has none.
const char *const CaixaReprocessadaSql = R"(SELECT /*PRG #8214*/
       l.id_lote_entrada,
       l.sequencial_produto,
       COALESCE(l.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado,
       l.numero_caixa,
       l.data_producao,
       l.peso,
       l.tipo_movimento,
       l.especie_movimento
  FROM kavro_pcp.lote_entrada l
  JOIN kavro_ven.produto p ON p.sequencial_produto = l.sequencial_produto
  JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material
 WHERE l.id_lote_entrada = :id_lote_entrada)";

// The booking is a database function, run by selecting it, and its result is not read.
// :id_lote_entrada occurs twice in the call but is bound once by name.
const char *const LancaContaCorrenteLoteSql =
    "SELECT pkg_conta_corrente_lote_incluir(:id_lote_entrada, NULL, NULL, NULL, NULL, NULL, :sequencial_produto,\n"
    "       :codigo_almoxarifado, :numero_caixa, :data_producao, :peso, :id_lote_entrada,\n"
    "       :tipo_movimento, :especie_movimento, NULL, 'S', 0)\n"
    "  FROM dual";

// %1 and %2 take the dialect's SQL expressions for the current time and the database user, which
// must be part of the statement's text and cannot be bound as values.
const char *const InsereProducaoAutomaticaSql = R"( insert into kavro_pcp.producao_automatica
      (id_producao_automatica, id_linha_producao,  id_pre_etiqueta, id_lote_entrada,
       data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
 values
      (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada,
       :data_producao, %1, %2, :string_plc, :mensagem_erro, :id_tabela_pcp, :origem_automatica))";

// Shelf positions. %1 picks the shelves: those of the product or the loose ones.
// A shelf whose last position is taken.
const char *const PrateleiraCheiaSql = R"(SELECT it.id_item_prateleira
  FROM (SELECT /*PRG #8214*/ MAX(i.id_item_prateleira) id_item_prateleira, pa.numero_prateleira
          FROM kavro_pcp.prateleira pa
          JOIN kavro_pcp.item_prateleira i ON i.id_prateleira = pa.id_prateleira
         WHERE pa.sequencial_produto %1
         GROUP BY pa.numero_prateleira) v
  JOIN kavro_pcp.item_prateleira it ON it.id_item_prateleira = v.id_item_prateleira
 WHERE it.id_lote_entrada IS NOT NULL)";

// The free position with the lowest order of each shelf, by aisle and shelf number.
const char *const MenorPosicaoLivreSql = R"(SELECT it.id_item_prateleira
  FROM (SELECT /*PRG #8214*/ COALESCE(MIN(i.ordem), 0) proxima, pa.numero_prateleira
          FROM kavro_pcp.prateleira pa
          JOIN kavro_pcp.item_prateleira i ON i.id_prateleira = pa.id_prateleira
         WHERE pa.sequencial_produto %1
           AND i.id_lote_entrada IS NULL
         GROUP BY pa.numero_prateleira) v
  JOIN kavro_pcp.prateleira pr ON pr.numero_prateleira = v.numero_prateleira
  JOIN kavro_pcp.item_prateleira it ON it.id_prateleira = pr.id_prateleira AND it.ordem = v.proxima
 WHERE pr.sequencial_produto %1
   AND it.id_lote_entrada IS NULL
 ORDER BY pr.corredor, pr.numero_prateleira)";

// The free position that follows the highest taken order, by aisle and shelf number.
const char *const PosicaoSeguinteSql = R"(SELECT /*PRG #8214*/ it.id_item_prateleira
  FROM (SELECT COALESCE(MAX(i.ordem), 0) + 1 proxima
          FROM kavro_pcp.prateleira pa
          JOIN kavro_pcp.item_prateleira i ON i.id_prateleira = pa.id_prateleira
         WHERE pa.sequencial_produto %1
           AND i.id_lote_entrada IS NOT NULL) v
  JOIN kavro_pcp.item_prateleira it ON it.ordem = v.proxima
  JOIN kavro_pcp.prateleira pr ON pr.id_prateleira = it.id_prateleira
 WHERE pr.sequencial_produto %1
   AND it.id_lote_entrada IS NULL
 ORDER BY pr.corredor, pr.numero_prateleira)";

// A date-time parameter: null when the value is not a date.
QVariant dateParameter(const QDateTime &value)
{
    // The null keeps its date-time type, so the parameter is typed even when it has no value.
    return value.isValid() ? QVariant(value) : typedNull<QDateTime>();
}

// For values read back from a query. One that is not already a date-time goes through the database
// conversion first, and the overload above then turns an invalid result into null.
QVariant dateParameter(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return typedNull<QDateTime>();
    return dateParameter(value.metaType().id() == QMetaType::QDateTime ? value.toDateTime()
                                                                       : db::dateTimeFromDatabase(value));
}

// The day of a date-time, at midnight (what the statement's trunc() made of it).
QVariant dayParameter(const QDateTime &value)
{
    // 10 May 14:30 becomes 10 May 00:00. The lot row stores its production, expiry and printed
    // dates this way, while the slaughter and freezing dates keep their time.
    return value.isValid() ? QVariant(QDateTime(value.date(), QTime(0, 0))) : typedNull<QDateTime>();
}

QVariant nullWhenZero(double value)
{
    // In the lot row a zero process, container or standard weight means none and is stored as
    // null, not as 0.
    return value == 0 ? typedNull<double>() : QVariant(value);
}

QVariant nullWhenZeroOrNull(const QVariant &value)
{
    // A text that is no number also converts to 0 and so becomes null.
    return value.isNull() || !value.isValid() || value.toDouble() == 0 ? typedNull<double>() : value;
}

QVariant textParameter(const QVariant &value)
{
    // Only a null or invalid value becomes null; an empty text stays an empty text, and other
    // types are turned into text.
    return value.isNull() || !value.isValid() ? typedNull<QString>() : QVariant(value.toString());
}

} // namespace

// Writes the copy's lot row and then the records that hang on it: the previous box of a
// reprocessing, the internal labels and the station journal. It opens no transaction around these
// steps, so a failure in a later one is undone by CancelarProducao. Nothing is written for a label
// that was not validated.
void TGeraEtiquetaTesteira::GerarLoteEntrada()
{
    if (!validouEtq)
        return;
    // A reference, not a copy: the id stored through etiqueta just below is the one the binds read
    // through e.
    const TEtiqueta &e = etiqueta;
    try {
        // The id is kept in the job because the later steps, AtualizarLoteAbate and
        // CancelarProducao all find the row by it.
        etiqueta.idLoteEntradaGerado = kavro::ProximoValorSequencia(QStringLiteral("kavro_pcp.sq_lote_entrada"));

        SqlQuery q(dataBaseNameThread, QString::fromUtf8(InsereLoteEntradaSql));
        q.bind(QStringLiteral("id_lote_entrada"), e.idLoteEntradaGerado)
            .bind(QStringLiteral("numero_caixa"), e.numeroCaixa)
            .bind(QStringLiteral("data_producao"), dayParameter(e.dataProducao))
            .bind(QStringLiteral("data_validade"), dayParameter(e.dataValidade))
            .bind(QStringLiteral("data_impressa"), dayParameter(e.dataImpressa))
            .bind(QStringLiteral("sequencial_produto"), e.sequencialProduto)
            .bind(QStringLiteral("peso"), e.pesoLiquido)
            .bind(QStringLiteral("tipo_movimento"), e.tipoMovimento)
            .bind(QStringLiteral("especie_movimento"), e.especieMovimento)
            .bind(QStringLiteral("id_parametro_lote"), e.idParametroLote)
            .bind(QStringLiteral("quantidade"), e.qtdPC)
            .bind(QStringLiteral("tipo_embalagem"), e.tipoEmbalagem)
            .bind(QStringLiteral("tara_total"), e.tara)
            .bind(QStringLiteral("tara_embalagem"), e.taraEmbalagem)
            .bind(QStringLiteral("tara_caixa"), e.taraCaixa)
            .bind(QStringLiteral("reimpressao"), e.reimpressao)
            .bind(QStringLiteral("producao"), e.producao)
            .bind(QStringLiteral("reprocessamento"), e.reprocessamento)
            .bind(QStringLiteral("id_tabela_pcp"), e.idTabelaPcp)
            .bind(QStringLiteral("id_item_tabela_pcp"), e.idItemTabelaPcp)
            .bind(QStringLiteral("id_idioma"), e.idIdioma)
            .bind(QStringLiteral("data_abate"), dateParameter(e.dataAbate))
            .bind(QStringLiteral("data_congelamento"), dateParameter(e.dataCongelamento))
            .bind(QStringLiteral("id_lote_anterior"), e.idLoteAnteriorRep)
            .bind(QStringLiteral("sexo"), textParameter(e.sexo))
            .bind(QStringLiteral("codigo_sif"), e.codigoSif)
            .bind(QStringLiteral("id_local_producao"), e.idLocalProducao)
            .bind(QStringLiteral("id_linha_producao"), e.idLinhaProducao)
            .bind(QStringLiteral("id_ordem_venda"), e.idOrdemVenda)
            .bind(QStringLiteral("sequencial_pedido"), e.sequencialPedido)
            .bind(QStringLiteral("id_pallet"), e.idPallet)
            .bind(QStringLiteral("nome_terminal"), e.nomeTerminal)
            .bind(QStringLiteral("peso_padrao_real"), nullWhenZero(e.pesoPadraoReal))
            .bind(QStringLiteral("ID_PROCESSO"), nullWhenZero(e.idProcesso))
            .bind(QStringLiteral("AGRUPARPROCESSO"), e.agruparProcesso)
            .bind(QStringLiteral("UTILIZA_PROCESSO_PRODUCAO"), e.utilizaProcessoProducao ? 1 : 0)
            .bind(QStringLiteral("QTDE_VARA"), e.qtdeVara)
            .bind(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL"), nullWhenZero(e.idRecipienteIndustrial))
            .bind(QStringLiteral("TARA_TOTAL_VARA"), e.taraTotalVara)
            .bind(QStringLiteral("PESO_RECIPIENTE"), e.pesoRecipiente)
            .bind(QStringLiteral("ID_RECEPCAO_ORIGEM"), nullWhenZeroOrNull(e.idRecepcaoOrigem))
            .bind(QStringLiteral("ID_RASTREIO_ORIGEM"), nullWhenZeroOrNull(e.idRastreioOrigem))
            .exec();

        // These steps come after the insert since the internal labels and the journal row store
        // the new row's id.
        if (e.reprocessamento == 1)
            reprocessPreviousBox();
        if (e.Q_EtiquetaInterna && e.Q_EtiquetaInterna->isOpen())
            linkInternalLabels();
        if (e.geraProducaoAutomatica)
            insertStationJournalRow();
    } catch (const std::exception &erro) {
        // The operator is told first, then the production is undone with the same text behind a
        // "05-" prefix that tells which step failed. AtualizarLoteAbate does the same with "06-"
        // and AtualizarPrateleira uses "01-".
        const QString mensagem = QStringLiteral("Problemas ao gerar Etiqueta Testeira! ") + CR + messageOf(erro);
        MostrarMensagem(mensagem, 12, true);
        CancelarProducao(QStringLiteral("05-") + mensagem);
        // The message has already been shown, so what leaves here carries no text of its own.
        throw SilentAbort();
    }
}

// The reprocessed box is cancelled and its weight goes back into the lot account.
void TGeraEtiquetaTesteira::reprocessPreviousBox()
{
    // The cancel mark and the account entry share one transaction, so that a box is not marked
    // cancelled without its weight being booked.
    db::Transaction transacao(dataBaseNameThread);
    SqlQuery caixa(dataBaseNameThread, QString::fromUtf8(CaixaReprocessadaSql));
    caixa.bind(QStringLiteral("id_lote_entrada"), etiqueta.idLoteAnteriorRep).exec();
    // No row comes back when the box does not exist or its product or material cannot be joined.
    // Then neither the mark nor the booking is made and the commit changes nothing.
    if (!caixa.isEmpty()) {
        SqlQuery cancela(dataBaseNameThread);
        cancela.addLine(QStringLiteral("UPDATE KAVRO_PCP.LOTE_ENTRADA"));
        cancela.addLine(QStringLiteral("   SET REPROCESSAMENTO = 1,"));
        cancela.addLine(QStringLiteral("       CANCELADO = 1"));
        cancela.addLine(QStringLiteral(" WHERE ID_LOTE_ENTRADA = :id_lote_entrada"));
        cancela.bind(QStringLiteral("id_lote_entrada"), etiqueta.idLoteAnteriorRep).exec();

        // The booking takes its values from the row read before the update, and the warehouse is
        // the material's when the row itself had none.
        SqlQuery conta(dataBaseNameThread, QString::fromUtf8(LancaContaCorrenteLoteSql));
        conta.bind(QStringLiteral("id_lote_entrada"), caixa.value(QStringLiteral("id_lote_entrada")))
            .bind(QStringLiteral("sequencial_produto"), caixa.value(QStringLiteral("sequencial_produto")))
            .bind(QStringLiteral("codigo_almoxarifado"), caixa.value(QStringLiteral("codigo_almoxarifado")))
            .bind(QStringLiteral("numero_caixa"), textParameter(caixa.value(QStringLiteral("numero_caixa"))))
            .bind(QStringLiteral("data_producao"), dateParameter(caixa.value(QStringLiteral("data_producao"))))
            .bind(QStringLiteral("peso"), caixa.value(QStringLiteral("peso")))
            .bind(QStringLiteral("tipo_movimento"), caixa.value(QStringLiteral("tipo_movimento")))
            .bind(QStringLiteral("especie_movimento"), textParameter(caixa.value(QStringLiteral("especie_movimento"))))
            .exec();
    }
    transacao.commit();
}

// Internal labels of the box point at its new lot row; the dataset is read again afterwards.
void TGeraEtiquetaTesteira::linkInternalLabels()
{
    // The caller must have checked that the dataset is set and open, as it is used here without a
    // test. With no rows nothing is updated, but the dataset is still reopened.
    LabelDataset &internas = *etiqueta.Q_EtiquetaInterna;
    for (int row = 0; row < internas.rowCount(); ++row) {
        SqlQuery q(dataBaseNameThread);
        q.addLine(QStringLiteral("UPDATE KAVRO_PCP.ETIQUETA_INTERNA"));
        q.addLine(QStringLiteral("   SET ID_LOTE_ENTRADA  = :id_lote_entrada"));
        q.addLine(QStringLiteral(" WHERE ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA"));
        q.bind(QStringLiteral("id_lote_entrada"), etiqueta.idLoteEntradaGerado)
            .bind(QStringLiteral("ID_ETIQUETA_INTERNA"), internas.value(row, QStringLiteral("ID")).toDouble())
            .exec();
    }
    internas.close();
    internas.open();
}

// The station journal row of a label thread's production ("origem_automatica" 0).
void TGeraEtiquetaTesteira::insertStationJournalRow()
{
    SqlQuery sequencia(dataBaseNameThread);
    // The next value of a sequence is written differently on each database, so the expression
    // comes from the dialect and only the column alias is fixed.
    sequencia.setSql(QStringLiteral(" select %1 id_producao_automatica from dual")
                         .arg(sequencia.dialect().nextValue(QStringLiteral("kavro_pcp.sq_producao_automatica"))));
    const QVariant id = sequencia.exec().value(QStringLiteral("id_producao_automatica"));

    const TEtiqueta &e = etiqueta;
    // Reading, pieces and weight are joined by "%", the weight multiplied by 1000 and marked as
    // grams: reading R with 5 pieces and a net weight of 12.5 gives "R%05%12500g".
    const QString stringPlc = e.PreEtiquetasLeitura + QLatin1Char('%') + formatFloat(QStringLiteral("00"), e.PreEtiquetaQtdePecas)
        + QLatin1Char('%') + floatToText(e.pesoLiquido * 1000) + QLatin1Char('g');

    SqlQuery q(dataBaseNameThread);
    // The two-argument form of arg() fills both places in one pass, so a "%" inside the first
    // expression cannot be taken for the second place.
    q.setSql(QString::fromUtf8(InsereProducaoAutomaticaSql).arg(q.dialect().now(), q.dialect().databaseUser()));
    // mensagem_erro holds a text of success here: the row is written as the last step, after the
    // lot row was generated.
    q.bind(QStringLiteral("id_producao_automatica"), id)
        .bind(QStringLiteral("id_linha_producao"), e.idLinhaProducao)
        .bind(QStringLiteral("id_pre_etiqueta"), e.PreEtiquetaID)
        .bind(QStringLiteral("id_lote_entrada"), e.idLoteEntradaGerado)
        .bind(QStringLiteral("data_producao"), dateParameter(e.dataProducao))
        .bind(QStringLiteral("string_plc"), stringPlc)
        .bind(QStringLiteral("mensagem_erro"), QStringLiteral("Gerado Lote Entrada (Saída de Produção)"))
        .bind(QStringLiteral("id_tabela_pcp"), e.idTabelaPcp)
        .bind(QStringLiteral("origem_automatica"), 0)
        .exec();
}

// Records how many pieces of each slaughter lot went into the box just generated. It needs the id
// stored by GerarLoteEntrada and so has to run after it.
void TGeraEtiquetaTesteira::AtualizarLoteAbate()
{
    if (!validouEtq || !etiqueta.listaLoteAbate)
        return;
    // Moving the list out leaves its holder set but emptied, and the reset clears the holder. A
    // second call then returns at the check above instead of adding the same pieces again, and
    // that holds after a failure too.
    const QList<TLoteAbate> lotes = std::move(*etiqueta.listaLoteAbate);
    etiqueta.listaLoteAbate.reset();
    try {
        for (const TLoteAbate &lote : lotes) {
            // The id is drawn before it is known whether a row has to be inserted. When the update
            // finds one, the number stays unused and the sequence has a gap.
            const double id = kavro::ProximoValorSequencia(QStringLiteral("KAVRO_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE"));
            // Each slaughter lot is committed by itself, so the ones before a failing entry are
            // already stored when the handler runs.
            db::Transaction transacao(dataBaseNameThread);
            SqlQuery soma(dataBaseNameThread);
            soma.addLine(QStringLiteral(" update/*prg #8214*/ kavro_pcp.lote_entrada_lote_abate"));
            // Adds to the count instead of replacing it. If the list names one lot twice, with 3
            // and 2 pieces, the first entry inserts 3 and the second raises it to 5.
            soma.addLine(QStringLiteral("    set quantidade_peca = quantidade_peca + :quantidade_peca"));
            soma.addLine(QStringLiteral("  where id_lote_entrada = :id_lote_entrada"));
            soma.addLine(QStringLiteral("    and id_lote_abate = :id_lote_abate"));
            soma.bind(QStringLiteral("quantidade_peca"), lote.quantidadePeca)
                .bind(QStringLiteral("id_lote_entrada"), etiqueta.idLoteEntradaGerado)
                .bind(QStringLiteral("id_lote_abate"), lote.idLoteAbate)
                .exec();
            // No row matched, so this is the first entry of the slaughter lot for this box.
            if (soma.numRowsAffected() <= 0) {
                SqlQuery insere(dataBaseNameThread);
                insere.addLine(QStringLiteral(" insert into  kavro_pcp.lote_entrada_lote_abate"));
                insere.addLine(QStringLiteral("  (quantidade_peca, id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate)"));
                insere.addLine(QStringLiteral(" values"));
                insere.addLine(QStringLiteral("  (:quantidade_peca, :id_lote_entrada_lote_abate, :id_lote_entrada, :id_lote_abate)"));
                insere.bind(QStringLiteral("quantidade_peca"), lote.quantidadePeca)
                    .bind(QStringLiteral("id_lote_entrada_lote_abate"), id)
                    .bind(QStringLiteral("id_lote_entrada"), etiqueta.idLoteEntradaGerado)
                    .bind(QStringLiteral("id_lote_abate"), lote.idLoteAbate)
                    .exec();
            }
            transacao.commit();
        }
    } catch (const std::exception &erro) {
        const QString mensagem = QStringLiteral("Problemas ao gerar Etiqueta Testeira! ") + CR + messageOf(erro);
        MostrarMensagem(mensagem, 12, true);
        CancelarProducao(QStringLiteral("06-") + mensagem);
        throw SilentAbort();
    }
}

// Puts the box on a shelf position: "P" looks at the shelves of the product, "A" at those without
// a product, and for another type nothing is changed. Choosing the position and taking it happen
// in one transaction.
void TGeraEtiquetaTesteira::AtualizarPrateleira()
{
    const QString tipo = etiqueta.tipoPrateleira;
    try {
        db::Transaction transacao(dataBaseNameThread);
        if (tipo == QLatin1String("P") || tipo == QLatin1String("A")) {
            // The condition replaces %1 in the shelf queries. One arg() call fills each occurrence
            // of it, which matters because two of the queries use it twice.
            const QString prateleiras = tipo == QLatin1String("P") ? QStringLiteral("= :sequencial_produto") : QStringLiteral("IS NULL");
            const auto firstPosition = [&](const char *sql) {
                SqlQuery q(dataBaseNameThread, QString::fromUtf8(sql).arg(prateleiras));
                // Only the "P" condition contains the parameter; the "IS NULL" one has nothing to
                // bind.
                if (tipo == QLatin1String("P"))
                    q.bind(QStringLiteral("sequencial_produto"), etiqueta.sequencialProduto);
                return q.exec().value(0);
            };
            // Until a shelf is full, boxes go after the highest taken order and gaps are left
            // alone; afterwards the lowest free order is used. On one shelf with positions 1 to 6
            // of which 1, 2 and 4 are taken, the next box goes to 5. Once 6 is taken, the box
            // after it goes to 3.
            const bool algumaCheia = !firstPosition(PrateleiraCheiaSql).isNull();
            const QVariant posicao = firstPosition(algumaCheia ? MenorPosicaoLivreSql : PosicaoSeguinteSql);
            // Without a free position nothing is written and the production goes on without a
            // shelf.
            if (!posicao.isNull()) {
                // The box's lot row, as one value: a box number held by several rows is an error.
                QVariant idLoteEntrada = typedNull<double>();
                // With an empty box number, or one that no lot row has, the value stays null and
                // the chosen position remains free.
                if (!etiqueta.numeroCaixa.isEmpty()) {
                    SqlQuery caixa(dataBaseNameThread, QStringLiteral("SELECT id_lote_entrada FROM kavro_pcp.lote_entrada "
                                                                      "WHERE numero_caixa = :numero_caixa"));
                    caixa.bind(QStringLiteral("numero_caixa"), etiqueta.numeroCaixa).exec();
                    // The throw lands in the handler below, so the copy's production is undone
                    // with this text as its reason.
                    if (caixa.size() > 1)
                        throw AppError(QStringLiteral("A caixa %1 pertence a mais de um lote de entrada.").arg(etiqueta.numeroCaixa));
                    if (!caixa.isEmpty())
                        idLoteEntrada = caixa.value(0);
                }
                SqlQuery ocupa(dataBaseNameThread);
                ocupa.addLine(QStringLiteral("UPDATE /*PRG #8214*/ kavro_pcp.item_prateleira"));
                ocupa.addLine(QStringLiteral("   SET id_lote_entrada = :id_lote_entrada"));
                ocupa.addLine(QStringLiteral(" WHERE id_item_prateleira = :id_item_prateleira"));
                ocupa.bind(QStringLiteral("id_lote_entrada"), idLoteEntrada)
                    .bind(QStringLiteral("id_item_prateleira"), posicao)
                    .exec();
            }
        }
        transacao.commit();
    } catch (const std::exception &erro) {
        // The transaction was declared inside the try block and is gone before this handler runs,
        // so CancelarProducao opens its own. Unlike in the two methods above, no message is shown
        // here and the method returns normally after the undo.
        CancelarProducao(QStringLiteral("01-") + messageOf(erro));
    }
}

// Marks the slaughter record as printed, or as printed a second time. It has no handler of its
// own, so a database error goes to the caller.
void TGeraEtiquetaTesteira::MarcarRegistroAbateImpresso()
{
    // Both updates use the same three parameters, bound in one place so that they select the same
    // records. A missing date or company is bound as null, and since "=" is not true for null, no
    // record is then marked.
    const auto bindCarcaca = [this](SqlQuery &q) {
        q.bind(QStringLiteral("CRACHA"), etiqueta.cracha)
            .bind(QStringLiteral("DATA_ABATE"), dateParameter(etiqueta.dataAbate))
            .bind(QStringLiteral("CODIGO_EMPRESA"),
                  etiqueta.codigoEmpresa.isNull() ? typedNull<double>() : QVariant(etiqueta.codigoEmpresa.toDouble()));
    };
    const auto marcaImpresso = [&] {
        SqlQuery q(dataBaseNameThread);
        q.addLine(QStringLiteral("UPDATE KAVRO_PEC.REGISTRO_ABATE"));
        q.addLine(QStringLiteral("   SET IMPRIMIU = 1"));
        // Only the first four characters of the badge are compared, so printing for "1234A" also
        // marks "1234B" of the same date and company.
        q.addLine(QStringLiteral(" WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4)"));
        q.addLine(QStringLiteral("   AND DATA_ABATE     = :DATA_ABATE"));
        q.addLine(QStringLiteral("   AND CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        bindCarcaca(q);
        q.exec();
    };

    // A first copy needs a single update, hence no transaction.
    if (!etiqueta.seta2ViaImpressa) {
        marcaImpresso();
        return;
    }
    db::Transaction transacao(dataBaseNameThread);
    // A second copy is only noted on records already printed. When there are none, the update
    // below touches no row and the label is marked as a first printing instead.
    SqlQuery segundaVia(dataBaseNameThread);
    segundaVia.addLine(QStringLiteral("UPDATE KAVRO_PEC.REGISTRO_ABATE"));
    segundaVia.addLine(QStringLiteral("   SET SEGUNDA_VIA = 1,"));
    segundaVia.addLine(QStringLiteral("       USUARIO_SEGUNDA_VIA = TRIM(%1)").arg(segundaVia.dialect().databaseUser()));
    segundaVia.addLine(QStringLiteral(" WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4)"));
    segundaVia.addLine(QStringLiteral("   AND DATA_ABATE     = :DATA_ABATE"));
    segundaVia.addLine(QStringLiteral("   AND CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    segundaVia.addLine(QStringLiteral("   AND COALESCE(IMPRIMIU,0) = 1"));
    bindCarcaca(segundaVia);
    segundaVia.exec();
    if (segundaVia.numRowsAffected() <= 0)
        marcaImpresso();
    // Covers whichever of the two marks was made.
    transacao.commit();
}

// Takes back what the copy has written, guided by the same flags of the request that led to the
// writing: it frees the shelf position, deletes the lot row and restores the reprocessed box. The
// steps share one transaction, so the undo happens as a whole. motivo goes to the database only
// when a lot row is deleted.
void TGeraEtiquetaTesteira::CancelarProducao(const QString &motivo)
{
    const TEtiqueta &e = etiqueta;
    // Without a shelf, a lot row or a reprocessed box there is nothing to take back, and no
    // transaction is opened.
    if (!e.atualizaPrateleira && !e.geraLoteEntrada && e.reprocessamento != 1)
        return;

    db::Transaction transacao(dataBaseNameThread);

    if (e.atualizaPrateleira) {
        // The position is found by the lot's id, so it is freed before the lot row itself is
        // deleted.
        SqlQuery q(dataBaseNameThread);
        q.addLine(QStringLiteral(" UPDATE /*PRG #8214*/ kavro_pcp.item_prateleira "));
        q.addLine(QStringLiteral("    SET id_lote_entrada = null "));
        q.addLine(QStringLiteral("  WHERE id_lote_entrada = :id_lote_entrada "));
        q.bind(QStringLiteral("id_lote_entrada"), e.idLoteEntradaGerado).exec();
    }

    if (e.geraLoteEntrada) {
        // The database records why the lot row goes (kavro_pcp.pkg_lote_entrada variables).
        SqlQuery motivoExclusao(dataBaseNameThread);
        // Must run before the delete, on the same session. The reason is bound as a parameter
        // since it may carry the text of an error, quotes included.
        motivoExclusao.setSql(QStringLiteral(
            "SELECT definir_variavel_sessao('pkg_lote_entrada.v_cancelando_impressao', '1'),\n"
            "       definir_variavel_sessao('pkg_lote_entrada.v_motivo_nao_impressao', :motivo)\n"
            "  FROM dual"));
        motivoExclusao.bind(QStringLiteral("motivo"), motivo).exec();
        // Clears only the cancelling flag; the reason stays in its variable until the next cancel
        // overwrites it. It is a lambda because both the failing and the normal path need it.
        const auto fimCancelamento = [this] {
            SqlQuery q(dataBaseNameThread, QStringLiteral("SELECT definir_variavel_sessao('pkg_lote_entrada.v_cancelando_impressao', '0') FROM dual"));
            q.exec();
        };
        try {
            SqlQuery apaga(dataBaseNameThread);
            apaga.addLine(QStringLiteral("     delete from kavro_pcp.lote_entrada"));
            apaga.addLine(QStringLiteral("      where id_lote_entrada = :id_lote_entrada "));
            apaga.bind(QStringLiteral("id_lote_entrada"), e.idLoteEntradaGerado).exec();
        } catch (...) {
            // The rollback comes first because some databases, PostgreSQL among them, refuse
            // further statements in a failed transaction until it is rolled back. It also takes
            // back the shelf release made above.
            transacao.rollback();
            try {
                fimCancelamento();
            } catch (const std::exception &) {
                // The connection itself failed; the variable goes with its session.
            }
            // Rethrows the error of the delete, not one from the reset: the inner handler has
            // ended by now, so the outer exception is the current one again.
            throw;
        }
        // If the flag stayed at 1, later work on this session would still count as the cancelling
        // of a print.
        fimCancelamento();
    }

    // The reverse of reprocessPreviousBox: the earlier box is valid again and the account entry
    // booked for it is removed.
    if (e.reprocessamento == 1) {
        SqlQuery devolve(dataBaseNameThread);
        devolve.addLine(QStringLiteral(" UPDATE KAVRO_PCP.LOTE_ENTRADA"));
        devolve.addLine(QStringLiteral("    SET REPROCESSAMENTO = 0,"));
        devolve.addLine(QStringLiteral("        CANCELADO = 0"));
        devolve.addLine(QStringLiteral("  WHERE ID_LOTE_ENTRADA = :id_lote_entrada"));
        devolve.bind(QStringLiteral("id_lote_entrada"), e.idLoteAnteriorRep).exec();

        // Today's newest lot-account entry of the box.
        SqlQuery conta(dataBaseNameThread);
        const db::Dialect &d = conta.dialect();
        // A piece of SQL, not a value: the day's start is worked out by the database, whose clock
        // also gives the range its end.
        const QString hoje = d.truncateDate(d.now());
        conta.addLine(QStringLiteral(" DELETE FROM kavro_pcp.conta_corrente_lote"));
        // max() picks the entry with the highest id. When the box has no entry today it yields
        // null, IN then matches nothing and no row is deleted.
        conta.addLine(QStringLiteral("  WHERE id_conta_corrente_lote IN (SELECT max(cc2.id_conta_corrente_lote)"));
        conta.addLine(QStringLiteral("                                     FROM kavro_pcp.conta_corrente_lote cc2"));
        conta.addLine(QStringLiteral("                                    WHERE cc2.id_lote_entrada = :id_lote_entrada"));
        // A half-open range: on 10 May it runs from 10 May 00:00 up to, but not including, 11 May
        // 00:00. Entries made at any time of the day are found without truncating the column.
        conta.addLine(QStringLiteral("                                      AND cc2.data_criacao >= %1").arg(hoje));
        conta.addLine(QStringLiteral("                                      AND cc2.data_criacao < %1)").arg(d.addDays(hoje, QStringLiteral("1"))));
        conta.bind(QStringLiteral("id_lote_entrada"), e.idLoteAnteriorRep).exec();
    }

    // Reached only when each step succeeded; an error on the way leaves the method before the
    // commit.
    transacao.commit();
}

} // namespace prodauto::labels
