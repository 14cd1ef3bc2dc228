/*
 * Rewrites named parameters to "?" in one pass from left to right, copying quoted text and
 * comments whole so that a colon inside them is not taken for a parameter. "a = :Id AND b::text =
 * :id" becomes "a = ? AND b::text = ?" with the order "id", "id".
 */
#include "placeholders.h"

namespace prodauto::db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

PositionalStatement toPositional(const QString &sql)
{
    PositionalStatement out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Copy the quoted text through its closing quote (a doubled quote stays inside).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j ends at n; qMin keeps the copy within the text, and i = n
            // + 1 then ends the loop.
            out.sql += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            // The newline is left for the next round, which copies it, so the comment still ends
            // where it did.
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            // Both colons are taken together; otherwise the second one in "::text" would start a
            // parameter.
            out.sql += QStringLiteral("::");
            i += 2;
        } else if (c == QLatin1Char(':') && !next.isNull() && isNameChar(next)) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            out.order << sql.mid(i + 1, j - i - 1).toLower();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace prodauto::db
