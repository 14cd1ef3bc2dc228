#pragma once

#include "floortext.h"
#include "shiftcounters.h"
#include "tthreadleitura.h"

#include "platform/db/sqlquery.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractSocket;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QToolButton;

namespace prodauto::labels {
class LabelJobHandle;
class LabelThreadReserve;
enum class ReprintOutcome;
} // namespace prodauto::labels

namespace prodauto::station {

class EquipmentStatusStrip;
class ErrorTableSheet;
class JournalGridFit;
class JournalModel;
class LastPackagePanel;
class OperatorBanner;
class PrinterWatch;
class ShiftCountersLabel;
class StationHeartbeat;
struct StationStatus;
class WorkstationLog;
class TF_ProducaoAutomatizada;

// The station form reference: the open production station screen, or null.
inline QPointer<TF_ProducaoAutomatizada> F_ProducaoAutomatizada;

// The production station screen. The operator picks a production line and the production
// date and starts the station; a reading thread then takes one package after another,
// and the screen shows its status line, the day's journal with coloured error rows and,
// on request, the monitor log. The screen closes only while the station is stopped.
class TF_ProducaoAutomatizada : public QWidget
{
    Q_OBJECT

public:
    explicit TF_ProducaoAutomatizada(QWidget *parent = nullptr);
    ~TF_ProducaoAutomatizada() override;

    // Kiosk hooks of the host program.
    // Selects the line and the date and presses start; false (with the reason in the
    // log and in kioskRefusal()) when the line is not in the list, or the list could not
    // be read.
    Q_INVOKABLE bool startKiosk(int idLinhaProducao, QDate dataProducao);
    Q_INVOKABLE QString kioskRefusal() const { return m_kioskRefusal; }
    // Presses stop when the station runs; stationStopped() follows once the current
    // package is finished (at once when nothing runs).
    Q_INVOKABLE void stopStation();
    bool isRunning() const;
    // The station setting "restart automatically" (cbReiniciaThread): after the reading
    // thread ends on an error the station starts again by itself after a back-off (1 s,
    // doubling up to 30 s while starts keep failing), until it is stopped. Each restart is
    // logged and journaled. On by default for a kiosk station (the host's setting).
    Q_INVOKABLE void setRestartAutomatically(bool on);
    // A restart is waiting for its back-off.
    bool isRestartPending() const;
    // Kiosk: the production date follows the company's day start (hora_inicio_dia). The
    // kiosk start takes the current production day; when a new one begins, a running
    // station stops after its package and starts again on the new day, a stopped one just
    // shows it.
    Q_INVOKABLE void setFollowProductionDay(bool on);
    // The production day now: the server's clock and the company's day start.
    QDate currentProductionDay() const;
    // Kiosk: the screen's whole area, without window decorations (no window manager needed).
    Q_INVOKABLE void showFullScreenKiosk();
    // Numbers and dates on the screen in this locale instead of the plant's (the process's,
    // which the labels keep).
    Q_INVOKABLE void setDisplayLocale(const QLocale &locale);

    // How each start makes the reading thread's stages and line equipment.
    using PartsFactory = std::function<ReadingThreadParts()>;
    void setPartsFactory(PartsFactory factory);

    // What the reading thread copies of the form at its creation.
    StationFormCopy readingThreadCopy() const;
    std::shared_ptr<StationMailboxes> mailboxes() const { return m_mailboxes; }
    std::shared_ptr<WorkstationLog> workstationLog() const { return m_log; }
    std::shared_ptr<PendingJournal> pendingJournal() const { return m_pendingJournal; }
    std::shared_ptr<StationEventWriter> eventWriter() const { return m_eventWriter; }
    JournalModel *journalModel() const { return m_journal; }
    const PrinterWatch &printerWatch() const { return *m_printerWatch; }
    ErrorTableSheet &errorTable();
    // The base text size of the screen (the grid's), in points.
    int fontPointSize() const { return m_pointSize; }

    // The box a reprint offers: the box of the selected grid row (none when that row has
    // no box), else the newest box of the journal; empty when there is none.
    QString reprintCandidate() const;
    // Prints the box's kept label again on the station's printer as a second copy of the
    // box, on the station's reprint thread (never on the screen's nor on the reading
    // thread's time). The handle ends once it is done; what went wrong has been shown.
    // A box that owes its label gets that label instead, as its first print.
    std::shared_ptr<labels::LabelJobHandle> reprintLabel(const QString &numeroCaixa);
    // The boxes of the selected line that owe their label, oldest first.
    QStringList boxesOwingTheirLabel() const;

    // The shortest time between two refreshes of the grid and the counters by the line.
    static constexpr int RefreshGapMs = 250;
    // How often the station writes its status row for plant IT (kavro_pcp.estacao_status),
    // besides each time it starts, stops or waits to restart.
    static constexpr int StatusIntervalMs = 10'000;
    // The row as it would be written now.
    StationStatus stationStatus() const;

    // Running state (1) or stopped state (0) of the screen and the reading thread; raises
    // to its caller.
    void ControlarExecucao(int estado);

    // Appends a log line (already stamped): into the memo when "Monitorar" is ticked.
    void appendMonitorLine(const QString &line);
    // The reading thread ended on an error; the stopped screen tells the reason.
    void reportThreadError(const QString &reason);
    // The weighing of the box the line refused last for its weight.
    void noteWeighing(const PackageWeighing &weighing);
    // The pixel sizes of the screen's texts (capital heights) for the screen it is on.
    const FloorTextSizes &textSizes() const { return m_sizes; }

    // Form fields.
    bool vErroThread = false;
    bool vReiniciaThread = false;
    int codControleConexao = 0;

    // Controls.
    QComboBox *DBLookupComboBox1 = nullptr;
    QDateEdit *cxDateEdit1 = nullptr;
    QLineEdit *edtestacao = nullptr;
    // The status line's text, as the reading thread and the station set it; the screen
    // shows it in lblStatus, at one size on up to two lines.
    QLineEdit *edtprogresso = nullptr;
    FloorLabel *lblStatus = nullptr;
    // While stopped: what to do to start.
    QLabel *lblComoIniciar = nullptr;
    QFrame *pnCabecalho = nullptr;
    // The last package's result, across the screen under the status line.
    LastPackagePanel *pnUltimaCaixa = nullptr;
    // The day's counters of the line: boxes, kilograms, pace and rejects by code.
    ShiftCountersLabel *lblContadores = nullptr;
    // Scale, reader, conveyor link, printer and database of the line: last seen working.
    EquipmentStatusStrip *pnEquipamentos = nullptr;
    // The messages of the running line, answered when the operator can (hidden when none).
    OperatorBanner *pnlMensagem = nullptr;
    // The boxes of the line whose label has not printed (hidden when there is none).
    QLabel *lblCaixasSemEtiqueta = nullptr;
    QToolButton *btnatualizar = nullptr;
    QToolButton *btnTabelaErros = nullptr;
    QPushButton *btnReimprimir = nullptr;
    QTableView *cxGrid1 = nullptr;
    QFrame *pnLegenda = nullptr;
    QFrame *pnERROR_9999 = nullptr;
    QFrame *pnERROR_0005 = nullptr;
    QFrame *pnInicio = nullptr;
    QPushButton *btnInicio = nullptr;
    QCheckBox *cbMonitorar = nullptr;
    QCheckBox *cbReiniciaThread = nullptr;
    QLabel *lblF10 = nullptr;
    QLabel *lblPararAsuan = nullptr;
    QFrame *pnlLog = nullptr;
    QPlainTextEdit *mmMonitorar = nullptr;
    QTimer *TimerThread = nullptr;

    // Queries of the form, read completely when opened.
    db::SqlQuery MainTable;
    db::SqlQuery Q_Empresa;
    db::SqlQuery Q_Parametros;
    db::SqlQuery Q_ParametrosProducao;
    db::SqlQuery Q_Processo;
    db::SqlQuery Q_ValidaTodasLinhasAplipack;
    db::SqlQuery Q_ValidaTodasLinhasTorfresma;
    db::SqlQuery Q_ValidaTodasLinhasWRAutomacao;

Q_SIGNALS:
    // The station has stopped: the reading thread's loop has ended and its end was handled.
    void stationStopped();

public Q_SLOTS:
    void FormShow();
    void btnInicioClick();
    // Reads the day's journal of the selected line anew: the grid's window and the counters.
    void btnatualizarClick();
    // The day's rows are counted and the counters show them.
    bool shiftCountersCounted() const { return m_tally.counted(); }
    // Refreshes the grid and the counters with the rows written since the last refresh, soon:
    // requests coalesce (one pending at most), at most one refresh each RefreshGapMs.
    void requestJournalRefresh();
    // Shows the error table sheet in the report preview (to print or save as PDF).
    void btnTabelaErrosClick();
    // Asks which box's label to print again (the last box, or the selected row's) and
    // reprints it.
    void btnReimprimirClick();
    // Shows the boxes of the selected line that owe their label.
    void showBoxesWithoutLabel();
    void AtualizarBotaoInicio();
    // What the reading thread, its stages or the label thread learnt of a piece of equipment.
    void showEquipment(const prodauto::station::EquipmentReport &report);
    void Monitoragem(const QString &FMsg);
    void ExecutarDepoisThread(QPointer<TThreadLeitura> thread);
    void TimerThreadTimer();
    // Moves the date to a new production day (see setFollowProductionDay).
    void checkProductionDay();

    // Data of the line equipment, handed to the reading thread.
    void DataPacketLeitorPacket(const QString &Str);
    void DataPacketBalancaPacket(const QString &Str);
    void ssClientBalancaRead(QAbstractSocket *socket);
    void ssClientAutomatizacaoRead(QAbstractSocket *socket);
    void ssServerAutomatizacaoClientRead(QAbstractSocket *socket);
    // Socket errors are handled: the reading thread notices missing data by its own waits.
    void ssClientBalancaError() {}
    void ssClientAutomatizacaoError() {}
    void ssServerAutomatizacaoClientError() {}

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    // The screen's text sizes from one base size (the grid's).
    void applyFontSize(int pointSize);
    void FormKeyDown(QKeyEvent *event);
    void Q_EmpresaAfterScroll();
    void edtprogressoChange();
    // "Parado" on the status line, in red until another text replaces it.
    void showStoppedStatus();
    void colourStatus();
    // The header's line, date and workstation: small while running, readable while stopped.
    void sizeHeaderFields(bool running);
    void cbMonitorarClick();
    void setStartPanel(const QColor &colour, bool enabled);
    void setCloseButton(bool enabled);
    int selectedLine() const;
    void stopThreadsForTeardown();
    // Creates and starts the reading thread for the selected line; false when its
    // equipment refused the start. Raises what the start raises.
    // startEvent, when given, is journaled once the thread is made and before it takes a package.
    bool startReadingThread(const QString &startEvent = QString());
    void scheduleRestart();
    void restartAfterError();
    void journalStationEvent(const QString &text);
    void refreshJournal();
    // The shift counters at the database's clock `now`, once the day's settled rows are counted.
    void showShiftCounters(const QDateTime &now);
    // Runs MainTable for the selected line and day: the rows written from `from` (the day's
    // start when invalid or earlier) and before the row at `before` with id `beforeId` (the
    // day's end when invalid).
    void openMainTable(const QDateTime &from, const QDateTime &before, qint64 beforeId, int limit);
    void reprintEnded(const QString &numeroCaixa, labels::ReprintOutcome outcome);
    // Hands the station's status to its heartbeat writer (returns at once).
    void postStatus();

    std::shared_ptr<StationMailboxes> m_mailboxes;
    std::shared_ptr<WorkstationLog> m_log;
    std::shared_ptr<PendingJournal> m_pendingJournal;
    std::shared_ptr<StationEventWriter> m_eventWriter;
    JournalModel *m_journal = nullptr;
    // The line and day the grid and the counters hold.
    int m_journalLine = -1;
    QDate m_journalDay;
    // The database's clock at the last refresh.
    QDateTime m_journalClock;
    ShiftTally m_tally;
    QTimer *m_refreshTimer = nullptr;
    QElapsedTimer m_lastRefresh;
    JournalGridFit *m_gridFit = nullptr;
    // Asks a failed printer how it is, until it prints again.
    PrinterWatch *m_printerWatch = nullptr;
    int m_pointSize = 0;
    FloorTextSizes m_sizes;
    // Why the reading thread ended, when it ended on an error.
    QString m_stopReason;
    // The station's state, whatever language its captions are in.
    bool m_running = false;
    QTimer *m_dayTimer = nullptr;
    bool m_followDay = false;
    bool m_switchingDay = false;
    // A reading thread is being set up (its link may wait on the network).
    bool m_preparing = false;
    bool m_stopAfterPreparing = false;
    bool m_fullScreen = false;
    bool m_statusStopped = false;
    QTimer *m_restartTimer = nullptr;
    int m_restartDelayMs = 0;
    int m_restarts = 0;
    QDateTime m_startedAt;
    QSplitter *m_centre = nullptr;
    PartsFactory m_partsFactory;
    bool m_shown = false;
    bool m_linesRead = false;  // the list of the user's lines came from the database
    QString m_kioskRefusal;
    std::unique_ptr<ErrorTableSheet> m_errorTable;
    // Reprints run here, one after the other; made at the first one.
    std::unique_ptr<labels::LabelThreadReserve> m_reprints;
    std::unique_ptr<StationHeartbeat> m_heartbeat;
    QTimer *m_statusTimer = nullptr;
    const QDateTime m_openedAt = QDateTime::currentDateTime();
    int m_owedLabels = 0;
    // The line the station last ran: its status row's.
    int m_statusLine = 0;
};

} // namespace prodauto::station

namespace prodauto {
// The station screen and its reference, as the module's entry points name them.
using station::F_ProducaoAutomatizada;
using station::TF_ProducaoAutomatizada;
} // namespace prodauto
