#pragma once

#include <QSet>
#include <QString>

namespace prodauto::labels {

// Owed labels that reached their printer, noted before their mark goes. The mark of a box
// owing its label is cleared in the database once the label has printed; when the database
// cannot take that (its server away) or the station dies in between, the mark stays, and the
// box read again must not get a second label. The note lives in a small file of the
// station's state folder ("printed-owed-labels"), so a station started again still knows:
// one line per event, "+ID" the label of entry ID printed, "-ID" its mark gone, appended,
// and the file emptied when nothing is left noted. Safe from any thread and from the other
// station processes of the host. When the file cannot be used the notes are kept in memory,
// and the log says so.
class PrintedOwedLabels
{
public:
    // In the station's state folder.
    PrintedOwedLabels();
    // In `file` (empty: in memory only).
    explicit PrintedOwedLabels(const QString &file);

    static QString defaultFile();

    // The label of entry `idLoteEntrada` printed; its mark is to go.
    void notePrinted(qint64 idLoteEntrada);
    // The entry's mark is gone (or it never had one).
    void noteCleared(qint64 idLoteEntrada);
    // The entry's label printed while its mark stays.
    bool contains(qint64 idLoteEntrada) const;
    QSet<qint64> entries() const;

    QString file() const { return m_file; }

private:
    bool append(char sign, qint64 idLoteEntrada);

    QString m_file;
    QSet<qint64> m_memory;
};

} // namespace prodauto::labels
