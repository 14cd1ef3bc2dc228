-- Schema kavro_ven of the ERP database for SQLite 3.40.
--
-- Run with this schema's database file attached under the name kavro_ven
-- (ATTACH DATABASE '<file>' AS kavro_ven); every object is written schema-qualified.
-- Idempotent: tables and indexes are created when missing; views and triggers
-- are dropped and created again so that a newer definition replaces an older one.
--
-- Types: whole numbers INTEGER, weights and quantities NUMERIC, texts TEXT,
-- dates TEXT 'YYYY-MM-DD HH:MM:SS' in local time, pictures BLOB.
--
-- Sequences are rows of kavro_ven.sequencia: nome is the schema-qualified
-- lower-case sequence name, valor the last value taken (0 = none taken yet,
-- so the first nextval gives valor + incremento = 1), incremento the step.

CREATE TABLE IF NOT EXISTS kavro_ven.sequencia (
    nome TEXT PRIMARY KEY,
    valor INTEGER NOT NULL,
    incremento INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS kavro_ven.produto (
    sequencial_produto INTEGER PRIMARY KEY,
    codigo_produto TEXT,
    descricao TEXT,
    codigo_barra TEXT,
    id_embalagem INTEGER,
    permite_peso_padrao INTEGER,
    tipo_peso_padrao TEXT,
    quantidade_embalagem INTEGER,
    embalagem_individual INTEGER,
    embalagem_coletiva INTEGER,
    especie_volume TEXT,
    peso_liquido NUMERIC,
    peso_bruto NUMERIC,
    tipo_classificacao TEXT,
    utiliza_gancheira INTEGER,
    tara_gancheira NUMERIC,
    tara_carretilha NUMERIC,
    valida_producao_peso_padrao INTEGER,
    variacao_peso_padrao_minimo NUMERIC,
    variacao_peso_padrao_maximo NUMERIC,
    dias_validade INTEGER,
    calcula_validade_sobre TEXT,
    exige_etiqueta_interna INTEGER,
    sequencial_linha INTEGER,
    codigo_material INTEGER,
    id_grupo INTEGER,
    codigo_almoxarifado INTEGER,
    tipo_peca TEXT,
    codigo_unidade_medida TEXT,
    tara_producao NUMERIC
);
CREATE UNIQUE INDEX IF NOT EXISTS kavro_ven.ux_produto_codigo ON produto (codigo_produto);
CREATE INDEX IF NOT EXISTS kavro_ven.ix_produto_grupo ON produto (id_grupo);
CREATE INDEX IF NOT EXISTS kavro_ven.ix_produto_material ON produto (codigo_material);

CREATE TABLE IF NOT EXISTS kavro_ven.linha (
    sequencial_linha INTEGER PRIMARY KEY,
    origem TEXT,
    descricao TEXT
);

CREATE TABLE IF NOT EXISTS kavro_ven.layout_exp (
    id_layout_exp INTEGER PRIMARY KEY,
    descricao TEXT,
    prefixo TEXT,
    extensao TEXT,
    tipo TEXT,
    id_idioma INTEGER,
    sql TEXT,
    ativo INTEGER DEFAULT 1,
    novo_layout INTEGER DEFAULT 0,
    layout_etiqueta TEXT,
    layout_etiqueta_300dpi TEXT,
    layout_etiqueta_600dpi TEXT,
    data_utilizacao TEXT
);

CREATE TABLE IF NOT EXISTS kavro_ven.layout_exp_registro (
    id_layout_exp_registro INTEGER PRIMARY KEY,
    id_layout_exp INTEGER,
    ordem INTEGER,
    fixo INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_ven.ix_layout_exp_registro_layout ON layout_exp_registro (id_layout_exp, ordem);

CREATE TABLE IF NOT EXISTS kavro_ven.layout_exp_campo (
    id_layout_exp_campo INTEGER PRIMARY KEY,
    id_layout_exp_registro INTEGER,
    ordem INTEGER,
    tipo TEXT,
    formato TEXT,
    tamanho INTEGER,
    conteudo TEXT,
    nome TEXT,
    elimina_espaco_vazio INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_ven.ix_layout_exp_campo_registro ON layout_exp_campo (id_layout_exp_registro, ordem);

CREATE TABLE IF NOT EXISTS kavro_ven.ordem_venda (
    id_ordem_venda INTEGER PRIMARY KEY,
    id_destino_abate INTEGER
);

CREATE TABLE IF NOT EXISTS kavro_ven.embalagem (
    id_embalagem INTEGER PRIMARY KEY,
    descricao TEXT,
    peso NUMERIC,
    utiliza_embalagem_plastica INTEGER,
    peso_embalagem_plastica NUMERIC
);

CREATE TABLE IF NOT EXISTS kavro_ven.produto_pcp (
    sequencial_produto INTEGER,
    id_idioma INTEGER,
    descricao TEXT,
    PRIMARY KEY (sequencial_produto, id_idioma)
);

CREATE TABLE IF NOT EXISTS kavro_ven.recepcao_produto (
    id_recepcao_produto INTEGER PRIMARY KEY,
    data_recepcao TEXT,
    tipo_certificado TEXT,
    certificado_sanitario TEXT
);

