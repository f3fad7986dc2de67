#pragma once
// Helpers shared by every test program.
#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace testsupport {

// Where screenshots and other test output go (build-test/test-output).
QString outputDir();

// Grabs the widget into <outputDir>/<name>.png and returns the path.
QString saveScreenshot(QWidget *widget, const QString &name);

namespace detail {
// QCoro::waitFor never returns when the task throws (its loop is not quit), so the task is
// awaited here and a failure is carried out of the loop.
template<typename T>
QCoro::Task<void> awaitInto(QCoro::Task<T> task, std::optional<T> *result, std::exception_ptr *error, QEventLoop *loop,
                            bool *done)
{
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
inline QCoro::Task<void> awaitVoid(QCoro::Task<void> task, std::exception_ptr *error, QEventLoop *loop, bool *done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Runs a coroutine to completion on the event loop; exceptions propagate.
template<typename T>
T runTask(QCoro::Task<T> &&task)
{
    std::optional<T> result;
    std::exception_ptr error;
    QEventLoop loop;
    bool done = false;
    auto waiter = detail::awaitInto(std::move(task), &result, &error, &loop, &done);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}
inline void runTask(QCoro::Task<void> &&task)
{
    std::exception_ptr error;
    QEventLoop loop;
    bool done = false;
    auto waiter = detail::awaitVoid(std::move(task), &error, &loop, &done);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// Spins the event loop for ms milliseconds.
void spin(int ms);

// Spins the event loop in 10 ms steps until `done` holds or `ms` have passed; whether it holds.
// The waits of every fixture are generous: a condition that is met ends the wait at once, and the
// sanitized test programs run eight at a time, so a short limit only fails a slow machine.
bool waitUntil(const std::function<bool()> &done, int ms = 20000);

} // namespace testsupport
