/*
 * Builds the search window and runs its searches. SearchDialog makes the widgets, keys and grid,
 * and leaves the search and the title click to its subclasses; WordSearchDialog turns a column, an
 * operator and a word into a filter on its statement. A subclass builds the statement, opens it,
 * applies the style and then calls chooseRow(), in that order, because the column list comes from
 * the opened query. Rows are numbered in DataSource1, while the grid shows them through a proxy
 * that may reorder them, so positions are mapped between the two.
 */
#include "searchdialog.h"

#include "common/exceptionguard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace prodauto::dialogs {

namespace {

// The hourglass while a statement runs, restored on every way out.
QPushButton *toolButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // In a dialog, Enter would otherwise press an auto-default button, while here Enter belongs to
    // the actions OK1 and Localizar1.
    button->setAutoDefault(false);
    button->setMinimumSize(70, 26);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

// Qt tells the main Return key from Enter on the keypad, so both are listed.
const QList<QKeySequence> enterKeys{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};

} // namespace

WaitCursor::WaitCursor()
{
    // Qt keeps override cursors on a stack, so nested objects work as long as each set is matched
    // by one restore, which the destructor does.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

QString SearchDialog::text(const char *source)
{
    // The context is fixed, so subclasses find their captions in the same place as the base class.
    return QCoreApplication::translate("prodauto::dialogs::SearchDialog", source);
}

SearchDialog::SearchDialog(QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    resize(640, 440);

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAutoFillBackground(true);
    QPalette white = ToolBar1->palette();
    white.setColor(QPalette::Window, Qt::white);
    ToolBar1->setPalette(white);
    B_OK = toolButton(ToolBar1, "B_OK");
    B_Cancela = toolButton(ToolBar1, "B_Cancela");
    B_Localiza = toolButton(ToolBar1, "B_Localiza");
    B_Tabela = toolButton(ToolBar1, "B_Tabela");
    B_Tabela->hide();
    auto *tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->addWidget(B_OK);
    tools->addWidget(B_Cancela);
    tools->addWidget(B_Localiza);
    tools->addWidget(B_Tabela);
    tools->addStretch();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_panelLayout = new QGridLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));

    DataSource1 = new QueryTableModel(this);
    m_displayOrder = new QSortFilterProxyModel(this);
    m_displayOrder->setSourceModel(DataSource1);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_displayOrder);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The selected row has the same dark blue in the active and inactive colour groups, so it
    // stays just as visible while the focus is on the search word.
    QPalette rows = DBGrid1->palette();
    rows.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    rows.setColor(QPalette::HighlightedText, Qt::white);
    rows.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    rows.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(rows);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QString());
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    // F3 and Esc work from anywhere in the window. For that the actions are added to the dialog
    // itself as well as to the menu.
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Pesquisar1);
    OK1 = PopupMenu1->addAction(QString());
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcuts(enterKeys);
    // Enter confirms only while the grid itself has the focus. Localizar1 uses the same keys,
    // limited to the panel and its children, so the two do not become ambiguous.
    OK1->setShortcutContext(Qt::WidgetShortcut);
    DBGrid1->addAction(OK1);
    Cancela1 = PopupMenu1->addAction(QString());
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    addAction(Cancela1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QString());
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcuts(enterKeys);
    Localizar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Panel1->addAction(Localizar1);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(B_OK, &QPushButton::clicked, this, [this] { B_OKClick(); });
    connect(B_Cancela, &QPushButton::clicked, this, [this] { B_CancelaClick(); });
    connect(B_Localiza, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    connect(Pesquisar1, &QAction::triggered, this, [this] { guarded([this] { search(); }); });
    connect(OK1, &QAction::triggered, this, [this] { B_OKClick(); });
    connect(Cancela1, &QAction::triggered, this, [this] { B_CancelaClick(); });
    connect(Localizar1, &QAction::triggered, this, [this] {
        guarded([this] { search(); });
        // A search that finds a single row may already have closed the dialog. If it is still
        // open, the focus moves to the grid, so that the next Enter confirms the row.
        if (isVisible())
            DBGrid1->setFocus();
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(Panel1->mapToGlobal(pos)); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // The hook of the subclass runs before the dialog closes, so it still sees the grid and
        // its current row.
        guarded([this] { rowDoubleClicked(currentRow()); });
        B_OKClick();
    });
    // The section is the logical column, which equals the column of DataSource1 because the proxy
    // reorders rows only.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        guarded([this, section] { titleClick(section); });
    });

    // Named with its class because the widgets of a subclass do not exist yet. Each subclass calls
    // its own version at the end of its constructor.
    SearchDialog::retranslate();
}

void SearchDialog::retranslate()
{
    setWindowTitle(text("Pesquisa "));
    B_OK->setText(text("&OK"));
    B_Cancela->setText(text("&Cancela"));
    if (B_Localiza)
        B_Localiza->setText(text("&Localizar"));
    B_Tabela->setText(text("&Tabela"));
    Pesquisar1->setText(text("&Localizar"));
    OK1->setText(text("OK"));
    Cancela1->setText(text("Cancela"));
    Localizar1->setText(text("Localizar"));
}

void SearchDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void SearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Queued, so that formShown() runs from the event loop after the show event has been handled.
    // It is queued again at each show event, and dropped if the dialog is destroyed first.
    QMetaObject::invokeMethod(this, [this] { guarded([this] { formShown(); }); }, Qt::QueuedConnection);
}

void SearchDialog::B_OKClick()
{
    done(QDialog::Accepted);
}

void SearchDialog::B_CancelaClick()
{
    done(QDialog::Rejected);
}

int SearchDialog::currentRow() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    // Without a current cell the first row shown counts as current. The row count is tested first
    // because constFirst() needs a non-empty list.
    if (!current.isValid())
        return DataSource1->rowCount() > 0 ? rowsInDisplayOrder().constFirst() : -1;
    return m_displayOrder->mapToSource(current).row();
}

void SearchDialog::setCurrentRow(int row)
{
    const QModelIndex source = DataSource1->index(row, 0);
    if (!source.isValid())
        return;
    QModelIndex shown = m_displayOrder->mapFromSource(source);
    // The cursor goes to the first visible column of the row: if column 0 is a hidden ROWID, it
    // lands on column 1.
    for (int c = 0; c < m_displayOrder->columnCount(); ++c) {
        if (!DBGrid1->isColumnHidden(c)) {
            shown = shown.siblingAtColumn(c);
            break;
        }
    }
    DBGrid1->setCurrentIndex(shown);
    DBGrid1->selectRow(shown.row());
}

QList<int> SearchDialog::rowsInDisplayOrder() const
{
    QList<int> rows;
    // If rows 0, 1 and 2 hold 30, 10 and 20 and the grid sorts them ascending, the result is 1, 2,
    // 0.
    for (int r = 0; r < m_displayOrder->rowCount(); ++r)
        rows << m_displayOrder->mapToSource(m_displayOrder->index(r, 0)).row();
    return rows;
}

void SearchDialog::showRows(db::SqlQuery &query)
{
    // The order matters: loading resets the model and drops the cursor, hiding needs the new
    // column names, and setCurrentRow() needs to know which columns are hidden.
    DataSource1->load(query);
    hideColumns();
    if (DataSource1->rowCount() > 0)
        setCurrentRow(rowsInDisplayOrder().constFirst());
}

void SearchDialog::hideColumns()
{
    // Sets both states, so a column hidden for the previous statement shows again when another
    // name takes its place.
    for (int c = 0; c < DataSource1->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, columnHidden(c));
}

QWidget *SearchDialog::radioRow(const QList<std::pair<QRadioButton **, const char *>> &buttons)
{
    auto *row = new QWidget(Panel1);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[button, name] : buttons) {
        *button = new QRadioButton(row);
        (*button)->setObjectName(QLatin1String(name));
        layout->addWidget(*button);
    }
    layout->addStretch();
    if (!buttons.isEmpty())
        (*buttons.constFirst().first)->setChecked(true);
    return row;
}

bool SearchDialog::columnHidden(int) const
{
    return false;
}

void SearchDialog::sortInGrid()
{
    m_displayOrder->setSortRole(QueryTableModel::SortRole);
    // Enabling sorting sorts at once by the header's indicator. Section -1 means no column, so the
    // rows keep the order of the statement until the first title click.
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBGrid1->setSortingEnabled(true);
}

// ---------------------------------------------------------------------------------------

WordSearchDialog::WordSearchDialog(const Behaviour &behaviour, QWidget *parent)
    : SearchDialog(parent)
    , m_behaviour(behaviour)
{
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(150);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The operator is stored as item data because retranslate() replaces the visible text;
    // conditionFor() reads the data.
    for (const QString &operador : m_behaviour.operators)
        ComboBox2->addItem(operador, operador);
    QWidget *cases = radioRow({{&RadioMaiuscula, "RadioMaiuscula"}, {&RadioMinuscula, "RadioMinuscula"},
                               {&RadioIdentico, "RadioIdentico"}});

    QGridLayout *panel = panelLayout();
    panel->addWidget(ComboBox1, 0, 0);
    panel->addWidget(ComboBox2, 0, 1);
    panel->addWidget(Word_Search, 0, 2);
    panel->addWidget(cases, 1, 0, 1, 2);
    panel->setColumnStretch(2, 1);

    if (m_behaviour.searchNeedsWord) {
        // Word_Search starts empty, so the button starts disabled. F3 and Enter do not go through
        // the button, which is why search() tests the word again.
        B_Localiza->setEnabled(false);
        connect(Word_Search, &QLineEdit::textChanged, this,
                [this](const QString &word) { B_Localiza->setEnabled(!word.isEmpty()); });
    }
    WordSearchDialog::retranslate();
}

void WordSearchDialog::retranslate()
{
    SearchDialog::retranslate();
    RadioMaiuscula->setText(text("&Maiúsculas"));
    RadioMinuscula->setText(text("Mi&núsculas"));
    RadioIdentico->setText(text("&Idêntico"));
    // Only the item text changes. The translation starts from the stored operator each time, so
    // switching languages repeatedly does not translate a translation.
    for (int i = 0; i < ComboBox2->count(); ++i)
        ComboBox2->setItemText(i, text(ComboBox2->itemData(i).toString().toUtf8().constData()));
}

bool WordSearchDialog::isRowId(const QString &column)
{
    return column.toUpper() == QLatin1String("ROWID");
}

SearchPredicate WordSearchDialog::Predicado(const QString &operador, const QString &valor) const
{
    return searchPredicate(operador, valor);
}

void WordSearchDialog::buildStatement(const QString &head, const QString &sql, const QString &tail)
{
    // A value bound for the previous statement must not stay with the new one. Nothing runs until
    // openStatement() is called.
    Query.clearBindings();
    m_statement = SearchStatement(head, sql, tail);
}

void WordSearchDialog::openStatement()
{
    Query.setSql(m_statement.text());
    Query.exec();
    // Taken after exec(), so that a statement that fails leaves the previous column names in
    // place.
    m_columns = Query.columns();
    showRows(Query);
    // An empty result says nothing about the column types, so the earlier list stays. After a
    // search without hits, a number typed for the same column is still compared as a number.
    if (DataSource1->rowCount() > 0) {
        m_numberColumns.clear();
        for (int c = 0; c < DataSource1->columnCount(); ++c) {
            if (DataSource1->isNumberField(c))
                m_numberColumns << DataSource1->fieldNames().at(c);
        }
    }
}

WordSearchDialog::StatementState WordSearchDialog::statementState() const
{
    return {m_statement, Query.boundValue(SearchValueParameter)};
}

void WordSearchDialog::reopenOrRestore(const StatementState &previous, const std::function<void()> &change)
{
    try {
        change();
        openStatement();
    } catch (...) {
        // Only the text and the value are put back; the statement is not run again. When exec()
        // was what failed, the grid still holds its earlier rows, and they match the restored
        // statement.
        m_statement = previous.statement;
        Query.bind(SearchValueParameter, previous.value);
        Query.setSql(m_statement.text());
        throw;
    }
}

void WordSearchDialog::fillColumnList(const QStringList &columns, int defaultField)
{
    ComboBox1->clear();
    ComboBox1->addItems(columns);
    // defaultField counts the full list, so the selection is made before ROWID is removed. With
    // ROWID, CODE, NAME and default 2, CODE is selected and stays so when it moves up to index 0.
    ComboBox1->setCurrentIndex(defaultField >= 1 && defaultField <= columns.size() ? defaultField - 1 : 0);
    if (m_behaviour.hidesRowId) {
        // Runs backwards, because removing an item shifts those after it.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (isRowId(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
        }
    }
}

void WordSearchDialog::selectOperator(int defaultOperator)
{
    ComboBox2->setCurrentIndex(defaultOperator >= 1 && defaultOperator <= ComboBox2->count() ? defaultOperator - 1 : 0);
}

void WordSearchDialog::applyStyle(pgStyle style, int defaultField, int defaultOperator)
{
    const bool wordSearch = style == pgWordSearch;
    if (B_Localiza)
        B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    // With the list alone, F3 must not start a search whose panel is hidden.
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        // Reads the columns of the query, so openStatement() has to come before this call.
        fillColumnList(Query.columns(), defaultField);
        selectOperator(defaultOperator);
    }
}

QVariant WordSearchDialog::chooseRow(int resultField)
{
    // Empties the grid on every way out. The returned value is copied before the guard runs.
    const auto closeQuery = qScopeGuard([this] { DataSource1->clear(); });
    if (exec() != QDialog::Accepted)
        return {};
    // Accepting an empty grid gives row -1, and a resultField of 0 gives column -1; value()
    // answers both with null.
    return DataSource1->value(currentRow(), resultField - 1);
}

bool WordSearchDialog::columnHidden(int column) const
{
    return m_behaviour.hidesRowId && isRowId(DataSource1->fieldNames().value(column));
}

// Returns the text of the condition and, as a side effect, binds the search value it refers to.
// Callers therefore save the statement state before calling it.
QString WordSearchDialog::conditionFor(const QString &word)
{
    const QString column = quotedColumn(ComboBox1->currentText(), m_columns);
    const QString operador = ComboBox2->currentData().toString();
    // A number column compared with a number typed as the plant writes it ("9,5", or
    // "9.5"): compared as numbers, whatever the case option.
    const SearchPredicate asWord = Predicado(operador, word);
    if (!asWord.usesPattern && m_numberColumns.contains(ComboBox1->currentText())) {
        bool isNumber = false;
        // The user's locale is tried first. Where the comma is the decimal sign and the point
        // groups thousands, "1.500" is read as 1500, while "9.5" fails there and the C locale
        // reads it as 9.5.
        double number = QLocale().toDouble(word.trimmed(), &isNumber);
        if (!isNumber)
            number = QLocale::c().toDouble(word.trimmed(), &isNumber);
        if (isNumber) {
            Query.bind(SearchValueParameter, number);
            return column + QLatin1Char(' ') + operador + QStringLiteral(" CAST(:") + SearchValueParameter
                + QStringLiteral(" AS NUMERIC)");
        }
    }
    // Upper and Lower read any column as text; so does a pattern on the exact column.
    const QString asText = QStringLiteral("CAST(%1 AS VARCHAR)").arg(column);
    // Stays empty for the exact case option, which is settled further down. For the other two,
    // column and word are folded the same way, or they could not match.
    QString expression;
    QString value = word;
    if (RadioMaiuscula->isChecked()) {
        expression = Query.dialect().upperCase(asText);
        value = value.toUpper();
    } else if (RadioMinuscula->isChecked()) {
        expression = Query.dialect().lowerCase(asText);
        value = value.toLower();
    }
    // Built again from the folded word; the earlier predicate served only to tell whether the
    // operator uses a pattern.
    const SearchPredicate predicate = Predicado(operador, value);
    if (expression.isEmpty())
        expression = predicate.usesPattern ? asText : column;
    Query.bind(SearchValueParameter, predicate.value);
    return expression + QLatin1Char(' ') + predicate.comparison;
}

void WordSearchDialog::search()
{
    if (m_behaviour.searchNeedsWord && Word_Search->text().isEmpty())
        return;
    // A subclass that wants to search without a word can call runSearch() directly.
    runSearch();
}

void WordSearchDialog::runSearch()
{
    WaitCursor wait;
    // Saved before beforeSearch() and conditionFor(), since the first may rebuild the statement
    // and the second binds a new value. Taken later, the state would not be the one to go back to.
    const StatementState previous = statementState();
    if (!beforeSearch())
        return;
    // An empty word sets no filter: every row of the statement shows.
    const QString word = Word_Search->text().trimmed();
    QStringList conditions;
    if (!word.isEmpty())
        conditions << conditionFor(word);
    conditions << extraConditions();
    QStringList lines;
    // The first condition opens the filter, whichever it is: a word and one extra line give WHERE
    // and AND, while the extra line alone gets the WHERE. With no conditions the filter is set to
    // no lines at all.
    for (qsizetype i = 0; i < conditions.size(); ++i)
        lines << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + conditions.at(i);
    reopenOrRestore(previous, [&] { m_statement.setFilter(lines); });

    const int rows = DataSource1->rowCount();
    if (rows == 1 && m_behaviour.confirmsSingleRow) {
        // showRows() has already put the cursor on this row, so currentRow() finds it when
        // chooseRow() reads the result.
        B_OKClick();
        return;
    }
    if (rows > 0)
        setCurrentRow(rowsInDisplayOrder().constFirst());
}

void WordSearchDialog::titleClick(int column)
{
    WaitCursor wait;
    const StatementState previous = statementState();
    const QString field = DataSource1->fieldNames().value(column);
    const QString order = QStringLiteral("ORDER BY ") + quotedColumn(field, m_columns);
    // The database does the ordering, by running the statement again; the search value stays bound
    // as it was.
    reopenOrRestore(previous, [&] { m_statement.setOrder({order}); });
    // Reached only when the statement has run, so after an error the arrow still marks the
    // previous order.
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    DBGrid1->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

} // namespace prodauto::dialogs
