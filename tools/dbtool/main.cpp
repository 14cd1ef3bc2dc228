// prodauto-db: creates or upgrades the ERP database a station works on.
//
//   prodauto-db install [--seed] --sqlite FOLDER
//   prodauto-db install [--seed] --host HOST [--port PORT] --database NAME --user USER
//   prodauto-db journal [--date YYYY-MM-DD] (--sqlite FOLDER | --host ... --database ...)
//
// "journal" prints a day's station journal (every package accepted or rejected), the
// production entries (boxes) and the separation lots of that day.
//
// The PostgreSQL password comes from the environment (PRODAUTO_DB_PASSWORD, else libpq's
// own PGPASSWORD or ~/.pgpass); it is never taken on the command line.

#include "platform/db/connection.h"
#include "platform/db/databaseerror.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

using namespace prodauto;

namespace {

// The day's production entries (boxes) with their separation lots, and the day's lots.
void printProduction(const QDate &date, QTextStream &out)
{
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
    boxes.bind(QStringLiteral("inicio"), QDateTime(date, QTime(0, 0)))
        .bind(QStringLiteral("fim"), QDateTime(date.addDays(1), QTime(0, 0)))
        .exec();
    out << "Production entries: " << boxes.size() << " box(es)\n";
    for (boxes.first(); !boxes.atEnd(); boxes.next()) {
        out << "  box " << boxes.toString(QStringLiteral("numero_caixa")).leftJustified(12)
            << "  product " << boxes.toString(QStringLiteral("codigo_produto")).leftJustified(6)
            << "  " << QString::number(boxes.toDouble(QStringLiteral("peso")), 'f', 3).rightJustified(8) << " kg"
            << "  pieces " << boxes.toString(QStringLiteral("quantidade")).leftJustified(3)
            << "  order " << boxes.toString(QStringLiteral("id_tabela_pcp")).leftJustified(6)
            << "  pre-label " << boxes.toString(QStringLiteral("id_pre_etiqueta"));
        if (!boxes.isNull(QStringLiteral("sequencia_lote")))
            out << "  lot " << boxes.toString(QStringLiteral("sequencia_lote")) << " box "
                << boxes.toString(QStringLiteral("sequencia_etiqueta"));
        out << "\n";
    }

    db::SqlQuery lots(QStringLiteral("journal"),
                      QStringLiteral("SELECT ls.sequencia_lote, pr.codigo_produto, ls.peso_produzido, ls.peso_limite_lote, "
                                     "ls.situacao, (SELECT COUNT(*) FROM kavro_pcp.pre_etiqueta pe "
                                     "WHERE pe.id_lote_separacao = ls.id_lote_separacao) AS caixas, "
                                     "(SELECT COUNT(*) FROM kavro_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = "
                                     "ls.id_lote_separacao AND pe.amostra = 'S') AS amostras "
                                     "FROM kavro_pcp.lote_separacao ls "
                                     "JOIN kavro_ven.produto pr ON pr.sequencial_produto = ls.sequencial_produto "
                                     "WHERE ls.data_lote = :dia ORDER BY ls.sequencia_lote"));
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

void printJournal(const db::ConnectionSettings &settings, const QDate &date)
{
    {
        db::open(settings, QStringLiteral("journal"));
        db::SqlQuery q(QStringLiteral("journal"),
                       QStringLiteral("SELECT pa.data_criacao, pa.id_linha_producao, pa.id_pre_etiqueta, pa.id_tabela_pcp, "
                                      "pa.mensagem_erro FROM kavro_pcp.producao_automatica pa "
                                      "WHERE pa.data_criacao >= :inicio AND pa.data_criacao < :fim "
                                      "ORDER BY pa.id_producao_automatica"));
        q.bind(QStringLiteral("inicio"), QDateTime(date, QTime(0, 0)))
            .bind(QStringLiteral("fim"), QDateTime(date.addDays(1), QTime(0, 0)))
            .exec();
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
    QSqlDatabase::database(QStringLiteral("journal"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("journal"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("prodauto-db"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates or upgrades the ERP database of a production station."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("install | journal"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Also load the demo data."));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("SQLite data folder."), QStringLiteral("folder"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("PostgreSQL host or socket folder."), QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port."), QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("PostgreSQL database."), QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("PostgreSQL user."), QStringLiteral("user"));
    const QCommandLineOption day(QStringLiteral("date"), QStringLiteral("journal: the day (default today)."), QStringLiteral("date"));
    parser.addOptions({seed, sqlite, host, port, database, user, day});
    parser.process(app);

    QTextStream err(stderr);
    const QString command = parser.positionalArguments().value(0);
    if (parser.positionalArguments().size() != 1
        || (command != QLatin1String("install") && command != QLatin1String("journal"))) {
        err << "usage: prodauto-db install [--seed] | journal [--date YYYY-MM-DD]"
               "  (--sqlite FOLDER | --host HOST --database NAME --user USER)\n";
        return 2;
    }

    db::ConnectionSettings settings;
    if (parser.isSet(sqlite)) {
        settings.kind = db::ConnectionSettings::Kind::SQLite;
        settings.dataFolder = parser.value(sqlite);
    } else if (parser.isSet(database)) {
        settings.kind = db::ConnectionSettings::Kind::PostgreSQL;
        settings.host = parser.value(host);
        settings.port = parser.value(port).toInt();
        settings.databaseName = parser.value(database);
        settings.userName = parser.value(user);
        settings.password = qEnvironmentVariable("PRODAUTO_DB_PASSWORD");
    } else {
        err << "prodauto-db: name a data folder (--sqlite) or a PostgreSQL database (--database)\n";
        return 2;
    }

    if (command == QLatin1String("journal")) {
        const QDate date = parser.isSet(day) ? QDate::fromString(parser.value(day), Qt::ISODate) : QDate::currentDate();
        if (!date.isValid()) {
            err << "prodauto-db: --date takes YYYY-MM-DD\n";
            return 2;
        }
        try {
            printJournal(settings, date);
        } catch (const std::exception &e) {
            err << "prodauto-db: " << QString::fromUtf8(e.what()) << "\n";
            return 1;
        }
        return 0;
    }

    try {
        {
            // Opening a SQLite folder creates its schema; a PostgreSQL database is installed here.
            QSqlDatabase conn = db::open(settings, QStringLiteral("install"));
            if (settings.kind == db::ConnectionSettings::Kind::PostgreSQL)
                db::installPostgresSchema(conn);
            if (parser.isSet(seed))
                db::installSeed(conn, QDate::currentDate());
            conn.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("install"));
    } catch (const std::exception &e) {
        err << "prodauto-db: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    QTextStream(stdout) << "prodauto-db: database ready\n";
    return 0;
}
