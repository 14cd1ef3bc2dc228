/*
 * Checks the conversion of numbers and dates to label text: formatFloat with a picture,
 * floatToText without one, and dateToText. The locale is passed in with each number, so no test
 * depends on the process default.
 */
#include "labels/numberformat.h"

#include <QtTest>

using namespace prodauto::labels;

class TestNumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("box number") << "00000000" << 1234.0 << "00001234";
        QTest::newRow("factory code") << "000" << 7.0 << "007";
        QTest::newRow("pieces") << "00" << 5.0 << "05";
        // Zeros set a minimum width and never cut digits.
        QTest::newRow("more digits than zeros") << "00" << 123.0 << "123";
        QTest::newRow("weight with unit") << "0.000 Kg" << 12.3456 << "12,346 Kg";
        QTest::newRow("optional integer digits") << "#####0.00" << 0.5 << "0,50";
        QTest::newRow("grouping") << "#,##0.000" << 1234567.5 << "1.234.567,500";
        QTest::newRow("grouping below a thousand") << "#,##0.000" << 2.0 << "2,000";
        // 0.125 is exact in binary, a true tie; rounding half to even would give 0,12.
        QTest::newRow("half away from zero") << "0.00" << 0.125 << "0,13";
        QTest::newRow("negative") << "0.000 Kg" << -1.5 << "-1,500 Kg";
        // The sign goes by the rounded value, so no "-0,0" appears.
        QTest::newRow("rounds to zero without sign") << "0.0" << -0.04 << "0,0";
        QTest::newRow("optional decimals dropped") << "0.##" << 2.0 << "2";
        QTest::newRow("optional decimals kept") << "0.0#" << 2.25 << "2,25";
        QTest::newRow("quoted prefix") << "'N.' 000" << 9.0 << "N. 009";
    }

    void pictures()
    {
        QFETCH(QString, picture);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatFloat(picture, value, QLocale(QLocale::Portuguese, QLocale::Brazil)), expected);
    }

    void generalNumbers()
    {
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        // The product of two doubles may miss 12345 by a tiny amount, which must not show in the
        // text.
        QCOMPARE(floatToText(12.345 * 1000, brazil), QStringLiteral("12345"));
        QCOMPARE(floatToText(2.5, brazil), QStringLiteral("2,5"));
        QCOMPARE(floatToText(1234567, brazil), QStringLiteral("1234567"));
        QCOMPARE(floatToText(-3, brazil), QStringLiteral("-3"));
        QCOMPARE(dateToText(QDate(2024, 3, 7)), QStringLiteral("07/03/2024"));
    }
};

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
