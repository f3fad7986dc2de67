/*
 * Sets up the notice list and the return list, each as a declaration plus a state class, and
 * declares the fields of their two filter pages. The BillListDecl built in the anonymous namespace
 * goes through ReturnListPageState to the list base, while that class keeps the preset step both
 * lists share. commonInitState has to store the route arguments before extraInitState runs, or the
 * customer and warehouse presets would find nothing. The create functions join a new state to a
 * ListPage.
 */
#include "pages/client/bill/sale_inbound_return/return_list_pages.h"

#include "mixins/money_list_page_state.h"
#include "mixins/report_page_decl.h"
#include "mixins/wholesale_bill_lists.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

namespace {

using WholesaleBillLists::salesmanParty;

BillListDecl noticeDecl()
{
    BillListDecl d = WholesaleBillLists::customerGoodsBillDecl(QStringLiteral("customer_return_notice"), QStringLiteral("退货通知单"),
                                                               QStringLiteral("选择退货通知单"));
    d.coloursByStateCode = true;
    return d;
}

// One builder serves both return lists: the flag changes the bill key and the title, while 选择销售退货单
// is the same for both.
BillListDecl returnDecl(bool company)
{
    BillListDecl d = WholesaleBillLists::customerGoodsBillDecl(
        company ? QStringLiteral("company_sale_inbound_return") : QStringLiteral("sale_inbound_return"),
        company ? QStringLiteral("公司退货单") : QStringLiteral("销售退货单"), QStringLiteral("选择销售退货单"));
    // These two belong together: the text marks a return not paid back in full, and the key names
    // the row field with the money paid so far, the same key the return editor uses for its money.
    d.owedText = QStringLiteral("还有未退款");
    d.owedKey = QStringLiteral("paid_money");
    d.coloursByStateCode = true;
    return d;
}

} // namespace

// presetsParties is false for the notice list and true for the return lists; it decides whether
// extraInitState goes on to the route's customer and warehouse.
ReturnListPageState::ReturnListPageState(BillListDecl decl, bool presetsParties)
    : BillListPageState(std::move(decl)), m_presetsParties(presetsParties)
{
}

QCoro::Task<void> ReturnListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's bills first; the list still opens
    // with the route's presets when the user record could not be read.
    const std::optional<Row> user = co_await life(WholesaleBillLists::userOrTold(life));
    // The user is passed on even when the read gave nothing, and no early return follows, so a
    // failed read does not cost the list its party presets.
    WholesaleBillLists::presetBoundSalesman(mutableHeaderItems(), user);
    // The notice list stops here and leaves m_args unused. For the return lists each pair below
    // names an id key and its name key, so a route with customer_id and customer_name opens the
    // list on that customer.
    if (!m_presetsParties)
        co_return;
    // The customer and warehouse pages open the list filtered by themselves.
    setDataItem(BillListItems::routeParties(m_args, {{"customer_id", "customer_name"}, {"warehouse_id", "warehouse_name"}}));
}

// ---- the notice list ----

CustomerReturnNoticeListPageState::CustomerReturnNoticeListPageState() : ReturnListPageState(noticeDecl(), false) {}

Row CustomerReturnNoticeListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    items.push_back(BillListItems::partyItem(salesmanParty()));
    items.push_back(BillListItems::dateItem());
    // The state in every mode: a picker of notices offers drafts at start too.
    items.push_back(MoneyListItems::draftStateItem(QStringLiteral("已退货")));
    return items;
}

// ---- the wholesale return lists ----

SaleInboundReturnListPageState::SaleInboundReturnListPageState(bool isCompany)
    : ReturnListPageState(returnDecl(isCompany), true), m_company(isCompany)
{
}

QStringList SaleInboundReturnListPageState::rowColorStates() const
{
    return {QStringLiteral("draft"), QStringLiteral("finished"), QStringLiteral("unprinted"), QStringLiteral("debt_printed"),
            QStringLiteral("debt_unprinted")};
}

// The company item depends on m_company and the state item on the open type. A company list being
// browsed gets salesman, date, company and state; the plain list opened as a picker gets salesman
// and date.
Row SaleInboundReturnListPageState::defaultDropDownHeaderItemsData() const
{
    Row base = Row::array();
    base.push_back(BillListItems::partyItem(salesmanParty()));
    base.push_back(BillListItems::dateItem());
    Row items = WholesaleBillLists::withCompanyAfterDate(base, m_company);
    // The audit state only while browsing.
    if (openType() == 0)
        items.push_back(BillListItems::stateItem());
    return items;
}


Page *createCustomerReturnNoticeListPage() { return new ListPage(new CustomerReturnNoticeListPageState()); }

// The flag reaches both the declaration and m_company, so the title, the bill key and the company
// header item change together.
Page *createSaleInboundReturnListPage(bool isCompany) { return new ListPage(new SaleInboundReturnListPageState(isCompany)); }

// ---- filter pages ----

namespace {

// This helper and the next two serve both filter declarations, which keeps the route and the id
// and name keys of these pickers the same on both pages.
FilterFieldSettings warehouseField()
{
    return BillFilterFields::picker(QStringLiteral("仓库"), QStringLiteral("/warehouse_list"), QStringLiteral("warehouse_id"),
                                    QStringLiteral("warehouse_name"));
}

FilterFieldSettings customerField()
{
    return BillFilterFields::picker(QStringLiteral("客户"), QStringLiteral("/customer_list"), QStringLiteral("customer_id"),
                                    QStringLiteral("customer_name"));
}

FilterFieldSettings returnModeField()
{
    return BillFilterFields::picker(QStringLiteral("退货方式"), QStringLiteral("/client_return_mode_list"), QStringLiteral("return_mode_id"),
                                    QStringLiteral("return_mode_name"));
}

} // namespace

BillFilterDecl customerReturnNoticeFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("退货通知过滤条件");
    // Each name here needs an entry under the same spelling in the settings below. Pickers are
    // listed by their name key, so warehouse_name and not warehouse_id.
    d.fields = {"code", "warehouse_name", "customer_name", "return_mode_name", "created_begin", "created_end"};
    d.settings = {
        {"code", code()},
        {"warehouse_name", warehouseField()},
        {"customer_name", customerField()},
        {"return_mode_name", returnModeField()},
        {"created_begin", date(QStringLiteral("创建开始日期"))},
        {"created_end", date(QStringLiteral("创建截止日期"))},
    };
    return d;
}

BillFilterDecl saleInboundReturnFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("销售退货过滤条件");
    d.fields = {"code", "warehouse_name", "customer_name", "region_name", "return_mode_name", "goods_code", "created_begin", "created_end"};
    FilterFieldSettings goods = picker(QStringLiteral("货号"), QStringLiteral("/client_goods_list"), QStringLiteral("goods_id"),
                                       QStringLiteral("goods_code"));
    // Set before the settings are filled, because the entry below takes a copy of goods. The
    // filter's own name key is goods_code, while the goods list is given code as the name field.
    goods.tapParams["resNameField"] = "code";
    d.settings = {
        {"code", code()},
        {"warehouse_name", warehouseField()},
        {"customer_name", customerField()},
        {"region_name", picker(QStringLiteral("客户区域"), QStringLiteral("/client_region_list"), QStringLiteral("region_id"),
                               QStringLiteral("region_name"))},
        {"return_mode_name", returnModeField()},
        {"goods_code", goods},
        {"created_begin", date(QStringLiteral("创建开始日期"))},
        {"created_end", date(QStringLiteral("创建截止日期"))},
    };
    return d;
}
