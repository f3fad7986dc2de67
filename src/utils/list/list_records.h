#pragma once
// Small records of the list pages.
#include <QString>

class QWidget;

// One entry of a list page's sort bar.
struct OrderItem {
    QString field;  // the column key sent to the server
    QString name;   // the caption shown
    int order = 0;  // 0 not sorted by this field; 1 and -1 the two directions
};

// One header bar of a list page: the bar's view (owned by the page) and its height in
// logical pixels; the list stacks the bars and adds up their heights.
struct BarInfo {
    QWidget *view = nullptr;
    double height = 0;
};
