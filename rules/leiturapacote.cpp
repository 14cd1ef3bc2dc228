#include "leiturapacote.h"

#include "clienteopc.h"
#include "configuracaoperifericos.h"

#include "station/errortexts.h"
#include "station/mailbox.h"
#include "station/tthreadleitura.h"

#include "common/apperror.h"
#include "common/operatormessages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace prodauto::rules {

using station::TThreadLeitura;

namespace {

// How long one wait for the line lasts before it looks at the stop request again.
constexpr int pollMs = 250;
// The pace of the weighing passes.
constexpr int weighingPassMs = 20;
// The pace of the polls of an Asuan controller's identifier tag.
constexpr int asuanPollMs = 50;
// The highest index of the Asuan data tags.
constexpr int QtdeTagLeitura = 31;

const QString emptyScalePackage = QString(29, QLatin1Char('0')) + QLatin1Char('g');

bool allZeros(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char('0'); });
}

} // namespace

LeituraPacote::LeituraPacote(std::shared_ptr<LineResources> resources)
    : m_resources(std::move(resources))
{
}

QString LeituraPacote::gramsText(double kilograms)
{
    // To the milligram, so 12.345 kg is 12345 g and not 12344.999…
    const double grams = std::round(kilograms * 1000.0 * 1000.0) / 1000.0;
    return QString::number(grams, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

std::optional<double> LeituraPacote::gramsOf(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]+)(?:[.,]([0-9]+))?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(1);
    if (!match.captured(2).isEmpty())
        number += QLatin1Char('.') + match.captured(2);
    return QLocale::c().toDouble(number);
}

QString LeituraPacote::GetValue(TThreadLeitura &thread)
{
    thread.vERRO.clear();
    thread.Monitoragem(QStringLiteral("Inicio GetValue"));
    if (thread.vEsteira == station::vendor::Aplipack)
        return readAplipack(thread);
    if (thread.vEsteira == station::vendor::Torfresma)
        return readServerController(thread, true);
    if (thread.vEsteira == station::vendor::WRAutomacao)
        return readServerController(thread, false);
    if (thread.vEsteira == station::vendor::Asuan)
        return readAsuan(thread);
    return readScaleStation(thread);
}

QString LeituraPacote::readScaleStation(TThreadLeitura &thread)
{
    QString reading;
    station::Mailbox &reader = thread.mailboxes().vRetornoComPortLeitor;
    while (!thread.isInterruptionRequested()) {
        if (const auto value = reader.waitFor([](const QString &text) { return !text.isEmpty(); }, pollMs)) {
            reading = *value;
            break;
        }
    }
    if (reading.isEmpty()) {
        clearReadBuffers(thread);
        return {};
    }
    // The box's reading starts here. What the scale sent before it is no weight of this
    // box (a scale gone silent must not weigh it with an old frame or the box's before);
    // what it sends from now on is, also while the pre-label is looked up: a scale that
    // sends its weight once, as the box arrives, weighs it.
    thread.mailboxes().vRetornossClientBalanca.clear();
    thread.mailboxes().vRetornoComPortBalanca.clear();
    thread.reportEquipment(station::Equipment::Reader, station::EquipmentHealth::Working);

    if (reading.size() != 25) {
        thread.vERRO = station::ERROR_0019 + QStringLiteral(": ") + reading;
        clearReadBuffers(thread);
        return emptyScalePackage;
    }
    QString package = reading;

    const QString preLabel = package.mid(9, 10);
    if (preLabel.trimmed().isEmpty() || preLabel == QLatin1String("0000000000")) {
        thread.vERRO = station::ERROR_0001;
    } else {
        bool numeric = false;
        const qlonglong id = preLabel.trimmed().toLongLong(&numeric);
        db::SqlQuery &aux = m_resources->Q_Aux;
        bool found = false;
        if (numeric) {
            aux.setSql(statements::preLabelById());
            aux.bind(QStringLiteral("id_pre_etiqueta"), id).exec();
            found = !aux.isEmpty();
        }
        if (!found)
            thread.vERRO = station::ERROR_0004;
        else
            thread.vLinhaProducao = qint32(aux.toInt(QStringLiteral("id_linha_producao")));
    }

    if (thread.vERRO.isEmpty()) {
        if (lineIsAvailable(thread.vLinhaProducao)) {
            m_vLimite = int(m_resources->Q_LinhaProducao.toInt(QStringLiteral("timeout_pesagem")));
            thread.vImprimiEtiquetaErro = qint32(m_resources->Q_LinhaProducao.toInt(QStringLiteral("imprime_etiqueta_erro")));
        } else {
            thread.vERRO = station::ERROR_0014;
        }
    }

    if (thread.vERRO.isEmpty()) {
        const QString weight = weigh(thread);
        if (!thread.isInterruptionRequested())
            thread.reportEquipment(station::Equipment::Scale, weight.isEmpty() ? station::EquipmentHealth::Silent
                                                                               : station::EquipmentHealth::Working);
        if (thread.isInterruptionRequested()) {
            // Stopped while weighing: the box was not weighed, it is read again.
            package.clear();
        } else if (!weight.isEmpty()) {
            package += gramsText(weight.toDouble()) + QLatin1Char('g');
        } else {
            thread.vERRO = station::ERROR_0002;
        }
    }
    clearReadBuffers(thread);
    return package;
}

QString LeituraPacote::weigh(TThreadLeitura &thread)
{
    LineResources &r = *m_resources;
    station::StationMailboxes &slots = thread.mailboxes();
    const bool tcpScale = r.parametroPeriferico.balancaComunicacao == QLatin1String("I");
    thread.pesagemAtiva = true;
    QMetaObject::invokeMethod(&thread, [&thread] { thread.Sincronizar(); }, Qt::QueuedConnection);
    r.objBalanca.startWeighing();

    QString weight;
    QElapsedTimer window;
    window.start();
    do {
        if (!tcpScale) {
            weight = station::trimmedText(slots.vRetornoComPortBalanca.value());
            if (!weight.isEmpty())
                weight = LeituraGenerica(thread, weight);
        } else {
            // Every piece the socket received goes to the frame reader once, in order;
            // the newest whole frame of the pass is weighed, as a serial scale's newest
            // packet is. A pass without a new frame keeps the window's last weight.
            r.objBalanca.setUltimaLeituraBalanca(QDateTime::currentDateTime());
            QString newest;
            QString frame;
            r.objBalanca.geraStringLeitura(slots.vRetornossClientBalanca.take(), frame);
            while (!frame.isEmpty()) {
                newest = std::exchange(frame, QString());
                r.objBalanca.geraStringLeitura(QString(), frame);
            }
            if (!newest.isEmpty())
                weight = LeituraGenerica(thread, newest);
        }
        const qint64 left = m_vLimite - window.elapsed();
        if (left > 0 && thread.waitForStop(int(qMin<qint64>(left, weighingPassMs))))
            break;
    } while (window.elapsed() < m_vLimite);
    thread.pesagemAtiva = false;
    if (!r.objBalanca.weightRead())
        weight.clear();
    return weight;
}

QString LeituraPacote::LeituraGenerica(TThreadLeitura &thread, const QString &leitura)
{
    if (!thread.pesagemAtiva)
        return {};
    LineResources &r = *m_resources;
    m_pesoGravar = 0;
    if (r.parametroPeriferico.TempoEspera > 0)
        thread.waitForStop(r.parametroPeriferico.TempoEspera);
    try {
        r.objBalanca.processarString(leitura);
        m_pesoGravar = double(r.objBalanca.Peso());
        return QString::number(m_pesoGravar, 'g', 15);
    } catch (const std::exception &e) {
        OperatorMessages::instance().warning(QStringLiteral("Erro"),
                                             QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") + messageOf(e));
        return {};
    }
}

std::optional<station::ControllerMessage> LeituraPacote::waitForMessage(TThreadLeitura &thread,
                                                                        station::MessageQueue &queue) const
{
    while (!thread.isInterruptionRequested()) {
        std::optional<station::ControllerMessage> message = queue.take(pollMs);
        if (!message)
            continue;
        message->text = station::trimmedText(message->text);
        if (!message->text.isEmpty()) {
            thread.reportEquipment(station::Equipment::Conveyor, station::EquipmentHealth::Working);
            return message;
        }
    }
    return std::nullopt;
}

namespace {

// The characters of a package before its weight field: product code and pre-label (19
// digits), "R", the line characters and the pieces (digits), 24 in all.
bool isLayoutPrefix(QByteArrayView message)
{
    if (message.size() > 24)
        return false;
    for (qsizetype i = 0; i < message.size(); ++i) {
        const char c = message.at(i);
        if (i == 19 ? c != 'R' : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

} // namespace

peripherals::Completeness LeituraPacote::messageCompleteness(const QString &vendor, const QByteArray &text)
{
    using peripherals::Completeness;
    const auto isBlank = [](char c) { return quint8(c) <= 0x20; };
    const auto first = std::find_if_not(text.cbegin(), text.cend(), isBlank);
    const auto last = std::find_if_not(text.crbegin(), text.crend(), isBlank).base();
    if (first >= last)
        return Completeness::Incomplete;
    const QByteArrayView message(first, last);

    if (vendor == station::vendor::Aplipack) {
        return message.size() >= 25 || message.contains("NO LEIDO") ? Completeness::Complete : Completeness::Incomplete;
    }
    if (vendor != station::vendor::Torfresma && vendor != station::vendor::WRAutomacao)
        return Completeness::Complete;
    // A controller's fault text is a message as it is; what it means on this line is the
    // reading's business.
    for (const char *fault : {"ERRO1", "ERRO2", "ERRO3", "ERRO4", "NO READ"}) {
        if (message.contains(fault))
            return Completeness::Complete;
    }

    // The start of a package without its weight field (the product code alone, or product,
    // pre-label and line characters): a message of its own when a line end ends it, which
    // the validation refuses by the field it lacks; never the piece of a package whose
    // weight was cut, which holds its "%".
    if (isLayoutPrefix(message))
        return Completeness::AtLineEnd;

    // The weight field: "%", the grams (digits, perhaps a decimal part), "g".
    if (!message.endsWith('g'))
        return Completeness::Incomplete;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    qsizetype at = message.size() - 1;
    qsizetype digits = 0;
    while (at > 0 && isDigit(message.at(at - 1))) {
        --at;
        ++digits;
    }
    if (at > 0 && (message.at(at - 1) == '.' || message.at(at - 1) == ',') && digits > 0) {
        --at;
        digits = 0;
        while (at > 0 && isDigit(message.at(at - 1))) {
            --at;
            ++digits;
        }
    }
    if (digits == 0 || at == 0 || message.at(at - 1) != '%')
        return Completeness::Incomplete;
    constexpr qsizetype weightFieldAt = 24;
    return at - 1 == weightFieldAt ? Completeness::Whole : Completeness::Complete;
}

QString LeituraPacote::readAplipack(TThreadLeitura &thread)
{
    station::StationMailboxes &slots = thread.mailboxes();
    const std::optional<station::ControllerMessage> received =
        waitForMessage(thread, slots.vRetornossClientAutomatizacao);
    const QString message = received ? received->text : QString();
    thread.Monitoragem(QStringLiteral("Retorno PLC: ") + message);
    if (!received)
        return {};
    // A fault is taken every time the controller reports it.
    if (message.contains(QLatin1String("NO LEIDO"))) {
        thread.vERRO = station::ERROR_0023;
        return {};
    }
    // The same message again is no new package.
    if (message == slots.vControleValor.value())
        return {};
    slots.vControleValor.put(message);
    if (received->oversized) {
        thread.vERRO = station::ERROR_0019 + QStringLiteral(": ") + message;
        return {};
    }

    const QString alphanumericId = message.mid(2, 7).trimmed();
    const QString productCode = message.mid(10, 6).trimmed();
    const QString pieces = message.mid(16, 3);
    const QString kilograms = message.mid(20, 5).trimmed();
    bool isWeight = false;
    const double weight = kilograms.toDouble(&isWeight);
    const QString grams = isWeight && weight > 0 ? gramsText(weight) : QString();

    if (alphanumericId.isEmpty() || allZeros(alphanumericId))
        thread.vERRO = station::ERROR_0001;
    else if (grams.isEmpty())
        thread.vERRO = station::ERROR_0002;

    QString preLabel;
    if (thread.vERRO.isEmpty()) {
        db::SqlQuery &aux = m_resources->Q_Aux;
        aux.setSql(statements::preLabelByAlphanumericId());
        aux.bind(QStringLiteral("vIdAlfanumerico"), alphanumericId).exec();
        if (aux.isEmpty()) {
            thread.vERRO = station::ERROR_0004;
        } else {
            preLabel = aux.toString(QStringLiteral("id_pre_etiqueta"));
            thread.vLinhaProducao = qint32(aux.toInt(QStringLiteral("id_linha_producao")));
        }
    }
    if (thread.vERRO.isEmpty()) {
        if (lineIsAvailable(thread.vLinhaProducao))
            thread.vImprimiEtiquetaErro = qint32(m_resources->Q_LinhaProducao.toInt(QStringLiteral("imprime_etiqueta_erro")));
        else
            thread.vERRO = station::ERROR_0014;
    }
    if (!thread.vERRO.isEmpty())
        return {};

    bool numeric = false;
    const qlonglong product = productCode.toLongLong(&numeric);
    if (!numeric) {
        // Whatever the line sent, it is a package to journal, never a reason to stop.
        thread.vERRO = station::ERROR_0019 + QStringLiteral(": ") + message;
        return {};
    }
    return TThreadLeitura::CompletarZerosEsquerda(QString::number(product), 9)
        + TThreadLeitura::CompletarZerosEsquerda(preLabel, 10) + QStringLiteral("R1") + pieces + QLatin1Char('%')
        + grams + QLatin1Char('g');
}

QString LeituraPacote::readServerController(TThreadLeitura &thread, bool torfresma)
{
    station::StationMailboxes &slots = thread.mailboxes();
    const std::optional<station::ControllerMessage> received =
        waitForMessage(thread, slots.vRetornossServerAutomatizacao);
    if (!received)
        return {};
    const QString &message = received->text;
    thread.controllerConnection = received->connection;

    // The fault test runs on every message: a fault reported twice is journaled and
    // answered twice, with the controller's message as its reading.
    if (torfresma) {
        if (message.contains(QLatin1String("ERRO1")))
            thread.vERRO = station::ERROR_0024;
        else if (message.contains(QLatin1String("ERRO2")))
            thread.vERRO = station::ERROR_0025;
        else if (message.contains(QLatin1String("ERRO3")))
            thread.vERRO = station::ERROR_0026;
        else if (message.contains(QLatin1String("ERRO4")))
            thread.vERRO = station::ERROR_0027;
    } else if (message.contains(QLatin1String("NO READ"))) {
        thread.vERRO = station::ERROR_0028;
    }
    thread.Monitoragem(QStringLiteral("FStringAnterior   = ") + thread.FStringAnterior);
    thread.Monitoragem(QStringLiteral("String Lida Atual = ") + message);
    if (!thread.vERRO.isEmpty()) {
        slots.vControleValor.clear();
        return message;
    }

    if (message == thread.FStringAnterior && message != thread.owedLabelReading) {
        // The same package again is no new package: the controller missed its answer.
        thread.Monitoragem(QStringLiteral("Pacote repetido: resposta anterior reenviada"));
        thread.resendLastReply();
        return {};
    }
    // The same text after its label failed is the box read again once the printer is back:
    // it gets its owed label, whatever its text.
    slots.vControleValor.put(message);
    // A message too long for any package, or one whose product code (the first thing the
    // validation reads) is no number, is no package of the layout. What else a message
    // holds is for the validation to judge, check by check: a message cut after its
    // pre-label lacks its weight (ERROR_0002).
    bool productCode = false;
    message.left(9).trimmed().toDouble(&productCode);
    if (received->oversized || !productCode)
        thread.vERRO = station::ERROR_0019 + QStringLiteral(": ") + message;
    return message;
}

QString LeituraPacote::readAsuan(TThreadLeitura &thread)
{
    LineResources &r = *m_resources;
    ClienteOPC *opc = r.clienteOPC.get();
    // A lost session is the link's outage, not a package: nothing was taken, the equipment
    // brings the link back, and the package waiting on the controller is read then.
    const auto lost = [&](const QString &erro, const QString &motivo) {
        if (opc->conectado() && !thread.isInterruptionRequested() && r.opcLinkLost)
            r.opcLinkLost(erro + QStringLiteral(" - ") + motivo);
        return QString();
    };

    // Waits for the controller's identifier 1, polling it at a steady pace.
    for (;;) {
        if (thread.isInterruptionRequested())
            return {};
        if (!opc || !opc->conectado() || r.opcLinkDown) {
            thread.waitForStop(pollMs);
            continue;
        }
        if (r.opcIlegivelConfirmando) {
            if (opc->identificadoresZerados() < r.opcPacotesTomados) {
                thread.waitForStop(pollMs);
                continue;
            }
            r.opcIlegivelConfirmando = false;
        }
        QString motivo;
        bool sessaoPerdida = false;
        const std::optional<QString> identificador =
            opc->LerClasse(ClienteOPC::classeIdentificador, &motivo, &sessaoPerdida);
        if (!identificador && sessaoPerdida)
            return lost(station::ERROR_9996, motivo);
        if (!identificador) {
            // The tag itself is wrong (missing, a value not converted, a bad quality): the
            // station says so once and goes on asking, slower, until it reads again.
            if (r.opcIdentificadorComFalha)
                thread.waitForStop(pollMs);
            if (r.opcIdentificadorComFalha || thread.isInterruptionRequested())
                continue;
            r.opcIdentificadorComFalha = true;
            thread.vERRO = station::ERROR_9996;
            thread.Monitoragem(station::ERROR_9996 + QStringLiteral(" - ") + motivo);
            return {};
        }
        r.opcIdentificadorComFalha = false;
        const QString valor = identificador->trimmed().isEmpty() ? QStringLiteral("0") : identificador->trimmed();
        if (valor == QLatin1String("1"))
            break;
        thread.waitForStop(asuanPollMs);
    }

    // A package the station cannot read whole is the package's error: journaled once and
    // acknowledged, so the controller goes on to the next one.
    const auto unreadable = [&](const QString &motivo) {
        thread.vERRO = station::ERROR_9997;
        thread.Monitoragem(station::ERROR_9997 + QStringLiteral(" - ") + motivo);
        ++r.opcPacotesTomados;
        r.opcIlegivelConfirmando = true;
        acknowledgeAsuan(thread);
        return QString();
    };
    QString package;
    for (int classe = 0; classe <= QtdeTagLeitura; ++classe) {
        QString motivo;
        bool sessaoPerdida = false;
        const std::optional<QString> valor = opc->LerClasse(classe, &motivo, &sessaoPerdida);
        if (!valor && sessaoPerdida)
            return lost(station::ERROR_9997, motivo);
        if (!valor)
            return unreadable(QStringLiteral("tag %1: %2").arg(classe).arg(motivo));
        if (valor->trimmed().isEmpty())
            continue;
        bool numeric = false;
        const double code = QLocale::c().toDouble(valor->trimmed(), &numeric);
        if (!numeric || code < 0 || code > 0xFFFF || code != std::trunc(code))
            return unreadable(QStringLiteral("caractere %1 inválido: %2").arg(classe).arg(*valor));
        // A character code 0 is a position the controller left empty.
        if (code != 0)
            package += QChar(char16_t(code));
    }
    thread.reportEquipment(station::Equipment::Conveyor, station::EquipmentHealth::Working);
    thread.Monitoragem(QStringLiteral("String Lida Atual = ") + package);
    thread.Monitoragem(QStringLiteral("FStringAnterior = ") + thread.FStringAnterior);
    if (!package.isEmpty() && package == thread.FStringAnterior) {
        // Taken already. While its handshake is still on its way, nothing to do; once it
        // was written, the controller presents the package again and waits: it is answered
        // again, without a second production.
        if (opc->identificadoresZerados() >= r.opcPacotesTomados) {
            ++r.opcPacotesTomados;
            thread.Monitoragem(QStringLiteral("Pacote repetido: confirmação reenviada"));
            answerAgain(thread);
        } else {
            thread.waitForStop(asuanPollMs);
        }
        return {};
    }
    ++r.opcPacotesTomados;
    if (package.isEmpty()) {
        thread.vERRO = station::ERROR_0001;
        // Taken as a failed reading, so the controller goes on to the next package.
        acknowledgeAsuan(thread);
    }
    return package;
}

void LeituraPacote::answerAgain(TThreadLeitura &thread)
{
    // The handshake of a package taken, then ready again, through the station's writes:
    // a write the server does not take waits, in order, and is written again once it can
    // be; its failure is journaled (ERROR_9998). Until the identifier is reset the package
    // is not counted as answered.
    QMetaObject::invokeMethod(
        &thread,
        [&thread] {
            thread.Sincronizar();
            thread.Aguardando();
        },
        Qt::QueuedConnection);
}

void LeituraPacote::acknowledgeAsuan(TThreadLeitura &thread)
{
    QMetaObject::invokeMethod(&thread, [&thread] { thread.Sincronizar(); }, Qt::QueuedConnection);
}

bool LeituraPacote::lineIsAvailable(qint64 line)
{
    db::SqlQuery &q = m_resources->Q_LinhaProducao;
    q.clearBindings();
    q.bind(QStringLiteral("id_linha_producao"), line).exec();
    return !q.isEmpty();
}

void LeituraPacote::clearReadBuffers(TThreadLeitura &thread) const
{
    // Done before the next package is awaited: a reading that comes after this must not
    // be cleared away.
    if (auto *equipment = dynamic_cast<StationLineEquipment *>(&thread.equipment())) {
        const std::shared_ptr<QSemaphore> done = equipment->clearReadBuffers();
        while (!done->tryAcquire(1, 50) && !thread.isInterruptionRequested()) {
        }
    }
}

} // namespace prodauto::rules
