/*
 * Turns one BillListDecl into a bill list page: its header items, card title, card body, tags and
 * slide action, and separately builds the field settings a bill filter page is declared with. The
 * page methods read the declaration kept at construction and the JSON row they are given, and
 * leave both unchanged. The header is built in a fixed order that dateTypeItemIndex() relies on.
 * Whether an amount appears on a card is decided by canShowMoney(), while columnRight() names the
 * right a grid column needs.
 */
#include "mixins/bill_list_page_state.h"

#include "mixins/report_page_decl.h"
#include "utils/session/app_perm.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"
#include "utils/util.h"

#include <QSet>

namespace BillListItems {

QString cardDate(const Row &row) { return Util::formatDateTime(rowValue(row, "bill_date"), QStringLiteral("yyyy-MM-dd")); }

QString cardMoney(const Row &row) { return QStringLiteral("¥") + rowDecimal(row, "amount").toStringAsFixed(2); }

Row partyItem(const BillListParty &party)
{
    Row arguments = Row::object();
    arguments["appTitle"] = toStd(party.pickTitle);
    Row item = ReportItems::pickerItem(party.key, party.allName, party.route, party.filter, QStringLiteral("name"), arguments);
    if (!party.label.isEmpty())
        item["label"] = toStd(party.label);
    return item;
}

// With shop_id 7 and no shop_name, the filter gets "7" under both keys, so the header still has
// something to show. A pair without an id is skipped even when its name is given.
Row routeParties(const Row &args, std::initializer_list<std::pair<const char *, const char *>> keys)
{
    Row filter = Row::object();
    for (const auto &[idKey, nameKey] : keys) {
        const QString value = rowText(args, idKey);
        if (value.isEmpty())
            continue;
        filter[idKey] = toStd(value);
        // Only a name the opener leaves out is the id; one it gives, an empty one too, is its own.
        filter[nameKey] = toStd(rowValue(args, nameKey).is_null() ? value : rowText(args, nameKey));
    }
    return filter;
}

Row dateItem()
{
    Row item = ReportItems::dateTypeItem();
    // The selected id and the shown name are separate values, so a different starting period has
    // to change both.
    item["currentId"] = "month";
    item["name"] = "本月";
    return item;
}

Row stateItem()
{
    Row item = ReportItems::choiceItem(QStringLiteral("state"), {{Row(ListPageStateMixin::allId), QStringLiteral("全部状态")},
                                                                 {Row("1"), QStringLiteral("已审核")},
                                                                 {Row("0"), QStringLiteral("未审核")}});
    // The starting choice is written out again here: id "0" and its name must stay in step with
    // the 未审核 entry of the choices above.
    item["all_name"] = "全部状态";
    item["currentId"] = "0";
    item["name"] = "未审核";
    return item;
}

} // namespace BillListItems

BillListPageState::BillListPageState(BillListDecl decl, QObject *parent) : ListPageStateMixin(parent), m_decl(std::move(decl)) {}

// For the appId "shop_retailsale" this gives "/client_shop_retailsale_filter".
QString BillListPageState::filterPageName() const
{
    return QStringLiteral("/client_") + m_decl.appId + QStringLiteral("_filter");
}

Row BillListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    for (const BillListParty &party : m_decl.parties)
        items.push_back(BillListItems::partyItem(party));
    // The date item has to follow the parties directly, because dateTypeItemIndex() returns their
    // count: with one party it is index 1. The state item comes after it, so leaving that out
    // while picking does not shift the date.
    items.push_back(BillListItems::dateItem());
    if (!isPicking())
        items.push_back(BillListItems::stateItem());
    return items;
}

bool BillListPageState::canShowMoney() const { return permCanShowAmount(perms()); }

bool BillListItems::owes(const Row &row, const char *settledKey)
{
    if (rowInt(row, "state") != 1 || OptionSetting::toBool(rowValue(row, "finished")))
        return false;
    return rowDecimal(row, "amount") > rowDecimal(row, settledKey);
}

QList<ListCardTag> BillListPageState::itemTrailingTags(const Row &row) const
{
    QList<ListCardTag> tags = ListPageStateMixin::itemTrailingTags(row);
    // The UTF-8 copy of the key lives only until this condition is evaluated, so owes() may read
    // the pointer during the call but must not keep it.
    if (!m_decl.owedText.isEmpty() && BillListItems::owes(row, m_decl.owedKey.toUtf8().constData())) {
        ListCardTag owed;
        owed.text = m_decl.owedText;
        owed.color = QColor(0xFF, 0x57, 0x22);
        tags << owed;
    }
    return tags;
}

// Names are matched by suffix with its underscore, so a bare "amount" or "price" is not caught
// here and columnRight() handles those itself. Cost and profit must be whole words: "unit_cost"
// matches, "costume" does not.
bool BillListItems::namesMoney(const QString &field)
{
    if (field.endsWith(QLatin1String("_amount")) || field.endsWith(QLatin1String("_money")) || field.endsWith(QLatin1String("_price")))
        return true;
    // Cost and profit tell the margin, whatever else their name says (cost, unit_cost, gross_profit, profit_rate).
    for (const QStringView word : QStringView(field).split(QLatin1Char('_')))
        if (word == QLatin1String("cost") || word == QLatin1String("profit"))
            return true;
    return false;
}

QString BillListItems::columnRight(const QString &field, const QString &priceRight)
{
    static const QSet<QString> amounts{QStringLiteral("amount"), QStringLiteral("received_money"), QStringLiteral("paid_money")};
    // The length test demands at least one character between the two markers: "_m_1_m_" has seven
    // and passes. Without it "_m_" alone would pass, being its own start and end.
    if (amounts.contains(field) || (field.size() > 6 && field.startsWith(QLatin1String("_m_")) && field.endsWith(QLatin1String("_m_"))))
        return QStringLiteral("show_amount");
    // Only the exact name takes priceRight. A longer one such as "whole_price" falls through to
    // namesMoney() and needs show_amount.
    if (field == QLatin1String("price"))
        return priceRight;
    // A server-configured list may send any money column: what it does not declare is money by its
    // name, under the money right, so an unknown column never shows an amount to a user without it.
    if (namesMoney(field))
        return QStringLiteral("show_amount");
    return {};
}

QString BillListPageState::itemTitle(const Row &row) const
{
    return m_decl.titlePrefix + rowText(row, m_decl.titleKey.toStdString());
}

std::optional<ListCardBody> BillListPageState::itemCardBody(const Row &row) const
{
    ListCardBody body;
    body.left << rowText(row, "code");
    for (const BillCardLine &line : m_decl.cardLines) {
        const QString value = rowText(row, line.key.toStdString());
        if (value.isEmpty() && !line.keptWhenEmpty)
            continue;
        body.left << line.prefix + value;
    }
    body.left << BillListItems::cardDate(row);
    if (m_decl.figures) {
        const Row &quantity = rowValue(row, "quantity");
        body.right << QStringLiteral("数量：") + (quantity.is_null() ? QStringLiteral("0") : jsonText(quantity));
        // Without the money right the line stays, empty.
        body.right << (canShowMoney() ? BillListItems::cardMoney(row) : QString());
        // This is an index into the right column: 0 is the quantity, 1 the money. Adding a line
        // before the money means changing it too.
        body.moneyLine = 1;
    }
    if (m_decl.remarkLine)
        body.below = rowText(row, "remark");
    return body;
}

// Flattens the card body instead of reading the row again, so an amount withheld there is missing
// from this text as well.
QString BillListPageState::itemSubTitle(const Row &row) const
{
    const std::optional<ListCardBody> body = itemCardBody(row);
    return body ? body->text() : QString();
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
    // A filter that is not an object, such as null, is replaced by an empty one, so the tap
    // parameters hold an object in either case.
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

// Appends to the fields already declared, so the place of the call decides where the dates appear.
// A second call would list the four fields twice, while their settings, stored by key, would just
// be replaced.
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
