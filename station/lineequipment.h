#pragma once

#include <QByteArray>
#include <QString>

namespace prodauto::station {

class TThreadLeitura;

// The line equipment of one reading thread: the barcode reader and scale ports, the
// scale socket, the conveyor controller sockets or the OPC client of an "Asuan" line.
// Ports and sockets live on the user-interface thread, so every call here is made on
// that thread; the reading thread reaches them through queued calls only.
class LineEquipment
{
public:
    virtual ~LineEquipment() = default;

    // At the thread's creation: makes the thread's queries and opens the peripherals (or
    // connects to the OPC server on an "Asuan" line); may settle thread.vEsteira for the
    // "TODAS" line. False aborts the start (the operator has been told why).
    virtual bool prepare(TThreadLeitura &thread) = 0;
    // The station is being stopped: closes the controller connection or the OPC session.
    virtual void disconnect(TThreadLeitura &thread) = 0;
    // The thread's loop has ended: closes every port and socket of the thread.
    virtual void close(TThreadLeitura &thread) = 0;
    // Sends bytes to connection `connection` of the conveyor server socket (the one the
    // package came from, see ControllerMessage); dropped, with a log line, when that
    // connection is gone.
    virtual void sendToController(quint64 connection, const QByteArray &data) = 0;
    // Writes a value to the OPC items of a class (98: the station's handshake tag,
    // 99: the identifier tag).
    virtual void EscreveItemOPC(const QString &tag, int classe, const QString &valor) = 0;
};

// The equipment of a station without any: nothing to open, close or write.
class NoLineEquipment : public LineEquipment
{
public:
    bool prepare(TThreadLeitura &) override { return true; }
    void disconnect(TThreadLeitura &) override {}
    void close(TThreadLeitura &) override {}
    void sendToController(quint64, const QByteArray &) override {}
    void EscreveItemOPC(const QString &, int, const QString &) override {}
};

} // namespace prodauto::station
