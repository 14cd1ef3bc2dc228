-- Schema kavro_fis of the ERP database for SQLite 3.40.
--
-- Run with this schema's database file attached under the name kavro_fis
-- (ATTACH DATABASE '<file>' AS kavro_fis); every object is written schema-qualified.
-- Idempotent: tables and indexes are created when missing; views and triggers
-- are dropped and created again so that a newer definition replaces an older one.
--
-- Types: whole numbers INTEGER, weights and quantities NUMERIC, texts TEXT,
-- dates TEXT 'YYYY-MM-DD HH:MM:SS' in local time, pictures BLOB.
--
-- Sequences are rows of kavro_fis.sequencia: nome is the schema-qualified
-- lower-case sequence name, valor the last value taken (0 = none taken yet,
-- so the first nextval gives valor + incremento = 1), incremento the step.
--
-- kavro_fis.inconsistencia_contabilizacao is a per-connection view, built like
-- kavro.clausula_in (see kavro.sql).

CREATE TABLE IF NOT EXISTS kavro_fis.sequencia (
    nome TEXT PRIMARY KEY,
    valor INTEGER NOT NULL,
    incremento INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS kavro_fis.empresa (
    codigo_empresa INTEGER PRIMARY KEY,
    razao_social TEXT,
    nome_fantasia TEXT,
    logotipo BLOB,
    sif INTEGER
);

CREATE TABLE IF NOT EXISTS kavro_fis.inconsistencia_contabil_pendente (
    id_inconsistencia_pendente INTEGER PRIMARY KEY,
    sessao TEXT,
    codigo_empresa INTEGER,
    data TEXT,
    chave TEXT,
    especie TEXT,
    documento TEXT,
    descricao_erro TEXT,
    criado_em TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS kavro_fis.ix_inconsist_pendente_sessao ON inconsistencia_contabil_pendente (sessao);

CREATE TABLE IF NOT EXISTS kavro_fis.inconsistencia_contabil_sessao (
    id_inconsistencia INTEGER PRIMARY KEY,
    sessao TEXT,
    codigo_empresa INTEGER,
    data TEXT,
    chave TEXT,
    especie TEXT,
    documento TEXT,
    descricao_erro TEXT,
    criado_em TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS kavro_fis.ix_inconsist_sessao_sessao ON inconsistencia_contabil_sessao (sessao, data);


-- Accounting inconsistencies of this connection's last posting.
DROP VIEW IF EXISTS kavro_fis.inconsistencia_contabilizacao;
CREATE VIEW kavro_fis.inconsistencia_contabilizacao AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM inconsistencia_contabil_sessao
     WHERE sessao = id_sessao();
CREATE TRIGGER kavro_fis.tg_inconsistencia_insert INSTEAD OF INSERT ON inconsistencia_contabilizacao
BEGIN
    INSERT INTO inconsistencia_contabil_sessao (sessao, codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (id_sessao(), NEW.codigo_empresa, NEW.data, NEW.chave, NEW.especie, NEW.documento, NEW.descricao_erro);
END;
CREATE TRIGGER kavro_fis.tg_inconsistencia_delete INSTEAD OF DELETE ON inconsistencia_contabilizacao
BEGIN
    DELETE FROM inconsistencia_contabil_sessao
     WHERE sessao = id_sessao() AND codigo_empresa IS OLD.codigo_empresa AND data IS OLD.data
       AND chave IS OLD.chave AND especie IS OLD.especie AND documento IS OLD.documento
       AND descricao_erro IS OLD.descricao_erro;
END;
