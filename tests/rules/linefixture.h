#pragma once

// What the line equipment suites share: a station on the demo plant whose stages are
// the real ones, with every package GetValue hands over (or rejects) kept for the test.

#include "rules/stationstages.h"
#include "station/tf_producaoautomatizada.h"
#include "tools/sim/simulators.h"

#include "common/operatormessages.h"
#include "platform/db/sqlquery.h"
#include "tests/support/testdatabase.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace prodauto::test {

// A package as GetValue ended it: the reading text and the error text.
struct Outcome
{
    QString reading;
    QString error;
};

struct OutcomeLog
{
    QMutex mutex;
    QList<Outcome> outcomes;
    int calls = 0;  // GetValue calls begun: the thread waits for a package
    // Packages whose label request is dropped, with the controller's answer, as if the
    // station died between the package's commit and its label.
    int labelsLost = 0;
    // Run on the reading thread between a package's lot and its production entry, inside
    // the package's transaction (a fault put there).
    std::function<void(station::TThreadLeitura &)> beforeRecording;

    int count()
    {
        QMutexLocker lock(&mutex);
        return int(outcomes.size());
    }
    Outcome at(int index)
    {
        QMutexLocker lock(&mutex);
        return outcomes.value(index);
    }
};

// Which stages follow the package reading.
enum class Road {
    ReadingOnly,  // validation and the rest are the other suites' matter
    Whole,        // validation, lots, production and labels as in a real station
};

// The station's own package reading, keeping what GetValue gave; the later stages run
// only for the whole road.
class RecordingStages : public rules::StationPackageStages
{
public:
    RecordingStages(std::shared_ptr<rules::LineResources> resources, std::shared_ptr<OutcomeLog> log, Road road)
        : StationPackageStages(std::move(resources))
        , m_log(std::move(log))
        , m_road(road)
    {
    }
    QString GetValue(station::TThreadLeitura &thread) override
    {
        {
            QMutexLocker lock(&m_log->mutex);
            ++m_log->calls;
        }
        const QString reading = StationPackageStages::GetValue(thread);
        if (!reading.isEmpty() || !thread.vERRO.isEmpty()) {
            QMutexLocker lock(&m_log->mutex);
            m_log->outcomes << Outcome{reading, thread.vERRO};
        }
        return reading;
    }
    void validatePackage(station::TThreadLeitura &thread) override
    {
        if (m_road == Road::Whole)
            StationPackageStages::validatePackage(thread);
    }
    void separateLot(station::TThreadLeitura &thread) override
    {
        if (m_road == Road::Whole)
            StationPackageStages::separateLot(thread);
    }
    void recordProduction(station::TThreadLeitura &thread) override
    {
        std::function<void(station::TThreadLeitura &)> hook;
        {
            QMutexLocker lock(&m_log->mutex);
            hook = m_log->beforeRecording;
        }
        if (hook)
            hook(thread);
        if (m_road == Road::Whole)
            StationPackageStages::recordProduction(thread);
    }
    void requestLabel(station::TThreadLeitura &thread) override
    {
        {
            QMutexLocker lock(&m_log->mutex);
            if (m_log->labelsLost > 0) {
                --m_log->labelsLost;
                return;
            }
        }
        if (m_road == Road::Whole)
            StationPackageStages::requestLabel(thread);
    }
    bool ImpressaoErro(station::TThreadLeitura &thread, int qtd, const QString &NumeroCaixa, double idioma) override
    {
        return m_road == Road::Whole && StationPackageStages::ImpressaoErro(thread, qtd, NumeroCaixa, idioma);
    }
    void printOwedLabel(station::TThreadLeitura &thread) override
    {
        if (m_road == Road::Whole)
            StationPackageStages::printOwedLabel(thread);
    }

private:
    std::shared_ptr<OutcomeLog> m_log;
    Road m_road;
};

// Journal rows whose message is like `pattern`.
inline int journalRows(const QString &pattern)
{
    db::SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT COUNT(*) FROM kavro_pcp.producao_automatica WHERE mensagem_erro LIKE :pattern"));
    q.bind(QStringLiteral("pattern"), pattern).exec();
    return q.value(0).toInt();
}

// Today's pre-labels 7003100 + first ... of line 3's order 1003 (product 1004), as the
// line's labeller printed them, for the boxes a test's controller sends.
inline QString lineThreePreLabels(int first, int count)
{
    QString sql;
    for (int i = first; i < first + count; ++i)
        sql += QStringLiteral("INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
                              "id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_criacao) "
                              "VALUES (%1, 3, 1004, 1003, 'N', 0, 0, '%2 05:00:00');\n")
                   .arg(7003100 + i)
                   .arg(QDate::currentDate().toString(Qt::ISODate));
    return sql;
}

// A loopback port nobody listens on right now.
inline quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

inline sim::Logger quietLogger()
{
    return [](const QString &) {};
}

// The demo plant, a station form with the real equipment and recording stages.
class LineStation
{
public:
    explicit LineStation(Road road = Road::ReadingOnly)
        : log(std::make_shared<OutcomeLog>())
        , road(road)
    {
        qputenv("PRODAUTO_LOG_DIR", logDir.path().toUtf8());
        // Rows a station keeps for a database that is away stay with this test.
        qputenv("PRODAUTO_STATE_DIR", logDir.filePath(QStringLiteral("state")).toUtf8());
        qputenv("PRODAUTO_SERIAL_DIR", serialDir.path().toUtf8());
        qputenv("ClientName", "ESTACAO-DEMO");
        OperatorMessages::instance().clearRecorded();
        db.emplace(TestDatabase::Content::Demo);
        // The demo workstation's printer names the ERP's LPT1; the station's labels go to a
        // file of this test instead.
        db::SqlQuery(db->setupConnectionName(),
                     QStringLiteral("UPDATE kavro_pcp.parametro_balanca SET porta_impressora_1 = :file"))
            .bind(QStringLiteral("file"), labelFile)
            .exec();
    }
    ~LineStation()
    {
        if (form) {
            stop();
            delete form.data();
        }
    }

    void open()
    {
        form = new station::TF_ProducaoAutomatizada;
        form->setPartsFactory([log = log, road = road] {
            auto resources = std::make_shared<rules::LineResources>();
            station::ReadingThreadParts parts;
            parts.stages = std::make_unique<RecordingStages>(resources, log, road);
            parts.equipment = std::make_unique<rules::StationLineEquipment>(resources);
            return parts;
        });
        form->show();
    }

    bool start(int line)
    {
        if (!form)
            open();
        return form->startKiosk(line, QDate::currentDate()) && form->isRunning();
    }

    void stop()
    {
        if (!form || !form->isRunning())
            return;
        QSignalSpy stopped(form.data(), &station::TF_ProducaoAutomatizada::stationStopped);
        form->stopStation();
        // Not QSignalSpy::wait: once a check of the test has failed it returns at once, and
        // the form would go while its thread still runs.
        QVERIFY(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, 15000));
    }

    rules::StationLineEquipment *equipment() const
    {
        station::TThreadLeitura *thread = station::ThreadLeitura;
        return thread ? dynamic_cast<rules::StationLineEquipment *>(&thread->equipment()) : nullptr;
    }

    // Waits until GetValue has ended `count` packages.
    bool waitForOutcomes(int count, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (log->count() < count && !deadline.hasExpired())
            QTest::qWait(10);
        return log->count() >= count;
    }

    // Waits until the thread has come back for the package after `count` packages: the
    // loop empties the reader's mailbox before it asks, so a reading sent earlier is lost.
    bool waitUntilWaitingFor(int count, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        const auto calls = [&] {
            QMutexLocker lock(&log->mutex);
            return log->calls;
        };
        while (calls() <= count && !deadline.hasExpired())
            QTest::qWait(10);
        return calls() > count;
    }

    QStringList warnings() const
    {
        QStringList texts;
        for (const OperatorMessage &m : OperatorMessages::instance().recorded())
            texts << m.text;
        return texts;
    }

    QTemporaryDir logDir;
    QTemporaryDir serialDir;
    const QString labelFile = logDir.filePath(QStringLiteral("etiquetas.txt"));
    std::optional<TestDatabase> db;
    std::shared_ptr<OutcomeLog> log;
    Road road;
    QPointer<station::TF_ProducaoAutomatizada> form;
};

} // namespace prodauto::test
