/*
 * Counts early hours to the day before: with "06:00", 05:59 on the 10th gives the 9th.
 */
#include "productionday.h"

namespace prodauto::station {

QDate productionDay(const QDateTime &serverTime, const QString &horaInicioDia)
{
    const QDate today = serverTime.date();
    if (horaInicioDia.isEmpty())
        return today;
    const QString horaTransacao = serverTime.toString(QStringLiteral("HH:mm"));
    // Both texts need two-digit hours: compared as text, "10:00" sorts before "6:00".
    return horaTransacao < horaInicioDia ? today.addDays(-1) : today;
}

} // namespace prodauto::station
