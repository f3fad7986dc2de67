#pragma once
// An action that the user starts from a button (save, delete, confirm, open a record page, pick)
// must not start again while it is still running: a double click would otherwise post twice, open
// two pages, or close the opener's page as well. The gate runs one action per key at a time and
// refuses a second start of the same key until the first has ended, whatever way it ends.
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class ActionGate
{
public:
    ActionGate();
    ~ActionGate();
    ActionGate(const ActionGate &) = delete;
    ActionGate &operator=(const ActionGate &) = delete;

    bool isRunning(const QString &key) const;
    // Marks the key as running; false (and nothing marked) when it already runs.
    bool tryEnter(const QString &key);
    void leave(const QString &key);

    // Runs `action` unless the key is running; completes with false when refused, else with true
    // once the action has ended. A failure of the action is raised after the key is released.
    // The gate may be destroyed while the action runs (its page closed).
    QCoro::Task<bool> run(QString key, std::function<QCoro::Task<void>()> action);
    // The same for callers that need no answer. Callers return its task instead of awaiting it in
    // a coroutine of their own (GCC 12 may destroy a lambda argument of an awaited call twice).
    QCoro::Task<void> guarded(QString key, std::function<QCoro::Task<void>()> action);
    // A task that is already done (the early way out of a function that returns guarded()).
    static QCoro::Task<void> done();

private:
    // Shared with running actions, so an action that outlives the gate releases nothing.
    std::shared_ptr<QSet<QString>> m_running;
};
