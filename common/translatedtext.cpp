/*
 * Recognises a finished text by the wording it was built from and rebuilds it in translation. Each
 * wording becomes an anchored pattern, compiled once and cached; the captured values are then put
 * into the translated wording. The first match wins, so narrower wordings belong before broader
 * ones.
 */
#include "translatedtext.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace prodauto {

namespace {

// The pattern of a wording: its text as it stands, each %n a value of any length. The
// numbers of the values in the order they appear.
struct Wording
{
    QRegularExpression pattern;
    // Entry i belongs to capture group i + 1: "%2 de %1" gives 2, 1.
    QList<int> numbers;
};

Wording wordingOf(const QString &source)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    Wording wording;
    QString pattern = QStringLiteral("\\A");
    qsizetype from = 0;
    for (const QRegularExpressionMatch &m : placeholder.globalMatch(source)) {
        // Captures are lazy, so earlier values stay short: "%1 de %2" splits "a de b de c" into
        // "a" and "b de c". A value may be empty.
        pattern += QRegularExpression::escape(source.mid(from, m.capturedStart() - from)) + QStringLiteral("(.*?)");
        wording.numbers << m.captured(1).toInt();
        from = m.capturedEnd();
    }
    pattern += QRegularExpression::escape(source.mid(from)) + QStringLiteral("\\z");
    wording.pattern = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
    return wording;
}

const Wording &cachedWording(const char *source)
{
    static QMutex mutex;
    // Keyed by address, not content, so sources must outlive the cache, as string literals do.
    static QHash<const char *, Wording> wordings;
    QMutexLocker lock(&mutex);
    auto it = wordings.find(source);
    if (it == wordings.end())
        it = wordings.insert(source, wordingOf(QString::fromUtf8(source)));
    return *it;
}

// Puts the values into a translated wording in one pass: a value holding "%2" stays as it is.
QString withValues(const QString &translated, const QHash<int, QString> &values)
{
    QString result;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        const QChar c = translated.at(i);
        // A number without a value is copied unchanged, as is a trailing "%".
        if (c == QLatin1Char('%') && i + 1 < translated.size() && translated.at(i + 1).isDigit()
            && values.contains(translated.at(i + 1).digitValue())) {
            result += values.value(translated.at(i + 1).digitValue());
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

QString translatedByWording(const char *context, std::initializer_list<const char *> wordings, const QString &text,
                            const std::function<QString(const QString &)> &value)
{
    for (const char *source : wordings) {
        const Wording &wording = cachedWording(source);
        const QRegularExpressionMatch match = wording.pattern.match(text);
        if (!match.hasMatch())
            continue;
        QHash<int, QString> values;
        for (int i = 0; i < wording.numbers.size(); ++i) {
            // Group 0 is the whole match, hence the + 1.
            const QString captured = match.captured(i + 1);
            values.insert(wording.numbers.at(i), value ? value(captured) : captured);
        }
        return withValues(QCoreApplication::translate(context, source), values);
    }
    return text;
}

} // namespace prodauto
