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

// The date the first load asks for, unless the route gives a "base" selection.
enum class DateDefault {
    TodayRange, // {"date_range": {"dtype": 0}}, "日期:今日"
    BeginEnd,   // {"date_begin": today, "date_end": today}, "开始日期:…;截止日期:…"
};

struct ServerReportDecl {
    QString key;
    // Method names other than the key's own ("<key>.list", "<key>_ui.get", "<key>_filter.get");
    // a UI or filter method given here is asked with the output items and the key as its query.
    QString listApi;
    QString uiApi;
    QString filterApi;
    QString title;
    QString searchHint;
    bool outputs = false;   // output items "<key>.output"; the UI configuration is asked with them
    bool cardsOnly = false; // cards at every width: no grid, no display switch
    bool sortBar = true;    // false: the configured sort items order the request, the user cannot change them
    AutoLoad autoLoad = AutoLoad::Always;
    Drill drill = Drill::None;
    bool rowTaps = true;  // false: a tap on a row or card does nothing, whatever the drill
    bool pageBar = false; // a bar of output items, display toggle and filter in place of the search bar
    DateDefault dateDefault = DateDefault::TodayRange;
    std::optional<TotalsStripDecl> strip;
    // The kind of the bill each row names (订货报表: "order"): a write on a row (审核, 完成, 删除) acts
    // on that bill and a lost one is read back through it. Empty: the rows are no bills.
    QString billKind;
};

// The settings rows of the pages, by route.
ServerReportDecl fxrptDailySalesDecl();
ServerReportDecl fxrptInoutstockDecl();
ServerReportDecl fxrptSalesGrossDecl();
ServerReportDecl rptSaleStockDecl();
ServerReportDecl rptShopPerfDecl();
ServerReportDecl rptOrderDecl();
// The retail profit report from its route values; autoReload: the first load starts by itself.
ServerReportDecl rptRetailIncomeV2Decl(const QString &title, const QString &id, const QString &listUrl, const QString &filterUrl,
                                       const QString &uiUrl, bool autoReload);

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
    QString listApiUrl() const override;
    QString getFilterRefreshApiUrl() const override;
    bool showSearchBar() const override { return !m_decl.pageBar; }
    // A tap does what the drill says while browsing; as a picker every report returns or picks
    // the row, as every picker does.
    void tapItem(int index) override;
    // Rows have something to open: the record page when a page serves its route, a bill link
    // (the reply names the page), never for reports without a drill.
    bool hasRecordPage() const override;
    bool offersAdd() const override { return false; }
    bool canShowTable() const override { return !m_decl.cardsOnly; }
    bool showsOrderBar() const override { return m_decl.sortBar; }
    bool autoReload() const override;
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;
    bool rowsAreBills() const override { return !m_decl.billKind.isEmpty() || SimpleListPageStateMixin::rowsAreBills(); }
    // A row of bills is read back through its bill: the report holds no record of its own.
    RowRead rowReadBack(const Row &row) const override;

protected:
    void commonInitState(const Row &args) override;

public:
    // The bill a row opens under Drill::BillLink: {the page the reply's extra names, {"id"}}, or
    // none when the reply's extra or the row does not name one. Opening a page the program does
    // not have tells the user so.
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

    // The page bar's parts while the page has one.
    QWidget *pageBar() const { return m_pageBar; }
    QLabel *outputNamesLabel() const { return m_outputNames; }

protected:
    QWidget *headerTopExtraWidget() override;
    QWidget *headerExtraWidget() override;
    QString headerSignature() const override;

private:
    QPointer<TotalsStrip> m_strip;
    QPointer<QWidget> m_pageBar;
    QPointer<QLabel> m_outputNames;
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

// "/client_rpt_retail_income_v2": built from the route's values.
class RptRetailIncomeV2Page : public retail_report::ServerReportPage
{
public:
    RptRetailIncomeV2Page(const QString &title, const QString &id, const QString &listUrl, const QString &filterUrl,
                          const QString &uiUrl, bool autoReload, QWidget *parent = nullptr);
};

#undef CORVANE_SERVER_REPORT_PAGE

// "/fxrpt_daily_sales", "/fxrpt_inoutstock", "/fxrpt_sales_gross", "/rpt_sale_stock",
// "/rpt_shop_perf", "/rpt_order" and "/client_rpt_retail_income_v2".
void registerServerReportPages();
