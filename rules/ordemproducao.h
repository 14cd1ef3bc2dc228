#pragma once

#include "station/productionday.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace prodauto::station {
class TThreadLeitura;
}

namespace prodauto::db {
class Dialect;
}

// Production order resolution and the product context of the current package: which
// order and order item a package belongs to, and the item's lot, limits, dates and piece
// control. Everything runs on the reading thread, on the thread's fields and queries; the
// station form's parameter, company and process rows come from the thread's own copies.
namespace prodauto::rules {

// The key under which the candidate orders of the current package sit in kavro.clausula_in.
inline constexpr int CandidateOrdersKey = 9;

// The production day of the company's day start (the station screen follows it too).
using station::productionDay;

// Resolves the order and item of `codigo` and loads the product context; sets vERRO to
// ERROR_0006 (no order) or ERROR_0016 (item concluded). "0" or empty: nothing happens.
void CarregaDetalhesProduto(station::TThreadLeitura &thread, const QString &codigo);
// The part of CarregaDetalhesProduto after BuscaOrdemProducao: the resolved item's
// situation, product context, tare and piece control.
void loadResolvedItem(station::TThreadLeitura &thread, const QString &codigo);
// Fills the candidate order list and opens Q_OrdemProducao; ERROR_0006 when empty.
void BuscaOrdemProducao(station::TThreadLeitura &thread, const QString &codigo);
// Priority query again, with the trimmed product code.
void BuscaOrdemPrioridade(station::TThreadLeitura &thread);
// Movement type and the production, slaughter and printed dates of the package.
void DefineDataProducao(station::TThreadLeitura &thread);
// Closes the order item once its planned quantity has been produced.
void VerificaQuantidadeProduzida(station::TThreadLeitura &thread);

namespace statements {
// The company's default order, then the line's orders programmed for :data, by priority.
QString Q_OrdemProducaoDefault();
// The line's active orders for the product, by priority.
QString Q_Prioridade_OP(const db::Dialect &dialect);
// Every candidate order of the list, with the product's first open item (or all of them
// when the line lets the operator choose the order).
QString Q_OrdemProducao();
// Product, item (with its state and process), lot parameter, sales order and layout data
// of one item.
QString Q_DetalhesProduto(const db::Dialect &dialect);
// The FROM, WHERE and ORDER BY of a one-row subquery on the slaughter destination
// (kavro_pec.destino_abate da) of the item row "op" of Q_DetalhesProduto.
QString destinoDoItem();
QString QuantidadeProduzidaUnidades();
QString QuantidadeProduzidaPeso();
QString ConcluirItem();
} // namespace statements

} // namespace prodauto::rules
