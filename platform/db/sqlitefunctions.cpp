/*
 * Gives an SQLite connection SQL functions for sequences, session identity, session variables and
 * Unicode case changes. registerGenericFunctions makes one SessionData per call and hands each
 * function a shared_ptr to it as SQLite user data. The callbacks reach it through session(), so a
 * variable set by one function is read by another on the same connection. nextval uses no session
 * data: it runs an UPDATE on the connection that called it.
 */
#include "sqlitefunctions.h"

#include "connection.h"

#include <QHash>
#include <QUuid>

#include <sqlite3.h>

#include <memory>

namespace prodauto::db {

namespace {

// What one connection keeps for its session.
struct SessionData
{
    QByteArray sessionId = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QByteArray userName;
    QHash<QByteArray, QByteArray> variables;
};

using SharedSession = std::shared_ptr<SessionData>;

// The user data is a pointer to a shared_ptr, hence the double dereference; only functions
// registered with a SharedSession may call this.
SessionData &session(sqlite3_context *ctx)
{
    return **static_cast<SharedSession *>(sqlite3_user_data(ctx));
}

void destroySession(void *p)
{
    // Drops one reference; the SessionData goes with the last. SQLite also calls this when a
    // registration fails, so the registering code must not delete the pointer itself.
    delete static_cast<SharedSession *>(p);
}

QByteArray textArg(sqlite3_value *v)
{
    // The text must be fetched before its length: this call converts the value to UTF-8, and
    // sqlite3_value_bytes then measures that form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return text ? QByteArray(text, sqlite3_value_bytes(v)) : QByteArray();
}

void resultText(sqlite3_context *ctx, const QByteArray &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, as callers pass temporaries that end
    // with the callback.
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void nextval(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QByteArray name = textArg(argv[0]).trimmed().toLower();
    const qsizetype dot = name.indexOf('.');
    const QString schema = QString::fromUtf8(dot > 0 ? name.left(dot) : QByteArray());
    // A schema name cannot be a bound parameter and is joined into the SQL below, so only names in
    // erpSchemas() may pass. A name without a dot is looked up as an empty schema.
    if (!erpSchemas().contains(schema)) {
        const QByteArray message = "sequence \"" + name + "\" does not exist";
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
        return;
    }
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    // RETURNING gives the value after the update: valor 10 with incremento 5 stores and returns
    // 15. No row means that no sequence has this name.
    const QByteArray sql = "UPDATE " + schema.toUtf8()
        + ".sequencia SET valor = valor + incremento WHERE nome = ?1 RETURNING valor";
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> st(raw, sqlite3_finalize);
    sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        sqlite3_result_int64(ctx, sqlite3_column_int64(st.get(), 0));
    } else if (rc == SQLITE_DONE) {
        const QByteArray message = "sequence \"" + name + "\" does not exist";
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
    } else {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        // Must follow the message, because sqlite3_result_error resets the code to SQLITE_ERROR.
        sqlite3_result_error_code(ctx, rc);
    }
}

void idSessao(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, session(ctx).sessionId);
}

void variavelSessao(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto &vars = session(ctx).variables;
    const auto it = vars.constFind(textArg(argv[0]).trimmed().toLower());
    if (it == vars.constEnd())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, *it);
}

void definirVariavelSessao(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QByteArray name = textArg(argv[0]).trimmed().toLower();
    // NULL removes the variable, so reading it gives NULL again; other values are kept as text, 42
    // as "42".
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        session(ctx).variables.remove(name);
    else
        session(ctx).variables.insert(name, textArg(argv[1]));
    sqlite3_result_null(ctx);
}

void usuarioBanco(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, session(ctx).userName);
}

// Case of a text over the whole of Unicode; null stays null, other values are read as text.
void changeCase(sqlite3_context *ctx, sqlite3_value **argv, bool upper)
{
    // Tested first, since textArg turns NULL into an empty array and the null would be lost.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = QString::fromUtf8(textArg(argv[0]));
    resultText(ctx, (upper ? text.toUpper() : text.toLower()).toUtf8());
}

void unicodeUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    changeCase(ctx, argv, true);
}

void unicodeLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    changeCase(ctx, argv, false);
}

} // namespace

void registerGenericFunctions(sqlite3 *db, const QString &userName)
{
    auto data = std::make_shared<SessionData>();
    data->userName = (userName.isEmpty() ? qEnvironmentVariable("USER", QStringLiteral("prodauto")) : userName).toUtf8();

    struct Function
    {
        const char *name;
        int arguments;
        void (*call)(sqlite3_context *, int, sqlite3_value **);
        int flags;
    };
    // Only the case functions are deterministic. nextval must advance on each call, and the
    // session functions depend on the connection's state.
    static const Function functions[] = {
        {"nextval", 1, nextval, SQLITE_UTF8},
        {"id_sessao", 0, idSessao, SQLITE_UTF8},
        {"variavel_sessao", 1, variavelSessao, SQLITE_UTF8},
        {"definir_variavel_sessao", 2, definirVariavelSessao, SQLITE_UTF8},
        {"usuario_banco", 0, usuarioBanco, SQLITE_UTF8},
        {"unicode_upper", 1, unicodeUpper, SQLITE_UTF8 | SQLITE_DETERMINISTIC},
        {"unicode_lower", 1, unicodeLower, SQLITE_UTF8 | SQLITE_DETERMINISTIC},
    };
    for (const Function &f : functions) {
        // Each registration owns a reference to the connection's session data; SQLite
        // drops it when the function is replaced or the connection closes.
        sqlite3_create_function_v2(db, f.name, f.arguments, f.flags, new SharedSession(data), f.call, nullptr,
                                   nullptr, destroySession);
    }
}

} // namespace prodauto::db
