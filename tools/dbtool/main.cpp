// prodauto-db: creates or upgrades the ERP database a station works on, and commissions
// stations in it.
//
//   prodauto-db install [--seed] DATABASE
//   prodauto-db journal [--date YYYY-MM-DD] DATABASE
//   prodauto-db station-account --login NAME --lines 1,3 [--companies 1,2] DATABASE
//   prodauto-db peripherals --workstation NAME [--company N [--copy-from NAME]
//               [--scale-port P] [--reader-port P] [--printer1 P] [--printer2 P]] DATABASE
//   prodauto-db read-out --workstation NAME --company N [--reader] [--on-port P] [--count N] DATABASE
//   prodauto-db test-print (--workstation NAME --company N | --printer P) --line N [--layout ID] [--preview] DATABASE
//   prodauto-db label-preview (--box NUMBER [--layout ID] DATABASE | --file FILE) [--dpi D] [--out FILE.png]
//   prodauto-db stations [--json] [--watch [--interval S]] DATABASE
//
// DATABASE is --sqlite FOLDER or --host HOST [--port PORT] --database NAME --user USER
// [--sslmode MODE] [--sslrootcert FILE] (TLS over TCP: verify-full unless told otherwise).
// "install" reports the schema version before and after, what it changed and whether a
// station login's reading limits hold on the production tables (run by a superuser). "journal"
// prints a day's station journal (every package accepted or rejected), the production
// entries (boxes) and the separation lots of that day. "station-account" creates a
// station's login with its companies and lines; "peripherals" lists or sets a
// workstation's scale, reader and printer ports; "read-out" shows what a scale or reader
// sends on the workstation's port, read by the station's own parser. "label-preview" draws a
// box's label (or a label file) as the printer would print it, to PNG or on the screen;
// "stations" lists every station's status row, marking those silent for over 30 s.
//
// The PostgreSQL password comes from the environment (PRODAUTO_DB_PASSWORD, else libpq's
// own PGPASSWORD or ~/.pgpass), a new station account's from PRODAUTO_STATION_PASSWORD;
// neither is ever taken on the command line.

#include "platform/db/connection.h"
#include "platform/db/databaseerror.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"
#include "commissioning.h"
#include "labelpreview.h"
#include "readout.h"
#include "schemareport.h"
#include "stationsview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDate>
#include <QTextStream>
#include <QThread>

#include <unistd.h>

using namespace prodauto;

namespace {

// The day's production entries (boxes) with their separation lots, and the day's lots.
void printProduction(const QDate &date, QTextStream &out)
{
    // Runs on the connection named "journal", so printJournal must have it open. The left joins
    // keep a box that has no journal row, pre-label or lot; an inner join there would drop it from
    // the list.
    db::SqlQuery boxes(QStringLiteral("journal"),
                       QStringLiteral("SELECT le.numero_caixa, pr.codigo_produto, le.peso, le.quantidade, le.id_tabela_pcp, "
                                      "pe.id_pre_etiqueta, ls.sequencia_lote, pe.sequencia_etiqueta "
                                      "FROM kavro_pcp.lote_entrada le "
                                      "JOIN kavro_ven.produto pr ON pr.sequencial_produto = le.sequencial_produto "
                                      "LEFT JOIN kavro_pcp.producao_automatica pa ON pa.id_lote_entrada = le.id_lote_entrada "
                                      "LEFT JOIN kavro_pcp.pre_etiqueta pe ON pe.id_pre_etiqueta = pa.id_pre_etiqueta "
                                      "LEFT JOIN kavro_pcp.lote_separacao ls ON ls.id_lote_separacao = pe.id_lote_separacao "
                                      "WHERE le.data_etiqueta >= :inicio AND le.data_etiqueta < :fim "
                                      "ORDER BY le.id_lote_entrada"));
    // The range is half open, from midnight of the day up to but not including the next midnight.
    // A box stamped exactly 00:00 on the 11th is therefore listed under the 11th and not under the
    // 10th as well.
    boxes.bind(QStringLiteral("inicio"), QDateTime(date, QTime(0, 0)))
        .bind(QStringLiteral("fim"), QDateTime(date.addDays(1), QTime(0, 0)))
        .exec();
    out << "Production entries: " << boxes.size() << " box(es)\n";
    for (boxes.first(); !boxes.atEnd(); boxes.next()) {
        // The widths line up the usual values; leftJustified and rightJustified pad but do not
        // cut, so a longer number shifts the rest of its row instead of losing digits.
        out << "  box " << boxes.toString(QStringLiteral("numero_caixa")).leftJustified(12)
            << "  product " << boxes.toString(QStringLiteral("codigo_produto")).leftJustified(6)
            << "  " << QString::number(boxes.toDouble(QStringLiteral("peso")), 'f', 3).rightJustified(8) << " kg"
            << "  pieces " << boxes.toString(QStringLiteral("quantidade")).leftJustified(3)
            << "  order " << boxes.toString(QStringLiteral("id_tabela_pcp")).leftJustified(6)
            << "  pre-label " << boxes.toString(QStringLiteral("id_pre_etiqueta"));
        // The lot columns are null for a box outside any separation lot, and the lot part is then
        // left off the row.
        if (!boxes.isNull(QStringLiteral("sequencia_lote")))
            out << "  lot " << boxes.toString(QStringLiteral("sequencia_lote")) << " box "
                << boxes.toString(QStringLiteral("sequencia_etiqueta"));
        out << "\n";
    }

    // Both counts are taken over the pre-labels of the lot, not over the entries listed above.
    // Samples are part of the first count too: a lot with 10 pre-labels, 2 of them marked 'S',
    // prints "boxes 10, samples 2".
    db::SqlQuery lots(QStringLiteral("journal"),
                      QStringLiteral("SELECT ls.sequencia_lote, pr.codigo_produto, ls.peso_produzido, ls.peso_limite_lote, "
                                     "ls.situacao, (SELECT COUNT(*) FROM kavro_pcp.pre_etiqueta pe "
                                     "WHERE pe.id_lote_separacao = ls.id_lote_separacao) AS caixas, "
                                     "(SELECT COUNT(*) FROM kavro_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = "
                                     "ls.id_lote_separacao AND pe.amostra = 'S') AS amostras "
                                     "FROM kavro_pcp.lote_separacao ls "
                                     "JOIN kavro_ven.produto pr ON pr.sequencial_produto = ls.sequencial_produto "
                                     "WHERE ls.data_lote = :dia ORDER BY ls.sequencia_lote"));
    // The lot's day is compared for equality with midnight of the day asked for, unlike the ranges
    // used for boxes and journal rows, because data_lote is matched as a day and not as a moment.
    lots.bind(QStringLiteral("dia"), QDateTime(date, QTime(0, 0))).exec();
    out << "Separation lots: " << lots.size() << "\n";
    for (lots.first(); !lots.atEnd(); lots.next()) {
        out << "  lot " << lots.toString(QStringLiteral("sequencia_lote")).leftJustified(4)
            << "  product " << lots.toString(QStringLiteral("codigo_produto")).leftJustified(6)
            << "  " << QString::number(lots.toDouble(QStringLiteral("peso_produzido")), 'f', 3).rightJustified(8) << " of "
            << QString::number(lots.toDouble(QStringLiteral("peso_limite_lote")), 'f', 3) << " kg"
            << "  " << (lots.toString(QStringLiteral("situacao")) == QLatin1String("F") ? "closed" : "open  ")
            << "  boxes " << lots.toString(QStringLiteral("caixas")) << ", samples " << lots.toString(QStringLiteral("amostras"))
            << "\n";
    }
}

// Prints the journal rows of one day, then has printProduction add boxes and lots over the same
// connection and stream. The inner block matters: the queries must be gone before removeDatabase
// runs, since Qt warns about a connection still in use and leaves such queries unusable.
void printJournal(const db::ConnectionSettings &settings, const QDate &date)
{
    {
        db::open(settings, QStringLiteral("journal"));
        // Rows are picked by creation time in the same half-open day as the boxes, and ordered by
        // their id, so that several rows of one second keep a fixed order.
        db::SqlQuery q(QStringLiteral("journal"),
                       QStringLiteral("SELECT pa.data_criacao, pa.id_linha_producao, pa.id_pre_etiqueta, pa.id_tabela_pcp, "
                                      "pa.mensagem_erro FROM kavro_pcp.producao_automatica pa "
                                      "WHERE pa.data_criacao >= :inicio AND pa.data_criacao < :fim "
                                      "ORDER BY pa.id_producao_automatica"));
        q.bind(QStringLiteral("inicio"), QDateTime(date, QTime(0, 0)))
            .bind(QStringLiteral("fim"), QDateTime(date.addDays(1), QTime(0, 0)))
            .exec();
        // This stream is handed on to printProduction, so that both parts share one buffer and
        // come out in order. It is flushed when the block ends.
        QTextStream out(stdout);
        out << "Journal of " << date.toString(Qt::ISODate) << ": " << q.size() << " row(s)\n";
        for (q.first(); !q.atEnd(); q.next()) {
            out << q.toDateTime(QStringLiteral("data_criacao")).toString(QStringLiteral("HH:mm:ss"))
                << "  line " << q.toString(QStringLiteral("id_linha_producao")).leftJustified(4)
                << "  pre-label " << q.toString(QStringLiteral("id_pre_etiqueta")).leftJustified(10)
                << "  order " << q.toString(QStringLiteral("id_tabela_pcp")).leftJustified(8)
                << "  " << q.toString(QStringLiteral("mensagem_erro")) << "\n";
        }
        printProduction(date, out);
    }
    // The argument false stops Qt from opening the connection again just to hand it over for
    // closing. The handle is a temporary that is gone by the end of this statement, so the removal
    // below finds no user left.
    QSqlDatabase::database(QStringLiteral("journal"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("journal"));
}

// Reads a comma-separated list of whole numbers. Empty parts are skipped, so "1,,3" gives 1 and 3,
// and an empty text gives an empty list with ok true; a caller that needs at least one number has
// to check for that itself. With "1,x" the list is 1 and 0 and ok is false, so the list must not
// be used before ok is checked.
QList<int> numberList(const QString &text, bool *ok)
{
    QList<int> numbers;
    *ok = true;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool good = false;
        // toInt gives 0 for a bad part, which looks like a real number in the list; ok is the one
        // sign of it and stays false once a part has failed.
        numbers << part.trimmed().toInt(&good);
        *ok = *ok && good;
    }
    return numbers;
}

// Installs or upgrades the schema (and the demo data) and says what changed.
void install(const db::ConnectionSettings &settings, bool seed, QTextStream &out)
{
    const QString name = QStringLiteral("install");
    {
        const bool sqlite = settings.kind == db::ConnectionSettings::Kind::SQLite;
        // The SQLite snapshot has to be taken before db::open, which already upgrades the folder;
        // taken later, before and after would be alike and no change would be reported. For
        // PostgreSQL this one stays blank and pgBefore takes its place.
        const dbtool::SchemaSnapshot before = sqlite ? dbtool::snapshotSqlite(settings.dataFolder) : dbtool::SchemaSnapshot{};
        // refusedVersion answers with the reason for a refusal, or an empty string when the schema
        // may be worked on. Checking here means that a refused SQLite folder is never opened by
        // db::open.
        if (const QString refused = dbtool::refusedVersion(before); !refused.isEmpty())
            throw db::DatabaseError(refused);
        // Opening a SQLite folder creates or upgrades its schema; a PostgreSQL database is
        // installed here.
        QSqlDatabase conn = db::open(settings, name);
        dbtool::SchemaSnapshot after;
        if (sqlite) {
            after = dbtool::snapshotSqlite(settings.dataFolder);
        } else {
            // A PostgreSQL snapshot needs the open connection, so it is taken here, between
            // opening and installing. Its refusal must come before installPostgresSchema, or a
            // refused database would already have been changed.
            const dbtool::SchemaSnapshot pgBefore = dbtool::snapshotPostgres(name);
            const QString refused = dbtool::refusedVersion(pgBefore);
            if (!refused.isEmpty())
                throw db::DatabaseError(refused);
            db::installPostgresSchema(conn);
            after = dbtool::snapshotPostgres(name);
            for (const QString &line : dbtool::describeChanges(pgBefore, after))
                out << line << "\n";
            // The reading limits concern PostgreSQL logins, so they are described in this branch
            // alone, and after the installation, when the tables they apply to are in place.
            for (const QString &line : dbtool::describeReadingLimits(name))
                out << line << "\n";
        }
        if (sqlite) {
            for (const QString &line : dbtool::describeChanges(before, after))
                out << line << "\n";
        }
        // The demo data goes into tables the steps above have created or upgraded, so it comes
        // last. It is given today's date as its day.
        if (seed) {
            db::installSeed(conn, QDate::currentDate());
            out << "demo data loaded\n";
        }
        conn.close();
    }
    // Must stay outside the block: conn is a handle on this connection, and Qt wants every handle
    // gone before the connection is removed.
    QSqlDatabase::removeDatabase(name);
}

// Runs one commissioning step on a connection of its own.
template<typename Step>
void onConnection(const db::ConnectionSettings &settings, Step step)
{
    // The step receives the connection's name and not the handle, as the dbtool functions look it
    // up by name. It runs to its end before this function returns, which is why callers can pass
    // lambdas that capture their locals by reference. The name is fixed, so a step must not call
    // onConnection again. An exception from the step goes on to the handler in main.
    const QString name = QStringLiteral("commissioning");
    {
        QSqlDatabase conn = db::open(settings, name);
        step(name);
        conn.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// Drawing labels needs the GUI; on the screen when there is one and no file is named.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    // The arguments are scanned by hand because the kind of application must be settled before it
    // is created, while the command line parser needs the application to exist. The words are
    // matched wherever they stand, as commands and options may come in any order.
    bool drawing = false;
    bool toFile = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        drawing = drawing || arg == "label-preview" || arg == "--preview";
        // Both spellings the parser accepts are looked for: "--out label.png" and
        // "--out=label.png".
        toFile = toFile || arg == "--out" || arg.startsWith("--out=");
    }
    // The other commands draw nothing and get a QCoreApplication, which needs no display, so they
    // also run over a plain remote shell or from a scheduled job.
    if (!drawing)
        return std::make_unique<QCoreApplication>(argc, argv);
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    // The platform is read when QApplication is constructed, so it has to be set before that.
    // Without a display the constructor would otherwise end the program, even when the drawing is
    // meant for a file. A QT_QPA_PLATFORM set by the user is left as it is.
    if ((toFile || !display) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

// Checks the command line completely before a connection is opened, then runs one command. Returns
// 2 for arguments it cannot use and 1 for an exception from a command; test-print, label-preview
// and read-out return a status of their own, and the rest return 0 when they finish.
int main(int argc, char *argv[])
{
    // Comes first because parsing and drawing need the application. It is also destroyed last,
    // after the streams and any objects of the commands. argc is passed by reference since Qt
    // keeps that reference for the application's lifetime.
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("prodauto-db"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates or upgrades the ERP database of production stations and commissions stations in it.\n"
        "Database: --sqlite FOLDER, or --host HOST [--port PORT] --database NAME --user USER (password from "
        "PRODAUTO_DB_PASSWORD, PGPASSWORD or ~/.pgpass)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("install | journal | station-account | peripherals | read-out | test-print | label-preview | stations"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("install: also load the demo data."));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("SQLite data folder."), QStringLiteral("folder"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("PostgreSQL host or socket folder (several, comma-separated: the one taking writes is used)."), QStringLiteral("host"));
    // Since the option has a default, value() gives 5432 when it is not set and the port check
    // below passes. The same goes for --sslmode, --count, --seconds and --interval.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port (or one per host)."), QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("PostgreSQL database."), QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("PostgreSQL user."), QStringLiteral("user"));
    const QCommandLineOption sslMode(QStringLiteral("sslmode"),
                                     QStringLiteral("PostgreSQL over TCP: TLS as libpq's sslmode (default verify-full)."),
                                     QStringLiteral("mode"), QStringLiteral("verify-full"));
    const QCommandLineOption sslRootCert(QStringLiteral("sslrootcert"),
                                         QStringLiteral("PostgreSQL over TCP: the root certificates the server's must chain to "
                                                        "(default ~/.postgresql/root.crt)."),
                                         QStringLiteral("file"));
    const QCommandLineOption day(QStringLiteral("date"), QStringLiteral("journal: the day (default today)."), QStringLiteral("date"));
    const QCommandLineOption login(QStringLiteral("login"),
        QStringLiteral("station-account: the station's login (its password from PRODAUTO_STATION_PASSWORD)."), QStringLiteral("name"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("station-account: the lines, e.g. 1,3."), QStringLiteral("ids"));
    const QCommandLineOption companies(QStringLiteral("companies"),
        QStringLiteral("station-account: the companies (default: those of the lines)."), QStringLiteral("codes"));
    const QCommandLineOption workstation(QStringLiteral("workstation"),
        QStringLiteral("peripherals, read-out: the workstation name (ClientName, else the host name in upper case)."), QStringLiteral("name"));
    // Has no default: when it is missing its value is an empty text, which toInt refuses. The
    // commands that need a company use that to notice its absence.
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("peripherals, read-out: the company."), QStringLiteral("code"));
    const QCommandLineOption copyFrom(QStringLiteral("copy-from"),
        QStringLiteral("peripherals: a new workstation starts from another's parameters."), QStringLiteral("name"));
    const QCommandLineOption scalePort(QStringLiteral("scale-port"), QStringLiteral("peripherals: the scale's port (COM3, /dev/ttyUSB0)."), QStringLiteral("port"));
    const QCommandLineOption readerPort(QStringLiteral("reader-port"), QStringLiteral("peripherals: the barcode reader's port."), QStringLiteral("port"));
    const QCommandLineOption printer1(QStringLiteral("printer1"), QStringLiteral("peripherals: the first label printer."), QStringLiteral("printer"));
    const QCommandLineOption printer2(QStringLiteral("printer2"), QStringLiteral("peripherals: the second label printer."), QStringLiteral("printer"));
    const QCommandLineOption reader(QStringLiteral("reader"), QStringLiteral("read-out: the barcode reader instead of the scale."));
    const QCommandLineOption onPort(QStringLiteral("on-port"), QStringLiteral("read-out: another port than the parameters'."), QStringLiteral("port"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("read-out: how many readings (default 5)."), QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption lineOption(QStringLiteral("line"), QStringLiteral("test-print: the production line."), QStringLiteral("id"));
    const QCommandLineOption layoutOption(QStringLiteral("layout"), QStringLiteral("test-print: another layout than the line's box label."), QStringLiteral("id"));
    const QCommandLineOption printerOption(QStringLiteral("printer"), QStringLiteral("test-print: another printer than the workstation's printer 1."), QStringLiteral("printer"));
    const QCommandLineOption box(QStringLiteral("box"), QStringLiteral("label-preview: the box whose label is drawn."), QStringLiteral("number"));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("label-preview: a label file (kept in the label archive, or ZPL)."), QStringLiteral("file"));
    const QCommandLineOption outFile(QStringLiteral("out"), QStringLiteral("label-preview, test-print --preview: write the drawing to a PNG file instead of the screen."), QStringLiteral("file.png"));
    const QCommandLineOption dpi(QStringLiteral("dpi"), QStringLiteral("label-preview: the printer's resolution, 203, 300 or 600."), QStringLiteral("dpi"));
    const QCommandLineOption preview(QStringLiteral("preview"), QStringLiteral("test-print: draw the label instead of sending it."));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("read-out: the longest wait (default 30)."), QStringLiteral("s"), QStringLiteral("30"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("stations: a JSON array, for monitoring tools."));
    const QCommandLineOption watch(QStringLiteral("watch"), QStringLiteral("stations: list again every --interval seconds until stopped."));
    const QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("stations --watch: seconds between lists (default 5)."),
                                      QStringLiteral("s"), QStringLiteral("5"));
    // An option has to be in this list to be recognised; asking isSet or value for one that is not
    // gives a warning and an empty answer. All commands share the one list, so an option belonging
    // to another command is accepted and simply not looked at.
    parser.addOptions({seed, sqlite, host, port, database, user, sslMode, sslRootCert, day, login, lines, companies, workstation, company, copyFrom,
                       scalePort, readerPort, printer1, printer2, reader, onPort, count, seconds, lineOption, layoutOption,
                       printerOption, box, file, outFile, dpi, preview, json, watch, interval});
    // An unknown option, a missing value or --help ends the program inside this call, so the code
    // below sees a line that could be parsed.
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    const QString command = parser.positionalArguments().value(0);
    static const QStringList commands{QStringLiteral("install"), QStringLiteral("journal"), QStringLiteral("station-account"),
                                      QStringLiteral("peripherals"), QStringLiteral("read-out"), QStringLiteral("test-print"),
                                      QStringLiteral("label-preview"), QStringLiteral("stations")};
    // Exactly one positional argument is allowed, so a folder name with an unquoted space is
    // caught here instead of being cut short. The list must agree with the chain of commands
    // below: its last branch runs read-out without comparing the name, so a command added here and
    // not there would end up as a read-out.
    if (parser.positionalArguments().size() != 1 || !commands.contains(command)) {
        err << "usage: prodauto-db install [--seed] | journal [--date YYYY-MM-DD] | station-account --login NAME --lines IDS"
               " | peripherals --workstation NAME [...] | read-out --workstation NAME --company N [...]"
               " | test-print --workstation NAME --company N --line N [--preview]"
               " | label-preview (--box NUMBER [--layout ID] | --file FILE) [--out FILE.png] | stations [--json] [--watch]"
               "  (--sqlite FOLDER | --host HOST --database NAME --user USER); see --help\n";
        return 2;
    }

    QTextStream err0(stderr);
    // Drawing a label file needs no database, so this is dealt with before the settings below,
    // which insist on one. It has its own handler because it stands outside the try block of the
    // other commands.
    if (command == QLatin1String("label-preview") && parser.isSet(file)) {
        dbtool::LabelPreview request;
        request.file = parser.value(file);
        request.out = parser.value(outFile);
        // Without --dpi the text is empty and toInt gives 0, which showLabelBytes turns into 203.
        request.dpi = parser.value(dpi).toInt();
        QTextStream out0(stdout);
        try {
            // The empty connection name does no harm, as labelPreview returns from its file branch
            // before it uses the name.
            return dbtool::labelPreview(QString(), request, out0);
        } catch (const std::exception &e) {
            err0 << "prodauto-db: " << QString::fromUtf8(e.what()) << "\n";
            return 1;
        }
    }

    db::ConnectionSettings settings;
    // --sqlite wins when both kinds of database are named; the PostgreSQL options are then not
    // read.
    if (parser.isSet(sqlite)) {
        settings.kind = db::ConnectionSettings::Kind::SQLite;
        settings.dataFolder = parser.value(sqlite);
    } else if (parser.isSet(database)) {
        settings.kind = db::ConnectionSettings::Kind::PostgreSQL;
        settings.host = parser.value(host);
        if (!db::setPostgresPorts(settings, parser.value(port))) {
            err << "prodauto-db: --port takes a port, or one port per host (5432,5433)\n";
            return 2;
        }
        settings.databaseName = parser.value(database);
        settings.userName = parser.value(user);
        settings.password = qEnvironmentVariable("PRODAUTO_DB_PASSWORD");
        settings.sslMode = parser.value(sslMode);
        settings.sslRootCert = parser.value(sslRootCert);
        // Checked here so that a mistyped mode is answered with the list of modes and status 2,
        // and not with a connection error later.
        if (!db::isKnownSslMode(settings.sslMode)) {
            err << "prodauto-db: --sslmode takes disable, allow, prefer, require, verify-ca or verify-full\n";
            return 2;
        }
    } else {
        err << "prodauto-db: name a data folder (--sqlite) or a PostgreSQL database (--database)\n";
        return 2;
    }

    // Returns the status as well, so that a check can print its message and leave main in one
    // statement.
    auto usage = [&](const QString &message) {
        err << "prodauto-db: " << message << "\n";
        return 2;
    };
    try {
        if (command == QLatin1String("journal")) {
            // fromString gives an invalid date for text that is not an ISO date or for a day that
            // does not exist, such as the 30th of February; both end in the usage message.
            const QDate date = parser.isSet(day) ? QDate::fromString(parser.value(day), Qt::ISODate) : QDate::currentDate();
            if (!date.isValid())
                return usage(QStringLiteral("--date takes YYYY-MM-DD"));
            printJournal(settings, date);
        } else if (command == QLatin1String("install")) {
            install(settings, parser.isSet(seed), out);
            out << "prodauto-db: database ready\n";
        } else if (command == QLatin1String("station-account")) {
            dbtool::StationAccount account;
            account.login = parser.value(login);
            account.password = qEnvironmentVariable("PRODAUTO_STATION_PASSWORD");
            bool ok = true;
            account.lines = numberList(parser.value(lines), &ok);
            // numberList accepts an empty text, so a missing --lines shows up as an empty list and
            // not through ok.
            if (!ok || account.login.isEmpty() || account.lines.isEmpty())
                return usage(QStringLiteral("station-account takes --login NAME and --lines 1,3"));
            // numberList sets ok afresh, so the earlier result does not carry over. An empty list
            // is allowed here and means the companies of the lines.
            account.companies = numberList(parser.value(companies), &ok);
            if (!ok)
                return usage(QStringLiteral("--companies takes company codes, e.g. 1,2"));
            onConnection(settings, [&](const QString &name) { dbtool::createStationAccount(name, account, out); });
        } else if (command == QLatin1String("peripherals")) {
            if (!parser.isSet(workstation))
                return usage(QStringLiteral("peripherals takes --workstation NAME"));
            dbtool::PeripheralChange change;
            // Trimmed and put in upper case, the form in which a station takes its host name: "
            // pack01 " becomes "PACK01". The name to copy from is treated alike, so both can be
            // typed in either case.
            change.workstation = parser.value(workstation).trimmed().toUpper();
            change.copyFrom = parser.value(copyFrom).trimmed().toUpper();
            const std::pair<const QCommandLineOption *, QString> ports[] = {
                {&scalePort, QStringLiteral("scale")}, {&readerPort, QStringLiteral("reader")},
                {&printer1, QStringLiteral("printer1")}, {&printer2, QStringLiteral("printer2")}};
            for (const auto &[option, key] : ports) {
                // Goes by whether the option was given, not by its value, so a port set to an
                // empty text still counts as a change while an option left out leaves its port
                // alone.
                if (parser.isSet(*option))
                    change.ports.insert(key, parser.value(*option));
            }
            bool ok = true;
            change.company = parser.value(company).toInt(&ok);
            // With no port and no workstation to copy from there is nothing to set, and the
            // command lists instead. The company is not needed for that, so ok is looked at in the
            // other branch alone. --copy-from without any port is already a change.
            if (change.ports.isEmpty() && change.copyFrom.isEmpty()) {
                onConnection(settings, [&](const QString &name) { dbtool::listPeripherals(name, change.workstation, out); });
            } else {
                if (!ok)
                    return usage(QStringLiteral("setting peripherals takes --company N"));
                onConnection(settings, [&](const QString &name) { dbtool::setPeripherals(name, change, out); });
            }
        } else if (command == QLatin1String("stations")) {
            bool ok = false;
            // This local hides the read-out option of the same name. It is checked without --watch
            // too, where the default of 5 passes; a 0 would make the watching loop run without a
            // pause.
            const int seconds = parser.value(interval).toInt(&ok);
            if (!ok || seconds < 1)
                return usage(QStringLiteral("--interval takes a number of seconds"));
            // The loop runs inside the step, so all lists use one connection. That connection is
            // opened before the inner handler is in place, so a database that cannot be reached at
            // the start ends the command even with --watch.
            onConnection(settings, [&](const QString &name) {
                const bool terminal = ::isatty(STDOUT_FILENO) == 1;
                for (;;) {
                    // The screen is cleared on a terminal alone; in a file or a pipe the control
                    // codes would end up among the data, and a blank line separates the lists
                    // there.
                    if (parser.isSet(watch) && terminal)
                        out << "\033[H\033[2J";  // the list in place of the last one
                    try {
                        dbtool::printStations(name, parser.isSet(json), out);
                    } catch (const std::exception &e) {
                        // Watching goes on through an outage of the database.
                        if (!parser.isSet(watch))
                            throw;
                        out << "prodauto-db: " << QString::fromUtf8(e.what()) << "\n";
                    }
                    // The stream holds text back until it is flushed, so without this a list could
                    // stay unseen through the pause that follows.
                    out.flush();
                    if (!parser.isSet(watch))
                        return;
                    if (!terminal)
                        out << "\n";
                    QThread::sleep(seconds);
                }
            });
        } else if (command == QLatin1String("test-print")) {
            dbtool::TestPrint request;
            request.workstation = parser.value(workstation).trimmed().toUpper();
            request.printer = parser.value(printerOption);
            bool lineOk = true, companyOk = true, layoutOk = true;
            request.line = parser.value(lineOption).toInt(&lineOk);
            request.company = parser.isSet(company) ? parser.value(company).toInt(&companyOk) : 0;
            request.layout = parser.isSet(layoutOption) ? parser.value(layoutOption).toInt(&layoutOk) : 0;
            // --line is always required: when missing, its empty text fails toInt. Company and
            // layout fall back to 0 when not given and fail on a bad number. Naming a printer
            // makes workstation and company unnecessary, as they serve to find one.
            if (!lineOk || !companyOk || !layoutOk
                || (request.printer.isEmpty() && (request.workstation.isEmpty() || !parser.isSet(company))))
                return usage(QStringLiteral("test-print takes --line N and --workstation NAME --company N (or --printer P)"));
            if (parser.isSet(preview)) {
                dbtool::TestPrintLabel label;
                // The label is fetched into a local and the connection closed before anything is
                // drawn, so a preview window left open does not hold on to the database.
                onConnection(settings, [&](const QString &name) { label = dbtool::testPrintLabel(name, request, out); });
                return dbtool::showLabelBytes(label.bytes, parser.value(dpi).toInt(), parser.value(outFile), out);
            }
            bool printed = false;
            onConnection(settings, [&](const QString &name) { printed = dbtool::testPrint(name, request, out); });
            return printed ? 0 : 1;
        } else if (command == QLatin1String("label-preview")) {
            dbtool::LabelPreview request;
            request.box = parser.value(box).trimmed();
            request.out = parser.value(outFile);
            bool layoutOk = true, dpiOk = true;
            request.layout = parser.isSet(layoutOption) ? parser.value(layoutOption).toInt(&layoutOk) : 0;
            request.dpi = parser.isSet(dpi) ? parser.value(dpi).toInt(&dpiOk) : 0;
            // 0 stands for "not given" in both numbers: the box's own layout and the label's own
            // resolution. Any other resolution has to be one of the three the option offers.
            if (request.box.isEmpty() || !layoutOk || !dpiOk
                || (request.dpi != 0 && request.dpi != 203 && request.dpi != 300 && request.dpi != 600))
                return usage(QStringLiteral("label-preview takes --box NUMBER [--layout ID] [--dpi 203|300|600] (or --file FILE)"));
            int status = 1;
            // The drawing happens inside the step here, so with a window the connection stays open
            // until the window is closed. The status starts at 1 and is replaced by that of
            // labelPreview.
            onConnection(settings, [&](const QString &name) { status = dbtool::labelPreview(name, request, out); });
            return status;
        } else {
            // The command was checked against the list above, so what is left here is read-out.
            dbtool::ReadOut request;
            request.workstation = parser.value(workstation).trimmed().toUpper();
            bool ok = true;
            request.company = parser.value(company).toInt(&ok);
            request.reader = parser.isSet(reader);
            request.port = parser.value(onPort);
            bool countOk = true, secondsOk = true;
            request.count = parser.value(count).toInt(&countOk);
            request.seconds = parser.value(seconds).toInt(&secondsOk);
            // All numbers are read first and judged together. A missing --company fails through
            // ok, while count and seconds have defaults and fail on a bad number or one below 1.
            if (request.workstation.isEmpty() || !ok || !countOk || !secondsOk || request.count < 1 || request.seconds < 1)
                return usage(QStringLiteral("read-out takes --workstation NAME --company N [--count N] [--seconds S]"));
            int status = 0;
            onConnection(settings, [&](const QString &name) { status = dbtool::readOut(name, request, out); });
            return status;
        }
    } catch (const std::exception &e) {
        // Output written so far is pushed out first, so that on a terminal the error stands after
        // the lines that led up to it.
        out.flush();
        err << "prodauto-db: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    // Reached by the commands that report failure through exceptions and have no status of their
    // own, such as journal, install and station-account.
    return 0;
}
