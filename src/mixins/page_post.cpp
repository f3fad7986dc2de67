#include "mixins/page_post.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"

QCoro::Task<Row> postWithPageToken(CancelToken token, QString method, Row body)
{
    ApiPostArgs request;
    request.data = std::move(body);
    request.cancelToken = token;
    Row reply = co_await HttpUtil::apiClientPost(method, std::move(request));
    if (token.isCancelled())
        throw AppError::cancelled();
    co_return reply;
}
