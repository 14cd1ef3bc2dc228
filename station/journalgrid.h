#pragma once

#include <QObject>
#include <QTimer>

class QTableView;
class QWidget;

namespace prodauto::station {

// The point size of the journal grid's text: the one whose capitals have the grid's height
// on the screen the widget is on (FloorTextSizes), or the setting "station/fontPointSize"
// when it is set, sensible and larger.
int stationFontPointSize(const QWidget *widget);

// Keeps the journal grid readable at any width: rows as tall as the text needs, the time,
// serial, product and net weight columns at the width of their contents, the message
// column taking the rest of the viewport so that no horizontal scroll is needed. The
// other columns show while they fit beside a message column of a useful width, in the
// order of their importance, and are hidden otherwise. Installed on the view, it fits
// again whenever the view is resized or its rows change.
class JournalGridFit : public QObject
{
    Q_OBJECT

public:
    explicit JournalGridFit(QTableView *view);

    // Sets the grid's text size and fits the columns.
    void setPointSize(int pointSize);
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitOnce();

    QTableView *m_view;
    // Rows merged in one by one fit the columns once, when the merge is over.
    QTimer *m_fitLater;
    bool m_fitting = false;
    bool m_again = false;
};

} // namespace prodauto::station
