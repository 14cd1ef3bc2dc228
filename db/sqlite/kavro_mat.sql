-- Schema kavro_mat of the ERP database for SQLite 3.40.
--
-- Run with this schema's database file attached under the name kavro_mat
-- (ATTACH DATABASE '<file>' AS kavro_mat); every object is written schema-qualified.
-- Idempotent: tables and indexes are created when missing; views and triggers
-- are dropped and created again so that a newer definition replaces an older one.
--
-- Types: whole numbers INTEGER, weights and quantities NUMERIC, texts TEXT,
-- dates TEXT 'YYYY-MM-DD HH:MM:SS' in local time, pictures BLOB.
--
-- Sequences are rows of kavro_mat.sequencia: nome is the schema-qualified
-- lower-case sequence name, valor the last value taken (0 = none taken yet,
-- so the first nextval gives valor + incremento = 1), incremento the step.

CREATE TABLE IF NOT EXISTS kavro_mat.sequencia (
    nome TEXT PRIMARY KEY,
    valor INTEGER NOT NULL,
    incremento INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS kavro_mat.material (
    codigo_material INTEGER PRIMARY KEY,
    descricao TEXT,
    id_layout_exp INTEGER,
    codigo_almoxarifado INTEGER
);

CREATE TABLE IF NOT EXISTS kavro_mat.tipo_movimentacao (
    codigo_tipo_movimentacao INTEGER PRIMARY KEY,
    descricao TEXT,
    codigo_especie TEXT
);

CREATE TABLE IF NOT EXISTS kavro_mat.almoxarifado (
    codigo_almoxarifado INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    descricao TEXT
);

CREATE TABLE IF NOT EXISTS kavro_mat.parametro_materiais (
    codigo_empresa INTEGER PRIMARY KEY,
    dias_futuros_estoque INTEGER
);

