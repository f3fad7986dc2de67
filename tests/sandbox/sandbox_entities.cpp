#include "sandbox/sandbox_entities.h"
#include "sandbox/sandbox_list_query.h"
#include "sandbox/sandbox_number.h"

#include "sandbox/sandbox_bill_kinds.h"
#include "sandbox/sandbox_reports.h"
#include "sandbox/sandbox_reports_common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>
#include <tuple>

namespace sandbox {

Reply okReply(json data)
{
    Reply r;
    r.body = json::object();
    r.body["errcode"] = 0;
    r.body["errmsg"] = "";
    r.body["data"] = std::move(data);
    return r;
}

Reply configuredReply(json data)
{
    if (!data.is_object() || !data.contains("__envelope__") || !data["__envelope__"].is_object())
        return okReply(std::move(data));
    Reply r = okReply(json());
    r.body.erase("data");
    for (auto &[key, value] : data["__envelope__"].items())
        r.body[key] = value;
    return r;
}

Reply okNoData()
{
    Reply r;
    r.body = json::object();
    r.body["errcode"] = 0;
    r.body["errmsg"] = "";
    return r;
}

Reply unansweredReply(const std::string &why)
{
    Reply r = failReply(1, why);
    r.unanswered = true;
    return r;
}

std::optional<Reply> refusedForKeys(const std::string &method, const std::vector<std::string> &unapplied, bool strict)
{
    if (unapplied.empty())
        return std::nullopt;
    std::string keys;
    for (const auto &k : unapplied)
        keys += (keys.empty() ? "" : ", ") + k;
    const std::string why = "沙盒无法应用的过滤条件: " + keys + " (" + method + ")";
    std::fprintf(stderr, "sandbox: %s\n", why.c_str());
    if (strict)
        return unansweredReply(why);
    return std::nullopt;
}

Reply failReply(int errcode, const std::string &errmsg)
{
    Reply r;
    r.body = json::object();
    r.body["errcode"] = errcode;
    r.body["errmsg"] = errmsg;
    r.body["data"] = nullptr;
    return r;
}

Reply noSuchRecordReply() { return failReply(1, "数据不存在或已被删除"); }

std::string jsonText(const json &v)
{
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_boolean())
        return v.get<bool>() ? "1" : "0";
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.dump();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
        return v.dump();
    }
    if (v.is_null())
        return {};
    return v.dump();
}

namespace {

std::string localText(std::time_t t)
{
    std::tm tm {};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

} // namespace

std::string localNow()
{
    return localText(std::time(nullptr));
}

namespace {

// The servers keep Beijing time (UTC+8, no summer time), whatever the zone of the machine they
// or the program run on.
constexpr std::time_t kBeijingOffset = 8 * 3600;

} // namespace

std::time_t serverTime(const std::string &day)
{
    const std::time_t now = std::time(nullptr);
    int y = 0, m = 0, d = 0;
    if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3)
        return now;
    std::tm midnight {};
    midnight.tm_year = y - 1900;
    midnight.tm_mon = m - 1;
    midnight.tm_mday = d;
    const std::time_t dayStart = timegm(&midnight); // the day's midnight, counted as if in UTC
    if (dayStart == std::time_t(-1))
        return now;
    const std::time_t timeOfDay = ((now + kBeijingOffset) % 86400 + 86400) % 86400;
    return dayStart + timeOfDay - kBeijingOffset;
}

std::string serverNow(const std::string &day)
{
    // Beijing wall-clock time, written without an offset as the servers write it.
    const std::time_t t = serverTime(day) + kBeijingOffset;
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

namespace {

bool boolOf(const json &v, bool def)
{
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return v.get<double>() != 0;
    if (v.is_string()) {
        const std::string s = lower(v.get<std::string>());
        return s == "true" || s == "1";
    }
    return def;
}

json sumValue(double sum, bool integral)
{
    if (integral)
        return static_cast<long long>(std::llround(sum));
    return sum;
}

} // namespace

std::string EntityStore::storageName(const std::string &entity) const
{
    // A "_v2" method reads the data of its plain name, unless a fixture stands under the v2 name
    // itself (a report whose v2 form has rows of another shape).
    if (entity.size() > 3 && entity.compare(entity.size() - 3, 3, "_v2") == 0 && !entities_.contains(entity))
        return entity.substr(0, entity.size() - 3);
    return entity;
}

bool EntityStore::load(const std::string &entity, const json &content, std::string &error)
{
    Entity e;
    if (content.is_array()) {
        e.rows = content;
    } else if (content.is_object() && content.contains("rows") && content["rows"].is_array()) {
        e.rows = content["rows"];
        if (content.contains("extra") && content["extra"].is_object())
            e.extra = content["extra"];
        if (content.contains("sum_fields") && content["sum_fields"].is_array())
            for (const auto &f : content["sum_fields"])
                e.sumFields.push_back(jsonText(f));
        if (content.contains("extra_fields") && content["extra_fields"].is_array())
            for (const auto &f : content["extra_fields"])
                e.extraFields.push_back(jsonText(f));
        e.keepColumns = content.value("keep_columns", false) == true;
    } else {
        error = "entity " + entity + ": expected an array of rows or {\"rows\": [...]}";
        return false;
    }
    for (const auto &row : e.rows) {
        if (!row.is_object() || !row.contains("id")) {
            error = "entity " + entity + ": every row must be an object with an \"id\"";
            return false;
        }
    }
    // A data set's bills say their state as the servers keep it: the integer state. The printed
    // and distributing marks a given row state stands for are kept, so that the row state a later
    // change of the bill works out keeps them.
    if (billKindDecl(storageName(entity)))
        for (auto &row : e.rows) {
            if (row.contains("state"))
                row["state"] = stateValue(row["state"]);
            const std::string code = jsonText(row.value("state_code", json()));
            if (code == "distributing" && !row.contains(kDistributingMark))
                row[kDistributingMark] = true;
            if ((code == "debt_printed" || (row.contains("state_code") && code.empty())) && !row.contains(kPrintedMark))
                row[kPrintedMark] = true;
        }
    if (storageName(entity) == "shop")
        markShops(e.rows);
    entities_[entity] = std::move(e);
    // A table laid anew is numbered from what it holds.
    lastNumbers_.erase(entity);
    return true;
}

void EntityStore::markShops(json &rows)
{
    // The server holds a shop as a customer record of one of the tenant's own shops.
    for (auto &row : rows)
        if (row.is_object() && !row.contains("is_self_shop"))
            row["is_self_shop"] = true;
}

json EntityStore::partyRows(const std::string &name, const json &own) const
{
    // Shops are customers: the customer rows are read with the shops among them, and the shops
    // with the customers marked as own shops; a record with the id of one already there is that one.
    const bool customers = name == "customer";
    if (!customers && name != "shop")
        return own;
    const auto other = entities_.find(customers ? "shop" : "customer");
    if (other == entities_.end())
        return own;
    json rows = own;
    std::set<std::string> ids;
    for (const auto &row : own)
        ids.insert(jsonText(row.value("id", json())));
    for (const auto &row : other->second.rows)
        if (row.is_object() && !ids.count(jsonText(row.value("id", json())))
            && (customers || boolOf(row.value("is_self_shop", json(false)), false)))
            rows.push_back(row);
    return rows;
}

json EntityStore::rows(const std::string &entity) const
{
    const auto it = entities_.find(storageName(entity));
    return it == entities_.end() ? json::array() : it->second.rows;
}

std::vector<std::string> EntityStore::names() const
{
    std::vector<std::string> out;
    for (const auto &[name, entity] : entities_)
        out.push_back(name);
    return out;
}

void EntityStore::setRows(const std::string &entity, json rows)
{
    json &stored = entities_[storageName(entity)].rows;
    stored = rows.is_array() ? std::move(rows) : json::array();
    if (storageName(entity) == "shop")
        markShops(stored);
    lastNumbers_.erase(storageName(entity));
}

json *EntityStore::find(const std::string &entity, const std::string &id)
{
    const std::string name = storageName(entity);
    const auto it = entities_.find(name);
    if (id.empty())
        return nullptr;
    if (it != entities_.end())
        for (auto &row : it->second.rows)
            if (jsonText(row["id"]) == id)
                return &row;
    // A company bill and a plain one of its kind share one id space: an id names a bill of either.
    if (const BillKindDecl *kind = billKindDecl(name); kind && kind->sharesIdsWith)
        if (const auto other = entities_.find(kind->sharesIdsWith); other != entities_.end())
            for (auto &row : other->second.rows)
                if (jsonText(row["id"]) == id)
                    return &row;
    // A shop is a customer record: a customer's id may name a shop, a shop's id a customer that
    // is one of the tenant's own shops.
    if (name == "customer" || name == "shop") {
        const auto other = entities_.find(name == "customer" ? "shop" : "customer");
        if (other != entities_.end())
            for (auto &row : other->second.rows)
                if (jsonText(row["id"]) == id && (name == "customer" || boolOf(row.value("is_self_shop", json(false)), false)))
                    return &row;
    }
    return nullptr;
}

void EntityStore::dispose(const std::string &rpttag, std::uint64_t heardAt)
{
    const auto it = results_.find(rpttag);
    if (it == results_.end())
        return;
    released_[rpttag] = {std::move(it->second.request), heardAt};
    results_.erase(it);
}

std::vector<std::string> EntityStore::openResults(const std::string &entity) const
{
    std::vector<std::string> out;
    const std::string name = storageName(entity);
    for (const std::string &tag : resultOrder_)
        if (const auto it = results_.find(tag); it != results_.end() && it->second.entity == name)
            out.push_back(tag);
    return out;
}

const json *EntityStore::resultRequest(const std::string &rpttag, std::uint64_t heardAt) const
{
    if (const auto it = results_.find(rpttag); it != results_.end())
        return &it->second.request;
    const auto it = released_.find(rpttag);
    return it != released_.end() && heardAt < it->second.heardAt ? &it->second.request : nullptr;
}

std::optional<Reply> EntityStore::call(const std::string &entity, const std::string &verb, const json &body,
                                       const json *caller)
{
    const json b = body.is_object() ? body : json::object();
    // A report's row actions (audit, finish, delete) act on the stored bills it lists: of the kind
    // it names, or the one its row's id names among those of a report of several kinds.
    if (verb == "state" || verb == "finish" || verb == "del" || verb == "cancel")
        if (const auto it = entities_.find(storageName(entity)); it != entities_.end()) {
            if (it->second.extra.contains("bills_of"))
                return call(jsonText(it->second.extra["bills_of"]), verb, b, caller);
            const std::string derived = jsonText(it->second.extra.value("derived", json()));
            if (const auto bill = derivedRowBill(derived, jsonText(b.value("id", json())))) {
                json named = b;
                named["id"] = bill->second;
                return call(bill->first, verb, named, caller);
            }
        }
    if (verb == "list")
        return list(entity, b);
    // A record of a report computed from the stored bills (a bill of the bill report, a goods'
    // lines of one bill), unless a test gave the report rows of its own.
    if (verb == "get" || verb == "detail")
        if (const auto e = entities_.find(storageName(entity)); e != entities_.end() && e->second.rows.empty())
            if (auto r = derivedRecord(jsonText(e->second.extra.value("derived", json())), verb, b,
                                       [this](const std::string &other) { return rows(other); }))
                return *r;
    if (verb == "get")
        return get(entity, b);
    if (verb == "add")
        return save(entity, b, true, caller);
    if (verb == "set")
        return save(entity, b, false, caller);
    if (verb == "del")
        return del(entity, b);
    if (verb == "state" && storageName(entity) == "unaudit_apply")
        return carryOutUnaudit(b, caller);
    if (verb == "state")
        return flag(entity, b, "state", "state", 1);
    if (verb == "finish")
        return flag(entity, b, "finish", "finished", true);
    if (verb == "cancel")
        return flag(entity, b, "cancel", "canceled", true);
    const BillKindDecl *kind = billKindDecl(storageName(entity));
    // The price of a goods changed on a saved distribution bill; the company variant posts the
    // same method with its bill's id (a distribution of either kind with that id).
    if (verb == "change_price" && storageName(entity) == "sale_distribute") {
        const std::string id = jsonText(b.value("id", json()));
        json *bill = find("sale_distribute", id);
        if (!bill)
            bill = find("company_sale_distribute", id);
        if (!bill)
            return noSuchRecordReply();
        if (const std::string refused = changeLinePrice(*bill, b); !refused.empty())
            return failReply(1, refused);
        return okReply(*bill);
    }
    // The printed mark: the bill's row state says it was printed.
    if (verb == "print") {
        if (json *row = kind ? find(entity, jsonText(b.value("id", json()))) : nullptr) {
            (*row)[kPrintedMark] = true;
            refreshStateCode(*row, *kind);
        }
        return okNoData();
    }
    // The receipt of the bill asked for, printed from its stored lines (a fixture of
    // config/<kind>.print_data.json or setConfig answers before this does).
    if (verb == "print_data" && kind) {
        const json *row = find(entity, jsonText(b.value("id", json())));
        if (!row)
            return noSuchRecordReply();
        return okReply(billPrintData(*kind, *row, b.value("extra", json::object()), b));
    }
    return std::nullopt;
}

// What a master-data list reads besides its rows' own fields; the keys it read leave the
// request's filter. The goods picker's context: the stock of the bill's warehouse or shop (the
// stock ledger's; without either every stock item's; a goods the ledger does not know keeps its
// record's figures in the first warehouse and has none elsewhere), the price for the
// bill's kind and party, the stock filter, a barcode, and the goods of other suppliers beside the
// bill's. The picture list: the goods' or their colours' pictures, with or without a picture.
json contextRows(const std::string &name, json rows, json &body, const json &warehouses, const EntityLookup &lookup,
                 const RowsOf &rowsOf)
{
    if (!body.contains("filter") || !body["filter"].is_object())
        return rows;
    json &filter = body["filter"];
    const auto text = [&filter](const char *key) { return filter.contains(key) ? jsonText(filter[key]) : std::string(); };
    const auto keep = [&rows](const std::function<bool(const json &)> &kept) {
        json out = json::array();
        for (auto &row : rows)
            if (row.is_object() && kept(row))
                out.push_back(std::move(row));
        rows = std::move(out);
    };
    if (name == "goods") {
        const std::string warehouse = text("warehouse_id"), shop = text("shop_id");
        const std::string first = warehouses.empty() ? std::string() : jsonText(warehouses[0].value("id", json()));
        const report::StockBook book = report::stockBook(rowsOf);
        for (auto &row : rows) {
            if (!row.is_object())
                continue;
            const std::string id = jsonText(row.value("id", json()));
            for (const char *figure : {"stock", "usable_stock"})
                if (row.contains(figure) && book.knows(id))
                    row[figure] = report::money(book.total(id, !warehouse.empty() ? "warehouse" : !shop.empty() ? "shop" : "",
                                                           !warehouse.empty() ? warehouse : shop, figure[0] == 'u'));
                else if (row.contains(figure) && ((!warehouse.empty() && warehouse != first) || !shop.empty()))
                    row[figure] = 0;
        }
        // The bill's warehouse or shop says whose stock the rows show; it chooses no goods.
        for (const char *place : {"warehouse_id", "shop_id"})
            if (!text(place).empty())
                filter.erase(place);
        for (auto &row : rows)
            priceGoodsRead(row, filter, lookup);
        if (const std::string kind = text("price_type"); !kind.empty()) {
            if (text("bill_type") == kind)
                filter.erase("bill_type");
            for (const char *key : {"price_type", "customer_id", "mode"})
                filter.erase(key);
        }
        static const std::pair<const char *, const char *> kStockFilters[] = {
            {"in_stock", "stock"}, {"out_stock", "stock"}, {"in_usable_stock", "usable_stock"}, {"out_usable_stock", "usable_stock"}};
        for (const auto &[type, figure] : kStockFilters)
            if (text("stock_filter_type") == type) {
                const bool in = std::string(type).rfind("in_", 0) == 0;
                const std::string field = figure;
                keep([&](const json &row) {
                    const json v = row.value(field, json(0));
                    return (v.is_number() && v.get<double>() > 0) == in;
                });
                filter.erase("stock_filter_type");
                break;
            }
        if (filter.contains("show_non_supplier")) {
            if (boolOf(filter["show_non_supplier"], false))
                filter.erase("supplier_id");
            filter.erase("show_non_supplier");
        }
        // Rows that carry their barcodes (a test's own) are matched on them as any list matches.
        const bool ownBarcodes = std::any_of(rows.begin(), rows.end(), [](const json &r) { return r.contains("barcodes") || r.contains("barcode"); });
        if (const std::string barcode = text("barcode"); !barcode.empty() && !ownBarcodes) {
            const json *code = lookup("goods_barcode", barcode);
            const std::string goods = code ? jsonText(code->value("goods_id", json())) : std::string();
            keep([&](const json &row) { return jsonText(row.value("id", json())) == goods; });
            filter.erase("barcode");
        }
    }
    if (name == "goods_picture") {
        if (filter.contains("out_color")) {
            const bool colours = boolOf(filter["out_color"], false);
            keep([&](const json &row) { return jsonText(row.value("color_id", json())).empty() != colours; });
            filter.erase("out_color");
        }
        if (const std::string state = text("image_state"); state == "0" || state == "1" || state == "-1") {
            if (state != "-1")
                keep([&](const json &row) { return jsonText(row.value("avatar_url", json())).empty() == (state == "0"); });
            filter.erase("image_state");
        }
    }
    return rows;
}

Reply EntityStore::list(const std::string &entity, const json &body)
{
    const std::string name = storageName(entity);
    // A list asked for without paging (the print settings, other short catalogues) comes whole.
    const int limit = intOf(body.value("limit", json(0)), 20);
    const int offset = std::max(0, intOf(body.value("offset", json(0)), 0));
    const std::string tag = body.contains("rpttag") ? jsonText(body["rpttag"]) : std::string();
    const bool reset = tag.empty() || boolOf(body.value("reset", json(true)), true);
    const bool noColumns = boolOf(body.value("nocolumns", json(false)), false);

    Entity &e = entities_[name];
    std::string rpttag = tag;
    bool firstPage = false;
    auto it = results_.find(tag);
    if (reset || it == results_.end() || it->second.entity != name) {
        // Run the query anew: filter, order, and keep the result under a fresh tag.
        ResultSet rs;
        rs.entity = name;
        // A bill list searches what its search hint names: the bill's number and its parties'.
        std::vector<std::string> keywordFields;
        if (const BillKindDecl *kind = billKindDecl(name)) {
            keywordFields = {"code", "manual_code"};
            for (const PartyJoin &j : kind->parties) {
                keywordFields.push_back(std::string(j.prefix) + "_code");
                keywordFields.push_back(std::string(j.prefix) + "_name");
            }
        }
        const RowsOf rowsOf = [this](const std::string &other) { return rows(other); };
        // A report the servers compute from their bills is computed here from the stored ones.
        std::optional<ReportData> derived = derivedReport(jsonText(e.extra.value("derived", json())), name, body, today_, rowsOf);
        QueryResult query;
        if (derived) {
            query.rows = std::move(derived->rows);
            query.unapplied = std::move(derived->unapplied);
        } else if (isReportEntity(name)) {
            query = reportRows(partyRows(name, e.rows), body, today_, rowsOf, keywordFields, e.extra.value("sort_columns", json()));
        } else {
            json asked = body;
            const json rowsInContext = contextRows(name, partyRows(name, e.rows), asked, rows("warehouse"),
                                                   [this](const std::string &entity, const std::string &id) { return find(entity, id); }, rowsOf);
            query = queryRows(rowsInContext, asked, today_, rowsOf, keywordFields, e.extra.value("sort_columns", json()), listOrder_);
        }
        // A test cannot pass on a filter nothing applied: the list fails. The demo program answers
        // unfiltered, and the log names the key.
        if (const std::optional<Reply> refused = refusedForKeys(name + ".list", query.unapplied, strictFilters_))
            return *refused;
        rs.rows = std::move(query.rows);
        rs.request = body;
        // A picker of bills to take a bill from offers only those the server lets it take.
        const json filter = body.value("filter", json::object());
        if (filter.is_object() && filter.contains("for")) {
            json offered = json::array();
            for (auto &row : rs.rows)
                if (offersForTaking(name, row, filter))
                    offered.push_back(std::move(row));
            rs.rows = std::move(offered);
        }
        rs.total = json::object();
        for (const auto &field : e.sumFields) {
            double sum = 0;
            bool integral = true;
            for (const auto &row : rs.rows) {
                const json v = row.value(field, json());
                if (v.is_number()) {
                    sum += v.get<double>();
                    integral = integral && (v.is_number_integer() || v.is_number_unsigned());
                }
            }
            rs.total[field] = sumValue(sum, integral);
        }
        if (derived) {
            rs.extra = derived->extra;
            for (const auto &[k, v] : derived->total.items())
                rs.total[k] = v;
        }
        // A rank is the row's place in the order asked for.
        if (!rs.rows.empty() && std::all_of(rs.rows.begin(), rs.rows.end(), [](const json &r) { return r.is_object() && r.contains("ordidx"); }))
            for (std::size_t i = 0; i < rs.rows.size(); ++i)
                rs.rows[i]["ordidx"] = static_cast<int>(i + 1);
        rpttag = "rpt" + std::to_string(++tagCounter_);
        results_[rpttag] = std::move(rs);
        resultOrder_.push_back(rpttag);
        while (resultOrder_.size() > 500) {
            results_.erase(resultOrder_.front());
            released_.erase(resultOrder_.front());
            resultOrder_.pop_front();
        }
        it = results_.find(rpttag);
        firstPage = true;
    }
    const ResultSet &rs = it->second;

    json page = json::array();
    const int count = static_cast<int>(rs.rows.size());
    const int end = limit <= 0 ? count : std::min(count, offset + limit);
    std::vector<std::string> outfields;
    if (body.contains("outfields") && body["outfields"].is_array())
        for (const auto &f : body["outfields"])
            outfields.push_back(jsonText(f));
    for (int i = offset; i < end; ++i) {
        if (outfields.empty()) {
            page.push_back(rs.rows[i]);
            continue;
        }
        json row = json::object();
        for (const auto &f : outfields)
            if (rs.rows[i].contains(f))
                row[f] = rs.rows[i][f];
        for (const auto &f : e.extraFields)
            if (rs.rows[i].contains(f) && !row.contains(f))
                row[f] = rs.rows[i][f];
        page.push_back(std::move(row));
    }

    json extra = json::object();
    if (firstPage) {
        for (const auto &[k, v] : e.extra.items())
            if (!(noColumns && !e.keepColumns && k == "columns") && k != "code_prefix" && k != "derived" && k != "bills_of"
                && k != "bill_record_of" && k != "sort_columns")
                extra[k] = v;
        for (const auto &[k, v] : rs.extra.items())
            extra[k] = v;
        // A list the server sorts says which columns it sorted by, so the grid shows the order and
        // a second tap on a header reverses it.
        if (boolOf(e.extra.value("sortByRemote", json(false)), false) && body.contains("orderby") && body["orderby"].is_array()) {
            json sorted = json::array();
            for (const auto &o : body["orderby"])
                if (o.is_object() && o.contains("field") && intOf(o.value("order", json(0)), 0) != 0)
                    sorted.push_back(o);
            if (!sorted.empty())
                extra["sortedColumns"] = std::move(sorted);
        }
    }
    extra["rpttag"] = rpttag;
    extra["rptcount"] = count;
    // Fixed total keys of the fixture (statement balances, the `ui` map) stand beside the sums.
    json total = e.extra.contains("total") && e.extra["total"].is_object() ? e.extra["total"] : json::object();
    for (const auto &[k, v] : rs.total.items())
        total[k] = v;
    extra["total"] = std::move(total);

    Reply r = okReply(std::move(page));
    r.body["extra"] = std::move(extra);
    return r;
}

namespace {

bool isRepeat(const json &v)
{
    return v.is_object() && v.contains("__repeat__") && v.contains("items") && v["items"].is_array() && !v["items"].empty();
}

// Every text of `v` with "{n}" replaced by `n`.
void numberTexts(json &v, const std::string &n)
{
    if (v.is_string()) {
        std::string t = v.get<std::string>();
        for (size_t at = 0; (at = t.find("{n}", at)) != std::string::npos; at += n.size())
            t.replace(at, 3, n);
        v = std::move(t);
    } else if (v.is_structured()) {
        for (auto &item : v)
            numberTexts(item, n);
    }
}

// {"__repeat__": N, "items": [T0, T1, ...]}: N entries, entry i being T(i mod the item count)
// with "{n}" in its texts replaced by i + 1.
json expandRepeat(const json &v)
{
    json out = json::array();
    const int count = std::max(0, intOf(v["__repeat__"], 0));
    const json &items = v["items"];
    for (int i = 0; i < count; ++i) {
        json entry = items[static_cast<size_t>(i) % items.size()];
        numberTexts(entry, std::to_string(i + 1));
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

Reply EntityStore::get(const std::string &entity, const json &body)
{
    const json *row = find(entity, jsonText(body.value("id", json())));
    // A report's bill page reads the stored bill it names, unless a test gave the page rows of its
    // own. A report of bill rows holds no record of its own: its rows are read through their bill.
    if (const auto it = entities_.find(storageName(entity)); !row && it != entities_.end() && it->second.extra.contains("bill_record_of"))
        if (const json *bill = find(jsonText(it->second.extra["bill_record_of"]), jsonText(body.value("id", json()))))
            return okReply(report::reportBillRecord(*bill, [this](const std::string &other) { return rows(other); }));
    if (!row)
        return noSuchRecordReply();
    if (const std::string refusal = takeOverRefusal(storageName(entity), *row, body.value("extra", json())); !refusal.empty())
        return failReply(1, refusal);
    // A long list given in short is written out when the row is read, not when the data set loads.
    json out = *row;
    if (out.is_object())
        for (auto &[key, value] : out.items())
            if (isRepeat(value))
                value = expandRepeat(value);
    return okReply(std::move(out));
}

std::vector<const json *> EntityStore::tableRows(const std::string &name) const
{
    std::vector<const json *> all;
    const auto add = [&](const std::string &entity) {
        if (const auto it = entities_.find(entity); it != entities_.end())
            for (const auto &row : it->second.rows)
                all.push_back(&row);
    };
    add(name);
    // A customer or a shop is a customer record; a company bill and a plain one of its kind are
    // one table with a company key.
    if (name == "customer" || name == "shop")
        add(name == "customer" ? "shop" : "customer");
    if (const BillKindDecl *kind = billKindDecl(name); kind && kind->sharesIdsWith)
        add(kind->sharesIdsWith);
    return all;
}

std::string EntityStore::heldCode(const std::string &name, const std::string &code, const json *own) const
{
    // A record's code (编号, 货号, a bill's number) is its kind's key beside the id: a save that gives
    // a record the code another record of its table holds is refused, whatever the kind.
    const std::string wanted = trim(code);
    if (wanted.empty())
        return {};
    for (const json *row : tableRows(name))
        if (row != own && row->is_object() && trim(jsonText(row->value("code", json()))) == wanted)
            return "编号[" + wanted + "]已存在";
    return {};
}

std::string EntityStore::newId(const std::string &name) const
{
    long long maxId = 0;
    std::set<std::string> taken;
    // A new record's id is new in its table.
    for (const json *row : tableRows(name)) {
        const std::string id = jsonText(row->value("id", json()));
        taken.insert(id);
        try {
            std::size_t used = 0;
            const long long n = std::stoll(id, &used);
            if (used == id.size())
                maxId = std::max(maxId, n);
        } catch (...) {
        }
    }
    long long next = maxId + 1;
    while (taken.count(std::to_string(next)))
        ++next;
    return std::to_string(next);
}

std::string EntityStore::newCode(const std::string &name, const std::string &prefix)
{
    // A server's running number goes past every number it gave: a bill deleted leaves its number
    // unused, and the next bill is not given it again. The data set's bills are numbered apart
    // (XS0001 …): the demo's new ones begin past 1000 and their count.
    long long last = 1000 + static_cast<long long>(entities_[name].rows.size());
    for (const json *row : tableRows(name)) {
        const std::string code = jsonText(row->value("code", json()));
        if (code.size() <= prefix.size() || code.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = code.substr(prefix.size());
        if (digits.size() < 16 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            last = std::max(last, std::stoll(digits));
    }
    long long &given = lastNumbers_[name];
    given = std::max(given, last) + 1;
    return prefix + std::to_string(given);
}

Reply EntityStore::save(const std::string &entity, const json &body, bool adding, const json *caller)
{
    if (!body.contains("data") || !body["data"].is_object())
        return failReply(1, "缺少保存的数据");
    const json &data = body["data"];
    std::vector<std::string> fields;
    if (body.contains("fields") && body["fields"].is_array()) {
        for (const auto &f : body["fields"])
            fields.push_back(jsonText(f));
    } else {
        for (const auto &[k, v] : data.items())
            fields.push_back(k);
    }

    const BillKindDecl *kind = billKindDecl(storageName(entity));
    if (kind)
        if (const std::string refused = missingGoodsLine(*kind, data); !refused.empty())
            return failReply(1, refused);
    if (const std::string refused = unnamedRecord(storageName(entity), body, adding); !refused.empty())
        return failReply(1, refused);

    // The code the save gives the record, where it gives one.
    const bool givesCode = std::find(fields.begin(), fields.end(), "code") != fields.end() && data.contains("code");
    Entity &e = entities_[storageName(entity)];
    json *row = nullptr;
    if (adding) {
        if (const std::string refused = givesCode ? heldCode(storageName(entity), jsonText(data["code"]), nullptr) : std::string();
            !refused.empty())
            return failReply(1, refused);
        json fresh = json::object();
        fresh["id"] = newId(storageName(entity));
        // Bill entities number their bills: the fixture's "code_prefix" and a running number.
        if (e.extra.contains("code_prefix") && !data.contains("code"))
            fresh["code"] = newCode(storageName(entity), jsonText(e.extra["code_prefix"]));
        e.rows.push_back(std::move(fresh));
        row = &e.rows.back();
    } else {
        std::string id = jsonText(body.value("id", json()));
        if (id.empty())
            id = jsonText(data.value("id", json()));
        row = find(entity, id);
        if (!row)
            return noSuchRecordReply();
        if (const std::string refused = kind ? stateRefusal(*kind, "set", *row, body) : std::string(); !refused.empty())
            return failReply(1, refused);
        if (const std::string refused = givesCode ? heldCode(storageName(entity), jsonText(data["code"]), row) : std::string();
            !refused.empty())
            return failReply(1, refused);
    }
    const json before = *row;
    for (const auto &f : fields) {
        if (f == "id" || !data.contains(f))
            continue;
        // A null in place of a stored list leaves the list (the goods record sends its barcodes
        // as null: the server keeps those it has).
        if (data[f].is_null() && row->contains(f) && (*row)[f].is_array())
            continue;
        (*row)[f] = data[f];
    }
    // The customer list shows the credit limit as "credit_money", the figure the record saves as
    // "credit": a saved limit is what the list and the pickers show next, as a number.
    if (storageName(entity) == "customer" && data.contains("credit")) {
        const json &credit = data["credit"];
        if (credit.is_number())
            (*row)["credit_money"] = credit;
        else if (const std::optional<double> limit = numberIn(credit))
            (*row)["credit_money"] = report::money(*limit);
    }
    if (!kind) {
        completeSavedRecord(storageName(entity), *row, fields, data);
        // An edited record is dated by the edit (a list by 更新日期 shows it first); a new one of
        // records that carry their dates is dated by its making.
        if (!adding && (row->contains("updated_at") || row->contains("created_at")))
            (*row)["updated_at"] = serverNow(today_);
        if (adding)
            for (const char *stamp : {"created_at", "updated_at"})
                if (!row->contains(stamp) && std::any_of(e.rows.begin(), e.rows.end(), [stamp](const json &r) { return r.contains(stamp); }))
                    (*row)[stamp] = serverNow(today_);
    }
    // A bill reads back as the servers answer it: names joined, goods lines as goods entries,
    // totals counted, the state an integer and the row state worked out from them.
    if (kind) {
        normalizeSavedValues(*kind, *row, before, adding, today_.empty() ? localToday() : today_);
        if (row->contains("state") && !(*row)["state"].is_null())
            (*row)["state"] = stateValue((*row)["state"]);
        // A kind without an audit of its own stores what its page saves as final.
        if (adding && kind->savedAudited && (!row->contains("state") || (*row)["state"].is_null()))
            (*row)["state"] = 1;
        if (adding)
            startNewBill(*row, caller, serverNow(today_));
        std::set<std::string> saved;
        for (const auto &f : fields)
            if (data.contains(f))
                saved.insert(f);
        completeSavedBill(*kind, *row, before, saved, [this](const std::string &other, const std::string &id) -> const json * {
            return find(other, id);
        });
        refreshStateCode(*row, *kind);
        markDistributing(*kind, *row);
        settle(*kind, before, row);
        if (movesFirstOutbounds(kind->id))
            refreshFirstOutbounds();
    }
    return okReply(*row);
}

void EntityStore::settle(const BillKindDecl &kind, const json &before, const json *after)
{
    // The bills a money bill settles, each as it was. The money it brings them is its own where a
    // statement lists it, which then moves its party's balance itself; what else it writes on them
    // (a multi-payment receipt's 抹零, written off the bill) leaves them owing less, and their
    // party's balance moves with what they leave owed, as with all it brings where no statement
    // lists it.
    struct Linked {
        const BillKindDecl *kind;
        json *bill;
        json before;
    };
    std::vector<Linked> linked;
    for (const MoneyLink &link : kind.settles)
        for (const json *state : {&before, after}) {
            if (!state || !state->is_object())
                continue;
            const std::string id = jsonText(state->value(link.idKey, json()));
            json *bill = find(link.entity, id);
            if (!bill || std::any_of(linked.begin(), linked.end(), [&](const Linked &l) { return l.bill == bill; }))
                continue;
            // A company bill found in the plain kind's id space is a bill of its own kind.
            const BillKindDecl *billKind = billKindDecl(link.entity);
            if (billKind && billKind->sharesIdsWith && !holds(link.entity, bill))
                billKind = billKindDecl(billKind->sharesIdsWith);
            if (billKind)
                linked.push_back({billKind, bill, *bill});
        }
    settleLinkedBills(kind, before, after, [this](const std::string &other, const std::string &id) { return find(other, id); },
                      rows("payway"), settlements_);
    moveBalances(kind, before, after);
    if (linked.empty())
        return;
    // Each state of a linked bill against what the money bills brought it then: the others', and
    // this one's as it was and as it is (the store holds one of the two).
    MoneyBrought was = statementMoneyBrought([this](const std::string &e) { return rows(e); });
    MoneyBrought is = was;
    if (listedOnStatements(kind)) {
        const std::string id = jsonText((after ? *after : before).value("id", json()));
        if (const json *stored = find(kind.id, id)) {
            addMoneyBrought(was, kind, *stored, -1);
            addMoneyBrought(is, kind, *stored, -1);
        }
        addMoneyBrought(was, kind, before, 1);
        if (after)
            addMoneyBrought(is, kind, *after, 1);
    }
    for (const Linked &l : linked)
        moveBalances(*l.kind, l.before, l.bill, was, is);
}

bool EntityStore::holds(const std::string &entity, const json *row) const
{
    const auto it = entities_.find(storageName(entity));
    if (it == entities_.end())
        return false;
    for (const json &own : it->second.rows)
        if (&own == row)
            return true;
    return false;
}

void EntityStore::moveBalances(const BillKindDecl &kind, const json &before, const json *after)
{
    if (balanceMoves(kind.id).empty())
        return;
    // Both states of the bill against the same money bills: saving a goods bill settles nothing.
    const MoneyBrought brought = kind.settledKey ? statementMoneyBrought([this](const std::string &e) { return rows(e); }) : MoneyBrought{};
    moveBalances(kind, before, after, brought, brought);
}

void EntityStore::moveBalances(const BillKindDecl &kind, const json &before, const json *after, const MoneyBrought &broughtBefore,
                               const MoneyBrought &broughtAfter)
{
    for (const BalanceMove &m : balanceMoves(kind.id)) {
        auto move = [&](const json &bill, int direction, const MoneyBrought &brought) {
            if (!bill.is_object() || !report::audited(bill))
                return;
            const std::string id = jsonText(bill.value(m.partyKey, json()));
            json *party = find(m.entity, id);
            // A shop is a customer record too.
            if (!party && std::string(m.entity) == "customer")
                party = find("shop", id);
            if (!party)
                return;
            const double moved = m.sign * direction * (billMoney(kind, bill, brought).owed() / 100.0);
            (*party)[m.field] = report::money(numberOf(party->value(m.field, json(0))) + moved);
        };
        move(before, -1, broughtBefore);
        if (after)
            move(*after, 1, broughtAfter);
    }
}

std::string EntityStore::unnamedRecord(const std::string &entity, const json &body, bool adding)
{
    // A master record the servers keep by its name: a save that leaves it without one is refused
    // (the record pages check only the length, so an empty name reaches the server).
    static const std::pair<const char *, const char *> kNamedRecords[] = {{"supplier", "供应商名称不能为空"}};
    for (const auto &[named, refusal] : kNamedRecords) {
        if (entity != named)
            continue;
        const json &data = body["data"];
        bool sent = false;
        for (const auto &f : body.value("fields", json::array()))
            sent = sent || jsonText(f) == "name";
        if (!body.contains("fields"))
            sent = data.contains("name");
        std::string name;
        if (sent)
            name = jsonText(data.value("name", json()));
        else if (!adding)
            if (const json *stored = find(entity, jsonText(body.value("id", data.value("id", json())))))
                name = jsonText(stored->value("name", json()));
        if (name.find_first_not_of(" \t\r\n") == std::string::npos)
            return refusal;
    }
    return {};
}

void EntityStore::completeSavedRecord(const std::string &entity, json &row, const std::vector<std::string> &fields, const json &data)
{
    // The master records name what their ids stand for: a save sends the ids, the server joins
    // the names.
    struct RecordJoin {
        const char *entity;
        const char *idKey;
        const char *other;
        const char *nameKey;
    };
    static const RecordJoin kJoins[] = {
        {"goods", "brand_id", "brand", "brand_name"},
        {"goods", "season_id", "goods_base_season", "season_name"},
        {"goods", "category_id", "goods_base_category", "category_name"},
        {"goods", "year_id", "goods_base_year", "year_name"},
        {"goods", "unit_id", "goods_base_unit", "unit_name"},
        {"goods", "size_group_id", "goods_base_size_group", "size_group_name"},
        {"customer", "region_id", "region", "region_name"},
        {"customer", "salesman_id", "pf_salesman", "salesman_name"},
        {"customer", "category_id", "customer_base_category", "category_name"},
        {"customer", "group_id", "customer_group", "group_name"},
        {"customer", "sort_id", "customer_sort", "sort_name"},
        {"supplier", "group_id", "supplier_group", "group_name"},
        {"shop", "region_id", "region", "region_name"},
    };
    for (const RecordJoin &j : kJoins) {
        if (entity != j.entity || std::find(fields.begin(), fields.end(), j.idKey) == fields.end() || !data.contains(j.idKey))
            continue;
        const json *other = find(j.other, jsonText(row.value(j.idKey, json())));
        row[j.nameKey] = other ? jsonText(other->value("name", json())) : std::string();
    }
    const auto saved = [&](const char *key) { return std::find(fields.begin(), fields.end(), key) != fields.end() && data.contains(key); };
    // A member of staff is given roles by their ids; the record answers with the roles named.
    if (entity == "user" && saved("role_ids") && data["role_ids"].is_array()) {
        json roles = json::array();
        for (const auto &id : data["role_ids"]) {
            json role = json::object();
            role["id"] = jsonText(id);
            const json *stored = find("perm_role", jsonText(id));
            role["name"] = stored ? jsonText(stored->value("name", json())) : std::string();
            roles.push_back(std::move(role));
        }
        row["roles"] = std::move(roles);
    }
    // A role is saved as its granted rules (`rules_object`: perm_id -> the rule ids granted) and
    // answers with the account set's permission tree, each rule's value whether it is granted. The
    // tree is the same for every role: the role's own, else another role's.
    if (entity == "perm_role" && saved("rules_object") && data["rules_object"].is_object()) {
        json tree = row.contains("detail") && row["detail"].is_array() && !row["detail"].empty() ? row["detail"] : json::array();
        if (tree.empty())
            for (const auto &other : rows("perm_role"))
                if (other.contains("detail") && other["detail"].is_array() && !other["detail"].empty()) {
                    tree = other["detail"];
                    break;
                }
        const json &granted = data["rules_object"];
        for (auto &entry : tree) {
            if (!entry.is_object() || !entry.contains("rules") || !entry["rules"].is_array())
                continue;
            const json ids = granted.value(jsonText(entry.value("perm_id", json())), json::array());
            for (auto &rule : entry["rules"]) {
                bool on = false;
                for (const auto &id : ids.is_array() ? ids : json::array())
                    on = on || jsonText(id) == jsonText(rule.value("rule_id", json()));
                rule["value"] = on;
            }
        }
        row["detail"] = std::move(tree);
    }
}

void EntityStore::markFirstOutbounds(const BillKindDecl &kind, json &bill)
{
    // A goods this customer has not been shipped before is new to her (上新); one she has is a
    // restock (补货). Shipped means on an audited outbound of an earlier day (of the same day, one
    // made before this bill): a draft shipped nothing, and a bill dated later came after.
    const std::string id = kind.id;
    if (id != "sale_outbound" && id != "company_sale_outbound")
        return;
    if (!bill.contains("detail") || !bill["detail"].is_array())
        return;
    const std::string customer = jsonText(bill.value("customer_id", json()));
    const std::string self = jsonText(bill.value("id", json()));
    // Bills of a day in the order they were made: by the time made, then by id (a number).
    auto when = [](const json &b) {
        const std::string id = jsonText(b.value("id", json()));
        return std::tuple{jsonText(b.value("bill_date", json())).substr(0, 10), jsonText(b.value("created_at", json())),
                          id.size(), id};
    };
    const auto mine = when(bill);
    std::set<std::string> had;
    for (const char *other : {"sale_outbound", "company_sale_outbound"}) {
        // The stored rows themselves: a copy of every bill for each bill marked made a day of a few
        // hundred outbounds take seconds on each save.
        const auto stored = entities_.find(other);
        if (stored == entities_.end())
            continue;
        for (const auto &row : stored->second.rows) {
            if (jsonText(row.value("id", json())) == self || jsonText(row.value("customer_id", json())) != customer
                || stateValue(row.value("state", json(0))) != 1 || !row.contains("detail") || !row["detail"].is_array()
                || !(when(row) < mine))
                continue;
            for (const auto &line : row["detail"])
                if (line.is_object())
                    had.insert(jsonText(line.value("id", line.value("goods_id", json()))));
        }
    }
    for (auto &line : bill["detail"])
        if (line.is_object() && line.contains("id"))
            line["first_outbound"] = !had.count(jsonText(line["id"]));
}

bool EntityStore::movesFirstOutbounds(const std::string &storage)
{
    return storage == "sale_outbound" || storage == "company_sale_outbound";
}

void EntityStore::refreshFirstOutbounds()
{
    for (const char *name : {"sale_outbound", "company_sale_outbound"}) {
        const BillKindDecl *kind = billKindDecl(name);
        const auto it = entities_.find(name);
        if (!kind || it == entities_.end())
            continue;
        for (auto &row : it->second.rows)
            markFirstOutbounds(*kind, row);
    }
}

void EntityStore::composeSampleBills()
{
    for (auto &[name, e] : entities_) {
        const BillKindDecl *kind = billKindDecl(storageName(name));
        if (!kind)
            continue;
        for (auto &row : e.rows) {
            // The bill's customer or supplier by code as well as name, as a saved bill reads back
            // (the money bills' statement links and the lists name the party by it).
            for (const PartyJoin &j : kind->parties) {
                const std::string idKey = j.idKey, codeKey = std::string(j.prefix) + "_code";
                if ((idKey != "customer_id" && idKey != "supplier_id") || row.contains(codeKey))
                    continue;
                if (const json *party = find(j.entity, jsonText(row.value(idKey, json()))); party && party->contains("code"))
                    row[codeKey] = jsonText((*party)["code"]);
            }
            for (const PartyCopy &c : kind->copies) {
                const std::string partyId = jsonText(row.value(c.idKey, json()));
                if (row.contains(c.to) || partyId.empty())
                    continue;
                const json *party = find(c.entity, partyId);
                const bool has = party && party->contains(c.from) && !(*party)[c.from].is_null();
                row[c.to] = has ? (*party)[c.from] : json::parse(c.absent);
            }
            bool marked = false;
            for (const auto &line : row.value("detail", json::array()))
                marked = marked || (line.is_object() && line.contains("first_outbound"));
            if (!marked)
                markFirstOutbounds(*kind, row);
        }
    }
}

void EntityStore::markDistributing(const BillKindDecl &kind, const json &bill)
{
    // An order that a distribution bill is taken from is being distributed until it is finished.
    const std::string id = kind.id;
    if (id != "sale_distribute" && id != "company_sale_distribute")
        return;
    json *order = find("order", jsonText(bill.value("order_id", json())));
    const BillKindDecl *orderKind = billKindDecl("order");
    if (!order || !orderKind)
        return;
    (*order)[kDistributingMark] = true;
    refreshStateCode(*order, *orderKind);
}

Reply EntityStore::del(const std::string &entity, const json &body)
{
    const std::string id = jsonText(body.value("id", json()));
    auto it = entities_.find(storageName(entity));
    if (it != entities_.end()) {
        json &rows = it->second.rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (jsonText(rows[i]["id"]) == id) {
                const BillKindDecl *kind = billKindDecl(it->first);
                // An audited bill of a kind audited apart is taken back only by its un-audit.
                if (const std::string refused = kind ? stateRefusal(*kind, "del", rows[i], body) : std::string(); !refused.empty())
                    return failReply(1, refused);
                // A deleted receipt or payment no longer settles its bill.
                if (kind) {
                    const json gone = rows[i];
                    settle(*kind, gone, nullptr);
                }
                rows.erase(i);
                if (kind && movesFirstOutbounds(kind->id))
                    refreshFirstOutbounds();
                json data = json::object();
                data["id"] = id;
                return okReply(std::move(data));
            }
        }
    }
    return noSuchRecordReply();
}

Reply EntityStore::carryOutUnaudit(const json &body, const json *caller)
{
    json *request = find("unaudit_apply", jsonText(body.value("id", json())));
    if (!request)
        return noSuchRecordReply();
    if (boolOf(request->value("state", json()), false))
        return failReply(1, "该申请已经处理过了");
    // The bill kind names its list route ("/client_sale_outbound_list"): its entity is the bill's.
    const json *type = find("unaudit_bill_type", jsonText(request->value("bill_type_id", json())));
    std::string route = type ? jsonText(type->value("route_page_name", json())) : std::string();
    const std::string head = "/client_", tail = "_list";
    json *bill = nullptr;
    if (route.rfind(head, 0) == 0 && route.size() > head.size() + tail.size()
        && route.compare(route.size() - tail.size(), tail.size(), tail) == 0) {
        const std::string billEntity = route.substr(head.size(), route.size() - head.size() - tail.size());
        const std::string code = jsonText(request->value("bill_code", json()));
        if (auto it = entities_.find(billEntity); it != entities_.end() && !code.empty())
            for (auto &row : it->second.rows)
                if (jsonText(row.value("code", json())) == code)
                    bill = &row;
    }
    if (!bill)
        return failReply(1, "没有找到要反审核的单据");
    if (!boolOf(bill->value("state", json()), false))
        return failReply(1, "单据[" + jsonText(bill->value("code", json())) + "]未审核，不能反审核");
    const json audited = *bill;
    (*bill)["state"] = 0;
    refreshStateCode(*bill);
    if (const BillKindDecl *kind = billKindDecl(storageName(route.substr(head.size(), route.size() - head.size() - tail.size())))) {
        // Un-audited, it no longer settles its bill nor moves its party's balance.
        settle(*kind, audited, bill);
        if (movesFirstOutbounds(kind->id))
            refreshFirstOutbounds();
    }
    (*request)["state"] = 1;
    if (caller && caller->is_object()) {
        (*request)["upuser_id"] = jsonText(caller->value("id", json()));
        (*request)["upuser_name"] = jsonText(caller->value("name", json()));
    }
    (*request)["unaudited_date"] = serverNow(today_);
    return okReply(*request);
}

Reply EntityStore::flag(const std::string &entity, const json &body, const std::string &bodyKey,
                        const std::string &rowKey, const json &defaultValue)
{
    json *row = find(entity, jsonText(body.value("id", json())));
    if (!row)
        return noSuchRecordReply();
    const json before = *row;
    const json value = body.contains(bodyKey) && !body[bodyKey].is_null() ? body[bodyKey] : defaultValue;
    const BillKindDecl *billKind = billKindDecl(storageName(entity));
    if (const std::string refused = billKind ? stateRefusal(*billKind, bodyKey, *row, body) : std::string(); !refused.empty())
        return failReply(1, refused);
    (*row)[rowKey] = value;
    if (const BillKindDecl *kind = billKind) {
        if (rowKey == "state") {
            (*row)["state"] = stateValue((*row)["state"]);
            // Audited, a bill settles what it names and moves its party's balance; un-audited,
            // it no longer does.
            settle(*kind, before, row);
        }
        // Finished (or opened) by 完成 is no longer the settlement's doing.
        if (rowKey == "finished")
            settlements_.finished.erase(Settlements::key(kind->company && kind->sharesIdsWith ? kind->sharesIdsWith : kind->id,
                                                         jsonText(row->value("id", json()))));
        refreshStateCode(*row, *kind);
        if (rowKey == "state" && movesFirstOutbounds(kind->id))
            refreshFirstOutbounds();
    }
    return okReply(*row);
}

} // namespace sandbox
