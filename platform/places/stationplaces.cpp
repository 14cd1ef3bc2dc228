/*
 * Works out where the station keeps its settings, state, logs, data and work files, and checks
 * that such places may be used. Paths are computed afresh from the environment on each call, an
 * explicit PRODAUTO_ variable coming first where there is one; logs, data and work default to
 * places below the state folder. Computing a path creates nothing: privateFolder() does that and
 * throws on refusal, while checkSettingsFile() returns the refusal as text.
 */
#include "stationplaces.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace prodauto::places {

namespace {

// The first folder of a systemd directory variable ("a:b" when a unit names several).
QString systemdFolder(const char *variable)
{
    return qEnvironmentVariable(variable).section(QLatin1Char(':'), 0, 0);
}

QString xdgFolder(const char *variable, const QString &underHome)
{
    const QString configured = qEnvironmentVariable(variable);
    // An unset or relative value is ignored: XDG_CONFIG_HOME=conf still gives .config under the
    // home folder.
    if (QDir::isAbsolutePath(configured))
        return configured;
    return QDir::home().filePath(underHome);
}

} // namespace

QString settingsFile()
{
    const QString configured = qEnvironmentVariable("PRODAUTO_SETTINGS");
    // Taken even if no such file exists, so a mistyped path does not fall through to the user's or
    // the system's settings; setting() then returns its fallbacks.
    if (!configured.isEmpty())
        return configured;
    const QString user = QDir(xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))).filePath(QStringLiteral("prodauto/station.ini"));
    if (QFileInfo::exists(user))
        return user;
    return QStringLiteral("/etc/prodauto/station.ini");
}

QString stateFolder()
{
    QString folder = qEnvironmentVariable("PRODAUTO_STATE_DIR");
    if (folder.isEmpty())
        folder = systemdFolder("STATE_DIRECTORY");
    if (folder.isEmpty())
        folder = QDir(xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))).filePath(QStringLiteral("prodauto"));
    // Also drops a trailing slash, with which lstat() in privateFolder() would follow a link
    // instead of seeing it.
    return QDir::cleanPath(folder);
}

QString logFolder()
{
    QString folder = qEnvironmentVariable("PRODAUTO_LOG_DIR");
    if (folder.isEmpty())
        folder = systemdFolder("LOGS_DIRECTORY");
    if (folder.isEmpty())
        folder = QDir(stateFolder()).filePath(QStringLiteral("log"));
    return QDir::cleanPath(folder);
}

QString dataFolder()
{
    const QString folder = QDir(stateFolder()).filePath(QStringLiteral("data"));
    // A user's station of earlier versions kept its database one folder deeper: it stays
    // there rather than the station starting on a new, empty one.
    const QString earlier = QDir(stateFolder()).filePath(QStringLiteral("prodauto/data"));
    // The new folder wins as soon as it exists, even empty, so creating it before this call would
    // hide the earlier database.
    if (!QFileInfo::exists(folder) && QFileInfo::exists(QDir(earlier).filePath(QStringLiteral("kavro.db"))))
        return earlier;
    return folder;
}

QString workFolder()
{
    return QDir(stateFolder()).filePath(QStringLiteral("work"));
}

QString privateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    auto refuse = [&](const QString &why) {
        return std::runtime_error(QStringLiteral("folder \"%1\" %2").arg(path, why).toStdString());
    };
    struct stat st {};
    // lstat() rather than stat(), so that a link is seen as itself and refused below.
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            throw refuse(QString::fromLocal8Bit(std::strerror(errno)));
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            throw refuse(QStringLiteral("cannot be created"));
        // EEXIST is accepted because another process may have made the folder since the first
        // lstat(); the second one reads what is really there, and the checks below judge it like
        // any existing folder.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            throw refuse(QStringLiteral("cannot be created: ") + QString::fromLocal8Bit(std::strerror(errno)));
        if (::lstat(name.constData(), &st) != 0)
            throw refuse(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISLNK(st.st_mode))
        throw refuse(QStringLiteral("is a link: the station keeps its files only in a folder of its own"));
    if (!S_ISDIR(st.st_mode))
        throw refuse(QStringLiteral("is not a folder"));
    if (st.st_uid != ::geteuid())
        throw refuse(QStringLiteral("belongs to another user"));
    // Only writing matters here: 0755 passes, 0775 is refused for its group bit.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        throw refuse(QStringLiteral("may be written by other users (chmod go-w)"));
    return path;
}

QVariant setting(const QString &key, const QVariant &fallback)
{
    const QString file = settingsFile();
    if (!QFileInfo::exists(file))
        return fallback;
    return QSettings(file, QSettings::IniFormat).value(key, fallback);
}

namespace {

// The environment file names a password as systemd reads it: PRODAUTO_DB_PASSWORD=... or
// PRODAUTO_OPC_PASSWORD=..., quoted or not.
bool environmentFileHoldsPassword(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("export ")))
            line = line.mid(7).trimmed();
        qsizetype name = 0;
        for (const QLatin1String variable : {QLatin1String("PRODAUTO_DB_PASSWORD"), QLatin1String("PRODAUTO_OPC_PASSWORD")}) {
            // This is only a prefix match; the test for "=" below settles it.
            // PRODAUTO_DB_PASSWORD_FILE=x leaves "_FILE=x" and is skipped.
            if (line.startsWith(variable))
                name = variable.size();
        }
        if (name == 0)
            continue;
        line = line.mid(name).trimmed();
        if (!line.startsWith(QLatin1Char('=')))
            continue;
        line = line.mid(1).trimmed();
        // The size test keeps a lone quote from being taken as a pair. A value of "" is stripped
        // to nothing and counts as no password.
        if (line.size() >= 2 && (line.front() == QLatin1Char('"') || line.front() == QLatin1Char('\''))
            && line.back() == line.front())
            line = line.mid(1, line.size() - 2);
        if (!line.isEmpty())
            return true;
    }
    return false;
}

// The refusal of one file or folder, empty when it may be used or does not exist.
QString checkTrusted(const QString &path, bool folder, const std::function<bool()> &holdsPassword)
{
    struct stat st {};
    // Follows links, so a linked settings file is judged by the mode of its target.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const QString what = folder ? QStringLiteral("the folder %1 of the station's settings") : QStringLiteral("the settings file %1");
    // Octal with four digits, as chmod takes it: 664 is shown as 0664.
    const QString mode = QString::number(st.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0'));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QString(what + QStringLiteral(" (mode %2) may be changed by other users than its owner: chmod go-w %1"))
            .arg(path, mode);
    // holdsPassword() comes last, so the contents are looked at only when every user may read the
    // file: 0640 passes unopened, 0644 has it searched.
    if (!folder && (st.st_mode & S_IROTH) && holdsPassword())
        return QString(what + QStringLiteral(" holds a password and every user may read it: "
                                      "chmod o-r %1 (e.g. chmod 0640, owner root, group of the station's user)"))
            .arg(path);
    return {};
}

} // namespace

// Checks the settings file, then station.env beside it, then their folder, and returns the first
// refusal; an empty string means none was found.
QString checkSettingsFile(const QString &path)
{
    const QFileInfo settings(path);
    const QString environment = settings.dir().filePath(QStringLiteral("station.env"));
    QString refused = checkTrusted(path, false, [&path] {
        const QSettings file(path, QSettings::IniFormat);
        return !file.value(QStringLiteral("database/password")).toString().isEmpty()
            || !file.value(QStringLiteral("opc/password")).toString().isEmpty();
    });
    if (refused.isEmpty())
        refused = checkTrusted(environment, false, [&environment] { return environmentFileHoldsPassword(environment); });
    // The folder counts too, since whoever may write to it can replace a file whose own mode is
    // strict. With neither file present it is not checked.
    if (refused.isEmpty() && (settings.exists() || QFileInfo::exists(environment)))
        refused = checkTrusted(settings.absolutePath(), true, [] { return false; });
    return refused;
}

} // namespace prodauto::places
