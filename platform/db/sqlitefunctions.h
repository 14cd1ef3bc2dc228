#pragma once

#include <QString>

struct sqlite3;

namespace prodauto::db {

// Registers on an SQLite connection the functions both engines offer under one name:
// nextval('schema.sequence'), id_sessao(), variavel_sessao(name),
// definir_variavel_sessao(name, value), usuario_banco(). Each connection keeps its
// own session id and variables, as a PostgreSQL session does. Also the dialect's
// unicode_upper(text) and unicode_lower(text), which change the case of every letter
// (SQLite's upper() and lower() change ASCII letters only).
void registerGenericFunctions(sqlite3 *db, const QString &userName);

} // namespace prodauto::db
