#include "stationstages.h"

#include "validacaopacote.h"

namespace prodauto::rules {

StationPackageStages::StationPackageStages(std::shared_ptr<LineResources> resources)
    : m_resources(resources)
    , m_leitura(std::move(resources))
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

// No separation lots yet.
void StationPackageStages::separateLot(station::TThreadLeitura &) {}

// No production entry yet.
void StationPackageStages::recordProduction(station::TThreadLeitura &) {}

// No error labels yet.
bool StationPackageStages::ImpressaoErro(station::TThreadLeitura &, int, const QString &, double)
{
    return false;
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
