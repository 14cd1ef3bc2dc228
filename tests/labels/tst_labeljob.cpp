/*
 * Runs complete label jobs on their own threads against a fresh database, with a recording printer
 * in place of a device, and checks what was printed, stored and shown. A test builds on
 * labelRequest(), starts the job through TGeraEtiquetaTesteira::CriarEtq or a LabelThreadReserve,
 * waits on the handle and then reads the printer's calls and the tables. Where the moment matters,
 * the printer holds the job on semaphores until the test lets it go on. Widgets and screen
 * datasets belong to the test's thread, so their updates are awaited while the event loop turns.
 */
#include "labeltestsupport.h"

#include "labels/geraetiquetatesteira.h"
#include "labels/secaoimpressao.h"
#include "platform/db/dialect.h"
#include "platform/db/session.h"
#include "tests/support/testdatabase.h"

#include <QProgressBar>
#include <QStatusBar>
#include <QtTest>

#include <atomic>
#include <optional>

using namespace prodauto;
using namespace prodauto::labels;
using test::column;
using test::RecordingPrinter;
using test::scalar;
using test::standardMessages;

namespace {

// Line 7 of company 1, an order 10 with the running item 100 of product P1, lot 5, and a
// shelf of P1 with three positions.
const char *const Fixture = R"(
INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');
INSERT INTO kavro_pcp.linha_producao (id_linha_producao, codigo_empresa, tipo_processo) VALUES (7, 1, 'D');
INSERT INTO kavro_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida) VALUES (1, 'P1', 'Picanha', 'KG');
INSERT INTO kavro_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao) VALUES (10, 1, 7);
INSERT INTO kavro_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao) VALUES (100, 10, 1, 'A');
INSERT INTO kavro_pcp.parametro_lote (id_parametro_lote, numero_lote) VALUES (50, 5);
INSERT INTO kavro_pcp.prateleira (id_prateleira, sequencial_produto, numero_prateleira, corredor) VALUES (1, 1, 1, 'A');
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (11, 1, 1);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (12, 1, 2);
INSERT INTO kavro_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) VALUES (13, 1, 3);
)";

// Names the rows of Fixture. Checks, lot rows and shelf updates are not asked for here; a test
// that needs validaTesteira, geraLoteEntrada or atualizaPrateleira sets it on its own copy.
TEtiqueta labelRequest()
{
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.qtdEtiquetas = 1;
    e.idLinhaProducao = 7;
    e.idTabelaPcp = 10;
    e.idItemTabelaPcp = 100;
    e.sequencialProduto = 1;
    e.codigoProduto = QStringLiteral("P1");
    e.numeroLote = 5;
    e.qtdPC = 3;
    e.pesoLiquido = 12.345;
    // CriarEtq is given no clock, so the dates follow the real one. A fixed expiry date would make
    // the tests that run the checks fail once it had passed.
    e.dataProducao = QDateTime::currentDateTime();
    e.dataValidade = QDateTime::currentDateTime().addDays(30);
    e.origemProcessoLinha = QStringLiteral("D");
    e.operacaoProcessoTela = QStringLiteral("PR");
    return e;
}

// A dataset of the station screen that records what the job asked of it.
class RecordingScreenDataset final : public ScreenDataset
{
public:
    explicit RecordingScreenDataset(QStringList productCodes, bool failsToOpen = false)
        : m_codes(std::move(productCodes))
        , m_fails(failsToOpen)
    {
    }

    // Notes the thread before it can throw, so the thread check in screenUpdates() also covers a
    // dataset that fails to open. The counter rises for successful openings alone.
    void reopen() override
    {
        threads << QThread::currentThread();
        if (m_fails)
            throw std::runtime_error("dataset unavailable");
        ++reopened;
        // Goes back to the first row, as a query run again would, so a job that wants to keep the
        // operator's row has to locate it afterwards.
        m_current = m_codes.isEmpty() ? -1 : 0;
    }
    void close() override { m_current = -1; }
    bool isEmpty() const override { return m_codes.isEmpty(); }
    // Yields an invalid QVariant for another column or when no row is current, for instance after
    // close().
    QVariant currentValue(const QString &column) const override
    {
        return column == QLatin1String("CODIGO_PRODUTO") && m_current >= 0 ? QVariant(m_codes.at(m_current)) : QVariant();
    }
    // A value that isn't found returns false and leaves the current row where it was. With
    // duplicate codes the first one is taken.
    bool locate(const QString &column, const QVariant &value) override
    {
        const int row = column == QLatin1String("CODIGO_PRODUTO") ? int(m_codes.indexOf(value.toString())) : -1;
        if (row >= 0)
            m_current = row;
        return row >= 0;
    }
    // The row is not range-checked. It must be an index into the codes, because currentValue()
    // reads the list at that position.
    void moveTo(int row) { m_current = row; }

    int reopened = 0;
    QList<QThread *> threads;

private:
    QStringList m_codes;
    bool m_fails = false;
    int m_current = -1;
};

// Counts how often it is shown. The panel is hidden again by the end of the job, so its visibility
// alone could not prove that it appeared.
class ConfirmationPanel final : public QWidget
{
public:
    int shown = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        ++shown;
        QWidget::showEvent(event);
    }
};

} // namespace

// Qt Test runs the private slots; the members above them are helpers. Each test, and each row of a
// data table, has its own database.
class TestLabelJob : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

    // Starts a job, waits for it, and checks that its thread has released its connection.
    void run(const TEtiqueta &request, const std::shared_ptr<LabelPrinter> &printer)
    {
        // The job starts at once and the handle is the way to follow it. A failing QVERIFY leaves
        // just this helper, so the calling test still runs its own comparisons afterwards.
        const std::shared_ptr<LabelJobHandle> handle = TGeraEtiquetaTesteira::CriarEtq(request, false, printer);
        handle->wait();
        QVERIFY(handle->isFinished());
        // Valid only after wait(), since a running job may still hold its connection. Jobs of a
        // LabelThreadReserve don't go through here, because their thread keeps its connection
        // open.
        QVERIFY(!threadConnectionsOpen());
    }

    // Looks for connections named after the test database's own connection followed by '@'. The
    // '@' keeps the test's own connection, which stays open throughout, from matching.
    bool threadConnectionsOpen() const
    {
        const QStringList names = QSqlDatabase::connectionNames();
        return std::any_of(names.cbegin(), names.cend(), [this](const QString &name) {
            return name.startsWith(m_db->connectionName() + QLatin1Char('@'));
        });
    }

    // Reads the first value of the result as an integer, so the query should return a single
    // number.
    static qint64 count(const QString &sql) { return scalar(sql).toLongLong(); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void init()
    {
        m_db.emplace();
        m_db->exec(QString::fromUtf8(Fixture));
        // The recorder is shared by the whole process, and the tests count messages exactly, so
        // leftovers from the previous test must go.
        OperatorMessages::instance().clearRecorded();
    }

    void cleanup() { m_db.reset(); }

    // Looks at the constructor alone: no job is started, and so no printer is needed. The two
    // halves differ in the second argument, which marks an internal label.
    void requestCopyOfTheJob()
    {
        TEtiqueta request;
        request.qtdEtiquetas = 4;
        request.Q_ParametrosAdicionais = std::make_shared<StatementDataset>(QStringLiteral("SELECT 1 FROM dual"));
        request.atualizarQuantidadeEtiquetasInternasImpressas = true;

        const TGeraEtiquetaTesteira label(request, false, nullptr);
        // The request names no database, so the default name applies; the second half shows that a
        // given name is trimmed of its blanks.
        QCOMPARE(label.dataBaseNameThread, QStringLiteral("data_base"));
        QCOMPARE(label.etiqueta.qtdEtiquetas, 4);
        // An ordinary label's copy drops the parameter dataset and the internal-label flag,
        // although the request had both set. The internal label below keeps its dataset.
        QVERIFY(!label.etiqueta.Q_ParametrosAdicionais);
        QVERIFY(!label.etiqueta.atualizarQuantidadeEtiquetasInternasImpressas);
        QVERIFY(!label.etiqueta.etiquetaInterna);

        request.dataBaseName = QStringLiteral("  outra  ");
        const TGeraEtiquetaTesteira internal(request, true, nullptr);
        QCOMPARE(internal.dataBaseNameThread, QStringLiteral("outra"));
        QVERIFY(internal.etiqueta.etiquetaInterna);
        // For an internal label the requested 4 moves into quantidadeEtiquetasInternas, and the
        // number of copies becomes 1.
        QCOMPARE(internal.quantidadeEtiquetasInternas, 4);
        QCOMPARE(internal.etiqueta.qtdEtiquetas, 1);
        QVERIFY(internal.etiqueta.Q_ParametrosAdicionais);
    }

    // A station keeps one label thread: it has logged in before any request comes, makes
    // each request as a job of its own, in order, on that one connection (no login per
    // label, its statements kept prepared), and ends with the reserve, its connection closed.
    void reserveServesEveryLabelOnOneConnection()
    {
        auto printer = std::make_shared<RecordingPrinter>();
        db::DatabaseSession &session = db::DatabaseSession::instance();
        // The login counter belongs to a shared session and runs on from earlier tests, so a
        // difference is compared, not the total.
        const qint64 loginsBefore = session.logins();
        QList<qint64> statementsPerJob;
        {
            // The inner block bounds the life of the reserve. Leaving it ends the label thread,
            // and the connection and login checks after the block depend on that.
            LabelThreadReserve reserve(printer);
            // No request has been made yet, so an open connection at this point proves that the
            // thread logs in ahead of time.
            QTRY_VERIFY_WITH_TIMEOUT(threadConnectionsOpen(), 10000);
            TEtiqueta request = labelRequest();
            request.geraLoteEntrada = true;  // each label writes its production lot rows
            QList<std::shared_ptr<LabelJobHandle>> jobs;
            for (int i = 1; i <= 4; ++i) {
                request.numeroCaixa = QStringLiteral("RESERVA-%1").arg(i);
                // The difference belongs to one label because the test waits for the job before
                // reading the counter again and sends no statement itself in between.
                const qint64 before = session.statementsSent();
                jobs << reserve.CriarEtq(request, false);
                jobs.last()->wait();
                QVERIFY(jobs.last()->isFinished());
                QCOMPARE(jobs.last()->copiesPrinted(), 1);
                statementsPerJob << session.statementsSent() - before;
            }
            // Separate handles show that a request gets a job of its own although the thread is
            // shared.
            QVERIFY(jobs[0] != jobs[1]);
            QVERIFY(threadConnectionsOpen());
            // Two requests handed over at once are made one after the other.
            request.numeroCaixa = QStringLiteral("RESERVA-5");
            const auto fifth = reserve.CriarEtq(request, false);
            request.numeroCaixa = QStringLiteral("RESERVA-6");
            // The box number was changed while the fifth job might still be waiting, so the
            // reserve must work on its own copy of the request. The list of boxes checked below
            // would otherwise show RESERVA-6 twice.
            const auto sixth = reserve.CriarEtq(request, false);
            sixth->wait();
            // Just the sixth job was waited for; the fifth being finished as well shows that
            // requests are made in the order they were handed over.
            QVERIFY(fifth->isFinished());
        }
        QVERIFY(!threadConnectionsOpen());
        QCOMPARE(session.logins() - loginsBefore, qint64(1));
        // The first label prepares the statements; the later ones only run them.
        QCOMPARE(statementsPerJob[2], statementsPerJob[1]);
        QCOMPARE(statementsPerJob[3], statementsPerJob[1]);
        // Preparing costs an extra statement just where the engine prepares on the server.
        // Elsewhere the first label need not send more than the later ones, so the comparison is
        // left out.
        if (db::Dialect::of(m_db->database()).preparesOnServer())
            QVERIFY(statementsPerJob[1] < statementsPerJob[0]);
        QStringList boxes;
        for (const RecordingPrinter::Call &call : printer->calls())
            boxes << call.numeroCaixa;
        QCOMPARE(boxes, (QStringList{"RESERVA-1", "RESERVA-2", "RESERVA-3", "RESERVA-4", "RESERVA-5", "RESERVA-6"}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada")), 6);
    }

    // A label job that fails ends as a job, not as the station's label thread: the next
    // request is made.
    void reserveGoesOnAfterAFailedJob()
    {
        auto printer = std::make_shared<RecordingPrinter>();
        // The exception is thrown in the middle of a job, from the printer call, and must not
        // leave the label thread.
        printer->answer = [](const RecordingPrinter::Call &) -> LabelPrintResult {
            throw std::runtime_error("printer driver crashed");
        };
        LabelThreadReserve reserve(printer);
        TEtiqueta request = labelRequest();
        request.numeroCaixa = QStringLiteral("ANTES");
        const auto failed = reserve.CriarEtq(request, false);
        // wait() has to return for a failed job too; otherwise a station would hang on its first
        // printer error.
        failed->wait();
        QCOMPARE(failed->copiesPrinted(), 0);
        // An empty answer lets the printer succeed again. The change is made after the failed job
        // has ended, so no job is using the function meanwhile.
        printer->answer = {};
        request.numeroCaixa = QStringLiteral("DEPOIS");
        const auto next = reserve.CriarEtq(request, false);
        next->wait();
        QCOMPARE(next->copiesPrinted(), 1);
    }

    void copiesAndBoxNumbers_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("boxNumber");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("boxes");

        // Zero and negative quantities both mean one copy, so a request never ends without a label
        // for lack of a count.
        QTest::newRow("no copies asked: one") << 0 << QString() << QString() << QStringList{"00000001"};
        QTest::newRow("negative copies: one") << -2 << QString() << QString() << QStringList{"00000001"};
        QTest::newRow("isento never draws") << 3 << "isento" << QString() << QStringList{"isento", "isento", "isento"};
        // The given number is used once. The other two copies draw from the sequence, which starts
        // at 1 because the given number consumed nothing.
        QTest::newRow("a given number serves the first copy")
            << 3 << "777" << QString() << QStringList{"777", "00000001", "00000002"};
        // The number has eight digits with an empty format, and the factory code '7' follows
        // padded to three: 00000001 and 007 give 00000001007.
        QTest::newRow("company picture with the factory code")
            << 2 << QString()
            << "INSERT INTO kavro_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES (1, '', 1);"
               "UPDATE kavro_pcp.linha_producao SET codigo_fabrica = '7'"
            << QStringList{"00000001007", "00000002007"};
        QTest::newRow("company picture without a factory code: no number")
            << 1 << QString()
            << "INSERT INTO kavro_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES (1, '000000', 1)"
            << QStringList{""};
        // The format sets the width: '000000' turns 1 into 000001.
        QTest::newRow("company picture without the factory code")
            << 1 << QString()
            << "INSERT INTO kavro_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES (1, '000000', 0)"
            << QStringList{"000001"};
    }

    void copiesAndBoxNumbers()
    {
        QFETCH(int, copies);
        QFETCH(QString, boxNumber);
        QFETCH(QString, setup);
        QFETCH(QStringList, boxes);
        if (!setup.isEmpty())
            m_db->exec(setup);

        // The bars are created before the job starts and live until the test ends, since the
        // request holds plain pointers to them.
        QProgressBar progress;
        QStatusBar status;
        TEtiqueta request = labelRequest();
        request.qtdEtiquetas = copies;
        request.numeroCaixa = boxNumber;
        request.geraLoteEntrada = true;
        request.BarraProgressao = &progress;
        request.BarraStatus = &status;
        auto printer = std::make_shared<RecordingPrinter>();
        run(request, printer);

        QCOMPARE(printer->boxes(), boxes);
        // Compares the stored numbers with the same list as the printed ones, so a label and its
        // lot row can't disagree. coalesce lets a number stored as NULL compare as empty.
        QCOMPARE(column(QStringLiteral("SELECT coalesce(numero_caixa, '') FROM kavro_pcp.lote_entrada ORDER BY id_lote_entrada")),
                 boxes);
        const int made = int(boxes.size());
        // The bars follow the job without holding it up.
        QTRY_COMPARE(progress.maximum(), made);
        // The value is polled because the job's updates reach the widgets through the event loop,
        // which QTRY_COMPARE keeps running.
        QTRY_COMPARE(progress.value(), made);
        QTRY_COMPARE(status.currentMessage(), QStringLiteral("Etiquetas Impressas: %1 de %1").arg(made));
        // Only the numbers drawn consumed the sequence.
        const qint64 drawn = boxNumber.isEmpty() ? made : boxNumber.compare(QLatin1String("isento"), Qt::CaseInsensitive) == 0 ? 0 : made - 1;
        // nextval itself takes a number, hence the + 1. With "777" and 3 copies, 2 were drawn and
        // this returns 3; with "isento" it returns 1. The row that ends with an empty box number
        // still counts as one draw.
        QCOMPARE(count(QStringLiteral("SELECT nextval('kavro_pcp.sq_numero_caixa') FROM dual")), drawn + 1);
    }

    // Direct-port jobs hold the print lock for the whole job, one after the other; spooler
    // jobs take no lock and print side by side.
    void printLock()
    {
        TEtiqueta spool = labelRequest();
        spool.usaSpoolImpressora = true;
        auto spoolPrinter = std::make_shared<RecordingPrinter>();
        // A held printer signals "entered" when a job reaches it and then waits for "proceed",
        // which lets the test look at the state while printing is under way.
        spoolPrinter->holdJobs = true;
        const auto first = TGeraEtiquetaTesteira::CriarEtq(spool, false, spoolPrinter);
        const auto second = TGeraEtiquetaTesteira::CriarEtq(spool, false, spoolPrinter);
        // Both permits are taken before any job is let go, so the two jobs must be inside the
        // printer together. If spooler jobs were serialised, this would run into the timeout of 60
        // seconds.
        QVERIFY(spoolPrinter->entered.tryAcquire(2, 60000));  // both are printing now
        // Getting the lock while two jobs print shows that neither holds it. It must be given back
        // at once, or the direct-port jobs below would wait for it forever.
        QVERIFY(SecaoImpressao().tryLock());
        SecaoImpressao().unlock();
        spoolPrinter->proceed.release(2);
        first->wait();
        second->wait();
        QCOMPARE(spoolPrinter->mostAtOnce(), 2);

        const TEtiqueta direct = labelRequest();
        auto portPrinter = std::make_shared<RecordingPrinter>();
        portPrinter->holdJobs = true;
        const auto third = TGeraEtiquetaTesteira::CriarEtq(direct, false, portPrinter);
        const auto fourth = TGeraEtiquetaTesteira::CriarEtq(direct, false, portPrinter);
        // Either of the two jobs may come first, so the loop counts entries and doesn't name the
        // job.
        for (int job = 1; job <= 2; ++job) {
            QVERIFY(portPrinter->entered.tryAcquire(1, 60000));
            QVERIFY(!SecaoImpressao().tryLock());  // the printing job holds the lock
            // In the first round the count is 1 although both jobs were started, so the other one
            // is still waiting outside the printer. It gets in after the release below frees the
            // first job.
            QCOMPARE(portPrinter->calls().size(), job);
            portPrinter->proceed.release();
        }
        third->wait();
        fourth->wait();
        QCOMPARE(portPrinter->mostAtOnce(), 1);
        // Taking the lock here shows that the last job released it at its end.
        QVERIFY(SecaoImpressao().tryLock());
        SecaoImpressao().unlock();
    }

    void terminationDuringTheSecondCopy()
    {
        TEtiqueta request = labelRequest();
        request.qtdEtiquetas = 5;
        request.geraLoteEntrada = true;
        auto printer = std::make_shared<RecordingPrinter>();
        printer->holdJobs = true;
        // Copy 1 passes unhindered and the printer stops at copy 2, so the request to end arrives
        // at a known point in the middle of a copy.
        printer->holdAtCopy = 2;
        const auto handle = TGeraEtiquetaTesteira::CriarEtq(request, false, printer);
        QVERIFY(printer->entered.tryAcquire(1, 60000));
        handle->requestTermination();
        // The request interrupts nothing: the job is still inside the printer and ends after the
        // copy in hand.
        QVERIFY(!handle->isFinished());
        printer->proceed.release();
        handle->wait();

        QCOMPARE(printer->boxes(), (QStringList{"00000001", "00000002"}));  // copy 2 completes
        // Two of the five copies were begun, and both keep their lot row; ending early undoes
        // nothing.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada")), 2);
        // The early end must also release the print lock, or later direct-port jobs would be
        // blocked.
        QVERIFY(SecaoImpressao().tryLock());
        SecaoImpressao().unlock();
    }

    // A failed check skips recording and printing of the copy; the next copy is tried, except
    // for a return of raw material, which ends the job.
    void failedChecks_data()
    {
        // The flag alone decides how often the job tries: the request asks for 3 copies in both
        // rows, and a return of raw material stops at the first refusal.
        QTest::addColumn<bool>("rawMaterialReturn");
        QTest::addColumn<int>("copiesTried");
        QTest::newRow("ordinary label") << false << 3;
        QTest::newRow("return of raw material") << true << 1;
    }

    void failedChecks()
    {
        QFETCH(bool, rawMaterialReturn);
        QFETCH(int, copiesTried);
        TEtiqueta request = labelRequest();
        request.qtdEtiquetas = 3;
        // The checks run on request, so without this flag the missing expiry date would go
        // unnoticed and the copies would print.
        request.validaTesteira = true;
        request.geraLoteEntrada = true;
        request.dataValidade = {};  // no expiry date: every copy fails
        request.etiquetaRetornoMateriaPrima = rawMaterialReturn;
        auto printer = std::make_shared<RecordingPrinter>();
        run(request, printer);

        // A refused copy leaves one message, so the number of messages is the number of copies
        // tried.
        QCOMPARE(standardMessages().size(), copiesTried);
        QVERIFY(printer->calls().isEmpty());
        // No lot row although geraLoteEntrada is set, because the checks come before recording.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada")), 0);
    }

    // A print failure undoes the copy's lot row, and the database records why.
    void printFailureUndoesTheCopy_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("label query without rows")
            << "02-Etiqueta não impressa, faça a pesagem novamente.Layout (3) ! Parametros: Total parametros: 0";
        QTest::newRow("composing failed") << "03-Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !";
        QTest::newRow("sending failed") << "04-Falha na impressão";
        // The reason decides about the undo: a copy reported as not printed with an empty reason
        // keeps its lot row.
        QTest::newRow("not printed, nothing undone") << QString();
    }

    void printFailureUndoesTheCopy()
    {
        QFETCH(QString, reason);
        TEtiqueta request = labelRequest();
        request.numeroCaixa = QStringLiteral("B1");
        request.geraLoteEntrada = true;
        // This layout would be printed after a successful main label, as secondaryLayout() shows,
        // so a single printer call proves that a failure skips it.
        request.idLayoutImpressaoSecundaria = 2;
        auto printer = std::make_shared<RecordingPrinter>();
        // The reason is captured by value, so the function doesn't depend on this test's local
        // variable while the job calls it.
        printer->answer = [reason](const RecordingPrinter::Call &) { return LabelPrintResult::notPrinted(reason); };
        run(request, printer);

        QCOMPARE(printer->calls().size(), 1);  // the secondary layout is not tried
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada")), reason.isEmpty() ? 1 : 0);
        if (!reason.isEmpty()) {
            // The lot row isn't simply lost: its box number reappears in lote_entrada_excluida
            // with the printer's reason, unchanged, as motivo.
            QCOMPARE(column(QStringLiteral("SELECT motivo FROM kavro_pcp.lote_entrada_excluida WHERE numero_caixa = 'B1'")),
                     QStringList{reason});
            QCOMPARE(count(QStringLiteral("SELECT cancelando_impressao FROM kavro_pcp.lote_entrada_excluida")), 1);
        }
    }

    void secondaryLayout_data()
    {
        QTest::addColumn<double>("secondary");
        QTest::addColumn<int>("layoutsPrinted");
        // 0.7 would round to 1, so the single print also shows that the value is not rounded up
        // before it is tested.
        QTest::newRow("below 1: none") << 0.7 << 1;
        QTest::newRow("layout 2") << 2.0 << 2;
    }

    void secondaryLayout()
    {
        QFETCH(double, secondary);
        QFETCH(int, layoutsPrinted);
        TEtiqueta request = labelRequest();
        request.idLayoutImpressaoSecundaria = secondary;
        auto printer = std::make_shared<RecordingPrinter>();
        run(request, printer);
        QCOMPARE(printer->calls().size(), layoutsPrinted);
        QVERIFY(!printer->calls().constFirst().secundario);
        // With one layout the last call is also the first and must not be secondary; with two, the
        // main label comes first and the secondary one last.
        QCOMPARE(printer->calls().constLast().secundario, layoutsPrinted == 2);
    }

    // A layout that does not exist ends the job: no further copies, nothing undone.
    void printerEndsTheJob()
    {
        TEtiqueta request = labelRequest();
        request.qtdEtiquetas = 3;
        request.geraLoteEntrada = true;
        auto printer = std::make_shared<RecordingPrinter>();
        // Differs from notPrinted() with a reason: the lot row already written for this copy
        // stays, and the remaining two copies are not tried.
        printer->answer = [](const RecordingPrinter::Call &) { return LabelPrintResult::jobEnded(); };
        run(request, printer);
        QCOMPARE(printer->calls().size(), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro_pcp.lote_entrada")), 1);
        QVERIFY(SecaoImpressao().tryLock());
        SecaoImpressao().unlock();
    }

    // A reprint of an existing box is recorded once printed; when it does not print the
    // box's mark goes back and no second copy is recorded. A copy that printed while the
    // database refuses its record still counts as printed.
    void secondCopy_data()
    {
        // The columns are independent causes: the printer's result, and a database that refuses
        // the record of a second copy after the label is out.
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("recordRefused");
        QTest::newRow("printed") << true << false;
        QTest::newRow("not printed") << false << false;
        QTest::newRow("printed, its record refused") << true << true;
    }

    void secondCopy()
    {
        QFETCH(bool, printed);
        QFETCH(bool, recordRefused);
        // The box already exists with its mark at 0, so the test can see whether the mark stays
        // set or goes back.
        m_db->exec(QStringLiteral("INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, segunda_via) VALUES (40, 'C40', 0)"));
        // The trigger makes the insert into segunda_via fail on its own, with the update of
        // lote_entrada still working. SQLite takes the schema on the trigger's name and raises the
        // error inside the trigger; the other form needs a function and takes the schema on the
        // table.
        if (recordRefused) {
            m_db->exec(m_db->engine() == db::Engine::SQLite
                           ? QStringLiteral("CREATE TRIGGER kavro_pcp.segunda_via_fora BEFORE INSERT ON segunda_via "
                                            "BEGIN SELECT RAISE(ABORT, 'segunda via fora'); END;")
                           : QStringLiteral("CREATE FUNCTION kavro_pcp.segunda_via_fora() RETURNS trigger LANGUAGE plpgsql AS "
                                            "$$ BEGIN RAISE EXCEPTION 'segunda via fora'; END $$;\n"
                                            "CREATE TRIGGER segunda_via_fora BEFORE INSERT ON kavro_pcp.segunda_via "
                                            "FOR EACH ROW EXECUTE FUNCTION kavro_pcp.segunda_via_fora();"));
        }
        TEtiqueta request = labelRequest();
        request.seta2ViaImpressa = true;
        request.numeroCaixa = QStringLiteral("C40");
        request.idLoteEntrada = 40;
        request.idMotivoSegundaVia = 3;
        request.nomeTerminal = QStringLiteral("EST01");
        auto printer = std::make_shared<RecordingPrinter>();
        if (!printed)
            printer->answer = [](const RecordingPrinter::Call &) { return LabelPrintResult::notPrinted(); };
        // Atomic because the callback need not run on the test's thread; the value is read after
        // the job has ended.
        std::atomic<int> recorded = 0;
        // Started directly, not through run(), because the callback is an extra argument; the
        // checks run() makes are therefore repeated below.
        const std::shared_ptr<LabelJobHandle> handle =
            TGeraEtiquetaTesteira::CriarEtq(request, false, printer, [&recorded] { ++recorded; });
        handle->wait();
        QVERIFY(handle->isFinished());
        QVERIFY(!threadConnectionsOpen());

        QCOMPARE(printer->boxes(), QStringList{"C40"});
        // A refused record doesn't turn a printed label into a failed one: the copy counts, and
        // the callback below still fires once.
        QCOMPARE(handle->copiesPrinted(), printed ? 1 : 0);
        QCOMPARE(recorded.load(), printed ? 1 : 0);
        // The mark goes back to 0 just when nothing was printed. With the record refused it stays
        // 1, since the second label does exist on paper.
        QCOMPARE(count(QStringLiteral("SELECT segunda_via FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = 40")), printed ? 1 : 0);
        // Joins lot, reason and station into one text, so "40/3/EST01" checks three columns at
        // once. The list is empty when the label failed or its record was refused.
        QCOMPARE(column(QStringLiteral("SELECT id_lote_entrada || '/' || id_motivo_segunda_via || '/' || estacao FROM kavro_pcp.segunda_via")),
                 printed && !recordRefused ? QStringList{"40/3/EST01"} : QStringList());
    }

    // The job updates the station screen on the user-interface thread after each copy.
    void screenUpdates()
    {
        QProgressBar progress;
        QStatusBar status;
        ConfirmationPanel panel;
        RecordingScreenDataset traceability({});
        RecordingScreenDataset summary({});
        // This dataset throws on every reopen, to show that one broken part of the screen doesn't
        // stop the others or the job.
        RecordingScreenDataset pallet({}, true);
        RecordingScreenDataset balance({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
        // The operator's row is P2, set before the job starts. Reopening jumps to P1, so the row
        // tells later whether the job restored it.
        balance.moveTo(1);

        TEtiqueta request = labelRequest();
        request.qtdEtiquetas = 2;
        request.BarraProgressao = &progress;
        request.BarraStatus = &status;
        request.pnlConfirmaPesagem = &panel;
        request.Q_Rastreabilidade = &traceability;
        request.Q_Resumo = &summary;
        request.Q_BuscaPallet = &pallet;
        request.Q_SaldoProducao = &balance;
        run(request, std::make_shared<RecordingPrinter>());

        // These two waits turn the event loop, so updates still queued for this thread are
        // delivered before the plain comparisons that follow.
        QTRY_COMPARE(progress.value(), 2);
        QTRY_COMPARE(status.currentMessage(), QStringLiteral("Etiquetas Impressas: 2 de 2"));
        QCOMPARE(traceability.reopened, 2);
        QCOMPARE(summary.reopened, 2);
        QCOMPARE(balance.reopened, 2);
        // P2 again after two reopenings: the job remembered the product code and located it each
        // time.
        QCOMPARE(balance.currentValue(QStringLiteral("CODIGO_PRODUTO")).toString(), QStringLiteral("P2"));
        // The pallet dataset is included although it never opened, because its thread was noted
        // before the exception.
        for (const RecordingScreenDataset *dataset : {&traceability, &summary, &pallet, &balance}) {
            for (QThread *thread : dataset->threads)
                QCOMPARE(thread, QThread::currentThread());
        }
        // Shown once per copy and hidden again at the end.
        QCOMPARE(panel.shown, 2);
        QVERIFY(!panel.isVisible());
        const QList<OperatorMessage> messages = standardMessages();
        // Two copies, two failed reopenings of the pallet dataset, two messages. The other
        // datasets were still reopened twice.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.first().text, QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"));
        QCOMPARE(messages.first().fontSize, 20);
    }

    // A whole request: checks, lot rows with their journal, slaughter counts and shelf, the
    // printing seam, and the undo of the copy whose label failed.
    void labelRequestEndToEnd()
    {
        TEtiqueta request = labelRequest();
        request.qtdEtiquetas = 2;
        request.validaTesteira = true;
        request.validaTara = true;
        request.geraLoteEntrada = true;
        request.geraProducaoAutomatica = true;
        request.atualizaPrateleira = true;
        request.tipoPrateleira = QStringLiteral("P");
        request.atualizaLoteAbate = 1;
        // One slaughter lot, 601, with 3 pieces, the same number as qtdPC in the request.
        request.listaLoteAbate = QList<TLoteAbate>{{QVariant(601), QVariant(3)}};
        request.PreEtiquetasLeitura = QStringLiteral("ABC123");
        request.PreEtiquetaQtdePecas = 5;
        auto printer = std::make_shared<RecordingPrinter>();
        // The answer depends on the copy number, so one job goes through both the undo and the
        // success.
        printer->answer = [](const RecordingPrinter::Call &call) {
            return call.copia == 1 ? LabelPrintResult::notPrinted(QStringLiteral("04-Falha na impressão"))
                                   : LabelPrintResult::printed();
        };
        run(request, printer);

        QCOMPARE(printer->boxes(), (QStringList{"00000001", "00000002"}));
        // Copy 2 gets id 2, although the row with id 1 was undone before it: the id of an undone
        // copy is not used again.
        QCOMPARE(printer->calls().at(0).idLoteEntradaGerado.toInt(), 1);
        QCOMPARE(printer->calls().at(1).idLoteEntradaGerado.toInt(), 2);
        // Copy 1 is undone (its lot row and shelf position); its journal row and slaughter
        // counts stay, as the station's records of what happened.
        QCOMPARE(column(QStringLiteral("SELECT numero_caixa FROM kavro_pcp.lote_entrada")), QStringList{"00000002"});
        QCOMPARE(column(QStringLiteral("SELECT id_lote_entrada || ':' || motivo FROM kavro_pcp.lote_entrada_excluida")),
                 QStringList{"1:04-Falha na impressão"});
        // Copy 1 took the first shelf position and its undo freed it, so copy 2 lands there again
        // and the other two stay empty, shown as 0.
        QCOMPARE(column(QStringLiteral("SELECT coalesce(id_lote_entrada, 0) FROM kavro_pcp.item_prateleira ORDER BY ordem")),
                 (QStringList{"2", "0", "0"}));
        // The text joins the reading, the 5 pieces padded to two digits and the weight in grams:
        // 12.345 kg becomes 12345g.
        QCOMPARE(column(QStringLiteral("SELECT id_lote_entrada || ':' || string_plc FROM kavro_pcp.producao_automatica ORDER BY 1")),
                 (QStringList{"1:ABC123%05%12345g", "2:ABC123%05%12345g"}));
        // The counts were written once, with copy 1. Copy 2 adds none, so the 3 pieces are not
        // counted twice.
        QCOMPARE(column(QStringLiteral("SELECT id_lote_entrada || ':' || quantidade_peca FROM kavro_pcp.lote_entrada_lote_abate")),
                 QStringList{"1:3"});
        // The failed print is recorded in the database alone, and the checks passed, so no
        // standard message may appear.
        QVERIFY(standardMessages().isEmpty());
    }
};

// QTEST_MAIN creates the application object first, which the widgets in these tests need before
// they can be constructed.
QTEST_MAIN(TestLabelJob)
#include "tst_labeljob.moc"
