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

-- Per-connection rows of connections that ended without cleaning up. Lists are
-- rewritten before every use, so a row older than a day is never read again.
DELETE FROM kavro.clausula_in_sessao WHERE criado_em < datetime('now', 'localtime', '-1 day');
DELETE FROM kavro.kavro_session_dados WHERE criado_em < datetime('now', 'localtime', '-1 day');
DELETE FROM kavro_fis.inconsistencia_contabil_sessao WHERE criado_em < datetime('now', 'localtime', '-1 day');
DELETE FROM kavro_fis.inconsistencia_contabil_pendente WHERE criado_em < datetime('now', 'localtime', '-1 day');
