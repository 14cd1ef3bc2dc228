/*
 * Turns an exception into text for the operator and shows it in a frameless dialog. Translate asks
 * the database for a wording, lets operatorText refine it, fills the widgets and passes the result
 * to OperatorMessages; present shows whatever the widgets then hold, so filling comes first.
 * Messages containing CTB_ONLINE leave this path early and go to accountingInconsistency. The raw
 * message stays in sMensagemTecnica until the next translated error, for the copy action.
 */
#include "tf_erro.h"

#include "operatormessages.h"

#include "platform/db/sqlquery.h"

#include <QAction>
#include <QEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcErrors)

namespace prodauto {

// Becomes null by itself when the dialog is destroyed, so test it before use.
QPointer<TF_Erro> F_Erro;

TF_Erro::TF_Erro(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(tr("Mensagem"));
    // At least the classic size; more when the message needs it.
    setMinimumSize(479, 208);
    resize(640, 300);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Borderless over a white grid: a frame of its own marks where the form ends.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("pnMoldura"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(3);
    // A plain Box frame is drawn in the palette's WindowText colour, so changing that role is what
    // colours the border.
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::WindowText, QColor(0x0A, 0x24, 0x6A));
    frame->setPalette(framePalette);

    auto *icon = new QLabel(frame);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    Memo1 = new QPlainTextEdit(frame);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: white; }"));
    // Replaces the editor's built-in menu with the customContextMenuRequested signal, which opens
    // PopupMenu1 further down.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont memoFont = Memo1->font();
    memoFont.setPointSize(14);
    memoFont.setBold(true);
    Memo1->setFont(memoFont);

    // The database's own words, for whoever comes to fix it.
    btnDetalhes = new QToolButton(frame);
    btnDetalhes->setObjectName(QStringLiteral("btnDetalhes"));
    btnDetalhes->setText(tr("Detalhes"));
    btnDetalhes->setCheckable(true);
    btnDetalhes->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnDetalhes->setArrowType(Qt::RightArrow);
    btnDetalhes->setAutoRaise(true);
    mmDetalhes = new QPlainTextEdit(frame);
    mmDetalhes->setObjectName(QStringLiteral("mmDetalhes"));
    mmDetalhes->setReadOnly(true);
    mmDetalhes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmDetalhes->hide();
    // Bound to toggled, not clicked, so that the setChecked(false) in Translate folds the panel
    // and turns the arrow as well.
    connect(btnDetalhes, &QToolButton::toggled, this, [this](bool shown) {
        btnDetalhes->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
        mmDetalhes->setVisible(shown);
    });

    SpeedButton1 = new QPushButton(tr("&OK"), frame);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setDefault(true);
    SpeedButton1->setMinimumSize(120, 40);
    SpeedButton1->setStyleSheet(QStringLiteral("QPushButton { color: navy; font-weight: bold; font-size: 14pt; "
                                               "border: 1px solid navy; padding: 4px 16px; }"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(tr("Copiar informações técnicas"));
    Fechar1 = PopupMenu1->addAction(tr("Fechar"));
    Fechar1->setShortcut(Qt::Key_Return);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });

    auto *body = new QHBoxLayout;
    body->addWidget(icon);
    body->addWidget(Memo1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDetalhes);
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    auto *frameLayout = new QVBoxLayout(frame);
    // With the details open, the height left over by the button row is shared 2 to 1 between
    // message and details; while hidden, mmDetalhes takes no space.
    frameLayout->addLayout(body, 2);
    frameLayout->addWidget(mmDetalhes, 1);
    frameLayout->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

// Repeats the captions set in the constructor, so a new caption there needs a line here. The
// message already in Memo1 keeps its language.
void TF_Erro::retranslate()
{
    setWindowTitle(tr("Mensagem"));
    btnDetalhes->setText(tr("Detalhes"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

void TF_Erro::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Errors are not handled here: they reach the try block in Translate. The SQLite routine returns
// the message itself when no pattern matches, which operatorText recognises by comparison.
QString TF_Erro::translateMessage(const QString &message) const
{
    db::SqlQuery q;
    q.setSql(QStringLiteral("SELECT pkg_erro_mensagem_erro(:1) AS mensagem FROM dual"));
    q.bind(QStringLiteral("1"), message).exec();
    return q.toString(QStringLiteral("mensagem"));
}

void TF_Erro::Translate(const std::exception &e)
{
    const QString message = QString::fromUtf8(e.what());
    // Tested before anything is stored, so an accounting error leaves the previous message, its
    // details and sMensagemTecnica untouched.
    if (message.contains(QLatin1String("CTB_ONLINE"))) {
        accountingInconsistency();
        return;
    }
    sMensagemTecnica = message;
    QString text;
    try {
        text = translateMessage(message);
    } catch (const std::exception &failure) {
        // The translation cannot be read (the database may be gone): the operator still
        // sees what happened, in the raw words.
        qCWarning(lcErrors).noquote() << "message translation failed:" << QString::fromUtf8(failure.what());
        text = message;
    }
    // After a failed lookup text equals message, so operatorText normally answers with its general
    // sentence and the raw words appear under the details.
    text = operatorText(text, message);
    Memo1->setPlainText(text);
    mmDetalhes->setPlainText(message);
    // Folds a panel left open by an earlier message.
    btnDetalhes->setChecked(false);
    OperatorMessages::instance().error(text, message);
}

QString TF_Erro::operatorText(const QString &translated, const QString &message) const
{
    // Parentheses the database left empty say nothing to an operator.
    static const QRegularExpression emptyParentheses(QStringLiteral(R"(\s*\(\s*\))"));
    // For example, "Lote ( ) inválido ()" becomes "Lote inválido": the spaces before each empty
    // pair go with it.
    QString text = translated;
    text.remove(emptyParentheses);
    text = text.trimmed();
    // No operator text for this message: the station says so in its language, and the
    // database's (or the driver's) own words stay under the details.
    if (text.isEmpty() || text == message.trimmed())
        return tr("A operação não pôde ser concluída. Os detalhes técnicos estão em \"Detalhes\".");
    // The database's operator texts are the ERP's own, in Portuguese. The station shows the
    // translation it ships of one; another stays as the database gave it, under a heading in
    // the station's language when that is not Portuguese.
    const QByteArray source = text.toUtf8();
    // translate returns its source text when it finds no translation, so a different result means
    // one was found. The named QByteArray keeps the pointer valid during the call.
    const QString shipped = QCoreApplication::translate("DatabaseMessages", source.constData());
    if (shipped != text)
        return shipped;
    static const char *const heading = QT_TR_NOOP("Mensagem do banco de dados:");
    // The untranslated heading serves as a probe: if tr leaves it unchanged, the station runs in
    // Portuguese or has no translation for it, and the text is shown without a heading.
    const QString shownHeading = tr(heading);
    if (shownHeading == QString::fromUtf8(heading))
        return text;
    return shownHeading + QLatin1Char('\n') + text;
}

// Records the pending inconsistencies, shows or logs them, then clears them. The order matters,
// because the list reads the table that clear empties. If recording itself throws, nothing is
// cleared.
void TF_Erro::accountingInconsistency()
{
    db::SqlQuery record;
    record.setSql(record.dialect().callRoutine(QStringLiteral("KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia")));
    record.exec();
    auto clear = [] {
        db::SqlQuery q;
        q.setSql(q.dialect().callRoutine(QStringLiteral("KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia")));
        q.exec();
        // Has no WHERE clause, so it empties the whole table, whereas the routine above drops what
        // is still pending.
        q.setSql(QStringLiteral("DELETE FROM kavro_fis.inconsistencia_contabilizacao"));
        q.exec();
    };
    try {
        // Calling an empty std::function would throw, so without an installed list the number of
        // rows is logged instead.
        if (accountingInconsistencyList) {
            accountingInconsistencyList();
        } else {
            db::SqlQuery list(QStringLiteral("Data_Base"), QStringLiteral("SELECT * FROM kavro_fis.inconsistencia_contabilizacao"));
            list.exec();
            if (!list.isEmpty())
                qCWarning(lcErrors) << "accounting inconsistencies:" << list.size();
        }
    } catch (...) {
        // Clears on failure too, so that these rows do not turn up again with the next error; the
        // bare throw then passes on the original exception.
        clear();
        throw;
    }
    clear();
}

void TF_Erro::present()
{
    // Both centres are halved sizes: on a 1920x1080 screen at the origin, a 640x300 form gets
    // (959,539) - (319,149) = (640,390) as its top left corner.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    exec();
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    // The empty QString makes the blank line between the two sections; join adds no final line
    // break, so one is appended.
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace prodauto
