/*
 * Turns a port name such as "lpt1:" into the place its labels go. The name is first normalised,
 * and that form then serves both as file name in the printer folder and as key for the map lines.
 * An entry in the folder wins over the map, and the map over the default queue for PRN. Nothing is
 * cached, so each lookup reads the folder and map afresh.
 */
#include "printername.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace prodauto::printing {

namespace {

// "LPT1" of "\\.\lpt1" or "LPT1:"; empty when the port is no device name.
QString deviceName(const QString &port)
{
    // The whole trimmed text must match, so "COM10" passes while "LPT10" and "COM0" do not.
    static const QRegularExpression pattern(QStringLiteral("^(?:\\\\\\\\\\.\\\\)?(LPT[1-9]|COM[1-9][0-9]?|PRN|AUX):?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(port.trimmed());
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

struct MapEntry
{
    QString destination;
    QString confirmation;
};

MapEntry mappedDestination(const QString &name, const QString &directory)
{
    QFile map(QDir(directory).filePath(QStringLiteral("printers.conf")));
    if (!map.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!map.atEnd()) {
        QString line = QString::fromUtf8(map.readLine());
        if (const qsizetype comment = line.indexOf(QLatin1Char('#')); comment >= 0)
            line.truncate(comment);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The key is normalised like the port, so "lpt1: = x" serves LPT1. The first matching line
        // ends the search, even when its destination is empty.
        if (equals > 0 && deviceName(line.left(equals)) == name) {
            MapEntry entry;
            QStringList words;
            for (const QString &word : line.mid(equals + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (word.startsWith(QLatin1String("confirm="), Qt::CaseInsensitive))
                    entry.confirmation = word.mid(8).trimmed();
                else
                    words << word.trimmed();
            }
            // "LPT1 = Labels A confirm=hs" gives destination "Labels A" and confirmation "hs".
            // Runs of spaces inside a name shrink to one.
            entry.destination = words.join(QLatin1Char(' ')).trimmed();
            return entry;
        }
    }
    return {};
}

} // namespace

std::optional<PrinterConfirmation> printerConfirmationNamed(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("auto"))
        return PrinterConfirmation::Auto;
    if (n == QLatin1String("hs"))
        return PrinterConfirmation::HostStatus;
    if (n == QLatin1String("close"))
        return PrinterConfirmation::Close;
    return std::nullopt;
}

QString printerDirectory()
{
    // The fallback applies only when the variable is unset; set but empty, it yields an empty
    // folder name, which makes resolvePrinterName() skip both entry and map.
    return qEnvironmentVariable("PRODAUTO_PRINTER_DIR", QStringLiteral("/etc/prodauto/printers"));
}

bool isPrinterDeviceName(const QString &port)
{
    return !deviceName(port).isEmpty();
}

PrinterDestination resolvePrinterName(const QString &port, const QString &directory)
{
    using Kind = PrinterDestination::Kind;
    const QString name = deviceName(port);
    if (name.isEmpty())
        return {};
    if (!directory.isEmpty()) {
        const QFileInfo entry(QDir(directory).filePath(name));
        // exists() follows links, so a link whose target is absent needs isSymLink() to count as
        // the entry instead of falling through to the map.
        if (entry.exists() || entry.isSymLink())
            return {Kind::File, entry.filePath()};
        const MapEntry mapped = mappedDestination(name, directory);
        const QString &destination = mapped.destination;
        const PrinterConfirmation confirmation =
            printerConfirmationNamed(mapped.confirmation).value_or(PrinterConfirmation::Auto);
        if (destination.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive))
            return {Kind::Socket, destination, confirmation};
        // Only an absolute path: a relative one would print into whatever folder the
        // station runs in.
        if (QDir::isAbsolutePath(destination))
            return {Kind::File, destination, confirmation};
        if (!destination.isEmpty() && !destination.contains(QLatin1Char('/')))
            return {Kind::Queue, destination, confirmation};
        // A destination of no usable form, such as "PRN = labels/a", ends here, so PRN does not
        // slip through to the default queue.
        if (!destination.isEmpty())
            return {};
    }
    if (name == QLatin1String("PRN"))
        return {Kind::DefaultQueue, {}};
    return {};
}

} // namespace prodauto::printing
