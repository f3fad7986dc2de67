#pragma once
// Runs a server call behind its wait and turns its failure into a message for the user. A wait
// that holds every key offers 停止等待 once it has lasted a write's delay, and is made as one of two
// kinds, each by its own name:
//  - a read or a choice (execChoice under a readWait, execRead of a page): its work is made inside
//    the wait, of the life it is handed, so a stop cuts it at its next step and aborts what it
//    asked: nothing of it is applied later, and the user is told what was not done; what a choice
//    changed is put back;
//  - a write on the ledger (execWrite under a writeWait): it is on the ledger (PendingWrites) from before its request
//    goes out until what became of it is told; its request is awaited whatever becomes of the page,
//    its stop hands what became of it to the teller (in a dialog that waits to be read once it is
//    known, on the sign-in page under a logout), and the same write is refused, with words, until
//    then; what its success means beyond its page (a logout after the account was closed) is done
//    when it lands, whether its wait was stopped or not.
// No form takes a task already started: its work could not be cut. Besides these, execFuture runs
// a call under no wait at all (made plainly) or as a step of a longer wait (stepOf).
#include "utils/http/http_options.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/message_util.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/messages/wait_text.h"
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <optional>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace Util {

// How a call's failure is told: a toast (with the error sound), or the text dialog "提示信息"
// (never a sound); a callback is then called with it (not awaited), and it is raised again to the
// caller, the very failure object, after it was shown.
struct FailureTold {
    bool errDialog = false;
    bool sound = false;
    std::function<void(const std::exception_ptr &failure)> callbackError;
    bool throwError = false;
    // What a failure that went out and got no answer says in place of its reason ("%1" is the
    // reason): a write whose unknown outcome is better named by what it may have changed
    // ("密码可能已修改…"); empty: the reason alone.
    QString lostText;
    // The page says every failure of the call where it shows what was not read (its callback
    // puts it there): only the error sound goes with it, never a toast over the same words.
    bool saidInPlace = false;
};

// A call's options: how its failure is told, and the wait it runs under, which only the maker
// below gives it. Made plainly, a call runs under no wait (no indicator, no key held).
class ExecOptions : public FailureTold
{
public:
    ExecOptions() = default;

    enum class Wait {
        None,
        // A step of a longer wait (stepOf, StoppableWait::steps()): named on that wait, whose
        // stop ends it, with no wait of its own; the wait's holder says what a stop left undone.
        Step,
    };
    Wait wait() const { return m_wait; }
    const std::optional<WaitText> &text() const { return m_text; }
    const std::optional<WaitSteps> &step() const { return m_step; }

    // A page's read (execRead) that holds its page until it is answered where back would leave
    // the page (the rows read anew after a write of the page's own, which nobody asked for): it
    // offers 停止等待 once it has lasted a write's delay wherever the page stands, as a read of a
    // tab of the main page does; stopped, it fails with what it did not do.
    bool offersStop = false;

private:
    friend ExecOptions stepOf(const WaitSteps &within, const WaitText &text, ExecOptions told);
    Wait m_wait = Wait::None;
    std::optional<WaitText> m_text;
    std::optional<WaitSteps> m_step;
};

// A step of the wait `within`, named `text` on it.
ExecOptions stepOf(const WaitSteps &within, const WaitText &text, ExecOptions told = {});

// A read or a choice under a wait that holds the keys, saying `text` (execChoice): stopped, its
// work is cut and nothing of it is applied, and the user is told it was not done ("没有读取账套：
// 已停止等待服务器的回应。").
struct ReadWait : FailureTold {
    explicit ReadWait(const WaitText &text) : text(text) {}
    WaitText text;
};
ReadWait readWait(const WaitText &text);

// A write the user starts, on the ledger under a wait that holds the keys, saying `text`. `word`
// and `what` name it as every outcome and a refusal do: what it does ("发送栖票消息", "绑定") and
// what it writes to ("（XS0002）", "账套（LY000003）"). It is keyed by the thing it changes (`what`,
// unless keyedBy says it better): while a write on that thing is on its way or its outcome not
// told yet, this one is refused, whatever it does.
struct WriteWait : FailureTold {
    WriteWait(const WaitText &text, QString word, QString what) : text(text), word(std::move(word)), what(std::move(what)) {}
    WaitText text;
    QString word;
    QString what;
    // What its stop says in place of "…可能已完成…有了回应会再告诉您": the write is the first step of a
    // save the stop ends (an upload), and these words say that the save was not made; what became
    // of the write itself is then the ledger's alone (a logout waits for it and names it).
    QString stoppedText;
    // What its stop says in place of "…可能已完成…", where the write is better named by what it may
    // have changed ("密码可能已修改…"); what became of it is still told once it ended.
    QString stopWords;
    // What the page that started it does once what became of it was told after its wait was
    // stopped, while that page stands: it shows anew what the server holds (its reload), so that
    // it offers nothing the write already did, nor shows what it did not do.
    std::optional<PageLife> page;
    std::function<void()> showAnew;
    WriteWait &thenShowAnew(const PageLife &on, std::function<void()> reload)
    {
        page = on;
        showAnew = std::move(reload);
        return *this;
    }
    // The thing it changes where `what` does not name it alone (the request decided on, by its
    // kind and id; the record by its id, which a rename leaves): the key of its refusal.
    QString key;
    WriteWait &keyedBy(QString thing)
    {
        key = std::move(thing);
        return *this;
    }
    QString thing() const { return key.isEmpty() ? what : key; }
    // What its success means beyond its page, done once the server did it, whether the user waited
    // for the answer or stopped waiting: a logout once the account was closed or the account set
    // in use unbound, the dialog of a password that was changed closed. Run before its late word is
    // said, so that the word is said where the user then is (the sign-in page under the logout it
    // began); it holds nothing of the page, which may have gone by then. Run while the window
    // closes too, which may yet stay open (a page keeps it): what it means knows the close.
    std::function<void()> onSuccess;
    WriteWait &thenOnSuccess(std::function<void()> means)
    {
        onSuccess = std::move(means);
        return *this;
    }
    QString named() const { return word + what; }
};
WriteWait writeWait(const WaitText &text, QString word, QString what = {});

// What sends a write's body to a method of the tenant server (`toClient` false) or of the account
// set's, with the options that put it on the ledger and no page's token: execWrite(WriteWait, …).
struct PostOnLedger {
    QString method;
    Row body;
    bool toClient = false;
    QCoro::Task<Row> operator()(HttpOptions onLedger) const;
};
inline PostOnLedger tenantPost(QString method, Row body) { return {std::move(method), std::move(body), false}; }
inline PostOnLedger clientPost(QString method, Row body) { return {std::move(method), std::move(body), true}; }

// What reads a method of the account set's server for a page's read (execRead(page, text, read)):
// its request carries the token of the life it is read through, so the read's stop cuts it.
// `allRes`: the whole reply (data and extra).
struct ClientRead {
    QString method;
    Row body;
    bool allRes = false;
    QCoro::Task<Row> operator()(const PageLife &through) const;
};
inline ClientRead clientRead(QString method, Row body, bool allRes = false) { return {std::move(method), std::move(body), allRes}; }

// Why `write` may not go now (a write on the same thing still on the ledger, named in the words);
// empty: it may.
QString writeRefusal(const WriteWait &write);
// Why an action doing `word` ("审核", "新增") on `thing` (a key of the ledger, Scope::keyedBy) may
// not go now: a write on it is still on the ledger, its answer not come or not said yet; empty:
// it may, or `thing` is empty. "上一次删除单据（XS0009）还没有收到回应，可能已完成。\n收到回应之前不能审核。"
QString writeRefusalOn(const QString &thing, const QString &word);
// Tells why `write` may not go now and gives false, or gives true: asked before a question that
// precedes the write, so that nobody answers a question for a write that will be refused.
bool mayWrite(const WriteWait &write);

// A read or a choice of a page whose stop cuts its work, under a wait saying `text` that holds the
// keys and offers 停止等待 as every such wait does: `start` is handed the wait's steps, whose life
// ends at the stop and as `page` goes, and whose token cuts the requests that carry it, so nothing
// of the work runs on unseen to land later; what a choice changed is the work's own to put back as
// it unwinds. The stop says readStoppedText of the action; a failure is shown as `told` says,
// while the page stands.
template<typename T>
QCoro::Task<std::optional<T>> execChoice(WaitText text, PageLife page, std::function<QCoro::Task<T>(WaitSteps)> start,
                                         FailureTold told = {});
QCoro::Task<bool> execChoice(WaitText text, PageLife page, std::function<QCoro::Task<void>(WaitSteps)> start,
                             FailureTold told = {});

// What a read stopped (停止等待) says it left undone: "没有刷新价格：已停止等待服务器的回应。"
QString readStoppedText(const QString &action);
// What a write stopped says: it may be done, and its answer will be told.
QString writeStoppedText(const QString &action);

// Whether a read of the page whose life is `page` has no way out but its own: a read of a page
// that back never leaves (a tab of the main page), where the back key counts towards quitting. Such
// a read offers 停止等待 (and Esc) on its page's mask once it has lasted a write's delay; stopped,
// its answer is dropped and it fails with what it did not do ("没有读取页面：已停止等待服务器的回应。"),
// which the page shows as any failure of its read, with its way to read again. The window says
// which pages these are; unset, no read offers it (back leaves every page through its read).
void setReadsWithoutABackWay(std::function<bool(const PageLife &page)> noBackWay);

namespace detail {
bool readWithoutABackWay(const PageLife &page);
// The failure a page's read stopped by its user ends with.
std::exception_ptr readStopped(const WaitText &text);
// Shows the failure as `told` says and calls its callback; may raise what those raise.
void reportFailure(const std::exception_ptr &failure, const FailureTold &told);

// A call under a wait that holds the keys, run to its end whoever still waits for it.
struct Run {
    bool done = false;
    std::exception_ptr failure;
    // The user stopped waiting for a write: what became of it is told once it ended.
    bool stopped = false;
    // A write's place on the ledger, held until what became of it is told.
    std::shared_ptr<PendingWrites::Scope> write;
    QString named;
    QString stoppedText;
    QString stopWords;
    // The page that started it, and how it shows anew what the server holds once it was told.
    std::optional<PageLife> page;
    std::function<void()> showAnew;
    // What its success means beyond its page (WriteWait::onSuccess), run once when it is done.
    std::function<void()> onSuccess;
    // What made the work (its captures), kept while the work runs.
    std::shared_ptr<void> maker;
    // The stop's own words ("…可能已完成…有了回应会再告诉您"), open until read: what became of the
    // write is said after them, never under them to be read first.
    std::optional<QCoro::Task<bool>> stopNotice;
    virtual ~Run() = default;
};
template<typename T>
struct RunOf : Run {
    std::optional<T> value;
};
// Tells what became of a write whose wait was stopped, now that it ended, in a dialog that waits
// to be read (a toast passes unseen), once its success did what it means; ends its place on the
// ledger once it was read.
QCoro::Task<void> tellEnded(std::shared_ptr<Run> run);
// The user stopped waiting for `run`, a read (`read`) or a write: what that means is said.
void tellStopped(const std::shared_ptr<Run> &run, const WaitText &text, bool read);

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
    if (run->stopped) {
        QCoro::Task<void> telling = tellEnded(run);
        co_await std::move(telling);
    }
}

// The work `start` makes of the wait's steps (its life ends at the stop), under a wait that holds
// every key, saying `text`; `read`: a read or a choice, else a write (`run` holds its place on the
// ledger).
template<typename T, typename Start>
QCoro::Task<std::optional<T>> underKeys(Start start, std::shared_ptr<RunOf<T>> run, WaitText text, bool read, FailureTold told)
{
    std::exception_ptr failure;
    std::optional<StoppableWait> wait;
    if (read)
        wait.emplace(WaitKind::ReadOrChoice(), text);
    else
        wait.emplace(*run->write, text);
    const WaitSteps untilStopped = wait->steps();
    try {
        QCoro::Task<T> work = start(untilStopped);
        // Awaited until the stop: after it, it runs on unseen (a write, to tell what became of it).
        QCoro::Task<void> running = runToEnd(std::move(work), run);
        co_await untilStopped.life(std::move(running));
    } catch (...) {
        // (Only the stop ends it so, or a maker that failed before its work began.)
        if (!run->done && !wait->stoppedByUser()) {
            run->done = true;
            run->failure = std::current_exception();
        }
    }
    if (run->done && !run->failure) {
        wait.reset();
        run->write.reset();
        if (const std::function<void()> means = std::exchange(run->onSuccess, nullptr))
            means();
        co_return std::move(run->value);
    }
    // A work that takes the wait's life ends as cancelled at the stop: that was the user's stop.
    const bool stopped = wait->stoppedByUser() && (!run->done || PageLife::isCancellation(run->failure));
    if (stopped) {
        wait.reset();
        tellStopped(run, text, read);
        failure = std::make_exception_ptr(AppError::cancelled());
    } else {
        failure = run->failure;
    }
    // Told while the wait still stands: a toast never uncovers a running call's mask.
    reportFailure(failure, told);
    wait.reset();
    if (!stopped)
        run->write.reset();
    if (told.throwError)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}

// The value type of a task.
template<typename Task>
struct TaskValue;
template<typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};

// A call that ends without a value yields true.
QCoro::Task<bool> toTrue(QCoro::Task<void> task);
QCoro::Task<bool> ended(QCoro::Task<std::optional<bool>> task);
} // namespace detail

template<typename T>
QCoro::Task<std::optional<T>> execChoice(WaitText text, PageLife page, std::function<QCoro::Task<T>(WaitSteps)> start,
                                         FailureTold told)
{
    QCoro::Task<StepEnd<T>> waiting = waitForStep<T>(text, page, std::move(start));
    StepEnd<T> end = co_await ownerless(std::move(waiting));
    if (!end.failure)
        co_return std::move(end.value);
    std::exception_ptr failure = end.failure;
    if (end.stopped) {
        const auto run = std::make_shared<detail::Run>();
        detail::tellStopped(run, text, true);
        failure = std::make_exception_ptr(AppError::cancelled());
    }
    if (page.alive())
        detail::reportFailure(failure, told);
    if (told.throwError)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}

namespace detail {
// The work `maker` makes of `through`, both held by the work's own frame until it ends: a stop
// wakes its holder at once, while the work still unwinds from its step.
template<typename Read>
auto readHeld(std::shared_ptr<Read> maker, PageLife through) -> std::invoke_result_t<Read &, const PageLife &>
{
    co_return co_await ownerless((*maker)(through));
}

// A read of the page whose life is `page`, saying `text`, whose work `start` makes of the life its
// awaits go through and whose token its requests carry: on a page that back never leaves (and for
// a read that offers its stop, ExecOptions::offersStop), the life of the page's stoppable wait,
// which its stop (and the page's going) ends, so the work is cut at its next step and its requests
// aborted, and nothing of it lands later; else the page's own, under the page's mask, which its
// going ends. `putBack` undoes what the choice that asked for the read
// changed (a filter, a date range), after any failure, the stop included, while the page stands,
// before the failure is told (to nobody once the page went).
template<typename T, typename Start>
QCoro::Task<std::optional<T>> pageReadThrough(Start start, PageLife page, WaitText text, ExecOptions told,
                                              std::function<void()> putBack)
{
    std::exception_ptr failure;
    {
        std::optional<StoppableWait> stoppable;
        std::optional<LoadingScope> mask;
        PageLife through = page;
        if (told.offersStop || readWithoutABackWay(page)) {
            stoppable.emplace(text, page);
            through = stoppable->steps().life;
        } else {
            mask.emplace(text, page);
        }
        try {
            QCoro::Task<T> work = start(through);
            T value = co_await through(std::move(work));
            co_return std::optional<T>(std::move(value));
        } catch (...) {
            failure = std::current_exception();
        }
        if (stoppable && stoppable->stoppedByUser() && page.alive())
            failure = readStopped(text);
        if (putBack && page.alive())
            putBack();
        // Told while the wait still stands: a toast never uncovers a running call's mask.
        if (page.alive())
            reportFailure(failure, told);
    }
    if (told.throwError)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}
} // namespace detail

// Awaits `task` under no wait of its own, or as the step of a longer wait `options` names (whose
// stop ends it), and yields its value; on failure shows it and yields std::nullopt, or raises it
// again with `throwError`. Made plainly, the options hold no wait.
template<typename T>
QCoro::Task<std::optional<T>> execFuture(QCoro::Task<T> task, ExecOptions options = {})
{
    std::exception_ptr failure;
    try {
        if (const std::optional<WaitSteps> &within = options.step()) {
            within->begin(*options.text());
            T value = co_await within->life(std::move(task));
            co_return std::optional<T>(std::move(value));
        }
        T value = co_await task;
        co_return std::optional<T>(std::move(value));
    } catch (...) {
        failure = std::current_exception();
    }
    detail::reportFailure(failure, options);
    if (options.throwError)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}

// The same for a call without a value: true on success, false after a failure was shown.
QCoro::Task<bool> execFuture(QCoro::Task<void> task, ExecOptions options = {});

// A read or a choice (readWait) whose work `start` makes of the wait's steps: the work awaits
// through `steps.life` and hands its requests `steps.life.token()`, so that a stop cuts it at its
// next step and aborts what it asked; nothing of it is applied after the stop. It belongs to no
// page (a switch of the session): a page's choice, which its going ends too and whose failure is
// told only while it stands, is execChoice(text, page, start).
template<typename Start>
    requires std::is_invocable_v<Start &, const WaitSteps &>
auto execChoice(ReadWait choice, Start start)
{
    using T = typename detail::TaskValue<std::invoke_result_t<Start &, const WaitSteps &>>::type;
    auto run = std::make_shared<detail::RunOf<T>>();
    auto maker = std::make_shared<Start>(std::move(start));
    run->maker = maker;
    auto starting = [maker](const WaitSteps &steps) { return (*maker)(steps); };
    const FailureTold told = choice;
    return detail::underKeys<T>(std::move(starting), run, choice.text, true, told);
}

// A write on the ledger (writeWait): `send` makes its request with the HttpOptions that put it on
// the ledger (HttpOptions::write), which it hands to its request and no page's token: the request
// runs to its answer whatever becomes of the page. Refused (the same write unresolved), `send` is
// not called and the refusal is told as a failure. Yields the value, or true for a call without one.
template<typename Send>
    requires std::is_invocable_v<Send &, HttpOptions>
auto execWrite(WriteWait write, Send send)
{
    using Made = std::invoke_result_t<Send &, HttpOptions>;
    using T = typename detail::TaskValue<Made>::type;
    if constexpr (std::is_void_v<T>) {
        auto valued = [send = std::move(send)](HttpOptions onLedger) mutable { return detail::toTrue(send(std::move(onLedger))); };
        return detail::ended(execWrite(std::move(write), std::move(valued)));
    } else {
        return [](WriteWait write, Send send) -> QCoro::Task<std::optional<T>> {
            if (const QString why = writeRefusal(write); !why.isEmpty()) {
                const std::exception_ptr refused = std::make_exception_ptr(AppError::text(why));
                detail::reportFailure(refused, write);
                if (write.throwError)
                    std::rethrow_exception(refused);
                co_return std::nullopt;
            }
            auto run = std::make_shared<detail::RunOf<T>>();
            run->write = std::make_shared<PendingWrites::Scope>(write.word, write.what);
            run->write->keyedBy(write.thing());
            run->named = write.named();
            run->stoppedText = write.stoppedText;
            run->stopWords = write.stopWords;
            run->page = write.page;
            run->showAnew = write.showAnew;
            run->onSuccess = write.onSuccess;
            auto maker = std::make_shared<Send>(std::move(send));
            run->maker = maker;
            HttpOptions onLedger;
            onLedger.write = run->write;
            // The write's request is no step of the wait: a stop leaves it running to its answer.
            auto starting = [maker, onLedger](const WaitSteps &) { return (*maker)(onLedger); };
            const FailureTold told = write;
            QCoro::Task<std::optional<T>> waiting = detail::underKeys<T>(std::move(starting), run, write.text, false, told);
            co_return co_await ownerless(std::move(waiting));
        }(std::move(write), std::move(send));
    }
}

// A page's read of what it shows, under the page's mask saying `text` ("正在读取客户资料…"): the
// read at its opening, and one its user asked for (a read again, the read a filter's or a date
// range's pick asks for). `read` is handed the life `through` that its awaits go through and whose
// token its requests carry, and sets what the page shows only as its last step; it is of one kind
// wherever the page stands. On the stack that life is the page's, which back through the mask
// ends. On a page that back never leaves (a tab of the main page, which any page may be) it is the
// life of the wait, whose 停止等待 cuts the read at its next step and aborts its requests: nothing
// of it lands later. `putBack` restores what the pick changed before the read (the old filter,
// the old dates), after any failure, the stop included. Yields the read's value (true for a read
// of none) once read; a failure (the stop's: "没有读取首页数据：已停止等待服务器的回应。") is told as
// `told` says while the page stands, and raised again with its throwError, so that the page can
// say in place what was not read.
template<typename Read>
    requires std::is_invocable_v<Read &, const PageLife &>
auto execRead(PageLife page, WaitText text, Read read, std::function<void()> putBack = {}, ExecOptions told = {})
{
    using Made = std::invoke_result_t<Read &, const PageLife &>;
    using T = typename detail::TaskValue<Made>::type;
    auto maker = std::make_shared<Read>(std::move(read));
    if constexpr (std::is_void_v<T>) {
        auto start = [maker](const PageLife &through) { return detail::toTrue(detail::readHeld(maker, through)); };
        return detail::ended(detail::pageReadThrough<bool>(std::move(start), std::move(page), std::move(text), std::move(told),
                                                           std::move(putBack)));
    } else {
        auto start = [maker](const PageLife &through) { return detail::readHeld(maker, through); };
        return detail::pageReadThrough<T>(std::move(start), std::move(page), std::move(text), std::move(told), std::move(putBack));
    }
}

// No form of a page's read takes a task already started: its work could not be cut where back
// leaves no page (a tab of the main page), and would land after the stop.
template<typename T>
void execRead(QCoro::Task<T> task, const PageLife &page, const WaitText &text, ExecOptions told = {}) = delete;

// execRead of a read its user asked for on a page that says in place what it did not read (a tab
// of the main page): the words of what was not read (its failure's, the stop's included), which the
// page shows with its way to read again; none once read. The failure is told as `told` says too;
// the page's going ends it as cancelled.
template<typename Read>
    requires std::is_invocable_v<Read &, const PageLife &>
QCoro::Task<std::optional<QString>> readOrSayWhatWasNot(PageLife page, WaitText text, Read read,
                                                         std::function<void()> putBack = {}, ExecOptions told = {})
{
    told.throwError = true;
    std::exception_ptr failure;
    try {
        auto reading = execRead(page, text, std::move(read), std::move(putBack), std::move(told));
        co_await page(std::move(reading));
    } catch (...) {
        page.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!failure)
        co_return std::nullopt;
    co_return MessageUtil::errorString(failure);
}

// A page's read after a write it made (what it shows read anew), under the page's mask saying
// `text` ("已保存，正在重新读取…"): true once read. Its failure is its own, told in its own words
// (`notRead` and the reason: "已保存，但没有重新读取：…"), never as the write's. Awaited through the
// page's life: the read awaits through it too, and the page's going ends both as cancelled.
QCoro::Task<bool> readAfterWrite(QCoro::Task<void> read, PageLife page, WaitText text, QString notRead);

// A page's reload without the loading indicator: true when `task` succeeded. A failure is raised
// again with `raise` (the caller shows it), else shown unless `page` is gone by then.
QCoro::Task<bool> tryReload(QPointer<QObject> page, QCoro::Task<void> task, bool raise);

} // namespace Util
