#pragma once
// The purchase receipt and purchase return pages: editors, lists and filters.
void registerPurchaseInboundPages();
