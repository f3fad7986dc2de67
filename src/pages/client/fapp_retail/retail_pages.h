#pragma once
// The retail module's list, filter and day page declarations, and its routes.
#include "mixins/bill_list_page_state.h"

BillListDecl shopRetailSaleListDecl();
BillListDecl shopReturnListDecl();
BillFilterDecl shopRetailSaleFilterDecl();
BillFilterDecl shopReturnFilterDecl();
void registerShopRetailPages();
