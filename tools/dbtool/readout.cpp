/*
 * Listens to one workstation's scale or barcode reader and prints what arrives until enough
 * readings, the time limit or a socket error ends the wait. The peripheral parameters are loaded
 * from the database first and choose the route: serial reader, scale over TCP, or scale on a
 * serial port. Handlers are connected before the port or socket is opened, then run inside one
 * local event loop, where they write to the caller's stream and share the tally that decides the
 * exit code.
 */
#include "readout.h"

#include "common/operatormessages.h"
#include "peripherals/peripheralparameters.h"
#include "peripherals/peripheralports.h"
#include "peripherals/scaleparser.h"
#include "platform/db/session.h"
#include "platform/serial/packetsplitter.h"
#include "platform/serial/serialport.h"

#include <QEventLoop>
#include <QLocale>
#include <QTcpSocket>
#include <QTimer>

namespace prodauto::dbtool {

namespace {

QString visible(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        // A carriage return (0x0d) becomes <0d>; codes from 0x80 up pass through unchanged.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// Code 0 gives an empty string, not one holding a NUL character; code 2 gives the single character
// U+0002.
QString characterOf(qint32 code)
{
    return code == 0 ? QString() : QString(QChar(char16_t(code)));
}

// What the station's port routines told the operator (they record it here).
void showMessages(QTextStream &out)
{
    for (const OperatorMessage &m : OperatorMessages::instance().recorded())
        out << "message: " << QString(m.text).replace(QLatin1Char('\r'), QLatin1Char(' ')) << "\n";
    // Cleared once printed, so that a later call does not show the same messages again.
    OperatorMessages::instance().clearRecorded();
}

} // namespace

int readOut(const QString &connectionName, const ReadOut &request, QTextStream &out)
{
    OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
    db::DatabaseSession::instance().adopt(connectionName, db::DatabaseSession::AfterConnectPolicy::Skip);
    peripherals::TParametrizacaoPeriferico p =
        peripherals::CarregarParametrizacaoPeriferico(qint32(request.company), request.workstation, 0);
    // The parameters are already in p, and waiting for the device needs no database, so the
    // session is released here.
    db::DatabaseSession::instance().release();
    if (!p.Parametrizado) {
        out << "workstation " << request.workstation << " has no peripheral parameters for company " << request.company << "\n";
        return 1;
    }

    QEventLoop loop;
    int readings = 0;
    // quit() does not interrupt the handler that is running, so the tally can pass the requested
    // count; hence >= here and in the result.
    auto counted = [&] {
        if (++readings >= request.count)
            loop.quit();
    };
    // The limit runs from here, so time spent opening a port counts too, but it can only take
    // effect once the loop runs.
    QTimer::singleShot(request.seconds * 1000, &loop, &QEventLoop::quit);

    peripherals::TBalanca balanca;
    peripherals::configurarBalancaGenerica(balanca, p);
    // Each frame is parsed as a weighing of its own. One that yields no weight is still printed
    // and still counts as a reading.
    auto readWeight = [&](const QString &frame) {
        balanca.startWeighing();
        balanca.processarString(frame);
        out << "frame \"" << visible(frame) << "\"  ";
        if (balanca.weightRead())
            out << "weight " << QLocale().toString(double(balanca.Peso()), 'f', 3) << " kg"
                << (balanca.PesoEstavel() ? " stable" : " not stable") << "\n";
        else
            out << "no weight read\n";
        out.flush();
        counted();
    };

    serial::SerialPort port;
    serial::DataPacket packet;
    QTcpSocket socket;
    if (request.reader) {
        if (!request.port.isEmpty())
            p.PortaComunicacaoLeitor = request.port;
        out << "reader on " << p.PortaComunicacaoLeitor << "\n";
        QObject::connect(&packet, &serial::DataPacket::packetReceived, &loop, [&](const QString &text) {
            out << "read \"" << visible(text.trimmed()) << "\"\n";
            out.flush();
            counted();
        });
        if (!peripherals::AbrirPortaLeitor(&port, &packet, p)) {
            showMessages(out);
            out << "the reader's port " << p.PortaComunicacaoLeitor << " cannot be opened\n";
            return 1;
        }
    } else if (p.balancaComunicacao == QLatin1String("I")) {
        // request.port is not used on this route: address and port both come from the parameters.
        out << "scale on " << p.balancaIP << ":" << p.balancaIpPorta << "\n";
        QString frame;
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            balanca.geraStringLeitura(QString::fromLatin1(socket.readAll()), frame);
            while (!frame.isEmpty()) {
                readWeight(frame);
                frame.clear();
                balanca.geraStringLeitura(QString(), frame);
            }
        });
        // Qt also reports the peer closing the connection as an error, so that ends the wait as
        // well.
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] {
            out << "scale " << p.balancaIP << ":" << p.balancaIpPorta << ": " << socket.errorString() << "\n";
            loop.quit();
        });
        // Returns at once; the connection itself is made while the loop below runs.
        socket.connectToHost(p.balancaIP, quint16(p.balancaIpPorta));
    } else {
        if (!request.port.isEmpty())
            p.PortaComunicacao = request.port;
        out << "scale on " << p.PortaComunicacao << "\n";
        // The framing is set before the port opens, so the first bytes are already split by the
        // configured characters.
        packet.setComPort(&port);
        packet.setStartString(characterOf(p.CaracterInicio));
        packet.setStopString(characterOf(p.CaracterFim));
        QObject::connect(&packet, &serial::DataPacket::packetReceived, &loop, readWeight);
        if (!peripherals::AbrirPortaBalanca(&port, p)) {
            showMessages(out);
            out << "the scale's port " << p.PortaComunicacao << " cannot be opened\n";
            return 1;
        }
    }
    loop.exec();
    out << readings << " reading(s)\n";
    // With a count of 5, three readings within the time limit give 1.
    return readings >= request.count ? 0 : 1;
}

} // namespace prodauto::dbtool
