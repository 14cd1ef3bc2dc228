#include "printerport.h"

#include "cupsqueue.h"
#include "printername.h"

#include <QFile>
#include <QTcpSocket>
#include <QUrl>

namespace prodauto::printing {

using Stage = PrintResult::Stage;

bool PrinterPort::isSocketAddress(const QString &port)
{
    return port.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive);
}

PrintResult PrinterPort::send(const QString &port, const QByteArray &data)
{
    if (isPrinterDeviceName(port))
        return sendToNamedPrinter(port, data);
    return isSocketAddress(port) ? sendToSocket(port, data) : sendToFile(port, data);
}

PrintResult PrinterPort::sendToNamedPrinter(const QString &name, const QByteArray &data)
{
    // Never a file of that name in the working folder: the label would be lost there.
    const PrinterDestination destination = resolvePrinterName(name);
    switch (destination.kind) {
    case PrinterDestination::Kind::File:
        return sendToFile(destination.target, data);
    case PrinterDestination::Kind::Socket:
        return sendToSocket(destination.target, data);
    case PrinterDestination::Kind::Queue:
        return CupsQueues::sendRaw(destination.target, data, QStringLiteral("Spooler Document Name"));
    case PrinterDestination::Kind::DefaultQueue:
        return CupsQueues::sendRaw({}, data, QStringLiteral("Spooler Document Name"));
    case PrinterDestination::Kind::None:
        break;
    }
    return PrintResult::failure(Stage::Destination, 0,
                                QStringLiteral("printer %1 is mapped to no printer in %2").arg(name, printerDirectory()));
}

PrintResult PrinterPort::sendToFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // Unbuffered: a device takes the label as it is written, and a failed write shows here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return PrintResult::failure(Stage::Open, int(file.error()), file.errorString());
    if (file.write(data) != data.size())
        return PrintResult::failure(Stage::Write, int(file.error()), file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return PrintResult::failure(Stage::Close, int(file.error()), file.errorString());
    return PrintResult::success();
}

PrintResult PrinterPort::sendToSocket(const QString &address, const QByteArray &data)
{
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) {
        return PrintResult::failure(Stage::Destination, 0,
                                    QStringLiteral("invalid printer address \"%1\"").arg(address));
    }
    const int port = url.port(DefaultSocketPort);

    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(port));
    if (!socket.waitForConnected(ConnectTimeoutMs)) {
        return PrintResult::failure(Stage::Destination, int(socket.error()),
                                    QStringLiteral("cannot connect to printer %1:%2: %3")
                                        .arg(url.host())
                                        .arg(port)
                                        .arg(socket.errorString()));
    }
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 n = socket.write(data.constData() + written, data.size() - written);
        if (n < 0)
            break;
        written += n;
    }
    while (written == data.size() && socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(WriteTimeoutMs))
            break;
    }
    if (written != data.size() || socket.bytesToWrite() > 0) {
        return PrintResult::failure(Stage::Write, int(socket.error()),
                                    QStringLiteral("cannot send the label to printer %1:%2: %3")
                                        .arg(url.host())
                                        .arg(port)
                                        .arg(socket.errorString()));
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState && !socket.waitForDisconnected(WriteTimeoutMs)) {
        return PrintResult::failure(Stage::Close, int(socket.error()),
                                    QStringLiteral("printer %1:%2 did not close the connection: %3")
                                        .arg(url.host())
                                        .arg(port)
                                        .arg(socket.errorString()));
    }
    return PrintResult::success();
}

} // namespace prodauto::printing
