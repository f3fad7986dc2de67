#include "pages/client/bill/sale_outbound/sale_outbound_list_page.h"

#include "mixins/report_page_decl.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

namespace {

BillListDecl declOf(bool company)
{
    BillListDecl d;
    d.appId = company ? QStringLiteral("company_sale_outbound") : QStringLiteral("sale_outbound");
    d.title = company ? QStringLiteral("公司出货单") : QStringLiteral("销售出库单");
    d.selectTitle = QStringLiteral("选择销售出库单");
    d.parties = {{QStringLiteral("salesman_id"), QStringLiteral("全部销售员"), QStringLiteral("/pf_salesman_list"),
                  QStringLiteral("选择销售员")}};
    d.titleKey = QStringLiteral("customer_name");
    d.subTitleKeys = {QStringLiteral("warehouse_name")};
    return d;
}

} // namespace

SaleOutboundListPageState::SaleOutboundListPageState(bool isCompany) : BillListPageState(declOf(isCompany)), m_company(isCompany) {}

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
    // Salesman, date, (company,) audit state, receipt state: the date stays the second item.
    Row base = BillListPageState::defaultDropDownHeaderItemsData();
    Row items = Row::array();
    for (size_t i = 0; i < base.size(); ++i) {
        items.push_back(base[i]);
        if (i == 1 && m_company)
            items.push_back(BillListItems::partyItem({QStringLiteral("company_id"), QStringLiteral("全部公司"),
                                                      QStringLiteral("/company_list"), QStringLiteral("选择公司")}));
    }
    Row recv = ReportItems::choiceItem(QStringLiteral("recv_state"), {{Row(allId), QStringLiteral("全部状态")},
                                                                      {Row("0"), QStringLiteral("未收款")},
                                                                      {Row("1"), QStringLiteral("已收款")},
                                                                      {Row("2"), QStringLiteral("已部分收款")},
                                                                      {Row("3"), QStringLiteral("已全部收款")}});
    recv["all_name"] = "全部状态";
    recv["currentId"] = allId;
    recv["name"] = "全部状态";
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

SaleOutboundListPage::SaleOutboundListPage(bool isCompany, QWidget *parent)
    : ListPage(new SaleOutboundListPageState(isCompany), parent)
{
}

BillFilterDecl saleOutboundFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("销售出库过滤条件");
    d.fields = {"code", "warehouse_name", "customer_name", "region_name", "freight_mode_name", "goods_code",
                "created_begin", "created_end"};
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
        {"created_begin", date(QStringLiteral("创建开始日期"))},
        {"created_end", date(QStringLiteral("创建截止日期"))},
    };
    return d;
}
