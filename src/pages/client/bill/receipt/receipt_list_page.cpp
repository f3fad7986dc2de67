#include "pages/client/bill/receipt/receipt_list_page.h"

#include "mixins/wholesale_bill_lists.h"
#include "utils/session/app_util.h"

namespace {

BillListDecl declOf(bool isCompany)
{
    BillListDecl d;
    d.appId = QStringLiteral("receipt");
    d.permAppId = isCompany ? QStringLiteral("app_company_receipt") : QStringLiteral("app_receipt");
    d.title = isCompany ? QStringLiteral("公司收款单") : QStringLiteral("收款单");
    d.selectTitle = QStringLiteral("选择收款单");
    d.searchHint = QStringLiteral("单据单号、客户编号、客户名称");
    d.parties = {{QStringLiteral("salesman_id"), QStringLiteral("全部销售员"), QStringLiteral("/pf_salesman_list"),
                  QStringLiteral("选择销售员")}};
    d.titleKey = QStringLiteral("customer_name");
    return d;
}

} // namespace

ReceiptListPageState::ReceiptListPageState(bool isCompany) : MoneyBillListPageState(declOf(isCompany)), m_isCompany(isCompany) {}

QString ReceiptListPageState::detailPageName() const
{
    return m_isCompany ? QStringLiteral("client_company_receipt_detail") : QStringLiteral("client_receipt_detail");
}

Row ReceiptListPageState::defaultDropDownHeaderItemsData() const
{
    // The company comes after the date, which stays the second item.
    return WholesaleBillLists::withCompanyAfterDate(BillListPageState::defaultDropDownHeaderItemsData(), m_isCompany);
}

QCoro::Task<void> ReceiptListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's receipts first. A failed fetch
    // reaches the list's start-up, which shows it.
    const std::optional<Row> user = co_await AppUtil::getClientUserInfo();
    WholesaleBillLists::presetBoundSalesman(mutableHeaderItems(), user);
    // Opened for one customer: every request and the filter page carry that customer.
    if (Row preset = MoneyListItems::routePartyPreset(startArgs(), "customer_id", "customer_name"); !preset.empty())
        setDataItem(std::move(preset));
}

ReceiptListPage::ReceiptListPage(bool isCompany, QWidget *parent) : MoneyBillListPage(new ReceiptListPageState(isCompany), parent) {}

BillFilterDecl receiptFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("收款单过滤条件");
    d.fields = {QStringLiteral("code"), QStringLiteral("customer_name"), QStringLiteral("balance_account_name")};
    d.settings = {
        {QStringLiteral("code"), code()},
        {QStringLiteral("customer_name"),
         picker(QStringLiteral("客户"), QStringLiteral("/customer_list"), QStringLiteral("customer_id"), QStringLiteral("customer_name"))},
        {QStringLiteral("balance_account_name"), picker(QStringLiteral("付款方式"), QStringLiteral("/client_balance_account_list"),
                                                        QStringLiteral("balance_account_id"), QStringLiteral("balance_account_name"))},
    };
    addDates(d);
    return d;
}
