/*
 * Sets up the list pages of the shop and warehouse counts by describing them to the common bill
 * list. The place descriptor selects the bill kind and the place keys, from which titles, filters
 * and columns follow. On top of the common header items the list adds filters for the kind of
 * count and the round.
 */
#include "pages/client/bill/stocktaking/stocktaking_list_page.h"

#include "mixins/bill_kind.h"
#include "mixins/report_page_decl.h"

namespace {

// The list's names are the count kind's row: its title as the bills' name, its search hint.
BillListDecl declOf(const PdStockPlace &place)
{
    // Takes the place as a parameter because it runs while the base class is being constructed,
    // before m_place is set. A kind titled 店铺盘点 would give the title 店铺盘点单 and the select title
    // 选择店铺盘点单.
    const BillKind &kind = BillKinds::get(place.appId);
    BillListDecl d;
    d.appId = kind.appId;
    d.title = kind.title + QStringLiteral("单");
    d.selectTitle = QStringLiteral("选择") + d.title;
    d.searchHint = kind.listSearchHint;
    d.parties = {{QStringLiteral("region_id"), QStringLiteral("全部区域"), QStringLiteral("/client_region_list"), QStringLiteral("选择区域")}};
    d.titleKey = place.nameKey;
    // By the row's state code (the server's), not by its state.
    d.coloursByStateCode = true;
    return d;
}

Row choice(const char *id, const char *name, const QList<ReportItems::Choice> &choices)
{
    Row item = ReportItems::choiceItem(QString::fromLatin1(id), choices);
    item["all_name"] = "全部";
    // The filter starts on the all choice. The choice lists passed in use the same allId for their
    // first entry, so the start value matches one of them.
    item["currentId"] = ListPageStateMixin::allId;
    item["name"] = name;
    return item;
}

} // namespace

PdStockListPageState::PdStockListPageState(const PdStockPlace &place, QObject *parent)
    : BillListPageState(declOf(place), parent), m_place(place)
{
}

Row PdStockListPageState::defaultDropDownHeaderItemsData() const
{
    // Region, date (the second item: the custom range reads it), type, round, then (browsing) state.
    Row base = BillListPageState::defaultDropDownHeaderItemsData();
    // Relies on the base list starting with region and date. Base items region, date and state
    // become region, date, type, round and state.
    Row items = Row::array();
    items.push_back(base[0]);
    items.push_back(base[1]);
    items.push_back(choice("pdtype", "盘点类型", {{Row(allId), QStringLiteral("全部")}, {Row("1"), QStringLiteral("全盘")},
                                                  {Row("2"), QStringLiteral("抽盘")}}));
    items.push_back(choice("pdtimes", "盘点盘次", {{Row(allId), QStringLiteral("全部")}, {Row("1"), QStringLiteral("一盘")},
                                                   {Row("2"), QStringLiteral("二盘")}, {Row("3"), QStringLiteral("三盘")}}));
    // Whatever follows the first two base items is appended in its order; with just two there is
    // nothing to add.
    for (size_t i = 2; i < base.size(); ++i)
        items.push_back(base[i]);
    return items;
}

// Each key in fields has its entry in settings under the same name, so a new field must be added
// to both. The place is listed under its name key, while its picker is given the id key as well.
BillFilterDecl pdStockFilterDecl(const PdStockPlace &place)
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = BillKinds::get(place.appId).title + QStringLiteral("过滤条件");
    d.fields = {QStringLiteral("code"), place.nameKey, QStringLiteral("created_begin"), QStringLiteral("created_end")};
    d.settings = {
        {QStringLiteral("code"), code()},
        {place.nameKey, picker(place.label, place.pickerRoute, place.idKey, place.nameKey)},
        {QStringLiteral("created_begin"), date(QStringLiteral("创建开始日期"))},
        {QStringLiteral("created_end"), date(QStringLiteral("创建截止日期"))},
    };
    return d;
}

Page *createShopPdStockListPage() { return new ListPage(new PdStockListPageState(PdStockPlace::shop())); }
Page *createWarehousePdStockListPage() { return new ListPage(new PdStockListPageState(PdStockPlace::warehouse())); }
