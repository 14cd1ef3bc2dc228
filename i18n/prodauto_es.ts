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
    <message>
        <source>Detalhes</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>A operação não pôde ser concluída. Os detalhes técnicos estão em &quot;Detalhes&quot;.</source>
        <translation>No se pudo concluir la operación. Los detalles técnicos están en &quot;Detalles&quot;.</translation>
    </message>
    <message>
        <source>Mensagem do banco de dados:</source>
        <translation>Mensaje de la base de datos:</translation>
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
        <source>Escolha a linha e pressione F10 / Iniciar</source>
        <translation>Elija la línea y presione F10 / Iniciar</translation>
    </message>
    <message>
        <source>Parado: %1 - pressione F10 / Iniciar para reiniciar</source>
        <translation>Detenido: %1 - presione F10 / Iniciar para reiniciar</translation>
    </message>
    <message>
        <source>Etiqueta da caixa %1 enviada à impressora.</source>
        <translation>Etiqueta de la caja %1 enviada a la impresora.</translation>
    </message>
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
    <message>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando iniciar el proceso...</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Reiniciando automaticamente em %1 s...</source>
        <translation>Reiniciando automáticamente en %1 s...</translation>
    </message>
    <message>
        <source>Reimprimir etiqueta</source>
        <translation>Reimprimir etiqueta</translation>
    </message>
    <message>
        <source>Reimprimir a etiqueta da última caixa ou da caixa selecionada</source>
        <translation>Reimprimir la etiqueta de la última caja o de la caja seleccionada</translation>
    </message>
    <message>
        <source>Segunda via da caixa %1 enviada à impressora.</source>
        <translation>Segunda vía de la caja %1 enviada a la impresora.</translation>
    </message>
</context>
<context>
    <name>prodauto::station::TThreadLeitura</name>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Disponible - Esperando respuesta del servidor Aplipack...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Disponible - Esperando respuesta...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Disponible - Esperando...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Ejecutando proceso...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando respuesta...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Leyendo peso...</translation>
    </message>
    <message>
        <source>Sem comunicação: %1 - reconectando...</source>
        <translation>Sin comunicación: %1 - reconectando...</translation>
    </message>
</context>
<context>
    <name>prodauto::station::LastPackagePanel</name>
    <message>
        <source>ACEITA</source>
        <translation>ACEPTADA</translation>
    </message>
    <message>
        <source>AMOSTRA</source>
        <translation>MUESTRA</translation>
    </message>
    <message>
        <source>REJEITADA – %1</source>
        <translation>RECHAZADA – %1</translation>
    </message>
    <message>
        <source>permitido %1 a %2 kg</source>
        <translation>permitido %1 a %2 kg</translation>
    </message>
    <message>
        <source>Última caixa: -</source>
        <translation>Última caja: -</translation>
    </message>
    <message>
        <source>Caixa %1</source>
        <translation>Caja %1</translation>
    </message>
    <message>
        <source>%1 kg</source>
        <translation>%1 kg</translation>
    </message>
    <message>
        <source>Aceita</source>
        <translation>Aceptada</translation>
    </message>
</context>
<context>
    <name>ErrorTexts</name>
    <message>
        <source>ERROR_0001: Não leitura de pré-etiqueta na balança</source>
        <translation>ERROR_0001: No se leyó la pre-etiqueta en la balanza</translation>
    </message>
    <message>
        <source>ERROR_0002: Não leitura de peso na balança</source>
        <translation>ERROR_0002: No se leyó el peso en la balanza</translation>
    </message>
    <message>
        <source>ERROR_0003: Peso fora do range ou diferente com o primário</source>
        <translation>ERROR_0003: Peso fuera del rango o diferente del primario</translation>
    </message>
    <message>
        <source>ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)</source>
        <translation>ERROR_0004: Código no generado en el encajonado (la caja no existe)</translation>
    </message>
    <message>
        <source>ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)</source>
        <translation>ERROR_0005: Código con etiqueta de caja generada (caja ya utilizada)</translation>
    </message>
    <message>
        <source>ERROR_0006: Código sem ordem de produção</source>
        <translation>ERROR_0006: Código sin orden de producción</translation>
    </message>
    <message>
        <source>ERROR_0007: Peso médio não coincide com pesagem</source>
        <translation>ERROR_0007: El peso medio no coincide con el pesaje</translation>
    </message>
    <message>
        <source>ERROR_0008: Peso abaixo do permitido</source>
        <translation>ERROR_0008: Peso por debajo del permitido</translation>
    </message>
    <message>
        <source>ERROR_0009: Peso acima do permitido</source>
        <translation>ERROR_0009: Peso por encima del permitido</translation>
    </message>
    <message>
        <source>ERROR_0010: Não leitura de quantidade de peças</source>
        <translation>ERROR_0010: No se leyó la cantidad de piezas</translation>
    </message>
    <message>
        <source>ERROR_0011: Quantidade de peças abaixo do permitido</source>
        <translation>ERROR_0011: Cantidad de piezas por debajo de la permitida</translation>
    </message>
    <message>
        <source>ERROR_0012: Quantidade de peças acima do permitido</source>
        <translation>ERROR_0012: Cantidad de piezas por encima de la permitida</translation>
    </message>
    <message>
        <source>ERROR_0013: Quantidade de OP acima do permitido</source>
        <translation>ERROR_0013: Cantidad de la OP por encima de la permitida</translation>
    </message>
    <message>
        <source>ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática</source>
        <translation>ERROR_0014: La línea de producción no está activa o no es una línea automática</translation>
    </message>
    <message>
        <source>ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos</source>
        <translation>ERROR_0015: Peso estándar fuera de los límites mínimo y máximo permitidos</translation>
    </message>
    <message>
        <source>ERROR_0016: Item já concluído!</source>
        <translation>ERROR_0016: ¡Ítem ya concluido!</translation>
    </message>
    <message>
        <source>ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!</source>
        <translation>ERROR_0017: ¡La cantidad de piezas informada superó la cantidad restante posible respecto a la materia prima que entró en la producción!</translation>
    </message>
    <message>
        <source>ERROR_0018: Coleta de amostra não realizada!</source>
        <translation>ERROR_0018: ¡Muestra no recolectada!</translation>
    </message>
    <message>
        <source>ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.</source>
        <translation>ERROR_0019: Diseño de etiqueta con diferencia en el tamaño de caracteres permitido.</translation>
    </message>
    <message>
        <source>ERROR_0020: Caixa selecionada para amostra.</source>
        <translation>ERROR_0020: Caja seleccionada para muestra.</translation>
    </message>
    <message>
        <source>ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!</source>
        <translation>ERROR_0021: ¡Esta O.P ya alcanzó la cantidad de peso programada para este producto!</translation>
    </message>
    <message>
        <source>ERROR_0022: Falta pesar o restante da O.P</source>
        <translation>ERROR_0022: Falta pesar el resto de la O.P</translation>
    </message>
    <message>
        <source>ERROR_0023: Não leitura de pré-etiqueta na Aplipack</source>
        <translation>ERROR_0023: No se leyó la pre-etiqueta en la Aplipack</translation>
    </message>
    <message>
        <source>ERROR_0024: Timeout do leitor (ERRO1) Torfresma</source>
        <translation>ERROR_0024: Tiempo agotado del lector (ERRO1) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0025: Falha na leitura (ERRO2) Torfresma</source>
        <translation>ERROR_0025: Falla en la lectura (ERRO2) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma</source>
        <translation>ERROR_0026: Falla de comunicación con la balanza (ERRO3) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0027: Falha balança (ERRO4) Torfresma</source>
        <translation>ERROR_0027: Falla de la balanza (ERRO4) Torfresma</translation>
    </message>
    <message>
        <source>ERROR_0028: Timeout do leitor (No Read) WR</source>
        <translation>ERROR_0028: Tiempo agotado del lector (No Read) WR</translation>
    </message>
    <message>
        <source>ERROR_9992: Erro na impressão da etiqueta testeira</source>
        <translation>ERROR_9992: Error en la impresión de la etiqueta testera</translation>
    </message>
    <message>
        <source>ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag&apos;s divergente</source>
        <translation>ERROR_9993: Error al montar la estructura de lectura: cantidad de tags divergente</translation>
    </message>
    <message>
        <source>ERROR_9994: Erro ao buscar nomes da tag&apos;s na tabela de parâmetros</source>
        <translation>ERROR_9994: Error al buscar los nombres de los tags en la tabla de parámetros</translation>
    </message>
    <message>
        <source>ERROR_9995: Tag referente ao servidor divergente ou não parametrizada</source>
        <translation>ERROR_9995: Tag del servidor divergente o no parametrizado</translation>
    </message>
    <message>
        <source>ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada</source>
        <translation>ERROR_9996: Tag del identificador de lectura divergente o no parametrizado</translation>
    </message>
    <message>
        <source>ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada</source>
        <translation>ERROR_9997: Tag de los datos de la balanza divergente o no parametrizado</translation>
    </message>
    <message>
        <source>ERROR_9998: Tag referente a confirmação de leitura divergente ou não parametrizada</source>
        <translation>ERROR_9998: Tag de confirmación de lectura divergente o no parametrizado</translation>
    </message>
    <message>
        <source>ERROR_9999: Erro geral</source>
        <translation>ERROR_9999: Error general</translation>
    </message>
    <message>
        <source>Gerado Lote Entrada</source>
        <translation>Generado lote de entrada</translation>
    </message>
    <message>
        <source>Falha de comunicação com %1: %2</source>
        <translation>Falla de comunicación con %1: %2</translation>
    </message>
    <message>
        <source>Comunicação restabelecida com %1</source>
        <translation>Comunicación restablecida con %1</translation>
    </message>
    <message>
        <source>Reinício automático da estação após erro (%1º)</source>
        <translation>Reinicio automático de la estación tras un error (%1º)</translation>
    </message>
</context>
<context>
    <name>TGeraEtiquetaTesteira</name>
    <message>
        <source>Linha %1</source>
        <translation>Línea %1</translation>
    </message>
    <message>
        <source>Caixa %1</source>
        <translation>Caja %1</translation>
    </message>
</context>
<context>
    <name>prodauto::station::ShiftCountersLabel</name>
    <message>
        <source> - Rejeitos: %1</source>
        <translation> - Rechazos: %1</translation>
    </message>
    <message>
        <source> - Amostras: %1</source>
        <translation> - Muestras: %1</translation>
    </message>
    <message>
        <source>Produzido: %1 caixas, %2 kg</source>
        <translation>Producido: %1 cajas, %2 kg</translation>
    </message>
    <message>
        <source> - %1 caixas/hora</source>
        <translation> - %1 cajas/hora</translation>
    </message>
    <message>
        <source> - Rejeitos: %1 (%2)</source>
        <translation> - Rechazos: %1 (%2)</translation>
    </message>
    <message>
        <source> - Rejeitos: 0</source>
        <translation> - Rechazos: 0</translation>
    </message>
</context>
<context>
    <name>prodauto::station::EquipmentStatusStrip</name>
    <message>
        <source>Verificando</source>
        <translation>Verificando</translation>
    </message>
    <message>
        <source>Diz estar pronta de novo; volta a OK com a próxima etiqueta</source>
        <translation>Dice estar lista de nuevo; vuelve a OK con la próxima etiqueta</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Balanza</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Lector</translation>
    </message>
    <message>
        <source>Esteira</source>
        <translation>Transportador</translation>
    </message>
    <message>
        <source>Impressora</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Banco de dados</source>
        <translation>Base de datos</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Aguardando</source>
        <translation>Esperando</translation>
    </message>
    <message>
        <source>Ainda não visto funcionando desde o início da estação</source>
        <translation>Aún no visto funcionando desde el inicio de la estación</translation>
    </message>
    <message>
        <source>Sem resposta</source>
        <translation>Sin respuesta</translation>
    </message>
    <message>
        <source>Ligado, mas sem resposta da última vez que foi usado</source>
        <translation>Conectado, pero sin respuesta la última vez que se usó</translation>
    </message>
    <message>
        <source>Falha</source>
        <translation>Falla</translation>
    </message>
    <message>
        <source>visto às %1</source>
        <translation>visto a las %1</translation>
    </message>
    <message>
        <source>não visto</source>
        <translation>no visto</translation>
    </message>
    <message>
        <source>Visto funcionando às %1</source>
        <translation>Visto funcionando a las %1</translation>
    </message>
    <message>
        <source>Última falha às %1: %2</source>
        <translation>Última falla a las %1: %2</translation>
    </message>
</context>
<context>
    <name>prodauto::report::ReportViewer</name>
    <message>
        <source>Gerando páginas...</source>
        <translation>Generando páginas...</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>Imprimindo...</source>
        <translation>Imprimiendo...</translation>
    </message>
    <message>
        <source>A impressão falhou.</source>
        <translation>La impresión falló.</translation>
    </message>
</context>
<context>
    <name>prodauto::dialogs::TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Ancho de la Página</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Página Entera</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Tamaño Normal</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Imprime</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a página ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>prodauto::dialogs::TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>prodauto::dialogs::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>prodauto::dialogs::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>A impressão falhou.</source>
        <translation>La impresión falló.</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación Inconsistencias Contabilización</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <source>Pag.:</source>
        <translation>Pág.:</translation>
    </message>
</context>
<context>
    <name>prodauto::station::ErrorTableSheet</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>Tabla de Errores del PLC / ERP</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>Código DataMatrix</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Descripción del Error</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>Não leitura de pré-etiqueta na balança</source>
        <translation>Sin lectura de preetiqueta en la balanza</translation>
    </message>
    <message>
        <source>Não leitura de peso na balança</source>
        <translation>Sin lectura de peso en la balanza</translation>
    </message>
    <message>
        <source>Peso fora do range ou diferente com o primário</source>
        <translation>Peso fuera del rango o diferente del primario</translation>
    </message>
    <message>
        <source>Código não gerado no encaixotamento (Caixa não existe)</source>
        <translation>Código no generado en el encajonado (La caja no existe)</translation>
    </message>
    <message>
        <source>Código com etiqueta de caixa gerada (Caixa já utilizada)</source>
        <translation>Código con etiqueta de caja generada (Caja ya utilizada)</translation>
    </message>
    <message>
        <source>Código sem ordem de produção</source>
        <translation>Código sin orden de producción</translation>
    </message>
    <message>
        <source>Peso médio não coincide com pesagem</source>
        <translation>El peso medio no coincide con el pesaje</translation>
    </message>
    <message>
        <source>Peso abaixo do permitido</source>
        <translation>Peso por debajo del permitido</translation>
    </message>
    <message>
        <source>Peso acima do permitido</source>
        <translation>Peso por encima del permitido</translation>
    </message>
    <message>
        <source>ERROR_0010: Não leitura de quantidade de peças</source>
        <translation>ERROR_0010: Sin lectura de cantidad de piezas</translation>
    </message>
    <message>
        <source>Quantidade de peças abaixo do permitido</source>
        <translation>Cantidad de piezas por debajo de la permitida</translation>
    </message>
    <message>
        <source>Quantidade de peças acima do permitido</source>
        <translation>Cantidad de piezas por encima de la permitida</translation>
    </message>
    <message>
        <source>Quantidade de OP acima do permitido</source>
        <translation>Cantidad de OP por encima de la permitida</translation>
    </message>
    <message>
        <source>Linha de produção não está ativa ou não pertence a linha automática</source>
        <translation>La línea de producción no está activa o no pertenece a la línea automática</translation>
    </message>
    <message>
        <source>Utilização de peso padrão fora do limite mínimo e máximo permitidos</source>
        <translation>Uso de peso estándar fuera del límite mínimo y máximo permitidos</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>¡Ítem ya concluido!</translation>
    </message>
    <message>
        <source>Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!</source>
        <translation>¡La cantidad de piezas informada superó la cantidad restante posible con relación a la materia prima que entró en la producción!</translation>
    </message>
    <message>
        <source>Coleta de amostra não realizada!</source>
        <translation>¡Recolección de muestra no realizada!</translation>
    </message>
    <message>
        <source>Layout de etiqueta com diferença no tamanho de caracteres permitidos.</source>
        <translation>Diseño de etiqueta con diferencia en el tamaño de caracteres permitidos.</translation>
    </message>
    <message>
        <source>Caixa selecionada para Coleta de Amostra.</source>
        <translation>Caja seleccionada para Recolección de Muestra.</translation>
    </message>
    <message>
        <source>O.P já atingiu a quantidade de peso programada para este produto.</source>
        <translation>La O.P ya alcanzó la cantidad de peso programada para este producto.</translation>
    </message>
    <message>
        <source>Falta pesar o restante da O.P</source>
        <translation>Falta pesar el resto de la O.P</translation>
    </message>
    <message>
        <source>Erro na impressão da etiqueta testeira</source>
        <translation>Error en la impresión de la etiqueta testera</translation>
    </message>
    <message>
        <source>Erro ao montar estrutura de leitura: Quantidade de tag's divergente</source>
        <translation>Error al montar la estructura de lectura: Cantidad de tags divergente</translation>
    </message>
    <message>
        <source>Erro ao buscar nomes da tag's na tabela de parâmetros</source>
        <translation>Error al buscar los nombres de los tags en la tabla de parámetros</translation>
    </message>
    <message>
        <source>Tag referente ao servidor divergente ou não parametrizada</source>
        <translation>Tag referente al servidor divergente o no parametrizado</translation>
    </message>
    <message>
        <source>Tag referente ao identificador de leitura divergente ou não parametrizada</source>
        <translation>Tag referente al identificador de lectura divergente o no parametrizado</translation>
    </message>
    <message>
        <source>Tag referente aos dados da balança divergente ou não parametrizada</source>
        <translation>Tag referente a los datos de la balanza divergente o no parametrizado</translation>
    </message>
    <message>
        <source>Tag referente a confirmação de leitura divergente ou não parametrizada</source>
        <translation>Tag referente a la confirmación de lectura divergente o no parametrizado</translation>
    </message>
    <message>
        <source>Erro geral</source>
        <translation>Error general</translation>
    </message>
</context>
<context>
    <name>prodauto::station::ReprintDialog</name>
    <message>
        <source>Caixa sem etiqueta: a etiqueta dela é feita quando for impressa.</source>
        <translation>Caja sin etiqueta: su etiqueta se hace cuando se imprime.</translation>
    </message>
    <message>
        <source>A etiqueta desta caixa não está no arquivo de etiquetas desta estação.</source>
        <translation>La etiqueta de esta caja no está en el archivo de etiquetas de esta estación.</translation>
    </message>
    <message>
        <source>Etiqueta %1 de %2</source>
        <translation>Etiqueta %1 de %2</translation>
    </message>
    <message>
        <source>Etiqueta guardada</source>
        <translation>Etiqueta almacenada</translation>
    </message>
    <message>
        <source>%1 - sem etiqueta</source>
        <translation>%1 - sin etiqueta</translation>
    </message>
    <message>
        <source>Caixas sem etiqueta</source>
        <translation>Cajas sin etiqueta</translation>
    </message>
    <message>
        <source>Esta caixa está sem etiqueta: a etiqueta dela é impressa na impressora da estação como a sua primeira etiqueta.</source>
        <translation>Esta caja está sin etiqueta: su etiqueta se imprime en la impresora de la estación como su primera etiqueta.</translation>
    </message>
    <message>
        <source>Reimprimir etiqueta</source>
        <translation>Reimprimir etiqueta</translation>
    </message>
    <message>
        <source>Número da caixa</source>
        <translation>Número de la caja</translation>
    </message>
    <message>
        <source>A etiqueta guardada desta caixa é impressa de novo na impressora da estação e registrada como segunda via. A caixa não é alterada.</source>
        <translation>La etiqueta guardada de esta caja se imprime de nuevo en la impresora de la estación y se registra como segunda vía. La caja no se modifica.</translation>
    </message>
    <message>
        <source>Reimprimir</source>
        <translation>Reimprimir</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>LabelReprint</name>
    <message>
        <source>Caixa %1 não encontrada: nenhuma etiqueta foi reimpressa.</source>
        <translation>Caja %1 no encontrada: no se reimprimió ninguna etiqueta.</translation>
    </message>
    <message>
        <source>A caixa %1 foi estornada: a etiqueta dela não é reimpressa.</source>
        <translation>La caja %1 fue anulada: su etiqueta no se reimprime.</translation>
    </message>
    <message>
        <source>A etiqueta da caixa %1 não está no arquivo de etiquetas desta estação (guardado por %2 dias): nenhuma etiqueta foi reimpressa.</source>
        <translation>La etiqueta de la caja %1 no está en el archivo de etiquetas de esta estación (se guarda %2 días): no se reimprimió ninguna etiqueta.</translation>
    </message>
    <message>
        <source>Não foi possível reimprimir a etiqueta da caixa %1: %2</source>
        <translation>No se pudo reimprimir la etiqueta de la caja %1: %2</translation>
    </message>
</context>
<context>
    <name>LabelMessages</name>
    <message>
        <source>A impressora informa: %1 !</source>
        <translation>La impresora informa: %1</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir la conexión con el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>¡Problemas al enviar datos a la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>¡Problemas al cerrar la conexión con la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>¡Problemas al leer el archivo de impresión &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao gravar o arquivo de impressão: %1</source>
        <translation>Problemas al grabar el archivo de impresión: %1</translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !&#x0d;Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>¡Impresora predeterminada no encontrada!&#x0d;Si no hay impresora predeterminada, instale una o imprima directamente en el puerto de la impresora, seleccionando por ejemplo el puerto &quot;LPT1&quot;.</translation>
    </message>
    <message>
        <source>Problemas ao transferir dados da impressão para fila de Impressão!&#x0d;&#x0d;Código Técnico do Erro =&gt; %1</source>
        <translation>¡Problemas al transferir los datos de impresión a la cola de impresión!&#x0d;&#x0d;Código técnico del error =&gt; %1</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!&#x0d;&#x0d;Código Técnico do Erro =&gt; %1</source>
        <translation>¡Problemas al añadir la impresión a la cola de impresión!&#x0d;&#x0d;Código técnico del error =&gt; %1</translation>
    </message>
    <message>
        <source>Problemas ao escalonar impressão na fila de Impressão!&#x0d;&#x0d;Código Técnico do Erro =&gt; %1</source>
        <translation>¡Problemas al programar la impresión en la cola de impresión!&#x0d;&#x0d;Código técnico del error =&gt; %1</translation>
    </message>
    <message>
        <source>Verifique a existência do Layout Informado(%1)!</source>
        <translation>¡Verifique que exista el layout informado (%1)!</translation>
    </message>
    <message>
        <source>O Layout Informado(%1) encontra-se inativo! Por favor, verifique!</source>
        <translation>¡El layout informado (%1) está inactivo! ¡Por favor, verifique!</translation>
    </message>
    <message>
        <source>Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3</source>
        <translation>Etiqueta no impresa, pese de nuevo. Layout (%1)! Parámetros: %2Total de parámetros: %3</translation>
    </message>
    <message>
        <source>Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !&#x0d;%1 - %2!&#x0d;&#x0d;%3</source>
        <translation>Error al imprimir la etiqueta. ¡Verifique el layout de impresión!&#x0d;%1 - %2!&#x0d;&#x0d;%3</translation>
    </message>
    <message>
        <source>Problemas ao gerar Etiqueta Testeira! 
%1</source>
        <translation>¡Problemas al generar la etiqueta de caja! 
%1</translation>
    </message>
    <message>
        <source>Problemas com a impressão da Etiqueta Pallet!</source>
        <translation>¡Problemas con la impresión de la etiqueta de palé!</translation>
    </message>
    <message>
        <source>Layout Etiqueta (%1) não localizado. Por favor verifique.</source>
        <translation>Layout de etiqueta (%1) no encontrado. Por favor, verifique.</translation>
    </message>
    <message>
        <source>O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.</source>
        <translation>El campo Comando SQL del layout de etiqueta (%1) está vacío. Por favor, verifique.</translation>
    </message>
    <message>
        <source>O campo Código ZPL %1 dpi do Layout Etiqueta (%2) está vazio. Por favor verifique.</source>
        <translation>El campo Código ZPL %1 dpi del layout de etiqueta (%2) está vacío. Por favor, verifique.</translation>
    </message>
    <message>
        <source>Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de Impressão</source>
        <translation>El parámetro (%1) informado en el SQL del layout de etiqueta (%2) no está previsto en la rutina de impresión</translation>
    </message>
    <message>
        <source>O campo %1 do Layout Etiqueta (%2) não corresponde a nenhuma coluna do SQL. Por favor verifique.</source>
        <translation>El campo %1 del layout de etiqueta (%2) no corresponde a ninguna columna del SQL. Por favor, verifique.</translation>
    </message>
    <message>
        <source>Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3</source>
        <translation>Atención: problemas en el parámetro %1 con valor %2 y tipo de datos %3</translation>
    </message>
    <message>
        <source>A resolução &quot;%1&quot; da impressora da estação não tem Código ZPL no Layout Etiqueta (%2). Por favor verifique.</source>
        <translation>La resolución &quot;%1&quot; de la impresora de la estación no tiene Código ZPL en el Layout Etiqueta (%2). Por favor verifique.</translation>
    </message>
    <message>
        <source>O código de página ^CI%1 da etiqueta não é suportado.</source>
        <translation>La página de códigos ^CI%1 de la etiqueta no es compatible.</translation>
    </message>
    <message>
        <source>O caractere &quot;%1&quot; não existe no código de página da etiqueta (^CI%2).</source>
        <translation>El carácter &quot;%1&quot; no existe en la página de códigos de la etiqueta (^CI%2).</translation>
    </message>
</context>
<context>
    <name>DeviceNames</name>
    <message>
        <source>balança %1</source>
        <translation>balanza %1</translation>
    </message>
    <message>
        <source>leitor %1</source>
        <translation>lector %1</translation>
    </message>
    <message>
        <source>controlador %1</source>
        <translation>controlador %1</translation>
    </message>
    <message>
        <source>servidor OPC %1</source>
        <translation>servidor OPC %1</translation>
    </message>
</context>
<context>
    <name>DatabaseMessages</name>
    <message>
        <source>Esta caixa já foi registrada na produção e não pode ser registrada outra vez. Leia a próxima caixa</source>
        <translation>Esta caja ya fue registrada en la producción y no se puede registrar otra vez. Lea la próxima caja</translation>
    </message>
</context>
<context>
    <name>prodauto::station::OperatorBanner</name>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Repetida %1 vezes</source>
        <translation>Repetido %1 veces</translation>
    </message>
    <message>
        <source>Outras mensagens a responder: %1</source>
        <translation>Otros mensajes por responder: %1</translation>
    </message>
</context>
<context>
    <name>RejectActions</name>
    <message>
        <source>Limpe a pré-etiqueta e passe a caixa de novo.</source>
        <translation>Limpie la preetiqueta y pase la caja de nuevo.</translation>
    </message>
    <message>
        <source>O leitor não leu: passe a caixa de novo.</source>
        <translation>El lector no leyó: pase la caja de nuevo.</translation>
    </message>
    <message>
        <source>Separe a caixa e chame o PCP.</source>
        <translation>Aparte la caja y llame a planificación.</translation>
    </message>
    <message>
        <source>Chame a manutenção: esteira mal configurada.</source>
        <translation>Llame a mantenimiento: cinta mal configurada.</translation>
    </message>
    <message>
        <source>Veja a balança da esteira e passe a caixa de novo.</source>
        <translation>Revise la balanza de la cinta y pase la caja de nuevo.</translation>
    </message>
    <message>
        <source>Sem peso: deixe a caixa parar na balança.</source>
        <translation>Sin peso: deje que la caja pare en la balanza.</translation>
    </message>
    <message>
        <source>Confira o peso da caixa e passe-a de novo.</source>
        <translation>Revise el peso de la caja y pásela de nuevo.</translation>
    </message>
    <message>
        <source>Pré-etiqueta desconhecida: chame o encarregado.</source>
        <translation>Preetiqueta desconocida: llame al encargado.</translation>
    </message>
    <message>
        <source>Caixa já registrada: não a envie de novo.</source>
        <translation>Caja ya registrada: no la envíe de nuevo.</translation>
    </message>
    <message>
        <source>Confira as peças da caixa e passe-a de novo.</source>
        <translation>Revise las piezas de la caja y pásela de nuevo.</translation>
    </message>
    <message>
        <source>Complete a caixa até o peso permitido e passe-a de novo.</source>
        <translation>Llene la caja hasta el peso permitido y pásela de nuevo.</translation>
    </message>
    <message>
        <source>Tire peso da caixa até o permitido e passe-a de novo.</source>
        <translation>Quite peso de la caja hasta el permitido y pásela.</translation>
    </message>
    <message>
        <source>Confira as peças na pré-etiqueta e passe a caixa de novo.</source>
        <translation>Revise las piezas en la preetiqueta y pase la caja.</translation>
    </message>
    <message>
        <source>Complete as peças da caixa e passe-a de novo.</source>
        <translation>Complete las piezas de la caja y pásela de nuevo.</translation>
    </message>
    <message>
        <source>Tire as peças a mais e passe a caixa de novo.</source>
        <translation>Quite las piezas de más y pase la caja de nuevo.</translation>
    </message>
    <message>
        <source>Linha não ativa como automática: chame o encarregado.</source>
        <translation>Línea no activa como automática: llame al encargado.</translation>
    </message>
    <message>
        <source>Peças acima da matéria-prima: chame o encarregado.</source>
        <translation>Más piezas que materia prima: llame al encargado.</translation>
    </message>
    <message>
        <source>Leve a amostra à qualidade antes de reenviar a caixa.</source>
        <translation>Lleve la muestra a calidad antes de reenviar la caja.</translation>
    </message>
    <message>
        <source>Leitura de tamanho errado: passe a caixa de novo.</source>
        <translation>Lectura de tamaño incorrecto: pase la caja de nuevo.</translation>
    </message>
    <message>
        <source>Leve a caixa à qualidade: é a amostra do lote.</source>
        <translation>Lleve la caja a calidad: es la muestra del lote.</translation>
    </message>
    <message>
        <source>Veja a impressora e use &quot;Reimprimir etiqueta&quot;.</source>
        <translation>Revise la impresora y use &quot;Reimprimir etiqueta&quot;.</translation>
    </message>
    <message>
        <source>Passe a caixa de novo; se repetir, chame a manutenção.</source>
        <translation>Pase la caja de nuevo; si repite, llame a mantenimiento.</translation>
    </message>
</context>
<context>
    <name>PrinterStates</name>
    <message>
        <source>sem papel</source>
        <translation>sin papel</translation>
    </message>
    <message>
        <source>cabeça aberta</source>
        <translation>cabezal abierto</translation>
    </message>
    <message>
        <source>sem fita</source>
        <translation>sin cinta</translation>
    </message>
    <message>
        <source>em pausa</source>
        <translation>en pausa</translation>
    </message>
</context>
</TS>
