// prodauto-bench-road: the whole road of a package on a station's reading thread, from the
// reading text to the label sent to the printer, on SQLite and on PostgreSQL.
//
//   prodauto-bench-road [--packages 300] [--warmup 10] [--stations 4] [--interval 250]
//                       [--fault-boxes 120] [--relay-delay-us 250] [--day-rows 0,20000 --day-boxes 200]
//                       [--flood 5000 --flood-seconds 5]
//                       [--pg-host DIR_OR_HOST --pg-port N --pg-user U --pg-template prodauto_demo]
//
// A plant's server is durable: start it with
//   tests/support/postgres-server.sh start-durable DIR PORT build/tools/prodauto-db
// and pass --pg-host DIR --pg-port PORT. A short run: --packages 60 --interval 50 --fault-boxes 0.
//
// Picanha (10310) of order 1003 on the Torfresma line (3) of the demo plant, boxes of 8 to
// 17 kg, in two set-ups: the item sent to a destination with separation lots of 100 kg (no
// samples, so every box is produced) and without lots. Each package runs the stages of the
// reading thread's loop: validation; the lot, the production entry with its box number and
// journal row in one transaction; commit; the label job, waited for. The operator's
// weighing and confirmation are no part of it, nor is the time between packages: a station
// takes the next package --interval ms after the last (250 by default, a faster pace than
// any line's weighing allows; 0 sends them back to back). Each run has a database of its own.
//
// On PostgreSQL the set-up with lots runs once more with --stations reading threads at
// once, each on its own connection and workstation, on the same product and day. Then the
// set-up with lots runs again, with one station and with --stations, through a relay on
// 127.0.0.1 that delays every byte --relay-delay-us each way (a plant LAN; the server must
// listen on 127.0.0.1:--pg-port, as start-durable makes it; 0 leaves these runs out). Each
// run reports the statements (round trips) the stations' connections sent and their logins,
// per package, from the database layer's own count. After
// every run the database is checked: no error, every package produced once with one
// journal row and its label written, every lot holding what its boxes weigh, no lot number
// given twice. The program exits 1 when a check fails; the goals are reported only.
//
// The fault run drives a whole station (its screen, the Torfresma controller's socket, the
// reading thread, labels) with a simulated controller that sends --fault-boxes boxes the
// way a plant's controllers do: in pieces, several in one segment, in bursts without
// waiting for answers, again after a lost answer, between controller faults, noise and an
// oversized message. It reports boxes sent, produced once, journaled, lost and doubled;
// lost and doubled must be 0.
//
// With --day-rows 0,20000,100000 the program runs instead the whole station on days whose
// journal already holds that many rows of the line (and their entries), one box after
// another (--day-boxes), and prints each box's time from sent to answered and, last, how
// much the median and the 99th percentile grew from the shortest day to the longest.
//
// With --flood N the program runs instead the host program as a plant runs it (kiosk on
// line 3, its screen offscreen), floods it with N controller messages spread over
// --flood-seconds without waiting for answers (every fifth a box, the others unknown
// pre-labels), then floods it again and sends SIGTERM halfway: it prints the messages
// answered and journaled (once), the answers' lag, and the time from SIGTERM to the exit.

#include "benchsupport.h"
#include "delayrelay.h"

#include "common/apperror.h"
#include "common/datamodule.h"
#include "common/operatormessages.h"
#include "peripherals/peripheralparameters.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"
#include "rules/stationstages.h"
#include "station/stationstatements.h"
#include "station/tf_producaoautomatizada.h"
#include "tools/sim/simulators.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSemaphore>
#include <QSqlError>
#include <QTextStream>
#include <QTcpServer>
#include <QThread>

#include <cmath>
#include <csignal>
#include <memory>
#include <vector>

using namespace prodauto;
using bench::out;
using bench::run;
using bench::waitUntil;

namespace {

// The demo plant's Torfresma line and what it packs in the benchmark.
constexpr int Line = 3;
constexpr int Product = 1004;          // sequencial_produto of picanha, code 10310
constexpr int Order = 1003;
constexpr int OrderItem = 10031;
constexpr qint64 FirstPreLabel = 30000001;  // clear of the demo's own pre-labels (70LLNNN)
constexpr double PackagingTare = 0.6;  // kg, the item's
constexpr double LotLimitKg = 100;

// The goals the station's own work is held to, per package.
constexpr double SqliteGoalMs = 15;             // p99
constexpr double PostgresGoalMs = 25;           // p99, one station, direct
constexpr double PostgresRelayGoalMs = 40;      // p99, one station, through the relay
constexpr double StationsGoalRatio = 1.5;       // several stations' p99 to one station's
constexpr double PostgresStatementsGoal = 30;   // statements per package, label included

enum class Lots { With, Without };

QString lotsName(Lots lots)
{
    return lots == Lots::With ? QStringLiteral("lots of 100 kg") : QStringLiteral("no lots");
}

// The net weight of a station's n-th box: 8.0 to 16.9 kg in steps of 100 g, so that lots
// fill and close at varying boxes.
double boxWeight(int n)
{
    return 8.0 + (n * 37 % 90) / 10.0;
}

// The controller's message for a box of picanha: pre-label, pieces and gross grams.
QString reading(qint64 preLabel, double netKg)
{
    return QStringLiteral("000010310%1R1008%%2g")
        .arg(preLabel, 10, 10, QLatin1Char('0'))
        .arg(qRound((netKg + PackagingTare) * 1000));
}

// One workstation of the run: its name and the file its label printer writes.
struct Workstation
{
    QString name;
    QString printerFile;
};

QList<Workstation> workstations(int count, const QString &folder)
{
    QList<Workstation> list;
    for (int i = 0; i < count; ++i) {
        const QString name = i == 0 ? QStringLiteral("ESTACAO-DEMO") : QStringLiteral("ESTACAO-DEMO-%1").arg(i + 1);
        list << Workstation{name, QDir(folder).filePath(QStringLiteral("impressora-%1.txt").arg(i + 1))};
    }
    return list;
}

struct RunPlan
{
    Lots lots = Lots::With;
    int stations = 1;
    int warmup = 0;
    int packages = 0;  // measured, per station
    int intervalMs = 0;  // the line's pace: time between one package's end and the next

    int perStation() const { return warmup + packages; }
    int total() const { return stations * perStation(); }
};

// Line 3's item weighed by kilogram within 5-30 kg, enough order quantity and pre-labels for
// the run, its destination with or without lots, and one workstation row per station (the
// demo's own, then copies) whose label printer is a file.
void prepareLine(QSqlDatabase &db, const RunPlan &plan, const QList<Workstation> &stations)
{
    double kilograms = 0;
    for (int n = 0; n < plan.perStation(); ++n)
        kilograms += boxWeight(n) * plan.stations;
    run(db, QStringLiteral("UPDATE kavro_pcp.linha_producao SET imprime_etiqueta_erro = 1, id_layout_pre_etq_erro = 103 "
                           "WHERE id_linha_producao = %1")
                .arg(Line));
    run(db, QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = %1, limite_minimo_peso = 5, "
                           "limite_maximo_peso = 30, tipo_unidade_medida = 'P', quantidade_produzir = %2%3 "
                           "WHERE id_item_tabela_pcp = %4")
                .arg(PackagingTare)
                .arg(qMax(5000.0, 2 * kilograms), 0, 'f', 0)
                .arg(plan.lots == Lots::With ? QStringLiteral(", id_ordem_venda = 5001") : QString())
                .arg(OrderItem));
    if (plan.lots == Lots::With) {
        run(db, QStringLiteral("UPDATE kavro_pec.destino_abate SET qtde_maxima_kg_lote = %1, tempo_parada_lote = 1, "
                               "utiliza_coleta_lote = 0, controle_lote_por_op = 0 WHERE id_destino_abate = 2")
                    .arg(LotLimitKg));
    }

    // Pre-labels of the day, in one statement.
    const QDateTime morning(QDate::currentDate(), QTime(5, 0));
    run(db, QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
                           "id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao)\n"
                           "WITH RECURSIVE n(i) AS (SELECT 0 FROM dual UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n"
                           "SELECT %2 + i, %3, %4, %5, 'N', 0, 0, %6 FROM n")
                .arg(qMax(1000, plan.total()) - 1)
                .arg(FirstPreLabel)
                .arg(Line)
                .arg(Product)
                .arg(Order)
                .arg(bench::timestampLiteral(db, morning)));

    for (int i = 0; i < stations.size(); ++i) {
        const Workstation &w = stations.at(i);
        if (i == 0) {
            run(db, QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET porta_impressora_1 = '%1' "
                                   "WHERE estacao = '%2'")
                        .arg(w.printerFile, w.name));
            continue;
        }
        run(db, QStringLiteral("CREATE TEMP TABLE bench_estacao AS SELECT * FROM kavro_pcp.parametro_balanca "
                               "WHERE id_parametro_balanca = 1"));
        run(db, QStringLiteral("UPDATE bench_estacao SET id_parametro_balanca = %1, estacao = '%2', porta_impressora_1 = '%3'")
                    .arg(900 + i)
                    .arg(w.name, w.printerFile));
        run(db, QStringLiteral("INSERT INTO kavro_pcp.parametro_balanca SELECT * FROM bench_estacao"));
        run(db, QStringLiteral("DROP TABLE bench_estacao"));
    }
}

// A reading thread of a station on line 3 without its screen, with the station's stages:
// the rows the form hands it when it starts, read on the calling thread's connection.
std::unique_ptr<station::TThreadLeitura> stationThread(const Workstation &workstation)
{
    station::ReadingThreadParts parts;
    parts.stages = std::make_unique<rules::StationPackageStages>(std::make_shared<rules::LineResources>());
    auto thread = std::make_unique<station::TThreadLeitura>(nullptr, std::move(parts), nullptr);
    station::StationFormCopy &form = thread->form();
    form.Q_Empresa.setSql(station::statements::Q_Empresa(form.Q_Empresa.dialect()));
    form.Q_Empresa.exec();
    for (form.Q_Empresa.first(); !form.Q_Empresa.atEnd(); form.Q_Empresa.next()) {
        if (form.Q_Empresa.toInt(QStringLiteral("id_linha_producao")) == Line)
            break;
    }
    const QVariant company = form.Q_Empresa.value(QStringLiteral("codigo_empresa"));
    form.Q_Parametros.setSql(station::statements::Q_Parametros(form.Q_Parametros.dialect()));
    form.Q_Parametros.bind(QStringLiteral("codigo_empresa"), company).exec();
    form.Q_ParametrosProducao.setSql(peripherals::peripheralParametersStatement());
    form.Q_ParametrosProducao.bind(QStringLiteral("codigo_empresa"), company)
        .bind(QStringLiteral("nome_estacao"), workstation.name)
        .bind(QStringLiteral("item_balanca"), 0)
        .exec();
    form.Q_Processo.setSql(station::statements::Q_Processo());
    form.Q_Processo.bind(QStringLiteral("id_linha_producao"), Line).exec();
    form.edtestacao = workstation.name;
    form.dataProducao = QDate::currentDate();
    thread->vEsteira = form.Q_Empresa.toString(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT"));
    return thread;
}

// Where one package's time went (ms).
struct PackageTimes
{
    double validation = 0;
    double lot = 0;
    double entry = 0;
    double commit = 0;
    double label = 0;
    double total = 0;
};

// One package through the stages as the reading thread's loop runs them once it has the
// reading text: validation; the lot and the production entry in one transaction, committed;
// the label job, waited for. Raises what the stages raise.
PackageTimes processPackage(station::TThreadLeitura &thread, const QString &text)
{
    PackageTimes t;
    QElapsedTimer clock;
    qint64 mark = 0;
    const auto lap = [&clock, &mark] {
        const qint64 now = clock.nsecsElapsed();
        const double ms = (now - mark) / 1e6;
        mark = now;
        return ms;
    };

    thread.LimparVariaveisLeitura();
    clock.start();
    thread.FRetorno = text;
    station::PackageStages &stages = thread.stages();
    stages.validatePackage(thread);
    t.validation = lap();
    if (thread.vERRO.isEmpty()) {
        db::Transaction pacote;
        stages.separateLot(thread);
        t.lot = lap();
        if (thread.vERRO.isEmpty())
            stages.recordProduction(thread);
        t.entry = lap();
        pacote.commit();
        t.commit = lap();
    }
    if (thread.vERRO.isEmpty()) {
        stages.requestLabel(thread);
        t.label = lap();
    }
    t.total = clock.nsecsElapsed() / 1e6;
    return t;
}

QString printerText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// What one station did in a run.
struct StationResult
{
    std::vector<PackageTimes> times;  // measured packages only
    QStringList failures;
    int sent = 0;
};

// A station's packages, on the calling thread: pre-labels from `firstPreLabel` on, the first
// `plan.warmup` of them not measured. Every package must be produced and its label written.
void runStation(const RunPlan &plan, const Workstation &workstation, qint64 firstPreLabel, StationResult &result,
                QSemaphore &ready, QSemaphore &go)
{
    bool announced = false;
    try {
        const std::unique_ptr<station::TThreadLeitura> thread = stationThread(workstation);
        ready.release();
        announced = true;
        go.acquire();
        for (int n = 0; n < plan.perStation(); ++n) {
            const qint64 preLabel = firstPreLabel + n;
            QFile::remove(workstation.printerFile);  // what is there afterwards is this package's label
            const PackageTimes t = processPackage(*thread, reading(preLabel, boxWeight(n)));
            ++result.sent;
            if (!thread->vERRO.isEmpty())
                result.failures << QStringLiteral("pre-label %1: %2").arg(preLabel).arg(thread->vERRO);
            else if (thread->numero_caixa.isEmpty() || !printerText(workstation.printerFile).contains(thread->numero_caixa))
                result.failures << QStringLiteral("pre-label %1: no label for box '%2'").arg(preLabel).arg(thread->numero_caixa);
            if (n >= plan.warmup)
                result.times.push_back(t);
            // The waiting status and the controller's answer the stages queued.
            QCoreApplication::processEvents();
            if (plan.intervalMs > 0)
                QThread::msleep(plan.intervalMs);
        }
    } catch (const std::exception &e) {
        result.failures << QStringLiteral("exception: %1").arg(messageOf(e));
    }
    if (!announced)
        ready.release();
}

// Runs the plan's stations at once, each on a thread of its own, and returns what they did
// and the run's wall time (s). Label jobs free themselves through this thread's events.
// What the stations' connections sent during a run, from the database layer's count.
struct Traffic
{
    qint64 statements = 0;
    qint64 logins = 0;
};

std::vector<StationResult> runStations(const RunPlan &plan, const QList<Workstation> &stations, double &seconds,
                                       Traffic &traffic)
{
    std::vector<StationResult> results(plan.stations);
    QSemaphore ready;
    QSemaphore go;
    std::vector<std::unique_ptr<QThread>> workers;
    QEventLoop loop;
    int running = plan.stations;
    for (int s = 0; s < plan.stations; ++s) {
        const qint64 first = FirstPreLabel + qint64(s) * plan.perStation();
        workers.emplace_back(QThread::create([&, s, first] {
            runStation(plan, stations.at(s), first, results[s], ready, go);
        }));
        QObject::connect(workers.back().get(), &QThread::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
        workers.back()->start();
    }
    ready.acquire(plan.stations);
    db::DatabaseSession &session = db::DatabaseSession::instance();
    const Traffic before{session.statementsSent(), session.logins()};
    QElapsedTimer wall;
    wall.start();
    go.release(plan.stations);
    loop.exec();
    seconds = wall.nsecsElapsed() / 1e9;
    traffic = Traffic{session.statementsSent() - before.statements, session.logins() - before.logins};
    for (const auto &worker : workers)
        worker->wait();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return results;
}

// What a label job pays before its first statement and after its last: a thread, and on it a
// connection of its own, cloned from the station's, opened, prepared for the ERP and set up
// by the after-connect statements, as the database layer does on a thread's first use;
// closed again as the thread ends.
struct ConnectionTimes
{
    double open = 0;
    double prepare = 0;
    double afterConnect = 0;
    double close = 0;
    double thread = 0;  // start to end
};

ConnectionTimes jobConnection()
{
    ConnectionTimes t;
    QElapsedTimer outer;
    outer.start();
    const std::unique_ptr<QThread> thread(QThread::create([&t] {
        const QString name = QStringLiteral("bench_job_connection");
        {
            QElapsedTimer clock;
            clock.start();
            QSqlDatabase db = QSqlDatabase::cloneDatabase(db::DatabaseSession::instance().adoptedConnection(), name);
            if (!db.open())
                qFatal("%s", qPrintable(db.lastError().text()));
            t.open = clock.nsecsElapsed() / 1e6;
            clock.restart();
            db::prepareConnection(db);
            t.prepare = clock.nsecsElapsed() / 1e6;
            clock.restart();
            db::DatabaseSession::instance().runAfterConnect(name);
            t.afterConnect = clock.nsecsElapsed() / 1e6;
            clock.restart();
            db.close();
            t.close = clock.nsecsElapsed() / 1e6;
        }
        QSqlDatabase::removeDatabase(name);
    }));
    thread->start();
    thread->wait();
    t.thread = outer.nsecsElapsed() / 1e6;
    return t;
}

void printJobConnection(const bench::DemoDatabase &demo)
{
    std::vector<ConnectionTimes> samples;
    for (int i = 0; i < 40; ++i)
        samples.push_back(jobConnection());
    const auto median = [&samples](double ConnectionTimes::*part) {
        std::vector<double> values;
        for (const ConnectionTimes &t : samples)
            values.push_back(t.*part);
        return bench::percentiles(std::move(values)).p50;
    };
    out() << QStringLiteral("  a label job's own connection (%1), p50 ms: open %2, prepare %3, after-connect %4, close %5; "
                            "the thread with it, start to end, %6\n")
                 .arg(demo.engineName())
                 .arg(median(&ConnectionTimes::open), 0, 'f', 2)
                 .arg(median(&ConnectionTimes::prepare), 0, 'f', 2)
                 .arg(median(&ConnectionTimes::afterConnect), 0, 'f', 2)
                 .arg(median(&ConnectionTimes::close), 0, 'f', 2)
                 .arg(median(&ConnectionTimes::thread), 0, 'f', 2);
}

qint64 number(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.isEmpty() ? -1 : q.value(0).toLongLong();
}

qint64 entryCount()
{
    return number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = %1 "
                                 "AND id_tabela_pcp = %2")
                      .arg(Product)
                      .arg(Order));
}

// One check of the database after a run: its name, the value found and the one expected.
struct Check
{
    QString name;
    qint64 found = 0;
    qint64 expected = 0;
    bool ok() const { return found == expected; }
};

// What the database must hold after `sent` packages of the run: each produced once, with one
// journal row; every lot holding what its boxes weigh; the day's lot numbers given once.
QList<Check> checkDatabase(const RunPlan &plan, int sent, int errors, qint64 entriesBefore)
{
    const QString grams = QStringLiteral("CAST(ROUND(%1 * 1000) AS INTEGER)");
    qint64 sentGrams = 0;
    for (int n = 0; n < plan.perStation(); ++n)
        sentGrams += qRound64(boxWeight(n) * 1000) * plan.stations;
    QList<Check> checks{
        {QStringLiteral("errors"), errors, 0},
        {QStringLiteral("production entries == packages sent"),
         entryCount() - entriesBefore, sent},
        {QStringLiteral("pre-labels produced (journal rows with an entry)"),
         number(QStringLiteral("SELECT COUNT(DISTINCT id_pre_etiqueta) FROM kavro_pcp.producao_automatica "
                               "WHERE id_lote_entrada IS NOT NULL AND id_pre_etiqueta BETWEEN %1 AND %2")
                    .arg(FirstPreLabel)
                    .arg(FirstPreLabel + plan.total() - 1)),
         sent},
        {QStringLiteral("pre-labels with more than one entry"),
         number(QStringLiteral("SELECT COUNT(*) FROM (SELECT id_pre_etiqueta FROM kavro_pcp.producao_automatica "
                               "WHERE id_lote_entrada IS NOT NULL GROUP BY id_pre_etiqueta HAVING COUNT(*) > 1) x")),
         0},
        // A box whose label did not print is marked as owing it until it prints.
        {QStringLiteral("boxes in stock without a label"),
         number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.etiqueta_pendente")), 0},
        {QStringLiteral("entries with more than one journal row"),
         number(QStringLiteral("SELECT COUNT(*) FROM (SELECT id_lote_entrada FROM kavro_pcp.producao_automatica "
                               "WHERE id_lote_entrada IS NOT NULL GROUP BY id_lote_entrada HAVING COUNT(*) > 1) x")),
         0},
    };
    if (plan.lots == Lots::With) {
        checks << Check{QStringLiteral("lots whose peso_produzido != sum of their boxes"),
                        number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_separacao l WHERE %1 <> "
                                              "(SELECT %2 FROM kavro_pcp.pre_etiqueta p "
                                              "WHERE p.id_lote_separacao = l.id_lote_separacao)")
                                   .arg(grams.arg(QStringLiteral("l.peso_produzido")),
                                        grams.arg(QStringLiteral("SUM(p.peso_liquido)")))),
                        0}
               << Check{QStringLiteral("grams in lots == grams sent"),
                        number(QStringLiteral("SELECT %1 FROM kavro_pcp.lote_separacao")
                                   .arg(grams.arg(QStringLiteral("SUM(peso_produzido)")))),
                        sentGrams}
               << Check{QStringLiteral("lot numbers of the day given twice"),
                        number(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT sequencia_lote) FROM kavro_pcp.lote_separacao")),
                        0}
               << Check{QStringLiteral("boxes sharing a place in a lot"),
                        number(QStringLiteral("SELECT COUNT(*) FROM (SELECT id_lote_separacao, sequencia_etiqueta "
                                              "FROM kavro_pcp.pre_etiqueta WHERE id_lote_separacao IS NOT NULL "
                                              "GROUP BY id_lote_separacao, sequencia_etiqueta HAVING COUNT(*) > 1) x")),
                        0};
    }
    return checks;
}

// The figures of one run, for the closing table.
struct Row
{
    QString engine;
    QString path;  // how the stations reach the server: empty when directly
    QString variant;
    int stations = 1;
    int packages = 0;
    bench::Percentiles total;
    double packagesPerSecond = 0;
    double statementsPerPackage = 0;
    double loginsPerPackage = 0;
    bool checksPassed = true;

    QString engineAndPath() const { return path.isEmpty() ? engine : engine + QLatin1Char(' ') + path; }
};

void printStageTable(const std::vector<PackageTimes> &times)
{
    const auto column = [&times](double PackageTimes::*stage) {
        std::vector<double> values;
        values.reserve(times.size());
        for (const PackageTimes &t : times)
            values.push_back(t.*stage);
        return bench::percentiles(std::move(values));
    };
    const std::pair<const char *, double PackageTimes::*> stages[] = {
        {"validation", &PackageTimes::validation}, {"lot", &PackageTimes::lot},
        {"entry + journal", &PackageTimes::entry}, {"commit", &PackageTimes::commit},
        {"label job", &PackageTimes::label},       {"whole package", &PackageTimes::total},
    };
    out() << QStringLiteral("  %1 %2 %3 %4\n").arg(QStringLiteral("stage"), -16).arg(QStringLiteral("p50 ms"), 8)
                 .arg(QStringLiteral("p99 ms"), 8).arg(QStringLiteral("max ms"), 8);
    for (const auto &[name, stage] : stages) {
        const bench::Percentiles p = column(stage);
        out() << QStringLiteral("  %1 %2 %3 %4\n")
                     .arg(QString::fromLatin1(name), -16)
                     .arg(p.p50, 8, 'f', 2)
                     .arg(p.p99, 8, 'f', 2)
                     .arg(p.max, 8, 'f', 2);
    }
}

// One run on a database of its own: the line prepared, the stations' packages, the figures
// and, for several stations, the database checks.
Row measureRun(bench::DemoDatabase &demo, const RunPlan &plan, const QString &path)
{
    const QString engine = path.isEmpty() ? demo.engineName() : demo.engineName() + QLatin1Char(' ') + path;
    out() << QStringLiteral("\n%1, %2, %3 station(s), %4 packages each (+%5 warm-up)\n")
                 .arg(engine, lotsName(plan.lots))
                 .arg(plan.stations)
                 .arg(plan.packages)
                 .arg(plan.warmup);
    out().flush();
    const QTemporaryDir printers;
    const QList<Workstation> stations = workstations(plan.stations, printers.path());
    {
        QSqlDatabase db = demo.database();
        prepareLine(db, plan, stations);
    }
    demo.adopt();
    OperatorMessages::instance().clearRecorded();
    const qint64 entriesBefore = entryCount();

    double seconds = 0;
    Traffic traffic;
    const std::vector<StationResult> results = runStations(plan, stations, seconds, traffic);

    std::vector<PackageTimes> times;
    QStringList failures;
    int sent = 0;
    for (const StationResult &r : results) {
        times.insert(times.end(), r.times.begin(), r.times.end());
        failures << r.failures;
        sent += r.sent;
    }
    for (const OperatorMessage &m : OperatorMessages::instance().recorded())
        failures << QStringLiteral("operator message: %1").arg(m.text);
    for (const QString &f : failures.mid(0, 10))
        out() << QStringLiteral("  FAILURE %1\n").arg(f);

    Row row;
    row.engine = demo.engineName();
    row.path = path;
    row.variant = lotsName(plan.lots);
    row.stations = plan.stations;
    row.packages = int(times.size());
    std::vector<double> totals;
    for (const PackageTimes &t : times)
        totals.push_back(t.total);
    row.total = bench::percentiles(std::move(totals));
    row.packagesPerSecond = sent / seconds;
    row.statementsPerPackage = sent > 0 ? double(traffic.statements) / sent : 0;
    row.loginsPerPackage = sent > 0 ? double(traffic.logins) / sent : 0;

    printStageTable(times);
    out() << QStringLiteral("  %1 packages in %2 s: %3 packages/s\n").arg(sent).arg(seconds, 0, 'f', 2).arg(row.packagesPerSecond, 0, 'f', 1);
    out() << QStringLiteral("  statements per package (%1, %2 station%3): %4; logins per package: %5\n")
                 .arg(engine)
                 .arg(plan.stations)
                 .arg(plan.stations == 1 ? QString() : QStringLiteral("s"))
                 .arg(row.statementsPerPackage, 0, 'f', 1)
                 .arg(row.loginsPerPackage, 0, 'f', 2);
    for (const Check &c : checkDatabase(plan, sent, int(failures.size()), entriesBefore)) {
        out() << QStringLiteral("  check %1: %2 (expected %3) %4\n")
                     .arg(c.name)
                     .arg(c.found)
                     .arg(c.expected)
                     .arg(c.ok() ? QStringLiteral("ok") : QStringLiteral("FAILED"));
        row.checksPassed = row.checksPassed && c.ok();
    }
    out().flush();
    return row;
}

// Every run of one engine; `open` gives each run a fresh demo database.
template<typename OpenDatabase>
QList<Row> measureEngine(OpenDatabase open, const RunPlan &single, int stations, const QString &path = {})
{
    QList<Row> rows;
    for (const Lots lots : {Lots::With, Lots::Without}) {
        if (!path.isEmpty() && lots == Lots::Without)
            continue;  // through the relay the set-up with lots tells enough
        RunPlan plan = single;
        plan.lots = lots;
        const std::unique_ptr<bench::DemoDatabase> demo = open();
        rows << measureRun(*demo, plan, path);
        if (lots == Lots::With && path.isEmpty())
            printJobConnection(*demo);
    }
    if (stations > 1) {
        RunPlan plan = single;
        plan.stations = stations;
        const std::unique_ptr<bench::DemoDatabase> demo = open();
        rows << measureRun(*demo, plan, path);
    }
    return rows;
}

// A row's goals, as "name: met/missed" texts; `rows` holds the single-station row that a row
// of several stations is compared with.
QStringList goals(const Row &r, const QList<Row> &rows)
{
    QStringList list;
    const auto verdict = [](bool met) { return met ? QStringLiteral("met") : QStringLiteral("MISSED"); };
    if (r.engine == QLatin1String("SQLite")) {
        list << QStringLiteral("p99 <= %1 ms: %2").arg(SqliteGoalMs).arg(verdict(r.total.p99 <= SqliteGoalMs));
        return list;
    }
    list << QStringLiteral("<= %1 statements: %2")
                .arg(PostgresStatementsGoal)
                .arg(verdict(r.statementsPerPackage <= PostgresStatementsGoal));
    if (r.stations == 1) {
        const double goal = r.path.isEmpty() ? PostgresGoalMs : PostgresRelayGoalMs;
        list << QStringLiteral("p99 <= %1 ms: %2").arg(goal).arg(verdict(r.total.p99 <= goal));
        return list;
    }
    for (const Row &one : rows) {
        if (one.engine == r.engine && one.path == r.path && one.variant == r.variant && one.stations == 1) {
            const double ratio = one.total.p99 > 0 ? r.total.p99 / one.total.p99 : 0;
            list << QStringLiteral("p99 %1 x one station's (<= %2): %3")
                        .arg(ratio, 0, 'f', 2)
                        .arg(StationsGoalRatio)
                        .arg(verdict(ratio <= StationsGoalRatio));
        }
    }
    return list;
}

void printTable(const QList<Row> &rows)
{
    out() << QStringLiteral("\n| engine | variant | stations | packages | p50 ms | p99 ms | max ms | packages/s | statements/package "
                            "| logins/package | goals | checks |\n"
                            "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row &r : rows) {
        out() << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 | %12 |\n")
                     .arg(r.engineAndPath(), r.variant)
                     .arg(r.stations)
                     .arg(r.packages)
                     .arg(r.total.p50, 0, 'f', 2)
                     .arg(r.total.p99, 0, 'f', 2)
                     .arg(r.total.max, 0, 'f', 2)
                     .arg(r.packagesPerSecond, 0, 'f', 1)
                     .arg(r.statementsPerPackage, 0, 'f', 1)
                     .arg(r.loginsPerPackage, 0, 'f', 2)
                     .arg(goals(r, rows).join(QStringLiteral("; ")))
                     .arg(r.checksPassed ? QStringLiteral("passed") : QStringLiteral("FAILED"));
    }
    out() << QStringLiteral("\nGoals: whole package p99 <= %1 ms on SQLite; on PostgreSQL <= %2 statements per package, label "
                            "included, p99 <= %3 ms for one station and <= %4 ms through the relay, and several stations' "
                            "p99 <= %5 x one station's on the same path; no error and no lost or doubled entry.\n")
                 .arg(SqliteGoalMs)
                 .arg(PostgresStatementsGoal)
                 .arg(PostgresGoalMs)
                 .arg(PostgresRelayGoalMs)
                 .arg(StationsGoalRatio);
}

// The host's after-connect statements (role, session formats, company) on every connection
// the station opens, label jobs' included, as in a running module.
class AfterConnect
{
public:
    AfterConnect()
    {
        db::DatabaseSession::instance().setAfterConnect(
            [this](const QString &name) { m_dataModule.Database1AfterConnect(name); });
    }
    ~AfterConnect() { db::DatabaseSession::instance().setAfterConnect({}); }
    AfterConnect(const AfterConnect &) = delete;
    AfterConnect &operator=(const AfterConnect &) = delete;

private:
    TDataModule_Library m_dataModule;
};

// A free loopback port for line 3's controller to reach the station on (no error labels).
quint16 listenOnLine(QSqlDatabase &db)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    run(db, QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
                           "WHERE id_linha_producao = %2")
                .arg(port)
                .arg(Line));
    return port;
}

// Stops a running station, waits for its thread to end, and closes its screen.
void stopAndClose(station::TF_ProducaoAutomatizada *form)
{
    QEventLoop stopped;
    QObject::connect(form, &station::TF_ProducaoAutomatizada::stationStopped, &stopped, &QEventLoop::quit);
    form->stopStation();
    if (form->isRunning() || station::ThreadLeitura)
        stopped.exec();
    delete form;
}

struct FaultResult
{
    QString engine;
    int sent = 0;
    int producedOnce = 0;
    int journaled = 0;
    int lost = 0;
    int doubled = 0;
    bool running = false;
};

// The fault run on one database: see the head of this file.
FaultResult faultRun(bench::DemoDatabase &demo, int boxes)
{
    FaultResult result;
    result.engine = demo.engineName();
    demo.adopt();
    QSqlDatabase db = demo.database();
    const QTemporaryDir folder;
    RunPlan plan;
    plan.lots = Lots::Without;
    plan.packages = boxes;
    const QList<Workstation> stations = workstations(1, folder.path());
    prepareLine(db, plan, stations);
    const quint16 port = listenOnLine(db);
    qputenv("ClientName", stations.constFirst().name.toUtf8());
    qputenv("PRODAUTO_LOG_DIR", folder.filePath(QStringLiteral("log")).toUtf8());

    auto *form = new station::TF_ProducaoAutomatizada;
    form->setPartsFactory(rules::makeStationParts);
    form->show();
    form->setRestartAutomatically(true);
    if (!form->startKiosk(Line, QDate::currentDate())) {
        out() << "fault run: the station did not start\n";
        delete form;
        return result;
    }
    sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), port);
    int answers = 0;
    QObject::connect(&controller, &sim::Endpoint::received, &controller, [&answers](const QByteArray &data) {
        answers += int(data.count("200: ") + data.count("400: ") + data.count("500: "));
    });
    waitUntil([&] { return controller.isReady(); }, 10000);

    const auto box = [](int n) -> QByteArray { return reading(FirstPreLabel + n, boxWeight(n)).toLatin1() + "\r\n"; };
    const auto journaledRows = [] { return number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica "
                                                                 "WHERE id_linha_producao = %1").arg(Line)); };
    QByteArray noise(4096, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131 + 7) % 256 == '\n' ? 'x' : (i * 131 + 7) % 256);
    int n = 0;
    while (n < boxes) {
        switch (n % 6) {
        case 0:  // whole
            controller.send(box(n++));
            break;
        case 1: {  // in two pieces
            const QByteArray text = box(n++);
            controller.send(text.left(12));
            waitUntil([] { return false; }, 150);
            controller.send(text.mid(12));
            break;
        }
        case 2:  // two in one segment
            controller.send(box(n) + (n + 1 < boxes ? box(n + 1) : QByteArray()));
            n += 2;
            break;
        case 3:  // a burst without waiting for answers
            for (int k = 0; k < 5 && n < boxes; ++k)
                controller.send(box(n++));
            break;
        case 4: {  // its answer lost: sent again once it is journaled
            const qint64 before = journaledRows();
            controller.send(box(n));
            waitUntil([&] { return journaledRows() > before; }, 20000);
            controller.send(box(n++));
            break;
        }
        default:  // among faults, noise and an oversized message
            controller.send("ERRO2\r\nERRO2\r\n");
            controller.send(noise + "\r\n" + QByteArray(6000, '9') + "\r\n");
            controller.send(box(n++));
            break;
        }
        waitUntil([] { return false; }, 20);
    }
    result.sent = boxes;

    // Every box ends as an entry or a journal row (or never will: then it is lost).
    const QString perBox = QStringLiteral(
                               "SELECT pe.id_pre_etiqueta,\n"
                               "       (SELECT COUNT(*) FROM kavro_pcp.producao_automatica pa WHERE pa.id_pre_etiqueta = pe.id_pre_etiqueta "
                               "AND pa.id_lote_entrada IS NOT NULL) AS entries,\n"
                               "       (SELECT COUNT(*) FROM kavro_pcp.producao_automatica pa WHERE pa.id_pre_etiqueta = pe.id_pre_etiqueta "
                               "AND pa.id_lote_entrada IS NULL) AS rejections\n"
                               "  FROM kavro_pcp.pre_etiqueta pe WHERE pe.id_pre_etiqueta >= %1 AND pe.id_pre_etiqueta < %2")
                               .arg(FirstPreLabel)
                               .arg(FirstPreLabel + boxes);
    const auto tally = [&] {
        result.producedOnce = result.journaled = result.lost = result.doubled = 0;
        db::SqlQuery q(QStringLiteral("Data_Base"), perBox);
        q.exec();
        for (q.first(); !q.atEnd(); q.next()) {
            const qint64 entries = q.toInt(QStringLiteral("entries"));
            const qint64 rejections = q.toInt(QStringLiteral("rejections"));
            if (entries == 1)
                ++result.producedOnce;
            else if (entries > 1)
                ++result.doubled;
            else if (rejections > 0)
                ++result.journaled;
            else
                ++result.lost;
        }
        return result.lost == 0;
    };
    waitUntil(tally, 120000);
    waitUntil([] { return false; }, 1000);  // a late double would show now
    tally();
    result.running = form->isRunning();

    stopAndClose(form);
    return result;
}

void printFaultTable(const QList<FaultResult> &results)
{
    out() << QStringLiteral("\nFault run (controller input in pieces, joined, in bursts, resent, among faults and noise):\n\n"
                            "| engine | boxes sent | produced once | journaled | lost | doubled | line running | checks |\n"
                            "|---|---|---|---|---|---|---|---|\n");
    for (const FaultResult &r : results) {
        out() << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |\n")
                     .arg(r.engine)
                     .arg(r.sent)
                     .arg(r.producedOnce)
                     .arg(r.journaled)
                     .arg(r.lost)
                     .arg(r.doubled)
                     .arg(r.running ? QStringLiteral("yes") : QStringLiteral("no"))
                     .arg(r.lost == 0 && r.doubled == 0 && r.running ? QStringLiteral("passed") : QStringLiteral("FAILED"));
    }
}

// A day already long: `rows` journal rows of line 3 written earlier today (nine boxes with
// their pre-label and entry to one reject), in one transaction, then analysed as a plant's
// server keeps its statistics.
void prefillDay(QSqlDatabase &db, int rows)
{
    if (rows <= 0)
        return;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 FROM dual UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n")
                                .arg(rows - 1);
    const QString earlier = bench::timestampLiteral(db, QDateTime(QDate::currentDate(), QTime(0, 0, 1)));
    // The journal's rows written one after another from midnight to two minutes ago, as a
    // line writes them (the i-th at its share of that time).
    const qint64 span = qMax<qint64>(1, QTime(0, 0, 1).secsTo(QTime::currentTime()) - 120);
    const QString seconds = QStringLiteral("(CAST(i AS bigint) * %1 / %2)").arg(span).arg(rows);
    const QString spreadOverTheDay = db.driverName() == QLatin1String("QPSQL")
        ? QStringLiteral("CAST(%1 AS timestamp) + %2 * INTERVAL '1 second'").arg(earlier, seconds)
        : QStringLiteral("datetime(%1, '+' || %2 || ' seconds')").arg(earlier, seconds);
    run(db, QStringLiteral("BEGIN"));
    run(db, QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
                           "id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao)\n%1"
                           "SELECT 200000000 + i, %2, %3, %4, 'N', 0, 0, %5 FROM n")
                .arg(numbers)
                .arg(Line)
                .arg(Product)
                .arg(Order)
                .arg(earlier));
    run(db, QStringLiteral("INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, "
                           "peso, tipo_movimento, quantidade, tara_total, producao, id_tabela_pcp, id_item_tabela_pcp, "
                           "id_linha_producao, estorno, data_criacao)\n%1"
                           "SELECT 100000000 + i, 'D' || CAST(i AS varchar(12)), %5, %3, 12.000, 10, 8, 0.600, 1, %4, %6, %2, 0, %5 "
                           "FROM n WHERE i % 10 <> 9")
                .arg(numbers)
                .arg(Line)
                .arg(Product)
                .arg(Order)
                .arg(earlier)
                .arg(OrderItem));
    run(db, QStringLiteral("INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
                           "id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp)\n%1"
                           "SELECT 100000000 + i, %2, 200000000 + i, CASE WHEN i % 10 = 9 THEN NULL ELSE 100000000 + i END, %3, %5, "
                           "'BENCH', 'DIA', CASE WHEN i % 10 = 9 THEN 'ERROR_0007: Peso da caixa menor que o permitido' "
                           "ELSE 'Gerado Lote Entrada' END, %4 FROM n")
                .arg(numbers)
                .arg(Line)
                .arg(earlier)
                .arg(Order)
                .arg(spreadOverTheDay));
    // The order still wants the day's boxes to come (12 kg each of those produced).
    run(db, QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET quantidade_produzir = quantidade_produzir + %1 "
                           "WHERE id_item_tabela_pcp = %2")
                .arg(rows * 12)
                .arg(OrderItem));
    run(db, QStringLiteral("COMMIT"));
    // A plant's server has vacuumed rows written hours ago (autovacuum after inserts).
    run(db, db.driverName() == QLatin1String("QPSQL") ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE kavro_pcp"));
}

struct DayResult
{
    QString engine;
    int round = 1;
    int dayRows = 0;
    int sent = 0;
    int answered = 0;
    int produced = 0;  // answered "200"
    QString firstRefusal;
    bench::Percentiles perBox;
};

// The whole station (its screen offscreen, the Torfresma controller's socket, the reading
// thread, labels) on a day with `dayRows` rows already, fed one box after another by a
// simulated controller: each box's time from sent to answered.
DayResult dayRun(bench::DemoDatabase &demo, int dayRows, int boxes, int warmup)
{
    DayResult result;
    result.engine = demo.engineName();
    result.dayRows = dayRows;
    demo.adopt();
    QSqlDatabase db = demo.database();
    const QTemporaryDir folder;
    RunPlan plan;
    plan.lots = Lots::Without;
    plan.packages = warmup + boxes;
    const QList<Workstation> stations = workstations(1, folder.path());
    prepareLine(db, plan, stations);
    prefillDay(db, dayRows);
    const quint16 port = listenOnLine(db);
    qputenv("ClientName", stations.constFirst().name.toUtf8());
    qputenv("PRODAUTO_LOG_DIR", folder.filePath(QStringLiteral("log")).toUtf8());

    auto *form = new station::TF_ProducaoAutomatizada;
    form->setPartsFactory(rules::makeStationParts);
    form->resize(1024, 768);
    form->show();
    if (!form->startKiosk(Line, QDate::currentDate())) {
        out() << "day run: the station did not start\n";
        delete form;
        return result;
    }
    sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), port);
    int answers = 0;
    QObject::connect(&controller, &sim::Endpoint::received, &controller, [&answers, &result](const QByteArray &data) {
        answers += int(data.count("200: ") + data.count("400: ") + data.count("500: "));
        result.produced += int(data.count("200: "));
        if (result.firstRefusal.isEmpty() && (data.contains("400: ") || data.contains("500: ")))
            result.firstRefusal = QString::fromLatin1(data).trimmed();
    });
    waitUntil([&] { return controller.isReady(); }, 10000);

    std::vector<double> times;
    QElapsedTimer clock;
    for (int n = 0; n < warmup + boxes; ++n) {
        const int before = answers;
        clock.start();
        controller.send(reading(FirstPreLabel + n, boxWeight(n)).toLatin1() + "\r\n");
        ++result.sent;
        if (!waitUntil([&] { return answers > before; }, 30000))
            break;
        ++result.answered;
        if (n >= warmup)
            times.push_back(clock.nsecsElapsed() / 1e6);
    }
    result.perBox = bench::percentiles(times);

    stopAndClose(form);
    return result;
}

// The median of some figures (the mean of the middle two for an even count).
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printDayTable(const QList<DayResult> &results)
{
    out() << QStringLiteral("\nA long day (the whole station, one box after another, sent to answered):\n\n"
                            "| engine | round | day's rows before | boxes | answered | produced | p50 ms | p99 ms | max ms |\n"
                            "|---|---|---|---|---|---|---|---|---|\n");
    for (const DayResult &r : results) {
        out() << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |\n")
                     .arg(r.engine)
                     .arg(r.round)
                     .arg(r.dayRows)
                     .arg(r.sent)
                     .arg(r.answered)
                     .arg(r.produced)
                     .arg(r.perBox.p50, 0, 'f', 1)
                     .arg(r.perBox.p99, 0, 'f', 1)
                     .arg(r.perBox.max, 0, 'f', 1);
        if (!r.firstRefusal.isEmpty())
            out() << QStringLiteral("  refused (%1, %2 rows): %3\n").arg(r.engine).arg(r.dayRows).arg(r.firstRefusal);
    }
    // Per engine and day length the median over the rounds: one round's p99 rests on its
    // two or three slowest boxes, which a busy machine moves either way.
    struct Figures
    {
        std::vector<double> p50;
        std::vector<double> p99;
    };
    QMap<QString, QMap<int, Figures>> rounds;
    for (const DayResult &r : results) {
        Figures &figures = rounds[r.engine][r.dayRows];
        figures.p50.push_back(r.perBox.p50);
        figures.p99.push_back(r.perBox.p99);
    }
    out() << QStringLiteral("\nMedian over the rounds:\n\n| engine | day's rows before | rounds | p50 ms | p99 ms |\n"
                            "|---|---|---|---|---|\n");
    for (auto engine = rounds.cbegin(); engine != rounds.cend(); ++engine) {
        for (auto day = engine->cbegin(); day != engine->cend(); ++day) {
            out() << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                         .arg(engine.key())
                         .arg(day.key())
                         .arg(day->p50.size())
                         .arg(median(day->p50), 0, 'f', 1)
                         .arg(median(day->p99), 0, 'f', 1);
        }
    }
    // The growth of each engine from its smallest day to its largest.
    for (auto engine = rounds.cbegin(); engine != rounds.cend(); ++engine) {
        const auto smallest = engine->cbegin();
        const auto largest = std::prev(engine->cend());
        const double p50From = median(smallest->p50);
        const double p50To = median(largest->p50);
        const double p99From = median(smallest->p99);
        const double p99To = median(largest->p99);
        out() << QStringLiteral("day growth (%1): p50 %2 ms at %3 rows, %4 ms at %5 rows (%6 x); p99 %7 ms, %8 ms (%9 x)\n")
                     .arg(engine.key())
                     .arg(p50From, 0, 'f', 1)
                     .arg(smallest.key())
                     .arg(p50To, 0, 'f', 1)
                     .arg(largest.key())
                     .arg(p50From > 0 ? p50To / p50From : 0, 0, 'f', 2)
                     .arg(p99From, 0, 'f', 1)
                     .arg(p99To, 0, 'f', 1)
                     .arg(p99From > 0 ? p99To / p99From : 0, 0, 'f', 2);
    }
}

// Counts the controller answers ("200: ", "400: ", "500: ") in what a station sends back,
// received in pieces of any size: `received` is called with every piece in order.
class AnswerCounter
{
public:
    // The number of answers complete so far after this piece.
    int received(const QByteArray &piece)
    {
        const QByteArray text = m_tail + piece;
        for (const char *marker : {"200: ", "400: ", "500: "})
            m_answers += int(text.count(marker));
        // An answer's start cut by the piece's end is counted with the next piece; the tail
        // is too short to hold a whole one, so nothing is counted twice.
        m_tail = text.right(4);
        return m_answers;
    }
    int answers() const { return m_answers; }

private:
    QByteArray m_tail;
    int m_answers = 0;
};

// The flood: what one engine's station did with it.
struct FloodResult
{
    QString engine;
    int messages = 0;
    double seconds = 0;
    int sent = 0;
    int answered = 0;
    qint64 journaledAtSendEnd = 0;  // rows of the flood's messages when the last was sent
    qint64 journaled = 0;           // rows of the flood's messages in the end
    qint64 journaledOnce = 0;       // distinct messages among them
    double lastAnswerAfterMs = -1;  // the last answer after the last message was sent
    // Messages journaled and answered a second, from the first message sent to the last
    // answer (the line's pace is messages / seconds).
    double journaledPerSecond = 0;
    bench::Percentiles lag;         // a message's answer after the message, ms
    // The stop asked for (SIGTERM) in the middle of a second flood.
    int sentAtStop = 0;
    double stopMs = -1;  // SIGTERM to the program's exit; -1: it did not exit
    int exitCode = -1;
    bool started = false;

    bool passed() const
    {
        return started && answered == sent && journaled == sent && journaledOnce == sent && stopMs >= 0 && exitCode == 0;
    }
};

// The flood's n-th message: every fifth a box of the order, the others pre-labels the plant
// never made (journaled as such and answered "400").
QByteArray floodMessage(int n, qint64 firstBoxPreLabel)
{
    constexpr qint64 UnknownPreLabel = 80000000;
    const qint64 preLabel = n % 5 == 0 ? firstBoxPreLabel + n / 5 : UnknownPreLabel + firstBoxPreLabel + n;
    return reading(preLabel, boxWeight(n)).toLatin1() + "\r\n";
}

// The rows journaled for the flood's messages of pre-labels from `fromPreLabel`: all of
// them, and the distinct messages among them.
std::pair<qint64, qint64> floodRows()
{
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT COUNT(*) AS n, COUNT(DISTINCT string_plc) AS distintas FROM kavro_pcp.producao_automatica "
                                  "WHERE id_linha_producao = %1 AND string_plc LIKE '000010310%'")
                       .arg(Line));
    q.exec();
    return {q.toInt(QStringLiteral("n")), q.toInt(QStringLiteral("distintas"))};
}

// Sends `messages` flood messages evenly over `seconds` from one controller, each as it is
// due, answers counted as they come; `sentAt` gets each message's send time (ns on `clock`).
// Returns once all are sent, or at once when `stopAt` (a count of messages) is reached and
// `atStop` returns true (it is then called once).
int sendFlood(sim::TcpClientEndpoint &controller, int messages, double seconds, qint64 firstBoxPreLabel,
              const QElapsedTimer &clock, std::vector<qint64> &sentAt, int stopAt = -1,
              const std::function<bool()> &atStop = {})
{
    const qint64 start = clock.nsecsElapsed();
    int sent = 0;
    while (sent < messages) {
        const double elapsed = (clock.nsecsElapsed() - start) / 1e9;
        const int due = qMin(messages, int(std::ceil(elapsed / seconds * messages)) + 1);
        QByteArray batch;
        const qint64 now = clock.nsecsElapsed();
        for (; sent < due; ++sent) {
            batch += floodMessage(sent, firstBoxPreLabel);
            sentAt.push_back(now);
        }
        if (!batch.isEmpty())
            controller.send(batch);
        if (stopAt >= 0 && sent >= stopAt && atStop && atStop())
            return sent;
        waitUntil([] { return false; }, 5);
    }
    return sent;
}

// The whole station as a plant runs it (the host program, kiosk on line 3, its screen
// offscreen) on a database of its own, flooded by a simulated Torfresma controller: first
// `messages` messages over `seconds`, every one to be answered and journaled once; then the
// same again, with SIGTERM sent halfway, timed until the program has exited.
FloodResult floodRun(bench::DemoDatabase &demo, int messages, double seconds)
{
    FloodResult result;
    result.engine = demo.engineName();
    result.messages = messages;
    result.seconds = seconds;
    demo.adopt();
    QSqlDatabase db = demo.database();
    const QTemporaryDir folder;
    RunPlan plan;
    plan.lots = Lots::Without;
    plan.packages = 2 * messages / 5 + 2;
    const QList<Workstation> stations = workstations(1, folder.path());
    prepareLine(db, plan, stations);
    const quint16 port = listenOnLine(db);

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ClientName"), stations.constFirst().name);
    env.insert(QStringLiteral("PRODAUTO_LOG_DIR"), folder.filePath(QStringLiteral("log")));
    env.insert(QStringLiteral("PRODAUTO_STATE_DIR"), folder.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PRODAUTO_SETTINGS"), folder.filePath(QStringLiteral("station.ini")));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments;
    if (demo.isPostgres()) {
        arguments << QStringLiteral("--pg-host") << db.hostName() << QStringLiteral("--pg-port") << QString::number(db.port())
                  << QStringLiteral("--pg-database") << db.databaseName() << QStringLiteral("--pg-user") << db.userName();
    } else {
        arguments << QStringLiteral("--sqlite") << QFileInfo(db.databaseName()).absolutePath();
    }
    arguments << QStringLiteral("--line") << QString::number(Line) << QStringLiteral("--date")
              << QDate::currentDate().toString(Qt::ISODate);
    host.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("prodauto-host")), arguments);

    sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), port);
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> sentAt;
    std::vector<double> lags;
    qint64 lastAnswerAt = 0;
    AnswerCounter answers;
    QObject::connect(&controller, &sim::Endpoint::received, &controller, [&](const QByteArray &data) {
        const int before = answers.answers();
        const int now = answers.received(data);
        const qint64 at = clock.nsecsElapsed();
        for (int k = before; k < now && k < int(sentAt.size()); ++k) {
            lags.push_back((at - sentAt[k]) / 1e6);
            lastAnswerAt = at;
        }
    });
    if (!waitUntil([&] { return controller.isReady() || host.state() == QProcess::NotRunning; }, 60000)
        || host.state() == QProcess::NotRunning) {
        out() << QStringLiteral("flood (%1): the station did not start\n").arg(result.engine);
        host.kill();
        host.waitForFinished();
        return result;
    }
    result.started = true;

    // The flood, answered and journaled.
    result.sent = sendFlood(controller, messages, seconds, FirstPreLabel, clock, sentAt);
    const qint64 sendEnd = clock.nsecsElapsed();
    result.journaledAtSendEnd = floodRows().first;
    waitUntil([&] { return answers.answers() >= result.sent || host.state() == QProcess::NotRunning; }, 600000);
    waitUntil([] { return false; }, 1000);  // an answer too many would show now
    result.answered = answers.answers();
    if (!lags.empty())
        result.lastAnswerAfterMs = (lastAnswerAt - sendEnd) / 1e6;
    result.lag = bench::percentiles(lags);
    std::tie(result.journaled, result.journaledOnce) = floodRows();
    if (!lags.empty() && lastAnswerAt > sentAt.front())
        result.journaledPerSecond = qMin(result.journaled, qint64(result.answered)) / ((lastAnswerAt - sentAt.front()) / 1e9);

    // A second flood, with SIGTERM halfway.
    std::vector<qint64> sentAgain;
    QElapsedTimer stopClock;
    result.sentAtStop = sendFlood(controller, messages, seconds, FirstPreLabel + messages / 5 + 1, clock, sentAgain,
                                  messages / 2, [&] {
                                      stopClock.start();
                                      ::kill(pid_t(host.processId()), SIGTERM);
                                      return true;
                                  });
    sentAt.insert(sentAt.end(), sentAgain.begin(), sentAgain.end());
    // The line goes on sending while the station stops.
    int more = result.sentAtStop;
    while (host.state() != QProcess::NotRunning && stopClock.elapsed() < 60000) {
        controller.send(floodMessage(more++, FirstPreLabel + messages / 5 + 1));
        host.waitForFinished(1);
        waitUntil([] { return false; }, 1);
    }
    if (host.state() == QProcess::NotRunning) {
        result.stopMs = stopClock.nsecsElapsed() / 1e6;
        result.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    } else {
        host.kill();
        host.waitForFinished();
    }
    return result;
}

void printFloodTable(const QList<FloodResult> &results)
{
    out() << QStringLiteral("\nFlood (the host program, kiosk, screen offscreen; every fifth message a box, the others "
                            "unknown pre-labels):\n\n"
                            "| engine | messages in s | answered | journaled (at the last send) | journaled once | "
                            "journaled a second | answer lag p50 / p99 / max ms | last answer after the last send ms | "
                            "SIGTERM to exit ms | checks |\n"
                            "|---|---|---|---|---|---|---|---|---|---|\n");
    for (const FloodResult &r : results) {
        out() << QStringLiteral("| %1 | %2 in %3 | %4 | %5 (%6) | %7 | %8 of %9 | %10 / %11 / %12 | %13 | %14 | %15 |\n")
                     .arg(r.engine)
                     .arg(r.sent)
                     .arg(r.seconds)
                     .arg(r.answered)
                     .arg(r.journaled)
                     .arg(r.journaledAtSendEnd)
                     .arg(r.journaledOnce)
                     .arg(r.journaledPerSecond, 0, 'f', 0)
                     .arg(r.seconds > 0 ? r.sent / r.seconds : 0, 0, 'f', 0)
                     .arg(r.lag.p50, 0, 'f', 1)
                     .arg(r.lag.p99, 0, 'f', 1)
                     .arg(r.lag.max, 0, 'f', 1)
                     .arg(r.lastAnswerAfterMs, 0, 'f', 0)
                     .arg(r.stopMs < 0 ? QStringLiteral("did not exit") : QString::number(r.stopMs, 'f', 0))
                     .arg(r.passed() ? QStringLiteral("passed") : QStringLiteral("FAILED"));
    }
    out() << QStringLiteral("\nGoals: journaled at the flood's pace (all rows at the last send, answers without lag) "
                            "and SIGTERM served within 2000 ms; checks: every message answered and journaled once, a "
                            "clean exit.\n");
}

} // namespace

int main(int argc, char **argv)
{
    // The fault run shows a station screen: without a display, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The whole road of a package, reading text in to label sent."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("packages"), QStringLiteral("Packages measured per run and station."),
                      QStringLiteral("n"), QStringLiteral("300")});
    parser.addOption({QStringLiteral("warmup"), QStringLiteral("Packages run first and not measured."), QStringLiteral("n"),
                      QStringLiteral("10")});
    parser.addOption({QStringLiteral("stations"), QStringLiteral("Stations at once on PostgreSQL (1: none)."),
                      QStringLiteral("n"), QStringLiteral("4")});
    parser.addOption({QStringLiteral("interval"),
                      QStringLiteral("Milliseconds between one package and the next of a station (the line's pace; "
                                     "0: back to back)."),
                      QStringLiteral("ms"), QStringLiteral("250")});
    parser.addOption({QStringLiteral("relay-delay-us"),
                      QStringLiteral("PostgreSQL runs through a TCP relay delaying this many microseconds each way "
                                     "(0: none)."),
                      QStringLiteral("us"), QStringLiteral("250")});
    parser.addOption({QStringLiteral("fault-boxes"), QStringLiteral("Boxes of the fault run (0: no fault run)."),
                      QStringLiteral("n"), QStringLiteral("120")});
    parser.addOption({QStringLiteral("day-rows"),
                      QStringLiteral("Instead of the runs above: the whole station on days already this long (journal "
                                     "rows), e.g. 0,20000,100000."),
                      QStringLiteral("list")});
    parser.addOption({QStringLiteral("day-boxes"), QStringLiteral("Boxes measured per day length."), QStringLiteral("n"),
                      QStringLiteral("200")});
    parser.addOption({QStringLiteral("day-rounds"),
                      QStringLiteral("Rounds over the day lengths (each on fresh databases); the figures are their medians."),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("flood"),
                      QStringLiteral("Instead of the runs above: the host program flooded with this many controller "
                                     "messages, then flooded again and stopped with SIGTERM halfway."),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("flood-seconds"), QStringLiteral("Seconds the flood's messages are spread over."),
                      QStringLiteral("s"), QStringLiteral("5")});
    bench::addPostgresOptions(parser);
    parser.process(app);

    // Print and archive files of the label jobs go to a work folder of this run.
    const QTemporaryDir work;
    qputenv("PRODAUTO_STATE_DIR", work.path().toUtf8());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
    const AfterConnect afterConnect;

    if (parser.isSet(QStringLiteral("flood"))) {
        const int messages = qMax(10, parser.value(QStringLiteral("flood")).toInt());
        const double seconds = qMax(0.1, parser.value(QStringLiteral("flood-seconds")).toDouble());
        QList<FloodResult> floods;
        {
            bench::DemoDatabase demo(QStringLiteral("bench_flood_sqlite"));
            floods << floodRun(demo, messages, seconds);
        }
        if (const std::optional<bench::PostgresServer> server = bench::postgresServer(parser)) {
            bench::DemoDatabase demo(*server, QStringLiteral("bench_flood"), QStringLiteral("bench_flood_pg"));
            floods << floodRun(demo, messages, seconds);
        }
        printFloodTable(floods);
        out().flush();
        return std::all_of(floods.cbegin(), floods.cend(), [](const FloodResult &r) { return r.passed(); }) ? 0 : 1;
    }

    if (parser.isSet(QStringLiteral("day-rows"))) {
        const int boxes = qMax(1, parser.value(QStringLiteral("day-boxes")).toInt());
        const int warmup = qMax(0, parser.value(QStringLiteral("warmup")).toInt());
        QList<int> sizes;
        for (const QString &size : parser.value(QStringLiteral("day-rows")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes << qMax(0, size.trimmed().toInt());
        const int dayRounds = qMax(1, parser.value(QStringLiteral("day-rounds")).toInt());
        QList<DayResult> days;
        bool answeredAll = true;
        // Each round runs every day length once, so that what else the machine does in a
        // while falls on all of them alike.
        for (int round = 1; round <= dayRounds; ++round) {
            for (const int size : std::as_const(sizes)) {
                {
                    bench::DemoDatabase demo(QStringLiteral("bench_day_sqlite"));
                    days << dayRun(demo, size, boxes, warmup);
                    days.last().round = round;
                }
                if (const std::optional<bench::PostgresServer> server = bench::postgresServer(parser)) {
                    bench::DemoDatabase demo(*server, QStringLiteral("bench_day_%1").arg(size), QStringLiteral("bench_day_pg"));
                    days << dayRun(demo, size, boxes, warmup);
                    days.last().round = round;
                }
                out() << QStringLiteral("round %1, %2 rows done\n").arg(round).arg(size);
                out().flush();
            }
        }
        for (const DayResult &r : std::as_const(days))
            answeredAll = answeredAll && r.answered == r.sent && r.produced == r.sent && r.sent > 0;
        printDayTable(days);
        out().flush();
        return answeredAll ? 0 : 1;
    }

    RunPlan single;
    single.packages = qMax(1, parser.value(QStringLiteral("packages")).toInt());
    single.warmup = qMax(0, parser.value(QStringLiteral("warmup")).toInt());
    single.intervalMs = qMax(0, parser.value(QStringLiteral("interval")).toInt());
    const int stations = qMax(1, parser.value(QStringLiteral("stations")).toInt());

    QList<Row> rows = measureEngine([] { return std::make_unique<bench::DemoDatabase>(QStringLiteral("bench_sqlite")); },
                                    single, 1);
    if (const std::optional<bench::PostgresServer> server = bench::postgresServer(parser)) {
        int run = 0;
        rows << measureEngine(
            [&server, &run] {
                return std::make_unique<bench::DemoDatabase>(*server, QStringLiteral("bench_road_%1").arg(++run),
                                                             QStringLiteral("bench_pg"));
            },
            single, stations);
        const int relayDelay = qMax(0, parser.value(QStringLiteral("relay-delay-us")).toInt());
        if (relayDelay > 0) {
            // What the relay itself adds to a round trip, apart from any database.
            const bench::Percentiles echo = bench::percentiles(
                bench::DelayRelay::echoRoundTrips(std::chrono::microseconds(relayDelay), 400));
            out() << QStringLiteral("\nRelay alone (one byte to an echo server and back, 400 trips): p50 %1 ms, p99 %2 ms, "
                                    "max %3 ms (the delay adds %4 ms)\n")
                         .arg(echo.p50, 0, 'f', 3)
                         .arg(echo.p99, 0, 'f', 3)
                         .arg(echo.max, 0, 'f', 3)
                         .arg(2 * relayDelay / 1000.0, 0, 'f', 3);
            const bench::DelayRelay relay(QStringLiteral("127.0.0.1"), quint16(server->maintenance.port),
                                          std::chrono::microseconds(relayDelay));
            rows << measureEngine(
                [&server, &run, &relay] {
                    return std::make_unique<bench::DemoDatabase>(*server, QStringLiteral("bench_road_%1").arg(++run),
                                                                 QStringLiteral("bench_pg"), QStringLiteral("127.0.0.1"),
                                                                 relay.port());
                },
                single, stations,
                QStringLiteral("through the relay (%1 ms each way)").arg(relayDelay / 1000.0));
        }
    }

    printTable(rows);
    bool passed = true;
    for (const Row &r : rows)
        passed = passed && r.checksPassed;

    const int faultBoxes = qMax(0, parser.value(QStringLiteral("fault-boxes")).toInt());
    if (faultBoxes > 0) {
        QList<FaultResult> faults;
        {
            bench::DemoDatabase demo(QStringLiteral("bench_fault_sqlite"));
            faults << faultRun(demo, faultBoxes);
        }
        if (const std::optional<bench::PostgresServer> server = bench::postgresServer(parser)) {
            bench::DemoDatabase demo(*server, QStringLiteral("bench_road_faults"), QStringLiteral("bench_fault_pg"));
            faults << faultRun(demo, faultBoxes);
        }
        printFaultTable(faults);
        for (const FaultResult &r : faults)
            passed = passed && r.lost == 0 && r.doubled == 0 && r.running;
    }
    out().flush();
    return passed ? 0 : 1;
}
