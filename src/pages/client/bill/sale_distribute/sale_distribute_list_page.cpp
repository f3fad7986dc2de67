/*
 * Builds the list declaration, header items and filter of the warehouse and company distribution
 * lists from shared wholesale helpers, with one boolean choosing the variant. That boolean picks
 * key and title while the state is constructed, and the state keeps it because the header items
 * need it again.
 */
#include "pages/client/bill/sale_distribute/sale_distribute_list_page.h"

#include "mixins/wholesale_bill_lists.h"
#include "utils/cards/num_text.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

namespace {

BillListDecl declOf(bool company)
{
    // Only the key and the first title change with the variant; the third text is the same for
    // both.
    BillListDecl d = WholesaleBillLists::customerGoodsBillDecl(
        company ? QStringLiteral("company_sale_distribute") : QStringLiteral("sale_distribute"),
        company ? QStringLiteral("公司配货单") : QStringLiteral("仓库配货单"), QStringLiteral("选择仓库配货单"));
    d.coloursByStateCode = true;
    d.owedText = QStringLiteral("还有未收款");
    d.owedKey = QStringLiteral("received_money");
    return d;
}

} // namespace

// The base is built before m_company is set, so declOf must read the parameter, not the member.
SaleDistributeListPageState::SaleDistributeListPageState(bool isCompany)
    : BillListPageState(declOf(isCompany)), m_company(isCompany)
{
}

QStringList SaleDistributeListPageState::rowColorStates() const
{
    return {QStringLiteral("draft"),        QStringLiteral("canceled"),     QStringLiteral("finished"),
            QStringLiteral("unprinted"),    QStringLiteral("distributing"), QStringLiteral("debt_printed"),
            QStringLiteral("debt_unprinted")};
}

Row SaleDistributeListPageState::defaultDropDownHeaderItemsData() const
{
    // Salesman, date, (company,) state: the date stays the second item.
    Row items = WholesaleBillLists::withCompanyAfterDate(BillListPageState::defaultDropDownHeaderItemsData(), m_company);
    return items;
}

QCoro::Task<void> SaleDistributeListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's bills first.
    const std::optional<Row> user = co_await life(WholesaleBillLists::userOrTold(life));
    // The optional is handed on unchecked, so a missing user is left to presetBoundSalesman.
    WholesaleBillLists::presetBoundSalesman(mutableHeaderItems(), user);
}


SaleDistributeListPage::SaleDistributeListPage(bool isCompany, QWidget *parent)
    : ListPage(new SaleDistributeListPageState(isCompany), parent)
{
}

BillFilterDecl saleDistributeFilterDecl()
{
    // The dates are added on top of the customer filter's own fields.
    BillFilterDecl d = WholesaleBillLists::customerBillFilter(QStringLiteral("配货单过滤条件"));
    BillFilterFields::addDates(d);
    return d;
}
