#pragma once
// A one-goods movement reply read as it is parsed: its "detail" rows (tens of thousands for a
// goods held in hundreds of places) go straight into a grouper as plain values, and only the
// rest of the reply becomes JSON. A row costs no object, no allocation and no freeing.
#include "mixins/goods_size_grouper.h"

#include <QByteArray>

namespace GoodsSizeTables {

// The reply body's data without "detail", as HttpUtil::apiPost would give it; the detail rows
// are in the grouper (which starts empty), grouped as goodsVSizeDetailGroupByItem groups them.
// A server refusal, a body that is no JSON or one nested too deep raise what apiPost raises.
Row unwrapDetailReply(const QByteArray &body, DetailGrouper &grouper);

} // namespace GoodsSizeTables
