#include "mixins/wholesale_bill_lists.h"

#include "mixins/money_list_page_state.h"

namespace WholesaleBillLists {

void presetBoundSalesman(Row &headerItems, const std::optional<Row> &user)
{
    if (user && headerItems.is_array() && !headerItems.empty())
        MoneyListItems::presetBoundSalesman(headerItems[0], *user);
}

Row withCompanyAfterDate(const Row &base, bool company)
{
    Row items = Row::array();
    for (size_t i = 0; i < base.size(); ++i) {
        items.push_back(base[i]);
        if (i == 1 && company)
            items.push_back(BillListItems::partyItem({QStringLiteral("company_id"), QStringLiteral("全部公司"),
                                                      QStringLiteral("/company_list"), QStringLiteral("选择公司")}));
    }
    return items;
}

BillFilterDecl customerBillFilter(const QString &title)
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = title;
    d.fields = {"code", "warehouse_name", "customer_name", "region_name", "freight_mode_name", "goods_code"};
    FilterFieldSettings goods = picker(QStringLiteral("货号"), QStringLiteral("/client_goods_list"), QStringLiteral("goods_id"),
                                       QStringLiteral("goods_code"));
    goods.tapParams["resNameField"] = "code";
    d.settings = {
        {"code", code()},
        {"warehouse_name", picker(QStringLiteral("仓库"), QStringLiteral("/warehouse_list"), QStringLiteral("warehouse_id"),
                                  QStringLiteral("warehouse_name"))},
        {"customer_name", picker(QStringLiteral("客户"), QStringLiteral("/customer_list"), QStringLiteral("customer_id"),
                                 QStringLiteral("customer_name"))},
        {"region_name", picker(QStringLiteral("客户区域"), QStringLiteral("/client_region_list"), QStringLiteral("region_id"),
                               QStringLiteral("region_name"))},
        {"freight_mode_name", picker(QStringLiteral("货运方式"), QStringLiteral("/client_freight_mode_list"),
                                     QStringLiteral("freight_mode_id"), QStringLiteral("freight_mode_name"))},
        {"goods_code", goods},
    };
    return d;
}

} // namespace WholesaleBillLists
