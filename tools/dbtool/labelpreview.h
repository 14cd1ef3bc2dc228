#pragma once

#include <QString>
#include <QTextStream>

namespace prodauto::dbtool {

// Draws labels as the printer would print them (the station's label renderer): a box's label
// made from the database as the station makes it (its order item's layout, else its
// product's, or the layout given), or a label file (kept in the label archive, or any ZPL
// file), to PNG files or in a window on the screen. Warnings of the drawing (commands not
// drawn, data a barcode cannot hold) are listed. Nothing is printed or changed.
struct LabelPreview
{
    QString box;          // --box: the box whose values fill the layout
    int layout = 0;       // --layout: another layout than the box's
    QString file;         // --file: a label file instead of the database
    QString out;          // --out FILE.png; several labels: FILE-1.png, FILE-2.png, …
    int dpi = 0;          // --dpi: 203, 300 or 600; 0: the label's own
};

// Draws the labels; `connectionName` is only used for a box's label. 0 when every label was
// drawn (and written), 1 when none could be, with the reason on `out`.
int labelPreview(const QString &connectionName, const LabelPreview &request, QTextStream &out);

// Shows or writes drawn label bytes as labelPreview does; used by test-print --preview too.
int showLabelBytes(const QByteArray &printerBytes, int dpi, const QString &out, QTextStream &text);

} // namespace prodauto::dbtool
