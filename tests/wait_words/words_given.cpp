// Every kind of wait made with its words compiles: the cases beside this one fail for their own
// reason alone.
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/stoppable_wait.h"

// Compiles accepted ways of wording a wait: a literal alone, a literal filled with run-time parts
// through WaitText, and the read, choice and write waits. readOf is the work of the page read: it
// passes a server call through the page's life, so execRead can be handed a plain function of
// PageLife.
QCoro::Task<void> readOf(PageLife life) { co_await life(HttpUtil::apiClientPost(QStringLiteral("goods.list"))); }

void wordsGiven(const QString &part, const PageLife &page)
{
    const LoadingScope scope(WaitKind::LocalWork(), "正在保存…");
    const LoadingScope read(WaitText("正在读取%1…", part), page);
    const StoppableWait wait(WaitKind::ReadOrChoice(), WaitText("正在%1%2…", part, part));
    const PendingWrites::Scope onLedger(QStringLiteral("保存"), part);
    const StoppableWait ledgerWrite(onLedger, "正在保存…");
    MessageUtil::showLoading(WaitKind::LocalWork(), "正在切换主题…");
    const Util::ReadWait choice = Util::readWait("正在切换账套…");
    const Util::WriteWait write = Util::writeWait("正在保存…", QStringLiteral("保存"), part);
    QCoro::Task<bool> pageRead = Util::execRead(page, "正在读取…", [](const PageLife &through) { return readOf(through); });
    QCoro::Task<std::optional<Row>> chosen = Util::execChoice(choice, [](const WaitSteps &steps) {
        ApiPostArgs args;
        // The request takes its token from the steps, which ties it to the wait execChoice runs.
        args.cancelToken = steps.life.token();
        return HttpUtil::apiPost(QStringLiteral("account.select"), std::move(args));
    });
}
