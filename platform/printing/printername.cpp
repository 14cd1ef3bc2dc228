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
    static const QRegularExpression pattern(QStringLiteral("^(?:\\\\\\\\\\.\\\\)?(LPT[1-9]|COM[1-9][0-9]?|PRN|AUX):?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(port.trimmed());
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

QString mappedDestination(const QString &name, const QString &directory)
{
    QFile map(QDir(directory).filePath(QStringLiteral("printers.conf")));
    if (!map.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!map.atEnd()) {
        QString line = QString::fromUtf8(map.readLine());
        if (const qsizetype comment = line.indexOf(QLatin1Char('#')); comment >= 0)
            line.truncate(comment);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && deviceName(line.left(equals)) == name)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace

QString printerDirectory()
{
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
        if (entry.exists() || entry.isSymLink())
            return {Kind::File, entry.filePath()};
        const QString destination = mappedDestination(name, directory);
        if (destination.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive))
            return {Kind::Socket, destination};
        if (destination.contains(QLatin1Char('/')))
            return {Kind::File, destination};
        if (!destination.isEmpty())
            return {Kind::Queue, destination};
    }
    if (name == QLatin1String("PRN"))
        return {Kind::DefaultQueue, {}};
    return {};
}

} // namespace prodauto::printing
