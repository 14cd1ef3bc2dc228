#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace prodauto::peripherals {

// Turns a scale's character stream into weights. geraStringLeitura() reassembles
// fixed-size frames from the chunks a TCP/IP scale delivers; processarString() reads one
// frame into a weight, decides whether it is stable and keeps the previous accepted
// reading, so that a bad frame never loses the last good weight.
//
// Three frame kinds: fixed positions (the default), fixed positions led by a weighing
// sequence number (FormaEnvioPeso 1) and a bracketed frame with an unstable marker "U"
// (ProtocoloCapturaPeso 2). Weights are extended precision and compared exactly.
// Numbers are read with the process's locale. Not thread-safe: one reading thread owns it.
class TBalanca
{
public:
    TBalanca() = default;

    qint16 PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void setPosicaoCaracterEstabilizacao(qint16 v) { FPosicaoCaracterEstabilizacao = v; }
    QString CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void setCaracterPesoEstavel(const QString &v) { FCaracterPesoEstavel = v; }
    qint16 PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void setPosicaoInicioPeso(qint16 v) { FPosicaoInicioPeso = v; }
    qint16 TamanhoPeso() const { return FTamanhoPeso; }
    void setTamanhoPeso(qint16 v) { FTamanhoPeso = v; }
    qint16 CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void setCasasDecimaisPeso(qint16 v) { FCasasDecimaisPeso = v; }
    // 1: the scale's stability character; 0: repeated equal readings; other: never by rule.
    qint16 UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void setUtilizaEstabilizacaoBalanca(qint16 v) { FUtilizaEstabilizacaoBalanca = v; }
    qint16 QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void setQuantidadeVerificacoesPeso(qint16 v) { FQuantidadeVerificacoesPeso = v; }
    long double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }
    bool StringProcessada() const { return FStringProcessada; }
    void setStringProcessada(bool v) { FStringProcessada = v; }
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void setUtilizaProtocoloPrt1(bool v) { FUtilizaProtocoloPrt1 = v; }
    qint16 ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void setProtocoloCapturaPeso(qint16 v) { FProtocoloCapturaPeso = v; }
    qint32 CaracterInicioString() const { return FCaracterInicioString; }
    void setCaracterInicioString(qint32 v) { FCaracterInicioString = v; }
    QDateTime UltimaLeituraBalanca() const { return FUltimaLeituraBalanca; }
    void setUltimaLeituraBalanca(const QDateTime &v) { FUltimaLeituraBalanca = v; }
    // Frame size in characters; 0 means 25 for reassembly and no size check for parsing.
    qint16 TamanhoBuffer() const { return FTamanhoBuffer; }
    void setTamanhoBuffer(qint16 v) { FTamanhoBuffer = v; }
    qint16 FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void setFormaEnvioPeso(qint16 v) { FFormaEnvioPeso = v; }
    qint16 PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void setPosicaoInicioIndicadorPesagem(qint16 v) { FPosicaoInicioIndicadorPesagem = v; }
    qint16 TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void setTamanhoIndicadorPesagem(qint16 v) { FTamanhoIndicadorPesagem = v; }

    // Appends a received chunk to the reassembly buffer; when a whole frame (the
    // TamanhoBuffer characters after the start character) is there, sets frame to it.
    // frame is left as it was while the buffer is shorter than a frame, and set empty
    // when no complete frame could be taken. The buffer never keeps more than 200
    // characters.
    void geraStringLeitura(const QString &str, QString &frame);

    // Reads one frame into Peso, PesoEstavel and StringProcessada.
    void processarString(const QVariant &stringBalanca);

    // Begins the weighing of a new box: no weight, stability count or pending text of the
    // box before is kept, so a frame that cannot be read gives no weight rather than the
    // last box's. weightRead() tells whether a frame's weight was read since.
    void startWeighing();
    bool weightRead() const { return m_weightRead; }

    // The steps of processarString().
    QString caracterEstabilizacao(const QString &frame) const;
    long double divisorDecimais() const;
    long double extrairPeso(const QString &frame);
    long double extrairSequenciaPesagem(const QString &frame);

    // The bracketed frame's weight; no value when the frame is empty.
    std::optional<long double> extrairPesoProtocolo2(const QString &frame);

    static constexpr int maximumBufferSize = 200;
    QString pendingText() const { return FStringSerial; }

private:
    void restore();
    bool bracketFrameIsValid(const QString &frame) const;

    qint16 FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0;
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;
    qint16 FUtilizaEstabilizacaoBalanca = 0;
    qint16 FQuantidadeVerificacoesPeso = 0;
    long double FPesoAnterior = 0;
    long double FPesoAnteriorChecagem = 0;
    long double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoEstavelAnterior = false;
    bool FUtilizaProtocoloPrt1 = false;
    qint16 FProtocoloCapturaPeso = 0;
    QString FStringSerial;
    qint32 FCaracterInicioString = 0;
    QDateTime FUltimaLeituraBalanca;
    qint16 FTamanhoBuffer = 0;
    qint16 FFormaEnvioPeso = 0;
    qint16 FPosicaoInicioIndicadorPesagem = 0;
    qint16 FTamanhoIndicadorPesagem = 0;
    qint32 QuantidadeVezesPesoVerificado = 0;
    qint32 QuantidadeChecagemPeso = 0;
    long double vSeqPesagemAnterior = 0;
    bool m_weightRead = false;
};

} // namespace prodauto::peripherals
