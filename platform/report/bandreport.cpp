/*
 * Turns a band report (header, a detail band repeated for each data row, footer) into pages and
 * draws them on an image, a printer or a PDF. ReportDocument::generate comes first: it takes over
 * the report, measures the rows and fixes which part of which row goes on which page. Drawing then
 * leaves the document unchanged: paintPage walks the placed rows of one page and paintBand draws
 * the elements. Layout is kept in millimetres and painting in hundredths of them, which pageImage
 * and printTo scale to the device, so page breaks do not depend on the output.
 */
#include "bandreport.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace prodauto::report {

namespace {

// The painter works in hundredths of a millimetre: fine enough for whole-number font sizes, while
// pageImage and printTo bring the units to device pixels.
constexpr qreal unitsPerMm = 100;

QRectF toUnits(const QRectF &mm)
{
    return {mm.x() * unitsPerMm, mm.y() * unitsPerMm, mm.width() * unitsPerMm, mm.height() * unitsPerMm};
}

// A font sized in the painter's units, so that text measures the same on every device.
QFont reportFont(const ReportElement &element)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Points become painter units: 10 pt is 10 * 25.4 / 72 * 100 = 352.8, rounded to 353. The
    // lower bound of 1 is there because Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(element.pointSize * 25.4 / 72.0 * unitsPerMm))));
    font.setBold(element.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: the text of an exported PDF stays searchable letter by letter.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

int textFlags(const ReportElement &element)
{
    return int(element.alignment) | (element.stretch ? Qt::TextWordWrap : 0);
}

} // namespace

// An invalid or null value gives an empty text, so a missing field prints as a blank cell. Dates
// and fractions follow the default locale.
QString formatValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QLocale locale;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        // A time of exactly midnight is taken as a plain date and left out.
        return when.time() == QTime(0, 0) ? locale.toString(when.date(), QLocale::ShortFormat)
                                          : locale.toString(when, QLocale::ShortFormat);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Whole numbers print without decimals or group separators: 1200.0 gives "1200". The limit
        // keeps the cast to qint64 in range; larger values, infinities and NaN go on to the
        // locale's formatting.
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return locale.toString(number, 'f', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

namespace {

qreal textHeightMm(const ReportElement &element, const QString &text)
{
    const QFontMetricsF metrics(reportFont(element));
    // The box is as wide as the element but practically endless downwards, so that only the width
    // limits the wrapping and the full text height comes back.
    const QRectF box(0, 0, element.rect.width() * unitsPerMm, 1e9);
    return metrics.boundingRect(box, textFlags(element), text).height() / unitsPerMm;
}

// One line of a wrapped text: its characters and its place below the text's top (units).
struct WrappedLine
{
    QString text;
    qreal top;
    qreal height;
};

// A stretching text broken into the lines it prints as, in the element's width.
std::vector<WrappedLine> wrappedLines(const ReportElement &element, const QString &text)
{
    QString laidOut = text;
    // QTextLayout does not break at '\n', only at a line separator. One character replaces one, so
    // the positions the lines report stay valid in laidOut.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, reportFont(element));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<WrappedLine> lines;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set first: it decides which characters the line takes, and with that
        // its height and where the next line starts.
        line.setLineWidth(element.rect.width() * unitsPerMm);
        line.setPosition(QPointF(0, y));
        QString part = laidOut.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        lines.push_back({part, y, line.height()});
        y += line.height();
    }
    layout.endLayout();
    return lines;
}

} // namespace

QString reportSignature()
{
    return QStringLiteral("KAVRO ERP - prodauto");
}

ReportElement ReportElement::make(Kind kind, const QRectF &rect, const QString &text, qreal points,
                                  Qt::Alignment alignment)
{
    ReportElement e;
    e.kind = kind;
    e.rect = rect;
    e.text = text;
    e.pointSize = points;
    e.alignment = alignment;
    return e;
}

// A horizontal line across the given width: its rectangle has no height, which paintBand has to
// allow for when it skips elements outside a part.
ReportElement ReportElement::rule(qreal y, qreal width, qreal lineWidth)
{
    ReportElement e;
    e.kind = Kind::Line;
    e.rect = QRectF(0, y, width, 0);
    e.lineWidth = lineWidth;
    return e;
}

// Gives the first element of that name, or nullptr. The pointer leads into the band's own list, so
// adding elements can invalidate it.
ReportElement *ReportBand::element(const QString &name)
{
    for (ReportElement &e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

ReportBand &ReportBand::add(const ReportElement &element)
{
    elements.append(element);
    return *this;
}

// Field names match without regard to case and the first matching column wins. An unknown field, a
// row out of range or a row shorter than the field list gives an invalid value, which formatValue
// prints as nothing.
QVariant ReportData::value(std::size_t row, const QString &field) const
{
    qsizetype column = -1;
    for (qsizetype i = 0; i < fields.size() && column < 0; ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            column = i;
    }
    if (row >= rows.size() || column < 0 || column >= rows[row].size())
        return {};
    return rows[row].at(column);
}

std::shared_ptr<ReportDocument> ReportDocument::generate(BandReport &report)
{
    // The hook runs before the report is copied into the document and before anything is measured,
    // so that its changes count in the layout.
    if (report.beforePrint)
        report.beforePrint(report);
    std::shared_ptr<ReportDocument> document(new ReportDocument);
    document->m_report = report;
    // Taken once, so that every page shows the same print time.
    document->m_generatedAt = QDateTime::currentDateTime();

    const QRectF printable = report.pageLayout.paintRect(QPageLayout::Millimeter);
    const qreal bodyTop = report.header.height;
    // Vertical positions count from the top of the printable area. Where header and footer leave
    // no room, the body is empty rather than negative.
    const qreal bodyBottom = std::max(bodyTop, printable.height() - report.footer.height);
    // There is a page even without rows, so an empty report still prints its header and footer,
    // and back() below is valid.
    document->m_pages.emplace_back();
    qreal y = bodyTop;
    for (std::size_t row = 0; row < report.data.rows.size(); ++row) {
        const qreal height = document->rowHeight(row);
        // A row that does not fit moves to a new page whole: with a body from 20 to 270 mm, a 15
        // mm row at 260 would end at 275 and starts again at 20. On a page still without rows a
        // break would gain nothing.
        if (y + height > bodyBottom && !document->m_pages.back().rows.empty()) {
            document->m_pages.emplace_back();
            y = bodyTop;
        }
        // A body under 1 mm is handled here too, with the row clipped to the room there is: the
        // splitting loop below would not advance on a body without height.
        if (y + height <= bodyBottom || bodyBottom - bodyTop < 1) {
            const qreal placed = std::min(height, bodyBottom - y);
            document->m_pages.back().rows.push_back({row, y, placed, 0, height});
            y += placed;
            continue;
        }
        // Higher than a page: on over the next pages, each part ending after a whole line.
        const std::vector<qreal> cuts = document->rowCuts(row);
        qreal offset = 0;
        for (;;) {
            // The end of this part if it filled the page, measured from the row's own top like the
            // cuts.
            const qreal end = offset + (bodyBottom - y);
            if (end >= height) {
                document->m_pages.back().rows.push_back({row, y, height - offset, offset, height});
                y += height - offset;
                break;
            }
            qreal cut = end;
            // Takes the last line end that still fits. With room up to 250 mm and cuts at 248 and
            // 253, the part ends at 248 and the next one starts there. When no line ends beyond
            // the current offset, the part fills the page, so each round advances.
            const auto after = std::upper_bound(cuts.cbegin(), cuts.cend(), end);
            if (after != cuts.cbegin() && *std::prev(after) > offset)
                cut = *std::prev(after);
            document->m_pages.back().rows.push_back({row, y, cut - offset, offset, height});
            offset = cut;
            document->m_pages.emplace_back();
            y = bodyTop;
        }
    }
    return document;
}

// The band's designed height, or more when a stretching text needs it; the gap below the element
// is kept. In an 8 mm band, an element from 1 to 7 mm with 15 mm of text needs 1 + 15 + 1 = 17 mm.
qreal ReportDocument::rowHeight(std::size_t row) const
{
    qreal height = m_report.detail.height;
    for (const ReportElement &element : m_report.detail.elements) {
        if (!element.visible || !element.stretch)
            continue;
        const qreal needed = element.rect.top() + textHeightMm(element, elementText(element, 0, &row))
                             + (m_report.detail.height - element.rect.bottom());
        height = std::max(height, needed);
    }
    return height;
}

// The places where a row may be split: the bottom of each line of its visible stretching texts, in
// millimetres below the row's top. They are sorted because generate searches them with
// upper_bound.
std::vector<qreal> ReportDocument::rowCuts(std::size_t row) const
{
    std::vector<qreal> cuts;
    for (const ReportElement &element : m_report.detail.elements) {
        if (!element.visible || !element.stretch)
            continue;
        for (const WrappedLine &line : wrappedLines(element, elementText(element, 0, &row)))
            cuts.push_back(element.rect.top() + (line.top + line.height) / unitsPerMm);
    }
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

QSizeF ReportDocument::paperSize() const
{
    return m_report.pageLayout.fullRect(QPageLayout::Millimeter).size();
}

// The text an element prints on a zero-based page. `row` is null for header and footer, where a
// Field therefore stays empty.
QString ReportDocument::elementText(const ReportElement &element, int page, const std::size_t *row) const
{
    switch (element.kind) {
    case ReportElement::Kind::Text:
        return element.text;
    case ReportElement::Kind::Field:
        return row ? formatValue(m_report.data.value(*row, element.text)) : QString();
    case ReportElement::Kind::PageNumber:
        // The page is counted from 1 for the reader: "%1/%2" on page 0 of 3 gives "1/3". The total
        // is final only once generate has placed all rows.
        return element.text.arg(page + 1).arg(pageCount());
    case ReportElement::Kind::PrintDateTime:
        return element.text.isEmpty() ? QLocale().toString(m_generatedAt, QLocale::ShortFormat)
                                      : QLocale().toString(m_generatedAt, element.text);
    case ReportElement::Kind::Line:
    case ReportElement::Kind::Image:
        break;
    }
    return {};
}

// Draws a band, or one part of a split row. `origin` and the heights are in millimetres on the
// sheet; `height` is what shows here, `offset` how much of the row earlier pages have shown,
// `fullHeight` the whole row, where a negative value means the same as `height`.
void ReportDocument::paintBand(QPainter &painter, const ReportBand &band, QPointF origin, qreal height, int page,
                               const std::size_t *row, qreal offset, qreal fullHeight) const
{
    if (fullHeight < 0)
        fullHeight = height;
    // What the row gained over its design. Framed elements grow by it even when their own text is
    // short, so the frames of one row end level.
    const qreal growth = fullHeight - band.height;
    // A part of a continued row: only what falls on this page is drawn.
    const bool part = offset > 0 || height < fullHeight;
    const QRectF window(origin, QSizeF(paperSize().width(), height));
    painter.save();
    painter.setClipRect(toUnits(window));
    for (const ReportElement &element : band.elements) {
        if (!element.visible)
            continue;
        // The row is moved up by what was already printed: at offset 248 its top lies 248 mm above
        // the origin, and the clip hides that part.
        QRectF rect = element.rect.translated(origin - QPointF(0, offset));
        if (element.frame || element.stretch)
            rect.setBottom(rect.bottom() + growth);
        // Lines are exempt because a flat rectangle never counts as intersecting in Qt; for them
        // the clip alone decides.
        if (part && !rect.intersects(window) && element.kind != ReportElement::Kind::Line)
            continue;
        const QRectF units = toUnits(rect);
        if (part && element.stretch && !element.frame && element.kind != ReportElement::Kind::Line
            && element.kind != ReportElement::Kind::Image) {
            // Line by line, the lines that belong to this part.
            painter.setPen(Qt::black);
            painter.setFont(reportFont(element));
            const qreal windowTop = window.top() * unitsPerMm;
            const qreal windowBottom = window.bottom() * unitsPerMm;
            for (const WrappedLine &line : wrappedLines(element, elementText(element, page, row))) {
                // The unit of slack (0.01 mm) absorbs rounding at the cut: a line starting right
                // at the cut is left out of the part above and drawn in the part below, not in
                // both or neither.
                const QRectF box(units.left(), units.top() + line.top, units.width(), line.height);
                // Parts are cut where a line ends: a line belongs to the part it starts in.
                if (box.top() < windowTop - 1 || box.top() >= windowBottom - 1)
                    continue;
                painter.drawText(box, int(element.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, line.text);
            }
            continue;
        }
        switch (element.kind) {
        case ReportElement::Kind::Line: {
            painter.setPen(QPen(Qt::black, element.lineWidth * unitsPerMm));
            // The designed rectangle decides the direction, not the grown one, so a horizontal
            // line stays horizontal in a row that has stretched.
            if (element.rect.height() > element.rect.width())
                painter.drawLine(units.topLeft(), QPointF(units.left(), units.bottom()));
            else
                painter.drawLine(units.topLeft(), units.topRight());
            break;
        }
        case ReportElement::Kind::Image: {
            if (element.image.isNull())
                break;
            // The image fills the rectangle as far as its proportions allow: 400 x 200 pixels in
            // 30 x 30 mm become 30 x 15 mm, placed at the top.
            const QSizeF fitted = QSizeF(element.image.size()).scaled(units.size(), Qt::KeepAspectRatio);
            // Placed by the element's alignment inside its rectangle.
            QPointF corner = units.topLeft();
            if (element.alignment & Qt::AlignRight)
                corner.setX(units.right() - fitted.width());
            else if (element.alignment & Qt::AlignHCenter)
                corner.setX(units.center().x() - fitted.width() / 2);
            const QRectF target(corner, fitted);
            painter.drawImage(target, element.image);
            break;
        }
        default: {
            if (element.frame) {
                painter.setPen(QPen(Qt::black, element.lineWidth * unitsPerMm));
                painter.drawRect(units);
            }
            painter.setPen(Qt::black);
            painter.setFont(reportFont(element));
            // A framed cell keeps its text off the frame.
            const qreal inset = element.frame ? 1.0 * unitsPerMm : 0;
            painter.drawText(units.adjusted(inset, inset / 2, -inset, 0), textFlags(element),
                             elementText(element, page, row));
            break;
        }
        }
    }
    painter.restore();
}

// Expects a painter already scaled to hundredths of a millimetre with its origin at the sheet's
// corner. A page out of range draws nothing. The footer sits at the bottom of the printable area,
// however few rows the page has.
void ReportDocument::paintPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= pageCount())
        return;
    const QRectF printable = m_report.pageLayout.paintRect(QPageLayout::Millimeter);
    const QPointF top = printable.topLeft();
    paintBand(painter, m_report.header, top, m_report.header.height, page, nullptr);
    for (const PlacedRow &placed : m_pages[std::size_t(page)].rows)
        paintBand(painter, m_report.detail, top + QPointF(0, placed.top), placed.height, page, &placed.row, placed.offset,
                  placed.fullHeight);
    paintBand(painter, m_report.footer, top + QPointF(0, printable.height() - m_report.footer.height),
              m_report.footer.height, page, nullptr);
}

QImage ReportDocument::pageImage(int page, int widthPixels) const
{
    const QSizeF paper = paperSize();
    // The height follows from the paper: A4 at 840 pixels wide gives 4 pixels per millimetre and
    // 1188 pixels of height.
    const qreal pixelsPerMm = qreal(widthPixels) / paper.width();
    QImage image(widthPixels, std::max(1, int(std::lround(paper.height() * pixelsPerMm))), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(pixelsPerMm / unitsPerMm, pixelsPerMm / unitsPerMm);
    paintPage(painter, page);
    return image;
}

QPageLayout ReportDocument::sheetLayout() const
{
    QPageLayout layout = m_report.pageLayout;
    // The minimum goes first: QPageLayout refuses margins below its minimum, and the zero margins
    // would not be taken.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    return layout;
}

// Pages count from 1 and 0 leaves that end open: from 2 to 3 prints indexes 1 and 2, and a `to`
// beyond the end stops at the last page. False means that painting could not be started or
// finished on the device.
bool ReportDocument::printTo(QPagedPaintDevice &device, int resolutionDpi, int from, int to) const
{
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? std::min(to, pageCount()) - 1 : pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal scale = resolutionDpi / 25.4 / unitsPerMm;
    for (int page = first; page <= last; ++page) {
        // The device already stands on its first page when painting begins; a call there would put
        // out a blank sheet.
        if (page != first)
            device.newPage();
        // Saved and restored for each page, as the scale would otherwise multiply from one page to
        // the next.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

bool ReportDocument::print(QPrinter &printer) const
{
    // The report draws its own margins: the device paints on the whole sheet.
    printer.setPageLayout(sheetLayout());
    printer.setFullPage(true);
    // A name the caller has already given the job is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(m_report.documentName);
    const bool range = printer.printRange() == QPrinter::PageRange;
    return printTo(printer, printer.resolution(), range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
}

bool ReportDocument::exportPdf(const QString &fileName) const
{
    QPdfWriter writer(fileName);
    writer.setTitle(m_report.documentName);
    writer.setCreator(QStringLiteral("prodauto"));
    // Set before printTo, which gets the same resolution to scale by; if the two differed, the
    // pages would come out in the wrong size.
    writer.setResolution(600);
    writer.setPageLayout(sheetLayout());
    return printTo(writer, writer.resolution());
}

} // namespace prodauto::report
