/*
 * Reads the station status rows and prints them as an aligned table or a JSON array. One query
 * supplies each row together with the database's current time, from which the age of the heartbeat
 * and the silent mark are worked out for both forms. JSON objects are appended as rows are read,
 * while table rows are collected first because column widths depend on all of them.
 */
#include "stationsview.h"

#include "platform/db/sqlquery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace prodauto::dbtool {

namespace {

// The current time travels in every row as agora, written in the dialect of the connected
// database, so the clock of the machine running this tool does not affect the ages.
QString stationsStatement(const db::Dialect &dialect)
{
    return QStringLiteral("SELECT nome_estacao, id_linha_producao, versao_programa, data_inicio, data_sinal, situacao, "
                          "equipamentos, data_producao, caixas_dia, rejeicoes_dia, etiquetas_pendentes, %1 AS agora "
                          "FROM kavro_pcp.estacao_status ORDER BY nome_estacao, id_linha_producao")
        .arg(dialect.now());
}

QString timeText(const QDateTime &at)
{
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

// "conveyor working 10:31:02, printer failed, database working 10:31:05"
QString equipmentText(const QJsonObject &cells)
{
    // QJsonObject iterates in sorted key order, so the equipment is listed by name whatever order
    // it was stored in.
    QStringList parts;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonObject cell = it.value().toObject();
        QString part = it.key() + QLatin1Char(' ') + cell.value(QStringLiteral("state")).toString();
        const QString seen = cell.value(QStringLiteral("seen")).toString();
        // Keeps what follows the first space, so a date and time is cut down to its time, such as
        // 10:31:02. A cell without "seen" shows only its state.
        if (!seen.isEmpty())
            part += QLatin1Char(' ') + seen.section(QLatin1Char(' '), 1);
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

void printStations(const QString &connectionName, bool json, QTextStream &out)
{
    db::SqlQuery q(connectionName);
    q.setSql(stationsStatement(q.dialect()));
    q.exec();
    QJsonArray stations;
    QList<QStringList> rows;
    for (q.first(); !q.atEnd(); q.next()) {
        const QDateTime heartbeat = q.toDateTime(QStringLiteral("data_sinal"));
        // -1 stands for no valid heartbeat. A heartbeat later than the database's time also gives
        // a negative age; both count as silent. With the limit at 30, an age of 30 is still heard
        // and 31 is silent.
        const qint64 age = heartbeat.isValid() ? heartbeat.secsTo(q.toDateTime(QStringLiteral("agora"))) : -1;
        const bool silent = age < 0 || age > SilentAfterSeconds;
        const QString state = q.toString(QStringLiteral("situacao"));
        // Empty or malformed text parses to an empty object, so the station is still listed, just
        // without equipment.
        const QJsonObject equipment = QJsonDocument::fromJson(q.toString(QStringLiteral("equipamentos")).toUtf8()).object();
        // JSON keeps the stored state and the silent mark in separate fields and the age as a
        // plain number, while the table folds the mark into the state and shows a negative age as
        // a dash.
        if (json) {
            stations.append(QJsonObject{
                {QStringLiteral("workstation"), q.toString(QStringLiteral("nome_estacao"))},
                {QStringLiteral("line"), qint64(q.toInt(QStringLiteral("id_linha_producao")))},
                {QStringLiteral("version"), q.toString(QStringLiteral("versao_programa"))},
                {QStringLiteral("started"), timeText(q.toDateTime(QStringLiteral("data_inicio")))},
                {QStringLiteral("heartbeat"), timeText(heartbeat)},
                {QStringLiteral("secondsSinceHeartbeat"), age},
                {QStringLiteral("state"), state},
                {QStringLiteral("silent"), silent},
                {QStringLiteral("productionDay"), q.toDateTime(QStringLiteral("data_producao")).date().toString(Qt::ISODate)},
                {QStringLiteral("boxes"), qint64(q.toInt(QStringLiteral("caixas_dia")))},
                {QStringLiteral("rejects"), qint64(q.toInt(QStringLiteral("rejeicoes_dia")))},
                {QStringLiteral("labelsOwed"), qint64(q.toInt(QStringLiteral("etiquetas_pendentes")))},
                {QStringLiteral("equipment"), equipment},
            });
            continue;
        }
        // The cells must stay in the order and number of the header titles below, since widths are
        // matched by position.
        rows << QStringList{q.toString(QStringLiteral("nome_estacao")),
                            q.toString(QStringLiteral("id_linha_producao")),
                            silent ? QStringLiteral("SILENT (%1)").arg(state) : state,
                            age < 0 ? QStringLiteral("-") : QStringLiteral("%1 s ago").arg(age),
                            q.toString(QStringLiteral("versao_programa")),
                            timeText(q.toDateTime(QStringLiteral("data_inicio"))),
                            q.toString(QStringLiteral("caixas_dia")),
                            q.toString(QStringLiteral("rejeicoes_dia")),
                            q.toString(QStringLiteral("etiquetas_pendentes")),
                            equipmentText(equipment)};
    }
    // With no stations this prints an empty array, so a consumer still gets valid JSON.
    if (json) {
        out << QString::fromUtf8(QJsonDocument(stations).toJson(QJsonDocument::Indented));
        return;
    }
    const QStringList header{QStringLiteral("WORKSTATION"), QStringLiteral("LINE"), QStringLiteral("STATE"),
                             QStringLiteral("HEARTBEAT"), QStringLiteral("VERSION"), QStringLiteral("STARTED"),
                             QStringLiteral("BOXES"), QStringLiteral("REJECTS"), QStringLiteral("OWED"),
                             QStringLiteral("EQUIPMENT")};
    // Widths start from the titles, so a column is never narrower than its heading, even with no
    // rows.
    QList<int> widths;
    for (const QString &title : header)
        widths << int(title.size());
    for (const QStringList &row : std::as_const(rows)) {
        for (int i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], int(row[i].size()));
    }
    // Two spaces separate the columns: if WORKSTATION, 11 characters, is the widest cell, its
    // column takes 13. The last cell is not padded, which avoids trailing blanks.
    const auto line = [&](const QStringList &cells) {
        QString text;
        for (int i = 0; i < cells.size(); ++i)
            text += i + 1 < cells.size() ? cells[i].leftJustified(widths[i] + 2) : cells[i];
        out << text << "\n";
    };
    line(header);
    for (const QStringList &row : std::as_const(rows))
        line(row);
    out << rows.size() << " station(s)\n";
}

} // namespace prodauto::dbtool
