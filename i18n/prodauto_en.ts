<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>JournalModel</name>
    <message>
        <location filename="../station/journalmodel.cpp" line="27"/>
        <source>Registro</source>
        <translation>Recorded</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="28"/>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="29"/>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="30"/>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="31"/>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="32"/>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="33"/>
        <source>Peso Liquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="34"/>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="35"/>
        <source>OP</source>
        <translation>PO</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="36"/>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <location filename="../station/journalmodel.cpp" line="37"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>prodauto::TF_Erro</name>
    <message>
        <location filename="../common/tf_erro.cpp" line="30"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location filename="../common/tf_erro.cpp" line="49"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../common/tf_erro.cpp" line="57"/>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <location filename="../common/tf_erro.cpp" line="58"/>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>prodauto::TF_MensagemPadrao</name>
    <message>
        <location filename="../common/tf_mensagempadrao.cpp" line="23"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location filename="../common/tf_mensagempadrao.cpp" line="42"/>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <location filename="../common/tf_mensagempadrao.cpp" line="44"/>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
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
        <translation>Search </translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <location filename="../dialogs/searchdialog.cpp"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <location filename="../dialogs/searchstatement.cpp"/>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location filename="../dialogs/searchstatement.cpp"/>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location filename="../dialogs/searchstatement.cpp"/>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal2.cpp"/>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Selecionar todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Desmarcar todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Inverter seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal5report.cpp"/>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Choose one of the states, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal.cpp"/>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal.cpp"/>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal.cpp"/>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location filename="../dialogs/tf_pesquisaglobal.cpp"/>
        <source>Erro no filtro!</source>
        <translation>Filter error!</translation>
    </message>
</context>
<context>
    <name>prodauto::station::TF_ProducaoAutomatizada</name>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="593"/>
        <source>Caixas sem etiqueta: %1</source>
        <translation>Boxes without label: %1</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="88"/>
        <location filename="../station/tf_producaoautomatizada.cpp" line="347"/>
        <source>Produção Automática - Asuan</source>
        <translation>Automatic Production - Asuan</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="139"/>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="140"/>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="141"/>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="154"/>
        <source>Atualizar registros</source>
        <translation>Refresh records</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="159"/>
        <source>Imprimir tabela de erros</source>
        <translation>Print error table</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="226"/>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="230"/>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="235"/>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="240"/>
        <source>Parar Automação Asuan</source>
        <translation>Stop Asuan Automation</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="260"/>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="262"/>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart Process Automatically</translation>
    </message>
    <message>
        <location filename="../station/tf_producaoautomatizada.cpp" line="348"/>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automatic Production - Scale/Serial Reader Connection</translation>
    </message>
</context>
</TS>
