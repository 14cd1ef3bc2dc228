/*
 * Exercises the serial port classes over pseudo-terminals, so no serial hardware is needed. A test
 * opens the device end as a plain descriptor and plays the attached device with POSIX calls, while
 * SerialPort opens the station end by its path or through a COM link in a test directory. What
 * arrives is taken by synchronous reads or, while the event loop runs, through the port's signal
 * and the DataPacket attached to it. Name lookup, the settings file and PacketSplitter, which cuts
 * chunks into packets between marks, are also tested on their own.
 */
#include "platform/serial/packetsplitter.h"
#include "platform/serial/serialport.h"
#include "platform/serial/serialportname.h"
#include "tests/peripherals/serialfixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSocketNotifier>
#include <QtTest>

#include <sys/socket.h>
#include <termios.h>

#include <unistd.h>

using namespace prodauto;
using serial::SerialPort;

namespace {

// What arrives on a device end, while the event loop runs, until expected bytes came.
QByteArray readFrom(int fd, qsizetype expected)
{
    // fd has to be non-blocking: the deadline is checked between reads, and a blocking read would
    // also stop the event loop that qWait runs. On a timeout the bytes that did come are returned,
    // so the caller's comparison fails and shows them.
    QByteArray data;
    const QDeadlineTimer deadline(10000);
    while (data.size() < expected && !deadline.hasExpired()) {
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            data.append(buffer, n);
        else
            QTest::qWait(5);
    }
    return data;
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    // A failure here makes Qt Test skip the remaining tests, which create their files in this
    // folder.
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void portNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");   // "DIR/" stands for the serial directory

        QTest::newRow("a path is used as it is") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
        QTest::newRow("a link in the serial directory") << "COM3" << "DIR/COM3";
        QTest::newRow("any case") << "com3" << "DIR/COM3";
        QTest::newRow("device namespace form") << "\\\\.\\COM3" << "DIR/COM3";
        QTest::newRow("a link to a device that is gone") << "COM5" << "DIR/COM5";
        // COM names count from 1 and ttyS devices from 0, so the number drops by one: COM4 is
        // ttyS3.
        QTest::newRow("no link: the standard port") << "COM4" << "/dev/ttyS3";
        QTest::newRow("COM20") << "COM20" << "/dev/ttyS19";
        QTest::newRow("a device name") << "ttyUSB1" << "/dev/ttyUSB1";
        QTest::newRow("no name") << "" << "";
    }
    void portNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, location);
        test::SerialDirectory dir;
        QVERIFY(dir.link(QStringLiteral("COM3"), QStringLiteral("/dev/null")));
        // The target does not exist: the link alone decides the result, and whether a device is
        // there is left to open().
        QVERIFY(dir.link(QStringLiteral("COM5"), dir.path() + QStringLiteral("/gone")));
        location.replace(QLatin1String("DIR/"), dir.path() + QLatin1Char('/'));
        // Without a directory argument the lookup has to find the same directory by itself, so
        // both forms must agree.
        QCOMPARE(serial::systemLocation(name), location);
        QCOMPARE(serial::systemLocation(name, dir.path()), location);
    }

    void openAndExchange()
    {
        test::PtyPair pty(m_folder.path());
        QVERIFY(pty.isReady());
        test::SerialDirectory dir;
        QVERIFY(dir.link(QStringLiteral("COM3"), pty.stationEnd()));
        const int device = test::openDeviceEnd(pty.deviceEnd());
        QVERIFY(device >= 0);
        // QVERIFY and QCOMPARE leave the method when they fail, so the descriptor is closed by a
        // guard and not by a last line.
        auto closeDevice = qScopeGuard([device] { ::close(device); });

        SerialPort port;
        port.setPortName(QStringLiteral("COM3"));
        QVERIFY2(port.open(), qPrintable(port.errorString()));
        // The port keeps the name it was given, not the path that name led to.
        QCOMPARE(port.portName(), QStringLiteral("COM3"));

        QCOMPARE(::write(device, "peso\r\n", 6), 6);
        // Six bytes may arrive in pieces, so reads are added up until all are there or one wait
        // runs out.
        QByteArray received;
        while (received.size() < 6 && port.waitForReadyRead(5000))
            received += port.read(1024);
        QCOMPARE(received, QByteArray("peso\r\n"));

        // The result tells how many bytes were accepted; that they reach the device is checked by
        // readFrom.
        QCOMPARE(port.write("ok"), 2);
        QVERIFY(port.isOpen());
        QCOMPARE(readFrom(device, 2), QByteArray("ok"));

        port.close();
        QVERIFY(!port.isOpen());
    }

    // What was waiting in the port can be gone by the time the port reads it (the station
    // discards what waits when a box's reading starts, and that may run between the poll
    // that saw the data and the port's read). The read then finds nothing, with errno still
    // holding whatever other non-blocking I/O of the thread left there (EAGAIN from a socket,
    // all day long on the screen's thread): no outage, and the port goes on reading.
    void readThatFindsNothingIsNoOutage()
    {
        test::PtyPair pty(m_folder.path());
        QVERIFY(pty.isReady());
        // Noticed before the port's own reader: it discards what arrived, then meets an
        // empty socket.
        const int other = test::openDeviceEnd(pty.stationEnd());
        // Opened before the port, which holds the device exclusively once it is open.
        QVERIFY(other >= 0);
        auto closeOther = qScopeGuard([other] { ::close(other); });
        int sockets[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sockets), 0);
        auto closeSockets = qScopeGuard([&sockets] { ::close(sockets[0]); ::close(sockets[1]); });
        int discards = 0;
        // Declared after closeOther and therefore destroyed before it runs, so the notifier does
        // not outlive its descriptor.
        QSocketNotifier first(other, QSocketNotifier::Read);
        connect(&first, &QSocketNotifier::activated, this, [&] {
            ::tcflush(other, TCIFLUSH);
            char c;
            // Nothing is ever sent to this socket, so the non-blocking recv fails and sets errno
            // to EAGAIN. If it did not, QCOMPARE would leave the lambda before discards is raised,
            // and the wait in the loop below would fail too.
            QCOMPARE(::recv(sockets[0], &c, 1, 0), ssize_t(-1));
            ++discards;
        });

        SerialPort port;
        port.setPortName(pty.stationEnd());
        QVERIFY2(port.open(), qPrintable(port.errorString()));
        QSignalSpy lost(&port, &SerialPort::lost);
        QByteArray received;
        connect(&port, &SerialPort::dataReceived, this, [&](const QByteArray &data) { received += data; });
        const int device = test::openDeviceEnd(pty.deviceEnd());
        QVERIFY(device >= 0);
        auto closeDevice = qScopeGuard([device] { ::close(device); });

        for (int i = 0; i < 5; ++i) {
            // Taken before the write, so that the wait below is for the discard of this very line.
            // The 20 ms after it let the port's own reader run and find nothing.
            const int before = discards;
            QCOMPARE(::write(device, "21.150\r\n", 8), ssize_t(8));
            QTRY_VERIFY(discards > before);
            QTest::qWait(20);
        }
        QCOMPARE(lost.count(), 0);
        QVERIFY(port.isOpen());

        // The port still reads what comes next.
        first.setEnabled(false);
        QCOMPARE(::write(device, "21.160\r\n", 8), ssize_t(8));
        // The exact comparison also shows that none of the five earlier lines got through, since
        // received is not cleared in between.
        QTRY_COMPARE(received, QByteArray("21.160\r\n"));
        QCOMPARE(lost.count(), 0);
    }

    void missingDevice()
    {
        test::SerialDirectory dir;
        // The link resolves, but nothing stands behind it, so it is open() that fails and has to
        // supply an error text.
        QVERIFY(dir.link(QStringLiteral("COM9"), dir.path() + QStringLiteral("/unplugged")));
        SerialPort port;
        port.setPortName(QStringLiteral("COM9"));
        QVERIFY(!port.open());
        QVERIFY(!port.errorString().isEmpty());
        SerialPort unnamed;
        QVERIFY(!unnamed.open());
    }

    // A device is held exclusively whatever name led to it, in this process and in others.
    void exclusiveOpen()
    {
        test::PtyPair pty(m_folder.path());
        QVERIFY(pty.isReady());
        test::SerialDirectory dir;
        QVERIFY(dir.link(QStringLiteral("COM3"), pty.stationEnd()));

        SerialPort first;
        first.setPortName(QStringLiteral("COM3"));
        QVERIFY(first.open());
        SerialPort second;
        // The same device under its direct path instead of the COM link: the hold has to be on the
        // device, not on the name.
        second.setPortName(pty.stationEnd());
        QVERIFY(!second.open());
        first.close();
        QVERIFY(second.open());
        second.close();

        {
            // A separate program holds the device for the length of this block. second had to be
            // closed first, or the holder could not have taken it.
            test::PortHolder holder(QStringLiteral(PORTHOLDER), pty.stationEnd());
            QVERIFY(holder.isHolding());
            QVERIFY(!first.open());
        }
        // Stays open to the end of the test, as the next check needs the port to be held.
        QVERIFY(first.open());
        // And the other way round: the other program cannot take it from us.
        test::PortHolder late(QStringLiteral(PORTHOLDER), QStringLiteral("COM3"));
        QVERIFY(!late.isHolding());
    }

    void settingsFile()
    {
        const QString file = m_folder.filePath(QStringLiteral("PORT.INI"));
        // The values differ from those a plain QSerialPort starts with, which are 9600 baud, eight
        // data bits, one stop bit, no parity and no flow control.
        SerialPort written;
        written.setPortName(QStringLiteral("COM7"));
        written.setBaudRate(19200);
        written.setDataBits(QSerialPort::Data7);
        written.setStopBits(QSerialPort::TwoStop);
        written.setParity(QSerialPort::MarkParity);
        written.setFlowControl(QSerialPort::SoftwareControl);
        QVERIFY(written.storeSettings(file));

        SerialPort read;
        QVERIFY(read.loadSettings(file));
        QCOMPARE(read.portName(), QStringLiteral("COM7"));
        QCOMPARE(read.baudRate(), 19200);
        QCOMPARE(read.dataBits(), QSerialPort::Data7);
        QCOMPARE(read.stopBits(), QSerialPort::TwoStop);
        QCOMPARE(read.parity(), QSerialPort::MarkParity);
        QCOMPARE(read.flowControl(), QSerialPort::SoftwareControl);

        // A second store replaces the first.
        written.setStopBits(QSerialPort::OneAndHalfStop);
        written.setParity(QSerialPort::SpaceParity);
        QVERIFY(written.storeSettings(file));
        QVERIFY(read.loadSettings(file));
        QCOMPARE(read.stopBits(), QSerialPort::OneAndHalfStop);
        QCOMPARE(read.parity(), QSerialPort::SpaceParity);

        // Values it does not know leave the port's settings alone.
        const QString odd = m_folder.filePath(QStringLiteral("odd.ini"));
        {
            // The block ends before the file is loaded because QSettings writes its changes out
            // when it is destroyed.
            QSettings ini(odd, QSettings::IniFormat);
            ini.setValue(QStringLiteral("ComPort/DataBits"), 9);
            ini.setValue(QStringLiteral("ComPort/Parity"), QStringLiteral("Sometimes"));
            ini.setValue(QStringLiteral("ComPort/BaudRate"), QStringLiteral("fast"));
        }
        // Loading succeeds although no value is usable. Keys that are absent, such as the port
        // name, leave the setting alone too, so COM7 and 19200 are still those of the earlier
        // file. A file that does not exist is the case that returns false.
        QVERIFY(read.loadSettings(odd));
        QCOMPARE(read.portName(), QStringLiteral("COM7"));
        QCOMPARE(read.dataBits(), QSerialPort::Data7);
        QCOMPARE(read.parity(), QSerialPort::SpaceParity);
        QCOMPARE(read.baudRate(), 19200);
        QVERIFY(!read.loadSettings(m_folder.filePath(QStringLiteral("none.ini"))));
    }

    void packets_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("stop");
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QByteArrayList>("packets");
        QTest::addColumn<QByteArray>("pending");

        // The literals are split after \x02 because a hex escape takes in all hex digits that
        // follow, and A, B and D are such digits. The stop mark is itself cut in two: \r ends the
        // second chunk and \n begins the third, and neither may show up in ABC.
        QTest::newRow("start and stop across chunks")
            << QByteArray("\x02") << QByteArray("\r\n")
            << QByteArrayList{"noise\x02" "AB", "C\r", "\nxx\x02" "D\r\n"} << QByteArrayList{"ABC", "D"} << QByteArray();
        // A lone < at the end of a chunk may be half a start mark, so it has to be kept although
        // it lies outside a packet.
        QTest::newRow("marks split across chunks")
            << QByteArray("<<") << QByteArray(">>")
            << QByteArrayList{"a<", "<12>", ">b<", "<3", "4>", ">"} << QByteArrayList{"12", "34"} << QByteArray();
        QTest::newRow("a new start drops the unfinished packet")
            << QByteArray("S") << QByteArray("E") << QByteArrayList{"S12", "S34E"} << QByteArrayList{"34"}
            << QByteArray();
        QTest::newRow("what lies outside packets is dropped")
            << QByteArray("[") << QByteArray("]") << QByteArrayList{"x[1]y[2]z[3"} << QByteArrayList{"1", "2"}
            << QByteArray("3");
        QTest::newRow("an empty packet")
            << QByteArray("[") << QByteArray("]") << QByteArrayList{"[]"} << QByteArrayList{""} << QByteArray();
        // The next start mark also ends the packet before it: 12 is complete at the second #, 3
        // and 4 join across the chunks, and 5 waits because no mark has followed yet.
        QTest::newRow("start only: up to the next start")
            << QByteArray("#") << QByteArray() << QByteArrayList{"x#12#3", "4#5"} << QByteArrayList{"12", "34"}
            << QByteArray("5");
        QTest::newRow("stop only: up to each stop")
            << QByteArray() << QByteArray("\r") << QByteArrayList{"12\r34", "\r5"} << QByteArrayList{"12", "34"}
            << QByteArray("5");
        QTest::newRow("neither: chunks as they come")
            << QByteArray() << QByteArray() << QByteArrayList{"ab", "cd"} << QByteArrayList{"ab", "cd"} << QByteArray();
    }
    void packets()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, stop);
        QFETCH(QByteArrayList, chunks);
        QFETCH(QByteArrayList, packets);
        QFETCH(QByteArray, pending);
        serial::PacketSplitter splitter;
        splitter.setStartString(start);
        splitter.setStopString(stop);
        // Packets from all chunks go into one list, so the rows do not tell which chunk completed
        // a packet.
        QByteArrayList out;
        for (const QByteArray &chunk : std::as_const(chunks))
            out += splitter.feed(chunk);
        QCOMPARE(out, packets);
        QCOMPARE(splitter.pending(), pending);
    }

    void unfinishedPacketsDoNotGrow()
    {
        serial::PacketSplitter splitter;
        splitter.setStartString("[");
        splitter.setStopString("]");
        splitter.setMaximumSize(8);
        // Twenty characters exceed the limit of 8, so the packet is dropped whole and the splitter
        // is outside a packet again. That is why the first ] in the next chunk ends nothing and yy
        // is not reported: the next packet begins at the [ before ok.
        QVERIFY(splitter.feed("[" + QByteArray(20, 'x')).isEmpty());
        QVERIFY(splitter.pending().isEmpty());
        QCOMPARE(splitter.feed("yy]z[ok]"), QByteArrayList{"ok"});
    }

    void packetsFromThePort()
    {
        test::PtyPair pty(m_folder.path());
        QVERIFY(pty.isReady());
        test::SerialDirectory dir;
        QVERIFY(dir.link(QStringLiteral("COM3"), pty.stationEnd()));
        const int device = test::openDeviceEnd(pty.deviceEnd());
        QVERIFY(device >= 0);
        auto closeDevice = qScopeGuard([device] { ::close(device); });

        SerialPort port;
        port.setPortName(QStringLiteral("COM3"));
        serial::DataPacket packet;
        packet.setComPort(&port);
        packet.setStartString(QStringLiteral("\x02"));
        packet.setStopString(QStringLiteral("\x03"));
        QVERIFY(port.open());
        QSignalSpy spy(&packet, &serial::DataPacket::packetReceived);

        // What a synchronous read takes is not also cut into packets.
        QCOMPARE(::write(device, "\x02" "direct\x03", 8), 8);
        QVERIFY(port.waitForReadyRead(5000));
        QByteArray direct = port.read(1024);
        while (direct.size() < 8 && port.waitForReadyRead(5000))
            direct += port.read(1024);
        // These bytes carry both marks, so the spy would have seen a packet if they had reached
        // the splitter.
        QCOMPARE(direct, QByteArray("\x02" "direct\x03"));
        QCOMPARE(spy.count(), 0);

        // The pieces cut both packets in two, and the pause lets them arrive separately. lixo lies
        // before the first start mark and is dropped, then 78912 and 3456 join to 789123456. The
        // byte E7 is ç in Latin-1 and is not valid UTF-8 on its own, so the text must be decoded
        // as Latin-1 to give aço.
        for (const char *piece : {"lixo\x02" "78912", "3456\x03\x02" "a\xe7", "o\x03"}) {
            QVERIFY(::write(device, piece, strlen(piece)) > 0);
            QTest::qWait(20);
        }
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("789123456"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("aço"));

        // Detached, the packet hears nothing more.
        packet.setComPort(nullptr);
        QVERIFY(::write(device, "\x02x\x03", 3) == 3);
        // An absent signal cannot be waited for, so the event loop gets a fixed time in which a
        // packet could still arrive.
        QTest::qWait(100);
        QCOMPARE(spy.count(), 2);
    }
};

// Provides a QCoreApplication without a display, whose event loop the notifiers, qWait and the
// QTRY macros need.
QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_peripherals_serialport.moc"
