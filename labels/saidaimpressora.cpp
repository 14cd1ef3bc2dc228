/*
 * Hands finished labels to a printer, as text or as a print file, through a CUPS queue or a
 * printer port. The port name picks the way: GENERIC looks for a queue by name fragment, TSPRN
 * sends to the queue with no name given, and other names go to PrinterPort. The entry points
 * differ in how they report failure: EnviarTextoImpressora throws, ImprimirArquivoPorta shows a
 * message and returns the job's error sound flag, and ImprimirArquivoSpool shows a message and
 * returns a code, 0 for success.
 */
#include "saidaimpressora.h"

#include "codepage.h"
#include "geraetiquetatesteira.h"

#include "common/apperror.h"
#include "platform/printing/cupsqueue.h"
#include "platform/printing/printerport.h"

#include <QFile>
#include <QLoggingCategory>

#include <cups/ipp.h>

namespace prodauto::labels {

Q_LOGGING_CATEGORY(lcLabelOutput, "prodauto.labels.output")

namespace {

using printing::CupsQueues;
using printing::PrintResult;
using printing::PrinterPort;
using Stage = PrintResult::Stage;

// Ends the label on TSPRN and on printer ports; jobs for GENERIC go out without it.
const QString kCrLf = QStringLiteral("\r\n");

bool isGenericPort(const QString &porta)
{
    return porta.toUpper() == QLatin1String("GENERIC");
}

// Passes the result through unchanged, so a caller can log and test it in one expression.
PrintResult logged(const QString &porta, const PrintResult &result)
{
    if (!result.ok())
        qCWarning(lcLabelOutput).noquote() << "label to" << porta << "failed:" << result.detail;
    return result;
}

} // namespace

namespace {

// When no queue matches the fragment the name sent is empty, which stands for the default queue,
// so the label is still offered to a printer.
PrintResult rawJob(const QString &seletor, const QByteArray &dados)
{
    const std::optional<QString> queue = CupsQueues::findByFragment(seletor);
    return CupsQueues::sendRaw(queue.value_or(QString()), dados, QStringLiteral("Spooler Document Name"));
}

} // namespace

printing::PrintResult ImprimirRawSpooler(const QString &seletor, const QString &dados)
{
    return rawJob(seletor, dados.toUtf8());
}

// Blank text counts as done: nothing is sent and nothing is thrown. Otherwise a normal return
// means the send reported success, and a failure leaves as PrinterError with a text meant for the
// operator.
void EnviarTextoImpressora(const QString &texto, const QString &porta)
{
    if (texto.trimmed().isEmpty())
        return;

    // A ZPL label goes out in the code page its own ^CI chose; any other text as UTF-8. A
    // label that cannot be written in its code page fails here, before anything is sent.
    const auto bytes = [&texto](const QString &ending) {
        // The ending is joined before the conversion, so label and line end are encoded together.
        return labelTextBytes(texto + ending);
    };
    PrintResult result;
    if (isGenericPort(porta))
        result = rawJob(QStringLiteral("Generic"), bytes({}));
    else if (porta == QLatin1String("TSPRN"))
        result = CupsQueues::sendRaw({}, bytes(kCrLf), QStringLiteral("Spooler Document Name"));
    else
        result = PrinterPort::send(porta, bytes(kCrLf));

    if (logged(porta, result).ok())
        return;
    // A printer that said why it did not print (out of paper, head open) is quoted: that is
    // what the operator mends.
    if (!result.printerProblem.isEmpty())
        throw PrinterError(QStringLiteral("A impressora informa: %1 !").arg(result.printerProblem));
    throw PrinterError(QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !").arg(porta));
}

bool ImprimirArquivoPorta(TGeraEtiquetaTesteira &job, const QString &arquivo, const QString &porta)
{
    // Cleared first so that an earlier label's value is not returned for this one. This function
    // sets the flag itself only for a missing file, which returns true without a message;
    // otherwise only MostrarMensagem, called through show, gets at the job.
    job.disparaSomErro = false;
    const auto show = [&job](const QString &message) { job.MostrarMensagem(message, 20, true); };

    if (!QFile::exists(arquivo)) {
        job.disparaSomErro = true;
        return true;
    }

    // The lines of the file joined: the label leaves as one line.
    QString texto;
    {
        QFile file(arquivo);
        if (!file.open(QIODevice::ReadOnly)) {
            show(QStringLiteral("Problemas ao ler o arquivo de impressão \"%1\"!").arg(arquivo));
        } else {
            while (!file.atEnd()) {
                QByteArray line = file.readLine();
                if (line.isEmpty() && file.error() != QFileDevice::NoError) {
                    show(QStringLiteral("Problemas ao ler o arquivo de impressão \"%1\"!").arg(arquivo));
                    break;
                }
                // Strips all line end characters, so "^XA\r\n" followed by "^XZ\r\n" becomes
                // "^XA^XZ" and blank lines vanish. The lines are decoded from the system code page
                // here and encoded again when sent.
                while (line.endsWith('\n') || line.endsWith('\r'))
                    line.chop(1);
                texto += fromSystemCodePage(line);
            }
        }
    }
    // An empty file and one that could not be opened both end here, with nothing sent.
    if (texto.isEmpty())
        return job.disparaSomErro;

    PrintResult result;
    // GENERIC gets the text as UTF-8 with no line end. The other two ways go back to the system
    // code page and need a new line end, since the loop above removed the file's own.
    if (isGenericPort(porta))
        result = ImprimirRawSpooler(porta, texto);
    else if (porta == QLatin1String("TSPRN"))
        result = CupsQueues::sendRaw({}, toSystemCodePage(texto + kCrLf), QStringLiteral("Spooler Document Name"));
    else  // "PRN" too: where the plant mapped it, else the default queue
        result = PrinterPort::send(porta, toSystemCodePage(texto + kCrLf));
    logged(porta, result);

    if (isGenericPort(porta)) {
        // The spooler either took the whole label or did not.
        if (!result.ok())
            show(QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !").arg(porta));
        return job.disparaSomErro;
    }
    // The stage at which sending failed selects the message. The printer's own words are used only
    // for Write and Confirm, when the destination had already been opened.
    switch (result.failedStage) {
    case Stage::None:
        break;
    case Stage::Destination:
    case Stage::Open:
        show(QStringLiteral("Problemas ao abrir a porta %1 da impressora !").arg(porta));
        break;
    case Stage::Write:
    case Stage::Confirm:  // the printer did not take it: the data did not reach it as a label
        // A printer that said why (out of paper, head open) is quoted: the operator mends that.
        if (!result.printerProblem.isEmpty())
            show(QStringLiteral("A impressora informa: %1 !").arg(result.printerProblem));
        else
            show(QStringLiteral("Problemas ao enviar dados para a impressora !"));
        break;
    case Stage::Close:
        show(QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
        break;
    }
    return job.disparaSomErro;
}

// Sends the file's bytes as they are, without the line joining and code page conversion of
// ImprimirArquivoPorta. A code other than 0 may be a QFile error, an IPP status or the code of the
// print result, so it cannot be read as one kind of number.
int ImprimirArquivoSpool(TGeraEtiquetaTesteira &job, const QString &arquivo, const QString &impressora)
{
    const auto show = [&job](const QString &message) { job.MostrarMensagem(message, 9, true); };
    const auto technical = [](const QString &problem, int code) -> QString {
        return problem + QStringLiteral("\r\r") + QStringLiteral("Código Técnico do Erro => ") + QString::number(code);
    };

    // A named printer must be among the known queues; an empty name needs a default queue to
    // exist. Checking first means the file is not even opened when there is nowhere to send it.
    if (!impressora.isEmpty() ? !CupsQueues::names().contains(impressora) : !CupsQueues::defaultQueue()) {
        show(QStringLiteral("Impressora Padrão não localizada !") + QLatin1Char('\r')
             + QStringLiteral("Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da "
                              "Impressora selecionando por exemplo a porta \"LPT1\"!"));
        return int(IPP_STATUS_ERROR_NOT_FOUND);
    }

    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = int(file.error());
        show(technical(QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!"), code));
        return code;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    const PrintResult result = CupsQueues::sendRaw(impressora, bytes, QStringLiteral("Spooler Document Name"));
    logged(impressora.isEmpty() ? QStringLiteral("the default print queue") : impressora, result);
    if (result.ok())
        return 0;

    // A failure that carries no code of its own gets the IPP internal error, because returning 0
    // would tell the caller that the label was sent.
    const int code = result.code != 0 ? result.code : int(IPP_STATUS_ERROR_INTERNAL);
    switch (result.failedStage) {
    case Stage::Destination:
        show(QStringLiteral("Impressora Padrão não localizada !") + QLatin1Char('\r')
             + QStringLiteral("Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da "
                              "Impressora selecionando por exemplo a porta \"LPT1\"!"));
        break;
    // Reached only after a failed result, so None here means that no stage was named; it is
    // reported like a failure to open the job.
    case Stage::None:
    case Stage::Open:
        show(technical(QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!"), code));
        break;
    case Stage::Write:
        show(technical(QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!"), code));
        break;
    case Stage::Close:
    case Stage::Confirm:
        show(technical(QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!"), code));
        break;
    }
    return code;
}

} // namespace prodauto::labels
