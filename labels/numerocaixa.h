#pragma once

#include <QString>

namespace prodauto::db {
class Dialect;
class SqlQuery;
}

namespace prodauto::labels {

// Draws the next box number of production line `idLinhaProducao` on connection `conexao`:
// one value of KAVRO_PCP.SQ_NUMERO_CAIXA written with the company's picture
// (formato_numero_caixa, "00000000" when it has none), followed by the line's factory code
// in three digits when the company prints it (imprime_empresa = 1).
//
// `codigoFabrica` receives the line's factory code first; when reading it fails it keeps the
// value it came with. Any later failure, a factory code that is no number included, gives an
// empty box number; the sequence value already drawn is then lost. Never throws.
QString nextBoxNumber(const QString &conexao, double idLinhaProducao, QString &codigoFabrica);

// For a statement that draws the box number together with other values: the select-list
// items (codigo_fabrica, formato_numero_caixa, imprime_empresa, numero_caixa) and the joins
// that follow "from dual" (binding :id_linha_producao), and the box number made from such a
// row as nextBoxNumber makes it.
QString boxNumberColumns(const db::Dialect &dialect);
QString boxNumberJoins();
QString boxNumberOf(const db::SqlQuery &row, QString &codigoFabrica);

} // namespace prodauto::labels
