#pragma once

#include <optional>

#include "platform/db/connection.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace prodauto::host {

// The exit status of a start refused for settings others may change or read (EX_CONFIG):
// the systemd units do not restart on it (RestartPreventExitStatus), since a restart
// would be refused again.
constexpr int unsafeSettingsExitStatus = 78;

// Without a display (a service, SSH, CI) the station runs on the offscreen platform.
void preparePlatform();

// What the host program was asked to do.
struct HostOptions
{
    db::ConnectionSettings database;
    QString settingsPath;       // the settings file read (it may not exist)
    QString modulePath;
    bool modal = false;
    int language = 1;
    int company = 1;
    int kioskLine = -1;         // -1: no kiosk start
    QDate kioskDate;
    // Kiosk without --date: the production date follows the company's day start.
    bool kioskFollowsDay = false;
    // The station window takes the whole screen, without decorations.
    bool fullScreen = false;
    // The plant's locale: numbers and dates on the screen and on labels ([station] locale,
    // pt_BR unless set).
    QLocale locale{QLocale::Portuguese, QLocale::Brazil};
    // Numbers and dates on the screen only ([station] displayLocale: a locale name, or
    // "language" for the display language's own); none: the plant's locale.
    std::optional<QLocale> displayLocale;
    // The station setting "restart automatically" ([station] restart): on by default for a
    // kiosk station, off otherwise.
    bool restartAutomatically = false;

    // parse() refused the settings file, its environment file or their folder (see
    // places::checkSettingsFile).
    bool unsafeSettings = false;

    // Parses the command line (and the settings file it names); false with a message on
    // a bad option.
    bool parse(const QStringList &arguments, QString *error);
    // What the session rows call the server: the PostgreSQL host and database, or the
    // SQLite data folder.
    QString serverName() const;
};

} // namespace prodauto::host
