#pragma once
// The customer-return routes: both editors of the wholesale return, the notice's list, the lists
// and the two filter pages (the notice editor is registered with the bill pages).
void registerSaleInboundReturnPages();
