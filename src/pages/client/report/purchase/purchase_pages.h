#pragma once
// The purchase reports, each a declaration on the report kit (widgets/list/report_page.h): the
// summaries per supplier, brand and goods, the brand and goods details, and the receiving and
// return bill lists. None sets an app id, so they send app_id "" and share one sort memory.
#include "widgets/cards/dashboard_cards.h"
#include "widgets/list/report_page.h"

namespace rpt_purchase_analyse {

enum class Kind { Supplier, Brand, BrandDetail, Goods, GoodsDetail };

ReportPageDecl analyseDecl(Kind kind);
// The receiving (`inbound` true) or return bill list.
ReportPageDecl billListDecl(bool inbound);

// The figures of an analysis card: folded the net purchase, unfolded also what was received and
// returned (the supplier card adds its first and last purchase dates and its payable debt).
ReportCardContent analyseContent(Kind kind, const Row &row, bool folded);
// The card's title: the row's title field (goods: id, a blank and name).
QString analyseTitle(Kind kind, const Row &row);
// The drill buttons of a summary card, in their order (none on the detail cards).
QList<ReportDrill> analyseDrills(Kind kind);
// The rank badge: the row's ordidx, " - " without one.
QString rankText(const Row &row);

ReportCardFactory analyseCard(Kind kind);
// A bill's card; a tap opens the bill page with {id}.
ReportDataCardFactory billCard(bool inbound);
BillStripCardTexts billCardTexts(bool inbound, const Row &row);
QString billRoute(bool inbound);

} // namespace rpt_purchase_analyse

#define CORVANE_PURCHASE_PAGE(Name)                                                                                     \
    class Name : public ReportListPage                                                                                  \
    {                                                                                                                   \
    public:                                                                                                             \
        explicit Name(QWidget *parent = nullptr);                                                                       \
    };

CORVANE_PURCHASE_PAGE(RptPurchaseAnalysePage)
CORVANE_PURCHASE_PAGE(RptPurchaseBrandAnalysePage)
CORVANE_PURCHASE_PAGE(RptPurchaseBrandDetailPage)
CORVANE_PURCHASE_PAGE(RptPurchaseGoodsAnalysePage)
CORVANE_PURCHASE_PAGE(RptPurchaseGoodsDetailPage)
CORVANE_PURCHASE_PAGE(RptPurchaseInboundBillListPage)
CORVANE_PURCHASE_PAGE(RptPurchaseReturnBillListPage)

#undef CORVANE_PURCHASE_PAGE

// Registers the seven "/client_rpt_purchase_…_page" list routes.
void registerPurchaseReportPages();
