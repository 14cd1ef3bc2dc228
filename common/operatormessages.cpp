/*
 * Brings messages to the operator through one service object. The public calls build a message and
 * pass it to deliver(), which records and logs it and then picks a way: the banner, no dialog at
 * all, a dialog on the calling thread, or one queued to the user-interface thread while the worker
 * waits. One mutex guards the mode, records, presenters, banner and pending dialogs; presenters
 * run outside it. LineWork marks a thread for the banner, and ScreenClosing releases the waiting
 * workers.
 */
#include "operatormessages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

Q_LOGGING_CATEGORY(lcMessages, "prodauto.messages")

namespace prodauto {

namespace {

bool hasScreen()
{
    // A plain QCoreApplication, or none yet, cannot show widgets.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void showBox(const OperatorMessage &m)
{
    if (m.kind == OperatorMessage::Kind::Information)
        QMessageBox::information(nullptr, m.title, m.text, QMessageBox::Ok);
    else
        QMessageBox::warning(nullptr, m.title, m.text, QMessageBox::Ok);
}

} // namespace

OperatorMessages &OperatorMessages::instance()
{
    static OperatorMessages service;
    return service;
}

OperatorMessages::OperatorMessages()
    : m_mode(hasScreen() ? Mode::Interactive : Mode::Recording)
{
}

OperatorMessages::Mode OperatorMessages::mode() const
{
    QMutexLocker lock(&m_mutex);
    return m_mode;
}

void OperatorMessages::setMode(Mode mode)
{
    QMutexLocker lock(&m_mutex);
    m_mode = mode;
}

void OperatorMessages::warning(const QString &title, const QString &text)
{
    deliver({OperatorMessage::Kind::Warning, title, text, 0, false, {}, {}});
}

void OperatorMessages::information(const QString &title, const QString &text)
{
    deliver({OperatorMessage::Kind::Information, title, text, 0, false, {}, {}});
}

void OperatorMessages::standard(const QString &text, int fontSize, bool sound, const QString &concerns)
{
    deliver({OperatorMessage::Kind::Standard, QStringLiteral("Mensagem"), text, fontSize, sound, {}, concerns});
}

void OperatorMessages::error(const QString &text, const QString &technical)
{
    deliver({OperatorMessage::Kind::Error, QStringLiteral("Mensagem"), text, 0, false, technical, {}});
}

void OperatorMessages::setPresenter(OperatorMessage::Kind kind, Presenter presenter)
{
    QMutexLocker lock(&m_mutex);
    // A kind has one presenter and a later call replaces it. An empty presenter brings the plain
    // message box back, since deliver() falls back to showBox.
    for (auto &entry : m_presenters) {
        if (entry.first == kind) {
            entry.second = std::move(presenter);
            return;
        }
    }
    m_presenters.append({kind, std::move(presenter)});
}

QList<OperatorMessage> OperatorMessages::recorded() const
{
    QMutexLocker lock(&m_mutex);
    return m_recorded;
}

void OperatorMessages::clearRecorded()
{
    QMutexLocker lock(&m_mutex);
    m_recorded.clear();
}

void OperatorMessages::deliver(const OperatorMessage &message)
{
    Presenter presenter;
    Mode mode;
    bool closing = false;
    {
        // What the decision needs is copied here, so the presenter runs without the lock; a
        // presenter that sends a message itself would otherwise deadlock.
        QMutexLocker lock(&m_mutex);
        m_recorded.append(message);
        mode = m_mode;
        closing = m_screensClosing > 0;
        for (const auto &entry : std::as_const(m_presenters)) {
            if (entry.first == message.kind)
                presenter = entry.second;
        }
    }
    qCInfo(lcMessages).noquote() << message.title << "|" << message.text;
    // Asked before the mode, so line work reaches its banner in recording mode too.
    if (LineWork::isCurrentThread() && toBanner(message))
        return;
    if (mode == Mode::Recording)
        return;
    if (!presenter)
        presenter = showBox;
    QCoreApplication *app = QCoreApplication::instance();
    // The user-interface thread shows the dialog directly; if it queued the dialog and waited, it
    // would block the very event loop that has to show it.
    if (!app || QThread::currentThread() == app->thread()) {
        presenter(message);
        return;
    }
    if (closing)
        return;  // recorded and logged: nobody is left to answer a dialog

    // Dialogs live on the user-interface thread; the worker waits for the operator, unless
    // the screen closes meanwhile (a blocking call could never end then: the closing screen
    // waits for the worker).
    auto pending = std::make_shared<PendingDialog>();
    {
        QMutexLocker lock(&m_mutex);
        // Checked again because the lock was free in between. ScreenClosing releases only the
        // dialogs already in the list, so one added after it could keep its worker waiting.
        if (m_screensClosing > 0)
            return;  // the screen began to close meanwhile
        m_pending.append(pending);
    }
    QMetaObject::invokeMethod(
        app, [this, presenter, message, pending] {
            presenter(message);
            dialogEnded(pending);
        },
        Qt::QueuedConnection);
    QMutexLocker lock(&m_mutex);
    // wakeAll() wakes every waiting worker, so each one checks its own flag. If the dialog ended
    // before the lock was taken, the flag is already set and there is no wait.
    while (!pending->done)
        m_dialogEnded.wait(&m_mutex);
    m_pending.removeOne(pending);
}

void OperatorMessages::setBanner(QObject *owner, Presenter presenter)
{
    QMutexLocker lock(&m_mutex);
    m_bannerOwner = owner;
    m_banner = owner ? std::move(presenter) : Presenter();
}

bool OperatorMessages::toBanner(const OperatorMessage &message)
{
    // Posted under the lock: an owner that removes its banner before it goes (under the
    // same lock) is never handed a message afterwards.
    QMutexLocker lock(&m_mutex);
    // The QPointer turns null when the owner is destroyed, and the message then takes the ordinary
    // way.
    if (m_bannerOwner.isNull() || !m_banner)
        return false;
    QMetaObject::invokeMethod(
        m_bannerOwner.data(), [presenter = m_banner, message] { presenter(message); }, Qt::QueuedConnection);
    return true;
}

namespace {
// A count per thread instead of a flag: when an inner LineWork ends inside an outer one, the count
// drops from 2 to 1 and the thread stays marked.
thread_local int lineWorkMarks = 0;
}

OperatorMessages::LineWork::LineWork()
{
    ++lineWorkMarks;
}

OperatorMessages::LineWork::~LineWork()
{
    --lineWorkMarks;
}

bool OperatorMessages::LineWork::isCurrentThread()
{
    return lineWorkMarks > 0;
}

void OperatorMessages::dialogEnded(const std::shared_ptr<PendingDialog> &pending)
{
    QMutexLocker lock(&m_mutex);
    pending->done = true;
    m_dialogEnded.wakeAll();
}

OperatorMessages::ScreenClosing::ScreenClosing()
{
    OperatorMessages &service = instance();
    QMutexLocker lock(&service.m_mutex);
    // Counted, so that with two screens closing at once, worker dialogs stay off until both are
    // done.
    ++service.m_screensClosing;
    // Only the waiting ends here; a dialog already on screen is not closed.
    for (const auto &pending : std::as_const(service.m_pending))
        pending->done = true;
    service.m_dialogEnded.wakeAll();
}

OperatorMessages::ScreenClosing::~ScreenClosing()
{
    OperatorMessages &service = instance();
    QMutexLocker lock(&service.m_mutex);
    --service.m_screensClosing;
}

} // namespace prodauto
