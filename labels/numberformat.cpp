/*
 * Turns numbers and dates into label text. formatFloat first reads the picture into digit counts,
 * flags and literal text, then rounds the absolute value and cuts the integer and fraction strings
 * from that one rounded figure. Sign and separators come from the locale, literals from the
 * picture.
 */
#include "numberformat.h"

#include <cmath>

namespace prodauto::labels {

QString formatFloat(const QString &picture, double value, const QLocale &locale)
{
    QString prefix;
    QString trailing;  // literal text after the latest digit placeholder
    int integerZeros = 0;
    int decimals = 0;
    int minimumDecimals = 0;
    bool grouping = false;
    bool decimalSeen = false;
    bool placeholderSeen = false;

    // Text goes to the prefix until a digit or the decimal point has been seen, and to the
    // trailing text after that.
    const auto literal = [&](const QString &text) {
        if (!placeholderSeen && !decimalSeen)
            prefix += text;
        else
            trailing += text;
    };

    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = picture.indexOf(c, i + 1);
            // A quote left open takes the rest of the picture as literal text.
            if (end < 0)
                end = picture.size();
            literal(picture.mid(i + 1, end - i - 1));
            i = end;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            placeholderSeen = true;
            // Another digit shows that the text collected so far stood between digits, so it is
            // dropped: "0-0" writes 5 as 05.
            trailing.clear();
            if (decimalSeen) {
                ++decimals;
                // Remembers the position of the last "0", so "0.0#" keeps at least one decimal and
                // at most two.
                if (c == QLatin1Char('0'))
                    minimumDecimals = decimals;
            } else if (c == QLatin1Char('0')) {
                ++integerZeros;
            }
        } else if (c == QLatin1Char('.') && !decimalSeen) {
            decimalSeen = true;
        } else if (c == QLatin1Char(',')) {
            grouping = true;
        } else {
            literal(QString(c));
        }
    }

    long double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Rounding comes before the split so that a carry reaches the integer part: 9.996 with "0.00"
    // scales to 1000, giving whole 10 and fraction 0.
    const long double scaled = std::round(std::fabs(static_cast<long double>(value)) * scale);
    const long double whole = std::floor(scaled / scale);
    const long double fraction = scaled - whole * scale;

    // A zero integer part starts out empty, so its digits come from the "0" placeholders alone:
    // "#.00" writes 0.5 with nothing before the separator.
    QString integerText = whole > 0 ? QString::number(static_cast<qulonglong>(whole)) : QString();
    while (integerText.size() < integerZeros)
        integerText.prepend(QLatin1Char('0'));
    if (grouping) {
        const QString separator = locale.groupSeparator();
        // Runs from the right so that an insertion leaves the positions still to come unchanged:
        // 1234567 is split at 4, then at 1.
        for (qsizetype pos = integerText.size() - 3; pos > 0; pos -= 3)
            integerText.insert(pos, separator);
    }

    QString fractionText;
    if (decimals > 0) {
        // Restores the leading zeros lost in the number: a fraction of 5 with three decimals is
        // 005.
        fractionText = QString::number(static_cast<qulonglong>(fraction)).rightJustified(decimals, QLatin1Char('0'));
        while (fractionText.size() > minimumDecimals && fractionText.endsWith(QLatin1Char('0')))
            fractionText.chop(1);
    }

    QString result;
    // Tests the rounded value too, so -0.001 with "0.00" gets no minus sign.
    if (value < 0 && scaled > 0)
        result += locale.negativeSign();
    result += prefix + integerText;
    if (!fractionText.isEmpty())
        result += locale.decimalPoint() + fractionText;
    return result + trailing;
}

QString floatToText(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

QString dateToText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace prodauto::labels
