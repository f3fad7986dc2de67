/*
 * Supplies the shop list with its header filters, row texts and swipe actions, and registers the
 * page's route. Before a load the filter is told whether managers are wanted, and a separate
 * lookup of the retail right is started. Incoming rows get their managers decoded, which the
 * subtitle relies on. The right ends up in m_appAddPerms, which is read each time the swipe
 * actions are built, so the retail action follows the latest reply.
 */
#include "pages/client/shop/shop_pages.h"

#include "pages/client/party/json_text_rows.h"
#include "pages/routes/route_table.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/list/list_page.h"

namespace {

Row choice(const char *id, const char *name)
{
    Row c = Row::object();
    c["id"] = id;
    c["name"] = name;
    return c;
}

} // namespace

Row ShopListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    Row region = Row::object();
    region["id"] = "region_id";
    region["name"] = "全部区域";
    region["all_name"] = "全部区域";
    region["currentId"] = allId;
    Row tap = Row::object();
    tap["pageName"] = "/client_region_list";
    region["tapParams"] = tap;
    items.push_back(region);
    Row mode = Row::object();
    mode["id"] = "opn_mode";
    mode["name"] = "经营方式";
    mode["all_name"] = "全部";
    mode["currentId"] = allId;
    mode["datas"] = Row::array({choice(allId, "全部"), choice("自营", "自营"), choice("专柜", "专柜"), choice("加盟", "加盟"),
                                choice("代理", "代理")});
    items.push_back(mode);
    // The state item of browse mode is the list behaviour's own.
    for (const Row &item : ListPageStateMixin::defaultDropDownHeaderItemsData())
        items.push_back(item);
    return items;
}

// Managers are asked for only with open type 0, the one case in which itemSubTitle() shows them;
// the two conditions must stay in step.
bool ShopListPageState::beforeLoadData()
{
    mutableFilter()["show_managers"] = openType() == 0;
    // Detached: the rows do not wait for the rights, and a failed lookup does not stop the load.
    Tasks::detach(resetAppAddPerms());
    return ListPageStateMixin::beforeLoadData();
}

QCoro::Task<void> ShopListPageState::resetAppAddPerms()
{
    QPointer<ShopListPageState> self(this);
    // Named locals: a braced temporary handed to an awaited call trips the compiler.
    QStringList addIds;
    addIds << QStringLiteral("app_shop_retailsale");
    QStringList getIds;
    QCoro::Task<std::optional<Row>> lookup = PartyCommon::fetchRulePerms(std::move(addIds), std::move(getIds), pageToken());
    const std::optional<Row> perms = co_await life(std::move(lookup));
    if (self->isDisposed() || !perms)
        co_return;
    // A reply that is not an object is stored as an empty one, so the map is an object whatever
    // came in.
    self->m_appAddPerms = perms->is_object() ? *perms : Row::object();
    self->emitChanged();
}

void ShopListPageState::prepareRows(Rows &rows, int first, int last)
{
    PartyCommon::decodeJsonTextLists(rows, first, last, {"managers"});
}

// With the client setting on, abbreviation "A" and name "Alpha" give "A"; with it off, or without
// an abbreviation, they give "Alpha".
QString ShopListPageState::itemName(const Row &row)
{
    const QString abbrev = rowText(row, "abbrev");
    return ClientConfig::customerAbbrevAsName && !abbrev.isEmpty() ? abbrev : rowText(row, "name");
}

QString ShopListPageState::itemSubTitle(const Row &row) const
{
    QString text = QStringLiteral("店铺编号: ") + rowText(row, "code");
    if (openType() == 0) {
        const QString managers = Util::listItemJoins(rowValue(row, "managers"));
        if (!managers.isEmpty())
            text += QStringLiteral("\n店长: ") + managers;
    }
    return text;
}

Row ShopListPageState::jumpArgs(const Row &row) const
{
    Row a = Row::object();
    a["shop_id"] = toStd(rowText(row, "id"));
    a["shop_code"] = toStd(rowText(row, "code"));
    // The opened page gets the same name the row shows, abbreviated or not.
    a["shop_name"] = toStd(itemName(row));
    return a;
}

QList<SlidableActionDesc> ShopListPageState::startSlidableActions(const Row &row)
{
    if (openType() != 0)
        return {};
    // Arguments and route are copied into the action, so it does not depend on the row it was
    // built from.
    auto jump = [args = jumpArgs(row)](const QString &route) {
        return [args, route] {
            if (Navigator *nav = Navigator::instance())
                Tasks::detach(nav->push(route, args));
        };
    };
    SlidableActionDesc stock;
    stock.type = QStringLiteral("stock");
    stock.label = QStringLiteral("库存");
    stock.icon = QStringLiteral("pie_chart");
    stock.backgroundColor = QColor(0x00, 0x96, 0x88);
    stock.onPressed = jump(QStringLiteral("/client_rpt_shop_goods_stock_page"));
    QList<SlidableActionDesc> actions{stock};
    // Retail needs both an interface kind other than 1 and the right from the lookup; stock has no
    // such condition.
    if (AppUtil::currentUiType() != 1 && PartyCommon::ruleHeld(m_appAddPerms, QStringLiteral("app_shop_retailsale"))) {
        SlidableActionDesc retail;
        retail.type = QStringLiteral("retail");
        retail.label = QStringLiteral("零售");
        retail.icon = QStringLiteral("attach_money");
        retail.backgroundColor = QColor(0x4C, 0xAF, 0x50);
        retail.onPressed = jump(QStringLiteral("/client_shop_retailsale_detail"));
        actions << retail;
    }
    return actions;
}

QList<SlidableActionDesc> ShopListPageState::slidableActions(const Row &row)
{
    SlidableActionDesc tel;
    tel.type = QStringLiteral("tel");
    tel.params = rowText(row, "mobile");
    return {detailSlidableAction(row), tel};
}

void registerShopPages()
{
    routes::registerPage(QStringLiteral("/client_shop_list"),
                         [] { return static_cast<Page *>(new ListPage(new ShopListPageState)); });
}
