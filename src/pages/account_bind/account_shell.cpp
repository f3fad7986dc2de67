/*
 * Forwards the account pages' requests to the session and page helpers and builds their app-bar
 * help actions. Routing, switching, logout and help are awaited through `ownerless` rather than a
 * page's life; only routing is handed a life, as an argument. addHelpActions picks its form by
 * asking hasPageBelow once.
 */
#include "pages/account_bind/account_shell.h"

#include "utils/page_life.h"
#include "utils/session/app_util.h"
#include "utils/session/page_util.h"
#include "utils/theme/icon_util.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/page.h"
#include "widgets/views/view_style.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace AccountShell {

QCoro::Task<void> gotoPageBySession(std::optional<Session> session, PageLife road)
{
    co_await ownerless(PageUtil::gotoPageBySession(std::move(session), QString(), road));
}

QCoro::Task<void> changeAccount(Row binding)
{
    co_await ownerless(PageUtil::changeAccount(rowText(binding, "account_bind_id"), PageUtil::accountSetName(binding)));
}

QCoro::Task<void> logout()
{
    co_await ownerless(AppUtil::logout());
}

void sessionEndedBy(QString why) { AppUtil::sessionEndedBy(std::move(why)); }

QCoro::Task<void> openHelp(QString path)
{
    co_await ownerless(gotoWebOrMdPage(std::move(path)));
}

bool hasPageBelow(const Page *page)
{
    return page && page->appBar()->backVisible();
}

// The leading `::` picks the global function; without it the name would resolve to this one and
// recurse without end.
void closeOpenDialogs()
{
    ::closeOpenDialogs();
}

void afterDelay(Page *page, int ms, std::function<void()> action)
{
    // The page is also the timer's context, so its destruction drops the call; the guard checks
    // again on firing. Even with `ms` 0 the action runs from the event loop, not inside this call.
    QPointer<Page> guard(page);
    QTimer::singleShot(ms, page, [guard, action = std::move(action)] {
        if (guard)
            action();
    });
}

void addHelpActions(Page *page, const QString &helpPath)
{
    const QColor ink = views::scheme().onSurface;
    if (hasPageBelow(page)) {
        auto *help = new QToolButton(page);
        help->setObjectName(QStringLiteral("helpAction"));
        help->setToolTip(QStringLiteral("使用说明"));
        help->setAutoRaise(true);
        help->setCursor(Qt::PointingHandCursor);
        help->setIcon(IconUtil::glyphIcon(QStringLiteral("support"), ink, 24));
        help->setIconSize(QSize(24, 24));
        // `helpPath` is a reference that may be gone by the click, so the lambda keeps a copy. The
        // dropped task still runs: a QCoro task starts when called.
        QObject::connect(help, &QToolButton::clicked, page, [helpPath] { openHelp(helpPath); });
        page->appBar()->addActionWidget(help);
        return;
    }
    QList<PopupMenuButtonExItemModel> items;
    items.append({QStringLiteral("support"), QStringLiteral("使用说明"), [helpPath] { openHelp(helpPath); }});
    items.append({QStringLiteral("exit_to_app"), QStringLiteral("重新登录"), [] { logout(); }});
    PopupMenuButtonExOptions options;
    options.icon = QStringLiteral("more_vert");
    auto *menu = new PopupMenuButtonEx(items, options, page);
    menu->setObjectName(QStringLiteral("moreMenuAction"));
    menu->setToolTip(QStringLiteral("更多"));
    page->appBar()->addActionWidget(menu);
}

} // namespace AccountShell
