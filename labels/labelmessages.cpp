/*
 * Puts composed Portuguese operator texts into the station's language at the moment they are
 * shown. A message is matched against a table of wordings whose numbered places stand for values,
 * and those values go through a callback that tries the printer's state words first and the
 * message table second. A printer's text is handled by a separate function that splits it into
 * states and gives it back untouched when one of them is unknown. The callback relies on that
 * untouched return to tell that the value was not a printer text.
 */
#include "labelmessages.h"

#include "common/translatedtext.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <iterator>

namespace prodauto::labels {

// QT_TRANSLATE_NOOP only marks a literal for extraction and leaves it as it is, so each wording
// must equal, blanks and line breaks included, the text composed elsewhere. For example, the lot
// records compose "Problemas ao gerar Etiqueta Testeira! " plus a line feed plus the error, which
// is the wording ending in "%1" here. If that error reads "A impressora informa: sem papel !", the
// callback brings it back to this function, and "sem papel" then goes to the printer words.
QString translatedLabelMessage(const QString &text)
{
    // The messages' own values (a printer's or a layout's error) may be known messages too.
    return translatedByWording(
        "LabelMessages",
        {
            QT_TRANSLATE_NOOP("LabelMessages", "Problemas ao abrir conexão com a porta %1 da impressora !"),
            QT_TRANSLATE_NOOP("LabelMessages", "Problemas ao abrir a porta %1 da impressora !"),
            QT_TRANSLATE_NOOP("LabelMessages", "Problemas ao enviar dados para a impressora !"),
            QT_TRANSLATE_NOOP("LabelMessages", "A impressora informa: %1 !"),
            QT_TRANSLATE_NOOP("LabelMessages", "Problemas ao fechar a conexão com a impressora !"),
            QT_TRANSLATE_NOOP("LabelMessages", "Problemas ao ler o arquivo de impressão \"%1\"!"),
            QT_TRANSLATE_NOOP("LabelMessages", "Problemas ao gravar o arquivo de impressão: %1"),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use "
                              "impressão diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!"),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "Problemas ao transferir dados da impressão para fila de Impressão!\r\rCódigo Técnico do Erro => %1"),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => %1"),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "Problemas ao escalonar impressão na fila de Impressão!\r\rCódigo Técnico do Erro => %1"),
            QT_TRANSLATE_NOOP("LabelMessages", "Verifique a existência do Layout Informado(%1)!"),
            QT_TRANSLATE_NOOP("LabelMessages", "O Layout Informado(%1) encontra-se inativo! Por favor, verifique!"),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3"),
            QT_TRANSLATE_NOOP("LabelMessages", "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r%1 - %2!\r\r%3"),
            QT_TRANSLATE_NOOP("LabelMessages", "Problemas ao gerar Etiqueta Testeira! \n%1"),
            QT_TRANSLATE_NOOP("LabelMessages", "Problemas com a impressão da Etiqueta Pallet!"),
            QT_TRANSLATE_NOOP("LabelMessages", "Layout Etiqueta (%1) não localizado. Por favor verifique."),
            QT_TRANSLATE_NOOP("LabelMessages", "O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique."),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "O campo Código ZPL %1 dpi do Layout Etiqueta (%2) está vazio. Por favor verifique."),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de Impressão"),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "O campo %1 do Layout Etiqueta (%2) não corresponde a nenhuma coluna do SQL. Por favor verifique."),
            QT_TRANSLATE_NOOP("LabelMessages", "Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3"),
            QT_TRANSLATE_NOOP("LabelMessages",
                              "A resolução \"%1\" da impressora da estação não tem Código ZPL no Layout Etiqueta (%2). "
                              "Por favor verifique."),
            QT_TRANSLATE_NOOP("LabelMessages", "O código de página ^CI%1 da etiqueta não é suportado."),
            QT_TRANSLATE_NOOP("LabelMessages", "O caractere \"%1\" não existe no código de página da etiqueta (^CI%2)."),
        },
        text, [](const QString &value) {
            // An unchanged text counts as not recognised and is looked up as a message. Each
            // wording has fixed text around its places, so a captured value is shorter than its
            // message and the recursion ends.
            const QString words = translatedPrinterProblem(value);
            return words != value ? words : translatedLabelMessage(value);
        });
}

// Translates all the states or none. An empty problem splits into one empty word, which is no
// state, and so comes back empty.
QString translatedPrinterProblem(const QString &problem)
{
    // The printer's states as the station words them (ZplHostStatus::problem), joined by ", ".
    static const char *const states[] = {
        QT_TRANSLATE_NOOP("PrinterStates", "sem papel"), QT_TRANSLATE_NOOP("PrinterStates", "cabeça aberta"),
        QT_TRANSLATE_NOOP("PrinterStates", "sem fita"), QT_TRANSLATE_NOOP("PrinterStates", "em pausa")};
    QStringList words = problem.split(QStringLiteral(", "));
    for (QString &word : words) {
        const auto known = std::find_if(std::begin(states), std::end(states),
                                        [&](const char *state) { return word == QLatin1String(state); });
        // Words already translated are dropped with the list here: "sem papel, xyz" comes back
        // whole in Portuguese instead of half translated.
        if (known == std::end(states))
            return problem;
        // The context must be the one the states were marked with; without an installed
        // translation Qt returns the source text.
        word = QCoreApplication::translate("PrinterStates", *known);
    }
    return words.join(QStringLiteral(", "));
}

} // namespace prodauto::labels
