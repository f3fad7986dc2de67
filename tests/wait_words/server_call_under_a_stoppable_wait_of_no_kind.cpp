// A server call cannot be made under a wait of no kind: the wait whose stop would cut the request
// it hands its token to, neither a read's nor a write's on the ledger, is no wait a page can make.
#include "utils/http/http_util.h"
#include "utils/messages/stoppable_wait.h"

QCoro::Task<void> closeTheDay(ApiPostArgs args)
{
    const StoppableWait wait(WaitText("正在日结…"));
    args.cancelToken = wait.token();
    co_await HttpUtil::apiClientPost(QStringLiteral("shop_daybalance.set"), std::move(args));
}
