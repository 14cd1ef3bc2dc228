// Holds a serial port open from another process until its standard input closes, the
// way another program on the workstation would.
#include "platform/serial/serialport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    prodauto::serial::SerialPort port;
    port.setPortName(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    if (!port.open()) {
        out << "failed: " << port.errorString() << Qt::endl;
        return 1;
    }
    out << "open" << Qt::endl;
    QFile in;
    if (in.open(stdin, QIODevice::ReadOnly))
        in.readAll();
    return 0;
}
