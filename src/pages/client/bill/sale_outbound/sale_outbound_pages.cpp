/*
 * Binds five route names to factories, so a page is built when its factory is called and not at
 * registration. Each call makes a new page with a state of its own; the plain and company variants
 * share their classes and differ by the flag.
 */
#include "pages/client/bill/sale_outbound/sale_outbound_pages.h"

#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

void registerSaleOutboundPages()
{
    routes::registerPage(QStringLiteral("/client_sale_outbound_detail"), [] { return createSaleOutboundDetailPage(false); });
    routes::registerPage(QStringLiteral("/client_company_sale_outbound_detail"), [] { return createSaleOutboundDetailPage(true); });
    // The cast makes the lambda return Page *, as the detail factories do; without it the type
    // would be SaleOutboundListPage *.
    routes::registerPage(QStringLiteral("/client_sale_outbound_list"), [] { return static_cast<Page *>(new SaleOutboundListPage(false)); });
    routes::registerPage(QStringLiteral("/client_company_sale_outbound_list"),
                         [] { return static_cast<Page *>(new SaleOutboundListPage(true)); });
    routes::registerPage(QStringLiteral("/client_sale_outbound_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(saleOutboundFilterDecl()))); });
}
