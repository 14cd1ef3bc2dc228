#include "codepage.h"

#include "common/apperror.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace prodauto::labels {

namespace {

constexpr const char *codePage = "windows-1252";
// What the converter writes for a character the code page lacks.
constexpr char substitute = '\x1a';

} // namespace

QByteArray toSystemCodePage(const QString &text)
{
    QStringEncoder encoder(codePage);
    if (!encoder.isValid())
        throw AppError(QStringLiteral("Código de página %1 indisponível").arg(QLatin1String(codePage)));
    QByteArray bytes = encoder.encode(text);
    // U+001A itself has no place in a label; every substitute stands for a missing sign.
    if (encoder.hasError() && !text.contains(QChar(substitute)))
        bytes.replace(substitute, '?');
    return bytes;
}

QString fromSystemCodePage(const QByteArray &bytes)
{
    QStringDecoder decoder(codePage);
    if (!decoder.isValid())
        throw AppError(QStringLiteral("Código de página %1 indisponível").arg(QLatin1String(codePage)));
    return decoder.decode(bytes);
}

} // namespace prodauto::labels
