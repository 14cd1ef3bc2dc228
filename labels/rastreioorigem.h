#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace prodauto::labels {

// The balance of a traced receiving item: what was received and what production has
// already taken from it.
struct TRastreioOrigem
{
    double idOrdemRecebimento = 0;
    QDateTime dataRecebimento;
    double idRastreioOrigem = 0;
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0;
    QString unidadeMedida;
};

// The balance of one traced receiving item, read on "Data_Base". Without a row the numbers
// are 0 and the unit empty. Database errors propagate.
TRastreioOrigem BuscarRastreioOrigem(const QVariant &idRastreioOrigem);

} // namespace prodauto::labels
