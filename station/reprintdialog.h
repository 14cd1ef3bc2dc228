#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace prodauto::station {

// Asks the operator which box's label to print again, offering one (the last box, or the
// box of the selected row), and confirms it with one press: the box's kept label goes to
// the station's printer and is recorded as a second copy.
class ReprintDialog : public QDialog
{
    Q_OBJECT

public:
    ReprintDialog(const QString &numeroCaixa, int pointSize, QWidget *parent = nullptr);

    QString numeroCaixa() const;

    QLabel *lblExplicacao = nullptr;
    QLineEdit *edtCaixa = nullptr;
    QPushButton *btnReimprimir = nullptr;
    QPushButton *btnCancelar = nullptr;
};

} // namespace prodauto::station
