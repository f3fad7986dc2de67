#pragma once
// The goods picker and the entry panel of a goods bill, the steps every kind takes the same way
// around its own price fields, options and arguments. A kind's state derives from this instead of
// BillCommonMixinEx and declares only what differs; its selectAddGoods and changeDetailDataBase
// are then pickGoods() and openGoodsEntryPanel().
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/goods_entry_panel_args.h"

class BillGoodsEntryMixin : public BillCommonMixinEx
{
public:
    using BillCommonMixinEx::BillCommonMixinEx;

    // The price fields of both: the client configuration read, then applyConfiguredPriceFields();
    // a failure is shown and the fields stay as they were (the picker or panel still opens).
    QCoro::Task<void> initPriceFields();
    // The picker over the bill's lines: while editing and when checkBeforeInput passes, the price
    // fields and prepareGoodsEntry, then "/client_bill_select_goods" with "selectedDatasMap" and
    // goodsPickerArgs(); the picked map replaces the lines when the source-bill check passes.
    QCoro::Task<void> pickGoods();
    // One goods line in its entry panel while editing: the goods read with goodsEntryLookupContext
    // when the line lacks its colours (a failed read of a goods not on the bill ends here), the
    // price fields and prepareGoodsEntry, then the panel with goodsEntryPanelArgs and the line, its
    // title reloading with the same context; the confirmed entry replaces the line.
    QCoro::Task<void> openGoodsEntryPanel(QString goodsId);

    QCoro::Task<void> selectAddGoods() override { return pickGoods(); }
    QCoro::Task<void> changeDetailDataBase(QString goodsId) override { return openGoodsEntryPanel(std::move(goodsId)); }

    // ---- the kind's parts ----
    // Its price fields from the client configuration (just read).
    virtual void applyConfiguredPriceFields() {}
    // What the picker and the panel need besides the price fields (stock type, options); false:
    // they stay shut (the kind showed why).
    virtual QCoro::Task<bool> prepareGoodsEntry() { co_return true; }
    // The picker's arguments after "selectedDatasMap".
    virtual Row goodsPickerArgs() const { return Row::object(); }
    // The "goods.get" context of a goods opened in the panel; by default the barcode lookup's.
    virtual QCoro::Task<Row> goodsEntryLookupContext() { co_return inputExtraFilter(); }
    // A goods first read by its barcode is read as the panel reads it (with its stock), where the
    // kind reads such a goods at all.
    QCoro::Task<std::optional<Row>> barcodeGoodsReadContext() override;
    virtual GoodsEntryPanelArgs goodsEntryPanelArgs() const { return {}; }
};
