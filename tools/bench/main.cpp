// prodauto-bench-validation: the validation stage of one package (reading text in,
// vERRO out) over a growing production history, on SQLite and on PostgreSQL.
//
//   prodauto-bench-validation [--sizes 100000,1000000] [--packages 400]
//                             [--pg-host DIR_OR_HOST --pg-port N --pg-user U --pg-template prodauto_demo]
//
// Each size starts from the demo plant, seeds that many production entries and journal
// rows spread over 500 past orders and 365 days in one transaction, then validates the
// same mix of packages (accepted, already produced, too light) and prints p50 and p99.

#include "benchsupport.h"

#include "rules/validacaopacote.h"
#include "station/stationstatements.h"
#include "station/tthreadleitura.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTextStream>
#include <QThread>

#include <memory>
#include <vector>

using namespace prodauto;
using bench::out;
using bench::run;

namespace {

// The history: `count` production entries with their journal rows, in 500 closed orders of
// the past year on the demo lines, plus those orders and their items.
void seedHistory(QSqlDatabase &db, int count)
{
    QElapsedTimer timer;
    timer.start();
    run(db, QStringLiteral("BEGIN"));
    run(db, QStringLiteral(
                "INSERT INTO kavro_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao,\n"
                "       id_linha_producao, data_programacao, origem, operacao)\n"
                "WITH RECURSIVE n(i) AS (SELECT 0 FROM dual UNION ALL SELECT i + 1 FROM n WHERE i < 499)\n"
                "SELECT 20000 + i, 1, 'HISTÓRICO', 1, 'F', 1 + i % 3, '2020-01-01 00:00:00', 'P', 'P' FROM n"));
    run(db, QStringLiteral(
                "INSERT INTO kavro_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,\n"
                "       prioridade_producao, fator_rastreabilidade_desossa, tipo_unidade_medida, quantidade_produzir)\n"
                "WITH RECURSIVE n(i) AS (SELECT 0 FROM dual UNION ALL SELECT i + 1 FROM n WHERE i < 499)\n"
                "SELECT 200000 + i, 20000 + i, 1001 + i % 4, 'C', 1, 1, 'U', 100000 FROM n"));
    const QString days = QStringLiteral("(i % 365)");
    run(db, QStringLiteral(
                "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,\n"
                "       tipo_movimento, quantidade, tara_total, producao, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao,\n"
                "       estorno, data_criacao)\n"
                "WITH RECURSIVE n(i) AS (SELECT 0 FROM dual UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n"
                "SELECT 5000000 + i, 'H' || CAST(i AS varchar(12)), %2, 1001 + (i % 500) % 4, 20.000, 10, 3, 0.800, 1,\n"
                "       20000 + i % 500, 200000 + i % 500, 1 + (i % 500) % 3, 0, %2 FROM n")
                .arg(count - 1)
                .arg(db.driverName() == QLatin1String("QPSQL")
                         ? QStringLiteral("(TIMESTAMP '2024-01-01 00:00:00' + %1 * INTERVAL '1 day')").arg(days)
                         : QStringLiteral("datetime('2024-01-01 00:00:00', '+' || %1 || ' days')").arg(days)));
    run(db, QStringLiteral(
                "INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,\n"
                "       id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp)\n"
                "SELECT id_lote_entrada, id_linha_producao, 10000000 + id_lote_entrada, id_lote_entrada, data_producao,\n"
                "       data_criacao, 'BENCH', 'HISTORICO', 'Gerado Lote Entrada', id_tabela_pcp\n"
                "  FROM kavro_pcp.lote_entrada WHERE id_lote_entrada >= 5000000"));
    run(db, QStringLiteral("COMMIT"));
    if (db.driverName() == QLatin1String("QPSQL"))
        run(db, QStringLiteral("ANALYZE"));
    else
        run(db, QStringLiteral("ANALYZE kavro_pcp"));
    out() << QStringLiteral("  seeded %1 entries + %1 journal rows in %2 s\n").arg(count).arg(timer.elapsed() / 1000.0, 0, 'f', 1);
    out().flush();
}

// Validates `packages` packages on line 1, on the calling thread, and returns the
// per-package times in ms.
bench::Percentiles measureHere(int packages)
{
    auto thread = std::make_unique<station::TThreadLeitura>(nullptr, station::ReadingThreadParts{}, nullptr);
    station::StationFormCopy &form = thread->form();
    form.Q_Empresa.setSql(station::statements::Q_Empresa(form.Q_Empresa.dialect()));
    form.Q_Empresa.exec();
    for (form.Q_Empresa.first(); !form.Q_Empresa.atEnd(); form.Q_Empresa.next())
        if (form.Q_Empresa.toInt(QStringLiteral("id_linha_producao")) == 1)
            break;
    form.Q_Parametros.setSql(station::statements::Q_Parametros(form.Q_Parametros.dialect()));
    form.Q_Parametros.bind(QStringLiteral("codigo_empresa"), 1).exec();
    form.Q_Processo.setSql(station::statements::Q_Processo());
    form.Q_Processo.bind(QStringLiteral("id_linha_producao"), 1).exec();

    const QStringList readings{
        QStringLiteral("0000101010007001001R1003%21150g"),  // accepted
        QStringLiteral("0000101010007001002R1002%20400g"),  // accepted
        QStringLiteral("0000101010007001006R1003%21150g"),  // already produced
        QStringLiteral("0000101010007001003R1002%14200g"),  // too light
    };
    std::vector<double> times;
    times.reserve(packages);
    QStringList errors;
    for (int i = 0; i < packages + 20; ++i) {
        thread->LimparVariaveisLeitura();
        thread->FRetorno = readings.at(i % readings.size());
        QElapsedTimer timer;
        timer.start();
        rules::ValidarPacote(*thread);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i >= 20)  // the first packages warm the statement caches
            times.push_back(ms);
        if (i < readings.size())
            errors << (thread->vERRO.isEmpty() ? QStringLiteral("ok") : thread->vERRO.left(10));
    }
    out() << QStringLiteral("  outcomes: %1\n").arg(errors.join(QStringLiteral(", ")));
    return bench::percentiles(std::move(times));
}

// The same on a reading thread of its own, as the station validates: on its own connection,
// with the statements it keeps prepared.
bench::Percentiles measure(int packages)
{
    bench::Percentiles result;
    std::unique_ptr<QThread> reading(QThread::create([&result, packages] { result = measureHere(packages); }));
    reading->start();
    reading->wait();
    return result;
}

void prepareDemo(QSqlDatabase &db)
{
    // Piece control on for the internal market, so the remaining-pieces query runs too.
    run(db, QStringLiteral("UPDATE kavro_pec.destino_abate SET utiliza_controle_peca = 1 WHERE id_destino_abate = 1"));
    run(db, QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.8 WHERE id_item_tabela_pcp = 10011"));
}

struct Row
{
    QString engine;
    int size;
    bench::Percentiles figures;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("History sizes."), QStringLiteral("list"),
                      QStringLiteral("100000,1000000")});
    parser.addOption({QStringLiteral("packages"), QStringLiteral("Packages measured per run."), QStringLiteral("n"),
                      QStringLiteral("400")});
    bench::addPostgresOptions(parser);
    parser.process(app);

    QList<int> sizes;
    for (const QString &s : parser.value(QStringLiteral("sizes")).split(QLatin1Char(',')))
        sizes << s.toInt();
    const int packages = parser.value(QStringLiteral("packages")).toInt();
    QList<Row> rows;

    for (const int size : sizes) {
        out() << QStringLiteral("SQLite, %1 rows\n").arg(size);
        out().flush();
        bench::DemoDatabase demo(QStringLiteral("bench_sqlite"));
        QSqlDatabase db = demo.database();
        prepareDemo(db);
        seedHistory(db, size);
        demo.adopt();
        rows << Row{demo.engineName(), size, measure(packages)};
    }

    if (const std::optional<bench::PostgresServer> server = bench::postgresServer(parser)) {
        for (const int size : sizes) {
            out() << QStringLiteral("PostgreSQL, %1 rows\n").arg(size);
            out().flush();
            bench::DemoDatabase demo(*server, QStringLiteral("bench_validation_%1").arg(size), QStringLiteral("bench_pg"));
            QSqlDatabase db = demo.database();
            prepareDemo(db);
            seedHistory(db, size);
            demo.adopt();
            rows << Row{demo.engineName(), size, measure(packages)};
        }
    }

    out() << QStringLiteral("\n| engine | history rows | p50 ms | p99 ms |\n|---|---|---|---|\n");
    for (const Row &r : rows)
        out() << QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                     .arg(r.engine)
                     .arg(r.size)
                     .arg(r.figures.p50, 0, 'f', 2)
                     .arg(r.figures.p99, 0, 'f', 2);
    return 0;
}
