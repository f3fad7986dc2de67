/*
 * Enters the bill pages into the route table through a single call. Two routes are registered here
 * with a factory each; the others are left to the register functions of the separate bill
 * families, which keep their own paths.
 */
#include "pages/client/bill/bill_pages.h"

#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"
#include "pages/client/bill/order/order_pages.h"
#include "pages/client/bill/payment/payment_lists.h"
#include "pages/client/bill/purchase/purchase_pages.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_pages.h"
#include "pages/client/bill/receipt/receipt_pages.h"
#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "pages/client/bill/report_detail/rpt_bill_detail_pages.h"
#include "pages/client/bill/sale_distribute/sale_distribute_pages.h"
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_pages.h"
#include "pages/client/bill/sale_outbound/sale_outbound_pages.h"
#include "pages/client/bill/select_goods/bill_select_goods_page.h"
#include "pages/client/bill/stocktaking/stocktaking_pages.h"
#include "pages/client/bill/warehouse_move/warehouse_move_pages.h"
#include "pages/routes/route_table.h"
#include "widgets/page.h"

// Nothing is discovered by itself: a new bill family needs its include above and its register call
// in this list.
void registerBillPages()
{
    // The lambda defers construction, so registering builds no widget. The factory returns a new
    // page without a parent, and its caller has to take ownership.
    routes::registerPage(QStringLiteral("/client_customer_return_notice_detail"), [] { return createCustomerReturnNoticeDetailPage(); });
    registerRptBillDetailPages();
    registerBillReceiptPreviewPage();
    routes::registerPage(QStringLiteral("/client_bill_select_goods"), [] { return createBillSelectGoodsPage(); });
    registerSaleOutboundPages();
    registerPurchaseInboundPages();
    registerStocktakingPages();
    registerWarehouseMovePages();
    registerReceiptPages();
    registerOrderPages();
    registerPaymentPages();
    registerPurchasePages();
    registerSaleDistributePages();
    registerSaleInboundReturnPages();
}
