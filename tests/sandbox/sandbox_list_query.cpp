#include "sandbox/sandbox_list_query.h"

#include "sandbox/sandbox_bill_kinds.h"
#include "sandbox/sandbox_number.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <tuple>

namespace sandbox {

namespace ch = std::chrono;

std::optional<std::chrono::year_month_day> parseDay(const std::string &text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    try {
        const ch::year_month_day d{ch::year(std::stoi(text.substr(0, 4))), ch::month(unsigned(std::stoi(text.substr(5, 2)))),
                                   ch::day(unsigned(std::stoi(text.substr(8, 2))))};
        return d.ok() ? std::optional(d) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::string dayText(const ch::year_month_day &d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return buf;
}

std::string shifted(const ch::year_month_day &d, int days)
{
    return dayText(ch::year_month_day(ch::sys_days(d) + ch::days(days)));
}

std::optional<std::pair<std::string, std::string>> namedPeriod(const std::string &type, const std::string &today)
{
    const auto t = parseDay(today);
    if (!t)
        return std::nullopt;
    if (type == "today")
        return std::pair{today.substr(0, 10), today.substr(0, 10)};
    if (type == "yesterday")
        return std::pair{shifted(*t, -1), shifted(*t, -1)};
    if (type == "7days")
        return std::pair{shifted(*t, -6), today.substr(0, 10)};
    if (type == "week") {
        // Weeks start on Monday.
        const int sinceMonday = int((ch::weekday(ch::sys_days(*t)).c_encoding() + 6) % 7);
        return std::pair{shifted(*t, -sinceMonday), shifted(*t, 6 - sinceMonday)};
    }
    if (type == "month")
        return std::pair{dayText(t->year() / t->month() / 1), dayText(t->year() / t->month() / ch::last)};
    if (type == "year")
        return std::pair{dayText(t->year() / 1 / 1), dayText(t->year() / 12 / 31)};
    // *Chosen*: the calendar quarter; a route may hand a list "quarter", which no header offers.
    if (type == "quarter") {
        const unsigned first = (unsigned(t->month()) - 1) / 3 * 3 + 1;
        return std::pair{dayText(t->year() / ch::month(first) / 1), dayText(ch::year_month_day(t->year() / ch::month(first + 2) / ch::last))};
    }
    return std::nullopt;
}

namespace {

const char *const kAllChoice = "^#_all_#^";

// Pairs of filter keys that bound a row's date, and the row field they bound. A range over a
// field that no row of the list carries (summary rows of a report) restricts nothing; a row
// without it where others have it is outside every range.
struct DateRangeKeys {
    const char *begin;
    const char *end;
    const char *field;
};
const DateRangeKeys kDateRanges[] = {
    {"begin_date", "end_date", "bill_date"},         // the header bar's custom date choice
    {"billdate_begin", "billdate_end", "bill_date"}, // report query forms
    {"bill_begin", "bill_end", "bill_date"},         // the bill lists' filter pages
    {"date_begin", "date_end", "bill_date"},         // summary queries
    {"created_begin", "created_end", "created_at"},  // record filter pages
};

// "date_type" names a period that ends today (the server's day), over the bill date.
const char *const kDateTypeField = "bill_date";

// Keys that shape the request, not the rows, besides those starting with "_" (picker marks).
const char *const kRequestKeys[] = {"keywords", "date_type", "order_type", "display_mode"};

// Keys that say which figures the rows carry: false leaves those fields out of every row.
struct ShownFigures {
    const char *key;
    std::vector<const char *> fields;
};
const ShownFigures kShownFigures[] = {
    {"show_whole_price", {"whole_price", "buprice", "qiprice", "puprice"}},
    {"show_purchase_price", {"purchase_price"}},
    {"show_stock", {"stock", "usable_stock"}},
    {"show_usable_stock", {"usable_stock"}},
    {"show_receivable_money", {"receivable_money"}},
    {"show_stored_money", {"stored_money"}},
    {"show_payable_money", {"payable_money"}},
    {"show_tags", {"tags"}},
    {"show_nonaccess_days", {"nonaccess_days"}},
    {"show_managers", {"managers"}},
};

const std::vector<UnsupportedFilter> kUnsupported = {
    {"shop_mode", "applied through the shop a row names (-1: every shop); rows that name none cannot say"},
    {"audited_begin", "rows carry no audit date"},
    {"audited_end", "rows carry no audit date"},
};

// A sort type ("bill_date_desc") or an order entry names the servers' sort column: the rows carry
// it, or the list declares which of their fields it reads (a fixture's "sort_columns", a report
// whose rows keep a figure under another name). Any other sort cannot be applied.

// ---- dates

struct DayRange {
    std::string begin; // "" open
    std::string end;
    std::string field;
};

// The days of a named period; nullopt for "" (all dates), "custom" (its bounds travel as
// begin_date and end_date) and names the sandbox does not know.
std::optional<DayRange> dateTypeRange(const std::string &type, const std::string &today)
{
    if (const auto days = namedPeriod(type, today))
        return DayRange{days->first, days->second, kDateTypeField};
    return std::nullopt;
}

std::string boundText(const json &v)
{
    if (!v.is_string())
        return {};
    const std::string s = v.get<std::string>();
    return parseDay(s) ? s.substr(0, 10) : std::string();
}

// ---- values

// Filter texts "true"/"false" compare like the booleans rows carry.
std::string filterText(const json &v)
{
    std::string t = jsonText(v);
    if (t == "true")
        return "1";
    if (t == "false")
        return "0";
    return t;
}

bool isIdKey(const std::string &key)
{
    return key == "id" || (key.size() > 3 && key.compare(key.size() - 3, 3, "_id") == 0);
}

bool keywordsMatch(const json &row, const std::string &keywords, const std::vector<std::string> &fields)
{
    const std::string needle = lower(keywords);
    auto hit = [&needle](const json &v) {
        return v.is_string() && lower(v.get<std::string>()).find(needle) != std::string::npos;
    };
    if (!fields.empty()) {
        for (const std::string &f : fields)
            if (const auto it = row.find(f); it != row.end() && hit(*it))
                return true;
        return false;
    }
    for (const auto &[key, value] : row.items()) {
        if (hit(value))
            return true;
        // A list of texts or of named entries (a size group's sizes) is searched by entry.
        if (value.is_array())
            for (const auto &entry : value)
                if (hit(entry) || (entry.is_object() && hit(entry.value("name", json()))))
                    return true;
    }
    return false;
}

// Whether a row's value passes one equality filter: ids and numbers exactly, other texts by
// containment (the filter pages' code and name fields), a list of wanted values by any of them.
bool valueMatches(const std::string &key, const json &have, const json &want)
{
    if (want.is_array()) {
        for (const auto &v : want)
            if (filterText(v) == filterText(have))
                return true;
        return false;
    }
    if (!isIdKey(key) && have.is_string() && want.is_string())
        return lower(have.get<std::string>()).find(lower(want.get<std::string>())) != std::string::npos;
    return filterText(have) == filterText(want);
}

// Whether a filter value means "no restriction": null, an empty text or list, the "all" choice.
// An object is no value a list compares (a key that reads one reads it itself).
bool meansAll(const json &v)
{
    if (v.is_null())
        return true;
    if (v.is_object())
        return false;
    if (v.is_array())
        return v.empty();
    const std::string t = filterText(v);
    return t.empty() || t == kAllChoice;
}

// Orders numbers numerically (numbers sent as texts too, as a server's number columns sort),
// everything else by text; null sorts first.
int compareValues(const json &a, const json &b)
{
    const std::optional<double> x = numberIn(a), y = numberIn(b);
    if (x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    const std::string s = jsonText(a), t = jsonText(b);
    return s < t ? -1 : (s > t ? 1 : 0);
}

// ---- the query

// The source-bill pickers' "for": the bills of which kinds take a source bill over, and the key
// by which they name it. A source bill is offered while it is neither finished nor canceled and
// no bill of those kinds takes it over, save the one the picker excludes (the bill being edited).
struct TakenOver {
    const char *forValue;
    std::vector<const char *> kinds;
    const char *linkKey;
    const char *sourceKey = "id"; // what of the source bill the link names
};
const TakenOver kTakenOver[] = {
    {"sale_outbound", {"sale_outbound", "company_sale_outbound"}, "distribute_id"},
    {"sale_distribute", {"sale_distribute", "company_sale_distribute"}, "order_id"},
    {"purchase_inbound", {"purchase_inbound"}, "purchase_id"},
    {"warehouse_movein", {"warehouse_movein"}, "moveout_id"},
    {"shop_movein", {"shop_movein"}, "moveout_id"},
    {"sale_inbound_return", {"sale_inbound_return", "company_sale_inbound_return"}, "return_id"},
    {"shop_receive", {"shop_receive"}, "outbound_id"},
    // An un-audit request names its bill by number; a bill with a request is not offered again.
    {"unaudit_apply", {"unaudit_apply"}, "bill_code", "code"},
};

// Lists of ticked choices for one field of the rows (the wholesale bill list's kind and state
// dialogs); "-other-" stands for every value none of the dialog's named choices is.
struct ChoiceList {
    const char *key;
    const char *field;
    std::set<std::string> named;
};
const ChoiceList kChoiceLists[] = {
    {"bill_types", "bill_type", {"sale_outbound", "sale_distribute", "sale_inbound_return", "receipt", "receivable_fee"}},
    {"bill_states",
     "state_code",
     {"draft", "canceled", "finished", "unprinted", "distributing", "debt_printed", "debt_unprinted"}},
};
const char *const kOtherChoice = "-other-";

// A filter key whose field the rows carry under another name ("bill_code" of a bill row: its code).
const std::pair<const char *, const char *> kFilterAliases[] = {{"bill_code", "code"}};

// A key the rows do not carry but a party they name does (a customer's region on a bill row).
struct PartyKey {
    const char *idKey;
    const char *entity;
};
const PartyKey kPartyKeys[] = {{"customer_id", "customer"}, {"supplier_id", "supplier"}, {"shop_id", "shop"},
                               {"goods_id", "goods"}};

class Query
{
public:
    Query(const json &rows, const json &body, const std::string &today, const RowsOf &rowsOf,
          const std::vector<std::string> &keywordFields, const json &sortColumns);
    bool matches(const json &row) const;
    std::vector<std::pair<std::string, int>> order() const { return m_order; }
    std::vector<std::string> unapplied() const { return m_unapplied; }
    // The fields the request asked to be left out of the rows.
    const std::vector<std::string> &hidden() const { return m_hidden; }

private:
    // Whether any row carries `field` (or, for an equality filter, its plural list).
    bool carried(const std::string &field) const { return m_columns.contains(field); }
    void addRange(DayRange range);
    // The sort on `field` that the request's `key` asks for; unapplied when no row carries it.
    void addSort(const std::string &key, const std::string &field, int dir);
    bool addDerived(const std::string &key, const json &value, const json &filter);
    bool derivedMatches(const json &row) const;

    // Without a day of its own the server answers the lenient lists: no date choices or sort
    // types, only the custom bounds, and a row without a filtered field passes. Every test runs
    // on a day; a test that asks for these says why.
    bool m_lenient = false;
    std::set<std::string> m_columns;
    std::string m_keywords;
    std::vector<DayRange> m_ranges;
    std::vector<std::pair<std::string, json>> m_equals;
    std::vector<std::pair<std::string, int>> m_order;
    std::vector<std::string> m_unapplied;
    std::vector<std::string> m_hidden;
    RowsOf m_rowsOf;
    std::vector<std::string> m_keywordFields;
    const json &m_rows;
    // "for": the ids of the source bills already taken over.
    std::optional<std::set<std::string>> m_taken;
    std::string m_takenKey = "id";
    std::string m_recvState;
    std::string m_outWarehouse;
    json m_sortColumns;
    std::string m_goodsInLines;
    // Ticked choices: the field, the values ticked, the choice list.
    std::vector<std::tuple<std::string, std::set<std::string>, const ChoiceList *>> m_choices;
    // A party's key: the ids of the parties (by the row's id key) whose value passes.
    std::vector<std::pair<std::string, std::set<std::string>>> m_partyIds;
};

Query::Query(const json &rows, const json &body, const std::string &today, const RowsOf &rowsOf,
             const std::vector<std::string> &keywordFields, const json &sortColumns)
    : m_lenient(today.empty())
    , m_rowsOf(rowsOf)
    , m_keywordFields(keywordFields)
    , m_rows(rows)
    , m_sortColumns(sortColumns.is_object() ? sortColumns : json::object())
{
    for (const auto &row : rows)
        if (row.is_object())
            for (const auto &[key, value] : row.items())
                m_columns.insert(key);
    const json filter = body.contains("filter") && body["filter"].is_object() ? body["filter"] : json::object();

    std::set<std::string> handled;
    for (const char *k : kRequestKeys)
        handled.insert(k);
    for (const ShownFigures &f : kShownFigures) {
        handled.insert(f.key);
        if (filter.contains(f.key) && filterText(filter[f.key]) == "0")
            m_hidden.insert(m_hidden.end(), f.fields.begin(), f.fields.end());
    }
    for (const auto &u : kUnsupported)
        handled.insert(u.key);

    m_keywords = trim(jsonText(filter.value("keywords", json())));
    // The header bars' periods; "" is every date and "custom" travels as its bounds. A name the
    // servers do not know restricts nothing they could say.
    if (!m_lenient && filter.contains("date_type")) {
        const std::string type = jsonText(filter["date_type"]);
        if (auto range = dateTypeRange(type, today))
            addRange(std::move(*range));
        else if (!type.empty() && type != "custom")
            m_unapplied.push_back("date_type");
    }
    for (const auto &r : kDateRanges) {
        handled.insert(r.begin);
        handled.insert(r.end);
        if (m_lenient && std::string(r.begin) != "begin_date")
            continue;
        const std::string begin = boundText(filter.value(r.begin, json()));
        const std::string end = boundText(filter.value(r.end, json()));
        if (!begin.empty() || !end.empty())
            addRange(DayRange{begin, end, r.field});
    }
    if (filter.contains("for"))
        handled.insert("exclude_" + jsonText(filter["for"]) + "_id");
    for (const auto &[key, value] : filter.items()) {
        if (key.empty() || key[0] == '_' || handled.contains(key) || meansAll(value))
            continue;
        const auto alias = std::find_if(std::begin(kFilterAliases), std::end(kFilterAliases), [&key](const auto &a) { return key == a.first; });
        if (value.is_object()) {
            // No row field equals an object: a list cannot say what it chooses.
            if (!m_columns.empty())
                m_unapplied.push_back(key);
        } else if (carried(key) || carried(key + "s"))
            m_equals.emplace_back(key, value);
        else if (alias != std::end(kFilterAliases) && carried(alias->second))
            m_equals.emplace_back(alias->second, value);
        else if (!addDerived(key, value, filter) && !m_columns.empty())
            m_unapplied.push_back(key);
    }
    // The keys the sandbox knows it cannot apply are as unapplied as unknown ones.
    for (const auto &u : kUnsupported) {
        if (!filter.contains(u.key) || meansAll(filter[u.key]) || m_columns.empty())
            continue;
        // The shop mode of the header bars: -1 every shop, 1 the self-run ones, 2 the franchised, by
        // the shop record a row names.
        if (u.key == std::string("shop_mode")) {
            const std::string mode = jsonText(filter[u.key]);
            if (mode == "-1")
                continue;
            const char *name = mode == "1" ? "自营" : mode == "2" ? "加盟" : nullptr;
            if (name && carried("shop_id") && m_rowsOf) {
                std::set<std::string> ids;
                for (const auto &shop : m_rowsOf("shop"))
                    if (shop.is_object() && jsonText(shop.value("opn_mode", json())) == name)
                        ids.insert(jsonText(shop.value("id", json())));
                m_partyIds.emplace_back("shop_id", std::move(ids));
                continue;
            }
        }
        m_unapplied.push_back(u.key);
    }

    // An order chosen on the grid's header wins over the sort type of the header bar.
    if (body.contains("orderby") && body["orderby"].is_array())
        for (const auto &o : body["orderby"])
            if (o.is_object() && o.contains("field") && intOf(o.value("order", json(0)), 0) != 0)
                addSort("orderby", jsonText(o["field"]), intOf(o["order"], 1) < 0 ? -1 : 1);
    if (!m_lenient && filter.contains("order_type") && !meansAll(filter["order_type"])) {
        // A sort type is a column and its direction ("bill_date_desc"); on rows that carry an
        // `order_type` of their own (an order's 期货, 补货) another text is that field's value.
        const std::string type = jsonText(filter["order_type"]);
        bool sort = false;
        for (const auto &[suffix, dir] : {std::pair{std::string("_desc"), -1}, std::pair{std::string("_asc"), 1}})
            if (!sort && type.size() > suffix.size() && type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0) {
                sort = true;
                if (m_order.empty())
                    addSort("order_type", type.substr(0, type.size() - suffix.size()), dir);
            }
        if (!sort && carried("order_type"))
            m_equals.emplace_back("order_type", filter["order_type"]);
        else if (!sort && !m_columns.empty())
            m_unapplied.push_back("order_type");
    }
}

bool Query::addDerived(const std::string &key, const json &value, const json &filter)
{
    if (key == "for") {
        const std::string forValue = jsonText(value);
        for (const TakenOver &t : kTakenOver) {
            if (forValue != t.forValue)
                continue;
            const std::string excludeKey = "exclude_" + forValue + "_id";
            const std::string excluded = jsonText(filter.value(excludeKey, json()));
            std::set<std::string> taken;
            for (const char *kind : t.kinds)
                for (const auto &bill : m_rowsOf ? m_rowsOf(kind) : json::array())
                    if (bill.is_object() && jsonText(bill.value("id", json())) != excluded)
                        if (const std::string id = jsonText(bill.value(t.linkKey, json())); !id.empty())
                            taken.insert(id);
            m_taken = std::move(taken);
            m_takenKey = t.sourceKey;
            return true;
        }
        return false;
    }
    for (const ChoiceList &c : kChoiceLists)
        if (key == c.key && value.is_array() && (carried(c.field) || m_columns.contains("bill_type"))) {
            std::set<std::string> ticked;
            for (const auto &v : value)
                ticked.insert(jsonText(v));
            m_choices.emplace_back(c.field, std::move(ticked), &c);
            return true;
        }
    // 收款状态: 0 未收款, 1 已收款, 2 已部分收款, 3 已全部收款.
    if (key == "recv_state" && carried("received_money") && carried("amount")) {
        m_recvState = jsonText(value);
        return m_recvState == "0" || m_recvState == "1" || m_recvState == "2" || m_recvState == "3";
    }
    // A transfer's filter page names its 调出仓库 `warehouse_id` (and its 调入仓库 `in_warehouse_id`):
    // the warehouse the goods leave.
    if (key == "warehouse_id" && carried("out_warehouse_id") && carried("in_warehouse_id")) {
        m_outWarehouse = jsonText(value);
        return true;
    }
    // A bill is of a goods when one of its lines is.
    if (key == "goods_id" && carried("detail")) {
        m_goodsInLines = jsonText(value);
        return true;
    }
    // The code or name of a bill or record the row names by id ("purchase_code" of the purchase
    // order of "purchase_id"), where the row does not carry it itself.
    for (const std::string suffix : {"_code", "_name"}) {
        if (key.size() <= suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0 || !m_rowsOf)
            continue;
        const std::string prefix = key.substr(0, key.size() - suffix.size());
        if (!carried(prefix + "_id"))
            continue;
        // A name sent beside its id (a picked party) is the id's: the id applies.
        if (filter.contains(prefix + "_id") && !meansAll(filter[prefix + "_id"]))
            return true;
        const std::string field = suffix.substr(1);
        bool known = false;
        std::set<std::string> ids;
        for (const auto &other : m_rowsOf(prefix)) {
            if (!other.is_object() || !other.contains(field))
                continue;
            known = true;
            if (valueMatches(field, other[field], value))
                ids.insert(jsonText(other.value("id", json())));
        }
        if (known) {
            m_partyIds.emplace_back(prefix + "_id", std::move(ids));
            return true;
        }
    }
    for (const PartyKey &p : kPartyKeys) {
        if (!carried(p.idKey) || !m_rowsOf)
            continue;
        const json parties = m_rowsOf(p.entity);
        bool known = false;
        std::set<std::string> ids, all;
        for (const auto &party : parties) {
            if (!party.is_object() || !party.contains(key))
                continue;
            known = true;
            all.insert(jsonText(party.value("id", json())));
            if (valueMatches(key, party[key], value))
                ids.insert(jsonText(party.value("id", json())));
        }
        // Rows that name parties the data does not hold (a report's own sample rows) cannot be
        // told apart by them.
        bool named = false;
        for (const auto &row : m_rows)
            named = named || (row.is_object() && all.contains(jsonText(row.value(p.idKey, json()))));
        if (known && named) {
            m_partyIds.emplace_back(p.idKey, std::move(ids));
            return true;
        }
    }
    return false;
}

bool Query::derivedMatches(const json &row) const
{
    if (m_taken) {
        if (m_taken->contains(jsonText(row.value(m_takenKey, json()))) || filterText(row.value("finished", json())) == "1"
            || filterText(row.value("canceled", json())) == "1")
            return false;
    }
    if (!m_recvState.empty()) {
        // Received in full: nothing left to collect, as the bill's row state and its 收尾款 count it
        // (its round-off written off; the express fee is owed on top, not waited for).
        const double received = row.value("received_money", json(0)).is_number() ? row["received_money"].get<double>() : 0;
        const bool none = received == 0;
        const bool all = !none && restCents(row, "received_money") <= 0;
        if ((m_recvState == "0" && !none) || (m_recvState == "1" && none) || (m_recvState == "2" && (none || all))
            || (m_recvState == "3" && !all))
            return false;
    }
    if (!m_outWarehouse.empty() && jsonText(row.value("out_warehouse_id", json())) != m_outWarehouse)
        return false;
    if (!m_goodsInLines.empty()) {
        bool any = false;
        if (row.contains("detail") && row["detail"].is_array())
            for (const auto &line : row["detail"])
                any = any || (line.is_object() && jsonText(line.value("id", line.value("goods_id", json()))) == m_goodsInLines);
        if (!any)
            return false;
    }
    for (const auto &[field, ticked, list] : m_choices) {
        const std::string v = jsonText(row.value(field, json()));
        if (!ticked.contains(v) && !(ticked.contains(kOtherChoice) && !list->named.contains(v)))
            return false;
    }
    for (const auto &[idKey, ids] : m_partyIds)
        if (!ids.contains(jsonText(row.value(idKey, json()))))
            return false;
    return true;
}

void Query::addRange(DayRange range)
{
    if (carried(range.field))
        m_ranges.push_back(std::move(range));
}

void Query::addSort(const std::string &key, const std::string &field, int dir)
{
    const std::string column = m_sortColumns.contains(field) ? jsonText(m_sortColumns[field]) : field;
    if (carried(column))
        m_order.emplace_back(column, dir);
    else if (!m_lenient && !m_columns.empty())
        m_unapplied.push_back(key + " " + field);
}

bool Query::matches(const json &row) const
{
    if (!row.is_object())
        return false;
    if (!m_keywords.empty() && !keywordsMatch(row, m_keywords, m_keywordFields))
        return false;
    if (!derivedMatches(row))
        return false;
    for (const auto &r : m_ranges) {
        const auto it = row.find(r.field);
        const std::string day = it == row.end() ? std::string() : jsonText(*it).substr(0, 10);
        if (!parseDay(day)) {
            if (m_lenient)
                continue;
            return false;
        }
        if ((!r.begin.empty() && day < r.begin) || (!r.end.empty() && day > r.end))
            return false;
    }
    for (const auto &[key, want] : m_equals) {
        if (const auto it = row.find(key); it != row.end()) {
            if (!valueMatches(key, *it, want))
                return false;
            continue;
        }
        // A key whose plural names a list on the row ("barcode" and "barcodes") matches an
        // entry of the list exactly: the entry itself or its own value of the key.
        const auto list = row.find(key + "s");
        if (list == row.end() || !list->is_array()) {
            if (m_lenient)
                continue;
            return false;
        }
        bool any = false;
        for (const auto &entry : *list) {
            const std::string have = filterText(entry.is_object() ? entry.value(key, json()) : entry);
            if (want.is_array())
                for (const auto &w : want)
                    any = any || filterText(w) == have;
            else
                any = any || filterText(want) == have;
        }
        if (!any)
            return false;
    }
    return true;
}

} // namespace

std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

int intOf(const json &v, int def)
{
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.get<int>();
    if (v.is_number_float())
        return static_cast<int>(v.get<double>());
    if (v.is_string()) {
        try {
            return std::stoi(v.get<std::string>());
        } catch (...) {
            return def;
        }
    }
    return def;
}

std::string localToday()
{
    return localNow().substr(0, 10);
}

const std::vector<UnsupportedFilter> &unsupportedFilters()
{
    return kUnsupported;
}

QueryResult queryRows(const json &rows, const json &body, const std::string &today, const RowsOf &rowsOf,
                      const std::vector<std::string> &keywordFields, const json &sortColumns, ListOrder listOrder)
{
    QueryResult result;
    if (!rows.is_array())
        return result;
    json asked = body.is_object() ? body : json::object();
    // A server that does not apply "orderby" takes it without a word.
    if (listOrder == ListOrder::IgnoresOrderBy)
        asked.erase("orderby");
    const Query query(rows, asked, today, rowsOf, keywordFields, sortColumns);
    result.unapplied = query.unapplied();
    std::sort(result.unapplied.begin(), result.unapplied.end());
    result.unapplied.erase(std::unique(result.unapplied.begin(), result.unapplied.end()), result.unapplied.end());
    std::vector<json> kept;
    for (const auto &row : rows)
        if (query.matches(row))
            kept.push_back(row);
    const auto order = query.order();
    if (!order.empty())
        std::stable_sort(kept.begin(), kept.end(), [&order, listOrder](const json &a, const json &b) {
            for (const auto &[field, dir] : order) {
                const json x = a.value(field, json()), y = b.value(field, json());
                const int c = listOrder == ListOrder::IdsAsText && isIdKey(field) ? jsonText(x).compare(jsonText(y))
                                                                                   : compareValues(x, y);
                if (c != 0)
                    return dir > 0 ? c < 0 : c > 0;
            }
            return false;
        });
    for (json &row : kept)
        for (const std::string &f : query.hidden())
            row.erase(f);
    result.rows = json(kept);
    return result;
}

} // namespace sandbox
