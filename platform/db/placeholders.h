#pragma once

#include <QString>
#include <QStringList>

namespace prodauto::db {

// A statement with ":name" parameters rewritten to positional "?" markers.
// Names are case-insensitive; a name used twice appears twice in `order`.
// Quoted texts, quoted identifiers, comments and "::" are left untouched.
struct PositionalStatement
{
    QString sql;
    QStringList order;  // lower-case parameter name of each "?" in turn
};

PositionalStatement toPositional(const QString &sql);

} // namespace prodauto::db
