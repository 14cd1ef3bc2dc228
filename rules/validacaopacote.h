#pragma once

#include "common/apperror.h"

#include <QString>

namespace prodauto::station {
class TThreadLeitura;
}

namespace prodauto::rules {

// The validation stage of a package: splits thread.FRetorno into the package's fields and
// runs the checks in their fixed order (pre-label, line, weight, pieces, order, limits,
// remaining raw-material pieces). The first failing check sets thread.vERRO and the later
// ones are skipped. Changes nothing in the database. A product code, pre-label serial or
// piece count that is not a number raises PackageFieldNotANumber, at the check that reads
// it: a package stopped by an earlier check keeps that check's error.
void ValidarPacote(station::TThreadLeitura &thread);

// How long after its production a box its controller sends again with the same reading
// is taken as that box resent (answered as produced) instead of a box used twice.
constexpr int resendWindowMinutes = 10;

// A field of the reading that the validation reads as a number holds no number.
class PackageFieldNotANumber : public AppError
{
public:
    using AppError::AppError;
};

namespace statements {
QString PreEtiquetaLinha();
// How often entry :id_lote_entrada was journaled from reading :string_plc on line
// :id_linha_producao since :desde.
QString ProducaoRecenteDaLeitura();
// The pieces the order item may still produce (:ID_ITEM_TABELA_PCP, :CODIGO_PRODUTO).
QString Q_ValidarEtiqueta();
} // namespace statements

} // namespace prodauto::rules
