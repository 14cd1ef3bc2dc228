/*
 * Keeps journal rows the database refused and writes them later. writeOrKeep tries a row at once
 * and hands it to keep on failure; writeAll takes the oldest kept row, writes it, removes it and
 * goes on until none is left or one fails. Both sides go through load and store, which read and
 * replace the whole list: one JSON object a line in the file, or m_entries once m_file is empty.
 * Callers of load and store hold m_mutex first, then create the FileGuard. m_writing covers a
 * whole run of writeAll, so rows can still be kept meanwhile.
 */
#include "pendingjournal.h"

#include "tthreadleitura.h"
#include "workstationlog.h"

#include "common/apperror.h"
#include "platform/db/databaseerror.h"
#include "platform/places/stationplaces.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSaveFile>
#include <QUuid>

Q_LOGGING_CATEGORY(lcPendingJournal, "prodauto.station.journal")

namespace prodauto::station {

namespace {

// Database and application errors carry their own text in message(); whatever else was thrown goes
// through messageOf.
QString reasonOf(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e))
        return dbError->message();
    if (const auto *appError = dynamic_cast<const AppError *>(&e))
        return appError->message();
    return messageOf(e);
}

// Holds neither milliseconds nor a time zone, so a value comes back cut to the second. encode and
// decode must share it: a text in another form decodes to an invalid date.
const QString dateTimeForm = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// A column's value as the file keeps it: its kind and its exact text.
QJsonValue encode(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    // Integers travel as text, since a JSON number read as a double is exact only up to 2^53. The
    // one-letter key tells decode which type to rebuild.
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return QJsonObject{{QStringLiteral("t"), value.toDateTime().toString(dateTimeForm)}};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QJsonObject{{QStringLiteral("i"), QString::number(value.toLongLong())}};
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits bring the same double back: 0.1 is kept as
        // 0.10000000000000001.
        return QJsonObject{{QStringLiteral("d"), QString::number(value.toDouble(), 'g', 17)}};
    default:
        return QJsonObject{{QStringLiteral("s"), value.toString()}};
    }
}

// Whatever is not an object, such as the null of an unset column or a missing key, gives an
// invalid QVariant. An integer comes back as a 64-bit one, even if it went in as an int.
QVariant decode(const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    const QJsonObject o = value.toObject();
    if (o.contains(QStringLiteral("t")))
        return QDateTime::fromString(o.value(QStringLiteral("t")).toString(), dateTimeForm);
    if (o.contains(QStringLiteral("i")))
        return QVariant(o.value(QStringLiteral("i")).toString().toLongLong());
    if (o.contains(QStringLiteral("d")))
        return QVariant(o.value(QStringLiteral("d")).toString().toDouble());
    return QVariant(o.value(QStringLiteral("s")).toString());
}

// Compact JSON escapes line breaks inside texts, so a row stays on one line and load can read the
// file line by line.
QByteArray toLine(const JournalEntry &e)
{
    const QJsonObject o{{QStringLiteral("key"), e.key},
                        {QStringLiteral("when"), e.when.toUTC().toString(Qt::ISODate)},
                        {QStringLiteral("id_linha_producao"), encode(e.id_linha_producao)},
                        {QStringLiteral("id_pre_etiqueta"), encode(e.id_pre_etiqueta)},
                        {QStringLiteral("id_lote_entrada"), encode(e.id_lote_entrada)},
                        {QStringLiteral("data_producao"), encode(e.data_producao)},
                        {QStringLiteral("string_plc"), encode(e.string_plc)},
                        {QStringLiteral("mensagem_erro"), encode(e.mensagem_erro)},
                        {QStringLiteral("id_tabela_pcp"), encode(e.id_tabela_pcp)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<JournalEntry> fromLine(const QByteArray &line)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    JournalEntry e;
    e.key = o.value(QStringLiteral("key")).toString();
    e.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODate);
    // remove finds a row by its key and writeAll passes its time to the database, so a line
    // lacking either is not usable as a row.
    if (e.key.isEmpty() || !e.when.isValid())
        return std::nullopt;
    e.id_linha_producao = decode(o.value(QStringLiteral("id_linha_producao")));
    e.id_pre_etiqueta = decode(o.value(QStringLiteral("id_pre_etiqueta")));
    e.id_lote_entrada = decode(o.value(QStringLiteral("id_lote_entrada")));
    e.data_producao = decode(o.value(QStringLiteral("data_producao")));
    e.string_plc = decode(o.value(QStringLiteral("string_plc")));
    e.mensagem_erro = decode(o.value(QStringLiteral("mensagem_erro")));
    e.id_tabela_pcp = decode(o.value(QStringLiteral("id_tabela_pcp")));
    return e;
}

// Holds the file of kept rows against the station's other processes while it is changed.
class FileGuard
{
public:
    // Waits up to 5 seconds for the lock file and treats a lock older than 30 seconds as stale.
    // With an empty name there is no file to share and nothing is locked.
    explicit FileGuard(const QString &file)
        : m_lock(file.isEmpty() ? QString() : file + QStringLiteral(".lock"))
    {
        if (!file.isEmpty()) {
            m_lock.setStaleLockTime(30000);
            m_held = m_lock.tryLock(5000);
        }
    }
    bool held() const { return m_held; }

private:
    QLockFile m_lock;
    bool m_held = false;
};

// A setting that is not a number, or is zero or negative, falls back to the default: "250" gives
// 250, "0" and "abc" give 1000.
int configuredBound()
{
    bool ok = false;
    const int bound = places::setting(QStringLiteral("station/pending_journal_rows"), PendingJournal::defaultBound).toInt(&ok);
    return ok && bound > 0 ? bound : PendingJournal::defaultBound;
}

} // namespace

QString PendingJournal::defaultFile()
{
    try {
        return QDir(places::privateFolder(places::stateFolder())).filePath(QStringLiteral("pending-journal.jsonl"));
    } catch (const std::exception &e) {
        qCWarning(lcPendingJournal).noquote() << "journal rows kept while the database is away stay in memory only:"
                                              << e.what();
        return {};
    }
}

PendingJournal::PendingJournal(std::shared_ptr<WorkstationLog> log)
    : PendingJournal(defaultFile(), configuredBound(), std::move(log))
{
}

// A bound below 1 is raised to 1, else keep would drop each row it had just added.
PendingJournal::PendingJournal(const QString &file, int bound, std::shared_ptr<WorkstationLog> log)
    : m_file(file)
    , m_bound(qMax(1, bound))
    , m_log(std::move(log))
{
}

void PendingJournal::note(const QString &text) const
{
    qCWarning(lcPendingJournal).noquote() << text;
    if (m_log)
        m_log->write(text);
}

QList<JournalEntry> PendingJournal::load() const
{
    if (m_file.isEmpty())
        return m_entries;
    QList<JournalEntry> entries;
    QFile file(m_file);
    if (!file.exists())
        return entries;
    if (!file.open(QIODevice::ReadOnly)) {
        note(QStringLiteral("Registros pendentes do diário ilegíveis em %1: %2").arg(m_file, file.errorString()));
        return entries;
    }
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // A line that cannot be parsed costs just that row; the log gets at most its first 200
        // bytes.
        if (std::optional<JournalEntry> entry = fromLine(line))
            entries << *entry;
        else
            note(QStringLiteral("Registro pendente do diário ilegível ignorado: %1").arg(QString::fromUtf8(line.left(200))));
    }
    return entries;
}

bool PendingJournal::store(const QList<JournalEntry> &entries)
{
    if (m_file.isEmpty()) {
        m_entries = entries;
        return true;
    }
    // No rows, no file: size() can then answer 0 from the file's absence. If the removal fails, an
    // empty file is written in its place.
    if (entries.isEmpty()) {
        if (!QFile::exists(m_file) || QFile::remove(m_file))
            return true;
    }
    // QSaveFile writes beside the file and renames on commit, so a stop or a full disk midway
    // leaves the earlier rows as they were.
    QSaveFile file(m_file);
    if (file.open(QIODevice::WriteOnly)) {
        for (const JournalEntry &e : entries)
            file.write(toLine(e));
        if (file.commit())
            return true;
    }
    note(QStringLiteral("Registros pendentes do diário não gravados em %1: %2; mantidos na memória")
             .arg(m_file, file.errorString()));
    // From now on in memory: what the file held is not lost.
    m_entries = entries;
    // An empty name sends the later calls of load and store to m_entries for the rest of this
    // object's life.
    m_file.clear();
    return false;
}

void PendingJournal::keep(const JournalEntry &entry)
{
    keep(QList<JournalEntry>{entry});
}

void PendingJournal::keep(const QList<JournalEntry> &rows)
{
    QMutexLocker lock(&m_mutex);
    const FileGuard guard(m_file);
    QList<JournalEntry> entries = load();
    for (JournalEntry kept : rows) {
        if (!kept.when.isValid())
            kept.when = QDateTime::currentDateTimeUtc();
        if (kept.key.isEmpty())
            kept.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        entries << kept;
    }
    // New rows are appended, so the front holds the oldest: with a bound of 1000, 999 rows kept
    // and 3 added, the first two go.
    while (entries.size() > m_bound) {
        const JournalEntry dropped = entries.takeFirst();
        note(QStringLiteral("Registro pendente do diário descartado (limite de %1 registros): %2 %3")
                 .arg(m_bound)
                 .arg(dropped.when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                      dropped.mensagem_erro.toString()));
    }
    store(entries);
}

bool PendingJournal::writeOrKeep(const JournalEntry &entry, QString *reason)
{
    JournalEntry stamped = entry;
    // The time is set before the attempt, so a row kept now and written hours later still tells
    // when its event happened.
    if (!stamped.when.isValid())
        stamped.when = QDateTime::currentDateTimeUtc();
    try {
        TThreadLeitura::GravarProducaoAutomatica(stamped);
        return true;
    } catch (const std::exception &e) {
        *reason = reasonOf(e);
        keep(stamped);
        return false;
    }
}

bool PendingJournal::writeEvent(qint64 line, const QString &text, QString *keptNote)
{
    JournalEntry entry;
    entry.id_linha_producao = line;
    entry.mensagem_erro = text;
    QString reason;
    if (writeOrKeep(entry, &reason))
        return true;
    *keptNote = QStringLiteral("Falha ao gravar no banco de dados: %1 | %2 | gravado quando o banco de dados voltar")
                    .arg(reason, text);
    return false;
}

std::optional<JournalEntry> PendingJournal::oldest() const
{
    QMutexLocker lock(&m_mutex);
    const FileGuard guard(m_file);
    const QList<JournalEntry> entries = load();
    if (entries.isEmpty())
        return std::nullopt;
    return entries.constFirst();
}

void PendingJournal::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const FileGuard guard(m_file);
    QList<JournalEntry> entries = load();
    entries.removeIf([&](const JournalEntry &e) { return e.key == key; });
    store(entries);
}

int PendingJournal::writeAll(QString *failure)
{
    // One writer in this process, and one among the host's station processes.
    QMutexLocker writing(&m_writing);
    // Copied under m_mutex because a failing store in another thread may clear m_file.
    const QString kept = [this] {
        QMutexLocker lock(&m_mutex);
        return m_file;
    }();
    QLockFile writer(kept.isEmpty() ? QString() : kept + QStringLiteral(".writer"));
    if (!kept.isEmpty()) {
        // 0 turns off expiry by age: a long run must not lose its lock to a second writer, which
        // would write the same rows. The lock of a process that died is still recognised by its
        // process id.
        writer.setStaleLockTime(0);
        if (!writer.tryLock(0))
            return 0;
    }
    int written = 0;
    // oldest() takes and frees its locks itself, so neither m_mutex nor the FileGuard is held
    // during the database call. Rows added by keep meanwhile are written in the same run.
    while (const std::optional<JournalEntry> entry = oldest()) {
        try {
            TThreadLeitura::GravarProducaoAutomatica(*entry, entry->when);
        } catch (const std::exception &e) {
            qCWarning(lcPendingJournal).noquote() << "pending journal rows still not written:" << reasonOf(e);
            if (failure)
                *failure = reasonOf(e);
            break;
        }
        // Removed after the write, so a stop between the two repeats the row rather than losing
        // it. The key still fits when keep has dropped rows from the front in the meantime.
        remove(entry->key);
        ++written;
    }
    return written;
}

qsizetype PendingJournal::size() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_file.isEmpty() && !QFile::exists(m_file))
        return 0;
    const FileGuard guard(m_file);
    return load().size();
}

} // namespace prodauto::station
