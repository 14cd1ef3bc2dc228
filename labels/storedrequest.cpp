/*
 * Turns a label request into Base64 text and back. Both directions run the same forEachValue over
 * the request, so the order of writing and the order of reading cannot drift apart. The stream
 * carries no field names, just a version number and then the values in sequence. Reading gives no
 * request at all, rather than a partly filled one, when the version differs, a value cannot be
 * read or bytes are left over.
 */
#include "storedrequest.h"

#include <QDataStream>
#include <QIODevice>

namespace prodauto::labels {

namespace {

// Raised with every change to the fields below.
constexpr qint32 Version = 1;
// Pins the byte layout of Qt's own types, so that a later Qt release still reads the stored text.
// Version is separate and follows the field list.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// Every plain value of a request, in one fixed order for writing and reading.
template<typename Request, typename Visit>
void forEachValue(Request &e, Visit &&f)
{
    // A value is known by its position alone: adding, removing, moving or retyping a field shifts
    // the meaning of what follows it.
    f(e.geraLoteEntrada);
    f(e.geraProducaoAutomatica);
    f(e.validaTesteira);
    f(e.seta2ViaImpressa);
    f(e.idMotivoSegundaVia);
    f(e.validaPcPrdRastreabilidade);
    f(e.atualizaPrateleira);
    f(e.usaSpoolImpressora);
    f(e.imprimeTesteira);
    f(e.utilizaRendimento);
    f(e.OrdemProducaoGenerica);
    f(e.qtdEtiquetas);
    f(e.validaQtdMinima);
    f(e.qtdPcMinima);
    f(e.validaQtdMaxima);
    f(e.qtdPcMaxima);
    f(e.validaPesoMinimoMaximo);
    f(e.pesoMinimo);
    f(e.pesoMaximo);
    f(e.ImprimePallet);
    f(e.PreEtiquetaID);
    f(e.PreEtiquetaQtdePecas);
    f(e.PreEtiquetasLeitura);
    f(e.idLoteEntradaGerado);
    f(e.origemProcessoLinha);
    f(e.operacaoProcessoTela);
    f(e.sequencialProduto);
    f(e.codigoProduto);
    f(e.unidadeMedidaProduto);
    f(e.tipoPrateleira);
    f(e.portaImpressora);
    f(e.qtdPC);
    f(e.validaTara);
    f(e.tara);
    f(e.taraEmbalagem);
    f(e.taraCaixa);
    f(e.validaPeso);
    f(e.pesoLiquido);
    f(e.pesoBruto);
    f(e.dataProducao);
    f(e.dataImpressa);
    f(e.validarDataValidade);
    f(e.dataValidade);
    f(e.dataAbate);
    f(e.dataCongelamento);
    f(e.sexo);
    f(e.producao);
    f(e.reimpressao);
    f(e.reprocessamento);
    f(e.reclassificacao);
    f(e.tipoMovimento);
    f(e.especieMovimento);
    f(e.numeroCaixa);
    f(e.codigoSif);
    f(e.numeroLote);
    f(e.idParametroLote);
    f(e.idLocalProducao);
    f(e.tipoEmbalagem);
    f(e.idOrdemVenda);
    f(e.sequencialPedido);
    f(e.idTabelaPcp);
    f(e.idItemTabelaPcp);
    f(e.idLoteAnteriorRep);
    f(e.cracha);
    f(e.idCarcacaPesagem);
    f(e.idLoteEntrada);
    f(e.banda);
    f(e.idLinhaProducao);
    f(e.codigoEmpresa);
    f(e.validaIdiomaProduto);
    f(e.idIdioma);
    f(e.idLayoutImpressao);
    f(e.idLayoutImpressaoSecundaria);
    f(e.imprimeCodigoFabricaCodBar);
    f(e.codigoFabricaCodBar);
    f(e.sqlFixaImpressao);
    f(e.codigoCliente);
    f(e.codigoProdutoSimilar);
    f(e.sequencialProdutoSimilar);
    f(e.idPallet);
    f(e.idGancheira);
    f(e.atualizaLoteAbate);
    f(e.nomeTerminal);
    f(e.pesoPadraoReal);
    f(e.utilizaProcessoProducao);
    f(e.idProcesso);
    f(e.agruparProcesso);
    f(e.qtdeVara);
    f(e.idRecipienteIndustrial);
    f(e.taraTotalVara);
    f(e.pesoRecipiente);
    f(e.rastreabilidade);
    f(e.etiquetaInterna);
    f(e.atualizarQuantidadeEtiquetasInternasImpressas);
    f(e.dataBaseName);
    f(e.setaImpressaoClassificacaoFinalRastreabilidade);
    f(e.codigoBarrasEtiquetaInterna);
    f(e.idRecepcaoOrigem);
    f(e.idRastreioOrigem);
    f(e.etiquetaRetornoMateriaPrima);
    f(e.pesoRetornoMateriaPrima);
    f(e.qtdeEtiquetaRetorno);
}

} // namespace

QByteArray storeRequest(const TEtiqueta &etq)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    // Goes first so that restoreRequest can refuse other layouts before it reads a field.
    out << Version;
    forEachValue(etq, [&out](const auto &value) { out << value; });
    return bytes.toBase64();
}

std::optional<TEtiqueta> restoreRequest(const QByteArray &text)
{
    // Characters outside the Base64 alphabet are skipped without an error here, so bad text has to
    // be caught by the tests below.
    const QByteArray bytes = QByteArray::fromBase64(text);
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    // Text too short to hold a version leaves 0, which never equals Version.
    qint32 version = 0;
    in >> version;
    if (version != Version)
        return std::nullopt;
    TEtiqueta etq;
    forEachValue(etq, [&in](auto &value) { in >> value; });
    // The status catches a stream that ends too early, atEnd() one that is too long.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return etq;
}

} // namespace prodauto::labels
