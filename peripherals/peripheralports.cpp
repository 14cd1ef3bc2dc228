/*
 * Opens, configures, probes and closes the station's scale and barcode reader. Devices arrive as
 * plain QObject pointers, and a cast to the concrete type decides how each is handled. Both
 * opening routines first close the device, which stores the settings of an open serial port, and
 * test the port name with a separate object before opening it. A client socket is only set
 * connecting, so VerificarConexaoSocket has to follow to learn the outcome. Scale detection tries
 * one port name after another and records a new one in the database.
 */
#include "peripheralports.h"

#include "conversions.h"
#include "sockets.h"

#include "common/operatormessages.h"
#include "platform/db/sqlquery.h"
#include "platform/serial/packetsplitter.h"
#include "platform/serial/serialport.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace prodauto::peripherals {

using serial::SerialPort;

namespace {

// Scale and reader share this file, so a station without parameters loads whatever the last closed
// serial port left, whichever device that was.
const QString settingsFile = QStringLiteral("PORT.INI");

void warn(const QString &text)
{
    OperatorMessages::instance().warning(QStringLiteral(".:: Advertência ::."), text);
}

void warnUnknownDevice()
{
    warn(QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
}

QSerialPort::Parity toSerialParity(TParidadePeriferico parity)
{
    switch (parity) {
    case TParidadePeriferico::ppNenhum: return QSerialPort::NoParity;
    case TParidadePeriferico::ppPar: return QSerialPort::EvenParity;
    case TParidadePeriferico::ppImpar: return QSerialPort::OddParity;
    case TParidadePeriferico::ppMarca: return QSerialPort::MarkParity;
    case TParidadePeriferico::ppEspaco: return QSerialPort::SpaceParity;
    }
    // Reached only when the value matches no enumerator, such as one cast from a raw integer.
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl toSerialFlowControl(TControleFluxo flow)
{
    switch (flow) {
    case TControleFluxo::cfNenhum: return QSerialPort::NoFlowControl;
    case TControleFluxo::cfHardware: return QSerialPort::HardwareControl;
    case TControleFluxo::cfSoftware: return QSerialPort::SoftwareControl;
    }
    return QSerialPort::NoFlowControl;
}

} // namespace

const QList<qint32> &scaleBaudRates()
{
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const QList<qint32> rates{110,   300,   600,   1200,  2400,  4800,   9600,  14400,
                                     19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return rates;
}

const QList<qint32> &readerBaudRates()
{
    // Narrower than the scale's list: 115200 is applied to a scale but ignored for a reader.
    static const QList<qint32> rates{2400, 4800, 9600, 14400, 19200, 38400};
    return rates;
}

SerialSettings scaleSettings(const TParametrizacaoPeriferico &p)
{
    // The values are positional and must follow the order in which SerialSettings declares its
    // fields.
    return {p.BitsSegundos, p.BitsDados, p.BitsParada, p.Paridade, p.ControleFluxo};
}

SerialSettings readerSettings(const TParametrizacaoPeriferico &p)
{
    return {p.BitsSegundosLeitor, p.BitsDadosLeitor, p.BitsParadaLeitor, p.ParidadeLeitor, p.ControleFluxoLeitor};
}

void applySerialSettings(SerialPort &port, const SerialSettings &settings, const QList<qint32> &baudRates)
{
    // An unfilled parameter is 0, which neither list holds, so the port keeps the rate it already
    // had.
    if (baudRates.contains(settings.baudRate))
        port.setBaudRate(settings.baudRate);
    // QSerialPort::DataBits numbers its enumerators by their bit count, 5 to 8, so the range check
    // keeps the cast valid.
    if (settings.dataBits >= 5 && settings.dataBits <= 8)
        port.setDataBits(QSerialPort::DataBits(settings.dataBits));
    // Exact comparison works because 1.0 and 1.5 have exact binary forms; an unfilled 0 ends up as
    // two stop bits.
    if (settings.stopBits == 1.0)
        port.setStopBits(QSerialPort::OneStop);
    else if (settings.stopBits == 1.5)
        port.setStopBits(QSerialPort::OneAndHalfStop);
    else
        port.setStopBits(QSerialPort::TwoStop);
    port.setParity(toSerialParity(settings.parity));
    port.setFlowControl(toSerialFlowControl(settings.flowControl));
}

bool PortaSerialDisponivel(const QString &porta)
{
    // The probe lives only for this call. Callers close their own device beforehand, since a name
    // it still held would count as unavailable.
    SerialPort probe;
    probe.setPortName(porta);
    return probe.open();
}

void GravarConfiguracaoPorta(QObject *porta, const QString &pasta, const QString &arquivo)
{
    const QString folder = pasta.trimmed().isEmpty() ? PastaTrabalho() : pasta;
    if (const auto *port = qobject_cast<SerialPort *>(porta))
        port->storeSettings(QDir(folder).filePath(arquivo));
}

// A null pointer or an object of another type matches none of the casts and is left alone.
void FecharPeriferico(QObject *dispositivo)
{
    if (auto *port = qobject_cast<SerialPort *>(dispositivo)) {
        if (port->isOpen()) {
            // Stored only for an open port, so closing an idle one does not overwrite the file.
            GravarConfiguracaoPorta(port, QString(), settingsFile);
            port->clear();
            port->close();
        }
    } else if (auto *client = qobject_cast<ClientSocket *>(dispositivo)) {
        if (client->isActive())
            client->close();
    } else if (auto *server = qobject_cast<ServerSocket *>(dispositivo)) {
        if (server->isActive())
            server->close();
    }
}

bool AbrirPortaBalanca(QObject *dispositivo, const TParametrizacaoPeriferico &parametros)
{
    const QString folder = PastaTrabalho();
    // Frees the port name for the probe below. If the device was an open serial port, its settings
    // reach the file before loadSettings reads them back.
    FecharPeriferico(dispositivo);

    if (auto *port = qobject_cast<SerialPort *>(dispositivo)) {
        if (!parametros.Parametrizado) {
            port->loadSettings(QDir(folder).filePath(settingsFile));
        } else {
            port->setPortName(parametros.PortaComunicacao);
            applySerialSettings(*port, scaleSettings(parametros), scaleBaudRates());
        }
        if (parametros.PortaComunicacao.isEmpty())
            return false;
        // The probe separates a missing or busy port, which the operator is told about, from
        // settings refused at the real opening.
        if (!PortaSerialDisponivel(parametros.PortaComunicacao)) {
            warn(QStringLiteral("Porta de Comunicação parametrizada \"") + parametros.PortaComunicacao
                 + QStringLiteral("\" não existe ou está indisponível."));
            return false;
        }
        // Settings the driver refuses make the opening fail without a word.
        if (!port->open())
            return false;
        port->clear();
        return true;
    }

    if (auto *socket = qobject_cast<ClientSocket *>(dispositivo)) {
        socket->close();
        QThread::msleep(250);
        socket->setHost(parametros.balancaIP);
        socket->setPort(parametros.balancaIpPorta);
        if (!socket->open()) {
            warn(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + parametros.balancaIP
                 + QLatin1Char(':') + QString::number(parametros.balancaIpPorta) + QLatin1Char('\r')
                 + socket->errorString());
        }
        // False even when open() succeeded, because the connection completes later; callers must
        // not take it as a failure for sockets.
        return false;
    }

    warnUnknownDevice();
    return false;
}

// The parameters are taken by value because the reader's port name may be replaced below; the
// caller's copy stays unchanged.
bool AbrirPortaLeitor(QObject *porta, serial::DataPacket *pacote, TParametrizacaoPeriferico parametros)
{
    const QString folder = PastaTrabalho();
    FecharPeriferico(porta);

    auto *port = qobject_cast<SerialPort *>(porta);
    if (!port) {
        warnUnknownDevice();
        return false;
    }
    if (!parametros.Parametrizado) {
        port->loadSettings(QDir(folder).filePath(settingsFile));
        // Makes the probe and the warning refer to the port named in the file, which is the one
        // about to be opened.
        parametros.PortaComunicacaoLeitor = port->portName();
    }
    if (!PortaSerialDisponivel(parametros.PortaComunicacaoLeitor)) {
        warn(QStringLiteral("Leitor Serial parametrizado \"") + parametros.PortaComunicacaoLeitor
             + QStringLiteral("\" não existe ou está indisponível."));
        return false;
    }
    if (parametros.Parametrizado) {
        port->setPortName(parametros.PortaComunicacaoLeitor);
        applySerialSettings(*port, readerSettings(parametros), readerBaudRates());
    }
    // The packet is attached before the port opens, so its start and stop texts are in place for
    // the first bytes. A null packet is allowed and skips this step.
    if (pacote) {
        pacote->setComPort(port);
        pacote->setStartString(parametros.StringInicioLeitor);
        pacote->setStopString(parametros.StringFimLeitor);
    }
    if (!port->open())
        return false;
    port->clear();
    return true;
}

bool VerificarConexaoSocket(ClientSocket *socket)
{
    if (!socket)
        return false;
    // The connection's outcome arrives as events: let them run.
    for (int round = 0; round < 2 && !socket->isConnected(); ++round) {
        // Each round ends at the first of connected, errorOccurred or 300 ms. An early error does
        // not end the check: a second round still runs, so the longest wait is about 600 ms. Other
        // events are handled meanwhile, so callers can be re-entered.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        // The loop is the receiver, so these connections disappear with it at the end of the
        // round.
        QObject::connect(socket, &ClientSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(socket, &ClientSocket::errorOccurred, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (socket->isConnected())
        return true;
    warn(QStringLiteral("Porta de Comunicação parametrizada \"") + socket->host() + QLatin1Char(':')
         + QString::number(socket->port()) + QStringLiteral("\" não existe ou está indisponível."));
    return false;
}

QString TestarPortaSerial(SerialPort &porta, const QString &nome)
{
    porta.close();
    porta.setPortName(nome);
    if (!porta.open())
        return {};
    QByteArray reply;
    // At most 31 waits of 4 ms, about 124 ms. The first bytes end the loop, so the reply may be
    // just the beginning of a message.
    for (int attempt = 0; attempt < 31 && reply.isEmpty(); ++attempt) {
        porta.waitForReadyRead(4);
        reply = porta.read(1024);
    }
    // Latin-1 maps each byte to one character, so a reply of any byte values stays non-empty.
    return QString::fromLatin1(reply);
}

void DetectarPortaSerialBalanca(const TParametrizacaoPeriferico &parametros, SerialPort &porta)
{
    if (parametros.detectar_porta_serial != 1)
        return;
    // The current name is tried while found is still empty; a reply here skips the search and
    // nothing is stored.
    QString reply = TestarPortaSerial(porta, porta.portName());
    QString found;
    for (int n = 1; n <= 20 && reply.isEmpty(); ++n) {
        found = QStringLiteral("COM%1").arg(n);
        reply = TestarPortaSerial(porta, found);
    }
    if (reply.isEmpty()) {
        warn(QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na "
                            "Estação de Trabalho!!"));
    } else if (!found.isEmpty() && found != parametros.PortaComunicacao) {
        // Reached only for a name from the search. With COM3 configured and COM5 the first to
        // answer, COM5 is stored.
        GravarPortaSerialBalanca(parametros, found);
    }
}

void GravarPortaSerialBalanca(const TParametrizacaoPeriferico &parametros, const QString &porta)
{
    // A blank name returns before any database work, leaving the stored port as it is.
    if (porta.trimmed().isEmpty())
        return;
    db::SqlQuery q(QStringLiteral("data_base"));
    q.setSql(q.dialect().callRoutine(QStringLiteral("kavro_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca"),
                                     {QStringLiteral(":p_id_parametro_balanca_item"), QStringLiteral(":p_porta")}));
    // The bind names are the placeholders of the call without their colon, so both must change
    // together.
    q.bind(QStringLiteral("p_id_parametro_balanca_item"), parametros.id_parametro_balanca_item.toDouble())
        .bind(QStringLiteral("p_porta"), porta)
        .exec();
}

} // namespace prodauto::peripherals
