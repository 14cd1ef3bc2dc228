/*
 * Reads the weight balance of one traced receiving item with a single grouped query and copies it
 * into a TRastreioOrigem. The database does the sums; the function binds the id, runs the query
 * and converts the columns.
 */
#include "rastreioorigem.h"

#include "platform/db/sqlquery.h"

namespace prodauto::labels {

namespace {

// Each lote_entrada row counts by its links: with id_item_recepcao_produto it is received weight;
// without it, but with id_tabela_pcp and no id_item_lote_devolucao, it is produced weight;
// otherwise it adds 0. Received rows of 100 and 50 and a produced row of 30 give Recepcionado 150,
// Produzido 30 and Saldo 120. Saldo is not held at 0, so it goes negative when more is produced
// than received.
const char *const RastreioOrigemSql = R"(select i.id_recepcao_item_rastreado,
       r.id_recepcao_produto id_ordemRecebimento,
       r.data_recepcao,
       pr.codigo_produto "Produto",
       substr(pr.descricao, 1, 40) "Descrição",
       i.sif "SIF",
       coalesce(i.tipo, r.tipo_certificado) "Tipo Doc",
       coalesce(i.documento, r.certificado_sanitario) "Documento",
       i.data_producao "Data Produção",
       i.data_validade "Data Validade",
       i.lote "Lote",
       pr.codigo_unidade_medida,
       sum(case when l.id_item_recepcao_produto is not null then l.peso else 0 end) -
       sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null and l.id_item_lote_devolucao is null then l.peso else 0 end) "Saldo",
       sum(case when l.id_item_recepcao_produto is not null then l.peso else 0 end) Recepcionado,
       sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null and l.id_item_lote_devolucao is null then l.peso else 0 end) Produzido
  from kavro_pcp.recepcao_item_rastreado i
  join kavro_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto
  join kavro_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  join kavro_pcp.lote_entrada l on l.id_rastreio_origem = i.id_recepcao_item_rastreado
 where coalesce(i.ignorar_recepcao, 0) = 0
   and i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado
 group by i.id_recepcao_item_rastreado,
          pr.codigo_produto,
          pr.descricao,
          pr.codigo_unidade_medida,
          i.sif,
          i.tipo,
          r.tipo_certificado,
          i.documento,
          r.certificado_sanitario,
          i.data_producao,
          i.data_validade,
          i.lote,
          r.id_recepcao_produto,
          r.data_recepcao)";

} // namespace

TRastreioOrigem BuscarRastreioOrigem(const QVariant &idRastreioOrigem)
{
    db::SqlQuery q(QStringLiteral("Data_Base"), QString::fromUtf8(RastreioOrigemSql));
    q.bind(QStringLiteral("id_recepcao_item_rastreado"), idRastreioOrigem);
    q.exec();

    TRastreioOrigem t;
    // The joins are inner, so an item without any lote_entrada row comes back empty, as does one
    // whose ignorar_recepcao is set to anything but 0.
    if (q.isEmpty())
        return t;
    // Ids are kept as double, which is exact for whole numbers up to 2^53.
    t.idOrdemRecebimento = q.toDouble(QStringLiteral("id_ordemRecebimento"));
    t.idRastreioOrigem = q.toDouble(QStringLiteral("id_recepcao_item_rastreado"));
    t.dataRecebimento = q.toDateTime(QStringLiteral("data_recepcao"));
    t.pesoRecepcionado = q.toDouble(QStringLiteral("Recepcionado"));
    t.pesoProduzido = q.toDouble(QStringLiteral("Produzido"));
    t.saldoProduzir = q.toDouble(QStringLiteral("Saldo"));
    t.unidadeMedida = q.toString(QStringLiteral("codigo_unidade_medida"));
    return t;
}

} // namespace prodauto::labels
