#pragma once

#include <QString>

namespace prodauto::db {
class Dialect;
}

// The statements of the station screen and of the reading thread's journal, one portable
// text each; what differs between the engines comes from the dialect.
namespace prodauto::station::statements {

// The journal of one line (:id_linha_producao, 0 = every line) written from :data_criacao
// (the day at midnight, or later) to :data_criacao_seguinte (the next midnight), and before
// the row written at :ate with id :ate_id (a page of older rows); newest first, by the time
// written and then by id, at most `limit` rows.
QString MainTable(int limit);
// The boxes of a line that owe their label, oldest first.
QString CaixasSemEtiqueta();
// The company's production day start ('HH:MM'), :codigo_empresa.
QString HoraInicioDia();

// The user's automated lines, with the fixed "TODAS" row first in name order.
QString Q_Empresa(const db::Dialect &dialect);

// The user's active automated lines of the conveyor vendor :fornecedor ("Aplipack",
// "Torfresma", "WR Automação").
QString Q_ValidaTodasLinhas(const db::Dialect &dialect);

// The production parameters of company :codigo_empresa.
QString Q_Parametros(const db::Dialect &dialect);

// The manually weighed-out processes of line :id_linha_producao.
QString Q_Processo();

// One journal row, handing back its new id as ID_PRODUCAO_AUTOMATICA.
QString Q_InsereProducao_Automatica(const db::Dialect &dialect);
// The same row written after its event: its creation time is the event's (:idade_segundos,
// the seconds since the event, and :momento_evento, its moment; see Dialect::pastEvent).
QString Q_InsereProducao_AutomaticaPendente(const db::Dialect &dialect);

} // namespace prodauto::station::statements
