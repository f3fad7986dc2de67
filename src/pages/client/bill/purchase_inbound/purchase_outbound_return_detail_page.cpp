#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_save_checks.h"
#include "mixins/page_post.h"
#include "mixins/record_page_state.h"
#include "utils/messages/exec_future.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/clock.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

using BillPresets::hasArg;

// A return started for an order (the purchase module's 退货) takes the order as a receipt takes
// one it picks: the order's supplier, and its goods lines by the purchase road's import option.
// Both are read before the return changes, so a failed read leaves the new return as it was.
QCoro::Task<void> takeOrder(PurchaseOutboundReturnDetailPageState *page, QString purchaseId)
{
    struct Read {
        Row bill;
        bool importDetail = false;
    };
    // Through the life of the read's wait, whose stop cuts it.
    auto read = [](QString id, PageLife life) -> QCoro::Task<Read> {
        Read r;
        Row body = Row::object();
        body["id"] = toStd(id);
        QCoro::Task<Row> request = postWithPageToken(life.token(), QStringLiteral("purchase.get"), std::move(body));
        r.bill = co_await life(std::move(request));
        if (!r.bill.is_object())
            r.bill = Row::object();
        const std::optional<bool> detail = co_await life(OptionSetting::getOptionSettingContentBool(
            BillKinds::get(QStringLiteral("purchase_inbound")).option("relate_import_detail")));
        r.importDetail = detail.value_or(false);
        co_return r;
    };
    const PageLife life = page->life;
    const WaitText words("正在读取采购单…");
    const LoadingScope loading(words, life);
    auto reading = [read, purchaseId](const PageLife &through) { return read(purchaseId, through); };
    const std::optional<Read> got = co_await life(Util::execRead(life, words, std::move(reading)));
    if (!got)
        co_return;
    for (const char *key : {"supplier_id", "supplier_code", "supplier_name"})
        page->dataItem[key] = toStd(rowText(got->bill, key));
    Row goodsMap = Row::object();
    if (got->importDetail)
        for (const Row &e : rowValue(got->bill, "detail"))
            if (e.is_object())
                goodsMap[toStd(GoodsLines::trimmedId(rowValue(e, "id")))] = e;
    page->goods.setSelectedDatasMapData(goodsMap);
    page->dataChanged = true;
    page->repaint();
}

} // namespace

PurchaseOutboundReturnDetailPageState::PurchaseOutboundReturnDetailPageState(QObject *parent) : PurchaseMoneyBillState(parent) {}

const BillKind &PurchaseOutboundReturnDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("purchase_outbound_return"));
}

// A completed return is never edited again; a draft opens editable.
bool PurchaseOutboundReturnDetailPageState::canEdit() const
{
    return !id.isEmpty() && isDraft() && !editable && BillCommonCore::canEdit();
}

// ---- opening ----

QCoro::Task<void> PurchaseOutboundReturnDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    // The money field shows the loaded amount as the server wrote it.
    showLoadedMoney();
    if (isDraft() && !id.isEmpty())
        setEditable(true);
    repaint();
    co_return;
}

void PurchaseOutboundReturnDetailPageState::beforeDoAdd()
{
    dataItem = Row::object();
    id.clear();
    goods.lines().clear();
    dataChanged = false;
    repaint();
}

QCoro::Task<void> PurchaseOutboundReturnDetailPageState::initAfterDoAdd()
{
    const Row args = routeArgs;
    const Row &handed = rowValue(args, "dataItem");
    if (handed.is_object() && !m_copyTaken) {
        m_copyTaken = true;
        // A copy: the other bill's record and goods, dated today, without the money, the
        // settlement account and the links of the bill it came from.
        dataItem = handed;
        for (const char *key : {"id", "code", "state", "detail", "sizes", "size_count", "cuser_name", "finished"})
            dataItem.erase(key);
        for (const char *key : {"paid_money", "received_money", "balance_account_id", "balance_account_name", "pay_datas",
                                "purchase_id", "purchase_code"})
            dataItem.erase(key);
        dataItem["bill_date"] = toStd(BillPresets::today());
        const Row &goodsMap = rowValue(args, "selectedDatasMap");
        goods.setSelectedDatasMapData(goodsMap.is_object() ? goodsMap : Row::object());
        co_await life(afterReload(dataItem));
        co_return;
    }
    m_copyTaken = true;
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    BillPresets::takeParty(dataItem, args, user, "warehouse_id", "warehouse_name", "default_warehouse_id", "default_warehouse_name", BillPresets::Fallback::Always);
    // The return sends a supplier the user has no default of as null.
    BillPresets::takeSupplier(dataItem, args, user, BillPresets::Missing::Null);
    dataItem["bill_date"] = toStd(BillPresets::today());
    co_await life(afterReload(dataItem));
    // Taken once: 新增 later starts a plain return.
    const QString purchaseId = rowText(args, "purchase_id");
    if (!purchaseId.isEmpty()) {
        routeArgs.erase("purchase_id");
        co_await life(takeOrder(this, purchaseId));
    }
    BillPresets::openRouteGoods(*this, args);
}

// ---- header ----

QList<BillHeaderField> PurchaseOutboundReturnDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    return {
        {QStringLiteral("供应商"), T::Picker, QStringLiteral("supplier_id"), QStringLiteral("supplier_name"), {}},
        {QStringLiteral("退货仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), {}},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        BillHeaderField::remark(),
    };
}

BillHeaderField PurchaseOutboundReturnDetailPageState::accountField()
{
    return {QStringLiteral("付款方式"), BillHeaderField::Type::Picker, QStringLiteral("balance_account_id"),
            QStringLiteral("balance_account_name"), {}};
}

QCoro::Task<void> PurchaseOutboundReturnDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    QString route;
    if (key == QLatin1String("supplier_id")) {
        Row extra = Row::object();
        extra["supplier_discount"] = "discount";
        // Another supplier leaves the lines and their prices as they are.
        co_await life(pickSupplier(std::move(extra), nullptr));
        co_return;
    } else if (key == QLatin1String("warehouse_id")) {
        route = QStringLiteral("/warehouse_list");
    } else if (key == QLatin1String("balance_account_id")) {
        if (!canReceiveMoney())
            co_return;
        route = QStringLiteral("/client_balance_account_list");
    } else {
        co_await life(PurchaseMoneyBillState::pickHeaderField(std::move(field)));
        co_return;
    }
    co_await life(BillHeaderPicks::pick(*this, field.idKey, field.nameKey, route));
}

// ---- money ----

bool PurchaseOutboundReturnDetailPageState::offersRestPayment() const
{
    if (id.isEmpty() || editable || loading || !canReceiveMoney() || rowBool(dataItem, "finished"))
        return false;
    return billAmount() > receivedMoney();
}

// ---- goods entry ----

QStringList PurchaseOutboundReturnDetailPageState::configuredPriceFields() const
{
    return ClientConfig::purchaseOutboundReturnMenuPrices;
}

// ---- saving ----

// The return posts a reduced goods line: the goods, its price and its non-zero rows.
QCoro::Task<bool> PurchaseOutboundReturnDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    if (!BillSaveChecks::hasLines(*this, BillSaveChecks::Say::Toast))
        co_return false;
    const int stockType = co_await life(goods.getInputStockType());
    if (token.isCancelled())
        co_return false;
    Row stock = Row::object();
    stock["app_id"] = "purchase_outbound_return";
    stock["bill_id"] = toStd(id);
    stock["warehouse_id"] = rowValue(dataItem, "warehouse_id");
    stock["non_perm"] = true;
    co_return co_await life(goods.checkGoodsStockBeforeSave(stockType, std::move(stock), false, 0, token));
}
