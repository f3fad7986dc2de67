// The bill list declaration (header items, draft tag, delete slide, totals footer) and a failed
// reload, driven on the list framework's test bills against the sandbox.
#include "list_fixture.h"

#include "mixins/bill_list_page_state.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "widgets/views/small_views.h"

#include <QLabel>
#include <QToolButton>

using namespace listtest;

namespace {

// Only titleKey names a row field here; the tests never read it directly. The appId is what ties
// the rest together: it comes back as "app_id" in the request body, with "app_" before it it is
// the key of the rights, and the fault and the sandbox entity below use the same name.
BillListDecl testDecl()
{
    BillListDecl d;
    d.appId = QStringLiteral("test_bill");
    d.title = QStringLiteral("测试单据");
    d.selectTitle = QStringLiteral("选择测试单据");
    d.searchHint = QStringLiteral("单据单号、店铺编号、店铺名称");
    d.titleKey = QStringLiteral("customer_name");
    return d;
}

// The texts keep the order of the buttons, so comparing the result with a list checks the order of
// the header items too.
QStringList headerTexts(ListPage *page)
{
    QStringList out;
    for (QToolButton *b : page->headerItemButtons())
        out << b->text();
    return out;
}

// A text counts only when it equals a whole label or a whole tag; part of a longer text does not
// match. The index must be that of an existing card, so callers check cardCount() first.
bool cardShows(ListPage *page, int index, const QString &text)
{
    for (QLabel *l : page->card(index)->findChildren<QLabel *>())
        if (l->text() == text)
            return true;
    for (TagWidget *t : page->card(index)->findChildren<TagWidget *>())
        if (t->text() == text)
            return true;
    return false;
}

} // namespace

class BillListTest : public ListTest
{
protected:
    // Loads one page up to its first result. The route and its arguments are set before onReady(),
    // so that the first request already carries them. The wait's outcome is dropped: a load that
    // never ends shows up in the caller's own checks. At the default width the rows are cards,
    // which these tests read.
    std::unique_ptr<ListPage> open(const Row &args = Row::object(), int width = 500)
    {
        auto page = std::make_unique<ListPage>(new BillListPageState(testDecl()));
        page->setRoute(QStringLiteral("/client_test_bill_list"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        waitFor([&] { return !page->state()->isLoading(); });
        testsupport::spin(50);
        return page;
    }
};

TEST_F(BillListTest, HeaderItemsAndTheFirstRequestByMode)
{
    struct Case {
        const char *name;
        Row args;
        QStringList header;
        Row filter;
    };
    // The picker case has neither a state item in its header nor a "state" in its filter, and
    // sends "_type_" instead. The states are strings: "0" goes with 未审核, "1" with 已审核.
    const Case cases[] = {
        {"browse", Row::object(), {"全部店铺", "本月", "未审核"},
         Row::parse(R"({"keywords": "", "date_type": "month", "state": "0"})")},
        {"picker", Row::parse(R"({"openType": 1})"), {"全部店铺", "本月"},
         Row::parse(R"({"keywords": "", "_type_": "select", "date_type": "month"})")},
        {"arguments preset date and state", Row::parse(R"({"date_type": "today", "state": "1"})"), {"全部店铺", "今天", "已审核"},
         Row::parse(R"({"keywords": "", "date_type": "today", "state": "1"})")},
    };
    for (const Case &c : cases) {
        // Drops the requests of the case before, or front() below would still be that case's first
        // one.
        sandbox().clearRequests();
        auto page = open(c.args);
        EXPECT_EQ(headerTexts(page.get()), c.header) << c.name;
        const auto bodies = listBodies();
        ASSERT_FALSE(bodies.empty()) << c.name;
        // The whole filter is compared, so a key too many fails as a missing one does.
        EXPECT_EQ(bodies.front()["filter"], c.filter) << c.name << " " << bodies.front().dump();
        EXPECT_EQ(bodies.front()["app_id"], "test_bill") << c.name;
        EXPECT_EQ(bodies.front()["offset"], 0) << c.name;
        EXPECT_EQ(bodies.front()["reset"], true) << c.name;
    }
}

TEST_F(BillListTest, DraftsCarryTheirTagAndADeleteSlideByRight)
{
    struct Case {
        const char *name;
        Row perms;
        bool deleteOffered;
    };
    const Case cases[] = {
        {"may delete", Row::parse(R"({"del": true})"), true},
        {"admin", Row::parse(R"({"isadmin": true})"), true},
        {"no right", Row::parse(R"({"del": false, "isadmin": false})"), false},
        {"right not exactly true", Row::parse(R"({"del": 1})"), false},
    };
    for (const Case &c : cases) {
        // Set before the page opens, so that its load meets this case's rights.
        sandbox().setPerm("app_test_bill", c.perms);
        // Every state of January 2024, the test bills' month.
        auto page = open(Row::parse(R"({"state": "^#_all_#^", "date_type": "custom", "begin_date": "2024-01-01",
            "end_date": "2024-01-31"})"));
        ASSERT_GE(page->cardCount(), 3) << c.name;
        // Bill 2 is a draft, bill 1 audited.
        EXPECT_TRUE(cardShows(page.get(), 1, "未审核")) << c.name;
        EXPECT_FALSE(cardShows(page.get(), 0, "未审核")) << c.name;
        // The cast gives null for a row that is no SlidableRow. Such a row counts as having no
        // actions, which is right for a case without the delete right and fails one that has it.
        auto *draft = qobject_cast<SlidableRow *>(page->cardRow(1));
        auto *audited = qobject_cast<SlidableRow *>(page->cardRow(0));
        const int draftActions = draft ? int(draft->actions().size()) : 0;
        EXPECT_EQ(draftActions, c.deleteOffered ? 1 : 0) << c.name;
        // The EXPECT above does not stop the test, so the list is checked again before its first
        // action is read.
        if (c.deleteOffered && draft && !draft->actions().isEmpty()) {
            EXPECT_EQ(draft->actions()[0]->action().label, "删除") << c.name;
        }
        EXPECT_EQ(audited ? audited->actions().size() : 0, 0) << c.name;
        // The footer sums the whole result: "共" count, then 数量 and, for who may see money
        // (here only the administrator), 金额.
        ASSERT_TRUE(page->footerCountLabel()) << c.name;
        EXPECT_EQ(page->footerCountLabel()->text(), "共47条记录") << c.name;
        // Taken from "isadmin" alone: the "may delete" case has the delete right and still expects
        // just one total.
        const bool money = rowIsTrue(c.perms, "isadmin");
        const QStringList totals = money ? QStringList{"1128", "112800"} : QStringList{"1128"};
        EXPECT_EQ(page->footerTotals(), totals) << c.name;
    }
}

TEST_F(BillListTest, AFailedReloadShowsItsErrorNotAnEmptyList)
{
    // The test bills' month, January 2024.
    auto page = open(Row::parse(R"({"date_type": "custom", "begin_date": "2024-01-01", "end_date": "2024-01-31"})"));
    // Rows must be there first, or the empty body after the failure would prove nothing.
    ASSERT_GT(page->cardCount(), 0);
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "查询失败：服务维护中";
    // One call is refused; the reload after it gets through.
    refused.times = 1;
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", refused);
    testsupport::runTask(page->state()->reloadWithOverlay());
    waitFor([&] { return !page->state()->isLoading(); });
    testsupport::spin(50);
    EXPECT_EQ(page->shownBody(), ListPage::Body::Empty);
    EXPECT_EQ(page->emptyView()->text(), "查询失败：服务维护中");
    testsupport::saveScreenshot(page.get(), "bill_list_failed_reload");
    // The next reload that works shows the rows again, and an empty result says so.
    testsupport::runTask(page->state()->reloadWithOverlay());
    ASSERT_TRUE(waitFor([&] { return page->cardCount() > 0 && page->shownBody() == ListPage::Body::Cards; }));
    // Swaps the bills for an entity of none, so the next reload succeeds with no rows.
    ASSERT_TRUE(sandbox().loadEntity("test_bill", billEntity(0)));
    testsupport::runTask(page->state()->reloadWithOverlay());
    // The body was Cards just before, so this wait cannot pass on what the failure left.
    ASSERT_TRUE(waitFor([&] { return page->shownBody() == ListPage::Body::Empty; }));
    EXPECT_EQ(page->emptyView()->text(), "暂无数据");
}
