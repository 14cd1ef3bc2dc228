-- ERP database for PostgreSQL 15 (plain, no extensions).
--
-- Idempotent: run it to install and again to upgrade. Every object is created
-- when missing (IF NOT EXISTS / CREATE OR REPLACE) and every table gets its
-- columns through ADD COLUMN IF NOT EXISTS, so an older database is brought up
-- to this version without losing data.
--
-- Run with:  psql -v ON_ERROR_STOP=1 -d <database> -f schema.sql
--
-- Connections must have a search_path that lists every ERP schema and public:
--   kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec, public
-- (public holds the one-row "dual"). Routines are flat functions in the schema
-- of their package (kavro.pkg_erro.mensagem_erro is kavro.pkg_erro_mensagem_erro).
--
-- Per-session data (kavro.clausula_in, kavro.kavro_session,
-- kavro_fis.inconsistencia_contabilizacao) are views over base tables with a
-- "sessao" column filled by kavro.id_sessao(): a connection sees and changes
-- only its own rows.

SET client_min_messages = warning;

CREATE SCHEMA IF NOT EXISTS kavro;
CREATE SCHEMA IF NOT EXISTS kavro_fis;
CREATE SCHEMA IF NOT EXISTS kavro_pcp;
CREATE SCHEMA IF NOT EXISTS kavro_ven;
CREATE SCHEMA IF NOT EXISTS kavro_mat;
CREATE SCHEMA IF NOT EXISTS kavro_pec;

-- ---------------------------------------------------------------------------
-- Session state: connection id, package variables, database user
-- ---------------------------------------------------------------------------

-- Text unique to this connection: backend pid and backend start time. Computed
-- once and kept in the session setting kavro.id_sessao. Declared STABLE so that
-- a filter "sessao = kavro.id_sessao()" can use an index; the value never
-- changes during the session.
CREATE OR REPLACE FUNCTION kavro.id_sessao() RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v text := current_setting('kavro.id_sessao', true);
BEGIN
    IF v IS NULL OR v = '' THEN
        SELECT a.pid::text || '-' || to_char(a.backend_start, 'YYYYMMDDHH24MISSUS')
          INTO v
          FROM pg_stat_activity a
         WHERE a.pid = pg_backend_pid();
        IF v IS NULL THEN
            v := pg_backend_pid()::text || '-' || replace(gen_random_uuid()::text, '-', '');
        END IF;
        PERFORM set_config('kavro.id_sessao', v, false);
    END IF;
    RETURN v;
END;
$$;

-- Package variables are session settings; their names have the form
-- 'package.variable' (for example 'pkg_kavro.empresa'). An unset or empty
-- variable reads as null.
CREATE OR REPLACE FUNCTION kavro.variavel_sessao(p_nome text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting(lower(p_nome), true), '');
$$;

CREATE OR REPLACE FUNCTION kavro.definir_variavel_sessao(p_nome text, p_valor text) RETURNS text
LANGUAGE sql VOLATILE AS $$
    SELECT set_config(lower(p_nome), coalesce(p_valor, ''), false);
$$;

-- The ERP's database user: the login (session) user in upper case. After
-- SET ROLE kavro_user, current_user is the role; the user stays the login.
CREATE OR REPLACE FUNCTION kavro.usuario_banco() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT upper(session_user::text);
$$;

-- ---------------------------------------------------------------------------
-- Sequences
-- ---------------------------------------------------------------------------
CREATE SEQUENCE IF NOT EXISTS kavro_pcp.sq_producao_automatica;
CREATE SEQUENCE IF NOT EXISTS kavro_pcp.sq_lote_entrada;
CREATE SEQUENCE IF NOT EXISTS kavro_pcp.sq_numero_caixa;
CREATE SEQUENCE IF NOT EXISTS kavro_pcp.sq_lote_separacao;
CREATE SEQUENCE IF NOT EXISTS kavro_pcp.sq_lote_entrada_lote_abate;
CREATE SEQUENCE IF NOT EXISTS kavro_pcp.sq_conta_corrente_lote;
CREATE SEQUENCE IF NOT EXISTS kavro_pcp.sq_segunda_via;
CREATE SEQUENCE IF NOT EXISTS kavro_pcp.sq_lote_entrada_excluida;
CREATE SEQUENCE IF NOT EXISTS kavro.sq_clausula_in;
CREATE SEQUENCE IF NOT EXISTS kavro.sq_kavro_session;
CREATE SEQUENCE IF NOT EXISTS kavro_fis.sq_inconsistencia_pendente;
CREATE SEQUENCE IF NOT EXISTS kavro_fis.sq_inconsistencia;

-- ---------------------------------------------------------------------------
-- Tables
-- ---------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS kavro.versao_esquema (
    id_versao_esquema numeric(1),
    versao numeric(10),
    data_atualizacao timestamp(0) without time zone,
    CONSTRAINT pk_versao_esquema PRIMARY KEY (id_versao_esquema)
);
ALTER TABLE kavro.versao_esquema
    ADD COLUMN IF NOT EXISTS id_versao_esquema numeric(1),
    ADD COLUMN IF NOT EXISTS versao numeric(10),
    ADD COLUMN IF NOT EXISTS data_atualizacao timestamp(0) without time zone;

CREATE TABLE IF NOT EXISTS kavro.config_kavro (
    id_config_kavro numeric(1),
    utiliza_rendimento numeric(1),
    CONSTRAINT pk_config_kavro PRIMARY KEY (id_config_kavro)
);
ALTER TABLE kavro.config_kavro
    ADD COLUMN IF NOT EXISTS id_config_kavro numeric(1),
    ADD COLUMN IF NOT EXISTS utiliza_rendimento numeric(1);

CREATE TABLE IF NOT EXISTS kavro.clausula_in_sessao (
    id_clausula_in numeric(12) DEFAULT nextval('kavro.sq_clausula_in'),
    sessao varchar(80) DEFAULT kavro.id_sessao(),
    chave numeric(10),
    numero numeric(18,6),
    data timestamp(0) without time zone,
    caracter varchar(4000),
    criado_em timestamp(0) without time zone DEFAULT localtimestamp(0),
    CONSTRAINT pk_clausula_in_sessao PRIMARY KEY (id_clausula_in)
);
ALTER TABLE kavro.clausula_in_sessao
    ADD COLUMN IF NOT EXISTS id_clausula_in numeric(12) DEFAULT nextval('kavro.sq_clausula_in'),
    ADD COLUMN IF NOT EXISTS sessao varchar(80) DEFAULT kavro.id_sessao(),
    ADD COLUMN IF NOT EXISTS chave numeric(10),
    ADD COLUMN IF NOT EXISTS numero numeric(18,6),
    ADD COLUMN IF NOT EXISTS data timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS caracter varchar(4000),
    ADD COLUMN IF NOT EXISTS criado_em timestamp(0) without time zone DEFAULT localtimestamp(0);
CREATE INDEX IF NOT EXISTS ix_clausula_in_sessao_chave ON kavro.clausula_in_sessao (sessao, chave, numero);

CREATE TABLE IF NOT EXISTS kavro.kavro_session_dados (
    id_kavro_session numeric(12) DEFAULT nextval('kavro.sq_kavro_session'),
    sessao varchar(80) DEFAULT kavro.id_sessao(),
    name varchar(200),
    c_value varchar(4000),
    n_value numeric(18,6),
    criado_em timestamp(0) without time zone DEFAULT localtimestamp(0),
    CONSTRAINT pk_kavro_session_dados PRIMARY KEY (id_kavro_session)
);
ALTER TABLE kavro.kavro_session_dados
    ADD COLUMN IF NOT EXISTS id_kavro_session numeric(12) DEFAULT nextval('kavro.sq_kavro_session'),
    ADD COLUMN IF NOT EXISTS sessao varchar(80) DEFAULT kavro.id_sessao(),
    ADD COLUMN IF NOT EXISTS name varchar(200),
    ADD COLUMN IF NOT EXISTS c_value varchar(4000),
    ADD COLUMN IF NOT EXISTS n_value numeric(18,6),
    ADD COLUMN IF NOT EXISTS criado_em timestamp(0) without time zone DEFAULT localtimestamp(0);
CREATE INDEX IF NOT EXISTS ix_kavro_session_dados_sessao ON kavro.kavro_session_dados (sessao, name);

CREATE TABLE IF NOT EXISTS kavro.mensagem_erro (
    id_mensagem_erro numeric(10),
    padrao varchar(400),
    mensagem varchar(4000),
    prioridade numeric(10) DEFAULT 100,
    CONSTRAINT pk_mensagem_erro PRIMARY KEY (id_mensagem_erro)
);
ALTER TABLE kavro.mensagem_erro
    ADD COLUMN IF NOT EXISTS id_mensagem_erro numeric(10),
    ADD COLUMN IF NOT EXISTS padrao varchar(400),
    ADD COLUMN IF NOT EXISTS mensagem varchar(4000),
    ADD COLUMN IF NOT EXISTS prioridade numeric(10) DEFAULT 100;

CREATE TABLE IF NOT EXISTS kavro.usuario_empresa (
    usuario varchar(60),
    codigo_empresa numeric(5),
    CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa)
);
ALTER TABLE kavro.usuario_empresa
    ADD COLUMN IF NOT EXISTS usuario varchar(60),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5);

CREATE TABLE IF NOT EXISTS kavro_fis.empresa (
    codigo_empresa numeric(5),
    razao_social varchar(150),
    nome_fantasia varchar(100),
    logotipo bytea,
    sif numeric(10),
    CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);
ALTER TABLE kavro_fis.empresa
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS razao_social varchar(150),
    ADD COLUMN IF NOT EXISTS nome_fantasia varchar(100),
    ADD COLUMN IF NOT EXISTS logotipo bytea,
    ADD COLUMN IF NOT EXISTS sif numeric(10);

CREATE TABLE IF NOT EXISTS kavro_fis.inconsistencia_contabil_pendente (
    id_inconsistencia_pendente numeric(12) DEFAULT nextval('kavro_fis.sq_inconsistencia_pendente'),
    sessao varchar(80) DEFAULT kavro.id_sessao(),
    codigo_empresa numeric(5),
    data timestamp(0) without time zone,
    chave varchar(100),
    especie varchar(30),
    documento varchar(60),
    descricao_erro varchar(4000),
    criado_em timestamp(0) without time zone DEFAULT localtimestamp(0),
    CONSTRAINT pk_inconsistencia_contabil_pendente PRIMARY KEY (id_inconsistencia_pendente)
);
ALTER TABLE kavro_fis.inconsistencia_contabil_pendente
    ADD COLUMN IF NOT EXISTS id_inconsistencia_pendente numeric(12) DEFAULT nextval('kavro_fis.sq_inconsistencia_pendente'),
    ADD COLUMN IF NOT EXISTS sessao varchar(80) DEFAULT kavro.id_sessao(),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS data timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS chave varchar(100),
    ADD COLUMN IF NOT EXISTS especie varchar(30),
    ADD COLUMN IF NOT EXISTS documento varchar(60),
    ADD COLUMN IF NOT EXISTS descricao_erro varchar(4000),
    ADD COLUMN IF NOT EXISTS criado_em timestamp(0) without time zone DEFAULT localtimestamp(0);
CREATE INDEX IF NOT EXISTS ix_inconsist_pendente_sessao ON kavro_fis.inconsistencia_contabil_pendente (sessao);

CREATE TABLE IF NOT EXISTS kavro_fis.inconsistencia_contabil_sessao (
    id_inconsistencia numeric(12) DEFAULT nextval('kavro_fis.sq_inconsistencia'),
    sessao varchar(80) DEFAULT kavro.id_sessao(),
    codigo_empresa numeric(5),
    data timestamp(0) without time zone,
    chave varchar(100),
    especie varchar(30),
    documento varchar(60),
    descricao_erro varchar(4000),
    criado_em timestamp(0) without time zone DEFAULT localtimestamp(0),
    CONSTRAINT pk_inconsistencia_contabil_sessao PRIMARY KEY (id_inconsistencia)
);
ALTER TABLE kavro_fis.inconsistencia_contabil_sessao
    ADD COLUMN IF NOT EXISTS id_inconsistencia numeric(12) DEFAULT nextval('kavro_fis.sq_inconsistencia'),
    ADD COLUMN IF NOT EXISTS sessao varchar(80) DEFAULT kavro.id_sessao(),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS data timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS chave varchar(100),
    ADD COLUMN IF NOT EXISTS especie varchar(30),
    ADD COLUMN IF NOT EXISTS documento varchar(60),
    ADD COLUMN IF NOT EXISTS descricao_erro varchar(4000),
    ADD COLUMN IF NOT EXISTS criado_em timestamp(0) without time zone DEFAULT localtimestamp(0);
CREATE INDEX IF NOT EXISTS ix_inconsist_sessao_sessao ON kavro_fis.inconsistencia_contabil_sessao (sessao, data);

CREATE TABLE IF NOT EXISTS kavro_pcp.producao_automatica (
    id_producao_automatica numeric(12),
    id_linha_producao numeric(10),
    id_pre_etiqueta numeric(12),
    id_lote_entrada numeric(12),
    data_producao timestamp(0) without time zone,
    data_criacao timestamp(0) without time zone,
    usuario_criacao varchar(60),
    string_plc varchar(4000),
    mensagem_erro varchar(4000),
    id_tabela_pcp numeric(10),
    origem_automatica numeric(1) DEFAULT 1,
    CONSTRAINT pk_producao_automatica PRIMARY KEY (id_producao_automatica)
);
ALTER TABLE kavro_pcp.producao_automatica
    ADD COLUMN IF NOT EXISTS id_producao_automatica numeric(12),
    ADD COLUMN IF NOT EXISTS id_linha_producao numeric(10),
    ADD COLUMN IF NOT EXISTS id_pre_etiqueta numeric(12),
    ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12),
    ADD COLUMN IF NOT EXISTS data_producao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS data_criacao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS usuario_criacao varchar(60),
    ADD COLUMN IF NOT EXISTS string_plc varchar(4000),
    ADD COLUMN IF NOT EXISTS mensagem_erro varchar(4000),
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10),
    ADD COLUMN IF NOT EXISTS origem_automatica numeric(1) DEFAULT 1;
CREATE INDEX IF NOT EXISTS ix_producao_automatica_pre_etq ON kavro_pcp.producao_automatica (id_pre_etiqueta, id_lote_entrada);
CREATE INDEX IF NOT EXISTS ix_producao_automatica_data ON kavro_pcp.producao_automatica (data_criacao, id_linha_producao);
CREATE INDEX IF NOT EXISTS ix_producao_automatica_lote ON kavro_pcp.producao_automatica (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.lote_entrada (
    id_lote_entrada numeric(12),
    numero_caixa varchar(40),
    data_producao timestamp(0) without time zone,
    sequencial_produto numeric(10),
    peso numeric(14,3),
    tipo_movimento numeric(5),
    especie_movimento varchar(10),
    data_validade timestamp(0) without time zone,
    quantidade numeric(10),
    tipo_embalagem varchar(10),
    tara_total numeric(14,3),
    estorno numeric(1) DEFAULT 0,
    segunda_via numeric(1) DEFAULT 0,
    reprocessamento numeric(1) DEFAULT 0,
    reimpressao numeric(1) DEFAULT 0,
    producao numeric(1) DEFAULT 0,
    liberado numeric(1) DEFAULT 0,
    codigo_almoxarifado numeric(10),
    tara_embalagem numeric(14,3),
    tara_caixa numeric(14,3),
    data_etiqueta timestamp(0) without time zone,
    usuario_criacao varchar(60),
    id_idioma numeric(5),
    data_impressa timestamp(0) without time zone,
    sexo varchar(10),
    origem varchar(2),
    nome_terminal varchar(60),
    id_tabela_pcp numeric(10),
    id_item_tabela_pcp numeric(12),
    id_parametro_lote numeric(10),
    id_linha_producao numeric(10),
    codigo_sif varchar(20),
    utiliza_processo_producao numeric(1) DEFAULT 0,
    peso_recipiente numeric(14,3),
    qtde_vara numeric(10),
    tara_total_vara numeric(14,3),
    id_ordem_venda numeric(12),
    data_abate timestamp(0) without time zone,
    peso_padrao_real numeric(14,3),
    id_processo numeric(10),
    id_lote_anterior numeric(12),
    data_congelamento timestamp(0) without time zone,
    id_local_producao numeric(10),
    sequencial_pedido numeric(10),
    id_pallet numeric(12),
    agruparprocesso varchar(60),
    id_recipiente_industrial numeric(12),
    id_recepcao_origem numeric(12),
    id_rastreio_origem numeric(12),
    id_item_recepcao_produto numeric(12),
    id_item_lote_devolucao numeric(12),
    cancelado numeric(1) DEFAULT 0,
    data_criacao timestamp(0) without time zone DEFAULT localtimestamp(0),
    CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada)
);
ALTER TABLE kavro_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12),
    ADD COLUMN IF NOT EXISTS numero_caixa varchar(40),
    ADD COLUMN IF NOT EXISTS data_producao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS peso numeric(14,3),
    ADD COLUMN IF NOT EXISTS tipo_movimento numeric(5),
    ADD COLUMN IF NOT EXISTS especie_movimento varchar(10),
    ADD COLUMN IF NOT EXISTS data_validade timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS quantidade numeric(10),
    ADD COLUMN IF NOT EXISTS tipo_embalagem varchar(10),
    ADD COLUMN IF NOT EXISTS tara_total numeric(14,3),
    ADD COLUMN IF NOT EXISTS estorno numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS segunda_via numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS reprocessamento numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS reimpressao numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS producao numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS liberado numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10),
    ADD COLUMN IF NOT EXISTS tara_embalagem numeric(14,3),
    ADD COLUMN IF NOT EXISTS tara_caixa numeric(14,3),
    ADD COLUMN IF NOT EXISTS data_etiqueta timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS usuario_criacao varchar(60),
    ADD COLUMN IF NOT EXISTS id_idioma numeric(5),
    ADD COLUMN IF NOT EXISTS data_impressa timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS sexo varchar(10),
    ADD COLUMN IF NOT EXISTS origem varchar(2),
    ADD COLUMN IF NOT EXISTS nome_terminal varchar(60),
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10),
    ADD COLUMN IF NOT EXISTS id_item_tabela_pcp numeric(12),
    ADD COLUMN IF NOT EXISTS id_parametro_lote numeric(10),
    ADD COLUMN IF NOT EXISTS id_linha_producao numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_sif varchar(20),
    ADD COLUMN IF NOT EXISTS utiliza_processo_producao numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS peso_recipiente numeric(14,3),
    ADD COLUMN IF NOT EXISTS qtde_vara numeric(10),
    ADD COLUMN IF NOT EXISTS tara_total_vara numeric(14,3),
    ADD COLUMN IF NOT EXISTS id_ordem_venda numeric(12),
    ADD COLUMN IF NOT EXISTS data_abate timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS peso_padrao_real numeric(14,3),
    ADD COLUMN IF NOT EXISTS id_processo numeric(10),
    ADD COLUMN IF NOT EXISTS id_lote_anterior numeric(12),
    ADD COLUMN IF NOT EXISTS data_congelamento timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS id_local_producao numeric(10),
    ADD COLUMN IF NOT EXISTS sequencial_pedido numeric(10),
    ADD COLUMN IF NOT EXISTS id_pallet numeric(12),
    ADD COLUMN IF NOT EXISTS agruparprocesso varchar(60),
    ADD COLUMN IF NOT EXISTS id_recipiente_industrial numeric(12),
    ADD COLUMN IF NOT EXISTS id_recepcao_origem numeric(12),
    ADD COLUMN IF NOT EXISTS id_rastreio_origem numeric(12),
    ADD COLUMN IF NOT EXISTS id_item_recepcao_produto numeric(12),
    ADD COLUMN IF NOT EXISTS id_item_lote_devolucao numeric(12),
    ADD COLUMN IF NOT EXISTS cancelado numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS data_criacao timestamp(0) without time zone DEFAULT localtimestamp(0);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_numero_caixa ON kavro_pcp.lote_entrada (numero_caixa);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_tabela_produto ON kavro_pcp.lote_entrada (id_tabela_pcp, sequencial_produto);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_item ON kavro_pcp.lote_entrada (id_item_tabela_pcp, producao);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_rastreio ON kavro_pcp.lote_entrada (id_rastreio_origem);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_produto ON kavro_pcp.lote_entrada (sequencial_produto, id_tabela_pcp);

-- Boxes that owe their label (the station's own record): one row per production entry,
-- written with the entry and removed once its label has printed. The label request is kept
-- so that the box gets the same label when it is read again.
CREATE TABLE IF NOT EXISTS kavro_pcp.etiqueta_pendente (
    id_lote_entrada numeric(12) NOT NULL,
    id_pre_etiqueta numeric(12),
    id_linha_producao numeric(10),
    numero_caixa varchar(40),
    pedido text,
    data_criacao timestamp(0) without time zone DEFAULT localtimestamp(0),
    CONSTRAINT pk_etiqueta_pendente PRIMARY KEY (id_lote_entrada)
);
CREATE INDEX IF NOT EXISTS ix_etiqueta_pendente_linha ON kavro_pcp.etiqueta_pendente (id_linha_producao);

-- Every running station as plant IT sees it (prodauto-db stations): one row per workstation
-- and line, written by the station itself every 10 s on a connection of its own, never in a
-- package's transaction. data_sinal is the last heartbeat on the server's clock; situacao
-- running, stopped, restarting or error; equipamentos the cells of its status strip as JSON
-- text ({"printer": {"state": "working", "seen": "YYYY-MM-DD HH:MM:SS"}, ...}); the counts
-- are those of its production day.
CREATE TABLE IF NOT EXISTS kavro_pcp.estacao_status (
    nome_estacao varchar(40) NOT NULL,
    id_linha_producao numeric(10) NOT NULL,
    versao_programa varchar(40),
    data_inicio timestamp(0) without time zone,
    data_sinal timestamp(0) without time zone,
    situacao varchar(20),
    equipamentos text,
    data_producao timestamp(0) without time zone,
    caixas_dia numeric(10),
    rejeicoes_dia numeric(10),
    etiquetas_pendentes numeric(10),
    CONSTRAINT pk_estacao_status PRIMARY KEY (nome_estacao, id_linha_producao)
);

CREATE TABLE IF NOT EXISTS kavro_pcp.lote_entrada_excluida (
    id_lote_entrada_excluida numeric(12) DEFAULT nextval('kavro_pcp.sq_lote_entrada_excluida'),
    id_lote_entrada numeric(12),
    numero_caixa varchar(40),
    sequencial_produto numeric(10),
    peso numeric(14,3),
    id_tabela_pcp numeric(10),
    id_item_tabela_pcp numeric(12),
    id_linha_producao numeric(10),
    data_producao timestamp(0) without time zone,
    nome_terminal varchar(60),
    cancelando_impressao numeric(1),
    motivo varchar(4000),
    usuario_exclusao varchar(60),
    data_exclusao timestamp(0) without time zone DEFAULT localtimestamp(0),
    CONSTRAINT pk_lote_entrada_excluida PRIMARY KEY (id_lote_entrada_excluida)
);
ALTER TABLE kavro_pcp.lote_entrada_excluida
    ADD COLUMN IF NOT EXISTS id_lote_entrada_excluida numeric(12) DEFAULT nextval('kavro_pcp.sq_lote_entrada_excluida'),
    ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12),
    ADD COLUMN IF NOT EXISTS numero_caixa varchar(40),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS peso numeric(14,3),
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10),
    ADD COLUMN IF NOT EXISTS id_item_tabela_pcp numeric(12),
    ADD COLUMN IF NOT EXISTS id_linha_producao numeric(10),
    ADD COLUMN IF NOT EXISTS data_producao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS nome_terminal varchar(60),
    ADD COLUMN IF NOT EXISTS cancelando_impressao numeric(1),
    ADD COLUMN IF NOT EXISTS motivo varchar(4000),
    ADD COLUMN IF NOT EXISTS usuario_exclusao varchar(60),
    ADD COLUMN IF NOT EXISTS data_exclusao timestamp(0) without time zone DEFAULT localtimestamp(0);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_excluida_lote ON kavro_pcp.lote_entrada_excluida (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.pre_etiqueta (
    id_pre_etiqueta numeric(12),
    id_alfa varchar(20),
    id_linha_producao numeric(10),
    sequencial_produto numeric(10),
    id_tabela_pcp numeric(10),
    amostra varchar(1),
    data_coleta_amostra timestamp(0) without time zone,
    peso_liquido numeric(14,3),
    tara numeric(14,3),
    pecas numeric(10),
    id_lote_separacao numeric(12),
    data_criacao timestamp(0) without time zone,
    sequencia_etiqueta numeric(10),
    amostra_automatica numeric(1),
    user_separacao_amostra varchar(60),
    data_separacao_amostra timestamp(0) without time zone,
    ultima_etiqueta_lote numeric(1),
    CONSTRAINT pk_pre_etiqueta PRIMARY KEY (id_pre_etiqueta)
);
ALTER TABLE kavro_pcp.pre_etiqueta
    ADD COLUMN IF NOT EXISTS id_pre_etiqueta numeric(12),
    ADD COLUMN IF NOT EXISTS id_alfa varchar(20),
    ADD COLUMN IF NOT EXISTS id_linha_producao numeric(10),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10),
    ADD COLUMN IF NOT EXISTS amostra varchar(1),
    ADD COLUMN IF NOT EXISTS data_coleta_amostra timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS peso_liquido numeric(14,3),
    ADD COLUMN IF NOT EXISTS tara numeric(14,3),
    ADD COLUMN IF NOT EXISTS pecas numeric(10),
    ADD COLUMN IF NOT EXISTS id_lote_separacao numeric(12),
    ADD COLUMN IF NOT EXISTS data_criacao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS sequencia_etiqueta numeric(10),
    ADD COLUMN IF NOT EXISTS amostra_automatica numeric(1),
    ADD COLUMN IF NOT EXISTS user_separacao_amostra varchar(60),
    ADD COLUMN IF NOT EXISTS data_separacao_amostra timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS ultima_etiqueta_lote numeric(1);
CREATE INDEX IF NOT EXISTS ix_pre_etiqueta_alfa ON kavro_pcp.pre_etiqueta (id_alfa);
CREATE INDEX IF NOT EXISTS ix_pre_etiqueta_lote_sep ON kavro_pcp.pre_etiqueta (id_lote_separacao, amostra);
CREATE INDEX IF NOT EXISTS ix_pre_etiqueta_tabela_produto ON kavro_pcp.pre_etiqueta (id_tabela_pcp, sequencial_produto, ultima_etiqueta_lote);
CREATE INDEX IF NOT EXISTS ix_pre_etiqueta_produto_data ON kavro_pcp.pre_etiqueta (sequencial_produto, data_criacao);

CREATE TABLE IF NOT EXISTS kavro_pcp.lote_separacao (
    id_lote_separacao numeric(12),
    codigo_empresa numeric(5),
    data_lote timestamp(0) without time zone,
    sequencial_produto numeric(10),
    sequencia_lote numeric(10),
    peso_limite_lote numeric(14,3),
    peso_produzido numeric(14,3),
    total_amostras numeric(10),
    situacao varchar(1),
    CONSTRAINT pk_lote_separacao PRIMARY KEY (id_lote_separacao)
);
ALTER TABLE kavro_pcp.lote_separacao
    ADD COLUMN IF NOT EXISTS id_lote_separacao numeric(12),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS data_lote timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS sequencia_lote numeric(10),
    ADD COLUMN IF NOT EXISTS peso_limite_lote numeric(14,3),
    ADD COLUMN IF NOT EXISTS peso_produzido numeric(14,3),
    ADD COLUMN IF NOT EXISTS total_amostras numeric(10),
    ADD COLUMN IF NOT EXISTS situacao varchar(1);
CREATE INDEX IF NOT EXISTS ix_lote_separacao_data_produto ON kavro_pcp.lote_separacao (data_lote, sequencial_produto);
CREATE INDEX IF NOT EXISTS ix_lote_separacao_data_seq ON kavro_pcp.lote_separacao (data_lote, sequencia_lote);

CREATE TABLE IF NOT EXISTS kavro_pcp.linha_producao (
    id_linha_producao numeric(10),
    codigo_empresa numeric(5),
    descricao varchar(100),
    codigo_almoxarifado_producao numeric(10),
    fornecedor_esteira_automat varchar(30),
    utiliza_esteira_automatizada numeric(1),
    id_layout_pre_etq_produto numeric(10),
    id_layout_pre_etq_quantidade numeric(10),
    tipo_processo varchar(2),
    codigo_fabrica varchar(10),
    desativar_controle_pc_produz numeric(1),
    permite_selecionar_op numeric(1),
    lote_abate_etiqueta_op_destino numeric(1),
    informar_qtde_pecas numeric(1),
    possui_etapas_producao numeric(1),
    localiza_op_said_prod_codbarra numeric(1),
    identifica_produto_produzir numeric(1),
    permite_alt_dt_impres_sd_prd numeric(1),
    id_layout_etq_entrada_desossa numeric(10),
    id_layout_pre_etq_erro numeric(10),
    imprime_etiqueta_erro numeric(1),
    timeout_pesagem numeric(10),
    host_automatizacao varchar(100),
    port_automatizacao numeric(10),
    ativa numeric(1),
    CONSTRAINT pk_linha_producao PRIMARY KEY (id_linha_producao)
);
ALTER TABLE kavro_pcp.linha_producao
    ADD COLUMN IF NOT EXISTS id_linha_producao numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS descricao varchar(100),
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado_producao numeric(10),
    ADD COLUMN IF NOT EXISTS fornecedor_esteira_automat varchar(30),
    ADD COLUMN IF NOT EXISTS utiliza_esteira_automatizada numeric(1),
    ADD COLUMN IF NOT EXISTS id_layout_pre_etq_produto numeric(10),
    ADD COLUMN IF NOT EXISTS id_layout_pre_etq_quantidade numeric(10),
    ADD COLUMN IF NOT EXISTS tipo_processo varchar(2),
    ADD COLUMN IF NOT EXISTS codigo_fabrica varchar(10),
    ADD COLUMN IF NOT EXISTS desativar_controle_pc_produz numeric(1),
    ADD COLUMN IF NOT EXISTS permite_selecionar_op numeric(1),
    ADD COLUMN IF NOT EXISTS lote_abate_etiqueta_op_destino numeric(1),
    ADD COLUMN IF NOT EXISTS informar_qtde_pecas numeric(1),
    ADD COLUMN IF NOT EXISTS possui_etapas_producao numeric(1),
    ADD COLUMN IF NOT EXISTS localiza_op_said_prod_codbarra numeric(1),
    ADD COLUMN IF NOT EXISTS identifica_produto_produzir numeric(1),
    ADD COLUMN IF NOT EXISTS permite_alt_dt_impres_sd_prd numeric(1),
    ADD COLUMN IF NOT EXISTS id_layout_etq_entrada_desossa numeric(10),
    ADD COLUMN IF NOT EXISTS id_layout_pre_etq_erro numeric(10),
    ADD COLUMN IF NOT EXISTS imprime_etiqueta_erro numeric(1),
    ADD COLUMN IF NOT EXISTS timeout_pesagem numeric(10),
    ADD COLUMN IF NOT EXISTS host_automatizacao varchar(100),
    ADD COLUMN IF NOT EXISTS port_automatizacao numeric(10),
    ADD COLUMN IF NOT EXISTS ativa numeric(1);
CREATE INDEX IF NOT EXISTS ix_linha_producao_empresa ON kavro_pcp.linha_producao (codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pcp.usuario_linha_producao (
    id_linha_producao numeric(10),
    usuario varchar(60),
    CONSTRAINT pk_usuario_linha_producao PRIMARY KEY (id_linha_producao, usuario)
);
ALTER TABLE kavro_pcp.usuario_linha_producao
    ADD COLUMN IF NOT EXISTS id_linha_producao numeric(10),
    ADD COLUMN IF NOT EXISTS usuario varchar(60);
CREATE INDEX IF NOT EXISTS ix_usuario_linha_usuario ON kavro_pcp.usuario_linha_producao (usuario);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametros (
    id_parametros numeric(10),
    codigo_empresa numeric(5),
    producao numeric(5),
    reprocessamento numeric(5),
    reclassificacao numeric(5),
    miudos numeric(5),
    desossa numeric(5),
    hora_inicio_dia varchar(5),
    atualiza_tara_embalagem numeric(1),
    informar_layout_reprocesso numeric(1),
    impressao_automatica_producao numeric(1),
    impressao_automatica_miudos numeric(1),
    impressao_automatica_tendal numeric(1),
    sql_carne_com_osso varchar(4000),
    utiliza_estocagem_producao numeric(1),
    utiliza_estocagem_miudos numeric(1),
    tipo_mov_industrializado numeric(5),
    tara_carretilha numeric(14,3),
    tara_gancheira numeric(14,3),
    desmontar_pallet_ler_etq_exp numeric(1),
    imprime_lote_abate_testeira numeric(1),
    utiliza_controle_paradas numeric(1),
    id_motivo_estorno numeric(10),
    utiliza_controle_producao numeric(1),
    id_tabela_pcp numeric(10),
    CONSTRAINT pk_parametros PRIMARY KEY (id_parametros)
);
ALTER TABLE kavro_pcp.parametros
    ADD COLUMN IF NOT EXISTS id_parametros numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS producao numeric(5),
    ADD COLUMN IF NOT EXISTS reprocessamento numeric(5),
    ADD COLUMN IF NOT EXISTS reclassificacao numeric(5),
    ADD COLUMN IF NOT EXISTS miudos numeric(5),
    ADD COLUMN IF NOT EXISTS desossa numeric(5),
    ADD COLUMN IF NOT EXISTS hora_inicio_dia varchar(5),
    ADD COLUMN IF NOT EXISTS atualiza_tara_embalagem numeric(1),
    ADD COLUMN IF NOT EXISTS informar_layout_reprocesso numeric(1),
    ADD COLUMN IF NOT EXISTS impressao_automatica_producao numeric(1),
    ADD COLUMN IF NOT EXISTS impressao_automatica_miudos numeric(1),
    ADD COLUMN IF NOT EXISTS impressao_automatica_tendal numeric(1),
    ADD COLUMN IF NOT EXISTS sql_carne_com_osso varchar(4000),
    ADD COLUMN IF NOT EXISTS utiliza_estocagem_producao numeric(1),
    ADD COLUMN IF NOT EXISTS utiliza_estocagem_miudos numeric(1),
    ADD COLUMN IF NOT EXISTS tipo_mov_industrializado numeric(5),
    ADD COLUMN IF NOT EXISTS tara_carretilha numeric(14,3),
    ADD COLUMN IF NOT EXISTS tara_gancheira numeric(14,3),
    ADD COLUMN IF NOT EXISTS desmontar_pallet_ler_etq_exp numeric(1),
    ADD COLUMN IF NOT EXISTS imprime_lote_abate_testeira numeric(1),
    ADD COLUMN IF NOT EXISTS utiliza_controle_paradas numeric(1),
    ADD COLUMN IF NOT EXISTS id_motivo_estorno numeric(10),
    ADD COLUMN IF NOT EXISTS utiliza_controle_producao numeric(1),
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10);
CREATE UNIQUE INDEX IF NOT EXISTS ux_parametros_empresa ON kavro_pcp.parametros (codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametro_numero_etiqueta (
    codigo_empresa numeric(5),
    formato_numero_caixa varchar(30),
    imprime_empresa numeric(1),
    CONSTRAINT pk_parametro_numero_etiqueta PRIMARY KEY (codigo_empresa)
);
ALTER TABLE kavro_pcp.parametro_numero_etiqueta
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS formato_numero_caixa varchar(30),
    ADD COLUMN IF NOT EXISTS imprime_empresa numeric(1);

CREATE TABLE IF NOT EXISTS kavro_pcp.processo (
    id_processo numeric(10),
    descricao varchar(100),
    CONSTRAINT pk_processo PRIMARY KEY (id_processo)
);
ALTER TABLE kavro_pcp.processo
    ADD COLUMN IF NOT EXISTS id_processo numeric(10),
    ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS kavro_pcp.linha_producao_processo (
    id_linha_producao_processo numeric(10),
    id_linha_producao numeric(10),
    id_processo numeric(10),
    sequencia numeric(10),
    pesagem_entrada varchar(1),
    pesagem_saida varchar(1),
    agrupar varchar(30),
    imprimir_etiqueta numeric(1),
    codigo_almoxarifado numeric(10),
    CONSTRAINT pk_linha_producao_processo PRIMARY KEY (id_linha_producao_processo)
);
ALTER TABLE kavro_pcp.linha_producao_processo
    ADD COLUMN IF NOT EXISTS id_linha_producao_processo numeric(10),
    ADD COLUMN IF NOT EXISTS id_linha_producao numeric(10),
    ADD COLUMN IF NOT EXISTS id_processo numeric(10),
    ADD COLUMN IF NOT EXISTS sequencia numeric(10),
    ADD COLUMN IF NOT EXISTS pesagem_entrada varchar(1),
    ADD COLUMN IF NOT EXISTS pesagem_saida varchar(1),
    ADD COLUMN IF NOT EXISTS agrupar varchar(30),
    ADD COLUMN IF NOT EXISTS imprimir_etiqueta numeric(1),
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10);
CREATE INDEX IF NOT EXISTS ix_linha_processo_linha ON kavro_pcp.linha_producao_processo (id_linha_producao, pesagem_saida, sequencia);

CREATE TABLE IF NOT EXISTS kavro_pcp.turno (
    id_turno numeric(10),
    codigo_empresa numeric(5),
    descricao varchar(60),
    hora_inicio varchar(5),
    hora_fim varchar(5),
    CONSTRAINT pk_turno PRIMARY KEY (id_turno)
);
ALTER TABLE kavro_pcp.turno
    ADD COLUMN IF NOT EXISTS id_turno numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS descricao varchar(60),
    ADD COLUMN IF NOT EXISTS hora_inicio varchar(5),
    ADD COLUMN IF NOT EXISTS hora_fim varchar(5);

CREATE TABLE IF NOT EXISTS kavro_pcp.tabela_pcp (
    id_tabela_pcp numeric(10),
    codigo_empresa numeric(5),
    descricao varchar(200),
    prioridade numeric(10),
    situacao varchar(1),
    id_linha_producao numeric(10),
    data_programacao timestamp(0) without time zone,
    origem varchar(2),
    operacao varchar(2),
    id_ordem_venda numeric(12),
    lote_abate_etiqueta numeric(1),
    id_familia numeric(10),
    id_turno numeric(10),
    data_fechamento timestamp(0) without time zone,
    usuario_fechamento varchar(60),
    data_encerramento timestamp(0) without time zone,
    CONSTRAINT pk_tabela_pcp PRIMARY KEY (id_tabela_pcp)
);
ALTER TABLE kavro_pcp.tabela_pcp
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS descricao varchar(200),
    ADD COLUMN IF NOT EXISTS prioridade numeric(10),
    ADD COLUMN IF NOT EXISTS situacao varchar(1),
    ADD COLUMN IF NOT EXISTS id_linha_producao numeric(10),
    ADD COLUMN IF NOT EXISTS data_programacao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS origem varchar(2),
    ADD COLUMN IF NOT EXISTS operacao varchar(2),
    ADD COLUMN IF NOT EXISTS id_ordem_venda numeric(12),
    ADD COLUMN IF NOT EXISTS lote_abate_etiqueta numeric(1),
    ADD COLUMN IF NOT EXISTS id_familia numeric(10),
    ADD COLUMN IF NOT EXISTS id_turno numeric(10),
    ADD COLUMN IF NOT EXISTS data_fechamento timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS usuario_fechamento varchar(60),
    ADD COLUMN IF NOT EXISTS data_encerramento timestamp(0) without time zone;
CREATE INDEX IF NOT EXISTS ix_tabela_pcp_linha_data ON kavro_pcp.tabela_pcp (id_linha_producao, data_programacao);
CREATE INDEX IF NOT EXISTS ix_tabela_pcp_data_empresa ON kavro_pcp.tabela_pcp (data_programacao, codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pcp.item_tabela_pcp (
    id_item_tabela_pcp numeric(12),
    id_tabela_pcp numeric(10),
    sequencial_produto numeric(10),
    situacao varchar(1),
    prioridade_producao numeric(10),
    id_processo numeric(10),
    data_etiqueta timestamp(0) without time zone,
    data_producao timestamp(0) without time zone,
    data_abate timestamp(0) without time zone,
    fator_rastreabilidade_desossa numeric(18,6),
    tipo_unidade_medida varchar(2),
    quantidade_produzir numeric(14,3),
    quantidade_produzida numeric(14,3),
    tolerancia numeric(18,6),
    id_ordem_venda numeric(12),
    qtd_minima_pecas numeric(10),
    qtd_maxima_pecas numeric(10),
    dias_validade numeric(5),
    dias_congelamento numeric(5),
    percentual_variacao_embalagem numeric(18,6),
    limite_minimo_peso numeric(14,3),
    limite_maximo_peso numeric(14,3),
    id_parametro_lote numeric(10),
    tara_ordem_producao numeric(14,3),
    tara_embalagem numeric(14,3),
    id_idioma numeric(5),
    imprime_validade numeric(1),
    sexo varchar(10),
    id_layout_exp numeric(10),
    id_layout_exp_reprocesso numeric(10),
    imprime_etiqueta_pallet numeric(1),
    id_layout_etiqueta_pallet numeric(10),
    quantidade_produzida_pallet numeric(14,3),
    unidade_produzida_pallet varchar(1),
    enderecar_automaticamente numeric(1),
    id_endereco_almoxarifado numeric(10),
    pallet_distinto numeric(1),
    CONSTRAINT pk_item_tabela_pcp PRIMARY KEY (id_item_tabela_pcp)
);
ALTER TABLE kavro_pcp.item_tabela_pcp
    ADD COLUMN IF NOT EXISTS id_item_tabela_pcp numeric(12),
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS situacao varchar(1),
    ADD COLUMN IF NOT EXISTS prioridade_producao numeric(10),
    ADD COLUMN IF NOT EXISTS id_processo numeric(10),
    ADD COLUMN IF NOT EXISTS data_etiqueta timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS data_producao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS data_abate timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS fator_rastreabilidade_desossa numeric(18,6),
    ADD COLUMN IF NOT EXISTS tipo_unidade_medida varchar(2),
    ADD COLUMN IF NOT EXISTS quantidade_produzir numeric(14,3),
    ADD COLUMN IF NOT EXISTS quantidade_produzida numeric(14,3),
    ADD COLUMN IF NOT EXISTS tolerancia numeric(18,6),
    ADD COLUMN IF NOT EXISTS id_ordem_venda numeric(12),
    ADD COLUMN IF NOT EXISTS qtd_minima_pecas numeric(10),
    ADD COLUMN IF NOT EXISTS qtd_maxima_pecas numeric(10),
    ADD COLUMN IF NOT EXISTS dias_validade numeric(5),
    ADD COLUMN IF NOT EXISTS dias_congelamento numeric(5),
    ADD COLUMN IF NOT EXISTS percentual_variacao_embalagem numeric(18,6),
    ADD COLUMN IF NOT EXISTS limite_minimo_peso numeric(14,3),
    ADD COLUMN IF NOT EXISTS limite_maximo_peso numeric(14,3),
    ADD COLUMN IF NOT EXISTS id_parametro_lote numeric(10),
    ADD COLUMN IF NOT EXISTS tara_ordem_producao numeric(14,3),
    ADD COLUMN IF NOT EXISTS tara_embalagem numeric(14,3),
    ADD COLUMN IF NOT EXISTS id_idioma numeric(5),
    ADD COLUMN IF NOT EXISTS imprime_validade numeric(1),
    ADD COLUMN IF NOT EXISTS sexo varchar(10),
    ADD COLUMN IF NOT EXISTS id_layout_exp numeric(10),
    ADD COLUMN IF NOT EXISTS id_layout_exp_reprocesso numeric(10),
    ADD COLUMN IF NOT EXISTS imprime_etiqueta_pallet numeric(1),
    ADD COLUMN IF NOT EXISTS id_layout_etiqueta_pallet numeric(10),
    ADD COLUMN IF NOT EXISTS quantidade_produzida_pallet numeric(14,3),
    ADD COLUMN IF NOT EXISTS unidade_produzida_pallet varchar(1),
    ADD COLUMN IF NOT EXISTS enderecar_automaticamente numeric(1),
    ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric(10),
    ADD COLUMN IF NOT EXISTS pallet_distinto numeric(1);
CREATE INDEX IF NOT EXISTS ix_item_tabela_pcp_tabela ON kavro_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto);
CREATE INDEX IF NOT EXISTS ix_item_tabela_pcp_produto ON kavro_pcp.item_tabela_pcp (sequencial_produto, situacao);

CREATE TABLE IF NOT EXISTS kavro_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp numeric(12),
    id_tabela_pcp numeric(10),
    data_inicio timestamp(0) without time zone,
    data_fim timestamp(0) without time zone,
    situacao varchar(1),
    usuario varchar(60),
    CONSTRAINT pk_historico_horas_tabela_pcp PRIMARY KEY (id_historico_horas_tabela_pcp)
);
ALTER TABLE kavro_pcp.historico_horas_tabela_pcp
    ADD COLUMN IF NOT EXISTS id_historico_horas_tabela_pcp numeric(12),
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10),
    ADD COLUMN IF NOT EXISTS data_inicio timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS data_fim timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS situacao varchar(1),
    ADD COLUMN IF NOT EXISTS usuario varchar(60);
CREATE INDEX IF NOT EXISTS ix_historico_horas_tabela ON kavro_pcp.historico_horas_tabela_pcp (id_tabela_pcp, id_historico_horas_tabela_pcp);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametro_lote (
    id_parametro_lote numeric(10),
    numero_lote numeric(12),
    operacao varchar(2),
    CONSTRAINT pk_parametro_lote PRIMARY KEY (id_parametro_lote)
);
ALTER TABLE kavro_pcp.parametro_lote
    ADD COLUMN IF NOT EXISTS id_parametro_lote numeric(10),
    ADD COLUMN IF NOT EXISTS numero_lote numeric(12),
    ADD COLUMN IF NOT EXISTS operacao varchar(2);
CREATE INDEX IF NOT EXISTS ix_parametro_lote_numero ON kavro_pcp.parametro_lote (numero_lote);

CREATE TABLE IF NOT EXISTS kavro_pcp.familia_composicao_produto (
    id_familia_composicao_produto numeric(10),
    sequencial_produto numeric(10),
    id_grupo numeric(10),
    CONSTRAINT pk_familia_composicao_produto PRIMARY KEY (id_familia_composicao_produto)
);
ALTER TABLE kavro_pcp.familia_composicao_produto
    ADD COLUMN IF NOT EXISTS id_familia_composicao_produto numeric(10),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS id_grupo numeric(10);
CREATE INDEX IF NOT EXISTS ix_familia_comp_produto ON kavro_pcp.familia_composicao_produto (sequencial_produto, id_grupo);
CREATE INDEX IF NOT EXISTS ix_familia_comp_grupo ON kavro_pcp.familia_composicao_produto (id_grupo, sequencial_produto);

CREATE TABLE IF NOT EXISTS kavro_pcp.ordem_producao (
    id_ordem_producao numeric(12),
    id_tabela_pcp numeric(10),
    CONSTRAINT pk_ordem_producao PRIMARY KEY (id_ordem_producao)
);
ALTER TABLE kavro_pcp.ordem_producao
    ADD COLUMN IF NOT EXISTS id_ordem_producao numeric(12),
    ADD COLUMN IF NOT EXISTS id_tabela_pcp numeric(10);
CREATE INDEX IF NOT EXISTS ix_ordem_producao_tabela ON kavro_pcp.ordem_producao (id_tabela_pcp);

CREATE TABLE IF NOT EXISTS kavro_pcp.grupo_materia_prima (
    id_grupo_materia_prima numeric(10),
    sequencial_produto numeric(10),
    id_grupo numeric(10),
    CONSTRAINT pk_grupo_materia_prima PRIMARY KEY (id_grupo_materia_prima)
);
ALTER TABLE kavro_pcp.grupo_materia_prima
    ADD COLUMN IF NOT EXISTS id_grupo_materia_prima numeric(10),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS id_grupo numeric(10);
CREATE INDEX IF NOT EXISTS ix_grupo_mp_produto_grupo ON kavro_pcp.grupo_materia_prima (sequencial_produto, id_grupo);

CREATE TABLE IF NOT EXISTS kavro_pcp.grupo (
    id_grupo numeric(10),
    id_familia numeric(10),
    descricao varchar(100),
    CONSTRAINT pk_grupo PRIMARY KEY (id_grupo)
);
ALTER TABLE kavro_pcp.grupo
    ADD COLUMN IF NOT EXISTS id_grupo numeric(10),
    ADD COLUMN IF NOT EXISTS id_familia numeric(10),
    ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS kavro_pcp.familia (
    id_familia numeric(10),
    descricao varchar(100),
    CONSTRAINT pk_familia PRIMARY KEY (id_familia)
);
ALTER TABLE kavro_pcp.familia
    ADD COLUMN IF NOT EXISTS id_familia numeric(10),
    ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS kavro_pcp.familia_materia_prima (
    id_familia_materia_prima numeric(10),
    id_familia numeric(10),
    codigo_material numeric(10),
    CONSTRAINT pk_familia_materia_prima PRIMARY KEY (id_familia_materia_prima)
);
ALTER TABLE kavro_pcp.familia_materia_prima
    ADD COLUMN IF NOT EXISTS id_familia_materia_prima numeric(10),
    ADD COLUMN IF NOT EXISTS id_familia numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_material numeric(10);
CREATE INDEX IF NOT EXISTS ix_familia_mp_familia ON kavro_pcp.familia_materia_prima (id_familia);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametros_produto_retorno (
    id_parametros_produto_retorno numeric(10),
    id_parametros numeric(10),
    sequencial_produto numeric(10),
    tipo_peca_retorno varchar(10),
    CONSTRAINT pk_parametros_produto_retorno PRIMARY KEY (id_parametros_produto_retorno)
);
ALTER TABLE kavro_pcp.parametros_produto_retorno
    ADD COLUMN IF NOT EXISTS id_parametros_produto_retorno numeric(10),
    ADD COLUMN IF NOT EXISTS id_parametros numeric(10),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS tipo_peca_retorno varchar(10);
CREATE INDEX IF NOT EXISTS ix_param_prod_retorno_produto ON kavro_pcp.parametros_produto_retorno (sequencial_produto);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametro_balanca (
    id_parametro_balanca numeric(10),
    codigo_empresa numeric(5),
    estacao varchar(60),
    balanca varchar(60),
    armazena_buffer numeric(1),
    bits_dados numeric(5),
    bits_parada numeric(18,6),
    bits_segundos numeric(10),
    caracter_estab varchar(5),
    caracter_zerada varchar(5),
    controle_fluxo varchar(20),
    fim_string numeric(5),
    inicio_string numeric(5),
    intervalo_peso numeric(10),
    mascara_string_peso varchar(60),
    numero_decimais numeric(5),
    paridade varchar(20),
    porta varchar(100),
    posicoes_estab numeric(5),
    posicoes_peso numeric(5),
    quantidade_verificacao_peso numeric(5),
    sleep numeric(10),
    tamanho_string numeric(5),
    utiliza_estabilizacao_balanca numeric(5),
    variacao_verificacao_peso numeric(18,6),
    plc_comunicacao varchar(30),
    plc_tag_server varchar(200),
    plc_tag_identificador varchar(200),
    plc_tag_read_item1 varchar(200),
    plc_tag_write_item1 varchar(200),
    resolucao_impressora_zebra varchar(1),
    utiliza_estabilizacao_balancao numeric(5),
    usa_spool_impressao_etiqueta numeric(1),
    terminal_sem_porta_serial numeric(5),
    trocar_prod_balanca_zerada numeric(5),
    porta_impressora_1 varchar(200),
    porta_impressora_2 varchar(200),
    terminal_dif numeric(5),
    utiliza_rfid numeric(5),
    porta_leitor varchar(100),
    tipo_leitor varchar(30),
    string_inicio_leitor varchar(20),
    string_fim_leitor varchar(20),
    bits_segundos_leitor numeric(10),
    bits_dados_leitor numeric(5),
    bits_parada_leitor numeric(18,6),
    paridade_leitor varchar(20),
    controle_fluxo_leitor varchar(20),
    enviar_feedback_leitor_serial numeric(5),
    ativa_leitor_2 numeric(5),
    porta_leitor_2 varchar(100),
    tipo_leitor_2 varchar(30),
    string_inicio_leitor_2 varchar(20),
    string_fim_leitor_2 varchar(20),
    bits_segundos_leitor_2 numeric(10),
    bits_dados_leitor_2 numeric(5),
    bits_parada_leitor_2 numeric(18,6),
    paridade_leitor_2 varchar(20),
    controle_fluxo_leitor_2 varchar(20),
    env_feedback_leitor_serial_2 numeric(5),
    porta_leitor_ph varchar(100),
    tipo_leitor_ph varchar(30),
    bits_segundos_leitor_ph numeric(10),
    bits_dados_leitor_ph numeric(5),
    bits_parada_leitor_ph numeric(18,6),
    paridade_leitor_ph varchar(20),
    controle_fluxo_leitor_ph varchar(20),
    utiliza_leitor_ph numeric(5),
    string_inicio_leitor_ph varchar(20),
    string_fim_leitor_ph varchar(20),
    tamanho_medicao_ph numeric(5),
    posicao_inicio_medicao_ph numeric(5),
    numero_decimais_medicao_ph numeric(5),
    equip_clas_confirmacao_auto numeric(1),
    equip_clas_carc_ini_str varchar(20),
    equip_clas_carc_fim_str varchar(20),
    equip_clas_porta varchar(100),
    equip_clas_bits_segundos numeric(10),
    equip_clas_bits_dados numeric(5),
    equip_clas_paridade varchar(20),
    equip_clas_bits_parada numeric(18,6),
    equip_clas_controle_fluxo varchar(20),
    equip_clas_inicio_toucinho numeric(5),
    equip_clas_tamanho_toucinho numeric(5),
    equip_clas_inicio_lombo numeric(5),
    equip_clas_tamanho_lombo numeric(5),
    equip_clas_inicio_pcm numeric(5),
    equip_clas_tamanho_pcm numeric(5),
    CONSTRAINT pk_parametro_balanca PRIMARY KEY (id_parametro_balanca)
);
ALTER TABLE kavro_pcp.parametro_balanca
    ADD COLUMN IF NOT EXISTS id_parametro_balanca numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS estacao varchar(60),
    ADD COLUMN IF NOT EXISTS balanca varchar(60),
    ADD COLUMN IF NOT EXISTS armazena_buffer numeric(1),
    ADD COLUMN IF NOT EXISTS bits_dados numeric(5),
    ADD COLUMN IF NOT EXISTS bits_parada numeric(18,6),
    ADD COLUMN IF NOT EXISTS bits_segundos numeric(10),
    ADD COLUMN IF NOT EXISTS caracter_estab varchar(5),
    ADD COLUMN IF NOT EXISTS caracter_zerada varchar(5),
    ADD COLUMN IF NOT EXISTS controle_fluxo varchar(20),
    ADD COLUMN IF NOT EXISTS fim_string numeric(5),
    ADD COLUMN IF NOT EXISTS inicio_string numeric(5),
    ADD COLUMN IF NOT EXISTS intervalo_peso numeric(10),
    ADD COLUMN IF NOT EXISTS mascara_string_peso varchar(60),
    ADD COLUMN IF NOT EXISTS numero_decimais numeric(5),
    ADD COLUMN IF NOT EXISTS paridade varchar(20),
    ADD COLUMN IF NOT EXISTS porta varchar(100),
    ADD COLUMN IF NOT EXISTS posicoes_estab numeric(5),
    ADD COLUMN IF NOT EXISTS posicoes_peso numeric(5),
    ADD COLUMN IF NOT EXISTS quantidade_verificacao_peso numeric(5),
    ADD COLUMN IF NOT EXISTS sleep numeric(10),
    ADD COLUMN IF NOT EXISTS tamanho_string numeric(5),
    ADD COLUMN IF NOT EXISTS utiliza_estabilizacao_balanca numeric(5),
    ADD COLUMN IF NOT EXISTS variacao_verificacao_peso numeric(18,6),
    ADD COLUMN IF NOT EXISTS plc_comunicacao varchar(30),
    ADD COLUMN IF NOT EXISTS plc_tag_server varchar(200),
    ADD COLUMN IF NOT EXISTS plc_tag_identificador varchar(200),
    ADD COLUMN IF NOT EXISTS plc_tag_read_item1 varchar(200),
    ADD COLUMN IF NOT EXISTS plc_tag_write_item1 varchar(200),
    ADD COLUMN IF NOT EXISTS resolucao_impressora_zebra varchar(1),
    ADD COLUMN IF NOT EXISTS utiliza_estabilizacao_balancao numeric(5),
    ADD COLUMN IF NOT EXISTS usa_spool_impressao_etiqueta numeric(1),
    ADD COLUMN IF NOT EXISTS terminal_sem_porta_serial numeric(5),
    ADD COLUMN IF NOT EXISTS trocar_prod_balanca_zerada numeric(5),
    ADD COLUMN IF NOT EXISTS porta_impressora_1 varchar(200),
    ADD COLUMN IF NOT EXISTS porta_impressora_2 varchar(200),
    ADD COLUMN IF NOT EXISTS terminal_dif numeric(5),
    ADD COLUMN IF NOT EXISTS utiliza_rfid numeric(5),
    ADD COLUMN IF NOT EXISTS porta_leitor varchar(100),
    ADD COLUMN IF NOT EXISTS tipo_leitor varchar(30),
    ADD COLUMN IF NOT EXISTS string_inicio_leitor varchar(20),
    ADD COLUMN IF NOT EXISTS string_fim_leitor varchar(20),
    ADD COLUMN IF NOT EXISTS bits_segundos_leitor numeric(10),
    ADD COLUMN IF NOT EXISTS bits_dados_leitor numeric(5),
    ADD COLUMN IF NOT EXISTS bits_parada_leitor numeric(18,6),
    ADD COLUMN IF NOT EXISTS paridade_leitor varchar(20),
    ADD COLUMN IF NOT EXISTS controle_fluxo_leitor varchar(20),
    ADD COLUMN IF NOT EXISTS enviar_feedback_leitor_serial numeric(5),
    ADD COLUMN IF NOT EXISTS ativa_leitor_2 numeric(5),
    ADD COLUMN IF NOT EXISTS porta_leitor_2 varchar(100),
    ADD COLUMN IF NOT EXISTS tipo_leitor_2 varchar(30),
    ADD COLUMN IF NOT EXISTS string_inicio_leitor_2 varchar(20),
    ADD COLUMN IF NOT EXISTS string_fim_leitor_2 varchar(20),
    ADD COLUMN IF NOT EXISTS bits_segundos_leitor_2 numeric(10),
    ADD COLUMN IF NOT EXISTS bits_dados_leitor_2 numeric(5),
    ADD COLUMN IF NOT EXISTS bits_parada_leitor_2 numeric(18,6),
    ADD COLUMN IF NOT EXISTS paridade_leitor_2 varchar(20),
    ADD COLUMN IF NOT EXISTS controle_fluxo_leitor_2 varchar(20),
    ADD COLUMN IF NOT EXISTS env_feedback_leitor_serial_2 numeric(5),
    ADD COLUMN IF NOT EXISTS porta_leitor_ph varchar(100),
    ADD COLUMN IF NOT EXISTS tipo_leitor_ph varchar(30),
    ADD COLUMN IF NOT EXISTS bits_segundos_leitor_ph numeric(10),
    ADD COLUMN IF NOT EXISTS bits_dados_leitor_ph numeric(5),
    ADD COLUMN IF NOT EXISTS bits_parada_leitor_ph numeric(18,6),
    ADD COLUMN IF NOT EXISTS paridade_leitor_ph varchar(20),
    ADD COLUMN IF NOT EXISTS controle_fluxo_leitor_ph varchar(20),
    ADD COLUMN IF NOT EXISTS utiliza_leitor_ph numeric(5),
    ADD COLUMN IF NOT EXISTS string_inicio_leitor_ph varchar(20),
    ADD COLUMN IF NOT EXISTS string_fim_leitor_ph varchar(20),
    ADD COLUMN IF NOT EXISTS tamanho_medicao_ph numeric(5),
    ADD COLUMN IF NOT EXISTS posicao_inicio_medicao_ph numeric(5),
    ADD COLUMN IF NOT EXISTS numero_decimais_medicao_ph numeric(5),
    ADD COLUMN IF NOT EXISTS equip_clas_confirmacao_auto numeric(1),
    ADD COLUMN IF NOT EXISTS equip_clas_carc_ini_str varchar(20),
    ADD COLUMN IF NOT EXISTS equip_clas_carc_fim_str varchar(20),
    ADD COLUMN IF NOT EXISTS equip_clas_porta varchar(100),
    ADD COLUMN IF NOT EXISTS equip_clas_bits_segundos numeric(10),
    ADD COLUMN IF NOT EXISTS equip_clas_bits_dados numeric(5),
    ADD COLUMN IF NOT EXISTS equip_clas_paridade varchar(20),
    ADD COLUMN IF NOT EXISTS equip_clas_bits_parada numeric(18,6),
    ADD COLUMN IF NOT EXISTS equip_clas_controle_fluxo varchar(20),
    ADD COLUMN IF NOT EXISTS equip_clas_inicio_toucinho numeric(5),
    ADD COLUMN IF NOT EXISTS equip_clas_tamanho_toucinho numeric(5),
    ADD COLUMN IF NOT EXISTS equip_clas_inicio_lombo numeric(5),
    ADD COLUMN IF NOT EXISTS equip_clas_tamanho_lombo numeric(5),
    ADD COLUMN IF NOT EXISTS equip_clas_inicio_pcm numeric(5),
    ADD COLUMN IF NOT EXISTS equip_clas_tamanho_pcm numeric(5);
CREATE INDEX IF NOT EXISTS ix_parametro_balanca_estacao ON kavro_pcp.parametro_balanca (codigo_empresa, estacao);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametro_balanca_item (
    id_parametro_balanca_item numeric(10),
    id_parametro_balanca numeric(10),
    id_balanca numeric(10),
    descricao_balanca varchar(100),
    ip varchar(100),
    ip_porta numeric(10),
    padrao numeric(1),
    armazena_buffer numeric(1),
    bits_dados numeric(5),
    bits_parada numeric(18,6),
    bits_segundos numeric(10),
    caracter_estab varchar(5),
    caracter_zerada varchar(5),
    controle_fluxo varchar(20),
    fim_string numeric(5),
    inicio_string numeric(5),
    intervalo_peso numeric(10),
    mascara_string_peso varchar(60),
    numero_decimais numeric(5),
    paridade varchar(20),
    porta varchar(100),
    posicoes_estab numeric(5),
    posicoes_peso numeric(5),
    quantidade_verificacao_peso numeric(5),
    sleep numeric(10),
    tamanho_string numeric(5),
    utiliza_estabilizacao_balanca numeric(5),
    variacao_verificacao_peso numeric(18,6),
    forma_envio_peso numeric(5),
    posicao_inicio_seq_pesagem numeric(5),
    tamanho_seq_pesagem numeric(5),
    tamanho_buffer numeric(5),
    comando_leitura_balanca numeric(5),
    protocolo_captura_peso numeric(5),
    comunicacao varchar(1),
    detectar_porta_serial numeric(5),
    CONSTRAINT pk_parametro_balanca_item PRIMARY KEY (id_parametro_balanca_item)
);
ALTER TABLE kavro_pcp.parametro_balanca_item
    ADD COLUMN IF NOT EXISTS id_parametro_balanca_item numeric(10),
    ADD COLUMN IF NOT EXISTS id_parametro_balanca numeric(10),
    ADD COLUMN IF NOT EXISTS id_balanca numeric(10),
    ADD COLUMN IF NOT EXISTS descricao_balanca varchar(100),
    ADD COLUMN IF NOT EXISTS ip varchar(100),
    ADD COLUMN IF NOT EXISTS ip_porta numeric(10),
    ADD COLUMN IF NOT EXISTS padrao numeric(1),
    ADD COLUMN IF NOT EXISTS armazena_buffer numeric(1),
    ADD COLUMN IF NOT EXISTS bits_dados numeric(5),
    ADD COLUMN IF NOT EXISTS bits_parada numeric(18,6),
    ADD COLUMN IF NOT EXISTS bits_segundos numeric(10),
    ADD COLUMN IF NOT EXISTS caracter_estab varchar(5),
    ADD COLUMN IF NOT EXISTS caracter_zerada varchar(5),
    ADD COLUMN IF NOT EXISTS controle_fluxo varchar(20),
    ADD COLUMN IF NOT EXISTS fim_string numeric(5),
    ADD COLUMN IF NOT EXISTS inicio_string numeric(5),
    ADD COLUMN IF NOT EXISTS intervalo_peso numeric(10),
    ADD COLUMN IF NOT EXISTS mascara_string_peso varchar(60),
    ADD COLUMN IF NOT EXISTS numero_decimais numeric(5),
    ADD COLUMN IF NOT EXISTS paridade varchar(20),
    ADD COLUMN IF NOT EXISTS porta varchar(100),
    ADD COLUMN IF NOT EXISTS posicoes_estab numeric(5),
    ADD COLUMN IF NOT EXISTS posicoes_peso numeric(5),
    ADD COLUMN IF NOT EXISTS quantidade_verificacao_peso numeric(5),
    ADD COLUMN IF NOT EXISTS sleep numeric(10),
    ADD COLUMN IF NOT EXISTS tamanho_string numeric(5),
    ADD COLUMN IF NOT EXISTS utiliza_estabilizacao_balanca numeric(5),
    ADD COLUMN IF NOT EXISTS variacao_verificacao_peso numeric(18,6),
    ADD COLUMN IF NOT EXISTS forma_envio_peso numeric(5),
    ADD COLUMN IF NOT EXISTS posicao_inicio_seq_pesagem numeric(5),
    ADD COLUMN IF NOT EXISTS tamanho_seq_pesagem numeric(5),
    ADD COLUMN IF NOT EXISTS tamanho_buffer numeric(5),
    ADD COLUMN IF NOT EXISTS comando_leitura_balanca numeric(5),
    ADD COLUMN IF NOT EXISTS protocolo_captura_peso numeric(5),
    ADD COLUMN IF NOT EXISTS comunicacao varchar(1),
    ADD COLUMN IF NOT EXISTS detectar_porta_serial numeric(5);
CREATE INDEX IF NOT EXISTS ix_param_balanca_item_param ON kavro_pcp.parametro_balanca_item (id_parametro_balanca, porta);

CREATE TABLE IF NOT EXISTS kavro_pcp.balanca (
    id_balanca numeric(10),
    nome_modelo_balanca varchar(60),
    rotina varchar(5),
    forma_envio_peso numeric(5),
    posicao_inicio_seq_pesagem numeric(5),
    tamanho_seq_pesagem numeric(5),
    CONSTRAINT pk_balanca PRIMARY KEY (id_balanca)
);
ALTER TABLE kavro_pcp.balanca
    ADD COLUMN IF NOT EXISTS id_balanca numeric(10),
    ADD COLUMN IF NOT EXISTS nome_modelo_balanca varchar(60),
    ADD COLUMN IF NOT EXISTS rotina varchar(5),
    ADD COLUMN IF NOT EXISTS forma_envio_peso numeric(5),
    ADD COLUMN IF NOT EXISTS posicao_inicio_seq_pesagem numeric(5),
    ADD COLUMN IF NOT EXISTS tamanho_seq_pesagem numeric(5);

CREATE TABLE IF NOT EXISTS kavro_pcp.segunda_via (
    id_segunda_via numeric(12) DEFAULT nextval('kavro_pcp.sq_segunda_via'),
    id_lote_entrada numeric(12),
    id_motivo_segunda_via numeric(10),
    estacao varchar(60),
    data_criacao timestamp(0) without time zone DEFAULT localtimestamp(0),
    CONSTRAINT pk_segunda_via PRIMARY KEY (id_segunda_via)
);
ALTER TABLE kavro_pcp.segunda_via
    ADD COLUMN IF NOT EXISTS id_segunda_via numeric(12) DEFAULT nextval('kavro_pcp.sq_segunda_via'),
    ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12),
    ADD COLUMN IF NOT EXISTS id_motivo_segunda_via numeric(10),
    ADD COLUMN IF NOT EXISTS estacao varchar(60),
    ADD COLUMN IF NOT EXISTS data_criacao timestamp(0) without time zone DEFAULT localtimestamp(0);
CREATE INDEX IF NOT EXISTS ix_segunda_via_lote ON kavro_pcp.segunda_via (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.etiqueta_interna (
    id_etiqueta_interna numeric(12),
    id_lote_entrada numeric(12),
    codigo_barra varchar(100),
    CONSTRAINT pk_etiqueta_interna PRIMARY KEY (id_etiqueta_interna)
);
ALTER TABLE kavro_pcp.etiqueta_interna
    ADD COLUMN IF NOT EXISTS id_etiqueta_interna numeric(12),
    ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12),
    ADD COLUMN IF NOT EXISTS codigo_barra varchar(100);
CREATE INDEX IF NOT EXISTS ix_etiqueta_interna_lote ON kavro_pcp.etiqueta_interna (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate numeric(12),
    id_lote_entrada numeric(12),
    id_lote_abate numeric(12),
    quantidade_peca numeric(10),
    CONSTRAINT pk_lote_entrada_lote_abate PRIMARY KEY (id_lote_entrada_lote_abate)
);
ALTER TABLE kavro_pcp.lote_entrada_lote_abate
    ADD COLUMN IF NOT EXISTS id_lote_entrada_lote_abate numeric(12),
    ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12),
    ADD COLUMN IF NOT EXISTS id_lote_abate numeric(12),
    ADD COLUMN IF NOT EXISTS quantidade_peca numeric(10);
CREATE INDEX IF NOT EXISTS ix_lote_entrada_lote_abate ON kavro_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate);

CREATE TABLE IF NOT EXISTS kavro_pcp.prateleira (
    id_prateleira numeric(10),
    sequencial_produto numeric(10),
    numero_prateleira numeric(10),
    corredor varchar(10),
    CONSTRAINT pk_prateleira PRIMARY KEY (id_prateleira)
);
ALTER TABLE kavro_pcp.prateleira
    ADD COLUMN IF NOT EXISTS id_prateleira numeric(10),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS numero_prateleira numeric(10),
    ADD COLUMN IF NOT EXISTS corredor varchar(10);
CREATE INDEX IF NOT EXISTS ix_prateleira_produto ON kavro_pcp.prateleira (sequencial_produto, numero_prateleira);

CREATE TABLE IF NOT EXISTS kavro_pcp.item_prateleira (
    id_item_prateleira numeric(12),
    id_prateleira numeric(10),
    ordem numeric(10),
    id_lote_entrada numeric(12),
    CONSTRAINT pk_item_prateleira PRIMARY KEY (id_item_prateleira)
);
ALTER TABLE kavro_pcp.item_prateleira
    ADD COLUMN IF NOT EXISTS id_item_prateleira numeric(12),
    ADD COLUMN IF NOT EXISTS id_prateleira numeric(10),
    ADD COLUMN IF NOT EXISTS ordem numeric(10),
    ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12);
CREATE INDEX IF NOT EXISTS ix_item_prateleira_prat_ordem ON kavro_pcp.item_prateleira (id_prateleira, ordem);
CREATE INDEX IF NOT EXISTS ix_item_prateleira_lote ON kavro_pcp.item_prateleira (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.conta_corrente_lote (
    id_conta_corrente_lote numeric(12),
    id_lote_entrada numeric(12),
    id_documento_1 numeric(12),
    id_documento_2 numeric(12),
    id_documento_3 numeric(12),
    id_documento_4 numeric(12),
    id_documento_5 numeric(12),
    sequencial_produto numeric(10),
    codigo_almoxarifado numeric(10),
    numero_caixa varchar(40),
    data_producao timestamp(0) without time zone,
    peso numeric(14,3),
    id_lote_entrada_origem numeric(12),
    tipo_movimento numeric(5),
    especie_movimento varchar(10),
    observacao varchar(400),
    operacao varchar(1),
    quantidade numeric(10),
    data_criacao timestamp(0) without time zone DEFAULT localtimestamp(0),
    usuario_criacao varchar(60),
    CONSTRAINT pk_conta_corrente_lote PRIMARY KEY (id_conta_corrente_lote)
);
ALTER TABLE kavro_pcp.conta_corrente_lote
    ADD COLUMN IF NOT EXISTS id_conta_corrente_lote numeric(12),
    ADD COLUMN IF NOT EXISTS id_lote_entrada numeric(12),
    ADD COLUMN IF NOT EXISTS id_documento_1 numeric(12),
    ADD COLUMN IF NOT EXISTS id_documento_2 numeric(12),
    ADD COLUMN IF NOT EXISTS id_documento_3 numeric(12),
    ADD COLUMN IF NOT EXISTS id_documento_4 numeric(12),
    ADD COLUMN IF NOT EXISTS id_documento_5 numeric(12),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10),
    ADD COLUMN IF NOT EXISTS numero_caixa varchar(40),
    ADD COLUMN IF NOT EXISTS data_producao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS peso numeric(14,3),
    ADD COLUMN IF NOT EXISTS id_lote_entrada_origem numeric(12),
    ADD COLUMN IF NOT EXISTS tipo_movimento numeric(5),
    ADD COLUMN IF NOT EXISTS especie_movimento varchar(10),
    ADD COLUMN IF NOT EXISTS observacao varchar(400),
    ADD COLUMN IF NOT EXISTS operacao varchar(1),
    ADD COLUMN IF NOT EXISTS quantidade numeric(10),
    ADD COLUMN IF NOT EXISTS data_criacao timestamp(0) without time zone DEFAULT localtimestamp(0),
    ADD COLUMN IF NOT EXISTS usuario_criacao varchar(60);
CREATE INDEX IF NOT EXISTS ix_conta_corrente_lote_lote ON kavro_pcp.conta_corrente_lote (id_lote_entrada, data_criacao);

CREATE TABLE IF NOT EXISTS kavro_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado numeric(12),
    id_recepcao_produto numeric(12),
    sequencial_produto numeric(10),
    sif varchar(20),
    tipo varchar(30),
    documento varchar(60),
    data_producao timestamp(0) without time zone,
    data_validade timestamp(0) without time zone,
    lote varchar(60),
    ignorar_recepcao numeric(1),
    CONSTRAINT pk_recepcao_item_rastreado PRIMARY KEY (id_recepcao_item_rastreado)
);
ALTER TABLE kavro_pcp.recepcao_item_rastreado
    ADD COLUMN IF NOT EXISTS id_recepcao_item_rastreado numeric(12),
    ADD COLUMN IF NOT EXISTS id_recepcao_produto numeric(12),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS sif varchar(20),
    ADD COLUMN IF NOT EXISTS tipo varchar(30),
    ADD COLUMN IF NOT EXISTS documento varchar(60),
    ADD COLUMN IF NOT EXISTS data_producao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS data_validade timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS lote varchar(60),
    ADD COLUMN IF NOT EXISTS ignorar_recepcao numeric(1);

CREATE TABLE IF NOT EXISTS kavro_ven.produto (
    sequencial_produto numeric(10),
    codigo_produto varchar(20),
    descricao varchar(200),
    codigo_barra varchar(60),
    id_embalagem numeric(10),
    permite_peso_padrao numeric(1),
    tipo_peso_padrao varchar(1),
    quantidade_embalagem numeric(10),
    embalagem_individual numeric(1),
    embalagem_coletiva numeric(1),
    especie_volume varchar(30),
    peso_liquido numeric(14,3),
    peso_bruto numeric(14,3),
    tipo_classificacao varchar(5),
    utiliza_gancheira numeric(1),
    tara_gancheira numeric(14,3),
    tara_carretilha numeric(14,3),
    valida_producao_peso_padrao numeric(1),
    variacao_peso_padrao_minimo numeric(14,3),
    variacao_peso_padrao_maximo numeric(14,3),
    dias_validade numeric(5),
    calcula_validade_sobre varchar(1),
    exige_etiqueta_interna numeric(1),
    sequencial_linha numeric(10),
    codigo_material numeric(10),
    id_grupo numeric(10),
    codigo_almoxarifado numeric(10),
    tipo_peca varchar(10),
    codigo_unidade_medida varchar(5),
    tara_producao numeric(14,3),
    CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto)
);
ALTER TABLE kavro_ven.produto
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_produto varchar(20),
    ADD COLUMN IF NOT EXISTS descricao varchar(200),
    ADD COLUMN IF NOT EXISTS codigo_barra varchar(60),
    ADD COLUMN IF NOT EXISTS id_embalagem numeric(10),
    ADD COLUMN IF NOT EXISTS permite_peso_padrao numeric(1),
    ADD COLUMN IF NOT EXISTS tipo_peso_padrao varchar(1),
    ADD COLUMN IF NOT EXISTS quantidade_embalagem numeric(10),
    ADD COLUMN IF NOT EXISTS embalagem_individual numeric(1),
    ADD COLUMN IF NOT EXISTS embalagem_coletiva numeric(1),
    ADD COLUMN IF NOT EXISTS especie_volume varchar(30),
    ADD COLUMN IF NOT EXISTS peso_liquido numeric(14,3),
    ADD COLUMN IF NOT EXISTS peso_bruto numeric(14,3),
    ADD COLUMN IF NOT EXISTS tipo_classificacao varchar(5),
    ADD COLUMN IF NOT EXISTS utiliza_gancheira numeric(1),
    ADD COLUMN IF NOT EXISTS tara_gancheira numeric(14,3),
    ADD COLUMN IF NOT EXISTS tara_carretilha numeric(14,3),
    ADD COLUMN IF NOT EXISTS valida_producao_peso_padrao numeric(1),
    ADD COLUMN IF NOT EXISTS variacao_peso_padrao_minimo numeric(14,3),
    ADD COLUMN IF NOT EXISTS variacao_peso_padrao_maximo numeric(14,3),
    ADD COLUMN IF NOT EXISTS dias_validade numeric(5),
    ADD COLUMN IF NOT EXISTS calcula_validade_sobre varchar(1),
    ADD COLUMN IF NOT EXISTS exige_etiqueta_interna numeric(1),
    ADD COLUMN IF NOT EXISTS sequencial_linha numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_material numeric(10),
    ADD COLUMN IF NOT EXISTS id_grupo numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10),
    ADD COLUMN IF NOT EXISTS tipo_peca varchar(10),
    ADD COLUMN IF NOT EXISTS codigo_unidade_medida varchar(5),
    ADD COLUMN IF NOT EXISTS tara_producao numeric(14,3);
CREATE UNIQUE INDEX IF NOT EXISTS ux_produto_codigo ON kavro_ven.produto (codigo_produto);
CREATE INDEX IF NOT EXISTS ix_produto_grupo ON kavro_ven.produto (id_grupo);
CREATE INDEX IF NOT EXISTS ix_produto_material ON kavro_ven.produto (codigo_material);

CREATE TABLE IF NOT EXISTS kavro_ven.linha (
    sequencial_linha numeric(10),
    origem varchar(2),
    descricao varchar(100),
    CONSTRAINT pk_linha PRIMARY KEY (sequencial_linha)
);
ALTER TABLE kavro_ven.linha
    ADD COLUMN IF NOT EXISTS sequencial_linha numeric(10),
    ADD COLUMN IF NOT EXISTS origem varchar(2),
    ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS kavro_ven.layout_exp (
    id_layout_exp numeric(10),
    descricao varchar(200),
    prefixo varchar(30),
    extensao varchar(10),
    tipo varchar(10),
    id_idioma numeric(5),
    sql text,
    ativo numeric(1) DEFAULT 1,
    novo_layout numeric(1) DEFAULT 0,
    layout_etiqueta text,
    layout_etiqueta_300dpi text,
    layout_etiqueta_600dpi text,
    data_utilizacao timestamp(0) without time zone,
    CONSTRAINT pk_layout_exp PRIMARY KEY (id_layout_exp)
);
ALTER TABLE kavro_ven.layout_exp
    ADD COLUMN IF NOT EXISTS id_layout_exp numeric(10),
    ADD COLUMN IF NOT EXISTS descricao varchar(200),
    ADD COLUMN IF NOT EXISTS prefixo varchar(30),
    ADD COLUMN IF NOT EXISTS extensao varchar(10),
    ADD COLUMN IF NOT EXISTS tipo varchar(10),
    ADD COLUMN IF NOT EXISTS id_idioma numeric(5),
    ADD COLUMN IF NOT EXISTS sql text,
    ADD COLUMN IF NOT EXISTS ativo numeric(1) DEFAULT 1,
    ADD COLUMN IF NOT EXISTS novo_layout numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS layout_etiqueta text,
    ADD COLUMN IF NOT EXISTS layout_etiqueta_300dpi text,
    ADD COLUMN IF NOT EXISTS layout_etiqueta_600dpi text,
    ADD COLUMN IF NOT EXISTS data_utilizacao timestamp(0) without time zone;

CREATE TABLE IF NOT EXISTS kavro_ven.layout_exp_registro (
    id_layout_exp_registro numeric(10),
    id_layout_exp numeric(10),
    ordem numeric(10),
    fixo numeric(1),
    CONSTRAINT pk_layout_exp_registro PRIMARY KEY (id_layout_exp_registro)
);
ALTER TABLE kavro_ven.layout_exp_registro
    ADD COLUMN IF NOT EXISTS id_layout_exp_registro numeric(10),
    ADD COLUMN IF NOT EXISTS id_layout_exp numeric(10),
    ADD COLUMN IF NOT EXISTS ordem numeric(10),
    ADD COLUMN IF NOT EXISTS fixo numeric(1);
CREATE INDEX IF NOT EXISTS ix_layout_exp_registro_layout ON kavro_ven.layout_exp_registro (id_layout_exp, ordem);

CREATE TABLE IF NOT EXISTS kavro_ven.layout_exp_campo (
    id_layout_exp_campo numeric(10),
    id_layout_exp_registro numeric(10),
    ordem numeric(10),
    tipo varchar(1),
    formato varchar(60),
    tamanho numeric(5),
    conteudo varchar(4000),
    nome varchar(60),
    elimina_espaco_vazio numeric(1),
    CONSTRAINT pk_layout_exp_campo PRIMARY KEY (id_layout_exp_campo)
);
ALTER TABLE kavro_ven.layout_exp_campo
    ADD COLUMN IF NOT EXISTS id_layout_exp_campo numeric(10),
    ADD COLUMN IF NOT EXISTS id_layout_exp_registro numeric(10),
    ADD COLUMN IF NOT EXISTS ordem numeric(10),
    ADD COLUMN IF NOT EXISTS tipo varchar(1),
    ADD COLUMN IF NOT EXISTS formato varchar(60),
    ADD COLUMN IF NOT EXISTS tamanho numeric(5),
    ADD COLUMN IF NOT EXISTS conteudo varchar(4000),
    ADD COLUMN IF NOT EXISTS nome varchar(60),
    ADD COLUMN IF NOT EXISTS elimina_espaco_vazio numeric(1);
CREATE INDEX IF NOT EXISTS ix_layout_exp_campo_registro ON kavro_ven.layout_exp_campo (id_layout_exp_registro, ordem);

CREATE TABLE IF NOT EXISTS kavro_ven.ordem_venda (
    id_ordem_venda numeric(12),
    id_destino_abate numeric(10),
    CONSTRAINT pk_ordem_venda PRIMARY KEY (id_ordem_venda)
);
ALTER TABLE kavro_ven.ordem_venda
    ADD COLUMN IF NOT EXISTS id_ordem_venda numeric(12),
    ADD COLUMN IF NOT EXISTS id_destino_abate numeric(10);

CREATE TABLE IF NOT EXISTS kavro_ven.embalagem (
    id_embalagem numeric(10),
    descricao varchar(100),
    peso numeric(14,3),
    utiliza_embalagem_plastica numeric(1),
    peso_embalagem_plastica numeric(14,3),
    CONSTRAINT pk_embalagem PRIMARY KEY (id_embalagem)
);
ALTER TABLE kavro_ven.embalagem
    ADD COLUMN IF NOT EXISTS id_embalagem numeric(10),
    ADD COLUMN IF NOT EXISTS descricao varchar(100),
    ADD COLUMN IF NOT EXISTS peso numeric(14,3),
    ADD COLUMN IF NOT EXISTS utiliza_embalagem_plastica numeric(1),
    ADD COLUMN IF NOT EXISTS peso_embalagem_plastica numeric(14,3);

CREATE TABLE IF NOT EXISTS kavro_ven.produto_pcp (
    sequencial_produto numeric(10),
    id_idioma numeric(5),
    descricao varchar(200),
    CONSTRAINT pk_produto_pcp PRIMARY KEY (sequencial_produto, id_idioma)
);
ALTER TABLE kavro_ven.produto_pcp
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS id_idioma numeric(5),
    ADD COLUMN IF NOT EXISTS descricao varchar(200);

CREATE TABLE IF NOT EXISTS kavro_ven.recepcao_produto (
    id_recepcao_produto numeric(12),
    data_recepcao timestamp(0) without time zone,
    tipo_certificado varchar(30),
    certificado_sanitario varchar(60),
    CONSTRAINT pk_recepcao_produto PRIMARY KEY (id_recepcao_produto)
);
ALTER TABLE kavro_ven.recepcao_produto
    ADD COLUMN IF NOT EXISTS id_recepcao_produto numeric(12),
    ADD COLUMN IF NOT EXISTS data_recepcao timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS tipo_certificado varchar(30),
    ADD COLUMN IF NOT EXISTS certificado_sanitario varchar(60);

CREATE TABLE IF NOT EXISTS kavro_mat.material (
    codigo_material numeric(10),
    descricao varchar(200),
    id_layout_exp numeric(10),
    codigo_almoxarifado numeric(10),
    CONSTRAINT pk_material PRIMARY KEY (codigo_material)
);
ALTER TABLE kavro_mat.material
    ADD COLUMN IF NOT EXISTS codigo_material numeric(10),
    ADD COLUMN IF NOT EXISTS descricao varchar(200),
    ADD COLUMN IF NOT EXISTS id_layout_exp numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10);

CREATE TABLE IF NOT EXISTS kavro_mat.tipo_movimentacao (
    codigo_tipo_movimentacao numeric(5),
    descricao varchar(100),
    codigo_especie varchar(10),
    CONSTRAINT pk_tipo_movimentacao PRIMARY KEY (codigo_tipo_movimentacao)
);
ALTER TABLE kavro_mat.tipo_movimentacao
    ADD COLUMN IF NOT EXISTS codigo_tipo_movimentacao numeric(5),
    ADD COLUMN IF NOT EXISTS descricao varchar(100),
    ADD COLUMN IF NOT EXISTS codigo_especie varchar(10);

CREATE TABLE IF NOT EXISTS kavro_mat.almoxarifado (
    codigo_almoxarifado numeric(10),
    codigo_empresa numeric(5),
    descricao varchar(100),
    CONSTRAINT pk_almoxarifado PRIMARY KEY (codigo_almoxarifado)
);
ALTER TABLE kavro_mat.almoxarifado
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS kavro_mat.parametro_materiais (
    codigo_empresa numeric(5),
    dias_futuros_estoque numeric(5),
    CONSTRAINT pk_parametro_materiais PRIMARY KEY (codigo_empresa)
);
ALTER TABLE kavro_mat.parametro_materiais
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS dias_futuros_estoque numeric(5);

CREATE TABLE IF NOT EXISTS kavro_pec.parametros (
    codigo_empresa numeric(5),
    habilitado_ue numeric(1),
    CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa)
);
ALTER TABLE kavro_pec.parametros
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS habilitado_ue numeric(1);

CREATE TABLE IF NOT EXISTS kavro_pec.destino_abate (
    id_destino_abate numeric(10),
    sigla varchar(10),
    descricao varchar(100),
    utiliza_separacao_lote numeric(1),
    qtde_maxima_kg_lote numeric(14,3),
    formatacao_lote varchar(60),
    tempo_parada_lote numeric(18,6),
    coleta_primeira_caixa_lote numeric(1),
    coleta_aleatoria_caixa_lote numeric(1),
    qtde_caixa_coleta_lote numeric(10),
    coleta_ultima_caixa_lote numeric(1),
    utiliza_coleta_lote numeric(1),
    controle_lote_por_op numeric(1),
    programado_op numeric(1),
    modelo_rastreabilidade varchar(1),
    mercado_interno numeric(1),
    tipo_destino varchar(1),
    utiliza_controle_peca numeric(1),
    data_producao_data_abate numeric(1),
    exige_etiqueta_interna numeric(1),
    CONSTRAINT pk_destino_abate PRIMARY KEY (id_destino_abate)
);
ALTER TABLE kavro_pec.destino_abate
    ADD COLUMN IF NOT EXISTS id_destino_abate numeric(10),
    ADD COLUMN IF NOT EXISTS sigla varchar(10),
    ADD COLUMN IF NOT EXISTS descricao varchar(100),
    ADD COLUMN IF NOT EXISTS utiliza_separacao_lote numeric(1),
    ADD COLUMN IF NOT EXISTS qtde_maxima_kg_lote numeric(14,3),
    ADD COLUMN IF NOT EXISTS formatacao_lote varchar(60),
    ADD COLUMN IF NOT EXISTS tempo_parada_lote numeric(18,6),
    ADD COLUMN IF NOT EXISTS coleta_primeira_caixa_lote numeric(1),
    ADD COLUMN IF NOT EXISTS coleta_aleatoria_caixa_lote numeric(1),
    ADD COLUMN IF NOT EXISTS qtde_caixa_coleta_lote numeric(10),
    ADD COLUMN IF NOT EXISTS coleta_ultima_caixa_lote numeric(1),
    ADD COLUMN IF NOT EXISTS utiliza_coleta_lote numeric(1),
    ADD COLUMN IF NOT EXISTS controle_lote_por_op numeric(1),
    ADD COLUMN IF NOT EXISTS programado_op numeric(1),
    ADD COLUMN IF NOT EXISTS modelo_rastreabilidade varchar(1),
    ADD COLUMN IF NOT EXISTS mercado_interno numeric(1),
    ADD COLUMN IF NOT EXISTS tipo_destino varchar(1),
    ADD COLUMN IF NOT EXISTS utiliza_controle_peca numeric(1),
    ADD COLUMN IF NOT EXISTS data_producao_data_abate numeric(1),
    ADD COLUMN IF NOT EXISTS exige_etiqueta_interna numeric(1);
CREATE INDEX IF NOT EXISTS ix_destino_abate_mercado ON kavro_pec.destino_abate (mercado_interno, tipo_destino);

CREATE TABLE IF NOT EXISTS kavro_pec.pesagem_desossa (
    id_pesagem_desossa numeric(12),
    id_ordem_producao numeric(12),
    sequencial_produto numeric(10),
    peso numeric(14,3),
    CONSTRAINT pk_pesagem_desossa PRIMARY KEY (id_pesagem_desossa)
);
ALTER TABLE kavro_pec.pesagem_desossa
    ADD COLUMN IF NOT EXISTS id_pesagem_desossa numeric(12),
    ADD COLUMN IF NOT EXISTS id_ordem_producao numeric(12),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10),
    ADD COLUMN IF NOT EXISTS peso numeric(14,3);
CREATE INDEX IF NOT EXISTS ix_pesagem_desossa_ordem ON kavro_pec.pesagem_desossa (id_ordem_producao, sequencial_produto);

CREATE TABLE IF NOT EXISTS kavro_pec.carcaca_pesagem (
    id_carcaca_pesagem numeric(12),
    id_lote_abate numeric(12),
    CONSTRAINT pk_carcaca_pesagem PRIMARY KEY (id_carcaca_pesagem)
);
ALTER TABLE kavro_pec.carcaca_pesagem
    ADD COLUMN IF NOT EXISTS id_carcaca_pesagem numeric(12),
    ADD COLUMN IF NOT EXISTS id_lote_abate numeric(12);
CREATE INDEX IF NOT EXISTS ix_carcaca_pesagem_lote ON kavro_pec.carcaca_pesagem (id_lote_abate);

CREATE TABLE IF NOT EXISTS kavro_pec.lote_abate (
    id_lote_abate numeric(12),
    id_ordem_compra_gado numeric(12),
    CONSTRAINT pk_lote_abate PRIMARY KEY (id_lote_abate)
);
ALTER TABLE kavro_pec.lote_abate
    ADD COLUMN IF NOT EXISTS id_lote_abate numeric(12),
    ADD COLUMN IF NOT EXISTS id_ordem_compra_gado numeric(12);
CREATE INDEX IF NOT EXISTS ix_lote_abate_ordem ON kavro_pec.lote_abate (id_ordem_compra_gado);

CREATE TABLE IF NOT EXISTS kavro_pec.ordem_compra_gado (
    id_ordem_compra_gado numeric(12),
    codigo_empresa numeric(5),
    data_abate timestamp(0) without time zone,
    CONSTRAINT pk_ordem_compra_gado PRIMARY KEY (id_ordem_compra_gado)
);
ALTER TABLE kavro_pec.ordem_compra_gado
    ADD COLUMN IF NOT EXISTS id_ordem_compra_gado numeric(12),
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS data_abate timestamp(0) without time zone;
CREATE INDEX IF NOT EXISTS ix_ordem_compra_gado_data ON kavro_pec.ordem_compra_gado (data_abate, codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pec.registro_abate (
    id_registro_abate numeric(12),
    id_lote_abate numeric(12),
    id_carcaca_pesagem numeric(12),
    resultado_classificacao varchar(2),
    cracha varchar(30),
    data_abate timestamp(0) without time zone,
    codigo_empresa numeric(5),
    imprimiu numeric(1),
    segunda_via numeric(1),
    usuario_segunda_via varchar(60),
    CONSTRAINT pk_registro_abate PRIMARY KEY (id_registro_abate)
);
ALTER TABLE kavro_pec.registro_abate
    ADD COLUMN IF NOT EXISTS id_registro_abate numeric(12),
    ADD COLUMN IF NOT EXISTS id_lote_abate numeric(12),
    ADD COLUMN IF NOT EXISTS id_carcaca_pesagem numeric(12),
    ADD COLUMN IF NOT EXISTS resultado_classificacao varchar(2),
    ADD COLUMN IF NOT EXISTS cracha varchar(30),
    ADD COLUMN IF NOT EXISTS data_abate timestamp(0) without time zone,
    ADD COLUMN IF NOT EXISTS codigo_empresa numeric(5),
    ADD COLUMN IF NOT EXISTS imprimiu numeric(1),
    ADD COLUMN IF NOT EXISTS segunda_via numeric(1),
    ADD COLUMN IF NOT EXISTS usuario_segunda_via varchar(60);
CREATE INDEX IF NOT EXISTS ix_registro_abate_lote ON kavro_pec.registro_abate (id_lote_abate, id_carcaca_pesagem);
CREATE INDEX IF NOT EXISTS ix_registro_abate_data ON kavro_pec.registro_abate (data_abate, codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pec.entrada_desossa_retorno (
    id_entrada_desossa_retorno numeric(12),
    id_ordem_producao numeric(12),
    peso_retorno numeric(14,3),
    CONSTRAINT pk_entrada_desossa_retorno PRIMARY KEY (id_entrada_desossa_retorno)
);
ALTER TABLE kavro_pec.entrada_desossa_retorno
    ADD COLUMN IF NOT EXISTS id_entrada_desossa_retorno numeric(12),
    ADD COLUMN IF NOT EXISTS id_ordem_producao numeric(12),
    ADD COLUMN IF NOT EXISTS peso_retorno numeric(14,3);
CREATE INDEX IF NOT EXISTS ix_entrada_desossa_ret_ordem ON kavro_pec.entrada_desossa_retorno (id_ordem_producao);

CREATE INDEX IF NOT EXISTS ix_parametro_balanca_upper_est ON kavro_pcp.parametro_balanca (upper(estacao));
CREATE INDEX IF NOT EXISTS ix_registro_abate_cracha ON kavro_pec.registro_abate (data_abate, codigo_empresa, substr(cracha, 1, 4));
-- ---------------------------------------------------------------------------
-- Views
-- ---------------------------------------------------------------------------

-- The one-row table of the ERP's statements ("select ... from dual").
CREATE OR REPLACE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;

-- Scratch value lists under an integer key, private to the connection.
-- Inserts through the view get sessao from the base table's default.
CREATE OR REPLACE VIEW kavro.clausula_in AS
    SELECT chave, numero, data, caracter
      FROM kavro.clausula_in_sessao
     WHERE sessao = kavro.id_sessao()
    WITH CASCADED CHECK OPTION;

-- Connection parameters handed over by the host, private to the connection.
CREATE OR REPLACE VIEW kavro.kavro_session AS
    SELECT name, c_value, n_value
      FROM kavro.kavro_session_dados
     WHERE sessao = kavro.id_sessao()
    WITH CASCADED CHECK OPTION;

-- Accounting inconsistencies recorded for this connection's last posting.
CREATE OR REPLACE VIEW kavro_fis.inconsistencia_contabilizacao AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM kavro_fis.inconsistencia_contabil_sessao
     WHERE sessao = kavro.id_sessao()
    WITH CASCADED CHECK OPTION;

-- Companies the database user may work with (usuario stored in upper case).
CREATE OR REPLACE VIEW kavro.empresas_permitidas AS
    SELECT ue.codigo_empresa
      FROM kavro.usuario_empresa ue
     WHERE ue.usuario = kavro.usuario_banco();

-- ---------------------------------------------------------------------------
-- Routines
-- ---------------------------------------------------------------------------

-- Removes per-session rows left by connections that no longer exist. A pid is
-- visible in pg_stat_activity to every role, so only rows of dead backends go.
CREATE OR REPLACE FUNCTION kavro.limpar_sessoes_encerradas() RETURNS void
LANGUAGE sql VOLATILE AS $$
    DELETE FROM kavro.clausula_in_sessao c
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a
                        WHERE a.pid::text = split_part(c.sessao, '-', 1));
    DELETE FROM kavro.kavro_session_dados c
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a
                        WHERE a.pid::text = split_part(c.sessao, '-', 1));
    DELETE FROM kavro_fis.inconsistencia_contabil_sessao c
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a
                        WHERE a.pid::text = split_part(c.sessao, '-', 1));
    DELETE FROM kavro_fis.inconsistencia_contabil_pendente c
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a
                        WHERE a.pid::text = split_part(c.sessao, '-', 1));
$$;

-- kavro.set_nls_parameters: session preparation run after every connect.
-- Number and date formats need nothing here (the data layer binds typed
-- values). The per-session rows of ended connections are cleared once per
-- station start (kavro.limpar_sessoes_encerradas), not on every connection:
-- every label job opens one.
CREATE OR REPLACE FUNCTION kavro.set_nls_parameters() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    NULL;
END;
$$;

-- kavro.pkg_kavro.set_empresa / get_empresa: the session's company (default 1).
CREATE OR REPLACE FUNCTION kavro.pkg_kavro_set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    PERFORM kavro.definir_variavel_sessao('pkg_kavro.empresa',
                                          coalesce(round(p_empresa)::bigint, 1)::text);
END;
$$;

CREATE OR REPLACE FUNCTION kavro.pkg_kavro_get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce(kavro.variavel_sessao('pkg_kavro.empresa')::numeric, 1);
$$;

-- kavro.pkg_erro.mensagem_erro: operator text for a database message. The
-- first pattern of kavro.mensagem_erro (by prioridade, then id) that the
-- message matches, compared without case; the message itself otherwise.
CREATE OR REPLACE FUNCTION kavro.pkg_erro_mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT m.mensagem
                       FROM kavro.mensagem_erro m
                      WHERE upper(p_mensagem) LIKE upper(m.padrao) ESCAPE '\'
                      ORDER BY m.prioridade, m.id_mensagem_erro
                      LIMIT 1),
                    p_mensagem);
$$;

-- kavro_fis.pkg_inconsistencia_contabil: the accounting integration writes
-- what it finds into inconsistencia_contabil_pendente (its own connection
-- rows); grava_inconsistencia moves them into the connection's
-- inconsistencia_contabilizacao, zera_inconsistencia drops what is pending.
CREATE OR REPLACE FUNCTION kavro_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    INSERT INTO kavro_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM kavro_fis.inconsistencia_contabil_pendente
     WHERE sessao = kavro.id_sessao()
     ORDER BY id_inconsistencia_pendente;
    DELETE FROM kavro_fis.inconsistencia_contabil_pendente
     WHERE sessao = kavro.id_sessao();
END;
$$;

CREATE OR REPLACE FUNCTION kavro_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    DELETE FROM kavro_fis.inconsistencia_contabil_pendente
     WHERE sessao = kavro.id_sessao();
END;
$$;

-- kavro_ven.pkg_layout_exp.setar_data_utilizacao: stamps a label layout as used.
CREATE OR REPLACE FUNCTION kavro_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    UPDATE kavro_ven.layout_exp
       SET data_utilizacao = localtimestamp(0)
     WHERE id_layout_exp = p_id_layout_exp;
END;
$$;

-- kavro_pcp.pkg_lote_separacao.etiqueta_lote: printable name of a separation
-- lot. The destination's format may hold the marks {DD} {MM} {AA} {AAAA}
-- (lot date), {PRODUTO} (product code) and {SEQ} (lot sequence, at least three
-- digits); an empty format means '{DD}{MM}{AA}-{PRODUTO}-{SEQ}'.
CREATE OR REPLACE FUNCTION kavro_pcp.pkg_lote_separacao_etiqueta_lote(
    p_data_lote timestamp, p_codigo_produto text, p_sequencia_lote numeric, p_formatacao text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_formato text := coalesce(nullif(trim(p_formatacao), ''), '{DD}{MM}{AA}-{PRODUTO}-{SEQ}');
    v_seq text := coalesce(round(p_sequencia_lote)::bigint::text, '');
BEGIN
    IF p_data_lote IS NULL THEN
        RETURN NULL;
    END IF;
    IF length(v_seq) < 3 THEN
        v_seq := lpad(v_seq, 3, '0');
    END IF;
    v_formato := replace(v_formato, '{AAAA}', to_char(p_data_lote, 'YYYY'));
    v_formato := replace(v_formato, '{AA}', to_char(p_data_lote, 'YY'));
    v_formato := replace(v_formato, '{MM}', to_char(p_data_lote, 'MM'));
    v_formato := replace(v_formato, '{DD}', to_char(p_data_lote, 'DD'));
    v_formato := replace(v_formato, '{PRODUTO}', coalesce(p_codigo_produto, ''));
    v_formato := replace(v_formato, '{SEQ}', v_seq);
    RETURN v_formato;
END;
$$;

-- kavro_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca: stores the
-- serial port where the scale of a scale item was found.
CREATE OR REPLACE FUNCTION kavro_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(
    p_id_parametro_balanca_item numeric, p_porta text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    UPDATE kavro_pcp.parametro_balanca_item
       SET porta = p_porta
     WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
END;
$$;

-- kavro_pcp.pkg_conta_corrente_lote.incluir: books one movement of a
-- production lot in the lot account. p_operacao is 'E' (in) or 'S' (out).
CREATE OR REPLACE FUNCTION kavro_pcp.pkg_conta_corrente_lote_incluir(
    p_id_lote_entrada numeric,
    p_id_documento_1 numeric, p_id_documento_2 numeric, p_id_documento_3 numeric,
    p_id_documento_4 numeric, p_id_documento_5 numeric,
    p_sequencial_produto numeric, p_codigo_almoxarifado numeric, p_numero_caixa text,
    p_data_producao timestamp, p_peso numeric, p_id_lote_entrada_origem numeric,
    p_tipo_movimento numeric, p_especie_movimento text, p_observacao text,
    p_operacao text, p_quantidade numeric) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    INSERT INTO kavro_pcp.conta_corrente_lote
           (id_conta_corrente_lote, id_lote_entrada, id_documento_1, id_documento_2, id_documento_3,
            id_documento_4, id_documento_5, sequencial_produto, codigo_almoxarifado, numero_caixa,
            data_producao, peso, id_lote_entrada_origem, tipo_movimento, especie_movimento,
            observacao, operacao, quantidade, data_criacao, usuario_criacao)
    VALUES (nextval('kavro_pcp.sq_conta_corrente_lote'), p_id_lote_entrada, p_id_documento_1, p_id_documento_2,
            p_id_documento_3, p_id_documento_4, p_id_documento_5, p_sequencial_produto, p_codigo_almoxarifado,
            p_numero_caixa, p_data_producao, round(p_peso, 3), p_id_lote_entrada_origem, p_tipo_movimento,
            p_especie_movimento, p_observacao, p_operacao, p_quantidade, localtimestamp(0), kavro.usuario_banco());
END;
$$;

-- kavro_pcp.pkg_historico_horas_tabela_pcp: state of a production order in
-- production control, from the newest row of its time history.
-- situacao_historico: that row's situacao ('A' running, 'S' stopped,
-- 'F' finished), null without history.
CREATE OR REPLACE FUNCTION kavro_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(p_id_tabela_pcp numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT h.situacao::text
      FROM kavro_pcp.historico_horas_tabela_pcp h
     WHERE h.id_tabela_pcp = p_id_tabela_pcp
     ORDER BY h.id_historico_horas_tabela_pcp DESC
     LIMIT 1;
$$;

-- situacao_tabela_pcp: 'Não Iniciada' without history, 'Finalizada' when the
-- newest row is 'F', else 'Iniciada'.
CREATE OR REPLACE FUNCTION kavro_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(p_id_tabela_pcp numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE
             WHEN NOT EXISTS (SELECT 1 FROM kavro_pcp.historico_horas_tabela_pcp h
                               WHERE h.id_tabela_pcp = p_id_tabela_pcp) THEN 'Não Iniciada'
             WHEN kavro_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(p_id_tabela_pcp) = 'F' THEN 'Finalizada'
             ELSE 'Iniciada'
           END;
$$;

-- kavro_pcp.pkg_linha_producao.visualizaOpTurno: null when the order has no
-- shift (no restriction), 1 when the current time lies in the order's shift,
-- 0 when it does not. Shifts may run past midnight (hora_inicio > hora_fim).
CREATE OR REPLACE FUNCTION kavro_pcp.pkg_linha_producao_visualizaopturno(
    p_id_tabela_pcp numeric, p_id_linha_producao numeric, p_tipo text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE
             WHEN tu.id_turno IS NULL OR tu.hora_inicio IS NULL OR tu.hora_fim IS NULL THEN NULL
             WHEN tu.hora_inicio <= tu.hora_fim THEN
                  CASE WHEN to_char(localtimestamp, 'HH24:MI') >= tu.hora_inicio
                        AND to_char(localtimestamp, 'HH24:MI') <  tu.hora_fim THEN 1 ELSE 0 END
             ELSE CASE WHEN to_char(localtimestamp, 'HH24:MI') >= tu.hora_inicio
                         OR to_char(localtimestamp, 'HH24:MI') <  tu.hora_fim THEN 1 ELSE 0 END
           END
      FROM kavro_pcp.tabela_pcp t
      LEFT JOIN kavro_pcp.turno tu ON tu.id_turno = t.id_turno
     WHERE t.id_tabela_pcp = p_id_tabela_pcp;
$$;

-- kavro_ven.peso_bruto_produto: gross weight of a product for a piece count:
-- net weight + pieces x plastic wrap (products wrapped one by one) + volumes x
-- outer packaging (the order's tare when given and not 0, else the product's
-- packaging weight). With a net weight of 0 it is the total tare.
CREATE OR REPLACE FUNCTION kavro_ven.peso_bruto_produto(
    p_sequencial_produto numeric, p_peso_liquido numeric, p_quantidade_pecas numeric,
    p_quantidade_volumes numeric, p_tara_ordem_producao numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT round(coalesce(p_peso_liquido, 0)
                 + CASE WHEN coalesce(pr.embalagem_individual, 0) = 1
                        THEN coalesce(p_quantidade_pecas, 0) * coalesce(e.peso_embalagem_plastica, 0)
                        ELSE 0 END
                 + coalesce(p_quantidade_volumes, 0)
                   * CASE WHEN coalesce(p_tara_ordem_producao, 0) <> 0 THEN p_tara_ordem_producao
                          ELSE coalesce(e.peso, 0) END, 3)
      FROM kavro_ven.produto pr
      LEFT JOIN kavro_ven.embalagem e ON e.id_embalagem = pr.id_embalagem
     WHERE pr.sequencial_produto = p_sequencial_produto;
$$;

-- ---------------------------------------------------------------------------
-- Triggers
-- ---------------------------------------------------------------------------

-- Every deleted production entry leaves a row in lote_entrada_excluida. While
-- the package variable pkg_lote_entrada.v_cancelando_impressao is '1' (a label
-- that failed is being undone) the row carries the reason from
-- pkg_lote_entrada.v_motivo_nao_impressao.
CREATE OR REPLACE FUNCTION kavro_pcp.trg_lote_entrada_exclusao() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_cancelando boolean := coalesce(kavro.variavel_sessao('pkg_lote_entrada.v_cancelando_impressao'), '0') = '1';
BEGIN
    INSERT INTO kavro_pcp.lote_entrada_excluida
           (id_lote_entrada, numero_caixa, sequencial_produto, peso, id_tabela_pcp, id_item_tabela_pcp,
            id_linha_producao, data_producao, nome_terminal, cancelando_impressao, motivo, usuario_exclusao)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.peso, OLD.id_tabela_pcp,
            OLD.id_item_tabela_pcp, OLD.id_linha_producao, OLD.data_producao, OLD.nome_terminal,
            CASE WHEN v_cancelando THEN 1 ELSE 0 END,
            CASE WHEN v_cancelando THEN kavro.variavel_sessao('pkg_lote_entrada.v_motivo_nao_impressao') END,
            kavro.usuario_banco());
    RETURN OLD;
END;
$$;

CREATE OR REPLACE TRIGGER tg_lote_entrada_exclusao
    AFTER DELETE ON kavro_pcp.lote_entrada
    FOR EACH ROW EXECUTE FUNCTION kavro_pcp.trg_lote_entrada_exclusao();

-- What each order item has produced so far (entries with producao = 1: their number and
-- weight), kept by the entries' own trigger, so that reading it costs the same however
-- many boxes the item has. Rebuilt from the entries whenever this script runs.
CREATE TABLE IF NOT EXISTS kavro_pcp.item_tabela_pcp_producao (
    id_item_tabela_pcp numeric(12) PRIMARY KEY,
    caixas bigint NOT NULL DEFAULT 0,
    peso numeric(16,3) NOT NULL DEFAULT 0
);

-- The totals are the schema owner's: a station's entries keep them through this trigger
-- and it writes nothing else there.
CREATE OR REPLACE FUNCTION kavro_pcp.trg_lote_entrada_producao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    IF TG_OP IN ('UPDATE', 'DELETE') AND OLD.producao = 1 AND OLD.id_item_tabela_pcp IS NOT NULL THEN
        UPDATE kavro_pcp.item_tabela_pcp_producao
           SET caixas = caixas - 1, peso = peso - COALESCE(OLD.peso, 0)
         WHERE id_item_tabela_pcp = OLD.id_item_tabela_pcp;
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') AND NEW.producao = 1 AND NEW.id_item_tabela_pcp IS NOT NULL THEN
        INSERT INTO kavro_pcp.item_tabela_pcp_producao AS t (id_item_tabela_pcp, caixas, peso)
        VALUES (NEW.id_item_tabela_pcp, 1, COALESCE(NEW.peso, 0))
        ON CONFLICT (id_item_tabela_pcp) DO UPDATE SET caixas = t.caixas + 1, peso = t.peso + EXCLUDED.peso;
    END IF;
    RETURN NULL;
END;
$$;

CREATE OR REPLACE TRIGGER tg_lote_entrada_producao
    AFTER INSERT OR DELETE OR UPDATE OF producao, peso, id_item_tabela_pcp ON kavro_pcp.lote_entrada
    FOR EACH ROW EXECUTE FUNCTION kavro_pcp.trg_lote_entrada_producao();

LOCK TABLE kavro_pcp.lote_entrada IN SHARE MODE;
DELETE FROM kavro_pcp.item_tabela_pcp_producao;
INSERT INTO kavro_pcp.item_tabela_pcp_producao (id_item_tabela_pcp, caixas, peso)
SELECT id_item_tabela_pcp, COUNT(1), COALESCE(SUM(peso), 0)
  FROM kavro_pcp.lote_entrada
 WHERE producao = 1 AND id_item_tabela_pcp IS NOT NULL
 GROUP BY id_item_tabela_pcp;

-- ---------------------------------------------------------------------------
-- Roles, privileges and row-level security
--
-- kavro_user: the station's role (its logins are granted it by prodauto-db
-- station-account; the station takes it after connect with SET ROLE kavro_user).
-- It holds only what the station's own statements need: reading reference
-- data, inserting its journal, entries, lot rows, owed marks and label
-- records, updating only the columns the station updates, using sequences
-- without setting them. Every grant of this role is in the block below and
-- nowhere else: a table a station writes gets its line there (the statement
-- and its columns), and a table keyed by company or line gets its policy in
-- the policy block after it.
--
-- The company and line limits hold on the server: a table of one company or
-- one line shows a station login only the rows of its companies (its rows of
-- kavro.usuario_empresa) and takes new rows only on its lines (its rows of
-- kavro_pcp.usuario_linha_producao), keyed on session_user, which SET ROLE
-- does not change.
--
-- kavro_admin: ERP work and commissioning (prodauto-db peripherals, the
-- dialogs that edit ERP data); every row, every table. prodauto-db install and
-- station-account run as the account that owns the schemas (it also needs
-- CREATEROLE to make logins).
-- ---------------------------------------------------------------------------
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kavro_user') THEN
        CREATE ROLE kavro_user NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kavro_admin') THEN
        CREATE ROLE kavro_admin NOLOGIN;
    END IF;
END;
$$;

-- The limits of the session's login: its companies, and the lines of those
-- companies listed for it (the policies below read them).
CREATE OR REPLACE FUNCTION kavro.empresas_da_sessao() RETURNS SETOF numeric
LANGUAGE sql STABLE AS $$
    SELECT ue.codigo_empresa FROM kavro.usuario_empresa ue WHERE ue.usuario = upper(session_user::text);
$$;
CREATE OR REPLACE FUNCTION kavro.linhas_da_sessao() RETURNS SETOF numeric
LANGUAGE sql STABLE AS $$
    SELECT ul.id_linha_producao
      FROM kavro_pcp.usuario_linha_producao ul
      JOIN kavro_pcp.linha_producao l ON l.id_linha_producao = ul.id_linha_producao
     WHERE ul.usuario = upper(session_user::text)
       AND l.codigo_empresa IN (SELECT kavro.empresas_da_sessao());
$$;

-- Earlier versions granted kavro_user nearly everything: start from nothing.
REVOKE ALL ON ALL TABLES IN SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec FROM kavro_user;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec FROM kavro_user;
REVOKE ALL ON public.dual FROM kavro_user;

-- The station's grants (the one list).
GRANT USAGE ON SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec TO kavro_user;
GRANT SELECT ON ALL TABLES IN SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec TO kavro_user;
GRANT SELECT ON public.dual TO kavro_user;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec TO kavro_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec TO kavro_user;
-- the connection's own scratch rows (views over per-session base tables)
GRANT INSERT, DELETE ON kavro.clausula_in, kavro.kavro_session, kavro_fis.inconsistencia_contabilizacao TO kavro_user;
GRANT DELETE ON kavro.clausula_in_sessao, kavro.kavro_session_dados, kavro_fis.inconsistencia_contabil_sessao,
    kavro_fis.inconsistencia_contabil_pendente TO kavro_user;
GRANT INSERT ON kavro_fis.inconsistencia_contabil_pendente TO kavro_user;
-- the journal, production entries and what goes with a box
GRANT INSERT ON kavro_pcp.producao_automatica, kavro_pcp.lote_entrada, kavro_pcp.lote_separacao,
    kavro_pcp.etiqueta_pendente, kavro_pcp.segunda_via, kavro_pcp.lote_entrada_lote_abate,
    kavro_pcp.conta_corrente_lote, kavro_pcp.lote_entrada_excluida TO kavro_user;
GRANT UPDATE (reprocessamento, cancelado, segunda_via) ON kavro_pcp.lote_entrada TO kavro_user;
-- an entry whose label failed goes again (its own, see the policy), with its owed mark and lot booking
GRANT DELETE ON kavro_pcp.lote_entrada, kavro_pcp.etiqueta_pendente, kavro_pcp.conta_corrente_lote TO kavro_user;
GRANT UPDATE (peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta, amostra,
    amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote, id_tabela_pcp)
    ON kavro_pcp.pre_etiqueta TO kavro_user;
GRANT UPDATE (peso_produzido, situacao) ON kavro_pcp.lote_separacao TO kavro_user;
GRANT UPDATE (situacao) ON kavro_pcp.item_tabela_pcp TO kavro_user;
GRANT UPDATE (id_lote_entrada) ON kavro_pcp.etiqueta_interna, kavro_pcp.item_prateleira TO kavro_user;
GRANT UPDATE (imprimiu, segunda_via, usuario_segunda_via) ON kavro_pec.registro_abate TO kavro_user;
GRANT UPDATE (data_utilizacao) ON kavro_ven.layout_exp TO kavro_user;
GRANT UPDATE (porta) ON kavro_pcp.parametro_balanca_item TO kavro_user;
-- the station's own status row for plant IT (an upsert: insert and update)
GRANT INSERT, UPDATE ON kavro_pcp.estacao_status TO kavro_user;

-- The administrators' grants.
GRANT USAGE ON SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec TO kavro_admin;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec TO kavro_admin;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec TO kavro_admin;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA kavro, kavro_fis, kavro_pcp, kavro_ven, kavro_mat, kavro_pec TO kavro_admin;
GRANT SELECT ON public.dual TO kavro_admin;
-- The schema version is the installer's alone.
REVOKE INSERT, UPDATE, DELETE ON kavro.versao_esquema FROM kavro_admin;

-- Row-level security. The limits of a login: its companies, and the lines of
-- those companies listed for it. A table with no policy for a role shows it
-- nothing; the administrators' policy shows them everything.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY[
        'kavro.usuario_empresa', 'kavro_pcp.usuario_linha_producao', 'kavro_fis.empresa',
        'kavro_pcp.linha_producao', 'kavro_pcp.linha_producao_processo', 'kavro_pcp.parametro_balanca',
        'kavro_pcp.parametros', 'kavro_pcp.parametro_numero_etiqueta', 'kavro_pcp.tabela_pcp', 'kavro_pcp.turno',
        'kavro_pcp.lote_separacao', 'kavro_pcp.producao_automatica', 'kavro_pcp.lote_entrada',
        'kavro_pcp.lote_entrada_excluida', 'kavro_pcp.pre_etiqueta', 'kavro_pcp.etiqueta_pendente',
        'kavro_pcp.estacao_status', 'kavro_mat.almoxarifado', 'kavro_mat.parametro_materiais', 'kavro_pec.parametros',
        'kavro_pec.ordem_compra_gado', 'kavro_pec.registro_abate']
    LOOP
        EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('DROP POLICY IF EXISTS administradores ON %s', t);
        EXECUTE format('CREATE POLICY administradores ON %s TO kavro_admin USING (true) WITH CHECK (true)', t);
    END LOOP;
END;
$$;

-- The login's own rows of the limits.
DROP POLICY IF EXISTS estacao_propria ON kavro.usuario_empresa;
CREATE POLICY estacao_propria ON kavro.usuario_empresa FOR SELECT TO kavro_user
    USING (usuario = upper(session_user::text));
DROP POLICY IF EXISTS estacao_propria ON kavro_pcp.usuario_linha_producao;
CREATE POLICY estacao_propria ON kavro_pcp.usuario_linha_producao FOR SELECT TO kavro_user
    USING (usuario = upper(session_user::text));

-- Reading limits on the tables that grow with production. With row-level security the
-- server applies a statement's own conditions after the policy's unless their comparison
-- is leakproof, and only such conditions can find rows through an index. Every key of the
-- ERP is numeric, and the server ships its numeric comparisons unmarked: with a reading
-- limit, every lookup of an entry, a pre-label or a journal row by its key would read the
-- whole table (as each lookup of a set-up table by its key does without the mark). The
-- comparisons below take two numeric values (NaN and the infinities included), raise
-- nothing for any of them and return only true or false, as the text and integer
-- comparisons the server marks leakproof do; marking them says nothing new about any row.
-- The mark takes a superuser and holds in this database only (a server upgraded by
-- pg_upgrade or restored from a dump has them unmarked again until the next install by a
-- superuser). Installed by another account, the tables below are read whole by a station
-- (written only on its own lines) and prodauto-db install says so and what to run.
CREATE OR REPLACE FUNCTION kavro.comparacoes_numericas() RETURNS TABLE (funcao text, estanque boolean)
LANGUAGE sql STABLE AS $$
    SELECT 'pg_catalog.' || p.proname || '(numeric, numeric)', p.proleakproof
      FROM pg_catalog.pg_proc p
     WHERE p.pronamespace = 'pg_catalog'::regnamespace
       AND p.proname IN ('numeric_eq', 'numeric_ne', 'numeric_lt', 'numeric_le', 'numeric_gt', 'numeric_ge')
       AND p.proargtypes = '1700 1700'::oidvector
     ORDER BY p.proname;
$$;
DO $$
DECLARE
    f text;
BEGIN
    IF (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user) THEN
        FOR f IN SELECT c.funcao FROM kavro.comparacoes_numericas() c WHERE NOT c.estanque
        LOOP
            EXECUTE format('ALTER FUNCTION %s LEAKPROOF', f);
        END LOOP;
    END IF;
END;
$$;

-- Rows of the login's companies: the set-up tables always; the separation lots, slaughter
-- records and purchase orders when the comparisons are leakproof (see above), else every
-- company's.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY[
        'kavro_fis.empresa', 'kavro_pcp.linha_producao', 'kavro_pcp.parametro_balanca', 'kavro_pcp.parametros',
        'kavro_pcp.parametro_numero_etiqueta', 'kavro_pcp.tabela_pcp', 'kavro_pcp.turno',
        'kavro_mat.almoxarifado',
        'kavro_mat.parametro_materiais', 'kavro_pec.parametros']
    LOOP
        EXECUTE format('DROP POLICY IF EXISTS estacao_empresa ON %s', t);
        EXECUTE format('CREATE POLICY estacao_empresa ON %s FOR SELECT TO kavro_user '
                       'USING (codigo_empresa IN (SELECT kavro.empresas_da_sessao()))', t);
    END LOOP;
END;
$$;
DO $$
DECLARE
    t text;
    limite text := CASE WHEN EXISTS (SELECT 1 FROM kavro.comparacoes_numericas() c WHERE NOT c.estanque)
                        THEN 'true' ELSE 'codigo_empresa IN (SELECT kavro.empresas_da_sessao())' END;
BEGIN
    FOREACH t IN ARRAY ARRAY['kavro_pcp.lote_separacao', 'kavro_pec.ordem_compra_gado', 'kavro_pec.registro_abate']
    LOOP
        EXECUTE format('DROP POLICY IF EXISTS estacao_empresa ON %s', t);
        EXECUTE format('CREATE POLICY estacao_empresa ON %s FOR SELECT TO kavro_user USING (%s)', t, limite);
    END LOOP;
END;
$$;
DROP POLICY IF EXISTS estacao_empresa_altera ON kavro_pec.registro_abate;
CREATE POLICY estacao_empresa_altera ON kavro_pec.registro_abate FOR UPDATE TO kavro_user
    USING (true) WITH CHECK (codigo_empresa IN (SELECT kavro.empresas_da_sessao()));

-- Rows of the lines of the login's companies (and rows of no line) are read when the
-- comparisons are leakproof, else rows of every line; rows are written only on the
-- login's own lines. An update or delete finds only rows the reading limit shows.
DO $$
DECLARE
    t text;
    limite text := CASE WHEN EXISTS (SELECT 1 FROM kavro.comparacoes_numericas() c WHERE NOT c.estanque)
                        THEN 'true'
                        ELSE 'id_linha_producao IS NULL OR id_linha_producao IN '
                             '(SELECT l.id_linha_producao FROM kavro_pcp.linha_producao l)' END;
BEGIN
    FOREACH t IN ARRAY ARRAY[
        'kavro_pcp.linha_producao_processo', 'kavro_pcp.producao_automatica', 'kavro_pcp.lote_entrada',
        'kavro_pcp.lote_entrada_excluida', 'kavro_pcp.pre_etiqueta', 'kavro_pcp.etiqueta_pendente',
        'kavro_pcp.estacao_status']
    LOOP
        EXECUTE format('DROP POLICY IF EXISTS estacao_leitura ON %s', t);
        EXECUTE format('CREATE POLICY estacao_leitura ON %s FOR SELECT TO kavro_user USING (%s)', t, limite);
        EXECUTE format('DROP POLICY IF EXISTS estacao_inclusao ON %s', t);
        EXECUTE format('CREATE POLICY estacao_inclusao ON %s FOR INSERT TO kavro_user '
                       'WITH CHECK (id_linha_producao IN (SELECT kavro.linhas_da_sessao()))', t);
        EXECUTE format('DROP POLICY IF EXISTS estacao_alteracao ON %s', t);
        EXECUTE format('CREATE POLICY estacao_alteracao ON %s FOR UPDATE TO kavro_user USING (true) '
                       'WITH CHECK (id_linha_producao IN (SELECT kavro.linhas_da_sessao()))', t);
    END LOOP;
END;
$$;
-- The entry a station takes back when its label failed is its own; owed marks
-- go on its lines.
DROP POLICY IF EXISTS estacao_exclusao ON kavro_pcp.lote_entrada;
CREATE POLICY estacao_exclusao ON kavro_pcp.lote_entrada FOR DELETE TO kavro_user
    USING (usuario_criacao = upper(session_user::text)
           AND id_linha_producao IN (SELECT kavro.linhas_da_sessao()));
DROP POLICY IF EXISTS estacao_exclusao ON kavro_pcp.etiqueta_pendente;
CREATE POLICY estacao_exclusao ON kavro_pcp.etiqueta_pendente FOR DELETE TO kavro_user
    USING (id_linha_producao IN (SELECT kavro.linhas_da_sessao()));
-- Separation lots: a station opens and fills lots of its companies.
DROP POLICY IF EXISTS estacao_inclusao ON kavro_pcp.lote_separacao;
CREATE POLICY estacao_inclusao ON kavro_pcp.lote_separacao FOR INSERT TO kavro_user
    WITH CHECK (codigo_empresa IN (SELECT kavro.empresas_da_sessao()));
DROP POLICY IF EXISTS estacao_alteracao ON kavro_pcp.lote_separacao;
CREATE POLICY estacao_alteracao ON kavro_pcp.lote_separacao FOR UPDATE TO kavro_user
    USING (true) WITH CHECK (codigo_empresa IN (SELECT kavro.empresas_da_sessao()));

-- ---------------------------------------------------------------------------
-- Schema version
-- ---------------------------------------------------------------------------
INSERT INTO kavro.versao_esquema (id_versao_esquema, versao, data_atualizacao)
VALUES (1, 3, localtimestamp(0))
ON CONFLICT (id_versao_esquema) DO UPDATE
   SET versao = EXCLUDED.versao, data_atualizacao = EXCLUDED.data_atualizacao
 WHERE kavro.versao_esquema.versao IS DISTINCT FROM EXCLUDED.versao;
