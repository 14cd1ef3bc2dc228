#include "numerocaixa.h"

#include "numberformat.h"

#include "common/kavroutils.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"

#include <QLocale>

namespace prodauto::labels {

using db::SqlQuery;

namespace {

void readFactoryCode(const QString &conexao, double idLinhaProducao, QString &codigoFabrica)
{
    db::Savepoint contained(conexao);
    try {
        SqlQuery q(conexao);
        q.addLine(QStringLiteral(" select /*PRG #8214*/         lp.codigo_fabrica "));
        q.addLine(QStringLiteral("   from kavro_pcp.linha_producao lp "));
        q.addLine(QStringLiteral("  where lp.id_linha_producao = :id_linha_producao "));
        q.bind(QStringLiteral("id_linha_producao"), idLinhaProducao).exec();
        codigoFabrica = q.toString(QStringLiteral("codigo_fabrica"));
        contained.release();
    } catch (const std::exception &) {
        // The factory code keeps the value it came with.
    }
}

QString drawBoxNumber(const QString &conexao, double idLinhaProducao, const QString &codigoFabrica)
{
    const QVariant empresa = kavro::BuscaValor(QStringLiteral("KAVRO_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                               QStringLiteral("ID_LINHA_PRODUCAO"), idLinhaProducao);
    SqlQuery parametros(conexao);
    parametros.addLine(QStringLiteral(" select /*PRG #8214*/ p.*, "));
    parametros.addLine(QStringLiteral("        e.sif, "));
    parametros.addLine(QStringLiteral("        p.imprime_empresa "));
    parametros.addLine(QStringLiteral("   from kavro_pcp.parametro_numero_etiqueta p "));
    parametros.addLine(QStringLiteral("   join kavro_fis.empresa e on e.codigo_empresa = p.codigo_empresa "));
    parametros.addLine(QStringLiteral("  where e.codigo_empresa = :codigo_empresa "));
    parametros.bind(QStringLiteral("codigo_empresa"), empresa.isNull() ? QVariant() : QVariant(empresa.toDouble())).exec();

    const double numero = kavro::ProximoValorSequencia(QStringLiteral("KAVRO_PCP.SQ_NUMERO_CAIXA"));
    QString formato = parametros.toString(QStringLiteral("formato_numero_caixa"));
    if (formato.isEmpty())
        formato = QStringLiteral("00000000");
    QString numeroCaixa = formatFloat(formato, numero);
    if (parametros.toInt(QStringLiteral("imprime_empresa")) == 1) {
        bool ok = false;
        const double fabrica = QLocale().toDouble(codigoFabrica.trimmed(), &ok);
        if (!ok)
            return {};
        numeroCaixa += formatFloat(QStringLiteral("000"), fabrica);
    }
    return numeroCaixa;
}

} // namespace

QString nextBoxNumber(const QString &conexao, double idLinhaProducao, QString &codigoFabrica)
{
    // Both steps go on past a database error; each is contained so that the error does not
    // end the transaction the box is recorded in.
    readFactoryCode(conexao, idLinhaProducao, codigoFabrica);
    db::Savepoint contained(conexao);
    try {
        const QString numero = drawBoxNumber(conexao, idLinhaProducao, codigoFabrica);
        contained.release();
        return numero;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace prodauto::labels
