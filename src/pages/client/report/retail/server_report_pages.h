#pragma once
// The retail, sale-stock, shop and order reports: server-configured report lists
// (SimpleListPageStateMixin) that differ only in one settings row each plus a few policies. The
// server sends the cards, sort items, filter items and totals; a page names its report key and
// says whether it loads by itself, what a row tap opens and which totals it shows in a strip.
//
//   ServerReportDecl d;
//   d.key = "fxrpt_daily_sales";       // app_id; "<key>.list", "<key>_ui.get", "<key>_filter.get"
//   d.title = "零售日报表";
//   d.strip = TotalsStripDecl{{{"quantity", "销售数量"}, ...}, ReportNumForm::NumValue};
#include "mixins/report_page_decl.h"
#include "mixins/simple_list_page_state_mixin.h"
#include "widgets/list/simple_list_page.h"
#include "widgets/list/totals_strip.h"

#include <optional>

namespace retail_report {

// When the first rows are asked for without the user.
enum class AutoLoad {
    Always,       // once the UI configuration is in
    Never,        // only a pull, a search or a filter loads
    ByPermission, // the permission map's "isadmin" or "auto_reload" is true
};

// What a row tap and the row action "detail" open.
enum class Drill {
    None,         // nothing
    DefaultRoute, // the list framework's record page (key + "_detail")
    BillLink,     // the bill the reply's extra names: bill_id_field of the row on detail_page
};

struct ServerReportDecl {
    QString key;
    QString title;
    QString searchHint;
    bool outputs = false;   // output items "<key>.output"; the UI configuration is asked with them
    bool cardsOnly = false; // cards at every width: no grid, no display switch
    bool sortBar = true;    // false: the configured sort items order the request, the user cannot change them
    AutoLoad autoLoad = AutoLoad::Always;
    Drill drill = Drill::None;
    std::optional<TotalsStripDecl> strip;
};

// The settings rows of the pages, by route.
ServerReportDecl fxrptDailySalesDecl();
ServerReportDecl fxrptInoutstockDecl();
ServerReportDecl fxrptSalesGrossDecl();
ServerReportDecl rptSaleStockDecl();
ServerReportDecl rptShopPerfDecl();
ServerReportDecl rptOrderDecl();

class ServerReportPageState : public SimpleListPageStateMixin
{
    Q_OBJECT
public:
    explicit ServerReportPageState(ServerReportDecl decl, QObject *parent = nullptr);

    const ServerReportDecl &decl() const { return m_decl; }

    QString appId() const override { return m_decl.key; }
    QString title() const override { return m_decl.title; }
    QString searchHint() const override { return m_decl.searchHint; }
    QString getUiApiUrl() const override;
    QString getOutputApiUrl() const override;
    QString getFilterRefreshApiUrl() const override { return m_decl.key + QStringLiteral("_filter.get"); }
    bool offersAdd() const override { return false; }
    bool canShowTable() const override { return !m_decl.cardsOnly; }
    bool showsOrderBar() const override { return m_decl.sortBar; }
    bool autoReload() const override;
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;

    // The bill a row opens under Drill::BillLink: {route, {"id"}}, or none when the reply's extra
    // or the row does not name one, or the route is not a page of this program.
    std::optional<std::pair<QString, Row>> billLink(const Row &row) const;

private:
    ServerReportDecl m_decl;
};

class ServerReportPage : public SimpleListPage
{
    Q_OBJECT
public:
    explicit ServerReportPage(ServerReportDecl decl, QWidget *parent = nullptr);

    ServerReportPageState *reportState() const;
    // The totals strip while the page has one.
    TotalsStrip *totalsStrip() const { return m_strip; }

protected:
    QWidget *headerExtraWidget() override;
    QString headerSignature() const override;

private:
    QPointer<TotalsStrip> m_strip;
};

} // namespace retail_report

#define CORVANE_SERVER_REPORT_PAGE(Name)                                                                               \
    class Name : public retail_report::ServerReportPage                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(QWidget *parent = nullptr);                                                                      \
    };

CORVANE_SERVER_REPORT_PAGE(FxrptDailySalesPage)
CORVANE_SERVER_REPORT_PAGE(FxrptInoutstockPage)
CORVANE_SERVER_REPORT_PAGE(FxrptSalesGrossPage)
CORVANE_SERVER_REPORT_PAGE(RptSaleStockPage)
CORVANE_SERVER_REPORT_PAGE(RptShopPerfPage)
CORVANE_SERVER_REPORT_PAGE(RptOrderPage)

#undef CORVANE_SERVER_REPORT_PAGE

// "/fxrpt_daily_sales", "/fxrpt_inoutstock", "/fxrpt_sales_gross", "/rpt_sale_stock",
// "/rpt_shop_perf" and "/rpt_order".
void registerServerReportPages();
