/*
 * Turns the newest package row of the journal into a coloured band: showNewest reads the row's
 * cells, settles on one verdict from its error code, and sets texts, visibility and background to
 * match. noteWeighing only stores a weighing; it reaches the screen at the next showNewest, and
 * only beside the row with the same reading, so it has to be noted before that call. The getters
 * report what the last showNewest left behind.
 */
#include "lastpackagepanel.h"

#include "errortexts.h"
#include "floortext.h"
#include "journalmodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>

#include <type_traits>

namespace prodauto::station {

namespace {

// `lines` goes to a FloorLabel only; a plain QLabel ignores it. Plain text format keeps a "<" in a
// product description or reason from being taken for markup.
template<typename Label = QLabel>
Label *bandLabel(QWidget *parent, const QString &name, Qt::Alignment alignment, int lines = 1)
{
    Label *label = nullptr;
    if constexpr (std::is_same_v<Label, FloorLabel>)
        label = new FloorLabel(lines, parent);
    else
        label = new Label(parent);
    label->setObjectName(name);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    // An explicit minimum replaces the one a layout takes from the label's text, so a long product
    // name cannot force the band wider.
    label->setMinimumWidth(1);
    return label;
}

// The codes for which showNewest looks for a noted weighing; with another code the journal's own
// weight stays and no range appears.
bool isWeightReject(int code)
{
    return code == 3 || code == 7 || code == 8 || code == 9 || code == 15;
}

// Three decimals whatever the value: 12.5 gives "12,500" in a locale with a decimal comma.
QString kilograms(const QLocale &locale, double value)
{
    return locale.toString(value, 'f', 3);
}

} // namespace

// The labels are children of the panel, which deletes them with itself. Until the first showNewest
// the band is grey, its labels are empty and the verdict is None.
LastPackagePanel::LastPackagePanel(QWidget *parent)
    : QFrame(parent)
    , lblResultado(bandLabel<FloorLabel>(this, QStringLiteral("lblUltimoResultado"), Qt::AlignLeft, 2))
    , lblPeso(bandLabel(this, QStringLiteral("lblUltimoPeso"), Qt::AlignRight))
    , lblCaixa(bandLabel<FloorLabel>(this, QStringLiteral("lblUltimaCaixa"), Qt::AlignLeft))
    , lblLimites(bandLabel(this, QStringLiteral("lblPesoPermitido"), Qt::AlignRight))
    , lblOrientacao(bandLabel<FloorLabel>(this, QStringLiteral("lblOrientacao"), Qt::AlignLeft, 1))
{
    setObjectName(QStringLiteral("pnUltimaCaixa"));
    setFrameShape(QFrame::NoFrame);
    // Without this the Window colour that setColour puts in the palette would not be painted
    // behind the labels.
    setAutoFillBackground(true);
    // The result across the whole width (two lines for a long reason); under it the box, the
    // range allowed and the weight whole on the right; then what to do.
    lblPeso->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    lblLimites->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 2, 12, 4);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(0);
    layout->addWidget(lblResultado, 0, 0, 1, 3);
    layout->addWidget(lblCaixa, 1, 0);
    layout->addWidget(lblLimites, 1, 1, Qt::AlignBottom);
    layout->addWidget(lblPeso, 1, 2);
    layout->addWidget(lblOrientacao, 2, 0, 1, 3);
    // Only the box column stretches: it takes the spare width, which keeps the range and the
    // weight at the right edge.
    layout->setColumnStretch(0, 1);
    setColour(QColor(0x60, 0x60, 0x60));
}

// Result and weight share the status size, the other three labels the equipment size; both fonts
// are fitted from the same condensed base.
void LastPackagePanel::setTextSizes(const FloorTextSizes &sizes)
{
    const QFont base = condensed(QFont(QStringLiteral("DejaVu Sans")));
    QFont large = fontWithCapHeight(base, sizes.status);
    large.setBold(true);
    lblResultado->setFont(large);
    lblPeso->setFont(large);
    QFont detail = fontWithCapHeight(base, sizes.equipment);
    detail.setBold(true);
    lblCaixa->setFont(detail);
    lblLimites->setFont(detail);
    lblOrientacao->setFont(detail);
}

// One weighing is held, and a later one replaces it. Nothing is redrawn here, and there is no
// lock, so the call belongs on the panel's own thread.
void LastPackagePanel::noteWeighing(const PackageWeighing &weighing)
{
    m_weighing = weighing;
}

// Rebuilds the whole band on each call, so nothing of the previous package stays except the noted
// weighing. The range and the action are emptied first because only some verdicts fill them again.
void LastPackagePanel::showNewest(const JournalModel &journal)
{
    const int row = journal.newestPackageRow();
    lblLimites->clear();
    lblOrientacao->setFullText(QString());
    lblOrientacao->hide();
    if (row < 0) {
        m_verdictKind = Verdict::None;
        m_box.clear();
        m_product.clear();
        lblResultado->setFullText(tr("Última caixa: -"));
        lblPeso->clear();
        lblPeso->hide();
        lblCaixa->setFullText(QString());
        lblCaixa->hide();
        setColour(QColor(0x60, 0x60, 0x60));
        return;
    }
    // Takes the display text, already formatted by the model; the message below is read raw
    // because its code and reason are worked out from it.
    const auto shown = [&](JournalModel::Column column) { return journal.index(row, column).data().toString(); };
    QString box = shown(JournalModel::Numero);
    // A row without a box number is named by its serial cell, and by "-" when that is empty too.
    if (box.isEmpty())
        box = shown(JournalModel::Serial);
    m_box = tr("Caixa %1").arg(box.isEmpty() ? QStringLiteral("-") : box);
    const QString code = shown(JournalModel::Produto);
    const QString description = shown(JournalModel::Descricao);
    m_product = description.isEmpty() ? code : code + QStringLiteral(" - ") + description;
    lblCaixa->setFullText(m_product.isEmpty() ? m_box : m_box + QStringLiteral("  ·  ") + m_product);
    lblCaixa->show();
    const QString weight = shown(JournalModel::PesoLiquido);
    lblPeso->setText(weight.isEmpty() ? QString() : tr("%1 kg").arg(weight));
    lblPeso->setVisible(!weight.isEmpty());

    const QString mensagem = journal.rawValue(row, JournalModel::Mensagem).toString();
    // -1 stands for a row that was not refused, which leads to the green branch and to no action
    // text.
    const int errorCode = journal.isRejected(row) ? journalErrorCode(mensagem) : -1;
    if (errorCode < 0) {
        m_verdictKind = Verdict::Accepted;
        lblResultado->setFullText(tr("ACEITA"));
        setColour(acceptedColour());
    } else if (errorCode == sampleCode) {
        // A sample also comes through isRejected and differs only by its code, so it is picked out
        // before the branch that paints everything else red.
        m_verdictKind = Verdict::Sample;
        lblResultado->setFullText(tr("AMOSTRA"));
        setColour(sampleColour());
    } else {
        m_verdictKind = Verdict::Rejected;
        lblResultado->setFullText(tr("REJEITADA – %1").arg(journalReasonInWords(mensagem)));
        setColour(rejectedColour());
        // A box refused for its weight: what it weighed against what it had to weigh.
        if (isWeightReject(errorCode) && !m_weighing.reading.isEmpty()
            && journal.reading(row).toString() == m_weighing.reading) {
            // The matching reading ties the weighing to this row; the test for an empty one keeps
            // the initial, never noted weighing from matching a row without a reading. A net of
            // 12.34 against 12.5 to 13 shows "12,340 kg" and "permitido 12,500 a 13,000 kg" with a
            // decimal comma.
            lblPeso->setText(tr("%1 kg").arg(kilograms(locale(), m_weighing.net)));
            lblPeso->show();
            lblLimites->setText(tr("permitido %1 a %2 kg").arg(kilograms(locale(), m_weighing.minimum), kilograms(locale(), m_weighing.maximum)));
        }
    }
    // Samples are asked about too, their code not being negative; an empty answer hides the line.
    const QString action = errorCode >= 0 ? rejectAction(errorCode) : QString();
    lblOrientacao->setFullText(action);
    lblOrientacao->setVisible(!action.isEmpty());
}

// White is set on each label as well as on the panel, so the text does not depend on what a label
// inherits.
void LastPackagePanel::setColour(const QColor &background)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    for (QLabel *label : std::initializer_list<QLabel *>{lblResultado, lblPeso, lblCaixa, lblLimites, lblOrientacao}) {
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(text);
    }
}

QString LastPackagePanel::boxText() const { return m_box; }
QString LastPackagePanel::productText() const { return m_product; }
// Includes the unit, and gives the noted net weight where showNewest put it in place of the
// journal's.
QString LastPackagePanel::weightText() const { return lblPeso->text(); }
QString LastPackagePanel::verdictText() const { return lblResultado->fullText(); }
QString LastPackagePanel::limitsText() const { return lblLimites->text(); }
QString LastPackagePanel::actionText() const { return lblOrientacao->fullText(); }
QColor LastPackagePanel::colour() const { return palette().color(QPalette::Window); }

} // namespace prodauto::station
