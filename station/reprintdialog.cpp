#include "reprintdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace prodauto::station {

ReprintDialog::ReprintDialog(const QString &numeroCaixa, int pointSize, const QStringList &caixasSemEtiqueta,
                             QWidget *parent)
    : QDialog(parent)
    , m_owed(caixasSemEtiqueta)
{
    setObjectName(QStringLiteral("F_ReimprimirEtiqueta"));
    setWindowTitle(tr("Reimprimir etiqueta"));
    QFont base = font();
    base.setPointSize(qMax(12, pointSize));
    setFont(base);
    QFont bold = base;
    bold.setBold(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    // The boxes to pick from: those owing their label first, then the one offered.
    lstCaixas = new QListWidget(this);
    lstCaixas->setObjectName(QStringLiteral("lstCaixas"));
    const auto addBox = [this](const QString &box, bool owed) {
        auto *item = new QListWidgetItem(owed ? tr("%1 - sem etiqueta").arg(box) : box, lstCaixas);
        item->setData(Qt::UserRole, box);
        if (owed)
            item->setForeground(QColor(0xB0, 0x00, 0x00));
    };
    for (const QString &box : std::as_const(m_owed))
        addBox(box, true);
    const QString offered = numeroCaixa.trimmed();
    if (!offered.isEmpty() && !m_owed.contains(offered))
        addBox(offered, false);
    const QFontMetrics metrics(base);
    lstCaixas->setMaximumHeight(metrics.height() * 6 + 8);
    lstCaixas->setVisible(!m_owed.isEmpty());
    if (!m_owed.isEmpty()) {
        auto *owedCaption = new QLabel(tr("Caixas sem etiqueta"), this);
        owedCaption->setFont(bold);
        layout->addWidget(owedCaption);
    }
    layout->addWidget(lstCaixas);

    auto *caption = new QLabel(tr("Número da caixa"), this);
    caption->setFont(bold);
    edtCaixa = new QLineEdit(m_owed.isEmpty() ? offered : m_owed.constFirst(), this);
    edtCaixa->setObjectName(QStringLiteral("edtCaixa"));
    edtCaixa->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('0')) * 30);
    lblExplicacao = new QLabel(this);
    lblExplicacao->setWordWrap(true);
    layout->addWidget(caption);
    layout->addWidget(edtCaixa);
    layout->addWidget(lblExplicacao);

    auto *buttons = new QHBoxLayout;
    btnReimprimir = new QPushButton(tr("Reimprimir"), this);
    btnReimprimir->setObjectName(QStringLiteral("btnReimprimir"));
    btnReimprimir->setDefault(true);
    btnCancelar = new QPushButton(tr("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Buttons to hit from the line.
    const QSize large(qMax(180, pointSize * 10), qMax(60, pointSize * 3));
    for (QPushButton *button : {btnReimprimir, btnCancelar}) {
        button->setMinimumSize(large);
        button->setFont(bold);
    }
    buttons->addStretch();
    buttons->addWidget(btnReimprimir);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);

    connect(btnReimprimir, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstCaixas, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            edtCaixa->setText(item->data(Qt::UserRole).toString());
    });
    connect(edtCaixa, &QLineEdit::textChanged, this, &ReprintDialog::explain);
    explain();
    edtCaixa->selectAll();
    edtCaixa->setFocus();
}

QString ReprintDialog::numeroCaixa() const
{
    return edtCaixa->text().trimmed();
}

bool ReprintDialog::isOwed() const
{
    return m_owed.contains(numeroCaixa());
}

void ReprintDialog::explain()
{
    btnReimprimir->setEnabled(!numeroCaixa().isEmpty());
    lblExplicacao->setText(isOwed() ? tr("Esta caixa está sem etiqueta: a etiqueta dela é impressa na impressora da "
                                         "estação como a sua primeira etiqueta.")
                                    : tr("A etiqueta guardada desta caixa é impressa de novo na impressora da estação e "
                                         "registrada como segunda via. A caixa não é alterada."));
}

} // namespace prodauto::station
