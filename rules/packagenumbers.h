#pragma once

#include "common/apperror.h"

#include <QString>

namespace prodauto::rules {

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

} // namespace prodauto::rules
