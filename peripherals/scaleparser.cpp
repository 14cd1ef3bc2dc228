/*
 * Turns the text a scale sends into a weight and a stable flag. geraStringLeitura buffers incoming
 * pieces and cuts frames from them, while processarString interprets one frame, either as a
 * bracketed protocol or as fields at set positions. Previous weight, previous flag and repeat
 * counters carry over between frames, so frames must be given in order of arrival. startWeighing
 * clears that state for a new weighing.
 */
#include "scaleparser.h"

#include "conversions.h"

#include <QLocale>

#include <cmath>

namespace prodauto::peripherals {

namespace {

// count characters from the 1-based position index (a position before the first is the
// first); fewer when the text ends sooner.
QString copyText(const QString &text, qsizetype index, qsizetype count)
{
    // With "ABCDE", index 4 and count 5, start is 3 and the result is "DE".
    const qsizetype start = qMax<qsizetype>(index, 1) - 1;
    if (start >= text.size() || count <= 0)
        return {};
    return text.mid(start, qMin(count, text.size() - start));
}

QString withoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// Later occurrences stay, which lets bracketFrameIsValid reject a frame holding a second mark.
void removeFirst(QString &text, QChar c)
{
    if (const qsizetype at = text.indexOf(c); at >= 0)
        text.remove(at, 1);
}

// A number in the process's locale: its decimal mark, no group marks, blanks around it.
std::optional<long double> readNumber(const QString &text)
{
    QLocale locale;
    // With group marks rejected, "1.234" fails in a locale that groups with dots instead of
    // reading as 1234.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<long double>(value);
}

// A weight field: one thousands mark and one decimal mark are ignored, blanks around
// the digits allowed; any other character (a sign included) makes it unreadable.
std::optional<long double> readField(QString field)
{
    // Without its marks the field is a whole number: "1.234,50" becomes 123450, and extrairPeso's
    // divisor puts the decimals back.
    removeFirst(field, QLatin1Char(','));
    removeFirst(field, QLatin1Char('.'));
    QString check = field;
    removeFirst(check, QLatin1Char('.'));
    check.remove(QLatin1Char(' '));
    if (SomenteNumeros(field) != check)
        return std::nullopt;
    // An empty or blank field ends here as unreadable.
    return readNumber(field);
}

} // namespace

void TBalanca::geraStringLeitura(const QString &str, QString &frame)
{
    const int size = FTamanhoBuffer == 0 ? 25 : FTamanhoBuffer;
    if (size < 0) {
        FStringSerial.clear();
        frame.clear();
        return;
    }
    FStringSerial += str;
    // Until enough text has gathered, frame keeps what the caller passed in; an attempt to cut
    // sets or clears it.
    if (FStringSerial.size() < size) {
        // Still short of a frame; the cap holds here too (a frame size beyond it never fills).
        if (FStringSerial.size() > maximumBufferSize)
            FStringSerial.remove(0, FStringSerial.size() - maximumBufferSize);
        return;
    }

    const char16_t start = char16_t(FCaracterInicioString & 0xFFFF);
    const qsizetype at = FStringSerial.indexOf(QChar(start));
    if (at < 0) {
        // The text stays buffered without a start character, and only the cap below trims it.
        frame.clear();
    } else {
        // The start character is not part of the frame. With size 3 and start "#", "x#12" is
        // trimmed to "#12" and waits; after "34" arrives the frame is "123" and "4" remains.
        const QString candidate = FStringSerial.mid(at + 1, size);
        if (candidate.size() < size) {
            FStringSerial.remove(0, at);
            frame.clear();
        } else {
            frame = candidate;
            FStringSerial.remove(0, at + 1 + size);
        }
    }
    if (FStringSerial.size() > maximumBufferSize)
        FStringSerial.remove(0, FStringSerial.size() - maximumBufferSize);
}

QString TBalanca::caracterEstabilizacao(const QString &frame) const
{
    // Positions count from the text without line breaks, as in extrairPeso, so a break inside the
    // frame does not shift them.
    return copyText(withoutLineBreaks(frame), FPosicaoCaracterEstabilizacao, 1);
}

long double TBalanca::divisorDecimais() const
{
    // Three decimal places give 1000, so a field of 012345 becomes 12.345.
    return std::pow(10.0L, static_cast<long double>(FCasasDecimaisPeso));
}

long double TBalanca::extrairPeso(const QString &frame)
{
    const QString field = copyText(withoutLineBreaks(frame), FPosicaoInicioPeso, FTamanhoPeso);
    if (const std::optional<long double> value = readField(field)) {
        m_weightRead = true;
        return *value / divisorDecimais();
    }
    // An unreadable field gives back the previous weight and leaves m_weightRead as it was.
    return FPesoAnterior;
}

long double TBalanca::extrairSequenciaPesagem(const QString &frame)
{
    const QString text = withoutLineBreaks(frame);
    const QString rest = copyText(text, FPosicaoInicioIndicadorPesagem, text.size());
    // The size includes the blank that ends the number. For "12 00345" at position 1 it is 3, so
    // the weight starts at position 4. Without a blank it is 0 and the previous sequence is
    // returned.
    FTamanhoIndicadorPesagem = qint16(rest.indexOf(QLatin1Char(' ')) + 1);
    // Replaces the weight position, so this method must run before extrairPeso on the same frame.
    FPosicaoInicioPeso = qint16(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);
    const QString field = copyText(text, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem);
    return readField(field).value_or(vSeqPesagemAnterior);
}

std::optional<long double> TBalanca::extrairPesoProtocolo2(const QString &frame)
{
    QString text = withoutLineBreaks(frame);
    removeFirst(text, QLatin1Char('['));
    removeFirst(text, QLatin1Char(']'));
    // The frame uses a dot, but readNumber accepts only the locale's decimal mark.
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    if (text.isEmpty())
        return std::nullopt;

    const QChar first = text.front();
    // A leading digit or minus sign means stable. "U12.5" is read as 12.5 but marked unstable.
    FPesoEstavel = first == QLatin1Char('-') || (first >= QLatin1Char('0') && first <= QLatin1Char('9'));
    if (first == QLatin1Char('U'))
        text.remove(0, 1);

    const std::optional<long double> value = readNumber(text);
    if (!value)
        return FPesoAnterior;
    if (*value == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;
    // With stabilisation set to 0, the repeat count can only withdraw the flag, never grant it.
    if (FUtilizaEstabilizacaoBalanca == 0
        && (QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso || FQuantidadeVerificacoesPeso == 0))
        FPesoEstavel = false;
    // FPeso still holds the weight from before this frame; processarString returns to it while the
    // new one is unconfirmed.
    FPesoAnterior = FPeso;
    return *value;
}

bool TBalanca::bracketFrameIsValid(const QString &frame) const
{
    QString t = frame;
    removeFirst(t, QLatin1Char('['));
    removeFirst(t, QLatin1Char(']'));
    if (t.contains(QLatin1Char('[')) || t.contains(QLatin1Char(']')))
        return false;
    removeFirst(t, QLatin1Char('.'));
    if (t.contains(QLatin1Char('.')))
        return false;
    // The brackets are gone, so index 0 is the first character of the content: "[U12.5]" passes
    // and "[12U5]" fails.
    if (t.indexOf(QLatin1Char('U'), 1) >= 0)
        return false;
    removeFirst(t, QLatin1Char('U'));
    return !t.contains(QLatin1Char('U'));
}

// The repeat counters are not touched, so a rejected frame does not break a run of equal readings.
void TBalanca::restore()
{
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}

// vSeqPesagemAnterior is kept, so the same sequence number arriving again does not count as a new
// weighing.
void TBalanca::startWeighing()
{
    FPeso = 0;
    FPesoAnterior = 0;
    FPesoAnteriorChecagem = 0;
    FPesoEstavel = false;
    FPesoEstavelAnterior = false;
    QuantidadeVezesPesoVerificado = 0;
    QuantidadeChecagemPeso = 0;
    FStringSerial.clear();
    m_weightRead = false;
}

void TBalanca::processarString(const QVariant &stringBalanca)
{
    FStringProcessada = false;
    QString s = stringBalanca.toString();

    // With a size of 20, 22 characters are cut to 20 and 19 are rejected; a size below 1 accepts
    // any length.
    if (FTamanhoBuffer >= 1) {
        if (s.size() > FTamanhoBuffer) {
            s.truncate(FTamanhoBuffer);
        } else if (s.size() < FTamanhoBuffer) {
            restore();
            return;
        }
    }

    if (FFormaEnvioPeso == 1) {
        const long double seq = extrairSequenciaPesagem(s);
        if (seq != vSeqPesagemAnterior) {
            // A new weighing: the scale starts from zero.
            FPesoAnterior = FPeso;
            // The first frame of a new sequence reports a stable zero; its weight field is read
            // only from the next frame with that sequence.
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            vSeqPesagemAnterior = seq;
            return;
        }
    }

    if (FProtocoloCapturaPeso == 2) {
        if (!bracketFrameIsValid(s)) {
            restore();
            return;
        }
        FStringProcessada = true;

        const std::optional<long double> weight = extrairPesoProtocolo2(s);
        if (!weight) {
            restore();
            return;
        }
        FPeso = *weight;

        // Only a weight read the same on three frames in a row is taken.
        if (FPeso == FPesoAnteriorChecagem)
            ++QuantidadeChecagemPeso;
        else
            QuantidadeChecagemPeso = 0;
        FPesoAnteriorChecagem = FPeso;
        // For a new weight of 10.5 the counter runs 0, 1, 2, so the third equal frame is accepted.
        if (QuantidadeChecagemPeso >= 2) {
            FStringProcessada = true;
            m_weightRead = true;
        } else {
            FPeso = FPesoAnterior;
            FPesoEstavelAnterior = FPesoEstavel;
            FStringProcessada = false;
        }
        return;
    }

    FPeso = extrairPeso(s);
    if (FPeso == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;

    // The first matching rule decides. When repeats decide and three are required, a new weight
    // counts 0, 1, 2, 3 and is stable on its fourth frame.
    if (FFormaEnvioPeso == 1)
        FPesoEstavel = true;
    else if (FUtilizaEstabilizacaoBalanca == 1 && caracterEstabilizacao(s) == FCaracterPesoEstavel)
        FPesoEstavel = true;
    else if (FUtilizaEstabilizacaoBalanca != 0)
        FPesoEstavel = false;
    else
        FPesoEstavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;
    // Without this, requiring zero repeats would make every frame stable.
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    // Tested last, so it overrides the rules above.
    if (FUtilizaProtocoloPrt1)
        FPesoEstavel = true;

    // Saved only now because the comparison above needs the previous frame's weight; from here on
    // these are the values restore() returns to.
    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    FStringProcessada = true;
}

} // namespace prodauto::peripherals
