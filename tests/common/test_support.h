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

// The sandbox's fixture folder (tests/sandbox/fixtures). A function rather than a macro in every
// test file: a path of the checkout in each file's flags kept the compiler cache from serving a
// second clone.
QString fixturesDir();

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
// Runs what the program queued for its next turn (a view's refresh after a state change, on a
// zero timer). A wait that holds returns only after it, as a person cannot act between a state
// change and the screen that shows it; on a loaded machine the test otherwise acted on the screen
// of the state before (a button not yet enabled took no click).
void settle();
bool waitUntil(const std::function<bool()> &done, int ms = 20000);

// A wait's limit as the machine allows it: `ms` times CORVANE_TEST_WAIT_SCALE (3 when unset). A
// loaded machine (the CI runs eight sanitized programs at once) can be many times slower than a
// quiet one, and a wait that is met returns at once, so only a wait that fails takes longer.
int waitLimit(int ms);

} // namespace testsupport

// What a view shows after a click, a reply or a reload: waits until `actual` equals `expected` (or
// the wait's limit is up) and then compares them, so a slow turn of the event loop never reads the
// screen a turn early, and a real difference still fails with both values shown.
#define EXPECT_SOON_EQ(actual, expected)                                                                         \
    if ((void)testsupport::waitUntil([&] { return (actual) == (expected); }), false) {                           \
    } else                                                                                                       \
        EXPECT_EQ(actual, expected)
