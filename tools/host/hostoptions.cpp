/*
 * Fills one HostOptions from the command line, the settings file and the environment. parse()
 * works in a fixed order: options, settings file, database, language and locales, kiosk, module
 * path. It stops at the first bad value with false and a message. What was set before a failure
 * stays in the object, so the values are fit for use only after true, apart from unsafeSettings,
 * which tells why a start was refused. serverName() reads the database part that parse() filled.
 * preparePlatform() stands apart and has to run before the QApplication exists, since Qt chooses
 * its platform plugin there.
 */
#include "hostoptions.h"

#include "platform/places/stationplaces.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace prodauto::host {

void preparePlatform()
{
    // All three variables must be unset or empty: a platform chosen by hand wins, and an X11 or
    // Wayland session keeps its real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Expects a fresh object and a non-null error. Fields such as kioskLine and displayLocale are
// assigned only when asked for, and otherwise keep what they held. The application object must
// exist already, because the default module path is taken from it.
bool HostOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the automated production station."));
    parser.addHelpOption();
    const QCommandLineOption settingsFile(QStringLiteral("settings"),
        QStringLiteral("Settings file (INI): [database] engine, folder, host (or several: db1,db2), port (or one per host), name, user, password, sslmode, sslrootcert, connect_timeout, keepalive_idle, keepalive_interval, keepalive_count (seconds); [station] language, company, locale, displayLocale, restart (true/false). "
                       "Default: PRODAUTO_SETTINGS, else ~/.config/prodauto/station.ini when it exists, else /etc/prodauto/station.ini."),
        QStringLiteral("file"));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("Embedded database folder (the default engine)."), QStringLiteral("folder"));
    const QCommandLineOption pgHost(QStringLiteral("pg-host"), QStringLiteral("PostgreSQL server (host name or socket folder; several, comma-separated, for a primary and its standby)."), QStringLiteral("host"));
    const QCommandLineOption pgPort(QStringLiteral("pg-port"), QStringLiteral("PostgreSQL port (or one per host: 5432,5433)."), QStringLiteral("port"));
    const QCommandLineOption pgDatabase(QStringLiteral("pg-database"), QStringLiteral("PostgreSQL database."), QStringLiteral("name"));
    const QCommandLineOption pgUser(QStringLiteral("pg-user"), QStringLiteral("PostgreSQL user (password from PRODAUTO_DB_PASSWORD or the settings file)."), QStringLiteral("user"));
    const QCommandLineOption modalOption(QStringLiteral("modal"), QStringLiteral("Open the station modally (with the clock check)."));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"));
    const QCommandLineOption localeOption(QStringLiteral("locale"), QStringLiteral("The plant's locale for numbers and dates (default pt_BR)."), QStringLiteral("name"));
    const QCommandLineOption companyOption(QStringLiteral("company"), QStringLiteral("Default company."), QStringLiteral("code"));
    const QCommandLineOption lineOption(QStringLiteral("line"), QStringLiteral("Kiosk: start the station on this production line."), QStringLiteral("id"));
    const QCommandLineOption dateOption(QStringLiteral("date"), QStringLiteral("Kiosk: production date (YYYY-MM-DD); without it the date follows the company's day start (hora_inicio_dia)."), QStringLiteral("date"));
    const QCommandLineOption fullScreenOption(QStringLiteral("fullscreen"),
        QStringLiteral("The station takes the whole screen, without window decorations (no window manager needed)."));
    const QCommandLineOption moduleOption(QStringLiteral("module"), QStringLiteral("The station module (default: libprodauto.so beside this program)."), QStringLiteral("path"));
    parser.addOptions({settingsFile, sqlite, pgHost, pgPort, pgDatabase, pgUser, modalOption, languageOption, localeOption, companyOption,
                       lineOption, dateOption, moduleOption, fullScreenOption});
    // parse() only reports a bad option, where process() would print the message and end the
    // program. The caller keeps the choice of message and exit status.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // QCommandLineParser::parse() does not act on --help by itself. showHelp() prints the text and
    // ends the process with status 0, so nothing below runs.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    // Settings file first; the command line and the environment override it. The module
    // reads the same file (PRODAUTO_SETTINGS).
    settingsPath = parser.isSet(settingsFile) ? parser.value(settingsFile) : places::settingsFile();
    // Only a file named with --settings has to exist. For a path from places::settingsFile(),
    // hasFile simply stays false and each setting takes its fallback.
    const bool hasFile = QFileInfo::exists(settingsPath);
    if (parser.isSet(settingsFile) && !hasFile) {
        *error = QStringLiteral("settings file %1 not found").arg(settingsPath);
        return false;
    }
    // Checked before QSettings reads the file, so a refused file supplies no values. An empty
    // answer means accepted. unsafeSettings makes main() exit with 78 instead of 2.
    const QString refused = places::checkSettingsFile(settingsPath);
    if (!refused.isEmpty()) {
        *error = refused;
        unsafeSettings = true;
        return false;
    }
    QSettings file(settingsPath, QSettings::IniFormat);
    if (hasFile && file.status() != QSettings::NoError) {
        *error = QStringLiteral("settings file %1 cannot be read").arg(settingsPath);
        return false;
    }
    // Takes a "section/key" name and gives its text, or the fallback when there is no file or no
    // such key. A key that is present but empty gives an empty text, not the fallback. With
    // host=db1,db2 QSettings returns the list db1 and db2, which is joined to "db1,db2" again.
    auto setting = [&](const char *key, const QString &fallback = {}) {
        if (!hasFile)
            return fallback;
        // An unquoted value with commas ("db1,db2") is a list to QSettings: the text it was.
        const QVariant value = file.value(QLatin1String(key), fallback);
        return value.metaType().id() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                               : value.toString();
    };

    const QString engine = setting("database/engine", QStringLiteral("sqlite"));
    // --pg-database alone selects PostgreSQL, even beside --sqlite or engine=sqlite. Without it,
    // --sqlite overrides engine=postgresql from the file. The other --pg options do not choose the
    // engine: --pg-host on its own changes nothing while the engine is SQLite.
    const bool postgres = parser.isSet(pgDatabase) || (!parser.isSet(sqlite) && engine == QLatin1String("postgresql"));
    if (postgres) {
        database.kind = db::ConnectionSettings::Kind::PostgreSQL;
        database.host = parser.isSet(pgHost) ? parser.value(pgHost) : setting("database/host", QStringLiteral("localhost"));
        // Kept as text because it may be a list. database.host is already set when
        // setPostgresPorts() receives the struct; keep that order, as a list of ports goes with
        // the list of hosts.
        const QString ports = parser.isSet(pgPort) ? parser.value(pgPort) : setting("database/port", QStringLiteral("5432"));
        if (!db::setPostgresPorts(database, ports)) {
            *error = QStringLiteral("[database] port takes a port, or one port per host (5432,5433)");
            return false;
        }
        database.databaseName = parser.isSet(pgDatabase) ? parser.value(pgDatabase) : setting("database/name");
        database.userName = parser.isSet(pgUser) ? parser.value(pgUser) : setting("database/user");
        // Being set is what counts, not being filled: a PRODAUTO_DB_PASSWORD set to an empty text
        // still hides the password in the file.
        database.password = qEnvironmentVariableIsSet("PRODAUTO_DB_PASSWORD") ? qEnvironmentVariable("PRODAUTO_DB_PASSWORD")
                                                                             : setting("database/password");
        // TLS to the server: verified against the plant's root certificate unless told otherwise.
        database.sslMode = setting("database/sslmode", QStringLiteral("verify-full"));
        database.sslRootCert = setting("database/sslrootcert");
        if (!db::isKnownSslMode(database.sslMode)) {
            *error = QStringLiteral("[database] sslmode takes disable, allow, prefer, require, verify-ca or verify-full");
            return false;
        }
        // Host, port and sslmode have defaults to fall back on, the database name has none. It
        // must come from the option or the file.
        if (database.databaseName.isEmpty()) {
            *error = QStringLiteral("name the PostgreSQL database (--pg-database or [database] name)");
            return false;
        }
        // Bounds on the waits for the server, in seconds.
        const struct
        {
            const char *key;
            int *value;
        } bounds[] = {{"database/connect_timeout", &database.connectTimeoutSeconds},
                      {"database/keepalive_idle", &database.keepaliveIdleSeconds},
                      {"database/keepalive_interval", &database.keepaliveIntervalSeconds},
                      {"database/keepalive_count", &database.keepaliveCount}};
        // Each pointer both supplies the default and receives the result: the number already in
        // the struct is printed as the fallback, so a missing key parses back to the same number.
        for (const auto &bound : bounds) {
            bool valid = false;
            const int seconds = setting(bound.key, QString::number(*bound.value)).toInt(&valid);
            // Refuses 0 and negative numbers by the range, and texts such as "2.5" or "10s"
            // because toInt() clears valid. The message drops the section name:
            // "database/keepalive_idle" is shown as "keepalive_idle".
            if (!valid || seconds < 1) {
                *error = QStringLiteral("[database] %1 takes a whole number of 1 or more")
                             .arg(QString::fromLatin1(bound.key).section(QLatin1Char('/'), 1));
                return false;
            }
            *bound.value = seconds;
        }
    } else {
        database.kind = db::ConnectionSettings::Kind::SQLite;
        database.dataFolder = parser.isSet(sqlite) ? parser.value(sqlite)
            : setting("database/folder", places::dataFolder());
    }

    bool ok = true;
    // toInt() gives 0 and clears ok for a text such as "pt". The lookup in ofLanguage further down
    // relies on the range 1 to 3 checked here.
    language = (parser.isSet(QStringLiteral("language")) ? parser.value(QStringLiteral("language")) : setting("station/language", QStringLiteral("1"))).toInt(&ok);
    if (!ok || language < 1 || language > 3) {
        *error = QStringLiteral("--language takes 1, 2 or 3");
        return false;
    }
    // Only the form is checked: a whole number passes, and whether such a company exists is not
    // looked up here.
    company = (parser.isSet(QStringLiteral("company")) ? parser.value(QStringLiteral("company")) : setting("station/company", QStringLiteral("1"))).toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("--company takes a company code");
        return false;
    }
    const QString localeName = parser.isSet(localeOption) ? parser.value(localeOption) : setting("station/locale", QStringLiteral("pt_BR"));
    locale = QLocale(localeName);
    // An unknown name gives the C locale: a plant that asked for one gets it or an error.
    if (locale == QLocale::c() && localeName != QLatin1String("C")) {
        *error = QStringLiteral("unknown locale \"%1\" (--locale or [station] locale, e.g. pt_BR)").arg(localeName);
        return false;
    }
    // Three outcomes: an empty or blank value leaves displayLocale unset, so the screen uses the
    // plant's locale; "language" follows the display language; anything else must be a locale name
    // Qt knows.
    const QString displayName = setting("station/displayLocale", QString()).trimmed();
    if (displayName == QLatin1String("language")) {
        static const char *const ofLanguage[] = {"pt_BR", "es_ES", "en_US"};
        // Languages count from 1 and the array from 0: language 2 reads index 1, es_ES.
        displayLocale = QLocale(QLatin1String(ofLanguage[qBound(1, language, 3) - 1]));
    } else if (!displayName.isEmpty()) {
        displayLocale = QLocale(displayName);
        if (*displayLocale == QLocale::c() && displayName != QLatin1String("C")) {
            *error = QStringLiteral("unknown locale \"%1\" ([station] displayLocale, e.g. es_ES, or language)").arg(displayName);
            return false;
        }
    }
    this->modal = parser.isSet(QStringLiteral("modal"));
    if (parser.isSet(QStringLiteral("line"))) {
        kioskLine = parser.value(QStringLiteral("line")).toInt(&ok);
        if (!ok || kioskLine < 0) {
            *error = QStringLiteral("--line takes a production line id");
            return false;
        }
        // main() performs the kiosk start only on its non-modal path, so the two options together
        // would open a station that never starts its line.
        if (this->modal) {
            *error = QStringLiteral("--line starts a kiosk station, which is not modal");
            return false;
        }
    }
    // The default depends on kioskLine, so this has to come after --line has been read.
    const QString restart = setting("station/restart", kioskLine >= 0 ? QStringLiteral("true") : QStringLiteral("false"));
    // The match is exact and in lower case: "True", "1" or "yes" are refused rather than taken as
    // false.
    if (restart != QLatin1String("true") && restart != QLatin1String("false")) {
        *error = QStringLiteral("[station] restart takes true or false");
        return false;
    }
    restartAutomatically = restart == QLatin1String("true");
    fullScreen = parser.isSet(fullScreenOption);
    kioskFollowsDay = kioskLine >= 0 && !parser.isSet(QStringLiteral("date"));
    kioskDate = parser.isSet(QStringLiteral("date")) ? QDate::fromString(parser.value(QStringLiteral("date")), Qt::ISODate)
                                                    : QDate::currentDate();
    // Today's date is valid, so only --date can fail here, by its form or by naming a day that
    // does not exist, such as 30 February.
    if (!kioskDate.isValid()) {
        *error = QStringLiteral("--date takes YYYY-MM-DD");
        return false;
    }
    // The default is looked for beside the program, not in the working directory. Whether the file
    // exists shows only when main() loads it.
    modulePath = parser.isSet(QStringLiteral("module"))
        ? parser.value(QStringLiteral("module"))
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libprodauto.so"));
    return true;
}

QString HostOptions::serverName() const
{
    if (database.kind == db::ConnectionSettings::Kind::SQLite)
        return database.dataFolder;
    // Hosts "db1,db2" with ports "5432,5433" and database "erp" give "db1,db2:5432,5433/erp"; with
    // no port list the single port number is used. The three values go in through one arg() call,
    // so a % sign inside one of them is not replaced by the next.
    return QStringLiteral("%1:%2/%3")
        .arg(database.host, database.ports.isEmpty() ? QString::number(database.port) : database.ports, database.databaseName);
}

} // namespace prodauto::host
