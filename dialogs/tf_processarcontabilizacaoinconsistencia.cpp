/*
 * Reads the recorded accounting inconsistencies and offers them as a grid, a printed list or log
 * lines. The constructor builds the widgets, lets buildReport lay out the bands, and ends with
 * reopen, which fills the grid model and the report's rows in one pass over a single query.
 * Printing works from the rows held in Relatorio, not from the grid or a new query, so paper and
 * screen show the same reading. The company and period texts are put into the header just before
 * printing. mostrarInconsistenciasContabeis reads once more and then chooses between nothing, the
 * log and the modal window.
 */
#include "tf_processarcontabilizacaoinconsistencia.h"

#include "common/kavroutils.h"
#include "common/operatormessages.h"
#include "platform/db/sqlquery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcAccounting, "prodauto.accounting")

namespace prodauto::dialogs {

namespace {

// One statement serves both field lists: i.* brings the whole descricao_erro for the report, and
// the alias descricao is the cut text for the grid. The ordering carries over to the grid, the
// print and the log.
const QString Q_Inconsistencia = QStringLiteral(
    "SELECT i.*, substr(i.descricao_erro, 1, 250) AS descricao\n"
    "FROM kavro_fis.inconsistencia_contabilizacao i\n"
    "ORDER BY i.data, i.especie");

// Grid columns: the field each shows.
const QStringList gridFields{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("CHAVE"),
                             QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRICAO")};
// Report fields: the whole description instead of the cut one.
const QStringList reportFields{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("CHAVE"),
                               QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRICAO_ERRO")};

using Element = report::ReportElement;
using Kind = report::ReportElement::Kind;

} // namespace

// The model, grid and total label must exist before reopen at the end, which uses them. A new form
// is therefore already filled when the constructor returns.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(tr("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 500);

    ToolBar1->addSeparator();
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), tr("&Imprime"), tr("Imprimir o relatório"),
                              QStyle::SP_FileDialogDetailedView);
    connect(B_Imprime, &QToolButton::clicked, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    m_model = new QStandardItemModel(0, int(gridFields.size()), this);
    // The labels follow the order of gridFields; a column added or moved in one needs the same
    // change in the other.
    m_model->setHorizontalHeaderLabels(
        {tr("Empresa"), tr("Data"), tr("Chave"), tr("Espécie"), tr("Documento"), tr("Descrição")});
    cxGrid1 = new QTableView(contentArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_model);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setAlternatingRowColors(true);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setWordWrap(false);

    // The footer row: the count under the company column.
    auto *footer = new QWidget(contentArea());
    footer->setObjectName(QStringLiteral("footer"));
    lblTotal = new QLabel(footer);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *footerLayout = new QHBoxLayout(footer);
    // The left margin equals the grid's frame width, so the total lines up with the first column's
    // edge.
    footerLayout->setContentsMargins(cxGrid1->frameWidth(), 2, 0, 2);
    footerLayout->addWidget(lblTotal);
    footerLayout->addStretch();
    // Keeps the total as wide as the company column while the operator drags its border.
    connect(cxGrid1->horizontalHeader(), &QHeaderView::sectionResized, lblTotal, [this](int section, int, int size) {
        if (section == 0)
            lblTotal->setFixedWidth(size);
    });

    auto *layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(footer);

    buildReport();
    sEmpresaContabil = kavro::NomeEmpresa(kavro::EmpresaAtual().toDouble());
    const QString today = QLocale().toString(kavro::DataHoraServidor().date(), QLocale::ShortFormat);
    // Both ends of the period start as the database server's date. The two texts are public and
    // are read at print time, so a caller may replace them after construction.
    sPeriodoContabil = tr("%1 a %2").arg(today, today);
    reopen();
}

// The query runs before anything is cleared, so an exception from exec leaves the earlier rows in
// place. Grid and report rows are then added in pairs, which keeps row n of one matching row n of
// the other.
void TF_ProcessarContabilizacaoInconsistencia::reopen()
{
    db::SqlQuery q(QStringLiteral("Data_Base"), Q_Inconsistencia);
    q.exec();
    // Removing the rows keeps the header labels, which QStandardItemModel::clear would drop as
    // well.
    m_model->removeRows(0, m_model->rowCount());
    // The values pushed below are positional, so they must be gathered in this same field order.
    Relatorio.data.fields = reportFields;
    Relatorio.data.rows.clear();
    for (q.first(); !q.atEnd(); q.next()) {
        QVariantList values;
        // DATA is read through toDateTime for both lists, so formatting does not depend on the
        // type that value would give. The report keeps the values themselves, while the grid cells
        // hold finished text.
        for (const QString &field : reportFields)
            values << (field == QLatin1String("DATA") ? QVariant(q.toDateTime(field)) : q.value(field));
        QList<QStandardItem *> cells;
        for (const QString &field : gridFields) {
            const QVariant value = field == QLatin1String("DATA") ? QVariant(q.toDateTime(field)) : q.value(field);
            auto *cell = new QStandardItem(report::formatValue(value));
            if (field == QLatin1String("CODIGO_EMPRESA") || field == QLatin1String("CHAVE"))
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cells << cell;
        }
        // The model takes ownership of the cells here.
        m_model->appendRow(cells);
        Relatorio.data.rows.push_back(values);
    }
    cxGrid1->resizeColumnsToContents();
    // Column 5 is the description; content needing 900 pixels, for instance, is brought down to
    // 600.
    if (cxGrid1->columnWidth(5) > 600)
        cxGrid1->setColumnWidth(5, 600);
    // sectionResized fires only on a change of width, so the label is set directly in case column
    // 0 kept its size.
    lblTotal->setFixedWidth(cxGrid1->columnWidth(0));
    lblTotal->setText(tr("Total:") + QLocale().toString(m_model->rowCount()));
}

bool TF_ProcessarContabilizacaoInconsistencia::isEmpty() const
{
    return m_model->rowCount() == 0;
}

int TF_ProcessarContabilizacaoInconsistencia::rowCount() const
{
    return m_model->rowCount();
}

// Lays out the bands in millimetres. The usable width is 210 - 12.7 = 197.3, which leaves 93.3 for
// the description starting at 104. The rows themselves come from reopen; this sets no data.
void TF_ProcessarContabilizacaoInconsistencia::buildReport()
{
    auto &r = Relatorio;
    r.documentName = tr("Relação Inconsistências Contabilização");
    r.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 19.05),
                               QPageLayout::Millimeter);
    const qreal width = 210 - 2 * 6.35;
    // Columns: left edge and width (millimetres).
    const qreal x[] = {0, 16, 36, 60, 80, 104};
    // Each column ends 1 or 2 mm before the next begins: the first runs from 0 to 14 and the
    // second starts at 16.
    const qreal w[] = {14, 19, 22, 19, 23, width - 104};

    r.header.height = 29;
    r.header.add(Element::make(Kind::Text, QRectF(0, 0, width, 8), tr("Relação Inconsistências Contabilização"), 14,
                            Qt::AlignHCenter | Qt::AlignVCenter));
    // Applies to the element just added, so it has to follow its add call directly.
    r.header.elements.last().bold = true;
    r.header.add(Element::rule(9, width));
    r.header.add(Element::make(Kind::Text, QRectF(0, 10, 18, 5), tr("Empresa:"), 9));
    // Left empty here and given a name, by which RelatorioBeforePrint finds it and fills in the
    // text.
    Element empresa = Element::make(Kind::Text, QRectF(18, 10, width - 18, 5), {}, 9);
    empresa.name = QStringLiteral("pplbEmpresa");
    r.header.add(empresa);
    r.header.add(Element::make(Kind::Text, QRectF(0, 15.5, 18, 5), tr("Período:"), 9));
    Element periodo = Element::make(Kind::Text, QRectF(18, 15.5, width - 18, 5), {}, 9);
    periodo.name = QStringLiteral("pplbPeriodo");
    r.header.add(periodo);
    r.header.add(Element::rule(21.5, width));
    const QStringList titles{tr("Empresa"), tr("Data"), tr("Chave"), tr("Espécie"), tr("Documento"), tr("Descrição")};
    // Columns 0 and 2, company and key, are right-aligned as in the grid. The count of 6 must
    // agree with x, w, titles and reportFields.
    for (int i = 0; i < 6; ++i) {
        const Qt::Alignment alignment = (i == 0 || i == 2) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        r.header.add(Element::make(Kind::Text, QRectF(x[i], 22.5, w[i], 5), titles[i], 8, alignment));
        r.header.elements.last().bold = true;
    }
    r.header.add(Element::rule(28, width));

    r.detail.height = 5;
    // A field element carries a field name in place of a text, taken from the same list that
    // reopen assigns to the data. Only the description has stretch set, since it is the one
    // printed whole; top alignment keeps the other values level with its first line.
    for (int i = 0; i < 6; ++i) {
        const Qt::Alignment alignment = (i == 0 || i == 2) ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
        Element value = Element::make(Kind::Field, QRectF(x[i], 0.5, w[i], 4), reportFields[i], 8, alignment);
        value.stretch = i == 5;
        r.detail.add(value);
    }

    r.footer.height = 7;
    r.footer.add(Element::rule(1, width));
    r.footer.add(Element::make(Kind::Text, QRectF(0, 2, 80, 5), report::reportSignature(), 8));
    r.footer.add(Element::make(Kind::Text, QRectF(100, 2, 18, 5), tr("Emissão:"), 8, Qt::AlignRight | Qt::AlignVCenter));
    Element issued = Element::make(Kind::PrintDateTime, QRectF(119, 2, 30, 5), QLocale().dateFormat(QLocale::ShortFormat), 8);
    r.footer.add(issued);
    r.footer.add(Element::make(Kind::Text, QRectF(width - 30, 2, 12, 5), tr("Pag.:"), 8, Qt::AlignRight | Qt::AlignVCenter));
    r.footer.add(Element::make(Kind::PageNumber, QRectF(width - 17, 2, 17, 5), QStringLiteral("%1"), 8));

    // The callback holds this form's pointer, so a copy of the report must not be printed after
    // the form is gone.
    r.beforePrint = [this](report::BandReport &report) { RelatorioBeforePrint(report); };
}

// The names must match those given in buildReport: the results of element are dereferenced
// directly, so renaming an element there means renaming it here.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::BandReport &report)
{
    report.header.element(QStringLiteral("pplbEmpresa"))->text = sEmpresaContabil;
    report.header.element(QStringLiteral("pplbPeriodo"))->text = sPeriodoContabil;
}

// Page layout and document name are set before the dialog opens, so it starts from the report's
// format. Cancelling prints nothing and gives no message.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Relatorio.pageLayout);
    printer.setDocName(Relatorio.documentName);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printOn(printer);
}

// Each call generates a new document from the current rows, and that temporary lives until print
// has returned. A failure is logged with the printer and file names, shown to the operator and
// returned as false.
bool TF_ProcessarContabilizacaoInconsistencia::printOn(QPrinter &printer)
{
    if (report::ReportDocument::generate(Relatorio)->print(printer))
        return true;
    // The printer refused the job (gone, no paper path, a file that cannot be written).
    qCWarning(lcAccounting).noquote() << "accounting inconsistencies not printed on" << printer.printerName()
                                      << printer.outputFileName();
    OperatorMessages::instance().warning(windowTitle(), tr("A impressão falhou."));
    return false;
}

void mostrarInconsistenciasContabeis()
{
    // The form has no parent, so the unique_ptr is its owner and frees it on each return path,
    // also when reopen throws.
    const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> form(new TF_ProcessarContabilizacaoInconsistencia);
    form->reopen();
    if (form->isEmpty())
        return;
    // A modal window would wait here for someone to close it, so recording mode logs the rows and
    // returns. Positions 0 to 5 follow reportFields, which puts the whole description last;
    // company and date go through formatValue as in the grid.
    if (OperatorMessages::instance().mode() == OperatorMessages::Mode::Recording) {
        for (const QVariantList &row : form->Relatorio.data.rows) {
            qCWarning(lcAccounting).noquote()
                << "accounting inconsistency:" << report::formatValue(row.value(0)) << report::formatValue(row.value(1))
                << row.value(2).toString() << row.value(3).toString() << row.value(4).toString() << row.value(5).toString();
        }
        return;
    }
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
}

} // namespace prodauto::dialogs
