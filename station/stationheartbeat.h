#pragma once

#include "equipmentstatus.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <optional>

namespace prodauto::station {

// What a station tells plant IT of itself: its row of kavro_pcp.estacao_status.
struct StationStatus
{
    struct Cell
    {
        Equipment equipment = Equipment::Database;
        EquipmentHealth health = EquipmentHealth::Waiting;
        QDateTime lastSeenWorking;
    };

    QString workstation;
    int line = 0;
    QString version;
    QDateTime started;
    QString state;  // "running", "stopped", "restarting" or "error"
    QList<Cell> equipment;
    QDate productionDay;
    int boxes = 0;
    int rejects = 0;
    int owedLabels = 0;

    // The cells as the row keeps them: {"printer": {"state": "working", "seen": "..."}}.
    QString equipmentJson() const;
};

// Writes the station's status row (one statement, its own, committed alone) on a thread and
// database connection of the writer's own: never in a package's transaction nor on its
// connection, and never on the caller's thread, so a database that does not answer slows
// neither the line nor the screen. post() returns at once; a status posted while an older
// one still waits replaces it, so a slow database gets the newest only.
class StationHeartbeat : public QObject
{
    Q_OBJECT

public:
    explicit StationHeartbeat(QObject *parent = nullptr);
    // Writes what was posted last, then ends the thread.
    ~StationHeartbeat() override;

    void post(const StationStatus &status);

    // Writes `status` on the calling thread's station connection; raises what it raises.
    static void write(const StationStatus &status);

private:
    void writePending();

    QThread m_thread;
    QObject m_worker;
    QMutex m_mutex;
    std::optional<StationStatus> m_pending;
};

} // namespace prodauto::station
