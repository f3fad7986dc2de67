// A server call cannot be made under a wait of no kind: a mask that holds every key with no way
// out, neither a page's read nor local work, is no wait a caller can make.
#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"

QCoro::Task<void> checkTheCredit(ApiPostArgs args)
{
    const LoadingScope loading(WaitText("正在判断信用额…"));
    co_await HttpUtil::apiClientPost(QStringLiteral("customer_credit.get"), std::move(args));
}
