// A page's read is handed no task already started: on a tab of the main page, which any page may
// be, its stop could not cut it, and its rows filled in after the stop. Its work is made of the life
// it is read through (execRead(page, text, read)).
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"

QCoro::Task<void> readRows(ApiPostArgs args, PageLife page)
{
    QCoro::Task<Row> request = HttpUtil::apiClientPost(QStringLiteral("rpt_goods_stock_v2.list"), std::move(args));
    co_await page(Util::execRead(std::move(request), page, "正在查询“商品库存”…"));
}
