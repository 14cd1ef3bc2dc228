#pragma once

#include "bandreport.h"

#include <QScrollArea>

#include <memory>

class QLabel;
class QPrinter;

namespace prodauto::report {

// Shows the generated pages of a band report one at a time, zoomed, on a background with
// a margin of dead space around the page; prints them. Nothing is shown until the report
// is generated (generate()).
class ReportViewer : public QScrollArea
{
    Q_OBJECT

public:
    enum class ZoomSetting { WholePage, PageWidth, Percentage };

    explicit ReportViewer(QWidget *parent = nullptr);

    // The report to show (not owned; it must outlive the viewer's use of it).
    void setReport(BandReport *report);
    BandReport *report() const { return m_report; }
    // Lays the report's rows out into pages (its beforePrint runs) and shows page 1.
    void generate();
    std::shared_ptr<const ReportDocument> document() const { return m_document; }
    int pageCount() const;

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Shows page `page` (1-based; clamped to the pages there are).
    void gotoPage(int page);
    int absolutePageNo() const { return m_page + 1; }
    QString status() const { return m_status; }

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_zoomPercentage; }
    // A percentage of the page's real size on this screen; the zoom setting becomes Percentage.
    void setZoomPercentage(int percentage);
    // Width in pixels of the page as shown.
    int pageWidthShown() const;

    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);

    // Prints through the platform's print dialog (which also offers printing to a PDF
    // file); false when the dialog was cancelled or printing failed.
    bool print();
    // Prints on a printer set up by the caller; generates the pages first if needed.
    bool printOn(QPrinter &printer);

Q_SIGNALS:
    void pageChanged();
    void statusChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage(int page);
    void render();
    void setStatus(const QString &status);

    BandReport *m_report = nullptr;
    std::shared_ptr<const ReportDocument> m_document;
    QLabel *m_pageLabel = nullptr;
    int m_page = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    int m_deadSpace = 30;
    QString m_status;
};

} // namespace prodauto::report
