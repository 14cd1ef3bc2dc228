#pragma once

#include <QList>
#include <QString>

class QRandomGenerator;

namespace prodauto::station {
class TThreadLeitura;
}

// Separation lots and quality samples: destinations that ask for it group the boxes of a
// product and day into lots of limited net weight, close a lot after a pause, and put
// boxes aside as samples (first, last, order-completing and randomly chosen ones).
namespace prodauto::rules {

// Names of the locks that keep stations apart while they choose and update lots.
namespace lotlocks {
// The lots of one product on one production day.
inline constexpr qint32 ProductDay = 0x4C4F5450;  // "LOTP"
// The day's lot numbering, shared by every product.
inline constexpr qint32 DayNumbering = 0x4C4F5444;  // "LOTD"
}

// The lot stage of one reading thread, with what it keeps between packages: the random
// sample positions of the lot it opened last.
class LoteSeparacao
{
public:
    // Finds or opens the package's lot, records the box in it and decides whether it is a
    // sample. Sets the thread's vERRO to ERROR_0018, ERROR_0020, ERROR_0021 or the composed
    // ERROR_0022 text. Runs inside the package's transaction; stations working the same
    // product and day wait for each other here.
    void separar(station::TThreadLeitura &thread);

    // The random sample positions of the current lot, in drawing order.
    const QList<int> &posicoesAmostra() const { return m_posicoes; }
    // True when `valor` is one of the sample positions.
    bool ExisteNaLista(double valor) const;

    // Positions of `quantidade` random samples in a lot of `pesoLimiteLote` kg of boxes of
    // `pesoLiquidoProduto` kg, after `primeiraCaixa` (1 when the first box is a sample
    // already): one per interval of boxes/quantidade positions, two apart at least. None
    // when the count or the box weight is not positive.
    static QList<int> sortearPosicoes(QRandomGenerator &random, double pesoLimiteLote, double pesoLiquidoProduto,
                                      int quantidade, int primeiraCaixa);

private:
    QList<int> m_posicoes;
};

// The order-in-progress message: another order of the product still has `restante` kg to
// weigh. The weight is written "#,##0.00" in the station's number format.
QString mensagemOrdemPendente(qint64 idTabelaPcp, double restante);

namespace statements {
QString Q_DestinoOP();
QString Q_LoteSeparacao();
QString Q_PreEtiqueta();
QString Q_BuscaOPAtiva();
QString Q_InsereLoteSeparacao();
QString Q_AlteraPreEtiqueta();
QString AtualizaLoteSeparacao();
QString FechaLoteSeparacao();
// Takes a box's weight out of the lot it leaves.
QString RetiraPesoLoteSeparacao();
QString MaiorSequenciaLoteDia();
} // namespace statements

} // namespace prodauto::rules
