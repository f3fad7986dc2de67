// Util::execFuture and the MessageUtil rules of toasts, loading and sounds, through the
// recording screen services.
#include "common/recording_ui.h"
#include "common/test_support.h"
#include "common/window_mask.h"
#include "utils/http/http_util.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/exec_future.h"
#include "utils/session/option_util.h"

#include <gtest/gtest.h>
#include <coroutine>
#include <stdexcept>

using testsupport::runTask;

namespace {

// A call that ends when the test says so.
struct Gate {
    std::coroutine_handle<> waiting;
    bool opened = false;

    auto wait()
    {
        struct Awaiter {
            Gate *gate;
            bool await_ready() const { return gate->opened; }
            void await_suspend(std::coroutine_handle<> h) { gate->waiting = h; }
            void await_resume() const {}
        };
        return Awaiter{this};
    }
    void open()
    {
        opened = true;
        if (auto h = std::exchange(waiting, {}))
            h.resume();
    }
};

QCoro::Task<int> valueAfter(Gate &gate, int value)
{
    co_await gate.wait();
    co_return value;
}

template<typename E>
QCoro::Task<int> failAfter(Gate &gate, E failure)
{
    co_await gate.wait();
    throw failure;
}

QCoro::Task<void> nothingAfter(Gate &gate) { co_await gate.wait(); }

QCoro::Task<void> failNow(AppError failure)
{
    throw failure;
    co_return;
}

std::vector<QString> kinds(const RecordingOverlay &overlay)
{
    std::vector<QString> k;
    for (const auto &c : overlay.calls())
        k.push_back(c.kind == QStringLiteral("showToast") ? c.kind + QLatin1Char(':') + c.text : c.kind);
    return k;
}

struct ExecFuture : ::testing::Test {
    RecordingUi ui;
    Gate gate;
};

TEST_F(ExecFuture, SuccessShowsLoadingWhileRunningAndYieldsTheValue)
{
    auto task = Util::execChoice(Util::readWait("保存中..."), [&](const WaitSteps &) { return valueAfter(gate, 7); });
    EXPECT_TRUE(ui.overlay.isLoadingVisible());
    EXPECT_EQ(ui.overlay.loadingText(), QStringLiteral("保存中..."));
    gate.open();
    EXPECT_EQ(runTask(std::move(task)), std::optional<int>(7));
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    EXPECT_EQ(kinds(ui.overlay), (std::vector<QString>{QStringLiteral("showLoading"), QStringLiteral("hideLoading")}));
    EXPECT_EQ(MessageUtil::pendingLoadingCount(), 0);
}

// Options made plainly give the call no wait at all.
TEST_F(ExecFuture, NonLoadingSuccessShowsNothingAtAll)
{
    const Util::ExecOptions options;
    auto task = Util::execFuture(valueAfter(gate, 3), options);
    gate.open();
    EXPECT_EQ(runTask(std::move(task)), std::optional<int>(3));
    EXPECT_TRUE(ui.overlay.calls().empty());
    EXPECT_TRUE(ui.dialogs.calls().empty());
    EXPECT_TRUE(ui.sounds.plays().empty());
}

TEST_F(ExecFuture, FailureIsToastedBeforeTheLoadingGoesAndYieldsNothing)
{
    auto task = Util::execChoice(Util::readWait("正在读取单据…"),
                                 [&](const WaitSteps &) { return failAfter(gate, AppError::server(1, QStringLiteral("单据已审核"))); });
    gate.open();
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    EXPECT_EQ(kinds(ui.overlay), (std::vector<QString>{QStringLiteral("showLoading"), QStringLiteral("showToast:单据已审核"),
                                                        QStringLiteral("hideLoading")}));
    EXPECT_TRUE(ui.sounds.plays().empty());
    EXPECT_TRUE(ui.dialogs.calls().empty());
}

TEST_F(ExecFuture, SoundPlaysTheErrorToneWithTheToast)
{
    Util::ExecOptions options;
    options.sound = true;
    gate.open();
    EXPECT_EQ(runTask(Util::execFuture(failAfter(gate, AppError::text(QStringLiteral("条码不存在"))), options)), std::nullopt);
    ASSERT_EQ(ui.sounds.plays().size(), 1u);
    EXPECT_EQ(ui.sounds.plays()[0].sound, Sounds::Sound::Error);
    EXPECT_DOUBLE_EQ(ui.sounds.plays()[0].volume, 1.0);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("条码不存在")});
}

TEST_F(ExecFuture, ErrDialogShowsTheTextDialogAndNeverASound)
{
    Util::ExecOptions options;
    options.errDialog = true;
    options.sound = true;
    gate.open();
    EXPECT_EQ(runTask(Util::execFuture(failAfter(gate, AppError::server(2, QStringLiteral("rpc: Unavailable"))), options)),
              std::nullopt);
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    const auto &dialog = ui.dialogs.calls()[0];
    EXPECT_EQ(dialog.kind, QStringLiteral("text"));
    EXPECT_EQ(dialog.text, QStringLiteral("访问不到微服务"));
    EXPECT_EQ(dialog.title, QStringLiteral("提示信息"));
    EXPECT_EQ(dialog.okText, QStringLiteral("确定"));
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
    EXPECT_TRUE(ui.sounds.plays().empty());
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
}

TEST_F(ExecFuture, CancelledShowsNoTextButStillPlaysTheSound)
{
    Util::ExecOptions options;
    options.sound = true;
    gate.open();
    EXPECT_EQ(runTask(Util::execFuture(failAfter(gate, AppError::cancelled()), options)), std::nullopt);
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
    EXPECT_EQ(ui.sounds.count(Sounds::Sound::Error), 1);
    // The dialog path opens no empty dialog either.
    options.errDialog = true;
    EXPECT_EQ(runTask(Util::execFuture(failAfter(gate, AppError::cancelled()), options)), std::nullopt);
    EXPECT_TRUE(ui.dialogs.calls().empty());
}

// A failure type of a caller's own, to see that nothing converts it on its way.
struct OwnFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
    int code = 99;
};

TEST_F(ExecFuture, ThrowErrorRaisesTheVeryObjectAfterItWasShownAndTheLoadingRemoved)
{
    const void *seenByCallback = nullptr;
    Util::ExecOptions options;
    options.throwError = true;
    options.callbackError = [&](const std::exception_ptr &failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const OwnFailure &e) {
            seenByCallback = &e;
        }
    };
    auto task = Util::execFuture(failAfter(gate, OwnFailure("库存不足")), options);
    gate.open();
    try {
        runTask(std::move(task));
        FAIL() << "no failure reached the caller";
    } catch (const OwnFailure &e) {
        EXPECT_EQ(&e, seenByCallback);
        EXPECT_EQ(e.code, 99);
        EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("库存不足")});
        EXPECT_FALSE(ui.overlay.isLoadingVisible());
    }
}

TEST_F(ExecFuture, CallbackRunsAfterTheFailureWasShown)
{
    QStringList toastsAtCallback;
    QString text;
    Util::ExecOptions options;
    options.callbackError = [&](const std::exception_ptr &failure) {
        toastsAtCallback = ui.overlay.toasts();
        text = MessageUtil::errorString(failure);
    };
    gate.open();
    EXPECT_EQ(runTask(Util::execFuture(failAfter(gate, AppError::httpStatus(500)), options)), std::nullopt);
    EXPECT_EQ(toastsAtCallback, QStringList{QStringLiteral("服务器返回错误（HTTP 500）")});
    EXPECT_EQ(text, QStringLiteral("服务器返回错误（HTTP 500）"));
}

TEST_F(ExecFuture, AFailingCallbackStillRemovesTheLoadingAndReachesTheCaller)
{
    Util::ExecOptions options;
    options.callbackError = [](const std::exception_ptr &) { throw std::logic_error("callback broke"); };
    gate.open();
    EXPECT_THROW(runTask(Util::execFuture(failAfter(gate, AppError::text(QStringLiteral("x"))), options)), std::logic_error);
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    EXPECT_EQ(MessageUtil::pendingLoadingCount(), 0);
}

TEST_F(ExecFuture, VoidCallsYieldWhetherTheySucceeded)
{
    const PageLife page;
    auto ok = Util::execRead(page, "正在读取…", [&](const PageLife &) { return nothingAfter(gate); });
    EXPECT_TRUE(ui.overlay.isLoadingVisible());
    gate.open();
    EXPECT_TRUE(runTask(std::move(ok)));
    EXPECT_FALSE(runTask(Util::execFuture(failNow(AppError::text(QStringLiteral("失败"))))));
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("失败")});
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    Util::ExecOptions rethrow;
    rethrow.throwError = true;
    EXPECT_THROW(runTask(Util::execFuture(failNow(AppError::text(QStringLiteral("再失败"))), rethrow)), AppError);
}

TEST_F(ExecFuture, OverlappingCallsKeepTheLoadingUntilTheLastEnds)
{
    Gate second;
    auto a = Util::execChoice(Util::readWait("加载列表"),
                              [&](const WaitSteps &) { return failAfter(gate, AppError::text(QStringLiteral("列表失败"))); });
    auto b = Util::execChoice(Util::readWait("保存中"), [&](const WaitSteps &) { return valueAfter(second, 2); });
    EXPECT_EQ(ui.overlay.loadingText(), QStringLiteral("保存中"));
    EXPECT_EQ(MessageUtil::pendingLoadingCount(), 2);

    // The first ends (with a failure and its toast) while the second still runs: the page stays
    // covered, the older text is not put back over the newer call's.
    gate.open();
    EXPECT_EQ(runTask(std::move(a)), std::nullopt);
    EXPECT_TRUE(ui.overlay.isLoadingVisible());
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("列表失败")});
    EXPECT_EQ(ui.overlay.loadingText(), QStringLiteral("保存中"));

    second.open();
    EXPECT_EQ(runTask(std::move(b)), std::optional<int>(2));
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    int hides = 0;
    for (const auto &c : ui.overlay.calls())
        hides += c.kind == QStringLiteral("hideLoading");
    EXPECT_EQ(hides, 1);
}

TEST_F(ExecFuture, WhenTheNewestCallEndsFirstTheOlderTextReturns)
{
    Gate second;
    auto a = Util::execChoice(Util::readWait("加载列表"), [&](const WaitSteps &) { return valueAfter(gate, 1); });
    auto b = Util::execChoice(Util::readWait("保存中"), [&](const WaitSteps &) { return valueAfter(second, 2); });
    second.open();
    EXPECT_EQ(runTask(std::move(b)), std::optional<int>(2));
    EXPECT_TRUE(ui.overlay.isLoadingVisible());
    EXPECT_EQ(ui.overlay.loadingText(), QStringLiteral("加载列表"));
    gate.open();
    EXPECT_EQ(runTask(std::move(a)), std::optional<int>(1));
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
}

TEST_F(ExecFuture, ADroppedCallReleasesTheLoading)
{
    {
        auto abandoned = Util::execChoice(Util::readWait("正在读取…"), [&](const WaitSteps &) { return valueAfter(gate, 1); });
        EXPECT_TRUE(ui.overlay.isLoadingVisible());
    }
    // The task object is gone but the call still runs; when it ends the loading goes.
    gate.open();
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
}

// The two kinds of a wait that holds the keys, once 停止等待 is offered (a short write's delay).
struct WaitKinds : ExecFuture {
    void SetUp() override { testsupport::setWriteSilence(50); }
    void TearDown() override { HttpUtil::resetTimeouts(); }
    // Waits for 停止等待 and clicks it on the window's mask.
    void stop()
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return ui.overlay.loadingCancelText() == QStringLiteral("停止等待"); }))
            << ui.overlay.loadingText().toStdString();
        ASSERT_NO_FATAL_FAILURE(mask.clickStop());
    }
    // What the waits show, on a window's mask too.
    const testsupport::WindowMask mask{ui.overlay};
    QStringList dialogTexts() const
    {
        QStringList texts;
        for (const auto &c : ui.dialogs.calls())
            texts << c.text;
        return texts;
    }
};

// A write stopped runs on and stays on the ledger: the same write (its word and what it writes
// to) is refused with words and not sent, another goes; once its answer came it is told, once, and
// the write may go again.
TEST_F(WaitKinds, AStoppedWriteIsRefusedUntilItsAnswerIsTold)
{
    int sent = 0;
    const auto send = [&](HttpOptions onLedger) {
        ++sent;
        EXPECT_NE(onLedger.write, nullptr) << "the request carries the write on the ledger";
        return valueAfter(gate, 1);
    };
    const auto notice = [] { return Util::writeWait("正在发送栖票消息…", QStringLiteral("发送栖票消息"), QStringLiteral("（XS0002）")); };
    auto first = Util::execWrite(notice(), send);
    EXPECT_TRUE(PendingWrites::instance().unresolved(QStringLiteral("发送栖票消息（XS0002）")));
    stop();
    EXPECT_EQ(runTask(std::move(first)), std::nullopt);
    EXPECT_EQ(dialogTexts(), QStringList{"发送栖票消息（XS0002）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"});
    EXPECT_TRUE(PendingWrites::instance().any()) << "a stopped write is still on its way";

    EXPECT_FALSE(Util::mayWrite(notice()));
    EXPECT_EQ(runTask(Util::execWrite(notice(), send)), std::nullopt);
    EXPECT_EQ(sent, 1);
    const QString refused = QStringLiteral("上一次发送栖票消息（XS0002）还没有收到回应，可能已完成。\n收到回应之前不能再发送栖票消息。");
    EXPECT_EQ(ui.overlay.toasts(), (QStringList{refused, refused}));
    // Another bill's notice is another write.
    Gate other;
    auto second = Util::execWrite(Util::writeWait("正在发送栖票消息…", QStringLiteral("发送栖票消息"), QStringLiteral("（XS0003）")),
                                   [&](HttpOptions) { return valueAfter(other, 2); });
    other.open();
    EXPECT_EQ(runTask(std::move(second)), std::optional<int>(2));

    gate.open();
    // Told in a dialog that waits to be read, once; no toast passes by with it.
    EXPECT_EQ(dialogTexts().last(), QStringLiteral("发送栖票消息（XS0002）：服务器已完成"));
    EXPECT_EQ(dialogTexts().count(QStringLiteral("发送栖票消息（XS0002）：服务器已完成")), 1);
    EXPECT_FALSE(ui.overlay.toasts().contains(QStringLiteral("发送栖票消息（XS0002）：服务器已完成")));
    EXPECT_FALSE(PendingWrites::instance().unresolved(QStringLiteral("发送栖票消息（XS0002）")));
    EXPECT_FALSE(PendingWrites::instance().any());
    Gate again;
    again.open();
    EXPECT_TRUE(Util::mayWrite(notice()));
    EXPECT_EQ(runTask(Util::execWrite(notice(), [&](HttpOptions) { ++sent; return valueAfter(again, 3); })), std::optional<int>(3));
    EXPECT_EQ(sent, 2);
}

// A write is keyed by what it changes, not by its word: while the binding of an account set is
// stopped and on its way, its unbinding is refused too, in words that name the binding on its way,
// and not sent; another account set's unbinding goes.
TEST_F(WaitKinds, AStoppedWriteRefusesEveryOtherWriteOnTheSameThing)
{
    int sent = 0;
    const auto account = [](const char *code) { return QStringLiteral("账套（%1）").arg(QLatin1String(code)); };
    auto binding = Util::execWrite(Util::writeWait("正在绑定账套…", QStringLiteral("绑定"), account("LY000003")), [&](HttpOptions) {
        ++sent;
        return valueAfter(gate, 1);
    });
    stop();
    EXPECT_EQ(runTask(std::move(binding)), std::nullopt);

    const auto unbind = [&](const char *code) {
        return Util::writeWait("正在解绑账套…", QStringLiteral("解除绑定"), account(code));
    };
    Gate other;
    other.open();
    const auto unbinding = [&](HttpOptions) {
        ++sent;
        return valueAfter(other, 2);
    };
    EXPECT_FALSE(Util::mayWrite(unbind("LY000003")));
    EXPECT_EQ(runTask(Util::execWrite(unbind("LY000003"), unbinding)), std::nullopt);
    EXPECT_EQ(sent, 1) << "the unbinding went out while the binding was on its way";
    const QString refused = QStringLiteral("上一次绑定账套（LY000003）还没有收到回应，可能已完成。\n收到回应之前不能解除绑定。");
    EXPECT_EQ(ui.overlay.toasts(), (QStringList{refused, refused}));
    EXPECT_EQ(runTask(Util::execWrite(unbind("LY000004"), unbinding)), std::optional<int>(2));
    EXPECT_EQ(sent, 2);

    gate.open();
    EXPECT_EQ(dialogTexts().last(), QStringLiteral("绑定账套（LY000003）：服务器已完成"));
    EXPECT_TRUE(Util::mayWrite(unbind("LY000003")));
}

// A stopped write that ends while a logout is under way is left to the sign-in page: nothing is
// said over the window, and the logout's record names it as not told.
TEST_F(WaitKinds, AStoppedWriteEndingUnderALogoutIsLeftToTheSignInPage)
{
    auto binding = Util::execWrite(Util::writeWait("正在绑定账套…", QStringLiteral("绑定"), QStringLiteral("账套（LY000003）")),
                                    [&](HttpOptions) { return failAfter(gate, AppError::server(1, QStringLiteral("绑定口令不正确"))); });
    stop();
    EXPECT_EQ(runTask(std::move(binding)), std::nullopt);
    const int dialogsAtStop = int(ui.dialogs.calls().size());
    std::optional<PendingWrites::Watch> logout(std::in_place);
    gate.open();
    EXPECT_EQ(int(ui.dialogs.calls().size()), dialogsAtStop);
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
    const QList<PendingWrites::Ending> ended = logout->endings();
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0].named(), QStringLiteral("绑定账套（LY000003）"));
    EXPECT_TRUE(ended[0].untold);
}

// What a write's success means beyond its page (a logout after the account was closed) is done
// once the server did it, whether the user waited or stopped waiting, and before its late word is
// said: under the logout it began, the word is left to the sign-in page. A write the server did
// not do means nothing.
TEST_F(WaitKinds, AWritesSuccessDoesWhatItMeansOnceWhetherItsWaitWasStoppedOrNot)
{
    struct Case {
        const char *name;
        bool stopped;
        bool done;        // the server does it, else refuses it
        bool logsOut;     // what it means begins a logout (a Watch held from then on)
        int means;        // how often what it means was done
        const char *word; // the late word said over the window (none: nothing)
    };
    const Case cases[] = {
        {"waited for, done", false, true, false, 1, nullptr},
        {"waited for, refused", false, false, false, 0, nullptr},
        {"stopped, done", true, true, false, 1, "注销账号（demo01）：服务器已完成"},
        {"stopped, refused", true, false, false, 0, "注销账号（demo01）：服务器没有执行。原因：账号不存在"},
        {"stopped, done, and it logs out", true, true, true, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Gate answer;
        std::optional<PendingWrites::Watch> logout;
        int means = 0;
        qsizetype saidBefore = -1;
        Util::WriteWait closing = Util::writeWait("正在注销账号…", QStringLiteral("注销"), QStringLiteral("账号（demo01）"));
        closing.thenOnSuccess([&] {
            ++means;
            saidBefore = dialogTexts().size();
            if (c.logsOut)
                logout.emplace();
        });
        const auto send = [&](HttpOptions) {
            return c.done ? valueAfter(answer, 1) : failAfter(answer, AppError::server(1, QStringLiteral("账号不存在")));
        };
        auto closed = Util::execWrite(std::move(closing), send);
        if (c.stopped) {
            stop();
            EXPECT_EQ(runTask(std::move(closed)), std::nullopt);
        }
        const qsizetype atAnswer = dialogTexts().size();
        answer.open();
        if (!c.stopped) {
            const std::optional<int> expected = c.done ? std::optional<int>(1) : std::nullopt;
            EXPECT_EQ(runTask(std::move(closed)), expected);
        }
        EXPECT_EQ(means, c.means);
        const QStringList said = dialogTexts().mid(atAnswer);
        const QStringList expected = c.word ? QStringList{QString::fromUtf8(c.word)} : QStringList();
        EXPECT_EQ(said, expected);
        if (c.means && c.stopped) {
            // Done after a stop, what it means comes first: nothing was said yet.
            EXPECT_EQ(saidBefore, atAnswer);
        }
        if (logout) {
            const QList<PendingWrites::Ending> ended = logout->endings();
            ASSERT_EQ(ended.size(), 1);
            EXPECT_TRUE(ended[0].untold);
            EXPECT_EQ(ended[0].overWindow, QStringLiteral("注销账号（demo01）：服务器已完成"));
        }
        EXPECT_FALSE(PendingWrites::instance().any());
        ui.dialogs.clear();
    }
}

// A write that is a step of a save says what its stop means for that save, and its end is the
// ledger's alone.
TEST_F(WaitKinds, AStepOfASaveStoppedSaysTheSaveWasNotMade)
{
    Util::WriteWait uploading = Util::writeWait("正在上传图片...", QStringLiteral("上传"), QStringLiteral("客户头像（a.png）"));
    uploading.stoppedText = QStringLiteral("没有保存：已停止等待图片上传。");
    auto upload = Util::execWrite(std::move(uploading), [&](HttpOptions) { return valueAfter(gate, 1); });
    stop();
    EXPECT_EQ(runTask(std::move(upload)), std::nullopt);
    EXPECT_EQ(dialogTexts(), QStringList{"没有保存：已停止等待图片上传。"});
    gate.open();
    EXPECT_EQ(dialogTexts(), QStringList{"没有保存：已停止等待图片上传。"});
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
    EXPECT_FALSE(PendingWrites::instance().any());
}

// A choice whose work takes the wait's life is cut at its next step by the stop: nothing of it
// runs after, and the user is told it was not done.
TEST_F(WaitKinds, AStoppedChoiceIsCutAtItsNextStep)
{
    bool applied = false;
    auto choosing = Util::execChoice(Util::readWait("正在切换账套…"), [&](const WaitSteps &steps) -> QCoro::Task<int> {
        const PageLife life = steps.life;
        co_await life(valueAfter(gate, 1));
        applied = true;
        co_return 1;
    });
    stop();
    EXPECT_EQ(runTask(std::move(choosing)), std::nullopt);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"没有切换账套：已停止等待服务器的回应。"});
    gate.open();
    EXPECT_FALSE(applied);
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    EXPECT_TRUE(ui.dialogs.calls().empty());
}

struct Messages : ::testing::Test {
    RecordingUi ui;
};

TEST_F(Messages, EmptyToastShowsNothingAndKeepsTheLoading)
{
    MessageUtil::showLoading(WaitKind::LocalWork(), "请稍候");
    MessageUtil::showToast(QString());
    MessageUtil::showMessage(QString());
    MessageUtil::showErrorMessage(std::make_exception_ptr(AppError::cancelled()));
    EXPECT_TRUE(ui.overlay.isLoadingVisible());
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
    MessageUtil::hideLoading();
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
}

TEST_F(Messages, AToastReplacesALoadingShownByHandButNotOneARunningCallHolds)
{
    MessageUtil::showLoading(WaitKind::LocalWork(), "请稍候");
    MessageUtil::showToast(QStringLiteral("复制成功"));
    EXPECT_FALSE(ui.overlay.isLoadingVisible());

    {
        LoadingScope running(WaitKind::LocalWork(), "保存中");
        MessageUtil::showToast(QStringLiteral("已保存草稿"));
        EXPECT_TRUE(ui.overlay.isLoadingVisible());
        // Nor does a hand-made dismiss uncover a running call.
        MessageUtil::hideLoading();
        EXPECT_TRUE(ui.overlay.isLoadingVisible());
    }
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    EXPECT_EQ(ui.overlay.toasts(), (QStringList{QStringLiteral("复制成功"), QStringLiteral("已保存草稿")}));
}

TEST_F(Messages, MessagesPassThroughErrorString)
{
    MessageUtil::showMessage(QStringLiteral("call failed: Unavailable"));
    MessageUtil::showErrorMessage(AppError::receiveTimeout(30000));
    EXPECT_EQ(ui.overlay.toasts(), (QStringList{QStringLiteral("访问不到微服务"), QStringLiteral("等待服务器回应超时（30秒）")}));
    EXPECT_TRUE(ui.sounds.plays().empty());
    MessageUtil::showErrorMessage(QStringLiteral("条码不存在"), true);
    EXPECT_EQ(ui.sounds.count(Sounds::Sound::Error), 1);
}

TEST_F(Messages, SoundsFollowTheLocalFlagAtEveryCall)
{
    MessageUtil::playScanShortSound();
    MessageUtil::playErrorSound();
    ASSERT_EQ(ui.sounds.plays().size(), 2u);
    EXPECT_EQ(ui.sounds.plays()[0].sound, Sounds::Sound::ScanShort);
    EXPECT_DOUBLE_EQ(ui.sounds.plays()[0].volume, 0.4);
    EXPECT_EQ(ui.sounds.plays()[1].sound, Sounds::Sound::Error);
    EXPECT_DOUBLE_EQ(ui.sounds.plays()[1].volume, 1.0);

    runTask(OptionUtil::setNonTipSound(true));
    MessageUtil::playScanShortSound();
    MessageUtil::playErrorSound();
    MessageUtil::showErrorMessage(QStringLiteral("条码不存在"), true);
    Util::ExecOptions options;
    options.sound = true;
    EXPECT_FALSE(runTask(Util::execFuture(failNow(AppError::text(QStringLiteral("x"))), options)));
    EXPECT_EQ(ui.sounds.plays().size(), 2u);

    runTask(OptionUtil::setNonTipSound(false));
    MessageUtil::playScanShortSound();
    EXPECT_EQ(ui.sounds.plays().size(), 3u);
}

} // namespace
