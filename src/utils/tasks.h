#pragma once
// Coroutines that nobody awaits.
#include <QCoroTask>
#include <QtGlobal>

namespace Tasks {

// Starts a task that nobody awaits; its failure has been dealt with inside.
template<typename T>
void detach(QCoro::Task<T> task)
{
    Q_UNUSED(task);
}

// A task that has nothing to do: for functions that hand on one of several tasks or none.
inline QCoro::Task<void> done()
{
    co_return;
}

// The task with any failure swallowed: for clean-ups whose failure changes nothing.
inline QCoro::Task<void> quietly(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace Tasks
