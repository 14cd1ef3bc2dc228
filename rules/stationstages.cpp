#include "stationstages.h"

#include "entradaproducao.h"
#include "etiquetaproducao.h"
#include "validacaopacote.h"

#include "labels/imprimirlayout.h"

namespace prodauto::rules {

StationPackageStages::StationPackageStages(std::shared_ptr<LineResources> resources)
    : m_resources(resources)
    , m_leitura(std::move(resources))
    , m_etiquetas(std::make_shared<labels::LayoutPrinter>())
{
}

QString StationPackageStages::GetValue(station::TThreadLeitura &thread)
{
    return m_leitura.GetValue(thread);
}

void StationPackageStages::validatePackage(station::TThreadLeitura &thread)
{
    ValidarPacote(thread);
}

void StationPackageStages::separateLot(station::TThreadLeitura &thread)
{
    m_lote.separar(thread);
}

void StationPackageStages::recordProduction(station::TThreadLeitura &thread)
{
    GravarEntradaProducao(thread);
}

void StationPackageStages::requestLabel(station::TThreadLeitura &thread)
{
    ImprimeEtiqueta(thread, 1, thread.numero_caixa, m_etiquetas);
    if (thread.vEsteira == station::vendor::Torfresma)
        thread.replyToController(QStringLiteral("200: Transação OK"));
    thread.queueWaitingAndRefresh();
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
