-- Demo and test data of the ERP database: one portable script for PostgreSQL 15
-- and SQLite 3.40, run after the schema exists (prodauto-db install --seed, and
-- the "prodauto_demo" template of the test server).
--
-- Rules this text keeps:
-- - Plain INSERT statements with literal values, nothing engine-specific.
-- - Dates are text 'YYYY-MM-DD HH:MM:SS'. The loader writes the demo around the
--   day it is loaded: {{HOJE}} becomes today's ISO date, {{HOJE-1}}, {{HOJE+30}}
--   ... the day so many days away.
-- - Ids of tables filled from a sequence are taken from 900001 upwards, far above
--   what the station draws (every sequence starts at 1): kavro_pcp.producao_automatica
--   (sq_producao_automatica), kavro_pcp.lote_entrada (sq_lote_entrada) and the box
--   numbers (sq_numero_caixa: '00900001001' is sequence value 900001 + factory 001).
--   No lot separation, lot account, second copy or slaughter-lot link is seeded.
-- - Tables without a sequence use small readable ids (lines 1-9, orders 1001-1007,
--   pre-labels 70LLNNN by line LL, layouts 101-103).
-- - Database users: 'PRODAUTO' (the station's SQLite user) and 'POSTGRES' (the
--   PostgreSQL login of the test server) may use both companies and every line
--   except line 9, which belongs to 'OPERADOR01' only.
--
-- Contents:
--   companies 1 FRIGORÍFICO SERRA AZUL (SIF 4127) and 2 FRIGORÍFICO VALE DO JACARÉ (SIF 3390)
--   lines      1 serial scale + reader (company 1)   2 Aplipack 127.0.0.1:47001
--              3 Torfresma, station listens on 47002  4 WR Automação, station listens on 47003
--              5 Asuan, OPC UA opc.tcp://127.0.0.1:47005  6 TCP scale 127.0.0.1:47004 (company 2)
--              7 inactive, 8 not automated, 9 not assigned to the demo users
--   workstation ESTACAO-DEMO: company 1 serial scale COM3 (+ reserve item COM5), reader COM4,
--              OPC UA tags of line 5 (node ids ns=2;s=ESTEIRA05.*); company 2 TCP scale; labels to
--              LPT1 (the demo run points it at a file of its own folder)
--   orders for today: 1001 (line 1), 1002 (line 2, with a concluded item), 1003 (line 3),
--              1004 (line 4), 1005 (line 5), 1006 (line 6); 1007 generic (no date, line 1,
--              company 1's default order)
--   layouts    101 box label ZPL, 102 box label as field layout, 103 reject label ZPL

BEGIN;

-- ---------------------------------------------------------------------------
-- Configuration, companies and who may use them
-- ---------------------------------------------------------------------------
INSERT INTO kavro.config_kavro (id_config_kavro, utiliza_rendimento) VALUES (1, 0);

INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social, nome_fantasia, logotipo, sif)
VALUES (1, 'FRIGORÍFICO SERRA AZUL LTDA', 'SERRA AZUL', NULL, 4127);
INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social, nome_fantasia, logotipo, sif)
VALUES (2, 'FRIGORÍFICO VALE DO JACARÉ S.A.', 'VALE DO JACARÉ', NULL, 3390);

INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('PRODAUTO', 1);
INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('PRODAUTO', 2);
INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('POSTGRES', 1);
INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('POSTGRES', 2);
INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('OPERADOR01', 1);

-- ---------------------------------------------------------------------------
-- Warehouses, movement types, materials parameters
-- ---------------------------------------------------------------------------
INSERT INTO kavro_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (11, 1, 'CÂMARA DE RESFRIADOS');
INSERT INTO kavro_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (12, 1, 'TÚNEL DE CONGELAMENTO');
INSERT INTO kavro_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (21, 2, 'CÂMARA DE MIÚDOS');

INSERT INTO kavro_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES (10, 'ENTRADA DE PRODUÇÃO', 'PRD');
INSERT INTO kavro_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES (11, 'REPROCESSAMENTO', 'REP');
INSERT INTO kavro_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES (12, 'RECLASSIFICAÇÃO', 'RCL');
INSERT INTO kavro_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES (13, 'ENTRADA DE MIÚDOS', 'MIU');
INSERT INTO kavro_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES (14, 'ENTRADA DE DESOSSA', 'DES');

INSERT INTO kavro_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) VALUES (1, 2);
INSERT INTO kavro_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) VALUES (2, 2);

-- ---------------------------------------------------------------------------
-- Production parameters of the companies
-- ---------------------------------------------------------------------------
-- hora_inicio_dia '00:00': the production day is always the server's date.
-- Company 1 runs production control (orders need a time history, see below) and
-- has order 1007 as its default order; company 2 does not.
INSERT INTO kavro_pcp.parametros
  (id_parametros, codigo_empresa, producao, reprocessamento, reclassificacao, miudos, desossa, hora_inicio_dia,
   atualiza_tara_embalagem, informar_layout_reprocesso, impressao_automatica_producao, impressao_automatica_miudos,
   impressao_automatica_tendal, sql_carne_com_osso, utiliza_estocagem_producao, utiliza_estocagem_miudos,
   tipo_mov_industrializado, tara_carretilha, tara_gancheira, desmontar_pallet_ler_etq_exp, imprime_lote_abate_testeira,
   utiliza_controle_paradas, id_motivo_estorno, utiliza_controle_producao, id_tabela_pcp)
VALUES
  (1, 1, 10, 11, 12, 13, 14, '00:00',
   0, 0, 1, 1,
   1, NULL, 0, 0,
   10, 1.200, 0.800, 0, 0,
   0, NULL, 1, 1007);
INSERT INTO kavro_pcp.parametros
  (id_parametros, codigo_empresa, producao, reprocessamento, reclassificacao, miudos, desossa, hora_inicio_dia,
   atualiza_tara_embalagem, informar_layout_reprocesso, impressao_automatica_producao, impressao_automatica_miudos,
   impressao_automatica_tendal, sql_carne_com_osso, utiliza_estocagem_producao, utiliza_estocagem_miudos,
   tipo_mov_industrializado, tara_carretilha, tara_gancheira, desmontar_pallet_ler_etq_exp, imprime_lote_abate_testeira,
   utiliza_controle_paradas, id_motivo_estorno, utiliza_controle_producao, id_tabela_pcp)
VALUES
  (2, 2, 13, 11, 12, 13, 14, '00:00',
   0, 0, 1, 1,
   1, NULL, 0, 0,
   10, 1.200, 0.800, 0, 0,
   0, NULL, 0, NULL);

-- Box numbers: company 1 eight digits + factory code of the line ('00000001' + '001'),
-- company 2 eight digits only.
INSERT INTO kavro_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES (1, '00000000', 1);
INSERT INTO kavro_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES (2, NULL, 0);

INSERT INTO kavro_pec.parametros (codigo_empresa, habilitado_ue) VALUES (1, 1);
INSERT INTO kavro_pec.parametros (codigo_empresa, habilitado_ue) VALUES (2, 0);

INSERT INTO kavro_pcp.turno (id_turno, codigo_empresa, descricao, hora_inicio, hora_fim) VALUES (1, 1, 'TURNO A', '05:00', '13:20');
INSERT INTO kavro_pcp.turno (id_turno, codigo_empresa, descricao, hora_inicio, hora_fim) VALUES (2, 1, 'TURNO B', '13:20', '21:40');

-- ---------------------------------------------------------------------------
-- Label layouts
-- ---------------------------------------------------------------------------
-- The label query of the box labels (101 and 102): the production entry of the
-- box, with every printed value already formatted (weights "20,350", dates
-- "dd/mm/yyyy"), so both engines print the same text. Column names are quoted
-- upper case: ZPL placeholders and field layouts name them exactly.
INSERT INTO kavro_ven.layout_exp
  (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, ativo, novo_layout,
   layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES
  (101, 'ETIQUETA DE CAIXA ZPL 100 X 150 MM', NULL, NULL, 'ETQ', 1,
'SELECT x.codigo_produto AS "CODIGO_PRODUTO",
       x.descricao AS "DESCRICAO",
       x.razao_social AS "RAZAO_SOCIAL",
       CAST(x.sif AS varchar(10)) AS "SIF",
       x.linha AS "LINHA",
       x.numero_caixa AS "NUMERO_CAIXA",
       CAST(x.id_tabela_pcp AS varchar(12)) AS "OP",
       x.quantidade AS "QUANTIDADE",
       CAST(x.quantidade AS varchar(5)) AS "PECAS",
       CAST(x.g_liquido / 1000 AS varchar(10)) || '','' || substr(''000'' || CAST(x.g_liquido % 1000 AS varchar(3)), length(CAST(x.g_liquido % 1000 AS varchar(3))) + 1, 3) AS "PESO_LIQUIDO",
       CAST(x.g_bruto / 1000 AS varchar(10)) || '','' || substr(''000'' || CAST(x.g_bruto % 1000 AS varchar(3)), length(CAST(x.g_bruto % 1000 AS varchar(3))) + 1, 3) AS "PESO_BRUTO",
       CAST(x.g_tara / 1000 AS varchar(10)) || '','' || substr(''000'' || CAST(x.g_tara % 1000 AS varchar(3)), length(CAST(x.g_tara % 1000 AS varchar(3))) + 1, 3) AS "TARA",
       substr(x.data_producao, 9, 2) || ''/'' || substr(x.data_producao, 6, 2) || ''/'' || substr(x.data_producao, 1, 4) AS "DATA_PRODUCAO",
       COALESCE(substr(x.data_validade, 9, 2) || ''/'' || substr(x.data_validade, 6, 2) || ''/'' || substr(x.data_validade, 1, 4), '''') AS "DATA_VALIDADE",
       substr(''000000000'' || x.codigo_produto, length(x.codigo_produto) + 1, 9) || x.numero_caixa
       || substr(''000000'' || CAST(x.g_liquido AS varchar(6)), length(CAST(x.g_liquido AS varchar(6))) + 1, 6) AS "CODIGO_BARRAS"
  FROM (SELECT p.codigo_produto, p.descricao, e.razao_social, e.sif, l.descricao AS linha,
               le.numero_caixa, le.id_tabela_pcp, COALESCE(le.quantidade, 0) AS quantidade,
               CAST(ROUND(le.peso * 1000) AS integer) AS g_liquido,
               CAST(ROUND((le.peso + COALESCE(le.tara_total, 0)) * 1000) AS integer) AS g_bruto,
               CAST(ROUND(COALESCE(le.tara_total, 0) * 1000) AS integer) AS g_tara,
               CAST(le.data_producao AS varchar(19)) AS data_producao,
               CAST(le.data_validade AS varchar(19)) AS data_validade
          FROM kavro_pcp.lote_entrada le
          JOIN kavro_ven.produto p ON p.sequencial_produto = le.sequencial_produto
          JOIN kavro_pcp.linha_producao l ON l.id_linha_producao = le.id_linha_producao
          JOIN kavro_fis.empresa e ON e.codigo_empresa = l.codigo_empresa
         WHERE le.numero_caixa = :NUMERO_CAIXA) x', 1, 1,
'^XA
^CI28
^PW800
^LL1200
^LH0,0
^FO40,40^A0N,36,36^FD<<RAZAO_SOCIAL>>^FS
^FO40,85^A0N,26,26^FDSIF <<SIF>> - <<LINHA>>^FS
^FO40,130^GB720,3,3^FS
^FO40,160^A0N,30,30^FDPRODUTO <<CODIGO_PRODUTO>>^FS
^FO40,200^FB720,2,0,L^A0N,44,44^FD<<DESCRICAO>>^FS
^FO40,310^A0N,28,28^FDPESO LÍQUIDO (kg)^FS
^FO40,345^A0N,90,90^FD<<PESO_LIQUIDO>>^FS
^FO420,310^A0N,28,28^FDPESO BRUTO (kg)^FS
^FO420,345^A0N,60,60^FD<<PESO_BRUTO>>^FS
^FO420,420^A0N,28,28^FDTARA: <<TARA>> kg^FS
^FO40,470^A0N,28,28^FDPEÇAS: <<PECAS>>^FS
^FO40,520^GB720,3,3^FS
^FO40,550^A0N,30,30^FDFABRICAÇÃO: <<DATA_PRODUCAO>>^FS
^FO40,595^A0N,30,30^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO40,640^A0N,30,30^FDO.P.: <<OP>>   CAIXA: <<NUMERO_CAIXA>>^FS
^FO60,720^BY3^BCN,160,Y,N,N,A^FD<<CODIGO_BARRAS>>^FS
^XZ',
'^XA
^CI28
^PW1200
^LL1800
^LH0,0
^FO60,60^A0N,54,54^FD<<RAZAO_SOCIAL>>^FS
^FO60,128^A0N,39,39^FDSIF <<SIF>> - <<LINHA>>^FS
^FO60,195^GB1080,4,4^FS
^FO60,240^A0N,45,45^FDPRODUTO <<CODIGO_PRODUTO>>^FS
^FO60,300^FB1080,2,0,L^A0N,66,66^FD<<DESCRICAO>>^FS
^FO60,465^A0N,42,42^FDPESO LÍQUIDO (kg)^FS
^FO60,518^A0N,135,135^FD<<PESO_LIQUIDO>>^FS
^FO630,465^A0N,42,42^FDPESO BRUTO (kg)^FS
^FO630,518^A0N,90,90^FD<<PESO_BRUTO>>^FS
^FO630,630^A0N,42,42^FDTARA: <<TARA>> kg^FS
^FO60,705^A0N,42,42^FDPEÇAS: <<PECAS>>^FS
^FO60,780^GB1080,4,4^FS
^FO60,825^A0N,45,45^FDFABRICAÇÃO: <<DATA_PRODUCAO>>^FS
^FO60,892^A0N,45,45^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO60,960^A0N,45,45^FDO.P.: <<OP>>   CAIXA: <<NUMERO_CAIXA>>^FS
^FO90,1080^BY4^BCN,240,Y,N,N,A^FD<<CODIGO_BARRAS>>^FS
^XZ',
'^XA
^CI28
^PW2400
^LL3600
^LH0,0
^FO120,120^A0N,108,108^FD<<RAZAO_SOCIAL>>^FS
^FO120,255^A0N,78,78^FDSIF <<SIF>> - <<LINHA>>^FS
^FO120,390^GB2160,9,9^FS
^FO120,480^A0N,90,90^FDPRODUTO <<CODIGO_PRODUTO>>^FS
^FO120,600^FB2160,2,0,L^A0N,132,132^FD<<DESCRICAO>>^FS
^FO120,930^A0N,84,84^FDPESO LÍQUIDO (kg)^FS
^FO120,1035^A0N,270,270^FD<<PESO_LIQUIDO>>^FS
^FO1260,930^A0N,84,84^FDPESO BRUTO (kg)^FS
^FO1260,1035^A0N,180,180^FD<<PESO_BRUTO>>^FS
^FO1260,1260^A0N,84,84^FDTARA: <<TARA>> kg^FS
^FO120,1410^A0N,84,84^FDPEÇAS: <<PECAS>>^FS
^FO120,1560^GB2160,9,9^FS
^FO120,1650^A0N,90,90^FDFABRICAÇÃO: <<DATA_PRODUCAO>>^FS
^FO120,1785^A0N,90,90^FDVALIDADE: <<DATA_VALIDADE>>^FS
^FO120,1920^A0N,90,90^FDO.P.: <<OP>>   CAIXA: <<NUMERO_CAIXA>>^FS
^FO180,2160^BY9^BCN,480,Y,N,N,A^FD<<CODIGO_BARRAS>>^FS
^XZ',
   NULL);

INSERT INTO kavro_ven.layout_exp
  (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, ativo, novo_layout,
   layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES
  (102, 'ETIQUETA DE CAIXA - LAYOUT DE CAMPOS', NULL, NULL, 'ETQ', 1,
'SELECT x.codigo_produto AS "CODIGO_PRODUTO",
       x.descricao AS "DESCRICAO",
       x.razao_social AS "RAZAO_SOCIAL",
       CAST(x.sif AS varchar(10)) AS "SIF",
       x.linha AS "LINHA",
       x.numero_caixa AS "NUMERO_CAIXA",
       CAST(x.id_tabela_pcp AS varchar(12)) AS "OP",
       x.quantidade AS "QUANTIDADE",
       CAST(x.quantidade AS varchar(5)) AS "PECAS",
       CAST(x.g_liquido / 1000 AS varchar(10)) || '','' || substr(''000'' || CAST(x.g_liquido % 1000 AS varchar(3)), length(CAST(x.g_liquido % 1000 AS varchar(3))) + 1, 3) AS "PESO_LIQUIDO",
       CAST(x.g_bruto / 1000 AS varchar(10)) || '','' || substr(''000'' || CAST(x.g_bruto % 1000 AS varchar(3)), length(CAST(x.g_bruto % 1000 AS varchar(3))) + 1, 3) AS "PESO_BRUTO",
       CAST(x.g_tara / 1000 AS varchar(10)) || '','' || substr(''000'' || CAST(x.g_tara % 1000 AS varchar(3)), length(CAST(x.g_tara % 1000 AS varchar(3))) + 1, 3) AS "TARA",
       substr(x.data_producao, 9, 2) || ''/'' || substr(x.data_producao, 6, 2) || ''/'' || substr(x.data_producao, 1, 4) AS "DATA_PRODUCAO",
       COALESCE(substr(x.data_validade, 9, 2) || ''/'' || substr(x.data_validade, 6, 2) || ''/'' || substr(x.data_validade, 1, 4), '''') AS "DATA_VALIDADE",
       substr(''000000000'' || x.codigo_produto, length(x.codigo_produto) + 1, 9) || x.numero_caixa
       || substr(''000000'' || CAST(x.g_liquido AS varchar(6)), length(CAST(x.g_liquido AS varchar(6))) + 1, 6) AS "CODIGO_BARRAS"
  FROM (SELECT p.codigo_produto, p.descricao, e.razao_social, e.sif, l.descricao AS linha,
               le.numero_caixa, le.id_tabela_pcp, COALESCE(le.quantidade, 0) AS quantidade,
               CAST(ROUND(le.peso * 1000) AS integer) AS g_liquido,
               CAST(ROUND((le.peso + COALESCE(le.tara_total, 0)) * 1000) AS integer) AS g_bruto,
               CAST(ROUND(COALESCE(le.tara_total, 0) * 1000) AS integer) AS g_tara,
               CAST(le.data_producao AS varchar(19)) AS data_producao,
               CAST(le.data_validade AS varchar(19)) AS data_validade
          FROM kavro_pcp.lote_entrada le
          JOIN kavro_ven.produto p ON p.sequencial_produto = le.sequencial_produto
          JOIN kavro_pcp.linha_producao l ON l.id_linha_producao = le.id_linha_producao
          JOIN kavro_fis.empresa e ON e.codigo_empresa = l.codigo_empresa
         WHERE le.numero_caixa = :NUMERO_CAIXA) x', 1, 0,
   NULL, NULL, NULL, NULL);

-- Reject label: numero_caixa of the request is the journal row's id.
INSERT INTO kavro_ven.layout_exp
  (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, ativo, novo_layout,
   layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao)
VALUES
  (103, 'ETIQUETA DE REJEITO DA ESTEIRA ZPL', NULL, NULL, 'ETQ', 1,
'SELECT CAST(pa.id_producao_automatica AS varchar(12)) AS "ID_ERRO",
       COALESCE(pa.mensagem_erro, '''') AS "MENSAGEM",
       COALESCE(l.descricao, '''') AS "LINHA",
       COALESCE(CAST(pa.id_pre_etiqueta AS varchar(12)), '''') AS "PRE_ETIQUETA",
       substr(CAST(pa.data_criacao AS varchar(19)), 9, 2) || ''/'' || substr(CAST(pa.data_criacao AS varchar(19)), 6, 2)
       || ''/'' || substr(CAST(pa.data_criacao AS varchar(19)), 1, 4) || '' ''
       || substr(CAST(pa.data_criacao AS varchar(19)), 12, 5) AS "DATA_HORA"
  FROM kavro_pcp.producao_automatica pa
  LEFT JOIN kavro_pcp.linha_producao l ON l.id_linha_producao = pa.id_linha_producao
 WHERE pa.id_producao_automatica = CAST(:NUMERO_CAIXA AS numeric)', 1, 1,
'^XA
^CI28
^PW800
^LL600
^LH0,0
^FO40,40^A0N,56,56^FDREJEITADO^FS
^FO40,110^A0N,30,30^FD<<LINHA>>^FS
^FO40,160^FB720,3,0,L^A0N,30,30^FD<<MENSAGEM>>^FS
^FO40,290^A0N,28,28^FDPRÉ-ETIQUETA: <<PRE_ETIQUETA>>^FS
^FO40,330^A0N,28,28^FD<<DATA_HORA>>^FS
^FO60,390^BY3^BCN,120,Y,N,N,A^FD<<ID_ERRO>>^FS
^XZ',
'^XA
^CI28
^PW1200
^LL900
^LH0,0
^FO60,60^A0N,84,84^FDREJEITADO^FS
^FO60,165^A0N,45,45^FD<<LINHA>>^FS
^FO60,240^FB1080,3,0,L^A0N,45,45^FD<<MENSAGEM>>^FS
^FO60,435^A0N,42,42^FDPRÉ-ETIQUETA: <<PRE_ETIQUETA>>^FS
^FO60,495^A0N,42,42^FD<<DATA_HORA>>^FS
^FO90,585^BY4^BCN,180,Y,N,N,A^FD<<ID_ERRO>>^FS
^XZ',
'^XA
^CI28
^PW2400
^LL1800
^LH0,0
^FO120,120^A0N,168,168^FDREJEITADO^FS
^FO120,330^A0N,90,90^FD<<LINHA>>^FS
^FO120,480^FB2160,3,0,L^A0N,90,90^FD<<MENSAGEM>>^FS
^FO120,870^A0N,84,84^FDPRÉ-ETIQUETA: <<PRE_ETIQUETA>>^FS
^FO120,990^A0N,84,84^FD<<DATA_HORA>>^FS
^FO180,1170^BY9^BCN,360,Y,N,N,A^FD<<ID_ERRO>>^FS
^XZ',
   NULL);

-- Field layout 102: the same label as 101, one ZPL command group per register
-- (the print file's lines are joined when sent to the port). Register 8 is a
-- fixed-width register; QUANTIDADE is a number column formatted by the layout.
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10201, 102, 1, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10202, 102, 2, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10203, 102, 3, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10204, 102, 4, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10205, 102, 5, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10206, 102, 6, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10207, 102, 7, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10208, 102, 8, 1);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10209, 102, 9, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10210, 102, 10, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10211, 102, 11, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (10212, 102, 12, 0);

INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020101, 10201, 1, 'C', NULL, NULL, '^XA^CI28^PW800^LL1200^LH0,0^FXetiqueta de caixa - layout de campos^FS', 'INICIO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020201, 10202, 1, 'C', NULL, NULL, '^FO40,40^A0N,36,36^FD', 'EMPRESA', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020202, 10202, 2, 'V', NULL, NULL, 'RAZAO_SOCIAL', 'EMPRESA', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020203, 10202, 3, 'C', NULL, NULL, '^FS', 'EMPRESA', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020301, 10203, 1, 'C', NULL, NULL, '^FO40,85^A0N,26,26^FDSIF ', 'SIF', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020302, 10203, 2, 'V', NULL, NULL, 'SIF', 'SIF', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020303, 10203, 3, 'C', NULL, NULL, ' - ', 'SIF', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020304, 10203, 4, 'V', NULL, NULL, 'LINHA', 'LINHA', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020305, 10203, 5, 'C', NULL, NULL, '^FS', 'LINHA', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020401, 10204, 1, 'C', NULL, NULL, '^FO40,160^A0N,30,30^FDPRODUTO ', 'PRODUTO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020402, 10204, 2, 'V', NULL, NULL, 'CODIGO_PRODUTO', 'PRODUTO', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020403, 10204, 3, 'C', NULL, NULL, '^FS', 'PRODUTO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020501, 10205, 1, 'C', NULL, NULL, '^FO40,200^FB720,2,0,L^A0N,44,44^FD', 'DESCRICAO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020502, 10205, 2, 'V', NULL, NULL, 'DESCRICAO', 'DESCRICAO', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020503, 10205, 3, 'C', NULL, NULL, '^FS', 'DESCRICAO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020601, 10206, 1, 'C', NULL, NULL, '^FO40,310^A0N,28,28^FDPESO LÍQUIDO (kg)^FS^FO40,345^A0N,90,90^FD', 'PESO LIQUIDO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020602, 10206, 2, 'V', NULL, NULL, 'PESO_LIQUIDO', 'PESO LIQUIDO', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020603, 10206, 3, 'C', NULL, NULL, '^FS', 'PESO LIQUIDO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020701, 10207, 1, 'C', NULL, NULL, '^FO420,310^A0N,28,28^FDPESO BRUTO (kg)^FS^FO420,345^A0N,60,60^FD', 'PESO BRUTO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020702, 10207, 2, 'V', NULL, NULL, 'PESO_BRUTO', 'PESO BRUTO', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020703, 10207, 3, 'C', NULL, NULL, '^FS^FO420,420^A0N,28,28^FDTARA: ', 'TARA', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020704, 10207, 4, 'V', NULL, NULL, 'TARA', 'TARA', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020705, 10207, 5, 'C', NULL, NULL, ' kg^FS', 'TARA', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020801, 10208, 1, 'C', NULL, 22, '^FO40,470^A0N,28,28^FD', 'PECAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020802, 10208, 2, 'C', NULL, 7, 'PEÇAS:', 'PECAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020803, 10208, 3, 'V', '990', 3, 'QUANTIDADE', 'PECAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020804, 10208, 4, 'C', NULL, 3, '^FS', 'PECAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020901, 10209, 1, 'C', NULL, NULL, '^FO40,550^A0N,30,30^FDFABRICAÇÃO: ', 'DATAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020902, 10209, 2, 'V', NULL, NULL, 'DATA_PRODUCAO', 'DATAS', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020903, 10209, 3, 'C', NULL, NULL, '^FS^FO40,595^A0N,30,30^FDVALIDADE: ', 'DATAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020904, 10209, 4, 'V', NULL, NULL, 'DATA_VALIDADE', 'DATAS', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1020905, 10209, 5, 'C', NULL, NULL, '^FS', 'DATAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021001, 10210, 1, 'C', NULL, NULL, '^FO40,640^A0N,30,30^FDO.P.: ', 'OP', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021002, 10210, 2, 'V', NULL, NULL, 'OP', 'OP', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021003, 10210, 3, 'C', NULL, NULL, '   CAIXA: ', 'CAIXA', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021004, 10210, 4, 'V', NULL, NULL, 'NUMERO_CAIXA', 'CAIXA', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021005, 10210, 5, 'C', NULL, NULL, '^FS', 'CAIXA', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021101, 10211, 1, 'C', NULL, NULL, '^FO60,720^BY3^BCN,160,Y,N,N,A^FD', 'CODIGO DE BARRAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021102, 10211, 2, 'V', NULL, NULL, 'CODIGO_BARRAS', 'CODIGO DE BARRAS', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021103, 10211, 3, 'C', NULL, NULL, '^FS', 'CODIGO DE BARRAS', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES (1021201, 10212, 1, 'C', NULL, NULL, '^XZ', 'FIM', 0);

-- ---------------------------------------------------------------------------
-- Products: lines of products, groups, packaging, materials
-- ---------------------------------------------------------------------------
-- origem of the product line must match the origin letter of the production line
-- that makes it (line process 'D' gives 'P'; 'I' and 'M' give themselves).
INSERT INTO kavro_ven.linha (sequencial_linha, origem, descricao) VALUES (1, 'P', 'BOVINOS');
INSERT INTO kavro_ven.linha (sequencial_linha, origem, descricao) VALUES (2, 'P', 'SUÍNOS');
INSERT INTO kavro_ven.linha (sequencial_linha, origem, descricao) VALUES (3, 'I', 'INDUSTRIALIZADOS');
INSERT INTO kavro_ven.linha (sequencial_linha, origem, descricao) VALUES (4, 'M', 'MIÚDOS');

INSERT INTO kavro_pcp.familia (id_familia, descricao) VALUES (1, 'DESOSSA BOVINA');
INSERT INTO kavro_pcp.familia (id_familia, descricao) VALUES (2, 'DESOSSA SUÍNA');
INSERT INTO kavro_pcp.familia (id_familia, descricao) VALUES (3, 'EMBUTIDOS');
INSERT INTO kavro_pcp.familia (id_familia, descricao) VALUES (4, 'MIÚDOS');
INSERT INTO kavro_pcp.grupo (id_grupo, id_familia, descricao) VALUES (1, 1, 'CORTES DO TRASEIRO BOVINO');
INSERT INTO kavro_pcp.grupo (id_grupo, id_familia, descricao) VALUES (2, 2, 'CORTES SUÍNOS');
INSERT INTO kavro_pcp.grupo (id_grupo, id_familia, descricao) VALUES (3, 3, 'LINGUIÇAS');
INSERT INTO kavro_pcp.grupo (id_grupo, id_familia, descricao) VALUES (4, 4, 'MIÚDOS BOVINOS');

-- Packaging weights are the outer box (kg); peso_embalagem_plastica is the wrap of
-- one piece, counted only for products packed piece by piece (embalagem_individual).
INSERT INTO kavro_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (1, 'CAIXA PAPELÃO 20 KG COM SACO', 0.800, 0, 0.000);
INSERT INTO kavro_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (2, 'CAIXA PAPELÃO 27 KG CONGELADOS', 0.900, 0, 0.000);
INSERT INTO kavro_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (3, 'CAIXA PAPELÃO 12 KG PEÇAS A VÁCUO', 0.600, 0, 0.020);
INSERT INTO kavro_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (4, 'CAIXA PAPELÃO 10 KG INDUSTRIALIZADOS', 0.500, 0, 0.000);
INSERT INTO kavro_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (5, 'CAIXA PAPELÃO 18 KG SUÍNOS', 0.700, 0, 0.000);
INSERT INTO kavro_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (6, 'CAIXA PAPELÃO 10 KG MIÚDOS', 0.400, 0, 0.000);

-- The material of a product carries its default label layout.
INSERT INTO kavro_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (510101, 'CONTRAFILÉ BOVINO RESFRIADO', 102, 11);
INSERT INTO kavro_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (510420, 'PATINHO BOVINO RESFRIADO', 102, 11);
INSERT INTO kavro_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (510205, 'ALCATRA COMPLETA BOVINA CONGELADA', 101, 12);
INSERT INTO kavro_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (510310, 'PICANHA BOVINA RESFRIADA', 101, 11);
INSERT INTO kavro_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (540105, 'LINGUIÇA TOSCANA CONGELADA', 101, 12);
INSERT INTO kavro_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (520215, 'COSTELA SUÍNA CONGELADA', 101, 12);
INSERT INTO kavro_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado) VALUES (530101, 'FÍGADO BOVINO CONGELADO', 102, 21);

-- Seven products, each with an active order item for today (see the orders).
-- 40105 is a standard-weight product: a net weight within 9.900-10.300 kg is
-- recorded as 10.000 kg.
INSERT INTO kavro_ven.produto
  (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, permite_peso_padrao, tipo_peso_padrao,
   quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume, peso_liquido, peso_bruto,
   tipo_classificacao, utiliza_gancheira, tara_gancheira, tara_carretilha, valida_producao_peso_padrao,
   variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, dias_validade, calcula_validade_sobre,
   exige_etiqueta_interna, sequencial_linha, codigo_material, id_grupo, codigo_almoxarifado, tipo_peca,
   codigo_unidade_medida, tara_producao)
VALUES
  (1001, '10101', 'CONTRAFILÉ BOVINO RESFRIADO', NULL, 1, 0, NULL,
   1, 0, 1, 'CAIXA', 20.000, 20.800,
   NULL, 0, 0.000, 0.000, 0,
   NULL, NULL, 30, 'E',
   0, 1, 510101, 1, 11, 'TRASEIRO',
   'KG', 0.000);
INSERT INTO kavro_ven.produto
  (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, permite_peso_padrao, tipo_peso_padrao,
   quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume, peso_liquido, peso_bruto,
   tipo_classificacao, utiliza_gancheira, tara_gancheira, tara_carretilha, valida_producao_peso_padrao,
   variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, dias_validade, calcula_validade_sobre,
   exige_etiqueta_interna, sequencial_linha, codigo_material, id_grupo, codigo_almoxarifado, tipo_peca,
   codigo_unidade_medida, tara_producao)
VALUES
  (1002, '10420', 'PATINHO BOVINO RESFRIADO', NULL, 1, 0, NULL,
   1, 0, 1, 'CAIXA', 18.000, 18.800,
   NULL, 0, 0.000, 0.000, 0,
   NULL, NULL, 30, 'E',
   0, 1, 510420, 1, 11, 'TRASEIRO',
   'KG', 0.000);
INSERT INTO kavro_ven.produto
  (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, permite_peso_padrao, tipo_peso_padrao,
   quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume, peso_liquido, peso_bruto,
   tipo_classificacao, utiliza_gancheira, tara_gancheira, tara_carretilha, valida_producao_peso_padrao,
   variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, dias_validade, calcula_validade_sobre,
   exige_etiqueta_interna, sequencial_linha, codigo_material, id_grupo, codigo_almoxarifado, tipo_peca,
   codigo_unidade_medida, tara_producao)
VALUES
  (1003, '10205', 'ALCATRA COMPLETA BOVINA CONGELADA', NULL, 2, 0, NULL,
   1, 0, 1, 'CAIXA', 22.000, 22.900,
   NULL, 0, 0.000, 0.000, 0,
   NULL, NULL, 365, 'E',
   0, 1, 510205, 1, 12, 'TRASEIRO',
   'KG', 0.000);
INSERT INTO kavro_ven.produto
  (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, permite_peso_padrao, tipo_peso_padrao,
   quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume, peso_liquido, peso_bruto,
   tipo_classificacao, utiliza_gancheira, tara_gancheira, tara_carretilha, valida_producao_peso_padrao,
   variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, dias_validade, calcula_validade_sobre,
   exige_etiqueta_interna, sequencial_linha, codigo_material, id_grupo, codigo_almoxarifado, tipo_peca,
   codigo_unidade_medida, tara_producao)
VALUES
  (1004, '10310', 'PICANHA BOVINA RESFRIADA EM PEÇAS', NULL, 3, 0, NULL,
   10, 1, 1, 'CAIXA', 12.000, 12.800,
   NULL, 0, 0.000, 0.000, 0,
   NULL, NULL, 30, 'E',
   0, 1, 510310, 1, 11, 'TRASEIRO',
   'KG', 0.000);
INSERT INTO kavro_ven.produto
  (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, permite_peso_padrao, tipo_peso_padrao,
   quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume, peso_liquido, peso_bruto,
   tipo_classificacao, utiliza_gancheira, tara_gancheira, tara_carretilha, valida_producao_peso_padrao,
   variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, dias_validade, calcula_validade_sobre,
   exige_etiqueta_interna, sequencial_linha, codigo_material, id_grupo, codigo_almoxarifado, tipo_peca,
   codigo_unidade_medida, tara_producao)
VALUES
  (1005, '40105', 'LINGUIÇA TOSCANA CONGELADA CX 10 KG', NULL, 4, 1, 'V',
   10, 0, 1, 'CAIXA', 10.000, 10.500,
   NULL, 0, 0.000, 0.000, 1,
   0.100, 0.300, 180, 'E',
   0, 3, 540105, 3, 12, NULL,
   'KG', 0.000);
INSERT INTO kavro_ven.produto
  (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, permite_peso_padrao, tipo_peso_padrao,
   quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume, peso_liquido, peso_bruto,
   tipo_classificacao, utiliza_gancheira, tara_gancheira, tara_carretilha, valida_producao_peso_padrao,
   variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, dias_validade, calcula_validade_sobre,
   exige_etiqueta_interna, sequencial_linha, codigo_material, id_grupo, codigo_almoxarifado, tipo_peca,
   codigo_unidade_medida, tara_producao)
VALUES
  (1006, '20215', 'COSTELA SUÍNA CONGELADA', NULL, 5, 0, NULL,
   1, 0, 1, 'CAIXA', 15.000, 15.700,
   NULL, 0, 0.000, 0.000, 0,
   NULL, NULL, 365, 'E',
   0, 2, 520215, 2, 12, 'COSTELA',
   'KG', 0.000);
INSERT INTO kavro_ven.produto
  (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, permite_peso_padrao, tipo_peso_padrao,
   quantidade_embalagem, embalagem_individual, embalagem_coletiva, especie_volume, peso_liquido, peso_bruto,
   tipo_classificacao, utiliza_gancheira, tara_gancheira, tara_carretilha, valida_producao_peso_padrao,
   variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, dias_validade, calcula_validade_sobre,
   exige_etiqueta_interna, sequencial_linha, codigo_material, id_grupo, codigo_almoxarifado, tipo_peca,
   codigo_unidade_medida, tara_producao)
VALUES
  (1007, '30101', 'FÍGADO BOVINO CONGELADO', NULL, 6, 0, NULL,
   1, 0, 1, 'CAIXA', 10.000, 10.400,
   NULL, 0, 0.000, 0.000, 0,
   NULL, NULL, 365, 'E',
   0, 4, 530101, 4, 21, NULL,
   'KG', 0.000);

INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1001, 1, 'CONTRAFILÉ BOVINO RESFRIADO');
INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1002, 1, 'PATINHO BOVINO RESFRIADO');
INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1003, 1, 'ALCATRA COMPLETA BOVINA CONGELADA');
INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1004, 1, 'PICANHA BOVINA RESFRIADA EM PEÇAS');
INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1005, 1, 'LINGUIÇA TOSCANA CONGELADA CX 10 KG');
INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1006, 1, 'COSTELA SUÍNA CONGELADA');
INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1007, 1, 'FÍGADO BOVINO CONGELADO');
INSERT INTO kavro_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (1002, 2, 'CHILLED BEEF KNUCKLE');

-- ---------------------------------------------------------------------------
-- Slaughter destinations and sales orders
-- ---------------------------------------------------------------------------
-- 1 MI: internal market (the destination of items without a sales order), no lots.
-- 2 UE: separation lots of 300 kg, closed after 1 h without production; the first
--       box and 2 random boxes of each lot are samples.
-- 3 CN: one lot per order, no sampling; an order must be finished before the next.
INSERT INTO kavro_pec.destino_abate
  (id_destino_abate, sigla, descricao, utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote,
   coleta_primeira_caixa_lote, coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote, coleta_ultima_caixa_lote,
   utiliza_coleta_lote, controle_lote_por_op, programado_op, modelo_rastreabilidade, mercado_interno, tipo_destino,
   utiliza_controle_peca, data_producao_data_abate, exige_etiqueta_interna)
VALUES (1, 'MI', 'MERCADO INTERNO', 0, NULL, NULL, NULL,
        0, 0, 0, 0,
        0, 0, 0, 'N', 1, 'D',
        0, 0, 0);
INSERT INTO kavro_pec.destino_abate
  (id_destino_abate, sigla, descricao, utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote,
   coleta_primeira_caixa_lote, coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote, coleta_ultima_caixa_lote,
   utiliza_coleta_lote, controle_lote_por_op, programado_op, modelo_rastreabilidade, mercado_interno, tipo_destino,
   utiliza_controle_peca, data_producao_data_abate, exige_etiqueta_interna)
VALUES (2, 'UE', 'UNIÃO EUROPEIA', 1, 300.000, 'UE{DD}{MM}{AA}-{PRODUTO}-{SEQ}', 0.041667,
        1, 1, 2, 0,
        1, 0, 0, 'B', 0, 'E',
        0, 0, 0);
INSERT INTO kavro_pec.destino_abate
  (id_destino_abate, sigla, descricao, utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote,
   coleta_primeira_caixa_lote, coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote, coleta_ultima_caixa_lote,
   utiliza_coleta_lote, controle_lote_por_op, programado_op, modelo_rastreabilidade, mercado_interno, tipo_destino,
   utiliza_controle_peca, data_producao_data_abate, exige_etiqueta_interna)
VALUES (3, 'CN', 'CHINA', 1, 1000.000, 'CN{AAAA}{MM}{DD}-{SEQ}', 0.083333,
        0, 0, 0, 0,
        0, 1, 1, 'S', 0, 'E',
        0, 0, 0);

INSERT INTO kavro_ven.ordem_venda (id_ordem_venda, id_destino_abate) VALUES (5001, 2);
INSERT INTO kavro_ven.ordem_venda (id_ordem_venda, id_destino_abate) VALUES (5002, 3);

-- ---------------------------------------------------------------------------
-- Production lines and who may run them
-- ---------------------------------------------------------------------------
-- Vendors talking TCP: Aplipack (the station connects to 127.0.0.1:47001),
-- Torfresma and WR Automação (the station listens on 47002 and 47003). Asuan is
-- reached through OPC (tags in the workstation parameters), line 1 and line 6
-- are scale stations (scale and reader from the workstation parameters).
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (1, 1, 'LINHA 01 - DESOSSA BOVINA (BALANÇA SERIAL)', 11, NULL,
        1, NULL, NULL, 'D', '1',
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, 103, 1, 3000, NULL,
        NULL, 1);
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (2, 1, 'LINHA 02 - EMBALAGEM A VÁCUO (APLIPACK)', 12, 'Aplipack',
        1, NULL, NULL, 'D', '1',
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, 103, 1, 5000, '127.0.0.1',
        47001, 1);
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (3, 1, 'LINHA 03 - CORTES ESPECIAIS (TORFRESMA)', 11, 'Torfresma',
        1, NULL, NULL, 'D', '1',
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, NULL, 0, 5000, '127.0.0.1',
        47002, 1);
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (4, 1, 'LINHA 04 - INDUSTRIALIZADOS (WR AUTOMAÇÃO)', 12, 'WR Automação',
        1, NULL, NULL, 'I', '1',
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, 103, 1, 5000, '127.0.0.1',
        47003, 1);
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (5, 1, 'LINHA 05 - CORTES SUÍNOS (ASUAN)', 12, 'Asuan',
        1, NULL, NULL, 'D', '1',
        0, 0, 0, 1,
        0, 0, 0, 0,
        NULL, NULL, 0, 5000, NULL,
        NULL, 1);
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (6, 2, 'LINHA 11 - MIÚDOS (BALANÇA TCP/IP)', 21, NULL,
        1, NULL, NULL, 'M', '2',
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, 103, 1, 3000, NULL,
        NULL, 1);
-- Lines the station must not offer: inactive, not automated, not assigned.
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (7, 1, 'LINHA 06 - DESOSSA SUÍNA (DESATIVADA)', 11, NULL,
        1, NULL, NULL, 'D', '1',
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, 103, 1, 3000, NULL,
        NULL, 0);
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (8, 1, 'LINHA 07 - MESA DE CORTES (MANUAL)', 11, NULL,
        0, NULL, NULL, 'D', '1',
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, NULL, 0, 3000, NULL,
        NULL, 1);
INSERT INTO kavro_pcp.linha_producao
  (id_linha_producao, codigo_empresa, descricao, codigo_almoxarifado_producao, fornecedor_esteira_automat,
   utiliza_esteira_automatizada, id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
   desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas,
   possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd,
   id_layout_etq_entrada_desossa, id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
   port_automatizacao, ativa)
VALUES (9, 1, 'LINHA 08 - SALA DE CORTES NOBRES', 11, NULL,
        1, NULL, NULL, 'D', '1',
        0, 0, 0, 0,
        0, 0, 0, 0,
        NULL, 103, 1, 3000, NULL,
        NULL, 1);

INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (1, 'PRODAUTO');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (2, 'PRODAUTO');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (3, 'PRODAUTO');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (4, 'PRODAUTO');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (5, 'PRODAUTO');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (6, 'PRODAUTO');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (7, 'PRODAUTO');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (8, 'PRODAUTO');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (1, 'POSTGRES');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (2, 'POSTGRES');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (3, 'POSTGRES');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (4, 'POSTGRES');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (5, 'POSTGRES');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (6, 'POSTGRES');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (7, 'POSTGRES');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (8, 'POSTGRES');
INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES (9, 'OPERADOR01');

-- Line processes. Line 1 weighs out two manual processes of the same group; its
-- order items belong to process 2 (the first one the station offers). The
-- vacuum packing of line 2 is weighed automatically and is not offered.
INSERT INTO kavro_pcp.processo (id_processo, descricao) VALUES (1, 'DESOSSA DO DIANTEIRO');
INSERT INTO kavro_pcp.processo (id_processo, descricao) VALUES (2, 'DESOSSA DO TRASEIRO');
INSERT INTO kavro_pcp.processo (id_processo, descricao) VALUES (3, 'EMBALAGEM A VÁCUO');
INSERT INTO kavro_pcp.processo (id_processo, descricao) VALUES (4, 'TOALETE E CLASSIFICAÇÃO');

INSERT INTO kavro_pcp.linha_producao_processo
  (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar,
   imprimir_etiqueta, codigo_almoxarifado)
VALUES (1, 1, 2, 1, 'A', 'M', 'TRASEIRO', 1, 11);
INSERT INTO kavro_pcp.linha_producao_processo
  (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar,
   imprimir_etiqueta, codigo_almoxarifado)
VALUES (2, 1, 4, 2, 'M', 'M', 'TRASEIRO', 1, 11);
INSERT INTO kavro_pcp.linha_producao_processo
  (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar,
   imprimir_etiqueta, codigo_almoxarifado)
VALUES (3, 2, 3, 1, 'A', 'A', 'VACUO', 1, 12);

-- ---------------------------------------------------------------------------
-- Workstation ESTACAO-DEMO: peripherals
-- ---------------------------------------------------------------------------
-- Scale frame (both scales): STX, the weight as eight characters with the point
-- ("0020.800", zero padded: the serial packet is trimmed, so leading blanks would
-- move the fields), the stability character 'E' (stable) or 'I' (moving), ETX.
-- The packet between STX and ETX is "0020.800E": weight at 1 (8 characters, 3
-- decimals), stability at 9. The barcode reader ends each 25-character reading
-- with a line feed (CR LF works as well).
INSERT INTO kavro_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES (1, 'BALANÇA GENÉRICA SERIAL', 'G', 0, NULL, NULL);
INSERT INTO kavro_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES (2, 'BALANÇA GENÉRICA TCP/IP', 'G', 0, NULL, NULL);

INSERT INTO kavro_pcp.parametro_balanca
  (id_parametro_balanca, codigo_empresa, estacao, balanca, armazena_buffer, bits_dados, bits_parada, bits_segundos,
   caracter_estab, caracter_zerada, controle_fluxo, fim_string, inicio_string, intervalo_peso, mascara_string_peso,
   numero_decimais, paridade, porta, posicoes_estab, posicoes_peso, quantidade_verificacao_peso, sleep, tamanho_string,
   utiliza_estabilizacao_balanca, variacao_verificacao_peso, plc_comunicacao, plc_tag_server, plc_tag_identificador,
   plc_tag_read_item1, plc_tag_write_item1, resolucao_impressora_zebra, utiliza_estabilizacao_balancao,
   usa_spool_impressao_etiqueta, terminal_sem_porta_serial, trocar_prod_balanca_zerada, porta_impressora_1,
   porta_impressora_2, terminal_dif, utiliza_rfid, porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor,
   bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
   enviar_feedback_leitor_serial, ativa_leitor_2, porta_leitor_2, tipo_leitor_2, string_inicio_leitor_2,
   string_fim_leitor_2, bits_segundos_leitor_2, bits_dados_leitor_2, bits_parada_leitor_2, paridade_leitor_2,
   controle_fluxo_leitor_2, env_feedback_leitor_serial_2, porta_leitor_ph, tipo_leitor_ph, bits_segundos_leitor_ph,
   bits_dados_leitor_ph, bits_parada_leitor_ph, paridade_leitor_ph, controle_fluxo_leitor_ph, utiliza_leitor_ph,
   string_inicio_leitor_ph, string_fim_leitor_ph, tamanho_medicao_ph, posicao_inicio_medicao_ph,
   numero_decimais_medicao_ph, equip_clas_confirmacao_auto, equip_clas_carc_ini_str, equip_clas_carc_fim_str,
   equip_clas_porta, equip_clas_bits_segundos, equip_clas_bits_dados, equip_clas_paridade, equip_clas_bits_parada,
   equip_clas_controle_fluxo, equip_clas_inicio_toucinho, equip_clas_tamanho_toucinho, equip_clas_inicio_lombo,
   equip_clas_tamanho_lombo, equip_clas_inicio_pcm, equip_clas_tamanho_pcm)
VALUES
  (1, 1, 'ESTACAO-DEMO', 'BALANÇA GENÉRICA SERIAL', 0, 8, 1, 9600,
   'E', 'I', 'NENHUM', 3, 2, 200, '0000.000',
   3, 'NENHUM', 'COM3', 9, 1, 2, 50, 8,
   1, 0, 'OPC', 'opc.tcp://127.0.0.1:47005', 'ns=2;s=ESTEIRA05.IDENTIFICADOR',
   'ns=2;s=ESTEIRA05.DADOS', 'ns=2;s=ESTEIRA05.CONFIRMACAO', '1', 1,
   0, 0, 0, 'LPT1',
   NULL, 0, 0, 'COM4', 'SERIAL', NULL, '
',
   9600, 8, 1, 'NENHUM', 'NENHUM',
   0, 0, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, 0,
   NULL, NULL, NULL, NULL,
   NULL, 0, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL,
   NULL, NULL, NULL);
INSERT INTO kavro_pcp.parametro_balanca
  (id_parametro_balanca, codigo_empresa, estacao, balanca, armazena_buffer, bits_dados, bits_parada, bits_segundos,
   caracter_estab, caracter_zerada, controle_fluxo, fim_string, inicio_string, intervalo_peso, mascara_string_peso,
   numero_decimais, paridade, porta, posicoes_estab, posicoes_peso, quantidade_verificacao_peso, sleep, tamanho_string,
   utiliza_estabilizacao_balanca, variacao_verificacao_peso, plc_comunicacao, plc_tag_server, plc_tag_identificador,
   plc_tag_read_item1, plc_tag_write_item1, resolucao_impressora_zebra, utiliza_estabilizacao_balancao,
   usa_spool_impressao_etiqueta, terminal_sem_porta_serial, trocar_prod_balanca_zerada, porta_impressora_1,
   porta_impressora_2, terminal_dif, utiliza_rfid, porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor,
   bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
   enviar_feedback_leitor_serial, ativa_leitor_2, porta_leitor_2, tipo_leitor_2, string_inicio_leitor_2,
   string_fim_leitor_2, bits_segundos_leitor_2, bits_dados_leitor_2, bits_parada_leitor_2, paridade_leitor_2,
   controle_fluxo_leitor_2, env_feedback_leitor_serial_2, porta_leitor_ph, tipo_leitor_ph, bits_segundos_leitor_ph,
   bits_dados_leitor_ph, bits_parada_leitor_ph, paridade_leitor_ph, controle_fluxo_leitor_ph, utiliza_leitor_ph,
   string_inicio_leitor_ph, string_fim_leitor_ph, tamanho_medicao_ph, posicao_inicio_medicao_ph,
   numero_decimais_medicao_ph, equip_clas_confirmacao_auto, equip_clas_carc_ini_str, equip_clas_carc_fim_str,
   equip_clas_porta, equip_clas_bits_segundos, equip_clas_bits_dados, equip_clas_paridade, equip_clas_bits_parada,
   equip_clas_controle_fluxo, equip_clas_inicio_toucinho, equip_clas_tamanho_toucinho, equip_clas_inicio_lombo,
   equip_clas_tamanho_lombo, equip_clas_inicio_pcm, equip_clas_tamanho_pcm)
VALUES
  (2, 2, 'ESTACAO-DEMO', 'BALANÇA GENÉRICA TCP/IP', 0, 8, 1, 9600,
   'E', 'I', 'NENHUM', 3, 2, 200, '0000.000',
   3, 'NENHUM', NULL, 9, 1, 2, 50, 8,
   1, 0, NULL, NULL, NULL,
   NULL, NULL, '1', 1,
   0, 0, 0, 'LPT1',
   NULL, 0, 0, 'COM4', 'SERIAL', NULL, '
',
   9600, 8, 1, 'NENHUM', 'NENHUM',
   0, 0, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, 0,
   NULL, NULL, NULL, NULL,
   NULL, 0, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL,
   NULL, NULL, NULL);

-- Scale items: company 1 default serial scale on COM3 and a reserve on COM5
-- (not default); company 2 TCP/IP scale at 127.0.0.1:47004. The TCP frames are
-- cut after STX to 9 characters, the same "0020.800E".
INSERT INTO kavro_pcp.parametro_balanca_item
  (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, ip, ip_porta, padrao, armazena_buffer,
   bits_dados, bits_parada, bits_segundos, caracter_estab, caracter_zerada, controle_fluxo, fim_string, inicio_string,
   intervalo_peso, mascara_string_peso, numero_decimais, paridade, porta, posicoes_estab, posicoes_peso,
   quantidade_verificacao_peso, sleep, tamanho_string, utiliza_estabilizacao_balanca, variacao_verificacao_peso,
   forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem, tamanho_buffer, comando_leitura_balanca,
   protocolo_captura_peso, comunicacao, detectar_porta_serial)
VALUES
  (11, 1, 1, 'BALANÇA DA LINHA 01', NULL, NULL, 1, 0,
   8, 1, 9600, 'E', 'I', 'NENHUM', 3, 2,
   200, '0000.000', 3, 'NENHUM', 'COM3', 9, 1,
   2, 50, 8, 1, 0,
   0, NULL, NULL, 0, NULL,
   0, 'S', 0);
INSERT INTO kavro_pcp.parametro_balanca_item
  (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, ip, ip_porta, padrao, armazena_buffer,
   bits_dados, bits_parada, bits_segundos, caracter_estab, caracter_zerada, controle_fluxo, fim_string, inicio_string,
   intervalo_peso, mascara_string_peso, numero_decimais, paridade, porta, posicoes_estab, posicoes_peso,
   quantidade_verificacao_peso, sleep, tamanho_string, utiliza_estabilizacao_balanca, variacao_verificacao_peso,
   forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem, tamanho_buffer, comando_leitura_balanca,
   protocolo_captura_peso, comunicacao, detectar_porta_serial)
VALUES
  (12, 1, 1, 'BALANÇA RESERVA', NULL, NULL, 0, 0,
   8, 1, 9600, 'E', 'I', 'NENHUM', 3, 2,
   200, '0000.000', 3, 'NENHUM', 'COM5', 9, 1,
   2, 50, 8, 1, 0,
   0, NULL, NULL, 0, NULL,
   0, 'S', 0);
INSERT INTO kavro_pcp.parametro_balanca_item
  (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, ip, ip_porta, padrao, armazena_buffer,
   bits_dados, bits_parada, bits_segundos, caracter_estab, caracter_zerada, controle_fluxo, fim_string, inicio_string,
   intervalo_peso, mascara_string_peso, numero_decimais, paridade, porta, posicoes_estab, posicoes_peso,
   quantidade_verificacao_peso, sleep, tamanho_string, utiliza_estabilizacao_balanca, variacao_verificacao_peso,
   forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem, tamanho_buffer, comando_leitura_balanca,
   protocolo_captura_peso, comunicacao, detectar_porta_serial)
VALUES
  (21, 2, 2, 'BALANÇA DE MIÚDOS', '127.0.0.1', 47004, 1, 0,
   NULL, NULL, NULL, 'E', 'I', NULL, 3, 2,
   200, '0000.000', 3, NULL, NULL, 9, 1,
   2, 50, 8, 1, 0,
   0, NULL, NULL, 9, NULL,
   0, 'I', 0);

-- ---------------------------------------------------------------------------
-- Production orders for today
-- ---------------------------------------------------------------------------
-- origem: the origin letter of the line ('P' for deboning lines, 'I', 'M').
-- Every item names its label layout; weight limits are net kilograms.
INSERT INTO kavro_pcp.tabela_pcp
  (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, id_linha_producao, data_programacao, origem, operacao,
   id_ordem_venda, lote_abate_etiqueta, id_familia, id_turno, data_fechamento, usuario_fechamento, data_encerramento)
VALUES (1001, 1, 'DESOSSA DO TRASEIRO - MERCADO INTERNO E UE', 1, 'A', 1, '{{HOJE}} 00:00:00', 'P', 'P',
        NULL, 0, 1, NULL, NULL, NULL, NULL);
INSERT INTO kavro_pcp.tabela_pcp
  (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, id_linha_producao, data_programacao, origem, operacao,
   id_ordem_venda, lote_abate_etiqueta, id_familia, id_turno, data_fechamento, usuario_fechamento, data_encerramento)
VALUES (1002, 1, 'EMBALAGEM A VÁCUO - CHINA', 1, 'A', 2, '{{HOJE}} 00:00:00', 'P', 'P',
        NULL, 0, 1, NULL, NULL, NULL, NULL);
INSERT INTO kavro_pcp.tabela_pcp
  (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, id_linha_producao, data_programacao, origem, operacao,
   id_ordem_venda, lote_abate_etiqueta, id_familia, id_turno, data_fechamento, usuario_fechamento, data_encerramento)
VALUES (1003, 1, 'PICANHA - MERCADO INTERNO', 1, 'A', 3, '{{HOJE}} 00:00:00', 'P', 'P',
        NULL, 0, 1, NULL, NULL, NULL, NULL);
INSERT INTO kavro_pcp.tabela_pcp
  (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, id_linha_producao, data_programacao, origem, operacao,
   id_ordem_venda, lote_abate_etiqueta, id_familia, id_turno, data_fechamento, usuario_fechamento, data_encerramento)
VALUES (1004, 1, 'LINGUIÇA TOSCANA', 1, 'A', 4, '{{HOJE}} 00:00:00', 'I', 'P',
        NULL, 0, 3, NULL, NULL, NULL, NULL);
INSERT INTO kavro_pcp.tabela_pcp
  (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, id_linha_producao, data_programacao, origem, operacao,
   id_ordem_venda, lote_abate_etiqueta, id_familia, id_turno, data_fechamento, usuario_fechamento, data_encerramento)
VALUES (1005, 1, 'CORTES SUÍNOS CONGELADOS', 1, 'A', 5, '{{HOJE}} 00:00:00', 'P', 'P',
        NULL, 0, 2, NULL, NULL, NULL, NULL);
INSERT INTO kavro_pcp.tabela_pcp
  (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, id_linha_producao, data_programacao, origem, operacao,
   id_ordem_venda, lote_abate_etiqueta, id_familia, id_turno, data_fechamento, usuario_fechamento, data_encerramento)
VALUES (1006, 2, 'MIÚDOS CONGELADOS', 1, 'A', 6, '{{HOJE}} 00:00:00', 'M', 'P',
        NULL, 0, 4, NULL, NULL, NULL, NULL);
-- The generic order: no programming date; company 1's default order.
INSERT INTO kavro_pcp.tabela_pcp
  (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, id_linha_producao, data_programacao, origem, operacao,
   id_ordem_venda, lote_abate_etiqueta, id_familia, id_turno, data_fechamento, usuario_fechamento, data_encerramento)
VALUES (1007, 1, 'ORDEM GENÉRICA - DESOSSA DO TRASEIRO', 9, 'A', 1, NULL, 'P', 'P',
        NULL, 0, 1, NULL, NULL, NULL, NULL);

-- contrafilé, mercado interno, line 1
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10011, 1001, 1001, 'A', 1, 2, NULL, NULL, '{{HOJE-1}} 00:00:00', 1, 'U', 200, 0, 0, NULL, 0, 10, NULL, NULL, 0, 15.000, 25.000, NULL, NULL, NULL, NULL, 1, NULL, 102, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);
-- patinho for the EU: lots of 300 kg with samples
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10012, 1001, 1002, 'A', 2, 2, NULL, NULL, '{{HOJE-1}} 00:00:00', 1, 'P', 600, 0, 0, 5001, 0, 10, NULL, NULL, 0, 14.000, 22.000, NULL, NULL, NULL, NULL, 1, NULL, 102, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);
-- alcatra for China: one lot per order
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10021, 1002, 1003, 'A', 1, NULL, NULL, NULL, '{{HOJE-1}} 00:00:00', 1, 'P', 440, 0, 0, 5002, 0, 8, NULL, 1, 0, 17.000, 27.000, NULL, NULL, NULL, NULL, 1, NULL, 101, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);
-- concluded: its 2 boxes are recorded below
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10022, 1002, 1001, 'C', 2, NULL, NULL, NULL, '{{HOJE-1}} 00:00:00', 1, 'U', 2, 2, 0, NULL, 0, 10, NULL, NULL, 0, 15.000, 25.000, NULL, NULL, NULL, NULL, 1, NULL, 101, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);
-- picanha, 6 to 14 pieces a box
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10031, 1003, 1004, 'A', 1, NULL, NULL, NULL, '{{HOJE-1}} 00:00:00', 1, 'U', 300, 0, 0, NULL, 6, 14, NULL, NULL, 0, 9.000, 15.000, NULL, NULL, NULL, NULL, 1, NULL, 101, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);
-- linguiça, standard weight
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10041, 1004, 1005, 'A', 1, NULL, NULL, NULL, NULL, 1, 'U', 500, 0, 0, NULL, 0, 20, NULL, 1, 0, 9.500, 10.500, NULL, NULL, NULL, NULL, 1, NULL, 101, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);
-- costela, 1 to 12 pieces a box
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10051, 1005, 1006, 'A', 1, NULL, NULL, NULL, '{{HOJE-1}} 00:00:00', 1, 'U', 300, 0, 0, NULL, 1, 12, NULL, 1, 0, 12.000, 18.000, NULL, NULL, NULL, NULL, 1, NULL, 101, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);
-- fígado, company 2
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10061, 1006, 1007, 'A', 1, NULL, NULL, NULL, '{{HOJE-1}} 00:00:00', 1, 'U', 400, 0, 0, NULL, 0, 10, NULL, 1, 0, 9.500, 10.800, NULL, NULL, NULL, NULL, 1, NULL, 102, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);
-- generic order
INSERT INTO kavro_pcp.item_tabela_pcp
  (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, id_processo,
   data_etiqueta, data_producao, data_abate, fator_rastreabilidade_desossa, tipo_unidade_medida,
   quantidade_produzir, quantidade_produzida, tolerancia, id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas,
   dias_validade, dias_congelamento, percentual_variacao_embalagem, limite_minimo_peso, limite_maximo_peso,
   id_parametro_lote, tara_ordem_producao, tara_embalagem, id_idioma, imprime_validade, sexo, id_layout_exp,
   id_layout_exp_reprocesso, imprime_etiqueta_pallet, id_layout_etiqueta_pallet, quantidade_produzida_pallet,
   unidade_produzida_pallet, enderecar_automaticamente, id_endereco_almoxarifado, pallet_distinto)
VALUES (10071, 1007, 1001, 'A', 1, 2, NULL, NULL, NULL, 1, 'U', 100000, 0, 0, NULL, 0, 10, NULL, NULL, 0, 15.000, 25.000, NULL, NULL, NULL, NULL, 1, NULL, 102, NULL, 0, NULL, NULL, NULL, 0, NULL, 0);

-- Time history of company 1's orders (production control): every order is
-- 'Iniciada'; the default order's newest row is 'S', the programmed orders' 'A'.
INSERT INTO kavro_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, data_fim, situacao, usuario)
VALUES (1, 1001, '{{HOJE}} 05:00:00', NULL, 'A', 'PRODAUTO');
INSERT INTO kavro_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, data_fim, situacao, usuario)
VALUES (2, 1002, '{{HOJE}} 05:00:00', NULL, 'A', 'PRODAUTO');
INSERT INTO kavro_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, data_fim, situacao, usuario)
VALUES (3, 1003, '{{HOJE}} 05:00:00', NULL, 'A', 'PRODAUTO');
INSERT INTO kavro_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, data_fim, situacao, usuario)
VALUES (4, 1004, '{{HOJE}} 05:00:00', NULL, 'A', 'PRODAUTO');
INSERT INTO kavro_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, data_fim, situacao, usuario)
VALUES (5, 1005, '{{HOJE}} 05:00:00', NULL, 'A', 'PRODAUTO');
INSERT INTO kavro_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, data_fim, situacao, usuario)
VALUES (6, 1007, '{{HOJE-1}} 05:00:00', NULL, 'S', 'PRODAUTO');

-- ---------------------------------------------------------------------------
-- Pre-labels of today (ids 70LLNNN by line LL)
-- ---------------------------------------------------------------------------
-- A scale station reads the pre-label as 25 characters: product code (9 digits),
-- pre-label id (10 digits), 'R', '1', '0', pieces (2 digits), '%'; for example
-- "0000101010007001001R1003%". The Aplipack boxes carry an alphanumeric id
-- (id_alfa) as well.
-- line 1, contrafilé 10101 (order 1001)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001001, NULL, 1, 1001, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:01:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001002, NULL, 1, 1001, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:02:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001003, NULL, 1, 1001, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:03:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001004, NULL, 1, 1001, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:04:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001005, NULL, 1, 1001, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:05:00', NULL, 0, NULL, NULL, 0);
-- produced (boxes 00900001001 and 00900002001)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001006, NULL, 1, 1001, 1001, 'N', NULL, 20.350, 0.800, 3, NULL, '{{HOJE}} 05:06:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001007, NULL, 1, 1001, 1001, 'N', NULL, 19.870, 0.800, 2, NULL, '{{HOJE}} 05:07:00', NULL, 0, NULL, NULL, 0);
-- line 1, patinho 10420 for the EU (order 1001)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001011, NULL, 1, 1002, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:11:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001012, NULL, 1, 1002, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:12:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001013, NULL, 1, 1002, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:13:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001014, NULL, 1, 1002, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:14:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001015, NULL, 1, 1002, 1001, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:15:00', NULL, 0, NULL, NULL, 0);
-- chosen as sample, not collected yet
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7001016, NULL, 1, 1002, 1001, 'S', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:16:00', NULL, 0, NULL, NULL, 0);
-- line 2 (Aplipack), alcatra 10205 (order 1002)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7002001, 'AP02001', 2, 1003, 1002, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:21:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7002002, 'AP02002', 2, 1003, 1002, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:22:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7002003, 'AP02003', 2, 1003, 1002, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:23:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7002004, 'AP02004', 2, 1003, 1002, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:24:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7002005, 'AP02005', 2, 1003, 1002, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:25:00', NULL, 0, NULL, NULL, 0);
-- produced for the concluded item 10022
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7002011, 'AP02011', 2, 1001, 1002, 'N', NULL, 20.100, 0.800, 2, NULL, '{{HOJE}} 05:31:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7002012, 'AP02012', 2, 1001, 1002, 'N', NULL, 19.650, 0.800, 2, NULL, '{{HOJE}} 05:32:00', NULL, 0, NULL, NULL, 0);
-- line 3 (Torfresma), picanha 10310 (order 1003)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7003001, NULL, 3, 1004, 1003, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:36:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7003002, NULL, 3, 1004, 1003, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:37:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7003003, NULL, 3, 1004, 1003, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:38:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7003004, NULL, 3, 1004, 1003, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:39:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7003005, NULL, 3, 1004, 1003, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:40:00', NULL, 0, NULL, NULL, 0);
-- line 4 (WR Automação), linguiça 40105 (order 1004)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7004001, NULL, 4, 1005, 1004, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:41:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7004002, NULL, 4, 1005, 1004, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:42:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7004003, NULL, 4, 1005, 1004, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:43:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7004004, NULL, 4, 1005, 1004, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:44:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7004005, NULL, 4, 1005, 1004, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:45:00', NULL, 0, NULL, NULL, 0);
-- line 5 (Asuan), costela 20215 (order 1005)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7005001, NULL, 5, 1006, 1005, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:46:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7005002, NULL, 5, 1006, 1005, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:47:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7005003, NULL, 5, 1006, 1005, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:48:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7005004, NULL, 5, 1006, 1005, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:49:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7005005, NULL, 5, 1006, 1005, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:50:00', NULL, 0, NULL, NULL, 0);
-- line 6 (TCP scale, company 2), fígado 30101 (order 1006)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7006001, NULL, 6, 1007, 1006, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:51:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7006002, NULL, 6, 1007, 1006, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:52:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7006003, NULL, 6, 1007, 1006, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:53:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7006004, NULL, 6, 1007, 1006, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:54:00', NULL, 0, NULL, NULL, 0);
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7006005, NULL, 6, 1007, 1006, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:55:00', NULL, 0, NULL, NULL, 0);
-- produced (box 00900005)
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7006006, NULL, 6, 1007, 1006, 'N', NULL, 10.020, 0.400, 4, NULL, '{{HOJE}} 05:56:00', NULL, 0, NULL, NULL, 0);
-- a pre-label of the inactive line 7
INSERT INTO kavro_pcp.pre_etiqueta
  (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,
   data_coleta_amostra, peso_liquido, tara, pecas, id_lote_separacao, data_criacao, sequencia_etiqueta,
   amostra_automatica, user_separacao_amostra, data_separacao_amostra, ultima_etiqueta_lote)
VALUES (7007001, NULL, 7, 1001, NULL, 'N', NULL, NULL, NULL, NULL, NULL, '{{HOJE}} 05:57:00', NULL, 0, NULL, NULL, 0);

-- ---------------------------------------------------------------------------
-- Production already recorded today, and the station's journal
-- ---------------------------------------------------------------------------
-- Line 1: two boxes of contrafilé, one box rejected for weight, one reading without pre-label.
INSERT INTO kavro_pcp.lote_entrada
  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento,
   data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via, reprocessamento, reimpressao,
   producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao,
   id_idioma, data_impressa, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao,
   codigo_sif, data_abate, cancelado, data_criacao)
VALUES (900001, '00900001001', '{{HOJE}} 00:00:00', 1001, 20.350, 10, 'PRD', '{{HOJE+30}} 00:00:00', 3, 1, 0.800, 0, 0, 0, 0, 1, 0, 11, 0.000, 0.800, '{{HOJE}} 00:00:00', 'PRODAUTO', 1, '{{HOJE}} 00:00:00', 'P', 'ESTACAO-DEMO', 1001, 10011, 1, '4127', '{{HOJE-1}} 00:00:00', 0, '{{HOJE}} 06:10:12');
INSERT INTO kavro_pcp.producao_automatica
  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao,
   usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
VALUES (900001, 1, 7001006, 900001, '{{HOJE}} 00:00:00', '{{HOJE}} 06:10:12', 'PRODAUTO', '0000101010007001006R1003%21150g', 'Gerado Lote Entrada', 1001, 1);
INSERT INTO kavro_pcp.lote_entrada
  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento,
   data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via, reprocessamento, reimpressao,
   producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao,
   id_idioma, data_impressa, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao,
   codigo_sif, data_abate, cancelado, data_criacao)
VALUES (900002, '00900002001', '{{HOJE}} 00:00:00', 1001, 19.870, 10, 'PRD', '{{HOJE+30}} 00:00:00', 2, 1, 0.800, 0, 0, 0, 0, 1, 0, 11, 0.000, 0.800, '{{HOJE}} 00:00:00', 'PRODAUTO', 1, '{{HOJE}} 00:00:00', 'P', 'ESTACAO-DEMO', 1001, 10011, 1, '4127', '{{HOJE-1}} 00:00:00', 0, '{{HOJE}} 06:12:40');
INSERT INTO kavro_pcp.producao_automatica
  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao,
   usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
VALUES (900002, 1, 7001007, 900002, '{{HOJE}} 00:00:00', '{{HOJE}} 06:12:40', 'PRODAUTO', '0000101010007001007R1002%20670g', 'Gerado Lote Entrada', 1001, 1);
INSERT INTO kavro_pcp.producao_automatica
  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao,
   usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
VALUES (900003, 1, 7001003, NULL, NULL, '{{HOJE}} 06:15:05', 'PRODAUTO', '0000101010007001003R1002%14200g', 'ERROR_0008: Peso abaixo do permitido', NULL, 1);
INSERT INTO kavro_pcp.producao_automatica
  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao,
   usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
VALUES (900004, 1, NULL, NULL, NULL, '{{HOJE}} 06:16:30', 'PRODAUTO', '0000101010000000000R1002%20500g', 'ERROR_0001: Não leitura de pré-etiqueta na balança', NULL, 1);
-- Line 2: the two boxes that concluded item 10022.
INSERT INTO kavro_pcp.lote_entrada
  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento,
   data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via, reprocessamento, reimpressao,
   producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao,
   id_idioma, data_impressa, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao,
   codigo_sif, data_abate, cancelado, data_criacao)
VALUES (900003, '00900003001', '{{HOJE}} 00:00:00', 1001, 20.100, 10, 'PRD', '{{HOJE+30}} 00:00:00', 2, 1, 0.800, 0, 0, 0, 0, 1, 0, 12, 0.000, 0.800, '{{HOJE}} 00:00:00', 'PRODAUTO', 1, '{{HOJE}} 00:00:00', 'P', 'ESTACAO-DEMO', 1002, 10022, 2, '4127', '{{HOJE-1}} 00:00:00', 0, '{{HOJE}} 06:20:00');
INSERT INTO kavro_pcp.producao_automatica
  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao,
   usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
VALUES (900005, 2, 7002011, 900003, '{{HOJE}} 00:00:00', '{{HOJE}} 06:20:00', 'PRODAUTO', '0000101010007002011R1002%20900g', 'Gerado Lote Entrada', 1002, 1);
INSERT INTO kavro_pcp.lote_entrada
  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento,
   data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via, reprocessamento, reimpressao,
   producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao,
   id_idioma, data_impressa, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao,
   codigo_sif, data_abate, cancelado, data_criacao)
VALUES (900004, '00900004001', '{{HOJE}} 00:00:00', 1001, 19.650, 10, 'PRD', '{{HOJE+30}} 00:00:00', 2, 1, 0.800, 0, 0, 0, 0, 1, 0, 12, 0.000, 0.800, '{{HOJE}} 00:00:00', 'PRODAUTO', 1, '{{HOJE}} 00:00:00', 'P', 'ESTACAO-DEMO', 1002, 10022, 2, '4127', '{{HOJE-1}} 00:00:00', 0, '{{HOJE}} 06:21:10');
INSERT INTO kavro_pcp.producao_automatica
  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao,
   usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
VALUES (900006, 2, 7002012, 900004, '{{HOJE}} 00:00:00', '{{HOJE}} 06:21:10', 'PRODAUTO', '0000101010007002012R1002%20450g', 'Gerado Lote Entrada', 1002, 1);
-- Line 6 (company 2): one box of fígado.
INSERT INTO kavro_pcp.lote_entrada
  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento,
   data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via, reprocessamento, reimpressao,
   producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao,
   id_idioma, data_impressa, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_linha_producao,
   codigo_sif, data_abate, cancelado, data_criacao)
VALUES (900005, '00900005', '{{HOJE}} 00:00:00', 1007, 10.020, 13, 'MIU', '{{HOJE+365}} 00:00:00', 4, 1, 0.400, 0, 0, 0, 0, 1, 0, 21, 0.000, 0.400, '{{HOJE}} 00:00:00', 'PRODAUTO', 1, '{{HOJE}} 00:00:00', 'M', 'ESTACAO-DEMO', 1006, 10061, 6, '3390', '{{HOJE-1}} 00:00:00', 0, '{{HOJE}} 06:30:00');
INSERT INTO kavro_pcp.producao_automatica
  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao,
   usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
VALUES (900007, 6, 7006006, 900005, '{{HOJE}} 00:00:00', '{{HOJE}} 06:30:00', 'PRODAUTO', '0000301010007006006R1004%10420g', 'Gerado Lote Entrada', 1006, 1);

COMMIT;
