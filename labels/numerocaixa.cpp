#include "numerocaixa.h"

#include "numberformat.h"

#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"

#include <QLocale>

namespace prodauto::labels {

using db::SqlQuery;

QString nextBoxNumber(const QString &conexao, double idLinhaProducao, QString &codigoFabrica)
{
    // One statement reads the line's factory code and its company's numbering and draws the
    // number (a line, and numbering of a company, are one row each, so one number is drawn,
    // with or without them). It is contained, so that an error does not end the transaction
    // the box is recorded in: the factory code then keeps the value it came with.
    db::Savepoint contained(conexao);
    QString formato;
    bool imprimeEmpresa = false;
    double numero = 0;
    try {
        SqlQuery q(conexao);
        q.addLine(QStringLiteral(" select /*PRG #8214*/ lp.codigo_fabrica, "));
        q.addLine(QStringLiteral("        p.formato_numero_caixa, "));
        q.addLine(QStringLiteral("        p.imprime_empresa, "));
        q.addLine(QStringLiteral("        %1 as numero_caixa ").arg(q.dialect().nextValue(QStringLiteral("kavro_pcp.sq_numero_caixa"))));
        q.addLine(QStringLiteral("   from dual "));
        q.addLine(QStringLiteral("   left join kavro_pcp.linha_producao lp on lp.id_linha_producao = :id_linha_producao "));
        q.addLine(QStringLiteral("   left join (kavro_pcp.parametro_numero_etiqueta p "));
        q.addLine(QStringLiteral("              join kavro_fis.empresa e on e.codigo_empresa = p.codigo_empresa) "));
        q.addLine(QStringLiteral("          on p.codigo_empresa = lp.codigo_empresa "));
        q.bind(QStringLiteral("id_linha_producao"), idLinhaProducao).exec();
        contained.release();
        codigoFabrica = q.toString(QStringLiteral("codigo_fabrica"));
        formato = q.toString(QStringLiteral("formato_numero_caixa"));
        imprimeEmpresa = q.toInt(QStringLiteral("imprime_empresa")) == 1;
        numero = q.toDouble(QStringLiteral("numero_caixa"));
    } catch (const std::exception &) {
        return {};
    }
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

} // namespace prodauto::labels
