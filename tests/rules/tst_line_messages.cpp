// What conveyor controllers send, the way a plant's controllers send it, against the whole
// road of a running station on the demo plant's Torfresma (3) and WR Automação (4) lines:
// messages in pieces, several in one segment, a flood without waiting for answers, an
// oversized message, binary noise, bad bytes, a fault reported twice, a package sent again
// after its answer was lost, a message cut by its connection, a stray line end, and
// several controllers connected at once. Every message must end as exactly one journal
// row (a produced box once, a rejection once), what is no message (noise, a part of one)
// as none, the line must keep running, and each Torfresma controller must get the
// answers of its own packages.

#include "linefixture.h"

#include "station/errortexts.h"

#include "platform/db/session.h"
#include "platform/db/sqlquery.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QRandomGenerator>

using namespace prodauto;
using namespace prodauto::station;

namespace {

// One write of a controller: `sender` is the index of its connection; before it is sent
// the test waits until the journal holds `afterRows` new rows (and until the controller is
// connected again after a disconnect); after it the controller drops its connection when
// `disconnectAfter`.
struct Write
{
    int sender = 0;
    QByteArray bytes;
    int pauseAfterMs = 0;
    int afterRows = 0;
    bool disconnectAfter = false;
};

QString text(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.isEmpty() ? QString() : q.value(0).toString();
}

qint64 number(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.isEmpty() ? -1 : q.value(0).toLongLong();
}

// The journal's messages for a line, for a failure's report.
QString journalMessages(int lineId)
{
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT mensagem_erro FROM kavro_pcp.producao_automatica WHERE id_linha_producao = %1 "
                                  "ORDER BY id_producao_automatica")
                       .arg(lineId));
    q.exec();
    QStringList messages;
    for (q.first(); !q.atEnd(); q.next())
        messages << q.value(0).toString().left(100);
    return messages.join(QLatin1Char('\n'));
}

// A box of the line's order: Torfresma's picanha of order 1003, WR's sausage of order 1004.
QString box(int line, int index)
{
    const double netKg = line == 3 ? 12.0 : 10.0;  // within the sausage's standard weight
    const QString product = line == 3 ? QStringLiteral("000010310") : QStringLiteral("000040105");
    return QStringLiteral("%1%2R10%3%%4g")
        .arg(product)
        .arg(qint64(line == 3 ? 7003100 : 7004100) + index, 10, 10, QLatin1Char('0'))
        .arg(QStringLiteral("08"))
        .arg(qRound((netKg + 0.6) * 1000));
}

QByteArray line(const QString &text)
{
    return text.toLatin1() + "\r\n";
}

int replyCount(const QByteArray &replies)
{
    return int(replies.count("200: ") + replies.count("400: ") + replies.count("500: "));
}

// The line, its boxes' pre-labels and its controllers.
class ControllerLine
{
public:
    explicit ControllerLine(int lineId)
        : station(test::Road::Whole)
        , id(lineId)
        , port(test::freePort())
        , labelFile(station.labelFile)
    {
        const int sequencial = lineId == 3 ? 1004 : 1005;
        const int order = lineId == 3 ? 1003 : 1004;
        QString sql = QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
                                     "WHERE id_linha_producao = %2;\n"
                                     "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.6, limite_minimo_peso = 5, "
                                     "limite_maximo_peso = 30, quantidade_produzir = 50000 WHERE id_tabela_pcp = %3;\n")
                          .arg(port)
                          .arg(lineId)
                          .arg(order);
        for (int i = 1; i <= 60; ++i)
            sql += QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
                                  "id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao) "
                                  "VALUES (%1, %2, %3, %4, 'N', 0, 0, '%5');\n")
                       .arg((lineId == 3 ? 7003100 : 7004100) + i)
                       .arg(lineId)
                       .arg(sequencial)
                       .arg(order)
                       .arg(QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 05:00:00"));
        station.db->exec(sql);
    }

    bool start(int senders)
    {
        if (!station.start(id))
            return false;
        for (int i = 0; i < senders; ++i) {
            auto controller = std::make_unique<sim::TcpClientEndpoint>(QStringLiteral("127.0.0.1"), port);
            replies << QByteArray();
            QObject::connect(controller.get(), &sim::Endpoint::received, controller.get(),
                             [this, i](const QByteArray &data) { replies[i] += data; });
            controllers.push_back(std::move(controller));
        }
        QDeadlineTimer deadline(10000);
        const auto allReady = [&] {
            return std::all_of(controllers.cbegin(), controllers.cend(), [](const auto &c) { return c->isReady(); });
        };
        while (!allReady() && !deadline.hasExpired())
            QTest::qWait(10);
        return allReady();
    }

    qint64 rows() const
    {
        return number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_linha_producao = %1").arg(id));
    }

    bool waitForRows(qint64 count, int timeoutMs = 60000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (rows() < count && !deadline.hasExpired())
            QTest::qWait(20);
        return rows() >= count;
    }

    test::LineStation station;
    int id;
    quint16 port;
    QString labelFile;
    std::vector<std::unique_ptr<sim::TcpClientEndpoint>> controllers;
    QList<QByteArray> replies;
};

} // namespace

Q_DECLARE_METATYPE(QList<Write>)

class TestLineMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void controllerInput_data()
    {
        QTest::addColumn<int>("lineId");
        QTest::addColumn<int>("senders");
        QTest::addColumn<QList<Write>>("writes");
        // The reading of every journal row the writes must leave, once each (a text twice:
        // two rows).
        QTest::addColumn<QStringList>("readings");
        // Rows for input that is complete but no package of the layout: ERROR_0019 each.
        // What is no message at all (noise, a part of a message) leaves no row.
        QTest::addColumn<int>("noPackageRows");
        // Answers each Torfresma controller must get; the same answer twice when asked.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("sameAnswerTwice");

        QByteArray noise(64 * 1024, Qt::Uninitialized);
        QRandomGenerator random(14);
        for (char &c : noise) {
            do {
                c = char(random.bounded(256));
            } while (c == '\r' || c == '\n');
        }
        const QByteArray oversized = QByteArray(5000, 'x') + "\r\n";
        const QByteArray badPreLabel = QByteArray("000010310") + QByteArray("\x01\x02\xff\x7f\x80\x00\x03zz\x04", 10)
            + QByteArray("R1008%12600g\r\n");

        for (const int l : {3, 4}) {
            const bool torfresma = l == 3;
            const QString tag = torfresma ? QStringLiteral("torfresma ") : QStringLiteral("wr ");
            const auto answers = [torfresma](QList<int> counts) {
                if (!torfresma)
                    counts.fill(0);
                return counts;
            };

            // A box, then one in two pieces 200 ms apart: the controller ends its messages
            // with a line end, so a pause inside one does not cut it.
            {
                const QByteArray second = line(box(l, 2));
                QTest::newRow(qPrintable(tag + QStringLiteral("split")))
                    << l << 1
                    << QList<Write>{{0, line(box(l, 1))}, {0, second.left(14), 200, 1}, {0, second.mid(14)}}
                    << QStringList{box(l, 1), box(l, 2)} << 0 << answers({2}) << false;
            }
            // Without line ends a message ends at a pause: pieces sent at once still make one.
            {
                const QByteArray first = box(l, 11).toLatin1();
                QTest::newRow(qPrintable(tag + QStringLiteral("split, no line end")))
                    << l << 1 << QList<Write>{{0, first.left(20)}, {0, first.mid(20), 800}, {0, box(l, 12).toLatin1()}}
                    << QStringList{box(l, 11), box(l, 12)} << 0 << answers({2}) << false;
            }
            // Two messages in one segment.
            QTest::newRow(qPrintable(tag + QStringLiteral("joined")))
                << l << 1 << QList<Write>{{0, line(box(l, 1)) + line(box(l, 2))}} << QStringList{box(l, 1), box(l, 2)}
                << 0 << answers({2}) << false;
            // A flood of boxes sent without waiting for answers.
            {
                QList<Write> writes;
                QStringList readings;
                for (int i = 1; i <= 40; ++i) {
                    writes << Write{0, line(box(l, i))};
                    readings << box(l, i);
                }
                QTest::newRow(qPrintable(tag + QStringLiteral("flood"))) << l << 1 << writes << readings << 0
                                                                       << answers({40}) << false;
            }
            // An oversized message, then a box: the first is no message.
            QTest::newRow(qPrintable(tag + QStringLiteral("oversized")))
                << l << 1 << QList<Write>{{0, oversized}, {0, line(box(l, 3))}} << QStringList{box(l, 3)} << 0
                << answers({1}) << false;
            // 64 KB of binary noise without a line end (it ends by the pause), then a box.
            QTest::newRow(qPrintable(tag + QStringLiteral("binary")))
                << l << 1 << QList<Write>{{0, noise, 600}, {0, line(box(l, 4))}} << QStringList{box(l, 4)} << 0
                << answers({1}) << false;
            // A controller without line ends writes a box in two calls 400 ms apart, the
            // pause beyond the gap that ends its messages, the cut in the weight: one box,
            // of its whole weight.
            {
                const QByteArray cut = box(l, 13).toLatin1();
                QTest::newRow(qPrintable(tag + QStringLiteral("weight in two pieces")))
                    << l << 1 << QList<Write>{{0, cut.chopped(2), 400}, {0, cut.right(2)}} << QStringList{box(l, 13)}
                    << 0 << answers({1}) << false;
            }
            // The same on a new connection of a controller that ends its messages with line ends.
            {
                const QByteArray cut = line(box(l, 14));
                QTest::newRow(qPrintable(tag + QStringLiteral("weight in two pieces, line ends")))
                    << l << 1 << QList<Write>{{0, cut.chopped(4), 400}, {0, cut.right(4)}} << QStringList{box(l, 14)}
                    << 0 << answers({1}) << false;
            }
            // The link is cut in the middle of the weight, and the controller sends the whole
            // box again on its new connection: the part is no package.
            {
                const QByteArray cut = line(box(l, 15));
                QTest::newRow(qPrintable(tag + QStringLiteral("cut by a disconnect")))
                    << l << 1 << QList<Write>{{0, cut.chopped(5), 200, 0, true}, {0, cut}} << QStringList{box(l, 15)}
                    << 0 << answers({1}) << false;
            }
            // A controller without line ends, and one line end in line noise between its
            // messages: its later messages are still taken.
            QTest::newRow(qPrintable(tag + QStringLiteral("stray line end")))
                << l << 1
                << QList<Write>{{0, box(l, 16).toLatin1(), 600},
                                {0, QByteArray("\x15#\n", 3), 600},
                                {0, box(l, 17).toLatin1(), 600},
                                {0, box(l, 18).toLatin1()}}
                << QStringList{box(l, 16), box(l, 17), box(l, 18)} << 0 << answers({3}) << false;
            // Bad bytes in the pre-label field, then a box.
            QTest::newRow(qPrintable(tag + QStringLiteral("bad bytes")))
                << l << 1 << QList<Write>{{0, badPreLabel}, {0, line(box(l, 5))}} << QStringList{box(l, 5)} << 1
                << answers({2}) << false;
            // The same controller fault twice in a row: journaled (and answered) twice.
            {
                const QString fault = torfresma ? QStringLiteral("ERRO2") : QStringLiteral("NO READ");
                QTest::newRow(qPrintable(tag + QStringLiteral("repeated fault")))
                    << l << 1 << QList<Write>{{0, line(fault)}, {0, line(fault)}, {0, line(box(l, 6))}}
                    << QStringList{fault, fault, box(l, 6)} << 0 << answers({3}) << false;
            }
            // The answer was lost: the controller sends the box again, once it is recorded.
            QTest::newRow(qPrintable(tag + QStringLiteral("resend after a lost answer")))
                << l << 1 << QList<Write>{{0, line(box(l, 7))}, {0, line(box(l, 7)), 0, 1}} << QStringList{box(l, 7)}
                << 0 << answers({2}) << true;
            // Five controllers connected; the second and the fourth send, with their
            // messages interleaved: each gets its own answers, the first one none.
            QTest::newRow(qPrintable(tag + QStringLiteral("answers to the sender")))
                << l << 5
                << QList<Write>{{1, line(box(l, 8))}, {3, line(box(l, 9))}, {1, line(box(l, 10))}}
                << QStringList{box(l, 8), box(l, 9), box(l, 10)} << 0 << answers({0, 2, 0, 1, 0}) << false;
        }
    }

    void controllerInput()
    {
        QFETCH(int, lineId);
        QFETCH(int, senders);
        QFETCH(QList<Write>, writes);
        QFETCH(QStringList, readings);
        QFETCH(int, noPackageRows);
        QFETCH(QList<int>, answers);
        QFETCH(bool, sameAnswerTwice);

        ControllerLine line(lineId);
        const qint64 before = line.rows();
        QVERIFY(line.start(senders));
        for (const Write &write : writes) {
            if (write.afterRows > 0)
                QVERIFY(line.waitForRows(before + write.afterRows));
            sim::TcpClientEndpoint &controller = *line.controllers.at(write.sender);
            QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);
            controller.send(write.bytes);
            if (write.pauseAfterMs > 0)
                QTest::qWait(write.pauseAfterMs);
            if (write.disconnectAfter) {
                controller.dropConnection();
                QTRY_VERIFY_WITH_TIMEOUT(!controller.isReady(), 5000);
            }
        }

        const qint64 expected = readings.size() + noPackageRows;
        QVERIFY2(line.waitForRows(before + expected), qPrintable(QString::number(line.rows() - before)));
        QTest::qWait(700);  // anything more would show now
        QCOMPARE(line.rows() - before, expected);
        QVERIFY(line.station.form->isRunning());
        // Every box of the order was produced (the faults and the noise are no boxes).
        const auto boxes = std::count_if(readings.cbegin(), readings.cend(), [](const QString &r) { return r.size() > 20; });
        QVERIFY2(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_linha_producao = %1 "
                                       "AND id_lote_entrada IS NOT NULL")
                            .arg(lineId))
                     == boxes,
                 qPrintable(journalMessages(lineId)));

        for (const QString &reading : std::as_const(readings)) {
            db::SqlQuery q(QStringLiteral("Data_Base"),
                           QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE string_plc = :reading"));
            q.bind(QStringLiteral("reading"), reading).exec();
            QVERIFY2(q.value(0).toInt() == readings.count(reading), qPrintable(reading));
        }
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica "
                                       "WHERE mensagem_erro LIKE 'ERROR_0019%'")),
                 qint64(noPackageRows));
        QVERIFY(number(QStringLiteral("SELECT MAX(LENGTH(string_plc)) FROM kavro_pcp.producao_automatica")) <= 4000);
        QVERIFY(number(QStringLiteral("SELECT MAX(LENGTH(mensagem_erro)) FROM kavro_pcp.producao_automatica")) <= 4000);
        // No box produced twice, and no ERROR_9999: nothing stopped the line.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM (SELECT id_pre_etiqueta FROM kavro_pcp.producao_automatica "
                                       "WHERE id_lote_entrada IS NOT NULL GROUP BY id_pre_etiqueta HAVING COUNT(*) > 1) d")),
                 qint64(0));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE mensagem_erro LIKE 'ERROR_9999%'")),
                 qint64(0));

        for (int i = 0; i < answers.size(); ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(replyCount(line.replies.at(i)) >= answers.at(i), 10000);
            QTest::qWait(answers.at(i) == 0 ? 200 : 0);
            QVERIFY2(replyCount(line.replies.at(i)) == answers.at(i), line.replies.at(i).constData());
        }
        if (sameAnswerTwice) {
            const QByteArray &all = line.replies.at(0);
            QCOMPARE(all.left(all.size() / 2), all.mid(all.size() / 2));
        }
    }

    // A flood: hundreds of messages without waiting for answers, most of them pre-labels the
    // plant never made, some of them boxes. Each is answered once, in the order sent, with
    // its own answer, and journaled once; each box is produced once.
    void floodIsAnsweredAndJournaledOnce()
    {
        constexpr int Messages = 600;
        ControllerLine road(3);
        const qint64 before = road.rows();
        QVERIFY(road.start(1));
        QStringList readings;
        QByteArray expected;
        for (int i = 0; i < Messages; ++i) {
            const bool isBox = i % 10 == 0;
            readings << (isBox ? box(3, i / 10 + 1)
                               : QStringLiteral("000010310%1R1008%12600g").arg(7009000 + i, 10, 10, QLatin1Char('0')));
            expected += isBox ? QByteArray("200") : QByteArray("400: ") + ERROR_0004.left(10).toLatin1();
            expected += '|';
        }
        for (int at = 0; at < Messages; at += 50) {
            QByteArray chunk;
            for (const QString &reading : readings.mid(at, 50))
                chunk += line(reading);
            road.controllers.at(0)->send(chunk);
            QTest::qWait(5);
        }
        QTRY_VERIFY_WITH_TIMEOUT(replyCount(road.replies.at(0)) >= Messages, 180000);
        QTest::qWait(500);  // an answer too many would come now
        QCOMPARE(replyCount(road.replies.at(0)), Messages);

        // The answers, reduced to their code (and error), in the order they came.
        QByteArray heard;
        const QByteArray &replies = road.replies.at(0);
        for (qsizetype at = 0; at + 3 <= replies.size();) {
            const qsizetype next = [&] {
                qsizetype first = -1;
                for (const char *code : {"200: ", "400: ", "500: "}) {
                    const qsizetype found = replies.indexOf(code, at + 1);
                    if (found >= 0 && (first < 0 || found < first))
                        first = found;
                }
                return first < 0 ? replies.size() : first;
            }();
            const QByteArray answer = replies.mid(at, next - at);
            heard += (answer.startsWith("200: ") ? QByteArray("200") : answer.left(15)) + '|';
            at = next;
        }
        QCOMPARE(heard, expected);

        QCOMPARE(road.rows(), before + Messages);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT string_plc) FROM kavro_pcp.producao_automatica "
                                       "WHERE id_linha_producao = 3 AND string_plc LIKE '000010310%'")),
                 qint64(Messages));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_linha_producao = 3 "
                                       "AND mensagem_erro LIKE 'ERROR_0004%'")),
                 qint64(Messages - Messages / 10));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE id_linha_producao = 3 "
                                       "AND numero_caixa IS NOT NULL AND id_lote_entrada IN (SELECT id_lote_entrada FROM "
                                       "kavro_pcp.producao_automatica WHERE id_pre_etiqueta BETWEEN 7003101 AND 7003160)")),
                 qint64(Messages / 10));
        QVERIFY(road.station.form->isRunning());
    }

    // The station is stopped while boxes still wait in its queue: they came on a
    // connection that is closed now, so the next start does not take them (their answers
    // would reach nobody); the controller sends them again.
    void stopEmptiesTheQueue()
    {
        ControllerLine road(3);
        const qint64 before = road.rows();
        QVERIFY(road.start(1));
        QByteArray flood;
        for (int i = 1; i <= 40; ++i)
            flood += line(box(3, i));
        road.controllers.at(0)->send(flood);
        QVERIFY(road.waitForRows(before + 1));
        road.station.stop();
        const qint64 atStop = road.rows();
        QVERIFY2(atStop < before + 40, "every box was taken before the stop");

        QVERIFY(road.station.start(3));
        QTRY_VERIFY_WITH_TIMEOUT(road.controllers.at(0)->isReady(), 10000);
        QTest::qWait(1500);
        QCOMPARE(road.rows(), atStop);
        QVERIFY(replyCount(road.replies.at(0)) <= atStop - before);

        // What the controller sends again is taken.
        road.controllers.at(0)->send(line(box(3, 40)));
        QVERIFY(road.waitForRows(atStop + 1));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003140 "
                                       "AND id_lote_entrada IS NOT NULL")),
                 qint64(1));
    }

    // The station restarts before the controller heard the answer of a box it produced
    // and labelled: the controller's resend, the same reading, is answered as produced
    // and journaled as a resend. The same pre-label read with another reading is a box
    // used twice.
    void resendAfterARestart()
    {
        ControllerLine road(3);
        const qint64 before = road.rows();
        QVERIFY(road.start(1));
        sim::TcpClientEndpoint &controller = *road.controllers.at(0);
        controller.send(line(box(3, 1)));
        QVERIFY(road.waitForRows(before + 1));
        road.station.stop();
        QVERIFY(road.station.start(3));
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);
        const QByteArray heardBefore = road.replies.at(0);

        controller.send(line(box(3, 1)));
        QVERIFY(road.waitForRows(before + 2));
        QTRY_VERIFY_WITH_TIMEOUT(road.replies.at(0).size() > heardBefore.size(), 10000);
        QVERIFY2(road.replies.at(0).mid(heardBefore.size()) == QStringLiteral("200: Transação OK").toLatin1(),
                 qPrintable(journalMessages(3)));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101 "
                                       "AND mensagem_erro LIKE 'Reenvio de caixa já produzida%' AND id_lote_entrada IS NULL")),
                 qint64(1));

        const QString otherReading = box(3, 1).replace(QStringLiteral("%12600g"), QStringLiteral("%12650g"));
        const QByteArray heardAfterResend = road.replies.at(0);
        controller.send(line(otherReading));
        QVERIFY(road.waitForRows(before + 3));
        QTRY_VERIFY_WITH_TIMEOUT(road.replies.at(0).size() > heardAfterResend.size(), 10000);
        QVERIFY(road.replies.at(0).mid(heardAfterResend.size()).startsWith(QByteArray(QByteArray("400: ") + ERROR_0005.toLatin1())));
        // One box, one entry.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101 "
                                       "AND id_lote_entrada IS NOT NULL")),
                 qint64(1));
    }

    // The station's row for plant IT: written as it starts and stops (and every 10 s),
    // with its line, state, equipment cells and the day's counts, on a connection of the
    // heartbeat's own, never in a transaction and never where the packages are written.
    void statusRowForPlantIT()
    {
        struct Seen
        {
            QMutex mutex;
            QStringList statusConnections;
            QStringList packageConnections;
            bool statusInTransaction = false;
        };
        auto seen = std::make_shared<Seen>();
        db::DatabaseSession::instance().setStatementObserver([seen](const db::DatabaseSession::StatementRun &run) {
            const QString resolved = db::DatabaseSession::instance().resolve(run.connection);
            QMutexLocker lock(&seen->mutex);
            if (run.sql.startsWith(QLatin1String("INSERT INTO kavro_pcp.estacao_status"))) {
                seen->statusConnections << resolved;
                seen->statusInTransaction = seen->statusInTransaction || db::DatabaseSession::instance().inTransaction(resolved);
            } else if (run.sql.contains(QLatin1String("INSERT INTO kavro_pcp.lote_entrada"))) {
                seen->packageConnections << resolved;
            }
        });
        const auto stopObserving = qScopeGuard([] { db::DatabaseSession::instance().setStatementObserver({}); });

        ControllerLine road(3);
        const QString status = QStringLiteral("SELECT situacao FROM kavro_pcp.estacao_status "
                                              "WHERE nome_estacao = 'ESTACAO-DEMO' AND id_linha_producao = 3");
        const qint64 before = road.rows();
        QVERIFY(road.start(1));
        QTRY_VERIFY_WITH_TIMEOUT(text(status) == QLatin1String("running"), 10000);
        sim::TcpClientEndpoint &controller = *road.controllers.at(0);
        controller.send(line(box(3, 1)));
        QVERIFY(road.waitForRows(before + 1));
        controller.send(line(box(3, 2).left(19)));  // no weight: rejected
        QVERIFY(road.waitForRows(before + 2));
        QTRY_COMPARE(road.station.form->lblContadores->count().rejectCount(), 1);
        road.station.stop();
        QTRY_VERIFY_WITH_TIMEOUT(text(status) == QLatin1String("stopped"), 10000);

        db::SqlQuery row(QStringLiteral("Data_Base"),
                         QStringLiteral("SELECT * FROM kavro_pcp.estacao_status WHERE nome_estacao = 'ESTACAO-DEMO'"));
        row.exec();
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.toInt(QStringLiteral("id_linha_producao")), qint64(3));
        QCOMPARE(row.toString(QStringLiteral("versao_programa")), QStringLiteral(PRODAUTO_VERSION));
        QCOMPARE(row.toInt(QStringLiteral("caixas_dia")), qint64(1));
        QCOMPARE(row.toInt(QStringLiteral("rejeicoes_dia")), qint64(1));
        QCOMPARE(row.toInt(QStringLiteral("etiquetas_pendentes")), qint64(0));
        QCOMPARE(row.toDateTime(QStringLiteral("data_producao")).date(), QDate::currentDate());
        QVERIFY(row.toDateTime(QStringLiteral("data_inicio")).isValid());
        const QDateTime beat = row.toDateTime(QStringLiteral("data_sinal"));
        QVERIFY2(qAbs(beat.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(beat.toString(Qt::ISODate)));
        const QJsonObject cells = QJsonDocument::fromJson(row.toString(QStringLiteral("equipamentos")).toUtf8()).object();
        QCOMPARE(cells.keys(), (QStringList{QStringLiteral("conveyor"), QStringLiteral("database"), QStringLiteral("printer")}));
        for (const QString &key : cells.keys()) {
            QCOMPARE(cells.value(key).toObject().value(QStringLiteral("state")).toString(), QStringLiteral("working"));
            QVERIFY(db::dateTimeFromDatabase(cells.value(key).toObject().value(QStringLiteral("seen"))).isValid());
        }

        QMutexLocker lock(&seen->mutex);
        QVERIFY(!seen->statusConnections.isEmpty() && !seen->packageConnections.isEmpty());
        QVERIFY(!seen->statusInTransaction);
        for (const QString &connection : std::as_const(seen->statusConnections)) {
            QVERIFY2(!seen->packageConnections.contains(connection), qPrintable(connection));
            QVERIFY2(connection != road.station.db->connectionName(), "written on the screen's connection");
        }
    }

    // A message cut short meets the validation's checks in their order: the first one it
    // fails gives its code (no weight after the pre-label: ERROR_0002; the product code
    // alone: ERROR_0001). Only a field that holds no number where a number is read makes
    // it no package of the layout.
    void shortMessagesKeepTheirCodes_data()
    {
        QTest::addColumn<int>("lineId");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");  // the whole text, or its start for ERROR_0019
        for (const int l : {3, 4}) {
            const QString tag = l == 3 ? QStringLiteral("torfresma ") : QStringLiteral("wr ");
            const QString full = box(l, 13);
            QTest::newRow(qPrintable(tag + QStringLiteral("no weight"))) << l << full.left(19) << ERROR_0002;
            QTest::newRow(qPrintable(tag + QStringLiteral("product code only"))) << l << full.left(9) << ERROR_0001;
            QTest::newRow(qPrintable(tag + QStringLiteral("letters in the pieces")))
                << l << QString(full).replace(22, 2, QStringLiteral("0x")) << ERROR_0019;
        }
    }

    void shortMessagesKeepTheirCodes()
    {
        QFETCH(int, lineId);
        QFETCH(QString, message);
        QFETCH(QString, error);

        ControllerLine line(lineId);
        const qint64 before = line.rows();
        QVERIFY(line.start(1));
        line.controllers.at(0)->send(message.toLatin1() + "\r\n");
        QVERIFY(line.waitForRows(before + 1));

        db::SqlQuery q(QStringLiteral("Data_Base"),
                       QStringLiteral("SELECT mensagem_erro, id_pre_etiqueta FROM kavro_pcp.producao_automatica "
                                      "WHERE string_plc = :reading"));
        q.bind(QStringLiteral("reading"), message).exec();
        QCOMPARE(q.size(), 1);
        const QString written = q.toString(QStringLiteral("mensagem_erro"));
        if (error == ERROR_0019)
            QCOMPARE(written, ERROR_0019 + QStringLiteral(": ") + message);
        else
            QCOMPARE(written, error);
        // The row names the pre-label the message carried.
        if (message.size() >= 19)
            QCOMPARE(q.toInt(QStringLiteral("id_pre_etiqueta")), message.mid(9, 10).toLongLong());
        QVERIFY(line.station.form->isRunning());
        if (lineId == 3) {
            QTRY_VERIFY_WITH_TIMEOUT(replyCount(line.replies.at(0)) == 1, 10000);
            QCOMPARE(line.replies.at(0), (QStringLiteral("400: ") + written).toLatin1());
        }
    }
};

QTEST_MAIN(TestLineMessages)
#include "tst_line_messages.moc"
