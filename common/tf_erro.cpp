#include "tf_erro.h"

#include "operatormessages.h"

#include "platform/db/sqlquery.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcErrors)

namespace prodauto {

QPointer<TF_Erro> F_Erro;

TF_Erro::TF_Erro(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(tr("Mensagem"));
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setStyleSheet(QStringLiteral("TF_Erro { border: 1px solid #0A246A; }"));

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: white; }"));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QPushButton(tr("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setDefault(true);
    SpeedButton1->setStyleSheet(QStringLiteral("QPushButton { color: navy; font-weight: bold; }"));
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
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
}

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
    Memo1->setPlainText(text);
    OperatorMessages::instance().error(text, message);
}

void TF_Erro::accountingInconsistency()
{
    db::SqlQuery record;
    record.setSql(record.dialect().callRoutine(QStringLiteral("KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia")));
    record.exec();
    auto clear = [] {
        db::SqlQuery q;
        q.setSql(q.dialect().callRoutine(QStringLiteral("KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia")));
        q.exec();
        q.setSql(QStringLiteral("DELETE FROM kavro_fis.inconsistencia_contabilizacao"));
        q.exec();
    };
    try {
        if (accountingInconsistencyList) {
            accountingInconsistencyList();
        } else {
            db::SqlQuery list(QStringLiteral("Data_Base"), QStringLiteral("SELECT * FROM kavro_fis.inconsistencia_contabilizacao"));
            list.exec();
            if (!list.isEmpty())
                qCWarning(lcErrors) << "accounting inconsistencies:" << list.size();
        }
    } catch (...) {
        clear();
        throw;
    }
    clear();
}

void TF_Erro::present()
{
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
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace prodauto
