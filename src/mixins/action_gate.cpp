#include "mixins/action_gate.h"

#include "utils/page_life.h"

ActionGate::ActionGate() : m_running(std::make_shared<QSet<QString>>()) {}

ActionGate::~ActionGate() = default;

bool ActionGate::isRunning(const QString &key) const { return m_running->contains(key); }

bool ActionGate::tryEnter(const QString &key)
{
    if (m_running->contains(key))
        return false;
    m_running->insert(key);
    return true;
}

void ActionGate::leave(const QString &key) { m_running->remove(key); }

namespace {

// Releases a running key whichever way its action ends (an answer, a failure, a cancellation),
// also once the gate itself went.
struct RunningKey {
    std::shared_ptr<QSet<QString>> running;
    QString key;
    ~RunningKey() { running->remove(key); }
};

} // namespace

// The gate waits for no page of its own: the action is the page's, and the page awaits the gate.
QCoro::Task<bool> ActionGate::run(QString key, std::function<QCoro::Task<void>()> action)
{
    if (!tryEnter(key))
        co_return false;
    const RunningKey entered{m_running, key};
    co_await ownerless(action());
    co_return true;
}

QCoro::Task<void> ActionGate::guarded(QString key, std::function<QCoro::Task<void>()> action)
{
    co_await ownerless(run(std::move(key), std::move(action)));
}

QCoro::Task<void> ActionGate::done() { co_return; }
