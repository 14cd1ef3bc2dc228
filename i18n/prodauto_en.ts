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
    <message>
        <source>Detalhes</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>A operação não pôde ser concluída. Os detalhes técnicos estão em &quot;Detalhes&quot;.</source>
        <translation>The operation could not be completed. The technical details are under &quot;Details&quot;.</translation>
    </message>
    <message>
        <source>Mensagem do banco de dados:</source>
        <translation>Message from the database:</translation>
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
        <source>Escolha a linha e pressione F10 / Iniciar</source>
        <translation>Choose the line and press F10 / Start</translation>
    </message>
    <message>
        <source>Parado: %1 - pressione F10 / Iniciar para reiniciar</source>
        <translation>Stopped: %1 - press F10 / Start to start again</translation>
    </message>
    <message>
        <source>Etiqueta da caixa %1 enviada à impressora.</source>
        <translation>Label of box %1 sent to the printer.</translation>
    </message>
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
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting to start the process...</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for weighing...</translation>
    </message>
    <message>
        <source>Reiniciando automaticamente em %1 s...</source>
        <translation>Restarting automatically in %1 s...</translation>
    </message>
    <message>
        <source>Reimprimir etiqueta</source>
        <translation>Reprint label</translation>
    </message>
    <message>
        <source>Reimprimir a etiqueta da última caixa ou da caixa selecionada</source>
        <translation>Reprint the label of the last box or of the selected box</translation>
    </message>
    <message>
        <source>Segunda via da caixa %1 enviada à impressora.</source>
        <translation>Second copy of box %1 sent to the printer.</translation>
    </message>
</context>
<context>
    <name>prodauto::station::TThreadLeitura</name>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Available - Waiting for the Aplipack server...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Available - Waiting for reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Available - Waiting...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Running process...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Processing reply...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Reading weight...</translation>
    </message>
    <message>
        <source>Sem comunicação: %1 - reconectando...</source>
        <translation>No communication: %1 - reconnecting...</translation>
    </message>
</context>
<context>
    <name>prodauto::station::LastPackagePanel</name>
    <message>
        <source>ACEITA</source>
        <translation>ACCEPTED</translation>
    </message>
    <message>
        <source>AMOSTRA</source>
        <translation>SAMPLE</translation>
    </message>
    <message>
        <source>REJEITADA – %1</source>
        <translation>REJECTED – %1</translation>
    </message>
    <message>
        <source>permitido %1 a %2 kg</source>
        <translation>allowed %1 to %2 kg</translation>
    </message>
    <message>
        <source>Última caixa: -</source>
        <translation>Last box: -</translation>
    </message>
    <message>
        <source>Caixa %1</source>
        <translation>Box %1</translation>
    </message>
    <message>
        <source>%1 kg</source>
        <translation>%1 kg</translation>
    </message>
    <message>
        <source>Aceita</source>
        <translation>Accepted</translation>
    </message>
</context>
<context>
    <name>ErrorTexts</name>
    <message>
        <source>ERROR_0001: Não leitura de pré-etiqueta na balança</source>
        <translation>ERROR_0001: Pre-label not read at the scale</translation>
    </message>
    <message>
        <source>ERROR_0002: Não leitura de peso na balança</source>
        <translation>ERROR_0002: Weight not read at the scale</translation>
    </message>
    <message>
        <source>ERROR_0003: Peso fora do range ou diferente com o primário</source>
        <translation>ERROR_0003: Weight out of range or different from the primary</translation>
    </message>
    <message>
        <source>ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)</source>
        <translation>ERROR_0004: Code not generated at boxing (box does not exist)</translation>
    </message>
    <message>
        <source>ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)</source>
        <translation>ERROR_0005: Code with box label already generated (box already used)</translation>
    </message>
    <message>
        <source>ERROR_0006: Código sem ordem de produção</source>
        <translation>ERROR_0006: Code without production order</translation>
    </message>
    <message>
        <source>ERROR_0007: Peso médio não coincide com pesagem</source>
        <translation>ERROR_0007: Average weight does not match the weighing</translation>
    </message>
    <message>
        <source>ERROR_0008: Peso abaixo do permitido</source>
        <translation>ERROR_0008: Weight below the allowed</translation>
    </message>
    <message>
        <source>ERROR_0009: Peso acima do permitido</source>
        <translation>ERROR_0009: Weight above the allowed</translation>
    </message>
    <message>
        <source>ERROR_0010: Não leitura de quantidade de peças</source>
        <translation>ERROR_0010: Piece count not read</translation>
    </message>
    <message>
        <source>ERROR_0011: Quantidade de peças abaixo do permitido</source>
        <translation>ERROR_0011: Piece count below the allowed</translation>
    </message>
    <message>
        <source>ERROR_0012: Quantidade de peças acima do permitido</source>
        <translation>ERROR_0012: Piece count above the allowed</translation>
    </message>
    <message>
        <source>ERROR_0013: Quantidade de OP acima do permitido</source>
        <translation>ERROR_0013: Order quantity above the allowed</translation>
    </message>
    <message>
        <source>ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática</source>
        <translation>ERROR_0014: Production line not active or not an automated line</translation>
    </message>
    <message>
        <source>ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos</source>
        <translation>ERROR_0015: Standard weight outside the allowed minimum and maximum</translation>
    </message>
    <message>
        <source>ERROR_0016: Item já concluído!</source>
        <translation>ERROR_0016: Item already completed!</translation>
    </message>
    <message>
        <source>ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!</source>
        <translation>ERROR_0017: The piece count exceeds what remains possible from the raw material that entered production!</translation>
    </message>
    <message>
        <source>ERROR_0018: Coleta de amostra não realizada!</source>
        <translation>ERROR_0018: Sample not collected!</translation>
    </message>
    <message>
        <source>ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.</source>
        <translation>ERROR_0019: Label layout differs in the allowed character size.</translation>
    </message>
    <message>
        <source>ERROR_0020: Caixa selecionada para amostra.</source>
        <translation>ERROR_0020: Box selected as a sample.</translation>
    </message>
    <message>
        <source>ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!</source>
        <translation>ERROR_0021: This order already reached the weight planned for this product!</translation>
    </message>
    <message>
        <source>ERROR_0022: Falta pesar o restante da O.P</source>
        <translation>ERROR_0022: The rest of the order is still to be weighed</translation>
    </message>
    <message>
        <source>ERROR_0023: Não leitura de pré-etiqueta na Aplipack</source>
        <translation>ERROR_0023: Pre-label not read at the Aplipack</translation>
    </message>
    <message>
        <source>ERROR_0024: Timeout do leitor (ERRO1) Torfresma</source>
        <translation>ERROR_0024: Reader time-out (ERRO1) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0025: Falha na leitura (ERRO2) Torfresma</source>
        <translation>ERROR_0025: Reading failure (ERRO2) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma</source>
        <translation>ERROR_0026: Scale communication failure (ERRO3) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0027: Falha balança (ERRO4) Torfresma</source>
        <translation>ERROR_0027: Scale failure (ERRO4) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0028: Timeout do leitor (No Read) WR</source>
        <translation>ERROR_0028: Reader time-out (No Read) WR</translation>
    </message>
    <message>
        <source>ERROR_9992: Erro na impressão da etiqueta testeira</source>
        <translation>ERROR_9992: Error printing the head label</translation>
    </message>
    <message>
        <source>ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag&apos;s divergente</source>
        <translation>ERROR_9993: Error building the reading structure: tag count differs</translation>
    </message>
    <message>
        <source>ERROR_9994: Erro ao buscar nomes da tag&apos;s na tabela de parâmetros</source>
        <translation>ERROR_9994: Error reading the tag names from the parameter table</translation>
    </message>
    <message>
        <source>ERROR_9995: Tag referente ao servidor divergente ou não parametrizada</source>
        <translation>ERROR_9995: Server tag differs or is not set up</translation>
    </message>
    <message>
        <source>ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada</source>
        <translation>ERROR_9996: Reading identifier tag differs or is not set up</translation>
    </message>
    <message>
        <source>ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada</source>
        <translation>ERROR_9997: Scale data tag differs or is not set up</translation>
    </message>
    <message>
        <source>ERROR_9998: Tag referente a confirmação de leitura divergente ou não parametrizada</source>
        <translation>ERROR_9998: Reading confirmation tag differs or is not set up</translation>
    </message>
    <message>
        <source>ERROR_9999: Erro geral</source>
        <translation>ERROR_9999: General error</translation>
    </message>
    <message>
        <source>Gerado Lote Entrada</source>
        <translation>Input lot created</translation>
    </message>
    <message>
        <source>Falha de comunicação com %1: %2</source>
        <translation>Communication failure with %1: %2</translation>
    </message>
    <message>
        <source>Comunicação restabelecida com %1</source>
        <translation>Communication restored with %1</translation>
    </message>
    <message>
        <source>Reinício automático da estação após erro (%1º)</source>
        <translation>Automatic restart of the station after an error (no. %1)</translation>
    </message>
</context>
<context>
    <name>TGeraEtiquetaTesteira</name>
    <message>
        <source>Linha %1</source>
        <translation>Line %1</translation>
    </message>
    <message>
        <source>Caixa %1</source>
        <translation>Box %1</translation>
    </message>
</context>
<context>
    <name>prodauto::station::ShiftCountersLabel</name>
    <message>
        <source> - Rejeitos: %1</source>
        <translation> - Rejects: %1</translation>
    </message>
    <message>
        <source> - Amostras: %1</source>
        <translation> - Samples: %1</translation>
    </message>
    <message>
        <source>Produzido: %1 caixas, %2 kg</source>
        <translation>Produced: %1 boxes, %2 kg</translation>
    </message>
    <message>
        <source> - %1 caixas/hora</source>
        <translation> - %1 boxes/hour</translation>
    </message>
    <message>
        <source> - Rejeitos: %1 (%2)</source>
        <translation> - Rejects: %1 (%2)</translation>
    </message>
    <message>
        <source> - Rejeitos: 0</source>
        <translation> - Rejects: 0</translation>
    </message>
</context>
<context>
    <name>prodauto::station::EquipmentStatusStrip</name>
    <message>
        <source>Verificando</source>
        <translation>Checking</translation>
    </message>
    <message>
        <source>Diz estar pronta de novo; volta a OK com a próxima etiqueta</source>
        <translation>Says it is ready again; back to OK with the next label</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>Esteira</source>
        <translation>Conveyor</translation>
    </message>
    <message>
        <source>Impressora</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>Banco de dados</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Aguardando</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Ainda não visto funcionando desde o início da estação</source>
        <translation>Not seen working since the station started</translation>
    </message>
    <message>
        <source>Sem resposta</source>
        <translation>No response</translation>
    </message>
    <message>
        <source>Ligado, mas sem resposta da última vez que foi usado</source>
        <translation>Connected, but no response the last time it was used</translation>
    </message>
    <message>
        <source>Falha</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>visto às %1</source>
        <translation>seen at %1</translation>
    </message>
    <message>
        <source>não visto</source>
        <translation>not seen</translation>
    </message>
    <message>
        <source>Visto funcionando às %1</source>
        <translation>Seen working at %1</translation>
    </message>
    <message>
        <source>Última falha às %1: %2</source>
        <translation>Last failure at %1: %2</translation>
    </message>
</context>
<context>
    <name>prodauto::report::ReportViewer</name>
    <message>
        <source>Gerando páginas...</source>
        <translation>Generating pages...</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Imprimindo...</source>
        <translation>Printing...</translation>
    </message>
    <message>
        <source>A impressão falhou.</source>
        <translation>Printing failed.</translation>
    </message>
</context>
<context>
    <name>prodauto::dialogs::TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>prodauto::dialogs::TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>prodauto::dialogs::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
</context>
<context>
    <name>prodauto::dialogs::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>A impressão falhou.</source>
        <translation>Printing failed.</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting Posting Inconsistencies</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Issued:</translation>
    </message>
    <message>
        <source>Pag.:</source>
        <translation>Page:</translation>
    </message>
</context>
<context>
    <name>prodauto::station::ErrorTableSheet</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>PLC / ERP Error Table</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>DataMatrix Code</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Error Description</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Não leitura de pré-etiqueta na balança</source>
        <translation>Pre-label not read at the scale</translation>
    </message>
    <message>
        <source>Não leitura de peso na balança</source>
        <translation>Weight not read at the scale</translation>
    </message>
    <message>
        <source>Peso fora do range ou diferente com o primário</source>
        <translation>Weight out of range or different from the primary</translation>
    </message>
    <message>
        <source>Código não gerado no encaixotamento (Caixa não existe)</source>
        <translation>Code not generated at boxing (Box does not exist)</translation>
    </message>
    <message>
        <source>Código com etiqueta de caixa gerada (Caixa já utilizada)</source>
        <translation>Code with a box label already generated (Box already used)</translation>
    </message>
    <message>
        <source>Código sem ordem de produção</source>
        <translation>Code without a production order</translation>
    </message>
    <message>
        <source>Peso médio não coincide com pesagem</source>
        <translation>Average weight does not match the weighing</translation>
    </message>
    <message>
        <source>Peso abaixo do permitido</source>
        <translation>Weight below the allowed</translation>
    </message>
    <message>
        <source>Peso acima do permitido</source>
        <translation>Weight above the allowed</translation>
    </message>
    <message>
        <source>ERROR_0010: Não leitura de quantidade de peças</source>
        <translation>ERROR_0010: Piece count not read</translation>
    </message>
    <message>
        <source>Quantidade de peças abaixo do permitido</source>
        <translation>Piece count below the allowed</translation>
    </message>
    <message>
        <source>Quantidade de peças acima do permitido</source>
        <translation>Piece count above the allowed</translation>
    </message>
    <message>
        <source>Quantidade de OP acima do permitido</source>
        <translation>Production order quantity above the allowed</translation>
    </message>
    <message>
        <source>Linha de produção não está ativa ou não pertence a linha automática</source>
        <translation>Production line not active or not an automatic line</translation>
    </message>
    <message>
        <source>Utilização de peso padrão fora do limite mínimo e máximo permitidos</source>
        <translation>Standard weight used outside the allowed minimum and maximum</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>Item already finished!</translation>
    </message>
    <message>
        <source>Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!</source>
        <translation>The piece count given exceeds what the raw material that entered production can still yield!</translation>
    </message>
    <message>
        <source>Coleta de amostra não realizada!</source>
        <translation>Sample not collected!</translation>
    </message>
    <message>
        <source>Layout de etiqueta com diferença no tamanho de caracteres permitidos.</source>
        <translation>Label layout differs in the allowed character sizes.</translation>
    </message>
    <message>
        <source>Caixa selecionada para Coleta de Amostra.</source>
        <translation>Box selected for Sample Collection.</translation>
    </message>
    <message>
        <source>O.P já atingiu a quantidade de peso programada para este produto.</source>
        <translation>The production order has already reached the weight planned for this product.</translation>
    </message>
    <message>
        <source>Falta pesar o restante da O.P</source>
        <translation>The rest of the production order is still to be weighed</translation>
    </message>
    <message>
        <source>Erro na impressão da etiqueta testeira</source>
        <translation>Error printing the front label</translation>
    </message>
    <message>
        <source>Erro ao montar estrutura de leitura: Quantidade de tag's divergente</source>
        <translation>Error building the reading structure: tag count differs</translation>
    </message>
    <message>
        <source>Erro ao buscar nomes da tag's na tabela de parâmetros</source>
        <translation>Error reading the tag names from the parameter table</translation>
    </message>
    <message>
        <source>Tag referente ao servidor divergente ou não parametrizada</source>
        <translation>Server tag differs or is not set up</translation>
    </message>
    <message>
        <source>Tag referente ao identificador de leitura divergente ou não parametrizada</source>
        <translation>Reading identifier tag differs or is not set up</translation>
    </message>
    <message>
        <source>Tag referente aos dados da balança divergente ou não parametrizada</source>
        <translation>Scale data tag differs or is not set up</translation>
    </message>
    <message>
        <source>Tag referente a confirmação de leitura divergente ou não parametrizada</source>
        <translation>Reading confirmation tag differs or is not set up</translation>
    </message>
    <message>
        <source>Erro geral</source>
        <translation>General error</translation>
    </message>
</context>
<context>
    <name>prodauto::station::ReprintDialog</name>
    <message>
        <source>Caixa sem etiqueta: a etiqueta dela é feita quando for impressa.</source>
        <translation>Box without a label: its label is made when it prints.</translation>
    </message>
    <message>
        <source>A etiqueta desta caixa não está no arquivo de etiquetas desta estação.</source>
        <translation>This box&apos;s label is not kept in this station&apos;s label archive.</translation>
    </message>
    <message>
        <source>Etiqueta %1 de %2</source>
        <translation>Label %1 of %2</translation>
    </message>
    <message>
        <source>Etiqueta guardada</source>
        <translation>Kept label</translation>
    </message>
    <message>
        <source>%1 - sem etiqueta</source>
        <translation>%1 - no label</translation>
    </message>
    <message>
        <source>Caixas sem etiqueta</source>
        <translation>Boxes without a label</translation>
    </message>
    <message>
        <source>Esta caixa está sem etiqueta: a etiqueta dela é impressa na impressora da estação como a sua primeira etiqueta.</source>
        <translation>This box has no label: its label is printed on the station's printer as its first label.</translation>
    </message>
    <message>
        <source>Reimprimir etiqueta</source>
        <translation>Reprint label</translation>
    </message>
    <message>
        <source>Número da caixa</source>
        <translation>Box number</translation>
    </message>
    <message>
        <source>A etiqueta guardada desta caixa é impressa de novo na impressora da estação e registrada como segunda via. A caixa não é alterada.</source>
        <translation>The kept label of this box is printed again on the station's printer and recorded as a second copy. The box is not changed.</translation>
    </message>
    <message>
        <source>Reimprimir</source>
        <translation>Reprint</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LabelReprint</name>
    <message>
        <source>Caixa %1 não encontrada: nenhuma etiqueta foi reimpressa.</source>
        <translation>Box %1 not found: no label was reprinted.</translation>
    </message>
    <message>
        <source>A caixa %1 foi estornada: a etiqueta dela não é reimpressa.</source>
        <translation>Box %1 was reversed: its label is not reprinted.</translation>
    </message>
    <message>
        <source>A etiqueta da caixa %1 não está no arquivo de etiquetas desta estação (guardado por %2 dias): nenhuma etiqueta foi reimpressa.</source>
        <translation>The label of box %1 is not in this station's label archive (kept for %2 days): no label was reprinted.</translation>
    </message>
    <message>
        <source>Não foi possível reimprimir a etiqueta da caixa %1: %2</source>
        <translation>The label of box %1 could not be reprinted: %2</translation>
    </message>
</context>
<context>
    <name>LabelMessages</name>
    <message>
        <source>A impressora informa: %1 !</source>
        <translation>The printer reports: %1</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>Problems opening the connection to printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>Problems opening printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>Problems sending data to the printer!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>Problems closing the connection to the printer!</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>Problems reading the print file &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao gravar o arquivo de impressão: %1</source>
        <translation>Problems writing the print file: %1</translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !&#x0d;Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>Default printer not found!&#x0d;If there is no default printer, install one or print straight to the printer's port, choosing for example port &quot;LPT1&quot;.</translation>
    </message>
    <message>
        <source>Problemas ao transferir dados da impressão para fila de Impressão!&#x0d;&#x0d;Código Técnico do Erro =&gt; %1</source>
        <translation>Problems transferring the print data to the print queue!&#x0d;&#x0d;Technical error code =&gt; %1</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!&#x0d;&#x0d;Código Técnico do Erro =&gt; %1</source>
        <translation>Problems adding the job to the print queue!&#x0d;&#x0d;Technical error code =&gt; %1</translation>
    </message>
    <message>
        <source>Problemas ao escalonar impressão na fila de Impressão!&#x0d;&#x0d;Código Técnico do Erro =&gt; %1</source>
        <translation>Problems scheduling the job in the print queue!&#x0d;&#x0d;Technical error code =&gt; %1</translation>
    </message>
    <message>
        <source>Verifique a existência do Layout Informado(%1)!</source>
        <translation>Check that the given layout (%1) exists!</translation>
    </message>
    <message>
        <source>O Layout Informado(%1) encontra-se inativo! Por favor, verifique!</source>
        <translation>The given layout (%1) is inactive! Please check!</translation>
    </message>
    <message>
        <source>Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3</source>
        <translation>Label not printed, weigh again. Layout (%1)! Parameters: %2Total parameters: %3</translation>
    </message>
    <message>
        <source>Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !&#x0d;%1 - %2!&#x0d;&#x0d;%3</source>
        <translation>Error printing the label. Check the print layout!&#x0d;%1 - %2!&#x0d;&#x0d;%3</translation>
    </message>
    <message>
        <source>Problemas ao gerar Etiqueta Testeira! 
%1</source>
        <translation>Problems generating the box label! 
%1</translation>
    </message>
    <message>
        <source>Problemas com a impressão da Etiqueta Pallet!</source>
        <translation>Problems printing the pallet label!</translation>
    </message>
    <message>
        <source>Layout Etiqueta (%1) não localizado. Por favor verifique.</source>
        <translation>Label layout (%1) not found. Please check.</translation>
    </message>
    <message>
        <source>O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.</source>
        <translation>The SQL command field of label layout (%1) is empty. Please check.</translation>
    </message>
    <message>
        <source>O campo Código ZPL %1 dpi do Layout Etiqueta (%2) está vazio. Por favor verifique.</source>
        <translation>The ZPL code %1 dpi field of label layout (%2) is empty. Please check.</translation>
    </message>
    <message>
        <source>Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de Impressão</source>
        <translation>Parameter (%1) given in the SQL of label layout (%2) is not provided by the print routine</translation>
    </message>
    <message>
        <source>O campo %1 do Layout Etiqueta (%2) não corresponde a nenhuma coluna do SQL. Por favor verifique.</source>
        <translation>Field %1 of label layout (%2) matches no column of the SQL. Please check.</translation>
    </message>
    <message>
        <source>Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3</source>
        <translation>Attention: problems with parameter %1, value %2, data type %3</translation>
    </message>
    <message>
        <source>A resolução &quot;%1&quot; da impressora da estação não tem Código ZPL no Layout Etiqueta (%2). Por favor verifique.</source>
        <translation>The station printer's resolution &quot;%1&quot; has no ZPL code in label layout (%2). Please check.</translation>
    </message>
    <message>
        <source>O código de página ^CI%1 da etiqueta não é suportado.</source>
        <translation>The label's code page ^CI%1 is not supported.</translation>
    </message>
    <message>
        <source>O caractere &quot;%1&quot; não existe no código de página da etiqueta (^CI%2).</source>
        <translation>The character &quot;%1&quot; does not exist in the label's code page (^CI%2).</translation>
    </message>
</context>
<context>
    <name>DeviceNames</name>
    <message>
        <source>balança %1</source>
        <translation>scale %1</translation>
    </message>
    <message>
        <source>leitor %1</source>
        <translation>reader %1</translation>
    </message>
    <message>
        <source>controlador %1</source>
        <translation>controller %1</translation>
    </message>
    <message>
        <source>servidor OPC %1</source>
        <translation>OPC server %1</translation>
    </message>
</context>
<context>
    <name>DatabaseMessages</name>
    <message>
        <source>Esta caixa já foi registrada na produção e não pode ser registrada outra vez. Leia a próxima caixa</source>
        <translation>This box has already been recorded in production and cannot be recorded again. Read the next box</translation>
    </message>
</context>
<context>
    <name>prodauto::station::OperatorBanner</name>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Repetida %1 vezes</source>
        <translation>Repeated %1 times</translation>
    </message>
    <message>
        <source>Outras mensagens a responder: %1</source>
        <translation>Other messages to answer: %1</translation>
    </message>
</context>
<context>
    <name>RejectActions</name>
    <message>
        <source>Limpe a pré-etiqueta e passe a caixa de novo.</source>
        <translation>Clean the pre-label and send the box again.</translation>
    </message>
    <message>
        <source>O leitor não leu: passe a caixa de novo.</source>
        <translation>The reader did not read it: send the box again.</translation>
    </message>
    <message>
        <source>Separe a caixa e chame o PCP.</source>
        <translation>Set the box aside and call planning.</translation>
    </message>
    <message>
        <source>Chame a manutenção: esteira mal configurada.</source>
        <translation>Call maintenance: the conveyor&apos;s set-up is wrong.</translation>
    </message>
    <message>
        <source>Veja a balança da esteira e passe a caixa de novo.</source>
        <translation>Check the conveyor&apos;s scale and send the box again.</translation>
    </message>
    <message>
        <source>Sem peso: deixe a caixa parar na balança.</source>
        <translation>No weight: let the box stop on the scale.</translation>
    </message>
    <message>
        <source>Confira o peso da caixa e passe-a de novo.</source>
        <translation>Check the box&apos;s weight and send it again.</translation>
    </message>
    <message>
        <source>Pré-etiqueta desconhecida: chame o encarregado.</source>
        <translation>Unknown pre-label: call the supervisor.</translation>
    </message>
    <message>
        <source>Caixa já registrada: não a envie de novo.</source>
        <translation>Box already recorded: do not send it again.</translation>
    </message>
    <message>
        <source>Confira as peças da caixa e passe-a de novo.</source>
        <translation>Check the pieces in the box and send it again.</translation>
    </message>
    <message>
        <source>Complete a caixa até o peso permitido e passe-a de novo.</source>
        <translation>Fill the box up to the allowed weight, send it again.</translation>
    </message>
    <message>
        <source>Tire peso da caixa até o permitido e passe-a de novo.</source>
        <translation>Take weight out down to the allowed, send it again.</translation>
    </message>
    <message>
        <source>Confira as peças na pré-etiqueta e passe a caixa de novo.</source>
        <translation>Check the pieces on the pre-label, send the box again.</translation>
    </message>
    <message>
        <source>Complete as peças da caixa e passe-a de novo.</source>
        <translation>Add the missing pieces and send the box again.</translation>
    </message>
    <message>
        <source>Tire as peças a mais e passe a caixa de novo.</source>
        <translation>Take out the extra pieces and send the box again.</translation>
    </message>
    <message>
        <source>Linha não ativa como automática: chame o encarregado.</source>
        <translation>Line not active as automatic: call the supervisor.</translation>
    </message>
    <message>
        <source>Peças acima da matéria-prima: chame o encarregado.</source>
        <translation>More pieces than raw material: call the supervisor.</translation>
    </message>
    <message>
        <source>Leve a amostra à qualidade antes de reenviar a caixa.</source>
        <translation>Take the sample to quality before sending the box again.</translation>
    </message>
    <message>
        <source>Leitura de tamanho errado: passe a caixa de novo.</source>
        <translation>Reading of the wrong length: send the box again.</translation>
    </message>
    <message>
        <source>Leve a caixa à qualidade: é a amostra do lote.</source>
        <translation>Take the box to quality: it is the lot&apos;s sample.</translation>
    </message>
    <message>
        <source>Veja a impressora e use &quot;Reimprimir etiqueta&quot;.</source>
        <translation>See to the printer and use &quot;Reprint label&quot;.</translation>
    </message>
    <message>
        <source>Passe a caixa de novo; se repetir, chame a manutenção.</source>
        <translation>Send the box again; if it repeats, call maintenance.</translation>
    </message>
</context>
<context>
    <name>PrinterStates</name>
    <message>
        <source>sem papel</source>
        <translation>out of paper</translation>
    </message>
    <message>
        <source>cabeça aberta</source>
        <translation>head open</translation>
    </message>
    <message>
        <source>sem fita</source>
        <translation>out of ribbon</translation>
    </message>
    <message>
        <source>em pausa</source>
        <translation>paused</translation>
    </message>
</context>
</TS>
