/*
 * Prints a box's label again, either from the archive or, when the box still owes its first label,
 * from the request stored with its mark. reprintBox looks up the entry, tries the owed label first
 * and otherwise runs a label job whose printer is an ArchivedLabelPrinter. The job then calls back
 * into imprimirLayout, which sends the kept labels of the layout asked for. The job's
 * etiquetaImpressa decides the outcome in both paths. The remaining functions list a line's owed
 * boxes and read the station's reprint reason.
 */
#include "reimpressaoetiqueta.h"

#include "geraetiquetatesteira.h"
#include "imprimirlayout.h"
#include "printedowedlabels.h"
#include "saidaimpressora.h"
#include "storedrequest.h"

#include "common/apperror.h"
#include "platform/db/sqlquery.h"
#include "platform/places/stationplaces.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace prodauto::labels {

Q_LOGGING_CATEGORY(lcReprint, "prodauto.labels.reprint")

namespace {

const QString kSpool = QStringLiteral("spool");

// The label a box owes, with the request kept for it; none when the box owes none (or its
// request could not be kept).
struct OwedLabelRequest
{
    qint64 idLoteEntrada = 0;
    TEtiqueta pedido;
};

// Rows come newest entry first and only the first is used: when its pedido is null or cannot be
// restored the result is none, and an older mark of the same box is not tried. reprintBox then
// goes on to the archive.
std::optional<OwedLabelRequest> owedLabelOfBox(const QString &connection, const QString &numeroCaixa)
{
    db::SqlQuery owed(connection, QStringLiteral("SELECT id_lote_entrada, pedido\n"
                                                 "  FROM kavro_pcp.etiqueta_pendente\n"
                                                 " WHERE numero_caixa = :numero_caixa\n"
                                                 " ORDER BY id_lote_entrada DESC"));
    owed.bind(QStringLiteral("numero_caixa"), numeroCaixa).exec();
    if (owed.isEmpty() || owed.isNull(QStringLiteral("pedido")))
        return std::nullopt;
    std::optional<TEtiqueta> pedido = restoreRequest(owed.toString(QStringLiteral("pedido")).toLatin1());
    if (!pedido)
        return std::nullopt;
    return OwedLabelRequest{owed.toInt(QStringLiteral("id_lote_entrada")), *pedido};
}

// Prints a box's owed label from its kept request on the station's printer now; the mark
// goes once it has printed.
ReprintOutcome printOwedLabel(const ReprintRequest &request, OwedLabelRequest owed, const LabelArchive &archive)
{
    // owed was passed by value, so the changes below touch this copy and not the stored request.
    // The port has to be replaced before the job is built from it.
    TEtiqueta &pedido = owed.pedido;
    pedido.portaImpressora = request.portaImpressora.trimmed();
    pedido.idLoteEntrada = owed.idLoteEntrada;
    // The box's first label: the entry exists and is not a second copy.
    pedido.seta2ViaImpressa = false;
    // The production entry was made when the box was first registered, so the job must not make
    // another entry or production record for it.
    pedido.geraLoteEntrada = false;
    pedido.geraProducaoAutomatica = false;
    pedido.qtdEtiquetas = 1;
    TGeraEtiquetaTesteira job(pedido, false, std::make_shared<LayoutPrinter>(archive));
    qCInfo(lcReprint).noquote() << "Owed label of box" << pedido.numeroCaixa << "to" << pedido.portaImpressora;
    job.Execute();
    if (!job.etiquetaImpressa)
        return ReprintOutcome::NotPrinted;
    // Noted first: should the mark not go now, the box read again is not labelled twice.
    PrintedOwedLabels printed;
    printed.notePrinted(owed.idLoteEntrada);
    // If this DELETE throws, noteCleared is not reached: the '+' line written to the log stays and
    // still tells that the label of this entry has printed.
    db::SqlQuery(job.dataBaseNameThread,
                 QStringLiteral("DELETE FROM kavro_pcp.etiqueta_pendente WHERE id_lote_entrada = :id_lote_entrada"))
        .bind(QStringLiteral("id_lote_entrada"), owed.idLoteEntrada)
        .exec();
    printed.noteCleared(owed.idLoteEntrada);
    return ReprintOutcome::OwedPrinted;
}

} // namespace

ArchivedLabelPrinter::ArchivedLabelPrinter(QList<LabelArchive::Entry> labels)
    : m_labels(std::move(labels))
{
}

// Sends the kept labels of one layout in list order and stops at the first that fails, so labels
// before it may already be out although the result is notPrinted. A layout with no kept label also
// gives notPrinted, because sent stays false.
LabelPrintResult ArchivedLabelPrinter::imprimirLayout(TGeraEtiquetaTesteira &job, bool secundario)
{
    const TEtiqueta &etq = job.etiqueta;
    const double layout = secundario ? etq.idLayoutImpressaoSecundaria : etq.idLayoutImpressao;
    bool sent = false;
    for (const LabelArchive::Entry &label : std::as_const(m_labels)) {
        if (label.idLayout != layout)
            continue;
        if (label.form == LabelArchive::Form::PrintFile) {
            if (!LayoutPrinter::sendPrintFile(job, label.bytes))
                return LabelPrintResult::notPrinted();
        } else {
            try {
                // Kept label texts are UTF-8 here; EnviarTextoImpressora encodes them again for
                // the printer. It reports failure by throwing, which is turned into a message and
                // a result so that the job can finish its own handling.
                EnviarTextoImpressora(QString::fromUtf8(label.bytes), etq.portaImpressora);
            } catch (const AppError &e) {
                job.MostrarMensagem(e.message(), 20, true);
                return LabelPrintResult::notPrinted();
            }
        }
        sent = true;
    }
    return sent ? LabelPrintResult::printed() : LabelPrintResult::notPrinted();
}

QList<OwedBox> owedBoxesOfLine(qint64 idLinhaProducao)
{
    db::SqlQuery owed(QStringLiteral("Data_Base"), QStringLiteral("SELECT id_lote_entrada, numero_caixa, id_pre_etiqueta\n"
                                                                  "  FROM kavro_pcp.etiqueta_pendente\n"
                                                                  " WHERE id_linha_producao = :id_linha_producao\n"
                                                                  " ORDER BY data_criacao, id_lote_entrada"));
    // Boxes created at the same moment are ordered by entry id, which keeps the list the same from
    // one call to the next.
    owed.bind(QStringLiteral("id_linha_producao"), idLinhaProducao).exec();
    QList<OwedBox> boxes;
    for (owed.first(); !owed.atEnd(); owed.next())
        boxes.append({owed.toInt(QStringLiteral("id_lote_entrada")), owed.toString(QStringLiteral("numero_caixa")).trimmed(),
                      owed.value(QStringLiteral("id_pre_etiqueta"))});
    return boxes;
}

QVariant stationReprintReason()
{
    bool ok = false;
    const qlonglong reason = places::setting(QStringLiteral("labels/reprintReason")).toLongLong(&ok);
    // A setting that is missing or not a whole number leaves ok false and gives a null that still
    // has a type, Double; "3" gives 3.
    return ok ? QVariant(reason) : QVariant(QMetaType(QMetaType::Double));
}

ReprintOutcome reprintBox(const ReprintRequest &request, const LabelArchive &archive)
{
    TEtiqueta etq;
    etq.numeroCaixa = request.numeroCaixa.trimmed();
    etq.portaImpressora = request.portaImpressora.trimmed();
    etq.nomeTerminal = request.nomeTerminal;
    etq.idMotivoSegundaVia = request.idMotivoSegundaVia;
    etq.seta2ViaImpressa = true;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = 1;
    etq.dataBaseName = QStringLiteral("data_base");

    // Read before the job is built, because the printer object takes its own list of the labels.
    // This call is outside the try block, so an exception from the archive goes to the caller
    // instead of becoming Failed.
    const QList<LabelArchive::Entry> labels = archive.lastPrint(etq.numeroCaixa);
    TGeraEtiquetaTesteira job(etq, false, std::make_shared<ArchivedLabelPrinter>(labels));
    // From here on the job's own etiqueta is edited, not etq: what the queries find has to be in
    // the job before Execute runs.
    TEtiqueta &pedido = job.etiqueta;
    try {
        db::SqlQuery entry(job.dataBaseNameThread,
                           QStringLiteral("SELECT le.id_lote_entrada, le.id_linha_producao, COALESCE(le.estorno, 0) AS estorno\n"
                                          "  FROM kavro_pcp.lote_entrada le\n"
                                          " WHERE le.numero_caixa = :numero_caixa\n"
                                          " ORDER BY le.id_lote_entrada DESC"));
        entry.bind(QStringLiteral("numero_caixa"), pedido.numeroCaixa).exec();
        // A blank box number is refused even if the query returned a row. When several entries
        // share the number, the one with the highest id is used.
        if (pedido.numeroCaixa.isEmpty() || entry.isEmpty()) {
            job.MostrarMensagem(QCoreApplication::translate("LabelReprint", "Caixa %1 não encontrada: nenhuma etiqueta foi reimpressa.").arg(pedido.numeroCaixa), 20, true);
            return ReprintOutcome::UnknownBox;
        }
        pedido.idLoteEntrada = entry.toInt(QStringLiteral("id_lote_entrada"));
        pedido.idLinhaProducao = entry.toDouble(QStringLiteral("id_linha_producao"));
        // A reversed entry ends here, before the owed label is looked for, so a mark left on such
        // a box prints nothing. It shares the outcome UnknownBox but has its own message.
        if (entry.toInt(QStringLiteral("estorno")) != 0) {
            job.MostrarMensagem(QCoreApplication::translate("LabelReprint", "A caixa %1 foi estornada: a etiqueta dela não é reimpressa.").arg(pedido.numeroCaixa), 20, true);
            return ReprintOutcome::UnknownBox;
        }
        // Asked before the archive is judged empty: a box whose label never printed may have
        // nothing kept, and that must not end as NotArchived.
        if (std::optional<OwedLabelRequest> owed = owedLabelOfBox(job.dataBaseNameThread, pedido.numeroCaixa))
            return printOwedLabel(request, std::move(*owed), archive);
        if (labels.isEmpty()) {
            job.MostrarMensagem(QCoreApplication::translate("LabelReprint", "A etiqueta da caixa %1 não está no arquivo de etiquetas desta estação (guardado por %2 "
                                   "dias): nenhuma etiqueta foi reimpressa.")
                                    .arg(pedido.numeroCaixa)
                                    .arg(archive.retentionDays()),
                                20, true);
            return ReprintOutcome::NotArchived;
        }

        // The layouts as the box got them: the first is the primary one.
        pedido.idLayoutImpressao = labels.constFirst().idLayout;
        // The first layout that differs from the primary one becomes the secondary. Kept labels
        // with layouts 7, 7, 9 give primary 7, which sends two labels, and secondary 9, which
        // sends one. If all are alike the secondary layout keeps its default.
        for (const LabelArchive::Entry &label : labels) {
            if (label.idLayout != pedido.idLayoutImpressao) {
                pedido.idLayoutImpressaoSecundaria = label.idLayout;
                break;
            }
        }
        // The first kept label decides for the whole job whether it goes by the spooler.
        pedido.usaSpoolImpressora = labels.constFirst().destino == kSpool;

        qCInfo(lcReprint).noquote() << "Second copy of box" << pedido.numeroCaixa << "to" << pedido.portaImpressora;
        job.Execute();
    } catch (const std::exception &e) {
        qCWarning(lcReprint).noquote() << "Second copy of box" << pedido.numeroCaixa << "failed:" << messageOf(e);
        job.MostrarMensagem(
            QCoreApplication::translate("LabelReprint", "Não foi possível reimprimir a etiqueta da caixa %1: %2").arg(pedido.numeroCaixa, messageOf(e)), 20, true);
        return ReprintOutcome::Failed;
    }
    return job.etiquetaImpressa ? ReprintOutcome::Printed : ReprintOutcome::NotPrinted;
}

} // namespace prodauto::labels
