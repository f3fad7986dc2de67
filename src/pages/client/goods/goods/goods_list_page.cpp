#include "pages/client/goods/goods/goods_list_page.h"

#include "pages/routes/route_table.h"
#include "utils/http/http_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/controls/common_input_bar.h"
#include "widgets/controls/control_support.h"

#include <QHBoxLayout>
#include <QToolButton>

using Tasks::detach;

namespace {

Row option(const char *id, const char *name)
{
    Row o = Row::object();
    o["id"] = id;
    o["name"] = name;
    return o;
}

// Prices with two decimals, "0.00" when absent.
QString price(const Row &row, const char *key) { return QString::number(rowNum(row, key), 'f', 2); }

// The stock as a whole number when it is one; 0 when absent.
QString stockText(const Row &row) { return jsonText(Util::numValue(rowValue(row, "stock"))); }

} // namespace

QString goodsFieldOrUnset(const Row &row, const char *key)
{
    const QString text = rowText(row, key).trimmed();
    return text.isEmpty() ? QStringLiteral("未设置") : text;
}

Row goodsHeaderPickerItem(const char *id, const char *name, const char *allName, const char *page, const char *nameField)
{
    Row item = Row::object();
    item["id"] = id;
    item["name"] = name;
    item["all_name"] = allName;
    item["currentId"] = ListPageStateMixin::allId;
    Row tap = Row::object();
    tap["idField"] = id;
    tap["nameField"] = nameField;
    tap["pageName"] = page;
    item["tapParams"] = tap;
    return item;
}

Row goodsAttributeHeaderItems()
{
    Row items = Row::array();
    items.push_back(goodsHeaderPickerItem("category_id", "全部分类", "全部分类", "/client_goods_base_category_list", "category_name"));
    items.push_back(goodsHeaderPickerItem("brand_id", "全部品牌", "全部品牌", "/client_brand_list", "brand_name"));
    items.push_back(goodsHeaderPickerItem("year_id", "全部年份", "全部年份", "/client_goods_base_year_list", "year_name"));
    items.push_back(goodsHeaderPickerItem("season_id", "货品季节", "全部季节", "/client_goods_base_season_list", "season_name"));
    return items;
}

QCoro::Task<std::optional<Row>> GoodsListPageState::fetchBillAddRights(CancelToken token)
{
    const PageLife life(token);
    ApiPostArgs a;
    Row body = Row::object();
    Row ids = Row::array();
    for (const QString &id : billAppIds())
        ids.push_back(toStd(id));
    body["app_ids"] = ids;
    body["rule_id"] = "add";
    a.data = body;
    a.cancelToken = token;
    Row reply;
    try {
        reply = co_await life(HttpUtil::apiClientPost(QStringLiteral("apps_user_perm_rule.get"), a));
    } catch (...) {
        life.rethrowIfGone();
        co_return std::nullopt;
    }
    if (!reply.is_object())
        co_return std::nullopt;
    co_return reply;
}

GoodsListPageState::GoodsListPageState(int mode, bool keepAlive, QObject *parent)
    : ListPageStateMixin(parent), m_mode(mode), m_keepAlive(keepAlive)
{
}

const QStringList &GoodsListPageState::billAppIds()
{
    static const QStringList ids{QStringLiteral("app_sale_outbound_detail"), QStringLiteral("app_sale_inbound_return_detail"),
                                 QStringLiteral("app_purchase_inbound_detail")};
    return ids;
}

void GoodsListPageState::commonInitState(const Row &args)
{
    m_routeArgs = args;
    Row item = Row::object();
    for (const char *key : {"begin_date", "end_date"}) {
        const Row &v = rowValue(args, key);
        if (v.is_string() && !v.get<std::string>().empty())
            item[std::string(key) == "begin_date" ? "created_begin" : "created_end"] = v;
    }
    setDataItem(item);
    m_onlySelect = rowBool(args, "onlySelect");
}

QCoro::Task<void> GoodsListPageState::extraInitState()
{
    if (rowBool(m_routeArgs, "auto_reload")) {
        m_autoLoad = true;
        co_return;
    }
    QPointer<GoodsListPageState> self(this);
    // Unreadable settings leave the list for the user to load.
    m_autoLoad = false;
    try {
        const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
        bool autoLoad = !(user && rowBool(*user, "bill_goods_manual_load"));
        if (autoLoad) {
            QCoro::Task<std::optional<bool>> reading = OptionSetting::getOptionSettingContentBool(QStringLiteral("goods_list_manual_load"));
            const std::optional<bool> manual = co_await life(std::move(reading));
            autoLoad = !manual.value_or(false);
        }
        self->m_autoLoad = autoLoad;
    } catch (...) {
        life.rethrowIfGone();
    }
}

Row GoodsListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    items.push_back(goodsHeaderPickerItem("warehouse_id", "全部仓库", "全部仓库", "/warehouse_list", "warehouse_name"));
    for (const Row &item : goodsAttributeHeaderItems())
        items.push_back(item);
    if (openType() == 0) {
        Row state = Row::object();
        state["id"] = "state";
        state["name"] = "已启用";
        state["all_name"] = "全部状态";
        state["currentId"] = "1";
        state["datas"] = Row::array({option(allId, "全部状态"), option("1", "已启用"), option("0", "未启用")});
        items.push_back(state);
    }
    Row order = Row::object();
    order["id"] = "order_type";
    order["name"] = "录入日期降序";
    order["currentId"] = "created_at_desc";
    order["datas"] = Row::array({option("created_at_desc", "录入日期降序"), option("received_at_desc", "到货日期降序"),
                                 option("received_at_asc", "到货日期升序"), option("stock_desc", "库存降序"),
                                 option("stock_asc", "库存升序"), option("code_asc", "货号升序"), option("name_asc", "名称升序")});
    items.push_back(order);
    return items;
}

QCoro::Task<bool> GoodsListPageState::beforeReload()
{
    // A tab that stays open asks for its rights again at every reload.
    if (m_keepAlive)
        clearPerms();
    co_return true;
}

bool GoodsListPageState::priceRight(const char *key) const
{
    if (m_mode != 0 || perms().empty())
        return false;
    return rowValue(perms(), "isadmin") == Row(true) || rowValue(perms(), key) == Row(true);
}

bool GoodsListPageState::canShowWholePrice() const { return priceRight("show_whole_price"); }

bool GoodsListPageState::canShowPurchasePrice() const { return priceRight("show_purchase_price"); }

bool GoodsListPageState::beforeLoadData()
{
    Row &f = mutableFilter();
    f["show_whole_price"] = canShowWholePrice();
    f["show_purchase_price"] = canShowPurchasePrice();
    f["show_stock"] = openType() == 0;
    detach(resetAppAddPerms());
    return ListPageStateMixin::beforeLoadData();
}

QCoro::Task<void> GoodsListPageState::resetAppAddPerms()
{
    QPointer<GoodsListPageState> self(this);
    const quint64 serial = ++m_appAddSerial;
    const std::optional<Row> reply = co_await life(fetchBillAddRights(pageToken()));
    // Of overlapping lookups only the newest one's reply counts; a failure keeps what was known.
    if (self->isDisposed() || serial != self->m_appAddSerial || !reply)
        co_return;
    self->m_appAddPerms = *reply;
    Q_EMIT self->viewChoiceChanged();
    self->emitChanged();
}

std::optional<ListTableConfig> GoodsListPageState::initDataTableConfig() const
{
    std::optional<ListTableConfig> config = ListPageStateMixin::initDataTableConfig();
    if (!config)
        return config;
    const bool admin = rowValue(perms(), "isadmin") == Row(true);
    const bool purchase = m_mode == 0 && (admin || rowValue(perms(), "show_purchase_price") == Row(true));
    const bool whole = m_mode == 0 && (admin || rowValue(perms(), "show_whole_price") == Row(true));
    Row kept = Row::array();
    for (const Row &c : config->dataColumns) {
        const QString field = rowText(c, "field");
        if ((field == QLatin1String("purchase_price") && !purchase) || (field == QLatin1String("whole_price") && !whole) ||
            (field == QLatin1String("stock") && openType() != 0))
            continue;
        kept.push_back(c);
    }
    config->dataColumns = kept;
    config->allowSorting = false;
    config->sortedColumns = Row();
    config->remoteSort = false;
    return config;
}

QCoro::Task<void> GoodsListPageState::gotoDetail(QString id, Row row)
{
    if (m_mode == 0) {
        co_await life(ListPageStateMixin::gotoDetail(std::move(id), std::move(row)));
        co_return;
    }
    if (Navigator *nav = Navigator::instance()) {
        Row args = Row::object();
        args["id"] = toStd(id);
        args[DetailChangeSink::routeArgKey] = toStd(detailChangeToken());
        detach(nav->push(QStringLiteral("/client_goods_overview_page"), args));
    }
}

QString GoodsListPageState::itemTitle(const Row &row) const
{
    const QString name = rowText(row, "name");
    if (m_mode == 0)
        return name;
    const QString stock = stockText(row);
    return stock == QLatin1String("0") ? name : name + QStringLiteral("  库存:") + stock;
}

QString GoodsListPageState::itemSubTitle(const Row &row) const
{
    const QString gap = QStringLiteral("    ");
    if (m_mode != 0)
        return QStringLiteral("编号: ") + rowText(row, "code") + gap + QStringLiteral("吊牌价: ") + price(row, "unit_price") +
               QLatin1Char('\n') + QStringLiteral("品牌: ") + goodsFieldOrUnset(row, "brand_name") + gap + QStringLiteral("分类: ") +
               goodsFieldOrUnset(row, "category_name");
    QString first = QStringLiteral("货号: ") + rowText(row, "code");
    const QString stock = stockText(row);
    if (openType() == 0 && stock != QLatin1String("0"))
        first += gap + QStringLiteral("库存: ") + stock;
    QString second = QStringLiteral("吊牌价: ") + price(row, "unit_price");
    if (canShowWholePrice())
        second += gap + QStringLiteral("批发价: ") + price(row, "whole_price");
    if (canShowPurchasePrice())
        second += gap + QStringLiteral("采购价: ") + price(row, "purchase_price");
    return first + QLatin1Char('\n') + second;
}

QList<SlidableActionDesc> GoodsListPageState::startSlidableActions(const Row &row)
{
    QList<SlidableActionDesc> actions;
    if (AppUtil::currentUiType() == 1 || m_onlySelect || openType() != 0 || m_mode != 0)
        return actions;
    struct Shortcut {
        const char *label;
        const char *app;
        QColor colour;
        const char *route;
    };
    const Shortcut shortcuts[] = {
        {"销售", "app_sale_outbound_detail", QColor(0x21, 0x96, 0xF3), "/client_sale_outbound_detail"},
        {"退货", "app_sale_inbound_return_detail", QColor(0x60, 0x7D, 0x8B), "/client_sale_inbound_return_detail"},
        {"采购", "app_purchase_inbound_detail", QColor(0x4C, 0xAF, 0x50), "/client_purchase_inbound_detail"},
    };
    const QString id = rowText(row, "id");
    for (const Shortcut &s : shortcuts) {
        if (rowValue(m_appAddPerms, s.app) != Row(true))
            continue;
        SlidableActionDesc d;
        d.type = QStringLiteral("custom");
        d.label = QString::fromUtf8(s.label);
        d.icon = QStringLiteral("list");
        d.backgroundColor = s.colour;
        const QString route = QString::fromUtf8(s.route);
        d.onPressed = [route, id] {
            Row args = Row::object();
            args["goods_id"] = toStd(id);
            args["doSelectGoods"] = true;
            if (Navigator *nav = Navigator::instance())
                detach(nav->push(route, args));
        };
        actions.append(d);
    }
    return actions;
}

QList<SlidableActionDesc> GoodsListPageState::slidableActions(const Row &row)
{
    QList<SlidableActionDesc> actions;
    if (m_onlySelect)
        return actions;
    const QString id = rowText(row, "id");
    const QString token = detailChangeToken();
    SlidableActionDesc overview;
    overview.type = QStringLiteral("detail");
    overview.label = QStringLiteral("概况");
    overview.backgroundColor = QColor(0x4C, 0xAF, 0x50);
    overview.onPressed = [id, token] {
        Row args = Row::object();
        args["id"] = toStd(id);
        args[DetailChangeSink::routeArgKey] = toStd(token);
        if (Navigator *nav = Navigator::instance())
            detach(nav->push(QStringLiteral("/client_goods_overview_page"), args));
    };
    actions.append(overview);
    if (m_mode == 0) {
        SlidableActionDesc detail = detailSlidableAction(row);
        detail.label = QStringLiteral("详情");
        actions.append(detail);
    }
    SlidableActionDesc stock;
    stock.type = QStringLiteral("custom");
    stock.label = QStringLiteral("库存");
    stock.icon = QStringLiteral("list");
    stock.backgroundColor = QColor(0x60, 0x7D, 0x8B);
    stock.onPressed = [id] {
        Row args = Row::object();
        args["goods_id"] = toStd(id);
        if (Navigator *nav = Navigator::instance())
            detach(nav->push(QStringLiteral("/client_rpt_one_goods_stock_v2"), args));
    };
    actions.append(stock);
    return actions;
}

// ---------------------------------------------------------------- view

GoodsListPage::GoodsListPage(int mode, bool keepAlive, QWidget *parent)
    : ListPage(new GoodsListPageState(mode, keepAlive), parent)
{
}

GoodsListPageState *GoodsListPage::goodsState() const { return static_cast<GoodsListPageState *>(state()); }

void GoodsListPage::extendSearchBar(QHBoxLayout *row)
{
    // A scan searches the barcode: left of the search field in a tab or as the first page,
    // right of it otherwise.
    m_scan = addScanButton(row, goodsState()->keepAlive() ? 0 : 1, 1, QStringLiteral("goodsListScan"));
    // The report keeps the filter in the search row; goods management puts it in the header row.
}

namespace {

Page *goodsPage(int mode, bool keepAlive) { return new GoodsListPage(mode, keepAlive); }

} // namespace

void registerGoodsListPages()
{
    routes::registerPage(QStringLiteral("/client_goods_list"), [] { return goodsPage(0, false); });
    routes::registerPage(QStringLiteral("/client_main_goods"), [] { return goodsPage(0, true); });
    routes::registerPage(QStringLiteral("/client_report_goods_list"), [] { return goodsPage(1, false); });
    routes::registerPage(QStringLiteral("/client_report_goods_list_inner"), [] { return goodsPage(1, true); });
}
