/*
 * Stores a copy of each label in a folder per day and finds it again by box number. record()
 * writes the bytes to a file of their own, then adds a line to that day's index, then purges old
 * days, so a line is written only after its label file. find() reads the indexes day by day and
 * rebuilds the entries, and lastPrint() picks the latest run of each layout from that result. The
 * object holds just the folder and the retention; the labels live on disk, in index columns that
 * record() and find() must agree on by position.
 */
#include "arquivoetiquetas.h"


#include "peripherals/conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include "platform/places/stationplaces.h"

namespace prodauto::labels {

Q_LOGGING_CATEGORY(lcLabelArchive, "prodauto.labels.archive")

namespace {

const QString kIndex = QStringLiteral("index.tsv");
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");
const QString kPrintFileForm = QStringLiteral("arquivo");
const QString kTextForm = QStringLiteral("texto");

// A text as one field of the index: no tabs or line breaks inside.
QString field(QString text)
{
    // A tab inside a value would shift the columns that find() reads by position, and a line break
    // would split the entry in two.
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// A box number as part of a file name: letters, digits, "-" and "_" only.
QString fileNamePart(const QString &text)
{
    QString part;
    for (const QChar c : text)
        part += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ? c : QLatin1Char('_');
    // "12/34" becomes "12_34", so no path separator gets into the name. Different box numbers can
    // end up with the same part; the index keeps the number itself.
    return part.left(40);
}

} // namespace

LabelArchive::LabelArchive(const QString &folder, int retentionDays)
    : m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
    , m_retentionDays(retentionDays)
{
}

LabelArchive LabelArchive::standard()
{
    bool ok = false;
    // The environment variable wins whenever it holds a whole number, so 0 there switches the
    // archive off whatever the setting says.
    int days = qEnvironmentVariable("PRODAUTO_LABEL_ARCHIVE_DAYS").toInt(&ok);
    if (!ok)
        days = places::setting(QStringLiteral("labels/archiveDays"), 30).toInt();
    return LabelArchive(peripherals::PastaTrabalho() + QStringLiteral("etiquetas/"), days);
}

void LabelArchive::record(const Entry &entry) const
{
    if (m_retentionDays < 1)
        return;
    // This one time decides the day folder, the file name and the day the purge counts from.
    const QDateTime when = entry.quando.isValid() ? entry.quando : QDateTime::currentDateTime();
    const QString dayFolder = m_folder + when.toString(kDayFormat) + QLatin1Char('/');
    if (!QDir().mkpath(dayFolder)) {
        qCWarning(lcLabelArchive) << "cannot create the label archive folder" << dayFolder;
        return;
    }

    // A new file per label; labels of one box in one millisecond get a counter.
    const QString stem = when.toString(QStringLiteral("HHmmsszzz")) + QLatin1Char('_') + fileNamePart(entry.numeroCaixa);
    QFile data;
    // NewOnly refuses a name that exists, so no earlier label is overwritten. A label of box B7 at
    // 14:30:05.123 is tried as "143005123_B7_0.lbl", then with _1 and so on; errors other than a
    // failed open end the search at once.
    for (int n = 0; !data.isOpen() && n < 1000; ++n) {
        data.setFileName(dayFolder + stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".lbl"));
        if (!data.open(QIODevice::WriteOnly | QIODevice::NewOnly) && data.error() != QFileDevice::OpenError)
            break;
    }
    // Returning before the index is touched keeps a partly written file out of find().
    if (!data.isOpen() || data.write(entry.bytes) != entry.bytes.size()) {
        qCWarning(lcLabelArchive) << "cannot keep the label of box" << entry.numeroCaixa << data.errorString();
        return;
    }
    data.close();

    // Fifteen digits keep a layout number such as 1234567 whole; the default six would write
    // 1.23457e+06, and find() would read back another number.
    const QStringList columns = {when.toString(Qt::ISODateWithMs), field(entry.numeroCaixa),
                                 QString::number(entry.idLayout, 'g', 15), field(entry.destino),
                                 QFileInfo(data.fileName()).fileName(), QString::number(entry.bytes.size()),
                                 entry.form == Form::PrintFile ? kPrintFileForm : kTextForm};
    QFile index(dayFolder + kIndex);
    if (!index.open(QIODevice::WriteOnly | QIODevice::Append)
        || index.write((columns.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8()) < 0) {
        qCWarning(lcLabelArchive) << "cannot write the label archive index" << index.fileName() << index.errorString();
    }
    index.close();
    purge(when.date());
}

QList<LabelArchive::Entry> LabelArchive::find(const QString &numeroCaixa) const
{
    QList<Entry> found;
    const QDir root(m_folder);
    // Names in the form yyyy-MM-dd sort by name as they do by date, which gives the oldest day
    // first.
    const QStringList days = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &day : days) {
        QFile index(root.filePath(day + QLatin1Char('/') + kIndex));
        if (!index.open(QIODevice::ReadOnly))
            continue;
        while (!index.atEnd()) {
            const QStringList columns = QString::fromUtf8(index.readLine()).chopped(1).split(QLatin1Char('\t'));
            // Six columns are the least a line needs. The seventh, the form, may be absent.
            if (columns.size() < 6 || columns.at(1) != numeroCaixa)
                continue;
            QFile data(root.filePath(day + QLatin1Char('/') + columns.at(4)));
            Entry entry;
            entry.quando = QDateTime::fromString(columns.at(0), Qt::ISODateWithMs);
            entry.numeroCaixa = columns.at(1);
            entry.idLayout = columns.at(2).toDouble();
            entry.destino = columns.at(3);
            entry.form = columns.value(6) == kPrintFileForm ? Form::PrintFile : Form::Text;
            // An entry whose file cannot be opened is still listed, with empty bytes.
            if (data.open(QIODevice::ReadOnly))
                entry.bytes = data.readAll();
            found << entry;
        }
    }
    return found;
}

QList<LabelArchive::Entry> LabelArchive::lastPrint(const QString &numeroCaixa) const
{
    const QList<Entry> kept = find(numeroCaixa);
    QList<double> layouts;
    for (const Entry &entry : kept) {
        if (!layouts.contains(entry.idLayout))
            layouts << entry.idLayout;
    }
    QList<Entry> print;
    for (const double layout : layouts) {
        // With layouts 1, 2, 2, 1, 1, 3 kept in that order, layout 1 gets end 5 and begin 3, its
        // last two labels; the whole result is 1, 1, 2, 2, 3. The first loop needs no lower bound,
        // since each layout was taken from `kept`.
        qsizetype end = kept.size();
        while (kept.at(end - 1).idLayout != layout)
            --end;
        qsizetype begin = end - 1;
        while (begin > 0 && kept.at(begin - 1).idLayout == layout)
            --begin;
        print += kept.mid(begin, end - begin);
    }
    return print;
}

void LabelArchive::purge(const QDate &today) const
{
    // Today counts as one of the days: a retention of 30 on the 31st keeps the folders from the
    // 2nd on. Without qMax a retention of 0 would put the limit at tomorrow and remove today's
    // folder too.
    const QDate oldestKept = today.addDays(1 - qMax(m_retentionDays, 1));
    QDir root(m_folder);
    for (const QString &day : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDate date = QDate::fromString(day, kDayFormat);
        // A folder whose name is not a date in this form is left alone.
        if (date.isValid() && date < oldestKept)
            QDir(root.filePath(day)).removeRecursively();
    }
}

} // namespace prodauto::labels
