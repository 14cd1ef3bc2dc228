#pragma once

#include <QString>

// Small conversions the peripheral routines, the scale parser and the reading thread share.
namespace prodauto::peripherals {

// The characters "0" to "9" of a text, in their order; everything else is dropped
// (digits of other scripts too).
QString SomenteNumeros(const QString &texto);

// A number written with the process's locale: its group marks are ignored, its decimal
// mark is honoured, blanks around the number are allowed ("1.234,5" under pt_BR and
// "1,234.5" under en_US are both 1234.5). Empty or malformed text gives the default.
double TextoParaNumero(const QString &texto, double padrao);

// The module's work folder ("work" in the station's state folder, see
// platform/places), created private to the station's user when missing; throws when it
// is not private. Ends in "/".
QString PastaTrabalho();

} // namespace prodauto::peripherals
