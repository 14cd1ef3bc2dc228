#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace prodauto::station {

class FloorLabel;
class JournalModel;
struct FloorTextSizes;

// What the reading thread weighed for a package it refused for its weight: the net weight
// measured and the range it had to fall in, in kilograms.
struct PackageWeighing
{
    QString reading;  // what the line sent for the package (the journal's string_plc)
    double net = 0;
    double minimum = 0;
    double maximum = 0;
};

// The result of the line's last package across the screen, read from the line: a green
// "ACEITA", a red "REJEITADA – <reason>" or a blue "AMOSTRA" (a box put aside as its lot's
// quality sample is no fault), the weight large beside it (against the range allowed when
// the weight was the reason), the box and product, and for a refused box the one thing to
// do about it. Station events (a link lost or back) are no packages and leave it as it is.
class LastPackagePanel : public QFrame
{
    Q_OBJECT

public:
    enum class Verdict { None, Accepted, Rejected, Sample };

    explicit LastPackagePanel(QWidget *parent = nullptr);

    // Shows the newest package row of the journal (empty when it has none).
    void showNewest(const JournalModel &journal);
    // The weighing of the package the thread refused last; shown with its row.
    void noteWeighing(const PackageWeighing &weighing);
    void setTextSizes(const FloorTextSizes &sizes);

    Verdict verdict() const { return m_verdictKind; }
    QString boxText() const;
    QString productText() const;
    QString weightText() const;
    QString verdictText() const;
    QString limitsText() const;
    QString actionText() const;
    QColor colour() const;

    // The band's colours.
    static QColor acceptedColour() { return QColor(0x1B, 0x7F, 0x2A); }
    static QColor rejectedColour() { return QColor(0xC0, 0x00, 0x00); }
    static QColor sampleColour() { return QColor(0x1F, 0x4F, 0xBF); }

    FloorLabel *lblResultado = nullptr;
    QLabel *lblPeso = nullptr;
    FloorLabel *lblCaixa = nullptr;
    QLabel *lblLimites = nullptr;
    FloorLabel *lblOrientacao = nullptr;

private:
    void setColour(const QColor &background);

    QString m_box;
    QString m_product;
    Verdict m_verdictKind = Verdict::None;
    PackageWeighing m_weighing;
};

} // namespace prodauto::station
