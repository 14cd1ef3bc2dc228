#pragma once

#include <QByteArray>
#include <QString>

namespace prodauto::labels {

// Print files are 8-bit text in the ERP's system code page, Windows-1252: Latin-1 plus
// "€", "–", "“ ”" and the other signs of 0x80 to 0x9F. A character the code page lacks is
// written "?".
QByteArray toSystemCodePage(const QString &text);
QString fromSystemCodePage(const QByteArray &bytes);

} // namespace prodauto::labels
