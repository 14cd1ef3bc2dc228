#pragma once

struct sqlite3;

// Registers the ERP's server routines on an SQLite connection, under the flat names that
// statements use on both engines.
void registerErpRoutines(sqlite3 *db);
