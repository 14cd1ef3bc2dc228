#pragma once

#include <QFrame>

class QLabel;

namespace prodauto::station {

class JournalModel;

// The last package of the journal beside the status line, large enough to read from the
// line: its box number (or serial, or what the line sent), product, net weight and
// "Aceita" or the reject's message, on the colour its grid row has.
class LastPackagePanel : public QFrame
{
    Q_OBJECT

public:
    explicit LastPackagePanel(QWidget *parent = nullptr);

    // Shows the newest package row of the journal (empty when it has none).
    void showNewest(const JournalModel &journal);
    void setPointSize(int pointSize);

    QString boxText() const;
    QString productText() const;
    QString weightText() const;
    QString verdictText() const;
    QColor colour() const;

private:
    QLabel *m_box;
    QLabel *m_product;
    QLabel *m_weight;
    QLabel *m_verdict;
};

} // namespace prodauto::station
