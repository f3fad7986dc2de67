#include "pages/client/bill/sale_outbound/sale_outbound_list_page.h"

#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

namespace {

Row choice(const char *id, const char *name)
{
    Row o = Row::object();
    o["id"] = id;
    o["name"] = name;
    return o;
}

Row headerItem(const char *id, const char *name, const char *currentId, Row datas)
{
    Row item = Row::object();
    item["id"] = id;
    item["name"] = name;
    item["currentId"] = currentId;
    item["datas"] = std::move(datas);
    return item;
}

// An item chosen on a picker page ("全部…" until something is chosen).
Row pickerItem(const char *id, const char *allName, const char *idField, const char *nameField, const char *page,
               const char *pickTitle)
{
    Row item = headerItem(id, allName, ListPageStateMixin::allId, Row::array());
    item["all_name"] = allName;
    Row tap = Row::object();
    tap["idField"] = idField;
    tap["nameField"] = nameField;
    tap["pageName"] = page;
    tap["arguments"] = Row::object();
    tap["arguments"]["appTitle"] = pickTitle;
    item["tapParams"] = std::move(tap);
    return item;
}

} // namespace

QStringList SaleOutboundListPageState::rowColorStates() const
{
    return {QStringLiteral("draft"), QStringLiteral("finished"), QStringLiteral("unprinted"), QStringLiteral("debt_printed"),
            QStringLiteral("debt_unprinted")};
}

bool SaleOutboundListPageState::canShowMoney() const
{
    return OptionSetting::toBool(rowValue(perms(), "isadmin")) || OptionSetting::toBool(rowValue(perms(), "show_amount"));
}

Row SaleOutboundListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    items.push_back(pickerItem("salesman_id", "全部销售员", "salesman_id", "salesman_name", "/pf_salesman_list", "选择销售员"));
    items.push_back(headerItem("date_type", "本月", "month",
                               Row::array({choice("today", "今天"), choice("yesterday", "昨天"), choice("week", "本周"),
                                           choice("month", "本月"), choice("year", "本年"), choice("7days", "7日内"),
                                           choice("custom", "自定义"), choice("", "全部")})));
    if (m_company)
        items.push_back(pickerItem("company_id", "全部公司", "company_id", "company_name", "/company_list", "选择公司"));
    if (openType() == 0) {
        Row state = headerItem("state", "未审核", "0", Row::array({choice(allId, "全部状态"), choice("1", "已审核"), choice("0", "未审核")}));
        state["all_name"] = "全部状态";
        items.push_back(std::move(state));
    }
    Row recv = headerItem("recv_state", "全部状态", allId,
                          Row::array({choice(allId, "全部状态"), choice("0", "未收款"), choice("1", "已收款"),
                                      choice("2", "已部分收款"), choice("3", "已全部收款")}));
    recv["all_name"] = "全部状态";
    items.push_back(std::move(recv));
    return items;
}

QCoro::Task<void> SaleOutboundListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's bills first.
    const std::optional<Row> user = co_await AppUtil::getClientUserInfo();
    const QString salesman = user ? rowText(*user, "bind_pf_salesman_id") : QString();
    if (!salesman.isEmpty() && mutableHeaderItems().is_array() && !mutableHeaderItems().empty()) {
        Row &item = mutableHeaderItems()[0];
        item["currentId"] = toStd(salesman);
        item["name"] = toStd(rowText(*user, "bind_pf_salesman_name"));
    }
    // Other pages open the list already filtered by a customer, a warehouse or a goods.
    Row filter = Row::object();
    for (const auto &[idKey, nameKey] : {std::pair{"customer_id", "customer_name"}, std::pair{"warehouse_id", "warehouse_name"},
                                         std::pair{"goods_id", "goods_name"}}) {
        const QString value = rowText(m_args, idKey);
        if (value.isEmpty())
            continue;
        const QString name = rowText(m_args, nameKey);
        filter[idKey] = toStd(value);
        filter[nameKey] = toStd(name.isEmpty() ? value : name);
    }
    setDataItem(std::move(filter));
}

QString SaleOutboundListPageState::itemTitle(const Row &row) const
{
    return rowText(row, "customer_name");
}

QString SaleOutboundListPageState::itemSubTitle(const Row &row) const
{
    QStringList lines;
    lines << QStringLiteral("单号：") + rowText(row, "code") + QStringLiteral("    日期：") + rowText(row, "bill_date").left(10);
    QString figures = QStringLiteral("仓库：") + rowText(row, "warehouse_name") + QStringLiteral("    数量：") + rowText(row, "quantity");
    if (canShowMoney())
        figures += QStringLiteral("    金额：") + rowText(row, "amount") + QStringLiteral("    实收：") + rowText(row, "received_money");
    lines << figures;
    return lines.join(QLatin1Char('\n'));
}

QList<SlidableActionDesc> SaleOutboundListPageState::slidableActions(const Row &row)
{
    QList<SlidableActionDesc> actions = ListPageStateMixin::slidableActions(row);
    if (rowInt(row, "state") == 0 && canDel())
        actions << deleteSlidableAction(row);
    return actions;
}

SaleOutboundListPage::SaleOutboundListPage(bool isCompany, QWidget *parent)
    : ListPage(new SaleOutboundListPageState(isCompany), parent)
{
}
