#pragma once
// The wholesale outbound routes: the editors of both variants, their lists and the filter.
void registerSaleOutboundPages();
