#pragma once
// Helpers shared by every test program.
#include <QCoroTask>
#include <QDate>
#include <QEventLoop>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace testsupport {

// The day every test runs on, the demo data set's day. The test programs fix the program's clock
// to it (test_main.cpp) and the sandbox fixture starts the sandbox on it, so a bill a test saves
// today is listed under 今天 beside the data set's own bills of that day, on whatever date the
// tests run.
inline constexpr char kTestDay[] = "2026-12-17";
QDate testDay();

// Moves the program's day for a scope (a test of a weekday, a month's end), then back to the
// test day.
class ScopedToday
{
public:
    explicit ScopedToday(const QDate &day);
    ~ScopedToday();
    ScopedToday(const ScopedToday &) = delete;
    ScopedToday &operator=(const ScopedToday &) = delete;
};

// Whether a page's word to the sign-in page (its unsaved work, as the sign-in page lists it after
// the server ended the session) names a save of a new one that may have reached the server.
inline bool namesALostSave(const QString &unsavedWork)
{
    return unsavedWork.contains(QStringLiteral("上次保存没有收到服务器的回应，可能已经保存"));
}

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
bool waitUntil(const std::function<bool()> &done, int ms = 20000);

// A wait's limit as the machine allows it: `ms` times CORVANE_TEST_WAIT_SCALE (3 when unset). A
// loaded machine (the CI runs eight sanitized programs at once) can be many times slower than a
// quiet one, and a wait that is met returns at once, so only a wait that fails takes longer.
int waitLimit(int ms);

// How long a write's wait lets the server be silent before it says so and offers 停止等待, as
// the program's time-outs hold it (HttpUtil::setTimeouts; HttpUtil::resetTimeouts puts it back).
void setWriteSilence(int ms);

} // namespace testsupport

// What a view shows after a click, a reply or a reload: waits until `actual` equals `expected` (or
// the wait's limit is up) and then compares them, so a slow turn of the event loop never reads the
// screen a turn early, and a real difference still fails with both values shown.
#define EXPECT_SOON_EQ(actual, expected)                                                                         \
    if ((void)testsupport::waitUntil([&] { return (actual) == (expected); }), false) {                           \
    } else                                                                                                       \
        EXPECT_EQ(actual, expected)
