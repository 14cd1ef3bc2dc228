#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

class QTimer;

namespace prodauto::station {

struct EquipmentReport;

// Asks a printer that failed how it is, every few seconds, until it is seen working again:
// a network printer its host status (~HS), a CUPS queue its state. A printer that said it
// was not ready (out of paper, head open, its queue stopped) and then says it is ready is
// one the operator mended: it is reported Checking (amber "Verificando") at once, before
// the next label decides. One that says it is ready from the start failed for another
// reason and stays as it is. Each question runs on a thread of the watch's own, one at a
// time and bounded by its time-out, never on the screen's thread.
class PrinterWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 3000;
    static constexpr int QuestionTimeoutMs = 2000;

    explicit PrinterWatch(QObject *parent = nullptr);
    ~PrinterWatch() override;

    // Starts asking the printer (the workstation's printer name as the ERP gives it).
    void watch(const QString &printer);
    void stop();
    bool isWatching() const;
    // The printer said it was not ready since the watch began.
    bool sawNotReady() const { return m_sawNotReady; }

Q_SIGNALS:
    // What the printer said, on the watch's thread (the screen's).
    void reported(const prodauto::station::EquipmentReport &report);

private:
    void ask();

    QString m_printer;
    QTimer *m_timer;
    QThreadPool m_pool;
    bool m_asking = false;
    // The printer said it was not ready since the watch began.
    bool m_sawNotReady = false;
};

} // namespace prodauto::station
