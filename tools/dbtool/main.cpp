// prodauto-db: creates or upgrades the ERP database a station works on.
//
//   prodauto-db install [--seed] --sqlite FOLDER
//   prodauto-db install [--seed] --host HOST [--port PORT] --database NAME --user USER
//   prodauto-db journal [--date YYYY-MM-DD] (--sqlite FOLDER | --host ... --database ...)
//
// "journal" prints a day's station journal (every package accepted or rejected).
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
