#pragma once
// The bill behaviour of a page opened by route, whichever editor shows it.
#include "mixins/bill_common_mixin_ex.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_money_editor_page.h"

// The page's bill state: the goods bills' editor or the money bills' one; none for another page.
inline BillCommonCore *billStateOf(Page *page)
{
    if (auto *goods = qobject_cast<BillGoodsEditorPage *>(page))
        return goods->state();
    if (auto *money = qobject_cast<BillMoneyEditorPage *>(page))
        return money->state();
    return nullptr;
}
