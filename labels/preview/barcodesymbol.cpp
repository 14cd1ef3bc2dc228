/*
 * Encodes barcode data with libzint and copies the outcome into a plain matrix of modules. encode
 * sets the symbology and its options on a zint symbol before calling the encoder, then unpacks the
 * library's bit rows. The returned BarcodeSymbol holds copies, so it does not depend on the zint
 * symbol, which is released on return.
 */
#include "barcodesymbol.h"

#include <zint.h>

#include <memory>

namespace prodauto::labels {

namespace {

// The library allocates the symbol together with its own buffers, so it has to go back through
// ZBarcode_Delete rather than delete.
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

int symbology(BarcodeSymbol::Kind kind)
{
    using K = BarcodeSymbol::Kind;
    switch (kind) {
    case K::Code128: return BARCODE_CODE128;
    case K::Code128B: return BARCODE_CODE128B;
    case K::Gs1_128: return BARCODE_GS1_128;
    // EANX is zint's symbology for the EAN family; the length of the data decides which member is
    // drawn.
    case K::Ean13: return BARCODE_EANX;
    case K::Interleaved2of5: return BARCODE_C25INTER;
    case K::Code39: return BARCODE_CODE39;
    case K::QrCode: return BARCODE_QRCODE;
    case K::DataMatrix: return BARCODE_DATAMATRIX;
    }
    // Reached only by a value outside the enumeration, since the switch covers each named kind.
    return BARCODE_CODE128;
}

} // namespace

std::optional<BarcodeSymbol> BarcodeSymbol::encode(Kind kind, const QByteArray &data, const Options &options,
                                                   QString *error)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        *error = QStringLiteral("out of memory");
        return std::nullopt;
    }
    symbol->symbology = symbology(kind);
    symbol->input_mode = DATA_MODE;
    switch (kind) {
    case Kind::Gs1_128:
        // GS1PARENS_MODE lets application identifiers be written in parentheses, as in (01),
        // instead of zint's default square brackets.
        symbol->input_mode = GS1_MODE | GS1PARENS_MODE;
        break;
    case Kind::Code39:
        symbol->option_2 = options.checkDigit ? 1 : 0;
        break;
    case Kind::QrCode:
        symbol->option_1 = options.qrErrorLevel;
        break;
    case Kind::DataMatrix:
        // Keeps the automatic size choice to square symbols, leaving out the rectangular ones.
        symbol->option_3 = DM_SQUARE;
        break;
    default:
        break;
    }
    const int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                       int(data.size()));
    // Codes below ZINT_ERROR are warnings that still leave a usable symbol, so they count as
    // success.
    if (status >= ZINT_ERROR) {
        *error = QString::fromLatin1(symbol->errtxt);
        return std::nullopt;
    }
    BarcodeSymbol result;
    result.rows = symbol->rows;
    result.columns = symbol->width;
    result.dark.resize(size_t(result.rows) * size_t(result.columns));
    for (int row = 0; row < result.rows; ++row) {
        // zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
        for (int column = 0; column < result.columns; ++column)
            result.dark[size_t(row) * size_t(result.columns) + size_t(column)] =
                (symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1;
    }
    result.text = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    return result;
}

} // namespace prodauto::labels
