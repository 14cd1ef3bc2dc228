/*
 * Stands in for the printer's font with a bold system font. The constructor fixes the pixel size
 * from the cell height, and the horizontal stretch is applied later, by width when measuring and
 * by draw when painting, so both must use the same factor to agree.
 */
#include "labelfont.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace prodauto::labels {

namespace {

// Capital height and baseline of the printer's font, as parts of the character cell.
constexpr qreal capitalShare = 0.72;
constexpr qreal baselineShare = 0.78;

// Takes the first file that exists and registers with at least one family. A file that fails to
// load yields an empty family list and the next one is tried; "Sans" is the last resort.
QString loadFamily()
{
    static const char *const files[] = {
        "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Bold.otf",
        "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    };
    for (const char *file : files) {
        const QString path = QString::fromLatin1(file);
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.constFirst();
    }
    return QStringLiteral("Sans");
}

} // namespace

QString LabelFont::family()
{
    // The static runs the registration once per process. Qt's font database needs the application
    // object, so the first call must come after that exists.
    static const QString name = loadFamily();
    return name;
}

// A width factor of zero or less falls back to 1.0, which leaves the text unstretched.
LabelFont::LabelFont(int height, double widthFactor)
    : m_widthFactor(widthFactor > 0 ? widthFactor : 1.0)
    , m_baseline(height * baselineShare)
{
    m_font = QFont(family());
    m_font.setBold(true);
    m_font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    m_font.setHintingPreference(QFont::PreferNoHinting);
    // The pixel size whose capitals fill their share of the cell.
    m_font.setPixelSize(100);
    // Capitals are measured at 100 pixels and scaled in proportion: for a cell of 50 dots and a
    // measured height of 72, the size becomes 100 * 0.72 * 50 / 72 = 50. The result is kept at 1
    // or more because Qt rejects a pixel size of zero.
    const qreal capHeight = QFontMetricsF(m_font).capHeight();
    m_font.setPixelSize(qMax(1, qRound(100.0 * capitalShare * height / (capHeight > 0 ? capHeight : 70.0))));
}

qreal LabelFont::width(const QString &text) const
{
    return QFontMetricsF(m_font).horizontalAdvance(text) * m_widthFactor;
}

void LabelFont::draw(QPainter &painter, QPointF at, const QString &text) const
{
    painter.save();
    // Moving before scaling keeps the position itself unstretched; only the text drawn from the
    // new origin is widened.
    painter.translate(at);
    painter.scale(m_widthFactor, 1.0);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

} // namespace prodauto::labels
