-- Schema kavro_pcp of the ERP database for SQLite 3.40.
--
-- Run with this schema's database file attached under the name kavro_pcp
-- (ATTACH DATABASE '<file>' AS kavro_pcp); every object is written schema-qualified.
-- Idempotent: tables and indexes are created when missing; views and triggers
-- are dropped and created again so that a newer definition replaces an older one.
--
-- Types: whole numbers INTEGER, weights and quantities NUMERIC, texts TEXT,
-- dates TEXT 'YYYY-MM-DD HH:MM:SS' in local time, pictures BLOB.
--
-- Sequences are rows of kavro_pcp.sequencia: nome is the schema-qualified
-- lower-case sequence name, valor the last value taken (0 = none taken yet,
-- so the first nextval gives valor + incremento = 1), incremento the step.
--
-- Deleting a production entry leaves a row in lote_entrada_excluida; while the
-- package variable pkg_lote_entrada.v_cancelando_impressao is '1' that row
-- carries the reason held in pkg_lote_entrada.v_motivo_nao_impressao.

CREATE TABLE IF NOT EXISTS kavro_pcp.sequencia (
    nome TEXT PRIMARY KEY,
    valor INTEGER NOT NULL,
    incremento INTEGER NOT NULL DEFAULT 1
);
INSERT OR IGNORE INTO kavro_pcp.sequencia (nome, valor, incremento) VALUES ('kavro_pcp.sq_producao_automatica', 0, 1);
INSERT OR IGNORE INTO kavro_pcp.sequencia (nome, valor, incremento) VALUES ('kavro_pcp.sq_lote_entrada', 0, 1);
INSERT OR IGNORE INTO kavro_pcp.sequencia (nome, valor, incremento) VALUES ('kavro_pcp.sq_numero_caixa', 0, 1);
INSERT OR IGNORE INTO kavro_pcp.sequencia (nome, valor, incremento) VALUES ('kavro_pcp.sq_lote_separacao', 0, 1);
INSERT OR IGNORE INTO kavro_pcp.sequencia (nome, valor, incremento) VALUES ('kavro_pcp.sq_lote_entrada_lote_abate', 0, 1);
INSERT OR IGNORE INTO kavro_pcp.sequencia (nome, valor, incremento) VALUES ('kavro_pcp.sq_conta_corrente_lote', 0, 1);

CREATE TABLE IF NOT EXISTS kavro_pcp.producao_automatica (
    id_producao_automatica INTEGER PRIMARY KEY,
    id_linha_producao INTEGER,
    id_pre_etiqueta INTEGER,
    id_lote_entrada INTEGER,
    data_producao TEXT,
    data_criacao TEXT,
    usuario_criacao TEXT,
    string_plc TEXT,
    mensagem_erro TEXT,
    id_tabela_pcp INTEGER,
    origem_automatica INTEGER DEFAULT 1
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_producao_automatica_pre_etq ON producao_automatica (id_pre_etiqueta, id_lote_entrada);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_producao_automatica_data ON producao_automatica (data_criacao, id_linha_producao);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_producao_automatica_lote ON producao_automatica (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.lote_entrada (
    id_lote_entrada INTEGER PRIMARY KEY,
    numero_caixa TEXT,
    data_producao TEXT,
    sequencial_produto INTEGER,
    peso NUMERIC,
    tipo_movimento INTEGER,
    especie_movimento TEXT,
    data_validade TEXT,
    quantidade INTEGER,
    tipo_embalagem TEXT,
    tara_total NUMERIC,
    estorno INTEGER DEFAULT 0,
    segunda_via INTEGER DEFAULT 0,
    reprocessamento INTEGER DEFAULT 0,
    reimpressao INTEGER DEFAULT 0,
    producao INTEGER DEFAULT 0,
    liberado INTEGER DEFAULT 0,
    codigo_almoxarifado INTEGER,
    tara_embalagem NUMERIC,
    tara_caixa NUMERIC,
    data_etiqueta TEXT,
    usuario_criacao TEXT,
    id_idioma INTEGER,
    data_impressa TEXT,
    sexo TEXT,
    origem TEXT,
    nome_terminal TEXT,
    id_tabela_pcp INTEGER,
    id_item_tabela_pcp INTEGER,
    id_parametro_lote INTEGER,
    id_linha_producao INTEGER,
    codigo_sif TEXT,
    utiliza_processo_producao INTEGER DEFAULT 0,
    peso_recipiente NUMERIC,
    qtde_vara INTEGER,
    tara_total_vara NUMERIC,
    id_ordem_venda INTEGER,
    data_abate TEXT,
    peso_padrao_real NUMERIC,
    id_processo INTEGER,
    id_lote_anterior INTEGER,
    data_congelamento TEXT,
    id_local_producao INTEGER,
    sequencial_pedido INTEGER,
    id_pallet INTEGER,
    agruparprocesso TEXT,
    id_recipiente_industrial INTEGER,
    id_recepcao_origem INTEGER,
    id_rastreio_origem INTEGER,
    id_item_recepcao_produto INTEGER,
    id_item_lote_devolucao INTEGER,
    cancelado INTEGER DEFAULT 0,
    data_criacao TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_entrada_numero_caixa ON lote_entrada (numero_caixa);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_entrada_tabela_produto ON lote_entrada (id_tabela_pcp, sequencial_produto);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_entrada_item ON lote_entrada (id_item_tabela_pcp, producao);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_entrada_rastreio ON lote_entrada (id_rastreio_origem);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_entrada_produto ON lote_entrada (sequencial_produto, id_tabela_pcp);

CREATE TABLE IF NOT EXISTS kavro_pcp.lote_entrada_excluida (
    id_lote_entrada_excluida INTEGER PRIMARY KEY,
    id_lote_entrada INTEGER,
    numero_caixa TEXT,
    sequencial_produto INTEGER,
    peso NUMERIC,
    id_tabela_pcp INTEGER,
    id_item_tabela_pcp INTEGER,
    id_linha_producao INTEGER,
    data_producao TEXT,
    nome_terminal TEXT,
    cancelando_impressao INTEGER,
    motivo TEXT,
    usuario_exclusao TEXT,
    data_exclusao TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_entrada_excluida_lote ON lote_entrada_excluida (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.pre_etiqueta (
    id_pre_etiqueta INTEGER PRIMARY KEY,
    id_alfa TEXT,
    id_linha_producao INTEGER,
    sequencial_produto INTEGER,
    id_tabela_pcp INTEGER,
    amostra TEXT,
    data_coleta_amostra TEXT,
    peso_liquido NUMERIC,
    tara NUMERIC,
    pecas INTEGER,
    id_lote_separacao INTEGER,
    data_criacao TEXT,
    sequencia_etiqueta INTEGER,
    amostra_automatica INTEGER,
    user_separacao_amostra TEXT,
    data_separacao_amostra TEXT,
    ultima_etiqueta_lote INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_pre_etiqueta_alfa ON pre_etiqueta (id_alfa);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_pre_etiqueta_lote_sep ON pre_etiqueta (id_lote_separacao, amostra);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_pre_etiqueta_tabela_produto ON pre_etiqueta (id_tabela_pcp, sequencial_produto, ultima_etiqueta_lote);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_pre_etiqueta_produto_data ON pre_etiqueta (sequencial_produto, data_criacao);

CREATE TABLE IF NOT EXISTS kavro_pcp.lote_separacao (
    id_lote_separacao INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    data_lote TEXT,
    sequencial_produto INTEGER,
    sequencia_lote INTEGER,
    peso_limite_lote NUMERIC,
    peso_produzido NUMERIC,
    total_amostras INTEGER,
    situacao TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_separacao_data_produto ON lote_separacao (data_lote, sequencial_produto);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_separacao_data_seq ON lote_separacao (data_lote, sequencia_lote);

CREATE TABLE IF NOT EXISTS kavro_pcp.linha_producao (
    id_linha_producao INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    descricao TEXT,
    codigo_almoxarifado_producao INTEGER,
    fornecedor_esteira_automat TEXT,
    utiliza_esteira_automatizada INTEGER,
    id_layout_pre_etq_produto INTEGER,
    id_layout_pre_etq_quantidade INTEGER,
    tipo_processo TEXT,
    codigo_fabrica TEXT,
    desativar_controle_pc_produz INTEGER,
    permite_selecionar_op INTEGER,
    lote_abate_etiqueta_op_destino INTEGER,
    informar_qtde_pecas INTEGER,
    possui_etapas_producao INTEGER,
    localiza_op_said_prod_codbarra INTEGER,
    identifica_produto_produzir INTEGER,
    permite_alt_dt_impres_sd_prd INTEGER,
    id_layout_etq_entrada_desossa INTEGER,
    id_layout_pre_etq_erro INTEGER,
    imprime_etiqueta_erro INTEGER,
    timeout_pesagem INTEGER,
    host_automatizacao TEXT,
    port_automatizacao INTEGER,
    ativa INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_linha_producao_empresa ON linha_producao (codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pcp.usuario_linha_producao (
    id_linha_producao INTEGER,
    usuario TEXT,
    PRIMARY KEY (id_linha_producao, usuario)
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_usuario_linha_usuario ON usuario_linha_producao (usuario);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametros (
    id_parametros INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    producao INTEGER,
    reprocessamento INTEGER,
    reclassificacao INTEGER,
    miudos INTEGER,
    desossa INTEGER,
    hora_inicio_dia TEXT,
    atualiza_tara_embalagem INTEGER,
    informar_layout_reprocesso INTEGER,
    impressao_automatica_producao INTEGER,
    impressao_automatica_miudos INTEGER,
    impressao_automatica_tendal INTEGER,
    sql_carne_com_osso TEXT,
    utiliza_estocagem_producao INTEGER,
    utiliza_estocagem_miudos INTEGER,
    tipo_mov_industrializado INTEGER,
    tara_carretilha NUMERIC,
    tara_gancheira NUMERIC,
    desmontar_pallet_ler_etq_exp INTEGER,
    imprime_lote_abate_testeira INTEGER,
    utiliza_controle_paradas INTEGER,
    id_motivo_estorno INTEGER,
    utiliza_controle_producao INTEGER,
    id_tabela_pcp INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS kavro_pcp.ux_parametros_empresa ON parametros (codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametro_numero_etiqueta (
    codigo_empresa INTEGER PRIMARY KEY,
    formato_numero_caixa TEXT,
    imprime_empresa INTEGER
);

CREATE TABLE IF NOT EXISTS kavro_pcp.processo (
    id_processo INTEGER PRIMARY KEY,
    descricao TEXT
);

CREATE TABLE IF NOT EXISTS kavro_pcp.linha_producao_processo (
    id_linha_producao_processo INTEGER PRIMARY KEY,
    id_linha_producao INTEGER,
    id_processo INTEGER,
    sequencia INTEGER,
    pesagem_entrada TEXT,
    pesagem_saida TEXT,
    agrupar TEXT,
    imprimir_etiqueta INTEGER,
    codigo_almoxarifado INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_linha_processo_linha ON linha_producao_processo (id_linha_producao, pesagem_saida, sequencia);

CREATE TABLE IF NOT EXISTS kavro_pcp.turno (
    id_turno INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    descricao TEXT,
    hora_inicio TEXT,
    hora_fim TEXT
);

CREATE TABLE IF NOT EXISTS kavro_pcp.tabela_pcp (
    id_tabela_pcp INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    descricao TEXT,
    prioridade INTEGER,
    situacao TEXT,
    id_linha_producao INTEGER,
    data_programacao TEXT,
    origem TEXT,
    operacao TEXT,
    id_ordem_venda INTEGER,
    lote_abate_etiqueta INTEGER,
    id_familia INTEGER,
    id_turno INTEGER,
    data_fechamento TEXT,
    usuario_fechamento TEXT,
    data_encerramento TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_tabela_pcp_linha_data ON tabela_pcp (id_linha_producao, data_programacao);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_tabela_pcp_data_empresa ON tabela_pcp (data_programacao, codigo_empresa);

CREATE TABLE IF NOT EXISTS kavro_pcp.item_tabela_pcp (
    id_item_tabela_pcp INTEGER PRIMARY KEY,
    id_tabela_pcp INTEGER,
    sequencial_produto INTEGER,
    situacao TEXT,
    prioridade_producao INTEGER,
    id_processo INTEGER,
    data_etiqueta TEXT,
    data_producao TEXT,
    data_abate TEXT,
    fator_rastreabilidade_desossa NUMERIC,
    tipo_unidade_medida TEXT,
    quantidade_produzir NUMERIC,
    quantidade_produzida NUMERIC,
    tolerancia NUMERIC,
    id_ordem_venda INTEGER,
    qtd_minima_pecas INTEGER,
    qtd_maxima_pecas INTEGER,
    dias_validade INTEGER,
    dias_congelamento INTEGER,
    percentual_variacao_embalagem NUMERIC,
    limite_minimo_peso NUMERIC,
    limite_maximo_peso NUMERIC,
    id_parametro_lote INTEGER,
    tara_ordem_producao NUMERIC,
    tara_embalagem NUMERIC,
    id_idioma INTEGER,
    imprime_validade INTEGER,
    sexo TEXT,
    id_layout_exp INTEGER,
    id_layout_exp_reprocesso INTEGER,
    imprime_etiqueta_pallet INTEGER,
    id_layout_etiqueta_pallet INTEGER,
    quantidade_produzida_pallet NUMERIC,
    unidade_produzida_pallet TEXT,
    enderecar_automaticamente INTEGER,
    id_endereco_almoxarifado INTEGER,
    pallet_distinto INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_item_tabela_pcp_tabela ON item_tabela_pcp (id_tabela_pcp, sequencial_produto);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_item_tabela_pcp_produto ON item_tabela_pcp (sequencial_produto, situacao);

CREATE TABLE IF NOT EXISTS kavro_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp INTEGER PRIMARY KEY,
    id_tabela_pcp INTEGER,
    data_inicio TEXT,
    data_fim TEXT,
    situacao TEXT,
    usuario TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_historico_horas_tabela ON historico_horas_tabela_pcp (id_tabela_pcp, id_historico_horas_tabela_pcp);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametro_lote (
    id_parametro_lote INTEGER PRIMARY KEY,
    numero_lote INTEGER,
    operacao TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_parametro_lote_numero ON parametro_lote (numero_lote);

CREATE TABLE IF NOT EXISTS kavro_pcp.familia_composicao_produto (
    id_familia_composicao_produto INTEGER PRIMARY KEY,
    sequencial_produto INTEGER,
    id_grupo INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_familia_comp_produto ON familia_composicao_produto (sequencial_produto, id_grupo);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_familia_comp_grupo ON familia_composicao_produto (id_grupo, sequencial_produto);

CREATE TABLE IF NOT EXISTS kavro_pcp.ordem_producao (
    id_ordem_producao INTEGER PRIMARY KEY,
    id_tabela_pcp INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_ordem_producao_tabela ON ordem_producao (id_tabela_pcp);

CREATE TABLE IF NOT EXISTS kavro_pcp.grupo_materia_prima (
    id_grupo_materia_prima INTEGER PRIMARY KEY,
    sequencial_produto INTEGER,
    id_grupo INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_grupo_mp_produto_grupo ON grupo_materia_prima (sequencial_produto, id_grupo);

CREATE TABLE IF NOT EXISTS kavro_pcp.grupo (
    id_grupo INTEGER PRIMARY KEY,
    id_familia INTEGER,
    descricao TEXT
);

CREATE TABLE IF NOT EXISTS kavro_pcp.familia (
    id_familia INTEGER PRIMARY KEY,
    descricao TEXT
);

CREATE TABLE IF NOT EXISTS kavro_pcp.familia_materia_prima (
    id_familia_materia_prima INTEGER PRIMARY KEY,
    id_familia INTEGER,
    codigo_material INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_familia_mp_familia ON familia_materia_prima (id_familia);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametros_produto_retorno (
    id_parametros_produto_retorno INTEGER PRIMARY KEY,
    id_parametros INTEGER,
    sequencial_produto INTEGER,
    tipo_peca_retorno TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_param_prod_retorno_produto ON parametros_produto_retorno (sequencial_produto);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametro_balanca (
    id_parametro_balanca INTEGER PRIMARY KEY,
    codigo_empresa INTEGER,
    estacao TEXT,
    balanca TEXT,
    armazena_buffer INTEGER,
    bits_dados INTEGER,
    bits_parada NUMERIC,
    bits_segundos INTEGER,
    caracter_estab TEXT,
    caracter_zerada TEXT,
    controle_fluxo TEXT,
    fim_string INTEGER,
    inicio_string INTEGER,
    intervalo_peso INTEGER,
    mascara_string_peso TEXT,
    numero_decimais INTEGER,
    paridade TEXT,
    porta TEXT,
    posicoes_estab INTEGER,
    posicoes_peso INTEGER,
    quantidade_verificacao_peso INTEGER,
    sleep INTEGER,
    tamanho_string INTEGER,
    utiliza_estabilizacao_balanca INTEGER,
    variacao_verificacao_peso NUMERIC,
    plc_comunicacao TEXT,
    plc_tag_server TEXT,
    plc_tag_identificador TEXT,
    plc_tag_read_item1 TEXT,
    plc_tag_write_item1 TEXT,
    resolucao_impressora_zebra TEXT,
    utiliza_estabilizacao_balancao INTEGER,
    usa_spool_impressao_etiqueta INTEGER,
    terminal_sem_porta_serial INTEGER,
    trocar_prod_balanca_zerada INTEGER,
    porta_impressora_1 TEXT,
    porta_impressora_2 TEXT,
    terminal_dif INTEGER,
    utiliza_rfid INTEGER,
    porta_leitor TEXT,
    tipo_leitor TEXT,
    string_inicio_leitor TEXT,
    string_fim_leitor TEXT,
    bits_segundos_leitor INTEGER,
    bits_dados_leitor INTEGER,
    bits_parada_leitor NUMERIC,
    paridade_leitor TEXT,
    controle_fluxo_leitor TEXT,
    enviar_feedback_leitor_serial INTEGER,
    ativa_leitor_2 INTEGER,
    porta_leitor_2 TEXT,
    tipo_leitor_2 TEXT,
    string_inicio_leitor_2 TEXT,
    string_fim_leitor_2 TEXT,
    bits_segundos_leitor_2 INTEGER,
    bits_dados_leitor_2 INTEGER,
    bits_parada_leitor_2 NUMERIC,
    paridade_leitor_2 TEXT,
    controle_fluxo_leitor_2 TEXT,
    env_feedback_leitor_serial_2 INTEGER,
    porta_leitor_ph TEXT,
    tipo_leitor_ph TEXT,
    bits_segundos_leitor_ph INTEGER,
    bits_dados_leitor_ph INTEGER,
    bits_parada_leitor_ph NUMERIC,
    paridade_leitor_ph TEXT,
    controle_fluxo_leitor_ph TEXT,
    utiliza_leitor_ph INTEGER,
    string_inicio_leitor_ph TEXT,
    string_fim_leitor_ph TEXT,
    tamanho_medicao_ph INTEGER,
    posicao_inicio_medicao_ph INTEGER,
    numero_decimais_medicao_ph INTEGER,
    equip_clas_confirmacao_auto INTEGER,
    equip_clas_carc_ini_str TEXT,
    equip_clas_carc_fim_str TEXT,
    equip_clas_porta TEXT,
    equip_clas_bits_segundos INTEGER,
    equip_clas_bits_dados INTEGER,
    equip_clas_paridade TEXT,
    equip_clas_bits_parada NUMERIC,
    equip_clas_controle_fluxo TEXT,
    equip_clas_inicio_toucinho INTEGER,
    equip_clas_tamanho_toucinho INTEGER,
    equip_clas_inicio_lombo INTEGER,
    equip_clas_tamanho_lombo INTEGER,
    equip_clas_inicio_pcm INTEGER,
    equip_clas_tamanho_pcm INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_parametro_balanca_estacao ON parametro_balanca (codigo_empresa, estacao);

CREATE TABLE IF NOT EXISTS kavro_pcp.parametro_balanca_item (
    id_parametro_balanca_item INTEGER PRIMARY KEY,
    id_parametro_balanca INTEGER,
    id_balanca INTEGER,
    descricao_balanca TEXT,
    ip TEXT,
    ip_porta INTEGER,
    padrao INTEGER,
    armazena_buffer INTEGER,
    bits_dados INTEGER,
    bits_parada NUMERIC,
    bits_segundos INTEGER,
    caracter_estab TEXT,
    caracter_zerada TEXT,
    controle_fluxo TEXT,
    fim_string INTEGER,
    inicio_string INTEGER,
    intervalo_peso INTEGER,
    mascara_string_peso TEXT,
    numero_decimais INTEGER,
    paridade TEXT,
    porta TEXT,
    posicoes_estab INTEGER,
    posicoes_peso INTEGER,
    quantidade_verificacao_peso INTEGER,
    sleep INTEGER,
    tamanho_string INTEGER,
    utiliza_estabilizacao_balanca INTEGER,
    variacao_verificacao_peso NUMERIC,
    forma_envio_peso INTEGER,
    posicao_inicio_seq_pesagem INTEGER,
    tamanho_seq_pesagem INTEGER,
    tamanho_buffer INTEGER,
    comando_leitura_balanca INTEGER,
    protocolo_captura_peso INTEGER,
    comunicacao TEXT,
    detectar_porta_serial INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_param_balanca_item_param ON parametro_balanca_item (id_parametro_balanca, porta);

CREATE TABLE IF NOT EXISTS kavro_pcp.balanca (
    id_balanca INTEGER PRIMARY KEY,
    nome_modelo_balanca TEXT,
    rotina TEXT,
    forma_envio_peso INTEGER,
    posicao_inicio_seq_pesagem INTEGER,
    tamanho_seq_pesagem INTEGER
);

-- Boxes that owe their label (the station's own record): one row per production entry,
-- written with the entry and removed once its label has printed.
CREATE TABLE IF NOT EXISTS kavro_pcp.etiqueta_pendente (
    id_lote_entrada INTEGER PRIMARY KEY,
    id_pre_etiqueta INTEGER,
    id_linha_producao INTEGER,
    numero_caixa TEXT,
    pedido TEXT,
    data_criacao TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_etiqueta_pendente_linha ON etiqueta_pendente (id_linha_producao);

-- Every running station's state, written by the station every 10 s (see the PostgreSQL
-- schema for the columns).
CREATE TABLE IF NOT EXISTS kavro_pcp.estacao_status (
    nome_estacao TEXT NOT NULL,
    id_linha_producao INTEGER NOT NULL,
    versao_programa TEXT,
    data_inicio TEXT,
    data_sinal TEXT,
    situacao TEXT,
    equipamentos TEXT,
    data_producao TEXT,
    caixas_dia INTEGER,
    rejeicoes_dia INTEGER,
    etiquetas_pendentes INTEGER,
    PRIMARY KEY (nome_estacao, id_linha_producao)
);

CREATE TABLE IF NOT EXISTS kavro_pcp.segunda_via (
    id_segunda_via INTEGER PRIMARY KEY,
    id_lote_entrada INTEGER,
    id_motivo_segunda_via INTEGER,
    estacao TEXT,
    data_criacao TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_segunda_via_lote ON segunda_via (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.etiqueta_interna (
    id_etiqueta_interna INTEGER PRIMARY KEY,
    id_lote_entrada INTEGER,
    codigo_barra TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_etiqueta_interna_lote ON etiqueta_interna (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate INTEGER PRIMARY KEY,
    id_lote_entrada INTEGER,
    id_lote_abate INTEGER,
    quantidade_peca INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_lote_entrada_lote_abate ON lote_entrada_lote_abate (id_lote_entrada, id_lote_abate);

CREATE TABLE IF NOT EXISTS kavro_pcp.prateleira (
    id_prateleira INTEGER PRIMARY KEY,
    sequencial_produto INTEGER,
    numero_prateleira INTEGER,
    corredor TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_prateleira_produto ON prateleira (sequencial_produto, numero_prateleira);

CREATE TABLE IF NOT EXISTS kavro_pcp.item_prateleira (
    id_item_prateleira INTEGER PRIMARY KEY,
    id_prateleira INTEGER,
    ordem INTEGER,
    id_lote_entrada INTEGER
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_item_prateleira_prat_ordem ON item_prateleira (id_prateleira, ordem);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_item_prateleira_lote ON item_prateleira (id_lote_entrada);

CREATE TABLE IF NOT EXISTS kavro_pcp.conta_corrente_lote (
    id_conta_corrente_lote INTEGER PRIMARY KEY,
    id_lote_entrada INTEGER,
    id_documento_1 INTEGER,
    id_documento_2 INTEGER,
    id_documento_3 INTEGER,
    id_documento_4 INTEGER,
    id_documento_5 INTEGER,
    sequencial_produto INTEGER,
    codigo_almoxarifado INTEGER,
    numero_caixa TEXT,
    data_producao TEXT,
    peso NUMERIC,
    id_lote_entrada_origem INTEGER,
    tipo_movimento INTEGER,
    especie_movimento TEXT,
    observacao TEXT,
    operacao TEXT,
    quantidade INTEGER,
    data_criacao TEXT DEFAULT (datetime('now','localtime')),
    usuario_criacao TEXT
);
CREATE INDEX IF NOT EXISTS kavro_pcp.ix_conta_corrente_lote_lote ON conta_corrente_lote (id_lote_entrada, data_criacao);

CREATE TABLE IF NOT EXISTS kavro_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado INTEGER PRIMARY KEY,
    id_recepcao_produto INTEGER,
    sequencial_produto INTEGER,
    sif TEXT,
    tipo TEXT,
    documento TEXT,
    data_producao TEXT,
    data_validade TEXT,
    lote TEXT,
    ignorar_recepcao INTEGER
);

CREATE INDEX IF NOT EXISTS kavro_pcp.ix_parametro_balanca_upper_est ON parametro_balanca (upper(estacao));

-- Record of deleted production entries (with the reason of an undone label).
DROP TRIGGER IF EXISTS kavro_pcp.tg_lote_entrada_exclusao;
CREATE TRIGGER kavro_pcp.tg_lote_entrada_exclusao AFTER DELETE ON lote_entrada
BEGIN
    INSERT INTO lote_entrada_excluida
           (id_lote_entrada, numero_caixa, sequencial_produto, peso, id_tabela_pcp, id_item_tabela_pcp,
            id_linha_producao, data_producao, nome_terminal, cancelando_impressao, motivo, usuario_exclusao)
    SELECT OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.peso, OLD.id_tabela_pcp,
           OLD.id_item_tabela_pcp, OLD.id_linha_producao, OLD.data_producao, OLD.nome_terminal,
           c.cancelando,
           CASE WHEN c.cancelando = 1 THEN variavel_sessao('pkg_lote_entrada.v_motivo_nao_impressao') END,
           upper(usuario_banco())
      FROM (SELECT CASE WHEN CAST(coalesce(variavel_sessao('pkg_lote_entrada.v_cancelando_impressao'), '0') AS TEXT) = '1'
                        THEN 1 ELSE 0 END AS cancelando) c;
END;

-- What each order item has produced so far (entries with producao = 1: their number and
-- weight), kept by the entries' own triggers, so that reading it costs the same however
-- many boxes the item has. Rebuilt from the entries whenever this script runs.
CREATE TABLE IF NOT EXISTS kavro_pcp.item_tabela_pcp_producao (
    id_item_tabela_pcp INTEGER PRIMARY KEY,
    caixas INTEGER NOT NULL DEFAULT 0,
    peso NUMERIC NOT NULL DEFAULT 0
);

DROP TRIGGER IF EXISTS kavro_pcp.tg_lote_entrada_producao_inclusao;
CREATE TRIGGER kavro_pcp.tg_lote_entrada_producao_inclusao AFTER INSERT ON lote_entrada
WHEN NEW.producao = 1 AND NEW.id_item_tabela_pcp IS NOT NULL
BEGIN
    INSERT INTO item_tabela_pcp_producao (id_item_tabela_pcp, caixas, peso)
    VALUES (NEW.id_item_tabela_pcp, 1, COALESCE(NEW.peso, 0))
    ON CONFLICT (id_item_tabela_pcp) DO UPDATE SET caixas = caixas + 1, peso = peso + excluded.peso;
END;

DROP TRIGGER IF EXISTS kavro_pcp.tg_lote_entrada_producao_exclusao;
CREATE TRIGGER kavro_pcp.tg_lote_entrada_producao_exclusao AFTER DELETE ON lote_entrada
WHEN OLD.producao = 1 AND OLD.id_item_tabela_pcp IS NOT NULL
BEGIN
    UPDATE item_tabela_pcp_producao SET caixas = caixas - 1, peso = peso - COALESCE(OLD.peso, 0)
     WHERE id_item_tabela_pcp = OLD.id_item_tabela_pcp;
END;

DROP TRIGGER IF EXISTS kavro_pcp.tg_lote_entrada_producao_alteracao;
CREATE TRIGGER kavro_pcp.tg_lote_entrada_producao_alteracao AFTER UPDATE OF producao, peso, id_item_tabela_pcp ON lote_entrada
BEGIN
    UPDATE item_tabela_pcp_producao SET caixas = caixas - 1, peso = peso - COALESCE(OLD.peso, 0)
     WHERE id_item_tabela_pcp = OLD.id_item_tabela_pcp AND OLD.producao = 1;
    INSERT INTO item_tabela_pcp_producao (id_item_tabela_pcp, caixas, peso)
    SELECT NEW.id_item_tabela_pcp, 1, COALESCE(NEW.peso, 0)
     WHERE NEW.producao = 1 AND NEW.id_item_tabela_pcp IS NOT NULL
    ON CONFLICT (id_item_tabela_pcp) DO UPDATE SET caixas = caixas + 1, peso = peso + excluded.peso;
END;

DELETE FROM kavro_pcp.item_tabela_pcp_producao;
INSERT INTO kavro_pcp.item_tabela_pcp_producao (id_item_tabela_pcp, caixas, peso)
SELECT id_item_tabela_pcp, COUNT(1), COALESCE(SUM(peso), 0)
  FROM kavro_pcp.lote_entrada
 WHERE producao = 1 AND id_item_tabela_pcp IS NOT NULL
 GROUP BY id_item_tabela_pcp;
