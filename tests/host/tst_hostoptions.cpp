// The host's options as a plant sets them: the station's locale comes from the settings
// file or the command line, pt_BR unless set, and an unknown one is refused.

#include "tools/host/hostoptions.h"

#include <QTemporaryDir>
#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TestHostOptions)
#include "tst_hostoptions.moc"
