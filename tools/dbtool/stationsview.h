#pragma once

#include <QString>
#include <QTextStream>

namespace prodauto::dbtool {

// The stations of the plant as their rows in kavro_pcp.estacao_status say, one line each
// (or a JSON array for monitoring tools): workstation, line, state, last heartbeat, program
// version, start, the day's boxes, rejects and labels owed, and the equipment of its status
// strip. A station whose last heartbeat is more than SilentAfterSeconds old on the server's
// clock is marked silent (it stopped without a word: killed, hung, its host or link gone).
constexpr int SilentAfterSeconds = 30;
void printStations(const QString &connectionName, bool json, QTextStream &out);

} // namespace prodauto::dbtool
