#include "pages/main/exit_press.h"

#include "utils/image/image_cache.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/page_life.h"
#include "utils/session/app_util.h"
#include "utils/printer/printer_util.h"
#include "utils/session/option_util.h"
#include "widgets/controls/keys_into_picker.h"

#include <QElapsedTimer>
#include <QScopeGuard>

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

bool openAddBillTarget(const QString &target)
{
    if (target.isEmpty()) {
        MessageUtil::showMessage(QStringLiteral("还未配置开单模块，请联系系统管理员在员工详情里为你配置默认开单模块"));
        return false;
    }
    return pushServerNamedRoute(target, Row::object());
}

QCoro::Task<void> openAddBill(PageLife life, QPointer<QWidget> page)
{
    if (const QString known = addBillTarget(AppUtil::clientUserInfo); !known.isEmpty()) {
        openAddBillTarget(known);
        co_return;
    }
    // Typed while the record is read, under the wait and on this page once it is gone; the new
    // bill's page holds what comes once it opens, and these keys go there ahead of those.
    QPointer<KeysForNewBill> keys = page ? new KeysForNewBill(page) : nullptr;
    const auto dropKeys = qScopeGuard([keys] { delete keys.data(); });
    std::function<QCoro::Task<QString>(WaitSteps)> read = [](WaitSteps steps) -> QCoro::Task<QString> {
        QCoro::Task<QString> reading = readAddBillTarget();
        QString target = co_await steps.life(std::move(reading));
        co_return target;
    };
    QCoro::Task<std::optional<QString>> reading = Util::execChoice(WaitText("正在读取开单模块…"), life, std::move(read));
    const std::optional<QString> target = co_await life(std::move(reading));
    // Not read (its stop or its failure was said): nothing opens, and what was typed for the new
    // bill goes with the wait rather than to the page left (an Enter there would be 开单 again).
    if (!target || !openAddBillTarget(*target))
        co_return;
    if (keys)
        keys->handOnNow();
}

void disposeAtExit()
{
    PrinterUtil::dispose();
    if (OptionUtil::getClearCacheImageWhenExitEnabled())
        ImageCache::clear();
}

} // namespace RootPage
