// What a box costs must not grow with the plant's history: every statement the station runs
// for a box (reading thread, label job, the screen's refresh) finds its rows through an index
// on the tables that grow with production. The suite runs boxes through the whole road of the
// demo plant's Torfresma line over a seeded history, records every statement with its values,
// and reads each one's query plan: on PostgreSQL the rows each scan actually read (the
// statement run once more and rolled back), on SQLite whether the plan scans a table whole
// and how many steps the engine's program took. PRODAUTO_SHOW_PLANS=1 prints every plan.

#include "linefixture.h"

#include "platform/db/databaseerror.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"

#include <QMutex>
#include <QSqlDriver>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include <sqlite3.h>

using namespace prodauto;

namespace {

// Tables that grow with every box, day after day.
const QStringList growingTables{
    QStringLiteral("producao_automatica"), QStringLiteral("lote_entrada"),   QStringLiteral("pre_etiqueta"),
    QStringLiteral("lote_separacao"),      QStringLiteral("tabela_pcp"),     QStringLiteral("item_tabela_pcp"),
    QStringLiteral("etiqueta_pendente"),   QStringLiteral("segunda_via"),
};

QString reading(qint64 preEtiqueta, double netKg)
{
    return QStringLiteral("000010310%1R1008%%2g\r\n").arg(preEtiqueta, 10, 10, QLatin1Char('0')).arg(qRound((netKg + 0.6) * 1000));
}

// A year of another line's production: entries, journal rows, pre-labels, orders and lots.
QString history(int boxes)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 FROM dual UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n")
                                .arg(boxes - 1);
    const QString past = QStringLiteral("'2025-06-01 10:00:00'");
    return QStringLiteral(
               "INSERT INTO kavro_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, "
               "id_linha_producao, data_programacao, origem, operacao)\n%1"
               "SELECT 20000 + i, 1, 'HISTÓRICO', 1, 'F', 2, %2, 'P', 'P' FROM n WHERE i < 500;\n"
               "INSERT INTO kavro_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, "
               "prioridade_producao, fator_rastreabilidade_desossa, tipo_unidade_medida, quantidade_produzir)\n%1"
               "SELECT 200000 + i, 20000 + i, 1001 + i % 4, 'C', 1, 1, 'U', 100000 FROM n WHERE i < 500;\n"
               "INSERT INTO kavro_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
               "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao)\n%1"
               "SELECT 800000 + i, 1, %2, 1001 + i % 4, 1 + i, 300, 300, 0, 'F' FROM n WHERE i < 2000;\n"
               "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, "
               "tipo_movimento, quantidade, tara_total, producao, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao, "
               "estorno, data_criacao)\n%1"
               "SELECT 5000000 + i, 'H' || CAST(i AS varchar(12)), %2, 1001 + i % 4, 20.000, 10, 3, 0.800, 1, "
               "20000 + i % 500, 200000 + i % 500, 2, 0, %2 FROM n;\n"
               "INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, id_tabela_pcp, "
               "amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao, id_lote_separacao)\n%1"
               "SELECT 10000000 + i, 2, 1001 + i % 4, 20000 + i % 500, 'N', 0, 0, %2, 800000 + i % 2000 FROM n;\n"
               "INSERT INTO kavro_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
               "id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp)\n%1"
               "SELECT 5000000 + i, 2, 10000000 + i, 5000000 + i, %2, %2, 'HIST', 'HISTORICO', 'Gerado Lote Entrada', "
               "20000 + i % 500 FROM n;\n")
        .arg(numbers, past);
}

// The table each name of a statement stands for: tables by their own name and by alias.
QHash<QString, QString> tablesOf(const QString &sql)
{
    static const QRegularExpression from(
        QStringLiteral("\\b(?:FROM|JOIN|UPDATE|INTO)\\s+(?:\\w+\\.)?(\\w+)(?:\\s+(?:AS\\s+)?(\\w+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList keywords{"where", "on", "set", "join", "left", "inner", "group", "order", "union",
                                      "values", "select", "limit", "and", "cross", "natural", "using", "returning"};
    QHash<QString, QString> tables;
    for (auto it = from.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString table = m.captured(1).toLower();
        tables.insert(table, table);
        const QString alias = m.captured(2).toLower();
        if (!alias.isEmpty() && !keywords.contains(alias))
            tables.insert(alias, table);
    }
    return tables;
}

bool isPlannable(const QString &sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(/\\*.*?\\*/\\s*)*(select|with|update|delete|insert)\\b"),
                                        QRegularExpression::CaseInsensitiveOption
                                            | QRegularExpression::DotMatchesEverythingOption);
    return dml.match(sql).hasMatch();
}

// A recorded value written into the statement (PostgreSQL does not prepare EXPLAIN).
QString literal(const QVariant &value)
{
    const QVariant v = db::toDatabaseValue(value);
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
}

QString withValues(const QString &sql, const QHash<QString, QVariant> &values)
{
    static const QRegularExpression parameter(QStringLiteral("(?<!:):(\\w+)"));
    QString text;
    qsizetype last = 0;
    for (auto it = parameter.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto value = values.constFind(m.captured(1).toLower());
        if (value == values.constEnd())
            continue;
        text += sql.mid(last, m.capturedStart() - last) + literal(*value);
        last = m.capturedEnd();
    }
    return text + sql.mid(last);
}

// Rows of a growing table one statement may read: far fewer than the history holds.
constexpr qint64 RowsReadAtMost = 1000;
// SQLite's count of the steps of its program for one statement: a statement that walks the
// history (20 000 rows) takes well over this, one that finds its rows by index far less.
constexpr qint64 StepsAtMost = 20000;

// Runs `sql` on the test's SQLite connection within a savepoint rolled back, and returns the
// steps its program took; -1 when it does not run again (a row it wrote is there now).
qint64 sqliteSteps(const QString &sql)
{
    const QVariant handle = QSqlDatabase::database(db::DatabaseSession::instance().resolve()).driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return -1;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    if (!h || sqlite3_exec(h, "SAVEPOINT plano", nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;
    const auto rollBack = qScopeGuard([h] { sqlite3_exec(h, "ROLLBACK TO plano; RELEASE plano", nullptr, nullptr, nullptr); });
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return -1;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    const qint64 steps = rc == SQLITE_DONE ? sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0) : -1;
    sqlite3_finalize(statement);
    return steps;
}

// The growing tables a statement reads whole (or in large part), with its plan. PostgreSQL
// runs it (rolled back) and counts the rows each scan read; SQLite's plan names a full scan
// of a table or of a whole index.
QStringList fullScans(const db::DatabaseSession::StatementRun &run, QString *plan)
{
    const bool postgres = test::testEngine() == db::Engine::PostgreSQL;
    const auto planOf = [&](const QString &explainSql) {
        QStringList lines;
        db::Transaction rolledBack;
        db::SqlQuery explain(QStringLiteral("Data_Base"), explainSql + withValues(run.sql, run.values));
        explain.exec();
        for (explain.first(); !explain.atEnd(); explain.next())
            lines << explain.value(postgres ? 0 : explain.columns().size() - 1).toString();
        return lines;
    };
    QStringList lines;
    bool counted = postgres;
    if (!postgres) {
        lines = planOf(QStringLiteral("EXPLAIN QUERY PLAN "));
        const qint64 steps = sqliteSteps(withValues(run.sql, run.values));
        lines << QStringLiteral("(%1 steps of the engine)").arg(steps);
        if (steps > StepsAtMost)
            return {QStringLiteral("%1 steps of the engine").arg(steps)};
    } else {
        try {
            lines = planOf(QStringLiteral("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) "));
        } catch (const db::DatabaseError &) {
            // A row it wrote is there now (its key taken): its plan alone, where a
            // sequential scan of a growing table is the fault.
            lines = planOf(QStringLiteral("EXPLAIN (COSTS OFF) "));
            counted = false;
        }
    }
    *plan = lines.join(QLatin1Char('\n'));
    const QHash<QString, QString> tables = tablesOf(run.sql);
    static const QRegularExpression pgScan(QStringLiteral(
        "(Seq Scan|Index Scan|Index Only Scan|Bitmap Heap Scan)(?: Backward)?(?: using \\S+)? on (?:\\w+\\.)?(\\w+)"
        "(?:.*rows=(\\d+) loops=(\\d+))?"));
    static const QRegularExpression removed(QStringLiteral("Rows Removed by (?:Filter|Index Recheck): (\\d+)"));
    static const QRegularExpression sqliteScan(QStringLiteral("^SCAN (?:\\w+\\.)?(\\w+)"));
    QStringList scanned;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = (postgres ? pgScan : sqliteScan).match(lines.at(i).trimmed());
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(postgres ? 2 : 1).toLower();
        const QString table = tables.value(name, name);
        if (!growingTables.contains(table))
            continue;
        if (postgres && !counted) {
            if (m.captured(1) == QLatin1String("Seq Scan"))
                scanned << table;
        } else if (postgres) {
            // The rows the scan returned and those it read and dropped, per loop.
            qint64 read = m.captured(3).toLongLong();
            for (qsizetype j = i + 1; j < lines.size() && !lines.at(j).contains(QLatin1String("->")); ++j) {
                const QRegularExpressionMatch r = removed.match(lines.at(j));
                if (r.hasMatch())
                    read += r.captured(1).toLongLong();
            }
            read *= m.captured(4).toLongLong();
            if (read <= RowsReadAtMost)
                continue;
            scanned << QStringLiteral("%1 (%2 rows)").arg(table).arg(read);
        } else {
            scanned << table;
        }
    }
    return scanned;
}

} // namespace

class TestPackagePlans : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void perBoxStatementsFindTheirRowsByIndex()
    {
        test::LineStation station(test::Road::Whole);
        const quint16 port = test::freePort();
        QString setup = QStringLiteral(
                            "UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
                            "WHERE id_linha_producao = 3;\n"
                            "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.6, limite_minimo_peso = 5, "
                            "limite_maximo_peso = 30, quantidade_produzir = 5000, id_ordem_venda = 5001 "
                            "WHERE id_item_tabela_pcp = 10031;\n"
                            "UPDATE kavro_pec.destino_abate SET qtde_maxima_kg_lote = 100, tempo_parada_lote = 1, "
                            "utiliza_coleta_lote = 0, controle_lote_por_op = 0 WHERE id_destino_abate = 2;\n")
                            .arg(port);
        for (int i = 1; i <= 3; ++i)
            setup += QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
                                    "id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao) "
                                    "VALUES (%1, 3, 1004, 1003, 'N', 0, 0, '%2 05:00:00');\n")
                         .arg(7003100 + i)
                         .arg(QDate::currentDate().toString(Qt::ISODate));
        station.db->exec(setup + history(20000));
        if (station.db->asStation()) {
            // As a station's login the reading limits hold while the plans are read: the login
            // loses company 2, whose line 6 has a box, and reads none of it.
            db::SqlQuery login(QStringLiteral("Data_Base"), QStringLiteral("SELECT session_user AS login FROM dual"));
            login.exec();
            station.db->exec(QStringLiteral("DELETE FROM kavro.usuario_empresa WHERE usuario = upper('%1') AND codigo_empresa = 2;\n"
                                            "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_linha_producao) "
                                            "VALUES (4999999, 'C6', 6);\n")
                                 .arg(login.toString(QStringLiteral("login"))));
            db::SqlQuery line6(QStringLiteral("Data_Base"),
                               QStringLiteral("SELECT COUNT(*) AS n FROM kavro_pcp.lote_entrada WHERE id_linha_producao = 6"));
            QCOMPARE(line6.exec().toInt(QStringLiteral("n")), qint64(0));
        }
        station.db->exec(test::testEngine() == db::Engine::PostgreSQL ? QStringLiteral("ANALYZE")
                                                                      : QStringLiteral("ANALYZE kavro_pcp"));

        struct Recorded
        {
            QMutex mutex;
            QList<db::DatabaseSession::StatementRun> runs;
        };
        auto recorded = std::make_shared<Recorded>();
        db::DatabaseSession::instance().setStatementObserver([recorded](const db::DatabaseSession::StatementRun &run) {
            QMutexLocker lock(&recorded->mutex);
            recorded->runs << run;
        });
        const auto stopObserving = qScopeGuard([] { db::DatabaseSession::instance().setStatementObserver({}); });

        QVERIFY(station.start(3));
        sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), port);
        QByteArray replies;
        QObject::connect(&controller, &sim::Endpoint::received, &controller, [&](const QByteArray &data) { replies += data; });
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);
        // A box, the same box weighed again (already produced), and a third one.
        for (const QString &box : {reading(7003101, 12.0), reading(7003101, 12.1), reading(7003102, 13.0)}) {
            const qsizetype before = replies.count("00: ");
            controller.send(box.toLatin1());
            QTRY_VERIFY_WITH_TIMEOUT(replies.count("00: ") > before, 20000);
        }
        QTest::qWait(2 * station::TF_ProducaoAutomatizada::RefreshGapMs);
        station.stop();
        QCOMPARE(replies.count("200: "), 2);
        db::DatabaseSession::instance().setStatementObserver({});

        QList<db::DatabaseSession::StatementRun> runs;
        {
            QMutexLocker lock(&recorded->mutex);
            runs = recorded->runs;
        }
        QVERIFY(runs.size() > 20);
        QSet<QString> seen;
        QStringList faults;
        int planned = 0;
        for (const auto &run : std::as_const(runs)) {
            if (!isPlannable(run.sql) || seen.contains(run.sql))
                continue;
            seen.insert(run.sql);
            ++planned;
            QString plan;
            const QStringList scanned = fullScans(run, &plan);
            if (qEnvironmentVariableIsSet("PRODAUTO_SHOW_PLANS"))
                qInfo().noquote() << run.sql << "\n=>\n" << plan;
            if (!scanned.isEmpty())
                faults << QStringLiteral("%1 read whole by:\n%2\nplan:\n%3").arg(scanned.join(QStringLiteral(", ")), run.sql, plan);
        }
        QVERIFY(planned > 10);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n----\n"))));
    }
};

QTEST_MAIN(TestPackagePlans)
#include "tst_package_plans.moc"
