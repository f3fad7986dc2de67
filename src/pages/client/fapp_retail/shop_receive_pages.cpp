/*
 * Runs the record page of the shop receipt and registers its routes. A bill may hang on an
 * outbound bill through the shared relation object, which decides whether the link field shows,
 * which header fields are locked, and whether the goods pass a last comparison. The relate mode
 * starts being read when the page opens, and a save that comes sooner waits for it. The checks of
 * a save run in a fixed order, and the first refusal ends it. The list and filter pages come from
 * declarations shared by shop bills with a warehouse.
 */
#include "pages/client/fapp_retail/shop_receive_pages.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_presets.h"
#include "pages/client/fapp_retail/retail_pages.h"
#include "pages/routes/route_table.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/option_util.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QPointer>

namespace {

using BillPresets::hasArg;

} // namespace

ShopReceiveDetailPageState::ShopReceiveDetailPageState()
    : outbound(sourceBillOf(QStringLiteral("shop_receive")))
{
}

const BillKind &ShopReceiveDetailPageState::kind() const { return BillKinds::get(QStringLiteral("shop_receive")); }

QList<BillHeaderField> ShopReceiveDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    // A picker entry gives label, type, id key, name key and the list route it picks from; the
    // date has no name key and no route. headerFieldShown and pickHeaderField recognise fields by
    // the id key, so a key renamed here alone loses its special handling there.
    return {
        {QStringLiteral("出货单号"), T::Picker, QStringLiteral("outbound_id"), QStringLiteral("outbound_code"),
         QStringLiteral("/client_sale_outbound_list")},
        {QStringLiteral("店铺"), T::Picker, QStringLiteral("shop_id"), QStringLiteral("shop_name"), QStringLiteral("/client_shop_list")},
        {QStringLiteral("仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), QStringLiteral("/warehouse_list")},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        {QStringLiteral("营业员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"),
         QStringLiteral("/client_salesman_list")},
        BillHeaderField::remark(),
    };
}

bool ShopReceiveDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    return field.idKey != QLatin1String("outbound_id") || outbound->fieldShown();
}

QCoro::Task<void> ShopReceiveDetailPageState::pickHeaderField(BillHeaderField field)
{
    // The link is picked through the relation, not by the plain picker, so it never reaches the
    // lock test below.
    if (field.idKey == QLatin1String("outbound_id")) {
        co_await life(outbound->select());
        co_return;
    }
    if (outbound->locks(field.idKey))
        co_return; // the shop and the warehouse of a linked bill are its outbound bill's
    if (field.idKey == QLatin1String("salesman_id")) {
        // The bill's shop's clerks, tapped, when narrow; every clerk, pick and confirm, when wide.
        Row filter = Row::object();
        filter["state"] = 1;
        if (narrowLayout)
            filter["shop_id"] = rowValue(dataItem, "shop_id");
        const int selectType = narrowLayout ? 0 : 1;
        // The picked row is ignored by the callback, which just marks the bill as changed.
        co_await life(selectSimpleItem(field.idKey, field.nameKey, field.route, [this](const Row &) { dataChanged = true; },
                                       Row::object(), selectType, filter));
        co_return;
    }
    co_await life(ShopBillDetailPageState::pickHeaderField(std::move(field)));
}

QCoro::Task<void> ShopReceiveDetailPageState::extraInitState()
{
    // Not awaited, so the page does not wait for the answer; beforeSave reads the mode itself when
    // it is still unknown by then.
    outbound->startReadingRelateMode();
    co_return;
}

QCoro::Task<void> ShopReceiveDetailPageState::afterReload(Row record)
{
    // The base gets a copy of the record, because the outbound id is still read from it
    // afterwards. A bill without a link loads nothing.
    co_await life(ShopBillDetailPageState::afterReload(record));
    // While editing, the comparison and the goods checks need the outbound bill at hand.
    if (editable)
        if (const QString outboundId = rowText(record, "outbound_id"); !outboundId.isEmpty())
            co_await life(outbound->load(outboundId, false));
}

// Covers the bill that was opened for viewing and switched to editing later, for which afterReload
// skipped the outbound bill.
void ShopReceiveDetailPageState::afterEditEntered() { outbound->refreshWhileEditing(); }

void ShopReceiveDetailPageState::newBillDefaults(const Row &user)
{
    takeWarehouse(user);
    // Id and name are set together so that the field shows the name of the clerk it holds. Without
    // the argument both keys stay as they are.
    if (hasArg(routeArgs, "salesman_id")) {
        dataItem["salesman_id"] = toStd(rowText(routeArgs, "salesman_id"));
        dataItem["salesman_name"] = toStd(rowText(routeArgs, "salesman_name"));
    }
}

QCoro::Task<bool> ShopReceiveDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    QPointer<ShopReceiveDetailPageState> self(this);
    // Taken before the first wait, so a cancellation during any of the waits below is seen.
    const CancelToken token = checkToken();
    // "必须引用出货单" cannot be checked before the relate mode is known.
    if (!outbound->relateModeRead && !(co_await life(outbound->readRelateMode(true))))
        co_return false;
    // The page may have closed during the wait, so self is tested before any member is touched.
    if (!self || token.isCancelled() || !outbound->checkReference())
        co_return false;
    if (!hasWarehouseShopAndLines())
        co_return false;
    // Having lines is not enough: a bill whose lines carry no quantities is refused too.
    if (!goods.lines().hasQuantities()) {
        MessageUtil::showErrorMessage(QStringLiteral("货品明细不能为空"), true);
        co_return false;
    }
    // Read at every save; its failure reaches the save, which says that the bill was not saved.
    if (!(co_await life(BillHeaderPicks::fieldHeldUnderOption(*this, "must_salesman", BillHeaderPicks::Say::ErrorWithSound, token))) || !self)
        co_return false;
    // Comes last, so the comparison is reached only by a bill that passed all the checks above,
    // and its answer is the answer of the save.
    co_return co_await life(outbound->compare(token));
}

// A saved receipt opens with sizes across on a wide window: a goods first read by its barcode is
// fetched with the entry panel's context, so the grid can place it among its sizes.
std::optional<Row> ShopReceiveDetailPageState::barcodeGoodsLookupContext() const
{
    // Shop and date are read from the bill at the time of the call, so a lookup follows the header
    // as it stands then.
    Row extra = Row::object();
    extra["shop_id"] = rowValue(dataItem, "shop_id");
    extra["bill_date"] = rowValue(dataItem, "bill_date");
    extra["price_type"] = toStd(appId());
    extra["bill_id"] = toStd(id);
    return extra;
}

// ---------------------------------------------------------------- list and filter

BillListDecl shopReceiveListDecl() { return shopWarehouseBillListDecl(QStringLiteral("shop_receive"), QStringLiteral("店铺收货单")); }

BillFilterDecl shopReceiveFilterDecl() { return shopWarehouseBillFilterDecl(QStringLiteral("店铺收货单过滤条件")); }

// ---------------------------------------------------------------- pages

Page *createShopReceiveDetailPage() { return new BillGoodsEditorPage(new ShopReceiveDetailPageState()); }

void registerShopReceivePages()
{
    using routes::registerPage;
    registerPage(QStringLiteral("/client_shop_receive_detail"), [] { return createShopReceiveDetailPage(); });
    // The cast gives this factory the same return type as the one above. A page is built when the
    // factory is called, not at registration.
    registerPage(QStringLiteral("/client_shop_receive_list"),
                 [] { return static_cast<Page *>(new ListPage(new BillListPageState(shopReceiveListDecl()))); });
    registerPage(QStringLiteral("/client_shop_receive_filter"),
                 [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(shopReceiveFilterDecl()))); });
}
