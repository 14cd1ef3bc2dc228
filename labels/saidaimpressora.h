#pragma once

#include "common/apperror.h"
#include "platform/printing/printresult.h"

#include <QString>

namespace prodauto::labels {

class TGeraEtiquetaTesteira;

// A label that did not reach its printer (as opposed to one that could not be made).
class PrinterError : public AppError
{
public:
    using AppError::AppError;
};

// Moving a finished label to its printer. The port name (the request's portaImpressora)
// chooses the way:
//   "GENERIC" (any case)   a raw job on the first CUPS queue whose name holds the selector,
//                          else on the default destination;
//   "TSPRN"                a raw job on the default destination;
//   "socket://host:port"   raw TCP to a network label printer;
//   a path                 a device or file written directly;
//   "LPTn", "COMn", "PRN", "AUX"   where the plant's printer map puts them ("PRN" mapped
//                          nowhere: the default destination);
//   a CUPS queue's name    a raw job on that queue;
//   anything else          no printer: the label fails, nothing is written anywhere.
// Texts sent by EnviarTextoImpressora are UTF-8, except ZPL labels, which go out in the code
// page their own ^CI names (codepage.h).

// Sends a label text (plus CR LF when written to a port). A blank text sends nothing. A ZPL
// label that its code page cannot hold throws AppError with that reason.
// Throws PrinterError "Problemas ao abrir conexão com a porta <porta> da impressora !" when the
// text did not reach the printer.
void EnviarTextoImpressora(const QString &texto, const QString &porta);

// A raw job titled "Spooler Document Name" holding the UTF-8 bytes of the data, on the first
// queue whose name contains the selector (ignoring case), else on the default destination.
printing::PrintResult ImprimirRawSpooler(const QString &seletor, const QString &dados);

// Sends a print file (lines in the system code page, codepage.h) to a port as one line followed by CR LF. True when
// anything failed; every failure is shown to the operator through the job (font 20, error
// sound). A print file that does not exist counts as a failure without a message.
bool ImprimirArquivoPorta(TGeraEtiquetaTesteira &job, const QString &arquivo, const QString &porta);

// Sends a print file to a CUPS queue (the default destination when `impressora` is empty) as
// one raw job, byte for byte. 0 when the job was handed to the scheduler, else the error code;
// every failure is shown to the operator through the job (font 9, error sound).
int ImprimirArquivoSpool(TGeraEtiquetaTesteira &job, const QString &arquivo, const QString &impressora = {});

} // namespace prodauto::labels
