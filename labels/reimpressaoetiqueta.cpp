#include "reimpressaoetiqueta.h"

#include "geraetiquetatesteira.h"
#include "imprimirlayout.h"
#include "saidaimpressora.h"

#include "common/apperror.h"
#include "platform/db/sqlquery.h"
#include "platform/places/stationplaces.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace prodauto::labels {

Q_LOGGING_CATEGORY(lcReprint, "prodauto.labels.reprint")

namespace {

const QString kSpool = QStringLiteral("spool");

} // namespace

ArchivedLabelPrinter::ArchivedLabelPrinter(QList<LabelArchive::Entry> labels)
    : m_labels(std::move(labels))
{
}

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

QVariant stationReprintReason()
{
    bool ok = false;
    const qlonglong reason = places::setting(QStringLiteral("labels/reprintReason")).toLongLong(&ok);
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

    const QList<LabelArchive::Entry> labels = archive.lastPrint(etq.numeroCaixa);
    TGeraEtiquetaTesteira job(etq, false, std::make_shared<ArchivedLabelPrinter>(labels));
    TEtiqueta &pedido = job.etiqueta;
    try {
        db::SqlQuery entry(job.dataBaseNameThread,
                           QStringLiteral("SELECT le.id_lote_entrada, le.id_linha_producao, COALESCE(le.estorno, 0) AS estorno\n"
                                          "  FROM kavro_pcp.lote_entrada le\n"
                                          " WHERE le.numero_caixa = :numero_caixa\n"
                                          " ORDER BY le.id_lote_entrada DESC"));
        entry.bind(QStringLiteral("numero_caixa"), pedido.numeroCaixa).exec();
        if (pedido.numeroCaixa.isEmpty() || entry.isEmpty()) {
            job.MostrarMensagem(QCoreApplication::translate("LabelReprint", "Caixa %1 não encontrada: nenhuma etiqueta foi reimpressa.").arg(pedido.numeroCaixa), 20, true);
            return ReprintOutcome::UnknownBox;
        }
        pedido.idLoteEntrada = entry.toInt(QStringLiteral("id_lote_entrada"));
        pedido.idLinhaProducao = entry.toDouble(QStringLiteral("id_linha_producao"));
        if (entry.toInt(QStringLiteral("estorno")) != 0) {
            job.MostrarMensagem(QCoreApplication::translate("LabelReprint", "A caixa %1 foi estornada: a etiqueta dela não é reimpressa.").arg(pedido.numeroCaixa), 20, true);
            return ReprintOutcome::UnknownBox;
        }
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
        for (const LabelArchive::Entry &label : labels) {
            if (label.idLayout != pedido.idLayoutImpressao) {
                pedido.idLayoutImpressaoSecundaria = label.idLayout;
                break;
            }
        }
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
