// The wholesale bill list against the sandbox: nothing asked on opening, the 查询 bodies of both
// query types, the kind rule of the kind dialog, 清空, rows and add-menu entries opening their
// routes, the legend by query type; pictures with the filter panel shown and hidden.
#include "list/list_fixture.h"
#include "pages/client/bill/wholesale/wholesale_bill_list_page.h"
#include "utils/session/app_util.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testsupport::runTask;

namespace {

// The same three rows serve both query types. The remarks differ on purpose: XS11 has 加急 between
// blanks, QC13 has it bare and SK12 has none, so a search text with its blanks kept finds one row.
// The kind "-other-" of QC13 gives a row that has no route to open.
const char *const kBills = R"({"extra": {"showSn": true, "fixedLeftColumns": 2,
    "columns": [{"field": "bill_type_name", "title": "单据类型"}, {"field": "code", "title": "单据编号"},
                {"field": "customer_name", "title": "客户"}, {"field": "quantity", "title": "数量", "numeric": true},
                {"field": "amount", "title": "金额", "numeric": true}]},
    "sum_fields": ["quantity", "amount"], "rows": [
    {"id": "11", "bill_type": "sale_outbound", "bill_type_name": "销售出库", "code": "XS11", "state": 0, "state_code": "draft",
     "customer_name": "杭州衣尚服饰店", "quantity": 3, "amount": 177, "remark": "周五 加急 发出", "goods_code": "LY25001"},
    {"id": "12", "bill_type": "receipt", "bill_type_name": "收款单", "code": "SK12", "state": 1, "state_code": "unprinted",
     "customer_name": "宁波潮流前线", "amount": 500, "remark": "", "goods_code": ""},
    {"id": "13", "bill_type": "-other-", "bill_type_name": "期初", "code": "QC13", "state": 1, "customer_name": "温州鞋城", "amount": 20,
     "remark": "加急", "goods_code": ""}]})";

QString todayText() { return QStringLiteral("2026-12-17"); }

// Puts the same bills behind both queries before each test and gives the tests two readers: one
// for the calls that reached the client server, one for the ticks of a choice list.
class WholesaleListTest : public listtest::ListTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines below already use its sandbox.
        ListTest::SetUp();
        ASSERT_TRUE(sandbox().loadEntity("wholesale_bill", Row::parse(kBills)));
        ASSERT_TRUE(sandbox().loadEntity("wholesale_bill_by_goods", Row::parse(kBills)));
        // Requests made so far are dropped, so a test can compare whole call lists and counts from
        // zero.
        sandbox().clearRequests();
    }
    // Gives the method names in the order of the request log. Option reads are left out, so a test
    // can demand an exact list without depending on which options are read; a repeated call still
    // shows up twice.
    std::vector<std::string> clientMethods()
    {
        std::vector<std::string> m;
        for (const auto &r : sandbox().requests())
            if (r.server == sandbox::Server::Client && r.method != "option_setting.get")
                m.push_back(r.method);
        return m;
    }
    // Collects the ids of the ticked choices in the order of the list, as an array that compares
    // directly with parsed JSON. With nothing ticked it is an empty array, not null.
    static Row checkedIds(const QList<WholesaleBillListPageState::Choice> &choices)
    {
        Row ids = Row::array();
        for (const auto &c : choices)
            if (c.checked)
                ids.push_back(toStd(c.id));
        return ids;
    }
};

} // namespace

TEST_F(WholesaleListTest, OpeningAsksOnlyForTheRightsAndShowsTheGrid)
{
    WholesaleBillListPageState state;
    startAndWait(state, Row::object(), 400);
    // The whole list is compared, so a bill query sent on opening would fail here as a second
    // entry.
    EXPECT_EQ(clientMethods(), std::vector<std::string>{"app_user_perm.get"});
    EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_wholesale_bill");
    EXPECT_EQ(state.displayMode(), 1); // a grid even on a phone's width
    EXPECT_TRUE(state.headerItems().empty());
    EXPECT_EQ(state.appTitle(), "批发开单");
    // Five kinds are ticked at the start. 仓库配货 is also a choice but starts unticked, which the
    // kind dialog test relies on.
    EXPECT_EQ(state.billTypesText(), "销售出库,销售退货,收款单,费用单,其他单据");
    EXPECT_EQ(state.billStatesText(), "草稿,已作废,已完成,未打印,配货中,欠款已打印,欠款未打印,其他状态");
    EXPECT_EQ(state.beginDate, todayText());
    EXPECT_EQ(state.endDate, todayText());
    state.dispose();
}

TEST_F(WholesaleListTest, QueryBodiesOfBothQueryTypes)
{
    WholesaleBillListPageState state;
    startAndWait(state);
    state.billCode = QStringLiteral("XS");
    state.goodsCode = QStringLiteral("LY25001");
    // The blanks are part of the search text: the body below must carry them untrimmed.
    state.remark = QStringLiteral(" 加急 ");
    runTask(state.query());
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    std::vector<Row> bodies = listBodies("wholesale_bill.list");
    // Must stop the test on failure, since the lines below read bodies[0].
    ASSERT_EQ(bodies.size(), 1u);
    const std::string day = toStd(todayText());
    // The raw string is cut twice to insert the day. A goods code was typed above but has no key
    // here, so the comparison with the whole filter also proves that it is not sent by bill.
    const Row expected = Row::parse(R"({"bill_code": "XS", "warehouse_id": "", "customer_id": "", "salesman_id": "", "billdate_begin": ")"
        + day + R"(", "billdate_end": ")" + day + R"(", "remark": " 加急 ",
        "bill_types": ["sale_outbound", "sale_inbound_return", "receipt", "receivable_fee", "-other-"],
        "bill_states": ["draft", "canceled", "finished", "unprinted", "distributing", "debt_printed", "debt_unprinted", "-other-"],
        "keywords": ""})");
    EXPECT_EQ(bodies[0]["filter"], expected);
    // The list body names the entity, while the rights were asked for under "app_wholesale_bill";
    // the two ids must not be mixed up.
    EXPECT_EQ(bodies[0]["app_id"], "wholesale_bill");
    // XS11 alone: its number holds "XS" and its remark " 加急 " (QC13's remark lacks the blanks).
    ASSERT_EQ(state.datas().size(), 1u);
    EXPECT_EQ(rowText(state.datas()[0], "code"), "XS11");
    EXPECT_EQ(state.rowColorStates().size(), 7);

    // By goods: the grid empties, nothing is asked until 查询; then the goods keys and kinds.
    state.setQueryType(1);
    EXPECT_EQ(state.rowCount(), 0);
    EXPECT_TRUE(state.rowColorStates().isEmpty());
    EXPECT_EQ(state.billTypesText(), "销售出库,销售退货,其他单据");
    EXPECT_TRUE(listBodies("wholesale_bill_by_goods.list").empty());
    runTask(state.query());
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    bodies = listBodies("wholesale_bill_by_goods.list");
    ASSERT_EQ(bodies.size(), 1u);
    const Row filter = bodies[0]["filter"];
    // billCode still holds "XS" at this point. The query type decides which keys are sent, and the
    // typed text stays in the state, as the return to type 0 shows.
    EXPECT_FALSE(filter.contains("bill_code"));
    EXPECT_EQ(filter["goods_code"], "LY25001");
    EXPECT_EQ(filter["goods_name"], "");
    EXPECT_EQ(filter["bill_types"], Row::parse(R"(["sale_outbound", "sale_inbound_return", "-other-"])"));

    // Back by bill: its own kinds kept, the goods keys gone.
    state.setQueryType(0);
    runTask(state.query());
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // The log now holds two bodies of this method, the first from the start of the test, so the
    // last one is taken.
    const Row back = listBodies("wholesale_bill.list").back()["filter"];
    EXPECT_FALSE(back.contains("goods_code"));
    EXPECT_EQ(back["bill_code"], "XS");
    EXPECT_EQ(back["bill_types"].size(), 5u);
    state.dispose();
}

TEST_F(WholesaleListTest, KindDialogRefusesOutboundWithDistributionAndTakesAnyOtherChoice)
{
    WholesaleBillListPageState state;
    startAndWait(state);
    // Taken before the dialog opens, to prove that ticks made in it do not reach the state when it
    // ends in 取消.
    const Row before = checkedIds(state.billTypes());
    // Tick 仓库配货 beside 销售出库: refused, the dialog stays; then 取消.
    ui.dialogs.script(DialogAnswer::tap({1}, true));
    // Answers are used in the order they are scripted. This second one is needed because the
    // refused 确定 leaves the dialog open.
    ui.dialogs.script(DialogAnswer::cancel());
    runTask(state.selectBillTypes());
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"销售出库和配货单不能同时选择"});
    // One call for two answers: the same dialog stayed up and was not opened anew. Its single
    // okValues entry is the refused attempt.
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls()[0].okValues.size(), 1u);
    EXPECT_EQ(checkedIds(state.billTypes()), before);

    // The cases build on each other, so their order matters. Toggles flip a tick: from the start,
    // {0, 1} takes 销售出库 off and puts 仓库配货 on; flipping 1 to 5 then clears the five ticks that are
    // left, giving an empty choice, which is accepted.
    struct Case {
        std::vector<size_t> toggles;
        const char *ids;
        const char *text;
    } cases[] = {
        {{0, 1}, R"(["sale_distribute", "sale_inbound_return", "receipt", "receivable_fee", "-other-"])", "仓库配货,销售退货,收款单,费用单,其他单据"},
        {{1, 2, 3, 4, 5}, "[]", ""},
    };
    for (const Case &c : cases) {
        ui.dialogs.script(DialogAnswer::tap(c.toggles, true));
        runTask(state.selectBillTypes());
        EXPECT_EQ(checkedIds(state.billTypes()), Row::parse(c.ids));
        EXPECT_EQ(state.billTypesText(), QString::fromUtf8(c.text));
    }
    // States have no rule.
    ui.dialogs.script(DialogAnswer::tap({0, 1, 2, 3, 4, 5, 6}, true));
    // All eight states start ticked, so flipping the first seven leaves just the last.
    runTask(state.selectBillStates());
    EXPECT_EQ(state.billStatesText(), "其他状态");
    state.dispose();
}

TEST_F(WholesaleListTest, ClearEmptiesEveryTextAndTheCurrentKindsOnly)
{
    WholesaleBillListPageState state;
    startAndWait(state);
    // The picker's result has to be scripted before selectParty() runs, because that opens the
    // route and takes the answer.
    nav.scriptResult(Row::parse(R"({"id": "W1", "name": "总仓"})"));
    runTask(state.selectParty(QStringLiteral("warehouse")));
    EXPECT_EQ(nav.calls().back().route, "/warehouse_list");
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"openType": 1, "selectType": 1, "selectedItems": [], "filter": {"state": 1}})"));
    EXPECT_EQ(state.warehouse.name, "总仓");
    state.billCode = QStringLiteral("XS");
    state.clearFilter();
    runTask(state.query());
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // Cleared values are sent as empty strings and empty arrays, not left out. The warehouse W1
    // picked above is back to "", and the dates are emptied too rather than reset to today.
    const Row filter = listBodies("wholesale_bill.list").back()["filter"];
    EXPECT_EQ(filter, Row::parse(R"({"bill_code": "", "warehouse_id": "", "customer_id": "", "salesman_id": "", "billdate_begin": "",
        "billdate_end": "", "remark": "", "bill_types": [], "bill_states": [], "keywords": ""})"));
    // The goods query's kinds keep their checks.
    state.setQueryType(1);
    EXPECT_EQ(state.billTypesText(), "销售出库,销售退货,其他单据");
    state.dispose();
}

TEST_F(WholesaleListTest, RowsAndMenuEntriesOpenTheirRoutes)
{
    WholesaleBillListPageState state;
    startAndWait(state);
    runTask(state.query());
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // Calls logged so far are dropped, so the count below is that of gotoDetail() alone.
    nav.clear();
    runTask(state.gotoDetail(QStringLiteral("12"), state.datas()[1]));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
    EXPECT_EQ(nav.calls()[0].args["id"], "12");
    runTask(state.gotoDetail(QStringLiteral("13"), state.datas()[2]));
    EXPECT_EQ(nav.calls().size(), 1u); // "-other-" opens nothing

    // The last two cases fix the fallback: a kind without a route, here "order", and an empty kind
    // both give an empty text.
    struct Case {
        const char *kind, *route;
    } cases[] = {{"sale_outbound", "/client_sale_outbound_detail"}, {"sale_distribute", "/client_sale_distribute_detail"},
                 {"sale_inbound_return", "/client_sale_inbound_return_detail"}, {"receipt", "/client_receipt_detail"},
                 {"receivable_fee", "/client_receivable_fee_detail"}, {"order", ""}, {"", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(WholesaleBillListPageState::routeOfKind(QString::fromLatin1(c.kind)), QString::fromLatin1(c.route)) << c.kind;

    QStringList names;
    // The order counts as well as the names: the menu starts with 仓库配货, whereas the kind dialog
    // starts with 销售出库.
    for (const auto &[name, route] : WholesaleBillListPageState::newBillEntries())
        names << name;
    EXPECT_EQ(names, (QStringList{"仓库配货", "销售出库", "销售退货", "收款单", "费用单"}));
    // The count below is taken when no load is running; otherwise a query still under way could
    // pass for a reload.
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    const size_t queries = listBodies("wholesale_bill.list").size();
    nav.clear();
    runTask(state.startNewBill(QStringLiteral("/client_receipt_detail")));
    ASSERT_EQ(nav.calls().size(), 1u);
    // Empty arguments mark a new bill, where gotoDetail() passes the id of a saved one.
    EXPECT_EQ(nav.calls()[0].args, Row::object());
    // That nothing happens cannot be waited for, so the event loop runs for a moment to let a
    // reload show itself.
    testsupport::spin(50);
    EXPECT_EQ(listBodies("wholesale_bill.list").size(), queries); // no reload after a new bill
    state.dispose();
}

TEST_F(WholesaleListTest, MenuAndMoneyByRight)
{
    // An administrator gets both without either right being listed. The other two cases give one
    // right each, so a mix-up of adding and seeing money would fail.
    struct Case {
        const char *perms;
        bool add, money;
    } cases[] = {{R"({"isadmin": true})", true, true}, {R"({"isadmin": false, "add": true})", true, false},
                 {R"({"isadmin": false, "show_amount": true})", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        // The rights are set before the page is built, as it asks for them while it opens; each
        // case therefore needs a page of its own.
        sandbox().setPerm("app_wholesale_bill", Row::parse(c.perms));
        WholesaleBillListPage page;
        page.setRoute(QStringLiteral("/client_wholesale_bill_list"), Row::object());
        page.resize(1280, 640);
        page.show();
        page.onReady();
        ASSERT_TRUE(waitFor([&] { return !page.state()->isLoading(); }));
        EXPECT_EQ(page.wholesale()->canShowMoney(), c.money);
        EXPECT_TRUE(waitFor([&] { return page.addMenuButton()->isVisible() == c.add; }));
    }
}

TEST_F(WholesaleListTest, HeaderSwitchesAndPicturesWithThePanelShownAndHidden)
{
    for (const int width : {400, 800, 1280}) {
        SCOPED_TRACE(width);
        WholesaleBillListPage page;
        page.setRoute(QStringLiteral("/client_wholesale_bill_list"), Row::object());
        page.resize(width, 640);
        page.show();
        page.onReady();
        // Loading may end before the header is built, so the wait covers the button as well.
        ASSERT_TRUE(waitFor([&] { return !page.state()->isLoading() && page.toolButton(QStringLiteral("query")); }));
        ASSERT_TRUE(page.field(QStringLiteral("单据编号")));
        EXPECT_EQ(page.field(QStringLiteral("单据类型"))->text(), "销售出库,销售退货,收款单,费用单,其他单据");
        // The eight states are longer than their field: it shows their start, and the whole on hover.
        QLineEdit *states = page.field(QStringLiteral("单据状态"));
        ASSERT_NE(states, nullptr);
        // Guards the two checks below: if the text fitted its field, they would prove nothing
        // about long texts.
        EXPECT_GT(states->fontMetrics().horizontalAdvance(states->text()), states->width());
        // A QLineEdit puts its cursor at the end when its text is set and scrolls there, which
        // would show the last states instead of the first.
        EXPECT_EQ(states->cursorPosition(), 0);
        EXPECT_EQ(states->toolTip(), states->text());
        QTest::mouseClick(page.toolButton(QStringLiteral("query")), Qt::LeftButton);
        // The default kinds, states and dates let all three sandbox rows through.
        ASSERT_TRUE(waitFor([&] { return !page.state()->isLoading() && page.state()->rowCount() == 3; }));
        EXPECT_FALSE(testsupport::saveScreenshot(&page, QStringLiteral("wholesale_list_panel_%1").arg(width)).isEmpty());
        QTest::mouseClick(page.panelToggle(), Qt::LeftButton);
        // A hidden panel is gone altogether: filterPanel() gives null, not an invisible widget.
        ASSERT_TRUE(waitFor([&] { return page.filterPanel() == nullptr; }));
        EXPECT_FALSE(testsupport::saveScreenshot(&page, QStringLiteral("wholesale_list_%1").arg(width)).isEmpty());
        // 按明细查: the goods fields, the panel back, the grid empty.
        QTest::mouseClick(page.toolButton(QStringLiteral("byGoods")), Qt::LeftButton);
        // The panel was hidden just above, so finding a goods field also proves that switching the
        // query type brings the panel back.
        ASSERT_TRUE(waitFor([&] { return page.field(QStringLiteral("货品编号")) != nullptr; }));
        EXPECT_EQ(page.field(QStringLiteral("单据编号")), nullptr);
        EXPECT_NE(page.field(QStringLiteral("品名")), nullptr);
        EXPECT_EQ(page.state()->rowCount(), 0);
    }
}
