// The retail profit report against the sandbox: its opening requests and exact list body with the
// begin/end date default, the page bar in place of the search bar, taps that do nothing, a route's
// own dates kept, and the date default also after a failed permission request.
#include "report_retail/retail_fixture.h"

#include "pages/client/report/retail/server_report_pages.h"
#include "widgets/controls/slidable_action.h"

#include <QLabel>
#include <QTest>
#include "common/json_text.h"

using testsupport::jsonRow;

using namespace retail_report;
using testsupport::spin;

namespace {

// Each test opens the same route through openIncome, so tests differ only in route arguments,
// injected faults and what they do with the page afterwards.
class RetailIncomeTest : public RetailReportTest
{
protected:
    void SetUp() override
    {
        // The shared set-up runs first because it starts the sandbox and selects the account; only
        // then is the local store emptied, so nothing saved up to that point can stand in for the
        // defaults checked here.
        RetailReportTest::SetUp();
        testsupport::runTask(LocalStore::instance().clear());
    }
    // Gives null when the page did not open, so callers assert before using it. Otherwise it comes
    // back once loading has ended and the event loop has had a few more turns to update the
    // widgets.
    ServerReportPage *openIncome(const Row &args = Row::object(), int width = 420)
    {
        auto *p = open<ServerReportPage>(QStringLiteral("/client_rpt_retail_income_v2"), args, width);
        if (!p)
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return !p->reportState()->isLoading(); }, 15000));
        spin(30);
        return p;
    }
    // A fixed day, not the machine's clock. The default dates in the request body and in the
    // filter text are compared with it, so it must stay the day the page itself takes as today.
    static std::string today() { return "2026-12-17"; }
};

} // namespace

TEST_F(RetailIncomeTest, OpensWithItsRequestsTheDateDefaultAndThePageBar)
{
    ServerReportPage *p = openIncome();
    ASSERT_NE(p, nullptr);
    std::vector<std::string> sent = clientMethods();
    // A release of a result set can arrive between the other requests, and the next check compares
    // the whole sequence, so releases are taken out first.
    std::erase(sent, std::string("rpt_table.dispose"));
    // Order counts here. The output items are asked for before the UI configuration, because that
    // request already carries the chosen item (outitems=shop), and the list then sends the same
    // choice in its extra.
    EXPECT_EQ(sent, (std::vector<std::string>{"app_user_perm.get", "rpt_retail_income_v2.output",
                                              "rpt_retail_income_ui_v2.get?outitems=shop&app_id=rpt_retail_income_v2",
                                              "rpt_retail_income_v2.list"}));
    EXPECT_EQ(bodies("app_user_perm.get").at(0), Row({{"app_id", "app_rpt_retail_income_v2"}}));
    const auto lists = bodies("rpt_retail_income_v2.list");
    ASSERT_EQ(lists.size(), 1u);
    Row want = Row::object();
    want["filter"] = Row::object();
    want["filter"]["date_begin"] = today();
    want["filter"]["date_end"] = today();
    want["filter"]["keywords"] = "";
    // The page size is copied from the request, so this test does not pin it. A body without a
    // limit still fails, since the expected one would have the key.
    want["limit"] = lists[0].value("limit", 0);
    want["offset"] = 0;
    want["reset"] = true;
    want["rpttag"] = "";
    want["nocolumns"] = false;
    want["from"] = "corvane";
    want["orderby"] = jsonRow(R"([{"field":"profit","order":-1}])");
    want["outfields"] = Row::array();
    want["app_id"] = "rpt_retail_income_v2";
    want["extra"] = jsonRow(R"({"outitems":["shop"]})");
    // Comparing the serialized text means that an additional key, a missing key or a value written
    // in another form fails.
    EXPECT_EQ(lists[0].dump(), want.dump());

    EXPECT_EQ(p->title(), "零售利润表");
    EXPECT_EQ(p->filterBarText()->text(), QString::fromStdString("开始日期:" + today() + ";截止日期:" + today()));
    // The page bar stands in for the search bar.
    EXPECT_EQ(p->searchEdit(), nullptr);
    ASSERT_TRUE(p->pageBar());
    EXPECT_TRUE(p->pageBar()->isVisible());
    EXPECT_EQ(p->outputNamesLabel()->text(), "店铺");
    // The buttons are looked up by object name, so renaming one in the page breaks this loop.
    for (const char *name : {"pageBarOutputs", "pageBarToggle", "pageBarFilter"})
        EXPECT_TRUE(p->pageBar()->findChild<QToolButton *>(QString::fromLatin1(name))) << name;
    EXPECT_EQ(p->reportState()->rowCount(), 2); // the demo's two shops
    shoot(QStringLiteral("retail_income_v2"));
}

TEST_F(RetailIncomeTest, TapsOnRowsAndCardsDoNothing)
{
    ServerReportPage *p = openIncome();
    ASSERT_NE(p, nullptr);
    ASSERT_GT(p->reportState()->rowCount(), 0);
    QWidget *card = p->cardRow(0);
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
    spin(300);
    // All recorded navigation is looked at, not only pushes, so a pop would fail here as well.
    EXPECT_TRUE(nav->calls().empty());
}

TEST_F(RetailIncomeTest, ItsDetailSwipeIsNotOfferedForAPageThatDoesNotExist)
{
    // The server lists a "detail" swipe (明细), whose record route no page of the program serves.
    ServerReportPage *p = openIncome();
    ASSERT_NE(p, nullptr);
    ASSERT_GT(p->reportState()->rowCount(), 0);
    QWidget *row = p->cardRow(0);
    ASSERT_TRUE(row);
    // A row need not be a SlidableRow. The cast then gives null, the labels stay empty and the
    // check below holds.
    const auto *slidable = qobject_cast<SlidableRow *>(row);
    QStringList labels;
    if (slidable)
        for (const auto *action : slidable->actions())
            labels << action->action().label;
    EXPECT_FALSE(labels.contains(QStringLiteral("明细"))) << labels.join(',').toStdString();
    EXPECT_TRUE(navCalls(QStringLiteral("push")).empty());
}

TEST_F(RetailIncomeTest, AsAPickerATapReturnsTheRow)
{
    ServerReportPage *p = openIncome(jsonRow(R"({"openType": 1})"));
    ASSERT_NE(p, nullptr);
    ASSERT_GT(p->reportState()->rowCount(), 0);
    // The id is read before the tap so that it can be compared with the row handed back by the
    // pop.
    const QString id = rowText(p->reportState()->datas()[0], "id");
    QWidget *card = p->cardRow(0);
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(waitUntil([&] { return !navCalls(QStringLiteral("pop")).empty(); }, 3000));
    const auto pops = navCalls(QStringLiteral("pop"));
    ASSERT_TRUE(pops[0].result.has_value());
    EXPECT_EQ(rowText(*pops[0].result, "id"), id);
}

TEST_F(RetailIncomeTest, TheRoutesOwnDatesAndTextAreKept)
{
    // The route's dates must win over the date default, and its text over the one built from the
    // dates.
    const Row args = jsonRow(R"({"filterCustomSelectedDatas":{"base":{"date_begin":"2026-01-01","date_end":"2026-01-31"}},
                               "filterText":"一月"})");
    ServerReportPage *p = openIncome(args);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->filterBarText()->text(), "一月");
    const auto lists = bodies("rpt_retail_income_v2.list");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]["filter"]["date_begin"], "2026-01-01");
    EXPECT_EQ(lists[0]["filter"]["date_end"], "2026-01-31");
}

TEST_F(RetailIncomeTest, AFailedPermissionRequestStillLeavesTheDatesForALaterPull)
{
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "权限读取失败";
    sandbox().setFault(sandbox::Server::Client, "app_user_perm.get", fault);
    ServerReportPage *p = openIncome();
    ASSERT_NE(p, nullptr);
    // The opening stopped: nothing listed by itself.
    EXPECT_TRUE(bodies("rpt_retail_income_v2.list").empty());
    EXPECT_EQ(p->filterBarText()->text(), QString::fromStdString("开始日期:" + today() + ";截止日期:" + today()));
    // The fault is lifted before the refresh, and the page is not reopened, so the dates sent next
    // are those it kept from its failed opening.
    sandbox().clearFaults();
    click(p->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return !bodies("rpt_retail_income_v2.list").empty(); }, 15000));
    const Row filter = bodies("rpt_retail_income_v2.list").at(0)["filter"];
    EXPECT_EQ(filter["date_begin"], today());
    EXPECT_EQ(filter["date_end"], today());
}
