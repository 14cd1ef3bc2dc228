/*
 * Makes labels on worker threads: a request is copied into a job, which runs through its copies
 * one by one, drawing box numbers, checking, recording, printing and refreshing the station
 * screen. A job either owns its thread (startJob, run) or is run by a LabelThreadReserve, whose
 * single thread takes requests from a mutex-guarded queue; both end in runJob and Execute. The
 * creator sees the job only through a shared handle, finished when the job or its thread has
 * ended. Screen work is handed to the application's thread by onScreen, usually blocking the label
 * thread, so whoever waits there for a job must keep serving events.
 */
#include "geraetiquetatesteira.h"

#include "labelmessages.h"
#include "numerocaixa.h"
#include "secaoimpressao.h"

#include "common/apperror.h"
#include "common/operatormessages.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutexLocker>
#include <QScopeGuard>

#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcLabelJob, "prodauto.labels.job")

namespace prodauto::labels {

using db::SqlQuery;

namespace {

// Finishes the handle of the job that ran on this thread when the thread itself ends: C++
// thread-local objects are destroyed after Qt has released the thread's own storage (its
// database connection clone among it), so a creator that has waited finds it all released.
struct HandleAtThreadExit
{
    // Stays null on a thread that never set it; the destructor then does nothing.
    std::shared_ptr<LabelJobHandle> handle;
    ~HandleAtThreadExit()
    {
        if (handle)
            handle->finish();
    }
};

thread_local HandleAtThreadExit handleAtThreadExit;

// Compared with the upper-cased box number, so any casing in the request matches.
const QString Isento = QStringLiteral("ISENTO");

} // namespace

// The callback is stored before startJob, because the new thread reads it without a lock.
std::shared_ptr<LabelJobHandle> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                                                 std::shared_ptr<LabelPrinter> impressora,
                                                                 std::function<void()> aoImprimir)
{
    auto *job = new TGeraEtiquetaTesteira(etq, etqInterna, std::move(impressora));
    job->m_aoImprimir = std::move(aoImprimir);
    return startJob(job);
}

// Starts a heap-allocated job and gives up ownership of it. The handle must be in place before
// start(), since run() copies it at once.
std::shared_ptr<LabelJobHandle> TGeraEtiquetaTesteira::startJob(TGeraEtiquetaTesteira *job)
{
    auto handle = std::make_shared<LabelJobHandle>();
    job->m_handle = handle;
    // Connected before start(), so that even a job that ends immediately is freed.
    connect(job, &QThread::finished, job, &QObject::deleteLater);
    job->start();
    // Neither running nor finished means that no thread came up: finished() will never be emitted,
    // so the job is deleted here and the creator gets an exception instead of a handle that would
    // never finish.
    if (!job->isRunning() && !job->isFinished()) {
        delete job;
        throw AppError(QStringLiteral("Não foi possível iniciar a geração de etiquetas."));
    }
    // The job frees itself through the main thread's event loop, whichever thread made it.
    if (QCoreApplication *app = QCoreApplication::instance())
        job->moveToThread(app->thread());
    // The local handle is returned, not the job's member: after the move the main thread may
    // delete the job at any moment.
    return handle;
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta &etq, bool etqInterna,
                                             std::shared_ptr<LabelPrinter> impressora, QObject *parent)
    : QThread(parent)
    , m_impressora(std::move(impressora))
{
    takeRequest(etq, etqInterna);
}

// Copies the request and settles what kind of label it is. Internal labels are printed once,
// whatever the amount asked for: with qtdEtiquetas = 5, quantidadeEtiquetasInternas becomes 5 and
// the copy loop runs for 1. The amount has to be saved before it is overwritten.
void TGeraEtiquetaTesteira::takeRequest(const TEtiqueta &etq, bool etqInterna)
{
    etiqueta = etq;
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        // An ordinary label must not carry over settings of an internal one that the creator left
        // in the request.
        etiqueta.Q_ParametrosAdicionais.reset();
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    // A blank alias falls back to "data_base", the same alias that connectAhead logs in with on a
    // reserve thread.
    dataBaseNameThread = etiqueta.dataBaseName.trimmed();
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira()
{
    // Destroying a QThread that is still running aborts the program. For a job that was never
    // started, as on the reserve thread, this returns at once.
    wait();
}

// Only a job with a thread of its own comes through here. The handle is not finished at the end of
// this method but by the thread-local destructor, later, when the thread's storage is gone.
void TGeraEtiquetaTesteira::run()
{
    handleAtThreadExit.handle = m_handle;
    runJob();
}

// The outermost barrier for exceptions: one leaving a thread function would terminate the program,
// and on the reserve thread it would also take the queued jobs with it. The creator learns nothing
// of the error from here; it is only logged.
void TGeraEtiquetaTesteira::runJob()
{
    try {
        Execute();
    } catch (const std::exception &e) {
        qCWarning(lcLabelJob).noquote() << "Label job for box" << etiqueta.numeroCaixa << "ended:" << messageOf(e);
    } catch (...) {
        qCWarning(lcLabelJob).noquote() << "Label job for box" << etiqueta.numeroCaixa << "ended by an unknown error";
    }
}

// A stop can come through QThread or through the handle. A job run by the reserve is never started
// as a thread, so there only the handle counts. A job built directly has no handle, hence the null
// test.
bool TGeraEtiquetaTesteira::terminationRequested() const
{
    return isInterruptionRequested() || (m_handle && m_handle->isTerminationRequested());
}

void TGeraEtiquetaTesteira::Execute()
{
    // Optional because a spooler job takes no lock; when engaged it is held across all copies, so
    // labels of two direct-to-port jobs cannot interleave.
    std::optional<QMutexLocker<QMutex>> printLock;
    if (!etiqueta.usaSpoolImpressora)
        printLock.emplace(&SecaoImpressao());
    // Declared after the lock, so the job is marked ended before the lock is released.
    const auto ended = qScopeGuard([this] { FprocessoTerminado = true; });

    try {
        PrepararExecucao();
        // Read after PrepararExecucao, which raises the amount to at least 1, and then fixed for
        // the whole loop. A stop is looked at only between copies: requested during copy 2 of 3,
        // it lets copy 2 finish and copy 3 is never begun.
        const int copias = etiqueta.qtdEtiquetas;
        for (int copia = 0; copia < copias; ++copia) {
            if (terminationRequested() || !makeCopy())
                break;
        }
    } catch (const SilentAbort &) {
        // The operator has been told; the remaining copies are not made.
    }
}

// Resets the counters before the first copy. The amount is corrected before the status text and
// the progress maximum are taken from it, so a request for 0 shows and makes 1 copy.
void TGeraEtiquetaTesteira::PrepararExecucao()
{
    FprocessoTerminado = false;
    etiqueta.iteracaoEtiquetas = 0;
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    IniciarStatusImpressao();
    IniciarBarraProgresso();
}

// Takes one copy through numbering, checks, records, printing and screen refresh, in that order,
// since later steps use the box number and the check result. With 3 copies and box "123" given,
// copy 1 keeps "123" while copies 2 and 3 each draw a new number; with no number given, copy 1
// draws one too. A copy that fails its checks or does not print still returns true, so the loop
// goes on, except for a raw material return.
bool TGeraEtiquetaTesteira::makeCopy()
{
    ++etiqueta.iteracaoEtiquetas;

    // A given box number serves the first copy only; "ISENTO" never draws one.
    if (etiqueta.numeroCaixa.toUpper() != Isento && (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
        etiqueta.numeroCaixa = ObterNumeroCaixa();

    // A request without validaTesteira counts as passed, and the steps below then run unchecked.
    validouEtq = true;
    etiqueta.retornoValidacaoTesteira = true;

    if (etiqueta.validaTesteira) {
        ValidarEtiqueta();
        // Takes this copy off what is still to be returned: 100 outstanding with a net weight of
        // 30 leaves 70, and one label fewer. Returning false here also skips the screen updates
        // further down.
        if (etiqueta.etiquetaRetornoMateriaPrima) {
            etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
            etiqueta.qtdeEtiquetaRetorno -= 1;
            if (!validouEtq)
                return false;  // a failed return of raw material ends the job
        }
    }

    if (validouEtq && etiqueta.geraLoteEntrada) {
        etiqueta.producao = 1;
        GerarLoteEntrada();
    }
    if (etiqueta.atualizaLoteAbate == 1)
        AtualizarLoteAbate();
    if (validouEtq && etiqueta.atualizaPrateleira)
        AtualizarPrateleira();

    if (validouEtq && etiqueta.imprimeTesteira) {
        if (etiqueta.seta2ViaImpressa)
            markSecondCopy();
        // The secondary layout is tried only after the primary one printed, and the copy counts as
        // printed only if both calls succeed. A request without a secondary layout gets true from
        // the second call.
        bool impresso = ImprimirLayout(false);
        if (impresso)
            impresso = ImprimirLayout(true);
        if (impresso && m_handle) {
            m_handle->copyPrinted();
            // Fires on the last copy and only if none failed: of 3 copies, the counts 1 and 2 pass
            // by and 3 runs the callback; with one failure the count stops at 2 and it never runs.
            // An exception from it is logged, so the rest of this copy's work still goes ahead.
            if (m_aoImprimir && m_handle->copiesPrinted() >= etiqueta.qtdEtiquetas) {
                try {
                    m_aoImprimir();
                } catch (const std::exception &e) {
                    qCWarning(lcLabelJob).noquote() << "Label of box" << etiqueta.numeroCaixa
                                                    << "printed, not recorded:" << messageOf(e);
                }
            }
        }
        // A second copy is recorded once it has printed (one that failed was never made), and
        // after the print itself is: a copy whose record the database cannot take still
        // printed, and must not be printed again as if it had not.
        if (impresso && etiqueta.seta2ViaImpressa) {
            try {
                RegistrarSegundaVia();
            } catch (const std::exception &e) {
                qCWarning(lcLabelJob).noquote() << "Second copy of box" << etiqueta.numeroCaixa
                                                << "printed, not recorded:" << messageOf(e);
            }
        }
        // Takes back the mark that markSecondCopy set before printing, as no second copy came out.
        if (!impresso && etiqueta.seta2ViaImpressa) {
            SqlQuery q(dataBaseNameThread);
            q.addLine(QStringLiteral(" update /*PRG #8214*/ kavro_pcp.lote_entrada "));
            q.addLine(QStringLiteral("    set segunda_via = 0 "));
            q.addLine(QStringLiteral("  where numero_caixa = :numero_caixa "));
            q.bind(QStringLiteral("numero_caixa"), etiqueta.numeroCaixa).exec();
        }
    }

    etiqueta.retornoValidacaoTesteira = validouEtq;

    AvancarBarraProgresso();
    AtualizarStatusImpressao();
    AtualizarRastreabilidade();
    AtualizarResumo();
    AtualizarPallet();
    AtualizarSaldoProducao();

    if (validouEtq && (etiquetaImpressa || !etiqueta.imprimeTesteira)) {
        // The confirmation panel stays up long enough for the operator to see it.
        const bool hasPanel = !etiqueta.pnlConfirmaPesagem.isNull();
        MostrarConfirmaPesagem();
        // The pause is on the job's own thread, leaving the screen free to run meanwhile. Without
        // a panel there is nothing to look at, so the job is not held up.
        if (hasPanel)
            QThread::msleep(800);
        OcultarConfirmaPesagem();
    } else {
        etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
    }
    return true;
}

QString TGeraEtiquetaTesteira::ObterNumeroCaixa()
{
    // A factory code that cannot be read keeps the request's value.
    return nextBoxNumber(dataBaseNameThread, etiqueta.idLinhaProducao, etiqueta.codigoFabricaCodBar);
}

// The box's mark goes on before its label is drawn, which shows it.
void TGeraEtiquetaTesteira::markSecondCopy()
{
    SqlQuery marca(dataBaseNameThread);
    marca.addLine(QStringLiteral(" update /*PRG #8214*/ kavro_pcp.lote_entrada "));
    marca.addLine(QStringLiteral("    set segunda_via = 1 "));
    marca.addLine(QStringLiteral("  where numero_caixa = :numero_caixa "));
    marca.bind(QStringLiteral("numero_caixa"), etiqueta.numeroCaixa).exec();
}

// Writes which box was printed again, why and at which station. A database error propagates;
// makeCopy catches and logs it, because the label is already out.
void TGeraEtiquetaTesteira::RegistrarSegundaVia()
{
    SqlQuery registro(dataBaseNameThread);
    registro.addLine(QStringLiteral(" INSERT INTO KAVRO_PCP.SEGUNDA_VIA ( "));
    registro.addLine(QStringLiteral("    ID_LOTE_ENTRADA, "));
    registro.addLine(QStringLiteral("    ID_MOTIVO_SEGUNDA_VIA, "));
    registro.addLine(QStringLiteral("    ESTACAO) "));
    registro.addLine(QStringLiteral(" VALUES ( "));
    registro.addLine(QStringLiteral("    :ID_LOTE_ENTRADA,  "));
    registro.addLine(QStringLiteral("    :ID_MOTIVO_SEGUNDA_VIA, "));
    registro.addLine(QStringLiteral("    :ESTACAO )"));
    registro.bind(QStringLiteral("ID_LOTE_ENTRADA"), etiqueta.idLoteEntrada)
        .bind(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA"), etiqueta.idMotivoSegundaVia)
        .bind(QStringLiteral("ESTACAO"), etiqueta.nomeTerminal)
        .exec();
}

bool TGeraEtiquetaTesteira::ImprimirLayout(bool secundario)
{
    // The id is cut to a whole number first, so 0.9 counts as no layout and 1.0 as one. Returning
    // here leaves etiquetaImpressa as the primary layout set it.
    if (secundario && std::trunc(etiqueta.idLayoutImpressaoSecundaria) < 1)
        return true;  // no secondary layout: nothing to print

    // The printer receives the job itself and may read and change its public state. A job without
    // a printer goes on as not printed.
    const LabelPrintResult resultado = m_impressora ? m_impressora->imprimirLayout(*this, secundario)
                                                    : LabelPrintResult::notPrinted();
    // Cleared after each layout, so the setting never carries over to the next one.
    Impressaodll = false;
    // The handle hears of success with the port, or of failure with its text. A layout that did
    // not print and gives no printer failure leaves the handle untouched.
    if (m_handle && resultado.outcome == LabelPrintResult::Outcome::Printed)
        m_handle->printerAnswered(true, etiqueta.portaImpressora);
    else if (m_handle && !resultado.printerFailure.isEmpty())
        m_handle->printerAnswered(false, resultado.printerFailure);
    // Thrown before the cancellation below, so ending the job does not undo the copy's production.
    if (resultado.outcome == LabelPrintResult::Outcome::JobEnded)
        throw SilentAbort();
    if (!resultado.motivoCancelamento.isEmpty())
        CancelarProducao(resultado.motivoCancelamento);
    etiquetaImpressa = resultado.outcome == LabelPrintResult::Outcome::Printed;
    return etiquetaImpressa;
}

void TGeraEtiquetaTesteira::MostrarMensagem()
{
    // The operator sees which line and box the message is about.
    QString origem;
    if (etiqueta.idLinhaProducao > 0)
        origem = QCoreApplication::translate("TGeraEtiquetaTesteira", "Linha %1").arg(qint64(etiqueta.idLinhaProducao));
    if (!etiqueta.numeroCaixa.isEmpty())
        origem += (origem.isEmpty() ? QString() : QStringLiteral(" - "))
            + QCoreApplication::translate("TGeraEtiquetaTesteira", "Caixa %1").arg(etiqueta.numeroCaixa);
    // The label code composes its messages in Portuguese; the operator reads them in the
    // station's language.
    OperatorMessages::instance().standard(translatedLabelMessage(mensagemSincronizada), tamanhoFonteMsg, disparaSomErro,
                                          origem);
}

void TGeraEtiquetaTesteira::MostrarMensagem(const QString &texto, int tamanhoFonte, bool somErro)
{
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = somErro;
    MostrarMensagem();
}

// Runs the operation in place when already on the application's thread, because a blocking queued
// call to one's own thread would deadlock. Without an application object there is no screen
// thread, and it also runs in place. An operation that is not waited for must capture by value,
// since the job may be gone when it runs.
void TGeraEtiquetaTesteira::onScreen(const std::function<void()> &operation, ScreenWait wait)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        operation();
    else
        QMetaObject::invokeMethod(app, operation,
                                  wait == ScreenWait::Wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

// The status and progress bars only tell the operator how a job goes: they are updated
// behind the job, which never waits for a busy screen to draw them. The bars are looked at
// on the screen's thread, where they may have gone meanwhile.
void TGeraEtiquetaTesteira::behindTheJob(const std::function<void()> &operation)
{
    onScreen(operation, ScreenWait::DoNotWait);
}

void TGeraEtiquetaTesteira::IniciarStatusImpressao()
{
    if (etiqueta.BarraStatus.isNull())
        return;
    // The text is composed here, on the label thread, and captured by value together with the
    // guarded pointer, so nothing of the job is touched later.
    behindTheJob([barra = etiqueta.BarraStatus, texto = QStringLiteral("Etiquetas : 1 de %1").arg(etiqueta.qtdEtiquetas)] {
        if (barra) {
            barra->clearMessage();
            barra->showMessage(texto);
        }
    });
}

void TGeraEtiquetaTesteira::IniciarBarraProgresso()
{
    if (etiqueta.BarraProgressao.isNull())
        return;
    behindTheJob([barra = etiqueta.BarraProgressao, maximo = etiqueta.qtdEtiquetas] {
        if (barra) {
            barra->setMaximum(maximo);
            barra->setValue(0);
        }
    });
}

// The new value is worked out on the screen's thread from what the bar shows then. Steps queued by
// one job run in order, so none is lost when the screen lags behind; 3 copies take the bar from 0
// to 3.
void TGeraEtiquetaTesteira::AvancarBarraProgresso()
{
    if (etiqueta.BarraProgressao.isNull())
        return;
    behindTheJob([barra = etiqueta.BarraProgressao] {
        if (barra)
            barra->setValue(barra->value() + 1);
    });
}

void TGeraEtiquetaTesteira::AtualizarStatusImpressao()
{
    if (etiqueta.BarraStatus.isNull())
        return;
    behindTheJob([barra = etiqueta.BarraStatus,
                  texto = QStringLiteral("Etiquetas Impressas: %1 de %2").arg(etiqueta.iteracaoEtiquetas).arg(etiqueta.qtdEtiquetas)] {
        if (barra)
            barra->showMessage(texto);
    });
}

namespace {

// A failed refresh costs only an outdated view, so it must neither end the job nor throw into Qt's
// event loop, which does not support exceptions. The pointer is tested here, on the screen's
// thread, as the dataset may have gone since the caller's test.
void reopenIgnoringErrors(const QPointer<ScreenDataset> &dataset)
{
    if (ScreenDataset *d = dataset.data()) {
        try {
            d->reopen();
        } catch (const std::exception &) {
        }
    }
}

} // namespace

void TGeraEtiquetaTesteira::AtualizarRastreabilidade()
{
    if (etiqueta.Q_Rastreabilidade.isNull())
        return;
    // Capturing the job is possible because this call blocks until the operation has run. The test
    // above spares the job that wait when the station has no such dataset.
    onScreen([this] { reopenIgnoringErrors(etiqueta.Q_Rastreabilidade); });
}

void TGeraEtiquetaTesteira::AtualizarResumo()
{
    if (etiqueta.Q_Resumo.isNull())
        return;
    onScreen([this] { reopenIgnoringErrors(etiqueta.Q_Resumo); });
}

void TGeraEtiquetaTesteira::AtualizarPallet()
{
    if (etiqueta.Q_BuscaPallet.isNull())
        return;
    // Unlike the other refreshes, a failure here is shown to the operator. MostrarMensagem then
    // runs on the screen's thread while the label thread is blocked, so the message fields are not
    // used by both at once.
    onScreen([this] {
        if (ScreenDataset *pallet = etiqueta.Q_BuscaPallet.data()) {
            try {
                pallet->reopen();
            } catch (const std::exception &) {
                MostrarMensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20, true);
            }
        }
    });
}

void TGeraEtiquetaTesteira::AtualizarSaldoProducao()
{
    if (etiqueta.Q_SaldoProducao.isNull())
        return;
    onScreen([this] {
        ScreenDataset *saldo = etiqueta.Q_SaldoProducao.data();
        if (!saldo)
            return;
        try {
            // Reopening loses the current row, so its product is read first and sought again
            // afterwards: a cursor on product "100" returns to "100" if that row is still there. A
            // dataset that comes back empty is closed.
            const QString codigoProduto = saldo->currentValue(QStringLiteral("CODIGO_PRODUTO")).toString();
            saldo->reopen();
            if (!codigoProduto.isEmpty())
                saldo->locate(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
            if (saldo->isEmpty())
                saldo->close();
        } catch (const std::exception &) {
        }
    });
}

void TGeraEtiquetaTesteira::MostrarConfirmaPesagem()
{
    if (etiqueta.pnlConfirmaPesagem.isNull())
        return;
    onScreen([this] {
        if (QWidget *painel = etiqueta.pnlConfirmaPesagem.data()) {
            painel->setVisible(true);
            // Draws at once instead of waiting for the event loop, so the panel is visible before
            // makeCopy starts its pause.
            painel->repaint();
        }
    });
}

void TGeraEtiquetaTesteira::OcultarConfirmaPesagem()
{
    if (etiqueta.pnlConfirmaPesagem.isNull())
        return;
    onScreen([this] {
        if (QWidget *painel = etiqueta.pnlConfirmaPesagem.data())
            painel->setVisible(false);
    });
}

// State shared by the reserve and its thread, each holding it through a shared pointer. The mutex
// guards the queue and both flags; the condition is signalled when a request is added or the
// reserve stops.
struct LabelThreadReserve::Requests
{
    struct Request
    {
        TEtiqueta etiqueta;
        bool etqInterna = false;
        std::shared_ptr<LabelJobHandle> handle;
        std::function<void()> aoImprimir;  // when every copy has printed
        // When set, the request is a task and its label fields are ignored.
        std::function<void()> task;  // other work than a label job
    };

    QMutex mutex;
    QWaitCondition changed;
    std::deque<Request> queue;
    // Changed under the same lock that takes a request off the queue, so an empty queue with busy
    // false means that no request is in hand.
    bool busy = false;      // a job is being made
    // Ends the thread only once the queue is empty; requests made earlier are still carried out.
    bool stopping = false;
};

namespace {

// Logs the thread in, and lets the server take its first look at the tables every label
// reads (a new session reads their definitions once): the layouts and a box's entry,
// product, line and company. Failing, the first job's first statement tries again and
// reports what fails then.
void connectAhead()
{
    try {
        // Only the side effects of running the statement matter; its counts are not read. A
        // request with another alias gains nothing from this login.
        SqlQuery(QStringLiteral("data_base"),
                 QStringLiteral("SELECT (SELECT COUNT(*) FROM kavro_pcp.lote_entrada le\n"
                                "          JOIN kavro_ven.produto p ON p.sequencial_produto = le.sequencial_produto\n"
                                "          JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao\n"
                                "          JOIN kavro_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa\n"
                                "         WHERE le.numero_caixa = :numero_caixa) AS caixas,\n"
                                "       (SELECT COUNT(*) FROM kavro_ven.layout_exp l\n"
                                "         WHERE l.id_layout_exp = :id_layout_exp) AS layouts\n"
                                "  FROM dual"))
            .bind(QStringLiteral("numero_caixa"), QString())
            .bind(QStringLiteral("id_layout_exp"), -1)
            .exec();
    } catch (const std::exception &e) {
        // Logged as information only, since no label has been lost.
        qCInfo(lcLabelJob).noquote() << "Label thread not connected ahead:" << messageOf(e);
    }
}

// Does for tasks what runJob does for label jobs: no exception may leave the thread function,
// whether on the reserve thread or on a thread made by post.
void runTask(const std::function<void()> &task)
{
    try {
        task();
    } catch (const std::exception &e) {
        qCWarning(lcLabelJob).noquote() << "Label thread task ended:" << messageOf(e);
    } catch (...) {
        qCWarning(lcLabelJob).noquote() << "Label thread task ended by an unknown error";
    }
}

} // namespace

LabelThreadReserve::LabelThreadReserve(std::shared_ptr<LabelPrinter> impressora, bool lineWork)
    : m_impressora(std::move(impressora))
    , m_requests(std::make_shared<Requests>())
    , m_threadEnded(std::make_shared<LabelJobHandle>())
{
    // The thread gets copies of the shared pointers and not the reserve itself. The printer is
    // copied from the member, because the constructor's parameter has already been moved from.
    m_thread.reset(QThread::create([requests = m_requests, ended = m_threadEnded, impressora = m_impressora, lineWork] {
        // On this thread the handle stands for the end of the whole thread, which the destructor
        // waits for; each request's own handle is finished in the loop.
        handleAtThreadExit.handle = ended;
        // Declared outside the loop, so the mark lasts for all the thread's jobs.
        std::optional<OperatorMessages::LineWork> lineWorkMark;
        if (lineWork)
            lineWorkMark.emplace();
        connectAhead();
        for (;;) {
            Requests::Request pedido;
            {
                QMutexLocker lock(&requests->mutex);
                requests->busy = false;
                // The wait releases the mutex while asleep and can wake without cause, so the
                // condition is tested again. An empty queue after the loop can only mean stopping;
                // with 2 requests still queued at that point, both are made before the thread
                // returns.
                while (requests->queue.empty() && !requests->stopping)
                    requests->changed.wait(&requests->mutex);
                if (requests->queue.empty())
                    return;
                pedido = std::move(requests->queue.front());
                requests->queue.pop_front();
                requests->busy = true;
            }
            if (pedido.task) {
                runTask(pedido.task);
            } else {
                // A fresh job per request, so no state passes from one label to the next. It is
                // never started as a thread: runJob is called directly and works on this thread
                // and its connection.
                TGeraEtiquetaTesteira job(pedido.etiqueta, pedido.etqInterna, impressora);
                job.m_handle = pedido.handle;
                job.m_aoImprimir = std::move(pedido.aoImprimir);
                job.runJob();
            }
            // Reached whatever happened, as runJob and runTask let no exception out. The job
            // object is destroyed by then, so a creator who waited finds it gone.
            pedido.handle->finish();
        }
    }));
    m_thread->start();
    if (!m_thread->isRunning() && !m_thread->isFinished()) {
        // The requests start threads of their own.
        qCWarning(lcLabelJob).noquote() << "No label thread kept for the station";
        // A null thread is the sign by which CriarEtq, post and the destructor know that there is
        // no reserve.
        m_thread.reset();
    }
}

LabelThreadReserve::~LabelThreadReserve()
{
    if (!m_thread)
        return;
    bool idle = false;
    {
        QMutexLocker lock(&m_requests->mutex);
        m_requests->stopping = true;
        // Worked out under the lock that sets stopping, so the thread cannot take a request in
        // between.
        idle = m_requests->queue.empty() && !m_requests->busy;
        m_requests->changed.wakeAll();
    }
    // An idle thread touches no screen: no events need serving, and this may run while the
    // station's screen is being destroyed. Jobs still to make may show on the screen.
    if (idle)
        m_threadEnded->waitWithoutEvents();
    else
        m_threadEnded->wait();
    // Joins what little remains of the thread, as a running QThread must not be destroyed. Joining
    // first, without serving events, could deadlock on the screen's thread: a job may be blocked
    // there waiting for its screen operation.
    m_thread->wait();
}

std::shared_ptr<LabelJobHandle> LabelThreadReserve::CriarEtq(const TEtiqueta &etq, bool etqInterna,
                                                             std::function<void()> aoImprimir)
{
    if (!m_thread)
        return TGeraEtiquetaTesteira::CriarEtq(etq, etqInterna, m_impressora, std::move(aoImprimir));
    auto handle = std::make_shared<LabelJobHandle>();
    QMutexLocker lock(&m_requests->mutex);
    // The empty last field leaves task unset, which makes the loop treat this as a label job. The
    // request is copied, so the creator may change its own at once.
    m_requests->queue.push_back({etq, etqInterna, handle, std::move(aoImprimir), {}});
    m_requests->changed.wakeAll();
    return handle;
}

std::shared_ptr<LabelJobHandle> LabelThreadReserve::post(std::function<void()> task)
{
    auto handle = std::make_shared<LabelJobHandle>();
    if (!m_thread) {
        // The handle goes into the thread-local, so it is finished when this thread has released
        // its storage, as with a job of its own.
        QThread *own = QThread::create([task = std::move(task), handle] {
            handleAtThreadExit.handle = handle;
            runTask(task);
        });
        QObject::connect(own, &QThread::finished, own, &QObject::deleteLater);
        own->start();
        // Deletion needs an event loop, which the calling thread may not have; the main thread's
        // is used, as in startJob.
        if (QCoreApplication *app = QCoreApplication::instance())
            own->moveToThread(app->thread());
        return handle;
    }
    QMutexLocker lock(&m_requests->mutex);
    // The default TEtiqueta only fills its place. The loop recognises a task by this function
    // being set, so it must not be empty.
    m_requests->queue.push_back({TEtiqueta(), false, handle, {}, std::move(task)});
    m_requests->changed.wakeAll();
    return handle;
}

} // namespace prodauto::labels
