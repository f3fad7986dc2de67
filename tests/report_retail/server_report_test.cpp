// The retail, sale-stock, shop-performance and order reports against the sandbox: what each page
// asks when it opens and in which order, the exact list body, the strip over the reply's totals,
// loading by itself or not, paging, the result-set release and what a row tap opens.
#include "report_retail/retail_fixture.h"

#include "pages/client/report/retail/server_report_pages.h"
#include "widgets/list/list_card.h"
#include "widgets/list/totals_strip.h"
#include "widgets/viewtree/vt_widgets.h"
#include "widgets/views/small_views.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include "common/json_text.h"

using testsupport::jsonRow;

using namespace retail_report;
using testsupport::spin;

namespace {


// The list body the page must send on a first load: its keys in this order.
Row firstListBody(const std::string &key, const Row &orderby, const Row &extra, int limit)
{
    // On a first load there is no result set yet, so the offset is 0, reset is true and the tag is
    // empty. The caller hands in the limit it found in the request. An extra of JSON null still
    // leaves its key in the body.
    Row b = Row::object();
    b["filter"] = jsonRow(R"({"date_range":{"dtype":0},"keywords":""})");
    b["limit"] = limit;
    b["offset"] = 0;
    b["reset"] = true;
    b["rpttag"] = "";
    b["nocolumns"] = false;
    b["from"] = "corvane";
    b["orderby"] = orderby;
    b["outfields"] = Row::array();
    b["app_id"] = key;
    b["extra"] = extra;
    return b;
}

// Opens any of the report routes by name and waits for each to settle, so that one test can run a
// table of cases over several reports.
class ServerReportTest : public RetailReportTest
{
protected:
    // The default width of 420 is the narrow layout, and the tests of the wide layout pass their
    // own. Null means the page did not open, so callers assert first.
    ServerReportPage *openReport(const QString &route, const Row &args = Row::object(), int width = 420)
    {
        auto *p = open<ServerReportPage>(route, args, width);
        if (!p)
            return nullptr;
        // The opening ends once the UI configuration is in and the first load (if any) is done.
        // Generous: the machine running the tests may be busy.
        EXPECT_TRUE(waitUntil([&] { return !p->reportState()->isLoading() && !p->reportState()->isLoadingMore(); }, 15000));
        spin(30);
        return p;
    }
    // Returns after the reload has ended, whether it succeeded or failed, so the caller can check
    // the strip or the body straight away. A timeout is recorded as a failure but does not stop
    // the test.
    void clickRefresh(ServerReportPage *p)
    {
        click(p->refreshButton());
        EXPECT_TRUE(waitUntil([&] { return !p->reportState()->isLoading(); }, 15000));
        spin(30);
    }
};

} // namespace

TEST_F(ServerReportTest, EachPageOpensWithItsRequestsInOrderAndTheExactListBody)
{
    struct Case {
        const char *route;
        // Several names are built from this key: the permission app_ + key, the list method key +
        // ".list", and the app_id in the body.
        std::string key;
        const char *perms; // null: the demo's administrator
        std::vector<std::string> opening;
        // Null marks a report that must not load by itself. The loop then expects no list request
        // and an empty body, and skips the comparison of list bodies.
        const char *orderby;
        const char *extra;
        const char *title;
        const char *hint;
    };
    const std::string daily = "fxrpt_daily_sales";
    const Case cases[] = {
        {"/fxrpt_daily_sales", daily, nullptr, {"app_user_perm.get", "fxrpt_daily_sales_ui.get", "fxrpt_daily_sales.list"},
         R"([{"field":"amount","order":-1}])", "null", "零售日报表", "输入货号、品名"},
        // Never loads by itself.
        {"/fxrpt_inoutstock", "fxrpt_inoutstock", nullptr, {"app_user_perm.get", "fxrpt_inoutstock_ui.get"}, nullptr, nullptr,
         "进销存报表", "输入货号、品名"},
        {"/fxrpt_sales_gross", "fxrpt_sales_gross", nullptr, {"app_user_perm.get", "fxrpt_sales_gross_ui.get", "fxrpt_sales_gross.list"},
         "[]", "null", "零售毛利表", "输入货号、品名"},
        {"/rpt_sale_stock", "rpt_sale_stock", nullptr,
         {"app_user_perm.get", "rpt_sale_stock.output", "rpt_sale_stock_ui.get?outitems=goods_code%2Cgoods_name&app_id=rpt_sale_stock",
          "rpt_sale_stock.list"},
         "[]", R"({"outitems":["goods_code","goods_name"]})", "销售库存表", "输入货号、货品名称"},
        {"/rpt_shop_perf", "rpt_shop_perf", R"({"auto_reload":true})",
         {"app_user_perm.get", "rpt_shop_perf.output", "rpt_shop_perf_ui.get?outitems=shop_code%2Cshop_name&app_id=rpt_shop_perf",
          "rpt_shop_perf.list"},
         "[]", R"({"outitems":["shop_code","shop_name"]})", "店铺业绩表", "输入店铺编号、店铺名称"},
        // Loads by itself only with isadmin or auto_reload.
        {"/rpt_order", "rpt_order", R"({"isadmin":false,"auto_reload":false})",
         {"app_user_perm.get", "rpt_order.output", "rpt_order_ui.get?outitems=code%2Ccustomer_name&app_id=rpt_order"}, nullptr,
         nullptr, "订货报表", "输入订货单号、客户编号、客户名称"},
        {"/rpt_order", "rpt_order", nullptr,
         {"app_user_perm.get", "rpt_order.output", "rpt_order_ui.get?outitems=code%2Ccustomer_name&app_id=rpt_order", "rpt_order.list"},
         "[]", R"({"outitems":["code","customer_name"]})", "订货报表", "输入订货单号、客户编号、客户名称"},
    };
    // The order report runs twice. With isadmin and auto_reload both false it stops after three
    // requests; as administrator it sends a fourth, the list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        // The old page is destroyed before the cache, the local store and the request log are
        // emptied, so that it cannot go on filling them during the next case.
        page.reset();
        clearCacheStoredData();
        testsupport::runTask(LocalStore::instance().clear());
        // The permission must be set before the page opens, because the opening asks for it first
        // and decides from the answer whether to load.
        sandbox().setPerm("app_" + c.key, c.perms ? jsonRow(c.perms) : jsonRow(R"({"isadmin":true})"));
        sandbox().clearRequests();
        ServerReportPage *p = openReport(QString::fromLatin1(c.route));
        ASSERT_NE(p, nullptr);
        // The previous page's release may arrive meanwhile; it has its own test.
        std::vector<std::string> sent = clientMethods();
        std::erase(sent, std::string("rpt_table.dispose"));
        EXPECT_EQ(sent, c.opening);
        EXPECT_EQ(bodies("app_user_perm.get").at(0), Row({{"app_id", "app_" + c.key}}));
        EXPECT_EQ(p->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(p->searchEdit()->placeholderText(), QString::fromUtf8(c.hint));
        EXPECT_EQ(p->filterBarText()->text(), QStringLiteral("日期:今日"));
        // Holds both when the page has no add button and when it has one that is hidden; the null
        // test also keeps isVisible from being called on nothing.
        EXPECT_EQ(p->addButton() && p->addButton()->isVisible(), false);
        // The retail reports order by the configured items but offer no sort bar.
        EXPECT_EQ(p->orderBar() != nullptr, c.key == "rpt_sale_stock");
        const auto lists = bodies(c.key + ".list");
        if (!c.orderby) {
            EXPECT_TRUE(lists.empty());
            // Nothing is loading: the empty body says so at once.
            EXPECT_EQ(p->shownBody(), ListPage::Body::Empty);
            EXPECT_TRUE(p->emptyView()->isVisible());
            continue;
        }
        // Exactly one list request: the opening must not load twice. It also guards the index used
        // in the lines below.
        ASSERT_EQ(lists.size(), 1u);
        const int limit = lists[0].value("limit", 0);
        EXPECT_EQ(lists[0].dump(), firstListBody(c.key, jsonRow(c.orderby), jsonRow(c.extra), limit).dump());
        // The limit was copied from the request into the expected body, so the comparison alone
        // would accept 0. This rules out a page size that is zero.
        EXPECT_GT(limit, 0);
    }
}

TEST_F(ServerReportTest, TheStripFollowsTheTotalsOfResetLoadsOnly)
{
    struct Case {
        const char *route;
        std::string key;
        const char *total;
        // One text per cell of the strip, in order. The total may hold more than is shown: the
        // gross report is sent five values, and the amount of 7 has no cell. Number form differs
        // too: 1234.0 shows as 1234 in the daily and gross strips, while the in-out strip keeps
        // 30.0.
        QStringList shown;
    };
    const Case cases[] = {
        {"/fxrpt_daily_sales", "fxrpt_daily_sales", R"({"quantity":25,"amount":1234.0,"fact_amount":-12.5})", {"25", "1234", "-12.5"}},
        {"/fxrpt_inoutstock", "fxrpt_inoutstock", R"({"first_quantity":120,"in_quantity":30.0,"out_quantity":12.5,"end_quantity":-5})",
         {"120", "30.0", "12.5", "-5"}},
        {"/fxrpt_sales_gross", "fxrpt_sales_gross",
         R"({"quantity":25,"amount":7,"fact_amount":1234.0,"cost_amount":800.5,"gross_profit":-12.3})", {"25", "1234", "800.5", "-12.3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        page.reset();
        // 45 rows, so that a further page exists; the totals are fixed by the fixture.
        Row rows = Row::array();
        // The ids and codes run from 1 to 45 so that every row is distinct, and each has the
        // fields the report filters and sorts by.
        for (int i = 1; i <= 45; ++i) {
            Row r = Row::object();
            r["id"] = std::to_string(i);
            r["goods_code"] = "G" + std::to_string(i);
            r["bill_date"] = "2026-12-17"; // the day the report opens on
            r["amount"] = i; // what the grid first sorts by
            rows.push_back(r);
        }
        Row entity = Row::object();
        entity["rows"] = rows;
        entity["extra"] = Row::object();
        entity["extra"]["total"] = jsonRow(c.total);
        // The in-out stock is computed over the rows' stock moves, here none: the totals stand.
        if (c.key == "fxrpt_inoutstock")
            entity["extra"]["derived"] = "in_out_stock";
        // The rows and totals must be in the sandbox before the page opens, since some of these
        // reports load during their opening.
        ASSERT_TRUE(sandbox().loadEntity(c.key, entity));
        ServerReportPage *p = openReport(QString::fromLatin1(c.route));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->totalsStrip(), nullptr);
        // Whether the page loaded by itself is read from the requests, not from the route. For the
        // in-out report this branch checks the zeros and then presses refresh; the others go
        // straight on.
        if (bodies(c.key + ".list").empty()) {
            // Not loaded yet: zeros in every cell.
            EXPECT_EQ(p->totalsStrip()->values(), QStringList(QList<QString>(c.shown.size(), QStringLiteral("0"))));
            clickRefresh(p);
        }
        ASSERT_TRUE(waitUntil([&] { return p->totalsStrip() && p->totalsStrip()->values() == c.shown; }));
        EXPECT_EQ(p->shownBody(), ListPage::Body::Cards);

        // A further page leaves the strip as it is.
        const std::size_t before = bodies(c.key + ".list").size();
        p->reportState()->loadNextPage();
        ASSERT_TRUE(waitUntil([&] { return bodies(c.key + ".list").size() > before && !p->reportState()->isLoadingMore(); }));
        spin(30);
        // The default is true, so a body that leaves reset out fails as well.
        EXPECT_EQ(bodies(c.key + ".list").back().value("reset", true), false);
        EXPECT_EQ(p->totalsStrip()->values(), c.shown);

        // While a reload runs the strip shows zeros, and after a failed one too.
        sandbox::Fault slow;
        // The fault does two jobs: the delay of 400 ms leaves time to see the strip while the
        // reload is still running, and the error code then makes that same reload fail.
        slow.errcode = 1;
        slow.errmsg = "统计超时";
        slow.delayMs = 400;
        sandbox().setFault(sandbox::Server::Client, c.key + ".list", slow);
        click(p->refreshButton());
        const QStringList zeros(QList<QString>(c.shown.size(), QStringLiteral("0")));
        // Both conditions must hold at the same moment. Zeros seen after the load had ended would
        // not prove that the strip is emptied while it runs.
        ASSERT_TRUE(waitUntil([&] { return p->reportState()->isLoading() && p->totalsStrip()->values() == zeros; }))
            << p->totalsStrip()->values().join(',').toStdString();
        ASSERT_TRUE(waitUntil([&] { return !p->reportState()->isLoading(); }));
        spin(30);
        EXPECT_EQ(p->totalsStrip()->values(), QStringList(QList<QString>(c.shown.size(), QStringLiteral("0"))));
        // The rows of the earlier load are not kept after a failed reload: the page falls back to
        // its empty body.
        EXPECT_EQ(p->shownBody(), ListPage::Body::Empty);
        sandbox().clearFaults();
        clickRefresh(p);
        // A good reload after the failure brings the totals back, so the zeros are not a lasting
        // state.
        EXPECT_EQ(p->totalsStrip()->values(), c.shown);
        shoot(QString::fromStdString(c.key));
    }
}

TEST_F(ServerReportTest, CardsAtEveryWidthOnTheRetailReportsAndAGridOnTheOthers)
{
    struct Case {
        const char *route;
        ListPage::Body wide;
    };
    // The in-out report is left out because it has no rows until refresh is pressed, and without
    // rows the body would be the empty one at any width.
    const Case cases[] = {{"/fxrpt_daily_sales", ListPage::Body::Cards}, {"/fxrpt_sales_gross", ListPage::Body::Cards},
                          {"/rpt_sale_stock", ListPage::Body::Grid},    {"/rpt_shop_perf", ListPage::Body::Grid},
                          {"/rpt_order", ListPage::Body::Grid}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        page.reset();
        ServerReportPage *p = openReport(QString::fromLatin1(c.route), Row::object(), 1300);
        ASSERT_NE(p, nullptr);
        // Rows must be in before the body is checked, since a page without rows shows neither
        // cards nor a grid.
        ASSERT_TRUE(waitUntil([&] { return p->reportState()->rowCount() > 0; }, 15000));
        spin(50);
        EXPECT_EQ(p->shownBody(), c.wide);
        // The search toggle goes with the grid: at this width it is hidden on the reports that
        // stay with cards.
        EXPECT_EQ(p->searchToggleButton()->isVisible(), c.wide == ListPage::Body::Grid);
        shoot(QString::fromLatin1(c.route).mid(1));
    }
}

TEST_F(ServerReportTest, TitlesInThePickerModesAndFromTheRoute)
{
    struct Case {
        const char *route;
        const char *args;
        const char *title;
    };
    // Both picker modes, openType 1 and 2, put 选择 before the report's name. An appTitle from the
    // route replaces the whole title, prefix included, as in the third case.
    const Case cases[] = {
        {"/fxrpt_daily_sales", R"({"openType":1})", "选择零售日报表"},
        {"/fxrpt_inoutstock", R"({"openType":2})", "选择进销存报表"},
        {"/fxrpt_sales_gross", R"({"openType":1,"appTitle":"本店毛利"})", "本店毛利"},
        {"/rpt_sale_stock", R"({"openType":2})", "选择销售库存表"},
        {"/rpt_shop_perf", R"({"openType":1})", "选择店铺业绩表"},
        {"/rpt_order", R"({"openType":1})", "选择订货报表"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        page.reset();
        ServerReportPage *p = openReport(QString::fromLatin1(c.route), jsonRow(c.args));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->title(), QString::fromUtf8(c.title));
    }
}

TEST_F(ServerReportTest, AGivenBaseSelectionOrFilterTextIsKept)
{
    ServerReportPage *p = openReport(QStringLiteral("/rpt_order"), jsonRow(R"({"filterSelectedDatas":{"customers":[{"id":"1","name":"杭州衣尚"}]},"filterText":"客户:杭州衣尚"})"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->filterBarText()->text(), QStringLiteral("客户:杭州衣尚"));
    const Row filter = bodies("rpt_order.list").at(0)["filter"];
    // The route hands over whole customer records, but the filter sends only their ids: the record
    // with id 1 and its name becomes ["1"].
    EXPECT_EQ(filter["customers"], jsonRow(R"(["1"])"));
    // A selection of customers does not stand in for the date, so the default range is still added
    // beside it.
    EXPECT_EQ(filter["date_range"], jsonRow(R"({"dtype":0})"));

    page.reset();
    sandbox().clearRequests();
    // Here the route sets the date range itself, so the default dtype of 0 must not overwrite the
    // 4.
    p = openReport(QStringLiteral("/fxrpt_daily_sales"), jsonRow(R"({"filterCustomSelectedDatas":{"base":{"date_range":{"dtype":4}}}})"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(bodies("fxrpt_daily_sales.list").at(0)["filter"]["date_range"], jsonRow(R"({"dtype":4})"));
    // With a range given but no filterText, the page has no filter bar at all, whereas the order
    // report above showed the text it was given.
    EXPECT_EQ(p->filterBar(), nullptr);
}

TEST_F(ServerReportTest, EachTagReleasedOnceAndNoneBeforeAReply)
{
    // Closed before any load: nothing to release.
    ServerReportPage *p = openReport(QStringLiteral("/fxrpt_inoutstock"));
    ASSERT_NE(p, nullptr);
    // The page is closed and then destroyed, in this order, in each part of the test. Here no list
    // was requested, so there is no tag to release.
    p->onClose();
    page.reset();
    spin(100);
    EXPECT_TRUE(sandbox().requests("rpt_table.dispose").empty());

    // Closed while the first reply is still on its way: the server makes the result set all the
    // same, and it is released when that reply comes.
    sandbox::Fault slow;
    slow.delayMs = 500;
    sandbox().setFault(sandbox::Server::Client, "fxrpt_daily_sales.list", slow);
    // Opened directly and not through openReport, which would wait for the delayed reply and so
    // miss the moment this part is about.
    p = open<ServerReportPage>(QStringLiteral("/fxrpt_daily_sales"));
    // The page may be closed only once the request has reached the server. Closed earlier, it
    // might never have asked for a result set.
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("fxrpt_daily_sales.list").empty(); }));
    p->onClose();
    page.reset();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_table.dispose").size() == 1; }));
    spin(100);
    // The server's own list of open result sets is empty too, so the release named the right tag
    // and was not merely sent.
    EXPECT_TRUE(sandbox().openResultTags("fxrpt_daily_sales").empty());
    EXPECT_EQ(bodies("rpt_table.dispose")[0]["app_id"], "fxrpt_daily_sales");
    sandbox().clearFaults();
    // The log is emptied so that the counts of 1 and 2 releases below start from zero.
    sandbox().clearRequests();

    // After two loads: the replaced tag is released once when the second reply comes, the last
    // one once when the page closes.
    p = openReport(QStringLiteral("/fxrpt_daily_sales"));
    ASSERT_NE(p, nullptr);
    // The tag must be read before the refresh, because the second reply replaces it in the page's
    // state.
    const QString first = p->reportState()->results().rpttag();
    clickRefresh(p);
    const QString last = p->reportState()->results().rpttag();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, last);
    // Waiting for the first release before closing fixes the order of the two, which the
    // comparisons by index below rely on.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_table.dispose").size() == 1; }));
    p->onClose();
    page.reset();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_table.dispose").size() == 2; }));
    // More time passes after the second release, so that a repeated one would be in the log when
    // the size is checked again.
    spin(100);
    const auto releases = bodies("rpt_table.dispose");
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].dump(), Row({{"rpttag", toStd(first)}, {"app_id", "fxrpt_daily_sales"}}).dump());
    EXPECT_EQ(releases[1].dump(), Row({{"rpttag", toStd(last)}, {"app_id", "fxrpt_daily_sales"}}).dump());
}

TEST_F(ServerReportTest, NoFurtherPageAfterAReplyWithoutTag)
{
    sandbox::Fault untagged;
    // The reply has 2 rows while rptcount says 50, so by the count alone further rows would exist.
    // Only the missing rpttag shows that there is no result set to go on reading.
    untagged.wholeReply = jsonRow(R"({"errcode":0,"errmsg":"","data":[{"id":"1"},{"id":"2"}],"extra":{"rptcount":50,"total":{}}})");
    sandbox().setFault(sandbox::Server::Client, "rpt_sale_stock.list", untagged);
    ServerReportPage *p = openReport(QStringLiteral("/rpt_sale_stock"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->reportState()->rowCount(), 2);
    // Both ways of asking for more are tried, the state's loadNextPage and its loadMore, and
    // neither may send a request.
    p->reportState()->loadNextPage();
    testsupport::runTask(p->reportState()->loadMore());
    spin(200);
    // Asking again would start the result afresh and append its first rows a second time.
    EXPECT_EQ(sandbox().requests("rpt_sale_stock.list").size(), 1u);
    EXPECT_EQ(p->reportState()->rowCount(), 2);
}

TEST_F(ServerReportTest, WhatARowTapOpens)
{
    // Four orders, one for each form of the bill id: the text 7, no key at all, an empty text and
    // the number 12. The cases pick them by row index 0 to 3, and the reply's extra, which names
    // the id field and the page, differs from case to case.
    auto orderEntity = [](const char *extra) {
        Row e = Row::object();
        // Orders of the day the report opens on.
        e["rows"] = jsonRow(R"([{"id":"1","bill_id":"7","code":"DH1","bill_date":"2026-12-17"},{"id":"2","code":"DH2","bill_date":"2026-12-17"},
                               {"id":"3","bill_id":"","code":"DH3","bill_date":"2026-12-17"},{"id":"4","bill_id":12,"code":"DH4","bill_date":"2026-12-17"}])");
        e["extra"] = jsonRow(extra);
        return e;
    };
    struct Case {
        const char *name;
        const char *route;
        const char *orderExtra; // the order report's reply extra
        int row;
        // Without a value the tap must not open anything. Otherwise it holds the route and the
        // exact arguments; the id goes out as text, so the number 12 becomes "12".
        std::optional<std::pair<QString, Row>> push;
        const char *toast = nullptr; // what the user is told instead, when the server names no page of the program
    };
    const QString bill = QStringLiteral("/client_rpt_wholesales_bill_detail_page");
    // The page is named without a leading slash here, while the route expected in the push has
    // one, so the slash has to be added on the way.
    const char *linked = R"({"bill_id_field":"bill_id","detail_page":"client_rpt_wholesales_bill_detail_page"})";
    const Case cases[] = {
        {"daily report: nothing", "/fxrpt_daily_sales", linked, 0, std::nullopt},
        {"sales and stock: nothing", "/rpt_sale_stock", linked, 0, std::nullopt},
        {"shop performance: no page serves its record route, so a tap opens nothing", "/rpt_shop_perf", linked, 0, std::nullopt},
        {"order: the bill with exactly its id", "/rpt_order", linked, 0, std::make_pair(bill, Row({{"id", "7"}}))},
        {"order: a numeric bill id", "/rpt_order", linked, 3, std::make_pair(bill, Row({{"id", "12"}}))},
        {"order: a row without the key", "/rpt_order", linked, 1, std::nullopt},
        {"order: an empty bill id", "/rpt_order", linked, 2, std::nullopt},
        {"order: no detail_page", "/rpt_order", R"({"bill_id_field":"bill_id"})", 0, std::nullopt},
        {"order: no bill_id_field", "/rpt_order", R"({"detail_page":"/client_rpt_wholesales_bill_detail_page"})", 0, std::nullopt},
        {"order: a route of no page", "/rpt_order", R"({"bill_id_field":"bill_id","detail_page":"/rpt_shop_perf_detail"})", 0,
         std::nullopt, "暂不支持打开该页面：/rpt_shop_perf_detail"},
        {"order: a name outside the route table", "/rpt_order", R"({"bill_id_field":"bill_id","detail_page":"/../../etc"})", 0,
         std::nullopt, "暂不支持打开该页面：/../../etc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.reset();
        // The orders are loaded in every case, but only the order report lists them. The other
        // three reports are tapped on the rows the sandbox already has for them.
        ASSERT_TRUE(sandbox().loadEntity("rpt_order", orderEntity(c.orderExtra)));
        ServerReportPage *p = openReport(QString::fromLatin1(c.route));
        ASSERT_NE(p, nullptr);
        // Makes sure the row to tap exists; otherwise a case that expects no push could pass
        // without any tap.
        ASSERT_GT(p->reportState()->rowCount(), c.row);
        // Calls and toasts from the opening are dropped, so what is counted afterwards comes from
        // the tap alone.
        nav->clear();
        ui->overlay.clear();
        QWidget *card = p->card(c.row);
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
        // A card's tap waits out a double click.
        spin(QApplication::doubleClickInterval() + 300);
        const auto pushes = navCalls(QStringLiteral("push"));
        // An unknown page must be reported with the name the server sent, while a missing id or a
        // missing link stays silent. In both situations no push may follow.
        EXPECT_EQ(ui->overlay.toasts(), c.toast ? QStringList{QString::fromUtf8(c.toast)} : QStringList())
            << ui->overlay.toasts().join(';').toStdString();
        if (!c.push) {
            EXPECT_TRUE(pushes.empty());
            continue;
        }
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0].route, c.push->first);
        if (c.push->second.is_object()) {
            EXPECT_EQ(pushes[0].args.dump(), c.push->second.dump()); // no _fromState
        }
    }
}

TEST_F(ServerReportTest, CardsShowGoodsNamesWithQuotesAndBackslashesAsSent)
{
    // Each name has characters that mean something when a card is built from a template: quotes, a
    // backslash, and a placeholder. If the text were expanded once more after being filled in,
    // {{amount}} would turn into the row's amount, 5.
    const QStringList names{QStringLiteral("童装\"加绒\"卫衣"), QStringLiteral("背带裤\\套装"), QStringLiteral("{{amount}} 外套")};
    Row rows = Row::array();
    for (int i = 0; i < names.size(); ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i + 1);
        r["goods_code"] = "G" + std::to_string(i + 1);
        r["goods_name"] = toStd(names.at(i));
        r["amount"] = 5;
        r["bill_date"] = "2026-12-17"; // the day the report opens on
        rows.push_back(r);
    }
    ASSERT_TRUE(sandbox().loadEntity("fxrpt_daily_sales", Row({{"rows", rows}})));
    ServerReportPage *p = openReport(QStringLiteral("/fxrpt_daily_sales"));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < names.size(); ++i) {
        // A card's title is the code, a space and the name, such as G2 before the second name. The
        // number is filled in before the name is appended, so nothing in the name can be taken for
        // a place marker.
        const QString title = QStringLiteral("G%1 ").arg(i + 1) + names.at(i);
        SCOPED_TRACE(title.toStdString());
        EXPECT_TRUE(waitUntil([&] {
            // The tree is searched anew on every poll, because the cards may be built or replaced
            // while the test waits. Hidden views do not count.
            for (auto *t : p->findChildren<viewtree::TextView *>())
                if (t->isVisible() && t->text() == title)
                    return true;
            return false;
        }));
    }
}

TEST_F(ServerReportTest, AReportThatWaitsToBeAskedEndsEveryFirstLoadInItsBody)
{
    // An entity with no rows and an empty total makes a load succeed with nothing in it, which is
    // a different path from a failed load.
    Row empty = Row::object();
    empty["rows"] = Row::array();
    empty["extra"] = jsonRow(R"({"total":{}})");
    ASSERT_TRUE(sandbox().loadEntity("fxrpt_inoutstock", empty));
    ServerReportPage *p = openReport(QStringLiteral("/fxrpt_inoutstock"));
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->reportState()->isLoading());
    // A pull past the end of the empty list asks for nothing: there is no result to go on with.
    testsupport::runTask(p->reportState()->loadMore());
    spin(150);
    EXPECT_TRUE(bodies("fxrpt_inoutstock.list").empty());
    // The first load, asked for, of a report without rows ends in the empty body's text, and so
    // does a second one.
    ASSERT_TRUE(waitUntil([&] { return p->refreshButton()->isVisible(); }));
    // The second pass matters because the page has then already shown its empty body once, and a
    // further load must end there again and not stay in a loading state.
    for (std::size_t load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        click(p->refreshButton());
        // The count must equal the number of presses, so a press that sends two requests fails.
        // Together with isLoading it also keeps the wait from ending before the request has left.
        ASSERT_TRUE(waitUntil([&] { return bodies("fxrpt_inoutstock.list").size() == load && !p->reportState()->isLoading(); }, 15000));
        spin(50);
        EXPECT_EQ(p->shownBody(), ListPage::Body::Empty);
        EXPECT_TRUE(p->emptyView()->isVisible());
        EXPECT_EQ(p->emptyView()->label()->text(), QStringLiteral("暂无数据"));
    }
}

// Opened from a customer's record on the demo's day (2026-12-17), the order report lists her
// orders of that day: 杭州衣尚服饰店 ordered DH0004 (24 × 59 + 9 × 75 = 33 pieces, 2091), 宁波潮流前线
// nothing. A card opens the order's own page with the order's id.
TEST_F(ServerReportTest, TheOrderReportOfACustomerListsHerOrdersOfTheDayAndACardOpensTheOrder)
{
    struct Case {
        const char *customer;
        // The codes expected in the list, in order. An empty list means the customer has no order
        // on that day, and the case ends after this comparison.
        std::vector<std::string> codes;
    };
    const Case cases[] = {{R"({"id":"1","name":"杭州衣尚服饰店"})", {"DH0004"}}, {R"({"id":"2","name":"宁波潮流前线"})", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.customer);
        page.reset();
        const Row customer = jsonRow(c.customer);
        Row args = Row::object();
        // Indexing an object by a key it lacks creates the entry, so the nested selection needs no
        // set-up. The customer goes in as a list of one whole record.
        args["filterSelectedDatas"]["customers"] = Row::array({customer});
        args["filterText"] = "客户:" + customer["id"].get<std::string>();
        ServerReportPage *p = openReport(QStringLiteral("/rpt_order"), args);
        ASSERT_NE(p, nullptr);
        // All codes are collected before comparing, so an order of another customer or of another
        // day would show up as an additional entry.
        std::vector<std::string> codes;
        for (const Row &row : p->reportState()->datas())
            codes.push_back(row.value("code", ""));
        EXPECT_EQ(codes, c.codes);
        if (c.codes.empty())
            continue;
        // This is the order's whole amount: 24 × 59 = 1416 and 9 × 75 = 675, together 2091.
        EXPECT_EQ(p->reportState()->datas()[0]["amount"], 2091);
        nav->clear();
        QWidget *card = p->card(0);
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
        spin(QApplication::doubleClickInterval() + 300);
        const auto pushes = navCalls(QStringLiteral("push"));
        ASSERT_EQ(pushes.size(), 1u);
        // The test loads no entity of its own, so both the page name and the id field come from
        // the sandbox's demo reply.
        EXPECT_EQ(pushes[0].route, QStringLiteral("/client_order_detail"));
        // The argument is the id of the order, 4 for DH0004, sent as text and with nothing else
        // beside it.
        EXPECT_EQ(pushes[0].args.dump(), Row({{"id", "4"}}).dump());
    }
}
