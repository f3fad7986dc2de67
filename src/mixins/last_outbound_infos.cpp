/*
 * Keeps, per goods id, what the server tells of the customer's last outbound of that goods, and
 * uses it to price the bill's lines and to mark them. refreshPrices is the full run: it has the
 * goods part reprice every line, then takeLastPrices lays the last outbound prices over them,
 * reloading through refreshAll when asked, and the totals follow. load fetches a single goods on
 * demand into the same `infos`, which mark reads. Since the bill can change during any wait, each
 * step checks the generation, the page's token or the price ask before it writes.
 */
#include "mixins/last_outbound_infos.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/page_post.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

#include <QSet>
#include <QStringList>

namespace {
const QString kMethod = QStringLiteral("goods_last_sale_outbound_info.get");
}

LastOutboundInfos::LastOutboundInfos(BillCommonMixinEx &host, bool markNeedsBillDate)
    : m_host(host), m_markNeedsBillDate(markNeedsBillDate)
{
}

Row LastOutboundInfos::requestBody(const QString &goodsId) const
{
    Row body = Row::object();
    body["customer_id"] = toStd(rowText(m_host.dataItem, "customer_id"));
    body["goods_id"] = toStd(goodsId);
    // The bill being edited is no earlier outbound of its own goods.
    body["exclude_bill_id"] = toStd(m_host.id);
    return body;
}

QCoro::Task<void> LastOutboundInfos::refreshAll()
{
    clear();
    // Read after clear(), so that it stands for this run's list; a different value after a wait
    // means that `infos` now belongs to something else.
    const quint64 generation = m_generation;
    QStringList ids;
    // A goods on several lines is asked for once. The ids are gathered before the first wait
    // because the lines may change while the requests run.
    QSet<QString> seen;
    const GoodsLines &lines = m_host.goods.lines();
    for (int i = 0; i < lines.size(); ++i) {
        const QString goodsId = GoodsLines::trimmedId(rowValue(lines.entryAt(i), "id"));
        if (!goodsId.isEmpty() && !seen.contains(goodsId)) {
            seen.insert(goodsId);
            ids << goodsId;
        }
    }
    // One request at a time, each stored as it arrives; when one fails, the exception ends the
    // loop and the earlier answers stay in `infos`.
    for (const QString &goodsId : ids) {
        QCoro::Task<Row> request = m_host.post(kMethod, requestBody(goodsId));
        const Row info = co_await m_host.life(std::move(request));
        if (generation != m_generation)
            co_return;
        infos[toStd(goodsId)] = info.is_object() ? info : Row::object();
    }
}

// False means that the page has gone or `current` no longer holds, and the caller must stop. True
// covers the rest: prices taken, the option being off, and a failure that was shown.
QCoro::Task<bool> LastOutboundInfos::takeLastPrices(bool refresh, bool whole, std::function<bool()> current,
                                                  std::optional<WaitSteps> within)
{
    const CancelToken token = m_host.pageToken();
    // A step of a longer wait awaits through that wait's life, which its stop ends.
    const PageLife life = within ? within->life : m_host.life;
    auto left = [&token, &current] { return token.isCancelled() || (current && !current()); };
    const WaitText words("正在获取最近出库价格…");
    std::optional<LoadingScope> loading;
    // As a step of a longer wait it only changes that wait's words; on its own it opens a loading
    // scope, which ends with this call.
    if (within)
        within->begin(words);
    else
        loading.emplace(words, m_host.life);
    try {
        const std::optional<bool> useLast =
            co_await life(OptionSetting::getOptionSettingContentBool(m_host.kind().option("use_last_outprice")));
        if (left())
            co_return false;
        if (!useLast.value_or(false))
            co_return true;
        if (refresh)
            co_await life(refreshAll());
        if (left())
            co_return false;
        const Row last = infos;
        m_host.goods.lines().forEachEntry([&](const QString &goodsId, Row &entry) {
            const std::string key = toStd(goodsId);
            // Checked first because reading a missing key of a const Row is undefined.
            if (!last.contains(key))
                return;
            Decimal price = rowDecimal(last[key], "price");
            // Without a last price above zero the entry keeps the price it has from the refresh
            // before.
            if (price.sign() <= 0)
                return;
            if (whole)
                price = price.rounded(0);
            entry["price"] = price.toDouble();
        });
    } catch (...) {
        m_host.life.rethrowIfGone();
        // Stopped as a step: its wait's holder says so.
        if (!life.alive())
            throw;
        // The loading scope is closed before the message, so the error does not appear under it.
        loading.reset();
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return !token.isCancelled();
}

QCoro::Task<bool> LastOutboundInfos::refreshPrices(bool force, QString mode, bool refreshLast, bool whole,
                                                 std::optional<WaitSteps> within)
{
    const CancelToken token = m_host.pageToken();
    const PageLife life = m_host.life;
    // The last prices are part of the refresh a save waits for, and belong to the bill it asked for.
    const BillCommonGoodsMixin::RefreshOnItsWay onItsWay(m_host.goods);
    // Taken before the first wait, so that stillAsked can tell later whether the bill still wants
    // the prices this run set out to get.
    const BillCommonGoodsMixin::PriceAsk ask = m_host.goods.priceAsk();
    std::function<bool()> asked = [this, ask] { return m_host.goods.stillAsked(ask); };
    bool refreshed = false;
    try {
        const std::optional<QString> customer = rowText(m_host.dataItem, "customer_id");
        QCoro::Task<bool> pricing = m_host.goods.refreshAllPrice(customer, force, mode, {}, within);
        refreshed = co_await life(std::move(pricing));
    } catch (...) {
        life.rethrowIfGone();
        // Stopped as a step: its wait's holder says so.
        if (within && !within->life.alive())
            throw;
        // Shown by the price request.
        co_return false;
    }
    // Last prices go only over a finished refresh: laid down earlier, they would be overwritten by
    // it.
    if (!refreshed || token.isCancelled() || !asked())
        co_return false;
    QCoro::Task<bool> taking = takeLastPrices(refreshLast, whole, asked, within);
    const bool taken = co_await life(std::move(taking));
    if (!taken)
        co_return false;
    // The totals follow the prices already applied, also when the last-price step failed.
    m_host.goodsChanged();
    co_return true;
}

QCoro::Task<Row> LastOutboundInfos::load(QString goodsId)
{
    const QString gid = goodsId.trimmed();
    const std::string key = toStd(gid);
    // The information belongs to a customer and a goods together, so without a customer no request
    // is sent and the result is empty.
    if (rowText(m_host.dataItem, "customer_id").isEmpty()) {
        MessageUtil::showToast(QStringLiteral("请选择客户后再查询"));
        co_return Row::object();
    }
    const quint64 generation = m_generation;
    const WaitText words("正在获取最近出库信息…");
    auto read = [body = requestBody(gid)](const PageLife &through) { return postWithPageToken(through.token(), kMethod, body); };
    const std::optional<Row> info = co_await m_host.life(Util::execRead(m_host.life, words, std::move(read)));
    // Asked for a customer or bill the page has left: not kept.
    if (info && generation == m_generation) {
        infos[key] = info->is_object() ? *info : Row::object();
        m_host.repaint();
    }
    // After a failed or outdated read this can still be the information kept from an earlier one;
    // it is empty only when the goods has none.
    co_return infos.contains(key) ? infos[key] : Row::object();
}

// While the bill is editable, loaded information goes before the entry's own flag: an empty bill
// date gives 上新, any date gives 补货. Otherwise `first_outbound` decides, and without it there is no
// mark.
QString LastOutboundInfos::mark(const Row &entry) const
{
    const std::string key = toStd(rowText(entry, "id").trimmed());
    const Row *info = infos.is_object() && infos.contains(key) ? &infos[key] : nullptr;
    // With m_markNeedsBillDate, information lacking the bill_date key does not count as a first
    // outbound; the entry's flag is asked instead.
    if (m_host.editable && info && info->is_object() && (!m_markNeedsBillDate || info->contains("bill_date")))
        return rowText(*info, "bill_date").isEmpty() ? QStringLiteral("上新") : QStringLiteral("补货");
    if (!entry.is_object() || !entry.contains("first_outbound") || entry["first_outbound"].is_null())
        return {};
    return OptionSetting::toBool(entry["first_outbound"]) ? QStringLiteral("上新") : QStringLiteral("补货");
}
