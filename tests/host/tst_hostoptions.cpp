// The host's options as a plant sets them: the station's locale comes from the settings
// file or the command line, pt_BR unless set, and an unknown one is refused; the settings
// file is found in its place and refused when others may change it or it shows a
// password to everyone; TLS to the database server is verified unless the file says
// otherwise; a primary and its standby are named as libpq's several hosts.

#include "tools/host/hostoptions.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace prodauto;

namespace {

// A settings file "station.ini" in `dir` holding `values` ("group/key"; an entry with an
// empty key or value is left out); its path.
QString writeSettings(const QTemporaryDir &dir, const QList<std::pair<QString, QString>> &values)
{
    const QString file = dir.filePath(QStringLiteral("station.ini"));
    QSettings settings(file, QSettings::IniFormat);
    for (const auto &[key, value] : values) {
        if (!key.isEmpty() && !value.isEmpty())
            settings.setValue(key, value);
    }
    return file;
}

} // namespace

class TestHostOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stationLocale_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("decimalPoint");
        QTest::newRow("not set") << QString() << QStringList() << "pt_BR" << ",";
        QTest::newRow("settings file") << "en_US" << QStringList() << "en_US" << ".";
        QTest::newRow("command line over the file") << "en_US" << QStringList{QStringLiteral("--locale"), QStringLiteral("pt_BR")}
                                                   << "pt_BR" << ",";
        QTest::newRow("C") << "C" << QStringList() << "C" << ".";
        QTest::newRow("unknown") << "xx_YY" << QStringList() << QString() << QString();
    }
    void stationLocale()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, arguments);
        QFETCH(QString, locale);
        QFETCH(QString, decimalPoint);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = writeSettings(dir, {{QStringLiteral("database/folder"), dir.path()},
                                                 {QStringLiteral("station/locale"), setting}});
        host::HostOptions options;
        QString error;
        const bool parsed = options.parse(QStringList{QStringLiteral("prodauto-host"), QStringLiteral("--settings"), file} + arguments, &error);
        if (locale.isEmpty()) {
            QVERIFY(!parsed);
            QVERIFY2(error.contains(QStringLiteral("xx_YY")), qPrintable(error));
            return;
        }
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(options.locale.name(), locale);
        QCOMPARE(options.locale.decimalPoint(), decimalPoint);
    }

    // TLS to the plant's server: verified against its root certificate unless the settings
    // say otherwise, and passed to libpq as given.
    void databaseTls_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("rootCert");
        QTest::addColumn<QString>("options");  // empty: refused
        QTest::newRow("not set") << QString() << QString() << "sslmode=verify-full";
        QTest::newRow("root certificate") << QString() << "/etc/prodauto/plant ca.crt"
                                          << "sslmode=verify-full;sslrootcert='/etc/prodauto/plant ca.crt'";
        QTest::newRow("a server without TLS yet") << "prefer" << QString() << "sslmode=prefer";
        QTest::newRow("unknown mode") << "on" << QString() << QString();
    }

    void databaseTls()
    {
        QFETCH(QString, mode);
        QFETCH(QString, rootCert);
        QFETCH(QString, options);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = writeSettings(dir, {{QStringLiteral("database/engine"), QStringLiteral("postgresql")},
                                                 {QStringLiteral("database/name"), QStringLiteral("kavro")},
                                                 {QStringLiteral("database/sslmode"), mode},
                                                 {QStringLiteral("database/sslrootcert"), rootCert}});
        host::HostOptions parsedOptions;
        QString error;
        const bool parsed = parsedOptions.parse({QStringLiteral("prodauto-host"), QStringLiteral("--settings"), file}, &error);
        if (options.isEmpty()) {
            QVERIFY(!parsed);
            QVERIFY2(error.contains(QStringLiteral("sslmode")), qPrintable(error));
            return;
        }
        QVERIFY2(parsed, qPrintable(error));
        QVERIFY2(db::postgresConnectOptions(parsedOptions.database).endsWith(options),
                 qPrintable(db::postgresConnectOptions(parsedOptions.database)));
    }

    // The screen's own locale: none (the plant's), a name, or the display language's own;
    // the plant's locale for labels stays as it is.
    void displayLocale_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");  // empty: none; "!": refused
        QTest::newRow("not set") << QString() << "2" << QString();
        QTest::newRow("a name") << "en_US" << "1" << "en_US";
        QTest::newRow("the language's: Spanish") << "language" << "2" << "es_ES";
        QTest::newRow("the language's: English") << "language" << "3" << "en_US";
        QTest::newRow("unknown") << "xx_YY" << "1" << "!";
    }
    void displayLocale()
    {
        QFETCH(QString, setting);
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = writeSettings(dir, {{QStringLiteral("database/folder"), dir.path()},
                                                 {QStringLiteral("station/language"), language},
                                                 {QStringLiteral("station/displayLocale"), setting}});
        host::HostOptions options;
        QString error;
        const bool parsed = options.parse(QStringList{QStringLiteral("prodauto-host"), QStringLiteral("--settings"), file}, &error);
        if (shown == QLatin1String("!")) {
            QVERIFY(!parsed);
            QVERIFY2(error.contains(QStringLiteral("displayLocale")), qPrintable(error));
            return;
        }
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(options.locale.name(), QStringLiteral("pt_BR"));
        QCOMPARE(options.displayLocale ? options.displayLocale->name() : QString(), shown);
    }

    // The settings file, the environment file beside it and their folder: none may be
    // changed by others, and a file holding a password (the database's, the OPC UA user's)
    // must not be readable by everyone.
    void settingsFilePermissions_data()
    {
        QTest::addColumn<QString>("changed");   // station.ini, station.env or the folder "."
        QTest::addColumn<QString>("password");  // the key or variable of the changed file that holds one
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("refusal");   // what the refusal says; empty: accepted
        const QString db = QStringLiteral("database/password");
        const QString opc = QStringLiteral("opc/password");
        const QString dbVariable = QStringLiteral("PRODAUTO_DB_PASSWORD");
        const QString none;
        QTest::newRow("password, readable by all") << "station.ini" << db << 0644 << "chmod o-r";
        QTest::newRow("password, owner and group") << "station.ini" << db << 0640 << "";
        QTest::newRow("password, owner only") << "station.ini" << db << 0600 << "";
        QTest::newRow("no password, readable by all") << "station.ini" << none << 0644 << "";
        QTest::newRow("OPC UA password, readable by all") << "station.ini" << opc << 0644 << "chmod o-r";
        QTest::newRow("OPC UA password, owner and group") << "station.ini" << opc << 0640 << "";
        QTest::newRow("writable by the group") << "station.ini" << none << 0660 << "chmod go-w";
        QTest::newRow("writable by all") << "station.ini" << none << 0602 << "chmod go-w";
        QTest::newRow("environment with the password, readable by all") << "station.env" << dbVariable << 0644 << "chmod o-r";
        QTest::newRow("environment with the OPC UA password, readable by all")
            << "station.env" << QStringLiteral("PRODAUTO_OPC_PASSWORD") << 0644 << "chmod o-r";
        QTest::newRow("environment without it, readable by all") << "station.env" << none << 0644 << "";
        QTest::newRow("environment writable by the group") << "station.env" << none << 0664 << "chmod go-w";
        QTest::newRow("environment with the password, owner and group") << "station.env" << dbVariable << 0640 << "";
        QTest::newRow("folder writable by the group") << "." << none << 0770 << "chmod go-w";
        QTest::newRow("folder writable by all, sticky") << "." << none << 01777 << "chmod go-w";
        QTest::newRow("folder readable by all") << "." << none << 0755 << "";
    }
    void settingsFilePermissions()
    {
        QFETCH(QString, changed);
        QFETCH(QString, password);
        QFETCH(int, mode);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const bool inSettings = !password.isEmpty() && changed == QLatin1String("station.ini");
        const QString file = writeSettings(dir, {{QStringLiteral("database/engine"), QStringLiteral("postgresql")},
                                                 {QStringLiteral("database/name"), QStringLiteral("kavro")},
                                                 {QStringLiteral("database/user"), QStringLiteral("estacao01")},
                                                 {inSettings ? password : QString(), QStringLiteral("s3cret")}});
        QFile environment(dir.filePath(QStringLiteral("station.env")));
        QVERIFY(environment.open(QIODevice::WriteOnly));
        environment.write(!password.isEmpty() && changed == QLatin1String("station.env")
                              ? QByteArray("ClientName=ESTACAO01\n" + password.toLatin1() + "=\"s3cret\"\n")
                              : "ClientName=ESTACAO01\n#PRODAUTO_DB_PASSWORD=s3cret\nPRODAUTO_DB_PASSWORD=\n");
        environment.close();
        for (const char *name : {"station.ini", "station.env"})
            QCOMPARE(::chmod(QFile::encodeName(dir.filePath(QLatin1String(name))).constData(), 0640), 0);
        const QString target = QDir::cleanPath(dir.filePath(changed));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);

        host::HostOptions options;
        QString error;
        const bool parsed = options.parse({QStringLiteral("prodauto-host"), QStringLiteral("--settings"), file}, &error);
        QVERIFY2(parsed == refusal.isEmpty(), qPrintable(error));
        QCOMPARE(options.unsafeSettings, !refusal.isEmpty());
        if (!parsed) {
            QVERIFY2(error.contains(target) && error.contains(refusal), qPrintable(error));
            QVERIFY(!error.contains(QStringLiteral("s3cret")));
            return;
        }
        QCOMPARE(options.database.userName, QStringLiteral("estacao01"));
        QCOMPARE(options.settingsPath, file);
    }

    // Without --settings the host reads the file PRODAUTO_SETTINGS names; a file named on
    // the command line that does not exist is an error, not an empty configuration.
    void settingsFilePlaces()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = writeSettings(dir, {{QStringLiteral("database/folder"), dir.filePath(QStringLiteral("dados"))}});
        qputenv("PRODAUTO_SETTINGS", QFile::encodeName(file));
        host::HostOptions options;
        QString error;
        const bool parsed = options.parse({QStringLiteral("prodauto-host")}, &error);
        qunsetenv("PRODAUTO_SETTINGS");
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(options.database.dataFolder, dir.filePath(QStringLiteral("dados")));

        // Without a settings file, a database that an earlier version kept in the user's
        // folder one level deeper is the one the station opens.
        const QString earlier = dir.filePath(QStringLiteral("state/prodauto/data"));
        QVERIFY(QDir().mkpath(earlier));
        QFile old(QDir(earlier).filePath(QStringLiteral("kavro.db")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        qputenv("PRODAUTO_SETTINGS", QFile::encodeName(dir.filePath(QStringLiteral("absent.ini"))));
        const QByteArray state = qgetenv("PRODAUTO_STATE_DIR");
        qputenv("PRODAUTO_STATE_DIR", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
        host::HostOptions upgraded;
        const bool parsedAgain = upgraded.parse({QStringLiteral("prodauto-host")}, &error);
        qunsetenv("PRODAUTO_SETTINGS");
        qputenv("PRODAUTO_STATE_DIR", state);
        QVERIFY2(parsedAgain, qPrintable(error));
        QCOMPARE(upgraded.database.dataFolder, earlier);

        host::HostOptions missing;
        QVERIFY(!missing.parse({QStringLiteral("prodauto-host"), QStringLiteral("--settings"), dir.filePath(QStringLiteral("none.ini"))}, &error));
        QVERIFY2(error.contains(QStringLiteral("none.ini")), qPrintable(error));
    }

    // Several database hosts as a plant writes them in the settings file (no quotes), with
    // one port for all or one per host; the connection takes only the server that writes.
    void severalDatabaseHosts_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("ports");
        QTest::newRow("one port for both") << "host=db1,db2\nport=5433\n" << "db1,db2" << 5433 << QString();
        QTest::newRow("a port each") << "host=db1, db2\nport=5432,5433\n" << "db1,db2" << 5432 << "5432,5433";
        QTest::newRow("one host") << "host=db1\n" << "db1" << 5432 << QString();
        QTest::newRow("port no number") << "host=db1,db2\nport=5432,x\n" << QString() << 0 << QString();
    }
    void severalDatabaseHosts()
    {
        QFETCH(QString, lines);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, ports);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("station.ini"));
        {
            QFile ini(file);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[database]\nengine=postgresql\nname=kavro\nuser=estacao01\n%1").arg(lines).toUtf8());
        }
        host::HostOptions options;
        QString error;
        const bool parsed = options.parse({QStringLiteral("prodauto-host"), QStringLiteral("--settings"), file}, &error);
        if (host.isEmpty()) {
            QVERIFY(!parsed);
            QVERIFY2(error.contains(QStringLiteral("port")), qPrintable(error));
            return;
        }
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(options.database.host, host);
        QCOMPARE(options.database.port, port);
        QCOMPARE(options.database.ports, ports);
        const QStringList connect = db::postgresConnectOptions(options.database).split(QLatin1Char(';'));
        QVERIFY(connect.contains(QStringLiteral("target_session_attrs=read-write")));
        QCOMPARE(connect.contains(QStringLiteral("port=") + ports), !ports.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHostOptions)
#include "tst_hostoptions.moc"
