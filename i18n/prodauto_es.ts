<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>JournalModel</name>
    <message>
        <location filename="../station/journalmodel.cpp" line="27"/>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="28"/>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="29"/>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="30"/>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="31"/>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="32"/>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="33"/>
        <source>Peso Liquido</source>
        <translation>Peso Neto</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="34"/>
        <source>Qtd</source>
        <translation>Cant</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="35"/>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="36"/>
        <source>Número</source>
        <translation>Número</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="37"/>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>prodauto::TF_Erro</name>
    <message>
        <location filename="../common/tf_erro.cpp" line="30"/>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <location filename="../common/tf_erro.cpp" line="49"/>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <location filename="../common/tf_erro.cpp" line="57"/>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <location filename="../common/tf_erro.cpp" line="58"/>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>prodauto::TF_MensagemPadrao</name>
    <message>
        <location filename="../common/tf_mensagempadrao.cpp" line="23"/>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <location filename="../common/tf_mensagempadrao.cpp" line="42"/>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <location filename="../common/tf_mensagempadrao.cpp" line="44"/>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <location filename="../common/tf_mensagempadrao.cpp" line="45"/>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>prodauto::station::TF_ProducaoAutomatizada</name>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="88"/>
        <location filename="../station/tf_producaoautomatizada.cpp" line="347"/>
        <source>Produção Automática - Asuan</source>
        <translation>Producción Automática - Asuan</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="139"/>
        <source>Linha de Produção</source>
        <translation>Línea de Producción</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="140"/>
        <source>Data de Produção</source>
        <translation>Fecha de Producción</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="141"/>
        <source>Estação de Trabalho</source>
        <translation>Estación de Trabajo</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="154"/>
        <source>Atualizar registros</source>
        <translation>Actualizar registros</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="159"/>
        <source>Imprimir tabela de erros</source>
        <translation>Imprimir tabla de errores</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="226"/>
        <source>Legendas:</source>
        <translation>Leyendas:</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="230"/>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="235"/>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="240"/>
        <source>Parar Automação Asuan</source>
        <translation>Detener Automatización Asuan</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="260"/>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="262"/>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar Proceso Automáticamente</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="348"/>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción Automática - Conexión Balanza/Lector Serial</translation>
    </message>
</context>
</TS>
