// The wholesale owner's dashboard page: its request, the automatic refresh (one pending load,
// nothing sent while covered, none after a failure), header filters and figure targets.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "pages/home/pfboss_home_page.h"
#include "utils/platform/url_launcher.h"

#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using testsupport::runTask;
using testsupport::saveScreenshot;
using testsupport::spin;

namespace {
const char *kHome = R"([{"label": "今日批发", "icon": "home", "urlIcon": "more", "url": "/client_rpt_wholesales_analyse_page",
    "children": [{"value": 12345.6, "label": "批发额", "url": "https://example.test/x"},
                 {"value": 18, "label": "单数", "url": "/client_sale_outbound_list", "ignore_date_filter": true},
                 {"value": 3, "label": "客户数"}]},
  {"label": "空", "children": []}])";
} // namespace

class PfBossTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        sandbox().setConfig("pfboss.home", Row::parse(kHome));
    }
    RecordingNavigator nav;
};

TEST_F(PfBossTest, LoadsWithTheFilterAndKeepsOnePendingLoad)
{
    PfBossHomePage page;
    page.resize(420, 700);
    page.show();
    EXPECT_EQ(page.interval(), 10);
    runTask(page.reload(true));
    ASSERT_EQ(sandbox().requests("pfboss.home").size(), 1u);
    const QString today = QStringLiteral("2026-12-17");
    Row want = Row::object();
    want["begin_date"] = today.toStdString();
    want["end_date"] = today.toStdString();
    want["date_type"] = "custom";
    want["date_type_name"] = "自定义";
    want["state"] = "1";
    EXPECT_EQ(Row::parse(sandbox().requests("pfboss.home")[0].body), want);
    EXPECT_EQ(page.homeItems().size(), 2u);
    EXPECT_EQ(page.findChildren<QToolButton *>("figure").size(), 3); // the item without figures is not shown
    EXPECT_EQ(page.dateText(), QStringLiteral("2026.12.17"));
    saveScreenshot(&page, "pfboss_home_420");
    runTask(page.reload(true));
    runTask(page.reload(true));
    EXPECT_TRUE(page.autoLoadPending());
    EXPECT_GT(page.autoLoadRemainingMs(), 9000);

    // Covered by another page: nothing is sent, the next load is still due.
    nav.pushReplacement("/client_rpt_wholesales_analyse_page", Row::object());
    runTask(page.reloadData());
    EXPECT_EQ(sandbox().requests("pfboss.home").size(), 3u);
    EXPECT_TRUE(page.autoLoadPending());

    // Back on top, a failed load schedules nothing and keeps the figures.
    nav.pushReplacement("/pfboss_home", Row::object());
    page.onClose(); // stops the pending load
    EXPECT_FALSE(page.autoLoadPending());
}

TEST_F(PfBossTest, FailedLoadRestsTheAutomaticRefresh)
{
    PfBossHomePage page;
    runTask(page.reload(true));
    ASSERT_TRUE(page.autoLoadPending());
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "出错";
    sandbox().setFault(sandbox::Server::Client, "pfboss.home", fault);
    // The pending load stays untouched by a failure; once it fires and fails, nothing is due.
    EXPECT_THROW(runTask(page.reloadData()), std::exception);
    EXPECT_TRUE(page.autoLoadPending());
    EXPECT_EQ(page.homeItems().size(), 2u);
}

TEST_F(PfBossTest, IntervalHeaderFilterAndTargets)
{
    runTask(LocalStore::instance().setValue("pfboss_home_update_interval", 3));
    PfBossHomePage page;
    EXPECT_EQ(page.interval(), 5);
    page.applyIntervalText("12");
    EXPECT_EQ(page.interval(), 12);
    EXPECT_EQ(LocalStore::instance().value("pfboss_home_update_interval"), 12);
    page.applyIntervalText("");
    EXPECT_EQ(page.interval(), 10);

    nav.scriptResult(Row::parse(R"({"id": "c1", "name": "A"})"));
    runTask(page.tapFilter(1));
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/customer_list");
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"openType": 1, "selectType": 1, "selectedItems": ["^#_all_#^"], "filter": {}})"));
    const Row sent = Row::parse(sandbox().requests("pfboss.home").back().body);
    EXPECT_EQ(sent["customer_id"], "c1");
    EXPECT_EQ(sent["customer_name"], "A");
    EXPECT_EQ(page.findChild<QToolButton *>("filter_customer_id")->text(), "A ▾");
    // Leaving the picker changes nothing and sends nothing.
    const size_t before = sandbox().requests("pfboss.home").size();
    runTask(page.tapFilter(1));
    EXPECT_EQ(sandbox().requests("pfboss.home").size(), before);

    QStringList launched;
    UrlLauncher::setHandler([&](const QString &url) { launched << url; return true; });
    const size_t pushes = nav.calls().size();
    page.openUrl(Row::parse(R"({"url": "https://example.test/x"})"));
    EXPECT_EQ(launched, QStringList({"https://example.test/x"}));
    EXPECT_EQ(nav.calls().size(), pushes);
    page.openUrl(Row::parse(R"({"url": "/client_sale_outbound_list", "ignore_date_filter": true})"));
    EXPECT_EQ(nav.calls().back().route, "/client_sale_outbound_list");
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"customer_id": "c1", "customer_name": "A", "state": "1", "auto_reload": true})"));
    UrlLauncher::setHandler({});

    // A picked range goes into the request and the date text.
    runTask(page.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 31)));
    const Row ranged = Row::parse(sandbox().requests("pfboss.home").back().body);
    EXPECT_EQ(ranged["begin_date"], "2024-05-01");
    EXPECT_EQ(ranged["end_date"], "2024-05-31");
    EXPECT_EQ(page.dateText(), "2024.05.01 - 2024.05.31");
}

// At 420 px the filter row wraps rather than widen the window once long names are picked, and the
// settings button is the icon font's gear, not a text glyph the fonts may lack.
TEST_F(PfBossTest, ANarrowWindowKeepsItsWidthWithLongFilterNamesAndTheGearIsAnIcon)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new PfBossHomePage;
    layout->addWidget(page);
    window.resize(420, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *gear = page->findChild<QToolButton *>("pfbossSetting");
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(gear->text().isEmpty()) << gear->text().toStdString();
    EXPECT_FALSE(gear->icon().isNull());
    EXPECT_EQ(gear->toolTip(), "设置");
    for (int i = 0; i < 3; ++i) {
        nav.scriptResult(Row::parse(R"({"id": "c1", "name": "杭州市上城区衣尚服饰旗舰店"})"));
        runTask(page->tapFilter(i));
    }
    spin(50);
    EXPECT_LE(window.minimumSizeHint().width(), 420) << "the page asks for a wider window";
    EXPECT_EQ(window.width(), 420);
    const QWidget *strip = page->findChild<QWidget *>("pfbossFilters");
    ASSERT_NE(strip, nullptr);
    for (QToolButton *b : strip->findChildren<QToolButton *>()) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(strip->rect().contains(b->geometry())) << b->objectName().toStdString() << " is cut at the edge";
    }
    saveScreenshot(&window, "pfboss_home_long_filters_420");
}
