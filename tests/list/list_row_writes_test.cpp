// A list row's 删除 and 审核 whose answer is lost or late, against the sandbox: the wait says what
// it waits for and offers 停止等待, what the server holds is read back and said as the bill's own
// page says it, and the list then shows the rows as the server holds them. Each write goes out once.
#include "list/simple_list_fixture.h"

#include "common/test_support.h"
#include "common/window_mask.h"
#include "utils/http/http_util.h"

#include <QElapsedTimer>

using namespace simplelisttest;
using testsupport::runTask;

namespace {

// The demo's fee DF0002 (id "2"), a draft of 解放路店.
constexpr const char *kFeeId = "2";

class ListRowWriteOutcomeTest : public SimpleListFixture
{
protected:
    void SetUp() override
    {
        SimpleListFixture::SetUp();
        testsupport::setWriteSilence(300);
        // A write whose answer was lost may reach the server until the receive time-out: short
        // here, so that waiting it out is part of the test.
        HttpTimeouts t = HttpUtil::timeouts();
        t.receiveMs = kReceiveMs;
        HttpUtil::setTimeouts(t);
    }
    void TearDown() override
    {
        HttpUtil::resetTimeouts();
        SimpleListFixture::TearDown();
    }
    static constexpr int kReceiveMs = 3000;
    // What the list's writes show, on a window's mask too, where the clerk stops them.
    const testsupport::WindowMask mask{ui.overlay};

    // The fee's row as the list shows it now, or null when the list has none.
    static Row shownRow(const ListPageStateMixin &state, const char *id)
    {
        for (const Row &row : state.datas())
            if (rowText(row, "id") == QLatin1String(id))
                return row;
        return Row();
    }
    static bool held(const char *id, const sandbox::json &rows)
    {
        for (const auto &row : rows)
            if (row.value("id", std::string()) == id)
                return true;
        return false;
    }
    // The row's write that `start` begins once its question is answered 确定, held by the server
    // (which then does it and loses its answer, when `lost`), and its wait stopped once it offers
    // 停止等待; the task runs on.
    QCoro::Task<void> startedAndStopped(const char *method, bool lost, const std::function<QCoro::Task<void>()> &start)
    {
        sandbox::Fault paused;
        paused.hold = true;
        paused.afterHandling = lost;
        paused.dropConnection = lost;
        paused.times = 1;
        sandbox().setFault(sandbox::Server::Client, method, paused);
        sandbox().clearRequests();
        ui.dialogs.clear();
        ui.overlay.clear();
        ui.dialogs.script(DialogAnswer::okay());
        QCoro::Task<void> writing = start();
        EXPECT_TRUE(waitFor([&] { return ui.overlay.loadingCancelText() == QStringLiteral("停止等待"); }));
        mask.clickStop();
        return writing;
    }
};

} // namespace

// The answer of a row's write is lost, before or after the server acted: after the question
// (answered 确定), one post, then the read-back says what the server holds in the words of the
// bill's own page, and the list shows the rows anew, as the server holds them.
TEST_F(ListRowWriteOutcomeTest, ALostAnswerIsReadBackAndTheListShowsTheRowAsTheServerHoldsIt)
{
    struct Case {
        const char *name;
        const char *method;
        bool audit;          // else a delete
        bool serverActed;    // the answer was lost after the server did it
        const char *said;    // the dialog after the read-back (nullptr: not checked word for word)
        bool rowListed;      // the row is still in the list afterwards
        int stateShown;      // its state there
    };
    const Case cases[] = {
        {"a delete the server never got", "shop_fee.del", false, false,
         "删除时服务器没有回应。服务器上这张单据（DF0002）现在还在，没有删除；页面显示的是它现在的样子。", true, 0},
        {"an audit the server did", "shop_fee.state", true, true, "审核时服务器没有回应。服务器上这张单据（DF0002）已审核。", true, 1},
        {"an audit the server never got", "shop_fee.state", true, false,
         "审核时服务器没有回应。服务器上这张单据（DF0002）没有审核；页面显示的是它现在的样子。", true, 0},
        // What the read-back of a record that is gone says is the road's; the list shows it gone.
        {"a delete the server did", "shop_fee.del", false, true, nullptr, false, 0},
    };
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("shop_fee", demoFees);
        ShopFeeListPageState state;
        startAndWait(state);
        const Row before = shownRow(state, kFeeId);
        ASSERT_TRUE(before.is_object());
        ASSERT_EQ(rowInt(before, "state"), 0);
        sandbox::Fault lost;
        lost.dropConnection = true;
        lost.afterHandling = c.serverActed;
        lost.times = 1;
        sandbox().setFault(sandbox::Server::Client, c.method, lost);
        sandbox().clearRequests();
        ui.dialogs.clear();
        ui.overlay.clear();
        ui.dialogs.script(DialogAnswer::okay());
        QElapsedTimer took;
        took.start();
        runTask(c.audit ? state.doAudit(before) : state.doDelete(before));
        ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
        const qint64 tookMs = took.elapsed();

        EXPECT_EQ(ui.overlay.calls().empty() ? QString() : ui.overlay.calls().front().text,
                  c.audit ? QStringLiteral("正在审核单据…") : QStringLiteral("正在删除单据…"));
        ASSERT_EQ(sandbox().requests(c.method).size(), 1u);
        const std::size_t reads = sandbox().requests("shop_fee.get").size();
        if (c.serverActed) {
            // What the first read shows is done for sure.
            EXPECT_EQ(reads, 1u) << "the server's record was not read back once";
        } else {
            // Not done proves nothing while the write may still arrive: the outcome is said only
            // after the receive time-out, from a read then.
            EXPECT_GE(tookMs, kReceiveMs);
            EXPECT_GE(reads, 1u);
            EXPECT_LE(reads, 2u);
        }
        const QStringList said = ui.dialogs.texts();
        ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
        if (c.said) {
            EXPECT_EQ(said[0], QString::fromUtf8(c.said));
        } else {
            EXPECT_FALSE(said[0].contains(QStringLiteral("没有删除"))) << said[0].toStdString();
        }
        // The list asked the server anew and shows what it holds.
        EXPECT_EQ(sandbox().requests("shop_fee.list").size(), 1u);
        EXPECT_EQ(held(kFeeId, sandbox().rows("shop_fee")), c.rowListed);
        const Row after = shownRow(state, kFeeId);
        ASSERT_EQ(after.is_object(), c.rowListed);
        if (c.rowListed) {
            EXPECT_EQ(rowInt(after, "state"), c.stateShown);
        }
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join('|').toStdString();
        EXPECT_FALSE(ui.overlay.isLoadingVisible());
        state.dispose();
        sandbox().clearFaults();
    }
}

// The server is slow with a row's audit: after the same silence as a save the wait offers
// 停止等待; stopped, it says that the audit may have been done and that the list will ask again
// once the request ended, and it does: the audit the server then did is said and shown. An audit
// of the same row tapped meanwhile says why nothing happens; one of another row goes.
TEST_F(ListRowWriteOutcomeTest, AStoppedWaitSaysWhatItDoesNotKnowAndTheListShowsTheOutcomeOnceTheRequestEnded)
{
    ShopFeeListPageState state;
    startAndWait(state);
    const Row fee = shownRow(state, kFeeId);
    ASSERT_TRUE(fee.is_object());
    sandbox::Fault slow;
    slow.hold = true;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_fee.state", slow);
    sandbox().clearRequests();
    ui.dialogs.clear();
    ui.overlay.clear();
    ui.dialogs.script(DialogAnswer::okay());
    QCoro::Task<void> auditing = state.doAudit(fee);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_fee.state").empty(); }));
    ASSERT_TRUE(waitFor([&] { return ui.overlay.loadingCancelText() == QStringLiteral("停止等待"); }));
    EXPECT_EQ(ui.overlay.loadingText(), QStringLiteral("正在审核单据…\n服务器还没有回应，仍在等待"));
    // What it said first, from the record: on a busy computer the silence may pass before a look.
    EXPECT_TRUE(ui.overlay.showedInOrder({{QStringLiteral("正在审核单据…"), QString()},
                                          {QStringLiteral("正在审核单据…\n服务器还没有回应，仍在等待"), QStringLiteral("停止等待")}}))
        << ui.overlay.loadingsText().toStdString();
    ASSERT_NO_FATAL_FAILURE(mask.clickStop());
    ASSERT_TRUE(waitFor([&] { return !ui.dialogs.texts().isEmpty(); }));
    EXPECT_EQ(ui.dialogs.texts()[0], QStringLiteral("单据（DF0002）可能已审核：已停止等待，但审核请求已发给服务器，还没有收到它的回应。\n"
                                              "有了回应会再告诉您。"));
    EXPECT_TRUE(waitFor([&] { return !state.isLoading() && !ui.overlay.isLoadingVisible(); }, 5000)) << "the list stayed covered after 停止等待";
    // Another audit while this one runs on: of the same row, nothing is asked or posted, and the
    // tap is told why, naming the audit on its way; of another row (DF0004, a draft too), it goes:
    // asked, posted, shown done.
    const Row other = shownRow(state, "4");
    ASSERT_TRUE(other.is_object());
    ASSERT_EQ(rowInt(other, "state"), 0);
    size_t asked = ui.dialogs.calls().size();
    ui.overlay.clear();
    runTask(state.doAudit(fee));
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("上一次审核单据（DF0002）还没有收到回应，可能已完成。\n收到回应之前不能再审核。")});
    EXPECT_EQ(ui.dialogs.calls().size(), asked);
    EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 1u);
    ui.dialogs.script(DialogAnswer::okay());
    runTask(state.doAudit(other));
    ASSERT_EQ(ui.dialogs.calls().size(), asked + 1);
    EXPECT_EQ(ui.dialogs.calls()[asked].text, QStringLiteral("确定要审核[DF0004]吗？"));
    ASSERT_EQ(sandbox().requests("shop_fee.state").size(), 2u);
    EXPECT_EQ(sandbox().requests("shop_fee.state")[1].jsonBody(), sandbox::json::parse(R"({"id": "4", "state": 1})"));
    EXPECT_TRUE(waitFor([&] { return !state.isLoading() && rowInt(shownRow(state, "4"), "state") == 1; }));

    sandbox().release(sandbox::Server::Client, "shop_fee.state");
    runTask(std::move(auditing));
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    ASSERT_EQ(ui.dialogs.texts().size(), 2) << ui.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(ui.dialogs.texts()[1], QStringLiteral("服务器已回应：这张单据（DF0002）已审核。"));
    EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 2u);
    EXPECT_EQ(rowInt(shownRow(state, kFeeId), "state"), 1);
    state.dispose();
}

// A row's 删除 whose wait was stopped is settled only once its request ended, which may be long
// after the tap: meanwhile the user audits another bill of the list. The server then deletes the
// fee and its answer is lost; the read back finds it gone, and what is said then, over a list that
// has shown other work since, names the bill it means.
TEST_F(ListRowWriteOutcomeTest, ALateOutcomeOfARowsDeleteNamesItsBill)
{
    ShopFeeListPageState state;
    startAndWait(state);
    const Row fee = shownRow(state, kFeeId);
    const Row other = shownRow(state, "4"); // DF0004, a draft too
    ASSERT_TRUE(fee.is_object());
    ASSERT_TRUE(other.is_object());
    ASSERT_EQ(rowInt(other, "state"), 0);
    QCoro::Task<void> deleting = startedAndStopped("shop_fee.del", true, [&] { return state.doDelete(fee); });
    ASSERT_TRUE(waitFor([&] { return !ui.dialogs.texts().isEmpty(); }));
    EXPECT_EQ(ui.dialogs.texts()[0], QStringLiteral("单据（DF0002）可能已删除：已停止等待，但删除请求已发给服务器，还没有收到它的回应。\n"
                                              "有了回应会再告诉您。"));
    ASSERT_TRUE(waitFor([&] { return !state.isLoading() && !ui.overlay.isLoadingVisible(); }, 5000)) << "the list stayed covered after 停止等待";

    // Another bill audited meanwhile: asked, done, shown.
    ui.dialogs.script(DialogAnswer::okay());
    runTask(state.doAudit(other));
    ASSERT_TRUE(waitFor([&] { return !state.isLoading() && rowInt(shownRow(state, "4"), "state") == 1; }));
    ASSERT_EQ(ui.dialogs.texts().size(), 1) << ui.dialogs.texts().join('|').toStdString();

    sandbox().release(sandbox::Server::Client, "shop_fee.del");
    runTask(std::move(deleting));
    ASSERT_TRUE(waitFor([&] { return !state.isLoading() && !ui.overlay.isLoadingVisible(); }));
    ASSERT_EQ(ui.dialogs.texts().size(), 2) << ui.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(ui.dialogs.texts()[1], QStringLiteral("删除时服务器没有回应。这张单据（DF0002）已经不在服务器上，删除已完成。"));
    EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 1u);
    EXPECT_FALSE(held(kFeeId, sandbox().rows("shop_fee")));
    EXPECT_FALSE(shownRow(state, kFeeId).is_object());
    EXPECT_EQ(rowInt(shownRow(state, "4"), "state"), 1);
    state.dispose();
}

// A row's 审核 whose answer was lost after the server did it: the read-back finds it done, and
// the list then reads its rows anew, which a slow server holds. The list goes meanwhile (Esc
// leaves a list through its own read): the outcome was said before that read, once.
TEST_F(ListRowWriteOutcomeTest, ALateOutcomeIsSaidBeforeTheListReadsItsRowsAgain)
{
    ShopFeeListPageState state;
    startAndWait(state);
    const Row fee = shownRow(state, kFeeId);
    ASSERT_TRUE(fee.is_object());
    sandbox::Fault lost;
    lost.afterHandling = true;
    lost.dropConnection = true;
    lost.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_fee.state", lost);
    sandbox::Fault slow;
    slow.hold = true;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_fee.list", slow);
    sandbox().clearRequests();
    ui.dialogs.clear();
    ui.dialogs.script(DialogAnswer::okay());
    QCoro::Task<void> auditing = state.doAudit(fee);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_fee.list").empty() || ui.dialogs.texts().size() > 0; }));
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("审核时服务器没有回应。服务器上这张单据（DF0002）已审核。")})
        << "not said before the list read its rows again";
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_fee.list").empty(); }));
    state.dispose();
    sandbox().release(sandbox::Server::Client, "shop_fee.list");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(100);
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("审核时服务器没有回应。服务器上这张单据（DF0002）已审核。")});
    EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 1u);
}

// A row's 审核 whose wait the user stopped, and the list left before the write ended: its answer,
// when it comes, is said over the window, naming the bill it means; one whose answer was lost is
// read back first. Nothing is said twice.
TEST_F(ListRowWriteOutcomeTest, TheOutcomeOfAWriteWhoseListWentIsSaidOverTheWindowNamingItsBill)
{
    struct Case {
        const char *name;
        bool lost; // the answer lost after the server did it
        const char *said;
    };
    const Case cases[] = {
        {"answered", false, "服务器已回应：这张单据（DF0002）已审核。"},
        {"its answer lost", true, "审核时服务器没有回应。服务器上这张单据（DF0002）已审核。"},
    };
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("shop_fee", demoFees);
        ShopFeeListPageState state;
        startAndWait(state);
        const Row fee = shownRow(state, kFeeId);
        ASSERT_TRUE(fee.is_object());
        QCoro::Task<void> auditing = startedAndStopped("shop_fee.state", c.lost, [&] { return state.doAudit(fee); });
        ASSERT_TRUE(waitFor([&] { return ui.dialogs.texts().size() == 1 && !state.isLoading(); }));
        ASSERT_TRUE(ui.dialogs.texts()[0].startsWith(QStringLiteral("单据（DF0002）可能已审核：已停止等待"))) << ui.dialogs.texts().join('|').toStdString();
        state.dispose();
        sandbox().release(sandbox::Server::Client, "shop_fee.state");
        ASSERT_TRUE(waitFor([&] { return ui.dialogs.texts().size() >= 2; })) << "nothing said once the write ended";
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(100);
        EXPECT_EQ(ui.dialogs.texts().size(), 2) << ui.dialogs.texts().join('|').toStdString();
        EXPECT_EQ(ui.dialogs.texts().value(1), QString::fromUtf8(c.said));
        EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 1u);
        EXPECT_EQ(sandbox().requests("shop_fee.get").size(), c.lost ? 1u : 0u);
    }
}

// A row's 删除 whose wait the user stopped: the stop's word is read, and the list reads its rows
// anew, on a slow server. The server answers the delete meanwhile, and the user leaves the list
// during that read (Esc leaves a list through its own read): the list is no longer there to say
// what became of the delete, and it is said over the window, once.
TEST_F(ListRowWriteOutcomeTest, AStoppedDeleteAnsweredWhileTheListReadsItsRowsIsSaidOnceTheListWent)
{
    ShopFeeListPageState state;
    startAndWait(state);
    const Row fee = shownRow(state, "4"); // DF0004, a draft
    ASSERT_TRUE(fee.is_object());
    sandbox::Fault slow;
    slow.hold = true;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_fee.list", slow);
    QCoro::Task<void> deleting = startedAndStopped("shop_fee.del", false, [&] { return state.doDelete(fee); });
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_fee.list").empty(); }));
    ASSERT_EQ(ui.dialogs.texts().size(), 1) << ui.dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(ui.dialogs.texts()[0].startsWith(QStringLiteral("单据（DF0004）可能已删除：已停止等待"))) << ui.dialogs.texts()[0].toStdString();

    sandbox().release(sandbox::Server::Client, "shop_fee.del");
    ASSERT_TRUE(sandbox().waitUntilHandled("shop_fee.del", 1, 5000));
    testsupport::spin(200);
    EXPECT_EQ(ui.dialogs.texts().size(), 1) << "said while the list, which says it, still stands: " << ui.dialogs.texts().join('|').toStdString();
    state.dispose();
    sandbox().release(sandbox::Server::Client, "shop_fee.list");
    ASSERT_TRUE(waitFor([&] { return ui.dialogs.texts().size() >= 2; })) << "nothing said once the list went";
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_EQ(ui.dialogs.texts(), (QStringList{ui.dialogs.texts().value(0), QStringLiteral("服务器已回应：这张单据（DF0004）已删除。")}));
    EXPECT_FALSE(held("4", sandbox().rows("shop_fee")));
    EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 1u);
}

// A row's 删除 whose wait the user stopped, then refused by the server: a refusal is the server's
// own word that it did not delete, whatever a read of the record shows after it (here the read
// answers that it holds no such record, as a report's rows may not be read back). Said once, as a
// refusal, never as a delete done.
TEST_F(ListRowWriteOutcomeTest, AStoppedDeleteTheServerRefusedIsSaidAsRefusedWhateverItsReadShows)
{
    ShopFeeListPageState state;
    startAndWait(state);
    const Row fee = shownRow(state, kFeeId);
    ASSERT_TRUE(fee.is_object());
    sandbox::Fault refused = sandbox::Fault::heldOnce();
    refused.errcode = 1;
    refused.errmsg = "服务器繁忙，请稍后再试";
    sandbox().setFault(sandbox::Server::Client, "shop_fee.del", refused);
    sandbox::Fault none;
    none.errcode = 1;
    none.errmsg = "数据不存在或已被删除";
    sandbox().setFault(sandbox::Server::Client, "shop_fee.get", none);
    sandbox().clearRequests();
    ui.dialogs.clear();
    ui.overlay.clear();
    ui.dialogs.script(DialogAnswer::okay());
    QCoro::Task<void> deleting = state.doDelete(fee);
    ASSERT_TRUE(waitFor([&] { return ui.overlay.loadingCancelText() == QStringLiteral("停止等待"); }));
    ASSERT_NO_FATAL_FAILURE(mask.clickStop());
    ASSERT_TRUE(waitFor([&] { return ui.dialogs.texts().size() == 1 && !state.isLoading(); })) << ui.dialogs.texts().join('|').toStdString();

    sandbox().release(sandbox::Server::Client, "shop_fee.del");
    ASSERT_TRUE(waitFor([&] { return ui.dialogs.texts().size() >= 2; })) << "nothing said once the delete was refused";
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    ASSERT_EQ(ui.dialogs.texts().size(), 2) << ui.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(ui.dialogs.texts()[1], QStringLiteral("单据（DF0002）没有删除：服务器繁忙，请稍后再试"));
    EXPECT_TRUE(held(kFeeId, sandbox().rows("shop_fee")));
    state.dispose();
}
