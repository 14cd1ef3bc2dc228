// The accounting inconsistency list: the rows of this connection's last posting in date
// order, descriptions cut in the grid and whole in the printed list, the row count, and
// the list not shown when there is nothing in it.

#include "common/operatormessages.h"
#include "dialogs/tf_processarcontabilizacaoinconsistencia.h"
#include "platform/db/sqlquery.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace prodauto;
using namespace prodauto::dialogs;

namespace {

// 300 characters: "d001 d002 ... d060 ".
QString longDescription()
{
    QString text;
    // Each word is "d", three digits and a blank, so 60 of them make 60 x 5 = 300 characters, more
    // than the 250 the grid shows. No two words are alike, so a missing piece cannot be covered by
    // another.
    for (int i = 1; i <= 60; ++i)
        text += QStringLiteral("d%1 ").arg(i, 3, 10, QLatin1Char('0'));
    return text;
}

// Adds one pending row under the session of this connection; recordInconsistencies() has to follow
// before a form can list it. The id also makes the key and the document: 1 gives "1001" and
// "NF-1". The date must be in ISO form, or it does not parse.
void addPending(int id, const QString &data, const QString &especie, const QString &descricao)
{
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("INSERT INTO kavro_fis.inconsistencia_contabil_pendente "
                                  "(id_inconsistencia_pendente, sessao, codigo_empresa, data, chave, especie, documento, descricao_erro) "
                                  "VALUES (:id, id_sessao(), 1, :data, :chave, :especie, :documento, :descricao)"));
    q.bind(QStringLiteral("id"), id)
        .bind(QStringLiteral("data"), QDateTime::fromString(data, Qt::ISODate))
        .bind(QStringLiteral("chave"), QString::number(1000 + id))
        .bind(QStringLiteral("especie"), especie)
        .bind(QStringLiteral("documento"), QStringLiteral("NF-%1").arg(id))
        .bind(QStringLiteral("descricao"), descricao)
        .exec();
}

void recordInconsistencies()
{
    db::SqlQuery q;
    // The call is worded by the dialect of the connection, so the same test can run on different
    // database engines.
    q.setSql(q.dialect().callRoutine(QStringLiteral("KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia")));
    q.exec();
}

QString pdfText(const QString &pdf)
{
    // The "-" sends the text to standard output. A tool that is not installed, takes over 60
    // seconds or ends with an error gives an empty string, on which the callers' checks then fail.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each test runs against a database of its own, made in init() and dropped in cleanup(), so ids
// may repeat from test to test. Tests that need rows add them as pending, record them and only
// then build the form, which has its rows as soon as it is constructed.
class TestInconsistencies : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;
    // Holds the exported PDFs of all the tests and is removed with this object, so the file names
    // must differ between tests.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void init()
    {
        m_db.emplace();
        // The form and the printed list show this name in capitals, as "FRIGORÍFICO MODELO".
        m_db->exec(QStringLiteral("INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Modelo')"));
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Interactive);
    }

    void cleanup()
    {
        // Qt Test runs this after a failed test too, so the message mode and the database are
        // reset whatever happened.
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        m_db.reset();
    }

    void emptyListNotShown()
    {
        bool shown = false;
        QTimer watch;
        watch.setInterval(10);
        // The form would be created inside the call below, so no pointer to it is at hand and the
        // top-level windows are searched every 10 ms. Closing a form that is found lets the call
        // return, and the test fails instead of hanging.
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *form = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w); form && form->isVisible()) {
                    shown = true;
                    form->close();
                }
            }
        });
        watch.start();
        // No row has been added in this test, so the list is empty.
        mostrarInconsistenciasContabeis();
        watch.stop();
        QVERIFY(!shown);
    }

    void listGridAndReport()
    {
        const QString description = longDescription();
        QCOMPARE(description.size(), 300);
        // Added in the reverse of the expected order: row 1 has the latest date, and rows 2 and 3
        // share one, so only the kind can put BAIXA before COMPRA. The list must come out as 3, 2,
        // 1.
        addPending(1, QStringLiteral("2026-03-02T10:00:00"), QStringLiteral("VENDA"), QStringLiteral("conta sem plano"));
        addPending(2, QStringLiteral("2026-03-01T09:00:00"), QStringLiteral("COMPRA"), description);
        addPending(3, QStringLiteral("2026-03-01T09:00:00"), QStringLiteral("BAIXA"), QStringLiteral("centro de custo inativo"));
        recordInconsistencies();

        TF_ProcessarContabilizacaoInconsistencia form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        QCOMPARE(form.rowCount(), 3);
        const QAbstractItemModel *model = form.cxGrid1->model();
        // By date, then by kind.
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("BAIXA"));
        QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("COMPRA"));
        QCOMPARE(model->index(2, 3).data().toString(), QStringLiteral("VENDA"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("01/03/2026 09:00"));
        QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        // Row 1 is the COMPRA row with the 300 characters, of which the grid keeps the first 250.
        QCOMPARE(model->index(1, 5).data().toString(), description.left(250));
        QCOMPARE(form.lblTotal->text(), QStringLiteral("Total:3"));
        QVERIFY(form.sEmpresaContabil.contains(QStringLiteral("FRIGORÍFICO MODELO")));

        form.resize(1100, 420);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Saving an image does not create the folder, so it is made first; the call also succeeds
        // when the folder exists.
        QDir().mkpath(QDir::temp().filePath(QStringLiteral("report-screens")));
        QVERIFY(form.grab().save(QDir::temp().filePath(QStringLiteral("report-screens/inconsistencies-%1.png")).arg(test::engineName())));

        const QString pdf = m_dir.filePath(QStringLiteral("inconsistencias-%1.pdf").arg(test::engineName()));
        QVERIFY(report::ReportDocument::generate(form.Relatorio)->exportPdf(pdf));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Relação Inconsistências Contabilização")));
        QVERIFY(text.contains(QStringLiteral("FRIGORÍFICO MODELO")));
        QVERIFY(text.contains(form.sPeriodoContabil));
        // The printed description is whole.
        const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
        // The printed text wraps at places that depend on font and width, so blanks and line
        // breaks are taken out of both sides. What is left to find is 60 words of 4 characters,
        // 240 in one run.
        QVERIFY(flat.contains(QString(description).remove(QLatin1Char(' '))));
        QVERIFY(text.indexOf(QStringLiteral("BAIXA")) < text.indexOf(QStringLiteral("VENDA")));
    }

    // A description taller than a page goes on over the next pages, every line of it
    // once, none cut in two.
    void descriptionTallerThanAPage()
    {
        QStringList lines;
        for (int i = 1; i <= 700; ++i)
            lines << QStringLiteral("l%1").arg(i, 3, 10, QLatin1Char('0'));
        addPending(1, QStringLiteral("2026-03-01T09:00:00"), QStringLiteral("VENDA"), lines.join(QLatin1Char('\n')));
        // Has the later date, so it must print after the long row, on the last page.
        addPending(2, QStringLiteral("2026-03-02T09:00:00"), QStringLiteral("COMPRA"), QStringLiteral("depois da longa"));
        recordInconsistencies();

        TF_ProcessarContabilizacaoInconsistencia form;
        QCOMPARE(form.rowCount(), 2);
        const auto document = report::ReportDocument::generate(form.Relatorio);
        // 700 lines of about 3.4 mm over pages of about 23 cm.
        QVERIFY2(document->pageCount() >= 10, qPrintable(QString::number(document->pageCount())));
        const QString pdf = m_dir.filePath(QStringLiteral("longa-%1.pdf").arg(test::engineName()));
        QVERIFY(document->exportPdf(pdf));
        // A form feed ends every page, the last one included, which leaves an empty piece at the
        // end; it is skipped so that the count matches the page count.
        const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), document->pageCount());
        // The word boundaries accept only a whole "l" with three digits, not a part of a longer
        // word.
        const QRegularExpression line(QStringLiteral("\\bl(\\d{3})\\b"));
        QList<int> printed;
        for (const QString &page : pages) {
            for (const QRegularExpressionMatch &m : line.globalMatch(page))
                printed << m.captured(1).toInt();
        }
        QList<int> expected;
        for (int i = 1; i <= 700; ++i)
            expected << i;
        // Comparing the whole sequence catches a line that is lost at a page break, printed on
        // both sides of it or out of order.
        QCOMPARE(printed, expected);
        QVERIFY(pages.last().contains(QStringLiteral("depois da longa")));
        for (const QString &page : pages)
            QVERIFY(page.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    }

    // A print that fails is told to the operator.
    void printFailureIsTold()
    {
        addPending(1, QStringLiteral("2026-03-01T09:00:00"), QStringLiteral("VENDA"), QStringLiteral("conta sem plano"));
        recordInconsistencies();
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        // Cleared before the form is built, so the single message counted below comes from this
        // form and its print.
        OperatorMessages::instance().clearRecorded();
        TF_ProcessarContabilizacaoInconsistencia form;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder in this path is never made, so the printer cannot open its output file and
        // the print fails.
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("pasta-que-nao-existe/lista.pdf")));
        QVERIFY(!form.printOn(printer));
        const auto messages = OperatorMessages::instance().recorded();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("A impressão falhou."));
        QCOMPARE(messages.first().title, QStringLiteral("Inconsistências Contábeis"));
    }
};

QTEST_MAIN(TestInconsistencies)
#include "tst_inconsistencies.moc"
