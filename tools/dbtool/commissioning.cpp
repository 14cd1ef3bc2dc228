/*
 * Prepares a station in the database: an account with its companies and lines, the ports of its
 * peripherals, and a label printed as a trial. The entry points work on a named connection and
 * report to the caller's stream; a failed check leaves through fail() as an exception. Rows are
 * written inside a db::Transaction, and an exception leaves before its commit(). The PostgreSQL
 * login is set up ahead of that transaction. Names of tables, columns and roles cannot be bound as
 * parameters, so they enter the text from literals or are quoted by the server.
 */
#include "commissioning.h"

#include "labels/codepage.h"

#include "common/apperror.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dialect.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"
#include "platform/printing/printerport.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <stdexcept>

namespace prodauto::dbtool {

namespace {

using db::SqlQuery;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

bool isPostgres(const QString &connectionName)
{
    // The false keeps Qt from opening a closed connection just to ask for its engine.
    return db::Dialect::of(QSqlDatabase::database(connectionName, false)).engine() == db::Engine::PostgreSQL;
}

// A utility statement (CREATE ROLE, GRANT) takes no parameters: the server quotes the name
// and the password itself (format %I and %L) and the text it builds is run as it stands.
// The text is never shown: it may hold the password.
void runQuoted(const QString &connectionName, const QString &format, const QVariantList &values, const QString &what)
{
    QSqlDatabase conn = QSqlDatabase::database(connectionName, false);
    QSqlQuery build(conn);
    QString placeholders;
    // One placeholder for each value, cast because format() accepts arguments of any type and so
    // gives a parameter none. For a password the query reads SELECT format('ALTER ROLE %I PASSWORD
    // %L', CAST(? AS text), CAST(? AS text)).
    for (qsizetype i = 0; i < values.size(); ++i)
        placeholders += QStringLiteral(", CAST(? AS text)");
    // The format text lands between single quotes as it is, so it must hold none itself; the
    // callers pass literals.
    build.prepare(QStringLiteral("SELECT format('%1'%2)").arg(format, placeholders));
    for (const QVariant &v : values)
        build.addBindValue(v);
    if (!build.exec() || !build.next())
        fail(what + QStringLiteral(": ") + build.lastError().databaseText());
    const QString statement = build.value(0).toString();
    build.finish();
    QSqlQuery run(conn);
    if (!run.exec(statement))
        fail(what + QStringLiteral(": ") + run.lastError().databaseText());
}

// The SCRAM-SHA-256 verifier of a password, computed here by libpq (salt and iterations of
// its own), in the form the server stores.
QString scramVerifier(const QString &connectionName, const QString &role, const QString &password)
{
    const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
    // Qt's driver names the handle by libpq's struct (pg_conn*), older ones by its typedef.
    const bool libpq = handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0);
    // The variant holds the pointer itself, so data() gives the address of that pointer and one
    // dereference reaches the connection. The type name is tested first because the cast checks
    // nothing: another driver's handle would be read as a PGconn.
    PGconn *conn = libpq ? *static_cast<PGconn *const *>(handle.data()) : nullptr;
    if (!conn)
        fail(QStringLiteral("the password of %1 cannot be set: no PostgreSQL connection").arg(role));
    // With the method named, libpq need not ask the server for its password_encryption setting.
    char *verifier = PQencryptPasswordConn(conn, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        fail(QStringLiteral("the password of %1 cannot be set: %2").arg(role, QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
    const QString text = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    return text;
}

} // namespace

void createStationAccount(const QString &connectionName, const StationAccount &account, QTextStream &out)
{
    // One first character and up to 59 more make the limit of 60, which stays under the 63 bytes a
    // standard PostgreSQL build keeps of a name; a longer one would be cut short there.
    static const QRegularExpression loginPattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,59}$"));
    if (!loginPattern.match(account.login).hasMatch())
        fail(QStringLiteral("\"%1\" is not a usable account name (letters, digits and _, at most 60, not starting "
                            "with a digit)").arg(account.login));
    if (account.lines.isEmpty())
        fail(QStringLiteral("name the account's lines (--lines 1,3)"));
    // The server keeps an unquoted name in lower case; the station compares it in upper case.
    const QString role = account.login.toLower();
    // Maria_1 becomes the role maria_1 and, in the rows below, the user MARIA_1.
    const QString user = account.login.toUpper();

    // Every line must exist; its company is one the account gets.
    QList<int> companies = account.companies;
    for (int line : account.lines) {
        SqlQuery q(connectionName, QStringLiteral("SELECT l.codigo_empresa, l.utiliza_esteira_automatizada, l.ativa "
                                                  "FROM kavro_pcp.linha_producao l WHERE l.id_linha_producao = :linha"));
        q.bind(QStringLiteral("linha"), line).exec();
        if (q.isEmpty())
            fail(QStringLiteral("there is no production line %1").arg(line));
        if (q.toInt(QStringLiteral("utiliza_esteira_automatizada")) != 1 || q.toInt(QStringLiteral("ativa")) != 1)
            out << "note: line " << line << " is not an active automated line: the station does not offer it\n";
        const int company = int(q.toInt(QStringLiteral("codigo_empresa")));
        // Without given companies the list grows from the lines: lines of companies 1, 1 and 2
        // give 1 and 2. Given companies are kept as they are, and a line outside them earns only a
        // note; its row is still written below.
        if (account.companies.isEmpty() && !companies.contains(company))
            companies << company;
        if (!account.companies.isEmpty() && !account.companies.contains(company))
            out << "note: line " << line << " belongs to company " << company
                << ", which the account does not get: the station does not offer it\n";
    }
    // Given and derived companies are checked alike, before the first write, so an unknown number
    // does not leave a half-made account.
    for (int company : std::as_const(companies)) {
        SqlQuery q(connectionName, QStringLiteral("SELECT 1 AS existe FROM kavro_fis.empresa WHERE codigo_empresa = :empresa"));
        q.bind(QStringLiteral("empresa"), company).exec();
        if (q.isEmpty())
            fail(QStringLiteral("there is no company %1").arg(company));
    }

    // On another engine no login is made and account.password is not used; only the rows below are
    // written. The steps can be repeated: an existing role is not created again, and granting a
    // membership twice changes nothing.
    if (isPostgres(connectionName)) {
        SqlQuery exists(connectionName, QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = :nome"));
        exists.bind(QStringLiteral("nome"), role).exec();
        if (exists.isEmpty()) {
            runQuoted(connectionName, QStringLiteral("CREATE ROLE %I LOGIN"), {role},
                      QStringLiteral("the account %1 cannot be created").arg(role));
            out << "created the login " << role << "\n";
        } else {
            out << "the login " << role << " exists\n";
        }
        // An empty password leaves the role's password as it is, so a role just created has none.
        // PostgreSQL recognises the verifier by its form and stores it without hashing it again.
        if (!account.password.isEmpty()) {
            // Only the verifier goes to the server: a server that logs statements logs no password.
            runQuoted(connectionName, QStringLiteral("ALTER ROLE %I PASSWORD %L"),
                      {role, scramVerifier(connectionName, role, account.password)},
                      QStringLiteral("the password of %1 cannot be set").arg(role));
            out << "set the password of " << role << "\n";
        }
        runQuoted(connectionName, QStringLiteral("GRANT kavro_user TO %I"), {role},
                  QStringLiteral("kavro_user cannot be granted to %1").arg(role));
        out << "granted kavro_user to " << role << "\n";
    }

    // Companies and lines are stored together. The role was made before this transaction opens, so
    // undoing the rows does not undo the role; a second run finds it and goes on.
    db::Transaction transaction(connectionName);
    for (int company : std::as_const(companies)) {
        SqlQuery q(connectionName, QStringLiteral("INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) "
                                                  "SELECT :usuario, :empresa FROM dual WHERE NOT EXISTS "
                                                  "(SELECT 1 FROM kavro.usuario_empresa x "
                                                  "WHERE x.usuario = :usuario AND x.codigo_empresa = :empresa)"));
        // The insert skips a pair already stored: a row count of 0 means it was there, 1 that it
        // was added. A second run with the same account therefore adds no duplicates.
        q.bind(QStringLiteral("usuario"), user).bind(QStringLiteral("empresa"), company).exec();
        out << "company " << company << " for " << user << (q.numRowsAffected() > 0 ? " (added)" : " (was there)") << "\n";
    }
    for (int line : account.lines) {
        SqlQuery q(connectionName, QStringLiteral("INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) "
                                                  "SELECT :linha, :usuario FROM dual WHERE NOT EXISTS "
                                                  "(SELECT 1 FROM kavro_pcp.usuario_linha_producao x "
                                                  "WHERE x.usuario = :usuario AND x.id_linha_producao = :linha)"));
        q.bind(QStringLiteral("usuario"), user).bind(QStringLiteral("linha"), line).exec();
        out << "line " << line << " for " << user << (q.numRowsAffected() > 0 ? " (added)" : " (was there)") << "\n";
    }
    transaction.commit();
}

// Only reads, and prints one block for each parameter row, so a workstation with rows for two
// companies appears twice, in company order. The items need a SqlQuery of their own, as p must
// keep its place in the outer loop.
void listPeripherals(const QString &connectionName, const QString &workstation, QTextStream &out)
{
    SqlQuery p(connectionName, QStringLiteral("SELECT p.id_parametro_balanca, p.codigo_empresa, p.balanca, p.porta, "
                                              "p.porta_leitor, p.tipo_leitor, p.porta_impressora_1, p.porta_impressora_2, "
                                              "p.usa_spool_impressao_etiqueta "
                                              "FROM kavro_pcp.parametro_balanca p WHERE p.estacao = :estacao "
                                              "ORDER BY p.codigo_empresa, p.id_parametro_balanca"));
    p.bind(QStringLiteral("estacao"), workstation).exec();
    if (p.isEmpty()) {
        out << "workstation " << workstation << " has no peripheral parameters\n";
        return;
    }
    for (p.first(); !p.atEnd(); p.next()) {
        out << "workstation " << workstation << ", company " << p.toString(QStringLiteral("codigo_empresa"))
            << " (parameters " << p.toString(QStringLiteral("id_parametro_balanca")) << ")\n"
            << "  scale     " << p.toString(QStringLiteral("balanca")) << ", port " << p.toString(QStringLiteral("porta")) << "\n"
            << "  reader    " << p.toString(QStringLiteral("tipo_leitor")) << ", port " << p.toString(QStringLiteral("porta_leitor")) << "\n"
            << "  printer 1 " << p.toString(QStringLiteral("porta_impressora_1")) << "\n"
            << "  printer 2 " << p.toString(QStringLiteral("porta_impressora_2")) << "\n"
            << "  spooler   " << (p.toInt(QStringLiteral("usa_spool_impressao_etiqueta")) == 1 ? "yes" : "no") << "\n";
        SqlQuery items(connectionName, QStringLiteral("SELECT i.id_parametro_balanca_item, i.descricao_balanca, i.porta, i.ip, "
                                                      "i.ip_porta, i.padrao, i.comunicacao "
                                                      "FROM kavro_pcp.parametro_balanca_item i "
                                                      "WHERE i.id_parametro_balanca = :id ORDER BY i.id_parametro_balanca_item"));
        items.bind(QStringLiteral("id"), p.value(QStringLiteral("id_parametro_balanca"))).exec();
        for (items.first(); !items.atEnd(); items.next()) {
            const QString where = items.toString(QStringLiteral("comunicacao")) == QLatin1String("I")
                ? items.toString(QStringLiteral("ip")) + QLatin1Char(':') + items.toString(QStringLiteral("ip_porta"))
                : items.toString(QStringLiteral("porta"));
            out << "  scale item " << items.toString(QStringLiteral("id_parametro_balanca_item")) << " "
                << items.toString(QStringLiteral("descricao_balanca")) << ", " << where
                << (items.toInt(QStringLiteral("padrao")) == 1 ? " (default)" : "") << "\n";
        }
    }
}

namespace {

// Copies one row of a table under a new key and changed columns: the column list comes
// from the table itself, the values are bound.
void copyRow(const QString &connectionName, const QString &table, const QString &key, const QVariant &from,
             const QMap<QString, QVariant> &changes)
{
    // Because the columns are read at run time, one added to the table later is copied too, with
    // no change here.
    const QSqlRecord record = QSqlDatabase::database(connectionName, false).record(table);
    QStringList columns;
    QStringList values;
    SqlQuery insert(connectionName);
    for (int i = 0; i < record.count(); ++i) {
        // The keys of changes must be in lower case as well: one in another case would not match,
        // and the source row's value would be copied in its place.
        const QString column = record.fieldName(i).toLower();
        columns << column;
        if (changes.contains(column)) {
            values << QLatin1Char(':') + column;
            insert.bind(column, changes.value(column));
        } else {
            values << QStringLiteral("s.") + column;
        }
    }
    if (columns.isEmpty())
        fail(QStringLiteral("table %1 cannot be read").arg(table));
    // For a table t with id, estacao and porta, and new values for the first two, this gives
    // INSERT INTO t (id, estacao, porta) SELECT :id, :estacao, s.porta FROM t s WHERE s.id =
    // :origem. Unchanged columns stay within the server, so their nulls and types do not pass
    // through Qt. No changed column may be named origem, since that name holds the source key.
    insert.setSql(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 s WHERE s.%4 = :origem")
                      .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), key));
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        insert.bind(it.key(), it.value());
    insert.bind(QStringLiteral("origem"), from).exec();
}

// An empty table gives 1, a highest key of 41 gives 42. The key is not reserved: two calls with no
// insert between them return the same number, so each is to be used before the next is asked for.
qint64 nextKey(const QString &connectionName, const QString &table, const QString &key)
{
    SqlQuery q(connectionName, QStringLiteral("SELECT COALESCE(MAX(%2), 0) + 1 AS proximo FROM %1").arg(table, key));
    q.exec();
    return q.toInt(QStringLiteral("proximo"));
}

} // namespace

void setPeripherals(const QString &connectionName, const PeripheralChange &change, QTextStream &out)
{
    static const QStringList known{QStringLiteral("scale"), QStringLiteral("reader"), QStringLiteral("printer1"),
                                   QStringLiteral("printer2")};
    // Tested before the transaction opens, so a misspelt name is refused before anything is
    // written, and not silently passed over by the contains() tests further down.
    for (auto it = change.ports.cbegin(); it != change.ports.cend(); ++it) {
        if (!known.contains(it.key()))
            fail(QStringLiteral("unknown peripheral \"%1\" (scale, reader, printer1, printer2)").arg(it.key()));
    }
    db::Transaction transaction(connectionName);
    auto find = [&](const QString &workstation) {
        SqlQuery q(connectionName, QStringLiteral("SELECT id_parametro_balanca FROM kavro_pcp.parametro_balanca "
                                                  "WHERE estacao = :estacao AND codigo_empresa = :empresa"));
        q.bind(QStringLiteral("estacao"), workstation).bind(QStringLiteral("empresa"), change.company).exec();
        return q.isEmpty() ? QVariant() : q.value(QStringLiteral("id_parametro_balanca"));
    };
    QVariant id = find(change.workstation);
    // copyFrom counts only here: a workstation that already has its row keeps it, and just the
    // named ports change.
    if (id.isNull()) {
        if (change.copyFrom.isEmpty())
            fail(QStringLiteral("workstation %1 has no peripheral parameters for company %2: copy another's "
                                "with --copy-from WORKSTATION")
                     .arg(change.workstation)
                     .arg(change.company));
        const QVariant source = find(change.copyFrom);
        if (source.isNull())
            fail(QStringLiteral("workstation %1 has no peripheral parameters for company %2 to copy")
                     .arg(change.copyFrom)
                     .arg(change.company));
        const QString parameters = QStringLiteral("kavro_pcp.parametro_balanca");
        const QString items = QStringLiteral("kavro_pcp.parametro_balanca_item");
        // The parent goes in first, so an item refers to a row already there. With source 5, its
        // items 11 and 12, and highest keys 9 and 12, the new row is 10 and the items become 13
        // and 14, both pointing to 10.
        id = nextKey(connectionName, parameters, QStringLiteral("id_parametro_balanca"));
        copyRow(connectionName, parameters, QStringLiteral("id_parametro_balanca"), source,
                {{QStringLiteral("id_parametro_balanca"), id}, {QStringLiteral("estacao"), change.workstation}});
        SqlQuery sourceItems(connectionName, QStringLiteral("SELECT id_parametro_balanca_item FROM kavro_pcp.parametro_balanca_item "
                                                            "WHERE id_parametro_balanca = :id ORDER BY id_parametro_balanca_item"));
        sourceItems.bind(QStringLiteral("id"), source).exec();
        // The item key is asked for anew in each round, after the previous copy went in. The
        // copies carry the new parent id, so they do not belong to the source's items being
        // walked.
        for (sourceItems.first(); !sourceItems.atEnd(); sourceItems.next()) {
            copyRow(connectionName, items, QStringLiteral("id_parametro_balanca_item"),
                    sourceItems.value(QStringLiteral("id_parametro_balanca_item")),
                    {{QStringLiteral("id_parametro_balanca_item"), nextKey(connectionName, items, QStringLiteral("id_parametro_balanca_item"))},
                     {QStringLiteral("id_parametro_balanca"), id}});
        }
        out << "copied the peripheral parameters of " << change.copyFrom << " to " << change.workstation << "\n";
    }

    // The column name goes into the text because it cannot be bound; the calls below pass
    // literals. id is captured by reference and holds the found or the copied row by then.
    auto setColumn = [&](const QString &column, const QString &value) {
        SqlQuery q(connectionName, QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET %1 = :valor "
                                                  "WHERE id_parametro_balanca = :id").arg(column));
        q.bind(QStringLiteral("valor"), value).bind(QStringLiteral("id"), id).exec();
    };
    // Both places are written, since a default item still holding the old port would win over the
    // new one.
    if (change.ports.contains(QStringLiteral("scale"))) {
        const QString port = change.ports.value(QStringLiteral("scale"));
        setColumn(QStringLiteral("porta"), port);
        // The default scale item's port comes before the parameters' own.
        SqlQuery q(connectionName, QStringLiteral("UPDATE kavro_pcp.parametro_balanca_item SET porta = :valor "
                                                  "WHERE id_parametro_balanca = :id AND padrao = 1"));
        q.bind(QStringLiteral("valor"), port).bind(QStringLiteral("id"), id).exec();
    }
    // Tested by contains() and not by empty text: a port given as empty is written as empty, one
    // not given stays.
    if (change.ports.contains(QStringLiteral("reader")))
        setColumn(QStringLiteral("porta_leitor"), change.ports.value(QStringLiteral("reader")));
    if (change.ports.contains(QStringLiteral("printer1")))
        setColumn(QStringLiteral("porta_impressora_1"), change.ports.value(QStringLiteral("printer1")));
    if (change.ports.contains(QStringLiteral("printer2")))
        setColumn(QStringLiteral("porta_impressora_2"), change.ports.value(QStringLiteral("printer2")));
    transaction.commit();
    // Reported after the commit, so these lines speak of stored ports.
    for (auto it = change.ports.cbegin(); it != change.ports.cend(); ++it)
        out << it.key() << " of " << change.workstation << " set to " << it.value() << "\n";
}

// Settles the layout, the printer and the bytes but sends nothing, so a caller can look at the
// label without printing. A missing line, template or printer ends in fail(), not in a half-filled
// result.
TestPrintLabel testPrintLabel(const QString &connectionName, const TestPrint &request, QTextStream &out)
{
    int layout = request.layout;
    // A layout of 0 asks for the line's own. COALESCE takes the first column that is not null:
    // null and 7 give 7, two nulls give 0, and 0 is refused below.
    if (layout == 0) {
        SqlQuery line(connectionName, QStringLiteral("SELECT COALESCE(id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, 0) AS layout "
                                                     "FROM kavro_pcp.linha_producao WHERE id_linha_producao = :linha"));
        line.bind(QStringLiteral("linha"), request.line).exec();
        if (line.isEmpty())
            fail(QStringLiteral("there is no production line %1").arg(request.line));
        layout = int(line.toInt(QStringLiteral("layout")));
        if (layout == 0)
            fail(QStringLiteral("line %1 has no label layout of its own: name one with --layout").arg(request.line));
    }
    SqlQuery l(connectionName, QStringLiteral("SELECT descricao, layout_etiqueta FROM kavro_ven.layout_exp WHERE id_layout_exp = :id"));
    l.bind(QStringLiteral("id"), layout).exec();
    if (l.isEmpty() || l.toString(QStringLiteral("layout_etiqueta")).isEmpty())
        fail(QStringLiteral("layout %1 has no label template").arg(layout));

    QString printer = request.printer;
    // A printer named in the request wins, and workstation and company are then not looked at. The
    // stored port is trimmed first, so one made of spaces counts as none.
    if (printer.isEmpty()) {
        SqlQuery p(connectionName, QStringLiteral("SELECT porta_impressora_1 FROM kavro_pcp.parametro_balanca "
                                                  "WHERE estacao = :estacao AND codigo_empresa = :empresa"));
        p.bind(QStringLiteral("estacao"), request.workstation).bind(QStringLiteral("empresa"), request.company).exec();
        printer = p.toString(QStringLiteral("porta_impressora_1")).trimmed();
        if (printer.isEmpty())
            fail(QStringLiteral("workstation %1 has no printer 1 for company %2: name one with --printer")
                     .arg(request.workstation)
                     .arg(request.company));
    }
    out << "layout " << layout << " (" << l.toString(QStringLiteral("descricao")) << ") to " << printer << "\n";
    // The template in the code page its ^CI names, as the station sends a label.
    QByteArray bytes;
    // An AppError from the encoding is passed on through fail(), so it leaves as the same
    // std::runtime_error as the checks above.
    try {
        bytes = labels::labelTextBytes(l.toString(QStringLiteral("layout_etiqueta")));
    } catch (const AppError &e) {
        fail(e.message());
    }
    return {layout, printer, bytes};
}

// There are two ways to fail: a missing line, layout or printer is thrown by testPrintLabel, while
// a failed send returns false with its detail on out. No values are filled into the template here
// before it is sent.
bool testPrint(const QString &connectionName, const TestPrint &request, QTextStream &out)
{
    const TestPrintLabel label = testPrintLabel(connectionName, request, out);
    const printing::PrintResult result = printing::PrinterPort::send(label.printer, label.bytes);
    if (!result.ok()) {
        out << "not printed: " << result.detail << "\n";
        return false;
    }
    out << "printed\n";
    return true;
}

} // namespace prodauto::dbtool
