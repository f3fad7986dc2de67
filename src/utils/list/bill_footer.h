#pragma once
// The totals line under receipt lists: the row count, the amount and one sum per payment method.
// This is the text side; WidgetUtil::billFooterChildren draws it.
#include "utils/row.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

// Keys of the list totals that hold the sum paid by one payment method: "_m_" name "_m_".
const QRegularExpression &sPayMVarRegExp();

struct BillFooterPart {
    QString label; // "记录数:", "金额: ", "现金: "
    QString value; // shown in the theme's primary colour
    bool operator==(const BillFooterPart &) const = default;
};

// The parts in display order: the count, the amount when the totals hold one, then each payment
// method's sum in the totals' own key order.
QList<BillFooterPart> billFooterParts(qint64 rowCount, const Row &totals);
