// The distribution lists against the sandbox: the first request of both variants (bound salesman,
// company item, this month's unaudited bills), a failed user read, the picker of the outbound
// editor, 还有未收款, the swipe delete of drafts, the seven row states, the filter page round trip
// and the pictures of the cards, the grid and the filter page.
#include "common/bill_list_test_helpers.h"
#include "pages/client/bill/sale_distribute/sale_distribute_list_page.h"
#include "utils/session/app_util.h"
#include "widgets/list/filter_page.h"

using testsupport::runTask;

namespace {

// Adds nothing to its base, which supplies the bound salesman (id 3, 周三) that the expectations
// below rely on. The name gives these tests a suite of their own.
class DistributeListTest : public BoundSalesmanListTest
{
};

// Ids in header order, so comparing the result checks the position of each item as well as its
// presence.
QStringList itemIds(const SaleDistributeListPageState &state)
{
    QStringList ids;
    for (const Row &item : state.headerItems())
        ids << rowText(item, "id");
    return ids;
}

} // namespace

// Both variants share one state class and differ by the constructor flag. The flag has to reach
// the entity, the app id, the permission request, the title and the detail route, while the filter
// page stays shared.
TEST_F(DistributeListTest, FirstRequestOfBothVariants)
{
    for (const bool company : {false, true}) {
        SCOPED_TRACE(company);
        // The permission check below reads request 0. Without clearing, the company pass would
        // find the request left by the warehouse pass there.
        sandbox().clearRequests();
        SaleDistributeListPageState state(company);
        startAndWait(state);
        const std::string entity = company ? "company_sale_distribute" : "sale_distribute";
        const std::vector<Row> bodies = listBodies(entity + ".list");
        ASSERT_EQ(bodies.size(), 1u);
        // The whole filter is compared, so an extra key fails too. The company variant shows a
        // company_id item yet sends no company_id until one is chosen, and the preset state is the
        // string "0", not a number.
        EXPECT_EQ(bodies[0]["filter"], Row::parse(R"({"keywords": "", "salesman_id": "3", "date_type": "month", "state": "0"})"));
        EXPECT_EQ(bodies[0]["app_id"], entity);
        EXPECT_EQ(state.appTitle(), company ? "公司配货单" : "仓库配货单");
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_" + entity);
        // The company item goes between the date and the state, so the indexes 0 and 1 used below
        // mean the same item in both variants.
        EXPECT_EQ(itemIds(state), company ? QStringList({"salesman_id", "date_type", "company_id", "state"})
                                          : QStringList({"salesman_id", "date_type", "state"}));
        EXPECT_EQ(rowText(state.headerItems()[0], "name"), "周三");
        EXPECT_EQ(rowText(state.headerItems()[1], "name"), "本月");
        EXPECT_EQ(state.detailPageName(), QStringLiteral("/client_") + QString::fromStdString(entity) + QStringLiteral("_detail"));
        // One filter page for both.
        EXPECT_EQ(state.filterPageName(), "/client_sale_distribute_filter");
        EXPECT_EQ(state.rowColorStates(), (QStringList{"draft", "canceled", "finished", "unprinted", "distributing",
                                                       "debt_printed", "debt_unprinted"}));
        state.dispose();
    }
}

// A user record that cannot be read is told, and the list still loads, without the preset.
TEST_F(DistributeListTest, AFailedUserReadIsShownAndTheListLoadsWithoutThePreset)
{
    // With no client user record held, the state has to ask for it through user.get, where the
    // fault set below answers. Both must be in place before the state starts.
    AppUtil::clientUserInfo.reset();
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "用户信息读取失败";
    // The tenant user is known; the account set's user record is asked for and fails.
    AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id": "9"})");
    sandbox().setFault(sandbox::Server::Client, "user.get", down);
    SaleDistributeListPageState state;
    startAndWait(state);
    // Besides waiting for the load, this guards bodies[0] below, which would be out of range if
    // the failed read had stopped the list request.
    ASSERT_TRUE(waitFor([&] { return listBodies("sale_distribute.list").size() == 1u; }));
    const std::vector<Row> bodies = listBodies("sale_distribute.list");
    // The key must be absent altogether, not sent empty; the header then falls back to 全部销售员.
    EXPECT_FALSE(bodies[0]["filter"].contains("salesman_id"));
    EXPECT_EQ(rowText(state.headerItems()[0], "name"), "全部销售员");
    EXPECT_TRUE(ui.overlay.toasts().contains("用户信息读取失败"));
    state.dispose();
}

// The caller fixes the state, so the user gets no item to change it. The caller's number 1 is sent
// as it came, unlike the string "0" of the plain list.
TEST_F(DistributeListTest, AsTheOutboundPickerItHasNoStateItemAndSendsTheCallersFilter)
{
    SaleDistributeListPageState picker;
    startAndWait(picker, Row::parse(R"({"openType": 1, "selectType": 0, "selectedItems": [],
        "filter": {"state": 1, "for": "sale_outbound", "warehouse_id": "W1", "customer_id": "C1", "exclude_sale_outbound_id": ""}})"));
    EXPECT_EQ(picker.appTitle(), "选择仓库配货单");
    EXPECT_EQ(itemIds(picker), (QStringList{"salesman_id", "date_type"}));
    const Row filter = listBodies("sale_distribute.list").back()["filter"];
    EXPECT_EQ(filter["state"], 1);
    EXPECT_EQ(filter["for"], "sale_outbound");
    EXPECT_EQ(filter["warehouse_id"], "W1");
    // This key is not in the caller's filter: the state adds it when opened as a picker.
    EXPECT_EQ(filter["_type_"], "select");
    picker.dispose();
}

// The unpaid tag needs an audited, unfinished bill with money open. Row 1 has 100 - 60 = 40 open
// and gets it; row 3 has the same 40 but is finished, and row 4 is a draft, which shows 未审核
// instead.
TEST_F(DistributeListTest, UnpaidTagAndSwipeDelete)
{
    struct Case {
        const char *row;
        bool unpaid;
        // Used twice: it expects the 未审核 tag under both permission sets, and the swipe action only
        // together with the delete right.
        bool draft;
    } cases[] = {
        {R"({"id": "1", "state": 1, "amount": 100, "received_money": 60})", true, false},
        {R"({"id": "2", "state": 1, "amount": 100, "received_money": 100})", false, false},
        {R"({"id": "3", "state": 1, "amount": 100, "received_money": 60, "finished": true})", false, false},
        {R"({"id": "4", "state": 0, "amount": 100, "received_money": 60})", false, true},
        {R"({"id": "5", "state": 1, "amount": "0.3", "received_money": 0.1})", true, false},
    };
    // Neither set is an admin's, so the del right alone decides. Of the ten combinations only row
    // 4 with del offers an action.
    for (const char *perms : {R"({"isadmin": false, "del": true})", R"({"isadmin": false})"}) {
        SCOPED_TRACE(perms);
        sandbox().setPerm("app_sale_distribute", Row::parse(perms));
        SaleDistributeListPageState state;
        startAndWait(state);
        // A plain text search is enough here because the second permission string has no "del"
        // anywhere in it.
        const bool mayDelete = std::string(perms).find("del") != std::string::npos;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.row);
            const Row row = Row::parse(c.row);
            QStringList tags;
            for (const ListCardTag &t : state.itemTrailingTags(row))
                tags << t.text;
            EXPECT_EQ(tags.contains(QStringLiteral("还有未收款")), c.unpaid);
            EXPECT_EQ(tags.contains(QStringLiteral("未审核")), c.draft);
            EXPECT_EQ(state.slidableActions(row).size(), c.draft && mayDelete ? 1 : 0);
        }
        state.dispose();
    }
}

// First the list's side, where the page's result must reach the next request, then the declaration
// of the page itself.
TEST_F(DistributeListTest, FilterPageRoundTrip)
{
    SaleDistributeListPageState state(true);
    startAndWait(state);
    // The result is queued before the tap, since the tap opens the route and takes its answer from
    // the scripted navigator.
    nav.scriptResult(Row::parse(R"({"code": "PH01", "customer_id": "C2", "customer_name": "宁波潮流前线", "bill_begin": "2026-12-01"})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_sale_distribute_filter");
    // The first body is the initial load and the second the reload after the filter, so back()
    // below reads the filtered one.
    ASSERT_TRUE(waitFor([&] { return !state.isLoading() && listBodies("company_sale_distribute.list").size() == 2u; }));
    const Row filter = listBodies("company_sale_distribute.list").back()["filter"];
    EXPECT_EQ(filter["code"], "PH01");
    EXPECT_EQ(filter["customer_id"], "C2");
    EXPECT_EQ(filter["bill_begin"], "2026-12-01");
    state.dispose();

    BillFilterPageState page(saleDistributeFilterDecl());
    EXPECT_EQ(page.title(), "配货单过滤条件");
    EXPECT_EQ(page.formFields(), (QStringList{"code", "warehouse_name", "customer_name", "region_name", "freight_mode_name",
                                              "goods_code", "bill_begin", "bill_end", "created_begin", "created_end"}));
    const auto fields = page.fieldSettings();
    EXPECT_EQ(fields.value("code").maxLength, 20);
    EXPECT_EQ(rowText(fields.value("goods_code").tapParams, "resNameField"), "code");
    EXPECT_TRUE(fields.value("bill_end").isDateField);
}

// The three rows differ in state: a draft, an audited bill with 1500 - 500 = 1000 unpaid, and a
// finished one paid in full, so the pictures show different tags.
TEST_F(DistributeListTest, PicturesOfTheListAsCardsAndGridAndOfTheFilterPage)
{
    // Asserted, so that a failed load ends the test before any picture is taken of a list without
    // these rows.
    ASSERT_TRUE(sandbox().loadEntity("sale_distribute", Row::parse(R"({"extra": {"code_prefix": "PH", "fixedLeftColumns": 2, "showSn": true,
        "columns": [{"field": "code", "title": "单据编号"}, {"field": "bill_date", "title": "日期"},
                    {"field": "customer_name", "title": "客户"}, {"field": "quantity", "title": "数量", "numeric": true},
                    {"field": "amount", "title": "金额", "numeric": true}]},
        "sum_fields": ["quantity", "amount"], "rows": [
        {"id": "1", "code": "PH0001", "state": 0, "state_code": "draft", "bill_date": "2026-12-15", "customer_name": "杭州衣尚服饰店",
         "warehouse_name": "总仓", "salesman_id": "3", "quantity": 33, "amount": 2051, "received_money": 0},
        {"id": "2", "code": "PH0002", "state": 1, "state_code": "distributing", "bill_date": "2026-12-12", "customer_name": "宁波潮流前线",
         "warehouse_name": "总仓", "salesman_id": "3", "quantity": 20, "amount": 1500, "received_money": 500},
        {"id": "3", "code": "PH0003", "state": 1, "state_code": "finished", "finished": true, "bill_date": "2026-12-10",
         "customer_name": "宁波潮流前线", "warehouse_name": "总仓", "salesman_id": "3", "quantity": 24, "amount": 1416, "received_money": 1416}]})")));
    shootListAtWidths<SaleDistributeListPage>([] { return std::make_unique<SaleDistributeListPage>(false); },
                                              "/client_sale_distribute_list", {400, 800, 1280}, 3, QStringLiteral("distribute_list"));
    shootFilterPage(saleDistributeFilterDecl(), "/client_sale_distribute_filter",
                    R"({"code": "PH01", "customer_id": "1", "customer_name": "杭州衣尚服饰店"})", "配货单过滤条件",
                    QStringLiteral("distribute_filter"));
}
