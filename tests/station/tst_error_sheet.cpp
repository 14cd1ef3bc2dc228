// The error table sheet of the station screen: printed from its button through the
// preview, the rows in order and nothing else, two pages, and the company logo read once
// in the screen's life.

#include "stationfixture.h"

#include "common/languagedispatcher.h"
#include "dialogs/tf_preview.h"
#include "platform/report/reportviewer.h"
#include "station/errortablesheet.h"
#include "station/tf_producaoautomatizada.h"

#include <QBuffer>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace prodauto;
using namespace prodauto::station;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Images placed in the PDF (pdfimages lists one line per image after two header lines).
int imageCount(const QString &pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return std::max<int>(0, int(lines.size()) - 2);
}

void setLogo(const QColor &colour)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("UPDATE kavro_fis.empresa SET logotipo = :logo WHERE codigo_empresa = 1"));
    if (colour.isValid()) {
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        q.bind(QStringLiteral("logo"), png);
    } else {
        q.bind(QStringLiteral("logo"), db::typedNull<QByteArray>());
    }
    q.exec();
}

} // namespace

class TestErrorSheet : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;
    std::optional<QTemporaryDir> m_logDir;
    QTemporaryDir m_dir;
    QPointer<TF_ProducaoAutomatizada> m_form;

    // Presses the sheet's button and, in the preview it opens, prints to `pdf`.
    void printFromButton(const QString &pdf, int *pages = nullptr)
    {
        bool printed = false;
        QTimer::singleShot(0, this, [&] {
            dialogs::TF_Preview *preview = dialogs::F_Preview;
            QVERIFY(preview && preview->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(preview));
            QVERIFY(preview->executed());
            if (pages)
                *pages = preview->ppViewer1->pageCount();
            preview->resize(1280, 800);
            QDir().mkpath(QDir::temp().filePath(QStringLiteral("report-screens")));
            static int grabs = 0;
            preview->grab().save(QDir::temp().filePath(QStringLiteral("report-screens/error-sheet-%1-%2-%3.png"))
                                     .arg(QLatin1String(QTest::currentTestFunction()))
                                     .arg(++grabs)
                                     .arg(test::engineName()));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printed = preview->ppViewer1->printOn(printer);
            preview->B_Sair->click();
        });
        QVERIFY(m_form->btnTabelaErros->isEnabled());
        m_form->btnTabelaErros->click();
        QVERIFY(printed);
        QFile::remove(QDir::temp().filePath(QStringLiteral("report-screens/last-error-sheet.pdf")));
        QFile::copy(pdf, QDir::temp().filePath(QStringLiteral("report-screens/last-error-sheet.pdf")));
        // The preview is released when it closes.
        QVERIFY(!dialogs::F_Preview);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_logDir.emplace();
        qputenv("PRODAUTO_LOG_DIR", m_logDir->path().toUtf8());
        // Rows a station keeps for a database that is away stay with this test.
        qputenv("PRODAUTO_STATE_DIR", m_logDir->filePath(QStringLiteral("state")).toUtf8());
        m_db.emplace();
        test::insertPlant(*m_db);
        m_form = new TF_ProducaoAutomatizada;
        m_form->resize(1280, 720);
        m_form->show();
    }

    void cleanup()
    {
        delete m_form.data();
        m_db.reset();
        m_logDir.reset();
    }

    void sheetFromTheButton()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("tabela-%1.pdf").arg(test::engineName()));
        int pages = 0;
        printFromButton(pdf, &pages);
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(!text.isEmpty());
        QVERIFY(text.contains(QStringLiteral("Tabela de Erros do PLC / ERP")));
        QVERIFY(text.contains(QStringLiteral("Código DataMatrix")));
        QVERIFY(text.contains(QStringLiteral("Descrição do Erro")));

        // The 30 rows, in order, each with its description; no other codes.
        const auto &rows = ErrorTableSheet::Q_ListError();
        QCOMPARE(int(rows.size()), 30);
        const QString flat = QString(text).simplified();
        qsizetype at = 0;
        for (const ErrorTableRow &row : rows) {
            const qsizetype found = flat.indexOf(row.CODIGO, at);
            QVERIFY2(found >= at, qPrintable(row.CODIGO));
            at = found + row.CODIGO.size();
        }
        static const QRegularExpression code(QStringLiteral("ERROR_(\\d{4})"));
        QStringList codes;
        for (auto it = code.globalMatch(text); it.hasNext();)
            codes << it.next().captured(0);
        codes.removeDuplicates();
        QCOMPARE(codes.size(), 30);
        for (int n = 23; n <= 28; ++n)
            QVERIFY(!text.contains(QStringLiteral("ERROR_00%1").arg(n)));
        // Descriptions wrap beside their code: read them without the codes.
        const QString descriptions = QString(text).remove(code).simplified();
        QVERIFY(descriptions.contains(QStringLiteral("Tag referente a confirmação de leitura divergente ou não parametrizada")));
        QVERIFY(flat.contains(QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g")));
        QVERIFY(flat.contains(QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")));

        // The rows overflow the letter page: two pages, each saying so.
        QCOMPARE(pages, 2);
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        QVERIFY(text.contains(QStringLiteral("Página 1 de 2")));
        QVERIFY(text.contains(QStringLiteral("Página 2 de 2")));
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));  // letter
    }

    // A Spanish station prints the sheet in Spanish; the codes and readings stay.
    void spanishSheet()
    {
        TsiLangDispatcher language;
        language.setActiveLanguage(2);
        const QString pdf = m_dir.filePath(QStringLiteral("tabla.pdf"));
        printFromButton(pdf);
        const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
        QVERIFY(text.contains(QStringLiteral("Tabla de Errores del PLC / ERP")));
        QVERIFY(text.contains(QStringLiteral("Página 2 de 2")));
        QVERIFY(text.contains(QStringLiteral("Error general")));
        QVERIFY(text.contains(QStringLiteral("ERROR_9999")));
        QVERIFY(text.contains(QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")));
    }

    // The logo is read on the first print and kept: a logo changed in the database later
    // does not reach this screen's sheet; a new screen reads it again.
    void logoReadOnce()
    {
        setLogo(Qt::darkBlue);
        const QString first = m_dir.filePath(QStringLiteral("logo1.pdf"));
        printFromButton(first);
        // The logo heads both pages.
        QCOMPARE(imageCount(first), 2);

        setLogo(QColor());
        const QString second = m_dir.filePath(QStringLiteral("logo2.pdf"));
        printFromButton(second);
        QCOMPARE(imageCount(second), 2);

        delete m_form.data();
        m_form = new TF_ProducaoAutomatizada;
        m_form->show();
        const QString third = m_dir.filePath(QStringLiteral("logo3.pdf"));
        printFromButton(third);
        QCOMPARE(imageCount(third), 0);
    }
};

QTEST_MAIN(TestErrorSheet)
#include "tst_error_sheet.moc"
