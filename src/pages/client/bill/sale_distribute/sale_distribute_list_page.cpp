#include "pages/client/bill/sale_distribute/sale_distribute_list_page.h"

#include "utils/cards/num_text.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

namespace {

BillListDecl declOf(bool company)
{
    BillListDecl d;
    d.appId = company ? QStringLiteral("company_sale_distribute") : QStringLiteral("sale_distribute");
    d.title = company ? QStringLiteral("公司配货单") : QStringLiteral("仓库配货单");
    d.selectTitle = QStringLiteral("选择仓库配货单");
    d.searchHint = QStringLiteral("单据单号、客户编号、客户名称、仓库编号");
    d.parties = {{QStringLiteral("salesman_id"), QStringLiteral("全部销售员"), QStringLiteral("/pf_salesman_list"),
                  QStringLiteral("选择销售员")}};
    d.titleKey = QStringLiteral("customer_name");
    d.coloursByStateCode = true;
    return d;
}

} // namespace

SaleDistributeListPageState::SaleDistributeListPageState(bool isCompany)
    : BillListPageState(declOf(isCompany)), m_company(isCompany)
{
}

QStringList SaleDistributeListPageState::rowColorStates() const
{
    return {QStringLiteral("draft"),        QStringLiteral("canceled"),     QStringLiteral("finished"),
            QStringLiteral("unprinted"),    QStringLiteral("distributing"), QStringLiteral("debt_printed"),
            QStringLiteral("debt_unprinted")};
}

Row SaleDistributeListPageState::defaultDropDownHeaderItemsData() const
{
    // Salesman, date, (company,) state: the date stays the second item.
    Row base = BillListPageState::defaultDropDownHeaderItemsData();
    Row items = Row::array();
    for (size_t i = 0; i < base.size(); ++i) {
        items.push_back(base[i]);
        if (i == 1 && m_company)
            items.push_back(BillListItems::partyItem({QStringLiteral("company_id"), QStringLiteral("全部公司"),
                                                      QStringLiteral("/company_list"), QStringLiteral("选择公司")}));
    }
    return items;
}

QCoro::Task<void> SaleDistributeListPageState::extraInitState()
{
    // A user bound to a wholesale salesman sees that salesman's bills first. A failed read of the
    // user's record is told, and the list loads without the preset rather than not at all.
    std::optional<Row> user;
    try {
        user = co_await AppUtil::getClientUserInfo();
    } catch (...) {
        MessageUtil::showErrorMessage(std::current_exception());
    }
    const QString salesman = user ? rowText(*user, "bind_pf_salesman_id") : QString();
    if (!salesman.isEmpty() && mutableHeaderItems().is_array() && !mutableHeaderItems().empty()) {
        Row &item = mutableHeaderItems()[0];
        item["currentId"] = toStd(salesman);
        item["name"] = toStd(rowText(*user, "bind_pf_salesman_name"));
    }
}

bool SaleDistributeListPageState::owesMoney(const Row &row)
{
    if (rowIsTrue(row, "finished") || rowInt(row, "finished") == 1)
        return false;
    const Row &state = rowValue(row, "state");
    if (!state.is_number_integer() || state.get<qint64>() != 1)
        return false;
    return rowDecimal(row, "amount") > rowDecimal(row, "received_money");
}

QList<ListCardTag> SaleDistributeListPageState::itemTrailingTags(const Row &row) const
{
    QList<ListCardTag> tags = BillListPageState::itemTrailingTags(row);
    if (owesMoney(row)) {
        ListCardTag unpaid;
        unpaid.text = QStringLiteral("还有未收款");
        unpaid.color = QColor(0xFF, 0x57, 0x22);
        tags << unpaid;
    }
    return tags;
}

QString SaleDistributeListPageState::itemSubTitle(const Row &row) const
{
    QStringList lines;
    lines << rowText(row, "code") + QStringLiteral("    数量：") + NumText::numValue(rowValue(row, "quantity"));
    lines << rowText(row, "warehouse_name") + QStringLiteral("    ¥") + rowDecimal(row, "amount").toStringAsFixed(2);
    lines << rowText(row, "bill_date").left(10);
    return lines.join(QLatin1Char('\n'));
}

SaleDistributeListPage::SaleDistributeListPage(bool isCompany, QWidget *parent)
    : ListPage(new SaleDistributeListPageState(isCompany), parent)
{
}

BillFilterDecl saleDistributeFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("配货单过滤条件");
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
    addDates(d);
    return d;
}
