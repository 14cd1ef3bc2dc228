#pragma once

#include <QString>
#include <QStringList>

namespace prodauto::dialogs {

// A column name written as a double-quoted identifier (inner double quotes doubled).
QString quotedIdentifier(const QString &name);

// The quoted identifier of `name` when it is one of `columns` (the columns the statement
// really returned, exact spelling); anything else throws, so a column name chosen on a
// screen can never change what a statement does.
QString quotedColumn(const QString &name, const QStringList &columns);

// The comparison that follows a column in a search filter, with the search value bound
// as the parameter :valor_pesquisa (never spliced). LIKE patterns match the value
// literally: its own % and _ are escaped.
struct SearchPredicate
{
    QString comparison;  // e.g. "LIKE :valor_pesquisa ESCAPE '\'"
    QString value;       // what to bind to :valor_pesquisa
    bool usesPattern = false;
};

inline const QString SearchValueParameter = QStringLiteral("valor_pesquisa");

// The search operators, in the order of the five-member list; the values are the texts
// the ERP has always stored and passed ("Contendo", "=", ...).
QStringList searchOperators();

// Builds the predicate for one of searchOperators() and a search word (trimmed); an
// unknown operator throws.
SearchPredicate searchPredicate(const QString &operador, const QString &valor);

// The text of a search statement as a list of lines:
//   <head line>
//   <the caller's statement>
//   <tail line>
//   /* Clausula WHERE */
//   (filter lines)
//   /* Clausula ORDER BY */
//   (order lines)
// The two marker comments are the anchors at which the filter and the order are replaced.
class SearchStatement
{
public:
    static inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
    static inline const QString OrderMarker = QStringLiteral("/* Clausula ORDER BY */");

    SearchStatement() = default;
    SearchStatement(const QString &head, const QString &sql, const QString &tail);

    // Replaces whatever stands between the markers by these lines.
    void setFilter(const QStringList &lines);
    // Replaces everything after the ORDER BY marker by these lines.
    void setOrder(const QStringList &lines);
    void appendLine(const QString &line) { m_lines << line; }

    QStringList lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    qsizetype lastLineHolding(const QString &marker) const;

    QStringList m_lines;
};

} // namespace prodauto::dialogs
