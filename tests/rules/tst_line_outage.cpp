// A database server restarted under a running kiosk station: the suite runs a PostgreSQL
// server of its own (the shared test server is not stopped under the other suites), stops
// it while the demo plant's Torfresma line (3) runs, and starts it again. Boxes sent before,
// during and after the outage each end as one production entry or one journal row; the
// station comes back by itself, and "Iniciar" works again afterwards.

#include "linefixture.h"
#include "ownserver.h"

#include "station/errortexts.h"
#include "station/warninglog.h"
#include "station/workstationlog.h"

#include "platform/db/sqlquery.h"

using namespace prodauto;
using namespace prodauto::station;

namespace {

qint64 number(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.isEmpty() ? -1 : q.value(0).toLongLong();
}

QString box(int index)
{
    return QStringLiteral("000010310%1R1008%12600g").arg(qint64(7003100 + index), 10, 10, QLatin1Char('0'));
}

} // namespace

class TestLineOutage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(m_server.create());
        qputenv("PRODAUTO_TEST_ENGINE", "postgresql");
        qputenv("PRODAUTO_TEST_PGHOST", m_server.base().toUtf8());
        qputenv("PRODAUTO_TEST_PGPORT", QByteArray::number(m_server.port()));
    }

    void serverRestartedUnderARunningStation()
    {
        test::LineStation station(test::Road::Whole);
        // The station's warnings go to its monitor log, as the module has them go.
        station::installWarningLog();
        const auto removeLog = qScopeGuard([] { station::removeWarningLog(); });
        const quint16 port = test::freePort();
        QString sql = QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
                                     "WHERE id_linha_producao = 3;\n"
                                     "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.6, limite_minimo_peso = 5, "
                                     "limite_maximo_peso = 30, quantidade_produzir = 5000 WHERE id_item_tabela_pcp = 10031;\n")
                          .arg(port);
        sql += test::lineThreePreLabels(1, 4);
        station.db->exec(sql);

        station.open();
        station.form->setRestartAutomatically(true);
        QVERIFY(station.start(3));
        sim::TcpClientEndpoint controller(QStringLiteral("127.0.0.1"), port);
        QByteArray replies;
        connect(&controller, &sim::Endpoint::received, this, [&replies](const QByteArray &data) { replies += data; });
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);

        // Before: produced.
        controller.send(box(1).toLatin1() + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(replies.contains("200: "), 20000);
        // The conveyor line's equipment on the status strip, all seen working.
        const EquipmentStatusStrip *strip = station.form->pnEquipamentos;
        QVERIFY(!strip->isShown(Equipment::Scale) && !strip->isShown(Equipment::Reader));
        for (const Equipment equipment : {Equipment::Conveyor, Equipment::Printer, Equipment::Database}) {
            QVERIFY(strip->isShown(equipment));
            QTRY_COMPARE(strip->health(equipment), EquipmentHealth::Working);
        }

        // During: the box fails, is answered with the failure, and the station does not
        // stay stopped.
        QVERIFY(m_server.stop());
        replies.clear();
        controller.send(box(2).toLatin1() + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(replies.startsWith(QByteArray(QByteArray("500: ") + ERROR_9999.toLatin1())), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(station.form->isRestartPending(), 10000);
        QTest::qWait(3000);  // a few restarts fail while the server is away
        QVERIFY(!station.form->isRunning());
        QCOMPARE(strip->health(Equipment::Database), EquipmentHealth::Failed);
        const QString failure = strip->lastFailure(Equipment::Database);
        QVERIFY(!failure.isEmpty());

        // After: back by itself, the failed box's journal row written now.
        QVERIFY(m_server.start());
        QTRY_VERIFY_WITH_TIMEOUT(station.form->isRunning(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 10000);
        replies.clear();
        controller.send(box(3).toLatin1() + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(replies.contains("200: "), 20000);
        QTRY_COMPARE(strip->health(Equipment::Database), EquipmentHealth::Working);
        QVERIFY(strip->toolTip(Equipment::Database).contains(strip->lastFailure(Equipment::Database)));

        const auto rowsFor = [](const QString &reading) {
            return number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE string_plc = '%1'").arg(reading));
        };
        QCOMPARE(rowsFor(box(1)), qint64(1));
        QCOMPARE(rowsFor(box(2)), qint64(1));
        QCOMPARE(rowsFor(box(3)), qint64(1));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE string_plc = '%1' "
                                       "AND mensagem_erro LIKE 'ERROR_9999%'")
                            .arg(box(2))),
                 qint64(1));
        // The failed box was not half-recorded.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003102 "
                                       "AND id_lote_entrada IS NOT NULL")),
                 qint64(0));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_lote_entrada IS NOT NULL "
                                       "AND id_pre_etiqueta IN (7003101, 7003103)")),
                 qint64(2));
        // The outage and its end are in the station's monitor log.
        QFile monitor(station::WorkstationLog(station.logDir.path(), 30).fileFor(QDate::currentDate()));
        QVERIFY(monitor.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(monitor.readAll());
        QVERIFY2(logged.contains(QStringLiteral("[warning prodauto.db] Conexão com o banco de dados perdida")), qPrintable(logged));
        QVERIFY2(logged.contains(QStringLiteral("[warning prodauto.db] Conexão com o banco de dados restabelecida")), qPrintable(logged));
        // The restart is journaled.
        QVERIFY(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica "
                                      "WHERE mensagem_erro LIKE 'Reinício automático%'"))
                >= 1);

        // The operator stops and starts it again: the screen's own connection is back too.
        station.stop();
        QVERIFY(station.start(3));
    }

    // The journal row of a box that failed while the server was away outlives the station
    // process: the screen is closed (the host goes) before the server is back, and the next
    // station writes the row once it starts, with the time of the failure.
    void rowKeptWhileTheServerIsAwayOutlivesTheStation()
    {
        test::LineStation station(test::Road::Whole);
        const quint16 port = test::freePort();
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
                                        "WHERE id_linha_producao = 3;\n")
                             .arg(port)
                         + test::lineThreePreLabels(5, 1));
        QVERIFY(station.start(3));
        auto controller = std::make_unique<sim::TcpClientEndpoint>(QStringLiteral("127.0.0.1"), port);
        QByteArray replies;
        connect(controller.get(), &sim::Endpoint::received, this, [&replies](const QByteArray &data) { replies += data; });
        QTRY_VERIFY_WITH_TIMEOUT(controller->isReady(), 10000);

        QVERIFY(m_server.stop());
        const QDateTime failedAt = QDateTime::currentDateTime();
        controller->send(box(5).toLatin1() + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(replies.startsWith(QByteArray(QByteArray("500: ") + ERROR_9999.toLatin1())), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!station.form->isRunning(), 10000);
        controller.reset();
        delete station.form.data();
        QTest::qWait(4000);  // the row is written well after its event

        QVERIFY(m_server.start());
        station.open();
        QVERIFY(station.start(3));
        const QString written = QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE string_plc = '%1' "
                                               "AND mensagem_erro LIKE 'ERROR_9999%'")
                                    .arg(box(5));
        QTRY_COMPARE_WITH_TIMEOUT(number(written), qint64(1), 20000);
        db::SqlQuery row(QStringLiteral("Data_Base"),
                         QStringLiteral("SELECT data_criacao, id_pre_etiqueta FROM kavro_pcp.producao_automatica "
                                        "WHERE string_plc = :plc"));
        row.bind(QStringLiteral("plc"), box(5)).exec();
        QCOMPARE(row.toInt(QStringLiteral("id_pre_etiqueta")), qint64(7003105));
        // The failure's moment on the server's clock.
        const QDateTime serverNow =
            db::SqlQuery(QStringLiteral("Data_Base"), QStringLiteral("SELECT LOCALTIMESTAMP(0) AS agora")).exec().toDateTime(QStringLiteral("agora"));
        const QDateTime failedOnServer = serverNow.addSecs(-failedAt.secsTo(QDateTime::currentDateTime()));
        const qint64 offset = row.toDateTime(QStringLiteral("data_criacao")).secsTo(failedOnServer);
        QVERIFY2(qAbs(offset) <= 2, qPrintable(QString::number(offset)));
        station.stop();
    }

    // The operator's station (no automatic restart): after the outage "Iniciar" works.
    void startAfterAnOutage()
    {
        test::LineStation station(test::Road::Whole);
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1 "
                                        "WHERE id_linha_producao = 3")
                             .arg(test::freePort()));
        QVERIFY(station.start(3));
        station.stop();
        QVERIFY(m_server.stop());
        QVERIFY(!station.start(3));
        QVERIFY(m_server.start());
        QVERIFY(station.start(3));
    }

private:
    test::OwnServer m_server{test::freePort()};
};

QTEST_MAIN(TestLineOutage)
#include "tst_line_outage.moc"
