#pragma once
// Util::execFuture: runs a started server call behind the loading indicator and turns its failure
// into a message for the user.
#include "utils/messages/message_util.h"
#include "utils/page_life.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace Util {

struct ExecOptions {
    QString loadingText;  // the text under the loading indicator (none when empty)
    bool nonLoading = false; // no loading indicator at all
    bool errDialog = false;  // a failure opens the text dialog "提示信息" instead of a toast (never a sound)
    bool sound = false;      // a failure shown as a toast also plays the error sound
    // Called with the failure after it was shown (not awaited).
    std::function<void(const std::exception_ptr &failure)> callbackError;
    bool throwError = false; // the very failure object is raised again to the caller after it was shown
    // A read of the page with this life (LoadingScope's readOf): its mask is the page's and ends
    // with it, the back keys may leave the page through it, and a failure that comes after the
    // page went is told to nobody. None: a wait that keeps the mask whole (a write, a print, a
    // wait of anything that outlives the page).
    std::optional<PageLife> readOf;
};

namespace detail {
// Shows the failure as the options say and calls the callback; may raise what those raise.
void reportFailure(const std::exception_ptr &failure, const ExecOptions &options);
// Opens the loading indicator the options ask for, if any.
void openLoading(std::optional<LoadingScope> &loading, const ExecOptions &options);
} // namespace detail

// Awaits `task` behind the loading indicator (counted: overlapping calls keep it until the last
// ends) and yields its value; on failure shows it and yields std::nullopt, or raises it again with
// `throwError`. The indicator is removed on every path.
template<typename T>
QCoro::Task<std::optional<T>> execFuture(QCoro::Task<T> task, ExecOptions options = {})
{
    std::optional<LoadingScope> loading;
    detail::openLoading(loading, options);
    std::exception_ptr failure;
    try {
        T value = co_await task;
        loading.reset();
        co_return std::optional<T>(std::move(value));
    } catch (...) {
        failure = std::current_exception();
    }
    detail::reportFailure(failure, options);
    loading.reset();
    if (options.throwError)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}

// The same for a call without a value: true on success, false after a failure was shown.
QCoro::Task<bool> execFuture(QCoro::Task<void> task, ExecOptions options = {});

// execFuture of a read of the page whose life is `page` (ExecOptions::readOf): what a page reads
// for itself, which it drops as it goes.
template<typename T>
auto execRead(QCoro::Task<T> task, const PageLife &page, ExecOptions options = {})
{
    options.readOf = page;
    return execFuture(std::move(task), std::move(options));
}

// A page's reload without the loading indicator: true when `task` succeeded. A failure is raised
// again with `raise` (the caller shows it), else shown unless `page` is gone by then.
QCoro::Task<bool> tryReload(QPointer<QObject> page, QCoro::Task<void> task, bool raise);

} // namespace Util
