// Fuzz target: the scale string parser and the parameter conversions, fed arbitrary
// bytes. The first bytes choose the parser's settings, the rest is the stream the scale
// would send, cut into chunks. Nothing may crash, trip a sanitizer or let the
// reassembly buffer grow past its cap.

#include "peripherals/conversions.h"
#include "peripherals/peripheralparameters.h"
#include "peripherals/scaleparser.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace prodauto::peripherals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 10)
        return 0;
    TBalanca scale;
    scale.setPosicaoInicioPeso(qint16(data[0] % 40) - 4);
    scale.setTamanhoPeso(qint16(data[1] % 40) - 4);
    scale.setCasasDecimaisPeso(qint16(data[2] % 12) - 2);
    scale.setPosicaoCaracterEstabilizacao(qint16(data[3] % 40) - 4);
    scale.setCaracterPesoEstavel(QString(QChar(data[4])));
    scale.setUtilizaEstabilizacaoBalanca(qint16(data[5] % 4));
    scale.setQuantidadeVerificacoesPeso(qint16(data[6] % 6));
    scale.setTamanhoBuffer(qint16(data[7] % 260) - 4);
    scale.setFormaEnvioPeso(qint16(data[8] % 3));
    scale.setProtocoloCapturaPeso(qint16(data[9] % 3));
    scale.setCaracterInicioString(data[0] % 3 == 0 ? 2 : 0);
    scale.setPosicaoInicioIndicadorPesagem(qint16(data[1] % 30));
    scale.setTamanhoIndicadorPesagem(qint16(data[2] % 10));

    const QString stream = QString::fromLatin1(reinterpret_cast<const char *>(data + 10), qsizetype(size - 10));
    const qsizetype chunk = 1 + data[3] % 17;
    QString frame;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        scale.geraStringLeitura(stream.mid(at, chunk), frame);
        if (scale.pendingText().size() > TBalanca::maximumBufferSize)
            std::abort();
        scale.processarString(frame);
        scale.processarString(stream.mid(at, chunk));
    }

    (void)SomenteNumeros(stream);
    (void)TextoParaNumero(stream, -1);
    (void)parityFromText(stream);
    (void)flowControlFromText(stream);
    return 0;
}
