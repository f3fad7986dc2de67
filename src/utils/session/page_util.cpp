#include "utils/session/page_util.h"

#include "utils/session/app_util.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/platform/url_launcher.h"
#include "utils/tasks.h"

#include <QCoroTimer>
#include <memory>
#include <QTimer>

namespace {

void replaceAll(const QString &route)
{
    if (Navigator *nav = Navigator::instance())
        nav->replaceAll(route);
}

// The main page opened for a selection on its `road`: its failure is kept in `failed` for the caller
// (the selection stands), a cut is the selection's own. Once the main page replaced the pages the
// road may end with them (the page that asked went): the selection is made then.
QCoro::Task<void> openMainKeeping(PageLife road, std::shared_ptr<std::exception_ptr> failed)
{
    try {
        co_await ownerless(PageUtil::gotoMainPage(road));
    } catch (...) {
        if (!road.alive())
            throw;
        *failed = std::current_exception();
    }
}

// What a switch says when the tenant server may have made it and it could not be taken back
// there (`from` empty: no account set was being left): that it may stand, why, and what the next
// start opens, which the server's login names. `backOnItsWay`: the switch back has no answer yet.
QString mayHaveSwitchedText(const QString &to, const QString &from, QString why, bool backOnItsWay)
{
    if (why.isEmpty())
        why = QStringLiteral("已停止等待服务器的回应");
    if (from.isEmpty())
        return QStringLiteral("可能已切换到账套[%1]：%2。下次启动程序时可能会打开账套[%1]。").arg(to, why);
    const QString back = backOnItsWay ? QStringLiteral("切换回账套[%1]的请求还没有收到服务器的回应，有了回应会再告诉您").arg(from)
                                      : QStringLiteral("切换回账套[%1]也没有成功").arg(from);
    return QStringLiteral("可能已切换到账套[%1]：%3，%4。现在的页面仍属于账套[%2]；下次启动程序时可能会打开账套[%1]。")
        .arg(to, from, why, back);
}

// What became of the switch back to `from` that the words above promised to tell, once it ended:
// the next start's account set is the one the server's login names. Nothing when a logout or a
// newer selection took over (that one decides, and says so).
QString switchBackText(const QString &to, const QString &from, AppUtil::SwitchBack outcome, const QString &why)
{
    switch (outcome) {
    case AppUtil::SwitchBack::Done:
        return QStringLiteral("已切换回账套[%1]：服务器已回应。现在的页面属于账套[%1]，下次启动程序时也会打开账套[%1]。").arg(from);
    case AppUtil::SwitchBack::Refused:
        return QStringLiteral("切换回账套[%1]没有成功：服务器没有执行，原因：%3。现在的页面仍属于账套[%1]；下次启动程序时可能会打开账套[%2]。")
            .arg(from, to, why);
    case AppUtil::SwitchBack::NoAnswer:
        return QStringLiteral("切换回账套[%1]没有收到服务器的回应：%3。现在的页面仍属于账套[%1]；下次启动程序时可能会打开账套[%2]。")
            .arg(from, to, why);
    case AppUtil::SwitchBack::Void:
        break;
    }
    return {};
}

// The words of a switch that may stand, read; then, when its switch back was still on its way,
// what became of that, once, when it comes.
QCoro::Task<void> tellMayHaveSwitched(QString to, QString from, QString why)
{
    const bool backOnItsWay = AppUtil::switchBackOnItsWay();
    QCoro::Task<std::pair<AppUtil::SwitchBack, QString>> answered = AppUtil::switchBackAnswered();
    QCoro::Task<bool> telling = DialogUtil::showTextDialog(mayHaveSwitchedText(to, from, why, backOnItsWay));
    co_await std::move(telling);
    if (!backOnItsWay)
        co_return;
    const auto [outcome, failure] = co_await std::move(answered);
    if (const QString text = switchBackText(to, from, outcome, failure); !text.isEmpty())
        co_await DialogUtil::showTextDialog(text);
}

// The switch to another account set from its pages, on the road of the wait the user may stop.
// One that failed left the account set being left in place, or put it back (its pages stay, and go
// on in it), on the tenant server too: it says it was not made, and why ("没有切换账套：服务器繁忙…").
// One the server may have made and that could not be put back there says so in words that wait to
// be read, also after the user stopped waiting for it: the selection is awaited to its end.
QCoro::Task<void> switchAccountSet(QString accountBindId, QString accountName, PageLife road)
{
    const QString from = AppUtil::accountBindInfo ? PageUtil::accountSetName(*AppUtil::accountBindInfo) : QString();
    std::function<QCoro::Task<void>()> openMain = [road] { return PageUtil::gotoMainPage(road); };
    QCoro::Task<void> selecting = AppUtil::selectAccount(std::move(accountBindId), std::move(openMain), road.token());
    try {
        co_await ownerless(std::move(selecting));
    } catch (const AppError &e) {
        if (e.delivery() == AppError::Delivery::Unknown && !e.isSessionLost()) {
            Tasks::detach(tellMayHaveSwitched(accountName, from, MessageUtil::errorString(e)));
            throw AppError::cancelled();
        }
        if (e.isCancelled() || e.isSessionLost())
            throw;
        throw AppError::text(QStringLiteral("没有切换账套：") + MessageUtil::errorString(e));
    }
}

Row userGetBody()
{
    Row body = Row::object();
    if (AppUtil::accountBindInfo)
        body["id"] = toStd(rowText(*AppUtil::accountBindInfo, "bind_user_id"));
    else
        body["id"] = nullptr;
    return body;
}

} // namespace

QString PageUtil::loginLostText()
{
    return QStringLiteral("上次的登录已失效（服务器已不再保留它，例如服务器重新启动过），请重新登录");
}

QCoro::Task<void> PageUtil::gotoPageBySession(std::optional<Session> session, QString loginReason, PageLife road)
{
    if (!session || session->sessionId.isEmpty()) {
        Row args = Row::object();
        if (!loginReason.isEmpty())
            args["reason"] = toStd(loginReason);
        if (Navigator *nav = Navigator::instance())
            nav->replaceAll(QStringLiteral("/login"), args);
        co_return;
    }
    if (!session->accountBindId.isEmpty()) {
        std::exception_ptr failure;
        // The main page is opened as the selection's last step, so that a stop before it is up
        // takes the selection back; its own failure is raised as it is, the selection made.
        const auto opened = std::make_shared<std::exception_ptr>();
        std::function<QCoro::Task<void>()> openMain = [road, opened] { return openMainKeeping(road, opened); };
        try {
            co_await road(AppUtil::selectAccount(session->accountBindId, std::move(openMain), road.token(), false));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Made void by a logout (or a newer selection) meanwhile: that one decides the page.
            bool voided = false;
            try {
                std::rethrow_exception(failure);
            } catch (const AppError &e) {
                voided = e.isCancelled();
            } catch (...) {
            }
            if (voided)
                co_return;
            MessageUtil::showErrorMessage(failure);
            // A precise timer: a coarse one may end the pause up to 5 % early.
            QTimer pause;
            pause.setTimerType(Qt::PreciseTimer);
            pause.setSingleShot(true);
            pause.start(selectFailureDelayMs);
            co_await road(qCoro(pause).waitForTimeout());
            replaceAll(QStringLiteral("/account_bind_list"));
            co_return;
        }
        if (*opened)
            std::rethrow_exception(*opened);
        co_return;
    }
    if (session->bindingAccountCount != 0 || session->boundAccountCount != 0)
        replaceAll(QStringLiteral("/account_bind_list"));
    else
        replaceAll(QStringLiteral("/account_bind"));
}

QString PageUtil::mainRouteFor(const QString &uiKind)
{
    if (uiKind == QLatin1String("report"))
        return QStringLiteral("/report_main");
    if (uiKind == QLatin1String("custom"))
        return QStringLiteral("/custom_main");
    return QStringLiteral("/main");
}

QCoro::Task<void> PageUtil::gotoMainPage(PageLife road)
{
    ApiPostArgs args;
    args.data = userGetBody();
    args.cancelToken = road.token();
    const Row user = co_await road(HttpUtil::apiClientPost(QStringLiteral("user.get"), std::move(args)));
    AppUtil::openedUiId = rowText(user, "custom_ui_id");
    QString kind = rowText(user, "mobile_ui_id");
    const Row bind = AppUtil::accountBindInfo.value_or(Row::object());
    const Row &list = rowValue(bind, "mobile_ui_list");
    if (list.is_array() && list.size() == 1)
        kind = rowText(list[0], "id");
    replaceAll(mainRouteFor(kind));
}

QString PageUtil::accountSetName(const Row &binding)
{
    return (rowText(binding, "account_code") + QLatin1Char(' ') + rowText(binding, "account_name")).trimmed();
}

QCoro::Task<void> PageUtil::changeAccount(QString accountBindId, QString accountName)
{
    // A choice: its stop cuts the selection and puts back the account set being left (on the
    // tenant server too, once that may have made it), so nothing of it lands later; the main page
    // replaces the pages of the account set being left while writes are closed.
    std::function<QCoro::Task<void>(WaitSteps)> switching = [accountBindId, accountName](WaitSteps steps) {
        return switchAccountSet(accountBindId, accountName, steps.life);
    };
    co_await ownerless(Util::execChoice(WaitText("正在切换账套…"), PageLife(CancelToken()), std::move(switching)));
}

QCoro::Task<void> gotoWebOrMdPage(QString url)
{
    if (url.endsWith(QLatin1String(".md"))) {
        Row args = Row::object();
        args["url"] = toStd(url);
        args["title"] = "使用说明";
        if (Navigator *nav = Navigator::instance())
            co_await nav->push(QStringLiteral("/markdown"), std::move(args));
        co_return;
    }
    gotoWebPage(url);
}

void gotoWebPage(const QString &url)
{
    UrlLauncher::launch(HttpUtil::fullHttpUrl(url));
}
