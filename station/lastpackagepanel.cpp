#include "lastpackagepanel.h"

#include "journalmodel.h"

#include <QGridLayout>
#include <QLabel>

namespace prodauto::station {

namespace {

QLabel *panelLabel(QWidget *parent, const QString &name, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

LastPackagePanel::LastPackagePanel(QWidget *parent)
    : QFrame(parent)
    , m_box(panelLabel(this, QStringLiteral("lblUltimaCaixa"), Qt::AlignLeft))
    , m_product(panelLabel(this, QStringLiteral("lblUltimoProduto"), Qt::AlignLeft))
    , m_weight(panelLabel(this, QStringLiteral("lblUltimoPeso"), Qt::AlignRight))
    , m_verdict(panelLabel(this, QStringLiteral("lblUltimoResultado"), Qt::AlignLeft))
{
    setObjectName(QStringLiteral("pnUltimaCaixa"));
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);
    m_verdict->setWordWrap(true);
    m_product->setMinimumWidth(1);
    m_verdict->setMinimumWidth(1);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setVerticalSpacing(2);
    m_weight->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(m_box, 0, 0);
    layout->addWidget(m_weight, 0, 1);
    layout->addWidget(m_product, 1, 0, 1, 2);
    layout->addWidget(m_verdict, 2, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
}

void LastPackagePanel::setPointSize(int pointSize)
{
    QFont large = font();
    large.setPointSize(pointSize * 5 / 4);
    large.setBold(true);
    m_box->setFont(large);
    m_weight->setFont(large);
    QFont normal = font();
    normal.setPointSize(pointSize);
    m_product->setFont(normal);
    QFont verdict = normal;
    verdict.setBold(true);
    m_verdict->setFont(verdict);
    // Room for the box line, the product and a message of two lines.
    const QMargins margins = layout()->contentsMargins();
    setMinimumHeight(QFontMetrics(large).height() + QFontMetrics(normal).height() + 2 * QFontMetrics(verdict).height()
                     + 4 + margins.top() + margins.bottom() + 2 * frameWidth());
}

void LastPackagePanel::showNewest(const JournalModel &journal)
{
    const int row = journal.newestPackageRow();
    QColor colour(Qt::white);
    if (row < 0) {
        m_box->setText(tr("Última caixa: -"));
        m_product->clear();
        m_weight->clear();
        m_verdict->clear();
        m_verdict->setToolTip(QString());
    } else {
        const auto shown = [&](JournalModel::Column column) {
            return journal.index(row, column).data().toString();
        };
        QString box = shown(JournalModel::Numero);
        if (box.isEmpty())
            box = shown(JournalModel::Serial);
        m_box->setText(tr("Caixa %1").arg(box.isEmpty() ? QStringLiteral("-") : box));
        const QString code = shown(JournalModel::Produto);
        const QString description = shown(JournalModel::Descricao);
        m_product->setText(description.isEmpty() ? code : code + QStringLiteral(" - ") + description);
        m_product->setToolTip(m_product->text());
        const QString weight = shown(JournalModel::PesoLiquido);
        m_weight->setText(weight.isEmpty() ? QString() : tr("%1 kg").arg(weight));
        const bool rejected = journal.isRejected(row);
        m_verdict->setText(rejected ? journal.index(row, JournalModel::Mensagem).data().toString().trimmed() : tr("Aceita"));
        m_verdict->setToolTip(m_verdict->text());
        const QColor rowColour = JournalModel::rowColour(journal.rawValue(row, JournalModel::Mensagem));
        if (rowColour.isValid())
            colour = rowColour;
    }
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
}

QString LastPackagePanel::boxText() const { return m_box->text(); }
QString LastPackagePanel::productText() const { return m_product->text(); }
QString LastPackagePanel::weightText() const { return m_weight->text(); }
QString LastPackagePanel::verdictText() const { return m_verdict->text(); }
QColor LastPackagePanel::colour() const { return palette().color(QPalette::Window); }

} // namespace prodauto::station
