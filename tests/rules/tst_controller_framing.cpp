// How the bytes of one controller connection become messages: pieces with pauses between
// them, line ends that come and go, noise, a connection lost in the middle of a message.
// The framer is fed as the socket feeds it, with real pauses between the pieces.

#include "peripherals/messageframer.h"
#include "rules/leiturapacote.h"
#include "station/tthreadleitura.h"

#include <QSignalSpy>
#include <QtTest>

using namespace prodauto;
using peripherals::Completeness;
using peripherals::MessageFramer;

namespace {

// A Torfresma box: product, pre-label, "R10", pieces, "%", grams, "g".
QByteArray box(int index, int grams = 12600)
{
    return QStringLiteral("000010310%1R1008%%2g").arg(7003100 + index, 10, 10, QLatin1Char('0')).arg(grams).toLatin1();
}

struct Piece
{
    QByteArray bytes;
    int pauseAfterMs = 0;
};

// Stands for the connection closing after the pieces.
const QByteArray connectionLost = QByteArrayLiteral("<connection lost>");

} // namespace

Q_DECLARE_METATYPE(QList<Piece>)

class TestControllerFraming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completeness_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        const QString t = station::vendor::Torfresma;
        const QString wr = station::vendor::WRAutomacao;
        const QString ap = station::vendor::Aplipack;
        const auto row = [](const char *name, const QString &vendor, const QByteArray &text, Completeness c) {
            QTest::newRow(name) << vendor << text << int(c);
        };
        row("box", t, box(1), Completeness::Whole);
        row("box among blanks and control characters", t, "\x02 " + box(1) + " \x03", Completeness::Whole);
        row("grams with a decimal part", wr, "000040105" "0007004101" "R1008%10600.5g", Completeness::Whole);
        row("cut in the grams", t, box(1).chopped(2), Completeness::Incomplete);
        row("cut before the g", t, box(1).chopped(1), Completeness::Incomplete);
        row("no grams", t, "0000103100007003101R1008%g", Completeness::Incomplete);
        row("no weight field", t, "0000103100007003101R1008", Completeness::AtLineEnd);
        row("product code alone", wr, "000010310", Completeness::AtLineEnd);
        row("letters before the weight field", t, "0000103100007003101R10x8", Completeness::Incomplete);
        row("noise before a box", t, "#~" + box(1), Completeness::Complete);
        row("short fields", t, "00001031R1008%12600g", Completeness::Complete);
        row("Torfresma fault", t, "ERRO2", Completeness::Complete);
        row("WR fault", wr, "NO READ", Completeness::Complete);
        row("another vendor's fault", wr, "ERRO2", Completeness::Complete);
        row("a word", wr, "ERRO", Completeness::Incomplete);
        row("blanks", t, " \r\x03", Completeness::Incomplete);
        row("Aplipack message", ap, "01AP02001 010205005 22.50", Completeness::Complete);
        row("Aplipack message cut in its weight", ap, "01AP02001 010205005 22.5", Completeness::Incomplete);
        row("Aplipack fault", ap, "01NO LEIDO", Completeness::Complete);
    }

    void completeness()
    {
        QFETCH(QString, vendor);
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        QCOMPARE(int(rules::LeituraPacote::messageCompleteness(vendor, text)), expected);
    }

    void framing_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QList<Piece>>("pieces");
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::addColumn<int>("dropped");

        const QString t = station::vendor::Torfresma;
        const QString ap = station::vendor::Aplipack;
        const QByteArray b1 = box(1, 25000);
        const QByteArray b2 = box(2);
        const QByteArray b3 = box(3);

        // A controller without line ends, its write in two calls 400 ms apart (beyond the
        // gap that ends its messages): one message, never a box of a tenth of the weight.
        QTest::newRow("weight in two pieces") << t << QList<Piece>{{b1.chopped(2), 400}, {b1.right(2), 400}}
                                              << QList<QByteArray>{b1} << 0;
        // The same with line ends, on a connection that has sent none yet.
        QTest::newRow("weight in two pieces, line ends")
            << t << QList<Piece>{{b1.chopped(2), 400}, {b1.right(2) + "\r\n", 100}} << QList<QByteArray>{b1} << 0;
        // Cut by the connection: the part is dropped, the resend is the message.
        QTest::newRow("cut in the weight by a disconnect")
            << t << QList<Piece>{{b1.chopped(3), 100}, {connectionLost, 0}} << QList<QByteArray>{} << 1;
        QTest::newRow("cut before its line end by a disconnect")
            << t << QList<Piece>{{b2 + "\r\n", 100}, {b1, 100}, {connectionLost, 0}} << QList<QByteArray>{b2} << 1;
        // The rest never comes: dropped at the bound, and the next message is whole.
        QTest::newRow("rest never comes") << t << QList<Piece>{{b1.chopped(2), 1700}, {b2, 400}}
                                          << QList<QByteArray>{b2} << 1;
        // One stray line end in noise does not turn the connection to line-end framing.
        QTest::newRow("stray line end")
            << t << QList<Piece>{{b1, 400}, {"#\n", 400}, {b2, 400}, {b3, 400}} << QList<QByteArray>{b1, b2, b3} << 1;
        // A controller that stops sending line ends: its message still ends.
        QTest::newRow("line ends stop") << t << QList<Piece>{{b1 + "\r\n", 100}, {b2, 1400}}
                                        << QList<QByteArray>{b1, b2} << 0;
        // Messages joined in one write, and noise before a message.
        QTest::newRow("joined") << t << QList<Piece>{{b1 + b2, 400}} << QList<QByteArray>{b1, b2} << 0;
        QTest::newRow("noise, pause, box") << t << QList<Piece>{{"ab?", 400}, {b2, 400}} << QList<QByteArray>{b2} << 1;
        QTest::newRow("fault text") << t << QList<Piece>{{"ERRO2", 400}} << QList<QByteArray>{"ERRO2"} << 0;
        // A package without its weight field is a message of its own only at its line end;
        // after a pause it waits for its weight.
        const QByteArray start = b1.left(24);
        QTest::newRow("package start, line end") << t << QList<Piece>{{start + "\r\n", 400}} << QList<QByteArray>{start} << 0;
        QTest::newRow("package start, pause, its weight")
            << t << QList<Piece>{{start, 400}, {b1.mid(24), 400}} << QList<QByteArray>{b1} << 0;
        QTest::newRow("package start never ended") << t << QList<Piece>{{start, 3500}} << QList<QByteArray>{} << 1;
        QTest::newRow("oversized")
            << t << QList<Piece>{{QByteArray(5000, 'x') + "\r\n", 100}, {b2 + "\r\n", 100}} << QList<QByteArray>{b2} << 1;
        QTest::newRow("Aplipack weight in two pieces")
            << ap << QList<Piece>{{"01AP02001 010205005 22.5", 400}, {"0", 400}}
            << QList<QByteArray>{"01AP02001 010205005 22.50"} << 0;
        QTest::newRow("Aplipack fault") << ap << QList<Piece>{{"01NO LEIDO", 400}} << QList<QByteArray>{"01NO LEIDO"} << 0;
    }

    void framing()
    {
        QFETCH(QString, vendor);
        QFETCH(QList<Piece>, pieces);
        QFETCH(QList<QByteArray>, messages);
        QFETCH(int, dropped);

        MessageFramer framer;
        framer.setCompletenessRule(
            [vendor](const QByteArray &text) { return rules::LeituraPacote::messageCompleteness(vendor, text); });
        framer.setIncompleteLimitMs(1500);
        framer.setLineEndWaitMs(1000);
        QList<QByteArray> received;
        connect(&framer, &MessageFramer::messageReceived, this,
                [&](const QByteArray &message, bool) { received << message; });
        QSignalSpy drops(&framer, &MessageFramer::messageDropped);
        for (const Piece &piece : pieces) {
            if (piece.bytes == connectionLost)
                framer.flush();
            else
                framer.feed(piece.bytes);
            QTest::qWait(piece.pauseAfterMs);
        }
        QCOMPARE(received, messages);
        QCOMPARE(drops.size(), dropped);
    }
};

QTEST_GUILESS_MAIN(TestControllerFraming)
#include "tst_controller_framing.moc"
