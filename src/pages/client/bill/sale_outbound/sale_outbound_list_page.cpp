/*
 * Sets up the sale outbound list in its plain and company variants from one flag. The flag picks
 * the bill declaration given to the base class and later decides whether the header gets its
 * company item. commonInitState has to run before extraInitState, because the latter turns the
 * stored route arguments into the list's data item. The filter declaration is built apart from the
 * state, as the customer bill filter plus two dates.
 */
#include "pages/client/bill/sale_outbound/sale_outbound_list_page.h"

#include "mixins/wholesale_bill_lists.h"
#include "mixins/report_page_decl.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

namespace {

BillListDecl declOf(bool company)
{
    BillListDecl d = WholesaleBillLists::customerGoodsBillDecl(
        company ? QStringLiteral("company_sale_outbound") : QStringLiteral("sale_outbound"),
        company ? QStringLiteral("公司出货单") : QStringLiteral("销售出库单"), QStringLiteral("选择销售出库单"));
    d.owedText = QStringLiteral("还有未收款");
    d.owedKey = QStringLiteral("received_money");
    d.coloursByStateCode = true;
    return d;
}

} // namespace

// The base class is built before m_company is set, so the declaration is made from the parameter
// by a free function and not from the member.
SaleOutboundListPageState::SaleOutboundListPageState(bool isCompany) : BillListPageState(declOf(isCompany)), m_company(isCompany) {}

QStringList SaleOutboundListPageState::rowColorStates() const
{
    return {QStringLiteral("draft"), QStringLiteral("finished"), QStringLiteral("unprinted"), QStringLiteral("debt_printed"),
            QStringLiteral("debt_unprinted")};
}

Row SaleOutboundListPageState::defaultDropDownHeaderItemsData() const
{
    // Salesman, date, (company,) audit state, receipt state: the date stays the second item.
    Row items = WholesaleBillLists::withCompanyAfterDate(BillListPageState::defaultDropDownHeaderItemsData(), m_company);
    Row recv = ReportItems::choiceItem(QStringLiteral("recv_state"), {{Row(allId), QStringLiteral("全部状态")},
                                                                      {Row("0"), QStringLiteral("未收款")},
                                                                      {Row("1"), QStringLiteral("已收款")},
                                                                      {Row("2"), QStringLiteral("已部分收款")},
                                                                      {Row("3"), QStringLiteral("已全部收款")}});
    // The item starts on the choice for all states, so currentId and name have to describe the
    // same choice; a new starting choice means changing both.
    recv["all_name"] = "全部状态";
    recv["currentId"] = allId;
    recv["name"] = "全部状态";
    items.push_back(std::move(recv));
    return items;
}

QCoro::Task<void> SaleOutboundListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's bills first.
    const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
    // The user is an optional and is passed on as it came, so an account without user info is left
    // to presetBoundSalesman. The route's presets are set only after this wait.
    WholesaleBillLists::presetBoundSalesman(mutableHeaderItems(), user);
    // Other pages open the list already filtered by a customer, a warehouse or a goods.
    setDataItem(BillListItems::routeParties(
        m_args, {{"customer_id", "customer_name"}, {"warehouse_id", "warehouse_name"}, {"goods_id", "goods_name"}}));
}

SaleOutboundListPage::SaleOutboundListPage(bool isCompany, QWidget *parent)
    : ListPage(new SaleOutboundListPageState(isCompany), parent)
{
}

BillFilterDecl saleOutboundFilterDecl()
{
    BillFilterDecl d = WholesaleBillLists::customerBillFilter(QStringLiteral("销售出库过滤条件"));
    // Each date needs its key in the field list and, spelt the same, in the settings.
    d.fields << QStringLiteral("created_begin") << QStringLiteral("created_end");
    d.settings.insert(QStringLiteral("created_begin"), BillFilterFields::date(QStringLiteral("创建开始日期")));
    d.settings.insert(QStringLiteral("created_end"), BillFilterFields::date(QStringLiteral("创建截止日期")));
    return d;
}
