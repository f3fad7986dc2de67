#include "mixins/bill_common_goods_mixin.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/page_post.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/tasks.h"

#include <QCoroSignal>
#include <QHash>

// The price refreshes of a page on their way; shared with them, as a refresh may end after its
// page did.
struct BillCommonGoodsMixin::PriceRefreshes {
    int running = 0;
    // Ends when the last refresh on its way does (a new one each time one starts alone).
    CancelToken ended;
    // The failure of the latest refresh, until another one starts.
    std::exception_ptr failure;
};

BillCommonGoodsMixin::BillCommonGoodsMixin(BillCommonCore &host) : m_host(host), m_refreshes(std::make_shared<PriceRefreshes>())
{
    m_lines.onChanged = [this] {
        if (!m_quiet)
            m_host.dataChanged = true;
        m_host.goodsChanged();
        m_host.repaint();
    };
    m_lines.onGroupInDoubt = [this](const QString &groupId) { Tasks::detach(readGroupOrder(groupId)); };
}

QCoro::Task<void> BillCommonGoodsMixin::readGroupOrder(QString groupId)
{
    const CancelToken token = m_host.pageToken();
    const PageLife life = m_host.life;
    Row body = Row::object();
    body["id"] = toStd(groupId);
    Row group;
    try {
        QCoro::Task<Row> request = m_host.post(QStringLiteral("goods_base_size_group.get"), std::move(body));
        group = co_await life(std::move(request));
    } catch (...) {
        life.rethrowIfGone();
        // A group the server does not give (gone, or outside the user's rights) keeps the columns
        // guessed from its goods: the goods can still be entered, only their columns may be out
        // of the group's order.
        co_return;
    }
    if (token.isCancelled())
        co_return;
    // The columns move; what the bill holds does not change.
    m_quiet = true;
    m_lines.takeGroupOrder(groupId, GoodsLines::groupSizeIds(rowValue(group, "sizes")));
    m_quiet = false;
}

namespace {

Row goodsGetBody(const QString &id, Row context)
{
    Row body = Row::object();
    body["id"] = toStd(id);
    body["extra"] = context.is_object() ? std::move(context) : Row::object();
    return body;
}

} // namespace

QCoro::Task<Row> BillCommonGoodsMixin::getGoodsDataByGoodsId(QString goodsId, Row lookupContext, PageLife life)
{
    const QString id = goodsId.trimmed();
    QCoro::Task<Row> request = postWithPageToken(life.token(), QStringLiteral("goods.get"), goodsGetBody(id, std::move(lookupContext)));
    Row reply = co_await life(std::move(request));
    if (!reply.is_object())
        reply = Row::object();
    // The entry as it is when the reply comes (the user may have typed meanwhile).
    if (const Row *old = m_lines.entry(id)) {
        for (const char *key : {"detail", "price", "delivery_date"})
            reply[key] = rowValue(*old, key);
        reply["remark"] = toStd(m_lines.remark(id));
    } else {
        reply["remark"] = "";
        reply["delivery_date"] = "";
    }
    m_lines.put(id, reply);
    co_return reply;
}

void BillCommonGoodsMixin::setSelectedDatasMapData(const Row &orderedMap)
{
    m_lines.replaceAll(orderedMap);
    m_host.dataChanged = true;
}

void BillCommonGoodsMixin::loadRecord(const Row &record)
{
    m_quiet = true;
    m_lines.loadRecord(record);
    m_quiet = false;
}

QCoro::Task<void> BillCommonGoodsMixin::changeDetailData(QString goodsId)
{
    if (detailChanging)
        co_return;
    detailChanging = true;
    // The flag lives in the page: clear it only while the page is still there.
    const CancelToken token = m_host.pageToken();
    const PageLife life = m_host.life;
    try {
        co_await life(m_host.changeDetailDataBase(goodsId));
    } catch (...) {
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
    }
    if (!token.isCancelled())
        detailChanging = false;
}

BillTotals BillCommonGoodsMixin::totalDatas() const
{
    const GoodsTotals t = m_lines.totals();
    return {qint64(t.quantity.toDouble()), t.amount.toDouble(), t.unitAmount.toDouble()};
}

namespace {

Row nullableText(const std::optional<QString> &v)
{
    return v ? Row(toStd(*v)) : Row();
}

Row pricesBody(const QString &from, const GoodsLines &lines, const std::optional<QString> &customerId,
               const QString &mode, const PriceContext &context)
{
    Row detail = Row::array();
    for (int i = 0; i < lines.size(); ++i) {
        const Row &e = lines.entryAt(i);
        if (!GoodsLines::isLine(e))
            continue;
        Row item = Row::object();
        item["goods_id"] = rowValue(e, "id");
        const Decimal quantity = lines.lineTotals(GoodsLines::trimmedId(rowValue(e, "id"))).quantity;
        if (quantity.isInteger())
            item["quantity"] = quantity.toStdString().empty() ? 0 : std::stoll(quantity.toStdString());
        else
            item["quantity"] = quantity.toDouble();
        detail.push_back(std::move(item));
    }
    Row body = Row::object();
    body["from"] = toStd(from);
    body["detail"] = std::move(detail);
    body["mode"] = toStd(mode);
    body["customer_id"] = nullableText(customerId);
    body["shop_id"] = nullableText(context.shopId);
    body["vip_id"] = nullableText(context.vipId);
    body["bill_date"] = nullableText(context.billDate);
    return body;
}

// Only the latest price refresh of a page is applied, whichever way it asks. The serial is a
// dynamic property of the page, so the goods store (embedded in every bill page) keeps its layout.
const char *const kPriceRefreshSerial = "corvanePriceRefreshSerial";

quint64 beginPriceRefresh(QObject &page)
{
    static quint64 lastSerial = 0;
    const quint64 serial = ++lastSerial;
    page.setProperty(kPriceRefreshSerial, QVariant::fromValue(serial));
    return serial;
}

bool isLatestPriceRefresh(const QObject &page, quint64 serial)
{
    return page.property(kPriceRefreshSerial).toULongLong() == serial;
}

} // namespace

QCoro::Task<bool> BillCommonGoodsMixin::refreshAllPrice(std::optional<QString> customerId, bool force,
                                                        QString priceMode, PriceContext context, std::optional<WaitSteps> within)
{
    const CancelToken token = m_host.pageToken();
    const PageLife life = m_host.life;
    if (!force && !(co_await life(DialogUtil::showConfirmDialog(QStringLiteral("刷新价格会更新当前价格，继续刷新？")))))
        co_return false;
    if (token.isCancelled())
        co_return false;
    RefreshOnItsWay onItsWay(*this);
    const quint64 serial = beginPriceRefresh(m_host);
    const PriceAsk ask = priceAsk();
    // Asked for the bill's own customer: a reply that comes after the customer changed is not its.
    const bool forBillCustomer = customerId && *customerId == rowText(m_host.dataItem, "customer_id");
    auto current = [&] {
        return isLatestPriceRefresh(m_host, serial) && stillAsked(ask)
               && !(forBillCustomer && rowText(m_host.dataItem, "customer_id") != *customerId);
    };
    Row body = pricesBody(m_host.appId(), m_lines, customerId, priceMode, context);
    const WaitText refreshing("正在刷新价格…");
    std::optional<Row> reply;
    std::exception_ptr failure;
    try {
        if (within) {
            QCoro::Task<Row> request = m_host.post(QStringLiteral("goods.prices"), std::move(body));
            Util::ExecOptions step = Util::stepOf(*within, refreshing);
            step.throwError = true;
            reply = co_await life(Util::execFuture(std::move(request), step));
        } else {
            // Stopped, the lines keep their prices: nothing on the server changed, and the stop
            // cuts the request; so does the page's going, after which nothing is told.
            Util::FailureTold told;
            told.throwError = true;
            std::function<QCoro::Task<Row>(WaitSteps)> asking = [body](WaitSteps steps) {
                return postWithPageToken(steps.life.token(), QStringLiteral("goods.prices"), body);
            };
            reply = co_await life(Util::execChoice<Row>(refreshing, life, std::move(asking), told));
        }
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (token.isCancelled())
        co_return false;
    if (failure) {
        // (A stop is the user's: a save after it goes with the prices the lines have.)
        if (current() && !PageLife::isCancellation(failure))
            onItsWay.failed(failure);
        std::rethrow_exception(failure);
    }
    // The bill has moved on (another refresh, bill or customer, or it is no longer edited): the
    // late reply is dropped.
    if (!current())
        co_return false;
    applyPrices(m_lines, reply && reply->is_array() ? *reply : Row::array());
    co_return true;
}

QCoro::Task<void> BillCommonGoodsMixin::refreshAllPriceStep(std::optional<QString> customerId, QString priceMode, WaitSteps steps)
{
    const PageLife life = m_host.life;
    try {
        QCoro::Task<bool> pricing = refreshAllPrice(customerId, true, priceMode, {}, steps);
        co_await steps.life(std::move(pricing));
    } catch (...) {
        life.rethrowIfGone();
        if (!steps.life.alive())
            throw;
    }
}

BillCommonGoodsMixin::PriceAsk BillCommonGoodsMixin::priceAsk() const
{
    return {m_host.id, m_lines.generation(), m_host.editable};
}

bool BillCommonGoodsMixin::stillAsked(const PriceAsk &ask) const
{
    return m_host.alive() && m_host.id == ask.bill && m_lines.generation() == ask.lines && (m_host.editable || !ask.editing);
}

BillCommonGoodsMixin::RefreshOnItsWay::RefreshOnItsWay(BillCommonGoodsMixin &goods) : m_refreshes(goods.m_refreshes)
{
    if (m_refreshes->running++ == 0)
        m_refreshes->ended = CancelToken();
    m_refreshes->failure = nullptr;
}

BillCommonGoodsMixin::RefreshOnItsWay::~RefreshOnItsWay()
{
    if (--m_refreshes->running == 0)
        m_refreshes->ended.cancel();
}

void BillCommonGoodsMixin::RefreshOnItsWay::failed(std::exception_ptr failure)
{
    m_refreshes->failure = std::move(failure);
}

QString BillCommonGoodsMixin::saveStoppedForPricesText(const QString &cause)
{
    return QStringLiteral("单据没有保存：货品价格没能刷新，仍是原来的价格。\n原因：") + cause
           + QStringLiteral("\n可以再刷新价格；再按保存则按现在的价格保存。");
}

QCoro::Task<bool> BillCommonGoodsMixin::pricesSettled(CancelToken saveChecks)
{
    // Locals only past the first wait: the page may be gone when it ends.
    const std::shared_ptr<PriceRefreshes> refreshes = m_refreshes;
    const bool waited = refreshes->running > 0;
    while (refreshes->running > 0 && !saveChecks.isCancelled()) {
        const CancelToken woken;
        CancelTokenState *wake = woken.state();
        QObject::connect(refreshes->ended.state(), &CancelTokenState::cancelled, wake, [wake] { wake->cancel(); });
        QObject::connect(saveChecks.state(), &CancelTokenState::cancelled, wake, [wake] { wake->cancel(); });
        // The refreshes' own state, not the page's: the page awaits this check through its life.
        co_await ownerless(qCoro(wake, &CancelTokenState::cancelled));
    }
    if (saveChecks.isCancelled())
        co_return false;
    if (waited && refreshes->failure)
        throw AppError::text(saveStoppedForPricesText(MessageUtil::errorString(refreshes->failure)));
    co_return true;
}

namespace {

// Each goods' record with the context, all asked at once: goods id -> its price under the field
// (null when the record has none). Every request is awaited before the first failure is raised,
// so none runs on after the refresh has ended.
QCoro::Task<QHash<QString, Row>> readGoodsPrices(BillCommonCore *host, QStringList goodsIds, Row context, QString priceField)
{
    std::vector<QCoro::Task<Row>> requests;
    requests.reserve(size_t(goodsIds.size()));
    for (const QString &goodsId : std::as_const(goodsIds))
        requests.push_back(host->post(QStringLiteral("goods.get"), goodsGetBody(goodsId, context)));
    const PageLife life = host->life;
    QHash<QString, Row> prices;
    std::exception_ptr failure;
    for (size_t i = 0; i < requests.size(); ++i) {
        try {
            const Row record = co_await life(std::move(requests[i]));
            prices.insert(goodsIds[qsizetype(i)], rowValue(record, toStd(priceField)));
        } catch (...) {
            life.rethrowIfGone();
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return prices;
}

} // namespace

QString BillCommonGoodsMixin::pricesNotRefreshedText(const QString &cause)
{
    return QStringLiteral("货品价格未能按新供应商刷新，仍是原来的价格：") + cause + QStringLiteral("\n再次选择该供应商可重试。");
}

QCoro::Task<bool> BillCommonGoodsMixin::refreshPricesFromGoods(Row lookupContext, QString priceField)
{
    const CancelToken token = m_host.pageToken();
    const PageLife life = m_host.life;
    QStringList goodsIds;
    for (int i = 0; i < m_lines.size(); ++i)
        if (GoodsLines::isLine(m_lines.entryAt(i)))
            goodsIds << GoodsLines::trimmedId(rowValue(m_lines.entryAt(i), "id"));
    if (goodsIds.isEmpty())
        co_return true;
    RefreshOnItsWay onItsWay(*this);
    const quint64 serial = beginPriceRefresh(m_host);
    const PriceAsk ask = priceAsk();
    // The keys are held but 停止等待, which leaves every price as it was (what the reads bring later
    // is dropped).
    BillCommonCore *host = &m_host;
    std::function<QCoro::Task<QHash<QString, Row>>(WaitSteps)> asking = [host, goodsIds, lookupContext, priceField](WaitSteps) {
        return readGoodsPrices(host, goodsIds, lookupContext, priceField);
    };
    QCoro::Task<StepEnd<QHash<QString, Row>>> waiting = waitForStep(WaitText("正在刷新价格…"), life, std::move(asking));
    const StepEnd<QHash<QString, Row>> end = co_await life(std::move(waiting));
    const std::optional<QHash<QString, Row>> &prices = end.value;
    const std::exception_ptr failure = end.failure;
    if (token.isCancelled())
        co_return false;
    if (end.stopped) {
        MessageUtil::showToast(Util::readStoppedText(QStringLiteral("刷新价格")));
        co_return false;
    }
    if (failure) {
        if (isLatestPriceRefresh(m_host, serial) && stillAsked(ask))
            onItsWay.failed(failure);
        // The lines keep the old prices: the user must know, and how to try again.
        DialogUtil::showTextDialog(pricesNotRefreshedText(MessageUtil::errorString(failure)));
        co_return false;
    }
    if (!prices || !isLatestPriceRefresh(m_host, serial) || !stillAsked(ask))
        co_return false;
    const std::string field = toStd(priceField);
    m_lines.forEachEntry([&](const QString &, Row &e) {
        if (!GoodsLines::isLine(e))
            return;
        const Row price = prices->value(GoodsLines::trimmedId(rowValue(e, "id")));
        if (price.is_null())
            return;
        e["price"] = price;
        e[field] = price;
    });
    co_return true;
}

void BillCommonGoodsMixin::applyPrices(GoodsLines &lines, const Row &prices)
{
    // One look-up table for the reply, so a long bill is not searched line by line.
    QHash<QString, const Row *> byGoods;
    if (prices.is_array())
        for (const Row &p : prices) {
            const QString goodsId = jsonText(rowValue(p, "goods_id"));
            if (!byGoods.contains(goodsId))
                byGoods.insert(goodsId, &p);
        }
    lines.forEachEntry([&](const QString &, Row &e) {
        if (!GoodsLines::isLine(e))
            return;
        const Row *p = byGoods.value(jsonText(rowValue(e, "id")));
        if (!p)
            return;
        // A reply that has no price for the goods says nothing about it: a silent 0 would be
        // saved as a free line.
        const Row &price = rowValue(*p, "price");
        if (!price.is_null())
            e["price"] = price;
    });
}
