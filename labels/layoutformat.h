#pragma once

#include <QDateTime>
#include <QString>

namespace prodauto::labels {

// The value formats of field layouts, written the way the layouts store them (the masks of
// the ERP's reports): numbers with a comma as decimal separator and a point as group
// separator, dates in the day-month-year pictures. The same text on every database engine.
//
// Number masks: "9" a digit written when significant, "0" a digit always written, "D" or "."
// the decimal separator, "G" or "," a group separator, "FM" (leading) no padding blanks and
// no trailing zeros in "9" decimals, "S" (leading or trailing) or "MI" (trailing) the sign.
// Without FM the text is as wide as the mask plus one position for the sign; a number too
// large for the mask comes out as "#"s. A blank mask writes the number as it is.
// Throws AppError for a mask it cannot read.
QString formatLayoutNumber(double value, const QString &mask);

// Date masks: YYYY YYY YY Y RRRR RR, MM MON MONTH, DD DDD D DY DAY, HH HH12 HH24, MI, SS,
// AM PM, "quoted text", FM, and the punctuation - / , . ; : and blanks. Month and day names
// are Portuguese, in the case the mask gives (Month, MONTH, month). A blank mask writes
// "DD/MM/YYYY". Throws AppError for a mask it cannot read.
QString formatLayoutDate(const QDateTime &value, const QString &mask);

// Oracle's RPAD(text, width): blank-padded or cut to the width; empty for a width below 1.
QString padToWidth(const QString &text, int width);

} // namespace prodauto::labels
