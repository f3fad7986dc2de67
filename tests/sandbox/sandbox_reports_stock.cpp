// The stock ledger and the stock and goods-attribute reports. The stock is the data set's opening
// stock moved by the stored audited bills, per stock item, goods, colour and size, so every
// answer that gives stock (the reports, the goods lookups, the stock checks, the dashboards)
// gives the same figures and a sale lowers them all; the sales, purchase and stock-move figures of
// a period come from the stored audited bills, and the members' figures of a day from the rows'
// dated entries.
#include "sandbox/sandbox_list_query.h"
#include "sandbox/sandbox_reports_common.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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

// How an audited bill moves the stock of its stock item: out (-1) or in (+1); a count (0) makes
// its counted quantities the stock of the cells it counted.
struct StockMove {
    const char *kind;
    const char *item;    // "warehouse" or "shop"
    const char *itemKey; // the bill's field naming the stock item
    int sign;
};
const StockMove kStockMoves[] = {
    {"sale_outbound", "warehouse", "warehouse_id", -1},
    {"company_sale_outbound", "warehouse", "warehouse_id", -1},
    {"sale_inbound_return", "warehouse", "warehouse_id", 1},
    {"company_sale_inbound_return", "warehouse", "warehouse_id", 1},
    {"purchase_inbound", "warehouse", "warehouse_id", 1},
    {"purchase_outbound_return", "warehouse", "warehouse_id", -1},
    {"warehouse_moveout", "warehouse", "out_warehouse_id", -1},
    {"warehouse_movein", "warehouse", "in_warehouse_id", 1},
    {"warehouse_pdstock", "warehouse", "warehouse_id", 0},
    {"shop_retailsale", "shop", "shop_id", -1},
    {"shop_receive", "shop", "shop_id", 1},
    {"shop_return", "shop", "shop_id", -1},
    {"shop_moveout", "shop", "out_shop_id", -1},
    {"shop_movein", "shop", "in_shop_id", 1},
    {"shop_purchase_inbound", "shop", "shop_id", 1},
    {"shop_purchase_outbound_return", "shop", "shop_id", -1},
    {"shop_pdstock", "shop", "shop_id", 0},
};

// The stock items that hold stock: the warehouses, then the shops, as their records name them.
struct StockItem {
    std::string item, id, code, name;
};
std::vector<StockItem> stockItems(const RowsOf &rowsOf)
{
    std::vector<StockItem> out;
    for (const char *item : {"warehouse", "shop"})
        for (const auto &r : rowsOf(item))
            if (r.is_object())
                out.push_back({item, jsonText(r.value("id", json())), jsonText(r.value("code", json())), jsonText(r.value("name", json()))});
    return out;
}

const json &goodsRecord(const std::map<std::string, json> &goods, const std::string &id)
{
    static const json none = json::object();
    const auto it = goods.find(id);
    return it == goods.end() ? none : it->second;
}

// The permissions the stock reports are asked under; the demo's users may see every stock item.
const std::set<std::string> kStockPerms = {"rpt_goods_stock",           "rpt_shop_goods_stock",         "rpt_warehouse_goods_stock",
                                           "rpt_one_warehouse_goods_stock", "rpt_one_shop_goods_stock"};

// The figures of one ledger cell under every name the stock reports give them: the quantity
// ("quantity", "stock"), its amount at the goods' tag price and its cost at the purchase price,
// and each of these for the usable stock ("usable_<figure>").
json cellPart(const StockKey &k, const StockCell &cell, const json &goods)
{
    json p = json::object();
    p["stock_item"] = k.item;
    p["stock_item_id"] = k.itemId;
    p["goods_id"] = k.goodsId;
    p["color_id"] = k.colorId;
    p["size_id"] = k.sizeId;
    const double price = numberOf(goods.value("unit_price", json())), cost = numberOf(goods.value("purchase_price", json()));
    const auto figures = [&](const std::string &prefix, double q) {
        p[prefix + "quantity"] = q;
        p[prefix + "stock"] = q;
        p[prefix + "amount"] = q * price;
        p[prefix + "cost_amount"] = q * cost;
    };
    figures("", cell.stock);
    figures("usable_", cell.stock - cell.reserved);
    return p;
}

// A row's stock is the sum of its "stock_parts": per stock item ({stock_item, stock_item_id}) on
// a goods' row, per goods ({goods_id}) on a stock item's row. The data set's rows carry no parts:
// theirs are the stock ledger's cells of the row's goods or stock item, and the rows per stock
// item are those of the warehouse and shop records. The parts the request keeps add up into the
// row's figures of the same names; with "stock_type" 1 (usable stock) a part's
// "usable_<figure>" stands for its figure. A row none of whose parts is kept is left out.
ReportData stockReport(const char *entity, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const json filter = filterOf(body);
    std::vector<std::string> unapplied;
    const auto unknown = [&](const char *key) { unapplied.push_back(key); };
    const bool perItem = std::string(entity) == "rpt_goods_stock";

    // Which stock items: 0 all, 1 warehouses, 2 shops; "stock_item" names one kind; a choice of
    // warehouses or shops keeps only the stock items chosen.
    const OneGoodsAsk items = stockItemsAsked(filter, unapplied);
    const std::set<std::string> &kinds = items.kinds;
    const auto &chosen = items.chosen;
    const auto itemKept = [&](const json &x) {
        return items.keeps(jsonText(x.value("stock_item", json())), jsonText(x.value("stock_item_id", json())));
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
    const auto records = recordsById(rowsOf, {"goods"});
    // On the rows per stock item the goods' own fields (brand, category, season, year) choose the
    // goods whose stock is added up, through the goods records.
    std::set<std::string> read = {"stock_item_type", "stock_item", "stock_item_id", "warehouses", "warehouse_id", "shops",
                                  "shop_id",         "goods_id",   "goodses",       "barcode",    "stock_type",   "perm_id"};
    std::vector<std::pair<std::string, std::set<std::string>>> goodsFields;
    if (perItem)
        for (const char *key : {"brand_id", "category_id", "season_id", "year_id"})
            if (filter.contains(key) && !meansEverything(filter[key])) {
                const bool known = std::any_of(records.begin(), records.end(), [&](const auto &g) { return g.second.contains(key); });
                if (!known)
                    continue; // left to the rows, which cannot apply it either
                goodsFields.emplace_back(key, idsOf(filter[key]));
                read.insert(key);
            }
    const auto goodsKept = [&](const json &x) {
        const std::string id = jsonText(x.value("goods_id", json()));
        if (goods && !goods->contains(id))
            return false;
        const json &g = goodsRecord(records, id);
        for (const auto &[key, ids] : goodsFields)
            if (!ids.contains(jsonText(g.value(key, json()))))
                return false;
        return true;
    };

    const bool usable = items.usable;
    if (const std::string perm = textOf(filter, "perm_id"); !perm.empty() && !kStockPerms.contains(perm))
        unknown("perm_id");

    const StockBook book = stockBook(rowsOf);
    std::vector<json> stored;
    for (const auto &row : rowsOf(entity))
        stored.push_back(row);
    // The distribution lists the stock items themselves.
    if (perItem && std::none_of(stored.begin(), stored.end(), [](const json &r) { return r.contains("stock_parts"); })) {
        stored.clear();
        for (const StockItem &si : stockItems(rowsOf)) {
            json row = json::object();
            row["id"] = si.item.substr(0, 1) + si.id;
            row["stock_item"] = si.item;
            row["stock_item_id"] = si.id;
            row["stock_item_code"] = si.code;
            row["stock_item_name"] = si.name;
            row["quantity"] = 0;
            row["cost_amount"] = 0;
            row["amount"] = 0;
            stored.push_back(std::move(row));
        }
    }
    // A row without parts (a test's own) of no stock item or goods the ledger holds has only its
    // own figures: a choice below the row is not applied to it.
    const bool partChoice = kinds.size() < 2 || !chosen.empty() || usable || goods.has_value();
    std::vector<json> rows;
    for (json row : stored) {
        if (!row.is_object() || (row.contains("stock_item") && !itemKept(row)) || (row.contains("goods_id") && !goodsKept(row)))
            continue;
        const std::string goodsId = jsonText(row.value("goods_id", json()));
        const bool fromLedger = !row.contains("stock_parts") && (perItem ? row.contains("stock_item") : book.knows(goodsId));
        if (!row.contains("stock_parts") && !fromLedger) {
            if (partChoice && !(row.contains("stock_item") && row.contains("goods_id")))
                for (const char *key : {"stock_item_type", "stock_item", "stock_item_id", "warehouses", "warehouse_id", "shops",
                                        "shop_id", "goods_id", "goodses", "barcode", "stock_type"})
                    if (!textOf(filter, key).empty() && !row.contains(key))
                        addUnapplied(unapplied, {key});
            rows.push_back(std::move(row));
            continue;
        }
        json parts = json::array();
        if (fromLedger) {
            const std::string itemKind = jsonText(row.value("stock_item", json())), itemId = jsonText(row.value("stock_item_id", json()));
            for (const auto &[k, cell] : book.cells)
                if ((perItem ? k.item == itemKind && k.itemId == itemId : k.goodsId == goodsId) && (cell.stock != 0 || cell.reserved != 0))
                    parts.push_back(cellPart(k, cell, goodsRecord(records, k.goodsId)));
        } else {
            parts = row["stock_parts"];
            row.erase("stock_parts");
        }
        std::map<std::string, double> sums;
        std::map<std::pair<std::string, std::string>, double> bySize;
        bool any = false;
        for (const auto &p : parts) {
            if (!p.is_object() || (p.contains("stock_item") && !itemKept(p)) || (p.contains("goods_id") && !goodsKept(p)))
                continue;
            any = true;
            for (const auto &[k, v] : p.items())
                if (v.is_number() && k.rfind("usable_", 0) != 0 && (!fromLedger || row.contains(k)))
                    sums[k] += numberOf(usable && p.contains("usable_" + k) ? p["usable_" + k] : v);
            if (fromLedger)
                bySize[{jsonText(p["color_id"]), jsonText(p["size_id"])}] += numberOf(p[usable ? "usable_quantity" : "quantity"]);
        }
        if (!any)
            continue;
        for (const auto &[k, sum] : sums)
            row[k] = money(sum);
        // A goods row's colour and size stock is that of the parts kept, in the goods' order.
        if (fromLedger && row.contains("detail")) {
            const json &g = goodsRecord(records, goodsId);
            json detail = json::array(), sizes = json::array();
            for (const auto &s : g.value("sizes", json::array()))
                sizes.push_back({{"id", jsonText(s.value("id", json()))}});
            for (const auto &c : g.value("colors", json::array()))
                for (const auto &s : g.value("sizes", json::array())) {
                    const auto q = bySize.find({jsonText(c.value("id", json())), jsonText(s.value("id", json()))});
                    if (q == bySize.end())
                        continue;
                    detail.push_back({{"goods_id", goodsId}, {"color_id", q->first.first}, {"color_name", jsonText(c.value("name", json()))},
                                      {"size_id", q->first.second}, {"quantity", money(q->second)}});
                }
            row["detail"] = std::move(detail);
            row["sizes"] = std::move(sizes);
        }
        rows.push_back(std::move(row));
    }
    // The sort types 编号升序 and 名称升序 ("code_asc", "name_asc") read the stock item's code and
    // name on a row per stock item, the goods' on a row per goods.
    const json sortColumns = perItem ? json{{"code", "stock_item_code"}, {"name", "stock_item_name"}}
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
std::vector<json> dayFigures(const char *entity, const ReportFilter &period, const RowsOf &rowsOf)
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

// The stock moves of the period per goods row: the stock at its start (期初), what came in (进仓)
// and went out (出仓) and the stock at its end (期末), from the stock ledger: the stock of every
// warehouse and shop (*chosen*), each audited bill of the period a move in or out of its stock
// item (a count by what it found more or less), the stock at the period's end the stock now less
// the moves after it. A row names its goods by `goods_id`, else by `goods_code`; a goods the
// ledger does not know (a test's own) moved nothing and holds its row's `stock` (0 without).
ReportData inOutStock(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    std::vector<std::string> unapplied;
    const ReportFilter period = periodOf(body, today, unapplied);
    const StockBook book = stockBook(rowsOf);
    std::map<std::string, std::string> idOfCode;
    for (const auto &g : rowsOf("goods"))
        if (g.is_object())
            idOfCode[jsonText(g.value("code", json()))] = jsonText(g.value("id", json()));
    std::vector<json> rows;
    for (json row : rowsOf("fxrpt_inoutstock")) {
        if (!row.is_object())
            continue;
        std::string goods = jsonText(row.value("goods_id", json()));
        if (const auto byCode = idOfCode.find(jsonText(row.value("goods_code", json()))); goods.empty() && byCode != idOfCode.end())
            goods = byCode->second;
        double end = numberOf(row.value("stock", json(0))), in = 0, out = 0;
        if (!goods.empty() && book.knows(goods)) {
            end = book.total(goods, "", "", false);
            for (const StockChange &c : book.changes) {
                if (c.key.goodsId != goods)
                    continue;
                if (!period.end.empty() && c.day > period.end)
                    end -= c.change;
                else if (inPeriod(period, c.day))
                    (c.change > 0 ? in : out) += std::abs(c.change);
            }
        }
        row.erase("stock");
        row["first_quantity"] = money(end - in + out);
        row["in_quantity"] = money(in);
        row["out_quantity"] = money(out);
        row["end_quantity"] = money(end);
        rows.push_back(std::move(row));
    }
    return finish(std::move(rows), body, kPeriodKeys, today, rowsOf, std::move(unapplied));
}

} // namespace

StockBook stockBook(const RowsOf &rowsOf)
{
    StockBook book;
    // An opening row names its goods by id and code: a goods record of that id with another code
    // is another goods (a test's own), of which the data set's stock says nothing.
    const auto records = recordsById(rowsOf, {"goods"});
    std::set<std::string> others;
    for (const auto &o : rowsOf("stock_opening")) {
        if (!o.is_object())
            continue;
        const std::string goodsId = jsonText(o.value("goods_id", json()));
        if (const std::string code = jsonText(o.value("goods_code", json()));
            !code.empty() && jsonText(goodsRecord(records, goodsId).value("code", json())) != code) {
            others.insert(goodsId);
            continue;
        }
        const StockKey key{jsonText(o.value("stock_item", json())), jsonText(o.value("stock_item_id", json())),
                           jsonText(o.value("goods_id", json())), jsonText(o.value("color_id", json())),
                           jsonText(o.value("size_id", json()))};
        StockCell &cell = book.cells[key];
        cell.stock += numberOf(o.value("quantity", json()));
        cell.reserved += numberOf(o.value("reserved", json()));
        book.goods.insert(key.goodsId);
    }
    for (const std::string &id : others)
        book.goods.erase(id);
    // The audited bills in the order they happened: by day, then as they were made.
    struct Event {
        std::string day, made;
        const StockMove *move;
        json bill;
    };
    std::vector<Event> events;
    std::set<std::string> seen; // a bill listed under a kind and its company page counts once
    for (const StockMove &m : kStockMoves)
        for (const auto &bill : rowsOf(m.kind)) {
            if (!bill.is_object() || !audited(bill) || !bill.value("detail", json()).is_array())
                continue;
            const std::string code = jsonText(bill.value("code", json()));
            if (!seen.insert(code.empty() ? std::string(m.kind) + "#" + jsonText(bill.value("id", json())) : code).second)
                continue;
            events.push_back({dayOf(bill), jsonText(bill.value("created_at", json())), &m, bill});
        }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event &a, const Event &b) { return std::tie(a.day, a.made) < std::tie(b.day, b.made); });
    for (const Event &e : events) {
        const std::string itemId = jsonText(e.bill.value(e.move->itemKey, json()));
        if (itemId.empty())
            continue;
        for (const auto &g : e.bill["detail"]) {
            if (!g.is_object() || !g.value("detail", json()).is_array())
                continue;
            const std::string goodsId = jsonText(g.value("id", g.value("goods_id", json())));
            if (others.contains(goodsId))
                continue;
            book.goods.insert(goodsId);
            for (const auto &cs : g["detail"]) {
                if (!cs.is_object())
                    continue;
                const StockKey key{e.move->item, itemId, goodsId, jsonText(cs.value("color_id", json())), jsonText(cs.value("size_id", json()))};
                const double q = numberOf(cs.value("quantity", json()));
                StockCell &cell = book.cells[key];
                const double before = cell.stock;
                cell.stock = e.move->sign == 0 ? q : cell.stock + e.move->sign * q;
                book.changes.push_back({e.day, key, cell.stock - before});
            }
        }
    }
    return book;
}

double StockBook::total(const std::string &goodsId, const std::string &item, const std::string &itemId, bool usable) const
{
    double q = 0;
    for (const auto &[k, cell] : cells)
        if (k.goodsId == goodsId && (item.empty() || k.item == item) && (itemId.empty() || k.itemId == itemId))
            q += usable ? cell.stock - cell.reserved : cell.stock;
    return q;
}

json goodsStockCells(const StockBook &book, const json &goods, const std::string &item, const std::string &itemId, bool usable)
{
    const std::string goodsId = jsonText(goods.value("id", goods.value("goods_id", json())));
    std::map<std::pair<std::string, std::string>, double> bySize;
    for (const auto &[k, cell] : book.cells)
        if (k.goodsId == goodsId && (item.empty() || k.item == item) && (itemId.empty() || k.itemId == itemId))
            bySize[{k.colorId, k.sizeId}] += usable ? cell.stock - cell.reserved : cell.stock;
    json out = json::array();
    for (const auto &c : goods.value("colors", json::array()))
        for (const auto &s : goods.value("sizes", json::array())) {
            const std::pair<std::string, std::string> at{jsonText(c.value("id", json())), jsonText(s.value("id", json()))};
            const auto q = bySize.find(at);
            json one = json::object();
            one["color_id"] = at.first;
            one["size_id"] = at.second;
            one["quantity"] = money(q == bySize.end() ? 0 : q->second);
            out.push_back(std::move(one));
        }
    return out;
}

json warehouseStock(const json &body, const RowsOf &rowsOf)
{
    const StockBook book = stockBook(rowsOf);
    const bool usable = jsonText(body.value("stock_type", json(0))) == "1";
    std::string item, itemId;
    if (const std::string w = jsonText(body.value("warehouse_id", json())); !w.empty())
        item = "warehouse", itemId = w;
    else if (const std::string s = jsonText(body.value("shop_id", json())); !s.empty())
        item = "shop", itemId = s;
    std::set<std::string> asked;
    if (body.contains("goods_ids"))
        asked = idsOf(body["goods_ids"]);
    json out = json::array();
    for (const auto &g : rowsOf("goods")) {
        const std::string id = jsonText(g.value("id", json()));
        if (!g.is_object() || !book.knows(id) || (body.contains("goods_ids") && !asked.contains(id)))
            continue;
        for (json cell : goodsStockCells(book, g, item, itemId, usable)) {
            cell["goods_id"] = id;
            out.push_back(std::move(cell));
        }
    }
    return out;
}

bool OneGoodsAsk::keeps(const std::string &kind, const std::string &id) const
{
    if (!kinds.contains(kind))
        return false;
    const auto c = chosen.find(kind);
    return chosen.empty() || (c != chosen.end() && c->second.contains(id));
}

json oneGoodsStock(const json &goods, const OneGoodsAsk &ask, const RowsOf &rowsOf)
{
    const StockBook book = stockBook(rowsOf);
    const std::string id = jsonText(goods.value("id", json()));
    json out = json::object();
    out["goods_id"] = id;
    out["goods_code"] = jsonText(goods.value("code", json()));
    out["goods_name"] = jsonText(goods.value("name", json()));
    out["avatar_url"] = jsonText(goods.value("avatar_url", json("")));
    out["sizes"] = json::array();
    for (const auto &s : goods.value("sizes", json::array()))
        out["sizes"].push_back({{"id", jsonText(s.value("id", json()))}});
    out["detail"] = json::array();
    double total = 0;
    for (const StockItem &si : stockItems(rowsOf)) {
        if (!ask.keeps(si.item, si.id))
            continue;
        if (!ask.needle.empty() && si.code.find(ask.needle) == std::string::npos && si.name.find(ask.needle) == std::string::npos)
            continue;
        // A stock item that never held the goods has no rows.
        if (std::none_of(book.cells.begin(), book.cells.end(),
                         [&](const auto &c) { return c.first.goodsId == id && c.first.item == si.item && c.first.itemId == si.id; }))
            continue;
        const json cells = goodsStockCells(book, goods, si.item, si.id, ask.usable);
        const json usableCells = ask.withUsable ? goodsStockCells(book, goods, si.item, si.id, true) : json::array();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const json &cell = cells[i];
            std::string colorName;
            for (const auto &c : goods.value("colors", json::array()))
                if (jsonText(c.value("id", json())) == jsonText(cell["color_id"]))
                    colorName = jsonText(c.value("name", json()));
            json row = {{"stock_item", si.item},
                        {"stock_item_id", si.id},
                        {"stock_item_code", si.code},
                        {"stock_item_name", si.name},
                        {"color_id", cell["color_id"]},
                        {"color_name", colorName},
                        {"size_id", cell["size_id"]},
                        {"stock", cell["quantity"]}};
            if (ask.withUsable)
                row["usable_stock"] = usableCells[i]["quantity"];
            out["detail"].push_back(std::move(row));
            total += numberOf(cell["quantity"]);
        }
    }
    out["quantity"] = money(total);
    return out;
}

OneGoodsAsk stockItemsAsked(const json &filter, std::vector<std::string> &unapplied)
{
    OneGoodsAsk ask;
    const auto only = [&ask](const std::string &kind) { std::erase_if(ask.kinds, [&](const std::string &k) { return k != kind; }); };
    if (const std::string type = textOf(filter, "stock_item_type"); type == "1")
        only("warehouse");
    else if (type == "2")
        only("shop");
    else if (!type.empty() && type != "0")
        unapplied.push_back("stock_item_type");
    const std::string item = textOf(filter, "stock_item");
    if (item == "warehouse" || item == "shop")
        only(item);
    else if (!item.empty())
        unapplied.push_back("stock_item");
    static const std::pair<const char *, const char *> kItemKeys[] = {
        {"warehouses", "warehouse"}, {"warehouse_id", "warehouse"}, {"shops", "shop"}, {"shop_id", "shop"}};
    for (const auto &[key, kind] : kItemKeys)
        if (filter.contains(key) && !meansEverything(filter[key]))
            ask.chosen[kind].merge(idsOf(filter[key]));
    if (const std::string id = textOf(filter, "stock_item_id"); !id.empty()) {
        if (item.empty())
            unapplied.push_back("stock_item_id");
        else
            ask.chosen[item].insert(id);
    }
    const std::string stockType = textOf(filter, "stock_type");
    ask.usable = stockType == "1";
    if (!stockType.empty() && stockType != "0" && !ask.usable)
        unapplied.push_back("stock_type");
    return ask;
}

json stockFigures(const RowsOf &rowsOf, const std::function<bool(const json &goods)> &goodsKept)
{
    const StockBook book = stockBook(rowsOf);
    const auto records = recordsById(rowsOf, {"goods"});
    std::map<std::string, double> quantity, amount;
    double usable = 0;
    for (const auto &[k, cell] : book.cells) {
        const json &g = goodsRecord(records, k.goodsId);
        if (goodsKept && !goodsKept(g))
            continue;
        quantity[k.item] += cell.stock;
        usable += cell.stock - cell.reserved;
        amount[k.item] += cell.stock * numberOf(g.value("unit_price", json()));
    }
    std::map<std::string, int> count;
    for (const StockItem &si : stockItems(rowsOf))
        ++count[si.item];
    json out = json::object();
    out["stock"] = money(quantity["warehouse"] + quantity["shop"]);
    out["usable_stock"] = money(usable);
    out["stock_unit_amount"] = money(amount["warehouse"] + amount["shop"]);
    out["stock_item_count"] = count["warehouse"] + count["shop"];
    out["warehouse_stock"] = money(quantity["warehouse"]);
    out["warehouse_stock_unit_amount"] = money(amount["warehouse"]);
    out["warehouse_count"] = count["warehouse"];
    out["shop_stock"] = money(quantity["shop"]);
    out["shop_stock_unit_amount"] = money(amount["shop"]);
    out["shop_count"] = count["shop"];
    return out;
}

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
