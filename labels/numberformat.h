#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace prodauto::labels {

// A number written with a numeric picture, in the locale's separators: "0" is a digit always
// written, "#" a digit written when significant, the first "." places the decimal separator,
// a "," turns on thousands grouping, and other characters (or quoted texts) before the first
// and after the last digit are copied ("0.000 Kg" writes 12,345 Kg in pt_BR). Rounds half away
// from zero. Only the first ";"-separated section is used.
QString formatFloat(const QString &picture, double value, const QLocale &locale = QLocale());

// A number in the shortest general form (up to 15 significant digits), no grouping.
QString floatToText(double value, const QLocale &locale = QLocale());

// A date in the module's short date format, "dd/MM/yyyy".
QString dateToText(const QDate &date);

} // namespace prodauto::labels
