#include "pages/main/exit_press.h"

#include "utils/image/image_cache.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/page_life.h"
#include "utils/session/app_util.h"
#include "utils/printer/printer_util.h"
#include "utils/session/option_util.h"

#include <QElapsedTimer>

namespace {

qint64 monotonicUs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed() / 1000;
}

} // namespace

ExitPress::ExitPress() : m_clock(monotonicUs) {}

bool ExitPress::press()
{
    const qint64 now = m_clock();
    if (m_last && now - *m_last <= windowUs)
        return true;
    MessageUtil::showToast(QStringLiteral("再按一次退出"));
    m_last = now;
    return false;
}

namespace RootPage {

QString addBillTarget(const std::optional<Row> &user)
{
    if (!user)
        return {};
    QString target = rowText(*user, "dest_add_bill_page_id");
    if (target.isEmpty())
        target = rowText(*user, "add_bill_page_id");
    return target;
}

QCoro::Task<QString> readAddBillTarget()
{
    QString target = addBillTarget(co_await ownerless(AppUtil::getClientUserInfo()));
    if (target.isEmpty())
        target = addBillTarget(co_await ownerless(AppUtil::getClientUserInfo(true)));
    co_return target;
}

void openAddBillTarget(const QString &target)
{
    if (target.isEmpty()) {
        MessageUtil::showMessage(QStringLiteral("还未配置开单模块，请联系系统管理员在员工详情里为你配置默认开单模块"));
        return;
    }
    pushServerNamedRoute(target, Row::object());
}

void disposeAtExit()
{
    PrinterUtil::dispose();
    if (OptionUtil::getClearCacheImageWhenExitEnabled())
        ImageCache::clear();
}

} // namespace RootPage
