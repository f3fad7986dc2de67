#pragma once
// Util::execFuture: runs a started server call behind the loading indicator and turns its failure
// into a message for the user.
#include "utils/messages/message_util.h"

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
};

namespace detail {
// Shows the failure as the options say and calls the callback; may raise what those raise.
void reportFailure(const std::exception_ptr &failure, const ExecOptions &options);
} // namespace detail

// Awaits `task` behind the loading indicator (counted: overlapping calls keep it until the last
// ends) and yields its value; on failure shows it and yields std::nullopt, or raises it again with
// `throwError`. The indicator is removed on every path.
template<typename T>
QCoro::Task<std::optional<T>> execFuture(QCoro::Task<T> task, ExecOptions options = {})
{
    std::optional<LoadingScope> loading;
    if (!options.nonLoading)
        loading.emplace(options.loadingText);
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

// A page's reload without the loading indicator: true when `task` succeeded. A failure is raised
// again with `raise` (the caller shows it), else shown unless `page` is gone by then.
QCoro::Task<bool> tryReload(QPointer<QObject> page, QCoro::Task<void> task, bool raise);

} // namespace Util
