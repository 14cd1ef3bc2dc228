#pragma once

#include <QString>

#include <optional>

namespace prodauto::printing {

// The folder where the plant maps the printer names the ERP has always used ("LPT1",
// "COM2", "PRN") to its printers. Taken from PRODAUTO_PRINTER_DIR, else
// "/etc/prodauto/printers".
QString printerDirectory();

// Whether a port is one of those device names: LPTn, COMn, PRN or AUX, in any case, also
// written "\\.\LPT1" or "LPT1:".
bool isPrinterDeviceName(const QString &port);

// Where a device name prints:
// - the entry of that name (upper case) in the printer folder, a link to a device such as
//   /dev/usb/lp0 or a file, is written like a device;
// - else its line "NAME = destination" in the folder's map file "printers.conf" ("#"
//   starts a comment): an absolute path, a "socket://host:port" network printer, or the
//   name of a CUPS queue;
// - else "PRN" is the default CUPS destination, as the printer text device is;
// - else it is no printer.
//
// A map line may end with "confirm=auto", "confirm=hs" or "confirm=close": how a network
// printer confirms a ZPL label (PrinterConfirmation), e.g. "COM1 = socket://10.0.0.7:9100
// confirm=close" for a print server that only receives.
enum class PrinterConfirmation {
    Auto,        // ask the ZPL host status; a printer that never answers is taken as one that
                 // only receives, confirmed by closing its side once it has the whole label
    HostStatus,  // the printer must answer the host status (~HS)
    Close,       // only the orderly close
};
// "auto", "hs", "close" (any case); none for anything else.
std::optional<PrinterConfirmation> printerConfirmationNamed(const QString &name);

struct PrinterDestination
{
    enum class Kind { None, File, Socket, Queue, DefaultQueue };
    Kind kind = Kind::None;
    QString target;  // the path, the socket address or the queue name
    PrinterConfirmation confirmation = PrinterConfirmation::Auto;
};
PrinterDestination resolvePrinterName(const QString &port, const QString &directory = printerDirectory());

} // namespace prodauto::printing
