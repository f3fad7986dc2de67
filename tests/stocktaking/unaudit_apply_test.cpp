// The un-audit requests against the sandbox: the editor's checks with their texts, the related
// bills named in the confirmations (with and without ids), add then set, 反审核 and its reload,
// delete, the rights, both pickers, the add icon over unsaved edits; the list, its filter and the
// bill type picker from both callers.
#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/stocktaking/unaudit_apply_detail_page.h"
#include "pages/client/bill/stocktaking/stocktaking_pages.h"
#include "pages/client/bill/stocktaking/unaudit_apply_list_page.h"
#include "pages/routes/route_table.h"
#include "utils/debounce.h"
#include "utils/http/http_util.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_card.h"
#include "widgets/messages/dialog_sheet.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using testsupport::runTask;
using json = sandbox::json;

namespace {

// Dialogs, toasts and navigation go to recorders here, so a test scripts the answer first, runs
// the action, and then reads what was asked, said or opened.
class UnauditTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // The debounce state outlives a test. Left over from an earlier one, it could swallow the
        // first action of this one.
        Util::debounceReset();
        // The route table must know the pages of this module before a test builds a page from a
        // route name.
        registerStocktakingPages();
        // FS0001 is open (state 0) and can be edited, deleted and carried out; FS0002 is already
        // carried out (state 1). Many tests below choose between them by id 1 or 2.
        ASSERT_TRUE(sandbox().loadEntity("unaudit_apply", json::parse(R"({"extra": {"code_prefix": "FS"}, "rows": [
            {"id": "1", "code": "FS0001", "state": 0, "bill_type_id": "1", "bill_type_name": "销售出库单",
             "route_page_name": "/client_sale_outbound_list", "bill_code": "XS0002", "bill_date": "2026-12-16",
             "cuser_name": "管理员", "remark": "改单"},
            {"id": "2", "code": "FS0002", "state": 1, "bill_type_id": "3", "bill_type_name": "店铺盘点单", "bill_code": "DP0003",
             "bill_date": "2026-12-02", "cuser_name": "管理员", "upuser_name": "林一", "unaudited_date": "2026-12-03"}]})")));
        // The related bills depend on the bill code: XS0002 has two receipts and a fee, XS0005 a
        // fee and no receipt key at all, and other codes get two empty lists, which means no
        // question.
        sandbox().setConfig("unaudit_bill_detail.get", json::parse(R"({"__cases__": [
            {"when": {"bill_type_id": "1", "bill_code": "XS0002"}, "data": {"receipt_ids": ["a", "b"], "fee_ids": ["c"]}},
            {"when": {"bill_type_id": "1", "bill_code": "XS0005"}, "data": {"fee_ids": ["F9"]}}],
            "__default__": {"receipt_ids": [], "fee_ids": []}})"));
        sandbox().clearRequests();
    }

    // On a time-out this returns false and fails nothing by itself, so callers wrap it in an
    // assertion where the test cannot go on without the condition.
    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }
    // The size and the route with its arguments are set before the page is shown, and onReady
    // comes last, when the page has what it needs to load. An id in the arguments opens a saved
    // request, none opens a new one.
    std::unique_ptr<BillMoneyEditorPage> openPage(Row args, int width = 1000)
    {
        auto page = std::unique_ptr<BillMoneyEditorPage>(static_cast<BillMoneyEditorPage *>(createUnauditApplyDetailPage()));
        page->resize(width, 700);
        page->setRoute(QStringLiteral("/client_unaudit_apply_detail"), args);
        page->show();
        page->onReady();
        return page;
    }
    // Unchecked cast: valid for the pages openPage builds, whose state is the un-audit request's.
    static UnauditApplyDetailPageState *req(BillMoneyEditorPage *page) { return static_cast<UnauditApplyDetailPageState *>(page->state()); }
    // A new request has no id in its record and is ready when editable; a saved one may stay
    // read-only, so there the id tells that the record has arrived.
    static bool ready(BillMoneyEditorPage *page)
    {
        return !page->state()->loading && (page->state()->editable || !rowText(page->state()->dataItem, "id").isEmpty());
    }
    // The bodies come in the order the server received them, so the last element belongs to the
    // latest request.
    std::vector<json> bodies(const std::string &method)
    {
        std::vector<json> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }
    // The history and add icons are left out, so the tests compare only the actions that work on
    // the open record.
    QStringList footerKeys(BillMoneyEditorPage *page)
    {
        // The rebuild is forced first, because a test may have changed the state a moment ago and
        // the buttons would still be those of the earlier state.
        page->rebuildNow();
        testsupport::spin(30); // buttons added to a shown bar show at the next turn of the loop
        QStringList out;
        for (const QString &k : page->actionKeys())
            if (k != QLatin1String("history") && k != QLatin1String("add"))
                out << k;
        return out;
    }
};

} // namespace

TEST_F(UnauditTest, ChecksBeforeSavingWithTheirTexts)
{
    struct Case {
        const char *bill;
        const char *toast;
    };
    // The second case has a bill but no type and still gets the text about the type, which shows
    // that the type is checked before the bill.
    const Case cases[] = {
        {"{}", "没有选择单据类型，不能保存"},
        {R"({"bill_code": "XS0002"})", "没有选择单据类型，不能保存"},
        {R"({"bill_type_id": "1", "bill_type_name": "销售出库单"})", "没有选择单据编号，不能保存"},
    };
    auto page = openPage(Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    EXPECT_EQ(footerKeys(page.get()), (QStringList{"cancel", "save"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bill);
        // The whole record is replaced, so nothing set by the previous case can satisfy a check of
        // this one.
        page->state()->dataItem = Row::parse(c.bill);
        overlay.clear();
        // The cases save one right after another on the same page; without the reset the debounce
        // could drop the second save and no toast would come.
        Util::debounceReset();
        runTask(page->state()->runAction(QStringLiteral("save")));
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_TRUE(sandbox().requests("unaudit_apply.add").empty());
        // The related bills are not asked for either: the checks on the page's own fields stop the
        // save before its first request.
        EXPECT_TRUE(sandbox().requests("unaudit_bill_detail.get").empty());
    }
}

// The related bills are read as a check of the save, under its wait: a read that times out is
// said once, in the save's dialog that says the request was not saved (no toast beside it, no
// mask of its own left), and nothing is posted.
TEST_F(UnauditTest, ARelatedBillsReadThatTimesOutIsSaidOnceAsTheSaveSaysIt)
{
    auto page = openPage(Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    BillCommonMixin *s = page->state();
    s->dataItem["bill_type_id"] = "1";
    s->dataItem["bill_type_name"] = "销售出库单";
    s->dataItem["bill_code"] = "XS0002";
    // The opening's one read (the user's rights) has come back: the silence below meets only the
    // save's read of the related bills.
    ASSERT_TRUE(waitUntilAnswered(QStringLiteral("app_user_perm.get")));
    // The server holds the read past the client's time-out.
    sandbox::Fault silent;
    // A held request is received but not answered, so the client runs into its own time-out. The
    // fault is used up after one request.
    silent.hold = true;
    silent.times = 1;
    sandbox().setFault(sandbox::Server::Client, "unaudit_bill_detail.get", silent);
    // Only the receive time is changed in the copy; the other time-outs keep their values. At 800
    // ms the test need not sit through the normal wait.
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 800;
    HttpUtil::setTimeouts(t);
    sandbox().clearRequests();
    overlay.clear();
    dialogs.clear();
    Util::debounceReset();
    runTask(s->runAction(QStringLiteral("save")));
    // The normal time-outs come back before the first assertion, since a failing one would leave
    // the test and the short time would stay for the tests after it.
    HttpUtil::resetTimeouts();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, "text");
    // Only the beginning is compared, as the reason after it is worded by the layer that reports
    // the time-out.
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据未保存：无法连接到服务器。\n原因："))) << dialogs.calls()[0].text.toStdString();
    EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(overlay.isLoadingVisible());
    // Exactly one read: a timed-out check is not quietly tried again within the same save.
    EXPECT_EQ(sandbox().requests("unaudit_bill_detail.get").size(), 1u);
    EXPECT_TRUE(sandbox().requests("unaudit_apply.add").empty());
    // The page stays in editing, so the entries are kept and the user can save again.
    EXPECT_TRUE(s->editable);
    // The server still holds the request. It is let go and the test waits until none runs, so that
    // no late answer meets a page that is gone.
    sandbox().release(sandbox::Server::Client, "unaudit_bill_detail.get");
    ASSERT_TRUE(waitUntilNoRequestRuns());
}

TEST_F(UnauditTest, RelatedBillsAreNamedBeforeSavingThenAddThenSet)
{
    struct Case {
        const char *code;
        const char *question; // nullptr: saved without a question
        bool consent;
    };
    // Three ways through the save: a question that is refused, a question that is accepted, and no
    // related bills and so no question. The second text names only the fees, since a kind without
    // ids is left out.
    const Case cases[] = {
        {"XS0002", "存在关联单据(回款单:[a,b]费用单:[c])，反审核会删除关联单据，确定要提交反审核申请[销售出库单XS0002]吗？", false},
        {"XS0005", "存在关联单据(费用单:[F9])，反审核会删除关联单据，确定要提交反审核申请[销售出库单XS0005]吗？", true},
        {"XS0001", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        auto page = openPage(Row::object());
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        BillCommonMixin *s = page->state();
        s->dataItem["bill_type_id"] = "1";
        s->dataItem["bill_type_name"] = "销售出库单";
        s->dataItem["bill_code"] = c.code;
        // The blanks around the remark are there on purpose: the posted body below has it trimmed.
        s->dataItem["remark"] = "  改单 ";
        dialogs.script(c.consent ? DialogAnswer::okay() : DialogAnswer::cancel());
        // The recorder keeps its calls across the cases, so a new question is recognised by the
        // count growing by one from here.
        const size_t dialogsBefore = dialogs.calls().size();
        sandbox().clearRequests();
        Util::debounceReset();
        runTask(s->runAction(QStringLiteral("save")));
        // One read with exactly the type id and the bill code, also in the case where nothing is
        // related and the user is asked nothing.
        EXPECT_EQ(bodies("unaudit_bill_detail.get"), (std::vector<json>{json({{"bill_type_id", "1"}, {"bill_code", c.code}})}));
        if (c.question) {
            ASSERT_EQ(dialogs.calls().size(), dialogsBefore + 1);
            EXPECT_EQ(dialogs.calls().back().text, QString::fromUtf8(c.question));
        } else {
            EXPECT_EQ(dialogs.calls().size(), dialogsBefore);
        }
        // XS0002 asks and is refused, so it is not saved; XS0005 asks and is accepted; XS0001 has
        // no question and is saved straight away.
        const bool saved = !c.question || c.consent;
        const auto adds = bodies("unaudit_apply.add");
        // This has to be an assertion that stops the test, as adds[0] is read below.
        ASSERT_EQ(adds.size(), saved ? 1u : 0u);
        if (!saved) {
            // A refused question changes nothing: no add is posted and the page goes on editing.
            EXPECT_TRUE(s->editable);
            continue;
        }
        // The fields list names just the keys found in data. The type's name is on the page too
        // but is not posted.
        EXPECT_EQ(adds[0], json::parse(std::string(R"({"appkey": "corvane", "fields": ["bill_type_id", "bill_code", "remark"],
            "data": {"bill_type_id": "1", "bill_code": ")") + c.code + R"(", "remark": "改单"}})"));
        // After the add the page takes the new id and loads the saved record, so the three
        // conditions together mark the end of the save and its reload.
        ASSERT_TRUE(waitFor([&] { return !s->editable && !s->loading && !s->id.isEmpty(); }));
        EXPECT_FALSE(rowText(s->dataItem, "code").isEmpty());
        EXPECT_FALSE(s->dataChanged);
        // Saved requests are edited and saved with their id.
        sandbox().setPerm("app_unaudit_apply_detail", json::parse(R"({"isadmin": true})"));
        // The page read its rights when it opened, so changing them on the server alone would not
        // reach it; they are put into the open page as well.
        s->perms = Row::parse(R"({"isadmin": true})");
        Util::debounceReset();
        runTask(s->runAction(QStringLiteral("edit")));
        ASSERT_TRUE(s->editable);
        // Saving again reads the related bills again, so the case with a fee is asked a second
        // time and needs this consent.
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        runTask(s->runAction(QStringLiteral("save")));
        const auto sets = bodies("unaudit_apply.set");
        ASSERT_EQ(sets.size(), 1u);
        // The id makes the difference between the two saves: the first goes to add without one,
        // the second to set with the id the server gave.
        EXPECT_EQ(sets[0]["id"], s->id.toStdString());
    }
}

TEST_F(UnauditTest, UnauditNamesRelatedBillsPostsStateAndReloads)
{
    struct Case {
        const char *code;
        const char *question;
    };
    // XS0002 has related bills and its question names them first; XS0003 falls under the default
    // answer with empty lists and gets the short question.
    const Case cases[] = {
        {"XS0002", "存在关联单据(回款单:[a,b]费用单:[c])，反审核会删除关联单据，确定要反审核[销售出库单XS0002]吗？"},
        {"XS0003", "确定要反审核[销售出库单XS0003]吗？"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // The previous case carried the request out, so it is loaded afresh with state 0 for each
        // bill code; otherwise the un-audit button would be missing.
        ASSERT_TRUE(sandbox().loadEntity("unaudit_apply", json::parse(std::string(R"({"rows": [{"id": "1", "code": "FS0001", "state": 0,
            "bill_type_id": "1", "bill_type_name": "销售出库单", "bill_code": ")") + c.code + R"("}]})")));
        auto page = openPage(Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        EXPECT_EQ(footerKeys(page.get()), (QStringList{"edit", "delete", "unaudit"}));
        // The same action runs twice, first refused and then accepted, which shows that the
        // question alone posts nothing.
        dialogs.script(DialogAnswer::cancel());
        Util::debounceReset();
        runTask(page->state()->runAction(QStringLiteral("unaudit")));
        EXPECT_EQ(dialogs.calls().back().text, QString::fromUtf8(c.question));
        EXPECT_TRUE(sandbox().requests("unaudit_apply.state").empty());
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        runTask(page->state()->runAction(QStringLiteral("unaudit")));
        // The log still covers the refused run, so a single body here means that only the accepted
        // one was posted. State 1 stands for carried out.
        EXPECT_EQ(bodies("unaudit_apply.state"), (std::vector<json>{json({{"id", "1"}, {"state", 1}})}));
        // The new state is read from the page's record, which is loaded again after the post; the
        // test waits for that to finish before looking at the buttons.
        ASSERT_TRUE(waitFor([&] { return rowInt(page->state()->dataItem, "state") == 1 && !page->state()->loading; }));
        // A request that was carried out offers no action on itself: no edit, no delete and no
        // second un-audit.
        EXPECT_TRUE(footerKeys(page.get()).isEmpty());
        // Emptied for the next case, whose check that a refused question posts nothing would
        // otherwise find this case's post.
        sandbox().clearRequests();
    }
    // A request without its kind's name or bill asks nothing and says why.
    struct Missing {
        const char *key;
        const char *toast;
    };
    // The loop goes through the two fields the question needs. Each is blanked on an otherwise
    // complete record, so the toast can only come from that field.
    for (const Missing &m : {Missing{"bill_type_name", "申请没有单据类型，不能反审核"}, Missing{"bill_code", "申请没有单据编号，不能反审核"}}) {
        SCOPED_TRACE(m.key);
        auto page = openPage(Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        // Only the copy on the page is blanked, after loading; the record on the server keeps its
        // value, so the next round starts complete.
        page->state()->dataItem[m.key] = "";
        // Loading the page has made requests of its own; from here on the log shows only what the
        // action does.
        sandbox().clearRequests();
        overlay.clear();
        const size_t before = dialogs.calls().size();
        Util::debounceReset();
        runTask(page->state()->runAction(QStringLiteral("unaudit")));
        EXPECT_EQ(dialogs.calls().size(), before);
        EXPECT_TRUE(sandbox().requests("unaudit_bill_detail.get").empty());
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(m.toast)});
    }
}

TEST_F(UnauditTest, DeleteConfirmsWithTheCodeAndCloses)
{
    auto page = openPage(Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
    dialogs.script(DialogAnswer::okay());
    runTask(page->state()->runAction(QStringLiteral("delete")));
    EXPECT_EQ(dialogs.calls().back().text, "确定要删除[FS0001]吗？");
    // The id alone is posted. The code is used for the question, where it tells the user which
    // request is meant.
    EXPECT_EQ(bodies("unaudit_apply.del"), (std::vector<json>{json({{"id", "1"}})}));
    // The editor closes itself after the delete, seen here as a pop recorded last by the
    // navigator.
    EXPECT_EQ(nav.calls().back().kind, "pop");
}

TEST_F(UnauditTest, RightsCountOnlyWhenTrue)
{
    struct Case {
        const char *perms;
        const char *id;
        QStringList footer;
        bool addIcon;
    };
    // Rights given as "true", 1 or "1" grant nothing. Otherwise set gives edit, state0 gives
    // un-audit and add gives the icon, while isadmin gives them all. In the last case request 2 is
    // carried out, so even an administrator has only the add icon.
    const Case cases[] = {
        {R"({"isadmin": true})", "1", {"edit", "delete", "unaudit"}, true},
        {R"({"set": "true", "del": 1, "state0": "1"})", "1", {}, false},
        {R"({"set": true, "add": true})", "1", {"edit"}, true},
        {R"({"state0": true})", "1", {"unaudit"}, false},
        {R"({"isadmin": true})", "2", {}, true}, // carried out
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.perms) + " " + c.id);
        // Set before the page is opened, because the rights are read while it opens.
        sandbox().setPerm("app_unaudit_apply_detail", json::parse(c.perms));
        auto page = openPage(Row(json{{"id", c.id}}));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        EXPECT_EQ(footerKeys(page.get()), c.footer);
        // The add icon is checked apart from the footer, as footerKeys leaves it out. It depends
        // on the right to add and not on the state of the open request.
        EXPECT_EQ(page->actionButton(QStringLiteral("add")) != nullptr, c.addIcon) << page->actionKeys().join(",").toStdString();
        EXPECT_EQ(page->printFooter()->isVisibleTo(page.get()), false);
    }
}

TEST_F(UnauditTest, KindPickerKeepsTheBillOnlyForTheSameListPage)
{
    struct Case {
        const char *picked;
        const char *billCode;
    };
    // The open request holds type 1 with the outbound list as its page. Type 2 names that same
    // page, so XS0002 stays although the type id changes; type 3 names the shop count list, so the
    // code is cleared.
    const Case cases[] = {
        {R"({"id": "2", "name": "公司出货单", "route_page_name": "/client_sale_outbound_list"})", "XS0002"},
        {R"({"id": "3", "name": "店铺盘点单", "route_page_name": "/client_shop_pdstock_list"})", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked);
        auto page = openPage(Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        // The request opens read-only; the picker is tried in editing, as a person would reach it.
        runTask(page->state()->runAction(QStringLiteral("edit")));
        ASSERT_TRUE(page->state()->editable);
        // Emptied so that the single call counted below is the picker.
        nav.clear();
        nav.scriptResult(Row::parse(c.picked));
        runTask(req(page.get())->selectBillType());
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_unaudit_bill_type_list");
        // Only enabled bill types are asked for, with the state as a number.
        EXPECT_EQ(nav.calls()[0].args["filter"], json({{"state", 1}}));
        // The type now held is passed as a list of ids, so that the picker can mark it as chosen.
        EXPECT_EQ(nav.calls()[0].args["selectedItems"], json::array({"1"}));
        const Row picked = Row::parse(c.picked);
        EXPECT_EQ(rowValue(page->state()->dataItem, "bill_type_id"), picked["id"]);
        EXPECT_EQ(rowValue(page->state()->dataItem, "bill_type_name"), picked["name"]);
        EXPECT_EQ(rowText(page->state()->dataItem, "bill_code"), QString::fromUtf8(c.billCode));
        EXPECT_TRUE(page->state()->dataChanged);
    }
}

TEST_F(UnauditTest, BillPickerOpensTheKindsOwnListByRouteName)
{
    auto page = openPage(Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    UnauditApplyDetailPageState *s = req(page.get());
    struct Case {
        const char *bill;
        const char *toast; // nullptr: the list opens
    };
    // No type at all and a type whose page is empty are told apart by their texts, and neither
    // opens a page. The third has both a type and a page and goes through.
    const Case cases[] = {
        {"{}", "选择单据类型后才能选择单据"},
        {R"({"bill_type_id": "5", "route_page_name": ""})", "没有配置单据类型路由页面"},
        {R"({"bill_type_id": "3", "route_page_name": "/client_shop_pdstock_list", "bill_code": "DP0001"})", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bill);
        s->dataItem = Row::parse(c.bill);
        overlay.clear();
        nav.clear();
        // The picked row carries more than the code, but the request takes over only the code as
        // its bill.
        nav.scriptResult(Row::parse(R"({"id": "7", "code": "DP0007", "shop_name": "解放路店"})"));
        runTask(s->selectBillCode());
        if (c.toast) {
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
            EXPECT_TRUE(nav.calls().empty());
            // Without this the checks on navigation below would read a call that was not made.
            continue;
        }
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_shop_pdstock_list");
        // openType 1 opens the list for picking. The chosen item is given by its bill code, not by
        // an id, since the request stores no id of the bill. State 1 limits the choice to audited
        // bills, the ones that can be un-audited.
        EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"openType": 1, "selectedItems": ["DP0001"],
            "filter": {"state": 1, "for": "unaudit_apply"}})"));
        EXPECT_EQ(rowText(s->dataItem, "bill_code"), "DP0007");
    }
    // The route a bill kind names is only ever a name of the route table: one the table lacks
    // opens the not-found page, never a path.
    EXPECT_TRUE(routes::builderFor(QStringLiteral("/client_shop_pdstock_list")) != nullptr);
    EXPECT_FALSE(routes::isKnownName(QStringLiteral("../../etc/passwd")));
    std::unique_ptr<Page> unknown(routes::buildPageForRoute(QStringLiteral("../../etc/passwd")));
    // Even for a name it does not know the table builds a page, so a caller gets an object to show
    // and not a null pointer.
    ASSERT_NE(unknown, nullptr);
    std::unique_ptr<Page> known(routes::buildPageForRoute(QStringLiteral("/client_shop_pdstock_list")));
    // The two pages are told apart by class name: if the unknown route had opened the real list,
    // both names would be the same.
    EXPECT_NE(QString::fromLatin1(unknown->metaObject()->className()), QString::fromLatin1(known->metaObject()->className()));
}

TEST_F(UnauditTest, AddIconAsksBeforeDroppingUnsavedEdits)
{
    sandbox().setPerm("app_unaudit_apply_detail", json::parse(R"({"isadmin": true})"));
    auto page = openPage(Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
    runTask(page->state()->runAction(QStringLiteral("edit")));
    page->state()->dataItem["remark"] = "改过";
    // The question depends on this flag and not on comparing the fields, so the test raises it
    // together with the direct change of the remark.
    page->state()->dataChanged = true;
    dialogs.script(DialogAnswer::cancel());
    runTask(page->state()->runAction(QStringLiteral("add")));
    EXPECT_EQ(dialogs.calls().back().text, "数据还没有保存，确定要退出吗？");
    // After a refusal the page is still on request 1 with the changed remark, so nothing of the
    // entry is lost.
    EXPECT_EQ(page->state()->id, "1");
    EXPECT_EQ(rowText(page->state()->dataItem, "remark"), "改过");
    dialogs.script(DialogAnswer::okay());
    runTask(page->state()->runAction(QStringLiteral("add")));
    // After consent the same page turns into a new request: it has no id and is open for entry.
    EXPECT_TRUE(page->state()->id.isEmpty());
    EXPECT_TRUE(page->state()->editable);
    // Without changes nothing is asked.
    const size_t asked = dialogs.calls().size();
    // The new request has no changes yet, so adding once more goes through without a dialog and
    // the count stays as it was.
    runTask(page->state()->runAction(QStringLiteral("add")));
    EXPECT_EQ(dialogs.calls().size(), asked);
}

TEST_F(UnauditTest, ScreensAtThreeWidths)
{
    for (const int width : {400, 800, 1280}) {
        // The empty id opens a new request, 1 an open one and 2 one that is carried out, so each
        // width is pictured in the three states of the editor.
        for (const char *id : {"", "1", "2"}) {
            auto page = openPage(Row(json{{"id", id}}), width);
            ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
            page->rebuildNow();
            // An empty id would leave a gap in the picture's name, so the new request is named
            // "new", as in unaudit_apply_new_400.
            EXPECT_FALSE(uitest::gallery::grab(page.get(), width, 640, QStringLiteral("unaudit_apply_%1_%2").arg(*id ? id : "new").arg(width))
                             .isEmpty());
        }
    }
}

// ---------------------------------------------------------------- lists

namespace {

class UnauditListTest : public UnauditTest
{
protected:
    // The result of the wait is not checked here; a list that did not settle shows up in the
    // caller's checks on requests and rows.
    void start(ListPageStateMixin &state, const Row &args = Row::object())
    {
        state.start(args, 1024);
        waitFor([&] { return !state.isLoading() && !state.isLoadingMore(); });
    }
};

} // namespace

TEST_F(UnauditListTest, FirstRequestHeaderItemsCardsAndDelete)
{
    struct Case {
        const char *args;
        const char *filter;
        QStringList items;
        const char *title;
    };
    // Browsing starts with this month's open requests. Picking has neither the state item nor a
    // state in its filter, and its title and "_type_" say that it selects.
    const Case cases[] = {
        {"{}", R"({"keywords": "", "date_type": "month", "state": "0"})", {"bill_type_id", "date_type", "state"}, "反审核申请单"},
        {R"({"openType": 1})", R"({"keywords": "", "_type_": "select", "date_type": "month"})", {"bill_type_id", "date_type"}, "选择反审核申请单"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        // Each case starts a new list state and must find just its own request in the log.
        sandbox().clearRequests();
        UnauditApplyListPageState state;
        start(state, Row::parse(c.args));
        const auto sent = bodies("unaudit_apply.list");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["filter"], json::parse(c.filter));
        EXPECT_EQ(sent[0]["app_id"], "unaudit_apply");
        // The list asks for its rights under app_unaudit_apply; the editor has a separate set
        // under app_unaudit_apply_detail.
        EXPECT_EQ(bodies("app_user_perm.get").at(0)["app_id"], "app_unaudit_apply");
        QStringList ids, names;
        for (const Row &item : state.headerItems()) {
            ids << rowText(item, "id");
            names << rowText(item, "name");
        }
        EXPECT_EQ(ids, c.items);
        EXPECT_EQ(names.first(), "全部类型");
        EXPECT_EQ(rowText(state.headerItems()[0]["tapParams"], "pageName"), "/client_unaudit_bill_type_list");
        EXPECT_EQ(state.appTitle(), QString::fromUtf8(c.title));
        // Only the browsing case has a third item. Its shown name 未处理 goes with the state "0" sent
        // in the first request.
        if (ids.size() == 3) {
            EXPECT_EQ(names[2], "未处理");
            QStringList choices;
            for (const Row &d : state.headerItems()[2]["datas"])
                choices << rowText(d, "name");
            EXPECT_EQ(choices, (QStringList{"全部状态", "已处理", "未处理"}));
        }
        state.dispose();
    }
    UnauditApplyListPageState state;
    // Both the state and the date limit are lifted, so that the open and the carried out request
    // come back in one list.
    start(state, Row::parse(R"({"state": "^#_all_#^", "date_type": ""})"));
    ASSERT_EQ(state.datas().size(), 2u);
    const Row open = state.datas()[0], done = state.datas()[1];
    // The title joins the type's name and the bill code, while the request's own code and date go
    // to the subtitle on two lines.
    EXPECT_EQ(state.itemTitle(open), "销售出库单 XS0002");
    EXPECT_EQ(state.itemSubTitle(open), "FS0001\n2026-12-16");
    EXPECT_EQ(state.itemTrailingTags(open).size(), 1);
    EXPECT_EQ(state.itemTrailingTags(open).value(0).text, "未处理");
    // Only an open request carries a tag. A carried out one has none, and it also has no swipe
    // action, as it can no longer be deleted.
    EXPECT_TRUE(state.itemTrailingTags(done).isEmpty());
    EXPECT_EQ(state.slidableActions(open).size(), 1);
    EXPECT_TRUE(state.slidableActions(done).isEmpty());
    state.dispose();
}

TEST_F(UnauditListTest, FilterPageHasTwoCodeFields)
{
    BillFilterPageState page(unauditApplyFilterDecl());
    EXPECT_EQ(page.title(), "反审核申请过滤条件");
    EXPECT_EQ(page.formFields(), (QStringList{"code", "bill_code"}));
    const auto fields = page.fieldSettings();
    EXPECT_EQ(fields.value("code").labelText, "申请单号");
    EXPECT_EQ(fields.value("bill_code").labelText, "单据编号");
    for (const char *key : {"code", "bill_code"}) {
        EXPECT_EQ(fields.value(key).maxLength, 20);
        EXPECT_FALSE(fields.value(key).readOnly);
        EXPECT_FALSE(fields.value(key).clearable);
    }
    // The list opens it and takes its map.
    UnauditApplyListPageState state;
    start(state);
    nav.scriptResult(Row::parse(R"({"code": "FS0001", "bill_code": ""})"));
    // The recorded navigator returns the map scripted above as if the filter page had been
    // confirmed, and the list then loads again with it.
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_unaudit_apply_filter");
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    const json filter = bodies("unaudit_apply.list").back()["filter"];
    EXPECT_EQ(filter["code"], "FS0001");
    // A field left empty on the filter page is sent as an empty text together with the filled one.
    EXPECT_EQ(filter["bill_code"], "");
    state.dispose();
}

TEST_F(UnauditListTest, BillTypePickerWithoutColumnsPermissionsOrDetail)
{
    // Two types are on and one (调拨单) is off, so the number of rows tells whether the state filter
    // reached the server: 2 with it, 3 without.
    ASSERT_TRUE(sandbox().loadEntity("unaudit_bill_type", json::parse(R"([
        {"id": "1", "name": "销售出库单", "state": 1, "route_page_name": "/client_sale_outbound_list"},
        {"id": "5", "name": "收款单", "state": 1, "route_page_name": ""},
        {"id": "6", "name": "调拨单", "state": 0, "route_page_name": "/client_warehouse_moveout_list"}])")));
    struct Case {
        const char *args;
        const char *filter;
        const char *title;
        size_t rows;
    };
    // As the editor opens it, as a two-step picker with no filter of its own (disabled kinds come
    // back too), and browsing.
    const Case cases[] = {
        {R"({"openType": 1, "selectType": 0, "selectedItems": [], "filter": {"state": 1}})",
         R"({"state": 1, "keywords": "", "_type_": "select"})", "选择单据类型", 2},
        {R"({"openType": 1, "selectType": 1, "selectedItems": [], "filter": {}, "appTitle": "选择单据类型"})",
         R"({"keywords": "", "_type_": "select"})", "选择单据类型", 3},
        {"{}", R"({"keywords": "", "state": "1"})", "反审核单据类型", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        sandbox().clearRequests();
        UnauditBillTypeListPageState state;
        start(state, Row::parse(c.args));
        const auto sent = bodies("unaudit_bill_type.list");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["filter"], json::parse(c.filter));
        // This list tells the server to leave out the column layout, since it shows cards only.
        EXPECT_EQ(sent[0]["nocolumns"], true);
        EXPECT_EQ(sent[0]["app_id"], "unaudit_bill_type");
        // Bill types have no rights of their own, so the list starts without asking for any.
        EXPECT_TRUE(sandbox().requests("app_user_perm.get").empty());
        EXPECT_EQ(state.appTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(state.datas().size(), c.rows);
        for (const Row &row : state.datas())
            EXPECT_TRUE(state.slidableActions(row).isEmpty());
        // Browsing, a tap opens nothing (there is no record page of a bill type).
        nav.clear();
        // Tapping is tried only when browsing, because in a picker a tap chooses the row.
        if (state.openType() == 0) {
            state.tapItem(0);
            // Navigation could be started a little later from the event loop; the short wait gives
            // it time to appear before the test says there was none.
            testsupport::spin(50);
            EXPECT_TRUE(nav.calls().empty());
        }
        state.dispose();
    }
}

TEST_F(UnauditListTest, PicturesOfTheListFilterAndPicker)
{
    for (const int width : {400, 800, 1280}) {
        for (const char *route : {"/client_unaudit_apply_list", "/client_unaudit_bill_type_list"}) {
            // Built from the route name, the way the application does it, which also covers the
            // registration of both lists.
            std::unique_ptr<Page> page(routes::buildPageForRoute(QString::fromLatin1(route)));
            Row args = Row::object();
            args["date_type"] = "";
            // The same arguments go to both lists; for the requests they lift the month and state
            // limits, so that rows of any date are in the picture.
            args["state"] = ListPageStateMixin::allId;
            page->setRoute(QString::fromLatin1(route), args);
            page->resize(width, 640);
            page->show();
            page->onReady();
            auto *list = static_cast<ListPage *>(page.get());
            ASSERT_TRUE(waitFor([&] { return !list->state()->isLoading() && !list->state()->isLoadingMore(); }));
            EXPECT_GT(list->state()->datas().size(), 0u);
            // The first eight characters, "/client_", are skipped, which gives names like
            // unaudit_apply_list_400 without a slash in them.
            EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("%1_%2").arg(QString::fromLatin1(route + 8)).arg(width)).isEmpty());
        }
    }
    FilterPage filter(new BillFilterPageState(unauditApplyFilterDecl()));
    filter.setRoute(QStringLiteral("/client_unaudit_apply_filter"), Row::parse(R"({"dataItem": {"code": "FS01"}})"));
    filter.resize(700, 640);
    filter.show();
    filter.onReady();
    QCoreApplication::processEvents();
    EXPECT_FALSE(testsupport::saveScreenshot(&filter, QStringLiteral("unaudit_apply_filter")).isEmpty());
}

// Both lists on a wide window without a column layout show cards, and the cards page on to the
// last row as they are scrolled (not only the first two pages).
TEST_F(UnauditListTest, CardsOfAWideWindowPageOnToTheLastRow)
{
    json types = json::array(), requests = json::array();
    // 55 rows at 20 a page make pages of 20, 20 and 15 rows, so a list that stops after its second
    // page would end at 40.
    for (int i = 1; i <= 55; ++i) {
        types.push_back({{"id", std::to_string(i)}, {"name", "单据类型" + std::to_string(i)}, {"state", 1},
                         {"route_page_name", "/client_sale_outbound_list"}});
        // The requests have state 0 and a date inside the month, because the list is opened with
        // its default view and would filter others out.
        requests.push_back({{"id", std::to_string(i)}, {"code", "FS" + std::to_string(1000 + i)}, {"state", 0},
                            {"bill_type_id", "1"}, {"bill_type_name", "销售出库单"}, {"bill_code", "XS" + std::to_string(i)},
                            {"bill_date", "2026-12-16"}});
    }
    ASSERT_TRUE(sandbox().loadEntity("unaudit_bill_type", types));
    ASSERT_TRUE(sandbox().loadEntity("unaudit_apply", requests));
    for (const char *route : {"/client_unaudit_bill_type_list", "/client_unaudit_apply_list"}) {
        SCOPED_TRACE(route);
        // The method whose requests are counted follows from the route: one that contains
        // bill_type belongs to the type list, the other to the requests.
        const std::string method =
            std::string(std::string(route).find("bill_type") != std::string::npos ? "unaudit_bill_type" : "unaudit_apply") + ".list";
        sandbox().clearRequests();
        std::unique_ptr<Page> page(routes::buildPageForRoute(QString::fromLatin1(route)));
        page->setRoute(QString::fromLatin1(route), Row::object());
        page->resize(1280, 640);
        page->show();
        page->onReady();
        auto *list = static_cast<ListPage *>(page.get());
        // The first page is complete with 20 cards; scrolling earlier would move a bar that has no
        // range yet.
        ASSERT_TRUE(waitFor([&] { return list->cardCount() == 20 && !list->state()->isLoading(); }));
        EXPECT_EQ(list->shownBody(), ListPage::Body::Cards);
        QScrollBar *bar = list->cardsArea()->verticalScrollBar();
        // Two rounds are enough for 55 rows (20 to 40, 40 to 55). The limit of six ends the loop
        // when a page does not come, and the count below then fails.
        for (int round = 0; round < 6 && list->cardCount() < 55; ++round) {
            const int before = list->cardCount();
            bar->setValue(bar->maximum());
            // The round waits for the cards to grow and the loading to end, because a scroll
            // during a running load need not start another one.
            waitFor([&] { return list->cardCount() > before && !list->state()->isLoadingMore(); }, 5000);
        }
        EXPECT_EQ(list->cardCount(), 55);
        std::vector<int> offsets;
        // A request without an offset is noted as -1, so it cannot be mistaken for the first page.
        for (const auto &r : sandbox().requests(method))
            offsets.push_back(r.jsonBody().value("offset", -1));
        // The exact list also rules out a page asked for twice and a fourth request after the
        // short last page.
        EXPECT_EQ(offsets, (std::vector<int>{0, 20, 40}));
    }
}

// ---------------------------------------------------------------- the list and its editor

namespace {

// The request list in the root window, with its real editor, pickers and dialogs, and with the
// option "list_requery_when_detailback" off: what the list shows after the editor is left comes
// only from what the editor told it.
class UnauditFlowTest : public UnauditTest
{
protected:
    void SetUp() override
    {
        UnauditTest::SetUp();
        // The flow leaves this module, for example to the outbound list where a bill is picked, so
        // the pages of the whole application are registered.
        registerAllPages();
        sandbox().setOption("list_requery_when_detailback", "false");
        // List and editor read their rights under different names, and the flow needs the buttons
        // of both.
        sandbox().setPerm("app_unaudit_apply", json::parse(R"({"isadmin": true})"));
        sandbox().setPerm("app_unaudit_apply_detail", json::parse(R"({"isadmin": true})"));
        ASSERT_TRUE(sandbox().loadEntity("unaudit_bill_type", json::parse(R"([
            {"id": "1", "name": "销售出库单", "state": 1, "route_page_name": "/client_sale_outbound_list"},
            {"id": "5", "name": "收款单", "state": 1, "route_page_name": ""},
            {"id": "6", "name": "调拨单", "state": 0, "route_page_name": "/client_warehouse_moveout_list"}])")));
        // Both requests are open and lie in the same month, so the list's default view shows the
        // two of them. Their types differ, which the test of the type filter uses.
        ASSERT_TRUE(sandbox().loadEntity("unaudit_apply", json::parse(R"({"extra": {"code_prefix": "FS"}, "rows": [
            {"id": "1", "code": "FS0001", "state": 0, "bill_type_id": "1", "bill_type_name": "销售出库单",
             "route_page_name": "/client_sale_outbound_list", "bill_code": "XS0002", "bill_date": "2026-12-16"},
            {"id": "3", "code": "FS0003", "state": 0, "bill_type_id": "3", "bill_type_name": "店铺盘点单",
             "route_page_name": "/client_shop_pdstock_list", "bill_code": "DP0003", "bill_date": "2026-12-15"}]})")));
        // The window is made only after the rows, rights and options are set, as the list starts
        // to load once it is opened.
        app = std::make_unique<MyApp>();
        app->resize(700, 760); // cards, also on the bill kind's own list
        app->show();
        // Keys go to the widget with the focus, and that exists only in an active window; leaving
        // the editor by Escape depends on it.
        QApplication::setActiveWindow(app.get());
        app->replaceAll(QStringLiteral("/client_unaudit_apply_list"));
        ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String("/client_unaudit_apply_list"); }));
        list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr);
        // The tests start from a list that is at rest with its two cards, so a later request is
        // known to come from their own actions.
        ASSERT_TRUE(waitFor([&] { return settled(list) && list->cardCount() == 2; }));
    }
    void TearDown() override
    {
        // The window goes first, with its pages, while the sandbox they talk to is still up.
        app.reset();
        // The root window's own dialogs and toasts went with it.
        Dialogs::install(&dialogs);
        Overlay::install(&overlay);
        UnauditTest::TearDown();
    }

    static bool settled(ListPage *page) { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }
    // The titles of the list's cards, in row order.
    QStringList cardTitles() const
    {
        // The titles are built from the rows the list holds, through the same function that titles
        // the cards, and follow the order of the rows.
        QStringList out;
        for (const Row &row : list->state()->datas())
            out << list->state()->itemTitle(row);
        return out;
    }
    // Clicks the card of the row with that value under `key` on the list on top; false when none.
    bool clickCard(const char *key, const char *value)
    {
        auto *top = qobject_cast<ListPage *>(app->currentPage());
        // Found by the lambda below and kept for the click after it. It stays null until a row
        // matches and its card has been built.
        QWidget *card = nullptr;
        if (!top || !waitFor([&] {
                // While the list loads, its cards may be replaced, so a card is looked up only
                // once loading has ended.
                if (!settled(top))
                    return false;
                // Row and card share the index: the card of the third row is card(2). If several
                // rows have the value, the last of them is clicked.
                for (int i = 0; i < top->state()->rowCount(); ++i)
                    if (rowText(top->state()->datas()[size_t(i)], key) == QLatin1String(value))
                        card = top->card(i);
                return card && card->isVisible();
            }))
            return false;
        QTest::mouseClick(card, Qt::LeftButton);
        return true;
    }
    // The request editor on top once it shows its record (or a new one).
    BillMoneyEditorPage *editor()
    {
        if (!waitFor([&] { return app->currentRoute() == QLatin1String("/client_unaudit_apply_detail"); }))
            return nullptr;
        auto *page = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
        if (!page || !waitFor([&] { return ready(page); }))
            return nullptr;
        // The buttons and header fields then match the loaded record, and the test can look for
        // them at once.
        page->rebuildNow();
        return page;
    }
    // Clicks 确定 on the dialog the root window shows.
    bool confirm()
    {
        DialogSheet *sheet = nullptr;
        // A click on a button that is still hidden or disabled would have no effect, so the dialog
        // must be there with its button visible and enabled.
        if (!waitFor([&] {
                return (sheet = app->findChild<DialogSheet *>()) != nullptr && sheet->okButton() && sheet->okButton()->isVisible()
                    && sheet->okButton()->isEnabled();
            }))
            return false;
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        return true;
    }
    // Escape on the editor: back to the list, which has done what it does on return.
    bool leaveEditor()
    {
        // If no widget has the focus, the key goes to the page itself, so Escape is not sent to a
        // null widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : app->currentPage(), Qt::Key_Escape);
        // The list may count as settled before its reload has begun, so callers that expect new
        // rows also wait for the number of list requests to grow.
        return waitFor([&] { return app->currentRoute() == QLatin1String("/client_unaudit_apply_list") && settled(list); });
    }
    // Taken before an action and compared after it, the number tells whether the list has asked
    // the server again.
    size_t listRequests() { return sandbox().requests("unaudit_apply.list").size(); }

    std::unique_ptr<MyApp> app;
    // The page belongs to the window; the pointer is valid only while app exists and the list
    // stays open in it.
    ListPage *list = nullptr;
};

} // namespace

// A request saved in its editor (another bill picked on the kind's own list), carried out there
// (反审核), or deleted there: the list shows it as it now is once the editor is left.
TEST_F(UnauditFlowTest, TheListHearsWhatItsEditorSavedDecidedAndDeleted)
{
    EXPECT_EQ(cardTitles(), (QStringList{"销售出库单 XS0002", "店铺盘点单 DP0003"}));

    // 编辑, another bill of the same kind, 保存 (no related bills: no question).
    ASSERT_TRUE(clickCard("code", "FS0001"));
    BillMoneyEditorPage *page = editor();
    ASSERT_NE(page, nullptr);
    // The button is awaited as visible, since a real mouse click has to land on it.
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) && page->actionButton(QStringLiteral("edit"))->isVisible(); }));
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    // The header fields are renewed for editing before one is clicked; in the read-only page the
    // bill field would not open the picker.
    page->rebuildNow();
    QTest::mouseClick(page->headerControl(QStringLiteral("bill_code")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String("/client_sale_outbound_list"); }));
    // The top page is now the outbound list, and the helper works on whichever list is on top. A
    // single click on the card picks the bill and returns to the editor.
    ASSERT_TRUE(clickCard("code", "XS0003"));
    ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "bill_code") == QLatin1String("XS0003"); }));
    page->rebuildNow();
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("save")) && page->actionButton(QStringLiteral("save"))->isVisible(); }));
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    // The save is over when the set was received and the page shows its record again, no longer in
    // editing. Leaving earlier could cut off the reload or bring up a question.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("unaudit_apply.set").size() == 1 && ready(page) && !page->state()->editable; }));
    // Counted before the editor is left, as the list may ask again the moment it comes back.
    size_t before = listRequests();
    ASSERT_TRUE(leaveEditor());
    // With the option for reloading on return switched off, this request can come only from the
    // editor having reported its save.
    ASSERT_TRUE(waitFor([&] { return listRequests() > before && settled(list); }));
    EXPECT_EQ(cardTitles(), (QStringList{"销售出库单 XS0003", "店铺盘点单 DP0003"}));

    // 反审核, confirmed: the request is dealt with and leaves the 未处理 list.
    Util::debounceReset();
    ASSERT_TRUE(clickCard("code", "FS0001"));
    // The first editor was left, so its pointer must not be used any more; the pointer is taken
    // again from the page now open.
    page = editor();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("unaudit")) && page->actionButton(QStringLiteral("unaudit"))->isVisible(); }));
    QTest::mouseClick(page->actionButton(QStringLiteral("unaudit")), Qt::LeftButton);
    ASSERT_TRUE(confirm());
    // Leaving the editor waits until the reloaded record shows state 1, so that the server has
    // finished the un-audit when the list asks again.
    ASSERT_TRUE(waitFor([&] { return rowInt(page->state()->dataItem, "state") == 1 && !page->state()->loading; }));
    before = listRequests();
    ASSERT_TRUE(leaveEditor());
    ASSERT_TRUE(waitFor([&] { return listRequests() > before && settled(list); }));
    // The default view asks for state 0 and the request now has state 1, so only the other one
    // remains.
    EXPECT_EQ(cardTitles(), (QStringList{"店铺盘点单 DP0003"}));

    // 删除, confirmed: the editor closes and the request is gone from the list.
    ASSERT_TRUE(clickCard("code", "FS0003"));
    page = editor();
    ASSERT_NE(page, nullptr);
    // This time the count is taken before the click: a delete closes the editor by itself, and the
    // list may have reloaded before the test gets another turn.
    before = listRequests();
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("delete")) && page->actionButton(QStringLiteral("delete"))->isVisible(); }));
    QTest::mouseClick(page->actionButton(QStringLiteral("delete")), Qt::LeftButton);
    ASSERT_TRUE(confirm());
    // Route, new request and end of loading are awaited together, as each of them can come true a
    // moment before the others.
    ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String("/client_unaudit_apply_list") && listRequests() > before && settled(list); }));
    EXPECT_TRUE(cardTitles().isEmpty());
    EXPECT_EQ(list->cardCount(), 0);
}

// The bill type item of the list's header offers the kinds that are on: its picker asks for the
// enabled ones and lists only those.
TEST_F(UnauditFlowTest, TheBillTypeItemOffersOnlyTheKindsThatAreOn)
{
    // The item is found by its text for no choice, 全部类型, which it shows until a type has been
    // picked.
    QToolButton *typeItem = nullptr;
    for (QToolButton *b : list->headerItemButtons())
        if (b->text().contains(QStringLiteral("全部类型")))
            typeItem = b;
    ASSERT_NE(typeItem, nullptr);
    // From here the log holds only the picker's request and then the one reload of the list, both
    // of which are counted below.
    sandbox().clearRequests();
    QTest::mouseClick(typeItem, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String("/client_unaudit_bill_type_list"); }));
    auto *picker = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(picker, nullptr);
    // A list that has not begun to load also looks settled, so the request itself must have been
    // seen as well.
    ASSERT_TRUE(waitFor([&] { return settled(picker) && !sandbox().requests("unaudit_bill_type.list").empty(); }));
    EXPECT_EQ(bodies("unaudit_bill_type.list").at(0)["filter"], json::parse(R"({"state": 1, "keywords": "", "_type_": "select"})"));
    QStringList names;
    for (const Row &row : picker->state()->datas())
        names << rowText(row, "name");
    // 调拨单 has state 0 and is missing, while 收款单 is offered although it names no list page: being
    // on is what counts here.
    EXPECT_EQ(names, (QStringList{"销售出库单", "收款单"}));
    testsupport::saveScreenshot(app.get(), QStringLiteral("unaudit_apply_list_type_picker"));
    // 确认选择 with 销售出库单 chosen: the list narrows to that kind.
    ASSERT_TRUE(clickCard("id", "1"));
    // Unlike the bill picker in the editor, a click on a card only marks the type here; it takes
    // effect with the confirm button.
    ASSERT_NE(picker->confirmButton(), nullptr);
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String("/client_unaudit_apply_list") && settled(list); }));
    // Exactly one reload follows the choice, so the number would also give away a list that asks
    // twice.
    ASSERT_TRUE(waitFor([&] { return bodies("unaudit_apply.list").size() == 1 && settled(list); }));
    // A missing key gives a null value, which differs from "1", so the check fails cleanly when
    // the type was not sent.
    EXPECT_EQ(bodies("unaudit_apply.list").back()["filter"].value("bill_type_id", json()), "1");
    EXPECT_EQ(cardTitles(), (QStringList{"销售出库单 XS0002"}));
    QStringList labels; // the header was built anew by the reload
    for (QToolButton *b : list->headerItemButtons())
        labels << b->text();
    EXPECT_TRUE(labels.join(QLatin1Char('|')).contains(QStringLiteral("销售出库单"))) << labels.join(QLatin1Char('|')).toStdString();
}

// A request for one's own audited outbound XS0003, asked by clicks: saved, it reads back whole
// (单据类型, 申请日期 today, 申请人 and its number, as the server joins and dates it), it is in the
// list's default view (本月, 未处理), and carried out (反审核) the outbound is no longer audited:
// the server's work, which the request then shows as 反审核人 and 反审核日期.
TEST_F(UnauditTest, ASavedRequestReadsBackWholeIsListedAndItsBillIsUnauditedOnceCarriedOut)
{
    // The request date and the un-audit date are both set by the server; the test expects this one
    // fixed day for both.
    const std::string today = "2026-12-17";
    auto page = openPage(Row::object());
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton(QStringLiteral("save")); }));
    // The picked row is scripted before the click, because the click opens the picker and the
    // navigator answers at once with what it has been given.
    auto click = [&](const char *key, const char *row) {
        nav.scriptResult(Row::parse(row));
        QTest::mouseClick(qobject_cast<QAbstractButton *>(page->headerControl(QString::fromLatin1(key))), Qt::LeftButton);
    };
    // The type comes first: without one the bill picker shows a toast and does not open.
    click("bill_type_id", R"({"id": "1", "name": "销售出库单", "route_page_name": "/client_sale_outbound_list"})");
    ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "bill_type_id") == "1"; }));
    click("bill_code", R"({"id": "3", "code": "XS0003"})");
    ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "bill_code") == "XS0003"; }));
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    // The add alone is not the end. The get after it must have come in as well, since the values
    // checked below are those the server joined to the record.
    ASSERT_TRUE(waitFor([&] { return !bodies("unaudit_apply.add").empty() && !page->state()->editable && ready(page.get())
                                     && !sandbox().requests("unaudit_apply.get").empty(); }));
    // A copy, so that it still holds the record as saved after the page has loaded the carried out
    // one.
    const Row saved = page->state()->dataItem;
    EXPECT_EQ(rowText(saved, "bill_type_name"), "销售出库单");
    EXPECT_EQ(rowText(saved, "bill_date").toStdString(), today);
    EXPECT_EQ(rowInt(saved, "state"), 0);
    EXPECT_FALSE(rowText(saved, "cuser_name").isEmpty());
    EXPECT_TRUE(rowText(saved, "code").startsWith(QStringLiteral("FS")));
    // Gives the text of a header field, or an empty text if the field is missing or hidden, so a
    // hidden field cannot pass as shown.
    auto shown = [&](const char *key) {
        auto *b = qobject_cast<QAbstractButton *>(page->headerControl(QString::fromLatin1(key)));
        return b && b->isVisibleTo(page.get()) ? b->text() : QString();
    };
    // The header is redrawn some time after the record changes, so these comparisons are given a
    // moment to come true.
    EXPECT_SOON_EQ(shown("bill_type_id"), QStringLiteral("销售出库单"));
    EXPECT_SOON_EQ(shown("bill_date").toStdString(), today);
    EXPECT_SOON_EQ(shown("code"), rowText(saved, "code"));
    testsupport::saveScreenshot(page.get(), QStringLiteral("unaudit_walk_saved"));

    // A fresh list with no arguments takes the default view, the one a user sees on opening it.
    UnauditApplyListPageState list;
    list.start(Row::object(), 1024);
    ASSERT_TRUE(waitFor([&] { return !list.isLoading() && !bodies("unaudit_apply.list").empty(); }));
    bool listed = false;
    // The new request is looked for by the code the server gave it; its place in the list does not
    // matter.
    for (const Row &row : list.datas())
        listed = listed || rowText(row, "code") == rowText(saved, "code");
    EXPECT_TRUE(listed) << bodies("unaudit_apply.list").back()["filter"].dump();

    // An assertion that stops the test, because the button clicked below would otherwise be a null
    // pointer.
    ASSERT_EQ(footerKeys(page.get()), (QStringList{"edit", "delete", "unaudit"}));
    dialogs.script(DialogAnswer::okay());
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("unaudit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rowInt(page->state()->dataItem, "state") == 1 && !page->state()->loading; }));
    EXPECT_EQ(dialogs.calls().back().text, QStringLiteral("确定要反审核[销售出库单XS0003]吗？"));
    EXPECT_FALSE(rowText(page->state()->dataItem, "upuser_name").isEmpty());
    // Only the first ten characters are compared, the date part: "2026-12-17 08:00:00" would be
    // cut to "2026-12-17".
    EXPECT_SOON_EQ(shown("unaudited_date").left(10).toStdString(), today);
    EXPECT_TRUE(footerKeys(page.get()).isEmpty());
    testsupport::saveScreenshot(page.get(), QStringLiteral("unaudit_walk_carried_out"));
    // The bill is read from the server's own rows, not through a page, since the effect of the
    // un-audit lies in another entity than the request.
    for (const auto &bill : sandbox().rows("sale_outbound"))
        if (bill.value("code", json()) == "XS0003") {
            EXPECT_EQ(bill["state"], 0);
        }
}

namespace {

// 反审核 is a write to a saved request as 审核 is: under its wait, and read back when its answer
// was lost, so that the page shows what the server did.
class UnauditSaveOutcomeTest : public UnauditTest
{
};

} // namespace

TEST_F(UnauditSaveOutcomeTest, AnUnauditWhoseAnswerWasLostReadsTheRequestBack)
{
    struct Case {
        bool done;        // the server carried the request out before the answer was lost
        const char *said; // the dialog after the question
    };
    // For the user both cases look alike at first, a write without an answer. Only reading the
    // request again tells them apart, and the dialog says which one it was.
    const Case cases[] = {
        {true, "反审核时服务器没有回应。服务器上这张单据（FS0001）已反审核。"},
        {false, "反审核时服务器没有回应。服务器上这张单据（FS0001）没有反审核；页面显示的是它现在的样子。"},
    };
    // A write whose connection dropped may still reach the server until its receive time-out
    // (the page reads again once it has passed): short here.
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.done);
        // The first case leaves the request carried out on the server, so it is set back to open
        // before each case.
        ASSERT_TRUE(sandbox().loadEntity("unaudit_apply", json::parse(R"({"rows": [{"id": "1", "code": "FS0001", "state": 0,
            "bill_type_id": "1", "bill_type_name": "销售出库单", "bill_code": "XS0003"}]})")));
        // A fault of an earlier case must not hit this one while its page is opening.
        sandbox().clearFaults();
        auto page = openPage(Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && footerKeys(page.get()).contains(QStringLiteral("unaudit")); }));
        sandbox::Fault lost;
        // With true the server does the work and then drops the connection; with false it drops
        // the connection before doing it. The client sees a lost answer both times.
        lost.afterHandling = c.done;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(sandbox::Server::Client, "unaudit_apply.state", lost);
        // Emptied so that the positions are fixed: call 0 is the question and call 1 the dialog
        // about the outcome.
        dialogs.clear();
        overlay.clear();
        dialogs.script(DialogAnswer::okay()); // 确定 on the question
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("unaudit")), Qt::LeftButton);
        // The second dialog comes after the wait and the reading back; the page must also be idle
        // again before its state and buttons are compared.
        ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() >= 2u && !page->state()->loading && !page->state()->isBusy(); }));
        EXPECT_EQ(dialogs.calls()[1].kind, "text");
        EXPECT_EQ(dialogs.calls()[1].text, QString::fromUtf8(c.said));
        // The wait said what it waited for, not a bare mask.
        EXPECT_TRUE(overlay.loadingsText().contains(QStringLiteral("正在反审核单据…"))) << overlay.loadingsText().toStdString();
        // The write is not sent a second time on its own: the page reads to find out what happened
        // and leaves a new try to the user.
        EXPECT_EQ(sandbox().requests("unaudit_apply.state").size(), 1u);
        // The page follows the server: state 1 if the work was done although the answer was lost,
        // 0 if it was not.
        EXPECT_EQ(rowInt(page->state()->dataItem, "state"), c.done ? 1 : 0);
        // If the request was not carried out, the button is still there and the user can try
        // again; if it was, the button is gone.
        EXPECT_EQ(footerKeys(page.get()).contains(QStringLiteral("unaudit")), !c.done);
    }
    // The short receive time applied to the whole process, so it is put back for the tests that
    // follow.
    HttpUtil::resetTimeouts();
}
