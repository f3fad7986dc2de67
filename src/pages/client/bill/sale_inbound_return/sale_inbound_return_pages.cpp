/*
 * Pairs each customer-return path with a small factory in the route table; a page is built when
 * its factory is called, not when it is registered.
 */
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_pages.h"

#include "pages/client/bill/sale_inbound_return/return_list_pages.h"
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

void registerSaleInboundReturnPages()
{
    // The bool is the one difference within a pair of paths: false for the plain variant, true for
    // the company one, here and for the lists below.
    routes::registerPage(QStringLiteral("/client_sale_inbound_return_detail"), [] { return createSaleInboundReturnDetailPage(false); });
    routes::registerPage(QStringLiteral("/client_company_sale_inbound_return_detail"), [] { return createSaleInboundReturnDetailPage(true); });
    routes::registerPage(QStringLiteral("/client_sale_inbound_return_list"), [] { return createSaleInboundReturnListPage(false); });
    routes::registerPage(QStringLiteral("/client_company_sale_inbound_return_list"), [] { return createSaleInboundReturnListPage(true); });
    routes::registerPage(QStringLiteral("/client_customer_return_notice_list"), [] { return createCustomerReturnNoticeListPage(); });
    // Without the cast the lambda would return FilterPage *, its deduced type, instead of Page *.
    routes::registerPage(QStringLiteral("/client_sale_inbound_return_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(saleInboundReturnFilterDecl()))); });
    routes::registerPage(QStringLiteral("/client_customer_return_notice_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(customerReturnNoticeFilterDecl()))); });
}
