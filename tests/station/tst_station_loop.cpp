// The reading thread's loop, driven by a scripted line: empty readings, the rejection
// journal and its columns, replies to the conveyor controller, error labels, and the end
// of the station on a database failure (with and without a database to record it in).

#include "stationfixture.h"

#include "station/equipmentstatus.h"
#include "station/errortexts.h"
#include "station/tf_producaoautomatizada.h"
#include "station/workstationlog.h"

#include "common/apperror.h"
#include "platform/db/databaseerror.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <optional>

using namespace prodauto;
using namespace prodauto::station;

namespace {

// A journal row as text: line|pre-label|entry|order|reading|message|production day.
QString journalRow(db::SqlQuery &q)
{
    const auto number = [&](const char *column) {
        return q.isNull(QLatin1String(column)) ? QStringLiteral("NULL")
                                               : QString::number(q.toInt(QLatin1String(column)));
    };
    const auto text = [&](const char *column) {
        return q.isNull(QLatin1String(column)) ? QStringLiteral("NULL") : q.toString(QLatin1String(column));
    };
    const QString day = q.isNull(QStringLiteral("data_producao"))
        ? QStringLiteral("NULL")
        : q.toDateTime(QStringLiteral("data_producao")).toString(Qt::ISODate);
    return QStringList{number("id_linha_producao"), number("id_pre_etiqueta"), number("id_lote_entrada"),
                       number("id_tabela_pcp"), text("string_plc"), text("mensagem_erro"), day}
        .join(QLatin1Char('|'));
}

struct JournalRows
{
    QList<qint64> ids;
    QStringList rows;
};

JournalRows journal()
{
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, "
                                  "id_tabela_pcp, string_plc, mensagem_erro, data_producao, usuario_criacao, data_criacao "
                                  "FROM kavro_pcp.producao_automatica ORDER BY id_producao_automatica"));
    q.exec();
    JournalRows result;
    for (q.first(); !q.atEnd(); q.next()) {
        result.ids << q.toInt(QStringLiteral("id_producao_automatica"));
        result.rows << journalRow(q);
        // Every row carries its author and time.
        if (q.toString(QStringLiteral("usuario_criacao")) != kavro::UsuarioBanco()
            || !q.toDateTime(QStringLiteral("data_criacao")).isValid())
            result.rows.last() += QStringLiteral("|bad author or time");
    }
    return result;
}

// Runs a statement on the test server's maintenance database, from any thread.
void onServer(const QString &sql)
{
    const QString name = QStringLiteral("maintenance_%1").arg(quintptr(QThread::currentThreadId()));
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(qEnvironmentVariable("PRODAUTO_TEST_PGHOST"));
        admin.setPort(qEnvironmentVariableIntValue("PRODAUTO_TEST_PGPORT"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QStringLiteral("postgres"));
        QSqlQuery q(admin);
        if (!admin.open() || !q.exec(sql))
            throw db::DatabaseError(QStringLiteral("maintenance failed: ") + sql);
    }
    QSqlDatabase::removeDatabase(name);
}

const QString dayText = QDateTime(QDate::currentDate(), QTime(0, 0)).toString(Qt::ISODate);

} // namespace

class TestStationLoop : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;
    std::optional<QTemporaryDir> m_logDir;
    QPointer<TF_ProducaoAutomatizada> m_form;
    std::shared_ptr<test::ScriptLog> m_script;

    void start(const QString &line)
    {
        m_form->DBLookupComboBox1->setCurrentIndex(m_form->DBLookupComboBox1->findText(line));
        m_form->btnInicioClick();
        QVERIFY(m_form->isRunning());
        QVERIFY(ThreadLeitura);
    }

    // Waits until the line has handed out every scripted package and the thread has come
    // back for the next one.
    void waitForScript()
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QMutexLocker lock(&m_script->mutex);
                return m_script->packages.empty() && m_script->readerMailboxAtGetValue.size() > m_script->taken;
            }(),
            20000);
    }

    void stop()
    {
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        m_form->stopStation();
        QVERIFY(stopped.wait(10000));
    }

    QString workstationLogText() const
    {
        QFile file(m_form->workstationLog()->fileFor(QDate::currentDate()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void init()
    {
        m_logDir.emplace();
        qputenv("PRODAUTO_LOG_DIR", m_logDir->path().toUtf8());
        // Rows a station keeps for a database that is away stay with this test.
        qputenv("PRODAUTO_STATE_DIR", m_logDir->filePath(QStringLiteral("state")).toUtf8());
        m_db.emplace();
        test::insertPlant(*m_db);
        m_script = std::make_shared<test::ScriptLog>();
        m_form = new TF_ProducaoAutomatizada;
        m_form->setPartsFactory([script = m_script] { return test::scriptedParts(script); });
        m_form->show();
    }

    void cleanup()
    {
        if (m_form) {
            if (ThreadLeitura)
                stop();
            delete m_form.data();
        }
        m_db.reset();
        m_logDir.reset();
    }

    void emptyReadingsAreSkipped()
    {
        for (int i = 0; i < 3; ++i)
            m_script->add({});
        start(QStringLiteral("LINHA DESOSSA"));
        waitForScript();
        stop();
        QCOMPARE(m_script->takenCount(), 3);
        QCOMPARE(m_script->validations, 0);
        QCOMPARE(journal().rows, QStringList());
        QCOMPARE(m_form->edtprogresso->text(), QStringLiteral("Parado"));
    }

    void rejectionsAreJournaled()
    {
        const QDateTime day(QDate::currentDate(), QTime(0, 0));
        // A controller fault without a reading, before any package named a line.
        m_script->add({QString(), ERROR_0023, {}, {}});
        // A used box of line 20, with its order and day; the screen's reader field gets
        // a stray packet, which the next cycle clears.
        m_script->add({QStringLiteral("000001234000000500110201%12345g"), {},
                       [day, this](TThreadLeitura &t) {
                           t.FNumeroCaixa = QStringLiteral("0000005001");
                           t.vLinhaProducao = 20;
                           t.numero_op = QStringLiteral("777");
                           t.data_producao = day;
                           t.vERRO = ERROR_0005;
                           m_form->mailboxes()->vRetornoComPortLeitor.put(QStringLiteral("stray"));
                       },
                       {}});
        // A pre-label nobody made: no id to refer to.
        m_script->add({QStringLiteral("000001234000099990110201%8000g"), {},
                       [](TThreadLeitura &t) {
                           t.FNumeroCaixa = QStringLiteral("0000009999");
                           t.vERRO = ERROR_0004;
                       },
                       {}});
        // An accepted package records its own row with its order.
        m_script->add({QStringLiteral("000001234000000500210201%8100g"),
                       {},
                       [](TThreadLeitura &t) {
                           t.FNumeroCaixa = QStringLiteral("0000005002");
                           t.vLinhaProducao = 10;
                           t.numero_op = QStringLiteral("778");
                       },
                       [](TThreadLeitura &t) {
                           JournalEntry entry;
                           entry.id_linha_producao = t.vLinhaProducao;
                           entry.id_pre_etiqueta = 5002;
                           entry.id_lote_entrada = 901;
                           entry.string_plc = t.FRetorno;
                           entry.mensagem_erro = QStringLiteral("Gerado Lote Entrada");
                           entry.id_tabela_pcp = 778;
                           TThreadLeitura::GravarProducaoAutomatica(entry);
                       }});
        // A rejection that names no order: the previous package's order is not carried.
        m_script->add({QStringLiteral("000001234000000000000000%1g"), {},
                       [](TThreadLeitura &t) { t.vERRO = ERROR_0008; }, {}});
        // The label failed after the entry was made: the entry id goes with the error.
        m_script->add({QStringLiteral("000001234000000500210201%8100g"),
                       {},
                       [](TThreadLeitura &t) { t.FNumeroCaixa = QStringLiteral("0000005002"); },
                       [](TThreadLeitura &t) {
                           t.vIdLoteEntrada = 902;
                           t.vERRO = ERROR_9992;
                       }});

        start(QStringLiteral("LINHA DESOSSA"));
        waitForScript();
        stop();

        const JournalRows rows = journal();
        const QStringList expected{
            QStringLiteral("10|NULL|NULL|NULL|NULL|%1|NULL").arg(ERROR_0023),
            QStringLiteral("20|5001|NULL|777|000001234000000500110201%12345g|%1|%2").arg(ERROR_0005, dayText),
            QStringLiteral("20|NULL|NULL|NULL|000001234000099990110201%8000g|%1|NULL").arg(ERROR_0004),
            QStringLiteral("10|5002|901|778|000001234000000500210201%8100g|Gerado Lote Entrada|NULL"),
            QStringLiteral("10|NULL|NULL|NULL|000001234000000000000000%1g|") + ERROR_0008 + QStringLiteral("|NULL"),
            QStringLiteral("10|5002|902|NULL|000001234000000500210201%8100g|%1|NULL").arg(ERROR_9992),
        };
        QCOMPARE(rows.rows, expected);

        // Validation stopped the stages of every rejected package; two reached production.
        QCOMPARE(m_script->validations, 5);
        QCOMPARE(m_script->productions, 2);
        // Line 10 prints an error label for each rejected package, named by its row.
        QList<std::pair<int, QString>> labels;
        for (int i : {0, 1, 2, 4, 5})
            labels << std::pair(1, QString::number(rows.ids.at(i)));
        QCOMPARE(m_script->errorLabels, labels);
        // The reader field is cleared before every package.
        QVERIFY(!m_script->readerMailboxAtGetValue.isEmpty());
        for (const QString &value : std::as_const(m_script->readerMailboxAtGetValue))
            QCOMPARE(value, QString());
        // A serial-scale line sends nothing to a controller.
        QVERIFY(m_script->sentToController.isEmpty());
    }

    void torfresmaControllerIsAnswered()
    {
        m_script->add({QStringLiteral("ERRO3"), ERROR_0026, {}, {}});
        start(QStringLiteral("LINHA TORFRESMA"));
        waitForScript();
        stop();

        QCOMPARE(journal().rows,
                 QStringList{QStringLiteral("20|NULL|NULL|NULL|ERRO3|%1|NULL").arg(ERROR_0026)});
        QCOMPARE(m_script->sentToController, QList<QByteArray>{QByteArray("400: ") + ERROR_0026.toLatin1()});
        QVERIFY(m_script->sentToController.first().contains("comunica\xe7\xf5" "a balan\xe7" "a"));
        QVERIFY(m_script->errorLabels.isEmpty());  // this line prints no error labels
    }

    void databaseFailureEndsStation()
    {
        // An accepted package with order 777, then one whose validation finds the
        // pre-label table gone.
        m_script->add({QStringLiteral("000001234000000500110201%12345g"), {},
                       [](TThreadLeitura &t) { t.numero_op = QStringLiteral("777"); },
                       [](TThreadLeitura &t) {
                           JournalEntry entry;
                           entry.id_linha_producao = 20;
                           entry.mensagem_erro = QStringLiteral("Gerado Lote Entrada");
                           entry.id_tabela_pcp = t.numero_op.toLongLong();
                           TThreadLeitura::GravarProducaoAutomatica(entry);
                       }});
        auto failure = std::make_shared<QString>();
        m_script->add({QStringLiteral("000001234000000500210201%8100g"), {},
                       [failure](TThreadLeitura &t) {
                           t.FNumeroCaixa = QStringLiteral("0000005002");
                           db::SqlQuery q(QStringLiteral("Data_Base"),
                                          QStringLiteral("SELECT id_linha_producao FROM kavro_pcp.pre_etiqueta "
                                                         "WHERE id_pre_etiqueta = :id"));
                           try {
                               q.bind(QStringLiteral("id"), 5002).exec();
                           } catch (const db::DatabaseError &e) {
                               *failure = e.message();
                               throw;
                           }
                       },
                       {}});
        m_db->exec(QStringLiteral("DROP TABLE kavro_pcp.pre_etiqueta"));

        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        start(QStringLiteral("LINHA TORFRESMA"));
        QVERIFY(stopped.wait(20000));

        QVERIFY(!failure->isEmpty());
        const QString message = ERROR_9999 + QLatin1Char('-') + *failure;
        const QStringList expected{
            QStringLiteral("20|NULL|NULL|777|NULL|Gerado Lote Entrada|NULL"),
            QStringLiteral("20|5002|NULL|NULL|000001234000000500210201%8100g|%1|NULL").arg(message),
        };
        QCOMPARE(journal().rows, expected);

        // The screen is back in the stopped state, and the controller was told.
        QVERIFY(!ThreadLeitura);
        QVERIFY(m_form->vErroThread);
        QVERIFY(!m_form->vReiniciaThread);
        // Stopped by the error: the status line says why, on one line, and how to go on.
        const QString status = m_form->edtprogresso->text();
        QVERIFY2(status.startsWith(QStringLiteral("Parado: ")) && status.contains(QStringLiteral("pre_etiqueta"))
                     && status.endsWith(QStringLiteral(" - pressione F10 / Iniciar para reiniciar")) && !status.contains(QLatin1Char('\n')),
                 qPrintable(status));
        QCOMPARE(m_form->btnInicio->text(), QStringLiteral("Iniciar"));
        QCOMPARE(m_form->pnInicio->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x00));
        QVERIFY(m_form->DBLookupComboBox1->isEnabled());
        QCOMPARE(m_script->sentToController, QList<QByteArray>{(QStringLiteral("500: ") + message).toLatin1()});
        const QString log = workstationLogText();
        QVERIFY(log.contains(QStringLiteral("ERRO: \"except on E : Exception do\"") + *failure));
        QVERIFY(log.contains(QStringLiteral("Finally do execute \"Terminate\"")));
        // The station does not start again by itself.
        QVERIFY(!m_form->isRunning());
    }

    void databaseGoneIsLogged_data()
    {
        QTest::addColumn<bool>("endConnection");
        QTest::newRow("journal table gone") << false;
        QTest::newRow("connection ended") << true;
    }

    void databaseGoneIsLogged()
    {
        QFETCH(bool, endConnection);
        if (endConnection) {
            if (m_db->engine() != db::Engine::PostgreSQL)
                QSKIP("only a server connection can be ended under the station");
            // The server ends the thread's connection and takes no new one.
            m_script->add({QStringLiteral("000001234000000500110201%12345g"), {},
                           [](TThreadLeitura &) {
                               const QString database =
                                   db::SqlQuery(QStringLiteral("Data_Base"), QStringLiteral("SELECT current_database() AS d"))
                                       .exec()
                                       .toString(QStringLiteral("D"));
                               onServer(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(database));
                               db::SqlQuery(QStringLiteral("Data_Base"),
                                            QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid()) FROM dual"))
                                   .exec();
                           },
                           {}});
        } else {
            // A rejected package whose journal row has nowhere to go.
            m_script->add({QString(), ERROR_0001, {}, {}});
            m_db->exec(QStringLiteral("DROP TABLE kavro_pcp.producao_automatica"));
        }

        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        start(QStringLiteral("LINHA DESOSSA"));
        QVERIFY(stopped.wait(20000));

        QVERIFY(!ThreadLeitura);
        QVERIFY(m_form->vErroThread);
        QVERIFY2(m_form->edtprogresso->text().startsWith(QStringLiteral("Parado: ")), qPrintable(m_form->edtprogresso->text()));
        QCOMPARE(m_form->btnInicio->text(), QStringLiteral("Iniciar"));
        const QString log = workstationLogText();
        QVERIFY2(log.contains(QStringLiteral("Falha ao gravar o erro no banco de dados: ")), qPrintable(log));
        // The refused package's own row is what waits for the database; a package lost with
        // the connection has a failure row of the station's own.
        QVERIFY(log.contains(QStringLiteral("| ") + (endConnection ? ERROR_9999 + QLatin1Char('-') : QString(ERROR_0001))));
        QVERIFY(log.contains(QStringLiteral("Finally do execute \"Terminate\"")));
        // The status strip shows the database failed, with its text.
        QTRY_COMPARE(m_form->pnEquipamentos->health(Equipment::Database), EquipmentHealth::Failed);
        QVERIFY(!m_form->pnEquipamentos->lastFailure(Equipment::Database).isEmpty());
        QVERIFY(log.contains(m_form->pnEquipamentos->lastFailure(Equipment::Database)));
    }

    // A link event reported on the screen's thread while the journal cannot take rows
    // (another connection holds its write lock for up to 5 s): the screen does not wait for
    // the database, and the row is written once the lock is let go.
    void linkEventsNeverWaitForTheDatabase()
    {
        start(QStringLiteral("LINHA DESOSSA"));
        std::atomic<bool> held = false;
        std::atomic<bool> release = false;
        std::atomic<bool> releasedByItself = false;
        QString blockerError;
        const bool postgres = m_db->engine() == db::Engine::PostgreSQL;
        std::unique_ptr<QThread> blocker(QThread::create([&] {
            const QString name = QStringLiteral("bloqueio_diario");
            try {
                QSqlDatabase other = m_db->openAnother(name);
                QSqlQuery q(other);
                const QStringList lock = postgres
                    ? QStringList{QStringLiteral("BEGIN"),
                                  QStringLiteral("LOCK TABLE kavro_pcp.producao_automatica IN EXCLUSIVE MODE")}
                    : QStringList{QStringLiteral("BEGIN IMMEDIATE"),
                                  QStringLiteral("UPDATE kavro_pcp.producao_automatica SET mensagem_erro = mensagem_erro "
                                                 "WHERE 1 = 0")};
                for (const QString &statement : lock) {
                    if (!q.exec(statement))
                        throw std::runtime_error(q.lastError().text().toStdString());
                }
                held = true;
                QDeadlineTimer deadline(5000);
                while (!release && !deadline.hasExpired())
                    QThread::msleep(10);
                releasedByItself = !release;
                q.exec(QStringLiteral("ROLLBACK"));
                other.close();
            } catch (const std::exception &e) {
                blockerError = QString::fromUtf8(e.what());
                held = true;
            }
            QSqlDatabase::removeDatabase(name);
        }));
        blocker->start();
        QTRY_VERIFY(held);
        QVERIFY2(blockerError.isEmpty(), qPrintable(blockerError));

        ThreadLeitura->reportLinkOutage(QStringLiteral("balança COM3"), QStringLiteral("tempo esgotado"));
        const bool waited = releasedByItself;
        release = true;
        QVERIFY(blocker->wait(20000));
        QVERIFY(!waited);
        QCOMPARE(m_form->edtprogresso->text(), QStringLiteral("Sem comunicação: balança COM3 - reconectando..."));

        const QString event = QStringLiteral("Falha de comunicação com balança COM3: tempo esgotado");
        QTRY_VERIFY_WITH_TIMEOUT(journal().rows.join(QLatin1Char('\n')).contains(event), 20000);
        const JournalRows rows = journal();
        QCOMPARE(rows.rows.size(), 1);
        QVERIFY2(!rows.rows.first().contains(QStringLiteral("bad author or time")), qPrintable(rows.rows.first()));
    }

    // With the restart setting (a kiosk station) an error ends the thread, and the station
    // starts again by itself after the back-off: logged, journaled, the next package taken.
    void restartsAfterAnError()
    {
        m_script->add({QStringLiteral("000001234000000500110201%12345g"), {},
                       [](TThreadLeitura &) { throw AppError(QStringLiteral("falha de teste")); },
                       {}});
        m_script->add({QString(), ERROR_0001, {}, {}});
        m_form->setRestartAutomatically(true);
        QSignalSpy stopped(m_form.data(), &TF_ProducaoAutomatizada::stationStopped);
        start(QStringLiteral("LINHA DESOSSA"));
        QVERIFY(stopped.wait(20000));
        QVERIFY(m_form->isRestartPending());
        QVERIFY(m_form->edtprogresso->text().startsWith(QStringLiteral("Reiniciando automaticamente em 1 s")));
        QTRY_VERIFY_WITH_TIMEOUT(m_form->isRunning(), 10000);
        waitForScript();

        const QStringList rows = journal().rows;
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows.at(0).contains(ERROR_9999 + QStringLiteral("-falha de teste")), qPrintable(rows.join('\n')));
        QVERIFY2(rows.at(1).contains(QStringLiteral("Reinício automático da estação após erro (1º)")), qPrintable(rows.join('\n')));
        QVERIFY2(rows.at(2).contains(ERROR_0001), qPrintable(rows.join('\n')));
        QVERIFY(workstationLogText().contains(QStringLiteral("Reinício automático da estação após erro (1º)")));

        // Stopped by the operator: no restart.
        stop();
        QVERIFY(!m_form->isRestartPending());
        QVERIFY(!m_form->isRunning());
    }

    void stationWithoutLineEquipmentIdles()
    {
        m_form->setPartsFactory({});
        start(QStringLiteral("LINHA DESOSSA"));
        QTRY_COMPARE(m_form->edtprogresso->text(), QStringLiteral("ERP Disponível - Aguardando..."));
        stop();
        QCOMPARE(journal().rows, QStringList());
    }
};

QTEST_MAIN(TestStationLoop)
#include "tst_station_loop.moc"
