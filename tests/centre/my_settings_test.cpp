// The my page by binding kind and its interface switch, the settings page (switches, the font
// scale event, cloud-print cancel, the version check, account deletion by binding) and the about
// page (contacts, links, service-only mode), against the sandbox.
#include "centre_fixture.h"

#include "pages/about/about_page.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/main/main_page.h"
#include "pages/main/my/my_page.h"
#include "pages/setting/setting_page.h"
#include "utils/messages/pick_sheets.h"
#include "utils/platform/url_launcher.h"
#include "utils/session/event_bus_util.h"
#include "utils/session/option_util.h"
#include "widgets/copy_util.h"
#include "widgets/form/form_util.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/field_rows.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QToolButton>

using accounttest::click;
using accounttest::waitUntil;

namespace {

// Answers every pick sheet with the item of the scripted id (none: dismissed) and keeps what it showed.
class ScriptedSheets : public PickSheets
{
public:
    // Construction puts this object behind PickSheets and destruction puts null there, so it has
    // to be created before the click that opens a sheet and stay in scope until that sheet is
    // answered.
    ScriptedSheets() { PickSheets::install(this); }
    ~ScriptedSheets() override { PickSheets::install(nullptr); }
    // Nothing is awaited here, so the sheet is answered within the call itself. What was offered
    // is stored before the answer is chosen, which lets a test inspect a sheet that ends up
    // dismissed.
    QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items, std::optional<Row> currentId) override
    {
        shown = items;
        current = currentId;
        // The first item whose id equals the scripted text wins: with choose set to "sales", the
        // sheet returns the whole item of that id, not just the id. Without a match the loop falls
        // through to the dismissal.
        for (const ListTileItem &item : items)
            if (item.id == Row(toStd(choose)))
                co_return item;
        co_return std::nullopt;
    }
    void popDialogSheet(std::optional<ListTileItem>) override {}
    // Set before the click. The value is not used up by a sheet, so it answers later ones too
    // until the test overwrites it.
    QString choose;
    QList<ListTileItem> shown;
    std::optional<Row> current;
};

// The first visible top-level widget of type T, or null. Hidden ones are skipped, so a dialog that
// was closed but not yet deleted is not found.
template<typename T>
T *findDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

QString tileValue(QWidget *tile)
{
    auto *t = qobject_cast<CustomTile *>(tile);
    return t ? t->settings().value : QStringLiteral("<none>");
}

} // namespace

// ---------------------------------------------------------------- my page

class MyPageTest : public CentreTest
{
protected:
    // Returns only once the page has loaded or the wait has run out. The check is an EXPECT
    // because ASSERT macros need a void function, so after a failed load the caller still gets the
    // page and goes on with it.
    MyPage *openMy()
    {
        auto *p = open<MyPage>(QStringLiteral("/client_main_my"));
        EXPECT_TRUE(waitUntil([&] { return p->loaded(); })) << ui->overlay.toasts().join('|').toStdString();
        return p;
    }
};

TEST_F(MyPageTest, WhatShowsDependsOnTheBinding)
{
    // labels and tags are compared as whole lists, so order counts and an extra entry fails too.
    // Binding 1 has six tiles, the admin grid and the administrator tag; binding 3 has neither the
    // grid nor the two switching tiles, which leaves four.
    const struct {
        const char *bindId, *user, *password;
        QStringList labels;
        bool adminApps;
        QStringList tags;
    } cases[] = {
        {"1", "demo01", "123456", {"企业信息", "帐套信息", "切换帐套", "切换界面", "操作教程", "系统设置"}, true, {"管理员", "未绑定微信"}},
        {"3", "DEMO", "qzvk", {"企业信息", "帐套信息", "操作教程", "系统设置"}, false, {"未绑定邮箱", "未绑定微信"}},
    };
    for (const auto &c : cases) {
        // The binding is selected before the page is opened, and each case opens a new page, so
        // nothing shown for the previous binding can carry over.
        selectAccountWithUser(QString::fromLatin1(c.bindId), QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        MyPage *p = openMy();
        EXPECT_EQ(p->tileLabels(), c.labels) << c.bindId;
        EXPECT_EQ(p->adminGrid() != nullptr, c.adminApps) << c.bindId;
        EXPECT_EQ(p->userTags(), c.tags) << c.bindId;
        EXPECT_EQ(tileValue(p->tile("企业信息")), "岚曜服饰有限公司");
        shoot(QStringLiteral("my_page_%1").arg(QLatin1String(c.bindId)));
    }
}

// The tenant server forgot the login (it restarted): the page cannot read the user, and still
// offers 系统设置, whose 退出登录 leads to the sign-in page.
TEST_F(MyPageTest, WithoutALoginThePageKeepsTheWayToTheSignIn)
{
    selectAccount();
    // The restart has to follow the selection: the client then still holds a login that the server
    // no longer knows.
    sandbox().restart(sandbox::Server::Tenant);
    auto *p = open<MyPage>(QStringLiteral("/client_main_my"));
    // The toast marks the end of the failed load. Waiting for loaded() would only run into the
    // timeout, since it stays false here.
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_FALSE(p->loaded());
    EXPECT_EQ(p->tileLabels(), (QStringList{"操作教程", "系统设置"}));
}

TEST_F(MyPageTest, TilesOpenTheirPagesAndTheAdminAppsTheirRoutes)
{
    selectAccount();
    MyPage *p = openMy();
    ASSERT_NE(p->adminGrid(), nullptr);
    // The order matters twice: the names are compared as a list below, and tiles.at(0) is clicked
    // later as the current account set.
    const QList<AppTile *> tiles = p->adminGrid()->findChildren<AppTile *>();
    ASSERT_EQ(tiles.size(), 4);
    QStringList names;
    for (AppTile *t : tiles)
        names << t->item().name;
    EXPECT_EQ(names, QStringList({"当前帐套", "帐套管理", "绑定授权", "角色权限"}));

    const struct {
        const char *tile;
        const char *route;
        const char *args;
    } cases[] = {
        {"企业信息", "/saas_customer", "{}"},
        {"帐套信息", "/account_bind_detail", R"({"accountBindId":"1"})"},
        {"切换帐套", "/account_bind_list", "{}"},
        {"操作教程", "/web", R"({"url":"docs/help.html","title":"操作教程","is_saas":true})"},
        {"系统设置", "/setting", "{}"},
    };
    for (const auto &c : cases) {
        click(p->tile(QString::fromUtf8(c.tile)));
        // Guards back() against an empty list. From the second case on, earlier pushes are already
        // there, so it is the route comparison that shows the click did something.
        ASSERT_FALSE(navCalls("push").empty());
        EXPECT_EQ(navCalls("push").back().route, c.route) << c.tile;
        EXPECT_EQ(navCalls("push").back().args, Row::parse(c.args)) << c.tile;
    }
    // Expects the same route and arguments as the second case above. The last push before this
    // click was "/setting", so a tile that did nothing would be noticed.
    click(tiles.at(0));
    EXPECT_EQ(navCalls("push").back().route, "/account_bind_detail");
    EXPECT_EQ(navCalls("push").back().args, Row::parse(R"({"accountBindId":"1"})"));

    click(p->appBar()->findChild<QToolButton *>("serviceAction"));
    EXPECT_EQ(navCalls("push").back().route, "/about");
    EXPECT_EQ(navCalls("push").back().args, Row::parse(R"({"onlyService":true,"title":"客服信息"})"));

    // The user card opens the tenant user page and reloads when it closes.
    const size_t before = sandbox().requests("saas_userinfo.get").size();
    click(p->userCard());
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("saas_userinfo.get").size() > before; }));
    EXPECT_EQ(navCalls("push").back().route, "/saas_userinfo");

    // Sharing shows the two lines with "复制".
    click(p->appBar()->findChild<QToolButton *>("shareAction"));
    auto *sheet = findDialog<ShareSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->textView()->toPlainText(),
              "苹果版本: " + AppShare::appStoreUrl + "\n安卓版本: http://127.0.0.1/download/corvane.apk\n");
    EXPECT_EQ(sheet->copyButton()->text(), "复制");
    // The QPointer turns null when the sheet is destroyed, so the wait below proves deletion and
    // not just hiding. The raw pointer must not be used after the click.
    QPointer<ShareSheet> closed = sheet;
    click(sheet->closeButton());
    EXPECT_TRUE(waitUntil([&] { return closed.isNull(); })) << "the closed sheet goes";
}

TEST_F(MyPageTest, TheInterfaceSwitchPostsOnlyAnotherChoice)
{
    selectAccountWithUser();
    MyPage *p = openMy();
    EXPECT_EQ(tileValue(p->tile("切换界面")), "标准界面");
    // Interfaces the binding does not describe, or a list that is no JSON list, offer no switch.
    const Row user = *AppUtil::clientUserInfo;
    // The page stays open while the user info under it changes, so uiChoices() has to work from
    // the current value at each call. With fewer than two choices there is nothing to switch
    // between.
    for (const char *list : {R"(["default", "shop"])", "default,sales"}) {
        (*AppUtil::clientUserInfo)["mobile_ui_list"] = list;
        EXPECT_TRUE(p->uiChoices().size() < 2) << list;
    }
    // Put back before the first click, which needs the binding's real list: the sheet is expected
    // to offer two interfaces.
    AppUtil::clientUserInfo = user;
    ScriptedSheets sheets;
    // Picks the interface already in use, which must not be posted. The sheet still opens and
    // marks that entry as current.
    sheets.choose = "default";
    click(p->tile("切换界面"));
    // A request that must not come gives nothing to wait for, so the event loop runs for a fixed
    // time before the absence is checked.
    testsupport::spin(50);
    ASSERT_EQ(sheets.shown.size(), 2);
    EXPECT_EQ(sheets.shown[1].name.value_or(QString()), "销售界面");
    EXPECT_EQ(sheets.current, Row("default"));
    EXPECT_TRUE(sandbox().requests("user.set").empty());

    sheets.choose = "sales";
    click(p->tile("切换界面"));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("user.set").empty(); }));
    // The save names custom_ui_id as its only field and carries just that value, so no other user
    // data is written along with it.
    EXPECT_EQ(bodies("user.set")[0], Row::parse(R"({"id":"1","appkey":"corvane","fields":["custom_ui_id"],
                                                   "data":{"custom_ui_id":"sales"}})"));
    // Then the session is checked again and the main page of the interface opens.
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pushAndRemoveUntil").empty(); }));

}

// The switch runs the account set's selection again behind the loading overlay; when that fails
// (the session check here), the user is told, instead of staying on the old interface in silence.
TEST_F(MyPageTest, TheInterfaceSwitchShowsAFailedReselection)
{
    selectAccountWithUser();
    MyPage *p = openMy();
    ScriptedSheets sheets;
    sheets.choose = "sales";
    // Set up only after the page has loaded, so the failure meets the switch and not the
    // preparation.
    failWith("session.check", "会话检查失败");
    // Drops the overlay calls recorded so far, so the count of two below starts at the click.
    ui->overlay.clear();
    click(p->tile("切换界面"));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("会话检查失败"); })) << ui->overlay.toasts().join('|').toStdString();
    // The save itself went through once; the failure lies in the step after it.
    EXPECT_EQ(sandbox().requests("user.set").size(), 1u);
    // Two waits behind the overlay: the interface's save, then the selection again.
    int shown = 0;
    for (const auto &call : ui->overlay.calls())
        shown += call.kind == QLatin1String("showLoading");
    EXPECT_EQ(shown, 2);
    // The failed path has to take the loading overlay down again, and no main page may be opened.
    EXPECT_FALSE(ui->overlay.isLoadingVisible());
    EXPECT_TRUE(navCalls("pushAndRemoveUntil").empty());
}

TEST_F(MyPageTest, TheMainPagesMyTabShowsThePage)
{
    selectAccount();
    MainPage main;
    main.resize(420, 760);
    main.show();
    click(main.bottomBar()->button(4));
    // The tab's page may not be there right after the click. The cast gives null for no page and
    // for a page of another type, so the wait covers both.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<MyPage *>(main.currentTabPage()) != nullptr; }));
    auto *my = qobject_cast<MyPage *>(main.currentTabPage());
    ASSERT_TRUE(waitUntil([&] { return my->loaded(); }));
    EXPECT_FALSE(my->appBar()->backVisible());
    testsupport::saveScreenshot(&main, QStringLiteral("main_my_tab"));
}

// ---------------------------------------------------------------- settings

class SettingPageTest : public CentreTest
{
protected:
    // There is no wait here: the tiles have to exist as soon as open() returns, and the tests use
    // them directly.
    SettingPage *openSettings()
    {
        auto *p = open<SettingPage>(QStringLiteral("/setting"));
        EXPECT_NE(p->tiles(), nullptr);
        return p;
    }
    // Finds a switch by its object name, which is the row's label. Gives null if there is none, so
    // a renamed label shows up here.
    static SwitchButton *toggle(SettingPage *p, const char *label)
    {
        return p->tiles()->findChild<SwitchButton *>(QString::fromUtf8(label));
    }
};

TEST_F(SettingPageTest, TheCloudPrintRowIsForAdministratorsOnly)
{
    // A null bindId stands for no selection at all: the stored data is cleared and the page must
    // still open, with the version row but without the cloud-print one.
    const struct {
        const char *bindId, *user, *password;
        bool cloudPrint;
    } cases[] = {{"1", "demo01", "123456", true}, {"3", "DEMO", "qzvk", false}, {nullptr, nullptr, nullptr, false}};
    for (const auto &c : cases) {
        if (c.bindId)
            selectAccount(QString::fromLatin1(c.bindId), QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        else
            AppUtil::clearData();
        SettingPage *p = openSettings();
        EXPECT_EQ(p->row("取消云打印任务") != nullptr, c.cloudPrint) << (c.bindId ? c.bindId : "none");
        EXPECT_NE(p->row("版本信息"), nullptr);
    }
    // The last case left no binding behind, so one is selected again for the screenshot.
    selectAccount();
    openSettings();
    shoot(QStringLiteral("setting"));
}

TEST_F(SettingPageTest, SwitchesStoreTheirFlagsAndTheFontScaleIsAnnounced)
{
    selectAccount();
    SettingPage *p = openSettings();
    const struct {
        const char *label;
        std::function<bool()> stored;
    } cases[] = {
        {"关闭提示声音", [] { return OptionUtil::getNonTipSound(); }},
        {"图片缓存到本地", [] { return OptionUtil::getCacheImageEnabled(); }},
        {"退出时清空图片缓存", [] { return OptionUtil::getClearCacheImageWhenExitEnabled(); }},
    };
    for (const auto &c : cases) {
        // The starting value is read and not assumed, so the test checks that the flag flips
        // whichever way it was stored.
        const bool before = c.stored();
        click(toggle(p, c.label));
        ASSERT_TRUE(waitUntil([&] { return c.stored() != before; })) << c.label;
        // The switch is looked up anew on every poll and checked for null, so no pointer from
        // before the click is relied on. The stored flag is awaited first, then what the row
        // shows.
        ASSERT_TRUE(waitUntil([&] { return toggle(p, c.label) && toggle(p, c.label)->isChecked() != before; })) << c.label;
    }
    std::vector<Row> events;
    // Declared after events, so it is destroyed before it. The handler writes into events and must
    // not run once that vector is gone.
    QObject context;
    EventBusUtil::getInstance()->listen(&context, [&](const DataChangedEvent &e) {
        if (e.name == "use_system_font_scale_changed")
            events.push_back(e.data);
    });
    // The event check below expects checked to be false, which holds only if the option starts out
    // on.
    ASSERT_TRUE(OptionUtil::getUseSystemFontScale());
    click(toggle(p, "跟随设备字体缩放"));
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    // Leaves time for a second event to arrive, so that the count of exactly one means something.
    testsupport::spin(20);
    EXPECT_FALSE(OptionUtil::getUseSystemFontScale());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], Row::parse(R"({"checked":false})"));
}

// "修改密码" refuses an empty password before anything is sent (it would become the password's hash
// of nothing); the dialog stays for another try.
TEST_F(SettingPageTest, AnEmptyNewPasswordIsRefusedBeforeAnythingIsSent)
{
    selectAccount();
    sandbox().setTenantConfig("passwd.reset", sandbox::json::object());
    SettingPage *p = openSettings();
    // The answers are used in this order: empty, blanks only, then a real password. The first two
    // each bring the refusal toast, hence the count of 2, and only the third is sent.
    ui->dialogs.script(DialogAnswer::input(QString()));
    ui->dialogs.script(DialogAnswer::input(QStringLiteral("   ")));
    ui->dialogs.script(DialogAnswer::input(QStringLiteral("654321")));
    click(p->row("修改密码"));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("密码修改成功"); })) << ui->overlay.toasts().join('|').toStdString();
    EXPECT_EQ(ui->overlay.toasts().count("新密码不能为空"), 2);
    ASSERT_EQ(bodies("passwd.reset").size(), 1u);
    // The password goes out as its MD5 hash, not as typed.
    EXPECT_EQ(bodies("passwd.reset")[0]["password"], accounttest::md5(QStringLiteral("654321")).toStdString());
    // Three answers but one dialog call: a refused input keeps the same dialog open instead of
    // asking again.
    EXPECT_EQ(ui->dialogs.calls().size(), 1u);
}

TEST_F(SettingPageTest, CloudPrintCancelSendsOnlyANumber)
{
    selectAccount();
    SettingPage *p = openSettings();
    ui->dialogs.script(DialogAnswer::input(""));
    click(p->row("取消云打印任务"));
    // Confirming an empty number sends nothing, so there is no event to wait for; the dialog call
    // and the missing request are checked after a fixed time.
    testsupport::spin(50);
    ASSERT_EQ(ui->dialogs.calls().size(), 1u);
    EXPECT_EQ(ui->dialogs.calls()[0].title, "输入云打印机编号");
    EXPECT_TRUE(ui->dialogs.calls()[0].barrierDismissible);
    EXPECT_TRUE(sandbox().requests("cloud_print_cancel_not_print_task").empty());

    ui->dialogs.script(DialogAnswer::input("P0001"));
    click(p->row("取消云打印任务"));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("取消指令发送成功"); }));
    // The typed text becomes device_id unchanged, letter included. The user and account ids come
    // from the selected binding, not from the dialog.
    EXPECT_EQ(bodies("cloud_print_cancel_not_print_task")[0],
              Row::parse(R"({"appkey":"corvane","device_id":"P0001","user_id":"1","account_id":"101","bill_id":""})"));
}

TEST_F(SettingPageTest, TheVersionCheckSaysWhenThereIsNoNewerVersion)
{
    selectAccount();
    // Fills AppUtil::packageInfo, which is dereferenced two lines further down.
    testsupport::runTask(AppUtil::getPackageInfo());
    SettingPage *p = openSettings();
    EXPECT_EQ(qobject_cast<ListTileRow *>(p->row("版本信息"))->textWidget()->text(), "V" + AppUtil::packageInfo->version);
    click(p->row("版本信息"));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("已经是最新版本了"); }));
    EXPECT_EQ(sandbox().requests("install_file.get").size(), 1u);
}

TEST_F(SettingPageTest, AccountDeletionByBinding)
{
    // A trial binding is refused without asking.
    selectAccount(QStringLiteral("3"), QStringLiteral("DEMO"), QStringLiteral("qzvk"));
    SettingPage *p = openSettings();
    click(p->logoffButton());
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("不能注销体验账号"); }));
    EXPECT_TRUE(ui->dialogs.calls().empty());

    // Without a binding nothing is sent, and the irreversible question is not asked first: the
    // refusal comes at once.
    AppUtil::clearData();
    // The page is opened again after each change of the binding, and p is pointed at the new one.
    p = openSettings();
    click(p->logoffButton());
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("没有选择账套"); }));
    EXPECT_TRUE(ui->dialogs.calls().empty());
    EXPECT_TRUE(sandbox().requests("account.unbind").empty());

    // Declined: nothing; confirmed: the unbind with logoff, then the logout to "/login".
    selectAccount();
    p = openSettings();
    // Each answer is scripted just before its own click. The cancel has to be used up before the
    // okay is queued, or the second click would be declined.
    ui->dialogs.script(DialogAnswer::cancel());
    click(p->logoffButton());
    testsupport::spin(50);
    EXPECT_TRUE(sandbox().requests("account.unbind").empty());
    ui->dialogs.script(DialogAnswer::okay());
    click(p->logoffButton());
    // Waits for the navigation because it is the last step; the unbind request has been made by
    // then and can be read without a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pushAndRemoveUntil").empty(); }));
    EXPECT_EQ(bodies("account.unbind")[0], Row::parse(R"({"account_bind_id":"1","logoff":true})"));
    EXPECT_EQ(navCalls("pushAndRemoveUntil").back().route, "/login");
}

// ---------------------------------------------------------------- about

class AboutPageTest : public CentreTest
{
protected:
    void SetUp() override
    {
        CentreTest::SetUp();
        // Runs after the base setup and before any test body, so the tests can read the opened
        // links from launched.
        recordLaunches();
    }
    static QStringList labels(AboutPage *p)
    {
        QStringList out;
        for (ListTileRow *r : p->tiles()->rows())
            out << r->text();
        return out;
    }
    static QString value(AboutPage *p, const char *label)
    {
        auto *r = qobject_cast<ListTileRow *>(p->row(QString::fromUtf8(label)));
        return r ? r->textWidget()->text() : QStringLiteral("<none>");
    }
};

TEST_F(AboutPageTest, ContactsOpenAsStoredAndServiceOnlyModeShowsOneGroup)
{
    selectAccount();
    testsupport::runTask(AppUtil::getPackageInfo());
    auto *p = open<AboutPage>(QStringLiteral("/about"));
    ASSERT_TRUE(waitUntil([&] { return p->tiles() != nullptr; }));
    EXPECT_EQ(p->title(), "关于");
    EXPECT_EQ(labels(p), QStringList({"应用名称", "版本信息", "客服邮箱", "客服电话", "在线客服", "隐私政策"}));
    EXPECT_EQ(value(p, "客服电话"), "400-800-1234");
    // Version and build number with a space between; the settings page shows the version alone.
    EXPECT_EQ(value(p, "版本信息"), "V" + AppUtil::packageInfo->version + " " + AppUtil::packageInfo->buildNumber);
    shoot(QStringLiteral("about"));
    click(p->row("客服邮箱"));
    click(p->row("客服电话"));
    // Both links are in the list as soon as the clicks return, in click order. Comparing the whole
    // list also rules out a further launch.
    EXPECT_EQ(launched, QStringList({"mailto:service@corvane.test", "tel:400-800-1234"}));
    click(p->row("隐私政策"));
    ASSERT_FALSE(navCalls("push").empty());
    EXPECT_EQ(navCalls("push").back().route, "/markdown");
    // The address is completed with the tenant's base here, whereas the my page's tutorial tile
    // passes its relative path on together with is_saas.
    EXPECT_EQ(rowText(navCalls("push").back().args, "url"), tenantUrl() + "docs/privacy_policy.md");
    click(p->row("在线客服"));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("未安装微信"); }));

    Row args = Row::object();
    args["onlyService"] = true;
    args["title"] = "客服信息";
    // The same route with arguments: title replaces the default heading, and onlyService drops the
    // name, version and privacy rows, leaving three of six.
    p = open<AboutPage>(QStringLiteral("/about"), args);
    ASSERT_TRUE(waitUntil([&] { return p->tiles() != nullptr; }));
    EXPECT_EQ(p->title(), "客服信息");
    EXPECT_EQ(labels(p), QStringList({"客服邮箱", "客服电话", "在线客服"}));
    shoot(QStringLiteral("about_service"));
}

TEST_F(AboutPageTest, WithoutABindingTheContactsAreEmptyAndDoNothing)
{
    AppUtil::clearData();
    auto *p = open<AboutPage>(QStringLiteral("/about"));
    ASSERT_TRUE(waitUntil([&] { return p->tiles() != nullptr; }));
    EXPECT_EQ(value(p, "客服邮箱"), "");
    EXPECT_EQ(value(p, "客服电话"), "");
    click(p->row("客服邮箱"));
    click(p->row("客服电话"));
    click(p->row("应用名称"));
    // Gives a late reaction time to show before its absence is checked. The click on the name row
    // is covered as well: it must not open the share sheet.
    testsupport::spin(30);
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(findDialog<ShareSheet>(), nullptr);
}
