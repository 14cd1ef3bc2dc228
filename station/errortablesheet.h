#pragma once

#include "platform/report/bandreport.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

namespace prodauto::station {

// One row of the station's error table: the code, what it means and an example of the
// conveyor reading that produces it (the reading as the scale sees it, then as the
// conveyor sends it).
struct ErrorTableRow
{
    QString CODIGO;
    QString DESCRICAO;
    QString LABEL1;
    QString LABEL2;
};

// The printable reference sheet of the station's error codes for the people who set up
// and maintain the line. Codes the sheet was never meant to list (0023 to 0028) are not
// on it. The company's logo is read the first time the sheet prints and kept for the
// life of the sheet; a company without one (or an unreadable one) prints without it.
class ErrorTableSheet
{
    Q_DECLARE_TR_FUNCTIONS(prodauto::station::ErrorTableSheet)

public:
    ErrorTableSheet();

    // The constant rows of the sheet, in print order.
    static const std::vector<ErrorTableRow> &Q_ListError();

    // Loads the rows into the report again.
    void reopen();

    report::BandReport ppRListError;

private:
    void ppRListErrorBeforePrint(report::BandReport &report);

    int m_logoTag = 0;
};

} // namespace prodauto::station
