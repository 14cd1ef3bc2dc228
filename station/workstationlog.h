#pragma once

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>

namespace prodauto::station {

// A monitor line: the local time as "dd/MM/yyyy hh:mm:ss:zzz", ": ", the message.
QString monitorLine(const QDateTime &when, const QString &message);

// The station's log on the workstation: one UTF-8 file a day ("station-yyyy-MM-dd.log")
// in a folder of its own, files older than the days kept removed when a day's file is
// opened, so the events of a night shift can be read the next morning. Safe to write
// from any thread.
class WorkstationLog
{
public:
    // The folder: PRODAUTO_LOG_DIR when set, else the service's log folder or "log" in the
    // station's state folder (places::logFolder).
    // The days kept: PRODAUTO_LOG_DAYS when set to a positive number, else 30.
    WorkstationLog();
    WorkstationLog(const QString &folder, int keepDays);
    WorkstationLog(const WorkstationLog &) = delete;
    WorkstationLog &operator=(const WorkstationLog &) = delete;

    static QString defaultFolder();
    static int defaultKeepDays();

    QString folder() const { return m_folder; }
    int keepDays() const { return m_keepDays; }
    QString fileFor(const QDate &day) const;

    // Appends one line, already formatted, to the file of the line's day. Failures to
    // write are reported once through the Qt log and never raise.
    void append(const QDate &day, const QString &line);
    // Formats and appends a message stamped now.
    void write(const QString &message);

private:
    void openDay(const QDate &day);
    void removeOldFiles(const QDate &today);

    QMutex m_mutex;
    QString m_folder;
    int m_keepDays;
    QDate m_day;
    QFile m_file;
    bool m_failureReported = false;
};

} // namespace prodauto::station
