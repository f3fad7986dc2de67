/*
 * Builds the receipt list and its company variant from one declaration, and declares the filter
 * page. The page hands its flag to the state, which turns it into the declaration and leaves the
 * running of the list to its base class. At start-up the state first awaits the user record, then
 * presets the salesman, then the customer of the route.
 */
#include "pages/client/bill/receipt/receipt_list_page.h"

#include "mixins/wholesale_bill_lists.h"
#include "utils/session/app_util.h"

namespace {

BillListDecl declOf(bool isCompany)
{
    // Both lists keep the kind "receipt"; the title here and the permission id below tell the two
    // declarations apart.
    BillListDecl d = WholesaleBillLists::customerBillDecl(
        QStringLiteral("receipt"), isCompany ? QStringLiteral("公司收款单") : QStringLiteral("收款单"), QStringLiteral("选择收款单"));
    d.permAppId = isCompany ? QStringLiteral("app_company_receipt") : QStringLiteral("app_receipt");
    return d;
}

} // namespace

ReceiptListPageState::ReceiptListPageState(bool isCompany) : CompanyMoneyListPageState(declOf(isCompany), isCompany) {}

QCoro::Task<void> ReceiptListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's receipts first. A failed fetch
    // reaches the list's start-up, which shows it.
    const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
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
    // Each name listed here has an entry under the same key in settings; keep the two in step.
    d.fields = {QStringLiteral("code"), QStringLiteral("customer_name"), QStringLiteral("balance_account_name")};
    d.settings = {
        {QStringLiteral("code"), code()},
        {QStringLiteral("customer_name"),
         picker(QStringLiteral("客户"), QStringLiteral("/customer_list"), QStringLiteral("customer_id"), QStringLiteral("customer_name"))},
        {QStringLiteral("balance_account_name"), picker(QStringLiteral("付款方式"), QStringLiteral("/client_balance_account_list"),
                                                        QStringLiteral("balance_account_id"), QStringLiteral("balance_account_name"))},
    };
    // Stays after the assignments above, which would otherwise overwrite whatever it adds to them.
    addDates(d);
    return d;
}
