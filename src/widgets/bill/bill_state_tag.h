#pragma once
// The tag beside a saved bill's title that says what the bill is (已审核, 未审核/草稿, 已完成,
// 已作废), so the state shows wherever the bill is open, not only in its list.
#include "mixins/bill_appbar_mixin.h"

class AppBar;

void showBillStateTag(AppBar *bar, BillAppBarMixin::StateTag tag, bool moneyBill);
