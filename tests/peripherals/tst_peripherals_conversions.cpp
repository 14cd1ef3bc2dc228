/*
 * Checks the text-to-value helpers and the choice of the work folder. The conversion tests are
 * table driven: a _data slot supplies rows and the slot of the same name runs once for each.
 * Locale and environment are process-wide state, so the tests set them just before the call under
 * test, and cleanup() returns the locale to C after each row.
 */
#include "peripherals/conversions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace prodauto::peripherals;

class TestConversions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void digitsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::newRow("mixed") << QStringLiteral(" 1.2-3a") << QStringLiteral("123");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no digits") << QStringLiteral("abc,.") << QString();
        QTest::newRow("order kept") << QStringLiteral("9x8y7") << QStringLiteral("987");
        // Digits of other scripts are not 0 to 9.
        QTest::newRow("arabic-indic and fullwidth") << QStringLiteral("1\u0663\uFF125") << QStringLiteral("15");
    }
    // Expected text holds just the ASCII digits in their original order, so " 1.2-3a" gives "123"
    // and text without digits gives an empty string.
    void digitsOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, digits);
        QCOMPARE(SomenteNumeros(text), digits);
    }

    // A box number must read as its value under any locale the station runs in: with a
    // decimal point instead of a comma it used to read as the default, which switched
    // off the check for boxes already produced.
    void textToNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");

        // These rows have no separators, so all three locales must agree on them.
        for (const char *locale : {"pt_BR", "en_US", "C"}) {
            const QString l = QLatin1String(locale);
            QTest::addRow("%s box number", locale) << l << QStringLiteral("000123") << 123.0;
            QTest::addRow("%s blanks around", locale) << l << QStringLiteral(" 42 ") << 42.0;
            // One stray letter spoils the whole text: the result is the default -1, not the
            // leading 12.
            QTest::addRow("%s letters", locale) << l << QStringLiteral("12a") << -1.0;
            QTest::addRow("%s empty", locale) << l << QString() << -1.0;
            // -7 differs from the default -1, so this row tells a parsed negative from a failed
            // parse.
            QTest::addRow("%s negative", locale) << l << QStringLiteral("-7") << -7.0;
        }
        // The dot groups and the comma is the decimal mark, so 1.234,5 is 1234.5; the en_US row
        // below swaps the two roles.
        QTest::newRow("pt_BR grouped with decimals") << "pt_BR" << QStringLiteral("1.234,5") << 1234.5;
        QTest::newRow("pt_BR dots are group marks") << "pt_BR" << QStringLiteral("1.234.567") << 1234567.0;
        QTest::newRow("pt_BR two commas") << "pt_BR" << QStringLiteral("1,2,3") << -1.0;
        QTest::newRow("en_US grouped with decimals") << "en_US" << QStringLiteral("1,234.5") << 1234.5;
        QTest::newRow("en_US decimal point") << "en_US" << QStringLiteral("0.25") << 0.25;
        QTest::newRow("en_US two points") << "en_US" << QStringLiteral("1.2.3") << -1.0;
        QTest::newRow("C decimal point") << "C" << QStringLiteral("12.75") << 12.75;
    }
    void textToNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        // TextoParaNumero takes no locale argument; the default locale set here is what makes the
        // rows differ.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(TextoParaNumero(text, -1.0), expected);
    }

    // The work folder is the station's own: created private under its state folder, and
    // refused when it is a link or others may write into it (a file there could then have
    // been put in place by someone else).
    void workFolder_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("missing") << "" << true;
        QTest::newRow("private") << "private" << true;
        QTest::newRow("link to another folder") << "link" << false;
        QTest::newRow("writable by all") << "shared" << false;
    }
    void workFolder()
    {
        QFETCH(QString, prepare);
        QFETCH(bool, accepted);
        QTemporaryDir state;
        QVERIFY(state.isValid());
        const QString work = state.filePath(QStringLiteral("work"));
        if (prepare == QLatin1String("private")) {
            QVERIFY(QDir().mkdir(work));
        } else if (prepare == QLatin1String("link")) {
            QVERIFY(QDir().mkdir(state.filePath(QStringLiteral("elsewhere"))));
            QVERIFY(QFile::link(state.filePath(QStringLiteral("elsewhere")), work));
        } else if (prepare == QLatin1String("shared")) {
            QVERIFY(QDir().mkdir(work));
            // Sets the read, write and execute bits for owner, user, group and others, which opens
            // the folder to writing by everyone.
            QVERIFY(QFile::setPermissions(work, QFileDevice::Permissions(0x7777)));
        }
        const QByteArray previous = qgetenv("PRODAUTO_STATE_DIR");
        qputenv("PRODAUTO_STATE_DIR", QFile::encodeName(state.path()));
        QString folder;
        QString error;
        // A refusal arrives as an exception; keeping its text lets accepted and refused rows share
        // the checks below.
        try {
            folder = PastaTrabalho();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        qputenv("PRODAUTO_STATE_DIR", previous);

        if (!accepted) {
            // The message must name the refused folder, so whoever reads it knows which path to
            // look at.
            QVERIFY2(error.contains(work), qPrintable(error));
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The returned path ends with a slash, so a file name can be appended directly.
        QCOMPARE(folder, work + QLatin1Char('/'));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(folder).isWritable());
        // Holds for the folder made by the call as well as for the one that was already there.
        QVERIFY(!(QFileInfo(folder).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    }
};

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_peripherals_conversions.moc"
