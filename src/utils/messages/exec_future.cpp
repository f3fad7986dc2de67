#include "utils/messages/exec_future.h"

#include "utils/messages/dialog_util.h"


namespace Util {

ExecOptions writeWait(const QString &text)
{
    ExecOptions options;
    options.loadingText = text;
    return options;
}

ExecOptions readWait(const QString &text)
{
    ExecOptions options = writeWait(text);
    options.read = true;
    return options;
}

QString readStoppedText(const QString &action) { return QStringLiteral("没有%1：已停止等待服务器的回应。").arg(action); }

QString writeStoppedText(const QString &action)
{
    return QStringLiteral("%1可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。").arg(action);
}

namespace detail {

namespace {

// What a wait's words say it does, as a stop names it: "正在保存设置…" gives "保存设置".
QString actionOf(const QString &text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    while (line.endsWith(QChar(0x2026)) || line.endsWith(QLatin1Char('.')) || line.endsWith(QChar(0x3002)))
        line.chop(1);
    if (line.startsWith(QStringLiteral("正在")))
        line.remove(0, 2);
    if (line.isEmpty() || text == kUnnamedWaitText)
        return QStringLiteral("这项操作");
    return line;
}

// `words` with the reason of a failure that went out and got no answer (the server may have acted
// on it); empty for any other failure.
QString lostAnswerText(const std::exception_ptr &failure, const QString &words)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        if (!e.isCancelled() && !e.isRefusal() && e.delivery() == AppError::Delivery::Unknown)
            return words.arg(MessageUtil::errorString(e));
    } catch (...) {
    }
    return {};
}

} // namespace

QCoro::Task<bool> doneOf(QCoro::Task<void> work)
{
    co_await ownerless(std::move(work));
    co_return true;
}

QString waitText(const ExecOptions &options)
{
    return options.loadingText.trimmed().isEmpty() ? kUnnamedWaitText : options.loadingText;
}

bool holdsKeys(const ExecOptions &options) { return !options.nonLoading && !options.readOf && !options.within; }

void reportFailure(const std::exception_ptr &failure, const ExecOptions &options)
{
    // A read of a page that went is nobody's to hear: the page below never asked it.
    if (options.readOf && !options.readOf->alive())
        return;
    const QString lost = options.lostText.isEmpty() ? QString() : lostAnswerText(failure, options.lostText);
    if (options.errDialog) {
        // Not awaited: the caller goes on while the dialog is open. A cancelled request has no
        // text and opens nothing, as it would show no toast.
        const QString text = lost.isEmpty() ? MessageUtil::errorString(failure) : lost;
        if (!text.isEmpty())
            DialogUtil::showTextDialog(text);
    } else if (!lost.isEmpty()) {
        MessageUtil::showErrorMessage(lost, options.sound);
    } else {
        MessageUtil::showErrorMessage(failure, options.sound);
    }
    if (options.callbackError)
        options.callbackError(failure);
}

void openLoading(std::optional<LoadingScope> &loading, const ExecOptions &options)
{
    if (options.nonLoading || options.within)
        return;
    if (options.readOf)
        loading.emplace(waitText(options), *options.readOf);
    else
        loading.emplace(waitText(options));
}

void tellEnded(const Run &run)
{
    if (!run.failure) {
        MessageUtil::showToast(run.action + QStringLiteral("：服务器已完成"));
        return;
    }
    const QString why = MessageUtil::errorString(run.failure);
    // Cut (the session ended): nobody is left to hear it.
    if (why.isEmpty())
        return;
    AppError::Delivery delivery = AppError::Delivery::Unknown;
    bool refused = false;
    try {
        std::rethrow_exception(run.failure);
    } catch (const AppError &e) {
        delivery = e.delivery();
        refused = e.isRefusal();
    } catch (...) {
    }
    QString text;
    if (refused)
        text = QStringLiteral("%1：服务器没有执行。原因：%2");
    else if (delivery == AppError::Delivery::NotSent)
        text = QStringLiteral("%1：没有发到服务器，没有执行。原因：%2");
    else
        text = QStringLiteral("%1：已发给服务器，但没有收到它的回应，可能已完成，也可能没有。原因：%2");
    DialogUtil::showTextDialog(text.arg(run.action, why));
}

void tellStopped(Run &run, const ExecOptions &options)
{
    run.stopped = true;
    run.read = options.read;
    run.action = actionOf(waitText(options));
    if (options.read)
        MessageUtil::showToast(options.stoppedText.isEmpty() ? readStoppedText(run.action) : options.stoppedText);
    else
        DialogUtil::showTextDialog(options.stoppedText.isEmpty() ? writeStoppedText(run.action) : options.stoppedText);
}

} // namespace detail

QCoro::Task<bool> execFuture(QCoro::Task<void> task, ExecOptions options)
{
    QCoro::Task<std::optional<bool>> done = execFuture(
        [](QCoro::Task<void> inner) -> QCoro::Task<bool> {
            co_await ownerless(std::move(inner));
            co_return true;
        }(std::move(task)),
        std::move(options));
    const std::optional<bool> ended = co_await ownerless(std::move(done));
    co_return ended.has_value();
}

QCoro::Task<bool> execChoice(QString text, PageLife page, std::function<QCoro::Task<void>(WaitSteps)> start, ExecOptions options)
{
    std::function<QCoro::Task<bool>(WaitSteps)> valued = [start = std::move(start)](WaitSteps steps) {
        return detail::doneOf(start(std::move(steps)));
    };
    QCoro::Task<std::optional<bool>> done = execChoice<bool>(std::move(text), std::move(page), std::move(valued), std::move(options));
    const std::optional<bool> ended = co_await ownerless(std::move(done));
    co_return ended.has_value();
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
