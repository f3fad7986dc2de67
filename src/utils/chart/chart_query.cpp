/*
 * Sends the chart's query through HttpUtil and checks the reply's shape before drawing code sees
 * it. chartReplyContent splits the whole reply that postChartQuery asks for into rows and
 * configuration.
 */
#include "utils/chart/chart_query.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"

namespace chart {

QCoro::Task<Row> postChartQuery(QString method)
{
    ApiPostArgs args;
    args.allRes = true;
    co_return co_await HttpUtil::apiClientPost(std::move(method), std::move(args));
}

QString chartErrorText(const std::exception_ptr &failure)
{
    return MessageUtil::errorString(failure);
}

// A null "data" gives no rows, while "extra" and "config" must both be objects. The results are
// copies, so they outlive the reply.
std::pair<Rows, Row> chartReplyContent(const Row &reply)
{
    Rows rows;
    const Row &data = rowValue(reply, "data");
    if (!data.is_null()) {
        if (!data.is_array())
            throw AppError::transport(HttpUtil::badReplyText());
        rows.assign(data.begin(), data.end());
    }
    const Row &extra = rowValue(reply, "extra");
    if (!extra.is_object())
        throw AppError::transport(HttpUtil::badReplyText());
    const Row &config = rowValue(extra, "config");
    if (!config.is_object())
        throw AppError::transport(HttpUtil::badReplyText());
    return {std::move(rows), config};
}

} // namespace chart
