#pragma once

#include "etiqueta.h"
#include "labeljobhandle.h"
#include "labelprinter.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace prodauto::labels {

// Ends a label job quietly: the operator has been told already and nothing more is undone.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// One label job: a worker thread that makes the requested copies of a label. For each copy
// it draws a box number, runs the label checks, records the production lot and its side
// effects, prints the label's layouts and refreshes the station screen, whose components it
// touches only through blocking calls to the user-interface thread. Jobs that print straight
// to a port hold the print lock (SecaoImpressao) for the whole job; spooler jobs take none.
//
// CriarEtq starts a job on its own thread, which frees itself once the job has ended; the
// creator keeps only the returned handle. A job built with the constructor is not started:
// its operations then run on the calling thread (on that thread's connection).
class TGeraEtiquetaTesteira : public QThread
{
    Q_OBJECT

public:
    // `aoImprimir` runs on the job's thread the moment every copy has reached the printer,
    // before anything else of the job can fail: where the creator records the label printed.
    static std::shared_ptr<LabelJobHandle> CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                                    std::shared_ptr<LabelPrinter> impressora,
                                                    std::function<void()> aoImprimir = {});

    TGeraEtiquetaTesteira(const TEtiqueta &etq, bool etqInterna, std::shared_ptr<LabelPrinter> impressora,
                          QObject *parent = nullptr);
    ~TGeraEtiquetaTesteira() override;

    // State of the job, read and written on the label thread (the printer uses them too).
    bool validouEtq = false;              // the current copy passed the checks
    bool etiquetaImpressa = false;        // the last layout printed
    bool Impressaodll = false;            // the current layout goes out without a print file
    QString mensagemSincronizada;         // the next operator message
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    int quantidadeEtiquetasInternas = 0;  // internal labels: how many were asked for
    TEtiqueta etiqueta;                   // the job's own copy of the request
    QString dataBaseNameThread;           // connection alias of the job's statements
    std::atomic<bool> FprocessoTerminado{false};

    // The copy loop. Database errors other than the ones the steps handle propagate, after
    // the print lock has been released.
    void Execute();

    QString ObterNumeroCaixa();
    void markSecondCopy();
    void RegistrarSegundaVia();

    // The label checks of the current copy; `agora` is the server's date and time, read once.
    void ValidarEtiqueta();
    void ValidarEtiqueta(const QDateTime &agora);

    // Prints the primary or the secondary layout through the job's printer; true when it
    // printed, or when the request has no secondary layout. Undoes the copy's production when
    // the printer says so; throws SilentAbort when the printer ends the job.
    bool ImprimirLayout(bool secundario);

    // Production lot records of the current copy.
    void GerarLoteEntrada();
    void AtualizarLoteAbate();
    void AtualizarPrateleira();
    void MarcarRegistroAbateImpresso();
    void CancelarProducao(const QString &motivo);

    // Shows mensagemSincronizada with tamanhoFonteMsg and disparaSomErro to the operator.
    void MostrarMensagem();
    // Sets the three message fields, then shows the message.
    void MostrarMensagem(const QString &texto, int tamanhoFonte, bool somErro);

    // Screen operations: each runs on the user-interface thread and does nothing when its
    // component is absent.
    void IniciarStatusImpressao();
    void IniciarBarraProgresso();
    void AvancarBarraProgresso();
    void AtualizarStatusImpressao();
    void AtualizarRastreabilidade();
    void AtualizarResumo();
    void AtualizarPallet();
    void AtualizarSaldoProducao();
    void MostrarConfirmaPesagem();
    void OcultarConfirmaPesagem();

protected:
    void run() override;

private:
    friend class LabelThreadReserve;
    static std::shared_ptr<LabelJobHandle> startJob(TGeraEtiquetaTesteira *job);
    void takeRequest(const TEtiqueta &etq, bool etqInterna);
    // Execute, with whatever ends the job logged: a job's failure ends the job, never its thread.
    void runJob();
    void PrepararExecucao();
    // Makes the next copy; false when the job must not make further copies.
    bool makeCopy();
    bool terminationRequested() const;
    void reprocessPreviousBox();
    void linkInternalLabels();
    void insertStationJournalRow();
    // Runs a screen operation on the user-interface thread and waits for it (or not).
    enum class ScreenWait { Wait, DoNotWait };
    static void onScreen(const std::function<void()> &operation, ScreenWait wait = ScreenWait::Wait);
    // Runs it there without waiting.
    static void behindTheJob(const std::function<void()> &operation);

    std::shared_ptr<LabelPrinter> m_impressora;
    std::shared_ptr<LabelJobHandle> m_handle;
    std::function<void()> m_aoImprimir;
};

// The label thread of one creator (a station). Started with the station, it logs in while
// the station waits for its first package, then makes the station's label jobs one after the
// other on that one connection, whose statements stay prepared: a label pays no login, no
// session set-up and no fresh prepare of its statements. Each request is still a job of its
// own as the station sees it, with a state of its own and a handle finished when it has
// ended. A connection lost between jobs is opened again by the next job's first statement.
class LabelThreadReserve
{
public:
    // With `lineWork`, the thread's jobs are the line's work: their operator messages do
    // not wait for the operator (see OperatorMessages::LineWork).
    explicit LabelThreadReserve(std::shared_ptr<LabelPrinter> impressora, bool lineWork = false);
    // Lets the jobs requested already end, then ends the thread and waits until it has ended
    // (its connection closed).
    ~LabelThreadReserve();
    LabelThreadReserve(const LabelThreadReserve &) = delete;
    LabelThreadReserve &operator=(const LabelThreadReserve &) = delete;

    // Queues the label job of `etq` on the thread; without one (it could not be started) the
    // job starts on a thread of its own, as TGeraEtiquetaTesteira::CriarEtq does.
    std::shared_ptr<LabelJobHandle> CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                             std::function<void()> aoImprimir = {});
    // Queues other label work of the creator's on the thread, in turn with its jobs and on
    // its connection (a reprint); what the task raises is logged. Without a thread the task
    // runs on a thread of its own.
    std::shared_ptr<LabelJobHandle> post(std::function<void()> task);

    struct Requests;

private:
    std::shared_ptr<LabelPrinter> m_impressora;
    std::shared_ptr<Requests> m_requests;
    std::shared_ptr<LabelJobHandle> m_threadEnded;
    std::unique_ptr<QThread> m_thread;
};

} // namespace prodauto::labels
