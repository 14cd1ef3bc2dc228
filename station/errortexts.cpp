#include "errortexts.h"

#include "common/translatedtext.h"

#include <QCoreApplication>

#include <array>

namespace prodauto::station {

int journalErrorCode(const QString &mensagem)
{
    const QString text = mensagem.trimmed();
    if (!text.contains(QLatin1String("ERROR")))
        return -1;
    bool ok = false;
    const int code = text.mid(6, 4).toInt(&ok);
    return ok ? code : 0;
}

QString translatedJournalMessage(const QString &mensagem)
{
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
    return event == text ? mensagem : event;
}

QString translatedDeviceName(const QString &device)
{
    return translatedByWording("DeviceNames",
                               {QT_TRANSLATE_NOOP("DeviceNames", "balança %1"), QT_TRANSLATE_NOOP("DeviceNames", "leitor %1"),
                                QT_TRANSLATE_NOOP("DeviceNames", "controlador %1"),
                                QT_TRANSLATE_NOOP("DeviceNames", "servidor OPC %1")},
                               device);
}

} // namespace prodauto::station
