#include "numerocaixa.h"

#include "numberformat.h"

#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"

#include <QLocale>

namespace prodauto::labels {

using db::SqlQuery;

QString boxNumberColumns(const db::Dialect &dialect)
{
    return QStringLiteral("lp.codigo_fabrica, p.formato_numero_caixa, p.imprime_empresa, %1 as numero_caixa")
        .arg(dialect.nextValue(QStringLiteral("kavro_pcp.sq_numero_caixa")));
}

QString boxNumberJoins()
{
    return QStringLiteral("   left join kavro_pcp.linha_producao lp on lp.id_linha_producao = :id_linha_producao \n"
                          "   left join (kavro_pcp.parametro_numero_etiqueta p \n"
                          "              join kavro_fis.empresa e on e.codigo_empresa = p.codigo_empresa) \n"
                          "          on p.codigo_empresa = lp.codigo_empresa ");
}

QString boxNumberOf(const SqlQuery &row, QString &codigoFabrica)
{
    codigoFabrica = row.toString(QStringLiteral("codigo_fabrica"));
    QString formato = row.toString(QStringLiteral("formato_numero_caixa"));
    const bool imprimeEmpresa = row.toInt(QStringLiteral("imprime_empresa")) == 1;
    const double numero = row.toDouble(QStringLiteral("numero_caixa"));
    if (formato.isEmpty())
        formato = QStringLiteral("00000000");
    QString numeroCaixa = formatFloat(formato, numero);
    if (imprimeEmpresa) {
        bool ok = false;
        const double fabrica = QLocale().toDouble(codigoFabrica.trimmed(), &ok);
        if (!ok)
            return {};
        numeroCaixa += formatFloat(QStringLiteral("000"), fabrica);
    }
    return numeroCaixa;
}

QString nextBoxNumber(const QString &conexao, double idLinhaProducao, QString &codigoFabrica)
{
    // One statement reads the line's factory code and its company's numbering and draws the
    // number (a line, and numbering of a company, are one row each, so one number is drawn,
    // with or without them). It is contained, so that an error does not end the transaction
    // the box is recorded in: the factory code then keeps the value it came with.
    db::Savepoint contained(conexao);
    try {
        SqlQuery q(conexao);
        q.addLine(QStringLiteral(" select /*PRG #8214*/ ") + boxNumberColumns(q.dialect()));
        q.addLine(QStringLiteral("   from dual "));
        q.addLine(boxNumberJoins());
        q.bind(QStringLiteral("id_linha_producao"), idLinhaProducao).exec();
        contained.release();
        return boxNumberOf(q, codigoFabrica);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace prodauto::labels
