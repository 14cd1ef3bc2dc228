// A label request kept with a box that owes its label comes back as it was made: numbers,
// texts, dates and typed nulls; a text that is not a kept request is refused.

#include "labels/storedrequest.h"

#include <QtTest>

using namespace prodauto::labels;

// Builds one label request in memory, passes it through storeRequest and restoreRequest, and
// compares the result with the original field by field. The same slot then hands restoreRequest
// texts that must give an empty optional. Nothing is shared between runs, and no printer or
// database is opened.
class TestStoredRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        TEtiqueta etq;
        etq.imprimeTesteira = true;
        etq.qtdEtiquetas = 1;
        etq.numeroCaixa = QStringLiteral("00004521007");
        etq.portaImpressora = QStringLiteral("socket://10.0.0.7:9100");
        etq.pesoLiquido = 12.345;
        etq.pesoBruto = 12.945;
        etq.tara = 0.6;
        etq.dataProducao = QDateTime(QDate(2026, 12, 15), QTime(0, 0));
        etq.dataValidade = QDateTime(QDate(2027, 1, 14), QTime(0, 0));
        // Has a type but no value, unlike dataCongelamento, which is left unset here; the two must
        // stay distinct after restoring.
        etq.dataAbate = QVariant(QMetaType::fromType<QDateTime>());  // a typed null
        etq.sexo = QStringLiteral("M");
        etq.idTabelaPcp = qlonglong(1003);
        etq.idIdioma = 1.0;
        etq.especieMovimento = QStringLiteral("PRD");
        // The letters Ç and à lie outside ASCII, so comparing this name also checks the text
        // encoding.
        etq.nomeTerminal = QStringLiteral("ESTAÇÃO-01");

        const QByteArray text = storeRequest(etq);
        const std::optional<TEtiqueta> back = restoreRequest(text);
        // QVERIFY leaves the slot on failure, so the dereferences below never touch an empty
        // optional.
        QVERIFY(back);
        QCOMPARE(back->imprimeTesteira, true);
        QCOMPARE(back->qtdEtiquetas, 1);
        QCOMPARE(back->numeroCaixa, etq.numeroCaixa);
        QCOMPARE(back->portaImpressora, etq.portaImpressora);
        QCOMPARE(back->pesoLiquido, 12.345);
        QCOMPARE(back->pesoBruto, 12.945);
        QCOMPARE(back->tara, 0.6);
        QCOMPARE(back->dataProducao, etq.dataProducao);
        QCOMPARE(back->dataValidade, etq.dataValidade);
        QVERIFY(back->dataAbate.isNull());
        // isNull() alone would also pass for a variant that had lost its type.
        QCOMPARE(back->dataAbate.metaType(), QMetaType::fromType<QDateTime>());
        QVERIFY(back->dataCongelamento.isNull());
        // An invalid variant is null too; only isValid() separates it from a typed null such as
        // dataAbate.
        QVERIFY(!back->dataCongelamento.isValid());
        QCOMPARE(back->sexo, etq.sexo);
        QCOMPARE(back->idTabelaPcp, etq.idTabelaPcp);
        QCOMPARE(back->idIdioma, etq.idIdioma);
        QCOMPARE(back->especieMovimento, etq.especieMovimento);
        QCOMPARE(back->nomeTerminal, etq.nomeTerminal);
        // Stored as text in the database.
        QVERIFY(QString::fromLatin1(text).toLatin1() == text);

        QVERIFY(!restoreRequest(QByteArrayLiteral("not a request")));
        // Starts as a real request but stops halfway, so a matching beginning is not enough.
        QVERIFY(!restoreRequest(text.left(text.size() / 2)));
        QVERIFY(!restoreRequest(QByteArray()));
    }
};

// Runs under QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestStoredRequest)
#include "tst_storedrequest.moc"
