/*
 * Counts a line's accepted boxes, weight and rejects for a day from the journal and shows them in
 * a label that adapts to its width. ShiftTally avoids recounting the day each time: reset has a
 * worker thread count everything up to m_settledBefore, and refresh then adds the slice that has
 * settled since and reads the newest rows afresh. Intervals include their start and exclude their
 * end, so neighbouring slices share no row. reset must come before refresh, which returns nothing
 * while the worker is still counting. ShiftCountersLabel takes the resulting count and chooses
 * between a full and a short text.
 */
#include "shiftcounters.h"

#include "errortexts.h"

#include "common/apperror.h"
#include "platform/db/dialect.h"
#include "platform/db/sqlquery.h"

#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcShiftCounters, "prodauto.station.counters")

namespace prodauto::station {

namespace {

// Accepted boxes (an entry and no error) in one group, rejected packages (an error and no
// entry) by error code. A box is counted once: an error row about a box recorded (its label
// did not print) is neither a reject nor another box.
const char *const countStatement =
    "SELECT CASE WHEN pa.mensagem_erro LIKE 'ERROR%' THEN substr(pa.mensagem_erro, 1, 10) ELSE '' END AS codigo,\n"
    "       COUNT(*) AS pacotes, SUM(le.peso) AS peso,\n"
    "       MIN(pa.data_criacao) AS primeira, MAX(pa.data_criacao) AS ultima\n"
    "  FROM kavro_pcp.producao_automatica pa\n"
    "  LEFT JOIN kavro_pcp.lote_entrada le ON le.id_lote_entrada = pa.id_lote_entrada\n"
    " WHERE pa.data_criacao >= :data_criacao\n"
    "   AND pa.data_criacao < :data_criacao_seguinte\n"
    "   AND COALESCE(pa.id_linha_producao, 0) = CASE WHEN :id_linha_producao = 0 "
    "THEN COALESCE(pa.id_linha_producao, 0) ELSE :id_linha_producao END\n"
    "   AND ((pa.mensagem_erro LIKE 'ERROR%' AND pa.id_lote_entrada IS NULL)\n"
    "        OR (COALESCE(pa.mensagem_erro, ' ') NOT LIKE 'ERROR%' AND pa.id_lote_entrada IS NOT NULL))\n"
    " GROUP BY CASE WHEN pa.mensagem_erro LIKE 'ERROR%' THEN substr(pa.mensagem_erro, 1, 10) ELSE '' END";

// The same boxes, one row each.
const char *const boxTimesStatement =
    "SELECT pa.data_criacao\n"
    "  FROM kavro_pcp.producao_automatica pa\n"
    " WHERE pa.data_criacao >= :data_criacao\n"
    "   AND pa.data_criacao < :data_criacao_seguinte\n"
    "   AND COALESCE(pa.id_linha_producao, 0) = CASE WHEN :id_linha_producao = 0 "
    "THEN COALESCE(pa.id_linha_producao, 0) ELSE :id_linha_producao END\n"
    "   AND COALESCE(pa.mensagem_erro, ' ') NOT LIKE 'ERROR%' AND pa.id_lote_entrada IS NOT NULL\n"
    " ORDER BY pa.data_criacao";

} // namespace

// Boxes an hour. A full window divides its boxes by its length: 20 boxes in a window of 30 minutes
// would give 40. When the day's first box lies inside the window, the time since that box is used
// instead, so a line that has just started does not look slow.
double ShiftCount::paceOf(int recentBoxes, const QDateTime &firstRecent, bool dayStartsInWindow, const QDateTime &now)
{
    if (recentBoxes <= 0)
        return 0;
    if (!dayStartsInWindow)
        return recentBoxes * 60.0 / PaceMinutes;
    // At least one second, so a first box stamped at or after now cannot give a zero or negative
    // divisor.
    const qint64 seconds = qMax<qint64>(firstRecent.secsTo(now), 1);
    // The first box opens the measured time and is not counted: 31 boxes with the first 600
    // seconds ago give 30 * 3600 / 600 = 180 an hour, and a single box gives 0.
    return (recentBoxes - 1) * 3600.0 / double(seconds);
}

QList<QDateTime> ShiftCount::readBoxTimes(int idLinhaProducao, const QDateTime &from, const QDateTime &to)
{
    QList<QDateTime> times;
    // refresh can ask for an empty or reversed interval, for instance long after the day has
    // ended, when the pace window starts past the day's end.
    if (from >= to)
        return times;
    db::SqlQuery q(QStringLiteral("Data_Base"), QString::fromLatin1(boxTimesStatement));
    q.bind(QStringLiteral("data_criacao"), from)
        .bind(QStringLiteral("data_criacao_seguinte"), to)
        .bind(QStringLiteral("id_linha_producao"), idLinhaProducao)
        .exec();
    for (q.first(); !q.atEnd(); q.next())
        times << db::dateTimeFromDatabase(q.value(QStringLiteral("data_criacao")));
    return times;
}

// Samples sit in the same map under sampleCode, but are not rejects and are left out of the sum.
int ShiftCount::rejectCount() const
{
    int total = 0;
    for (auto it = rejects.cbegin(); it != rejects.cend(); ++it) {
        if (it.key() != sampleCode)
            total += it.value();
    }
    return total;
}

ShiftCount &ShiftCount::operator+=(const ShiftCount &other)
{
    // A count without boxes has no valid times, and taking them over would wipe out the first and
    // last box known so far.
    if (other.boxes > 0) {
        if (!firstBox.isValid() || (other.firstBox.isValid() && other.firstBox < firstBox))
            firstBox = other.firstBox;
        if (!lastBox.isValid() || other.lastBox > lastBox)
            lastBox = other.lastBox;
    }
    boxes += other.boxes;
    // Rounded to the gram after each addition so that binary remainders do not pile up over a day
    // of refreshes: 0.1 + 0.2 is stored as 0.3.
    kilograms = std::round((kilograms + other.kilograms) * 1000.0) / 1000.0;
    for (auto it = other.rejects.cbegin(); it != other.rejects.cend(); ++it)
        rejects[it.key()] += it.value();
    return *this;
}

ShiftCount ShiftCount::read(int idLinhaProducao, QDate day)
{
    // From midnight up to, but not including, the next midnight, so a box at 00:00:00 belongs to
    // the day it opens.
    return read(idLinhaProducao, QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0)));
}

ShiftCount ShiftCount::read(int idLinhaProducao, const QDateTime &from, const QDateTime &to)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), QString::fromLatin1(countStatement));
    q.bind(QStringLiteral("data_criacao"), from)
        .bind(QStringLiteral("data_criacao_seguinte"), to)
        .bind(QStringLiteral("id_linha_producao"), idLinhaProducao)
        .exec();
    ShiftCount count;
    for (q.first(); !q.atEnd(); q.next()) {
        const QString code = q.toString(QStringLiteral("codigo"));
        const int packages = int(q.toInt(QStringLiteral("pacotes")));
        // The query returns one row per code and the empty code stands for accepted boxes, so
        // plain assignment is enough here. Rejects are added up, which also holds if two texts
        // give the same code.
        if (code.isEmpty()) {
            count.boxes = packages;
            // Summed by the database, shown to the gram.
            count.kilograms = std::round(q.toDouble(QStringLiteral("peso")) * 1000.0) / 1000.0;
            count.firstBox = db::dateTimeFromDatabase(q.value(QStringLiteral("primeira")));
            count.lastBox = db::dateTimeFromDatabase(q.value(QStringLiteral("ultima")));
        } else {
            count.rejects[journalErrorCode(code)] += packages;
        }
    }
    return count;
}

// The border between rows counted once and rows read again at each refresh. It trails now by
// UnsettledSeconds, so a row that shows up that late is still counted. The clamp keeps it inside
// the day: just after midnight it is the day's start, and after the day has ended it stays at the
// end.
QDateTime ShiftTally::settleTime(const QDateTime &now) const
{
    const QDateTime start(m_day, QTime(0, 0));
    const QDateTime end(m_day.addDays(1), QTime(0, 0));
    return std::clamp(now.addSecs(-UnsettledSeconds), start, end);
}

// Destroying a QThread object that is still running aborts the program, so the workers are waited
// for, including those whose answer a later reset has made obsolete.
ShiftTally::~ShiftTally()
{
    for (const std::unique_ptr<QThread> &worker : m_workers)
        worker->wait();
}

void ShiftTally::reapWorkers()
{
    std::erase_if(m_workers, [](const std::unique_ptr<QThread> &worker) { return worker->isFinished(); });
}

void ShiftTally::reset(int idLinhaProducao, QDate day, const QDateTime &now, QObject *context, std::function<void()> counted)
{
    reapWorkers();
    m_line = idLinhaProducao;
    m_day = day;
    m_settledBefore = settleTime(now);
    m_settled.reset();
    m_countAtRefresh = false;
    // Marks this count's answer: if reset runs again before the worker ends, the numbers differ
    // and the late answer for the old line or day is dropped.
    const quint64 generation = ++m_generation;
    const QDateTime from(m_day, QTime(0, 0));
    const QDateTime to = m_settledBefore;
    const QDateTime windowStart = paceWindowStart(now);
    // The worker's answer: the count and the boxes' times, or the reason it failed.
    struct Counted
    {
        std::optional<ShiftCount> count;
        QList<QDateTime> boxTimes;
        QString failure;
    };
    auto result = std::make_shared<Counted>();
    // The worker gets copies of the line and times and writes only into the shared result, so it
    // touches none of the tally's fields, which a new reset may change meanwhile.
    std::unique_ptr<QThread> worker(QThread::create([result, line = m_line, from, to, windowStart] {
        try {
            // The count is read last, so an exception from either query leaves it unset, and that
            // alone tells the answer failed.
            result->boxTimes = ShiftCount::readBoxTimes(line, windowStart, to);
            result->count = ShiftCount::read(line, from, to);
        } catch (const std::exception &e) {
            result->failure = messageOf(e);
        }
    }));
    // Connected before start(), or a quick worker could finish unnoticed. The slot runs on the
    // thread of context, which should be the one calling refresh, as the fields have no lock.
    QObject::connect(worker.get(), &QThread::finished, context,
                     [this, generation, result, counted = std::move(counted)] {
                         if (generation != m_generation)
                             return;
                         m_settled = result->count;
                         m_settledBoxTimes = result->boxTimes;
                         // A worker that could not count leaves it to the next refresh.
                         m_countAtRefresh = !result->count;
                         if (m_countAtRefresh)
                             qCWarning(lcShiftCounters).noquote() << "day not counted:" << result->failure;
                         counted();
                     });
    worker->start();
    m_workers.push_back(std::move(worker));
}

// In the first minutes of a day the window starts at midnight, so boxes of the day before do not
// enter the pace.
QDateTime ShiftTally::paceWindowStart(const QDateTime &now) const
{
    return std::max(now.addSecs(-ShiftCount::PaceMinutes * 60), QDateTime(m_day, QTime(0, 0)));
}

std::optional<ShiftCount> ShiftTally::refresh(const QDateTime &now)
{
    const QDateTime windowStart = paceWindowStart(now);
    if (!m_settled) {
        // No answer yet: the caller gets nothing rather than a count of zero. After a failed
        // worker the whole day is counted below, on the calling thread.
        if (!m_countAtRefresh)
            return std::nullopt;
        m_settledBoxTimes = ShiftCount::readBoxTimes(m_line, windowStart, m_settledBefore);
        m_settled = ShiftCount::read(m_line, QDateTime(m_day, QTime(0, 0)), m_settledBefore);
        m_countAtRefresh = false;
    }
    const QDateTime settle = settleTime(now);
    // Only the new slice is read: with the border moving from 10:00:00 to 10:00:05, just the rows
    // of those five seconds join the settled count. A clock set back leaves the border where it
    // is.
    if (settle > m_settledBefore) {
        m_settledBoxTimes += ShiftCount::readBoxTimes(m_line, std::max(m_settledBefore, windowStart), settle);
        *m_settled += ShiftCount::read(m_line, m_settledBefore, settle);
        m_settledBefore = settle;
    }
    // Drops boxes that have left the pace window. The binary search needs ascending times, which
    // holds because each query sorts its rows and later slices are appended behind earlier ones.
    m_settledBoxTimes.erase(m_settledBoxTimes.begin(),
                            std::lower_bound(m_settledBoxTimes.begin(), m_settledBoxTimes.end(), windowStart));
    // Read up to the day's end and not to now, so rows stamped slightly ahead of this machine's
    // clock are counted as well.
    const ShiftCount unsettled = ShiftCount::read(m_line, m_settledBefore, QDateTime(m_day.addDays(1), QTime(0, 0)));
    // Added to a copy: the unsettled rows are read again next time and would count twice if they
    // went into m_settled.
    ShiftCount count = *m_settled;
    count += unsettled;
    // The pace over the boxes of its window: the settled ones kept, and those written since.
    const QDateTime firstRecent = !m_settledBoxTimes.isEmpty() ? m_settledBoxTimes.constFirst() : unsettled.firstBox;
    // Judged by the first box of the whole day, not of the window: a line that first ran at 08:00
    // and resumed after a break is not treated as just started.
    const bool dayStartsInWindow = count.firstBox.isValid() && count.firstBox >= windowStart;
    count.pace = ShiftCount::paceOf(int(m_settledBoxTimes.size()) + unsettled.boxes, firstRecent, dayStartsInWindow, now);
    return count;
}

ShiftCountersLabel::ShiftCountersLabel(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("lblContadores"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // With the Ignored policy this keeps a long text from widening the window; the label takes the
    // width it is given and fit() picks the text.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Builds two texts side by side: the full one lists the rejects by code, the short one gives just
// their total. The tooltip holds the full text, so the codes can still be read when the label
// shows the short one.
void ShiftCountersLabel::show(const ShiftCount &count)
{
    m_count = count;
    const QLocale locale = this->locale();
    QString text = tr("Produzido: %1 caixas, %2 kg").arg(locale.toString(count.boxes)).arg(locale.toString(count.kilograms, 'f', 3));
    if (count.paceShown())
        // A slow pace keeps its tenths: "0 boxes an hour" is not what a slow line does.
        text += tr(" - %1 caixas/hora").arg(locale.toString(count.pace, 'f', count.pace > 0 && count.pace < 10 ? 1 : 0));
    QStringList codes;
    for (auto it = count.rejects.cbegin(); it != count.rejects.cend(); ++it) {
        // Codes are padded to four digits, so 3 packages with code 41 read "0041: 3".
        if (it.key() != sampleCode)
            codes << QStringLiteral("%1: %2").arg(it.key(), 4, 10, QLatin1Char('0')).arg(locale.toString(it.value()));
    }
    QString brief = text;
    if (!codes.isEmpty()) {
        text += tr(" - Rejeitos: %1 (%2)").arg(locale.toString(count.rejectCount())).arg(codes.join(QStringLiteral(", ")));
        brief += tr(" - Rejeitos: %1").arg(locale.toString(count.rejectCount()));
    } else {
        text += tr(" - Rejeitos: 0");
        brief += tr(" - Rejeitos: 0");
    }
    if (count.sampleCount() > 0) {
        text += tr(" - Amostras: %1").arg(locale.toString(count.sampleCount()));
        brief += tr(" - Amostras: %1").arg(locale.toString(count.sampleCount()));
    }
    m_full = text;
    m_short = brief;
    setToolTip(text);
    fit();
}

// Both stored texts are emptied too, or the next resize would bring the old count back through
// fit().
void ShiftCountersLabel::clearCount()
{
    m_count = {};
    m_full.clear();
    m_short.clear();
    setToolTip({});
    clear();
}

void ShiftCountersLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ShiftCountersLabel::fit()
{
    const int room = contentsRect().width() - 4;
    const QFontMetrics metrics(font());
    // Before the first layout there is no width to measure against, and the full text is taken
    // until resizeEvent calls again.
    const QString shown = room <= 0 || metrics.horizontalAdvance(m_full) <= room ? m_full : m_short;
    // Setting a text asks for a new layout, which may lead back here through resizeEvent; leaving
    // an unchanged text alone ends that circle.
    if (shown != text())
        setText(shown);
}

} // namespace prodauto::station
