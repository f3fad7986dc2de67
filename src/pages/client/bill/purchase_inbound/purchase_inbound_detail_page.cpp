#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_titles.h"
#include "mixins/goods_entry_step.h"
#include "mixins/goods_picker_args.h"
#include "mixins/record_page_state.h"
#include "utils/http/app_error.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QCheckBox>
#include <QDate>
#include <QPointer>
#include <QTimer>
#include <unordered_map>

namespace {

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

bool truthy(const Row &v) { return OptionSetting::toBool(v); }

using BillPresets::hasArg;

const char *const kSelectBySupplier = "purchase_inbound_select_goods_by_supplier";
const char *const kImportMode = "purchase_inbound_import_mode";

} // namespace

PurchaseInboundDetailPageState::PurchaseInboundDetailPageState(QObject *parent) : BillCommonMixinEx(parent) {}

const BillKind &PurchaseInboundDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("purchase_inbound"));
}

const SourceBillLink &PurchaseInboundDetailPageState::purchaseLink()
{
    static const SourceBillLink link{QStringLiteral("采购单"), QStringLiteral("收货"), QStringLiteral("采购"),
                                     QStringLiteral("收货明细和采购明细不一致")};
    return link;
}

bool PurchaseInboundDetailPageState::relatePurchase() const
{
    return importMode == QLatin1String("relate_purchase") || mustRelatePurchase();
}

// ---- opening ----

QCoro::Task<void> PurchaseInboundDetailPageState::extraInitState()
{
    // Not awaited: the bill opens at once; a save awaits them when they have not come yet.
    RecordPageState::start([](QPointer<PurchaseInboundDetailPageState> self) -> QCoro::Task<void> {
        co_await self->initOptionSetting();
    }(QPointer<PurchaseInboundDetailPageState>(this)));
    co_return;
}

QCoro::Task<bool> PurchaseInboundDetailPageState::initOptionSetting()
{
    const CancelToken token = pageToken();
    try {
        const QStringList ids{QLatin1String(kSelectBySupplier), QLatin1String(kImportMode)};
        const QHash<QString, Row> contents = co_await OptionSetting::getOptionContents(ids);
        if (token.isCancelled())
            co_return false;
        showNonSupplier = !truthy(contents.value(QLatin1String(kSelectBySupplier)));
        importMode = jsonText(contents.value(QLatin1String(kImportMode)));
        optionsRead = true;
        repaint();
        co_return true;
    } catch (...) {
        // The receipt still opens; the user is told, and the save asks again.
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return false;
}

QCoro::Task<void> PurchaseInboundDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    useUnitPrice = false;
    if (editable && !rowText(dataItem, "purchase_id").isEmpty())
        RecordPageState::start(loadPurchaseData(rowText(dataItem, "purchase_id"), false));
    repaint();
    co_return;
}

void PurchaseInboundDetailPageState::afterEditEntered()
{
    const QString purchaseId = rowText(dataItem, "purchase_id");
    if (!purchaseId.isEmpty())
        RecordPageState::start(loadPurchaseData(purchaseId, false));
}

void PurchaseInboundDetailPageState::beforeDoAdd()
{
    dataItem = Row::object();
    id.clear();
    goods.lines().clear();
    purchaseData = Row::object();
    useUnitPrice = false;
    repaint();
}

QCoro::Task<void> PurchaseInboundDetailPageState::initAfterDoAdd()
{
    // Presets and a copy belong to the opening only: 新增 of a saved bill starts a plain receipt.
    const Row args = routeArgs;
    const Row &handed = rowValue(args, "dataItem");
    if (handed.is_object()) {
        // A copy: the record and goods of the other bill, dated today, linked to no order and
        // without the money and account of the bill it came from.
        dataItem = handed;
        for (const char *key : {"id", "code", "state", "detail", "sizes", "size_count", "cuser_name"})
            dataItem.erase(key);
        for (const QString &key : kind().copyDropKeys)
            dataItem.erase(toStd(key));
        dataItem["bill_date"] = toStd(today());
        dataItem["purchase_id"] = "";
        dataItem["purchase_code"] = "";
        const Row &goodsMap = rowValue(args, "selectedDatasMap");
        goods.setSelectedDatasMapData(goodsMap.is_object() ? goodsMap : Row::object());
        repaint();
        co_return;
    }
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    BillPresets::takeParty(dataItem, args, user, "warehouse_id", "warehouse_name", "default_warehouse_id", "default_warehouse_name");
    BillPresets::takeSupplier(dataItem, args, user);
    dataItem["bill_date"] = toStd(today());
    repaint();
    // Started for an order (the purchase module's 收货): the order is taken over as the order
    // picker takes one, once; 新增 later starts a plain receipt.
    const QString purchaseId = rowText(args, "purchase_id");
    if (!purchaseId.isEmpty()) {
        routeArgs.erase("purchase_id");
        co_await loadPurchaseData(purchaseId, true);
    }
    BillPresets::openRouteGoods(*this, args);
    co_return;
}

// ---- header ----

QList<BillHeaderField> PurchaseInboundDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    return {
        {QStringLiteral("采购单号"), T::Picker, QStringLiteral("purchase_id"), QStringLiteral("purchase_code"), {}},
        {QStringLiteral("供应商"), T::Picker, QStringLiteral("supplier_id"), QStringLiteral("supplier_name"), {}},
        {QStringLiteral("收货仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), {}},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        BillHeaderField::remark(),
    };
}

// 采购单号 belongs to the order link: shown with a linked order, or while editing when linking is on.
bool PurchaseInboundDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    if (field.idKey != QLatin1String("purchase_id"))
        return true;
    return !rowText(dataItem, "purchase_code").isEmpty() || (editable && relatePurchase());
}

QCoro::Task<void> PurchaseInboundDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    if (key == QLatin1String("purchase_id"))
        co_await selectPurchase();
    else if (key == QLatin1String("supplier_id"))
        co_await selectSupplier();
    else if (key == QLatin1String("warehouse_id"))
        co_await selectWarehouse();
    else
        co_await BillCommonMixinEx::pickHeaderField(std::move(field));
}

QCoro::Task<void> PurchaseInboundDetailPageState::selectSupplier()
{
    // The supplier of a linked receipt is the order's.
    if (!editable || !rowText(dataItem, "purchase_id").isEmpty())
        co_return;
    Row extra = Row::object();
    extra["supplier_discount"] = "discount";
    // Another supplier leaves the lines and their prices as they are.
    co_await pickSupplier(std::move(extra), nullptr);
}

QCoro::Task<void> PurchaseInboundDetailPageState::selectWarehouse()
{
    co_await BillHeaderPicks::pick(*this, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), QStringLiteral("/warehouse_list"));
}

// ---- purchase order ----

QCoro::Task<void> PurchaseInboundDetailPageState::selectPurchase()
{
    if (!editable || !relatePurchase())
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const CancelToken token = pageToken();
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    if (!rowText(dataItem, "purchase_id").isEmpty())
        selected.push_back(toStd(rowText(dataItem, "purchase_id")));
    args["selectedItems"] = std::move(selected);
    Row filter = Row::object();
    filter["state"] = 1;
    filter["for"] = "purchase_inbound";
    filter["supplier_id"] = toStd(rowText(dataItem, "supplier_id"));
    filter["exclude_purchase_inbound_id"] = toStd(id);
    args["filter"] = std::move(filter);
    const std::optional<Row> picked = co_await nav->push(QStringLiteral("/client_purchase_list"), std::move(args));
    if (!picked || token.isCancelled() || rowText(*picked, "id").isEmpty())
        co_return;
    co_await loadPurchaseData(rowText(*picked, "id"), true);
}

namespace {

struct PurchaseRead {
    Row bill;
    bool importDetail = false;
};

// The order and, for an import, whether its goods come along: both read before anything of the
// receipt changes.
QCoro::Task<PurchaseRead> readPurchase(PurchaseInboundDetailPageState *page, QString purchaseId, bool import)
{
    PurchaseRead r;
    Row body = Row::object();
    body["id"] = toStd(purchaseId);
    body["extra"] = Row::object();
    body["extra"]["for"] = "purchase_inbound";
    body["extra"]["exclude_purchase_inbound_id"] = toStd(page->id);
    QCoro::Task<Row> request = page->post(QStringLiteral("purchase.get"), std::move(body));
    r.bill = co_await std::move(request);
    if (!r.bill.is_object())
        r.bill = Row::object();
    if (import) {
        const std::optional<bool> detail =
            co_await OptionSetting::getOptionSettingContentBool(page->kind().option("relate_import_detail"));
        r.importDetail = detail.value_or(false);
    }
    co_return r;
}

} // namespace

QCoro::Task<void> PurchaseInboundDetailPageState::loadPurchaseData(QString purchaseId, bool import)
{
    const CancelToken token = pageToken();
    LoadingScope loading;
    std::optional<PurchaseRead> read = co_await Util::execFuture(readPurchase(this, purchaseId, import));
    if (!read || token.isCancelled())
        co_return;
    // The reply is the page's from here: moved in, not copied (an order of some thousand rows).
    applyPurchaseData(std::move(read->bill), import, read->importDetail);
}

void PurchaseInboundDetailPageState::applyPurchaseData(Row bill, bool import, bool importDetail)
{
    purchaseData = bill.is_object() ? std::move(bill) : Row::object();
    if (!import) {
        repaint();
        return;
    }
    dataItem["purchase_id"] = toStd(rowText(purchaseData, "id"));
    dataItem["purchase_code"] = toStd(rowText(purchaseData, "code"));
    for (const char *key : {"supplier_id", "supplier_code", "supplier_name"})
        dataItem[key] = toStd(rowText(purchaseData, key));
    // Without the import option the receipt starts without goods; the goods store keeps the size
    // groups of the lines it holds. The order's entries are lent to the map the store copies, and
    // given back after: one copy of an order of some thousand rows instead of two. A later entry
    // of the same goods takes the earlier one's place.
    Row goodsMap = Row::object();
    auto &lent = goodsMap.get_ref<Row::object_t &>(); // its entries in order, each under its id
    std::vector<size_t> lentFrom;                      // per entry of the map: its index in the order
    const bool hadDetail = purchaseData.contains("detail");
    Row &detail = purchaseData["detail"];
    if (importDetail && detail.is_array()) {
        std::unordered_map<std::string, size_t> position;
        for (size_t i = 0; i < detail.size(); ++i) {
            Row &e = detail[i];
            if (!e.is_object())
                continue;
            std::string id = toStd(GoodsLines::trimmedId(rowValue(e, "id")));
            const auto [at, added] = position.try_emplace(id, lent.size());
            if (added) {
                lent.emplace_back(std::move(id), std::move(e));
                lentFrom.push_back(i);
                continue;
            }
            Row &held = (lent.begin() + std::ptrdiff_t(at->second))->second;
            detail[lentFrom[at->second]] = std::move(held);
            held = std::move(e);
            lentFrom[at->second] = i;
        }
    }
    goods.setSelectedDatasMapData(goodsMap);
    for (size_t n = 0; n < lent.size(); ++n)
        detail[lentFrom[n]] = std::move((lent.begin() + std::ptrdiff_t(n))->second);
    if (!hadDetail)
        purchaseData.erase("detail");
    dataChanged = true;
    repaint();
}

void PurchaseInboundDetailPageState::checkRelateGoods(const QString &goodsId, const QString &colorId, const QString &sizeId,
                                                      const QString &goodsCode)
{
    if (rowText(dataItem, "purchase_id").isEmpty())
        return;
    purchaseLink().checkRelateGoods(rowValue(purchaseData, "detail"), goodsId, colorId, sizeId, goodsCode);
}

std::vector<Row> PurchaseInboundDetailPageState::purchaseDifferences() const
{
    return SourceBillLink::differences(goods.lines(), rowValue(purchaseData, "detail"));
}

QCoro::Task<bool> PurchaseInboundDetailPageState::checkEqualPurchaseData()
{
    if (rowText(dataItem, "purchase_id").isEmpty())
        co_return true;
    QCoro::Task<bool> check =
        purchaseLink().checkEqual(purchaseDifferences(), kind().option("relate_check_equal"), goods.differenceGridView);
    co_return co_await std::move(check);
}

// ---- goods entry ----

bool PurchaseInboundDetailPageState::checkBeforeInput()
{
    return BillHeaderPicks::partiesChosen(*this, {"supplier_id", "warehouse_id"}, BillHeaderPicks::Say::Error);
}

Row PurchaseInboundDetailPageState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = "purchase_inbound";
    filter["supplier_id"] = rowValue(dataItem, "supplier_id");
    filter["show_non_supplier"] = showNonSupplier;
    return filter;
}

Row PurchaseInboundDetailPageState::goodsLookupExtra() const
{
    Row extra = Row::object();
    extra["show_stock"] = !rowText(dataItem, "warehouse_id").isEmpty();
    extra["warehouse_id"] = rowValue(dataItem, "warehouse_id");
    extra["price_type"] = "purchase_inbound";
    extra["supplier_id"] = rowValue(dataItem, "supplier_id");
    return extra;
}

QCoro::Task<void> PurchaseInboundDetailPageState::initPriceFields()
{
    const CancelToken token = pageToken();
    try {
        co_await ClientConfig::initConfig();
        if (!token.isCancelled())
            priceFields = ClientConfig::purchaseInboundMenuPrices;
    } catch (...) {
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
}

GoodsEntryPanelArgs PurchaseInboundDetailPageState::panelArgs() const
{
    GoodsEntryPanelArgs a;
    a.priceField = kind().priceField;
    a.priceFields = priceFields;
    a.priceEditable = editable && canEditPrice();
    a.discount = GoodsEntryPanel::partyDiscount(dataItem, "supplier_discount");
    a.supplierId = rowText(dataItem, "supplier_id");
    a.inputStockType = -1;
    return a;
}

QCoro::Task<void> PurchaseInboundDetailPageState::selectAddGoods()
{
    if (!editable || !checkBeforeInput())
        co_return;
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const CancelToken token = pageToken();
    co_await initPriceFields();
    if (token.isCancelled())
        co_return;
    GoodsPickerArgs picker = GoodsPickerArgs::of(*this, kind().priceField, priceFields);
    picker.place = toStd(rowText(dataItem, "warehouse_id"));
    picker.inputStockType = -1;
    picker.allStockFilter = true;
    Row args = Row::object();
    args["selectedDatasMap"] = goods.lines().toMap();
    args = picker.into(std::move(args));
    const std::optional<Row> picked = co_await nav->push(QStringLiteral("/client_bill_select_goods"), std::move(args));
    if (!picked || !picked->is_object() || token.isCancelled())
        co_return;
    if (!goods.checkRelatePicked(*picked))
        co_return;
    goods.setSelectedDatasMapData(*picked);
}

QCoro::Task<void> PurchaseInboundDetailPageState::changeDetailDataBase(QString goodsId)
{
    GoodsEntryStep step;
    step.lookupContext = [this](int) -> QCoro::Task<Row> { co_return goodsLookupExtra(); };
    step.loadingWhileLookup = true;
    step.initPriceFields = [this] { return initPriceFields(); };
    step.panelArgs = [this] { return panelArgs(); };
    co_await openGoodsEntryStep(*this, std::move(goodsId), std::move(step));
}

// ---- saving ----

// The editor shows no paid-money field: a saved receipt sends back what it was loaded with, as a
// number, or null when that is none.
QCoro::Task<bool> PurchaseInboundDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = pageToken();
    auto refuse = [](const QString &text) { MessageUtil::showToast(text); };
    // A save right after opening must not pass over "必须引用采购单" because the option has
    // not arrived yet.
    if (!optionsRead && !(co_await initOptionSetting()))
        co_return false;
    if (token.isCancelled())
        co_return false;
    if (mustRelatePurchase() && rowText(dataItem, "purchase_id").isEmpty()) {
        refuse(QStringLiteral("必须引用采购单"));
        co_return false;
    }
    if (rowText(dataItem, "warehouse_id").isEmpty()) {
        refuse(QStringLiteral("仓库不能为空"));
        co_return false;
    }
    if (goods.lines().size() == 0) {
        refuse(QStringLiteral("没有明细数据，不能保存"));
        co_return false;
    }
    const Row detail = goods.getDetailForSave();
    if (!detail.is_array() || detail.empty()) {
        refuse(QStringLiteral("货品明细不能为空"));
        co_return false;
    }
    co_return co_await checkEqualPurchaseData();
}

// ---- paying the supplier ----

bool PurchaseInboundDetailPageState::canPayMoney() const
{
    return !id.isEmpty() && (truthy(rowValue(perms, "isadmin")) || truthy(rowValue(perms, "pay_money"))) && !isDraft();
}

QCoro::Task<void> PurchaseInboundDetailPageState::toPayMultiPay()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const CancelToken token = pageToken();
    Row args = Row::object();
    args["supplier_id"] = toStd(rowText(dataItem, "supplier_id"));
    args["supplier_name"] = toStd(rowText(dataItem, "supplier_name"));
    args["purchase_inbound_id"] = toStd(id);
    co_await nav->push(QStringLiteral("/client_payment_detail"), std::move(args));
    if (!token.isCancelled() && !id.isEmpty())
        co_await Util::execFuture(reload(true));
}

QList<BillMenuItem> PurchaseInboundDetailPageState::appBarExtraActions()
{
    QList<BillMenuItem> items;
    if (!loading && !editable && canPayMoney())
        items << BillMenuItem{QStringLiteral("pay"), QStringLiteral("付款"), [this] { RecordPageState::start(toPayMultiPay()); }};
    // The label names the prices shown now; a tap shows the others.
    if (!editable && !loading && !id.isEmpty() && goods.lines().size() > 0)
        items << BillMenuItem{QStringLiteral("priceSwitch"), useUnitPrice ? QStringLiteral("吊牌价") : QStringLiteral("结算价"), [this] {
                                  useUnitPrice = !useUnitPrice;
                                  repaint();
                              }};
    return items;
}

// ---- printing ----

Row PurchaseInboundDetailPageState::getPrintExtra() const
{
    Row extra = Row::object();
    extra["useUnitPrice"] = useUnitPrice;
    return extra;
}

QString PurchaseInboundDetailPageState::printTaskName() const
{
    return BillTitles::printTaskName(QStringLiteral("采购收货"), dataItem, "supplier_id", false);
}

QString PurchaseInboundDetailPageState::shareTitle() const
{
    return BillTitles::shareTitle(QStringLiteral("采购收货"), dataItem, "supplier_name");
}

Page *createPurchaseInboundDetailPage()
{
    return new BillGoodsEditorPage(new PurchaseInboundDetailPageState());
}
