#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace prodauto::report {

// The caption naming the product, printed in the footer of its reports.
QString reportSignature();

// A value as reports print it: dates in the locale's short form (with the time when it is
// not midnight), whole numbers without decimals, other numbers in the locale's notation.
QString formatValue(const QVariant &value);

// One piece of a band. Positions and sizes are millimetres from the band's top-left
// corner (inside the page margins); text sizes are points.
struct ReportElement
{
    enum class Kind {
        Text,          // `text` as it stands
        Field,         // the value of the data field named `text` in the current row
        Line,          // a rule along the top edge of `rect` (a vertical one when `rect` is taller than wide)
        Image,         // `image` scaled into `rect`, keeping its proportions; nothing when null
        PageNumber,    // `text` with %1 = page number and %2 = page count
        PrintDateTime, // the moment the pages were generated, in the date-time format `text`
                       // (empty: the locale's short date and time)
    };
    Kind kind = Kind::Text;
    QString name;         // to find the element (e.g. to set an image before printing)
    QRectF rect;
    QString text;
    qreal pointSize = 8;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // Detail band: the text wraps in its width and the row grows to hold it all.
    bool stretch = false;
    // Detail band: the element's rectangle is framed and grows with the row (a table cell).
    bool frame = false;
    qreal lineWidth = 0.25;
    QImage image;
    bool visible = true;

    // An element of `kind` showing `text` (a field name for Field, a format for the page
    // number and the print date) at `points`.
    static ReportElement make(Kind kind, const QRectF &rect, const QString &text, qreal points,
                              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // A horizontal rule across `width` at `y`.
    static ReportElement rule(qreal y, qreal width, qreal lineWidth = 0.25);
};

struct ReportBand
{
    qreal height = 0;  // millimetres; a detail row is at least this high
    QList<ReportElement> elements;

    ReportElement *element(const QString &name);
    ReportBand &add(const ReportElement &element);
};

// The rows a report prints: named fields and one list of values per row.
struct ReportData
{
    QStringList fields;
    std::vector<QVariantList> rows;

    QVariant value(std::size_t row, const QString &field) const;
};

// A band report: a header band at the top and a footer band at the bottom of every page,
// and one detail band per data row in between. A row as high as its tallest stretching
// text goes whole onto the next page when it does not fit; a row higher than a whole page
// goes on over the next pages, cut between two lines of its text. Values print in the
// process's locale.
class BandReport
{
public:
    QPageLayout pageLayout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter};
    QString documentName;
    ReportBand header;
    ReportBand detail;
    ReportBand footer;
    ReportData data;
    // Runs every time the pages are generated, before anything is laid out.
    std::function<void(BandReport &)> beforePrint;
};

// The generated pages of a report, ready to paint on any device.
class ReportDocument
{
public:
    // Runs the report's beforePrint and lays its rows out into pages.
    static std::shared_ptr<ReportDocument> generate(BandReport &report);

    int pageCount() const { return int(m_pages.size()); }
    QPageLayout pageLayout() const { return m_report.pageLayout; }
    // Paper size in millimetres (orientation applied).
    QSizeF paperSize() const;
    QString documentName() const { return m_report.documentName; }

    // Paints page `page` (0-based) with `painter` scaled so that one unit is 1/100 mm and
    // (0, 0) is the paper's top-left corner.
    void paintPage(QPainter &painter, int page) const;
    // The page as an image `widthPixels` wide on a white sheet.
    QImage pageImage(int page, int widthPixels) const;

    // Prints pages [from, to] (1-based; 0 = all) on a printer or PDF writer. False when the
    // device cannot be painted on.
    bool printTo(QPagedPaintDevice &device, int resolutionDpi, int from = 0, int to = 0) const;
    // Prints on `printer` honouring the page range and copies chosen in its print dialog.
    bool print(QPrinter &printer) const;
    // Writes the pages to a PDF file.
    bool exportPdf(const QString &fileName) const;

private:
    struct PlacedRow
    {
        std::size_t row;
        qreal top;     // millimetres from the top of the printable area
        qreal height;  // of the part on this page
        qreal offset = 0;      // of that part from the row's top (a row continued)
        qreal fullHeight = 0;  // of the whole row
    };
    struct Page
    {
        std::vector<PlacedRow> rows;
    };

    ReportDocument() = default;
    // The report's paper without margins (the pages paint their own).
    QPageLayout sheetLayout() const;
    qreal rowHeight(std::size_t row) const;
    // Where a row may be cut: the bottoms of the lines of its stretching texts, from the
    // row's top, ascending.
    std::vector<qreal> rowCuts(std::size_t row) const;
    // Paints the part [offset, offset + height) of a band `fullHeight` high at `origin`.
    void paintBand(QPainter &painter, const ReportBand &band, QPointF origin, qreal height, int page,
                   const std::size_t *row, qreal offset = 0, qreal fullHeight = -1) const;
    QString elementText(const ReportElement &element, int page, const std::size_t *row) const;

    BandReport m_report;
    QDateTime m_generatedAt;
    std::vector<Page> m_pages;
};

} // namespace prodauto::report
