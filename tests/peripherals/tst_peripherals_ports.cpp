/*
 * Exercises opening, checking, searching and closing the ports of scales and readers, with
 * terminal pairs and local TCP sockets standing in for the devices. A typical test fills a
 * TParametrizacaoPeriferico, hands it with a port or socket object to AbrirPortaBalanca or
 * AbrirPortaLeitor, and then checks the object, the bytes that arrive and the warnings recorded
 * for the operator. The tests share two pieces of state outside the objects: the message recorder
 * and "PORT.INI" in the work folder. initTestCase() has to redirect that folder before a test
 * runs, and init() resets both pieces so that no test sees what an earlier one left.
 */
#include "common/operatormessages.h"
#include "peripherals/conversions.h"
#include "peripherals/peripheralports.h"
#include "peripherals/sockets.h"
#include "platform/db/sqlquery.h"
#include "platform/serial/packetsplitter.h"
#include "platform/serial/serialport.h"
#include "tests/peripherals/serialfixture.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include <termios.h>
#include <unistd.h>

using namespace prodauto;
using namespace prodauto::peripherals;
using serial::SerialPort;

using Parity = TParidadePeriferico;
using Flow = TControleFluxo;

namespace {

// Compared with the title of each recorded message, so a warning shown under another title counts
// as unexpected.
const QString warningTitle = QStringLiteral(".:: Advertência ::.");

// Lists the recorded texts in the order they were raised. A message of another kind or title is
// kept as an "<unexpected: ...>" entry rather than dropped, so a comparison with the expected list
// fails and shows what came instead.
QStringList warnings()
{
    QStringList texts;
    const QList<OperatorMessage> messages = OperatorMessages::instance().recorded();
    for (const OperatorMessage &m : messages) {
        if (m.kind == OperatorMessage::Kind::Warning && m.title == warningTitle)
            texts << m.text;
        else
            texts << QStringLiteral("<unexpected: %1 | %2>").arg(m.title, m.text);
    }
    return texts;
}

// Fills only the scale's fields, with 9600 baud, 8 data bits, 1 stop bit and no parity. Flow
// control stays at the structure's default. Tests change single fields afterwards.
TParametrizacaoPeriferico scaleOn(const QString &port)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = port;
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    p.Paridade = Parity::ppNenhum;
    return p;
}

// The reader has its own set of fields, ending in "Leitor"; the scale's fields stay at their
// defaults here. The end string is a carriage return unless the test replaces it.
TParametrizacaoPeriferico readerOn(const QString &port)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacaoLeitor = port;
    p.BitsSegundosLeitor = 9600;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.ParidadeLeitor = Parity::ppNenhum;
    p.StringFimLeitor = QStringLiteral("\r");
    return p;
}

// Asks the terminal itself for its output speed. The result is a termios code, to be compared with
// constants such as B19200 and not with the number 19200. A failed query gives 0, which matches
// neither speed the tests expect.
speed_t deviceSpeed(int fd)
{
    termios t{};
    return ::tcgetattr(fd, &t) == 0 ? ::cfgetospeed(&t) : speed_t(0);
}

} // namespace

// Qt Test runs the private slots: initTestCase() once at the start, init() and cleanup() around
// each test and each data row. A slot named like a test plus "_data" supplies that test's rows.
class TestPeripheralPorts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    QByteArray m_previousState;
    std::unique_ptr<QTemporaryDir> m_ptyFolder;

    // Worked out on each call, so the path follows the environment variable set in initTestCase().
    // The name is appended directly, which leaves the separator to PastaTrabalho().
    QString settingsFile() const { return PastaTrabalho() + QStringLiteral("PORT.INI"); }

private Q_SLOTS:
    void initTestCase()
    {
        // The work folder, and so "PORT.INI", belong to this run alone.
        QVERIFY(m_temp.isValid());
        // Must be read before the next line overwrites the variable; cleanupTestCase() puts this
        // value back.
        m_previousState = qgetenv("PRODAUTO_STATE_DIR");
        qputenv("PRODAUTO_STATE_DIR", QFile::encodeName(m_temp.path()));
        // warnings() reads the recorded list, so the tests depend on this mode. A failure here
        // stops the run before the first test.
        QCOMPARE(OperatorMessages::instance().mode(), OperatorMessages::Mode::Recording);
    }
    void cleanupTestCase() { qputenv("PRODAUTO_STATE_DIR", m_previousState); }

    void init()
    {
        // The recorder is a single instance for the whole process; without this, warnings of the
        // previous test would turn up in the next comparison.
        OperatorMessages::instance().clearRecorded();
        // Calls without parameters fall back on this file, so a leftover would give
        // readerUnavailableOrUnknownDevice() a port to open.
        QFile::remove(settingsFile());
        // A fresh folder for each test and data row. Replacing or resetting the pointer deletes
        // the old folder with its contents, so terminal pairs made in it must be gone by then;
        // they are locals of the tests.
        m_ptyFolder = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { m_ptyFolder.reset(); }

    void settingsMapping_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<double>("stopBits");
        QTest::addColumn<Parity>("parity");
        QTest::addColumn<Flow>("flow");
        QTest::addColumn<int>("expectedBaud");
        QTest::addColumn<QSerialPort::DataBits>("expectedDataBits");
        QTest::addColumn<QSerialPort::StopBits>("expectedStopBits");
        QTest::addColumn<QSerialPort::Parity>("expectedParity");
        QTest::addColumn<QSerialPort::FlowControl>("expectedFlow");

        // The port starts at 1200 baud, 6 data bits.
        const auto row = [](const char *name, bool reader, int baud, int bits, double stop, Parity parity, Flow flow,
                            int eBaud, QSerialPort::DataBits eBits, QSerialPort::StopBits eStop,
                            QSerialPort::Parity eParity, QSerialPort::FlowControl eFlow) {
            // The values must follow the order and the types of the columns above. Passing them
            // through typed parameters helps: a literal 1 for the stop bits becomes the double
            // that its column requires.
            QTest::newRow(name) << reader << baud << bits << stop << parity << flow << eBaud << eBits << eStop
                                << eParity << eFlow;
        };
        using S = QSerialPort;
        row("scale 600 baud", false, 600, 8, 1, Parity::ppNenhum, Flow::cfNenhum, 600, S::Data8, S::OneStop,
            S::NoParity, S::NoFlowControl);
        // The two devices accept different rates: 600 is applied for the scale in the row above,
        // while the reader's port stays at its initial 1200.
        row("reader 600 baud keeps the rate", true, 600, 8, 1, Parity::ppNenhum, Flow::cfNenhum, 1200, S::Data8,
            S::OneStop, S::NoParity, S::NoFlowControl);
        row("scale 256000 baud", false, 256000, 7, 1, Parity::ppPar, Flow::cfHardware, 256000, S::Data7, S::OneStop,
            S::EvenParity, S::HardwareControl);
        row("scale 14400 baud", false, 14400, 5, 1, Parity::ppImpar, Flow::cfSoftware, 14400, S::Data5, S::OneStop,
            S::OddParity, S::SoftwareControl);
        // A refused rate does not stop the rest: the port stays at 1200, yet two stop bits and
        // mark parity are still applied.
        row("scale rate off the list", false, 12345, 6, 2, Parity::ppMarca, Flow::cfNenhum, 1200, S::Data6,
            S::TwoStop, S::MarkParity, S::NoFlowControl);
        row("reader 38400 baud", true, 38400, 7, 1, Parity::ppEspaco, Flow::cfHardware, 38400, S::Data7, S::OneStop,
            S::SpaceParity, S::HardwareControl);
        // 57600 is not accepted for the reader although the lower 38400 in the row above is, so
        // the rates are matched against a list.
        row("reader 57600 keeps the rate", true, 57600, 8, 1, Parity::ppNenhum, Flow::cfNenhum, 1200, S::Data8,
            S::OneStop, S::NoParity, S::NoFlowControl);
        row("reader 2400 baud", true, 2400, 8, 1, Parity::ppNenhum, Flow::cfNenhum, 2400, S::Data8, S::OneStop,
            S::NoParity, S::NoFlowControl);
        // An unsupported number of data bits leaves the initial 6 in place, while the rate still
        // changes from 1200 to 9600.
        row("9 data bits keep the setting", false, 9600, 9, 1, Parity::ppNenhum, Flow::cfNenhum, 9600, S::Data6,
            S::OneStop, S::NoParity, S::NoFlowControl);
        row("0 data bits keep the setting", true, 9600, 0, 1, Parity::ppNenhum, Flow::cfNenhum, 9600, S::Data6,
            S::OneStop, S::NoParity, S::NoFlowControl);
        row("stop bits 1.5", false, 9600, 8, 1.5, Parity::ppNenhum, Flow::cfNenhum, 9600, S::Data8,
            S::OneAndHalfStop, S::NoParity, S::NoFlowControl);
        row("stop bits 2", false, 9600, 8, 2, Parity::ppNenhum, Flow::cfNenhum, 9600, S::Data8, S::TwoStop,
            S::NoParity, S::NoFlowControl);
        // Only 1 and 1.5 have a setting of their own in these rows; 2, 3, 0 and even 1.2 all end
        // as two stop bits.
        row("stop bits 3 give two", true, 9600, 8, 3, Parity::ppNenhum, Flow::cfNenhum, 9600, S::Data8, S::TwoStop,
            S::NoParity, S::NoFlowControl);
        row("stop bits 0 give two", false, 9600, 8, 0, Parity::ppNenhum, Flow::cfNenhum, 9600, S::Data8, S::TwoStop,
            S::NoParity, S::NoFlowControl);
        row("stop bits 1.2 give two", false, 9600, 8, 1.2, Parity::ppNenhum, Flow::cfNenhum, 9600, S::Data8,
            S::TwoStop, S::NoParity, S::NoFlowControl);
    }
    void settingsMapping()
    {
        QFETCH(bool, reader);
        QFETCH(int, baud);
        QFETCH(int, dataBits);
        QFETCH(double, stopBits);
        QFETCH(Parity, parity);
        QFETCH(Flow, flow);

        TParametrizacaoPeriferico p;
        // Only one device's fields are filled. The other set keeps its defaults, so reading from
        // the wrong set would show up in the results.
        if (reader) {
            p.BitsSegundosLeitor = baud;
            p.BitsDadosLeitor = dataBits;
            p.BitsParadaLeitor = stopBits;
            p.ParidadeLeitor = parity;
            p.ControleFluxoLeitor = flow;
        } else {
            p.BitsSegundos = baud;
            p.BitsDados = dataBits;
            p.BitsParada = stopBits;
            p.Paridade = parity;
            p.ControleFluxo = flow;
        }
        // The port is never opened; the settings are checked as properties of the object, so no
        // device is needed.
        SerialPort port;
        // These two starting values differ from what most rows ask for, which makes "left
        // unchanged" visible as 1200 or Data6.
        port.setBaudRate(1200);
        port.setDataBits(QSerialPort::Data6);
        if (reader)
            applySerialSettings(port, readerSettings(p), readerBaudRates());
        else
            applySerialSettings(port, scaleSettings(p), scaleBaudRates());

        QTEST(port.baudRate(), "expectedBaud");
        QTEST(port.dataBits(), "expectedDataBits");
        QTEST(port.stopBits(), "expectedStopBits");
        QTEST(port.parity(), "expectedParity");
        QTEST(port.flowControl(), "expectedFlow");
    }

    void openScaleAndKeepItsSettings()
    {
        test::PtyPair pty(m_ptyFolder->path());
        QVERIFY(pty.isReady());
        test::SerialDirectory dir;
        QVERIFY(dir.link(QStringLiteral("COM3"), pty.stationEnd()));
        // Opened before the station takes the port, to look at the terminal's settings.
        const int station = test::openDeviceEnd(pty.stationEnd());
        QVERIFY(station >= 0);
        // A failed QVERIFY or QCOMPARE returns from the test at once; the guard closes the
        // descriptor on that path too.
        auto closeStation = qScopeGuard([station] { ::close(station); });
        const int device = test::openDeviceEnd(pty.deviceEnd());
        QVERIFY(device >= 0);
        auto closeDevice = qScopeGuard([device] { ::close(device); });

        TParametrizacaoPeriferico p = scaleOn(QStringLiteral("COM3"));
        p.BitsSegundos = 19200;
        p.BitsDados = 7;
        p.BitsParada = 2;
        p.Paridade = Parity::ppPar;
        SerialPort port;
        QVERIFY(AbrirPortaBalanca(&port, p));
        QVERIFY(port.isOpen());
        QCOMPARE(warnings(), QStringList());
        QCOMPARE(port.portName(), QStringLiteral("COM3"));
        // Checks the speed on the terminal and not the one stored in the port object, which proves
        // that the setting reached the device.
        QCOMPARE(deviceSpeed(station), speed_t(B19200));

        QCOMPARE(::write(device, "P 000100", 8), 8);
        QVERIFY(port.waitForReadyRead(5000));
        // A serial read may deliver only part of the eight bytes, so only the first one is
        // checked.
        QVERIFY(port.read(64).startsWith("P"));

        // Reopening closes first and applies the new settings.
        p.BitsSegundos = 4800;
        QVERIFY(AbrirPortaBalanca(&port, p));
        QCOMPARE(deviceSpeed(station), speed_t(B4800));

        // Closing stores the settings; without parameters they come back, but no port opens.
        QVERIFY(QFile::remove(settingsFile()));   // written when the port was reopened
        FecharPeriferico(&port);
        QVERIFY(!port.isOpen());
        QVERIFY(QFile::exists(settingsFile()));

        SerialPort unconfigured;
        // The call returns false, yet it has loaded the stored settings into the port: COM3 with
        // 4800 baud, 7 data bits, two stop bits and even parity, as p held them at the last
        // opening. It raises no warning.
        QVERIFY(!AbrirPortaBalanca(&unconfigured, TParametrizacaoPeriferico()));
        QVERIFY(!unconfigured.isOpen());
        QCOMPARE(unconfigured.portName(), QStringLiteral("COM3"));
        QCOMPARE(unconfigured.baudRate(), 4800);
        QCOMPARE(unconfigured.dataBits(), QSerialPort::Data7);
        QCOMPARE(unconfigured.stopBits(), QSerialPort::TwoStop);
        QCOMPARE(unconfigured.parity(), QSerialPort::EvenParity);
        QCOMPARE(warnings(), QStringList());
    }

    void scalePortUnavailable()
    {
        test::PtyPair pty(m_ptyFolder->path());
        QVERIFY(pty.isReady());
        test::SerialDirectory dir;
        QVERIFY(dir.link(QStringLiteral("COM3"), pty.stationEnd()));
        // The link exists but its target does not, like a port whose device has been unplugged.
        QVERIFY(dir.link(QStringLiteral("COM4"), dir.path() + QStringLiteral("/unplugged")));

        SerialPort port;
        QVERIFY(!AbrirPortaBalanca(&port, scaleOn(QStringLiteral("COM4"))));
        QVERIFY(!port.isOpen());
        {
            // Holds COM3 until the end of this block. The successful open further down relies on
            // the holder being destroyed here.
            test::PortHolder holder(QStringLiteral(PORTHOLDER), QStringLiteral("COM3"));
            QVERIFY(holder.isHolding());
            QVERIFY(!PortaSerialDisponivel(QStringLiteral("COM3")));
            QVERIFY(!AbrirPortaBalanca(&port, scaleOn(QStringLiteral("COM3"))));
            QVERIFY(!port.isOpen());
        }
        // One warning for each failed open, in the order of the calls. PortaSerialDisponivel()
        // only answers and adds none.
        QCOMPARE(warnings(),
                 QStringList({QStringLiteral("Porta de Comunicação parametrizada \"COM4\" não existe ou está indisponível."),
                              QStringLiteral("Porta de Comunicação parametrizada \"COM3\" não existe ou está indisponível.")}));

        // Once the other program lets go, the port is there again.
        OperatorMessages::instance().clearRecorded();
        QVERIFY(PortaSerialDisponivel(QStringLiteral("COM3")));
        QVERIFY(AbrirPortaBalanca(&port, scaleOn(QStringLiteral("COM3"))));
        // Our own open port is not available to anyone else either.
        QVERIFY(!PortaSerialDisponivel(QStringLiteral("COM3")));

        // A port the parameters do not name is not looked for.
        TParametrizacaoPeriferico unnamed = scaleOn(QString());
        // The port is still open on COM3 at this point. The call returns false and leaves it
        // closed, so a failed open does not keep the earlier connection.
        QVERIFY(!AbrirPortaBalanca(&port, unnamed));
        QVERIFY(!port.isOpen());
        QCOMPARE(warnings(), QStringList());
    }

    void openReader()
    {
        test::PtyPair pty(m_ptyFolder->path());
        QVERIFY(pty.isReady());
        test::SerialDirectory dir;
        QVERIFY(dir.link(QStringLiteral("COM5"), pty.stationEnd()));
        const int device = test::openDeviceEnd(pty.deviceEnd());
        QVERIFY(device >= 0);
        auto closeDevice = qScopeGuard([device] { ::close(device); });

        SerialPort port;
        port.setBaudRate(1200);
        serial::DataPacket packet;
        // The spy must be connected before data arrives, since it records only signals emitted
        // from then on.
        QSignalSpy spy(&packet, &serial::DataPacket::packetReceived);
        TParametrizacaoPeriferico p = readerOn(QStringLiteral("COM5"));
        p.BitsSegundosLeitor = 600;   // not a reader rate: the port keeps its own
        p.StringInicioLeitor = QStringLiteral("\x02");
        p.StringFimLeitor = QStringLiteral("\r\n");
        QVERIFY(AbrirPortaLeitor(&port, &packet, p));
        QVERIFY(port.isOpen());
        QCOMPARE(port.baudRate(), 1200);
        QCOMPARE(packet.comPort(), &port);

        // The literal is split because a hex escape takes in all hex digits that follow; written
        // in one piece, "\x02" would swallow the digits of the code.
        QCOMPARE(::write(device, "\x02" "7891234", 8), 8);
        // Runs the event loop, so the first part can be handled before the rest is sent. The
        // packet then has to be put together from two pieces.
        QTest::qWait(20);
        QCOMPARE(::write(device, "567\r\n\x02" "1\r\n", 10), 10);
        QTRY_COMPARE(spy.count(), 2);
        // The first packet joins "7891234" and "567" from separate writes; the second comes whole
        // in the second write. The start and end strings are not part of the text.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("7891234567"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("1"));

        // Without parameters the reader opens on the port "PORT.INI" names.
        FecharPeriferico(&port);
        SerialPort fromFile;
        // Unlike the scale, the reader does open from the stored settings alone. The packet object
        // is optional, so null is passed.
        QVERIFY(AbrirPortaLeitor(&fromFile, nullptr, TParametrizacaoPeriferico()));
        QVERIFY(fromFile.isOpen());
        QCOMPARE(fromFile.portName(), QStringLiteral("COM5"));
        QCOMPARE(warnings(), QStringList());
    }

    void readerUnavailableOrUnknownDevice()
    {
        test::SerialDirectory dir;
        QVERIFY(dir.link(QStringLiteral("COM6"), dir.path() + QStringLiteral("/unplugged")));
        SerialPort port;
        QVERIFY(!AbrirPortaLeitor(&port, nullptr, readerOn(QStringLiteral("COM6"))));
        QVERIFY(!port.isOpen());
        // No "PORT.INI" and no parameters: no port at all.
        QVERIFY(!AbrirPortaLeitor(&port, nullptr, TParametrizacaoPeriferico()));

        // A socket is no valid device for the reader, nor is a plain QObject or null for the
        // scale. Each is refused for its type, with the same text, before COM6 plays a part.
        ClientSocket socket;
        QVERIFY(!AbrirPortaLeitor(&socket, nullptr, readerOn(QStringLiteral("COM6"))));
        QObject other;
        QVERIFY(!AbrirPortaBalanca(&other, scaleOn(QStringLiteral("COM6"))));
        QVERIFY(!AbrirPortaBalanca(nullptr, scaleOn(QStringLiteral("COM6"))));

        const QString unknown = QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
        // Five failed calls give five warnings in call order: two about the port, then three about
        // the device.
        QCOMPARE(warnings(),
                 QStringList({QStringLiteral("Leitor Serial parametrizado \"COM6\" não existe ou está indisponível."),
                              QStringLiteral("Leitor Serial parametrizado \"\" não existe ou está indisponível."),
                              unknown, unknown, unknown}));
    }

    void storeSettingsWhere()
    {
        SerialPort port;
        port.setPortName(QStringLiteral("COM2"));
        port.setBaudRate(2400);
        QTemporaryDir elsewhere;
        GravarConfiguracaoPorta(&port, elsewhere.path(), QStringLiteral("serial.ini"));
        // A folder name of blanks only means the work folder, so this file is expected at
        // settingsFile().
        GravarConfiguracaoPorta(&port, QStringLiteral("  "), QStringLiteral("PORT.INI"));
        QObject notAPort;
        // An object that is not a serial port is ignored and creates no file, as checked below.
        GravarConfiguracaoPorta(&notAPort, elsewhere.path(), QStringLiteral("other.ini"));

        for (const QString &file : {QDir(elsewhere.path()).filePath(QStringLiteral("serial.ini")), settingsFile()}) {
            // A new object for each file, so the values compared can only come from
            // loadSettings().
            SerialPort read;
            QVERIFY2(read.loadSettings(file), qPrintable(file));
            QCOMPARE(read.portName(), QStringLiteral("COM2"));
            QCOMPARE(read.baudRate(), 2400);
        }
        QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("other.ini"))));

        // Closing a port that is not open stores nothing.
        QFile::remove(settingsFile());
        FecharPeriferico(&port);
        QVERIFY(!QFile::exists(settingsFile()));
    }

    void tcpScale()
    {
        QTcpServer scale;
        // Without a port number the system picks a free one, which is then passed on through
        // serverPort().
        QVERIFY(scale.listen(QHostAddress::LocalHost));
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.balancaComunicacao = QStringLiteral("I");
        p.balancaIP = QStringLiteral("127.0.0.1");
        p.balancaIpPorta = scale.serverPort();

        ClientSocket socket;
        // A socket never counts as an opened serial port.
        QVERIFY(!AbrirPortaBalanca(&socket, p));
        QVERIFY(VerificarConexaoSocket(&socket));
        // The check ran the event loop, which may have taken the connection in already.
        QVERIFY(scale.hasPendingConnections() || scale.waitForNewConnection(5000));
        // The server is the parent of this socket. Being declared later, the pointer is destroyed
        // first and deletes the socket before the server would.
        std::unique_ptr<QTcpSocket> peer(scale.nextPendingConnection());
        QVERIFY(peer);
        QSignalSpy received(&socket, &ClientSocket::dataReceived);
        peer->write("P 001000\r\n");
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("P 001000\r\n"));
        QCOMPARE(warnings(), QStringList());

        FecharPeriferico(&socket);
        QVERIFY(!socket.isActive());
        // Closing is seen from the other end too, once the event loop has delivered the
        // disconnect.
        QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);

        // Nobody listening any more: the check warns.
        const quint16 port = scale.serverPort();
        scale.close();
        QVERIFY(!AbrirPortaBalanca(&socket, p));
        QVERIFY(!VerificarConexaoSocket(&socket));
        QCOMPARE(warnings(),
                 QStringList(QStringLiteral("Porta de Comunicação parametrizada \"127.0.0.1:%1\" não existe ou está "
                                            "indisponível.").arg(port)));

        // A port no peer can have is refused at once.
        OperatorMessages::instance().clearRecorded();
        p.balancaIpPorta = 0;
        QVERIFY(!AbrirPortaBalanca(&socket, p));
        const QStringList shown = warnings();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("Não foi possível abrir a porta de comunicação \"127.0.0.1:0\r")),
                 qPrintable(shown.first()));
        // Some text must follow the fixed beginning, but its wording is left open; only its
        // presence is checked.
        QVERIFY(shown.first().size() > QStringLiteral("Não foi possível abrir a porta de comunicação \"127.0.0.1:0\r").size());
    }

    void closeServerSocket()
    {
        ServerSocket server;
        QVERIFY(server.open());
        QVERIFY(server.isActive());
        QTcpSocket controller;
        controller.connectToHost(QHostAddress::LocalHost, server.serverPort());
        // The connection is accepted by the event loop, so the count is polled and not read once.
        QTRY_COMPARE(server.connections().size(), 1);
        FecharPeriferico(&server);
        QVERIFY(!server.isActive());
        QVERIFY(server.connections().isEmpty());
        QTRY_COMPARE(controller.state(), QAbstractSocket::UnconnectedState);
        // Null must be accepted. There is nothing to compare afterwards; the test passes if the
        // call returns.
        FecharPeriferico(nullptr);
    }

    void detectScalePort()
    {
        test::TestDatabase db;
        // Item 5 starts with COM3, whatever port the row configures. A "stored" value of COM3 in
        // the rows therefore means that the search left the table alone.
        db.exec(QStringLiteral(
            "INSERT INTO kavro_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao) VALUES (1, 1, 'EST');"
            "INSERT INTO kavro_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao, porta)"
            " VALUES (5, 1, 1, 'COM3');"));
        // Runs a new query on each call, so it shows the table as it is after the search.
        const auto storedPort = [] {
            db::SqlQuery q(QStringLiteral("Data_Base"),
                           QStringLiteral("SELECT porta FROM kavro_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 5"));
            return q.exec().toString(QStringLiteral("porta"));
        };

        QFETCH(QString, configured);
        QFETCH(bool, scaleOnCom7);
        QFETCH(int, detect);

        // COM3 and COM7 are terminals, every other COMn a device that is gone.
        QTemporaryDir folder7;
        test::PtyPair com3(m_ptyFolder->path());
        test::PtyPair com7(folder7.path());
        QVERIFY(com3.isReady() && com7.isReady());
        test::SerialDirectory dir;
        // All twenty names are first linked to missing targets, then COM3 and COM7 are linked
        // again to real terminals. The search thus meets ports that cannot be opened on its way.
        for (int n = 1; n <= 20; ++n)
            QVERIFY(dir.link(QStringLiteral("COM%1").arg(n), dir.path() + QStringLiteral("/gone%1").arg(n)));
        QVERIFY(dir.link(QStringLiteral("COM3"), com3.stationEnd()));
        QVERIFY(dir.link(QStringLiteral("COM7"), com7.stationEnd()));
        // Declared after com7, so the sender is destroyed before the terminal it writes to. It
        // stays empty in the row without a scale.
        std::optional<test::StreamingDevice> scale;
        if (scaleOnCom7) {
            scale.emplace(com7.deviceEnd(), QByteArray("\x02P 012345 kg\r\n"));
            QVERIFY(scale->isOpen());
        }

        TParametrizacaoPeriferico p = scaleOn(configured);
        p.detectar_porta_serial = qint16(detect);
        p.id_parametro_balanca_item = 5.0;
        SerialPort port;
        // Succeeds in every row, since the configured port is COM3 or COM7 and both are terminals.
        // An open port does not yet mean that a scale is answering on it.
        QVERIFY(AbrirPortaBalanca(&port, p));
        // Works on the port opened above and may leave it on another name, or closed, so the
        // checks below look at the same object.
        DetectarPortaSerialBalanca(p, port);

        QTEST(port.portName(), "portAfter");
        QTEST(port.isOpen(), "openAfter");
        QTEST(storedPort(), "stored");
        QTEST(warnings(), "shown");
        if (port.isOpen() && port.portName() == QLatin1String("COM7")) {
            // And what comes in is the scale's stream.
            QByteArray data = port.read(4096);
            // Data may already have been taken in during the search, and waitForReadyRead() waits
            // for new data. Reading first avoids waiting for bytes that are already there.
            if (data.isEmpty() && port.waitForReadyRead(5000))
                data = port.read(4096);
            QVERIFY(data.contains("kg"));
        }
    }
    void detectScalePort_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<bool>("scaleOnCom7");
        QTest::addColumn<int>("detect");
        QTest::addColumn<QString>("portAfter");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("found on another port: stored")
            << "COM3" << true << 1 << "COM7" << true << "COM7" << QStringList();
        // The parameters say COM7 while the table says COM3. The table keeps COM3, so a port that
        // answers straight away is not written back.
        QTest::newRow("the configured port answers: nothing stored")
            << "COM7" << true << 1 << "COM7" << true << "COM3" << QStringList();
        // After a search without result the port object is left closed and named COM20, the last
        // name linked. The table is unchanged and the operator gets one warning.
        QTest::newRow("no scale anywhere")
            << "COM3" << false << 1 << "COM20" << false << "COM3"
            << QStringList(QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                                          "conectada na Estação de Trabalho!!"));
        // With 0 the search does not run: the port stays open on the silent COM3 although a scale
        // is sending on COM7, and no warning appears.
        QTest::newRow("search not asked for")
            << "COM3" << true << 0 << "COM3" << true << "COM3" << QStringList();
    }

    void storeScalePort()
    {
        test::TestDatabase db;
        // Two rows with the same port, so that a write reaching more than the item named in the
        // parameters would be noticed in row 9.
        db.exec(QStringLiteral(
            "INSERT INTO kavro_pcp.parametro_balanca_item (id_parametro_balanca_item, porta) VALUES (8, 'COM1');"
            "INSERT INTO kavro_pcp.parametro_balanca_item (id_parametro_balanca_item, porta) VALUES (9, 'COM1');"));
        TParametrizacaoPeriferico p;
        p.id_parametro_balanca_item = 8.0;
        GravarPortaSerialBalanca(p, QStringLiteral("   "));
        // The name is stored as given: the trailing blank is still there when the row is read
        // back.
        GravarPortaSerialBalanca(p, QStringLiteral("COM12 "));
        db::SqlQuery q(QStringLiteral("Data_Base"),
                       QStringLiteral("SELECT id_parametro_balanca_item, porta FROM kavro_pcp.parametro_balanca_item "
                                      "ORDER BY id_parametro_balanca_item"));
        q.exec();
        // exec() already stands on the first row, which is item 8 because of the ordering; next()
        // then moves to item 9.
        QCOMPARE(q.toString(QStringLiteral("porta")), QStringLiteral("COM12 "));
        q.next();
        QCOMPARE(q.toString(QStringLiteral("porta")), QStringLiteral("COM1"));
    }
};

// Creates a QCoreApplication, which gives the sockets and signals their event loop without needing
// a display. The include after it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestPeripheralPorts)
#include "tst_peripherals_ports.moc"
