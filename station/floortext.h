#pragma once

#include <QFont>

class QWidget;

namespace prodauto::station {

// How tall the capitals of the station screen's texts are, in pixels, on the screen a
// widget is on: what an operator reads from the line, about three metres away. On a
// 768-line screen (a 15" panel) the status line and the last box's result take 48 px,
// the equipment strip and the counters 24 px, the grid 16 px; a taller screen is a larger
// panel seen from the same place, and the figures grow with the square root of its lines.
struct FloorTextSizes
{
    int status = 48;
    int equipment = 24;
    int grid = 16;
    // Texts nobody reads from the line (the header's fields once running, buttons).
    int small = 12;

    static FloorTextSizes forScreenLines(int lines);
    static FloorTextSizes forWidget(const QWidget *widget);
};

// The font (its family, weight and stretch kept) whose capitals are at least `capHeight`
// pixels tall, in whole pixels.
QFont fontWithCapHeight(QFont font, int capHeight);
// The smallest point size of the font whose capitals are at least `capHeight` pixels tall.
int pointSizeForCapHeight(QFont font, int capHeight);
// A narrow face of the family where the system has one (DejaVu Sans Condensed): large
// texts then keep more words on a line.
QFont condensed(QFont font);

} // namespace prodauto::station

#include <QLabel>

namespace prodauto::station {

// A text read from the line: at its font's size always, broken into at most `maxLines`
// lines at the label's width (words kept whole where they fit), the last one cut with "…"
// when even those are too few; the whole text is its tooltip. Its height is that of the
// lines it shows (one at least), so a layout gives it exactly their room.
class FloorLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FloorLabel(int maxLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_text; }
    // The lines shown now.
    int shownLines() const;
    // Whether the whole text shows (nothing cut with "…").
    bool isWhole() const { return m_whole; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rewrap();

    QString m_text;
    int m_maxLines;
    bool m_whole = true;
};

// The text broken into lines of at most `width` pixels in the font, at most `maxLines` of
// them, the last cut with "…" when the text needs more; `whole` tells whether all of it fits.
QString linesOfText(const QString &text, const QFont &font, int width, int maxLines, bool *whole = nullptr);

} // namespace prodauto::station
