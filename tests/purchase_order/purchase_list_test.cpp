// The purchase order list and its filter page against the sandbox: the first request in browse
// mode and as the purchase receipt's order picker, the filter round trip, drafts and delete,
// colours by state_code with their legend, money by right; pictures of cards, grid and filter.
#include "common/bill_list_test_helpers.h"
#include "pages/client/bill/purchase/purchase_list_page.h"
#include "utils/session/local_store.h"

using testsupport::runTask;

namespace {

// Each row serves a case: row 1 is a draft, row 2 is finished, and row 3 has state 1 but no
// state_code, quantity or amount, so it shows what the list does when those keys are absent.
const char *const kRows = R"({"extra": {"code_prefix": "CG", "fixedLeftColumns": 2, "showSn": true,
    "columns": [{"field": "code", "title": "单据编号"}, {"field": "bill_date", "title": "日期"},
                {"field": "supplier_name", "title": "供应商"}, {"field": "quantity", "title": "数量", "numeric": true},
                {"field": "amount", "title": "金额", "numeric": true}]},
    "sum_fields": ["quantity", "amount"], "rows": [
    {"id": "1", "code": "CG0001", "state": 0, "state_code": "draft", "bill_date": "2026-12-15", "supplier_name": "广州华纺制衣厂",
     "quantity": 40, "amount": 3200},
    {"id": "2", "code": "CG0002", "state": 1, "state_code": "finished", "bill_date": "2026-12-10", "supplier_name": "杭州锦程服饰",
     "quantity": 24, "amount": 1416.5},
    {"id": "3", "code": "CG0003", "state": 1, "bill_date": "2026-12-08", "supplier_name": "杭州锦程服饰"}]})";

class PurchaseListTest : public BillListTest
{
};

} // namespace

TEST_F(PurchaseListTest, FirstRequestInBrowseModeAndAsTheReceiptsOrderPicker)
{
    // Each case gives the route arguments, the exact filter the first request must carry, the
    // header items and the title. With no arguments the page fills in "month" and state "0". The
    // picker case keeps the caller's numeric state 1, gains "_type_": "select" and loses the state
    // header item. In the last case the given "1" and "year" replace the defaults.
    const FirstRequestCase cases[] = {
        {"browse", "{}", R"({"keywords": "", "date_type": "month", "state": "0"})", {"supplier_id", "date_type", "state"}, "采购单"},
        {"receipt's picker",
         R"({"openType": 1, "selectedItems": ["5"], "filter": {"state": 1, "for": "purchase_inbound", "supplier_id": "P1",
             "exclude_purchase_inbound_id": ""}})",
         R"({"state": 1, "for": "purchase_inbound", "supplier_id": "P1", "exclude_purchase_inbound_id": "", "keywords": "",
             "_type_": "select", "date_type": "month"})",
         {"supplier_id", "date_type"}, "选择采购单"},
        {"state given", R"({"state": "1", "date_type": "year"})", R"({"keywords": "", "date_type": "year", "state": "1"})",
         {"supplier_id", "date_type", "state"}, "采购单"},
    };
    checkFirstRequests<PurchaseListPageState>({"purchase", false, "全部供应商"}, {std::begin(cases), std::end(cases)},
                                              [](PurchaseListPageState &state) {
        // The store key checked here must stay different from "_purchase_list_order_type_", which
        // the last test of this suite fills with another kind of value.
        EXPECT_EQ(state.detailPageName(), "client_purchase_detail");
        EXPECT_EQ(state.orderItemStoreKey(), "_purchase_list_orderitem_");
    });
}

TEST_F(PurchaseListTest, FilterPageRoundTripAndItsFields)
{
    PurchaseListPageState state;
    startAndWait(state);
    // The answer has to be scripted before the button is tapped, because the tap's task runs to
    // its end inside runTask and needs the filter page's result on the way.
    nav.scriptResult(Row::parse(R"({"code": "CG01", "bill_begin": "2026-12-01", "bill_end": "", "created_begin": "", "created_end": ""})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_purchase_filter");
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // The list was already requested once on opening, so the last body is the one that carries the
    // filter page's values. State "0" comes from the browse defaults and is not in the scripted
    // answer, which shows that the answer is merged into the filter and does not replace it.
    const Row filter = listBodies("purchase.list").back()["filter"];
    EXPECT_EQ(filter["code"], "CG01");
    EXPECT_EQ(filter["bill_begin"], "2026-12-01");
    EXPECT_EQ(filter["state"], "0") << "the header items stay";
    state.dispose();

    BillFilterPageState page(purchaseFilterDecl());
    EXPECT_EQ(page.title(), "采购过滤条件");
    EXPECT_EQ(page.formFields(), (QStringList{"code", "bill_begin", "bill_end", "created_begin", "created_end"}));
    const auto fields = page.fieldSettings();
    EXPECT_EQ(fields.value("code").maxLength, 20);
    EXPECT_EQ(fields.value("bill_end").labelText, "业务截止日期");
    for (const char *key : {"bill_begin", "bill_end", "created_begin", "created_end"})
        EXPECT_TRUE(fields.value(QString::fromLatin1(key)).isDateField) << key;
}

TEST_F(PurchaseListTest, DraftsTagAndSlideToDeleteByRightAndMoneyByRight)
{
    // The fourth case holds the rights as "1" and 1 instead of true and expects neither of them to
    // count: a right is granted by the JSON value true alone.
    struct Case {
        const char *perms;
        bool deletes;
        bool money;
    } cases[] = {
        {R"({"isadmin": true})", true, true},
        {R"({"del": true})", true, false},
        {R"({"show_amount": true})", false, true},
        {R"({"del": "1", "show_amount": 1})", false, false},
    };
    const Row draft = Row::parse(R"({"id": "1", "code": "CG0001", "state": 0})");
    const Row audited = Row::parse(R"({"id": "2", "code": "CG0002", "state": 1})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        // The rights are set before a fresh page state starts, so each case opens the list with
        // its own rights and takes nothing over from the case before.
        sandbox().setPerm("app_purchase", Row::parse(c.perms));
        PurchaseListPageState state;
        startAndWait(state);
        // The rows are handed in directly and need not be in the list. The right decides about the
        // draft only; the audited row gets no action even for an admin.
        EXPECT_EQ(state.slidableActions(draft).size(), c.deletes ? 1 : 0);
        EXPECT_TRUE(state.slidableActions(audited).isEmpty());
        EXPECT_EQ(state.canShowMoney(), c.money);
        // value(0) yields an empty tag when the list has none, so a missing tag fails the
        // comparison and does not read past the end.
        EXPECT_EQ(state.itemTrailingTags(draft).value(0).text, "未审核");
        EXPECT_TRUE(state.itemTrailingTags(audited).isEmpty());
        state.dispose();
    }
    // 删除 asks with the code, then posts the id and loads again.
    sandbox().setPerm("app_purchase", Row::parse(R"({"isadmin": true})"));
    ASSERT_TRUE(sandbox().loadEntity("purchase", Row::parse(kRows)));
    PurchaseListPageState state;
    startAndWait(state);
    ui.dialogs.script(DialogAnswer::okay());
    // Clearing after the list has opened keeps the requests of the opening out of the counts
    // below, so the one purchase.del must come from doDelete.
    sandbox().clearRequests();
    runTask(state.doDelete(draft));
    ASSERT_FALSE(ui.dialogs.calls().empty());
    EXPECT_EQ(ui.dialogs.calls().back().text, "确定要删除[CG0001]吗？");
    ASSERT_EQ(sandbox().requests("purchase.del").size(), 1u);
    EXPECT_EQ(sandbox().requests("purchase.del")[0].jsonBody(), Row::parse(R"({"id": "1"})"));
    state.dispose();
}

TEST_F(PurchaseListTest, RowsColouredByStateCodeAsCardsAndGrid)
{
    ASSERT_TRUE(sandbox().loadEntity("purchase", Row::parse(kRows)));
    shootListAtWidths<PurchaseListPage>([] { return std::make_unique<PurchaseListPage>(); }, "/client_purchase_list", {400, 800, 1280}, 3,
                                        QStringLiteral("purchase_list"), [](PurchaseListPage *page) {
        auto *state = static_cast<PurchaseListPageState *>(page->state());
        // The colour follows state_code, not state. Rows 2 and 3 both have state 1, yet the third,
        // without a state_code, must have no colour at all. The legend still names "canceled",
        // which no row here carries.
        EXPECT_EQ(state->tableRowBgColor(0), state->getRowStateBgColor(QStringLiteral("draft")));
        EXPECT_EQ(state->tableRowBgColor(1), state->getRowStateBgColor(QStringLiteral("finished")));
        EXPECT_FALSE(state->tableRowBgColor(2).has_value());
        EXPECT_EQ(state->rowColorStates(), (QStringList{"draft", "canceled", "finished"}));
    });
    shootFilterPage(purchaseFilterDecl(), "/client_purchase_filter", R"({"code": "CG01", "bill_begin": "2026-12-01"})", "采购过滤条件",
                    QStringLiteral("purchase_filter"));
}

// The classic list keeps its sort choice under a key of its own: "_purchase_list_order_type_" holds
// the order-type text the purchase module's list writes (and reads) there, which a sort choice must
// neither overwrite nor be wiped by.
TEST_F(PurchaseListTest, TheSortChoiceAndTheModulesOrderTypeKeepTheirOwnKeys)
{
    // The module's value is stored before the classic list starts, so both its opening and the
    // later sort choice run with the foreign key already filled.
    runTask(LocalStore::instance().setValue(QStringLiteral("_purchase_list_order_type_"), Row("created_at_desc")));
    PurchaseListPageState classic;
    startAndWait(classic);
    classic.setOrderItems({OrderItem{QStringLiteral("bill_date"), QStringLiteral("日期"), 0},
                           OrderItem{QStringLiteral("amount"), QStringLiteral("金额"), 0}});
    sandbox().clearRequests();
    // Index 1 is amount, whose order goes from 0 to 1. The date item stays at 0 and is therefore
    // missing from the orderby sent and from the stored choice, which is just {"amount": 1}.
    classic.tapOrderItem(1);
    // Both conditions are needed: isLoading() may still be false before the reload has begun, so
    // the request itself is awaited too.
    ASSERT_TRUE(waitFor([&] { return !listBodies("purchase.list").empty() && !classic.isLoading(); }));
    EXPECT_EQ(listBodies("purchase.list")[0]["orderby"], Row::parse(R"([{"field": "amount", "order": 1}])"));
    const Row chosen = Row::parse(R"({"amount": 1})");
    // The stored choice is polled for, as the end of the reload does not prove that the write has
    // finished.
    ASSERT_TRUE(waitFor([&] { return LocalStore::instance().value(classic.orderItemStoreKey()) == chosen; }));
    EXPECT_EQ(LocalStore::instance().value(QStringLiteral("_purchase_list_order_type_")), Row("created_at_desc"));
}
