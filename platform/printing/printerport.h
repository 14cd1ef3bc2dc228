#pragma once

#include "printresult.h"

#include <QByteArray>
#include <QString>

namespace prodauto::printing {

// A printer reached without a spooler: a device or a file written directly
// ("/dev/usb/lp0", "/var/spool/labels/line1.zpl"), or a network label printer reached
// over raw TCP ("socket://10.0.0.7:9100", the port defaulting to 9100).
class PrinterPort
{
public:
    static constexpr int DefaultSocketPort = 9100;
    static constexpr int ConnectTimeoutMs = 5000;
    static constexpr int WriteTimeoutMs = 10000;

    static bool isSocketAddress(const QString &port);

    // Writes the data to the port in one go: a device or file is created or truncated first,
    // a TCP printer gets one connection that is closed once everything was written. A
    // printer name of the ERP ("LPT1", "COM2", "PRN") prints where the plant mapped it
    // (printername.h), and fails when it is mapped nowhere.
    static PrintResult send(const QString &port, const QByteArray &data);

private:
    static PrintResult sendToNamedPrinter(const QString &name, const QByteArray &data);
    static PrintResult sendToFile(const QString &path, const QByteArray &data);
    static PrintResult sendToSocket(const QString &address, const QByteArray &data);
};

} // namespace prodauto::printing
