#pragma once
// The wholesale report pages, each a declaration on the report kit (widgets/list/report_page.h):
// the sales analyses and sales details, the profit analyses, and the customer receipt summary and
// detail. Each family with a title drop-down has its own namespace for its entries.
#include "widgets/list/report_page.h"

namespace rpt_pf_sales_analyse {
// The five sales analyses behind the title drop-down, in its order.
Rows getDropDownHeaderItems();
int getDropDownHeaderItemIndex(const QString &id);
ReportPageDecl salesAnalyseDecl(const QString &by);
ReportPageDecl salesDetailDecl(const QString &by);
} // namespace rpt_pf_sales_analyse

namespace rpt_pf_profit {
// The five profit analyses behind the title drop-down, in its order.
Rows getDropDownHeaderItems();
int getDropDownHeaderItemIndex(const QString &id);
ReportPageDecl profitDecl(const QString &by);
} // namespace rpt_pf_profit

namespace rpt_pf_receipt {
ReportPageDecl receiptSumDecl();
ReportPageDecl receiptDetailDecl();
} // namespace rpt_pf_receipt

#define CORVANE_REPORT_PAGE(Name)                                                                                       \
    class Name : public ReportListPage                                                                                       \
    {                                                                                                                    \
    public:                                                                                                              \
        explicit Name(QWidget *parent = nullptr);                                                                        \
    };

CORVANE_REPORT_PAGE(RptPfSalesAnalyseByBrandPage)
CORVANE_REPORT_PAGE(RptPfSalesAnalyseByCustomerPage)
CORVANE_REPORT_PAGE(RptPfSalesAnalyseByGoodsPage)
CORVANE_REPORT_PAGE(RptPfSalesAnalyseBySalesmanPage)
CORVANE_REPORT_PAGE(RptPfSalesAnalyseBySupplierPage)
CORVANE_REPORT_PAGE(RptPfSalesDetailByBrandPage)
CORVANE_REPORT_PAGE(RptPfSalesDetailByGoodsPage)
CORVANE_REPORT_PAGE(RptPfProfitByBrandPage)
CORVANE_REPORT_PAGE(RptPfProfitByCustomerPage)
CORVANE_REPORT_PAGE(RptPfProfitByGoodsPage)
CORVANE_REPORT_PAGE(RptPfProfitBySalesmanPage)
CORVANE_REPORT_PAGE(RptPfProfitBySupplierPage)
CORVANE_REPORT_PAGE(RptPfReceiptSumPage)
CORVANE_REPORT_PAGE(RptPfReceiptDetailPage)

#undef CORVANE_REPORT_PAGE

// Registers the fourteen routes "/client_<key>_page".
void registerReportPages();
