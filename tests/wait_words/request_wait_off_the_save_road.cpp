// The save road's wait, a wait of no kind whose every stop the road says the meaning of, is the
// road's alone: a check before an audit is a read, made as one (StoppableWait of ReadOrChoice).
#include "mixins/page_post.h"
#include "mixins/save_outcome.h"

QCoro::Task<void> checkCredit(Row body)
{
    SaveOutcome::RequestWait wait("审核前，正在判断信用额…");
    co_await postWithPageToken(wait.token(), QStringLiteral("customer.credit"), std::move(body));
}
