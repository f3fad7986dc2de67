/*
 * Shows goods stock lists for warehouses and shops, as plain stock (type 0) or usable stock (type
 * 1), from one page class driven by a GoodsStockV2Decl. The declaration is built from fixed flags
 * by forRoute or from a JSON map by fromJson. The state combines it with the user's permissions to
 * get the offered item types, the title and the request filter. The selected item type is shared
 * by the request filter and the arguments handed to other pages, so it must be set before a reload
 * starts. The page itself keeps two app bar controls in step with the state through stateChanged.
 */
#include "pages/client/report/retail/goods_stock_v2_pages.h"

#include "mixins/goods_size_tables.h"
#include "pages/routes/route_table.h"
#include "utils/http/app_error.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "widgets/bill/goods_detail_views.h"
#include "widgets/controls/control_support.h"

#include <QComboBox>
#include <QTimer>
#include <QPointer>
#include <QToolButton>

namespace stock_report {

namespace {

// Both factories put this id into a declaration of stock type 1, and stockQuery sends it as
// app_id.
const char *const usableAppId = "rpt_goods_usable_stock_v2";

// fromJson's typed reads: null gives none, another type than asked is the description's fault.
std::optional<bool> jsonBool(const Row &map, const char *key)
{
    const Row &v = rowValue(map, key);
    if (v.is_null())
        return std::nullopt;
    // Nothing is converted: a 1 given for containShop throws instead of reading as true.
    if (!v.is_boolean())
        throw AppError::text(QStringLiteral("%1: 应为布尔值").arg(QLatin1String(key)));
    return v.get<bool>();
}

std::optional<int> jsonInt(const Row &map, const char *key)
{
    const Row &v = rowValue(map, key);
    if (v.is_null())
        return std::nullopt;
    // A number written as 1.0 is held as a float and is refused; 1 is accepted.
    if (!v.is_number_integer())
        throw AppError::text(QStringLiteral("%1: 应为整数").arg(QLatin1String(key)));
    return v.get<int>();
}

// Keys of `from` overwrite the same keys of `into` and the others stay. Anything but an object
// adds nothing, so a null filter can be passed.
void putAll(Row &into, const Row &from)
{
    if (from.is_object())
        for (auto it = from.begin(); it != from.end(); ++it)
            into[it.key()] = it.value();
}

} // namespace

GoodsStockV2Decl GoodsStockV2Decl::forRoute(int stockType, bool containWarehouse, bool containShop)
{
    // Only what tells the routes apart is set; the other members keep the struct's defaults.
    GoodsStockV2Decl d;
    d.stockType = stockType;
    d.containWarehouse = containWarehouse;
    d.containShop = containShop;
    if (stockType == 1)
        d.appId = QString::fromLatin1(usableAppId);
    return d;
}

GoodsStockV2Decl GoodsStockV2Decl::fromJson(const Row &map)
{
    GoodsStockV2Decl d;
    const Row &title = rowValue(map, "title");
    if (!title.is_null() && !title.is_string())
        throw AppError::text(QStringLiteral("title: 应为文本"));
    // An empty string still counts as a title and is shown as such; only a missing or null one
    // leaves the choice to title().
    if (title.is_string())
        d.title = QString::fromStdString(title.get<std::string>());
    // Missing keys mean plain stock with neither warehouses nor shops, and such a description
    // offers just 全部.
    d.stockType = jsonInt(map, "stockType").value_or(0);
    d.containWarehouse = jsonBool(map, "containWarehouse").value_or(false);
    d.containShop = jsonBool(map, "containShop").value_or(false);
    // Kept optional, because an absent value and false differ: absent lets the permission decide
    // in autoReload().
    d.autoReload = jsonBool(map, "autoReload");
    d.initStockItemType = jsonInt(map, "initStockItemType");
    d.initFilterDefaultShop = jsonBool(map, "initFilterDefaultShop").value_or(false);
    d.initFilterDefaultWarehouse = jsonBool(map, "initFilterDefaultWarehouse").value_or(false);
    // A usable-stock tab asks for the usable report's permissions and result sets.
    if (d.stockType == 1)
        d.appId = QString::fromLatin1(usableAppId);
    return d;
}

// A kind is offered only if the route contains it and the user may see its stock. 全部 comes first
// without any condition, so the list is never empty. Position and id can differ: with both kinds
// contained but only the shop permission, the ids are 0 and 2, and id 2 sits at position 1.
QList<ItemType> offeredItemTypes(const Row &perms, bool containWarehouse, bool containShop)
{
    QList<ItemType> out{{0, QStringLiteral("全部")}};
    if (containWarehouse && permCanShowWarehouseStock(perms))
        out.append({1, QStringLiteral("仓库")});
    if (containShop && permCanShowShopStock(perms))
        out.append({2, QStringLiteral("店铺")});
    return out;
}

// Type 0 asks for each kind the route contains, type 1 for warehouses alone and type 2 for shops
// alone. A shop-only usable route with type 0 gives
// "?stock_type=1&app_id=rpt_goods_usable_stock_v2&contain_shop=true"; with type 1 it would name no
// kind at all.
QString stockQuery(const GoodsStockV2Decl &decl, int itemType)
{
    QString q = QStringLiteral("?stock_type=%1&app_id=%2").arg(decl.stockType).arg(decl.appId);
    // A shop-only or warehouse-only route never asks for the other kind.
    if (decl.containWarehouse && (itemType == 0 || itemType == 1))
        q += QStringLiteral("&contain_warehouse=true");
    if (decl.containShop && (itemType == 0 || itemType == 2))
        q += QStringLiteral("&contain_shop=true");
    return q;
}

// ---------------------------------------------------------------- state

RptGoodsStockV2PageState::RptGoodsStockV2PageState(GoodsStockV2Decl decl, QObject *parent)
    : SimpleListPageStateMixin(parent), m_decl(std::move(decl))
{
}

QString RptGoodsStockV2PageState::title() const
{
    if (m_decl.title)
        return *m_decl.title;
    return m_decl.stockType == 1 ? QStringLiteral("货品可用库存") : QStringLiteral("货品库存");
}

bool RptGoodsStockV2PageState::autoReload() const
{
    // Tests whether a value was given, not what it is, so an explicit false wins over the
    // permission.
    return m_decl.autoReload ? *m_decl.autoReload : permAutoReload(perms());
}

void RptGoodsStockV2PageState::commonInitState(const Row &args)
{
    SimpleListPageStateMixin::commonInitState(args);
    // Kept for extraInitState, which reads stock_item_type from it; anything but an object becomes
    // an empty one.
    m_args = args.is_object() ? args : Row::object();
}

QCoro::Task<void> RptGoodsStockV2PageState::extraInitState()
{
    // Checked before the state is touched, so a value of the wrong type ends the set-up with an
    // error instead of silently selecting 全部. Null is allowed and does mean 全部.
    const Row &wanted = rowValue(m_args, "stock_item_type");
    if (!wanted.is_null() && !wanted.is_number_integer())
        throw AppError::text(QStringLiteral("stock_item_type: 应为整数"));
    initItemTypeMaps();
    initDefaultFilters();
    co_return;
}

// Needs the permissions, so it must run after they are known.
void RptGoodsStockV2PageState::initItemTypeMaps()
{
    const qint64 wanted = rowInt(m_args, "stock_item_type", 0);
    m_itemTypes = offeredItemTypes(perms(), m_decl.containWarehouse, m_decl.containShop);
    m_selected = m_itemTypes.front();
    // A wanted type that is not offered leaves 全部 selected. For example, 2 handed over by another
    // page falls back to 0 when this user may not see shop stock or the route has no shops.
    for (const ItemType &t : std::as_const(m_itemTypes))
        if (t.id != 0 && t.id == wanted)
            m_selected = t;
    emitChanged();
}

// Adds the user's default shop and warehouse to the filter already in the state. Other selections
// stay, while an existing "shops" or "warehouses" entry is replaced by the default. The readable
// text grows alongside, so a shop A and a warehouse B on an empty filter give "店铺:A;仓库:B".
void RptGoodsStockV2PageState::initDefaultFilters()
{
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    Row selected = filterSelectedDatas().is_object() ? filterSelectedDatas() : Row::object();
    QString text = filterText();
    bool changed = false;
    auto preset = [&](const char *idKey, const char *nameKey, const char *selKey, const QString &label, bool withAbbrev) {
        const QString id = rowText(user, idKey);
        // A user without this default gets no preset, and the filter stays as it was.
        if (id.isEmpty())
            return;
        const QString name = rowText(user, nameKey);
        Row entry = Row::object();
        entry["id"] = toStd(id);
        if (withAbbrev)
            entry["abbrev"] = toStd(name);
        entry["name"] = toStd(name);
        // A selection is a list of entries, so the single default is wrapped in an array.
        selected[selKey] = Row::array({entry});
        // The user reads the default's name; its id only when the server gave no name.
        const QString part = label + (name.isEmpty() ? id : name);
        text = text.isEmpty() ? part : text + QLatin1Char(';') + part;
        changed = true;
    };
    if (m_decl.initFilterDefaultShop)
        preset("default_customer_id", "default_customer_name", "shops", QStringLiteral("店铺:"), true);
    if (m_decl.initFilterDefaultWarehouse)
        preset("default_warehouse_id", "default_warehouse_name", "warehouses", QStringLiteral("仓库:"), false);
    // The parts not preset are handed back unchanged, because setFilterState takes the whole
    // filter state at once.
    if (changed)
        setFilterState(selected, filterCustomSelectedDatas(), filterIsOr(), text, filterKeywordsMap());
}

Row RptGoodsStockV2PageState::getRequestExtraFilter() const
{
    Row f = Row::object();
    f["stock_item_type"] = selectedItemTypeId();
    f["stock_type"] = m_decl.stockType;
    return f;
}

// Built in three layers, each overwriting the one before: the base filter, the stock keys, then
// the route's filter. A route filter holding stock_type 1 therefore beats a declared 0.
Row RptGoodsStockV2PageState::getRequestFilter() const
{
    Row f = SimpleListPageStateMixin::getRequestFilter();
    putAll(f, getRequestExtraFilter());
    // The route's own filter keeps the last word, as it has without the stock keys.
    putAll(f, filter());
    return f;
}

void RptGoodsStockV2PageState::selectItemType(int index)
{
    // The index is a position in m_itemTypes, which the combo box lists in the same order; it is
    // not the type's id.
    if (index < 0 || index >= m_itemTypes.size())
        return;
    // Set before the refresh and the reload are started, since getRequestExtraFilter reads the
    // selected id from here.
    m_selected = m_itemTypes[index];
    emitChanged();
    // The configuration of the new kinds is not waited for, and its failure keeps the one in use.
    Tasks::detach(Tasks::quietly(refreshUiDatas(false)));
    QPointer<RptGoodsStockV2PageState> self(this);
    // The rows are loaded from the event loop, after the combo box's signal handler has returned.
    QTimer::singleShot(0, this, [self] {
        if (self)
            Tasks::detach(self->reloadWithOverlay());
    });
}

// The selection is captured now, and the returned function puts it back when run, after the base's
// own choices. If 全部 was selected here and the user has since picked 店铺, running it selects 全部
// again. It captures this, so it must not be run after the state is gone.
SimpleListPageStateMixin::PutBack RptGoodsStockV2PageState::choicesKept()
{
    return [this, base = SimpleListPageStateMixin::choicesKept(), selected = m_selected] {
        base();
        if (m_selected == selected)
            return;
        m_selected = selected;
        // The configuration the new type's choice asked for is not the rows' (one still on its way
        // is dropped as it lands): that of the type put back is asked for, not waited for.
        Tasks::detach(Tasks::quietly(refreshUiDatas(false)));
    };
}

// Checks the permission for the other report, not for this one. A stock type other than 0 or 1 has
// no counterpart, so no switch is offered.
std::optional<std::pair<QString, QString>> RptGoodsStockV2PageState::switchTarget() const
{
    if (m_decl.stockType == 0 && permCanShowUsableStock(perms()))
        return std::make_pair(QStringLiteral("查看可用库存"), QStringLiteral("/client_rpt_goods_usable_stock_v2"));
    if (m_decl.stockType == 1 && permCanShowStock(perms()))
        return std::make_pair(QStringLiteral("查看库存"), QStringLiteral("/client_rpt_goods_stock_v2"));
    return std::nullopt;
}

Row RptGoodsStockV2PageState::getPageArgs() const
{
    Row args = Row::object();
    args["filterIsOr"] = filterIsOr();
    args["filterSelectedDatas"] = filterSelectedDatas();
    args["filterCustomSelectedDatas"] = filterCustomSelectedDatas();
    args["filterKeywordsMap"] = filterKeywordsMap();
    args["filterText"] = toStd(filterText());
    // The page opened reads this in its extraInitState and falls back to 全部 if it does not offer
    // the type.
    args["stock_item_type"] = selectedItemTypeId();
    return args;
}

void RptGoodsStockV2PageState::switchStock()
{
    const auto target = switchTarget();
    // Replaces this page instead of stacking on it, so switching back and forth does not pile up
    // pages.
    if (Navigator *nav = Navigator::instance(); target && nav)
        nav->pushReplacement(target->second, getPageArgs());
}

void RptGoodsStockV2PageState::onTapGoodsContent(const Row &params)
{
    // Copied because the item type is added to it. Both a row tap and the page's onTapGoodsContent
    // action arrive here, and the one-goods pages get the type as "item_type", not
    // "stock_item_type".
    Row args = params.is_object() ? params : Row::object();
    args["item_type"] = selectedItemTypeId();
    const QString route = m_decl.stockType == 1 ? QStringLiteral("/client_rpt_one_goods_usable_stock_v2")
                                                : QStringLiteral("/client_rpt_one_goods_stock_v2");
    if (Navigator *nav = Navigator::instance())
        Tasks::detach(nav->push(route, std::move(args)));
}

void RptGoodsStockV2PageState::tapItem(int index)
{
    // The configuration can switch row taps off with "itemnontap"; an index beyond the current
    // rows is ignored too.
    if (rowIsTrue(uiDatas(), "itemnontap") || index < 0 || index >= rowCount())
        return;
    const Row &row = datas()[size_t(index)];
    Row params = Row::object();
    // Just these goods keys and the results' rpttag go to the next page, not the whole row.
    for (const char *key : {"goods_id", "goods_code", "goods_name", "avatar_url"})
        params[key] = rowValue(row, key);
    params["rpttag"] = toStd(results().rpttag());
    onTapGoodsContent(params);
}

// Starts from the ListPageStateMixin version by name, going past SimpleListPageStateMixin, and
// appends one column at the end. With no configuration there is no table to extend, so the empty
// result is passed on.
std::optional<ListTableConfig> RptGoodsStockV2PageState::initDataTableConfig() const
{
    // "明细" is the whole "操作" column, whatever column actions the configuration names.
    std::optional<ListTableConfig> config = ListPageStateMixin::initDataTableConfig();
    if (!config)
        return config;
    Row column = Row::object();
    column["field"] = actionColumnField;
    column["title"] = "操作";
    column["fixedWidth"] = 60;
    column["alignment"] = "center";
    column["isActions"] = true;
    column["allowSorting"] = false;
    config->dataColumns.push_back(std::move(column));
    return config;
}

// The position of a button in this list is the buttonIndex that tableCellButtonPressed receives,
// so the two must change together.
QStringList RptGoodsStockV2PageState::tableCellButtons(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= rowCount())
        return {};
    return {QStringLiteral("明细")};
}

void RptGoodsStockV2PageState::tableCellButtonPressed(int rowIndex, int buttonIndex)
{
    if (buttonIndex == 0)
        Tasks::detach(showRowDetail(rowIndex));
}

// The configuration may name the row field that holds the detail; without a name it is "detail".
std::string RptGoodsStockV2PageState::detailField() const
{
    const QString field = rowText(uiDatas(), "detailDataField");
    return field.isEmpty() ? std::string("detail") : toStd(field);
}

// Shows the row's size table, fetching the detail first only if the row has none and the
// configuration names an address for it. The fetched detail is written back to the list, so
// pressing again needs no request while the same rows are loaded.
QCoro::Task<void> RptGoodsStockV2PageState::showRowDetail(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= rowCount())
        co_return;
    const std::string field = detailField();
    // Holding the pointer keeps these rows alive across the wait. Together with the generation it
    // tells afterwards whether a newer load has replaced them.
    const std::shared_ptr<Rows> rows = sharedDatas();
    const quint64 generation = results().generation();
    // The fetch fills this copy, so the list itself is untouched while waiting, and the detail can
    // still be shown if the list has changed meanwhile.
    auto row = std::make_shared<Row>((*rows)[size_t(rowIndex)]);
    // Reads the copy at each call, so the same test serves before and after the fetch. An empty
    // array counts as no detail.
    const auto hasDetail = [&] {
        const Row &d = rowValue(*row, field);
        return d.is_array() && !d.empty();
    };
    const QString api = rowText(uiDatas(), "detailApiUrl");
    if (!hasDetail() && !api.isEmpty()) {
        QPointer<RptGoodsStockV2PageState> self(this);
        co_await life(GoodsSizeTables::goodsFillUnfoldData(api, row, field, life));
        // The rows a newer load brought are not this row's: its detail is shown, not kept.
        if (self->results().generation() == generation && self->sharedDatas() == rows && hasDetail())
            (*rows)[size_t(rowIndex)] = *row;
    }
    // If the fetch brought nothing, no dialog opens.
    if (hasDetail())
        co_await life(GoodsSizeTables::showGoodsColorSizeDatasDialog(row, field));
}

} // namespace stock_report

using namespace stock_report;

// ---------------------------------------------------------------- view

RptGoodsStockV2Page::RptGoodsStockV2Page(GoodsStockV2Decl decl, QWidget *parent)
    : SimpleListPage(new RptGoodsStockV2PageState(std::move(decl)), parent)
{
    m_switch = new QToolButton(this);
    m_switch->setObjectName(QStringLiteral("stockSwitch"));
    m_switch->setAutoRaise(true);
    // Both controls start hidden; refreshBar decides on them at the first stateChanged.
    m_switch->hide();
    m_itemBox = new QComboBox(this);
    m_itemBox->setObjectName(QStringLiteral("stockItemType"));
    m_itemBox->setFrame(false);
    m_itemBox->setStyleSheet(QStringLiteral("QComboBox { color: %1; }").arg(ctl::primaryColor().name()));
    m_itemBox->hide();
    appBar()->addActionWidget(m_switch);
    appBar()->addActionWidget(m_itemBox);
    connect(m_switch, &QToolButton::clicked, this, [this] { stockState()->switchStock(); });
    // activated, not currentIndexChanged: choosing the selected type again reloads too.
    connect(m_itemBox, &QComboBox::activated, this, [this](int index) { stockState()->selectItemType(index); });
    connect(stockState(), &ListPageStateMixin::stateChanged, this, [this] { refreshBar(); });
}

// A value of the wrong type throws from the declaration's fromJson before the page is constructed,
// so the caller must catch it.
RptGoodsStockV2Page *RptGoodsStockV2Page::fromJson(const Row &map, QWidget *parent)
{
    return new RptGoodsStockV2Page(GoodsStockV2Decl::fromJson(map), parent);
}

RptGoodsStockV2PageState *RptGoodsStockV2Page::stockState() const
{
    // The cast holds because the constructor gives the base a RptGoodsStockV2PageState.
    return static_cast<RptGoodsStockV2PageState *>(simpleState());
}

void RptGoodsStockV2Page::refreshBar()
{
    const auto target = stockState()->switchTarget();
    m_switch->setVisible(target.has_value());
    if (target)
        m_switch->setText(target->first);
    const QList<ItemType> &types = stockState()->itemTypeMaps();
    // Refilling on every state change would reset the box, so it happens only when the number of
    // types differs, as on the first change after they are worked out.
    if (m_itemBox->count() != types.size()) {
        const QSignalBlocker block(m_itemBox);
        m_itemBox->clear();
        // The id is stored as item data so that findData below can locate the type by id: with ids
        // 0 and 2, type 2 is at position 1.
        for (const ItemType &t : types)
            m_itemBox->addItem(t.name, t.id);
    }
    const int at = m_itemBox->findData(stockState()->selectedItemTypeId());
    // Follows a selection made in code, such as the type taken from the route's arguments.
    if (at >= 0 && at != m_itemBox->currentIndex()) {
        const QSignalBlocker block(m_itemBox);
        m_itemBox->setCurrentIndex(at);
    }
    m_itemBox->setVisible(!types.isEmpty());
}

viewtree::ActionMap RptGoodsStockV2Page::widgetAction()
{
    // The action may be called after the state is gone; the QPointer then makes it do nothing.
    QPointer<RptGoodsStockV2PageState> state(stockState());
    viewtree::ActionMap map;
    map[QStringLiteral("onTapGoodsContent")] = [state](const Row &params) {
        if (state)
            state->onTapGoodsContent(params);
    };
    return map;
}

// The subclasses differ only in the flags passed to forRoute: the stock type, then whether
// warehouses and shops are contained. Swapping the last two would turn a shop report into a
// warehouse one.
#define CORVANE_GOODS_STOCK_PAGE(Name, stockType, warehouses, shops)                                                    \
    Name::Name(QWidget *parent) : RptGoodsStockV2Page(GoodsStockV2Decl::forRoute(stockType, warehouses, shops), parent) {}

CORVANE_GOODS_STOCK_PAGE(RptGoodsUsableStockV2Page, 1, true, true)
CORVANE_GOODS_STOCK_PAGE(RptShopGoodsStockV2Page, 0, false, true)
CORVANE_GOODS_STOCK_PAGE(RptWarehouseGoodsStockV2Page, 0, true, false)
CORVANE_GOODS_STOCK_PAGE(RptShopGoodsUsableStockV2Page, 1, false, true)
CORVANE_GOODS_STOCK_PAGE(RptWarehouseGoodsUsableStockV2Page, 1, true, false)

#undef CORVANE_GOODS_STOCK_PAGE

void registerGoodsStockV2Pages()
{
    auto add = [](const char *route, std::function<Page *()> build) { routes::registerPage(QString::fromLatin1(route), std::move(build)); };
    // Plain stock with both kinds has no subclass of its own, so the base page is built directly
    // with its flags.
    add("/client_rpt_goods_stock_v2", [] { return static_cast<Page *>(new RptGoodsStockV2Page(GoodsStockV2Decl::forRoute(0, true, true))); });
    add("/client_rpt_goods_usable_stock_v2", [] { return static_cast<Page *>(new RptGoodsUsableStockV2Page()); });
    add("/rpt_shop_goods_stock_v2", [] { return static_cast<Page *>(new RptShopGoodsStockV2Page()); });
    add("/rpt_warehouse_goods_stock_v2", [] { return static_cast<Page *>(new RptWarehouseGoodsStockV2Page()); });
    add("/rpt_shop_goods_usable_stock_v2", [] { return static_cast<Page *>(new RptShopGoodsUsableStockV2Page()); });
    add("/rpt_warehouse_goods_usable_stock_v2", [] { return static_cast<Page *>(new RptWarehouseGoodsUsableStockV2Page()); });
    // A main-screen tab: a description that does not read is shown, and the tab stays empty.
    routes::registerMapPage(QStringLiteral("/client_rpt_goods_stock_v2"), [](const Row &args) -> Page * {
        // Uses the same path as the first route above, but builds the page from the map it is
        // given, whose values may have the wrong type and make fromJson throw.
        try {
            return RptGoodsStockV2Page::fromJson(args);
        } catch (const std::exception &e) {
            MessageUtil::showErrorMessage(e);
            return nullptr;
        }
    });
}
