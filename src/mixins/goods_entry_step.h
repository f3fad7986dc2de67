#pragma once
// The two roads goods take into a goods bill besides the barcode: the goods picker over the bill's
// lines, and one goods line opened in its entry panel. Every kind takes them the same way; the
// kind gives its parts (price fields, stock type, lookup context, arguments), the step keeps their
// order and the guards between them.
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
    // What the panel needs besides them (options); false ends the step (the kind showed why).
    std::function<QCoro::Task<bool>()> prepare;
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

struct GoodsPickStep {
    // Whether goods may be picked now (otherwise the kind told why); none: the page's
    // checkBeforeInput.
    std::function<bool()> mayPick;
    // The price fields, read first (none: the kind has nothing to read).
    std::function<QCoro::Task<void>()> initPriceFields;
    // The stock input type the picker shows, read next (a failure is shown and ends the step);
    // none: nothing is read and the arguments get -1.
    std::function<QCoro::Task<int>()> readStockType;
    // What else the picker needs (options); false ends the step (the kind showed why).
    std::function<QCoro::Task<bool>()> prepare;
    // The picker's arguments after "selectedDatasMap", given the stock type.
    std::function<Row(int stockType)> args;
};

// While the page edits and goods may be picked: the price fields, the stock type, the kind's
// preparation, then "/client_bill_select_goods" with the bill's lines ("selectedDatasMap") and the
// kind's arguments. The picked map replaces the lines when the source bill's check passes (a
// refused pick is dropped whole); back changes nothing.
QCoro::Task<void> pickGoodsStep(BillCommonMixinEx &page, GoodsPickStep step);

// The client configuration read (once), then the kind's price fields taken from it (apply); a
// failure is shown and the fields stay as they were, so the picker or the panel still opens.
QCoro::Task<void> initPriceFieldsStep(BillCommonMixinEx &page, std::function<void()> apply);

// A stock input type read before goods are picked or entered: a failure is shown and yields none,
// which ends the step. A page that was left meanwhile (`token`) ends it as cancelled.
QCoro::Task<std::optional<int>> readStockTypeShown(QCoro::Task<int> read, CancelToken token);
