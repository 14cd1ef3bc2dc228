/*
 * Runs the module's life cycle against a real test database: startup, DBSync adopting the host's
 * connection, the work done on it, and LibExit. The host's settings reach the module as rows of
 * kavro.kavro_session, so a test that needs them writes them before calling DBSync. Results are
 * read back through the module's globals, SQL counts and the messages held by OperatorMessages.
 * That object is shared by the whole process, so its mode and recorded list are reset before each
 * test. Tests of real dialogs switch it to Interactive and answer the dialogs from timers, because
 * the calls under test return only once the dialogs are closed.
 */
#include "common/datamodule.h"
#include "common/exceptionguard.h"
#include "common/kavroutils.h"
#include "common/operatormessages.h"
#include "common/tf_erro.h"
#include "common/tf_mensagempadrao.h"
#include "dialogs/tf_pesquisaglobal.h"
#include "dialogs/tf_pesquisaglobal2.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "dialogs/tf_pesquisaglobal5report.h"
#include "dialogs/tf_processarcontabilizacaoinconsistencia.h"
#include "host/module.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"
#include "station/tf_producaoautomatizada.h"
#include "tests/support/testdatabase.h"

#include <QSqlQuery>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace prodauto;
using db::SqlQuery;

// m_db is an optional so that each test gets a database of its own: init() builds it and cleanup()
// destroys it. Qt Test runs that pair around every test function and every data row.
class TestModule : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

    // Stores each pair as the host would, with the name prefixed by *BDE* and n_value counting up
    // from 1 in list order. {"LANGUAGE", "2"} as third pair becomes the row (*BDE*LANGUAGE, 2, 3).
    void writeSessionRows(const QList<std::pair<QString, QString>> &rows)
    {
        int order = 0;
        for (const auto &[name, value] : rows) {
            SqlQuery(QStringLiteral("Data_Base"),
                     QStringLiteral("INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES (:n, :v, :o)"))
                .bind(QStringLiteral("n"), QString(QStringLiteral("*BDE*") + name))
                .bind(QStringLiteral("v"), value)
                .bind(QStringLiteral("o"), ++order)
                .exec();
        }
    }

    // Reads the first column by whatever name the engine gives it, so a bare count(*) needs no
    // alias. The object expression is evaluated before the arguments since C++17, so columns() is
    // asked only after exec() has run.
    static qint64 scalar(const QString &sql)
    {
        SqlQuery q(QStringLiteral("Data_Base"), sql);
        return q.exec().toInt(q.columns().constFirst());
    }

private Q_SLOTS:
    // The database has to exist before startup(), and messages are already being recorded by then,
    // so one raised during startup would be kept for the test to see.
    void init()
    {
        m_db.emplace();
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        OperatorMessages::instance().clearRecorded();
        module::startup();
    }
    // LibExit() comes first, while the connection it has to let go of still exists. It runs after
    // libExitClearsEveryReference too, so a second LibExit() in a row must do no harm.
    void cleanup()
    {
        module::LibExit();
        m_db.reset();
    }

    void dbSyncAdoptsTheHostSession_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("expectedLanguage");
        QTest::addColumn<int>("expectedCompany");
        QTest::newRow("spanish, company 7") << "2" << "7" << 2 << 7;
        // A null QString means that the LANGUAGE row is left out altogether, which is different
        // from a row with an empty value; language 1 is then expected.
        QTest::newRow("no language row") << QString() << "3" << 1 << 3;
        // A company that is not a number must fall back to 1, while the language beside it is
        // still taken.
        QTest::newRow("company not numeric") << "3" << "matriz" << 3 << 1;
    }

    void dbSyncAdoptsTheHostSession()
    {
        QFETCH(QString, language);
        QFETCH(QString, company);
        QFETCH(int, expectedLanguage);
        QFETCH(int, expectedCompany);
        QList<std::pair<QString, QString>> rows{{QStringLiteral("SERVER NAME"), QStringLiteral("planta")},
                                                {QStringLiteral("DEFAULT COMPANY"), company}};
        if (!language.isNull())
            rows.append({QStringLiteral("LANGUAGE"), language});
        // The rows must be in place before DBSync, which reads them and leaves the table empty.
        writeSessionRows(rows);

        module::DBSync(m_db->connectionName());

        QVERIFY(DataModule_Library);
        // The setting arrives as one "name=value" entry, without the *BDE* prefix it was stored
        // with.
        QVERIFY(DataModule_Library->Database1.params.contains(QStringLiteral("SERVER NAME=planta")));
        QCOMPARE(DataModule_Library->siLangDispatcher_Main->activeLanguage(), expectedLanguage);
        const QString caption = QCoreApplication::translate("prodauto::station::TF_ProducaoAutomatizada", "Linha de Produção");
        // Languages count from 1 and the array from 0: language 2 picks index 1, "Línea de
        // Producción".
        const QString expectedCaption[] = {QStringLiteral("Linha de Produção"), QStringLiteral("Línea de Producción"),
                                           QStringLiteral("Production Line")};
        QCOMPARE(caption, expectedCaption[expectedLanguage - 1]);
        // The search dialogs, made before the language was known, speak it too.
        const QString expectedCancel[] = {QStringLiteral("&Cancela"), QStringLiteral("&Cancelar"), QStringLiteral("&Cancel")};
        // QTRY_COMPARE keeps the event loop running until the text matches or time runs out, since
        // a widget may take up a new language only when its change event is delivered.
        QTRY_COMPARE(dialogs::F_PesquisaGlobal5Report->B_Cancela->text(), expectedCancel[expectedLanguage - 1]);
        QCOMPARE(kavro::EmpresaAtual().toInt(), expectedCompany);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kavro.kavro_session")), 0);
        // SQLite has no roles, so the switch of user can be checked on PostgreSQL only.
        if (m_db->engine() == db::Engine::PostgreSQL) {
            SqlQuery role(QStringLiteral("Data_Base"), QStringLiteral("SELECT current_user AS papel FROM dual"));
            QCOMPARE(role.exec().toString(QStringLiteral("papel")), QStringLiteral("kavro_user"));
        }
    }

    // Connections the module opens later (worker threads) get the same preparation.
    void workerConnectionsTakeTheSessionCompany()
    {
        writeSessionRows({{QStringLiteral("DEFAULT COMPANY"), QStringLiteral("5")}});
        module::DBSync(m_db->connectionName());
        QVariant company;
        // The lambda writes to a local of this thread; wait() returning true guarantees that the
        // write is finished before company is read.
        std::unique_ptr<QThread> worker(QThread::create([&] { company = kavro::EmpresaAtual(); }));
        worker->start();
        QVERIFY(worker->wait(30000));
        QCOMPARE(company.toInt(), 5);
    }

    // Rows an ended connection left behind go when the station starts, not each time a
    // worker opens a connection: a worker's connection writes nothing on opening.
    void startClearsEndedSessionsOnce()
    {
        // A session that ended (no such server process; on SQLite, two days old).
        const QString stale = QStringLiteral(
            "INSERT INTO kavro.clausula_in_sessao (sessao, chave, numero, criado_em) "
            "VALUES ('999999999-20000101000000000000', 77, 1, '2000-01-01 00:00:00')");
        m_db->exec(stale + QLatin1Char(';'));
        module::DBSync(m_db->connectionName());
        const auto staleRows = [this] {
            QSqlQuery q(m_db->database());
            q.exec(QStringLiteral("SELECT COUNT(*) FROM kavro.clausula_in_sessao WHERE chave = 77"));
            q.next();
            return q.value(0).toInt();
        };
        // The row was inserted before DBSync, so a count of 0 means that the start removed it.
        QCOMPARE(staleRows(), 0);

        // The same row is put back after the start. The worker then opens its connection by asking
        // for the company, and the count must stay at 1.
        m_db->exec(stale + QLatin1Char(';'));
        std::unique_ptr<QThread> worker(QThread::create([] { kavro::EmpresaAtual(); }));
        worker->start();
        QVERIFY(worker->wait(30000));
        QCOMPARE(staleRows(), 1);
    }

    void clockCheckBounds_data()
    {
        QTest::addColumn<qint64>("serverAheadMs");
        QTest::addColumn<bool>("compatible");
        // 0.125 day is 3 hours, or 10,800,000 ms. The limit itself still passes in both
        // directions, and 10,801,000 ms fails.
        const qint64 limit = 3 * 3600 * 1000;
        QTest::newRow("same") << qint64(0) << true;
        QTest::newRow("exactly 0.125 day ahead") << limit << true;
        QTest::newRow("exactly 0.125 day behind") << -limit << true;
        QTest::newRow("one second more ahead") << limit + 1000 << false;
        QTest::newRow("one second more behind") << -limit - 1000 << false;
    }

    void clockCheckBounds()
    {
        QFETCH(qint64, serverAheadMs);
        QFETCH(bool, compatible);
        // The server's time is the first argument and the local one the second. Both are passed
        // in, so the result does not depend on the clock of the machine running the test.
        const QDateTime local(QDate(2026, 12, 15), QTime(12, 0));
        QCOMPARE(module::relogiosCompativeis(local.addMSecs(serverAheadMs), local), compatible);
    }

    void libExitClearsEveryReference()
    {
        module::DBSync(m_db->connectionName());
        module::Ex_F_ProducaoAutomatizada(false);
        QVERIFY(F_ProducaoAutomatizada);
        // QPointer turns null when its object is destroyed. These copies therefore show that the
        // objects are really gone, which the cleared globals alone would not prove.
        const QList<QPointer<QObject>> singletons{dialogs::F_PesquisaGlobal.data(), dialogs::F_PesquisaGlobal2.data(),
                                                  dialogs::F_PesquisaGlobal5.data(), dialogs::F_PesquisaGlobal5Report.data(),
                                                  F_Erro.data(), DataModule_Library.data()};
        for (const QPointer<QObject> &singleton : singletons)
            QVERIFY(singleton);
        QStringList freed;
        // The name is copied while the object is alive; by the time destroyed() is emitted, its
        // derived parts have already been torn down.
        for (const QPointer<QObject> &singleton : singletons)
            connect(singleton, &QObject::destroyed, this, [&freed, name = singleton->objectName()] { freed << name; });
        module::LibExit();
        QVERIFY(!F_ProducaoAutomatizada);
        QVERIFY(!dialogs::F_PesquisaGlobal && !dialogs::F_PesquisaGlobal2 && !dialogs::F_PesquisaGlobal5
                && !dialogs::F_PesquisaGlobal5Report);
        QVERIFY(!F_Erro);
        QVERIFY(!DataModule_Library);
        for (const QPointer<QObject> &singleton : singletons)
            QVERIFY(!singleton);
        // The order counts as well: search dialogs first, then F_Erro, and the data module last.
        QCOMPARE(freed, QStringList({QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                                     QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_PesquisaGlobal5Report"),
                                     QStringLiteral("F_Erro"), QStringLiteral("DataModule_Library")}));
        // The session must also forget the host's connection, or later queries would go on using a
        // connection the module has given up.
        QVERIFY(db::DatabaseSession::instance().adoptedConnection().isEmpty());
    }

    void errorFormTranslatesThroughTheDatabase()
    {
        module::DBSync(m_db->connectionName());
        // The pattern in padrao is matched against the raw error text. The constraint name inside
        // the message is what leads to the operator's wording.
        m_db->exec(QStringLiteral("INSERT INTO kavro.mensagem_erro (id_mensagem_erro, padrao, mensagem) "
                                  "VALUES (1, '%pk_lote_entrada%', 'Caixa já registrada.')"));
        handleException(std::runtime_error("ERROR: duplicate key value violates unique constraint \"pk_lote_entrada\""));
        const auto shown = OperatorMessages::instance().recorded();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, OperatorMessage::Kind::Error);
        QCOMPARE(shown.first().text, QStringLiteral("Caixa já registrada."));
        QCOMPARE(F_Erro->Memo1->toPlainText(), QStringLiteral("Caixa já registrada."));

        // The copy holds both texts under their headings, the shown one first, with CRLF line ends
        // and a blank line between the two sections.
        F_Erro->Copiarinformaestcnicas1Click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("****** Mensagem Exibida ******\r\nCaixa já registrada.\r\n\r\n"
                                "****** Mensagem Técnica ******\r\n"
                                "ERROR: duplicate key value violates unique constraint \"pk_lote_entrada\"\r\n"));
    }

    // With the database gone the operator is told so, and the raw message waits under the details.
    void errorFormShowsRawMessageWhenTranslationFails()
    {
        module::DBSync(m_db->connectionName());
        // DBSync has succeeded before this, so the translation fails because the connection was
        // lost, not because there never was one.
        db::DatabaseSession::instance().release();
        m_db->database().close();
        handleException(std::runtime_error("conexão perdida"));
        const auto shown = OperatorMessages::instance().recorded();
        QCOMPARE(shown.size(), 1);
        // The station's own words first; the raw message under "Detalhes".
        QCOMPARE(shown.first().text, QStringLiteral("A operação não pôde ser concluída. Os detalhes técnicos estão em \"Detalhes\"."));
        QCOMPARE(shown.first().technical, QStringLiteral("conexão perdida"));
        QCOMPARE(F_Erro->sMensagemTecnica, QStringLiteral("conexão perdida"));
        QCOMPARE(F_Erro->mmDetalhes->toPlainText(), QStringLiteral("conexão perdida"));
    }

    void accountingErrorsClearInconsistencies_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::newRow("inconsistencies recorded: the list shows them") << true;
        QTest::newRow("nothing recorded: no list") << false;
    }

    // An accounting integration error opens the inconsistency list (only when it has rows)
    // instead of the error form, and the inconsistencies are cleared afterwards.
    void accountingErrorsClearInconsistencies()
    {
        QFETCH(bool, pending);
        module::DBSync(m_db->connectionName());
        if (pending)
            m_db->exec(QStringLiteral("INSERT INTO kavro_fis.inconsistencia_contabil_pendente "
                                      "(id_inconsistencia_pendente, sessao, codigo_empresa, descricao_erro) VALUES (1, id_sessao(), 1, 'conta sem plano')"));
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Interactive);
        // -1 stands for a list that never opened, which keeps that case apart from a list opened
        // with 0 rows.
        int listed = -1;
        bool errorFormShown = false;
        // Watches for the dialogs while the handler runs (the list's creation lets pending
        // events run before it shows).
        QTimer watch;
        // A repeating timer is needed because the dialog may not be visible at the first tick;
        // each later tick looks again.
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *list = qobject_cast<dialogs::TF_ProcessarContabilizacaoInconsistencia *>(w); list && list->isVisible()) {
                    listed = list->rowCount();
                    // Closing the list lets handleException return; without the click the test
                    // would hang here.
                    list->B_Sair->click();
                } else if (qobject_cast<TF_Erro *>(w) && w->isVisible()) {
                    // The error form is not expected. It is noted and closed all the same, so that
                    // a regression ends in a failed check and not in a blocked run.
                    errorFormShown = true;
                    static_cast<TF_Erro *>(w)->SpeedButton1Click();
                }
            }
        });
        watch.start();
        handleException(std::runtime_error("ORA-20001: CTB_ONLINE - lançamento inválido"));
        watch.stop();
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        QCOMPARE(listed, pending ? 1 : -1);
        QVERIFY(!errorFormShown);
        QVERIFY(OperatorMessages::instance().recorded().isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kavro_fis.inconsistencia_contabilizacao")), 0);
        // The pending table must end up empty in both cases, including the one where the row
        // inserted above was listed.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kavro_fis.inconsistencia_contabil_pendente")), 0);
    }

    void standardMessageOnScreen()
    {
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Interactive);
        qputenv("PRODAUTO_ERROR_SOUND", "/nonexistent/Erro.wav");
        QString text;
        int size = 0;
        bool onlyOk = false;
        bool onTop = false;
        // Queued before the call below, which blocks until the form is closed; the lambda runs
        // inside the form's own event loop.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TF_MensagemPadrao *>(w);
                if (!form || !form->isVisible())
                    continue;
                text = form->lblMsg->text();
                size = form->lblMsg->font().pointSize();
                // isVisible() on a button is true only while its form is shown, so everything is
                // read into locals before the click closes it.
                onlyOk = form->btnOk->isVisible() && !form->btnSim->isVisible() && !form->btnNao->isVisible();
                onTop = form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                form->btnOk->click();
            }
        });
        MensagemPadrao(QStringLiteral("   Etiqueta não impressa   "), 26, true);
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        // The spaces around the text are trimmed, while the 26 passed in reaches the label as its
        // point size.
        QCOMPARE(text, QStringLiteral("Etiqueta não impressa"));
        QCOMPARE(size, 26);
        QVERIFY(onlyOk);
        QVERIFY(onTop);
    }
};

// The tests need widgets and the clipboard, hence QTEST_MAIN, which creates a full QApplication
// when built with Qt Widgets. The moc include below it is required because the Q_OBJECT class
// lives in a .cpp file.
QTEST_MAIN(TestModule)
#include "tst_module.moc"
