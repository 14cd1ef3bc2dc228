#pragma once

#include <QString>

namespace prodauto::labels {

class TGeraEtiquetaTesteira;

// What printing one layout of a label came to.
struct LabelPrintResult
{
    enum class Outcome {
        Printed,     // the layout reached the printer
        NotPrinted,  // it did not; with a reason the copy's production records are undone
        JobEnded,    // the job cannot go on (the layout does not exist): it ends, nothing undone
    };

    Outcome outcome = Outcome::NotPrinted;
    // Why the copy's production is undone: "02-" + message (the label query returned no
    // row), "03-" + message (composing the label failed), "04-Falha na impressão" (sending
    // the print file failed). Empty: nothing is undone.
    QString motivoCancelamento;
    // Not printed because the printer could not be reached or refused the label: the
    // failure's text, as the operator was told it. Empty for any other reason.
    QString printerFailure;

    static LabelPrintResult printed() { return {Outcome::Printed, {}, {}}; }
    static LabelPrintResult notPrinted(const QString &motivoCancelamento = {})
    {
        return {Outcome::NotPrinted, motivoCancelamento, {}};
    }
    static LabelPrintResult printerFailed(const QString &failure, const QString &motivoCancelamento = {})
    {
        return {Outcome::NotPrinted, motivoCancelamento, failure};
    }
    static LabelPrintResult jobEnded() { return {Outcome::JobEnded, {}, {}}; }
};

// Composes one layout of the current copy of a label job and sends it to the printer. It
// runs on the label thread, reads the job's request (TGeraEtiquetaTesteira::etiqueta) and
// reports to the operator through the job's MostrarMensagem. The job acts on the result:
// it records whether the copy printed and undoes the copy's production with the reason.
class LabelPrinter
{
public:
    virtual ~LabelPrinter() = default;
    // `secundario`: the request's secondary layout (the job asks only when there is one).
    virtual LabelPrintResult imprimirLayout(TGeraEtiquetaTesteira &job, bool secundario) = 0;
};

} // namespace prodauto::labels
