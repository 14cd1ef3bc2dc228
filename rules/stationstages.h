#pragma once

#include "configuracaoperifericos.h"
#include "leiturapacote.h"
#include "loteseparacao.h"

#include "labels/geraetiquetatesteira.h"
#include "station/packagestages.h"
#include "station/tthreadleitura.h"

#include <memory>
#include <optional>


namespace prodauto::rules {

// The stages of a real station: the package comes from the line's equipment; the
// validation, lot, production and label stages follow. Labels go to the line's printer.
class StationPackageStages : public station::PackageStages
{
public:
    explicit StationPackageStages(std::shared_ptr<LineResources> resources);

    QString GetValue(station::TThreadLeitura &thread) override;
    void validatePackage(station::TThreadLeitura &thread) override;
    void separateLot(station::TThreadLeitura &thread) override;
    void recordProduction(station::TThreadLeitura &thread) override;
    void requestLabel(station::TThreadLeitura &thread) override;
    void printOwedLabel(station::TThreadLeitura &thread) override;
    void settlePrintedLabels(station::TThreadLeitura &thread) override;
    void journalInterruptedLabels(station::TThreadLeitura &thread) override;
    bool ImpressaoErro(station::TThreadLeitura &thread, int qtd, const QString &NumeroCaixa, double idioma) override;

    LineResources &resources() const { return *m_resources; }

private:
    std::shared_ptr<LineResources> m_resources;
    LeituraPacote m_leitura;
    LoteSeparacao m_lote;
    labels::LabelThreadReserve m_etiquetas;
    // The label request of the package being recorded, built with its entry (which keeps
    // it in the entry's owed-label mark) and printed once the entry is committed.
    std::optional<labels::TEtiqueta> m_pedido;
    // The label layout of the package being validated, read before its transaction so that
    // building the request there reads nothing; none when it could not be read.
    std::optional<double> m_layout;
};

// The parts of one start of a real station: its equipment and its stages, sharing the
// thread's statements, peripheral parameters and scale parser.
station::ReadingThreadParts makeStationParts();

} // namespace prodauto::rules
