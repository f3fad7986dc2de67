/*
 * Builds the step structs for the goods picker and the entry panel and hands them to the shared
 * step functions. The callbacks lead back to the kind's virtual methods, so a kind changes the
 * flow by overriding those. Optional reads are switched off by leaving their callback unset.
 */
#include "mixins/bill_goods_entry.h"

// Chooses how a scanned goods is read: by the base class's context, not at all, or as the panel
// reads it. An empty result makes lookupBarcode build the line from the code's reply alone.
QCoro::Task<std::optional<Row>> BillGoodsEntryMixin::barcodeGoodsReadContext()
{
    if (!scannedGoodsReadAsPanel()) {
        std::optional<Row> own = co_await life(BillCommonMixinEx::barcodeGoodsReadContext());
        co_return own;
    }
    if (!barcodeGoodsLookupContext())
        co_return std::nullopt;
    // No stock type has been read on this path, hence -1.
    Row context = co_await life(goodsEntryLookupContext(-1));
    co_return context;
}

QCoro::Task<int> BillGoodsEntryMixin::entryStockType()
{
    const int type = co_await life(goods.getInputStockType());
    co_return type;
}

QCoro::Task<Row> BillGoodsEntryMixin::goodsEntryLookupContext(int stockType)
{
    Q_UNUSED(stockType);
    co_return inputExtraFilter();
}

QCoro::Task<void> BillGoodsEntryMixin::initPriceFields()
{
    std::function<void()> apply = [this] { applyConfiguredPriceFields(); };
    co_await life(initPriceFieldsStep(*this, std::move(apply)));
}

QCoro::Task<void> BillGoodsEntryMixin::pickGoods()
{
    GoodsPickStep step;
    step.mayPick = [this] { return mayPickGoods(); };
    if (readsPriceFields())
        step.initPriceFields = [this] { return initPriceFields(); };
    if (pickerReadsStockType())
        step.readStockType = [this] { return goods.getInputStockType(); };
    step.prepare = [this] { return prepareGoodsEntry(); };
    step.args = [this](int stockType) { return goodsPickerArgs(stockType); };
    co_await life(pickGoodsStep(*this, std::move(step)));
}

QCoro::Task<void> BillGoodsEntryMixin::openGoodsEntryPanel(QString goodsId)
{
    GoodsEntryStep step;
    // Left unset, no stock type is read ahead of the lookup.
    if (entryReadsStockType())
        step.readStockType = [this] { return entryStockType(); };
    step.lookupContext = [this](int stockType) { return goodsEntryLookupContext(stockType); };
    step.loadingWhileLookup = goodsLookupUnderLoading();
    if (readsPriceFields())
        step.initPriceFields = [this] { return initPriceFields(); };
    step.prepare = [this] { return prepareGoodsEntry(); };
    step.panelArgs = [this] { return goodsEntryPanelArgs(); };
    step.confirmedInto = confirmedEntryInto();
    co_await life(openGoodsEntryStep(*this, std::move(goodsId), std::move(step)));
}
