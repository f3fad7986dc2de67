/*
 * Computes the sandbox's reports, statements and home-card figures afresh from the stored records
 * handed in through RowsOf. derivedReport chooses a computation by name: the wholesale ones read
 * the request with readReportFilter, have billLines break audited bills into signed goods lines,
 * then sum, sort and total them, while statements and party sums run through computeStatement.
 * Besides its rows and totals, a computed report returns in `unapplied` the request keys it did
 * not use. takeOther, customersChosen and goodsChosen take keys out of the filter and so must run
 * before billLines, which copies what is left into `unapplied`. Days are compared as "yyyy-MM-dd"
 * text throughout, and the static tables are constant, so no result is kept between calls.
 */
#include "sandbox/sandbox_reports.h"
#include "sandbox/sandbox_bill_kinds.h"
#include "sandbox/sandbox_reports_common.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <map>
#include <memory>
#include <set>

namespace sandbox {

namespace report {

// Which figure of the period a bill moves.
enum class Bucket { Sales, Paid, Fee };

// One kind of bill on a statement. The same table also drives balanceMoves and listedOnStatements,
// so adding a source changes how a party's stored balance moves as well as what the statement
// lists.
struct StatementSource {
    const char *kind;     // the bill kind whose stored bills count
    const char *billType; // the row's bill_type, the key into `ui`
    int sign;             // +1 raises the debt, -1 lowers it
    // Read just for kinds without a settledKey; a goods bill that can take money on itself is
    // split over sales, paid and fee by computeStatement whatever its bucket says.
    Bucket bucket;
};

// One statement as data. An absent balanceField or feeLabel is "" and must not be null, since the
// code tests their first character.
struct StatementDecl {
    const char *name;
    const char *title;
    std::vector<const char *> partyKeys; // all must match; the first names the party shown
    const char *partyEntity;
    // The party's debt now; the opening debt is what it was before the period's bills and later
    // ones. Without one the debt is what the bills add up to.
    const char *balanceField;
    // The key under which the figure goes out in the totals. Two of the three keys may be the
    // same, and computeStatement then adds their figures together.
    const char *salesKey;
    const char *paidKey;
    const char *feeKey;
    const char *salesLabel;
    const char *paidLabel;
    // When this is empty the fee has no figure of its own: statementHtml leaves its text out and
    // partySums does not add feeKey, which would count a key shared with the sales twice.
    const char *feeLabel;
    std::vector<StatementSource> sources;
};

// A customer's statement lines: her goods bills, then her receipts (the receipt kinds, each a line
// of its own: *chosen*, a multi-payment receipt by what its regular pay ways received, as a
// receipt by its amount; the money is hers whichever page took it), then her fees.
std::vector<StatementSource> customerSources(const char *outbound, const char *inboundReturn)
{
    // Goods bills come first because the sort in computeStatement is stable: lines of the same day
    // and code keep the order of these sources.
    std::vector<StatementSource> sources = {{outbound, "销售出货", 1, Bucket::Sales}, {inboundReturn, "销售退货", -1, Bucket::Sales}};
    // Read from the shared list of receipt kinds, so a kind added there lowers the debt here and
    // turns up in customerReceipts and the receipt reports without a second list to keep in step.
    for (const ReceiptKind &k : customerReceiptKinds())
        sources.push_back({k.kind, k.name, -1, Bucket::Paid});
    sources.push_back({"receivable_fee", "应收费用", 1, Bucket::Fee});
    return sources;
}

// The table is built on first use and not at program start, so it can call customerReceiptKinds,
// itself a function static, whatever the order in which globals are set up.
const std::vector<StatementDecl> &statements()
{
    static const std::vector<StatementDecl> decls = {
        {"receivable_check", "客户对账单", {"customer_id"}, "customer", "receivable_money", "sale_amount", "received_amount",
         "fee_amount", "本期销售", "本期回款", "本期费用", customerSources("sale_outbound", "sale_inbound_return")},
        {"payable_check", "供应商对账单", {"supplier_id"}, "supplier", "payable_money", "purchase_amount", "paid_amount",
         "fee_amount", "本期采购", "本期付款", "本期费用",
         {{"purchase_inbound", "采购进货", 1, Bucket::Sales},
          {"purchase_outbound_return", "采购退货", -1, Bucket::Sales},
          // A shop's purchase is owed to its supplier as the warehouse's is: its payments and
          // refunds are the supplier's too.
          {"shop_purchase_inbound", "店铺采购收货", 1, Bucket::Sales},
          {"shop_purchase_outbound_return", "店铺采购退货", -1, Bucket::Sales},
          {"payment", "付款单", -1, Bucket::Paid},
          {"payable_fee", "应付费用", 1, Bucket::Fee}}},
        // What became receivable in the period is the sales and the fees together.
        {"company_receivable_check", "公司客户对账单", {"customer_id", "company_id"}, "customer", "", "current_amount",
         "received_amount", "current_amount", "本期应收", "本期收款", "",
         customerSources("company_sale_outbound", "company_sale_inbound_return")},
    };
    return decls;
}

// Returns a pointer into the static table, which stays valid for the program's life, or null for a
// name that is no statement. isReportEntity, derivedReport and statementExport rely on the null;
// partySums passes names that are in the table.
const StatementDecl *statementDecl(const std::string &name)
{
    for (const StatementDecl &d : statements())
        if (name == d.name)
            return &d;
    return nullptr;
}

// Money to the cent, as the servers keep it; whole numbers stay integers.
json money(double v)
{
    // Rounding comes first, so a sum that drifted a little still counts as whole: 12.004 becomes
    // 12.00 and goes out as the integer 12, while 12.5 stays a decimal.
    const double cents = std::round(v * 100) / 100;
    // The bound on the size keeps the cast to long long within its range; a larger whole number
    // goes out as a double.
    if (cents == std::floor(cents) && std::fabs(cents) < 1e15)
        return static_cast<long long>(cents);
    return cents;
}

// Cuts a date with a time to its day: "2031-03-05 10:20:00" gives "2031-03-05". Such texts sort in
// calendar order, which the period tests rest on. A bill without a date gives "", which sorts
// before a real day.
std::string dayOf(const json &row)
{
    return jsonText(row.value("bill_date", json())).substr(0, 10);
}

// Comparing through jsonText lets 1, "1" and true all count as audited; a missing state reads as
// "" and does not. receiptReport uses the same test for whether a settlement account is enabled.
bool audited(const json &bill)
{
    return jsonText(bill.value("state", json())) == "1";
}

// Whatever form the stored bill uses for its marks (1, "1" or true), the row carries the state as
// a number and the two flags as booleans.
void rowStates(json &row, const json &bill)
{
    row["state"] = audited(bill) ? 1 : 0;
    row["finished"] = truthy(bill.value("finished", json()));
    row["canceled"] = truthy(bill.value("canceled", json()));
}

// decl points into the static table of statements(), so a Statement can outlive the call that made
// it.
struct Statement {
    const StatementDecl *decl = nullptr;
    json party = json::object();
    std::string begin, end; // "yyyy-MM-dd", empty: open
    json rows = json::array();
    json total = json::object();
    // statementHtml reads bills[i] beside rows[i], so the two lists must grow and be ordered
    // together; computeStatement fills both in one loop after sorting.
    std::vector<json> bills; // the stored bill of each row, in the rows' order
};

// A missing or malformed filter comes back as an empty object, so callers may call value() on the
// result without checking its type; value() throws on anything but an object. The result is a
// copy.
json filterOf(const json &body)
{
    return body.is_object() && body.contains("filter") && body["filter"].is_object() ? body["filter"] : json::object();
}

// The statement of the filter's party: its audited bills of the period, oldest first, and the
// debts before and after them.
Statement computeStatement(const StatementDecl &decl, const json &filter, const RowsOf &rowsOf)
{
    Statement s;
    s.decl = &decl;
    // Cut to the day so that a bound with a time still compares with dayOf as text. A bound the
    // filter lacks becomes "" and leaves that side of the period open.
    s.begin = jsonText(filter.value("date_begin", json())).substr(0, 10);
    s.end = jsonText(filter.value("date_end", json())).substr(0, 10);
    // The first party key names the record to show; further keys, such as the company, just narrow
    // the bills below.
    const std::string partyId = jsonText(filter.value(decl.partyKeys.front(), json()));
    for (const auto &p : rowsOf(decl.partyEntity))
        if (p.is_object() && jsonText(p.value("id", json())) == partyId)
            s.party = p;
    // A shop is a customer record too: its statement names the shop.
    if (s.party.empty() && std::string(decl.partyEntity) == "customer")
        for (const auto &p : rowsOf("shop"))
            if (p.is_object() && jsonText(p.value("id", json())) == partyId)
                s.party = p;

    // Keeps the sort keys and the signed movement apart from the outgoing row, whose amount is
    // unsigned: a receipt of 50 shows 50 but moves the debt by -50.
    struct Line {
        std::string day, code;
        json row, bill;
        double signedAmount;
    };
    std::vector<Line> inPeriod;
    // sales, paid and fee cover the period. fromBegin covers the bills from the period's first day
    // on, later ones included, and all covers the party's bills of any day.
    double sales = 0, paid = 0, fee = 0, fromBegin = 0, all = 0;
    // Gathered once for the whole statement, as the same brought money is needed for each goods
    // bill that billMoney works out below.
    const MoneyBrought brought = statementMoneyBrought(rowsOf);
    for (const StatementSource &src : decl.sources) {
        const BillKindDecl *kind = billKindDecl(src.kind);
        for (const auto &bill : rowsOf(src.kind)) {
            if (!bill.is_object() || !audited(bill))
                continue;
            // The keys are compared as text, so a filter's 17 matches a bill's "17". A key the
            // filter leaves out reads as "" and matches bills that lack it too; statementExport
            // refuses such a filter beforehand.
            bool mine = true;
            for (const char *key : decl.partyKeys)
                mine = mine && jsonText(bill.value(key, json())) == jsonText(filter.value(key, json()));
            if (!mine)
                continue;
            const std::string day = dayOf(bill);
            // A goods bill moves the debt by what it leaves owed: the money taken on the bill itself
            // is received (paid back on a return) in the same stroke, its express fee is owed on
            // top and its round-off written off the sale.
            const BillMoney onBill = kind ? billMoney(*kind, bill, brought) : BillMoney{};
            // billMoney counts in hundredths, hence the division. A source whose kind billKindDecl
            // does not know falls back on the bill's own amount field.
            const double amount = kind ? onBill.amount / 100.0 : numberOf(bill.value("amount", json()));
            const double moved = src.sign * (kind ? onBill.owed() / 100.0 : amount);
            // Both running sums come before the period test because they need bills outside the
            // period. With a debt of 500 now, a sale of 200 in the period and one of 100 after it,
            // fromBegin is 300, so the opening debt is 200 and the closing debt 400.
            all += moved;
            if (s.begin.empty() || day >= s.begin)
                fromBegin += moved;
            if ((!s.begin.empty() && day < s.begin) || (!s.end.empty() && day > s.end))
                continue;
            json row = json::object();
            // The kind is part of the row's id because bills of different kinds can share an id:
            // receipt 17 and sale 17 become "receipt-17" and "sale_outbound-17".
            row["id"] = std::string(src.kind) + "-" + jsonText(bill.value("id", json()));
            for (const char *key : decl.partyKeys)
                row[key] = bill.value(key, json());
            // The row opens its bill by this id (the statement's tap), so it is the bill's id.
            row["bill_id"] = jsonText(bill.value("id", json()));
            row["bill_code"] = bill.value("code", json());
            row["bill_type"] = src.billType;
            row["bill_date"] = bill.value("bill_date", json());
            row["amount"] = money(amount);
            if (bill.contains("quantity"))
                row["quantity"] = bill["quantity"];
            // One goods bill feeds three figures. An outbound of 100 with a round-off of 5, an
            // express fee of 10 and 60 taken on the bill adds 95 to sales, 10 to fee and -60 to
            // paid, 45 together. A return's sign of -1 turns all three round.
            if (kind && kind->settledKey) {
                sales += src.sign * (onBill.amount - onBill.roundOff) / 100.0;
                fee += src.sign * onBill.express / 100.0;
                paid -= src.sign * onBill.settledOnBill / 100.0;
            } else {
                (src.bucket == Bucket::Sales ? sales : src.bucket == Bucket::Paid ? paid : fee) += moved;
            }
            // moved is kept beside the row so that the closing debt can be run up after sorting.
            // The bill is copied, as the PDF needs its goods lines later.
            inPeriod.push_back({day, jsonText(bill.value("code", json())), std::move(row), bill, moved});
        }
    }
    // Oldest first, with the bill code as text deciding within a day. Bills equal in both keep the
    // order in which the sources were read.
    std::stable_sort(inPeriod.begin(), inPeriod.end(),
                     [](const Line &a, const Line &b) { return a.day != b.day ? a.day < b.day : a.code < b.code; });
    // A party's debt now, less what the period's and later bills moved, is its debt at the start.
    const double now = decl.balanceField[0] ? numberOf(s.party.value(decl.balanceField, json())) : all;
    // Where the statement has no balance field, now equals all, so the opening debt is what the
    // bills before the period moved, and 0 when the period has no start.
    const double begin = now - fromBegin;
    double endDebt = begin;
    // Runs from the opening debt over the period's lines alone. Bills after the period have
    // already been taken off through fromBegin, so they do not reach the closing debt.
    for (Line &l : inPeriod) {
        endDebt += l.signedAmount;
        s.rows.push_back(std::move(l.row));
        s.bills.push_back(std::move(l.bill));
    }
    s.total["begin_amount"] = money(begin);
    s.total["end_amount"] = money(endDebt);
    // Two figures may share a key (the company statement's receivable holds sales and fees).
    std::map<std::string, double> figures;
    // A map entry starts at 0, so adding works on a key's first use and a shared key adds up:
    // company sales of 300 and fees of 20 both land in current_amount as 320. Writing straight to
    // the total would let the later figure replace the earlier one.
    figures[decl.salesKey] += sales;
    figures[decl.paidKey] -= paid; // what was received, which lowered the debt
    figures[decl.feeKey] += fee;
    for (const auto &[k, v] : figures)
        s.total[k] = money(v);
    return s;
}

// The sort the grid's header chose ("orderby"), else `fallback` [{field, order}].
void sortRows(std::vector<json> &rows, const json &body, std::vector<std::pair<std::string, int>> fallback)
{
    // The request's order replaces the fallback as a whole; the two are not joined. An entry whose
    // order is 0 or missing means the column is not sorted and is skipped.
    std::vector<std::pair<std::string, int>> sort;
    if (body.contains("orderby") && body["orderby"].is_array())
        for (const auto &o : body["orderby"])
            if (o.is_object() && o.contains("field") && intOf(o.value("order", json(0)), 0) != 0)
                sort.emplace_back(jsonText(o["field"]), intOf(o["order"], 1) < 0 ? -1 : 1);
    if (sort.empty())
        sort = std::move(fallback);
    // A stable sort, so rows equal in the sort fields stay in the order the caller built them,
    // which for the summing reports is the order in which their keys were first seen.
    std::stable_sort(rows.begin(), rows.end(), [&sort](const json &a, const json &b) {
        for (const auto &[field, dir] : sort) {
            const json &x = a.value(field, json()), &y = b.value(field, json());
            int c = 0;
            // Numbers compare as numbers when both sides are numbers; otherwise both are compared
            // as text, where "10" comes before "9". A missing field reads as "" and comes first in
            // ascending order.
            if (x.is_number() && y.is_number())
                c = x.get<double>() < y.get<double>() ? -1 : x.get<double>() > y.get<double>() ? 1 : 0;
            else
                c = jsonText(x).compare(jsonText(y));
            if (c != 0)
                return dir > 0 ? c < 0 : c > 0;
        }
        // Rows equal in the sort fields are not less than one another, as the ordering needs.
        return false;
    });
}

// The sort a header bar's type names ("amount_desc": amount, descending).
std::pair<std::string, int> sortType(const json &body, const char *fallback)
{
    // "sales_amount_desc" gives {"sales_amount", -1} and "bill_date_asc" gives {"bill_date", 1}.
    // The text is cut at its last underscore whatever follows it, so a type has to carry its
    // direction: a bare "customer_code" would sort by "customer".
    const std::string type = jsonText(filterOf(body).value("order_type", json(fallback)));
    const bool desc = type.size() > 5 && type.compare(type.size() - 5, 5, "_desc") == 0;
    const auto cut = type.rfind('_');
    return {cut == std::string::npos ? type : type.substr(0, cut), desc ? -1 : 1};
}

// Two fixed decimals, unlike money: 12 reads "12.00", and a value that holds no number reads
// "0.00".
std::string amountText(const json &v)
{
    return QString::number(numberOf(v), 'f', 2).toStdString();
}

// ---------------------------------------------------------------- the report filter

namespace ch = std::chrono;

// The selection keys of the report filter panels (lists of ids) and the bill field each picks by.
const std::pair<const char *, const char *> kSelections[] = {
    {"customers", "customer_id"}, {"goodses", "goods_id"},   {"warehouses", "warehouse_id"}, {"suppliers", "supplier_id"},
    {"shops", "shop_id"},         {"salesmans", "salesman_id"}, {"brands", "brand_id"},      {"payways", "payway_id"},
};

// The bounds a report filter may carry instead of "date_range" (the fixed report forms).
const std::pair<const char *, const char *> kBounds[] = {
    {"date_begin", "date_end"}, {"begin_date", "end_date"}, {"billdate_begin", "billdate_end"}, {"bill_begin", "bill_end"}};

// Tells a filter value that chooses nothing (null, an empty list, an empty text or the marker for
// all) from a real choice. Such keys are neither applied nor reported as unapplied. A false counts
// as a choice, because its text is "0".
bool meansEverything(const json &v)
{
    if (v.is_null() || (v.is_array() && v.empty()))
        return true;
    if (v.is_array() || v.is_object())
        return false;
    const std::string t = jsonText(v);
    return t.empty() || t == "^#_all_#^";
}

// Takes the forms a choice arrives in: a single id, a list of ids, or records carrying an `id`.
// 17, ["17"] and [{"id": 17}] all give {"17"}. Empty ids are dropped.
std::set<std::string> idsOf(const json &v)
{
    std::set<std::string> ids;
    for (const json &e : v.is_array() ? v : json::array({v}))
        if (const std::string id = jsonText(e.is_object() ? e.value("id", json()) : e); !id.empty())
            ids.insert(id);
    return ids;
}

// The days of a date range {dtype, start, end, year, month} (dtype as the date range field
// numbers its choices, weeks from Monday); false for "全部" and for a relative choice while the
// server has no day (the lenient lists).
bool rangeDays(const json &range, const std::string &today, std::string &begin, std::string &end)
{
    // A range without a dtype reads as 10, which falls through to the undated answer.
    const int dtype = intOf(range.value("dtype", json(10)), 10);
    const auto t = parseDay(today);
    // An unreadable bound turns into "", meaning open on that side, and is not compared as text.
    const auto bound = [](const json &v) { return parseDay(jsonText(v)) ? jsonText(v).substr(0, 10) : std::string(); };
    switch (dtype) {
    case 9:
        begin = bound(range.value("start", json()));
        end = bound(range.value("end", json()));
        // One readable day is enough for a range; with neither there is no period and the filter
        // stays undated.
        return !begin.empty() || !end.empty();
    case 7:
    case 8: {
        // Choice 7 is a whole year and 8 a month of a year. They name their own days and so work
        // without the server's day, which is why they are answered before it is tested.
        const int year = intOf(range.value("year", json(0)), 0);
        const int month = intOf(range.value("month", json(0)), 0);
        if (year <= 0 || (dtype == 8 && (month < 1 || month > 12)))
            return false;
        const ch::year y{year};
        begin = dayText(dtype == 7 ? y / 1 / 1 : y / ch::month(unsigned(month)) / 1);
        end = dayText(dtype == 7 ? y / 12 / 31 : ch::year_month_day(y / ch::month(unsigned(month)) / ch::last));
        return true;
    }
    default:
        break;
    }
    // The choices left count from the server's day, so t must hold a value before the code below
    // reads through it.
    if (!t || dtype < 0 || dtype > 6)
        return false;
    // The weekday encoding counts Sunday as 0, so adding 6 modulo 7 gives Monday 0 and Sunday 6.
    // On Wednesday the 15th this is 2: the week runs from the 13th to the 19th and the one before
    // from the 6th to the 12th.
    const int sinceMonday = int((ch::weekday(ch::sys_days(*t)).c_encoding() + 6) % 7);
    // Month arithmetic on a year_month carries into the year, so in January this is December of
    // the year before. The `last` used with it finds the month's length, leap years included.
    const ch::year_month lastMonth = t->year() / t->month() - ch::months(1);
    switch (dtype) {
    case 0: begin = end = today.substr(0, 10); break;
    case 1: begin = end = shifted(*t, -1); break;
    case 2: begin = shifted(*t, -sinceMonday), end = shifted(*t, 6 - sinceMonday); break;
    case 3: begin = shifted(*t, -sinceMonday - 7), end = shifted(*t, -sinceMonday - 1); break;
    case 4: begin = dayText(t->year() / t->month() / 1), end = dayText(ch::year_month_day(t->year() / t->month() / ch::last)); break;
    case 5: begin = dayText(lastMonth / 1), end = dayText(ch::year_month_day(lastMonth / ch::last)); break;
    default: begin = dayText(t->year() / 1 / 1), end = dayText(t->year() / 12 / 31); break;
    }
    return true;
}

ReportFilter readReportFilter(const json &body, const std::string &today)
{
    // The period comes from one place: date_range first, then a named date_type, then the first
    // pair of bounds with a readable day. periodKey remembers which request key gave it, so that a
    // period that cannot be applied is reported by that name.
    ReportFilter f;
    const json filter = filterOf(body);
    // Collects the keys this function accounts for. Whatever the filter holds beyond them ends up
    // in `others`, for the report to apply itself or to report as unapplied.
    std::set<std::string> done = {"keywords", "order_type", "display_mode", "date_type"};
    f.keywords = jsonText(filter.value("keywords", json()));
    if (filter.contains("date_range") && filter["date_range"].is_object()) {
        done.insert("date_range");
        // A range that says everything leaves dated false, so a date_type or a pair of bounds in
        // the same filter can still set the period.
        f.dated = rangeDays(filter["date_range"], today, f.begin, f.end);
        f.periodKey = "date_range";
    }
    // A named period of the header bar ("today", "7days", "month"), counted as the lists count it;
    // "" is every date and "custom" travels as its bounds. Another name the report cannot apply.
    if (!f.dated && filter.contains("date_type")) {
        const std::string type = jsonText(filter["date_type"]);
        if (const auto days = namedPeriod(type, today)) {
            f.begin = days->first;
            f.end = days->second;
            f.dated = true;
            f.periodKey = "date_type";
        } else if (!today.empty() && !type.empty() && type != "custom") {
            // Reported just when the server has a day: without one no named period can be worked
            // out, and the name is let pass.
            f.others.push_back("date_type");
        }
    }
    // The bound keys count as handled even when the period is already set, so that a second way of
    // saying the period does not turn up as an unknown key.
    for (const auto &[b, e] : kBounds) {
        done.insert(b);
        done.insert(e);
        const std::string begin = jsonText(filter.value(b, json())).substr(0, 10), end = jsonText(filter.value(e, json())).substr(0, 10);
        if (!f.dated && (parseDay(begin) || parseDay(end))) {
            f.begin = parseDay(begin) ? begin : std::string();
            f.end = parseDay(end) ? end : std::string();
            f.dated = true;
            f.periodKey = b;
        }
    }
    // Both the list key and the plain id key of a field feed one set: {"customers": [1, 2]} and
    // {"customer_id": 1} both fill chosen["customer_id"]. chosenBy keeps the name the request
    // used, the id key when both are there.
    for (const auto &[plural, field] : kSelections)
        for (const char *key : {plural, field}) {
            done.insert(key);
            if (filter.contains(key) && !meansEverything(filter[key])) {
                std::set<std::string> ids = idsOf(filter[key]);
                f.chosen[field].insert(ids.begin(), ids.end());
                f.chosenBy[field] = key;
            }
        }
    // Keys beginning with an underscore are passed over, and so are values that choose nothing;
    // the rest must be applied or reported by the report.
    for (const auto &[key, value] : filter.items())
        if (!key.empty() && key[0] != '_' && !done.contains(key) && !meansEverything(value))
            f.others.push_back(key);
    return f;
}

// Both ends belong to the period, and an empty bound is open. A row without a date ("") is kept
// when the period has no start and left out when it has one.
bool inPeriod(const ReportFilter &f, const std::string &day)
{
    return !f.dated || ((f.begin.empty() || day >= f.begin) && (f.end.empty() || day <= f.end));
}

// Lists the chosen fields a report does not test, under the names the request used: a choice of
// brands in a report that knows customers alone comes back as "brands" and not "brand_id".
std::vector<std::string> unappliedChoices(const ReportFilter &f, std::initializer_list<const char *> applied)
{
    std::vector<std::string> out;
    for (const auto &[field, ids] : f.chosen)
        if (std::none_of(applied.begin(), applied.end(), [&field](const char *a) { return field == a; }))
            out.push_back(f.chosenBy.at(field));
    return out;
}

// Tests the bill's own fields and leaves the audit state to the caller, as billReport lists drafts
// too while receiptReport does not. A chosen field the bill lacks reads as "" and drops the bill.
bool billKept(const ReportFilter &f, const json &bill)
{
    if (!bill.is_object() || !inPeriod(f, dayOf(bill)))
        return false;
    for (const auto &[field, ids] : f.chosen)
        if (!ids.contains(jsonText(bill.value(field, json()))))
            return false;
    return true;
}

// ---------------------------------------------------------------- wholesale sales from the bills

double lineQuantity(const json &goods)
{
    // A goods line's pieces are the sum over its colour and size rows; a quantity written on the
    // line itself is not read.
    double q = 0;
    for (const auto &cs : goods.value("detail", json::array()))
        if (cs.is_object())
            q += numberOf(cs.value("quantity", json()));
    return q;
}

// Breaks the audited bills of `sources` into a signed line per goods. `keywordsOn` says what the
// keywords search: "goods" the line's code and name, a party name the bill's party, "" nothing,
// which leaves the search to the caller. Choices in `billKeys` are tested on the bill, goods and
// brand on the line, and other choices come back in `unapplied`.
Sales billLines(const std::vector<SaleSource> &sources, const ReportFilter &f, const std::string &keywordsOn,
                const RowsOf &rowsOf, const std::vector<std::string> &billKeys)
{
    Sales out;
    for (const std::string &k : f.others)
        out.unapplied.push_back(k);
    // The party records a bill names, by the id key of its party ("customer_id" → customers and
    // shops, a shop being a customer record on the server).
    std::map<std::string, json> parties, goods;
    const std::string partyKey = keywordsOn == "goods" || keywordsOn.empty() ? std::string() : keywordsOn + "_id";
    const std::vector<const char *> partyEntities = keywordsOn == "customer" ? std::vector<const char *>{"customer", "shop"}
                                                   : keywordsOn == "shop"    ? std::vector<const char *>{"shop", "customer"}
                                                   : keywordsOn == "supplier" ? std::vector<const char *>{"supplier"}
                                                                              : std::vector<const char *>{};
    // The first record of an id stays, as emplace does not overwrite, so the order of the entities
    // decides between a customer and a shop with the same id.
    for (const char *entity : partyEntities)
        for (const auto &c : rowsOf(entity))
            if (c.is_object())
                parties.emplace(jsonText(c.value("id", json())), c);
    for (const auto &g : rowsOf("goods"))
        if (g.is_object())
            goods.emplace(jsonText(g.value("id", json())), g);
    // Choices that are neither a bill key nor tested on the goods lines below are reported here,
    // once, and not for each bill.
    for (const auto &[field, ids] : f.chosen)
        if (std::find(billKeys.begin(), billKeys.end(), field) == billKeys.end() && field != "goods_id" && field != "brand_id")
            out.unapplied.push_back(f.chosenBy.at(field));
    const std::string needle = lower(f.keywords);
    const auto found = [&needle](const json &row, std::initializer_list<std::string> fields) {
        for (const std::string &k : fields)
            if (lower(jsonText(row.value(k, json()))).find(needle) != std::string::npos)
                return true;
        return false;
    };
    // A lasting empty record to refer to when a party or goods has no record, so the lookups below
    // can bind a reference without copying.
    static const json none = json::object();
    for (const SaleSource &src : sources) {
        for (const auto &bill : rowsOf(src.kind)) {
            if (!bill.is_object() || !audited(bill) || !inPeriod(f, dayOf(bill)))
                continue;
            bool kept = true;
            for (const auto &[field, ids] : f.chosen)
                if (std::find(billKeys.begin(), billKeys.end(), field) != billKeys.end())
                    kept = kept && ids.contains(jsonText(bill.value(field, json())));
            if (!kept)
                continue;
            if (!needle.empty() && !partyKey.empty()) {
                const auto c = parties.find(jsonText(bill.value(partyKey, json())));
                const json &party = c == parties.end() ? none : c->second;
                // The search looks at the names written on the bill and at those of the party's
                // record, so a customer renamed since is found by either name.
                if (!found(bill, {keywordsOn + "_code", keywordsOn + "_name"}) && !found(party, {"code", "name"}))
                    continue;
            }
            json header = bill;
            header.erase("detail");
            // The lines of a bill share one header without its goods, which spares a copy per
            // line. wholesaleBillList also tells bills apart by the address of this header, so
            // each bill must get exactly one.
            const auto shared = std::make_shared<const json>(std::move(header));
            for (const auto &g : bill.value("detail", json::array())) {
                if (!g.is_object())
                    continue;
                // A goods line may name its goods by `id` or by `goods_id`; the first is used when
                // present. Other functions here that identify a line's goods read them in the same
                // order.
                const std::string id = jsonText(g.value("id", g.value("goods_id", json())));
                const auto gi = goods.find(id);
                const json &record = gi == goods.end() ? none : gi->second;
                if (f.chosen.contains("goods_id") && !f.chosen.at("goods_id").contains(id))
                    continue;
                // The brand analysis' drill names its brand by the name its card shows.
                if (f.chosen.contains("brand_id") && !f.chosen.at("brand_id").contains(jsonText(record.value("brand_id", json())))
                    && !f.chosen.at("brand_id").contains(jsonText(record.value("brand_name", json()))))
                    continue;
                if (!needle.empty() && keywordsOn == "goods" && !found(g, {"code", "name"}))
                    continue;
                const double q = lineQuantity(g);
                // Quantity and amount carry the sign: a return of 3 pieces at 20 gives -3 and -60,
                // so a plain sum over the lines is net. Multiplying by the line's sign again gives
                // the positive figure, which the reports with separate return columns do.
                out.lines.push_back({shared, g, src.sign, src.sign * q, src.sign * q * numberOf(g.value("price", json()))});
            }
        }
    }
    return out;
}

// Sales and returns together, returns with the sign -1, so summing the lines gives the net
// wholesale sales.
Sales wholesaleLines(const ReportFilter &f, const std::string &keywordsOn, const RowsOf &rowsOf,
                     const std::vector<std::string> &billKeys)
{
    return billLines({{"sale_outbound", 1}, {"sale_inbound_return", -1}}, f, keywordsOn, rowsOf, billKeys);
}

// Adds up the rows as they stand. The callers here pass figures already rounded by money, so the
// total is the sum of what the rows show.
ReportData reportOf(std::vector<json> rows, std::vector<std::string> unapplied)
{
    ReportData out;
    double q = 0, a = 0;
    for (const json &r : rows) {
        q += numberOf(r.value("quantity", json()));
        a += numberOf(r.value("amount", json()));
    }
    out.rows = json(std::move(rows));
    out.total["quantity"] = money(q);
    out.total["amount"] = money(a);
    out.unapplied = std::move(unapplied);
    return out;
}

// Rows of the lines added up per key; `start` makes a key's row from its first line.
ReportData sumLines(const Sales &sales, const json &body, const std::function<std::string(const SaleLine &)> &key,
                    const std::function<json(const SaleLine &)> &start, std::vector<std::pair<std::string, int>> order)
{
    // The map finds a key's row and `keys` keeps the order in which the keys first came; the map
    // alone would put them in text order and lose the order that ties fall back on.
    std::map<std::string, json> byKey;
    std::vector<std::string> keys;
    for (const SaleLine &l : sales.lines) {
        const std::string k = key(l);
        auto it = byKey.find(k);
        if (it == byKey.end()) {
            json row = start(l);
            // Started as decimals because the loop reads them back as double. Rounding waits until
            // the lines are added, so small fractions are not lost line by line.
            row["quantity"] = 0.0;
            row["amount"] = 0.0;
            it = byKey.emplace(k, std::move(row)).first;
            keys.push_back(k);
        }
        it->second["quantity"] = it->second["quantity"].get<double>() + l.quantity;
        it->second["amount"] = it->second["amount"].get<double>() + l.amount;
    }
    std::vector<json> rows;
    for (const std::string &k : keys) {
        json r = std::move(byKey[k]);
        r["quantity"] = money(r["quantity"].get<double>());
        r["amount"] = money(r["amount"].get<double>());
        rows.push_back(std::move(r));
    }
    sortRows(rows, body, std::move(order));
    return reportOf(std::move(rows), sales.unapplied);
}

// A code written on the bill wins over the one in the customer's record, even if it is empty. A
// customer found in neither list gives "".
std::string customerCode(const json &bill, const RowsOf &rowsOf)
{
    if (bill.contains("customer_code"))
        return jsonText(bill["customer_code"]);
    const std::string id = jsonText(bill.value("customer_id", json()));
    for (const char *entity : {"customer", "shop"})
        for (const auto &c : rowsOf(entity))
            if (c.is_object() && jsonText(c.value("id", json())) == id)
                return jsonText(c.value("code", json()));
    return {};
}

// 客户销售汇总: what each customer bought, less what she returned.
ReportData salesByCustomer(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    // The row is made from the customer's first line, so the name shown is the one on the first
    // bill met, even if later bills carry another.
    const Sales sales = wholesaleLines(readReportFilter(body, today), "customer", rowsOf);
    std::map<std::string, std::string> codes;
    return sumLines(
        sales, body, [](const SaleLine &l) { return jsonText(l.bill->value("customer_id", json())); },
        [&](const SaleLine &l) {
            json r = json::object();
            r["id"] = jsonText(l.bill->value("customer_id", json()));
            r["customer_code"] = customerCode(*l.bill, rowsOf);
            r["name"] = l.bill->value("customer_name", json(""));
            return r;
        },
        {{"customer_code", 1}});
}

// Code and name are those written on the bill's line and not the goods record's present ones.
json goodsRow(const SaleLine &l)
{
    json r = json::object();
    r["goods_id"] = jsonText(l.goods.value("id", l.goods.value("goods_id", json())));
    r["goods_code"] = l.goods.value("code", json(""));
    r["name"] = l.goods.value("name", json(""));
    return r;
}

// 货品销售汇总: each goods' sales less its returns.
// The lines' colour and size rows of one size (`size`: its id or the name shown): each line counts
// only those, at its price; a line with none of them drops out.
void keepSize(Sales &sales, const std::string &size)
{
    for (SaleLine &l : sales.lines) {
        double quantity = 0;
        for (const auto &r : l.goods.value("detail", json::array()))
            if (r.is_object() && (jsonText(r.value("size_id", json())) == size || jsonText(r.value("size_name", json())) == size))
                quantity += l.sign * numberOf(r.value("quantity", json()));
        // Amount over quantity gives back the line's price, as both carry the same sign: 10 pieces
        // for 200 with 4 of the size leave 80, and a return of -10 for -200 leaves -80. A line
        // without pieces must not reach the division.
        l.amount = l.quantity == 0 ? 0 : l.amount / l.quantity * quantity;
        l.quantity = quantity;
    }
    // Lines without the size would otherwise still make a row of zeros for their goods.
    std::erase_if(sales.lines, [](const SaleLine &l) { return l.quantity == 0; });
}

ReportData salesByGoods(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    // *Chosen*: a size chosen (`size`) sums the goods' pieces of that size alone.
    const std::string size = jsonText(filterOf(body).value("size", json()));
    // The key has to leave the filter before wholesaleLines runs, which copies the remaining ones
    // into `unapplied`. It is true just for a real choice, so an empty `size` does not narrow the
    // lines.
    const bool bySize = takeOther(f, "size");
    Sales sales = wholesaleLines(f, "goods", rowsOf);
    if (bySize)
        keepSize(sales, size);
    return sumLines(
        std::move(sales), body,
        [](const SaleLine &l) { return jsonText(l.goods.value("id", l.goods.value("goods_id", json()))); },
        [](const SaleLine &l) {
            json r = goodsRow(l);
            r["id"] = r["goods_id"];
            return r;
        },
        {{"goods_code", 1}});
}

// 货品销售明细: a row per bill and goods, a return's negative.
ReportData salesDetailByGoods(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return sumLines(
        wholesaleLines(readReportFilter(body, today), "goods", rowsOf), body,
        [](const SaleLine &l) {
            // The key joins bill code and goods id, so a goods listed on two lines of one bill is
            // summed into one row.
            return jsonText(l.bill->value("code", json())) + "/" + jsonText(l.goods.value("id", json()));
        },
        [](const SaleLine &l) {
            json r = goodsRow(l);
            r["id"] = jsonText(l.bill->value("code", json())) + "-" + jsonText(r["goods_id"]);
            r["bill_code"] = l.bill->value("code", json(""));
            r["bill_date"] = dayOf(*l.bill);
            r["customer_id"] = jsonText(l.bill->value("customer_id", json()));
            r["customer_name"] = l.bill->value("customer_name", json(""));
            return r;
        },
        {{"bill_date", 1}, {"bill_code", 1}, {"goods_code", 1}});
}

// A table row of the daily report's sections.
json sectionRow(json cells, const char *bgColor = nullptr, const char *color = nullptr)
{
    // The first cell names the row and is aligned to the start; the figures after it are aligned
    // to the end. A null colour leaves its key out of the row.
    json row = json::object();
    json aligns = json::array({"start"});
    for (std::size_t i = 1; i < cells.size(); ++i)
        aligns.push_back("end");
    row["datas"] = std::move(cells);
    row["textAligns"] = std::move(aligns);
    if (bgColor)
        row["bgColor"] = bgColor;
    if (color)
        row["color"] = color;
    return row;
}

json section(const std::string &id, const std::string &title, json rows)
{
    json s = json::object();
    s["id"] = id;
    s["title"] = title;
    s["datas"] = std::move(rows);
    return s;
}

// 批发日报表: the period's outbound and returns, what their bills took by each pay way, and the
// debt they left.
ReportData dayBalance(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    // *Chosen*: a shop (`shop`, a route's hidden filter) is a customer record: the bills to it.
    if (const std::set<std::string> shops = idsOf(filterOf(body).value("shop", json())); takeOther(f, "shop")) {
        // Joined to customers already chosen and recorded under the request's own name "shop".
        // This must come before wholesaleLines, which reads the choices.
        f.chosen["customer_id"].insert(shops.begin(), shops.end());
        f.chosenBy["customer_id"] = "shop";
    }
    Sales sales = wholesaleLines(f, "", rowsOf);
    double outQ = 0, outA = 0, retQ = 0, retA = 0;
    // The returns' lines are negative, so the sign turns them positive for their own row; the
    // total row then subtracts them.
    for (const SaleLine &l : sales.lines)
        (l.sign > 0 ? outQ : retQ) += l.sign * l.quantity, (l.sign > 0 ? outA : retA) += l.sign * l.amount;
    // What the bills took (a return's pay ways paid back), by the account set's pay ways; the
    // express fee and the rounding are not pay ways.
    const json payways = rowsOf("payway");
    std::map<std::string, std::pair<int, double>> taken;
    double received = 0;
    std::set<std::string> billsSeen;
    for (const SaleLine &l : sales.lines) {
        // A bill has a line per goods, but its money must count once. The sign is part of the key
        // because an outbound and a return can share an id: 17 gives "117" and "-117".
        const std::string bill = std::to_string(l.sign) + jsonText(l.bill->value("id", json()));
        if (!billsSeen.insert(bill).second)
            continue;
        // An outbound counts what it received and a return takes off what it paid back, each from
        // its own field.
        received += l.sign * numberOf(l.bill->value(l.sign > 0 ? "received_money" : "paid_money", json()));
        for (const auto &p : l.bill->value("pay_datas", json::array()))
            if (p.is_object() && numberOf(p.value("amount", json())) != 0) {
                // Returns raise the count too while lowering the amount: 100 in cash on a sale and
                // 30 paid back on a return give 2 entries and 70.
                auto &[count, amount] = taken[jsonText(p.value("id", json()))];
                ++count;
                amount += l.sign * numberOf(p["amount"]);
            }
    }
    json salesRows = json::array();
    salesRows.push_back(sectionRow({"项目", "数量", "金额"}, "#ECEFF1"));
    salesRows.push_back(sectionRow({"出货", money(outQ), money(outA)}));
    salesRows.push_back(sectionRow({"退货", money(retQ), money(retA)}, nullptr, "#E53935"));
    salesRows.push_back(sectionRow({"合计", money(outQ - retQ), money(outA - retA)}, "#FFF8E1"));
    json payRows = json::array();
    payRows.push_back(sectionRow({"方式", "笔数", "金额"}, "#ECEFF1"));
    // Walks the account set's pay ways, so one nobody used still gets a row of zeros, and pay
    // lines whose id is no pay way, such as the express fee, stay out.
    for (const auto &p : payways) {
        if (!p.is_object())
            continue;
        const auto it = taken.find(jsonText(p.value("id", json())));
        payRows.push_back(sectionRow({p.value("name", json("")), it == taken.end() ? 0 : it->second.first,
                                      money(it == taken.end() ? 0 : it->second.second)}));
    }
    json debtRows = json::array();
    // What was sold, less what came back, less what was received: 500, 100 and 300 leave 100 added
    // to the debt.
    debtRows.push_back(sectionRow({"欠款增加", amountText(json(outA - retA - received))}));
    ReportData out;
    out.rows = json::array({section("1", "销售", std::move(salesRows)), section("2", "收款", std::move(payRows)),
                            section("3", "", std::move(debtRows))});
    out.unapplied = std::move(sales.unapplied);
    return out;
}

// ---------------------------------------------------------------- wholesale sales analysis

std::map<std::string, json> recordsById(const RowsOf &rowsOf, std::initializer_list<const char *> entities)
{
    // The first record of an id stays, so the order of `entities` matters: with customer before
    // shop, a customer wins over a shop of the same id.
    std::map<std::string, json> out;
    for (const char *e : entities)
        for (const auto &r : rowsOf(e))
            if (r.is_object())
                out.emplace(jsonText(r.value("id", json())), r);
    return out;
}

// 批发销售分析 by customer, goods, salesman, brand or supplier: sold, returned and net figures, the
// net at the goods' purchase price as its cost, the gross profit and its margin of the net amount.
// With `profit` the rows are the profit report's: the goods bills' amounts beside their cost
// ("purch_*": what the goods cost when bought), the profit and its rates of the cost and the sales.
// With `daily` a row is of one day, customer and key (the sales details by goods and brand).
// A party's region by name: its record's `region_name`, else the region record of its `region_id`.
std::string regionName(const json &party, const RowsOf &rowsOf)
{
    if (const std::string shown = jsonText(party.value("region_name", json())); !shown.empty())
        return shown;
    const std::string id = jsonText(party.value("region_id", json()));
    if (!id.empty())
        for (const auto &region : rowsOf("region"))
            if (jsonText(region.value("id", json())) == id)
                return jsonText(region.value("name", json()));
    return {};
}

// Groups the lines by keyOf into working rows with sold and returned figures apart, then finishes
// each row in a second pass: search, rounding, derived figures and, with `profit`, a different set
// of fields. derivedReport sets `profit` or `daily`, not both.
ReportData salesAnalysis(const std::string &by, const json &body, const std::string &today, const RowsOf &rowsOf,
                         bool profit = false, bool daily = false)
{
    ReportFilter f = readReportFilter(body, today);
    // The customers' region and group, by their records.
    const auto chosenCustomers = customersChosen(f, body, rowsOf);
    Sales sales = wholesaleLines(f, "", rowsOf);
    std::erase_if(sales.lines, [&](const SaleLine &l) { return !keptBy(chosenCustomers, jsonText(l.bill->value("customer_id", json()))); });
    const auto goods = recordsById(rowsOf, {"goods"});
    const auto customers = recordsById(rowsOf, {"customer", "shop"});
    const auto salesmen = recordsById(rowsOf, {"pf_salesman"});
    const auto brands = recordsById(rowsOf, {"brand"});
    const auto suppliers = recordsById(rowsOf, {"supplier"});
    static const json none = json::object();
    const auto of = [](const std::map<std::string, json> &records, const std::string &id) -> const json & {
        const auto it = records.find(id);
        return it == records.end() ? none : it->second;
    };
    // The row key of a line and the fields that name it: {code field, name field}.
    const auto keyOf = [&](const SaleLine &l) -> std::pair<std::string, const json *> {
        // Brand and supplier come from the goods' record, not from the bill, so sales follow the
        // goods when its record changes. A `by` that is none of the four tested names groups by
        // goods.
        const std::string goodsId = jsonText(l.goods.value("id", l.goods.value("goods_id", json())));
        const json &g = of(goods, goodsId);
        if (by == "customer")
            return {jsonText(l.bill->value("customer_id", json())), &of(customers, jsonText(l.bill->value("customer_id", json())))};
        if (by == "salesman")
            return {jsonText(l.bill->value("salesman_id", json())), &of(salesmen, jsonText(l.bill->value("salesman_id", json())))};
        if (by == "brand")
            return {jsonText(g.value("brand_id", json())), &of(brands, jsonText(g.value("brand_id", json())))};
        if (by == "supplier")
            return {jsonText(g.value("supplier_id", json())), &of(suppliers, jsonText(g.value("supplier_id", json())))};
        return {goodsId, &g};
    };
    // The brand's name column is called "brand" in the sales analysis and "brand_name" in the
    // profit report, and the sort further down has to follow that.
    const std::string code = by + "_code", name = by == "brand" && !profit ? "brand" : by + "_name";
    const auto payways = recordsById(rowsOf, {"payway"});
    std::set<std::string> billsSeen;
    std::map<std::string, double> payTotals;
    std::map<std::string, json> byKey;
    std::vector<std::string> keys;
    for (const SaleLine &l : sales.lines) {
        const auto [id, record] = keyOf(l);
        const std::string customer = jsonText(l.bill->value("customer_id", json()));
        // In daily rows the key joins day, customer and id, so one goods sold to two customers on
        // a day gives two rows. The joined key also serves as the row's id.
        const std::string key = daily ? dayOf(*l.bill) + "|" + customer + "|" + id : id;
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            json r = json::object();
            r["id"] = key;
            r[by + "_id"] = id;
            if (daily) {
                r["bill_date"] = dayOf(*l.bill);
                r["customer_id"] = customer;
                r["customer_code"] = customerCode(*l.bill, rowsOf);
                r["customer_name"] = l.bill->value("customer_name", of(customers, customer).value("name", json("")));
            }
            r[code] = record->value("code", json(""));
            r[name] = record->value("name", json(""));
            // The customer's region, the summary's 区域 column.
            if (by == "customer")
                r["area"] = regionName(*record, rowsOf);
            for (const char *k : {"sales_quantity", "sales_amount", "return_quantity", "return_amount", "cost_amount", "return_cost"})
                r[k] = 0.0;
            r["ordidx"] = 0;
            it = byKey.emplace(key, std::move(r)).first;
            keys.push_back(key);
        }
        json &r = it->second;
        // Returns get their own columns as positive figures, hence the second multiplication by
        // the sign on the next lines.
        const char *q = l.sign > 0 ? "sales_quantity" : "return_quantity", *a = l.sign > 0 ? "sales_amount" : "return_amount";
        r[q] = r[q].get<double>() + l.sign * l.quantity;
        r[a] = r[a].get<double>() + l.sign * l.amount;
        const json &g = of(goods, jsonText(l.goods.value("id", l.goods.value("goods_id", json()))));
        // The signed quantity makes this the net cost. With a purchase price of 30, selling 10 and
        // taking back 2 adds 300 and then -60, so cost_amount ends at 240 and return_cost at 60.
        const double cost = l.quantity * numberOf(g.value("purchase_price", json()));
        r["cost_amount"] = r["cost_amount"].get<double>() + cost;
        if (l.sign < 0)
            r["return_cost"] = r["return_cost"].get<double>() - cost;
        // What a customer's bills took, by pay way ("_m_现金_m_"), a return's paid back.
        if (by == "customer" && billsSeen.insert(std::to_string(l.sign) + jsonText(l.bill->value("id", json()))).second)
            for (const auto &p : l.bill->value("pay_datas", json::array()))
                if (const auto way = payways.find(jsonText(p.value("id", json()))); p.is_object() && way != payways.end()) {
                    const std::string k = "_m_" + jsonText(way->second.value("name", json())) + "_m_";
                    r[k] = money(numberOf(r.value(k, json(0))) + l.sign * numberOf(p.value("amount", json())));
                }
    }
    const std::string needle = lower(f.keywords);
    std::vector<json> rows;
    double totals[6] = {};
    for (const std::string &k : keys) {
        json r = std::move(byKey[k]);
        // The keywords were not given to wholesaleLines, so they are applied here to the row's own
        // code and name. A row left out at this point adds nothing to the totals or the pay way
        // sums.
        if (!needle.empty() && lower(jsonText(r[code])).find(needle) == std::string::npos
            && lower(jsonText(r[name])).find(needle) == std::string::npos)
            continue;
        const double fq = r["sales_quantity"].get<double>() - r["return_quantity"].get<double>();
        const double fa = r["sales_amount"].get<double>() - r["return_amount"].get<double>();
        const double cost = r["cost_amount"].get<double>();
        const double fig[6] = {r["sales_quantity"].get<double>(), r["sales_amount"].get<double>(), r["return_quantity"].get<double>(),
                               r["return_amount"].get<double>(), fq, fa};
        for (int i = 0; i < 6; ++i)
            totals[i] += fig[i];
        // The pay way columns are named after the account set's pay ways, so they are found by
        // their prefix and not by a fixed list.
        for (const auto &[k, v] : r.items())
            if (k.rfind("_m_", 0) == 0)
                payTotals[k] += numberOf(v);
        for (const char *key : {"sales_quantity", "sales_amount", "return_quantity", "return_amount", "cost_amount"})
            r[key] = money(r[key].get<double>());
        r["fact_quantity"] = r["quantity"] = money(fq);
        r["fact_amount"] = r["amount"] = money(fa);
        r["gross_profit"] = money(fa - cost);
        // A margin needs a net amount to divide by: sales of 200 that cost 150 show "25.0%", while
        // a net amount of 0 shows an empty text.
        r["gross_margin"] = fa == 0 ? std::string() : QString::number((fa - cost) / fa * 100, 'f', 1).toStdString() + "%";
        const double returnCost = r["return_cost"].get<double>();
        // return_cost was a working figure for the profit report; the sales analysis does not send
        // it.
        r.erase("return_cost");
        if (profit) {
            const auto rate = [](double part, double whole) {
                return whole == 0 ? std::string() : QString::number(part / whole * 100, 'f', 1).toStdString() + "%";
            };
            json p = json::object();
            for (const char *k : {"id", "ordidx"})
                p[k] = r[k];
            p[by + "_id"] = r[by + "_id"];
            p[code] = r[code];
            p[name] = r[name];
            p["profit"] = money(fa - cost);
            p["cost_profit_rate"] = rate(fa - cost, cost);
            p["sales_profit_rate"] = rate(fa - cost, fa);
            // Adding back the cost of the returns gives the cost of everything sold: with a net
            // cost of 240 and returns costing 60 this is 300, the return column 60 and the net
            // column 240.
            p["purch_received_amount"] = money(cost + returnCost);
            p["outbound_amount"] = r["sales_amount"];
            p["purch_return_amount"] = money(returnCost);
            p["return_amount"] = r["return_amount"];
            p["purch_fact_amount"] = money(cost);
            p["fact_sales_amount"] = money(fa);
            p["sales_quantity"] = money(fq); // what "实进货额降序" sorts by, kept from the sales
            // The profit row replaces the sales row as a whole, so sales fields not copied above
            // do not go out.
            r = std::move(p);
        }
        rows.push_back(std::move(r));
    }
    // The header's sort type ("sales_amount_desc"), or the grid's order.
    auto order = sortType(body, profit ? "profit_desc" : daily ? "bill_date_desc" : "sales_amount_desc");
    // A header sort by "brand" must name the column in use here, which in the profit report is
    // "brand_name"; sorting by an absent field would leave the rows to the later sort keys.
    if (order.first == "brand")
        order.first = name;
    if (daily)
        sortRows(rows, body, {order, {"bill_date", -1}, {"customer_code", 1}, {code, 1}});
    else
        sortRows(rows, body, {order, {code, 1}});
    ReportData out;
    out.rows = json(std::move(rows));
    const char *names[6] = {"sales_quantity", "sales_amount", "return_quantity", "return_amount", "fact_quantity", "fact_amount"};
    for (int i = 0; i < 6; ++i)
        out.total[names[i]] = money(totals[i]);
    if (profit) {
        // The profit report has totals of its own, taken from the finished rows, so the six sales
        // totals set above are thrown away.
        double p = 0, fa = 0;
        for (const json &r : out.rows)
            p += numberOf(r["profit"]), fa += numberOf(r["fact_sales_amount"]);
        out.total = json::object();
        out.total["profit"] = money(p);
        out.total["fact_sales_amount"] = money(fa);
    } else {
        out.total["quantity"] = out.total["fact_quantity"];
        out.total["amount"] = out.total["fact_amount"];
    }
    // Added after the branch above, because the profit branch starts the totals afresh.
    for (const auto &[k, v] : payTotals)
        out.total[k] = money(v);
    out.unapplied = sales.unapplied;
    return out;
}

// ---------------------------------------------------------------- bill reports

// 出货报表 / 收退货报表: the stored bills of `kind` of the period, drafts with their state, a row per
// bill that opens it (`bill_id`, the reply's `bill_id_field`).
ReportData billReport(const std::string &kind, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const ReportFilter f = readReportFilter(body, today);
    ReportData out;
    out.unapplied = f.others;
    // The three fields named here are the ones this report counts as applied to its bills; other
    // choices are reported by the request's names.
    for (std::string &k : unappliedChoices(f, {"customer_id", "warehouse_id", "salesman_id"}))
        out.unapplied.push_back(std::move(k));
    const auto customers = recordsById(rowsOf, {"customer", "shop"});
    const std::string needle = lower(f.keywords);
    std::vector<json> rows;
    for (const auto &bill : rowsOf(kind)) {
        // No audit test on purpose of the listing: drafts come too, and rowStates tells the reader
        // their state.
        if (!billKept(f, bill))
            continue;
        const std::string customer = jsonText(bill.value("customer_id", json()));
        const auto c = customers.find(customer);
        const std::string code = c == customers.end() ? std::string() : jsonText(c->second.value("code", json()));
        const std::string name = jsonText(bill.value("customer_name", json()));
        if (!needle.empty() && lower(jsonText(bill.value("code", json()))).find(needle) == std::string::npos
            && lower(code).find(needle) == std::string::npos && lower(name).find(needle) == std::string::npos)
            continue;
        json r = json::object();
        r["id"] = jsonText(bill.value("id", json()));
        r["bill_id"] = r["id"];
        r["code"] = bill.value("code", json(""));
        r["name"] = bill.value("code", json(""));
        r["customer_id"] = customer;
        r["customer_code"] = code;
        r["customer_name"] = name;
        r["bill_date"] = dayOf(bill);
        rowStates(r, bill);
        double q = 0, a = 0;
        for (const auto &g : bill.value("detail", json::array()))
            if (g.is_object()) {
                // Quantities and amounts are taken unsigned, so the list of returns shows positive
                // figures, unlike the summaries that net them against sales.
                q += lineQuantity(g);
                a += lineQuantity(g) * numberOf(g.value("price", json()));
            }
        r["quantity"] = money(q);
        r["amount"] = money(a);
        rows.push_back(std::move(r));
    }
    sortRows(rows, body, {{"bill_date", -1}, {"code", -1}});
    ReportData sums = reportOf(std::move(rows), std::move(out.unapplied));
    return sums;
}

ReportData outboundBills(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return billReport("sale_outbound", body, today, rowsOf);
}

ReportData returnBills(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return billReport("sale_inbound_return", body, today, rowsOf);
}

// ---------------------------------------------------------------- the wholesale bills and their summary

// Takes `key` out of the keys the filter leaves to the report: true when the request chose by it.
bool takeOther(ReportFilter &f, const std::string &key)
{
    // `others` holds just keys with a real value, so a true answer means the request chose
    // something by the key. The caller then has to apply it, since it will no longer be reported
    // as unapplied.
    const auto it = std::find(f.others.begin(), f.others.end(), key);
    if (it == f.others.end())
        return false;
    f.others.erase(it);
    return true;
}

std::optional<std::set<std::string>> customersChosen(ReportFilter &f, const json &body, const RowsOf &rowsOf)
{
    // No value means the request did not choose by group or region, and keptBy then keeps
    // everybody. An empty set means it chose and no customer fits, and nobody is kept. The two
    // must not be mixed up.
    std::optional<std::set<std::string>> kept;
    const json filter = filterOf(body);
    for (const char *key : {"customer_group_id", "region_id"}) {
        if (!takeOther(f, key))
            continue;
        // The filter is const, so indexing it with an absent key is not allowed; takeOther having
        // found the key in `others` guarantees it is there.
        const std::set<std::string> ids = idsOf(filter[key]);
        std::set<std::string> of;
        // With both keys given, the second pass keeps just customers the first one kept, so group
        // and region narrow together.
        for (const auto &[id, c] : recordsById(rowsOf, {"customer", "shop"}))
            if (ids.contains(jsonText(c.value(key, json()))) && (!kept || kept->contains(id)))
                of.insert(id);
        kept = std::move(of);
    }
    return kept;
}

std::optional<std::set<std::string>> goodsChosen(ReportFilter &f, const json &body, const RowsOf &rowsOf)
{
    std::optional<std::set<std::string>> kept;
    const json filter = filterOf(body);
    const auto years = recordsById(rowsOf, {"goods_base_year"});
    // Each choice narrows the set left by the one before, so category, season, year and supplier
    // have to fit together. `of` reads from a goods record the value that is compared with the
    // chosen ids.
    const auto keep = [&](const std::set<std::string> &ids, const std::function<std::string(const json &)> &of) {
        std::set<std::string> out;
        for (const auto &[id, g] : recordsById(rowsOf, {"goods"}))
            if (ids.contains(of(g)) && (!kept || kept->contains(id)))
                out.insert(id);
        kept = std::move(out);
    };
    for (const char *key : {"category_id", "season_id"})
        if (takeOther(f, key))
            keep(idsOf(filter[key]), [key](const json &g) { return jsonText(g.value(key, json())); });
    // A goods names its year by name; the year records give the name of an id.
    if (takeOther(f, "year_id"))
        keep(idsOf(filter["year_id"]), [&years](const json &g) {
            // A goods with a year id of its own is compared directly. Otherwise its year name is
            // looked up among the year records, and a name no record has gives "", which idsOf
            // never puts among the chosen ids.
            if (g.contains("year_id"))
                return jsonText(g["year_id"]);
            for (const auto &[id, y] : years)
                if (jsonText(y.value("name", json())) == jsonText(g.value("year_name", json())))
                    return id;
            return std::string();
        });
    if (const auto it = f.chosen.find("supplier_id"); it != f.chosen.end()) {
        // Copied before the entry is erased, as the set would go with it. The choice leaves
        // `chosen` because a wholesale bill names no supplier: billLines would report it as
        // unapplied, while here it is applied through the goods.
        const std::set<std::string> ids = it->second;
        f.chosen.erase(it);
        f.chosenBy.erase("supplier_id");
        keep(ids, [](const json &g) { return jsonText(g.value("supplier_id", json())); });
    }
    return kept;
}

bool keptBy(const std::optional<std::set<std::string>> &chosen, const std::string &id)
{
    return !chosen || chosen->contains(id);
}

std::string goodsIdOf(const SaleLine &l)
{
    return jsonText(l.goods.value("id", l.goods.value("goods_id", json())));
}

// Gives a reference into `records`, or to a lasting empty record when the id is unknown, so the
// map must live as long as the result is used; passing a temporary map would leave it dangling.
const json &recordOf(const std::map<std::string, json> &records, const std::string &id)
{
    static const json none = json::object();
    const auto it = records.find(id);
    return it == records.end() ? none : it->second;
}

// 批发销售汇总报表: per customer, the audited outbound and returns of the period (the bills its
// drills list), the net, the first and last outbound days and the debt now.
ReportData wholesalesByCustomer(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    // Takes its keys out of the filter, so it has to run before the lines are read.
    const auto group = customersChosen(f, body, rowsOf);
    const Sales sales = wholesaleLines(f, "customer", rowsOf);
    const auto customers = recordsById(rowsOf, {"customer", "shop"});
    std::map<std::string, json> byCustomer;
    std::vector<std::string> order;
    for (const SaleLine &l : sales.lines) {
        if (!keptBy(group, jsonText(l.bill->value("customer_id", json()))))
            continue;
        const std::string id = jsonText(l.bill->value("customer_id", json()));
        auto it = byCustomer.find(id);
        if (it == byCustomer.end()) {
            const auto c = customers.find(id);
            const json record = c == customers.end() ? json::object() : c->second;
            json r = json::object();
            r["id"] = id;
            r["ordidx"] = 0; // its place, given with the order
            r["customer_id"] = id;
            r["customer_code"] = customerCode(*l.bill, rowsOf);
            r["customer_name"] = l.bill->value("customer_name", record.value("name", json("")));
            for (const char *k : {"outbound_quantity", "outbound_amount", "inbound_quantity", "inbound_amount"})
                r[k] = 0.0;
            r["first_outbound_date"] = "";
            r["last_outbound_date"] = "";
            r["receivable_money"] = record.value("receivable_money", json(0));
            it = byCustomer.emplace(id, std::move(r)).first;
            order.push_back(id);
        }
        json &r = it->second;
        const char *q = l.sign > 0 ? "outbound_quantity" : "inbound_quantity", *a = l.sign > 0 ? "outbound_amount" : "inbound_amount";
        r[q] = r[q].get<double>() + l.sign * l.quantity;
        r[a] = r[a].get<double>() + l.sign * l.amount;
        // Returns do not count as outbound days. The empty text is tested for the first day
        // because "" sorts before a real day and would otherwise never be replaced.
        if (l.sign > 0) {
            const std::string day = dayOf(*l.bill), first = jsonText(r["first_outbound_date"]), last = jsonText(r["last_outbound_date"]);
            if (first.empty() || day < first)
                r["first_outbound_date"] = day;
            if (last.empty() || day > last)
                r["last_outbound_date"] = day;
        }
    }
    std::vector<json> rows;
    double totals[4] = {};
    for (const std::string &id : order) {
        json r = std::move(byCustomer[id]);
        // The totals add the unrounded sums; rounding follows per row and once more at the end.
        const double figures[4] = {r["outbound_quantity"].get<double>(), r["outbound_amount"].get<double>(),
                                   r["inbound_quantity"].get<double>(), r["inbound_amount"].get<double>()};
        for (int i = 0; i < 4; ++i)
            totals[i] += figures[i];
        r["outbound_quantity"] = money(figures[0]);
        r["outbound_amount"] = money(figures[1]);
        r["inbound_quantity"] = money(figures[2]);
        r["inbound_amount"] = money(figures[3]);
        // The net figures are worked out from the unrounded sums and not from the rounded columns.
        r["quantity"] = money(figures[0] - figures[2]);
        r["amount"] = money(figures[1] - figures[3]);
        rows.push_back(std::move(r));
    }
    // The sort the header bar chose, or the grid's header order.
    sortRows(rows, body, {sortType(body, "amount_desc"), {"customer_code", 1}});
    ReportData out;
    out.rows = json(std::move(rows));
    out.total["quantity"] = money(totals[0] - totals[2]);
    out.total["amount"] = money(totals[1] - totals[3]);
    out.total["inbound_quantity"] = money(totals[2]);
    out.total["inbound_amount"] = money(totals[3]);
    out.unapplied = sales.unapplied;
    return out;
}

// 批发销售单 / 批发退货单: the audited bills of `kind` of the period, a row per bill with its goods,
// searched by the bill number and the customer's code and name.
ReportData wholesaleBillList(const char *kind, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    const auto group = customersChosen(f, body, rowsOf);
    // The sign is +1 for either kind, so a list of returns shows positive quantities. The search
    // is left to the loop below, which looks at the bill number as well as the customer. With
    // goods chosen, a bill's figures cover just the lines kept.
    const Sales sales = billLines({{kind, 1}}, f, "", rowsOf, {"customer_id", "warehouse_id", "salesman_id"});
    const auto goods = recordsById(rowsOf, {"goods"});
    const std::string needle = lower(f.keywords);
    std::vector<json> rows;
    // Keyed by the address of the header that billLines shares among a bill's lines, which holds
    // as long as `sales` lives. The value is an index and not a pointer, because `rows` moves its
    // elements as it grows.
    std::map<const json *, std::size_t> rowOf; // a bill's row, npos when the search leaves it out
    for (const SaleLine &l : sales.lines) {
        const json &bill = *l.bill;
        auto it = rowOf.find(&bill);
        if (it == rowOf.end()) {
            const std::string code = jsonText(bill.value("code", json())), customer = customerCode(bill, rowsOf);
            const std::string name = jsonText(bill.value("customer_name", json()));
            const bool found = needle.empty() || lower(code).find(needle) != std::string::npos
                               || lower(customer).find(needle) != std::string::npos || lower(name).find(needle) != std::string::npos;
            // Decided on the bill's first line: rows.size() is the place of the row pushed just
            // below, and npos marks a bill left out, so its further lines are skipped without
            // searching again.
            it = rowOf.emplace(&bill, found && keptBy(group, jsonText(bill.value("customer_id", json()))) ? rows.size() : std::string::npos).first;
            if (it->second == std::string::npos)
                continue;
            json r = json::object();
            r["id"] = jsonText(bill.value("id", json()));
            r["code"] = code;
            r["customer_id"] = jsonText(bill.value("customer_id", json()));
            r["customer_code"] = customer;
            r["customer_name"] = name;
            r["goods"] = json::array();
            r["quantity"] = 0.0;
            r["amount"] = 0.0;
            r["salesman_id"] = jsonText(bill.value("salesman_id", json()));
            r["salesman_name"] = bill.value("salesman_name", json(""));
            r["bill_date"] = dayOf(bill);
            rows.push_back(std::move(r));
        }
        if (it->second == std::string::npos)
            continue;
        json &r = rows[it->second];
        const std::string id = jsonText(l.goods.value("id", l.goods.value("goods_id", json())));
        const auto g = goods.find(id);
        json summary = json::object();
        summary["id"] = id;
        summary["code"] = l.goods.value("code", json(""));
        summary["avatar_url"] = g == goods.end() ? json("") : g->second.value("avatar_url", json(""));
        r["goods"].push_back(std::move(summary));
        r["quantity"] = r["quantity"].get<double>() + l.quantity;
        r["amount"] = r["amount"].get<double>() + l.amount;
    }
    for (json &r : rows) {
        r["quantity"] = money(r["quantity"].get<double>());
        r["amount"] = money(r["amount"].get<double>());
    }
    // The header's sort ("sales_amount_desc": the bill's amount), the bill number breaking ties.
    auto order = sortType(body, "bill_date_desc");
    // The header bar's names for the sort differ from the columns of these rows and are translated
    // before sorting.
    if (order.first == "sales_amount")
        order.first = "amount";
    if (order.first == "bill_code")
        order.first = "code";
    // The bill number follows the chosen direction, so with the newest first, bills of one day
    // also run from the highest number down.
    sortRows(rows, body, {order, {"code", order.second}});
    return reportOf(std::move(rows), sales.unapplied);
}

ReportData wholesaleBills(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return wholesaleBillList("sale_outbound", body, today, rowsOf);
}

ReportData wholesaleReturnBills(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return wholesaleBillList("sale_inbound_return", body, today, rowsOf);
}

// Returns a pointer into `bills`, so the caller must hold the list for as long as it uses the
// bill; both callers keep it in a local. A draft gives null just as an unknown id does.
const json *auditedBill(const std::string &id, const json &bills)
{
    for (const auto &bill : bills)
        if (bill.is_object() && audited(bill) && jsonText(bill.value("id", json())) == id)
            return &bill;
    return nullptr;
}

// One bill of the bill reports, read-only: its customer and group, warehouse, and per goods the
// price, discount, amount and quantities by colour and size.
Reply wholesaleBillRecord(const char *kind, const json &body, const RowsOf &rowsOf)
{
    // Held in a local because `bill` points into it until the reply is built.
    const json bills = rowsOf(kind);
    const json *bill = auditedBill(jsonText(body.value("id", json())), bills);
    if (!bill)
        return noSuchRecordReply();
    const auto customers = recordsById(rowsOf, {"customer", "shop"});
    const auto groups = recordsById(rowsOf, {"customer_group"});
    const auto warehouses = recordsById(rowsOf, {"warehouse"});
    const auto goods = recordsById(rowsOf, {"goods"});
    static const json none = json::object();
    const auto of = [](const std::map<std::string, json> &records, const json &id) -> const json & {
        const auto it = records.find(jsonText(id));
        return it == records.end() ? none : it->second;
    };
    const json &customer = of(customers, bill->value("customer_id", json()));
    json r = json::object();
    r["id"] = jsonText(bill->value("id", json()));
    r["code"] = bill->value("code", json(""));
    r["bill_date"] = dayOf(*bill);
    r["customer_code"] = customerCode(*bill, rowsOf);
    r["customer_name"] = bill->value("customer_name", customer.value("name", json("")));
    r["customer_group"] = of(groups, customer.value("customer_group_id", json())).value("name", json(""));
    const json &warehouse = of(warehouses, bill->value("warehouse_id", json()));
    r["warehouse_code"] = warehouse.value("code", json(""));
    r["warehouse_name"] = bill->value("warehouse_name", warehouse.value("name", json("")));
    r["remark"] = bill->value("remark", json(""));
    double quantity = 0, amount = 0;
    json detail = json::array();
    for (const auto &g : bill->value("detail", json::array())) {
        if (!g.is_object())
            continue;
        // The goods' record fills in what the bill's line does not carry; without a record these
        // fields go out empty.
        const json &record = of(goods, g.value("id", g.value("goods_id", json())));
        const double q = lineQuantity(g), price = numberOf(g.value("price", json()));
        json entry = json::object();
        entry["goods_id"] = jsonText(g.value("id", g.value("goods_id", json())));
        entry["goods_code"] = g.value("code", record.value("code", json("")));
        entry["goods_name"] = g.value("name", record.value("name", json("")));
        entry["avatar_url"] = record.value("avatar_url", json(""));
        entry["price"] = money(price);
        entry["quantity"] = money(q);
        // The bill's prices were the customer's discount off the goods' price.
        entry["discount"] = g.value("discount", bill->value("customer_discount", json(1)));
        // The discount is shown but not multiplied in, as the bill's price already has it taken
        // off.
        entry["amount"] = money(q * price);
        json lines = json::array();
        for (const auto &cs : g.value("detail", json::array()))
            if (cs.is_object()) {
                json line = json::object();
                line["color_name"] = cs.value("color_name", json(""));
                // The field is called size_id but carries the size's name when the bill has one,
                // and the id otherwise.
                line["size_id"] = cs.value("size_name", cs.value("size_id", json("")));
                line["quantity"] = cs.value("quantity", json(0));
                lines.push_back(std::move(line));
            }
        entry["detail"] = std::move(lines);
        detail.push_back(std::move(entry));
        quantity += q;
        amount += q * price;
    }
    r["quantity"] = money(quantity);
    r["amount"] = money(amount);
    r["detail"] = std::move(detail);
    return okReply(std::move(r));
}

// The kinds a goods' shipping records are made of, and what their rows call them.
struct TrackKind {
    const char *kind, *name;
    int sign;
};
// goodsTrack picks these by position, the first for a positive line and the second for a negative
// one, so the order must stay outbound, then return.
constexpr TrackKind kTrackKinds[] = {{"sale_outbound", "出库", 1}, {"sale_inbound_return", "退货", -1}};

// 出货记录: a goods' audited outbound and returns to the bill's customer (or shop: a shop is a
// customer record), oldest first, a return's quantity negative.
ReportData goodsTrack(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    // The bill editors name the party by the field of their kind; both are the bill's customer.
    if (f.chosen.contains("shop_id")) {
        // The shop's ids are moved over before their entry is erased, and the request's key goes
        // with them. Left under shop_id, the choice would be reported as unapplied, because
        // customer_id is the one bill key passed to billLines.
        f.chosen["customer_id"].insert(f.chosen["shop_id"].begin(), f.chosen["shop_id"].end());
        f.chosenBy["customer_id"] = f.chosenBy["shop_id"];
        f.chosen.erase("shop_id");
    }
    std::vector<SaleSource> sources;
    for (const TrackKind &k : kTrackKinds)
        sources.push_back({k.kind, k.sign});
    const Sales sales = billLines(sources, f, "", rowsOf, {"customer_id"});
    std::vector<json> rows;
    for (const SaleLine &l : sales.lines) {
        const TrackKind &k = l.sign > 0 ? kTrackKinds[0] : kTrackKinds[1];
        json r = json::object();
        const std::string billId = jsonText(l.bill->value("id", json()));
        const std::string goodsId = jsonText(l.goods.value("id", l.goods.value("goods_id", json())));
        // Kind, bill and goods together make the row's id, as the same bill id can occur in both
        // kinds.
        r["id"] = std::string(k.kind) + "-" + billId + "-" + goodsId;
        r["goods_id"] = goodsId;
        r["customer_id"] = jsonText(l.bill->value("customer_id", json()));
        r["bill_id"] = billId;
        r["bill_type"] = k.kind;
        r["bill_type_name"] = k.name;
        r["bill_code"] = l.bill->value("code", json(""));
        r["bill_date"] = dayOf(*l.bill);
        r["quantity"] = money(l.quantity);
        r["price"] = money(numberOf(l.goods.value("price", json())));
        rows.push_back(std::move(r));
    }
    sortRows(rows, body, {{"bill_date", 1}, {"bill_code", 1}});
    ReportData out;
    out.rows = json(std::move(rows));
    out.unapplied = sales.unapplied;
    return out;
}

// One shipping record's lines: the goods' colours and sizes on that bill, a return's negative.
Reply goodsTrackDetail(const json &body, const RowsOf &rowsOf)
{
    const std::string type = jsonText(body.value("bill_type", json()));
    // The type asked for must be one of the two kinds goodsTrack puts in its rows as bill_type;
    // others are refused with the type named.
    const auto k = std::find_if(std::begin(kTrackKinds), std::end(kTrackKinds), [&](const TrackKind &t) { return type == t.kind; });
    if (k == std::end(kTrackKinds))
        return failReply(1, "不支持的单据类型: " + type);
    const json bills = rowsOf(k->kind);
    const json *bill = auditedBill(jsonText(body.value("bill_id", json())), bills);
    if (!bill)
        return noSuchRecordReply();
    const std::string goodsId = jsonText(body.value("goods_id", json()));
    json rows = json::array();
    double total = 0;
    // A goods that is not on the bill gives no lines and a total of 0, and the reply still
    // succeeds.
    for (const auto &g : bill->value("detail", json::array()))
        if (g.is_object() && jsonText(g.value("id", g.value("goods_id", json()))) == goodsId)
            for (const auto &cs : g.value("detail", json::array()))
                if (cs.is_object()) {
                    const double q = k->sign * numberOf(cs.value("quantity", json()));
                    json line = json::object();
                    line["color_name"] = cs.value("color_name", json(""));
                    line["size_name"] = cs.value("size_name", cs.value("size_id", json("")));
                    line["quantity"] = money(q);
                    rows.push_back(std::move(line));
                    total += q;
                }
    json extra = json::object();
    extra["columns"] = json::parse(R"([{"field": "color_name", "title": "颜色", "fixedWidth": 60},
        {"field": "size_name", "title": "尺码", "fixedWidth": 50}, {"field": "quantity", "title": "数量", "numeric": true}])");
    extra["showSn"] = true;
    extra["footer_text"] = "合计 " + jsonText(money(total)) + " 件";
    Reply r = okReply(std::move(rows));
    // Set after okReply because `extra` sits beside `data` in the envelope and not inside it.
    r.body["extra"] = std::move(extra);
    return r;
}

// ---------------------------------------------------------------- receipts

// 客户回款汇总 (`detail` false: a row per customer) and 客户回款明细 (a row per receipt): the
// audited receipts of the period (those her statement counts, customerReceipts), split by the pay
// way each came by: a receipt's settlement account, a multi-payment receipt's pay ways (the
// report's pay ways: the enabled accounts, in their order; a pay way no account is named like
// has a key of its own).
ReportData receiptReport(bool detail, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const ReportFilter f = readReportFilter(body, today);
    ReportData out;
    out.unapplied = f.others;
    for (std::string &k : unappliedChoices(f, {"customer_id"}))
        out.unapplied.push_back(std::move(k));
    // The names of the enabled settlement accounts become columns, in the accounts' order.
    json ways = json::array();
    for (const auto &a : rowsOf("balance_account"))
        if (a.is_object() && audited(a))
            ways.push_back(a.value("name", json("")));
    const auto customers = recordsById(rowsOf, {"customer", "shop"});
    const std::string needle = lower(f.keywords);
    std::map<std::string, json> byKey;
    std::vector<std::string> keys;
    std::map<std::string, double> totalsByWay;
    for (const CustomerReceipt &receipt : customerReceipts(rowsOf)) {
        const json &r = receipt.bill;
        if (!receipt.audited || !billKept(f, r))
            continue;
        const std::string customer = jsonText(r.value("customer_id", json()));
        const auto c = customers.find(customer);
        const json party = c == customers.end() ? json::object() : c->second;
        const std::string code = jsonText(party.value("code", json())), name = jsonText(party.value("name", r.value("customer_name", json(""))));
        if (!needle.empty() && lower(code).find(needle) == std::string::npos && lower(name).find(needle) == std::string::npos)
            continue;
        const std::string billId = jsonText(r.value("id", json()));
        const std::string kindId = receipt.kind->kind;
        // In the summary the rows join by customer; in the detail the row id names the kind too,
        // so receipt 17 and multi-payment receipt 17 stay two rows.
        const std::string key = !detail ? customer : receiptRowId(*receipt.kind, billId);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            json row = json::object();
            row["id"] = key;
            row["customer_id"] = customer;
            row["customer_code"] = code;
            row["customer_name"] = name;
            if (detail) {
                row["bill_id"] = billId;
                row["bill_type"] = kindId;
                row["bill_code"] = r.value("code", json(""));
                row["bill_date"] = dayOf(r);
            }
            // Each enabled account gets its column even at 0, so the rows of the grid have the
            // same columns whichever ways the customer paid by.
            for (const auto &w : ways)
                row[jsonText(w)] = 0;
            row["amount"] = 0;
            row["ordidx"] = 0;
            it = byKey.emplace(key, std::move(row)).first;
            keys.push_back(key);
        }
        for (const auto &[way, amount] : receipt.ways) {
            // A way without a column is started here at 0 and stays as a column of that row alone.
            it->second[way] = money(numberOf(it->second.value(way, json(0))) + amount);
            totalsByWay[way] += amount;
        }
        it->second["amount"] = money(numberOf(it->second["amount"]) + receipt.amount);
    }
    std::vector<json> rows;
    std::map<std::string, double> totals = totalsByWay;
    // Adding 0 makes sure an account nobody paid into still has a total.
    for (const auto &w : ways)
        totals[jsonText(w)] += 0;
    for (const std::string &k : keys) {
        totals["amount"] += numberOf(byKey[k]["amount"]);
        rows.push_back(std::move(byKey[k]));
    }
    sortRows(rows, body, {sortType(body, detail ? "bill_date_asc" : "amount_desc"), {"customer_code", 1}});
    out.rows = json(std::move(rows));
    for (const auto &[k, v] : totals)
        out.total[k] = money(v);
    return out;
}

ReportData receiptSums(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return receiptReport(false, body, today, rowsOf);
}

ReportData receiptDetails(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return receiptReport(true, body, today, rowsOf);
}

// ---------------------------------------------------------------- receivable and payable sums

int daysBetween(const std::string &from, const std::string &to)
{
    // Goes through day counts, so months and years need no care. The result is negative when `to`
    // lies before `from`, and 0 when either text is no day.
    const auto a = parseDay(from), b = parseDay(to);
    return a && b ? int((ch::sys_days(*b) - ch::sys_days(*a)).count()) : 0;
}

// The day of the party's last audited bill of `kind` up to `today`, empty without one.
std::string lastBillDay(const char *kind, const std::string &partyKey, const std::string &partyId, const std::string &today,
                        const RowsOf &rowsOf)
{
    // Bills dated after the server's day are passed over; without a server's day the latest of
    // them counts. "" sorts before a real day, so the first bill found replaces it.
    std::string last;
    for (const auto &bill : rowsOf(kind))
        if (bill.is_object() && audited(bill) && jsonText(bill.value(partyKey, json())) == partyId)
            if (const std::string day = dayOf(bill); (today.empty() || day <= today) && day > last)
                last = day;
    return last;
}

// 应收汇总 / 应付汇总: a row per party, its statement of the period in one line: the debt before,
// what became owed (goods bills less returns, and fees), what was paid, the debt after.
ReportData partySums(const char *statement, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const StatementDecl &decl = *statementDecl(statement);
    const bool customers = std::string(decl.partyEntity) == "customer";
    const std::string prefix = decl.partyEntity;
    const json filter = filterOf(body);
    ReportData out;
    // The keys this report applies itself. It does not read the filter through readReportFilter,
    // so another key with a real value is reported straight away.
    const std::set<std::string> known = {prefix + "_id", "company_id", "billdate_begin", "billdate_end", "keywords"};
    for (const auto &[key, value] : filter.items())
        if (!key.empty() && key[0] != '_' && !known.contains(key) && !meansEverything(value))
            out.unapplied.push_back(key);
    const std::string only = jsonText(filter.value(prefix + "_id", json()));
    const std::string company = customers ? jsonText(filter.value("company_id", json())) : std::string();
    const std::string needle = lower(jsonText(filter.value("keywords", json())));
    // A copy, since the shops are appended to it: they are customer records as well and can owe
    // money.
    json parties = rowsOf(decl.partyEntity);
    if (customers)
        for (const auto &shop : rowsOf("shop"))
            parties.push_back(shop);
    // computeStatement reads date_begin and date_end, so the bounds are handed on under those
    // names. An unreadable bound is left out and that side stays open.
    json period = json::object();
    for (const auto &[from, to] : {std::pair{"billdate_begin", "date_begin"}, std::pair{"billdate_end", "date_end"}})
        if (parseDay(jsonText(filter.value(from, json()))))
            period[to] = jsonText(filter[from]).substr(0, 10);
    std::vector<json> rows;
    for (const auto &p : parties) {
        if (!p.is_object())
            continue;
        const std::string id = jsonText(p.value("id", json()));
        const std::string code = jsonText(p.value("code", json())), name = jsonText(p.value("name", json()));
        // Indexing the const filter is allowed here because `only` is not empty, which means the
        // key is there.
        if ((!only.empty() && id != only && !meansEverything(filter[prefix + "_id"]))
            || (!company.empty() && jsonText(p.value("company_id", json())) != company)
            || (!needle.empty() && lower(code).find(needle) == std::string::npos && lower(name).find(needle) == std::string::npos))
            continue;
        json f = period;
        f[decl.partyKeys.front()] = id;
        // One full statement per party, so the sums agree with the statement a reader opens from
        // the row. It goes through the bills again for each party.
        const Statement st = computeStatement(decl, f, rowsOf);
        const double begin = numberOf(st.total["begin_amount"]), end = numberOf(st.total["end_amount"]);
        // Left out are parties with nothing to tell. One whose bills cancel out to 0 stays, as it
        // has rows.
        if (st.rows.empty() && begin == 0 && end == 0)
            continue;
        json r = json::object();
        r["id"] = id;
        r[prefix + "_id"] = id;
        r[prefix + "_code"] = code;
        r[prefix + "_name"] = name;
        if (customers)
            r["company_id"] = p.value("company_id", json(""));
        r["begin_amount"] = money(begin);
        // What became owed is goods bills less returns plus fees: sales of 300 and fees of 20 give
        // 320.
        r["current_amount"] = money(numberOf(st.total[decl.salesKey]) + (decl.feeLabel[0] ? numberOf(st.total[decl.feeKey]) : 0));
        r[customers ? "received_amount" : "paid_amount"] = st.total[decl.paidKey];
        r["end_amount"] = money(end);
        if (customers) {
            // Days since the last outbound and the last receipt (of any receipt kind), to the
            // server's day.
            std::string lastReceipt;
            // The latest day over the receipt kinds. Days are compared as text, and a kind without
            // receipts gives "", which loses to a real day.
            for (const ReceiptKind &k : customerReceiptKinds())
                lastReceipt = std::max(lastReceipt, lastBillDay(k.kind, "customer_id", id, today, rowsOf));
            // The field stays an empty text when there is no such bill or no server's day, so that
            // 0 can mean today.
            for (const auto &[field, last] : {std::pair{"nonaccess_days", lastBillDay("sale_outbound", "customer_id", id, today, rowsOf)},
                                              std::pair{"nonreceipt_days", lastReceipt}})
                r[field] = last.empty() || today.empty() ? json("") : json(daysBetween(last, today));
        }
        rows.push_back(std::move(r));
    }
    sortRows(rows, body, {{prefix + "_code", 1}});
    out.rows = json(std::move(rows));
    return out;
}

ReportData receivableSums(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return partySums("receivable_check", body, today, rowsOf);
}

ReportData payableSums(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return partySums("payable_check", body, today, rowsOf);
}

// ---------------------------------------------------------------- the exported file

QString html(const std::string &s)
{
    // Names and codes from the records go into markup, so characters such as < and & must be
    // escaped to show as text and not change the table.
    return QString::fromStdString(s).toHtmlEscaped();
}

// The goods lines of a stored bill: {code, name, colour, size, quantity, price}.
struct GoodsLine {
    std::string code, name, color, size;
    double quantity = 0, price = 0;
};

// An entry per colour and size row. A bill without goods, such as a receipt, gives an empty list,
// and statementHtml then prints its main row alone.
std::vector<GoodsLine> goodsLines(const json &bill)
{
    std::vector<GoodsLine> lines;
    for (const auto &g : bill.value("detail", json::array())) {
        if (!g.is_object())
            continue;
        for (const auto &cs : g.value("detail", json::array()))
            if (cs.is_object())
                lines.push_back({jsonText(g.value("code", json())), jsonText(g.value("name", json())),
                                 jsonText(cs.value("color_name", json())), jsonText(cs.value("size_name", json())),
                                 numberOf(cs.value("quantity", json())), numberOf(g.value("price", json()))});
    }
    return lines;
}

// dataType 0 prints the bills alone, 1 adds a row per colour and size, and 2 puts the sizes across
// with a row per goods and colour.
QString statementHtml(const Statement &s, int dataType)
{
    const StatementDecl &d = *s.decl;
    QString h = QStringLiteral("<html><body style=\"font-size:10pt\">");
    h += QStringLiteral("<h2 align=\"center\">%1</h2>").arg(html(d.title));
    // The texts are passed in one arg call, which fills the places in a single pass. Chained calls
    // would look again at text already put in, and a name containing "%2" would be filled by
    // mistake.
    h += QStringLiteral("<p>%1 %2<br/>期间: %3 至 %4</p>")
             .arg(html(jsonText(s.party.value("code", json()))), html(jsonText(s.party.value("name", json()))),
                  html(s.begin.empty() ? std::string("最早") : s.begin), html(s.end.empty() ? std::string("今天") : s.end));
    // The statement is const, so the keys read from its total must exist; computeStatement writes
    // the two debts and the three figures even when they are 0.
    h += QStringLiteral("<p>期初欠款: %1&nbsp;&nbsp;期末欠款: %2<br/>")
             .arg(html(amountText(s.total["begin_amount"])), html(amountText(s.total["end_amount"])));
    h += QStringLiteral("%1: %2&nbsp;&nbsp;%3: %4").arg(html(d.salesLabel), html(amountText(s.total[d.salesKey])),
                                                      html(d.paidLabel), html(amountText(s.total[d.paidKey])));
    if (d.feeLabel[0])
        h += QStringLiteral("&nbsp;&nbsp;%1: %2").arg(html(d.feeLabel), html(amountText(s.total[d.feeKey])));
    h += QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    h += QStringLiteral("<tr><th>单据编号</th><th>单据类型</th><th>日期</th><th>数量</th><th>金额</th></tr>");
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const json &r = s.rows[i];
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td><td align=\"right\">%5</td></tr>")
                 .arg(html(jsonText(r.value("bill_code", json()))), html(jsonText(r["bill_type"])),
                      html(jsonText(r["bill_date"]).substr(0, 10)), html(jsonText(r.value("quantity", json()))),
                      html(amountText(r["amount"])));
        const std::vector<GoodsLine> lines = goodsLines(s.bills[i]);
        if (dataType == 0 || lines.empty())
            continue;
        if (dataType == 1) {
            for (const GoodsLine &l : lines)
                h += QStringLiteral("<tr><td></td><td colspan=\"2\">%1 %2 %3/%4</td><td align=\"right\">%5</td>"
                                    "<td align=\"right\">%6</td></tr>")
                         .arg(html(l.code), html(l.name), html(l.color), html(l.size), QString::number(l.quantity),
                              html(amountText(json(l.quantity * l.price))));
            continue;
        }
        // Sizes across: one line per goods and colour, a column per size of the bill.
        std::vector<std::string> sizes;
        // The sizes stay in the order in which the bill first names them, as sorting the text
        // would put L before M and S.
        for (const GoodsLine &l : lines)
            if (std::find(sizes.begin(), sizes.end(), l.size) == sizes.end())
                sizes.push_back(l.size);
        std::vector<std::pair<std::string, std::map<std::string, double>>> byColour;
        for (const GoodsLine &l : lines) {
            const std::string key = l.code + " " + l.name + " " + l.color;
            auto it = std::find_if(byColour.begin(), byColour.end(), [&](const auto &p) { return p.first == key; });
            if (it == byColour.end())
                it = byColour.insert(byColour.end(), {key, {}});
            // The same goods, colour and size on two lines of a bill add up in one cell.
            it->second[l.size] += l.quantity;
        }
        QString head;
        for (const std::string &size : sizes)
            head += QStringLiteral(" %1").arg(html(size));
        h += QStringLiteral("<tr><td></td><td colspan=\"4\">尺码:%1</td></tr>").arg(head);
        for (const auto &[key, counts] : byColour) {
            QString cells;
            // With the sizes S and M, a colour sold just as 2 pieces of S reads "2 -", so the
            // figures stay under their sizes.
            for (const std::string &size : sizes)
                cells += QStringLiteral(" %1").arg(counts.contains(size) ? QString::number(counts.at(size)) : QStringLiteral("-"));
            h += QStringLiteral("<tr><td></td><td colspan=\"4\">%1:%2</td></tr>").arg(html(key), cells);
        }
    }
    h += QStringLiteral("</table><p>共%1条记录</p></body></html>").arg(s.rows.size());
    return h;
}

// ---------------------------------------------------------------- wholesale rankings

// The lines of the wholesale bills the filter keeps, also by the chosen goods' attributes and the
// customers' group and region; `keywordsOn` as `billLines`.
Sales wholesaleLinesChosen(ReportFilter &f, const json &body, const std::string &keywordsOn, const RowsOf &rowsOf)
{
    // Both choices are read before the lines, as they take their keys, the supplier's included,
    // out of the filter that wholesaleLines would otherwise report as unapplied.
    const auto goods = goodsChosen(f, body, rowsOf);
    const auto customers = customersChosen(f, body, rowsOf);
    Sales sales = wholesaleLines(f, keywordsOn, rowsOf);
    std::erase_if(sales.lines, [&](const SaleLine &l) {
        return !keptBy(goods, goodsIdOf(l)) || !keptBy(customers, jsonText(l.bill->value("customer_id", json())));
    });
    return sales;
}

// The goods' net wholesale sales of the period, a row each (its outbound and returns apart, the
// last outbound day) with the goods' own fields.
std::vector<json> goodsSales(const Sales &sales, const RowsOf &rowsOf)
{
    const auto goods = recordsById(rowsOf, {"goods"});
    std::map<std::string, json> byGoods;
    std::vector<std::string> order;
    for (const SaleLine &l : sales.lines) {
        const std::string id = goodsIdOf(l);
        auto it = byGoods.find(id);
        if (it == byGoods.end()) {
            const auto g = goods.find(id);
            const json record = g == goods.end() ? json::object() : g->second;
            json r = json::object();
            r["id"] = id;
            r["goods_id"] = id;
            // What the bill's line says comes first and the goods' record fills in; the fields
            // after it come from the record alone and are empty or 0 without one.
            r["goods_code"] = l.goods.value("code", record.value("code", json("")));
            r["goods_name"] = l.goods.value("name", record.value("name", json("")));
            r["ordidx"] = 0;
            r["avatar_url"] = record.value("avatar_url", json(""));
            r["unit_price"] = record.value("unit_price", json(0));
            for (const char *k : {"brand_name", "category_name", "supplier_name"})
                r[k] = record.value(k, json(""));
            for (const char *k : {"outbound_quantity", "return_quantity", "quantity", "amount"})
                r[k] = 0.0;
            r["last_outbound_date"] = "";
            it = byGoods.emplace(id, std::move(r)).first;
            order.push_back(id);
        }
        json &r = it->second;
        // The two columns hold positive pieces apart, while quantity and amount below add the
        // signed line and so are net: 10 out and 2 back give 10, 2 and 8.
        const char *moved = l.sign > 0 ? "outbound_quantity" : "return_quantity";
        r[moved] = r[moved].get<double>() + l.sign * l.quantity;
        r["quantity"] = r["quantity"].get<double>() + l.quantity;
        r["amount"] = r["amount"].get<double>() + l.amount;
        // An empty text sorts before a day, so the first outbound sets the date without a test of
        // its own.
        if (l.sign > 0 && dayOf(*l.bill) > jsonText(r["last_outbound_date"]))
            r["last_outbound_date"] = dayOf(*l.bill);
    }
    std::vector<json> rows;
    for (const std::string &id : order) {
        json r = std::move(byGoods[id]);
        for (const char *k : {"outbound_quantity", "return_quantity", "quantity", "amount"})
            r[k] = money(r[k].get<double>());
        // The net figures go out under two names because the reports built on these rows sort and
        // total by different ones; pfGoodsBestSellers drops the one it does not show.
        r["sales_quantity"] = r["quantity"];
        r["sales_amount"] = r["amount"];
        rows.push_back(std::move(r));
    }
    return rows;
}

// 货品批发销售排名: the goods by their net wholesale sales, by quantity or amount.
ReportData goodsPfSalesRank(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    const Sales sales = wholesaleLinesChosen(f, body, "", rowsOf);
    std::vector<json> rows = goodsSales(sales, rowsOf);
    auto order = sortType(body, "quantity_desc");
    if (order.first == "quantity")
        order.first = "sales_quantity";
    sortRows(rows, body, {order, {"goods_code", 1}});
    ReportData out;
    double q = 0, a = 0;
    // Read before the rows are moved away on the next statement, and summed from the rounded
    // figures the rows show.
    for (const json &r : rows)
        q += numberOf(r["sales_quantity"]), a += numberOf(r["sales_amount"]);
    out.rows = json(std::move(rows));
    out.total["sales_quantity"] = money(q);
    out.total["sales_amount"] = money(a);
    out.unapplied = sales.unapplied;
    return out;
}

// 批发畅销款: the goods that sold in the period, the most first, with their stock as the data set
// keeps it per goods (the report's own rows: stock, days on sale, first receipt).
ReportData pfGoodsBestSellers(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    const Sales sales = wholesaleLinesChosen(f, body, "goods", rowsOf);
    // Stored rows of the data set supply what the bills cannot tell; the sales figures themselves
    // are worked out from the bills.
    std::map<std::string, json> stock;
    for (const auto &r : rowsOf("rpt_pf_goods_best_sellers"))
        if (r.is_object())
            stock.emplace(jsonText(r.value("goods_id", json())), r);
    const auto goods = recordsById(rowsOf, {"goods"});
    std::vector<json> rows = goodsSales(sales, rowsOf);
    for (json &r : rows) {
        const auto s = stock.find(jsonText(r["goods_id"]));
        const auto g = goods.find(jsonText(r["goods_id"]));
        // The stored report row is asked first, then the goods' own stock, and 0 stands where
        // neither record exists.
        r["stock_quantity"] = s != stock.end() ? s->second.value("stock_quantity", json(0))
                              : g != goods.end() ? g->second.value("stock", json(0))
                                                 : json(0);
        for (const char *k : {"loaded_days", "first_received_date"})
            if (s != stock.end() && s->second.contains(k))
                r[k] = s->second[k];
        r.erase("unit_price");
        r.erase("sales_amount");
    }
    sortRows(rows, body, {{"sales_quantity", -1}, {"amount", -1}, {"goods_code", 1}});
    return reportOf(std::move(rows), sales.unapplied);
}

// 批发销售员业绩报表: per wholesale salesman of the bills, the net sales of the period, the number
// of outbound bills, and the average discount (the net amount over the net pieces at their tag
// price).
ReportData salesmanPfAnalyse(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    // Kept aside before the filter's copy is cleared, for the search over the finished rows below.
    const std::string keywords = f.keywords;
    f.keywords.clear(); // the salesman's code and name, searched on the rows
    const Sales sales = wholesaleLinesChosen(f, body, "", rowsOf);
    const auto salesmen = recordsById(rowsOf, {"pf_salesman"});
    const auto goods = recordsById(rowsOf, {"goods"});
    struct Sums {
        double quantity = 0, amount = 0, tagAmount = 0;
        // A set, because a bill comes back once per goods line and must count once.
        std::set<std::string> bills;
    };
    std::map<std::string, Sums> bySalesman;
    std::vector<std::string> order;
    for (const SaleLine &l : sales.lines) {
        const std::string id = jsonText(l.bill->value("salesman_id", json()));
        // Tested before the lookup below, which would create the entry and so hide that the
        // salesman is new.
        if (!bySalesman.contains(id))
            order.push_back(id);
        Sums &s = bySalesman[id];
        s.quantity += l.quantity;
        s.amount += l.amount;
        const auto g = goods.find(goodsIdOf(l));
        // The goods' present tag price is used, and the one on the bill's line when the goods has
        // no record. Returns take their tag amount off again, so both sides of the discount are
        // net.
        s.tagAmount += l.quantity * numberOf(g == goods.end() ? l.goods.value("unit_price", json()) : g->second.value("unit_price", json()));
        if (l.sign > 0)
            s.bills.insert(jsonText(l.bill->value("id", json())));
    }
    const std::string needle = lower(keywords);
    std::vector<json> rows;
    double q = 0, a = 0;
    for (const std::string &id : order) {
        const Sums &s = bySalesman[id];
        const auto m = salesmen.find(id);
        const json record = m == salesmen.end() ? json::object() : m->second;
        json r = json::object();
        r["id"] = id;
        r["salesman_id"] = id;
        r["salesman_code"] = record.value("code", json(""));
        r["salesman_name"] = record.value("name", json(""));
        // Skipped before the sums below are raised, so the totals cover the salesmen shown.
        if (!needle.empty() && lower(jsonText(r["salesman_code"])).find(needle) == std::string::npos
            && lower(jsonText(r["salesman_name"])).find(needle) == std::string::npos)
            continue;
        r["ordidx"] = 0;
        r["sales_amount"] = money(s.amount);
        r["quantity"] = money(s.quantity);
        r["bill_count"] = s.bills.size();
        // Net sales of 850 for pieces tagged at 1000 in all give 0.85, to three decimals. A tag
        // amount of 0 cannot be divided by and gives 0.
        r["avg_discount"] = s.tagAmount == 0 ? json(0) : json(std::round(s.amount / s.tagAmount * 1000) / 1000);
        q += s.quantity;
        a += s.amount;
        rows.push_back(std::move(r));
    }
    auto sort = sortType(body, "sales_amount_desc");
    if (sort.first == "sales_quantity")
        sort.first = "quantity";
    // The header may sort by the shop's names for these columns: cutting the first four letters
    // turns "shop_code" into "_code" and so into "salesman_code".
    if (sort.first == "shop_code" || sort.first == "shop_name")
        sort.first = "salesman" + sort.first.substr(4);
    sortRows(rows, body, {sort, {"salesman_code", 1}});
    ReportData out;
    out.rows = json(std::move(rows));
    out.total["quantity"] = money(q);
    out.total["sales_amount"] = money(a);
    out.unapplied = sales.unapplied;
    return out;
}

} // namespace report

using namespace report;

// The one list of what counts as a customer's receipt, used by the statements, the receipt reports
// and the row ids. The prefixes must differ, since receiptOfRowId tells the kinds apart by them.
// CustomerReceipt keeps pointers into the list, so it must not change after it is built.
const std::vector<ReceiptKind> &customerReceiptKinds()
{
    static const std::vector<ReceiptKind> kinds = {{"receipt", "收款单", ""}, {"receipt_multipay", "多支付收款单", "receipt_multipay-"}};
    return kinds;
}

// Receipt 17 keeps the id "17" and multi-payment receipt 17 becomes "receipt_multipay-17", so the
// two can stand in one list. receiptOfRowId reads the ids back.
std::string receiptRowId(const ReceiptKind &kind, const std::string &billId)
{
    return kind.rowIdPrefix + billId;
}

std::optional<NamedReceipt> receiptOfRowId(const std::string &rowId)
{
    // The longest prefix the id starts with names its kind (a kind named by no prefix takes the rest).
    const ReceiptKind *named = nullptr;
    std::string longest;
    // The empty prefix of the plain receipt fits each id, so the first fit cannot be taken:
    // "receipt_multipay-17" fits both kinds and the longer prefix must win. The test for no kind
    // yet lets the empty prefix count at all.
    for (const ReceiptKind &k : customerReceiptKinds())
        if (const std::string prefix = k.rowIdPrefix; rowId.rfind(prefix, 0) == 0 && (!named || prefix.size() > longest.size())) {
            named = &k;
            longest = prefix;
        }
    // Not reached while a kind in the list has an empty prefix, since that one fits whatever the
    // others do not.
    if (!named)
        return std::nullopt;
    return NamedReceipt{named, rowId.substr(longest.size())};
}

// Returns drafts as well, marked by `audited`, so the caller has to leave them out where just
// audited receipts count, as receiptReport does.
std::vector<CustomerReceipt> customerReceipts(const RowsOf &rowsOf)
{
    std::map<std::string, std::string> wayNames; // a pay way's id -> its name
    for (const auto &w : rowsOf("payway"))
        if (w.is_object())
            wayNames[jsonText(w.value("id", json()))] = jsonText(w.value("name", json()));
    std::vector<CustomerReceipt> out;
    for (const ReceiptKind &k : customerReceiptKinds()) {
        const BillKindDecl *kind = billKindDecl(k.kind);
        for (const auto &bill : rowsOf(k.kind)) {
            if (!bill.is_object())
                continue;
            CustomerReceipt r;
            r.kind = &k;
            r.bill = bill;
            r.audited = audited(bill);
            // As the statement counts it.
            r.amount = kind ? billMoney(*kind, bill, {}).amount / 100.0 : numberOf(bill.value("amount", json()));
            if (kind && kind->paysByWays) {
                // The express fee and the change are written among the pay lines but are not ways
                // of paying, so they are passed over. A way without a record keeps its id as its
                // name, so its money still shows.
                for (const auto &line : bill.value("pay_datas", json::array())) {
                    const std::string id = line.is_object() ? jsonText(line.value("id", json())) : std::string();
                    if (id.empty() || id == "-express-" || id == "-change-")
                        continue;
                    const auto name = wayNames.find(id);
                    r.ways.emplace_back(name == wayNames.end() ? id : name->second, numberOf(line.value("amount", json(0))));
                }
            } else {
                // A receipt with one settlement account has a single way, that account's name, for
                // the whole amount.
                r.ways.emplace_back(jsonText(bill.value("balance_account_name", json())), r.amount);
            }
            out.push_back(std::move(r));
        }
    }
    return out;
}

// True when some statement lists bills of the kind as lines of their own. statementMoneyBrought
// hands it to moneyBroughtBy to tell such bills from the rest.
bool listedOnStatements(const BillKindDecl &kind)
{
    for (const StatementDecl &d : statements())
        for (const StatementSource &src : d.sources)
            if (std::string(src.kind) == kind.id)
                return true;
    return false;
}

MoneyBrought statementMoneyBrought(const RowsOf &rowsOf)
{
    // The money bills a statement lists count their own money; what a money bill no statement
    // lists brought to a bill would be money taken on it.
    return moneyBroughtBy(listedOnStatements, rowsOf);
}

// Says which stored balances a bill of `kind` moves and which way: "payment" gives the supplier's
// payable_money with -1. Statements without a balance field are skipped, so "receipt", listed by
// the customer and the company statement, gives one move and not two.
std::vector<BalanceMove> balanceMoves(const std::string &kind)
{
    std::vector<BalanceMove> out;
    for (const StatementDecl &d : statements())
        if (d.balanceField[0])
            for (const StatementSource &src : d.sources)
                if (kind == src.kind)
                    out.push_back({d.partyEntity, d.partyKeys.front(), d.balanceField, src.sign});
    return out;
}

// Fits a stored sample report to the goods asked for: the sample's colours and sizes are matched
// by position to the goods' own. The mark "__per_goods__" names the goods field holding the price
// for the amounts and is taken out of the reply.
json perGoodsReport(const json &templ, const json &goods)
{
    json out = templ;
    out.erase("__per_goods__");
    const double price = numberOf(goods.value(jsonText(templ["__per_goods__"]), json()));
    const json colors = goods.value("colors", json::array());
    const json sizes = goods.value("sizes", json::array());
    // The template's colours and sizes in the order they first appear.
    std::vector<std::string> tColors, tSizes;
    for (const auto &s : templ.value("sizes", json::array()))
        tSizes.push_back(jsonText(s.value("id", json())));
    for (const auto &row : templ.value("detail", json::array())) {
        const std::string c = jsonText(row.value("color_id", json()));
        if (std::find(tColors.begin(), tColors.end(), c) == tColors.end())
            tColors.push_back(c);
    }
    json detail = json::array();
    for (json row : templ.value("detail", json::array())) {
        // Positions and not ids carry over: the sample's second colour becomes the goods' second
        // colour whatever either is called.
        const auto ci = std::find(tColors.begin(), tColors.end(), jsonText(row.value("color_id", json()))) - tColors.begin();
        const auto si = std::find(tSizes.begin(), tSizes.end(), jsonText(row.value("size_id", json()))) - tSizes.begin();
        // A row whose size lies beyond the goods' sizes is dropped. Without colours there is
        // nothing to map to, and the remainder below would divide by 0.
        if (colors.empty() || si >= static_cast<long>(sizes.size()))
            continue;
        // Colours wrap round where sizes do not: for a goods with two colours, the sample's third
        // colour is counted to the first again.
        const json &color = colors[static_cast<std::size_t>(ci) % colors.size()];
        row["color_id"] = color.value("id", json());
        row["color_name"] = color.value("name", json());
        row["size_id"] = sizes[static_cast<std::size_t>(si)].value("id", json());
        // The sample counts either stock or sold pieces, and the amount follows whichever the row
        // carries.
        const char *figure = row.contains("stock") ? "stock" : "quantity";
        row["amount"] = money(numberOf(row.value(figure, json())) * price);
        detail.push_back(std::move(row));
    }
    json outSizes = json::array();
    for (const auto &s : sizes)
        outSizes.push_back(json{{"id", s.value("id", json())}});
    out["sizes"] = std::move(outSizes);
    out["detail"] = std::move(detail);
    // Filled in just where the sample has the field, so a reply does not gain keys its sample
    // lacks.
    for (const char *k : {"goods_id", "goods_code", "goods_name"})
        if (out.contains(k))
            out[k] = goods.value(k == std::string("goods_id") ? "id" : k == std::string("goods_code") ? "code" : "name", json());
    return out;
}

// Report entities are known by their prefix; the statements have names without one and are looked
// up in their table.
bool isReportEntity(const std::string &entity)
{
    return entity.rfind("rpt_", 0) == 0 || entity.rfind("fxrpt_", 0) == 0 || statementDecl(entity) != nullptr;
}

// For reports kept as stored rows: the request's filter is rewritten into the form queryRows
// reads, and names it could not apply are turned back into the request's own.
QueryResult reportRows(const json &rows, const json &body, const std::string &today, const RowsOf &rowsOf,
                       const std::vector<std::string> &keywordFields, const json &sortColumns)
{
    const ReportFilter f = readReportFilter(body, today);
    json filter = filterOf(body);
    json query = body.is_object() ? body : json::object();
    // The lists read a period as bounds of the bill date and a choice of records as a list of ids
    // of the field the rows name them by; a name the query reports back is the request's own key.
    std::map<std::string, std::string> askedAs;
    // Taken out in either case. A range that means everything needs nothing in its place, and a
    // dated one goes in again as two bounds below.
    filter.erase("date_range");
    if (f.dated && f.periodKey == "date_range") {
        filter["begin_date"] = f.begin;
        filter["end_date"] = f.end;
        askedAs["begin_date"] = askedAs["end_date"] = "date_range";
    }
    for (const auto &[plural, field] : kSelections) {
        if (!filter.contains(plural))
            continue;
        filter.erase(plural);
        // Put back under the field the rows carry, as a list of ids. When the request used the
        // plain id key, that key is still in the filter and is left as it was.
        if (const auto it = f.chosen.find(field); it != f.chosen.end() && f.chosenBy.at(field) == plural) {
            filter[field] = json(std::vector<std::string>(it->second.begin(), it->second.end()));
            askedAs[field] = plural;
        }
    }
    query["filter"] = filter;
    QueryResult r = queryRows(rows, query, today, rowsOf, keywordFields, sortColumns);
    // The caller must be told of "customers" or "date_range" as it sent them and not of the
    // rewritten "customer_id" or "begin_date".
    for (std::string &k : r.unapplied)
        if (const auto it = askedAs.find(k); it != askedAs.end())
            k = it->second;
    // Rows that carry no date (a summary's) cannot be narrowed to a period.
    bool datedRows = false;
    for (const auto &row : rows)
        datedRows = datedRows || (row.is_object() && row.contains("bill_date"));
    // Reported instead of being passed over in silence, under the key that gave the period. With
    // no rows there is nothing to judge by, so nothing is reported.
    if (f.dated && !datedRows && rows.is_array() && !rows.empty())
        r.unapplied.push_back(f.periodKey);
    // Both bounds can turn back into the same "date_range". Removing repeats works on neighbours
    // alone, so the sort has to come first.
    std::sort(r.unapplied.begin(), r.unapplied.end());
    r.unapplied.erase(std::unique(r.unapplied.begin(), r.unapplied.end()), r.unapplied.end());
    return r;
}

// Finds the computation named by `derived`: exact names first, then the tables of the other report
// areas, then the three name patterns with an ending. No value means the name is not computed.
std::optional<ReportData> derivedReport(const std::string &derived, const std::string &entity, const json &body,
                                        const std::string &today, const RowsOf &rowsOf)
{
    if (derived == "statement") {
        const StatementDecl *decl = statementDecl(entity);
        if (!decl)
            return std::nullopt;
        Statement s = computeStatement(*decl, filterOf(body), rowsOf);
        ReportData out{std::move(s.rows), std::move(s.total), {}};
        const json filter = filterOf(body);
        // A statement reads its filter directly, so what it does not use is collected here. Dates,
        // keywords, the party's keys and values that choose nothing are not reported.
        for (const auto &[key, value] : filter.items())
            if (!key.empty() && key[0] != '_' && key != "date_begin" && key != "date_end" && key != "keywords"
                && std::find(decl->partyKeys.begin(), decl->partyKeys.end(), key) == decl->partyKeys.end() && !meansEverything(value))
                out.unapplied.push_back(key);
        return out;
    }
    if (derived == "wholesales_by_customer")
        return wholesalesByCustomer(body, today, rowsOf);
    // The table holds plain function pointers, so a report added here must take exactly these
    // three arguments; those needing more are called separately.
    static const std::pair<const char *, ReportData (*)(const json &, const std::string &, const RowsOf &)> kComputed[] = {
        {"wholesale_by_customer", salesByCustomer},
        {"wholesale_by_goods", salesByGoods},
        {"wholesale_lines_by_goods", salesDetailByGoods},
        {"wholesale_day_balance", dayBalance},
        {"receivable_by_customer", receivableSums},
        {"receipts_by_customer", receiptSums},
        {"outbound_bills", outboundBills},
        {"return_bills", returnBills},
        {"receipts_by_bill", receiptDetails},
        {"payable_by_supplier", payableSums},
        {"wholesale_bills", wholesaleBills},
        {"wholesale_return_bills", wholesaleReturnBills},
        {"wholesale_goods_track", goodsTrack},
        {"wholesale_goods_rank", goodsPfSalesRank},
        {"wholesale_best_sellers", pfGoodsBestSellers},
        {"wholesale_salesmen", salesmanPfAnalyse},
    };
    for (const auto &[name, compute] : kComputed)
        if (derived == name)
            return compute(body, today, rowsOf);
    for (const auto *area : {&retailReports(), &purchaseReports(), &orderReports(), &billListReports(), &stockReports()})
        for (const ComputedReport &r : *area)
            if (derived == r.derived)
                return r.compute(body, today, rowsOf);
    // "wholesale_analysis_by_<customer|goods|salesman|brand|supplier>"
    const std::string analysis = "wholesale_analysis_by_";
    // The ending becomes the grouping: "wholesale_analysis_by_brand" groups by "brand" and names
    // its columns after it. The ending is not checked, and one salesAnalysis does not know is
    // grouped by goods.
    if (derived.rfind(analysis, 0) == 0)
        return salesAnalysis(derived.substr(analysis.size()), body, today, rowsOf);
    const std::string detail = "wholesale_detail_by_";
    if (derived.rfind(detail, 0) == 0)
        return salesAnalysis(derived.substr(detail.size()), body, today, rowsOf, false, true);
    const std::string profit = "wholesale_profit_by_";
    if (derived.rfind(profit, 0) == 0)
        return salesAnalysis(derived.substr(profit.size()), body, today, rowsOf, true);
    return std::nullopt;
}

// Turns a row of the two receipt lists back into the bill it stands for: "receipt_multipay-17"
// gives kind "receipt_multipay" and id "17", plain "17" gives "receipt" and "17". For other
// reports there is no value.
std::optional<std::pair<std::string, std::string>> derivedRowBill(const std::string &derived, const std::string &rowId)
{
    if (derived != "receipt_bills" && derived != "receipts_by_bill")
        return std::nullopt;
    const std::optional<NamedReceipt> named = receiptOfRowId(rowId);
    if (!named)
        return std::nullopt;
    return std::pair{std::string(named->kind->kind), named->billId};
}

// Answers the single-record calls that are computed from bills. A pair of verb and name not
// handled here gives no value, which is different from a reply that refuses.
std::optional<Reply> derivedRecord(const std::string &derived, const std::string &verb, const json &body,
                                   const RowsOf &rowsOf)
{
    if (verb == "get" && derived == "wholesale_bill")
        return wholesaleBillRecord("sale_outbound", body, rowsOf);
    if (verb == "get" && derived == "wholesale_return_bill")
        return wholesaleBillRecord("sale_inbound_return", body, rowsOf);
    if (verb == "detail" && derived == "wholesale_goods_track")
        return goodsTrackDetail(body, rowsOf);
    return std::nullopt;
}

namespace {

// 今日批发额 and its companions: the audited outbound of the server's day.
json wholesaleToday(const std::string &today, const RowsOf &rowsOf, const json &request)
{
    // The server's day, or the period the request names (its date type or its bounds).
    json body = json::object();
    // Range choice 0 is the server's day in rangeDays. When the server has no day the range stays
    // undated and the outbound bills of all dates count.
    body["filter"]["date_range"]["dtype"] = 0;
    for (const char *key : {"date_type", "date_range", "begin_date", "end_date"})
        if (request.is_object() && request.contains(key) && !jsonText(request[key]).empty()) {
            // The request itself becomes the filter, so its other keys, such as a chosen customer,
            // narrow the figures too.
            body = json::object();
            body["filter"] = request;
        }
    const Sales sales = wholesaleLines(readReportFilter(body, today), "", rowsOf);
    double quantity = 0, amount = 0;
    std::set<std::string> bills, customers;
    for (const SaleLine &l : sales.lines) {
        // The lines hold returns as well; these figures are of what went out, not net.
        if (l.sign < 0)
            continue;
        quantity += l.quantity;
        amount += l.amount;
        // Sets, because a bill comes back once per goods line and a customer once per bill.
        bills.insert(jsonText(l.bill->value("id", json())));
        customers.insert(jsonText(l.bill->value("customer_id", json())));
    }
    json out = json::object();
    out["amount"] = money(amount);
    out["bill_count"] = bills.size();
    out["quantity"] = money(quantity);
    out["customer_count"] = customers.size();
    return out;
}

// `sets`: the figures by the name a mark asks for them ("wholesale_today", "retail_today").
void fillFigures(json &v, const json &sets)
{
    // A marked object is handled in two ways: with a `field` it is replaced as a whole by that one
    // figure, without one it loses the mark and takes on the set's figures as its own keys. A
    // field the set does not have becomes null.
    if (v.is_object() && v.contains("__derived__")) {
        const json figures = sets.value(jsonText(v["__derived__"]), json::object());
        if (v.contains("field")) {
            const json figure = figures.value(jsonText(v["field"]), json());
            // A text of a view tree: the money with two decimals grouped in threes after the prefix.
            if (v.contains("text_prefix")) {
                QString digits = QString::number(numberOf(figure), 'f', 2);
                const int sign = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
                // Works leftwards from the point, so a comma put in does not shift the places
                // still to come: 1234567.00 becomes 1234,567.00 and then 1,234,567.00. Stopping
                // above the sign keeps -123456.00 from becoming "-,123,456.00".
                for (int i = int(digits.indexOf(QLatin1Char('.'))) - 3; i > sign; i -= 3)
                    digits.insert(i, QLatin1Char(','));
                v = jsonText(v["text_prefix"]) + digits.toStdString();
                return;
            }
            v = figure;
            return;
        }
        v.erase("__derived__");
        for (const auto &[k, x] : figures.items())
            v[k] = x;
    }
    // A mark may sit at any depth. Objects that just took on figures are walked too, while a value
    // replaced above has already returned.
    if (v.is_object() || v.is_array())
        for (auto &x : v)
            fillFigures(x, sets);
}

} // namespace

// The names of the figure sets a reply's marks ask for.
void markedSets(const json &v, std::set<std::string> &names)
{
    // Gathers the names before anything is computed, so derivedCard works out just the sets a card
    // asks for, and each once however often it is marked.
    if (v.is_object() && v.contains("__derived__"))
        names.insert(jsonText(v["__derived__"]));
    if (v.is_object() || v.is_array())
        for (const auto &x : v)
            markedSets(x, names);
}

bool marksWholesale(const json &templ)
{
    std::set<std::string> asked;
    markedSets(templ, asked);
    return asked.contains("wholesale_today");
}

json derivedCard(const json &templ, const std::string &today, const RowsOf &rowsOf, const json &request)
{
    // The figures go into a copy, so the template keeps its marks and can be filled again for the
    // next request.
    json out = templ;
    json sets = json::object();
    std::set<std::string> asked;
    markedSets(templ, asked);
    for (const std::string &name : asked) {
        if (name == "wholesale_today")
            sets[name] = wholesaleToday(today, rowsOf, request);
        else if (name == "retail_today")
            sets[name] = retailToday(today, rowsOf);
        else if (name == "stock")
            sets[name] = stockFigures(rowsOf);
        // The stock of one brand's or category's goods ("stock_brand_1"), or of one goods ("stock_goods_1").
        for (const char *by : {"brand", "category", "goods"})
            if (const std::string prefix = std::string("stock_") + by + "_"; name.rfind(prefix, 0) == 0) {
                // "stock_brand_1" is cut into the id "1" and the field brand_id; for goods the
                // field is the record's own id. The plain name "stock" fits none of these prefixes
                // and is answered above.
                const std::string id = name.substr(prefix.size()), key = std::string(by) == "goods" ? "id" : std::string(by) + "_id";
                sets[name] = stockFigures(rowsOf, [&](const json &g) { return jsonText(g.value(key, json())) == id; });
            }
    }
    fillFigures(out, sets);
    return out;
}

// Stops at the first mark found, as the question is just whether there is one; markedSets goes
// through the whole value instead.
bool hasDerivedFigures(const json &v)
{
    if (v.is_object() && v.contains("__derived__"))
        return true;
    if (v.is_object() || v.is_array())
        for (const auto &x : v)
            if (hasDerivedFigures(x))
                return true;
    return false;
}

// On failure returns no value and puts the reason into `error`; on success `error` is left
// untouched.
std::optional<ExportedFile> statementExport(const std::string &statement, const json &body, const RowsOf &rowsOf,
                                            std::string &error)
{
    const StatementDecl *decl = statementDecl(statement);
    if (!decl) {
        error = "不支持导出: " + statement;
        return std::nullopt;
    }
    const json filter = filterOf(body);
    // Each party key has to be given, so the company statement needs both its customer and its
    // company. Without this test an empty key would match bills that lack it.
    for (const char *key : decl->partyKeys)
        if (jsonText(filter.value(key, json())).empty()) {
            error = "缺少对账对象";
            return std::nullopt;
        }
    const Statement s = computeStatement(*decl, filter, rowsOf);
    // An out-of-range choice is brought to the nearest form statementHtml knows: 7 prints as 2 and
    // -1 as 0.
    const int dataType = std::clamp(intOf(body.value("data_type", json(0)), 0), 0, 2);

    QTextDocument doc;
    doc.setHtml(statementHtml(s, dataType));
    QByteArray bytes;
    {
        // The inner block ends the writer and the buffer before the bytes are read. The writer is
        // declared after the buffer it writes to, so it is destroyed first; swapping the two would
        // leave it with a dead device.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QString::fromUtf8(decl->title));
        writer.setCreator(QStringLiteral("corvane-sandbox"));
        doc.print(&writer);
    }
    ExportedFile f;
    f.fileName = std::string(statement) + "_statement.pdf";
    f.content = bytes.toStdString();
    // The same document as plain text, so the content can be read without taking the PDF apart.
    f.text = doc.toPlainText().toStdString();
    return f;
}

} // namespace sandbox
