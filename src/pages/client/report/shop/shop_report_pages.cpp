/*
 * Builds five report pages on shops and salesmen from two parts each: a ReportPageDecl that says
 * what can be filtered, sorted and totalled, and a card factory that draws one row. The salesman
 * reports describe their cards as blocks of labelled figures, while the bill, shop and member
 * reports fill a settings object for a ready dashboard card. Derived figures such as the average
 * per bill are worked out here from the row's own fields. The page constructors near the end join
 * declaration and factory, and registerShopReportPages ties each page to its route.
 */
#include "pages/client/report/shop/shop_report_pages.h"

#include "pages/routes/route_table.h"
#include "utils/http/http_util.h"
#include "utils/session/app_util.h"
#include "utils/text/decimal.h"
#include "widgets/cards/dashboard_cards.h"

#include <QPointer>

namespace rpt_shop_reports {

namespace {

using ReportItems::Choice;
using Block = ReportCardBlock;
using Line = ReportCardLine;


// Shared by the shop, region and brand pickers, so a change here narrows or widens all three.
Row enabled() { return ReportItems::enabledFilter(); }

// Used for the folded line and the two large amounts; the small columns of an open card go through
// plain.
QString comma(const Row &row, const char *key) { return reportNumText(rowValue(row, key), ReportNumForm::Comma3); }
QString plain(const Row &row, const char *key) { return reportNumText(rowValue(row, key), ReportNumForm::NumValue); }

// a / b rounded to two decimals and grouped; "- " for b = 0.
QString ratio(const Row &row, const char *numerator, const char *divisor)
{
    // The divisor is tested as a decimal before any division, so a report row without bills or
    // pieces shows a dash in place of a number.
    const Decimal b = Decimal::fromRow(rowValue(row, divisor));
    if (b.isZero())
        return QStringLiteral("- ");
    // Two guard digits, then one rounding: the cut quotient never moves a half.
    const Decimal q = Decimal::fromRow(rowValue(row, numerator)).divide(b, 12).rounded(2);
    // The rounding is done while the value is still decimal; only then is its text parsed, as
    // reportNumText takes a Row. 1000000 over 3 becomes 333333.33 and is shown as "333,333.33".
    Row value = Row::parse(q.toStdString());
    return reportNumText(value, ReportNumForm::Comma3);
}

Row shopModeItem()
{
    // The id "shop_mode" is repeated in the choicePresets of the reports that use this item;
    // rename them together.
    Row item = ReportItems::choiceItem(QStringLiteral("shop_mode"),
                                       {{-1, QStringLiteral("所有店铺")}, {1, QStringLiteral("自营店铺")}, {2, QStringLiteral("加盟店铺")}});
    item["name"] = "全部"; // before a choice; -1 itself reads 所有店铺
    return item;
}

Row shopPicker()
{
    // The id "shop_id" is also what shopPreset names and what reportUiShopItem searches for, so
    // the three have to agree.
    return ReportItems::pickerItem(QStringLiteral("shop_id"), QStringLiteral("全部店铺"), QStringLiteral("/client_shop_list"), enabled(),
                                   QStringLiteral("code"));
}

Row regionPicker()
{
    return ReportItems::pickerItem(QStringLiteral("region_id"), QStringLiteral("全部区域"), QStringLiteral("/client_region_list"), enabled());
}

Row brandPicker()
{
    return ReportItems::pickerItem(QStringLiteral("brand_id"), QStringLiteral("全部品牌"), QStringLiteral("/client_brand_list"), enabled());
}

// The sort keys are the same in each report that uses this list. The salesman reports change only
// the labels of the last two: shop_code_asc reads 导购编号升序 there.
QList<Choice> salesOrders(const QString &codeLabel, const QString &nameLabel)
{
    return {{"sales_amount_desc", QStringLiteral("销售额降序")}, {"sales_amount_asc", QStringLiteral("销售额升序")},
            {"sales_quantity_desc", QStringLiteral("数量降序")},  {"sales_quantity_asc", QStringLiteral("数量升序")},
            {"shop_code_asc", codeLabel},                       {"shop_name_asc", nameLabel}};
}

// `own` supplies the report's own filter items and may be an empty function when it has none. It
// is a function and not a list, so the items are made when it is called, not when the declaration
// is built.
std::function<Row()> items(std::function<Rows()> own, QList<Choice> orders, int orderDefault = 0)
{
    return ReportItems::dateOwnOrderDisplay(std::move(own), std::move(orders), orderDefault);
}

// Fills what the five declarations have in common. appId is emptied here, so a report that wants
// one has to set it after this call.
ReportPageDecl base(const QString &key, const QString &title, const QString &hint)
{
    ReportPageDecl d;
    d.key = key;
    d.appId = QString();
    d.title = title;
    d.searchHint = hint;
    return d;
}

// Only for reports whose header has the shop picker, since it is that item the preset fills.
ReportArgPreset shopPreset()
{
    ReportArgPreset p{QStringLiteral("shop_id"), QStringLiteral("shop_id"), QStringLiteral("shop_code")};
    p.idAsLabel = false; // without a code the item shows ""
    return p;
}

ReportFooterDecl retailFooter()
{
    // The second string of each cell is the name of a totals field, the first its label. Only the
    // reports with retail figures use this footer; amountFooter does without nongiveawayqty.
    return ReportFooterDecl::fromCells({{QStringLiteral("非赠送数:"), QStringLiteral("nongiveawayqty")},
                                        {QStringLiteral("销售数:"), QStringLiteral("quantity")},
                                        {QStringLiteral("销售额:"), QStringLiteral("sales_amount")}});
}

ReportFooterDecl amountFooter()
{
    return ReportFooterDecl::plainCells({{QStringLiteral("数量: "), QStringLiteral("quantity")}, {QStringLiteral("金额: "), QStringLiteral("sales_amount")}});
}

// In the report interface the shop item is a choice between all shops and the route's shop, and
// there is none without a route shop.
void reportUiShopItem(Row &list, const Row &args)
{
    // Outside the report interface the list stays as it was built, with the normal shop picker.
    // The list is changed in place.
    if (!AppUtil::isReportUI() || !list.is_array())
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (rowText(list[i], "id") != QLatin1String("shop_id"))
            continue;
        Row item = ReportItems::routeShopChoice(args);
        // No route shop means no item at all. Erasing inside the loop is harmless because the
        // function returns right after it, so the shifted indexes are never used.
        if (item.is_null())
            list.erase(i);
        else
            list[i] = std::move(item);
        return;
    }
}

} // namespace

// Three ratios over the same row. With sales_amount 1200, bill_count 8 and quantity 20 the amount
// per bill is 150, the amount per piece 60 and the pieces per bill 2.5. Each gives the dash of
// ratio when its divisor is zero.
QString kedanjiaText(const Row &row) { return ratio(row, "sales_amount", "bill_count"); }
QString jiandanjiaText(const Row &row) { return ratio(row, "sales_amount", "quantity"); }
QString liandailvText(const Row &row)
{
    // A value sent by the server wins, even a 0, because only null counts as absent. The quotient
    // is the fallback for rows without the field.
    const Row &server = rowValue(row, "liandailv");
    if (!server.is_null())
        return reportNumText(server, ReportNumForm::NumValue);
    return ratio(row, "quantity", "bill_count");
}

// Gives "Name(07)" for a code "07", and the bare name without brackets when the code is empty.
QString salesmanTitle(const Row &row)
{
    QString t = rowText(row, "salesman_name");
    const QString code = rowText(row, "salesman_code");
    if (!code.isEmpty())
        t += QLatin1Char('(') + code + QLatin1Char(')');
    return t;
}

// Builds the card's body for one fold state; it is called again with the other value when the card
// is folded or opened. cardType 0 puts the salesman's shop on top in both states.
ReportCardContent salesmanContent(const Row &row, int cardType, bool showNongiveawayqty, bool folded)
{
    ReportCardContent out;
    if (cardType == 0) {
        Block shop;
        shop.style = Block::Style::Small;
        shop.columns = {{{QStringLiteral("所属店铺: "), rowText(row, "sm_shop_name")}}};
        out.append(shop);
    }
    // The folded card is a single row of three equal columns, or four with the non-gift quantity,
    // and ends here so that none of the large blocks follow.
    if (folded) {
        Block one;
        one.layout = Block::Layout::Equal;
        one.columns.append({{QStringLiteral("销售额: "), comma(row, "sales_amount")}});
        if (showNongiveawayqty)
            one.columns.append({{QStringLiteral("非赠送: "), comma(row, "nongiveawayqty")}});
        one.columns.append({{QStringLiteral("数量: "), comma(row, "quantity")}});
        one.columns.append({{QStringLiteral("客单价: "), kedanjiaText(row)}});
        out.append(one);
        return out;
    }
    Block big;
    big.style = Block::Style::Large;
    big.columns = {{{QStringLiteral("销售金额(元)"), comma(row, "sales_amount")}, {QStringLiteral("预计收入(元)"), comma(row, "refer_money")}}};
    out.append(big);
    Block small;
    small.layout = Block::Layout::Equal;
    small.style = Block::Style::Secondary;
    // Each inner list is one column, read from top to bottom, so the first column holds 数量 above
    // 总单数.
    small.columns = {{{QStringLiteral("数量:"), plain(row, "quantity")}, {QStringLiteral("总单数: "), plain(row, "bill_count")}},
                     {{QStringLiteral("客单价: "), kedanjiaText(row)}, {QStringLiteral("平均折扣:"), plain(row, "avg_discount")}},
                     {{QStringLiteral("件单价: "), jiandanjiaText(row)}, {QStringLiteral("连带率: "), liandailvText(row)}}};
    if (showNongiveawayqty) {
        // The extra figure makes the first column three lines long. The other two get an empty
        // line each so that all columns keep the same height and their lines stay level.
        small.columns[0].append({QStringLiteral("非赠送量:"), plain(row, "nongiveawayqty")});
        small.columns[1].append(ReportCardLine{});
        small.columns[2].append(ReportCardLine{});
    }
    out.append(small);
    return out;
}

ReportCardFactory salesmanCard(int cardType, bool showNongiveawayqty)
{
    return [cardType, showNongiveawayqty](const ReportPageState &state, int index, const Row &filter) {
        // A copy, not a reference: the content function below keeps the row and may run after the
        // list has been reloaded and its rows replaced.
        const Row row = state.datas()[size_t(index)];
        ReportFoldCardDecl d;
        d.title = salesmanTitle(row);
        const Row &rank = rowValue(row, "ordidx");
        // The rank is the server's ordidx as sent, not the position in the list, so it stays right
        // under any sort order. Rows without one show a dash.
        d.rank = rank.is_null() ? QStringLiteral(" - ") : jsonText(rank);
        d.folded = reportCardStartsFolded(ReportFoldStart::FoldedWhenFold, filter);
        d.content = [row, cardType, showNongiveawayqty](bool folded) { return salesmanContent(row, cardType, showNongiveawayqty, folded); };
        return d;
    };
}

ReportPageDecl salesmanDecl()
{
    ReportPageDecl d = base(QStringLiteral("rpt_salesman_analyse"), QStringLiteral("导购业绩报表"), QStringLiteral("导购编号、导购姓名"));
    d.headerItems = items([] { return Rows{shopPicker()}; }, salesOrders(QStringLiteral("导购编号升序"), QStringLiteral("导购姓名升序")));
    d.presets = {shopPreset()};
    d.footer = retailFooter();
    return d;
}

// The wholesale report has no shop picker, hence the empty function for its own items and no shop
// preset.
ReportPageDecl salesmanPfDecl()
{
    ReportPageDecl d = base(QStringLiteral("rpt_salesman_pf_analyse"), QStringLiteral("批发销售员业绩报表"), QStringLiteral("编号、姓名"));
    d.headerItems = items({}, salesOrders(QStringLiteral("编号升序"), QStringLiteral("姓名升序")));
    d.footer = amountFooter();
    return d;
}

ReportPageDecl shopBillDecl()
{
    ReportPageDecl d = base(QStringLiteral("rpt_shop_bill_sales"), QStringLiteral("店铺零售单"), QStringLiteral("单号、店铺编号、店铺名称"));
    // The 1 after the orders is orderDefault, which the other reports leave at 0; counted from 0
    // it names the second entry, 开单日期降序.
    d.headerItems = items([] { return Rows{shopModeItem(), shopPicker()}; },
                          {{"bill_date_asc", QStringLiteral("开单日期升序")},
                           {"bill_date_desc", QStringLiteral("开单日期降序")},
                           {"sales_amount_desc", QStringLiteral("销售额降序")},
                           {"sales_amount_asc", QStringLiteral("销售额升序")},
                           {"shop_code_asc", QStringLiteral("店铺编号升序")},
                           {"shop_name_asc", QStringLiteral("店铺名称升序")},
                           {"bill_code_asc", QStringLiteral("单据编号升序")}},
                          1);
    d.presets = {shopPreset()};
    d.choicePresets = {{QStringLiteral("shop_mode"), QStringLiteral("shop_mode")}};
    d.routeItems = reportUiShopItem;
    d.footer = amountFooter();
    // The same route is written again in shopBillCard, whose cards carry their own tap target.
    // Change both or the two ways to a bill part.
    d.detailRoute = QStringLiteral("/client_rpt_shop_bill_sales_detail_page");
    return d;
}

ReportPageDecl shopSalesDecl()
{
    // Filters by shop mode, region and brand but offers no single shop, so it takes the shop_mode
    // preset and no shopPreset.
    ReportPageDecl d = base(QStringLiteral("rpt_shop_sales_analyse"), QStringLiteral("店铺业绩报表"), QStringLiteral("店铺编号、店铺名称"));
    d.headerItems = items([] { return Rows{shopModeItem(), regionPicker(), brandPicker()}; },
                          salesOrders(QStringLiteral("店铺编号升序"), QStringLiteral("店铺名称升序")));
    d.choicePresets = {{QStringLiteral("shop_mode"), QStringLiteral("shop_mode")}};
    d.footer = retailFooter();
    return d;
}

ReportPageDecl shopVipDecl()
{
    ReportPageDecl d = base(QStringLiteral("rpt_shop_vip_sum"), QStringLiteral("店铺会员报表"), QStringLiteral("店铺编号、店铺名称"));
    // The only report without sort orders: the list handed over is empty.
    d.headerItems = items([] { return Rows{regionPicker()}; }, {});
    d.footer = ReportFooterDecl(); // 共N条记录
    return d;
}

namespace {

// The card is described as settings. Assigning the row copies it into them, so the reference is
// needed only while the factory runs. A tap opens the bill by the row's "id".
ReportDataCardFactory shopBillCard()
{
    return [](const ReportPageState &state, int index, const Row &filter) -> DataCardBase * {
        const Row &row = state.datas()[size_t(index)];
        Row settings = Row::object();
        settings["data"] = row;
        Row tap = Row::object();
        tap["route"] = "/client_rpt_shop_bill_sales_detail_page";
        Row args = Row::object();
        args["id"] = rowValue(row, "id");
        tap["arguments"] = args;
        settings["onTap"] = tap;
        return ShopBillDataCard::fromJson(QString(), settings, filter);
    };
}

// Both parameters are taken by value so that they live in the coroutine's frame; a reference could
// be gone when the reply comes back. If the page state has already gone, the result is an empty
// object.
QCoro::Task<Row> loadPayInfo(QPointer<ReportPageState> state, Row shopId)
{
    if (!state)
        co_return Row::object();
    // Copied before the wait, because the state may be destroyed during it. Nothing after the
    // co_await touches `state`.
    const PageLife life = state->life;
    // Starts from the filter the list uses at the moment of loading, then sets the shop to the
    // card's own. The payment figures thus cover the same period and choices as the list, for one
    // shop.
    Row body = state->getRequestFilter();
    body["shop_id"] = shopId;
    ApiPostArgs args;
    args.data = body;
    args.cancelToken = life.token();
    const QString method = QStringLiteral("rpt_shop_sales_analyse.pay_info");
    QCoro::Task<Row> call = HttpUtil::apiClientPost(method, std::move(args));
    Row data = co_await life(std::move(call));
    co_return data;
}

ReportDataCardFactory shopSalesCard()
{
    return [](const ReportPageState &state, int index, const Row &filter) -> DataCardBase * {
        const Row &row = state.datas()[size_t(index)];
        Row settings = Row::object();
        settings["data"] = row;
        settings["showNongiveawayqty"] = true;
        settings["reloadWhenTapTitle"] = false;
        // The one switch on this card that is not fixed: the extra of the list's reply decides
        // whether gross profit is shown.
        settings["showGrossProfit"] = rowIsTrue(state.results().extra(), "show_gross_profit");
        settings["showSalesPayInfo"] = true;
        settings["showVipStorePayInfo"] = true;
        ShopSalesDataCard *card = ShopSalesDataCard::fromJson(QString(), settings, filter);
        // The factory receives the state as const, but the loader needs a non-const guarded
        // pointer to ask it for the request filter later. The guard turns null when the state
        // goes, which loadPayInfo tests first.
        QPointer<ReportPageState> owner(const_cast<ReportPageState *>(&state));
        // Held by value for the loader, which may run long after `row` has been replaced by a
        // reload.
        const Row shopId = rowValue(row, "shop_id");
        card->setPayInfoLoader([owner, shopId] { return loadPayInfo(owner, shopId); });
        return card;
    };
}

ReportDataCardFactory vipCard()
{
    return [](const ReportPageState &state, int index, const Row &filter) -> DataCardBase * {
        const Row &row = state.datas()[size_t(index)];
        Row settings = Row::object();
        settings["data"] = row;
        settings["reloadWhenTapTitle"] = false;
        settings["canFold"] = true;
        settings["showVipAmount"] = true;
        // The shop's name is set as the card's title explicitly, converted because a Row holds its
        // strings as std::string.
        settings["title"] = toStd(rowText(row, "shop_name"));
        return VipTotalDataCard::fromJson(settings, filter);
    };
}

} // namespace

} // namespace rpt_shop_reports

using namespace rpt_shop_reports;

// The arguments of salesmanCard are the card type and the switch for the non-gift quantity. Retail
// uses 0 and true, with the shop line; the wholesale page below uses 1 and false, matching its
// footer, which has no such total either.
RptSalesmanAnalysePage::RptSalesmanAnalysePage(QWidget *parent) : ReportListPage(salesmanDecl(), salesmanCard(0, true), parent) {}
RptSalesmanPfAnalysePage::RptSalesmanPfAnalysePage(QWidget *parent) : ReportListPage(salesmanPfDecl(), salesmanCard(1, false), parent) {}
RptShopBillSalesListPage::RptShopBillSalesListPage(QWidget *parent) : ReportListPage(shopBillDecl(), shopBillCard(), parent) {}
RptShopSalesAnalysePage::RptShopSalesAnalysePage(QWidget *parent) : ReportListPage(shopSalesDecl(), shopSalesCard(), parent) {}
RptShopVipSumPage::RptShopVipSumPage(QWidget *parent) : ReportListPage(shopVipDecl(), vipCard(), parent) {}

void registerShopReportPages()
{
    // The routes are converted as Latin-1, so they have to stay plain ASCII. They differ from the
    // report keys: "rpt_shop_vip_sum" is opened by "/client_rpt_shop_vip_sum_page".
    auto add = [](const char *route, std::function<Page *()> build) { routes::registerPage(QString::fromLatin1(route), std::move(build)); };
    add("/client_rpt_salesman_analyse_page", [] { return static_cast<Page *>(new RptSalesmanAnalysePage()); });
    add("/client_rpt_salesman_pf_analyse_page", [] { return static_cast<Page *>(new RptSalesmanPfAnalysePage()); });
    add("/client_rpt_shop_bill_sales_list_page", [] { return static_cast<Page *>(new RptShopBillSalesListPage()); });
    add("/client_rpt_shop_sales_analyse_page", [] { return static_cast<Page *>(new RptShopSalesAnalysePage()); });
    add("/client_rpt_shop_vip_sum_page", [] { return static_cast<Page *>(new RptShopVipSumPage()); });
}
