-- Schema kavro of the ERP database for SQLite 3.40.
--
-- Run with this schema's database file attached under the name kavro
-- (ATTACH DATABASE '<file>' AS kavro); every object is written schema-qualified.
-- Idempotent: tables and indexes are created when missing; views and triggers
-- are dropped and created again so that a newer definition replaces an older one.
--
-- Types: whole numbers INTEGER, weights and quantities NUMERIC, texts TEXT,
-- dates TEXT 'YYYY-MM-DD HH:MM:SS' in local time, pictures BLOB.
--
-- Sequences are rows of kavro.sequencia: nome is the schema-qualified
-- lower-case sequence name, valor the last value taken (0 = none taken yet,
-- so the first nextval gives valor + incremento = 1), incremento the step.
--
-- Per-connection data. kavro.clausula_in and kavro.kavro_session are views over
-- base tables with a "sessao" column, filtered on id_sessao(); INSTEAD OF
-- triggers stamp id_sessao() on insert and touch only the connection's rows on
-- delete and update. id_sessao() is registered on every connection by the
-- database layer, so "KAVRO.CLAUSULA_IN" resolves, on each connection, to that
-- connection's rows only. The layer must register id_sessao (and usuario_banco,
-- variavel_sessao) without SQLITE_DIRECTONLY, since views and triggers call them.
-- Rows left by ended connections are removed by connection.sql after a day.

CREATE TABLE IF NOT EXISTS kavro.sequencia (
    nome TEXT PRIMARY KEY,
    valor INTEGER NOT NULL,
    incremento INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS kavro.versao_esquema (
    id_versao_esquema INTEGER PRIMARY KEY,
    versao INTEGER,
    data_atualizacao TEXT
);

CREATE TABLE IF NOT EXISTS kavro.config_kavro (
    id_config_kavro INTEGER PRIMARY KEY,
    utiliza_rendimento INTEGER
);

CREATE TABLE IF NOT EXISTS kavro.clausula_in_sessao (
    id_clausula_in INTEGER PRIMARY KEY,
    sessao TEXT,
    chave INTEGER,
    numero NUMERIC,
    data TEXT,
    caracter TEXT,
    criado_em TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS kavro.ix_clausula_in_sessao_chave ON clausula_in_sessao (sessao, chave, numero);

CREATE TABLE IF NOT EXISTS kavro.kavro_session_dados (
    id_kavro_session INTEGER PRIMARY KEY,
    sessao TEXT,
    name TEXT,
    c_value TEXT,
    n_value NUMERIC,
    criado_em TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS kavro.ix_kavro_session_dados_sessao ON kavro_session_dados (sessao, name);

CREATE TABLE IF NOT EXISTS kavro.mensagem_erro (
    id_mensagem_erro INTEGER PRIMARY KEY,
    padrao TEXT,
    mensagem TEXT,
    prioridade INTEGER DEFAULT 100
);

CREATE TABLE IF NOT EXISTS kavro.usuario_empresa (
    usuario TEXT,
    codigo_empresa INTEGER,
    PRIMARY KEY (usuario, codigo_empresa)
);


-- Per-connection scratch lists.
DROP VIEW IF EXISTS kavro.clausula_in;
CREATE VIEW kavro.clausula_in AS
    SELECT chave, numero, data, caracter
      FROM clausula_in_sessao
     WHERE sessao = id_sessao();
CREATE TRIGGER kavro.tg_clausula_in_insert INSTEAD OF INSERT ON clausula_in
BEGIN
    INSERT INTO clausula_in_sessao (sessao, chave, numero, data, caracter)
    VALUES (id_sessao(), NEW.chave, NEW.numero, NEW.data, NEW.caracter);
END;
CREATE TRIGGER kavro.tg_clausula_in_delete INSTEAD OF DELETE ON clausula_in
BEGIN
    DELETE FROM clausula_in_sessao
     WHERE sessao = id_sessao() AND chave IS OLD.chave AND numero IS OLD.numero
       AND data IS OLD.data AND caracter IS OLD.caracter;
END;
CREATE TRIGGER kavro.tg_clausula_in_update INSTEAD OF UPDATE ON clausula_in
BEGIN
    UPDATE clausula_in_sessao
       SET chave = NEW.chave, numero = NEW.numero, data = NEW.data, caracter = NEW.caracter
     WHERE sessao = id_sessao() AND chave IS OLD.chave AND numero IS OLD.numero
       AND data IS OLD.data AND caracter IS OLD.caracter;
END;

-- Connection parameters handed over by the host, per connection.
DROP VIEW IF EXISTS kavro.kavro_session;
CREATE VIEW kavro.kavro_session AS
    SELECT name, c_value, n_value
      FROM kavro_session_dados
     WHERE sessao = id_sessao();
CREATE TRIGGER kavro.tg_kavro_session_insert INSTEAD OF INSERT ON kavro_session
BEGIN
    INSERT INTO kavro_session_dados (sessao, name, c_value, n_value)
    VALUES (id_sessao(), NEW.name, NEW.c_value, NEW.n_value);
END;
CREATE TRIGGER kavro.tg_kavro_session_delete INSTEAD OF DELETE ON kavro_session
BEGIN
    DELETE FROM kavro_session_dados
     WHERE sessao = id_sessao() AND name IS OLD.name AND c_value IS OLD.c_value
       AND n_value IS OLD.n_value;
END;
CREATE TRIGGER kavro.tg_kavro_session_update INSTEAD OF UPDATE ON kavro_session
BEGIN
    UPDATE kavro_session_dados
       SET name = NEW.name, c_value = NEW.c_value, n_value = NEW.n_value
     WHERE sessao = id_sessao() AND name IS OLD.name AND c_value IS OLD.c_value
       AND n_value IS OLD.n_value;
END;

-- Companies the database user may work with (usuario stored in upper case).
DROP VIEW IF EXISTS kavro.empresas_permitidas;
CREATE VIEW kavro.empresas_permitidas AS
    SELECT codigo_empresa
      FROM usuario_empresa
     WHERE usuario = upper(usuario_banco());

INSERT INTO kavro.versao_esquema (id_versao_esquema, versao, data_atualizacao)
VALUES (1, 3, datetime('now', 'localtime'))
ON CONFLICT (id_versao_esquema) DO UPDATE
   SET versao = excluded.versao, data_atualizacao = excluded.data_atualizacao
 WHERE versao IS NOT excluded.versao;
