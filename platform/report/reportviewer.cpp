/*
 * Shows one page of a laid-out report as a pixmap in a label inside a scroll area, and sends the
 * pages to a printer. Setting a report only clears the view; generate() builds the document that
 * paging, zooming and printing then work from. Page moves go through showPage(), which clamps the
 * number, and whatever alters the picture ends in render(). m_page counts from 0, while the page
 * numbers callers see start at 1.
 */
#include "reportviewer.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace prodauto::report {

ReportViewer::ReportViewer(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ppViewer1"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pageLabel = new QLabel;
    m_pageLabel->setObjectName(QStringLiteral("page"));
    m_pageLabel->setBackgroundRole(QPalette::Dark);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    setWidget(m_pageLabel);
    setWidgetResizable(false);
    // Comes last because it sets the label's margins and renders, so the label must already exist.
    setDeadSpace(m_deadSpace);
}

void ReportViewer::setReport(BandReport *report)
{
    m_report = report;
    m_document.reset();
    m_page = 0;
    render();
}

void ReportViewer::generate()
{
    // Without a report the document stays unset, which print() and printOn() check for after
    // calling this.
    if (!m_report)
        return;
    setStatus(tr("Gerando páginas..."));
    m_document = ReportDocument::generate(*m_report);
    showPage(0);
}

int ReportViewer::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

void ReportViewer::firstPage()
{
    showPage(0);
}

void ReportViewer::priorPage()
{
    showPage(m_page - 1);
}

void ReportViewer::nextPage()
{
    showPage(m_page + 1);
}

void ReportViewer::lastPage()
{
    showPage(pageCount() - 1);
}

void ReportViewer::gotoPage(int page)
{
    showPage(page - 1);
}

void ReportViewer::showPage(int page)
{
    if (!m_document)
        return;
    // The inner max keeps the upper bound at 0 for a document without pages, since std::clamp
    // needs low <= high. With 3 pages, a request for -1 gives 0 and one for 3 gives 2.
    const int wanted = std::clamp(page, 0, std::max(0, pageCount() - 1));
    m_page = wanted;
    render();
    setStatus(tr("Página %1 de %2").arg(m_page + 1).arg(pageCount()));
    // The page box follows the viewer even when the page asked for did not exist.
    Q_EMIT pageChanged();
}

void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    render();
}

void ReportViewer::setZoomPercentage(int percentage)
{
    m_zoomPercentage = std::max(1, percentage);
    m_zoomSetting = ZoomSetting::Percentage;
    render();
}

void ReportViewer::setDeadSpace(int pixels)
{
    m_deadSpace = std::max(0, pixels);
    m_pageLabel->setContentsMargins(m_deadSpace, m_deadSpace, m_deadSpace, m_deadSpace);
    render();
}

int ReportViewer::pageWidthShown() const
{
    if (!m_document)
        return 0;
    const QSizeF paper = m_document->paperSize();
    const int roomWidth = std::max(1, viewport()->width() - 2 * m_deadSpace);
    const int roomHeight = std::max(1, viewport()->height() - 2 * m_deadSpace);
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        return roomWidth;
    case ZoomSetting::WholePage:
        // The width at which the page's height just fills the room, capped by the room's width: an
        // A4 sheet (210 x 297) in 1000 x 594 pixels comes out 420 wide.
        return std::max(1, std::min(roomWidth, int(roomHeight * paper.width() / paper.height())));
    case ZoomSetting::Percentage:
        break;
    }
    // Millimetres to inches to pixels: 210 mm at 96 dpi and 100 % is 793.7, shown as 794.
    return std::max(1, int(std::lround(paper.width() / 25.4 * logicalDpiX() * m_zoomPercentage / 100.0)));
}

void ReportViewer::render()
{
    if (!m_document) {
        m_pageLabel->setPixmap(QPixmap());
        m_pageLabel->adjustSize();
        return;
    }
    const QImage image = m_document->pageImage(m_page, pageWidthShown());
    m_pageLabel->setPixmap(QPixmap::fromImage(image));
    m_pageLabel->adjustSize();
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A percentage zoom does not depend on the viewport's size, so its image is kept.
    if (m_zoomSetting != ZoomSetting::Percentage)
        render();
}

void ReportViewer::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

bool ReportViewer::print()
{
    if (!m_document)
        generate();
    if (!m_document)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_document->pageLayout());
    printer.setDocName(m_document->documentName());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printOn(printer);
}

bool ReportViewer::printOn(QPrinter &printer)
{
    if (!m_document)
        generate();
    if (!m_document)
        return false;
    setStatus(tr("Imprimindo..."));
    const bool printed = m_document->print(printer);
    // Puts the page position back after a successful print, replacing the progress text.
    setStatus(printed ? tr("Página %1 de %2").arg(m_page + 1).arg(pageCount()) : tr("A impressão falhou."));
    return printed;
}

} // namespace prodauto::report
