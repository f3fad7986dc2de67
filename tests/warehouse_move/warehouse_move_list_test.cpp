// The warehouse transfer lists against the sandbox: the first requests of both lists (bound
// salesman, month, their state items), the move-out list as the move-in's picker, the filter
// page's six fields and their keys, and the row colours by state code.
#include "list/list_fixture.h"
#include "mixins/filter_page_state_mixin.h"
#include "pages/client/bill/warehouse_move/warehouse_move_list_page.h"
#include "utils/session/app_util.h"

using testsupport::runTask;

namespace {

// Drives WarehouseMoveListPageState and the filter declaration without building a widget, then
// checks the requests the sandbox recorded, the header items and the navigation calls. SetUp gives
// each test a user bound to a salesman and an empty request log. A test starts a state with
// startAndWait, inspects it and disposes it. The request and navigation logs grow as pages run, so
// they are cleared before a step whose calls are counted or looked up by position.
class WarehouseMoveListTest : public listtest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // The user's id 9 differs from the bound salesman's id 1, so a list that filtered by the
        // user instead of the salesman would fail the expected filters.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "9", "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "王磊"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        // clientUserInfo is static and outlives the fixture; left set, it would sign this user in
        // for the next test of the process.
        AppUtil::clientUserInfo.reset();
        ListTest::TearDown();
    }
    // Keeps the order of the header, so comparing the result checks the items' positions as well
    // as which ones are present.
    static QStringList itemIds(const ListPageStateMixin &state)
    {
        QStringList ids;
        for (const Row &item : state.headerItems())
            ids << rowText(item, "id");
        return ids;
    }
};

} // namespace

TEST_F(WarehouseMoveListTest, FirstRequestsOfBothListsAndTheMoveOutPicker)
{
    struct Case {
        const char *name;
        bool moveIn;
        const char *args;
        // Compared as a whole object, so an extra key in the request fails the case just as a
        // missing one does.
        const char *filter;
        const char *title;
        QStringList items;
        const char *stateName; // the state item's text, null without one
    } cases[] = {
        {"move-out list", false, "{}", R"({"keywords": "", "salesman_id": "1", "date_type": "month", "state": "0"})", "仓库调出单",
         {"salesman_id", "date_type", "state"}, "未审核"},
        {"move-in list", true, "{}", R"({"keywords": "", "salesman_id": "1", "date_type": "month", "state": "0"})", "仓库调入单",
         {"salesman_id", "date_type", "state"}, "草稿"},
        {"move-in list as a picker keeps its state", true, R"({"openType": 1})",
         R"({"keywords": "", "_type_": "select", "salesman_id": "1", "date_type": "month", "state": "0"})", "选择仓库调入单",
         {"salesman_id", "date_type", "state"}, "草稿"},
        // The demo's draft move-in DR0002 picks again: its own move-out is offered, the one DR0001
        // took over is not.
        {"move-out list as the move-in's picker", false,
         R"({"openType": 1, "selectedItems": [], "filter": {"state": 1, "for": "warehouse_movein", "out_warehouse_id": "1",
             "in_warehouse_id": "2", "exclude_warehouse_movein_id": "2"}})",
         R"({"state": 1, "for": "warehouse_movein", "out_warehouse_id": "1", "in_warehouse_id": "2", "exclude_warehouse_movein_id": "2",
             "keywords": "", "_type_": "select", "salesman_id": "1", "date_type": "month"})",
         "选择仓库调出单", {"salesman_id", "date_type"}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearRequests();
        WarehouseMoveListPageState state(c.moveIn);
        startAndWait(state, Row::parse(c.args));
        // One name gives three expectations: for a move-in the request "warehouse_movein.list",
        // the app_id "warehouse_movein" and the permission id "app_warehouse_movein".
        const std::string kind = c.moveIn ? "warehouse_movein" : "warehouse_moveout";
        const std::vector<Row> bodies = listBodies(kind + ".list");
        // Exactly one list request may come from starting the page; the assert also protects the
        // bodies[0] reads below.
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0]["filter"], Row::parse(c.filter));
        EXPECT_EQ(bodies[0]["app_id"], kind);
        EXPECT_EQ(state.appTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_" + kind);
        EXPECT_EQ(itemIds(state), c.items);
        EXPECT_EQ(rowText(state.headerItems()[0], "name"), "王磊");
        // The move-in's picker fixes state 1 through its own filter and so has no state item: its
        // header holds two items, and index 2 would be past the end.
        if (c.stateName) {
            EXPECT_EQ(rowText(state.headerItems()[2], "name"), QString::fromUtf8(c.stateName));
        }
        EXPECT_GT(state.rowCount(), 0);
        state.dispose();
    }
    // The move-in list's state choices speak of saved bills.
    WarehouseMoveListPageState in(true);
    startAndWait(in);
    const Row &choices = in.headerItems()[2]["datas"];
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[1]["name"], "已保存");
    EXPECT_EQ(choices[2]["name"], "草稿");
    in.dispose();
}

TEST_F(WarehouseMoveListTest, APickerTapReturnsTheRowAndABrowseTapOpensTheEditor)
{
    WarehouseMoveListPageState picker(false);
    startAndWait(picker, Row::parse(R"({"openType": 1, "selectType": 0})"));
    ASSERT_GT(picker.rowCount(), 0);
    // Drops what starting the page recorded, so the last call below can only come from the tap.
    nav.clear();
    picker.tapItem(0);
    // Checked without waiting: a picker has to record its pop before tapItem returns, unlike the
    // browse tap below, which is waited for.
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().kind, "pop");
    ASSERT_TRUE(nav.calls().back().result.has_value());
    EXPECT_EQ(rowText(*nav.calls().back().result, "id"), rowText(picker.datas()[0], "id"));
    picker.dispose();

    WarehouseMoveListPageState browse(true);
    startAndWait(browse);
    ASSERT_GT(browse.rowCount(), 0);
    nav.clear();
    // Queued before the tap, so the editor's route is answered at once, with no result.
    nav.scriptResult(std::nullopt);
    browse.tapItem(0);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_warehouse_movein_detail");
    EXPECT_EQ(nav.calls()[0].args["id"], browse.datas()[0]["id"]);
    browse.dispose();
}

TEST_F(WarehouseMoveListTest, TheFilterPageReturnsItsSixFieldsWithTheirKeys)
{
    for (const bool moveIn : {false, true}) {
        SCOPED_TRACE(moveIn);
        BillFilterPageState page(warehouseMoveFilterDecl(moveIn));
        EXPECT_EQ(page.title(), moveIn ? "仓库调入过滤条件" : "仓库调出过滤条件");
        // The list comparison is ordered, so moving a field on the page fails here too.
        EXPECT_EQ(page.formFields(), (QStringList{"code", "out_warehouse_name", "in_warehouse_name", "freight_mode_name",
                                                  "created_begin", "created_end"}));
        const auto settings = page.fieldSettings();
        // The out warehouse's id travels as "warehouse_id", the in warehouse's as its own key.
        EXPECT_EQ(settings["out_warehouse_name"].tapParams["idField"], "warehouse_id");
        EXPECT_EQ(settings["out_warehouse_name"].tapParams["nameField"], "out_warehouse_name");
        EXPECT_EQ(settings["in_warehouse_name"].tapParams["idField"], "in_warehouse_id");
        EXPECT_EQ(settings["freight_mode_name"].tapParams["pageName"], "/client_freight_mode_list");
        EXPECT_EQ(settings["code"].maxLength, 20);
        EXPECT_TRUE(settings["created_begin"].isDateField);
    }
    // The list merges what the filter page returns into its requests.
    WarehouseMoveListPageState state(false);
    startAndWait(state);
    // The reply has to be scripted before the button is tapped, because the tap opens the filter
    // page and takes its result.
    nav.scriptResult(Row::parse(R"({"code": "DC01", "warehouse_id": "1", "out_warehouse_name": "总仓", "in_warehouse_id": "2"})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_warehouse_moveout_filter");
    // The reload goes on after the tap's task has finished; reading the log earlier could find
    // only the request made at the start.
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // The last body is the reload's; the first one, from opening the list, has none of the filter
    // page's keys.
    const Row filter = listBodies("warehouse_moveout.list").back()["filter"];
    EXPECT_EQ(filter["code"], "DC01");
    EXPECT_EQ(filter["warehouse_id"], "1");
    EXPECT_EQ(filter["in_warehouse_id"], "2");
    state.dispose();
}

TEST_F(WarehouseMoveListTest, RowsTakeTheColoursOfTheirStateCode)
{
    // A known code, no code and an unknown code. Bill 2 has state 0 like the draft but no
    // state_code, which proves that the colour follows the code and not the number.
    Row bills = Row::parse(R"({"rows": [
        {"id": "1", "code": "DC1", "state": 0, "state_code": "draft", "bill_date": "2026-12-01", "salesman_id": "1"},
        {"id": "2", "code": "DC2", "state": 0, "bill_date": "2026-12-01", "salesman_id": "1"},
        {"id": "3", "code": "DC3", "state": 1, "state_code": "strange", "bill_date": "2026-12-01", "salesman_id": "1"}]})");
    ASSERT_TRUE(sandbox().loadEntity("warehouse_moveout", bills));
    WarehouseMoveListPageState state(false);
    // Lifts the default month and state 0, which would drop bill 3 (state 1) and, depending on the
    // day of the run, all three by date.
    startAndWait(state, Row::parse(R"({"date_type": "", "state": "^#_all_#^"})"));
    ASSERT_EQ(state.rowCount(), 3);
    // The draft is found by its id, as the list's order is not part of this test; -1 means it is
    // absent and stops the test below.
    int drafts = -1;
    for (int i = 0; i < state.rowCount(); ++i)
        if (rowText(state.datas()[size_t(i)], "id") == QLatin1String("1"))
            drafts = i;
    ASSERT_GE(drafts, 0);
    for (int i = 0; i < state.rowCount(); ++i) {
        SCOPED_TRACE(i);
        // Needed beside the next check, which would also pass if the draft had no colour at all,
        // with both sides empty.
        EXPECT_EQ(state.tableRowBgColor(i).has_value(), i == drafts);
        EXPECT_EQ(state.tableRowBgColor(i), i == drafts ? state.getRowStateBgColor(QStringLiteral("draft")) : std::nullopt);
    }
    state.dispose();
}
