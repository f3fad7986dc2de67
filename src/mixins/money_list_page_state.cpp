/*
 * Builds the header items, card bodies and editor page names of the money bill lists. The helpers
 * in MoneyListItems shape single header items, while the two classes adjust what BillListPageState
 * gives them, the company flag choosing between two variants of one list.
 */
#include "mixins/money_list_page_state.h"

#include "mixins/report_page_decl.h"
#include "mixins/wholesale_bill_lists.h"

namespace MoneyListItems {

Row draftStateItem(const QString &savedName)
{
    Row item = ReportItems::choiceItem(QStringLiteral("state"), {{Row(ListPageStateMixin::allId), QStringLiteral("全部状态")},
                                                                 {Row("1"), savedName},
                                                                 {Row("0"), QStringLiteral("草稿")}});
    item["all_name"] = "全部状态";
    // currentId and name have to describe the same choice, here "0" and 草稿.
    item["currentId"] = "0";
    item["name"] = "草稿";
    return item;
}

Row routePartyPreset(const Row &args, const char *idKey, const char *nameKey)
{
    return BillListItems::routeParties(args, {{idKey, nameKey}});
}

bool presetBoundSalesman(Row &item, const Row &user)
{
    const QString salesman = rowText(user, "bind_pf_salesman_id");
    if (salesman.isEmpty())
        return false;
    item["currentId"] = toStd(salesman);
    item["name"] = toStd(rowText(user, "bind_pf_salesman_name"));
    return true;
}

} // namespace MoneyListItems

std::optional<ListCardBody> MoneyBillListPageState::itemCardBody(const Row &row) const
{
    ListCardBody body;
    body.left << rowText(row, "code") << BillListItems::cardDate(row);
    body.right << (canShowMoney() ? BillListItems::cardMoney(row) : QString());
    // Points at the first line on the right, which is why that line is appended even when it is
    // empty.
    body.moneyLine = 0;
    return body;
}

CompanyMoneyListPageState::CompanyMoneyListPageState(BillListDecl decl, bool isCompany)
    : MoneyBillListPageState(std::move(decl)), m_isCompany(isCompany)
{
}

QString CompanyMoneyListPageState::detailPageName() const
{
    // With the appId "receipt" this gives client_receipt_detail, or client_company_receipt_detail
    // on the company's list.
    return QStringLiteral("client_") + (m_isCompany ? QStringLiteral("company_") : QString()) + appId() + QStringLiteral("_detail");
}

Row CompanyMoneyListPageState::defaultDropDownHeaderItemsData() const
{
    return WholesaleBillLists::withCompanyAfterDate(BillListPageState::defaultDropDownHeaderItemsData(), m_isCompany);
}
