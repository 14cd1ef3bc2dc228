#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace prodauto::labels {

// The modules of one barcode as the barcode library (libzint) encodes it: a matrix of dark
// and light modules (one row for a linear code), with the human-readable text the library
// gives for it. No quiet zone is included.
struct BarcodeSymbol
{
    enum class Kind { Code128, Code128B, Gs1_128, Ean13, Interleaved2of5, Code39, QrCode, DataMatrix };

    struct Options
    {
        bool checkDigit = false;  // Code 39: mod-43 check character
        int qrErrorLevel = 3;     // QR: 1 L, 2 M, 3 Q, 4 H
    };

    int rows = 0;
    int columns = 0;
    std::vector<bool> dark;       // row by row
    QString text;

    bool isDark(int row, int column) const { return dark[size_t(row) * size_t(columns) + size_t(column)]; }

    // The symbol of the data; none, with the library's reason in `error`, when the data does
    // not fit the code.
    static std::optional<BarcodeSymbol> encode(Kind kind, const QByteArray &data, const Options &options, QString *error);
};

} // namespace prodauto::labels
