/*
 * Builds the declarations and header rows that wholesale bill lists start from. The declarations
 * are layered: the goods variant fills in the plain customer one and changes what differs. For the
 * salesman preset, the result of userOrTold is meant for presetBoundSalesman, which writes into
 * the first header item. withCompanyAfterDate inserts behind the second item, so the salesman
 * picker stays first whichever of the two runs earlier.
 */
#include "mixins/wholesale_bill_lists.h"

#include "mixins/money_list_page_state.h"
#include "utils/messages/message_util.h"
#include "utils/page_life.h"
#include "utils/session/app_util.h"

namespace WholesaleBillLists {

BillListParty salesmanParty()
{
    return {QStringLiteral("salesman_id"), QStringLiteral("全部销售员"), QStringLiteral("/pf_salesman_list"), QStringLiteral("选择销售员")};
}

BillListDecl customerBillDecl(const QString &appId, const QString &title, const QString &selectTitle)
{
    BillListDecl d;
    d.appId = appId;
    d.title = title;
    d.selectTitle = selectTitle;
    d.searchHint = QStringLiteral("单据单号、客户编号、客户名称");
    d.parties = {salesmanParty()};
    d.titleKey = QStringLiteral("customer_name");
    return d;
}

BillListDecl customerGoodsBillDecl(const QString &appId, const QString &title, const QString &selectTitle)
{
    // The salesman party and the customer title carry over from here, so a change to
    // customerBillDecl reaches the goods bills too.
    BillListDecl d = customerBillDecl(appId, title, selectTitle);
    d.searchHint = QStringLiteral("单据单号、客户编号、客户名称、仓库编号");
    d.cardLines = {{QStringLiteral("warehouse_name")}};
    return d;
}

QCoro::Task<std::optional<Row>> userOrTold(PageLife life)
{
    try {
        // The user record is one read shared by every page: each waits through its own life, and
        // one that went hears nothing of how it ended.
        const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
        co_return user;
    } catch (...) {
        // Has to come before the message: a cancelled wait leaves the coroutine here, so a page
        // that has gone shows no error.
        PageLife::rethrowCancelled();
        MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return std::nullopt;
}

void presetBoundSalesman(Row &headerItems, const std::optional<Row> &user)
{
    // The empty check keeps headerItems[0] from naming an item that isn't there; a list without
    // header items is left as it is.
    if (user && headerItems.is_array() && !headerItems.empty())
        MoneyListItems::presetBoundSalesman(headerItems[0], *user);
}

Row withCompanyAfterDate(const Row &base, bool company)
{
    Row items = Row::array();
    for (size_t i = 0; i < base.size(); ++i) {
        items.push_back(base[i]);
        // Index 1 is the second item: [salesman, date, state] becomes [salesman, date, company,
        // state]. A base with fewer than two items gets no company picker, even on a company page.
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
    // The order of the fields stands here, while the settings below are found by name, so a field
    // added here needs a setting under the same key.
    d.fields = {"code", "warehouse_name", "customer_name", "region_name", "freight_mode_name", "goods_code"};
    FilterFieldSettings goods = picker(QStringLiteral("货号"), QStringLiteral("/client_goods_list"), QStringLiteral("goods_id"),
                                       QStringLiteral("goods_code"));
    // Set before the settings list below copies the field; a change to goods after that would not
    // reach the declaration.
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
