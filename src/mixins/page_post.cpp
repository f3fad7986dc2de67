#include "mixins/page_post.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/page_life.h"

QCoro::Task<Row> postWithPageToken(CancelToken token, QString method, Row body, HttpOptions options)
{
    ApiPostArgs request;
    request.data = std::move(body);
    request.cancelToken = token;
    request.options = std::move(options);
    // The request's own end: cut by the token, its failure says what the server may have got
    // (a stopped save is looked for by it). Its caller awaits it through the page's life.
    Row reply = co_await ownerless(HttpUtil::apiClientPost(method, std::move(request)));
    if (token.isCancelled())
        throw AppError::cancelled();
    co_return reply;
}
