/*
 * Builds the goods reports' declarations, route arguments and display texts without creating a
 * widget. A page declaration carries callbacks: headerItemsFor turns the route arguments into
 * filter items, and rowTap turns a tapped row into a route and arguments that end in openPage,
 * which starts the navigation and returns at once. The structure analysis keeps its whole drill
 * state in the route arguments, so structureDrillArgs derives each deeper level from the one above
 * it. For the detail page, sales and stock replies are checked first and then regrouped into a
 * tree of group, colour and size, which sizeCellText reads. No mutable state is shared between the
 * functions; the interface mode is asked from AppUtil when it is needed.
 */
#include "pages/client/report/goods/goods_report_decls.h"

#include "mixins/goods_size_tables.h"
#include "utils/cards/num_text.h"
#include "utils/http/app_error.h"
#include "utils/messages/navigator.h"
#include "utils/page_life.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "utils/text/decimal.h"
#include "utils/util.h"

namespace GoodsReports {

namespace {

using ReportItems::Choice;

Row picker(const char *id, const char *allName, const char *page, const Row &filter, const char *nameField,
           const Row &arguments = Row(), const QString &startLabel = QString())
{
    // allName holds Chinese text and has to go through fromUtf8; the ids, routes and field names
    // are plain ASCII, for which fromLatin1 is enough. Passing a Chinese caption in one of those
    // other parameters would garble it.
    return ReportItems::pickerItem(QString::fromLatin1(id), QString::fromUtf8(allName), QString::fromLatin1(page), filter,
                                   QString::fromLatin1(nameField), arguments, startLabel);
}

// The four goods attribute pickers every goods report ends with; the season starts "货品季节".
void addAttributePickers(Row &items)
{
    items.push_back(picker("category_id", "全部分类", "/client_goods_base_category_list", Row::object(), "name"));
    items.push_back(picker("brand_id", "全部品牌", "/client_brand_list", Row::object(), "name"));
    items.push_back(picker("year_id", "全部年份", "/client_goods_base_year_list", Row::object(), "name"));
    // The bare Row() only repeats the default for `arguments`, because startLabel comes after it.
    // The other three attribute pickers leave both at their defaults.
    items.push_back(picker("season_id", "全部季节", "/client_goods_base_season_list", Row::object(), "name", Row(),
                           QStringLiteral("货品季节")));
}

// A picker preset by the route argument `idArg` (when present): its id and, as the label, the
// argument `codeArg` (the empty text when absent, or the id with `idWhenNoCode`).
void presetPicker(Row &item, const Row &args, const char *idArg, const char *codeArg, bool idWhenNoCode = false)
{
    // With shop_id 7 and shop_code "S07" the item gets currentId 7 and the label "S07". Without
    // the code the label is "7" when idWhenNoCode is set and empty otherwise. A null id leaves the
    // item as picker built it, even if a code was passed.
    const Row &id = rowValue(args, idArg);
    if (id.is_null())
        return;
    item["currentId"] = id;
    const Row &code = rowValue(args, codeArg);
    item["name"] = toStd(code.is_null() ? (idWhenNoCode ? jsonText(id) : QString()) : jsonText(code));
}

// A drop-down whose label before any choice differs from its current choice's label.
Row choiceStartingAs(const QString &id, const QList<Choice> &choices, const Row &current, const QString &label)
{
    // The two assignments must follow choiceItem, since they replace the current choice and label
    // it may have set. `current` should be the id of one of the choices; nothing here checks that.
    Row item = ReportItems::choiceItem(id, choices);
    item["currentId"] = current;
    item["name"] = toStd(label);
    return item;
}

// The item starts on quantity_desc but is labelled 按数量排序, a text that belongs to none of the four
// choices, so picking 按数量降序 changes the label and not the order. The ids name the ranking's own
// fields (sales_amount), unlike the stock sort, which uses amount.
Row rankOrderItem()
{
    return choiceStartingAs(QStringLiteral("order_type"),
                            {{"sales_amount_desc", QStringLiteral("按金额降序")},
                             {"sales_amount_asc", QStringLiteral("按金额升序")},
                             {"quantity_desc", QStringLiteral("按数量降序")},
                             {"quantity_asc", QStringLiteral("按数量升序")}},
                            "quantity_desc", QStringLiteral("按数量排序"));
}

// Same start as the ranking sort, with two more choices by code and by name. The amount ids have
// no "sales_" prefix here, so the two lists can't be swapped for each other.
Row stockOrderItem()
{
    return choiceStartingAs(QStringLiteral("order_type"),
                            {{"amount_desc", QStringLiteral("按金额降序")},
                             {"amount_asc", QStringLiteral("按金额升序")},
                             {"quantity_desc", QStringLiteral("按数量降序")},
                             {"quantity_asc", QStringLiteral("按数量升序")},
                             {"code_asc", QStringLiteral("编号升序")},
                             {"name_asc", QStringLiteral("名称升序")}},
                            "quantity_desc", QStringLiteral("按数量排序"));
}

// The picker is opened with onlySelect and the enabled filter, whereas the goods picker of the
// rankings passes neither. goods_id and goods_code from the route preset it.
Row stockGoodsPicker(const Row &args, bool idWhenNoCode)
{
    Row onlySelect = Row::object();
    onlySelect["onlySelect"] = true;
    Row item = picker("goods_id", "全部货品", "/client_goods_list", ReportItems::enabledFilter(), "code", onlySelect);
    presetPicker(item, args, "goods_id", "goods_code", idWhenNoCode);
    return item;
}

// The two keys must be the names under which the report delivers its totals: the rankings pass
// sales_quantity and sales_amount, the stock reports quantity and amount.
ReportFooterDecl totalsFooter(const char *quantityKey, const char *amountKey)
{
    return ReportFooterDecl::fromCells({{QStringLiteral("数量: "), QString::fromLatin1(quantityKey)},
                                        {QStringLiteral("金额: "), QString::fromLatin1(amountKey)}});
}

// dateItemIndex 0 says that the first header item is the date item, so a page built on this base
// must push its date item before anything else. Reports without one have to set the index to -1,
// as stockReportBase does.
ReportPageDecl reportBase(const char *key, const char *title)
{
    ReportPageDecl d;
    d.key = QString::fromLatin1(key);
    d.appId = QString(); // the entity name is empty: app_id "" and the shared "__list_order_type_"
    d.title = QString::fromUtf8(title);
    d.dateItemIndex = 0;
    return d;
}

// The text of a stock-item kind: "warehouse", "shop" or any other.
QString byKind(const QString &kind, const char *warehouse, const char *shop, const char *other)
{
    if (kind == QLatin1String("warehouse"))
        return QString::fromUtf8(warehouse);
    if (kind == QLatin1String("shop"))
        return QString::fromUtf8(shop);
    return QString::fromUtf8(other);
}

// The stock reports: no date item, the quantity and amount totals.
ReportPageDecl stockReportBase(const char *key, const QString &title)
{
    // The title is passed empty and set afterwards because reportBase takes a C string, while the
    // stock titles are already QStrings chosen by kind.
    ReportPageDecl d = reportBase(key, "");
    d.title = title;
    d.dateItemIndex = -1;
    d.footer = totalsFooter("quantity", "amount");
    return d;
}

// After a stock report's first item: the sort, the goods (labelled by the preset's code, or its
// id with `idWhenNoCode`) and the goods attributes.
void addStockItemsTail(Row &items, const Row &args, bool idWhenNoCode)
{
    // The callers differ only in what comes before this tail: goodsStockItems puts a warehouse,
    // shop or kind item first, oneItemStockItems puts nothing.
    items.push_back(stockOrderItem());
    items.push_back(stockGoodsPicker(args, idWhenNoCode));
    addAttributePickers(items);
}

// Both parameters are taken by value on purpose. The task is detached and can outlive the caller,
// so references to a tapped row or a temporary route string would dangle once the coroutine has
// suspended.
QCoro::Task<void> openRoute(QString route, Row args)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    // Nobody awaits the detached task, so there is no caller to receive an error. Whatever
    // rethrowCancelled does not throw again ends here, and the page's result is dropped as well.
    try {
        QCoro::Task<std::optional<Row>> page = nav->push(route, args);
        co_await ownerless(std::move(page));
    } catch (...) {
        PageLife::rethrowCancelled();
    }
}

} // namespace

void openPage(const QString &route, const Row &args) { Tasks::detach(openRoute(route, args)); }

QString goodsRouteByInterface()
{
    return AppUtil::isReportUI() ? QStringLiteral("/client_rpt_goods_detail_page") : QStringLiteral("/client_goods_overview_page");
}

// With `overview` set the interface is not asked at all. Otherwise the route is looked up on each
// call, so a changed interface setting takes effect on the next tap without rebuilding the
// declaration.
void openGoods(const Row &goodsId, bool overview)
{
    Row args = Row::object();
    args["id"] = goodsId;
    openPage(overview ? QStringLiteral("/client_goods_overview_page") : goodsRouteByInterface(), args);
}

// ---------------------------------------------------------------- rankings

Row salesRankItems(const Row &args, bool reportUi)
{
    Row items = Row::array();
    // The date item has to stay first, because reportBase points dateItemIndex at position 0.
    items.push_back(ReportItems::dateTypeItem(QStringLiteral("所有")));
    Row mode = ReportItems::choiceItem(QStringLiteral("shop_mode"),
                                       {{-1, QStringLiteral("所有店铺")}, {1, QStringLiteral("自营店铺")}, {2, QStringLiteral("加盟店铺")}});
    // Until a route argument presets it, the drop-down is labelled 全部 instead of the text of its
    // -1 choice, 所有店铺.
    mode["name"] = "全部";
    if (const Row &m = rowValue(args, "shop_mode"); !m.is_null())
        for (const Row &o : mode["datas"])
            if (jsonText(o["id"]) == jsonText(m)) {
                // The ids are compared as text, but the choice's own id is stored rather than the
                // argument, so currentId keeps the type used in the list. For example shop_mode 2
                // selects 加盟店铺, while an unknown value such as 9 matches nothing and leaves the
                // label at 全部.
                mode["currentId"] = o["id"];
                mode["name"] = o["name"];
                break;
            }
    items.push_back(std::move(mode));
    Row region = picker("region_id", "全部区域", "/client_region_list", ReportItems::enabledFilter(), "code");
    presetPicker(region, args, "region_id", "region_code");
    items.push_back(std::move(region));
    // The ordinary interface gets a shop picker that can be changed freely. The report interface
    // gets what routeShopChoice makes of the arguments, and when that is null the item is left
    // out, which moves the following items up by one.
    if (!reportUi) {
        Row shop = picker("shop_id", "全部店铺", "/client_shop_list", ReportItems::enabledFilter(), "code");
        presetPicker(shop, args, "shop_id", "shop_code");
        items.push_back(std::move(shop));
    } else if (Row shop = ReportItems::routeShopChoice(args); !shop.is_null()) {
        items.push_back(std::move(shop));
    }
    // The goods item takes no preset from the route and filters by an empty object, unlike the
    // region, shop and supplier items around it.
    items.push_back(picker("goods_id", "全部货品", "/client_goods_list", Row::object(), "name"));
    Row supplier = picker("supplier_id", "全部供应商", "/client_supplier_list", ReportItems::enabledFilter(), "code");
    presetPicker(supplier, args, "supplier_id", "supplier_code");
    items.push_back(std::move(supplier));
    items.push_back(rankOrderItem());
    addAttributePickers(items);
    return items;
}

// Differs from the retail items in having a warehouse and a customer instead of the shop mode and
// shop. It doesn't depend on the interface, so pfSalesRankDecl can assign the function directly
// without a lambda.
Row pfSalesRankItems(const Row &args)
{
    Row items = Row::array();
    items.push_back(ReportItems::dateTypeItem(QStringLiteral("所有")));
    Row warehouse = picker("warehouse_id", "全部仓库", "/warehouse_list", ReportItems::enabledFilter(), "code");
    presetPicker(warehouse, args, "warehouse_id", "warehouse_code");
    items.push_back(std::move(warehouse));
    Row region = picker("region_id", "全部区域", "/client_region_list", ReportItems::enabledFilter(), "code");
    presetPicker(region, args, "region_id", "region_code");
    items.push_back(std::move(region));
    Row customer = picker("customer_id", "全部客户", "/customer_list", ReportItems::enabledFilter(), "code");
    presetPicker(customer, args, "customer_id", "customer_code");
    items.push_back(std::move(customer));
    Row supplier = picker("supplier_id", "全部供应商", "/client_supplier_list", ReportItems::enabledFilter(), "code");
    presetPicker(supplier, args, "supplier_id", "supplier_code");
    items.push_back(std::move(supplier));
    items.push_back(rankOrderItem());
    addAttributePickers(items);
    return items;
}

ReportPageDecl salesRankDecl()
{
    ReportPageDecl d = reportBase("rpt_goods_sales_rank", "货品零售排名");
    // The shop item follows the interface the account set has when the page opens.
    d.headerItemsFor = [](const Row &args) { return salesRankItems(args, AppUtil::isReportUI()); };
    d.footer = totalsFooter("sales_quantity", "sales_amount");
    d.rowTap = [](const Row &row) { openGoods(rowValue(row, "goods_id")); };
    return d;
}

ReportPageDecl pfSalesRankDecl()
{
    ReportPageDecl d = reportBase("rpt_goods_pf_sales_rank", "货品批发销售排名");
    d.headerItemsFor = pfSalesRankItems;
    d.footer = totalsFooter("sales_quantity", "sales_amount");
    d.noColumns = false;
    // The wholesale ranking passes true and so opens the overview on either interface, while the
    // retail ranking lets the interface decide.
    d.rowTap = [](const Row &row) { openGoods(rowValue(row, "goods_id"), true); };
    return d;
}

// ---------------------------------------------------------------- stock

QString goodsStockTitle(const QString &stockKind) { return byKind(stockKind, "仓库库存报表", "店铺库存报表", "库存分布报表"); }

// The kind is put into the key only for the two known values: "shop" gives rpt_shop_goods_stock.
// Any other text, including the empty one, shares the key of the combined report.
QString goodsStockPermissionKey(const QString &stockKind)
{
    if (stockKind == QLatin1String("warehouse") || stockKind == QLatin1String("shop"))
        return QStringLiteral("rpt_") + stockKind + QStringLiteral("_goods_stock");
    return QStringLiteral("rpt_goods_stock");
}

Row goodsStockItems(const QString &stockKind, const Row &args)
{
    Row items = Row::array();
    if (stockKind == QLatin1String("warehouse")) {
        Row w = picker("warehouse_id", "全部仓库", "/warehouse_list", ReportItems::enabledFilter(), "code");
        // The last argument makes the id stand in as the label when the route brings no code, so a
        // preset filter stays visible to the user.
        presetPicker(w, args, "warehouse_id", "warehouse_code", true);
        items.push_back(std::move(w));
    } else if (stockKind == QLatin1String("shop")) {
        Row s = picker("shop_id", "全部店铺", "/client_shop_list", ReportItems::enabledFilter(), "code");
        // shop_id wins whenever it is present. The customer arguments are used only when shop_id
        // is null and customer_id has some text, and their value then becomes the current id of
        // the shop picker.
        if (!rowValue(args, "shop_id").is_null())
            presetPicker(s, args, "shop_id", "shop_code", true);
        else if (!rowText(args, "customer_id").isEmpty())
            presetPicker(s, args, "customer_id", "customer_code", true);
        items.push_back(std::move(s));
    } else {
        // Without a fixed kind the first item is the choice of kind itself, where the empty id
        // stands for both. The route arguments do not preset it.
        items.push_back(ReportItems::choiceItem(QStringLiteral("stock_item"),
                                                {{"", QStringLiteral("全部")},
                                                 {"warehouse", QStringLiteral("仓库库存")},
                                                 {"shop", QStringLiteral("店铺库存")}}));
    }
    addStockItemsTail(items, args, true);
    return items;
}

ReportPageDecl goodsStockDecl(const QString &stockKind)
{
    // All three kinds share this page key; they differ in title and in header items. What tells
    // them apart for permissions is goodsStockPermissionKey.
    ReportPageDecl d = stockReportBase("rpt_goods_stock", goodsStockTitle(stockKind));
    // The kind is captured by value because the callback runs when a page opens, after the
    // reference passed to this function may have gone.
    d.headerItemsFor = [stockKind](const Row &args) { return goodsStockItems(stockKind, args); };
    d.rowTap = [](const Row &row) {
        // The tapped row's own stock_item decides the drill, not the kind of the page, so the
        // combined report can lead to either page. A row of another kind has an empty route and
        // the tap does nothing.
        const QString route = stockDrillRoute(row);
        if (!route.isEmpty())
            openPage(route, stockDrillArgs(row));
    };
    return d;
}

QString stockDrillRoute(const Row &row)
{
    const QString kind = rowText(row, "stock_item");
    if (kind == QLatin1String("warehouse"))
        return QStringLiteral("/client_rpt_one_warehouse_goods_stock_page");
    if (kind == QLatin1String("shop"))
        return QStringLiteral("/client_rpt_one_shop_goods_stock_page");
    return {};
}

Row stockDrillArgs(const Row &row)
{
    Row args = Row::object();
    // The three keys are copied under the same names and are set even when the row lacks a value,
    // in which case they hold null.
    for (const char *k : {"stock_item_id", "stock_item_code", "stock_item_name"})
        args[k] = rowValue(row, k);
    return args;
}

QString stockItemTitle(const Row &row)
{
    const QString kind = rowText(row, "stock_item");
    QString label;
    if (kind == QLatin1String("warehouse"))
        label = QStringLiteral("仓库: ");
    else if (kind == QLatin1String("shop"))
        label = QStringLiteral("店铺: ");
    return label + rowText(row, "stock_item_name");
}

QString oneItemStockTitle(const QString &stockKind) { return byKind(stockKind, "单仓库库存报表", "单店铺库存报表", ""); }

// The kind goes into the key unchecked, so callers must pass "warehouse" or "shop"; there is no
// general key to fall back on as in goodsStockPermissionKey.
QString oneItemStockPermissionKey(const QString &stockKind) { return QStringLiteral("rpt_one_") + stockKind + QStringLiteral("_goods_stock"); }

QString stockItemLabel(const QString &stockKind) { return byKind(stockKind, "仓库", "店铺", ""); }

Row oneItemStockItems(const Row &args)
{
    Row items = Row::array();
    // There is no warehouse or shop item here, as the page covers a single one that is picked
    // elsewhere. With false, a preset goods without a code gets an empty label instead of its id.
    addStockItemsTail(items, args, false);
    return items;
}

ReportPageDecl oneItemStockDecl(const QString &stockKind)
{
    ReportPageDecl d = stockReportBase("rpt_one_item_goods_stock", oneItemStockTitle(stockKind));
    d.headerItemsFor = oneItemStockItems;
    d.rowTap = [](const Row &row) { openGoods(rowValue(row, "goods_id"), true); };
    return d;
}

QString stockItemPickerRoute(const QString &stockKind) { return byKind(stockKind, "/warehouse_list", "/client_shop_list", ""); }

Row stockItemPickerArgs(const QString &currentItemId)
{
    Row args = Row::object();
    args["openType"] = 1;
    // An empty id must give an empty array. Wrapping it anyway would hand the picker one selected
    // item with an empty id.
    args["selectedItems"] = currentItemId.isEmpty() ? Row::array() : Row::array({toStd(currentItemId)});
    args["filter"] = ReportItems::enabledFilter();
    args["onlySelect"] = true;
    return args;
}

Row oneGoodsStockBody(const Row &row, const QString &stockKind, const QString &itemId)
{
    Row body = Row::object();
    body["goods_id"] = rowValue(row, "goods_id");
    // The kind is sent as a number: 2 for "shop" and 1 for everything else, so an unexpected kind
    // is asked for as a warehouse.
    body["stock_type"] = stockKind == QLatin1String("shop") ? 2 : 1;
    body["stock_item_id"] = toStd(itemId);
    return body;
}

// ---------------------------------------------------------------- structure analysis

Row initialAnalyseItems()
{
    Row items = Row::array();
    // The order of this list is the order of the drill. As only supplier starts unselected, the
    // first level is year and the full path is year, season, category, brand, sex.
    const std::pair<const char *, const char *> all[] = {{"supplier", "供应商"}, {"year", "年份"},  {"season", "季节"},
                                                         {"category", "分类"},   {"brand", "品牌"}, {"sex", "性别"}};
    for (const auto &[id, title] : all) {
        Row o = Row::object();
        o["id"] = id;
        o["title"] = title;
        // The id is a C string, so it is wrapped in std::string to compare the characters; a plain
        // != would compare two addresses.
        o["selected"] = std::string(id) != "supplier";
        items.push_back(std::move(o));
    }
    return items;
}

Row rootAnalyseItem(const Row &analyseItems)
{
    if (analyseItems.is_array())
        for (const Row &item : analyseItems)
            if (rowIsTrue(item, "selected"))
                return item;
    return Row::object();
}

QString structureTitle(const Row &parentParams)
{
    if (!parentParams.is_array() || parentParams.empty())
        return QStringLiteral("货品结构分析");
    QStringList values;
    // The values are joined in drill order: parents with the values 2024 and 春 give 货品结构-2024-春.
    for (const Row &p : parentParams)
        values << jsonText(rowValue(p, "value"));
    return QStringLiteral("货品结构-") + values.join(QLatin1Char('-'));
}

std::optional<Row> structureDrillArgs(const Row &analyseItems, const Row &levelArgs, const Row &row)
{
    const Row &parents = rowValue(levelArgs, "parentParams");
    // No parents means the row belongs to the top level. Only then is the selection read from
    // analyseItems; deeper levels use the list carried in their arguments, so later changes to the
    // selection don't disturb a path already opened.
    const bool first = !parents.is_array() || parents.empty();
    Row chosen = Row::array();
    int index = 0;
    if (first) {
        for (const Row &item : analyseItems)
            if (rowIsTrue(item, "selected"))
                chosen.push_back(item);
    } else {
        chosen = rowValue(levelArgs, "selectedAnalyseItems").is_array() ? rowValue(levelArgs, "selectedAnalyseItems") : Row::array();
        index = static_cast<int>(rowInt(levelArgs, "analyseItemsIndex", 0));
    }
    // A level needs a successor. With the five items selected at the start, index 0 leads from
    // year to season, and index 4 is the last level because 4 + 1 reaches the size. The same test
    // covers an empty selection and a negative index from the route.
    if (index < 0 || index + 1 >= static_cast<int>(chosen.size()))
        return std::nullopt;
    const Row &current = chosen[size_t(index)];
    const Row &next = chosen[size_t(index + 1)];
    Row parent = Row::object();
    parent["id"] = current["id"];
    // The row holds its value under the id of the current dimension. At the year level a row with
    // year 2024 yields the parent {id: year, value: 2024, title: 年份}.
    parent["value"] = rowValue(row, toStd(rowText(current, "id")));
    parent["title"] = current["title"];
    // This is a copy, so adding the parent leaves the arguments of the level being shown unchanged
    // and its other rows can still be opened from them.
    Row newParents = first ? Row::array() : parents;
    newParents.push_back(std::move(parent));
    Row args = Row::object();
    args["targetId"] = next["id"];
    args["targetTitle"] = next["title"];
    args["analyseItemsIndex"] = index + 1;
    args["selectedAnalyseItems"] = chosen;
    args["parentParams"] = std::move(newParents);
    return args;
}

QList<QList<StructureCell>> structureCells(const Row &row)
{
    // A missing figure is shown as 0. The sell-through rate doesn't pass through here; it is
    // handed to percentText as received, null included.
    const auto value = [&row](const char *key) {
        const Row &v = rowValue(row, key);
        return v.is_null() ? QStringLiteral("0") : NumText::plain(v);
    };
    const Row &rate = rowValue(row, "sale_through_rate");
    QList<QList<StructureCell>> rows;
    rows.append({{QStringLiteral("库存数量"), value("stock"), {}},
                 {QStringLiteral("零售数量"), value("sales_quantity"), {}},
                 {QStringLiteral("生意额"), value("sales_amount"), {}},
                 {QStringLiteral("售罄率"), Util::percentText(rate), QStringLiteral("售罄率 = 累计销售/(累计销售+当前库存)×100%")}});
    rows.append({{QStringLiteral("货品吊牌额"), value("goods_unit_amount"), {}},
                 {QStringLiteral("零售额"), value("unit_amount"), {}},
                 {QStringLiteral("平均单价"), value("avg_price"), QStringLiteral("平均单价 = 生意额/零售数量")},
                 {QStringLiteral("平均折扣"), value("avg_discount"), QStringLiteral("平均折扣 = 生意额/零售额")}});
    const Row &cost = rowValue(row, "stock_cost_amount");
    // The cost line appears only when there is a cost: null and a numeric 0 both hide it. Three
    // empty cells fill the line up to four, matching the two lines above.
    if (!cost.is_null() && !(cost.is_number() && cost.get<double>() == 0))
        rows.append({{QStringLiteral("库存成本"), value("stock_cost_amount"), {}}, {}, {}, {}});
    return rows;
}

// ---------------------------------------------------------------- detail grouping

namespace {

// Every figure present must be a number: a reply that says otherwise is not shown half-read.
void checkFigures(const Row &rows, std::initializer_list<const char *> fields)
{
    // A reply that isn't an array is refused with the same message as a bad figure. Null or
    // missing figures pass; a number sent as text, such as "12", does not.
    if (!rows.is_array())
        throw AppError::text(QStringLiteral("数据格式错误"));
    for (const Row &r : rows)
        for (const char *f : fields) {
            const Row &v = rowValue(r, f);
            if (!v.is_null() && !v.is_number())
                throw AppError::text(QStringLiteral("数据格式错误"));
        }
}

// The grouped tree in the shape the tabs read: {group id, name, sums..., detail: [{color_id,
// color_name, detail: [{size_id, sums...}]}]}. Repeated rows of one cell add up in the cell
// as in the group, so the cells always make the group's totals.
Rows regroup(const Row &rows, const char *groupField, const char *nameField, std::vector<std::string> sums)
{
    // The helper gets its own copy, so the caller's reply stays as it was. `sums` names the fields
    // to be added up, and checkFigures must have run on the same fields first.
    Rows flat(rows.begin(), rows.end());
    Rows grouped = GoodsSizeTables::goodsVSizeDetailGroupByItem(flat, groupField, nameField, "", sums);
    Rows out;
    out.reserve(grouped.size());
    for (Row &g : grouped) {
        Row group = Row::object();
        // Only the group's id, name and sums are carried over; any other key the helper put on the
        // group is left behind. Colours below keep just their id, name and sizes, without sums of
        // their own.
        group[groupField] = g[groupField];
        group[nameField] = g[nameField];
        for (const std::string &s : sums)
            group[s] = g[s];
        Row colours = Row::array();
        for (Row &c : g["detail"]) {
            Row colour = Row::object();
            colour["color_id"] = c["color_id"];
            colour["color_name"] = c["color_name"];
            // The size list can be moved rather than copied because `grouped` is local and not
            // read again. This is also why both loops take non-const references.
            colour["detail"] = std::move(c["detail"]);
            colours.push_back(std::move(colour));
        }
        group["detail"] = std::move(colours);
        out.push_back(std::move(group));
    }
    return out;
}

} // namespace

Rows parseSalesData(const Row &rows)
{
    // The check comes before any adding up, so one bad figure stops the whole reply with an
    // AppError instead of yielding partial totals.
    checkFigures(rows, {"quantity", "amount"});
    return regroup(rows, "shop_id", "shop_name", {"quantity", "amount"});
}

Rows parseStockData(const Row &rows)
{
    // The fields listed here and in the call below must stay the same; a field that is only summed
    // would reach the helper unchecked.
    checkFigures(rows, {"stock", "usable_stock"});
    return regroup(rows, "warehouse_id", "warehouse_name", {"stock", "usable_stock"});
}

QString figureText(const Row &value, const QString &missing)
{
    // Null gives the caller's placeholder, a number is formatted, and any other value is shown as
    // its plain text instead of being rejected.
    if (value.is_null())
        return missing;
    if (value.is_number())
        return NumText::numValue(value);
    return jsonText(value);
}

QString sizeCellText(const Row &colourGroup, const Row &size, const char *field)
{
    // The ids are compared as text, so a size id sent as a number in one reply can match the same
    // id held as a string in another.
    const QString sizeId = jsonText(rowValue(size, "id"));
    for (const Row &cell : rowValue(colourGroup, "detail"))
        if (jsonText(rowValue(cell, "size_id")) == sizeId) {
            // The first entry with the size decides and the search ends there, which is enough
            // because regroup has already added repeated rows into one cell. A value that isn't a
            // number shows as "-" just like a zero.
            const Row &v = rowValue(cell, field);
            if (v.is_number() && v.get<double>() != 0)
                return NumText::numValue(v);
            return QStringLiteral("-");
        }
    return QStringLiteral("-");
}

QString discountText(const Row &sum)
{
    // The sum holds the discount as a fraction: 0.85 becomes 85 and is shown as "85 %". The
    // scaling is done in Decimal, before the rounding to two places.
    const Decimal d = Decimal::fromRow(rowValue(sum, "discount")) * Decimal(100);
    return d.rounded(2).toString() + QStringLiteral(" %");
}

// ---------------------------------------------------------------- retail overview

Row retailOverviewFilterItems()
{
    const auto idName = [](const char *id, const char *name) {
        Row o = Row::object();
        o["id"] = id;
        o["name"] = name;
        return o;
    };
    Row region = Row::object();
    region["id"] = "region";
    region["name"] = "区域";
    region["keywords_filter"] = true;
    region["keywords_filter_fields"] = Row::array({"id", "name"});
    // Makes an item whose id and name are the same text. Where they differ, as in 华北1 shown as 华北,
    // idName is called with both.
    const auto bare = [&idName](const char *text) { return idName(text, text); };
    region["items"] = Row::array({bare("华南1"), idName("华北1", "华北"), idName("华中", "华中"), bare("华南"), bare("广州"), bare("北京"), bare("上海")});
    Row province = Row::object();
    province["id"] = "province";
    province["name"] = "省份";
    province["items"] = Row::array({bare("广州"), bare("北京"), bare("上海")});
    Row goods = Row::object();
    goods["id"] = "goods";
    goods["name"] = "货品";
    goods["keywords_filter"] = true;
    // The keyword filter looks at code and name here, while the region item uses id and name. The
    // goods items made by bare() have no code field; only the first sample has one.
    goods["keywords_filter_fields"] = Row::array({"code", "name"});
    goods["display_fields"] = Row::array({"code", "name"});
    goods["value_field"] = "code";
    goods["query_api"] = "goods.some";
    goods["query_fields"] = Row::array({"code", "name"});
    goods["query_count"] = 20;
    // The layout is stored as JSON text, not as a nested object, so whoever reads it has to parse
    // it. The names in double braces are the same fields as in display_fields.
    goods["item_ui"] = R"({"widget":"Column","children":[{"widget":"Text","text":"{{code}}"},{"widget":"Text","text":"{{name}}"}]})";
    Row first = Row::object();
    first["id"] = "001";
    first["code"] = "C01";
    first["name"] = "Name01";
    goods["items"] = Row::array({first, bare("002"), bare("003")});
    Row date = Row::object();
    date["id"] = "date";
    date["name"] = "日期";
    date["widget_name"] = "FilterCustomWidget";
    Row fields = Row::array();
    // Each date input says which date it bounds and which way.
    const std::pair<const char *, const char *> dates[] = {{"bill_begin", "单据开始日期"},    {"bill_end", "单据结束日期"},
                                                           {"created_begin", "创建开始日期"}, {"created_end", "创建结束日期"},
                                                           {"audited_begin", "审核开始日期"}, {"audited_end", "审核结束日期"}};
    // The six inputs form begin and end pairs for the bill, creation and audit dates. Each id must
    // be unique, as it is what tells the inputs apart; all of them are clearable, so a range can
    // stay open.
    for (const auto &[id, label] : dates) {
        Row f = Row::object();
        f["id"] = id;
        f["clearable"] = true;
        f["type"] = "date";
        f["label"] = label;
        fields.push_back(std::move(f));
    }
    date["widget_items"] = std::move(fields);
    return Row::array({region, province, goods, date});
}

// ---------------------------------------------------------------- one-goods pages

const QList<OneGoodsPageDecl> &oneGoodsPages()
{
    // The list is built by the lambda on the first call and kept until the program ends, so the
    // returned reference stays valid. Later calls get the same list.
    static const QList<OneGoodsPageDecl> pages = [] {
        const auto billType = [](int t) {
            Row p = Row::object();
            p["bill_type"] = t;
            return p;
        };
        using V = OneGoodsPageDecl::View;
        // Purchase and WholeSales each serve two routes and are told apart only by bill_type: 1
        // for the ordinary document and 2 for the return. The sales page passes an empty object
        // and the stock page null, which are not the same to a reader of params.
        return QList<OneGoodsPageDecl>{
            {QStringLiteral("/client_one_goods_purchase_inbound_page"), QStringLiteral("单品采购收货汇总"), V::Purchase, billType(1)},
            {QStringLiteral("/client_one_goods_purchase_outbound_return_page"), QStringLiteral("单品采购退货汇总"), V::Purchase, billType(2)},
            {QStringLiteral("/client_one_goods_sales_page"), QStringLiteral("单品零售汇总"), V::Sales, Row::object()},
            {QStringLiteral("/client_one_goods_stock_page"), QStringLiteral("单品库存汇总"), V::Stock, Row()},
            {QStringLiteral("/client_one_goods_wholesales_page"), QStringLiteral("单品批发销售汇总"), V::WholeSales, billType(1)},
            {QStringLiteral("/client_one_goods_wholesales_return_page"), QStringLiteral("单品批发退货汇总"), V::WholeSales, billType(2)},
        };
    }();
    return pages;
}

// Builds the same shape as stockItemPickerArgs, with the current goods as the only selected item,
// or an empty array when none has been chosen yet.
Row oneGoodsPickerArgs(const QString &goodsId)
{
    Row args = Row::object();
    args["openType"] = 1;
    args["selectedItems"] = goodsId.isEmpty() ? Row::array() : Row::array({toStd(goodsId)});
    args["filter"] = ReportItems::enabledFilter();
    args["onlySelect"] = true;
    return args;
}

} // namespace GoodsReports
