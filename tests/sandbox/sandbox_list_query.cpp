#include "sandbox/sandbox_list_query.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

namespace sandbox {

namespace {

namespace ch = std::chrono;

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

const std::vector<UnsupportedFilter> kUnsupported = {
    {"shop_mode", "rows do not say whether their shop is self-run or a franchise"},
    {"audited_begin", "rows carry no audit date"},
    {"audited_end", "rows carry no audit date"},
};

// A sort type ("bill_date_desc") or an order entry names the servers' sort column; where the
// sandbox's rows carry that value under the name their list shows, the sort reads that one.
const std::pair<const char *, const char *> kSortAliases[] = {
    {"bill_code", "code"},       {"goods_code", "code"},        {"goods_name", "name"},
    {"sales_amount", "amount"},  {"amount", "sales_amount"},    {"quantity", "sales_quantity"},
    {"sales_quantity", "quantity"}, {"stock", "stock_quantity"}, {"brand", "brand_name"},
    {"goods", "goods_code"},
};

// ---- dates

std::optional<ch::year_month_day> parseDay(const std::string &text)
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

struct DayRange {
    std::string begin; // "" open
    std::string end;
    std::string field;
};

// The days of a named period; nullopt for "" (all dates), "custom" (its bounds travel as
// begin_date and end_date) and names the sandbox does not know.
std::optional<DayRange> dateTypeRange(const std::string &type, const std::string &today)
{
    const auto t = parseDay(today);
    if (!t)
        return std::nullopt;
    if (type == "today")
        return DayRange{today, today, kDateTypeField};
    if (type == "yesterday")
        return DayRange{shifted(*t, -1), shifted(*t, -1), kDateTypeField};
    if (type == "7days")
        return DayRange{shifted(*t, -6), today, kDateTypeField};
    if (type == "week") {
        // Weeks start on Monday.
        const int sinceMonday = int((ch::weekday(ch::sys_days(*t)).c_encoding() + 6) % 7);
        return DayRange{shifted(*t, -sinceMonday), shifted(*t, 6 - sinceMonday), kDateTypeField};
    }
    if (type == "month")
        return DayRange{dayText(t->year() / t->month() / 1), dayText(t->year() / t->month() / ch::last), kDateTypeField};
    if (type == "year")
        return DayRange{dayText(t->year() / 1 / 1), dayText(t->year() / 12 / 31), kDateTypeField};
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

std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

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

bool keywordsMatch(const json &row, const std::string &keywords)
{
    const std::string needle = lower(keywords);
    auto hit = [&needle](const json &v) {
        return v.is_string() && lower(v.get<std::string>()).find(needle) != std::string::npos;
    };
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
bool meansAll(const json &v)
{
    if (v.is_null() || v.is_object())
        return true;
    if (v.is_array())
        return v.empty();
    const std::string t = filterText(v);
    return t.empty() || t == kAllChoice;
}

// Orders numbers numerically, everything else by text; null sorts first.
int compareValues(const json &a, const json &b)
{
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const std::string x = jsonText(a), y = jsonText(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- the query

class Query
{
public:
    Query(const json &rows, const json &body, const std::string &today);
    bool matches(const json &row) const;
    std::vector<std::pair<std::string, int>> order() const { return m_order; }

private:
    // Whether any row carries `field` (or, for an equality filter, its plural list).
    bool carried(const std::string &field) const { return m_columns.contains(field); }
    void addRange(DayRange range);
    void addSort(const std::string &field, int dir);

    // Without a day of its own the server keeps the lenient lists that older fixtures were
    // written for: no date choices or sort types, only the custom bounds, and a row without a
    // filtered field passes.
    bool m_lenient = false;
    std::set<std::string> m_columns;
    std::string m_keywords;
    std::vector<DayRange> m_ranges;
    std::vector<std::pair<std::string, json>> m_equals;
    std::vector<std::pair<std::string, int>> m_order;
};

Query::Query(const json &rows, const json &body, const std::string &today)
    : m_lenient(today.empty())
{
    for (const auto &row : rows)
        if (row.is_object())
            for (const auto &[key, value] : row.items())
                m_columns.insert(key);
    const json filter = body.contains("filter") && body["filter"].is_object() ? body["filter"] : json::object();

    std::set<std::string> handled;
    for (const char *k : kRequestKeys)
        handled.insert(k);
    for (const auto &u : kUnsupported)
        handled.insert(u.key);

    m_keywords = trim(jsonText(filter.value("keywords", json())));
    if (!m_lenient && filter.contains("date_type"))
        if (auto range = dateTypeRange(jsonText(filter["date_type"]), today))
            addRange(std::move(*range));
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
    for (const auto &[key, value] : filter.items()) {
        if (key.empty() || key[0] == '_' || handled.contains(key) || meansAll(value))
            continue;
        // A key that names no field of these rows is not a column of this list: the servers
        // pass over filter keys a list does not define.
        if (carried(key) || carried(key + "s"))
            m_equals.emplace_back(key, value);
    }

    // An order chosen on the grid's header wins over the sort type of the header bar.
    if (body.contains("orderby") && body["orderby"].is_array())
        for (const auto &o : body["orderby"])
            if (o.is_object() && o.contains("field") && intOf(o.value("order", json(0)), 0) != 0)
                addSort(jsonText(o["field"]), intOf(o["order"], 1) < 0 ? -1 : 1);
    if (!m_lenient && m_order.empty() && filter.contains("order_type")) {
        const std::string type = jsonText(filter["order_type"]);
        for (const auto &[suffix, dir] : {std::pair{std::string("_desc"), -1}, std::pair{std::string("_asc"), 1}})
            if (type.size() > suffix.size() && type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0)
                addSort(type.substr(0, type.size() - suffix.size()), dir);
    }
}

void Query::addRange(DayRange range)
{
    if (carried(range.field))
        m_ranges.push_back(std::move(range));
}

void Query::addSort(const std::string &field, int dir)
{
    if (carried(field)) {
        m_order.emplace_back(field, dir);
        return;
    }
    for (const auto &[name, alias] : kSortAliases)
        if (!m_lenient && field == name && carried(alias)) {
            m_order.emplace_back(alias, dir);
            return;
        }
}

bool Query::matches(const json &row) const
{
    if (!row.is_object())
        return false;
    if (!m_keywords.empty() && !keywordsMatch(row, m_keywords))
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

json queryRows(const json &rows, const json &body, const std::string &today)
{
    if (!rows.is_array())
        return json::array();
    const Query query(rows, body.is_object() ? body : json::object(), today);
    std::vector<json> kept;
    for (const auto &row : rows)
        if (query.matches(row))
            kept.push_back(row);
    const auto order = query.order();
    if (!order.empty())
        std::stable_sort(kept.begin(), kept.end(), [&order](const json &a, const json &b) {
            for (const auto &[field, dir] : order) {
                const int c = compareValues(a.value(field, json()), b.value(field, json()));
                if (c != 0)
                    return dir > 0 ? c < 0 : c > 0;
            }
            return false;
        });
    return json(kept);
}

} // namespace sandbox
