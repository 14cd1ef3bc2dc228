/*
 * Records one produced package as a production entry. GravarEntradaProducao draws the entry id,
 * the movement kind and the box number from the database, leaves them in the reading thread's
 * fields, and inserts the entry row from those fields, the form and the product query. It then has
 * the produced quantity checked and writes a journal entry. The statement builders return only SQL
 * text: sequence and user expressions are spliced in by dialect, while values are bound by name.
 * The draw must come first, because the insert and the journal both use the id it yields.
 */
#include "entradaproducao.h"

#include "etiquetaproducao.h"
#include "ordemproducao.h"

#include "common/kavroutils.h"
#include "labels/numerocaixa.h"
#include "platform/db/databaseerror.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"
#include "station/packagenumbers.h"
#include "station/tthreadleitura.h"

#include <QDateTime>

namespace prodauto::rules {

using db::SqlQuery;
using station::TThreadLeitura;

namespace statements {

// Returns one row even when no movement type matches: the scalar subquery then gives a null
// codigo_especie and the id is still drawn. The sequence expression is SQL text and cannot be
// bound, so it is spliced in.
QString NovoIdLoteEntrada(const QString &sequenceExpression)
{
    // With the kind of movement (especie) of the station's production movement type, which
    // every entry records: one trip for both.
    return QStringLiteral(" select %1 id_lote_entrada, \n"
                          "        (select t.codigo_especie from kavro_mat.tipo_movimentacao t \n"
                          "          where t.codigo_tipo_movimentacao = :tipo_movimentacao) codigo_especie \n"
                          "   from dual ")
        .arg(sequenceExpression);
}

// The column list and the joins belong together: the columns go into the select list and the joins
// after "from dual". The three texts are passed to a single arg() call, which substitutes them in
// one pass, so a percent sign inside one of them is not taken for a placeholder. Needs
// :id_linha_producao bound besides :tipo_movimentacao.
QString NovoIdLoteEntradaENumeroCaixa(const db::Dialect &d)
{
    // The entry's id and movement kind with the box number drawn for the entry's line
    // (:id_linha_producao): one trip for all three.
    return QStringLiteral(" select %1 id_lote_entrada, \n"
                          "        (select t.codigo_especie from kavro_mat.tipo_movimentacao t \n"
                          "          where t.codigo_tipo_movimentacao = :tipo_movimentacao) codigo_especie, \n"
                          "        %2 \n"
                          "   from dual \n%3")
        .arg(d.nextValue(QStringLiteral("kavro_pcp.sq_lote_entrada")), labels::boxNumberColumns(d),
             labels::boxNumberJoins());
}

// Columns and values pair by position, so a column added to one list needs its value at the same
// place in the other. The user expression is spliced in as SQL, not bound. The casts give the two
// parameters a numeric type to compare with 0: an id_processo of 7 is stored as 7, and 0 becomes
// null.
QString Q_InsereLoteEntrada(const QString &userExpression)
{
    // A standard weight or process of 0 means none: stored as null.
    return QStringLiteral(
               "INSERT INTO kavro_pcp.lote_entrada\n"
               "  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,\n"
               "   especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via,\n"
               "   reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa,\n"
               "   data_etiqueta, usuario_criacao, id_idioma, data_impressa, sexo, origem, nome_terminal, id_tabela_pcp,\n"
               "   id_item_tabela_pcp, id_parametro_lote, id_linha_producao, codigo_sif, utiliza_processo_producao,\n"
               "   peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda, data_abate, peso_padrao_real,\n"
               "   id_processo)\n"
               "VALUES\n"
               "  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,\n"
               "   :especie_movimento, :data_validade, :quantidade, :tipo_embalagem, :tara_total, 0, 0,\n"
               "   :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado, :tara_embalagem, :tara_caixa,\n"
               "   :data_etiqueta, %1, :id_idioma, :data_impressa, :sexo, :origem, :nome_terminal, :id_tabela_pcp,\n"
               "   :id_item_tabela_pcp, :id_parametro_lote, :id_linha_producao, :codigo_sif, 0,\n"
               "   0, 0, 0, :id_ordem_venda, :data_abate, NULLIF(CAST(:peso_padrao_real AS NUMERIC), 0),\n"
               "   NULLIF(CAST(:id_processo AS NUMERIC), 0))")
        .arg(userExpression);
}

} // namespace statements

namespace {

// The day of a date-time to bind, at midnight; null when there is none.
QVariant dayOrNull(const QVariant &value)
{
    // A null is handed on as dateTimeOrNull made it, instead of being turned into a date.
    // Otherwise the time is dropped: 14:35 on a day becomes 00:00 of that same day.
    const QVariant when = db::dateTimeOrNull(value);
    return when.isNull() ? when : QVariant(QDateTime(when.toDateTime().date(), QTime(0, 0)));
}

} // namespace

// Sets vIdLoteEntrada, v_especieMovimento and numero_caixa on the thread before the insert. Only a
// database error of the combined draw is caught here; a later one goes to the caller with those
// fields already changed.
void GravarEntradaProducao(TThreadLeitura &thread)
{
    // Two sources in one query object: the order and order item ids are taken from the values it
    // was bound with, the sales order id from its result.
    const db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    const db::SqlQuery &parametros = thread.form().Q_Parametros;
    // A parameter query that has no SQL yet is not read; the type is then null. The original value
    // goes into the entry, its text form only into the movement kind lookup.
    const QVariant tipoProducao = parametros.sql().isEmpty() ? QVariant() : parametros.value(QStringLiteral("producao"));

    // The type is bound as text, as the ERP's single-value lookup has always compared it.
    const QVariant tipoMovimentacao =
        tipoProducao.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(tipoProducao.toString());
    // The id, the movement kind and the box number in one statement. A box number that
    // cannot be drawn must not take the package with it: the statement is contained, and on
    // failure the id is drawn alone and the box number by itself, contained as ever.
    SqlQuery id(QStringLiteral("Data_Base"));
    bool drawnTogether = false;
    {
        // The savepoint lives just as long as this block. When exec() throws, release() is skipped
        // and the savepoint ends here, before the separate draw runs.
        db::Savepoint contained;
        try {
            id.setSql(statements::NovoIdLoteEntradaENumeroCaixa(id.dialect()));
            id.bind(QStringLiteral("tipo_movimentacao"), tipoMovimentacao)
                .bind(QStringLiteral("id_linha_producao"), thread.vLinhaProducao)
                .exec();
            contained.release();
            // Reached only once both the statement and the release have succeeded, so any caught
            // error leads to the separate draw.
            drawnTogether = true;
        } catch (const db::DatabaseError &) {
        }
    }
    if (!drawnTogether) {
        id.setSql(statements::NovoIdLoteEntrada(id.dialect().nextValue(QStringLiteral("kavro_pcp.sq_lote_entrada"))));
        // The line id bound for the combined statement has no placeholder in this one, so the old
        // bindings are dropped first. An error here is not caught: without an id there is no
        // entry.
        id.clearBindings();
        id.bind(QStringLiteral("tipo_movimentacao"), tipoMovimentacao).exec();
    }
    // Kept as a double and cast back to qint64 for the insert and the journal; whole numbers up to
    // 2^53 survive that exactly.
    thread.vIdLoteEntrada = double(id.toInt(QStringLiteral("id_lote_entrada")));
    const QVariant especie = id.value(QStringLiteral("codigo_especie"));
    thread.v_especieMovimento = especie.isNull() ? QString() : especie.toString();

    thread.Monitoragem(QStringLiteral("Gerando Numero Caixa"));
    // After a combined draw the number is read from the row already fetched; calling
    // GeraNumeroCaixa as well would draw a second one for the same package.
    if (drawnTogether) {
        QString codigoFabrica;
        thread.numero_caixa = labels::boxNumberOf(id, codigoFabrica);
    } else {
        thread.numero_caixa = GeraNumeroCaixa(thread);
    }
    thread.Monitoragem(QStringLiteral("Gerado Numero Caixa:") + thread.numero_caixa);

    SqlQuery insert(QStringLiteral("Data_Base"));
    insert.setSql(statements::Q_InsereLoteEntrada(insert.dialect().databaseUser()));
    // Missing order ids are bound as typed nulls, so the parameter keeps its numeric type. A
    // language of 0 means none chosen: with idioma 0 and idioma_padrao 1, 1 is stored.
    insert.bind(QStringLiteral("id_lote_entrada"), qint64(thread.vIdLoteEntrada))
        .bind(QStringLiteral("numero_caixa"), db::textOrNull(thread.numero_caixa))
        .bind(QStringLiteral("data_producao"), db::dateTimeOrNull(thread.data_producao))
        .bind(QStringLiteral("sequencial_produto"), station::wholeNumber(thread.FSequencialProduto, "Produto"))
        .bind(QStringLiteral("peso"), thread.Peso_Gravar)
        .bind(QStringLiteral("tipo_movimento"), db::orNull(tipoProducao, db::typedNull<double>()))
        .bind(QStringLiteral("especie_movimento"), db::textOrNull(thread.v_especieMovimento))
        .bind(QStringLiteral("data_validade"), db::dateTimeOrNull(thread.data_Validade))
        .bind(QStringLiteral("quantidade"), station::wholeNumber(thread.FPecas, "Peças"))
        .bind(QStringLiteral("tipo_embalagem"), QStringLiteral("1"))
        .bind(QStringLiteral("tara_total"), thread.p_tara)
        .bind(QStringLiteral("reprocessamento"), thread.reprocessa ? 1 : 0)
        .bind(QStringLiteral("reimpressao"), thread.reimpressao ? 1 : 0)
        .bind(QStringLiteral("codigo_almoxarifado"), thread.codigo_almoxarifado)
        .bind(QStringLiteral("tara_embalagem"), thread.tara_embalagem)
        .bind(QStringLiteral("tara_caixa"), thread.peso_embalagem_externa)
        .bind(QStringLiteral("data_etiqueta"), thread.packageServerTime())
        .bind(QStringLiteral("id_idioma"), thread.idioma != 0 ? thread.idioma : thread.idioma_padrao)
        .bind(QStringLiteral("data_impressa"), db::dateTimeOrNull(thread.data_impressa))
        .bind(QStringLiteral("sexo"), db::textOrNull(thread.sexo))
        .bind(QStringLiteral("origem"), db::textOrNull(thread.Origem))
        .bind(QStringLiteral("nome_terminal"), db::textOrNull(thread.form().edtestacao))
        .bind(QStringLiteral("id_tabela_pcp"),
              db::orNull(detalhes.boundValue(QStringLiteral("ORDEM_PRODUCAO")), db::typedNull<qlonglong>()))
        .bind(QStringLiteral("id_item_tabela_pcp"),
              db::orNull(detalhes.boundValue(QStringLiteral("ID_ITEM_TABELA_PCP")), db::typedNull<qlonglong>()))
        .bind(QStringLiteral("id_parametro_lote"), thread.parametro_lote)
        .bind(QStringLiteral("id_linha_producao"), thread.vLinhaProducao)
        .bind(QStringLiteral("codigo_sif"), QString::number(thread.form().codigoSIF))
        .bind(QStringLiteral("id_ordem_venda"), db::orNull(detalhes.value(QStringLiteral("id_ordem_venda")), db::typedNull<qlonglong>()))
        .bind(QStringLiteral("data_abate"), dayOrNull(thread.data_abate))
        .bind(QStringLiteral("peso_padrao_real"), thread.vPesoPadraoReal)
        .bind(QStringLiteral("id_processo"), thread.vIdProcesso)
        .exec();

    // Runs after the insert; if it throws, the journal entry below is not written.
    VerificaQuantidadeProduzida(thread);

    station::JournalEntry entry;
    entry.id_pre_etiqueta = station::wholeNumber(thread.FNumeroCaixa, "Pré-etiqueta");
    entry.id_lote_entrada = qint64(thread.vIdLoteEntrada);
    entry.data_producao = db::dateTimeOrNull(thread.data_producao);
    entry.id_linha_producao = qint64(thread.vLinhaProducao);
    entry.string_plc = thread.FRetorno;
    entry.mensagem_erro = QStringLiteral("Gerado Lote Entrada");
    // An empty order number is journaled as null and is not passed to the whole-number conversion.
    entry.id_tabela_pcp = thread.numero_op.isEmpty() ? QVariant() : QVariant(station::wholeNumber(thread.numero_op, "Ordem"));
    TThreadLeitura::GravarProducaoAutomatica(entry);
}

} // namespace prodauto::rules
