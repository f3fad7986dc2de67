// The shop receipt list and its filter page as declared, and the outbound list as the editor's
// picker, against the sandbox.
#include "shop_receive_fixture.h"
#include "common/test_support.h"

#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// The inherited SetUp gives every test here the same two rows: the draft SH0001 of shop 1 and the
// audited SH0002 of shop 2.
class ShopReceiveListTest : public ShopReceiveTest
{
protected:
    // The route is set before onReady, so the first list request already carries its arguments.
    // The page may still be loading on return.
    std::unique_ptr<ListPage> openList(const Row &args = Row::object(), int width = 500)
    {
        auto page = std::make_unique<ListPage>(new BillListPageState(shopReceiveListDecl()));
        page->setRoute(QStringLiteral("/client_shop_receive_list"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page;
    }
    // Keeps the order of headerItemButtons, so an index into this list and one into the buttons
    // mean the same header item.
    static QStringList headerTexts(ListPage *page)
    {
        QStringList out;
        for (QToolButton *b : page->headerItemButtons())
            out << b->text();
        return out;
    }
};

// Each case opens a new list and checks the first request it sends together with the title and
// header the user sees.
TEST_F(ShopReceiveListTest, FirstRequestsHeadersAndPickerMode)
{
    struct Case {
        const char *name;
        Row args;
        QStringList header;
        // The whole filter, compared for equality: a key left out here must be missing from the
        // request too. The picker case relies on this, as its route passes state 1 and the request
        // must carry no state.
        json filter;
        QString title;
    };
    const Case cases[] = {
        {"browse", Row::object(), {"全部店铺", "全部仓库", "本月", "未审核"},
         json::parse(R"({"keywords": "", "date_type": "month", "state": "0"})"), "店铺收货单"},
        {"picker: no state item", Row::parse(R"({"openType": 1, "state": "1"})"), {"全部店铺", "全部仓库", "本月"},
         json::parse(R"({"keywords": "", "_type_": "select", "date_type": "month"})"), "选择店铺收货单"},
        {"custom dates from the route", Row::parse(R"({"date_type": "custom", "begin_date": "2026-12-01", "end_date": "2026-12-10"})"),
         {"全部店铺", "全部仓库", "自定义", "未审核"},
         json::parse(R"({"keywords": "", "date_type": "custom", "begin_date": "2026-12-01", "end_date": "2026-12-10", "state": "0"})"),
         "店铺收货单"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, sent[0] and perms[0] below would still be the requests of the case before.
        sandbox().clearRequests();
        auto page = openList(c.args);
        // A page that has not begun to load is not loading either, so a sent request is asked for
        // as well.
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && !bodies("shop_receive.list").empty(); }));
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(headerTexts(page.get()), c.header);
        const auto sent = bodies("shop_receive.list");
        // Compared whatever the order of the keys.
        EXPECT_EQ(nlohmann::json::parse(sent[0]["filter"].dump()), nlohmann::json::parse(c.filter.dump())) << sent[0].dump();
        EXPECT_EQ(sent[0]["app_id"], "shop_receive");
        EXPECT_EQ(page->searchEdit()->placeholderText(), "单据单号、店铺编号、店铺名称、仓库编号");
        const auto perms = bodies("app_user_perm.get");
        ASSERT_FALSE(perms.empty());
        EXPECT_NE(perms[0].dump().find("app_shop_receive"), std::string::npos);
    }
}

// Picking a shop or warehouse in the header must read the list again with the picked id and put
// the picked name on the button. One scripted answer serves both pickers, so the warehouse button
// also ends up showing a shop's name; just the id and name matter here.
TEST_F(ShopReceiveListTest, HeaderPickersNarrowTheList)
{
    struct Case {
        int index;
        const char *route;
        const char *title;
        const char *key;
    };
    for (const Case &c : {Case{0, "/client_shop_list", "选择店铺", "shop_id"}, Case{1, "/warehouse_list", "选择仓库", "warehouse_id"}}) {
        SCOPED_TRACE(c.key);
        auto page = openList(Row::parse(R"({"state": "^#_all_#^"})"));
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->headerItemButtons().size() == 4; }));
        nav.clear();
        // The answer has to be ready before the click, which opens the picker.
        nav.scriptResult(Row::parse(R"({"id": "2", "name": "湖滨银泰店"})"));
        // Drops the requests of the first load, so that the wait below can end only on the reading
        // that the pick causes.
        sandbox().clearRequests();
        QTest::mouseClick(page->headerItemButtons()[c.index], Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !bodies("shop_receive.list").empty(); }));
        EXPECT_EQ(nav.calls().back().route, c.route);
        EXPECT_EQ(nav.calls().back().args["appTitle"], c.title);
        EXPECT_EQ(bodies("shop_receive.list").back()["filter"][c.key], "2");
        EXPECT_TRUE(waitFor([&] { return headerTexts(page.get())[c.index] == "湖滨银泰店"; }));
    }
}

// Follows one draft from its card through the confirmed delete to the list read again, and checks
// that the audited bill offers no delete.
TEST_F(ShopReceiveListTest, CardsShowTheShopAndDraftsMayBeDeleted)
{
    // The empty date type lifts the default of the current month, so the result does not hang on
    // the day the test runs.
    auto page = openList(Row::parse(R"({"state": "^#_all_#^", "date_type": ""})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() == 2 && page->card(0) != nullptr; }));
    // The unchecked cast holds because openList builds each page with a BillListPageState.
    auto *state = static_cast<BillListPageState *>(page->state());
    // Copies, not references: the delete below makes the state read its rows again.
    const Row draft = state->datas()[0];
    const Row audited = state->datas()[1];
    EXPECT_EQ(rowText(draft, "code"), "SH0001");
    EXPECT_EQ(state->itemTitle(draft), "解放路店");
    const QString sub = state->itemSubTitle(draft);
    EXPECT_TRUE(sub.contains(QStringLiteral("SH0001")) && sub.contains(QStringLiteral("总仓")) && sub.contains(QStringLiteral("2026-12-05")))
        << sub.toStdString();
    EXPECT_EQ(state->draftLabel(), "未审核");
    EXPECT_TRUE(state->slidableActions(audited).isEmpty());
    ASSERT_EQ(state->slidableActions(draft).size(), 1);
    // Scripted before the press, because the delete asks for confirmation first.
    dialogs.script(DialogAnswer::okay());
    sandbox().clearRequests();
    state->slidableActions(draft)[0].onPressed();
    // Both are needed: the delete sent, and the list read again after it.
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_receive.del").empty() && !bodies("shop_receive.list").empty(); }));
    EXPECT_EQ(dialogs.calls()[0].text, "确定要删除[SH0001]吗？");
    EXPECT_EQ(bodies("shop_receive.del")[0], json::parse(R"({"id": "1"})"));
    // The footer counts the rows the server then holds. The page shows what its state read on
    // its next turn, so the label is read once it says it, not as soon as the state changed.
    ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() == 1; }));
    EXPECT_SOON_EQ(page->footerCountLabel() ? page->footerCountLabel()->text() : QString(), QStringLiteral("共1条记录"));
}

// The declaration is checked first without a page; then a real page is confirmed twice, once as
// opened and once after clearing.
TEST_F(ShopReceiveListTest, TheFilterPageReturnsItsFieldsOnConfirmAndNothingAfterClearing)
{
    BillFilterPageState decl(shopReceiveFilterDecl());
    EXPECT_EQ(decl.title(), "店铺收货单过滤条件");
    EXPECT_EQ(decl.formFields(), (QStringList{"code", "warehouse_name", "shop_name", "bill_begin", "bill_end", "created_begin", "created_end"}));
    EXPECT_EQ(decl.fieldSettings().value(QStringLiteral("code")).maxLength, 20);
    EXPECT_EQ(nlohmann::json::parse(decl.fieldSettings().value(QStringLiteral("shop_name")).tapParams.dump()),
              nlohmann::json::parse(R"({"pageName": "/client_shop_list", "idField": "shop_id", "nameField": "shop_name", "filter": {"pos": true}})"));
    // Passes when the warehouse picker has no filter or an empty one, and fails just for a filter
    // with something in it.
    EXPECT_FALSE(decl.fieldSettings().value(QStringLiteral("warehouse_name")).tapParams.contains("filter")
                 && !rowValue(decl.fieldSettings().value(QStringLiteral("warehouse_name")).tapParams, "filter").empty());

    struct Case {
        const char *name;
        bool clear;
        json expect; // keys compared whatever their order
    };
    const Case cases[] = {
        {"确定: every field, the code trimmed, the shop's id kept", false,
         json::parse(R"({"shop_id": "1", "shop_name": "解放路店", "code": "SH0001", "warehouse_name": "", "bill_begin": "",
            "bill_end": "", "created_begin": "", "created_end": ""})")},
        {"清空 then 确定: nothing of the opening map is left", true, json()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_unique<FilterPage>(new BillFilterPageState(shopReceiveFilterDecl()));
        page->setRoute(QStringLiteral("/client_shop_receive_filter"),
                       Row::parse(R"({"dataItem": {"shop_id": "1", "shop_name": "解放路店", "code": " SH0001 "}})"));
        page->resize(500, 700);
        page->show();
        page->onReady();
        ASSERT_TRUE(waitFor([&] { return page->okButton() != nullptr && page->okButton()->isVisible(); }));
        nav.clear();
        if (c.clear)
            QTest::mouseClick(page->clearButton(), Qt::LeftButton);
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && nav.calls().back().kind == "pop"; }));
        // A confirm must hand back a map; closing without a result would also be a pop.
        ASSERT_TRUE(nav.calls().back().result.has_value());
        const json result = json::parse(nav.calls().back().result->dump());
        // After clearing, a field may be missing or be an empty text, so this case checks each key
        // that is there instead of comparing with expect.
        if (!c.clear) {
            EXPECT_EQ(result, c.expect) << result.dump();
        } else {
            ASSERT_TRUE(result.is_object());
            // contains comes first because result is const, and [] on a const object needs the key
            // to exist.
            EXPECT_FALSE(result.contains("shop_id") && result["shop_id"] != "") << result.dump();
            for (auto it = result.begin(); it != result.end(); ++it)
                EXPECT_EQ(it.value(), "") << it.key();
            EXPECT_EQ(result.value("code", std::string()), "");
        }
    }
}
