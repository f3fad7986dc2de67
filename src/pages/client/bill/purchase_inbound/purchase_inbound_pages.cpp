/*
 * Ties each route name of the purchase receipts and returns to a function that builds its page.
 */
#include "pages/client/bill/purchase_inbound/purchase_inbound_pages.h"

#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_list_page.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

// Registering builds no page: each lambda creates a new one when it is called, so two openings
// share no page or state object.
void registerPurchaseInboundPages()
{
    routes::registerPage(QStringLiteral("/client_purchase_inbound_detail"), [] { return createPurchaseInboundDetailPage(); });
    routes::registerPage(QStringLiteral("/client_purchase_outbound_return_detail"), [] { return createPurchaseOutboundReturnDetailPage(); });
    // The cast makes the lambda return Page *, as createPurchaseInboundDetailPage does, instead of
    // the concrete list type.
    routes::registerPage(QStringLiteral("/client_purchase_inbound_list"), [] { return static_cast<Page *>(new PurchaseInboundListPage()); });
    routes::registerPage(QStringLiteral("/client_purchase_outbound_return_list"),
                         [] { return static_cast<Page *>(new PurchaseOutboundReturnListPage()); });
    // The filter declaration is built inside the lambda too, so every filter page starts from a
    // fresh one.
    routes::registerPage(QStringLiteral("/client_purchase_outbound_return_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(purchaseOutboundReturnFilterDecl()))); });
    routes::registerPage(QStringLiteral("/client_purchase_inbound_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(purchaseInboundFilterDecl()))); });
}
