#pragma once

#include "arquivoetiquetas.h"
#include "labelprinter.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace prodauto::labels {

// Prints the labels kept in the archive for one box again, as they were: the layout the
// job asks for gets that layout's kept labels, each sent the way it left the first time (a
// label text or a print file) to the job's printer port. Nothing is kept again.
class ArchivedLabelPrinter final : public LabelPrinter
{
public:
    explicit ArchivedLabelPrinter(QList<LabelArchive::Entry> labels);

    LabelPrintResult imprimirLayout(TGeraEtiquetaTesteira &job, bool secundario) override;

private:
    QList<LabelArchive::Entry> m_labels;
};

// A box whose label the operator wants again.
struct ReprintRequest
{
    QString numeroCaixa;
    QString portaImpressora;     // the station's label printer
    QString nomeTerminal;        // the workstation recorded with the second copy
    QVariant idMotivoSegundaVia; // the reason recorded with it; null when none is set
};

enum class ReprintOutcome {
    Printed,      // sent again and recorded as a second copy
    OwedPrinted,  // the box owed its label: printed from the request kept with it, its mark gone
    UnknownBox,   // no production entry has that box number
    NotArchived,  // the box's label is not kept here (expired, or printed by another station)
    NotPrinted,   // the printer did not take it: the box's second-copy mark is back to 0
    Failed,       // the database failed; nothing was printed
};

// Reprints a box's label from the archive as a second copy of the box, on the calling
// thread's connection (a label thread's): finds the box's production entry and its kept
// label, then runs a label job that records the second copy (the box is marked and a
// second-copy row written with its entry, reason and workstation) and prints the kept
// label with the print lock of direct ports. The box's entry is not otherwise changed and
// no entry is made. Every outcome but Printed has been shown to the operator.
//
// A box that owes its label (its label never printed) gets that label instead: made from
// the request kept with the box's mark, on the request's printer port (the station's printer
// now, not the one that failed), recorded as the box's first print (no second copy), and
// the mark goes once it has printed.
ReprintOutcome reprintBox(const ReprintRequest &request, const LabelArchive &archive);

// A box of the line that owes its label, oldest first.
struct OwedBox
{
    qint64 idLoteEntrada = 0;
    QString numeroCaixa;
    QVariant idPreEtiqueta;
};
// The boxes of line `idLinhaProducao` that owe their label, on the calling thread's
// connection. Raises database errors.
QList<OwedBox> owedBoxesOfLine(qint64 idLinhaProducao);

// The reason recorded with the station's second copies: the setting "labels/reprintReason"
// (an id of the ERP's reasons), null when it is not set.
QVariant stationReprintReason();

} // namespace prodauto::labels
