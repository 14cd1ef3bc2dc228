#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace prodauto::labels {

// The label printer's scalable font as the preview draws it: a condensed bold sans
// (Nimbus Sans Narrow Bold, else Liberation Sans Narrow Bold, else DejaVu Sans Condensed
// Bold) sized to a character cell of `height` dots, its capitals about 0.72 of the cell and
// their baseline 0.78 of it down, stretched across by `widthFactor` (the ^A width over the
// height).
class LabelFont
{
public:
    LabelFont(int height, double widthFactor);

    qreal width(const QString &text) const;
    // The baseline below the top of the cell, in dots.
    qreal baseline() const { return m_baseline; }
    // Draws the text with its baseline's left end at `at`.
    void draw(QPainter &painter, QPointF at, const QString &text) const;

    // The family the preview draws with (registered from its file on first use).
    static QString family();

private:
    QFont m_font;
    double m_widthFactor;
    qreal m_baseline;
};

} // namespace prodauto::labels
