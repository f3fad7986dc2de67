/*
 * Ties four routes to factories that build a new page on each call; the filter route wraps a
 * BillFilterPageState made from orderFilterDecl in the general FilterPage.
 */
#include "pages/client/bill/order/order_pages.h"

#include "pages/client/bill/order/order_detail_page.h"
#include "pages/client/bill/order/order_list_page.h"
#include "pages/client/bill/wholesale/wholesale_bill_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

void registerOrderPages()
{
    routes::registerPage(QStringLiteral("/client_order_detail"), [] { return createOrderDetailPage(); });
    // Without the cast the lambda's return type would be OrderListPage *, not the base pointer.
    routes::registerPage(QStringLiteral("/client_order_list"), [] { return static_cast<Page *>(new OrderListPage()); });
    routes::registerPage(QStringLiteral("/client_order_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(orderFilterDecl()))); });
    routes::registerPage(QStringLiteral("/client_wholesale_bill_list"), [] { return static_cast<Page *>(new WholesaleBillListPage()); });
}
