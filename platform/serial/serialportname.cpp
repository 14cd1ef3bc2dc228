/*
 * Turns a configured port name into a device path by rules on its text and one look into the
 * serial directory; no port is opened here.
 */
#include "serialportname.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace prodauto::serial {

namespace {

QString withoutDevicePrefix(const QString &name)
{
    static const QLatin1String prefix("\\\\.\\");
    return name.startsWith(prefix) ? name.mid(prefix.size()) : name;
}

} // namespace

QString serialDirectory()
{
    return qEnvironmentVariable("PRODAUTO_SERIAL_DIR", QStringLiteral("/dev/prodauto"));
}

int comPortNumber(const QString &portName)
{
    // One to three digits without a leading zero: toInt cannot overflow, and the smallest match is
    // 1, which leaves 0 free to mean no match. COM0, COM01 and COM1000 all give 0.
    static const QRegularExpression pattern(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(withoutDevicePrefix(portName.trimmed()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString systemLocation(const QString &portName, const QString &directory)
{
    const QString name = portName.trimmed();
    if (name.isEmpty())
        return {};
    if (name.contains(QLatin1Char('/')))
        return name;
    if (const int number = comPortNumber(name); number > 0) {
        if (!directory.isEmpty()) {
            const QFileInfo entry(QDir(directory).filePath(QStringLiteral("COM%1").arg(number)));
            if (entry.exists() || entry.isSymLink())
                return entry.filePath();
        }
        // Without an entry COM3 becomes /dev/ttyS2, since the ttyS devices count from 0.
        return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return QStringLiteral("/dev/") + withoutDevicePrefix(name);
}

} // namespace prodauto::serial
