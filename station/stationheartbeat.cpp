/*
 * Keeps a station's status row current from a thread of its own. A posted status goes into a
 * one-place slot guarded by m_mutex, and a queued call on m_worker takes it out and upserts it
 * through a database query. The slot is the only state the two threads share, and whether it was
 * already filled decides if another call is queued. Destruction queues a last pass before it stops
 * the thread and waits for it.
 */
#include "stationheartbeat.h"

#include "platform/db/sqlquery.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHeartbeat, "prodauto.station.heartbeat")

namespace prodauto::station {

namespace {

const char *equipmentKey(Equipment equipment)
{
    // With no default case, a compiler that checks enum switches can point out an Equipment value
    // added without a key here.
    switch (equipment) {
    case Equipment::Scale: return "scale";
    case Equipment::Reader: return "reader";
    case Equipment::Conveyor: return "conveyor";
    case Equipment::Printer: return "printer";
    case Equipment::Database: return "database";
    }
    return "unknown";
}

const char *healthWord(EquipmentHealth health)
{
    switch (health) {
    case EquipmentHealth::Waiting: return "waiting";
    case EquipmentHealth::Silent: return "silent";
    case EquipmentHealth::Working: return "working";
    case EquipmentHealth::Failed: return "failed";
    case EquipmentHealth::Checking: return "checking";
    }
    return "unknown";
}

// One row per workstation and line, replaced in place; the heartbeat on the server's clock.
QString upsertStatus(const db::Dialect &dialect)
{
    // ON CONFLICT needs a unique key on exactly (nome_estacao, id_linha_producao). A new column
    // has to be added to the insert list, the values and the update list, or existing rows keep
    // their old value.
    return QStringLiteral(
               "INSERT INTO kavro_pcp.estacao_status (nome_estacao, id_linha_producao, versao_programa, data_inicio, "
               "data_sinal, situacao, equipamentos, data_producao, caixas_dia, rejeicoes_dia, etiquetas_pendentes) "
               "VALUES (:nome_estacao, :id_linha_producao, :versao_programa, :data_inicio, %1, :situacao, :equipamentos, "
               ":data_producao, :caixas_dia, :rejeicoes_dia, :etiquetas_pendentes) "
               "ON CONFLICT (nome_estacao, id_linha_producao) DO UPDATE SET versao_programa = excluded.versao_programa, "
               "data_inicio = excluded.data_inicio, data_sinal = excluded.data_sinal, situacao = excluded.situacao, "
               "equipamentos = excluded.equipamentos, data_producao = excluded.data_producao, "
               "caixas_dia = excluded.caixas_dia, rejeicoes_dia = excluded.rejeicoes_dia, "
               "etiquetas_pendentes = excluded.etiquetas_pendentes")
        .arg(dialect.now());
}

} // namespace

QString StationStatus::equipmentJson() const
{
    QJsonObject cells;
    // Cells are keyed by equipment, so a second cell for the same equipment replaces the first; an
    // empty list gives {}.
    for (const Cell &cell : equipment) {
        QJsonObject value{{QStringLiteral("state"), QLatin1String(healthWord(cell.health))}};
        if (cell.lastSeenWorking.isValid())
            value.insert(QStringLiteral("seen"), db::dateTimeToDatabase(cell.lastSeenWorking));
        cells.insert(QLatin1String(equipmentKey(cell.equipment)), value);
    }
    return QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact));
}

StationHeartbeat::StationHeartbeat(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("station-heartbeat"));
    m_worker.moveToThread(&m_thread);
    m_thread.start();
}

StationHeartbeat::~StationHeartbeat()
{
    // The last status posted (the station stopped) is written before the thread ends; the
    // write is bounded by the database's own time-outs.
    QMetaObject::invokeMethod(&m_worker, [this] { writePending(); }, Qt::QueuedConnection);
    m_thread.quit();
    // The wait is required: the queued calls use this object's members, and a QThread must not be
    // destroyed while it runs.
    m_thread.wait();
}

void StationHeartbeat::post(const StationStatus &status)
{
    bool queued = false;
    {
        QMutexLocker lock(&m_mutex);
        // A filled slot means a call is already on its way. If A, B and C are posted before the
        // worker runs, only A queues a call, and that call finds C.
        queued = m_pending.has_value();
        m_pending = status;
    }
    if (!queued)
        QMetaObject::invokeMethod(&m_worker, [this] { writePending(); }, Qt::QueuedConnection);
}

void StationHeartbeat::writePending()
{
    std::optional<StationStatus> status;
    {
        // The lock covers the swap alone, so post() never waits for the database, and a status
        // posted during the write finds the slot empty and queues its own call.
        QMutexLocker lock(&m_mutex);
        status.swap(m_pending);
    }
    if (!status)
        return;
    // An exception must not leave a call run by Qt's event loop. The failed status is not put back
    // in the slot.
    try {
        write(*status);
    } catch (const std::exception &e) {
        // The database's outage is logged by the database layer; the next beat tries again.
        qCDebug(lcHeartbeat) << "status not written:" << e.what();
    }
}

void StationHeartbeat::write(const StationStatus &status)
{
    db::SqlQuery q(QStringLiteral("Data_Base"));
    q.setSql(upsertStatus(q.dialect()));
    q.bind(QStringLiteral("nome_estacao"), status.workstation)
        .bind(QStringLiteral("id_linha_producao"), status.line)
        .bind(QStringLiteral("versao_programa"), status.version)
        .bind(QStringLiteral("data_inicio"), status.started)
        .bind(QStringLiteral("situacao"), status.state)
        .bind(QStringLiteral("equipamentos"), status.equipmentJson())
        .bind(QStringLiteral("data_producao"), QDateTime(status.productionDay, QTime(0, 0)))
        .bind(QStringLiteral("caixas_dia"), status.boxes)
        .bind(QStringLiteral("rejeicoes_dia"), status.rejects)
        .bind(QStringLiteral("etiquetas_pendentes"), status.owedLabels)
        .exec();
}

} // namespace prodauto::station
