/*
 * Keeps two numberings in step: five bar entries and four tab pages, since the middle entry opens
 * a bill and owns no page. selectIndex takes both taps and swipes; it sets the page, then the
 * index, whose signal fires only on a real change. Opening a bill leaves both selections as they
 * were.
 */
#include "pages/main/main_controller.h"

#include "utils/printer/printer_util.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/image/image_cache.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"
#include "widgets/page.h"

#include <QPointer>

MainController::MainController(QObject *parent) : QObject(parent), life(Page::lifeFor(this, parent)) {}

const QList<MainNavItem> &MainController::navigationItems()
{
    static const QList<MainNavItem> items{
        {QStringLiteral("home"), QStringLiteral("首页")},
        {QStringLiteral("shopping_bag"), QStringLiteral("货品")},
        {QStringLiteral("add_circle"), QStringLiteral("开单")},
        {QStringLiteral("analytics"), QStringLiteral("统计")},
        {QStringLiteral("person"), QStringLiteral("我的")},
    };
    return items;
}

int MainController::pageForIndex(int index)
{
    if (index < 0 || index > 4 || index == addBillIndex)
        return -1;
    // Entries past the bill button shift down by one: 3 becomes page 2, 4 becomes page 3.
    return index > addBillIndex ? index - 1 : index;
}

int MainController::indexForPage(int page) { return page >= 2 ? page + 1 : page; }

void MainController::setCurrentIndex(int index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    Q_EMIT currentIndexChanged(index);
}

QCoro::Task<void> MainController::selectIndex(int i, QString from)
{
    if (from == QLatin1String("PageView")) {
        if (i < 0 || i >= pageCount)
            co_return;
        // The view already shows this page after a swipe, so no pageRequested goes out here.
        m_currentPage = i;
        setCurrentIndex(indexForPage(i));
        co_return;
    }
    if (i == addBillIndex) {
        co_await life(openAddBillPage());
        co_return;
    }
    const int page = pageForIndex(i);
    if (page < 0)
        co_return;
    m_currentPage = page;
    Q_EMIT pageRequested(page);
    setCurrentIndex(i);
}

QCoro::Task<void> MainController::openAddBillPage()
{
    // One opening at a time: a second tap while the user record is read would open the
    // new-bill page twice.
    if (m_openingBill)
        co_return;
    m_openingBill = true;
    QPointer<MainController> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> opening = RootPage::openAddBill(life, qobject_cast<QWidget *>(parent()));
        co_await life(std::move(opening));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    // The flag drops before a failure is rethrown, so a failed opening does not block the next
    // tap; self guards the write, as the controller may have gone during the wait.
    if (self)
        m_openingBill = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> MainController::onWillPop()
{
    // Presses at 0 and 0.8 s leave; at 0 and 1.5 s the second only starts a new window.
    co_return m_exitPress.press();
}

void MainController::onReady() { ClientConfig::initConfig(); }

void MainController::onClose()
{
    if (m_closed)
        return;
    m_closed = true;
    RootPage::disposeAtExit();
}
