#pragma once

#include "equipmentstatus.h"
#include "lastpackagepanel.h"
#include "lineequipment.h"
#include "mailbox.h"
#include "packagestages.h"
#include "pendingjournal.h"
#include "stationeventwriter.h"

#include "common/kavroutils.h"
#include "labels/printedowedlabels.h"
#include "platform/db/sqlquery.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <optional>

namespace prodauto::labels {
class LabelJobHandle;
}

namespace prodauto::station {

class WorkstationLog;
class TThreadLeitura;

// The conveyor vendors a production line names in FORNECEDOR_ESTEIRA_AUTOMAT.
namespace vendor {
inline const QString Asuan = QStringLiteral("Asuan");
inline const QString Aplipack = QStringLiteral("Aplipack");
inline const QString Torfresma = QStringLiteral("Torfresma");
inline const QString WRAutomacao = QStringLiteral("WR Automação");
}

// The reading thread reference: the running station's thread, or null. Used on the
// user-interface thread only.
inline QPointer<TThreadLeitura> ThreadLeitura;

// What the reading thread reads of the station form, copied on the user-interface thread
// when the thread is created (the line and the date stay locked while it runs).
struct StationFormCopy
{
    db::SqlQuery Q_Empresa;  // on the selected line's row
    db::SqlQuery Q_Parametros;
    db::SqlQuery Q_ParametrosProducao;
    db::SqlQuery Q_Processo;  // on its current row
    db::SqlQuery Q_ValidaTodasLinhasAplipack;
    db::SqlQuery Q_ValidaTodasLinhasTorfresma;
    db::SqlQuery Q_ValidaTodasLinhasWRAutomacao;
    QString edtestacao;
    QDate dataProducao;
    // The inspection-service number of the package's company, set by validation.
    int codigoSIF = 0;
};

// The replaceable parts of a reading thread: its package stages and its line equipment.
struct ReadingThreadParts
{
    std::unique_ptr<PackageStages> stages;
    std::unique_ptr<LineEquipment> equipment;
};

// The station's worker: one package per cycle, from the line to the journal. Created on
// the user-interface thread (Create) for the form's selected line, started by the form,
// and stopped by requestTermination(); the current package always finishes. It has its
// own database connection ("Data_Base" on this thread) and reaches the form only through
// calls queued to the user-interface thread.
class TThreadLeitura : public QThread
{
    Q_OBJECT

public:
    // Create: builds the thread, not started, for the station form's selected line, with
    // AEdit as its status line. The form owns it (Qt parent).
    TThreadLeitura(QLineEdit *AEdit, ReadingThreadParts parts, QObject *parent);
    ~TThreadLeitura() override;

    // False when the line equipment refused the start; the thread must not be started.
    bool isPrepared() const { return m_prepared; }

    // Status messages, run on the user-interface thread (queued by the loop).
    void Aguardando();
    void Sincronizar();
    // Refreshes the form's grid; user-interface thread.
    void ExecutaBotaoAtualizar();
    // Closes the line equipment when the station is stopped; user-interface thread.
    void DesconectarThread();
    // Clears the per-package state, here and in the form's reader and scale mailboxes.
    void LimparVariaveisLeitura();

    // True when the text is a number under the current locale.
    static bool TestaReal(const QString &texto);
    // The text preceded by "0"s up to `tamanho` characters.
    static QString CompletarZerosEsquerda(const QString &texto, int tamanho);

    // A line for the monitor log, from any thread: into the workstation log at once, onto
    // the form's monitor in the order of the calls.
    void Monitoragem(const QString &FMsg);
    // Writes a journal row with a new id and returns the id. A row written after its event
    // (`eventTime`, UTC) gets that moment as its creation time, on the server's clock.
    static qint64 GravarProducaoAutomatica(const JournalEntry &entry, const QDateTime &eventTime = {});

    // Answers the current package's controller connection with a text (8-bit), through
    // the user-interface thread; the answer is kept for a resend of the same package.
    void replyToController(const QString &text);
    // The controller sent the last package again (it missed the answer): the same answer.
    void resendLastReply();
    // Queues the waiting status, then the grid refresh: the end of a package.
    void queueWaitingAndRefresh();
    // A link to a device of the line went down, or came back; user-interface thread. Each
    // is a log line and a journal row; while a device is missing the status line names it.
    void reportLinkOutage(const QString &device, const QString &reason);
    void reportLinkRestored(const QString &device);
    // A journal row of the station itself (set-up) on the station's line; kept for later
    // when the database does not take it. Refreshes the grid.
    void journalStationEvent(const QString &text);
    // A link event's journal row: kept at once and written by the station's event writer
    // on a thread of its own, so the screen's thread never waits for the database.
    void journalLinkEvent(const QString &text);
    // What the thread, its stages or its equipment learnt of a piece of equipment, from
    // any thread: stamped now and handed to the screen's status strip (equipmentReported).
    void reportEquipment(Equipment equipment, EquipmentHealth health, const QString &detail = QString());

    // Asks the loop to end after the current package; wakes every wait. Any thread.
    void requestTermination();
    // Waits up to `timeoutMs` for a stop request; true when one was made.
    bool waitForStop(int timeoutMs) const;

    StationMailboxes &mailboxes() { return *m_mailboxes; }
    const StationFormCopy &form() const { return m_form; }
    StationFormCopy &form() { return m_form; }
    PackageStages &stages() { return *m_stages; }
    LineEquipment &equipment() { return *m_equipment; }
    // The loop's random numbers (sampling), seeded from the clock when the loop starts.
    QRandomGenerator &random() { return m_random; }
    // The server's date and time for the package being processed: read on first use and
    // kept until the next package, so one reading serves its checks, its lot and its entry.
    QDateTime packageServerTime();
    // The server's time as a statement of the package read it along the way: kept as the
    // package's when none was read yet.
    void notePackageServerTime(const QDateTime &when);

    // The package reading returned by GetValue.
    QString FRetorno;
    // The controller connection the current package came from (set by GetValue).
    quint64 controllerConnection = 0;
    // The form's status line.
    QPointer<QLineEdit> FEdit;
    // The previous reading of a conveyor line (repeat detection).
    QString FStringAnterior;
    // Fields of the current package.
    QString FCodigoProduto;
    QString FSequencialProduto;
    QString FNumeroCaixa;
    QString FTemperatura;
    QString FTipoLinha;
    QString FPecas;
    QString FPeso;
    QString FPesoUN;
    // Yield flag of the configuration; production, expiry and slaughter dates (null or a
    // QDateTime).
    QVariant utiliza_rendimento;
    QVariant data_producao;
    QVariant data_Validade;
    QVariant data_abate;
    QString Origem;
    double idioma_padrao = 0;
    double idioma = 0;
    double vEmpresa = 0;
    double vPesoPadraoReal = 0;
    double vIdProcesso = 0;
    double vIdLoteEntrada = 0;
    bool layout_padrao = true;
    QString numero_op;
    // OPC server and tag names of an "Asuan" station.
    QString TagServer;
    QString TagIdent;
    QString TagRead;
    QString TagWrite;
    // The error text of the current package; empty = no error.
    QString vERRO;
    // The line's conveyor vendor (vendor::…), or empty for a serial scale and reader.
    QString vEsteira;
    // A weighing is in progress (read by the equipment on the user-interface thread).
    std::atomic<bool> pesagemAtiva = false;
    // 1 = print an error label for a rejected package.
    qint32 vImprimiEtiquetaErro = 0;
    // The package's production line.
    qint32 vLinhaProducao = 0;

    // The thread's own copies of the form's queries (same SQL, this thread's connection).
    db::SqlQuery Q_DetalhesProduto;
    db::SqlQuery Q_OrdemProducao;
    db::SqlQuery Q_Prioridade_OP;
    db::SqlQuery Q_OrdemProducaoDefault;
    db::SqlQuery Q_Tara;
    db::SqlQuery Q_Aux;
    db::SqlQuery Q_LinhaProducao;
    db::SqlQuery Q_Layout_Ordem;
    db::SqlQuery Q_Layout;
    // The candidate orders of the current package, in the connection's scratch list.
    kavro::ScratchNumberList candidateOrders;

    // A box read again whose production entry still owes its label: that entry's id
    // (validation stops there; the label is printed instead of the box being refused).
    qint64 owedLabelEntry = 0;
    // The reading of the last package whose label did not print (empty when it printed): the
    // same text sent again is that box read again, not a controller repeating itself.
    QString owedLabelReading;
    // Entries whose label reached the printer while their owed-label mark could not be
    // cleared (the database was away, the station died in between): read again, the mark
    // goes and nothing is printed. Kept in the state folder, so a restart still knows.
    labels::PrintedOwedLabels labelledWhileMarked;
    // A box the controller sent again, with the same reading, after it was produced and
    // labelled a short while ago (the station restarted before the controller heard its
    // answer): that entry's id. It is answered as produced and journaled as a resend.
    qint64 resentEntry = 0;
    // The last label job started, until the next one.
    std::shared_ptr<labels::LabelJobHandle> v_gera_etiqueta;
    // Box number and movement species of the package's production entry.
    QString numero_caixa;
    QString v_especieMovimento;

    // Process type of the line and its origin letter; lot number and lot operation; sex.
    QString Operacao;
    QString v_origem;
    QString numero_lote;
    QString operacao_lote;
    QString sexo;
    // The printed date of the package (null or a QDateTime) and the production date.
    QVariant data_impressa;
    QDateTime p_data;
    // Order, lot, warehouse, packaging and standard-weight values of the package.
    double generica = 0;
    double vIdTabelaPcP = -1;
    double parametro_lote = 0;
    double codigo_almoxarifado = 0;
    double peso_embalagem_externa = 0;
    double tara_embalagem = 0;
    double peso_embalagem_agregado = 0;
    double taraAgregada = 0;
    double vUtilizaEmbalagemPlastica = 0;
    double pesopadraoMinimo = 0;
    double pesopadraoMaximo = 0;
    // The weight to record (kg), movement type, piece and weight limits and tares.
    double Peso_Gravar = 0;
    double tipo_movimento = 0;
    double peca_minima = 0;
    double peca_maxima = 0;
    double peso_maximo = 0;
    double peso_minimo = 0;
    double p_tara = 0;
    double p_pesoCarretilha = 0;
    double p_pesoGancheira = 0;
    // Kind of the movement.
    bool reimpressao = false;
    bool reprocessa = false;
    bool producao = false;
    // The order item carries its own label date; piece control against raw material;
    // the destination prints the production date as slaughter date.
    bool data_etiqueta_informada_op = false;
    bool utilizaControlePC = false;
    bool DataProducaoDataAbate = false;

    // The production line the station was started on.
    qint64 stationLine() const;

Q_SIGNALS:
    void equipmentReported(const prodauto::station::EquipmentReport &report);

protected:
    void run() override;

private:
    // A refused package whose journal row waits to be written with the rows of the packages
    // queued behind it, in one transaction: its answer goes out once the row is committed.
    struct HeldRejection
    {
        JournalEntry entry;
        QString reading;  // what the line sent (FRetorno)
        QString reply;    // the controller's answer; empty: none
        quint64 connection = 0;
        std::optional<PackageWeighing> weighing;
    };
    // At most this many rows, and this long after the first, wait for one write.
    static constexpr int MaxHeldRows = 100;
    static constexpr int MaxHeldMs = 50;

    void Execute();
    void writeRejection();
    // Writes the held rows, oldest first, in one transaction, then answers their packages
    // in order. When the database refuses them they are kept in the pending journal (on
    // disk) and answered, and the failure goes on; `currentIncluded` says whether the
    // package at hand is among them (it is answered then, and its failure journaled so).
    void writeHeldRejections(bool currentIncluded);
    // Keeps the held rows in the pending journal and answers their packages: the thread
    // ends on an error (or their write failed) before they were written.
    void keepHeldRejections(const QString &reason);
    // The workstation log's line for a journal row the database did not take, kept on disk.
    void logUnwrittenRow(const QString &reason, const JournalEntry &entry);
    void answerHeldRejections(const QList<HeldRejection> &held);
    // More controller messages wait to be read.
    bool messagesWaiting() const;
    void endWithError(const QString &message);
    void writePendingJournal();
    void sendReply(const QString &text, quint64 connection);
    void showMissingDevices();
    void reportThreadError(const QString &reason);
    // The weighing of a box refused for its weight, handed to the screen with its row.
    std::optional<PackageWeighing> refusedWeighing() const;
    void reportWeighing(const std::optional<PackageWeighing> &weighing);
    void processPackage();
    // Journals and answers a box resent after its production (resentEntry).
    void answerResend();
    bool isConveyorWithRepeatCheck() const;

    template<typename Function>
    void queueOnUiThread(Function &&function)
    {
        QMetaObject::invokeMethod(this, std::forward<Function>(function), Qt::QueuedConnection);
    }

    std::unique_ptr<PackageStages> m_stages;
    std::unique_ptr<LineEquipment> m_equipment;
    std::shared_ptr<StationMailboxes> m_mailboxes;
    std::shared_ptr<WorkstationLog> m_log;
    std::shared_ptr<PendingJournal> m_pendingJournal;
    std::shared_ptr<StationEventWriter> m_eventWriter;
    StationFormCopy m_form;
    QRandomGenerator m_random;
    QDateTime m_packageServerTime;
    mutable QMutex m_stopMutex;
    mutable QWaitCondition m_stopRequested;
    bool m_prepared = false;
    // The answer given to the last package of a controller (reading thread only).
    QString m_lastReply;
    QString m_lastReplyTo;  // the reading it answered
    // Refused packages whose rows wait to be written (reading thread only).
    QList<HeldRejection> m_held;
    QElapsedTimer m_heldSince;
    // The failure at hand was met writing held rows that include the current package: it
    // is journaled and answered already.
    bool m_failureAnswered = false;
    // The devices whose link is down now (user-interface thread).
    QStringList m_missingDevices;
};

} // namespace prodauto::station
