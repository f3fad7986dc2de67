#pragma once
// What the account pages (login, registration, password reset, the bind form and the account-set
// list) need of the app shell, each behind one small function: routing by a new session, the
// switch to another account set, logging out and opening a help document. Also the app-bar
// actions these pages share when they may be the only page on the stack.
#include "utils/page_life.h"
#include "utils/row.h"
#include "utils/session/session.h"

#include <QCoroTask>
#include <functional>
#include <QString>
#include <optional>

class Page;

namespace AccountShell {

// Replaces the route stack by the first page for the session (PageUtil::gotoPageBySession).
// `road`: the life of the page that asked; the way stops should it go.
QCoro::Task<void> gotoPageBySession(std::optional<Session> session, PageLife road = PageLife(CancelToken()));
// Selects the account set of the binding row and opens its main page; failures are shown
// (PageUtil::changeAccount).
QCoro::Task<void> changeAccount(Row binding);
// "您确定要退出登录吗？" and, confirmed, the logout back to "/login" (AppUtil::logout).
QCoro::Task<void> logout();
// The session ends without asking, whatever its logout does (AppUtil::sessionEndedBy): the
// session's account set is no longer the user's; `why` heads the sign-in page.
void sessionEndedBy(QString why);
// A ".md" document on "/markdown" titled "使用说明", anything else in the browser (gotoWebOrMdPage).
QCoro::Task<void> openHelp(QString path);

// Whether a page lies below `page` on the navigation stack: the root window shows the app bar's
// back arrow exactly then.
bool hasPageBelow(const Page *page);

// Closes every open modal dialog, sheet and pop-up menu (before a page closes itself).
void closeOpenDialogs();

// Runs `action` after `ms` unless `page` is gone by then.
void afterDelay(Page *page, int ms, std::function<void()> action);

// Adds the help and re-login actions to the page's app bar: with a page below, one help button
// ("helpAction"); as the only page, a three-dots menu ("moreMenuAction") with "使用说明" (the
// help) and "重新登录" (logout). Call once the page is on the stack (onReady).
void addHelpActions(Page *page, const QString &helpPath);

} // namespace AccountShell
