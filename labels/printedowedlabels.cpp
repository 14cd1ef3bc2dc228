/*
 * Keeps a set of entry ids as a text log and rebuilds it by replaying the lines. Changes go
 * through append, which holds an exclusive flock from reading the log to writing its line, so two
 * processes cannot interleave there. Lookups take a shared lock and join the log with the ids this
 * object holds in memory. An id is noted before its mark is deleted and cleared after, and an
 * empty file name leaves only the memory.
 */
#include "printedowedlabels.h"

#include "platform/places/stationplaces.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPrintedOwedLabels, "prodauto.labels.owed")

namespace prodauto::labels {

namespace {

// The file, open and locked for as long as this lives; not valid when it cannot be had.
class LockedFile
{
public:
    // flock waits until the lock is free and the lock goes when the descriptor is closed. If
    // locking fails the descriptor becomes -1, so isValid covers both failures. O_NOFOLLOW refuses
    // a symbolic link as the file itself, and O_CREAT makes a missing file even for a reader.
    LockedFile(const QString &path, int lock)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0 && ::flock(m_fd, lock) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~LockedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    bool isValid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    QByteArray readAll() const
    {
        QByteArray data;
        char buffer[4096];
        ssize_t n;
        off_t at = 0;
        while ((n = ::pread(m_fd, buffer, sizeof buffer, at)) > 0) {
            data.append(buffer, n);
            at += n;
        }
        return data;
    }

private:
    int m_fd;
};

// Later lines win: "+5", "+7", "-5" leave only 7. The empty piece after the last line break is no
// number and is skipped.
QSet<qint64> replay(const QByteArray &data)
{
    QSet<qint64> noted;
    for (const QByteArray &line : data.split('\n')) {
        bool ok = false;
        const qint64 id = line.mid(1).toLongLong(&ok);
        if (!ok)
            continue;  // a line cut short by a crash
        if (line.startsWith('+'))
            noted.insert(id);
        else if (line.startsWith('-'))
            noted.remove(id);
    }
    return noted;
}

} // namespace

PrintedOwedLabels::PrintedOwedLabels()
    : PrintedOwedLabels(defaultFile())
{
}

PrintedOwedLabels::PrintedOwedLabels(const QString &file)
    : m_file(file)
{
}

QString PrintedOwedLabels::defaultFile()
{
    try {
        return QDir(places::privateFolder(places::stateFolder())).filePath(QStringLiteral("printed-owed-labels"));
    } catch (const std::exception &e) {
        qCWarning(lcPrintedOwedLabels).noquote() << "printed labels whose mark stays are noted in memory only:" << e.what();
        return {};
    }
}

bool PrintedOwedLabels::append(char sign, qint64 idLoteEntrada)
{
    if (m_file.isEmpty())
        return false;
    LockedFile file(m_file, LOCK_EX);
    if (!file.isValid()) {
        qCWarning(lcPrintedOwedLabels).noquote() << "cannot note in" << m_file << ":" << qt_error_string(errno);
        return false;
    }
    const QByteArray data = file.readAll();
    // Clearing an id that is not noted succeeds without writing, so the log does not grow for it.
    // With only 7 noted, clearing 7 empties the file instead of adding "-7".
    if (sign == '-') {
        QSet<qint64> noted = replay(data);
        if (!noted.contains(idLoteEntrada))
            return true;
        noted.remove(idLoteEntrada);
        // Nothing left noted: the file starts afresh.
        if (noted.isEmpty())
            return ::ftruncate(file.fd(), 0) == 0;
    }
    const QByteArray line = sign + QByteArray::number(idLoteEntrada) + '\n';
    // A short write counts as a failure too, so notePrinted then keeps the id in memory.
    if (::write(file.fd(), line.constData(), size_t(line.size())) != ssize_t(line.size())) {
        qCWarning(lcPrintedOwedLabels).noquote() << "cannot note in" << m_file << ":" << qt_error_string(errno);
        return false;
    }
    return true;
}

void PrintedOwedLabels::notePrinted(qint64 idLoteEntrada)
{
    if (!append('+', idLoteEntrada))
        m_memory.insert(idLoteEntrada);
}

void PrintedOwedLabels::noteCleared(qint64 idLoteEntrada)
{
    m_memory.remove(idLoteEntrada);
    append('-', idLoteEntrada);
}

QSet<qint64> PrintedOwedLabels::entries() const
{
    QSet<qint64> noted = m_memory;
    if (!m_file.isEmpty()) {
        LockedFile file(m_file, LOCK_SH);
        if (file.isValid())
            noted.unite(replay(file.readAll()));
    }
    return noted;
}

bool PrintedOwedLabels::contains(qint64 idLoteEntrada) const
{
    return entries().contains(idLoteEntrada);
}

} // namespace prodauto::labels
