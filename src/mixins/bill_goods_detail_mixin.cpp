/*
 * Loads one bill's record by id and derives from it what a detail page draws. init has to store
 * the id before reloadData posts it, and the reply then replaces m_dataItem as a whole. The other
 * instance methods work on that record, where fold flags are kept too, while the static helpers
 * format the rows they are given.
 */
#include "mixins/bill_goods_detail_mixin.h"

#include "utils/http/http_util.h"
#include "utils/text/decimal.h"

void BillGoodsDetailMixin::init(const Row &routeArgs)
{
    m_id = rowText(routeArgs, "id");
}

QCoro::Task<void> BillGoodsDetailMixin::reloadData()
{
    Row body = Row::object();
    body["id"] = m_id.toStdString();
    ApiPostArgs args;
    args.data = std::move(body);
    args.cancelToken = life.token();
    const QString method = billDetailApiUrl();
    Row reply = co_await life(HttpUtil::apiClientPost(method, std::move(args)));
    // Reached only when the request succeeded, so a failed reload keeps the record already shown.
    // A reply that is no object becomes an empty record.
    m_dataItem = reply.is_object() ? std::move(reply) : Row::object();
}

Row BillGoodsDetailMixin::detailDatas() const
{
    const Row &d = rowValue(m_dataItem, "detail");
    return d.is_array() ? d : Row::array();
}

bool BillGoodsDetailMixin::isExpanded(int index) const
{
    const Row &d = rowValue(m_dataItem, "detail");
    if (!d.is_array() || index < 0 || size_t(index) >= d.size())
        return false;
    const Row &flag = rowValue(d[size_t(index)], "_isExpanded_");
    return flag.is_boolean() ? flag.get<bool>() : true;
}

void BillGoodsDetailMixin::toggleExpanded(int index)
{
    Row &d = m_dataItem["detail"];
    if (!d.is_array() || index < 0 || size_t(index) >= d.size() || !d[size_t(index)].is_object())
        return;
    // A missing flag counts as expanded, so the first toggle of an entry stores false.
    const bool expanded = isExpanded(index);
    d[size_t(index)]["_isExpanded_"] = !expanded;
}

Row BillGoodsDetailMixin::visibleSizeLines(const Row &goodsEntry)
{
    Row out = Row::array();
    const Row &lines = rowValue(goodsEntry, "detail");
    if (lines.is_array())
        for (const Row &line : lines)
            // A line without a quantity is shown (as 0); only a quantity of 0 is left out.
            if (rowValue(line, "quantity").is_null() || !rowDecimal(line, "quantity").isZero())
                out.push_back(line);
    return out;
}

QString BillGoodsDetailMixin::numberText(const Row &value)
{
    return Decimal::fromRow(value).toString();
}

QString BillGoodsDetailMixin::fixed2(const Row &value)
{
    return Decimal::fromRow(value).toStringAsFixed(2);
}

// Quantity comes from the size line and price from its goods entry: 3 at 19.9 gives 59.70.
QString BillGoodsDetailMixin::lineAmountText(const Row &sizeLine, const Row &goodsEntry)
{
    return (rowDecimal(sizeLine, "quantity") * rowDecimal(goodsEntry, "price")).toStringAsFixed(2);
}
