#include "reprintdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace prodauto::station {

ReprintDialog::ReprintDialog(const QString &numeroCaixa, int pointSize, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_ReimprimirEtiqueta"));
    setWindowTitle(tr("Reimprimir etiqueta"));
    QFont base = font();
    base.setPointSize(qMax(12, pointSize));
    setFont(base);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *caption = new QLabel(tr("Número da caixa"), this);
    QFont bold = base;
    bold.setBold(true);
    caption->setFont(bold);
    edtCaixa = new QLineEdit(numeroCaixa, this);
    edtCaixa->setObjectName(QStringLiteral("edtCaixa"));
    edtCaixa->setMinimumWidth(QFontMetrics(base).horizontalAdvance(QLatin1Char('0')) * 30);
    lblExplicacao = new QLabel(tr("A etiqueta guardada desta caixa é impressa de novo na impressora da estação e "
                                  "registrada como segunda via. A caixa não é alterada."),
                               this);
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
    const auto enable = [this] { btnReimprimir->setEnabled(!this->numeroCaixa().isEmpty()); };
    connect(edtCaixa, &QLineEdit::textChanged, this, enable);
    enable();
    edtCaixa->selectAll();
    edtCaixa->setFocus();
}

QString ReprintDialog::numeroCaixa() const
{
    return edtCaixa->text().trimmed();
}

} // namespace prodauto::station
