#pragma once

#include <QString>

namespace prodauto::labels {

// An operator message of the label code (a printer, a port, a layout, the lot records) in
// the station's language. The label code composes its messages in Portuguese, as they are
// logged; they are translated when they are shown. A message of another wording (a
// database's or a device's own words) is shown as it is.
QString translatedLabelMessage(const QString &text);

// What a printer said of itself ("sem papel", "cabeça aberta, sem fita") in the station's
// language; any other text as it is.
QString translatedPrinterProblem(const QString &problem);

} // namespace prodauto::labels
