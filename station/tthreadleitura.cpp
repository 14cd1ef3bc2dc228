#include "tthreadleitura.h"

#include "common/operatormessages.h"

#include "errortexts.h"
#include "packagenumbers.h"
#include "tf_producaoautomatizada.h"
#include "stationstatements.h"
#include "workstationlog.h"

#include "common/apperror.h"
#include "common/kavroutils.h"
#include "platform/db/databaseerror.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QPlainTextEdit>

Q_LOGGING_CATEGORY(lcReadingThread, "prodauto.station.thread")

namespace prodauto::station {

namespace {

QString exceptionMessage(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e))
        return dbError->message();
    if (const auto *appError = dynamic_cast<const AppError *>(&e))
        return appError->message();
    return messageOf(e);
}

// The bound of the journal's text columns.
constexpr qsizetype journalTextBound = 4000;

// A text as the journal keeps it: cut to the column's bound, and without NUL characters,
// which a text column cannot hold (a controller may send any byte).
QVariant journalText(const QVariant &value)
{
    if (value.isNull())
        return value;
    QString text = value.toString().left(journalTextBound);
    text.replace(QChar(u'\0'), QChar::ReplacementCharacter);
    return text;
}

} // namespace

TThreadLeitura::TThreadLeitura(QLineEdit *AEdit, ReadingThreadParts parts, QObject *parent)
    : QThread(parent)
    , FEdit(AEdit)
    , m_stages(parts.stages ? std::move(parts.stages) : std::make_unique<IdlePackageStages>())
    , m_equipment(parts.equipment ? std::move(parts.equipment) : std::make_unique<NoLineEquipment>())
{
    TF_ProducaoAutomatizada *station = F_ProducaoAutomatizada;
    if (station) {
        m_mailboxes = station->mailboxes();
        m_log = station->workstationLog();
        m_pendingJournal = station->pendingJournal();
        m_eventWriter = station->eventWriter();
        m_form = station->readingThreadCopy();
        // The terminate notification: the form's handler, on the user-interface thread.
        const QPointer<TThreadLeitura> self(this);
        connect(this, &QThread::finished, station, [station, self] { station->ExecutarDepoisThread(self); },
                Qt::QueuedConnection);
        connect(this, &TThreadLeitura::equipmentReported, station, &TF_ProducaoAutomatizada::showEquipment,
                Qt::QueuedConnection);
    } else {
        m_mailboxes = std::make_shared<StationMailboxes>();
        m_pendingJournal = std::make_shared<PendingJournal>();
        m_eventWriter = std::make_shared<StationEventWriter>(m_pendingJournal);
    }

    // Without a station form (a thread built for the package rules alone) there is no line row.
    if (m_form.Q_Empresa.hasColumn(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT"))) {
        vEsteira = m_form.Q_Empresa.toString(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT"));
        vImprimiEtiquetaErro = qint32(m_form.Q_Empresa.toInt(QStringLiteral("IMPRIME_ETIQUETA_ERRO")));
    }
    if (station)
        station->mmMonitorar->clear();

    // The thread's queries and its peripherals, or the OPC session of an "Asuan" line.
    m_prepared = m_equipment->prepare(*this);
}

TThreadLeitura::~TThreadLeitura()
{
    if (isRunning()) {
        requestTermination();
        wait();
    }
}

void TThreadLeitura::run()
{
    // What this thread (and the label jobs it waits for) tells the operator never holds the
    // line: boxes go on being taken while a message waits for its answer.
    const OperatorMessages::LineWork lineWork;
    Execute();
}

bool TThreadLeitura::isConveyorWithRepeatCheck() const
{
    return vEsteira == vendor::Asuan || vEsteira == vendor::Torfresma || vEsteira == vendor::WRAutomacao;
}

qint64 TThreadLeitura::stationLine() const
{
    return m_form.Q_Empresa.toInt(QStringLiteral("ID_LINHA_PRODUCAO"));
}

void TThreadLeitura::Execute()
{
    queueOnUiThread([this] { Aguardando(); });
    FStringAnterior.clear();
    // A thread that ended on an error left its package unwritten: the controller's same
    // message again is that box again.
    m_mailboxes->vControleValor.clear();
    m_random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));

    try {
        writePendingJournal();
        m_stages->settlePrintedLabels(*this);
        m_stages->journalInterruptedLabels(*this);
        while (!isInterruptionRequested()) {
            m_failureAnswered = false;
            LimparVariaveisLeitura();
            FRetorno = m_stages->GetValue(*this);
            if (!FRetorno.isEmpty()) {
                Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + FRetorno);
                queueOnUiThread([this] { Sincronizar(); });
                if (isConveyorWithRepeatCheck())
                    FStringAnterior = FRetorno;
                processPackage();
            }
            if (!vERRO.isEmpty())
                writeRejection();
            // A failure of the station's own (its database, its label) is no answer about
            // the box: the same message again is the box read again.
            if (vERRO.startsWith(QLatin1String("ERROR_999")))
                m_mailboxes->vControleValor.clear();
            if (!FRetorno.isEmpty() || !vERRO.isEmpty()) {
                writePendingJournal();
                m_stages->settlePrintedLabels(*this);
                reportEquipment(Equipment::Database, EquipmentHealth::Working);
            }
        }
        LimparVariaveisLeitura();
        writeHeldRejections(true);
    } catch (const std::exception &e) {
        keepHeldRejections(exceptionMessage(e));
        if (dynamic_cast<const db::DatabaseError *>(&e))
            reportEquipment(Equipment::Database, EquipmentHealth::Failed, exceptionMessage(e));
        endWithError(exceptionMessage(e));
    } catch (...) {
        keepHeldRejections(QStringLiteral("Erro desconhecido"));
        endWithError(QStringLiteral("Erro desconhecido"));
    }

    // The end steps, after a stop request or an error.
    pesagemAtiva = false;
    queueOnUiThread([this] { m_equipment->close(*this); });
    Monitoragem(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    Monitoragem(QStringLiteral("Finally do execute \"Terminate\""));
    requestInterruption();
}

void TThreadLeitura::processPackage()
{
    m_packageServerTime = QDateTime();
    m_stages->validatePackage(*this);
    if (!vERRO.isEmpty())
        return;
    // The rows of the packages refused before this one come first.
    writeHeldRejections(false);
    if (owedLabelEntry > 0) {
        // Recorded before: only its label is missing.
        m_stages->printOwedLabel(*this);
        return;
    }
    if (resentEntry > 0) {
        answerResend();
        return;
    }
    {
        // The lot, the pre-label, the entry, the order item and the journal row of a package
        // are written together or not at all, before its label is asked for: a failure
        // leaves nothing behind, and the package produces once when it is read again.
        db::Transaction pacote;
        try {
            m_stages->separateLot(*this);
            if (vERRO.isEmpty())
                m_stages->recordProduction(*this);
            pacote.commit();
        } catch (...) {
            vIdLoteEntrada = 0;  // rolled back with the rest
            throw;
        }
    }
    if (vERRO.isEmpty())
        m_stages->requestLabel(*this);
}

void TThreadLeitura::answerResend()
{
    // Produced and labelled before: no second entry, only the row that says it came again.
    const QString text = QStringLiteral("Reenvio de caixa já produzida e etiquetada (lote entrada %1)").arg(resentEntry);
    Monitoragem(text);
    JournalEntry entry;
    entry.id_linha_producao = vLinhaProducao != 0 ? qint64(vLinhaProducao) : stationLine();
    entry.string_plc = db::textOrNull(FRetorno);
    if (!FNumeroCaixa.isEmpty())
        entry.id_pre_etiqueta = numberFromText(FNumeroCaixa);
    entry.mensagem_erro = text;
    GravarProducaoAutomatica(entry);
    if (vEsteira == vendor::Torfresma)
        replyToController(QStringLiteral("200: Transação OK"));
    queueWaitingAndRefresh();
}

void TThreadLeitura::writeRejection()
{
    if (isConveyorWithRepeatCheck())
        FStringAnterior = FRetorno;

    JournalEntry entry;
    entry.id_linha_producao = vLinhaProducao != 0 ? qint64(vLinhaProducao) : stationLine();
    entry.string_plc = db::textOrNull(FRetorno);
    entry.id_tabela_pcp = numero_op.isEmpty() ? QVariant() : numberFromText(numero_op);
    entry.mensagem_erro = vERRO;
    // A pre-label the line never made (ERROR_0004) has no id to refer to.
    if (!FNumeroCaixa.isEmpty() && vERRO != ERROR_0004)
        entry.id_pre_etiqueta = numberFromText(FNumeroCaixa);
    if (vIdLoteEntrada > 0)
        entry.id_lote_entrada = qint64(vIdLoteEntrada);
    entry.data_producao = db::dateTimeOrNull(data_producao);
    const QString reply = vEsteira == vendor::Torfresma ? QStringLiteral("400: ") + vERRO : QString();
    entry.when = QDateTime::currentDateTimeUtc();

    if (vImprimiEtiquetaErro == 1 || vIdLoteEntrada > 0) {
        // An error label carries its row's id, and a row about an entry is read by the next
        // package's checks: written now, after the rows held before it.
        writeHeldRejections(false);
        qint64 id = 0;
        try {
            id = GravarProducaoAutomatica(entry);
        } catch (const std::exception &e) {
            // The refusal (a label that failed, say) stands: its row is kept on disk and
            // written later, the package answered with it, and the thread ends on the
            // database's error without a failure row of its own for the package.
            m_held.append({entry, FRetorno, reply, controllerConnection, refusedWeighing()});
            keepHeldRejections(exceptionMessage(e));
            m_failureAnswered = true;
            throw;
        }
        reportWeighing(refusedWeighing());
        if (vImprimiEtiquetaErro == 1)
            m_stages->ImpressaoErro(*this, 1, QString::number(id), idioma_padrao);
        if (!reply.isEmpty())
            replyToController(reply);
        queueWaitingAndRefresh();
        return;
    }
    // A flood of refusals is journaled at the line's pace: one commit for the packages
    // queued behind each other, each answered once its row is on disk.
    if (m_held.isEmpty())
        m_heldSince.start();
    m_held.append({entry, FRetorno, reply, controllerConnection, refusedWeighing()});
    if (!messagesWaiting() || m_held.size() >= MaxHeldRows || m_heldSince.hasExpired(MaxHeldMs))
        writeHeldRejections(true);
}

void TThreadLeitura::answerHeldRejections(const QList<HeldRejection> &held)
{
    for (const HeldRejection &row : held) {
        reportWeighing(row.weighing);
        if (!row.reply.isEmpty()) {
            m_lastReply = row.reply;
            m_lastReplyTo = row.reading;
            sendReply(row.reply, row.connection);
        }
    }
    queueWaitingAndRefresh();
}

void TThreadLeitura::keepHeldRejections(const QString &reason)
{
    if (m_held.isEmpty())
        return;
    // On disk before their packages hear of them, and written from there later.
    const QList<HeldRejection> held = std::exchange(m_held, {});
    QList<JournalEntry> entries;
    for (const HeldRejection &row : held) {
        entries << row.entry;
        logUnwrittenRow(reason, row.entry);
    }
    m_pendingJournal->keep(entries);
    answerHeldRejections(held);
}

void TThreadLeitura::logUnwrittenRow(const QString &reason, const JournalEntry &entry)
{
    const QString text = QStringLiteral("Falha ao gravar o erro no banco de dados: ") + reason + QStringLiteral(" | ")
        + entry.mensagem_erro.toString() + QStringLiteral(" | gravado quando o banco de dados voltar");
    qCCritical(lcReadingThread).noquote() << text;
    Monitoragem(text);
}

void TThreadLeitura::writeHeldRejections(bool currentIncluded)
{
    if (m_held.isEmpty())
        return;
    try {
        db::Transaction rows;
        for (const HeldRejection &row : m_held)
            GravarProducaoAutomatica(row.entry);
        rows.commit();
    } catch (const std::exception &e) {
        keepHeldRejections(exceptionMessage(e));
        m_failureAnswered = currentIncluded;
        throw;
    }
    answerHeldRejections(std::exchange(m_held, {}));
}

bool TThreadLeitura::messagesWaiting() const
{
    return m_mailboxes->vRetornossServerAutomatizacao.size() + m_mailboxes->vRetornossClientAutomatizacao.size() > 0;
}

std::optional<PackageWeighing> TThreadLeitura::refusedWeighing() const
{
    // What a box refused for its weight weighed, and what it had to: the screen shows both
    // with its journal row.
    const int code = journalErrorCode(vERRO);
    const bool standardWeight = code == 15;
    if (code != 3 && code != 7 && code != 8 && code != 9 && !standardWeight)
        return std::nullopt;
    return PackageWeighing{FRetorno, standardWeight ? vPesoPadraoReal : Peso_Gravar,
                           standardWeight ? pesopadraoMinimo : peso_minimo,
                           standardWeight ? pesopadraoMaximo : peso_maximo};
}

void TThreadLeitura::reportWeighing(const std::optional<PackageWeighing> &weighing)
{
    if (!weighing)
        return;
    queueOnUiThread([weighing = *weighing] {
        if (TF_ProducaoAutomatizada *station = F_ProducaoAutomatizada)
            station->noteWeighing(weighing);
    });
}

void TThreadLeitura::queueWaitingAndRefresh()
{
    queueOnUiThread([this] { Aguardando(); });
    queueOnUiThread([this] { ExecutaBotaoAtualizar(); });
}

void TThreadLeitura::endWithError(const QString &message)
{
    Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + message);
    vERRO = ERROR_9999;
    if (m_failureAnswered) {
        // The package at hand was journaled (kept) and answered with the rows held with it.
        queueOnUiThread([this, message] { reportThreadError(message); });
        reportEquipment(Equipment::Database, EquipmentHealth::Failed, message);
        m_pendingJournal->writeAll();
        queueOnUiThread([this] { ExecutaBotaoAtualizar(); });
        return;
    }

    JournalEntry entry;
    // The station's line when the package's line is not known yet, so the row shows on
    // the station's own grid.
    entry.id_linha_producao = vLinhaProducao != 0 ? qint64(vLinhaProducao) : stationLine();
    entry.string_plc = db::textOrNull(FRetorno);
    entry.mensagem_erro = QString(vERRO + QLatin1Char('-') + message);
    try {
        if (!FNumeroCaixa.isEmpty())
            entry.id_pre_etiqueta = numberFromText(FNumeroCaixa);
    } catch (const std::exception &) {
        // A pre-label that is no number is left out: the row must still be written.
    }
    if (vIdLoteEntrada > 0)
        entry.id_lote_entrada = qint64(vIdLoteEntrada);
    entry.data_producao = db::dateTimeOrNull(data_producao);
    // The row is kept on disk before the controller hears of the failure, and written from
    // there: the database may hold the write for its whole busy timeout, and a host killed
    // meanwhile must not lose a row its answer told of.
    m_pendingJournal->keep(entry);

    if (vEsteira == vendor::Torfresma || vEsteira == vendor::WRAutomacao)
        replyToController(QStringLiteral("500: ") + vERRO + QLatin1Char('-') + message);
    queueOnUiThread([this, message] { reportThreadError(message); });

    QString reason;
    m_pendingJournal->writeAll(&reason);
    if (!reason.isEmpty()) {
        // The database itself is failing: the workstation log keeps the event, and the row
        // is written when the database is back.
        logUnwrittenRow(reason, entry);
        reportEquipment(Equipment::Database, EquipmentHealth::Failed, reason);
    }
    queueOnUiThread([this] { ExecutaBotaoAtualizar(); });
}

void TThreadLeitura::reportLinkOutage(const QString &device, const QString &reason)
{
    if (!m_missingDevices.contains(device))
        m_missingDevices << device;
    const QString text = QStringLiteral("Falha de comunicação com %1: %2").arg(device, reason);
    qCWarning(lcReadingThread).noquote() << text;
    Monitoragem(text);
    showMissingDevices();
    journalLinkEvent(text);
}

void TThreadLeitura::reportLinkRestored(const QString &device)
{
    m_missingDevices.removeAll(device);
    const QString text = QStringLiteral("Comunicação restabelecida com %1").arg(device);
    qCInfo(lcReadingThread).noquote() << text;
    Monitoragem(text);
    if (!m_missingDevices.isEmpty())
        showMissingDevices();
    else if (isRunning())
        Aguardando();
    journalLinkEvent(text);
}

void TThreadLeitura::showMissingDevices()
{
    if (!FEdit)
        return;
    QStringList shown;
    for (const QString &device : std::as_const(m_missingDevices))
        shown << translatedDeviceName(device);
    FEdit->setText(tr("Sem comunicação: %1 - reconectando...").arg(shown.join(QStringLiteral(", "))));
}

void TThreadLeitura::journalStationEvent(const QString &text)
{
    QString kept;
    if (m_pendingJournal->writeEvent(stationLine(), text, &kept)) {
        ExecutaBotaoAtualizar();
    } else {
        Monitoragem(kept);
        reportEquipment(Equipment::Database, EquipmentHealth::Failed, kept);
    }
}

void TThreadLeitura::journalLinkEvent(const QString &text)
{
    // Called on the screen's thread: a server that does not answer must not freeze it.
    m_eventWriter->post(stationLine(), text);
}

void TThreadLeitura::reportEquipment(Equipment equipment, EquipmentHealth health, const QString &detail)
{
    Q_EMIT equipmentReported(EquipmentReport{equipment, health, detail, QDateTime::currentDateTime()});
}

void TThreadLeitura::writePendingJournal()
{
    if (m_pendingJournal->size() == 0)
        return;
    const int written = m_pendingJournal->writeAll();
    if (written > 0) {
        Monitoragem(QStringLiteral("Gravados %1 registros de erro pendentes desde a falha do banco de dados").arg(written));
        queueOnUiThread([this] { ExecutaBotaoAtualizar(); });
    }
}

qint64 TThreadLeitura::GravarProducaoAutomatica(const JournalEntry &entry, const QDateTime &eventTime)
{
    db::SqlQuery insert;
    if (eventTime.isValid()) {
        insert.setSql(statements::Q_InsereProducao_AutomaticaPendente(insert.dialect()));
        insert.bind(QStringLiteral("idade_segundos"), qMax<qint64>(0, eventTime.secsTo(QDateTime::currentDateTimeUtc())))
            .bind(QStringLiteral("momento_evento"), qMin(eventTime, QDateTime::currentDateTimeUtc()).toLocalTime());
    } else {
        insert.setSql(statements::Q_InsereProducao_Automatica(insert.dialect()));
    }
    insert.bind(QStringLiteral("id_linha_producao"), db::orNull(entry.id_linha_producao, db::typedNull<qlonglong>()))
        .bind(QStringLiteral("id_pre_etiqueta"), db::orNull(entry.id_pre_etiqueta, db::typedNull<qlonglong>()))
        .bind(QStringLiteral("id_lote_entrada"), db::orNull(entry.id_lote_entrada, db::typedNull<qlonglong>()))
        .bind(QStringLiteral("data_producao"), db::orNull(entry.data_producao, db::typedNull<QDateTime>()))
        .bind(QStringLiteral("string_plc"), db::orNull(journalText(entry.string_plc), db::typedNull<QString>()))
        .bind(QStringLiteral("mensagem_erro"), db::orNull(journalText(entry.mensagem_erro), db::typedNull<QString>()))
        .bind(QStringLiteral("id_tabela_pcp"), db::orNull(entry.id_tabela_pcp, db::typedNull<qlonglong>()))
        .exec();
    return insert.toInt(QStringLiteral("ID_PRODUCAO_AUTOMATICA"));
}

void TThreadLeitura::replyToController(const QString &text)
{
    m_lastReply = text;
    m_lastReplyTo = FRetorno;
    sendReply(text, controllerConnection);
}

void TThreadLeitura::resendLastReply()
{
    // The answer the package had, or has once its row is written.
    writeHeldRejections(false);
    if (!m_lastReply.isEmpty() && m_lastReplyTo == FStringAnterior)
        sendReply(m_lastReply, controllerConnection);
}

void TThreadLeitura::sendReply(const QString &text, quint64 connection)
{
    // Controllers take 8-bit text; Latin-1 is the code page of the plants' Portuguese.
    const QByteArray data = text.toLatin1();
    queueOnUiThread([this, connection, data] { m_equipment->sendToController(connection, data); });
}

void TThreadLeitura::reportThreadError(const QString &reason)
{
    if (TF_ProducaoAutomatizada *station = F_ProducaoAutomatizada)
        station->reportThreadError(reason);
}

void TThreadLeitura::Aguardando()
{
    QString status;
    if (vEsteira == vendor::Aplipack) {
        status = tr("ERP Disponível - Aguardando Retorno Server Aplipack...");
    } else if (vEsteira == vendor::Asuan) {
        m_equipment->EscreveItemOPC(TagWrite, 98, QStringLiteral("1"));
        status = tr("ERP Disponível - Aguardando Retorno...");
    } else {
        status = tr("ERP Disponível - Aguardando...");
    }
    // A device still away stays on the status line: the station waits, but the operator
    // must see what it cannot reach (a scale lost while the thread starts or between
    // two packages).
    if (!m_missingDevices.isEmpty())
        showMissingDevices();
    else if (FEdit)
        FEdit->setText(status);
    if (vEsteira == vendor::Asuan)
        Monitoragem(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 1"));
}

void TThreadLeitura::Sincronizar()
{
    if (vEsteira == vendor::Aplipack) {
        if (FEdit)
            FEdit->setText(tr("Executando Processo..."));
    } else if (vEsteira == vendor::Asuan) {
        m_equipment->EscreveItemOPC(TagWrite, 98, QStringLiteral("0"));
        if (FEdit)
            FEdit->setText(tr("Processando Retorno..."));
        Monitoragem(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 0"));
        m_equipment->EscreveItemOPC(TagRead, 99, QStringLiteral("0"));
        Monitoragem(QStringLiteral("DTR: ") + TagRead + QStringLiteral(" = 0"));
    } else if (FEdit) {
        FEdit->setText(tr("Lendo Peso..."));
    }
}

void TThreadLeitura::ExecutaBotaoAtualizar()
{
    if (TF_ProducaoAutomatizada *station = F_ProducaoAutomatizada)
        station->requestJournalRefresh();
}

void TThreadLeitura::DesconectarThread()
{
    const bool conveyor = vEsteira == vendor::Aplipack || vEsteira == vendor::Torfresma
        || vEsteira == vendor::WRAutomacao || vEsteira == vendor::Asuan;
    if (!conveyor)
        pesagemAtiva = false;
    m_equipment->disconnect(*this);
}

QDateTime TThreadLeitura::packageServerTime()
{
    if (!m_packageServerTime.isValid())
        m_packageServerTime = kavro::DataHoraServidor();
    return m_packageServerTime;
}

void TThreadLeitura::notePackageServerTime(const QDateTime &when)
{
    if (!m_packageServerTime.isValid() && when.isValid())
        m_packageServerTime = when;
}

void TThreadLeitura::LimparVariaveisLeitura()
{
    m_packageServerTime = QDateTime();
    m_mailboxes->vRetornoComPortLeitor.clear();
    m_mailboxes->vRetornoComPortBalanca.clear();
    vERRO.clear();
    FCodigoProduto.clear();
    FNumeroCaixa.clear();
    FTemperatura.clear();
    FTipoLinha.clear();
    FPecas.clear();
    FPeso.clear();
    FPesoUN.clear();
    FSequencialProduto.clear();
    FRetorno.clear();
    numero_op.clear();
    layout_padrao = true;
    data_producao = QVariant();
    data_Validade = QVariant();
    data_abate = QVariant();
    vIdLoteEntrada = 0;
    owedLabelEntry = 0;
    resentEntry = 0;
    vPesoPadraoReal = 0;
    vIdProcesso = 0;
    vEmpresa = 0;
    // Set only for an item with a lot parameter: a box of any other item has none.
    parametro_lote = 0;
    operacao_lote.clear();
    numero_lote.clear();
}

bool TThreadLeitura::TestaReal(const QString &texto)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    locale.toDouble(texto.trimmed(), &ok);
    return ok;
}

QString TThreadLeitura::CompletarZerosEsquerda(const QString &texto, int tamanho)
{
    return texto.size() >= tamanho ? texto : QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

void TThreadLeitura::Monitoragem(const QString &FMsg)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = monitorLine(now, FMsg);
    if (m_log)
        m_log->append(now.date(), line);
    queueOnUiThread([line] {
        if (TF_ProducaoAutomatizada *station = F_ProducaoAutomatizada)
            station->appendMonitorLine(line);
    });
}

void TThreadLeitura::requestTermination()
{
    requestInterruption();
    {
        QMutexLocker lock(&m_stopMutex);
        m_stopRequested.wakeAll();
    }
    m_mailboxes->wakeAll();
}

bool TThreadLeitura::waitForStop(int timeoutMs) const
{
    QMutexLocker lock(&m_stopMutex);
    if (isInterruptionRequested())
        return true;
    m_stopRequested.wait(&m_stopMutex, QDeadlineTimer(timeoutMs));
    return isInterruptionRequested();
}

QString IdlePackageStages::GetValue(TThreadLeitura &thread)
{
    thread.waitForStop(250);
    return {};
}

} // namespace prodauto::station
