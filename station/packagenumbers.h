#pragma once

#include "common/apperror.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// Numbers written in the text fields of a package (pre-label, pieces, order number).
namespace prodauto::station {

// The number a field holds, as a whole number when it is one (bound as such); none when
// the text is no number under the station's number settings.
inline std::optional<QVariant> numberInField(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const qlonglong whole = trimmed.toLongLong(&ok);
    if (ok)
        return QVariant(whole);
    const double number = QLocale().toDouble(trimmed, &ok);
    if (ok)
        return QVariant(number);
    return std::nullopt;
}

// The same, raising when the text is no number: the package cannot go on.
inline QVariant numberFromText(const QString &text)
{
    if (std::optional<QVariant> number = numberInField(text))
        return *number;
    throw AppError(QStringLiteral("'%1' não é um número válido").arg(text));
}

// A whole number written in a package field or an id text ("0007003101" → 7003101). A text
// that is no whole number raises, naming the field (`what`): the package cannot go on.
inline qint64 wholeNumber(const QString &text, const char *what)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("%1 '%2' não é um número válido").arg(QLatin1String(what), text));
    return value;
}

} // namespace prodauto::station
