// The payment and fee lists against the sandbox: each list's first request (variants, open types,
// the supplier preset, the bound salesman and a failed user record), cards and slide actions by
// right, and the three filter pages' fields and round trips.
#include "common/money_list_test.h"
#include "common/recording_navigator.h"
#include "pages/client/bill/payment/payment_lists.h"
#include "utils/session/app_util.h"

using testsupport::runTask;
using json = sandbox::json;

namespace {

// Extends the shared fixture with one helper. The tests that load a list follow the same path:
// prepare the user record, rights or faults, build a page state, start it and wait, then check
// both what it posted to the sandbox and what it exposes for display. Each state is disposed
// explicitly at the end of its use.
class PaymentListTest : public MoneyListTest
{
protected:
    // Flattens the header items to "id=name" strings in their own order, so a single list
    // comparison checks which items are present, their order and their labels. An item with id
    // "state" and name "草稿" becomes "state=草稿".
    static QStringList itemNames(const ListPageStateMixin &state)
    {
        QStringList names;
        for (const Row &item : state.headerItems())
            names << rowText(item, "id") + QLatin1Char('=') + rowText(item, "name");
        return names;
    }
};

// Lets a table row name a list without holding a live page state, so each loop can build a fresh
// one at the right moment.
enum class L { Payment, PayableFee, ReceivableFee, CompanyReceivableFee };

std::unique_ptr<BillListPageState> makeList(L l)
{
    // The company list leaves the switch and is built by the final return, which also gives the
    // function a result on every path. A new enumerator needs its own case, since a value without
    // one would also get the company list.
    switch (l) {
    case L::Payment:
        return std::make_unique<SupplierMoneyListPageState>(QStringLiteral("payment"));
    case L::PayableFee:
        return std::make_unique<SupplierMoneyListPageState>(QStringLiteral("payable_fee"));
    case L::ReceivableFee:
        return std::make_unique<ReceivableFeeListPageState>(false);
    case L::CompanyReceivableFee:
        break;
    }
    return std::make_unique<ReceivableFeeListPageState>(true);
}

} // namespace

TEST_F(PaymentListTest, FirstRequestsAsEachListAsksThem)
{
    // The user, args and filter texts are JSON, parsed inside the loop. The filter is compared
    // whole, so an unexpected extra key fails a case just as a missing one does; the receivable
    // fee picker relies on this to show that no "state" is sent. The detail field holds the route
    // without its leading slash.
    struct Case {
        const char *name;
        L list;
        const char *user;
        const char *args;
        const char *method;
        const char *filter;
        bool noColumns;
        const char *title;
        QStringList items;
        const char *perm;
        const char *detail;
    } cases[] = {
        {"payments, no arguments", L::Payment, R"({"id": "9"})", "{}", "payment.list",
         R"({"keywords": "", "state": "0", "date_type": "month"})", true, "付款单", {"state=草稿", "date_type=本月"}, "app_payment",
         "client_payment_detail"},
        {"payments of one supplier without a name", L::Payment, R"({"id": "9"})", R"({"supplier_id": "1"})", "payment.list",
         R"({"supplier_id": "1", "supplier_name": "1", "keywords": "", "state": "0", "date_type": "month"})", true, "付款单",
         {"state=草稿", "date_type=本月"}, "app_payment", "client_payment_detail"},
        {"paid payments over a custom range", L::Payment, R"({"id": "9"})",
         R"({"state": "1", "date_type": "custom", "begin_date": "2024-01-01", "end_date": "2024-01-31"})", "payment.list",
         R"({"begin_date": "2024-01-01", "end_date": "2024-01-31", "keywords": "", "state": "1", "date_type": "custom"})", true,
         "付款单", {"state=已付款", "date_type=自定义"}, "app_payment", "client_payment_detail"},
        {"payments as a picker still start on drafts", L::Payment, R"({"id": "9"})", R"({"openType": 2})", "payment.list",
         R"({"keywords": "", "_type_": "select", "state": "0", "date_type": "month"})", true, "选择付款单", {"state=草稿", "date_type=本月"},
         "app_payment", "client_payment_detail"},
        {"payable fees", L::PayableFee, R"({"id": "9"})", "{}", "payable_fee.list",
         R"({"keywords": "", "state": "0", "date_type": "month"})", true, "应付费用单", {"state=草稿", "date_type=本月"},
         "app_payable_fee", "client_payable_fee_detail"},
        {"receivable fees, no bound salesman", L::ReceivableFee, R"({"id": "9"})", "{}", "receivable_fee.list",
         R"({"keywords": "", "date_type": "month", "state": "0"})", false, "应收费用单",
         {"salesman_id=全部销售员", "date_type=本月", "state=未审核"}, "app_receivable_fee", "client_receivable_fee_detail"},
        {"receivable fees of a bound salesman", L::ReceivableFee,
         R"({"id": "9", "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "郑海峰"})", "{}", "receivable_fee.list",
         R"({"keywords": "", "salesman_id": "1", "date_type": "month", "state": "0"})", false, "应收费用单",
         {"salesman_id=郑海峰", "date_type=本月", "state=未审核"}, "app_receivable_fee", "client_receivable_fee_detail"},
        {"company receivable fees post the plain entity", L::CompanyReceivableFee, R"({"id": "9"})", "{}", "receivable_fee.list",
         R"({"keywords": "", "date_type": "month", "state": "0"})", false, "公司应收费用单",
         {"salesman_id=全部销售员", "date_type=本月", "company_id=全部公司", "state=未审核"}, "app_company_receivable_fee",
         "client_company_receivable_fee_detail"},
        {"receivable fees as a picker: no state", L::ReceivableFee, R"({"id": "9"})", R"({"openType": 1})", "receivable_fee.list",
         R"({"keywords": "", "_type_": "select", "date_type": "month"})", false, "选择应收费用单",
         {"salesman_id=全部销售员", "date_type=本月"}, "app_receivable_fee", "client_receivable_fee_detail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the list is built and started, because the expected preset depends on it.
        // With bind_pf_salesman_id "1" the filter gains salesman_id "1" and the header shows 郑海峰;
        // without it the key is absent and the header shows 全部销售员.
        AppUtil::clientUserInfo = Row::parse(c.user);
        // Drops the requests of the previous case, otherwise the count of one below and the index
        // 0 on the rights request would pick up old entries.
        sandbox().clearRequests();
        auto state = makeList(c.list);
        startAndWait(*state, Row::parse(c.args));
        const std::vector<Row> bodies = listBodies(c.method);
        // Exactly one list request means that starting the page does not load twice. It is an
        // ASSERT because the lines below index bodies[0].
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0]["filter"], Row::parse(c.filter));
        EXPECT_EQ(bodies[0]["nocolumns"], c.noColumns);
        EXPECT_EQ(bodies[0]["app_id"], toStd(state->appId()));
        EXPECT_EQ(bodies[0]["from"], "corvane");
        EXPECT_EQ(state->appTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(itemNames(*state), c.items);
        // The rights are read under the list's own app id even where the entity is shared: the
        // company list posts receivable_fee.list but asks for app_company_receivable_fee.
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], c.perm);
        // Forgets earlier navigation so that calls()[0] is the detail page opened on the next
        // line.
        nav.clear();
        runTask(state->gotoDetail(QStringLiteral("1"), Row::parse(R"({"id": "1"})")));
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls()[0].route, QLatin1Char('/') + QString::fromLatin1(c.detail));
        EXPECT_EQ(nav.calls()[0].args["id"], "1");
        EXPECT_TRUE(state->rowColorStates().isEmpty()); // no legend
        state->dispose();
    }
}

TEST_F(PaymentListTest, AFailedUserRecordIsShownAndTheReceivableFeesLoadWithoutThePreset)
{
    RecordingOverlay overlay;
    // With no client user held, the page has to request user.get, which is the call the fault
    // below makes fail.
    AppUtil::clientUserInfo.reset();
    AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id": "9"})");
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "用户读取失败";
    sandbox().setFault(sandbox::Server::Client, "user.get", down);
    ReceivableFeeListPageState state(false);
    startAndWait(state);
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("用户读取失败")));
    const std::vector<Row> bodies = listBodies("receivable_fee.list");
    ASSERT_EQ(bodies.size(), 1u);
    // The key must be missing altogether, not sent with a blank value.
    EXPECT_FALSE(bodies[0]["filter"].contains("salesman_id"));
    // Rows arrived, so the failed user record did not stop the list itself from loading.
    EXPECT_GT(state.rowCount(), 0);
    state.dispose();
}

TEST_F(PaymentListTest, CardsShowAmountsByRightAndOnlyDraftsSlideToDelete)
{
    // The cases separate the two rights: show_amount alone reveals amounts but gives no delete,
    // del alone gives delete but hides amounts, isadmin grants both and an empty record grants
    // neither.
    struct Case {
        const char *name;
        L list;
        json perms;
        bool money;
        bool del;
    } cases[] = {
        {"payment admin", L::Payment, json{{"isadmin", true}}, true, true},
        {"payment show_amount", L::Payment, json{{"show_amount", true}}, true, false},
        {"payable fee del only", L::PayableFee, json{{"del", true}}, false, true},
        {"receivable fee nothing", L::ReceivableFee, json::object(), false, false},
        {"company receivable fee admin", L::CompanyReceivableFee, json{{"isadmin", true}}, true, true},
    };
    // Chosen for its awkward values: the date carries a zone suffix that the card must cut to
    // 2026-12-16, and -12.5 must appear as ¥-12.50. It names both a supplier and a customer, so
    // the title shows which of the two a list picks.
    const Row draft = Row::parse(R"({"id": "2", "code": "FK0002", "state": 0, "bill_date": "2026-12-16+08:00", "amount": -12.5,
                                     "supplier_name": "广州华纺制衣厂", "customer_name": "宁波潮流前线"})");
    // With state 1 this row must offer no slide action even to an admin, which shows that the
    // right alone is not enough.
    const Row saved = Row::parse(R"({"id": "1", "code": "FK0001", "state": 1, "bill_date": "2026-12-15", "amount": 1200})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = makeList(c.list);
        // All four apps get the same rights, so a case need not say which one its list reads. This
        // has to happen before the start, when the rights are requested.
        for (const char *perm : {"app_payment", "app_payable_fee", "app_receivable_fee", "app_company_receivable_fee"})
            sandbox().setPerm(perm, c.perms);
        startAndWait(*state);
        EXPECT_EQ(state->canShowMoney(), c.money);
        // Without the money right the whole amount line goes, along with its line break, leaving
        // two lines instead of three.
        EXPECT_EQ(state->itemSubTitle(draft), c.money ? "FK0002\n2026-12-16\n¥-12.50" : "FK0002\n2026-12-16");
        EXPECT_EQ(state->itemTitle(draft), c.list == L::Payment || c.list == L::PayableFee ? "广州华纺制衣厂" : "宁波潮流前线");
        EXPECT_EQ(state->draftLabel(), "草稿");
        EXPECT_TRUE(state->itemIsDraft(draft));
        EXPECT_FALSE(state->itemIsDraft(saved));
        EXPECT_EQ(state->slidableActions(draft).size(), c.del ? 1 : 0);
        EXPECT_TRUE(state->slidableActions(saved).isEmpty());
        state->dispose();
    }
}

TEST_F(PaymentListTest, TheFilterPagesFieldsAndTheirRoundTrip)
{
    // Each page has two picker fields, described as party and other by the name field shown, the
    // id field stored with it and the route that opens for choosing. For payments the party is
    // supplier_name, supplier_id and /client_supplier_list.
    struct Case {
        const char *name;
        BillFilterDecl decl;
        const char *title;
        QStringList fields;
        const char *partyField, *partyId, *partyRoute;
        const char *otherField, *otherId, *otherRoute;
    } cases[] = {
        {"payment", paymentFilterDecl(), "付款单过滤条件",
         {"code", "supplier_name", "balance_account_name", "bill_begin", "bill_end", "created_begin", "created_end"}, "supplier_name",
         "supplier_id", "/client_supplier_list", "balance_account_name", "balance_account_id", "/client_balance_account_list"},
        {"payable fee", payableFeeFilterDecl(), "应付费用过滤条件",
         {"code", "supplier_name", "item_name", "bill_begin", "bill_end", "created_begin", "created_end"}, "supplier_name", "supplier_id",
         "/client_supplier_list", "item_name", "item_id", "/client_fee_item_list"},
        {"receivable fee", receivableFeeFilterDecl(), "应收费用过滤条件",
         {"code", "customer_name", "item_name", "bill_begin", "bill_end", "created_begin", "created_end"}, "customer_name", "customer_id",
         "/customer_list", "item_name", "item_id", "/client_fee_item_list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillFilterPageState page(c.decl);
        EXPECT_EQ(page.title(), QString::fromUtf8(c.title));
        // An ordered comparison, so moving a field on the page fails here as well as adding or
        // removing one.
        EXPECT_EQ(page.formFields(), c.fields);
        const auto settings = page.fieldSettings();
        EXPECT_EQ(settings["code"].maxLength, 20);
        EXPECT_FALSE(settings["code"].clearable);
        for (const auto &[field, idField, route] : {std::tuple{c.partyField, c.partyId, c.partyRoute},
                                                    std::tuple{c.otherField, c.otherId, c.otherRoute}}) {
            const FilterFieldSettings &s = settings[QString::fromLatin1(field)];
            // The name cannot be typed over, which would leave it out of step with its id, but it
            // can still be cleared.
            EXPECT_TRUE(s.readOnly && s.clearable) << field;
            EXPECT_EQ(s.tapParams["idField"], idField);
            EXPECT_EQ(s.tapParams["nameField"], field);
            EXPECT_EQ(s.tapParams["pageName"], route);
        }
        for (const char *date : {"bill_begin", "bill_end", "created_begin", "created_end"})
            EXPECT_TRUE(settings[QString::fromLatin1(date)].isDateField) << date;
    }

    // The payment list hands its supplier preset to the filter page; the page's result replaces it.
    SupplierMoneyListPageState state(QStringLiteral("payment"));
    startAndWait(state, Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"));
    // Must be scripted before the button is tapped, as it stands in for what the filter page
    // returns. It has no supplier_id, so that key's absence from the next request proves the
    // preset was replaced and not merged.
    nav.scriptResult(Row::parse(R"({"code": "FK0003", "balance_account_id": "2", "balance_account_name": "银行转账", "supplier_name": ""})"));
    // Removes the list request made at start, which would otherwise satisfy the wait below before
    // any reload.
    sandbox().clearRequests();
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_payment_filter");
    // Only the supplier preset is handed over; the keywords, state and date_type sent with the
    // first request are not part of it.
    EXPECT_EQ(nav.calls().back().args["dataItem"], Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"));
    // Waits for both the request and the end of loading, so that the next tap does not begin while
    // the reload is still running.
    ASSERT_TRUE(waitFor([&] { return !listBodies("payment.list").empty() && !state.isLoading(); }));
    const Row filter = listBodies("payment.list").back()["filter"];
    EXPECT_EQ(filter["code"], "FK0003");
    EXPECT_EQ(filter["balance_account_id"], "2");
    EXPECT_FALSE(filter.contains("supplier_id"));
    // A cancelled filter page changes nothing and does not reload.
    nav.scriptResult(std::nullopt);
    // The reload above left a payment.list request behind, which would break the check that none
    // follows a cancel.
    sandbox().clearRequests();
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_payment_filter");
    EXPECT_TRUE(listBodies("payment.list").empty());
    state.dispose();

    // The receivable fee lists, the company one too, open the one filter page.
    ReceivableFeeListPageState company(true);
    startAndWait(company);
    // An empty optional plays a filter page closed without a result.
    nav.scriptResult(std::nullopt);
    runTask(company.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_receivable_fee_filter");
    // Nothing before the first result (no customer or other preset on these lists).
    const Row first = rowValue(nav.calls().back().args, "dataItem");
    // Either form counts as no preset: a null value or an object without keys.
    EXPECT_TRUE(first.is_null() || first.empty());
    company.dispose();
}
