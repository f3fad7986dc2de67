#include "mixins/bill_common_mixin.h"

#include "mixins/bill_presets.h"
#include "mixins/save_outcome.h"
#include "utils/debounce.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"

BillCommonMixin::BillCommonMixin(QObject *parent) : BillCommonCore(parent), appBar(*this), print(*this) {}

QCoro::Task<void> BillCommonMixin::doAdd(bool startUp)
{
    if (!startUp) {
        // 新增 of a saved bill starts a new one on this page.
        id.clear();
        dataItem = Row::object();
        dataChanged = false;
    }
    beforeDoAdd();
    // The presets are the user record's: read before the bill takes any key.
    co_await life(BillPresets::readUserOnce());
    setEditable(true);
    // Its failure reaches the caller, which shows it (start-up and the action gate both do).
    co_await life(initAfterDoAdd());
    repaint();
}

QCoro::Task<void> BillCommonMixin::doSave(Row params)
{
    if (!Util::debounceAllows(QStringLiteral("save"), pageToken()))
        co_return;
    const Util::DebounceScope window(QStringLiteral("save"), pageToken());
    co_await life(saveAsPressed(std::move(params)));
}

QCoro::Task<void> BillCommonMixin::saveAsPressed(Row params)
{
    const bool audited = rowInt(params, "state") == 1;
    if (!(co_await life(savePressed(std::move(params)))))
        co_return;
    // The bill is now in the state it was saved in (its badge), though the page does not read it
    // again; a bill an earlier save made, taken from the server, is in its own.
    const bool took = lastSaveTookArrivedBill();
    if (!took)
        dataItem["state"] = audited ? 1 : 0;
    if (!SaveOutcome::isAudited(dataItem)) {
        repaint();
        co_return;
    }
    setEditable(false);
    // 保存 audits the bill in the same post: the user is told so (of a bill taken from the
    // server the look said what it is).
    if (!took)
        MessageUtil::showToast(QString::fromUtf8(kAuditedOnSaveText));
    if (audited)
        co_await life(print.printOrPreviewAfterSave());
}

QCoro::Task<void> BillCommonMixin::doDelete()
{
    co_await life(deleteBill());
}

QCoro::Task<bool> BillCommonMixin::leaveQuestion()
{
    return askLeaveAfterChange();
}

QCoro::Task<void> BillCommonMixin::dispatchAction(QString key)
{
    if (key == QLatin1String("draft")) {
        co_await life(doSave(Row::object()));
    } else if (key == QLatin1String("save")) {
        Row params = Row::object();
        params["state"] = 1;
        co_await life(doSave(std::move(params)));
    } else if (key == QLatin1String("delete")) {
        co_await life(doDelete());
    } else if (key == QLatin1String("add")) {
        co_await life(doAdd(false));
    } else if (key == QLatin1String("print")) {
        co_await life(print.printBill(getPrintExtra()));
    } else if (key == QLatin1String("preview")) {
        co_await life(print.previewBill(getPrintExtra()));
    } else {
        co_await life(BillCommonCore::dispatchAction(key));
    }
}
