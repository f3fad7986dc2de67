#include "mixins/money_list_page_state.h"

#include "mixins/report_page_decl.h"
#include "utils/text/decimal.h"

namespace MoneyListItems {

Row draftStateItem(const QString &savedName)
{
    Row item = ReportItems::choiceItem(QStringLiteral("state"), {{Row(ListPageStateMixin::allId), QStringLiteral("全部状态")},
                                                                 {Row("1"), savedName},
                                                                 {Row("0"), QStringLiteral("草稿")}});
    item["all_name"] = "全部状态";
    item["currentId"] = "0";
    item["name"] = "草稿";
    return item;
}

Row routePartyPreset(const Row &args, const char *idKey, const char *nameKey)
{
    Row filter = Row::object();
    const QString party = rowText(args, idKey);
    if (!party.isEmpty()) {
        filter[idKey] = toStd(party);
        filter[nameKey] = toStd(rowValue(args, nameKey).is_null() ? party : rowText(args, nameKey));
    }
    return filter;
}

bool presetBoundSalesman(Row &item, const Row &user)
{
    const QString salesman = rowText(user, "bind_pf_salesman_id");
    if (salesman.isEmpty())
        return false;
    item["currentId"] = toStd(salesman);
    item["name"] = toStd(rowText(user, "bind_pf_salesman_name"));
    return true;
}

} // namespace MoneyListItems

QString MoneyBillListPageState::itemCode(const Row &row) { return rowText(row, "code"); }

QString MoneyBillListPageState::itemDate(const Row &row)
{
    return rowText(row, "bill_date").replace(QStringLiteral("+08:00"), QString()).left(10);
}

QString MoneyBillListPageState::itemAmount(const Row &row) const
{
    return canShowMoney() ? QStringLiteral("¥") + rowDecimal(row, "amount").toStringAsFixed(2) : QString();
}

QString MoneyBillListPageState::itemSubTitle(const Row &row) const
{
    QString text = itemCode(row) + QLatin1Char('\n') + itemDate(row);
    if (const QString amount = itemAmount(row); !amount.isEmpty())
        text += QStringLiteral("    ") + amount;
    return text;
}

bool MoneyBillListPageState::canShowMoney() const
{
    return rowIsTrue(perms(), "isadmin") || rowIsTrue(perms(), "show_amount");
}
