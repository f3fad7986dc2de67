/*
 * Shows one screen drawn from a view tree that a server call returns. onReady lays the route
 * arguments over the settings to get the address, the parameters and a starting tree; reload posts
 * the request and keeps either the new tree or an error text, and rebuild draws whichever applies.
 * The drawn tree can call reload through its action, and a click on the error text does the same.
 * ReportPage is this page with a template name preset.
 */
#include "pages/home/custom_page.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/views/small_views.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
CustomPageSettings reportSettings()
{
    CustomPageSettings s;
    // Only the template name differs from the defaults; the method name stays the one in the
    // struct.
    s.tplFileName = QStringLiteral("report.ui.json");
    return s;
}
} // namespace

CustomPage::CustomPage(CustomPageSettings settings, QWidget *parent) : Page(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("CustomPage"));
    rebuild();
}

ReportPage::ReportPage(QWidget *parent) : CustomPage(reportSettings(), parent)
{
    // Runs after the base constructor and so replaces the object name set there.
    setObjectName(QStringLiteral("ReportPage"));
}

bool CustomPage::allowedApiUrl(const QString &apiUrl, const QString &clientHttpUrl)
{
    if (!HttpUtil::isHttpUrl(apiUrl))
        return true; // a method name: always the account-set server
    // Scheme, host and port must all match, with a port left out counting as the scheme's default:
    // https without a port equals https with 443 written out, but not https on 8443, nor plain
    // http. As long as the client address has no host, no absolute address passes.
    const QUrl a(apiUrl), c(clientHttpUrl);
    return a.isValid() && c.isValid() && !c.host().isEmpty() && a.scheme() == c.scheme() && a.host() == c.host()
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == c.port(c.scheme() == QLatin1String("https") ? 443 : 80);
}

void CustomPage::onReady()
{
    const Row &args = routeArgs();
    // A string in the route wins even when it is empty, which is how a caller shows a ready tree
    // without any request.
    m_apiUrl = args.contains("apiUrl") && args["apiUrl"].is_string() ? rowText(args, "apiUrl") : m_settings.apiUrl;
    m_params = m_settings.apiParams.is_object() ? m_settings.apiParams : Row::object();
    // Route parameters replace the settings key by key: settings {a:1, b:2} with route {b:3} give
    // {a:1, b:3}.
    if (args.contains("apiParams") && args["apiParams"].is_object())
        for (const auto &[k, v] : args["apiParams"].items())
            m_params[k] = v;
    // The preset template only fills a gap, so a name given in the route is kept; null counts as a
    // gap.
    if (!m_settings.tplFileName.isEmpty() && (!m_params.contains("tpl_file_name") || m_params["tpl_file_name"].is_null()))
        m_params["tpl_file_name"] = m_settings.tplFileName.toStdString();
    // Taken whole from one source or the other, never merged. It is what shows until the first
    // answer arrives.
    m_tree = args.contains("dataItem") && args["dataItem"].is_object() ? args["dataItem"] : m_settings.dataItem;
    if (m_apiUrl.isEmpty()) {
        m_loading = false;
        rebuild();
        return;
    }
    reload();
}

namespace {

// The tree a server describes the page with, from an address of the account set's own server.
QCoro::Task<Row> readTree(QString api, ApiPostArgs args)
{
    // Checked before the request is made, so a refused address is never contacted.
    if (!CustomPage::allowedApiUrl(api, AppUtil::clientHttpUrl))
        throw AppError::text(QStringLiteral("拒绝访问其他服务器的地址: ") + QUrl(api).host());
    Row tree = co_await ownerless(HttpUtil::apiClientPost(api, std::move(args)));
    if (!tree.is_object())
        throw AppError::text(QStringLiteral("数据格式错误"));
    co_return tree;
}

} // namespace

QCoro::Task<void> CustomPage::reload()
{
    QPointer<CustomPage> self(this);
    // With the error cleared and loading set, rebuild draws the last tree again behind the overlay
    // instead of the error label.
    m_errorText.clear();
    m_loading = true;
    rebuild();
    const QString api = m_apiUrl;
    // The request carries the token of the life it is read through: the stop of its wait (a tab
    // of the main page) aborts it.
    auto load = [api, params = m_params](const PageLife &through) -> QCoro::Task<Row> {
        ApiPostArgs args;
        args.data = params;
        args.cancelToken = through.token();
        return readTree(api, std::move(args));
    };
    std::optional<Row> tree;
    QString failure;
    // Behind the loading overlay, which also shows a failure as a toast.
    Util::ExecOptions options;
    // Without this the failure would not reach the catch below, and the page would have no text to
    // show.
    options.throwError = true;
    try {
        const WaitText words("正在读取页面…");
        tree = co_await life(Util::execRead(life, words, std::move(load), {}, options));
    } catch (...) {
        life.rethrowIfGone();
        failure = MessageUtil::errorString(std::current_exception());
    }
    if (!self)
        co_return;
    // After a failure the old tree is kept but hidden behind the error text; the next reload
    // brings it back while it waits.
    if (tree)
        m_tree = *tree;
    else
        m_errorText = failure;
    m_loading = false;
    rebuild();
}

void CustomPage::rebuild()
{
    if (m_view) {
        bodyLayout()->removeWidget(m_view);
        m_view->hide();
        m_view->setParent(nullptr);
        m_view->deleteLater();
        m_view = nullptr;
    }
    m_errorLabel = nullptr;
    // The error label shows only once loading is over. In the other branch m_errorLabel stays
    // null, so eventFilter matches nothing.
    if (!m_errorText.isEmpty() && !m_loading) {
        m_errorLabel = new QLabel(m_errorText + QStringLiteral("[点击刷新]"), this);
        m_errorLabel->setObjectName(QStringLiteral("customPageError"));
        m_errorLabel->setAlignment(Qt::AlignCenter);
        m_errorLabel->setWordWrap(true);
        m_errorLabel->setStyleSheet(QStringLiteral("color:%1").arg(ThemeUtil::currentThemeColorScheme().error.name()));
        m_errorLabel->installEventFilter(this);
        m_view = m_errorLabel;
    } else {
        viewtree::ActionMap actions;
        // The action is handed to the view, so it holds a guarded pointer and does nothing once
        // the page is gone.
        QPointer<CustomPage> self(this);
        actions[QStringLiteral("reload")] = [self](const Row &) {
            if (self)
                self->reload();
        };
        m_view = new DisplayView(m_tree, actions, this);
    }
    bodyLayout()->addWidget(m_view, 1);
}

bool CustomPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_errorLabel && event->type() == QEvent::MouseButtonRelease) {
        // reload runs at once up to its first wait, so by the time it returns the clicked label
        // has already been taken out; it still exists because rebuild deletes it later.
        reload();
        return true;
    }
    return Page::eventFilter(watched, event);
}
