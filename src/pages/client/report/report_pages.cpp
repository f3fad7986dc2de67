/*
 * Declares the sales analysis, profit and receipt reports and registers their routes. Small
 * helpers build the pickers, sort lists and footers, and the decl functions combine them into a
 * ReportPageDecl chosen by a word such as "goods". Each page constructor pairs that decl with a
 * card from ReportCards, naming the row fields the card shows. The word also becomes the end of
 * the report key, which has to match the ids in the sibling lists. Drills and presets share
 * argument names, so a summary page and its detail page have to be changed together.
 */
#include "pages/client/report/report_pages.h"

#include "pages/routes/route_table.h"

namespace {

using ReportItems::Choice;

// The pickers of this file go through enabledFilter(). The first argument is the filter key that
// the choice is stored under, and where a page has a preset for the same key, the two names must
// agree.
Row brandPicker()
{
    return ReportItems::pickerItem(QStringLiteral("brand_id"), QStringLiteral("全部品牌"), QStringLiteral("/client_brand_list"), ReportItems::enabledFilter());
}

Row regionPicker()
{
    return ReportItems::pickerItem(QStringLiteral("region_id"), QStringLiteral("全部区域"), QStringLiteral("/client_region_list"), ReportItems::enabledFilter());
}

Row goodsPicker()
{
    Row args = Row::object();
    // onlySelect is a page argument for the goods list and not part of its filter. The "code"
    // passed before it is the field shown for a picked goods, which fits the goods_code label in
    // the preset of salesDetailDecl.
    args["onlySelect"] = true;
    return ReportItems::pickerItem(QStringLiteral("goods_id"), QStringLiteral("全部货品"), QStringLiteral("/client_goods_list"), ReportItems::enabledFilter(),
                                   QStringLiteral("code"), args);
}

Row customerPicker()
{
    return ReportItems::pickerItem(QStringLiteral("customer_id"), QStringLiteral("全部客户"), QStringLiteral("/customer_list"), ReportItems::enabledFilter(),
                                   QStringLiteral("code"));
}

// date, [the page's pickers], sort, display mode
std::function<Row()> items(std::function<Rows()> pickers, QList<Choice> orders)
{
    // Captures both arguments by value, since the function is stored in the decl and runs after
    // the caller has returned. Each call builds a new list, so changes made to one do not reach
    // the next.
    return [pickers, orders] {
        Row list = Row::array();
        list.push_back(ReportItems::dateTypeItem());
        // An empty std::function means that the page has no pickers of its own, and calling it
        // would throw std::bad_function_call. The salesman reports pass {} and get three items:
        // date, sort and display mode. A page with one picker gets four.
        if (pickers)
            for (Row &p : pickers())
                list.push_back(std::move(p));
        list.push_back(ReportItems::orderItem(orders));
        list.push_back(ReportItems::displayModeItem());
        return list;
    };
}

ReportPageDecl base(const QString &key, const QString &title, const QString &hint) { return ReportPageDecl::named(key, title, hint); }

// Used by the sales analysis and the sales details alike, so the replies of both need the same six
// total fields. The labels carry their own colon here.
ReportFooterDecl salesFooter()
{
    return ReportFooterDecl::fromCells({{QStringLiteral("实销数:"), QStringLiteral("fact_quantity")},
                                        {QStringLiteral("实销额:"), QStringLiteral("fact_amount")},
                                        {QStringLiteral("销售数:"), QStringLiteral("sales_quantity")},
                                        {QStringLiteral("销售额:"), QStringLiteral("sales_amount")},
                                        {QStringLiteral("退货数:"), QStringLiteral("return_quantity")},
                                        {QStringLiteral("退货额:"), QStringLiteral("return_amount")}});
}

// Appends the report's own sorts after the four common ones, so sales_amount_desc stays first
// whatever the report adds. The brand report ends up with five entries, the goods report with six.
QList<Choice> salesOrders(QList<Choice> own)
{
    QList<Choice> o{{"sales_amount_desc", QStringLiteral("销售额降序")},
                    {"sales_amount_asc", QStringLiteral("销售额升序")},
                    {"sales_quantity_desc", QStringLiteral("数量降序")},
                    {"sales_quantity_asc", QStringLiteral("数量升序")}};
    return o + own;
}

// Starts with the bill date because these rows are single entries, not sums. The goods details add
// two sorts to the three common ones, which makes five.
QList<Choice> detailOrders(QList<Choice> own)
{
    QList<Choice> o{{"bill_date_desc", QStringLiteral("日期降序")},
                    {"customer_code_asc", QStringLiteral("客户编号升序")},
                    {"customer_name_asc", QStringLiteral("客户名称升序")}};
    return o + own;
}

// Profit leads this list, followed by the shared sorts and then those of the report. The first
// string of each entry is the sort id, the second the text shown for it.
QList<Choice> profitOrders(QList<Choice> own)
{
    QList<Choice> o{{"profit_desc", QStringLiteral("利润降序")},
                    {"fact_sales_amount_desc", QStringLiteral("实销额降序")},
                    {"sales_quantity_desc", QStringLiteral("实进货额降序")}};
    return o + own;
}

// Needs no function because it takes no arguments. Like other file-level constants it is filled
// during static initialization, so the decl functions should not run before that, for example from
// a static object in another file.
const QList<Choice> goodsSorts{{"goods_code_asc", QStringLiteral("货品编号升序")}, {"goods_name_asc", QStringLiteral("品名升序")}};

// Wraps a single picker function into the list form that items() expects. It keeps the function
// pointer and calls it later, so the picker is built anew each time the header is. Pages with two
// pickers write their own lambda, as receiptDetailDecl does.
std::function<Rows()> one(Row (*picker)()) { return [picker] { return Rows{picker()}; }; }

} // namespace

// ---------------------------------------------------------------- sales analysis

namespace rpt_pf_sales_analyse {

// The ids have to equal the keys made in salesAnalyseDecl, for example "rpt_pf_sales_analyse_by_"
// + "goods". The order counts as well, because getDropDownHeaderItemIndex gives positions in this
// list: goods is 0, customer 1 and brand 4.
Rows getDropDownHeaderItems()
{
    return reportSiblingItems({{QStringLiteral("rpt_pf_sales_analyse_by_goods"), QStringLiteral("货品销售分析")},
                               {QStringLiteral("rpt_pf_sales_analyse_by_customer"), QStringLiteral("客户销售分析")},
                               {QStringLiteral("rpt_pf_sales_analyse_by_supplier"), QStringLiteral("厂商销售分析")},
                               {QStringLiteral("rpt_pf_sales_analyse_by_salesman"), QStringLiteral("店员销售分析")},
                               {QStringLiteral("rpt_pf_sales_analyse_by_brand"), QStringLiteral("品牌销售分析")}});
}

// Builds the list again for each lookup, so the index follows the order above without a second
// table to maintain.
int getDropDownHeaderItemIndex(const QString &id) { return reportSiblingIndex(getDropDownHeaderItems(), id); }

// `by` must be brand, customer, goods, salesman or supplier. The last branch does not test for
// supplier, so another word would get the supplier's title and sorts under a key of its own that
// no sibling entry has.
ReportPageDecl salesAnalyseDecl(const QString &by)
{
    const QString key = QStringLiteral("rpt_pf_sales_analyse_by_") + by;
    ReportPageDecl d;
    if (by == QLatin1String("brand")) {
        d = base(key, QStringLiteral("品牌销售分析"), QStringLiteral("品牌"));
        d.headerItems = items(one(brandPicker), salesOrders({{"brand_asc", QStringLiteral("品牌升序")}}));
        // The detail page receives brand_id filled from the row's brand field, and its own
        // brand_id preset takes it from there. periodAnd puts the page's period with it.
        d.drill = ReportDrill::periodAnd(QStringLiteral("品牌销售明细"), QStringLiteral("/client_rpt_pf_sales_detail_by_brand_page"),
                                         {{QStringLiteral("brand_id"), QStringLiteral("brand")}});
    } else if (by == QLatin1String("customer")) {
        d = base(key, QStringLiteral("客户批发销售分析"), QStringLiteral("客户编号、客户名称"));
        // The customer report has no drill, so d.drill keeps its default. The same holds for the
        // salesman and supplier branches.
        d.headerItems = items(one(regionPicker), salesOrders({{"customer_code_asc", QStringLiteral("客户编号升序")},
                                                              {"customer_name_asc", QStringLiteral("客户名称升序")}}));
    } else if (by == QLatin1String("goods")) {
        d = base(key, QStringLiteral("货品批发销售分析"), QStringLiteral("货品编号、品名"));
        d.headerItems = items(one(brandPicker), salesOrders(goodsSorts));
        // The id selects the goods on the detail page, while goods_code is what that page's preset
        // shows in place of the id. Dropping the code here would leave the preset without its
        // label.
        d.drill = ReportDrill::periodAnd(QStringLiteral("货品销售明细"), QStringLiteral("/client_rpt_pf_sales_detail_by_goods_page"),
                                         {{QStringLiteral("goods_id"), QStringLiteral("goods_id")},
                                          {QStringLiteral("goods_code"), QStringLiteral("goods_code")},
                                          {QStringLiteral("goods_name"), QStringLiteral("goods_name")}});
    } else if (by == QLatin1String("salesman")) {
        d = base(key, QStringLiteral("店员批发销售分析"), QStringLiteral("店员姓名"));
        d.headerItems = items({}, salesOrders({{"salesman_name_asc", QStringLiteral("店员姓名升序")}}));
    } else {
        d = base(key, QStringLiteral("厂商批发销售分析"), QStringLiteral("厂商编号、厂商名称"));
        d.headerItems = items(one(regionPicker), salesOrders({{"supplier_code_asc", QStringLiteral("厂商编号升序")},
                                                              {"supplier_name_asc", QStringLiteral("厂商名称升序")}}));
    }
    // Footer and siblings are the same for all five reports and have to be set after the branches,
    // since each branch replaces the whole decl with the result of base().
    d.footer = salesFooter();
    d.siblings = getDropDownHeaderItems();
    return d;
}

// Takes "brand" or "goods", with goods as the fallback for other words. These pages are reached
// through the drills of the analysis reports and get no siblings, so they offer no switch to
// another report.
ReportPageDecl salesDetailDecl(const QString &by)
{
    const QString key = QStringLiteral("rpt_pf_sales_detail_by_") + by;
    ReportPageDecl d;
    if (by == QLatin1String("brand")) {
        d = base(key, QStringLiteral("品牌销售明细"), QStringLiteral("品牌"));
        d.headerItems = items(one(brandPicker), detailOrders({{"brand_asc", QStringLiteral("品牌升序")}}));
        // The brand has no separate label argument, because the value passed in is already the
        // brand's text. The goods preset below names goods_code, so that the code is shown while
        // the id is sent.
        d.presets = {{QStringLiteral("brand_id"), QStringLiteral("brand_id"), QString()}};
    } else {
        d = base(key, QStringLiteral("货品销售明细"), QStringLiteral("货品编号、品名"));
        d.headerItems = items(one(goodsPicker), detailOrders({{"goods_code_asc", QStringLiteral("货号升序")},
                                                             {"goods_name_asc", QStringLiteral("品名升序")}}));
        d.presets = {{QStringLiteral("goods_id"), QStringLiteral("goods_id"), QStringLiteral("goods_code")}};
    }
    d.footer = salesFooter();
    return d;
}

} // namespace rpt_pf_sales_analyse

// ---------------------------------------------------------------- profit

namespace rpt_pf_profit {

// Same pattern as the sales list, but in its own namespace and with profit ids, so the dropdown of
// a profit page leads to the five profit reports and not to the sales ones.
Rows getDropDownHeaderItems()
{
    return reportSiblingItems({{QStringLiteral("rpt_pf_profit_by_goods"), QStringLiteral("货品批发利润分析")},
                               {QStringLiteral("rpt_pf_profit_by_customer"), QStringLiteral("客户批发利润分析")},
                               {QStringLiteral("rpt_pf_profit_by_supplier"), QStringLiteral("厂商批发利润分析")},
                               {QStringLiteral("rpt_pf_profit_by_salesman"), QStringLiteral("店员批发利润分析")},
                               {QStringLiteral("rpt_pf_profit_by_brand"), QStringLiteral("品牌批发利润分析")}});
}

int getDropDownHeaderItemIndex(const QString &id) { return reportSiblingIndex(getDropDownHeaderItems(), id); }

// Works like salesAnalyseDecl: the word picks the branch and completes the key, and supplier is
// the untested last case. No branch sets a drill, so the profit cards lead to no detail page from
// here.
ReportPageDecl profitDecl(const QString &by)
{
    const QString key = QStringLiteral("rpt_pf_profit_by_") + by;
    ReportPageDecl d;
    if (by == QLatin1String("brand")) {
        d = base(key, QStringLiteral("品牌批发利润分析"), QStringLiteral("品牌编号、品牌名称"));
        // Brand and salesman pass {} and so have no picker between the date and the sort. Customer
        // and supplier offer the region, goods offers the brand.
        d.headerItems = items({}, profitOrders({{"brand_name_asc", QStringLiteral("品牌名称升序")}}));
    } else if (by == QLatin1String("customer")) {
        d = base(key, QStringLiteral("客户批发利润分析"), QStringLiteral("客户编号、客户名称"));
        d.headerItems = items(one(regionPicker), profitOrders(goodsSorts));
    } else if (by == QLatin1String("goods")) {
        d = base(key, QStringLiteral("货品批发利润分析"), QStringLiteral("货品编号、品名"));
        d.headerItems = items(one(brandPicker), profitOrders(goodsSorts));
    } else if (by == QLatin1String("salesman")) {
        d = base(key, QStringLiteral("店员批发利润分析"), QStringLiteral("店员姓名"));
        d.headerItems = items({}, profitOrders(goodsSorts));
    } else {
        d = base(key, QStringLiteral("厂商批发利润分析"), QStringLiteral("厂商编号、厂商名称"));
        d.headerItems = items(one(regionPicker), profitOrders(goodsSorts));
    }
    // The two totals are read from profit and fact_sales_amount. The sales reports call their
    // total fact_amount, so salesFooter() cannot stand in here.
    d.footer = ReportFooterDecl::fromCells({{QStringLiteral("利润: "), QStringLiteral("profit")},
                                            {QStringLiteral("实销额: "), QStringLiteral("fact_sales_amount")}});
    d.siblings = getDropDownHeaderItems();
    return d;
}

} // namespace rpt_pf_profit

// ---------------------------------------------------------------- receipts

namespace rpt_pf_receipt {

namespace {

// Used by the receipt summary and the receipt details, so both pages offer the same three sorts,
// starting with the largest amount.
const QList<Choice> receiptOrders{{"amount_desc", QStringLiteral("回款额降序")},
                                  {"customer_code_asc", QStringLiteral("客户编号升序")},
                                  {"customer_name_asc", QStringLiteral("客户名称升序")}};

// One total, read from amount, in place of the row of cells used by the other reports. The Raw
// form is given for the figure itself and again for the footer.
ReportFooterDecl receiptFooter()
{
    return ReportFooterDecl::replyTotals({QStringLiteral("合计:"), QStringLiteral("amount"), ReportNumForm::Raw}, ReportNumForm::Raw);
}

} // namespace

ReportPageDecl receiptSumDecl()
{
    ReportPageDecl d = base(QStringLiteral("rpt_pf_receipt_sum"), QStringLiteral("客户回款汇总"), QStringLiteral("客户编号、客户名称"));
    d.headerItems = items(one(regionPicker), receiptOrders);
    d.footer = receiptFooter();
    // Five arguments from two sources: the period and region_id come from the filter of this page,
    // customer_id from the tapped row. The details therefore open for that one customer, with the
    // region the user had already chosen.
    ReportDrill drill;
    drill.label = QStringLiteral("客户回款明细");
    drill.route = QStringLiteral("/client_rpt_pf_receipt_detail_page");
    using From = ReportDrillArg::From;
    drill.args = {{QStringLiteral("date_type"), From::Filter, QStringLiteral("date_type")},
                  {QStringLiteral("begin_date"), From::Filter, QStringLiteral("begin_date")},
                  {QStringLiteral("end_date"), From::Filter, QStringLiteral("end_date")},
                  {QStringLiteral("customer_id"), From::Row, QStringLiteral("customer_id")},
                  {QStringLiteral("region_id"), From::Filter, QStringLiteral("region_id")}};
    d.drill = drill;
    return d;
}

ReportPageDecl receiptDetailDecl()
{
    ReportPageDecl d = base(QStringLiteral("rpt_pf_receipt_detail"), QStringLiteral("客户回款明细"), QStringLiteral("客户编号、客户名称"));
    // Two pickers, region before customer, so the header has five items: date, region, customer,
    // sort and display mode.
    d.headerItems = items([] { return Rows{regionPicker(), customerPicker()}; }, receiptOrders);
    // Picks up region_id and customer_id as sent by the drill of receiptSumDecl. Both names also
    // belong to the pickers above, so a passed value starts out as the choice in the matching
    // picker.
    d.presets = {{QStringLiteral("region_id"), QStringLiteral("region_id"), QString()},
                 {QStringLiteral("customer_id"), QStringLiteral("customer_id"), QString()}};
    d.footer = receiptFooter();
    return d;
}

} // namespace rpt_pf_receipt

// ---------------------------------------------------------------- pages

using namespace rpt_pf_sales_analyse;

// The word given to the decl and the row fields given to the card have to describe the same
// report. Brand passes an empty second field because its rows are titled by the brand alone, while
// the other four pass a code and a name.
RptPfSalesAnalyseByBrandPage::RptPfSalesAnalyseByBrandPage(QWidget *parent)
    : ReportListPage(salesAnalyseDecl(QStringLiteral("brand")), ReportCards::salesAnalyse(QStringLiteral("brand"), QString()), parent) {}
RptPfSalesAnalyseByCustomerPage::RptPfSalesAnalyseByCustomerPage(QWidget *parent)
    : ReportListPage(salesAnalyseDecl(QStringLiteral("customer")),
                 ReportCards::salesAnalyse(QStringLiteral("customer_code"), QStringLiteral("customer_name")), parent) {}
RptPfSalesAnalyseByGoodsPage::RptPfSalesAnalyseByGoodsPage(QWidget *parent)
    : ReportListPage(salesAnalyseDecl(QStringLiteral("goods")),
                 ReportCards::salesAnalyse(QStringLiteral("goods_code"), QStringLiteral("goods_name")), parent) {}
RptPfSalesAnalyseBySalesmanPage::RptPfSalesAnalyseBySalesmanPage(QWidget *parent)
    : ReportListPage(salesAnalyseDecl(QStringLiteral("salesman")),
                 ReportCards::salesAnalyse(QStringLiteral("salesman_code"), QStringLiteral("salesman_name")), parent) {}
RptPfSalesAnalyseBySupplierPage::RptPfSalesAnalyseBySupplierPage(QWidget *parent)
    : ReportListPage(salesAnalyseDecl(QStringLiteral("supplier")),
                 ReportCards::salesAnalyse(QStringLiteral("supplier_code"), QStringLiteral("supplier_name")), parent) {}
// The third argument of salesDetail is the label for the card's own field: the brand for one page,
// the goods code for the other.
RptPfSalesDetailByBrandPage::RptPfSalesDetailByBrandPage(QWidget *parent)
    : ReportListPage(salesDetailDecl(QStringLiteral("brand")),
                 ReportCards::salesDetail(QStringLiteral("brand"), QString(), QStringLiteral("品牌")), parent) {}
RptPfSalesDetailByGoodsPage::RptPfSalesDetailByGoodsPage(QWidget *parent)
    : ReportListPage(salesDetailDecl(QStringLiteral("goods")),
                 ReportCards::salesDetail(QStringLiteral("goods_code"), QStringLiteral("goods_name"), QStringLiteral("货号")), parent) {}

using rpt_pf_profit::profitDecl;

// Profit rows have separate brand_code and brand_name fields, unlike the sales rows with their
// single brand. profitDecl is brought in by name: a using directive for its whole namespace would
// make an unqualified getDropDownHeaderItems() ambiguous in this part of the file.
RptPfProfitByBrandPage::RptPfProfitByBrandPage(QWidget *parent)
    : ReportListPage(profitDecl(QStringLiteral("brand")), ReportCards::profit(QStringLiteral("brand_code"), QStringLiteral("brand_name")), parent) {}
RptPfProfitByCustomerPage::RptPfProfitByCustomerPage(QWidget *parent)
    : ReportListPage(profitDecl(QStringLiteral("customer")),
                 ReportCards::profit(QStringLiteral("customer_code"), QStringLiteral("customer_name")), parent) {}
RptPfProfitByGoodsPage::RptPfProfitByGoodsPage(QWidget *parent)
    : ReportListPage(profitDecl(QStringLiteral("goods")), ReportCards::profit(QStringLiteral("goods_code"), QStringLiteral("goods_name")), parent) {}
RptPfProfitBySalesmanPage::RptPfProfitBySalesmanPage(QWidget *parent)
    : ReportListPage(profitDecl(QStringLiteral("salesman")),
                 ReportCards::profit(QStringLiteral("salesman_code"), QStringLiteral("salesman_name")), parent) {}
RptPfProfitBySupplierPage::RptPfProfitBySupplierPage(QWidget *parent)
    : ReportListPage(profitDecl(QStringLiteral("supplier")),
                 ReportCards::profit(QStringLiteral("supplier_code"), QStringLiteral("supplier_name")), parent) {}

// These two take no word, as each receipt report has a decl function of its own. They are called
// with their namespace because it is not opened here.
RptPfReceiptSumPage::RptPfReceiptSumPage(QWidget *parent)
    : ReportListPage(rpt_pf_receipt::receiptSumDecl(), ReportCards::receiptSum(), parent) {}
RptPfReceiptDetailPage::RptPfReceiptDetailPage(QWidget *parent)
    : ReportListPage(rpt_pf_receipt::receiptDetailDecl(), ReportCards::receiptDetail(), parent) {}

// Registers builders for fourteen routes without creating a page. It has to run before a drill or
// a dropdown entry is used, since these name their target by a route or id string that the
// compiler cannot check.
void registerReportPages()
{
    // fromLatin1 is enough because the routes are plain ASCII. Each builder makes the page without
    // a parent, so ownership passes to the code that calls it.
    auto add = [](const char *route, std::function<Page *()> build) { routes::registerPage(QString::fromLatin1(route), std::move(build)); };
    add("/client_rpt_pf_sales_analyse_by_brand_page", [] { return static_cast<Page *>(new RptPfSalesAnalyseByBrandPage()); });
    add("/client_rpt_pf_sales_analyse_by_customer_page", [] { return static_cast<Page *>(new RptPfSalesAnalyseByCustomerPage()); });
    add("/client_rpt_pf_sales_analyse_by_goods_page", [] { return static_cast<Page *>(new RptPfSalesAnalyseByGoodsPage()); });
    add("/client_rpt_pf_sales_analyse_by_salesman_page", [] { return static_cast<Page *>(new RptPfSalesAnalyseBySalesmanPage()); });
    add("/client_rpt_pf_sales_analyse_by_supplier_page", [] { return static_cast<Page *>(new RptPfSalesAnalyseBySupplierPage()); });
    // The two sales detail routes are spelled out again in the drills of salesAnalyseDecl, and the
    // receipt detail route in receiptSumDecl. Renaming one here without the other would leave its
    // button pointing at an unregistered route.
    add("/client_rpt_pf_sales_detail_by_brand_page", [] { return static_cast<Page *>(new RptPfSalesDetailByBrandPage()); });
    add("/client_rpt_pf_sales_detail_by_goods_page", [] { return static_cast<Page *>(new RptPfSalesDetailByGoodsPage()); });
    add("/client_rpt_pf_profit_by_brand_page", [] { return static_cast<Page *>(new RptPfProfitByBrandPage()); });
    add("/client_rpt_pf_profit_by_customer_page", [] { return static_cast<Page *>(new RptPfProfitByCustomerPage()); });
    add("/client_rpt_pf_profit_by_goods_page", [] { return static_cast<Page *>(new RptPfProfitByGoodsPage()); });
    add("/client_rpt_pf_profit_by_salesman_page", [] { return static_cast<Page *>(new RptPfProfitBySalesmanPage()); });
    add("/client_rpt_pf_profit_by_supplier_page", [] { return static_cast<Page *>(new RptPfProfitBySupplierPage()); });
    add("/client_rpt_pf_receipt_sum_page", [] { return static_cast<Page *>(new RptPfReceiptSumPage()); });
    add("/client_rpt_pf_receipt_detail_page", [] { return static_cast<Page *>(new RptPfReceiptDetailPage()); });
}
