/*
 * Draws a row of coloured cells, one per piece of equipment, out of the reports pushed into it. A
 * report changes one cell's stored state, under rules that let some news overrule other news, and
 * refresh then rebuilds that cell's text, tooltip and colours from the stored state. Restarts,
 * font changes and resizes go through the same refresh, so a cell can be redrawn without a new
 * report. Cells sit in an array indexed by the enum's value; their labels are created once, in the
 * constructor, and afterwards only shown or hidden.
 */
#include "equipmentstatus.h"

#include "floortext.h"

#include <QHBoxLayout>
#include <QLabel>

namespace prodauto::station {

namespace {

const QColor workingColour(0x1B, 0x7F, 0x2A);
// Shared by the three states between good and bad (Waiting, Silent, Checking); refresh also
// compares against it to choose black lettering instead of white.
const QColor amberColour(0xF2, 0xB1, 0x00);
const QColor failedColour(0xC0, 0x00, 0x00);

// The reason of a failure in the fewest words: what follows the last ": " of a composed
// text ("Falha de comunicação com balança COM3: tempo esgotado"), else the whole text.
QString shortReason(QString failure)
{
    // Folds line breaks into spaces, because the reason has to fit the single third line of a
    // cell.
    failure = failure.simplified();
    const int colon = failure.lastIndexOf(QLatin1String(": "));
    if (colon >= 0 && colon + 2 < failure.size())
        failure = failure.mid(colon + 2);
    // Drops closing marks and the spaces between them: "Sem papel !" becomes "Sem papel".
    while (failure.endsWith(QLatin1Char('!')) || failure.endsWith(QLatin1Char(' ')))
        failure.chop(1);
    return failure;
}

QString timeText(const QDateTime &at)
{
    // No time gives an empty text. A time of today shows its seconds, another day's shows day and
    // month instead.
    if (!at.isValid())
        return QString();
    return at.date() == QDate::currentDate() ? at.toString(QStringLiteral("HH:mm:ss"))
                                             : at.toString(QStringLiteral("dd/MM HH:mm"));
}

} // namespace

QList<Equipment> equipmentOfLine(const QString &conveyorVendor)
{
    // A vendor made of spaces counts as no vendor, so the line is taken for a scale station.
    if (conveyorVendor.trimmed().isEmpty())
        return {Equipment::Scale, Equipment::Reader, Equipment::Printer, Equipment::Database};
    return {Equipment::Conveyor, Equipment::Printer, Equipment::Database};
}

EquipmentStatusStrip::EquipmentStatusStrip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("pnEquipamentos"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Indexed by the enum's value, so the names must stay in the order of Equipment.
    static const char *const objectNames[] = {"lblBalanca", "lblLeitor", "lblEsteira", "lblImpressora", "lblBancoDados"};
    for (const Equipment equipment : allEquipment) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(objectNames[std::size_t(equipment)]));
        // Reasons are shown as written; by default QLabel guesses whether a text is markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        // Without this the Window colour that refresh sets would not be painted.
        label->setAutoFillBackground(true);
        label->setFrameShape(QFrame::Box);
        // Lets a cell become narrower than its text, so a long reason cannot force the strip
        // wider.
        label->setMinimumWidth(1);
        label->setMargin(2);
        // Equal stretch for each cell: refresh counts on equal shares when it works out the room
        // for the text.
        layout->addWidget(label, 1);
        // Stored before refresh runs, which writes through this pointer. Cells later in the loop
        // still have none, hence the null test where refresh counts the shown ones.
        cell(equipment).label = label;
        refresh(equipment);
    }
}

QString EquipmentStatusStrip::name(Equipment equipment)
{
    switch (equipment) {
    case Equipment::Scale: return tr("Balança");
    case Equipment::Reader: return tr("Leitor");
    case Equipment::Conveyor: return tr("Esteira");
    case Equipment::Printer: return tr("Impressora");
    case Equipment::Database: return tr("Banco de dados");
    }
    return QString();
}

void EquipmentStatusStrip::setEquipment(const QList<Equipment> &shown)
{
    for (const Equipment equipment : allEquipment)
        cell(equipment).label->setVisible(shown.contains(equipment));
}

bool EquipmentStatusStrip::isShown(Equipment equipment) const
{
    // isHidden asks for the label's own flag; isVisible would also say no while the window around
    // the strip is not on screen.
    return !cell(equipment).label->isHidden();
}

void EquipmentStatusStrip::restart()
{
    for (const Equipment equipment : allEquipment) {
        Cell &c = cell(equipment);
        // A cell that was Checking goes back to Waiting too. lastSeen is kept, so the third line
        // can still tell a time from before the restart.
        if (c.health != EquipmentHealth::Failed) {
            c.health = EquipmentHealth::Waiting;
            refresh(equipment);
        }
    }
}

void EquipmentStatusStrip::report(const EquipmentReport &report)
{
    Cell &c = cell(report.equipment);
    // A report without a time counts as happening now.
    const QDateTime at = report.at.isValid() ? report.at : QDateTime::currentDateTime();
    switch (report.health) {
    case EquipmentHealth::Working:
        // Accepted from whatever state the cell was in. failure and failedAt stay, so the tooltip
        // still tells the last failure after a recovery.
        c.health = EquipmentHealth::Working;
        c.lastSeen = at;
        if (!report.detail.isEmpty())
            c.detail = report.detail;
        break;
    // The same text at 10:00 and again at 10:05 keeps failedAt at 10:00; had a Working report come
    // between them, the second would count as new and take 10:05.
    case EquipmentHealth::Failed: {
        QString failure = report.detail;
        // Pairs are replaced first, or each would become two line breaks. This comes before the
        // comparison because c.failure holds the text in this form.
        failure.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The same failure told again keeps the time it began.
        if (c.health != EquipmentHealth::Failed || failure != c.failure)
            c.failedAt = at;
        c.health = EquipmentHealth::Failed;
        c.failure = failure;
        break;
    }
    case EquipmentHealth::Checking:
        // Ready again by its own word: worth a look, not yet a label.
        if (c.health != EquipmentHealth::Failed && c.health != EquipmentHealth::Checking)
            return;
        c.health = EquipmentHealth::Checking;
        break;
    case EquipmentHealth::Silent:
    case EquipmentHealth::Waiting:
        // A link that is down stays red until the equipment is seen working.
        if (c.health == EquipmentHealth::Failed)
            return;
        c.health = report.health;
        c.detail = report.detail;
        break;
    }
    refresh(report.equipment);
}

void EquipmentStatusStrip::setTextSizes(const FloorTextSizes &sizes)
{
    // The font is set before the redraw, as refresh measures the lines with the label's own font.
    const QFont font = fontWithCapHeight(condensed(QFont(QStringLiteral("DejaVu Sans"))), sizes.equipment);
    for (const Equipment equipment : allEquipment) {
        cell(equipment).label->setFont(font);
        refresh(equipment);
    }
}

void EquipmentStatusStrip::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The reason is cut to the cell's width.
    for (const Equipment equipment : allEquipment)
        refresh(equipment);
}

EquipmentHealth EquipmentStatusStrip::health(Equipment equipment) const
{
    return cell(equipment).health;
}

QDateTime EquipmentStatusStrip::lastSeenWorking(Equipment equipment) const
{
    return cell(equipment).lastSeen;
}

QString EquipmentStatusStrip::lastFailure(Equipment equipment) const
{
    return cell(equipment).failure;
}

QString EquipmentStatusStrip::text(Equipment equipment) const
{
    return cell(equipment).text;
}

QString EquipmentStatusStrip::toolTip(Equipment equipment) const
{
    return cell(equipment).label->toolTip();
}

QColor EquipmentStatusStrip::colour(Equipment equipment) const
{
    // Read back from the palette refresh filled; the cell itself stores no colour.
    return cell(equipment).label->palette().color(QPalette::Window);
}

void EquipmentStatusStrip::refresh(Equipment equipment)
{
    const Cell &c = cell(equipment);
    QString state;
    QColor background;
    QStringList tip;
    switch (c.health) {
    case EquipmentHealth::Working:
        state = tr("OK");
        background = workingColour;
        break;
    case EquipmentHealth::Waiting:
        state = tr("Aguardando");
        background = amberColour;
        tip << tr("Ainda não visto funcionando desde o início da estação");
        break;
    case EquipmentHealth::Silent:
        state = tr("Sem resposta");
        background = amberColour;
        tip << (c.detail.isEmpty() ? tr("Ligado, mas sem resposta da última vez que foi usado") : c.detail);
        break;
    case EquipmentHealth::Failed:
        state = tr("Falha");
        background = failedColour;
        break;
    case EquipmentHealth::Checking:
        state = tr("Verificando");
        background = amberColour;
        tip << tr("Diz estar pronta de novo; volta a OK com a próxima etiqueta");
        break;
    }
    // Starts as the time last seen and gives way to a short reason when a failed or silent cell
    // has one.
    QString third = c.lastSeen.isValid() ? tr("visto às %1").arg(timeText(c.lastSeen)) : tr("não visto");
    if (c.health == EquipmentHealth::Failed && !c.failure.isEmpty())
        third = shortReason(c.failure);
    else if (c.health == EquipmentHealth::Silent && !c.detail.isEmpty())
        third = shortReason(c.detail);
    // Each cell's share of the strip, less its frame and margins.
    int shown = 0;
    for (const Equipment other : allEquipment)
        shown += cell(other).label && !cell(other).label->isHidden() ? 1 : 0;
    // Four shown cells in 500 pixels get 125 each, less 12, so 113 for text. With no room the
    // lines are left uncut.
    const int room = shown > 0 && width() > 0 ? width() / shown - 12 : 0;
    QStringList lines{name(equipment), state, third};
    // Kept before the cutting below, so that text() does not depend on the width.
    cell(equipment).text = lines.join(QLatin1Char('\n'));
    if (room > 0) {
        const QFontMetrics metrics(c.label->font());
        for (QString &line : lines)
            line = metrics.elidedText(line, Qt::ElideRight, room);
    }
    c.label->setText(lines.join(QLatin1Char('\n')));

    if (c.lastSeen.isValid())
        tip << tr("Visto funcionando às %1").arg(timeText(c.lastSeen));
    if (c.health == EquipmentHealth::Working && !c.detail.isEmpty())
        tip << c.detail;
    // Both places are filled in one call, so a "%1" inside the failure's own text is not taken for
    // a placeholder.
    if (c.failedAt.isValid())
        tip << tr("Última falha às %1: %2").arg(timeText(c.failedAt), c.failure);
    tip.removeAll(QString());
    c.label->setToolTip(tip.join(QLatin1Char('\n')));

    QPalette palette = c.label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, background == amberColour ? QColor(Qt::black) : QColor(Qt::white));
    c.label->setPalette(palette);
}

} // namespace prodauto::station
