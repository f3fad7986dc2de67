/*
 * Shows a fixed "unsupported" message under a title taken from the route arguments, with a refresh
 * button in the app bar. The address and the is_saas flag are only stored for the accessors;
 * nothing is loaded from them.
 */
#include "pages/web/web_page.h"

#include "utils/theme/icon_util.h"
#include "utils/util.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

WebPage::WebPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("webPage"));
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("refreshAction"));
    m_refresh->setToolTip(QStringLiteral("刷新"));
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setIcon(IconUtil::glyphIcon(QStringLiteral("refresh"), views::scheme().onSurface, 24));
    m_refresh->setIconSize(QSize(24, 24));
    // Without a web view there is nothing to load again.
    appBar()->addActionWidget(m_refresh);

    m_message = new QLabel(QStringLiteral("不支持当前平台"), this);
    m_message->setObjectName(QStringLiteral("webUnsupported"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFont(views::font(views::bodyMediumSize));
    bodyLayout()->addWidget(m_message, 1);
}

void WebPage::onReady()
{
    // The arguments are read here and not in the constructor, because the route's factory creates
    // the page without them.
    m_url = rowText(routeArgs(), "url");
    m_isSaas = Util::toBool(rowValue(routeArgs(), "is_saas"));
    setTitle(rowText(routeArgs(), "title"));
}

QCoro::Task<bool> WebPage::onWillPop()
{
    // With this constant false the result is true on each call, so the page never holds back a
    // close.
    const bool webViewCanGoBack = false;
    co_return !webViewCanGoBack;
}
