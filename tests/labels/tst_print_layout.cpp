// Field layouts and ZPL templates printed through LayoutPrinter on both engines, to real
// files and the private CUPS scheduler.
#include "labeltestsupport.h"

#include "labels/arquivoetiquetas.h"
#include "labels/etiquetazpl.h"
#include "labels/geraetiquetatesteira.h"
#include "labels/imprimirlayout.h"
#include "labels/layoutformat.h"

#include "common/apperror.h"
#include "tests/support/printtestsupport.h"
#include "tests/support/testdatabase.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace prodauto;
using namespace prodauto::labels;
using namespace prodauto::test;

namespace {

// Products P1 and P2; field layouts 201 (the two-register example), 202 (numbers, dates and
// text of both products, one row each), 203 (a field naming a column the query lacks), 204 (a
// field of type "U"); ZPL layout 301.
const char *const Fixture = R"(
INSERT INTO kavro_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (1, 'P1', '  Coxa  ');
INSERT INTO kavro_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (2, 'P2', 'Asa');
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout) VALUES
 (201, 'CONSTANTES', 'SELECT p.codigo_produto AS "COD" FROM kavro_ven.produto p WHERE p.codigo_produto = :CODIGO_PRODUTO', 1, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (2011, 201, 1, 1);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (2012, 201, 2, 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20111, 2011, 1, 'C', NULL, 5, 'AB', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20112, 2011, 2, 'C', NULL, 3, 'C', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20121, 2012, 1, 'C', NULL, NULL, 'Z', 0);
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout) VALUES
 (202, 'CAMPOS', 'SELECT p.codigo_produto AS "COD", p.descricao AS "DESCR", p.sequencial_produto * 1234.5 AS "PESO", CAST(:DATA_PRODUCAO AS varchar(19)) AS "DATA" FROM kavro_ven.produto p ORDER BY p.sequencial_produto', 1, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (2021, 202, 1, 1);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (2022, 202, 2, 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20211, 2021, 1, 'V', NULL, 4, 'COD', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20212, 2021, 2, 'V', '9G990D00', 10, 'PESO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20213, 2021, 3, 'V', NULL, 2, 'DESCR', 1);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20221, 2022, 1, 'C', NULL, NULL, '[', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20222, 2022, 2, 'V', 'DD/MM/YYYY HH24:MI', NULL, 'DATA', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20223, 2022, 3, 'V', '9990D0', NULL, 'PESO', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20224, 2022, 4, 'C', NULL, NULL, ']', 0);
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout) VALUES
 (203, 'SEM COLUNA', 'SELECT p.codigo_produto AS "COD" FROM kavro_ven.produto p WHERE p.codigo_produto = :CODIGO_PRODUTO', 1, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (2031, 203, 1, 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20311, 2031, 1, 'V', NULL, NULL, 'NAO_EXISTE', 0);
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout) VALUES
 (204, 'UNICODE', 'SELECT ''C7004100'' AS "HEX", p.codigo_produto AS "COD" FROM kavro_ven.produto p WHERE p.codigo_produto = :CODIGO_PRODUTO', 1, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (2041, 204, 1, 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20411, 2041, 1, 'C', NULL, NULL, '^FD', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20412, 2041, 2, 'U', NULL, NULL, 'HEX', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20413, 2041, 3, 'V', NULL, NULL, 'COD', 0);
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout) VALUES
 (205, 'SINAIS', 'SELECT p.descricao AS "DESCR" FROM kavro_ven.produto p WHERE p.codigo_produto = :CODIGO_PRODUTO', 1, 0);
INSERT INTO kavro_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (2051, 205, 1, 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20511, 2051, 1, 'C', NULL, NULL, '€ 9,90 – “', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20512, 2051, 2, 'V', NULL, NULL, 'DESCR', 0);
INSERT INTO kavro_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, elimina_espaco_vazio) VALUES (20513, 2051, 3, 'C', NULL, NULL, '” ł', 0);
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES
 (301, 'ZPL', 'SELECT p.codigo_produto AS "COD", ''C7004100'' AS "HEX" FROM kavro_ven.produto p WHERE p.sequencial_produto <= :SEQUENCIAL_PRODUTO ORDER BY p.sequencial_produto',
  1, 1, '^XA^FD<<COD>>|<<Cod>>|<<UNICODE HEX>>|<<unicode hex>>^FS^XZ', '^XA300^XZ', NULL);
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta) VALUES
 (302, 'ZPL CAIXA', 'SELECT p.codigo_produto AS "COD" FROM kavro_ven.produto p WHERE p.codigo_produto = :CODIGO_PRODUTO', 1, 1, '^XA<<cod>>|<<COD>>^XZ');
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta) VALUES
 (303, 'ZPL PARAMETRO', 'SELECT 1 AS "UM" FROM kavro_ven.produto p WHERE p.codigo_produto = :CODIGO_PRODUTO AND :NAO_PREVISTO = 1', 1, 1, '^XA^XZ');
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta) VALUES
 (304, 'ZPL SEM ASPAS', 'SELECT p.codigo_produto AS COD, p.descricao AS descr FROM kavro_ven.produto p WHERE p.codigo_produto = :CODIGO_PRODUTO', 1, 1, '^XA<<COD>>|<<DESCR>>^XZ');
INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta, data_utilizacao) VALUES
 (305, 'ZPL VALORES', 'SELECT l.data_utilizacao AS "DATA", 1234.5 AS "PESO", 7 AS "PECAS" FROM kavro_ven.layout_exp l WHERE l.id_layout_exp = 305', 1, 1, '^XA<<DATA>>|<<PESO>>|<<PECAS>>^XZ', '2024-05-10 00:00:00');
)";

}  // namespace

// A test takes a job from request(), prints it through m_printer and then looks where the bytes
// went: the file m_port that stands for the printer port, the ZebraOut queue or the label archive.
// An absent port file is the proof that nothing was sent, which works because request() removes
// the file left by the print before. Operator texts are read from the recorded messages, mostly as
// the last one.
class TestPrintLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected texts such as "1.234,50" rely on this default. The one test that changes it puts it
    // back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // Builds everything anew for each data row: database with the layouts, an empty directory for
    // port and archive, and a printer on that archive.
    void init()
    {
        // The tests read the operator texts back through standardMessages(), so the messages have
        // to be recorded, and those of the test before must be gone.
        OperatorMessages::instance().setMode(OperatorMessages::Mode::Recording);
        OperatorMessages::instance().clearRecorded();
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(QString::fromUtf8(Fixture));
        // With a new directory the archive starts empty, so the number of kept labels can be
        // compared exactly.
        m_dir = std::make_unique<QTemporaryDir>();
        m_port = m_dir->filePath(QStringLiteral("lp0"));
        // The printer gets its own LabelArchive. Tests that check the archive open a second one on
        // the same path and so read what was really written to disk.
        m_printer = std::make_unique<LayoutPrinter>(LabelArchive(m_dir->filePath(QStringLiteral("archive")), 30));
    }
    void cleanup()
    {
        // The printer goes before the database. The directory stays until the next init replaces
        // it or the test object ends.
        m_printer.reset();
        m_db.reset();
    }

    // Two registers: the fixed one pads AB to 5 and C to 3, the written line loses its end.
    void fieldLayoutExample()
    {
        // Layout 201 has the registers "AB" on 5 and "C" on 3 places, then "Z". The first line is
        // "AB   C  " before its trailing blanks are cut, which leaves "AB   C".
        auto job = request(201, QStringLiteral("P1"));
        const LabelPrintResult result = m_printer->imprimirLayout(*job, false);
        QCOMPARE(result.outcome, LabelPrintResult::Outcome::Printed);
        QCOMPARE(readAll(m_port), QByteArray("AB   CZ\r\n"));  // the port joins the lines
        // The fixture leaves this column empty, so a value can only come from the successful
        // print.
        QVERIFY(!scalar(QStringLiteral("SELECT data_utilizacao FROM kavro_ven.layout_exp WHERE id_layout_exp = 201")).isNull());

        // Through the spooler the print file keeps its lines, byte for byte.
        clearQueueOutput(ZebraOut);
        // The same job and box number are printed again, this time through the queue instead of
        // the port.
        job->etiqueta.usaSpoolImpressora = true;
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, "AB   C\r\nZ\r\n");
        // The temporary print file carries the box number in its name and is removed once the
        // spooler has it.
        QVERIFY(!QFile::exists(LayoutPrinter::pastaArquivosImpressao() + QStringLiteral("etiqueta_") + job->etiqueta.numeroCaixa));

        // What the box carried stays in the archive.
        const QList<LabelArchive::Entry> kept = LabelArchive(m_dir->filePath(QStringLiteral("archive")), 30).find(job->etiqueta.numeroCaixa);
        // One entry for the port and one for the spooler, both under the same box number.
        QCOMPARE(kept.size(), 2);
        // The archive holds the print file with its two lines.
        QCOMPARE(kept.at(1).bytes, QByteArray("AB   C\r\nZ\r\n"));
        QCOMPARE(kept.at(1).idLayout, 201.0);
        QCOMPARE(kept.at(1).form, LabelArchive::Form::PrintFile);
    }

    // A box's last print: of each of its layouts, the last run of labels kept one after the
    // other; an index line without its form (kept before forms were noted) is a text.
    void archiveLastPrint_data()
    {
        QTest::addColumn<QList<int>>("layouts");  // kept in this order, one label each
        QTest::addColumn<QList<int>>("last");     // positions lastPrint gives
        QTest::newRow("one label") << QList<int>{101} << QList<int>{0};
        QTest::newRow("primary and secondary") << QList<int>{101, 105} << QList<int>{0, 1};
        // Layout 101 was kept at positions 0 and 2, with 105 between them, so its last run is
        // position 2 alone; likewise 3 for layout 105.
        QTest::newRow("printed twice") << QList<int>{101, 105, 101, 105} << QList<int>{2, 3};
        // Nothing lies between the three labels, so they form one run and all belong to the last
        // print.
        QTest::newRow("template of three rows") << QList<int>{101, 101, 101} << QList<int>{0, 1, 2};
        QTest::newRow("none") << QList<int>{} << QList<int>{};
    }

    // Fills an archive by hand and asks for the last print. Each label's content is its own
    // position in the list, which lets the result be compared with the expected positions.
    void archiveLastPrint()
    {
        QFETCH(QList<int>, layouts);
        QFETCH(QList<int>, last);
        // A directory apart from the printer's archive, so that only the labels recorded here are
        // found.
        const LabelArchive archive(m_dir->filePath(QStringLiteral("lastprint")), 30);
        const QDateTime start = QDateTime::currentDateTime();
        for (int i = 0; i < layouts.size(); ++i) {
            // Times rise by a millisecond, keeping the order unambiguous. The form follows the
            // position, even for Text and odd for PrintFile, so it can be checked after reading.
            archive.record({QStringLiteral("CX1"), double(layouts.at(i)), QStringLiteral("GENERIC"), start.addMSecs(i),
                            QByteArray::number(i), i % 2 ? LabelArchive::Form::PrintFile : LabelArchive::Form::Text});
        }
        // Another box with the same layout and starting time; lastPrint must not mix it in.
        archive.record({QStringLiteral("CX2"), 101, QStringLiteral("GENERIC"), start, "other box"});
        const QList<LabelArchive::Entry> print = archive.lastPrint(QStringLiteral("CX1"));
        QList<int> positions;
        for (const LabelArchive::Entry &entry : print) {
            positions << entry.bytes.toInt();
            QCOMPARE(entry.form, entry.bytes.toInt() % 2 ? LabelArchive::Form::PrintFile : LabelArchive::Form::Text);
        }
        // Compares the order as well as the set of labels.
        QCOMPARE(positions, last);

        // An index written without the form column.
        const QString day = m_dir->filePath(QStringLiteral("older/2026-01-02/"));
        // QFile creates no directories, so the day's folder has to exist before the two files are
        // written.
        QVERIFY(QDir().mkpath(day));
        QFile data(day + QStringLiteral("label.lbl"));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("^XA^XZ");
        data.close();
        QFile index(day + QStringLiteral("index.tsv"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // Six fields separated by tabs, ending without the form.
        index.write("2026-01-02T08:00:00.000\tCX9\t101\tGENERIC\tlabel.lbl\t6\n");
        // Closing writes the buffered line to disk; the archive opened next reads the file from
        // there.
        index.close();
        const QList<LabelArchive::Entry> older = LabelArchive(m_dir->filePath(QStringLiteral("older")), 100000).lastPrint(QStringLiteral("CX9"));
        QCOMPARE(older.size(), 1);
        QCOMPARE(older.constFirst().bytes, QByteArray("^XA^XZ"));
        // With no form in the index line, the label counts as Text.
        QCOMPARE(older.constFirst().form, LabelArchive::Form::Text);
    }

    // A print file left over from an earlier job: the new one takes the time-suffixed name.
    void leftoverPrintFile()
    {
        // The job's usual print file name is already occupied. The print must succeed all the same
        // and must neither overwrite nor send the old content.
        auto job = request(201, QStringLiteral("P1"));
        const QString leftover = LayoutPrinter::pastaArquivosImpressao() + QStringLiteral("etiqueta_") + job->etiqueta.numeroCaixa;
        {
            // The block closes the file before the job prints, so its content is on disk by then.
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("OLD\r\n");
        }
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        QCOMPARE(readAll(m_port), QByteArray("AB   CZ\r\n"));
        // The earlier file is still there with its own content; only the new lines reached the
        // port.
        QCOMPARE(readAll(leftover), QByteArray("OLD\r\n"));
        // The folder is not part of the test's temporary directory, so the file has to be removed
        // by hand.
        QFile::remove(leftover);
    }

    // Numbers, dates and text of every row; each row's registers written once.
    void fieldKindsAndRows()
    {
        // The query of layout 202 has no product condition. Although the job is for P1, both
        // products come out, each with its fixed and its other register.
        auto job = request(202, QStringLiteral("P1"));
        // The query returns this date as text of up to 19 characters, and the field's mask turns
        // it into day and time. The mask has no seconds, so 15 does not appear.
        job->etiqueta.dataProducao = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 15));
        job->etiqueta.usaSpoolImpressora = true;
        clearQueueOutput(ZebraOut);
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        // Fields with a size are trimmed and then filled: "P1" to 4 places, "1.234,50" to 10. The
        // description loses its blanks but is not cut, although its size is 2. The weight in the
        // second line has no size and keeps the blank that its mask reserves for the sign. For P2
        // the weight is 2 * 1234.5 = 2469.
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, "P1  1.234,50  Coxa\r\n[10/05/2024 14:30 1234,5]\r\n"
                                        "P2  2.469,00  Asa\r\n[10/05/2024 14:30 2469,0]\r\n");
    }

    // Goes through four failures with one printer. Three give NotPrinted with a numbered reason in
    // motivoCancelamento, by which the caller can undo the copy; the unknown layout gives JobEnded
    // instead.
    void failuresUndoTheirCopy()
    {
        // A field naming a column the query does not return.
        auto job = request(203, QStringLiteral("P1"));
        LabelPrintResult result = m_printer->imprimirLayout(*job, false);
        QCOMPARE(result.outcome, LabelPrintResult::Outcome::NotPrinted);
        // Only the start of the text is compared: the prefix, the fixed sentence, and the number
        // and name of the layout.
        QVERIFY2(result.motivoCancelamento.startsWith(QStringLiteral("03-Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r203 - SEM COLUNA!\r\r")),
                 qPrintable(result.motivoCancelamento));
        QCOMPARE(standardMessages().last().fontSize, 9);

        // A query without rows.
        job = request(201, QStringLiteral("P9"));
        // The fixture has no product P9, so the query runs correctly and returns nothing.
        result = m_printer->imprimirLayout(*job, false);
        QCOMPARE(result.outcome, LabelPrintResult::Outcome::NotPrinted);
        const QString message = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (201) ! Parametros: CODIGO_PRODUTO = P9\rTotal parametros: 1");
        // The reason is the operator's message with "02-" in front. The message lists the query's
        // parameters with their values and their number, here one.
        QCOMPARE(result.motivoCancelamento, QStringLiteral("02-") + message);
        QCOMPARE(standardMessages().last().text, message);
        QCOMPARE(standardMessages().last().fontSize, 20);
        // Sending did not start; the file of an earlier print was removed by request().
        QVERIFY(!QFile::exists(m_port));

        // The port fails: the copy is undone with "04-".
        job = request(201, QStringLiteral("P1"));
        // The directory does not exist, so the port cannot be opened. Layout and product are the
        // ones that print correctly in the first test.
        job->etiqueta.portaImpressora = QStringLiteral("/nonexistent/dir/lp0");
        result = m_printer->imprimirLayout(*job, false);
        QCOMPARE(result.motivoCancelamento, QStringLiteral("04-Falha na impressão"));

        // An unknown layout ends the job.
        job = request(999, QStringLiteral("P1"));
        // No layout 999 is in the fixture. This is not treated as a label to be undone.
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::JobEnded);
        QCOMPARE(standardMessages().last().text, QStringLiteral("Verifique a existência do Layout Informado(999)!"));
    }

    // Print files are in the system code page, Windows-1252, on the port and through the
    // spooler alike; a sign it lacks is written "?".
    void printFileInTheSystemCodePage()
    {
        // Byte for byte: 0x80 is the euro sign, 0x96 the dash, 0x93 and 0x94 the quotation marks,
        // and the "ł" becomes "?". The literal is split before "Asa" because the A would otherwise
        // be read as another digit of the hex escape.
        const QByteArray expected("\x80 9,90 \x96 \x93" "Asa\x94 ?");
        auto job = request(205, QStringLiteral("P2"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        // The line end is added to the converted text; the constant holds only the label's own
        // characters.
        QCOMPARE(readAll(m_port), expected + "\r\n");

        clearQueueOutput(ZebraOut);
        // A new request also brings a new box number, so the second print does not meet the name
        // of the first.
        job = request(205, QStringLiteral("P2"));
        job->etiqueta.usaSpoolImpressora = true;
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, expected + "\r\n");
    }

    // A print file that is a ZPL program goes out in the code page its ^CI names, as the
    // printer reads it.
    void zplPrintFileInItsCodePage()
    {
        // Turns the two constant fields of layout 205 into the start and end of a ZPL program,
        // with the product description left between them. The same layout goes out in Windows-1252
        // in the test before, so the difference comes from the content alone.
        m_db->exec(QStringLiteral("UPDATE kavro_ven.layout_exp_campo SET conteudo = '^XA^CI28^FDCONTRAFILÉ ' WHERE id_layout_exp_campo = 20511;\n"
                                  "UPDATE kavro_ven.layout_exp_campo SET conteudo = '^FS^XZ' WHERE id_layout_exp_campo = 20513;"));
        auto job = request(205, QStringLiteral("P2"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        // ^CI28 stands for UTF-8, in which "É" takes two bytes.
        QCOMPARE(readAll(m_port), QStringLiteral("^XA^CI28^FDCONTRAFILÉ Asa^FS^XZ\r\n").toUtf8());
    }

    // A field of type U holds characters as four hex digits each, low byte first: C700 gives "Ç"
    // and 4100 gives "A". The constant before it and the code P1 after it are written as they are.
    void directModeDecodesUnicode()
    {
        auto job = request(204, QStringLiteral("P1"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        QCOMPARE(readAll(m_port), QStringLiteral("^FDÇAP1\r\n").toUtf8());
    }

    // Placeholders: found case-sensitively, replaced ignoring case; one label per row.
    void zplTemplate()
    {
        // The query takes all products up to the given sequence number, so 2 returns P1 and P2 and
        // makes two labels.
        auto job = request(301, QStringLiteral("P1"));
        job->etiqueta.sequencialProduto = 2;
        // Names the queue in place of the port file.
        job->etiqueta.portaImpressora = QStringLiteral("generic");
        clearQueueOutput(ZebraOut);
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        // No ^CI in the template: the printer's 8-bit default, code page 850 ("Ç" is 0x80).
        QCOMPARE_QUEUE_OUTPUT(ZebraOut, QByteArray("^XA^FDP2|P2|\x80" "A|\x80" "A^FS^XZ"));
        // The queue comparison covers the label of the second row; that both rows made a label is
        // seen in the archive.
        const QList<LabelArchive::Entry> kept = LabelArchive(m_dir->filePath(QStringLiteral("archive")), 30).find(job->etiqueta.numeroCaixa);
        QCOMPARE(kept.size(), 2);
        // The archive keeps the text in UTF-8, whatever code page the printer was sent.
        QCOMPARE(kept.at(0).bytes, QStringLiteral("^XA^FDP1|P1|ÇA|ÇA^FS^XZ").toUtf8());
        QCOMPARE(kept.at(0).form, LabelArchive::Form::Text);

        // The template has <<cod>> and <<COD>>. The upper-case one matches the column, and
        // replacing it without regard to case fills the other as well. Alone, <<cod>> would fail,
        // as the next test shows.
        job = request(302, QStringLiteral("P1"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        QCOMPARE(readAll(m_port), QByteArray("^XAP1|P1^XZ\r\n"));
    }

    // Column names are upper case on both engines, quoted or not; a placeholder no column
    // fills is a label that failed, and nothing of it is printed.
    void zplPlaceholdersOnEveryEngine()
    {
        // The aliases in layout 304 are unquoted. PostgreSQL folds such names to lower case and
        // SQLite keeps them as written, so <<COD>> and <<DESCR>> match only because the names are
        // raised to upper case.
        auto job = request(304, QStringLiteral("P1"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        // A template takes the column as it is: the blanks around "Coxa" stay.
        QCOMPARE(readAll(m_port), QByteArray("^XAP1|  Coxa  ^XZ\r\n"));

        // Only the lower-case placeholder: no column is named so.
        m_db->exec(QStringLiteral("UPDATE kavro_ven.layout_exp SET layout_etiqueta = '^XA<<cod>>^XZ' WHERE id_layout_exp = 302"));
        // The label is the one that printed in zplTemplate, now without the upper-case placeholder
        // that made the match.
        job = request(302, QStringLiteral("P1"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::NotPrinted);
        QCOMPARE(standardMessages().last().text,
                 QStringLiteral("O campo <<cod>> do Layout Etiqueta (302) não corresponde a nenhuma coluna do SQL. Por favor verifique."));
        // The label is held back whole; not even the part before the placeholder is sent.
        QVERIFY(!QFile::exists(m_port));

        // A placeholder with accents is a placeholder too.
        m_db->exec(QStringLiteral("UPDATE kavro_ven.layout_exp SET layout_etiqueta = '^XA^CI28<<COD>>|<<DESCRIÇÃO>>^XZ' "
                                  "WHERE id_layout_exp = 302"));
        // <<COD>> could be filled here. One placeholder without a column is enough to stop the
        // label.
        job = request(302, QStringLiteral("P1"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::NotPrinted);
        QCOMPARE(standardMessages().last().text,
                 QStringLiteral("O campo <<DESCRIÇÃO>> do Layout Etiqueta (302) não corresponde a nenhuma coluna do SQL. Por favor verifique."));
        QVERIFY(!QFile::exists(m_port));
    }

    // A template label that would send nothing is a label that failed, as a field layout's
    // is: a query without a row, or a printer resolution the layout has no template for.
    void zplNothingToSendIsNotPrinted()
    {
        // No product has this code, so the template has no row to fill.
        auto job = request(302, QStringLiteral("NAO_EXISTE"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::NotPrinted);
        // The text is the same as for a field layout without rows, with the parameters and their
        // number.
        QCOMPARE(standardMessages().last().text,
                 QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (302) ! Parametros: "
                                "CODIGO_PRODUTO = NAO_EXISTE\rTotal parametros: 1"));
        QCOMPARE(standardMessages().last().fontSize, 20);
        QVERIFY(!QFile::exists(m_port));
    }

    // Once the printer has a template label, a statement of the job that fails after it (the
    // connection lost) does not make it a label that did not print.
    void zplPrintedStaysPrinted()
    {
        // Refuses the update of data_utilizacao, the statement that follows a successful print.
        // Each engine needs its own form of trigger; the effect is the same.
        if (engineName() == QLatin1String("sqlite")) {
            m_db->exec(QStringLiteral("CREATE TRIGGER kavro_ven.sem_data_utilizacao BEFORE UPDATE OF data_utilizacao ON layout_exp "
                                      "BEGIN SELECT RAISE(ABORT, 'conexão perdida'); END;"));
        } else {
            m_db->exec(QStringLiteral(
                "CREATE FUNCTION kavro_ven.sem_data_utilizacao() RETURNS trigger LANGUAGE plpgsql AS "
                "$$ BEGIN RAISE EXCEPTION 'conexão perdida'; END $$;\n"
                "CREATE TRIGGER sem_data_utilizacao BEFORE UPDATE OF data_utilizacao ON kavro_ven.layout_exp "
                "FOR EACH ROW EXECUTE FUNCTION kavro_ven.sem_data_utilizacao();"));
        }
        auto job = request(302, QStringLiteral("P1"));
        // The label has left for the printer, so the refused update must not change the outcome.
        // Reporting NotPrinted would undo a box that already carries its label.
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        QCOMPARE(readAll(m_port), QByteArray("^XAP1|P1^XZ\r\n"));
        // Shows that the update was really refused: after an undisturbed print the column has a
        // value, as fieldLayoutExample checks.
        QVERIFY(scalar(QStringLiteral("SELECT data_utilizacao FROM kavro_ven.layout_exp WHERE id_layout_exp = 302")).isNull());
    }

    // Dates and numbers of a template print the same on both engines, in the locale.
    void zplValuesOnEveryEngineAndLocale_data()
    {
        // Only the decimal sign follows the locale. The date keeps day, month and year in this
        // order even under en_US, and the whole number 7 gets no decimals.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("label");
        QTest::newRow("pt_BR") << "pt_BR" << QByteArray("^XA10/05/2024|1234,5|7^XZ\r\n");
        QTest::newRow("en_US") << "en_US" << QByteArray("^XA10/05/2024|1234.5|7^XZ\r\n");
        QTest::newRow("C") << "C" << QByteArray("^XA10/05/2024|1234.5|7^XZ\r\n");
    }
    void zplValuesOnEveryEngineAndLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, label);
        // The default locale holds for the whole process and so reaches the printing code without
        // being passed to it.
        QLocale::setDefault(QLocale(locale));
        // A failing QCOMPARE returns from the function at once; the guard restores the locale on
        // that path too, so later tests are not affected.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); });
        // The query of layout 305 reads its own layout row and has no parameters, so the product
        // makes no difference.
        auto job = request(305, QStringLiteral("P1"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::Printed);
        QCOMPARE(readAll(m_port), label);
    }

    // Covers the errors of the template path, first through LayoutPrinter, which turns them into
    // an outcome and a message, then by direct calls to ImprimirEtiquetaZPL, which throws
    // AppError.
    void zplErrors()
    {
        // The SQL of layout 303 names a parameter the printing routine does not provide. The
        // operator is told its name, and nothing is sent.
        auto job = request(303, QStringLiteral("P1"));
        QCOMPARE(m_printer->imprimirLayout(*job, false).outcome, LabelPrintResult::Outcome::NotPrinted);
        QCOMPARE(standardMessages().last().text,
                 QStringLiteral("Parâmetro (NAO_PREVISTO) informado no SQL do Layout de Etiqueta (303) não previsto na Rotina de Impressão"));
        QCOMPARE(standardMessages().last().fontSize, 20);
        QVERIFY(!QFile::exists(m_port));

        TParametrosEtiquetaList list;
        // The name is entered twice in different case. GetParam ignores case and gives the first
        // entry, so the value is 2 and not 0.
        list.Add({QStringLiteral("sequencial_produto"), 2, TFieldType::ftFloat});
        list.Add({QStringLiteral("SEQUENCIAL_PRODUTO"), 0, TFieldType::ftFloat});
        QCOMPARE(list.GetParam(QStringLiteral("Sequencial_Produto"))->valor.toInt(), 2);
        // Resolution "2" selects the template for 300 dpi, which in layout 301 is the constant
        // "^XA300^XZ".
        QVERIFY(ImprimirEtiquetaZPL(list, m_port, {}, QStringLiteral("2"), 301));
        QCOMPARE(readAll(m_port), QByteArray("^XA300^XZ\r\n"));

        // Gives back the text of the AppError, or an empty string if none was thrown, so a missing
        // error shows up as a plain difference in the comparison.
        const auto raised = [&](const QString &resolucao, double id) {
            try {
                ImprimirEtiquetaZPL(list, m_port, {}, resolucao, id);
            } catch (const AppError &e) {
                return e.message();
            }
            return QString();
        };
        // Resolution "3" asks for the 600 dpi template, which the fixture leaves null for layout
        // 301.
        QCOMPARE(raised(QStringLiteral("3"), 301), QStringLiteral("O campo Código ZPL 600 dpi do Layout Etiqueta (301) está vazio. Por favor verifique."));
        // A resolution without a template sends nothing: a label that failed.
        QFile::remove(m_port);
        // The print with resolution "2" had left a port file. It was removed just before, so that
        // the check after this call can tell whether anything was sent.
        QCOMPARE(raised(QStringLiteral("4"), 301),
                 QStringLiteral("A resolução \"4\" da impressora da estação não tem Código ZPL no Layout Etiqueta (301). Por favor verifique."));
        QVERIFY(!QFile::exists(m_port));
        // The station's resolution null: no template either.
        const TemplateLayoutRow semResolucao{QStringLiteral("SELECT 1 AS UM FROM dual"), QStringLiteral("^XA<<UM>>^XZ"), {}, {}, {}};
        // This call passes a ready layout row in place of the resolution text, which the helper
        // above cannot do, hence its own try block.
        try {
            ImprimirEtiquetaZPL(list, m_port, {}, semResolucao, 301);
            // Reached only if no error was thrown; an ordinary return would mean the label counts
            // as printed.
            QFAIL("a label without a template counted as printed");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("A resolução \"\" da impressora da estação não tem Código ZPL no Layout Etiqueta (301). Por favor verifique."));
        }
        QVERIFY(!QFile::exists(m_port));
        // Layout 201 exists but is a field layout (novo_layout 0), so the template path does not
        // find it.
        QCOMPARE(raised(QStringLiteral("1"), 201), QStringLiteral("Layout Etiqueta (201) não localizado. Por favor verifique."));
    }

    // A mask yields a fixed width, one place per sign in it plus one for the minus: "990" makes 4
    // characters, so 5 becomes three blanks and the digit.
    void numberAndDateMasks_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << 5.0 << "990" << "   5";
        QTest::newRow("grouped") << 1234.5 << "9G990D00" << " 1.234,50";
        // No digit stands before the group sign, so its place is blank as well and the text keeps
        // the 9 characters of the row above.
        QTest::newRow("group blank") << 12.5 << "9G990D00" << "    12,50";
        // FM drops the filling blanks, and the last 9 leaves out a decimal that is zero.
        QTest::newRow("fill mode") << 1234.5 << "FM9G990D99" << "1.234,5";
        // The minus stands directly before the first digit and not at the start of the field.
        QTest::newRow("negative") << -0.5 << "990D00" << "  -0,50";
        // 1000 needs four digits and the mask has three. The whole width is filled with # instead
        // of showing a shortened number.
        QTest::newRow("overflow") << 1000.0 << "990" << "####";
        // Even a mask made only of 9 shows one digit for zero.
        QTest::newRow("zero") << 0.0 << "999" << "   0";
        QTest::newRow("rounding") << 2.345 << "0D00" << " 2,35";
    }
    void numberAndDateMasks()
    {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QCOMPARE(formatLayoutNumber(value, mask), text);
        // Independent of the data row. MM is the month and MI the minute, here 03 and 05, and text
        // in double quotes is copied without the quotes.
        QCOMPARE(formatLayoutDate(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)), QStringLiteral("DD/MM/YY HH24:MI:SS \"h\" Mon")),
                 QStringLiteral("09/03/24 07:05:03 h Mar"));
    }

private:
    // Prepares a job that is never started; the tests hand it to the printer themselves. Fields
    // not set here keep their defaults, and a test may change job->etiqueta before printing. The
    // port file is deleted as a side effect, so its content must be read before the next request.
    std::unique_ptr<TGeraEtiquetaTesteira> request(double layout, const QString &produto)
    {
        TEtiqueta e;
        // The counter runs on through all tests of the object, so each job has its own box number.
        // Print file names in the common folder and searches in the archive thus stay apart.
        e.numeroCaixa = QStringLiteral("%1%2").arg(engineName()).arg(++m_box);
        e.codigoProduto = produto;
        e.idLayoutImpressao = layout;
        e.portaImpressora = m_port;
        e.dataBaseName = m_db->connectionName();
        // QFile::remove only returns false when there is no file, which is the normal case for the
        // first job of a test.
        QFile::remove(m_port);
        auto job = std::make_unique<TGeraEtiquetaTesteira>(e, false, nullptr);
        // The job's thread does not run, so the connection name is given to it here.
        job->dataBaseNameThread = QStringLiteral("Data_Base");
        return job;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LayoutPrinter> m_printer;
    QString m_port;
    // Not reset by init; a repeated box number would bring back the file name of an earlier test.
    int m_box = 0;
};

// No display is needed: a QCoreApplication is enough for files, database and spooler.
QTEST_GUILESS_MAIN(TestPrintLayout)
#include "tst_print_layout.moc"
