/*
 * Works out the weight limits and the tare of the current package from the product details already
 * loaded in the thread, and leaves the results in the thread's fields. DefineLimitesPeso needs
 * only those details; CalculaTara also needs the resolved order item, runs Q_Tara and then adds
 * the equipment weights for one classification type. SugerePesoPadrao stands apart: it takes a
 * product code and runs its own query.
 */
#include "pesotara.h"

#include "platform/db/sqlquery.h"
#include "station/tthreadleitura.h"

#include <cmath>

namespace prodauto::rules {

using station::TThreadLeitura;

namespace statements {

// The item's tara_ordem_producao replaces the packaging's own weight whenever it is neither null
// nor zero. Both LEFT JOINs keep the product row when it has no packaging or no matching item, and
// the COALESCEs then supply the fallbacks.
QString Q_Tara()
{
    // :p_qtd_pc occurs twice and takes one value.
    return QStringLiteral(
        "SELECT /*PRG# 4902*/\n"
        "       COALESCE(emb.utiliza_embalagem_plastica, 0) AS utiliza_embalagem_plastica,\n"
        "       COALESCE(emb.peso_embalagem_plastica, 0) AS peso_embalagem_plastica,\n"
        "       COALESCE(CASE WHEN COALESCE(i.tara_ordem_producao, 0) = 0 THEN emb.peso ELSE i.tara_ordem_producao END, 0)\n"
        "           AS peso_embalagem,\n"
        "       COALESCE(p.quantidade_embalagem, 0) AS quantidade_embalagem,\n"
        "       COALESCE(p.embalagem_individual, 0) AS embalagem_individual,\n"
        "       COALESCE(p.embalagem_coletiva, 0) AS embalagem_coletiva,\n"
        "       COALESCE(i.tara_embalagem, 0) + COALESCE(i.tara_ordem_producao, 0) AS tara_embalagem_prg,\n"
        "       COALESCE(i.tara_embalagem,\n"
        "                peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, i.tara_ordem_producao)\n"
        "                - COALESCE(CASE WHEN COALESCE(i.tara_ordem_producao, 0) = 0 THEN emb.peso\n"
        "                                ELSE i.tara_ordem_producao END, 0)) AS tara_embalagem,\n"
        "       peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, 0) AS tara_total\n"
        "  FROM kavro_ven.produto p\n"
        "  LEFT JOIN kavro_ven.embalagem emb ON emb.id_embalagem = p.id_embalagem\n"
        "  LEFT JOIN kavro_pcp.item_tabela_pcp i ON i.sequencial_produto = p.sequencial_produto\n"
        "                                       AND i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
        " WHERE p.codigo_produto = :codigo_produto");
}

QString SugerePesoPadrao()
{
    return QStringLiteral("SELECT /*PRG# 4902*/ p.peso_liquido FROM kavro_ven.produto p\n"
                          " WHERE p.codigo_produto = :codigo_produto");
}

} // namespace statements

// Rounds kilograms to three decimals, halves away from zero: 1.2346 becomes 1234.6, then 1235,
// then 1.235.
double roundToGrams(double kg)
{
    return std::round(kg * 1000.0) / 1000.0;
}

void DefineLimitesPeso(TThreadLeitura &thread)
{
    // Each limit falls back by itself when it is not above zero. With a gross weight of 10 and no
    // limits set, the range is 7 to 17; with only a maximum of 12 set, it is 7 to 12.
    const db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    const double pesoBruto = detalhes.toDouble(QStringLiteral("peso_bruto"));
    const double limiteMaximo = detalhes.toDouble(QStringLiteral("limite_maximo_peso"));
    const double limiteMinimo = detalhes.toDouble(QStringLiteral("limite_minimo_peso"));
    thread.peso_maximo = roundToGrams(limiteMaximo > 0 ? limiteMaximo : pesoBruto * 1.7);
    thread.peso_minimo = roundToGrams(limiteMinimo > 0 ? limiteMinimo : pesoBruto * 0.7);
}

void CalculaTara(TThreadLeitura &thread)
{
    // Cleared before the early return below, so that a package without product details does not
    // keep the tare of the previous one.
    thread.p_tara = 0;
    thread.p_pesoCarretilha = 0;
    thread.p_pesoGancheira = 0;
    thread.peso_embalagem_externa = 0;
    thread.tara_embalagem = 0;
    thread.peso_embalagem_agregado = 0;
    thread.taraAgregada = 0;

    const db::SqlQuery &detalhes = thread.Q_DetalhesProduto;
    if (detalhes.sql().isEmpty())
        return;

    db::SqlQuery &tara = thread.Q_Tara;
    // The text is set once and the query reused, which is what lets a piece count stay bound
    // between packages. Until a first count arrives, the parameter is a typed null.
    if (tara.sql().isEmpty()) {
        tara.setSql(statements::Q_Tara());
        tara.bind(QStringLiteral("p_qtd_pc"), db::typedNull<double>());
    }
    // A package without a piece count keeps the count of the previous one.
    if (!thread.FPecas.isEmpty() && thread.FPecas != QLatin1String("0"))
        tara.bind(QStringLiteral("p_qtd_pc"), thread.FPecas.toDouble());
    tara.bind(QStringLiteral("codigo_produto"), detalhes.value(QStringLiteral("CODIGO_PRODUTO")))
        .bind(QStringLiteral("ID_ITEM_TABELA_PCP"), thread.Q_OrdemProducao.value(QStringLiteral("id_item_tabela_pcp")))
        .exec();

    thread.vUtilizaEmbalagemPlastica = tara.toDouble(QStringLiteral("utiliza_embalagem_plastica"));
    thread.peso_embalagem_externa = tara.toDouble(QStringLiteral("PESO_EMBALAGEM"));
    thread.tara_embalagem = tara.toDouble(QStringLiteral("tara_embalagem"));

    double ajustePlastico = 0;
    // With plastic packaging, the tare swaps the external packaging weight for the plastic one.
    // For an external weight of 1.2, a plastic weight of 0.3 and a base tare of 2.0, the
    // adjustment is 0.9 and the tare 1.1.
    if (thread.vUtilizaEmbalagemPlastica == 1) {
        thread.peso_embalagem_agregado = tara.toDouble(QStringLiteral("peso_embalagem_plastica"));
        thread.taraAgregada = thread.peso_embalagem_externa;
        ajustePlastico = thread.peso_embalagem_externa - thread.peso_embalagem_agregado;
    }
    const double taraPrograma = tara.toDouble(QStringLiteral("tara_embalagem_prg"));
    // The tare set on the order item wins when positive, say 0.15 + 0.5 = 0.65; otherwise the
    // total computed for the product applies.
    const double taraBase = taraPrograma > 0 ? taraPrograma : tara.toDouble(QStringLiteral("TARA_TOTAL"));
    thread.p_tara = taraBase - ajustePlastico;

    if (detalhes.toString(QStringLiteral("tipo_classificacao")) == QLatin1String("CCO")) {
        const db::SqlQuery &parametros = thread.form().Q_Parametros;
        // Tells whether the station parameters have a query at all; without one, the fallbacks
        // below give 0 and no field is read.
        const bool temParametros = !parametros.sql().isEmpty();
        const double carretilhaProduto = detalhes.toDouble(QStringLiteral("tara_carretilha"));
        thread.p_pesoCarretilha = carretilhaProduto > 0
            ? carretilhaProduto
            : (temParametros ? parametros.toDouble(QStringLiteral("tara_carretilha")) : 0);
        // This weight counts only for products flagged with 1, and the product's own value again
        // goes before the station parameter.
        if (detalhes.toInt(QStringLiteral("utiliza_gancheira")) == 1) {
            const double gancheiraProduto = detalhes.toDouble(QStringLiteral("tara_gancheira"));
            thread.p_pesoGancheira = gancheiraProduto > 0
                ? gancheiraProduto
                : (temParametros ? parametros.toDouble(QStringLiteral("tara_gancheira")) : 0);
        }
    }
    // Rounding comes once, after the sum, so errors of the separate terms do not add up: 1.1 +
    // 2.35 + 1.2 gives 4.65.
    thread.p_tara = roundToGrams(thread.p_tara + thread.p_pesoCarretilha + thread.p_pesoGancheira);
}

double SugerePesoPadrao(const QVariant &codigoProduto)
{
    // A database error and an unknown product both give 0, so a caller cannot tell them apart from
    // a product whose stored weight is 0.
    try {
        db::SqlQuery q(QStringLiteral("Data_Base"), statements::SugerePesoPadrao());
        q.bind(QStringLiteral("codigo_produto"),
               codigoProduto.isNull() ? db::typedNull<QString>() : QVariant(codigoProduto.toString()));
        q.exec();
        return q.isEmpty() ? 0 : q.toDouble(QStringLiteral("peso_liquido"));
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace prodauto::rules
