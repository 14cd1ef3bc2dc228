// prodauto-db: creates or upgrades the ERP database a station works on.
//
//   prodauto-db install [--seed] --sqlite FOLDER
//   prodauto-db install [--seed] --host HOST [--port PORT] --database NAME --user USER
//
// The PostgreSQL password comes from the environment (PRODAUTO_DB_PASSWORD, else libpq's
// own PGPASSWORD or ~/.pgpass); it is never taken on the command line.

#include "platform/db/connection.h"
#include "platform/db/databaseerror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

using namespace prodauto;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("prodauto-db"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates or upgrades the ERP database of a production station."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("install"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Also load the demo data."));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("SQLite data folder."), QStringLiteral("folder"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("PostgreSQL host or socket folder."), QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port."), QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("PostgreSQL database."), QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("PostgreSQL user."), QStringLiteral("user"));
    parser.addOptions({seed, sqlite, host, port, database, user});
    parser.process(app);

    QTextStream err(stderr);
    if (parser.positionalArguments() != QStringList{QStringLiteral("install")}) {
        err << "usage: prodauto-db install [--seed] (--sqlite FOLDER | --host HOST --database NAME --user USER)\n";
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
