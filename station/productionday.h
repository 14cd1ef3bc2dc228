#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace prodauto::station {

// The production day for the server's date and time: the day before when the company's
// day starts later than the time of day ('HH:MM' texts compared as text); the server's
// date when horaInicioDia is empty.
QDate productionDay(const QDateTime &serverTime, const QString &horaInicioDia);

} // namespace prodauto::station
