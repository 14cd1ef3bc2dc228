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
    <name>prodauto::dialogs::SearchDialog</name>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>Localizar</source>
        <translation>Localizar</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <location filename="../dialogs/searchstatement.cpp"/>
        <source>Iniciado</source>
        <translation>Comienza con</translation>
    </message>
    <message>
        <location filename="../dialogs/searchstatement.cpp"/>
        <source>Finalizado</source>
        <translation>Termina con</translation>
    </message>
    <message>
        <location filename="../dialogs/searchstatement.cpp"/>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal2.cpp"/>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Selecionar todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Desmarcar todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Inverter seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>¡Indique una de las situaciones, &quot;Activo&quot; o &quot;Inactivo&quot;!</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal.cpp"/>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal.cpp"/>
        <source>Iniciado por</source>
        <translation>Comienza con</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal.cpp"/>
        <source>Finalizado por</source>
        <translation>Termina con</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal.cpp"/>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
</context>
<context>
    <name>prodauto::station::TF_ProducaoAutomatizada</name>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="593"/>
        <source>Caixas sem etiqueta: %1</source>
        <translation>Cajas sin etiqueta: %1</translation>
    </message>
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
