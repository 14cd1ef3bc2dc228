/*
 * Turns text from settings and devices into digits, numbers, parity and flow control, and names
 * the work folder. The functions keep no state, but numbers and upper-casing follow the process's
 * default QLocale.
 */
#include "conversions.h"
#include "peripheralparameters.h"

#include "platform/places/stationplaces.h"

#include <QDir>
#include <QLocale>

namespace prodauto::peripherals {

QString SomenteNumeros(const QString &texto)
{
    QString digits;
    digits.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            digits += c;
    }
    return digits;
}

double TextoParaNumero(const QString &texto, double padrao)
{
    const QLocale locale;
    QString number = texto;
    // With the group marks gone their place is not checked: under pt_BR "12.34" becomes "1234" and
    // reads as 1234.
    number.remove(locale.groupSeparator());
    bool ok = false;
    const double value = locale.toDouble(number, &ok);
    return ok ? value : padrao;
}

QString PastaTrabalho()
{
    // The station's own work folder (port settings, print files, label archive), never a
    // shared temporary one: a file there cannot have been put in place by another user.
    return places::privateFolder(places::workFolder()) + QLatin1Char('/');
}

TParidadePeriferico parityFromText(const QString &text)
{
    // Upper-casing makes the match ignore case, but accents count: "ímpar" matches, "impar" does
    // not.
    const QString upper = QLocale().toUpper(text);
    if (upper == u"NENHUM")
        return TParidadePeriferico::ppNenhum;
    if (upper == u"PAR")
        return TParidadePeriferico::ppPar;
    if (upper == u"ÍMPAR")
        return TParidadePeriferico::ppImpar;
    if (upper == u"MARCA")
        return TParidadePeriferico::ppMarca;
    // Every other text ends here, an empty one included.
    return TParidadePeriferico::ppEspaco;
}

TControleFluxo flowControlFromText(const QString &text)
{
    const QString upper = QLocale().toUpper(text);
    if (upper == u"HARDWARE")
        return TControleFluxo::cfHardware;
    if (upper == u"SOFTWARE")
        return TControleFluxo::cfSoftware;
    // Empty and unknown texts mean no flow control.
    return TControleFluxo::cfNenhum;
}

} // namespace prodauto::peripherals
