// The host's options as a plant sets them: the station's locale comes from the settings
// file or the command line, pt_BR unless set, and an unknown one is refused; the settings
// file is found in its place and refused when it shows the password to everyone.

#include "tools/host/hostoptions.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace prodauto;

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
        const QString file = dir.filePath(QStringLiteral("station.ini"));
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("database/folder"), dir.path());
            if (!setting.isEmpty())
                settings.setValue(QStringLiteral("station/locale"), setting);
        }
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
        const QString file = dir.filePath(QStringLiteral("station.ini"));
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("database/folder"), dir.path());
            settings.setValue(QStringLiteral("station/language"), language);
            if (!setting.isEmpty())
                settings.setValue(QStringLiteral("station/displayLocale"), setting);
        }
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

    // A settings file that holds the database password must not be readable by everyone.
    void settingsFilePermissions_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("password, readable by all") << true << 0644 << false;
        QTest::newRow("password, owner and group") << true << 0640 << true;
        QTest::newRow("password, owner only") << true << 0600 << true;
        QTest::newRow("no password, readable by all") << false << 0644 << true;
    }
    void settingsFilePermissions()
    {
        QFETCH(bool, password);
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("station.ini"));
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("database/engine"), QStringLiteral("postgresql"));
            settings.setValue(QStringLiteral("database/name"), QStringLiteral("kavro"));
            settings.setValue(QStringLiteral("database/user"), QStringLiteral("estacao01"));
            if (password)
                settings.setValue(QStringLiteral("database/password"), QStringLiteral("s3cret"));
        }
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);

        host::HostOptions options;
        QString error;
        const bool parsed = options.parse({QStringLiteral("prodauto-host"), QStringLiteral("--settings"), file}, &error);
        QCOMPARE(parsed, accepted);
        if (!accepted) {
            QVERIFY2(error.contains(file) && error.contains(QStringLiteral("chmod o-r")), qPrintable(error));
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
        const QString file = dir.filePath(QStringLiteral("station.ini"));
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("database/folder"), dir.filePath(QStringLiteral("dados")));
        }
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
};

QTEST_GUILESS_MAIN(TestHostOptions)
#include "tst_hostoptions.moc"
