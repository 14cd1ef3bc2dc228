/*
 * Builds a printed table from a fixed list of error codes. The constructor lays out the header,
 * detail and footer bands in millimetres and ends by loading the rows, so the sheet can be printed
 * as soon as it exists. The detail fields refer to their values by column name, so the names used
 * in the layout and those set in reopen have to agree. The logo alone is left for later: a hook
 * that runs before printing fills it in.
 */
#include "errortablesheet.h"

#include "common/kavroutils.h"

#include <QCoreApplication>

namespace prodauto::station {

namespace {

using Element = report::ReportElement;
using Kind = report::ReportElement::Kind;

// The value is printed as it stands, so callers pass it through tr first where it needs
// translating.
Element text(const QRectF &rect, const QString &value, qreal points, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    return Element::make(Kind::Text, rect, value, points, alignment);
}

// Here name is a data column, not a text to print: it must match one of the data.fields set in
// reopen.
Element field(const QRectF &rect, const QString &name, qreal points, Qt::Alignment alignment)
{
    return Element::make(Kind::Field, rect, name, points, alignment);
}

// Column widths of the table (millimetres): code, description, the reading examples.
constexpr qreal codeWidth = 27;
constexpr qreal descriptionWidth = 84.2;
constexpr qreal examplesWidth = 92;
// 27 + 84.2 + 92 = 203.2, which is the whole printable width of a Letter page: 215.9 less two
// margins of 6.35. A wider column needs another one narrowed by as much.
constexpr qreal tableWidth = codeWidth + descriptionWidth + examplesWidth;

} // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The descriptions are held in Portuguese, the source language; reopen translates them.
const std::vector<ErrorTableRow> &ErrorTableSheet::Q_ListError()
{
    // Example readings shared by several rows: noReading has zeros for the code and a weight,
    // noWeight has a code and 00000g.
    static const QString noReading = QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g");
    static const QString noWeight = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g");
    static const QString reading = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g");
    static const QString message = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%12345g");
    // List order is print order: the codes run to 0022 and go on at 9992. From 0011 on the
    // examples are empty, so those rows print an empty box in the third column.
    static const std::vector<ErrorTableRow> rows{
        {QStringLiteral("ERROR_0001"), QStringLiteral("Não leitura de pré-etiqueta na balança"), noReading,
         QStringLiteral("0000000000000000000000%12345g")},
        {QStringLiteral("ERROR_0002"), QStringLiteral("Não leitura de peso na balança"), noWeight,
         QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%00000g")},
        {QStringLiteral("ERROR_0003"), QStringLiteral("Peso fora do range ou diferente com o primário"), reading, message},
        {QStringLiteral("ERROR_0004"), QStringLiteral("Código não gerado no encaixotamento (Caixa não existe)"), reading, message},
        {QStringLiteral("ERROR_0005"), QStringLiteral("Código com etiqueta de caixa gerada (Caixa já utilizada)"), reading, message},
        {QStringLiteral("ERROR_0006"), QStringLiteral("Código sem ordem de produção"), reading,
         QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP")},
        {QStringLiteral("ERROR_0007"), QStringLiteral("Peso médio não coincide com pesagem"), reading, message},
        {QStringLiteral("ERROR_0008"), QStringLiteral("Peso abaixo do permitido"), reading, message},
        {QStringLiteral("ERROR_0009"), QStringLiteral("Peso acima do permitido"), reading, message},
        {QStringLiteral("ERROR_0010"), QStringLiteral("ERROR_0010: Não leitura de quantidade de peças"), reading,
         QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")},
        {QStringLiteral("ERROR_0011"), QStringLiteral("Quantidade de peças abaixo do permitido"), {}, {}},
        {QStringLiteral("ERROR_0012"), QStringLiteral("Quantidade de peças acima do permitido"), {}, {}},
        {QStringLiteral("ERROR_0013"), QStringLiteral("Quantidade de OP acima do permitido"), {}, {}},
        {QStringLiteral("ERROR_0014"), QStringLiteral("Linha de produção não está ativa ou não pertence a linha automática"), {}, {}},
        {QStringLiteral("ERROR_0015"), QStringLiteral("Utilização de peso padrão fora do limite mínimo e máximo permitidos"), {}, {}},
        {QStringLiteral("ERROR_0016"), QStringLiteral("Item já concluído!"), {}, {}},
        {QStringLiteral("ERROR_0017"),
         QStringLiteral("Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria "
                        "prima que entrou na produção!"),
         {}, {}},
        {QStringLiteral("ERROR_0018"), QStringLiteral("Coleta de amostra não realizada!"), {}, {}},
        {QStringLiteral("ERROR_0019"), QStringLiteral("Layout de etiqueta com diferença no tamanho de caracteres permitidos."), {}, {}},
        {QStringLiteral("ERROR_0020"), QStringLiteral("Caixa selecionada para Coleta de Amostra."), {}, {}},
        {QStringLiteral("ERROR_0021"), QStringLiteral("O.P já atingiu a quantidade de peso programada para este produto."), {}, {}},
        {QStringLiteral("ERROR_0022"), QStringLiteral("Falta pesar o restante da O.P"), {}, {}},
        {QStringLiteral("ERROR_9992"), QStringLiteral("Erro na impressão da etiqueta testeira"), {}, {}},
        {QStringLiteral("ERROR_9993"), QStringLiteral("Erro ao montar estrutura de leitura: Quantidade de tag's divergente"), {}, {}},
        {QStringLiteral("ERROR_9994"), QStringLiteral("Erro ao buscar nomes da tag's na tabela de parâmetros"), {}, {}},
        {QStringLiteral("ERROR_9995"), QStringLiteral("Tag referente ao servidor divergente ou não parametrizada"), {}, {}},
        {QStringLiteral("ERROR_9996"), QStringLiteral("Tag referente ao identificador de leitura divergente ou não parametrizada"), {}, {}},
        {QStringLiteral("ERROR_9997"), QStringLiteral("Tag referente aos dados da balança divergente ou não parametrizada"), {}, {}},
        {QStringLiteral("ERROR_9998"), QStringLiteral("Tag referente a confirmação de leitura divergente ou não parametrizada"), {}, {}},
        {QStringLiteral("ERROR_9999"), QStringLiteral("Erro geral"), {}, {}},
    };
    return rows;
}

ErrorTableSheet::ErrorTableSheet()
{
    auto &r = ppRListError;
    r.documentName = tr("Tabela de Erros do PLC / ERP");
    // The margins are part of the sum behind tableWidth; other paper or margins need other column
    // widths.
    r.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 6.35),
                               QPageLayout::Millimeter);

    // Header: the title beside the company logo, then the column titles between two rules.
    r.header.height = 30;
    // Ends at 150, short of the logo, whose box starts at 203.2 - 45 = 158.2.
    r.header.add(text(QRectF(0, 4, 150, 12), tr("Tabela de Erros do PLC / ERP"), 18));
    Element logo;
    logo.kind = Kind::Image;
    // ppRListErrorBeforePrint finds the element by this name, so the two must change together.
    // Until that hook runs the element has no image.
    logo.name = QStringLiteral("ppImage2");
    logo.rect = QRectF(tableWidth - 45, 0, 45, 20);
    logo.alignment = Qt::AlignRight | Qt::AlignTop;
    r.header.add(logo);
    r.header.add(Element::rule(21.5, tableWidth, 0.5));
    // Titles start 1 mm inside their column and are 1 mm narrower, so they end at its edge. The
    // examples column has no title.
    r.header.add(text(QRectF(1, 23, codeWidth - 1, 5), tr("Código DataMatrix"), 8));
    r.header.add(text(QRectF(codeWidth + 1, 23, descriptionWidth - 1, 5), tr("Descrição do Erro"), 8));
    r.header.add(Element::rule(29, tableWidth));

    // Detail: a three-column table; the description wraps and the row grows with it.
    r.detail.height = 9;
    // Each column starts where the widths before it end, so the frames meet without gaps.
    Element code = field(QRectF(0, 0, codeWidth, 9), QStringLiteral("CODIGO"), 10, Qt::AlignLeft | Qt::AlignVCenter);
    code.frame = true;
    code.bold = true;
    r.detail.add(code);
    Element description = field(QRectF(codeWidth, 0, descriptionWidth, 9), QStringLiteral("DESCRICAO"), 9,
                                Qt::AlignLeft | Qt::AlignVCenter);
    description.frame = true;
    description.stretch = true;
    r.detail.add(description);
    // An empty text that serves as the frame of the third column; the two example lines are
    // separate, unframed fields laid inside it.
    Element examples = text(QRectF(codeWidth + descriptionWidth, 0, examplesWidth, 9), {}, 7);
    examples.frame = true;
    r.detail.add(examples);
    // Two lines of 3.8 share the row's 9 mm: this one runs from 0.6 to 4.4, LABEL2 from 4.6 to
    // 8.4, both 1 mm in from the sides.
    r.detail.add(field(QRectF(codeWidth + descriptionWidth + 1, 0.6, examplesWidth - 2, 3.8), QStringLiteral("LABEL1"), 7,
                       Qt::AlignLeft | Qt::AlignVCenter));
    r.detail.add(field(QRectF(codeWidth + descriptionWidth + 1, 4.6, examplesWidth - 2, 3.8), QStringLiteral("LABEL2"), 7,
                       Qt::AlignLeft | Qt::AlignVCenter));

    // Footer: page of pages, when it was printed, who made it.
    r.footer.height = 8;
    r.footer.add(Element::rule(1, tableWidth));
    Element page;
    page.kind = Kind::PageNumber;
    page.rect = QRectF(0, 2, 60, 5);
    // Only the wording is translated here; %1 and %2 stay in the text for the report to fill.
    page.text = tr("Página %1 de %2");
    page.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    r.footer.add(page);
    Element printed;
    printed.kind = Kind::PrintDateTime;
    // The footer's boxes run from 0 to 60, 60 to 140 and 140 to 203.2, so its three texts do not
    // overlap.
    printed.rect = QRectF(60, 2, 80, 5);
    printed.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    r.footer.add(printed);
    r.footer.add(text(QRectF(140, 2, tableWidth - 140, 5), report::reportSignature(), 8, Qt::AlignRight | Qt::AlignVCenter));

    // The hook holds this, so the sheet must stay alive and at the same address for as long as
    // ppRListError may print.
    r.beforePrint = [this](report::BandReport &report) { ppRListErrorBeforePrint(report); };
    reopen();
}

void ErrorTableSheet::reopen()
{
    auto &data = ppRListError.data;
    // The values pushed below must keep this order.
    data.fields = {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("LABEL1"), QStringLiteral("LABEL2")};
    // Without this a second call would list the codes twice.
    data.rows.clear();
    // The Portuguese description is the key tr looks up, and tr gives it back unchanged when there
    // is no translation. The temporary UTF-8 bytes live until the whole expression ends, which
    // covers the call. A call after a language change renews these descriptions, while the titles
    // keep the language they were built in.
    for (const ErrorTableRow &row : Q_ListError())
        data.rows.push_back({row.CODIGO, tr(row.DESCRICAO.toUtf8().constData()), row.LABEL1, row.LABEL2});
}

void ErrorTableSheet::ppRListErrorBeforePrint(report::BandReport &report)
{
    // The parameter hides the namespace of the same name, yet report:: still names the namespace,
    // because lookup before :: passes over variables.
    report::ReportElement *logo = report.header.element(QStringLiteral("ppImage2"));
    // A hidden logo leaves m_logoTag at 0, so the image is still read at a later print once the
    // element is visible.
    if (!logo || !logo->visible || m_logoTag != 0)
        return;
    // Set before the read, so a missing logo is not asked for again at the next print.
    m_logoTag = 1;
    // Null when the company has none or it cannot be read: the sheet prints without it.
    logo->image = kavro::LogotipoEmpresa();
}

} // namespace prodauto::station
