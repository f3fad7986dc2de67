#pragma once
// "/client_purchase_detail", "/client_purchase_list", "/client_purchase_filter" and the purchase
// module's "/purchase_list" and "/purchase_detail".
void registerPurchasePages();
