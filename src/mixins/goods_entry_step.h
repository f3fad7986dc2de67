#pragma once
// Opening one goods line in its entry panel, for the goods bills that keep their own price fields
// and goods lookups (the purchase receipt and return, the shop's purchase bills, the warehouse
// moves): the kind gives its parts, the step keeps their order and the guards between them.
#include "mixins/goods_entry_panel_args.h"
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class BillCommonMixinEx;

struct GoodsEntryStep {
    // The stock input type the goods are entered with, read first (a failure is shown and ends
    // the step) and handed to the lookup and the panel; none: nothing is read, the lookup gets
    // -1 and the panel keeps its arguments' own.
    std::function<QCoro::Task<int>()> readStockType;
    // "goods.get"'s context for the goods, with the stock type read (else -1).
    std::function<QCoro::Task<Row>(int stockType)> lookupContext;
    // Whether the goods read shows the loading overlay.
    bool loadingWhileLookup = false;
    // The price fields, read before the panel opens (none: the kind has nothing to read).
    std::function<QCoro::Task<void>()> initPriceFields;
    // The panel's arguments besides the line.
    std::function<GoodsEntryPanelArgs()> panelArgs;
    // Where the confirmed entry goes: into the bill's goods map, set anew with it (the kind's
    // goods map rules run), or put as the goods' line as it is, the bill marked changed.
    enum class Into { GoodsMap, Line };
    Into confirmedInto = Into::GoodsMap;
};

// While the page edits: the stock type, the goods read with its context when the line lacks its
// colours (a failed read of a goods not on the bill ends here), the price fields, then the panel
// with the line, its title reloading with the same context. Each part runs only while the page
// lives and was not left.
QCoro::Task<void> openGoodsEntryStep(BillCommonMixinEx &page, QString goodsId, GoodsEntryStep step);

// A stock input type read before goods are picked or entered: a failure is shown (unless the page
// was left meanwhile) and yields none, which ends the step.
QCoro::Task<std::optional<int>> readStockTypeShown(QCoro::Task<int> read, CancelToken token);
