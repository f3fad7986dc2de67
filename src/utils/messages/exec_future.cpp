#include "utils/messages/exec_future.h"

#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/tasks.h"

namespace Util {

ExecOptions stepOf(const WaitSteps &within, const WaitText &text, ExecOptions told)
{
    told.m_wait = ExecOptions::Wait::Step;
    told.m_text = text;
    told.m_step = within;
    return told;
}

ReadWait readWait(const WaitText &text) { return ReadWait(text); }

WriteWait writeWait(const WaitText &text, QString word, QString what) { return WriteWait(text, std::move(word), std::move(what)); }

QCoro::Task<Row> PostOnLedger::operator()(HttpOptions onLedger) const
{
    ApiPostArgs args;
    args.data = body;
    args.options = std::move(onLedger);
    if (toClient)
        return HttpUtil::apiClientPost(method, std::move(args));
    return HttpUtil::apiPost(method, std::move(args));
}

namespace {

QString refusalOf(const PendingWrites::Ending &onItsWay, const QString &word)
{
    // Another action on the same thing (删除申请 while 授权通过 is on its way) is named as itself.
    const QString refused = onItsWay.word == word ? QStringLiteral("再%1").arg(word) : word;
    return QStringLiteral("上一次%1还没有收到回应，可能已完成。\n收到回应之前不能%2。").arg(onItsWay.named(), refused);
}

} // namespace

QCoro::Task<Row> ClientRead::operator()(const PageLife &through) const
{
    ApiPostArgs args;
    args.data = body;
    args.allRes = allRes;
    args.cancelToken = through.token();
    return HttpUtil::apiClientPost(method, std::move(args));
}

QString writeRefusal(const WriteWait &write)
{
    const PendingWrites &ledger = PendingWrites::instance();
    std::optional<PendingWrites::Ending> onItsWay = ledger.unresolvedOn(write.thing());
    // A write that names no thing is known by its name alone.
    if (!onItsWay && write.thing().isEmpty() && ledger.unresolved(write.named())) {
        onItsWay.emplace();
        onItsWay->word = write.word;
    }
    return onItsWay ? refusalOf(*onItsWay, write.word) : QString();
}

QString writeRefusalOn(const QString &thing, const QString &word)
{
    const std::optional<PendingWrites::Ending> onItsWay = PendingWrites::instance().unresolvedOn(thing);
    return onItsWay ? refusalOf(*onItsWay, word) : QString();
}

bool mayWrite(const WriteWait &write)
{
    const QString why = writeRefusal(write);
    if (why.isEmpty())
        return true;
    FailureTold told = write;
    told.callbackError = nullptr;
    detail::reportFailure(std::make_exception_ptr(AppError::text(why)), told);
    return false;
}

QString readStoppedText(const QString &action) { return QStringLiteral("没有%1：已停止等待服务器的回应。").arg(action); }

QString writeStoppedText(const QString &action)
{
    return QStringLiteral("%1可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。").arg(action);
}

namespace detail {

namespace {

// What a wait's words say it does, as a stop names it: "正在保存设置…" gives "保存设置".
QString actionOf(const WaitText &text)
{
    QString line = text.text().section(QLatin1Char('\n'), 0, 0).trimmed();
    while (line.endsWith(QChar(0x2026)) || line.endsWith(QLatin1Char('.')) || line.endsWith(QChar(0x3002)))
        line.chop(1);
    if (line.startsWith(QStringLiteral("正在")))
        line.remove(0, 2);
    return line.isEmpty() ? QStringLiteral("这项操作") : line;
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

namespace {
std::function<bool(const PageLife &page)> &noBackWayOf()
{
    static std::function<bool(const PageLife &page)> noBackWay;
    return noBackWay;
}
} // namespace

bool readWithoutABackWay(const PageLife &page)
{
    const std::function<bool(const PageLife &page)> &noBackWay = noBackWayOf();
    return noBackWay && page.alive() && noBackWay(page);
}

std::exception_ptr readStopped(const WaitText &text)
{
    return std::make_exception_ptr(AppError::text(readStoppedText(actionOf(text))));
}

void reportFailure(const std::exception_ptr &failure, const FailureTold &told)
{
    const QString lost = told.lostText.isEmpty() ? QString() : lostAnswerText(failure, told.lostText);
    if (told.saidInPlace) {
        // (A cancelled request has no words, and no sound either.)
        if (!MessageUtil::errorString(failure).isEmpty())
            MessageUtil::playErrorSound();
    } else if (told.errDialog) {
        // Not awaited: the caller goes on while the dialog is open. A cancelled request has no
        // text and opens nothing, as it would show no toast.
        const QString text = lost.isEmpty() ? MessageUtil::errorString(failure) : lost;
        if (!text.isEmpty())
            DialogUtil::showTextDialog(text);
    } else if (!lost.isEmpty()) {
        MessageUtil::showErrorMessage(lost, told.sound);
    } else {
        MessageUtil::showErrorMessage(failure, told.sound);
    }
    if (told.callbackError)
        told.callbackError(failure);
}

QCoro::Task<void> tellEnded(std::shared_ptr<Run> run)
{
    // Its place on the ledger ends once it is told (or left to the sign-in page).
    const std::shared_ptr<PendingWrites::Scope> write = std::exchange(run->write, nullptr);
    if (!write)
        co_return;
    // Done, it first does what it means (a logout after the account was closed), so that its word
    // is said where the user then is: a logout it began takes the word to the sign-in page. Also
    // while the window closes: the window may stay (a page keeps it), the session may not.
    if (!run->failure)
        if (const std::function<void()> means = std::exchange(run->onSuccess, nullptr))
            means();
    // A step of a save that the stop ended, which said what matters: the ledger keeps the rest.
    if (!run->stoppedText.isEmpty())
        co_return;
    const QString why = run->failure ? MessageUtil::errorString(run->failure) : QString();
    // Cut (the session ended): nobody is left to hear it.
    if (run->failure && why.isEmpty())
        co_return;
    QString text;
    if (!run->failure) {
        text = run->named + QStringLiteral("：服务器已完成");
    } else {
        AppError::Delivery delivery = AppError::Delivery::Unknown;
        bool refused = false;
        try {
            std::rethrow_exception(run->failure);
        } catch (const AppError &e) {
            delivery = e.delivery();
            refused = e.isRefusal();
        } catch (...) {
        }
        if (refused)
            text = QStringLiteral("%1：服务器没有执行。原因：%2");
        else if (delivery == AppError::Delivery::NotSent)
            text = QStringLiteral("%1：没有发到服务器，没有执行。原因：%2");
        else
            text = QStringLiteral("%1：已发给服务器，但没有收到它的回应，可能已完成，也可能没有。原因：%2");
        text = text.arg(run->named, why);
    }
    // A logout under way: the sign-in page names it after the pages went, or, should the user stay
    // signed in, the logout says these words over the window.
    if (PendingWrites::instance().watched()) {
        write->leaveUntold(text);
        co_return;
    }
    if (run->stopNotice) {
        // Known, not said yet while the stop's own words are read: the close and the user's logout
        // wait for it. Whoever says it meanwhile says it once: a forced logout on the sign-in page,
        // the close's wait over the window (its page still does its part), a logout begun since.
        write->standBy();
        QCoro::Task<bool> notice = std::move(*run->stopNotice);
        run->stopNotice.reset();
        co_await std::move(notice);
        if (write->ending().namedOnSignIn)
            co_return;
        if (write->ending().saidOverWindow) {
            if (run->showAnew && run->page && run->page->alive())
                run->showAnew();
            co_return;
        }
        if (PendingWrites::instance().watched()) {
            write->leaveUntold(text);
            co_return;
        }
    }
    // The window's close named it in its last words (it stopped waiting for it): said once.
    if (write->ending().saidOverWindow)
        co_return;
    // Said here, a lost answer included: the window's close does not name it again, and waits
    // while it is being read (known, not said yet).
    write->toldByHolder();
    write->standBy();
    // A dialog that waits to be read, a done one too: the stop promised to tell it, and a toast
    // passes unseen by whoever looked away meanwhile (and would go unread with a closing window).
    QCoro::Task<bool> telling = DialogUtil::sayByItself(text);
    co_await std::move(telling);
    // Its page, still there, shows what the server holds now: it showed the write's start.
    if (run->showAnew && run->page && run->page->alive())
        run->showAnew();
}

void tellStopped(const std::shared_ptr<Run> &run, const WaitText &text, bool read)
{
    if (read) {
        MessageUtil::showToast(readStoppedText(actionOf(text)));
        return;
    }
    run->stopped = true;
    QString said = run->stoppedText;
    if (said.isEmpty())
        said = run->stopWords.isEmpty() ? writeStoppedText(run->named) : run->stopWords;
    run->stopNotice.emplace(DialogUtil::showTextDialog(said));
    // (Ended in the same moment: what became of it is told now.)
    if (run->done)
        Tasks::detach(tellEnded(run));
}

QCoro::Task<bool> toTrue(QCoro::Task<void> task)
{
    co_await ownerless(std::move(task));
    co_return true;
}

QCoro::Task<bool> ended(QCoro::Task<std::optional<bool>> task)
{
    const std::optional<bool> done = co_await ownerless(std::move(task));
    co_return done.has_value();
}

} // namespace detail

void setReadsWithoutABackWay(std::function<bool(const PageLife &page)> noBackWay) { detail::noBackWayOf() = std::move(noBackWay); }

QCoro::Task<bool> execFuture(QCoro::Task<void> task, ExecOptions options)
{
    QCoro::Task<bool> valued = detail::toTrue(std::move(task));
    QCoro::Task<std::optional<bool>> done = execFuture(std::move(valued), std::move(options));
    co_return co_await detail::ended(std::move(done));
}

QCoro::Task<bool> readAfterWrite(QCoro::Task<void> read, PageLife page, WaitText text, QString notRead)
{
    std::exception_ptr failure;
    {
        const LoadingScope mask(text, page);
        try {
            co_await ownerless(std::move(read));
            co_return true;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (PageLife::isCancellation(failure) || !page.alive())
        std::rethrow_exception(failure);
    MessageUtil::showErrorMessage(notRead + MessageUtil::errorString(failure));
    co_return false;
}

QCoro::Task<bool> execChoice(WaitText text, PageLife page, std::function<QCoro::Task<void>(WaitSteps)> start, FailureTold told)
{
    std::function<QCoro::Task<bool>(WaitSteps)> valued = [start = std::move(start)](WaitSteps steps) {
        return detail::toTrue(start(std::move(steps)));
    };
    QCoro::Task<std::optional<bool>> done = execChoice<bool>(std::move(text), std::move(page), std::move(valued), std::move(told));
    co_return co_await detail::ended(std::move(done));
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
