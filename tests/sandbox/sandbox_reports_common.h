#pragma once
// What the reports computed from the stored bills share: the report filter as the servers read
// it, the goods lines of the bills it keeps, sorting, and the money as the servers round it. Each
// area's reports (wholesale, retail, purchase, orders) are computed in their own file and named in
// its table of computed reports.
#include "sandbox/sandbox_number.h"
#include "sandbox/sandbox_reports.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sandbox::report {

using sandbox::numberOf;
// Money to the cent, as the servers keep it; whole numbers stay integers.
json money(double v);
// A money figure as a report's text cell shows it ("1234.50").
std::string amountText(const json &v);
// The bill's day ("yyyy-MM-dd" of its bill_date).
std::string dayOf(const json &row);
bool audited(const json &bill);
// A bill's states on its report row, as the row actions' conditions compare them: `state` 0 or
// 1, `finished` and `canceled` true or false (a row without them could not say "not finished").
void rowStates(json &row, const json &bill);
json filterOf(const json &body);
// A filter value that asks for everything: nothing, an empty list, "^#_all_#^".
bool meansEverything(const json &v);
// The ids of a filter value: one id, a list of ids, or a list of {id} records.
std::set<std::string> idsOf(const json &v);
// The sum of a goods line's colour/size quantities.
double lineQuantity(const json &goods);

// The sort the grid's header chose ("orderby"), else `fallback` [{field, order}].
void sortRows(std::vector<json> &rows, const json &body, std::vector<std::pair<std::string, int>> fallback);
// The sort a header bar's type names ("amount_desc": amount, descending), else `fallback`.
std::pair<std::string, int> sortType(const json &body, const char *fallback);

// A report request's filter as the servers read it: the period, the records chosen per bill
// field, the search text, and the keys that are none of these.
struct ReportFilter {
    std::string begin, end; // "yyyy-MM-dd"; empty: open
    bool dated = false;      // a period was asked for
    std::string periodKey;   // the key that asked for it
    std::map<std::string, std::set<std::string>> chosen; // bill field -> ids
    std::map<std::string, std::string> chosenBy;         // bill field -> the request's key
    std::string keywords;
    std::vector<std::string> others; // keys that are none of the above: the report applies them or names them unapplied
};
// The period comes from "date_range" {dtype …}, a named "date_type" or a pair of bounds
// ("date_begin"/"date_end", "begin_date"/"end_date", …); the selections from the panels' lists
// ("customers", "goodses", "warehouses", "suppliers", "shops", "salesmans", "brands", "payways")
// or their single "*_id" forms.
ReportFilter readReportFilter(const json &body, const std::string &today);
bool inPeriod(const ReportFilter &f, const std::string &day);
// The request keys of the records chosen on bill fields other than `applied`: a report that keeps
// bills by those fields names the others unapplied.
std::vector<std::string> unappliedChoices(const ReportFilter &f, std::initializer_list<const char *> applied);
// Whether a bill lies in the filter's period and names a chosen record on every chosen field.
bool billKept(const ReportFilter &f, const json &bill);

// A bill kind a report counts, and the sign its lines count with (a return's -1).
struct SaleSource {
    const char *kind;
    int sign;
};

// One goods line of a counted bill, signed as the bill counts.
struct SaleLine {
    std::shared_ptr<const json> bill; // the bill's header, shared by its lines
    json goods;                       // the bill's goods entry
    int sign;
    double quantity, amount;
};

struct Sales {
    std::vector<SaleLine> lines;
    std::vector<std::string> unapplied; // the filter keys the report could not apply
};

// The goods lines of the audited bills of `sources` that the filter keeps: the period, the chosen
// records of `billKeys` (bill header fields), the chosen goods and brands, and the search text in
// the party named by `keywordsOn` ("customer", "shop", "supplier": its code and name on the bill
// or its record) or in the goods ("goods"). A chosen field outside these is named unapplied.
Sales billLines(const std::vector<SaleSource> &sources, const ReportFilter &f, const std::string &keywordsOn,
                const RowsOf &rowsOf, const std::vector<std::string> &billKeys);
// The wholesale bills the summaries count: audited outbound less audited returns.
Sales wholesaleLines(const ReportFilter &f, const std::string &keywordsOn, const RowsOf &rowsOf,
                     const std::vector<std::string> &billKeys = {"customer_id", "warehouse_id", "salesman_id"});

// Takes `key` out of the keys the filter leaves to the report: true when the request chose by it.
bool takeOther(ReportFilter &f, const std::string &key);
// The customers (and shops) that the filter's "customer_group_id" and "region_id" keep by their
// records' same fields, and the goods that its "category_id", "season_id", "year_id" and
// "supplier_id" (the goods' supplier) keep; each key is taken out of the unapplied ones. nullopt:
// nothing chosen.
std::optional<std::set<std::string>> customersChosen(ReportFilter &f, const json &body, const RowsOf &rowsOf);
std::optional<std::set<std::string>> goodsChosen(ReportFilter &f, const json &body, const RowsOf &rowsOf);
bool keptBy(const std::optional<std::set<std::string>> &chosen, const std::string &id);
// The goods id of a line.
std::string goodsIdOf(const SaleLine &l);
// The record of `id` among `records` (an empty object when there is none).
const json &recordOf(const std::map<std::string, json> &records, const std::string &id);

// Rows with their quantity and amount summed into the total.
ReportData reportOf(std::vector<json> rows, std::vector<std::string> unapplied);
// Rows of the lines added up per key; `start` makes a key's row from its first line.
ReportData sumLines(const Sales &sales, const json &body, const std::function<std::string(const SaleLine &)> &key,
                    const std::function<json(const SaleLine &)> &start, std::vector<std::pair<std::string, int>> order);
// The stored bills of `kind` of the period, drafts too with their `state`, newest first: a row per
// bill that opens it (`bill_id`), with `code`, the customer, `bill_date`, `quantity` and `amount`
// (the lines at their prices) and their totals. It applies the period, the chosen customers,
// warehouses and salesmen, and the search text in the number and the customer's code and name.
ReportData billReport(const std::string &kind, const json &body, const std::string &today, const RowsOf &rowsOf);
// The records of `entities` by id.
std::map<std::string, json> recordsById(const RowsOf &rowsOf, std::initializer_list<const char *> entities);

// The read-only detail of a stored retail sale ("rpt_shop_bill_sales_detail.get").
json retailBillDetail(const json &bill, const RowsOf &rowsOf);
// What the audited retail sales that `filter` keeps took, by pay way ("rpt_shop_sales_analyse.pay_info",
// whose body is the report's filter with the shop), and the members' top-ups (none are stored).
json retailPayInfo(const json &filter, const std::string &today, const RowsOf &rowsOf, std::vector<std::string> &unapplied);

// A shop's day as its closing shows it ("shop_daybalance.overview"): the shop's id and name,
// `saved` (the day is closed), and from the shop's audited retail sales of `day` the money taken
// per pay way (payDatas: amount paid, balance given back, paymoney kept), the bills per type
// (billDatas: 零售单, and 退货单 the shop's audited returns of the day) and the pieces sold per
// brand (brandDatas). Drafts count nowhere: no money was taken on them.
json shopDayOverview(const json &shop, const std::string &day, bool closed, const RowsOf &rowsOf);

// The retail figures of the server's day `today`: the audited sales of every shop (amount,
// quantity, bill_count), their avg_discount (the amount over the tag prices, "0.86"; "-" without
// sales) and same_compare (against the same day a year before, "12.0%"; "-" without sales then).
json retailToday(const std::string &today, const RowsOf &rowsOf);
// A stored goods bill as a report's read-only bill page reads it: its party's and warehouse's codes
// and names, its quantity and amount, and each goods line with its code, name, picture, price,
// quantity, discount and amount over its colour and size entries.
json reportBillRecord(const json &bill, const RowsOf &rowsOf);

// The stock now of every stock item, goods, colour and size: the data set's opening stock
// ("stock_opening" rows {stock_item, stock_item_id, goods_id, goods_code, color_id, size_id, quantity,
// reserved}; a goods whose record has another code than its rows' is not the ledger's)
// moved by every audited bill that moves stock, in the order of their days (a count sets the
// cells it counted). Usable stock is the stock less what is `reserved`.
struct StockKey {
    std::string item, itemId, goodsId, colorId, sizeId;
    auto operator<=>(const StockKey &) const = default;
};
struct StockCell {
    double stock = 0, reserved = 0;
};
// What one audited bill did to a ledger cell on its day: the quantity it put in (above 0) or took
// out (below 0); a count's, the counted quantity less the stock before.
struct StockChange {
    std::string day;
    StockKey key;
    double change = 0;
};
struct StockBook {
    std::map<StockKey, StockCell> cells;
    std::vector<StockChange> changes; // in the order the bills happened

    std::set<std::string> goods; // the goods the ledger knows (a test's own goods answer by their records)
    bool knows(const std::string &goodsId) const { return goods.contains(goodsId); }
    // The stock of one goods at the stock items asked for (`item` empty: every kind; `itemId` empty: every item of it).
    double total(const std::string &goodsId, const std::string &item, const std::string &itemId, bool usable) const;
};
StockBook stockBook(const RowsOf &rowsOf);
// The stock of each colour and size of `goods` ({color_id, size_id, quantity}, every pair of its
// colours and sizes) at the stock items asked for.
json goodsStockCells(const StockBook &book, const json &goods, const std::string &item, const std::string &itemId, bool usable);
// "goods_warehouse_stock.get" {goods_ids, warehouse_id | shop_id, stock_type}: the stock of each colour
// and size of the goods asked for at that stock item.
json warehouseStock(const json &body, const RowsOf &rowsOf);
// The stock of one goods per stock item, colour and size, at the stock items asked for.
struct OneGoodsAsk {
    std::set<std::string> kinds = {"warehouse", "shop"};
    std::map<std::string, std::set<std::string>> chosen; // ids of the stock items kept per kind; none: every one
    std::string needle;                                  // in the stock item's code or name
    bool usable = false;                                 // the figure is the usable stock
    bool withUsable = false;                             // each row carries its usable stock beside it
    bool keeps(const std::string &kind, const std::string &id) const;
};
// {goods_id, goods_code, goods_name, avatar_url, sizes, detail: [{stock_item, stock_item_id,
// stock_item_code, stock_item_name, color_id, color_name, size_id, stock (, usable_stock)}], quantity};
// a stock item that never held the goods has no rows.
json oneGoodsStock(const json &goods, const OneGoodsAsk &ask, const RowsOf &rowsOf);
// The stock items a stock report's filter keeps ("stock_item_type" 0/1/2, "stock_item" with its
// "stock_item_id", "warehouses"/"warehouse_id", "shops"/"shop_id") and whether it asks for the usable
// stock ("stock_type" 1); the keys it cannot read are added to `unapplied`.
OneGoodsAsk stockItemsAsked(const json &filter, std::vector<std::string> &unapplied);
// The stock figures of the dashboards ("stock": every stock item, "warehouse_stock", "shop_stock",
// their amounts at the tag price and the counts of stock items), of the goods `goodsKept` keeps.
json stockFigures(const RowsOf &rowsOf, const std::function<bool(const json &goods)> &goodsKept = {});

// A report computed from the stored bills, named by its fixture's "derived".
using ReportCompute = ReportData (*)(const json &body, const std::string &today, const RowsOf &rowsOf);
struct ComputedReport {
    const char *derived;
    ReportCompute compute;
};
// Each area's computed reports.
const std::vector<ComputedReport> &retailReports();   // sandbox_reports_retail.cpp
const std::vector<ComputedReport> &purchaseReports(); // sandbox_reports_purchase.cpp
const std::vector<ComputedReport> &orderReports();    // sandbox_reports_orders.cpp
const std::vector<ComputedReport> &billListReports(); // sandbox_reports_bills.cpp
const std::vector<ComputedReport> &stockReports();    // sandbox_reports_stock.cpp

} // namespace sandbox::report
