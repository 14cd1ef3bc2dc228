#pragma once

#include "labels/geraetiquetatesteira.h"
#include "labels/labelprinter.h"

#include "common/operatormessages.h"
#include "platform/db/sqlquery.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>

namespace prodauto::test {

// First column of the first row of a statement on the test's connection.
inline QVariant scalar(const QString &sql, const QVariantMap &bindings = {})
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.isEmpty() ? QVariant() : q.value(0);
}

// Every value of the first column, in the statement's order, as text.
inline QStringList column(const QString &sql)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), sql);
    QStringList values;
    for (q.exec(); !q.atEnd(); q.next())
        values << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return values;
}

inline QList<OperatorMessage> standardMessages()
{
    QList<OperatorMessage> messages;
    for (const OperatorMessage &m : OperatorMessages::instance().recorded()) {
        if (m.kind == OperatorMessage::Kind::Standard)
            messages << m;
    }
    return messages;
}

// The print seam of the tests: records every layout a job asks to print and answers as told.
// It can hold a job inside the printer (announcing it on `entered`, going on when `proceed` is
// released), so that tests see which jobs are printing at the same time.
class RecordingPrinter final : public labels::LabelPrinter
{
public:
    struct Call
    {
        QString numeroCaixa;
        bool secundario = false;
        int copia = 0;
        QVariant idLoteEntradaGerado;
    };

    std::function<labels::LabelPrintResult(const Call &)> answer;
    bool holdJobs = false;
    int holdAtCopy = 0;  // 0: every copy
    QSemaphore entered;
    QSemaphore proceed;

    labels::LabelPrintResult imprimirLayout(labels::TGeraEtiquetaTesteira &job, bool secundario) override
    {
        const Call call{job.etiqueta.numeroCaixa, secundario, job.etiqueta.iteracaoEtiquetas,
                        job.etiqueta.idLoteEntradaGerado};
        {
            QMutexLocker lock(&m_mutex);
            m_calls << call;
        }
        const int printing = ++m_printing;
        for (int most = m_mostAtOnce.load(); printing > most && !m_mostAtOnce.compare_exchange_weak(most, printing);) {
        }
        if (holdJobs && (holdAtCopy == 0 || holdAtCopy == call.copia)) {
            entered.release();
            proceed.acquire();
        }
        --m_printing;
        return answer ? answer(call) : labels::LabelPrintResult::printed();
    }

    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QStringList boxes() const
    {
        QStringList result;
        for (const Call &c : calls()) {
            if (!c.secundario)
                result << c.numeroCaixa;
        }
        return result;
    }
    int mostAtOnce() const { return m_mostAtOnce.load(); }

private:
    mutable QMutex m_mutex;
    QList<Call> m_calls;
    std::atomic<int> m_printing{0};
    std::atomic<int> m_mostAtOnce{0};
};

} // namespace prodauto::test
