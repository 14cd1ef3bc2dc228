#pragma once

#include <QString>

namespace prodauto::db {
class Dialect;
}

namespace prodauto::station {
class TThreadLeitura;
}

// The production entry of an accepted package: its stock entry with a box number, the
// order item closed once complete, and the station journal row that marks the pre-label
// produced.
namespace prodauto::rules {

// Records the current package's production entry and its journal row ("Gerado Lote
// Entrada"); the entry id stays in vIdLoteEntrada, the box number in numero_caixa. Runs
// inside the package's transaction; database failures raise.
void GravarEntradaProducao(station::TThreadLeitura &thread);

namespace statements {
QString NovoIdLoteEntrada(const QString &sequenceExpression);
QString NovoIdLoteEntradaENumeroCaixa(const db::Dialect &dialect);
QString Q_InsereLoteEntrada(const QString &userExpression);
} // namespace statements

} // namespace prodauto::rules
