// The stock and goods-attribute reports. Their stock stays the data set's rows (the sandbox keeps
// no stock ledger), broken down per stock item or per goods so that a choice of warehouses,
// shops or goods adds up what was chosen; the sales and purchase figures of a period come from
// the stored audited bills, and figures of a day (members, stock moves) from the rows' dated
// entries.
#include "sandbox/sandbox_list_query.h"
#include "sandbox/sandbox_reports_common.h"

#include <algorithm>

namespace sandbox::report {

namespace {

std::string textOf(const json &filter, const char *key)
{
    return filter.contains(key) && !meansEverything(filter[key]) ? jsonText(filter[key]) : std::string();
}

void addUnapplied(std::vector<std::string> &to, const std::vector<std::string> &keys)
{
    for (const std::string &k : keys)
        if (std::find(to.begin(), to.end(), k) == to.end())
            to.push_back(k);
}

// The keys a report read itself leave the request; the rest (the goods' own fields, the search
// text, the sort) apply to its rows as to any list, and what nothing applies is unapplied.
ReportData finish(std::vector<json> rows, const json &body, const std::set<std::string> &read, const std::string &today,
                  const RowsOf &rowsOf, std::vector<std::string> unapplied, const json &sortColumns = json())
{
    json rest = body.is_object() ? body : json::object();
    json filter = filterOf(body);
    for (const std::string &k : read)
        filter.erase(k);
    rest["filter"] = std::move(filter);
    QueryResult q = queryRows(json(std::move(rows)), rest, today, rowsOf, {}, sortColumns);
    ReportData out;
    out.rows = std::move(q.rows);
    addUnapplied(unapplied, q.unapplied);
    std::sort(unapplied.begin(), unapplied.end());
    out.unapplied = std::move(unapplied);
    return out;
}

const std::set<std::string> kPeriodKeys = {"date_type",  "date_range",     "date_begin",   "date_end", "begin_date",
                                           "end_date",   "billdate_begin", "billdate_end", "bill_begin", "bill_end"};

// The period of the request alone; a "date_type" nobody knows is unapplied.
ReportFilter periodOf(const json &body, const std::string &today, std::vector<std::string> &unapplied)
{
    const ReportFilter all = readReportFilter(body, today);
    ReportFilter f;
    f.begin = all.begin;
    f.end = all.end;
    f.dated = all.dated;
    f.periodKey = all.periodKey;
    const std::string type = textOf(filterOf(body), "date_type");
    if (!f.dated && !type.empty() && type != "custom") {
        if (const auto days = namedPeriod(type, today)) {
            f.begin = days->first;
            f.end = days->second;
            f.dated = true;
            f.periodKey = "date_type";
        } else {
            unapplied.push_back("date_type");
        }
    }
    return f;
}

// ---------------------------------------------------------------- stock

// The permissions the stock reports are asked under; the demo's users may see every stock item.
const std::set<std::string> kStockPerms = {"rpt_goods_stock",           "rpt_shop_goods_stock",         "rpt_warehouse_goods_stock",
                                           "rpt_one_warehouse_goods_stock", "rpt_one_shop_goods_stock"};

// A row's stock is the sum of its "stock_parts": per stock item ({stock_item, stock_item_id}) on
// a goods' row, per goods ({goods_id}) on a stock item's row. The parts the request keeps add up
// into the row's figures of the same names; with "stock_type" 1 (usable stock) a part's
// "usable_<figure>" stands for its figure. A row none of whose parts is kept is left out.
ReportData stockReport(const char *entity, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const json filter = filterOf(body);
    std::vector<std::string> unapplied;
    const auto unknown = [&](const char *key) { unapplied.push_back(key); };

    // Which stock items: 0 all, 1 warehouses, 2 shops; "stock_item" names one kind.
    std::set<std::string> kinds = {"warehouse", "shop"};
    const auto only = [&kinds](const std::string &kind) { std::erase_if(kinds, [&](const std::string &k) { return k != kind; }); };
    if (const std::string type = textOf(filter, "stock_item_type"); type == "1")
        only("warehouse");
    else if (type == "2")
        only("shop");
    else if (!type.empty() && type != "0")
        unknown("stock_item_type");
    const std::string item = textOf(filter, "stock_item");
    if (item == "warehouse" || item == "shop")
        only(item);
    else if (!item.empty())
        unknown("stock_item");
    // A choice of warehouses or shops keeps only the stock items chosen.
    std::map<std::string, std::set<std::string>> chosen;
    static const std::pair<const char *, const char *> kItemKeys[] = {
        {"warehouses", "warehouse"}, {"warehouse_id", "warehouse"}, {"shops", "shop"}, {"shop_id", "shop"}};
    for (const auto &[key, kind] : kItemKeys)
        if (filter.contains(key) && !meansEverything(filter[key]))
            chosen[kind].merge(idsOf(filter[key]));
    if (const std::string id = textOf(filter, "stock_item_id"); !id.empty()) {
        if (item.empty())
            unknown("stock_item_id");
        else
            chosen[item].insert(id);
    }
    const auto itemKept = [&](const json &x) {
        const std::string kind = jsonText(x.value("stock_item", json()));
        if (!kinds.contains(kind))
            return false;
        const auto c = chosen.find(kind);
        return chosen.empty() || (c != chosen.end() && c->second.contains(jsonText(x.value("stock_item_id", json()))));
    };

    // Which goods: chosen ones, or those of a barcode (exactly, as 条形码精确查询 says).
    std::optional<std::set<std::string>> goods;
    for (const char *key : {"goods_id", "goodses"})
        if (filter.contains(key) && !meansEverything(filter[key])) {
            if (!goods)
                goods.emplace();
            goods->merge(idsOf(filter[key]));
        }
    if (const std::string barcode = textOf(filter, "barcode"); !barcode.empty()) {
        std::set<std::string> ofBarcode;
        for (const auto &b : rowsOf("goods_barcode"))
            if (b.is_object() && jsonText(b.value("id", json())) == barcode)
                ofBarcode.insert(jsonText(b.value("goods_id", json())));
        if (goods)
            std::erase_if(ofBarcode, [&](const std::string &id) { return !goods->contains(id); });
        goods = std::move(ofBarcode);
    }
    const auto goodsKept = [&](const json &x) { return !goods || goods->contains(jsonText(x.value("goods_id", json()))); };

    const std::string stockType = textOf(filter, "stock_type");
    const bool usable = stockType == "1";
    if (!stockType.empty() && stockType != "0" && !usable)
        unknown("stock_type");
    if (const std::string perm = textOf(filter, "perm_id"); !perm.empty() && !kStockPerms.contains(perm))
        unknown("perm_id");

    // A row without parts (a test's own) has only its own figures: a choice below the row is not
    // applied to it.
    const bool partChoice = kinds.size() < 2 || !chosen.empty() || usable || goods.has_value();
    std::vector<json> rows;
    for (json row : rowsOf(entity)) {
        if (!row.is_object() || (row.contains("stock_item") && !itemKept(row)) || (row.contains("goods_id") && !goodsKept(row)))
            continue;
        if (!row.contains("stock_parts")) {
            if (partChoice && !(row.contains("stock_item") && row.contains("goods_id")))
                for (const char *key : {"stock_item_type", "stock_item", "stock_item_id", "warehouses", "warehouse_id", "shops",
                                        "shop_id", "goods_id", "goodses", "barcode", "stock_type"})
                    if (!textOf(filter, key).empty() && !row.contains(key))
                        addUnapplied(unapplied, {key});
            rows.push_back(std::move(row));
            continue;
        }
        const json parts = row["stock_parts"];
        row.erase("stock_parts");
        std::map<std::string, double> sums;
        bool any = false;
        for (const auto &p : parts) {
            if (!p.is_object() || (p.contains("stock_item") && !itemKept(p)) || (p.contains("goods_id") && !goodsKept(p)))
                continue;
            any = true;
            for (const auto &[k, v] : p.items())
                if (v.is_number() && k.rfind("usable_", 0) != 0)
                    sums[k] += numberOf(usable && p.contains("usable_" + k) ? p["usable_" + k] : v);
        }
        if (!any)
            continue;
        for (const auto &[k, sum] : sums)
            row[k] = money(sum);
        rows.push_back(std::move(row));
    }
    const std::set<std::string> read = {"stock_item_type", "stock_item", "stock_item_id", "warehouses", "warehouse_id", "shops",
                                        "shop_id",         "goods_id",   "goodses",       "barcode",    "stock_type",   "perm_id"};
    // The sort types 编号升序 and 名称升序 ("code_asc", "name_asc") read the stock item's code and
    // name on a row per stock item, the goods' on a row per goods.
    const json sortColumns = std::string(entity) == "rpt_goods_stock"
        ? json{{"code", "stock_item_code"}, {"name", "stock_item_name"}}
        : json{{"code", "goods_code"}, {"name", "goods_name"}};
    json sortable = sortColumns;
    if (!rows.empty() && rows.front().contains("code"))
        sortable.erase("code"); // rows that keep the goods' code as `code` sort by it
    if (!rows.empty() && rows.front().contains("name"))
        sortable.erase("name");
    return finish(std::move(rows), body, read, today, rowsOf, std::move(unapplied), sortable);
}

// ---------------------------------------------------------------- goods state

// The structure analysis sums the goods of a state ("state": 1 in use). Its rows are the data
// set's sums over all goods: a state every goods has keeps them, one no goods has leaves none,
// and a state only some goods have cannot be told from them.
ReportData structureAnalysis(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const json filter = filterOf(body);
    std::vector<std::string> unapplied;
    bool keep = true;
    if (const std::string state = textOf(filter, "state"); !state.empty()) {
        std::size_t with = 0, all = 0;
        for (const auto &g : rowsOf("goods"))
            if (g.is_object()) {
                ++all;
                with += jsonText(g.value("state", json())) == state;
            }
        if (with == 0)
            keep = false;
        else if (with != all)
            unapplied.push_back("state");
    }
    std::vector<json> rows;
    if (keep)
        for (const auto &row : rowsOf("rpt_goods_structure_analyse"))
            rows.push_back(row);
    return finish(std::move(rows), body, {"state"}, today, rowsOf, std::move(unapplied));
}

// ---------------------------------------------------------------- sales and purchases of a period

// The quantity and amount per goods of the audited bills of `kind` in the period.
std::map<std::string, std::pair<double, double>> periodLines(const char *kind, const ReportFilter &period, const RowsOf &rowsOf)
{
    std::map<std::string, std::pair<double, double>> byGoods;
    for (const SaleLine &l : billLines({{kind, 1}}, period, "", rowsOf, {}).lines) {
        auto &[q, a] = byGoods[jsonText(l.goods.value("id", l.goods.value("goods_id", json())))];
        q += l.quantity;
        a += l.amount;
    }
    return byGoods;
}

// The goods rows of `entity` (their stock and names as the data set has them) with the figures of
// the period: outbound, returns and their difference, the sales; for the purchase-sales-stock
// report also the purchase orders, what was received and returned, and what is still to come.
ReportData goodsPeriodReport(const char *entity, bool purchases, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    std::vector<std::string> unapplied;
    const ReportFilter period = periodOf(body, today, unapplied);
    const auto out = periodLines("sale_outbound", period, rowsOf);
    const auto back = periodLines("sale_inbound_return", period, rowsOf);
    const auto ordered = periodLines("purchase", period, rowsOf);
    const auto received = periodLines("purchase_inbound", period, rowsOf);
    const auto returned = periodLines("purchase_outbound_return", period, rowsOf);
    const auto of = [](const std::map<std::string, std::pair<double, double>> &m, const std::string &id) {
        const auto it = m.find(id);
        return it == m.end() ? std::pair{0.0, 0.0} : it->second;
    };
    std::vector<json> rows;
    for (json row : rowsOf(entity)) {
        if (!row.is_object())
            continue;
        const std::string id = jsonText(row.value("goods_id", json()));
        const auto [outQ, outA] = of(out, id);
        const auto [backQ, backA] = of(back, id);
        row["outbound_quantity"] = money(outQ);
        row["return_quantity"] = money(backQ);
        row["sales_quantity"] = money(outQ - backQ);
        if (purchases) {
            const auto [orderQ, orderA] = of(ordered, id);
            const auto [inQ, inA] = of(received, id);
            const auto [retQ, retA] = of(returned, id);
            row["outbound_amount"] = money(outA);
            row["return_amount"] = money(backA);
            row["sales_amount"] = money(outA - backA);
            row["purchase_quantity"] = money(orderQ);
            row["purchase_amount"] = money(orderA);
            row["purch_received_quantity"] = money(inQ);
            row["purch_received_amount"] = money(inA);
            row["purch_return_quantity"] = money(retQ);
            row["purch_return_amount"] = money(retA);
            // What was ordered and not yet received; more received than ordered owes nothing.
            row["purch_unreceived_quantity"] = money(std::max(0.0, orderQ - inQ));
            row["purch_unreceived_amount"] = money(std::max(0.0, orderA - inA));
        } else {
            row["quantity"] = money(outQ - backQ);
            row["amount"] = money(outA - backA);
        }
        rows.push_back(std::move(row));
    }
    return finish(std::move(rows), body, kPeriodKeys, today, rowsOf, std::move(unapplied));
}

// ---------------------------------------------------------------- figures of a day

// Rows whose figures are those of their dated entries ("days": [{bill_date, figures…}]) within
// the period, summed; a figure no entry of the period has is 0.
std::vector<json> dayFigures(const char *entity, const ReportFilter &period, const RowsOf &rowsOf,
                             const std::function<void(json &row, const json &days)> &more = {})
{
    std::vector<json> rows;
    for (json row : rowsOf(entity)) {
        if (!row.is_object())
            continue;
        const json days = row.value("days", json::array());
        row.erase("days");
        std::map<std::string, double> sums;
        for (const auto &d : days)
            for (const auto &[k, v] : d.items())
                if (v.is_number())
                    sums[k] += inPeriod(period, dayOf(d)) ? numberOf(v) : 0;
        for (const auto &[k, sum] : sums)
            row[k] = money(sum);
        if (more)
            more(row, days);
        rows.push_back(std::move(row));
    }
    return rows;
}

ReportData shopMembers(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    std::vector<std::string> unapplied;
    const ReportFilter period = periodOf(body, today, unapplied);
    return finish(dayFigures("rpt_shop_vip_sum", period, rowsOf), body, kPeriodKeys, today, rowsOf, std::move(unapplied));
}

// The stock moves of the period: what came in and went out, from the stock at its start to the
// stock at its end, counted back from today's stock ("stock") over the moves after the period.
ReportData inOutStock(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    std::vector<std::string> unapplied;
    const ReportFilter period = periodOf(body, today, unapplied);
    const auto balance = [&period](json &row, const json &days) {
        double after = 0;
        for (const auto &d : days)
            if (!period.end.empty() && dayOf(d) > period.end)
                after += numberOf(d.value("in_quantity", json())) - numberOf(d.value("out_quantity", json()));
        const double end = numberOf(row.value("stock", json())) - after;
        row["end_quantity"] = money(end);
        row["first_quantity"] = money(end - numberOf(row.value("in_quantity", json())) + numberOf(row.value("out_quantity", json())));
        row.erase("stock");
    };
    return finish(dayFigures("fxrpt_inoutstock", period, rowsOf, balance), body, kPeriodKeys, today, rowsOf, std::move(unapplied));
}

} // namespace

const std::vector<ComputedReport> &stockReports()
{
    static const std::vector<ComputedReport> reports = {
        {"stock_by_item", [](const json &b, const std::string &t, const RowsOf &r) { return stockReport("rpt_goods_stock", b, t, r); }},
        {"stock_by_goods", [](const json &b, const std::string &t, const RowsOf &r) { return stockReport("rpt_goods_stock_v2", b, t, r); }},
        {"stock_of_one_item",
         [](const json &b, const std::string &t, const RowsOf &r) { return stockReport("rpt_one_item_goods_stock", b, t, r); }},
        {"goods_with_stock", [](const json &b, const std::string &t, const RowsOf &r) { return stockReport("rpt_goods", b, t, r); }},
        {"goods_structure", structureAnalysis},
        {"goods_psi",
         [](const json &b, const std::string &t, const RowsOf &r) { return goodsPeriodReport("rpt_pf_goods_psi", true, b, t, r); }},
        {"goods_unsalable",
         [](const json &b, const std::string &t, const RowsOf &r) { return goodsPeriodReport("rpt_pf_goods_unsalable", false, b, t, r); }},
        {"shop_members", shopMembers},
        {"in_out_stock", inOutStock},
    };
    return reports;
}

} // namespace sandbox::report
