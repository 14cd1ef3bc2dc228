#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace prodauto::labels {

// The labels the station sent, kept for a number of days so that the plant can tell what
// exactly a box carried: every label text or print file that reached a printer, with its
// box number, layout, destination and time. One folder per day under the archive folder,
// each holding the labels' bytes (one file per label) and an index of them ("index.tsv":
// time, box, layout, destination, file, size, form; tab separated). Day folders older than
// the retention are removed as new labels come in.
class LabelArchive
{
public:
    // How the label left for its printer: a label text (kept in UTF-8, sent as the label
    // texts are) or a print file (kept byte for byte, sent as print files are).
    enum class Form { Text, PrintFile };

    struct Entry
    {
        QString numeroCaixa;
        double idLayout = 0;
        QString destino;
        QDateTime quando;
        QByteArray bytes;
        Form form = Form::Text;
    };

    // retentionDays < 1 keeps nothing.
    LabelArchive(const QString &folder, int retentionDays);

    // The station's archive: "etiquetas/" in the work folder, kept for the days that
    // PRODAUTO_LABEL_ARCHIVE_DAYS or the setting "labels/archiveDays" give (30 by default).
    static LabelArchive standard();

    QString folder() const { return m_folder; }
    int retentionDays() const { return m_retentionDays; }

    // Keeps one label; failures to write the archive are logged, never raised: the label
    // has been printed already.
    void record(const Entry &entry) const;
    // Every kept label of a box, oldest first. Labels kept before the form was noted read
    // as texts.
    QList<Entry> find(const QString &numeroCaixa) const;
    // The box's label as it was printed last: of each layout the box had, in the order the
    // layouts were first printed, the last run of labels printed one after the other (a
    // template that gives several labels makes such a run). Empty when none is kept.
    QList<Entry> lastPrint(const QString &numeroCaixa) const;
    // Removes the day folders older than the retention, counted back from `today`.
    void purge(const QDate &today) const;

private:
    QString m_folder;
    int m_retentionDays;
};

} // namespace prodauto::labels
