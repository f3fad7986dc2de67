#include "mixins/action_gate.h"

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

QCoro::Task<bool> ActionGate::run(QString key, std::function<QCoro::Task<void>()> action)
{
    if (!tryEnter(key))
        co_return false;
    std::shared_ptr<QSet<QString>> running = m_running;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    running->remove(key);
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

QCoro::Task<void> ActionGate::guarded(QString key, std::function<QCoro::Task<void>()> action)
{
    co_await run(std::move(key), std::move(action));
}

QCoro::Task<void> ActionGate::done() { co_return; }
