// The two transfer lists and their filter pages as declared, and the move-out list as the
// move-in editor's picker, against the sandbox.
#include "shop_move_fixture.h"

#include "widgets/list/filter_page.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QLineEdit>
#include <QToolButton>

// Opens a list as the router would, without an editor around it. Each test then works through the
// page's buttons and cards or asks its state directly.
class ShopMoveListTest : public ShopMoveTest
{
protected:
    // Returns after loading has ended or the wait has run out, plus a short spin for queued layout
    // work. Clear the sandbox log before the call to read the opening requests, or after it to
    // read only what a later click sends.
    std::unique_ptr<ListPage> openList(bool movein, const Row &args = Row::object(), int width = 500)
    {
        auto page = std::make_unique<ListPage>(new BillListPageState(movein ? shopMoveinListDecl() : shopMoveoutListDecl()));
        page->setRoute(movein ? QStringLiteral("/client_shop_movein_list") : QStringLiteral("/client_shop_moveout_list"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        waitFor([&] { return !page->state()->isLoading(); });
        testsupport::spin(50);
        return page;
    }
    // The texts keep the order of the header, so index 0 is the first shop filter.
    static QStringList headerTexts(ListPage *page)
    {
        QStringList out;
        for (QToolButton *b : page->headerItemButtons())
            out << b->text();
        return out;
    }
};

// With no args both lists ask for this month's drafts. As a picker the caller's filter is sent on
// with its keys unchanged, _type_ and the default date_type are added, selectedItems stays out,
// and the header loses its state item.
TEST_F(ShopMoveListTest, FirstRequestsAndHeadersOfBothLists)
{
    struct Case {
        const char *name;
        bool movein;
        Row args;
        QStringList header;
        json filter;
        QString title;
    };
    // The picker case passes state twice, as the text "1" and as the number 1 inside filter. The
    // number is expected in the request, and json does not treat the two as equal.
    const Case cases[] = {
        // Two shop filters side by side, each saying which shop it is.
        {"move-in", true, Row::object(), {"调出：全部店铺", "调入：全部店铺", "本月", "未审核"},
         json::parse(R"({"keywords": "", "date_type": "month", "state": "0"})"), "店铺调入单"},
        {"move-out", false, Row::object(), {"调入：全部店铺", "调出：全部店铺", "本月", "未审核"},
         json::parse(R"({"keywords": "", "date_type": "month", "state": "0"})"), "店铺调出单"},
        {"move-out as the move-in's picker", false,
         Row::parse(R"({"openType": 1, "selectedItems": ["1"], "state": "1", "filter": {"state": 1, "for": "shop_movein",
            "out_shop_id": "1", "in_shop_id": "2", "exclude_shop_movein_id": ""}})"),
         {"调入：全部店铺", "调出：全部店铺", "本月"},
         json::parse(R"({"state": 1, "for": "shop_movein", "out_shop_id": "1", "in_shop_id": "2", "exclude_shop_movein_id": "",
            "keywords": "", "_type_": "select", "date_type": "month"})"),
         "选择店铺调出单"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the page opens, so sent[0] below is the list's very first request and the
        // permission query must come from this opening too.
        sandbox().clearRequests();
        auto page = openList(c.movein, c.args);
        const std::string method = c.movein ? "shop_movein.list" : "shop_moveout.list";
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(headerTexts(page.get()), c.header);
        const auto sent = bodies(method);
        ASSERT_FALSE(sent.empty());
        // The whole filter is compared, so an extra key fails as well as a missing one.
        EXPECT_EQ(sent[0]["filter"], c.filter) << sent[0].dump();
        EXPECT_EQ(sent[0]["app_id"], c.movein ? "shop_movein" : "shop_moveout");
        EXPECT_EQ(page->searchEdit()->placeholderText(), "单据单号、店铺编号、店铺名称、仓库编号");
        const auto perms = bodies("app_user_perm.get");
        ASSERT_FALSE(perms.empty());
        // Searching the dumped body finds the permission name wherever it sits; neither of the two
        // names contains the other.
        EXPECT_NE(perms[0].dump().find(c.movein ? "app_shop_movein" : "app_shop_moveout"), std::string::npos);
    }
}

TEST_F(ShopMoveListTest, TheShopItemsComeInTheKindsOrder)
{
    // The move-in list asks the sending shop first, the move-out list the receiving one.
    struct Case {
        bool movein;
        const char *firstKey;
        const char *firstTitle;
        const char *firstShown; // the chosen shop, still saying which it is
    };
    // The picked row's id goes into the filter under firstKey, while its name appears in the
    // header behind the prefix that tells the two shops apart.
    for (const Case &c : {Case{true, "out_shop_id", "选择调出店铺", "调出：湖滨银泰店"},
                          Case{false, "in_shop_id", "选择调入店铺", "调入：湖滨银泰店"}}) {
        auto page = openList(c.movein, Row::parse(R"({"state": "^#_all_#^"})"));
        nav.clear();
        // The answer has to be queued before the click, because the click opens the shop list and
        // takes its result from here.
        nav.scriptResult(Row::parse(R"({"id": "2", "name": "湖滨银泰店"})"));
        // Drops the opening request, so the wait below ends only on the reload that the pick
        // causes.
        sandbox().clearRequests();
        QTest::mouseClick(page->headerItemButtons()[0], Qt::LeftButton);
        const std::string method = c.movein ? "shop_movein.list" : "shop_moveout.list";
        ASSERT_TRUE(waitFor([&] { return !bodies(method).empty(); }));
        EXPECT_EQ(nav.calls().back().route, "/client_shop_list");
        EXPECT_EQ(nav.calls().back().args["appTitle"], c.firstTitle);
        EXPECT_EQ(bodies(method).back()["filter"][c.firstKey], "2");
        EXPECT_EQ(headerTexts(page.get())[0], c.firstShown);
    }
}

TEST_F(ShopMoveListTest, CardsShowTheShopsAndDraftsMayBeDeleted)
{
    // The state value lifts the default draft condition, so DC0001 and DC0002 both come. The empty
    // date_type replaces the default month, as the rows are dated December 2026 and the test
    // should not hang on the day it runs.
    auto page = openList(false, Row::parse(R"({"state": "^#_all_#^", "date_type": ""})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() == 2 && page->card(0) != nullptr; }));
    auto *state = static_cast<BillListPageState *>(page->state());
    const Row audited = state->datas()[0];
    const Row draft = state->datas()[1];
    EXPECT_EQ(state->itemTitle(audited), "解放路店");
    const QString sub = state->itemSubTitle(audited);
    EXPECT_TRUE(sub.contains(QStringLiteral("DC0001")) && sub.contains(QStringLiteral("湖滨银泰店")) && sub.contains(QStringLiteral("2026-12-03")))
        << sub.toStdString();
    EXPECT_TRUE(sub.contains(QStringLiteral("补货")));
    // An audited bill offers no slide action; a draft offers exactly one, the delete.
    EXPECT_TRUE(state->slidableActions(audited).isEmpty());
    ASSERT_EQ(state->slidableActions(draft).size(), 1);
    // Pressing delete asks first, so the okay must be scripted beforehand.
    dialogs.script(DialogAnswer::okay());
    sandbox().clearRequests();
    state->slidableActions(draft)[0].onPressed();
    // Waits for the list request too: a delete has to be followed by a reload.
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_moveout.del").empty() && !bodies("shop_moveout.list").empty(); }));
    EXPECT_EQ(dialogs.calls()[0].text, "确定要删除[DC0002]吗？");
    EXPECT_EQ(bodies("shop_moveout.del")[0], json::parse(R"({"id": "2"})"));
}

TEST_F(ShopMoveListTest, ThePickerReturnsTheTappedRow)
{
    // Bill 2 is preselected but the first card, DC0001, is tapped, so the result shows that the
    // tapped row is returned and not the selection.
    auto page = openList(false, Row::parse(R"({"openType": 1, "selectedItems": ["2"], "date_type": ""})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() > 0 && page->card(0) != nullptr; }));
    nav.clear();
    QTest::mouseClick(page->card(0), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls().back().kind, "pop");
    // The result is optional, and the lines below dereference it.
    ASSERT_TRUE(nav.calls().back().result.has_value());
    EXPECT_EQ(rowText(*nav.calls().back().result, "code"), "DC0001");
    EXPECT_EQ(rowText(*nav.calls().back().result, "in_shop_name"), "湖滨银泰店");
}

TEST_F(ShopMoveListTest, FilterPagesTakeTheListsConditionsOverAndReturnThem)
{
    for (bool in : {true, false}) {
        SCOPED_TRACE(in ? "move-in" : "move-out");
        BillFilterPageState decl(shopMoveFilterDecl(in));
        EXPECT_EQ(decl.title(), in ? "店铺调入过滤条件" : "店铺调出过滤条件");
        EXPECT_EQ(decl.formFields(), (QStringList{"code", "out_shop_name", "in_shop_name", "created_begin", "created_end"}));
        EXPECT_EQ(decl.fieldSettings().value(QStringLiteral("code")).maxLength, 20);
        // A shop field shows the name but stores the id under this key, so a pick fills both.
        EXPECT_EQ(rowText(decl.fieldSettings().value(QStringLiteral("in_shop_name")).tapParams, "idField"), "in_shop_id");
        EXPECT_TRUE(decl.fieldSettings().value(QStringLiteral("created_end")).isDateField);

        struct Case {
            const char *name;
            Row args;
            Row expect;
        };
        // A missing map and a null one both start with every field empty. Given a map, its keys
        // are kept, even "for", which belongs to no field, and only the absent fields are filled
        // with "".
        const Case cases[] = {
            {"without a map", Row::object(),
             Row::parse(R"({"code": "", "out_shop_name": "", "in_shop_name": "", "created_begin": "", "created_end": ""})")},
            {"with null", Row::parse(R"({"dataItem": null})"),
             Row::parse(R"({"code": "", "out_shop_name": "", "in_shop_name": "", "created_begin": "", "created_end": ""})")},
            {"a shop and a key of no field", Row::parse(R"({"dataItem": {"out_shop_id": "1", "out_shop_name": "解放路店", "for": "x"}})"),
             Row::parse(R"({"out_shop_id": "1", "out_shop_name": "解放路店", "for": "x", "code": "", "in_shop_name": "",
                "created_begin": "", "created_end": ""})")},
        };
        for (const Case &c : cases) {
            // A new state for each case, since start fills dataItem and an earlier case's keys
            // must not show in the next.
            BillFilterPageState state(shopMoveFilterDecl(in));
            state.start(c.args);
            EXPECT_EQ(state.dataItem(), c.expect) << c.name << " " << state.dataItem().dump();
        }
    }
    // The list's filter button: the page's result joins every request.
    auto page = openList(true, Row::parse(R"({"state": "^#_all_#^"})"));
    nav.clear();
    nav.scriptResult(Row::parse(R"({"code": "DR0001", "in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"));
    sandbox().clearRequests();
    // The filter button may sit by the search box or elsewhere; the first is used when the page
    // has it.
    QTest::mouseClick(page->searchFilterButton() ? page->searchFilterButton() : page->filterButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_movein.list").empty(); }));
    EXPECT_EQ(nav.calls().back().route, "/client_shop_movein_filter");
    // The last request is read, the one sent after the filter page's result came back.
    const json filter = bodies("shop_movein.list").back()["filter"];
    EXPECT_EQ(filter["code"], "DR0001");
    EXPECT_EQ(filter["in_shop_id"], "2");
}
