// The whole road of a package on the demo plant's Torfresma line (3), driven by the
// simulated controller: validation, separation lots and samples, the production entry,
// its journal row and label, the controller's answer, error labels, and what a database
// failure in the middle of a package leaves behind.

#include "linefixture.h"
#include "stationthread.h"
#include "tests/support/printerfaults.h"
#include "tests/support/printtestsupport.h"

#include "labels/arquivoetiquetas.h"
#include "labels/labeljobhandle.h"

#include "rules/entradaproducao.h"
#include "rules/loteseparacao.h"
#include "station/errortexts.h"
#include "station/operatorbanner.h"
#include "station/pendingjournal.h"
#include "station/stationstatements.h"

#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"
#include "rules/validacaopacote.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlQuery>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace prodauto;
using namespace prodauto::station;

namespace {

// Picanha (10310) of order 1003 on line 3; a box's gross weight is its net weight plus the
// item's 0.6 kg packaging tare.
QString reading(qint64 preEtiqueta, double netKg, const QString &pecas = QStringLiteral("08"))
{
    return QStringLiteral("000010310%1R10%2%%3g")
        .arg(preEtiqueta, 10, 10, QLatin1Char('0'))
        .arg(pecas)
        .arg(qRound((netKg + 0.6) * 1000));
}

// Pre-labels 7003101 onwards of picanha for order 1003, created today.
QString preLabels(int count)
{
    QString sql;
    for (int i = 1; i <= count; ++i)
        sql += QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
                              "id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao) "
                              "VALUES (%1, 3, 1004, 1003, 'N', 0, 0, '%2');\n")
                   .arg(7003100 + i)
                   .arg(QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 05:00:00"));
    return sql;
}

qint64 number(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.isEmpty() ? -1 : q.value(0).toLongLong();
}

double decimal(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.value(0).toDouble();
}

QString text(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    q.exec();
    return q.value(0).toString();
}

// Line 3 as a station sees it: its controller on a free port, the item's weights and tare
// fixed, error labels on, and labels written to a file of the test.
class RoadLine
{
public:
    RoadLine()
        : station(test::Road::Whole)
        , port(test::freePort())
        , labelFile(station.labelFile)
    {
        station.db->exec(QStringLiteral(
                             "UPDATE kavro_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 1, "
                             "id_layout_pre_etq_erro = 103 WHERE id_linha_producao = 3;\n"
                             "UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.6, limite_minimo_peso = 5, "
                             "limite_maximo_peso = 30, tipo_unidade_medida = 'P', quantidade_produzir = 5000 "
                             "WHERE id_item_tabela_pcp = 10031;\n")
                             .arg(port)
                         + preLabels(20));
    }

    // Sends the item of order 1003 to a sales order of destination 2, set up by `destino`.
    void useLots(const QString &destino)
    {
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET id_ordem_venda = 5001 WHERE id_item_tabela_pcp = 10031;\n"
                                        "UPDATE kavro_pec.destino_abate SET %1 WHERE id_destino_abate = 2;\n")
                             .arg(destino));
    }

    bool start()
    {
        if (!station.start(3))
            return false;
        controller = std::make_unique<sim::TcpClientEndpoint>(QStringLiteral("127.0.0.1"), port);
        QObject::connect(controller.get(), &sim::Endpoint::received, controller.get(),
                         [this](const QByteArray &data) { replies += data; });
        QDeadlineTimer deadline(10000);
        while (!controller->isReady() && !deadline.hasExpired())
            QTest::qWait(10);
        return controller->isReady();
    }

    // Sends one package and waits until the station has finished with it (it waits for
    // the next one, or it has stopped); returns what the controller was told about it.
    QByteArray send(const QString &package)
    {
        const int before = station.log->count();
        const qsizetype seen = replies.size();
        controller->send(package.toLatin1());
        if (!station.waitForOutcomes(before + 1))
            return QByteArrayLiteral("(not taken)");
        QDeadlineTimer deadline(20000);
        const auto finished = [&] {
            QMutexLocker lock(&station.log->mutex);
            return station.log->calls > before + 1 || !station.form->isRunning();
        };
        while (!finished() && !deadline.hasExpired())
            QTest::qWait(10);
        while (replies.size() == seen && !deadline.hasExpired())
            QTest::qWait(10);
        QTest::qWait(50);  // a package whose label failed is answered twice
        return replies.mid(seen);
    }

    // Labels go to `port` (a device, a file, socket://host:port).
    void usePrinter(const QString &port)
    {
        station.db->exec(QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET porta_impressora_1 = '%1';\n").arg(port));
    }

    QString labels() const
    {
        QFile file(labelFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::LineStation station;
    quint16 port;
    QString labelFile;
    std::unique_ptr<sim::TcpClientEndpoint> controller;
    QByteArray replies;
};

const QByteArray Accepted = QStringLiteral("200: Transação OK").toLatin1();

QByteArray rejected(const QString &error)
{
    return (QStringLiteral("400: ") + error).toLatin1();
}

// The production entry of a pre-label, from its journal row; -1 when it has none.
qint64 entryOf(qint64 preEtiqueta)
{
    return number(QStringLiteral("SELECT id_lote_entrada FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = %1 "
                                 "AND mensagem_erro = 'Gerado Lote Entrada'")
                      .arg(preEtiqueta));
}

qint64 owedLabels(qint64 entrada)
{
    return number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.etiqueta_pendente WHERE id_lote_entrada = %1").arg(entrada));
}

// A printer of the fault table: one way to a printer (a device, a file, a network printer
// confirmed by its host status or by its close, a CUPS queue, an ERP printer name mapped to
// a network printer) with one fault, what came out of it, and how the fault is mended.
class TablePrinter
{
public:
    TablePrinter(const QString &transport, const QString &fault, const QString &folder)
        : m_folder(folder)
        , m_fault(fault)
    {
        if (transport == QLatin1String("device")) {
            makeFifo(fault == QLatin1String("stuck device"));
            if (fault == QLatin1String("device full"))
                port = QStringLiteral("/dev/full");
        } else if (transport == QLatin1String("file")) {
            port = fault == QLatin1String("refused") ? folder + QStringLiteral("/no-such-folder/label.prn")
                                                     : folder + QStringLiteral("/label.prn");
            m_file = port;
        } else if (transport == QLatin1String("queue")) {
            makeQueue(fault == QLatin1String("unplugged"));
        } else {
            m_network = std::make_unique<test::FaultyPrinter>(networkFault(fault));
            port = m_network->port();
            if (transport == QLatin1String("socket close"))
                port += QStringLiteral("?confirm=close");
            if (transport == QLatin1String("mapped name"))
                mapAs(QStringLiteral("LPT1"), port);
        }
    }
    ~TablePrinter()
    {
        if (m_fifo >= 0)
            ::close(m_fifo);
        if (m_writer >= 0)
            ::close(m_writer);
        if (!m_queue.isEmpty())
            cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_queue});
        if (m_mapped)
            qunsetenv("PRODAUTO_PRINTER_DIR");
    }
    TablePrinter(const TablePrinter &) = delete;
    TablePrinter &operator=(const TablePrinter &) = delete;

    // Everything the printer put out so far.
    QByteArray output()
    {
        if (m_network) {
            QByteArray all;
            for (const QByteArray &label : m_network->simulator.printed())
                all += label;
            return all;
        }
        if (m_fifo >= 0) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(m_fifo, buffer, sizeof buffer)) > 0)
                m_read.append(buffer, n);
            return m_read;
        }
        return test::readAll(m_file);
    }

    // Paper in, head closed, the device read again; a stalled printer is switched off and on.
    void mend()
    {
        if (m_network && m_fault == QLatin1String("stalled"))
            m_network->simulator.restart();
        else if (m_network)
            m_network->simulator.setState(sim::PrinterSimulator::State::Ready);
        output();
    }

    QString port;
    QString skipped;

private:
    static test::PrinterFault networkFault(const QString &fault)
    {
        using F = test::PrinterFault;
        return fault == QLatin1String("refused")        ? F::Refused
            : fault == QLatin1String("stalled")      ? F::Stalled
            : fault == QLatin1String("paper out")    ? F::PaperOut
            : fault == QLatin1String("head open")    ? F::HeadOpen
            : fault == QLatin1String("slow open")    ? F::ConnectHang
            : fault == QLatin1String("receive-only") ? F::ReceiveOnly
                                                     : F::None;
    }

    // A device: a FIFO the test reads; stuck, its buffer is full and nobody reads it until
    // the fault is mended.
    void makeFifo(bool stuck)
    {
        port = m_folder + QStringLiteral("/lp0");
        const QByteArray name = QFile::encodeName(port);
        ::mkfifo(name.constData(), 0600);
        m_fifo = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        if (!stuck)
            return;
        m_writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        const QByteArray chunk(4096, 'x');
        while (::write(m_writer, chunk.constData(), size_t(chunk.size())) > 0) {
        }
        while (::write(m_writer, "x", 1) > 0) {
        }
    }

    void mapAs(const QString &name, const QString &destination)
    {
        QFile map(m_folder + QStringLiteral("/printers.conf"));
        if (map.open(QIODevice::WriteOnly) && map.write(QStringLiteral("%1 = %2\n").arg(name, destination).toUtf8()) > 0) {
            map.close();
            qputenv("PRODAUTO_PRINTER_DIR", m_folder.toUtf8());
            m_mapped = true;
            port = name;
        } else {
            port.clear();
        }
    }

    // A raw queue of the tests' scheduler writing to a file, or one whose printer is
    // unplugged (nobody listens where its jobs go).
    void makeQueue(bool unplugged)
    {
        const QString cupsDir = qEnvironmentVariable("PRODAUTO_TEST_CUPSDIR");
        if (cupsDir.isEmpty()) {
            skipped = QStringLiteral("needs the CUPS scheduler of the tests (CTest fixture \"cups\")");
            return;
        }
        m_queue = QStringLiteral("Table_Zebra_") + test::engineName();
        m_file = QStringLiteral("%1/out/%2.out").arg(cupsDir, m_queue);
        QFile::remove(m_file);
        const QString device = unplugged ? QStringLiteral("socket://127.0.0.1:%1").arg(test::closedPort())
                                         : QStringLiteral("file://") + m_file;
        if (cups(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_queue, QStringLiteral("-E"), QStringLiteral("-v"), device,
                                             QStringLiteral("-P"), cupsDir + QStringLiteral("/passthrough.ppd")}))
            port = m_queue;
        else
            m_queue.clear();
    }

    static bool cups(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, QStringList{QStringLiteral("-h"), qEnvironmentVariable("PRODAUTO_TEST_CUPSDIR") + QStringLiteral("/cups.sock")}
                                   + arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QString m_folder;
    QString m_fault;
    QString m_file;
    QString m_queue;
    QByteArray m_read;
    int m_fifo = -1;
    int m_writer = -1;
    bool m_mapped = false;
    std::unique_ptr<test::FaultyPrinter> m_network;
};

// Ends the test process when a stop hangs: a hang must fail the test, not stall the run.
class HangWatchdog
{
public:
    explicit HangWatchdog(int seconds)
        : m_thread([this, seconds] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
                qFatal("the station did not stop within %d s", seconds);
        })
    {
    }
    ~HangWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace

// Another connection holds SQLite's lock, `statement` ("BEGIN EXCLUSIVE" keeps readers
// out too, "BEGIN IMMEDIATE" only writers), from a thread of its own until released.
class HeldLock
{
public:
    HeldLock(RoadLine &line, const QString &statement)
        : m_holder(QThread::create([this, &line, statement] {
            {
                QSqlDatabase other = line.station.db->openAnother(QStringLiteral("writer-lock"));
                QSqlQuery hold(other);
                hold.exec(statement);
                m_holding.release();
                m_release.tryAcquire(1, 60000);
                hold.exec(QStringLiteral("ROLLBACK"));
                hold.finish();
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("writer-lock"));
        }))
    {
        m_holder->start();
    }
    ~HeldLock() { release(); }
    bool held() { return m_holding.tryAcquire(1, 10000); }
    void release()
    {
        if (!m_holder->isFinished()) {
            m_release.release();
            m_holder->wait();
        }
    }

private:
    QSemaphore m_holding;
    QSemaphore m_release;
    std::unique_ptr<QThread> m_holder;
};

// Rows kept in the pending journal that hold `text`.
qsizetype keptRows(const QByteArray &text)
{
    QFile file(PendingJournal::defaultFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll().count(text) : 0;
}

class TestProductionRoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // A printer that fails keeps each label a second at most.
        qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "1000");
    }

    // An accepted box: its entry with every value, its journal row, its label and the
    // controller's answer; then the same box again is refused as produced.
    void acceptedPackage()
    {
        RoadLine line;
        QVERIFY(line.start());
        const QString package = reading(7003101, 12.0);
        QCOMPARE(line.send(package), Accepted);

        db::SqlQuery entry(QStringLiteral("Data_Base"),
                           QStringLiteral("SELECT * FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004 "
                                          "AND id_lote_entrada < 900000"));
        entry.exec();
        QCOMPARE(entry.size(), 1);
        const QString box = entry.toString(QStringLiteral("numero_caixa"));
        QCOMPARE(box.size(), 11);  // eight digits and factory code 001
        QVERIFY(box.endsWith(QStringLiteral("001")));
        QCOMPARE(entry.toDouble(QStringLiteral("peso")), 12.0);
        QCOMPARE(entry.toDouble(QStringLiteral("tara_total")), 0.6);
        QCOMPARE(entry.toInt(QStringLiteral("quantidade")), 8);
        QCOMPARE(entry.toInt(QStringLiteral("tipo_movimento")), 10);
        QCOMPARE(entry.toString(QStringLiteral("especie_movimento")), QStringLiteral("PRD"));
        QCOMPARE(entry.toString(QStringLiteral("tipo_embalagem")), QStringLiteral("1"));
        QCOMPARE(entry.toInt(QStringLiteral("producao")), 1);
        QCOMPARE(entry.toInt(QStringLiteral("estorno")), 0);
        QCOMPARE(entry.toInt(QStringLiteral("id_tabela_pcp")), 1003);
        QCOMPARE(entry.toInt(QStringLiteral("id_item_tabela_pcp")), 10031);
        QCOMPARE(entry.toInt(QStringLiteral("id_linha_producao")), 3);
        QCOMPARE(entry.toString(QStringLiteral("origem")), QStringLiteral("P"));
        QCOMPARE(entry.toString(QStringLiteral("codigo_sif")), QStringLiteral("4127"));
        QCOMPARE(entry.toString(QStringLiteral("nome_terminal")), QStringLiteral("ESTACAO-DEMO"));
        QCOMPARE(entry.toDateTime(QStringLiteral("data_producao")).date(), QDate::currentDate());
        QVERIFY(entry.isNull(QStringLiteral("peso_padrao_real")));
        QVERIFY(entry.isNull(QStringLiteral("id_processo")));
        // No language chosen on the station: the item's default language.
        QCOMPARE(entry.toInt(QStringLiteral("id_idioma")), 1);
        QVERIFY(!entry.isNull(QStringLiteral("usuario_criacao")));

        db::SqlQuery journal(QStringLiteral("Data_Base"),
                             QStringLiteral("SELECT * FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101"));
        journal.exec();
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal.toString(QStringLiteral("mensagem_erro")), QStringLiteral("Gerado Lote Entrada"));
        QCOMPARE(journal.toInt(QStringLiteral("id_lote_entrada")), entry.toInt(QStringLiteral("id_lote_entrada")));
        QCOMPARE(journal.toString(QStringLiteral("string_plc")), package);
        QCOMPARE(journal.toInt(QStringLiteral("id_tabela_pcp")), 1003);
        QCOMPARE(journal.toInt(QStringLiteral("id_linha_producao")), 3);

        QVERIFY2(line.labels().contains(box), qPrintable(line.labels()));
        // Order 1003's destination keeps no lots.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_separacao")), 0);

        // Read again (a new weighing: the controller's repeat of the same text is no package).
        QCOMPARE(line.send(reading(7003101, 12.2)), rejected(ERROR_0005));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 1);

        // The operator's view of the two packages, kept for a look.
        QWidget *screen = line.station.form;
        screen->resize(1280, 720);
        QTest::qWait(100);
        QDir().mkpath(QDir::temp().filePath(QStringLiteral("station-screens")));
        QVERIFY(screen->grab().save(QDir::temp().filePath(QStringLiteral("station-screens/road-%1.png"))
                                        .arg(line.station.db->engine() == db::Engine::PostgreSQL ? "postgresql" : "sqlite")));
    }

    // A rejected box gets an error label naming its journal row, on a line that asks for them.
    void rejectedPackageGetsItsErrorLabel()
    {
        RoadLine line;
        QVERIFY(line.start());
        QCOMPARE(line.send(reading(7003102, 3.0)), rejected(ERROR_0008));
        const qint64 id = number(QStringLiteral("SELECT id_producao_automatica FROM kavro_pcp.producao_automatica "
                                                "WHERE id_pre_etiqueta = 7003102"));
        QVERIFY(id > 0);
        QCOMPARE(text(QStringLiteral("SELECT mensagem_erro FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003102")),
                 ERROR_0008);
        QVERIFY2(line.labels().contains(QString::number(id)), qPrintable(line.labels()));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 0);
    }

    // A box whose number cannot be drawn is recorded with none, on both engines: the
    // failed draw does not take the package's transaction with it.
    void boxNumberFailureKeepsThePackage()
    {
        RoadLine line;
        line.station.db->exec(line.station.db->engine() == db::Engine::PostgreSQL
                                  ? QStringLiteral("DROP SEQUENCE kavro_pcp.sq_numero_caixa;")
                                  : QStringLiteral("DELETE FROM kavro_pcp.sequencia WHERE nome = 'kavro_pcp.sq_numero_caixa';"));
        QVERIFY(line.start());
        line.send(reading(7003101, 12.0));
        QVERIFY(line.station.form->isRunning());
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004 "
                                       "AND id_lote_entrada < 900000 AND numero_caixa IS NULL")),
                 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE mensagem_erro LIKE 'ERROR_9999%'")), 0);
    }

    // A package the controller already reports as failed, before any box was validated,
    // gets the error label of its line.
    void packageRejectedWhileReadingGetsItsErrorLabel()
    {
        RoadLine line;
        QVERIFY(line.start());
        QCOMPARE(line.send(QStringLiteral("ERRO1")), rejected(ERROR_0024));
        const qint64 id = number(QStringLiteral("SELECT id_producao_automatica FROM kavro_pcp.producao_automatica "
                                                "WHERE mensagem_erro LIKE 'ERROR_0024%'"));
        QVERIFY(id > 0);
        QVERIFY2(line.labels().contains(QString::number(id)), qPrintable(line.labels()));
    }

    // Lots of at most 100 kg: the first box of the day opens lot 5 (lot 4 is another
    // product's), boxes stay until 93 kg, the 8 kg box that would leave no room for an
    // average box closes the lot, and the next 9 kg box opens lot 6.
    void lotsFillAndClose()
    {
        RoadLine line;
        line.useLots(QStringLiteral("qtde_maxima_kg_lote = 100, tempo_parada_lote = 1, utiliza_coleta_lote = 0, "
                                    "controle_lote_por_op = 0"));
        const QString today = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        line.station.db->exec(QStringLiteral("INSERT INTO kavro_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
                                             "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, "
                                             "total_amostras, situacao) VALUES (900001, 1, '%1', 1002, 4, 300, 20, 0, 'A');")
                                  .arg(today));
        QVERIFY(line.start());

        const QList<double> boxes{12, 12, 12, 12, 12, 12, 13};
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(line.send(reading(7003101 + i, boxes[i])), Accepted);
        const qint64 lot = number(QStringLiteral("SELECT id_lote_separacao FROM kavro_pcp.lote_separacao WHERE sequencial_produto = 1004"));
        QCOMPARE(number(QStringLiteral("SELECT sequencia_lote FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(lot)), 5);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_produzido FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(lot)), 85.0);
        QCOMPARE(text(QStringLiteral("SELECT situacao FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(lot)),
                 QStringLiteral("A"));
        QCOMPARE(number(QStringLiteral("SELECT sequencia_etiqueta FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101")), 1);
        QCOMPARE(number(QStringLiteral("SELECT sequencia_etiqueta FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003107")), 7);

        // 85 + 8 = 93 stays; 93 + the average (12.14) overflows: the lot's last box.
        QCOMPARE(line.send(reading(7003108, 8.0)), Accepted);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_produzido FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(lot)), 93.0);
        QCOMPARE(text(QStringLiteral("SELECT situacao FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(lot)),
                 QStringLiteral("F"));
        QCOMPARE(number(QStringLiteral("SELECT id_lote_separacao FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003108")), lot);
        QCOMPARE(number(QStringLiteral("SELECT sequencia_etiqueta FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003108")), 8);

        // 93 + 9 reaches the limit: a new lot, numbered after every lot of the day.
        QCOMPARE(line.send(reading(7003109, 9.0)), Accepted);
        const qint64 next = number(QStringLiteral("SELECT id_lote_separacao FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003109"));
        QVERIFY(next != lot);
        QCOMPARE(number(QStringLiteral("SELECT sequencia_lote FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(next)), 6);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_produzido FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(next)), 9.0);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_limite_lote FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(next)), 100.0);
        QCOMPARE(number(QStringLiteral("SELECT sequencia_etiqueta FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003109")), 1);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_produzido FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = %1").arg(lot)), 93.0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 9);
    }

    // Two orders of the product on the same day (two lines) fill the product's lot of the
    // day together: a box takes the place after the other order's boxes, and the lot's
    // weight counts them all.
    void secondOrderContinuesTheLot()
    {
        RoadLine line;
        line.useLots(QStringLiteral("qtde_maxima_kg_lote = 100, tempo_parada_lote = 1, utiliza_coleta_lote = 0, "
                                    "controle_lote_por_op = 0"));
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString today = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        // Order 1013 of picanha on another line, to the same sales order, with three boxes
        // of 30 kg in the lot already.
        line.station.db->exec(QStringLiteral(
            "CREATE TEMP TABLE outra_ordem AS SELECT * FROM kavro_pcp.tabela_pcp WHERE id_tabela_pcp = 1003;\n"
            "UPDATE outra_ordem SET id_tabela_pcp = 1013, id_linha_producao = 4;\n"
            "INSERT INTO kavro_pcp.tabela_pcp SELECT * FROM outra_ordem;\n"
            "CREATE TEMP TABLE outro_item AS SELECT * FROM kavro_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 10031;\n"
            "UPDATE outro_item SET id_item_tabela_pcp = 10131, id_tabela_pcp = 1013;\n"
            "INSERT INTO kavro_pcp.item_tabela_pcp SELECT * FROM outro_item;\n"
            "INSERT INTO kavro_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
            "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) "
            "VALUES (900001, 1, '%1', 1004, 1, 100, 90, 0, 'A');\n")
                                  .arg(today));
        for (int i = 1; i <= 3; ++i) {
            line.station.db->exec(QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                                                 "sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, "
                                                 "ultima_etiqueta_lote, data_criacao, id_lote_separacao, sequencia_etiqueta, "
                                                 "peso_liquido) VALUES (%1, 4, 1004, 1013, 'N', 0, 0, '%2', 900001, %3, 30);\n")
                                      .arg(7004900 + i)
                                      .arg(now)
                                      .arg(i));
        }
        QVERIFY(line.start());

        // 90 + 8 stays in the lot, after its three boxes.
        QCOMPARE(line.send(reading(7003101, 8.0)), Accepted);
        QCOMPARE(number(QStringLiteral("SELECT id_lote_separacao FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101")), 900001);
        QCOMPARE(number(QStringLiteral("SELECT sequencia_etiqueta FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101")), 4);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_produzido FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = 900001")), 98.0);
        // 98 + 9 would pass the limit: a new lot.
        QCOMPARE(line.send(reading(7003102, 9.0)), Accepted);
        const qint64 next = number(QStringLiteral("SELECT id_lote_separacao FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003102"));
        QVERIFY(next != 900001);
        QCOMPARE(number(QStringLiteral("SELECT sequencia_etiqueta FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003102")), 1);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_produzido FROM kavro_pcp.lote_separacao WHERE id_lote_separacao = 900001")), 98.0);
    }

    // A package that fails because another process holds the database's write lock past the
    // busy timeout: by the time its controller hears "500", the failure's journal row is kept
    // on disk (a host killed while the row still waits for the lock loses nothing the answer
    // told of).
    void failureRowIsKeptBeforeTheAnswer()
    {
        RoadLine line;
        if (line.station.db->engine() != db::Engine::SQLite)
            QSKIP("a writer lock held by another process past the busy timeout is SQLite's");
        QFile::remove(PendingJournal::defaultFile());
        QVERIFY(line.start());
        HeldLock lock(line, QStringLiteral("BEGIN EXCLUSIVE"));
        QVERIFY(lock.held());

        line.controller->send(reading(7003101, 12.0).toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(line.replies.startsWith("500: ERROR_9999"), 40000);
        const qsizetype keptAtTheAnswer = keptRows("ERROR_9999");
        lock.release();
        QCOMPARE(keptAtTheAnswer, 1);
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101 "
                                            "AND mensagem_erro LIKE 'ERROR_9999%'");
        // Then it is written, or still kept for the station's next start: once, either way.
        QTest::qWait(2000);
        QCOMPARE(number(rows) + keptRows("ERROR_9999"), qint64(1));
    }

    // Refused packages queued behind each other are journaled together; when the database
    // cannot take their rows, each is kept on disk before its answer, answered with its own
    // refusal, and journaled once in the end.
    void refusedRowsKeptWhenTheirWriteFails()
    {
        RoadLine line;
        if (line.station.db->engine() != db::Engine::SQLite)
            QSKIP("a writer lock held by another process past the busy timeout is SQLite's");
        // No error label: the rows wait for nothing but the database.
        line.station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET imprime_etiqueta_erro = 0 WHERE id_linha_producao = 3"));
        QFile::remove(PendingJournal::defaultFile());
        QVERIFY(line.start());
        HeldLock lock(line, QStringLiteral("BEGIN IMMEDIATE"));
        QVERIFY(lock.held());

        // Pre-labels the line never made, in one write.
        const QList<qint64> preLabels{7999001, 7999002, 7999003};
        QByteArray burst;
        for (const qint64 preLabel : preLabels)
            burst += reading(preLabel, 12.0).toLatin1() + "\r\n";
        line.controller->send(burst);
        QTRY_VERIFY_WITH_TIMEOUT(line.replies.startsWith("400: ERROR_0004"), 40000);
        // Every row answered so far was on disk when its answer went.
        const qsizetype answered = line.replies.count("400: ERROR_0004");
        QVERIFY2(keptRows("ERROR_0004") >= answered, line.replies.constData());
        QVERIFY2(!line.replies.contains("500:"), line.replies.constData());
        lock.release();

        QTest::qWait(2000);
        for (const qint64 preLabel : preLabels.first(answered)) {
            const QByteArray text = reading(preLabel, 12.0).toLatin1();
            const qint64 written = number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica "
                                                         "WHERE string_plc = '%1'").arg(QString::fromLatin1(text)));
            QCOMPARE(written + keptRows(text), qint64(1));
        }
    }

    // Refusals waiting for their common commit when the next package's checks end the
    // reading thread on a database error: each is kept on disk and answered with its own
    // refusal, never dropped unwritten and unanswered.
    void heldRefusalsKeptWhenTheThreadEndsOnAnError()
    {
        RoadLine line;
        line.station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET imprime_etiqueta_erro = 0 WHERE id_linha_producao = 3"));
        QFile::remove(PendingJournal::defaultFile());
        QVERIFY(line.start());
        // The order's items are read only for a pre-label the line made.
        line.station.db->exec(QStringLiteral("ALTER TABLE kavro_pcp.item_tabela_pcp RENAME TO item_tabela_pcp_fora"));

        const QList<qint64> unknown{7999001, 7999002};
        QByteArray burst;
        for (const qint64 preLabel : unknown)
            burst += reading(preLabel, 12.0).toLatin1() + "\r\n";
        burst += reading(7003101, 12.0).toLatin1() + "\r\n";
        line.controller->send(burst);
        QTRY_VERIFY_WITH_TIMEOUT(line.replies.contains("500: ERROR_9999"), 20000);
        line.station.db->exec(QStringLiteral("ALTER TABLE kavro_pcp.item_tabela_pcp_fora RENAME TO item_tabela_pcp"));
        QCOMPARE(line.replies.count("400: ERROR_0004"), unknown.size());
        QVERIFY2(line.replies.indexOf("400: ERROR_0004") < line.replies.indexOf("500: ERROR_9999"), line.replies.constData());
        for (const qint64 preLabel : unknown) {
            const QByteArray text = reading(preLabel, 12.0).toLatin1();
            const qint64 written = number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica "
                                                         "WHERE string_plc = '%1' AND mensagem_erro LIKE 'ERROR_0004%'")
                                              .arg(QString::fromLatin1(text)));
            QCOMPARE(written + keptRows(text), qint64(1));
        }
    }

    // A box rejected for a sample not collected keeps its one place and weight in its lot
    // when it is read again.
    void rejectedBoxCountsOnceInItsLot()
    {
        RoadLine line;
        line.useLots(QStringLiteral("qtde_maxima_kg_lote = 100, tempo_parada_lote = 1, utiliza_coleta_lote = 1, "
                                    "coleta_primeira_caixa_lote = 0, coleta_ultima_caixa_lote = 0, "
                                    "coleta_aleatoria_caixa_lote = 0, qtde_caixa_coleta_lote = 1, controle_lote_por_op = 0"));
        QVERIFY(line.start());
        const auto lotWeight = [] {
            return decimal(QStringLiteral("SELECT l.peso_produzido FROM kavro_pcp.lote_separacao l JOIN kavro_pcp.pre_etiqueta p "
                                          "ON p.id_lote_separacao = l.id_lote_separacao WHERE p.id_pre_etiqueta = 7003101"));
        };
        QCOMPARE(line.send(reading(7003101, 12.0)), rejected(ERROR_0018));
        QCOMPARE(lotWeight(), 12.0);
        QCOMPARE(line.send(reading(7003102, 10.0)), rejected(ERROR_0018));
        QCOMPARE(lotWeight(), 22.0);
        QCOMPARE(number(QStringLiteral("SELECT sequencia_etiqueta FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003102")), 2);
        QCOMPARE(line.send(reading(7003101, 12.0)), rejected(ERROR_0018));
        QCOMPARE(lotWeight(), 22.0);
        QCOMPARE(number(QStringLiteral("SELECT sequencia_etiqueta FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101")), 1);
    }

    // The first box of a lot is a sample: registered as one on its pre-label, journaled
    // and labelled as rejected, never produced.
    void firstBoxIsASample()
    {
        RoadLine line;
        line.useLots(QStringLiteral("qtde_maxima_kg_lote = 100, tempo_parada_lote = 1, utiliza_coleta_lote = 1, "
                                    "coleta_primeira_caixa_lote = 1, coleta_aleatoria_caixa_lote = 1, "
                                    "qtde_caixa_coleta_lote = 2, coleta_ultima_caixa_lote = 0, controle_lote_por_op = 0"));
        QVERIFY(line.start());
        QCOMPARE(line.send(reading(7003101, 12.0)), rejected(ERROR_0020));

        db::SqlQuery pre(QStringLiteral("Data_Base"),
                         QStringLiteral("SELECT * FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101"));
        pre.exec();
        QCOMPARE(pre.toString(QStringLiteral("amostra")), QStringLiteral("S"));
        QCOMPARE(pre.toInt(QStringLiteral("amostra_automatica")), 1);
        QVERIFY(!pre.isNull(QStringLiteral("user_separacao_amostra")));
        QVERIFY(!pre.isNull(QStringLiteral("data_separacao_amostra")));
        QCOMPARE(pre.toInt(QStringLiteral("sequencia_etiqueta")), 1);
        QCOMPARE(pre.toDouble(QStringLiteral("peso_liquido")), 12.0);
        QVERIFY(pre.toInt(QStringLiteral("id_lote_separacao")) > 0);
        QCOMPARE(number(QStringLiteral("SELECT total_amostras FROM kavro_pcp.lote_separacao")), 3);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 0);
        QCOMPARE(text(QStringLiteral("SELECT mensagem_erro FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101")),
                 ERROR_0020);
        const qint64 id = number(QStringLiteral("SELECT id_producao_automatica FROM kavro_pcp.producao_automatica "
                                                "WHERE id_pre_etiqueta = 7003101"));
        QVERIFY2(line.labels().contains(QString::number(id)), qPrintable(line.labels()));
    }

    // One lot per order: an older order of the product, line, destination and day with
    // 35.5 kg left keeps the newer one from starting.
    void olderOrderMustFinishFirst()
    {
        RoadLine line;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        line.useLots(QStringLiteral("qtde_maxima_kg_lote = 1000, tempo_parada_lote = 1, utiliza_coleta_lote = 0, "
                                    "controle_lote_por_op = 1"));
        line.station.db->exec(
            QStringLiteral(
                "INSERT INTO kavro_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, prioridade, situacao, "
                "id_linha_producao, data_programacao, origem, operacao, lote_abate_etiqueta, id_familia) "
                "VALUES (1000, 1, 'PICANHA UE - ANTERIOR', 5, 'A', 3, '%1 00:00:00', 'P', 'P', 0, 1);\n"
                "INSERT INTO kavro_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, "
                "prioridade_producao, tipo_unidade_medida, quantidade_produzir, quantidade_produzida, id_ordem_venda, "
                "id_layout_exp) VALUES (10001, 1000, 1004, 'A', 1, 'P', 1000, 0, 5001, 101);\n"
                "INSERT INTO kavro_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
                "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) "
                "VALUES (900001, 1, '%1 00:00:00', 1004, 1, 1000, 964.5, 0, 'A');\n"
                "INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, id_tabela_pcp, "
                "amostra, amostra_automatica, ultima_etiqueta_lote, peso_liquido, id_lote_separacao, sequencia_etiqueta, "
                "data_criacao) VALUES (7003099, 3, 1004, 1000, 'N', 0, 0, 964.5, 900001, 1, '%1 05:00:00');\n")
                .arg(today));
        QVERIFY(line.start());
        const QString expected = QStringLiteral(
            "ERROR_0022: Operação não permitida! A O.P ( 1000 ), falta pesar 35,50 Kg, é necessário concluir a mesma!");
        QCOMPARE(line.send(reading(7003101, 12.0)), rejected(expected));
        QCOMPARE(text(QStringLiteral("SELECT mensagem_erro FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101")),
                 expected);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 0);
        QVERIFY(number(QStringLiteral("SELECT id_lote_separacao FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101")) <= 0);
    }

    // The database fails after the entry, at the journal row: the package leaves nothing
    // but the general error row, and read again it is produced once.
    void failureLeavesNothingAndTheRereadProducesOnce()
    {
        RoadLine line;
        line.useLots(QStringLiteral("qtde_maxima_kg_lote = 100, tempo_parada_lote = 1, utiliza_coleta_lote = 0, "
                                    "controle_lote_por_op = 0"));
        if (line.station.db->engine() == db::Engine::PostgreSQL) {
            line.station.db->exec(QStringLiteral(
                "CREATE FUNCTION kavro_pcp.falha_diario() RETURNS trigger LANGUAGE plpgsql AS "
                "'BEGIN IF NEW.mensagem_erro = ''Gerado Lote Entrada'' THEN RAISE EXCEPTION ''disco cheio''; END IF; RETURN NEW; END';\n"
                "CREATE TRIGGER falha_diario BEFORE INSERT ON kavro_pcp.producao_automatica "
                "FOR EACH ROW EXECUTE FUNCTION kavro_pcp.falha_diario();"));
        } else {
            line.station.db->exec(QStringLiteral(
                "CREATE TRIGGER kavro_pcp.falha_diario BEFORE INSERT ON producao_automatica "
                "WHEN NEW.mensagem_erro = 'Gerado Lote Entrada' BEGIN SELECT RAISE(ABORT, 'disco cheio'); END;"));
        }
        QVERIFY(line.start());
        const QString package = reading(7003101, 12.0);
        const QByteArray answer = line.send(package);
        QVERIFY2(answer.startsWith(QString(QStringLiteral("500: ") + ERROR_9999).toLatin1()), answer.constData());
        QTRY_VERIFY_WITH_TIMEOUT(!line.station.form->isRunning(), 15000);

        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_separacao")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COALESCE(id_lote_separacao, 0) FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101")), 0);
        db::SqlQuery journal(QStringLiteral("Data_Base"),
                             QStringLiteral("SELECT * FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101"));
        journal.exec();
        QCOMPARE(journal.size(), 1);
        QVERIFY(journal.toString(QStringLiteral("mensagem_erro")).startsWith(ERROR_9999 + QLatin1Char('-')));
        QVERIFY(journal.toString(QStringLiteral("mensagem_erro")).contains(QStringLiteral("disco cheio")));
        QVERIFY(journal.isNull(QStringLiteral("id_lote_entrada")));

        if (line.station.db->engine() == db::Engine::PostgreSQL)
            line.station.db->exec(QStringLiteral("DROP TRIGGER falha_diario ON kavro_pcp.producao_automatica;"));
        else
            line.station.db->exec(QStringLiteral("DROP TRIGGER kavro_pcp.falha_diario;"));
        line.controller.reset();
        QVERIFY(line.start());
        // The controller weighs the box again: a message of its own, since the failed one
        // counts as consumed.
        QCOMPARE(line.send(reading(7003101, 12.1)), Accepted);
        QCOMPARE(line.send(reading(7003101, 12.2)), rejected(ERROR_0005));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101 "
                                       "AND id_lote_entrada IS NOT NULL")), 1);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_produzido FROM kavro_pcp.lote_separacao")), 12.1);
    }

    // The station's server session is ended between a package's lot and its production
    // entry, so that the first statement to meet the loss is the entry's own, inside a
    // savepoint: the package fails whole and nothing of it stays (no lot weight, no entry
    // without its lot), the controller is told, and the box produces once when sent again.
    void sessionLostInThePackageLeavesNothing()
    {
        RoadLine line;
        if (line.station.db->engine() != db::Engine::PostgreSQL)
            QSKIP("only a server session can be lost");
        line.useLots(QStringLiteral("qtde_maxima_kg_lote = 100, tempo_parada_lote = 1, utiliza_coleta_lote = 0, "
                                    "controle_lote_por_op = 0"));
        {
            QMutexLocker lock(&line.station.log->mutex);
            line.station.log->beforeRecording = [](TThreadLeitura &) { test::TestDatabase::endSessionFromOutside(); };
        }
        QVERIFY(line.start());
        const QByteArray answer = line.send(reading(7003101, 12.0));
        QVERIFY2(answer.startsWith(QString(QStringLiteral("500: ") + ERROR_9999).toLatin1()), answer.constData());
        QTRY_VERIFY_WITH_TIMEOUT(!line.station.form->isRunning(), 15000);

        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_separacao")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COALESCE(id_lote_separacao, 0) FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101")), 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101 "
                                       "AND mensagem_erro LIKE 'ERROR_9999%'")), 1);

        {
            QMutexLocker lock(&line.station.log->mutex);
            line.station.log->beforeRecording = {};
        }
        line.controller.reset();
        QVERIFY(line.start());
        QCOMPARE(line.send(reading(7003101, 12.1)), Accepted);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = 7003101 "
                                       "AND id_lote_entrada IS NOT NULL")), 1);
        QCOMPARE(decimal(QStringLiteral("SELECT peso_produzido FROM kavro_pcp.lote_separacao")), 12.1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.pre_etiqueta WHERE id_pre_etiqueta = 7003101 "
                                       "AND id_lote_separacao IS NOT NULL")), 1);
    }

    // Two stations weigh boxes of the same product on the same day at the same time, each
    // on its own connection, through validation, the lot stage and the production entry in
    // one transaction per box: no lot weight is lost, no lot number is given twice, and
    // every box is produced once.
    void concurrentStationsShareLots()
    {
        test::TestDatabase db(test::TestDatabase::Content::Demo);
        if (db.engine() != db::Engine::PostgreSQL)
            QSKIP("stations on separate server sessions are a PostgreSQL matter");
        db.exec(QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET tara_embalagem = 0.6, limite_minimo_peso = 5, "
                               "limite_maximo_peso = 30, tipo_unidade_medida = 'P', quantidade_produzir = 5000, "
                               "id_ordem_venda = 5001 WHERE id_item_tabela_pcp = 10031;\n"
                               "UPDATE kavro_pec.destino_abate SET qtde_maxima_kg_lote = 50, tempo_parada_lote = 1, "
                               "utiliza_coleta_lote = 0, controle_lote_por_op = 0 WHERE id_destino_abate = 2;\n")
                + preLabels(40));
        constexpr int stations = 2;
        constexpr int boxesEach = 20;
        QSemaphore ready;
        QSemaphore go;
        QList<QStringList> failures(stations);
        std::vector<std::unique_ptr<QThread>> workers;
        for (int s = 0; s < stations; ++s) {
            workers.push_back(std::unique_ptr<QThread>(QThread::create([&, s] {
                try {
                    rules::LoteSeparacao lotes;
                    ready.release();
                    go.acquire();
                    for (int i = 0; i < boxesEach; ++i) {
                        auto thread = test::stationFor(3);
                        thread->FRetorno = reading(7003101 + s * boxesEach + i, 10.0);
                        rules::ValidarPacote(*thread);
                        if (!thread->vERRO.isEmpty()) {
                            failures[s] << thread->vERRO;
                            continue;
                        }
                        db::Transaction pacote;
                        lotes.separar(*thread);
                        rules::GravarEntradaProducao(*thread);
                        pacote.commit();
                        if (!thread->vERRO.isEmpty())
                            failures[s] << thread->vERRO;
                    }
                } catch (const std::exception &e) {
                    failures[s] << QString::fromLocal8Bit(e.what());
                }
            })));
            workers.back()->start();
        }
        ready.acquire(stations);
        go.release(stations);
        for (auto &worker : workers)
            QVERIFY(worker->wait(120000));
        for (const QStringList &f : failures)
            QVERIFY2(f.isEmpty(), qPrintable(f.join(QStringLiteral("; "))));

        // 40 boxes of 10 kg in lots of 50 kg: every lot holds what its boxes weigh, the lot
        // numbers of the day are 1..8 once each, and each box sits in exactly one lot.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")),
                 qint64(stations * boxesEach));
        QCOMPARE(decimal(QStringLiteral("SELECT SUM(peso_produzido) FROM kavro_pcp.lote_separacao")), 400.0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_separacao l WHERE l.peso_produzido <> "
                                       "(SELECT SUM(p.peso_liquido) FROM kavro_pcp.pre_etiqueta p "
                                       "WHERE p.id_lote_separacao = l.id_lote_separacao)")), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT sequencia_lote) FROM kavro_pcp.lote_separacao")),
                 number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_separacao")));
        QCOMPARE(number(QStringLiteral("SELECT MAX(sequencia_lote) FROM kavro_pcp.lote_separacao")),
                 number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_separacao")));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM (SELECT id_lote_separacao, sequencia_etiqueta "
                                       "FROM kavro_pcp.pre_etiqueta WHERE id_lote_separacao IS NOT NULL "
                                       "GROUP BY id_lote_separacao, sequencia_etiqueta HAVING COUNT(*) > 1) x")), 0);
    }

    // Random sample positions: a lot of 1000 kg of 20 kg boxes with 3 samples after a
    // first-box sample has 50 boxes and intervals of 16; the first position lies in 2..17
    // and each next one starts two boxes after the previous one.
    void samplePositions()
    {
        for (quint32 seed = 1; seed <= 500; ++seed) {
            QRandomGenerator random(seed);
            const QList<int> positions = rules::LoteSeparacao::sortearPosicoes(random, 1000, 20, 3, 1);
            QCOMPARE(positions.size(), 3);
            int start = 2;
            for (int position : positions) {
                QVERIFY2(position >= start && position < start + 16,
                         qPrintable(QStringLiteral("seed %1: %2 outside %3..%4").arg(seed).arg(position).arg(start).arg(start + 15)));
                start = position + 2;
            }
        }
        QRandomGenerator random(7);
        QVERIFY(rules::LoteSeparacao::sortearPosicoes(random, 1000, 20, 0, 1).isEmpty());
        QVERIFY(rules::LoteSeparacao::sortearPosicoes(random, 1000, 0, 3, 1).isEmpty());
        // Fewer boxes than samples: each position is its interval's start.
        QCOMPARE(rules::LoteSeparacao::sortearPosicoes(random, 40, 20, 3, 0), (QList<int>{1, 3, 5}));
        QCOMPARE(rules::mensagemOrdemPendente(7, 1234.5),
                 QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 7 ), falta pesar 1.234,50 Kg, é necessário concluir a mesma!"));
    }

    // A label the printer did not take, whatever the fault: the box is in stock and owes its
    // label, the journal says ERROR_9992 for it, the controller hears "200" and then the
    // error, and the next box is taken as usual.
    void printerFaults_data()
    {
        QTest::addColumn<test::PrinterFault>("fault");
        QTest::newRow("refused") << test::PrinterFault::Refused;
        QTest::newRow("stalled") << test::PrinterFault::Stalled;
        QTest::newRow("connect hangs") << test::PrinterFault::ConnectHang;
        QTest::newRow("paper out") << test::PrinterFault::PaperOut;
        QTest::newRow("not writable") << test::PrinterFault::NotWritable;
        QTest::newRow("device full") << test::PrinterFault::DeviceFull;
        QTest::newRow("blocking FIFO") << test::PrinterFault::BlockingFifo;
    }

    void printerFaults()
    {
        QFETCH(test::PrinterFault, fault);
        RoadLine line;
        test::FaultyPrinter printer(fault);
        line.usePrinter(printer.port());
        QVERIFY(line.start());

        for (const qint64 preEtiqueta : {7003101, 7003102}) {
            const qsizetype seen = line.replies.size();
            line.send(reading(preEtiqueta, 12.0));
            QTRY_COMPARE(line.replies.mid(seen), Accepted + rejected(ERROR_9992));
            const qint64 entrada = entryOf(preEtiqueta);
            QVERIFY(entrada > 0);
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_pre_etiqueta = %1 "
                                           "AND mensagem_erro = '%2' AND id_lote_entrada = %3")
                                .arg(preEtiqueta)
                                .arg(ERROR_9992)
                                .arg(entrada)),
                     1);  // the package's one rejection row
            QCOMPARE(owedLabels(entrada), 1);
        }
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 2);
        QVERIFY(printer.simulator.printed().isEmpty());
        // The status strip shows the printer failed, with what the operator was told.
        const EquipmentStatusStrip *strip = line.station.form->pnEquipamentos;
        QTRY_COMPARE(strip->health(Equipment::Printer), EquipmentHealth::Failed);
        QVERIFY(!strip->lastFailure(Equipment::Printer).isEmpty());
        QVERIFY(!strip->lastSeenWorking(Equipment::Printer).isValid());
        // The operator sees the boxes that owe labels.
        line.station.form->btnatualizarClick();
        QVERIFY2(!line.station.form->lblCaixasSemEtiqueta->isHidden(), "no list of boxes without label");
        QVERIFY(line.station.form->lblCaixasSemEtiqueta->text().startsWith(QStringLiteral("Caixas sem etiqueta: 2")));
    }

    // The label printer is a CUPS queue the plant names LPT1: green once a label reached it,
    // red with the operator's message while the queue is stopped, green when it runs again.
    void printerStatusFollowsTheQueue()
    {
        const QString cupsDir = qEnvironmentVariable("PRODAUTO_TEST_CUPSDIR");
        if (cupsDir.isEmpty())
            QSKIP("needs the CUPS scheduler of the tests (CTest fixture \"cups\")");
        const QString socket = cupsDir + QStringLiteral("/cups.sock");
        const QString queue = QStringLiteral("Status_Zebra_") + test::engineName();
        const auto cups = [&](const QString &program, const QStringList &arguments) {
            QProcess process;
            process.start(program, QStringList{QStringLiteral("-h"), socket} + arguments);
            return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        };
        QVERIFY(cups(QStringLiteral("lpadmin"),
                     {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                      QStringLiteral("file://%1/out/%2.out").arg(cupsDir, queue), QStringLiteral("-P"),
                      cupsDir + QStringLiteral("/passthrough.ppd")}));
        const auto removeQueue = qScopeGuard([&] { cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}); });
        // A spooled label counts once the scheduler has printed it: a busy machine's scheduler
        // gets longer than a printer of the line.
        qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "5000");
        const auto restoreTimeout = qScopeGuard([] { qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "1000"); });
        RoadLine line;
        // No error labels: they go to the scheduler's default queue, which other tests read.
        line.station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET imprime_etiqueta_erro = 0 "
                                             "WHERE id_linha_producao = 3"));
        QFile map(line.station.logDir.filePath(QStringLiteral("printers.conf")));
        QVERIFY(map.open(QIODevice::WriteOnly) && map.write(QStringLiteral("LPT1 = %1\n").arg(queue).toUtf8()) > 0);
        map.close();
        qputenv("PRODAUTO_PRINTER_DIR", line.station.logDir.path().toUtf8());
        const auto forgetMap = qScopeGuard([] { qunsetenv("PRODAUTO_PRINTER_DIR"); });
        line.usePrinter(QStringLiteral("LPT1"));
        QVERIFY(line.start());
        const EquipmentStatusStrip *strip = line.station.form->pnEquipamentos;
        QCOMPARE(strip->health(Equipment::Printer), EquipmentHealth::Waiting);

        QCOMPARE(line.send(reading(7003101, 12.0)), Accepted);
        QTRY_COMPARE(strip->health(Equipment::Printer), EquipmentHealth::Working);
        QVERIFY(strip->toolTip(Equipment::Printer).contains(QStringLiteral("LPT1")));
        const QDateTime printed = strip->lastSeenWorking(Equipment::Printer);
        QVERIFY(printed.isValid());

        QVERIFY(cups(QStringLiteral("cupsdisable"), {queue}));
        QCOMPARE(line.send(reading(7003102, 12.0)), Accepted + rejected(ERROR_9992));
        QTRY_COMPARE(strip->health(Equipment::Printer), EquipmentHealth::Failed);
        const QStringList told = line.station.warnings();
        QVERIFY(!told.isEmpty());
        QCOMPARE(strip->lastFailure(Equipment::Printer), QString(told.constLast()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        QCOMPARE(strip->lastSeenWorking(Equipment::Printer), printed);

        QVERIFY(cups(QStringLiteral("cupsenable"), {queue}));
        QCOMPARE(line.send(reading(7003103, 12.0)), Accepted);
        QTRY_COMPARE(strip->health(Equipment::Printer), EquipmentHealth::Working);
        QVERIFY(strip->lastSeenWorking(Equipment::Printer) >= printed);
    }

    // A box whose label did not print, read again once the printer works: its label is
    // printed (as a second copy of the box) and the controller hears "200"; the box is not
    // produced twice, and a third reading is refused as used.
    void rereadPrintsTheOwedLabelOnce()
    {
        RoadLine line;
        test::FaultyPrinter printer(test::PrinterFault::PaperOut);
        line.usePrinter(printer.port());
        QVERIFY(line.start());
        line.send(reading(7003101, 12.0));
        QTRY_COMPARE(line.replies, Accepted + rejected(ERROR_9992));
        const qint64 entrada = entryOf(7003101);
        QCOMPARE(owedLabels(entrada), 1);
        const QString box = text(QStringLiteral("SELECT numero_caixa FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = %1").arg(entrada));

        // Paper loaded: what the printer held was cancelled, nothing comes out of it.
        QTRY_COMPARE(printer.simulator.heldCount(), 0);
        printer.simulator.setState(sim::PrinterSimulator::State::Ready);
        QVERIFY(printer.simulator.printed().isEmpty());
        QCOMPARE(line.send(reading(7003101, 12.1)), Accepted);
        QTRY_VERIFY(!printer.simulator.printed().isEmpty());
        QVERIFY2(printer.simulator.printed().size() == 1, printer.simulator.printed().join("\n----\n").constData());
        QVERIFY(QString::fromUtf8(printer.simulator.printed().constFirst()).contains(box));
        QCOMPARE(owedLabels(entrada), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.segunda_via WHERE id_lote_entrada = %1").arg(entrada)), 1);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 1);
        // The label printed had the box's own weight, not the weight of the new reading.
        QVERIFY2(QString::fromUtf8(printer.simulator.printed().constFirst()).contains(QStringLiteral("12,000")),
                 printer.simulator.printed().constFirst().constData());

        // Read once more: used, and it gets the error label of a rejected box, not its label.
        QCOMPARE(line.send(reading(7003101, 12.2)), rejected(ERROR_0005));
        const auto boxLabels = [&] {
            int n = 0;
            for (const QByteArray &label : printer.simulator.printed())
                n += QString::fromUtf8(label).contains(QStringLiteral("CAIXA: ") + box) ? 1 : 0;
            return n;
        };
        QCOMPARE(boxLabels(), 1);
    }

    // The station dies between a package's commit and its label: the box is in stock and
    // owes its label; the controller sends it again to the restarted station, which prints
    // the label once and answers "200".
    void stationDiesBeforeTheLabel()
    {
        RoadLine line;
        test::FaultyPrinter printer(test::PrinterFault::None);
        line.usePrinter(printer.port());
        QVERIFY(line.start());
        {
            QMutexLocker lock(&line.station.log->mutex);
            line.station.log->labelsLost = 1;
        }
        const QString package = reading(7003101, 12.0);
        line.controller->send(package.toLatin1());
        QVERIFY(line.station.waitUntilWaitingFor(1));
        line.station.stop();
        const qint64 entrada = entryOf(7003101);
        QVERIFY(entrada > 0);
        QCOMPARE(owedLabels(entrada), 1);
        QVERIFY(printer.simulator.printed().isEmpty());
        QVERIFY(line.replies.isEmpty());

        int calls = 0;
        {
            QMutexLocker lock(&line.station.log->mutex);
            calls = line.station.log->calls;
        }
        line.controller.reset();
        QVERIFY(line.start());
        QVERIFY(line.station.waitUntilWaitingFor(calls));
        // The journal says the box owes its label (a line without answers never sends it
        // again), once however often the station starts.
        const QString failures = QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_lote_entrada = %1 "
                                                "AND mensagem_erro LIKE 'ERROR_9992%'")
                                     .arg(entrada);
        QCOMPARE(number(failures), 1);
        line.station.stop();
        line.controller.reset();
        QVERIFY(line.start());
        QVERIFY(line.station.waitUntilWaitingFor(calls + 1));
        QCOMPARE(number(failures), 1);
        // The box weighed again (the same text again is the controller repeating itself).
        QCOMPARE(line.send(reading(7003101, 12.1)), Accepted);
        QTRY_COMPARE(printer.simulator.printed().size(), 1);
        QCOMPARE(owedLabels(entrada), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 1);
        QTest::qWait(200);
        QCOMPARE(printer.simulator.printed().size(), 1);
    }

    // The station's screen closes while the line's message about a box waits on it for the
    // operator's answer: nothing waits for that answer, the station stops, and the box is
    // left owing its label.
    void screenClosesDuringAnOperatorMessage()
    {
        RoadLine line;
        test::FaultyPrinter printer(test::PrinterFault::NotWritable);
        line.usePrinter(printer.port());
        QVERIFY(line.start());

        OperatorMessages &messages = OperatorMessages::instance();
        int windows = 0;
        messages.setPresenter(OperatorMessage::Kind::Standard, [&](const OperatorMessage &) { ++windows; });
        messages.setMode(OperatorMessages::Mode::Interactive);
        const auto restore = qScopeGuard([&messages] {
            messages.setMode(OperatorMessages::Mode::Recording);
            messages.setPresenter(OperatorMessage::Kind::Standard, {});
        });

        line.controller->send(reading(7003101, 12.0).toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(line.station.form->pnlMensagem->isVisible(), 30000);
        {
            HangWatchdog watchdog(60);
            delete line.station.form.data();
        }
        QVERIFY(line.station.form.isNull());
        QCOMPARE(windows, 0);
        const qint64 entrada = entryOf(7003101);
        QVERIFY(entrada > 0);
        QCOMPARE(owedLabels(entrada), 1);
    }

    // The controller sends the very same text again once the printer works again (paper
    // out, then paper in): that is the box read again, which still owes its label. It gets
    // its label once and "200".
    void sameReadingAgainAfterALabelFailure()
    {
        RoadLine line;
        test::FaultyPrinter printer(test::PrinterFault::PaperOut);
        line.usePrinter(printer.port());
        QVERIFY(line.start());
        const QString package = reading(7003101, 12.0);
        line.send(package);
        QTRY_COMPARE(line.replies, Accepted + rejected(ERROR_9992));
        const qint64 entrada = entryOf(7003101);
        QCOMPARE(owedLabels(entrada), 1);

        QTRY_COMPARE(printer.simulator.heldCount(), 0);
        printer.simulator.setState(sim::PrinterSimulator::State::Ready);
        QCOMPARE(line.send(package), Accepted);
        QTRY_COMPARE(printer.simulator.printed().size(), 1);
        QCOMPARE(owedLabels(entrada), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.lote_entrada WHERE sequencial_produto = 1004")), 1);
        QTest::qWait(200);
        QCOMPARE(printer.simulator.printed().size(), 1);
    }

    // The label reached the printer, and the database would not take its record (the owed
    // mark stays): the box is still answered "200" and the station keeps working; read
    // again, the mark goes and no second label is printed.
    // Once the database takes it again, the mark goes also when the box is never read
    // again: the next box settles it, and so does a station started again.
    void labelPrintedWhileItsMarkCannotGo_data()
    {
        QTest::addColumn<bool>("restarted");
        // The box read again, or only the next box: the mark goes once the database takes
        // it, whether or not the controller sends the labelled box again (it was told "200").
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("the same station") << false << true;
        QTest::newRow("a station started again") << true << true;
        QTest::newRow("the next box") << false << false;
        QTest::newRow("the next box after a start") << true << false;
    }
    void labelPrintedWhileItsMarkCannotGo()
    {
        QFETCH(bool, restarted);
        QFETCH(bool, readAgain);
        RoadLine line;
        test::FaultyPrinter printer(test::PrinterFault::None);
        line.usePrinter(printer.port());
        const bool sqlite = test::engineName() == QLatin1String("sqlite");
        line.station.db->exec(sqlite ? QStringLiteral("CREATE TRIGGER kavro_pcp.marca_presa BEFORE DELETE ON etiqueta_pendente "
                                                      "BEGIN SELECT RAISE(ABORT, 'banco fora'); END;")
                                     : QStringLiteral("CREATE FUNCTION kavro_pcp.marca_presa() RETURNS trigger LANGUAGE plpgsql AS "
                                                      "$$ BEGIN RAISE EXCEPTION 'banco fora'; END $$;\n"
                                                      "CREATE TRIGGER marca_presa BEFORE DELETE ON kavro_pcp.etiqueta_pendente "
                                                      "FOR EACH ROW EXECUTE FUNCTION kavro_pcp.marca_presa();"));
        QVERIFY(line.start());
        QCOMPARE(line.send(reading(7003101, 12.0)), Accepted);
        QTRY_COMPARE(printer.simulator.printed().size(), 1);
        const qint64 entrada = entryOf(7003101);
        QCOMPARE(owedLabels(entrada), 1);
        QVERIFY(line.station.form->isRunning());

        if (restarted) {
            // What the station knew in memory is gone with it. Once it waits for a box, it
            // has tried the mark at its start, the database still refusing.
            line.station.stop();
            line.replies.clear();
            QVERIFY(line.start());
            QVERIFY(line.station.waitUntilWaitingFor(2));
        }
        line.station.db->exec(sqlite ? QStringLiteral("DROP TRIGGER kavro_pcp.marca_presa;")
                                     : QStringLiteral("DROP TRIGGER marca_presa ON kavro_pcp.etiqueta_pendente;"));
        QCOMPARE(line.send(reading(readAgain ? 7003101 : 7003102, 12.1)), Accepted);
        QTRY_COMPARE_WITH_TIMEOUT(owedLabels(entrada), 0, 10000);
        QTest::qWait(200);
        QCOMPARE(printer.simulator.printed().size(), readAgain ? 1 : 2);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.segunda_via WHERE id_lote_entrada = %1").arg(entrada)), 0);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE mensagem_erro LIKE 'ERROR_9992%'")), 0);
    }

    // A label that failed while the journal cannot take its ERROR_9992 row: the refusal
    // stands (its row kept on disk, "400: ERROR_9992" answered after the "200"), the box owes
    // its label, and no failure row of the station's own is written about the entry; the
    // kept row is written once the database takes it.
    void labelFailureKeptWhenTheJournalRefusesIt()
    {
        RoadLine line;
        test::FaultyPrinter printer(test::PrinterFault::PaperOut);
        line.usePrinter(printer.port());
        const bool sqlite = test::engineName() == QLatin1String("sqlite");
        line.station.db->exec(sqlite ? QStringLiteral("CREATE TRIGGER kavro_pcp.falha_presa BEFORE INSERT ON producao_automatica "
                                                      "WHEN NEW.mensagem_erro LIKE 'ERROR_9992%' "
                                                      "BEGIN SELECT RAISE(ABORT, 'banco fora'); END;")
                                     : QStringLiteral("CREATE FUNCTION kavro_pcp.falha_presa() RETURNS trigger LANGUAGE plpgsql AS "
                                                      "$$ BEGIN IF NEW.mensagem_erro LIKE 'ERROR_9992%' THEN "
                                                      "RAISE EXCEPTION 'banco fora'; END IF; RETURN NEW; END $$;\n"
                                                      "CREATE TRIGGER falha_presa BEFORE INSERT ON kavro_pcp.producao_automatica "
                                                      "FOR EACH ROW EXECUTE FUNCTION kavro_pcp.falha_presa();"));
        QFile::remove(PendingJournal::defaultFile());
        QVERIFY(line.start());
        line.controller->send(reading(7003101, 12.0).toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(line.replies.size() >= Accepted.size() + rejected(ERROR_9992).size(), 20000);
        QTest::qWait(200);
        QCOMPARE(line.replies, Accepted + rejected(ERROR_9992));
        const qint64 entrada = entryOf(7003101);
        QVERIFY(entrada > 0);
        QCOMPARE(owedLabels(entrada), 1);
        QCOMPARE(keptRows("ERROR_9992"), 1);
        const QString failures = QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE mensagem_erro LIKE 'ERROR_9999%'");
        QCOMPARE(number(failures) + keptRows("ERROR_9999"), qint64(0));

        line.station.db->exec(sqlite ? QStringLiteral("DROP TRIGGER kavro_pcp.falha_presa;")
                                     : QStringLiteral("DROP TRIGGER falha_presa ON kavro_pcp.producao_automatica;"));
        // The reading thread ended on the error; the station started again writes the row.
        line.station.stop();
        QVERIFY(line.start());
        const QString labelRows = QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_lote_entrada = %1 "
                                                 "AND mensagem_erro LIKE 'ERROR_9992%'")
                                      .arg(entrada);
        QTRY_COMPARE_WITH_TIMEOUT(number(labelRows), 1, 30000);
        QCOMPARE(keptRows("ERROR_9992"), 0);
        QCOMPARE(number(failures), 0);
    }

    // Every printer fault on every way to a printer ends one way or the other, never both
    // and never neither: the box's label out once and "200"; or no label, the ERROR_9992
    // row, the owed mark and "400". Once the fault is mended, nothing more comes out.
    void printerFaultTable_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("printed");
        const struct
        {
            const char *transport;
            const char *fault;
            bool printed;
        } rows[] = {
            {"device", "none", true},           {"device", "stuck device", false}, {"device", "device full", false},
            {"file", "none", true},             {"file", "refused", false},
            {"socket", "none", true},           {"socket", "refused", false},      {"socket", "stalled", false},
            {"socket", "paper out", false},     {"socket", "head open", false},    {"socket", "slow open", false},
            {"socket", "receive-only", true},
            {"socket close", "none", true},     {"socket close", "refused", false}, {"socket close", "stalled", false},
            {"socket close", "receive-only", true},
            // Closing alone cannot see paper out: the label comes out once paper is in.
            {"socket close", "paper out", true},
            {"queue", "none", true},            {"queue", "unplugged", false},
            {"mapped name", "none", true},      {"mapped name", "refused", false}, {"mapped name", "paper out", false},
            {"mapped name", "receive-only", true},
        };
        for (const auto &row : rows) {
            QTest::addRow("%s, %s", row.fault, row.transport)
                << QString::fromLatin1(row.transport) << QString::fromLatin1(row.fault) << row.printed;
        }
    }

    void printerFaultTable()
    {
        QFETCH(QString, transport);
        QFETCH(QString, fault);
        QFETCH(bool, printed);

        RoadLine line;
        // No error labels: only the box's own label goes to the printer.
        line.station.db->exec(QStringLiteral("UPDATE kavro_pcp.linha_producao SET imprime_etiqueta_erro = 0 WHERE id_linha_producao = 3"));
        // A spooled label counts once the scheduler has printed it: a busy machine's scheduler
        // gets longer than a printer of the line.
        if (transport == QLatin1String("queue"))
            qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "5000");
        const auto restoreTimeout = qScopeGuard([] { qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "1000"); });
        TablePrinter printer(transport, fault, line.station.logDir.path());
        if (!printer.skipped.isEmpty())
            QSKIP(qPrintable(printer.skipped));
        QVERIFY2(!printer.port.isEmpty(), "no printer for the row");
        line.usePrinter(printer.port);
        QVERIFY(line.start());

        line.send(reading(7003101, 12.0));
        const QByteArray answers = printed ? Accepted : Accepted + rejected(ERROR_9992);
        QTRY_COMPARE(line.replies, answers);
        const qint64 entrada = entryOf(7003101);
        QVERIFY(entrada > 0);
        const QString box = text(QStringLiteral("SELECT numero_caixa FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = %1").arg(entrada));
        QVERIFY(!box.isEmpty());
        const auto labelsOut = [&] { return printer.output().count((QStringLiteral("CAIXA: ") + box).toUtf8()); };
        const QString failureRows = QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE id_lote_entrada = %1 "
                                                   "AND mensagem_erro = '%2'")
                                        .arg(entrada)
                                        .arg(ERROR_9992);
        // The package's one rejection row, or none.
        QCOMPARE(number(failureRows), printed ? 0 : 1);
        QCOMPARE(owedLabels(entrada), printed ? 0 : 1);
        if (!printed)
            QCOMPARE(labelsOut(), 0);

        // The fault mended: what the printer still holds may come out now, and nothing of a
        // label that failed may.
        printer.mend();
        if (printed)
            QTRY_COMPARE_WITH_TIMEOUT(labelsOut(), 1, 10000);
        QTest::qWait(1000);
        QCOMPARE(labelsOut(), printed ? 1 : 0);
        QCOMPARE(line.replies, answers);
        QCOMPARE(number(failureRows), printed ? 0 : 1);
    }

    // A box's label printed again from the station's screen: the printer gets the very
    // label it got, the box is marked and the second copy recorded with its entry and
    // workstation; nothing else of the box changes and no entry or journal row is made. A
    // box the database does not know, and one whose label is no longer kept, get a message.
    void reprintedAsSecondCopy_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("template") << 101;
        QTest::newRow("field layout") << 102;
    }

    void reprintedAsSecondCopy()
    {
        QFETCH(int, layout);
        // A spooled label counts once the scheduler has printed it: a busy machine's scheduler
        // gets longer than a printer of the line.
        qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "5000");
        const auto restoreTimeout = qScopeGuard([] { qputenv("PRODAUTO_PRINTER_TIMEOUT_MS", "1000"); });
        RoadLine line;
        line.usePrinter(QStringLiteral("GENERIC"));
        line.station.db->exec(
            QStringLiteral("UPDATE kavro_pcp.item_tabela_pcp SET id_layout_exp = %1 WHERE id_item_tabela_pcp = 10031").arg(layout));
        const labels::LabelArchive archive = labels::LabelArchive::standard();
        QDir(archive.folder()).removeRecursively();  // box numbers repeat from test to test
        test::clearQueueOutput(test::ZebraOut);
        QVERIFY(line.start());
        QCOMPARE(line.send(reading(7003101, 12.0)), Accepted);
        const qint64 entrada = entryOf(7003101);
        QVERIFY(entrada > 0);
        QTRY_COMPARE(owedLabels(entrada), 0);
        const QString box = text(QStringLiteral("SELECT numero_caixa FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = %1").arg(entrada));
        // The scheduler writes the queue's file a moment after the label counts as printed.
        QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(test::readAll(test::cupsOutput(test::ZebraOut))).contains(box), 30000);
        const QByteArray label = test::readAll(test::cupsOutput(test::ZebraOut));

        const QString everything = QStringLiteral("SELECT * FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = %1").arg(entrada);
        const auto boxRow = [&] {
            db::SqlQuery q(QStringLiteral("Data_Base"), everything);
            q.exec();
            QVariantMap row;
            for (const QString &column : q.columns()) {
                if (column.compare(QStringLiteral("segunda_via"), Qt::CaseInsensitive) != 0)
                    row.insert(column, q.value(column));
            }
            return row;
        };
        const QVariantMap before = boxRow();
        const QString counts = QStringLiteral("SELECT (SELECT COUNT(*) FROM kavro_pcp.lote_entrada) * 1000 "
                                              "+ (SELECT COUNT(*) FROM kavro_pcp.producao_automatica) FROM dual");
        const qint64 rows = number(counts);
        const QString secondCopies = QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.segunda_via");

        test::clearQueueOutput(test::ZebraOut);
        QCOMPARE(line.station.form->reprintCandidate(), box);
        line.station.form->reprintLabel(box)->wait();
        QCOMPARE_QUEUE_OUTPUT(test::ZebraOut, label);
        QCOMPARE(number(secondCopies), 1);
        QCOMPARE(number(QStringLiteral("SELECT id_lote_entrada FROM kavro_pcp.segunda_via")), entrada);
        QCOMPARE(text(QStringLiteral("SELECT estacao FROM kavro_pcp.segunda_via")), QStringLiteral("ESTACAO-DEMO"));
        QCOMPARE(number(QStringLiteral("SELECT segunda_via FROM kavro_pcp.lote_entrada WHERE id_lote_entrada = %1").arg(entrada)), 1);
        QCOMPARE(boxRow(), before);
        QCOMPARE(number(counts), rows);
        QVERIFY(line.station.warnings().isEmpty());
        QTRY_VERIFY(line.station.form->edtprogresso->text().contains(box));

        // Boxes without a kept label: nothing is printed or recorded, the operator is told why.
        const struct
        {
            QString box;
            QString said;
        } refused[] = {{QStringLiteral("99999999999"), QStringLiteral("não encontrada")},
                       {box, QStringLiteral("não está no arquivo de etiquetas")}};
        QDir(archive.folder()).removeRecursively();
        test::clearQueueOutput(test::ZebraOut);
        for (const auto &[other, said] : refused) {
            OperatorMessages::instance().clearRecorded();
            line.station.form->reprintLabel(other)->wait();
            const QStringList warnings = line.station.warnings();
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.constFirst().contains(said) && warnings.constFirst().contains(other), qPrintable(warnings.constFirst()));
        }
        QCOMPARE(number(secondCopies), 1);
        QCOMPARE(number(counts), rows);
        QVERIFY(!QFile::exists(test::cupsOutput(test::ZebraOut)));
    }
};

QTEST_MAIN(TestProductionRoad)
#include "tst_production_road.moc"
