#pragma once
// The totals line under receipt lists as views for the list bottom bar.
#include "utils/list/bill_footer.h"

#include <QList>
#include <QWidget>

namespace WidgetUtil {

// One view per part ("记录数:3", "金额: 1200", "现金: 1000" ...), the values in the theme's primary
// colour, with 8-pixel gaps between the parts. The views have no parent until placed.
QList<QWidget *> billFooterChildren(QWidget *context, qint64 rowCount, const Row &totals);
// The same parts in one row, for WidgetUtil::listBottomBar.
QWidget *billFooterRow(QWidget *context, qint64 rowCount, const Row &totals, QWidget *parent = nullptr);

} // namespace WidgetUtil
