// The bind form "/account_bind" and the account-set list "/account_bind_list" against the sandbox
// server: the form's rules and body, where a successful request leads, the list's states and
// tags, switching, unbinding, adding, pulling to refresh and the app-bar actions.
#include "account_fixture.h"

#include "pages/account_bind/account_bind_page.h"
#include "pages/account_bind_list/account_bind_list_page.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/session/session_util.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/form/form_util.h"
#include "widgets/messages/widget_overlay.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

using accounttest::click;
using accounttest::waitUntil;

namespace {

// The labels of a row's actions, in order.
QStringList actionLabels(SlidableRow *row)
{
    QStringList labels;
    for (SlidableActionButton *a : row->actions())
        labels << a->action().label;
    return labels;
}

// Pulls the list with one upward wheel step as large as its threshold. sendEvent delivers it
// before returning, so a caller can check the refreshing state at once.
void pullDown(PullRefreshList *list)
{
    const QPointF at(list->viewport()->width() / 2.0, 10);
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, PullRefreshList::pullThreshold),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
}

} // namespace

// Signs in before each test and drives a bind page that is built by hand, without a real
// navigator: the tests read the recorded navigation calls instead.
class AccountBindPageTest : public AccountPageTest
{
protected:
    void SetUp() override
    {
        AccountPageTest::SetUp();
        signIn();
    }
    void TearDown() override
    {
        // The page goes before the base fixture is taken down, so it does not outlive what it was
        // opened on.
        page.reset();
        AccountPageTest::TearDown();
    }
    // `below`: the page was opened over another one (the root window then shows the back arrow).
    AccountBindPage *open(bool below, int width = 480)
    {
        // Opening again destroys the page opened before, so pointers into the old one must not be
        // kept across calls.
        page = std::make_unique<AccountBindPage>();
        page->setRoute(QStringLiteral("/account_bind"), Row::object());
        page->appBar()->setBackVisible(below);
        page->resize(width, 640);
        page->show();
        // Called by hand here, after the route, the back arrow and the size are set.
        page->onReady();
        return page.get();
    }
    QLineEdit *edit(int index) const { return page->form()->textFields().at(index)->lineEdit(); }
    FormTextField *field(int index) const { return page->form()->textFields().at(index); }
    void fill(const QStringList &texts)
    {
        // Fills the fields in form order and leaves those beyond the end of the list as they are.
        // Clearing first lets a second call replace the text instead of adding to it.
        for (int i = 0; i < texts.size(); ++i) {
            edit(i)->clear();
            accounttest::typeText(edit(i), texts.at(i));
        }
    }
    std::unique_ptr<AccountBindPage> page;
};

TEST_F(AccountBindPageTest, FormRulesTrimTheInputAndShowTheirMessages)
{
    open(true);
    ASSERT_EQ(page->form()->textFields().size(), 4);
    EXPECT_EQ(field(0)->label()->text(), "账套编号");
    EXPECT_EQ(field(1)->label()->text(), "员工编号");
    EXPECT_EQ(field(2)->label()->text(), "绑定口令");
    EXPECT_EQ(field(3)->label()->text(), "申请理由");
    EXPECT_EQ(page->bindButton()->text(), "绑定账套");
    EXPECT_EQ(page->title(), "绑定账套");
    EXPECT_EQ(page->form()->controls().size(), 7); // gap, four fields, gap, button

    // One expected message per field, where an empty string means the field passes. In the second
    // case the field keeps 8 of the 9 characters typed, " LY00003"; it still fails because the
    // blank is trimmed off before counting, which leaves 7.
    const struct {
        QStringList texts;
        QStringList errors;
    } cases[] = {
        {{"LY00003", "0201", "123123", "开单"}, {"账套编号长度固定8位", "", "", ""}},
        {{" LY00003 ", "0201", "123123", "开单"}, {"账套编号长度固定8位", "", "", ""}},
        {{"LY000003", "   ", "123123", "开单"}, {"", "员工编号不能为空且长度不能大于20", "", ""}},
        {{"LY000003", "0201", "", "  "}, {"", "", "绑定口令不能为空且长度不能大于20", "申请理由不能为空且长度不能大于50"}},
    };
    // The same page serves the four cases, and the fields that pass are checked too, so a message
    // left over from the case before would fail the test.
    for (const auto &c : cases) {
        fill(c.texts);
        click(page->bindButton());
        testsupport::spin(20);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(field(i)->errorText(), c.errors.at(i)) << c.texts.join('|').toStdString() << " field " << i;
    }
    // None of the four presses got past the rules to the server.
    EXPECT_TRUE(sandbox().requests("account.bind").empty());

    // No 9th, 21st or 51st character is taken.
    fill({"LY0000031", QString(21, 'a'), QString(21, 'b'), QString(51, 'c')});
    // Each text typed is one character over its field's limit, so the last character is the one
    // dropped.
    EXPECT_EQ(edit(0)->text(), "LY000003");
    EXPECT_EQ(edit(1)->text().size(), 20);
    EXPECT_EQ(edit(2)->text().size(), 20);
    EXPECT_EQ(edit(3)->text().size(), 50);
    EXPECT_TRUE(edit(0)->inputMethodHints() & Qt::ImhPreferUppercase);
}

// With a page below, a successful bind pops with true. The account-set list takes that result as
// its sign to reload.
TEST_F(AccountBindPageTest, OverTheListTheRequestReturnsTrue)
{
    open(true);
    // The account code field holds 8 characters, so only the other fields can carry blanks.
    fill({"LY000003", " 0201", "123123 ", "  协助开单  "});
    click(page->bindButton());
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pop").empty(); }));
    const auto pops = navCalls("pop");
    // Asserted first, because reading an empty optional on the next line would be undefined.
    ASSERT_TRUE(pops[0].result.has_value());
    EXPECT_EQ(*pops[0].result, Row(true));
    const auto sent = bodies("account.bind");
    ASSERT_EQ(sent.size(), 1u);
    Row expected = Row::object();
    expected["appkey"] = "corvane";
    expected["account_code"] = "LY000003";
    expected["user_code"] = "0201";
    expected["bind_token"] = "123123";
    expected["bind_reason"] = "协助开单";
    // The whole body is compared, so an extra key fails as well as a wrong value. The blanks typed
    // around the last three fields are gone: " 0201" was sent as "0201".
    EXPECT_EQ(sent[0], expected);
    EXPECT_TRUE(ui->overlay.toasts().isEmpty());
}

// By keyboard: Enter goes from field to field and, in the last one, sends the form once.
TEST_F(AccountBindPageTest, EnterWalksTheFieldsAndSendsFromTheLast)
{
    open(true);
    const QStringList texts{"LY000003", "0201", "123123", "帮忙开单"};
    for (int i = 0; i < texts.size(); ++i) {
        edit(i)->setFocus();
        accounttest::typeText(edit(i), texts.at(i));
        QTest::keyClick(edit(i), Qt::Key_Return);
        if (i + 1 < texts.size()) {
            // hasFocus() is true only in an active window, which a test run may not have. The
            // page's focusWidget() names the field that was given the focus even then.
            EXPECT_TRUE(waitUntil([&] { return edit(i + 1)->hasFocus() || page->focusWidget() == edit(i + 1); }))
                << "Enter in field " << i << " moves on";
            // Enter in the first three fields must only move the focus, not send a half-filled
            // form.
            EXPECT_TRUE(bodies("account.bind").empty());
        }
    }
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pop").empty(); }));
    // Exactly one request: Enter in the last field must not send the form twice.
    ASSERT_EQ(bodies("account.bind").size(), 1u);
    EXPECT_EQ(bodies("account.bind")[0]["bind_reason"], "帮忙开单");
}

// Runs a refused bind and then a successful one on the same page, with no page below to return to.
TEST_F(AccountBindPageTest, AsTheOnlyPageItLeadsToTheListAndARefusalKeepsTheInput)
{
    open(false);
    fill({"LY000003", "0201", "999999", "协助开单"});
    click(page->bindButton());
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"绑定口令不正确"});
    // A refusal leaves the user on the form.
    EXPECT_TRUE(nav->calls().empty());
    EXPECT_EQ(edit(2)->text(), "999999");

    // Only the token is typed again; the bind that follows succeeds with the other three fields as
    // they were kept.
    edit(2)->clear();
    QTest::keyClicks(edit(2), "123123");
    click(page->bindButton());
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pushAndRemoveUntil").empty(); }));
    const auto replaced = navCalls("pushAndRemoveUntil");
    EXPECT_EQ(replaced[0].route, "/account_bind_list");
    EXPECT_EQ(replaced[0].untilRoute, ""); // the whole stack
    // With nothing below, popping would leave no page, so the list replaces the stack instead.
    EXPECT_TRUE(navCalls("pop").empty());
}

// A bind on a silent server holds every key under its words and, after a write's delay from its
// start, offers 停止等待: stopped, the form stays, the user is told the bind may be done and, once
// the server answered, what became of it. Pressed again before that answer, 绑定账套 is refused
// with words and nothing more reaches the server; after it, the bind goes again.
TEST_F(AccountBindPageTest, ABindOnASilentServerMayBeStoppedAndItsAnswerIsToldWhenItComes)
{
    // Sets the delay after which an unanswered write offers the stop button, so that the wait for
    // it below is governed by the test.
    testsupport::setWriteSilence(500);
    open(true);
    fill({"LY000003", "0201", "123123", "协助开单"});
    sandbox::Fault hold;
    hold.hold = true;
    // Only the first bind is held. The one pressed at the end of the test must not be caught
    // again.
    hold.times = 1;
    sandbox().setFault(sandbox::Server::Tenant, "account.bind", hold);
    // The recording overlay alone has no button or mask to work with, so for this test it shows
    // through a real overlay on the page. `showing` is declared after `shown` and is therefore
    // destroyed first.
    WidgetOverlay shown(page.get());
    const RecordingOverlay::ShowingOn showing(ui->overlay, shown);
    click(page->bindButton());
    // Waits until the server has the request, so what follows tests a bind that was sent and not
    // answered, rather than one still on its way.
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("account.bind").empty(); }));
    EXPECT_TRUE(shown.isLoadingVisible());
    EXPECT_EQ(shown.loadingText(), "正在绑定账套…");
    ASSERT_TRUE(waitUntil([&] { return shown.loadingCancelButton() != nullptr; })) << ui->overlay.loadingsText().toStdString();
    EXPECT_EQ(shown.loadingCancelButton()->text(), QStringLiteral("停止等待"));
    // Stopped by Esc on the mask, which holds every other key.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_Escape);
    // Stopping the wait closes the loading mask and opens a dialog. The bind is not taken back, so
    // the text says it may have been done.
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty(); }));
    EXPECT_FALSE(ui->overlay.isLoadingVisible());
    EXPECT_EQ(ui->dialogs.calls().back().text, "绑定账套（LY000003）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。");
    // The input stays and no navigation happens, since the outcome is still unknown.
    EXPECT_EQ(edit(3)->text(), "协助开单");
    EXPECT_TRUE(nav->calls().empty());

    const QString refused = QStringLiteral("上一次绑定账套（LY000003）还没有收到回应，可能已完成。\n收到回应之前不能再绑定。");
    click(page->bindButton());
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(refused); })) << ui->overlay.toasts().join('|').toStdString();
    // Leaves time for a second request to arrive if one was wrongly sent; the count is checked
    // only after that.
    testsupport::spin(100);
    EXPECT_EQ(sandbox().requests("account.bind").size(), 1u);
    EXPECT_FALSE(ui->overlay.isLoadingVisible());

    // Lets the held bind be answered now, long after the user stopped waiting for it.
    sandbox().release(sandbox::Server::Tenant, "account.bind");
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().back().text == QStringLiteral("绑定账套（LY000003）：服务器已完成"); }))
        << ui->overlay.toasts().join('|').toStdString();
    // The late answer comes as a dialog and not as a toast too. It also does not navigate, even
    // though the bind succeeded, because the user may be doing something else on the form by then.
    EXPECT_FALSE(ui->overlay.toasts().contains(QStringLiteral("绑定账套（LY000003）：服务器已完成")));
    EXPECT_TRUE(nav->calls().empty());
    EXPECT_EQ(bodies("account.bind").size(), 1u);

    // Told, the bind may be pressed again: it reaches the server, which says what it makes of it.
    click(page->bindButton());
    // Two requests in total: the held one and this one. The press refused in between never
    // counted.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("account.bind").size() == 2; }));
}

// Over another page the bar has a help button; as the only page it has a menu with help and a new
// login instead. Both are looked up by type and object name.
TEST_F(AccountBindPageTest, AppBarActionsDependOnThePageBelow)
{
    open(true);
    auto *help = page->appBar()->findChild<QToolButton *>("helpAction");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(page->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction"), nullptr);
    testsupport::saveScreenshot(page.get(), "account_bind_over_list");

    // Each round builds a new page, so the menu is looked up again here and once more after the
    // loop.
    for (const auto &w : accounttest::kWidths) {
        open(false, w.width);
        testsupport::spin(20);
        EXPECT_EQ(page->appBar()->findChild<QToolButton *>("helpAction"), nullptr);
        auto *menu = page->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction");
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (const auto &item : menu->items())
            texts << item.text;
        EXPECT_EQ(texts, QStringList({"使用说明", "重新登录"}));
        testsupport::saveScreenshot(page.get(), QStringLiteral("account_bind_%1").arg(QLatin1String(w.name)));
    }
    // "重新登录" asks before logging out; declined, nothing is sent.
    auto *menu = page->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction");
    // The answer is scripted before the action runs, so that it is ready when the question is
    // asked.
    ui->dialogs.script(DialogAnswer::cancel());
    // Runs the second entry's handler directly, without opening the menu. The order checked in the
    // loop makes index 1 "重新登录".
    menu->items().at(1).onTap();
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty(); }));
    EXPECT_EQ(ui->dialogs.calls().at(0).text, "您确定要退出登录吗？");
    // Gives a wrongly sent logout time to reach the server before its absence is checked.
    testsupport::spin(50);
    EXPECT_TRUE(sandbox().requests("logout").empty());
}

// Keeps the session that signing in returned, so that a test can store it again with another
// binding marked as in use.
class AccountBindListPageTest : public AccountPageTest
{
protected:
    void SetUp() override
    {
        AccountPageTest::SetUp();
        session = signIn();
    }
    void TearDown() override
    {
        page.reset();
        AccountPageTest::TearDown();
    }
    // Stores the signed-in session, naming `accountBindId` as the binding in use.
    void storeSession(const QString &accountBindId)
    {
        // Works on a copy, so the session kept by the fixture stays as signing in left it. The
        // tests call this before open(), so the page finds the stored value when it loads.
        Row s = session;
        s["account_bind_id"] = toStd(accountBindId);
        storeValue("session", s);
    }
    AccountBindListPage *open(bool below = false, int width = 480)
    {
        page = std::make_unique<AccountBindListPage>();
        page->setRoute(QStringLiteral("/account_bind_list"), Row::object());
        page->appBar()->setBackVisible(below);
        page->resize(width, 640);
        page->show();
        // Counted just before loading starts, so the wait below also works for a second open() in
        // one test, when earlier requests are already recorded.
        const size_t before = sandbox().requests("account_bind.list").size();
        page->onReady();
        // A recorded request only shows that the server was asked. The loading indicator must be
        // gone as well before the rows can be read.
        EXPECT_TRUE(waitUntil([&] {
            return sandbox().requests("account_bind.list").size() > before && !ui->overlay.isLoadingVisible();
        }));
        testsupport::spin(20);
        return page.get();
    }
    // Replaces the list's answer with the given rows by way of a fault whose error code is 0.
    // Other requests still reach the sandbox, and clearFaults() brings back its own list.
    void serveRows(const Row &rows)
    {
        sandbox::Fault f;
        f.errcode = 0;
        f.data = rows;
        sandbox().setFault(sandbox::Server::Tenant, "account_bind.list", f);
    }
    // Builds one list entry. Only the id, the code and the state vary, and tests erase keys from
    // it to get incomplete rows.
    static Row row(const char *id, const char *code, Row state)
    {
        Row r = Row::object();
        r["account_bind_id"] = id;
        r["account_code"] = code;
        r["account_name"] = "测试账套";
        r["customer_name"] = "岚曜服饰有限公司";
        r["bind_state"] = std::move(state);
        r["expired_at"] = "2026-12-31T23:59:59+08:00";
        return r;
    }
    Row session;
    std::unique_ptr<AccountBindListPage> page;
};

TEST_F(AccountBindListPageTest, ShowsEveryBindingWithItsStateAndTheOneInUse)
{
    // The binding in use is known from the stored session, not from the list: id "1" matches the
    // first row.
    storeSession("1");
    open();
    const auto sent = sandbox().requests("account_bind.list");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].body.empty()); // no body
    EXPECT_EQ(ui->overlay.calls().front().kind, "showLoading"); // the first load runs behind it
    ASSERT_EQ(page->rowWidgets().size(), 2);

    AccountBindCard *inUse = page->card(0);
    EXPECT_EQ(inUse->titleLabel()->text(), "LY000001 岚曜服饰总部");
    EXPECT_EQ(inUse->customerLabel()->text(), "岚曜服饰有限公司");
    EXPECT_EQ(inUse->expiryLabel()->text(), "有效期至2030-12-31");
    EXPECT_EQ(inUse->tagTexts(), QStringList({"管理员", "已审核"}));
    ASSERT_NE(inUse->banner(), nullptr);
    EXPECT_EQ(inUse->banner()->accessibleName(), "使用中");
    // The binding in use offers no "解绑". Other rows have it as their second action, which is why
    // the unbinding test triggers index 1.
    EXPECT_EQ(actionLabels(page->rowWidgets().at(0)), QStringList{"详情"});

    AccountBindCard *waiting = page->card(1);
    EXPECT_EQ(waiting->titleLabel()->text(), "LY000002 岚曜服饰二店");
    EXPECT_EQ(waiting->tagTexts(), QStringList{"等待审核"});
    EXPECT_EQ(waiting->banner(), nullptr);
    EXPECT_EQ(actionLabels(page->rowWidgets().at(1)), QStringList({"详情", "解绑"}));

    // The binding in use: a tap does nothing. A waiting one: the notice, no question.
    click(inUse);
    click(waiting);
    testsupport::spin(50);
    EXPECT_TRUE(ui->dialogs.calls().empty());
    // An exact list: the one toast belongs to the waiting row, so the tap on the row in use showed
    // none.
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"此账套还未通过审核"});
    EXPECT_TRUE(sandbox().requests("account.select").empty());

    // Opened right after login (only page) it has the menu; over another page the help button.
    EXPECT_NE(page->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction"), nullptr);
    for (const auto &w : accounttest::kWidths) {
        open(true, w.width);
        EXPECT_NE(page->appBar()->findChild<QToolButton *>("helpAction"), nullptr);
        EXPECT_EQ(page->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction"), nullptr);
        SlidableRow *shown = page->rowWidgets().at(1);
        // Reveals the action strip without a drag, so that it can be grabbed below.
        shown->setActionsShown(true);
        testsupport::spin(30);
        testsupport::saveScreenshot(page.get(), QStringLiteral("account_bind_list_%1").arg(QLatin1String(w.name)));
        // The actions keep inside the card's rounded corners: its corner pixel is not theirs.
        const QImage picture = shown->grab().toImage();
        // A pixel a little inside the right end stands for the colour of the last action; the two
        // right-hand corners must differ from it.
        const QRgb actionColour = picture.pixel(picture.width() - 20, 4);
        EXPECT_NE(picture.pixel(picture.width() - 1, 0), actionColour);
        EXPECT_NE(picture.pixel(picture.width() - 1, picture.height() - 1), actionColour);
        QWidget *strip = shown->actions().last()->parentWidget();
        EXPECT_FALSE(strip->mask().contains(QPoint(strip->width() - 1, 0)));
        // Without this check an empty mask would pass, as it contains no corner either.
        EXPECT_TRUE(strip->mask().contains(QPoint(strip->width() / 2, strip->height() / 2)));
    }
    // Uses the page of the last width, the one that is still open.
    click(page->appBar()->findChild<QToolButton *>("helpAction"));
    ASSERT_FALSE(navCalls("push").empty());
    const auto help = navCalls("push").back();
    EXPECT_EQ(help.route, "/markdown");
    EXPECT_EQ(help.args["url"], "docs/account_bind_list_help.md");
    EXPECT_EQ(help.args["title"], "使用说明");
}

// Serves rows the sandbox does not have itself: a suspended one, one with an unknown state, and
// one without customer and end date.
TEST_F(AccountBindListPageTest, StatesOfOtherRowsAndWhatATapDoes)
{
    Row rows = Row::array();
    rows.push_back(row("21", "LY000021", 2));
    // State 5 has no tag of its own and falls back to the waiting tag, but unlike a truly waiting
    // row it can still be tapped.
    rows.push_back(row("25", "LY000025", 5));
    Row bare = row("26", "LY000026", 1);
    bare.erase("expired_at");
    bare.erase("customer_name");
    rows.push_back(bare);
    serveRows(rows);
    open();
    ASSERT_EQ(page->rowWidgets().size(), 3);
    EXPECT_EQ(page->card(0)->tagTexts(), QStringList{"暂停使用"});
    EXPECT_EQ(page->card(1)->tagTexts(), QStringList{"等待审核"});
    // No end date (a new binding): no label that ends in nothing.
    EXPECT_EQ(page->card(2)->expiryLabel()->text(), "");
    // isVisibleTo() tells whether the label itself was hidden, whatever the state of the window
    // around it. The first row, which has a date, is the counter-check.
    EXPECT_FALSE(page->card(2)->expiryLabel()->isVisibleTo(page->card(2)));
    EXPECT_TRUE(page->card(0)->expiryLabel()->isVisibleTo(page->card(0)));
    EXPECT_EQ(page->card(2)->customerLabel()->text(), "");

    // A suspended row and one of an unknown state may be chosen: the server decides.
    ui->dialogs.script(DialogAnswer::cancel());
    click(page->card(0));
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 1; }));
    EXPECT_EQ(ui->dialogs.calls().at(0).kind, "confirm");
    EXPECT_EQ(ui->dialogs.calls().at(0).text, "确定要切换到账套[LY000021]？");
    ui->dialogs.script(DialogAnswer::cancel());
    click(page->card(1));
    // The recorded dialogs add up over the test, so the second question is waited for by count and
    // read at index 1.
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 2; }));
    EXPECT_EQ(ui->dialogs.calls().at(1).text, "确定要切换到账套[LY000025]？");
    testsupport::spin(30);
    // Two declined questions, and no selection was sent.
    EXPECT_TRUE(sandbox().requests("account.select").empty());

    // Confirmed, a selection the server refuses is shown and the list stays.
    ui->dialogs.script(DialogAnswer::okay());
    click(page->card(2));
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    // Only the list answer was replaced, so this selection goes to the sandbox itself, which
    // refuses the id 26.
    EXPECT_EQ(bodies("account.select").at(0)["account_bind_id"], "26");
    EXPECT_TRUE(navCalls("pushAndRemoveUntil").empty());
}

// No binding is stored as in use here, so a tap on the first row asks and switches. With "1"
// stored, the same tap does nothing.
TEST_F(AccountBindListPageTest, SwitchingOpensTheMainPageOfTheChosenAccountSet)
{
    open();
    ui->dialogs.script(DialogAnswer::okay());
    click(page->card(0));
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pushAndRemoveUntil").empty(); }));
    EXPECT_EQ(navCalls("pushAndRemoveUntil")[0].route, "/main");
    EXPECT_EQ(ui->dialogs.calls().at(0).text, "确定要切换到账套[LY000001]？");
    const auto selected = bodies("account.select");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]["account_bind_id"], "1");
    EXPECT_TRUE(ui->overlay.toasts().isEmpty());
}

TEST_F(AccountBindListPageTest, UnbindingAsksThenPostsAndReloads)
{
    // Marks the first row as in use, which leaves the second as the one that can be unbound.
    storeSession("1");
    open();
    SlidableRow *waiting = page->rowWidgets().at(1);
    ui->dialogs.script(DialogAnswer::cancel());
    waiting->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 1; }));
    EXPECT_EQ(ui->dialogs.calls().at(0).text, "确定要解绑账套[LY000002]？");
    testsupport::spin(30);
    EXPECT_TRUE(sandbox().requests("account.unbind").empty());

    ui->dialogs.script(DialogAnswer::okay());
    // The row is taken from the page again rather than through the pointer held since before the
    // first question.
    page->rowWidgets().at(1)->actions().at(1)->trigger();
    // One row left means that the unbinding went through and that the reloaded list is already
    // shown.
    ASSERT_TRUE(waitUntil([&] { return page->rowWidgets().size() == 1; }));
    const auto sent = bodies("account.unbind");
    ASSERT_EQ(sent.size(), 1u);
    Row expected = Row::object();
    expected["account_bind_id"] = "2";
    EXPECT_EQ(sent[0], expected);
    // The first load and the one after the unbinding.
    EXPECT_EQ(sandbox().requests("account_bind.list").size(), 2u);
    EXPECT_FALSE(ui->overlay.isLoadingVisible());

    // A refused unbinding is shown and the list is not reloaded.
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "管理员不能解绑";
    sandbox().setFault(sandbox::Server::Tenant, "account.unbind", refused);
    ui->dialogs.script(DialogAnswer::okay());
    // The remaining row is the one in use and has no unbind action, so the controller is called
    // directly. The question still comes up, hence the scripted answer.
    testsupport::runTask(page->controller()->unbindAccount(page->controller()->rows().at(0)));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"管理员不能解绑"});
    // Still two: a refusal does not reload the list.
    EXPECT_EQ(sandbox().requests("account_bind.list").size(), 2u);
    EXPECT_TRUE(navCalls("pushAndRemoveUntil").empty());
}

TEST_F(AccountBindListPageTest, DetailsAndAddingAReloadOnlyAfterARequest)
{
    open();
    // The first action, "详情", passes on only the id of the binding. Its push is checked without
    // waiting, so it has to happen within the trigger.
    page->rowWidgets().at(0)->actions().at(0)->trigger();
    ASSERT_EQ(navCalls("push").size(), 1u);
    EXPECT_EQ(navCalls("push")[0].route, "/account_bind_detail");
    Row args = Row::object();
    args["accountBindId"] = "1";
    EXPECT_EQ(navCalls("push")[0].args, args);

    // Scripts what the pushed form returns. No result stands for leaving it with the back arrow,
    // and the list count must then stay at 1.
    nav->scriptResult(std::nullopt); // back without a request
    click(page->addButton());
    testsupport::spin(50);
    EXPECT_EQ(navCalls("push").back().route, "/account_bind");
    EXPECT_EQ(sandbox().requests("account_bind.list").size(), 1u);

    // True is what the bind form pops with after a successful request; only this leads to a second
    // load.
    nav->scriptResult(Row(true));
    click(page->addButton());
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("account_bind.list").size() == 2; }));
    EXPECT_EQ(page->addButton()->toolTip(), "绑定账套");
}

TEST_F(AccountBindListPageTest, AnEmptyListPullsToRetryAndAFailedPullKeepsTheRows)
{
    serveRows(Row::array());
    open();
    EXPECT_TRUE(page->rowWidgets().isEmpty());
    testsupport::saveScreenshot(page.get(), "account_bind_list_empty");

    // Drops the empty answer, so the pull gets the sandbox's own two rows.
    sandbox().clearFaults();
    pullDown(page->list());
    // Checked straight after the wheel event, before the answer is waited for, while the refresh
    // is still running.
    EXPECT_TRUE(page->list()->isRefreshing());
    EXPECT_EQ(page->list()->indicator()->text(), "正在刷新...");
    ASSERT_TRUE(waitUntil([&] { return page->rowWidgets().size() == 2; }));
    EXPECT_FALSE(page->list()->isRefreshing());
    EXPECT_FALSE(ui->overlay.isLoadingVisible());

    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "服务暂停";
    sandbox().setFault(sandbox::Server::Tenant, "account_bind.list", down);
    // Forgets the calls recorded so far. The first load did show the loading indicator, and would
    // otherwise fail the loop at the end.
    ui->overlay.clear();
    pullDown(page->list());
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"服务暂停"});
    EXPECT_EQ(page->rowWidgets().size(), 2); // the rows shown before stay
    // The failure is told twice: the server's words in a toast and a fixed text in the list's own
    // indicator.
    EXPECT_EQ(page->list()->indicator()->text(), "刷新失败");
    // The pull ran without the loading indicator.
    for (const auto &c : ui->overlay.calls())
        EXPECT_NE(c.kind, "showLoading");
}

TEST_F(AccountBindListPageTest, AFailedFirstLoadIsShownOnce)
{
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "请先登录";
    // Set before open(), so it is the first load that fails. open() still returns, since the
    // request was recorded and the loading indicator closes on an error too.
    sandbox().setFault(sandbox::Server::Tenant, "account_bind.list", down);
    open();
    // Comparing with a list of one entry also catches the message being shown a second time.
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"请先登录"});
    EXPECT_TRUE(page->rowWidgets().isEmpty());
    EXPECT_FALSE(ui->overlay.isLoadingVisible());
}
