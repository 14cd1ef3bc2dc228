#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace prodauto::db {
class SqlQuery;
}

namespace prodauto::labels {

class TGeraEtiquetaTesteira;

// Data type of a label parameter; the numbers are the ones the error messages show.
enum class TFieldType : int {
    ftString = 1,
    ftInteger = 3,
    ftFloat = 6,
    ftDate = 9,
    ftDateTime = 11,
};

// One named parameter value of a label query.
struct TParametrosEtiqueta
{
    QString nome;       // as written in the query after the colon
    QVariant valor;
    TFieldType tipoDados = TFieldType::ftString;
};
using PParametrosEtiqueta = const TParametrosEtiqueta *;

// The parameter values of a label query, in the order they were added.
class TParametrosEtiquetaList
{
public:
    int Add(const TParametrosEtiqueta &value);
    PParametrosEtiqueta Get(int index) const;
    // The first entry whose name equals the given one ignoring case; null when none does.
    PParametrosEtiqueta GetParam(const QString &paramName) const;
    int Count() const { return int(m_entries.size()); }

private:
    std::vector<TParametrosEtiqueta> m_entries;
};

// The parameter list of a template layout's query: the values of the job's request for the
// names the query declares, then the request's extra parameters.
TParametrosEtiquetaList ParametrosEtiquetaZPL(const TGeraEtiquetaTesteira &job, const QString &sqlLayout);

// The parameter list of a field layout's query (no extra parameters).
TParametrosEtiquetaList ParametrosLayoutCampos(const TGeraEtiquetaTesteira &job, const QString &sqlLayout);

// The value of a parameter converted to its data type (typed null for a null value); false
// when the value does not convert.
bool parameterValue(const TParametrosEtiqueta &parametro, QVariant &valor);

// Prints one label per row of a template layout's query on the port, the template's
// "<<COLUMN>>" and "<<UNICODE COLUMN>>" placeholders replaced by the row's values. True when
// every row was sent. Raises AppError with the operator's message when the layout, its
// template (none for the printer's resolution) or a parameter is wrong, when the query
// returns no row (nothing would be printed), or when a label cannot be sent. Once a label
// has reached the printer, nothing after it makes it count as not printed.
// `aoEnviar` is told of every label text sent.
bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &porta, const QString &sqlFixa,
                         const QString &resolucao, double idLayout,
                         const std::function<void(const QString &texto)> &aoEnviar = {});

// What a template layout prints with, read with the layout's own row: its label query, the
// ZPL template of each resolution, and the resolution of the station's printer ("1" 203 dpi,
// "2" 300, "3" 600; "1" when the station has no scale parameters).
struct TemplateLayoutRow
{
    QString sql;
    QString zpl203;
    QString zpl300;
    QString zpl600;
    QString resolucao;
};
// The select-list items that read it in a statement on KAVRO_VEN.LAYOUT_EXP L; the statement
// binds :estacao to the station's name (kavro::NomeTerminal()).
QString templateLayoutColumns();
TemplateLayoutRow templateLayoutRow(const db::SqlQuery &row);
// The same as above, with the row already read.
bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &porta, const QString &sqlFixa,
                         const TemplateLayoutRow &layout, double idLayout,
                         const std::function<void(const QString &texto)> &aoEnviar = {});

// The labels a template layout's query gives, one text per row, filled as
// ImprimirEtiquetaZPL fills them and sent nowhere; raises its errors (but those of sending).
QStringList EtiquetasZPL(const TParametrosEtiquetaList &parametros, const QString &sqlFixa,
                         const TemplateLayoutRow &layout, double idLayout);

// The ":name" parameters a statement declares, once each, as first written.
QStringList declaredParameters(const QString &sql);

// The text of a query value in a label: empty for null, numbers in their shortest form and
// dates as "dd/MM/yyyy" (plus " hh:mm:ss" when the time is not midnight), in the locale;
// the same on both engines (a date column SQLite gives as date text is a date here too).
QString textoValorEtiqueta(const QVariant &value);
// A bound parameter's value as the operator is shown it: as above, date-times always with
// their time.
QString textoParametroEtiqueta(const QVariant &value);

} // namespace prodauto::labels
