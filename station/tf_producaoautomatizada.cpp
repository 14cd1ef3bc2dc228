#include "tf_producaoautomatizada.h"

#include "equipmentstatus.h"
#include "errortablesheet.h"
#include "journalgrid.h"
#include "journalmodel.h"
#include "lastpackagepanel.h"
#include "operatorbanner.h"
#include "printerwatch.h"
#include "productionday.h"
#include "reprintdialog.h"
#include "shiftcounters.h"
#include "stationheartbeat.h"
#include "stationstatements.h"
#include "workstationlog.h"

#include "common/apperror.h"
#include "common/operatormessages.h"
#include "common/exceptionguard.h"
#include "common/kavroutils.h"
#include "dialogs/tf_preview.h"
#include "labels/geraetiquetatesteira.h"
#include "labels/preview/labelpreview.h"
#include "labels/reimpressaoetiqueta.h"
#include "peripherals/peripheralparameters.h"
#include "platform/db/databaseerror.h"

#include <QAbstractSocket>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcStation, "prodauto.station")

namespace prodauto::station {

namespace {


// Colours of the start panel.
const QColor startColour(0x00, 0x80, 0x00);   // green: stopped, ready to start
const QColor stopColour(0xCC, 0x00, 0x00);    // running: the button stops
const QColor disabledColour(0xA4, 0xA0, 0xA0); // medium grey: line, date or workstation missing

// The palette of the grid styles.
const QColor headerColour(0xDE, 0xDE, 0xBC);

// Restarts the thread of a running "Asuan" station.
constexpr int restartIntervalMs = 1'500'000;
// The back-off of an automatic restart after an error: the first wait, and the longest
// while starts keep failing. A station that ran this long before failing starts over
// from the first wait.
constexpr int firstRestartDelayMs = 1'000;
constexpr int longestRestartDelayMs = 30'000;
// How often a kiosk station looks whether a new production day has begun.
constexpr int dayCheckIntervalMs = 30'000;
// How long the status line tells that a second copy was printed.
constexpr int reprintNoticeMs = 6'000;
// Lines the monitor keeps on screen (the workstation log keeps them all).
constexpr int monitorLinesKept = 20'000;

QFrame *colourPanel(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    return panel;
}

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_mailboxes(std::make_shared<StationMailboxes>())
    , m_log(std::make_shared<WorkstationLog>())
    , m_pendingJournal(std::make_shared<PendingJournal>(m_log))
    , m_eventWriter(std::make_shared<StationEventWriter>(m_pendingJournal))
{
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    // The station's link events reach the database on the writer's thread.
    connect(m_eventWriter.get(), &StationEventWriter::written, this, [this] { btnatualizarClick(); }, Qt::QueuedConnection);
    connect(
        m_eventWriter.get(), &StationEventWriter::refused, this,
        [this](const QString &reason, const QString &text) {
            const QString kept = QStringLiteral("Falha ao gravar no banco de dados: %1 | %2 | gravado quando o banco de dados voltar")
                                     .arg(reason, text);
            Monitoragem(kept);
            showEquipment({Equipment::Database, EquipmentHealth::Failed, kept, QDateTime::currentDateTime()});
        },
        Qt::QueuedConnection);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Produção Automática - Asuan"));
    setCloseButton(true);
    buildLayout();
    F_ProducaoAutomatizada = this;
    // The line's messages come to this screen's banner and never stop the line.
    OperatorMessages::instance().setBanner(this, [this](const OperatorMessage &message) { pnlMensagem->present(message); });
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    OperatorMessages::instance().setBanner(nullptr, {});
    // A reprint under way ends first, while the screen it reports to is whole.
    m_reprints.reset();
    stopThreadsForTeardown();
    // The station's last word to plant IT: stopped.
    try {
        postStatus();
    } catch (...) {
    }
    m_heartbeat.reset();
}

void TF_ProducaoAutomatizada::stopThreadsForTeardown()
{
    // The screen is going away under a running station (the module is being unloaded):
    // every thread finishes its current package before the objects it reports to go.
    // A label job of a thread may be waiting for the operator to close a message: it goes
    // on, as the screen cannot serve it while it waits for the threads here.
    const OperatorMessages::ScreenClosing closing;
    const QList<TThreadLeitura *> threads = findChildren<TThreadLeitura *>(Qt::FindDirectChildrenOnly);
    for (TThreadLeitura *thread : threads)
        thread->requestTermination();
    for (TThreadLeitura *thread : threads)
        thread->wait();
}

void TF_ProducaoAutomatizada::buildLayout()
{
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->setSpacing(4);

    // Header: line, date, workstation, and below them what the line is read by: the status
    // line, the last box's result, the counters, the boxes owing a label and the equipment.
    auto *header = new QFrame(this);
    pnCabecalho = header;
    header->setObjectName(QStringLiteral("pnCabecalho"));
    header->setFrameShape(QFrame::StyledPanel);
    auto *headerLayout = new QGridLayout(header);
    headerLayout->setContentsMargins(4, 2, 4, 2);
    headerLayout->setVerticalSpacing(2);
    DBLookupComboBox1 = new QComboBox(header);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(320);
    cxDateEdit1 = new QDateEdit(header);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setCalendarPopup(true);
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEdit1->setMinimumWidth(130);
    edtestacao = new QLineEdit(header);
    edtestacao->setObjectName(QStringLiteral("edtestacao"));
    edtestacao->setEnabled(false);
    // The status text lives here (the reading thread writes it); lblStatus shows it.
    edtprogresso = new QLineEdit(header);
    edtprogresso->setObjectName(QStringLiteral("edtprogresso"));
    edtprogresso->setReadOnly(true);
    edtprogresso->setFocusPolicy(Qt::NoFocus);
    edtprogresso->hide();
    // Never shrunk to fit: a long status takes a second line at the same size.
    lblStatus = new FloorLabel(2, header);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAutoFillBackground(true);
    lblStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus->setMargin(2);
    QPalette statusPalette = lblStatus->palette();
    statusPalette.setColor(QPalette::Window, Qt::white);
    lblStatus->setPalette(statusPalette);
    lblComoIniciar = new QLabel(tr("Escolha a linha e pressione F10 / Iniciar"), header);
    lblComoIniciar->setObjectName(QStringLiteral("lblComoIniciar"));
    lblComoIniciar->setTextFormat(Qt::PlainText);
    lblComoIniciar->setWordWrap(true);
    lblComoIniciar->setMinimumWidth(1);
    headerLayout->addWidget(captionLabel(tr("Linha de Produção"), header), 0, 0);
    headerLayout->addWidget(captionLabel(tr("Data de Produção"), header), 0, 1);
    headerLayout->addWidget(captionLabel(tr("Estação de Trabalho"), header), 0, 2);
    headerLayout->addWidget(DBLookupComboBox1, 1, 0);
    headerLayout->addWidget(cxDateEdit1, 1, 1);
    headerLayout->addWidget(edtestacao, 1, 2);
    headerLayout->addWidget(lblStatus, 2, 0, 1, 4);
    headerLayout->addWidget(lblComoIniciar, 3, 0, 1, 4);
    pnUltimaCaixa = new LastPackagePanel(header);
    headerLayout->addWidget(pnUltimaCaixa, 4, 0, 1, 4);
    lblContadores = new ShiftCountersLabel(header);
    headerLayout->addWidget(lblContadores, 5, 0, 1, 4);
    lblCaixasSemEtiqueta = new QLabel(header);
    lblCaixasSemEtiqueta->setObjectName(QStringLiteral("lblCaixasSemEtiqueta"));
    lblCaixasSemEtiqueta->setStyleSheet(QStringLiteral("QLabel { color: #B00000; font-weight: bold; }"));
    lblCaixasSemEtiqueta->setWordWrap(true);
    lblCaixasSemEtiqueta->hide();
    headerLayout->addWidget(lblCaixasSemEtiqueta, 6, 0, 1, 4);
    pnEquipamentos = new EquipmentStatusStrip(header);
    headerLayout->addWidget(pnEquipamentos, 7, 0, 1, 4);
    headerLayout->setColumnStretch(3, 1);
    // The line and the date stay readable while they are locked by a running station.
    for (QWidget *locked : std::initializer_list<QWidget *>{DBLookupComboBox1, cxDateEdit1, edtestacao}) {
        QPalette palette = locked->palette();
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(QPalette::Disabled, role, Qt::black);
        locked->setPalette(palette);
    }
    main->addWidget(header);

    // The line's operator messages, above the journal.
    pnlMensagem = new OperatorBanner(this);
    main->addWidget(pnlMensagem);

    // Centre: the tool column beside the journal grid and the monitor log.
    auto *centre = new QHBoxLayout;
    auto *tools = new QVBoxLayout;
    btnatualizar = new QToolButton(this);
    btnatualizar->setObjectName(QStringLiteral("btnatualizar"));
    btnatualizar->setToolTip(tr("Atualizar registros"));
    btnatualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnatualizar->setIconSize(QSize(32, 32));
    btnTabelaErros = new QToolButton(this);
    btnTabelaErros->setObjectName(QStringLiteral("btnTabelaErros"));
    btnTabelaErros->setToolTip(tr("Imprimir tabela de erros"));
    btnTabelaErros->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnTabelaErros->setIconSize(QSize(32, 32));
    tools->addWidget(btnatualizar);
    tools->addWidget(btnTabelaErros);
    tools->addStretch();
    centre->addLayout(tools);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_centre = splitter;
    m_journal = new JournalModel(this);
    m_journal->setOlderRowsReader([this](const QDateTime &before, qint64 beforeId, int limit, JournalModel &into) {
        guarded([&] {
            openMainTable({}, before, beforeId, limit);
            into.appendOlder(MainTable);
        });
    });
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &TF_ProducaoAutomatizada::refreshJournal);
    m_heartbeat = std::make_unique<StationHeartbeat>();
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(StatusIntervalMs);
    connect(m_statusTimer, &QTimer::timeout, this, [this] { guarded([&] { postStatus(); }); });
    cxGrid1 = new QTableView(splitter);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_journal);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A row is picked for a reprint of its box.
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    cxGrid1->setWordWrap(false);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->setFont(QFont(QStringLiteral("Verdana")));
    QPalette gridPalette = cxGrid1->palette();
    gridPalette.setColor(QPalette::Base, Qt::white);
    gridPalette.setColor(QPalette::AlternateBase, Qt::white);
    gridPalette.setColor(QPalette::Text, Qt::black);
    cxGrid1->setPalette(gridPalette);
    cxGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: black; padding: 2px 4px;"
                       " border: 0px; border-right: 1px solid #B0B090; border-bottom: 1px solid #B0B090; }")
            .arg(headerColour.name()));
    cxGrid1->horizontalHeader()->setHighlightSections(false);
    m_gridFit = new JournalGridFit(cxGrid1);
    m_printerWatch = new PrinterWatch(this);
    connect(m_printerWatch, &PrinterWatch::reported, this, &TF_ProducaoAutomatizada::showEquipment);

    pnlLog = new QFrame(splitter);
    pnlLog->setObjectName(QStringLiteral("pnlLog"));
    auto *logLayout = new QVBoxLayout(pnlLog);
    logLayout->setContentsMargins(0, 0, 0, 0);
    mmMonitorar = new QPlainTextEdit(pnlLog);
    mmMonitorar->setObjectName(QStringLiteral("mmMonitorar"));
    mmMonitorar->setReadOnly(true);
    mmMonitorar->setMaximumBlockCount(monitorLinesKept);
    mmMonitorar->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    logLayout->addWidget(mmMonitorar);
    pnlLog->hide();
    mmMonitorar->hide();
    splitter->addWidget(cxGrid1);
    splitter->addWidget(pnlLog);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    centre->addWidget(splitter, 1);
    main->addLayout(centre, 1);

    // Legend, start panel and options.
    pnLegenda = new QFrame(this);
    pnLegenda->setObjectName(QStringLiteral("pnLegenda"));
    pnLegenda->setFrameShape(QFrame::StyledPanel);
    auto *legend = new QHBoxLayout(pnLegenda);
    legend->setContentsMargins(4, 2, 4, 2);
    legend->addWidget(captionLabel(tr("Legendas:"), pnLegenda));
    pnERROR_9999 = colourPanel(pnLegenda, QStringLiteral("pnERROR_9999"), JournalModel::generalErrorColour());
    pnERROR_9999->setFixedSize(22, 16);
    legend->addWidget(pnERROR_9999);
    legend->addWidget(new QLabel(tr("Erros gerais"), pnLegenda));
    legend->addSpacing(12);
    pnERROR_0005 = colourPanel(pnLegenda, QStringLiteral("pnERROR_0005"), JournalModel::usedBoxColour());
    pnERROR_0005->setFixedSize(22, 16);
    legend->addWidget(pnERROR_0005);
    legend->addWidget(new QLabel(tr("Caixa já utilizada"), pnLegenda));
    legend->addStretch();
    lblF10 = new QLabel(QStringLiteral("F10"), pnLegenda);
    lblF10->setObjectName(QStringLiteral("lblF10"));
    lblF10->hide();
    lblPararAsuan = new QLabel(tr("Parar Automação Asuan"), pnLegenda);
    lblPararAsuan->setObjectName(QStringLiteral("lblPararAsuan"));
    lblPararAsuan->hide();
    legend->addWidget(lblF10);
    legend->addWidget(lblPararAsuan);

    btnReimprimir = new QPushButton(tr("Reimprimir etiqueta"), pnLegenda);
    btnReimprimir->setObjectName(QStringLiteral("btnReimprimir"));
    btnReimprimir->setToolTip(tr("Reimprimir a etiqueta da última caixa ou da caixa selecionada"));
    btnReimprimir->setFocusPolicy(Qt::NoFocus);
    legend->addWidget(btnReimprimir);

    pnInicio = colourPanel(pnLegenda, QStringLiteral("pnInicio"), disabledColour);
    pnInicio->setMinimumSize(150, 40);
    auto *startLayout = new QHBoxLayout(pnInicio);
    startLayout->setContentsMargins(2, 2, 2, 2);
    btnInicio = new QPushButton(tr("Iniciar"), pnInicio);
    btnInicio->setObjectName(QStringLiteral("btnInicio"));
    btnInicio->setFlat(true);
    btnInicio->setFocusPolicy(Qt::NoFocus);
    btnInicio->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 14pt; border: none; }"
                                            "QPushButton:disabled { color: #E8E8E8; }"));
    startLayout->addWidget(btnInicio);
    pnInicio->setEnabled(false);
    legend->addWidget(pnInicio);

    cbMonitorar = new QCheckBox(tr("Monitorar"), pnLegenda);
    cbMonitorar->setObjectName(QStringLiteral("cbMonitorar"));
    cbReiniciaThread = new QCheckBox(tr("Reiniciar Processo Automaticamente"), pnLegenda);
    cbReiniciaThread->setObjectName(QStringLiteral("cbReiniciaThread"));
    cbReiniciaThread->setChecked(false);
    cbReiniciaThread->hide();
    legend->addWidget(cbMonitorar);
    legend->addWidget(cbReiniciaThread);
    main->addWidget(pnLegenda);

    TimerThread = new QTimer(this);
    TimerThread->setObjectName(QStringLiteral("TimerThread"));
    TimerThread->setInterval(restartIntervalMs);
    m_restartTimer = new QTimer(this);
    m_restartTimer->setSingleShot(true);
    connect(m_restartTimer, &QTimer::timeout, this, [this] { guarded([&] { restartAfterError(); }); });
    m_dayTimer = new QTimer(this);
    m_dayTimer->setInterval(dayCheckIntervalMs);
    connect(m_dayTimer, &QTimer::timeout, this, &TF_ProducaoAutomatizada::checkProductionDay);
    // A day switch stopped the station: it starts again on the new day.
    connect(this, &TF_ProducaoAutomatizada::stationStopped, this, [this] {
        if (!m_switchingDay)
            return;
        m_switchingDay = false;
        guarded([&] {
            cxDateEdit1->setDate(currentProductionDay());
            AtualizarBotaoInicio();
            if (pnInicio->isEnabled() && !m_running)
                btnInicioClick();
        });
    });

    connect(btnInicio, &QPushButton::clicked, this, &TF_ProducaoAutomatizada::btnInicioClick);
    connect(btnatualizar, &QToolButton::clicked, this, &TF_ProducaoAutomatizada::btnatualizarClick);
    connect(btnTabelaErros, &QToolButton::clicked, this, &TF_ProducaoAutomatizada::btnTabelaErrosClick);
    connect(btnReimprimir, &QPushButton::clicked, this, &TF_ProducaoAutomatizada::btnReimprimirClick);
    connect(TimerThread, &QTimer::timeout, this, &TF_ProducaoAutomatizada::TimerThreadTimer);
    connect(edtprogresso, &QLineEdit::textChanged, this, [this] { guarded([&] { edtprogressoChange(); }); });
    connect(cbMonitorar, &QCheckBox::toggled, this, [this] { guarded([&] { cbMonitorarClick(); }); });
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, &TF_ProducaoAutomatizada::AtualizarBotaoInicio);
    // The grid and the counters show the day of the line picked at once, not at its first box.
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, [this] {
        if (m_shown && !m_running)
            btnatualizarClick();
    });
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        guarded([&] { Q_EmpresaAfterScroll(); });
        if (m_shown && !m_running)
            btnatualizarClick();
    });
    showStoppedStatus();
    applyFontSize(stationFontPointSize(this));
}

void TF_ProducaoAutomatizada::applyFontSize(int pointSize)
{
    m_pointSize = pointSize;
    m_sizes = FloorTextSizes::forWidget(this);
    // Captions and controls a little smaller than the grid; what the line reads from afar
    // at the sizes of the screen it is on (FloorTextSizes), never shrunk to fit.
    QFont base = font();
    base.setPointSize(qMax(9, pointSize * 4 / 5));
    setFont(base);
    lblStatus->setFont(fontWithCapHeight(condensed(QFont(QStringLiteral("DejaVu Sans"))), m_sizes.status));
    const QFont readable = fontWithCapHeight(condensed(QFont(QStringLiteral("DejaVu Sans"))), m_sizes.equipment);
    lblComoIniciar->setFont(readable);
    m_gridFit->setPointSize(pointSize);
    pnUltimaCaixa->setTextSizes(m_sizes);
    pnEquipamentos->setTextSizes(m_sizes);
    // The shift's counters are what the floor looks up at, after the result.
    lblContadores->setFont(readable);
    QFont owed = readable;
    owed.setBold(true);
    lblCaixasSemEtiqueta->setFont(owed);
    sizeHeaderFields(m_running);
    const int icon = qMax(32, pointSize * 2);
    btnatualizar->setIconSize(QSize(icon, icon));
    btnTabelaErros->setIconSize(QSize(icon, icon));
    const int swatch = QFontMetrics(base).height();
    pnERROR_9999->setFixedSize(swatch * 3 / 2, swatch);
    pnERROR_0005->setFixedSize(swatch * 3 / 2, swatch);
    pnInicio->setMinimumSize(qMax(150, pointSize * 10), qMax(40, swatch * 2));
    btnReimprimir->setMinimumHeight(qMax(40, swatch * 2));
    QFont reprint = base;
    reprint.setBold(true);
    btnReimprimir->setFont(reprint);
    btnInicio->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: %1pt; border: none; }"
                                            "QPushButton:disabled { color: #E8E8E8; }")
                                 .arg(qMax(14, pointSize)));
}

void TF_ProducaoAutomatizada::sizeHeaderFields(bool running)
{
    // Once running nobody picks a line or a date: the fields give their room to the result.
    QFont fields = font();
    if (running)
        fields.setPixelSize(fontWithCapHeight(fields, m_sizes.small).pixelSize());
    for (QWidget *field : std::initializer_list<QWidget *>{DBLookupComboBox1, cxDateEdit1, edtestacao})
        field->setFont(fields);
    const QList<QLabel *> captions = pnCabecalho->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (QLabel *caption : captions) {
        if (caption == lblStatus || caption == lblComoIniciar || caption == lblCaixasSemEtiqueta || caption == lblContadores)
            continue;
        QFont captionFont = fields;
        captionFont.setBold(true);
        caption->setFont(captionFont);
        caption->setVisible(!running);
    }
}

void TF_ProducaoAutomatizada::setCloseButton(bool enabled)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
    if (enabled)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_fullScreen)
        flags = Qt::Window | Qt::FramelessWindowHint;
    if (flags == windowFlags())
        return;
    const bool visible = isVisible();
    const Qt::WindowStates state = windowState();
    // Without a window manager nobody maximises the window again: it keeps its place.
    const QRect place = geometry();
    setWindowFlags(flags);
    if (visible) {
        setGeometry(place);
        setWindowState(state);
        show();
    }
}

void TF_ProducaoAutomatizada::showFullScreenKiosk()
{
    m_fullScreen = true;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Without a window manager nobody else sizes the window: it takes the screen itself.
    if (const QScreen *screen = this->screen())
        setGeometry(screen->geometry());
    showFullScreen();
}

void TF_ProducaoAutomatizada::setDisplayLocale(const QLocale &locale)
{
    guarded([&] {
        setLocale(locale);
        m_journal->setDisplayLocale(locale);
        cxDateEdit1->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
        if (m_shown)
            btnatualizarClick();
    });
}

void TF_ProducaoAutomatizada::setFollowProductionDay(bool on)
{
    m_followDay = on;
    if (on)
        m_dayTimer->start();
    else
        m_dayTimer->stop();
}

QDate TF_ProducaoAutomatizada::currentProductionDay() const
{
    // The day start is read again each time: a change of the company's parameter counts
    // from the next check.
    QString horaInicio;
    if (Q_Empresa.hasColumn(QStringLiteral("CODIGO_EMPRESA"))) {
        db::SqlQuery parametros(QStringLiteral("Data_Base"), statements::HoraInicioDia());
        parametros.bind(QStringLiteral("codigo_empresa"), Q_Empresa.toInt(QStringLiteral("CODIGO_EMPRESA"))).exec();
        if (!parametros.isEmpty())
            horaInicio = parametros.toString(QStringLiteral("hora_inicio_dia"));
    }
    return productionDay(kavro::DataHoraServidor(), horaInicio);
}

void TF_ProducaoAutomatizada::checkProductionDay()
{
    guarded([&] {
        if (!m_followDay || m_switchingDay)
            return;
        const QDate day = currentProductionDay();
        if (day == cxDateEdit1->date())
            return;
        Monitoragem(QStringLiteral("Novo dia de produção: %1").arg(day.toString(QStringLiteral("dd/MM/yyyy"))));
        if (!m_running && !ThreadLeitura) {
            cxDateEdit1->setDate(day);
            btnatualizarClick();
            return;
        }
        if (!m_running)
            return;  // a stop is under way; the next check moves the date
        m_switchingDay = true;
        btnInicioClick();
    });
}

void TF_ProducaoAutomatizada::setStartPanel(const QColor &colour, bool enabled)
{
    QPalette palette = pnInicio->palette();
    palette.setColor(QPalette::Window, colour);
    pnInicio->setPalette(palette);
    pnInicio->setEnabled(enabled);
}

void TF_ProducaoAutomatizada::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_shown) {
        // Text sizes for the screen the station opens on.
        applyFontSize(stationFontPointSize(this));
        setWindowState(windowState() | Qt::WindowMaximized);
        FormShow();
    }
}

void TF_ProducaoAutomatizada::FormShow()
{
    m_shown = true;
    guarded([&] {
        Q_Empresa.setSql(statements::Q_Empresa(Q_Empresa.dialect()));
        Q_Empresa.exec();
        m_linesRead = true;
        {
            const QSignalBlocker blocker(DBLookupComboBox1);
            DBLookupComboBox1->clear();
            for (Q_Empresa.first(); !Q_Empresa.atEnd(); Q_Empresa.next())
                DBLookupComboBox1->addItem(Q_Empresa.toString(QStringLiteral("DESCRICAO")),
                                           Q_Empresa.toInt(QStringLiteral("ID_LINHA_PRODUCAO")));
            // No line is picked yet; the list's current row is its first one.
            DBLookupComboBox1->setCurrentIndex(-1);
        }
        Q_Empresa.first();
        Q_EmpresaAfterScroll();

        const std::pair<db::SqlQuery *, const QString *> vendors[] = {
            {&Q_ValidaTodasLinhasAplipack, &vendor::Aplipack},
            {&Q_ValidaTodasLinhasTorfresma, &vendor::Torfresma},
            {&Q_ValidaTodasLinhasWRAutomacao, &vendor::WRAutomacao},
        };
        for (const auto &[query, name] : vendors) {
            query->setSql(statements::Q_ValidaTodasLinhas(query->dialect()));
            query->bind(QStringLiteral("fornecedor"), *name).exec();
        }

        setWindowTitle(Q_Empresa.toString(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")) == vendor::Asuan
                           ? tr("Produção Automática - Asuan")
                           : tr("Produção Automática - Conexão Balança/Leitor Serial"));
        {
            // The day's rows are read once, when the screen is ready (below).
            const QSignalBlocker blocker(cxDateEdit1);
            cxDateEdit1->setDate(kavro::DataHoraServidor().date());
        }
        AtualizarBotaoInicio();
        edtestacao->setText(kavro::NomeTerminal());

        const qint64 company = Q_Empresa.toInt(QStringLiteral("CODIGO_EMPRESA"));
        Q_Parametros.setSql(statements::Q_Parametros(Q_Parametros.dialect()));
        Q_Parametros.bind(QStringLiteral("codigo_empresa"), company).exec();
        // The workstation's default scale item row of its peripheral parameters.
        Q_ParametrosProducao.setSql(peripherals::peripheralParametersStatement());
        Q_ParametrosProducao.bind(QStringLiteral("codigo_empresa"), company)
            .bind(QStringLiteral("nome_estacao"), kavro::NomeTerminal())
            .bind(QStringLiteral("item_balanca"), 0)
            .exec();

        edtprogresso->setText(tr("Aguardando iniciar o processo..."));
        TimerThread->stop();
        TimerThread->setInterval(restartIntervalMs);
        codControleConexao = 10;
        m_statusTimer->start();
        btnatualizarClick();
    });
}

int TF_ProducaoAutomatizada::selectedLine() const
{
    return int(Q_Empresa.toInt(QStringLiteral("ID_LINHA_PRODUCAO")));
}

void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll()
{
    const int index = DBLookupComboBox1->currentIndex();
    if (index >= 0)
        Q_Empresa.seek(index);
    AtualizarBotaoInicio();
    pnEquipamentos->setEquipment(equipmentOfLine(Q_Empresa.toString(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT"))));
    Q_Processo.setSql(statements::Q_Processo());
    Q_Processo.bind(QStringLiteral("id_linha_producao"), selectedLine()).exec();
}

void TF_ProducaoAutomatizada::AtualizarBotaoInicio()
{
    guarded([&] {
        if (!edtestacao->text().isEmpty() && !DBLookupComboBox1->currentText().isEmpty()
            && !cxDateEdit1->text().isEmpty()) {
            if (!m_running) {
                setStartPanel(startColour, true);
            } else {
                btnInicio->setText(tr("Parar"));
                setStartPanel(stopColour, true);
            }
        } else {
            setStartPanel(disabledColour, false);
        }
    });
}

void TF_ProducaoAutomatizada::btnInicioClick()
{
    guarded([&] {
        // The operator (or the kiosk) decides now: no restart is waiting any more.
        m_restartTimer->stop();
        if (!m_running) {
            m_restartDelayMs = 0;
            startReadingThread();
        } else {
            vReiniciaThread = false;
            ControlarExecucao(0);
        }
    });
}

bool TF_ProducaoAutomatizada::startReadingThread(const QString &startEvent)
{
    // The workstation's printers as they are set now: one changed while the station was
    // stopped serves from this start on.
    if (!Q_ParametrosProducao.sql().isEmpty())
        Q_ParametrosProducao.exec();
    ReadingThreadParts parts = m_partsFactory ? m_partsFactory() : ReadingThreadParts{};
    pnEquipamentos->restart();
    // The set-up of a conveyor's link may wait on the network while the screen goes on;
    // a stop asked for meanwhile is taken once it is done, and the screen stays.
    m_preparing = true;
    auto *thread = new TThreadLeitura(edtprogresso, std::move(parts), this);
    m_preparing = false;
    if (m_stopAfterPreparing) {
        m_stopAfterPreparing = false;
        QMetaObject::invokeMethod(this, [this] { stopStation(); }, Qt::QueuedConnection);
    }
    if (!thread->isPrepared()) {
        delete thread;
        return false;
    }
    // The "TODAS" line knows its conveyor once its equipment is prepared.
    pnEquipamentos->setEquipment(equipmentOfLine(thread->vEsteira));
    ThreadLeitura = thread;
    if (!startEvent.isEmpty())
        journalStationEvent(startEvent);
    try {
        ControlarExecucao(1);
    } catch (...) {
        // Not started: the station stays as it was.
        ThreadLeitura = nullptr;
        delete thread;
        throw;
    }
    m_startedAt = QDateTime::currentDateTimeUtc();
    // The start read the line, its equipment's settings and the configuration.
    showEquipment({Equipment::Database, EquipmentHealth::Working, QString(), QDateTime::currentDateTime()});
    postStatus();
    return true;
}

void TF_ProducaoAutomatizada::setRestartAutomatically(bool on)
{
    cbReiniciaThread->setChecked(on);
    if (ThreadLeitura && isRunning())
        vReiniciaThread = on;
}

bool TF_ProducaoAutomatizada::isRestartPending() const
{
    return m_restartTimer->isActive();
}

void TF_ProducaoAutomatizada::scheduleRestart()
{
    // A station that ran a while before it failed starts over from the first wait.
    if (m_restartDelayMs == 0 || m_startedAt.msecsTo(QDateTime::currentDateTimeUtc()) > longestRestartDelayMs)
        m_restartDelayMs = firstRestartDelayMs;
    else
        m_restartDelayMs = qMin(m_restartDelayMs * 2, longestRestartDelayMs);
    edtprogresso->setText(tr("Reiniciando automaticamente em %1 s...").arg(m_restartDelayMs / 1000));
    Monitoragem(QStringLiteral("Reinício automático em %1 ms").arg(m_restartDelayMs));
    m_restartTimer->start(m_restartDelayMs);
    postStatus();
}

void TF_ProducaoAutomatizada::restartAfterError()
{
    if (isRunning() || !cbReiniciaThread->isChecked())
        return;
    if (ThreadLeitura) {
        // The thread that ended is still finishing its package: a little later.
        m_restartTimer->start(firstRestartDelayMs);
        return;
    }
    ++m_restarts;
    const QString event = QStringLiteral("Reinício automático da estação após erro (%1º)").arg(m_restarts);
    qCWarning(lcStation).noquote() << event;
    Monitoragem(event);
    bool started = false;
    QString reason;
    try {
        started = startReadingThread(event);
    } catch (const std::exception &e) {
        reason = messageOf(e);
        if (dynamic_cast<const db::DatabaseError *>(&e))
            showEquipment({Equipment::Database, EquipmentHealth::Failed, reason, QDateTime::currentDateTime()});
    }
    if (started)
        return;
    // Not yet (the database or a device is still away): the next try after a longer wait.
    const QString failure = QStringLiteral("Reinício automático falhou: %1").arg(reason.isEmpty() ? QStringLiteral("início recusado") : reason);
    qCWarning(lcStation).noquote() << failure;
    Monitoragem(failure);
    m_startedAt = QDateTime::currentDateTimeUtc();
    scheduleRestart();
}

void TF_ProducaoAutomatizada::journalStationEvent(const QString &text)
{
    QString kept;
    if (m_pendingJournal->writeEvent(qint64(selectedLine()), text, &kept)) {
        requestJournalRefresh();
    } else {
        Monitoragem(kept);
        showEquipment({Equipment::Database, EquipmentHealth::Failed, kept, QDateTime::currentDateTime()});
    }
}

void TF_ProducaoAutomatizada::showEquipment(const EquipmentReport &report)
{
    pnEquipamentos->report(report);
    if (report.equipment != Equipment::Printer)
        return;
    // A printer that failed is asked how it is, so that one mended shows so at once.
    const EquipmentHealth printer = pnEquipamentos->health(Equipment::Printer);
    if ((printer == EquipmentHealth::Failed || printer == EquipmentHealth::Checking)
        && Q_ParametrosProducao.hasColumn(QStringLiteral("PORTA_IMPRESSORA_1")))
        m_printerWatch->watch(Q_ParametrosProducao.toString(QStringLiteral("PORTA_IMPRESSORA_1")));
    else
        m_printerWatch->stop();
}

void TF_ProducaoAutomatizada::ControlarExecucao(int estado)
{
    TThreadLeitura *thread = ThreadLeitura;
    const QString vendorName = thread ? thread->vEsteira : QString();
    if (estado == 1) {
        // Read first: a database failure here leaves the station stopped.
        const QVariant rendimento = kavro::LerConfiguracao(QStringLiteral("utiliza_rendimento"));
        setCloseButton(false);
        vErroThread = false;
        vReiniciaThread = cbReiniciaThread->isChecked();
        m_stopReason.clear();
        m_running = true;
        m_statusLine = selectedLine();
        edtprogresso->setText(tr("Aguardando a pesagem..."));
        sizeHeaderFields(true);
        btnInicio->setText(tr("Parar"));
        setStartPanel(stopColour, true);
        if (vendorName == vendor::Asuan)
            TimerThread->start();
        if (thread) {
            thread->LimparVariaveisLeitura();
            thread->utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
            thread->idioma = 0;
            if (!thread->isRunning() && !thread->isFinished())
                thread->start();
        }
        DBLookupComboBox1->setEnabled(false);
        cxDateEdit1->setEnabled(false);
    } else {
        setCloseButton(true);
        m_running = false;
        showStoppedStatus();
        sizeHeaderFields(false);
        btnInicio->setText(tr("Iniciar"));
        setStartPanel(startColour, pnInicio->isEnabled());
        if (vendorName == vendor::Asuan)
            TimerThread->stop();
        // The conveyor sockets are the thread's own: its equipment closes them below and
        // at the end of its loop.
        if (thread) {
            if (vendorName == vendor::Asuan)
                thread->equipment().EscreveItemOPC(thread->TagWrite, 98, QStringLiteral("0"));
            if (!thread->isInterruptionRequested()) {
                thread->DesconectarThread();
                thread->requestTermination();
            }
            Monitoragem(QStringLiteral("Finalizando Processo"));
        }
        DBLookupComboBox1->setEnabled(true);
        cxDateEdit1->setEnabled(true);
    }
    postStatus();
}

void TF_ProducaoAutomatizada::openMainTable(const QDateTime &from, const QDateTime &before, qint64 beforeId, int limit)
{
    const QDate day = cxDateEdit1->date();
    MainTable.setSql(statements::MainTable(limit));
    MainTable.bind(QStringLiteral("data_criacao"), std::max(from, QDateTime(day, QTime(0, 0))))
        .bind(QStringLiteral("data_criacao_seguinte"), QDateTime(day.addDays(1), QTime(0, 0)))
        .bind(QStringLiteral("ate"), before.isValid() ? before : QDateTime(day.addDays(1), QTime(0, 0)))
        .bind(QStringLiteral("ate_id"), beforeId)
        .bind(QStringLiteral("id_linha_producao"), selectedLine())
        .exec();
}

void TF_ProducaoAutomatizada::btnatualizarClick()
{
    guarded([&] {
        m_refreshTimer->stop();
        m_lastRefresh.start();
        const bool sameDay = m_journalLine == selectedLine() && m_journalDay == cxDateEdit1->date();
        m_journalLine = selectedLine();
        m_journalDay = cxDateEdit1->date();
        m_journalClock = kavro::DataHoraServidor();
        openMainTable({}, {}, std::numeric_limits<qint64>::max(), JournalModel::WindowRows);
        m_journal->load(MainTable);
        pnUltimaCaixa->showNewest(*m_journal);
        // The day's settled rows are counted off this thread; the counters show once they
        // are (another line's or day's figures go meanwhile).
        if (!sameDay)
            lblContadores->clearCount();
        m_tally.reset(m_journalLine, m_journalDay, m_journalClock, this,
                      [this] { guarded([&] { showShiftCounters(kavro::DataHoraServidor()); }); });
        showBoxesWithoutLabel();
    });
}

void TF_ProducaoAutomatizada::requestJournalRefresh()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &TF_ProducaoAutomatizada::requestJournalRefresh, Qt::QueuedConnection);
        return;
    }
    if (m_refreshTimer->isActive())
        return;
    const qint64 since = m_lastRefresh.isValid() ? m_lastRefresh.elapsed() : RefreshGapMs;
    m_refreshTimer->start(int(std::clamp<qint64>(RefreshGapMs - since, 0, RefreshGapMs)));
}

void TF_ProducaoAutomatizada::refreshJournal()
{
    if (m_journalLine != selectedLine() || m_journalDay != cxDateEdit1->date() || !m_journalClock.isValid()) {
        btnatualizarClick();
        return;
    }
    guarded([&] {
        m_lastRefresh.start();
        // The rows written since the last refresh, and those a little older that a package
        // may have committed since (its rows carry the time it started).
        const QDateTime now = kavro::DataHoraServidor();
        openMainTable(m_journalClock.addSecs(-ShiftTally::UnsettledSeconds), {}, std::numeric_limits<qint64>::max(),
                      JournalModel::WindowRows);
        m_journal->merge(MainTable);
        m_journalClock = now;
        pnUltimaCaixa->showNewest(*m_journal);
        showShiftCounters(now);
        showBoxesWithoutLabel();
    });
}

void TF_ProducaoAutomatizada::showShiftCounters(const QDateTime &now)
{
    if (const std::optional<ShiftCount> count = m_tally.refresh(now))
        lblContadores->show(*count);
}

ErrorTableSheet &TF_ProducaoAutomatizada::errorTable()
{
    if (!m_errorTable)
        m_errorTable = std::make_unique<ErrorTableSheet>();
    return *m_errorTable;
}

void TF_ProducaoAutomatizada::btnTabelaErrosClick()
{
    guarded([&] {
        ErrorTableSheet &sheet = errorTable();
        sheet.reopen();
        // The preview lives for this one report; it is released however it ends.
        std::unique_ptr<dialogs::TF_Preview> preview(new dialogs::TF_Preview(this));
        dialogs::F_Preview = preview.get();
        preview->Execute(sheet.ppRListError);
    });
}

QString TF_ProducaoAutomatizada::reprintCandidate() const
{
    const QModelIndexList selected = cxGrid1->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        return m_journal->rawValue(selected.constFirst().row(), JournalModel::Numero).toString().trimmed();
    return m_journal->rawValue(m_journal->newestBoxRow(), JournalModel::Numero).toString().trimmed();
}

void TF_ProducaoAutomatizada::btnReimprimirClick()
{
    guarded([&] {
        ReprintDialog dialog(reprintCandidate(), m_pointSize, boxesOwingTheirLabel(), this);
        // The kept label drawn as the station's printer prints it.
        int dpi = 203;
        try {
            dpi = labels::workstationPrinterDpi(edtestacao->text());
        } catch (const std::exception &e) {
            qCWarning(lcStation).noquote() << "printer resolution not read:" << messageOf(e);
        }
        dialog.setLabelSource([archive = labels::LabelArchive::standard(), dpi](const QString &box) {
            return labels::drawKeptLabels(archive.lastPrint(box), dpi);
        });
        if (dialog.exec() == QDialog::Accepted && !dialog.numeroCaixa().isEmpty())
            reprintLabel(dialog.numeroCaixa());
    });
}

std::shared_ptr<labels::LabelJobHandle> TF_ProducaoAutomatizada::reprintLabel(const QString &numeroCaixa)
{
    if (!m_reprints)
        m_reprints = std::make_unique<labels::LabelThreadReserve>(nullptr);
    const labels::ReprintRequest request{numeroCaixa.trimmed(),
                                         Q_ParametrosProducao.toString(QStringLiteral("PORTA_IMPRESSORA_1")),
                                         edtestacao->text(), labels::stationReprintReason()};
    Monitoragem(QStringLiteral("Reimpressão da etiqueta da caixa %1").arg(request.numeroCaixa));
    return m_reprints->post([this, request, archive = labels::LabelArchive::standard()] {
        const labels::ReprintOutcome outcome = labels::reprintBox(request, archive);
        // The screen outlives its reprint thread.
        QMetaObject::invokeMethod(this, [this, box = request.numeroCaixa, outcome] { reprintEnded(box, outcome); },
                                  Qt::QueuedConnection);
    });
}

QStringList TF_ProducaoAutomatizada::boxesOwingTheirLabel() const
{
    QStringList boxes;
    for (const labels::OwedBox &owed : labels::owedBoxesOfLine(selectedLine())) {
        if (!owed.numeroCaixa.isEmpty())
            boxes << owed.numeroCaixa;
    }
    return boxes;
}

void TF_ProducaoAutomatizada::reprintEnded(const QString &numeroCaixa, labels::ReprintOutcome outcome)
{
    guarded([&] {
        const bool owed = outcome == labels::ReprintOutcome::OwedPrinted;
        if (owed)
            showBoxesWithoutLabel();
        if (outcome != labels::ReprintOutcome::Printed && !owed) {
            Monitoragem(QStringLiteral("Etiqueta da caixa %1 não reimpressa").arg(numeroCaixa));
            return;
        }
        Monitoragem(owed ? QStringLiteral("Etiqueta pendente da caixa %1 impressa").arg(numeroCaixa)
                         : QStringLiteral("Segunda via da etiqueta da caixa %1 impressa").arg(numeroCaixa));
        // On the status line for a while; the station's own status comes back unless a
        // package has changed it meanwhile.
        const QString before = edtprogresso->text();
        const bool stopped = m_statusStopped;
        const QString shown = owed ? tr("Etiqueta da caixa %1 enviada à impressora.").arg(numeroCaixa)
                                   : tr("Segunda via da caixa %1 enviada à impressora.").arg(numeroCaixa);
        edtprogresso->setText(shown);
        QTimer::singleShot(reprintNoticeMs, this, [this, before, stopped, shown] {
            if (edtprogresso->text() != shown)
                return;
            if (stopped)
                showStoppedStatus();
            else
                edtprogresso->setText(before);
        });
    });
}

void TF_ProducaoAutomatizada::showBoxesWithoutLabel()
{
    db::SqlQuery owed(QStringLiteral("Data_Base"), statements::CaixasSemEtiqueta());
    owed.bind(QStringLiteral("id_linha_producao"), selectedLine()).exec();
    QStringList boxes;
    for (owed.first(); !owed.atEnd(); owed.next()) {
        const QString box = owed.toString(QStringLiteral("numero_caixa"));
        boxes << (box.isEmpty() ? owed.toString(QStringLiteral("id_pre_etiqueta")) : box);
    }
    constexpr int Shown = 10;
    QString text = tr("Caixas sem etiqueta: %1").arg(boxes.size());
    if (!boxes.isEmpty())
        text += QStringLiteral(" (") + boxes.mid(0, Shown).join(QStringLiteral(", "))
            + (boxes.size() > Shown ? QStringLiteral(", ...") : QString()) + QStringLiteral(")");
    lblCaixasSemEtiqueta->setText(text);
    lblCaixasSemEtiqueta->setVisible(!boxes.isEmpty());
    m_owedLabels = int(boxes.size());
}

StationStatus TF_ProducaoAutomatizada::stationStatus() const
{
    StationStatus status;
    status.workstation = edtestacao->text();
    status.line = m_statusLine;
    status.version = QStringLiteral(PRODAUTO_VERSION);
    status.started = m_openedAt;
    if (m_running)
        status.state = QStringLiteral("running");
    else if (isRestartPending())
        status.state = QStringLiteral("restarting");
    else if (vErroThread)
        status.state = QStringLiteral("error");
    else
        status.state = QStringLiteral("stopped");
    for (const Equipment equipment : allEquipment) {
        if (pnEquipamentos->isShown(equipment))
            status.equipment << StationStatus::Cell{equipment, pnEquipamentos->health(equipment),
                                                    pnEquipamentos->lastSeenWorking(equipment)};
    }
    status.productionDay = cxDateEdit1->date();
    status.boxes = lblContadores->count().boxes;
    status.rejects = lblContadores->count().rejectCount();
    status.owedLabels = m_owedLabels;
    return status;
}

void TF_ProducaoAutomatizada::postStatus()
{
    // A station has a row from its first start on a line; nothing before.
    if (m_heartbeat && m_statusLine > 0 && !edtestacao->text().isEmpty())
        m_heartbeat->post(stationStatus());
}

void TF_ProducaoAutomatizada::edtprogressoChange()
{
    // Any other text on the status line is no longer the stopped state.
    m_statusStopped = false;
    lblStatus->setFullText(edtprogresso->text());
    colourStatus();
}

void TF_ProducaoAutomatizada::showStoppedStatus()
{
    // A station stopped by an error says why, and how to start it again.
    if (m_stopReason.isEmpty())
        edtprogresso->setText(tr("Parado"));
    else
        edtprogresso->setText(tr("Parado: %1 - pressione F10 / Iniciar para reiniciar").arg(m_stopReason));
    m_statusStopped = true;
    colourStatus();
}

void TF_ProducaoAutomatizada::colourStatus()
{
    const QColor colour = m_statusStopped ? QColor(Qt::red) : QColor(Qt::black);
    for (QWidget *status : std::initializer_list<QWidget *>{edtprogresso, lblStatus}) {
        QPalette palette = status->palette();
        palette.setColor(QPalette::Text, colour);
        palette.setColor(QPalette::WindowText, colour);
        status->setPalette(palette);
    }
    // Stopped: what to do to start, unless the status line says it already.
    lblComoIniciar->setVisible(!m_running && m_stopReason.isEmpty());
}

void TF_ProducaoAutomatizada::cbMonitorarClick()
{
    if (cbMonitorar->isChecked()) {
        mmMonitorar->clear();
        mmMonitorar->show();
        pnlLog->show();
        // The grid stays the operator's main view; the log takes the lower third.
        const int height = m_centre->height();
        m_centre->setSizes({height - height / 3, height / 3});
    } else {
        mmMonitorar->hide();
        pnlLog->hide();
    }
}

void TF_ProducaoAutomatizada::Monitoragem(const QString &FMsg)
{
    guarded([&] {
        const QDateTime now = QDateTime::currentDateTime();
        const QString line = monitorLine(now, FMsg);
        m_log->append(now.date(), line);
        if (QThread::currentThread() == thread())
            appendMonitorLine(line);
        else
            QMetaObject::invokeMethod(this, [this, line] { appendMonitorLine(line); }, Qt::QueuedConnection);
    });
}

void TF_ProducaoAutomatizada::appendMonitorLine(const QString &line)
{
    if (cbMonitorar->isChecked())
        mmMonitorar->appendPlainText(line);
}

void TF_ProducaoAutomatizada::noteWeighing(const PackageWeighing &weighing)
{
    pnUltimaCaixa->noteWeighing(weighing);
}

void TF_ProducaoAutomatizada::reportThreadError(const QString &reason)
{
    // Its first line: a database's message goes on with the statement it refused.
    m_stopReason = translatedJournalMessage(reason.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed());
    vErroThread = true;
    vReiniciaThread = cbReiniciaThread->isChecked();
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread(QPointer<TThreadLeitura> thread)
{
    guarded([&] {
        showStoppedStatus();
        if (vErroThread) {
            const bool restart = vReiniciaThread && cbReiniciaThread->isChecked();
            ControlarExecucao(0);
            if (restart)
                scheduleRestart();
        }
    });
    // A restart by the timer has already replaced the reference with the new thread.
    if (thread && ThreadLeitura == thread)
        ThreadLeitura = nullptr;
    if (thread)
        thread->deleteLater();
    postStatus();
    if (!ThreadLeitura)
        Q_EMIT stationStopped();
}

void TF_ProducaoAutomatizada::TimerThreadTimer()
{
    guarded([&] {
        const bool unattended = cbReiniciaThread->isChecked();
        btnInicioClick();
        btnInicioClick();
        // A station that restarts by itself takes a failed start (its conveyor's server
        // away just then) as any other: it tries again after its back-off.
        if (!m_running && unattended) {
            m_startedAt = QDateTime::currentDateTimeUtc();
            scheduleRestart();
        }
    });
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent *event)
{
    // No close while a reading thread runs, is still finishing its package or is being set up.
    if (ThreadLeitura || m_preparing) {
        event->ignore();
        return;
    }
    event->accept();
}

void TF_ProducaoAutomatizada::keyPressEvent(QKeyEvent *event)
{
    guarded([&] { FormKeyDown(event); });
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void TF_ProducaoAutomatizada::FormKeyDown(QKeyEvent *event)
{
    // Enter answers the line's message on the screen, as it closes a message window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && pnlMensagem->isVisible()) {
        event->accept();
        pnlMensagem->answer();
        return;
    }
    if (event->key() != Qt::Key_F10) {
        event->ignore();
        return;
    }
    event->accept();
    if (pnInicio->isEnabled())
        btnInicioClick();
}

bool TF_ProducaoAutomatizada::isRunning() const
{
    return m_running;
}

void TF_ProducaoAutomatizada::setPartsFactory(PartsFactory factory)
{
    m_partsFactory = std::move(factory);
}

StationFormCopy TF_ProducaoAutomatizada::readingThreadCopy() const
{
    StationFormCopy copy;
    copy.Q_Empresa = Q_Empresa;
    copy.Q_Parametros = Q_Parametros;
    copy.Q_ParametrosProducao = Q_ParametrosProducao;
    copy.Q_Processo = Q_Processo;
    copy.Q_ValidaTodasLinhasAplipack = Q_ValidaTodasLinhasAplipack;
    copy.Q_ValidaTodasLinhasTorfresma = Q_ValidaTodasLinhasTorfresma;
    copy.Q_ValidaTodasLinhasWRAutomacao = Q_ValidaTodasLinhasWRAutomacao;
    copy.edtestacao = edtestacao->text();
    copy.dataProducao = cxDateEdit1->date();
    return copy;
}

bool TF_ProducaoAutomatizada::startKiosk(int idLinhaProducao, QDate dataProducao)
{
    bool started = false;
    m_kioskRefusal.clear();
    const auto refuse = [this](const QString &reason) {
        m_kioskRefusal = reason;
        Monitoragem(reason);
    };
    guarded([&] {
        // A list that could not be read when the screen opened (the database away) is read
        // again: an empty one says nothing of the user's lines.
        if (!m_shown || !m_linesRead)
            FormShow();
        if (!m_linesRead) {
            refuse(QStringLiteral("Início automático recusado: a lista de linhas automatizadas não pôde ser lida do "
                                  "banco de dados."));
            return;
        }
        if (isRunning() || ThreadLeitura) {
            refuse(QStringLiteral("Início automático recusado: a estação já está em execução."));
            return;
        }
        int index = -1;
        int row = 0;
        for (Q_Empresa.first(); !Q_Empresa.atEnd(); Q_Empresa.next(), ++row) {
            if (Q_Empresa.toInt(QStringLiteral("ID_LINHA_PRODUCAO")) == idLinhaProducao) {
                index = row;
                break;
            }
        }
        if (index < 0) {
            Q_Empresa.seek(qMax(0, DBLookupComboBox1->currentIndex()));
            const QString reason = QStringLiteral("Início automático recusado: a linha de produção %1 não está na lista "
                                                  "de linhas automatizadas do usuário.")
                                       .arg(idLinhaProducao);
            qCWarning(lcStation).noquote() << reason;
            refuse(reason);
            return;
        }
        DBLookupComboBox1->setCurrentIndex(index);
        if (dataProducao.isValid())
            cxDateEdit1->setDate(dataProducao);
        else if (m_followDay)
            cxDateEdit1->setDate(currentProductionDay());
        AtualizarBotaoInicio();
        if (pnInicio->isEnabled())
            btnInicioClick();
        started = isRunning();
        if (!started)
            refuse(QStringLiteral("Início automático recusado: a estação não pôde ser iniciada."));
    });
    if (!started && m_kioskRefusal.isEmpty())
        m_kioskRefusal = QStringLiteral("Início automático recusado: a estação não pôde ser iniciada.");
    return started;
}

void TF_ProducaoAutomatizada::stopStation()
{
    if (m_preparing) {
        m_stopAfterPreparing = true;
        return;
    }
    guarded([&] {
        m_restartTimer->stop();
        m_switchingDay = false;  // a stop asked for wins over a new day's restart
        if (isRunning())
            btnInicioClick();
        else if (!ThreadLeitura)
            QMetaObject::invokeMethod(this, [this] { Q_EMIT stationStopped(); }, Qt::QueuedConnection);
    });
}

void TF_ProducaoAutomatizada::DataPacketLeitorPacket(const QString &Str)
{
    guarded([&] { m_mailboxes->vRetornoComPortLeitor.put(trimmedText(Str)); });
}

void TF_ProducaoAutomatizada::DataPacketBalancaPacket(const QString &Str)
{
    guarded([&] { m_mailboxes->vRetornoComPortBalanca.put(trimmedText(Str)); });
}

void TF_ProducaoAutomatizada::ssClientBalancaRead(QAbstractSocket *socket)
{
    guarded([&] { m_mailboxes->vRetornossClientBalanca.append(QString::fromLatin1(socket->readAll())); });
}

void TF_ProducaoAutomatizada::ssClientAutomatizacaoRead(QAbstractSocket *socket)
{
    guarded([&] { m_mailboxes->vRetornossClientAutomatizacao.push({QString::fromLatin1(socket->readAll())}); });
}

void TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead(QAbstractSocket *socket)
{
    guarded([&] { m_mailboxes->vRetornossServerAutomatizacao.push({QString::fromLatin1(socket->readAll())}); });
}

} // namespace prodauto::station
