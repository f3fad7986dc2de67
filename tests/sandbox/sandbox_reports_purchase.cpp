// Reports of the purchases from suppliers, computed from the stored bills.
#include "sandbox/sandbox_reports_common.h"

#include <algorithm>

namespace sandbox::report {

namespace {

// What was bought: the audited receipts less the audited returns to the suppliers.
const std::vector<SaleSource> kPurchases = {{"purchase_inbound", 1}, {"purchase_outbound_return", -1}};

// Takes `key` out of the keys the report has yet to apply; its ids, none when it asks for all.
std::set<std::string> takeOther(ReportFilter &f, const json &body, const std::string &key)
{
    const auto it = std::find(f.others.begin(), f.others.end(), key);
    if (it == f.others.end())
        return {};
    f.others.erase(it);
    return idsOf(filterOf(body)[key]);
}

// The purchase analysis pages name their sorts after the row fields, with a few names of their own.
std::pair<std::string, int> purchaseSort(const json &body, const char *fallback)
{
    auto order = sortType(body, fallback);
    static const std::pair<const char *, const char *> kFields[] = {
        {"goods", "goods_code"}, {"sales_amount", "amount"}, {"bill_code", "code"}};
    for (const auto &[name, field] : kFields)
        if (order.first == name)
            order.first = field;
    return order;
}

// The filter of a purchase analysis page. A brand is asked for by its record's id (the brand
// picker) or by its name (the brand summary's card passes the row's brand as it reads).
ReportFilter purchaseFilter(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportFilter f = readReportFilter(body, today);
    if (const auto it = f.chosen.find("brand_id"); it != f.chosen.end()) {
        std::set<std::string> ids;
        for (const std::string &v : it->second) {
            ids.insert(v);
            for (const auto &b : rowsOf("brand"))
                if (b.is_object() && jsonText(b.value("name", json())) == v)
                    ids.insert(jsonText(b.value("id", json())));
        }
        it->second = std::move(ids);
    }
    return f;
}

// The purchase lines the filter keeps: the period, the supplier, the supplier's group, the goods
// and brand; the search text in the supplier, the goods or the brand, as `keywordsOn` says.
Sales purchaseLines(const json &body, const std::string &today, const RowsOf &rowsOf, const std::string &keywordsOn)
{
    ReportFilter f = purchaseFilter(body, today, rowsOf);
    const std::set<std::string> groups = takeOther(f, body, "supplier_group_id");
    const bool byBrand = keywordsOn == "brand";
    Sales sales = billLines(kPurchases, f, byBrand ? std::string() : keywordsOn, rowsOf, {"supplier_id", "warehouse_id"});
    const auto suppliers = recordsById(rowsOf, {"supplier"});
    const auto goods = recordsById(rowsOf, {"goods"});
    const auto brands = recordsById(rowsOf, {"brand"});
    const std::string needle = lower(f.keywords);
    std::erase_if(sales.lines, [&](const SaleLine &l) {
        const json &supplier = recordOf(suppliers, jsonText(l.bill->value("supplier_id", json())));
        // The supplier editor keeps the group as the record's `group_id`.
        if (!groups.empty() && !groups.contains(jsonText(supplier.value("group_id", supplier.value("supplier_group_id", json())))))
            return true;
        if (!byBrand || needle.empty())
            return false;
        const json &brand = recordOf(brands, jsonText(recordOf(goods, goodsIdOf(l)).value("brand_id", json())));
        return lower(jsonText(brand.value("code", json()))).find(needle) == std::string::npos
               && lower(jsonText(brand.value("name", json()))).find(needle) == std::string::npos;
    });
    return sales;
}

// Rows of the purchase lines added up per key: the net purchase, what was received and what went
// back; `start` names a key's row (its `id` the key) from its first line, `more` adds what needs
// all of a row's lines.
ReportData purchaseSums(const Sales &sales, const json &body, const std::function<std::string(const SaleLine &)> &key,
                        const std::function<json(const SaleLine &)> &start, const std::function<void(json &, const SaleLine &)> &more,
                        std::vector<std::pair<std::string, int>> order)
{
    // The key sees every line: the received and returned figures add up beside the net ones.
    std::map<std::string, json> split;
    const auto keyed = [&](const SaleLine &l) {
        const std::string k = key(l);
        json &r = split.try_emplace(k, json::object()).first->second;
        const std::string way = l.sign > 0 ? "inbound" : "outbound";
        r[way + "_quantity"] = numberOf(r.value(way + "_quantity", json(0))) + l.sign * l.quantity;
        r[way + "_amount"] = numberOf(r.value(way + "_amount", json(0))) + l.sign * l.amount;
        if (more)
            more(r, l);
        return k;
    };
    const auto started = [&](const SaleLine &l) {
        json r = start(l);
        r["ordidx"] = 0; // its place, given with the order
        return r;
    };
    ReportData out = sumLines(sales, body, keyed, started, std::move(order));
    static const char *kFigures[] = {"inbound_quantity", "inbound_amount", "outbound_quantity", "outbound_amount"};
    std::map<std::string, double> totals;
    for (json &r : out.rows) {
        for (const auto &[k, v] : split[jsonText(r["id"])].items())
            r[k] = v;
        for (const char *f : kFigures) {
            totals[f] += numberOf(r.value(f, json(0)));
            r[f] = money(numberOf(r.value(f, json(0))));
        }
    }
    for (const char *f : kFigures)
        out.total[f] = money(totals[f]);
    return out;
}

json supplierRow(const SaleLine &l, const std::map<std::string, json> &suppliers)
{
    const std::string id = jsonText(l.bill->value("supplier_id", json()));
    const json &s = recordOf(suppliers, id);
    json r = json::object();
    r["supplier_id"] = id;
    r["supplier_code"] = jsonText(l.bill->value("supplier_code", s.value("code", json(""))));
    r["supplier_name"] = jsonText(l.bill->value("supplier_name", s.value("name", json(""))));
    return r;
}

json goodsOfLine(const SaleLine &l, const std::map<std::string, json> &goods)
{
    const std::string id = goodsIdOf(l);
    const json &g = recordOf(goods, id);
    json r = json::object();
    r["goods_id"] = id;
    r["goods_code"] = jsonText(l.goods.value("code", g.value("code", json(""))));
    r["goods_name"] = jsonText(l.goods.value("name", g.value("name", json(""))));
    return r;
}

// 采购汇总: a row per supplier, with the days of its first and last receipt of the period and
// what the account set owes it now.
ReportData bySupplier(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const auto suppliers = recordsById(rowsOf, {"supplier"});
    return purchaseSums(
        purchaseLines(body, today, rowsOf, "supplier"), body,
        [](const SaleLine &l) { return jsonText(l.bill->value("supplier_id", json())); },
        [&](const SaleLine &l) {
            json r = supplierRow(l, suppliers);
            r["id"] = r["supplier_id"];
            r["payable_money"] = money(numberOf(recordOf(suppliers, jsonText(r["id"])).value("payable_money", json(0))));
            return r;
        },
        [](json &r, const SaleLine &l) {
            if (l.sign < 0)
                return;
            const std::string day = dayOf(*l.bill);
            if (!r.contains("first_inbound_date") || day < jsonText(r["first_inbound_date"]))
                r["first_inbound_date"] = day;
            if (!r.contains("last_inbound_date") || day > jsonText(r["last_inbound_date"]))
                r["last_inbound_date"] = day;
        },
        {purchaseSort(body, "amount_desc"), {"supplier_code", 1}});
}

json brandOfLine(const SaleLine &l, const std::map<std::string, json> &goods, const std::map<std::string, json> &brands)
{
    const std::string id = jsonText(recordOf(goods, goodsIdOf(l)).value("brand_id", json()));
    json r = json::object();
    r["brand_id"] = id;
    r["brand"] = jsonText(recordOf(brands, id).value("name", json("")));
    return r;
}

// 品牌采购汇总: a row per brand of the goods bought.
ReportData byBrand(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const auto goods = recordsById(rowsOf, {"goods"});
    const auto brands = recordsById(rowsOf, {"brand"});
    return purchaseSums(
        purchaseLines(body, today, rowsOf, "brand"), body,
        [&](const SaleLine &l) { return jsonText(brandOfLine(l, goods, brands)["brand_id"]); },
        [&](const SaleLine &l) {
            json r = brandOfLine(l, goods, brands);
            r["id"] = r["brand_id"];
            return r;
        },
        nullptr, {purchaseSort(body, "amount_desc"), {"brand", 1}});
}

// 货品采购汇总: a row per goods.
ReportData byGoods(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const auto goods = recordsById(rowsOf, {"goods"});
    return purchaseSums(
        purchaseLines(body, today, rowsOf, "goods"), body, goodsIdOf,
        [&](const SaleLine &l) {
            json r = goodsOfLine(l, goods);
            r["id"] = r["goods_id"];
            return r;
        },
        nullptr, {purchaseSort(body, "amount_desc"), {"goods_code", 1}});
}

// 品牌采购明细 and 货品采购明细: a row per day, supplier and what `itemOf` names of a line (its
// brand, its goods, by the id field `itemId`).
ReportData perDayAndSupplier(const json &body, const std::string &today, const RowsOf &rowsOf, const std::string &keywordsOn,
                             const std::function<json(const SaleLine &)> &itemOf, const char *itemId, const char *itemSort)
{
    const auto suppliers = recordsById(rowsOf, {"supplier"});
    const auto keyOf = [&](const SaleLine &l) {
        return dayOf(*l.bill) + "/" + jsonText(l.bill->value("supplier_id", json())) + "/" + jsonText(itemOf(l)[itemId]);
    };
    return purchaseSums(
        purchaseLines(body, today, rowsOf, keywordsOn), body, keyOf,
        [&](const SaleLine &l) {
            json r = supplierRow(l, suppliers);
            r.update(itemOf(l));
            r["id"] = keyOf(l);
            r["bill_date"] = dayOf(*l.bill);
            return r;
        },
        nullptr, {purchaseSort(body, "bill_date_desc"), {"supplier_code", 1}, {itemSort, 1}});
}

ReportData brandDetail(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const auto goods = recordsById(rowsOf, {"goods"});
    const auto brands = recordsById(rowsOf, {"brand"});
    return perDayAndSupplier(body, today, rowsOf, "brand", [&](const SaleLine &l) { return brandOfLine(l, goods, brands); },
                             "brand_id", "brand");
}

ReportData goodsDetail(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const auto goods = recordsById(rowsOf, {"goods"});
    return perDayAndSupplier(body, today, rowsOf, "goods", [&](const SaleLine &l) { return goodsOfLine(l, goods); },
                             "goods_id", "goods_code");
}

// A stored bill's quantity and amount, from its goods lines (what its lines hold at their price).
std::pair<double, double> billFigures(const json &bill)
{
    double q = 0, a = 0;
    for (const auto &g : bill.value("detail", json::array()))
        if (g.is_object()) {
            q += lineQuantity(g);
            a += lineQuantity(g) * numberOf(g.value("price", json()));
        }
    return {q, a};
}

// A row naming a stored bill and its supplier, as the bill lists and the bill reports show it.
json supplierBillRow(const json &bill, const std::map<std::string, json> &suppliers)
{
    const std::string supplier = jsonText(bill.value("supplier_id", json()));
    const json &s = recordOf(suppliers, supplier);
    json r = json::object();
    r["id"] = jsonText(bill.value("id", json()));
    r["code"] = bill.value("code", json(""));
    r["supplier_id"] = supplier;
    r["supplier_code"] = jsonText(bill.value("supplier_code", s.value("code", json(""))));
    r["supplier_name"] = jsonText(bill.value("supplier_name", s.value("name", json(""))));
    r["bill_date"] = dayOf(bill);
    const auto [q, a] = billFigures(bill);
    r["quantity"] = money(q);
    r["amount"] = money(a);
    return r;
}

bool billFound(const json &row, const std::string &needle)
{
    for (const char *k : {"code", "supplier_code", "supplier_name"})
        if (lower(jsonText(row.value(k, json()))).find(needle) != std::string::npos)
            return true;
    return false;
}

// 采购收货单 / 采购退货单 (the purchase analysis' bill lists): a row per audited bill of the period
// holding goods the filter keeps, with the pictures of its goods; its id opens the bill.
ReportData purchaseBillList(const SaleSource &kind, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const ReportFilter f = purchaseFilter(body, today, rowsOf);
    const Sales sales = billLines({kind}, f, "", rowsOf, {"supplier_id", "warehouse_id", "salesman_id"});
    const auto suppliers = recordsById(rowsOf, {"supplier"});
    const auto goods = recordsById(rowsOf, {"goods"});
    const std::string needle = lower(f.keywords);
    std::vector<json> rows;
    std::set<std::string> seen;
    for (const SaleLine &l : sales.lines) {
        const std::string id = jsonText(l.bill->value("id", json()));
        if (!seen.insert(id).second)
            continue;
        // The bill's own figures: a goods choice narrows which bills show, not what they hold.
        json bill;
        for (const auto &b : rowsOf(kind.kind))
            if (b.is_object() && jsonText(b.value("id", json())) == id)
                bill = b;
        json r = supplierBillRow(bill, suppliers);
        if (!needle.empty() && !billFound(r, needle))
            continue;
        r["salesman_name"] = bill.value("salesman_name", json(""));
        r["warehouse_id"] = jsonText(bill.value("warehouse_id", json()));
        r["warehouse_name"] = bill.value("warehouse_name", json(""));
        json pictures = json::array();
        for (const auto &g : bill.value("detail", json::array()))
            if (g.is_object()) {
                const std::string goodsId = jsonText(g.value("id", g.value("goods_id", json())));
                json p = json::object();
                p["id"] = goodsId;
                p["code"] = g.value("code", recordOf(goods, goodsId).value("code", json("")));
                p["avatar_url"] = recordOf(goods, goodsId).value("avatar_url", json(""));
                pictures.push_back(std::move(p));
            }
        r["goods"] = std::move(pictures);
        rows.push_back(std::move(r));
    }
    sortRows(rows, body, {purchaseSort(body, "bill_date_desc"), {"code", -1}});
    return reportOf(std::move(rows), sales.unapplied);
}

ReportData inboundBillList(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return purchaseBillList(kPurchases[0], body, today, rowsOf);
}

ReportData returnBillList(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return purchaseBillList(kPurchases[1], body, today, rowsOf);
}

// The received quantity of each purchase order: the goods of the audited receipts taken from it.
std::map<std::string, double> receivedByOrder(const RowsOf &rowsOf)
{
    std::map<std::string, double> received;
    for (const auto &bill : rowsOf("purchase_inbound"))
        if (bill.is_object() && audited(bill) && !jsonText(bill.value("purchase_id", json())).empty())
            received[jsonText(bill["purchase_id"])] += billFigures(bill).first;
    return received;
}

// 采购订货 / 收货 / 退货报表 and 采购跟踪表: a row per stored bill of the period, drafts with their
// state (the rows offer auditing and deleting them); the tracking rows add what was received of
// each order and what is still to come.
ReportData supplierBills(const char *kind, bool track, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const ReportFilter f = readReportFilter(body, today);
    std::vector<std::string> unapplied = f.others;
    for (std::string &k : unappliedChoices(f, {"supplier_id", "warehouse_id"}))
        unapplied.push_back(std::move(k));
    const auto suppliers = recordsById(rowsOf, {"supplier"});
    const std::map<std::string, double> received = track ? receivedByOrder(rowsOf) : std::map<std::string, double>{};
    const std::string needle = lower(f.keywords);
    std::vector<json> rows;
    double receivedTotal = 0, remainTotal = 0;
    for (const auto &bill : rowsOf(kind)) {
        if (!billKept(f, bill))
            continue;
        json r = supplierBillRow(bill, suppliers);
        if (!needle.empty() && !billFound(r, needle))
            continue;
        r["bill_id"] = r["id"];
        r["name"] = r["code"]; // what the row's confirmations name
        rowStates(r, bill);
        if (track) {
            const auto it = received.find(jsonText(r["id"]));
            const double got = it == received.end() ? 0 : it->second;
            const double remain = std::max(0.0, numberOf(r["quantity"]) - got);
            r["inbound_quantity"] = money(got);
            r["remain_quantity"] = money(remain);
            receivedTotal += got;
            remainTotal += remain;
        }
        rows.push_back(std::move(r));
    }
    sortRows(rows, body, {{"bill_date", -1}, {"code", -1}});
    ReportData out = reportOf(std::move(rows), std::move(unapplied));
    if (track) {
        out.total["inbound_quantity"] = money(receivedTotal);
        out.total["remain_quantity"] = money(remainTotal);
    }
    return out;
}

ReportData orderReport(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return supplierBills("purchase", false, body, today, rowsOf);
}

ReportData trackReport(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return supplierBills("purchase", true, body, today, rowsOf);
}

ReportData inboundReport(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return supplierBills("purchase_inbound", false, body, today, rowsOf);
}

ReportData returnReport(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return supplierBills("purchase_outbound_return", false, body, today, rowsOf);
}

} // namespace

json reportBillRecord(const json &bill, const RowsOf &rowsOf)
{
    json r = json::object();
    for (const char *k : {"id", "code", "bill_date", "remark", "supplier_id", "customer_id", "warehouse_id"})
        if (bill.contains(k))
            r[k] = bill[k];
    r["bill_date"] = dayOf(bill);
    // The parties by the record each id names, where the bill does not carry them itself.
    const std::pair<const char *, std::map<std::string, json>> parties[] = {
        {"supplier", recordsById(rowsOf, {"supplier"})},
        {"customer", recordsById(rowsOf, {"customer", "shop"})},
        {"warehouse", recordsById(rowsOf, {"warehouse"})}};
    for (const auto &[prefix, records] : parties) {
        const std::string key = std::string(prefix) + "_id";
        if (!bill.contains(key))
            continue;
        const json &record = recordOf(records, jsonText(bill[key]));
        for (const char *field : {"code", "name"})
            r[std::string(prefix) + "_" + field] = jsonText(bill.value(std::string(prefix) + "_" + field, record.value(field, json(""))));
        if (std::string(prefix) == "supplier")
            r["supplier_group"] = jsonText(record.value("group_name", record.value("supplier_group_name", json(""))));
    }
    const auto goods = recordsById(rowsOf, {"goods"});
    json lines = json::array();
    for (const auto &g : bill.value("detail", json::array())) {
        if (!g.is_object())
            continue;
        const std::string id = jsonText(g.value("id", g.value("goods_id", json())));
        const json &record = recordOf(goods, id);
        json line = json::object();
        line["goods_id"] = id;
        line["goods_code"] = jsonText(g.value("code", record.value("code", json(""))));
        line["goods_name"] = jsonText(g.value("name", record.value("name", json(""))));
        line["avatar_url"] = jsonText(record.value("avatar_url", json("")));
        line["price"] = money(numberOf(g.value("price", json())));
        line["quantity"] = money(lineQuantity(g));
        line["discount"] = g.contains("discount") ? money(numberOf(g["discount"])) : json(1);
        line["amount"] = money(lineQuantity(g) * numberOf(g.value("price", json())));
        json entries = json::array();
        for (const auto &cs : g.value("detail", json::array()))
            if (cs.is_object())
                entries.push_back({{"color_name", cs.value("color_name", json(""))},
                                   {"size_id", jsonText(cs.value("size_name", cs.value("size_id", json(""))))},
                                   {"quantity", cs.value("quantity", json(0))}});
        line["detail"] = std::move(entries);
        lines.push_back(std::move(line));
    }
    const auto [q, a] = billFigures(bill);
    r["quantity"] = money(q);
    r["amount"] = money(a);
    r["detail"] = std::move(lines);
    return r;
}

namespace {

// The bills of a bill list as its bill page reads each.
ReportData billRecords(const SaleSource &kind, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    ReportData out = purchaseBillList(kind, body, today, rowsOf);
    const auto bills = recordsById(rowsOf, {kind.kind});
    for (json &row : out.rows)
        row = reportBillRecord(recordOf(bills, jsonText(row["id"])), rowsOf);
    return out;
}

ReportData inboundRecords(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return billRecords(kPurchases[0], body, today, rowsOf);
}

ReportData returnRecords(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    return billRecords(kPurchases[1], body, today, rowsOf);
}

} // namespace

const std::vector<ComputedReport> &purchaseReports()
{
    static const std::vector<ComputedReport> reports = {
        {"purchase_by_supplier", bySupplier},
        {"purchase_by_brand", byBrand},
        {"purchase_lines_by_brand", brandDetail},
        {"purchase_by_goods", byGoods},
        {"purchase_lines_by_goods", goodsDetail},
        {"purchase_inbound_bills", inboundBillList},
        {"purchase_return_bills", returnBillList},
        {"purchase_inbound_records", inboundRecords},
        {"purchase_return_records", returnRecords},
        {"purchase_orders", orderReport},
        {"purchase_order_track", trackReport},
        {"purchase_inbounds", inboundReport},
        {"purchase_returns", returnReport},
    };
    return reports;
}

} // namespace sandbox::report
