#include "mixins/bill_goods_entry.h"

#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/client_config.h"

#include <QPointer>

namespace {

// "goods.get" of one goods with the page's context of the moment.
QCoro::Task<Row> fetchGoods(QPointer<BillGoodsEntryMixin> page, QString goodsId)
{
    Row context = co_await page->goodsEntryLookupContext();
    if (!page)
        co_return Row::object();
    co_return co_await page->goods.getGoodsDataByGoodsId(goodsId, std::move(context));
}

} // namespace

QCoro::Task<std::optional<Row>> BillGoodsEntryMixin::barcodeGoodsReadContext()
{
    if (!barcodeGoodsLookupContext())
        co_return std::nullopt;
    Row context = co_await goodsEntryLookupContext();
    co_return context;
}

QCoro::Task<void> BillGoodsEntryMixin::initPriceFields()
{
    const CancelToken token = pageToken();
    try {
        co_await ClientConfig::initConfig();
        if (!token.isCancelled())
            applyConfiguredPriceFields();
    } catch (...) {
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
}

QCoro::Task<void> BillGoodsEntryMixin::pickGoods()
{
    if (!editable || !checkBeforeInput())
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const CancelToken token = pageToken();
    co_await initPriceFields();
    if (token.isCancelled() || !(co_await prepareGoodsEntry()) || token.isCancelled())
        co_return;
    Row args = Row::object();
    args["selectedDatasMap"] = goods.lines().toMap();
    args.update(goodsPickerArgs());
    const std::optional<Row> picked = co_await nav->push(QStringLiteral("/client_bill_select_goods"), std::move(args));
    if (!picked || !picked->is_object() || token.isCancelled())
        co_return;
    if (goods.checkRelatePicked(*picked))
        goods.setSelectedDatasMapData(*picked);
}

QCoro::Task<void> BillGoodsEntryMixin::openGoodsEntryPanel(QString goodsId)
{
    if (!editable)
        co_return;
    QPointer<BillGoodsEntryMixin> self(this);
    const CancelToken token = pageToken();
    const QString gid = goodsId.trimmed();
    const Row *current = goods.lines().entry(gid);
    if (!current || !current->contains("colors")) {
        const std::optional<Row> fetched = co_await Util::execFuture(fetchGoods(self, gid));
        if (!self || token.isCancelled() || (!fetched && !goods.lines().entry(gid)))
            co_return;
    }
    co_await initPriceFields();
    if (!self || token.isCancelled() || !(co_await prepareGoodsEntry()) || !self || token.isCancelled())
        co_return;
    const Row *entry = goods.lines().entry(gid);
    if (!entry)
        co_return;
    GoodsEntryPanelArgs args = goodsEntryPanelArgs();
    args.goodsItem = *entry;
    // The source's check runs before the panel closes, which stays open on a refusal.
    args.checkEntry = goods.entryCheck(gid);
    args.reloadData = [self, gid]() -> QCoro::Task<std::optional<Row>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await Util::execFuture(fetchGoods(self, gid));
    };
    const std::optional<Row> confirmed = co_await GoodsEntryPanel::open(std::move(args));
    if (self && !token.isCancelled() && confirmed && confirmed->is_object())
        goods.takeConfirmedEntry(gid, *confirmed);
}
