// The pages the servers name on the home screens, opened in the root window as a user taps them:
// the owner dashboard's figures and title arrows, the tab a custom interface names by
// "to_page_index", and its 开单 tab by the user's new-bill page. A page this program has is
// opened; one it has not is told by its name and the screen stays as it was, never the unknown
// page.
#include "common/root_window.h"
#include "pages/home/custom_main_page.h"
#include "pages/home/pfboss_home_page.h"
#include "pages/main/main_page.h"
#include "utils/messages/overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace {

// Clicks controls whose target route comes from server data, and checks that a known route opens a
// page while an unknown one gives only a toast with its name. The fixture signs in and opens the
// root window. Each test then puts its data in place, replaces the stack with the home route,
// waits for the controls to appear and hands them to expectOpens. That helper goes back after a
// page has opened, so every tap starts from the home screen alone on the stack.
QString unsupported(const char *route) { return QStringLiteral("暂不支持打开该页面：") + QString::fromLatin1(route); }

class ServerNamedPagesTest : public RootWindowTest
{
protected:
    void SetUp() override
    {
        signInWithPages(R"({"id": "1", "name": "林晓岚"})");
        open(1000, 760, false);
    }
    // A tap on `button`: the route on top afterwards, or the toast it gave with the stack unchanged.
    void expectOpens(QAbstractButton *button, const char *route, bool known, const QString &home)
    {
        SCOPED_TRACE(route);
        // A fatal assertion leaves only this helper, not the test that called it, so a missing
        // button is reported and the later taps still run.
        ASSERT_NE(button, nullptr);
        // Toasts of an earlier tap would otherwise satisfy the wait for this one.
        overlay.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        if (known) {
            ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String(route); })) << app->currentRoute().toStdString();
            // The home screen and the page opened over it: the tap pushes and does not replace.
            EXPECT_EQ(app->depth(), 2);
            // The route alone proves little, since the placeholder page could stand under the same
            // route; the title tells them apart.
            EXPECT_NE(app->currentPage()->title(), QStringLiteral("未知页面"));
            // Back to depth 1, which the next tap relies on.
            app->pop(std::nullopt);
            ASSERT_TRUE(waitFor([&] { return app->currentRoute() == home; }));
            return;
        }
        EXPECT_TRUE(waitFor([&] { return overlay.toasts().contains(unsupported(route)); })) << overlay.toasts().join('|').toStdString();
        // A page that opened in spite of the toast might come a moment later, so the event loop
        // runs on before the stack is checked.
        testsupport::spin(50);
        EXPECT_EQ(app->currentRoute(), home);
        EXPECT_EQ(app->depth(), 1);
    }

};

} // namespace

TEST_F(ServerNamedPagesTest, TheOwnerDashboardsFiguresAndTitleArrowsOpenOnlyPagesThisProgramHas)
{
    // Set before the route is opened, so that the page finds these groups when it loads. Each
    // group has its own arrow route, and each child is a figure with a route of its own.
    sandbox().setConfig("pfboss.home", Row::parse(R"([
        {"label": "今日批发", "icon": "home", "urlIcon": "more", "url": "/client_rpt_no_such_analyse",
         "children": [{"value": 18, "label": "单数", "url": "/client_sale_outbound_list"},
                      {"value": 3, "label": "客户数", "url": "/client_no_such_customer_report"}]},
        {"label": "本月", "icon": "home", "urlIcon": "more", "url": "/client_customer_list",
         "children": [{"value": 9, "label": "退货", "url": "/client_sale_inbound_return_list"}]}])"));
    app->replaceAll(QStringLiteral("/pfboss_home"));
    auto *page = qobject_cast<PfBossHomePage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    // Two figures of the first group and one of the second; the page fills in after it is opened,
    // so the buttons must be waited for.
    ASSERT_TRUE(waitFor([&] { return page->findChildren<QToolButton *>(QStringLiteral("figure")).size() == 3; }));
    auto figure = [&](const char *label) -> QAbstractButton * {
        // A figure's text holds more than its label, hence the substring match. With no match the
        // null result is caught by the assertion in expectOpens.
        for (QToolButton *b : page->findChildren<QToolButton *>(QStringLiteral("figure")))
            if (b->text().contains(QString::fromUtf8(label)))
                return b;
        return nullptr;
    };
    // One arrow for each group, used below in the order of the groups: the first leads to the
    // unknown report, the second to the customer list. The pointers stay usable between taps
    // because the page remains on the stack beneath whatever is opened.
    const QList<QToolButton *> arrows = page->findChildren<QToolButton *>(QStringLiteral("urlIcon"));
    ASSERT_EQ(arrows.size(), 2);
    const QString home = QStringLiteral("/pfboss_home");
    expectOpens(figure("客户数"), "/client_no_such_customer_report", false, home);
    expectOpens(arrows[0], "/client_rpt_no_such_analyse", false, home);
    expectOpens(figure("单数"), "/client_sale_outbound_list", true, home);
    expectOpens(arrows[1], "/client_customer_list", true, home);
}

TEST_F(ServerNamedPagesTest, ACustomInterfacesToPageTabAndItsNewBillTabOpenOnlyPagesThisProgramHas)
{
    struct Case {
        const char *ui;    // the interface's description
        const char *user;  // the user record's new-bill pages
        // For an unknown page this is also the exact text in the toast. The third case therefore
        // has no leading slash: the page id from the user record is shown as it came. It also
        // shows that "dest_add_bill_page_id" goes before "add_bill_page_id", since the latter
        // names a page that exists and is not opened.
        const char *route; // what the tab at index 1 names
        bool known;
    } cases[] = {
        {R"({"nav_items": [{"icon": "home", "name": "首页", "page": "/custom_home"}, {"icon": "add", "name": "报表", "page": "/client_rpt_no_such"},
             {"icon": "person", "name": "我的", "page": "/client_main_my"}], "to_page_index": 1})",
         R"({})", "/client_rpt_no_such", false},
        {R"({"nav_items": [{"icon": "home", "name": "首页", "page": "/custom_home"}, {"icon": "add", "name": "客户", "page": "/client_customer_list"},
             {"icon": "person", "name": "我的", "page": "/client_main_my"}], "to_page_index": 1})",
         R"({})", "/client_customer_list", true},
        {R"({"nav_items": [{"icon": "home", "name": "首页", "page": "/custom_home"}, {"icon": "add", "name": "开单", "use_add_bill_page_id": true},
             {"icon": "person", "name": "我的", "page": "/client_main_my"}], "to_page_index": 1})",
         R"({"dest_add_bill_page_id": "client_no_such_bill_detail", "add_bill_page_id": "client_sale_outbound_detail"})",
         "client_no_such_bill_detail", false},
        {R"({"nav_items": [{"icon": "home", "name": "首页", "page": "/custom_home"}, {"icon": "add", "name": "开单", "use_add_bill_page_id": true},
             {"icon": "person", "name": "我的", "page": "/client_main_my"}], "to_page_index": 1})",
         R"({"dest_add_bill_page_id": "", "add_bill_page_id": "client_sale_outbound_detail"})", "/client_sale_outbound_detail", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ui);
        // Only the interface is swapped; the rest of the binding left by the sign-in is kept.
        Row bind = AppUtil::accountBindInfo.value_or(Row::object());
        bind["custom_mobile_ui"] = Row::parse(c.ui);
        AppUtil::accountBindInfo = bind;
        // Built afresh for each case, so that new-bill pages merged in by one case do not carry
        // over to the next.
        Row user = Row::parse(R"({"id": "1", "name": "林晓岚"})");
        user.update(Row::parse(c.user));
        AppUtil::clientUserInfo = user;
        // Both records must be in place by now. Replacing the whole stack also gives each case a
        // new page in place of the one built from the previous interface.
        app->replaceAll(QStringLiteral("/custom_main"));
        auto *page = qobject_cast<CustomMainPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        // The bar may come later than the items, and the next line dereferences it.
        ASSERT_TRUE(waitFor([&] { return page->navItems().size() == 3 && page->bottomBar(); }));
        // Index 1 is the "to_page_index" of the first three and the last case alike, so this tap
        // should open a page and not switch tabs.
        expectOpens(page->bottomBar()->button(1), c.route, c.known, QStringLiteral("/custom_main"));
        EXPECT_EQ(page->currentIndex(), 0) << "the tab that opens a page is never the one shown";
    }
}
