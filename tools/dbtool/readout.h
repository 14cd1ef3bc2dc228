#pragma once

#include <QString>
#include <QTextStream>

namespace prodauto::dbtool {

// Commissioning without the station: what a workstation's scale or barcode reader sends,
// on the port of its peripheral parameters (or another), framed and read as the station
// frames and reads it. Each scale frame is shown as it came (control characters as <xx>)
// with the weight the station's parser reads from it and whether it is stable; each reader
// packet as the text the station takes. Stops after `count` readings or `seconds`.
struct ReadOut
{
    QString workstation;
    int company = 0;
    bool reader = false;
    QString port;            // empty: the parameters' port
    int count = 5;
    int seconds = 30;
};

// 0 when `count` readings came, 1 otherwise (no parameters, port not opened, silence).
int readOut(const QString &connectionName, const ReadOut &request, QTextStream &out);

} // namespace prodauto::dbtool
