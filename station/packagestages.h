#pragma once

#include <QString>

namespace prodauto::station {

class TThreadLeitura;

// The per-package stages the reading thread runs, in this order, for every package:
// GetValue takes the package from the line; validatePackage, separateLot,
// recordProduction and requestLabel each run only while the thread's vERRO is empty; a
// rejected package may get an error label through ImpressaoErro. separateLot and
// recordProduction write inside one transaction of the reading thread's connection, which
// the loop commits before requestLabel (the label job reads what they wrote) and rolls back
// when either raises. Every stage works on the thread's fields and runs on the reading
// thread; a database or conversion failure raises and ends the station with an ERROR_9999
// journal row.
class PackageStages
{
public:
    virtual ~PackageStages() = default;

    // Waits for the next package and returns its reading text; empty when nothing was
    // taken. A fault of the line equipment sets thread.vERRO. Must return promptly once
    // the thread is asked to stop (thread.waitForStop() or the mailboxes' waits).
    virtual QString GetValue(TThreadLeitura &thread) = 0;
    // Splits the reading and checks the pre-label, line, order, weight and pieces.
    virtual void validatePackage(TThreadLeitura &thread) = 0;
    // Puts the box into its order's separation lot and may divert it as a sample.
    virtual void separateLot(TThreadLeitura &thread) = 0;
    // Records the production entry, closes the order item when it is complete and writes
    // the journal row.
    virtual void recordProduction(TThreadLeitura &thread) = 0;
    // Prints the label of the recorded package and tells the line it was taken. A label
    // that cannot be requested sets vERRO (ERROR_9992).
    virtual void requestLabel(TThreadLeitura &thread) = 0;
    // A box read again whose entry owes its label (thread.owedLabelEntry, set by
    // validatePackage): prints that label and tells the line, as requestLabel does for a new
    // box. Stages that record no production have nothing to print.
    virtual void printOwedLabel(TThreadLeitura &) {}
    // Between packages: clears the owed marks of labels that reached their printer while
    // the database could not take their mark away, once it can.
    virtual void settlePrintedLabels(TThreadLeitura &) {}
    // At the station's start: journals ERROR_9992 for boxes of its line left owing their
    // label by a station that stopped between a package and its label (no row says so).
    virtual void journalInterruptedLabels(TThreadLeitura &) {}
    // Prints an error label for journal row `NumeroCaixa`; true when the label request
    // ran to its end.
    virtual bool ImpressaoErro(TThreadLeitura &thread, int qtd, const QString &NumeroCaixa, double idioma) = 0;
};

// The stages of a station whose line equipment and package rules are not part of the
// program: no package ever arrives (GetValue waits briefly for a stop request and
// returns an empty reading), and no stage has anything to do.
class IdlePackageStages : public PackageStages
{
public:
    QString GetValue(TThreadLeitura &thread) override;
    void validatePackage(TThreadLeitura &) override {}
    void separateLot(TThreadLeitura &) override {}
    void recordProduction(TThreadLeitura &) override {}
    void requestLabel(TThreadLeitura &) override {}
    bool ImpressaoErro(TThreadLeitura &, int, const QString &, double) override { return false; }
};

} // namespace prodauto::station
