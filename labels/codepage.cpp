/*
 * Converts label texts to printer bytes and bytes back to text. labelTextBytes() recognises ZPL by
 * its ^XA and hands it to zplBytes(), which follows the ^CI commands and encodes each stretch of
 * text in the code page then in force; other texts leave as UTF-8. zplFieldText() goes the
 * opposite way for one field with the same two tables. A separate pair converts to and from
 * windows-1252 through Qt's converter. The ways of handling a missing character differ: the ZPL
 * encoder throws, the ZPL decoder clears a flag and the windows-1252 encoder writes a question
 * mark.
 */
#include "codepage.h"

#include "common/apperror.h"

#include <algorithm>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace prodauto::labels {

namespace {

constexpr const char *codePage = "windows-1252";
// What the converter writes for a character the code page lacks.
constexpr char substitute = '\x1a';

// The characters of bytes 0x80 to 0xFF of the single-byte code pages of ZPL printers; 0 where
// a code page has no character.
using HighHalf = std::array<char16_t, 128>;
// An entry's position is its byte less 0x80, so entries must not be moved, dropped or added in
// either table.
constexpr HighHalf codePage850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
constexpr HighHalf codePage1252 = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Appends `text` in a single-byte code page; false (with the character) when it lacks one.
bool appendSingleByte(QByteArray &bytes, const QString &text, const HighHalf &high, QChar *missing)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            bytes += char(c.unicode());
            continue;
        }
        // `c` is at least 0x80 here, so it cannot match the zeros that mark the gaps.
        const auto at = std::find(high.begin(), high.end(), c.unicode());
        if (c.unicode() == 0 || at == high.end()) {
            *missing = c;
            return false;
        }
        // An entry at index 5 becomes byte 0x85, the inverse of the lookup in zplFieldText().
        bytes += char(0x80 + (at - high.begin()));
    }
    return true;
}

void appendInCodePage(QByteArray &bytes, const QString &text, int ci)
{
    // With nothing to write the code page is not checked either: an unsupported ^CI raises an
    // error only if text follows it before the next one.
    if (text.isEmpty())
        return;
    QChar missing;
    bool ok = true;
    if (ci == 28) {
        bytes += text.toUtf8();
    } else if (ci == 27) {
        ok = appendSingleByte(bytes, text, codePage1252, &missing);
    } else if (ci >= 0 && ci <= 13) {
        // These numbers share one table. zplFieldText() uses that table for whatever is neither 27
        // nor 28 and rejects no number, so a change here has to be matched there.
        ok = appendSingleByte(bytes, text, codePage850, &missing);
    } else {
        throw AppError(QStringLiteral("O código de página ^CI%1 da etiqueta não é suportado.").arg(ci));
    }
    if (!ok) {
        throw AppError(QStringLiteral("O caractere \"%1\" não existe no código de página da etiqueta (^CI%2).")
                           .arg(QString(missing))
                           .arg(ci));
    }
}

} // namespace

bool isZplLabel(const QString &text)
{
    // The command may stand anywhere, since blanks or other commands can precede it.
    return text.contains(QLatin1String("^XA"), Qt::CaseInsensitive);
}

QByteArray zplBytes(const QString &zpl)
{
    static const QRegularExpression change(QStringLiteral("\\^CI(\\d{1,2})"), QRegularExpression::CaseInsensitiveOption);
    QByteArray bytes;
    int ci = 0;  // the printer's default: ^CI0
    qsizetype at = 0;
    for (auto it = change.globalMatch(zpl); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text before a command still belongs to the old code page; the new one counts from
        // behind the command. In "^XA^CI28^FDã^FS" the "^XA" is encoded under ^CI0, the command is
        // copied as it stands, and "ã" leaves as the two UTF-8 bytes 0xC3 0xA3.
        appendInCodePage(bytes, zpl.mid(at, m.capturedStart() - at), ci);
        bytes += m.captured(0).toLatin1();
        at = m.capturedEnd();
        ci = m.captured(1).toInt();
    }
    // The rest after the last command, or the whole text under ^CI0 when there is none.
    appendInCodePage(bytes, zpl.mid(at), ci);
    return bytes;
}

QByteArray labelTextBytes(const QString &text)
{
    return isZplLabel(text) ? zplBytes(text) : text.toUtf8();
}

QString zplFieldText(const QByteArray &bytes, int ci, bool *valid)
{
    bool ok = true;
    QString text;
    if (ci == 28) {
        // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder
        // would hold it back for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes);
        ok = !decoder.hasError();
    } else {
        const HighHalf &high = ci == 27 ? codePage1252 : codePage850;
        text.reserve(bytes.size());
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            const char16_t c = b < 0x80 ? char16_t(b) : high[b - 0x80];
            // One gap makes the result invalid for good, but decoding goes on, so the caller still
            // gets the full text.
            ok = ok && (b < 0x80 || c != 0);
            // Byte 0 also yields a zero but is a real character; only a zero from the table stands
            // for a gap and becomes U+FFFD.
            text += c == 0 && b != 0 ? QChar(QChar::ReplacementCharacter) : QChar(c);
        }
    }
    if (valid)
        *valid = ok;
    return text;
}

QByteArray toSystemCodePage(const QString &text)
{
    QStringEncoder encoder(codePage);
    // windows-1252 is not among Qt's built-in encodings, so whether a converter exists depends on
    // the Qt build.
    if (!encoder.isValid())
        throw AppError(QStringLiteral("Código de página %1 indisponível").arg(QLatin1String(codePage)));
    // Substitutes become "?" only when the encoder reports a missing character. A text that holds
    // U+001A itself is left as encoded, because the two could not be told apart.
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
