// The two pages on which an administrator decides a request kept by the tenant server: a user's
// binding to the account set and a mini-program user's binding to a customer or supplier. Fields
// and footer buttons by state, each action's question, body and follow-up against the sandbox,
// and the lists below them brought up to date when the page closes.
#include "centre_fixture.h"
#include "page_navigator.h"

#include "mixins/detail_change_sink.h"
#include "pages/account_bind/tenant_decision_page.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/client/system/mp_tessary_bind_list_page.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "widgets/views/small_views.h"

#include <QCoroTimer>

#include <QPointer>
#include <QPushButton>
#include <QTimer>

using accounttest::click;
using accounttest::waitUntil;
using centretest::PageNavigator;
using centretest::RecordingSink;

namespace {

// Builds one request as the tenant server keeps it. A null state, item type or notify leaves the
// key out altogether, so the pages can be shown a record that lacks the field: request("2",
// nullptr, 1, nullptr, ...) has item_type 1 but neither state nor message_notify.
Row request(const char *id, sandbox::json state, sandbox::json itemType, sandbox::json notify, const char *createdAt)
{
    Row r = Row::object();
    r["id"] = id;
    // Going through text carries the value into the Row with its JSON type kept: 0 stays a number
    // and false a boolean.
    if (!itemType.is_null())
        r["item_type"] = Row::parse(itemType.dump());
    r["item_code"] = "C01";
    r["item_name"] = "杭州衣尚服饰店";
    r["bind_name"] = "王丽";
    r["reason"] = "查看对账单";
    if (!state.is_null())
        r["state"] = Row::parse(state.dump());
    if (!notify.is_null())
        r["message_notify"] = Row::parse(notify.dump());
    r["created_at"] = createdAt;
    return r;
}

} // namespace

class TenantDecisionTest : public CentreTest
{
protected:
    // The requests are cleared last, after the account has been selected, so that counts and
    // indexes such as bodies(...)[0] start from what the test itself causes.
    void SetUp() override
    {
        CentreTest::SetUp();
        selectAccount();
        sandbox().clearRequests();
    }
    // Opens a decision page and returns once its record has been read and the loading overlay is
    // gone. It suits pages that do load: with a record that never arrives the wait runs out and
    // the expectation fails, so the test of a missing id opens its pages directly.
    TenantDecisionPage *openDecision(const QString &route, const Row &args)
    {
        auto *p = open<TenantDecisionPage>(route, args);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(waitUntil([&] { return !p->record().empty() && !ui->overlay.isLoadingVisible(); }));
        testsupport::spin(30);
        return p;
    }
    // The texts keep the order of footerButtons(), so comparing the list checks the order of the
    // buttons as well as their presence.
    static QStringList buttonTexts(TenantDecisionPage *p)
    {
        QStringList texts;
        for (QPushButton *b : p->footerButtons())
            texts << b->text();
        return texts;
    }
    // Finds a button by the text it shows now, or returns nullptr when there is none; act() turns
    // that into a failure naming the text.
    static QPushButton *button(TenantDecisionPage *p, const QString &text)
    {
        for (QPushButton *b : p->footerButtons())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Clicks the footer button, answers its question and waits until the page settles.
    void act(TenantDecisionPage *p, const QString &text, bool confirm)
    {
        QPushButton *b = button(p, text);
        ASSERT_TRUE(b) << text.toStdString();
        // The answer has to be in place before the click, since the question comes up as a
        // consequence of it.
        ui->dialogs.script(confirm ? DialogAnswer::okay() : DialogAnswer::cancel());
        // Waiting for growth and not for a fixed number lets act() run several times without
        // clearing the calls: with one question already recorded it waits for the second.
        const size_t asked = ui->dialogs.calls().size();
        QPointer<TenantDecisionPage> page(p); // a page that closes may be gone afterwards
        click(b);
        ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() > asked; }));
        // A page already gone counts as settled, which is how an action that closes its page ends
        // here. A failed ASSERT leaves act() alone and not the calling test, so callers check the
        // outcome themselves.
        ASSERT_TRUE(waitUntil([&] { return (!page || !page->isActing()) && !ui->overlay.isLoadingVisible(); }));
        testsupport::spin(20);
    }
};

// The four records pair present values with absent ones. A missing state reads as waiting just
// like 0, a missing item_type as a customer just like 0, and a missing message_notify as switched
// off just like false. The times vary too: an ISO time with an offset keeps its clock reading, a
// bare date gains 00:00:00 and an empty one stays empty.
TEST_F(TenantDecisionTest, MiniProgramFieldsAndButtonsFollowTheRecord)
{
    struct Case {
        Row record;
        // Expected texts in form order, matched one by one against the labels listed in the loop
        // below.
        QStringList fields;
        QStringList buttons;
    } cases[] = {
        {request("1", 0, 0, false, "2024-05-06T07:08:09+08:00"),
         {"客户", "王丽", "C01", "杭州衣尚服饰店", "查看对账单", "等待授权", "未开启", "2024-05-06 07:08:09"},
         {"授权通过", "删除申请"}},
        {request("2", nullptr, 1, nullptr, "2024-05-06"),
         {"供应商", "王丽", "C01", "杭州衣尚服饰店", "查看对账单", "等待授权", "未开启", "2024-05-06 00:00:00"},
         {"授权通过", "删除申请"}},
        {request("3", 1, nullptr, true, ""),
         {"客户", "王丽", "C01", "杭州衣尚服饰店", "查看对账单", "已经授权", "已经开启", ""},
         {"取消消息提醒", "取消授权"}},
        {request("4", 1, 1, false, "2024-05-06 10:00:00"),
         {"供应商", "王丽", "C01", "杭州衣尚服饰店", "查看对账单", "已经授权", "未开启", "2024-05-06 10:00:00"},
         {"开启消息提醒", "取消授权"}},
    };
    Row rows = Row::array();
    for (const Case &c : cases)
        rows.push_back(c.record);
    // All four rows are stored together, so a page showing the right one proves that it asked by
    // the id in its arguments.
    sandbox().setTenantRows("mptessary_bind", rows);
    for (const Case &c : cases) {
        const QString id = rowText(c.record, "id");
        auto *p = openDecision("/client_mptessary_bind_detail", Row::object({{"id", toStd(id)}}));
        EXPECT_EQ(p->title(), "绑定授权详情");
        QStringList labels, texts;
        for (const auto &[label, text] : p->fieldTexts()) {
            labels << label;
            texts << text;
        }
        // The first expected text decides two of the labels: a supplier request names its code and
        // name fields after the supplier, any other after the customer.
        const bool supplier = c.fields[0] == "供应商";
        EXPECT_EQ(labels, (QStringList{"绑定类型", "绑定姓名", supplier ? "供应商编号" : "客户编号", supplier ? "供应商名称" : "客户名称",
                                       "申请理由", "绑定状态", "消息提醒", "创建时间"}))
            << id.toStdString();
        EXPECT_EQ(texts, c.fields) << id.toStdString();
        EXPECT_EQ(buttonTexts(p), c.buttons) << id.toStdString();
        if (id == "1")
            shoot(QStringLiteral("mptessary_bind_detail"));
        if (id == "3")
            shoot(QStringLiteral("mptessary_bind_detail_authorised"));
    }
    // The permission map was fetched from the account-set server before the record.
    const auto perms = bodies("app_user_perm.get");
    // Fatal, because the next line reads the first element.
    ASSERT_FALSE(perms.empty());
    EXPECT_EQ(rowText(perms[0], "app_id"), "app_mptessary_bind");
    // The first read belongs to the first case. The comparison is on text, so the id must go out
    // as a string and with no other key beside it.
    EXPECT_EQ(bodies("mptessary_bind.get")[0].dump(), R"({"id":"1"})");
}

// Uses the bindings the sandbox already holds instead of setting rows. The empty mail address
// still has its field, and binding 1 shows that an administrator is named as such.
TEST_F(TenantDecisionTest, UserBindingFieldsAndButtonsFollowTheRecord)
{
    // Binding 3 (the trial user, approved), binding 1 (the administrator's own, in use).
    auto *p = openDecision("/saas_user_bind_detail", Row::object({{"id", "3"}}));
    QStringList texts;
    for (const auto &[label, text] : p->fieldTexts())
        texts << label + "=" + text;
    EXPECT_EQ(texts, (QStringList{"用户姓名=体验用户", "用户邮箱=", "绑定的员工编号=0002", "绑定的员工姓名=体验员工", "绑定申请理由=体验",
                                  "绑定状态=已经授权", "帐套员工类型=普通员工", "申请时间=2024-01-01 09:30:00"}));
    EXPECT_EQ(buttonTexts(p), (QStringList{"设置为管理员", "取消授权"}));
    shoot(QStringLiteral("saas_user_bind_detail"));

    p = openDecision("/saas_user_bind_detail", Row::object({{"id", "1"}}));
    EXPECT_TRUE(p->fieldTexts().contains({"帐套员工类型", "帐套管理员"}));
    EXPECT_TRUE(buttonTexts(p).isEmpty()) << "no button on the binding in use";
    // With nothing to offer, the page has no footer bar at all, not an empty one.
    EXPECT_EQ(p->footerBar(), nullptr);
}

// Runs the actions as chains on one open page. Each step starts from the state the step before it
// left, so its button must be among the previous buttonsAfter. Binding 3 starts approved, becomes
// administrator and ordinary again, is cancelled, passed and cancelled once more, and can then be
// deleted, as deletion is offered on a waiting request.
TEST_F(TenantDecisionTest, EachActionAsksPostsAndFollowsUp)
{
    struct Step {
        const char *button;
        const char *question;
        const char *method;
        const char *body;
        QStringList buttonsAfter; // empty: the page closed
    };
    struct Case {
        const char *route;
        const char *id;
        std::vector<Step> steps;
    } cases[] = {
        {"/saas_user_bind_detail", "3",
         {{"设置为管理员", "确认要设置为管理员？", "account_bind.admin", R"({"appkey":"corvane","account_bind_id":"3","is_admin":true})",
           {"取消管理员", "取消授权"}},
          {"取消管理员", "确认要取消管理员权限？", "account_bind.admin", R"({"appkey":"corvane","account_bind_id":"3","is_admin":false})",
           {"设置为管理员", "取消授权"}},
          {"取消授权", "确认要取消授权？", "account_bind.cancel", R"({"appkey":"corvane","account_bind_id":"3"})", {"授权通过", "删除申请"}},
          {"授权通过", "确认要授权通过？", "account_bind.pass", R"({"appkey":"corvane","account_bind_id":"3"})", {"设置为管理员", "取消授权"}},
          {"取消授权", "确认要取消授权？", "account_bind.cancel", R"({"appkey":"corvane","account_bind_id":"3"})", {"授权通过", "删除申请"}},
          {"删除申请", "确认要删除申请？", "account.unbind", R"({"appkey":"corvane","account_bind_id":"3"})", {}}}},
        {"/client_mptessary_bind_detail", "1",
         {{"授权通过", "确认要授权通过？", "mptessary_bind.pass", R"({"appkey":"corvane","id":"1"})", {"开启消息提醒", "取消授权"}},
          {"开启消息提醒", "确认要开启消息提醒？", "mptessary_bind.message_notify", R"({"appkey":"corvane","id":"1","message_notify":true})",
           {"取消消息提醒", "取消授权"}},
          {"取消消息提醒", "确认要取消消息提醒？", "mptessary_bind.message_notify",
           R"({"appkey":"corvane","id":"1","message_notify":false})", {"开启消息提醒", "取消授权"}},
          {"取消授权", "确认要取消授权？", "mptessary_bind.cancel", R"({"appkey":"corvane","id":"1"})", {"授权通过", "删除申请"}}}},
        {"/client_mptessary_bind_detail", "1",
         {{"删除申请", "确认要删除申请？", "mptessary_bind.unbind", R"({"appkey":"corvane","id":"1"})", {}}}},
    };
    for (const Case &c : cases) {
        // The sandbox keeps no rules of its own: a cancelled request is made waiting again by hand.
        sandbox().setTenantRows("mptessary_bind", Row::array({request("1", 0, 0, false, "2025-03-02")}));
        auto *p = openDecision(QString::fromLatin1(c.route), Row::object({{"id", c.id}}));
        for (const Step &s : c.steps) {
            // Cleared for each step, so the two questions and the one posted body counted below
            // belong to this step alone.
            sandbox().clearRequests();
            ui->dialogs.clear();
            nav->clear();
            // Declining sends nothing.
            act(p, QString::fromUtf8(s.button), false);
            EXPECT_TRUE(sandbox().requests(s.method).empty()) << s.button;
            // The second press also shows that declining left the button where it was, since act()
            // fails when it cannot find it.
            act(p, QString::fromUtf8(s.button), true);
            // One question from the declined press and one from the confirmed press; the latter is
            // at index 1 and is the one compared.
            ASSERT_EQ(ui->dialogs.calls().size(), 2u) << s.button;
            EXPECT_EQ(ui->dialogs.calls()[1].text, QString::fromUtf8(s.question));
            const auto posted = bodies(s.method);
            ASSERT_EQ(posted.size(), 1u) << s.button;
            // Compared as text, so key order counts, and is_admin or message_notify must be a real
            // boolean.
            EXPECT_EQ(posted[0].dump(), s.body) << s.button;
            if (s.buttonsAfter.isEmpty()) {
                EXPECT_EQ(navCalls("pop").size(), 1u) << s.button;
                // The character after the slash tells the routes apart: 's' for the user binding,
                // 'c' for the mini-program one. After a deletion the page closes without reading
                // the request again. p is not touched in this branch, as the page may be gone.
                EXPECT_TRUE(sandbox().requests(c.route[1] == 's' ? "account_bind.get" : "mptessary_bind.get").empty()) << s.button;
            } else {
                EXPECT_TRUE(navCalls("pop").empty()) << s.button;
                EXPECT_SOON_EQ(buttonTexts(p), s.buttonsAfter) << s.button;
            }
        }
    }
}

// Covers three failures: a page opened without an id, an action the server refuses, and an action
// that succeeds but whose following read fails.
TEST_F(TenantDecisionTest, FailuresShowAndKeepThePage)
{
    // No id: nothing is asked for and the form stays empty; neither page offers a decision on a
    // request it could not read (the failure shows in place with its retry).
    struct Case {
        const char *route;
        const char *method;
        QStringList buttons;
    } cases[] = {{"/client_mptessary_bind_detail", "mptessary_bind.get", {}},
                 {"/saas_user_bind_detail", "account_bind.get", {}}};
    TenantDecisionPage *p = nullptr;
    for (const Case &c : cases) {
        // Without this the toast of the first page would satisfy the wait for the second.
        ui->overlay.clear();
        // Opened directly because openDecision() waits for a record, and none comes here.
        p = open<TenantDecisionPage>(QString::fromLatin1(c.route), Row::object());
        ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); })) << c.route;
        EXPECT_EQ(ui->overlay.toasts().last(), "缺少id参数");
        EXPECT_TRUE(sandbox().requests(c.method).empty()) << c.route;
        EXPECT_EQ(buttonTexts(p), c.buttons) << c.route;
        // The four labels left out turn a value into words and can show a text even for an empty
        // record, as a missing item_type reads as customer. The other fields must be blank.
        for (const auto &[label, text] : p->fieldTexts())
            if (label != "绑定类型" && label != "绑定状态" && label != "消息提醒" && label != "帐套员工类型") {
                EXPECT_TRUE(text.isEmpty()) << label.toStdString();
            }
    }

    // A refused action: its text shows, the record and buttons stay.
    ui->overlay.clear();
    p = openDecision("/saas_user_bind_detail", Row::object({{"id", "3"}}));
    failWith("account_bind.cancel", "没有管理该账套的权限");
    act(p, "取消授权", true);
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts().last(), "没有管理该账套的权限");
    EXPECT_EQ(buttonTexts(p), (QStringList{"设置为管理员", "取消授权"}));
    EXPECT_TRUE(navCalls("pop").empty());
    // A decision taken whose read of the request then fails: said as that read's failure, not as
    // the decision's, and the server holds the decision.
    sandbox().clearFaults();
    // Emptied so that the comparison of the whole toast list below proves exactly one message was
    // shown.
    ui->overlay.clear();
    sandbox::Fault busy;
    busy.errcode = 1;
    busy.errmsg = "服务器繁忙";
    // The fault strikes once. It is set after the page has loaded, so the read following the
    // decision uses it up and the later pull succeeds.
    busy.times = 1;
    sandbox().setFault(sandbox::Server::Tenant, "account_bind.get", busy);
    act(p, "设置为管理员", true);
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"已设置为管理员，但没有重新读取申请：服务器繁忙"});
    // The decision was posted once; the failed read did not cause it to be sent again.
    EXPECT_EQ(bodies("account_bind.admin").size(), 1u);
    // What the page showed was decided since: it offers no decision until the request is read,
    // and says in place why with its retry.
    EXPECT_EQ(buttonTexts(p), QStringList{});
    auto *failure = p->findChild<LoadFailureView *>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), QStringLiteral("没有重新读取申请：服务器繁忙\n点击重试（F5）"));
    // Read again (pulled), the request shows the decision the server holds.
    p->findChild<PullRefreshList *>()->beginRefresh();
    // The offer to withdraw administrator rights can only come from the newly read record, as the
    // buttons before the decision offered to grant them.
    EXPECT_TRUE(waitUntil([&] { return buttonTexts(p) == QStringList{"取消管理员", "取消授权"}; })) << buttonTexts(p).join('|').toStdString();
}

// Follows two decisions back to the list: a passed request replaces its row without a new query,
// while a deleted one makes the list query again.
TEST_F(TenantDecisionTest, TheMiniProgramListShowsWhatWasDecided)
{
    // With this option off, coming back from a detail does not by itself query the list, so a
    // changed row must come from what the detail reported.
    sandbox().setOption("list_requery_when_detailback", "false");
    sandbox().setTenantRows("mptessary_bind", Row::array({request("1", 0, 0, false, "2025-03-02"), request("2", 0, 0, false, "2025-03-03")}));
    auto pages = std::make_unique<PageNavigator>();
    auto *list = open<ListPage>("/client_mptessary_bind_list");
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 2; }));
    auto *state = list->state();

    // Passing a request puts the record as it now is in place of its row: no "未授权" any more.
    click(list->card(0));
    ASSERT_TRUE(waitUntil([&] { return pages->top && !sandbox().requests("mptessary_bind.get").empty(); }));
    auto *detail = qobject_cast<TenantDecisionPage *>(pages->top);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return !detail->record().empty(); }));
    act(detail, "授权通过", true);
    ASSERT_TRUE(waitUntil([&] { return buttonTexts(detail).contains("取消授权"); }));
    // Counted after the decision and before going back, as the base for both checks below:
    // unchanged after the pass, higher after the deletion.
    const size_t lists = sandbox().requests("mptessary_bind.list").size();
    pages->pop(std::nullopt); // back
    ASSERT_TRUE(waitUntil([&] { return !pages->top; }));
    // Leaves time for an unwanted reload to show up before the count is compared.
    testsupport::spin(50);
    EXPECT_EQ(rowValue(state->datas()[0], "state"), Row(1));
    EXPECT_FALSE(state->itemIsDraft(state->datas()[0]));
    EXPECT_EQ(sandbox().requests("mptessary_bind.list").size(), lists) << "put in place, not reloaded";

    // Deleting the other one reloads the list, where it is gone.
    click(list->card(1));
    ASSERT_TRUE(waitUntil([&] { return pages->top && qobject_cast<TenantDecisionPage *>(pages->top) &&
                                       !qobject_cast<TenantDecisionPage *>(pages->top)->record().empty(); }));
    act(qobject_cast<TenantDecisionPage *>(pages->top), "删除申请", true);
    // No pop here: the page closes by itself after the deletion, and the count must then exceed
    // the one taken earlier.
    ASSERT_TRUE(waitUntil([&] { return !pages->top && sandbox().requests("mptessary_bind.list").size() > lists; }));
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    EXPECT_EQ(state->rowCount(), 0) << "the one left is authorised and the list shows waiting ones";
}

// This list takes no report from its detail but queries again when the detail closes.
TEST_F(TenantDecisionTest, TheBindingsListReloadsWhenItsDetailCloses)
{
    auto pages = std::make_unique<PageNavigator>();
    auto *list = open<ListPage>("/saas_user_bind_list");
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 2; }));
    click(list->card(1)); // binding 3
    ASSERT_TRUE(waitUntil([&] { return pages->top && !qobject_cast<TenantDecisionPage *>(pages->top)->record().empty(); }));
    auto *detail = qobject_cast<TenantDecisionPage *>(pages->top);
    act(detail, "取消授权", true);
    ASSERT_TRUE(waitUntil([&] { return buttonTexts(detail).contains("授权通过"); }));
    pages->pop(std::nullopt);
    // Two queries in all: one on opening the list and one after the detail closed.
    ASSERT_TRUE(waitUntil([&] { return !pages->top && bodies("saas_user_bind.list").size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading(); }));
    EXPECT_EQ(rowValue(list->state()->datas()[1], "state"), Row(0));
    // The footer is drawn on the turn after the rows come.
    EXPECT_TRUE(waitUntil([&] { return list->footerCountLabel()->text().contains("已授权1个。"); }))
        << list->footerCountLabel()->text().toStdString();
}

// Hands the pages a recording sink in place of a list, to see what each reports when a decision is
// taken.
TEST_F(TenantDecisionTest, OnlyTheMiniProgramPageReportsToItsList)
{
    sandbox().setTenantRows("mptessary_bind", Row::array({request("1", 0, 0, false, "2025-03-02")}));
    RecordingSink sink;
    auto *p = openDecision("/client_mptessary_bind_detail", sink.args("1"));
    EXPECT_TRUE(sink.changes.empty()) << "loading alone changes nothing";
    act(p, "授权通过", true);
    ASSERT_EQ(sink.changes.size(), 1u);
    // The report carries the id and the record as it stands after the decision, which is what lets
    // a list replace its row in place.
    EXPECT_EQ(sink.changes[0]["type"], 1);
    EXPECT_EQ(sink.changes[0]["id"], "1");
    EXPECT_EQ(sink.changes[0]["data"]["state"], 1);
    act(p, "取消授权", true);
    // The sink is not cleared in between, so two means one report per decision.
    ASSERT_EQ(sink.changes.size(), 2u);

    // A sink of its own, so the changes recorded above cannot hide a report from this page.
    RecordingSink bindings;
    auto *b = openDecision("/saas_user_bind_detail", bindings.args("3"));
    act(b, "设置为管理员", true);
    EXPECT_TRUE(bindings.changes.empty()) << "its list reloads whatever happened";
}

// Passes when nothing crashes and the list opened anew fills with its two rows. The delays vary
// how far the reload has come when the list is left.
TEST_F(TenantDecisionTest, AListClosedWhileItReloadsAfterItsDetailEndsQuietly)
{
    for (int delay : {0, 5, 30}) {
        SCOPED_TRACE(delay);
        sandbox().clearRequests();
        // A new navigator for each round, so no page pushed in the round before is taken for the
        // current top.
        auto pages = std::make_unique<PageNavigator>();
        auto *list = open<ListPage>("/saas_user_bind_list");
        ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 2; }));
        click(list->card(1));
        ASSERT_TRUE(waitUntil([&] { return pages->top && !qobject_cast<TenantDecisionPage *>(pages->top)->record().empty(); }));
        pages->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !pages->top; }));
        testsupport::spin(delay);
        // The user leaves the list while it loads again and opens it anew: the old page goes, and
        // nothing it started may touch it or the new one afterwards.
        auto *again = open<ListPage>("/saas_user_bind_list");
        ASSERT_TRUE(waitUntil([&] { return !again->state()->isLoading() && again->state()->rowCount() == 2; }));
        // Gives late replies meant for the old page time to arrive while the new one is open.
        testsupport::spin(100);
    }
}
