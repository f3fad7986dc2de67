/*
 * Sets up the payment and fee lists, their filters and the routes of all these pages from
 * declarations, leaving the loading to the base classes. Payments and payable fees share one state
 * class, told apart by the kind's row that BillKinds::get finds; the two receivable lists share
 * another, told apart by isCompany. Presets from the route or the user record enter through
 * extraInitState. Each route's factory makes a new state or declaration and wraps it in a page.
 */
#include "pages/client/bill/payment/payment_lists.h"

#include "mixins/wholesale_bill_lists.h"
#include "pages/client/bill/payable_fee/payable_fee_detail_page.h"
#include "pages/client/bill/payment/payment_detail_page.h"
#include "pages/client/bill/receivable_fee/receivable_fee_detail_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

#include <array>

namespace {

// The list's names are its kind's row: the title, the search hint.
BillListDecl supplierDeclOf(const BillKind &kind)
{
    BillListDecl d;
    d.appId = kind.appId;
    // An appId of "payment" gives "app_payment".
    d.permAppId = QStringLiteral("app_") + kind.appId;
    d.title = kind.title;
    d.selectTitle = QStringLiteral("选择") + kind.title;
    d.searchHint = kind.listSearchHint;
    // No party goes into the header, which holds just the state and the date; a supplier comes in
    // by the route preset or the filter page.
    d.parties = {};
    d.titleKey = QStringLiteral("supplier_name");
    return d;
}

BillListDecl receivableDeclOf(bool isCompany)
{
    // Both variants pass "receivable_fee"; only the title here and the permission id below depend
    // on isCompany.
    BillListDecl d = WholesaleBillLists::customerBillDecl(QStringLiteral("receivable_fee"),
                                                          isCompany ? QStringLiteral("公司应收费用单") : QStringLiteral("应收费用单"),
                                                          QStringLiteral("选择应收费用单"));
    d.permAppId = isCompany ? QStringLiteral("app_company_receivable_fee") : QStringLiteral("app_receivable_fee");
    return d;
}

} // namespace

// m_kind is not bound yet while the base class is being built, so the row is looked up once for
// the declaration and once for the member. As m_kind is a reference, the row has to outlive the
// page.
SupplierMoneyListPageState::SupplierMoneyListPageState(const QString &appId)
    : MoneyBillListPageState(supplierDeclOf(BillKinds::get(appId))), m_kind(BillKinds::get(appId))
{
}

Row SupplierMoneyListPageState::defaultDropDownHeaderItemsData() const
{
    // The state first in every mode (a picker offers drafts at start); the date stays second.
    Row items = Row::array();
    items.push_back(MoneyListItems::draftStateItem(m_kind.listSavedName));
    // dateTypeItemIndex returns 1 for this place; an item inserted before the date would have to
    // move that index too.
    items.push_back(BillListItems::dateItem());
    return items;
}

QCoro::Task<void> SupplierMoneyListPageState::extraInitState()
{
    // A supplier page opens the payments filtered by its supplier.
    if (m_kind.listTakesRouteSupplier) {
        Row preset = MoneyListItems::routePartyPreset(startArgs(), "supplier_id", "supplier_name");
        // An empty preset is not written, so the data item keeps what it held.
        if (!preset.empty())
            setDataItem(std::move(preset));
    }
    // Nothing is awaited here; this statement is what makes the function a coroutine that can
    // return a Task.
    co_return;
}

ReceivableFeeListPageState::ReceivableFeeListPageState(bool isCompany)
    : CompanyMoneyListPageState(receivableDeclOf(isCompany), isCompany)
{
}

QCoro::Task<void> ReceivableFeeListPageState::extraInitState()
{
    // Without the user record the list still loads, for every salesman, and says why.
    const std::optional<Row> user = co_await life(WholesaleBillLists::userOrTold(life));
    // Unlike the order list, which stops its load on a failed read, this passes an empty user on
    // and returns normally.
    WholesaleBillLists::presetBoundSalesman(mutableHeaderItems(), user);
}

namespace {

// 单据编号, the party and one more picker, then the four dates.
BillFilterDecl filterDecl(const QString &title, const std::array<QStringList, 2> &pickers)
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = title;
    d.fields = {QStringLiteral("code")};
    d.settings = {{QStringLiteral("code"), code()}};
    // Each list must hold all four texts, since p[3] is read unconditionally.
    for (const QStringList &p : pickers) {
        // label, route, id field, name field
        d.fields << p[3];
        // The name key is the field's name in both fields and settings: for kSupplier that is
        // supplier_name, while supplier_id goes to the picker alone.
        d.settings.insert(p[3], picker(p[0], p[1], p[2], p[3]));
    }
    addDates(d);
    return d;
}

const QStringList kSupplier{QStringLiteral("供应商"), QStringLiteral("/client_supplier_list"), QStringLiteral("supplier_id"),
                            QStringLiteral("supplier_name")};
const QStringList kFeeItem{QStringLiteral("费用项目"), QStringLiteral("/client_fee_item_list"), QStringLiteral("item_id"),
                           QStringLiteral("item_name")};

} // namespace

BillFilterDecl paymentFilterDecl()
{
    // The fields come out as code, supplier_name and balance_account_name, followed by what
    // addDates adds.
    return filterDecl(QStringLiteral("付款单过滤条件"),
                      {kSupplier, {QStringLiteral("付款方式"), QStringLiteral("/client_balance_account_list"), QStringLiteral("balance_account_id"),
                                   QStringLiteral("balance_account_name")}});
}

BillFilterDecl payableFeeFilterDecl()
{
    return filterDecl(QStringLiteral("应付费用过滤条件"), {kSupplier, kFeeItem});
}

BillFilterDecl receivableFeeFilterDecl()
{
    return filterDecl(QStringLiteral("应收费用过滤条件"),
                      {QStringList{QStringLiteral("客户"), QStringLiteral("/customer_list"), QStringLiteral("customer_id"),
                                   QStringLiteral("customer_name")},
                       kFeeItem});
}

void registerPaymentPages()
{
    using routes::registerPage;
    // Takes the common base pointer, so the supplier and the receivable states both fit.
    auto list = [](MoneyBillListPageState *state) { return static_cast<Page *>(new MoneyBillListPage(state)); };
    auto filter = [](BillFilterDecl decl) { return static_cast<Page *>(new FilterPage(new BillFilterPageState(std::move(decl)))); };
    registerPage(QStringLiteral("/client_payment_detail"), [] { return createPaymentDetailPage(); });
    // The helper is captured by value because the factory can run after registerPaymentPages has
    // returned and its locals are gone.
    registerPage(QStringLiteral("/client_payment_list"), [list] { return list(new SupplierMoneyListPageState(QStringLiteral("payment"))); });
    registerPage(QStringLiteral("/client_payment_filter"), [filter] { return filter(paymentFilterDecl()); });
    registerPage(QStringLiteral("/client_payable_fee_detail"), [] { return createPayableFeeDetailPage(); });
    registerPage(QStringLiteral("/client_payable_fee_list"),
                 [list] { return list(new SupplierMoneyListPageState(QStringLiteral("payable_fee"))); });
    registerPage(QStringLiteral("/client_payable_fee_filter"), [filter] { return filter(payableFeeFilterDecl()); });
    // The flag alone separates the plain editor from the company one, as it does for the two lists
    // below.
    registerPage(QStringLiteral("/client_receivable_fee_detail"), [] { return createReceivableFeeDetailPage(false); });
    registerPage(QStringLiteral("/client_company_receivable_fee_detail"), [] { return createReceivableFeeDetailPage(true); });
    registerPage(QStringLiteral("/client_receivable_fee_list"), [list] { return list(new ReceivableFeeListPageState(false)); });
    registerPage(QStringLiteral("/client_company_receivable_fee_list"), [list] { return list(new ReceivableFeeListPageState(true)); });
    // The one filter route for receivable fees; there is no company counterpart.
    registerPage(QStringLiteral("/client_receivable_fee_filter"), [filter] { return filter(receivableFeeFilterDecl()); });
}
