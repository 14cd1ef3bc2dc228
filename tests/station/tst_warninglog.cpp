// The station's warnings reach its own log file as well as Qt's handler; other
// libraries' messages and the station's debug output stay out of it.

#include "station/warninglog.h"
#include "station/workstationlog.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

// The two categories differ only in whose they are: the log must take the first by its prodauto
// name and leave out the second.
Q_LOGGING_CATEGORY(lcPrinterTest, "prodauto.printing.test")
Q_LOGGING_CATEGORY(lcOtherTest, "qt.other.test")

using namespace prodauto;

class TestWarningLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void warningsGoToTheStationLog()
    {
        QTemporaryDir logs;
        QVERIFY(logs.isValid());
        // The variable is set before the install and cleared after the last message, so the
        // station's log stays in the temporary folder that is read back below.
        qputenv("PRODAUTO_LOG_DIR", QFile::encodeName(logs.path()));
        station::installWarningLog();
        // QTest fails the test if an announced message never comes, so this also proves that Qt's
        // own handler still gets the warning while the station's log is installed.
        QTest::ignoreMessage(QtWarningMsg, "printer LPT1 is mapped to no printer");
        qCWarning(lcPrinterTest) << "printer LPT1 is mapped to no printer";
        QTest::ignoreMessage(QtWarningMsg, "not the station's");
        qCWarning(lcOtherTest) << "not the station's";
        qCDebug(lcPrinterTest) << "only a debug line";
        station::removeWarningLog();
        // Once removed, the warning must still reach Qt's handler but no longer the file.
        QTest::ignoreMessage(QtWarningMsg, "after removal");
        qCWarning(lcPrinterTest) << "after removal";
        qunsetenv("PRODAUTO_LOG_DIR");

        QFile file(station::WorkstationLog(logs.path(), 30).fileFor(QDate::currentDate()));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("[warning prodauto.printing.test] printer LPT1 is mapped to no printer")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("not the station's")));
        QVERIFY(!text.contains(QStringLiteral("only a debug line")));
        QVERIFY(!text.contains(QStringLiteral("after removal")));
    }
};

QTEST_GUILESS_MAIN(TestWarningLog)
#include "tst_warninglog.moc"
