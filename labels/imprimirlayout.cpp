/*
 * Looks up one label layout by its id, builds the label text and either sends it or, for
 * composeLayout, hands the bytes back. imprimirLayout reads the layout's row and branches on
 * NOVO_LAYOUT: 1 goes to printTemplateLayout, anything else to printFieldLayout. The field path
 * runs the label query first, because the kind of each LayoutColumn is inferred from the rows that
 * query returned, and then asks the columns for their text row by row. A non-null m_composition
 * turns both paths into composing: the labels go into it, errors are thrown to the caller, and the
 * code returns before sending or archiving.
 */
#include "imprimirlayout.h"

#include "codepage.h"
#include "etiquetazpl.h"
#include "geraetiquetatesteira.h"
#include "layoutformat.h"
#include "numberformat.h"
#include "saidaimpressora.h"

#include "common/apperror.h"
#include "common/kavroutils.h"
#include "peripherals/conversions.h"
#include "platform/db/dialect.h"
#include "platform/db/sqlquery.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <vector>

namespace prodauto::labels {

using db::SqlQuery;

namespace {

const QString kCr = QStringLiteral("\r");

// Oracle's TRIM: blanks off both ends.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The begin < end test stops an all-blank text at its end, where mid() gives an empty text.
    // Tabs and line breaks are kept.
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// A written line loses blanks and control characters at both ends.
QString trimLine(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Codes up to 32 go, so tabs and line breaks are dropped along with blanks; a no-break space
    // (160) stays.
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// Checks the shape only: "2024-03-05 10:20:30" passes, while "2024-03-05" alone or a time with
// fractions does not and is printed as plain text.
bool isDatabaseDateText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return form.match(text).hasMatch();
}

// One field of a field layout, ready to give its text for a row of the label query.
struct LayoutColumn
{
    enum class Kind { Constant, Number, Date, Text };

    QString key;          // "X" + register order (+ "UNICODE"): consecutive equal keys form one line
    Kind kind = Kind::Constant;
    QString constant;
    int source = -1;      // column of the label query
    QString format;
    // Has an effect only when fixed is set and trim is not.
    int width = 0;
    // Comes from the register's FIXO, so the fields of one register share it.
    bool fixed = false;
    // Wins over fixed: a trimmed field is never brought to a width.
    bool trim = false;
    // The column holds hexadecimal digits that printFieldLayout decodes; one such field puts the
    // whole layout in direct mode.
    bool unicode = false;

    // Reads the row the query currently stands on, so the caller moves the cursor. Except for a
    // constant, source must already be a valid column index.
    QString text(const SqlQuery &row) const
    {
        QString value;
        switch (kind) {
        case Kind::Constant:
            value = constant;
            break;
        case Kind::Number: {
            const QVariant v = row.value(source);
            // A null returns before any padding, so it takes no width even in a fixed register.
            if (v.isNull())
                return {};
            value = formatLayoutNumber(v.toDouble(), format);
            // Blanks left by the number format are removed before padding, so that the width
            // applies to the digits alone. Texts and dates are padded with their blanks kept.
            if (fixed && !trim)
                return padToWidth(trimBlanks(value), width);
            return trim ? trimBlanks(value) : value;
        }
        case Kind::Date: {
            const QVariant v = row.value(source);
            if (v.isNull())
                return {};
            value = formatLayoutDate(db::dateTimeFromDatabase(v), format);
            break;
        }
        case Kind::Text: {
            const QVariant v = row.value(source);
            if (v.isNull())
                return {};
            value = v.toString();
            break;
        }
        }
        if (fixed && !trim)
            return padToWidth(value, width);
        return trim ? trimBlanks(value) : value;
    }
};

// The kind of a column of the label query, from the values it returned; none for a type
// a layout cannot print.
std::optional<LayoutColumn::Kind> columnKind(const SqlQuery &q, int column)
{
    SqlQuery rows = q;
    // The first non-null value decides for the whole column. With the values null, 12.5 and 7, the
    // second row gives Number and the third is not looked at.
    for (rows.first(); !rows.atEnd(); rows.next()) {
        const QVariant v = rows.value(column);
        if (v.isNull())
            continue;
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return LayoutColumn::Kind::Number;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return LayoutColumn::Kind::Date;
        case QMetaType::QString:
            // SQLite keeps dates as text in the database's one date form.
            return isDatabaseDateText(v.toString()) ? LayoutColumn::Kind::Date : LayoutColumn::Kind::Text;
        // Types such as booleans and byte arrays end here; the caller then leaves the field out of
        // the label instead of failing.
        default:
            return std::nullopt;
        }
    }
    // A query without rows also ends here, which lets printFieldLayout read the fields before it
    // deals with the empty result.
    return LayoutColumn::Kind::Text;  // only nulls: prints nothing whatever its kind
}

int columnIndex(const SqlQuery &q, const QString &name)
{
    const QStringList columns = q.columns();
    // The first match wins when two columns differ only in case or not at all; -1 is turned into
    // an error by printFieldLayout.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A box number as part of a file name: path separators cannot lead the file elsewhere.
QString fileNamePart(QString text)
{
    // Box "12/34" becomes "12_34", so the name stays a single path component.
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return text;
}

QString printFileName(const QString &numeroCaixa)
{
    const QString stem = LayoutPrinter::pastaArquivosImpressao() + QStringLiteral("etiqueta_") + fileNamePart(numeroCaixa);
    QString name = stem;
    // The plain name is tried first, then up to eleven names with the time appended directly to
    // the stem. For box 7 that is "etiqueta_7", then for instance "etiqueta_7050324_10_20_30". If
    // the eleventh replacement exists too, SilentAbort ends the attempt.
    for (int replacements = 0; QFile::exists(name); ++replacements) {
        if (replacements == 11)
            throw SilentAbort();
        name = stem + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
    }
    return name;
}

// Deletes the print file when the label is done with it.
class PrintFileGuard
{
public:
    PrintFileGuard() = default;
    // Runs on every way out of the owning scope, exceptions included. An empty name means nothing
    // is owned, which is the case while composing.
    ~PrintFileGuard()
    {
        if (!m_name.isEmpty() && QFile::exists(m_name))
            QFile::remove(m_name);
    }
    // A copy would delete the file while the other guard's owner still needs it.
    PrintFileGuard(const PrintFileGuard &) = delete;
    PrintFileGuard &operator=(const PrintFileGuard &) = delete;

    void set(const QString &name) { m_name = name; }
    QString name() const { return m_name; }

private:
    QString m_name;
};

} // namespace

LayoutPrinter::LayoutPrinter(LabelArchive archive)
    : m_archive(std::move(archive))
{
}

QString LayoutPrinter::pastaArquivosImpressao()
{
    // The parts are joined as they are, so PastaTrabalho() has to end with a separator.
    const QString folder = peripherals::PastaTrabalho() + QStringLiteral("KAVRO/");
    QDir().mkpath(folder);
    return folder;
}

bool LayoutPrinter::sendPrintFile(TGeraEtiquetaTesteira &job, const QByteArray &bytes)
{
    const TEtiqueta &etq = job.etiqueta;
    // Declared outside the try block so that the file outlives the writing and is still there when
    // the transport opens it.
    PrintFileGuard printFile;
    try {
        printFile.set(printFileName(etq.numeroCaixa));
        QFile file(printFile.name());
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
            throw AppError(file.errorString());
        // Closing flushes the buffered bytes, which must be on disk before the transport reads the
        // file by name.
        file.close();
    } catch (const SilentAbort &) {
        // Stands ahead of the general handler so that the abort from printFileName goes on to the
        // caller instead of becoming an operator message.
        throw;
    } catch (const std::exception &e) {
        job.MostrarMensagem(QStringLiteral("Problemas ao gravar o arquivo de impressão: %1").arg(messageOf(e)), 20, true);
        return false;
    }
    // The two transports report in opposite ways: the spooler returns 0 for success, the port
    // function returns true for failure.
    return etq.usaSpoolImpressora ? ImprimirArquivoSpool(job, printFile.name()) == 0
                                  : !ImprimirArquivoPorta(job, printFile.name(), etq.portaImpressora);
}

LayoutPrinter::Composition LayoutPrinter::composeLayout(TGeraEtiquetaTesteira &job, double idLayout,
                                                       const QString &resolucao)
{
    Composition composition;
    // A separate printer does the composing, so the composing state never leaks into one that
    // prints. It points at the local result, which is declared earlier and therefore outlives it.
    LayoutPrinter composer(LabelArchive(QString(), 0));
    composer.m_composition = &composition;
    composer.m_resolucao = resolucao;
    // The job's own layout ids are overwritten and not restored, so a caller that uses the job
    // again has to set them.
    job.etiqueta.idLayoutImpressao = idLayout;
    job.etiqueta.idLayoutImpressaoSecundaria = 0;
    // The returned result can be ignored, since a failure while composing leaves as an exception.
    composer.imprimirLayout(job, false);
    return composition;
}

LabelPrintResult LayoutPrinter::imprimirLayout(TGeraEtiquetaTesteira &job, bool secundario)
{
    const TEtiqueta &etq = job.etiqueta;
    // An id that truncates below 1, such as 0 or 0.7, means the job has no secondary layout. That
    // counts as printed, so its absence is not taken for a failure.
    if (secundario && std::trunc(etq.idLayoutImpressaoSecundaria) < 1)
        return LabelPrintResult::printed();
    const double id = secundario ? etq.idLayoutImpressaoSecundaria : etq.idLayoutImpressao;

    SqlQuery q(job.dataBaseNameThread);
    // A template layout's templates and the station printer's resolution come with the row.
    q.setSql(QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP,        L.DESCRICAO,        L.PREFIXO,        "
                            "L.EXTENSAO,        L.TIPO,        L.ID_IDIOMA,        L.ATIVO,        "
                            "COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT,        %1  FROM KAVRO_VEN.LAYOUT_EXP L  "
                            "WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT ")
                 .arg(templateLayoutColumns()));
    // The parameter estacao does not occur in the statement's literal text; it belongs to the
    // columns that templateLayoutColumns() inserts.
    q.bind(QStringLiteral("ID_LAYOUT"), id).bind(QStringLiteral("estacao"), kavro::NomeTerminal()).exec();
    if (q.isEmpty()) {
        const QString message = QStringLiteral("Verifique a existência do Layout Informado(%1)!").arg(floatToText(id));
        if (m_composition)
            throw AppError(message);
        job.MostrarMensagem(message, 20, true);
        // A missing layout gives jobEnded, not the notPrinted that a failed label gives.
        return LabelPrintResult::jobEnded();
    }

    Layout layout;
    layout.id = id;
    layout.descricao = q.toString(QStringLiteral("DESCRICAO"));
    layout.sql = q.toString(QStringLiteral("SQL"));
    // A null ATIVO counts as active; only an explicit 0 disables the layout.
    layout.ativo = q.isNull(QStringLiteral("ATIVO")) || q.toInt(QStringLiteral("ATIVO")) != 0;
    if (q.toInt(QStringLiteral("NOVO_LAYOUT")) == 1)
        return printTemplateLayout(job, layout, templateLayoutRow(q));
    return printFieldLayout(job, layout);
}

LabelPrintResult LayoutPrinter::printTemplateLayout(TGeraEtiquetaTesteira &job, const Layout &layout,
                                                   const TemplateLayoutRow &templateRow)
{
    const TEtiqueta &etq = job.etiqueta;
    // Stays outside the try block below, so that errors reach composeLayout's caller instead of
    // being shown on the station.
    if (m_composition) {
        // Works on a copy because the requested resolution replaces the station printer's for this
        // call only.
        TemplateLayoutRow row = templateRow;
        if (!m_resolucao.isEmpty())
            row.resolucao = m_resolucao;
        const TParametrosEtiquetaList parametros = ParametrosEtiquetaZPL(job, layout.sql);
        for (const QString &texto : EtiquetasZPL(parametros, etq.sqlFixaImpressao, row, layout.id))
            m_composition->labels << labelTextBytes(texto);
        m_composition->resolucao = row.resolucao;
        return LabelPrintResult::printed();
    }
    try {
        const TParametrosEtiquetaList parametros = ParametrosEtiquetaZPL(job, layout.sql);
        // Archives the text as UTF-8, whatever code page the printer gets. The lambda captures by
        // reference, so it must not be kept beyond this call.
        const auto keep = [&](const QString &texto) {
            m_archive.record({etq.numeroCaixa, layout.id, etq.portaImpressora, QDateTime::currentDateTime(), texto.toUtf8()});
        };
        const bool impresso = ImprimirEtiquetaZPL(parametros, etq.portaImpressora, etq.sqlFixaImpressao, templateRow, layout.id, keep);
        return impresso ? LabelPrintResult::printed() : LabelPrintResult::notPrinted();
    } catch (const PrinterError &e) {
        job.MostrarMensagem(e.message(), 20, true);
        return LabelPrintResult::printerFailed(e.message());
    } catch (const AppError &e) {
        job.MostrarMensagem(e.message(), 20, true);
    } catch (const std::exception &e) {
        job.MostrarMensagem(messageOf(e), 20, true);
    }
    return LabelPrintResult::notPrinted();
}

// Works in three stages: build the text from the label query and the fields, update the database,
// then send. The flags and texts declared first carry the outcome of the building stage past its
// try block, and the print file must live until it has been sent.
LabelPrintResult LayoutPrinter::printFieldLayout(TGeraEtiquetaTesteira &job, const Layout &layout)
{
    const TEtiqueta &etq = job.etiqueta;
    const QString idText = floatToText(layout.id);
    const QString base = job.dataBaseNameThread;

    PrintFileGuard printFile;
    bool directMode = false;
    bool impresso = false;
    // Reason for the result, with a two-digit prefix: 02 for no rows, 03 for an error while
    // building, 04 for a failed transport.
    QString motivo;
    // Filled only when sending failed; being non-empty is what selects printerFailed at the end.
    QString printerFailure;
    QString directText;

    try {
        if (!m_composition)
            printFile.set(printFileName(etq.numeroCaixa));

        if (!layout.ativo) {
            const QString message = QStringLiteral("O Layout Informado(%1) encontra-se inativo! Por favor, verifique!").arg(idText);
            if (m_composition)
                throw AppError(message);
            job.MostrarMensagem(message, 20, true);
            throw SilentAbort();
        }

        // The label query and its parameters.
        const QString sql = etq.sqlFixaImpressao.trimmed().isEmpty() ? layout.sql : etq.sqlFixaImpressao.trimmed();
        // A non-blank sqlFixaImpressao replaces the layout's own statement, and the parameters are
        // built for whichever of the two was chosen.
        const TParametrosEtiquetaList parametros = ParametrosLayoutCampos(job, sql);
        SqlQuery labelQuery(base, sql);
        QStringList listed;
        // Goes by the names the statement declares, so parameters of the job that it does not
        // mention are never bound.
        for (const QString &name : declaredParameters(sql)) {
            const PParametrosEtiqueta p = parametros.GetParam(name);
            if (!p)
                continue;  // left without a value: the statement says so
            QVariant value;
            if (!parameterValue(*p, value)) {
                throw AppError(QStringLiteral("Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3")
                                   .arg(p->nome, p->valor.toString(), QString::number(int(p->tipoDados))));
            }
            labelQuery.bind(name, value);
            listed << name + QStringLiteral(" = ") + textoParametroEtiqueta(value) + kCr;
        }
        // Has to run before the fields are read: columnIndex needs its column names and columnKind
        // its rows.
        labelQuery.exec();

        // Registers and fields of the layout.
        SqlQuery fields(base);
        // The ORDER BY keeps the fields of a register next to each other, which the line building
        // relies on, as it only compares neighbouring keys.
        fields.setSql(QStringLiteral(
            "SELECT /*PRG #8214*/ r.ordem ordem_registro       , l.ID_LAYOUT_EXP_CAMPO       , l.ID_LAYOUT_EXP_REGISTRO "
            "      , l.ORDEM       , l.TIPO       , l.FORMATO       , l.TAMANHO       , l.CONTEUDO       , l.NOME       "
            ", l.ELIMINA_ESPACO_VAZIO       , r.FIXO    FROM KAVRO_VEN.LAYOUT_EXP_CAMPO l,         "
            "kavro_ven.layout_exp_registro r   WHERE l.id_layout_exp_registro = r.id_layout_exp_registro     "
            "AND r.id_layout_exp = :id_layout_exp   ORDER BY r.ordem, l.ordem"));
        fields.bind(QStringLiteral("id_layout_exp"), layout.id).exec();

        std::vector<LayoutColumn> columns;
        for (fields.first(); !fields.atEnd(); fields.next()) {
            LayoutColumn column;
            const QString tipo = fields.toString(QStringLiteral("TIPO"));
            const QString conteudo = fields.toString(QStringLiteral("CONTEUDO"));
            // Built from the register's order, not its id: order 2 gives "X2", and a type U field
            // "X2UNICODE". Neighbouring registers with the same order therefore share a line.
            column.key = QStringLiteral("X") + QString::number(fields.toInt(QStringLiteral("ordem_registro")));
            column.format = fields.toString(QStringLiteral("FORMATO"));
            column.width = int(fields.toInt(QStringLiteral("TAMANHO")));
            column.fixed = fields.toInt(QStringLiteral("FIXO")) == 1;
            column.trim = fields.toInt(QStringLiteral("ELIMINA_ESPACO_VAZIO")) == 1;
            // For V and U, CONTEUDO names a column of the label query; for other types it is the
            // literal text to print.
            if (tipo == QLatin1String("V") || tipo == QLatin1String("U")) {
                column.unicode = tipo == QLatin1String("U");
                if (column.unicode) {
                    directMode = true;
                    job.Impressaodll = true;
                    column.key += QStringLiteral("UNICODE");
                }
                column.source = columnIndex(labelQuery, conteudo);
                if (column.source < 0)
                    throw AppError(QStringLiteral("\"%1\": identificador inválido").arg(conteudo));
                const std::optional<LayoutColumn::Kind> kind = columnKind(labelQuery, column.source);
                if (!kind)
                    continue;  // a column of a type a label cannot show
                column.kind = *kind;
            } else {
                column.kind = LayoutColumn::Kind::Constant;
                column.constant = conteudo;
            }
            columns.push_back(column);
        }

        // Tested after the fields, so a field naming an unknown column is reported even when the
        // query has no rows. When printing, nothing is thrown here: impresso stays false and the
        // updates below still run.
        if (labelQuery.isEmpty()) {
            const QString message = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") + idText
                + QStringLiteral(") ! Parametros: ") + listed.join(QString())
                + QStringLiteral("Total parametros: ") + QString::number(listed.size());
            motivo = QStringLiteral("02-") + message;
            if (m_composition)
                throw AppError(message);
            job.MostrarMensagem(message, 20, true);
        } else if (directMode) {
            // Direct text is one run of all fields of all rows: keys are ignored, and no line ends
            // are added or trimmed.
            for (labelQuery.first(); !labelQuery.atEnd(); labelQuery.next()) {
                for (const LayoutColumn &column : columns) {
                    const QString text = column.text(labelQuery);
                    directText += column.unicode ? kavro::HexParaTexto(text.toLatin1()) : text;
                }
            }
            impresso = true;
            if (m_composition) {
                // Blank text gives no label, matching the archive, which does not record a blank
                // direct text either.
                if (!directText.trimmed().isEmpty())
                    m_composition->labels << labelTextBytes(directText);
                return LabelPrintResult::printed();
            }
        } else {
            QString text;
            const auto writeLine = [&text](const QString &line) {
                text += trimLine(line);
                text += QStringLiteral("\r\n");
            };
            for (labelQuery.first(); !labelQuery.atEnd(); labelQuery.next()) {
                // Each row starts a line of its own: no register is written twice.
                QString line;
                // Starting with the first column's key keeps an empty line from being written
                // ahead of it. Keys X1, X1, X2 with texts A, B, C give the lines "AB" and "C" for
                // each row.
                QString previousKey = columns.empty() ? QString() : columns.front().key;
                for (const LayoutColumn &column : columns) {
                    if (column.key != previousKey) {
                        writeLine(line);
                        line.clear();
                    }
                    line += column.text(labelQuery);
                    previousKey = column.key;
                }
                // The loop writes a line only when the key changes, so the last register is
                // written here. A layout without fields still gives one empty line per row.
                writeLine(line);
            }
            // A ZPL program goes out in the code page its ^CI names, as label texts do; any
            // other print file in the system code page.
            const QByteArray bytes = isZplLabel(text) ? zplBytes(text) : toSystemCodePage(text);
            if (m_composition) {
                // All rows together form one entry, just as they would form one print file.
                m_composition->labels << bytes;
                return LabelPrintResult::printed();
            }
            // A new file, never one (or a link) already there.
            QFile file(printFile.name());
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw AppError(file.errorString());
            if (file.write(bytes) != bytes.size())
                throw AppError(file.errorString());
            file.close();
            // Buffered data may fail to reach the disk only at close, for instance when it is
            // full, so the count from write() is not enough.
            if (file.error() != QFileDevice::NoError)
                throw AppError(file.errorString());
            impresso = true;
        }
    } catch (const std::exception &e) {
        const QString error = dynamic_cast<const AppError *>(&e) ? static_cast<const AppError &>(e).message() : messageOf(e);
        // The composing caller gets the bare error, without the operator's heading and layout
        // description.
        if (m_composition)
            throw AppError(error);
        const QString message = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !") + kCr
            + floatToText(layout.id) + QStringLiteral(" - ") + layout.descricao + QStringLiteral("!") + kCr + kCr + error;
        job.MostrarMensagem(message, 9, true);
        motivo = QStringLiteral("03-") + message;
        impresso = false;
    }

    // Reached after a failed label too, and before anything is sent, so neither update depends on
    // the printer. Composing has returned or thrown by now and changes nothing.
    if (layout.id != 0)
        kavro::SetarDataUtilizacaoLayout(base, layout.id);
    if (etq.setaImpressaoClassificacaoFinalRastreabilidade && !etq.cracha.trimmed().isEmpty())
        job.MarcarRegistroAbateImpresso();

    if (impresso && directMode) {
        try {
            EnviarTextoImpressora(directText, etq.portaImpressora);
            // A blank text is still passed to the printer call but leaves no archive entry.
            if (!directText.trimmed().isEmpty()) {
                m_archive.record({etq.numeroCaixa, layout.id, etq.portaImpressora, QDateTime::currentDateTime(),
                                  directText.toUtf8()});
            }
        } catch (const std::exception &e) {
            impresso = false;
            printerFailure = messageOf(e);
        }
    } else if (impresso) {
        // The archive needs the bytes exactly as written, so they are read back before sending.
        // The inner block closes the file again before the transport opens it.
        QByteArray bytes;
        {
            QFile file(printFile.name());
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        const QString destino = etq.usaSpoolImpressora ? QStringLiteral("spool") : etq.portaImpressora;
        // The transport tells the operator what failed; that text names the failure here too.
        job.mensagemSincronizada.clear();
        impresso = etq.usaSpoolImpressora ? ImprimirArquivoSpool(job, printFile.name()) == 0
                                          : !ImprimirArquivoPorta(job, printFile.name(), etq.portaImpressora);
        if (impresso)
            m_archive.record({etq.numeroCaixa, layout.id, destino, QDateTime::currentDateTime(), bytes,
                              LabelArchive::Form::PrintFile});
        else
            motivo = QStringLiteral("04-Falha na impressão");
        // Without a message from the transport, the reason serves, minus its three-character
        // prefix: "04-Falha na impressão" becomes "Falha na impressão".
        if (!impresso)
            printerFailure = job.mensagemSincronizada.isEmpty() ? motivo.mid(3) : job.mensagemSincronizada;
    }

    if (impresso)
        return LabelPrintResult::printed();
    return printerFailure.isEmpty() ? LabelPrintResult::notPrinted(motivo) : LabelPrintResult::printerFailed(printerFailure, motivo);
}

} // namespace prodauto::labels
