/*
 * Turns the height of a screen into heights for capital letters, finds fonts whose capitals
 * measure that much, and breaks text into a limited number of lines. FloorLabel joins the last
 * part to a widget: it keeps the whole text apart from the text shown, and wraps it again when the
 * text, the size or the font changes. Each wrapping goes through linesOfText at the width of the
 * moment and then fixes the label's height to the lines that came out.
 */
#include "floortext.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace prodauto::station {

namespace {

constexpr int referenceLines = 768;

int scaled(int pixels, double factor)
{
    return int(std::lround(pixels * factor));
}

} // namespace

FloorTextSizes FloorTextSizes::forScreenLines(int lines)
{
    // Shorter screens count as 768 lines, so the sizes do not fall below the base figures. With
    // 1080 lines the factor is about 1.186: 48 becomes 57, 24 becomes 28, 16 becomes 19 and 12
    // becomes 14.
    const double factor = std::sqrt(double(qMax(lines, referenceLines)) / referenceLines);
    FloorTextSizes sizes;
    sizes.status = scaled(48, factor);
    sizes.equipment = scaled(24, factor);
    sizes.grid = scaled(16, factor);
    sizes.small = scaled(12, factor);
    return sizes;
}

FloorTextSizes FloorTextSizes::forWidget(const QWidget *widget)
{
    // A null widget, or one without a screen, takes the primary screen; with no screen at all the
    // base sizes apply.
    const QScreen *screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return forScreenLines(screen ? screen->size().height() : referenceLines);
}

QFont fontWithCapHeight(QFont font, int capHeight)
{
    // Capitals are about 0.7 of the pixel size in the usual faces: start below, go up.
    int pixels = qMax(4, capHeight * 5 / 4);
    font.setPixelSize(pixels);
    // For 48 px the search starts at 60, where capitals of 0.7 measure 42, and climbs to about 69.
    // The bound ends the loop for a font that does not reach the height.
    while (QFontMetrics(font).capHeight() < capHeight && pixels < 1000)
        font.setPixelSize(++pixels);
    return font;
}

int pointSizeForCapHeight(QFont font, int capHeight)
{
    // How many pixels a point takes depends on the resolution, so the size is measured, not
    // computed. The start is low on purpose: the loop can just go up, and a start already tall
    // enough would be returned as it is.
    int points = qMax(4, capHeight / 2);
    font.setPointSize(points);
    while (QFontMetrics(font).capHeight() < capHeight && points < 500)
        font.setPointSize(++points);
    return points;
}

QFont condensed(QFont font)
{
    // DejaVu's narrow faces are semi-condensed (87 %) by their width class.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

} // namespace prodauto::station

#include <QEvent>
#include <QTextLayout>

namespace prodauto::station {

QString linesOfText(const QString &text, const QFont &font, int width, int maxLines, bool *whole)
{
    if (whole)
        *whole = true;
    // Without text, width or lines there is nothing to wrap: the text goes back unchanged and
    // counts as whole.
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    bool more = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line holds its share of the text once it has a width, so this comes before its start
        // and length are read.
        line.setLineWidth(width);
        // One line beyond the limit is laid out just to learn that text is left over; it is not
        // kept.
        if (lines.size() == maxLines) {
            more = true;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    for (QString &line : lines)
        line = line.trimmed();
    if (more) {
        // The last line takes the rest of the text, cut to the width.
        const int restStart = text.indexOf(lines.constLast(), 0);
        const QString rest = restStart >= 0 ? text.mid(restStart).simplified() : lines.constLast();
        lines.last() = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
        if (whole)
            *whole = false;
    }
    return lines.join(QLatin1Char('\n'));
}

FloorLabel::FloorLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(maxLines)
{
    // A device's or the database's words may contain "<" or "&", which must not be taken for
    // markup.
    setTextFormat(Qt::PlainText);
    // The line breaks are put in by rewrap(); QLabel's own wrapping would add others and upset the
    // fixed height.
    setWordWrap(false);
    // Its width is the layout's to give; its height follows the lines it shows.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(1);
}

void FloorLabel::setFullText(const QString &text)
{
    m_text = text;
    setToolTip(text);
    rewrap();
}

int FloorLabel::shownLines() const
{
    return text().isEmpty() ? 0 : int(text().count(QLatin1Char('\n'))) + 1;
}

void FloorLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rewrap();
}

void FloorLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        rewrap();
}

void FloorLabel::rewrap()
{
    // Before a layout has given the label a width this can be zero or less; linesOfText then
    // returns the text unbroken, and the next resize wraps it.
    const int room = contentsRect().width() - 2 * margin() - indent() - 2;
    const QString shown = linesOfText(m_text, font(), room, m_maxLines, &m_whole);
    const int lines = qMax(1, int(shown.count(QLatin1Char('\n'))) + 1);
    const int height = QFontMetrics(font()).lineSpacing() * lines + 2 * margin() + 2 * frameWidth() + 2;
    // A new fixed height makes the layout work again and can bring another resize event. The
    // wrapping depends on the width alone, so the second pass finds the same height and stops
    // here.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
    if (shown != text())
        setText(shown);
}

} // namespace prodauto::station
