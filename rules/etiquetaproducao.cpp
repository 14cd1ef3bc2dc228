#include "etiquetaproducao.h"

#include "owedlabels.h"

#include "common/apperror.h"
#include "common/kavroutils.h"
#include "labels/etiqueta.h"
#include "labels/geraetiquetatesteira.h"
#include "labels/labeljobhandle.h"
#include "labels/numerocaixa.h"
#include "platform/db/sqlquery.h"
#include "station/errortexts.h"
#include "station/packagenumbers.h"
#include "station/tthreadleitura.h"

#include <QLoggingCategory>

#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcProductionLabel, "prodauto.rules.label")

namespace prodauto::rules {

using db::SqlQuery;
using labels::TEtiqueta;
using labels::TGeraEtiquetaTesteira;
using station::TThreadLeitura;

namespace statements {

QString Q_Layout_Ordem()
{
    return QStringLiteral(
        "SELECT /*PRG# 4902*/ CASE WHEN :layout_reprocesso = 'S' THEN i.id_layout_exp_reprocesso\n"
        "                          ELSE i.id_layout_exp END AS id_layout_exp,\n"
        "       i.id_idioma,\n"
        "       i.id_layout_exp_reprocesso,\n"
        "       CASE WHEN :layout_reprocesso = 'S' THEN le.ativo ELSE l.ativo END AS ativo\n"
        "  FROM kavro_pcp.item_tabela_pcp i\n"
        "  JOIN kavro_ven.produto p ON p.sequencial_produto = i.sequencial_produto\n"
        "  LEFT JOIN kavro_ven.layout_exp l ON l.id_layout_exp = i.id_layout_exp\n"
        "  LEFT JOIN kavro_ven.layout_exp le ON le.id_layout_exp = i.id_layout_exp_reprocesso\n"
        " WHERE p.codigo_produto = :codigo_produto\n"
        "   AND i.id_tabela_pcp = :id_tabela_pcp");
}

QString Q_Layout()
{
    return QStringLiteral("SELECT /*PRG# 4902*/ M.ID_LAYOUT_EXP, L.ID_IDIOMA, L.ATIVO\n"
                          "  FROM KAVRO_VEN.PRODUTO P\n"
                          "  JOIN KAVRO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
                          "  JOIN KAVRO_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP\n"
                          " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
}

QString LayoutEtiquetaErro()
{
    return QStringLiteral("SELECT l.id_layout_pre_etq_erro FROM kavro_pcp.linha_producao l\n"
                          " WHERE l.id_linha_producao = :id_linha_producao");
}

} // namespace statements

namespace {

const QString Reprocessamento = QStringLiteral("RP");
const QString Reclassificacao = QStringLiteral("RC");
// The process type that works without production orders, and the line origin whose labels
// carry no slaughter data.
const QString OperacaoSemOrdem = QStringLiteral("RE");
const QString OrigemT = QStringLiteral("T");
// The language of an error label when none is given.
constexpr double IdiomaEtiquetaErro = 14;

// x rounded half away from zero to 3 decimals. The value is first taken to 9 decimals, so
// that a weight such as 0.5005, whose thousandths come out as 500.4999…, still rounds up.
double roundWeight(double x)
{
    const double thousandths = std::round(x * 1e9) / 1e6;
    return std::round(thousandths) / 1000.0;
}

// A value of the current row of Q_DetalhesProduto; null when the query was never run or has
// no row.
QVariant detailValue(const TThreadLeitura &thread, const QString &column)
{
    const SqlQuery &detalhes = thread.Q_DetalhesProduto;
    if (detalhes.sql().isEmpty() || detalhes.atEnd())
        return {};
    return detalhes.value(column);
}

QDateTime dateOf(const QVariant &value)
{
    return db::dateTimeFromDatabase(value);
}

// Movement species and type of the label: a reprocessing or reclassification lot moves the
// stock with the company's movement type for it, when the company has one.
void setMovement(const TThreadLeitura &thread, TEtiqueta &etq)
{
    const SqlQuery &parametros = thread.form().Q_Parametros;
    etq.tipoMovimento = thread.tipo_movimento;
    if (thread.operacao_lote == Reprocessamento) {
        etq.especieMovimento = QStringLiteral("REP");
        if (!parametros.isNull(QStringLiteral("REPROCESSAMENTO")))
            etq.tipoMovimento = parametros.toDouble(QStringLiteral("REPROCESSAMENTO"));
    } else if (thread.operacao_lote == Reclassificacao) {
        etq.especieMovimento = QStringLiteral("RCL");
        if (!parametros.isNull(QStringLiteral("RECLASSIFICACAO")))
            etq.tipoMovimento = parametros.toDouble(QStringLiteral("RECLASSIFICACAO"));
    } else {
        etq.especieMovimento = thread.v_especieMovimento;
    }
}

// The tare printed on the label: each part rounded to the gram before it is taken away, the
// aggregated tare added back last.
double labelTare(const TThreadLeitura &thread)
{
    const double lessTrolley = roundWeight(roundWeight(thread.p_tara) - roundWeight(thread.p_pesoCarretilha));
    const double lessHookRack = roundWeight(lessTrolley - roundWeight(thread.p_pesoGancheira));
    const double lessPackaging = roundWeight(lessHookRack - roundWeight(thread.peso_embalagem_agregado));
    return lessPackaging + roundWeight(thread.taraAgregada);
}

// The product's expiry date: the item's own, else so many days after the production date
// (the item's days, else the product's). Raises when none of them is known.
QDateTime validityDate(const TThreadLeitura &thread)
{
    const QVariant dataValidade = detailValue(thread, QStringLiteral("data_validade"));
    if (!dataValidade.isNull())
        return dateOf(dataValidade);
    const qint64 dias = detailValue(thread, QStringLiteral("dias_validade")).toLongLong();
    if (dias > 0)
        return thread.p_data.addDays(dias);
    // The product's own days, which the package's validation read into its entry's date.
    if (!thread.data_Validade.isValid() || thread.data_Validade.isNull())
        throw AppError(QStringLiteral("O produto %1 não tem dias de validade.").arg(thread.FCodigoProduto.trimmed()));
    return dateOf(thread.data_Validade);
}

void setDates(const TThreadLeitura &thread, TEtiqueta &etq)
{
    if (thread.Operacao == OperacaoSemOrdem || thread.Origem == OrigemT) {
        etq.dataValidade = thread.p_data.addDays(detailValue(thread, QStringLiteral("dias_validade")).toLongLong());
        return;  // no slaughter date, freezing date or sex
    }
    etq.dataValidade = validityDate(thread);
    const QVariant dataAbate = detailValue(thread, QStringLiteral("data_abate"));
    if (!dataAbate.isNull())
        etq.dataAbate = dateOf(dataAbate);
    const qint64 diasCongelamento = detailValue(thread, QStringLiteral("dias_congelamento")).toLongLong();
    if (diasCongelamento > 0)
        etq.dataCongelamento = thread.p_data.addDays(diasCongelamento);
    etq.sexo = detailValue(thread, QStringLiteral("sexo"));
}

QDateTime productionDate(const TThreadLeitura &thread)
{
    const QDateTime data = dateOf(thread.data_producao);
    if (!data.isValid())
        throw AppError(QStringLiteral("A caixa não tem data de produção."));
    return data;
}

TEtiqueta productionLabelRequest(TThreadLeitura &thread, int copias, const QString &numeroCaixa,
                                 std::optional<double> idLayout)
{
    const station::StationFormCopy &form = thread.form();
    const SqlQuery &processo = form.Q_Processo;

    TEtiqueta etq;
    etq.geraLoteEntrada = false;  // the production entry exists already
    etq.validaTesteira = false;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = copias;
    etq.numeroCaixa = numeroCaixa;
    etq.usaSpoolImpressora = false;
    etq.atualizaPrateleira = false;
    etq.imprimeCodigoFabricaCodBar = form.Q_Parametros.toInt(QStringLiteral("imprime_empresa")) == 1;
    etq.codigoFabricaCodBar = thread.Q_LinhaProducao.toString(QStringLiteral("codigo_fabrica"));
    etq.dataProducao = productionDate(thread);
    etq.dataImpressa = thread.p_data;
    etq.OrdemProducaoGenerica = thread.generica == 0;
    etq.utilizaRendimento = thread.utiliza_rendimento.toInt() == 1;
    etq.origemProcessoLinha = thread.v_origem;
    etq.operacaoProcessoTela = thread.Operacao;
    etq.numeroLote = station::numberInField(thread.numero_lote).value_or(QVariant(0)).toDouble();
    etq.validaPeso = false;
    etq.pesoLiquido = thread.Peso_Gravar;
    etq.pesoPadraoReal = thread.vPesoPadraoReal;
    etq.pesoBruto = thread.Peso_Gravar + thread.taraAgregada;
    etq.qtdPcMinima = int(qRound64(detailValue(thread, QStringLiteral("qtd_minima_pecas")).toDouble()));
    etq.qtdPcMaxima = int(qRound64(detailValue(thread, QStringLiteral("qtd_maxima_pecas")).toDouble()));
    etq.unidadeMedidaProduto = detailValue(thread, QStringLiteral("tipo_unidade_medida")).toString();
    etq.idIdioma = thread.idioma != 0 ? thread.idioma : thread.idioma_padrao;
    etq.idLayoutImpressao = idLayout ? *idLayout : BuscaLayoutImpressao(thread);
    etq.portaImpressora = form.Q_ParametrosProducao.toString(QStringLiteral("PORTA_IMPRESSORA_1"));
    etq.validaPesoMinimoMaximo = false;
    etq.validaQtdMinima = false;
    etq.validaQtdMaxima = false;
    etq.pesoMinimo = thread.peso_minimo;
    etq.pesoMaximo = thread.peso_maximo;
    etq.codigoSif = QString::number(form.codigoSIF);
    etq.idParametroLote = thread.parametro_lote;
    etq.tipoEmbalagem = 1;
    setMovement(thread, etq);
    etq.validaTara = false;
    etq.tara = labelTare(thread);
    etq.taraEmbalagem = thread.tara_embalagem;
    etq.taraCaixa = thread.peso_embalagem_externa;
    etq.idLinhaProducao = thread.vLinhaProducao;
    etq.producao = 0;
    etq.reimpressao = 0;
    etq.reprocessamento = 0;
    etq.reclassificacao = 0;
    setDates(thread, etq);
    etq.idOrdemVenda = detailValue(thread, QStringLiteral("ID_ORDEM_VENDA"));
    etq.idTabelaPcp = detailValue(thread, QStringLiteral("ID_TABELA_PCP"));
    etq.idItemTabelaPcp = detailValue(thread, QStringLiteral("ID_ITEM_TABELA_PCP"));
    etq.sequencialProduto = detailValue(thread, QStringLiteral("sequencial_produto")).toDouble();
    etq.codigoProduto = detailValue(thread, QStringLiteral("codigo_produto")).toString();
    etq.qtdPC = 0;
    etq.validaPcPrdRastreabilidade = thread.utilizaControlePC;
    etq.nomeTerminal = form.edtestacao;
    etq.idProcesso = processo.toDouble(QStringLiteral("ID_PROCESSO"));
    etq.agruparProcesso = processo.toString(QStringLiteral("AGRUPAR"));
    etq.utilizaProcessoProducao = processo.toDouble(QStringLiteral("POSSUI_PROCESSO_IRMAO")) > 1;
    etq.dataBaseName.clear();
    return etq;
}

// A label that could not be requested or printed: the package's error. Its one journal row
// is the rejection row the loop writes for the package next (with the box's entry), so the
// failure shows once in the journal.
void recordLabelFailure(TThreadLeitura &thread)
{
    thread.vERRO = station::ERROR_9992;
}

TEtiqueta errorLabelRequest(const TThreadLeitura &thread, int qtd, const QString &NumeroCaixa, double idioma)
{
    const station::StationFormCopy &form = thread.form();
    TEtiqueta etq;
    etq.portaImpressora = form.Q_ParametrosProducao.toString(QStringLiteral("PORTA_IMPRESSORA_1")).trimmed();
    // The error layout of the line the package belongs to (the station's line when it was
    // rejected before its line was known), read afresh: a package rejected while it was
    // read has had no validation to open the line's row.
    SqlQuery layout(QStringLiteral("Data_Base"), statements::LayoutEtiquetaErro());
    layout.bind(QStringLiteral("id_linha_producao"), thread.vLinhaProducao != 0 ? qint64(thread.vLinhaProducao) : thread.stationLine())
        .exec();
    etq.idLayoutImpressao = layout.toDouble(QStringLiteral("id_layout_pre_etq_erro"));
    etq.idLayoutImpressaoSecundaria = 0;
    etq.codigoEmpresa = kavro::EmpresaAtual();
    etq.idIdioma = idioma == 0 ? IdiomaEtiquetaErro : idioma;
    etq.qtdEtiquetas = qtd;
    etq.usaSpoolImpressora = true;
    etq.imprimeTesteira = true;
    etq.numeroCaixa = NumeroCaixa;
    etq.dataBaseName = QStringLiteral("data_base");
    etq.nomeTerminal = form.edtestacao;
    etq.geraLoteEntrada = false;
    etq.validaTesteira = false;
    etq.atualizaPrateleira = false;
    etq.validaPeso = false;
    etq.validaPcPrdRastreabilidade = false;
    etq.atualizaLoteAbate = 0;
    return etq;
}

// The printer as the label job found it, for the station's status strip.
void reportPrinter(TThreadLeitura &thread, const labels::LabelJobHandle &job)
{
    if (const std::optional<labels::LabelJobHandle::PrinterOutcome> outcome = job.printerOutcome())
        thread.reportEquipment(station::Equipment::Printer,
                               outcome->reached ? station::EquipmentHealth::Working : station::EquipmentHealth::Failed,
                               outcome->text);
}

} // namespace

QString GeraNumeroCaixa(TThreadLeitura &thread)
{
    // The factory code is read afresh for every box: one that cannot be read stays empty.
    QString codigoFabrica;
    return labels::nextBoxNumber(QStringLiteral("Data_Base"), thread.vLinhaProducao, codigoFabrica);
}

double BuscaLayoutImpressao(TThreadLeitura &thread)
{
    thread.Q_Layout_Ordem = SqlQuery(QStringLiteral("Data_Base"), statements::Q_Layout_Ordem());
    thread.Q_Layout = SqlQuery(QStringLiteral("Data_Base"), statements::Q_Layout());
    const QVariant codigoProduto = detailValue(thread, QStringLiteral("CODIGO_PRODUTO"));

    // Without an order there is no item layout: the product's material layout serves.
    if (thread.Operacao != OperacaoSemOrdem) {
        const bool layoutReprocesso =
            thread.form().Q_Parametros.toInt(QStringLiteral("informar_layout_reprocesso")) == 1
            && thread.Operacao == Reprocessamento;
        thread.Q_Layout_Ordem.bind(QStringLiteral("layout_reprocesso"), layoutReprocesso ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral("codigo_produto"), codigoProduto)
            .bind(QStringLiteral("id_tabela_pcp"), detailValue(thread, QStringLiteral("id_tabela_pcp")))
            .exec();
        // The item's layout is used even when it is inactive.
        if (!thread.Q_Layout_Ordem.isEmpty())
            return thread.Q_Layout_Ordem.toDouble(QStringLiteral("ID_LAYOUT_EXP"));
    }

    thread.Q_Layout.bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto).exec();
    if (thread.Q_Layout.toInt(QStringLiteral("ATIVO")) == 0)
        return 0;
    return thread.Q_Layout.toDouble(QStringLiteral("ID_LAYOUT_EXP"));
}

void ImprimeEtiqueta(TThreadLeitura &thread, int copias, const QString &numeroCaixa,
                     labels::LabelThreadReserve &etiquetas)
{
    if (thread.FCodigoProduto.trimmed().isEmpty())
        return;
    ImprimeEtiquetaPreparada(thread, buildProductionLabel(thread, copias, numeroCaixa), etiquetas);
}

std::optional<TEtiqueta> buildProductionLabel(TThreadLeitura &thread, int copias, const QString &numeroCaixa,
                                              std::optional<double> idLayout)
{
    try {
        return productionLabelRequest(thread, copias, numeroCaixa, idLayout);
    } catch (const std::exception &e) {
        qCWarning(lcProductionLabel).noquote() << "Label of box" << numeroCaixa << "not requested:" << messageOf(e);
    } catch (...) {
        qCWarning(lcProductionLabel).noquote() << "Label of box" << numeroCaixa << "not requested";
    }
    return std::nullopt;
}

bool ImprimeEtiquetaPreparada(TThreadLeitura &thread, const std::optional<TEtiqueta> &etq,
                              labels::LabelThreadReserve &etiquetas)
{
    // From here on the handle is this package's job or none: the wait below never looks at
    // the job of an earlier package.
    thread.v_gera_etiqueta.reset();
    bool impressa = false;
    if (etq) {
        try {
            thread.Monitoragem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
            // The label that reached the printer is recorded by the job at once, on its own
            // connection, before anything else can fail; the reading thread records it again.
            const qint64 entrada = qint64(thread.vIdLoteEntrada);
            std::function<void()> recordPrinted;
            // Noted in the state folder first: a station that dies before the mark goes
            // knows at its next start that the label printed.
            if (entrada > 0)
                recordPrinted = [entrada, printed = thread.labelledWhileMarked] () mutable {
                    printed.notePrinted(entrada);
                    clearLabelOwed(entrada);
                    printed.noteCleared(entrada);
                };
            thread.v_gera_etiqueta = etiquetas.CriarEtq(*etq, false, std::move(recordPrinted));
            thread.Monitoragem(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
            thread.v_gera_etiqueta->wait();
            reportPrinter(thread, *thread.v_gera_etiqueta);
            // A job that ended without printing every copy leaves the box without its label:
            // that is a failed label as much as a request that could not be made.
            impressa = thread.v_gera_etiqueta->copiesPrinted() >= qMax(1, etq->qtdEtiquetas);
        } catch (const std::exception &e) {
            qCWarning(lcProductionLabel).noquote() << "Label of box" << etq->numeroCaixa << "not requested:" << messageOf(e);
        } catch (...) {
            qCWarning(lcProductionLabel).noquote() << "Label of box" << etq->numeroCaixa << "not requested";
        }
    }
    thread.owedLabelReading = impressa ? QString() : thread.FRetorno;
    if (!impressa) {
        thread.Monitoragem(QStringLiteral("Etiqueta não impressa: caixa ") + (etq ? etq->numeroCaixa : thread.numero_caixa));
        recordLabelFailure(thread);
    }
    return impressa;
}

bool ImpressaoErro(TThreadLeitura &thread, int qtd, const QString &NumeroCaixa, double idioma,
                   labels::LabelThreadReserve &etiquetas)
{
    try {
        const std::shared_ptr<labels::LabelJobHandle> job =
            etiquetas.CriarEtq(errorLabelRequest(thread, qtd, NumeroCaixa, idioma), false);
        job->wait();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcProductionLabel).noquote() << "Error label" << NumeroCaixa << "not requested:" << messageOf(e);
    } catch (...) {
        qCWarning(lcProductionLabel).noquote() << "Error label" << NumeroCaixa << "not requested";
    }
    return false;
}

} // namespace prodauto::rules
