/*
 * Turns a label layout stored in the database into finished ZPL texts and sends them to a printer
 * port. A caller first builds a parameter list from the job's request and the label query;
 * EtiquetasZPL then picks the template for the printer's resolution, binds the list to the query
 * and fills one copy of the template per row. ImprimirEtiquetaZPL sends those texts one by one and
 * records the layout's use. Mistakes in a layout or its parameters surface as AppError while the
 * texts are being built, so they stop the job before its first label is sent.
 */
#include "etiquetazpl.h"

#include "geraetiquetatesteira.h"
#include "numberformat.h"
#include "saidaimpressora.h"

#include "common/apperror.h"
#include "common/kavroutils.h"
#include "platform/db/dialect.h"
#include "platform/db/placeholders.h"
#include "platform/db/sqlquery.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace prodauto::labels {

Q_LOGGING_CATEGORY(lcLabelTemplate, "prodauto.labels.template")

using db::SqlQuery;

// Returns the position of the new entry. Names are not checked for duplicates: a second entry with
// the same name is kept, but GetParam goes on finding the first. Adding may move the entries in
// memory, so a pointer taken from Get or GetParam must not be held across a call.
int TParametrosEtiquetaList::Add(const TParametrosEtiqueta &value)
{
    m_entries.push_back(value);
    return int(m_entries.size()) - 1;
}

// An index below 0 or past the end gives null, so callers test the pointer instead of the range.
PParametrosEtiqueta TParametrosEtiquetaList::Get(int index) const
{
    return index >= 0 && index < Count() ? &m_entries[size_t(index)] : nullptr;
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString &paramName) const
{
    // Both names are upper-cased by the same locale before they are compared, so "Peso" finds
    // "PESO".
    const QLocale locale;
    const QString wanted = locale.toUpper(paramName);
    for (const TParametrosEtiqueta &entry : m_entries) {
        if (locale.toUpper(entry.nome) == wanted)
            return &entry;
    }
    return nullptr;
}

namespace {

// A date column as SQLite gives it: the database layer's date text, which PostgreSQL
// gives as a date-time value.
bool isDatabaseDateText(const QVariant &value)
{
    // The whole text must have the form, as in "2024-05-10" or "2024-05-10 13:45:00". Text with
    // the right shape that the database layer cannot turn into a date stays ordinary text.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?$"));
    return value.metaType().id() == QMetaType::QString && form.match(value.toString()).hasMatch()
        && db::dateTimeFromDatabase(value).isValid();
}

} // namespace

QString textoValorEtiqueta(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Converts the text to a date-time and starts over. The second pass holds a QDateTime and no
    // longer a string, so it ends in the date-time case below and cannot recurse again.
    if (isDatabaseDateText(value))
        return textoValorEtiqueta(db::dateTimeFromDatabase(value));
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToText(value.toDouble());
    case QMetaType::QDate:
        return dateToText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight stands for "no time": 2024-05-10 00:00:00 prints as 10/05/2024, while
        // 2024-05-10 13:45:00 prints as 10/05/2024 13:45:00.
        return dt.time() == QTime(0, 0) ? dateToText(dt.date())
                                        : dateToText(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

QString textoParametroEtiqueta(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A typed null arrives here with its date-time type intact, so validity has to be tested
        // before formatting; it shows as empty text.
        return dt.isValid() ? dateToText(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"))
                            : QString();
    }
    return textoValorEtiqueta(value);
}

// Works from two sources: the positional conversion decides which names count and in what order,
// and the pattern only recovers how each was first spelled. A statement with ":Peso" and later
// ":PESO" gives the single name "Peso".
QStringList declaredParameters(const QString &sql)
{
    QStringList names;
    QStringList lower;
    const QStringList order = db::toPositional(sql).order;
    // The pattern runs over the raw statement, so it also matches inside a cast such as
    // x::numeric. That does no harm, because entries missing from `order` are never looked up.
    static const QRegularExpression pattern(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$#]*)"));
    QHash<QString, QString> written;
    for (auto it = pattern.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!written.contains(name.toLower()))
            written.insert(name.toLower(), name);
    }
    for (const QString &name : order) {
        if (lower.contains(name))
            continue;
        lower << name;
        names << written.value(name, name);
    }
    return names;
}

namespace {

// Like its siblings below, gives a null that still carries its type, so that "no value" stays
// distinct from 0 or empty text when it is bound.
QVariant asFloat(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? db::typedNull<double>() : QVariant(v.toDouble());
}

QVariant asDateTime(const QDateTime &v)
{
    return v.isValid() ? QVariant(v) : db::typedNull<QDateTime>();
}

QVariant asDateTime(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? db::typedNull<QDateTime>() : QVariant(v.toDateTime());
}

QVariant asText(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? db::typedNull<QString>() : QVariant(v.toString());
}

// The company of the label: the production line's, else the request's.
QVariant labelCompany(const TEtiqueta &etq)
{
    QVariant company;
    if (etq.idLinhaProducao != 0) {
        company = kavro::BuscaValor(QStringLiteral("KAVRO_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                    QStringLiteral("ID_LINHA_PRODUCAO"), etq.idLinhaProducao);
    }
    // A production line that is not found, or whose company is null or blank, falls back to the
    // request's company. If that is null too, the result is a typed null.
    if (company.isNull() || company.toString().trimmed().isEmpty())
        company = etq.codigoEmpresa;
    return asFloat(company);
}

// Upper-cases both the column and the terminal name, so the station is found whatever case either
// was written in. Each call is a database lookup.
QVariant stationId()
{
    return asText(kavro::BuscaValor(QStringLiteral("KAVRO_PCP.PARAMETRO_BALANCA"),
                                    QStringLiteral("ID_PARAMETRO_BALANCA"), QStringLiteral("upper(ESTACAO)"),
                                    kavro::NomeTerminal().toUpper()));
}

// Ids travel as double; the shortest number form shows 12 as "12" in the operator's messages,
// without decimals.
QString idText(double id)
{
    return floatToText(id);
}

} // namespace

// The entry's tipoDados decides the result, not the type the variant happens to hold. When this
// returns false, `out` may already hold a partly converted value and must not be used.
bool parameterValue(const TParametrosEtiqueta &p, QVariant &out)
{
    if (p.valor.isNull() || !p.valor.isValid()) {
        switch (p.tipoDados) {
        case TFieldType::ftString: out = db::typedNull<QString>(); break;
        case TFieldType::ftInteger: out = db::typedNull<qint64>(); break;
        case TFieldType::ftFloat: out = db::typedNull<double>(); break;
        case TFieldType::ftDate: out = db::typedNull<QDate>(); break;
        case TFieldType::ftDateTime: out = db::typedNull<QDateTime>(); break;
        }
        return true;
    }
    bool ok = true;
    switch (p.tipoDados) {
    case TFieldType::ftString:
        out = p.valor.toString();
        break;
    case TFieldType::ftInteger:
        out = p.valor.toLongLong(&ok);
        // Text such as "12.0" fails as an integer but reads as a double; 12.0 equals its whole
        // part, so 12 is bound. "12.5" gives 12, which differs from 12.5, and is refused.
        if (!ok) {
            const double d = p.valor.toDouble(&ok);
            out = qint64(d);
            ok = ok && d == double(qint64(d));
        }
        break;
    case TFieldType::ftFloat:
        out = p.valor.toDouble(&ok);
        break;
    case TFieldType::ftDate:
        // The date conversions report no success flag, so the validity of the result is the test,
        // here and for date-times. A date-time value loses its time of day here.
        out = p.valor.toDate();
        ok = out.toDate().isValid();
        break;
    case TFieldType::ftDateTime:
        out = p.valor.toDateTime();
        ok = out.toDateTime().isValid();
        break;
    }
    return ok;
}

namespace {

// Tells which kind of query the list is for. Template offers more names, binds the expiry date
// with its time and appends the request's extra parameters.
enum class ParameterSet { FieldLayout, Template };

// Builds the list for both kinds of query, so a name offered to only one of them needs a condition
// on `templ`. GetParam returns the first match, which makes the order of the add calls matter
// wherever a name could be added twice.
TParametrosEtiquetaList labelParameters(const TGeraEtiquetaTesteira &job, const QString &sqlLayout, ParameterSet set)
{
    const bool templ = set == ParameterSet::Template;
    const TEtiqueta &etq = job.etiqueta;
    const QStringList declared = db::toPositional(sqlLayout).order;
    TParametrosEtiquetaList lista;
    // Values come as functions and are computed only when the statement declares the name. The
    // lookups behind MAQUINA, CODIGO_EMPRESA and EMPRESA therefore cost nothing for a query that
    // does not use them. Declared names are compared in lower case.
    const auto add = [&](const char *name, TFieldType type, const std::function<QVariant()> &value) {
        const QString nome = QString::fromLatin1(name);
        if (declared.contains(nome.toLower()))
            lista.Add({nome, value(), type});
    };
    using T = TFieldType;
    add("ID_LOTE_ENTRADA", T::ftFloat, [&] { return asFloat(etq.idLoteEntrada); });
    add("NUMERO_CAIXA", T::ftString, [&] { return QVariant(etq.numeroCaixa); });
    add("ID_IDIOMA", T::ftFloat, [&] { return asFloat(etq.idIdioma); });
    add("MAQUINA", T::ftString, [&] { return stationId(); });
    add("DATA_IMPRESSA", T::ftDateTime, [&] { return asDateTime(etq.dataImpressa); });
    add("DATA_PRODUCAO", T::ftDateTime, [&] { return asDateTime(etq.dataProducao); });
    // In a template query DATA is a second name for the production date.
    if (templ)
        add("DATA", T::ftDateTime, [&] { return asDateTime(etq.dataProducao); });
    add("PESO", T::ftFloat, [&] { return QVariant(etq.pesoLiquido); });
    add("NUMERO_LOTE", T::ftFloat, [&] { return QVariant(etq.numeroLote); });
    if (templ) {
        add("DATA_VALIDADE", T::ftDateTime, [&] { return asDateTime(etq.dataValidade); });
    } else {
        // A field layout's query compares or shows a bare date: an expiry of 2024-05-10 14:30 is
        // bound as 2024-05-10.
        add("DATA_VALIDADE", T::ftDate,
            [&] { return etq.dataValidade.isValid() ? QVariant(etq.dataValidade.date()) : db::typedNull<QDate>(); });
    }
    add("QUANTIDADE", T::ftFloat, [&] { return QVariant(double(etq.qtdPC)); });
    add("CODIGO_PRODUTO", T::ftString, [&] { return QVariant(etq.codigoProduto); });
    add("TARA_CAIXA", T::ftFloat, [&] { return QVariant(etq.taraCaixa); });
    add("TARA_EMBALAGEM", T::ftFloat, [&] { return QVariant(etq.taraEmbalagem); });
    add("PESO_BRUTO", T::ftFloat, [&] { return QVariant(etq.pesoBruto); });
    add("PESO_LIQUIDO", T::ftFloat, [&] { return QVariant(etq.pesoLiquido); });
    add("SEQUENCIAL_PRODUTO", T::ftFloat, [&] { return QVariant(etq.sequencialProduto); });
    add("CODIGO_EMPRESA", T::ftFloat, [&] { return labelCompany(etq); });
    // Left out for internal labels, where EMPRESA is added further down with another meaning and
    // type. If both were added, this one would come first and hide the other.
    if (!templ || !etq.etiquetaInterna)
        add("EMPRESA", T::ftFloat, [&] { return labelCompany(etq); });
    add("CLIENTE", T::ftFloat, [&] { return asFloat(etq.codigoCliente); });
    add("CODIGO_FABRICA", T::ftString, [&] { return QVariant(etq.codigoFabricaCodBar); });
    add("PRODUTO_SIMILAR", T::ftString, [&] { return asText(etq.codigoProdutoSimilar); });
    add("SEQUENCIAL_PRODUTO_SIMILAR", T::ftFloat, [&] { return asFloat(etq.sequencialProdutoSimilar); });
    add("ID_CARCACA_PESAGEM", T::ftFloat, [&] { return asFloat(etq.idCarcacaPesagem); });
    add("CRACHA", T::ftString, [&] { return QVariant(etq.cracha); });
    add("DATA_ABATE", T::ftDateTime, [&] { return asDateTime(etq.dataAbate); });
    add("EMPRESA_CONECTADA", T::ftFloat, [&] { return asFloat(kavro::EmpresaAtual()); });
    add("ID_PALLET", T::ftFloat, [&] { return asFloat(etq.idPallet); });
    add("ID_GANCHEIRA", T::ftFloat, [&] { return asFloat(etq.idGancheira); });
    add("BANDA", T::ftInteger, [&] { return QVariant(qint64(etq.banda)); });
    if (!templ)
        return lista;
    add("RASTREABILIDADE", T::ftString, [&] { return QVariant(etq.rastreabilidade); });
    add("ID_TABELA_PCP", T::ftFloat, [&] { return asFloat(etq.idTabelaPcp); });
    add("ID_ITEM_TABELA_PCP", T::ftFloat, [&] { return asFloat(etq.idItemTabelaPcp); });
    // For internal labels EMPRESA carries the product code as text, and REPRESENTANTE and
    // QUANTIDADE_ETIQUETAS both carry the job's count of internal labels.
    if (etq.etiquetaInterna) {
        add("REPRESENTANTE", T::ftInteger, [&] { return QVariant(qint64(job.quantidadeEtiquetasInternas)); });
        add("QUANTIDADE_ETIQUETAS", T::ftInteger, [&] { return QVariant(qint64(job.quantidadeEtiquetasInternas)); });
        add("EMPRESA", T::ftString, [&] { return QVariant(etq.codigoProduto); });
        add("CODIGO_BARRA", T::ftString, [&] { return QVariant(etq.codigoBarrasEtiquetaInterna); });
    }

    // Extra parameters are appended unfiltered and as text. One that repeats a name added above
    // has no effect, since the first match wins, and one the query does not declare is never
    // bound.
    if (etq.Q_ParametrosAdicionais) {
        LabelDataset &extra = *etq.Q_ParametrosAdicionais;
        // A dataset that is already open is read as it stands, without being loaded again.
        if (!extra.isOpen())
            extra.open();
        for (int row = 0; row < extra.rowCount(); ++row) {
            lista.Add({extra.value(row, QStringLiteral("parametro")).toString(),
                       extra.value(row, QStringLiteral("valor")).toString(), T::ftString});
        }
    }
    return lista;
}

} // namespace

// `sqlLayout` must be the statement that will really run, the fixed one included when there is
// one: names it does not declare are left out of the list, and EtiquetasZPL refuses a declared
// name it cannot find there.
TParametrosEtiquetaList ParametrosEtiquetaZPL(const TGeraEtiquetaTesteira &job, const QString &sqlLayout)
{
    return labelParameters(job, sqlLayout, ParameterSet::Template);
}

TParametrosEtiquetaList ParametrosLayoutCampos(const TGeraEtiquetaTesteira &job, const QString &sqlLayout)
{
    return labelParameters(job, sqlLayout, ParameterSet::FieldLayout);
}

// The station's data comes from scalar subqueries, so the layout row is returned even for a
// station without scale parameters (count 0, resolution null). MIN keeps the subquery to one value
// when a station has several rows: resolutions 1 and 3 give 1.
QString templateLayoutColumns()
{
    return QStringLiteral("L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi,\n"
                          "       (SELECT COUNT(*) FROM kavro_pcp.parametro_balanca b\n"
                          "         WHERE b.codigo_empresa = pkg_kavro_get_empresa() AND b.estacao = :estacao)\n"
                          "           AS balancas_estacao,\n"
                          "       (SELECT MIN(b.resolucao_impressora_zebra) FROM kavro_pcp.parametro_balanca b\n"
                          "         WHERE b.codigo_empresa = pkg_kavro_get_empresa() AND b.estacao = :estacao)\n"
                          "           AS resolucao_impressora_zebra");
}

TemplateLayoutRow templateLayoutRow(const SqlQuery &row)
{
    TemplateLayoutRow layout;
    layout.sql = row.toString(QStringLiteral("SQL"));
    layout.zpl203 = row.toString(QStringLiteral("LAYOUT_ETIQUETA"));
    layout.zpl300 = row.toString(QStringLiteral("LAYOUT_ETIQUETA_300dpi"));
    layout.zpl600 = row.toString(QStringLiteral("LAYOUT_ETIQUETA_600dpi"));
    // The count separates two cases that both give a null resolution. With no scale row the code
    // is "1"; with a row whose resolution is null the text is empty, and EtiquetasZPL rejects it.
    layout.resolucao = row.toInt(QStringLiteral("balancas_estacao")) == 0
        ? QStringLiteral("1")
        : textoValorEtiqueta(row.value(QStringLiteral("resolucao_impressora_zebra")));
    return layout;
}

bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &porta, const QString &sqlFixa,
                         const QString &resolucao, double idLayout,
                         const std::function<void(const QString &texto)> &aoEnviar)
{
    SqlQuery layout(QStringLiteral("Data_Base"));
    layout.addLine(QStringLiteral("SELECT ") + templateLayoutColumns());
    layout.addLine(QStringLiteral("  FROM KAVRO_VEN.LAYOUT_EXP L "));
    layout.addLine(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP "));
    // A layout without this flag counts as not found and raises the error below, even if its id
    // exists.
    layout.addLine(QStringLiteral("   AND L.NOVO_LAYOUT = 1 "));
    layout.bind(QStringLiteral("ID_LAYOUT_EXP"), idLayout).bind(QStringLiteral("estacao"), kavro::NomeTerminal()).exec();
    if (layout.isEmpty())
        throw AppError(QStringLiteral("Layout Etiqueta (%1) não localizado. Por favor verifique.").arg(idText(idLayout)));
    TemplateLayoutRow row = templateLayoutRow(layout);
    // A resolution given by the caller takes precedence over the station's; an empty one leaves
    // the station's in force.
    if (!resolucao.isEmpty())
        row.resolucao = resolucao;
    return ImprimirEtiquetaZPL(parametros, porta, sqlFixa, row, idLayout, aoEnviar);
}

// Checks run from cheap to costly: the layout's texts, then the parameters, then the query's rows,
// then each filled label. An error in any row discards the labels already built.
QStringList EtiquetasZPL(const TParametrosEtiquetaList &parametros, const QString &sqlFixa,
                         const TemplateLayoutRow &layout, double idLayout)
{
    const QString base = QStringLiteral("Data_Base");
    const QString id = idText(idLayout);
    const QString &r = layout.resolucao;
    if (layout.sql.trimmed().isEmpty())
        throw AppError(QStringLiteral("O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.").arg(id));

    // The zpl members are references into `layout`, so the table copies no template and must not
    // outlive it.
    const struct
    {
        const char *code;
        const QString &zpl;
        const char *name;
    } templates[] = {{"1", layout.zpl203, "203"}, {"2", layout.zpl300, "300"}, {"3", layout.zpl600, "600"}};
    QString modelo;
    // At most one code matches. "2" takes the 300 dpi template, and a blank one stops here with a
    // message naming its field; a code such as "4" matches nothing and leaves `modelo` empty for
    // the check below.
    for (const auto &t : templates) {
        if (r != QLatin1String(t.code))
            continue;
        modelo = t.zpl;
        if (modelo.trimmed().isEmpty()) {
            throw AppError(QStringLiteral("O campo Código ZPL %1 dpi do Layout Etiqueta (%2) está vazio. Por favor verifique.")
                               .arg(QString::fromLatin1(t.name), id));
        }
    }
    // A resolution the layout has no template for would send nothing, and a box would go
    // out unlabelled as if its label had printed.
    if (modelo.trimmed().isEmpty()) {
        throw AppError(QStringLiteral("A resolução \"%1\" da impressora da estação não tem Código ZPL no Layout Etiqueta (%2). Por favor verifique.")
                           .arg(r, id));
    }

    // A fixed statement replaces the layout's query but not its template, so its columns must
    // still fill the template's placeholders.
    const QString sql = sqlFixa.isEmpty() ? layout.sql : sqlFixa;
    SqlQuery q(base, sql);
    QString listed;
    int listedCount = 0;
    for (const QString &name : declaredParameters(sql)) {
        const PParametrosEtiqueta p = parametros.GetParam(name);
        if (!p) {
            throw AppError(QStringLiteral("Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de Impressão")
                               .arg(name, id));
        }
        QVariant value;
        if (!parameterValue(*p, value)) {
            throw AppError(QStringLiteral("Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3")
                               .arg(p->nome, p->valor.toString(), QString::number(int(p->tipoDados))));
        }
        q.bind(name, value);
        // Collects the converted value, not the raw one, so the message for an empty result shows
        // the operator what the query was really given.
        listed += name + QStringLiteral(" = ") + textoParametroEtiqueta(value) + QLatin1Char('\r');
        ++listedCount;
    }
    q.exec();
    // No row, no label: the box must not count as labelled.
    if (q.isEmpty()) {
        throw AppError(QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") + id
                       + QStringLiteral(") ! Parametros: ") + listed + QStringLiteral("Total parametros: ")
                       + QString::number(listedCount));
    }

    // Column names as the ERP's database has always given them: upper case, whatever the
    // engine does with an unquoted alias.
    QStringList columns = q.columns();
    for (QString &column : columns)
        column = column.toUpper();
    QStringList labels;
    // Each row starts from a fresh copy of the template, because filling it consumes the
    // placeholders.
    for (q.first(); !q.atEnd(); q.next()) {
        QString texto = modelo;
        for (int i = 0; i < columns.size(); ++i) {
            const QString &column = columns.at(i);
            // The brackets are part of the search text, so the column PESO does not touch
            // <<PESO_BRUTO>> or <<UNICODE PESO>>.
            const QString placeholder = QStringLiteral("<<") + column + QStringLiteral(">>");
            // One upper-case placeholder is needed to trigger the replacement, which then fills
            // other spellings as well. A template with only <<Peso>> is left unfilled and stopped
            // by the check below.
            if (texto.contains(placeholder, Qt::CaseSensitive))
                texto.replace(placeholder, textoValorEtiqueta(q.value(i)), Qt::CaseInsensitive);
            const QString unicode = QStringLiteral("<<UNICODE ") + column + QStringLiteral(">>");
            if (texto.contains(unicode, Qt::CaseSensitive))
                texto.replace(unicode, kavro::HexParaTexto(textoValorEtiqueta(q.value(i)).toLatin1()), Qt::CaseInsensitive);
        }
        // A placeholder no column filled would print as it stands on the box.
        static const QRegularExpression unfilled(QStringLiteral("<<[\\p{L}_][\\p{L}\\p{N}_$# ]*>>"));
        // Looks at the filled text, so a row value that itself has this form is refused too. The
        // space in the pattern lets it catch <<UNICODE NOME>>; a mark that starts with a digit,
        // such as <<12>>, is not taken for a placeholder.
        if (const QRegularExpressionMatch left = unfilled.match(texto); left.hasMatch()) {
            throw AppError(QStringLiteral("O campo %1 do Layout Etiqueta (%2) não corresponde a nenhuma coluna do SQL. Por favor verifique.")
                               .arg(left.captured(0), id));
        }
        labels << texto;
    }
    return labels;
}

bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &porta, const QString &sqlFixa,
                         const TemplateLayoutRow &layout, double idLayout,
                         const std::function<void(const QString &texto)> &aoEnviar)
{
    const QString id = idText(idLayout);
    // The complete list is built before the loop sends anything, so a bad third row prevents the
    // first label from printing too.
    for (const QString &texto : EtiquetasZPL(parametros, sqlFixa, layout, idLayout)) {
        // A failure here ends the loop by exception. If the second of three labels fails, the
        // first is already printed and reported, and the third is not sent.
        EnviarTextoImpressora(texto, porta);
        // The printer has the label: from here on nothing may make it count as not printed.
        if (aoEnviar && !texto.trimmed().isEmpty())
            aoEnviar(texto);
        // Runs after each label sent. A failure is only logged, because letting it out would
        // report a printed label as failed and hold back the remaining ones.
        try {
            kavro::SetarDataUtilizacaoLayout(QStringLiteral("Data_Base"), idLayout);
        } catch (const std::exception &e) {
            qCWarning(lcLabelTemplate).noquote() << "use date of layout" << id << "not set:" << messageOf(e);
        }
    }
    // Reached only when every label was sent; failures leave by exception, so false is never
    // returned.
    return true;
}

} // namespace prodauto::labels
