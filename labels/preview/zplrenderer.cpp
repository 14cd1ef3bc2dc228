/*
 * Draws the labels in a ZPL byte stream as black and white images, one dot of the printer to one
 * pixel. ZplRenderer::render cuts the bytes into commands and hands those between ^XA and ^XZ to a
 * LabelPainter, whose end() sizes the image, gathers the commands into a Field and draws it when
 * it closes. The PrinterState belongs to render and is passed by reference to the painters in
 * turn, so settings carry over from one label to the next. Texts, bars, matrices and graphics
 * share paint(), which also does the reversing. What can't be drawn faithfully becomes a warning
 * on the drawing, so a label is still shown.
 */
#include "zplrenderer.h"

#include "barcodesymbol.h"
#include "labelfont.h"

#include "labels/codepage.h"

#include "common/apperror.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <optional>

namespace prodauto::labels {

namespace {

// The state a printer keeps from label to label.
struct PrinterState
{
    // Zero holds until a ^PW gives a width; end() then works it out from the resolution.
    int width = 0;       // ^PW; 0: the printer's (4 inches)
    int length = 0;      // ^LL; 0: the printer's (6 inches)
    // In dots; it is added to field origins by labelPoint(), so a change affects the fields drawn
    // after it.
    QPoint home;         // ^LH
    int shift = 0;       // ^LS
    bool inverted = false;  // ^PO I
    int ci = 0;          // ^CI
    int moduleWidth = 2;    // ^BY
    // Used for the two-width codes only, and kept between 2.0 and 3.0 by the ^BY branch.
    double ratio = 3.0;
    int barHeight = 10;
    QChar defaultFont = QLatin1Char('A');  // ^CF
    // Stays above zero, because ^CF ignores sizes of zero or less; drawText() relies on it as its
    // last resort and divides by it.
    int defaultFontHeight = 9;
    int defaultFontWidth = 5;
};

// The shape a field draws. None marks a text or barcode field, and any other value takes
// precedence over both in drawField().
enum class Graphic { None, Box, Circle, Diagonal };

// One field between its origin and ^FS.
struct Field
{
    // As written in ^FO or ^FT, in dots before the label home and shift are applied.
    QPoint origin;
    bool baselineOrigin = false;  // ^FT
    QChar font;
    QChar orientation = QLatin1Char('N');
    // Zero or less means not given; drawText() then derives it from the width or from the default
    // font.
    int fontHeight = 0;
    int fontWidth = 0;
    bool fontGiven = false;

    bool block = false;    // ^FB
    // Zero stands for the full width of the image when lines are broken.
    int blockWidth = 0;
    int blockLines = 1;
    int blockSpacing = 0;
    QChar justification = QLatin1Char('L');

    QString barcode;        // "BC", "BE", … ; empty for text and graphics
    // The raw comma-separated parameters, orientation first. Their positions differ from code to
    // code, so drawBarcode() reads them.
    QStringList barcodeParameters;

    Graphic graphic = Graphic::None;
    QStringList graphicParameters;

    bool reverse = false;
    bool hex = false;
    char hexIndicator = '_';
    // Kept apart from data so that an empty ^FD still counts as content, while a field that never
    // had one is dropped.
    bool hasData = false;
    // Still with its ^FH escapes, so it makes no difference whether ^FH came before or after ^FD.
    QByteArray data;
};

// A missing, empty or non-integer parameter gives the fallback, since value() returns an empty
// string past the end of the list. "^FO50" thus has y = 0, and "2.5" read here also falls back.
int number(const QStringList &parameters, int index, int fallback)
{
    bool ok = false;
    const int value = parameters.value(index).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Same rules as number(), for parameters that may hold a fraction, such as the ^BY ratio.
double real(const QStringList &parameters, int index, double fallback)
{
    bool ok = false;
    const double value = parameters.value(index).trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

// Only the first character counts, in upper case, so "n" and "N" are the same.
QChar letter(const QStringList &parameters, int index, QChar fallback)
{
    const QString text = parameters.value(index).trimmed();
    return text.isEmpty() ? fallback : text.at(0).toUpper();
}

// The fallback applies only to a missing or empty parameter; any letter other than Y means no.
bool yes(const QStringList &parameters, int index, bool fallback)
{
    return letter(parameters, index, fallback ? QLatin1Char('Y') : QLatin1Char('N')) == QLatin1Char('Y');
}

// Degrees clockwise, as QTransform::rotate turns with y pointing down. An unknown letter is drawn
// upright.
int rotation(QChar orientation)
{
    switch (orientation.unicode()) {
    case 'R': return 90;
    case 'I': return 180;
    case 'B': return 270;
    default: return 0;
    }
}

// Places a field drawn in its own upright coordinates (top left at 0,0, `size` wide and
// high) on the label: ^FO puts the top left corner of the turned field at the origin, ^FT
// the point (0, baseline) of the upright field.
QTransform placement(const Field &field, QPoint origin, QSizeF size, qreal baseline)
{
    // QTransform applies the call made last to a point first, so the steps below read backwards:
    // the field is turned about its own top left corner and then moved.
    QTransform t;
    const int angle = rotation(field.orientation);
    if (field.baselineOrigin) {
        t.translate(origin.x(), origin.y());
        t.rotate(angle);
        // Brings the point (0, baseline) to the centre of rotation, so that it lands exactly on
        // the origin at any angle.
        t.translate(0, -baseline);
        return t;
    }
    // Turning about the top left corner swings the field to negative coordinates; the extra shift
    // brings it back. For example, a field 200 wide and 30 high at (50, 40) with R is moved to
    // (80, 40), and after the turn covers x 50 to 80 and y 40 to 240.
    switch (angle) {
    case 90: t.translate(origin.x() + size.height(), origin.y()); break;
    case 180: t.translate(origin.x() + size.width(), origin.y() + size.height()); break;
    case 270: t.translate(origin.x(), origin.y() + size.width()); break;
    default: t.translate(origin.x(), origin.y()); break;
    }
    t.rotate(angle);
    return t;
}

// Field data with its ^FH escapes resolved: the indicator and two hexadecimal digits are
// one byte.
QByteArray unescaped(const Field &field)
{
    if (!field.hex)
        return field.data;
    QByteArray out;
    const QByteArray &in = field.data;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Both digits must be there: with the indicator '_', "_41" becomes "A", while "_4" at the
        // end or "_ZZ" is kept as it stands.
        if (in.at(i) == field.hexIndicator && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += in.at(i);
    }
    return out;
}

// The checksum digit of Interleaved 2 of 5 (weights 3 and 1 from the right, modulo 10).
char mod10CheckDigit(const QByteArray &digits)
{
    // Expects digits only. For "12345" the sum from the right is 15 + 4 + 9 + 2 + 3 = 33, which
    // gives the check digit 7. The outer modulo turns a 10 into 0 when the sum is already a
    // multiple of ten.
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int d = digits.at(digits.size() - 1 - i) - '0';
        sum += i % 2 == 0 ? 3 * d : d;
    }
    return char('0' + (10 - sum % 10) % 10);
}

// The widths, in dots, of the runs of a linear symbol: each module `module` dots, or for the
// two-width codes (Interleaved 2 of 5, Code 39) narrow runs `module` dots and wide ones the
// ^BY ratio times that, rounded to whole dots.
QList<std::pair<bool, int>> runs(const BarcodeSymbol &symbol, int module, std::optional<double> ratio)
{
    // First collects the runs of equal modules in row 0, then scales them. The shortest run found
    // is taken as the narrow one, and anything longer as wide, whatever its length in modules.
    QList<std::pair<bool, int>> result;
    int narrow = symbol.columns;
    for (int c = 0; c < symbol.columns;) {
        int n = 1;
        while (c + n < symbol.columns && symbol.isDark(0, c + n) == symbol.isDark(0, c))
            ++n;
        result.append({symbol.isDark(0, c), n});
        narrow = qMin(narrow, n);
        c += n;
    }
    for (auto &[dark, width] : result) {
        // With a module of 3 and a ratio of 2.5, a narrow run is 3 dots and a wide one 7.5 rounded
        // to 8. Without a ratio a run of 4 modules is simply 12 dots.
        if (ratio)
            width = width > narrow ? int(std::lround(*ratio * module)) : module;
        else
            width *= module;
    }
    return result;
}

// Collects the commands of one label and draws them all in end(). Drawing has to wait because the
// image size may be given by the last command. The state and the drawing are held by reference and
// must outlive the painter; end() doesn't clear the commands, so a painter serves a single label.
class LabelPainter
{
public:
    LabelPainter(int dpi, PrinterState &state, LabelDrawing &drawing)
        : m_dpi(dpi)
        , m_state(state)
        , m_drawing(drawing)
    {
    }

    void command(const QString &name, const QByteArray &parameters) { m_commands.append({name, parameters}); }
    // Draws the label of the commands given since it began.
    void end();

private:
    struct Command
    {
        QString name;
        QByteArray parameters;
    };

    void warn(const QString &text)
    {
        // A message is kept once per label, however many fields cause it.
        if (!m_drawing.warnings.contains(text))
            m_drawing.warnings << text;
    }
    void drawField(const Field &field);
    void paint(const std::function<void(QPainter &)> &drawing, bool reverse);
    void drawText(const Field &field, const QString &text);
    void drawGraphic(const Field &field);
    void drawBarcode(const Field &field, const QByteArray &data);
    void drawLinear(const Field &field, const BarcodeSymbol &symbol, int height, bool line, bool above,
                    std::optional<double> ratio);
    void drawMatrix(const Field &field, const BarcodeSymbol &symbol, int module);
    QPoint labelPoint(QPoint fieldOrigin) const
    {
        // A positive shift moves fields left. With home (20, 10) and shift 5, a field at (100, 50)
        // goes to (115, 60).
        return {m_state.home.x() + fieldOrigin.x() - m_state.shift, m_state.home.y() + fieldOrigin.y()};
    }

    int m_dpi;
    PrinterState &m_state;
    LabelDrawing &m_drawing;
    QList<Command> m_commands;
};

void LabelPainter::end()
{
    // The label's size holds for the whole label, wherever ^PW and ^LL stand in it.
    for (const Command &c : std::as_const(m_commands)) {
        const QStringList p = QString::fromLatin1(c.parameters).split(QLatin1Char(','));
        // Stored in the shared state, so a following label without ^PW takes this width. The lower
        // bounds here and for ^LL keep the image from being empty.
        if (c.name == QLatin1String("^PW"))
            m_state.width = qMax(2, number(p, 0, m_state.width));
        else if (c.name == QLatin1String("^LL"))
            m_state.length = qMax(1, number(p, 0, m_state.length));
    }
    // With no size given, a 203 dpi label is 812 by 1218 dots.
    const int width = m_state.width > 0 ? m_state.width : 4 * m_dpi;
    const int length = m_state.length > 0 ? m_state.length : 6 * m_dpi;
    m_drawing.image = QImage(width, length, QImage::Format_RGB32);
    m_drawing.image.fill(Qt::white);

    // The second pass runs the commands in order. Settings in m_state are read when a field is
    // drawn, at its ^FS, so ^BY or ^LH counts for the field it stands in and for those after it.
    Field field;
    bool open = false;  // a field has begun (origin, data or graphic) and not ended
    // A barcode command alone is no content: without ^FD there is nothing to encode, and the field
    // is dropped.
    const auto fieldHasContent = [&] { return field.hasData || field.graphic != Graphic::None; };
    for (const Command &c : std::as_const(m_commands)) {
        const QString &n = c.name;
        const QStringList p = QString::fromLatin1(c.parameters).split(QLatin1Char(','));
        if (n == QLatin1String("^FO") || n == QLatin1String("^FT")) {
            if (open && fieldHasContent()) {
                warn(QStringLiteral("a field without ^FS ended at the next field origin"));
                drawField(field);
            }
            // A new origin starts from a blank field, so font, block, barcode and reverse settings
            // count only when they follow it.
            field = Field{};
            field.origin = QPoint(number(p, 0, 0), number(p, 1, 0));
            field.baselineOrigin = n == QLatin1String("^FT");
            open = true;
        } else if (n == QLatin1String("^FS")) {
            if (fieldHasContent())
                drawField(field);
            field = Field{};
            open = false;
        } else if (n.startsWith(QLatin1String("^A")) && n.size() == 3) {
            // The size test guards the at(2) below when the bytes end right after "^A".
            field.font = n.at(2).toUpper();
            field.orientation = letter(p, 0, field.orientation);
            field.fontHeight = number(p, 1, 0);
            field.fontWidth = number(p, 2, 0);
            field.fontGiven = true;
        } else if (n == QLatin1String("^CF")) {
            m_state.defaultFont = letter(p, 0, m_state.defaultFont);
            const int h = number(p, 1, 0);
            const int w = number(p, 2, 0);
            if (h > 0)
                m_state.defaultFontHeight = h;
            // A height given alone sets the width too: "^CF0,40" makes both 40, while "^CF0,,30"
            // changes only the width.
            if (w > 0 || h > 0)
                m_state.defaultFontWidth = w > 0 ? w : h;
        } else if (n == QLatin1String("^FB")) {
            field.block = true;
            field.blockWidth = number(p, 0, 0);
            // At least one line, which the merging of surplus lines in drawText() depends on.
            field.blockLines = qMax(1, number(p, 1, 1));
            field.blockSpacing = number(p, 2, 0);
            field.justification = letter(p, 3, QLatin1Char('L'));
            if (number(p, 4, 0) != 0)
                warn(QStringLiteral("^FB: the hanging indent is not drawn"));
            if (field.justification == QLatin1Char('J'))
                warn(QStringLiteral("^FB: justified text drawn flush left"));
        } else if (n == QLatin1String("^FD")) {
            field.hasData = true;
            field.data = c.parameters;
            // Data without an origin still opens a field, placed at the label home.
            open = true;
        } else if (n == QLatin1String("^FH")) {
            field.hex = true;
            field.hexIndicator = c.parameters.isEmpty() ? '_' : c.parameters.at(0);
        } else if (n == QLatin1String("^FR")) {
            field.reverse = true;
        } else if (n == QLatin1String("^GB") || n == QLatin1String("^GC") || n == QLatin1String("^GD")) {
            field.graphic = n == QLatin1String("^GB") ? Graphic::Box
                : n == QLatin1String("^GC")           ? Graphic::Circle
                                                      : Graphic::Diagonal;
            field.graphicParameters = p;
            open = true;
        } else if (n == QLatin1String("^BY")) {
            // Omitted values keep those of the previous ^BY, so "^BY3" changes only the module
            // width.
            m_state.moduleWidth = qBound(1, number(p, 0, m_state.moduleWidth), 10);
            m_state.ratio = qBound(2.0, real(p, 1, m_state.ratio), 3.0);
            m_state.barHeight = qMax(1, number(p, 2, m_state.barHeight));
        } else if (n == QLatin1String("^BC") || n == QLatin1String("^BE") || n == QLatin1String("^B2")
                   || n == QLatin1String("^B3") || n == QLatin1String("^BQ") || n == QLatin1String("^BX")) {
            field.barcode = n.mid(1);
            field.barcodeParameters = p;
            // Without a letter the orientation already set in this field, for instance by ^A,
            // stays.
            field.orientation = letter(p, 0, field.orientation);
        } else if (n == QLatin1String("^LH")) {
            m_state.home = QPoint(number(p, 0, 0), number(p, 1, 0));
        } else if (n == QLatin1String("^LS")) {
            m_state.shift = number(p, 0, 0);
        } else if (n == QLatin1String("^PO")) {
            m_state.inverted = letter(p, 0, QLatin1Char('N')) == QLatin1Char('I');
        } else if (n == QLatin1String("^CI")) {
            const int ci = number(p, 0, 0);
            // 0, 13, 27 and 28 pass without a warning. The number is stored in any case and handed
            // to zplFieldText() with the text of later fields.
            if (ci != 27 && ci != 28 && (ci < 0 || ci > 13))
                warn(QStringLiteral("^CI%1: code page not known, text read as code page 850").arg(ci));
            else if (ci >= 1 && ci <= 12)
                warn(QStringLiteral("^CI%1: national characters drawn as code page 850").arg(ci));
            m_state.ci = ci;
        } else if (n == QLatin1String("^PW") || n == QLatin1String("^LL") || n == QLatin1String("^FX")
                   || n == QLatin1String("~SD")) {
            // the size is taken above; a comment and the print darkness draw nothing
        } else {
            warn(QStringLiteral("%1: not drawn").arg(n));
        }
    }
    if (open && fieldHasContent()) {
        warn(QStringLiteral("a field without ^FS ended at ^XZ"));
        drawField(field);
    }
    // Done once everything is drawn, so the last ^PO seen decides for the whole label, wherever it
    // stands. A half turn leaves the image size unchanged.
    if (m_state.inverted)
        m_drawing.image = m_drawing.image.transformed(QTransform().rotate(180));
}

// The drawing function gets a painter in label coordinates and must do its own placing. It runs
// once, either straight on the label or on a mask of the same size.
void LabelPainter::paint(const std::function<void(QPainter &)> &drawing, bool reverse)
{
    if (!reverse) {
        QPainter p(&m_drawing.image);
        // Smoothing would give grey pixels, while a printer's dot is either burnt or not.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        drawing(p);
        return;
    }
    // A reversed field turns every dot it covers: black on white, white on black.
    QImage mask(m_drawing.image.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        drawing(p);
    }
    for (int y = 0; y < mask.height(); ++y) {
        // Both images are RGB32 and equal in size, so a scan line can be read as QRgb values and
        // the same x and y serve both.
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        auto *d = reinterpret_cast<QRgb *>(m_drawing.image.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // The mask only says which dots are covered; the label's own dot decides the new
            // colour. Where a reversed text crosses the edge of a black box, its part inside turns
            // white and the part outside black.
            if (qGray(m[x]) < 128)
                d[x] = qGray(d[x]) < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
}

// A graphic wins over a barcode, and a barcode over text. Escapes are resolved first, so barcode
// data may use ^FH as well.
void LabelPainter::drawField(const Field &field)
{
    const QByteArray data = unescaped(field);
    if (field.graphic != Graphic::None)
        drawGraphic(field);
    else if (!field.barcode.isEmpty())
        drawBarcode(field, data);
    else {
        bool valid = true;
        const QString text = zplFieldText(data, m_state.ci, &valid);
        if (!valid)
            warn(QStringLiteral("field data \"%1\" holds bytes that are no text of ^CI%2").arg(text).arg(m_state.ci));
        drawText(field, text);
    }
}

void LabelPainter::drawText(const Field &field, const QString &text)
{
    // The font letter affects only the derived width and the warning, as the glyphs come from
    // LabelFont in any case.
    QChar font = field.fontGiven ? field.font : m_state.defaultFont;
    int h = field.fontGiven ? field.fontHeight : m_state.defaultFontHeight;
    int w = field.fontGiven ? field.fontWidth : m_state.defaultFontWidth;
    // With neither height nor width usable, the default size is taken, though the font letter
    // stays the field's own.
    if (h <= 0 && w <= 0) {
        h = m_state.defaultFontHeight;
        w = m_state.defaultFontWidth;
    }
    if (h <= 0)
        h = w;
    // The scalable fonts become as wide as high; others keep the proportions of the default size.
    // With the initial 9 by 5, font A at height 36 gets a width of 36 * 5 / 9 = 20.
    if (w <= 0)
        w = font == QLatin1Char('0') || font == QLatin1Char('@') ? h : h * m_state.defaultFontWidth / qMax(1, m_state.defaultFontHeight);
    if (font != QLatin1Char('0') && font != QLatin1Char('@'))
        warn(QStringLiteral("font %1 drawn with the scalable font").arg(font));

    const LabelFont labelFont(h, double(w) / double(h));
    // The lines of the field: one, or the ^FB block's, broken at words to its width and at
    // "\&"; text past the last line is printed over it, as the printer does.
    QStringList lines;
    if (field.block) {
        const int width = field.blockWidth > 0 ? field.blockWidth : m_drawing.image.width();
        for (const QString &paragraph : text.split(QStringLiteral("\\&"))) {
            QString line;
            for (const QString &word : paragraph.split(QLatin1Char(' '))) {
                const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                // The test for an empty line lets a word wider than the block stand on a line of
                // its own instead of leaving a blank one before it.
                if (!line.isEmpty() && labelFont.width(candidate) > width) {
                    lines << line;
                    line = word;
                } else {
                    line = candidate;
                }
            }
            lines << line;
        }
        // Merging from the end keeps the words in order: with two lines allowed, A, B, C, D
        // becomes A, "B C D". Since blockLines is at least 1, a line is always left to append to.
        while (lines.size() > field.blockLines) {
            const QString last = lines.takeLast();
            lines.last() += QLatin1Char(' ') + last;
        }
    } else {
        lines << text;
    }
    const int lineHeight = h + field.blockSpacing;
    qreal widest = 0;
    for (const QString &line : std::as_const(lines))
        widest = qMax(widest, labelFont.width(line));
    // Without ^FB, or with no width given, the widest line sets the width used for alignment and
    // for turning the field.
    const qreal blockWidth = field.block && field.blockWidth > 0 ? field.blockWidth : widest;
    // The last line takes no spacing after it: three lines of height 30 with spacing 5 are 2 * 35
    // + 30 = 100 high.
    const QSizeF size(blockWidth, lineHeight * (lines.size() - 1) + h);
    // The baseline of the last line, so with ^FT a block grows upwards from its origin.
    const qreal baseline = labelFont.baseline() + lineHeight * (lines.size() - 1);
    const QTransform place = placement(field, labelPoint(field.origin), size, baseline);
    paint(
        [&](QPainter &p) {
            p.setTransform(place);
            for (int i = 0; i < lines.size(); ++i) {
                qreal x = 0;
                if (field.block && field.justification == QLatin1Char('C'))
                    x = (blockWidth - labelFont.width(lines.at(i))) / 2;
                else if (field.block && field.justification == QLatin1Char('R'))
                    x = blockWidth - labelFont.width(lines.at(i));
                labelFont.draw(p, QPointF(x, labelFont.baseline() + i * lineHeight), lines.at(i));
            }
        },
        field.reverse);
}

// Works from the origin alone: the field's orientation isn't applied to graphics. Outer and inner
// outlines go into one path, and the odd-even fill leaves the space between them as the line.
void LabelPainter::drawGraphic(const Field &field)
{
    const QStringList &p = field.graphicParameters;
    const QPoint at = labelPoint(field.origin);
    // The colour is one place earlier for ^GC, which has a single diameter where the others have
    // width and height.
    const bool white = letter(p, field.graphic == Graphic::Circle ? 2 : 3, QLatin1Char('B')) == QLatin1Char('W');
    const QColor ink = white ? Qt::white : Qt::black;
    QPainterPath path;
    QSize size;
    switch (field.graphic) {
    case Graphic::Box: {
        const int t = qMax(1, number(p, 2, 1));
        // A side is never thinner than the line, so "^GB200,0,3" becomes a solid bar 200 by 3 and
        // serves as a horizontal rule.
        const int w = qMax(t, number(p, 0, t));
        const int h = qMax(t, number(p, 1, t));
        const int rounding = qBound(0, number(p, 4, 0), 8);
        // Rounding 8 gives half the shorter side. A box of 100 by 60 with rounding 4 gets 30 * 4 /
        // 8 = 15.
        const qreal radius = qMin(w, h) / 2.0 * rounding / 8.0;
        size = QSize(w, h);
        path.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
        // The hole is cut only if the line leaves room for one in both directions; otherwise the
        // box stays filled.
        if (2 * t < w && 2 * t < h) {
            // Taking the thickness off the radius keeps the border equally thick around the
            // corners.
            const qreal inner = qMax(0.0, radius - t);
            path.addRoundedRect(QRectF(t, t, w - 2 * t, h - 2 * t), inner, inner);
        }
        break;
    }
    case Graphic::Circle: {
        const int d = qMax(3, number(p, 0, 3));
        const int t = qMax(1, number(p, 1, 1));
        size = QSize(d, d);
        path.addEllipse(QRectF(0, 0, d, d));
        // A line of half the diameter or more leaves a filled disc.
        if (2 * t < d)
            path.addEllipse(QRectF(t, t, d - 2 * t, d - 2 * t));
        break;
    }
    case Graphic::Diagonal: {
        // For "^GD100,50,4" the corners are (0, 50), (96, 0), (100, 0) and (4, 50): a band 4 dots
        // wide on each row, going up to the right.
        const int t = qMax(1, number(p, 2, 1));
        const int w = qMax(t, number(p, 0, t));
        const int h = qMax(t, number(p, 1, t));
        size = QSize(w, h);
        // R leans right (from bottom left up to top right), L leans left; t is the line's
        // width along the rows.
        if (letter(p, 4, QLatin1Char('R')) == QLatin1Char('L'))
            path.addPolygon(QPolygonF({QPointF(0, 0), QPointF(t, 0), QPointF(w, h), QPointF(w - t, h)}));
        else
            path.addPolygon(QPolygonF({QPointF(0, h), QPointF(w - t, 0), QPointF(w, 0), QPointF(t, h)}));
        path.closeSubpath();
        break;
    }
    case Graphic::None:
        return;
    }
    path.setFillRule(Qt::OddEvenFill);
    // With ^FT the origin is the lower left corner, so the graphic is moved up by its height.
    const int top = field.baselineOrigin ? at.y() - size.height() : at.y();
    paint(
        [&](QPainter &painter) {
            painter.translate(at.x(), top);
            painter.fillPath(path, ink);
        },
        field.reverse);
}

// Turns the command's parameters and data into a symbol kind, content and options for
// BarcodeSymbol::encode. Linear codes fall through to drawLinear() at the end, while the matrix
// codes draw and return in their own branches. Data that can't be encoded leaves a warning and no
// symbol.
void LabelPainter::drawBarcode(const Field &field, const QByteArray &data)
{
    const QStringList &p = field.barcodeParameters;
    const QString &code = field.barcode;
    using K = BarcodeSymbol::Kind;
    BarcodeSymbol::Options options;
    QByteArray content = data;
    K kind = K::Code128;
    int height = m_state.barHeight;
    bool line = true;
    bool above = false;
    // Set only for the two-width codes; left empty, it tells runs() to scale by module count.
    std::optional<double> ratio;

    if (code == QLatin1String("BC")) {
        height = number(p, 1, m_state.barHeight);
        line = yes(p, 2, true);
        above = yes(p, 3, false);
        if (yes(p, 4, false))
            warn(QStringLiteral("^BC: the UCC check digit is not drawn"));
        const QChar mode = letter(p, 5, QLatin1Char('N'));
        // In modes D and A the data goes to the encoder as it is; invocation codes are taken out
        // only in the branch below.
        if (mode == QLatin1Char('D')) {
            kind = K::Gs1_128;
        } else if (mode == QLatin1Char('A')) {
            kind = K::Code128;
        } else {
            if (mode == QLatin1Char('U'))
                warn(QStringLiteral("^BC: UCC case mode drawn as automatic mode"));
            // The printer's invocation codes: ">;" starts subset C, ">:" B, ">9" A, ">5" ">6"
            // ">7" change subset, "><" and ">0" are ">" itself. Without them the printer
            // starts and stays in subset B.
            content.clear();
            // Records whether subset C is asked for anywhere in the data. ">;1234" is encoded as
            // "1234" with Code128, and ">:AB12" as "AB12" with Code128B.
            bool subsetC = false;
            for (qsizetype i = 0; i < data.size(); ++i) {
                // A '>' as the very last byte has no code after it and is kept as data.
                if (data.at(i) != '>' || i + 1 >= data.size()) {
                    content += data.at(i);
                    continue;
                }
                const char invocation = data.at(++i);
                switch (invocation) {
                case '<':
                case '0': content += '>'; break;
                case ';':
                case '5': subsetC = true; break;
                case '9':
                case ':':
                case '6':
                case '7': break;
                default:
                    warn(QStringLiteral("^BC: invocation code >%1 not drawn").arg(QLatin1Char(invocation)));
                    break;
                }
            }
            kind = subsetC ? K::Code128 : K::Code128B;
        }
    } else if (code == QLatin1String("BE")) {
        height = number(p, 1, m_state.barHeight);
        line = yes(p, 2, true);
        above = yes(p, 3, false);
        kind = K::Ean13;
        // The printer takes twelve digits (zeros in front of fewer) and adds the check digit.
        content = data.left(12);
        // "789" becomes "000000000789". Of thirteen digits the last was cut off above, so the
        // check digit is worked out anew and not taken from the data.
        content = QByteArray(qMax<qsizetype>(0, 12 - content.size()), '0') + content;
    } else if (code == QLatin1String("B2")) {
        height = number(p, 1, m_state.barHeight);
        line = yes(p, 2, true);
        above = yes(p, 3, false);
        kind = K::Interleaved2of5;
        ratio = m_state.ratio;
        // The digit is added to the content before encoding, so it appears in the bars like the
        // other digits.
        if (yes(p, 4, false))
            content += mod10CheckDigit(content);
    } else if (code == QLatin1String("B3")) {
        // ^B3 has its check digit flag right after the orientation, which puts height and line
        // settings one place further than in the other linear codes.
        options.checkDigit = yes(p, 1, false);
        height = number(p, 2, m_state.barHeight);
        line = yes(p, 3, true);
        above = yes(p, 4, false);
        kind = K::Code39;
        ratio = m_state.ratio;
    } else if (code == QLatin1String("BQ")) {
        kind = K::QrCode;
        // The field data starts with the error correction level and the input mode: "QA,".
        const qsizetype comma = data.indexOf(',');
        // A comma is taken as the end of the prefix only within the first four bytes; otherwise
        // the whole data is encoded at level Q. "LA,ABC" gives level 1 and the content "ABC".
        if (comma >= 0 && comma <= 3) {
            const char level = comma > 0 ? char(QChar::fromLatin1(data.at(0)).toUpper().unicode()) : 'Q';
            options.qrErrorLevel = level == 'L' ? 1 : level == 'M' ? 2 : level == 'H' ? 4 : 3;
            if (comma >= 2 && QChar::fromLatin1(data.at(1)).toUpper() == QLatin1Char('M'))
                warn(QStringLiteral("^BQ: manual input mode drawn as automatic"));
            content = data.mid(comma + 1);
        }
        // Without a magnification the module grows with the resolution: 2 dots at 203 dpi, 3 at
        // 300 and 6 at 600.
        const int magnification = qBound(1, number(p, 2, m_dpi >= 600 ? 6 : m_dpi >= 300 ? 3 : 2), 10);
        QString error;
        if (const auto symbol = BarcodeSymbol::encode(kind, content, options, &error))
            drawMatrix(field, *symbol, magnification);
        else
            warn(QStringLiteral("^BQ field data \"%1\" not drawn: %2").arg(QString::fromLatin1(content), error));
        return;
    } else if (code == QLatin1String("BX")) {
        kind = K::DataMatrix;
        const int quality = number(p, 2, 0);
        if (quality != 200)
            warn(QStringLiteral("^BX quality %1 drawn as ECC 200").arg(quality));
        if (number(p, 3, 0) != 0 || number(p, 4, 0) != 0)
            warn(QStringLiteral("^BX: the columns and rows asked for are not drawn, the smallest square size is"));
        // Without a module size of its own the symbol uses the ^BY module width, at least one dot.
        const int module = qMax(1, number(p, 1, m_state.moduleWidth));
        QString error;
        if (const auto symbol = BarcodeSymbol::encode(kind, content, options, &error))
            drawMatrix(field, *symbol, module);
        else
            warn(QStringLiteral("^BX field data \"%1\" not drawn: %2").arg(QString::fromLatin1(content), error));
        return;
    }
    QString error;
    const auto symbol = BarcodeSymbol::encode(kind, content, options, &error);
    if (!symbol) {
        warn(QStringLiteral("^%1 field data \"%2\" not drawn: %3").arg(code, QString::fromLatin1(content), error));
        return;
    }
    // A height of zero or less would leave no bars, so at least one dot is drawn.
    drawLinear(field, *symbol, qMax(1, height), line, above, ratio);
}

void LabelPainter::drawLinear(const Field &field, const BarcodeSymbol &symbol, int height, bool line, bool above,
                              std::optional<double> ratio)
{
    const int module = m_state.moduleWidth;
    const QList<std::pair<bool, int>> bars = runs(symbol, module, ratio);
    int width = 0;
    for (const auto &bar : bars)
        width += bar.second;
    // The interpretation line in the scalable font, sized to the module width.
    const int textHeight = qBound(10, module * 9, 60);
    const int gap = line ? qMax(2, module) : 0;
    const int textBand = line ? textHeight + gap : 0;
    // With the text above, the bars start below its band; otherwise they start at the top of the
    // field.
    const int barsTop = above ? textBand : 0;
    const QSizeF size(width, height + textBand);
    // The baseline is the foot of the bars, so with ^FT text printed below them hangs under the
    // origin. For module 2 and height 100 with the line below, the field is 120 high and its
    // baseline is at 100.
    const QTransform place = placement(field, labelPoint(field.origin), size, barsTop + height);
    const LabelFont font(textHeight, 1.0);
    paint(
        [&](QPainter &p) {
            p.setTransform(place);
            int x = 0;
            for (const auto &[dark, w] : bars) {
                if (dark)
                    p.fillRect(QRect(x, barsTop, w, height), Qt::black);
                // Light runs advance x too; only their filling is left out.
                x += w;
            }
            if (line) {
                const qreal textX = (width - font.width(symbol.text)) / 2;
                const qreal textY = above ? font.baseline() : height + gap + font.baseline();
                font.draw(p, QPointF(textX, textY), symbol.text);
            }
        },
        field.reverse);
}

void LabelPainter::drawMatrix(const Field &field, const BarcodeSymbol &symbol, int module)
{
    const QSizeF size(symbol.columns * module, symbol.rows * module);
    // The full height serves as baseline, so ^FT puts the lower edge of the symbol at the origin.
    const QTransform place = placement(field, labelPoint(field.origin), size, size.height());
    paint(
        [&](QPainter &p) {
            p.setTransform(place);
            for (int r = 0; r < symbol.rows; ++r) {
                for (int c = 0; c < symbol.columns; ++c) {
                    if (symbol.isDark(r, c))
                        p.fillRect(QRect(c * module, r * module, module, module), Qt::black);
                }
            }
        },
        field.reverse);
}

} // namespace

// Any resolution other than 300 or 600, zero included, becomes 203.
ZplRenderer::ZplRenderer(int dpi)
    : m_dpi(dpi == 300 || dpi == 600 ? dpi : 203)
{
}

// Surrounding spaces are ignored; a code other than "2" or "3", also an empty one, means 203 dpi.
int ZplRenderer::dpiOfResolution(const QString &resolucao)
{
    const QString code = resolucao.trimmed();
    return code == QLatin1String("2") ? 300 : code == QLatin1String("3") ? 600 : 203;
}

// One pass over the bytes. Within a label, commands are only handed to the painter; at ^XZ the
// label is drawn and added to the result, in the order of the stream. The drawing is created
// before the painter and released after it, because the painter holds a reference to it.
QList<LabelDrawing> ZplRenderer::render(const QByteArray &printerBytes) const
{
    // Line ends between commands mean nothing to the printer.
    QByteArray bytes = printerBytes;
    // Done before splitting, as names are cut at fixed offsets and a break inside a command would
    // shift them. Breaks within field data go as well.
    bytes.replace("\r", "").replace("\n", "");

    QList<LabelDrawing> labels;
    PrinterState state;
    std::optional<LabelDrawing> drawing;
    std::optional<LabelPainter> painter;
    QStringList outside;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char prefix = bytes.at(i);
        // Bytes that belong to no command are skipped without a warning.
        if (prefix != '^' && prefix != '~') {
            ++i;
            continue;
        }
        // Two letters name a command; ^A takes its font as the second ("^A0", "^A@").
        const QString name = QLatin1Char(prefix) + QString::fromLatin1(bytes.mid(i + 1, 2)).toUpper();
        // May lie past the end if the stream stops within a name; the parameters are then empty
        // and the loop ends.
        const qsizetype begin = i + 3;
        qsizetype end = begin;
        // A tilde may therefore stand in field data as it is, while a caret needs an ^FH escape,
        // which is resolved only after this split.
        if (name == QLatin1String("^FD") || name == QLatin1String("^FX")) {
            // Field data and comments run to the next caret.
            while (end < bytes.size() && bytes.at(end) != '^')
                ++end;
        } else {
            while (end < bytes.size() && bytes.at(end) != '^' && bytes.at(end) != '~')
                ++end;
        }
        const QByteArray parameters = bytes.mid(begin, end - begin);
        i = end;
        if (name == QLatin1String("^XA")) {
            drawing.emplace();
            drawing->dpi = m_dpi;
            // Gets the same state as the painters before it, so widths, fonts and ^BY settings of
            // earlier labels still hold.
            painter.emplace(m_dpi, state, *drawing);
            continue;
        }
        if (name == QLatin1String("^XZ")) {
            if (painter) {
                painter->end();
                painter.reset();
                labels << *drawing;
                drawing.reset();
            }
            continue;
        }
        if (painter) {
            painter->command(name, parameters);
        } else if (name == QLatin1String("^CI")) {
            // A code page set between labels is applied at once and holds for those that follow;
            // without a number it becomes 0.
            state.ci = parameters.split(',').value(0).trimmed().toInt();
        } else if (name != QLatin1String("~SD")) {
            outside << name;
        }
    }
    // The stream ended inside a label, so what has arrived is drawn all the same.
    if (painter) {
        drawing->warnings << QStringLiteral("label without ^XZ");
        painter->end();
        labels << *drawing;
    }
    // These warnings need a label to carry them, so a stream without any label returns an empty
    // list and no message.
    if (!outside.isEmpty() && !labels.isEmpty()) {
        outside.removeDuplicates();
        labels.first().warnings << QStringLiteral("%1 outside ^XA … ^XZ: not drawn").arg(outside.join(QLatin1Char(' ')));
    }
    return labels;
}

// The bytes for a label held as text. ZPL goes through zplBytes(), and if that raises an AppError
// the text is given as UTF-8 instead, like text that isn't ZPL; other exceptions pass to the
// caller.
QByteArray printerBytesOfText(const QString &text)
{
    if (!isZplLabel(text))
        return text.toUtf8();
    try {
        return zplBytes(text);
    } catch (const AppError &) {
        return text.toUtf8();
    }
}

} // namespace prodauto::labels
