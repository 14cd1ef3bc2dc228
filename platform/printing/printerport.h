#pragma once

#include "printername.h"
#include "printresult.h"

#include <QByteArray>
#include <QString>

namespace prodauto::printing {

// How long a printer reached without a spooler may keep a label waiting, per stage. A
// printer that takes longer has failed: nothing waits on a printer for ever.
struct PrinterTimeouts
{
    int connectMs = 5000;  // reaching a network printer
    int writeMs = 5000;    // handing the label over (a device or file: opening, writing, closing)
    int confirmMs = 5000;  // the printer's confirmation that the label went out

    // The plant's setting: PRODAUTO_PRINTER_TIMEOUT_MS, else "printing/timeoutMs" of the
    // station's settings, for every stage; 5 s when neither is set.
    static PrinterTimeouts standard();
};

// A printer reached without a spooler: a device or a file written directly
// ("/dev/usb/lp0", "/var/spool/labels/line1.zpl"), or a network label printer reached
// over raw TCP ("socket://10.0.0.7:9100", the port defaulting to 9100).
//
// A label counts as sent only when the printer has confirmed it:
// - a device or file (an absolute path): every byte written and the file closed. The
//   writing runs on a helper thread without blocking I/O (a FIFO without a reader is
//   refused at once, a full one waits for room) and the caller waits for it at most
//   writeMs: a device that hangs in the kernel fails the label and is left to its helper,
//   which looks at the time-out before every write and writes nothing once it has passed
//   (a failed label never comes out later). A label whose every byte the device took
//   counts as sent even when the device's close hangs;
// - a ZPL printer over TCP (the label holds "^XA"): after the label, its host status
//   (~HS) is asked for until the label has left its buffer, and fails on paper out, head
//   open or pause. How the printer confirms is chosen per printer (PrinterConfirmation):
//   "hs" requires the answer; "auto" (the default) takes a printer that says nothing to
//   the first query as one that only receives, confirmed as below; "close" asks nothing;
// - any other printer over TCP: the connection is half-closed after the label and the
//   printer must close its side (it has taken the job) within confirmMs.
// A name that is no path, network printer, CUPS queue or mapped printer name is no printer.
class PrinterPort
{
public:
    static constexpr int DefaultSocketPort = 9100;

    static bool isSocketAddress(const QString &port);

    // Writes the data to the port in one go: a device or file is created or truncated first,
    // a TCP printer gets one connection for the label and its confirmation. A printer name
    // of the ERP ("LPT1", "COM2", "PRN") prints where the plant mapped it (printername.h),
    // and fails when it is mapped nowhere.
    static PrintResult send(const QString &port, const QByteArray &data,
                            const PrinterTimeouts &timeouts = PrinterTimeouts::standard());

    // Whether the printer looks ready now, asked without printing anything and within
    // `timeoutMs`: a network printer by its host status (~HS; one that does not answer is
    // not known), a CUPS queue by its state (stopped or not); a device or file is not known.
    struct Readiness
    {
        enum class State { Unknown, Ready, NotReady };
        State state = State::Unknown;
        QString problem;  // the printer's own account when it is not ready ("sem papel")
    };
    static Readiness readiness(const QString &port, int timeoutMs);

private:
    static PrintResult sendToNamedPrinter(const QString &name, const QByteArray &data, const PrinterTimeouts &timeouts);
    static PrintResult sendToFile(const QString &path, const QByteArray &data, const PrinterTimeouts &timeouts);
    static PrintResult sendToSocket(const QString &address, const QByteArray &data, const PrinterTimeouts &timeouts,
                                    PrinterConfirmation confirmation);
};

// The host status of a ZPL printer (its answer to ~HS): the flags that keep a label from
// printing and whether labels are still waiting in it.
struct ZplHostStatus
{
    bool paperOut = false;
    bool paused = false;
    bool headOpen = false;
    bool ribbonOut = false;
    int formatsInBuffer = 0;
    int labelsRemaining = 0;

    // Parses the three framed strings (STX ... ETX CR LF) of the answer; false while the
    // answer is not complete or not a host status.
    static bool parse(const QByteArray &answer, ZplHostStatus &status);
    // A readable account for the operator and the log ("sem papel", ...); empty when the
    // printer is ready.
    QString problem() const;
    bool labelOut() const { return formatsInBuffer == 0 && labelsRemaining == 0; }
};

} // namespace prodauto::printing
