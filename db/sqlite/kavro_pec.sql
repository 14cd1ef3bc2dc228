-- Schema kavro_pec of the ERP database for SQLite 3.40.
--
-- Run with this schema's database file attached under the name kavro_pec
-- (ATTACH DATABASE '<file>' AS kavro_pec); every object is written schema-qualified.
-- Idempotent: tables and indexes are created when missing; views and triggers
-- are dropped and created again so that a newer definition replaces an older one.
--
-- Types: whole numbers INTEGER, weights and quantities NUMERIC, texts TEXT,
-- dates TEXT 'YYYY-MM-DD HH:MM:SS' in local time, pictures BLOB.
--
-- Sequences are rows of kavro_pec.sequencia: nome is the schema-qualified
-- lower-case sequence name, valor the last value taken (0 = none taken yet,
-- so the first nextval gives valor + incremento = 1), incremento the step.

CREATE TABLE IF NOT EXISTS kavro_pec.sequencia (
    nome TEXT PRIMARY KEY,
    valor INTEGER NOT NULL,
    incremento INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS kavro_pec.parametros (
    codigo_empresa INTEGER PRIMARY KEY,
    habilitado_ue INTEGER
);

CREATE TABLE IF NOT EXISTS kavro_pec.destino_abate (
    id_destino_abate INTEGER PRIMARY KEY,
    sigla TEXT,
    descricao TEXT,
    utiliza_separacao_lote INTEGER,
    qtde_maxima_kg_lote NUMERIC,
    formatacao_lote TEXT,
    tempo_parada_lote NUMERIC,
    coleta_primeira_caixa_lote INTEGER,
    coleta_aleatoria_caixa_lote INTEGER,
    qtde_caixa_coleta_lote INTEGER,
    coleta_ultima_caixa_lote INTEGER,
    utiliza_coleta_lote INTEGER,
    controle_lote_por_op INTEGER,
    programado_op INTEGER,
    modelo_rastreabilidade TEXT,
    mercado_interno INTEGER,
    tipo_destino TEXT,
    utiliza_controle_peca INTEGER,
    data_producao_data_abate INTEGER,
    exige_etiqueta_interna INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pec.ix_destino_abate_mercado ON destino_abate (mercado_interno, tipo_destino);

CREATE TABLE IF NOT EXISTS kavro_pec.pesagem_desossa (
    id_pesagem_desossa INTEGER PRIMARY KEY,
    id_ordem_producao INTEGER,
    sequencial_produto INTEGER,
    peso NUMERIC
);
CREATE INDEX IF NOT EXISTS kavro_pec.ix_pesagem_desossa_ordem ON pesagem_desossa (id_ordem_producao, sequencial_produto);

CREATE TABLE IF NOT EXISTS kavro_pec.carcaca_pesagem (
    id_carcaca_pesagem INTEGER PRIMARY KEY,
    id_lote_abate INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pec.ix_carcaca_pesagem_lote ON carcaca_pesagem (id_lote_abate);

CREATE TABLE IF NOT EXISTS kavro_pec.lote_abate (
    id_lote_abate INTEGER PRIMARY KEY,
    id_ordem_compra_gado INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pec.ix_lote_abate_ordem ON lote_abate (id_ordem_compra_gado);

CREATE TABLE IF NOT EXISTS kavro_pec.ordem_compra_gado (
    id_ordem_compra_gado INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    data_abate TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pec.ix_ordem_compra_gado_data ON ordem_compra_gado (data_abate, codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pec.registro_abate (
    id_registro_abate INTEGER PRIMARY KEY,
    id_lote_abate INTEGER,
    id_carcaca_pesagem INTEGER,
    resultado_classificacao TEXT,
    cracha TEXT,
    data_abate TEXT,
    codigo_empresa INTEGER,
    imprimiu INTEGER,
    segunda_via INTEGER,
    usuario_segunda_via TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pec.ix_registro_abate_lote ON registro_abate (id_lote_abate, id_carcaca_pesagem);
CREATE INDEX IF NOT EXISTS kavro_pec.ix_registro_abate_data ON registro_abate (data_abate, codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pec.entrada_desossa_retorno (
    id_entrada_desossa_retorno INTEGER PRIMARY KEY,
    id_ordem_producao INTEGER,
    peso_retorno NUMERIC
);
CREATE INDEX IF NOT EXISTS kavro_pec.ix_entrada_desossa_ret_ordem ON entrada_desossa_retorno (id_ordem_producao);

CREATE INDEX IF NOT EXISTS kavro_pec.ix_registro_abate_cracha ON registro_abate (data_abate, codigo_empresa, substr(cracha, 1, 4));
