// The retail module's routes: the two shop bill editors, their lists and filter pages, and the
// two day pages. The lists, filters and day pages are declarations over the shared frameworks.
#include "pages/client/fapp_retail/retail_pages.h"

#include "mixins/bill_list_page_state.h"
#include "pages/client/fapp_retail/shop_bill_detail_pages.h"
#include "pages/client/fapp_retail/shop_day_pages.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

// The title names the page, while selectTitle replaces it when the list is opened to pick a bill.
// Unlike the warehouse bills below, this list adds no party picker of its own.
BillListDecl shopRetailSaleListDecl()
{
    BillListDecl d;
    d.appId = QStringLiteral("shop_retailsale");
    d.title = QStringLiteral("店铺零售单");
    d.selectTitle = QStringLiteral("选择店铺零售单");
    d.searchHint = QStringLiteral("单据单号、店铺编号、店铺名称");
    // The member's name only when the sale has one.
    d.cardLines = {{QStringLiteral("vip_name"), QString(), false}};
    d.remarkLine = true;
    return d;
}

BillListDecl shopWarehouseBillListDecl(const QString &appId, const QString &title)
{
    // One builder serves bills between a shop and a warehouse; the caller gives just the app id
    // and the title. With 店铺退货单 as the title, selectTitle becomes 选择店铺退货单.
    BillListDecl d;
    d.appId = appId;
    d.title = title;
    d.selectTitle = QStringLiteral("选择") + title;
    d.searchHint = QStringLiteral("单据单号、店铺编号、店铺名称、仓库编号");
    // Appended with <<, not assigned, so parties a fresh BillListDecl may already hold stay in
    // front of the warehouse.
    d.parties << BillListParty{QStringLiteral("warehouse_id"), QStringLiteral("全部仓库"), QStringLiteral("/warehouse_list"),
                               QStringLiteral("选择仓库")};
    d.cardLines = {{QStringLiteral("warehouse_name")}};
    d.remarkLine = true;
    return d;
}

BillListDecl shopReturnListDecl() { return shopWarehouseBillListDecl(QStringLiteral("shop_return"), QStringLiteral("店铺退货单")); }

namespace {

// The shop of a filter: the counters' shops.
FilterFieldSettings posShopPicker()
{
    // The extra filter goes along to the shop list. Both filter pages use this helper, so the
    // retail sale and the warehouse bills offer the same set of shops.
    Row pos = Row::object();
    pos["pos"] = true;
    return BillFilterFields::picker(QStringLiteral("店铺"), QStringLiteral("/client_shop_list"), QStringLiteral("shop_id"),
                                    QStringLiteral("shop_name"), pos);
}

} // namespace

BillFilterDecl shopRetailSaleFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("零售单过滤条件");
    // This list gives the order of the filter's fields, and the settings table describes each
    // field under the same key. A key must be spelled the same in both to be matched.
    d.fields = {QStringLiteral("code"), QStringLiteral("shop_name")};
    d.settings.insert(QStringLiteral("code"), code());
    d.settings.insert(QStringLiteral("shop_name"), posShopPicker());
    addDates(d);
    // Kept in the table, never shown.
    d.settings.insert(QStringLiteral("vip_name"), picker(QStringLiteral("会员"), {}, QStringLiteral("vip_id"), QStringLiteral("vip_name")));
    // The clerk is another entry of the settings table that d.fields above does not name; its
    // picker asks the staff list for salesmen only.
    Row salesman = Row::object();
    salesman["is_salesman"] = true;
    d.settings.insert(QStringLiteral("salesman_name"), picker(QStringLiteral("营业员"), QStringLiteral("/client_staff_list"),
                                                              QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), salesman));
    return d;
}

BillFilterDecl shopWarehouseBillFilterDecl(const QString &title)
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = title;
    d.fields = {QStringLiteral("code"), QStringLiteral("warehouse_name"), QStringLiteral("shop_name")};
    d.settings.insert(QStringLiteral("code"), code());
    d.settings.insert(QStringLiteral("warehouse_name"), picker(QStringLiteral("仓库"), QStringLiteral("/warehouse_list"),
                                                               QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name")));
    d.settings.insert(QStringLiteral("shop_name"), posShopPicker());
    // The dates come after d.fields was assigned, because an assignment replaces the whole list
    // and would drop anything added to it before.
    addDates(d);
    return d;
}

BillFilterDecl shopReturnFilterDecl() { return shopWarehouseBillFilterDecl(QStringLiteral("店铺退货单过滤条件")); }

// Registration builds no page. Each route gets a factory that makes a fresh declaration, state and
// page on every call, so two openings of one route share no state.
void registerShopRetailPages()
{
    using routes::registerPage;
    registerPage(QStringLiteral("/client_shop_retailsale_detail"), [] { return createShopRetailSaleDetailPage(); });
    registerPage(QStringLiteral("/client_shop_return_detail"), [] { return createShopReturnDetailPage(); });
    // The cast gives the lambda the return type Page *, which the two detail factories above have
    // already; without it the lambda would return ListPage *.
    registerPage(QStringLiteral("/client_shop_retailsale_list"),
                 [] { return static_cast<Page *>(new ListPage(new BillListPageState(shopRetailSaleListDecl()))); });
    registerPage(QStringLiteral("/client_shop_return_list"),
                 [] { return static_cast<Page *>(new ListPage(new BillListPageState(shopReturnListDecl()))); });
    registerPage(QStringLiteral("/client_shop_retailsale_filter"),
                 [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(shopRetailSaleFilterDecl()))); });
    registerPage(QStringLiteral("/client_shop_return_filter"),
                 [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(shopReturnFilterDecl()))); });
    registerPage(QStringLiteral("/client_shop_daybalance"), [] { return static_cast<Page *>(new ShopDayPage(shopDaybalanceDecl())); });
    registerPage(QStringLiteral("/client_shop_retailsale_daily"),
                 [] { return static_cast<Page *>(new ShopDayPage(shopRetailsaleDailyDecl())); });
}
