#pragma once
// A wait on the server that the user may leave, as a save's wait may be left: `text` under the
// spinner at once and, once the wait has lasted the time-out's silentAfterMs (HttpUtil::timeouts(),
// the same for every such wait) counted from its start, a second line saying so and the way out
// (停止等待, Esc), which cancels token(). A question asked over the wait stops that count and takes
// the line and the way out back until it is answered; the count then starts anew. The wait ends
// with the object. What a stop means (nothing done, or not known) is for its holder to say.
#include "utils/http/cancel_token.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/wait_kind.h"
#include "utils/messages/wait_text.h"
#include "utils/page_life.h"

#include <QCoroTask>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class LoadingScope;
namespace SaveOutcome {
class RequestWait;
}

// What a step of a longer wait is handed (a price refresh run as part of a customer's pick): the
// wait's life, which 停止等待 ends as the page's going does, and a way to name the step on that
// wait; the step opens no wait of its own. All stay safe to use once the wait ended.
struct WaitSteps {
    PageLife life;
    std::function<void(const WaitText &text)> begin;
    // Names the step that follows a part of the work that stays done whatever comes next (a name
    // the server saved, before the read that shows it): a stop from here on says `stopped` ("已保
    // 存，但没有重新读取：已停止等待服务器的回应。") in place of what the wait's words would make of
    // it, for the work was done but for this step.
    std::function<void(const WaitText &text, const QString &stopped)> beginAfterDone;
};

class StoppableWait
{
public:
    // A read or a choice: its holder awaits its work through steps().life, which the stop ends.
    StoppableWait(WaitKind::ReadOrChoice, const WaitText &text);
    // The wait of the write whose place on the ledger is `onLedger`: its holder hands the request
    // that place and no token of this wait, so a stop leaves it running to its answer.
    StoppableWait(const PendingWrites::Scope &onLedger, const WaitText &text);
    // The same as the read of the page whose life is `readOf`, on that page's mask (which goes with
    // the page, and holds no other page's keys): a read of a page that back never leaves (a tab of
    // the main page) has no way out but this one. It follows the page.
    StoppableWait(const WaitText &text, const PageLife &readOf);
    ~StoppableWait();
    StoppableWait(const StoppableWait &) = delete;
    StoppableWait &operator=(const StoppableWait &) = delete;

    // Carried by the waited requests; cancelled by 停止等待 or when `page` is cancelled.
    const CancelToken &token() const { return m_token; }
    void follow(const CancelToken &page);
    bool stoppedByUser() const { return m_stopped; }
    // The wait as its steps are handed it (WaitSteps): its life is over token(), so what is
    // awaited through it ends as cancelled at the stop (and at the page's going once followed),
    // at once, whether or not it ended; it runs on unseen.
    WaitSteps steps() const;
    // Shows `text` with the way out at once (a wait that is known to be long).
    void offerStopNow(const WaitText &text);
    // Names what is waited for now, a request that went out after the server answered the last
    // one (a print's next step): its own text. The count of the wait goes on from its start: a
    // wait of many short steps is as long to the user as one of a single step, and the way out,
    // once offered, stays; the line saying that the server is silent comes back only once the
    // new step has been waited for that long.
    void waitAnew(const WaitText &text);
    // What a stop says now, when a part of the work done before it stays done (WaitSteps::
    // beginAfterDone); empty: what was not done, as its holder says it.
    const QString &stoppedAfterDone() const { return m_afterDone; }

private:
    // A wait of no kind, whose stop means what its holder makes of it: the save road's alone,
    // which says what each of its stops means (RequestWait).
    friend class SaveOutcome::RequestWait;
    explicit StoppableWait(const WaitText &text);
    StoppableWait(const WaitText &text, std::unique_ptr<LoadingScope> scope);
    void offerStop();
    WaitText silentText() const;

    std::unique_ptr<LoadingScope> m_scope;
    WaitText m_text;
    QTimer m_silence;
    int m_silentAfterMs = 2000;
    CancelToken m_token;
    bool m_stopped = false;
    bool m_stopOfferedNow = false;
    bool m_stopOffered = false;
    bool m_paused = false;
    QString m_afterDone;
    // What the steps handed out reach the wait through: null once it ended.
    std::shared_ptr<StoppableWait *> m_self;
};

// How a page's step under a wait of its own ended (waitForStep): what it yielded, its failure,
// and whether that failure is the user's 停止等待.
template<typename T>
struct StepEnd {
    std::optional<T> value;
    std::exception_ptr failure;
    bool stopped = false;
    // Stopped after a part of the work that stays done: what the stop says (stoppedAfterDone).
    QString afterDone;
};
template<>
struct StepEnd<void> {
    std::exception_ptr failure;
    bool stopped = false;
    QString afterDone;
};

// Runs the step `start` makes of the wait's steps (a read after a write, what a customer's pick
// sets off) under a StoppableWait saying `text` that follows `page`, and says how it ended once
// the wait is gone: stopped, the step was cut at its next wait and runs on unseen; what it brings
// later is its holder's to drop. Awaited through the page's life, as every page's wait.
template<typename T>
QCoro::Task<StepEnd<T>> waitForStep(WaitText text, PageLife page, std::function<QCoro::Task<T>(WaitSteps)> start)
{
    StepEnd<T> end;
    {
        StoppableWait wait(WaitKind::ReadOrChoice(), text);
        wait.follow(page.token());
        const WaitSteps steps = wait.steps();
        try {
            QCoro::Task<T> step = start(steps);
            if constexpr (std::is_void_v<T>) {
                co_await steps.life(std::move(step));
            } else {
                T value = co_await steps.life(std::move(step));
                end.value.emplace(std::move(value));
            }
        } catch (...) {
            end.failure = std::current_exception();
        }
        end.stopped = end.failure && wait.stoppedByUser();
        if (end.stopped)
            end.afterDone = wait.stoppedAfterDone();
    }
    co_return end;
}
