#pragma once

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QMap>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "errortexts.h"

namespace prodauto::station {

// What a line produced on a production day, from its journal and production entries:
// boxes and net kilograms recorded, rejects by error code, and the pace in boxes per hour.
struct ShiftCount
{
    int boxes = 0;
    double kilograms = 0;
    QMap<int, int> rejects;  // error code -> rejected packages
    QDateTime firstBox;
    QDateTime lastBox;

    // The line's pace: boxes per hour over the last PaceMinutes (since the day's first box when
    // that is later), set by ShiftTally; shown once the day has PaceShownFrom boxes.
    double pace = 0;
    static constexpr int PaceMinutes = 15;
    static constexpr int PaceShownFrom = 3;
    bool paceShown() const { return boxes >= PaceShownFrom; }

    // Rejected packages; a box put aside as a sample is none.
    int rejectCount() const;
    int sampleCount() const { return rejects.value(sampleCode); }

    // One statement for the day (:data_criacao to :data_criacao_seguinte) and the line
    // (:id_linha_producao, 0 = every line), on the calling thread's connection.
    static ShiftCount read(int idLinhaProducao, QDate day);
    // The same for the rows written from `from` to before `to`.
    static ShiftCount read(int idLinhaProducao, const QDateTime &from, const QDateTime &to);

    // This count and another of other rows of the same day.
    ShiftCount &operator+=(const ShiftCount &other);

    // The times of the boxes written from `from` to before `to`, oldest first.
    static QList<QDateTime> readBoxTimes(int idLinhaProducao, const QDateTime &from, const QDateTime &to);
    // Boxes per hour of `recentBoxes` boxes written between `windowStart` and `now`, the first
    // of them at `firstRecent`: over the whole window, or from the day's first box when it lies
    // inside it (the day's first box starts the count, it is no interval).
    static double paceOf(int recentBoxes, const QDateTime &firstRecent, bool dayStartsInWindow, const QDateTime &now);
};

// The counters of a line's day kept up to date at the cost of the rows written lately: the
// rows written before a settled time are counted once, the later ones again at each refresh,
// since a package's row may be committed a little after a row written later (its time is
// taken as the package starts). The settled rows of a day started anew are counted on a
// worker thread (a connection of its own), so the screen's thread never reads the whole day.
class ShiftTally
{
public:
    // How far behind the database's clock the settled rows end.
    static constexpr int UnsettledSeconds = 60;

    ShiftTally() = default;
    ShiftTally(const ShiftTally &) = delete;
    ShiftTally &operator=(const ShiftTally &) = delete;
    // Waits for a count still running.
    ~ShiftTally();

    // Starts counting the day anew; `now` is the database's clock. `counted` runs on the
    // calling thread, through `context`'s events, once the settled rows are counted.
    void reset(int idLinhaProducao, QDate day, const QDateTime &now, QObject *context, std::function<void()> counted);
    // The counters with the rows written since the last call; none while the settled rows
    // of the day are being counted.
    std::optional<ShiftCount> refresh(const QDateTime &now);
    // The settled rows of the day are counted (or left to the next refresh).
    bool counted() const { return m_settled.has_value() || m_countAtRefresh; }

private:
    // The time up to which rows are settled, kept within the day.
    QDateTime settleTime(const QDateTime &now) const;
    // Where the pace's window starts at `now`: PaceMinutes before, or the day's start.
    QDateTime paceWindowStart(const QDateTime &now) const;
    // Forgets the counts that have ended.
    void reapWorkers();

    int m_line = 0;
    QDate m_day;
    std::optional<ShiftCount> m_settled;
    // The settled boxes' times within the pace's window, oldest first: the pace costs the
    // rows written lately, not those of its whole window.
    QList<QDateTime> m_settledBoxTimes;
    // The worker could not count them: the next refresh does, on its own thread.
    bool m_countAtRefresh = false;
    QDateTime m_settledBefore;
    // Each reset's own number: a count started for an earlier reset is dropped.
    quint64 m_generation = 0;
    std::vector<std::unique_ptr<QThread>> m_workers;
};

// The shift counters on the station screen, refreshed with the grid.
class ShiftCountersLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ShiftCountersLabel(QWidget *parent = nullptr);
    void show(const ShiftCount &count);
    // Nothing shown while the day is being counted.
    void clearCount();
    const ShiftCount &count() const { return m_count; }
    // The whole text, rejects by code included (the tooltip when the screen is too narrow).
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The whole text on one line when it fits, else without the rejects by code.
    void fit();

    ShiftCount m_count;
    QString m_full;
    QString m_short;
};

} // namespace prodauto::station
