// The seed's labels drawn from the database as the station composes them, on both engines:
// every barcode read back by zxing-cpp holds exactly what the label query produced, and the
// text stands where the template puts it at each resolution.
#include "labeltestsupport.h"
#include "zplimages.h"

#include "labels/codepage.h"
#include "labels/preview/labelpreview.h"

#include "common/apperror.h"
#include "tests/support/testdatabase.h"

#include <QRegularExpression>
#include <QtTest>

using namespace prodauto;
using namespace prodauto::labels;
using namespace prodauto::test;

namespace {

const QString DemoBox = QStringLiteral("00900001001");

// A column of the label query of a layout, run with the box as its one parameter.
QString labelQueryValue(double idLayout, const QString &numeroCaixa, const QString &column)
{
    const QString sql = scalar(QStringLiteral("SELECT sql FROM kavro_ven.layout_exp WHERE id_layout_exp = :id"),
                               {{QStringLiteral("id"), idLayout}})
                            .toString();
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.bind(QStringLiteral("NUMERO_CAIXA"), numeroCaixa).exec();
    return q.toString(column);
}

QString templateOf(int dpi)
{
    const char *column = dpi == 600 ? "layout_etiqueta_600dpi" : dpi == 300 ? "layout_etiqueta_300dpi" : "layout_etiqueta";
    return scalar(QStringLiteral("SELECT %1 FROM kavro_ven.layout_exp WHERE id_layout_exp = 101").arg(QLatin1String(column)))
        .toString();
}

} // namespace

class TestLabelPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void init()
    {
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        m_db = std::make_unique<TestDatabase>(TestDatabase::Content::Demo);
    }
    void cleanup() { m_db.reset(); }

    // The demo box (20,350 kg) in the ZPL template at each resolution and in the field
    // layout, and a journal row in the reject label: one Code 128 each, read back as the
    // label query's value, on a label of the template's size, drawn without a warning.
    void seedLabelsReadBack_data()
    {
        QTest::addColumn<double>("layout");
        QTest::addColumn<QString>("numeroCaixa");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QSize>("size");
        QTest::newRow("box template 203 dpi") << 101.0 << DemoBox << 203 << "CODIGO_BARRAS" << DemoBox + "020350" << QSize(800, 1200);
        QTest::newRow("box template 300 dpi") << 101.0 << DemoBox << 300 << "CODIGO_BARRAS" << DemoBox + "020350" << QSize(1200, 1800);
        QTest::newRow("box template 600 dpi") << 101.0 << DemoBox << 600 << "CODIGO_BARRAS" << DemoBox + "020350" << QSize(2400, 3600);
        QTest::newRow("box field layout") << 102.0 << DemoBox << 0 << "CODIGO_BARRAS" << DemoBox + "020350" << QSize(800, 1200);
        QTest::newRow("reject label 300 dpi") << 103.0 << "900003" << 300 << "ID_ERRO" << "900003" << QSize(1200, 900);
    }
    void seedLabelsReadBack()
    {
        QFETCH(double, layout);
        QFETCH(QString, numeroCaixa);
        QFETCH(int, dpi);
        QFETCH(QString, column);
        QFETCH(QString, ending);
        QFETCH(QSize, size);
        TEtiqueta request;
        if (layout == 103) {
            request.numeroCaixa = numeroCaixa;
            request.dataBaseName = QStringLiteral("Data_Base");
        } else {
            double boxLayout = 0;
            const std::optional<TEtiqueta> box = boxLabelRequest(numeroCaixa, &boxLayout);
            QVERIFY(box);
            QCOMPARE(boxLayout, 102.0);  // the order item's layout
            request = *box;
        }
        const QList<LabelDrawing> drawn = drawLayout(request, layout, dpi);
        QCOMPARE(drawn.size(), 1);
        const LabelDrawing &label = drawn.first();
        QVERIFY2(label.warnings.isEmpty(), qPrintable(label.warnings.join(QLatin1Char('\n'))));
        QCOMPARE(label.image.size(), size);

        const QString expected = labelQueryValue(layout, numeroCaixa, column);
        QVERIFY(expected.endsWith(ending));
        const QList<DecodedBarcode> found = decodeBarcodes(label.image);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().format, QStringLiteral("Code128"));
        QCOMPARE(found.first().text, expected);
    }

    // Without a resolution asked for, a template is drawn in the one of the workstation's
    // printer.
    void workstationResolution()
    {
        qputenv("ClientName", "ESTACAO-DEMO");
        m_db->exec(QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET resolucao_impressora_zebra = '3' "
                                  "WHERE estacao = 'ESTACAO-DEMO'"));
        const QList<LabelDrawing> drawn = drawLayout(*boxLabelRequest(DemoBox), 101);
        qunsetenv("ClientName");
        QCOMPARE(drawn.size(), 1);
        QCOMPARE(drawn.first().dpi, 600);
        QCOMPARE(drawn.first().image.size(), QSize(2400, 3600));
    }

    // Each text field of the box template drawn alone: its ink starts at its ^FO (the
    // capitals' top a little under it, as the printer's font leaves), and from a ^FT its
    // capitals stand on the baseline.
    void textPositions_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("baseline");
        for (const int dpi : {203, 300, 600}) {
            QTest::addRow("%d dpi, ^FO", dpi) << dpi << false;
            QTest::addRow("%d dpi, ^FT", dpi) << dpi << true;
        }
    }
    void textPositions()
    {
        QFETCH(int, dpi);
        QFETCH(bool, baseline);
        const QString zpl = templateOf(dpi);
        static const QRegularExpression header(QStringLiteral("\\^PW(\\d+)\\s*\\^LL(\\d+)"));
        const QRegularExpressionMatch size = header.match(zpl);
        QVERIFY(size.hasMatch());
        static const QRegularExpression textField(
            QStringLiteral("\\^FO(\\d+),(\\d+)\\^A0N,(\\d+),(\\d+)\\^FD([^^]*)\\^FS"));
        int fields = 0;
        for (auto it = textField.globalMatch(zpl); it.hasNext(); ++fields) {
            const QRegularExpressionMatch m = it.next();
            const int x = m.captured(1).toInt();
            const int y = m.captured(2).toInt();
            const int h = m.captured(3).toInt();
            // Capitals (but the Q and J that reach below) and digits only: their ink lies between
            // the cap line and the baseline.
            const QString text = QString(m.captured(5)).replace(QRegularExpression(QStringLiteral("<<[A-Z_]+>>")), QStringLiteral("10"))
                                     .remove(QRegularExpression(QStringLiteral("[^A-IK-PR-Z0-9 :.]")));
            const QString field = QStringLiteral("^XA^CI28^PW%1^LL%2^F%3%4,%5^A0N,%6,%6^FD%7^FS^XZ")
                                      .arg(size.captured(1), size.captured(2), baseline ? QStringLiteral("T") : QStringLiteral("O"))
                                      .arg(x)
                                      .arg(y)
                                      .arg(h)
                                      .arg(text);
            const QList<LabelDrawing> drawn = ZplRenderer(dpi).render(zplBytes(field));
            QCOMPARE(drawn.size(), 1);
            const QRect ink = inkBounds(drawn.first().image);
            const QString where = QStringLiteral("\"%1\" at %2,%3 (h %4): ink %5,%6 to %7,%8")
                                      .arg(text).arg(x).arg(y).arg(h)
                                      .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom());
            QVERIFY2(ink.left() >= x && ink.left() <= x + h / 8 + 2, qPrintable(where));
            const int capsTop = baseline ? y - h * 72 / 100 : y + h * 6 / 100;
            const int capsBottom = baseline ? y : y + h * 78 / 100;
            const int slack = qMax(2, h / 20);
            QVERIFY2(qAbs(ink.top() - capsTop) <= slack, qPrintable(where));
            QVERIFY2(qAbs(ink.bottom() + 1 - capsBottom) <= slack, qPrintable(where));
        }
        QVERIFY(fields >= 10);
    }

    // The product's accented description draws the same words whether the template says
    // UTF-8 (^CI28), Windows-1252 (^CI27) or nothing (code page 850).
    void accentedDescriptionInEachCodePage()
    {
        const TEtiqueta box = *boxLabelRequest(DemoBox);
        QCOMPARE(scalar(QStringLiteral("SELECT descricao FROM kavro_ven.produto WHERE sequencial_produto = 1001")).toString(),
                 QStringLiteral("CONTRAFILÉ BOVINO RESFRIADO"));
        const QImage utf8 = drawLayout(box, 101, 203).first().image;
        for (const char *ci : {"^CI27", ""}) {
            m_db->exec(QStringLiteral("UPDATE kavro_ven.layout_exp SET layout_etiqueta = REPLACE(layout_etiqueta, '^CI28', '%1') "
                                      "WHERE id_layout_exp = 101").arg(QLatin1String(ci)));
            const LabelDrawing label = drawLayout(box, 101, 203).first();
            QVERIFY(label.warnings.isEmpty());
            QCOMPARE(label.image, utf8);
            m_db->exec(QStringLiteral("UPDATE kavro_ven.layout_exp SET layout_etiqueta = REPLACE(layout_etiqueta, '%1^PW', '^CI28^PW') "
                                      "WHERE id_layout_exp = 101").arg(QLatin1String(ci)));
        }
        // The accent is on the label: the plain word draws otherwise.
        m_db->exec(QStringLiteral("UPDATE kavro_ven.produto SET descricao = 'CONTRAFILE BOVINO RESFRIADO' WHERE sequencial_produto = 1001"));
        QVERIFY(drawLayout(box, 101, 203).first().image != utf8);
    }

    // What the station would refuse to print is refused here too, with its message; a box
    // without an entry has no label.
    void whatCannotBeDrawn()
    {
        QVERIFY(!boxLabelRequest(QStringLiteral("99999999999")));
        try {
            drawLayout(*boxLabelRequest(DemoBox), 4242, 203);
            QFAIL("an unknown layout was drawn");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Verifique a existência do Layout Informado(4242)!"));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM kavro_ven.layout_exp WHERE data_utilizacao IS NOT NULL")).toInt(), 0);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_MAIN(TestLabelPreview)
#include "tst_label_preview.moc"
