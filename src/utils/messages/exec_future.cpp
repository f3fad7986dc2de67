#include "utils/messages/exec_future.h"

#include "utils/messages/dialog_util.h"

namespace Util {

namespace detail {

void reportFailure(const std::exception_ptr &failure, const ExecOptions &options)
{
    // A read of a page that went is nobody's to hear: the page below never asked it.
    if (options.readOf && !options.readOf->alive())
        return;
    if (options.errDialog) {
        // Not awaited: the caller goes on while the dialog is open. A cancelled request has no
        // text and opens nothing, as it would show no toast.
        const QString text = MessageUtil::errorString(failure);
        if (!text.isEmpty())
            DialogUtil::showTextDialog(text);
    } else {
        MessageUtil::showErrorMessage(failure, options.sound);
    }
    if (options.callbackError)
        options.callbackError(failure);
}

void openLoading(std::optional<LoadingScope> &loading, const ExecOptions &options)
{
    if (options.nonLoading)
        return;
    if (options.readOf)
        loading.emplace(options.loadingText, *options.readOf);
    else
        loading.emplace(options.loadingText);
}

} // namespace detail

QCoro::Task<bool> execFuture(QCoro::Task<void> task, ExecOptions options)
{
    std::optional<LoadingScope> loading;
    detail::openLoading(loading, options);
    std::exception_ptr failure;
    try {
        co_await task;
        loading.reset();
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    detail::reportFailure(failure, options);
    loading.reset();
    if (options.throwError)
        std::rethrow_exception(failure);
    co_return false;
}

QCoro::Task<bool> tryReload(QPointer<QObject> page, QCoro::Task<void> task, bool raise)
{
    try {
        co_await task;
        co_return true;
    } catch (...) {
        if (raise)
            throw;
        if (page)
            MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return false;
}

} // namespace Util
