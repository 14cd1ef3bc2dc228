// The station's small parts: the mailboxes between the equipment events and the reading
// thread, the grid's row colours, the workstation log's files, and the thread's text
// helpers.

#include "station/errortexts.h"
#include "station/journalmodel.h"
#include "station/mailbox.h"
#include "station/tthreadleitura.h"
#include "station/workstationlog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace prodauto::station;

// Checks the mailbox, text trimming, row colours, log files, line stamps, zero padding and number
// test, with no screen or database. Qt Test runs the private slots in turn, and a slot with a
// matching "_data" slot runs once for each row which that one adds. The mailbox tests start a real
// second thread and read its result only after it has ended. Each test builds its own objects; the
// default locale is the one process-wide setting changed here, and it is put back at the end of
// its test.
class TestStationParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mailboxHandsOverAcrossThreads()
    {
        Mailbox box;
        const auto nonEmpty = [](const QString &v) { return !v.isEmpty(); };
        // With a timeout of 0 and an empty box the condition fails, so the answer is nullopt,
        // which is different from an empty text.
        QCOMPARE(box.waitFor(nonEmpty, 0), std::nullopt);

        // Written by the reader thread and read here only after wait() has returned true, so it
        // needs no lock of its own.
        std::optional<QString> received;
        std::unique_ptr<QThread> reader(QThread::create([&] {
            // Waits in short slices, as the reading thread does, until a text arrives.
            while (!(received = box.waitFor(nonEmpty, 50)))
                ;
        }));
        reader->start();
        box.put(QStringLiteral("first"));
        box.put(QStringLiteral("000001234000000500110201"));  // replaces the value as a whole
        QVERIFY(reader->wait(10000));
        QVERIFY(received.has_value());
        // Both texts are right: the reader may wake between the two puts or only after the second.
        QVERIFY(*received == QStringLiteral("first") || *received == QStringLiteral("000001234000000500110201"));
        // The reader has had its text by now, yet the value is still there: waiting must not empty
        // the box, only clear() does.
        QCOMPARE(box.value(), QStringLiteral("000001234000000500110201"));

        box.clear();
        QCOMPARE(box.value(), QString());
    }

    void mailboxWakeEndsAWait()
    {
        Mailbox box;
        // Starts with a text, so that nullopt at the end can only have come from waitFor.
        std::optional<QString> result = QStringLiteral("unset");
        std::unique_ptr<QThread> reader(QThread::create([&] {
            // The hour is far beyond the 10 seconds allowed below, so a pass proves that wake()
            // ended the wait and not the timeout.
            result = box.waitFor([](const QString &v) { return !v.isEmpty(); }, 60 * 60 * 1000);
        }));
        reader->start();
        // Wake until the waiter has gone: a wake before it waits is not seen by it.
        QTRY_VERIFY_WITH_TIMEOUT((box.wake(), reader->isFinished()), 10000);
        QCOMPARE(result, std::nullopt);
    }

    void equipmentTextsAreTrimmed_data()
    {
        QTest::addColumn<QString>("packet");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("blanks") << " 000001234 \r\n" << "000001234";
        QTest::newRow("stx etx") << "\x02" "ST,GS,+012.345kg\x03" << "ST,GS,+012.345kg";
        // Blanks and control characters are cut at both ends even when mixed, while the blank
        // between "a" and "b" stays.
        QTest::newRow("inner blanks kept") << "\x02 a b \x03" << "a b";
        QTest::newRow("only controls") << "\x02\x03\r\n" << "";
    }

    void equipmentTextsAreTrimmed()
    {
        QFETCH(QString, packet);
        QFETCH(QString, trimmed);
        QCOMPARE(trimmedText(packet), trimmed);
    }

    void rowColours_data()
    {
        // A QVariant rather than a QString, so that the "null" row can pass a value that holds no
        // text at all.
        QTest::addColumn<QVariant>("mensagem");
        QTest::addColumn<QColor>("colour");
        const QColor red(0xFF, 0x75, 0x75);
        const QColor yellow(0xFF, 0xFF, 0x80);
        QTest::newRow("used box") << QVariant(ERROR_0005) << yellow;
        QTest::newRow("no pre-label") << QVariant(ERROR_0001) << red;
        QTest::newRow("general error") << QVariant(ERROR_9999) << red;
        // Text after the code must not change the colour, as the failure's own words are appended
        // to it.
        QTest::newRow("with the failure") << QVariant(QString(ERROR_9999 + "-ORA-00942")) << red;
        // The code must be found behind leading blanks too.
        QTest::newRow("composed 0022") << QVariant(QStringLiteral("  ERROR_0022: Falta pesar 12,000 kg")) << red;
        // An invalid QColor stands for "no colour of its own".
        QTest::newRow("accepted") << QVariant(QStringLiteral("Gerado Lote Entrada")) << QColor();
        QTest::newRow("null") << QVariant() << QColor();
        QTest::newRow("code not a number") << QVariant(QStringLiteral("ERROR_00X1: ?")) << QColor();
        QTest::newRow("code zero") << QVariant(QStringLiteral("ERROR_0000: ?")) << QColor();
    }

    void rowColours()
    {
        QFETCH(QVariant, mensagem);
        QFETCH(QColor, colour);
        QCOMPARE(JournalModel::rowColour(mensagem), colour);
    }

    void workstationLogKeepsItsDays()
    {
        QTemporaryDir dir;
        const QDate today = QDate::currentDate();
        // Keeping 3 days counts today: today, today-1 and today-2 stay, and today-3 goes.
        WorkstationLog log(dir.path() + QStringLiteral("/station"), 3);
        // Files of earlier days, one just kept and one too old.
        QDir().mkpath(log.folder());
        for (const QDate &day : {today.addDays(-2), today.addDays(-3)}) {
            QFile old(log.fileFor(day));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        // Its name is not that of a day's file, so the clean-up has to leave it alone.
        QFile unrelated(QDir(log.folder()).filePath(QStringLiteral("notes.txt")));
        QVERIFY(unrelated.open(QIODevice::WriteOnly));
        unrelated.close();

        // append() stores the line as given under the date passed in, while write() puts a time
        // stamp in front itself.
        log.append(today, QStringLiteral("15/03/2024 22:10:00:123: Inicio GetValue"));
        log.write(QStringLiteral("Finalizando Processo"));
        QVERIFY(QFile::exists(log.fileFor(today.addDays(-2))));
        // The log object was made before these files, so their removal has to come from the
        // writing and not from the constructor.
        QVERIFY(!QFile::exists(log.fileFor(today.addDays(-3))));
        QVERIFY(unrelated.exists());

        QFile file(log.fileFor(today));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("15/03/2024 22:10:00:123: Inicio GetValue"));
        QVERIFY(lines.at(1).endsWith(QStringLiteral(": Finalizando Processo")));

        // The next day goes to a file of its own.
        log.append(today.addDays(1), QStringLiteral("amanhã"));
        QFile next(log.fileFor(today.addDays(1)));
        QVERIFY(next.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(next.readAll()), QStringLiteral("amanhã\n"));
    }

    void monitorLineFormat()
    {
        // One-digit parts show the padding: 45 milliseconds must give "045", after a colon and not
        // a point.
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
        QCOMPARE(monitorLine(when, QStringLiteral("DSR: TAG = 1")), QStringLiteral("05/03/2024 07:08:09:045: DSR: TAG = 1"));
    }

    void zeroPadding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("padded");
        QTest::newRow("three zeros") << "123" << 6 << "000123";
        // The length is a minimum: 7 characters with length 6 come back uncut.
        QTest::newRow("longer stays") << "1234567" << 6 << "1234567";
        QTest::newRow("exact") << "123456" << 6 << "123456";
        QTest::newRow("empty") << "" << 3 << "000";
    }

    void zeroPadding()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, padded);
        QCOMPARE(TThreadLeitura::CompletarZerosEsquerda(text, length), padded);
    }

    void numbersUnderTheLocale()
    {
        // A default-constructed QLocale copies the current default, which the last line restores
        // for later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(TThreadLeitura::TestaReal(QStringLiteral("12,345")));
        QVERIFY(TThreadLeitura::TestaReal(QStringLiteral(" 12 ")));
        QVERIFY(TThreadLeitura::TestaReal(QStringLiteral("-0,5")));
        // The point groups thousands in this locale, but a grouped number is still refused; only
        // the decimal comma is accepted.
        QVERIFY(!TThreadLeitura::TestaReal(QStringLiteral("12.345,6")));
        QVERIFY(!TThreadLeitura::TestaReal(QStringLiteral("12kg")));
        QVERIFY(!TThreadLeitura::TestaReal(QString()));
        // The same texts now give opposite answers, so TestaReal has to follow the default locale
        // in force at each call.
        QLocale::setDefault(QLocale::c());
        QVERIFY(TThreadLeitura::TestaReal(QStringLiteral("12.345")));
        QVERIFY(!TThreadLeitura::TestaReal(QStringLiteral("12,345")));
        QLocale::setDefault(previous);
    }
};

// Supplies main(); the moc include after it is needed because the Q_OBJECT class is declared in a
// source file, not a header.
QTEST_MAIN(TestStationParts)
#include "tst_station_parts.moc"
