#pragma once

#include <QString>

namespace prodauto::printing {

// How sending one piece of data to a printer went. A failure names the stage that failed,
// so that callers can tell the operator what went wrong in their own words.
struct PrintResult
{
    enum class Stage {
        None,         // nothing failed
        Destination,  // the printer (queue, device, file, host) could not be found or reached
        Open,         // the job, file or connection could not be opened
        Write,        // the data could not be written
        Close,        // the job could not be finished, or the file or connection closed
        Confirm,      // the printer did not confirm the label (its status, or taking the whole job)
    };

    Stage failedStage = Stage::None;
    int code = 0;     // the printing system's error code, 0 when it gave none
    QString detail;   // a readable explanation for the log
    QString printerProblem;  // the printer's own account of why it did not print ("sem papel")

    bool ok() const { return failedStage == Stage::None; }

    static PrintResult success() { return {}; }
    static PrintResult failure(Stage stage, int code, const QString &detail) { return {stage, code, detail, {}}; }
};

} // namespace prodauto::printing
