/*
 * Checks toPositional, which turns named parameters into question marks and lists their names in
 * order of appearance. Each row gives a text, the text expected and that list; rewrite() runs once
 * per row and compares both.
 */
#include "platform/db/placeholders.h"

#include <QtTest>

using prodauto::db::toPositional;

class TestPlaceholders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rewrite_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("order");

        // Names come out in lower case, ":Chave" as "chave", so a bind can find them whatever the
        // spelling.
        QTest::newRow("named") << "SELECT a FROM t WHERE b = :Chave AND c = :dados"
                               << "SELECT a FROM t WHERE b = ? AND c = ?" << QStringList{"chave", "dados"};
        QTest::newRow("numeric name") << "select f(:1) mensagem from dual" << "select f(?) mensagem from dual"
                                      << QStringList{"1"};
        // A repeated name is listed at each use, a, b, a, so the list has one entry for every
        // question mark.
        QTest::newRow("name used twice") << ":a + :B - :a" << "? + ? - ?" << QStringList{"a", "b", "a"};
        QTest::newRow("quoted text untouched") << "SELECT ':x', \"col:y\" FROM t WHERE z = :z"
                                               << "SELECT ':x', \"col:y\" FROM t WHERE z = ?" << QStringList{"z"};
        QTest::newRow("doubled quote inside text") << "SELECT 'it''s :not' || :yes" << "SELECT 'it''s :not' || ?"
                                                   << QStringList{"yes"};
        QTest::newRow("cast untouched") << "SELECT x::text, :p" << "SELECT x::text, ?" << QStringList{"p"};
        QTest::newRow("comments untouched") << "/*PRG# 4902*/ SELECT 1 -- :no\nFROM t WHERE a = :a"
                                            << "/*PRG# 4902*/ SELECT 1 -- :no\nFROM t WHERE a = ?" << QStringList{"a"};
        QTest::newRow("time literal colon") << "SELECT '12:30' FROM dual" << "SELECT '12:30' FROM dual"
                                            << QStringList{};
        // A quote left open runs to the end of the text: the colon inside it is no parameter, and
        // the text comes back unchanged.
        QTest::newRow("unterminated quote") << "SELECT ':a" << "SELECT ':a" << QStringList{};
    }

    void rewrite()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, order);
        // The order counts as much as the text, for it decides which value goes to which question
        // mark.
        const auto out = toPositional(sql);
        QCOMPARE(out.sql, expected);
        QCOMPARE(out.order, order);
    }
};

QTEST_GUILESS_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
