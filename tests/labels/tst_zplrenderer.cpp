// The label renderer against the real thing: its barcodes read back by zxing-cpp, its dots
// where the commands put them.
#include "zplimages.h"

#include "labels/codepage.h"
#include "labels/preview/zplrenderer.h"

#include <QtTest>

using namespace prodauto;
using namespace prodauto::labels;
using namespace prodauto::test;

namespace {

LabelDrawing drawOne(const QByteArray &zpl, int dpi = 203)
{
    const QList<LabelDrawing> drawn = ZplRenderer(dpi).render(zpl);
    if (drawn.size() != 1)
        qFatal("expected one label, drew %d", int(drawn.size()));
    return drawn.first();
}

} // namespace

class TestZplRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each code reads back as its data, its modules on whole dots of the ^BY width (or, for
    // the two-width codes, narrow and wide bars of the ^BY ratio).
    void barcodes_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("barWidths");  // every run along the bars is one of these; empty: 2D

        const QList<int> three{3, 6, 9, 12};
        const QList<int> two{2, 4, 6, 8};
        QTest::newRow("Code 128 automatic, box and weight")
            << QByteArray("^FO40,40^BY3^BCN,160,Y,N,N,A^FD00001010100900001001020350^FS") << "Code128"
            << "00001010100900001001020350" << three;
        QTest::newRow("Code 128 subset B") << QByteArray("^FO40,40^BY2^BCN,100,N,N,N^FDCx-12/ab^FS") << "Code128"
                                           << "Cx-12/ab" << two;
        QTest::newRow("Code 128 subset C") << QByteArray("^FO40,40^BY2^BCN,100,N,N,N^FD>;12345678^FS") << "Code128"
                                           << "12345678" << two;
        QTest::newRow("Code 128 escaped >") << QByteArray("^FO40,40^BY2^BCN,100,N,N,N^FDA><B^FS") << "Code128"
                                            << "A>B" << two;
        QTest::newRow("Code 128 turned") << QByteArray("^FO40,40^BY2^BCR,100,N,N,N,A^FD12345678^FS") << "Code128"
                                         << "12345678" << QList<int>{};
        QTest::newRow("GS1-128") << QByteArray("^FO40,40^BY2^BCN,100,Y,N,N,D^FD(01)07891234567895(10)LOTE1^FS")
                                 << "Code128" << "010789123456789510LOTE1" << two;
        QTest::newRow("EAN-13") << QByteArray("^FO40,40^BY2^BEN,100,Y,N^FD789123456789^FS") << "EAN-13"
                                << "7891234567895" << two;
        QTest::newRow("Interleaved 2 of 5 with check digit")
            << QByteArray("^FO40,40^BY2,2.5^B2N,100,Y,N,Y^FD1234567^FS") << "ITF" << "12345670" << QList<int>{2, 5};
        QTest::newRow("Code 39") << QByteArray("^FO40,40^BY2,3^B3N,N,100,Y,N^FDCAIXA-42^FS") << "Code39"
                                 << "CAIXA-42" << QList<int>{2, 6};
        QTest::newRow("QR") << QByteArray("^FO40,40^BQN,2,5^FDQA,00900001001;20,350^FS") << "QRCode"
                            << "00900001001;20,350" << QList<int>{};
        QTest::newRow("Data Matrix") << QByteArray("^FO40,40^BXN,6,200^FD00900001001^FS") << "DataMatrix"
                                     << "00900001001" << QList<int>{};
    }
    void barcodes()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QFETCH(QList<int>, barWidths);
        const LabelDrawing label = drawOne("^XA^PW812^LL600" + field + "^XZ");
        QVERIFY2(label.warnings.isEmpty(), qPrintable(label.warnings.join(QLatin1Char('\n'))));
        const QList<DecodedBarcode> found = decodeBarcodes(label.image);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().format, format);
        QCOMPARE(found.first().text, expected);

        // The bars start at the field origin.
        const QRect ink = inkBounds(label.image);
        QCOMPARE(ink.topLeft(), QPoint(40, 40));
        if (barWidths.isEmpty())
            return;
        for (const int run : runsAlongRow(label.image, 60))
            QVERIFY2(barWidths.contains(run), qPrintable(QStringLiteral("a run of %1 dots").arg(run)));
    }

    // The printer starts Code 128 in subset B: digits take one symbol each there, two in
    // subset C; the drawing is as wide as the printer's.
    void codeSubsetsSetTheWidth()
    {
        const auto barsWidth = [](const QByteArray &data) {
            return inkBounds(drawOne("^XA^PW812^LL300^FO10,10^BY2^BCN,80,N,N,N^FD" + data + "^FS^XZ").image).width();
        };
        // start, 8 (or 4) symbols, check, stop: 11 modules each, 13 for the stop.
        QCOMPARE(barsWidth("12345678"), 2 * (11 + 8 * 11 + 11 + 13));
        QCOMPARE(barsWidth(">;12345678"), 2 * (11 + 4 * 11 + 11 + 13));
    }

    // Boxes, circles and the label's home, shift and inversion put the dots where they
    // belong on the label.
    void placement_data()
    {
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<QRect>("ink");
        QTest::addColumn<int>("tolerance");  // dots each edge may miss by (slanted edges)
        QTest::newRow("box") << QByteArray("^FO50,60^GB200,100,5^FS") << QRect(50, 60, 200, 100) << 0;
        QTest::newRow("line from a thin box") << QByteArray("^FO50,60^GB300,1,4^FS") << QRect(50, 60, 300, 4) << 0;
        QTest::newRow("label home") << QByteArray("^LH30,40^FO50,60^GB20,10,10^FS") << QRect(80, 100, 20, 10) << 0;
        QTest::newRow("label shift") << QByteArray("^LS20^FO50,60^GB20,10,10^FS") << QRect(30, 60, 20, 10) << 0;
        QTest::newRow("box from its baseline") << QByteArray("^FT50,60^GB20,10,10^FS") << QRect(50, 50, 20, 10) << 0;
        QTest::newRow("circle") << QByteArray("^FO10,20^GC50,5^FS") << QRect(10, 20, 50, 50) << 0;
        QTest::newRow("diagonal") << QByteArray("^FO10,20^GD40,30,3,B,R^FS") << QRect(10, 20, 40, 30) << 1;
        QTest::newRow("label turned over") << QByteArray("^POI^FO10,10^GB20,10,10^FS") << QRect(370, 280, 20, 10) << 0;
    }
    void placement()
    {
        QFETCH(QByteArray, commands);
        QFETCH(QRect, ink);
        QFETCH(int, tolerance);
        const LabelDrawing label = drawOne("^XA^PW400^LL300" + commands + "^XZ");
        QVERIFY2(label.warnings.isEmpty(), qPrintable(label.warnings.join(QLatin1Char('\n'))));
        QCOMPARE(label.image.size(), QSize(400, 300));
        const QRect drawn = inkBounds(label.image);
        QVERIFY2(qAbs(drawn.left() - ink.left()) <= tolerance && qAbs(drawn.top() - ink.top()) <= tolerance
                     && qAbs(drawn.right() - ink.right()) <= tolerance && qAbs(drawn.bottom() - ink.bottom()) <= tolerance,
                 qPrintable(QStringLiteral("ink at %1,%2 to %3,%4").arg(drawn.left()).arg(drawn.top()).arg(drawn.right()).arg(drawn.bottom())));
    }

    // A turned field keeps its origin at the top left corner of what it covers: text and
    // barcodes read along the orientation asked for.
    void turnedFields_data()
    {
        QTest::addColumn<QChar>("orientation");
        QTest::newRow("N") << QChar('N');
        QTest::newRow("R") << QChar('R');
        QTest::newRow("I") << QChar('I');
        QTest::newRow("B") << QChar('B');
    }
    void turnedFields()
    {
        QFETCH(QChar, orientation);
        const bool across = orientation == QLatin1Char('N') || orientation == QLatin1Char('I');
        const LabelDrawing text = drawOne(
            QStringLiteral("^XA^PW600^LL600^FO100,120^A0%1,60,60^FDHEHEHE^FS^XZ").arg(orientation).toLatin1());
        const QRect ink = inkBounds(text.image);
        // Within the character cell: the capitals leave its descender part free, which a turn
        // puts on the left (R) or on top (I).
        QVERIFY2(ink.left() >= 100 && ink.top() >= 120 && ink.left() <= 100 + 15 && ink.top() <= 120 + 15,
                 qPrintable(QStringLiteral("text from %1,%2").arg(ink.left()).arg(ink.top())));
        QCOMPARE(ink.width() > ink.height(), across);

        const LabelDrawing code = drawOne(
            QStringLiteral("^XA^PW600^LL600^FO100,120^BY2^BC%1,80,N,N,N,A^FD12345678^FS^XZ").arg(orientation).toLatin1());
        QCOMPARE(inkBounds(code.image).topLeft(), QPoint(100, 120));
        QCOMPARE(decodeBarcodes(code.image).value(0).text, QStringLiteral("12345678"));
    }

    // A box's border is ink, its inside paper; a reversed field turns what it covers.
    void boxesAndReversedFields()
    {
        const LabelDrawing box = drawOne("^XA^PW400^LL300^FO50,60^GB200,100,5^FS^XZ");
        QVERIFY(isInk(box.image, 52, 62));
        QVERIFY(!isInk(box.image, 150, 110));
        const LabelDrawing reversed =
            drawOne("^XA^PW400^LL300^FO50,60^GB200,100,100^FS^FO100,100^FR^GB20,20,20^FS^XZ");
        QVERIFY(isInk(reversed.image, 60, 70));
        QVERIFY(!isInk(reversed.image, 110, 110));
        QVERIFY(!isInk(reversed.image, 300, 200));
    }

    // The same words under every code page the printer knows: each text in its own bytes.
    void accentsInEveryCodePage()
    {
        const QString text = QStringLiteral("CONTRAFILÉ AÇÚCAR Ñ");
        const auto draw = [&](const QString &ci) {
            return drawOne(zplBytes(QStringLiteral("^XA^PW600^LL120%1^FO10,10^A0N,44,44^FD%2^FS^XZ").arg(ci, text)));
        };
        const LabelDrawing utf8 = draw(QStringLiteral("^CI28"));
        QVERIFY(utf8.warnings.isEmpty());
        QCOMPARE(draw(QStringLiteral("^CI27")).image, utf8.image);
        QCOMPARE(draw(QString()).image, utf8.image);
        // The accents are drawn: the words without them look different.
        QVERIFY(drawOne(QStringLiteral("^XA^PW600^LL120^FO10,10^A0N,44,44^FDCONTRAFILE ACUCAR N^FS^XZ").toLatin1()).image
                != utf8.image);
        // Windows-1252 bytes where the label says UTF-8: the printer would print them wrong.
        const LabelDrawing wrong = drawOne(QByteArray("^XA^CI28^FO10,10^A0N,44,44^FDFIL\xC9^FS^XZ"));
        QCOMPARE(wrong.warnings.size(), 1);
        QVERIFY(wrong.warnings.first().contains(QLatin1String("^CI28")));
    }

    // A command the renderer does not draw is named, and the rest of the label still drawn;
    // ^FH data is decoded.
    void unknownCommandIsAWarning()
    {
        const LabelDrawing label =
            drawOne("~JA^XA^MMT^PW300^LL200^FO20,20^FH^A0N,40,40^FD_41B^FS^PQ2^FO20,100^AAN,20,10^FDx^FS^XZ");
        QCOMPARE(label.warnings,
                 QStringList({QStringLiteral("^MM: not drawn"), QStringLiteral("^PQ: not drawn"),
                              QStringLiteral("font A drawn with the scalable font"),
                              QStringLiteral("~JA outside ^XA … ^XZ: not drawn")}));
        QCOMPARE(label.image, drawOne("^XA^PW300^LL200^FO20,20^A0N,40,40^FDAB^FS^FO20,100^A0N,20,10^FDx^FS^XZ").image);
        QVERIFY(!inkBounds(label.image, QRect(20, 20, 100, 40)).isEmpty());
    }

    // Every ^XA … ^XZ is a label of its own; the printer's settings carry over.
    void severalLabels()
    {
        const QList<LabelDrawing> labels = ZplRenderer(300).render("^XA^PW300^LL100^FO10,10^GB5,5,5^FS^XZ\r\n"
                                                                   "^XA^FO20,20^GB5,5,5^FS^XZ");
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(1).image.size(), QSize(300, 100));
        QCOMPARE(inkBounds(labels.at(1).image), QRect(20, 20, 5, 5));
        QCOMPARE(labels.at(1).dpi, 300);
    }
};

QTEST_MAIN(TestZplRenderer)
#include "tst_zplrenderer.moc"
