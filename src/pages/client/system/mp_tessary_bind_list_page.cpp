/*
 * Gives the shared list behaviour what is particular to binding requests: the header filters with
 * their starting choices, and the texts and tags of a card. Two small helpers build the filters as
 * JSON rows. The card methods read just the row passed in and lean on isCustomer() and
 * isSupplier() for wording and colour.
 */
#include "pages/client/system/mp_tessary_bind_list_page.h"

#include "utils/util.h"

namespace {

Row choice(const char *id, const char *name)
{
    Row o = Row::object();
    o["id"] = id;
    o["name"] = name;
    return o;
}

// name is the text for the starting choice, so it has to match the entry of datas whose id is
// currentId, as "本月" does for "month".
Row headerItem(const char *id, const char *name, const char *currentId, Row datas)
{
    Row item = Row::object();
    item["id"] = id;
    item["name"] = name;
    item["currentId"] = currentId;
    item["datas"] = std::move(datas);
    return item;
}

// A missing or non-number type matches neither 0 nor 1, so a row can be neither customer nor
// supplier; the card methods then use an empty text.
bool itemTypeIs(const Row &row, int type)
{
    const Row &v = rowValue(row, "item_type");
    return v.is_number() && v.get<double>() == type;
}

} // namespace

Row MpTessaryBindListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    items.push_back(headerItem("item_type", "客户", "0", Row::array({choice("0", "客户"), choice("1", "供应商"), choice("", "全部")})));
    // Has to stay the second item: dateTypeItemIndex() returns 1, its place in this array.
    items.push_back(headerItem("date_type", "本月", "month",
                               Row::array({choice("today", "今天"), choice("yesterday", "昨天"), choice("week", "本周"),
                                           choice("month", "本月"), choice("year", "本年"), choice("7days", "7日内"),
                                           choice("custom", "自定义"), choice("", "全部")})));
    // Appended last, so the date item keeps index 1 whether or not the state item is there.
    if (openType() == 0) {
        Row state = headerItem("state", "未授权", "0", Row::array({choice(allId, "全部状态"), choice("1", "已授权"), choice("0", "未授权")}));
        state["all_name"] = "全部状态";
        items.push_back(std::move(state));
    }
    return items;
}

bool MpTessaryBindListPageState::isCustomer(const Row &row) { return itemTypeIs(row, 0); }
bool MpTessaryBindListPageState::isSupplier(const Row &row) { return itemTypeIs(row, 1); }

QString MpTessaryBindListPageState::itemTitle(const Row &row) const { return rowText(row, "bind_name"); }

QString MpTessaryBindListPageState::itemSubTitle(const Row &row) const
{
    const QString kind = isCustomer(row) ? QStringLiteral("客户: ") : isSupplier(row) ? QStringLiteral("供应商: ") : QString();
    QStringList lines;
    lines << kind + rowText(row, "item_code") + QLatin1Char(' ') + rowText(row, "item_name");
    lines << QStringLiteral("申请日期: ") + Util::formatDateTime(rowValue(row, "created_at"), QStringLiteral("yyyy-MM-dd"));
    lines << QStringLiteral("申请理由: ") + rowText(row, "reason");
    return lines.join(QLatin1Char('\n'));
}

QList<ListCardTag> MpTessaryBindListPageState::itemLeadingTags(const Row &row) const
{
    ListCardTag tag;
    // An unknown type shares the customer's indigo, but its tag text stays empty.
    tag.color = isSupplier(row) ? QColor(0x79, 0x55, 0x48) : QColor(0x3F, 0x51, 0xB5); // brown, indigo
    tag.text = isCustomer(row) ? QStringLiteral("客户") : isSupplier(row) ? QStringLiteral("供应商") : QString();
    return {tag};
}

QList<ListCardTag> MpTessaryBindListPageState::itemTrailingTags(const Row &row) const
{
    // The base decides which tags there are and what they say; the loop changes their colour
    // alone.
    QList<ListCardTag> tags = ListPageStateMixin::itemTrailingTags(row);
    for (ListCardTag &t : tags)
        t.color = QColor(0xFF, 0x57, 0x22); // deep orange
    return tags;
}

MpTessaryBindListPage::MpTessaryBindListPage(QWidget *parent) : ListPage(new MpTessaryBindListPageState, parent) {}
