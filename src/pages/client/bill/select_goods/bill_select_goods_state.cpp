/*
 * Runs the goods picker of a bill: a filtered goods list, a panel for typing quantities per goods,
 * and a private working map from goods id to typed entry. The opening arguments are copied into
 * members once, and these members then shape the list filter, the goods.get request and the panel.
 * A tap fetches the goods, stores it in m_working, opens the panel and replaces the entry with
 * what was confirmed. Counts and totals are computed from that map on demand, so a change to it
 * must be followed by workingChanged(). The caller gets the map back through confirmSelection().
 */
#include "pages/client/bill/select_goods/bill_select_goods_page.h"

#include "mixins/goods_entry_panel_args.h"
#include "mixins/goods_pick_check.h"
#include "mixins/leave_question.h"
#include "mixins/report_page_decl.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/util.h"

#include <QPointer>

namespace {

using ReportItems::Choice;

// Gives the array under key, or a shared empty one when the value is missing or of another type.
// The empty array is static because a reference is returned, so callers can loop over the result
// without a check.
const Row &listAt(const Row &row, std::string_view key)
{
    static const Row empty = Row::array();
    const Row &v = rowValue(row, key);
    return v.is_array() ? v : empty;
}

// A deep copy through JSON text, as the editor's map is never changed in place.
Row deepCopy(const Row &value)
{
    // Text that is not valid UTF-8 is replaced during the dump instead of throwing. Anything but
    // an object becomes an empty object, so m_working can be searched by key from the start.
    return value.is_object() ? Row::parse(value.dump(-1, ' ', false, Row::error_handler_t::replace)) : Row::object();
}

// The goods.get request of the picker: every id also when empty.
Row goodsGetBody(const QString &id, const Row &extra)
{
    Row body = Row::object();
    body["id"] = toStd(id);
    body["extra"] = extra;
    return body;
}

} // namespace

BillSelectGoodsPageState::BillSelectGoodsPageState(QObject *parent) : ListPageStateMixin(parent) {}

// The id "stock_filter_type" is also what commonInitState() searches for when it presets the stock
// choice, so the two must change together.
Row BillSelectGoodsPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    items.push_back(ReportItems::choiceItem(QStringLiteral("stock_filter_type"),
                                            {{"in_stock", QStringLiteral("有库存")},
                                             {"out_stock", QStringLiteral("无库存")},
                                             {"in_usable_stock", QStringLiteral("有可用库存")},
                                             {"out_usable_stock", QStringLiteral("无可用库存")},
                                             {"", QStringLiteral("全部")}}));
    const Row noFilter = Row::object();
    items.push_back(ReportItems::pickerItem(QStringLiteral("category_id"), QStringLiteral("全部分类"),
                                            QStringLiteral("/client_goods_base_category_list"), noFilter));
    items.push_back(ReportItems::pickerItem(QStringLiteral("brand_id"), QStringLiteral("全部品牌"),
                                            QStringLiteral("/client_brand_list"), noFilter));
    items.push_back(ReportItems::pickerItem(QStringLiteral("year_id"), QStringLiteral("全部年份"),
                                            QStringLiteral("/client_goods_base_year_list"), noFilter));
    items.push_back(ReportItems::pickerItem(QStringLiteral("season_id"), QStringLiteral("全部季节"),
                                            QStringLiteral("/client_goods_base_season_list"), noFilter,
                                            QStringLiteral("name"), Row(), QStringLiteral("货品季节")));
    items.push_back(ReportItems::orderItem({{"created_at_desc", QStringLiteral("录入日期降序")},
                                            {"received_at_desc", QStringLiteral("到货日期降序")},
                                            {"received_at_asc", QStringLiteral("到货日期升序")},
                                            {"stock_desc", QStringLiteral("库存降序")},
                                            {"stock_asc", QStringLiteral("库存升序")},
                                            {"code_asc", QStringLiteral("货号升序")},
                                            {"name_asc", QStringLiteral("名称升序")}}));
    return items;
}

void BillSelectGoodsPageState::commonInitState(const Row &args)
{
    // The stock item starts on the argument's entry when it is one ("" is 全部).
    const Row &stockType = rowValue(args, "stockFilterType");
    // A null argument means "in_stock", while an empty text is a real choice, 全部. A text that
    // matches none of the entries leaves the item as it was built.
    const QString wanted = stockType.is_null() ? QStringLiteral("in_stock") : jsonText(stockType);
    for (Row &item : mutableHeaderItems()) {
        if (rowText(item, "id") != QLatin1String("stock_filter_type"))
            continue;
        for (const Row &o : listAt(item, "datas"))
            if (rowText(o, "id") == wanted) {
                // Id and name are set together, so the header shows the label of the choice that
                // is in force.
                item["currentId"] = toStd(wanted);
                item["name"] = rowValue(o, "name");
            }
    }
    // From here on the page edits its own copy. Leaving without confirmSelection() therefore
    // leaves the caller's map as it was.
    m_working = deepCopy(rowValue(args, "selectedDatasMap"));
    // A missing or null priceField keeps the value the member already has.
    if (rowHas(args, "priceField") && !rowValue(args, "priceField").is_null())
        m_priceField = rowText(args, "priceField");
    m_priceFields.clear();
    for (const Row &f : listAt(args, "priceFields"))
        m_priceFields << jsonText(f);
    m_discount = GoodsEntryPanel::partyDiscount(args, "discount");
    m_showStock = rowBool(args, "showStock");
    m_priceEditable = rowBool(args, "priceEditable");
    m_mustPositive = rowBool(args, "mustPositive");
    m_mustPriceInteger = rowBool(args, "mustPriceInteger");
    m_warehouseId = rowText(args, "warehouseId");
    m_customerId = rowText(args, "customerId");
    m_shopId = rowText(args, "shopId");
    m_supplierId = rowText(args, "supplierId");
    m_priceType = rowText(args, "priceType");
    // Non-supplier goods are shown unless a real boolean false is passed; null or a value of
    // another type counts as true.
    m_showNonSupplier = rowValue(args, "showNonSupplier").is_boolean() ? rowBool(args, "showNonSupplier") : true;
    // The default -1 matches neither 0 nor 1 in getGoodsData(), so no stock figures are requested
    // for a goods then.
    m_inputStockType = int(rowInt(args, "inputStockType", -1));
    m_billId = rowText(args, "billId");
    m_titleActionLabel = rowText(args, "titleActionLabel");
    m_titleActionQueryApi = rowText(args, "titleActionQueryApi");
    m_titleActionDetailApi = rowText(args, "titleActionDetailApi");
    m_mode = jsonText(rowValue(args, "mode")).trimmed();
    m_checkArgs = Row::object();
    if (rowHas(args, GoodsPickCheck::routeArgKey))
        m_checkArgs[GoodsPickCheck::routeArgKey] = rowValue(args, GoodsPickCheck::routeArgKey);
    m_showDeliveryDate = rowBool(args, "showDeliveryDate");
}

QCoro::Task<void> BillSelectGoodsPageState::extraInitState()
{
    QPointer<BillSelectGoodsPageState> self(this);
    const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
    // The list loads at once unless the user's record asks for loading by hand.
    const Row manual = user ? rowValue(*user, "bill_goods_manual_load") : Row();
    // Null and false both load at once. True turns loading off, and so does a value that is not a
    // boolean, such as the number 1.
    self->m_autoLoad = manual.is_null() || (manual.is_boolean() && !manual.get<bool>());
}

// Administrators pass without the single permission. The answer goes into the list filter and also
// decides whether showInputGoodsPanel() offers "whole_price", so list and panel agree.
bool BillSelectGoodsPageState::canShowWholePrice() const
{
    return rowIsTrue(perms(), "isadmin") || rowIsTrue(perms(), "show_whole_price");
}

bool BillSelectGoodsPageState::canShowPurchasePrice() const
{
    return rowIsTrue(perms(), "isadmin") || rowIsTrue(perms(), "show_purchase_price");
}

bool BillSelectGoodsPageState::beforeLoadData()
{
    Row &f = mutableFilter();
    f["show_whole_price"] = canShowWholePrice();
    f["show_purchase_price"] = canShowPurchasePrice();
    const std::pair<const char *, QString> ids[] = {
        {"warehouse_id", m_warehouseId}, {"customer_id", m_customerId}, {"shop_id", m_shopId}, {"supplier_id", m_supplierId}};
    // An empty id is left out rather than sent as empty text. The filter object persists, so
    // skipping a key does not remove one that is already there.
    for (const auto &[key, value] : ids)
        if (!value.isEmpty())
            f[key] = toStd(value);
    f["price_type"] = toStd(m_priceType);
    f["show_non_supplier"] = m_showNonSupplier;
    f["state"] = 1;
    // The price type doubles as the bill type; both keys carry m_priceType.
    f["bill_type"] = toStd(m_priceType);
    f["bill_id"] = toStd(m_billId);
    // The list asks for both stock figures whatever m_showStock says. That flag affects the single
    // goods request in getGoodsData().
    f["show_usable_stock"] = true;
    f["show_stock"] = true;
    f["mode"] = toStd(m_mode);
    return true;
}

void BillSelectGoodsPageState::tapItem(int index)
{
    // The index is checked before the cast below, where a negative number would turn into a huge
    // position.
    if (index < 0 || index >= rowCount())
        return;
    // The panel's coroutine runs on after the tap has returned. It receives the id by value, so
    // later changes to the list's rows do not touch it.
    Tasks::detach(showInputGoodsPanel(rowText(datas()[size_t(index)], "id")));
}

// Runs the fetch under the page's own life. The overload below takes the life as a parameter, so a
// reload can be tied to the wait that started it.
QCoro::Task<Row> BillSelectGoodsPageState::getGoodsData(QString goodsId, bool reload)
{
    co_return co_await life(getGoodsData(std::move(goodsId), reload, life));
}

QCoro::Task<Row> BillSelectGoodsPageState::getGoodsData(QString goodsId, bool reload, PageLife life)
{
    const QString id = goodsId.trimmed();
    const std::string key = toStd(id);
    const Row old = m_working.contains(key) ? m_working[key] : Row();
    const bool hasOld = old.is_object();
    // A stored entry is reused when it has both colours and sizes. An entry brought in from the
    // bill with quantities but an empty "sizes" is fetched, as the panel needs both lists.
    if (!reload && hasOld && !listAt(old, "colors").empty() && !listAt(old, "sizes").empty())
        co_return old;
    Row extra = Row::object();
    extra["warehouse_id"] = toStd(m_warehouseId);
    extra["customer_id"] = toStd(m_customerId);
    extra["shop_id"] = toStd(m_shopId);
    extra["supplier_id"] = toStd(m_supplierId);
    extra["show_non_supplier"] = m_showNonSupplier;
    extra["price_type"] = toStd(m_priceType);
    extra["bill_id"] = toStd(m_billId);
    extra["mode"] = toStd(m_mode);
    // Type 0 asks for stock and type 1 for usable stock. With any other type, or with m_showStock
    // off, neither key is sent.
    if (m_showStock && m_inputStockType == 0)
        extra["show_stock"] = true;
    else if (m_showStock && m_inputStockType == 1)
        extra["show_usable_stock"] = true;
    // The page can be destroyed while the request runs, so members are reached through this
    // pointer after the wait.
    QPointer<BillSelectGoodsPageState> self(this);
    ApiPostArgs post;
    post.data = goodsGetBody(id, extra);
    post.cancelToken = life.token();
    Row reply = co_await life(HttpUtil::apiClientPost(QStringLiteral("goods.get"), std::move(post)));
    // A reply of another type becomes an empty object, because the keyed writes below would throw
    // on an array or a text.
    if (!reply.is_object())
        reply = Row::object();
    if (!self)
        co_return reply;
    // What was typed stays: the lines, the price, the remark and the delivery date. (Dropping the
    // delivery date here would lose the one an order bill's line was given.)
    const Row now = self->m_working.contains(key) ? self->m_working[key] : Row();
    if (!now.is_object()) {
        reply["remark"] = "";
    } else {
        // The stored entry decides these four keys, including their absence. If it has price 12
        // and no remark, the result has price 12 and the server's own remark is erased, so it
        // cannot pass for typed text.
        for (const char *k : {"detail", "price", "remark", "delivery_date"}) {
            if (now.contains(k))
                reply[k] = now[k];
            else
                reply.erase(k);
        }
    }
    // The entry is stored before the panel opens, so a goods that was opened stays in the map even
    // when the panel is closed without confirming.
    self->m_working[key] = reply;
    self->workingChanged();
    co_return reply;
}

QCoro::Task<void> BillSelectGoodsPageState::showInputGoodsPanel(QString goodsId)
{
    // A second tap is ignored while a panel is loading or open; otherwise two panels could edit
    // the same entry. The flag is held until the panel has closed, not just until it appears.
    if (m_panelOpening)
        co_return;
    m_panelOpening = true;
    QPointer<BillSelectGoodsPageState> self(this);
    const QString id = goodsId.trimmed();
    try {
        QStringList fields = m_priceFields;
        // Prices the user may not see are taken out of a copy, so m_priceFields stays as the
        // caller gave it.
        if (!canShowWholePrice())
            fields.removeAll(QStringLiteral("whole_price"));
        if (!canShowPurchasePrice())
            fields.removeAll(QStringLiteral("purchase_price"));
        const Row entry = co_await life(getGoodsData(id));
        GoodsEntryPanelArgs args;
        args.goodsItem = entry;
        args.priceField = m_priceField;
        args.priceFields = fields;
        args.priceEditable = m_priceEditable;
        args.discount = m_discount;
        args.inputStockType = m_inputStockType;
        args.customerId = m_customerId;
        args.shopId = m_shopId;
        args.showDeliveryDate = m_showDeliveryDate;
        args.mustPositive = m_mustPositive;
        args.mustPriceInteger = m_mustPriceInteger;
        args.titleActionLabel = m_titleActionLabel;
        args.titleActionQueryApi = m_titleActionQueryApi;
        args.titleActionDetailApi = m_titleActionDetailApi;
        // The bill's check runs at 确认, before the panel closes: a refusal keeps what was typed.
        args.checkEntry = GoodsPickCheck::forGoods(m_checkArgs, id);
        // The panel calls this later, so it holds the guarded pointer and its own copy of the id.
        // Passing true skips the stored entry and asks the server again, while getGoodsData()
        // still keeps what the map holds as typed.
        args.reloadData = [self, id]() -> QCoro::Task<std::optional<Row>> {
            if (!self)
                co_return std::nullopt;
            // Copied to a local, so the wait below does not reach into the page for it.
            const PageLife life = self->life;
            // The life handed in here supplies the cancel token of the goods.get request, so
            // ending that wait can also cancel the request.
            auto fetch = [self, id](const PageLife &through) { return self->getGoodsData(id, true, through); };
            std::optional<Row> fresh = co_await life(Util::execRead(life, "正在读取货品…", std::move(fetch)));
            co_return fresh;
        };
        const std::optional<Row> confirmed = co_await life(GoodsEntryPanel::open(std::move(args)));
        // No result means the panel was left without confirming, and the map is not touched. A
        // confirmed entry replaces the stored one whole; nothing is merged.
        if (confirmed && confirmed->is_object()) {
            self->m_working[toStd(id)] = *confirmed;
            self->workingChanged();
        }
    } catch (...) {
        // The page's end is passed on first, so an error message is shown just for failures while
        // the page still exists.
        life.rethrowIfGone();
        if (self)
            MessageUtil::showErrorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // Reached after success, cancel and error alike; left set, it would block every later tap. It
    // is cleared before the option is read, so the next tap need not wait for that.
    self->m_panelOpening = false;
    // With "fast_input_bill_goods" the search bar is ready for the next code.
    bool fast = false;
    try {
        fast = co_await life(OptionUtil::getFastInputBillGoods());
    } catch (...) {
        // A failed option read is not reported; fast stays false and the focus is not moved.
        life.rethrowIfGone();
    }
    if (self && fast)
        Q_EMIT self->searchFocusRequested();
}

void BillSelectGoodsPageState::workingChanged()
{
    Q_EMIT workingMapChanged();
    // The footer's totals and the cards' strips follow.
    emitChanged();
    // The range includes its last row: 3 rows give (0, 2). An empty list is skipped because it
    // would give (0, -1).
    if (rowCount() > 0)
        Q_EMIT rowsChanged(0, rowCount() - 1);
}

qint64 BillSelectGoodsPageState::goodsQuantity(const QString &goodsId) const
{
    // The id is trimmed as in getGoodsData(), so both use the same key. The contains() check is
    // needed because reading a missing key of a const object is undefined.
    const std::string key = toStd(goodsId.trimmed());
    if (!m_working.contains(key))
        return 0;
    qint64 sum = 0;
    for (const Row &r : listAt(m_working[key], "detail"))
        sum += rowInt(r, "quantity");
    return sum;
}

// Sums the whole working map, so goods hidden by the current filter count too. An entry has one
// price for all its lines: price 12.5 with quantities 2 and 3 adds 5 to the quantity and 62.5 to
// the amount. Lines without a price still add to the quantity.
BillSelectGoodsPageState::Totals BillSelectGoodsPageState::totals() const
{
    Totals t;
    for (const auto &[key, entry] : m_working.items()) {
        Q_UNUSED(key);
        const Decimal price = rowDecimal(entry, "price");
        for (const Row &r : listAt(entry, "detail")) {
            const qint64 q = rowInt(r, "quantity");
            t.quantity += q;
            if (q != 0 && !price.isZero())
                t.amount += Decimal(q) * price;
        }
    }
    return t;
}

QString BillSelectGoodsPageState::cardPrice(const Row &row) const
{
    // The row's own price wins whenever it is not null, even when it is 0; otherwise the field
    // named by m_priceField is shown.
    const Row &price = rowHas(row, "price") && !rowValue(row, "price").is_null() ? rowValue(row, "price")
                                                                                   : rowValue(row, toStd(m_priceField));
    return Decimal::fromRow(price).toString();
}

// Usable stock comes before the slash and stock after it: 5 and 8 give "5/8", 0 and 8 give "8",
// and two zeros give an empty text.
QString BillSelectGoodsPageState::stockText(const Row &row)
{
    const qint64 usable = rowInt(row, "usable_stock");
    const qint64 stock = rowInt(row, "stock");
    QString text;
    if (usable != 0)
        text = QString::number(usable) + QLatin1Char('/');
    if (stock != 0)
        text += QString::number(stock);
    return text;
}

void BillSelectGoodsPageState::confirmSelection()
{
    // Hands back the whole map, including entries the user did not touch, so the caller can take
    // it as the new full selection.
    goBack(m_working);
}

QCoro::Task<bool> BillSelectGoodsPageState::onWillPop()
{
    // The question is asked on each call, whether or not the map was changed.
    co_return co_await life(LeaveQuestion::askLeave(LeaveQuestion::Over::Unsaved));
}
