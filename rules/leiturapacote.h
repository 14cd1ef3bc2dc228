#pragma once

#include "peripherals/messageframer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace prodauto::station {
class MessageQueue;
class TThreadLeitura;
struct ControllerMessage;
} // namespace prodauto::station

namespace prodauto::rules {

struct LineResources;
class ClienteOPC;

// Takes the next package from the line, the way the line's conveyor vendor delivers it:
// the barcode reader and the scale of a scale station, or one message of an Aplipack,
// Torfresma or WR Automação controller. Runs on the reading thread; every wait ends
// promptly when the thread is asked to stop, with an empty package.
class LeituraPacote
{
public:
    explicit LeituraPacote(std::shared_ptr<LineResources> resources);

    // The package string (product code, pre-label, temperature, line kind, pieces, "%",
    // grams, "g"), or empty when no package was taken; thread.vERRO tells what failed.
    QString GetValue(station::TThreadLeitura &thread);
    // The weight in kilograms a scale reading holds, as text; empty when no weighing is
    // active or the reading could not be read.
    QString LeituraGenerica(station::TThreadLeitura &thread, const QString &leitura);

    // The last weighing window in milliseconds and the last weight read, in kilograms.
    int vLimite() const { return m_vLimite; }
    double Peso_Gravar() const { return m_pesoGravar; }

    // Grams of a weight in kilograms, as the package writes them ("12345" for 12.345,
    // "12345.6" for 12.3456): digits and a point, whatever the locale.
    static QString gramsText(double kilograms);
    // The grams a package's weight text holds, read in that same form whatever the locale
    // (a comma is taken as the decimal mark too); nothing when it is no such number.
    static std::optional<double> gramsOf(const QString &text);
    // How far a text a conveyor controller of `vendor` sent is one of its messages. A
    // Torfresma or WR Automação package ends with its weight field, the grams and "g";
    // it is whole when its "%" stands where the layout puts it, after the 24 characters of
    // product, pre-label, line characters and pieces. A controller's fault text (ERRO1 to
    // ERRO4, NO READ, whichever the vendor) is complete as it is. An Aplipack message is complete with its
    // weight, characters 21 to 25, or as its "NO LEIDO". Blanks and control characters
    // around the text do not count.
    static peripherals::Completeness messageCompleteness(const QString &vendor, const QByteArray &text);

private:
    QString readScaleStation(station::TThreadLeitura &thread);
    QString weigh(station::TThreadLeitura &thread);
    QString readAplipack(station::TThreadLeitura &thread);
    QString readServerController(station::TThreadLeitura &thread, bool torfresma);
    QString readAsuan(station::TThreadLeitura &thread);
    // Queues the station's handshake for a package taken with an error.
    static void acknowledgeAsuan(station::TThreadLeitura &thread);
    // Answers a package the controller presented again.
    static void answerAgain(station::TThreadLeitura &thread);
    std::optional<station::ControllerMessage> waitForMessage(station::TThreadLeitura &thread,
                                                             station::MessageQueue &queue) const;
    bool lineIsAvailable(qint64 line);
    void clearReadBuffers(station::TThreadLeitura &thread) const;

    std::shared_ptr<LineResources> m_resources;
    int m_vLimite = 0;
    double m_pesoGravar = 0;
};

} // namespace prodauto::rules
