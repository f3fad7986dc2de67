/*
 * Runs the editors, lists and filters of goods moved between two shops, with one base state for
 * both bills and a move-in state that adds the link to a move-out. The header in dataItem is the
 * shared state: pickers write it, and the price filters, goods picker and save checks read it at
 * the moment they are called. A save runs through shopChecks, where the move-in hooks in its
 * reference check and its final comparison. The lists and filters are plain declarations, with the
 * move-out list derived from the move-in one.
 */
#include "pages/client/fapp_retail/shop_move_pages.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_save_checks.h"
#include "mixins/bill_titles.h"
#include "pages/routes/route_table.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QCheckBox>
#include <algorithm>
#include <QPointer>

namespace {

using BillPresets::cachedUser;
using BillPresets::today;

using BillPresets::hasArg;

// Keeps the order of the fields; an empty list gives an empty array, not null.
Row priceFieldList(const QStringList &fields)
{
    Row list = Row::array();
    for (const QString &p : fields)
        list.push_back(toStd(p));
    return list;
}

} // namespace

// ---------------------------------------------------------------- shared rules of both editors

QList<BillHeaderField> ShopMoveDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    // The order matters beyond the display: the move-in editor inserts its own field by position,
    // at index 3.
    return {
        {QStringLiteral("调出店铺"), T::Picker, QStringLiteral("out_shop_id"), QStringLiteral("out_shop_name"), QStringLiteral("/client_shop_list")},
        {QStringLiteral("调入店铺"), T::Picker, QStringLiteral("in_shop_id"), QStringLiteral("in_shop_name"), QStringLiteral("/client_shop_list")},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        {QStringLiteral("营业员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), QStringLiteral("/client_salesman_list")},
        BillHeaderField::remark(),
    };
}

void ShopMoveDetailPageState::beforeDoAdd() { clearForNewBill(); }

QCoro::Task<void> ShopMoveDetailPageState::initAfterDoAdd()
{
    // A bill copied in keeps its parties, clerk and remark; it is today's bill, and a move-in
    // copied in refers to no move-out (the kind's copyClearKeys).
    if (takeCopiedBill())
        co_return;
    // The out shop comes from the first source that has one: the route, then what dataItem already
    // holds, then the cached user's default customer. The in shop has no such default; if the
    // route names none, it is left for the user to pick.
    if (hasArg(routeArgs, "out_shop_id")) {
        dataItem["out_shop_id"] = toStd(rowText(routeArgs, "out_shop_id"));
        dataItem["out_shop_name"] = toStd(rowText(routeArgs, "out_shop_name"));
    } else if (rowText(dataItem, "out_shop_id").isEmpty()) {
        const Row user = cachedUser();
        dataItem["out_shop_id"] = toStd(rowText(user, "default_customer_id"));
        dataItem["out_shop_name"] = toStd(rowText(user, "default_customer_name"));
    }
    if (hasArg(routeArgs, "in_shop_id")) {
        dataItem["in_shop_id"] = toStd(rowText(routeArgs, "in_shop_id"));
        dataItem["in_shop_code"] = toStd(rowText(routeArgs, "in_shop_code"));
        dataItem["in_shop_name"] = toStd(rowText(routeArgs, "in_shop_name"));
    }
    if (hasArg(routeArgs, "salesman_id")) {
        dataItem["salesman_id"] = toStd(rowText(routeArgs, "salesman_id"));
        dataItem["salesman_name"] = toStd(rowText(routeArgs, "salesman_name"));
    }
    // Set last and without a condition, so a date brought by the route is not used here.
    dataItem["bill_date"] = toStd(today());
    repaint();
}

bool ShopMoveDetailPageState::checkInOutShop()
{
    // True when both shops pass. Otherwise the result is that of refuseFor, which gets the key of
    // the field at fault and the refusal text.
    const std::optional<BillHeaderPicks::PlaceGap> gap = shopGap();
    return !gap || BillHeaderPicks::refuseFor(*this, gap->key, gap->refusal, BillHeaderPicks::Say::Toast);
}

std::optional<BillHeaderPicks::PlaceGap> ShopMoveDetailPageState::shopGap() const
{
    return BillHeaderPicks::transferGap(*this, "out_shop_id", "in_shop_id", QStringLiteral("店铺"));
}

// Names the header field that goods input has to wait for, or gives an empty text when nothing is
// in the way. It rests on the same shopGap() as the save check, so input and save judge the shops
// by one rule.
QString ShopMoveDetailPageState::inputWaitsFor() const
{
    const std::optional<BillHeaderPicks::PlaceGap> gap = shopGap();
    return gap ? gap->key : QString();
}

QCoro::Task<bool> ShopMoveDetailPageState::beforeSave(Row extra)
{
    co_return co_await life(shopChecks(std::move(extra), checkToken()));
}

// The checks run from the cheapest to the dearest: the header and the lines at hand first, then
// the salesman option, which has to be read, and checkLast at the end. The first refusal ends the
// save, so later checks may rely on the earlier ones having passed.
QCoro::Task<bool> ShopMoveDetailPageState::shopChecks(Row extra, CancelToken token)
{
    Q_UNUSED(extra);
    if (token.isCancelled())
        co_return false;
    if (!checkInOutShop() || !checkReference())
        co_return false;
    if (!BillSaveChecks::hasLines(*this, BillSaveChecks::Say::Toast))
        co_return false;
    // Having lines is not enough: a bill whose lines carry no quantities passes the test above and
    // is stopped here.
    if (!goods.lines().hasQuantities()) {
        MessageUtil::showToast(QStringLiteral("货品明细不能为空"));
        co_return false;
    }
    // The page can go while the option is being read. Testing self after the wait keeps checkLast
    // from being called on a state that no longer exists.
    QPointer<ShopMoveDetailPageState> self(this);
    // Read at every save; its failure reaches the save, which says that the bill was not saved.
    if (!(co_await life(BillHeaderPicks::fieldHeldUnderOption(*this, "must_salesman", BillHeaderPicks::Say::Toast, token))) || !self)
        co_return false;
    co_return co_await life(checkLast(token));
}

// Builds the same five values as cameraExtraFilter and goodsLookupExtra: both shops, the date, the
// bill and the app id as price type. A value added to one is needed in the others too, or typed,
// scanned and looked-up goods would be asked for under different conditions.
Row ShopMoveDetailPageState::inputExtraFilter() const
{
    Row f = Row::object();
    f["price_type"] = toStd(appId());
    f["out_shop_id"] = rowValue(dataItem, "out_shop_id");
    f["in_shop_id"] = rowValue(dataItem, "in_shop_id");
    f["bill_date"] = rowValue(dataItem, "bill_date");
    f["bill_id"] = toStd(id);
    return f;
}

Row ShopMoveDetailPageState::cameraExtraFilter() const
{
    Row f = Row::object();
    f["price_type"] = toStd(appId());
    f["in_shop_id"] = rowValue(dataItem, "in_shop_id");
    f["out_shop_id"] = rowValue(dataItem, "out_shop_id");
    f["bill_date"] = rowValue(dataItem, "bill_date");
    f["bill_id"] = toStd(id);
    return f;
}

Row ShopMoveDetailPageState::goodsLookupExtra() const
{
    Row extra = Row::object();
    extra["out_shop_id"] = rowValue(dataItem, "out_shop_id");
    extra["in_shop_id"] = rowValue(dataItem, "in_shop_id");
    extra["bill_date"] = rowValue(dataItem, "bill_date");
    extra["price_type"] = toStd(appId());
    extra["bill_id"] = toStd(id);
    return extra;
}

QCoro::Task<void> ShopMoveDetailPageState::pickHeaderField(BillHeaderField field)
{
    // The plain reaction to a pick just marks the bill as changed; the two shop fields replace it
    // below.
    std::function<void(const Row &)> changed = [this](const Row &) { dataChanged = true; };
    Row filter = Row::object();
    filter["state"] = 1;
    int selectType = 0;
    if (field.idKey == QLatin1String("out_shop_id") || field.idKey == QLatin1String("in_shop_id")) {
        // A phone stands at a till: both shops it moves goods between are shops that run one.
        if (narrowLayout)
            filter["pos"] = true;
    } else if (field.idKey == QLatin1String("salesman_id")) {
        // On a narrow layout the clerks are limited to those of the out shop. A wide layout sets
        // no shop filter and passes another select type instead.
        if (narrowLayout)
            filter["shop_id"] = toStd(rowText(dataItem, "out_shop_id"));
        else
            selectType = 1;
    } else {
        // Date, remark and other fields have no rule here. The field is moved into the shared
        // pick, so nothing after this may use it.
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
        co_return;
    }
    const bool shop = field.idKey == QLatin1String("out_shop_id") || field.idKey == QLatin1String("in_shop_id");
    if (shop) {
        // A shop picked for both sides is refused there, with the bill (and what was scanned into
        // it) as it was, rather than at the next scan.
        const std::string prefix = field.idKey.startsWith(QLatin1String("out")) ? "out_shop_" : "in_shop_";
        // Taken before the picker opens, as the pick overwrites these keys. Only keys that exist
        // are stored, so an absent code comes back as absent and not as an empty text.
        Row before = Row::object();
        for (const char *key : {"id", "code", "name"})
            if (dataItem.contains(prefix + key))
                before[prefix + key] = dataItem[prefix + key];
        changed = [this, before, prefix](const Row &) {
            // Runs after the pick has been written to dataItem. With A as out shop and B as in
            // shop, picking A for the in side makes both ids A: the three in_shop_ keys are
            // erased, B's are put back, and dataChanged stays as it was. Two empty sides do not
            // count as equal.
            const QString out = rowText(dataItem, "out_shop_id").trimmed();
            if (!out.isEmpty() && out == rowText(dataItem, "in_shop_id").trimmed()) {
                // Erasing comes first because restoring writes only the stored keys; a code or
                // name of the refused shop would otherwise stay beside the old id.
                for (const char *key : {"id", "code", "name"})
                    dataItem.erase(prefix + key);
                for (const auto &[key, value] : before.items())
                    dataItem[key] = value;
                repaint();
                MessageUtil::showToast(QStringLiteral("调出店铺和调入店铺不能相同"));
                return;
            }
            dataChanged = true;
        };
    }
    co_await life(selectSimpleItem(field.idKey, field.nameKey, field.route, changed, Row::object(), selectType, filter));
}

Row ShopMoveDetailPageState::goodsPickerArgs(int) const
{
    Row args = Row::object();
    args["priceField"] = toStd(kind().priceField);
    args["priceFields"] = priceFieldList(kind().priceFields);
    args["priceEditable"] = canEditPrice();
    args["discount"] = rowValue(dataItem, "discount");
    args["shopId"] = toStd(rowText(dataItem, "out_shop_id"));
    // The hook runs in the middle: a subclass can override the keys set above, but those set below
    // overwrite whatever it writes.
    addPickerArgs(args);
    args["priceType"] = toStd(appId());
    args["showStock"] = false;
    args["openType"] = 1;
    args["inputStockType"] = -1;
    args["billId"] = toStd(id);
    return args;
}

// The entry panel's counterpart of goodsPickerArgs. Price fields, the right to edit prices, the
// out shop and the stock type must agree in both, or the same goods would be entered under
// different rules depending on the way in.
GoodsEntryPanelArgs ShopMoveDetailPageState::panelArgs() const
{
    GoodsEntryPanelArgs a;
    a.priceField = kind().priceField;
    a.priceFields = kind().priceFields;
    a.priceEditable = canEditPrice();
    a.inputStockType = -1;
    a.shopId = rowText(dataItem, "out_shop_id");
    a.discount = GoodsEntryPanel::partyDiscount(dataItem, "discount");
    return a;
}

// title/code/out shop/date; the task name adds the trimmed out shop id and the date.
QString ShopMoveDetailPageState::shareTitle() const
{
    return BillTitles::shareTitle(title(), dataItem, "out_shop_name");
}

QString ShopMoveDetailPageState::printTaskName() const
{
    return BillTitles::printTaskName(title(), dataItem, "out_shop_id");
}

// ---------------------------------------------------------------- move-out

const BillKind &ShopMoveoutDetailPageState::kind() const { return BillKinds::get(QStringLiteral("shop_moveout")); }

// ---------------------------------------------------------------- move-in

ShopMoveinDetailPageState::ShopMoveinDetailPageState(QObject *parent)
    : ShopMoveDetailPageState(parent)
    , moveout(sourceBillOf(QStringLiteral("shop_movein")))
{
}

const BillKind &ShopMoveinDetailPageState::kind() const { return BillKinds::get(QStringLiteral("shop_movein")); }

// The linked move-out is held in moveout, apart from dataItem, so it is emptied here along with
// the bill.
void ShopMoveinDetailPageState::beforeDoAdd()
{
    moveout->sourceData = Row::object();
    ShopMoveDetailPageState::beforeDoAdd();
}

QList<BillHeaderField> ShopMoveinDetailPageState::headerFields() const
{
    QList<BillHeaderField> fields = ShopMoveDetailPageState::headerFields();
    // Index 3 places the move-out number after the two shops and the date, and before the clerk.
    fields.insert(3, {QStringLiteral("调出单号"), BillHeaderField::Type::Picker, QStringLiteral("moveout_id"),
                      QStringLiteral("moveout_code"), QStringLiteral("/client_shop_moveout_list")});
    return fields;
}

bool ShopMoveinDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    return field.idKey != QLatin1String("moveout_id") || moveout->fieldShown();
}

// Three cases: the move-out number opens the choice of a source bill, a field locked by the link
// ignores the tap, and the rest follow the shared rules.
QCoro::Task<void> ShopMoveinDetailPageState::pickHeaderField(BillHeaderField field)
{
    if (field.idKey == QLatin1String("moveout_id"))
        co_await life(moveout->select());
    else if (moveout->locks(field.idKey))
        co_return; // the shops of a linked bill are its move-out's
    else
        co_await life(ShopMoveDetailPageState::pickHeaderField(std::move(field)));
}

QCoro::Task<void> ShopMoveinDetailPageState::extraInitState()
{
    // Started without waiting, so the page does not hang on this read; beforeSave makes up for it
    // if the mode is still unread by then.
    moveout->startReadingRelateMode();
    co_return;
}

QCoro::Task<bool> ShopMoveinDetailPageState::beforeSave(Row extra)
{
    // Taken before the wait, so that a cancellation during the read is seen afterwards. The same
    // token goes on to shopChecks; calling the base beforeSave would ask for another one.
    const CancelToken token = checkToken();
    // Without a known relate mode the save is refused.
    if (!moveout->relateModeRead && !(co_await life(moveout->readRelateMode(true))))
        co_return false;
    if (token.isCancelled())
        co_return false;
    co_return co_await life(shopChecks(std::move(extra), token));
}

QCoro::Task<void> ShopMoveinDetailPageState::afterReload(Row record)
{
    // While editing, the comparison and the goods checks need the move-out at hand.
    if (editable)
        if (const QString moveoutId = rowText(record, "moveout_id"); !moveoutId.isEmpty())
            co_await life(moveout->load(moveoutId, false));
}

// Covers the bill that was opened for reading: afterReload loads the move-out only while editing,
// so it is fetched when editing begins.
void ShopMoveinDetailPageState::afterEditEntered() { moveout->refreshWhileEditing(); }

void ShopMoveinDetailPageState::addPickerArgs(Row &args) const
{
    args["outShopId"] = toStd(rowText(dataItem, "out_shop_id"));
    args["inShopId"] = toStd(rowText(dataItem, "in_shop_id"));
}

bool ShopMoveinDetailPageState::checkReference() { return moveout->checkReference(); }

// Comes last in shopChecks, so the comparison with the move-out runs only for a bill that has
// passed the other checks.
QCoro::Task<bool> ShopMoveinDetailPageState::checkLast(CancelToken token) { co_return co_await life(moveout->compare(std::move(token))); }

// ---------------------------------------------------------------- lists and filters

BillListDecl shopMoveinListDecl()
{
    BillListDecl d;
    d.appId = QStringLiteral("shop_movein");
    d.title = QStringLiteral("店铺调入单");
    d.selectTitle = QStringLiteral("选择店铺调入单");
    d.searchHint = QStringLiteral("单据单号、店铺编号、店铺名称、仓库编号");
    d.parties = {{QStringLiteral("out_shop_id"), QStringLiteral("全部店铺"), QStringLiteral("/client_shop_list"), QStringLiteral("选择调出店铺")},
                 {QStringLiteral("in_shop_id"), QStringLiteral("全部店铺"), QStringLiteral("/client_shop_list"), QStringLiteral("选择调入店铺")}};
    // Two shop filters side by side: each says which shop it is.
    d.parties[0].label = QStringLiteral("调出");
    d.parties[1].label = QStringLiteral("调入");
    d.titleKey = QStringLiteral("out_shop_name");
    d.cardLines = {{QStringLiteral("in_shop_name")}};
    d.remarkLine = true;
    return d;
}

// Starts as a copy of the move-in list, so a change there, such as a new card line, also reaches
// this one unless it is set again here.
BillListDecl shopMoveoutListDecl()
{
    BillListDecl d = shopMoveinListDecl();
    d.appId = QStringLiteral("shop_moveout");
    d.title = QStringLiteral("店铺调出单");
    d.selectTitle = QStringLiteral("选择店铺调出单");
    // Puts the in shop's filter first. Whole entries are swapped, so each label and select title
    // stays with its own key.
    std::swap(d.parties[0], d.parties[1]);
    return d;
}

// The direction changes only the title. Each name in fields needs a setting under the same key,
// and fields alone gives the order.
BillFilterDecl shopMoveFilterDecl(bool movein)
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = movein ? QStringLiteral("店铺调入过滤条件") : QStringLiteral("店铺调出过滤条件");
    d.fields = {QStringLiteral("code"), QStringLiteral("out_shop_name"), QStringLiteral("in_shop_name"),
                QStringLiteral("created_begin"), QStringLiteral("created_end")};
    d.settings.insert(QStringLiteral("code"), code());
    d.settings.insert(QStringLiteral("out_shop_name"), picker(QStringLiteral("调出店铺"), QStringLiteral("/client_shop_list"),
                                                              QStringLiteral("out_shop_id"), QStringLiteral("out_shop_name")));
    d.settings.insert(QStringLiteral("in_shop_name"), picker(QStringLiteral("调入店铺"), QStringLiteral("/client_shop_list"),
                                                             QStringLiteral("in_shop_id"), QStringLiteral("in_shop_name")));
    d.settings.insert(QStringLiteral("created_begin"), date(QStringLiteral("创建开始日期")));
    d.settings.insert(QStringLiteral("created_end"), date(QStringLiteral("创建截止日期")));
    return d;
}

// ---------------------------------------------------------------- pages

Page *createShopMoveoutDetailPage() { return new BillGoodsEditorPage(new ShopMoveoutDetailPageState()); }
Page *createShopMoveinDetailPage() { return new BillGoodsEditorPage(new ShopMoveinDetailPageState()); }

void registerShopMovePages()
{
    using routes::registerPage;
    registerPage(QStringLiteral("/client_shop_moveout_detail"), [] { return createShopMoveoutDetailPage(); });
    registerPage(QStringLiteral("/client_shop_movein_detail"), [] { return createShopMoveinDetailPage(); });
    // This route is also the picker behind the move-in's 调出单号 field, so the two texts must change
    // together.
    registerPage(QStringLiteral("/client_shop_moveout_list"),
                 [] { return static_cast<Page *>(new ListPage(new BillListPageState(shopMoveoutListDecl()))); });
    registerPage(QStringLiteral("/client_shop_movein_list"),
                 [] { return static_cast<Page *>(new ListPage(new BillListPageState(shopMoveinListDecl()))); });
    // The flag selects the direction: false for the move-out filter, true for the move-in one.
    registerPage(QStringLiteral("/client_shop_moveout_filter"),
                 [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(shopMoveFilterDecl(false)))); });
    registerPage(QStringLiteral("/client_shop_movein_filter"),
                 [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(shopMoveFilterDecl(true)))); });
}
