/*
 * Loads station settings with CarregarParametrizacaoPeriferico from a test database and compares
 * the resulting record with the rows behind it. The fixture is inserted once and shared by all the
 * tests. The first tests cover which rows are found and how item, scale model and station combine;
 * conversions() then writes one column at a time on the otherwise bare EST-CONV station. The slots
 * run in declaration order, and the last one drops a table, so tests that need the full schema
 * must stand before it.
 */
#include "peripherals/peripheralparameters.h"
#include "platform/db/databaseerror.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <functional>
#include <optional>

using namespace prodauto;
using namespace prodauto::peripherals;

using Field = std::function<QVariant(const TParametrizacaoPeriferico &)>;
// Registers the function type with Qt's meta-type system so it can be a test data column. The
// macro specialises a template of Qt's and has to stand outside any namespace.
Q_DECLARE_METATYPE(Field)

namespace {

// Turns an enumerator into an int inside a QVariant, so that enum fields fit the same "expected"
// column as texts and numbers.
QVariant code(TParidadePeriferico p) { return int(p); }
QVariant code(TControleFluxo f) { return int(f); }

// Stations of company 1 (and one of company 2):
// EST-A: station row 100 with a default item 11 (PADRAO null, scale model 1) that
//        overrides some settings, and item 10 (PADRAO 0, no model);
// EST-B: station row 200 without items;
// EST-C: station row 300 whose only item 30 is not the default;
// EST-CONV: station row 400 with an item 40 that overrides nothing.
const char *const fixture = R"(
INSERT INTO kavro_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso,
    posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES (1, 'Toledo 9098', 'g', 1, 2, 4);

INSERT INTO kavro_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, porta,
    bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, caracter_estab, sleep,
    utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, variacao_verificacao_peso, posicoes_peso,
    porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, paridade_leitor,
    terminal_sem_porta_serial, porta_impressora_1, terminal_dif)
VALUES (100, 1, 'EST-A', 'balança geral', 'com1', 9600, 8, 1, 'Par', 'Nenhum', 'S', 100,
    1, 0, 2, 3,
    'com2', 'Zebra', 'A', 'B', 4800, 'ímpar',
    0, 'socket://etiquetas:9100', 5);
INSERT INTO kavro_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, porta, bits_segundos)
VALUES (101, 2, 'EST-A', 'outra empresa', 'com5', 2400);
INSERT INTO kavro_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao,
    porta, bits_segundos, tamanho_seq_pesagem, tamanho_buffer, comunicacao, ip, ip_porta, detectar_porta_serial,
    protocolo_captura_peso)
VALUES (11, 100, 1, NULL, 'com7', 19200, 6, 18, 'S', '10.0.0.5', 4001, 1, 1);
INSERT INTO kavro_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, porta)
VALUES (10, 100, NULL, 0, 'com9');

INSERT INTO kavro_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, porta, bits_segundos,
    paridade, caracter_estab, utiliza_estabilizacao_balanca)
VALUES (200, 1, 'EST-B', 'Filizola', 'COM2', 4800, NULL, 'E1', NULL);

INSERT INTO kavro_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, porta)
VALUES (300, 1, 'EST-C', 'COM1');
INSERT INTO kavro_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao, porta)
VALUES (30, 300, 0, 'COM3');

INSERT INTO kavro_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao)
VALUES (400, 1, 'EST-CONV');
INSERT INTO kavro_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao)
VALUES (40, 400, 1);
)";

} // namespace

// Holds the database in an optional, so it comes into being in initTestCase() and not when the
// test object is constructed.
class TestPeripheralParameters : public QObject
{
    Q_OBJECT

    std::optional<test::TestDatabase> m_db;

private Q_SLOTS:
    void initTestCase()
    {
        m_db.emplace();
        // The fixture holds accented text such as 'ímpar', which must be decoded as UTF-8 for the
        // parity comparisons to work.
        m_db->exec(QString::fromUtf8(fixture));
    }
    // Destroys the database while the test run is still in progress, not later with the test
    // object.
    void cleanupTestCase() { m_db.reset(); }

    void notFound()
    {
        // Three ways to miss: an unknown station, a known station under a company that lacks it,
        // and a known name in lower case, since station names are matched with their case.
        for (const auto &[company, station] : {std::pair{1, "EST-Z"}, std::pair{3, "EST-A"}, std::pair{1, "est-a"}}) {
            const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(company, QLatin1String(station), 0);
            QVERIFY(!p.Parametrizado);
            // A record that was not found carries reset values: stabilisation is 1 and parity is
            // none. A row found with nulls reads differently, as stationWithoutItems() shows.
            QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
            QCOMPARE(p.UtilizaEstabilizacaoBalancao, 1);
            QCOMPARE(p.Paridade, TParidadePeriferico::ppNenhum);
            QCOMPARE(p.ControleFluxo, TControleFluxo::cfNenhum);
            QCOMPARE(p.PortaComunicacao, QString());
            // Both identifiers read as 0, so they cannot be mistaken for those of a stored row.
            QCOMPARE(p.id_parametro_balanca_item.toInt(), 0);
            QCOMPARE(p.id_parametro_balanca.toInt(), 0);
        }
        // An item of another station is not this station's.
        QVERIFY(!CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-B"), 11).Parametrizado);
        // An item number that does not exist gives nothing, even though the station itself does;
        // there is no fallback to its default item.
        QVERIFY(!CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-A"), 99).Parametrizado);
    }

    // A station row alone is enough to count as configured when there are no items at all. Compare
    // EST-C, which has an item but no default one and is not found.
    void stationWithoutItems()
    {
        const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-B"), 0);
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca.toDouble(), 200.0);
        // With no item behind the record, its identifier is 0 while the station's is filled in.
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 0.0);
        // Without a scale model the name comes from the station's own text, in upper case.
        QCOMPARE(p.Balanca, QStringLiteral("FILIZOLA"));
        // Neither a scale model nor any other fixture row gives EST-B a routine, so G is the value
        // used when none is given.
        QCOMPARE(p.TipoRotinaBalanca, QStringLiteral("G"));
        QCOMPARE(p.TamanhoBuffer, 0);
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM2"));
        QCOMPARE(p.BitsSegundos, 4800);
        // The column holds "E1", but the field keeps a single character.
        QCOMPARE(p.CaracterEstab, QStringLiteral("E"));
        // Found, so a null reads as 0 and not as the reset value 1.
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 0);
        // In a row that was found, a null parity means space; "none" has to be written out in the
        // column.
        QCOMPARE(p.Paridade, TParidadePeriferico::ppEspaco);
        QCOMPARE(p.balancaComunicacao, QString());
    }

    // Item number 0 asks for the default item. EST-A has two items: number 11 has a null PADRAO
    // and is taken, while number 10 has PADRAO 0 and is passed over.
    void defaultItemOverridesTheStation()
    {
        const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-A"), 0);
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 11.0);
        QCOMPARE(p.id_parametro_balanca.toDouble(), 100.0);
        // From the item.
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM7"));
        // The station row says 9600, so 19200 can only come from the item.
        QCOMPARE(p.BitsSegundos, 19200);
        QCOMPARE(p.TamanhoBuffer, 18);
        // Three levels meet here: the scale model gives 4 and the item gives 6, and the item wins.
        QCOMPARE(p.TamanhoIndicadorPesagem, 6);
        QCOMPARE(p.balancaComunicacao, QStringLiteral("S"));
        QCOMPARE(p.balancaIP, QStringLiteral("10.0.0.5"));
        QCOMPARE(p.balancaIpPorta, 4001);
        QCOMPARE(p.detectar_porta_serial, qint16(1));
        // Both protocol fields are filled from the item's single column protocolo_captura_peso.
        QCOMPARE(p.protocoloBalancaPrix, qint16(1));
        QCOMPARE(p.protocoloCapturaPeso, qint16(1));
        // From the scale model.
        QCOMPARE(p.Balanca, QStringLiteral("TOLEDO 9098"));
        // Stored as 'g' in the scale model; the loader gives it in upper case.
        QCOMPARE(p.TipoRotinaBalanca, QStringLiteral("G"));
        QCOMPARE(p.FormaEnvioPeso, 1);
        QCOMPARE(p.PosicaoInicioIndicadorPesagem, 2);
        // From the station, where the item says nothing.
        QCOMPARE(p.BitsDados, 8);
        // Stop bits are a floating-point field because 1.5 is a legal setting.
        QCOMPARE(p.BitsParada, 1.0);
        QCOMPARE(p.Paridade, TParidadePeriferico::ppPar);
        QCOMPARE(p.ControleFluxo, TControleFluxo::cfNenhum);
        QCOMPARE(p.TempoEspera, 100);
        QCOMPARE(p.VariacaoVerificacaoPeso, 2.0);
        QCOMPARE(p.PosicoesInicioPeso, 3);
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
        // A stored 0 must survive as 0 and not turn into the reset value 1.
        QCOMPARE(p.UtilizaEstabilizacaoBalancao, 0);
        QCOMPARE(p.PortaComunicacaoLeitor, QStringLiteral("COM2"));
        // Unlike port names, the reader kind keeps the case in which it was stored.
        QCOMPARE(p.TipoLeitor, QStringLiteral("Zebra"));
        QCOMPARE(p.StringInicioLeitor, QStringLiteral("A"));
        QCOMPARE(p.StringFimLeitor, QStringLiteral("B"));
        QCOMPARE(p.BitsSegundosLeitor, 4800);
        // Stored in lower case with its accent, so this also covers case folding of a letter
        // outside ASCII.
        QCOMPARE(p.ParidadeLeitor, TParidadePeriferico::ppImpar);
        QCOMPARE(p.portaImpressora1, QStringLiteral("socket://etiquetas:9100"));
        QCOMPARE(p.terminalDIF, qint16(5));

        // Company 2 has a station with the same name. Row 101 must come back without anything from
        // company 1's row or its items.
        const TParametrizacaoPeriferico other = CarregarParametrizacaoPeriferico(2, QStringLiteral("EST-A"), 0);
        QVERIFY(other.Parametrizado);
        QCOMPARE(other.id_parametro_balanca.toDouble(), 101.0);
        QCOMPARE(other.PortaComunicacao, QStringLiteral("COM5"));
        QCOMPARE(other.BitsSegundos, 2400);
    }

    void itemThatIsNotTheDefault()
    {
        // Asked for by its identifier it is found, with no scale model behind it.
        const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-A"), 10);
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca_item.toDouble(), 10.0);
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM9"));
        // Item 10 has no speed of its own, so the station's 9600 shows through.
        QCOMPARE(p.BitsSegundos, 9600);
        // With no scale model the station's text is used again; its ç must become Ç, which a
        // conversion limited to ASCII would leave alone.
        QCOMPARE(p.Balanca, QStringLiteral("BALANÇA GERAL"));
        QCOMPARE(p.TipoRotinaBalanca, QStringLiteral("G"));
        // The model gives 1 for this field when item 11 is loaded; without a model it reads as 0.
        QCOMPARE(p.FormaEnvioPeso, 0);

        // A station whose only item is marked as not the default has no default.
        QVERIFY(!CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-C"), 0).Parametrizado);
        // Asking by number does not look at the default mark, so the item passed over a moment ago
        // is found.
        const TParametrizacaoPeriferico c = CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-C"), 30);
        QVERIFY(c.Parametrizado);
        QCOMPARE(c.PortaComunicacao, QStringLiteral("COM3"));
    }

    // Each row names a table and column, the value to store, a function that picks the field out
    // of the loaded record, and the expected content. The value is a piece of SQL, so texts carry
    // their own quotes and NULL is written bare.
    void conversions_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QVariant>("expected");

        const QString p = QStringLiteral("parametro_balanca");
        const QString item = QStringLiteral("parametro_balanca_item");
        // Shared by the rows that look at the same field; rows with a field of their own build the
        // function in place.
        const Field parity = [](const auto &r) { return code(r.Paridade); };
        const Field flow = [](const auto &r) { return code(r.ControleFluxo); };

        QTest::newRow("parity ímpar in lower case") << p << "paridade" << "'ímpar'" << parity << code(TParidadePeriferico::ppImpar);
        QTest::newRow("parity par") << p << "paridade" << "'Par'" << parity << code(TParidadePeriferico::ppPar);
        QTest::newRow("parity nenhum") << p << "paridade" << "'nenhum'" << parity << code(TParidadePeriferico::ppNenhum);
        QTest::newRow("parity marca") << p << "paridade" << "'MARCA'" << parity << code(TParidadePeriferico::ppMarca);
        QTest::newRow("parity null is space") << p << "paridade" << "NULL" << parity << code(TParidadePeriferico::ppEspaco);
        // The accent counts: 'IMPAR' is not recognised as odd and ends as space, like any other
        // text outside the known names.
        QTest::newRow("parity without accent is space") << p << "paridade" << "'IMPAR'" << parity << code(TParidadePeriferico::ppEspaco);
        // The station's own parity is null here, which would read as space, so "par" must come
        // from the item.
        QTest::newRow("parity of the item") << item << "paridade" << "'par'" << parity << code(TParidadePeriferico::ppPar);
        QTest::newRow("reader parity") << p << "paridade_leitor" << "'Ímpar'"
                                       << Field([](const auto &r) { return code(r.ParidadeLeitor); })
                                       << code(TParidadePeriferico::ppImpar);
        QTest::newRow("second reader parity") << p << "paridade_leitor_2" << "'marca'"
                                              << Field([](const auto &r) { return code(r.ParidadeLeitor2); })
                                              << code(TParidadePeriferico::ppMarca);
        QTest::newRow("pH meter parity null") << p << "paridade_leitor_ph" << "NULL"
                                              << Field([](const auto &r) { return code(r.ParidadeLeitorPH); })
                                              << code(TParidadePeriferico::ppEspaco);
        QTest::newRow("classification parity") << p << "equip_clas_paridade" << "'par'"
                                               << Field([](const auto &r) { return code(r.EquipClasParidade); })
                                               << code(TParidadePeriferico::ppPar);

        // Flow control falls back differently from parity: null and unknown texts both mean none.
        QTest::newRow("flow null") << p << "controle_fluxo" << "NULL" << flow << code(TControleFluxo::cfNenhum);
        QTest::newRow("flow hardware") << p << "controle_fluxo" << "'hardware'" << flow << code(TControleFluxo::cfHardware);
        QTest::newRow("flow software") << p << "controle_fluxo" << "'Software'" << flow << code(TControleFluxo::cfSoftware);
        QTest::newRow("flow unknown") << p << "controle_fluxo" << "'xon/xoff'" << flow << code(TControleFluxo::cfNenhum);
        QTest::newRow("reader flow") << p << "controle_fluxo_leitor" << "'HARDWARE'"
                                     << Field([](const auto &r) { return code(r.ControleFluxoLeitor); })
                                     << code(TControleFluxo::cfHardware);
        QTest::newRow("second reader flow") << p << "controle_fluxo_leitor_2" << "'software'"
                                            << Field([](const auto &r) { return code(r.ControleFluxoLeitor2); })
                                            << code(TControleFluxo::cfSoftware);
        QTest::newRow("pH meter flow") << p << "controle_fluxo_leitor_ph" << "'hardware'"
                                       << Field([](const auto &r) { return code(r.ControleFluxoLeitorPH); })
                                       << code(TControleFluxo::cfHardware);
        QTest::newRow("classification flow") << p << "equip_clas_controle_fluxo" << "'software'"
                                             << Field([](const auto &r) { return code(r.EquipClasControleFluxo); })
                                             << code(TControleFluxo::cfSoftware);

        QTest::newRow("stable character: first only") << p << "caracter_estab" << "'E1'"
                                                       << Field([](const auto &r) { return r.CaracterEstab; })
                                                       << QVariant(QStringLiteral("E"));
        // Cut to one character like the stable character; the lower-case z also shows that this
        // field is not converted to upper case.
        QTest::newRow("zeroed character: first only, case kept") << p << "caracter_zerada" << "'zx'"
                                                                 << Field([](const auto &r) { return r.CaracterOsc; })
                                                                 << QVariant(QStringLiteral("z"));
        QTest::newRow("scale port upper case") << p << "porta" << "'com3'"
                                               << Field([](const auto &r) { return r.PortaComunicacao; })
                                               << QVariant(QStringLiteral("COM3"));
        QTest::newRow("scale port of the item wins") << item << "porta" << "'com8'"
                                                     << Field([](const auto &r) { return r.PortaComunicacao; })
                                                     << QVariant(QStringLiteral("COM8"));
        // The conversion to upper case applies to any port text, device paths included, and not
        // only to COM names.
        QTest::newRow("second reader port") << p << "porta_leitor_2" << "'/dev/ttyusb0'"
                                            << Field([](const auto &r) { return r.PortaComunicacaoLeitor2; })
                                            << QVariant(QStringLiteral("/DEV/TTYUSB0"));
        QTest::newRow("pH meter port") << p << "porta_leitor_ph" << "'com6'"
                                       << Field([](const auto &r) { return r.PortaComunicacaoLeitorPH; })
                                       << QVariant(QStringLiteral("COM6"));
        QTest::newRow("classification port") << p << "equip_clas_porta" << "'com10'"
                                             << Field([](const auto &r) { return r.EquipClasPortaComunicacao; })
                                             << QVariant(QStringLiteral("COM10"));
        // This row and the two after it cover texts that must arrive exactly as stored.
        QTest::newRow("reader kind keeps its case") << p << "tipo_leitor" << "'Honeywell'"
                                                    << Field([](const auto &r) { return r.TipoLeitor; })
                                                    << QVariant(QStringLiteral("Honeywell"));
        QTest::newRow("weight mask as read") << p << "mascara_string_peso" << "'ab9'"
                                             << Field([](const auto &r) { return r.MascaraStringPeso; })
                                             << QVariant(QStringLiteral("ab9"));
        QTest::newRow("carcass start text as read") << p << "equip_clas_carc_ini_str" << "'<inicio>'"
                                                    << Field([](const auto &r) { return r.EquipClasCarcIniStr; })
                                                    << QVariant(QStringLiteral("<inicio>"));

        const Field variation = [](const auto &r) { return r.VariacaoVerificacaoPeso; };
        // These four rows pin down rounding with halves going to the even neighbour: 0.5 becomes
        // 0, while 1.5 and 2.5 both become 2. Rounding halves up would give 1, 2 and 3. The value
        // 2.6 is no half and goes to 3 as usual.
        QTest::newRow("variation 0.5 rounds to 0") << p << "variacao_verificacao_peso" << "0.5" << variation << QVariant(0.0);
        QTest::newRow("variation 1.5 rounds to 2") << p << "variacao_verificacao_peso" << "1.5" << variation << QVariant(2.0);
        QTest::newRow("variation 2.5 rounds to 2") << p << "variacao_verificacao_peso" << "2.5" << variation << QVariant(2.0);
        QTest::newRow("variation 2.6 rounds to 3") << p << "variacao_verificacao_peso" << "2.6" << variation << QVariant(3.0);
        // Stop bits of the scale and of the reader are not rounded.
        QTest::newRow("stop bits 1.5 stay") << p << "bits_parada" << "1.5"
                                            << Field([](const auto &r) { return r.BitsParada; }) << QVariant(1.5);
        QTest::newRow("reader stop bits 1.5 stay") << p << "bits_parada_leitor" << "1.5"
                                                   << Field([](const auto &r) { return r.BitsParadaLeitor; }) << QVariant(1.5);
        // The classification device differs from the scale: its stop bits are rounded, again with
        // halves to even, so 1.5 and 2.5 both give 2.
        QTest::newRow("classification stop bits 1.5 round to 2") << p << "equip_clas_bits_parada" << "1.5"
                                                                 << Field([](const auto &r) { return r.EquipClasBitsParada; })
                                                                 << QVariant(2.0);
        QTest::newRow("classification stop bits 2.5 round to 2") << p << "equip_clas_bits_parada" << "2.5"
                                                                 << Field([](const auto &r) { return r.EquipClasBitsParada; })
                                                                 << QVariant(2.0);

        const Field buffer = [](const auto &r) { return r.ArmazenaBuffer; };
        QTest::newRow("store buffer 1") << p << "armazena_buffer" << "1" << buffer << QVariant(true);
        QTest::newRow("store buffer 0") << p << "armazena_buffer" << "0" << buffer << QVariant(false);
        // The station's column stays null in this row, so the true value can only come from the
        // item.
        QTest::newRow("store buffer of the item") << item << "armazena_buffer" << "1" << buffer << QVariant(true);
        QTest::newRow("print spool") << p << "usa_spool_impressao_etiqueta" << "1"
                                     << Field([](const auto &r) { return r.UsaSpoolImpressaoEtiqueta; }) << QVariant(true);
        QTest::newRow("automatic confirmation") << p << "equip_clas_confirmacao_auto" << "1"
                                                << Field([](const auto &r) { return r.EquipClasConfirmacaoAuto; })
                                                << QVariant(true);

        QTest::newRow("frame size of the item") << item << "tamanho_buffer" << "12"
                                                << Field([](const auto &r) { return r.TamanhoBuffer; }) << QVariant(12);
        QTest::newRow("both protocol fields from one column") << item << "protocolo_captura_peso" << "2"
                                                              << Field([](const auto &r) {
                                                                     // Joins the two fields into one text, so a single
                                                                     // expected value checks both: a stored 2 must give
                                                                     // "2/2".
                                                                     return QStringLiteral("%1/%2").arg(r.protocoloBalancaPrix).arg(r.protocoloCapturaPeso);
                                                                 })
                                                              << QVariant(QStringLiteral("2/2"));
        // 40001 does not fit a signed 16-bit number, so the field and every step on the way to it
        // must be wider.
        QTest::newRow("a TCP port above 32767") << item << "ip_porta" << "40001"
                                                << Field([](const auto &r) { return r.balancaIpPorta; }) << QVariant(40001);
        // The cast to int puts the field into the variant with the same type as the expected 12.
        QTest::newRow("fat depth position") << p << "equip_clas_inicio_toucinho" << "12"
                                            << Field([](const auto &r) { return int(r.PosicaoInicialToucinho); }) << QVariant(12);
        QTest::newRow("lean meat length") << p << "equip_clas_tamanho_pcm" << "4"
                                          << Field([](const auto &r) { return int(r.TamanhoCarneMagra); }) << QVariant(4);
        QTest::newRow("pH decimals") << p << "numero_decimais_medicao_ph" << "2"
                                     << Field([](const auto &r) { return r.NumeroDecimaisMedicaoPH; }) << QVariant(2);
        QTest::newRow("second reader feedback") << p << "env_feedback_leitor_serial_2" << "1"
                                                << Field([](const auto &r) { return r.EnviarFeedBackLeitorSerial2; }) << QVariant(1);
        QTest::newRow("frame start code") << item << "inicio_string" << "2"
                                          << Field([](const auto &r) { return r.CaracterInicio; }) << QVariant(2);
    }
    // Stores the row's value, loads the station, sets the column back to NULL and only then
    // compares.
    void conversions()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(Field, field);
        QFETCH(QVariant, expected);

        // The table decides which row is changed: station 400 or its item 40. The other stays as
        // the fixture left it.
        const QString key = table == QLatin1String("parametro_balanca") ? QStringLiteral("id_parametro_balanca = 400")
                                                                        : QStringLiteral("id_parametro_balanca_item = 40");
        // The value goes into the statement as it stands, which is why the data rows bring their
        // own quotes.
        m_db->exec(QStringLiteral("UPDATE kavro_pcp.%1 SET %2 = %3 WHERE %4").arg(table, column, value, key));
        // Item number 0 selects item 40, whose PADRAO is 1, so columns of both tables take part in
        // the result.
        const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-CONV"), 0);
        // Done before the checks, because a failing check returns at once and would leave the
        // value in place for the rows that follow.
        m_db->exec(QStringLiteral("UPDATE kavro_pcp.%1 SET %2 = NULL WHERE %3").arg(table, column, key));

        QVERIFY(p.Parametrizado);
        QCOMPARE(field(p), expected);
    }

    // A failing query must reach the caller as DatabaseError and not pass for a station without
    // settings. The table is gone afterwards, so this slot has to stay last.
    void databaseErrorsPropagate()
    {
        m_db->exec(QStringLiteral("DROP TABLE kavro_pcp.balanca"));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 CarregarParametrizacaoPeriferico(1, QStringLiteral("EST-A"), 0));
    }
};

// Supplies main() with a QCoreApplication; no display is needed to run these tests.
QTEST_GUILESS_MAIN(TestPeripheralParameters)
#include "tst_peripherals_parameters.moc"
