// The sale outbound lists against the sandbox: the first request of both variants (bound
// salesman, company item, month's unaudited bills), the filter page round trip, picker mode, the
// swipe delete on drafts, money by right.
#include "common/bill_list_test_helpers.h"
#include "pages/client/bill/sale_outbound/sale_outbound_list_page.h"
#include "utils/session/app_util.h"
#include "widgets/list/filter_page.h"

using testsupport::runTask;

namespace {

// Runs the list page states headless against the sandbox server and judges them by the requests
// they sent and the values they expose. A test builds a state, lets startAndWait load it with
// optional route parameters, reads the recorded bodies through listBodies and disposes the state
// at the end. Permissions, scripted navigation results and entity data must be in place before the
// step that uses them. The last tests check the filter page's declaration on its own and take
// pictures of both pages.
class OutboundListTest : public BoundSalesmanListTest
{
};

} // namespace

// Runs the same steps for both variants, which differ in list method, title, permission id and one
// header item.
TEST_F(OutboundListTest, FirstRequestOfBothVariants)
{
    struct Case {
        bool company;
        const char *method;
        const char *filter;
        const char *title;
        const char *perm;
    } cases[] = {
        {false, "sale_outbound.list", R"({"keywords": "", "salesman_id": "3", "date_type": "month", "state": "0"})", "销售出库单",
         "app_sale_outbound"},
        {true, "company_sale_outbound.list", R"({"keywords": "", "salesman_id": "3", "date_type": "month", "state": "0"})",
         "公司出货单", "app_company_sale_outbound"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        // The request log outlives a loop pass. Without clearing it, the lookup of the first
        // permission request in the second pass would find the one from the first.
        sandbox().clearRequests();
        SaleOutboundListPageState state(c.company);
        startAndWait(state, Row::parse(R"({"customer_id": "C1"})"));
        const std::vector<Row> bodies = listBodies(c.method);
        // Stops the test here unless there is exactly one body, because bodies[0] is read below.
        ASSERT_EQ(bodies.size(), 1u);
        // The route's customer (a missing name is the id), then the search and the header items.
        Row expected = Row::parse(R"({"customer_id": "C1", "customer_name": "C1"})");
        // The merged object holds six keys: two for the customer and four from the case. It is
        // compared whole, so an extra key in the request fails as well as a missing one.
        expected.update(Row::parse(c.filter));
        Row filter = bodies[0]["filter"];
        EXPECT_EQ(filter, expected);
        // The list request carries the app id without the "app_" prefix; the permission request
        // below carries it with the prefix.
        EXPECT_EQ(bodies[0]["app_id"], c.company ? "company_sale_outbound" : "sale_outbound");
        EXPECT_EQ(state.appTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], c.perm);
        QStringList ids;
        for (const Row &item : state.headerItems())
            ids << rowText(item, "id");
        // The company variant adds company_id in third place. recv_state is offered in the header
        // of both, yet the first filter has no such key.
        EXPECT_EQ(ids, c.company ? QStringList({"salesman_id", "date_type", "company_id", "state", "recv_state"})
                                 : QStringList({"salesman_id", "date_type", "state", "recv_state"}));
        // The header shows the bound salesman by name, while the filter sends the id "3".
        EXPECT_EQ(rowText(state.headerItems()[0], "name"), "周三");
        state.dispose();
    }
}

TEST_F(OutboundListTest, FilterPageRoundTripAndPickerMode)
{
    SaleOutboundListPageState state;
    startAndWait(state);
    // Queued before the tap, since the filter page opened by it returns this row as its result.
    nav.scriptResult(Row::parse(R"({"code": "XS01", "customer_id": "C2", "customer_name": "宁波潮流前线"})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_sale_outbound_filter");
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // The last body is the reload after the filter page; the load at the start also sent one,
    // without a code.
    const Row filter = listBodies("sale_outbound.list").back()["filter"];
    EXPECT_EQ(filter["code"], "XS01");
    EXPECT_EQ(filter["customer_id"], "C2");
    state.dispose();

    // As a picker: no state item, the select title, "_type_": "select".
    sandbox().clearRequests();
    SaleOutboundListPageState picker;
    startAndWait(picker, Row::parse(R"({"openType": 1, "selectType": 0})"));
    EXPECT_EQ(picker.appTitle(), "选择销售出库单");
    const Row body = listBodies("sale_outbound.list").back();
    // The key must be absent altogether, where the ordinary list sends "0" by default.
    EXPECT_FALSE(body["filter"].contains("state"));
    EXPECT_EQ(body["filter"]["_type_"], "select");
    picker.dispose();
}

TEST_F(OutboundListTest, DraftsSwipeToDeleteAndMoneyNeedsItsRight)
{
    // The second row leaves "del" out, which counts as no right to delete. The third names neither
    // right, and isadmin alone grants both.
    struct Case {
        const char *perms;
        bool money, deletes;
    } cases[] = {
        {R"({"isadmin": false, "show_amount": true, "del": true})", true, true},
        {R"({"isadmin": false, "show_amount": false})", false, false},
        {R"({"isadmin": true})", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        // Set before the state starts, so that its load gets this case's rights.
        sandbox().setPerm("app_sale_outbound", Row::parse(c.perms));
        SaleOutboundListPageState state;
        startAndWait(state);
        EXPECT_EQ(state.canShowMoney(), c.money);
        const Row draft = Row::parse(R"({"id": "1", "state": 0, "customer_name": "岚曜", "amount": 100, "received_money": 20})");
        const Row audited = Row::parse(R"({"id": "2", "state": 1})");
        auto has = [](const QList<SlidableActionDesc> &actions) {
            for (const SlidableActionDesc &a : actions)
                if (a.type == QLatin1String("delete"))
                    return true;
            return false;
        };
        EXPECT_EQ(has(state.slidableActions(draft)), c.deletes);
        // Holds in all three cases: not even an administrator gets the delete action on a bill
        // with state 1.
        EXPECT_FALSE(has(state.slidableActions(audited)));
        // The draft's amount of 100 appears as ¥100.00 in the subtitle only with the money right.
        EXPECT_EQ(state.itemSubTitle(draft).contains(QStringLiteral("¥100.00")), c.money);
        state.dispose();
    }
}

// Needs no fixture or server, as the page state is built from the declaration alone.
TEST(OutboundFilterTest, FieldsInOrderWithTheirPickers)
{
    BillFilterPageState page(saleOutboundFilterDecl());
    EXPECT_EQ(page.title(), "销售出库过滤条件");
    // Compares the whole list, so a field added, dropped or moved fails here.
    EXPECT_EQ(page.formFields(), (QStringList{"code", "warehouse_name", "customer_name", "region_name", "freight_mode_name",
                                              "goods_code", "created_begin", "created_end"}));
    const auto fields = page.fieldSettings();
    EXPECT_EQ(fields.value("code").maxLength, 20);
    EXPECT_EQ(rowText(fields.value("region_name").tapParams, "pageName"), "/client_region_list");
    EXPECT_EQ(rowText(fields.value("goods_code").tapParams, "resNameField"), "code");
    EXPECT_TRUE(fields.value("created_end").isDateField);
}

TEST_F(OutboundListTest, PicturesOfTheListAsCardsAndGridAndOfTheFilterPage)
{
    // One draft is partly paid (1000 of 2051) and one finished bill is paid in full (1416 of
    // 1416), so the pictures cover both. Both rows carry salesman_id "3", the id the list filters
    // by at first.
    ASSERT_TRUE(sandbox().loadEntity("sale_outbound", Row::parse(R"({"extra": {"code_prefix": "XS", "fixedLeftColumns": 2, "showSn": true,
        "columns": [{"field": "code", "title": "单据编号"}, {"field": "bill_date", "title": "日期"},
                    {"field": "customer_name", "title": "客户"}, {"field": "quantity", "title": "数量", "numeric": true},
                    {"field": "amount", "title": "金额", "numeric": true}]},
        "sum_fields": ["quantity", "amount"], "rows": [
        {"id": "1", "code": "XS0001", "state": 0, "state_code": "draft", "bill_date": "2026-12-15", "customer_name": "杭州衣尚服饰店",
         "warehouse_name": "总仓", "salesman_id": "3", "quantity": 33, "amount": 2051, "received_money": 1000},
        {"id": "2", "code": "XS0002", "state": 1, "state_code": "finished", "bill_date": "2026-12-10", "customer_name": "宁波潮流前线",
         "warehouse_name": "总仓", "salesman_id": "3", "quantity": 24, "amount": 1416, "received_money": 1416}]})")));
    shootListAtWidths<SaleOutboundListPage>([] { return std::make_unique<SaleOutboundListPage>(false); }, "/client_sale_outbound_list",
                                            {400, 1280}, 2, QStringLiteral("outbound_list"));
    // The filter page is given values for the code and the customer, so its picture shows filled
    // fields beside empty ones.
    shootFilterPage(saleOutboundFilterDecl(), "/client_sale_outbound_filter",
                    R"({"code": "XS01", "customer_id": "1", "customer_name": "杭州衣尚服饰店"})", "销售出库过滤条件",
                    QStringLiteral("outbound_filter"));
}
