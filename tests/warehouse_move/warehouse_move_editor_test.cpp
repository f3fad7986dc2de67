// The warehouse transfer editors against the sandbox: defaults of both kinds, the exact save
// bodies, the save checks in order with their texts, the move-out's stock dialogs on save and
// audit, prices by the Outbound mode, the warehouse pickers, print texts, and the move-in's
// reference to a move-out (the pick, the barcode check, the comparison before saving, 编辑).
#include "common/goods_picker_checks.h"
#include "mixins/record_page_state.h"
#include "mixins/source_bill_relation.h"
#include "common/recording_entry_panel.h"
#include "common/recording_navigator.h"
#include "common/recording_pick_sheets.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/window_mask.h"
#include "pages/client/bill/warehouse_move/warehouse_move_detail_page.h"
#include "utils/debounce.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

#include <memory>
#include "common/json_text.h"

using testsupport::jsonRow;

using testsupport::runTask;
using json = sandbox::json;

namespace {

// Drives the transfer-out and transfer-in editors against the sandbox server and asserts on the
// requests sent, the toasts, the dialogs and the routes opened. SetUp signs in, loads the two sets
// of bills below and unsets the kinds' options; a test then opens a new or saved bill with
// initState and acts through run or the page's own tasks. The recorders are members of the
// fixture, so answers are scripted before the action that uses them, and records are cleared
// between the cases of a loop. Bill 1 is a draft with two rows, bill 2 is audited.
const char *const kMoveOuts = R"({
    "extra": {"code_prefix": "DC"},
    "rows": [
        {"id": "1", "code": "DC0001", "state": 0, "bill_date": "2026-12-01", "out_warehouse_id": "W1", "out_warehouse_name": "总仓",
         "out_warehouse_code": "01", "in_warehouse_id": "W2", "in_warehouse_name": "二号仓", "in_warehouse_code": "02",
         "salesman_id": "S1", "salesman_name": "周三", "freight_mode_id": "F1", "freight_mode_name": "物流", "remark": "换季",
         "outbound_mode": "补货", "sizes": [{"id": "G1", "sizes": ["S", "M"]}], "size_count": 2,
         "detail": [{"id": "7", "code": "A7", "price": 25, "unit_price": 40, "size_count": 2,
                     "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}],
                     "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 4},
                                {"color_id": "blue", "color_name": "蓝", "size_id": "S", "quantity": 2}]}]},
        {"id": "2", "code": "DC0002", "state": 1, "bill_date": "2026-12-03", "out_warehouse_id": "W1", "in_warehouse_id": "W2",
         "in_warehouse_name": "二号仓",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]}
    ]})";

// DR0005 refers to DC0001 but lacks one of its rows: red M 4 is on both bills, blue S 2 on the
// move-out alone. That one difference is why the edit test counts one differing row and why saving
// this bill after an edit needs an answer to a dialog.
const char *const kMoveIns = R"({
    "extra": {"code_prefix": "DR"},
    "rows": [
        {"id": "5", "code": "DR0005", "state": 0, "bill_date": "2026-12-02", "out_warehouse_id": "W1", "out_warehouse_name": "总仓",
         "in_warehouse_id": "W2", "in_warehouse_name": "二号仓", "moveout_id": "1", "moveout_code": "DC0001", "outbound_mode": "补货",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 4}]}]}
    ]})";


// The bill_date of new and copied bills is compared with this fixed text, so the tests hold just
// while the application takes the same day as today.
QString today() { return QStringLiteral("2026-12-17"); }

// Returns the state as its common base, so that one test body can run over both kinds. Tests that
// need sourceBill() create the move-in state directly, because they use it through the derived
// type.
std::unique_ptr<WarehouseMoveDetailPageState> makePage(bool moveIn)
{
    if (moveIn)
        return std::make_unique<WarehouseMoveInDetailPageState>();
    return std::make_unique<WarehouseMoveOutDetailPageState>();
}

// The differences as [goods code, colour name, size, move-in, move-out] rows.
Rows moveDiffs(const WarehouseMoveInDetailPageState &page)
{
    Rows rows;
    // quantity is the move-in's side and d_quantity the move-out's: 3 entered against 4 sent gives
    // ["A7", "红", "M", 3, 4]. The third column is the size id, not a name.
    for (const Row &d : page.sourceBill()->differingRows()) {
        Row r = Row::array();
        r.push_back(d["goods_code"]);
        r.push_back(d["color_name"]);
        r.push_back(d["size_id"]);
        r.push_back(d["quantity"]);
        r.push_back(d["d_quantity"]);
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

// Google Test creates a new fixture object for each test, so the recorders start empty there.
// Inside one test they keep adding up, and a loop over cases has to clear them itself before it
// compares whole lists.
class WarehouseMoveEditorTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;
    testsupport::RecordingPickSheets sheets;

    void SetUp() override
    {
        // The base set-up and the sign-in come first because the loading below needs the sandbox.
        // The requests are cleared at the very end, so that a test counts its own traffic and not
        // that of signing in.
        SandboxTest::SetUp();
        signInAndSelect();
        // Debounce state is reached through free functions and outlives a page; left over from an
        // earlier action, it could make the first action here do nothing.
        Util::debounceReset();
        ASSERT_TRUE(sandbox().loadEntity("warehouse_moveout", json::parse(kMoveOuts)));
        ASSERT_TRUE(sandbox().loadEntity("warehouse_movein", json::parse(kMoveIns)));
        // Null stands for an option that is not set. Two kinds times three suffixes make six keys,
        // such as warehouse_movein_relate_mode, so a test starts without a stock type, a relate
        // mode or a price type unless it sets one.
        for (const char *kind : {"warehouse_moveout", "warehouse_movein"})
            for (const char *option : {"_input_stock_type", "_relate_mode", "_default_price_type"})
                sandbox().setOption(std::string(kind) + option, json());
        // Goods 9 in blue S is the line openNewWithLine enters. With 100 in stock its usual
        // quantity of 2 passes the move-out's stock check without a dialog; tests of that check
        // replace this reply.
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 100},
            {"goods_id": "9", "color_id": "blue", "size_id": "S", "quantity": 100}])"));
        // New bills take their defaults from this user: W1 becomes the out warehouse of a move-out
        // but the in warehouse of a move-in, and S1 the salesman. It is set after the sign-in, so
        // that nothing stored there can replace it.
        AppUtil::clientUserInfo = jsonRow(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "bind_pf_salesman_id": "S1", "bind_pf_salesman_name": "周三"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        // The user record is a static member and would otherwise be carried into the next test.
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }

    // Builds the map that setSelectedDatasMapData takes: goods id to entry, with a single colour
    // and size row. The id is repeated inside the entry. The price is set apart from the fixed
    // unit_price of 15, so a case can make the price 0 while the unit price stays.
    static Row oneLine(const char *goodsId, int quantity, double price)
    {
        Row m = Row::object();
        m[goodsId] = json::parse(R"({"code": "B1", "unit_price": 15, "size_count": 1,
            "sizes": [{"id": "S", "group_id": "G1"}], "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S"}]})");
        m[goodsId]["id"] = goodsId;
        m[goodsId]["price"] = price;
        m[goodsId]["detail"][0]["quantity"] = quantity;
        return m;
    }
    // A new, editable bill between W1 and W2 with one line.
    void openNewWithLine(WarehouseMoveDetailPageState &page, int quantity = 2, double price = 50)
    {
        // Arguments without an id make a new bill. Both warehouses are given because the user's
        // default fills one side and leaves the other empty; as W1 and W2 differ, the bill passes
        // the warehouse checks until a test changes one of them.
        runTask(page.initState(jsonRow(R"({"out_warehouse_id": "W1", "out_warehouse_name": "总仓",
                                          "in_warehouse_id": "W2", "in_warehouse_name": "二号仓"})")));
        // A failed ASSERT leaves this helper but not the test that called it. A caller that must
        // stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(page.editable);
        page.goods.setSelectedDatasMapData(oneLine("9", quantity, price));
    }
    json body(const std::string &method, size_t index = 0)
    {
        // Index 0 is the first request of that method since the last clearRequests. With too few
        // requests the result is a null JSON, which is why several tests assert is_object() first
        // and print the toasts: a refused save then shows its reason.
        const auto reqs = sandbox().requests(method);
        return index < reqs.size() ? reqs[index].jsonBody() : json();
    }
    std::vector<std::string> dialogTexts()
    {
        // A dialog becomes its kind, a colon and its text, or its title when it has no text, as in
        // "confirm:确定要审核[DR0005]吗？". Comparing the whole list thus checks the number and the order
        // of the dialogs too.
        std::vector<std::string> t;
        for (const auto &c : dialogs.calls())
            t.push_back((c.kind + QLatin1Char(':') + (c.text.isEmpty() ? c.title : c.text)).toStdString());
        return t;
    }
    bool run(WarehouseMoveDetailPageState &page, const char *action)
    {
        // Makes each call count as a fresh click. Without the reset, two saves close together in a
        // loop could be taken for a double click and the second one dropped.
        Util::debounceReset();
        return runTask(page.runAction(QString::fromLatin1(action)));
    }
};

// Opens new bills with various arguments and options and compares the listed keys of the row
// initState built. An argument wins over the user's default even when it is empty, and the name
// goes with its id: salesman_id S7 given without a name yields an empty salesman_name, not 周三, so
// that an id does not stand beside another person's name.
TEST_F(WarehouseMoveEditorTest, NewBillDefaultsOfBothKinds)
{
    struct Case {
        const char *name;
        bool moveIn;
        const char *args;
        const char *modeOption; // null: none
        const char *expected;
        const char *absent; // a key the bill must not carry (null: none)
    } cases[] = {
        {"move-out: the user's warehouse is the out warehouse", false, "{}", nullptr,
         R"({"out_warehouse_id": "W1", "out_warehouse_name": "总仓", "salesman_id": "S1", "salesman_name": "周三", "outbound_mode": "补货"})",
         "in_warehouse_id"},
        {"move-in: the user's warehouse is the in warehouse", true, "{}", nullptr,
         R"({"in_warehouse_id": "W1", "in_warehouse_name": "总仓", "salesman_id": "S1", "outbound_mode": "补货"})", "out_warehouse_id"},
        {"an empty argument replaces the default", false, R"({"out_warehouse_id": "", "salesman_id": "S7"})", nullptr,
         R"({"out_warehouse_id": "", "out_warehouse_name": "", "salesman_id": "S7", "salesman_name": ""})", nullptr},
        {"move-in: the out warehouse argument fills only the out warehouse", true,
         R"({"out_warehouse_id": "W3", "out_warehouse_name": "三号仓"})", nullptr,
         R"({"out_warehouse_id": "W3", "out_warehouse_name": "三号仓", "in_warehouse_id": "W1"})", nullptr},
        {"move-out: the default price type, lower-cased", false, "{}", "ABC", R"({"outbound_mode": "abc"})", nullptr},
        {"move-in: its own default price type", true, "{}", "期货", R"({"outbound_mode": "期货"})", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each kind has its own option, and it is set before initState because that is where
        // outbound_mode gets its default: "ABC" becomes "abc", and no option gives 补货.
        const std::string option = std::string(c.moveIn ? "warehouse_movein" : "warehouse_moveout") + "_default_price_type";
        sandbox().setOption(option, c.modeOption ? json(c.modeOption) : json());
        auto page = makePage(c.moveIn);
        runTask(page->initState(jsonRow(c.args)));
        EXPECT_TRUE(page->editable);
        EXPECT_EQ(rowText(page->dataItem, "bill_date"), today());
        const Row expected = jsonRow(c.expected);
        for (const auto &[key, value] : expected.items())
            EXPECT_EQ(page->dataItem[key], value) << key;
        // The side the user's warehouse does not fill has to stay empty. Filled from the same
        // default, it would make a transfer from W1 to W1, which the save refuses.
        if (c.absent) {
            EXPECT_TRUE(rowText(page->dataItem, c.absent).isEmpty()) << c.absent;
        }
        sandbox().setOption(option, json());
    }
}

// Opens a saved bill of each kind and checks the names that follow from the kind and the row. The
// share title joins title, code, in-warehouse name and date, as in 仓库调出/DC0001/二号仓/2026-12-01,
// while the print task's name has the title and the date alone. A saved bill opens read-only.
TEST_F(WarehouseMoveEditorTest, BothKindsLoadWithTheirMethodsRightsAndTitles)
{
    for (const bool moveIn : {false, true}) {
        SCOPED_TRACE(moveIn);
        // Cleared for each kind, because body() reads the first match: in the second pass
        // app_user_perm.get would otherwise still give the move-out's request.
        sandbox().clearRequests();
        auto page = makePage(moveIn);
        runTask(page->initState(jsonRow(moveIn ? R"({"id": "5"})" : R"({"id": "1"})")));
        const std::string kind = moveIn ? "warehouse_movein" : "warehouse_moveout";
        EXPECT_EQ(body("app_user_perm.get")["app_id"], "app_" + kind + "_detail");
        EXPECT_EQ(body(kind + ".get"), json::parse(moveIn ? R"({"id": "5"})" : R"({"id": "1"})"));
        EXPECT_EQ(page->title(), moveIn ? "仓库调入" : "仓库调出");
        EXPECT_FALSE(page->editable);
        EXPECT_EQ(page->goods.lines().size(), 1);
        EXPECT_EQ(page->printTaskName(), page->title() + (moveIn ? "-2026-12-02" : "-2026-12-01"));
        EXPECT_EQ(page->shareTitle(), moveIn ? "仓库调入/DR0005/二号仓/2026-12-02" : "仓库调出/DC0001/二号仓/2026-12-01");
    }
}

// Reads the posted bodies of three saves: a new move-out, a saved move-in that has a reference,
// and a new move-in that has none. The order of the fields is part of what is checked, not just
// their values.
TEST_F(WarehouseMoveEditorTest, SaveBodiesCarryTheFieldsInOrder)
{
    // A new move-out: an add without id; the line remark as typed, the bill remark trimmed, rows
    // of quantity 0 left out and negative ones sent.
    WarehouseMoveOutDetailPageState out;
    // Quantity -2 shows that the save drops rows that are exactly 0, not those below 1: this row
    // must arrive as -2.
    openNewWithLine(out, -2, 50);
    // Setting the map replaces the lines, so goods 10 is merged into a copy of the present map;
    // set alone it would remove goods 9. Its one row has quantity 0, so the whole goods must be
    // missing from the detail, leaving one entry out of two.
    Row more = out.goods.lines().toMap();
    more.update(oneLine("10", 0, 30));
    out.goods.setSelectedDatasMapData(more);
    out.goods.setBillGoodsRemarkContent(QStringLiteral("9"), QStringLiteral(" 轻放 "));
    out.dataItem["remark"] = "  换季调拨 ";
    ASSERT_TRUE(run(out, "save"));
    const json added = body("warehouse_moveout.add");
    ASSERT_TRUE(added.is_object()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(added["appkey"], "corvane");
    EXPECT_EQ(added["fields"], json::parse(R"(["out_warehouse_id", "in_warehouse_id", "bill_date", "salesman_id",
        "freight_mode_id", "outbound_mode", "detail", "state", "remark"])"));
    EXPECT_FALSE(added.contains("id"));
    const json &d = added["data"];
    ASSERT_EQ(d.size(), 9u);
    // The keys are collected as the body lists them, which works because this JSON type keeps the
    // order of insertion. A type that sorts its keys would put bill_date first and fail the
    // comparison.
    std::vector<std::string> keys;
    for (const auto &[key, value] : d.items())
        keys.push_back(key);
    EXPECT_EQ(json(keys), added["fields"]); // the entries in the fields' order
    EXPECT_EQ(d["out_warehouse_id"], "W1");
    EXPECT_EQ(d["in_warehouse_id"], "W2");
    EXPECT_EQ(d["bill_date"], today().toStdString());
    EXPECT_EQ(d["salesman_id"], "S1");
    // A freight mode nobody chose is sent as null and not left out, so that data has an entry for
    // each of the nine fields named.
    EXPECT_TRUE(d["freight_mode_id"].is_null());
    EXPECT_EQ(d["outbound_mode"], "补货");
    ASSERT_EQ(d["detail"].size(), 1u);
    EXPECT_EQ(d["detail"][0]["goods_id"], "9");
    EXPECT_EQ(d["detail"][0]["remark"], " 轻放 ");
    EXPECT_EQ(d["detail"][0]["detail"], json::parse(R"([{"color_id": "blue", "size_id": "S", "quantity": -2}])"));
    EXPECT_EQ(d["state"], 0);
    EXPECT_EQ(d["remark"], "换季调拨");
    // A successful save ends the editing and gives the new bill an id.
    EXPECT_FALSE(out.editable);
    EXPECT_FALSE(out.id.isEmpty());

    // A saved move-in: a set with its id and the move-out reference last.
    WarehouseMoveInDetailPageState in;
    runTask(in.initState(jsonRow(R"({"id": "5"})")));
    ASSERT_TRUE(run(in, "edit"));
    ASSERT_TRUE(in.editable);
    sandbox().clearRequests();
    dialogs.script(DialogAnswer::okay()); // 继续保存 past the move-out's second row
    ASSERT_TRUE(run(in, "save"));
    const json set = body("warehouse_movein.set");
    ASSERT_TRUE(set.is_object()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
    // The move-in sends the move-out's nine fields and moveout_id after them, hence ten.
    EXPECT_EQ(set["fields"].back(), "moveout_id");
    EXPECT_EQ(set["fields"].size(), 10u);
    EXPECT_EQ(set["data"]["moveout_id"], "1");
    EXPECT_EQ(set["data"]["state"], 0);
    EXPECT_EQ(set["id"], "5");
    // A move-in never taken from a move-out sends a null reference.
    WarehouseMoveInDetailPageState plain;
    openNewWithLine(plain);
    sandbox().clearRequests();
    ASSERT_TRUE(run(plain, "save"));
    const json plainData = body("warehouse_movein.add")["data"];
    // These are two separate claims: the field must be present, and it must hold null. Testing for
    // null alone would not tell an empty reference from a field that was left out.
    ASSERT_TRUE(plainData.contains("moveout_id"));
    EXPECT_TRUE(plainData["moveout_id"].is_null());
}

// Breaks a valid bill in one way or two and expects one toast, no add request and a bill still
// open for editing. Because the list of toasts is compared whole, a case with two faults proves
// the order: with W1 on both sides, no lines and must_relate_moveout set, the warehouse text
// appears and 必须引用调出单 does not.
TEST_F(WarehouseMoveEditorTest, SaveChecksRunInOrderWithTheirTexts)
{
    struct Case {
        const char *name;
        bool moveIn;
        const char *set;        // dataItem keys set on the opened bill
        int quantity;           // of the one line; -1: no line at all
        double price;
        const char *option;     // an option switched on
        const char *optionText;
        const char *toast;
    } cases[] = {
        {"out warehouse missing", false, R"({"out_warehouse_id": ""})", 2, 50, nullptr, nullptr, "调出仓库不能为空"},
        {"in warehouse missing", true, R"({"in_warehouse_id": null})", 2, 50, nullptr, nullptr, "调入仓库不能为空"},
        {"the same warehouse", false, R"({"in_warehouse_id": "W1"})", 2, 50, nullptr, nullptr, "调出仓库和调入仓库不能相同"},
        {"warehouses come before the must-relate rule", true, R"({"in_warehouse_id": "W1"})", -1, 0,
         "warehouse_movein_relate_mode", "must_relate_moveout", "调出仓库和调入仓库不能相同"},
        {"must relate", true, "{}", -1, 0, "warehouse_movein_relate_mode", "must_relate_moveout", "必须引用调出单"},
        {"no lines", false, "{}", -1, 0, nullptr, nullptr, "没有明细数据，不能保存"},
        {"every row 0", true, "{}", 0, 50, nullptr, nullptr, "货品明细不能为空"},
        {"zero price prevented", false, "{}", 2, 0, "warehouse_moveout_save_check_price", "PREVENT", "货品价格不能为0"},
        {"freight mode required", true, "{}", 2, 50, "warehouse_movein_must_freight_mode", "True", "货运方式不能为空"},
        {"salesman required", false, R"({"salesman_id": ""})", 2, 50, "warehouse_moveout_must_salesman", "1", "销售员不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the page is opened, since some options are read while it opens: relateMode
        // already holds its value when openNewWithLine returns.
        if (c.option)
            sandbox().setOption(c.option, c.optionText);
        auto page = makePage(c.moveIn);
        // A quantity of -1 stands for no lines: the bill is opened with one line of 1 and then
        // emptied. That differs from quantity 0, where the goods stay but no row counts, and the
        // texts differ too: 没有明细数据，不能保存 against 货品明细不能为空.
        openNewWithLine(*page, c.quantity < 0 ? 1 : c.quantity, c.price);
        if (c.quantity < 0)
            page->goods.setSelectedDatasMapData(Row::object());
        const Row set = jsonRow(c.set);
        // Written straight into dataItem, past the pickers, to reach states such as the same
        // warehouse on both sides or an in warehouse of null.
        for (const auto &[key, value] : set.items())
            page->dataItem[key] = value;
        // The comparison below is exact, so a toast shown while the bill was opened must not
        // remain in the record.
        overlay.clear();
        sandbox().clearRequests();
        run(*page, "save");
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        const std::string kind = c.moveIn ? "warehouse_movein" : "warehouse_moveout";
        EXPECT_TRUE(sandbox().requests(kind + ".add").empty());
        EXPECT_TRUE(page->editable);
        // The cases share one sandbox. With must_relate_moveout left on, the later move-in case
        // with quantity 0 would be refused for its missing reference and not for its rows.
        if (c.option)
            sandbox().setOption(c.option, json());
    }
}

// Under tip_pass a price of 0 asks and the answer decides: cancel posts nothing, okay posts one
// add. A null price is not a price of 0 and is saved without a question, so the check has to tell
// the two apart before it turns the price into a number.
TEST_F(WarehouseMoveEditorTest, AZeroPriceAsksWithTipPassAndAMissingPriceDoesNotCount)
{
    sandbox().setOption("warehouse_moveout_save_check_price", "tip_pass");
    struct Case {
        const char *name;
        bool priced; // false: the line has no price at all
        std::optional<DialogAnswer> answer;
        bool saved;
    } cases[] = {
        {"refused", true, DialogAnswer::cancel(), false},
        {"confirmed", true, DialogAnswer::okay(), true},
        {"no price is no zero price", false, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WarehouseMoveOutDetailPageState page;
        openNewWithLine(page, 2, 0);
        // openNewWithLine can only enter a number, so the price is set to null in the line itself,
        // after the bill is open.
        if (!c.priced)
            page.goods.lines().setField(QStringLiteral("9"), "price", json());
        dialogs.clear();
        // The case without an answer scripts none; should a dialog appear there after all, the
        // empty list expected below would show it.
        if (c.answer)
            dialogs.script(*c.answer);
        sandbox().clearRequests();
        run(page, "save");
        EXPECT_EQ(dialogTexts(), c.answer ? std::vector<std::string>{"confirm:存在货品价格为0，是否继续保存？"} : std::vector<std::string>{});
        EXPECT_EQ(sandbox().requests("warehouse_moveout.add").size(), c.saved ? 1u : 0u);
    }
}

// When an option cannot be read during the checks, the save stops with the server's text, posts
// nothing and leaves the bill editable. Taking the unread option as switched off would let a bill
// through a rule that may be in force.
TEST_F(WarehouseMoveEditorTest, AnOptionReadFailingInsideTheChecksIsShown)
{
    for (const bool moveIn : {false, true}) {
        SCOPED_TRACE(moveIn);
        auto page = makePage(moveIn);
        openNewWithLine(*page);
        // The failure begins once the bill is open, so that it meets the reads of the save and not
        // those of initState.
        failOptions("选项读取失败");
        overlay.clear();
        sandbox().clearRequests();
        run(*page, "save");
        EXPECT_EQ(overlay.toasts(), QStringList{"选项读取失败"});
        EXPECT_TRUE(sandbox().requests(moveIn ? "warehouse_movein.add" : "warehouse_moveout.add").empty());
        EXPECT_TRUE(page->editable);
        // Cleared inside the loop, or the second kind would meet the same failure while opening.
        sandbox().clearFaults();
    }
}

// A stock of 1 against DC0001's red M 4 makes the check object in the four move-out cases.
// Normally that is a warning that 继续保存 passes; the must_exist_stock option of the action turns it
// into a refusal with 确定. Save and audit have separate options, and the stock type decides which
// stock the title speaks of.
TEST_F(WarehouseMoveEditorTest, MoveOutStockDialogsOnSaveAndAuditAndNoneOnTheMoveIn)
{
    sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 1}])"));
    struct Case {
        const char *name;
        const char *action;
        const char *option;
        const char *stockType; // the input stock type option
        const char *title;
        const char *okText;
        bool posted;
    } cases[] = {
        {"save warns", "save", nullptr, nullptr, "超出库存", "继续保存", true},
        {"save blocks", "save", "warehouse_moveout_save_must_exist_stock", "stock", "超出库存", "确定", false},
        {"audit warns", "audit", nullptr, "usable_stock", "超出可用库存", "继续保存", true},
        {"audit blocks", "audit", "warehouse_moveout_audit_must_exist_stock", nullptr, "超出库存", "确定", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded again for each case, since a save or an audit that went through can change
        // DC0001, and the next case needs the draft as written above.
        ASSERT_TRUE(sandbox().loadEntity("warehouse_moveout", json::parse(kMoveOuts)));
        if (c.option)
            sandbox().setOption(c.option, "true");
        sandbox().setOption("warehouse_moveout_input_stock_type", c.stockType ? json(c.stockType) : json());
        WarehouseMoveOutDetailPageState page;
        runTask(page.initState(jsonRow(R"({"id": "1"})")));
        // The texts are compared through QLatin1String, because == on two const char pointers
        // would compare addresses.
        const bool save = QLatin1String(c.action) == QLatin1String("save");
        if (save) {
            // A saved bill opens read-only and must be put into editing before it can be saved. An
            // audit starts from the read-only view.
            ASSERT_TRUE(run(page, "edit"));
        }
        dialogs.clear();
        // Answers are used in the order they were scripted. An audit asks its question first and
        // shows the stock dialog second, whereas a save shows the stock dialog alone, so the
        // number of answers depends on the action.
        if (!save)
            dialogs.script(DialogAnswer::okay()); // 确定要审核
        dialogs.script(DialogAnswer::okay());     // the stock dialog's button
        sandbox().clearRequests();
        run(page, c.action);
        ASSERT_FALSE(dialogs.calls().empty());
        // The stock dialog is the last one on both roads, whether or not the audit's question came
        // before it.
        EXPECT_EQ(dialogs.calls().back().title, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs.calls().back().okText, QString::fromUtf8(c.okText));
        const json stock = body("goods_warehouse_stock.get");
        EXPECT_EQ(stock["app_id"], "warehouse_moveout");
        EXPECT_EQ(stock["warehouse_id"], "W1");
        EXPECT_EQ(stock["bill_id"], "1");
        EXPECT_EQ(stock["non_perm"], true);
        // Without the option stock_type is -1; "stock" gives 0 and "usable_stock" gives 1. The
        // title changes to 超出可用库存 for 1 alone: the cases that send -1 say 超出库存.
        EXPECT_EQ(stock["stock_type"], !c.stockType ? -1 : QLatin1String(c.stockType) == QLatin1String("usable_stock") ? 1 : 0);
        // The answer was okay in all four cases, so the missing request in the blocking ones
        // proves that this dialog's button merely closes it.
        EXPECT_EQ(sandbox().requests(save ? "warehouse_moveout.set" : "warehouse_moveout.state").size(), c.posted ? 1u : 0u);
        if (c.option)
            sandbox().setOption(c.option, json());
    }
    // The move-in audits after the question alone.
    WarehouseMoveInDetailPageState in;
    // The stock reply is still 1, less than DR0005's quantity of 4. No stock request and no second
    // dialog therefore mean that the move-in does not check, not that there was enough.
    runTask(in.initState(jsonRow(R"({"id": "5"})")));
    dialogs.clear();
    dialogs.script(DialogAnswer::okay());
    sandbox().clearRequests();
    run(in, "audit");
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"confirm:确定要审核[DR0005]吗？"});
    EXPECT_TRUE(sandbox().requests("goods_warehouse_stock.get").empty());
    EXPECT_EQ(body("warehouse_movein.state"), json::parse(R"({"id": "5", "state": 1})"));
}

// 审核 of a move-out reads the stock of its lines first: the wait says so ("审核前，正在获取库存…") and, after
// the same silence as a save's, offers 停止等待. Stopped, nothing is audited and the user is told
// why; left to wait, the answer that comes lets the audit go on.
TEST_F(WarehouseMoveEditorTest, TheMoveOutAuditsStockCheckSaysWhatItWaitsForAndMayBeStopped)
{
    // Sets the silence after which the wait offers its stop, so the test controls when the second
    // text is due.
    testsupport::setWriteSilence(300);
    // The warehouse holds enough of both lines of DC0001: the check asks nothing more.
    sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 100},
        {"goods_id": "7", "color_id": "blue", "size_id": "S", "quantity": 100}])"));
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "the answer comes late");
        ASSERT_TRUE(sandbox().loadEntity("warehouse_moveout", json::parse(kMoveOuts)));
        WarehouseMoveOutDetailPageState page;
        runTask(page.initState(jsonRow(R"({"id": "1"})")));
        ASSERT_TRUE(page.canAudit());
        const testsupport::WindowMask mask(overlay);
        // With hold set, the reply stays back until release() is called, which keeps the audit
        // waiting for as long as the test looks at the mask. times limits the hold to one request.
        sandbox::Fault silent;
        silent.hold = true;
        silent.times = 1;
        sandbox().setFault(sandbox::Server::Client, "goods_warehouse_stock.get", silent);
        dialogs.clear();
        dialogs.script(DialogAnswer::okay()); // 确定 on "确定要审核[DC0001]吗？"
        overlay.clear();
        sandbox().clearRequests();
        Util::debounceReset();
        // run() would not return before the audit ends, so the debounce is reset and the action
        // started by hand. A QCoro task begins running when it is called, so the audit reaches its
        // stock request while the test goes on; runTask finishes it later.
        QCoro::Task<bool> auditing = page.runAction(QStringLiteral("audit"));
        // Two steps are awaited in turn: the request has gone out, then the stop is offered.
        // Reading the mask's text before the second would race with the timer.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("goods_warehouse_stock.get").empty(); }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return overlay.loadingCancelText() == QStringLiteral("停止等待"); }))
            << overlay.loadingsText().toStdString();
        EXPECT_EQ(overlay.loadingText(), QStringLiteral("审核前，正在获取库存…\n服务器还没有回应，仍在等待"));
        // What it said first, from the record: on a busy computer the silence may pass before a look.
        EXPECT_TRUE(overlay.showedInOrder({{QStringLiteral("审核前，正在获取库存…"), QString()},
                                           {QStringLiteral("审核前，正在获取库存…\n服务器还没有回应，仍在等待"), QStringLiteral("停止等待")}}))
            << overlay.loadingsText().toStdString();
        if (stop) {
            ASSERT_NO_FATAL_FAILURE(mask.clickStop());
            runTask(std::move(auditing));
            EXPECT_EQ(dialogTexts(), (std::vector<std::string>{"confirm:确定要审核[DC0001]吗？", "text:单据没有审核：已停止等待审核前的检查。"}));
            // The held reply is let go after the stop, and the test waits until no request runs. A
            // late answer must not set the audit going again, and looking before it has come back
            // would prove nothing.
            sandbox().release(sandbox::Server::Client, "goods_warehouse_stock.get");
            ASSERT_TRUE(waitUntilNoRequestRuns());
            EXPECT_TRUE(sandbox().requests("warehouse_moveout.state").empty());
            EXPECT_EQ(page.dataItem["state"], 0);
        } else {
            // Released before runTask, because the audit cannot end while its stock reply is held.
            sandbox().release(sandbox::Server::Client, "goods_warehouse_stock.get");
            runTask(std::move(auditing));
            EXPECT_EQ(body("warehouse_moveout.state"), json::parse(R"({"id": "1", "state": 1})"));
            EXPECT_EQ(page.dataItem["state"], 1);
        }
        // Stopped or finished, the audit has to take its mask down again.
        EXPECT_FALSE(overlay.isLoadingVisible());
        sandbox().clearFaults();
    }
}

// Opens the header pickers and checks the route and the filter they send. The filter names the
// side being picked in _for and carries the warehouse of the other side: picking the out warehouse
// sends _in_warehouse_id W2, picking the in warehouse sends _out_warehouse_id W1. The result must
// land in dataItem under the field's own key.
TEST_F(WarehouseMoveEditorTest, WarehousePickersSendTheOtherWarehouseAndTheMoveInsAreLockedWhileLinked)
{
    struct Case {
        bool moveIn;
        const char *idKey;
        const char *filter;
    } cases[] = {
        {false, "out_warehouse_id", R"({"state": 1, "_bill_type": "warehouse_moveout", "_for": "out_warehouse_id", "_in_warehouse_id": "W2"})"},
        {false, "in_warehouse_id", R"({"state": 1, "_bill_type": "warehouse_moveout", "_for": "in_warehouse_id", "_out_warehouse_id": "W1"})"},
        {true, "out_warehouse_id", R"({"state": 1, "_bill_type": "warehouse_movein", "_for": "out_warehouse_id", "_in_warehouse_id": "W2"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.idKey);
        auto page = makePage(c.moveIn);
        openNewWithLine(*page);
        // Filling the bill may already have marked it as changed; it is reset so that the true
        // expected below can come from the pick alone.
        page->dataChanged = false;
        nav.clear();
        nav.scriptResult(jsonRow(R"({"id": "W8", "name": "八号仓"})"));
        BillHeaderField field;
        field.idKey = QString::fromLatin1(c.idKey);
        runTask(page->pickHeaderField(field));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/warehouse_list");
        EXPECT_EQ(nav.calls()[0].args["selectType"], 0);
        EXPECT_EQ(nav.calls()[0].args["filter"], json::parse(c.filter));
        EXPECT_EQ(page->dataItem[c.idKey], "W8");
        EXPECT_TRUE(page->dataChanged);
    }
    // Salesman and freight mode pickers.
    WarehouseMoveOutDetailPageState page;
    openNewWithLine(page);
    for (const auto &[key, route, type] : {std::tuple{"salesman_id", "/pf_salesman_list", 1},
                                           std::tuple{"freight_mode_id", "/client_freight_mode_list", 0}}) {
        nav.clear();
        nav.scriptResult(jsonRow(R"({"id": "X1", "name": "甲"})"));
        BillHeaderField field;
        field.idKey = QString::fromLatin1(key);
        runTask(page.pickHeaderField(field));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, route);
        EXPECT_EQ(nav.calls()[0].args["selectType"], type);
        EXPECT_EQ(page.dataItem[key], "X1");
    }
    // A move-in taken from a move-out keeps that move-out's warehouses.
    WarehouseMoveInDetailPageState linked;
    openNewWithLine(linked);
    // The reference is written by hand and the move-out is not loaded: moveout_id by itself must
    // be enough to lock the warehouse. No route may open, so no result is scripted.
    linked.dataItem["moveout_id"] = "1";
    nav.clear();
    BillHeaderField out;
    out.idKey = QStringLiteral("out_warehouse_id");
    runTask(linked.pickHeaderField(out));
    EXPECT_TRUE(nav.calls().empty());
}

// Both ways of entering goods look at the warehouses before they do anything else: the picker
// opens no route, and the barcode is not sent to the server. After W2 is put back the picker
// opens, which shows that the refusal came from the warehouses and leaves nothing locked.
TEST_F(WarehouseMoveEditorTest, TheSameWarehouseRefusesGoodsEntryByPickerAndBarcode)
{
    WarehouseMoveOutDetailPageState page;
    openNewWithLine(page);
    page.dataItem["in_warehouse_id"] = "W1";
    overlay.clear();
    nav.clear();
    runTask(page.selectAddGoods());
    EXPECT_TRUE(nav.calls().empty());
    const std::optional<bool> added = runTask(page.goods.inputByBarcode(QStringLiteral("6901")));
    // A refusal here is an optional that holds false. It differs from the empty optional that a
    // barcode outside the referenced move-out gives.
    ASSERT_TRUE(added.has_value());
    EXPECT_FALSE(*added);
    EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
    // The text appears twice, once from the picker and once from the barcode.
    EXPECT_EQ(overlay.toasts(), (QStringList{"调出仓库和调入仓库不能相同", "调出仓库和调入仓库不能相同"}));

    // With two warehouses the picker opens with the out warehouse and the mode.
    page.dataItem["in_warehouse_id"] = "W2";
    // nullopt plays a picker closed without a choice: its arguments are recorded, which is what
    // this part needs.
    nav.scriptResult(std::nullopt);
    runTask(page.selectAddGoods());
    ASSERT_EQ(nav.calls().size(), 1u);
    const Row &args = nav.calls()[0].args;
    EXPECT_EQ(nav.calls()[0].route, "/client_bill_select_goods");
    EXPECT_EQ(args["warehouseId"], "W1");
    EXPECT_EQ(args["priceType"], "warehouse_moveout");
    EXPECT_EQ(args["priceField"], "buprice");
    EXPECT_EQ(args["mode"], "补货");
    // The value for a kind without an input stock type, the same -1 that the stock check sends.
    EXPECT_EQ(args["inputStockType"], -1);
    EXPECT_EQ(args["showStock"], true);
}

// 期货, 铺货 and 买断 have price fields of their own; 代销, an empty mode and 补货 with blanks around it
// give buprice. billPriceField follows dataItem at once, with no reload between the cases.
// Choosing a mode from the sheet refreshes the prices without asking, whereas
// refreshAllPrice(false) asks first.
TEST_F(WarehouseMoveEditorTest, TheOutboundModePicksThePriceFieldAndRefreshesPricesAtOnce)
{
    struct Case {
        const char *mode;
        const char *field;
    } cases[] = {{"期货", "qiprice"}, {" 补货 ", "buprice"}, {"铺货", "puprice"}, {"买断", "whole_price"}, {"代销", "buprice"}, {"", "buprice"}};
    WarehouseMoveInDetailPageState page;
    openNewWithLine(page);
    for (const Case &c : cases) {
        page.dataItem["outbound_mode"] = c.mode;
        EXPECT_EQ(page.billPriceField(), c.field) << c.mode;
    }
    // The line was entered at 50, so finding 42 in it afterwards proves that the reply was written
    // back into the bill.
    sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 42}])"));
    sheets.scriptIndex(0); // 期货
    sandbox().clearRequests();
    runTask(page.choosePriceType(QStringLiteral("出货方式")));
    EXPECT_TRUE(dialogs.calls().empty()); // no question
    // The request carries the mode just chosen, so the bill has to take the new mode before it
    // asks for prices; the other order would fetch prices for the old one.
    EXPECT_EQ(body("goods.prices"), json::parse(R"({"from": "warehouse_movein", "detail": [{"goods_id": "9", "quantity": 2}],
        "mode": "期货", "customer_id": null, "shop_id": null, "vip_id": null, "bill_date": null})"));
    EXPECT_EQ(page.goods.lines().entry("9")->at("price"), 42);
    // Also a bill without lines asks for prices.
    page.goods.setSelectedDatasMapData(Row::object());
    // The sheet's index 3 is 买断, as the mode sent below shows.
    sheets.scriptIndex(3);
    sandbox().clearRequests();
    runTask(page.choosePriceType(QStringLiteral("出货方式")));
    // Without lines the detail is still sent, as an empty array and not as null.
    EXPECT_EQ(body("goods.prices")["detail"], json::array());
    EXPECT_EQ(body("goods.prices")["mode"], "买断");
    // By hand it asks first.
    dialogs.script(DialogAnswer::cancel());
    sandbox().clearRequests();
    // Cancelling returns false and sends no request, so the prices in the lines stay as they are.
    EXPECT_FALSE(runTask(page.refreshAllPrice(false)));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"confirm:刷新价格会更新当前价格，继续刷新？"});
    EXPECT_TRUE(sandbox().requests("goods.prices").empty());
}

// Prints a saved bill of each kind and reads its print_data request. The kind names both the
// method and app_id, and useUnitPrice, a field of the page set before printing, travels inside
// extra. The print settings loaded first have the kinds' names as their ids.
TEST_F(WarehouseMoveEditorTest, PrintSendsTheKindsParametersAndTheTagPriceSwitch)
{
    ASSERT_TRUE(sandbox().loadEntity("print_setting", json::parse(R"([
        {"id": "warehouse_moveout", "name": "仓库调出单", "print_type": 0, "printer_cmd": "esc", "paper_width": 80, "copies": 1},
        {"id": "warehouse_movein", "name": "仓库调入单", "print_type": 0, "printer_cmd": "esc", "paper_width": 80, "copies": 1}])")));
    for (const bool moveIn : {false, true}) {
        SCOPED_TRACE(moveIn);
        auto page = makePage(moveIn);
        runTask(page->initState(jsonRow(moveIn ? R"({"id": "5"})" : R"({"id": "2"})")));
        page->useUnitPrice = true;
        sandbox().clearRequests();
        run(*page, "print");
        const std::string kind = moveIn ? "warehouse_movein" : "warehouse_moveout";
        const json b = body(kind + ".print_data");
        ASSERT_TRUE(b.is_object()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(b["extra"], json::parse(R"({"useUnitPrice": true})"));
        EXPECT_EQ(b["app_id"], kind);
        EXPECT_EQ(b["mode"], 1);
    }
}

// ---- the move-in's move-out ----

TEST_F(WarehouseMoveEditorTest, PickingAMoveOutTakesItsHeaderAndByOptionItsGoodsAndDropsEarlierGoods)
{
    // The pick runs once without and once with the import of goods. DC0001's header is taken both
    // times except for the mode: 铺货, set before the pick, stays although the move-out says 补货.
    // Goods 9 goes both times, and goods 7 comes in with the option alone, so the bill ends with
    // no goods or with goods 7.
    sandbox().setOption("warehouse_movein_relate_mode", "relate_moveout");
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import);
        sandbox().setOption("warehouse_movein_relate_import_detail", import ? "true" : "false");
        WarehouseMoveInDetailPageState page;
        openNewWithLine(page); // goods 9 entered before the pick
        EXPECT_EQ(page.relateMode, "relate_moveout");
        page.dataItem["outbound_mode"] = "铺货";
        nav.clear();
        // The chosen row has just an id and a code. The header and the goods come from the
        // warehouse_moveout.get that follows, sent with the move-in as its target.
        nav.scriptResult(jsonRow(R"({"id": "1", "code": "DC0001"})"));
        sandbox().clearRequests();
        BillHeaderField field;
        field.idKey = QStringLiteral("moveout_id");
        runTask(page.pickHeaderField(field));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_warehouse_moveout_list");
        // The list is narrowed to the warehouses already on the bill. The id to exclude is empty
        // because a new bill has none yet.
        EXPECT_EQ(nav.calls()[0].args["filter"], json::parse(R"({"state": 1, "for": "warehouse_movein", "out_warehouse_id": "W1",
            "in_warehouse_id": "W2", "exclude_warehouse_movein_id": ""})"));
        EXPECT_EQ(body("warehouse_moveout.get"), json::parse(R"({"id": "1", "target": "warehouse_movein"})"));
        const Row taken = jsonRow(R"({"moveout_id": "1", "moveout_code": "DC0001", "out_warehouse_code": "01",
                "in_warehouse_name": "二号仓", "freight_mode_id": "F1", "remark": "换季", "outbound_mode": "铺货"})");
        for (const auto &[key, value] : taken.items())
            EXPECT_EQ(page.dataItem[key], value) << key;
        // The move-out is dated 2026-12-01, and that date must not replace the move-in's own.
        EXPECT_EQ(rowText(page.dataItem, "bill_date"), today());
        EXPECT_TRUE(page.dataChanged);
        // The goods before the pick are gone for good, also after the lines are rebuilt.
        page.goods.setSelectedDatasMapData(page.goods.lines().toMap());
        EXPECT_EQ(page.goods.lines().ids(), import ? QStringList{"7"} : QStringList{});
        if (import) {
            // The reference stays as loaded when the bill's lines change.
            page.goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("red"), QStringLiteral("M"), 9);
            // The reference needs data of its own. If the bill's lines shared it, the 9 just
            // entered would appear here as well, and the comparison before saving would find
            // nothing different.
            EXPECT_EQ(page.sourceBill()->sourceData["detail"][0]["detail"][0]["quantity"], 4);
        }
    }
    // A failed load changes nothing.
    WarehouseMoveInDetailPageState page;
    openNewWithLine(page);
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "调出单不存在";
    sandbox().setFault(sandbox::Server::Client, "warehouse_moveout.get", down);
    overlay.clear();
    // The load reports failure by returning false and showing the server's text. Both the
    // reference and goods 9 must be as before, so the bill may be changed only after the reply has
    // proved good.
    EXPECT_FALSE(runTask(page.sourceBill()->load(QStringLiteral("1"), true)));
    EXPECT_EQ(overlay.toasts(), QStringList{"调出单不存在"});
    EXPECT_TRUE(rowText(page.dataItem, "moveout_id").isEmpty());
    EXPECT_EQ(page.goods.lines().ids(), QStringList{"9"});
}

// The field's visibility and select() follow the same option: relate_moveout and
// must_relate_moveout offer the reference, while an unknown value counts like none. select()
// checks for itself, so calling it with the field hidden opens no list.
TEST_F(WarehouseMoveEditorTest, TheMoveOutFieldIsOfferedByTheRelateMode)
{
    struct Case {
        const char *mode;
        bool offered;
    } cases[] = {{"relate_moveout", true}, {"must_relate_moveout", true}, {"other", false}, {nullptr, false}};
    BillHeaderField field;
    field.idKey = QStringLiteral("moveout_id");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "none");
        sandbox().setOption("warehouse_movein_relate_mode", c.mode ? json(c.mode) : json());
        WarehouseMoveInDetailPageState page;
        openNewWithLine(page);
        EXPECT_EQ(page.headerFieldShown(field), c.offered);
        nav.clear();
        runTask(page.sourceBill()->select());
        EXPECT_EQ(nav.calls().size(), c.offered ? 1u : 0u);
    }
}

// A scanned code has to match the loaded move-out by goods, by colour, by size and by colour and
// size together. Red S shows why the pair matters: the move-out has red in M and S in blue, but no
// row joins red with S. A refused code gives an empty optional, one toast and unchanged lines.
TEST_F(WarehouseMoveEditorTest, BarcodesMustNameGoodsColoursAndSizesOfTheMoveOut)
{
    sandbox().setOption("warehouse_movein_relate_mode", "relate_moveout");
    struct Case {
        const char *name;
        const char *reply; // goods.get_by_barcode
        const char *error; // null: accepted
    } cases[] = {
        {"colour of one row, size of another", R"({"id": "7", "code": "A7", "color_id": "red", "size_id": "S"})",
         "货品A7的颜色red尺码S在引用的调出单明细中不存在"},
        {"a row of the move-out", R"({"id": "7", "code": "A7", "color_id": "blue", "size_id": "S"})", nullptr},
        {"goods missing", R"({"id": "8", "code": "A8", "color_id": "red", "size_id": "M"})", "货号A8在引用的调出单明细中不存在"},
        {"colour missing", R"({"id": "7", "code": "A7", "color_id": "black", "size_id": "M"})", "货品A7的颜色black在引用的调出单明细中不存在"},
        {"size missing", R"({"id": "7", "code": "A7", "color_id": "red", "size_id": "XL"})", "货品A7的尺码XL在引用的调出单明细中不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WarehouseMoveInDetailPageState page;
        openNewWithLine(page);
        // The reference has to be loaded for the refusals to happen at all; its success is
        // asserted so that a failed load is not mistaken for a check that lets codes through.
        ASSERT_TRUE(runTask(page.sourceBill()->load(QStringLiteral("1"), true)));
        sandbox().setConfig("goods.get_by_barcode", json::parse(c.reply));
        overlay.clear();
        const int before = page.goods.lines().size();
        const std::optional<bool> added = runTask(page.goods.inputByBarcode(QStringLiteral("6901")));
        if (c.error) {
            EXPECT_FALSE(added.has_value());
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.error)});
            EXPECT_EQ(page.goods.lines().size(), before);
        } else {
            EXPECT_EQ(added, std::optional<bool>(true));
        }
    }
    // Without a reference no code is checked.
    WarehouseMoveInDetailPageState free;
    // The relate mode is still relate_moveout here, yet goods 8, which DC0001 lacks, is accepted.
    // What turns the check on is a loaded reference, not the option.
    openNewWithLine(free);
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "8", "code": "A8", "color_id": "red", "size_id": "M"})"));
    EXPECT_EQ(runTask(free.goods.inputByBarcode(QStringLiteral("6901"))), std::optional<bool>(true));
    EXPECT_EQ(body("goods.get_by_barcode"), json::parse(R"({"price_type": "warehouse_movein", "out_warehouse_id": "W1",
        "in_warehouse_id": "W2", "mode": "补货", "barcode": "6901"})"));
}

// Takes DC0001 with its goods, changes one row and saves. Blue S set to 0 is still compared with
// the move-out's 2 and listed as 0 against 2. Equal rows save without a dialog; otherwise the
// answer decides, unless warehouse_movein_relate_check_equal is "true", where even okay saves
// nothing.
TEST_F(WarehouseMoveEditorTest, QuantitiesAreComparedWithTheMoveOutBeforeSaving)
{
    sandbox().setOption("warehouse_movein_relate_mode", "relate_moveout");
    sandbox().setOption("warehouse_movein_relate_import_detail", "true");
    struct Case {
        const char *name;
        std::function<void(WarehouseMoveInDetailPageState &)> change;
        const char *differences; // [[code, colour, size, in, out]]
        const char *mustEqual;
        std::optional<DialogAnswer> answer;
        bool saved;
    } cases[] = {
        {"equal rows: no dialog", [](WarehouseMoveInDetailPageState &) {}, "[]", nullptr, std::nullopt, true},
        {"a row only the move-out has, continued", [](WarehouseMoveInDetailPageState &p) {
             p.goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("blue"), QStringLiteral("S"), 0);
         }, R"([["A7", "蓝", "S", 0, 2]])", "false", DialogAnswer::okay(), true},
        {"a different quantity, cancelled", [](WarehouseMoveInDetailPageState &p) {
             p.goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("red"), QStringLiteral("M"), 3);
         }, R"([["A7", "红", "M", 3, 4]])", nullptr, DialogAnswer::cancel(), false},
        {"must equal: refused whatever the answer", [](WarehouseMoveInDetailPageState &p) {
             p.goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("red"), QStringLiteral("M"), 5);
         }, R"([["A7", "红", "M", 5, 4]])", "true", DialogAnswer::okay(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("warehouse_movein_relate_check_equal", c.mustEqual ? json(c.mustEqual) : json());
        WarehouseMoveInDetailPageState page;
        openNewWithLine(page);
        // With the import option on, loading puts goods 7 in the place of goods 9. Left unchanged,
        // the bill then equals the move-out, which the first case depends on.
        ASSERT_TRUE(runTask(page.sourceBill()->load(QStringLiteral("1"), true)));
        c.change(page);
        Row expected = Row::array();
        for (const Row &d : moveDiffs(page))
            expected.push_back(d);
        // The differences are checked before the save as well, so a wrong dialog can be told apart
        // from a wrong comparison.
        EXPECT_EQ(expected, json::parse(c.differences));
        dialogs.clear();
        if (c.answer)
            dialogs.script(*c.answer);
        sandbox().clearRequests();
        run(page, "save");
        if (c.answer) {
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls()[0].title, "调入明细和调出明细不一致");
            // mustEqual may be null, so that is tested before the text is compared. "false"
            // behaves like no option: the button says 继续保存 and the save can go on.
            EXPECT_EQ(dialogs.calls()[0].okText, c.mustEqual && QLatin1String(c.mustEqual) == QLatin1String("true") ? "确定" : "继续保存");
        } else {
            EXPECT_TRUE(dialogs.calls().empty());
        }
        EXPECT_EQ(sandbox().requests("warehouse_movein.add").size(), c.saved ? 1u : 0u);
    }
}

// A saved move-in opens without its reference, and the edit action fetches it before it ends, so
// that comparing and scanning have it from the start. This load serves the comparison alone:
// DC0001's remark 换季 is not copied, and the bill's own remark stays empty.
TEST_F(WarehouseMoveEditorTest, EditingASavedMoveInHasItsMoveOutBeforeTheEditStarts)
{
    WarehouseMoveInDetailPageState page;
    runTask(page.initState(jsonRow(R"({"id": "5"})")));
    EXPECT_TRUE(page.sourceBill()->sourceData.empty());
    sandbox().clearRequests();
    ASSERT_TRUE(run(page, "edit"));
    // The action ended with the reference loaded: nothing copied into the bill.
    EXPECT_TRUE(page.editable);
    EXPECT_EQ(body("warehouse_moveout.get"), json::parse(R"({"id": "1", "target": "warehouse_movein"})"));
    EXPECT_EQ(rowText(page.sourceBill()->sourceData, "code"), "DC0001");
    EXPECT_EQ(rowText(page.dataItem, "remark"), "");
    // The comparison now sees the move-out's blue row the bill lacks.
    EXPECT_EQ(moveDiffs(page).size(), 1u);
}

// Opens a new bill from another one's header and goods, handed over in dataItem and
// selectedDatasMap. Mode, salesman and goods are kept; the id and the code are dropped and the
// date becomes today, so the save is an add. A move-in also loses its link to the move-out.
TEST_F(WarehouseMoveEditorTest, ACopiedBillKeepsItsGoodsAndHeaderButNotTheMoveOutReference)
{
    sandbox().setOption("refresh_price_after_copy", json());
    for (const bool moveIn : {false, true}) {
        SCOPED_TRACE(moveIn);
        auto page = makePage(moveIn);
        Row args = Row::object();
        args["dataItem"] = jsonRow(R"({"id": "5", "code": "DR0005", "state": 1, "out_warehouse_id": "W1", "in_warehouse_id": "W2",
            "salesman_id": "S4", "freight_mode_id": "F1", "outbound_mode": "买断", "moveout_id": "1", "moveout_code": "DC0001",
            "bill_date": "2020-01-01"})");
        args["selectedDatasMap"] = oneLine("9", 3, 20);
        runTask(page->initState(args));
        ASSERT_TRUE(page->editable);
        EXPECT_TRUE(page->id.isEmpty());
        EXPECT_EQ(rowText(page->dataItem, "bill_date"), today());
        EXPECT_EQ(page->dataItem["outbound_mode"], "买断");
        EXPECT_EQ(page->dataItem["salesman_id"], "S4");
        EXPECT_EQ(page->goods.lines().ids(), QStringList{"9"});
        EXPECT_FALSE(page->dataItem.contains("code"));
        if (moveIn) {
            // The keys must be gone from dataItem and not merely be empty. The save still sends
            // moveout_id, as null, so the field list does not depend on what the row holds.
            EXPECT_FALSE(page->dataItem.contains("moveout_id"));
            EXPECT_FALSE(page->dataItem.contains("moveout_code"));
        }
        sandbox().clearRequests();
        ASSERT_TRUE(run(*page, "save"));
        const json added = body(moveIn ? "warehouse_movein.add" : "warehouse_moveout.add");
        ASSERT_TRUE(added.is_object()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(added.contains("id"));
        if (moveIn) {
            ASSERT_TRUE(added["data"].contains("moveout_id"));
            EXPECT_TRUE(added["data"]["moveout_id"].is_null());
        }
    }
}

// The framework's mends, once on this kind: a double save posts once, a failed stock request
// refuses the save, a goods picker closed without a choice leaves the lines.
TEST_F(WarehouseMoveEditorTest, FrameworkMendsHoldOnTheMoveOut)
{
    {
        WarehouseMoveOutDetailPageState page;
        openNewWithLine(page);
        Util::debounceReset();
        // Both saves are started before either is run to its end, so the second arrives while the
        // first is on its way. run() would not do here, as it resets the debounce before each
        // action.
        auto first = page.runAction(QStringLiteral("save"));
        auto second = page.runAction(QStringLiteral("save"));
        runTask(std::move(first));
        runTask(std::move(second));
        EXPECT_EQ(sandbox().requests("warehouse_moveout.add").size(), 1u);
    }
    {
        WarehouseMoveOutDetailPageState page;
        openNewWithLine(page);
        // A stock read that fails must refuse the save. Counting it as enough stock would let the
        // move-out go out unchecked. The bill stays editable, so the user can save again.
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "库存读取失败";
        sandbox().setFault(sandbox::Server::Client, "goods_warehouse_stock.get", down);
        overlay.clear();
        sandbox().clearRequests();
        run(page, "save");
        EXPECT_TRUE(sandbox().requests("warehouse_moveout.add").empty());
        EXPECT_TRUE(overlay.toasts().contains("库存读取失败"));
        EXPECT_TRUE(page.editable);
        sandbox().clearFaults();
    }
    {
        WarehouseMoveOutDetailPageState page;
        openNewWithLine(page);
        // Reset first, to see that closing the picker without a choice does not mark the bill as
        // changed.
        page.dataChanged = false;
        nav.scriptResult(std::nullopt);
        runTask(page.selectAddGoods());
        EXPECT_EQ(page.goods.lines().ids(), QStringList{"9"});
        EXPECT_FALSE(page.dataChanged);
    }
}

// A goods not yet on the bill opens its entry panel after "goods.get" with the out warehouse's
// stock by the kind's input type (the title's reload asks the same); the panel counts no stock and
// the confirmed entry becomes the bill's line. A failed read opens nothing.
TEST_F(WarehouseMoveEditorTest, TheEntryPanelReadsTheGoodsWithTheOutWarehousesStockAndItsEntryBecomesTheLine)
{
    sandbox().loadEntity("goods", json::parse(R"([{"id": "8", "code": "A8", "name": "衬衫", "puprice": 30,
        "colors": [{"id": "red", "name": "红"}], "sizes": [{"id": "M", "name": "M"}]}])"));
    struct Case {
        bool moveIn;
        const char *stockOption;
        const char *stockKey; // nullptr: no stock asked for
    };
    // The option's value picks the flag sent: usable_stock sends show_usable_stock, stock sends
    // show_stock. One flag goes at a time and none without the option; since extra is compared
    // whole, a stray flag would fail the case.
    const Case cases[] = {{false, "usable_stock", "show_usable_stock"}, {false, "stock", "show_stock"}, {true, "stock", "show_stock"}, {true, nullptr, nullptr}};
    for (const Case &c : cases) {
        const std::string kind = c.moveIn ? "warehouse_movein" : "warehouse_moveout";
        SCOPED_TRACE(kind + " " + (c.stockOption ? c.stockOption : "(none)"));
        sandbox().setOption(kind + "_input_stock_type", c.stockOption ? json(c.stockOption) : json());
        // Options already read are kept in this static map. The two move-in cases use the same
        // key, so the second could still see "stock" if the map were not emptied.
        OptionUtil::_options.clear();
        auto page = makePage(c.moveIn);
        ASSERT_NO_FATAL_FAILURE(openNewWithLine(*page));
        page->dataChanged = false;
        sandbox().clearRequests();
        // Takes the place of the real panel and confirms red M with quantity 3, so it has to exist
        // before the goods are opened.
        testsupport::RecordingEntryPanel panel(jsonRow(R"([{"color_id": "red", "size_id": "M", "quantity": 3}])"), 26);
        // The id is given with blanks around it, and the requests must ask for "8" without them.
        runTask(page->goods.changeDetailData(QStringLiteral(" 8 ")));
        json extra = json::object();
        extra["warehouse_id"] = "W1";
        extra["price_type"] = kind;
        extra["bill_id"] = "";
        extra["mode"] = rowText(page->dataItem, "outbound_mode").toStdString();
        if (c.stockKey)
            extra[c.stockKey] = true;
        const auto reqs = sandbox().requests("goods.get");
        // One read opens the panel and the other is its reload. Both must carry the same extra, or
        // reloading would show another stock than the panel opened with.
        ASSERT_EQ(reqs.size(), 2u);
        for (const auto &r : reqs) {
            EXPECT_EQ(r.jsonBody()["id"], "8");
            EXPECT_EQ(r.jsonBody()["extra"], extra) << r.jsonBody().dump();
        }
        ASSERT_EQ(panel.opened, 1);
        EXPECT_EQ(rowText(panel.shown->goodsItem, "code"), "A8");
        // The panel gets -1 even where the option names a stock type: the stock is asked for along
        // with the goods, but the panel does not count it.
        EXPECT_EQ(panel.shown->inputStockType, -1);
        ASSERT_TRUE(panel.reloaded.has_value());
        EXPECT_EQ(rowText(*panel.reloaded, "code"), "A8");
        // The confirmed goods joins the line already there.
        EXPECT_EQ(page->goods.lines().size(), 2);
        // The 2 of goods 9 already on the bill and the 3 confirmed in the panel.
        EXPECT_EQ(page->goods.lines().totals().quantity, 5);
        EXPECT_TRUE(page->dataChanged);
    }

    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "读取失败";
    sandbox().setFault(sandbox::Server::Client, "goods.get", down);
    auto page = makePage(false);
    ASSERT_NO_FATAL_FAILURE(openNewWithLine(*page));
    overlay.clear();
    testsupport::RecordingEntryPanel panel;
    runTask(page->goods.changeDetailData(QStringLiteral("8")));
    sandbox().clearFaults();
    // After a failed read the panel stays closed and the bill keeps its one line; the user sees
    // the server's text.
    EXPECT_EQ(panel.opened, 0);
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("读取失败"))) << overlay.toasts().join(',').toStdString();
    EXPECT_EQ(page->goods.lines().size(), 1);
}

// Compares the complete set of arguments, so a key that is added, dropped or renamed shows here,
// where tests of single keys would miss it. warehouseId is the out warehouse W1 on a move-in too,
// and billId is empty because the bill is new.
TEST_F(WarehouseMoveEditorTest, ThePickerIsHandedTheBillsWholeArguments)
{
    WarehouseMoveInDetailPageState page;
    openNewWithLine(page);
    EXPECT_EQ(pickerArgsHandedBy(page, nav), pickerArgsByKey(R"({"billId": "", "inputStockType": -1, "mode": "补货", "openType": 1, "priceEditable": true, "priceField": "buprice",
        "priceFields": ["unit_price", "buprice", "puprice", "qiprice", "whole_price", "last_outbound_price"],
        "priceType": "warehouse_movein", "showStock": true, "warehouseId": "W1"})"));
}

// 添加货品 reads the stock type the picker shows; a page closed while that option is on its way
// takes nothing from the late answer (the sanitizer sees any write into the closed page).
TEST_F(WarehouseMoveEditorTest, APageClosedWhileThePickersStockTypeIsReadTakesNothingFromTheAnswer)
{
    // Owned through a pointer, so that the page can be destroyed while its request is still open.
    std::unique_ptr<WarehouseMoveDetailPageState> page = makePage(false);
    openNewWithLine(*page);
    sandbox().clearRequests();
    // Held until the page has gone.
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", held);
    // Started without being awaited: the test has to go on and destroy the page while the task is
    // waiting for its option.
    RecordPageState::start(page->selectAddGoods());
    // The page may go only after this read is on its way. Destroyed earlier, it would leave no
    // late answer to test.
    ASSERT_TRUE(waitForOptionRead("warehouse_moveout_input_stock_type"));
    page.reset();
    // The late answer comes back to a closed page.
    const size_t mark = callsEnded();
    sandbox().release(sandbox::Server::Client, "option_setting.get");
    EXPECT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    // The answer has arrived by now, so an empty record means that the closed page did not go on
    // to open its picker.
    EXPECT_TRUE(nav.calls().empty());
}
