#pragma once

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QMap>

namespace prodauto::station {

// What a line produced on a production day, from its journal and production entries:
// boxes and net kilograms recorded, rejects by error code, and the pace in boxes per hour.
struct ShiftCount
{
    int boxes = 0;
    double kilograms = 0;
    QMap<int, int> rejects;  // error code -> rejected packages
    QDateTime firstBox;
    QDateTime lastBox;

    // Boxes per hour between the first and the last box; 0 with fewer than two.
    double boxesPerHour() const;
    int rejectCount() const;

    // One statement for the day (:data_criacao to :data_criacao_seguinte) and the line
    // (:id_linha_producao, 0 = every line), on the calling thread's connection.
    static ShiftCount read(int idLinhaProducao, QDate day);
};

// The shift counters on the station screen, refreshed with the grid.
class ShiftCountersLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ShiftCountersLabel(QWidget *parent = nullptr);
    void show(const ShiftCount &count);
    const ShiftCount &count() const { return m_count; }

private:
    ShiftCount m_count;
};

} // namespace prodauto::station
