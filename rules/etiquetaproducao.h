#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace prodauto::station {
class TThreadLeitura;
}

namespace prodauto::labels {
class LabelThreadReserve;
struct TEtiqueta;
}

// The label side of a package on the reading thread: the box number of an accepted package,
// its label layout and label request, and the error label of a rejected one. The label jobs
// run on their own threads and connections; the reading thread waits for each.
namespace prodauto::rules {

// Next box number for thread.vLinhaProducao; empty on any failure (never throws).
QString GeraNumeroCaixa(station::TThreadLeitura &thread);

// Layout id for the current item: the order item's layout (its reprocess layout when the
// company asks for it on a reprocessing line), else the layout of the product's material;
// 0 when that material layout is inactive or missing. Raises database errors.
double BuscaLayoutImpressao(station::TThreadLeitura &thread);

// Builds the label request of the recorded package, starts its label job from `etiquetas`,
// keeps its handle in thread.v_gera_etiqueta and waits for it to end. Never throws: a
// request that cannot be built or started, and a job that ends without printing every copy
// (any printer, any cause), set thread.vERRO to ERROR_9992, which the reading loop journals
// as the package's rejection row. A package without a product code gets no label.
void ImprimeEtiqueta(station::TThreadLeitura &thread, int copias, const QString &numeroCaixa,
                     labels::LabelThreadReserve &etiquetas);

// The first half of ImprimeEtiqueta: the label request of the recorded package; none (and
// logged) when it cannot be built. With `idLayout` (read before by BuscaLayoutImpressao)
// it reads nothing from the database.
std::optional<labels::TEtiqueta> buildProductionLabel(station::TThreadLeitura &thread, int copias,
                                                      const QString &numeroCaixa,
                                                      std::optional<double> idLayout = std::nullopt);

// The second half of ImprimeEtiqueta, for a request built earlier (none: it could not be
// built). True when every copy printed; otherwise the ERROR_9992 path has been taken.
bool ImprimeEtiquetaPreparada(station::TThreadLeitura &thread, const std::optional<labels::TEtiqueta> &etq,
                              labels::LabelThreadReserve &etiquetas);

// The error label of a rejected package, `NumeroCaixa` being its journal row id, in language
// `idioma` (14 when 0); waits for the job. True when the job ran to its end, false when the
// request could not be built or started. Never throws.
bool ImpressaoErro(station::TThreadLeitura &thread, int qtd, const QString &NumeroCaixa, double idioma,
                   labels::LabelThreadReserve &etiquetas);

namespace statements {
// The order item's layout, or its reprocess layout when :layout_reprocesso is 'S'.
QString Q_Layout_Ordem();
// The layout of the product's material.
QString Q_Layout();
// The error label layout of a line.
QString LayoutEtiquetaErro();
} // namespace statements

} // namespace prodauto::rules
