// The goods overview and its one-goods tabs against the sandbox: request bodies of the four
// movement tables and the retail overview, grouping into party cards, stale replies, failures,
// member paging and release, key figures and the lazy loading of the tabs.
#include "goods_fixture.h"

#include "pages/client/common/one_goods_views.h"
#include "pages/client/goods/goods/goods_overview_page.h"

#include "utils/util.h"
#include "widgets/bill/goods_size_tables.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace goodstest;
using testsupport::runTask;

namespace {

// Builds one reply that fits whichever movement table is asked for: the tables name the party's
// id, code, name and figure differently, so the caller passes those keys. Party P1 has 100 of S
// and 20 of M in colour 1, so its card sums to 120 and, at 10 apiece, 1200. P2 has a single row of
// 0, which checks that a zero party still gets a card. A scale other than 1 makes a reply
// recognisable by its figures.
Row movementReply(const char *groupKey, const char *codeKey, const char *nameKey, const char *qtyKey, int scale = 1)
{
    Row data = Row::object();
    data["sizes"] = Row::parse(R"([{"id": "S"}, {"id": "M"}])");
    Row detail = Row::array();
    auto add = [&](const char *party, const char *code, const char *name, const char *colour, const char *size, int q) {
        Row r = Row::object();
        r[groupKey] = party;
        r[codeKey] = code;
        r[nameKey] = name;
        r["color_id"] = colour;
        // The colour goes through std::string because comparing two const char pointers with ==
        // would compare addresses, not text.
        r["color_name"] = std::string(colour) == "1" ? "黑色" : "白色";
        r["size_id"] = size;
        r[qtyKey] = q * scale;
        r["amount"] = q * 10 * scale;
        detail.push_back(r);
    };
    add("P1", "A01", "甲", "1", "S", 100);
    add("P1", "A01", "甲", "1", "M", 20);
    add("P2", "B02", "乙", "2", "S", 0);
    // Assigning copies the array into the reply, so it has to follow the add calls; a row added to
    // detail later would not reach data.
    data["detail"] = detail;
    data["goods_code"] = "LY001";
    return data;
}

} // namespace

TEST_F(GoodsTest, OneGoodsTablesAskAndGroupByParty)
{
    // keys holds the arguments for movementReply in its own order: party id, code, name, figure.
    // The body is compared as dumped text, so the order of its keys counts as well as their
    // values. Purchase and stock write the quantity into the card title and leave the subtitle
    // empty, while sales and wholesale keep the title bare and put quantity and amount below it.
    struct Case {
        const char *name;
        OneGoodsDetailDef def;
        const char *method;
        const char *body;
        const char *keys[4];
        const char *title;
        const char *subtitle;
    } cases[] = {
        {"purchase", OneGoodsDetailDef::purchase(), "one_goods_purchase.get", R"({"goods_id":"1","keywords":"甲"})",
         {"supplier_id", "supplier_code", "supplier_name", "quantity"}, "A01 甲(120)", ""},
        {"purchase returns", OneGoodsDetailDef::purchase(Row::parse(R"({"bill_type": 2})")), "one_goods_purchase.get",
         R"({"goods_id":"1","keywords":"甲","bill_type":2})", {"supplier_id", "supplier_code", "supplier_name", "quantity"},
         "A01 甲(120)", ""},
        {"sales", OneGoodsDetailDef::sales(), "one_goods_sales.get", R"({"goods_id":"1","keywords":"甲"})",
         {"shop_id", "shop_code", "shop_name", "quantity"}, "A01 甲", "数量: 120   金额: 1200"},
        {"stock", OneGoodsDetailDef::stock(), "one_goods_stock.get", R"({"goods_id":"1","keywords":"甲","out_usable_stock":true})",
         {"stock_item_id", "stock_item_code", "stock_item_name", "stock"}, "A01 甲(120)", ""},
        {"wholesale", OneGoodsDetailDef::wholeSales(Row::parse(R"({"bill_type": 1})")), "one_goods_wholesales.get",
         R"({"goods_id":"1","keywords":"甲","bill_type":1})", {"customer_id", "customer_code", "customer_name", "quantity"},
         "A01 甲", "数量: 120   金额: 1200"},
    };
    for (const Case &c : cases) {
        sandbox().setConfig(c.method, movementReply(c.keys[0], c.keys[1], c.keys[2], c.keys[3]));
        // Both purchase cases use the same method, so without this the second one would find two
        // bodies and fail the check for exactly one.
        sandbox().clearRequests();
        OneGoodsDetailState state(QStringLiteral("1"), c.def);
        EXPECT_FALSE(state.isFirstLoaded());
        // Set before the load, since the request takes the keywords from the state at that moment.
        state.keywords = QStringLiteral("甲");
        const Row reply = runTask(state.reloadData());
        EXPECT_EQ(rowText(reply, "goods_code"), "LY001") << c.name;
        ASSERT_EQ(bodies(c.method).size(), 1u) << c.name;
        EXPECT_EQ(bodies(c.method)[0].dump(), c.body) << c.name;
        // Three detail rows make two groups: the S and M rows of P1 fold into one card, and P2's
        // row makes the other.
        ASSERT_EQ(state.groups().size(), 2u) << c.name;
        EXPECT_EQ(state.groupTitle(0), c.title) << c.name;
        EXPECT_EQ(state.groupSubtitle(0), c.subtitle) << c.name;
        EXPECT_TRUE(state.isFirstLoaded());
        EXPECT_EQ(state.displayMode(1), 0);
    }
}

TEST_F(GoodsTest, OneGoodsTableFailureAndStaleReplies)
{
    sandbox().setConfig("one_goods_purchase.get", movementReply("supplier_id", "supplier_code", "supplier_name", "quantity"));
    OneGoodsDetailState state(QStringLiteral("1"), OneGoodsDetailDef::purchase());
    runTask(state.reloadData());
    // Moves the first card off its default mode, so that the check at the end of the test can tell
    // a reset from a mode that was left alone.
    state.setDisplayMode(0, 1);
    EXPECT_EQ(state.displayMode(0), 1);

    // A failure shows its text, keeps the cards and completes with the previous reply.
    sandbox::Fault fail;
    fail.errcode = 1;
    fail.errmsg = "查询失败";
    // Limits the refusal to one reply; the requests after it get the configured data again, which
    // the overlapping loads below depend on.
    fail.times = 1;
    sandbox().setFault(sandbox::Server::Client, "one_goods_purchase.get", fail);
    // The task still completes normally when the server refuses: the caller gets the last good
    // reply back, and the error is found in errorText instead.
    const Row kept = runTask(state.reloadData());
    EXPECT_EQ(rowText(kept, "goods_code"), "LY001");
    EXPECT_EQ(state.errorText(), "查询失败");
    EXPECT_EQ(state.groups().size(), 2u);

    // Overlapping loads: the older reply arrives last and is dropped.
    sandbox::Fault slow;
    // Seven times the figures: if this late reply were taken, the first card would read 840 (7 x
    // 120) instead of 120.
    slow.data = movementReply("supplier_id", "supplier_code", "supplier_name", "quantity", 7);
    slow.delayMs = 500;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "one_goods_purchase.get", slow);
    auto older = state.reloadData();
    // Gives the first request time to reach the sandbox and use up the one slow reply. The second
    // request then gets the plain configured answer and finishes well before the 500 ms are over.
    QTest::qWait(100);
    runTask(state.reloadData());
    // Waiting for the older load as well makes sure its reply has come in before the title is
    // checked; otherwise the check could pass just because nothing late had arrived yet.
    runTask(std::move(older));
    EXPECT_EQ(state.groupTitle(0), "A01 甲(120)");
    // The refusal from the first half left its text in the state, so an empty text here also shows
    // that a later good load clears it.
    EXPECT_TRUE(state.errorText().isEmpty());
    // Every load put each card back to the first display mode.
    EXPECT_EQ(state.displayMode(0), 0);
}

TEST_F(GoodsTest, OneGoodsTableViewShowsCardsAndSwitches)
{
    Row reply = movementReply("stock_item_id", "stock_item_code", "stock_item_name", "stock");
    sandbox().setConfig("one_goods_stock.get", reply);
    // The factory hands over a bare pointer, so the unique_ptr takes ownership and destroys the
    // widget at the end of the test.
    std::unique_ptr<OneGoodsDetailWidget> view(OneGoodsDetailWidget::stock(QStringLiteral("1")));
    view->resize(600, 500);
    view->show();
    QTest::keyClicks(view->searchEdit(), QStringLiteral("A"));
    EXPECT_TRUE(sandbox().requests("one_goods_stock.get").empty()); // typing alone loads nothing
    QTest::keyClick(view->searchEdit(), Qt::Key_Return);
    // Both conditions are needed: the first proves that a reply was taken, the second that no load
    // is still running while the cards are looked up.
    ASSERT_TRUE(waitFor([&] { return view->state()->isFirstLoaded() && !view->state()->isLoading(); }));
    EXPECT_EQ(rowText(bodies("one_goods_stock.get").at(0), "keywords"), "A");
    QList<QLabel *> titles = view->body()->findChildren<QLabel *>(QStringLiteral("oneGoodsGroupTitle"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0]->text(), "A01 甲(120)");
    EXPECT_EQ(titles[1]->text(), "B02 乙(0)");
    auto tables = view->body()->findChildren<GoodsSizeTables::GoodsHSizeDataTableWidget *>();
    // One size table per card, in the order of the titles: tables[0] belongs to A01 and tables[1]
    // to B02.
    ASSERT_EQ(tables.size(), 2);
    // 颜色, S, M, 合计; the 0 quantity is blank.
    EXPECT_EQ(tables[1]->cellText(1, 1).trimmed(), "");
    // Column 3 is the row total, 100 of S plus 20 of M, which the table adds up itself because the
    // reply carries no total.
    EXPECT_EQ(tables[0]->cellText(1, 3), "120");
    testsupport::saveScreenshot(view.get(), QStringLiteral("goods_one_stock_600"));
}

TEST(OneGoodsTitles, TheFigureInACardTitleIsWrittenAsANumber)
{
    // A figure that reaches the title as text ("12.50") or is missing reads as the number it is.
    struct Case {
        const char *name;
        OneGoodsDetailDef def;
        const char *group;
        const char *title;
    };
    const Case cases[] = {
        {"purchase", OneGoodsDetailDef::purchase(), R"({"supplier_code":"A01","supplier_name":"甲","quantity":"12.50"})", "A01 甲(12.5)"},
        {"stock", OneGoodsDetailDef::stock(), R"({"stock_item_code":"B02","stock_item_name":"乙","stock":"30.0"})", "B02 乙(30)"},
        {"stock, none", OneGoodsDetailDef::stock(), R"({"stock_item_code":"B02","stock_item_name":"乙"})", "B02 乙(0)"},
    };
    // The title fields are joined directly from a parsed group, so neither a state nor the sandbox
    // is involved. "12.50" loses its trailing zero, "30.0" becomes 30 and a missing stock becomes
    // 0.
    for (const Case &c : cases)
        EXPECT_EQ(Util::fieldListJoinText(c.def.titleFields, Row::parse(c.group)), QString::fromUtf8(c.title)) << c.name;
}

TEST_F(GoodsTest, RetailOverviewRequestsAndMemberPaging)
{
    Row retail = Row::parse(R"({"sales_qty": 12, "sales_amount": 1200, "sales_trend": {"type": "按日", "fields": [{"title": "日期"}, {"title": "数量"}, {"title": "金额"}],
        "datas": [["01-01", 3, 300], ["01-02", 9, 900]]}, "sales_detail": [{"color_id": "1", "color_name": "黑色", "size": "S", "qty": 12, "amount": 1200}]})");
    sandbox().setConfig("goods.overview.retail", retail);
    // Makes a one-time reply for a member page holding members from up to from + count - 1. It
    // replaces the whole reply, not just the data, because the tag and the total count travel in
    // extra, next to the rows. With times at 1 each page has to be set up just before the call
    // that asks for it.
    auto page = [](int from, int count, int total) {
        Row reply = Row::object();
        reply["errcode"] = 0;
        Row rows = Row::array();
        for (int i = from; i < from + count; ++i) {
            Row m = Row::object();
            m["vip_code"] = "V" + std::to_string(i);
            m["vip_name"] = "会员" + std::to_string(i);
            m["qty"] = 1;
            rows.push_back(m);
        }
        reply["data"] = rows;
        Row extra = Row::object();
        extra["rpttag"] = "T1";
        extra["rptcount"] = total;
        extra["total"] = Row::parse(R"({"qty": 23, "times": 30})");
        reply["extra"] = extra;
        sandbox::Fault f;
        f.wholeReply = reply;
        f.times = 1;
        return f;
    };
    // Has to be in place before reloadData, because loading the overview also sets off the request
    // for the first member page.
    sandbox().setFault(sandbox::Server::Client, "goods.overview.retail.vip.detail", page(0, 10, 23));
    auto *state = new OneGoodsRetailState(QStringLiteral("1"));
    // The owner lets the test destroy the state at a chosen moment; the raw pointer is just for
    // calling it and must not be used after owner.reset().
    std::unique_ptr<OneGoodsRetailState> owner(state);
    const Row reply = runTask(state->reloadData());
    EXPECT_EQ(reply["sales_qty"], 12);
    EXPECT_EQ(bodies("goods.overview.retail").at(0).dump(), R"({"date_range":{"dtype":0},"goods_id":"1"})");
    // reloadData completes with the overview's figures and does not promise that the members are
    // there, so their arrival is waited for separately.
    ASSERT_TRUE(waitFor([&] { return state->members().size() == 10; }));
    EXPECT_EQ(bodies("goods.overview.retail.vip.detail").at(0).dump(),
              R"({"filter":{"date_range":{"dtype":0},"goods_id":"1"},"limit":10,"offset":0,"reset":true,"rpttag":"","nocolumns":true,"from":"corvane"})");
    // The count comes from rptcount in the reply, not from the rows held: 23 members are known
    // while 10 are loaded.
    EXPECT_EQ(state->memberCount(), 23);
    EXPECT_EQ(state->trendRows().size(), 2u);
    EXPECT_EQ(state->trendType(), "按日");
    EXPECT_EQ(state->trendTitles(), (QStringList{"日期", "数量", "金额"}));

    sandbox().setFault(sandbox::Server::Client, "goods.overview.retail.vip.detail", page(10, 10, 23));
    runTask(state->loadNextVipPage());
    sandbox().setFault(sandbox::Server::Client, "goods.overview.retail.vip.detail", page(20, 3, 23));
    runTask(state->loadNextVipPage());
    // The three pages bring 10 + 10 + 3 = 23 rows, which equals the reported count, so there is
    // nothing more to load.
    EXPECT_EQ(state->members().size(), 23u);
    EXPECT_FALSE(state->hasMoreMembers());
    const auto pages = bodies("goods.overview.retail.vip.detail");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1]["offset"], 10);
    // The offset matches the rows already held, 10 and then 20, and the tag from the first reply
    // is sent back so that the server goes on with the same result set.
    EXPECT_EQ(pages[2]["offset"], 20);
    EXPECT_EQ(pages[2]["rpttag"], "T1");
    runTask(state->loadNextVipPage());
    EXPECT_EQ(bodies("goods.overview.retail.vip.detail").size(), 3u); // nothing more to ask

    // A member page cancelled by a new load ends silently; closing releases the result set.
    sandbox::Fault hang = page(0, 10, 23);
    hang.delayMs = 800;
    sandbox().setFault(sandbox::Server::Client, "goods.overview.retail.vip.detail", hang);
    ui.overlay.clear();
    runTask(state->reloadData());
    // Lets the member request go out, so that the state is destroyed while its 800 ms reply is
    // still pending.
    QTest::qWait(100);
    owner.reset();
    // Longer than the delayed reply takes, so a toast caused by its late arrival would be on
    // record before the next check.
    QTest::qWait(900);
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
    EXPECT_EQ(bodies("rpt_table.dispose").at(0).dump(), R"({"rpttag":"T1","app_id":""})");
}

// The member list's first page still on its way when the tab closes is let finish, and the result
// set its reply names is released: the server would keep it open otherwise.
TEST_F(GoodsTest, AMemberPageInFlightAtCloseIsReleased)
{
    sandbox().setConfig("goods.overview.retail", Row::parse(R"({"sales_qty": 1})"));
    Row reply = Row::parse(R"({"errcode": 0, "data": [{"vip_code": "V1", "vip_name": "会员1", "qty": 1}],
        "extra": {"rpttag": "T9", "rptcount": 1}})");
    sandbox::Fault slow;
    slow.wholeReply = reply;
    slow.delayMs = 600;
    sandbox().setFault(sandbox::Server::Client, "goods.overview.retail.vip.detail", slow);
    auto owner = std::make_unique<OneGoodsRetailState>(QStringLiteral("1"));
    runTask(owner->reloadData());
    // The request must have left before the close, or there would be no reply to wait for. The 600
    // ms delay keeps that reply on its way when the state is destroyed.
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods.overview.retail.vip.detail").empty(); }));
    owner.reset();
    // The tag T9 is known only from the delayed reply, so this request can be sent only after that
    // reply has been read, although its state is already gone.
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }, 5000)) << "the result set stays open";
    EXPECT_EQ(bodies("rpt_table.dispose").at(0).dump(), R"({"rpttag":"T9","app_id":""})");
}

TEST_F(GoodsTest, OverviewFiguresAndDialogs)
{
    GoodsOverviewState state(QStringLiteral("1"));
    sandbox().setConfig("goods.overview", Row::parse(R"({"name": "圆领T恤", "stock": 86, "sale_through_rate": 12.5})"));
    runTask(state.reloadData());
    const auto pages = state.cards();
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages[0][0].value, "86");
    // The reply names only stock and the sale-through rate. A figure it lacks is shown as "0" on
    // this card and as "-" on the one checked below, while the rate gets two decimals and a
    // percent sign.
    EXPECT_EQ(pages[0][1].value, "0");
    EXPECT_EQ(pages[0][3].value, "12.50%");
    EXPECT_EQ(pages[1][2].value, "-");
    EXPECT_EQ(bodies("goods.overview").at(0).dump(), R"({"id":"1"})");
    // Each case taps one card, given by page and position. A nullptr says that the effect must not
    // happen: a card opens a route, shows a dialog explaining its figure, or, like the last one,
    // does neither.
    struct Case {
        int page;
        int card;
        const char *route;
        const char *args;
        const char *dialog;
    } cases[] = {
        {0, 0, "/client_rpt_one_goods_stock_v2", R"({"goods_id":"1"})", nullptr},
        {0, 2, nullptr, nullptr, "销售天数 = 最早店铺收货日期到当前日期的天数"},
        {1, 3, "/client_rpt_shop_sales_analyse_page", R"({"date_type":"7days","shop_mode":-1})", nullptr},
        {3, 3, nullptr, nullptr, "批发净售额 = 批发销售额 - 批发退货额"},
        {3, 2, nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        nav.clear();
        // The navigation log is cleared for each case but the dialog log keeps growing, so dialogs
        // are judged by the difference from this count.
        const size_t dialogsBefore = ui.dialogs.calls().size();
        GoodsOverviewState::tapCard(pages[c.page][c.card]);
        // Lets the event loop run, so that an effect queued by the tap is recorded before the
        // checks.
        QTest::qWait(20);
        if (c.route) {
            ASSERT_EQ(nav.calls().size(), 1u);
            EXPECT_EQ(nav.calls()[0].route, c.route);
            EXPECT_EQ(nav.calls()[0].args.dump(), c.args);
        } else {
            EXPECT_TRUE(nav.calls().empty());
        }
        if (c.dialog) {
            ASSERT_EQ(ui.dialogs.calls().size(), dialogsBefore + 1);
            EXPECT_EQ(ui.dialogs.calls().back().text, c.dialog);
        } else {
            EXPECT_EQ(ui.dialogs.calls().size(), dialogsBefore);
        }
    }
}

TEST_F(GoodsTest, OverviewLoadsTabsWhenFirstShown)
{
    sandbox().setConfig("goods.overview", Row::parse(R"({"name": "圆领T恤", "code": "LY001", "unit_price": 129, "brand_name": " "})"));
    // Every table gets a valid empty reply, so a tab that loads too early shows up in the request
    // counts and not as an error.
    for (const char *m : {"one_goods_stock.get", "one_goods_sales.get", "one_goods_purchase.get", "one_goods_wholesales.get"})
        sandbox().setConfig(m, Row::parse(R"({"sizes": [], "detail": []})"));
    sandbox().setConfig("goods.overview.retail", Row::object());
    GoodsOverviewPage page;
    page.resize(1000, 800);
    page.setRoute(QStringLiteral("/client_goods_overview_page"), Row::parse(R"({"id": "1"})"));
    page.show();
    page.onReady();
    ASSERT_TRUE(waitFor([&] { return page.state()->firstLoadDone() && !sandbox().requests("one_goods_stock.get").empty(); }));
    // Extra time for requests that should not come; without it the zero counts could be read too
    // early.
    QTest::qWait(100);
    auto count = [&](const char *m) { return sandbox().requests(m).size(); };
    EXPECT_EQ(count("goods.overview"), 1u);
    EXPECT_EQ(count("one_goods_stock.get"), 1u);
    EXPECT_EQ(count("goods.overview.retail"), 1u); // the retail overview loads on creation
    EXPECT_EQ(count("one_goods_purchase.get"), 0u);
    // Showing the purchase tab for the first time triggers its load. Leaving it and coming back
    // must not ask again, so the count stays at 1.
    page.tabs()->setCurrentIndex(3);
    ASSERT_TRUE(waitFor([&] { return count("one_goods_purchase.get") == 1u && page.state()->tab(3)->isFirstLoaded(); }));
    page.tabs()->setCurrentIndex(0);
    page.tabs()->setCurrentIndex(3);
    QTest::qWait(100);
    EXPECT_EQ(count("one_goods_purchase.get"), 1u);
    // A reload repeats the tabs that have been loaded, so stock and purchase go from 1 to 2, while
    // sales and wholesale, which were not opened, stay at 0.
    EXPECT_TRUE(runTask(page.state()->reload()));
    ASSERT_TRUE(waitFor([&] { return count("one_goods_purchase.get") == 2u && count("one_goods_stock.get") == 2u; }));
    EXPECT_EQ(count("one_goods_sales.get"), 0u);
    EXPECT_EQ(count("one_goods_wholesales.get"), 0u);

    // Fold hides the figures; a tap on the head opens the record.
    ASSERT_TRUE(page.foldButton());
    EXPECT_EQ(page.foldButton()->text(), "折叠");
    EXPECT_EQ(page.cardButtons().size(), 15);
    testsupport::saveScreenshot(&page, QStringLiteral("goods_overview_1000"));
    QTest::mouseClick(page.foldButton(), Qt::LeftButton);
    // The button is looked up again after the click instead of being kept in a variable, so the
    // test does not depend on the same widget surviving the fold.
    ASSERT_TRUE(page.foldButton());
    EXPECT_EQ(page.foldButton()->text(), "展开");
    EXPECT_TRUE(page.cardButtons().isEmpty());
    QWidget *head = page.findChild<QWidget *>(QStringLiteral("goodsOverviewHead"));
    ASSERT_TRUE(head);
    QTest::mouseClick(head, Qt::LeftButton, {}, QPoint(head->width() / 2, head->height() / 2));
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_goods_detail");
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"id":"1"})");
}

TEST_F(GoodsTest, RetailFilterChoicesReachTheRequests)
{
    sandbox().setConfig("goods.overview.retail", Row::object());
    // A load also asks for the members, so that request needs an answer too; an empty array is a
    // list without members.
    sandbox().setConfig("goods.overview.retail.vip.detail", Row::array());
    OneGoodsRetailState state(QStringLiteral("1"));
    EXPECT_EQ(state.filterText, "今日");
    EXPECT_EQ(state.requestFilter().dump(), R"({"date_range":{"dtype":0}})");
    Row shops = Row::parse(R"({"customers": [{"id": "7", "abbrev": "西湖店"}, {"id": "9", "abbrev": "滨江店"}]})");
    Row custom = Row::parse(R"({"base": {"date_range": {"dtype": 5, "start": "2024-01-01", "end": "2024-01-31", "year": 2024, "month": 1}}})");
    sandbox().clearRequests();
    // The choices are reshaped on their way to the request: each shop object is reduced to its id,
    // giving ["7","9"], and date_range is lifted out of base. The goods id is added for the
    // request and is not part of requestFilter. The label is kept exactly as passed.
    runTask(state.applyFilter(shops, custom, QStringLiteral("本月 西湖店,滨江店"), Row::object()));
    EXPECT_EQ(state.filterText, "本月 西湖店,滨江店");
    EXPECT_EQ(bodies("goods.overview.retail").at(0).dump(),
              R"({"customers":["7","9"],"date_range":{"dtype":5,"start":"2024-01-01","end":"2024-01-31","year":2024,"month":1},"goods_id":"1"})");
    EXPECT_EQ(OneGoodsRetailState::filterItems().size(), 2u);
}
