#pragma once

#include "labels/preview/zplrenderer.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace prodauto::station {

// Asks the operator which box's label to print, offering first the boxes of the line that
// owe their label (their label never printed), then the last box or the box of the selected
// row, and confirms it with one press. An owed box gets its own label as its first print; any
// other box gets its kept label again, recorded as a second copy. Beside the box, before it
// is confirmed, the dialog shows the box's label as it will print (drawn from what the label
// archive kept of it), when it is given where to find that.
class ReprintDialog : public QDialog
{
    Q_OBJECT

public:
    // The box's labels as they will print; none when none is kept.
    using LabelSource = std::function<QList<labels::LabelDrawing>(const QString &numeroCaixa)>;

    ReprintDialog(const QString &numeroCaixa, int pointSize, const QStringList &caixasSemEtiqueta = {},
                  QWidget *parent = nullptr);

    QString numeroCaixa() const;
    // The box in the field owes its label.
    bool isOwed() const;
    // Shows the label of the box in the field from now on, following the field.
    void setLabelSource(LabelSource source);

    QListWidget *lstCaixas = nullptr;
    QLabel *lblExplicacao = nullptr;
    QLineEdit *edtCaixa = nullptr;
    QPushButton *btnReimprimir = nullptr;
    QPushButton *btnCancelar = nullptr;
    QLabel *lblEtiqueta = nullptr;       // the label drawn
    QLabel *lblSobreEtiqueta = nullptr;  // which of its labels, or why none is shown

private:
    void explain();
    void showLabel();

    QStringList m_owed;
    LabelSource m_labelSource;
    QTimer m_labelDelay;
    int m_labelHeight = 0;
};

} // namespace prodauto::station
