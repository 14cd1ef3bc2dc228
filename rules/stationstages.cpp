#include "stationstages.h"

#include "entradaproducao.h"
#include "etiquetaproducao.h"
#include "owedlabels.h"
#include "validacaopacote.h"

#include "common/apperror.h"
#include "labels/imprimirlayout.h"
#include "platform/db/sqlquery.h"
#include "station/errortexts.h"
#include "station/packagenumbers.h"

#include <utility>

namespace prodauto::rules {

StationPackageStages::StationPackageStages(std::shared_ptr<LineResources> resources)
    : m_resources(resources)
    , m_leitura(std::move(resources))
    , m_etiquetas(std::make_shared<labels::LayoutPrinter>(), true)
{
}

QString StationPackageStages::GetValue(station::TThreadLeitura &thread)
{
    return m_leitura.GetValue(thread);
}

void StationPackageStages::validatePackage(station::TThreadLeitura &thread)
{
    m_layout.reset();
    try {
        ValidarPacote(thread);
    } catch (const PackageFieldNotANumber &) {
        // Whatever the line sent, it is a package to journal, never a reason to stop:
        // noise or letters where the validation reads a number are no package of the
        // layout. A reading stopped by an earlier check keeps that check's error.
        thread.vERRO = station::ERROR_0019 + QStringLiteral(": ") + thread.FRetorno;
        // The journal row names the pre-label only when the reading held one.
        if (!station::numberInField(thread.FNumeroCaixa))
            thread.FNumeroCaixa.clear();
        return;
    }
    if (!thread.vERRO.isEmpty() || thread.owedLabelEntry > 0 || thread.resentEntry > 0
        || thread.FCodigoProduto.trimmed().isEmpty())
        return;
    try {
        m_layout = BuscaLayoutImpressao(thread);
    } catch (const std::exception &) {
        // Read again, contained, when the request is built.
    }
}

void StationPackageStages::separateLot(station::TThreadLeitura &thread)
{
    m_lote.separar(thread);
}

void StationPackageStages::recordProduction(station::TThreadLeitura &thread)
{
    GravarEntradaProducao(thread);
    m_pedido.reset();
    if (thread.FCodigoProduto.trimmed().isEmpty())
        return;  // such a package gets no label
    // The request is built now, inside the package's transaction, and kept with the entry's
    // mark: a station that stops between the entry and its label leaves the label owed, and
    // it is printed as it would have been when the box is read again. A request that cannot
    // be built leaves the transaction as it was.
    if (m_layout) {
        // With its layout read, the request is built from the package's values alone.
        m_pedido = buildProductionLabel(thread, 1, thread.numero_caixa, std::exchange(m_layout, std::nullopt));
    } else {
        db::SqlQuery(QStringLiteral("Data_Base"), QStringLiteral("SAVEPOINT pedido_etiqueta")).exec();
        m_pedido = buildProductionLabel(thread, 1, thread.numero_caixa);
        db::SqlQuery(QStringLiteral("Data_Base"),
                     m_pedido ? QStringLiteral("RELEASE SAVEPOINT pedido_etiqueta")
                              : QStringLiteral("ROLLBACK TO SAVEPOINT pedido_etiqueta"))
            .exec();
    }
    markLabelOwed(qint64(thread.vIdLoteEntrada), station::numberInField(thread.FNumeroCaixa).value_or(QVariant()),
                  thread.vLinhaProducao, thread.numero_caixa, m_pedido);
}

namespace {

// The label reached the printer: its mark goes. When the database cannot take that now, the
// station remembers the box, so that reading it again clears the mark instead of printing a
// second label.
void recordLabelPrinted(station::TThreadLeitura &thread, qint64 entrada)
{
    try {
        clearLabelOwed(entrada);
        thread.labelledWhileMarked.noteCleared(entrada);
    } catch (const std::exception &e) {
        thread.labelledWhileMarked.notePrinted(entrada);
        thread.Monitoragem(QStringLiteral("Etiqueta impressa, marca de etiqueta pendente mantida: ") + messageOf(e));
    }
}

} // namespace

void StationPackageStages::requestLabel(station::TThreadLeitura &thread)
{
    if (!thread.FCodigoProduto.trimmed().isEmpty()) {
        const std::optional<labels::TEtiqueta> pedido = std::exchange(m_pedido, std::nullopt);
        if (ImprimeEtiquetaPreparada(thread, pedido, m_etiquetas))
            recordLabelPrinted(thread, qint64(thread.vIdLoteEntrada));
    }
    if (thread.vEsteira == station::vendor::Torfresma)
        thread.replyToController(QStringLiteral("200: Transação OK"));
    thread.queueWaitingAndRefresh();
}

void StationPackageStages::settlePrintedLabels(station::TThreadLeitura &thread)
{
    // A box told "200" is not sent again: its mark goes now, not when it is read again.
    for (const qint64 entrada : thread.labelledWhileMarked.entries()) {
        try {
            clearLabelOwed(entrada);
        } catch (const std::exception &) {
            return;  // the database is still away: after the next package
        }
        thread.labelledWhileMarked.noteCleared(entrada);
        thread.Monitoragem(QStringLiteral("Marca de etiqueta pendente da entrada %1 removida: etiqueta já impressa").arg(entrada));
    }
}

void StationPackageStages::printOwedLabel(station::TThreadLeitura &thread)
{
    const std::optional<OwedLabel> owed = owedLabelOf(thread.owedLabelEntry);
    std::optional<labels::TEtiqueta> pedido = owed ? owed->pedido : std::nullopt;
    thread.vIdLoteEntrada = double(thread.owedLabelEntry);
    if (owed)
        thread.numero_caixa = owed->numeroCaixa;
    if (thread.labelledWhileMarked.contains(thread.owedLabelEntry)) {
        // Its label reached the printer already; only the mark was left.
        thread.Monitoragem(QStringLiteral("Etiqueta da caixa %1 já impressa").arg(thread.numero_caixa));
        recordLabelPrinted(thread, thread.owedLabelEntry);
        if (thread.vEsteira == station::vendor::Torfresma)
            thread.replyToController(QStringLiteral("200: Transação OK"));
        thread.queueWaitingAndRefresh();
        return;
    }
    thread.Monitoragem(QStringLiteral("Etiqueta pendente da caixa ") + thread.numero_caixa);
    if (pedido) {
        // The label goes where the station prints now: the printer of the failed attempt
        // may be the very reason the label is owed.
        pedido->portaImpressora = thread.form().Q_ParametrosProducao.toString(QStringLiteral("PORTA_IMPRESSORA_1"));
        // The box is in stock already: its label is a second copy of it.
        pedido->seta2ViaImpressa = true;
        pedido->idLoteEntrada = qlonglong(thread.owedLabelEntry);
        pedido->qtdEtiquetas = 1;
    }
    if (ImprimeEtiquetaPreparada(thread, pedido, m_etiquetas))
        recordLabelPrinted(thread, thread.owedLabelEntry);
    if (thread.vEsteira == station::vendor::Torfresma)
        thread.replyToController(QStringLiteral("200: Transação OK"));
    thread.queueWaitingAndRefresh();
}

void StationPackageStages::journalInterruptedLabels(station::TThreadLeitura &thread)
{
    // A box's owed mark is written with its entry and goes once its label has printed; a
    // failed label journals ERROR_9992. A mark without that row, of a label not noted as
    // printed, is a label never tried.
    db::SqlQuery left(QStringLiteral("Data_Base"),
                      QStringLiteral("SELECT ep.id_lote_entrada, ep.id_pre_etiqueta, ep.numero_caixa\n"
                                     "  FROM kavro_pcp.etiqueta_pendente ep\n"
                                     " WHERE ep.id_linha_producao = :id_linha_producao\n"
                                     "   AND NOT EXISTS (SELECT 1 FROM kavro_pcp.producao_automatica pa\n"
                                     "                    WHERE pa.id_lote_entrada = ep.id_lote_entrada\n"
                                     "                      AND pa.mensagem_erro LIKE 'ERROR_9992%')"));
    left.bind(QStringLiteral("id_linha_producao"), thread.stationLine()).exec();
    for (left.first(); !left.atEnd(); left.next()) {
        if (thread.labelledWhileMarked.contains(left.value(QStringLiteral("id_lote_entrada")).toLongLong()))
            continue;  // it printed; only its mark is left
        station::JournalEntry entry;
        entry.id_linha_producao = thread.stationLine();
        entry.id_lote_entrada = left.value(QStringLiteral("id_lote_entrada"));
        entry.id_pre_etiqueta = left.value(QStringLiteral("id_pre_etiqueta"));
        entry.mensagem_erro = QString(station::ERROR_9992 + QStringLiteral(" (estação parada antes da etiqueta)"));
        station::TThreadLeitura::GravarProducaoAutomatica(entry);
        thread.Monitoragem(QStringLiteral("Etiqueta da caixa %1 não impressa: estação parada antes dela")
                               .arg(left.toString(QStringLiteral("numero_caixa")).trimmed()));
    }
}

bool StationPackageStages::ImpressaoErro(station::TThreadLeitura &thread, int qtd, const QString &NumeroCaixa,
                                         double idioma)
{
    return rules::ImpressaoErro(thread, qtd, NumeroCaixa, idioma, m_etiquetas);
}

station::ReadingThreadParts makeStationParts()
{
    auto resources = std::make_shared<LineResources>();
    station::ReadingThreadParts parts;
    parts.stages = std::make_unique<StationPackageStages>(resources);
    parts.equipment = std::make_unique<StationLineEquipment>(resources);
    return parts;
}

} // namespace prodauto::rules
