/*
 * Writes numbers, dates and texts the way a layout's mask asks for. The number path strips the
 * fill and sign marks from the mask, rounds the magnitude to a string of digits, lays these into
 * the mask from right to left and adds sign and padding last. The date path walks its mask from
 * left to right and appends one element for each token it recognises. Both throw an error that
 * quotes the mask as the caller gave it. Nothing is kept between calls; the name tables are
 * constant.
 */
#include "layoutformat.h"

#include "common/apperror.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace prodauto::labels {

namespace {

AppError badNumberMask(const QString &mask)
{
    return AppError(QStringLiteral("Formato numérico inválido: \"%1\"").arg(mask));
}

AppError badDateMask(const QString &mask)
{
    return AppError(QStringLiteral("Formato de data inválido: \"%1\"").arg(mask));
}

} // namespace

QString padToWidth(const QString &text, int width)
{
    // An empty text stays empty instead of becoming blanks, as Oracle treats it as null. Otherwise
    // "abc" at width 5 gets two blanks and "abcdef" at width 4 becomes "abcd".
    if (width < 1 || text.isEmpty())
        return {};
    return text.size() >= width ? text.left(width) : text.leftJustified(width, QLatin1Char(' '));
}

QString formatLayoutNumber(double value, const QString &maskText)
{
    QString mask = maskText.trimmed().toUpper();
    if (mask.isEmpty()) {
        // Up to 15 significant digits without trailing zeros: 1234.5 gives "1234,5". The 'g'
        // format turns to exponent form for very large or small values, so 1e20 gives "1e+20".
        QString plain = QString::number(value, 'g', 15);
        return plain.replace(QLatin1Char('.'), QLatin1Char(','));
    }

    bool fillMode = false;
    // FM is taken off before the sign marks are looked for, so "FMS999" is read, while "SFM999"
    // keeps its F and is rejected by the check below.
    if (mask.startsWith(QLatin1String("FM"))) {
        fillMode = true;
        mask.remove(0, 2);
    }
    enum class SignAt { Default, Leading, Trailing, TrailingMinus };
    SignAt signAt = SignAt::Default;
    if (mask.startsWith(QLatin1Char('S'))) {
        signAt = SignAt::Leading;
        mask.remove(0, 1);
    } else if (mask.endsWith(QLatin1String("MI"))) {
        signAt = SignAt::TrailingMinus;
        mask.chop(2);
    } else if (mask.endsWith(QLatin1Char('S'))) {
        signAt = SignAt::Trailing;
        mask.chop(1);
    }

    // Split the mask at its decimal separator.
    int decimalAt = -1;
    // Checks each remaining character and allows one decimal separator. In the mask the point is
    // the decimal mark and the comma the group mark; the output swaps them.
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('D') || c == QLatin1Char('.')) {
            if (decimalAt >= 0)
                throw badNumberMask(maskText);
            decimalAt = i;
        } else if (c != QLatin1Char('9') && c != QLatin1Char('0') && c != QLatin1Char('G') && c != QLatin1Char(',')) {
            throw badNumberMask(maskText);
        }
    }
    const QString integerMask = decimalAt >= 0 ? mask.left(decimalAt) : mask;
    const QString decimalMask = decimalAt >= 0 ? mask.mid(decimalAt + 1) : QString();
    if (decimalMask.contains(QLatin1Char('G')) || decimalMask.contains(QLatin1Char(',')))
        throw badNumberMask(maskText);
    const int integerDigits = int(integerMask.count(QLatin1Char('9')) + integerMask.count(QLatin1Char('0')));
    const int decimals = int(decimalMask.size());

    // Digits of the magnitude, rounded half away from zero.
    const bool negative = value < 0;
    // The value is scaled to a whole number so that integer and decimal digits come from one
    // rounding: 1234.5 with two decimals gives "123450", split below into "1234" and "50".
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    QString digits = QString::number(scaled, 'f', 0);
    // Guarantees at least one integer digit before the split: 0.05 with two decimals gives "5",
    // padded to "005", so "0" and "05".
    if (digits.size() <= decimals)
        digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
    const QString integerPart = digits.left(digits.size() - decimals);
    const QString decimalPart = digits.right(decimals);
    // A lone 0 counts as no digit, so it fits a mask without integer positions and leaves a "9"
    // blank.
    const QString significant = integerPart == QLatin1String("0") ? QString() : integerPart;

    const int width = int(mask.size()) + (signAt == SignAt::TrailingMinus ? 2 : 1);
    // Digits are never cut off silently: 1000 under "999" gives "####", three positions and one
    // for the sign.
    if (significant.size() > integerDigits)
        return QString(width, QLatin1Char('#'));

    // Integer part, right to left; a position is written when it holds a significant digit
    // or lies at or after the first "0" of the mask.
    const int firstZero = int(integerMask.indexOf(QLatin1Char('0')));
    QString integerText;
    int digitIndex = 0;  // from the right
    bool anyWritten = false;
    // With "9G999", 1234 becomes "1.234", while 12 leaves three blanks before it, one of them in
    // the separator's place. digitIndex counts digit positions only, which is why the separator
    // branch skips its increment.
    for (int i = int(integerMask.size()) - 1; i >= 0; --i) {
        const QChar c = integerMask.at(i);
        if (c == QLatin1Char('G') || c == QLatin1Char(',')) {
            // A group separator shows only between written digits.
            const bool leftWritten = digitIndex < significant.size() || (firstZero >= 0 && firstZero < i);
            integerText.prepend(leftWritten ? QLatin1Char('.') : QLatin1Char(' '));
            continue;
        }
        const bool forced = firstZero >= 0 && i >= firstZero;
        if (digitIndex < significant.size()) {
            integerText.prepend(significant.at(significant.size() - 1 - digitIndex));
            anyWritten = true;
        } else if (forced) {
            integerText.prepend(QLatin1Char('0'));
            anyWritten = true;
        } else {
            integerText.prepend(QLatin1Char(' '));
        }
        ++digitIndex;
    }
    // A zero with neither integer digits nor decimals still writes one 0.
    if (!anyWritten && decimals == 0 && !integerText.isEmpty())
        integerText[integerText.size() - 1] = QLatin1Char('0');

    QString decimalText;
    if (decimalAt >= 0) {
        QString fraction = decimalPart;
        if (fillMode) {
            int keep = int(fraction.size());
            // Only zeros under a "9" go, and a "0" in the mask stops the trimming. With
            // "FM990D99", 12.5 gives "12,5" and 12 gives "12,", since the separator stays.
            while (keep > 0 && decimalMask.at(keep - 1) == QLatin1Char('9') && fraction.at(keep - 1) == QLatin1Char('0'))
                --keep;
            fraction.truncate(keep);
        }
        decimalText = QLatin1Char(',') + fraction;
    }

    // A value that rounds to zero carries no minus: -0.001 with two decimals is written as zero.
    const bool showMinus = negative && (scaled != 0.0);
    QString text = integerText + decimalText;
    // The sign goes right before the first written character.
    qsizetype firstUsed = text.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
    if (firstUsed < 0)
        firstUsed = text.size();
    switch (signAt) {
    case SignAt::Default:
    case SignAt::Leading: {
        // A positive number gets a blank in the sign's place, so columns line up: under "999", 12
        // and -12 both take four characters.
        const QChar sign = showMinus ? QLatin1Char('-') : (signAt == SignAt::Leading ? QLatin1Char('+') : QLatin1Char(' '));
        text.insert(firstUsed, sign);
        break;
    }
    case SignAt::Trailing:
        text.prepend(QLatin1Char(' '));
        text.append(showMinus ? QLatin1Char('-') : QLatin1Char('+'));
        break;
    case SignAt::TrailingMinus:
        text.prepend(QLatin1Char(' '));
        text.append(showMinus ? QLatin1Char('-') : QLatin1Char(' '));
        break;
    }
    if (fillMode) {
        // Also removes the blank that stood for an absent sign.
        text.remove(QLatin1Char(' '));
        return text;
    }
    return text.rightJustified(width, QLatin1Char(' '));
}

namespace {

// Indexed by month() - 1; the names of the days below start on Monday because QDate::dayOfWeek()
// gives 1 for Monday.
const QStringList kMonths = {QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
                             QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
                             QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
                             QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
const QStringList kDays = {QStringLiteral("segunda-feira"), QStringLiteral("terça-feira"), QStringLiteral("quarta-feira"),
                           QStringLiteral("quinta-feira"),  QStringLiteral("sexta-feira"), QStringLiteral("sábado"),
                           QStringLiteral("domingo")};

// A name in the case the mask wrote it: "MONTH" upper, "Month" capitalised, "month" lower.
QString inCaseOf(const QString &name, QStringView token)
{
    if (token.at(0).isLower())
        return name;
    if (token.size() > 1 && token.at(1).isLower())
        return name.at(0).toUpper() + name.mid(1);
    return name.toUpper();
}

} // namespace

// Needs a valid date when the mask asks for names, as month and weekday minus one index the
// tables. The mask is neither trimmed nor upper-cased: its outer blanks are printed and its letter
// case chooses the case of the names.
QString formatLayoutDate(const QDateTime &value, const QString &maskText)
{
    const QString mask = maskText.trimmed().isEmpty() ? QStringLiteral("DD/MM/YYYY") : maskText;
    const QDate date = value.date();
    const QTime time = value.time();
    bool fillMode = false;
    // Captures the flag by reference, because FM toggles it midway: on 5 March "FMDD/FMMM" gives
    // "5/03".
    const auto number = [&fillMode](int n, int width) {
        return fillMode ? QString::number(n) : QString::number(n).rightJustified(width, QLatin1Char('0'));
    };

    QString out;
    int i = 0;
    const auto at = [&](const char *token) {
        return QStringView(mask).mid(i).startsWith(QLatin1String(token), Qt::CaseInsensitive);
    };
    while (i < mask.size()) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('"')) {
            const int end = int(mask.indexOf(QLatin1Char('"'), i + 1));
            if (end < 0)
                throw badDateMask(maskText);
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (QStringLiteral(" -/,.;:").contains(c)) {
            out += c;
            ++i;
        } else if (at("FM")) {
            fillMode = !fillMode;
            // Longer tokens must be tested before their own beginnings, here and in the branches
            // below. If "D" came before "DD", a day of the month would be written as two weekday
            // numbers.
            i += 2;
        } else if (at("YYYY") || at("RRRR")) {
            out += number(date.year(), 4);
            i += 4;
        } else if (at("YYY")) {
            out += number(date.year() % 1000, 3);
            i += 3;
        } else if (at("YY") || at("RR")) {
            out += number(date.year() % 100, 2);
            i += 2;
        } else if (at("Y")) {
            out += QString::number(date.year() % 10);
            i += 1;
        } else if (at("MONTH")) {
            const QString name = inCaseOf(kMonths.at(date.month() - 1), QStringView(mask).mid(i, 5));
            // Nine is the length of "fevereiro", the longest month name, so text after the month
            // keeps its column; the 13 used for weekdays is that of "segunda-feira".
            out += fillMode ? name : name.leftJustified(9, QLatin1Char(' '));
            i += 5;
        } else if (at("MON")) {
            out += inCaseOf(kMonths.at(date.month() - 1).left(3), QStringView(mask).mid(i, 3));
            i += 3;
        } else if (at("MM")) {
            out += number(date.month(), 2);
            i += 2;
        } else if (at("MI")) {
            out += number(time.minute(), 2);
            i += 2;
        } else if (at("DDD")) {
            out += number(date.dayOfYear(), 3);
            i += 3;
        } else if (at("DD")) {
            out += number(date.day(), 2);
            i += 2;
        } else if (at("DAY")) {
            const QString name = inCaseOf(kDays.at(date.dayOfWeek() - 1), QStringView(mask).mid(i, 3));
            out += fillMode ? name : name.leftJustified(13, QLatin1Char(' '));
            i += 3;
        } else if (at("DY")) {
            out += inCaseOf(kDays.at(date.dayOfWeek() - 1).left(3), QStringView(mask).mid(i, 2));
            i += 2;
        } else if (at("D")) {
            // Qt counts Monday as 1 and Sunday as 7: Monday gives 2, Saturday 7 and Sunday 1.
            out += QString::number(date.dayOfWeek() % 7 + 1);  // Sunday is day 1
            i += 1;
        } else if (at("HH24")) {
            out += number(time.hour(), 2);
            i += 4;
        } else if (at("HH12") || at("HH")) {
            // Midnight and noon both read 12, and 13 hours reads 1.
            const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
            out += number(hour, 2);
            i += at("HH12") ? 4 : 2;
        } else if (at("SS")) {
            out += number(time.second(), 2);
            i += 2;
        } else if (at("AM") || at("PM")) {
            // Either token writes the half of the day the time falls in, so "PM" in the mask gives
            // "AM" at nine in the morning.
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 2;
        } else {
            throw badDateMask(maskText);
        }
    }
    return out;
}

} // namespace prodauto::labels
