/*
 * Builds the SQL text of a search without letting user input into it. searchPredicate() turns an
 * operator and a word into a comparison on a named parameter plus the value to bind, and
 * quotedColumn() admits a column name only if it is in the given list. SearchStatement keeps the
 * statement as lines, so that setFilter() and setOrder() can swap one part and leave the rest
 * alone; both find their place through the marker comments and throw when these are missing.
 */
#include "searchstatement.h"

#include <stdexcept>

namespace prodauto::dialogs {

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString quotedColumn(const QString &name, const QStringList &columns)
{
    if (name.isEmpty() || !columns.contains(name))
        throw std::invalid_argument(QStringLiteral("Coluna de pesquisa inválida: %1").arg(name).toStdString());
    return quotedIdentifier(name);
}

QStringList searchOperators()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

namespace {

// A LIKE pattern's own characters taken literally (escape character: backslash).
QString escapedForLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped too, or one typed at the end of a word would cancel the
        // wildcard added after it. 50%_a becomes 50\%\_a.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

SearchPredicate searchPredicate(const QString &operador, const QString &valor)
{
    const QString word = valor.trimmed();
    const QString parameter = QLatin1Char(':') + SearchValueParameter;
    const QString like = QStringLiteral("LIKE ") + parameter + QStringLiteral(" ESCAPE '\\'");
    const QString percent = QStringLiteral("%");
    // Wildcards are added after escaping, so they alone act as such: Contendo with 10% binds
    // %10\%%.
    if (operador == QLatin1String("Contendo"))
        return {like, percent + escapedForLike(word) + percent, true};
    if (operador == QLatin1String("Iniciado"))
        return {like, escapedForLike(word) + percent, true};
    if (operador == QLatin1String("Finalizado"))
        return {like, percent + escapedForLike(word), true};
    // The comparison operators come from a fixed list: nothing else reaches the text.
    if (searchOperators().contains(operador))
        return {operador + QLatin1Char(' ') + parameter, word, false};
    throw std::invalid_argument(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador).toStdString());
}

SearchStatement::SearchStatement(const QString &head, const QString &sql, const QString &tail)
{
    m_lines << head;
    m_lines << sql.split(QLatin1Char('\n'));
    m_lines << tail << WhereMarker << OrderMarker;
}

qsizetype SearchStatement::lastLineHolding(const QString &marker) const
{
    // Searched from the end, because the caller's own SQL stands above the markers and might hold
    // the same text.
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        if (m_lines.at(i).contains(marker))
            return i;
    }
    return -1;
}

void SearchStatement::setFilter(const QStringList &lines)
{
    const qsizetype where = lastLineHolding(WhereMarker);
    const qsizetype order = lastLineHolding(OrderMarker);
    // A missing order marker gives -1, which is below any valid where, so this test covers it too.
    if (where < 0 || order < where)
        throw std::logic_error("search statement without its filter marker");
    m_lines.remove(where, order - where);
    m_lines.insert(where, WhereMarker);
    for (qsizetype i = 0; i < lines.size(); ++i)
        m_lines.insert(where + 1 + i, lines.at(i));
}

void SearchStatement::setOrder(const QStringList &lines)
{
    const qsizetype order = lastLineHolding(OrderMarker);
    if (order < 0)
        throw std::logic_error("search statement without its order marker");
    m_lines.resize(order);
    m_lines << OrderMarker << lines;
}

} // namespace prodauto::dialogs
