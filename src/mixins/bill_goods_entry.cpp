#include "mixins/bill_goods_entry.h"

#include "mixins/goods_entry_step.h"

QCoro::Task<std::optional<Row>> BillGoodsEntryMixin::barcodeGoodsReadContext()
{
    if (!barcodeGoodsLookupContext())
        co_return std::nullopt;
    Row context = co_await goodsEntryLookupContext();
    co_return context;
}

QCoro::Task<void> BillGoodsEntryMixin::initPriceFields()
{
    std::function<void()> apply = [this] { applyConfiguredPriceFields(); };
    co_await initPriceFieldsStep(*this, std::move(apply));
}

QCoro::Task<void> BillGoodsEntryMixin::pickGoods()
{
    GoodsPickStep step;
    step.initPriceFields = [this] { return initPriceFields(); };
    step.prepare = [this] { return prepareGoodsEntry(); };
    step.args = [this](int) { return goodsPickerArgs(); };
    co_await pickGoodsStep(*this, std::move(step));
}

QCoro::Task<void> BillGoodsEntryMixin::openGoodsEntryPanel(QString goodsId)
{
    GoodsEntryStep step;
    step.lookupContext = [this](int) { return goodsEntryLookupContext(); };
    step.initPriceFields = [this] { return initPriceFields(); };
    step.prepare = [this] { return prepareGoodsEntry(); };
    step.panelArgs = [this] { return goodsEntryPanelArgs(); };
    step.confirmedInto = GoodsEntryStep::Into::Line;
    co_await openGoodsEntryStep(*this, std::move(goodsId), std::move(step));
}
