/*
 * Builds the declarations behind the purchase receipt and purchase return lists and their filter
 * forms. Each list state passes its declaration to BillListPageState once, in its constructor, so
 * the texts, keys and picker routes are fixed from then on. What varies per opening is the route's
 * arguments: commonInitState stores them in m_args, and extraInitState later turns them into the
 * supplier preset. The filter declarations are separate values that share no state with the lists.
 */
#include "pages/client/bill/purchase_inbound/purchase_inbound_list_page.h"

#include "mixins/report_page_decl.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

namespace {

BillListDecl declOf()
{
    BillListDecl d;
    d.appId = QStringLiteral("purchase_inbound");
    d.priceRight = QStringLiteral("show_purchase_price");
    d.title = QStringLiteral("采购收货单");
    d.selectTitle = QStringLiteral("选择采购收货单");
    d.searchHint = QStringLiteral("单据单号、供应商编号、仓库编号");
    // The supplier is the one party offered as a header item; its id is stored under supplier_id,
    // the key the route preset also uses.
    d.parties = {{QStringLiteral("supplier_id"), QStringLiteral("全部供应商"), QStringLiteral("/client_supplier_list"),
                  QStringLiteral("选择供应商")}};
    d.titleKey = QStringLiteral("supplier_name");
    d.cardLines = {{QStringLiteral("warehouse_name")}};
    d.coloursByStateCode = true;
    d.owedText = QStringLiteral("还有未付款");
    // The key names the amount already paid, not the remainder.
    d.owedKey = QStringLiteral("paid_money");
    return d;
}

} // namespace

PurchaseInboundListPageState::PurchaseInboundListPageState() : BillListPageState(declOf()) {}



namespace {

// The supplier pages open the purchase lists already filtered by their supplier.
Row supplierPreset(const Row &args) { return BillListItems::routeParties(args, {{"supplier_id", "supplier_name"}}); }

} // namespace

// Needs commonInitState to have run first: until then m_args is an empty object and the preset
// would carry no supplier.
QCoro::Task<void> PurchaseInboundListPageState::extraInitState()
{
    setDataItem(supplierPreset(m_args));
    co_return;
}

PurchaseInboundListPage::PurchaseInboundListPage(QWidget *parent) : ListPage(new PurchaseInboundListPageState(), parent) {}

BillFilterDecl purchaseInboundFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("采购收货过滤条件");
    // Each name here has an entry of the same name in the settings below; keep the two in step
    // when adding or removing a field.
    d.fields = {"code", "purchase_code", "warehouse_name", "supplier_name", "created_begin", "created_end"};
    // Starts as a copy of the plain code field and changes only the label, so the bill's own code
    // field keeps its text.
    FilterFieldSettings purchaseCode = code();
    purchaseCode.labelText = QStringLiteral("采购编号");
    d.settings = {
        {"code", code()},
        {"purchase_code", purchaseCode},
        {"warehouse_name", picker(QStringLiteral("仓库"), QStringLiteral("/warehouse_list"), QStringLiteral("warehouse_id"),
                                  QStringLiteral("warehouse_name"))},
        {"supplier_name", picker(QStringLiteral("供应商"), QStringLiteral("/client_supplier_list"), QStringLiteral("supplier_id"),
                                 QStringLiteral("supplier_name"))},
        {"created_begin", date(QStringLiteral("创建开始日期"))},
        {"created_end", date(QStringLiteral("创建截止日期"))},
    };
    return d;
}

// ---- purchase returns ----

namespace {

BillListDecl returnDeclOf()
{
    BillListDecl d;
    d.appId = QStringLiteral("purchase_outbound_return");
    d.priceRight = QStringLiteral("show_purchase_price");
    d.title = QStringLiteral("采购退货单");
    d.selectTitle = QStringLiteral("选择采购退货单");
    d.searchHint = QStringLiteral("单据单号、供应商编号、仓库编号");
    // No supplier item in the header; a supplier handed over by the route still arrives through
    // extraInitState.
    d.parties = {};
    d.titleKey = QStringLiteral("supplier_name");
    d.cardLines = {{QStringLiteral("warehouse_name")}};
    d.owedText = QStringLiteral("还有未退款");
    d.owedKey = QStringLiteral("received_money");
    return d;
}

} // namespace

PurchaseOutboundReturnListPageState::PurchaseOutboundReturnListPageState() : BillListPageState(returnDeclOf()) {}

Row PurchaseOutboundReturnListPageState::defaultDropDownHeaderItemsData() const
{
    // The state first, in every mode (a picker of returns offers drafts at start), then the date.
    Row state = ReportItems::choiceItem(QStringLiteral("state"), {{Row(ListPageStateMixin::allId), QStringLiteral("全部状态")},
                                                                  {Row("1"), QStringLiteral("已退货")},
                                                                  {Row("0"), QStringLiteral("草稿")}});
    state["all_name"] = "全部状态";
    // The chosen id and the shown name are set separately and must agree: "0" is the 草稿 choice
    // above. Changing the starting state means changing both.
    state["currentId"] = "0";
    state["name"] = "草稿";
    Row items = Row::array();
    items.push_back(std::move(state));
    // The date must stay second: dateTypeItemIndex() returns 1, its position in this array.
    items.push_back(BillListItems::dateItem());
    return items;
}

QCoro::Task<void> PurchaseOutboundReturnListPageState::extraInitState()
{
    setDataItem(supplierPreset(m_args));
    co_return;
}

PurchaseOutboundReturnListPage::PurchaseOutboundReturnListPage(QWidget *parent)
    : ListPage(new PurchaseOutboundReturnListPageState(), parent)
{
}

BillFilterDecl purchaseOutboundReturnFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("采购退货过滤条件");
    d.fields = {"code", "warehouse_name", "supplier_name"};
    d.settings = {
        {"code", code()},
        {"warehouse_name", picker(QStringLiteral("仓库"), QStringLiteral("/warehouse_list"), QStringLiteral("warehouse_id"),
                                  QStringLiteral("warehouse_name"))},
        {"supplier_name", picker(QStringLiteral("供应商"), QStringLiteral("/client_supplier_list"), QStringLiteral("supplier_id"),
                                 QStringLiteral("supplier_name"))},
    };
    // Called after both assignments, since each replaces its whole member and would drop anything
    // added earlier.
    addDates(d);
    return d;
}
