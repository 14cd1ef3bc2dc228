#pragma once

#include "arquivoetiquetas.h"
#include "labelprinter.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace prodauto::labels {

struct TemplateLayoutRow;

// The station's label printer: prints the primary or secondary layout of the job's current
// copy. A template layout (NOVO_LAYOUT = 1) goes through ImprimirEtiquetaZPL; a field layout
// is composed line by line from its registers and fields and either written to a print file
// in the work folder's "KAVRO/" directory and sent from there, or, when it has a field of
// type "U", sent as one text. Every label that reaches a printer is kept in the archive.
class LayoutPrinter final : public LabelPrinter
{
public:
    explicit LayoutPrinter(LabelArchive archive = LabelArchive::standard());

    LabelPrintResult imprimirLayout(TGeraEtiquetaTesteira &job, bool secundario) override;

    // The labels one layout makes for the job's request, composed exactly as imprimirLayout
    // composes them but sent nowhere and recorded nowhere (no print file, no archive, no
    // change to the database): the bytes the printer would get, one entry per label, and the
    // printer resolution of a template layout ("1", "2", "3"; empty for a field layout).
    // Raises AppError with the message the station would show when the layout cannot make
    // its labels. A `resolucao` given chooses a template layout's resolution instead of the
    // workstation's printer's.
    struct Composition
    {
        QList<QByteArray> labels;
        QString resolucao;
    };
    static Composition composeLayout(TGeraEtiquetaTesteira &job, double idLayout, const QString &resolucao = {});

    // The folder of the print files ("KAVRO/" in the work folder), created when missing.
    static QString pastaArquivosImpressao();
    // Sends a finished print file's bytes the way the job's request sends print files (the
    // spooler or its printer port), through a print file of its own that is removed
    // afterwards. True when it printed; failures have been shown to the operator.
    static bool sendPrintFile(TGeraEtiquetaTesteira &job, const QByteArray &bytes);

private:
    struct Layout
    {
        double id = 0;
        QString descricao;
        QString sql;
        bool ativo = true;
    };

    LabelPrintResult printTemplateLayout(TGeraEtiquetaTesteira &job, const Layout &layout,
                                         const TemplateLayoutRow &templateRow);
    LabelPrintResult printFieldLayout(TGeraEtiquetaTesteira &job, const Layout &layout);

    LabelArchive m_archive;
    Composition *m_composition = nullptr;  // composing only: the labels go here
    QString m_resolucao;                   // composing: the resolution asked for
};

} // namespace prodauto::labels
