#pragma once

#include <QByteArray>
#include <QString>

namespace prodauto::labels {

// Print files are 8-bit text in the ERP's system code page, Windows-1252: Latin-1 plus
// "€", "–", "“ ”" and the other signs of 0x80 to 0x9F. A character the code page lacks is
// written "?".
QByteArray toSystemCodePage(const QString &text);
QString fromSystemCodePage(const QByteArray &bytes);

// Whether a label text is a ZPL program (it holds a "^XA").
bool isZplLabel(const QString &text);

// The bytes of a ZPL label, each part of it in the code page the "^CI" before it chose:
// UTF-8 after ^CI28, Windows-1252 after ^CI27, the printer's 8-bit default (Zebra code page
// 850) after ^CI0 to ^CI13 and before any ^CI. A character the code page lacks, or a code
// page not listed here, throws AppError: the label cannot be printed as it was written.
QByteArray zplBytes(const QString &zpl);

// The bytes of a label text as it goes to a printer: a ZPL label as zplBytes writes it (and
// throwing as it does), any other text in UTF-8.
QByteArray labelTextBytes(const QString &text);

// The text of a field's bytes as a ZPL printer reads them under the code page `ci` (the
// last ^CI before the field): UTF-8 for 28, Windows-1252 for 27, code page 850 otherwise.
// `valid` becomes false when the bytes are no text of that code page (a byte sequence that
// is no UTF-8, a Windows-1252 byte with no character); such bytes read as U+FFFD.
QString zplFieldText(const QByteArray &bytes, int ci, bool *valid = nullptr);

} // namespace prodauto::labels
