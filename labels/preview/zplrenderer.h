#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace prodauto::labels {

// One label as the printer prints it: black dots on white at the printer's resolution, one
// image pixel a printer dot, the label's own width (^PW) and length (^LL).
struct LabelDrawing
{
    QImage image;
    int dpi = 203;
    // Everything the drawing leaves out or only approximates: commands it does not draw,
    // field data a barcode cannot hold, bytes that are no text of the label's code page.
    QStringList warnings;
};

// Draws ZPL as a label printer does, from the bytes the printer gets (a label text in the
// code page its ^CI names, or a print file byte for byte): every ^XA … ^XZ one label.
// Drawn: ^FO ^FT ^LH ^LS ^PW ^LL ^PO, text in ^A0 ^A@ and ^CF fonts (a condensed sans close
// to the printer's scalable font; bitmap fonts approximated by it, with a warning) with
// ^FB blocks, ^FH hex escapes, ^FR reversed fields, ^CI code pages, boxes, circles and
// diagonals (^GB ^GC ^GD), and barcodes by libzint at the ^BY module width, each module on
// whole dots: Code 128 (^BC, subsets and modes N A U D, GS1-128), EAN-13 (^BE), Interleaved
// 2 of 5 (^B2), Code 39 (^B3), QR (^BQ) and Data Matrix (^BX). ^FX, ~SD, ^FS, ^XA and ^XZ
// draw nothing by nature. Any other command is listed in the warnings, never dropped
// silently.
class ZplRenderer
{
public:
    // 203, 300 or 600 dots per inch; anything else is taken as 203.
    explicit ZplRenderer(int dpi = 203);

    QList<LabelDrawing> render(const QByteArray &printerBytes) const;

    // The printer resolution of a template layout's resolution code ("1" 203, "2" 300, "3" 600).
    static int dpiOfResolution(const QString &resolucao);

private:
    int m_dpi;
};

// The bytes a printer gets for a label text kept in the label archive: a ZPL text in the code
// page its ^CI names, any other text in UTF-8.
QByteArray printerBytesOfText(const QString &text);

} // namespace prodauto::labels
