#pragma once

// Reading drawn labels back: barcodes through zxing-cpp, ink through the image's pixels.

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QList>
#include <QRect>
#include <QString>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace prodauto::test {

struct DecodedBarcode
{
    QString format;
    QString text;
};

inline bool isInk(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The smallest rectangle holding every black dot inside `within` (the whole image when
// empty); empty when there is none.
inline QRect inkBounds(const QImage &image, QRect within = {})
{
    if (within.isNull())
        within = image.rect();
    within &= image.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (isInk(image, x, y)) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Every barcode a reader finds in the image: read one at a time, each painted over once read
// (the reader's own search for several symbols trips over linear codes read on many lines).
// What is left is tried once more cut to its ink: the reader's Data Matrix detector misses
// small symbols on a wide white label.
inline QList<DecodedBarcode> decodeBarcodes(const QImage &image)
{
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setMaxNumberOfSymbols(1);
    QList<DecodedBarcode> found;
    bool cut = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QRect ink = inkBounds(gray).adjusted(-12, -12, 12, 12);
        const QImage part = cut ? gray.copy(ink) : gray;
        const ZXing::ImageView view(part.constBits(), part.width(), part.height(), ZXing::ImageFormat::Lum,
                                    int(part.bytesPerLine()));
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) {
            if (cut || ink.isEmpty())
                break;
            cut = true;
            continue;
        }
        found.append({QString::fromLatin1(ZXing::ToString(result.format())), QString::fromStdString(result.text())});
        QPolygon corners;
        for (const ZXing::PointI &p : result.position())
            corners << QPoint(p.x, p.y);
        // A linear code's position is the line it was read on: the strip of its bars goes.
        QRect read = corners.boundingRect();
        if (cut)
            read.translate(ink.topLeft());
        QRect cover = read.adjusted(-20, -20, 20, 20);
        if (read.height() < 8)
            cover = QRect(read.left() - 20, 0, read.width() + 40, gray.height());
        else if (read.width() < 8)
            cover = QRect(0, read.top() - 20, gray.width(), read.height() + 40);
        QPainter painter(&gray);
        painter.fillRect(cover, Qt::white);
        cut = false;
    }
    return found;
}

// The widths of the black and white runs along one row, from the first black dot to the last.
inline QList<int> runsAlongRow(const QImage &image, int y)
{
    QList<int> runs;
    int x = 0;
    while (x < image.width() && !isInk(image, x, y))
        ++x;
    int last = image.width() - 1;
    while (last > x && !isInk(image, last, y))
        --last;
    while (x <= last) {
        const bool ink = isInk(image, x, y);
        int n = 0;
        while (x <= last && isInk(image, x, y) == ink) {
            ++n;
            ++x;
        }
        runs << n;
    }
    return runs;
}

} // namespace prodauto::test
