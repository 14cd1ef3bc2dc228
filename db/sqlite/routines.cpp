#include "routines.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The ERP's server routines for SQLite, under the flat names that statements use
// on both engines (PostgreSQL has the same functions in db/postgresql/schema.sql).
// Routines that read or write the database run nested statements on the calling
// connection. Session state (company, package variables, user) goes through the
// generic functions the database layer registers: variavel_sessao,
// definir_variavel_sessao, id_sessao, usuario_banco and nextval.

namespace {

struct StatementDeleter
{
    void operator()(sqlite3_stmt *st) const noexcept { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// One nested statement on the connection of the calling function. On failure it
// reports the error on the function's context; the caller then just returns.
class Nested
{
public:
    Nested(sqlite3_context *ctx, const char *sql)
        : ctx_(ctx)
        , db_(sqlite3_context_db_handle(ctx))
    {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) == SQLITE_OK)
            st_.reset(raw);
        else
            fail();
    }

    bool ok() const { return st_ != nullptr && !failed_; }

    void bind(int index, sqlite3_value *value)
    {
        if (ok() && sqlite3_bind_value(st_.get(), index, value) != SQLITE_OK)
            fail();
    }

    void bind(int index, std::string_view text)
    {
        if (ok() && sqlite3_bind_text(st_.get(), index, text.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
    }

    // Steps once: true when a row is there, false at the end or on error (see ok()).
    bool step()
    {
        if (!ok())
            return false;
        const int rc = sqlite3_step(st_.get());
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }

    // Runs a statement that returns no rows.
    bool run()
    {
        while (step()) {
        }
        return ok();
    }

    sqlite3_value *column(int index) const { return sqlite3_column_value(st_.get(), index); }

private:
    void fail()
    {
        failed_ = true;
        sqlite3_result_error(ctx_, sqlite3_errmsg(db_), -1);
        const int code = sqlite3_extended_errcode(db_);
        if (code != SQLITE_OK)
            sqlite3_result_error_code(ctx_, code);
    }

    sqlite3_context *ctx_;
    sqlite3 *db_;
    Statement st_;
    bool failed_ = false;
};

std::string textOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? std::string(text, std::size_t(sqlite3_value_bytes(value))) : std::string();
}

// Runs a statement whose first column of the first row is the function's result
// (null without a row). Arguments i of the function are bound to ?i+1.
void resultOfQuery(sqlite3_context *ctx, int argc, sqlite3_value **argv, const char *sql)
{
    Nested q(ctx, sql);
    for (int i = 0; i < argc; ++i)
        q.bind(i + 1, argv[i]);
    if (q.step())
        sqlite3_result_value(ctx, q.column(0));
    else if (q.ok())
        sqlite3_result_null(ctx);
}

// Runs a statement for its effect (a procedure); the result is null.
void runStatement(sqlite3_context *ctx, int argc, sqlite3_value **argv, const char *sql)
{
    Nested q(ctx, sql);
    for (int i = 0; i < argc; ++i)
        q.bind(i + 1, argv[i]);
    if (q.run())
        sqlite3_result_null(ctx);
}

// kavro.pkg_kavro.set_empresa: the session's company, kept as the package
// variable pkg_kavro.empresa (the same name PostgreSQL uses).
void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    std::string value = "1";
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        const double number = sqlite3_value_double(argv[0]);
        value = std::to_string(static_cast<long long>(std::llround(number)));
    }
    Nested q(ctx, "SELECT definir_variavel_sessao('pkg_kavro.empresa', ?1)");
    q.bind(1, value);
    if (q.run())
        sqlite3_result_null(ctx);
}

// kavro.pkg_kavro.get_empresa: the session's company, 1 when none was set.
void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    Nested q(ctx, "SELECT CAST(coalesce(variavel_sessao('pkg_kavro.empresa'), 1) AS INTEGER)");
    if (q.step())
        sqlite3_result_value(ctx, q.column(0));
}

// kavro.set_nls_parameters: nothing to prepare on SQLite.
void setNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_null(ctx);
}

// kavro.limpar_sessoes_encerradas: per-connection rows of connections that ended without
// cleaning up. Lists are rewritten before every use, so a row older than a day is never
// read again.
void limparSessoesEncerradas(sqlite3_context *ctx, int, sqlite3_value **)
{
    static const char *const statements[] = {
        "DELETE FROM kavro.clausula_in_sessao WHERE criado_em < datetime('now', 'localtime', '-1 day')",
        "DELETE FROM kavro.kavro_session_dados WHERE criado_em < datetime('now', 'localtime', '-1 day')",
        "DELETE FROM kavro_fis.inconsistencia_contabil_sessao WHERE criado_em < datetime('now', 'localtime', '-1 day')",
        "DELETE FROM kavro_fis.inconsistencia_contabil_pendente WHERE criado_em < datetime('now', 'localtime', '-1 day')",
    };
    for (const char *sql : statements) {
        Nested q(ctx, sql);
        if (!q.run())
            return;
    }
    sqlite3_result_null(ctx);
}

// kavro.pkg_erro.mensagem_erro: the message of the first pattern (by prioridade,
// then id) that the database message matches without case; the message itself
// when none matches.
void mensagemErro(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    Nested q(ctx,
             "SELECT m.mensagem FROM kavro.mensagem_erro m"
             " WHERE upper(?1) LIKE upper(m.padrao) ESCAPE '\\'"
             " ORDER BY m.prioridade, m.id_mensagem_erro LIMIT 1");
    for (int i = 0; i < argc; ++i)
        q.bind(i + 1, argv[i]);
    if (q.step())
        sqlite3_result_value(ctx, q.column(0));
    else if (q.ok())
        sqlite3_result_value(ctx, argv[0]);
}

// kavro_fis.pkg_inconsistencia_contabil.grava_inconsistencia: moves the
// connection's pending inconsistencies into inconsistencia_contabilizacao.
void gravaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    Nested copy(ctx,
                "INSERT INTO kavro_fis.inconsistencia_contabilizacao"
                " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                " SELECT codigo_empresa, data, chave, especie, documento, descricao_erro"
                " FROM kavro_fis.inconsistencia_contabil_pendente"
                " WHERE sessao = id_sessao() ORDER BY id_inconsistencia_pendente");
    if (!copy.run())
        return;
    runStatement(ctx, 0, nullptr,
                 "DELETE FROM kavro_fis.inconsistencia_contabil_pendente WHERE sessao = id_sessao()");
}

// kavro_fis.pkg_inconsistencia_contabil.zera_inconsistencia: drops what is pending.
void zeraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    runStatement(ctx, 0, nullptr,
                 "DELETE FROM kavro_fis.inconsistencia_contabil_pendente WHERE sessao = id_sessao()");
}

// kavro_ven.pkg_layout_exp.setar_data_utilizacao: stamps a label layout as used.
void setarDataUtilizacao(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    runStatement(ctx, argc, argv,
                 "UPDATE kavro_ven.layout_exp SET data_utilizacao = datetime('now', 'localtime')"
                 " WHERE id_layout_exp = ?1");
}

void replaceAll(std::string &text, std::string_view mark, std::string_view by)
{
    for (std::size_t pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos + by.size()))
        text.replace(pos, mark.size(), by);
}

std::string trimmed(std::string text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// kavro_pcp.pkg_lote_separacao.etiqueta_lote(data_lote, codigo_produto,
// sequencia_lote, formatacao): printable name of a separation lot. The format may
// hold {DD} {MM} {AA} {AAAA} (lot date), {PRODUTO} and {SEQ} (sequence, at least
// three digits); an empty format means "{DD}{MM}{AA}-{PRODUTO}-{SEQ}".
void etiquetaLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string date = textOf(argv[0]); // 'YYYY-MM-DD HH:MM:SS'
    if (date.size() < 10 || date[4] != '-' || date[7] != '-') {
        sqlite3_result_error(ctx, "etiqueta_lote: data do lote inválida", -1);
        return;
    }
    std::string seq;
    if (sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%03lld", static_cast<long long>(std::llround(sqlite3_value_double(argv[2]))));
        seq = buffer;
    }
    std::string text = trimmed(textOf(argv[3]));
    if (text.empty())
        text = "{DD}{MM}{AA}-{PRODUTO}-{SEQ}";
    replaceAll(text, "{AAAA}", date.substr(0, 4));
    replaceAll(text, "{AA}", date.substr(2, 2));
    replaceAll(text, "{MM}", date.substr(5, 2));
    replaceAll(text, "{DD}", date.substr(8, 2));
    replaceAll(text, "{PRODUTO}", textOf(argv[1]));
    replaceAll(text, "{SEQ}", seq);
    sqlite3_result_text(ctx, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
}

// kavro_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(item, porta).
void setarPortaSerialBalanca(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    runStatement(ctx, argc, argv,
                 "UPDATE kavro_pcp.parametro_balanca_item SET porta = ?2 WHERE id_parametro_balanca_item = ?1");
}

// kavro_pcp.pkg_conta_corrente_lote.incluir: books one movement of a production
// lot in the lot account (argument order as on PostgreSQL).
void contaCorrenteLoteIncluir(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    runStatement(ctx, argc, argv,
                 "INSERT INTO kavro_pcp.conta_corrente_lote"
                 " (id_conta_corrente_lote, id_lote_entrada, id_documento_1, id_documento_2, id_documento_3,"
                 "  id_documento_4, id_documento_5, sequencial_produto, codigo_almoxarifado, numero_caixa,"
                 "  data_producao, peso, id_lote_entrada_origem, tipo_movimento, especie_movimento,"
                 "  observacao, operacao, quantidade, data_criacao, usuario_criacao)"
                 " VALUES (nextval('kavro_pcp.sq_conta_corrente_lote'), ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                 "  ?10, round(?11, 3), ?12, ?13, ?14, ?15, ?16, ?17, datetime('now', 'localtime'),"
                 "  upper(usuario_banco()))");
}

// kavro_pcp.pkg_historico_horas_tabela_pcp.situacao_historico(id): situacao of
// the order's newest time-history row, null without history.
constexpr const char *SituacaoHistoricoSql =
    "SELECT h.situacao FROM kavro_pcp.historico_horas_tabela_pcp h"
    " WHERE h.id_tabela_pcp = ?1 ORDER BY h.id_historico_horas_tabela_pcp DESC LIMIT 1";

void situacaoHistorico(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    resultOfQuery(ctx, argc, argv, SituacaoHistoricoSql);
}

// situacao_tabela_pcp(id): 'Não Iniciada' without history, 'Finalizada' when the
// newest row is 'F', else 'Iniciada'.
void situacaoTabelaPcp(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    resultOfQuery(ctx, argc, argv,
                  "SELECT CASE"
                  " WHEN NOT EXISTS (SELECT 1 FROM kavro_pcp.historico_horas_tabela_pcp h WHERE h.id_tabela_pcp = ?1)"
                  "  THEN 'Não Iniciada'"
                  " WHEN (SELECT h.situacao FROM kavro_pcp.historico_horas_tabela_pcp h WHERE h.id_tabela_pcp = ?1"
                  "        ORDER BY h.id_historico_horas_tabela_pcp DESC LIMIT 1) = 'F' THEN 'Finalizada'"
                  " ELSE 'Iniciada' END");
}

// kavro_pcp.pkg_linha_producao.visualizaOpTurno(order, line, kind): null when the
// order has no shift, 1 when the current time lies in its shift, 0 otherwise.
void visualizaOpTurno(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultOfQuery(ctx, 1, argv,
                  "SELECT CASE"
                  " WHEN tu.id_turno IS NULL OR tu.hora_inicio IS NULL OR tu.hora_fim IS NULL THEN NULL"
                  " WHEN tu.hora_inicio <= tu.hora_fim THEN"
                  "  CASE WHEN n.agora >= tu.hora_inicio AND n.agora < tu.hora_fim THEN 1 ELSE 0 END"
                  " ELSE CASE WHEN n.agora >= tu.hora_inicio OR n.agora < tu.hora_fim THEN 1 ELSE 0 END END"
                  " FROM kavro_pcp.tabela_pcp t"
                  " LEFT JOIN kavro_pcp.turno tu ON tu.id_turno = t.id_turno"
                  " CROSS JOIN (SELECT strftime('%H:%M', 'now', 'localtime') AS agora) n"
                  " WHERE t.id_tabela_pcp = ?1");
}

// kavro_ven.peso_bruto_produto(product, net weight, pieces, volumes, order tare):
// net weight + pieces x plastic wrap (products wrapped one by one) + volumes x
// outer packaging (the order's tare when given and not 0, else the packaging's).
void pesoBrutoProduto(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    resultOfQuery(ctx, argc, argv,
                  "SELECT round(coalesce(?2, 0)"
                  " + CASE WHEN coalesce(pr.embalagem_individual, 0) = 1"
                  "        THEN coalesce(?3, 0) * coalesce(e.peso_embalagem_plastica, 0) ELSE 0 END"
                  " + coalesce(?4, 0) * CASE WHEN coalesce(?5, 0) <> 0 THEN ?5 ELSE coalesce(e.peso, 0) END, 3)"
                  " FROM kavro_ven.produto pr"
                  " LEFT JOIN kavro_ven.embalagem e ON e.id_embalagem = pr.id_embalagem"
                  " WHERE pr.sequencial_produto = ?1");
}

struct Routine
{
    const char *name;
    int arguments;
    void (*call)(sqlite3_context *, int, sqlite3_value **);
    int flags;
};

constexpr Routine Routines[] = {
    {"pkg_kavro_set_empresa", 1, setEmpresa, 0},
    {"pkg_kavro_get_empresa", 0, getEmpresa, 0},
    {"set_nls_parameters", 0, setNlsParameters, 0},
    {"limpar_sessoes_encerradas", 0, limparSessoesEncerradas, 0},
    {"pkg_erro_mensagem_erro", 1, mensagemErro, 0},
    {"pkg_inconsistencia_contabil_grava_inconsistencia", 0, gravaInconsistencia, 0},
    {"pkg_inconsistencia_contabil_zera_inconsistencia", 0, zeraInconsistencia, 0},
    {"pkg_layout_exp_setar_data_utilizacao", 1, setarDataUtilizacao, 0},
    {"pkg_lote_separacao_etiqueta_lote", 4, etiquetaLote, SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS},
    {"pkg_parametro_balanca_item_setar_porta_serial_balanca", 2, setarPortaSerialBalanca, 0},
    {"pkg_conta_corrente_lote_incluir", 17, contaCorrenteLoteIncluir, 0},
    {"pkg_historico_horas_tabela_pcp_situacao_tabela_pcp", 1, situacaoTabelaPcp, 0},
    {"pkg_historico_horas_tabela_pcp_situacao_historico", 1, situacaoHistorico, 0},
    {"pkg_linha_producao_visualizaopturno", 3, visualizaOpTurno, 0},
    {"peso_bruto_produto", 5, pesoBrutoProduto, 0},
};

} // namespace

void registerErpRoutines(sqlite3 *db)
{
    for (const Routine &r : Routines)
        sqlite3_create_function_v2(db, r.name, r.arguments, SQLITE_UTF8 | r.flags, nullptr, r.call, nullptr, nullptr,
                                   nullptr);
}
