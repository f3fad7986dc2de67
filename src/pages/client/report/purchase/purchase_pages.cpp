/*
 * Builds the purchase report pages from data. For each report it fills a ReportPageDecl (key,
 * title, search hint, header items, sorts, footer, presets) and a card factory that turns one row
 * of the page state into a card. The page constructors hand both to ReportListPage and must use
 * the same Kind or inbound flag for the two. Navigation depends on matching names: a summary
 * card's drills send arguments that the presets of a detail page or bill list pick up, and their
 * route strings are repeated in registerPurchaseReportPages, so these places have to change
 * together.
 */
#include "pages/client/report/purchase/purchase_pages.h"

#include "pages/routes/route_table.h"

namespace rpt_purchase_analyse {

namespace {

using ReportItems::Choice;
using Block = ReportCardBlock;
using Line = ReportCardLine;


QString comma(const Row &row, const char *key) { return reportNumText(rowValue(row, key), ReportNumForm::Comma3); }

// Tells a null value from a present one, so a supplier without a first purchase date gets " - "
// while an empty string in the row stays as it is. rankText applies the same test to the rank.
QString textOrDash(const Row &row, const char *key)
{
    const Row &v = rowValue(row, key);
    return v.is_null() ? QStringLiteral(" - ") : jsonText(v);
}

// Two figures side by side: the first takes the free width, the second at least 150.
Block twoData(QList<std::pair<Line, Line>> rows, Block::Style style = Block::Style::Normal)
{
    // Turns the list of pairs into two columns: rows {(a, b), (c, d)} give {a, c} and {b, d}. Both
    // columns grow by one line per pair, so figures that belong together keep the same index.
    Block b;
    b.layout = Block::Layout::TwoData;
    b.style = style;
    // Both columns have to exist before the loop, which appends through the fixed indexes 0 and 1.
    b.columns = {{}, {}};
    for (auto &[left, right] : rows) {
        b.columns[0].append(left);
        b.columns[1].append(right);
    }
    return b;
}

// Adds the ": " itself, so callers pass the bare label: line("净采购数", "12") gives the label "净采购数:
// " and the value "12". A label that already ends in a colon would show two.
Line line(const QString &label, const QString &value) { return {label + QStringLiteral(": "), value}; }

// Puts the four common sorts before the report's own, which keeps amount_desc at index 0, the
// orderDefault that items() uses when its caller gives none. With the two supplier sorts appended
// the list has six entries, the own ones at 4 and 5.
QList<Choice> amountOrders(QList<Choice> own)
{
    QList<Choice> o{{"amount_desc", QStringLiteral("金额降序")},
                    {"amount_asc", QStringLiteral("金额升序")},
                    {"quantity_desc", QStringLiteral("数量降序")},
                    {"quantity_asc", QStringLiteral("数量升序")}};
    return o + own;
}

// These two constants are shared by several sort lists and are set up during static
// initialization, so the decl functions should not be called from another file's static
// initializers.
const Choice supplierCode{"supplier_code_asc", QStringLiteral("供应商编号升序")};
const Choice supplierName{"supplier_name_asc", QStringLiteral("供应商名称升序")};

// The brand and goods summaries pass {} for `pickers`, which becomes an empty std::function and is
// handed on unchanged. orderDefault points into `orders`, so inserting a sort before that position
// changes which one it selects.
std::function<Row()> items(std::function<Rows()> pickers, QList<Choice> orders, int orderDefault = 0)
{
    return ReportItems::dateOwnOrderDisplay(std::move(pickers), std::move(orders), orderDefault);
}

ReportPageDecl base(const QString &key, const QString &title, const QString &hint)
{
    // Returns a whole new decl, which the callers assign over theirs. Anything set before that
    // assignment is lost, so headerItems and presets are filled in afterwards.
    ReportPageDecl d;
    d.key = key;
    d.appId = QString(); // no app id: app_id "" and the shared "__list_order_type_"
    d.title = title;
    d.searchHint = hint;
    d.footer = ReportFooterDecl::plainCells({{QStringLiteral("数量: "), QStringLiteral("quantity")}, {QStringLiteral("金额: "), QStringLiteral("amount")}});
    return d;
}

// Both callers pass an empty object as the filter, so the brand list is asked for without the
// enabledFilter() that the goods and supplier pickers of this file use.
Row brandPicker(const Row &filter)
{
    return ReportItems::pickerItem(QStringLiteral("brand_id"), QStringLiteral("全部品牌"), QStringLiteral("/client_brand_list"), filter);
}

} // namespace

ReportPageDecl analyseDecl(Kind kind)
{
    // The switch has no default and each Kind has its own case. A new Kind without a case would
    // come back as a default-constructed decl, with no key, title or header items.
    ReportPageDecl d;
    switch (kind) {
    case Kind::Supplier:
        d = base(QStringLiteral("rpt_purchase_analyse"), QStringLiteral("采购汇总报表"), QStringLiteral("供应商编号、供应商名称"));
        // The pickers sit in a lambda, so they are built when the header items are asked for and
        // not when the page is declared.
        d.headerItems = items(
            [] {
                return Rows{ReportItems::pickerItem(QStringLiteral("supplier_group_id"), QStringLiteral("全部组"),
                                                    QStringLiteral("/client_supplier_group_list"), Row::object()),
                            brandPicker(Row::object())};
            },
            amountOrders({supplierCode, supplierName}));
        break;
    case Kind::Brand:
        d = base(QStringLiteral("rpt_purchase_brand_analyse"), QStringLiteral("品牌采购汇总报表"), QStringLiteral("品牌"));
        d.headerItems = items({}, amountOrders({{"brand_asc", QStringLiteral("品牌升序")}}));
        break;
    case Kind::BrandDetail:
        d = base(QStringLiteral("rpt_purchase_brand_detail"), QStringLiteral("品牌采购明细报表"), QStringLiteral("品牌"));
        // The detail reports do not use amountOrders: their list begins with bill_date_desc, which
        // therefore is the entry at the default index 0.
        d.headerItems = items([] { return Rows{brandPicker(Row::object())}; },
                              {{"bill_date_desc", QStringLiteral("日期降序")}, {"brand_asc", QStringLiteral("品牌升序")}, supplierCode, supplierName});
        // The brand card passes its row's brand text: shown and sent as it is.
        d.presets = {{QStringLiteral("brand_id"), QStringLiteral("brand_id"), QString()}};
        break;
    case Kind::Goods:
        d = base(QStringLiteral("rpt_purchase_goods_analyse"), QStringLiteral("货品采购汇总报表"), QStringLiteral("货品"));
        d.headerItems = items({}, amountOrders({{"goods_asc", QStringLiteral("货品升序")}}));
        break;
    case Kind::GoodsDetail:
        d = base(QStringLiteral("rpt_purchase_goods_detail"), QStringLiteral("货品采购明细报表"), QStringLiteral("货品编号、品名"));
        d.headerItems = items(
            [] {
                Row args = Row::object();
                // onlySelect goes to the goods list as a page argument, apart from the filter made
                // by enabledFilter(). The "code" before it names the field that a picked goods
                // shows.
                args["onlySelect"] = true;
                return Rows{ReportItems::pickerItem(QStringLiteral("goods_id"), QStringLiteral("全部货品"), QStringLiteral("/client_goods_list"),
                                                    ReportItems::enabledFilter(), QStringLiteral("code"), args)};
            },
            {{"bill_date_desc", QStringLiteral("日期降序")},
             {"goods_code_asc", QStringLiteral("货号升序")},
             {"goods_name_asc", QStringLiteral("品名升序")},
             supplierCode,
             supplierName});
        // The goods card passes id, code and name: the id is sent, the code shown (as a picked
        // goods shows it), not the id.
        d.presets = {{QStringLiteral("goods_id"), QStringLiteral("goods_id"), QStringLiteral("goods_code")}};
        break;
    }
    return d;
}

ReportPageDecl billListDecl(bool inbound)
{
    // The two lists differ in key, title and detail route. Search hint, picker, sorts and preset
    // are common, so a change to one of those affects both.
    ReportPageDecl d = inbound ? base(QStringLiteral("rpt_purchase_inbound_bill"), QStringLiteral("采购收货单"), QStringLiteral("单号、供应商编号、供应商名称"))
                               : base(QStringLiteral("rpt_purchase_return_bill"), QStringLiteral("采购退货单"), QStringLiteral("单号、供应商编号、供应商名称"));
    // The closing 1 is the default sort: counted from zero it is bill_date_desc, so the newest
    // bills come first. Adding a sort at the head of the list means raising this number.
    d.headerItems = items(
        [] {
            return Rows{ReportItems::pickerItem(QStringLiteral("supplier_id"), QStringLiteral("全部供应商"), QStringLiteral("/client_supplier_list"),
                                                ReportItems::enabledFilter(), QStringLiteral("code"))};
        },
        {{"bill_date_asc", QStringLiteral("开单日期升序")},
         {"bill_date_desc", QStringLiteral("开单日期降序")},
         {"sales_amount_desc", QStringLiteral("结算额降序")},
         {"sales_amount_asc", QStringLiteral("结算额升序")},
         supplierCode,
         supplierName,
         {"bill_code_asc", QStringLiteral("单据编号升序")}},
        1);
    // The supplier card passes supplier_id and supplier_code: the code is shown ("" without one).
    ReportArgPreset supplier{QStringLiteral("supplier_id"), QStringLiteral("supplier_id"), QStringLiteral("supplier_code")};
    supplier.idAsLabel = false;
    d.presets = {supplier};
    // The cards take their tap route from the same billRoute(), so page and card cannot point at
    // different bill pages.
    d.detailRoute = billRoute(inbound);
    return d;
}

// These routes end in "_bill_detail_page" and open one bill. The lists themselves are registered
// under names ending in "_bill_list_page".
QString billRoute(bool inbound)
{
    return inbound ? QStringLiteral("/client_rpt_purchase_inbound_bill_detail_page") : QStringLiteral("/client_rpt_purchase_return_bill_detail_page");
}

QString rankText(const Row &row)
{
    const Row &v = rowValue(row, "ordidx");
    return v.is_null() ? QStringLiteral(" - ") : jsonText(v);
}

QString analyseTitle(Kind kind, const Row &row)
{
    switch (kind) {
    case Kind::Brand:
        return rowText(row, "brand");
    case Kind::Goods:
        return rowText(row, "goods_id") + QLatin1Char(' ') + rowText(row, "goods_name");
    // Besides the supplier summary, the brand and goods details also end up here and are titled
    // with the supplier's name. Their brand or goods code appears as a figure in the card instead.
    default:
        return rowText(row, "supplier_name");
    }
}

ReportCardContent analyseContent(Kind kind, const Row &row, bool folded)
{
    // Blocks are appended from top to bottom. The first one is shown in both states, so whatever
    // has to stay visible on a folded card belongs before the early return.
    ReportCardContent out;
    QList<std::pair<Line, Line>> figures;
    // On the detail cards this pair comes before the net figures in the same block, which then has
    // two rows. The summary cards have one.
    if (kind == Kind::BrandDetail || kind == Kind::GoodsDetail)
        figures.append({line(QStringLiteral("日期"), rowText(row, "bill_date")),
                        kind == Kind::BrandDetail ? line(QStringLiteral("品牌"), rowText(row, "brand"))
                                                  : line(QStringLiteral("货号"), rowText(row, "goods_code"))});
    figures.append({line(QStringLiteral("净采购数"), comma(row, "quantity")), line(QStringLiteral("净采购额"), comma(row, "amount"))});
    out.append(twoData(figures));
    if (folded)
        return out;
    out.append(twoData({{line(QStringLiteral("收货数量"), comma(row, "inbound_quantity")), line(QStringLiteral("收货金额"), comma(row, "inbound_amount"))},
                        {line(QStringLiteral("退货数量"), comma(row, "outbound_quantity")), line(QStringLiteral("退货金额"), comma(row, "outbound_amount"))}},
                       Block::Style::Secondary));
    if (kind == Kind::Supplier) {
        out.append(twoData({{line(QStringLiteral("最早采购日期"), textOrDash(row, "first_inbound_date")),
                             line(QStringLiteral("最近采购日期"), textOrDash(row, "last_inbound_date"))}},
                           Block::Style::Small));
        // Layout and style are left at the Block defaults, with a single column of one line. The
        // label is written with its own ": " because it does not go through line().
        Block debt;
        debt.columns = {{{QStringLiteral("累计应付欠款: "), comma(row, "payable_money")}}};
        out.append(debt);
    }
    return out;
}

// The first name of each argument is what the target page receives, the last is the field it is
// read from. From::Row reads the tapped card's row, From::Filter the filter of the current page.
QList<ReportDrill> analyseDrills(Kind kind)
{
    using From = ReportDrillArg::From;
    switch (kind) {
    case Kind::Supplier: {
        // Takes nothing from the filter, so the payable check opens for the supplier without the
        // period chosen on this page.
        ReportDrill payable{QStringLiteral("应付对账单"), QStringLiteral("/client_payable_check"),
                            {{QStringLiteral("supplier_id"), From::Row, QStringLiteral("supplier_id")},
                             {QStringLiteral("supplier_code"), From::Row, QStringLiteral("supplier_code")},
                             {QStringLiteral("supplier_name"), From::Row, QStringLiteral("supplier_name")}}};
        // Shared by both bill lists. supplier_id and supplier_code have to keep these names, as
        // the preset in billListDecl looks them up, and the three date arguments carry the chosen
        // period over.
        const QList<ReportDrillArg> billArgs{{QStringLiteral("date_type"), From::Filter, QStringLiteral("date_type")},
                                             {QStringLiteral("supplier_id"), From::Row, QStringLiteral("supplier_id")},
                                             {QStringLiteral("supplier_code"), From::Row, QStringLiteral("supplier_code")},
                                             {QStringLiteral("begin_date"), From::Filter, QStringLiteral("begin_date")},
                                             {QStringLiteral("end_date"), From::Filter, QStringLiteral("end_date")}};
        return {payable,
                {QStringLiteral("采购收货单"), QStringLiteral("/client_rpt_purchase_inbound_bill_list_page"), billArgs},
                {QStringLiteral("采购退货单"), QStringLiteral("/client_rpt_purchase_return_bill_list_page"), billArgs}};
    }
    case Kind::Brand:
        // The argument is called brand_id but is filled from the row's brand field, so the detail
        // page receives the brand's text.
        return {ReportDrill::periodAnd(QStringLiteral("品牌采购明细"), QStringLiteral("/client_rpt_purchase_brand_detail_page"),
                                       {{QStringLiteral("brand_id"), QStringLiteral("brand")}})};
    case Kind::Goods:
        return {ReportDrill::periodAnd(QStringLiteral("货品采购明细"), QStringLiteral("/client_rpt_purchase_goods_detail_page"),
                                       {{QStringLiteral("goods_id"), QStringLiteral("goods_id")},
                                        {QStringLiteral("goods_code"), QStringLiteral("goods_code")},
                                        {QStringLiteral("goods_name"), QStringLiteral("goods_name")}})};
    default:
        return {};
    }
}

ReportCardFactory analyseCard(Kind kind)
{
    return [kind](const ReportPageState &state, int index, const Row &filter) {
        // A copy, and the lambdas below capture it by value too, so folding the card or pressing a
        // drill later does not depend on the state's data still being the same. The index is not
        // checked, so it must lie within datas().
        const Row row = state.datas()[size_t(index)];
        ReportFoldCardDecl d;
        d.title = analyseTitle(kind, row);
        d.rank = rankText(row);
        d.folded = reportCardStartsFolded(ReportFoldStart::FoldedWhenFold, filter);
        // The content is a function of the fold state: it can be called again with the other
        // value, and analyseContent then builds the blocks anew from the captured row.
        d.content = [kind, row](bool folded) { return analyseContent(kind, row, folded); };
        const QList<ReportDrill> drills = analyseDrills(kind);
        // For the two detail kinds the list is empty and d.actions stays unset, so the card has no
        // button row at all instead of an empty one.
        if (!drills.isEmpty())
            d.actions = [drills, filter, row] { return reportDrillRow(drills, filter, row); };
        return d;
    };
}

BillStripCardTexts billCardTexts(bool inbound, const Row &row)
{
    BillStripCardTexts t;
    t.title = rowText(row, "code");
    t.titleRight = rowText(row, "supplier_name");
    t.date = rowText(row, "bill_date");
    t.foldQuantityLabel = inbound ? QStringLiteral("收货数: ") : QStringLiteral("退货数: ");
    t.foldAmountLabel = QStringLiteral("结算额: ");
    // Quantity and amount are passed on as raw row values, not as text like the fields around
    // them, so their formatting is left to the card.
    t.quantity = rowValue(row, "quantity");
    t.amount = rowValue(row, "amount");
    const Row &goods = rowValue(row, "goods");
    // A missing, null or otherwise unsuitable goods value is replaced by an empty array, so the
    // card can rely on getting an array.
    t.goods = goods.is_array() ? goods : Row::array();
    t.bottomLeft = rowText(row, "salesman_name");
    return t;
}

ReportDataCardFactory billCard(bool inbound)
{
    return [inbound](const ReportPageState &state, int index, const Row &filter) -> DataCardBase * {
        const Row &row = state.datas()[size_t(index)];
        Row settings = Row::object();
        Row tap = Row::object();
        // The settings are JSON and take a std::string, hence toStd(). The finished object is
        // {"onTap": {"route": ..., "arguments": {"id": ...}}}.
        tap["route"] = toStd(billRoute(inbound));
        Row args = Row::object();
        args["id"] = rowValue(row, "id"); // as the row gives it
        tap["arguments"] = args;
        settings["onTap"] = tap;
        // Folded on "fold" like the analysis cards, so the display item works on the bill lists too.
        return BillStripDataCard::make(billCardTexts(inbound, row), settings, filter);
    };
}

} // namespace rpt_purchase_analyse

using namespace rpt_purchase_analyse;

// In each of these constructors the Kind appears twice and must be the same. A mismatch would
// still compile but would put, for example, goods titles on rows of the brand report.
RptPurchaseAnalysePage::RptPurchaseAnalysePage(QWidget *parent)
    : ReportListPage(analyseDecl(Kind::Supplier), analyseCard(Kind::Supplier), parent) {}
RptPurchaseBrandAnalysePage::RptPurchaseBrandAnalysePage(QWidget *parent)
    : ReportListPage(analyseDecl(Kind::Brand), analyseCard(Kind::Brand), parent) {}
RptPurchaseBrandDetailPage::RptPurchaseBrandDetailPage(QWidget *parent)
    : ReportListPage(analyseDecl(Kind::BrandDetail), analyseCard(Kind::BrandDetail), parent) {}
RptPurchaseGoodsAnalysePage::RptPurchaseGoodsAnalysePage(QWidget *parent)
    : ReportListPage(analyseDecl(Kind::Goods), analyseCard(Kind::Goods), parent) {}
RptPurchaseGoodsDetailPage::RptPurchaseGoodsDetailPage(QWidget *parent)
    : ReportListPage(analyseDecl(Kind::GoodsDetail), analyseCard(Kind::GoodsDetail), parent) {}
// Here the flag plays the part of Kind: true for receiving and false for return bills, the same in
// both calls.
RptPurchaseInboundBillListPage::RptPurchaseInboundBillListPage(QWidget *parent)
    : ReportListPage(billListDecl(true), billCard(true), parent) {}
RptPurchaseReturnBillListPage::RptPurchaseReturnBillListPage(QWidget *parent)
    : ReportListPage(billListDecl(false), billCard(false), parent) {}

void registerPurchaseReportPages()
{
    // Stores a builder for each route, so a page is created when its route is opened and not here.
    // The pages are made without a parent, so whoever calls the builder has to take over the
    // pointer.
    auto add = [](const char *route, std::function<Page *()> build) { routes::registerPage(QString::fromLatin1(route), std::move(build)); };
    add("/client_rpt_purchase_analyse_page", [] { return static_cast<Page *>(new RptPurchaseAnalysePage()); });
    add("/client_rpt_purchase_brand_analyse_page", [] { return static_cast<Page *>(new RptPurchaseBrandAnalysePage()); });
    add("/client_rpt_purchase_brand_detail_page", [] { return static_cast<Page *>(new RptPurchaseBrandDetailPage()); });
    add("/client_rpt_purchase_goods_analyse_page", [] { return static_cast<Page *>(new RptPurchaseGoodsAnalysePage()); });
    add("/client_rpt_purchase_goods_detail_page", [] { return static_cast<Page *>(new RptPurchaseGoodsDetailPage()); });
    add("/client_rpt_purchase_inbound_bill_list_page", [] { return static_cast<Page *>(new RptPurchaseInboundBillListPage()); });
    add("/client_rpt_purchase_return_bill_list_page", [] { return static_cast<Page *>(new RptPurchaseReturnBillListPage()); });
}
