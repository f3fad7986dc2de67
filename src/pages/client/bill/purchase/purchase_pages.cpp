/*
 * Registers five routes over two sets of purchase pages, each factory building a new page per
 * call. The routes beginning with /client_ open the bill pages, the other two the fapp_purchase
 * pages.
 */
#include "pages/client/bill/purchase/purchase_pages.h"

#include "pages/client/bill/purchase/purchase_detail_page.h"
#include "pages/client/bill/purchase/purchase_list_page.h"
#include "pages/client/fapp_purchase/purchase_detail_page.h"
#include "pages/client/fapp_purchase/purchase_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

void registerPurchasePages()
{
    routes::registerPage(QStringLiteral("/client_purchase_detail"), [] { return createPurchaseDetailPage(); });
    routes::registerPage(QStringLiteral("/client_purchase_list"), [] { return static_cast<Page *>(new PurchaseListPage()); });
    routes::registerPage(QStringLiteral("/client_purchase_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(purchaseFilterDecl()))); });
    // The qualifier matters: PurchaseListPage alone names the bill list's class, which is also
    // visible here.
    routes::registerPage(QStringLiteral("/purchase_list"), [] { return static_cast<Page *>(new fapp_purchase::PurchaseListPage()); });
    routes::registerPage(QStringLiteral("/purchase_detail"), [] { return createFappPurchaseDetailPage(); });
}
