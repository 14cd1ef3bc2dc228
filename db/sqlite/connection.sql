-- Run by every SQLite connection after it has attached the six schema files
-- (kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec) and after the
-- database layer and registerErpRoutines() have registered the SQL functions.
--
-- Holds what a schema file cannot: SQLite keeps a non-TEMP view or trigger
-- inside its own database file, so objects that are unqualified or span files
-- are TEMP objects of the connection.
--
-- Per-connection data (kavro.clausula_in, kavro.kavro_session,
-- kavro_fis.inconsistencia_contabilizacao) needs nothing here: those views live
-- in their own schema file, filter their base table on id_sessao() and stamp it
-- through INSTEAD OF triggers, so the schema-qualified names the statements use
-- resolve to the connection's own rows.

-- The one-row table of "select ... from dual".
CREATE TEMP VIEW IF NOT EXISTS dual AS SELECT 'X' AS dummy;

-- Nothing here writes: every label job opens a connection, and a write would
-- wait for the station's write lock. Rows of ended connections are cleared once
-- per station start (limpar_sessoes_encerradas, db/sqlite/routines.cpp).
