/*
 * Looks up customer credit on the account-set server and supplies three fixed pick lists. Both
 * credit variants go through one posting helper and differ only in the body they build. The pick
 * lists are put together locally and await nothing; they are coroutines all the same, so callers
 * co_await them like the credit calls.
 */
#include "services/customer.h"

#include "utils/http/http_util.h"

namespace {

Row customerCreditBody(const QString &customerId)
{
    Row body = Row::object();
    body["customer_id"] = toStd(customerId);
    return body;
}

Row companyCreditBody(const QString &customerId, const QString &warehouseId)
{
    Row body = Row::object();
    body["customer_id"] = toStd(customerId);
    body["company_id"] = "";
    body["warehouse_id"] = toStd(warehouseId);
    body["is_company"] = true;
    return body;
}

// Takes the body by value, so the coroutine frame owns it and no reference to a caller's temporary
// lives across the await.
QCoro::Task<Row> postCredit(Row body)
{
    ApiPostArgs args;
    args.data = std::move(body);
    co_return co_await HttpUtil::apiClientPost(QStringLiteral("customer.credit"), std::move(args));
}

} // namespace

QCoro::Task<Row> getCustomerCredit(QString customerId)
{
    co_return co_await postCredit(customerCreditBody(customerId));
}

QCoro::Task<Row> getCompanyCustomerCredit(QString customerId, QString warehouseId)
{
    co_return co_await postCredit(companyCreditBody(customerId, warehouseId));
}

QCoro::Task<QStringList> getDpPrices()
{
    QStringList names{QStringLiteral("吊牌价")};
    // The first name has no number, so counting starts at 2: one plus eleven names gives twelve.
    for (int i = 2; i <= 12; ++i)
        names.append(QStringLiteral("吊牌价%1").arg(i));
    co_return names;
}

QCoro::Task<QStringList> getCustomerOpnModes()
{
    co_return QStringList{QStringLiteral("自营"), QStringLiteral("专柜"), QStringLiteral("加盟"), QStringLiteral("代理"),
                          QStringLiteral("批发")};
}

QCoro::Task<QStringList> getShopOpnModes()
{
    co_return QStringList{QStringLiteral("自营"), QStringLiteral("专柜"), QStringLiteral("加盟"), QStringLiteral("代理")};
}
