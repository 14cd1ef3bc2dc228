// The demo data works for the station: the statements the station runs at start-up
// and for every package find the demo's lines, workstation, orders, tares and label
// layouts, on both engines.

#include "common/kavroutils.h"
#include "platform/db/sqlquery.h"
#include "tests/support/testdatabase.h"

#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <optional>

using namespace prodauto;
using db::SqlQuery;

namespace {

// Builds a demo database for each test and runs the station's own SQL against it, checking that
// the seeded rows give the results the station needs. Statements are kept as constants with engine
// markers, which a helper fills in before a query is bound and executed. Three checks stand alone:
// the line list, the scale parameters and the label queries. The fourth is driven by a table of
// lines and passes the result of each query to the next, from process to candidate orders, chosen
// item, product data, tare and layout. That chain also goes through the shared table
// kavro.clausula_in, which must be filled before the order is chosen.
const QString Estacao = QStringLiteral("ESTACAO-DEMO");

// Replaces the engine markers of a portable statement by the dialect's fragments.
QString portable(QString sql)
{
    const db::Dialect &d = SqlQuery().dialect();
    sql.replace(QStringLiteral("{USER}"), d.databaseUser());
    // Replacing {NOW} first does not damage {TRUNC_NOW}, because the search text includes the
    // opening brace and the longer marker has an underscore before NOW.
    sql.replace(QStringLiteral("{NOW}"), d.now());
    sql.replace(QStringLiteral("{TRUNC_NOW}"), d.truncateDate(d.now()));
    // This fragment names the column through the alias i, so a statement may use the marker only
    // where i is a table with data_etiqueta, as in PriorityOrders. A statement without markers
    // comes back unchanged.
    sql.replace(QStringLiteral("{TRUNC_ETIQUETA}"), d.truncateDate(QStringLiteral("i.data_etiqueta")));
    return sql;
}

// Returns an unexecuted query on the Data_Base connection, so the caller still has to bind the
// parameters and call exec. Label statements read from the database do not come through here: they
// run as stored, with no markers replaced.
SqlQuery query(const QString &sql)
{
    return SqlQuery(QStringLiteral("Data_Base"), portable(sql));
}

// The line list of the station form: the "TODAS" row and the user's active automated lines.
const char *LineList = R"(
SELECT 0 AS id_linha_producao, 1 AS codigo_empresa, 'TODAS' AS descricao, NULL AS fornecedor_esteira_automat,
       NULL AS host_automatizacao, NULL AS port_automatizacao, 7000 AS timeout_pesagem
  FROM dual
UNION
SELECT l.id_linha_producao, l.codigo_empresa, l.descricao, l.fornecedor_esteira_automat,
       l.host_automatizacao, l.port_automatizacao, l.timeout_pesagem
  FROM kavro_pcp.linha_producao l
  JOIN kavro_fis.empresa e ON e.codigo_empresa = l.codigo_empresa
  JOIN kavro_pcp.usuario_linha_producao u ON u.id_linha_producao = l.id_linha_producao
 WHERE e.codigo_empresa IN (SELECT x.codigo_empresa FROM kavro.empresas_permitidas x)
   AND l.ativa = 1
   AND l.utiliza_esteira_automatizada = 1
   AND u.usuario = TRIM({USER})
 ORDER BY 3)";

// The workstation's default scale item, and the peripheral parameters of that item.
const char *DefaultScale = R"(
SELECT pb.id_parametro_balanca_item, pb.porta, tmp.indice, b.nome_modelo_balanca
  FROM kavro_pcp.parametro_balanca_item pb
  JOIN kavro_pcp.balanca b ON b.id_balanca = pb.id_balanca
  JOIN kavro_pcp.parametro_balanca p ON p.id_parametro_balanca = pb.id_parametro_balanca
  JOIN (SELECT ROW_NUMBER() OVER (ORDER BY x.porta_item NULLS LAST, x.ip_porta NULLS LAST, x.ip NULLS LAST) - 1 AS indice, x.porta
          FROM (SELECT pbi.porta AS porta_item, pbi.ip_porta, pbi.ip,
                       COALESCE(pbi.porta, pbi.ip || CASE WHEN pbi.ip_porta IS NOT NULL
                                                          THEN ':' || CAST(pbi.ip_porta AS varchar(10)) END) AS porta
                  FROM kavro_pcp.parametro_balanca_item pbi
                  JOIN kavro_pcp.parametro_balanca pb2 ON pb2.id_parametro_balanca = pbi.id_parametro_balanca
                 WHERE pb2.codigo_empresa = :codigo_empresa
                   AND pb2.estacao = :nome_estacao
                 GROUP BY pbi.porta, pbi.ip_porta, pbi.ip) x
       ) tmp ON tmp.porta = COALESCE(pb.porta, pb.ip || CASE WHEN pb.ip_porta IS NOT NULL
                                                             THEN ':' || CAST(pb.ip_porta AS varchar(10)) END)
 WHERE pb.padrao = 1
   AND p.codigo_empresa = :codigo_empresa
   AND p.estacao = :nome_estacao
 ORDER BY pb.padrao DESC)";

// A value set on the scale item wins over the one on the workstation record, and COALESCE falls
// back to the latter when the item's is null. Communication type, ip and ip_porta come from the
// item alone. The filter on id_parametro_balanca_item cancels the effect of the LEFT JOIN: a
// workstation without that item gives no row at all, not a row of defaults.
const char *PeripheralParameters = R"(
SELECT COALESCE(pbi.porta, p.porta) AS porta,
       COALESCE(pbi.inicio_string, p.inicio_string) AS inicio_string,
       COALESCE(pbi.fim_string, p.fim_string) AS fim_string,
       COALESCE(pbi.posicoes_peso, p.posicoes_peso) AS posicoes_peso,
       COALESCE(pbi.tamanho_string, p.tamanho_string) AS tamanho_string,
       COALESCE(pbi.numero_decimais, p.numero_decimais) AS numero_decimais,
       COALESCE(pbi.posicoes_estab, p.posicoes_estab) AS posicoes_estab,
       COALESCE(pbi.caracter_estab, p.caracter_estab) AS caracter_estab,
       COALESCE(pbi.utiliza_estabilizacao_balanca, p.utiliza_estabilizacao_balanca) AS utiliza_estabilizacao_balanca,
       COALESCE(b.rotina, 'G') AS rotina,
       COALESCE(pbi.tamanho_buffer, 0) AS tamanho_buffer,
       pbi.comunicacao, pbi.ip, pbi.ip_porta,
       p.porta_leitor, p.string_inicio_leitor, p.string_fim_leitor, p.porta_impressora_1, p.resolucao_impressora_zebra
  FROM kavro_pcp.parametro_balanca p
  LEFT JOIN kavro_pcp.parametro_balanca_item pbi ON pbi.id_parametro_balanca = p.id_parametro_balanca
  LEFT JOIN kavro_pcp.balanca b ON b.id_balanca = pbi.id_balanca
 WHERE p.estacao = :nome_estacao
   AND p.codigo_empresa = :codigo_empresa
   AND pbi.id_parametro_balanca_item = :item_balanca)";

// Candidate orders: the company's default order and the orders programmed for the day...
const char *DefaultOrders = R"(
SELECT t.id_tabela_pcp, i.id_item_tabela_pcp
  FROM kavro_pcp.parametros p
  JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = p.id_tabela_pcp
  JOIN kavro_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp
  JOIN kavro_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
 WHERE pr.codigo_produto = CASE WHEN :codigo_produto = '0' THEN pr.codigo_produto ELSE :codigo_produto END
   AND i.situacao NOT IN ('C', 'P')
   AND t.id_linha_producao = :id_linha_producao
   AND p.codigo_empresa = :codigo_empresa
   AND t.situacao = 'A'
   AND i.situacao = 'A'
   AND COALESCE(i.id_processo, 0) = CASE WHEN :id_processo = 0 THEN COALESCE(i.id_processo, 0) ELSE :id_processo END
   AND (p.utiliza_controle_producao = 0
        OR (p.utiliza_controle_producao = 1
            AND pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
            AND pkg_historico_horas_tabela_pcp_situacao_historico(t.id_tabela_pcp) = 'S'))
UNION ALL
SELECT i.id_tabela_pcp, i.id_item_tabela_pcp
  FROM kavro_ven.produto pr
  JOIN kavro_pcp.item_tabela_pcp i ON i.sequencial_produto = pr.sequencial_produto
  JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp
  JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
  JOIN kavro_pcp.parametros p ON p.codigo_empresa = lp.codigo_empresa
 WHERE pr.codigo_produto = CASE WHEN :codigo_produto = '0' THEN pr.codigo_produto ELSE :codigo_produto END
   AND i.situacao NOT IN ('C', 'P')
   AND t.id_linha_producao = :id_linha_producao
   AND t.situacao = 'A'
   AND i.situacao = 'A'
   AND t.data_programacao = :data
   AND COALESCE(i.id_processo, 0) = CASE WHEN :id_processo = 0 THEN COALESCE(i.id_processo, 0) ELSE :id_processo END
   AND (COALESCE(p.utiliza_controle_producao, 0) = 0
        OR (p.utiliza_controle_producao = 1
            AND pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
            AND pkg_historico_horas_tabela_pcp_situacao_historico(t.id_tabela_pcp) IN ('A', 'S'))))";

// ... or, when there is none, the line's active orders by priority.
const char *PriorityOrders = R"(
SELECT i.id_tabela_pcp, i.id_item_tabela_pcp
  FROM kavro_pcp.tabela_pcp t
  JOIN kavro_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
  JOIN kavro_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp
  JOIN kavro_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
  LEFT JOIN kavro_pcp.parametros p ON p.codigo_empresa = lp.codigo_empresa
 WHERE i.situacao = 'A'
   AND t.situacao = 'A'
   AND pr.codigo_produto = :codigo_produto
   AND t.id_linha_producao = :id_linha_producao
   AND COALESCE(i.id_processo, 0) = CASE WHEN :id_processo = 0 THEN COALESCE(i.id_processo, 0) ELSE :id_processo END
   AND COALESCE(pkg_linha_producao_visualizaopturno(t.id_tabela_pcp, lp.id_linha_producao, 'I'), 1) = 1
   AND (COALESCE(p.utiliza_controle_producao, 0) = 0
        OR (p.utiliza_controle_producao = 1
            AND pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
            AND pkg_historico_horas_tabela_pcp_situacao_historico(t.id_tabela_pcp) IN ('A', 'S')))
 ORDER BY t.prioridade, i.prioridade_producao, COALESCE({TRUNC_ETIQUETA}, {TRUNC_NOW}))";

// The order the package goes to: the first candidate by priority, with the product's
// first item when the line does not let the operator choose.
const char *ChosenOrder = R"(
SELECT t.id_tabela_pcp, it.id_item_tabela_pcp, it.codigo_almoxarifado
  FROM kavro_pcp.tabela_pcp t
  LEFT JOIN (SELECT it.id_item_tabela_pcp, it.id_tabela_pcp, it.codigo_almoxarifado
               FROM (SELECT it.id_tabela_pcp, it.id_item_tabela_pcp, m.codigo_almoxarifado, l.permite_selecionar_op,
                            ROW_NUMBER() OVER (ORDER BY t.prioridade, it.prioridade_producao, it.id_item_tabela_pcp) AS ordem
                       FROM kavro_pcp.item_tabela_pcp it
                       JOIN kavro_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto
                       JOIN kavro_mat.material m ON m.codigo_material = pr.codigo_material
                       JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = it.id_tabela_pcp
                       JOIN kavro_pcp.linha_producao l ON l.id_linha_producao = t.id_linha_producao
                      WHERE it.id_tabela_pcp IN (SELECT numero FROM kavro.clausula_in WHERE chave = 9)
                        AND pr.codigo_produto = :codigo_produto
                        AND it.situacao <> 'C'
                    ) it
              WHERE (it.ordem = 1 AND it.permite_selecionar_op = 0)
                 OR it.permite_selecionar_op = 1
            ) it ON it.id_tabela_pcp = t.id_tabela_pcp
 WHERE t.id_tabela_pcp IN (SELECT numero FROM kavro.clausula_in WHERE chave = 9)
   AND COALESCE(pkg_linha_producao_visualizaopturno(t.id_tabela_pcp, t.id_linha_producao, 'I'), 1) = 1
 ORDER BY t.prioridade)";

// The product context of the chosen item (the joins of the station's product query).
const char *ProductContext = R"(
SELECT p.sequencial_produto, p.peso_bruto, m.id_layout_exp, op.id_tabela_pcp, op.id_item_tabela_pcp,
       COALESCE(op.qtd_minima_pecas, 0) AS qtd_minima_pecas, COALESCE(op.qtd_maxima_pecas, 0) AS qtd_maxima_pecas,
       COALESCE(op.limite_minimo_peso, 0) AS limite_minimo_peso, COALESCE(op.limite_maximo_peso, 0) AS limite_maximo_peso,
       COALESCE(op.dias_validade, p.dias_validade) AS dias_validade
  FROM kavro_ven.produto p
  JOIN kavro_ven.linha l ON l.sequencial_linha = p.sequencial_linha
  JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material
  LEFT JOIN kavro_ven.layout_exp le ON le.id_layout_exp = m.id_layout_exp
  LEFT JOIN (SELECT t.origem, i.id_tabela_pcp, i.id_item_tabela_pcp, i.sequencial_produto, i.qtd_minima_pecas,
                    i.qtd_maxima_pecas, i.dias_validade, i.limite_minimo_peso, i.limite_maximo_peso
               FROM kavro_pcp.item_tabela_pcp i
               LEFT JOIN kavro_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp
              WHERE t.id_tabela_pcp = :ordem_producao
                AND i.id_item_tabela_pcp = :id_item_tabela_pcp
            ) op ON op.sequencial_produto = p.sequencial_produto
 WHERE p.codigo_produto = :codigo_produto
   AND COALESCE(op.origem, l.origem) = :origem)";

// The order item is matched in the ON clause, not in WHERE, so a product without that item still
// gives a row, with a programmed tare of 0. The total tare is computed separately by
// peso_bruto_produto from the piece count and does not add the programmed part here.
const char *Tare = R"(
SELECT COALESCE(i.tara_embalagem, 0) + COALESCE(i.tara_ordem_producao, 0) AS tara_embalagem_prg,
       peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, 0) AS tara_total
  FROM kavro_ven.produto p
  LEFT JOIN kavro_ven.embalagem emb ON emb.id_embalagem = p.id_embalagem
  LEFT JOIN kavro_pcp.item_tabela_pcp i ON i.sequencial_produto = p.sequencial_produto
                                       AND i.id_item_tabela_pcp = :id_item_tabela_pcp
 WHERE p.codigo_produto = :codigo_produto)";

// An item without a layout still gives a row, with null layout columns and registros 0, so the
// caller must check ativo and not just the presence of a row. The filter uses product and order,
// not the item id, so a product listed twice in one order would give two rows.
const char *ItemLayout = R"(
SELECT i.id_layout_exp, l.ativo, COALESCE(l.novo_layout, 0) AS novo_layout, l.sql, l.layout_etiqueta,
       (SELECT COUNT(*) FROM kavro_ven.layout_exp_registro r WHERE r.id_layout_exp = l.id_layout_exp) AS registros
  FROM kavro_pcp.item_tabela_pcp i
  JOIN kavro_ven.produto p ON p.sequencial_produto = i.sequencial_produto
  LEFT JOIN kavro_ven.layout_exp l ON l.id_layout_exp = i.id_layout_exp
 WHERE p.codigo_produto = :codigo_produto
   AND i.id_tabela_pcp = :id_tabela_pcp)";

// Reads the label statement stored with a layout. The result is itself SQL with a NUMERO_CAIXA
// parameter, which the label test then prepares and runs as a second query.
QString layoutSql(int idLayout)
{
    return query(QStringLiteral("SELECT sql FROM kavro_ven.layout_exp WHERE id_layout_exp = :id"))
        .bind(QStringLiteral("id"), idLayout)
        .exec()
        .toString(QStringLiteral("sql"));
}

} // namespace

// QtTest runs the private slots as tests, with init before and cleanup after each one, and also
// around each row of a data-driven test. The database sits in an optional so that its lifetime
// follows those two calls and not that of the test object. No test may count on rows that another
// one wrote.
class TestSeed : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

private Q_SLOTS:
    // Creates the database object with the demo content. Queries are local to the tests, so none
    // of them exists before this has run.
    void init() { m_db.emplace(test::TestDatabase::Content::Demo); }
    // QtTest calls this after a failed check as well, so the database object is destroyed before
    // the next init creates another.
    void cleanup() { m_db.reset(); }

    // Checks which lines the logged-in user gets. LineList joins on the session user, so the login
    // is compared first: with another login the list would shrink to the TODAS row and the later
    // failures would hide the cause.
    void sessionUserSeesTheVendorLines()
    {
        // The login the demo's rows are written for: the station's SQLite user, the test server's login.
        QCOMPARE(kavro::UsuarioBanco(),
                 m_db->engine() == db::Engine::PostgreSQL ? QStringLiteral("POSTGRES") : QStringLiteral("PRODAUTO"));

        // The SQL constants contain only ASCII characters, so fromLatin1 converts them without
        // loss. The {USER} marker is replaced inside query, and this statement has no parameters
        // to bind.
        SqlQuery lines = query(QString::fromLatin1(LineList));
        lines.exec();
        // QMap keeps its keys sorted, so the ids can be compared with an ascending list although
        // the rows arrive ordered by description.
        QMap<qint64, QString> vendorOf;
        for (lines.first(); !lines.atEnd(); lines.next())
            vendorOf.insert(lines.toInt(QStringLiteral("id_linha_producao")),
                            lines.toString(QStringLiteral("fornecedor_esteira_automat")));
        // Lines 7 (inactive), 8 (not automated) and 9 (another user's) stay out.
        QCOMPARE(vendorOf.keys(), (QList<qint64>{0, 1, 2, 3, 4, 5, 6}));
        // An empty vendor stands for a line with automation but no named vendor. QString() equals
        // an empty string in Qt, so null and empty text both pass, and the key check above has
        // already ruled out a missing line.
        QCOMPARE(vendorOf.value(1), QString());
        QCOMPARE(vendorOf.value(2), QStringLiteral("Aplipack"));
        QCOMPARE(vendorOf.value(3), QStringLiteral("Torfresma"));
        QCOMPARE(vendorOf.value(4), QStringLiteral("WR Automação"));
        QCOMPARE(vendorOf.value(5), QStringLiteral("Asuan"));
        QCOMPARE(vendorOf.value(6), QString());
        // The map would hide a repeated id by overwriting it. Seven rows next to seven distinct
        // keys show that no line is listed twice.
        QCOMPARE(lines.size(), 7);
        // The loop left the cursor past the last row, so it has to go back to row 0 before a value
        // can be read.
        lines.seek(0);
        QCOMPARE(lines.toInt(QStringLiteral("id_linha_producao")), 1); // ordered by description, TODAS last

        // The vendors that talk TCP have their own local port.
        SqlQuery tcp = query(QStringLiteral("SELECT id_linha_producao, host_automatizacao, port_automatizacao "
                                            "FROM kavro_pcp.linha_producao WHERE id_linha_producao IN (2, 3, 4) "
                                            "ORDER BY id_linha_producao"));
        tcp.exec();
        // A set is used so that a port shared by two lines is counted once.
        QSet<qint64> ports;
        for (tcp.first(); !tcp.atEnd(); tcp.next()) {
            QCOMPARE(tcp.toString(QStringLiteral("host_automatizacao")), QStringLiteral("127.0.0.1"));
            const qint64 port = tcp.toInt(QStringLiteral("port_automatizacao"));
            QVERIFY2(port >= 47001 && port <= 47010, qPrintable(QString::number(port)));
            ports.insert(port);
        }
        // Three lines were asked for, so a size of 3 proves both that all of them exist and that
        // their ports differ. A missing line or a shared port would leave 2 or fewer.
        QCOMPARE(ports.size(), 3);
    }

    // DefaultScale finds the workstation's default scale item, and its id is passed to
    // PeripheralParameters to read the settings. The same steps run for company 1 with a serial
    // scale and for company 2 with a network scale.
    void workstationScaleParameters()
    {
        // Company 1: serial scale on COM3 (index 0 of the workstation's ports), reader on COM4.
        SqlQuery scale = query(QString::fromLatin1(DefaultScale));
        // Both parameters occur twice in the statement, in the port numbering and in the outer
        // filter, but each is bound once by name.
        scale.bind(QStringLiteral("codigo_empresa"), 1).bind(QStringLiteral("nome_estacao"), Estacao).exec();
        QCOMPARE(scale.size(), 1);
        QCOMPARE(scale.toString(QStringLiteral("porta")), QStringLiteral("COM3"));
        // The index is ROW_NUMBER minus 1 over the distinct ports of this company and workstation,
        // so the first port is 0. Items that share a port share an index, and null serial ports
        // sort last, which puts network scales after serial ones.
        QCOMPARE(scale.toInt(QStringLiteral("indice")), 0);

        SqlQuery serial = query(QString::fromLatin1(PeripheralParameters));
        serial.bind(QStringLiteral("nome_estacao"), Estacao)
            .bind(QStringLiteral("codigo_empresa"), 1)
            .bind(QStringLiteral("item_balanca"), scale.value(QStringLiteral("id_parametro_balanca_item")))
            .exec();
        QCOMPARE(serial.size(), 1);
        QCOMPARE(serial.toString(QStringLiteral("comunicacao")), QStringLiteral("S"));
        QCOMPARE(serial.toString(QStringLiteral("porta")), QStringLiteral("COM3"));
        QCOMPARE(serial.toString(QStringLiteral("porta_leitor")), QStringLiteral("COM4"));
        QCOMPARE(serial.toString(QStringLiteral("string_fim_leitor")), QStringLiteral("\n"));
        QCOMPARE(serial.toString(QStringLiteral("rotina")), QStringLiteral("G"));
        QCOMPARE(serial.toString(QStringLiteral("porta_impressora_1")), QStringLiteral("LPT1"));
        QCOMPARE(serial.toString(QStringLiteral("resolucao_impressora_zebra")), QStringLiteral("1"));

        // The documented frame, STX "0020.800E" ETX, read at the seeded positions gives a
        // stable 20.800 kg.
        const QString frame = QStringLiteral("\x02" "0020.800E\x03");
        // The seed stores the delimiters as character codes, so the numbers are turned into
        // characters: STX is 2 and ETX is 3. The frame literal above is split after \x02 because a
        // hex escape takes in every hex digit that follows, and the zeros of the weight would
        // become part of it.
        const QChar start(char16_t(serial.toInt(QStringLiteral("inicio_string"))));
        const QChar stop(char16_t(serial.toInt(QStringLiteral("fim_string"))));
        QVERIFY(frame.startsWith(start) && frame.endsWith(stop));
        // Drops the two delimiters. The frame has 11 characters, which leaves the nine of
        // "0020.800E", and the company 2 check below compares its buffer size with this length.
        const QString packet = frame.mid(1, frame.size() - 2);
        // Seeded positions count from 1 and mid counts from 0, hence the minus 1.
        const QString weight = packet.mid(serial.toInt(QStringLiteral("posicoes_peso")) - 1,
                                          serial.toInt(QStringLiteral("tamanho_string")));
        const int decimals = int(serial.toInt(QStringLiteral("numero_decimais")));
        // The weight is read as a whole number and scaled by the seeded decimals: "0020.800"
        // without its point is 20800, and three decimals make it 20.8. If the seeded length took
        // in the letter E, toLongLong would fail and return 0, and the comparison would catch it.
        QCOMPARE(QString(weight).remove(QLatin1Char('.')).toLongLong() / std::pow(10.0, decimals), 20.8);
        QCOMPARE(serial.toInt(QStringLiteral("utiliza_estabilizacao_balanca")), 1);
        // The stability mark is a single character at a position that also counts from 1. In this
        // frame E is the ninth character.
        QCOMPARE(packet.mid(serial.toInt(QStringLiteral("posicoes_estab")) - 1, 1),
                 serial.toString(QStringLiteral("caracter_estab")));

        // Company 2: a TCP/IP scale whose frames are cut to the same nine characters.
        scale.bind(QStringLiteral("codigo_empresa"), 2).exec();
        QCOMPARE(scale.size(), 1);
        // The query was run again with only the company rebound, so it relies on the workstation
        // name bound earlier. A network scale has no serial port, and DefaultScale then matches it
        // by the text of ip, colon and ip_porta.
        QVERIFY(scale.isNull(QStringLiteral("porta")));
        // The index is 0 again because ports are numbered separately for each company and
        // workstation.
        QCOMPARE(scale.toInt(QStringLiteral("indice")), 0);
        SqlQuery tcp = query(QString::fromLatin1(PeripheralParameters));
        tcp.bind(QStringLiteral("nome_estacao"), Estacao)
            .bind(QStringLiteral("codigo_empresa"), 2)
            .bind(QStringLiteral("item_balanca"), scale.value(QStringLiteral("id_parametro_balanca_item")))
            .exec();
        QCOMPARE(tcp.toString(QStringLiteral("comunicacao")), QStringLiteral("I"));
        QCOMPARE(tcp.toString(QStringLiteral("ip")), QStringLiteral("127.0.0.1"));
        QCOMPARE(tcp.toInt(QStringLiteral("ip_porta")), 47004);
        QCOMPARE(tcp.toInt(QStringLiteral("tamanho_buffer")), packet.size());
    }

    // QtTest calls this first and then runs ordersResolveForEachLine once for each row. Values
    // must be streamed in the order of the columns, and the names and types must match the QFETCH
    // calls.
    void ordersResolveForEachLine_data()
    {
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("produto");
        // The piece count has to lie within the limits of the expected item and is also the
        // quantity for which the tare is computed.
        QTest::addColumn<int>("pecas");
        QTest::addColumn<int>("ordem");
        QTest::addColumn<int>("item");
        QTest::addColumn<double>("tara");
        QTest::addColumn<bool>("layoutZpl");
        QTest::newRow("serial scale") << 1 << "10101" << 3 << 1001 << 10011 << 0.8 << false;
        QTest::newRow("serial scale, EU") << 1 << "10420" << 2 << 1001 << 10012 << 0.8 << false;
        QTest::newRow("Aplipack") << 2 << "10205" << 2 << 1002 << 10021 << 0.9 << true;
        QTest::newRow("Torfresma") << 3 << "10310" << 10 << 1003 << 10031 << 0.8 << true;
        QTest::newRow("WR Automação") << 4 << "40105" << 10 << 1004 << 10041 << 0.5 << true;
        QTest::newRow("Asuan") << 5 << "20215" << 6 << 1005 << 10051 << 0.7 << true;
        QTest::newRow("TCP scale") << 6 << "30101" << 4 << 1006 << 10061 << 0.4 << false;
    }

    // Follows one package through the station's statements. Each step feeds the next, so the order
    // of the blocks matters: the process narrows the candidates, the candidates fill clausula_in,
    // and the chosen order and item are the keys for the product, tare and layout queries.
    void ordersResolveForEachLine()
    {
        QFETCH(int, linha);
        QFETCH(QString, produto);
        QFETCH(int, pecas);
        QFETCH(int, ordem);
        QFETCH(int, item);
        QFETCH(double, tara);
        QFETCH(bool, layoutZpl);

        SqlQuery line = query(QStringLiteral("SELECT codigo_empresa, tipo_processo FROM kavro_pcp.linha_producao "
                                             "WHERE id_linha_producao = :id"));
        line.bind(QStringLiteral("id"), linha).exec();
        const qint64 empresa = line.toInt(QStringLiteral("codigo_empresa"));
        const QString tipoProcesso = line.toString(QStringLiteral("tipo_processo"));
        // Process type D is looked up as origin P, and other types are used as they are.
        // ProductContext filters on this value, so a wrong origin would give no row.
        const QString origem = tipoProcesso == QLatin1String("D") ? QStringLiteral("P") : tipoProcesso;

        // The process the station offers first for the line (0 when it offers none).
        SqlQuery process = query(QStringLiteral("SELECT lp.id_processo FROM kavro_pcp.linha_producao_processo lp "
                                                "WHERE lp.id_linha_producao = :id AND lp.pesagem_saida = 'M' "
                                                "ORDER BY lp.sequencia"));
        process.bind(QStringLiteral("id"), linha).exec();
        // With 0 the statements compare the item's process with itself, which switches the filter
        // off. Any other value keeps only items of that process.
        const qint64 idProcesso = process.isEmpty() ? 0 : process.toInt(QStringLiteral("id_processo"));

        // The date is bound as today at midnight and compared for equality, so the second half of
        // the statement finds only orders programmed for exactly that value. The first half finds
        // the company's default order whatever its date.
        SqlQuery candidates = query(QString::fromLatin1(DefaultOrders));
        candidates.bind(QStringLiteral("codigo_empresa"), empresa)
            .bind(QStringLiteral("codigo_produto"), produto)
            .bind(QStringLiteral("data"), QDateTime(QDate::currentDate(), QTime(0, 0)))
            .bind(QStringLiteral("id_linha_producao"), linha)
            .bind(QStringLiteral("id_processo"), idProcesso)
            .exec();
        if (candidates.isEmpty() || tipoProcesso == QLatin1String("I")) {
            candidates = query(QString::fromLatin1(PriorityOrders));
            candidates.bind(QStringLiteral("codigo_produto"), produto)
                .bind(QStringLiteral("id_linha_producao"), linha)
                .bind(QStringLiteral("id_processo"), idProcesso)
                .exec();
        }
        // Stops here with a clear message. Without candidates the number list would stay empty and
        // ChosenOrder would find nothing.
        QVERIFY2(!candidates.isEmpty(), "no candidate order");

        // ChosenOrder reads its candidates from the rows with key 9, so rows left under that key
        // would let orders of another selection compete.
        query(QStringLiteral("DELETE FROM kavro.clausula_in WHERE chave = 9")).exec();
        for (candidates.first(); !candidates.atEnd(); candidates.next())
            query(QStringLiteral("INSERT INTO kavro.clausula_in (chave, numero) VALUES (9, :numero)"))
                .bind(QStringLiteral("numero"), candidates.value(QStringLiteral("id_tabela_pcp")))
                .exec();
        // Only the product is bound, since the orders come from clausula_in. Where the line does
        // not allow a choice, the numbering runs over all candidate orders together, so just one
        // item is kept and the other orders get a null item.
        SqlQuery chosen = query(QString::fromLatin1(ChosenOrder));
        chosen.bind(QStringLiteral("codigo_produto"), produto).exec();
        // Reads the first row, which is the order with the lowest priority number.
        QCOMPARE(chosen.toInt(QStringLiteral("id_tabela_pcp")), qint64(ordem));
        QCOMPARE(chosen.toInt(QStringLiteral("id_item_tabela_pcp")), qint64(item));
        QVERIFY(chosen.toInt(QStringLiteral("codigo_almoxarifado")) > 0);

        SqlQuery context = query(QString::fromLatin1(ProductContext));
        context.bind(QStringLiteral("ordem_producao"), ordem)
            .bind(QStringLiteral("id_item_tabela_pcp"), item)
            .bind(QStringLiteral("codigo_produto"), produto)
            .bind(QStringLiteral("origem"), origem)
            .exec();
        QCOMPARE(context.size(), 1);
        // The order is joined with LEFT JOIN, so a wrong order or item could still give one row
        // with null order columns if the product line has the same origin. Comparing the item id
        // proves that the join matched.
        QCOMPARE(context.toInt(QStringLiteral("id_item_tabela_pcp")), qint64(item));
        QVERIFY(context.toInt(QStringLiteral("qtd_minima_pecas")) <= pecas);
        QVERIFY(context.toInt(QStringLiteral("qtd_maxima_pecas")) >= pecas);
        // A missing limit is turned into 0 by COALESCE, so requiring more than 0 shows that the
        // item really has weight limits.
        QVERIFY(context.toDouble(QStringLiteral("limite_minimo_peso")) > 0);
        QVERIFY(context.toDouble(QStringLiteral("limite_maximo_peso")) > context.toDouble(QStringLiteral("limite_minimo_peso")));
        QVERIFY(context.toInt(QStringLiteral("dias_validade")) > 0);

        SqlQuery tare = query(QString::fromLatin1(Tare));
        tare.bind(QStringLiteral("p_qtd_pc"), pecas)
            .bind(QStringLiteral("id_item_tabela_pcp"), item)
            .bind(QStringLiteral("codigo_produto"), produto)
            .exec();
        // The demo items have no programmed tare, so the total checked next comes entirely from
        // peso_bruto_produto. For product 10101 with 3 pieces that is 0.8.
        QCOMPARE(tare.toDouble(QStringLiteral("tara_embalagem_prg")), 0.0);
        QCOMPARE(tare.toDouble(QStringLiteral("tara_total")), tara);

        SqlQuery layout = query(QString::fromLatin1(ItemLayout));
        layout.bind(QStringLiteral("codigo_produto"), produto).bind(QStringLiteral("id_tabela_pcp"), ordem).exec();
        QCOMPARE(layout.size(), 1);
        QCOMPARE(layout.toInt(QStringLiteral("ativo")), 1);
        QCOMPARE(layout.toInt(QStringLiteral("novo_layout")), layoutZpl ? 1 : 0);
        // Both kinds of layout need a query to supply their values, so this is checked before the
        // two kinds part. A ZPL layout then needs its template text, and a field layout at least
        // one record.
        QVERIFY(!layout.toString(QStringLiteral("sql")).trimmed().isEmpty());
        if (layoutZpl)
            QVERIFY(layout.toString(QStringLiteral("layout_etiqueta")).startsWith(QLatin1String("^XA")));
        else
            QVERIFY(layout.toInt(QStringLiteral("registros")) > 0);
    }

    // Runs the stored queries of layouts 101, 102 and 103 for seeded boxes and checks that each
    // name a layout refers to is a column of its query. A misspelt name would otherwise only show
    // when a label is printed.
    void labelQueriesFillTheLayouts()
    {
        // The box label query formats the recorded box the same way on both engines.
        SqlQuery box(QStringLiteral("Data_Base"), layoutSql(101));
        // The number is bound as text because its leading zeros count. The stored statement is
        // executed without marker replacement, so its text has to suit the engine as it stands.
        box.bind(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("00900001001")).exec();
        QCOMPARE(box.size(), 1);
        // The values are compared as text, so the decimal comma and the three decimals must come
        // from the SQL itself. The three weights also agree: 21,150 minus 20,350 is 0,800.
        QCOMPARE(box.toString(QStringLiteral("PESO_LIQUIDO")), QStringLiteral("20,350"));
        QCOMPARE(box.toString(QStringLiteral("PESO_BRUTO")), QStringLiteral("21,150"));
        QCOMPARE(box.toString(QStringLiteral("TARA")), QStringLiteral("0,800"));
        // The seeded box is dated relative to the current day, so the expected dates are computed
        // and not written as constants. The expiry is 30 days after production.
        QCOMPARE(box.toString(QStringLiteral("DATA_PRODUCAO")), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(box.toString(QStringLiteral("DATA_VALIDADE")),
                 QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
        // The 26 digits end with the box number 00900001001 and the net weight 20,350 written as
        // 020350. The nine digits before them, 000010101, are the code 10101 filled with zeros.
        QCOMPARE(box.toString(QStringLiteral("CODIGO_BARRAS")), QStringLiteral("00001010100900001001020350"));
        QCOMPARE(box.toString(QStringLiteral("SIF")), QStringLiteral("4127"));
        QCOMPARE(box.toString(QStringLiteral("OP")), QStringLiteral("1001"));

        // Every placeholder of the ZPL templates is a column of the layout's query.
        const QRegularExpression placeholder(QStringLiteral("<<([A-Z_]+)>>"));
        // Only the two template layouts are covered here. Layout 102 is built from fields and is
        // checked at the end.
        for (int id : {101, 103}) {
            SqlQuery templ = query(QStringLiteral("SELECT layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi "
                                                  "FROM kavro_ven.layout_exp WHERE id_layout_exp = :id AND novo_layout = 1"));
            templ.bind(QStringLiteral("id"), id).exec();
            SqlQuery rows(QStringLiteral("Data_Base"), layoutSql(id));
            // Each layout looks up its own kind of number: 101 takes one with leading zeros, 103
            // one without. The number given to 101 is shorter than the one used above and must
            // still find exactly one row.
            rows.bind(QStringLiteral("NUMERO_CAIXA"), id == 101 ? QStringLiteral("00900005") : QStringLiteral("900003")).exec();
            QCOMPARE(rows.size(), 1);
            for (const QString &column : {QStringLiteral("layout_etiqueta"), QStringLiteral("layout_etiqueta_300dpi"),
                                          QStringLiteral("layout_etiqueta_600dpi")}) {
                const QString text = templ.toString(column);
                // The template has to begin with ^XA at its very first character, while blanks or
                // a line break after the closing ^XZ are accepted.
                QVERIFY(text.startsWith(QLatin1String("^XA")) && text.trimmed().endsWith(QLatin1String("^XZ")));
                int found = 0;
                // The count goes up in the loop header, once for each match. Only names made of
                // capitals and underscores match the pattern, so a placeholder with a digit or a
                // small letter would be neither counted nor checked.
                for (auto it = placeholder.globalMatch(text); it.hasNext(); ++found) {
                    const QString name = it.next().captured(1);
                    QVERIFY2(rows.columns().contains(name), qPrintable(QStringLiteral("%1 in layout %2").arg(name).arg(id)));
                }
                // A template without placeholders would pass the loop above without a single
                // check, so a minimum number is required for each resolution.
                QVERIFY(found >= 5);
            }
        }
        SqlQuery reject(QStringLiteral("Data_Base"), layoutSql(103));
        reject.bind(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("900003")).exec();
        QCOMPARE(reject.toString(QStringLiteral("MENSAGEM")), QStringLiteral("ERROR_0008: Peso abaixo do permitido"));

        // Every column field of the field layout names a column of its query.
        SqlQuery fields = query(QStringLiteral("SELECT c.conteudo FROM kavro_ven.layout_exp_campo c "
                                               "JOIN kavro_ven.layout_exp_registro r ON r.id_layout_exp_registro = c.id_layout_exp_registro "
                                               "WHERE r.id_layout_exp = 102 AND c.tipo = 'V'"));
        fields.exec();
        // Guards the loop below in the same way: with no field rows it would pass without checking
        // anything.
        QVERIFY(fields.size() >= 10);
        SqlQuery fieldRows(QStringLiteral("Data_Base"), layoutSql(102));
        // Uses the box number already given to layout 101, so one seeded box serves both a
        // template layout and a field layout.
        fieldRows.bind(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("00900005")).exec();
        QCOMPARE(fieldRows.toString(QStringLiteral("PESO_LIQUIDO")), QStringLiteral("10,020"));
        // For fields of type V, conteudo holds a column name and not a text to print, so it can be
        // looked up directly among the columns of the layout's query.
        for (fields.first(); !fields.atEnd(); fields.next())
            QVERIFY2(fieldRows.columns().contains(fields.toString(QStringLiteral("conteudo"))),
                     qPrintable(fields.toString(QStringLiteral("conteudo"))));
    }
};

// Generates the main function that runs the slots of TestSeed. The moc file is included after it
// because the class is defined in this source file, and its meta-object code needs the full
// definition.
QTEST_MAIN(TestSeed)
#include "tst_seed.moc"
