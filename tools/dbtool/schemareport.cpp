/*
 * Takes an inventory of the ERP schema as a map from object name to detail, and turns inventories
 * into report lines for an install or upgrade. One routine fills the snapshot from the PostgreSQL
 * catalogs, the other from SQLite files, and both use the same form of name, so the comparison
 * does not need to know the database kind. A snapshot taken beforehand can be tested for a version
 * that must not be installed over; a second one taken afterwards is compared with it. The report
 * on reading limits stands apart and queries the server directly.
 */
#include "schemareport.h"

#include "platform/db/databaseerror.h"
#include "platform/db/sqlquery.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace prodauto::dbtool {

// A single query gathers every kind of object as name and detail pairs. The name starts with the
// kind ("table ", "column ", "grant "), which keeps different kinds apart in one map and lets
// describeChanges recognise grants. Where only existence matters the detail is empty, so such an
// object can be added or removed but never changed.
SchemaSnapshot snapshotPostgres(const QString &connectionName)
{
    SchemaSnapshot snapshot;
    // Two schemas a and b become 'a', 'b'; arg() puts this list in place of every %1 in the query.
    const QString schemas = QStringLiteral("'") + db::erpSchemas().join(QStringLiteral("', '")) + QStringLiteral("'");
    // Argument types are part of a routine's name, so overloads stay separate entries, and the
    // digest covers only the body text. Dropped columns stay in pg_attribute, hence the
    // attisdropped test. Grants to PUBLIC have no row in pg_roles and so are not listed, nor are
    // privileges on an object whose access list is null. Table grants are also read in schema
    // public, unlike the other parts. The '|' in the policy digest keeps an expression in USING
    // distinct from the same one in WITH CHECK.
    db::SqlQuery objects(connectionName,
                         QStringLiteral(
                             "SELECT CASE c.relkind WHEN 'r' THEN 'table' WHEN 'v' THEN 'view' WHEN 'i' THEN 'index' "
                             "ELSE 'sequence' END || ' ' || n.nspname || '.' || c.relname AS name, '' AS detail "
                             "  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             " WHERE n.nspname IN (%1) AND c.relkind IN ('r', 'v', 'i', 'S') "
                             "UNION ALL "
                             "SELECT 'column ' || n.nspname || '.' || c.relname || '.' || a.attname, "
                             "       format_type(a.atttypid, a.atttypmod) "
                             "  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                             "  JOIN pg_namespace n ON n.oid = c.relnamespace "
                             " WHERE n.nspname IN (%1) AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped "
                             "UNION ALL "
                             "SELECT 'routine ' || n.nspname || '.' || p.proname || '(' || "
                             "       pg_get_function_identity_arguments(p.oid) || ')', md5(p.prosrc) "
                             "  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                             " WHERE n.nspname IN (%1) "
                             "UNION ALL "
                             // What the station and administrator roles may do, table by table
                             // and column by column (an upgrade that takes a grant away says so).
                             "SELECT 'grant ' || a.privilege_type || ' on ' || n.nspname || '.' || c.relname "
                             "       || ' to ' || r.rolname, '' "
                             "  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "  CROSS JOIN LATERAL aclexplode(c.relacl) a JOIN pg_roles r ON r.oid = a.grantee "
                             " WHERE n.nspname IN (%1, 'public') AND r.rolname IN ('kavro_user', 'kavro_admin') "
                             "UNION ALL "
                             "SELECT 'grant ' || g.privilege_type || ' (' || t.attname || ') on ' || n.nspname || '.' "
                             "       || c.relname || ' to ' || r.rolname, '' "
                             "  FROM pg_attribute t JOIN pg_class c ON c.oid = t.attrelid "
                             "  JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "  CROSS JOIN LATERAL aclexplode(t.attacl) g JOIN pg_roles r ON r.oid = g.grantee "
                             " WHERE n.nspname IN (%1) AND r.rolname IN ('kavro_user', 'kavro_admin') "
                             "UNION ALL "
                             "SELECT 'policy ' || p.polname || ' on ' || n.nspname || '.' || c.relname, "
                             "       md5(coalesce(pg_get_expr(p.polqual, p.polrelid), '') || '|' "
                             "           || coalesce(pg_get_expr(p.polwithcheck, p.polrelid), '')) "
                             "  FROM pg_policy p JOIN pg_class c ON c.oid = p.polrelid "
                             "  JOIN pg_namespace n ON n.oid = c.relnamespace "
                             " WHERE n.nspname IN (%1)")
                             .arg(schemas));
    objects.exec();
    // The same privilege granted by two grantors comes back as two rows with one name; the map
    // keeps a single entry.
    for (objects.first(); !objects.atEnd(); objects.next())
        snapshot.objects.insert(objects.toString(QStringLiteral("name")), objects.toString(QStringLiteral("detail")));
    // Selecting from a missing table would be an error, so the inventory just read is asked first.
    // Without the table the version stays 0.
    if (snapshot.objects.contains(QStringLiteral("table kavro.versao_esquema"))) {
        db::SqlQuery version(connectionName, QStringLiteral("SELECT id_versao_esquema, versao FROM kavro.versao_esquema "
                                                            "ORDER BY id_versao_esquema"));
        version.exec();
        // The installer writes one row, id 1; anything else was written by someone else.
        if (version.size() > 1 || (!version.isEmpty() && version.toInt(QStringLiteral("id_versao_esquema")) != 1))
            snapshot.versionRowsUnexpected = true;
        // The highest version wins if there are several rows: 3 and 9 give 9, with the unexpected
        // flag already set above.
        for (version.first(); !version.atEnd(); version.next())
            snapshot.version = qMax(snapshot.version, int(version.toInt(QStringLiteral("versao"))));
    }
    return snapshot;
}

// Each schema is a file of its own, named after it, so the schema name is added to the object
// names here to match the PostgreSQL form. Routines, grants and policies do not exist in SQLite
// and never appear.
SchemaSnapshot snapshotSqlite(const QString &dataFolder)
{
    SchemaSnapshot snapshot;
    const QString name = QStringLiteral("schema-snapshot");
    for (const QString &schema : db::erpSchemas()) {
        const QString file = QDir(dataFolder).filePath(schema + QStringLiteral(".db"));
        // A schema without a file adds nothing, which is how a new folder ends up with an empty
        // snapshot.
        if (!QFileInfo::exists(file))
            continue;
        {
            // The inner block destroys the connection and query objects before removeDatabase
            // below; Qt warns about a connection still in use otherwise. The name can then be
            // reused for the next file.
            QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            conn.setDatabaseName(file);
            // Options are only applied when the connection opens, so this has to come before
            // open().
            conn.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!conn.open())
                throw db::DatabaseError(conn.lastError().text());
            QSqlQuery q(conn);
            if (!q.exec(QStringLiteral("SELECT m.type || ' ' || '%1.' || m.name, '' FROM sqlite_master m "
                                       " WHERE m.type IN ('table', 'view', 'index') AND m.name NOT LIKE 'sqlite_%' "
                                       "UNION ALL "
                                       "SELECT 'column %1.' || m.name || '.' || p.name, p.type "
                                       "  FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                       " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'")
                            .arg(schema)))
                throw db::DatabaseError(q.lastError().text());
            while (q.next())
                snapshot.objects.insert(q.value(0).toString(), q.value(1).toString());
            // Only the kavro file supplies the version. SQLite reports 0 for a file where
            // user_version was never set.
            if (schema == QLatin1String("kavro") && q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
                snapshot.version = q.value(0).toInt();
            // Ends the active statement so that the connection can be closed.
            q.finish();
            conn.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    return snapshot;
}

// The rows are checked before the number, because a version read from unexpected rows says nothing
// reliable. snapshotSqlite never sets that flag, so its snapshots can only fail the second test.
QString refusedVersion(const SchemaSnapshot &before)
{
    if (before.versionRowsUnexpected)
        return QStringLiteral("kavro.versao_esquema holds rows this installer never writes (it writes one row, "
                              "id 1): the schema version %1 it shows cannot be trusted; check who wrote them")
            .arg(before.version);
    // An equal version passes, so the same program can install again: with 3 known, 3 is accepted
    // and 4 refused.
    if (before.version > knownSchemaVersion)
        return QStringLiteral("the database says schema version %1, newer than this program knows (%2): upgrade "
                              "prodauto-db first, or, if no newer version was ever installed, the version row "
                              "kavro.versao_esquema was written by someone else")
            .arg(before.version)
            .arg(knownSchemaVersion);
    return {};
}

// Objects are matched by name alone. A column whose type differs is reported as changed, while a
// renamed object, or a routine with other argument types, shows up as one removed and one added.
QStringList describeChanges(const SchemaSnapshot &before, const SchemaSnapshot &after)
{
    QStringList lines;
    // An empty inventory, not version 0, marks a new database; one that holds objects but no
    // version is reported as 0.
    const QString was = before.objects.isEmpty() ? QStringLiteral("none (new database)") : QString::number(before.version);
    lines << QStringLiteral("schema version before: %1").arg(was)
          << QStringLiteral("schema version after: %1").arg(after.version);
    QStringList added, changed, removed;
    for (auto it = after.objects.cbegin(); it != after.objects.cend(); ++it) {
        const auto old = before.objects.constFind(it.key());
        if (old == before.objects.cend())
            added << it.key();
        else if (old.value() != it.value())
            changed << it.key();
    }
    for (auto it = before.objects.cbegin(); it != before.objects.cend(); ++it) {
        if (!after.objects.contains(it.key()))
            removed << it.key();
    }
    // For a new database every object would count as added, so a total replaces the list.
    if (before.objects.isEmpty()) {
        lines << QStringLiteral("created: %1 objects").arg(after.objects.size());
        return lines;
    }
    if (added.isEmpty() && changed.isEmpty() && removed.isEmpty()) {
        lines << QStringLiteral("no change: the schema was up to date");
        return lines;
    }
    // mid(6) below drops the six characters of "grant ", so "grant SELECT on kavro.x to
    // kavro_user" is reported as "granted: SELECT on kavro.x to kavro_user".
    const auto isGrant = [](const QString &o) { return o.startsWith(QLatin1String("grant ")); };
    for (const QString &o : std::as_const(added))
        lines << (isGrant(o) ? QStringLiteral("granted: ") + o.mid(6) : QStringLiteral("added: ") + o);
    for (const QString &o : std::as_const(changed))
        lines << QStringLiteral("changed: ") + o;
    for (const QString &o : std::as_const(removed))
        lines << (isGrant(o) ? QStringLiteral("revoked: ") + o.mid(6) : QStringLiteral("removed: ") + o);
    return lines;
}

// Relies on the function kavro.comparacoes_numericas() being present in the database. Each row it
// returns with estanque false becomes one ALTER FUNCTION line; no such row means the limits hold.
QStringList describeReadingLimits(const QString &connectionName)
{
    db::SqlQuery open(connectionName,
                      QStringLiteral("SELECT funcao FROM kavro.comparacoes_numericas() WHERE NOT estanque ORDER BY funcao"));
    open.exec();
    if (open.isEmpty())
        return {QStringLiteral("station logins read only the production rows of their own companies' lines")};
    QStringList lines{
        QStringLiteral("warning: the reading limits of station logins are OFF on the production tables (journal, entries, "
                       "pre-labels, lots): a station reads the rows of every company and writes only on its own lines. "
                       "They need the server's numeric comparisons marked leakproof, which only a superuser may do."),
        QStringLiteral("To turn them on, run prodauto-db install again as a superuser of the server, or have one run "
                       "in this database:")};
    for (open.first(); !open.atEnd(); open.next())
        lines << QStringLiteral("  ALTER FUNCTION %1 LEAKPROOF;").arg(open.toString(QStringLiteral("funcao")));
    lines << QStringLiteral("and then run prodauto-db install again.");
    return lines;
}

} // namespace prodauto::dbtool
