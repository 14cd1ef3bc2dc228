#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QMetaType>
#include <QString>

#include <array>

class QLabel;

namespace prodauto::station {

struct FloorTextSizes;

// The equipment a station depends on, as the operator's status strip shows it.
enum class Equipment { Scale, Reader, Conveyor, Printer, Database };
inline constexpr std::array allEquipment{Equipment::Scale, Equipment::Reader, Equipment::Conveyor, Equipment::Printer,
                                         Equipment::Database};

// What was last heard of a piece of equipment.
//   Working: it did its work (a weight, a reading, a controller message, a label the
//            printer took, a statement the database answered): green, and the time is
//            its "last seen working".
//   Waiting: not heard from since the station started: amber.
//   Silent:  its link is up but it gave nothing when asked (the scale sent no weight in
//            the weighing window): amber. Never hides a failure that is still on.
//   Failed:  its link is down (being opened again), a label did not reach the printer,
//            the database refused or could not be reached: red, with the failure's text.
//   Checking: it failed, and now says it is ready again (a printer asked for its status
//            after the operator mended it), not yet seen working: amber. Only after Failed.
enum class EquipmentHealth { Waiting, Silent, Working, Failed, Checking };

// One thing the reading or the label side learnt of a piece of equipment, stamped when it
// happened (delivered to the screen later, through a queued signal).
struct EquipmentReport
{
    Equipment equipment = Equipment::Database;
    EquipmentHealth health = EquipmentHealth::Waiting;
    QString detail;  // the failure's text, or what it did (the printer's name)
    QDateTime at;
};

// The equipment a line uses: a scale station has its scale and reader, a conveyor line
// (any controller vendor) its conveyor link; every line prints and uses the database.
QList<Equipment> equipmentOfLine(const QString &conveyorVendor);

// The equipment status strip of the station screen: one cell per piece of equipment the
// chosen line uses, green, amber or red with a word saying the same ("OK", "Aguardando",
// "Sem resposta", "Falha", "Verificando"), and under it the failure's reason while it
// fails (else the time it was last seen working); the tooltip holds the last failure's
// whole text. It only shows what it is told (report), it asks no device.
class EquipmentStatusStrip : public QFrame
{
    Q_OBJECT

public:
    explicit EquipmentStatusStrip(QWidget *parent = nullptr);

    // Shows these pieces of equipment only, in the strip's fixed order.
    void setEquipment(const QList<Equipment> &shown);
    bool isShown(Equipment equipment) const;
    // A new start: what was working is waiting to be heard from again; a failure stays
    // until the equipment is seen working.
    void restart();
    void report(const EquipmentReport &report);
    void setTextSizes(const FloorTextSizes &sizes);

    EquipmentHealth health(Equipment equipment) const;
    QDateTime lastSeenWorking(Equipment equipment) const;
    QString lastFailure(Equipment equipment) const;
    // The cell's text (whole, as the cell shows it where it is wide enough) and tooltip.
    QString text(Equipment equipment) const;
    QString toolTip(Equipment equipment) const;
    QColor colour(Equipment equipment) const;

    static QString name(Equipment equipment);

private:
    struct Cell
    {
        QLabel *label = nullptr;
        EquipmentHealth health = EquipmentHealth::Waiting;
        QDateTime lastSeen;
        QString detail;
        QString failure;
        QDateTime failedAt;
        QString text;  // its three lines whole; the cell shows them cut to its width
    };
    Cell &cell(Equipment equipment) { return m_cells[std::size_t(equipment)]; }
    const Cell &cell(Equipment equipment) const { return m_cells[std::size_t(equipment)]; }
    void refresh(Equipment equipment);
    void resizeEvent(QResizeEvent *event) override;

    std::array<Cell, allEquipment.size()> m_cells;
};

} // namespace prodauto::station

Q_DECLARE_METATYPE(prodauto::station::EquipmentReport)
