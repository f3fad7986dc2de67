#include "mixins/goods_entry_step.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/goods_pick_check.h"
#include "mixins/source_bill_relation.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/client_config.h"

#include <QPointer>

namespace {

using LookupContext = std::function<QCoro::Task<Row>(int)>;

// "goods.get" of one goods with the kind's context of the moment: the context first (under the
// kind's own wait for it, when it has one), then the goods under the page's wait saying "正在读取货
// 品…", read through the life it hands (cut at its stop). A failure is told; none is yielded then.
QCoro::Task<std::optional<Row>> readGoods(QPointer<BillCommonMixinEx> page, QString goodsId, LookupContext context, int stockType)
{
    if (!page)
        co_return std::nullopt;
    const PageLife life = page->life;
    Row extra;
    try {
        extra = co_await life(context(stockType));
    } catch (...) {
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
        co_return std::nullopt;
    }
    auto read = [page, goodsId, extra](const PageLife &through) { return page->goods.getGoodsDataByGoodsId(goodsId, extra, through); };
    co_return co_await life(Util::execRead(life, "正在读取货品…", std::move(read)));
}

} // namespace

QCoro::Task<std::optional<int>> readStockTypeShown(QCoro::Task<int> read, CancelToken token)
{
    const PageLife life(token);
    try {
        const int type = co_await life(std::move(read));
        co_return type;
    } catch (...) {
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<void> openGoodsEntryStep(BillCommonMixinEx &page, QString goodsId, GoodsEntryStep step)
{
    if (!page.editable)
        co_return;
    QPointer<BillCommonMixinEx> self(&page);
    const CancelToken token = page.pageToken();
    const PageLife life = page.life;
    const QString gid = goodsId.trimmed();
    std::optional<int> stockType;
    if (step.readStockType) {
        stockType = co_await life(readStockTypeShown(step.readStockType(), token));
        if (!stockType)
            co_return;
    }
    const int lookupStock = stockType.value_or(-1);
    const Row *current = page.goods.lines().entry(gid);
    if (!current || !current->contains("colors")) {
        const WaitText words("正在读取货品…");
        std::optional<LoadingScope> loading;
        if (step.loadingWhileLookup)
            loading.emplace(words, life);
        const std::optional<Row> fetched = co_await life(readGoods(self, gid, step.lookupContext, lookupStock));
        if (!fetched && !page.goods.lines().entry(gid))
            co_return;
    }
    if (step.initPriceFields) {
        co_await life(step.initPriceFields());
    }
    if (step.prepare && (!(co_await life(step.prepare())) || !self || token.isCancelled()))
        co_return;
    const Row *entry = page.goods.lines().entry(gid);
    if (!entry)
        co_return;
    GoodsEntryPanelArgs args = step.panelArgs();
    args.goodsItem = *entry;
    // The source's check runs before the panel closes, which stays open on a refusal.
    args.checkEntry = page.goods.entryCheck(gid);
    if (stockType)
        args.inputStockType = *stockType;
    // The panel's title tap: the same read again while the page lives.
    args.reloadData = [self, gid, context = step.lookupContext, lookupStock] { return readGoods(self, gid, context, lookupStock); };
    const std::optional<Row> confirmed = co_await life(GoodsEntryPanel::open(std::move(args)));
    if (!confirmed || !confirmed->is_object())
        co_return;
    // Checked against a source bill like a pick: a refused entry leaves the line as it was.
    if (!page.goods.checkRelateEntry(gid, *confirmed))
        co_return;
    if (step.confirmedInto == GoodsEntryStep::Into::Line) {
        page.goods.lines().put(gid, *confirmed);
        page.dataChanged = true;
        page.repaint();
        co_return;
    }
    Row map = page.goods.lines().toMap();
    map[toStd(gid)] = *confirmed;
    page.goods.setSelectedDatasMapData(map);
}

QCoro::Task<void> pickGoodsStep(BillCommonMixinEx &page, GoodsPickStep step)
{
    if (!page.editable || !(step.mayPick ? step.mayPick() : page.checkBeforeInput()))
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const CancelToken token = page.pageToken();
    const PageLife life = page.life;
    if (step.initPriceFields) {
        co_await life(step.initPriceFields());
    }
    int stockType = -1;
    if (step.readStockType) {
        const std::optional<int> read = co_await life(readStockTypeShown(step.readStockType(), token));
        if (!read)
            co_return;
        stockType = *read;
    }
    if (step.prepare && (!(co_await life(step.prepare())) || token.isCancelled()))
        co_return;
    Row args = Row::object();
    args["selectedDatasMap"] = page.goods.lines().toMap();
    args.update(step.args(stockType));
    // On a bill taken from a source the picker's own panel checks each goods against the source as
    // the bill's panel does, so a refused pick is mended where it was typed.
    std::optional<GoodsPickCheck> check;
    if (page.sourceBill() && page.sourceBill()->linked()) {
        QPointer<BillCommonMixinEx> self(&page);
        check.emplace([self](const QString &goodsId, const Row &entry) {
            return self ? self->goods.entryCheck(goodsId)(entry) : QList<QPair<QString, QString>>();
        });
        args[GoodsPickCheck::routeArgKey] = toStd(check->token());
    }
    const std::optional<Row> picked = co_await life(nav->push(QStringLiteral("/client_bill_select_goods"), std::move(args)));
    if (!picked || !picked->is_object())
        co_return;
    if (!page.goods.checkRelatePicked(*picked))
        co_return;
    page.goods.setSelectedDatasMapData(*picked);
    page.repaint();
}

QCoro::Task<void> initPriceFieldsStep(BillCommonMixinEx &page, std::function<void()> apply)
{
    const PageLife life = page.life;
    try {
        co_await life(ClientConfig::initConfig());
        apply();
    } catch (...) {
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
    }
}
