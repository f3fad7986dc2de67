/*
 * Asks the leave question through a risky confirm dialog, and keeps two program-wide counts that
 * scope objects raise and lower for other code to read.
 */
#include "mixins/leave_question.h"

#include "utils/messages/dialog_util.h"
#include "utils/page_life.h"

namespace LeaveQuestion {

namespace {
// Counts, not flags, so holders may overlap: with two alive, ending one leaves 1 and
// forTheWindow() stays true. They are plain ints, so use them from one thread.
int g_forTheWindow = 0;
int g_withoutWaiting = 0;
} // namespace

ForTheWindow::ForTheWindow() { ++g_forTheWindow; }
ForTheWindow::~ForTheWindow() { --g_forTheWindow; }
bool forTheWindow() { return g_forTheWindow > 0; }

WithoutWaiting::WithoutWaiting() { ++g_withoutWaiting; }
WithoutWaiting::~WithoutWaiting() { --g_withoutWaiting; }
bool withoutWaiting() { return g_withoutWaiting > 0; }

QString text(Over over)
{
    // Any value but Editing gets the unsaved text, so a new Over member needs its own case here.
    return over == Over::Editing ? QStringLiteral("当前处于编辑状态，确定要退出吗？") : QStringLiteral("数据还没有保存，确定要退出吗？");
}

QCoro::Task<bool> askLeave(Over over)
{
    const QString question = text(over);
    co_return co_await ownerless(DialogUtil::showRiskyConfirmDialog(question));
}

QCoro::Task<bool> askWhile(bool ask, Over over)
{
    if (!ask)
        co_return true;
    co_return co_await ownerless(askLeave(over));
}

} // namespace LeaveQuestion
