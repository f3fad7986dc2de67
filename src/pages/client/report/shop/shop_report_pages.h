#pragma once
// The salesman, shop and member reports, each a declaration on the report kit: the shop clerk and
// wholesale salesman performance (salesman cards), the shop retail bills (shop bill cards), the
// shop performance (shop sales cards with their payments) and the shop members (member totals
// cards). None sets an app id: app_id "" and one shared sort memory.
#include "widgets/list/report_page.h"

namespace rpt_shop_reports {

// 客单价, 件单价 and 连带率 of a salesman row, as exact decimals: the quotient rounded to two
// decimals (halves away from zero) and grouped; "- " when the divisor is 0. The server's
// `liandailv`, when the row has one, is 连带率 as it is.
QString kedanjiaText(const Row &row);
QString jiandanjiaText(const Row &row);
QString liandailvText(const Row &row);

// The salesman card: `cardType` 0 a shop clerk (adds the shop line), 1 a wholesale salesman.
QString salesmanTitle(const Row &row);
ReportCardContent salesmanContent(const Row &row, int cardType, bool showNongiveawayqty, bool folded);
ReportCardFactory salesmanCard(int cardType, bool showNongiveawayqty);

ReportPageDecl salesmanDecl();
ReportPageDecl salesmanPfDecl();
ReportPageDecl shopBillDecl();
ReportPageDecl shopSalesDecl();
ReportPageDecl shopVipDecl();

} // namespace rpt_shop_reports

#define CORVANE_SHOP_REPORT_PAGE(Name)                                                                                  \
    class Name : public ReportListPage                                                                                  \
    {                                                                                                                   \
    public:                                                                                                             \
        explicit Name(QWidget *parent = nullptr);                                                                       \
    };

CORVANE_SHOP_REPORT_PAGE(RptSalesmanAnalysePage)
CORVANE_SHOP_REPORT_PAGE(RptSalesmanPfAnalysePage)
CORVANE_SHOP_REPORT_PAGE(RptShopBillSalesListPage)
CORVANE_SHOP_REPORT_PAGE(RptShopSalesAnalysePage)
CORVANE_SHOP_REPORT_PAGE(RptShopVipSumPage)

#undef CORVANE_SHOP_REPORT_PAGE

// Registers the five list routes.
void registerShopReportPages();
