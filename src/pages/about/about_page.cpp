/*
 * Builds a page of tappable rows. onReady waits for the package information and then calls build,
 * which reads the route arguments, the current binding and the package data once and lays them out
 * as groups of tiles. The rows show that snapshot, so a later change of the binding does not reach
 * them. Taps start coroutines that the callbacks do not await, launch mail and phone links, or
 * push another route.
 */
#include "pages/about/about_page.h"

#include "models/account_bind_info.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/page_life.h"
#include "utils/platform/url_launcher.h"
#include "utils/session/app_util.h"
#include "widgets/copy_util.h"
#include "widgets/views/field_rows.h"

#include <QPointer>

namespace AppShare {

std::optional<QString> shareText(const QString &downloadBaseUrl)
{
    if (downloadBaseUrl.isEmpty())
        return std::nullopt;
    // Base and file name are joined as they stand, with no separator added, so the "/" between
    // them has to come from the base.
    return QStringLiteral("苹果版本: ") + appStoreUrl + QLatin1Char('\n') + QStringLiteral("安卓版本: ") + downloadBaseUrl
         + QStringLiteral("corvane") + QStringLiteral(".apk") + QLatin1Char('\n');
}

QCoro::Task<void> share(QWidget *anchor, QString downloadBaseUrl)
{
    const std::optional<QString> text = shareText(downloadBaseUrl);
    // Without a download address the tap ends here, with no dialog and no message.
    if (!text)
        co_return;
    const QString t = *text;
    co_await ownerless(ShareSheet::shareText(anchor, t));
}

QCoro::Task<void> checkVersion()
{
    const Util::ReadWait options = Util::readWait("正在检测新版本...");
    // Stopped, the check is cut: the newer version it would have found is not offered later.
    auto check = [](const WaitSteps &steps) { return AppUtil::checkVersion(steps.life); };
    // A result of 0 brings the toast; an empty result or another number ends silently here.
    const std::optional<int> result = co_await ownerless(Util::execChoice(options, std::move(check)));
    if (result && *result == 0)
        MessageUtil::showToast(QStringLiteral("已经是最新版本了"));
}

} // namespace AppShare

namespace {

// Falls back to a default record when no binding is set or it can't be read, so build can still
// lay out the page.
AccountBindInfo currentBinding()
{
    try {
        if (AppUtil::accountBindInfo)
            return AccountBindInfo::fromJson(*AppUtil::accountBindInfo);
    } catch (...) {
    }
    return AccountBindInfo{};
}

// The WeChat Work chat; this platform has no WeChat, so it ends in "未安装微信".
QCoro::Task<void> openService()
{
    try {
        co_await ownerless(AppUtil::openQyWxService());
    } catch (...) {
        // Comes before the message, so that a cancellation is passed on rather than shown as an
        // error.
        PageLife::rethrowCancelled();
        MessageUtil::showErrorMessage(std::current_exception());
    }
}

} // namespace

AboutPage::AboutPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("aboutPage"));
    setTitle(QStringLiteral("关于"));
}

void AboutPage::onReady()
{
    // The page goes in as a parameter, not a capture: parameters are copied into the coroutine
    // frame, whereas captures would die with this temporary lambda while the coroutine is
    // suspended.
    [](QPointer<AboutPage> page) -> QCoro::Task<void> {
        const PageLife life = page->life;
        co_await life(AppUtil::getPackageInfo());
        // The page may have been destroyed during the wait.
        if (page)
            page->build();
    }(this);
}

void AboutPage::build()
{
    const bool onlyService = rowIsTrue(routeArgs(), "onlyService");
    const QString title = rowText(routeArgs(), "title");
    if (!title.isEmpty())
        setTitle(title);
    const AccountBindInfo b = currentBinding();
    const std::optional<PackageInfo> info = AppUtil::packageInfo;
    QPointer<AboutPage> self(this);

    // Copied out of the local binding, since the tiles' callbacks run after build has returned.
    const QString email = b.serviceEmail;
    const QString tel = b.serviceTel;
    QList<ListTileModel> service{
        {QStringLiteral("客服邮箱"), email,
         [email] {
             // The row stays visible without an address; tapping it then does nothing.
             if (!email.isEmpty())
                 UrlLauncher::launch(QStringLiteral("mailto:") + email);
         }},
        {QStringLiteral("客服电话"), tel,
         [tel] {
             if (!tel.isEmpty())
                 UrlLauncher::launch(QStringLiteral("tel:") + tel);
         }},
        {QStringLiteral("在线客服"), QStringLiteral("企业微信客服"), [] { openService(); }},
    };
    QList<QList<ListTileModel>> groups;
    if (onlyService) {
        groups << service;
    } else {
        const QString base = b.downloadBaseUrl;
        groups << QList<ListTileModel>{
            {QStringLiteral("应用名称"), info ? info->appName : QString(),
             [self, base] {
                 if (self)
                     AppShare::share(self, base);
             }},
            {QStringLiteral("版本信息"),
             info ? QStringLiteral("V") + info->version + QLatin1Char(' ') + info->buildNumber : QString(),
             [] { AppShare::checkVersion(); }},
        };
        groups << service;
        groups << QList<ListTileModel>{{QStringLiteral("隐私政策"), QStringLiteral("点击查看"), [] {
                                            Row args = Row::object();
                                            args["url"] = toStd(HttpUtil::fullHttpUrl(QStringLiteral("docs/privacy_policy.md")));
                                            args["title"] = "隐私政策";
                                            if (Navigator *nav = Navigator::instance())
                                                nav->push(QStringLiteral("/markdown"), args);
                                        }}};
    }
    m_tiles = new ListTilePage(groups, ListTilePage::Physics::NeverScrollable, true, this);
    m_tiles->setObjectName(QStringLiteral("aboutTiles"));
    bodyLayout()->addWidget(m_tiles);
    bodyLayout()->addStretch(1);
}

// Null until build has run, since the tiles are created after the wait in onReady.
QWidget *AboutPage::row(const QString &label) const { return m_tiles ? m_tiles->row(label) : nullptr; }
