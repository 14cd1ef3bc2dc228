#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <memory>

namespace prodauto {

// One message the module showed (or, headless, would have shown) to the operator.
struct OperatorMessage
{
    enum class Kind { Warning, Information, Standard, Error };
    Kind kind = Kind::Warning;
    QString title;
    QString text;
    int fontSize = 0;     // Standard: the size of the big red text
    bool sound = false;   // Standard: the error sound was asked for
    QString technical;    // Error: the raw message behind the operator text
    QString concerns;     // Standard: the line and box the message is about, when known
};

// Every message box and operator dialog of the module goes through this one service.
// On screen it shows the dialog (modal, on the user-interface thread, whichever thread
// asks); in kiosk and headless runs and in tests it records the message, logs it and
// answers OK at once instead of blocking.
class OperatorMessages
{
public:
    enum class Mode { Interactive, Recording };

    static OperatorMessages &instance();

    Mode mode() const;
    void setMode(Mode mode);

    // A message box with an OK button.
    void warning(const QString &title, const QString &text);
    void information(const QString &title, const QString &text);
    // The large operator message with its font size and optional error sound.
    void standard(const QString &text, int fontSize, bool sound, const QString &concerns = {});
    // An exception shown through the error form: the operator text and the raw message.
    void error(const QString &text, const QString &technical);

    // How a kind of message is shown on screen; the module installs its own forms.
    using Presenter = std::function<void(const OperatorMessage &)>;
    void setPresenter(OperatorMessage::Kind kind, Presenter presenter);

    // The messages of the line's own work must not stop the line: a thread marked as line
    // work (the reading thread, the label jobs it waits for) hands its messages to the
    // banner of the screen that installed one and goes on at once; the operator answers
    // them there when they can. Without a banner they are shown as any other message. The
    // banner presenter runs on `owner`'s thread; a null owner removes the banner.
    void setBanner(QObject *owner, Presenter presenter);

    // Marks the current thread as line work while it lives.
    class LineWork
    {
    public:
        LineWork();
        ~LineWork();
        LineWork(const LineWork &) = delete;
        LineWork &operator=(const LineWork &) = delete;
        static bool isCurrentThread();
    };

    QList<OperatorMessage> recorded() const;
    void clearRecorded();

    // While a screen closes, its worker threads must be able to end: a worker waiting for
    // the operator to close a dialog goes on at once, and further messages of workers are
    // recorded and logged without a dialog. Held by the code that stops those workers.
    class ScreenClosing
    {
    public:
        ScreenClosing();
        ~ScreenClosing();
        ScreenClosing(const ScreenClosing &) = delete;
        ScreenClosing &operator=(const ScreenClosing &) = delete;
    };

private:
    struct PendingDialog
    {
        bool done = false;
    };

    OperatorMessages();
    void deliver(const OperatorMessage &message);
    void dialogEnded(const std::shared_ptr<PendingDialog> &pending);
    // Hands a message to the installed banner; false when there is none.
    bool toBanner(const OperatorMessage &message);

    mutable QMutex m_mutex;
    QWaitCondition m_dialogEnded;
    int m_screensClosing = 0;
    QList<std::shared_ptr<PendingDialog>> m_pending;
    Mode m_mode;
    QList<OperatorMessage> m_recorded;
    QList<std::pair<OperatorMessage::Kind, Presenter>> m_presenters;
    QPointer<QObject> m_bannerOwner;
    Presenter m_banner;
};

} // namespace prodauto
