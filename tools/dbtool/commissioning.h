#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QTextStream>

namespace prodauto::dbtool {

// Commissioning of a station in the plant's database, through an open connection.

// A station's database account: the PostgreSQL login (created when missing, with the
// password given, granted the role kavro_user) and the rows the station's line check reads:
// the account's companies (kavro.usuario_empresa) and lines (kavro_pcp.usuario_linha_producao),
// under the account's name in upper case. Companies default to those of the lines. Runs
// again safely; on SQLite only the rows are written. Throws on a bad name, an unknown line
// or company, or a refusal of the server.
struct StationAccount
{
    QString login;
    QString password;            // empty: keep the current one (or none)
    QList<int> lines;
    QList<int> companies;
};
void createStationAccount(const QString &connectionName, const StationAccount &account, QTextStream &out);

// A workstation's peripheral parameters (kavro_pcp.parametro_balanca and its scale items),
// found by the workstation name the station runs under.
void listPeripherals(const QString &connectionName, const QString &workstation, QTextStream &out);

// Sets ports of a workstation's parameters of one company: "scale" (the default scale
// item's port, or the parameters' own without items), "reader", "printer1", "printer2".
// With copyFrom, a workstation without parameters for the company first gets a copy of
// those of another workstation (scale items included).
struct PeripheralChange
{
    QString workstation;
    int company = 0;
    QString copyFrom;
    QMap<QString, QString> ports;   // "scale", "reader", "printer1", "printer2" -> port
};
void setPeripherals(const QString &connectionName, const PeripheralChange &change, QTextStream &out);

// A test print: a label layout of a line (its box label, else its error label, or the
// layout given), its template as it stands with the fields unfilled, sent to the
// workstation's first printer (or the printer given) the way the station sends a label,
// the printer's name resolved as the station resolves it. False, with the printer's
// message, when the label did not go.
struct TestPrint
{
    QString workstation;
    int company = 0;
    int line = 0;
    int layout = 0;          // 0: the line's box label layout, else its error label layout
    QString printer;         // empty: the workstation's printer 1
};
bool testPrint(const QString &connectionName, const TestPrint &request, QTextStream &out);

// The label a test print sends and the printer it goes to, without sending it.
struct TestPrintLabel
{
    int layout = 0;
    QString printer;
    QByteArray bytes;
};
TestPrintLabel testPrintLabel(const QString &connectionName, const TestPrint &request, QTextStream &out);

} // namespace prodauto::dbtool
