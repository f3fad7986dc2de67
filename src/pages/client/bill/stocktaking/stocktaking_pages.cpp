/*
 * Fills the route table with one page factory for each address of the stocktaking area.
 * Registering builds no page: each lambda captures nothing and creates its page, with new state,
 * when it is called, so this function has to run before anything navigates to one of these
 * addresses. The editors, lists and the bill type picker come from their own create functions,
 * while the filter pages are put together here from a filter declaration.
 */
#include "pages/client/bill/stocktaking/stocktaking_pages.h"

#include "pages/client/bill/stocktaking/stocktaking_detail_page.h"
#include "pages/client/bill/stocktaking/stocktaking_list_page.h"
#include "pages/client/bill/stocktaking/unaudit_apply_detail_page.h"
#include "pages/client/bill/stocktaking/unaudit_apply_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

void registerStocktakingPages()
{
    routes::registerPage(QStringLiteral("/client_shop_pdstock_detail"), [] { return createShopPdStockDetailPage(); });
    routes::registerPage(QStringLiteral("/client_warehouse_pdstock_detail"), [] { return createWarehousePdStockDetailPage(); });
    routes::registerPage(QStringLiteral("/client_shop_pdstock_list"), [] { return createShopPdStockListPage(); });
    routes::registerPage(QStringLiteral("/client_warehouse_pdstock_list"), [] { return createWarehousePdStockListPage(); });
    // Shop and warehouse share one filter state class and one declaration function; the place
    // handed in is the whole difference. The cast gives the lambda the return type Page *, which
    // the create functions already have.
    routes::registerPage(QStringLiteral("/client_shop_pdstock_filter"), [] {
        return static_cast<Page *>(new FilterPage(new BillFilterPageState(pdStockFilterDecl(PdStockPlace::shop()))));
    });
    routes::registerPage(QStringLiteral("/client_warehouse_pdstock_filter"), [] {
        return static_cast<Page *>(new FilterPage(new BillFilterPageState(pdStockFilterDecl(PdStockPlace::warehouse()))));
    });
    routes::registerPage(QStringLiteral("/client_unaudit_apply_detail"), [] { return createUnauditApplyDetailPage(); });
    routes::registerPage(QStringLiteral("/client_unaudit_apply_list"), [] { return createUnauditApplyListPage(); });
    routes::registerPage(QStringLiteral("/client_unaudit_apply_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(unauditApplyFilterDecl()))); });
    routes::registerPage(QStringLiteral("/client_unaudit_bill_type_list"), [] { return createUnauditBillTypeListPage(); });
}
