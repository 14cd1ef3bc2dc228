#pragma once

// What the station suites share: the rows of a small plant, a scripted package source
// that plays the line, and line equipment that keeps what the station sent.

#include "station/packagestages.h"
#include "station/tthreadleitura.h"

#include "common/kavroutils.h"
#include "platform/db/sqlquery.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace prodauto::test {

// Lines: 10 "LINHA DESOSSA" (serial scale, prints error labels), 20 "LINHA TORFRESMA",
// 30 "LINHA ASUAN", all the user's; 40 inactive and 50 of another user are not.
// Product 100 with pre-labels 5001 and 5002; production entry 900 of pre-label 5001.
inline void insertPlant(const TestDatabase &db)
{
    const QString user = kavro::UsuarioBanco();
    db.exec(QStringLiteral(
                "INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Modelo');\n"
                "INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 1);\n"
                "INSERT INTO kavro_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
                "fornecedor_esteira_automat, utiliza_esteira_automatizada, ativa, imprime_etiqueta_erro, timeout_pesagem) VALUES "
                "(10, 1, 'LINHA DESOSSA', NULL, 1, 1, 1, 7000),"
                "(20, 1, 'LINHA TORFRESMA', 'Torfresma', 1, 1, 0, 7000),"
                "(30, 1, 'LINHA ASUAN', 'Asuan', 1, 1, 0, 7000),"
                "(40, 1, 'LINHA PARADA', NULL, 1, 0, 0, 7000),"
                "(50, 1, 'LINHA DE OUTRO', NULL, 1, 1, 0, 7000);\n"
                "INSERT INTO kavro_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES "
                "(10, '%1'), (20, '%1'), (30, '%1'), (40, '%1'), (50, 'OUTRO');\n"
                "INSERT INTO kavro_ven.produto (sequencial_produto, codigo_produto, descricao, tara_producao) VALUES "
                "(100, '1234', 'PICANHA BOVINA RESFRIADA', 0);\n"
                "INSERT INTO kavro_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, peso_liquido) VALUES "
                "(5001, 10, 100, 12.345), (5002, 10, 100, 8.1);\n"
                "INSERT INTO kavro_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, tara_total, "
                "quantidade, id_tabela_pcp) VALUES (900, 'CX000123', 100, 1234.5, 0.5, 2, 777);\n")
                .arg(user));
}

inline qint64 countRows(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    return q.exec().toInt(q.columns().constFirst());
}

// One package the scripted line delivers, and what the stages do with it.
struct ScriptedPackage
{
    QString reading;        // what GetValue returns
    QString readingError;   // vERRO set by GetValue (a fault of the line equipment)
    // Run by the validation stage (set the package's fields, vERRO, or fail).
    std::function<void(station::TThreadLeitura &)> validate;
    // Run by the production stage.
    std::function<void(station::TThreadLeitura &)> record;
};

// What the scripted stages saw; shared between the test and the reading thread.
struct ScriptLog
{
    QMutex mutex;
    std::deque<ScriptedPackage> packages;
    int taken = 0;                     // packages GetValue handed out
    int validations = 0;
    int productions = 0;
    QStringList readerMailboxAtGetValue;
    QList<std::pair<int, QString>> errorLabels;  // (quantity, journal id) of ImpressaoErro
    QList<QByteArray> sentToController;
    QList<std::pair<int, QString>> opcWrites;    // (class, value)

    void add(ScriptedPackage package)
    {
        QMutexLocker lock(&mutex);
        packages.push_back(std::move(package));
    }
    int takenCount()
    {
        QMutexLocker lock(&mutex);
        return taken;
    }
};

// The line as a script: each GetValue hands out the next scripted package, or waits
// briefly for a stop request and returns an empty reading when none is left.
class ScriptedStages : public station::PackageStages
{
public:
    explicit ScriptedStages(std::shared_ptr<ScriptLog> log) : m_log(std::move(log)) {}

    QString GetValue(station::TThreadLeitura &thread) override
    {
        std::optional<ScriptedPackage> next;
        {
            QMutexLocker lock(&m_log->mutex);
            m_log->readerMailboxAtGetValue << thread.mailboxes().vRetornoComPortLeitor.value();
            if (!m_log->packages.empty()) {
                next = std::move(m_log->packages.front());
                m_log->packages.pop_front();
            }
        }
        if (!next) {
            thread.waitForStop(20);
            return {};
        }
        m_current = std::move(*next);
        thread.vERRO = m_current.readingError;
        {
            QMutexLocker lock(&m_log->mutex);
            ++m_log->taken;
        }
        return m_current.reading;
    }
    void validatePackage(station::TThreadLeitura &thread) override
    {
        {
            QMutexLocker lock(&m_log->mutex);
            ++m_log->validations;
        }
        if (m_current.validate)
            m_current.validate(thread);
    }
    void separateLot(station::TThreadLeitura &) override {}
    void recordProduction(station::TThreadLeitura &thread) override
    {
        {
            QMutexLocker lock(&m_log->mutex);
            ++m_log->productions;
        }
        if (m_current.record)
            m_current.record(thread);
    }
    void requestLabel(station::TThreadLeitura &) override {}
    bool ImpressaoErro(station::TThreadLeitura &, int qtd, const QString &NumeroCaixa, double) override
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->errorLabels << std::pair(qtd, NumeroCaixa);
        return true;
    }

private:
    std::shared_ptr<ScriptLog> m_log;
    ScriptedPackage m_current;
};

// Equipment that opens nothing and keeps what the station sent to the line.
class RecordingEquipment : public station::NoLineEquipment
{
public:
    explicit RecordingEquipment(std::shared_ptr<ScriptLog> log) : m_log(std::move(log)) {}
    void sendToController(quint64, const QByteArray &data) override
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->sentToController << data;
    }
    void EscreveItemOPC(const QString &, int classe, const QString &valor) override
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->opcWrites << std::pair(classe, valor);
    }

private:
    std::shared_ptr<ScriptLog> m_log;
};

inline station::ReadingThreadParts scriptedParts(const std::shared_ptr<ScriptLog> &log)
{
    station::ReadingThreadParts parts;
    parts.stages = std::make_unique<ScriptedStages>(log);
    parts.equipment = std::make_unique<RecordingEquipment>(log);
    return parts;
}

} // namespace prodauto::test
