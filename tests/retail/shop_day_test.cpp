// The day-end balance and the daily retail summary against the sandbox: the start query, the
// tables, and closing a day only once and only for the day shown.
#include "retail_fixture.h"

#include "pages/client/fapp_retail/shop_day_pages.h"
#include "widgets/messages/widget_overlay.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

using testsupport::runTask;

class ShopDayTest : public RetailTest
{
protected:
    void SetUp() override
    {
        RetailTest::SetUp();
        sandbox().setConfig("shop_daybalance.overview", json::parse(R"({"__cases__": [
            {"when": {"balance_date": "2026-12-16"}, "data": {"shop_id": "1", "shop_name": "解放路店", "saved": true,
                "payDatas": [{"paymentid": "现金", "amount": 100, "balance": 0, "paymoney": 100}]}}],
            "__default__": {"shop_id": "1", "shop_name": "解放路店",
                "payDatas": [{"paymentid": "现金", "amount": 300, "balance": 2, "paymoney": 298},
                             {"paymentid": "微信", "amount": 159.5, "balance": 0, "paymoney": 159.5}],
                "billDatas": [{"billtype": "零售单", "billcount": 2}], "brandDatas": [{"brand": "岚曜", "quantity": 3}]}})"));
        sandbox().setConfig("shop_retailsale_daily.overview", json::parse(R"({"shop_id": "1", "shop_name": "解放路店",
            "payDatas": [{"paymentname": "现金", "bill_count": 1, "sale_amount": 298, "vip_addvalue": 0, "amount": 298}]})"));
        sandbox().setConfig("shop_daybalance.set", json::object());
        sandbox().clearRequests();
    }
    std::unique_ptr<ShopDayPage> openDay(ShopDayPageDecl decl, const Row &args, int width = 1000)
    {
        auto page = std::make_unique<ShopDayPage>(std::move(decl));
        page->setRoute(QStringLiteral("/client_shop_daybalance"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        testsupport::spin(50);
        return page;
    }
};

TEST_F(ShopDayTest, StartQueriesOnlyWithAShopAndShowsTheTables)
{
    struct Case {
        const char *name;
        bool daily;
        Row args;
        Row user;
        size_t requests;
        QString shownShop;
    };
    const Case cases[] = {
        {"no shop anywhere", false, Row::object(), Row::parse(R"({"default_customer_id": ""})"), 0, ""},
        {"the user's default shop", false, Row::object(),
         Row::parse(R"({"default_customer_id": "1", "default_customer_name": "解放路店"})"), 1, "解放路店"},
        {"the route's shop and day", false, Row::parse(R"({"shop_id": "1", "balance_date": "2026-12-17"})"), Row::object(), 1, "解放路店"},
        {"daily summary, route shop", true, Row::parse(R"({"shop_id": "1"})"), Row::object(), 1, "解放路店"},
    };
    for (const Case &c : cases) {
        AppUtil::clientUserInfo = c.user;
        sandbox().clearRequests();
        auto page = openDay(c.daily ? shopRetailsaleDailyDecl() : shopDaybalanceDecl(), c.args);
        const std::string method = c.daily ? "shop_retailsale_daily.overview" : "shop_daybalance.overview";
        if (c.requests) {
            ASSERT_TRUE(waitFor([&] { return page->shopField()->text() == c.shownShop; })) << c.name;
        }
        testsupport::spin(100);
        EXPECT_EQ(bodies(method).size(), c.requests) << c.name;
        if (c.requests) {
            EXPECT_EQ(keysOf(bodies(method)[0]), (std::vector<std::string>{"shop_id", "balance_date"})) << c.name;
        }
        EXPECT_EQ(page->title(), c.daily ? "零售日报" : "店铺日结") << c.name;
        ASSERT_EQ(page->tables().size(), 3) << c.name;
        EXPECT_EQ(page->tables()[0]->table().header->size(), c.daily ? 5u : 4u) << c.name;
        if (!c.daily && c.requests) {
            QStringList footer;
            for (const PlainTableCell &cell : *page->tables()[0]->table().footer)
                footer << cell.text;
            EXPECT_EQ(footer, (QStringList{"合计", "459.5", "2", "457.5"})) << c.name;
        }
        EXPECT_EQ(page->saveButton()->isVisible(), !c.daily) << c.name;
        if (!c.requests) {
            overlay.clear();
            QTest::mouseClick(page->queryButton(), Qt::LeftButton);
            testsupport::spin(100);
            EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("店铺不能为空")}) << c.name;
            EXPECT_TRUE(bodies(method).empty()) << c.name;
            // 日结 without a shop says so and sends nothing either.
            overlay.clear();
            runTask(page->state()->doSave());
            EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("店铺不能为空")}) << c.name;
            EXPECT_TRUE(sandbox().requests("shop_daybalance.set").empty()) << c.name;
        }
        if (!c.daily && c.requests) {
            testsupport::saveScreenshot(page.get(), "shop_daybalance");
        }
        if (c.daily) {
            testsupport::saveScreenshot(page.get(), "shop_retailsale_daily");
        }
    }
}

TEST_F(ShopDayTest, ClosingRunsOnceAndOnlyForTheDayShown)
{
    auto page = openDay(shopDaybalanceDecl(), Row::parse(R"({"shop_id": "1", "balance_date": "2026-12-17"})"));
    ASSERT_TRUE(waitFor([&] { return page->saveButton()->isEnabled(); }));
    // Confirmation held open: a second tap meanwhile does nothing.
    sandbox::Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_daybalance.set", slow);
    dialogs.script(DialogAnswer::okay());
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(page->saveButton()->isEnabled());
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    runTask(page->state()->doSave());
    ASSERT_TRUE(waitFor([&] { return !page->state()->saving(); }));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, "确定要对解放路店2026-12-17操作日结？");
    ASSERT_EQ(bodies("shop_daybalance.set").size(), 1u);
    EXPECT_EQ(bodies("shop_daybalance.set")[0], json::parse(R"({"shop_id": "1", "balance_date": "2026-12-17"})"));
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(QStringLiteral("日结成功")); }));

    // Another day picked: 日结 waits for 查询 of that day.
    page->state()->dateChooser = [](QDate, QDate, QDate) -> QCoro::Task<std::optional<QDate>> { co_return QDate(2026, 12, 15); };
    runTask(page->state()->selectBillDate());
    EXPECT_EQ(page->dateField()->text(), "2026-12-15");
    EXPECT_FALSE(page->saveButton()->isEnabled());
    sandbox().clearRequests();
    runTask(page->state()->doSave());
    EXPECT_TRUE(bodies("shop_daybalance.set").empty());
    QTest::mouseClick(page->queryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->saveButton()->isEnabled(); }));
    // A closed day offers no 日结.
    page->state()->dateChooser = [](QDate, QDate, QDate) -> QCoro::Task<std::optional<QDate>> { co_return QDate(2026, 12, 16); };
    runTask(page->state()->selectBillDate());
    QTest::mouseClick(page->queryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->saveButton()->isVisible(); }));
    EXPECT_TRUE(page->state()->saved());
}

// 日结 on a server that is silent: the wait says what it waits for and, after the same silence as
// a save's, offers 停止等待. Stopped, the clerk is told that the day may have been closed and that
// the answer will be told, and no success is claimed; once the answer came it is told and the
// page reads the day again.
TEST_F(ShopDayTest, ASilentServerOnClosingTheDaySaysWhatItWaitsForAndMayBeLeft)
{
    testsupport::setWriteSilence(200);
    auto page = openDay(shopDaybalanceDecl(), Row::parse(R"({"shop_id": "1", "balance_date": "2026-12-17"})"));
    // The wait on the page's mask, as the clerk sees it, as well as recorded.
    WidgetOverlay shown(page.get());
    const RecordingOverlay::ShowingOn showing(overlay, shown);
    ASSERT_TRUE(waitFor([&] { return page->saveButton()->isEnabled(); }));
    sandbox::Fault silent;
    silent.hold = true;
    silent.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_daybalance.set", silent);
    dialogs.script(DialogAnswer::okay());
    overlay.clear();
    sandbox().clearRequests();
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_daybalance.set").empty(); }));
    ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == QStringLiteral("停止等待"); }));
    EXPECT_EQ(overlay.loadingText(), QStringLiteral("正在日结…\n服务器还没有回应，仍在等待"));
    // What it said first, read from the record: on a busy computer the silence may have passed
    // before the test looks.
    EXPECT_TRUE(overlay.showedInOrder({{QStringLiteral("正在日结…"), QString()},
                                       {QStringLiteral("正在日结…\n服务器还没有回应，仍在等待"), QStringLiteral("停止等待")}}))
        << overlay.loadingsText().toStdString();
    // 停止等待 clicked on the mask.
    ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() && shown.loadingCancelButton()->isVisible(); }));
    EXPECT_EQ(shown.loadingCancelButton()->text(), QStringLiteral("停止等待"));
    QTest::mouseClick(shown.loadingCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() == 2u && !page->state()->saving(); }));
    EXPECT_EQ(dialogs.calls()[1].text, QStringLiteral("日结（解放路店 2026-12-17）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));
    EXPECT_FALSE(overlay.toasts().contains(QStringLiteral("日结成功")));
    EXPECT_FALSE(overlay.isLoadingVisible());
    EXPECT_TRUE(sandbox().requests("shop_daybalance.overview").empty());
    sandbox().release(sandbox::Server::Client, "shop_daybalance.set");
    const QString done = QStringLiteral("日结（解放路店 2026-12-17）：服务器已完成");
    // Said in a dialog that waits to be read (a toast passes unseen), once.
    ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() >= 3u; })) << overlay.toasts().join('|').toStdString();
    EXPECT_EQ(dialogs.calls()[2].kind, QStringLiteral("text"));
    EXPECT_EQ(dialogs.calls()[2].text, done);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_daybalance.overview").empty() && page->saveButton()->isEnabled(); }));
    EXPECT_FALSE(overlay.toasts().contains(QStringLiteral("日结成功")));
    EXPECT_FALSE(overlay.toasts().contains(done)) << "said as a toast";
    EXPECT_EQ(dialogs.calls().size(), 3u);
    EXPECT_EQ(sandbox().requests("shop_daybalance.set").size(), 1u);
}

TEST_F(ShopDayTest, AnOlderQueryReplyIsDropped)
{
    auto page = openDay(shopDaybalanceDecl(), Row::object());
    page->state()->shopId = QStringLiteral("1");
    page->state()->balanceDate = QStringLiteral("2026-12-16");
    sandbox::Fault slow;
    slow.delayMs = 400;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_daybalance.overview", slow);
    auto first = page->state()->reload(); // the slow one, for the 16th
    testsupport::spin(50);
    page->state()->balanceDate = QStringLiteral("2026-12-17");
    runTask(page->state()->reload());
    EXPECT_FALSE(page->state()->saved());
    runTask(std::move(first));
    // The 16th (closed) came back last but was asked first: the 17th stays shown.
    EXPECT_FALSE(page->state()->saved());
    EXPECT_EQ(rowValue(page->state()->overview, "payDatas").size(), 2u);
    EXPECT_TRUE(page->saveButton()->isEnabled());
}
