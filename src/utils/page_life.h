#pragma once
// The one way a page awaits. A page's waits are the page's: when it goes, what it awaits ends
// with it, and the coroutine that awaited ends as cancelled without running another line of the
// page. docs/pages.md says the rule; tools/check_page_waits.py holds src/pages, src/mixins and
// src/widgets to it.
//
//     Row record = co_await life(post(method, body));
//
// `life` is the page's PageLife. Its token is cancelled as the page begins to go (before any of
// its members are destroyed), and the requests the page hands it are cut then. At that moment
// every wait of the page that is still open resumes its coroutine with AppError::cancelled(),
// whether or not what it awaited has ended: the coroutine unwinds while the page is still whole,
// so a local that tidies a member up on its way out still finds it. What it awaited runs on to
// its end elsewhere and its result is dropped. A wait begun on a page that already went does
// not wait at all. Whatever the awaited thing answered, a page that went meanwhile gets the
// cancellation, never the answer.
//
// The cancellation passes up through the page's own coroutines to where their chain was started
// (a button's press, the page's opening): every catch in a page's coroutine begins with
// PageLife::rethrowCancelled(), so none swallows it and carries on as if the page were there.
//
// Code that waits for no page of its own (a dialog's own loop, a read shared by every page)
// writes `co_await ownerless(...)`: it touches no page after the wait, and the page that
// awaits it waits through its own life.
#include "utils/http/app_error.h"
#include "utils/http/cancel_token.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace page_life_detail {

// One open wait: who waits, and whether it was woken yet (by the awaited thing ending, or by the
// page going). Shared by the wait and the relay that the awaited thing resumes, which may outlive
// the waiting coroutine by as long as that thing runs on.
struct Wait {
    std::coroutine_handle<> waiting;
    bool woken = false;
    bool cut = false; // woken because the page went
    QMetaObject::Connection onCancel;
    QMetaObject::Connection onObjectGone;
    void stopListening();
    void wake(bool byCut);
};

// The handle handed to the awaited thing in place of the waiting coroutine's own: the waiting
// coroutine may be gone (cut, unwound, destroyed) by the time that thing ends and resumes it.
// It starts suspended, runs once when resumed and frees itself.
struct Relay {
    struct promise_type {
        Relay get_return_object() noexcept { return Relay{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};
Relay relayTo(std::shared_ptr<Wait> wait);

template<typename A>
concept IsAwaiter = requires(A &a) {
    { a.await_ready() };
    a.await_resume();
};
template<typename A>
concept HasMemberCoAwait = requires(A &&a) { std::forward<A>(a).operator co_await(); };
template<typename A>
concept HasFreeCoAwait = requires(A &&a) { operator co_await(std::forward<A>(a)); };

// The awaiter of an awaitable: a task's, taken by value (it holds only the task's handle; the
// task itself lives until the end of the awaiting expression), or the awaiter itself, by
// reference (a signal's awaiter connects to its own address and must not move).
template<typename A>
decltype(auto) awaiterOf(A &&a)
{
    if constexpr (HasMemberCoAwait<A>)
        return std::forward<A>(a).operator co_await();
    else if constexpr (HasFreeCoAwait<A>)
        return operator co_await(std::forward<A>(a));
    else
        return static_cast<std::remove_reference_t<A> &>(a);
}

} // namespace page_life_detail

class PageLife
{
public:
    // A life with a token of its own. Given an object, it also ends when the object is destroyed
    // (the moment its destroyed signal comes, which a widget sends while it is half gone), or as
    // the page that holds the object goes (endLivesWithin: a state, a card, a panel of a page ends
    // with it, whole); an owner that ends it in its destructor (end()) ends it while whole too.
    explicit PageLife(const QObject *object = nullptr) : m_object(object)
    {
        if (object)
            endWith(object, m_token);
    }
    // A life over a token that is cancelled as its page goes.
    explicit PageLife(CancelToken token) : m_token(std::move(token)) {}
    // The life of an object that serves a page: it ends as the page goes (the page's token) or as
    // the object is destroyed, whichever is first; the object's end leaves the page's token be.
    PageLife(const QObject *object, CancelToken token) : m_token(std::move(token)), m_object(object)
    {
        if (object) {
            m_objectGone.emplace();
            endWith(object, *m_objectGone);
        }
    }

    // The life ends: its open waits end as cancelled, here and now. A page's: its requests are cut
    // too. An object's that serves a page: the object's part only (the page lives on).
    void end() const
    {
        if (m_objectGone)
            m_objectGone->cancel();
        else
            m_token.cancel();
    }
    bool alive() const { return !m_token.isCancelled() && !(m_objectGone && m_objectGone->isCancelled()); }
    explicit operator bool() const { return alive(); }
    // Handed to the page's requests, which are cut when the page goes.
    const CancelToken &token() const { return m_token; }
    const QObject *object() const { return m_object.data(); }
    // Cancelled when the served object is destroyed (PageLife(object, token)); none otherwise.
    const std::optional<CancelToken> &objectGone() const { return m_objectGone; }

    // Ends every life of `root` and of every object it holds (its children, theirs, ...): a page
    // that leaves the stack takes with it the waits of its states and widgets, here and now, not
    // a turn later when it is deleted.
    static void endLivesWithin(const QObject *root);
    // The token states of the lives that endLivesWithin(root) would end, root's own first.
    static QList<QPointer<CancelTokenState>> livesWithin(const QObject *root);

    template<typename Inner>
    class Awaiter;

    // The page's wait for `awaitable`: its result while the page lives, AppError::cancelled()
    // once the page went.
    template<typename A>
    auto operator()(A &&awaitable) const
    {
        using Inner = decltype(page_life_detail::awaiterOf(std::forward<A>(awaitable)));
        return Awaiter<Inner>(*this, page_life_detail::awaiterOf(std::forward<A>(awaitable)));
    }

    // The first statement of every catch in a page's coroutine: a cancellation goes on up.
    static void rethrowCancelled();
    // The first statement of a catch that must handle a cancellation of something other than the
    // page's going (a query the page replaced by a newer one, a check that 停止等待 stopped): what
    // was caught goes on up only when the page itself went.
    void rethrowIfGone() const
    {
        if (!alive())
            throw;
    }
    // Whether `failure` is a cancellation (a wait of a page that went).
    static bool isCancellation(const std::exception_ptr &failure);

private:
    // The token ends when the object is destroyed, and with the page that holds the object.
    static void endWith(const QObject *object, const CancelToken &token);

    CancelToken m_token;
    std::optional<CancelToken> m_objectGone;
    QPointer<const QObject> m_object;
};

template<typename Inner>
class PageLife::Awaiter
{
public:
    template<typename I>
    Awaiter(const PageLife &life, I &&inner) : m_life(life), m_inner(std::forward<I>(inner))
    {
    }
    // Moved only before it waits (the coroutine machinery takes it from the call that made it).
    Awaiter(Awaiter &&) = default;
    Awaiter &operator=(Awaiter &&) = delete;
    ~Awaiter()
    {
        if (m_wait)
            m_wait->stopListening();
    }

    bool await_ready() { return !m_life.alive() || m_inner.await_ready(); }

    template<typename P>
    auto await_suspend(std::coroutine_handle<P> waiting)
    {
        auto wait = std::make_shared<page_life_detail::Wait>();
        wait->waiting = waiting;
        m_wait = wait;
        wait->onCancel = QObject::connect(m_life.token().state(), &CancelTokenState::cancelled, [wait] { wait->wake(true); });
        if (const std::optional<CancelToken> &gone = m_life.objectGone())
            wait->onObjectGone = QObject::connect(gone->state(), &CancelTokenState::cancelled, [wait] { wait->wake(true); });
        const page_life_detail::Relay relay = page_life_detail::relayTo(wait);
        using Suspended = decltype(m_inner.await_suspend(relay.handle));
        // Nothing of this awaiter is touched once the inner awaiter has the relay: the awaited
        // thing may end at once and the coroutine run on past this wait.
        if constexpr (std::is_void_v<Suspended>) {
            m_inner.await_suspend(relay.handle);
        } else if constexpr (std::is_same_v<Suspended, bool>) {
            if (!m_inner.await_suspend(relay.handle)) {
                relay.handle.destroy();
                wait->stopListening();
                m_wait.reset();
                return false;
            }
            return true;
        } else {
            return std::coroutine_handle<>(m_inner.await_suspend(relay.handle));
        }
    }

    decltype(auto) await_resume()
    {
        if (m_wait) {
            m_wait->stopListening();
            const bool cut = m_wait->cut;
            m_wait.reset();
            if (cut)
                throw AppError::cancelled();
        }
        if (!m_life.alive())
            throw AppError::cancelled();
        return m_inner.await_resume();
    }

private:
    PageLife m_life;
    Inner m_inner;
    std::shared_ptr<page_life_detail::Wait> m_wait;
};

// The life of the object that holds it as a member and ends it as it goes: a card, a panel, a
// field with a picker, a page's controller. Declared as the holder's last member, it is the first
// member destroyed, so the holder's waits end while everything else the holder has is still
// there, and a catch or a scope unwinding from them finds it whole (the destroyed signal, which
// also ends the life, comes only once the holder is half gone); no destructor of the holder need
// say so. Given the token of the page the holder serves, it ends as that page goes or with the
// holder, whichever is first (its own going leaves the page's token be). Not copied: a copy is a
// plain PageLife, which ends with this one.
class OwnLife : public PageLife
{
public:
    explicit OwnLife(const QObject *holder) : PageLife(holder) {}
    OwnLife(const QObject *holder, CancelToken page) : PageLife(holder, std::move(page)) {}
    OwnLife(const OwnLife &) = delete;
    OwnLife &operator=(const OwnLife &) = delete;
    ~OwnLife() { end(); }
};

// A wait that belongs to no page: the code after it touches no page (see above).
template<typename A>
A &&ownerless(A &&awaitable)
{
    return std::forward<A>(awaitable);
}
