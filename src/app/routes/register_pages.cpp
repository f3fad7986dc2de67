/*
 * Fills the route table with page builders, so that a route name is enough to open a page.
 * registerAllPages calls the registration function of one page area after another, and only the
 * two shell routes, /start and /main, get their builders here. A static flag lets the first call
 * do the work and turns later calls into no-ops. It has to run before a route is opened, since
 * MyApp::start goes straight to its initial route.
 */
#include "app/routes/register_pages.h"

#include "pages/account_bind_list/account_pages.h"
#include "pages/account_centre_pages.h"
#include "pages/client/bill/bill_pages.h"
#include "pages/client/company/company_pages.h"
#include "pages/client/customer/customer_detail_page.h"
#include "pages/client/customer/customer_filter_page.h"
#include "pages/client/fapp_basic/basic_detail_pages.h"
#include "pages/client/fapp_basic/basic_list_pages.h"
#include "pages/client/fapp_basic/pf_salesman_pages.h"
#include "pages/client/fapp_retail/retail_pages.h"
#include "pages/client/fapp_retail/shop_move_pages.h"
#include "pages/client/fapp_retail/shop_purchase_pages.h"
#include "pages/client/fapp_retail/shop_fee_pages.h"
#include "pages/client/fapp_retail/shop_receive_pages.h"
#include "pages/client/goods/brand/brand_pages.h"
#include "pages/client/goods/dict/name_dict_pages.h"
#include "pages/client/goods/goods/goods_detail_page.h"
#include "pages/client/goods/goods/goods_filter_page.h"
#include "pages/client/goods/goods/goods_list_page.h"
#include "pages/client/goods/goods/goods_overview_page.h"
#include "pages/client/goods/goods_picture/goods_picture_list_page.h"
#include "pages/client/printing_pages.h"
#include "pages/client/report/finance/finance_check_pages.h"
#include "pages/client/report/finance/summary_pages.h"
#include "pages/client/report/goods/goods_report_pages.h"
#include "pages/client/report/module/module_report_pages.h"
#include "pages/client/report/purchase/purchase_pages.h"
#include "pages/client/report/report_pages.h"
#include "pages/client/report/retail/goods_overview_retail_page.h"
#include "pages/client/report/retail/goods_stock_v2_pages.h"
#include "pages/client/report/retail/one_goods_stock_v2_page.h"
#include "pages/client/report/retail/server_report_pages.h"
#include "pages/client/report/retail/wxvip_qrcode_pages.h"
#include "pages/client/report/shop/shop_report_pages.h"
#include "pages/client/report/wholesale/wholesale_reports.h"
#include "pages/client/salesman/salesman_pages.h"
#include "pages/client/shop/shop_detail_page.h"
#include "pages/client/shop/shop_pages.h"
#include "pages/client/staff/staff_detail_page.h"
#include "pages/client/staff/staff_pages.h"
#include "pages/client/supplier/supplier_detail_page.h"
#include "pages/client/supplier/supplier_pages.h"
#include "pages/home/home_pages.h"
#include "pages/main/main_page.h"
#include "pages/routes/route_table.h"
#include "pages/small_pages.h"
#include "pages/start/start_page.h"

namespace {

// Registering only hands over a lambda; the page is built when that lambda is called, a new one at
// each call. So no widget is created here, and this can run before the root window exists. The
// page is returned as a bare pointer without a parent, so the caller of the builder has to take it
// over.
void registerShellPages()
{
    // The cast makes the lambda return Page *, where deduction would give the concrete class. This
    // route is also the default of MyApp::start.
    routes::registerPage(QStringLiteral("/start"), [] { return static_cast<Page *>(new StartPage()); });
    routes::registerPage(QStringLiteral("/main"), [] { return static_cast<Page *>(new MainPage()); });
}

} // namespace

void registerAllPages()
{
    // The flag lives as long as the process, whatever windows come and go. It is a plain bool
    // without a lock, so calls have to come from one thread.
    static bool done = false;
    if (done)
        return;
    // Set before the registrations run, so a call made from inside one of them returns at once
    // instead of starting the list again.
    done = true;
    // A new page area needs its include above and its call in this list, or its routes stay
    // without a page.
    registerShellPages();
    registerAccountPages();
    registerSmallPages();
    registerPrintingPages();
    registerBillPages();
    registerAccountCentrePages();
    registerHomePages();
    registerReportPages();
    registerPurchaseReportPages();
    registerShopReportPages();
    registerFinanceCheckPages();
    registerWholesaleReportPages();
    registerDictionaryPages();
    registerBrandPages();
    registerGoodsListPages();
    registerGoodsFilterPage();
    registerGoodsDetailPage();
    registerGoodsPicturePages();
    registerGoodsOverviewPage();
    registerBasicDataListPages();
    registerBasicDataDetailPages();
    registerClassicCustomerPages();
    registerClassicCustomerListPages();
    registerClassicCompanyPages();
    registerPfSalesmanPages();
    registerSalesmanPages();
    registerStaffPages();
    registerStaffDetailPage();
    registerShopPages();
    registerShopDetailPage();
    registerSupplierPages();
    registerSupplierDetailPage();
    registerGoodsReportPages();
    registerModuleReportPages();
    registerSummaryPages();
    registerShopRetailPages();
    registerShopMovePages();
    registerShopReceivePages();
    registerShopPurchasePages();
    registerShopFeePages();
    registerServerReportPages();
    registerWxVipQrcodePages();
    registerGoodsOverviewRetailPage();
    registerGoodsStockV2Pages();
    registerOneGoodsStockV2Pages();
}
