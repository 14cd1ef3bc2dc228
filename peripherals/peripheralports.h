#pragma once

#include "peripheralparameters.h"

#include <QList>
#include <QString>

class QObject;

namespace prodauto::serial {
class DataPacket;
class SerialPort;
} // namespace prodauto::serial

namespace prodauto::peripherals {

class ClientSocket;

// Opening, checking and closing the station's peripherals. A device is a
// serial::SerialPort, a ClientSocket or a ServerSocket, owned by the caller; the
// routines apply the parameters to it. Problems the operator must see are warnings
// titled ".:: Advertência ::." through the operator-message service; opening failures
// give false, never an exception. The settings of the last serial port closed are kept
// in "PORT.INI" in the work folder.

// Opens the scale: a serial port with the scale's settings (the settings of "PORT.INI"
// when the station has no parameters), or a client socket towards balancaIP:balancaIpPorta.
// True only when a serial port was opened; a socket's outcome is for
// VerificarConexaoSocket() to tell.
bool AbrirPortaBalanca(QObject *dispositivo, const TParametrizacaoPeriferico &parametros);

// Opens the barcode reader's serial port with the reader's settings (or those of
// "PORT.INI"), with the packet cutting its stream by the reader's start and stop texts.
bool AbrirPortaLeitor(QObject *porta, serial::DataPacket *pacote, TParametrizacaoPeriferico parametros);

// Closes a device that is open; an open serial port first stores its settings.
void FecharPeriferico(QObject *dispositivo);

// Stores a serial port's settings in pasta/arquivo (the work folder when pasta is blank).
void GravarConfiguracaoPorta(QObject *porta, const QString &pasta, const QString &arquivo);

// Whether the named port can be opened now: it exists and no one holds it.
bool PortaSerialDisponivel(const QString &porta);

// Lets the event loop run for up to twice 300 ms; true when the socket is connected,
// else warns and gives false.
bool VerificarConexaoSocket(ClientSocket *socket);

// Reopens the port under the given name and waits briefly for anything it sends; the
// reply, or empty when nothing came or the port could not be opened. A port that
// opened stays open.
QString TestarPortaSerial(serial::SerialPort &porta, const QString &nome);

// When the parameters ask for it, looks for the scale on the port's current name and
// then on COM1 to COM20; a scale found on another port than the configured one is
// stored as the item's port. Database errors propagate.
void DetectarPortaSerialBalanca(const TParametrizacaoPeriferico &parametros, serial::SerialPort &porta);

// Stores the scale item's serial port in the database. Database errors propagate.
void GravarPortaSerialBalanca(const TParametrizacaoPeriferico &parametros, const QString &porta);

// The settings a serial port takes from the parameters: a baud rate outside the
// allowed list, and data bits outside 5 to 8, leave the port's setting as it is; stop
// bits are one for exactly 1, one and a half for exactly 1.5, two otherwise.
struct SerialSettings
{
    qint32 baudRate = 0;
    qint32 dataBits = 0;
    double stopBits = 0;
    TParidadePeriferico parity = TParidadePeriferico::ppNenhum;
    TControleFluxo flowControl = TControleFluxo::cfNenhum;
};
const QList<qint32> &scaleBaudRates();
const QList<qint32> &readerBaudRates();
void applySerialSettings(serial::SerialPort &port, const SerialSettings &settings, const QList<qint32> &baudRates);
SerialSettings scaleSettings(const TParametrizacaoPeriferico &parametros);
SerialSettings readerSettings(const TParametrizacaoPeriferico &parametros);

} // namespace prodauto::peripherals
