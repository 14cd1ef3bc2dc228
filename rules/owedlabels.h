#pragma once

#include "labels/etiqueta.h"

#include <QString>

#include <optional>

// Boxes that owe their label. A production entry is marked as owing its label in the same
// transaction that records it, with the label request it is to be printed with; the mark
// goes once the label has printed. A box read again while its mark stands gets its label
// instead of being refused as already produced: a label lost to a printer fault or to a
// station that died between the entry and its label is printed at the next reading.
namespace prodauto::rules {

struct OwedLabel
{
    qint64 idLoteEntrada = 0;
    qint64 idLinhaProducao = 0;
    QString numeroCaixa;
    // The request the box was recorded with; none when it could not be built then.
    std::optional<labels::TEtiqueta> pedido;
};

// Marks entry `idLoteEntrada` of pre-label `idPreEtiqueta` (box `numeroCaixa`, line
// `idLinhaProducao`) as owing its label. Raises database errors.
void markLabelOwed(qint64 idLoteEntrada, const QVariant &idPreEtiqueta, qint64 idLinhaProducao,
                   const QString &numeroCaixa, const std::optional<labels::TEtiqueta> &pedido);
// The label of the entry printed: its mark goes. Raises database errors.
void clearLabelOwed(qint64 idLoteEntrada);
// The mark of an entry; none when its label printed (or it never had one).
std::optional<OwedLabel> owedLabelOf(qint64 idLoteEntrada);

namespace statements {
QString InsereEtiquetaPendente();
QString ApagaEtiquetaPendente();
QString EtiquetaPendente();
} // namespace statements

} // namespace prodauto::rules
