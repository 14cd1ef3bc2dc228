/*
 * Lets the operator choose a box number and shows what printing it will mean. The text field holds
 * the choice: picking in the list just writes into it, and numeroCaixa and isOwed read from it. A
 * change of the field runs explain, which updates the button and the explanation at once and
 * starts a short delay before showLabel fetches the drawing. The drawing area stays hidden until
 * setLabelSource is given a source. The dialog prints nothing itself; the caller reads the choice
 * after it is accepted.
 */
#include "reprintdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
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

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(12);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    outer->addLayout(columns);
    auto *layout = new QVBoxLayout;
    layout->setSpacing(12);
    columns->addLayout(layout, 1);

    // The boxes to pick from: those owing their label first, then the one offered.
    lstCaixas = new QListWidget(this);
    lstCaixas->setObjectName(QStringLiteral("lstCaixas"));
    // The item's text may carry a suffix, so the bare number is stored under Qt::UserRole for the
    // field to take.
    const auto addBox = [this](const QString &box, bool owed) {
        auto *item = new QListWidgetItem(owed ? tr("%1 - sem etiqueta").arg(box) : box, lstCaixas);
        item->setData(Qt::UserRole, box);
        if (owed)
            item->setForeground(QColor(0xB0, 0x00, 0x00));
    };
    for (const QString &box : std::as_const(m_owed))
        addBox(box, true);
    const QString offered = numeroCaixa.trimmed();
    // An offered box that also owes its label is already listed, and is not added a second time.
    if (!offered.isEmpty() && !m_owed.contains(offered))
        addBox(offered, false);
    const QFontMetrics metrics(base);
    // Room for about six rows, plus 8 pixels for the frame; a longer list scrolls instead of
    // pushing the field down.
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
    // An owed box comes before the offered one: with "A1" owed and "B2" offered, the field opens
    // with "A1".
    edtCaixa = new QLineEdit(m_owed.isEmpty() ? offered : m_owed.constFirst(), this);
    edtCaixa->setObjectName(QStringLiteral("edtCaixa"));
    edtCaixa->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('0')) * 30);
    lblExplicacao = new QLabel(this);
    lblExplicacao->setWordWrap(true);
    layout->addWidget(caption);
    layout->addWidget(edtCaixa);
    layout->addWidget(lblExplicacao);
    layout->addStretch();

    // The label as it will print, as tall as the screen leaves room for.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    // Leaves 300 pixels for the rest of the dialog, within 240 to 720: a 768 pixel screen gives
    // 468, 1080 gives 720 and 500 gives 240.
    m_labelHeight = qBound(240, screenHeight - 300, 720);
    auto *labelColumn = new QVBoxLayout;
    lblEtiqueta = new QLabel(this);
    lblEtiqueta->setObjectName(QStringLiteral("lblEtiqueta"));
    lblEtiqueta->setAlignment(Qt::AlignCenter);
    lblEtiqueta->setMinimumSize(m_labelHeight * 2 / 3, m_labelHeight);
    lblEtiqueta->setStyleSheet(QStringLiteral("QLabel { background: #d8d8d8; border: 1px solid #808080; }"));
    lblSobreEtiqueta = new QLabel(this);
    lblSobreEtiqueta->setObjectName(QStringLiteral("lblSobreEtiqueta"));
    lblSobreEtiqueta->setWordWrap(true);
    lblSobreEtiqueta->setMaximumWidth(m_labelHeight * 2 / 3);
    labelColumn->addWidget(lblEtiqueta);
    labelColumn->addWidget(lblSobreEtiqueta);
    columns->addLayout(labelColumn);
    lblEtiqueta->setVisible(false);
    lblSobreEtiqueta->setVisible(false);
    // Each change of the field restarts the 250 ms, so typing a long number asks the label source
    // once, after the last key, not for each partial number.
    m_labelDelay.setSingleShot(true);
    m_labelDelay.setInterval(250);
    connect(&m_labelDelay, &QTimer::timeout, this, &ReprintDialog::showLabel);

    auto *buttons = new QHBoxLayout;
    btnReimprimir = new QPushButton(tr("Reimprimir"), this);
    btnReimprimir->setObjectName(QStringLiteral("btnReimprimir"));
    btnReimprimir->setDefault(true);
    btnCancelar = new QPushButton(tr("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Buttons to hit from the line.
    const QSize large(qMax(180, pointSize * 10), qMax(60, pointSize * 3));
    // With a point size of 20 the buttons are at least 200 by 60 pixels; smaller fonts still get
    // 180 by 60.
    for (QPushButton *button : {btnReimprimir, btnCancelar}) {
        button->setMinimumSize(large);
        button->setFont(bold);
    }
    buttons->addStretch();
    buttons->addWidget(btnReimprimir);
    buttons->addWidget(btnCancelar);
    outer->addLayout(buttons);

    connect(btnReimprimir, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The item is null when the list loses its current row, and the field then keeps its text.
    // Typing in the field does not move the list's selection back.
    connect(lstCaixas, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            edtCaixa->setText(item->data(Qt::UserRole).toString());
    });
    connect(edtCaixa, &QLineEdit::textChanged, this, &ReprintDialog::explain);
    // The field got its first text before textChanged was connected, so the button and the
    // explanation are set up by hand here.
    explain();
    // With the text selected, the first key typed replaces the suggested number.
    edtCaixa->selectAll();
    edtCaixa->setFocus();
}

QString ReprintDialog::numeroCaixa() const
{
    return edtCaixa->text().trimmed();
}

// Compares the trimmed text exactly, case included, so a number typed only in part counts as not
// owed.
bool ReprintDialog::isOwed() const
{
    return m_owed.contains(numeroCaixa());
}

// The label is drawn at once here, without the delay used for typing. An empty source hides the
// drawing area again.
void ReprintDialog::setLabelSource(LabelSource source)
{
    m_labelSource = std::move(source);
    lblEtiqueta->setVisible(bool(m_labelSource));
    lblSobreEtiqueta->setVisible(bool(m_labelSource));
    showLabel();
}

void ReprintDialog::showLabel()
{
    if (!m_labelSource)
        return;
    const QString box = numeroCaixa();
    // The source is not asked for an empty field, nor for an owed box, whose label is made when it
    // is printed.
    const QList<labels::LabelDrawing> drawn = box.isEmpty() || isOwed() ? QList<labels::LabelDrawing>() : m_labelSource(box);
    if (drawn.isEmpty()) {
        lblEtiqueta->setPixmap(QPixmap());
        lblSobreEtiqueta->setText(isOwed() ? tr("Caixa sem etiqueta: a etiqueta dela é feita quando for impressa.")
                                           : tr("A etiqueta desta caixa não está no arquivo de etiquetas desta estação."));
        return;
    }
    // The first of the box's labels, whole, on its paper.
    const QImage &image = drawn.constFirst().image;
    // Measured from the minimum size set in the constructor, less 8 pixels for the border, so the
    // drawing does not depend on the layout having run. A minimum of 160 by 240 leaves 152 by 232,
    // and the image keeps its proportions inside that.
    const QSize room = lblEtiqueta->minimumSize() - QSize(8, 8);
    lblEtiqueta->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    lblSobreEtiqueta->setText(drawn.size() > 1 ? tr("Etiqueta %1 de %2").arg(1).arg(drawn.size()) : tr("Etiqueta guardada"));
}

void ReprintDialog::explain()
{
    if (m_labelSource)
        m_labelDelay.start();
    // Blanks alone count as empty. As the default button is then disabled, Enter does not accept
    // the dialog without a number.
    btnReimprimir->setEnabled(!numeroCaixa().isEmpty());
    lblExplicacao->setText(isOwed() ? tr("Esta caixa está sem etiqueta: a etiqueta dela é impressa na impressora da "
                                         "estação como a sua primeira etiqueta.")
                                    : tr("A etiqueta guardada desta caixa é impressa de novo na impressora da estação e "
                                         "registrada como segunda via. A caixa não é alterada."));
}

} // namespace prodauto::station
