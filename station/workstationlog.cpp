/*
 * Writes time-stamped lines to one log file per day and deletes the files that have grown too old.
 * write() stamps a message and hands it to append(), which opens the day's file when needed; that
 * opening also triggers the clean-up. append() takes the mutex that guards the open file, its day
 * and the failure flag, so openDay() and removeOldFiles() run with it held.
 */
#include "workstationlog.h"

#include "platform/places/stationplaces.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcStationLog, "prodauto.station.log")

namespace prodauto::station {

namespace {

const QString filePrefix = QStringLiteral("station-");
const QString fileSuffix = QStringLiteral(".log");

} // namespace

QString monitorLine(const QDateTime &when, const QString &message)
{
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss:zzz")) + QStringLiteral(": ") + message;
}

WorkstationLog::WorkstationLog()
    : WorkstationLog(defaultFolder(), defaultKeepDays())
{
}

WorkstationLog::WorkstationLog(const QString &folder, int keepDays)
    : m_folder(folder)
    , m_keepDays(qMax(1, keepDays))
{
}

QString WorkstationLog::defaultFolder()
{
    return places::logFolder();
}

int WorkstationLog::defaultKeepDays()
{
    bool ok = false;
    const int days = qEnvironmentVariableIntValue("PRODAUTO_LOG_DAYS", &ok);
    return ok && days > 0 ? days : 30;
}

QString WorkstationLog::fileFor(const QDate &day) const
{
    return QDir(m_folder).filePath(filePrefix + day.toString(QStringLiteral("yyyy-MM-dd")) + fileSuffix);
}

void WorkstationLog::write(const QString &message)
{
    const QDateTime now = QDateTime::currentDateTime();
    // One clock reading gives both the stamp and the file's day, so they agree even at midnight.
    append(now.date(), monitorLine(now, message));
}

void WorkstationLog::append(const QDate &day, const QString &line)
{
    QMutexLocker lock(&m_mutex);
    // A file that failed to open stays closed, so the next line tries again.
    if (day != m_day || !m_file.isOpen())
        openDay(day);
    if (m_file.isOpen() && m_file.write((line + QLatin1Char('\n')).toUtf8()) >= 0 && m_file.flush())
        return;
    // Stays set until a file opens again, so a full disk gives one warning and not one per line.
    if (!m_failureReported) {
        m_failureReported = true;
        qCWarning(lcStationLog).noquote() << "cannot write the workstation log" << m_file.fileName() << m_file.errorString();
    }
}

void WorkstationLog::openDay(const QDate &day)
{
    m_file.close();
    m_day = day;
    QDir().mkpath(m_folder);
    m_file.setFileName(fileFor(day));
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        m_failureReported = false;
    removeOldFiles(day);
}

void WorkstationLog::removeOldFiles(const QDate &today)
{
    // Today is one of the kept days: with 30 days on 31 March, the oldest kept is 2 March.
    const QDate oldestKept = today.addDays(-(m_keepDays - 1));
    const QDir dir(m_folder);
    const QStringList files = dir.entryList({filePrefix + QLatin1Char('*') + fileSuffix}, QDir::Files);
    for (const QString &name : files) {
        const QDate day = QDate::fromString(name.mid(filePrefix.size(), 10), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid() && day < oldestKept)
            QFile::remove(dir.filePath(name));
    }
}

} // namespace prodauto::station
