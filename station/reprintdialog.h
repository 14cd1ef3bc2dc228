#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace prodauto::station {

// Asks the operator which box's label to print, offering first the boxes of the line that
// owe their label (their label never printed), then the last box or the box of the selected
// row, and confirms it with one press. An owed box gets its own label as its first print; any
// other box gets its kept label again, recorded as a second copy.
class ReprintDialog : public QDialog
{
    Q_OBJECT

public:
    ReprintDialog(const QString &numeroCaixa, int pointSize, const QStringList &caixasSemEtiqueta = {},
                  QWidget *parent = nullptr);

    QString numeroCaixa() const;
    // The box in the field owes its label.
    bool isOwed() const;

    QListWidget *lstCaixas = nullptr;
    QLabel *lblExplicacao = nullptr;
    QLineEdit *edtCaixa = nullptr;
    QPushButton *btnReimprimir = nullptr;
    QPushButton *btnCancelar = nullptr;

private:
    void explain();

    QStringList m_owed;
};

} // namespace prodauto::station
