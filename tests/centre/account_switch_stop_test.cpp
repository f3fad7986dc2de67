// A switch of account set is a choice the user may take back: 停止等待 while the tenant server holds
// "account.select" cuts the switch, and the pages go on in the account set they show, whenever and
// however the server answers after; what became of a switch back the program stopped waiting for
// is said when it comes. A switch of interface that the server carries out late asks the pages
// before it replaces them, and 我的 offers the switch whenever the user has two interfaces. Driven
// in the demo window with the program's own dialogs, waits, pick sheets and toasts, as a person
// clicks.
#include "centre/demo_keys.h"
#include "centre/record_form_checks.h"
#include "common/focus_checks.h"

#include "pages/account_bind_list/account_bind_list_page.h"
#include "pages/main/home/home_page.h"
#include "pages/main/main_page.h"
#include "pages/main/my/my_page.h"
#include "sandbox_server/wire.h"
#include "utils/http/pending_writes.h"
#include "utils/session/session_util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/views/field_rows.h"

#include <QNetworkReply>
#include <QPointer>

using accounttest::click;
using accounttest::waitUntil;
using sandbox::Server;

namespace switchstop {

class AccountSwitchStopTest : public DemoKeysTest
{
protected:
    // 岚曜服饰二店 (LY000002) approved for demo01, with its user on the account-set server (the
    // sandbox's one store serves every account set), so that a start in it opens its main page.
    void approveSecondSet()
    {
        sandbox().setBindingState("2", 1);
        sandbox::json users = sandbox().rows("user");
        sandbox::json bound = users.at(0);
        bound["id"] = "11";
        bound["code"] = "0011";
        users.push_back(bound);
        sandbox().setRows("user", users);
    }

    // The demo window on the main page, narrow (lists show cards), its 我的 tab shown and read.
    MyPage *openMyTab()
    {
        openOnMain(420);
        if (HasFatalFailure())
            return nullptr;
        WidgetPickSheets::install();
        return showMyTab();
    }
    // The 我的 tab of the main page on top, clicked and read; null (after a failed expectation)
    // when it did not load.
    MyPage *showMyTab()
    {
        auto *main = qobject_cast<MainPage *>(app->currentPage());
        if (!main) {
            ADD_FAILURE() << "no main page: " << shown();
            return nullptr;
        }
        click(main->bottomBar()->button(4));
        auto *my = qobject_cast<MyPage *>(main->tabPage(3));
        if (!my || !waitUntil([&] { return my->loaded() && !app->overlay()->isLoadingVisible(); }, 15000)) {
            ADD_FAILURE() << "我的 did not load: " << shown();
            return nullptr;
        }
        return my;
    }
    // 我的 › 切换界面, and the interface named `name` tapped on its pick sheet.
    void pickInterface(MyPage *my, const QString &name)
    {
        QWidget *tile = my->tile(QStringLiteral("切换界面"));
        ASSERT_NE(tile, nullptr) << "我的 offers no 切换界面: " << my->tileLabels().join('|').toStdString();
        click(tile);
        PickSheetDialog *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = PickSheetDialog::current()) != nullptr && sheet->rows().size() == 2; })) << shown();
        SheetRow *row = nullptr;
        for (SheetRow *r : sheet->rows())
            if (r->titleText() == name)
                row = r;
        ASSERT_NE(row, nullptr) << name.toStdString();
        click(row);
    }
    // The value 我的's 切换界面 shows (the interface open), or why there is none.
    static QString interfaceNamed(MyPage *my)
    {
        auto *tile = qobject_cast<CustomTile *>(my->tile(QStringLiteral("切换界面")));
        return tile ? tile->settings().value : QStringLiteral("<no 切换界面: %1>").arg(my->tileLabels().join('|'));
    }
    // The interface the sandbox holds for the demo user (custom_ui_id of user 1).
    std::string interfaceStored()
    {
        for (const auto &row : sandbox().rows("user"))
            if (row.value("id", sandbox::json()) == "1")
                return row.value("custom_ui_id", std::string());
        return "<no user 1>";
    }
    // The main page that took the place of `before`, at rest; null (after a failed expectation)
    // when none did.
    MainPage *newMainPage(const QPointer<MainPage> &before)
    {
        if (!waitUntil([&] { return !before && app->currentRoute() == QLatin1String("/main") && !app->overlay()->isLoadingVisible(); },
                       15000)) {
            ADD_FAILURE() << "no new main page: " << shown();
            return nullptr;
        }
        return qobject_cast<MainPage *>(app->currentPage());
    }
    // The program's requests of `method` on their way (the program's own replies, as it sent them).
    static int requestsOnTheirWay(const char *method)
    {
        const QString path = QStringLiteral("/corvane/") + QString::fromUtf8(method);
        int running = 0;
        for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            running += reply->isRunning() && reply->url().path().endsWith(path);
        return running;
    }

    // The account set the account-set server holds the session of a cookie under: its own
    // "session.check" of it.
    std::string accountSetOf(const QString &cookie)
    {
        const wire::json checked = wire::post(sandbox().clientPort(), "session.check", wire::json(), cookie.toStdString()).parsed();
        const wire::json data = checked.value("data", wire::json());
        return data.is_object() ? data.value("account_bind_id", std::string()) : std::string("<no session>");
    }

    // The account set the tenant server's login of the program is in, by its own "session.check"
    // of the stored login: the one the next start opens.
    std::string tenantSelection()
    {
        const std::optional<Session> stored = SessionUtil::getStoredSession();
        if (!stored)
            return "<no stored login>";
        const std::string cookie = "ziruredoduridozeva=" + stored->sessionId.toStdString();
        const wire::json checked = wire::post(sandbox().tenantPort(), "session.check", wire::json(), cookie).parsed();
        const wire::json data = checked.value("data", wire::json());
        return data.is_object() ? data.value("account_bind_id", std::string()) : std::string("<no login>");
    }

    // 我的 › 切换帐套, and the card of the account set `code` once the list shows it at rest; null
    // (after a failed expectation) when it does not.
    AccountBindCard *accountSetOnTheList(MyPage *my, const QString &code)
    {
        click(my->tile(QStringLiteral("切换帐套")));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/account_bind_list"); })) {
            ADD_FAILURE() << "the account-set list did not open: " << shown();
            return nullptr;
        }
        auto *list = qobject_cast<AccountBindListPage *>(app->currentPage());
        AccountBindCard *card = nullptr;
        if (!list || !waitUntil([&] {
                for (int i = 0; list->card(i); ++i)
                    if (rowText(list->card(i)->row(), "account_code") == code)
                        card = list->card(i);
                return card && !app->overlay()->isLoadingVisible();
            })) {
            ADD_FAILURE() << "no " << code.toStdString() << " on the list: " << shown();
            return nullptr;
        }
        return card;
    }

    // The card `other` of the list tapped and its switch confirmed, on a server that carries out
    // its "account.select" and answers it long after the program's receive time-out (5 s, long
    // enough that a busy computer answers every other call within it): once the server switched
    // the login, which it says nothing of yet.
    void switchAnsweredTooLate(AccountBindCard *other)
    {
        HttpTimeouts timeouts = HttpUtil::timeouts();
        timeouts.receiveMs = 5000;
        HttpUtil::setTimeouts(timeouts);
        sandbox::Fault late;
        late.afterHandling = true;
        late.delayMs = 60000;
        late.times = 1;
        sandbox().setFault(Server::Tenant, "account.select", late);
        const size_t handled = sandbox().handled("account.select");
        click(other);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要切换到账套[LY000002]？")); })) << shown();
        click(sheetButton(QStringLiteral("确定")));
        ASSERT_TRUE(waitUntil([&] { return sandbox().handled("account.select") > handled; }, 15000)) << shown();
        EXPECT_EQ(tenantSelection(), "2");
    }

    // × and the program started anew: the window goes, and what the process held with it (the
    // stored login and the cookies stay, as on disk); the start page opens what the tenant
    // server's login names. The account set of the main page it opened, or what it shows instead.
    std::string startAgain()
    {
        dropKeptToasts();
        app.reset();
        AppUtil::stopSessionWatch();
        AppUtil::clearData();
        HttpUtil::resetTimeouts();
        app = std::make_unique<MyApp>();
        app->resize(420, 800);
        app->show();
        useProgramsDialogs();
        app->start(QStringLiteral("/start"));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main") && !app->overlay()->isLoadingVisible(); }, 15000)
            || !AppUtil::accountBindInfo)
            return "<" + shown() + ">";
        return rowText(*AppUtil::accountBindInfo, "account_bind_id").toStdString();
    }

    // A list page whose read ended and whose mask went.
    bool listAtRest(ListPage *list) const { return !list->state()->isLoading() && !app->overlay()->isLoadingVisible(); }
    // What a list page shows instead of its rows, for a failure's message.
    static std::string listSaying(ListPage *list)
    {
        return " | rows " + std::to_string(list->state()->rowCount()) + (list->state()->isLoading() ? ", reading" : ", at rest") + " | "
            + list->state()->loadErrorText().toStdString();
    }
    // What the window shows, for a failure's message.
    std::string shown() const
    {
        return app->currentRoute().toStdString() + " | " + sheetsSaying().toStdString() + " | " + app->overlay()->loadingText().toStdString()
            + " | " + app->overlay()->toastText().toStdString();
    }
};

} // namespace switchstop

using switchstop::AccountSwitchStopTest;

// A step of the switch held (the tenant server's "account.select", its "account_bind.get" after the
// session was cleared, the new account set's "user.get" of its main page), 停止等待 once it is
// offered: the switch is not done, and said so; writes are no longer refused. The user opens 供应商
// and goes on; the server then answers the step it held: the page stays, the program's account set,
// its stored session and the session it holds are those the pages show (which the server forgot
// as it switched the login), and a save on that page is stored in that account set, its session
// renewed for it. Both ways a switch starts: another account set from the list, and another
// interface of this one from 我的 (its interface saved, the account set selected again to open it).
TEST_F(AccountSwitchStopTest, AStoppedSwitchNeverLandsAndThePagesGoOnInTheirAccountSet)
{
    // Drives the switch up to the step held, the fault set before the press that starts it.
    const auto fromTheList = [&](MyPage *my, const std::function<void()> &hold) {
        AccountBindCard *other = accountSetOnTheList(my, QStringLiteral("LY000002"));
        ASSERT_NE(other, nullptr);
        hold();
        click(other);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要切换到账套[LY000002]？")); })) << shown();
        click(sheetButton(QStringLiteral("确定")));
    };
    const auto fromMyInterfaces = [&](MyPage *my, const std::function<void()> &hold) {
        click(my->tile(QStringLiteral("切换界面")));
        PickSheetDialog *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = PickSheetDialog::current()) != nullptr && sheet->rows().size() == 2; })) << shown();
        SheetRow *sales = nullptr;
        for (SheetRow *row : sheet->rows())
            if (row->titleText() == QStringLiteral("销售界面"))
                sales = row;
        ASSERT_NE(sales, nullptr);
        hold();
        click(sales);
    };
    struct Case {
        const char *name;
        std::function<void(MyPage *, const std::function<void()> &)> start;
        Server server;
        const char *held;
        const char *selected; // the binding the switch selects
        const char *waitText;
        const char *stoppedText;
    };
    const Case cases[] = {
        {"another account set, its selection held", fromTheList, Server::Tenant, "account.select", "2", "正在切换账套…",
         "没有切换账套：已停止等待服务器的回应。"},
        {"another account set, its binding's read held", fromTheList, Server::Tenant, "account_bind.get", "2", "正在切换账套…",
         "没有切换账套：已停止等待服务器的回应。"},
        {"another account set, its main page's user held", fromTheList, Server::Client, "user.get", "2", "正在切换账套…",
         "没有切换账套：已停止等待服务器的回应。"},
        {"another interface, its selection held", fromMyInterfaces, Server::Tenant, "account.select", "1", "正在打开新界面…",
         "没有打开新界面：已停止等待服务器的回应。"},
    };
    sandbox().setBindingState("2", 1); // 岚曜服饰二店, approved for demo01
    // The server answers the step it held within the program's receive time-out, however long
    // the user takes meanwhile on a busy computer: a stopped "account.select" is still awaited.
    HttpTimeouts timeouts = HttpUtil::timeouts();
    timeouts.receiveMs = 300000;
    HttpUtil::setTimeouts(timeouts);
    const std::vector<std::string> entities = {"supplier", "user"};
    std::map<std::string, sandbox::json> demoRows;
    for (const std::string &e : entities)
        demoRows[e] = sandbox().rows(e);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &e : entities)
            sandbox().setRows(e, demoRows[e]);
        MyPage *my = openMyTab();
        ASSERT_NE(my, nullptr);
        auto *main = qobject_cast<MainPage *>(app->currentPage());
        sandbox().clearRequests();
        ASSERT_NO_FATAL_FAILURE(c.start(my, [&] { sandbox().setFault(c.server, c.held, sandbox::Fault::heldOnce()); }));
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(c.held).empty(); }, 15000)) << shown();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; }, 15000)) << shown();
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(QString::fromUtf8(c.waitText))) << shown();

        click(app->overlay()->loadingCancelButton());
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
        EXPECT_EQ(app->overlay()->toastText(), QString::fromUtf8(c.stoppedText)) << shown();
        EXPECT_TRUE(openSheets().isEmpty()) << shown();
        EXPECT_EQ(PendingWrites::instance().refusal(), QString()) << "writes are still refused after the stop";

        // The user goes on: back to the main page (from the list), 首页, and its 供应商.
        if (app->currentPage() != main) {
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return app->currentPage() == main; })) << shown();
        }
        click(main->bottomBar()->button(0));
        auto *home = qobject_cast<HomePage *>(main->tabPage(0));
        ASSERT_NE(home, nullptr);
        AppTile *suppliers = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (AppTile *t : home->grid() ? home->grid()->tiles() : QList<AppTile *>())
                if (t->item().name == QStringLiteral("供应商"))
                    suppliers = t;
            return suppliers && !app->overlay()->isLoadingVisible();
        })) << shown();
        click(suppliers);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_supplier_list"); })) << shown();
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr) << shown();
        // The pages go on while the server still holds the step: the list shows its rows, at rest
        // (no mask: the mask of its read comes a moment after the read began, so its absence alone
        // was met before the read, which then ran after the release), and nothing is on its way
        // but the held request, which the program may still await (a stopped "account.select" is
        // cut from the wait, not from the server).
        ASSERT_TRUE(waitUntil([&] { return listAtRest(list) && list->state()->rowCount() > 0; }, 15000)) << shown() << listSaying(list);
        ASSERT_TRUE(waitUntil([&] {
            const QString held = QStringLiteral("/corvane/") + QString::fromUtf8(c.held);
            for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
                if (reply->isRunning() && !reply->url().path().endsWith(held))
                    return false;
            return true;
        })) << shown();

        const size_t answered = sandbox().answered(c.held);
        sandbox().release(c.server, c.held);
        ASSERT_TRUE(waitUntil([&] { return sandbox().answered(c.held) > answered; }, 15000)) << shown();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(300);
        EXPECT_EQ(app->currentPage(), list) << "the switch landed: " << shown();
        // The tenant server's login is in that account set again, at once: the next start opens it.
        EXPECT_EQ(tenantSelection(), "1") << "the next start opens another account set than the pages show";
        ASSERT_TRUE(AppUtil::accountBindInfo.has_value());
        EXPECT_EQ(rowText(*AppUtil::accountBindInfo, "account_bind_id"), QStringLiteral("1"));
        // The session held is never the other account set's: the one of before, which the server
        // forgot as it switched the login (the next call meets that, and renews it for this account
        // set), or the one renewed so already.
        EXPECT_NE(accountSetOf(QStringLiteral("corvanesession=") + AppUtil::clientSessionId), "2");
        const std::optional<Session> stored = SessionUtil::getStoredSession();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->accountBindId, QStringLiteral("1"));

        // A save on that page: the record stored, in the account set the pages show.
        ASSERT_TRUE(openFirstCard(QStringLiteral("/client_supplier_detail"))) << shown();
        Page *record = app->currentPage();
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(record, QStringLiteral("编辑")) != nullptr; })) << shown();
        click(uitest::shownButton(record, QStringLiteral("编辑")));
        FormTextField *name = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            name = recordtest::fieldLabelled(record, QStringLiteral("供应商名称"));
            return name && name->lineEdit() && !name->lineEdit()->isReadOnly();
        })) << shown();
        name->lineEdit()->setFocus();
        QTest::keyClick(name->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Lanhai Fabric"));
        Util::debounceReset();
        click(uitest::shownButton(record, QStringLiteral("保存")));
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(record, QStringLiteral("编辑")) != nullptr; }, 15000)) << shown();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        bool saved = false;
        for (const auto &row : sandbox().rows("supplier"))
            saved = saved || row.value("name", std::string()) == "Lanhai Fabric";
        EXPECT_TRUE(saved) << shown();
        const auto saves = sandbox().requests("supplier.set");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(accountSetOf(QString::fromStdString(saves.back().header("cookie"))), "1");
        EXPECT_EQ(accountSetOf(QStringLiteral("corvanesession=") + AppUtil::clientSessionId), "1");
        EXPECT_EQ(rowText(*AppUtil::accountBindInfo, "account_bind_id"), QStringLiteral("1"));
        // The switch asked for its account set once; every selection since, a renewal of the
        // forgotten session, for the one the pages show.
        const auto selects = sandbox().requests("account.select");
        ASSERT_GE(selects.size(), 2u) << "the forgotten session was never renewed";
        EXPECT_EQ(selects[0].jsonBody().value("account_bind_id", std::string()), c.selected);
        for (size_t i = 1; i < selects.size(); ++i)
            EXPECT_EQ(selects[i].jsonBody().value("account_bind_id", std::string()), "1") << i;
        EXPECT_EQ(app->currentPage(), record);
        sandbox().clearFaults();
    }
}

// 切换帐套 to LY000002 stopped while its "account.select" is held, and pressed again at once: the
// second selection goes to the tenant server only once the first was answered, so the selection
// the server holds at the end is the one the user made last, and the pages are in it.
TEST_F(AccountSwitchStopTest, ASwitchPressedAgainAfterAStopGoesOnceTheStoppedOneWasAnswered)
{
    approveSecondSet();
    HttpTimeouts timeouts = HttpUtil::timeouts();
    timeouts.receiveMs = 300000;
    HttpUtil::setTimeouts(timeouts);
    MyPage *my = openMyTab();
    ASSERT_NE(my, nullptr);
    AccountBindCard *other = accountSetOnTheList(my, QStringLiteral("LY000002"));
    ASSERT_NE(other, nullptr);
    Page *list = app->currentPage();
    sandbox().clearRequests();
    sandbox().setFault(Server::Tenant, "account.select", sandbox::Fault::heldOnce());
    const auto pressSwitch = [&] {
        click(other);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要切换到账套[LY000002]？")); })) << shown();
        click(sheetButton(QStringLiteral("确定")));
    };
    ASSERT_NO_FATAL_FAILURE(pressSwitch());
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, "account.select") == 1; }, 15000)) << shown();
    ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; }, 15000)) << shown();
    click(app->overlay()->loadingCancelButton());
    ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
    ASSERT_EQ(app->currentPage(), list) << shown();

    ASSERT_NO_FATAL_FAILURE(pressSwitch());
    // The second switch stands under its wait until it offers its way out, a write's delay after
    // it began: by then a selection sent beside the first would be on its way, as the program sent
    // it. It is not: the first alone is, still held at the server.
    ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; }, 15000))
        << "the second switch did not wait for the first: " << shown();
    EXPECT_EQ(requestsOnTheirWay("account.select"), 1) << "a second selection went while the first was on its way";
    EXPECT_EQ(sandbox().held(Server::Tenant, "account.select"), 1u);
    sandbox().release(Server::Tenant, "account.select");
    ASSERT_TRUE(waitUntil([&] {
        return app->currentRoute() == QLatin1String("/main") && !app->overlay()->isLoadingVisible() && AppUtil::accountBindInfo
            && rowText(*AppUtil::accountBindInfo, "account_bind_id") == QLatin1String("2");
    }, 30000)) << shown();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    EXPECT_EQ(sandbox().requests("account.select").size(), 2u);
    EXPECT_EQ(tenantSelection(), "2");
}

// A switch whose step after the session was cleared is refused by the server (the tenant
// server's "session.check" of the new session, its "account_bind.get", its "saas_userinfo.get", the
// new account set's "user.get" of its main page): the account set the pages show is put back as a
// stop puts it back, and the user is told the switch was not made, and why. The user goes on from
// the list to 供应商, whose read and save go to that account set and are stored there.
TEST_F(AccountSwitchStopTest, ASwitchRefusedOnItsOwnPutsBackTheAccountSetAndSaysWhy)
{
    struct Case {
        Server server;
        const char *refused;
    };
    const Case cases[] = {
        {Server::Tenant, "session.check"},
        {Server::Tenant, "account_bind.get"},
        {Server::Tenant, "saas_userinfo.get"},
        {Server::Client, "user.get"},
    };
    const std::string busy = "服务器繁忙，请稍后再试";
    sandbox().setBindingState("2", 1); // 岚曜服饰二店, approved for demo01
    const sandbox::json demoSuppliers = sandbox().rows("supplier");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        sandbox().setRows("supplier", demoSuppliers);
        MyPage *my = openMyTab();
        ASSERT_NE(my, nullptr);
        keepToasts();
        auto *main = qobject_cast<MainPage *>(app->currentPage());
        AccountBindCard *other = accountSetOnTheList(my, QStringLiteral("LY000002"));
        ASSERT_NE(other, nullptr);
        Page *accounts = app->currentPage();
        sandbox().clearRequests();
        sandbox::Fault refusal;
        refusal.errcode = 1;
        refusal.errmsg = busy;
        refusal.times = 1;
        sandbox().setFault(c.server, c.refused, refusal);
        const size_t answered = sandbox().answered(c.refused);
        click(other);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要切换到账套[LY000002]？")); })) << shown();
        click(sheetButton(QStringLiteral("确定")));
        ASSERT_TRUE(waitUntil([&] { return sandbox().answered(c.refused) > answered; }, 15000)) << shown();
        // Said: not switched, and why.
        const QString said = QStringLiteral("没有切换账套：") + QString::fromStdString(busy);
        EXPECT_TRUE(waitUntil([&] { return m_kept->toasts.contains(said); }, 15000)) << m_kept->toasts.join('|').toStdString();
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); }, 15000)) << shown();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(app->currentPage(), accounts) << shown();
        // The account set the pages show is the program's again, with its session, and the tenant
        // server's login is in it again: the next start opens it.
        EXPECT_EQ(tenantSelection(), "1") << "the next start opens another account set than the pages show";
        ASSERT_TRUE(AppUtil::accountBindInfo.has_value());
        EXPECT_EQ(rowText(*AppUtil::accountBindInfo, "account_bind_id"), QStringLiteral("1"));
        EXPECT_FALSE(AppUtil::clientSessionId.isEmpty());
        const std::optional<Session> stored = SessionUtil::getStoredSession();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->accountBindId, QStringLiteral("1"));
        EXPECT_EQ(PendingWrites::instance().refusal(), QString()) << "writes are still refused after the failure";

        // The user goes on: back to the main page, 首页, and its 供应商.
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == main; })) << shown() << "; the keyboard on " << focuscheck::chainOf(focused()).toStdString();
        click(main->bottomBar()->button(0));
        auto *home = qobject_cast<HomePage *>(main->tabPage(0));
        ASSERT_NE(home, nullptr);
        AppTile *suppliers = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (AppTile *t : home->grid() ? home->grid()->tiles() : QList<AppTile *>())
                if (t->item().name == QStringLiteral("供应商"))
                    suppliers = t;
            return suppliers && !app->overlay()->isLoadingVisible();
        })) << shown();
        click(suppliers);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_supplier_list"); })) << shown();
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_TRUE(openFirstCard(QStringLiteral("/client_supplier_detail"))) << shown();
        Page *record = app->currentPage();
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(record, QStringLiteral("编辑")) != nullptr; })) << shown();
        click(uitest::shownButton(record, QStringLiteral("编辑")));
        FormTextField *name = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            name = recordtest::fieldLabelled(record, QStringLiteral("供应商名称"));
            return name && name->lineEdit() && !name->lineEdit()->isReadOnly();
        })) << shown();
        name->lineEdit()->setFocus();
        QTest::keyClick(name->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Lanhai Fabric"));
        Util::debounceReset();
        click(uitest::shownButton(record, QStringLiteral("保存")));
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(record, QStringLiteral("编辑")) != nullptr; }, 15000)) << shown();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        // Stored, by the account-set server of account set 1, through a session of that account set.
        bool saved = false;
        for (const auto &row : sandbox().rows("supplier"))
            saved = saved || row.value("name", std::string()) == "Lanhai Fabric";
        EXPECT_TRUE(saved) << shown();
        const auto saves = sandbox().requests("supplier.set");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(accountSetOf(QString::fromStdString(saves.back().header("cookie"))), "1");
        EXPECT_EQ(rowText(*AppUtil::accountBindInfo, "account_bind_id"), QStringLiteral("1"));
        EXPECT_EQ(app->currentPage(), record);
        sandbox().clearFaults();
        dropKeptToasts();
    }
}

// 我的 › 切换帐套 › LY000002 on a server that carries out "account.select" and answers it too late:
// the program gives up at its receive time-out, and, the server having switched, at once selects
// the account set the pages show (LY000001) again there, so that what it says is so there too
// ("没有切换账套：等待服务器回应超时…"): its pages go on, and after × the next start opens LY000001.
// Where the way back is lost too (its request dropped unanswered), nothing is put back on the
// server: the program says that it may have switched and what the next start may open, in a
// dialog that waits to be read, and the next start opens what it said.
TEST_F(AccountSwitchStopTest, ASwitchTheServerMadeButAnsweredTooLateIsTakenBackThereAtOnce)
{
    struct Case {
        const char *name;
        bool wayBackLost;
        const char *said;
        const char *nextStart; // the binding the next start opens
    };
    const Case cases[] = {
        {"the way back answered", false, "没有切换账套：等待服务器回应超时（5秒）", "1"},
        {"the way back lost too", true,
         "可能已切换到账套[LY000002 岚曜服饰二店]：等待服务器回应超时（5秒），切换回账套[LY000001 岚曜服饰总部]也没有成功。"
         "现在的页面仍属于账套[LY000001 岚曜服饰总部]；下次启动程序时可能会打开账套[LY000002 岚曜服饰二店]。",
         "2"},
    };
    approveSecondSet();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MyPage *my = openMyTab();
        ASSERT_NE(my, nullptr);
        keepToasts();
        AccountBindCard *other = accountSetOnTheList(my, QStringLiteral("LY000002"));
        ASSERT_NE(other, nullptr);
        Page *accounts = app->currentPage();
        ASSERT_NO_FATAL_FAILURE(switchAnsweredTooLate(other));
        if (c.wayBackLost) {
            sandbox::Fault lost;
            lost.dropConnection = true;
            lost.times = 1;
            sandbox().setFault(Server::Tenant, "account.select", lost);
        }

        const QString said = QString::fromUtf8(c.said);
        if (c.wayBackLost)
            EXPECT_TRUE(waitUntil([&] { return sheetsSaying().contains(said); }, 30000)) << shown();
        else
            EXPECT_TRUE(waitUntil([&] { return m_kept->toasts.contains(said); }, 30000)) << m_kept->toasts.join('|').toStdString();
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); }, 15000)) << shown();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        // The pages stay, in the account set they show.
        EXPECT_EQ(app->currentPage(), accounts) << shown();
        ASSERT_TRUE(AppUtil::accountBindInfo.has_value());
        EXPECT_EQ(rowText(*AppUtil::accountBindInfo, "account_bind_id"), QStringLiteral("1"));
        EXPECT_EQ(PendingWrites::instance().refusal(), QString()) << "writes are still refused after the switch failed";
        EXPECT_EQ(tenantSelection(), c.nextStart);
        if (c.wayBackLost) {
            QAbstractButton *read = sheetButton(QStringLiteral("确定"));
            ASSERT_NE(read, nullptr) << shown();
            click(read);
            EXPECT_TRUE(waitUntil([&] { return openSheets().isEmpty(); })) << shown();
        }
        sandbox().clearFaults();

        EXPECT_EQ(startAgain(), c.nextStart);
    }
}

// 切换帐套 to LY000002 on a server that carries out "account.select" and answers it too late, whose
// switch back (LY000001 selected there again) the server then holds past the receive time-out: the
// program says that it may have switched and that the switch back has no answer yet, and the
// pages stay where they are. When the server answers the switch back, what became of it is said
// once, in words that wait to be read, and the next start opens what they say: done, LY000001
// again (with the session it handed out), refused, LY000002.
TEST_F(AccountSwitchStopTest, ASwitchBackAnsweredAfterTheSwitchGaveUpOnItIsToldOnceWhenItComes)
{
    struct Case {
        const char *name;
        bool refused; // the switch back, once let go
        const char *said;
        const char *nextStart; // the binding the next start opens
    };
    const QString pending = QStringLiteral(
        "可能已切换到账套[LY000002 岚曜服饰二店]：等待服务器回应超时（5秒），切换回账套[LY000001 岚曜服饰总部]的请求还没有收到服务器的回应，"
        "有了回应会再告诉您。现在的页面仍属于账套[LY000001 岚曜服饰总部]；下次启动程序时可能会打开账套[LY000002 岚曜服饰二店]。");
    const Case cases[] = {
        {"the switch back done", false,
         "已切换回账套[LY000001 岚曜服饰总部]：服务器已回应。现在的页面属于账套[LY000001 岚曜服饰总部]，下次启动程序时也会打开账套[LY000001 "
         "岚曜服饰总部]。",
         "1"},
        {"the switch back refused", true,
         "切换回账套[LY000001 岚曜服饰总部]没有成功：服务器没有执行，原因：服务器繁忙，请稍后再试。现在的页面仍属于账套[LY000001 "
         "岚曜服饰总部]；下次启动程序时可能会打开账套[LY000002 岚曜服饰二店]。",
         "2"},
    };
    approveSecondSet();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MyPage *my = openMyTab();
        ASSERT_NE(my, nullptr);
        AccountBindCard *other = accountSetOnTheList(my, QStringLiteral("LY000002"));
        ASSERT_NE(other, nullptr);
        Page *accounts = app->currentPage();
        ASSERT_NO_FATAL_FAILURE(switchAnsweredTooLate(other));
        // The switch back, held at the server.
        sandbox::Fault held = sandbox::Fault::heldOnce();
        if (c.refused) {
            held.errcode = 1;
            held.errmsg = "服务器繁忙，请稍后再试";
        }
        sandbox().setFault(Server::Tenant, "account.select", held);

        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(pending); }, 30000)) << shown();
        testsupport::saveScreenshot(app.get(), QStringLiteral("switch_back_on_its_way"));
        EXPECT_EQ(sandbox().held(Server::Tenant, "account.select"), 1u);
        ASSERT_NO_FATAL_FAILURE(readSheet(pending));
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
        EXPECT_EQ(app->currentPage(), accounts) << shown();
        ASSERT_TRUE(AppUtil::accountBindInfo.has_value());
        EXPECT_EQ(rowText(*AppUtil::accountBindInfo, "account_bind_id"), QStringLiteral("1"));
        EXPECT_TRUE(openSheets().isEmpty()) << shown();

        sandbox().release(Server::Tenant, "account.select");
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QString::fromUtf8(c.said)); }, 15000)) << shown();
        testsupport::saveScreenshot(app.get(), QStringLiteral("switch_back_%1").arg(c.refused ? "refused" : "done"));
        ASSERT_NO_FATAL_FAILURE(readSheet(QString::fromUtf8(c.said)));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_TRUE(openSheets().isEmpty()) << "said twice: " << shown();
        EXPECT_EQ(app->currentPage(), accounts) << shown();
        EXPECT_EQ(tenantSelection(), c.nextStart);
        // Done, the pages go on with the session the switch back handed out for their account set.
        if (!c.refused) {
            EXPECT_EQ(accountSetOf(QStringLiteral("corvanesession=") + AppUtil::clientSessionId), "1");
        }
        sandbox().clearFaults();

        EXPECT_EQ(startAgain(), c.nextStart);
    }
}

// 我的 after a restart reads the account-set user with the binding: 切换界面 stands, naming the
// interface open (标准界面). Switched to 销售界面, the new main page's 我的 names 销售界面 and offers the
// way back, which opens 标准界面 again; the server holds each choice as it was made.
TEST_F(AccountSwitchStopTest, MyTabOffersTheInterfaceSwitchAfterARestartAndAfterASwitch)
{
    const sandbox::json demoUsers = sandbox().rows("user");
    openOnMain(420);
    ASSERT_FALSE(HasFatalFailure());
    WidgetPickSheets::install();
    ASSERT_EQ(startAgain(), "1");
    MyPage *my = showMyTab();
    ASSERT_NE(my, nullptr);
    EXPECT_EQ(interfaceNamed(my), QStringLiteral("标准界面"));
    testsupport::saveScreenshot(app.get(), QStringLiteral("my_tab_after_a_restart"));

    const struct {
        const char *to;
        const char *stored;
    } switches[] = {{"销售界面", "sales"}, {"标准界面", "default"}};
    for (const auto &to : switches) {
        SCOPED_TRACE(to.to);
        const QPointer<MainPage> before = qobject_cast<MainPage *>(app->currentPage());
        ASSERT_NO_FATAL_FAILURE(pickInterface(my, QString::fromUtf8(to.to)));
        ASSERT_NE(newMainPage(before), nullptr);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(interfaceStored(), to.stored);
        my = showMyTab();
        ASSERT_NE(my, nullptr);
        EXPECT_EQ(interfaceNamed(my), QString::fromUtf8(to.to));
    }
    sandbox().setRows("user", demoUsers);
}

// 我的 › 切换界面 › 销售界面 with "user.set" held at the server and stopped; a sale is then typed over
// the main page, and the server does the switch. Once its word is read the pages are asked, as any
// way off them asks them: the sale's question answered 取消 keeps her on the sale as she typed it,
// told that the server holds 销售界面, what kept her and how to open it; done as told (the sale
// left, 切换界面 › 销售界面), 销售界面 opens. Answered 确定, it opens at once. The new main page's 我的
// names the interface it opened.
TEST_F(AccountSwitchStopTest, ALateInterfaceSwitchAsksThePagesAndOneThatKeepsHerSaysHowToOpenIt)
{
    const sandbox::json demoUsers = sandbox().rows("user");
    const QString kept = QStringLiteral("服务器已切换到界面（销售界面），但现在的页面没有离开，新界面还没有打开。\n没有保存的内容：\n%1\n"
                                        "处理完这些页面后，在“我的”里点“切换界面”，选择“销售界面”即可打开；下次启动程序时也会打开它。");
    for (const bool keeps : {true, false}) {
        SCOPED_TRACE(keeps ? "the sale keeps her" : "the sale is left");
        sandbox().setRows("user", demoUsers);
        MyPage *my = openMyTab();
        ASSERT_NE(my, nullptr);
        const QPointer<MainPage> oldMain = qobject_cast<MainPage *>(app->currentPage());
        sandbox().clearRequests();
        sandbox().setFault(Server::Client, "user.set", sandbox::Fault::heldOnce());
        ASSERT_NO_FATAL_FAILURE(pickInterface(my, QStringLiteral("销售界面")));
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "user.set") == 1; })) << shown();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; }, 15000)) << shown();
        click(app->overlay()->loadingCancelButton());
        ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("保存界面（销售界面）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。")));

        // A sale over the main page, a line scanned into it.
        m_pushed.push_back(app->push(QStringLiteral("/client_sale_outbound_detail"),
                                     Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})")));
        BillGoodsEditorPage *sale = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            sale = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
            return sale && sale->state()->editable && !sale->state()->loading && !app->overlay()->isLoadingVisible();
        }, 15000)) << shown();
        click(sale->barcodeInput());
        QTest::keyClicks(sale->barcodeInput(), QStringLiteral("6900000000011"));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sale->state()->goods.lines().size() == 1 && !sale->state()->goods.barcodeBusy(); }, 15000))
            << shown();
        const QStringList typed = app->unsavedWork();
        ASSERT_EQ(typed.size(), 1) << typed.join('|').toStdString();

        sandbox().release(Server::Client, "user.set");
        ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("保存界面（销售界面）：服务器已完成")));
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要退出吗？")); }, 15000))
            << "the pages were not asked: " << shown();
        EXPECT_FALSE(app->overlay()->isToastVisible() && app->overlay()->toastText().contains(QStringLiteral("正在保存界面")))
            << "the save the server did is said to be on its way: " << shown();
        EXPECT_TRUE(sandbox().requests("account.select").empty()) << "the interface opened before the pages answered";
        EXPECT_EQ(interfaceStored(), "sales");
        if (keeps) {
            click(sheetButton(QStringLiteral("取消")));
            ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(kept.arg(typed.constFirst())); })) << shown();
            testsupport::saveScreenshot(app.get(), QStringLiteral("late_interface_kept_on_the_sale"));
            ASSERT_NO_FATAL_FAILURE(readSheet(kept.arg(typed.constFirst())));
            ASSERT_TRUE(waitUntilNoRequestRuns());
            EXPECT_EQ(app->currentPage(), sale) << shown();
            EXPECT_EQ(sale->state()->goods.lines().size(), 1u);
            EXPECT_TRUE(oldMain) << "the main page went";
            EXPECT_TRUE(sandbox().requests("account.select").empty()) << "the interface opened over the sale kept";
            // As told: the sale left, then 我的 › 切换界面 › 销售界面.
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要退出吗？")); })) << shown();
            click(sheetButton(QStringLiteral("确定")));
            ASSERT_TRUE(waitUntil([&] { return app->currentPage() == oldMain.data(); })) << shown();
            ASSERT_NO_FATAL_FAILURE(pickInterface(my, QStringLiteral("销售界面")));
        } else {
            click(sheetButton(QStringLiteral("确定")));
        }
        ASSERT_NE(newMainPage(oldMain), nullptr);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_TRUE(openSheets().isEmpty()) << shown();
        EXPECT_EQ(interfaceStored(), "sales");
        my = showMyTab();
        ASSERT_NE(my, nullptr);
        EXPECT_EQ(interfaceNamed(my), QStringLiteral("销售界面"));
        sandbox().clearFaults();
    }
    sandbox().setRows("user", demoUsers);
}
