#pragma once
// Util::execFuture: runs a started server call behind the loading indicator and turns its failure
// into a message for the user.
#include "utils/messages/message_util.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/page_life.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace Util {

// The words of a wait whose caller named none: a wait never shows a bare spinner. Every caller
// names its own (ExecOptions::loadingText); the sweeps tell a page that shows these.
inline const QString kUnnamedWaitText = QStringLiteral("正在等待服务器的回应…");

struct ExecOptions {
    // What the wait says it waits for, under the loading indicator ("正在保存设置…"): its first
    // line, less "正在", is what a stop names ("保存设置").
    QString loadingText;
    bool nonLoading = false; // no loading indicator at all
    bool errDialog = false;  // a failure opens the text dialog "提示信息" instead of a toast (never a sound)
    bool sound = false;      // a failure shown as a toast also plays the error sound
    // Called with the failure after it was shown (not awaited).
    std::function<void(const std::exception_ptr &failure)> callbackError;
    bool throwError = false; // the very failure object is raised again to the caller after it was shown
    // A read of the page with this life (LoadingScope's readOf): its mask is the page's and ends
    // with it, the back keys may leave the page through it, and a failure that comes after the
    // page went is told to nobody. None: a wait that keeps the mask whole (a write, a print, a
    // wait of anything that outlives the page), which offers 停止等待 (and Esc) once it has lasted
    // a write's delay (HttpUtil::timeouts().silentAfterMs) from its start; a stop ends the call's
    // wait as a failure with no text (AppError::cancelled() with `throwError`).
    std::optional<PageLife> readOf;
    // What such a stop means. A read (true): nothing on the server changes for the user; what it
    // brings is dropped, so the page stays as it stood before it, and the user is told it was not
    // done ("没有读取账套：已停止等待服务器的回应。"). A write (false): it runs on to its answer, the
    // user is told at the stop that it may be done, and what became of it once it ended.
    bool read = false;
    // A step of a longer wait (StoppableWait::steps()): named on that wait, whose stop ends it,
    // with no wait of its own; the wait's holder says what a stop left undone.
    std::optional<WaitSteps> within;
    // What a stop says in place of readStoppedText / writeStoppedText of the action, and what a
    // failure that lost the answer of a call that went out says in place of its reason ("%1" is
    // the reason): a write whose unknown outcome is better named by what it may have changed
    // ("密码可能已修改…").
    QString stoppedText;
    QString lostText;
};

// The options of a call under a wait that holds the keys, saying `text`, by what a stop means:
// a write (its answer told when it comes) or a read (dropped, told it was not done).
ExecOptions writeWait(const QString &text);
ExecOptions readWait(const QString &text);

// What a read stopped (停止等待) says it left undone: "没有刷新价格：已停止等待服务器的回应。"
QString readStoppedText(const QString &action);
// What a write stopped says: it may be done, and its answer will be told.
QString writeStoppedText(const QString &action);

namespace detail {
// Shows the failure as the options say and calls the callback; may raise what those raise.
void reportFailure(const std::exception_ptr &failure, const ExecOptions &options);
// Opens the loading indicator the options ask for when it is the page's own (a read of the page).
void openLoading(std::optional<LoadingScope> &loading, const ExecOptions &options);
// The wait's words: the caller's, else kUnnamedWaitText.
QString waitText(const ExecOptions &options);
// True once `work` ended well.
QCoro::Task<bool> doneOf(QCoro::Task<void> work);
// Whether the call's wait holds every key (it offers 停止等待).
bool holdsKeys(const ExecOptions &options);

// A call under a wait that holds the keys, run to its end whoever still waits for it.
struct Run {
    bool done = false;
    std::exception_ptr failure;
    // The user stopped waiting: what became of a write is told once it ended.
    bool stopped = false;
    bool read = false;
    QString action;
    virtual ~Run() = default;
};
template<typename T>
struct RunOf : Run {
    std::optional<T> value;
};
// Tells what became of a write whose wait was stopped, now that it ended.
void tellEnded(const Run &run);
// The user stopped waiting for `run` (which runs on): what that means is said, by the options.
void tellStopped(Run &run, const ExecOptions &options);

template<typename T>
QCoro::Task<void> runToEnd(QCoro::Task<T> task, std::shared_ptr<RunOf<T>> run)
{
    try {
        T value = co_await ownerless(std::move(task));
        run->value.emplace(std::move(value));
    } catch (...) {
        run->failure = std::current_exception();
    }
    run->done = true;
    if (run->stopped && !run->read)
        tellEnded(*run);
}
} // namespace detail

// Awaits `task` behind the loading indicator (counted: overlapping calls keep it until the last
// ends) and yields its value; on failure shows it and yields std::nullopt, or raises it again with
// `throwError`. The indicator is removed on every path.
template<typename T>
QCoro::Task<std::optional<T>> execFuture(QCoro::Task<T> task, ExecOptions options = {})
{
    std::exception_ptr failure;
    if (detail::holdsKeys(options)) {
        auto run = std::make_shared<detail::RunOf<T>>();
        // Awaited until the stop: after it, it runs on unseen, to tell what became of a write.
        QCoro::Task<void> running = detail::runToEnd(std::move(task), run);
        std::optional<StoppableWait> wait(std::in_place, detail::waitText(options));
        const WaitSteps untilStopped = wait->steps();
        try {
            co_await untilStopped.life(std::move(running));
        } catch (...) {
            // (Only the stop ends it so: the call's own failure is the run's.)
        }
        if (run->done && !run->failure) {
            wait.reset();
            co_return std::move(run->value);
        }
        if (run->done) {
            failure = run->failure;
        } else {
            wait.reset();
            detail::tellStopped(*run, options);
            failure = std::make_exception_ptr(AppError::cancelled());
        }
        // Told while the wait still stands: a toast never uncovers a running call's mask.
        detail::reportFailure(failure, options);
        wait.reset();
    } else {
        std::optional<LoadingScope> loading;
        detail::openLoading(loading, options);
        try {
            if (options.within) {
                options.within->begin(detail::waitText(options));
                T value = co_await options.within->life(std::move(task));
                co_return std::optional<T>(std::move(value));
            }
            T value = co_await task;
            loading.reset();
            co_return std::optional<T>(std::move(value));
        } catch (...) {
            failure = std::current_exception();
        }
        detail::reportFailure(failure, options);
        loading.reset();
    }
    if (options.throwError)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}

// The same for a call without a value: true on success, false after a failure was shown.
QCoro::Task<bool> execFuture(QCoro::Task<void> task, ExecOptions options = {});

// A read or a choice whose stop cuts its work, under a wait saying `text` that holds the keys and
// offers 停止等待 as every such wait does: `start` is handed the wait's steps, whose life ends at
// the stop (and as `page` goes) and whose token cuts the requests that carry it, so nothing of the
// work runs on unseen to land later; what a choice changed is the work's own to put back as it
// unwinds. The stop says readStoppedText of the action; a failure is shown as `options` say.
template<typename T>
QCoro::Task<std::optional<T>> execChoice(QString text, PageLife page, std::function<QCoro::Task<T>(WaitSteps)> start,
                                         ExecOptions options = {})
{
    options.loadingText = text;
    options.read = true;
    QCoro::Task<StepEnd<T>> waiting = waitForStep<T>(detail::waitText(options), page, std::move(start));
    StepEnd<T> end = co_await ownerless(std::move(waiting));
    if (!end.failure)
        co_return std::move(end.value);
    std::exception_ptr failure = end.failure;
    if (end.stopped) {
        detail::Run run;
        detail::tellStopped(run, options);
        failure = std::make_exception_ptr(AppError::cancelled());
    }
    if (page.alive())
        detail::reportFailure(failure, options);
    if (options.throwError)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}
// The same for work without a value: true when it ended well.
QCoro::Task<bool> execChoice(QString text, PageLife page, std::function<QCoro::Task<void>(WaitSteps)> start,
                             ExecOptions options = {});

// execFuture of a read of the page whose life is `page` (ExecOptions::readOf): what a page reads
// for itself, which it drops as it goes; `text` says what it reads ("正在读取客户资料…").
template<typename T>
auto execRead(QCoro::Task<T> task, const PageLife &page, const QString &text, ExecOptions options = {})
{
    options.readOf = page;
    options.loadingText = text;
    return execFuture(std::move(task), std::move(options));
}

// A page's reload without the loading indicator: true when `task` succeeded. A failure is raised
// again with `raise` (the caller shows it), else shown unless `page` is gone by then.
QCoro::Task<bool> tryReload(QPointer<QObject> page, QCoro::Task<void> task, bool raise);

} // namespace Util
