// The list behaviour against the sandbox: request bodies, paging, stale replies, picking, record
// pages coming back, delete, copy texts and the filter page round trip.
#include "list_fixture.h"

#include "mixins/detail_change_sink.h"
#include "mixins/paged_result_set.h"
#include "utils/http/app_error.h"
#include "utils/session/option_util.h"

#include <QClipboard>
#include <QGuiApplication>
#include <set>

using namespace listtest;
using testsupport::runTask;

namespace {

// Expected bodies are compared as text rather than as parsed values, so a change in the order of
// the keys fails a test just as a changed value does.
std::string dumpOf(const Row &r) { return r.dump(); }

} // namespace

// ---------------------------------------------------------------- request bodies

TEST_F(ListTest, FirstLoadSendsTheExactBodyAndFetchesThePageAfterIt)
{
    TestBillListPageState state;
    startAndWait(state);
    // Both requests have been sent by the time startAndWait returns, so the page fetched ahead can
    // be checked without waiting again.
    const auto bodies = listBodies();
    ASSERT_EQ(bodies.size(), 2u);
    // Keys in the order the servers expect; the filter holds the search text and the header items.
    EXPECT_EQ(dumpOf(bodies[0]),
              R"({"filter":{"keywords":"","date_type":""},"limit":20,"offset":0,"reset":true,"rpttag":"",)"
              R"("nocolumns":false,"from":"corvane","orderby":[],"outfields":[],"app_id":"test_bill"})");
    // The first request has no tag to send; the second must carry the one that came back with the
    // first reply. Its value differs from run to run, so the expected text is built around
    // whatever was sent, after checking that it isn't empty.
    const std::string tag = rowText(bodies[1], "rpttag").toStdString();
    EXPECT_FALSE(tag.empty());
    EXPECT_EQ(dumpOf(bodies[1]),
              R"({"filter":{"keywords":"","date_type":""},"limit":20,"offset":20,"reset":false,"rpttag":")" + tag +
                  R"(","nocolumns":false,"from":"corvane","orderby":[],"outfields":[],"app_id":"test_bill"})");
    // Two pages of 20 are held while the server counts 47 rows. Page numbers start at 0, so the
    // second page is number 1.
    EXPECT_EQ(state.rowCount(), 40);
    EXPECT_EQ(state.rptcount(), 47);
    EXPECT_EQ(state.pageNumber(), 1);
    // The totals cover the whole result, not just the 40 rows loaded: bill n has quantity n, so 1
    // + 2 + ... + 47 = 1128, where the loaded rows alone would give 820.
    EXPECT_EQ(state.total()["quantity"], 47 * 48 / 2);
    ASSERT_TRUE(state.tableConfig().has_value());
    EXPECT_TRUE(rowIsTrue(state.tableConfig()->dataColumns[0], "isSn"));
    EXPECT_EQ(state.summaryColumns(), (QStringList{"quantity", "amount"}));
    // The permission map was asked for once, under "app_" + the entity.
    const auto perms = sandbox().requests("app_user_perm.get");
    ASSERT_EQ(perms.size(), 1u);
    EXPECT_EQ(rowText(perms[0].jsonBody(), "app_id"), "app_test_bill");
}

TEST_F(ListTest, PageSizeComesFromTheOptionWithItsMinimum)
{
    // The option may arrive as any text or as null. "3" is raised to the minimum of 5, "25.7"
    // loses its fraction, and both "abc" and null fall back to 20.
    struct Case {
        sandbox::json option;
        int limit;
    } cases[] = {{"3", 5}, {"25.7", 25}, {"abc", 20}, {"12", 12}, {nullptr, 20}};
    for (const Case &c : cases) {
        // The option has to be set before the page starts, because the very first request already
        // uses it as its limit.
        sandbox().setOption("default_perpage_record_count", c.option);
        sandbox().clearRequests();
        TestBillListPageState state;
        startAndWait(state);
        const auto bodies = listBodies();
        ASSERT_GE(bodies.size(), 2u) << c.option.dump();
        EXPECT_EQ(bodies[0]["limit"], c.limit) << c.option.dump();
        EXPECT_EQ(bodies[1]["offset"], c.limit) << c.option.dump();
        // Two pages are loaded after the start, capped by the 47 bills there are: a limit of 5
        // gives 10 rows, a limit of 25 gives 47 and not 50.
        EXPECT_EQ(state.rowCount(), std::min(47, 2 * c.limit)) << c.option.dump();
    }
}

TEST_F(ListTest, PagingRunsToTheEndWithEveryRowOnceAndThenAsksNoMore)
{
    TestBillListPageState state;
    startAndWait(state);
    // The start left 40 rows, so this third page brings the last 7. The wait needs both
    // conditions: the rows being in and the load having ended.
    state.loadNextPage();
    ASSERT_TRUE(waitFor([&] { return state.rowCount() == 47 && !state.isLoadingMore(); }));
    const auto bodies = listBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[2]["offset"], 40); // page number 2 with pages of 20
    EXPECT_EQ(bodies[2]["reset"], false);
    // Checking the id at each index proves the order as well as completeness; a page inserted in
    // the wrong place would keep the count at 47 but fail here.
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ(rowText(state.datas()[size_t(i)], "id"), QString::number(i + 1));
    EXPECT_FALSE(state.results().hasMore());
    // Both ways of asking for more, by scrolling and by the load-more line, must stay silent at
    // the end. The pause after them gives an unwanted request time to reach the sandbox before the
    // count is compared.
    state.loadNextPage();
    runTask(state.loadMore());
    testsupport::spin(150);
    EXPECT_EQ(listBodies().size(), 3u);
    EXPECT_EQ(state.loadMoreIndicator(), ListIndicator::NoMore);
}

TEST_F(ListTest, TheSamePageTwiceReplacesItsRowsInsteadOfDoublingThem)
{
    TestBillListPageState state;
    startAndWait(state);
    // Two scroll events during one next-page load ask for the same page twice: the page travels
    // slowly, so the second asks before the first has come back (on a loaded machine it could
    // otherwise come back in between, and the second would rightly ask for the page after it).
    sandbox::Fault slow;
    slow.delayMs = 300;
    // Both requests have to be slowed. With only one slow reply the other could finish first and
    // the pages would no longer overlap.
    slow.times = 2;
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", slow);
    state.loadNextPage();
    state.loadNextPage();
    // Two requests come from the start and two from the calls above, so four is the count once
    // both have arrived.
    ASSERT_TRUE(waitFor([&] { return listBodies().size() == 4u && !state.isLoadingMore(); }));
    EXPECT_EQ(listBodies()[2]["offset"], 40);
    EXPECT_EQ(listBodies()[3]["offset"], 40);
    // The last page holds 7 rows and comes back twice. Appending both replies would give 40 + 7 +
    // 7 = 54 rows.
    EXPECT_EQ(state.rowCount(), 47);
    // The row count alone could hide one doubled row making up for a missing one; 47 different ids
    // rule that out.
    std::set<QString> ids;
    for (const Row &r : state.datas())
        ids.insert(rowText(r, "id"));
    EXPECT_EQ(ids.size(), 47u);
}

TEST_F(ListTest, PickerHeaderDateAndSearchValuesReachTheFilter)
{
    // A picker opened on a custom date range with a route filter and a search text.
    Row args = Row::object();
    // Open type 2 is the picker for several rows; the ids passed in selectedItems are the rows
    // already picked when it opens. They don't go into the filter, which only gains the "_type_"
    // entry.
    args["openType"] = 2;
    args["selectedItems"] = Row::array({"3", "4"});
    Row routeFilter = Row::object();
    routeFilter["warehouse_id"] = "1";
    args["filter"] = routeFilter;
    args["date_type"] = "custom";
    args["begin_date"] = "2024-01-01";
    // The time and the zone offset are deliberate: the filter must hold only the date part,
    // 2024-01-31.
    args["end_date"] = "2024-01-31T00:00:00+08:00";
    TestBillListPageState state;
    startAndWait(state, args);
    EXPECT_EQ(state.appTitle(), "选择测试单据");
    // The route's date_type also selects the option of the date header item, so its caption has to
    // follow, not only the request.
    EXPECT_EQ(rowText(state.headerItems()[1], "name"), "自定义");
    EXPECT_EQ(dumpOf(listBodies()[0]["filter"]),
              R"({"warehouse_id":"1","begin_date":"2024-01-01","end_date":"2024-01-31","keywords":"","_type_":"select",)"
              R"("date_type":"custom"})");
    // The date range removes nothing here, since the bills' dates repeat within January. Only the
    // warehouse narrows the 47 bills: 1, 3, ..., 47 are 24.
    EXPECT_EQ(state.rptcount(), 24); // the odd bills of warehouse 1

    sandbox().clearRequests();
    state.searchTextSubmittedText(QStringLiteral("TB001"));
    // At least one request is awaited rather than an exact number, because a page fetched ahead
    // may follow the first. Index 0 is still the new query's first request, since the list was
    // cleared just before.
    ASSERT_TRUE(waitFor([&] { return listBodies().size() >= 1 && !state.isLoading(); }));
    EXPECT_EQ(listBodies()[0]["filter"]["keywords"], "TB001");
    EXPECT_EQ(listBodies()[0]["reset"], true);

    // Choosing "已审核" sends the state; another date choice drops both dates.
    sandbox().clearRequests();
    // The arguments are the header item's index and then the option's index within it: item 0 is
    // the state, item 1 the date.
    state.chooseHeaderOption(0, 1);
    ASSERT_TRUE(waitFor([&] { return listBodies().size() >= 1 && !state.isLoading(); }));
    EXPECT_EQ(listBodies()[0]["filter"]["state"], "1");
    sandbox().clearRequests();
    state.chooseHeaderOption(1, 1);
    ASSERT_TRUE(waitFor([&] { return listBodies().size() >= 1 && !state.isLoading(); }));
    const Row f = listBodies()[0]["filter"];
    EXPECT_EQ(f["date_type"], "month");
    EXPECT_FALSE(f.contains("begin_date"));
    EXPECT_FALSE(f.contains("end_date"));
    // A page without a sort item writes no sort type: its key may be another page's too.
    EXPECT_TRUE(LocalStore::instance().value("_test_bill_list_order_type_").is_null());
}

TEST_F(ListTest, CustomRangeAndSortBarAndOrderTypeReachTheRequest)
{
    TestBillListPageState state;
    // The sort items must be in place before the start, as the first request already sorts by
    // them. The last value is the starting direction: 0 leaves the field out of "orderby", 1 sorts
    // it ascending.
    state.m_orderItems = {OrderItem{"amount", "金额", 0}, OrderItem{"bill_date", "日期", 1}};
    startAndWait(state);
    EXPECT_EQ(dumpOf(firstReading()["orderby"]), R"([{"field":"bill_date","order":1}])");

    sandbox().clearRequests();
    // Tapping an unsorted item makes it the only sort field, so bill_date, which was ascending
    // until now, disappears from the request.
    state.tapOrderItem(0); // amount ascending, the others unsorted
    ASSERT_TRUE(waitFor([&] { return !firstReading().is_null() && !state.isLoading(); }));
    EXPECT_EQ(dumpOf(firstReading()["orderby"]), R"([{"field":"amount","order":1}])");
    sandbox().clearRequests();
    state.tapOrderItem(0); // ascending becomes descending
    ASSERT_TRUE(waitFor([&] { return !firstReading().is_null() && !state.isLoading(); }));
    EXPECT_EQ(dumpOf(firstReading()["orderby"]), R"([{"field":"amount","order":-1}])");
    // The amount grows with the bill number (bill 3 has 300), so a descending sort brings bill 47
    // to the top. This shows that the rows were replaced, not just that the request was right.
    EXPECT_EQ(rowText(state.datas()[0], "id"), "47");

    sandbox().clearRequests();
    // Option 2 reloads at once with a provisional range. That request is waited for and then
    // cleared, so that the next check reads the request made by the range chosen below.
    state.chooseHeaderOption(1, 2); // "自定义": today..today until a range is chosen
    ASSERT_TRUE(waitFor([&] { return !firstReading().is_null() && !state.isLoading(); }));
    EXPECT_TRUE(state.showsCustomDateBar());
    sandbox().clearRequests();
    state.setCustomDateRange(QDate(2024, 1, 5), QDate(2024, 1, 6));
    ASSERT_TRUE(waitFor([&] { return !firstReading().is_null() && !state.isLoading(); }));
    const Row f = firstReading()["filter"];
    EXPECT_EQ(f["begin_date"], "2024-01-05");
    EXPECT_EQ(f["end_date"], "2024-01-06");
    // Two days give four bills because the bill dates start again after 31 days: bill 36 falls on
    // the same day as bill 5, bill 37 on the same day as bill 6.
    EXPECT_EQ(state.rptcount(), 4); // bills 5, 6, 36, 37
}

TEST_F(ListTest, AStoredOrderTypeIsRestoredOnlyWhenItIsStillAChoice)
{
    // A page whose only header item is the sort choice. The base page's header has no such item,
    // and without one the stored value is neither read nor written.
    class OrderTypePage : public TestBillListPageState
    {
    public:
        Row defaultDropDownHeaderItemsData() const override
        {
            Row item = Row::object();
            item["id"] = "order_type";
            item["name"] = "按日期";
            // This is the default that a stored value replaces when it matches one of the ids in
            // "datas".
            item["currentId"] = "bill_date_desc";
            item["datas"] = Row::array({option("bill_date_desc", "按日期"), option("amount_desc", "按金额")});
            return Row::array({item});
        }
        // The only header item is not a date, so the page must not look for a date choice at any
        // index.
        std::optional<int> dateTypeItemIndex() const override { return std::nullopt; }
    };
    // The value must be stored before the page starts, since it is read while the header items are
    // built for the first request.
    runTask(LocalStore::instance().setValue("_test_bill_list_order_type_", "amount_desc"));
    {
        OrderTypePage state;
        startAndWait(state);
        EXPECT_EQ(rowText(state.headerItems()[0], "name"), "按金额");
        EXPECT_EQ(listBodies().back()["filter"]["order_type"], "amount_desc");
    }
    // "gone" is not among the two options, so the page keeps its default. It also writes that
    // default back, so the store no longer holds a choice that doesn't exist.
    runTask(LocalStore::instance().setValue("_test_bill_list_order_type_", "gone"));
    OrderTypePage state;
    startAndWait(state);
    EXPECT_EQ(rowText(state.headerItems()[0], "currentId"), "bill_date_desc");
    EXPECT_EQ(LocalStore::instance().value("_test_bill_list_order_type_"), "bill_date_desc");
}

TEST_F(ListTest, ATenantListPostsToTheTenantServer)
{
    // The smallest list page: it overrides what differs from a list on the client server and takes
    // the rest, including the header items and the filter, from the mixin.
    class BindingListState : public ListPageStateMixin
    {
    public:
        QString appId() const override { return "mptessary_bind"; }
        ListServer listServer() const override { return ListServer::Tenant; }
        bool noColumns() const override { return true; }
        // Without a permission app the page starts without asking for rights, which is why no
        // permission request may be seen below.
        bool hasPermApp() const override { return false; }
        bool offersAdd() const override { return false; }
    };
    BindingListState state;
    startAndWait(state);
    const auto requests = sandbox().requests("mptessary_bind.list");
    // The whole result fits into the first page, so no page is fetched ahead and there is exactly
    // one request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].server, sandbox::Server::Tenant);
    EXPECT_EQ(dumpOf(requests[0].jsonBody()),
              R"({"filter":{"keywords":"","state":"1"},"limit":20,"offset":0,"reset":true,"rpttag":"",)"
              R"("nocolumns":true,"from":"corvane","orderby":[],"outfields":[],"app_id":"mptessary_bind"})");
    EXPECT_TRUE(sandbox().requests("app_user_perm.get").empty());
    EXPECT_EQ(state.rowCount(), state.rptcount());
    EXPECT_FALSE(state.showAddAction());
}

// ---------------------------------------------------------------- stale replies and broken paging

TEST_F(ListTest, ANextPageOfAnOldQueryNeverMixesIntoANewOne)
{
    TestBillListPageState state;
    startAndWait(state);
    // Remembered for comparison later: the rows shown at the end must belong to a result with
    // another tag.
    const QString oldTag = state.results().rpttag();
    // Page 2 of the old query travels slowly...
    sandbox::Fault slow;
    slow.delayMs = 700;
    // Only one reply is slowed. The search that follows goes to the same method and has to be
    // quick enough to overtake it.
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", slow);
    state.loadNextPage();
    // The old page's request must have reached the sandbox before the search is sent; otherwise
    // the search could take the slow reply and the order under test would not arise.
    ASSERT_TRUE(waitFor([&] { return listBodies().size() == 3u; }));
    // ... while the user searches: a new query with its own result tag.
    state.searchTextSubmittedText(QStringLiteral("TB000"));
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    testsupport::spin(900); // the old page's reply has come back (or been cancelled) by now
    ASSERT_TRUE(waitFor([&] { return !state.isLoadingMore(); }));
    EXPECT_EQ(state.rowCount(), 9); // TB0001..TB0009 only
    for (const Row &r : state.datas())
        EXPECT_TRUE(rowText(r, "code").startsWith("TB000")) << r.dump();
    EXPECT_NE(state.results().rpttag(), oldTag);
    EXPECT_EQ(state.rptcount(), 9);
    // The superseded page ends as cancelled, and a cancelled request must not show a message to
    // the user.
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join("|").toStdString();
}

TEST(PagedResultSetTest, AReplyOfAnOlderGenerationIsDropped)
{
    PagedResultSet set;
    Row first = Row::object();
    // Two rows out of an announced four, with pages of two: the set still has more to load, so
    // beginning a further page is allowed.
    first["data"] = Row::array({Row::object({{"id", "a"}}), Row::object({{"id", "b"}})});
    first["extra"] = Row::object({{"rpttag", "t1"}, {"rptcount", 4}});
    // begin takes the reset flag, the page number and the page size, and returns a ticket, or
    // nothing when the request must not be made. The ticket ties the later reply to the query it
    // was asked for.
    const PageTicket reset = *set.begin(true, 0, 2);
    ASSERT_FALSE(set.apply(reset, first).stale);
    const PageTicket next = *set.begin(false, 1, 2);
    EXPECT_EQ(next.offset, 2);
    // A new query begins before the old page's reply is applied.
    const PageTicket again = *set.begin(true, 0, 2);
    Row fresh = Row::object();
    fresh["data"] = Row::array({Row::object({{"id", "x"}})});
    fresh["extra"] = Row::object({{"rpttag", "t2"}, {"rptcount", 1}});
    ASSERT_FALSE(set.apply(again, fresh).stale);
    Row old = Row::object();
    old["data"] = Row::array({Row::object({{"id", "c"}}), Row::object({{"id", "d"}})});
    old["extra"] = Row::object({{"rpttag", "t1"}});
    // Staleness is reported in the return value and is not an error: the caller is expected to
    // ignore the reply. The checks after it show that neither the rows nor the tag were touched.
    EXPECT_TRUE(set.apply(next, old).stale);
    ASSERT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set.rows()[0]["id"], "x");
    EXPECT_EQ(set.rpttag(), "t2");
    // A further page computed in the old generation is refused outright.
    EXPECT_FALSE(set.begin(false, 1, 2, reset.generation).has_value());
}

TEST_F(ListTest, AResultSetDestroyedWithTwoPagesInFlightEndsThemAsCancelled)
{
    sandbox().clearRequests();
    // Held by a raw pointer because the set has to be destroyed at an exact moment, while both
    // fetches are suspended inside it.
    auto *set = new PagedResultSet;
    PagedQuery query;
    query.method = QStringLiteral("test_bill.list");
    query.appId = QStringLiteral("test_bill");
    // The first page is fetched normally to get a result tag; without one no further page could be
    // begun.
    runTask(set->fetch(*set->begin(true, 0, 10), query));
    ASSERT_FALSE(set->rpttag().isEmpty());
    sandbox::Fault slow;
    // The number of slow replies isn't limited here, so both pages are still travelling when the
    // set is deleted.
    slow.delayMs = 400;
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", slow);
    // The outcomes are kept outside the set and the coroutines, so they can be read after the set
    // is gone.
    std::vector<std::exception_ptr> failures(2);
    std::vector<bool> ended(2, false);
    // The lambda captures nothing and gets everything as parameters. A coroutine copies its
    // parameters into its own frame, whereas captures would stay in the lambda object. The ticket
    // and the query are passed by value for the same reason; the pointers refer to objects that
    // outlive both tasks, except the set itself.
    auto page = [](PagedResultSet *s, PageTicket t, PagedQuery q, std::exception_ptr *failure, std::vector<bool> *done,
                   int i) -> QCoro::Task<void> {
        try {
            co_await s->fetch(t, q);
        } catch (...) {
            *failure = std::current_exception();
        }
        (*done)[size_t(i)] = true;
    };
    // The tasks are kept in a vector so that both run side by side instead of each being awaited
    // before the next begins.
    std::vector<QCoro::Task<void>> running;
    for (int i = 0; i < 2; ++i)
        running.push_back(page(set, *set->begin(false, i + 1, 10), query, &failures[size_t(i)], &ended, i));
    // One request for the first page and one for each of the two further pages: only then are both
    // really in flight.
    ASSERT_TRUE(waitFor([&] { return listBodies().size() == 3u; }));
    EXPECT_EQ(set->inFlightCount(), 2);
    delete set;
    // Destroying the set must wake both waiting coroutines. If one stayed suspended its flag would
    // never be set and this wait would run out.
    ASSERT_TRUE(waitFor([&] { return ended[0] && ended[1]; }));
    for (const std::exception_ptr &f : failures) {
        // An empty pointer would mean that the fetch ended as if it had succeeded.
        ASSERT_TRUE(f);
        try {
            std::rethrow_exception(f);
        } catch (const AppError &e) {
            EXPECT_TRUE(e.isCancelled());
        }
    }
    sandbox().clearFaults();
}

TEST(PagedResultSetTest, RepliesOfTheWrongShapeFailAndChangeNothing)
{
    // Each reply is valid JSON with exactly one part of the wrong type: "data" as an object,
    // "extra" as an array, the count as text, the totals as an array, the columns as an object,
    // the tag as a number, and the serial flag as a number.
    struct Case {
        const char *reply;
    } cases[] = {{R"({"data":{}})"},
                 {R"({"data":[],"extra":[]})"},
                 {R"({"data":[],"extra":{"rptcount":"40"}})"},
                 {R"({"data":[],"extra":{"total":[]}})"},
                 {R"({"data":[],"extra":{"columns":{}}})"},
                 {R"({"data":[],"extra":{"rpttag":7}})"},
                 {R"({"data":[],"extra":{"showSn":1}})"}};
    for (const Case &c : cases) {
        // A fresh set for each case, so that one failure can't influence the next.
        PagedResultSet set;
        const PageTicket t = *set.begin(true, 0, 20);
        EXPECT_THROW(set.apply(t, *parseJson(std::string_view(c.reply))), AppError) << c.reply;
        EXPECT_EQ(set.rowCount(), 0);
    }
}

TEST_F(ListTest, AResultWithoutTagIsShownButNeverPagedFromTheTop)
{
    sandbox::Fault noTag;
    Row reply = Row::object();
    reply["errcode"] = 0;
    reply["errmsg"] = "";
    reply["data"] = Row::array({Row::object({{"id", "1"}, {"name", "甲"}}), Row::object({{"id", "2"}, {"name", "乙"}})});
    // A count of 40 against two rows would normally mean that more can be loaded. The reply has no
    // "rpttag", though, and that alone has to stop the paging.
    reply["extra"] = Row::object({{"rptcount", 40}});
    noTag.wholeReply = reply;
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", noTag);
    TestBillListPageState state;
    startAndWait(state);
    EXPECT_EQ(state.rowCount(), 2);
    EXPECT_FALSE(state.results().hasMore());
    state.loadNextPage();
    runTask(state.loadMore());
    testsupport::spin(150);
    // One request: no fetch-ahead, no scroll or load-more request that would restart the query.
    EXPECT_EQ(listBodies().size(), 1u);
    EXPECT_EQ(state.rowCount(), 2);
}

TEST_F(ListTest, AFailedReloadShowsItsTextAndClearsTheRows)
{
    TestBillListPageState state;
    startAndWait(state);
    sandbox::Fault bad;
    bad.errcode = 1;
    bad.errmsg = "查询超时";
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", bad);
    // The failure is handled inside reload: the task ends normally, and the user learns of it from
    // the toast and the indicator.
    runTask(state.reload());
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"查询超时"});
    EXPECT_EQ(state.rowCount(), 0);
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.refreshIndicator(), ListIndicator::Failed);
    // With throwError the failure goes to the caller instead.
    ListPageStateMixin::ReloadArgs a;
    // The fault is still set, so this second reload fails in the same way; only where the error
    // goes is different.
    a.throwError = true;
    EXPECT_THROW(runTask(state.reload(a)), AppError);
}

TEST_F(ListTest, AMalformedColumnFailsTheWholeReplyAndLeavesNothingHalfShown)
{
    TestBillListPageState state;
    startAndWait(state);
    ASSERT_EQ(state.rowCount(), 40);
    sandbox::Fault bad;
    Row reply = Row::object();
    reply["errcode"] = 0;
    reply["errmsg"] = "";
    reply["data"] = Row::array({Row::object({{"id", "1"}, {"code", "TB0001"}})});
    Row badColumn = Row::object();
    // A column's field must be text, so the number makes this column unusable.
    badColumn["field"] = 7;
    badColumn["title"] = "编号";
    // Everything around the bad column is valid: a row, a tag, a count and a total. If any of it
    // were stored before the columns are checked, the checks below would find it.
    reply["extra"] = Row::object({{"rpttag", "t9"}, {"rptcount", 47}, {"columns", Row::array({badColumn})},
                                  {"total", Row::object({{"quantity", 5}})}});
    bad.wholeReply = reply;
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", bad);
    ui.overlay.clear();
    runTask(state.reload());
    ASSERT_EQ(ui.overlay.toasts().size(), 1);
    // The message names the column by its position counted from 1, so the only column here is
    // number 1.
    EXPECT_TRUE(ui.overlay.toasts()[0].startsWith("表格列1")) << ui.overlay.toasts()[0].toStdString();
    EXPECT_EQ(state.rowCount(), 0);
    // The values of the earlier, successful load must be gone as well, not just those of the
    // failed reply: the count was 47 and a grid had been built.
    EXPECT_EQ(state.rptcount(), 0);
    EXPECT_TRUE(state.total().empty());
    EXPECT_EQ(state.gridSource(), nullptr);
    EXPECT_FALSE(state.tableConfig().has_value());
    EXPECT_FALSE(state.results().hasMore());
    EXPECT_EQ(state.refreshIndicator(), ListIndicator::Failed);
}

TEST_F(ListTest, AnEmptyFurtherPageEndsPagingOfThatQuery)
{
    TestBillListPageState state;
    startAndWait(state);
    ASSERT_EQ(listBodies().size(), 2u);
    // The server's row count promises more, but the next page comes back empty.
    sandbox::Fault empty;
    Row reply = Row::object();
    reply["errcode"] = 0;
    reply["errmsg"] = "";
    reply["data"] = Row::array();
    // The reply carries the current result's tag, so it counts as a genuine page of this query. It
    // gives no new row count, so the 47 from before still stands against 40 rows held.
    reply["extra"] = Row::object({{"rpttag", toStd(state.results().rpttag())}});
    empty.wholeReply = reply;
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", empty);
    // The view near its end asks on every scroll event and after every load.
    for (int i = 0; i < 30; ++i) {
        state.loadNextPage();
        testsupport::spin(10);
    }
    // Next pages may overlap, so while the empty page is on its way (long on a loaded machine) the
    // same page can be asked again; never a page further on, and nothing once it is in.
    ASSERT_TRUE(waitFor([&] { return !state.results().hasMore() && !state.isLoadingMore(); }));
    // How many requests were sent depends on the machine's speed, so the number is recorded here
    // and must then stay the same.
    const size_t asked = listBodies().size();
    ASSERT_GE(asked, 3u);
    for (size_t i = 2; i < asked; ++i)
        EXPECT_EQ(listBodies()[i]["offset"], 40) << "request " << i;
    for (int i = 0; i < 30; ++i) {
        state.loadNextPage();
        testsupport::spin(5);
    }
    runTask(state.loadMore());
    ASSERT_TRUE(waitFor([&] { return !state.isLoadingMore(); }));
    testsupport::spin(150);
    EXPECT_EQ(listBodies().size(), asked);
    EXPECT_EQ(state.rowCount(), 40);
    EXPECT_FALSE(state.results().hasMore());
    EXPECT_EQ(state.loadMoreIndicator(), ListIndicator::NoMore);
    // A new query pages again.
    sandbox().clearFaults();
    // The end of paging belongs to one query only. After the reload 40 of 47 rows are held again,
    // so there is more to load.
    runTask(state.reload());
    ASSERT_TRUE(waitFor([&] { return !state.isLoadingMore(); }));
    EXPECT_TRUE(state.results().hasMore());
}

TEST_F(ListTest, AFailedScrollPageShowsTheLoadMoreLineAsFailedUntilAPageComes)
{
    TestBillListPageState state;
    startAndWait(state);
    // The failure can only be provoked if there is still a page to ask for: 40 rows are held and
    // 47 exist.
    ASSERT_LT(state.rowCount(), state.rptcount());
    struct Case {
        const char *kind;
        bool cancelledByReload; // a newer query cancels the page: no failure
    };
    for (const Case &c : {Case{"refused", false}, Case{"cancelled by a reload", true}}) {
        SCOPED_TRACE(c.kind);
        sandbox::Fault refused;
        refused.errcode = 1;
        refused.errmsg = "查询失败";
        // In the cancelled case the reply has to be still on its way when the reload starts. In
        // the refused case it may come at once.
        refused.delayMs = c.cancelledByReload ? 300 : 0;
        sandbox().setFault(sandbox::Server::Client, "test_bill.list", refused);
        const int rows = state.rowCount();
        state.loadNextPage();
        if (c.cancelledByReload) {
            testsupport::spin(50);
            // The fault is removed once the page's request has gone out, so the reload itself
            // succeeds and only the older page is affected.
            sandbox().clearFaults();
            runTask(state.reload());
        }
        ASSERT_TRUE(waitFor([&] { return !state.isLoadingMore() && !state.isLoading(); }));
        testsupport::spin(150); // past the 100 ms in which a finished page tells its indicator
        // The two sides must be equal: the line shows a failure exactly when the page was refused,
        // and not when the reload cancelled it.
        EXPECT_EQ(state.loadMoreIndicator() == ListIndicator::Failed, !c.cancelledByReload);
        // This holds in both cases: a refused page adds nothing, and the reload ends with the same
        // 40 rows as before.
        EXPECT_EQ(state.rowCount(), rows);
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()); // no message for a page asked for by scrolling
        // Scrolling again retries; the page that comes ends the failure.
        sandbox().clearFaults();
        state.loadNextPage();
        ASSERT_TRUE(waitFor([&] { return !state.isLoadingMore() && state.rowCount() > rows; }));
        testsupport::spin(150);
        EXPECT_EQ(state.loadMoreIndicator(), ListIndicator::NoMore);
        // The retry loaded all 47 rows. Reloading returns to 40, so the next case again has a page
        // left to ask for.
        runTask(state.reload());
        ASSERT_TRUE(waitFor([&] { return !state.isLoadingMore() && !state.isLoading(); }));
        testsupport::spin(150);
    }
}

TEST_F(ListTest, TheNextPageStartsAfterTheRowsHeldWhenThePageSizeChanged)
{
    TestBillListPageState state;
    startAndWait(state);
    ASSERT_EQ(state.rowCount(), 40);
    // The option changes after two pages of 20 have been loaded, so the next request already uses
    // the new size.
    sandbox().setOption("default_perpage_record_count", "30");
    state.loadNextPage();
    ASSERT_TRUE(waitFor([&] { return listBodies().size() == 3u && !state.isLoadingMore(); }));
    // The offset is the number of rows held. Page number 2 times the new size would be 60, which
    // lies beyond the last bill and would lose bills 41 to 47.
    EXPECT_EQ(listBodies()[2]["offset"], 40);
    EXPECT_EQ(listBodies()[2]["limit"], 30);
    EXPECT_EQ(state.rowCount(), 47);
    std::set<QString> ids;
    for (const Row &r : state.datas())
        ids.insert(rowText(r, "id"));
    EXPECT_EQ(ids.size(), 47u);
}

// ---------------------------------------------------------------- picking

TEST_F(ListTest, PickingReturnsTheRowTheRowsOrAnEmptyObject)
{
    // One visit to the picker: how it is opened, which rows are picked already, which rows are
    // tapped by index, and whether the user then confirms. With open type 1, select type 0 returns
    // at the first tap, 1 lets a second tap undo the pick, and 2 keeps the pick on a second tap.
    struct Case {
        const char *name;
        int openType;
        int selectType;
        std::vector<QString> selected;
        std::vector<int> taps;
        bool confirm;
        const char *result; // the popped result's JSON
    } cases[] = {
        {"tap returns at once", 1, 0, {}, {2}, false, nullptr},
        {"single that stays", 1, 2, {}, {0, 0}, true, nullptr},
        {"single undone", 1, 1, {}, {0, 0}, true, "{}"},
        {"nothing picked", 1, 1, {}, {}, true, "{}"},
        {"several", 2, 0, {"1", "4"}, {0, 2}, true, nullptr},
    };
    for (const Case &c : cases) {
        nav.clear();
        Row args = Row::object();
        args["openType"] = c.openType;
        args["selectType"] = c.selectType;
        Row sel = Row::array();
        for (const QString &id : c.selected)
            sel.push_back(id.toStdString());
        args["selectedItems"] = sel;
        TestBillListPageState state;
        startAndWait(state, args);
        EXPECT_TRUE(state.headerItems().size() == 2u) << c.name;
        for (int t : c.taps)
            state.tapItem(t);
        if (c.confirm) {
            state.goBack();
            state.goBack(); // a second press closes nothing more
        }
        std::vector<RecordingNavigator::Call> pops;
        for (const auto &call : nav.calls())
            if (call.kind == "pop")
                pops.push_back(call);
        // There must be exactly one pop in every case, whether the tap itself closed the page or
        // the confirmation did, and in spite of the second press.
        ASSERT_EQ(pops.size(), 1u) << c.name;
        ASSERT_TRUE(pops[0].result.has_value()) << c.name;
        const Row &r = *pops[0].result;
        // Cases with a fixed result are compared as text. The others return whole rows, so only
        // the parts that identify them are checked.
        if (c.result) {
            EXPECT_EQ(r.dump(), c.result) << c.name;
        } else if (c.openType == 2) {
            // Picked in this visit: the third row; un-picked: bill 1, which was passed in.
            EXPECT_EQ(r["selected"].size(), 1u) << c.name;
            EXPECT_EQ(r["selected"]["3"]["code"], "TB0003") << c.name;
            EXPECT_EQ(r["removed"].dump(), R"({"1":true})") << c.name;
        } else {
            // The tap at index 2 returns bill 3 directly. In the case that stays, index 0 is
            // tapped twice and bill 1 is still picked.
            EXPECT_EQ(r["id"], c.openType == 1 && c.selectType == 0 ? "3" : "1") << c.name;
        }
    }
}

TEST_F(ListTest, AHeaderPickerTakesNothingAllOrTheChosenRow)
{
    TestBillListPageState state;
    // Set before the start because the header items are built there; the customer item becomes the
    // third one, index 2.
    state.m_withCustomer = true;
    startAndWait(state);
    struct Step {
        std::optional<Row> result;
        const char *currentId;
        const char *name;
        bool reloads;
    };
    Row customer = Row::object();
    customer["id"] = "7";
    customer["name"] = "宁波潮流前线";
    // The steps build on each other. Going back without a result must leave the customer chosen in
    // the first step and send no request; an empty object then means all customers and reloads.
    const Step steps[] = {{customer, "7", "宁波潮流前线", true},
                          {std::nullopt, "7", "宁波潮流前线", false},
                          {Row::object(), ListPageStateMixin::allId, "全部客户", true}};
    for (const Step &s : steps) {
        nav.clear();
        sandbox().clearRequests();
        // The navigator's answer has to be scripted before the tap, because the tap's task runs
        // through the navigation to its end.
        nav.scriptResult(s.result);
        runTask(state.tapHeaderItem(2));
        ASSERT_TRUE(waitFor([&] { return !state.isLoading() && !state.isLoadingMore(); }));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/customer_list");
        EXPECT_EQ(rowText(state.headerItems()[2], "currentId"), s.currentId);
        EXPECT_EQ(rowText(state.headerItems()[2], "name"), s.name);
        EXPECT_EQ(!listBodies().empty(), s.reloads);
    }
    // The picker got the item's choice and the page's own arguments.
    nav.clear();
    runTask(state.tapHeaderItem(2));
    EXPECT_EQ(nav.calls()[0].args.dump(),
              R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{},"appTitle":"选择客户"})");
}

// ---------------------------------------------------------------- record pages, delete, copy

TEST_F(ListTest, ARecordPageComingBackReloadsByItsReportAndTheOption)
{
    // Type 0 reloads whatever the option says. With type 1, or with no report at all, the option
    // alone decides.
    struct Case {
        std::optional<int> type; // what the record page reports (none: nothing)
        const char *option;
        bool reloads;
    } cases[] = {{0, "false", true}, {1, "false", false}, {1, "true", true}, {std::nullopt, "true", true},
                 {std::nullopt, "false", false}};
    for (const Case &c : cases) {
        sandbox().setOption("list_requery_when_detailback", c.option);
        TestBillListPageState state;
        startAndWait(state);
        nav.clear();
        // This stands in for the record page: it runs during the navigation and reports a change
        // through the arguments the list passed, as a real record page would.
        nav.onPush = [&](const RecordingNavigator::Call &call) {
            if (!c.type)
                return;
            Row change = Row::object();
            change["type"] = *c.type;
            change["id"] = rowText(call.args, "id").toStdString();
            // The return value tells whether the list named in the arguments was found; it is
            // still open here, so the report must arrive.
            EXPECT_TRUE(DetailChangeSink::notify(call.args, change));
        };
        sandbox().clearRequests();
        state.tapItem(4);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        // In the cases without a reload there is nothing to wait for, so a short pause gives an
        // unexpected request time to show itself.
        testsupport::spin(100);
        ASSERT_TRUE(waitFor([&] { return !state.isLoading() && !state.isLoadingMore(); }));
        EXPECT_EQ(nav.calls()[0].route, "/client_test_bill_detail");
        // Row index 4 is bill 5.
        EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "5");
        EXPECT_EQ(!listBodies().empty(), c.reloads) << c.option << " " << c.type.value_or(-1);
        // Every load clears the report.
        EXPECT_TRUE(!c.reloads || state.detailChangeData().empty());
        // The callback refers to this round's case by reference, so it is removed before the round
        // ends.
        nav.onPush = nullptr;
    }
    // A closed list is not found.
    Row args = Row::object();
    {
        // Only the token outlives this block. The page it names is destroyed at the closing brace,
        // so the report below has no receiver.
        TestBillListPageState gone;
        args["_fromState"] = gone.detailChangeToken().toStdString();
    }
    EXPECT_FALSE(DetailChangeSink::notify(args, Row::object()));
}

TEST_F(ListTest, DeleteAsksWithTheCodeThenPostsAndReloads)
{
    TestBillListPageState state;
    startAndWait(state);
    // A copy, not a reference: the reload after the delete replaces the rows, while the draft is
    // still needed.
    const Row draft = state.datas()[1]; // bill 2 is a draft
    ASSERT_TRUE(state.itemIsDraft(draft));
    const auto actions = state.slidableActions(draft);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1].type, "delete");
    EXPECT_EQ(state.slidableActions(state.datas()[0]).size(), 1); // no delete on an audited bill

    // Cancelling comes first: the dialog is shown, but nothing may be posted.
    ui.dialogs.script(DialogAnswer::cancel());
    runTask(state.doDelete(draft));
    EXPECT_TRUE(sandbox().requests("test_bill.del").empty());

    sandbox().clearRequests();
    ui.dialogs.script(DialogAnswer::okay());
    runTask(state.doDelete(draft));
    ASSERT_TRUE(waitFor([&] { return !state.isLoading() && !state.isLoadingMore(); }));
    // The cancelled dialog counts too, so the confirmed one is the second call, at index 1.
    ASSERT_EQ(ui.dialogs.calls().size(), 2u);
    EXPECT_EQ(ui.dialogs.calls()[1].kind, "confirm");
    EXPECT_EQ(ui.dialogs.calls()[1].text, "确定要删除[TB0002]吗？");
    const auto dels = sandbox().requests("test_bill.del");
    ASSERT_EQ(dels.size(), 1u);
    EXPECT_EQ(dels[0].jsonBody().dump(), R"({"id":"2"})");
    // One of the 47 bills is gone, and the new count comes from the reload, which starts again
    // from the top.
    EXPECT_EQ(state.rptcount(), 46);
    EXPECT_EQ(listBodies()[0]["reset"], true);

    // A row without code leaves the brackets empty; a refused delete shows the server's text.
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "单据已审核，不能删除";
    sandbox().setFault(sandbox::Server::Client, "test_bill.del", refused);
    Row nameless = Row::object();
    nameless["id"] = "99";
    ui.dialogs.script(DialogAnswer::okay());
    runTask(state.doDelete(nameless));
    EXPECT_EQ(ui.dialogs.calls().back().text, "确定要删除[]吗？");
    EXPECT_EQ(ui.overlay.toasts().back(), "单据已审核，不能删除");
}

TEST_F(ListTest, OneDeleteOfARowAtATimeAndNoneAfterThePageWent)
{
    // Created on the heap so that it can be destroyed while its delete is still running.
    auto *state = new TestBillListPageState;
    startAndWait(*state);
    sandbox::Fault slow;
    slow.delayMs = 300;
    sandbox().setFault(sandbox::Server::Client, "test_bill.del", slow);
    sandbox().clearRequests();
    ui.dialogs.clear();
    ui.dialogs.script(DialogAnswer::okay());
    // A second answer is ready on purpose: if the repeated delete did ask, it would be confirmed
    // and would post, and the checks below would notice.
    ui.dialogs.script(DialogAnswer::okay());
    // The task is kept and not awaited, so the test can act while the request is travelling. It is
    // awaited only after the page is gone.
    QCoro::Task<void> first = state->doDelete(state->datas()[1]);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("test_bill.del").empty(); }));
    // The same row's delete while the first runs asks nothing and posts nothing, and says why.
    ui.overlay.clear();
    runTask(state->doDelete(state->datas()[1]));
    EXPECT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("上一次删除数据（%1）还没有收到回应，可能已完成。\n收到回应之前不能再删除。")
                                                   .arg(rowText(state->datas()[1], "code"))});
    ui.overlay.clear();
    // The page goes while its delete travels: the delete ends with it, as cancelled; the request
    // is cancelled, nothing is shown, no reload follows.
    state->dispose();
    delete state;
    try {
        // The task outlives its page and has to end by itself. Reaching the next line would mean
        // that it reported success for a page that no longer exists.
        runTask(std::move(first));
        ADD_FAILURE() << "the delete of a page that went ended as if the page were there";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.isCancelled());
    }
    // Longer than the 300 ms the reply is delayed, so a late reply would have had time to cause a
    // toast or a reload.
    testsupport::spin(400);
    EXPECT_EQ(sandbox().requests("test_bill.del").size(), 1u);
    // The requests were cleared after the start, so any list request found here would be a reload.
    EXPECT_TRUE(listBodies().empty());
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join("|").toStdString();
    sandbox().clearFaults();
}

TEST_F(ListTest, WithoutTheRightOrWithIgnorePermThereIsNoAddOrDelete)
{
    // Rights are read when the page starts, so they have to be set before it is created.
    sandbox().setPerm("app_test_bill", Row::object({{"isadmin", false}, {"add", false}, {"del", false}}));
    TestBillListPageState restricted;
    startAndWait(restricted);
    EXPECT_FALSE(restricted.showAddAction());
    // The row is the same draft that offers two actions when the right is there; only the delete
    // is missing.
    EXPECT_EQ(restricted.slidableActions(restricted.datas()[1]).size(), 1);

    sandbox().clearRequests();
    Row args = Row::object();
    // Ignoring permissions doesn't grant them: the rights are not asked for, and adding and
    // deleting are both off.
    args["ignorePerm"] = true;
    TestBillListPageState ignoring;
    startAndWait(ignoring, args);
    EXPECT_TRUE(sandbox().requests("app_user_perm.get").empty());
    EXPECT_FALSE(ignoring.showAddAction());
    EXPECT_FALSE(ignoring.canDel());
}

TEST_F(ListTest, CopyTextsOfGridRowsAndCells)
{
    TestBillListPageState state;
    startAndWait(state);
    // The serial column comes first: the copied row starts with the row's number.
    EXPECT_EQ(state.tableRowText(2), "3,TB0003,批发出货单 3,杭州衣尚服饰店,2024-01-03,3,300");
    EXPECT_EQ(state.tableCellText(2, 0), "3");
    EXPECT_EQ(state.tableCellText(2, 1), "TB0003");
    // A column without a "field" has no value to look up and gives an empty text rather than an
    // error.
    Row noField = Row::object();
    noField["title"] = "备注";
    EXPECT_EQ(ListPageStateMixin::cellText(state.datas()[0], noField, 0), "");
}

TEST_F(ListTest, ARemoteHeaderSortReloadsWithTheGridOrder)
{
    // The standard bill data is changed and loaded before the page starts, because the list takes
    // its sort mode from the first reply.
    Row entity = billEntity();
    entity["extra"]["sortByRemote"] = true;
    entity["extra"]["sortedColumns"] = Row::array({Row::object({{"field", "bill_date"}, {"order", 1}})});
    ASSERT_TRUE(sandbox().loadEntity("test_bill", entity));
    TestBillListPageState state;
    startAndWait(state);
    ASSERT_TRUE(state.tableConfig()->remoteSort);
    sandbox().clearRequests();
    state.tableOnSort(Row::array({Row::object({{"field", "amount"}, {"order", -1}})}));
    // Checked directly after the call, before any event is handled: the columns are locked as soon
    // as the sort starts. Their being released again is what the next line waits for.
    EXPECT_FALSE(state.columnsResizable());
    ASSERT_TRUE(waitFor([&] { return state.columnsResizable() && !state.isLoadingMore(); }));
    EXPECT_EQ(dumpOf(listBodies()[0]["orderby"]), R"([{"field":"amount","order":-1}])");
    EXPECT_EQ(rowText(state.datas()[0], "id"), "47");
}

// ---------------------------------------------------------------- filter pages

TEST_F(ListTest, TheFilterPageRoundTripReplacesTheListFilter)
{
    TestBillListPageState state;
    startAndWait(state);
    // The filter page is a real one, driven inside the navigation.
    std::unique_ptr<TestBillFilterPageState> page;
    nav.onPush = [&](const RecordingNavigator::Call &call) {
        if (call.route != "/client_test_bill_filter")
            return;
        page = std::make_unique<TestBillFilterPageState>();
        page->start(call.args);
        // The blanks around the text are deliberate; the result and the request must both hold the
        // trimmed "TB004".
        page->fieldController("code")->setText("  TB004 ");
        // What "确定" closes the page with (its closing itself is tested with the page below).
        nav.scriptResult(page->resultData());
    };
    sandbox().clearRequests();
    runTask(state.tapFilterButton());
    ASSERT_TRUE(waitFor([&] { return !state.isLoading() && !state.isLoadingMore(); }));
    // On the first visit the list has no filter values yet, so it passes an empty object.
    EXPECT_EQ(nav.calls()[0].args.dump(), R"({"dataItem":{}})");
    ASSERT_TRUE(state.dataItem().has_value());
    EXPECT_EQ(state.dataItem()->dump(),
              R"({"code":"TB004","warehouse_name":"","customer_name":"","created_begin":"","created_end":""})");
    EXPECT_EQ(listBodies()[0]["filter"]["code"], "TB004");
    EXPECT_EQ(state.rptcount(), 8); // TB0040..TB0047

    // The next visit opens with those values; "取消" keeps them.
    nav.clear();
    nav.onPush = [&](const RecordingNavigator::Call &call) {
        // A new page object, so the text it shows can only have come from the arguments, not from
        // the earlier visit.
        page = std::make_unique<TestBillFilterPageState>();
        page->start(call.args);
        EXPECT_EQ(page->fieldController("code")->text(), "TB004");
        nav.scriptResult(std::nullopt); // "取消"
    };
    sandbox().clearRequests();
    runTask(state.tapFilterButton());
    // Cancelling returns no result, so the list neither reloads nor changes its filter.
    EXPECT_TRUE(listBodies().empty());
    EXPECT_EQ(rowText(*state.dataItem(), "code"), "TB004");
    nav.onPush = nullptr;
}

TEST_F(ListTest, FilterPageFieldsClearingPickingAndNarrowing)
{
    Row args = Row::object();
    Row dataItem = Row::object();
    dataItem["code"] = "TB01";
    dataItem["warehouse_id"] = "2";
    dataItem["warehouse_name"] = "二号仓";
    // No field of the form has this name; it shows that entries the form doesn't know pass through
    // unchanged.
    dataItem["other"] = "kept";
    args["dataItem"] = dataItem;
    {
        TestBillFilterPageState page;
        page.start(args);
        EXPECT_EQ(page.fieldController("warehouse_name")->text(), "二号仓");
        // "确定" at once: the passed entries unchanged, every other field as the empty text.
        EXPECT_EQ(page.resultData().dump(),
                  R"({"code":"TB01","warehouse_id":"2","warehouse_name":"二号仓","other":"kept","customer_name":"",)"
                  R"("created_begin":"","created_end":""})");
        // The clear icon of a picker field empties its id and name, and they stay present.
        EXPECT_TRUE(page.showsClearIcon("warehouse_name"));
        // The field is named after the shown text, but it stands for two entries. An id left
        // behind would go on filtering while the field looks empty.
        page.clearField("warehouse_name");
        EXPECT_EQ(page.dataItem()["warehouse_id"], "");
        EXPECT_EQ(page.dataItem()["warehouse_name"], "");
        EXPECT_FALSE(page.showsClearIcon("warehouse_name"));
        // A picker opened without an id gets an empty selectedItems list; a pick fills id and name.
        Row warehouse = Row::object();
        warehouse["id"] = "1";
        warehouse["name"] = "一号仓";
        // The picked record's "id" and "name" are written to the field's own two entries,
        // warehouse_id and warehouse_name.
        nav.scriptResult(warehouse);
        runTask(page.tapPickerField("warehouse_name"));
        EXPECT_EQ(nav.calls().back().route, "/warehouse_list");
        EXPECT_EQ(nav.calls().back().args.dump(), R"({"openType":1,"selectedItems":[],"filter":{}})");
        EXPECT_EQ(page.dataItem()["warehouse_id"], "1");
        EXPECT_EQ(page.fieldController("warehouse_name")->text(), "一号仓");
        // Going back from the picker changes nothing; an empty record clears both.
        nav.scriptResult(std::nullopt);
        runTask(page.tapPickerField("warehouse_name"));
        // The id picked in the previous visit is now passed on, so the picker can show it as
        // chosen.
        EXPECT_EQ(nav.calls().back().args["selectedItems"].dump(), R"(["1"])");
        EXPECT_EQ(page.dataItem()["warehouse_id"], "1");
        nav.scriptResult(Row::object());
        runTask(page.tapPickerField("warehouse_name"));
        EXPECT_EQ(page.dataItem()["warehouse_id"], "");
        EXPECT_EQ(page.dataItem()["warehouse_name"], "");
        // A date field is written as yyyy-MM-dd and starts from its own value.
        page.setDateField("created_begin", QDate(2024, 2, 29));
        EXPECT_EQ(page.dateFieldInitialDate("created_begin"), QDate(2024, 2, 29));
        EXPECT_EQ(page.dateFieldInitialDate("created_end"), QDate(2026, 12, 17));
        // "清空" then "确定": only the fields without a picker, each empty.
        page.clearForm();
        // The warehouse and customer entries are absent, not empty, and so is "other": clearing
        // the form drops what was passed in.
        EXPECT_EQ(page.resultData().dump(), R"({"code":"","created_begin":"","created_end":""})");
    }
    // The route's "formFields" narrows what is shown, not what is returned.
    args["formFields"] = Row::array({"code"});
    TestBillFilterPageState narrow;
    narrow.start(args);
    // Only "code" gets a field on screen, while created_end, which isn't shown, is still part of
    // the result.
    EXPECT_EQ(narrow.shownFields(), QStringList{"code"});
    ASSERT_EQ(narrow.formFieldModels().size(), 1);
    EXPECT_TRUE(narrow.resultData().contains("created_end"));
    // "确定" closes once, with the values; "取消" would close with nothing.
    runTask(narrow.ok());
    runTask(narrow.ok());
    // Counted over all recorded calls, since the picker visits above are in the same list. Those
    // are pushes, so only the closing of this page counts.
    int pops = 0;
    for (const auto &c : nav.calls())
        pops += c.kind == "pop";
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(rowText(*nav.calls().back().result, "code"), "TB01");
}
