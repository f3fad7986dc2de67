#pragma once
// The goods picker and the entry panel of a goods bill, the steps every kind takes the same way
// around its own price fields, stock type, options and arguments. A kind's state derives from this
// instead of BillCommonMixinEx and declares only what differs; its selectAddGoods and
// changeDetailDataBase are then pickGoods() and openGoodsEntryPanel().
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/goods_entry_panel_args.h"
#include "mixins/goods_entry_step.h"

class BillGoodsEntryMixin : public BillCommonMixinEx
{
public:
    using BillCommonMixinEx::BillCommonMixinEx;

    // The price fields of both: the client configuration read, then applyConfiguredPriceFields();
    // a failure is shown and the fields stay as they were (the picker or panel still opens).
    QCoro::Task<void> initPriceFields();
    // The picker over the bill's lines: while editing and when mayPickGoods passes, the price
    // fields, the stock type where pickerReadsStockType (a failure is shown and ends here) and
    // prepareGoodsEntry, then "/client_bill_select_goods" with "selectedDatasMap" and
    // goodsPickerArgs(stock type); the picked map replaces the lines when the source-bill check
    // passes.
    QCoro::Task<void> pickGoods();
    // One goods line in its entry panel while editing: the stock type where entryReadsStockType
    // (entryStockType; a failure is shown and ends here), the goods read with
    // goodsEntryLookupContext when the line lacks its colours (a failed read of a goods not on the
    // bill ends here), the price fields and prepareGoodsEntry, then the panel with
    // goodsEntryPanelArgs and the line, its title reloading with the same context; the confirmed
    // entry goes where confirmedEntryInto says.
    QCoro::Task<void> openGoodsEntryPanel(QString goodsId);

    QCoro::Task<void> selectAddGoods() override { return pickGoods(); }
    QCoro::Task<void> changeDetailDataBase(QString goodsId) override { return openGoodsEntryPanel(std::move(goodsId)); }

    // ---- the kind's parts ----
    // Whether goods may be picked now (false: the kind told why); by default checkBeforeInput().
    virtual bool mayPickGoods() { return checkBeforeInput(); }
    // Whether the kind has price fields of the client configuration at all (false: nothing is
    // read before the picker or the panel).
    virtual bool readsPriceFields() const { return true; }
    // Its price fields from the client configuration (just read).
    virtual void applyConfiguredPriceFields() {}
    // Whether the picker is given the stock input type, read before it opens; otherwise it gets -1.
    virtual bool pickerReadsStockType() const { return false; }
    // Whether the panel is opened with a stock input type, read first (entryStockType) and handed
    // to the goods read and the panel; otherwise the read gets -1 and the panel keeps
    // goodsEntryPanelArgs' own.
    virtual bool entryReadsStockType() const { return false; }
    virtual QCoro::Task<int> entryStockType();
    // What the picker and the panel need besides the price fields (options); false: they stay
    // shut (the kind showed why).
    virtual QCoro::Task<bool> prepareGoodsEntry() { co_return true; }
    // The picker's arguments after "selectedDatasMap", given the stock type read (else -1).
    virtual Row goodsPickerArgs(int stockType) const
    {
        Q_UNUSED(stockType);
        return Row::object();
    }
    // The "goods.get" context of a goods opened in the panel, given the stock type read (else
    // -1); by default the barcode lookup's.
    virtual QCoro::Task<Row> goodsEntryLookupContext(int stockType);
    // Whether that read shows the loading overlay.
    virtual bool goodsLookupUnderLoading() const { return false; }
    virtual GoodsEntryPanelArgs goodsEntryPanelArgs() const { return {}; }
    // Where the panel's confirmed entry goes (see GoodsEntryStep::Into); by default the line.
    virtual GoodsEntryStep::Into confirmedEntryInto() const { return GoodsEntryStep::Into::Line; }
    // Whether a goods first read by its barcode is read as the panel reads it (with its stock),
    // where the kind reads such a goods at all; false: with barcodeGoodsLookupContext itself.
    virtual bool scannedGoodsReadAsPanel() const { return true; }
    QCoro::Task<std::optional<Row>> barcodeGoodsReadContext() override;
};
