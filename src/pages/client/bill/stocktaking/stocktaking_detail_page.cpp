/*
 * Implements the shop and warehouse stocktaking editors as one state class driven by a
 * PdStockPlace, which supplies the keys, routes and texts that differ. A new count starts with
 * defaults from beforeDoAdd(), which initAfterDoAdd() completes from a handed-over record, the
 * route arguments or the user's default place. Header values live in dataItem and the counted
 * lines in goods. Goods entry is refused until the place is set, because the lookups and the
 * picker send its id along.
 */
#include "pages/client/bill/stocktaking/stocktaking_detail_page.h"

#include "mixins/bill_presets.h"
#include "mixins/bill_save_checks.h"
#include "mixins/record_page_state.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QCheckBox>
#include <QPointer>
#include <QTimer>

namespace {

using BillPresets::cachedUser;
using BillPresets::today;

// A key that is present but null counts as not given, so the caller falls back to its default.
bool hasArg(const Row &args, const std::string &key)
{
    return args.is_object() && args.contains(key) && !args[key].is_null();
}

// The codes are the server's; the header compares them as texts and reads anything else as the
// first choice.
BillHeaderField pdtypeField()
{
    BillHeaderField f{QStringLiteral("盘点类型"), BillHeaderField::Type::Choice, QStringLiteral("pdtype"), {}, {}, {}};
    f.choices = {{QStringLiteral("1"), QStringLiteral("全盘")}, {QStringLiteral("2"), QStringLiteral("抽盘")}};
    return f;
}

BillHeaderField pdtimesField()
{
    BillHeaderField f{QStringLiteral("盘次"), BillHeaderField::Type::Choice, QStringLiteral("pdtimes"), {}, {}, {}};
    f.choices = {{QStringLiteral("1"), QStringLiteral("一盘")}, {QStringLiteral("2"), QStringLiteral("二盘")},
                 {QStringLiteral("3"), QStringLiteral("三盘")}};
    return f;
}

// Derives the key names from one word: "shop" gives "shop_id", "shop_name", "default_shop_id" and
// "default_shop_name". The label and the refusal's wording go through fromUtf8 because they hold
// Chinese text, which fromLatin1 would garble.
PdStockPlace makePlace(const char *appId, const char *label, const char *key, const char *route, const char *what,
                       const char *pickerArg)
{
    PdStockPlace p;
    p.appId = QString::fromLatin1(appId);
    p.label = QString::fromUtf8(label);
    p.idKey = QString::fromLatin1(key) + QStringLiteral("_id");
    p.nameKey = QString::fromLatin1(key) + QStringLiteral("_name");
    p.pickerRoute = QString::fromLatin1(route);
    p.userIdKey = QStringLiteral("default_") + p.idKey;
    p.userNameKey = QStringLiteral("default_") + p.nameKey;
    p.refusal = QStringLiteral("选择") + QString::fromUtf8(what) + QStringLiteral("后才能录入货品");
    p.goodsPickerArg = QString::fromLatin1(pickerArg);
    return p;
}

} // namespace

const PdStockPlace &PdStockPlace::shop()
{
    // Built once on first use and kept until the program ends. The page states store a reference
    // to it, so it must outlive them.
    static const PdStockPlace p = makePlace("shop_pdstock", "盘点店铺", "shop", "/client_shop_list", "盘点店铺", "shopId");
    return p;
}

const PdStockPlace &PdStockPlace::warehouse()
{
    static const PdStockPlace p =
        makePlace("warehouse_pdstock", "盘点仓库", "warehouse", "/warehouse_list", "盘点仓库", "warehouseId");
    return p;
}

// Keeps a reference, not a copy; a temporary place passed here would leave m_place dangling.
PdStockDetailPageState::PdStockDetailPageState(const PdStockPlace &place, QObject *parent)
    : BillGoodsEntryMixin(parent), m_place(place)
{
}

const BillKind &PdStockDetailPageState::kind() const { return BillKinds::get(m_place.appId); }

QList<BillHeaderField> PdStockDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    return {
        {m_place.label, T::Picker, m_place.idKey, m_place.nameKey, m_place.pickerRoute, {}},
        pdtypeField(),
        pdtimesField(),
        {QStringLiteral("盘点日期"), T::Date, QStringLiteral("bill_date"), {}, {}, {}},
        BillHeaderField::remark(QStringLiteral("备注信息")),
    };
}

QString PdStockDetailPageState::pdtypeText() const { return pdtypeField().choiceText(dataItem); }
QString PdStockDetailPageState::pdtimesText() const { return pdtimesField().choiceText(dataItem); }

QCoro::Task<void> PdStockDetailPageState::pickHeaderField(BillHeaderField field)
{
    // The place is the one field that needs the count's own filter; type, round, date and remark
    // take the common way.
    if (field.idKey != m_place.idKey) {
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
        co_return;
    }
    Row filter = Row::object();
    filter["state"] = 1;
    filter["_bill_type"] = toStd(m_place.appId);
    filter["_for"] = toStd(m_place.idKey);
    // The callback marks the bill as changed once a place has been picked.
    co_await life(selectSimpleItem(field.idKey, field.nameKey, field.route, [this](const Row &) { dataChanged = true; },
                                   Row::object(), 0, std::move(filter)));
}

// Resets the editor to an empty new count: the id is cleared and the goods lines are emptied. The
// codes are texts, not numbers, to match the choices "1", "2" and "3" of the header.
void PdStockDetailPageState::beforeDoAdd()
{
    dataItem = Row::object();
    dataItem["pdtype"] = "1";
    dataItem["pdtimes"] = "1";
    id.clear();
    goods.loadRecord(Row::object());
    repaint();
}

// A handed-over record takes the first branch and returns early, so neither the route's place nor
// the user's default overwrites the place it came with.
QCoro::Task<void> PdStockDetailPageState::initAfterDoAdd()
{
    const Row &handed = rowValue(routeArgs, "dataItem");
    if (handed.is_object()) {
        // A count copied from another bill keeps its keys and is today's count. The header shows a
        // missing type or round as 全盘/一盘, so that is what is saved, not null.
        dataItem = handed;
        for (const char *key : {"pdtype", "pdtimes"})
            if (rowText(dataItem, key).isEmpty())
                dataItem[key] = "1";
        // A ready selection map takes precedence over the record's own "detail". The lines are
        // loaded from handed, which the erasing below does not affect because dataItem is a copy.
        const Row &goodsMap = rowValue(routeArgs, "selectedDatasMap");
        if (goodsMap.is_object()) {
            goods.setSelectedDatasMapData(goodsMap);
        } else if (rowValue(handed, "detail").is_array()) {
            goods.loadRecord(handed);
            dataChanged = true;
        }
        // The lines now belong to goods, so these keys are dropped from the header record;
        // otherwise the same data would sit in two places and could drift apart.
        for (const char *key : {"detail", "sizes", "size_count"})
            dataItem.erase(key);
        dataItem["bill_date"] = toStd(today());
        repaint();
        co_return;
    }
    const std::string idKey = toStd(m_place.idKey);
    const std::string nameKey = toStd(m_place.nameKey);
    // Id and name come from the same source, either both from the route or both from the user's
    // record, so a name never stands beside another place's id. With no default place the id stays
    // empty and checkBeforeInput() refuses goods entry.
    if (hasArg(routeArgs, idKey)) {
        dataItem[idKey] = routeArgs[idKey];
        dataItem[nameKey] = toStd(rowText(routeArgs, nameKey));
    } else {
        const Row user = cachedUser();
        dataItem[idKey] = toStd(rowText(user, toStd(m_place.userIdKey)));
        dataItem[nameKey] = toStd(rowText(user, toStd(m_place.userNameKey)));
    }
    dataItem["bill_date"] = toStd(today());
    repaint();
    co_return;
}

// The check for lines runs first, so an empty count is refused before its detail is built. Just
// the presence of a detail matters here; its content is not used.
QCoro::Task<bool> PdStockDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    if (!BillSaveChecks::hasLines(*this, BillSaveChecks::Say::Error))
        co_return false;
    co_return BillSaveChecks::saveDetail(*this, BillSaveChecks::Say::Error).has_value();
}

bool PdStockDetailPageState::checkBeforeInput()
{
    if (!inputWaitsFor().isEmpty()) {
        MessageUtil::showErrorMessage(m_place.refusal);
        return false;
    }
    return true;
}

// Returns the id key of the missing place, for example "shop_id", or an empty text when entry may
// start. checkBeforeInput() relies on this, so both follow one rule.
QString PdStockDetailPageState::inputWaitsFor() const
{
    return rowText(dataItem, toStd(m_place.idKey)).isEmpty() ? m_place.idKey : QString();
}

Row PdStockDetailPageState::inputExtraFilter() const
{
    Row f = Row::object();
    // The bill's app id serves as the price type, for example "shop_pdstock".
    f["price_type"] = toStd(appId());
    f[toStd(m_place.idKey)] = rowValue(dataItem, toStd(m_place.idKey));
    return f;
}

Row PdStockDetailPageState::cameraExtraFilter() const
{
    Row f = inputExtraFilter();
    // The mode is the round's displayed text, not its code: round "2" is sent as 二盘. Changing the
    // wording in pdtimesField() changes what is sent.
    f["mode"] = toStd(pdtimesText());
    return f;
}

// Shared by the barcode lookup and the tap on a goods line, so both fetch a goods in the same
// context. For a new count the bill id is empty.
Row PdStockDetailPageState::goodsLookupExtra() const
{
    Row extra = Row::object();
    extra[toStd(m_place.idKey)] = rowValue(dataItem, toStd(m_place.idKey));
    extra["bill_id"] = toStd(id);
    return extra;
}

GoodsEntryPanelArgs PdStockDetailPageState::panelArgs() const
{
    // A count neither checks stock nor lets the price be changed.
    GoodsEntryPanelArgs a;
    a.priceField = kind().priceField;
    a.priceEditable = false;
    a.inputStockType = -1;
    a.showDeliveryDate = false;
    return a;
}

// The place is sent under the picker's own argument name, "shopId" or "warehouseId", instead of
// the record's key.
Row PdStockDetailPageState::goodsPickerArgs(int) const
{
    Row args = Row::object();
    args["priceField"] = toStd(kind().priceField);
    args["priceEditable"] = false;
    args[toStd(m_place.goodsPickerArg)] = toStd(rowText(dataItem, toStd(m_place.idKey)));
    args["showStock"] = false;
    args["openType"] = 1;
    args["billId"] = toStd(id);
    // Sent as empty text on purpose: the goods picker reads null as "in_stock" but "" as 全部, and a
    // count must also offer goods without stock.
    args["stockFilterType"] = "";
    return args;
}

// Joins title, code, place name and date with slashes. Empty parts are not skipped, so a count
// without a code has two slashes in a row after the title.
QString PdStockDetailPageState::shareTitle() const
{
    return title() + QLatin1Char('/') + rowText(dataItem, "code") + QLatin1Char('/') + rowText(dataItem, toStd(m_place.nameKey))
           + QLatin1Char('/') + rowText(dataItem, "bill_date");
}

QString PdStockDetailPageState::printTaskName() const
{
    const QString date = rowText(dataItem, "bill_date");
    // Without a date the title stands alone, so no dash is left hanging at the end.
    return date.isEmpty() ? title() : title() + QLatin1Char('-') + date;
}

namespace {

// On a phone the header fields scroll above the counted goods' cards.
Page *countPage(PdStockDetailPageState *state)
{
    auto *page = new BillGoodsEditorPage(state);
    page->scrollWithCardsWhenNarrow(page->headerForm());
    return page;
}

} // namespace

// Each call builds a new page with its own state; what the pages of one kind share is the static
// place descriptor.
Page *createShopPdStockDetailPage() { return countPage(new ShopPdStockDetailPageState()); }
Page *createWarehousePdStockDetailPage() { return countPage(new WarehousePdStockDetailPageState()); }
