#pragma once

#include "querytablemodel.h"
#include "searchstatement.h"

#include "platform/db/sqlquery.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QTableView;

namespace prodauto::dialogs {

// The hourglass while a statement runs, restored on every way out.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// How a search dialog opens: the list alone, or the list with the search panel.
enum pgStyle { pgSingle, pgWordSearch };

// What the members of the search dialog family share: a modal window titled "Pesquisa "
// with the tool bar (OK, cancel, search), the search panel, the read-only grid over the
// rows of the dialog's statement, and the pop-up menus with their keys (F3 searches, Enter
// in the grid confirms, Esc cancels, Enter on the search panel searches). Every statement
// runs on "Data_Base" and is read completely before the grid shows it.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    QFrame *ToolBar1 = nullptr;
    QPushButton *B_OK = nullptr;
    QPushButton *B_Cancela = nullptr;
    QPushButton *B_Localiza = nullptr;  // null in the member whose search button sits on the panel
    QPushButton *B_Tabela = nullptr;    // hidden
    QFrame *Panel1 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QTableView *DBGrid1 = nullptr;
    QueryTableModel *DataSource1 = nullptr;  // the rows, in the statement's order
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

    // The row under the grid's cursor, as a row of DataSource1; -1 when the grid is empty.
    int currentRow() const;
    // Puts the grid's cursor on a row of DataSource1.
    void setCurrentRow(int row);
    // Rows of DataSource1 in the order the grid shows them.
    QList<int> rowsInDisplayOrder() const;

    void B_OKClick();
    void B_CancelaClick();

protected:
    explicit SearchDialog(QWidget *parent = nullptr);

    // The search (B_Localiza, Pesquisar1, Localizar1, Enter on the search panel).
    virtual void search() = 0;
    // A click on a column title (a column of DataSource1).
    virtual void titleClick(int column) = 0;
    // What a double-click on a row does before it confirms.
    virtual void rowDoubleClicked(int /*row*/) {}
    virtual void retranslate();
    // Runs when the window has been shown (queued after the show event).
    virtual void formShown() {}

    // Loads the grid from an executed statement and puts the cursor on the first row;
    // hides the columns `hidden` says to hide.
    void showRows(db::SqlQuery &query);
    // Applies columnHidden() to every column again.
    void hideColumns();
    virtual bool columnHidden(int column) const;
    // Makes the grid sort its rows itself on title clicks, toggling the direction.
    void sortInGrid();

    // A row of radio buttons on the search panel (one choice, the first checked); each
    // button is made into its pointer with its object name.
    QWidget *radioRow(const QList<std::pair<QRadioButton **, const char *>> &buttons);
    // The grid's search panel layout, for the members' own controls.
    QGridLayout *panelLayout() const { return m_panelLayout; }

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // The caption texts of the family, translated in one context.
    static QString text(const char *source);

private:
    QSortFilterProxyModel *m_displayOrder = nullptr;
    QGridLayout *m_panelLayout = nullptr;
};

// The members that search with a column, an operator and a word: the statement is built
// around the caller's text with the filter and order markers, the column is always a
// quoted identifier of a column the statement really returned, and the word is always
// a bound parameter.
class WordSearchDialog : public SearchDialog
{
    Q_OBJECT

public:
    QComboBox *ComboBox1 = nullptr;  // column names
    QComboBox *ComboBox2 = nullptr;  // operators (each item's data: the operator itself)
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;

    // The statement the dialog runs, as it stands now.
    db::SqlQuery Query;
    QString queryText() const { return m_statement.text(); }
    // The columns the statement returned when it last ran; a search that fails keeps them.
    QStringList statementColumns() const { return m_columns; }

    // The comparison that follows a column in the filter, with the value to bind.
    SearchPredicate Predicado(const QString &operador, const QString &valor) const;

protected:
    struct Behaviour
    {
        QStringList operators;     // in the list's order
        bool hidesRowId = true;    // ROWID columns out of the grid and the column list
        bool confirmsSingleRow = true;  // a search that finds one row confirms it
        bool searchNeedsWord = true;    // the search button only works with a word
    };
    WordSearchDialog(const Behaviour &behaviour, QWidget *parent);

    // Builds the statement around the caller's text (the head and tail lines differ per
    // member) and opens it.
    void buildStatement(const QString &head, const QString &sql, const QString &tail);
    void openStatement();
    // Fills the column list from the statement's columns and preselects the defaults
    // (1-based; out-of-range numbers select the first item).
    void fillColumnList(const QStringList &columns, int defaultField);
    void selectOperator(int defaultOperator);
    // Shows the search panel (with the defaults preselected) or only the list.
    void applyStyle(pgStyle style, int defaultField, int defaultOperator);
    // Shows the dialog; the value of column `resultField` (1-based) of the chosen row, or
    // null when cancelled. The grid is emptied afterwards.
    QVariant chooseRow(int resultField);

    // The search: builds the filter (plus the member's own lines), reopens the statement,
    // then confirms a single row or puts the cursor on the first.
    void search() override;
    // The search itself, with or without a word.
    void runSearch();
    // Called by the search before it writes the filter (the report member rebuilds its
    // statement there); false stops the search.
    virtual bool beforeSearch() { return true; }
    virtual QStringList extraConditions() const { return {}; }
    // Each title click orders by that column alone, ascending.
    void titleClick(int column) override;
    bool columnHidden(int column) const override;
    void retranslate() override;

    static bool isRowId(const QString &column);

    SearchStatement m_statement;
    Behaviour m_behaviour;

private:
    // Column expression and value for the chosen case option.
    QString conditionFor(const QString &word);
    // The statement and its search value, as they stand.
    struct StatementState
    {
        SearchStatement statement;
        QVariant value;
    };
    StatementState statementState() const;
    // Runs a change of the statement; when the statement then fails, the statement and
    // its value go back to `previous` (the error goes on to the caller).
    void reopenOrRestore(const StatementState &previous, const std::function<void()> &change);

    QStringList m_columns;
    // The columns whose values are all numbers, as the last rows read showed them.
    QStringList m_numberColumns;
};

} // namespace prodauto::dialogs
