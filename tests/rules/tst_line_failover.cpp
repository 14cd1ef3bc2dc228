// The plant's database fails over under a running kiosk station: a primary and its
// synchronous standby of the suite's own, the demo plant's Torfresma line (3) sending a stream
// of boxes, the primary stopped hard in the middle of it and the standby promoted. The
// station finds the new primary by itself within its back-off; every box answered "200"
// is on the new primary once, with its place in its lot and its label, and the box that was
// in flight is rolled back whole and completed once when the controller sends it again.

#include "linefixture.h"
#include "ownserver.h"

#include "labels/arquivoetiquetas.h"
#include "platform/db/connection.h"
#include "platform/db/sqlquery.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>

using namespace prodauto;

namespace {

qint64 number(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.isEmpty() ? -1 : q.value(0).toLongLong();
}

constexpr int Boxes = 12;
// The primary goes right after this box is sent, before it is answered.
constexpr int LostWithBox = 5;

qint64 preLabel(int index)
{
    return 7003100 + index;
}

QString box(int index)
{
    return QStringLiteral("000010310%1R1008%12600g").arg(preLabel(index), 10, 10, QLatin1Char('0'));
}

} // namespace

class TestLineFailover : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::OwnServer> m_pair;

    // A new pair for each case; the station and the test reach it through both hosts.
    bool makePair()
    {
        m_pair.reset();
        m_pair = std::make_unique<test::OwnServer>(quint16(PRODAUTO_TEST_PGPAIR_PORT), quint16(PRODAUTO_TEST_PGPAIR_PORT + 1));
        if (!m_pair->create())
            return false;
        qputenv("PRODAUTO_TEST_PGHOST", QStringLiteral("%1,%2").arg(m_pair->base(), m_pair->standbyBase()).toUtf8());
        qputenv("PRODAUTO_TEST_PGPORT", QStringLiteral("%1,%2").arg(m_pair->port()).arg(m_pair->standbyPort()).toUtf8());
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        qputenv("PRODAUTO_TEST_ENGINE", "postgresql");
    }

    void cleanupTestCase() { m_pair.reset(); }

    // Named first, the standby is passed over: a station never works on a server that
    // cannot take its writes.
    void standbyNamedFirstIsPassedOver()
    {
        QVERIFY(makePair());
        db::ConnectionSettings settings;
        settings.kind = db::ConnectionSettings::Kind::PostgreSQL;
        settings.host = m_pair->standbyBase() + QLatin1Char(',') + m_pair->base();
        QVERIFY(db::setPostgresPorts(settings, QStringLiteral("%1,%2").arg(m_pair->standbyPort()).arg(m_pair->port())));
        settings.databaseName = QStringLiteral("prodauto_demo");
        settings.userName = QStringLiteral("postgres");
        {
            db::open(settings, QStringLiteral("standby-first"));
            db::SqlQuery q(QStringLiteral("standby-first"),
                           QStringLiteral("SELECT current_setting('port') AS porta, "
                                          "CASE WHEN pg_is_in_recovery() THEN 1 ELSE 0 END AS em_recuperacao FROM dual"));
            q.exec();
            QCOMPARE(q.toInt(QStringLiteral("porta")), qint64(m_pair->port()));
            QCOMPARE(q.toInt(QStringLiteral("em_recuperacao")), qint64(0));
            QSqlDatabase::database(QStringLiteral("standby-first"), false).close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("standby-first"));
    }

    void primaryLostInAStreamOfBoxes_data()
    {
        QTest::addColumn<bool>("insidePackage");
        // Right after the controller sent the box: the station meets a server gone.
        QTest::newRow("between packages") << false;
        // In the box's transaction, its lot written and its entry not yet: the rest of the
        // package must not land on the new primary.
        QTest::newRow("inside a package") << true;
    }
    void primaryLostInAStreamOfBoxes()
    {
        QFETCH(bool, insidePackage);
        QVERIFY(makePair());
        test::LineStation station(test::Road::Whole);
        const quint16 port = test::freePort();
        QString sql = QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
                                     "WHERE id_linha_producao = 3;\n"
                                     "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.6, limite_minimo_peso = 5, "
                                     "limite_maximo_peso = 30, quantidade_produzir = 5000, id_ordem_venda = 5001 "
                                     "WHERE id_item_tabela_pcp = 10031;\n"
                                     "UPDATE kavro_pec.destino_abate SET qtde_maxima_kg_lote = 1000, tempo_parada_lote = 1, "
                                     "utiliza_coleta_lote = 0, controle_lote_por_op = 0 WHERE id_destino_abate = 2;\n")
                          .arg(port);
        sql += test::lineThreePreLabels(1, Boxes);
        station.db->exec(sql);
        QCOMPARE(number(QStringLiteral("SELECT current_setting('port')::int FROM dual")), qint64(m_pair->port()));

        // The primary lost and the standby promoted: by the test right after it sent the box,
        // or by the reading thread inside the box's transaction.
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> promotedAtMs{-1};
        std::atomic<bool> failoverOk{true};
        test::OwnServer *pair = m_pair.get();
        const auto failOver = [pair, &clock, &promotedAtMs, &failoverOk] {
            bool ok = pair->stop(QStringLiteral("immediate"));
            QThread::msleep(1000);  // the plant notices and promotes the standby
            ok = pair->promoteStandby() && ok;
            failoverOk = ok;
            promotedAtMs = clock.elapsed();
        };
        if (insidePackage) {
            auto packages = std::make_shared<std::atomic<int>>(0);
            QMutexLocker lock(&station.log->mutex);
            station.log->beforeRecording = [packages, failOver](station::TThreadLeitura &) {
                if (++*packages == LostWithBox)
                    failOver();
            };
        }

        station.open();
        station.form->setRestartAutomatically(true);
        QVERIFY(station.start(3));
        sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), port);
        QByteArray replies;
        connect(&controller, &sim::Endpoint::received, this, [&replies](const QByteArray &data) { replies += data; });

        // The controller as a Torfresma line runs: each box sent until it is answered "200",
        // again after an answer that is not (or none within its wait).
        QList<int> accepted;
        QByteArray firstAnswerOfTheLostBox;
        qint64 backAfterMs = -1;
        for (int i = 1; i <= Boxes; ++i) {
            QDeadlineTimer giveUp(120000);
            bool answered = false;
            while (!answered && !giveUp.hasExpired()) {
                QVERIFY(QTest::qWaitFor([&] { return controller.isReady(); }, 60000));
                replies.clear();
                controller.send(box(i).toLatin1() + "\r\n");
                if (i == LostWithBox && !insidePackage && promotedAtMs < 0)
                    failOver();
                if (QTest::qWaitFor([&] { return !replies.isEmpty(); }, 15000))
                    QTest::qWait(100);  // a label that failed is answered a second time
                if (i == LostWithBox && firstAnswerOfTheLostBox.isNull())
                    firstAnswerOfTheLostBox = replies.isEmpty() ? QByteArray("(none)") : replies;
                answered = replies.contains("200: ");
                if (!answered)
                    QTest::qWait(500);
            }
            QVERIFY2(answered, qPrintable(QStringLiteral("box %1 never answered \"200\"").arg(i)));
            accepted << i;
            if (promotedAtMs >= 0 && backAfterMs < 0)
                backAfterMs = clock.elapsed() - promotedAtMs;
        }
        QVERIFY(failoverOk);
        // The box in flight failed as a whole: it was not answered "200" on the old primary.
        qInfo() << "the lost box was first answered" << firstAnswerOfTheLostBox;
        if (insidePackage)
            QVERIFY2(!firstAnswerOfTheLostBox.contains("200: "), firstAnswerOfTheLostBox.constData());
        QCOMPARE(accepted.size(), Boxes);
        // Back within the back-off: the longest wait between two restarts (30 s) and the start
        // and box themselves.
        QVERIFY2(backAfterMs >= 0 && backAfterMs < 45000, qPrintable(QString::number(backAfterMs)));
        qInfo() << "first box answered" << backAfterMs << "ms after the promotion";

        // On the new primary.
        QCOMPARE(number(QStringLiteral("SELECT current_setting('port')::int FROM dual")), qint64(m_pair->standbyPort()));
        QCOMPARE(number(QStringLiteral("SELECT CASE WHEN pg_is_in_recovery() THEN 1 ELSE 0 END FROM dual")), qint64(0));
        station.stop();
        for (const int i : std::as_const(accepted)) {
            const QString id = QString::number(preLabel(i));
            // Once: one entry, whatever rows its resends left.
            QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT id_lote_entrada) FROM kavro_pcp.producao_automatica "
                                           "WHERE id_pre_etiqueta = %1")
                                .arg(id)),
                     qint64(1));
            // Its place in its lot, and its label printed (none owed).
            QVERIFY2(number(QStringLiteral("SELECT id_lote_separacao FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = %1").arg(id)) > 0,
                     qPrintable(id));
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.etiqueta_pendente WHERE id_pre_etiqueta = %1").arg(id)),
                     qint64(0));
        }
        // Nothing doubled: as many entries as boxes, each counted once in the lots' weight.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), qint64(Boxes));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT id_lote_entrada) FROM kavro_pcp.producao_automatica "
                                       "WHERE id_pre_etiqueta BETWEEN %1 AND %2")
                            .arg(preLabel(1))
                            .arg(preLabel(Boxes))),
                 qint64(Boxes));
        QCOMPARE(number(QStringLiteral("SELECT ROUND(SUM(peso_produzido) * 1000) FROM kavro_pcp.lote_separacao "
                                       "WHERE sequencial_produto = 1004")),
                 number(QStringLiteral("SELECT ROUND(SUM(peso) * 1000) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")));
        // One label per box went to the printer (the station's label archive keeps each).
        const labels::LabelArchive archive = labels::LabelArchive::standard();
        db::SqlQuery numbers(QStringLiteral("Data_Base"),
                             QStringLiteral("SELECT numero_caixa FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004"));
        numbers.exec();
        for (numbers.first(); !numbers.atEnd(); numbers.next()) {
            const QString number = numbers.toString(QStringLiteral("numero_caixa"));
            QVERIFY2(archive.find(number).size() == 1, qPrintable(number));
        }
        QVERIFY(QFileInfo(station.labelFile).size() > 0);
    }
};

QTEST_MAIN(TestLineFailover)
#include "tst_line_failover.moc"
