#include "journalgrid.h"

#include "floortext.h"
#include "journalmodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>

namespace prodauto::station {

namespace {

// Smallest and largest sizes taken from the setting.
constexpr int smallestPointSize = 8;
constexpr int largestPointSize = 48;

// The columns shown at every width, and the others in the order they give way.
constexpr std::array alwaysShown{JournalModel::Registro, JournalModel::Serial, JournalModel::Produto,
                                 JournalModel::PesoLiquido};
constexpr std::array shownWhileTheyFit{JournalModel::Descricao, JournalModel::Numero, JournalModel::PesoBruto,
                                       JournalModel::Tara, JournalModel::Qtd, JournalModel::OP};
// The message keeps at least this share of the viewport (and its caption's width).
constexpr double messageShare = 0.3;
// A description wider than this many average characters is cut (its tooltip has it whole).
constexpr int descriptionChars = 28;
// What the line sent may be long: the serial column cuts it here.
constexpr int serialChars = 12;
// The rows whose text sets a column's width (the newest ones, at the top), and the room
// a cell keeps around its text.
constexpr int measuredRows = 100;
constexpr int cellMargins = 16;

// A cell cut short in its middle: the distinguishing digits of a serial are its last ones.
class MiddleElided : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

} // namespace

int stationFontPointSize(const QWidget *widget)
{
    bool ok = false;
    const int configured = QSettings().value(QStringLiteral("station/fontPointSize")).toInt(&ok);
    // The grid reads from the line: a setting may make it larger, never smaller than that.
    const int readable = pointSizeForCapHeight(QFont(QStringLiteral("Verdana")), FloorTextSizes::forWidget(widget).grid);
    if (ok && configured >= smallestPointSize && configured <= largestPointSize)
        return qMax(configured, readable);
    return readable;
}

JournalGridFit::JournalGridFit(QTableView *view)
    : QObject(view)
    , m_view(view)
    , m_fitLater(new QTimer(this))
{
    m_fitLater->setSingleShot(true);
    m_fitLater->setInterval(0);
    connect(m_fitLater, &QTimer::timeout, this, &JournalGridFit::fit);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setItemDelegateForColumn(JournalModel::Serial, new MiddleElided(m_view));
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->viewport()->installEventFilter(this);
    if (QAbstractItemModel *model = m_view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &JournalGridFit::fit);
        connect(model, &QAbstractItemModel::rowsInserted, m_fitLater, qOverload<>(&QTimer::start));
    }
}

void JournalGridFit::setPointSize(int pointSize)
{
    QFont font = m_view->font();
    font.setPointSize(pointSize);
    m_view->setFont(font);
    QFont headerFont = font;
    headerFont.setBold(true);
    m_view->horizontalHeader()->setFont(headerFont);
    fit();
}

void JournalGridFit::fit()
{
    if (m_fitting) {
        // The viewport changed under the fitting (a scroll bar came or went): once more.
        m_again = true;
        return;
    }
    m_fitting = true;
    do {
        m_again = false;
        fitOnce();
    } while (m_again);
    m_fitting = false;
}

void JournalGridFit::fitOnce()
{
    QHeaderView *header = m_view->horizontalHeader();
    const QFontMetrics metrics(m_view->font());
    const int rowHeight = metrics.height() * 3 / 2;
    m_view->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight);

    const QAbstractItemModel *model = m_view->model();
    const int rowsMeasured = model ? qMin(model->rowCount(), measuredRows) : 0;
    const auto contentWidth = [&](int column) {
        int width = header->sectionSizeHint(column);
        for (int row = 0; row < rowsMeasured; ++row)
            width = qMax(width, metrics.horizontalAdvance(model->index(row, column).data().toString()) + cellMargins);
        return width;
    };
    // The width of the viewport without a vertical scroll bar decision in between.
    int available = m_view->viewport()->width();
    int used = 0;
    for (const JournalModel::Column column : alwaysShown) {
        int width = contentWidth(column);
        if (column == JournalModel::Serial)
            width = qMin(width, metrics.averageCharWidth() * serialChars + cellMargins);
        m_view->setColumnHidden(column, false);
        m_view->setColumnWidth(column, width);
        used += m_view->columnWidth(column);  // the header keeps a least width of its own
    }
    const int messageMinimum = qMax(int(available * messageShare), contentWidth(JournalModel::Mensagem) / 4);
    for (const JournalModel::Column column : shownWhileTheyFit) {
        int width = contentWidth(column);
        if (column == JournalModel::Descricao)
            width = qMin(width, metrics.averageCharWidth() * descriptionChars);
        width = qMax(width, header->minimumSectionSize());
        const bool fits = used + width + messageMinimum <= available;
        m_view->setColumnHidden(column, !fits);
        if (fits) {
            m_view->setColumnWidth(column, width);
            used += width;
        }
    }
    m_view->setColumnHidden(JournalModel::Mensagem, false);
    m_view->setColumnWidth(JournalModel::Mensagem, qMax(available - used, metrics.averageCharWidth() * 8));
}

bool JournalGridFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

} // namespace prodauto::station
