#pragma once

#include "platform/db/connection.h"

#include <QMap>
#include <QStringList>

namespace prodauto::dbtool {

// What a database holds of the ERP schema, to tell what an install or upgrade changed:
// the schema version and every table, view, index, sequence, column (with its type),
// routine (with a digest of its body), row-level security policy and (PostgreSQL) grant
// of the station and administrator roles.
struct SchemaSnapshot
{
    int version = 0;                  // 0: no ERP schema yet
    bool versionRowsUnexpected = false; // the version table holds rows its installer never writes
    QMap<QString, QString> objects;   // "table kavro.x" -> detail (column type, body digest)
};

// The snapshot of a PostgreSQL database through an open connection.
SchemaSnapshot snapshotPostgres(const QString &connectionName);
// The snapshot of an SQLite data folder, read from its files without creating or
// upgrading anything (an empty snapshot for a new folder).
SchemaSnapshot snapshotSqlite(const QString &dataFolder);

// The report lines: version before and after, then what was added, changed and removed.
// The schema version this program installs.
constexpr int knownSchemaVersion = 3;

// Why an install must not go on over what `before` found (empty when it may): a database
// at a version newer than this program knows, or a version table someone else wrote.
QString refusedVersion(const SchemaSnapshot &before);

QStringList describeChanges(const SchemaSnapshot &before, const SchemaSnapshot &after);

// Whether a station login's reading limits hold on the tables that grow with production
// (the server's numeric comparisons marked leakproof by an install as a superuser), and
// when they do not, what a superuser runs to turn them on.
QStringList describeReadingLimits(const QString &connectionName);

} // namespace prodauto::dbtool
