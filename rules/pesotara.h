#pragma once

#include <QString>
#include <QVariant>

namespace prodauto::station {
class TThreadLeitura;
}

// Weight window, tare and packaging weights of the current package, from the product,
// its packaging and the order item loaded by CarregaDetalhesProduto. Weights in kg.
namespace prodauto::rules {

// A weight to the gram.
double roundToGrams(double kg);

// peso_minimo and peso_maximo from the current row of Q_DetalhesProduto.
void DefineLimitesPeso(station::TThreadLeitura &thread);
// Opens Q_Tara and sets p_tara and the packaging weights of the package.
void CalculaTara(station::TThreadLeitura &thread);
// The product's standard net weight; 0 when there is none or it cannot be read.
double SugerePesoPadrao(const QVariant &codigoProduto);

namespace statements {
QString Q_Tara();
QString SugerePesoPadrao();
} // namespace statements

} // namespace prodauto::rules
