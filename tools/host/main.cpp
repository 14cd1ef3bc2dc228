// prodauto-host: the program that plays the ERP executable for the production station
// module. It opens the ERP database, hands its connection parameters to the module
// through the session rows, loads libprodauto.so and calls its entry points in order:
// DBSync, Ex_F_ProducaoAutomatizada, LibExit.
//
// A line workstation that starts at boot uses the kiosk options: the station opens on a
// line and date and starts at once; SIGTERM or SIGINT stop it cleanly (the package under
// way finishes) and the program exits 0. Run by systemd (Type=notify) it says when the
// station is ready, beats the watchdog from its event loop and shows the station's state
// line as the unit's status.

#include "hostoptions.h"
#include "signalwatcher.h"
#include "systemdnotifier.h"

#include "platform/db/connection.h"
#include "platform/db/sqlquery.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcHost, "prodauto.host")

using namespace prodauto;

namespace {

constexpr auto connectionName = "host";

using DBSyncFn = void (*)(void *, const char *);
using OpenFn = void (*)(void *, bool);
using ExitFn = void (*)();

QWidget *stationForm()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada"))
            return w;
    }
    return nullptr;
}

// The session rows the module reads (and deletes) when it adopts the connection. The
// password is never among them: the module works on this open connection and its clones.
void writeSessionRows(const host::HostOptions &options)
{
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("SERVER NAME"), options.serverName()},
        {QStringLiteral("USER NAME"), options.database.userName},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
    };
    db::SqlQuery q(QString::fromLatin1(connectionName),
                   QStringLiteral("INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES (:name, :valor, :ordem)"));
    int order = 0;
    for (const auto &[name, value] : rows)
        q.bind(QStringLiteral("name"), QString(QStringLiteral("*BDE*") + name))
            .bind(QStringLiteral("valor"), value)
            .bind(QStringLiteral("ordem"), ++order)
            .exec();
}

} // namespace

int main(int argc, char *argv[])
{
    host::SignalWatcher::catchSignals();
    host::preparePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("prodauto"));
    QApplication::setOrganizationName(QStringLiteral("prodauto"));
    // SIGTERM / SIGINT are caught from the start to the very end: a stop asked for while the
    // station is still starting (its line may already be listening) is served once the event
    // loop runs, and one during shutdown does not kill the program halfway.
    host::SignalWatcher signals;
    host::SystemdNotifier notifier;
    bool stopAsked = false;
    std::function<void()> stop;   // set once there is a station to stop
    QObject::connect(&signals, &host::SignalWatcher::stopRequested, &app, [&] {
        qCInfo(lcHost) << "stop requested";
        notifier.stopping();
        stopAsked = true;
        if (stop)
            stop();
    });

    host::HostOptions options;
    QString error;
    if (!options.parse(app.arguments(), &error)) {
        std::fprintf(stderr, "prodauto-host: %s\n", qPrintable(error));
        return options.unsafeSettings ? host::unsafeSettingsExitStatus : 2;
    }

    // The module reads its own settings (printing, labels, sound) from the same file.
    qputenv("PRODAUTO_SETTINGS", QFile::encodeName(options.settingsPath));

    // The station formats numbers and dates with the process's locale: the plant's.
    QLocale::setDefault(options.locale);

    try {
        db::open(options.database, QString::fromLatin1(connectionName));
        writeSessionRows(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "prodauto-host: database: %s\n", e.what());
        return 1;
    }

    QLibrary module(options.modulePath);
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load()) {
        std::fprintf(stderr, "prodauto-host: %s\n", qPrintable(module.errorString()));
        return 1;
    }
    const auto dbSync = reinterpret_cast<DBSyncFn>(module.resolve("DBSync"));
    const auto open = reinterpret_cast<OpenFn>(module.resolve("Ex_F_ProducaoAutomatizada"));
    const auto libExit = reinterpret_cast<ExitFn>(module.resolve("LibExit"));
    if (!dbSync || !open || !libExit) {
        std::fprintf(stderr, "prodauto-host: %s is not a station module\n", qPrintable(options.modulePath));
        return 1;
    }

    try {
        dbSync(nullptr, connectionName);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "prodauto-host: DBSync: %s\n", e.what());
        libExit();
        return 1;
    }

    // Stop the station (the package under way finishes), then close it.
    stop = [&] {
        const QPointer<QWidget> form = stationForm();
        if (!form) {
            app.quit();
            return;
        }
        QObject::connect(form, SIGNAL(stationStopped()), form, SLOT(close()), Qt::UniqueConnection);
        QMetaObject::invokeMethod(form, "stopStation");
        // A station that was not running has nothing to wait for.
        QTimer::singleShot(0, form, [form] {
            if (form)
                form->close();
        });
    };

    int status = 0;
    if (options.modal) {
        open(nullptr, true);
    } else {
        open(nullptr, false);
        QPointer<QWidget> form = stationForm();
        if (!form) {
            std::fprintf(stderr, "prodauto-host: the station screen did not open\n");
            libExit();
            return 1;
        }
        QObject::connect(form, &QObject::destroyed, &app, &QApplication::quit);
        QMetaObject::invokeMethod(form, "setRestartAutomatically", Qt::DirectConnection,
                                  Q_ARG(bool, options.restartAutomatically));

        if (options.displayLocale)
            QMetaObject::invokeMethod(form, "setDisplayLocale", Qt::DirectConnection, Q_ARG(QLocale, *options.displayLocale));
        if (options.fullScreen)
            QMetaObject::invokeMethod(form, "showFullScreenKiosk", Qt::DirectConnection);
        if (options.kioskLine >= 0) {
            bool started = false;
            QMetaObject::invokeMethod(form, "setFollowProductionDay", Qt::DirectConnection,
                                      Q_ARG(bool, options.kioskFollowsDay));
            QMetaObject::invokeMethod(form, "startKiosk", Qt::DirectConnection, Q_RETURN_ARG(bool, started),
                                      Q_ARG(int, options.kioskLine),
                                      Q_ARG(QDate, options.kioskFollowsDay ? QDate() : options.kioskDate));
            if (!started) {
                QString why;
                QMetaObject::invokeMethod(form, "kioskRefusal", Qt::DirectConnection, Q_RETURN_ARG(QString, why));
                std::fprintf(stderr, "prodauto-host: line %d cannot be started on this workstation: %s\n", options.kioskLine,
                             qPrintable(why));
                status = 1;
                delete form.data();
            }
        }

        // A stop asked for while the station started is served (again) now that it runs.
        if (stopAsked && form)
            QTimer::singleShot(0, form, stop);
        if (form) {
            // The unit's status is the station's state line.
            if (auto *line = form->findChild<QLineEdit *>(QStringLiteral("edtprogresso"))) {
                QObject::connect(line, &QLineEdit::textChanged, &notifier, &host::SystemdNotifier::status);
                notifier.ready(line->text());
            } else {
                notifier.ready(QString());
            }
            // Test hook: the event loop blocked for good after this many milliseconds, as a
            // hung station's would be (the watchdog must stop beating).
            const int hangMs = qEnvironmentVariableIntValue("PRODAUTO_TEST_HANG_MS");
            if (hangMs > 0)
                QTimer::singleShot(hangMs, &app, [] {
                    for (;;)
                        ::pause();
                });
            app.exec();
        }
    }
    libExit();
    // The module stays loaded until the process ends: the database connection still holds
    // functions it registered.
    QSqlDatabase::database(QString::fromLatin1(connectionName), false).close();
    return status;
}
