/*
 * Turns journal messages, written in Portuguese, into what the operator reads. An error code is
 * taken from a fixed position in the message, a known wording is exchanged for its translation,
 * and a code can be answered with one line of advice. journalReasonInWords builds on the first two
 * steps, while rejectAction needs the number alone. Known texts are matched by how the message
 * begins, so a changed wording in the journal would no longer find its translation.
 */
#include "errortexts.h"

#include "common/translatedtext.h"

#include <QCoreApplication>

#include <array>

namespace prodauto::station {

// Gives -1 for a message without an error and 0 for an error whose number cannot be read, so
// callers can test for >= 0.
int journalErrorCode(const QString &mensagem)
{
    const QString text = mensagem.trimmed();
    if (!text.contains(QLatin1String("ERROR")))
        return -1;
    bool ok = false;
    // The position is fixed: "ERROR_0005" gives "0005" and so 5, but "Falha ERROR_0005" gives
    // "ERRO", which is no number, and the result is 0.
    const int code = text.mid(6, 4).toInt(&ok);
    return ok ? code : 0;
}

QString translatedJournalMessage(const QString &mensagem)
{
    // Pointers, so the texts are not copied; the loop below passes over the null entry at the end.
    static const std::array<const QString *, 37> texts{
        &ERROR_0001, &ERROR_0002, &ERROR_0003, &ERROR_0004, &ERROR_0005, &ERROR_0006, &ERROR_0007, &ERROR_0008,
        &ERROR_0009, &ERROR_0010, &ERROR_0011, &ERROR_0012, &ERROR_0013, &ERROR_0014, &ERROR_0015, &ERROR_0016,
        &ERROR_0017, &ERROR_0018, &ERROR_0019, &ERROR_0020, &ERROR_0021, &ERROR_0022, &ERROR_0023, &ERROR_0024,
        &ERROR_0025, &ERROR_0026, &ERROR_0027, &ERROR_0028, &ERROR_9992, &ERROR_9993, &ERROR_9994, &ERROR_9995,
        &ERROR_9996, &ERROR_9997, &ERROR_9998, &ERROR_9999, nullptr};
    // The journal's word for a package recorded as production.
    static const QString recorded = QStringLiteral(QT_TRANSLATE_NOOP("ErrorTexts", "Gerado Lote Entrada"));
    const QString text = mensagem.trimmed();
    if (text == recorded)
        return QCoreApplication::translate("ErrorTexts", "Gerado Lote Entrada");
    // The first text that begins the message wins. Whatever follows it in the message is appended
    // as it is, untranslated.
    for (const QString *known : texts) {
        if (known && text.startsWith(*known))
            return QCoreApplication::translate("ErrorTexts", known->toUtf8().constData()) + text.mid(known->size());
    }
    // Station events: the device's name is translated, its reason is its own words.
    const QString event = translatedByWording(
        "ErrorTexts",
        {QT_TRANSLATE_NOOP("ErrorTexts", "Falha de comunicação com %1: %2"),
         QT_TRANSLATE_NOOP("ErrorTexts", "Comunicação restabelecida com %1"),
         QT_TRANSLATE_NOOP("ErrorTexts", "Reinício automático da estação após erro (%1º)")},
        text, translatedDeviceName);
    // When no wording changed the text, the message goes back exactly as it came, outer spaces
    // included.
    return event == text ? mensagem : event;
}

QString journalReasonInWords(const QString &mensagem)
{
    QString words = translatedJournalMessage(mensagem).trimmed();
    // The code is looked for again in the translated text; where it does not stand in front,
    // nothing is cut.
    if (journalErrorCode(words) >= 0 && words.startsWith(QLatin1String("ERROR_"))) {
        // The code takes 10 characters: "ERROR_0016: Item" leaves ": Item", and the loop removes
        // the colon and the space. A message that is only a code ends up empty.
        words = words.mid(10);
        while (!words.isEmpty() && (words.front() == QLatin1Char(':') || words.front() == QLatin1Char('-') || words.front().isSpace()))
            words.remove(0, 1);
    }
    return words;
}

QString rejectAction(int code)
{
    // One short line each: the band shows it whole on a 1024-pixel screen.
    const char *text = nullptr;
    // Each case stores the Portuguese literal, which QT_TRANSLATE_NOOP only marks for the
    // translators; the single translate call at the end does the lookup. A new text needs the same
    // "RejectActions" context or its translation will not be found.
    switch (code) {
    case 1: case 23: text = QT_TRANSLATE_NOOP("RejectActions", "Limpe a pré-etiqueta e passe a caixa de novo."); break;
    case 24: case 25: case 28: text = QT_TRANSLATE_NOOP("RejectActions", "O leitor não leu: passe a caixa de novo."); break;
    case 6: case 13: case 16: case 21: case 22: text = QT_TRANSLATE_NOOP("RejectActions", "Separe a caixa e chame o PCP."); break;
    case 9993: case 9994: case 9995: case 9996: case 9997: case 9998: text = QT_TRANSLATE_NOOP("RejectActions", "Chame a manutenção: esteira mal configurada."); break;
    case 26: case 27: text = QT_TRANSLATE_NOOP("RejectActions", "Veja a balança da esteira e passe a caixa de novo."); break;
    case 2: text = QT_TRANSLATE_NOOP("RejectActions", "Sem peso: deixe a caixa parar na balança."); break;
    case 3: case 15: text = QT_TRANSLATE_NOOP("RejectActions", "Confira o peso da caixa e passe-a de novo."); break;
    case 4: text = QT_TRANSLATE_NOOP("RejectActions", "Pré-etiqueta desconhecida: chame o encarregado."); break;
    case 5: text = QT_TRANSLATE_NOOP("RejectActions", "Caixa já registrada: não a envie de novo."); break;
    case 7: text = QT_TRANSLATE_NOOP("RejectActions", "Confira as peças da caixa e passe-a de novo."); break;
    case 8: text = QT_TRANSLATE_NOOP("RejectActions", "Complete a caixa até o peso permitido e passe-a de novo."); break;
    case 9: text = QT_TRANSLATE_NOOP("RejectActions", "Tire peso da caixa até o permitido e passe-a de novo."); break;
    case 10: text = QT_TRANSLATE_NOOP("RejectActions", "Confira as peças na pré-etiqueta e passe a caixa de novo."); break;
    case 11: text = QT_TRANSLATE_NOOP("RejectActions", "Complete as peças da caixa e passe-a de novo."); break;
    case 12: text = QT_TRANSLATE_NOOP("RejectActions", "Tire as peças a mais e passe a caixa de novo."); break;
    case 14: text = QT_TRANSLATE_NOOP("RejectActions", "Linha não ativa como automática: chame o encarregado."); break;
    case 17: text = QT_TRANSLATE_NOOP("RejectActions", "Peças acima da matéria-prima: chame o encarregado."); break;
    case 18: text = QT_TRANSLATE_NOOP("RejectActions", "Leve a amostra à qualidade antes de reenviar a caixa."); break;
    case 19: text = QT_TRANSLATE_NOOP("RejectActions", "Leitura de tamanho errado: passe a caixa de novo."); break;
    // Must differ from the numbers written out in this switch, or it will not compile.
    case sampleCode: text = QT_TRANSLATE_NOOP("RejectActions", "Leve a caixa à qualidade: é a amostra do lote."); break;
    case 9992: text = QT_TRANSLATE_NOOP("RejectActions", "Veja a impressora e use \"Reimprimir etiqueta\"."); break;
    case 9999: text = QT_TRANSLATE_NOOP("RejectActions", "Passe a caixa de novo; se repetir, chame a manutenção."); break;
    default: break;
    }
    // A code without a case has no advice and gives an empty text.
    return text ? QCoreApplication::translate("RejectActions", text) : QString();
}

// Also handed to translatedByWording for the device in station events. "balança COM3" fits
// "balança %1": the kind of device is translated and COM3 is carried over.
QString translatedDeviceName(const QString &device)
{
    return translatedByWording("DeviceNames",
                               {QT_TRANSLATE_NOOP("DeviceNames", "balança %1"), QT_TRANSLATE_NOOP("DeviceNames", "leitor %1"),
                                QT_TRANSLATE_NOOP("DeviceNames", "controlador %1"),
                                QT_TRANSLATE_NOOP("DeviceNames", "servidor OPC %1")},
                               device);
}

} // namespace prodauto::station
