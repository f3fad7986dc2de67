#pragma once
// The retail module's list, filter and day page declarations, and its routes.
#include "mixins/bill_list_page_state.h"

BillListDecl shopRetailSaleListDecl();
BillListDecl shopReturnListDecl();
BillFilterDecl shopRetailSaleFilterDecl();
BillFilterDecl shopReturnFilterDecl();
// A shop bill between a shop and a warehouse (the shop's return, its receipt): the list with the
// shop and the warehouse pickers, the warehouse on the card and the remark under it ("选择" and the
// title when picking); its filter of 单据编号, 仓库 and 店铺 (the counters' shops) and the dates.
BillListDecl shopWarehouseBillListDecl(const QString &appId, const QString &title);
BillFilterDecl shopWarehouseBillFilterDecl(const QString &title);
void registerShopRetailPages();
