// Reports of the orders, distributions, receipts and bill lines, computed from the stored bills.
#include "sandbox/sandbox_reports_common.h"

#include <chrono>

namespace sandbox::report {

namespace {

// The filter's value under `key`, taken out of the request so that the report applying it itself
// hands the rest on; null when the request has none or asks for everything.
json takeFilterKey(json &body, const char *key)
{
    if (!body.is_object() || !body.contains("filter") || !body["filter"].is_object() || !body["filter"].contains(key))
        return json();
    json v = body["filter"][key];
    body["filter"].erase(key);
    return meansEverything(v) ? json() : v;
}

// Whether a bill's audit state is among the asked ones ("1", [0, 1]); null asks for every state.
bool stateKept(const json &asked, const json &bill)
{
    return asked.is_null() || idsOf(asked).contains(jsonText(bill.value("state", json())));
}

// The bill report of `kind` narrowed to the asked audit states ("state") and to the bills `keep`
// keeps, each row with the stored bill's `fields` beside its own.
ReportData statedBills(const char *kind, json body, const std::string &today, const RowsOf &rowsOf,
                       std::initializer_list<const char *> fields, const std::function<bool(const json &)> &keep = {})
{
    const json states = takeFilterKey(body, "state");
    ReportData listed = billReport(kind, body, today, rowsOf);
    const auto bills = recordsById(rowsOf, {kind});
    std::vector<json> rows;
    for (json &row : listed.rows) {
        const json &bill = recordOf(bills, jsonText(row.value("bill_id", json())));
        if (!stateKept(states, row) || (keep && !keep(bill)))
            continue;
        for (const char *f : fields)
            row[f] = bill.value(f, json(""));
        rows.push_back(std::move(row));
    }
    return reportOf(std::move(rows), std::move(listed.unapplied));
}

bool isSortType(const std::string &type)
{
    for (const char *end : {"_asc", "_desc"})
        if (const std::string e = end; type.size() > e.size() && type.compare(type.size() - e.size(), e.size(), e) == 0)
            return true;
    return false;
}

// 订货报表: the stored orders of the period, a row each that opens the order, narrowed to the
// asked audit states and kinds of order (`order_type` 期货, 补货 …; a header's sort type such as
// "amount_desc" names no kind).
ReportData orderBills(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    json rest = body;
    json kinds;
    if (!isSortType(jsonText(filterOf(body).value("order_type", json()))))
        kinds = takeFilterKey(rest, "order_type");
    const std::set<std::string> asked = kinds.is_null() ? std::set<std::string>() : idsOf(kinds);
    return statedBills("order", std::move(rest), today, rowsOf, {"order_type", "salesman_name", "warehouse_name", "state_code"},
                       [&](const json &bill) { return kinds.is_null() || asked.contains(jsonText(bill.value("order_type", json()))); });
}

// 配货报表: the stored distributions of the period, a row each that opens the distribution.
ReportData distributionBills(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return statedBills("sale_distribute", body, today, rowsOf, {"salesman_name", "warehouse_name", "state_code", "order_code"});
}

// 配货跟踪表: each audited distribution of the period beside what the audited outbound bills that
// took it over (their `distribute_id`) shipped of it, whenever they were dated: `outbound_quantity`
// and `outbound_amount` (their lines at their prices), `left_quantity` and `left_amount` (what is
// still to ship) and `outbound_codes` (their numbers).
ReportData distributionTrack(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    struct Shipped {
        double quantity = 0, amount = 0;
        std::string codes;
    };
    std::map<std::string, Shipped> shipped;
    for (const auto &bill : rowsOf("sale_outbound")) {
        const std::string from = bill.is_object() ? jsonText(bill.value("distribute_id", json())) : std::string();
        if (from.empty() || !audited(bill))
            continue;
        Shipped &s = shipped[from];
        for (const auto &g : bill.value("detail", json::array()))
            if (g.is_object()) {
                s.quantity += lineQuantity(g);
                s.amount += lineQuantity(g) * numberOf(g.value("price", json()));
            }
        s.codes += (s.codes.empty() ? "" : ",") + jsonText(bill.value("code", json()));
    }
    ReportData r = statedBills("sale_distribute", body, today, rowsOf, {"salesman_name", "warehouse_name", "state_code"}, audited);
    double out[4] = {};
    for (json &row : r.rows) {
        const auto it = shipped.find(jsonText(row.value("bill_id", json())));
        const Shipped s = it == shipped.end() ? Shipped() : it->second;
        const double figures[4] = {s.quantity, s.amount, numberOf(row["quantity"]) - s.quantity, numberOf(row["amount"]) - s.amount};
        const char *keys[4] = {"outbound_quantity", "outbound_amount", "left_quantity", "left_amount"};
        for (int i = 0; i < 4; ++i) {
            row[keys[i]] = money(figures[i]);
            out[i] += figures[i];
        }
        row["outbound_codes"] = s.codes;
    }
    const char *keys[4] = {"outbound_quantity", "outbound_amount", "left_quantity", "left_amount"};
    for (int i = 0; i < 4; ++i)
        r.total[keys[i]] = money(out[i]);
    return r;
}

// ---------------------------------------------------------------- receipts

// A receipt's pay way column: "_m_" and the settlement account's name and "_m_".
std::string payWayKey(const std::string &account)
{
    return "_m_" + account + "_m_";
}

// The enabled settlement accounts, in their order: the receipt reports' pay ways.
std::vector<std::string> payWays(const RowsOf &rowsOf)
{
    std::vector<std::string> ways;
    for (const auto &a : rowsOf("balance_account"))
        if (a.is_object() && audited(a))
            ways.push_back(jsonText(a.value("name", json())));
    return ways;
}

// A receipt the filter keeps: the stored bill with its customer's code and name, and the parts of
// its money the filter keeps (all of them unless it chose pay ways).
struct KeptReceipt {
    CustomerReceipt receipt;
    json row;
    double amount = 0;
    std::vector<std::pair<std::string, double>> ways;
};

struct KeptReceipts {
    std::vector<KeptReceipt> receipts;
    std::vector<std::string> unapplied;
    ReportFilter filter;
};

// The stored receipts of the receipt kinds (customerReceipts) the filter keeps: the period, the
// asked audit states, the chosen customers (a shop is a customer record, so `shop_id` keeps the
// shop's receipts), salesmen and pay ways (the settlement account, by its id or its name as the
// filter panel gives it: of a multi-payment receipt the pay ways of that name, *chosen*, so that
// a day's pay way drills into what it summed), and the search text in the number and the
// customer's code and name.
KeptReceipts keptReceipts(json body, const std::string &today, const RowsOf &rowsOf)
{
    const json states = takeFilterKey(body, "state");
    KeptReceipts out;
    out.filter = readReportFilter(body, today);
    const ReportFilter &f = out.filter;
    out.unapplied = f.others;
    static const std::map<std::string, std::string> kBy = {{"customer_id", "customer_id"}, {"shop_id", "customer_id"}, {"salesman_id", "salesman_id"}};
    std::optional<std::set<std::string>> wayNames; // the chosen pay ways by name
    for (const auto &[field, ids] : f.chosen) {
        if (field == "payway_id") {
            wayNames = ids;
            for (const auto &a : rowsOf("balance_account"))
                if (a.is_object() && ids.contains(jsonText(a.value("id", json()))))
                    wayNames->insert(jsonText(a.value("name", json())));
        } else if (!kBy.contains(field)) {
            out.unapplied.push_back(f.chosenBy.at(field));
        }
    }
    const auto customers = recordsById(rowsOf, {"customer", "shop"});
    const std::string needle = lower(f.keywords);
    for (CustomerReceipt &receipt : customerReceipts(rowsOf)) {
        const json &r = receipt.bill;
        if (!inPeriod(f, dayOf(r)) || !stateKept(states, r))
            continue;
        bool kept = true;
        for (const auto &[field, ids] : f.chosen)
            if (const auto by = kBy.find(field); by != kBy.end())
                kept = kept && ids.contains(jsonText(r.value(by->second, json())));
        KeptReceipt k;
        for (const auto &[way, amount] : receipt.ways)
            if (!wayNames || wayNames->contains(way)) {
                k.ways.emplace_back(way, amount);
                k.amount += amount;
            }
        if (wayNames && k.ways.empty())
            kept = false;
        if (!wayNames)
            k.amount = receipt.amount;
        const json &party = recordOf(customers, jsonText(r.value("customer_id", json())));
        k.row = r;
        k.row["customer_code"] = r.value("customer_code", party.value("code", json("")));
        k.row["customer_name"] = r.value("customer_name", party.value("name", json("")));
        bool found = needle.empty();
        for (const char *key : {"code", "manual_code", "customer_code", "customer_name"})
            found = found || lower(jsonText(k.row.value(key, json()))).find(needle) != std::string::npos;
        if (kept && found) {
            k.receipt = std::move(receipt);
            out.receipts.push_back(std::move(k));
        }
    }
    return out;
}

// 收款报表: the stored receipts of the receipt kinds, drafts too with their state, newest first, each
// with its amount under its pay ways' columns and 0 under the others'; the totals per pay way. A
// row has an id of its own in the report (receiptRowId), which its actions name it by, and names
// its bill by `bill_id` and its kind (`bill_type`), whose page opens it.
ReportData receiptBills(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    KeptReceipts kept = keptReceipts(body, today, rowsOf);
    const std::vector<std::string> ways = payWays(rowsOf);
    std::map<std::string, double> totals;
    std::vector<json> rows;
    for (const KeptReceipt &k : kept.receipts) {
        const json &r = k.row;
        json row = json::object();
        row["id"] = receiptRowId(*k.receipt.kind, jsonText(r.value("id", json())));
        row["bill_id"] = jsonText(r.value("id", json()));
        row["bill_type"] = k.receipt.kind->kind;
        row["bill_type_name"] = k.receipt.kind->name;
        row["name"] = row["code"] = r.value("code", json(""));
        for (const char *key : {"bill_date", "customer_id", "customer_code", "customer_name", "salesman_name", "balance_account_name",
                                "state_name", "remark"})
            row[key] = r.value(key, json(""));
        row["bill_date"] = dayOf(r);
        rowStates(row, r);
        row["amount"] = money(k.amount);
        for (const std::string &w : ways)
            row[payWayKey(w)] = 0;
        for (const auto &[way, amount] : k.ways) {
            row[payWayKey(way)] = money(numberOf(row.value(payWayKey(way), json(0))) + amount);
            totals[payWayKey(way)] += amount;
        }
        totals["amount"] += k.amount;
        rows.push_back(std::move(row));
    }
    sortRows(rows, body, {{"bill_date", -1}, {"code", -1}});
    ReportData out;
    out.rows = json(std::move(rows));
    out.unapplied = std::move(kept.unapplied);
    out.total["amount"] = money(totals["amount"]);
    for (const std::string &w : ways)
        totals[payWayKey(w)] += 0;
    for (const auto &[k, v] : totals)
        out.total[k] = money(v);
    return out;
}

// 收款日报表: a row per day of the period, newest first, from its start (or the first receipt)
// to its end but not past the server's day unless a receipt is dated later: the audited receipts
// of the day per pay way that took any, [name, amount, count].
ReportData receiptDays(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    namespace ch = std::chrono;
    json audited = body;
    if (!audited.contains("filter") || !audited["filter"].is_object())
        audited["filter"] = json::object();
    if (meansEverything(audited["filter"].value("state", json())))
        audited["filter"]["state"] = "1";
    const KeptReceipts kept = keptReceipts(audited, today, rowsOf);
    const std::vector<std::string> ways = payWays(rowsOf);
    // day -> pay way -> {amount, count}
    std::map<std::string, std::map<std::string, std::pair<double, int>>> days;
    std::map<std::string, int> receiptCount; // day -> its receipts, each once
    std::string first, last = today.substr(0, 10);
    for (const KeptReceipt &k : kept.receipts) {
        const std::string day = dayOf(k.row);
        // A receipt counts once under each pay way it came by.
        for (const auto &[way, part] : k.ways) {
            auto &[amount, count] = days[day][way];
            amount += part;
            ++count;
        }
        ++receiptCount[day];
        first = first.empty() || day < first ? day : first;
        last = std::max(last, day);
    }
    const ReportFilter &f = kept.filter;
    std::string begin = f.dated && !f.begin.empty() ? f.begin : (first.empty() ? last : first);
    std::string end = f.dated && !f.end.empty() ? std::min(f.end, last) : last;
    ReportData out;
    out.unapplied = kept.unapplied;
    const auto from = parseDay(begin), to = parseDay(end);
    double total = 0;
    int receipts = 0;
    std::map<std::string, double> byWay; // the period's sum per pay way
    if (from && to)
        for (ch::sys_days d = ch::sys_days(*to); d >= ch::sys_days(*from); d -= ch::days(1)) {
            const std::string day = dayText(ch::year_month_day(d));
            json items = json::array();
            const auto it = days.find(day);
            // The account set's pay ways in their order, then any other account a receipt went to.
            std::vector<std::string> order = ways;
            if (it != days.end())
                for (const auto &[way, sums] : it->second)
                    if (std::find(order.begin(), order.end(), way) == order.end())
                        order.push_back(way);
            for (const std::string &way : order)
                if (it != days.end() && it->second.contains(way)) {
                    const auto &[amount, count] = it->second.at(way);
                    items.push_back(json::array({way, money(amount), count}));
                    total += amount;
                    byWay[way] += amount;
                }
            if (const auto n = receiptCount.find(day); n != receiptCount.end())
                receipts += n->second;
            json row = json::object();
            row["id"] = day;
            row["date"] = day;
            row["items"] = std::move(items);
            out.rows.push_back(std::move(row));
        }
    out.total["amount"] = money(total);
    out.total["count"] = receipts;
    // The footer: what the period took, each pay way's part in the account set's order, the
    // number of receipts (*chosen*: the server's captions).
    json footer = json::array({json::array({"收款合计", jsonText(money(total))})});
    std::vector<std::string> wayOrder = ways;
    for (const auto &[way, sum] : byWay)
        if (std::find(wayOrder.begin(), wayOrder.end(), way) == wayOrder.end())
            wayOrder.push_back(way);
    for (const std::string &way : wayOrder)
        if (const auto it = byWay.find(way); it != byWay.end())
            footer.push_back(json::array({way, jsonText(money(it->second)), "元"}));
    footer.push_back(json::array({"单数", std::to_string(receipts)}));
    out.extra["footerDatas"] = std::move(footer);
    return out;
}

} // namespace

const std::vector<ComputedReport> &orderReports()
{
    static const std::vector<ComputedReport> reports = {
        {"order_bills", orderBills},
        {"distribution_bills", distributionBills},
        {"distribution_track", distributionTrack},
        {"receipt_bills", receiptBills},
        {"receipt_days", receiptDays},
    };
    return reports;
}

} // namespace sandbox::report
