// The purchase receipt list against the sandbox: the first request in browse and picker mode,
// the supplier preset, the filter page round trip, the unpaid tag, row colours by state_code,
// swipe delete on drafts, and pictures of the list and its filter page.
#include "common/bill_list_test_helpers.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_list_page.h"

#include <QScrollArea>
#include <QScrollBar>

using testsupport::runTask;

namespace {

// The two receipts differ on purpose: the draft carries state_code "draft", while the audited one
// has state 1 and no state_code, so the colour checks can tell the two fields apart. The second
// has 600 paid of 1416 and still owes 816. The five columns under "extra" let a wide window show a
// grid; warehouse_name is in the rows but not among those columns.
const char *const kRows = R"({"extra": {"code_prefix": "CS", "fixedLeftColumns": 2, "showSn": true,
    "columns": [{"field": "code", "title": "单据编号"}, {"field": "bill_date", "title": "日期"},
                {"field": "supplier_name", "title": "供应商"}, {"field": "quantity", "title": "数量", "numeric": true},
                {"field": "amount", "title": "金额", "numeric": true}]},
    "sum_fields": ["quantity", "amount"], "rows": [
    {"id": "1", "code": "CS0001", "state": 0, "state_code": "draft", "bill_date": "2026-12-15", "supplier_name": "广州华纺制衣厂",
     "warehouse_name": "总仓", "quantity": 40, "amount": 3200},
    {"id": "2", "code": "CS0002", "state": 1, "bill_date": "2026-12-10", "supplier_name": "杭州锦程服饰",
     "warehouse_name": "总仓", "quantity": 24, "amount": 1416, "paid_money": 600}]})";

class PurchaseInboundListTest : public BillListTest
{
};

} // namespace

TEST_F(PurchaseInboundListTest, FirstRequestInBrowseAndPickerMode)
{
    // Each case gives the route's arguments, the filter the first request must carry, the filter
    // fields offered and the title. With empty arguments the filter is this month's drafts. In the
    // picker, state disappears from both the filter and the offered fields and _type_ "select" is
    // added. A date_type passed by the route wins over the default month.
    const FirstRequestCase cases[] = {
        {"browse", "{}", R"({"keywords": "", "date_type": "month", "state": "0"})", {"supplier_id", "date_type", "state"}, "采购收货单"},
        // A supplier page's preset; a missing name is the id.
        {"supplier preset", R"({"supplier_id": "2"})",
         R"({"supplier_id": "2", "supplier_name": "2", "keywords": "", "date_type": "month", "state": "0"})",
         {"supplier_id", "date_type", "state"}, "采购收货单"},
        {"picker", R"({"openType": 1, "selectType": 0})", R"({"keywords": "", "_type_": "select", "date_type": "month"})",
         {"supplier_id", "date_type"}, "选择采购收货单"},
        {"week", R"({"date_type": "week"})", R"({"keywords": "", "date_type": "week", "state": "0"})",
         {"supplier_id", "date_type", "state"}, "采购收货单"},
    };
    checkFirstRequests<PurchaseInboundListPageState>({"purchase_inbound", false, "全部供应商"}, {std::begin(cases), std::end(cases)});
}

TEST_F(PurchaseInboundListTest, FilterPageRoundTripReplacesTheFilter)
{
    PurchaseInboundListPageState state;
    startAndWait(state, Row::parse(R"({"supplier_id": "2", "supplier_name": "杭州锦程服饰"})"));
    // The scripted result stands in for what the filter page hands back, so it has to be set
    // before the tap, which runs to its end inside runTask.
    nav.scriptResult(Row::parse(R"({"code": "CS01", "purchase_code": "CG01", "warehouse_id": "1", "warehouse_name": "总仓"})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_purchase_inbound_filter");
    // The filter page gets the supplier preset alone. The exact comparison also proves that the
    // list's own keywords, date_type and state are not passed on to it.
    EXPECT_EQ(nav.calls().back().args["dataItem"], Row::parse(R"({"supplier_id": "2", "supplier_name": "杭州锦程服饰"})"));
    // Coming back from the filter page starts a reload. The last recorded body is that reload's
    // only once loading has ended; read earlier, it could still be the first request's.
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    const Row filter = listBodies("purchase_inbound.list").back()["filter"];
    EXPECT_EQ(filter["code"], "CS01");
    EXPECT_EQ(filter["purchase_code"], "CG01");
    EXPECT_EQ(filter["warehouse_id"], "1");
    // Replaced, not merged: the preset supplier is gone.
    EXPECT_FALSE(filter.contains("supplier_id"));
    state.dispose();

    // The rest checks the filter page's declaration without the list. The form shows
    // warehouse_name, but its picker stores the choice under warehouse_id, the key the list sent
    // above.
    BillFilterPageState page(purchaseInboundFilterDecl());
    EXPECT_EQ(page.formFields(), (QStringList{"code", "purchase_code", "warehouse_name", "supplier_name", "created_begin", "created_end"}));
    const auto fields = page.fieldSettings();
    EXPECT_EQ(fields.value("purchase_code").labelText, "采购编号");
    EXPECT_EQ(fields.value("purchase_code").maxLength, 20);
    EXPECT_EQ(rowText(fields.value("supplier_name").tapParams, "pageName"), "/client_supplier_list");
    EXPECT_EQ(rowText(fields.value("warehouse_name").tapParams, "idField"), "warehouse_id");
}

TEST_F(PurchaseInboundListTest, UnpaidTagDraftTagAndDelete)
{
    // Expected result for each row. 60 paid of 100 leaves 40 and earns the tag, unless the receipt
    // is finished or still a draft. A missing paid_money counts as nothing paid, a missing
    // finished as not finished, and without an amount there is nothing to owe.
    struct Case {
        const char *row;
        bool unpaid;
    } cases[] = {
        {R"({"state": 1, "finished": false, "amount": 100, "paid_money": 60})", true},
        {R"({"state": 1, "amount": 100, "paid_money": 100})", false},
        {R"({"state": 1, "finished": true, "amount": 100, "paid_money": 60})", false},
        {R"({"state": 0, "amount": 100, "paid_money": 60})", false},
        {R"({"state": 1, "amount": 100})", true},
        {R"({"state": 1})", false},
    };
    // The right to delete is granted before the list starts, so the audited row's empty swipe
    // actions further down come from its state and not from a missing permission.
    sandbox().setPerm("app_purchase_inbound", Row::parse(R"({"del": true})"));
    PurchaseInboundListPageState state;
    startAndWait(state);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // At the right end of the title, after the draft's tag.
        EXPECT_TRUE(state.itemLeadingTags(Row::parse(c.row)).isEmpty());
        const QList<ListCardTag> tags = state.itemTrailingTags(Row::parse(c.row));
        // A draft has a trailing tag of its own, so the text of the last tag is compared instead
        // of whether there are tags. The emptiness test must come first, because last() may not be
        // called on an empty list.
        EXPECT_EQ(!tags.isEmpty() && tags.last().text == "还有未付款", c.unpaid);
    }
    const Row draft = Row::parse(R"({"id": "1", "code": "CS0001", "state": 0})");
    const QList<ListCardTag> trailing = state.itemTrailingTags(draft);
    // An ASSERT, since the next line reads element 0. This draft has no amount, which leaves its
    // state tag alone.
    ASSERT_EQ(trailing.size(), 1);
    EXPECT_EQ(trailing[0].text, "未审核");
    ASSERT_EQ(state.slidableActions(draft).size(), 1);
    EXPECT_EQ(state.slidableActions(draft)[0].type, "delete");
    EXPECT_TRUE(state.slidableActions(Row::parse(R"({"id": "2", "state": 1})")).isEmpty());
    state.dispose();
}

TEST_F(PurchaseInboundListTest, RowsAreColouredByTheirStateCodeAndShownAsCardsAndGrid)
{
    // The rows must be in the sandbox before the pages are built, because each page reads them as
    // it opens.
    ASSERT_TRUE(sandbox().loadEntity("purchase_inbound", Row::parse(kRows)));
    shootListAtWidths<PurchaseInboundListPage>([] { return std::make_unique<PurchaseInboundListPage>(); }, "/client_purchase_inbound_list",
                                               {400, 800, 1280}, 2, QStringLiteral("purchase_inbound_list"),
                                               [](PurchaseInboundListPage *page) {
        auto *state = static_cast<PurchaseInboundListPageState *>(page->state());
        // The colour is compared with the state's own lookup rather than a fixed value, so a
        // changed palette does not break the test.
        EXPECT_EQ(state->tableRowBgColor(0), state->getRowStateBgColor(QStringLiteral("draft")));
        // A row without state_code keeps the default colours, whatever its state.
        EXPECT_FALSE(state->tableRowBgColor(1).has_value());
        EXPECT_EQ(state->rowColorStates(), QStringList{"draft"});
    });
    shootFilterPage(purchaseInboundFilterDecl(), "/client_purchase_inbound_filter",
                    R"({"code": "CS01", "supplier_id": "1", "supplier_name": "广州华纺制衣厂"})", "采购收货过滤条件",
                    QStringLiteral("purchase_inbound_filter"));
}

// Unlike the receipt list, the picker's filter holds state "0" as well. In the last case the
// route's state "1" replaces that default, and the supplier's missing name is filled with its id,
// "3".
TEST_F(PurchaseInboundListTest, ReturnListAsksWithoutColumnsAndKeepsItsStateItemInPickers)
{
    // Pickers keep the state item too.
    checkFirstRequests<PurchaseOutboundReturnListPageState>({"purchase_outbound_return", true, nullptr}, {
        {"browse", "{}", R"({"keywords": "", "state": "0", "date_type": "month"})", {"state", "date_type"}, nullptr},
        {"picker", R"({"openType": 1, "selectType": 0})", R"({"keywords": "", "_type_": "select", "state": "0", "date_type": "month"})",
         {"state", "date_type"}, nullptr},
        {"supplier preset", R"({"supplier_id": "3", "state": "1"})",
         R"({"supplier_id": "3", "supplier_name": "3", "keywords": "", "state": "1", "date_type": "month"})", {"state", "date_type"}, nullptr},
    });

    PurchaseOutboundReturnListPageState state;
    startAndWait(state);
    // value(0) yields an empty tag when the list has none, so a missing tag fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(state.itemTrailingTags(Row::parse(R"({"state": 0})")).value(0).text, "草稿");
    // received_money plays the part paid_money has on receipts: 20 back of 50 leaves 30 to be
    // refunded, and 50 of 50 removes the tag.
    EXPECT_EQ(state.itemTrailingTags(Row::parse(R"({"state": 1, "amount": 50, "received_money": 20})")).value(0).text, "还有未退款");
    EXPECT_TRUE(state.itemTrailingTags(Row::parse(R"({"state": 1, "amount": 50, "received_money": 50})")).isEmpty());
    EXPECT_TRUE(state.rowColorStates().isEmpty());

    BillFilterPageState filter(purchaseOutboundReturnFilterDecl());
    EXPECT_EQ(filter.title(), "采购退货过滤条件");
    EXPECT_EQ(filter.formFields(), (QStringList{"code", "warehouse_name", "supplier_name", "bill_begin", "bill_end", "created_begin",
                                                "created_end"}));
    state.dispose();
}

TEST_F(PurchaseInboundListTest, TheWideReturnListWithoutColumnsPagesByItsCards)
{
    // Sixty audited returns, enough to need more than one request. Even rows are fully refunded,
    // 100 of 100; odd rows have 40 of 100 back, so cards with and without the unpaid tag both
    // occur.
    Row rows = Row::array();
    for (int i = 1; i <= 60; ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i);
        r["code"] = "CT" + std::to_string(1000 + i);
        r["state"] = 1;
        r["supplier_name"] = "广州华纺制衣厂";
        r["warehouse_name"] = "总仓";
        r["quantity"] = 5;
        r["amount"] = 100;
        r["received_money"] = i % 2 == 0 ? 100 : 40;
        rows.push_back(r);
    }
    // The entity has rows but no "extra" with columns, which is why the list shows cards even in a
    // window 1280 wide.
    Row entity = Row::object();
    entity["rows"] = rows;
    ASSERT_TRUE(sandbox().loadEntity("purchase_outbound_return", entity));
    auto page = std::make_unique<PurchaseOutboundReturnListPage>();
    Row args = Row::object();
    // The list opens on drafts by default, and none of these rows is one, so the route asks for
    // state "1".
    args["state"] = "1";
    // The route and its arguments are set before the page is shown and made ready, so the first
    // request already uses them.
    page->setRoute(QStringLiteral("/client_purchase_outbound_return_list"), args);
    page->resize(1280, 640);
    page->show();
    page->onReady();
    ListPageStateMixin *state = page->state();
    // rowCount is part of the condition because isLoading may also be false before the first
    // request has begun.
    ASSERT_TRUE(waitFor([&] { return !state->isLoading() && !state->isLoadingMore() && state->rowCount() > 0; }));
    const size_t first = listBodies("purchase_outbound_return.list").size();
    // Cards, no grid: the cards' own scrolling asks for the next page.
    auto *area = page->findChild<QScrollArea *>(QStringLiteral("listCards"));
    // Without an area of that name, a visible one that has something to scroll is taken. The loop
    // does not break, so the last match wins.
    if (!area) {
        for (QScrollArea *a : page->findChildren<QScrollArea *>())
            if (a->isVisible() && a->verticalScrollBar()->maximum() > 0)
                area = a;
    }
    ASSERT_NE(area, nullptr);
    // Each turn jumps to the present end of the cards and gives the next page up to a second. The
    // maximum is read anew because it grows with every page. Twenty turns are the limit, so a list
    // that stops loading fails the checks below instead of hanging.
    for (int i = 0; i < 20 && state->rowCount() < 60; ++i) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        waitFor([&] { return !state->isLoadingMore(); }, 1000);
    }
    EXPECT_GT(listBodies("purchase_outbound_return.list").size(), first);
    EXPECT_EQ(state->rowCount(), 60);
    EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("purchase_return_list_1280")).isEmpty());
}
