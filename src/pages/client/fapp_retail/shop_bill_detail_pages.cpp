/*
 * Runs the two shop bill editors: shared shop rules in ShopBillDetailPageState, and a subclass
 * each for the retail sale and the shop return. A new bill passes through beforeDoAdd, which
 * remembers the shop, and then initAfterDoAdd, which fills in shop, kind defaults and date before
 * the route's goods are opened. Goods entry first reads the stock type in prepareGoodsEntry, and
 * the picker and panel arguments then use the stored value. Saving goes through the subclass's
 * beforeSave; the retail sale also takes the payment there and remembers in m_paidFor what it was
 * taken for. Shared code tells the two kinds apart by offersPay().
 */
#include "pages/client/fapp_retail/shop_bill_detail_pages.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_save_checks.h"
#include "mixins/bill_titles.h"
#include "mixins/record_page_state.h"
#include "pages/routes/route_table.h"
#include "utils/http/app_error.h"
#include "utils/messages/loading_pause.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/retail_pay_widget.h"

#include <QPointer>
#include <QTimer>

namespace {

using BillPresets::cachedUser;
using BillPresets::today;

using BillPresets::hasArg;

// "店铺零售/" code "/" shop "/" date; the task name adds the trimmed shop id and the date.
QString shareTitleOf(const QString &title, const Row &bill)
{
    return BillTitles::shareTitle(title, bill, "shop_name");
}

QString taskNameOf(const QString &title, const Row &bill)
{
    return BillTitles::printTaskName(title, bill, "shop_id");
}

const QString kShopFixed = QStringLiteral("开启固定默认店铺选项后不允许修改店铺");

} // namespace

// ---------------------------------------------------------------- shared shop rules

void ShopBillDetailPageState::beforeDoAdd()
{
    // The counter's next bill is in the shop of the last one: 新增 keeps it.
    m_lastShop = Row::object();
    // A bill without a shop leaves m_lastShop empty, which sends initAfterDoAdd on to the user's
    // default shop. The discount travels with the shop, as goods entry prices the next bill's
    // goods with it.
    if (!rowText(dataItem, "shop_id").isEmpty())
        for (const char *key : {"shop_id", "shop_code", "shop_name", "discount"})
            if (dataItem.contains(key))
                m_lastShop[key] = dataItem[key];
    // Clearing comes last, because the copy above reads the shop from the bill that is being
    // replaced.
    clearForNewBill();
}

QCoro::Task<void> ShopBillDetailPageState::initAfterDoAdd()
{
    // A bill copied in from elsewhere keeps its parties; it is today's bill and unpaid.
    if (takeCopiedBill()) {
        if (offersPay()) {
            // The copied bill's payments belong to the other bill. Left here, they would be handed
            // to the payment dialog as the earlier lines of this one.
            dataItem["pay_datas"] = Row::array();
            repaint();
        }
        co_return;
    }
    const Row user = cachedUser();
    // The shop is taken from the route, else from the last bill, else from the user's default. The
    // route's shop replaces one already on the bill; the other two only fill an empty one.
    if (hasArg(routeArgs, "shop_id")) {
        dataItem["shop_id"] = toStd(rowText(routeArgs, "shop_id"));
        dataItem["shop_code"] = toStd(rowText(routeArgs, "shop_code"));
        dataItem["shop_name"] = toStd(rowText(routeArgs, "shop_name"));
    } else if (rowText(dataItem, "shop_id").isEmpty() && !m_lastShop.empty()) {
        for (const auto &[key, value] : m_lastShop.items())
            dataItem[key] = value;
    } else if (rowText(dataItem, "shop_id").isEmpty()) {
        dataItem["shop_id"] = toStd(rowText(user, "default_customer_id"));
        dataItem["shop_name"] = toStd(rowText(user, "default_customer_name"));
    }
    newBillDefaults(user);
    dataItem["bill_date"] = toStd(today());
    repaint();
    // The goods come last, since their lookups read the shop and the bill date from dataItem, and
    // both are in place only now.
    BillPresets::openRouteGoods(*this, routeArgs);
}

void ShopBillDetailPageState::takeWarehouse(const Row &user)
{
    // The same precedence as for the shop: a warehouse in the route replaces the bill's, while the
    // user's default only fills an empty one.
    if (hasArg(routeArgs, "warehouse_id")) {
        dataItem["warehouse_id"] = toStd(rowText(routeArgs, "warehouse_id"));
        dataItem["warehouse_name"] = toStd(rowText(routeArgs, "warehouse_name"));
    } else if (rowText(dataItem, "warehouse_id").isEmpty()) {
        dataItem["warehouse_id"] = toStd(rowText(user, "default_warehouse_id"));
        dataItem["warehouse_name"] = toStd(rowText(user, "default_warehouse_name"));
    }
}

bool ShopBillDetailPageState::hasWarehouseShopAndLines()
{
    return BillSaveChecks::requirements(*this, BillSaveChecks::Say::Toast);
}

QString ShopBillDetailPageState::inputWaitsFor() const
{
    // The answer is the key of the header field still missing, and an empty string means goods may
    // be entered. checkBeforeInput relies on that, so both always agree.
    return rowText(dataItem, "shop_id").isEmpty() ? QStringLiteral("shop_id") : QString();
}

bool ShopBillDetailPageState::checkBeforeInput()
{
    if (!inputWaitsFor().isEmpty()) {
        MessageUtil::showToast(QStringLiteral("选择店铺后才能录入货品"));
        return false;
    }
    return true;
}

QCoro::Task<void> ShopBillDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    useUnitPrice = false;
    co_return;
}

// The label names the prices shown now; a tap shows the others. Not before the bill is there: a load
// starts with the bill's own prices, so a press during it would be undone.
QList<BillMenuItem> ShopBillDetailPageState::toolStripExtraButtons()
{
    if (editable || loading)
        return {};
    return {BillMenuItem{QStringLiteral("priceSwitch"), useUnitPrice ? unitPriceLabel() : QStringLiteral("结算价"), [this] {
                             useUnitPrice = !useUnitPrice;
                             repaint();
                         }}};
}

QString ShopBillDetailPageState::shareTitle() const { return shareTitleOf(title(), recordForLeaving()); }
QString ShopBillDetailPageState::printTaskName() const { return taskNameOf(title(), dataItem); }

QCoro::Task<void> ShopBillDetailPageState::pickShop(BillHeaderField field)
{
    // Shops with a till, except the wide shop return's picker, which lists every enabled shop.
    Row filter = Row::object();
    filter["state"] = 1;
    if (offersPay() || narrowLayout)
        filter["pos"] = true;
    Row extra = Row::object();
    // The picked shop's discount is copied to the bill beside its id and name. panelArgs and
    // goodsPickerArgs read it from there, so a shop taken without it would leave the old discount
    // in force.
    extra["discount"] = "discount";
    co_await life(selectSimpleItem(field.idKey, field.nameKey, field.route, [this](const Row &) { dataChanged = true; }, extra, 0,
                                   filter));
}

QCoro::Task<void> ShopBillDetailPageState::pickHeaderField(BillHeaderField field)
{
    // The retail sale's override deals with its shop and its clerk itself and passes on only the
    // other fields, so this shop branch serves the return.
    if (field.idKey == QLatin1String("shop_id"))
        co_await life(pickShop(std::move(field)));
    else
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
}

// The goods lookup by code, keys in the order the server reads them: the camera's adds the shop
// as customer_id, the retail sale's the member.
Row ShopBillDetailPageState::barcodeFilter(bool camera) const
{
    // For a retail sale the camera's filter holds price_type, customer_id, shop_id, vip_id,
    // bill_date and bill_id, in that order. Other input leaves out customer_id, and a return
    // leaves out vip_id. customer_id and shop_id carry the same value.
    Row f = Row::object();
    f["price_type"] = toStd(appId());
    if (camera)
        f["customer_id"] = rowValue(dataItem, "shop_id");
    f["shop_id"] = rowValue(dataItem, "shop_id");
    if (offersPay())
        f["vip_id"] = rowValue(dataItem, "vip_id");
    f["bill_date"] = rowValue(dataItem, "bill_date");
    f["bill_id"] = toStd(id);
    return f;
}

QCoro::Task<Row> ShopBillDetailPageState::goodsLookupExtra()
{
    // The shop return uses this plain form. The retail sale overrides it to add the member and the
    // stock question.
    Row extra = Row::object();
    extra["shop_id"] = rowValue(dataItem, "shop_id");
    extra["bill_date"] = rowValue(dataItem, "bill_date");
    extra["price_type"] = toStd(appId());
    extra["bill_id"] = toStd(id);
    co_return extra;
}

GoodsEntryPanelArgs ShopBillDetailPageState::panelArgs(int stockType) const
{
    GoodsEntryPanelArgs a;
    a.priceField = kind().priceField;
    a.priceFields = kind().priceFields;
    a.priceEditable = canEditPrice();
    a.inputStockType = stockType;
    a.shopId = rowText(dataItem, "shop_id");
    a.discount = GoodsEntryPanel::partyDiscount(dataItem, "discount");
    return a;
}

QCoro::Task<bool> ShopBillDetailPageState::prepareGoodsEntry()
{
    const int stockType = co_await life(getInputStockType());
    // The value is stored because goodsPickerArgs and goodsEntryPanelArgs are plain functions and
    // cannot wait for an option. They are right only after this has run; before that they see the
    // initial -1, no stock.
    m_entryStockType = stockType;
    co_return true;
}

// The shop return's picker shows no stock and names its warehouse.
Row ShopBillDetailPageState::goodsPickerArgs(int) const
{
    // Of the two kinds only the retail sale takes payments, so a bill that offers none is the
    // return. A third kind of shop bill would need its own test here.
    const bool isReturn = !offersPay();
    Row args = Row::object();
    args["priceField"] = toStd(kind().priceField);
    Row prices = Row::array();
    for (const QString &p : kind().priceFields)
        prices.push_back(toStd(p));
    args["priceFields"] = std::move(prices);
    args["priceEditable"] = canEditPrice();
    args["discount"] = rowValue(dataItem, "discount");
    args["shopId"] = toStd(rowText(dataItem, "shop_id"));
    if (isReturn)
        args["warehouseId"] = toStd(rowText(dataItem, "warehouse_id"));
    args["priceType"] = toStd(appId());
    args["showStock"] = !isReturn;
    args["openType"] = 1;
    args["inputStockType"] = m_entryStockType;
    args["billId"] = toStd(id);
    return args;
}

// ---------------------------------------------------------------- retail sale

const BillKind &ShopRetailSaleDetailPageState::kind() const { return BillKinds::get(QStringLiteral("shop_retailsale")); }

QList<BillHeaderField> ShopRetailSaleDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    // Each row gives label, type, id key, name key and route; pickShop uses the last three to open
    // the list and write the choice. The member is of type Shown and has no route, so it is
    // displayed by its code and not picked here.
    return {
        {QStringLiteral("店铺"), T::Picker, QStringLiteral("shop_id"), QStringLiteral("shop_name"), QStringLiteral("/client_shop_list")},
        {QStringLiteral("营业员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), QStringLiteral("/client_salesman_list")},
        {QStringLiteral("会员"), T::Shown, QStringLiteral("vip_id"), QStringLiteral("vip_code"), {}},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), QStringLiteral("bill_time"), {}},
        BillHeaderField::remark(),
    };
}

QCoro::Task<std::optional<bool>> ShopRetailSaleDetailPageState::canChangeShop()
{
    if (m_fixedShopAnswer)
        co_return m_fixedShopAnswer;
    QPointer<ShopRetailSaleDetailPageState> self(this);
    const Row user = cachedUser();
    bool answer = true;
    // The option matters only when the user has a default shop and the bill has a shop. In the
    // other cases the change is allowed without asking for the option.
    if (!rowText(user, "default_customer_id").isEmpty() && !rowText(dataItem, "shop_id").isEmpty()) {
        std::optional<bool> fixed;
        try {
            fixed = co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("shop_retailsale_fix_shop")));
        } catch (...) {
            // This comes before the message, so that when the page has ended the exception goes on
            // up and no error is shown for a page that is no longer there.
            life.rethrowIfGone();
            MessageUtil::showErrorMessage(std::current_exception());
            co_return std::nullopt;
        }
        // An option without a value counts as not fixed: no value gives true, false gives true,
        // and only true gives false, the answer that forbids the change.
        answer = !fixed.value_or(false);
    }
    if (!self)
        co_return std::nullopt;
    m_fixedShopAnswer = answer;
    co_return answer;
}

QCoro::Task<void> ShopRetailSaleDetailPageState::pickHeaderField(BillHeaderField field)
{
    auto changed = [this](const Row &) { dataChanged = true; };
    if (field.idKey == QLatin1String("shop_id")) {
        // There are three outcomes. No answer means the option could not be read, which was
        // already shown, so the tap ends silently; false tells the user why the shop is fixed;
        // true opens the picker.
        const std::optional<bool> may = co_await life(canChangeShop());
        if (!may)
            co_return;
        if (!*may) {
            MessageUtil::showToast(kShopFixed);
            co_return;
        }
        co_await life(pickShop(field));
    } else if (field.idKey == QLatin1String("salesman_id")) {
        // Narrow: the clerks of the bill's shop, a tap picks. Wide: every clerk, pick and confirm,
        // so confirming with none marked empties the bill's clerk.
        Row filter = Row::object();
        filter["state"] = 1;
        if (narrowLayout)
            filter["shop_id"] = toStd(rowText(dataItem, "shop_id"));
        const int selectType = narrowLayout ? 0 : 1;
        co_await life(selectSimpleItem(field.idKey, field.nameKey, field.route, changed, Row::object(), selectType, filter));
    } else {
        co_await life(ShopBillDetailPageState::pickHeaderField(std::move(field)));
    }
}

void ShopRetailSaleDetailPageState::newBillDefaults(const Row &user)
{
    Q_UNUSED(user);
    // The clerk of a new sale comes only from the route. Without one there the bill's clerk stays
    // as it is, and the user's record is not consulted.
    if (hasArg(routeArgs, "salesman_id")) {
        dataItem["salesman_id"] = toStd(rowText(routeArgs, "salesman_id"));
        dataItem["salesman_name"] = toStd(rowText(routeArgs, "salesman_name"));
    }
}

QCoro::Task<int> ShopRetailSaleDetailPageState::getInputStockType()
{
    // -999 marks an option not read yet. It cannot be -1, since that is a real answer (show no
    // stock) which has to be remembered too.
    if (m_stockType != -999)
        co_return m_stockType;
    QPointer<ShopRetailSaleDetailPageState> self(this);
    const Row content = co_await life(OptionSetting::getOptionSettingContent(QStringLiteral("shop_retailsale_input_stock_type")));
    int type = -1;
    if (content.is_string()) {
        const QString text = toQ(content.get<std::string>());
        // "usable_stock" gives 1, "stock" or an empty text gives 0, and any other text gives -1. A
        // value that is not a string never gets here and keeps the -1 set above.
        type = text == QLatin1String("usable_stock") ? 1 : (text == QLatin1String("stock") || text.isEmpty()) ? 0 : -1;
    }
    if (self)
        self->m_stockType = type;
    // The local value is returned and not the member, so the answer holds even when the page state
    // is gone and nothing could be stored.
    co_return type;
}

QCoro::Task<Row> ShopRetailSaleDetailPageState::goodsLookupExtra()
{
    const bool hasShop = !rowText(dataItem, "shop_id").isEmpty();
    Row extra = Row::object();
    extra["show_stock"] = hasShop;
    extra["shop_id"] = rowValue(dataItem, "shop_id");
    extra["vip_id"] = rowValue(dataItem, "vip_id");
    extra["bill_date"] = rowValue(dataItem, "bill_date");
    extra["price_type"] = "shop_retailsale";
    extra["bill_id"] = toStd(id);
    // Stock is counted per shop. Without a shop the lookup goes out with show_stock false, and the
    // stock option is not read at all.
    if (hasShop) {
        const int type = co_await life(getInputStockType());
        BillCommonGoodsMixin::askStock(extra, type);
    }
    co_return extra;
}

QCoro::Task<bool> ShopRetailSaleDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    if (!BillSaveChecks::hasLines(*this, BillSaveChecks::Say::Toast))
        co_return false;
    // A bill can have lines whose quantities are all still empty. Those pass the check above and
    // are stopped here, before any payment is asked.
    if (!goods.lines().hasQuantities()) {
        MessageUtil::showToast(QStringLiteral("货品明细不能为空"));
        co_return false;
    }
    QPointer<ShopRetailSaleDetailPageState> self(this);
    // Once the save's wait was stopped, no payment is asked or recorded for it.
    const CancelToken token = checkToken();
    // Its failure reaches the save, which says that the bill was not saved and why.
    if (!(co_await life(BillHeaderPicks::fieldHeldUnderOption(*this, "must_salesman", BillHeaderPicks::Say::Toast, token))) || !self)
        co_return false;
    // Without an installed dialog no payment can be taken, so the save is refused and not let
    // through unpaid. createShopRetailSaleDetailPage installs it.
    if (!payDialog)
        co_return false;
    // Paid already (支付) for the bill as it stands: the payment is not asked for twice.
    if (m_paidFor && *m_paidFor == paidForNow())
        co_return true;
    const Row earlier = rowValue(dataItem, "pay_datas").is_array() ? rowValue(dataItem, "pay_datas") : Row::array();
    std::optional<Row> paid;
    {
        // The payment is asked in the middle of the save's wait, above it.
        const LoadingPause pause;
        paid = co_await life(payDialog(getTotalAmount(), true, earlier));
    }
    // This covers a dialog that was cancelled, a page that is gone and a save that was stopped
    // meanwhile. It stands before the writes below, so none of these leaves payment lines or a
    // snapshot behind.
    if (!paid || !self || token.isCancelled())
        co_return false;
    if (paid->is_array())
        dataItem["pay_datas"] = *paid;
    // The snapshot includes pay_datas, so it is taken after the new lines are written; taken
    // earlier it would not match on the next save. If a sale of 180 is paid and the save then
    // fails, saving again goes through without the dialog; with a further line making it 200, the
    // dialog opens again with the earlier lines filled in.
    m_paidFor = paidForNow();
    co_return true;
}

QCoro::Task<void> ShopRetailSaleDetailPageState::showPayInfo()
{
    if (!payDialog)
        co_return;
    const Row earlier = rowValue(dataItem, "pay_datas").is_array() ? rowValue(dataItem, "pay_datas") : Row::array();
    // On a bill that is only viewed the dialog opens read-only, and whatever it returns is ignored
    // below.
    const std::optional<Row> paid = co_await life(payDialog(getTotalAmount(), editable, earlier));
    // While editing, 支付 takes the payment ahead of the save; the save asks again with it.
    if (editable && paid && paid->is_array()) {
        dataItem["pay_datas"] = *paid;
        // With this snapshot in place beforeSave lets the bill through without the dialog, as long
        // as amount, goods and payment lines stay the same.
        m_paidFor = paidForNow();
        dataChanged = true;
        repaint();
    }
}

Row ShopRetailSaleDetailPageState::paidForNow() const
{
    Row r = Row::object();
    // The amount is kept as text, so the comparison is exact and does not pass through a
    // floating-point number. Fields not listed here, such as the clerk or the remark, can change
    // without the payment being asked again.
    r["amount"] = getTotalAmount().toStdString();
    r["detail"] = goods.getDetailForSave();
    r["pay_datas"] = rowValue(dataItem, "pay_datas");
    return r;
}

void ShopRetailSaleDetailPageState::beforeDoAdd()
{
    // The snapshot belongs to the bill being replaced, so it goes before the shared code sets up
    // the next one.
    m_paidFor.reset();
    ShopBillDetailPageState::beforeDoAdd();
}

QCoro::Task<void> ShopRetailSaleDetailPageState::afterReload(Row record)
{
    // A loaded record can carry other goods and payments than the ones the snapshot was taken for,
    // so a payment confirmed before the load no longer counts.
    m_paidFor.reset();
    co_await life(ShopBillDetailPageState::afterReload(std::move(record)));
}

QCoro::Task<void> ShopRetailSaleDetailPageState::extraInitState()
{
    // The names of paid lines that come back from the dialog without one; a failure only
    // leaves them unnamed.
    try {
        co_await life(loadPaymentNames());
    } catch (...) {
        // Only the end of the page is passed on; other failures stop here, so the page still
        // opens.
        life.rethrowIfGone();
    }
}

bool ShopRetailSaleDetailPageState::showCost() const
{
    // A right counts only when it is a real boolean true. A missing key, a number or a text such
    // as "true" reads as no, which keeps the cost hidden.
    const auto flag = [this](const char *key) {
        const Row &v = rowValue(perms, key);
        return v.is_boolean() && v.get<bool>();
    };
    return flag("isadmin") || flag("show_cost");
}

QStringList ShopRetailSaleDetailPageState::payInfoLines() const
{
    // A bill without goods shows nothing at all here, not even payment lines it may already hold.
    if (goods.lines().size() == 0)
        return {};
    const GoodsTotals t = goods.lines().totals();
    const Decimal hundred(100);
    // A share as a percentage with 2 decimals: the quotient cut to 4 decimals first.
    auto percent = [&](const Decimal &part, const Decimal &whole) {
        // With a zero total there is nothing to divide by, for instance when all tag prices are
        // zero, so the share is given as 0.00.
        if (whole.isZero())
            return QStringLiteral("0.00");
        // For 30 of 90 the quotient is 0.3333, which times 100 gives 33.33.
        return (part.divide(whole, 4) * hundred).toStringAsFixed(2);
    };
    auto money = [](const Decimal &v) { return v.toStringAsFixed(2); };
    // A tag total of 200 sold for 180 gives a discount of 20.00 and a share of 10.00%. Goods sold
    // above their tag price make both negative: 200 sold for 220 gives -20.00.
    const Decimal discount = t.unitAmount - t.amount;
    QStringList out{QStringLiteral("零售总额: ") + money(t.unitAmount),
                    QStringLiteral("优惠金额 (") + percent(discount, t.unitAmount) + QStringLiteral("%): ") + money(discount),
                    QStringLiteral("应收金额: ") + money(t.amount)};
    if (!editable && showCost()) {
        const Decimal cost = Decimal::fromRow(rowValue(dataItem, "cost_amount"));
        // The profit share is taken of the amount sold, not of the cost: 180 sold at a cost of 120
        // gives 60.00 and 33.33%.
        const Decimal profit = t.amount - cost;
        out << QStringLiteral("整单成本: ") + money(cost)
            << QStringLiteral("整单利润 (") + percent(profit, t.amount) + QStringLiteral("%): ") + money(profit);
    }
    const Row &paid = rowValue(dataItem, "pay_datas");
    if (paid.is_array())
        for (const Row &line : paid) {
            QString text = paymentName(line) + QLatin1Char(' ') + money(Decimal::fromRow(rowValue(line, "amount")));
            // Change is added only when there is some, so a cash line of 100 with 5 back ends in
            // "100.00 找零 5.00" and an exact one in the amount alone.
            const Decimal balance = Decimal::fromRow(rowValue(line, "balance"));
            if (!balance.isZero())
                text += QStringLiteral(" 找零 ") + money(balance);
            out << text;
        }
    return out;
}

QCoro::Task<void> ShopRetailSaleDetailPageState::loadPaymentNames()
{
    const Row methods = co_await life(post(QStringLiteral("retailpayment.list"), Row::object()));
    if (!methods.is_array())
        co_return;
    Row names = Row::object();
    for (const Row &m : methods)
        names[toStd(rowText(m, "id"))] = toStd(rowText(m, "name"));
    // The map is filled aside and put in place whole, and the repaint then names payment lines
    // that were drawn before the reply arrived. A reply that is not a list leaves the old names
    // untouched.
    m_paymentNames = std::move(names);
    repaint();
}

QString ShopRetailSaleDetailPageState::paymentName(const Row &payLine) const
{
    const QString name = rowText(payLine, "name");
    // The name on the payment line wins, so a paid bill keeps the wording it carries. The loaded
    // names only fill a gap, looked up by the line's id.
    return name.isEmpty() ? rowText(m_paymentNames, toStd(rowText(payLine, "id"))) : name;
}

// ---------------------------------------------------------------- shop return

const BillKind &ShopReturnDetailPageState::kind() const { return BillKinds::get(QStringLiteral("shop_return")); }

QList<BillHeaderField> ShopReturnDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    // The shop goes through pickShop, while the warehouse falls to the framework's own picker by
    // way of the shared pickHeaderField.
    return {
        {QStringLiteral("店铺"), T::Picker, QStringLiteral("shop_id"), QStringLiteral("shop_name"), QStringLiteral("/client_shop_list")},
        {QStringLiteral("仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), QStringLiteral("/warehouse_list")},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        BillHeaderField::remark(),
    };
}

void ShopReturnDetailPageState::newBillDefaults(const Row &user) { takeWarehouse(user); }

QCoro::Task<bool> ShopReturnDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    // A return takes no payment, so this check and the quantity check below are all that its save
    // waits for here.
    if (!hasWarehouseShopAndLines())
        co_return false;
    if (!goods.lines().hasQuantities()) {
        MessageUtil::showToast(QStringLiteral("货品明细不能为空"));
        co_return false;
    }
    co_return true;
}

// ---------------------------------------------------------------- pages

Page *createShopRetailSaleDetailPage()
{
    auto *state = new ShopRetailSaleDetailPageState();
    // The lambda captures nothing, so it depends on neither the state nor the page. The dialog is
    // awaited as ownerless because the callers already wrap payDialog in their own life.
    state->payDialog = [](Decimal amount, bool editable, Row payDatas) -> QCoro::Task<std::optional<Row>> {
        QCoro::Task<std::optional<Row>> shown = showRetailPayDialog(std::move(amount), editable, std::move(payDatas));
        std::optional<Row> result = co_await ownerless(std::move(shown));
        co_return result;
    };
    return new BillGoodsEditorPage(state);
}

Page *createShopReturnDetailPage() { return new BillGoodsEditorPage(new ShopReturnDetailPageState()); }
