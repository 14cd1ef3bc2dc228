#pragma once

#include "zplrenderer.h"

#include "labels/arquivoetiquetas.h"
#include "labels/etiqueta.h"

#include <QList>
#include <QString>

#include <optional>

namespace prodauto::labels {

// A box's label drawn before it prints, on the calling thread's connection ("Data_Base").
// Nothing here prints, writes a print file, keeps a label or changes the database.

// The label request of a box rebuilt from its production entry (box number, entry, product,
// weights, pieces, dates, order, line and company), and in `idLayout` the layout the station
// gives it: its order item's, else its product's material's. None when no production entry
// has that box number.
std::optional<TEtiqueta> boxLabelRequest(const QString &numeroCaixa, double *idLayout = nullptr);

// The labels a layout makes for a request, drawn at the printer's resolution: `dpi` when
// given (a template layout then uses its template of that resolution), else the
// workstation's printer's for a template layout and 203 for a field layout. Raises AppError
// with the message the station would show when the layout cannot make them.
QList<LabelDrawing> drawLayout(const TEtiqueta &request, double idLayout, int dpi = 0);

// Labels kept in the label archive, drawn as their printer got them at `dpi`.
QList<LabelDrawing> drawKeptLabels(const QList<LabelArchive::Entry> &labels, int dpi);

// The resolution of the workstation's label printer (its peripheral parameters), 203 dpi
// when it has none.
int workstationPrinterDpi(const QString &workstation);

} // namespace prodauto::labels
