#pragma once

#include "platform/db/connection.h"

#include <QMap>
#include <QStringList>

namespace prodauto::dbtool {

// What a database holds of the ERP schema, to tell what an install or upgrade changed:
// the schema version and every table, view, index, sequence, column (with its type) and
// routine (with a digest of its body).
struct SchemaSnapshot
{
    int version = 0;                  // 0: no ERP schema yet
    QMap<QString, QString> objects;   // "table kavro.x" -> detail (column type, body digest)
};

// The snapshot of a PostgreSQL database through an open connection.
SchemaSnapshot snapshotPostgres(const QString &connectionName);
// The snapshot of an SQLite data folder, read from its files without creating or
// upgrading anything (an empty snapshot for a new folder).
SchemaSnapshot snapshotSqlite(const QString &dataFolder);

// The report lines: version before and after, then what was added, changed and removed.
QStringList describeChanges(const SchemaSnapshot &before, const SchemaSnapshot &after);

} // namespace prodauto::dbtool
