/*
 * Stores, reads and deletes rows of kavro_pcp.etiqueta_pendente over the Data_Base connection,
 * each call with a query of its own. Marking turns the label request into text, and the lookup
 * turns that text back into a request; lookup and delete go by the entry id alone. Nothing here
 * opens or commits a transaction, so a caller that wants entry and mark to stand or fall together
 * must hold one around both.
 */
#include "owedlabels.h"

#include "labels/storedrequest.h"
#include "platform/db/sqlquery.h"

namespace prodauto::rules {

using db::SqlQuery;

namespace statements {

QString InsereEtiquetaPendente()
{
    return QStringLiteral("INSERT INTO kavro_pcp.etiqueta_pendente\n"
                          "  (id_lote_entrada, id_pre_etiqueta, id_linha_producao, numero_caixa, pedido)\n"
                          "VALUES (:id_lote_entrada, :id_pre_etiqueta, :id_linha_producao, :numero_caixa, :pedido)");
}

QString ApagaEtiquetaPendente()
{
    return QStringLiteral("DELETE FROM kavro_pcp.etiqueta_pendente WHERE id_lote_entrada = :id_lote_entrada");
}

QString EtiquetaPendente()
{
    return QStringLiteral("SELECT id_linha_producao, numero_caixa, pedido\n"
                          "  FROM kavro_pcp.etiqueta_pendente\n"
                          " WHERE id_lote_entrada = :id_lote_entrada");
}

} // namespace statements

void markLabelOwed(qint64 idLoteEntrada, const QVariant &idPreEtiqueta, qint64 idLinhaProducao,
                   const QString &numeroCaixa, const std::optional<labels::TEtiqueta> &pedido)
{
    SqlQuery q(QStringLiteral("Data_Base"), statements::InsereEtiquetaPendente());
    // Without a request, pedido is bound as a typed null, which owedLabelOf later reads as a mark
    // with no request.
    q.bind(QStringLiteral("id_lote_entrada"), idLoteEntrada)
        .bind(QStringLiteral("id_pre_etiqueta"), db::orNull(idPreEtiqueta, db::typedNull<qlonglong>()))
        .bind(QStringLiteral("id_linha_producao"), idLinhaProducao)
        .bind(QStringLiteral("numero_caixa"), db::textOrNull(numeroCaixa))
        .bind(QStringLiteral("pedido"),
              pedido ? QVariant(QString::fromLatin1(labels::storeRequest(*pedido))) : db::typedNull<QString>())
        .exec();
}

void clearLabelOwed(qint64 idLoteEntrada)
{
    // An entry without a mark matches no row, so the DELETE changes nothing and clearing twice
    // does no harm.
    SqlQuery q(QStringLiteral("Data_Base"), statements::ApagaEtiquetaPendente());
    q.bind(QStringLiteral("id_lote_entrada"), idLoteEntrada).exec();
}

std::optional<OwedLabel> owedLabelOf(qint64 idLoteEntrada)
{
    SqlQuery q(QStringLiteral("Data_Base"), statements::EtiquetaPendente());
    q.bind(QStringLiteral("id_lote_entrada"), idLoteEntrada).exec();
    if (q.isEmpty())
        return std::nullopt;
    OwedLabel owed;
    owed.idLoteEntrada = idLoteEntrada;
    owed.idLinhaProducao = q.toInt(QStringLiteral("id_linha_producao"));
    owed.numeroCaixa = q.toString(QStringLiteral("numero_caixa"));
    // The conversion to Latin-1 mirrors the one in markLabelOwed; both must change together, or
    // stored requests no longer read back.
    if (!q.isNull(QStringLiteral("pedido")))
        owed.pedido = labels::restoreRequest(q.toString(QStringLiteral("pedido")).toLatin1());
    return owed;
}

} // namespace prodauto::rules
