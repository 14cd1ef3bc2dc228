/*
 * Produces on-screen drawings of labels, either composed anew or taken from kept bytes. For a
 * recorded box, boxLabelRequest builds the request and reports a layout id, which drawLayout can
 * then compose and render. drawKeptLabels skips composition and renders stored labels directly.
 * Both end in a ZplRenderer, whose resolution must be settled before it is built;
 * workstationPrinterDpi can supply it from the station's settings. The database lookups here run
 * on the "Data_Base" connection.
 */
#include "labelpreview.h"

#include "labels/codepage.h"
#include "labels/geraetiquetatesteira.h"
#include "labels/imprimirlayout.h"

#include "common/apperror.h"
#include "platform/db/dialect.h"
#include "platform/db/sqlquery.h"

namespace prodauto::labels {

using db::SqlQuery;

// Looks the box up by its trimmed number and copies the row into a label request. Without a
// matching row it returns nothing and leaves idLayout untouched, so the caller must test the
// result before using the layout id.
std::optional<TEtiqueta> boxLabelRequest(const QString &numeroCaixa, double *idLayout)
{
    // The product is an inner join, so a box without a product row is not found, while line, table
    // item and material may be missing. The layout of the item wins over that of the material, and
    // 0 means neither has one. Descending id puts the latest entry first when a number occurs more
    // than once.
    SqlQuery entry(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT le.id_lote_entrada, le.numero_caixa, le.sequencial_produto, p.codigo_produto,\n"
                                  "       le.peso, COALESCE(le.tara_total, 0) AS tara_total, COALESCE(le.tara_caixa, 0) AS tara_caixa,\n"
                                  "       COALESCE(le.tara_embalagem, 0) AS tara_embalagem, COALESCE(le.quantidade, 0) AS quantidade,\n"
                                  "       le.data_producao, le.data_validade, le.data_impressa, le.data_abate, le.id_tabela_pcp,\n"
                                  "       le.id_item_tabela_pcp, le.id_linha_producao, l.codigo_empresa, le.id_idioma,\n"
                                  "       le.codigo_sif, le.nome_terminal,\n"
                                  "       COALESCE(i.id_layout_exp, m.id_layout_exp, 0) AS id_layout_exp\n"
                                  "  FROM kavro_pcp.lote_entrada le\n"
                                  "  JOIN kavro_ven.produto p ON p.sequencial_produto = le.sequencial_produto\n"
                                  "  LEFT JOIN kavro_pcp.linha_producao l ON l.id_linha_producao = le.id_linha_producao\n"
                                  "  LEFT JOIN kavro_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = le.id_item_tabela_pcp\n"
                                  "  LEFT JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material\n"
                                  " WHERE le.numero_caixa = :numero_caixa\n"
                                  " ORDER BY le.id_lote_entrada DESC"));
    entry.bind(QStringLiteral("numero_caixa"), numeroCaixa.trimmed()).exec();
    if (entry.isEmpty())
        return std::nullopt;
    const auto date = [&entry](const char *column) {
        return db::dateTimeFromDatabase(entry.value(QString::fromLatin1(column)));
    };
    TEtiqueta etq;
    etq.numeroCaixa = entry.toString(QStringLiteral("numero_caixa")).trimmed();
    etq.idLoteEntrada = entry.value(QStringLiteral("id_lote_entrada"));
    etq.sequencialProduto = entry.toDouble(QStringLiteral("sequencial_produto"));
    etq.codigoProduto = entry.toString(QStringLiteral("codigo_produto"));
    etq.pesoLiquido = entry.toDouble(QStringLiteral("peso"));
    // Gross weight is not read but derived: a net weight of 10.0 with a total tare of 0.5 gives
    // 10.5. The query turns a missing tare into 0, so gross then equals net.
    etq.pesoBruto = etq.pesoLiquido + entry.toDouble(QStringLiteral("tara_total"));
    etq.taraCaixa = entry.toDouble(QStringLiteral("tara_caixa"));
    etq.taraEmbalagem = entry.toDouble(QStringLiteral("tara_embalagem"));
    etq.qtdPC = int(entry.toInt(QStringLiteral("quantidade")));
    etq.dataProducao = date("data_producao");
    etq.dataValidade = date("data_validade");
    etq.dataImpressa = date("data_impressa");
    // With no slaughter date in the row, the field keeps the default it has in TEtiqueta.
    if (!entry.isNull(QStringLiteral("data_abate")))
        etq.dataAbate = date("data_abate");
    etq.idTabelaPcp = entry.value(QStringLiteral("id_tabela_pcp"));
    etq.idItemTabelaPcp = entry.value(QStringLiteral("id_item_tabela_pcp"));
    etq.idLinhaProducao = entry.toDouble(QStringLiteral("id_linha_producao"));
    etq.codigoEmpresa = entry.value(QStringLiteral("codigo_empresa"));
    etq.idIdioma = entry.value(QStringLiteral("id_idioma"));
    etq.codigoSif = entry.toString(QStringLiteral("codigo_sif"));
    etq.nomeTerminal = entry.toString(QStringLiteral("nome_terminal"));
    // These values are fixed for the request and do not come from the box's row.
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = 1;
    etq.dataBaseName = QStringLiteral("Data_Base");
    // The layout id is optional for the caller, who may pass null.
    if (idLayout)
        *idLayout = entry.toDouble(QStringLiteral("id_layout_exp"));
    return etq;
}

// Composes the layout for the request and renders the resulting byte blocks in order, joining
// their drawings into one list.
QList<LabelDrawing> drawLayout(const TEtiqueta &request, double idLayout, int dpi)
{
    TGeraEtiquetaTesteira job(request, false, nullptr);
    // Translates dpi into the resolution code the composer takes: 300 is "2", 600 is "3", another
    // positive value such as 203 is "1", and zero or less leaves the code empty.
    const QString resolucao = dpi == 300 ? QStringLiteral("2") : dpi == 600 ? QStringLiteral("3") : dpi > 0 ? QStringLiteral("1") : QString();
    const LayoutPrinter::Composition composition = LayoutPrinter::composeLayout(job, idLayout, resolucao);
    // The resolution reported by the composition takes precedence, so that dots are drawn at the
    // density the label was composed for. The dpi argument counts only when none is reported.
    const ZplRenderer renderer(composition.resolucao.isEmpty() ? dpi : ZplRenderer::dpiOfResolution(composition.resolucao));
    QList<LabelDrawing> drawings;
    for (const QByteArray &bytes : composition.labels)
        drawings += renderer.render(bytes);
    return drawings;
}

// Renders the entries in their given order, all at the same dpi. A label that cannot be converted
// for the printer is still drawn and carries the reason as a warning.
QList<LabelDrawing> drawKeptLabels(const QList<LabelArchive::Entry> &labels, int dpi)
{
    const ZplRenderer renderer(dpi);
    QList<LabelDrawing> drawings;
    for (const LabelArchive::Entry &label : labels) {
        // A print file already holds the printer's bytes and is rendered as it stands; other forms
        // hold UTF-8 text that must first be converted.
        if (label.form == LabelArchive::Form::PrintFile) {
            drawings += renderer.render(label.bytes);
            continue;
        }
        const QString text = QString::fromUtf8(label.bytes);
        try {
            drawings += renderer.render(labelTextBytes(text));
        } catch (const AppError &e) {
            // The printer would not get it at all: the station refuses to send it.
            QList<LabelDrawing> drawn = renderer.render(text.toUtf8());
            // The refusal goes ahead of the renderer's own warnings, on every drawing made from
            // this label.
            for (LabelDrawing &d : drawn)
                d.warnings.prepend(e.message());
            drawings += drawn;
        }
    }
    return drawings;
}

// Finds the station's printer resolution within the current company and falls back to 203 dpi when
// none is recorded.
int workstationPrinterDpi(const QString &workstation)
{
    // MIN without grouping returns one row even if no station matches, so the null test below is
    // what catches an unknown station. If several rows match, the lowest code is used.
    SqlQuery q(QStringLiteral("Data_Base"),
               QStringLiteral("SELECT MIN(b.resolucao_impressora_zebra) AS resolucao FROM kavro_pcp.parametro_balanca b\n"
                              " WHERE b.codigo_empresa = pkg_kavro_get_empresa() AND b.estacao = :estacao"));
    q.bind(QStringLiteral("estacao"), workstation).exec();
    return q.isEmpty() || q.isNull(QStringLiteral("resolucao"))
        ? 203
        : ZplRenderer::dpiOfResolution(q.toString(QStringLiteral("resolucao")));
}

} // namespace prodauto::labels
