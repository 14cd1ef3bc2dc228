#pragma once

#include "tf_single_form5.h"

#include "platform/report/bandreport.h"

class QLabel;
class QPrinter;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace prodauto::dialogs {

// The accounting inconsistencies the database recorded for this connection's last posting,
// in a grid (descriptions cut to 250 characters, the row count under it) and as a printed
// list with the descriptions whole.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    // Reads the inconsistencies again.
    void reopen();
    bool isEmpty() const;
    int rowCount() const;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QTableView *cxGrid1 = nullptr;
    QLabel *lblTotal = nullptr;
    QToolButton *B_Imprime = nullptr;
    report::BandReport Relatorio;

    // Prints the list through the platform's print dialog.
    void B_ImprimeClick();
    // Prints the list on a printer set up by the caller; a failure is told to the operator.
    bool printOn(QPrinter &printer);

private:
    void RelatorioBeforePrint(report::BandReport &report);
    void buildReport();

    QStandardItemModel *m_model = nullptr;
};

// Shows the recorded accounting inconsistencies when there are any (the error form's
// accounting path): modal on screen; in headless runs (operator messages recorded) each
// one is logged instead.
void mostrarInconsistenciasContabeis();

} // namespace prodauto::dialogs
