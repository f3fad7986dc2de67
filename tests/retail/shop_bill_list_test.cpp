// The two shop bill lists and their filter pages as declared, and the shop return list as a
// picker, against the sandbox.
#include "retail_fixture.h"

#include "mixins/bill_list_page_state.h"
#include "pages/client/fapp_retail/retail_pages.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QLineEdit>
#include <QToolButton>

class ShopBillListTest : public RetailTest
{
protected:
    // Opens one of the two lists the way a route would and returns it after its first read, so a
    // test that wants only later requests must clear the sandbox's record itself. The caller owns
    // the page and keeps it alive for as long as it clicks on it.
    std::unique_ptr<ListPage> openList(bool retail, const Row &args = Row::object(), int width = 500)
    {
        auto page = std::make_unique<ListPage>(new BillListPageState(retail ? shopRetailSaleListDecl() : shopReturnListDecl()));
        // The arguments go in before onReady(), because the first request already depends on them:
        // with openType 1 the filter gains "_type_" and loses "state".
        page->setRoute(retail ? QStringLiteral("/client_shop_retailsale_list") : QStringLiteral("/client_shop_return_list"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        waitFor([&] { return !page->state()->isLoading(); });
        testsupport::spin(50);
        return page;
    }
    // Texts in button order. Index 0 is the shop in both lists, which the tests below rely on when
    // they click or read it.
    static QStringList headerTexts(ListPage *page)
    {
        QStringList out;
        for (QToolButton *b : page->headerItemButtons())
            out << b->text();
        return out;
    }
};

TEST_F(ShopBillListTest, FirstRequestsAndHeadersOfBothLists)
{
    struct Case {
        const char *name;
        bool retail;
        Row args;
        const char *method;
        QStringList header;
        json filter;
        QString title;
    };
    // As a picker the return list drops the 未审核 header together with the "state" key and changes
    // its title. The filters are compared as whole objects, so an extra key fails a case just as a
    // missing one does.
    const Case cases[] = {
        {"retail sale", true, Row::object(), "shop_retailsale.list", {"全部店铺", "本月", "未审核"},
         json::parse(R"({"keywords": "", "date_type": "month", "state": "0"})"), "店铺零售单"},
        {"shop return", false, Row::object(), "shop_return.list", {"全部店铺", "全部仓库", "本月", "未审核"},
         json::parse(R"({"keywords": "", "date_type": "month", "state": "0"})"), "店铺退货单"},
        {"shop return as a picker", false, Row::parse(R"({"openType": 1})"), "shop_return.list", {"全部店铺", "全部仓库", "本月"},
         json::parse(R"({"keywords": "", "_type_": "select", "date_type": "month"})"), "选择店铺退货单"},
    };
    for (const Case &c : cases) {
        // Cleared before the page opens, so that sent[0] below is this case's first request and
        // not one left by the case before.
        sandbox().clearRequests();
        auto page = openList(c.retail, c.args);
        EXPECT_EQ(page->title(), c.title) << c.name;
        EXPECT_EQ(headerTexts(page.get()), c.header) << c.name;
        const auto sent = bodies(c.method);
        ASSERT_FALSE(sent.empty()) << c.name;
        EXPECT_EQ(sent[0]["filter"], c.filter) << c.name << sent[0].dump();
        EXPECT_EQ(sent[0]["app_id"], c.retail ? "shop_retailsale" : "shop_return") << c.name;
        EXPECT_EQ(sent[0]["limit"], 20) << c.name;
        EXPECT_EQ(page->searchEdit()->placeholderText(),
                  c.retail ? "单据单号、店铺编号、店铺名称" : "单据单号、店铺编号、店铺名称、仓库编号") << c.name;
    }
}

TEST_F(ShopBillListTest, TheFilterPageRoundTripAndTheHeaderShopWins)
{
    auto page = openList(true, Row::parse(R"({"state": "^#_all_#^"})"));
    // The answer is scripted before the click, since the click opens the filter route and the page
    // takes this row as its result.
    nav.scriptResult(Row::parse(R"({"code": "LS0001", "shop_id": "2", "shop_name": "湖滨银泰店"})"));
    sandbox().clearRequests();
    // The filter button may be the one beside the search field or the plain one; the first is null
    // when the page doesn't show it.
    QTest::mouseClick(page->searchFilterButton() ? page->searchFilterButton() : page->filterButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_retailsale.list").empty(); }));
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_shop_retailsale_filter");
    json filter = bodies("shop_retailsale.list").back()["filter"];
    EXPECT_EQ(filter["shop_id"], "2");
    EXPECT_EQ(filter["code"], "LS0001");
    // A shop chosen in the header replaces the filter page's.
    nav.scriptResult(Row::parse(R"({"id": "1", "name": "解放路店"})"));
    sandbox().clearRequests();
    QTest::mouseClick(page->headerItemButtons()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_retailsale.list").empty(); }));
    EXPECT_EQ(nav.calls().back().route, "/client_shop_list");
    EXPECT_EQ(nav.calls().back().args["appTitle"], "选择店铺");
    filter = bodies("shop_retailsale.list").back()["filter"];
    // The shop goes from "2" to "1": the picked row's "id" becomes "shop_id", and its "name"
    // becomes the header text.
    EXPECT_EQ(filter["shop_id"], "1");
    EXPECT_EQ(headerTexts(page.get())[0], "解放路店");
}

// The filter's read still travels when a shop is picked in the header: the new read aborts it,
// and the aborted read must not take the pick back as a failed read would.
TEST_F(ShopBillListTest, AHeaderPickWhileTheFilterReadTravelsIsTheOneRead)
{
    auto page = openList(true, Row::parse(R"({"state": "^#_all_#^"})"));
    nav.scriptResult(Row::parse(R"({"code": "LS0001", "shop_id": "2", "shop_name": "湖滨银泰店"})"));
    // Set only after openList(), or the page's first read would be the one held. It holds a single
    // request, so the read started by the header pick is answered normally.
    sandbox().setFault(sandbox::Server::Client, "shop_retailsale.list", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    QTest::mouseClick(page->searchFilterButton() ? page->searchFilterButton() : page->filterButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_retailsale.list").empty(); }));
    // The request is recorded but unanswered, which makes sure the pick below really happens
    // during the read.
    ASSERT_TRUE(page->state()->isLoading());

    nav.scriptResult(Row::parse(R"({"id": "1", "name": "解放路店"})"));
    QTest::mouseClick(page->headerItemButtons()[0], Qt::LeftButton);
    // With the first read still held, loading can only end through the second one.
    ASSERT_TRUE(waitFor([&] { return bodies("shop_retailsale.list").size() == 2 && !page->state()->isLoading(); }));
    // Released after the second read has finished, with a short spin, so that a late effect of the
    // first would show in the checks below.
    sandbox().release(sandbox::Server::Client, "shop_retailsale.list");
    testsupport::spin(100);
    json filter = bodies("shop_retailsale.list").back()["filter"];
    EXPECT_EQ(filter["shop_id"], "1") << filter.dump();
    // The pick replaces the shop alone; the code from the filter page stays in the request.
    EXPECT_EQ(filter["code"], "LS0001") << filter.dump();
    EXPECT_EQ(headerTexts(page.get())[0], "解放路店");
    EXPECT_TRUE(page->state()->loadErrorText().isEmpty()) << page->state()->loadErrorText().toStdString();
}

TEST_F(ShopBillListTest, FilterPagesShowTheirFieldsInOrder)
{
    struct Case {
        const char *name;
        BillFilterDecl decl;
        QString title;
        QStringList fields;
    };
    const Case cases[] = {
        {"retail sale", shopRetailSaleFilterDecl(), "零售单过滤条件",
         {"code", "shop_name", "bill_begin", "bill_end", "created_begin", "created_end"}},
        {"shop return", shopReturnFilterDecl(), "店铺退货单过滤条件",
         {"code", "warehouse_name", "shop_name", "bill_begin", "bill_end", "created_begin", "created_end"}},
    };
    for (const Case &c : cases) {
        // The state is enough to check the declaration, so no page widget is built.
        BillFilterPageState state(c.decl);
        EXPECT_EQ(state.title(), c.title) << c.name;
        EXPECT_EQ(state.formFields(), c.fields) << c.name;
        EXPECT_EQ(rowValue(state.fieldSettings().value(QStringLiteral("shop_name")).tapParams, "filter"),
                  Row::parse(R"({"pos": true})")) << c.name;
        EXPECT_EQ(state.fieldSettings().value(QStringLiteral("code")).maxLength, 20) << c.name;
    }
}

TEST_F(ShopBillListTest, TheShopReturnListPicksOneBill)
{
    auto page = openList(false, Row::parse(R"({"openType": 1})"));
    // Rows can be there before their cards, so the wait asks for both before card(0) is clicked.
    ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() > 0 && page->card(0) != nullptr; }));
    // Emptied so that the wait below ends on the call made by this click.
    nav.clear();
    QTest::mouseClick(page->card(0), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls().back().kind, "pop");
    // Checked first because the next line dereferences the optional.
    ASSERT_TRUE(nav.calls().back().result.has_value());
    EXPECT_EQ(rowText(*nav.calls().back().result, "code"), "DT0001");
}
