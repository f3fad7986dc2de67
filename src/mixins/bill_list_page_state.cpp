#include "mixins/bill_list_page_state.h"

#include "mixins/report_page_decl.h"
#include "utils/cards/num_text.h"

namespace BillListItems {

Row partyItem(const BillListParty &party)
{
    Row arguments = Row::object();
    arguments["appTitle"] = toStd(party.pickTitle);
    return ReportItems::pickerItem(party.key, party.allName, party.route, party.filter, QStringLiteral("name"), arguments);
}

Row dateItem()
{
    Row item = ReportItems::dateTypeItem();
    item["currentId"] = "month";
    item["name"] = "本月";
    return item;
}

Row stateItem()
{
    Row item = ReportItems::choiceItem(QStringLiteral("state"), {{Row(ListPageStateMixin::allId), QStringLiteral("全部状态")},
                                                                 {Row("1"), QStringLiteral("已审核")},
                                                                 {Row("0"), QStringLiteral("未审核")}});
    item["all_name"] = "全部状态";
    item["currentId"] = "0";
    item["name"] = "未审核";
    return item;
}

} // namespace BillListItems

BillListPageState::BillListPageState(BillListDecl decl, QObject *parent) : ListPageStateMixin(parent), m_decl(std::move(decl)) {}

QString BillListPageState::filterPageName() const
{
    return QStringLiteral("/client_") + m_decl.appId + QStringLiteral("_filter");
}

Row BillListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    for (const BillListParty &party : m_decl.parties)
        items.push_back(BillListItems::partyItem(party));
    items.push_back(BillListItems::dateItem());
    if (!isPicking())
        items.push_back(BillListItems::stateItem());
    return items;
}

std::optional<QColor> BillListPageState::tableRowBgColor(int index) const
{
    if (!m_decl.coloursByStateCode)
        return ListPageStateMixin::tableRowBgColor(index);
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    const QString state = rowText(datas()[size_t(index)], "state_code");
    return state.isEmpty() ? std::nullopt : getRowStateBgColor(state);
}

std::optional<QColor> BillListPageState::tableRowTextColor(int index) const
{
    if (!m_decl.coloursByStateCode)
        return ListPageStateMixin::tableRowTextColor(index);
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    const QString state = rowText(datas()[size_t(index)], "state_code");
    return state.isEmpty() ? std::nullopt : getRowStateTextColor(state);
}

QString BillListPageState::itemTitle(const Row &row) const { return rowText(row, m_decl.titleKey.toStdString()); }

QString BillListPageState::itemSubTitle(const Row &row) const
{
    QStringList left{rowText(row, "code"), rowText(row, "bill_date")};
    for (const QString &key : m_decl.subTitleKeys)
        if (const QString v = rowText(row, key.toStdString()); !v.isEmpty())
            left << v;
    QString text = left.join(QStringLiteral("  ")) + QStringLiteral("    数量: ") + NumText::numValue(rowValue(row, "quantity"))
        + QStringLiteral("  金额: ") + NumText::numValue(rowValue(row, "amount"));
    if (const QString remark = rowText(row, "remark"); !remark.isEmpty())
        text += QLatin1Char('\n') + remark;
    return text;
}

QList<SlidableActionDesc> BillListPageState::slidableActions(const Row &row)
{
    // Only a draft may go, and only for a user who may delete.
    if (itemIsDraft(row) && canDel())
        return {deleteSlidableAction(row)};
    return {};
}

namespace BillFilterFields {

FilterFieldSettings code()
{
    FilterFieldSettings s;
    s.labelText = QStringLiteral("单据编号");
    s.maxLength = 20;
    s.textCapitalization = TextCapitalization::Characters;
    return s;
}

FilterFieldSettings picker(const QString &label, const QString &pageName, const QString &idField, const QString &nameField,
                           const Row &filter)
{
    FilterFieldSettings s;
    s.labelText = label;
    s.readOnly = true;
    s.clearable = true;
    Row tap = Row::object();
    tap["idField"] = toStd(idField);
    tap["nameField"] = toStd(nameField);
    if (!pageName.isEmpty())
        tap["pageName"] = toStd(pageName);
    tap["filter"] = filter.is_object() ? filter : Row::object();
    s.tapParams = std::move(tap);
    return s;
}

FilterFieldSettings date(const QString &label)
{
    FilterFieldSettings s;
    s.labelText = label;
    s.readOnly = true;
    s.clearable = true;
    s.isDateField = true;
    return s;
}

void addDates(BillFilterDecl &decl)
{
    const std::pair<const char *, const char *> dates[] = {{"bill_begin", "业务开始日期"},
                                                           {"bill_end", "业务截止日期"},
                                                           {"created_begin", "创建开始日期"},
                                                           {"created_end", "创建截止日期"}};
    for (const auto &[key, label] : dates) {
        decl.fields << QString::fromLatin1(key);
        decl.settings.insert(QString::fromLatin1(key), date(QString::fromUtf8(label)));
    }
}

} // namespace BillFilterFields
