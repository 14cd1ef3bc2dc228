// The band report engine and the report preview: pages as rows overflow them, rows that
// grow with their text, the page box and the preview's keys, zoom, printing to PDF.

#include "dialogs/tf_preview.h"
#include "dialogs/tnumedit.h"
#include "platform/report/reportviewer.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace prodauto;

namespace {

// A report of `rows` numbered rows; every row whose number is in `tall` carries a long
// text that wraps over several lines.
report::BandReport numberedReport(int rows, const QList<int> &tall = {})
{
    report::BandReport r;
    r.documentName = QStringLiteral("numbered");
    r.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                               QPageLayout::Millimeter);
    report::ReportElement title;
    title.rect = QRectF(0, 0, 190, 10);
    title.text = QStringLiteral("Numbered rows");
    title.pointSize = 14;
    r.header.height = 12;
    r.header.add(title);
    report::ReportElement number;
    number.kind = report::ReportElement::Kind::Field;
    number.rect = QRectF(0, 0, 30, 6);
    number.text = QStringLiteral("N");
    r.detail.height = 6;
    r.detail.add(number);
    report::ReportElement text = number;
    text.rect = QRectF(30, 0, 160, 6);
    text.text = QStringLiteral("TEXT");
    text.stretch = true;
    r.detail.add(text);
    report::ReportElement page;
    page.kind = report::ReportElement::Kind::PageNumber;
    page.rect = QRectF(0, 0, 60, 6);
    page.text = QStringLiteral("Page %1 of %2");
    r.footer.height = 6;
    r.footer.add(page);
    r.data.fields = {QStringLiteral("N"), QStringLiteral("TEXT")};
    for (int i = 1; i <= rows; ++i) {
        const QString words = tall.contains(i) ? QStringLiteral("long words that wrap ").repeated(60) : QStringLiteral("short");
        r.data.rows.push_back({QStringLiteral("row-%1").arg(i, 3, 10, QLatin1Char('0')), words});
    }
    return r;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of the first row on each page of the PDF (pages split by form feeds).
QList<int> firstRowPerPage(const QString &text)
{
    QList<int> first;
    static const QRegularExpression row(QStringLiteral("row-(\\d{3})"));
    for (const QString &page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        const auto match = row.match(page);
        if (match.hasMatch())
            first << match.captured(1).toInt();
    }
    return first;
}

dialogs::TF_Preview *visiblePreview()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *preview = qobject_cast<dialogs::TF_Preview *>(w); preview && preview->isVisible())
            return preview;
    }
    return nullptr;
}

void sendKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(target, key, modifiers);
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs `steps` on the preview of `report` while it is shown modally, then closes it.
    void withPreview(report::BandReport &report, const std::function<void(dialogs::TF_Preview &)> &steps)
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            dialogs::TF_Preview *preview = visiblePreview();
            if (preview) {
                QVERIFY(QTest::qWaitForWindowActive(preview));
                steps(*preview);
                ran = true;
                preview->B_Sair->click();
            }
        });
        dialogs::TF_Preview preview;
        preview.Execute(report);
        QVERIFY(ran);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(m_dir.isValid());
    }

    // No window manager maximises a kiosk's dialogs: the preview takes the area of the screen
    // its window is on by itself, not the size of its tool bar.
    void takesTheScreen()
    {
        report::BandReport r = numberedReport(10);
        QWidget station;
        station.setGeometry(QGuiApplication::primaryScreen()->geometry());
        station.show();
        QRect shown;
        QRect frame;
        QRect screen;
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            if (dialogs::TF_Preview *preview = visiblePreview()) {
                shown = preview->geometry();
                frame = preview->frameGeometry();
                screen = preview->screen()->availableGeometry();
                ran = true;
                preview->B_Sair->click();
            }
        });
        dialogs::TF_Preview preview(&station);
        preview.Execute(r);
        QVERIFY(ran);
        // The screen's whole area, less a frame where the platform draws one.
        QVERIFY2(shown.width() >= screen.width() - (frame.width() - shown.width())
                     && shown.height() >= screen.height() - (frame.height() - shown.height()),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(shown.width()).arg(shown.height()).arg(screen.width()).arg(screen.height())));
    }

    // Rows go whole onto the next page when they do not fit; a tall row pushes the rows
    // after it along; the page count is known on every page.
    void pagesFollowRowHeights()
    {
        report::BandReport r = numberedReport(100, {30});
        const auto document = report::ReportDocument::generate(r);
        const QString pdf = m_dir.filePath(QStringLiteral("numbered.pdf"));
        QVERIFY(document->exportPdf(pdf));
        const QString text = pdfText(pdf);
        QVERIFY(!text.isEmpty());
        const QList<int> first = firstRowPerPage(text);
        QCOMPARE(first.size(), document->pageCount());
        QVERIFY(document->pageCount() >= 3);
        QVERIFY(text.contains(QStringLiteral("Page 1 of %1").arg(document->pageCount())));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(document->pageCount())));
        for (int i = 1; i <= 100; ++i)
            QVERIFY2(text.contains(QStringLiteral("row-%1").arg(i, 3, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));

        // The same rows without the tall one: the tall row took the room of several rows.
        report::BandReport plain = numberedReport(100);
        const auto plainDocument = report::ReportDocument::generate(plain);
        QVERIFY(plainDocument->pageCount() <= document->pageCount());
        const QString plainPdf = m_dir.filePath(QStringLiteral("plain.pdf"));
        QVERIFY(plainDocument->exportPdf(plainPdf));
        const QList<int> plainFirst = firstRowPerPage(pdfText(plainPdf));
        QVERIFY(plainFirst.size() >= 2);
        QVERIFY(first.size() >= 2);
        QVERIFY2(first.at(1) < plainFirst.at(1), "the wrapped row did not grow");
        // The whole long text is printed.
        QCOMPARE(text.count(QStringLiteral("wrap")), 60);
    }

    void pageKeys_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("ctrl+home jumps to the first page") << "ctrl-home";
        QTest::newRow("ctrl+shift+home scrolls to the top") << "ctrl-shift-home";
        QTest::newRow("page down at the bottom of the last page") << "pagedown-last";
        QTest::newRow("typed page and enter") << "typed-enter";
        QTest::newRow("typed page and leaving the box") << "typed-leave";
        QTest::newRow("ctrl+end and end") << "end";
    }

    void pageKeys()
    {
        QFETCH(QString, scenario);
        report::BandReport r = numberedReport(200);
        withPreview(r, [&](dialogs::TF_Preview &preview) {
            auto *viewer = preview.ppViewer1;
            auto *box = preview.NumEdit1;
            QScrollBar *vertical = viewer->verticalScrollBar();
            // Entering the page box generated the pages.
            QVERIFY(preview.executed());
            QVERIFY(box->hasFocus());
            QVERIFY(viewer->pageCount() >= 4);
            QCOMPARE(viewer->absolutePageNo(), 1);
            QVERIFY(vertical->maximum() > 0);
            const int last = viewer->pageCount();

            if (scenario == QLatin1String("ctrl-home")) {
                viewer->gotoPage(3);
                vertical->setValue(vertical->maximum() / 2);
                sendKey(box, Qt::Key_Home, Qt::ControlModifier);
                QCOMPARE(viewer->absolutePageNo(), 1);
                QCOMPARE(box->Value(), 1.0);
            } else if (scenario == QLatin1String("ctrl-shift-home")) {
                viewer->gotoPage(3);
                vertical->setValue(vertical->maximum() / 2);
                sendKey(box, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
                QCOMPARE(viewer->absolutePageNo(), 3);
                QCOMPARE(vertical->value(), 0);
            } else if (scenario == QLatin1String("pagedown-last")) {
                viewer->lastPage();
                vertical->setValue(vertical->maximum());
                sendKey(box, Qt::Key_PageDown);
                QCOMPARE(viewer->absolutePageNo(), last);
                QCOMPARE(vertical->value(), 0);
                // Not yet at the bottom: Page Down scrolls within the page.
                sendKey(box, Qt::Key_PageDown);
                QVERIFY(vertical->value() > 0);
                QCOMPARE(viewer->absolutePageNo(), last);
            } else if (scenario == QLatin1String("typed-enter")) {
                QTest::keyClick(box, Qt::Key_3);
                QCOMPARE(box->text(), QStringLiteral("3"));
                QCOMPARE(viewer->absolutePageNo(), 1);
                sendKey(box, Qt::Key_Return);
                QCOMPARE(viewer->absolutePageNo(), 3);
                QVERIFY(preview.L_Status->text().contains(QStringLiteral("3")));
            } else if (scenario == QLatin1String("typed-leave")) {
                QTest::keyClick(box, Qt::Key_3);
                preview.AdrockComboBox1->setFocus(Qt::MouseFocusReason);
                QCOMPARE(viewer->absolutePageNo(), 3);
            } else if (scenario == QLatin1String("end")) {
                sendKey(box, Qt::Key_End);
                QCOMPARE(viewer->absolutePageNo(), 1);
                QCOMPARE(vertical->value(), vertical->maximum());
                sendKey(box, Qt::Key_End, Qt::ControlModifier);
                QCOMPARE(viewer->absolutePageNo(), last);
                QCOMPARE(box->Value(), double(last));
            }
        });
    }

    // "Tamanho Normal" and "100%" give the same zoom; the page-width zoom fills the width;
    // choosing a zoom hands the focus back to the page box. Grabs the preview.
    void zoomAndGrab()
    {
        report::BandReport r = numberedReport(60, {5});
        withPreview(r, [&](dialogs::TF_Preview &preview) {
            auto *viewer = preview.ppViewer1;
            QCOMPARE(preview.AdrockComboBox1->currentIndex(), 0);
            QCOMPARE(viewer->zoomSetting(), report::ReportViewer::ZoomSetting::PageWidth);
            QCOMPARE(viewer->pageWidthShown(), viewer->viewport()->width() - 2 * viewer->deadSpace());
            preview.resize(1280, 800);
            QDir().mkpath(QDir::temp().filePath(QStringLiteral("report-screens")));
            QVERIFY(preview.grab().save(QDir::temp().filePath(QStringLiteral("report-screens/preview-page-width.png"))));

            preview.AdrockComboBox1->setCurrentText(QStringLiteral("Tamanho Normal"));
            const int normal = viewer->pageWidthShown();
            preview.AdrockComboBox1->setCurrentText(QStringLiteral("50%"));
            QVERIFY(qAbs(2 * viewer->pageWidthShown() - normal) <= 1);
            preview.AdrockComboBox1->setCurrentText(QStringLiteral("100%"));
            QCOMPARE(viewer->pageWidthShown(), normal);
            QVERIFY(preview.NumEdit1->hasFocus());
            preview.AdrockComboBox1->setCurrentText(QStringLiteral("Página Inteira"));
            QVERIFY(viewer->pageWidthShown() < viewer->viewport()->width());
            QVERIFY(preview.grab().save(QDir::temp().filePath(QStringLiteral("report-screens/preview-whole-page.png"))));
        });
    }

    // Printing from the preview goes through QPrinter; to a PDF file here.
    void printsToPdf()
    {
        report::BandReport r = numberedReport(120);
        const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
        withPreview(r, [&](dialogs::TF_Preview &preview) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            QVERIFY(preview.ppViewer1->printOn(printer));
        });
        const QList<int> first = firstRowPerPage(pdfText(pdf));
        QCOMPARE(first.size(), 2);
        QVERIFY(first.at(0) > 1);
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
