// The wholesale bill list (批发开单): the stored bills of the wholesale kinds in one list, by bill
// or by goods line.
#include "sandbox/sandbox_reports_common.h"

#include <algorithm>
#include <optional>

namespace sandbox::report {

namespace {

// The kinds the list holds, their names, and the sign a kind's figures count with: a return takes
// back what an outbound gave, so a list of both adds up to what went out.
struct ListedKind {
    std::string kind;
    std::string name;
    int sign;
    bool goods; // lists its lines in the query by goods
};
// The wholesale goods kinds, the customer's receipts (every receipt kind her statement counts, a
// multi-payment receipt by what its regular pay ways received) and the fees.
std::vector<ListedKind> listedKinds()
{
    std::vector<ListedKind> kinds = {
        {"sale_outbound", "销售出库", 1, true}, {"sale_distribute", "仓库配货", 1, true}, {"sale_inbound_return", "销售退货", -1, true}};
    for (const ReceiptKind &k : customerReceiptKinds())
        kinds.push_back({k.kind, k.name, 1, false});
    kinds.push_back({"receivable_fee", "费用单", 1, false});
    return kinds;
}
// The kinds the list's kind choice names; "-other-" there asks for the bills of every other kind
// (*chosen*: a multi-payment receipt is one of those, listed as what it is).
const char *const kNamedKinds[] = {"sale_outbound", "sale_distribute", "sale_inbound_return", "receipt", "receivable_fee"};

bool kindAsked(const std::optional<std::set<std::string>> &kinds, const std::string &kind)
{
    if (!kinds || kinds->contains(kind))
        return true;
    const bool named = std::find(std::begin(kNamedKinds), std::end(kNamedKinds), kind) != std::end(kNamedKinds);
    return !named && kinds->contains("-other-");
}

// The row states a bill's `state_code` may name; any other (an audited bill's empty one, a money
// bill's none) is "-other-".
const char *const kRowStates[] = {"draft", "canceled", "finished", "unprinted", "distributing", "debt_printed", "debt_unprinted"};

bool contains(const std::string &text, const std::string &part)
{
    return part.empty() || lower(text).find(lower(part)) != std::string::npos;
}

std::string rowState(const json &bill)
{
    const std::string code = jsonText(bill.value("state_code", json()));
    return std::find(std::begin(kRowStates), std::end(kRowStates), code) != std::end(kRowStates) ? code : "-other-";
}

// A list filter key the page sends as a list: absent or null asks for everything, a list keeps
// what it names (an empty list keeps nothing).
std::optional<std::set<std::string>> listed(const json &filter, const char *key)
{
    if (!filter.contains(key) || filter[key].is_null())
        return std::nullopt;
    std::set<std::string> ids;
    for (const json &v : filter[key].is_array() ? filter[key] : json::array({filter[key]}))
        ids.insert(jsonText(v));
    return ids;
}

ReportData wholesaleBills(bool byGoods, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    const json filter = filterOf(body);
    // The panel's texts: the bill number, the goods' code and name (by goods), the remark.
    const std::vector<const char *> texts = byGoods ? std::vector<const char *>{"goods_code", "goods_name", "remark"}
                                                    : std::vector<const char *>{"bill_code", "remark"};
    const std::vector<const char *> lists = {"bill_types", "bill_states"};
    ReportData out;
    for (const std::string &k : f.others)
        if (std::find_if(texts.begin(), texts.end(), [&](const char *t) { return k == t; }) == texts.end()
            && std::find_if(lists.begin(), lists.end(), [&](const char *t) { return k == t; }) == lists.end())
            out.unapplied.push_back(k);
    for (std::string &k : unappliedChoices(f, {"customer_id", "warehouse_id", "salesman_id"}))
        out.unapplied.push_back(std::move(k));
    const auto kinds = listed(filter, "bill_types");
    const auto states = listed(filter, "bill_states");
    const auto text = [&filter](const char *key) { return jsonText(filter.value(key, json())); };

    // What a receipt received, as the books count it, by its kind and id.
    std::map<std::pair<std::string, std::string>, double> received;
    for (const CustomerReceipt &r : customerReceipts(rowsOf))
        received[{r.kind->kind, jsonText(r.bill.value("id", json()))}] = r.amount;
    std::vector<json> rows;
    for (const ListedKind &k : listedKinds()) {
        if (!kindAsked(kinds, k.kind) || (byGoods && !k.goods))
            continue;
        for (const json &bill : rowsOf(k.kind)) {
            if (!billKept(f, bill))
                continue;
            bool kept = !states || states->contains(rowState(bill));
            kept = kept && contains(jsonText(bill.value("remark", json())), text("remark"));
            if (!byGoods)
                kept = kept && contains(jsonText(bill.value("code", json())), text("bill_code"));
            if (!kept)
                continue;
            json head = json::object();
            head["id"] = jsonText(bill.value("id", json()));
            head["bill_type"] = k.kind;
            head["bill_type_name"] = k.name;
            head["code"] = bill.value("code", json(""));
            head["bill_date"] = dayOf(bill);
            head["state"] = audited(bill) ? 1 : 0;
            if (bill.contains("state_code"))
                head["state_code"] = bill["state_code"];
            head["customer_id"] = jsonText(bill.value("customer_id", json()));
            head["customer_name"] = bill.value("customer_name", json(""));
            if (!byGoods) {
                json r = head;
                r["warehouse_name"] = bill.value("warehouse_name", json(""));
                r["salesman_name"] = bill.value("salesman_name", json(""));
                r["remark"] = bill.value("remark", json(""));
                double q = 0;
                for (const json &g : bill.value("detail", json::array()))
                    if (g.is_object())
                        q += lineQuantity(g);
                r["quantity"] = money(k.sign * q);
                const auto got = received.find({k.kind, jsonText(head["id"])});
                r["amount"] = money(k.sign * (got != received.end() ? got->second : numberOf(bill.value("amount", json()))));
                rows.push_back(std::move(r));
                continue;
            }
            for (const json &g : bill.value("detail", json::array())) {
                if (!g.is_object() || !contains(jsonText(g.value("code", json())), text("goods_code"))
                    || !contains(jsonText(g.value("name", json())), text("goods_name")))
                    continue;
                const double price = numberOf(g.value("price", json()));
                for (const json &cs : g.value("detail", json::array())) {
                    if (!cs.is_object())
                        continue;
                    json r = head;
                    r["id"] = head["id"];
                    r["goods_code"] = g.value("code", json(""));
                    r["goods_name"] = g.value("name", json(""));
                    r["color_name"] = cs.value("color_name", json(""));
                    r["size_name"] = cs.value("size_name", json(""));
                    const double q = k.sign * numberOf(cs.value("quantity", json()));
                    r["quantity"] = money(q);
                    r["price"] = money(price);
                    r["amount"] = money(q * price);
                    rows.push_back(std::move(r));
                }
            }
        }
    }
    // Newest first; the grid sorts the page itself.
    sortRows(rows, body, {{"bill_date", -1}, {"code", -1}});
    ReportData sums = reportOf(std::move(rows), std::move(out.unapplied));
    return sums;
}

ReportData byBill(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return wholesaleBills(false, body, today, rowsOf);
}

ReportData byGoodsLine(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return wholesaleBills(true, body, today, rowsOf);
}

} // namespace

const std::vector<ComputedReport> &billListReports()
{
    static const std::vector<ComputedReport> reports = {
        {"wholesale_bill_list", byBill},
        {"wholesale_bill_list_by_goods", byGoodsLine},
    };
    return reports;
}

} // namespace sandbox::report
