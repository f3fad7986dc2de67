#include "utils/session/page_util.h"

#include "utils/session/app_util.h"
#include "utils/http/app_error.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/platform/url_launcher.h"

#include <QCoroTimer>
#include <QTimer>

namespace {

void replaceAll(const QString &route)
{
    if (Navigator *nav = Navigator::instance())
        nav->replaceAll(route);
}

QCoro::Task<void> selectAndOpenMain(QString accountBindId)
{
    // The main page replaces the pages of the account set being left while writes are closed.
    co_await AppUtil::selectAccount(accountBindId, [] { return PageUtil::gotoMainPage(); });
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
        try {
            co_await road(AppUtil::selectAccount(session->accountBindId, {}, road.token()));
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
        co_await road(gotoMainPage(road));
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
    const Row user = co_await road(HttpUtil::apiClientPost(QStringLiteral("user.get"), std::move(args)));
    QString kind = rowText(user, "mobile_ui_id");
    const Row bind = AppUtil::accountBindInfo.value_or(Row::object());
    const Row &list = rowValue(bind, "mobile_ui_list");
    if (list.is_array() && list.size() == 1)
        kind = rowText(list[0], "id");
    replaceAll(mainRouteFor(kind));
}

QCoro::Task<void> PageUtil::changeAccount(QString accountBindId)
{
    const Util::ReadWait switching = Util::readWait("正在切换账套…");
    QCoro::Task<void> selecting = selectAndOpenMain(accountBindId);
    co_await Util::execFuture(std::move(selecting), switching);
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
