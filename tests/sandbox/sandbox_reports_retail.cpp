// Reports of the shops' retail sales, computed from the stored bills.
#include "sandbox/sandbox_reports_common.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace sandbox::report {

namespace {

// The id as text, the form in which shops are looked up, grouped and written to rows, so a key
// built any other way may miss its record.
std::string shopIdOf(const SaleLine &l)
{
    return jsonText(l.bill->value("shop_id", json()));
}

// The retail lines a report counts, with the records they name.
struct RetailSales {
    // Besides the lines this holds the request keys that could not be applied; the reports pass
    // those on with their rows.
    Sales sales;
    // The filter as retailLines leaves it: the keys it handles itself are gone from `others`, and
    // a chosen supplier is gone from `chosen`.
    ReportFilter filter;
    // Records by id, loaded once per report so that each line can look up its shop and goods
    // without another scan.
    std::map<std::string, json> shops, goods;
};

// The shop modes of the header bars: 1 the shops the tenant runs itself, 2 the franchised ones,
// by the shop's operating mode.
const std::pair<const char *, const char *> kShopModes[] = {{"1", "自营"}, {"2", "加盟"}};

// The lines of the audited retail sales the filter keeps. Besides the shared filter the header
// bars narrow them by the shop's mode and region and by the goods' category, year, season and
// supplier; the search text is each report's own (it names what the report's rows are).
RetailSales retailLines(const json &body, const std::string &today, const RowsOf &rowsOf, const std::string &keywordsOn = "")
{
    // Works in three steps: take out of the filter the keys that concern the shop or the goods,
    // let billLines pick lines by what is left, then drop the lines whose shop or goods do not
    // have the values asked for. The first step has to come before billLines, which is given the
    // reduced filter.
    RetailSales out;
    out.filter = readReportFilter(body, today);
    ReportFilter &f = out.filter;
    out.shops = recordsById(rowsOf, {"shop"});
    out.goods = recordsById(rowsOf, {"goods"});
    const json filter = filterOf(body);
    // Kept apart for now because out.sales is assigned as a whole by billLines; the keys are
    // appended after that.
    std::vector<std::string> unapplied;
    // The shop and goods fields asked for, with the request key that asked.
    std::map<std::string, std::pair<std::string, std::set<std::string>>> ofShop, ofGoods;
    std::vector<std::string> others;
    for (const std::string &k : f.others) {
        if (k == "shop_mode") {
            const std::string mode = jsonText(filter[k]);
            // "-1" means no restriction, so the key is neither applied nor reported as unapplied.
            if (mode == "-1")
                continue;
            // Mode "2" finds 加盟, and a line then needs a shop whose opn_mode is 加盟. A mode such as
            // "3" finds no pair: the key is reported as unapplied and narrows nothing.
            const auto m = std::find_if(std::begin(kShopModes), std::end(kShopModes), [&](const auto &p) { return mode == p.first; });
            if (m == std::end(kShopModes))
                unapplied.push_back(k);
            else
                ofShop["opn_mode"] = {k, {m->second}};
        } else if (k == "region_id") {
            ofShop["region_id"] = {k, idsOf(filter[k])};
        } else if (k == "category_id" || k == "year_id" || k == "season_id") {
            // The request key doubles as the name of the goods field to compare; year_id may need
            // the detour through goodsValue below.
            ofGoods[k] = {k, idsOf(filter[k])};
        } else {
            // Collected in a new list because f.others is being walked here; it replaces the old
            // one after the loop.
            others.push_back(k);
        }
    }
    f.others = std::move(others);
    // The goods' supplier: a retail sale has none of its own.
    if (const auto s = f.chosen.find("supplier_id"); s != f.chosen.end()) {
        // The ids are copied before the entry is erased, since `s` is no longer valid afterwards.
        // `at` throws if chosenBy has no entry for a chosen supplier, so the two maps must be
        // filled together.
        ofGoods["supplier_id"] = {f.chosenBy.at("supplier_id"), s->second};
        f.chosen.erase(s);
    }
    // The lines come back in the order billLines gives them; the later steps keep that order, and
    // the groups' first-come order rests on it.
    out.sales = billLines({{"shop_retailsale", 1}}, f, keywordsOn, rowsOf, {"shop_id", "salesman_id"});
    out.sales.unapplied.insert(out.sales.unapplied.end(), unapplied.begin(), unapplied.end());
    // A goods record names its year by the year's name.
    const auto years = recordsById(rowsOf, {"goods_base_year"});
    // Gives the value of a goods field to compare with the ids asked for. If the record has no
    // year_id, its year_name is looked up among the years: year_name "2024" and a year record with
    // id 7 and name "2024" give "7". When no year has that name the result is an empty string.
    const auto goodsValue = [&years](const json &g, const std::string &field) {
        if (field != "year_id" || g.contains("year_id"))
            return jsonText(g.value(field, json()));
        for (const auto &[id, year] : years)
            if (jsonText(year.value("name", json())) == jsonText(g.value("year_name", json())))
                return id;
        return std::string();
    };
    // The conditions on different fields must all hold, while within one field any of the ids will
    // do. Asking for mode 2 and regions 3 and 5 keeps a line whose shop is 加盟 and lies in region 3
    // or 5. With nothing asked both loops are empty and each line stays.
    std::vector<SaleLine> kept;
    for (SaleLine &l : out.sales.lines) {
        const json &shop = recordOf(out.shops, shopIdOf(l));
        const json &goods = recordOf(out.goods, goodsIdOf(l));
        bool keep = true;
        for (const auto &[field, ask] : ofShop)
            keep = keep && ask.second.contains(jsonText(shop.value(field, json())));
        for (const auto &[field, ask] : ofGoods)
            keep = keep && ask.second.contains(goodsValue(goods, field));
        // The line is moved out, so out.sales.lines holds emptied entries until it is replaced
        // after the loop.
        if (keep)
            kept.push_back(std::move(l));
    }
    out.sales.lines = std::move(kept);
    return out;
}

// What a group of retail lines adds up to.
struct Tally {
    // `nonGift` counts pieces on lines with a price, `vipAmount` is the part of `amount` from
    // bills with a vip_code, and `backed` is the negative line amounts turned positive, so it
    // never falls below zero.
    double quantity = 0, amount = 0, tagAmount = 0, cost = 0, nonGift = 0, vipAmount = 0, backed = 0;
    // Sets, because a bill, a colour or a shop turns up on many lines but counts once.
    std::set<std::string> bills, skcs, shopNames;
    // Pieces per bill id, summed over the lines of this tally alone; billsOverOne reads it.
    std::map<std::string, double> billQuantity;

    // Adds one line to every sum. `l.goods` is the goods entry as written on the bill, `goods` the
    // record from the goods table; which of them is asked first differs by field.
    void add(const SaleLine &l, const json &goods)
    {
        quantity += l.quantity;
        amount += l.amount;
        // The tag price on the bill comes before the one in the record, so a later change of the
        // record leaves such a line as it was. Two pieces at a unit_price of 100 add 200, and if
        // 150 was taken for them the discount is 0.75.
        tagAmount += l.quantity * numberOf(l.goods.value("unit_price", goods.value("unit_price", json())));
        // The cost comes from the goods record alone, so changing its purchase_price also changes
        // the cost shown for past sales.
        cost += l.quantity * numberOf(goods.value("purchase_price", json()));
        // A line given away is sold at no price.
        if (numberOf(l.goods.value("price", json())) != 0)
            nonGift += l.quantity;
        // Subtracting a negative amount adds it: a line of -50 raises `backed` by 50, while
        // `amount` has already gone down by 50.
        if (l.amount < 0)
            backed -= l.amount;
        const std::string bill = jsonText(l.bill->value("id", json()));
        bills.insert(bill);
        // Signed quantities net out within a bill: lines of 3 and -2 leave it at 1.
        billQuantity[bill] += l.quantity;
        if (!jsonText(l.bill->value("vip_code", json())).empty())
            vipAmount += l.amount;
        shopNames.insert(jsonText(l.bill->value("shop_name", json())));
        // A colour counts as sold if one of its cells has a quantity other than zero. The key
        // joins goods and colour, so the same colour of two goods counts twice, and several sizes
        // of one colour count once. The colour's name stands in where the cell has no color_id.
        for (const auto &cs : l.goods.value("detail", json::array()))
            if (cs.is_object() && numberOf(cs.value("quantity", json())) != 0)
                skcs.insert(goodsIdOf(l) + "/" + jsonText(cs.value("color_id", cs.value("color_name", json()))));
    }
    // The amount sold over the amount at the tag prices.
    json discount() const { return tagAmount == 0 ? json(0) : money(amount / tagAmount); }
    // Counts the bills with more than one piece: a bill of 2 counts, a bill of exactly 1 does not.
    int billsOverOne() const
    {
        return int(std::count_if(billQuantity.begin(), billQuantity.end(), [](const auto &b) { return b.second > 1; }));
    }
};

// Groups of lines in the order their keys first come.
struct Groups {
    // The three members go together: each key in `keys` has a row and a tally. Code that adds a
    // group without add(), as retailIncome and salesmanAnalysis do, must fill all three.
    std::map<std::string, Tally> tallies;
    std::map<std::string, json> rows;
    std::vector<std::string> keys;

    // `start` builds the row's fixed fields and runs just for the first line of a key, so texts
    // taken from the bill are those of that first line. It is called before add returns and not
    // stored, which lets callers capture locals by reference.
    void add(const std::string &key, const SaleLine &l, const json &goods, const std::function<json()> &start)
    {
        // The test must come before the tally is touched below, because indexing the map creates
        // the entry.
        if (!tallies.contains(key)) {
            keys.push_back(key);
            rows[key] = start();
        }
        tallies[key].add(l, goods);
    }
};

// Looks for the needle anywhere in one of the texts, ignoring case. The texts are lowered here but
// the needle is not, so callers must pass it in lower case. An empty needle matches everything,
// which is how a report without search text keeps all its rows.
bool matches(const std::string &needle, std::initializer_list<std::string> texts)
{
    if (needle.empty())
        return true;
    for (const std::string &t : texts)
        if (lower(t).find(needle) != std::string::npos)
            return true;
    return false;
}

// The header bar's sort type, its field renamed to the rows' own, with `then` as the next key.
std::vector<std::pair<std::string, int>> orderOf(const json &body, const char *fallback, const std::map<std::string, std::string> &renames,
                                                 const std::pair<std::string, int> &then)
{
    // Only the field name is swapped; the direction asked for stays. A field without an entry in
    // `renames` is used as it came.
    auto order = sortType(body, fallback);
    if (const auto it = renames.find(order.first); it != renames.end())
        order.first = it->second;
    return {order, then};
}

// The sums of `fields` over the rows.
json totalsOf(const std::vector<json> &rows, std::initializer_list<const char *> fields)
{
    // Sums the values as they stand in the finished rows, not the tallies behind them, so rows
    // dropped by the search are not in the totals.
    json total = json::object();
    for (const char *k : fields) {
        double sum = 0;
        for (const json &r : rows)
            sum += numberOf(r.value(k, json()));
        total[k] = money(sum);
    }
    return total;
}

// The common last step of the reports: sorts the rows, sums the named columns and packs the
// result.
ReportData reportWith(std::vector<json> rows, const json &body, std::vector<std::pair<std::string, int>> order,
                      std::initializer_list<const char *> sums, std::vector<std::string> unapplied)
{
    sortRows(rows, body, std::move(order));
    ReportData out;
    // Has to run before the next line, which moves the rows away and would leave nothing to sum.
    out.total = totalsOf(rows, sums);
    out.rows = json(std::move(rows));
    out.unapplied = std::move(unapplied);
    return out;
}

// Code and name are taken from the bill's line first and from the goods record second, so the row
// shows the goods as they were written on the first line of its group.
json goodsRow(const SaleLine &l, const json &goods)
{
    json r = json::object();
    r["id"] = goodsIdOf(l);
    r["goods_id"] = goodsIdOf(l);
    r["goods_code"] = l.goods.value("code", goods.value("code", json("")));
    r["goods_name"] = l.goods.value("name", goods.value("name", json("")));
    return r;
}

// Here the record's name comes first and the bill's shop_name fills in if the record has none, the
// reverse of goodsRow. The code has no such second source and is then empty.
json shopRow(const std::string &id, const json &shop, const SaleLine &l)
{
    json r = json::object();
    r["id"] = id;
    r["shop_id"] = id;
    r["shop_code"] = shop.value("code", json(""));
    r["shop_name"] = shop.value("name", l.bill->value("shop_name", json("")));
    return r;
}

// 零售日报表: each goods' sales per shop: at the tag prices and what was taken.
ReportData dailySales(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    // "goods" tells billLines what the search text is about, so the rows are not matched again
    // here. Reports that leave this argument out match the search text against their own rows.
    const RetailSales rs = retailLines(body, today, rowsOf, "goods");
    Groups g;
    for (const SaleLine &l : rs.sales.lines) {
        const json &goods = recordOf(rs.goods, goodsIdOf(l));
        // One group per pair of goods and shop: goods 12 sold in shops 3 and 4 gives "12@3" and
        // "12@4".
        g.add(goodsIdOf(l) + "@" + shopIdOf(l), l, goods, [&] {
            json r = goodsRow(l, goods);
            // Replaces the goods id set by goodsRow, which would repeat for each shop that sold
            // the goods; the row becomes "12-3" instead.
            r["id"] = goodsIdOf(l) + "-" + shopIdOf(l);
            r["shop_id"] = shopIdOf(l);
            r["shop_name"] = l.bill->value("shop_name", json(""));
            return r;
        });
    }
    std::vector<json> rows;
    for (const std::string &k : g.keys) {
        json r = g.rows[k];
        const Tally &t = g.tallies[k];
        r["quantity"] = money(t.quantity);
        // In this report `amount` is the value at tag prices and `fact_amount` the money taken; in
        // the reports per shop `amount` is the money taken. Two pieces with a tag price of 100
        // sold for 150 give 200 and 150.
        r["amount"] = money(t.tagAmount);
        r["fact_amount"] = money(t.amount);
        rows.push_back(std::move(r));
    }
    return reportWith(std::move(rows), body, {{"goods_code", 1}, {"shop_name", 1}}, {"quantity", "amount", "fact_amount"},
                      rs.sales.unapplied);
}

// 零售毛利表: each goods' sales, their cost at the goods' purchase price and the profit between.
ReportData grossProfit(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf, "goods");
    Groups g;
    for (const SaleLine &l : rs.sales.lines) {
        const json &goods = recordOf(rs.goods, goodsIdOf(l));
        g.add(goodsIdOf(l), l, goods, [&] { return goodsRow(l, goods); });
    }
    std::vector<json> rows;
    for (const std::string &k : g.keys) {
        json r = g.rows[k];
        const Tally &t = g.tallies[k];
        r["quantity"] = money(t.quantity);
        r["fact_amount"] = money(t.amount);
        r["cost_amount"] = money(t.cost);
        // Uses the raw sums: 150 taken for two pieces with a purchase price of 40 leaves 70.
        r["gross_profit"] = money(t.amount - t.cost);
        rows.push_back(std::move(r));
    }
    return reportWith(std::move(rows), body, {{"goods_code", 1}}, {"quantity", "fact_amount", "cost_amount", "gross_profit"},
                      rs.sales.unapplied);
}

// Lines added up per shop.
Groups byShop(const RetailSales &rs)
{
    // Shared by the reports with a row per shop. It yields the rows' shop fields and the tallies,
    // and each report then writes the columns it needs. Shops without a kept line are absent.
    Groups g;
    for (const SaleLine &l : rs.sales.lines) {
        const std::string id = shopIdOf(l);
        const json &shop = recordOf(rs.shops, id);
        g.add(id, l, recordOf(rs.goods, goodsIdOf(l)), [&] { return shopRow(id, shop, l); });
    }
    return g;
}

// 店铺业绩 (the configured list): each shop's bills, quantity and amount.
ReportData shopPerformance(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf, "shop");
    Groups g = byShop(rs);
    std::vector<json> rows;
    for (const std::string &k : g.keys) {
        json r = g.rows[k];
        const Tally &t = g.tallies[k];
        // Distinct bill ids, so a bill with several lines counts once.
        r["bill_count"] = t.bills.size();
        r["quantity"] = money(t.quantity);
        r["amount"] = money(t.amount);
        rows.push_back(std::move(r));
    }
    return reportWith(std::move(rows), body, {{"shop_code", 1}}, {"quantity", "amount", "bill_count"}, rs.sales.unapplied);
}

// 零售利润表: each shop's sales less their cost and the shop's audited fees of the period.
ReportData retailIncome(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf, "shop");
    Groups g = byShop(rs);
    std::map<std::string, double> fees;
    // Fees are not sale lines and do not pass through billLines, so audit state, period, chosen
    // shop and search text are tested here.
    for (const auto &fee : rowsOf("shop_fee")) {
        const std::string shop = jsonText(fee.value("shop_id", json()));
        if (!fee.is_object() || !audited(fee) || !inPeriod(rs.filter, dayOf(fee))
            || (rs.filter.chosen.contains("shop_id") && !rs.filter.chosen.at("shop_id").contains(shop)))
            continue;
        const json &record = recordOf(rs.shops, shop);
        if (!matches(lower(rs.filter.keywords), {jsonText(record.value("code", json())), jsonText(record.value("name", json()))}))
            continue;
        fees[shop] += numberOf(fee.value("amount", json()));
        // A shop that had fees but no sales still needs a row, or its loss would be lost from the
        // report. With a fee of 300 it shows an amount of 0 and a profit of -300.
        if (!g.rows.contains(shop)) {
            // The fee is dressed as a sale line merely so that shopRow can fall back on its
            // shop_name; it is not added to a tally, so its numbers count nowhere.
            json r = shopRow(shop, record, SaleLine{std::make_shared<const json>(fee), json::object(), 1, 0, 0});
            g.keys.push_back(shop);
            g.rows[shop] = std::move(r);
            // Indexing alone creates the empty tally that keeps the three members of Groups in
            // step.
            g.tallies[shop];
        }
    }
    std::vector<json> rows;
    for (const std::string &k : g.keys) {
        json r = g.rows[k];
        const Tally &t = g.tallies[k];
        r["quantity"] = money(t.quantity);
        r["amount"] = money(t.amount);
        r["cost_amount"] = money(t.cost);
        r["fee_amount"] = money(fees[k]);
        // A shop without fees gets 0 from the map. An amount of 1000, a cost of 600 and fees of
        // 150 leave a profit of 250.
        r["profit"] = money(t.amount - t.cost - fees[k]);
        rows.push_back(std::move(r));
    }
    return reportWith(std::move(rows), body, {{"shop_code", 1}}, {"quantity", "amount", "cost_amount", "fee_amount", "profit"},
                      rs.sales.unapplied);
}

// 销售库存表: every goods' sales of the period beside its stock.
ReportData salesAndStock(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf);
    std::map<std::string, Tally> sold;
    for (const SaleLine &l : rs.sales.lines)
        sold[goodsIdOf(l)].add(l, recordOf(rs.goods, goodsIdOf(l)));
    const std::string needle = lower(rs.filter.keywords);
    std::vector<json> rows;
    // Runs over the goods records and not over the lines sold, so goods without a sale in the
    // period are listed too, with zeros from a tally created on lookup.
    for (const auto &goods : rowsOf("goods")) {
        if (!goods.is_object() || !matches(needle, {jsonText(goods.value("code", json())), jsonText(goods.value("name", json()))}))
            continue;
        const std::string id = jsonText(goods.value("id", json()));
        json r = json::object();
        r["id"] = id;
        r["goods_id"] = id;
        r["goods_code"] = goods.value("code", json(""));
        r["goods_name"] = goods.value("name", json(""));
        r["sales_quantity"] = money(sold[id].quantity);
        r["sales_amount"] = money(sold[id].amount);
        // The stock as the goods record holds it, whatever period was asked for.
        r["stock_quantity"] = goods.value("stock", json(0));
        rows.push_back(std::move(r));
    }
    return reportWith(std::move(rows), body, {{"goods_code", 1}}, {"sales_quantity", "sales_amount", "stock_quantity"},
                      rs.sales.unapplied);
}

// 店铺业绩报表: each shop's retail figures, ranked by the header's order.
ReportData shopAnalysis(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf);
    Groups g = byShop(rs);
    // Every colour of every goods the account set sells: what a shop could have sold.
    std::size_t allSkcs = 0;
    // Taken from all goods records, untouched by the filter, so each row carries the same number:
    // goods with 3 and 2 colours give 5.
    for (const auto &[id, goods] : rs.goods)
        allSkcs += goods.value("colors", json::array()).size();
    const std::string needle = lower(rs.filter.keywords);
    std::vector<json> rows;
    for (const std::string &k : g.keys) {
        json r = g.rows[k];
        // The search is applied to the finished shop fields because retailLines was not told what
        // it names; a shop skipped here is missing from the totals as well.
        if (!matches(needle, {jsonText(r["shop_code"]), jsonText(r["shop_name"])}))
            continue;
        const Tally &t = g.tallies[k];
        r["shop_type"] = recordOf(rs.shops, k).value("opn_mode", json(""));
        r["ordidx"] = 0;
        r["quantity"] = money(t.quantity);
        r["nongiveawayqty"] = money(t.nonGift);
        r["bill_count"] = t.bills.size();
        r["bill_over1_count"] = t.billsOverOne();
        r["skc_count"] = t.skcs.size();
        r["total_skc_count"] = allSkcs;
        r["sales_amount"] = money(t.amount);
        // Adding `backed` undoes the negative lines and leaves the sum of the positive ones: lines
        // of 200 and -50 give a sales amount of 150, a backed amount of 50 and a received amount
        // of 200.
        r["received_amount"] = money(t.amount + t.backed);
        r["backed_amount"] = money(t.backed);
        r["cost_amount"] = money(t.cost);
        r["avg_discount"] = t.discount();
        // The members' share of the amount, in per cent.
        r["vip_pct"] = t.amount == 0 ? json(0) : money(t.vipAmount / t.amount * 100);
        rows.push_back(std::move(r));
    }
    // The header asks for sales_quantity, but the rows hold it as `quantity`; without the rename
    // the sort would look for a column that is not there. Shops that tie are ordered by code.
    return reportWith(std::move(rows), body, orderOf(body, "sales_amount_desc", {{"sales_quantity", "quantity"}}, {"shop_code", 1}),
                      {"nongiveawayqty", "quantity", "sales_amount"}, rs.sales.unapplied);
}

// 导购业绩报表: each clerk's retail sales.
ReportData salesmanAnalysis(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf);
    const auto clerks = recordsById(rowsOf, {"salesman"});
    Groups g;
    for (const SaleLine &l : rs.sales.lines) {
        // Bills without a salesman_id share one key, so their sales gather in a single row.
        const std::string id = jsonText(l.bill->value("salesman_id", json()));
        g.add(id, l, recordOf(rs.goods, goodsIdOf(l)), [&] {
            // The lambda runs for the first line of each clerk; the clerk's record gives the name,
            // and the bill's salesman_name is used if the record has none.
            const json &clerk = recordOf(clerks, id);
            json r = json::object();
            r["id"] = id;
            r["salesman_id"] = id;
            r["salesman_code"] = clerk.value("code", json(""));
            r["salesman_name"] = clerk.value("name", l.bill->value("salesman_name", json("")));
            return r;
        });
    }
    // Without a shop chosen every enabled clerk ranks, those who sold nothing last; a clerk's
    // record names no shop, so a shop's ranking is of the clerks who sold there.
    if (!rs.filter.chosen.contains("shop_id"))
        for (const auto &clerk : rowsOf("salesman")) {
            const std::string id = jsonText(clerk.value("id", json()));
            // The lookup in g.rows keeps clerks who already have sales from being listed twice.
            if (!clerk.is_object() || !audited(clerk) || g.rows.contains(id))
                continue;
            json r = json::object();
            r["id"] = id;
            r["salesman_id"] = id;
            r["salesman_code"] = clerk.value("code", json(""));
            r["salesman_name"] = clerk.value("name", json(""));
            g.keys.push_back(id);
            g.rows[id] = std::move(r);
            g.tallies[id];
        }
    const std::string needle = lower(rs.filter.keywords);
    std::vector<json> rows;
    for (const std::string &k : g.keys) {
        json r = g.rows[k];
        if (!matches(needle, {jsonText(r["salesman_code"]), jsonText(r["salesman_name"])}))
            continue;
        const Tally &t = g.tallies[k];
        std::string shops;
        // The set holds each shop name once and in sorted order, so the joined text does not
        // depend on the order of the bills. A clerk without sales gets an empty text.
        for (const std::string &s : t.shopNames)
            shops += (shops.empty() ? "" : "、") + s;
        r["sm_shop_name"] = shops;
        r["ordidx"] = 0;
        r["sales_amount"] = money(t.amount);
        r["quantity"] = money(t.quantity);
        r["nongiveawayqty"] = money(t.nonGift);
        r["bill_count"] = t.bills.size();
        r["avg_discount"] = t.discount();
        rows.push_back(std::move(r));
    }
    return reportWith(std::move(rows), body,
                      orderOf(body, "sales_amount_desc",
                              {{"sales_quantity", "quantity"}, {"shop_code", "salesman_code"}, {"shop_name", "salesman_name"}},
                              {"salesman_code", 1}),
                      {"nongiveawayqty", "quantity", "sales_amount"}, rs.sales.unapplied);
}

// 货品零售排名: each goods' retail sales, ranked by quantity or amount.
ReportData goodsRank(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf, "goods");
    Groups g;
    for (const SaleLine &l : rs.sales.lines) {
        const json &goods = recordOf(rs.goods, goodsIdOf(l));
        g.add(goodsIdOf(l), l, goods, [&] {
            json r = goodsRow(l, goods);
            r["ordidx"] = 0;
            // The record's tag price comes first here and the line's second; Tally::add does the
            // opposite for its sums, so the price shown can differ from the one behind the tag
            // amount.
            r["unit_price"] = goods.value("unit_price", l.goods.value("unit_price", json(0)));
            r["brand_name"] = goods.value("brand_name", json(""));
            r["category_name"] = goods.value("category_name", json(""));
            r["avatar_url"] = goods.value("avatar_url", json(""));
            return r;
        });
    }
    std::vector<json> rows;
    for (const std::string &k : g.keys) {
        json r = g.rows[k];
        r["sales_quantity"] = money(g.tallies[k].quantity);
        r["sales_amount"] = money(g.tallies[k].amount);
        rows.push_back(std::move(r));
    }
    // The rename runs the other way than in shopAnalysis: `quantity` is what the header sends, and
    // sales_quantity is the column of these rows.
    return reportWith(std::move(rows), body, orderOf(body, "quantity_desc", {{"quantity", "sales_quantity"}}, {"goods_code", 1}),
                      {"sales_quantity", "sales_amount"}, rs.sales.unapplied);
}

// 店铺零售单: a row per audited retail sale, the goods it sold for the thumbnails.
ReportData shopBills(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf);
    std::map<std::string, json> byBill;
    // The map is sorted by id, so this list is what remembers the order in which the bills came.
    std::vector<std::string> keys;
    for (const SaleLine &l : rs.sales.lines) {
        const std::string id = jsonText(l.bill->value("id", json()));
        auto it = byBill.find(id);
        if (it == byBill.end()) {
            json r = shopRow(shopIdOf(l), recordOf(rs.shops, shopIdOf(l)), l);
            // Must follow shopRow, which puts the shop's id in this field.
            r["id"] = id;
            r["tag"] = "零售";
            r["code"] = l.bill->value("code", json(""));
            const std::string time = jsonText(l.bill->value("bill_time", json()));
            // The first 16 characters cut a time to the minute: "2024-05-01 10:30:45" becomes
            // "2024-05-01 10:30". A bill with a shorter bill_time, or none, shows the day from
            // dayOf.
            r["bill_date"] = time.size() >= 16 ? time.substr(0, 16) : dayOf(*l.bill);
            r["vip_id"] = jsonText(l.bill->value("vip_id", l.bill->value("vip_code", json(""))));
            r["vip_code"] = l.bill->value("vip_code", json(""));
            // Running sums, kept raw in the row while lines are added; money() is applied once,
            // after the last line.
            r["sales_amount"] = 0.0;
            r["quantity"] = 0.0;
            r["goods"] = json::array();
            it = byBill.emplace(id, std::move(r)).first;
            keys.push_back(id);
        }
        json &r = it->second;
        r["sales_amount"] = r["sales_amount"].get<double>() + l.amount;
        r["quantity"] = r["quantity"].get<double>() + l.quantity;
        const json &goods = recordOf(rs.goods, goodsIdOf(l));
        // Goods on several lines of a bill get one thumbnail, while each of those lines still
        // counts in the sums above.
        bool listed = false;
        for (const auto &shown : r["goods"])
            listed = listed || jsonText(shown["id"]) == goodsIdOf(l);
        if (!listed)
            r["goods"].push_back({{"id", goodsIdOf(l)}, {"code", l.goods.value("code", json(""))}, {"avatar_url", goods.value("avatar_url", json(""))}});
    }
    const std::string needle = lower(rs.filter.keywords);
    std::vector<json> rows;
    for (const std::string &k : keys) {
        // Each key is in the list once, so the row can be moved out of the map.
        json r = std::move(byBill[k]);
        if (!matches(needle, {jsonText(r["code"]), jsonText(r["shop_code"]), jsonText(r["shop_name"])}))
            continue;
        r["sales_amount"] = money(r["sales_amount"].get<double>());
        r["quantity"] = money(r["quantity"].get<double>());
        rows.push_back(std::move(r));
    }
    // Newest bills first unless the header says otherwise; bills with the same time are ordered by
    // code, descending.
    return reportWith(std::move(rows), body, orderOf(body, "bill_date_desc", {{"bill_code", "code"}}, {"code", -1}),
                      {"quantity", "sales_amount"}, rs.sales.unapplied);
}

ReportData billDetails(const json &body, const std::string &today, const RowsOf &rowsOf);

} // namespace

// Builds the full view of one stored bill: head fields, goods lines with their colour and size
// cells, totals and payments. It does not look at audit state or filter, which is left to the
// caller; billDetails uses it for each of its rows.
json retailBillDetail(const json &bill, const RowsOf &rowsOf)
{
    const auto goods = recordsById(rowsOf, {"goods"});
    json out = json::object();
    for (const char *k : {"id", "code", "bill_date", "vip_code", "shop_id", "shop_name", "remark"})
        out[k] = bill.value(k, json(""));
    json lines = json::array();
    double quantity = 0, amount = 0;
    for (const auto &g : bill.value("detail", json::array())) {
        if (!g.is_object())
            continue;
        // The goods id is stored under `id` on a bill line, with goods_id as the second choice.
        const std::string id = jsonText(g.value("id", g.value("goods_id", json())));
        const json &record = recordOf(goods, id);
        const double q = lineQuantity(g), price = numberOf(g.value("price", json()));
        // The tag price written on the line wins over the record's; it serves only to work out the
        // discount.
        const double tag = numberOf(g.value("unit_price", record.value("unit_price", json())));
        json line = json::object();
        line["goods_id"] = id;
        line["goods_code"] = g.value("code", record.value("code", json("")));
        line["goods_name"] = g.value("name", record.value("name", json("")));
        line["avatar_url"] = record.value("avatar_url", json(""));
        line["price"] = g.value("price", json(0));
        line["quantity"] = money(q);
        // The price sold at over the tag price.
        line["discount"] = tag == 0 ? json(1) : money(price / tag);
        // Worked out from quantity and price, not read from the bill: 2 pieces at 75 with a tag
        // price of 100 give an amount of 150 and a discount of 0.75.
        line["amount"] = money(q * price);
        json cells = json::array();
        for (const auto &cs : g.value("detail", json::array()))
            if (cs.is_object())
                cells.push_back({{"color_name", cs.value("color_name", json(""))},
                                 {"size_id", cs.value("size_id", json(""))},
                                 {"quantity", cs.value("quantity", json(0))}});
        line["detail"] = std::move(cells);
        lines.push_back(std::move(line));
        // The totals add the raw figures, not the money() values written to the lines.
        quantity += q;
        amount += q * price;
    }
    out["quantity"] = money(quantity);
    out["amount"] = money(amount);
    out["detail"] = std::move(lines);
    // Started as an array so that a bill without payments sends an empty list and not null.
    json pays = json::array();
    for (const auto &p : bill.value("pay_datas", json::array()))
        if (p.is_object())
            pays.push_back({{"pay_name", p.value("name", json(""))}, {"pay_money", p.value("amount", json(0))}});
    out["pay_info"] = {{"detail", std::move(pays)}};
    return out;
}

json retailPayInfo(const json &filter, const std::string &today, const RowsOf &rowsOf, std::vector<std::string> &unapplied)
{
    // retailLines expects a whole request body, so the bare filter is wrapped in one.
    json body = json::object();
    body["filter"] = filter;
    const RetailSales rs = retailLines(body, today, rowsOf, "shop");
    // Replaces whatever the caller had in the list.
    unapplied = rs.sales.unapplied;
    // Each bill's payments once, however many lines it has.
    std::set<std::string> seen;
    std::vector<std::string> ways;
    std::map<std::string, double> taken;
    for (const SaleLine &l : rs.sales.lines) {
        // The second part of insert's result is false for an id already seen. Without this a bill
        // of 3 lines paid with 100 would add 300. Payments belong to the whole bill, so they count
        // in full even if the filter kept just one of its lines.
        if (!seen.insert(jsonText(l.bill->value("id", json()))).second)
            continue;
        for (const auto &p : l.bill->value("pay_datas", json::array())) {
            if (!p.is_object())
                continue;
            const std::string way = jsonText(p.value("name", json()));
            // Tested before the sum is touched, since indexing creates the entry; `ways` thus
            // keeps the order in which the pay ways were first met.
            if (!taken.contains(way))
                ways.push_back(way);
            taken[way] += numberOf(p.value("amount", json()));
        }
    }
    json sales = json::array();
    for (const std::string &way : ways)
        sales.push_back({{"label", way}, {"value", money(taken[way])}});
    return {{"sales", std::move(sales)}, {"vip_store", json::array()}};
}

namespace {

// The details of the audited retail sales the filter keeps, the newest first.
ReportData billDetails(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    const RetailSales rs = retailLines(body, today, rowsOf);
    std::set<std::string> seen;
    std::vector<json> rows;
    // The lines serve only to tell which bills pass the filter. Each row is then built from the
    // whole stored bill, so its totals include lines of goods the filter left out.
    for (const SaleLine &l : rs.sales.lines)
        if (seen.insert(jsonText(l.bill->value("id", json()))).second)
            for (const auto &bill : rowsOf("shop_retailsale"))
                if (jsonText(bill.value("id", json())) == jsonText(l.bill->value("id", json()))
                    && matches(lower(rs.filter.keywords), {jsonText(bill.value("code", json())), jsonText(bill.value("shop_name", json()))}))
                    rows.push_back(retailBillDetail(bill, rowsOf));
    return reportWith(std::move(rows), body, {{"bill_date", -1}, {"code", -1}}, {"quantity", "amount"}, rs.sales.unapplied);
}

} // namespace

// Sums up one shop's day straight from the stored bills, without the report filter: payments by
// way, number of sales and returns, and pieces by brand.
json shopDayOverview(const json &shop, const std::string &day, bool closed, const RowsOf &rowsOf)
{
    const std::string shopId = jsonText(shop.value("id", json()));
    // The object test comes first because reading a field from anything but an object throws; the
    // rest is then not evaluated.
    const auto ofTheDay = [&](const json &bill) {
        return bill.is_object() && audited(bill) && jsonText(bill.value("shop_id", json())) == shopId && dayOf(bill) == day;
    };
    const auto goods = recordsById(rowsOf, {"goods"});
    // Pay ways and brands in the order the day first met them.
    std::vector<std::string> ways, brands;
    // `paid` and `given` add up the payments' amount and balance per pay way; `pieces` adds the
    // quantities per brand.
    std::map<std::string, double> paid, given, pieces;
    long long sales = 0, returns = 0;
    for (const auto &bill : rowsOf("shop_retailsale")) {
        if (!ofTheDay(bill))
            continue;
        // Counts bills, not lines, and so also a bill without payments or goods.
        ++sales;
        for (const auto &p : bill.value("pay_datas", json::array())) {
            if (!p.is_object())
                continue;
            const std::string way = jsonText(p.value("name", json()));
            if (!paid.contains(way))
                ways.push_back(way);
            paid[way] += numberOf(p.value("amount", json()));
            given[way] += numberOf(p.value("balance", json()));
        }
        for (const auto &line : bill.value("detail", json::array())) {
            if (!line.is_object())
                continue;
            const std::string goodsId = jsonText(line.value("id", line.value("goods_id", json())));
            // Goods without a brand name are gathered in one entry of their own.
            const std::string brand = jsonText(recordOf(goods, goodsId).value("brand_name", json("")));
            if (!pieces.contains(brand))
                brands.push_back(brand);
            pieces[brand] += lineQuantity(line);
        }
    }
    // Returns are just counted; their goods and money are not taken off the pieces or the payments
    // above.
    for (const auto &bill : rowsOf("shop_return"))
        if (ofTheDay(bill))
            ++returns;

    json out = json::object();
    out["shop_id"] = shopId;
    out["shop_name"] = jsonText(shop.value("name", json("")));
    // Passed through as given; the figures are computed the same way whether the day is closed or
    // not.
    out["saved"] = closed;
    json pays = json::array();
    for (const std::string &way : ways) {
        json row = json::object();
        row["paymentid"] = way;
        row["amount"] = money(paid[way]);
        row["balance"] = money(given[way]);
        // What stays after the balance: 200 paid with a balance of 50 leaves 150.
        row["paymoney"] = money(paid[way] - given[way]);
        pays.push_back(std::move(row));
    }
    out["payDatas"] = std::move(pays);
    json bills = json::array();
    // Both rows are written even when their count is 0, in this fixed order.
    for (const auto &[type, count] : {std::pair{"零售单", sales}, std::pair{"退货单", returns}}) {
        json row = json::object();
        row["billtype"] = type;
        row["billcount"] = count;
        bills.push_back(std::move(row));
    }
    out["billDatas"] = std::move(bills);
    json byBrand = json::array();
    for (const std::string &brand : brands) {
        json row = json::object();
        row["brand"] = brand;
        row["quantity"] = money(pieces[brand]);
        byBrand.push_back(std::move(row));
    }
    out["brandDatas"] = std::move(byBrand);
    return out;
}

// Tallies the given day and the same day a year earlier in the same way, so that the two amounts
// can be compared.
json retailToday(const std::string &today, const RowsOf &rowsOf)
{
    // The audited sales of one day, every shop.
    const auto dayTally = [&rowsOf](const std::string &day) {
        // Begin and end are the same day, and no other filter is set, so the sales of all shops
        // count.
        json body = json::object();
        body["filter"]["begin_date"] = day;
        body["filter"]["end_date"] = day;
        const RetailSales rs = retailLines(body, day, rowsOf);
        Tally t;
        for (const SaleLine &l : rs.sales.lines)
            t.add(l, recordOf(rs.goods, goodsIdOf(l)));
        return t;
    };
    const Tally now = dayTally(today);
    json out = json::object();
    out["amount"] = money(now.amount);
    out["quantity"] = money(now.quantity);
    out["bill_count"] = now.bills.size();
    // Without a tag amount there is nothing to divide by; discount() would give 0, which reads
    // like goods given away, so a dash is shown.
    out["avg_discount"] = now.tagAmount == 0 ? std::string("-") : amountText(now.discount());
    // 同比: against the same day a year before; without sales then there is nothing to compare.
    std::string lastYear;
    // If the day cannot be parsed, lastYear stays empty and the comparison ends as "-".
    if (const auto d = parseDay(today)) {
        const std::chrono::year_month_day before{d->year() - std::chrono::years(1), d->month(), d->day()};
        // Only 29 February can lack a counterpart a year before: for 2024-02-29 the date
        // 2023-02-29 does not exist, and the last day of that month, 2023-02-28, is used.
        lastYear = dayText(before.ok() ? before : std::chrono::year_month_day(before.year() / before.month() / std::chrono::last));
    }
    // An empty day would reach the filter as empty dates, so an empty tally stands in for it.
    const Tally then = lastYear.empty() ? Tally() : dayTally(lastYear);
    // An amount of 1200 against 1000 gives "20.0%", and 900 against 1000 gives "-10.0%". The test
    // for zero also keeps the division valid.
    out["same_compare"] = then.amount == 0 ? std::string("-")
                                           : QString::number((now.amount - then.amount) / then.amount * 100, 'f', 1).toStdString() + "%";
    return out;
}

// Ties each report's key to the function that computes it. The functions sit in unnamed
// namespaces, so code elsewhere reaches them through this table, and a new report needs an entry
// here. The list is built on the first call and lives until the program ends, so the reference
// stays valid.
const std::vector<ComputedReport> &retailReports()
{
    static const std::vector<ComputedReport> reports = {
        {"retail_daily_by_goods", dailySales},     {"retail_gross_by_goods", grossProfit},
        {"retail_perf_by_shop", shopPerformance},  {"retail_income_by_shop", retailIncome},
        {"retail_sales_and_stock", salesAndStock}, {"retail_analysis_by_shop", shopAnalysis},
        {"retail_by_salesman", salesmanAnalysis},  {"retail_rank_by_goods", goodsRank},
        {"retail_bills", shopBills},               {"retail_bill_details", billDetails},
    };
    return reports;
}

} // namespace sandbox::report
