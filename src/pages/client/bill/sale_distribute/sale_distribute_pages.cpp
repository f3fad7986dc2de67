/*
 * Binds the distribution routes to factories that build a page when called. The detail and list
 * routes come in pairs that differ in the company flag, while both lists share one filter route.
 */
#include "pages/client/bill/sale_distribute/sale_distribute_pages.h"

#include "pages/client/bill/sale_distribute/sale_distribute_detail_page.h"
#include "pages/client/bill/sale_distribute/sale_distribute_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

void registerSaleDistributePages()
{
    // The list composes this path from its appId, so company_sale_distribute leads to the company
    // route below; both sides must change together.
    routes::registerPage(QStringLiteral("/client_sale_distribute_detail"), [] { return createSaleDistributeDetailPage(false); });
    routes::registerPage(QStringLiteral("/client_company_sale_distribute_detail"),
                         [] { return createSaleDistributeDetailPage(true); });
    routes::registerPage(QStringLiteral("/client_sale_distribute_list"),
                         [] { return static_cast<Page *>(new SaleDistributeListPage(false)); });
    routes::registerPage(QStringLiteral("/client_company_sale_distribute_list"),
                         [] { return static_cast<Page *>(new SaleDistributeListPage(true)); });
    // Must stay equal to what filterPageName returns.
    routes::registerPage(QStringLiteral("/client_sale_distribute_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(saleDistributeFilterDecl()))); });
}
