#pragma once

#include "station/equipmentstatus.h"
#include "station/lineequipment.h"

#include "peripherals/linkwatch.h"
#include "peripherals/peripheralparameters.h"
#include "peripherals/scaleparser.h"
#include "peripherals/sockets.h"
#include "platform/db/sqlquery.h"
#include "platform/serial/packetsplitter.h"
#include "platform/serial/serialport.h"

#include <QList>
#include <QPointer>
#include <QSemaphore>

#include <atomic>
#include <functional>
#include <memory>

class QObject;

namespace prodauto::db {
class Dialect;
}
namespace prodauto::station {
struct StationMailboxes;
}

namespace prodauto::rules {

class ClienteOPC;

// The statements of the line and scale set-up, one portable text each.
namespace statements {
// The production line :id_linha_producao when it is active, automated, of a company the
// session may use and assigned to the database user.
QString Q_LinhaProducao(const db::Dialect &dialect);
// The workstation's default scale items (:CODIGO_EMPRESA, :NOME_ESTACAO), with INDICE
// numbering the distinct ports or addresses of the workstation from 0.
QString Q_Balanca();
// One row per distinct serial port name of the workstation's scale items, from 0.
QString Q_ListaBalanca();
// The pre-label lookups of the package reading: by id, or by the alphanumeric id.
QString preLabelById();
QString preLabelByAlphanumericId();
} // namespace statements

// What the set-up of a reading thread prepares on the user-interface thread and the
// package reading then uses on the reading thread: the thread's own statements, the
// peripheral parameters and the scale string parser. Written only before the thread
// starts; afterwards the reading thread alone touches it.
struct LineResources
{
    // CriaQuerys: the thread's statements. They name "Data_Base", so each runs on the
    // connection of the thread that executes it.
    void CriaQuerys();

    db::SqlQuery Q_Balanca;
    db::SqlQuery Q_ListaBalanca;
    db::SqlQuery Q_LinhaProducao;
    db::SqlQuery Q_Aux;

    peripherals::TParametrizacaoPeriferico parametroPeriferico;
    peripherals::TBalanca objBalanca;
    bool parametrizado = false;
    bool vHabilitado_UE = false;

    // The OPC client of an "Asuan" line; null on other lines and when its library is
    // missing. Its link is down from a failed read or write until the equipment has it
    // back (the reading thread then waits instead of reading).
    std::shared_ptr<ClienteOPC> clienteOPC;
    std::atomic<bool> opcLinkDown = false;
    // Packages the reading thread took from the controller (each owes one handshake).
    std::atomic<int> opcPacotesTomados = 0;
    // The identifier tag answered with a fault of its own (journaled once until it reads
    // again). The reading thread's alone.
    bool opcIdentificadorComFalha = false;
    // A package that could not be read was acknowledged: until its handshake is written the
    // controller still presents it, and it is not read (nor journaled) again.
    bool opcIlegivelConfirmando = false;
    // From any thread: the OPC link failed for this reason (the Part's error text first).
    std::function<void(const QString &reason)> opcLinkLost;
};

// The line equipment of a station: the conveyor controller's client or server socket,
// or the barcode reader and the scale (serial or TCP/IP). Every device lives on the
// user-interface thread and hands what it receives to the form's mailboxes; the reading
// thread reaches the devices only through calls queued here.
class StationLineEquipment : public station::LineEquipment
{
public:
    explicit StationLineEquipment(std::shared_ptr<LineResources> resources);
    ~StationLineEquipment() override;

    bool prepare(station::TThreadLeitura &thread) override;
    void disconnect(station::TThreadLeitura &thread) override;
    void close(station::TThreadLeitura &thread) override;
    void sendToController(quint64 connection, const QByteArray &data) override;
    void EscreveItemOPC(const QString &tag, int classe, const QString &valor) override;

    // The OPC set-up of an "Asuan" line: the client library, the tag names, the
    // connection and the 34 items. False only when no server answers at the address.
    bool ConectarEsteiraAsuan(station::TThreadLeitura &thread);

    // From any thread: empties what waits in the reader and serial scale ports on the
    // user-interface thread; the semaphore is released once that is done.
    std::shared_ptr<QSemaphore> clearReadBuffers();

    // The set-up steps.
    bool VerificarPerifericos(station::TThreadLeitura &thread);
    void CriaListaBalanca(const station::TThreadLeitura &thread);
    serial::SerialPort *RetornaBalanca(int index) const;
    void SetarConfiguracaoBalanca();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoLeitor();
    void LiberaQuerys();

    // The devices, for inspection; null until made.
    peripherals::ServerSocket *serverSocket() const { return ssServerAutomatizacao; }
    peripherals::ClientSocket *controllerSocket() const { return ssClientAutomatizacao; }
    int scaleListSize() const { return int(FListaDeBalanca.size()); }
    serial::SerialPort *scalePort() const { return ComPortBalanca; }
    peripherals::ClientSocket *scaleSocket() const { return ssClientBalanca; }
    // The OPC client of an "Asuan" line, for inspection; null on other lines.
    std::shared_ptr<ClienteOPC> clienteOPC() const { return m_resources->clienteOPC; }
    // The links watched for outages (controller, scale, reader), for inspection.
    QList<peripherals::LinkWatch *> linkWatches() const;

private:
    bool openControllerClient(const QString &host, int port);
    bool openControllerServer(const QString &vendor, qint64 line, int port);
    // A connection refused at the controller port: logged and journaled, once per address.
    void reportRefusedSender(const QHostAddress &address, int port, const QString &group, bool lastReported);
    // What a controller sent that is no message goes to the log, never to the journal.
    void logDroppedText(quint64 connection, const QByteArray &text, const QString &reason);
    void makeScaleDevices();
    // Watches a client socket: reconnects it after an outage.
    void watchSocket(peripherals::ClientSocket *socket, station::Equipment equipment, const QString &name);
    // Watches a serial port: reopens it when its device is back.
    void watchSerialPort(serial::SerialPort *port, station::Equipment equipment, const QString &name);
    // Each outage and its end go to the thread's log and journal and to the status strip.
    peripherals::LinkWatch *makeWatch(station::Equipment equipment, const QString &name, std::function<void()> reopen);
    // Writes the thread's set-up error: vERRO, the form's flags, a journal row.
    void setupError(station::TThreadLeitura &thread, const QString &erro, const QString &detail);
    // Watches the OPC link: while it is down, brings it back and hands over the writes
    // it missed.
    void watchOpcLink();
    void reconnectOpc();

    std::shared_ptr<LineResources> m_resources;
    station::StationMailboxes *m_mailboxes = nullptr;  // the thread's; outlives the devices
    QPointer<station::TThreadLeitura> m_thread;
    // Parent of every device; deleted with the equipment, on the user-interface thread.
    std::unique_ptr<QObject> m_devices;
    bool m_hasScaleList = false;

    QPointer<serial::SerialPort> ComPortLeitor;
    QPointer<serial::DataPacket> DataPacketLeitor;
    QPointer<serial::SerialPort> ComPortBalanca;
    QPointer<serial::DataPacket> DataPacketBalanca;
    QPointer<peripherals::ClientSocket> ssClientBalanca;
    QPointer<peripherals::ClientSocket> ssClientAutomatizacao;
    QPointer<peripherals::ServerSocket> ssServerAutomatizacao;
    QList<QPointer<QObject>> FListaDeBalanca;
    QPointer<peripherals::LinkWatch> m_opcWatch;
    // Handshake writes the OPC server did not take, by class, in order.
    QList<std::pair<int, QString>> m_opcPendingWrites;
    // An attempt to bring the OPC link back is running on a worker.
    bool m_opcReconnecting = false;
};

} // namespace prodauto::rules
