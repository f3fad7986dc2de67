#pragma once
// Buttons several goods bills offer alike; each kind says when it offers them.
#include "mixins/bill_common_mixin_ex.h"

#include <QCoroTask>
#include <functional>

namespace BillMenuItems {

// 结算价 / 吊牌价: the label names the prices the goods rows show now (`unitLabel` while they show
// tag prices); a tap shows the others. `useUnitPrice` is the kind's switch.
BillMenuItem priceSwitch(BillCommonCore &page, bool &useUnitPrice, const QString &unitLabel = QStringLiteral("吊牌价"));

// 刷新价格: every line priced again by the kind's refresh (which asks first).
BillMenuItem refreshPrice(std::function<QCoro::Task<bool>()> refresh);
// The same, offered only while the bill has goods lines.
QList<BillMenuItem> refreshPriceWithLines(const BillCommonMixinEx &page, std::function<QCoro::Task<bool>()> refresh);

} // namespace BillMenuItems
