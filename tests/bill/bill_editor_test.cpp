// The goods bill editor against the sandbox: wire bodies of every bill method, confirmations, the
// action gate and the one-second window, permissions, the back guard and the bill-kind drop-down.
#include "bill_test_pages.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"

using testsupport::runTask;
using json = sandbox::json;

// Tests here drive a TestNoticeState through initState and runAction, wait for each coroutine with
// runTask, and then read what was recorded: the requests the sandbox server heard, the dialogs and
// toasts shown, and the navigator's moves. SetUp loads the two return notices that most of them
// open. A dialog's answer is queued with dialogs.script before the action that asks for it.
// Requests, dialogs and moves pile up within a test, so they are cleared right before the step
// whose calls are compared. A repeat of one action within a second is dropped, so
// Util::debounceReset stands wherever the same action must run twice.
class BillEditorPageTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // Bill 1 is a draft with one line, 3 pieces of size M at 12.5 and 20, which is where the
        // 37.5 and 60 of the load test come from. Bill 2 has neither a code nor lines, which the
        // delete test uses for its empty brackets. If the load fails, the fatal assertion in SetUp
        // keeps the test body from running against an empty table.
        ASSERT_TRUE(sandbox().loadEntity("customer_return_notice", json::parse(R"({
            "extra": {"code_prefix": "TH"},
            "rows": [
                {"id": "1", "code": "TH0001", "state": 0, "bill_date": "2026-12-01", "warehouse_id": "W1",
                 "customer_id": "C1", "customer_name": "岚曜服饰", "remark": "旧备注",
                 "sizes": [{"id": "G1", "sizes": ["S", "M"]}], "size_count": 2,
                 "detail": [{"id": "7", "code": "A7", "price": 12.5, "unit_price": 20, "size_count": 2,
                             "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}],
                             "remark": " 轻放 ",
                             "detail": [{"color_id": "red", "size_id": "M", "quantity": 3}]}]},
                {"id": "2", "state": 0, "detail": []}
            ]})")));
        // Signing in has made requests of its own. They are dropped here so that a test which
        // compares methods() without clearing first, such as the load test, sees the page's calls
        // alone.
        sandbox().clearRequests();
    }

    // The route arguments that open a bill. An empty text still puts the key there, and initState
    // takes that for a new bill just as it does a missing id.
    static Row args(const char *id)
    {
        Row a = Row::object();
        a["id"] = id;
        return a;
    }
    // A map from goods id to line, the shape that handedOver, setSelectedDatasMapData and
    // selectedDatasMap take. The id is written into the line as well, so that it agrees with its
    // key, and the quantity goes into the line's single cell, blue in S.
    static Row oneLine(const char *goodsId, int quantity)
    {
        Row m = Row::object();
        m[goodsId] = json::parse(R"({"price": 10, "unit_price": 15, "size_count": 1,
            "sizes": [{"id": "S", "group_id": "G1"}], "detail": [{"color_id": "blue", "size_id": "S"}]})");
        m[goodsId]["id"] = goodsId;
        m[goodsId]["detail"][0]["quantity"] = quantity;
        return m;
    }
    // The methods in the order the server heard them. Calls to other servers than Client are left
    // out, so an exact comparison says nothing about those.
    std::vector<std::string> methods()
    {
        std::vector<std::string> m;
        // The read before a new bill's post lets its result set go on its own, as soon as it has
        // its rows (the save does not wait for that): its place among the rest is the machine's,
        // and what it releases is the record save tests' business.
        for (const auto &r : sandbox().requests())
            if (r.server == sandbox::Server::Client && r.method != "rpt_table.dispose")
                m.push_back(r.method);
        return m;
    }
    // The JSON body of the index-th request of a method. When there was no such request the result
    // is a null value, and looking up a key in it gives null again, so a missing call shows as a
    // failed comparison and not as a read past the end.
    json body(const std::string &method, size_t index = 0)
    {
        const auto reqs = sandbox().requests(method);
        return index < reqs.size() ? reqs[index].jsonBody() : json();
    }
    // The questions asked so far, whatever was answered. Dialogs of kind "text" are skipped, so
    // refusals do not count here.
    std::vector<QString> confirms()
    {
        std::vector<QString> t;
        for (const auto &c : dialogs.calls())
            if (c.kind == QLatin1String("confirm"))
                t.push_back(c.text);
        return t;
    }
};

TEST_F(BillEditorPageTest, NewBillWithoutIdFetchesRightsThenSetsUpAndBecomesEditable)
{
    // Three ways to arrive without an id: no arguments at all, an empty object, and an id that is
    // an empty text. Each must end as the same new bill.
    for (Row a : {Row(), Row::object(), args("")}) {
        TestNoticeState page;
        sandbox().clearRequests();
        runTask(page.initState(a));
        // The rights are the one thing fetched. A customer_return_notice.get here would mean that
        // the page tried to load a bill that has no id.
        EXPECT_EQ(methods(), std::vector<std::string>{"app_user_perm.get"});
        EXPECT_EQ(body("app_user_perm.get")["app_id"], "app_customer_return_notice_detail");
        EXPECT_EQ(page.hooks, (QStringList{"extraInitState", "beforeDoAdd", "initAfterDoAdd"}));
        EXPECT_TRUE(page.editable);
        EXPECT_TRUE(page.isDraft());
        // A new bill can be neither edited, deleted nor audited, whatever the rights.
        EXPECT_TRUE(page.canAdd());
        EXPECT_FALSE(page.canEdit());
        EXPECT_FALSE(page.canDel());
        EXPECT_FALSE(page.canAudit());
    }
}

// Starting a new bill counts as the action "add", and a repeat of it on the same page within a
// second is normally dropped. The window is opened by hand for this page's token, so the test
// would end with a closed bill if start-up went through that check.
TEST_F(BillEditorPageTest, StartUpOfANewBillIsNeverDroppedByTheWindow)
{
    TestNoticeState page;
    Util::debounceEnded(QStringLiteral("add"), page.pageToken()); // a bill was started here a moment ago
    runTask(page.initState(Row::object()));
    EXPECT_TRUE(page.editable);
}

TEST_F(BillEditorPageTest, FailedSetUpOrRightsAreShownAndTheBillStaysClosed)
{
    TestNoticeState broken;
    // The two failures come at different depths. Here the rights are in and the set-up of the new
    // bill fails; below, the rights themselves fail, so beforeDoAdd and initAfterDoAdd are not
    // reached and extraInitState is the only hook recorded.
    broken.failInitAfterDoAdd = true;
    runTask(broken.initState(Row::object()));
    EXPECT_FALSE(broken.editable);
    EXPECT_EQ(overlay.toasts(), QStringList{"仓库未设置"});

    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "权限服务不可用";
    sandbox().setFault(sandbox::Server::Client, "app_user_perm.get", down);
    TestNoticeState page;
    runTask(page.initState(Row::object()));
    EXPECT_FALSE(page.editable);
    EXPECT_EQ(page.hooks, QStringList{"extraInitState"});
    // The overlay still holds the toast of the first page, so the last one is read.
    EXPECT_EQ(overlay.toasts().last(), "权限服务不可用");
}

TEST_F(BillEditorPageTest, LoadPutsTheLinesIntoTheStoreAndTheRecordIntoDataItem)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    EXPECT_EQ(methods(), (std::vector<std::string>{"app_user_perm.get", "customer_return_notice.get"}));
    EXPECT_EQ(body("customer_return_notice.get"), json::parse(R"({"id": "1"})"));
    EXPECT_EQ(page.hooks, (QStringList{"extraInitState", "afterReload:1"}));
    EXPECT_FALSE(page.editable);
    // Putting loaded lines into the store must not count as a change, although setting lines by
    // hand does, as the cancel test shows. Otherwise leaving a bill that was merely opened would
    // ask about unsaved data.
    EXPECT_FALSE(page.dataChanged);
    EXPECT_EQ(rowText(page.dataItem, "customer_name"), "岚曜服饰");
    EXPECT_EQ(page.goods.lines().ids(), QStringList{"7"});
    // The spaces around the remark survive the load.
    EXPECT_EQ(page.goods.billGoodsRemark("7"), " 轻放 ");
    EXPECT_EQ(page.goods.totalDatas().quantity, 3);
    // 3 pieces at the price of 12.5 make 37.5, and 3 at the unit price of 20 make 60.
    EXPECT_DOUBLE_EQ(page.goods.totalDatas().amount, 37.5);
    EXPECT_DOUBLE_EQ(page.goods.totalDatas().unitAmount, 60);
    // The record leaves with its lines.
    const Row leaving = page.recordForLeaving();
    // The cell's size is M, second in the group's S, M, so it leaves with 2: the order index
    // counts from one.
    EXPECT_EQ(leaving["detail"][0]["detail"][0]["size_ordidx"], 2);
    EXPECT_EQ(leaving["size_count"], 2);
}

TEST_F(BillEditorPageTest, SavingANewBillPostsAddThenSetWithTheIdOfTheFirstReply)
{
    TestNoticeState page;
    // Handed over before initState, because a new bill takes its first lines while it is being set
    // up. Without a line the save would be refused.
    page.handedOver = oneLine("9", 2);
    runTask(page.initState(Row::object()));
    // Both remarks are padded with spaces to show that they are treated differently: the bill's
    // own is trimmed in the post, the line's goes out as typed.
    page.dataItem["remark"] = "  到货后通知  ";
    page.goods.setBillGoodsRemarkContent("9", "  面料 ");
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    // The day's bills noted before the post (should its answer be lost, none of them is taken for
    // it), saved and read back, then what the kind's print setting says follows a save (the
    // notice's: preview, which reads print_must_audit and the setting for its parameters).
    EXPECT_EQ(methods(), (std::vector<std::string>{"customer_return_notice.list", "customer_return_notice.add",
                                                   "customer_return_notice.get", "print_setting.get", "option_setting.get",
                                                   "print_setting.get"}));
    // Fields without a value are sent as null and not left out, so "data" holds exactly the nine
    // keys that "fields" names. A line goes out with its id as goods_id and without sizes or
    // size_count, and its cell keeps the color, the size and the quantity of 2.
    EXPECT_EQ(body("customer_return_notice.add"), json::parse(R"({
        "appkey": "corvane",
        "fields": ["warehouse_id", "customer_id", "bill_date", "salesman_id", "return_mode_id", "outbound_mode",
                   "detail", "state", "remark"],
        "data": {"warehouse_id": "W1", "customer_id": null, "bill_date": "2026-12-17", "salesman_id": null,
                 "return_mode_id": null, "outbound_mode": null,
                 "detail": [{"goods_id": "9", "price": 10, "unit_price": 15, "discount": null, "delivery_date": null,
                             "remark": "  面料 ", "detail": [{"color_id": "blue", "size_id": "S", "quantity": 2}]}],
                 "state": 0, "remark": "到货后通知"}})"));
    // The table held bills 1 and 2, so the new one is 3. The page has to take this id from the
    // reply: the next save depends on it to post ".set" and not a second ".add".
    EXPECT_EQ(page.id, "3");
    EXPECT_EQ(rowText(page.dataItem, "code"), "TH1003");
    EXPECT_FALSE(page.editable);
    EXPECT_FALSE(page.dataChanged);

    // Edit and save again after the window: ".set" with the id.
    Util::debounceReset();
    runTask(page.runAction("edit"));
    ASSERT_TRUE(page.editable);
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    // No ".list" goes first this time. The bill has an id, so there is no need to tell it apart
    // from the day's other bills.
    EXPECT_EQ(methods(), (std::vector<std::string>{"customer_return_notice.set", "customer_return_notice.get", "print_setting.get",
                                                   "option_setting.get"}));
    EXPECT_EQ(body("customer_return_notice.set")["id"], "3");
    // Saving leaves the bill a draft; only the audit action posts state 1.
    EXPECT_EQ(body("customer_return_notice.set")["data"]["state"], 0);
}

TEST_F(BillEditorPageTest, EmptyGoodsRefuseTheSaveInATextDialog)
{
    // Zero counts as no goods at all, while a negative quantity is goods. A check written as "not
    // above zero" would pass the first half of this rule and break the second.
    for (int quantity : {-1, 0}) {
        TestNoticeState page;
        page.handedOver = oneLine("9", quantity);
        runTask(page.initState(Row::object()));
        sandbox().clearRequests();
        dialogs.clear();
        Util::debounceReset();
        runTask(page.runAction("save"));
        if (quantity == 0) {
            // The refusal comes before anything is sent, the day's list included.
            EXPECT_TRUE(methods().empty());
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls()[0].kind, "text");
            EXPECT_EQ(dialogs.calls()[0].text, "货品明细不能为空");
            EXPECT_TRUE(page.editable);
            EXPECT_TRUE(page.id.isEmpty());
        } else {
            // A quantity of -1 is a return line like any other.
            EXPECT_EQ(body("customer_return_notice.add")["data"]["detail"][0]["detail"][0]["quantity"], -1);
        }
    }
}

TEST_F(BillEditorPageTest, DoubleClickOnSavePostsOnce)
{
    TestNoticeState page;
    page.handedOver = oneLine("9", 1);
    runTask(page.initState(Row::object()));
    // The delay keeps the first save at the server while the next two actions are tried. It
    // applies once.
    sandbox::Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "customer_return_notice.add", slow);
    sandbox().clearRequests();
    // A QCoro task starts running when it is called and returns at its first wait, so the page is
    // already busy here, before anything awaits the task.
    QCoro::Task<bool> first = page.runAction("save");
    EXPECT_TRUE(page.isBusy());
    EXPECT_FALSE(runTask(page.runAction("save")));
    // The gate belongs to the page and not to one action: an audit is refused during a save just
    // as a second save is.
    EXPECT_FALSE(runTask(page.runAction("audit")));
    // The task can only be moved, and waiting for it here lets the held save finish before the
    // requests are counted.
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(sandbox().requests("customer_return_notice.add").size(), 1u);
    // Two bills from SetUp and the one added.
    EXPECT_EQ(sandbox().rows("customer_return_notice").size(), 3u);
}

TEST_F(BillEditorPageTest, SaveReplyWithoutIdKeepsTheKnownId)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    runTask(page.runAction("edit"));
    sandbox::Fault noId;
    // With errcode 0 the server's reply is a success, only its data lacks the id. The page must
    // not overwrite the id it knows with an empty one.
    noId.errcode = 0;
    noId.data = json::parse(R"({"code": "TH0001"})");
    noId.times = 1;
    sandbox().setFault(sandbox::Server::Client, "customer_return_notice.set", noId);
    runTask(page.runAction("save"));
    EXPECT_EQ(page.id, "1");
    EXPECT_EQ(rowText(page.dataItem, "id"), "1");
    Util::debounceReset();
    runTask(page.runAction("edit"));
    sandbox().clearRequests();
    runTask(page.runAction("save"));
    // If the id had been lost, this save would begin with the calls of a new bill, ".list" and
    // ".add".
    EXPECT_EQ(methods().front(), "customer_return_notice.set");
}

TEST_F(BillEditorPageTest, FailedSaveKeepsEditingInATextDialog)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    runTask(page.runAction("edit"));
    // Set by hand, since nothing was typed in this test. It must still be set after the refusal,
    // because the drop-down's question about unsaved data depends on it.
    page.dataChanged = true;
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "单据已被他人修改";
    sandbox().setFault(sandbox::Server::Client, "customer_return_notice.set", refused);
    runTask(page.runAction("save"));
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().kind, "text");
    // The refusal, then that what was typed stays and how to see the bill as the server holds it.
    EXPECT_EQ(dialogs.calls().back().text, "单据已被他人修改\n本页的修改没有保存，仍在本页上。按“取消”显示服务器上现在的这张单据，本页的修改不再保留。");
    EXPECT_TRUE(page.editable);
    EXPECT_TRUE(page.dataChanged);
    EXPECT_EQ(page.id, "1");
}

TEST_F(BillEditorPageTest, AuditConfirmsPostsStateOneAndLoadsAgain)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    // Answers are used up in the order they were queued: the first audit is cancelled, the second
    // confirmed.
    dialogs.script(DialogAnswer::cancel());
    dialogs.script(DialogAnswer::okay());
    runTask(page.runAction("audit"));
    // A cancelled question posts nothing.
    EXPECT_TRUE(sandbox().requests("customer_return_notice.state").empty());
    // The second audit follows at once, so the window is reset to keep it from being taken for a
    // repeat.
    Util::debounceReset();
    sandbox().clearRequests();
    runTask(page.runAction("audit"));
    EXPECT_EQ(confirms(), (std::vector<QString>{"确定要审核[TH0001]吗？", "确定要审核[TH0001]吗？"}));
    EXPECT_EQ(methods(), (std::vector<std::string>{"customer_return_notice.state", "customer_return_notice.get"}));
    EXPECT_EQ(body("customer_return_notice.state"), json::parse(R"({"id": "1", "state": 1})"));
    // The page learns its new state from the bill it has loaded again, and an audited bill can no
    // longer be edited.
    EXPECT_FALSE(page.isDraft());
    EXPECT_FALSE(page.canEdit());
}

// The window after an action stops only a repeat of that action within the second: 审核 right
// after 保存 runs, a second 审核 right after the first is dropped before its question.
TEST_F(BillEditorPageTest, OnlyARepeatOfTheSameActionWithinASecondIsDropped)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    // There is no debounceReset in this test on purpose: edit, save and audit run within one
    // second of each other, and all three must go through.
    runTask(page.runAction("edit"));
    runTask(page.runAction("save"));
    ASSERT_EQ(sandbox().requests("customer_return_notice.set").size(), 1u);
    dialogs.script(DialogAnswer::okay());
    runTask(page.runAction("audit"));
    EXPECT_EQ(confirms(), (std::vector<QString>{"确定要审核[TH0001]吗？"}));
    EXPECT_EQ(sandbox().requests("customer_return_notice.state").size(), 1u);
    // This answer is queued although no question is expected. Should the second audit run after
    // all, it would be confirmed and posted, and both counts below would be 2.
    dialogs.script(DialogAnswer::okay());
    runTask(page.runAction("audit"));
    EXPECT_EQ(confirms().size(), 1u);
    EXPECT_EQ(sandbox().requests("customer_return_notice.state").size(), 1u);
}

// A save that came to nothing (refused by its checks, or by the server) opens no window: pressed
// again at once it runs, as a cashier who closed its question means it to. One that saved opens
// it: a second 保存 within the second posts nothing more.
TEST_F(BillEditorPageTest, ASaveThatCameToNothingMayBePressedAgainAtOnce)
{
    struct Case {
        const char *name;
        // The quantity matters only when this is null, as a bill opened by id brings its own
        // lines.
        const char *id;  // the bill opened (edited), null: a new one with a line of `quantity`
        int quantity;
        bool refusedOnce; // the server refuses the first save
        QStringList dialogs;
        int posts;        // of both saves
    };
    // The saves are counted over both presses. Refused goods never reach the server, so 0. A
    // refusal by the server lets the second press post again, so 2. After a good save the second
    // press falls into the window, so 1.
    const Case cases[] = {
        {"refused by its goods", nullptr, 0, false, {"货品明细不能为空", "货品明细不能为空"}, 0},
        {"refused by the server", "1", 0, true, {"单据已被他人修改\n本页的修改没有保存，仍在本页上。按“取消”显示服务器上现在的这张单据，本页的修改不再保留。"}, 2},
        {"saved", "1", 0, false, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestNoticeState page;
        if (!c.id)
            page.handedOver = oneLine("9", c.quantity);
        runTask(page.initState(c.id ? args(c.id) : Row::object()));
        if (c.id)
            runTask(page.runAction("edit"));
        if (c.refusedOnce) {
            sandbox::Fault refused;
            refused.errcode = 1;
            refused.errmsg = "单据已被他人修改";
            refused.times = 1;
            sandbox().setFault(sandbox::Server::Client, "customer_return_notice.set", refused);
        }
        // Clears the windows left by opening and editing, so that whatever stops the second save
        // comes from the first.
        Util::debounceReset();
        dialogs.clear();
        sandbox().clearRequests();
        runTask(page.runAction("save"));
        // A save that succeeded has closed the editing. It is opened again so that the second save
        // is stopped by the window and not merely because the bill is no longer editable. After a
        // refusal the page is still editing and this is skipped.
        if (page.id == QLatin1String("1") && !page.editable)
            runTask(page.runAction("edit"));
        runTask(page.runAction("save"));
        QStringList texts;
        for (const auto &call : dialogs.calls())
            texts << call.text;
        EXPECT_EQ(texts.join('|').toStdString(), c.dialogs.join('|').toStdString());
        // A new bill posts ".add" and an opened one ".set", so the sum serves all the cases.
        EXPECT_EQ(sandbox().requests("customer_return_notice.set").size() + sandbox().requests("customer_return_notice.add").size(),
                  size_t(c.posts));
    }
}

TEST_F(BillEditorPageTest, DeleteConfirmsWithTheCodeAndClosesThePage)
{
    // Bill 2 has no code, and its question shows empty brackets instead of some word for null.
    struct Case {
        const char *id;
        const char *question;
    } cases[] = {{"1", "确定要删除[TH0001]吗？"}, {"2", "确定要删除[]吗？"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        TestNoticeState page;
        runTask(page.initState(args(c.id)));
        dialogs.clear();
        nav.clear();
        Util::debounceReset();
        dialogs.script(DialogAnswer::okay());
        sandbox().clearRequests();
        runTask(page.runAction("delete"));
        EXPECT_EQ(confirms(), std::vector<QString>{c.question});
        EXPECT_EQ(body("customer_return_notice.del")["id"], c.id);
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].kind, "pop");
    }
    // Both bills were deleted one after the other, so the table SetUp filled is empty.
    EXPECT_TRUE(sandbox().rows("customer_return_notice").empty());
}

TEST_F(BillEditorPageTest, FailedDeleteKeepsThePageOpen)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "单据已审核";
    sandbox().setFault(sandbox::Server::Client, "customer_return_notice.del", refused);
    // The question is confirmed, so the server's refusal is the one thing that keeps the page
    // open.
    dialogs.script(DialogAnswer::okay());
    runTask(page.runAction("delete"));
    EXPECT_TRUE(nav.calls().empty());
    // A failed delete is told in a toast, unlike a failed save, which opens a text dialog.
    EXPECT_EQ(overlay.toasts().last(), "单据已审核");
}

TEST_F(BillEditorPageTest, FinishAndVoidConfirmPostTheirFlagAndLoadAgain)
{
    struct Case {
        const char *action;
        const char *question;
        const char *method;
        const char *body;
    } cases[] = {
        {"finish", "确定要把当前单据设置为完成吗？", "sale_distribute.finish", R"({"id": "5", "finish": true})"},
        {"cancelBill", "确定要把当前单据设置为作废吗？", "sale_distribute.cancel", R"({"id": "5", "cancel": true})"},
    };
    // Replaces the rows of this kind with a single audited bill, which both cases use in turn.
    sandbox().setRows("sale_distribute", json::parse(R"([{"id": "5", "code": "PH5", "state": 1}])"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        TestNoticeState page(QStringLiteral("sale_distribute"));
        runTask(page.initState(args("5")));
        dialogs.clear();
        dialogs.script(DialogAnswer::okay());
        sandbox().clearRequests();
        runTask(page.runAction(c.action));
        EXPECT_EQ(confirms(), std::vector<QString>{c.question});
        // The bill is read back after the flag is posted, so the page shows the server's state and
        // not a guess of its own.
        EXPECT_EQ(methods(), (std::vector<std::string>{c.method, "sale_distribute.get"}));
        EXPECT_EQ(body(c.method), json::parse(c.body));
        EXPECT_FALSE(page.editable);
    }
}

TEST_F(BillEditorPageTest, CancelReloadsASavedBillAndDropsGoodsThatWereNeverSaved)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    runTask(page.runAction("edit"));
    // The new line is merged into a copy of the present map, because setting the map replaces all
    // the lines. The store then holds 3 + 4 = 7 pieces.
    Row map = page.goods.lines().toMap();
    map.update(oneLine("9", 4));
    page.goods.setSelectedDatasMapData(map);
    EXPECT_EQ(page.goods.lines().ids(), (QStringList{"7", "9"}));
    EXPECT_TRUE(page.dataChanged);
    runTask(page.runAction("cancel"));
    EXPECT_FALSE(page.editable);
    EXPECT_EQ(page.goods.lines().ids(), QStringList{"7"});
    EXPECT_EQ(page.goods.totalDatas().quantity, 3);

    // A new bill's cancel closes the page.
    TestNoticeState fresh;
    runTask(fresh.initState(Row::object()));
    nav.clear();
    runTask(fresh.runAction("cancel"));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, "pop");
}

TEST_F(BillEditorPageTest, AnOlderLoadIsDroppedWhenEditingBeganMeanwhile)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    sandbox().setRows("customer_return_notice", json::parse(R"([{"id": "1", "code": "TH0001", "remark": "服务器上的", "detail": []}])"));
    sandbox::Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "customer_return_notice.get", slow);
    // The read is on its way once this returns, and the delay leaves time for editing to begin
    // before its answer comes.
    QCoro::Task<void> load = page.reload();
    page.setEditable(true);
    page.dataItem["remark"] = "正在输入";
    runTask(std::move(load));
    EXPECT_EQ(rowText(page.dataItem, "remark"), "正在输入");
    EXPECT_EQ(page.goods.lines().ids(), QStringList{"7"});
}

TEST_F(BillEditorPageTest, BackGuardAsksOnlyWhileEditing)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    EXPECT_TRUE(runTask(page.onWillPop()));
    EXPECT_TRUE(dialogs.calls().empty());
    // Nothing has been changed here. Being in edit mode is enough for the guard to ask, unlike the
    // drop-down, which asks about unsaved changes.
    page.setEditable(true);
    dialogs.script(DialogAnswer::cancel());
    // False keeps the page open, true lets it go.
    EXPECT_FALSE(runTask(page.onWillPop()));
    dialogs.script(DialogAnswer::okay());
    EXPECT_TRUE(runTask(page.onWillPop()));
    EXPECT_EQ(confirms(), (std::vector<QString>{"当前处于编辑状态，确定要退出吗？", "当前处于编辑状态，确定要退出吗？"}));
}

TEST_F(BillEditorPageTest, RightsAllowOnlyOnBooleanTrue)
{
    struct Case {
        const char *perms;
        // What each right opens: add for canAdd, set for canEdit, del for canDel, state1 for
        // canAudit and change_bill_date for canChangeBillDate; isadmin opens all five. The last
        // case holds texts and the number 1, and none of them may count as true.
        bool add, edit, del, audit, date;
    } cases[] = {
        {R"({"isadmin": true})", true, true, true, true, true},
        {R"({"add": true, "set": true})", true, true, false, false, false},
        {R"({"del": true, "state1": true, "change_bill_date": true})", false, false, true, true, true},
        {R"({"isadmin": "true", "add": 1, "set": "true", "del": 1, "state1": "1"})", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        // Set before initState, which is when the page fetches its rights.
        sandbox().setPerm("app_customer_return_notice_detail", json::parse(c.perms));
        TestNoticeState page;
        // A saved draft is opened because a new bill refuses edit, delete and audit whatever the
        // rights are.
        runTask(page.initState(args("1")));
        EXPECT_EQ(page.canAdd(), c.add);
        EXPECT_EQ(page.canEdit(), c.edit);
        EXPECT_EQ(page.canDel(), c.del);
        EXPECT_EQ(page.canAudit(), c.audit);
        EXPECT_EQ(page.canChangeBillDate(), c.date);
    }
}

TEST_F(BillEditorPageTest, BillDateRunsFromNineteenHundredToNineNineNineNine)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    QList<QDate> seen;
    std::optional<QDate> answer = QDate(9999, 1, 1);
    // Stands in for the calendar and notes the three dates it is given. It reads the answer by
    // reference, so changing that variable later changes what the next call returns.
    page.dateChooser = [&](QDate initial, QDate first, QDate last) -> QCoro::Task<std::optional<QDate>> {
        seen << initial << first << last;
        co_return answer;
    };
    runTask(page.selectFieldDate());
    // The calendar opens on the bill's own date, and comparing the whole list also shows that it
    // was asked once.
    EXPECT_EQ(seen, (QList<QDate>{QDate(2026, 12, 1), QDate(1900, 1, 1), QDate(9999, 1, 1)}));
    EXPECT_EQ(rowText(page.dataItem, "bill_date"), "9999-01-01");
    // An empty answer means the calendar was left without a choice, and the date stays as it was.
    answer.reset();
    runTask(page.selectFieldDate());
    EXPECT_EQ(rowText(page.dataItem, "bill_date"), "9999-01-01");
}

TEST_F(BillEditorPageTest, PickerCopiesTheChoiceOnlyWhileEditing)
{
    TestNoticeState page;
    runTask(page.initState(args("1")));
    int selected = 0;
    auto pick = [&] {
        Row extra = Row::object();
        // Maps a field of the bill to a field of the chosen record: the record's discount is to
        // land in customer_discount.
        extra["customer_discount"] = "discount";
        runTask(page.selectSimpleItem("customer_id", "customer_name", "/customer_list", [&](const Row &) { ++selected; },
                                      extra));
    };
    pick();
    EXPECT_TRUE(nav.calls().empty());
    page.setEditable(true);
    // The list is left without a choice: the bill keeps its customer and the callback does not
    // run.
    nav.scriptResult(std::nullopt);
    pick();
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(rowText(page.dataItem, "customer_id"), "C1");
    // One move, though the picker was tried twice, since the first try came before editing and
    // opened nothing.
    ASSERT_EQ(nav.calls().size(), 1u);
    // The present customer goes along as the selected item.
    EXPECT_EQ(nav.calls()[0].args, json::parse(R"({"openType": 1, "selectType": 0, "selectedItems": ["C1"], "filter": {"state": 1}})"));
    nav.scriptResult(json::parse(R"({"id": "C2", "name": "北辰", "discount": 0.9})"));
    pick();
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(rowText(page.dataItem, "customer_id"), "C2");
    EXPECT_EQ(rowText(page.dataItem, "customer_name"), "北辰");
    EXPECT_EQ(page.dataItem["customer_discount"], 0.9);
}

TEST_F(BillEditorPageTest, PayDataLinesAreWrittenAndReadByPayWay)
{
    TestNoticeState page;
    // A pay way without a line reads as null, which keeps it apart from an amount of 0.
    EXPECT_TRUE(page.getPayDataAmount("-express-").is_null());
    page.setPayDataAmount("-express-", 12);
    EXPECT_EQ(page.dataItem["pay_datas"], json::parse(R"([{"id": "-express-", "amount": 12.0}])"));
    // The same pay way twice: writing changes the first line and leaves the second at 2, and
    // reading takes the first too, so a value written is the value read back.
    page.dataItem["pay_datas"] = json::parse(R"([{"id": "A", "amount": 1}, {"id": "A", "amount": 2}])");
    page.setPayDataAmount("A", 5);
    EXPECT_EQ(page.dataItem["pay_datas"][0]["amount"], 5.0);
    EXPECT_EQ(page.dataItem["pay_datas"][1]["amount"], 2);
    EXPECT_EQ(page.getPayDataAmount("A"), 5.0);
    EXPECT_TRUE(page.getPayDataAmount("B").is_null());
}

TEST_F(BillEditorPageTest, DropDownSwitchesKindAskingFirstWithUnsavedChanges)
{
    TestNoticeState page(QStringLiteral("purchase_inbound"));
    runTask(page.initState(Row::object()));
    ASSERT_TRUE(page.appBar.showsDropDown());
    const Row items = page.appBar.dropDownHeaderItems();
    EXPECT_EQ(items, json::parse(R"([
        {"id": "purchase_inbound", "name": "采购收货", "routeName": "/client_purchase_inbound_detail", "arguments": {}},
        {"id": "purchase_outbound_return", "name": "采购退货", "routeName": "/client_purchase_outbound_return_detail", "arguments": {}}])"));
    EXPECT_EQ(page.appBar.currentDropDownHeaderItem(), items[0]);
    page.dataChanged = true;
    // Choosing the kind already shown does nothing, not even ask, although there are unsaved
    // changes.
    runTask(page.appBar.chooseDropDownItem(items[0]));
    EXPECT_TRUE(dialogs.calls().empty());
    dialogs.script(DialogAnswer::cancel());
    runTask(page.appBar.chooseDropDownItem(items[1]));
    EXPECT_TRUE(nav.calls().empty());
    dialogs.script(DialogAnswer::okay());
    runTask(page.appBar.chooseDropDownItem(items[1]));
    EXPECT_EQ(confirms(), (std::vector<QString>{"数据还没有保存，确定要退出吗？", "数据还没有保存，确定要退出吗？"}));
    ASSERT_EQ(nav.calls().size(), 1u);
    // The other kind takes this page's place, so the way back does not lead to the bill just given
    // up.
    EXPECT_EQ(nav.calls()[0].kind, "pushReplacement");
    EXPECT_EQ(nav.calls()[0].route, "/client_purchase_outbound_return_detail");

    // History opens the kind's list on top; a kind without items shows its plain title.
    runTask(page.appBar.toHistory());
    EXPECT_EQ(nav.calls().back().route, "/client_purchase_inbound_list");
    TestNoticeState notice;
    EXPECT_FALSE(notice.appBar.showsDropDown());
    EXPECT_EQ(notice.appBar.appTitleText(), "退货通知");
}

// The receiving side of 复制到: one handed record taken by kinds that declare different copy keys.
TEST_F(BillEditorPageTest, ACopiedBillLeavesEachKindsCopyKeysBehind)
{
    // One record holding a value for every key the cases look at, so that a key absent afterwards
    // was removed by the kind and not missing from the start.
    const char *const handed = R"({"id": "5", "code": "XS5", "state": 1, "finished": 1, "cuser_name": "林一",
        "customer_id": "C1", "bill_date": "2020-01-01", "pay_datas": [{"id": "cash", "amount": 8}], "received_money": 8,
        "distribute_id": "D1", "distribute_code": "PH1", "moveout_id": "M1", "moveout_code": "DC1",
        "detail": [{"id": "9"}], "sizes": [], "size_count": 1})";
    struct Case {
        const char *kind;
        const char *gone;    // keys the new bill starts without
        const char *cleared; // keys the new bill starts with as empty texts
        const char *kept;    // keys it keeps as handed
    } cases[] = {
        {"order", "id code state finished cuser_name", "", "customer_id pay_datas distribute_id moveout_id"},
        {"sale_outbound", "id code state pay_datas received_money", "distribute_id distribute_code",
         "customer_id finished cuser_name moveout_id"},
        {"shop_movein", "", "moveout_id moveout_code", "id code state finished customer_id pay_datas distribute_id"},
        {"customer_return_notice", "", "", "id code state finished cuser_name pay_datas distribute_id moveout_id"},
    };
    const QString today = QStringLiteral("2026-12-17");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        TestNoticeState page{QString::fromLatin1(c.kind)};
        const Row record = Row::parse(handed);
        // The record and its lines travel apart: the bill's fields in dataItem, the goods in
        // selectedDatasMap.
        page.routeArgs["dataItem"] = record;
        page.routeArgs["selectedDatasMap"] = oneLine("9", 3);
        ASSERT_TRUE(page.takeCopiedBill());
        // Dropped for every kind, since the goods store holds the lines from now on.
        for (const char *key : {"detail", "sizes", "size_count"})
            EXPECT_FALSE(page.dataItem.contains(key)) << key;
        // The copy is dated today, not 2020-01-01 as the handed bill was.
        EXPECT_EQ(rowText(page.dataItem, "bill_date"), today);
        EXPECT_EQ(page.goods.totalDatas().quantity, 3);
        for (const QString &key : QString::fromLatin1(c.gone).split(' ', Qt::SkipEmptyParts))
            EXPECT_FALSE(page.dataItem.contains(toStd(key))) << key.toStdString();
        for (const QString &key : QString::fromLatin1(c.cleared).split(' ', Qt::SkipEmptyParts))
            EXPECT_EQ(page.dataItem[toStd(key)], "") << key.toStdString();
        // The list of kept keys may name only keys the handed record holds, as the comparison
        // looks each of them up there.
        for (const QString &key : QString::fromLatin1(c.kept).split(' ', Qt::SkipEmptyParts))
            EXPECT_EQ(page.dataItem[toStd(key)], record[toStd(key)]) << key.toStdString();
    }
    // No bill handed: nothing changes.
    TestNoticeState page;
    page.dataItem["customer_id"] = "C2";
    EXPECT_FALSE(page.takeCopiedBill());
    EXPECT_EQ(page.dataItem["customer_id"], "C2");
}

// 新增 on a saved bill opens the new bill in its place for the same list: the list that opened the
// saved bill hears of the new one's save and shows it on the way back.
TEST_F(BillEditorPageTest, ANewBillStartedOnASavedOneBelongsToTheSameList)
{
    TestNoticeState page;
    Row args = Row::object();
    // Marks the list the page was opened from. The local variable hides the fixture's helper of
    // the same name.
    args["_fromState"] = 42;
    runTask(page.initState(args));
    nav.clear();
    page.startNewBill();
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("pushReplacement"));
    // The mark alone goes along. With no id among the arguments, the page opened next starts as a
    // new bill.
    EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"_fromState": 42})"));
}
