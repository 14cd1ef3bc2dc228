/*
 * Drives TBalanca through its text interface and compares the weight, the stability and the
 * acceptance of frames with tables of expected results. For each row of the first table,
 * ScaleSetup configures a fresh TBalanca, which then gets the row's frames in order, so later
 * expectations rest on the state that earlier frames left behind. The second table works one level
 * lower: raw chunks go to geraStringLeitura, which rebuilds frames behind a start character and
 * keeps the unfinished rest. Two single tests cover the exact comparison of weights and the
 * independence from the default locale.
 */
#include "peripherals/scaleparser.h"

#include <QtTest>

using namespace prodauto::peripherals;

namespace {

// One scale configuration as plain values, so that a table row can hold it. The defaults are
// written to the scale as well, so a row sets just the fields it is about.
struct ScaleSetup
{
    qint16 stablePosition = 0;
    QString stableCharacter;
    // Counted from 1: position 3 with length 6 takes 012345 out of "S 012345 kg".
    qint16 weightPosition = 0;
    qint16 weightLength = 0;
    qint16 decimals = 0;
    // In the fixed layout, 1 lets the stable character decide, 0 counts equal readings, and 2
    // leaves the weight unstable.
    qint16 stabilityRule = 0;
    qint16 repeats = 0;
    qint16 frameSize = 0;
    qint16 sendingMode = 0;
    qint16 sequencePosition = 0;
    qint16 protocol = 0;
    bool alwaysStable = false;

    // Copies every field, so a field added to the struct has no effect on a row until it gets its
    // setter call here.
    void applyTo(TBalanca &scale) const
    {
        scale.setPosicaoCaracterEstabilizacao(stablePosition);
        scale.setCaracterPesoEstavel(stableCharacter);
        scale.setPosicaoInicioPeso(weightPosition);
        scale.setTamanhoPeso(weightLength);
        scale.setCasasDecimaisPeso(decimals);
        scale.setUtilizaEstabilizacaoBalanca(stabilityRule);
        scale.setQuantidadeVerificacoesPeso(repeats);
        scale.setTamanhoBuffer(frameSize);
        scale.setFormaEnvioPeso(sendingMode);
        scale.setPosicaoInicioIndicadorPesagem(sequencePosition);
        scale.setProtocoloCapturaPeso(protocol);
        scale.setUtilizaProtocoloPrt1(alwaysStable);
    }
};

struct Reading
{
    QString frame;
    double weight;
    bool stable;
    bool processed;
};
using Readings = QList<Reading>;

// Fixed positions: the weight in characters 3 to 8, three decimals.
ScaleSetup fixed(qint16 rule, const QString &stableCharacter = QStringLiteral("S"))
{
    ScaleSetup s;
    s.stablePosition = 1;
    s.stableCharacter = stableCharacter;
    s.weightPosition = 3;
    s.weightLength = 6;
    s.decimals = 3;
    s.stabilityRule = rule;
    return s;
}

// One-character weights, no decimals, stable by repetition.
ScaleSetup repeated(qint16 repeats, bool alwaysStable = false)
{
    ScaleSetup s;
    s.weightPosition = 1;
    s.weightLength = 1;
    s.repeats = repeats;
    s.alwaysStable = alwaysStable;
    return s;
}

// processed is fixed to true, so this does not suit bracket frames, where the first two of a run
// of equal frames are not taken.
Readings sameReadings(const QString &frame, int count, double weight, bool stable)
{
    Readings r;
    for (int i = 0; i < count; ++i)
        r << Reading{frame, weight, stable, true};
    return r;
}

} // namespace

// The macro specialises a Qt template and so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(ScaleSetup)
Q_DECLARE_METATYPE(Readings)

class TestScaleParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void frames_data()
    {
        QTest::addColumn<ScaleSetup>("setup");
        QTest::addColumn<Readings>("readings");

        // 12345 with three decimals is 12.345. The second frame repeats that weight because its
        // own cannot be read, and 0.5 in the last frame is held over from the third in the same
        // way.
        QTest::newRow("fixed positions; a sign gives the previous weight")
            << fixed(1)
            << Readings{{"S 012345 kg", 12.345, true, true},
                        {"S -12345 kg", 12.345, true, true},
                        {"M 000500 kg", 0.5, false, true},
                        {"M 00a500 kg", 0.5, false, true}};
        QTest::newRow("line breaks are not characters of the frame")
            << fixed(1) << Readings{{"\r\nS\r 012345", 12.345, true, true}};

        // Once the marks are dropped, "12.345" and "1.234,5" both leave 12345; the three decimals
        // come from the setting, not from where a mark stood. Blanks around the digits do no harm:
        // "   750 " is 750, hence 0.75.
        ScaleSetup marks;
        marks.weightPosition = 1;
        marks.weightLength = 7;
        marks.decimals = 3;
        marks.stabilityRule = 2;
        QTest::newRow("one decimal mark and one thousands mark are dropped")
            << marks
            << Readings{{" 12.345", 12.345, false, true},
                        {" 12,345", 12.345, false, true},
                        {"1.234,5", 12.345, false, true},
                        {"  1 234", 12.345, false, true},   // a blank inside cannot be read
                        {"1,2,345", 12.345, false, true},   // nor a second comma
                        {"   750 ", 0.75, false, true}};

        QTest::newRow("stability character")
            << fixed(1)
            << Readings{{"S 000005", 0.005, true, true}, {"M 000005", 0.005, false, true}};
        QTest::newRow("rule 2 is never stable by rule")
            << fixed(2) << Readings{{"S 000005", 0.005, false, true}};
        QTest::newRow("an empty stability character matches a frame too short for it")
            << fixed(1, QString()) << Readings{{"", 0.0, true, true}};

        // The first 5 is new, the second is one repeat and the third is two, which reaches the
        // setting. In the next row the 6 clears the count and needs three readings of its own.
        QTest::newRow("rule 0, two repeats: stable on the third equal reading")
            << repeated(2)
            << Readings{{"5", 5, false, true}, {"5", 5, false, true}, {"5", 5, true, true}, {"5", 5, true, true}};
        QTest::newRow("rule 0: any different reading starts again")
            << repeated(2)
            << Readings{{"5", 5, false, true},
                        {"5", 5, false, true},
                        {"6", 6, false, true},
                        {"6", 6, false, true},
                        {"6", 6, true, true}};
        QTest::newRow("rule 0 without repeats is never stable") << repeated(0) << sameReadings("5", 4, 5, false);
        QTest::newRow("protocol 1 makes every weight stable") << repeated(0, true) << sameReadings("5", 2, 5, true);

        // The weight length reaches past the end of the frame, so everything from character 3 on
        // is read. "S 000001234" is cut to "S 00000123" and gives 123. "S 00005" is refused whole:
        // the weight stays 77, and its S does not make the reading stable.
        ScaleSetup sized = fixed(1);
        sized.frameSize = 10;
        sized.weightLength = 10;
        sized.decimals = 0;
        QTest::newRow("frame size: longer frames are cut, shorter ones restore")
            << sized
            << Readings{{"S 000001234", 123, true, true},   // 11 characters: the last is cut
                        {"M 00000077", 77, false, true},
                        {"S 00005", 77, false, false},     // too short: the last reading stays
                        {"S 00000099", 99, true, true},
                        {"", 99, true, false}};

        // No weight position is set: the weight is the text after the blank. The frame that brings
        // a new number reports 0 although it carries 500, and the next one with that number gives
        // the weight.
        ScaleSetup sequence;
        sequence.sendingMode = 1;
        sequence.sequencePosition = 1;
        sequence.weightLength = 5;
        sequence.stabilityRule = 1;
        QTest::newRow("weighing sequence: a new number starts at zero")
            << sequence
            << Readings{{"0001 00500", 0, true, true},
                        {"0001 00500", 500, true, true},
                        {"0001 00520", 520, true, true},
                        {"0002 00700", 0, true, true},
                        {"0002 00700", 700, true, true}};
        // 00x3 cannot be read, so 0003 stays in force and the frame gives its 100 instead of
        // starting at zero. The last frame has no blank; its first five characters, 00030, are
        // then the weight, hence 30.
        QTest::newRow("weighing sequence: an unreadable number keeps the previous one")
            << sequence
            << Readings{{"0003 00100", 0, true, true}, {"00x3 00100", 100, true, true}, {"000300100", 30, true, true}};

        // These frames carry their own decimal point and stability mark, so no positions or
        // decimals are set. A malformed frame does not restart the count of equal frames: below,
        // [-2.5] is taken again at once after [[1.5].
        ScaleSetup bracket;
        bracket.protocol = 2;
        bracket.stabilityRule = 1;
        QTest::newRow("bracket: a weight is taken on its third equal frame")
            << bracket
            << Readings{{"[1.5]", 0, true, false}, {"[1.5]", 0, true, false}, {"[1.5]", 1.5, true, true}};
        QTest::newRow("bracket: U marks an unstable weight")
            << bracket
            << Readings{{"[U1.5]", 0, false, false}, {"[U1.5]", 0, false, false}, {"[U1.5]", 1.5, false, true}};
        // A malformed frame goes back to the weight held before the last reading.
        QTest::newRow("bracket: malformed frames are not taken")
            << bracket
            << Readings{{"[-2.5]", 0, true, false},
                        {"[-2.5]", 0, true, false},
                        {"[-2.5]", -2.5, true, true},
                        {"[[1.5]", 0, true, false},
                        {"[-2.5]", -2.5, true, true},
                        {"[1.5.5]", 0, true, false},
                        {"[-2.5]", -2.5, true, true},
                        {"1U5", 0, true, false},
                        {"[UU1]", 0, true, false}};
        // The character check passes an empty frame, so it counts as taken, but it has no
        // weight: the last one stays.
        QTest::newRow("bracket: an empty frame")
            << bracket << Readings{{"[1]", 0, true, false}, {"[]", 0, true, true}};
        // The two counts follow each other: 7 is taken on the third equal frame, and with repeats
        // at 1 it becomes stable on the fifth.
        ScaleSetup bracketRule0 = bracket;
        bracketRule0.stabilityRule = 0;
        bracketRule0.repeats = 1;
        QTest::newRow("bracket under rule 0 needs repeats as well")
            << bracketRule0
            << Readings{{"[7]", 0, false, false},
                        {"[7]", 0, false, false},
                        {"[7]", 7, false, true},
                        {"[7]", 7, false, true},
                        {"[7]", 7, true, true}};
    }
    void frames()
    {
        QFETCH(ScaleSetup, setup);
        QFETCH(Readings, readings);
        TBalanca scale;
        setup.applyTo(scale);
        for (qsizetype i = 0; i < readings.size(); ++i) {
            const Reading &r = readings.at(i);
            scale.processarString(r.frame);
            const QByteArray step = QByteArray::number(i + 1) + ": " + r.frame.toLatin1();
            // Narrowed to double because the expected values are double literals: 12345/1000 in
            // long double is not the same number as 12.345.
            QVERIFY2(double(scale.Peso()) == r.weight,
                     QByteArray(step + " weight " + QByteArray::number(double(scale.Peso()))).constData());
            QVERIFY2(scale.PesoEstavel() == r.stable, QByteArray(step + " stability").constData());
            QVERIFY2(scale.StringProcessada() == r.processed, QByteArray(step + " taken").constData());
        }
    }

    // A weight equal to the previous one counts only when exactly equal.
    void weightsCompareExactly()
    {
        TBalanca scale;
        repeated(1).applyTo(scale);
        // These two setters replace the one-character weight of repeated(), so the readings are
        // 1.000000 and 1.000001. A tolerance of a millionth would count the second as a repeat and
        // call it stable too early.
        scale.setTamanhoPeso(7);
        scale.setCasasDecimaisPeso(6);
        scale.processarString(QStringLiteral("1000000"));
        scale.processarString(QStringLiteral("1000001"));
        QVERIFY(!scale.PesoEstavel());
        scale.processarString(QStringLiteral("1000001"));
        QVERIFY(scale.PesoEstavel());
        QCOMPARE(scale.Peso(), 1000001.0L / 1000000.0L);
    }

    void decimalSeparatorOfTheLocale()
    {
        // Brazilian Portuguese writes a decimal comma, yet the dot in [2.25] must still be read as
        // the decimal mark.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        TBalanca scale;
        ScaleSetup bracket;
        bracket.protocol = 2;
        bracket.stabilityRule = 1;
        bracket.applyTo(scale);
        for (int i = 0; i < 3; ++i)
            scale.processarString(QStringLiteral("[2.25]"));
        QCOMPARE(double(scale.Peso()), 2.25);

        TBalanca fixedScale;
        fixed(1).applyTo(fixedScale);
        fixedScale.processarString(QStringLiteral("S 012345"));
        QCOMPARE(double(fixedScale.Peso()), 12.345);
        // The default locale belongs to the whole process, and initTestCase does not run again
        // before the next test.
        QLocale::setDefault(QLocale::c());
    }

    void reassembly_data()
    {
        QTest::addColumn<qint16>("size");
        QTest::addColumn<qint32>("start");
        QTest::addColumn<QStringList>("chunks");
        // "old" means the call left the variable alone because fewer characters wait than a frame
        // has. An empty string means enough wait, but no complete frame follows a start character.
        QTest::addColumn<QStringList>("frames");   // the frame variable after each chunk
        QTest::addColumn<QString>("pending");

        const QString stx(QChar(2));
        QTest::newRow("frame across chunks")
            << qint16(5) << 2 << QStringList{"ab", stx + "123", "45" + stx}
            << QStringList{"old", "", "12345"} << stx;
        QTest::newRow("more than one frame waiting")
            << qint16(5) << 2 << QStringList{stx + "12345" + stx + "678", "90"}
            << QStringList{"12345", "67890"} << QString();
        QTest::newRow("size 0 means 25")
            << qint16(0) << 2 << QStringList{stx + QString(24, u'9'), "8"}
            << QStringList{"", QString(24, u'9') + "8"} << QString();
        QTest::newRow("no start character")
            << qint16(5) << 2 << QStringList{"abcdef"} << QStringList{""} << QStringLiteral("abcdef");
        QTest::newRow("only the low 16 bits of the start code count")
            << qint16(3) << 0x10002 << QStringList{"x" + stx + "abc"} << QStringList{"abc"} << QString();
        QTest::newRow("a stream without start characters keeps its last 200")
            << qint16(5) << 2 << QStringList{QString(150, u'a'), QString(150, u'b')}
            << QStringList{"", ""} << QString(50, u'a') + QString(150, u'b');
        // 301 characters are enough for a frame of 250, so the variable is emptied. That is
        // decided before the cut to 200, which then removes the a's and the start character.
        QTest::newRow("incomplete frame beyond 200")
            << qint16(250) << 2 << QStringList{QString(100, u'a') + stx + QString(200, u'b')}
            << QStringList{""} << QString(200, u'b');
        // The waiting text does not reach 250 here: it is 150, then 210, which is cut to 200 by
        // dropping ten a's. So the variable keeps "old".
        QTest::newRow("frame size beyond the cap, fed in small chunks")
            << qint16(250) << 2 << QStringList{QString(150, u'a'), QString(60, u'b')}
            << QStringList{"old", "old"} << QString(140, u'a') + QString(60, u'b');
    }
    void reassembly()
    {
        QFETCH(qint16, size);
        QFETCH(qint32, start);
        QFETCH(QStringList, chunks);
        QFETCH(QStringList, frames);
        QFETCH(QString, pending);
        TBalanca scale;
        scale.setTamanhoBuffer(size);
        scale.setCaracterInicioString(start);
        // Starting from a visible value tells a frame left untouched from one that was emptied.
        QString frame = QStringLiteral("old");
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            scale.geraStringLeitura(chunks.at(i), frame);
            QCOMPARE(frame, frames.at(i));
        }
        QCOMPARE(scale.pendingText(), pending);
        QVERIFY(scale.pendingText().size() <= TBalanca::maximumBufferSize);
    }
};

QTEST_GUILESS_MAIN(TestScaleParser)
#include "tst_peripherals_scaleparser.moc"
