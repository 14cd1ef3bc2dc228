/*
 * Checks the kavroutils helpers against a real database: server clock and user, company data,
 * sequences, single values, the scratch list behind IN clauses, the terminal name, hex decoding
 * and session parameters. A fresh TestDatabase object surrounds each test, and the helpers and the
 * checking queries both work on the connection "Data_Base". Tests insert the rows they need, call
 * a helper, then read the result back, often through count(). Some release the session or close
 * the connection first, to see what a helper does without it.
 */
#include "common/apperror.h"
#include "common/kavroutils.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"
#include "tests/support/testdatabase.h"

#include <QBuffer>
#include <QSysInfo>
#include <QtTest>

#include <optional>

using namespace prodauto;
using namespace prodauto::kavro;
using db::SqlQuery;

class TestKavroUtils : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

    // For statements that return a single number: the first column is looked up by its name, so
    // the SQL needs no alias. The query runs before columns() is asked, because C++17 evaluates
    // the object of a call before its arguments.
    static qint64 count(const QString &sql)
    {
        SqlQuery q(QStringLiteral("Data_Base"), sql);
        return q.exec().toInt(q.columns().constFirst());
    }

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and each data row. Tests count
    // on starting without earlier rows: companyLogo() expects no company at first, and
    // singleValuesAndConfiguration() no configuration.
    void init() { m_db.emplace(); }
    void cleanup() { m_db.reset(); }

    void serverClockUserAndCompany()
    {
        // Five seconds either way leave room for a slow query and a small difference between the
        // two clocks.
        QVERIFY(qAbs(DataHoraServidor().secsTo(QDateTime::currentDateTime())) < 5);
        QVERIFY(!UsuarioBanco().isEmpty());
        QCOMPARE(UsuarioBanco(), UsuarioBanco().toUpper());

        m_db->exec(QStringLiteral("INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social) VALUES (7, 'Frigorífico Sul')"));
        // The dialect writes the call of the routine, so the test holds no database-specific call
        // syntax. EmpresaAtual() must then give back the 7 set here.
        SqlQuery(QStringLiteral("Data_Base"), SqlQuery().dialect().callRoutine(QStringLiteral("KAVRO.PKG_KAVRO.SET_EMPRESA"), {QStringLiteral(":e")}))
            .bind(QStringLiteral("e"), 7).exec();
        const QVariant company = EmpresaAtual();
        // The type is checked apart from the value, since toInt() would also accept a 7 held as
        // text or as a double.
        QCOMPARE(company.metaType().id(), QMetaType::Int);
        QCOMPARE(company.toInt(), 7);
        // The stored name has mixed case; the helper returns it in capitals, the accented letter
        // included. An unknown company gives an empty text, not an error.
        QCOMPARE(NomeEmpresa(7), QStringLiteral("FRIGORÍFICO SUL"));
        QCOMPARE(NomeEmpresa(99), QString());
    }

    void companyNameOfAllNeedsNoDatabase()
    {
        // With the session released, zero and negative company numbers must still get their fixed
        // answer.
        db::DatabaseSession::instance().release();
        QCOMPARE(NomeEmpresa(0), QStringLiteral("<Todas>"));
        QCOMPARE(NomeEmpresa(-1), QStringLiteral("<Todas>"));
    }

    void companyLogo()
    {
        QVERIFY(LogotipoEmpresa().isNull());  // no company row
        // PNG is lossless, so both the size and the exact colour of a pixel can be compared after
        // the trip through the database.
        QImage logo(4, 3, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        SqlQuery ins(QStringLiteral("Data_Base"),
                     QStringLiteral("INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social, logotipo) VALUES (1, 'A', :logo)"));
        ins.bind(QStringLiteral("logo"), png).exec();
        const QImage read = LogotipoEmpresa();
        QCOMPARE(read.size(), QSize(4, 3));
        QCOMPARE(read.pixelColor(0, 0), QColor(Qt::red));
        // A broken connection gives no logo instead of an error.
        db::DatabaseSession::instance().release();
        QVERIFY(LogotipoEmpresa().isNull());
    }

    void sequences()
    {
        // The two calls differ in case and outer spaces but must reach the same sequence, so the
        // second value is exactly one higher.
        const double first = ProximoValorSequencia(QStringLiteral("  KAVRO_PCP.SQ_NUMERO_CAIXA "));
        QCOMPARE(ProximoValorSequencia(QStringLiteral("kavro_pcp.sq_numero_caixa")), first + 1);
        try {
            ProximoValorSequencia(QStringLiteral("  kavro_pcp.sq_inexistente  "));
            QFAIL("no error raised");
        } catch (const AppError &e) {
            // The spaces around the name passed in are gone from the message.
            QCOMPARE(e.message(), QStringLiteral("Sequence kavro_pcp.sq_inexistente não existe!"));
        }
    }

    void singleValuesAndConfiguration()
    {
        m_db->exec(QStringLiteral("INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Três')"));
        QCOMPARE(BuscaValor(QStringLiteral("KAVRO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                            QStringLiteral("CODIGO_EMPRESA"), 3).toString(),
                 QStringLiteral("Três"));
        // Company 3 exists, but the extra condition asks for another name, so no row matches and
        // the result is null.
        const QVariant none = BuscaValor(QStringLiteral("KAVRO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                         QStringLiteral("CODIGO_EMPRESA"), 3, QStringLiteral("razao_social = 'Outra'"));
        QVERIFY(none.isNull());
        // Accepts either form of "no value": an invalid variant, or a valid one whose text is
        // null.
        QVERIFY(!none.isValid() || none.toString().isNull());

        QVERIFY(LerConfiguracao(QStringLiteral("utiliza_rendimento")).isNull());  // no configuration row
        m_db->exec(QStringLiteral("INSERT INTO kavro.config_kavro (id_config_kavro, utiliza_rendimento) VALUES (1, 1)"));
        // The column name is given in capitals here and in lower case above; both must work.
        QCOMPARE(LerConfiguracao(QStringLiteral("UTILIZA_RENDIMENTO")).toInt(), 1);
    }

    void inClauseScratchList()
    {
        // The type of the value picks the column: numbers go to numero, text to caracter, a date
        // with time to data.
        InserirClausulaIn(9, 12.0);
        InserirClausulaIn(9, 13);
        InserirClausulaIn(9, QStringLiteral("texto"));
        InserirClausulaIn(9, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        InserirClausulaIn(8, 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.clausula_in WHERE chave = 9 AND numero IN (12, 13)")), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.clausula_in WHERE chave = 9 AND caracter = 'texto'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.clausula_in WHERE chave = 9 AND data = '2026-01-02 03:04:05'")), 1);

        // A null, a boolean and a 64-bit integer are refused. The count stays at 4 (two numbers,
        // one text, one date), so a refused value leaves no row behind.
        for (const QVariant &bad : {QVariant(), QVariant(true), QVariant(qint64(5))})
            QVERIFY_THROWS_EXCEPTION(AppError, InserirClausulaIn(9, bad));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.clausula_in WHERE chave = 9")), 4);

        LimparClausulaIn(9);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.clausula_in WHERE chave = 9")), 0);
        // Clearing key 9 must not touch the row of key 8.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.clausula_in WHERE chave = 8")), 1);
    }

    // A kept list is written when its numbers change and again on a connection opened anew
    // (a new server session starts with an empty list); an unchanged one sends nothing.
    void keptScratchListWrittenOnlyWhenChanged()
    {
        // Sorted by number, so the comparisons do not depend on the order in which the server
        // returns the rows.
        const auto numbers = [] {
            SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("SELECT numero FROM kavro.clausula_in WHERE chave = 9 ORDER BY numero"));
            QList<double> list;
            for (q.exec(); !q.atEnd(); q.next())
                list << q.toDouble(QStringLiteral("numero"));
            return list;
        };
        db::DatabaseSession &session = db::DatabaseSession::instance();
        const QString connection = session.resolve();
        InserirClausulaIn(8, 1);
        ScratchNumberList list;
        list.write(9, {101, 102});
        QCOMPARE(numbers(), (QList<double>{101, 102}));

        const qint64 sent = session.statementsSent(connection);
        list.write(9, {101, 102});
        // An equal counter shows that the repeated write sent no statement at all, not just that
        // the rows came out the same.
        QCOMPARE(session.statementsSent(connection), sent);

        list.write(9, {103});
        // The new list replaces the old one: 101 and 102 are gone, not joined by 103.
        QCOMPARE(numbers(), QList<double>{103});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.clausula_in WHERE chave = 8")), 1);

        // The `false` keeps QSqlDatabase::database() from opening the connection. The list written
        // next is again {103}, so comparing numbers alone would send nothing; only noticing the
        // new connection fills the empty list.
        QSqlDatabase::database(connection, false).close();
        list.write(9, {103});
        QCOMPARE(numbers(), QList<double>{103});
    }

    // Two stations resolving orders at once never see each other's candidate list.
    void inClauseIsPrivateToEachConnection()
    {
        // Both connections use key 9 with different numbers, 101 here and 202 on the other; each
        // must read back one row, its own.
        InserirClausulaIn(9, 101);
        QSqlDatabase other = m_db->openAnother(QStringLiteral("other_station"));
        {
            // The queries of the second connection live in this block, so they are destroyed
            // before the connection is removed below.
            SqlQuery ins(QStringLiteral("other_station"),
                         QStringLiteral("INSERT INTO kavro.clausula_in (chave, numero) VALUES (9, 202)"));
            ins.exec();
            SqlQuery theirs(QStringLiteral("other_station"), QStringLiteral("SELECT numero FROM kavro.clausula_in WHERE chave = 9"));
            theirs.exec();
            QCOMPARE(theirs.size(), 1);
            QCOMPARE(theirs.toInt(QStringLiteral("numero")), 202);
            SqlQuery(QStringLiteral("other_station"), QStringLiteral("DELETE FROM kavro.clausula_in WHERE chave = 9")).exec();
        }
        SqlQuery mine(QStringLiteral("Data_Base"), QStringLiteral("SELECT numero FROM kavro.clausula_in WHERE chave = 9"));
        mine.exec();
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.toInt(QStringLiteral("numero")), 101);
        other.close();
        // Qt wants no handle left on a connection when it is removed, so this one is emptied
        // first.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
    }

    void terminalName_data()
    {
        QTest::addColumn<QByteArray>("client");
        QTest::addColumn<QString>("expected");
        // The expected fallback when the client name is not usable: the first 16 characters of the
        // host name, in capitals.
        const QString computer = QSysInfo::machineHostName().left(16).toUpper();
        QTest::newRow("unset") << QByteArray() << computer;
        QTest::newRow("three characters") << QByteArray("abc") << computer;
        QTest::newRow("console") << QByteArray("Console") << computer;
        QTest::newRow("font name") << QByteArray("MS Sans Serif") << computer;
        QTest::newRow("question mark") << QByteArray("ab?cd") << computer;
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // "cd" would become part of the escape.
        QTest::newRow("y diaeresis") << QByteArray("ab\xc3\xbf" "cd") << computer;
        QTest::newRow("client in lower case") << QByteArray("linha") << QStringLiteral("LINHA");
        QTest::newRow("kept untrimmed") << QByteArray(" pc07 ") << QStringLiteral(" PC07 ");
    }

    void terminalName()
    {
        QFETCH(QByteArray, client);
        QFETCH(QString, expected);
        // A null array stands for a variable that is not set, which is different from one set to
        // an empty text.
        if (client.isNull())
            qunsetenv("ClientName");
        else
            qputenv("ClientName", client);
        QCOMPARE(NomeTerminal(), expected);
        qunsetenv("ClientName");
    }

    void hexToText()
    {
        // Each pair of digits is a byte and two bytes make one UTF-16 character, low byte first:
        // 41 00 is U+0041, "A".
        QCOMPARE(HexParaTexto("410042004300"), QStringLiteral("ABC"));
        QCOMPARE(HexParaTexto("e300"), QStringLiteral("ã"));
        QCOMPARE(HexParaTexto("410042004"), QStringLiteral("AB"));     // odd digit dropped
        // The valid 4300 after the bad pair is not decoded, so no "C" follows.
        QCOMPARE(HexParaTexto("41004200zz4300"), QStringLiteral("AB"));   // a bad pair ends it
        QCOMPARE(HexParaTexto("41"), QString());                       // odd last byte dropped
    }

    void layoutUseDate()
    {
        m_db->exec(QStringLiteral("INSERT INTO kavro_ven.layout_exp (id_layout_exp) VALUES (5)"));
        // The connection name is in lower case here, while the query below uses "Data_Base"; both
        // must reach the same database.
        SetarDataUtilizacaoLayout(QStringLiteral("data_base"), 5);
        SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("SELECT data_utilizacao FROM kavro_ven.layout_exp WHERE id_layout_exp = 5"));
        QVERIFY(qAbs(q.exec().toDateTime(QStringLiteral("data_utilizacao")).secsTo(QDateTime::currentDateTime())) < 5);
    }

    void sessionRowsAreConsumed()
    {
        m_db->exec(QStringLiteral(
            "INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 2);"
            "INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES ('*BDE*SERVER NAME', 'plant', 1);"
            "INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES ('OTHER', 'x', 0);"));
        // The "*BDE*" prefix is cut from the names and the values come from c_value. SERVER NAME
        // (n_value 1) precedes LANGUAGE (n_value 2) although it was inserted later.
        QCOMPARE(RestaurarParametrosSessao(), QStringLiteral("SERVER NAME=plant\nLANGUAGE=2"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.kavro_session WHERE name LIKE '*BDE*%'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM kavro.kavro_session")), 1);
        // The first call deleted the rows it returned, so a second one finds nothing; the row
        // named OTHER stays.
        QCOMPARE(RestaurarParametrosSessao(), QString());
    }
};

// A core application is enough: QImage, used for the logo, needs no GUI application.
QTEST_GUILESS_MAIN(TestKavroUtils)
#include "tst_kavroutils.moc"
