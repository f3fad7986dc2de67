/*
 * Registers the salesman list and record routes, each with a factory that builds a new page around
 * its own new state whenever it is called.
 */
#include "pages/client/fapp_basic/pf_salesman_pages.h"

#include "pages/routes/route_table.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/simple_list_page.h"

void registerPfSalesmanPages()
{
    routes::registerPage(QStringLiteral("/pf_salesman_list"),
                         [] { return static_cast<Page *>(new SimpleListPage(new PfSalesmanListPageState)); });
    routes::registerPage(QStringLiteral("/pf_salesman_detail"),
                         [] { return static_cast<Page *>(new DetailPage(new PfSalesmanDetailPageState)); });
}
