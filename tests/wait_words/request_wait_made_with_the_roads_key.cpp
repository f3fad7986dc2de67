// Nor is the key the road makes its wait with anybody else's.
#include "mixins/page_post.h"
#include "mixins/save_outcome.h"

QCoro::Task<void> checkCredit(Row body)
{
    SaveOutcome::RequestWait wait({}, "审核前，正在判断信用额…");
    co_await postWithPageToken(wait.token(), QStringLiteral("customer.credit"), std::move(body));
}
