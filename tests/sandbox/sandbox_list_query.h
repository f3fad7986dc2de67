#pragma once
// How every generic list reads a list request: which filter keys are date ranges over which row
// field, which compare a row's value, how the sort type and "orderby" order the rows. Declared
// once for all lists (fixed, server-configured and report lists alike), not per list.
#include "sandbox/sandbox_reply.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// "yyyy-MM-dd" of the machine's local date.
std::string localToday();

// A day written "yyyy-MM-dd…" (a time after it is ignored); none for any other text.
std::optional<std::chrono::year_month_day> parseDay(const std::string &text);
// "yyyy-MM-dd" of `d`.
std::string dayText(const std::chrono::year_month_day &d);
// "yyyy-MM-dd" of the day `days` after `d` (before it when negative).
std::string shifted(const std::chrono::year_month_day &d, int days);

// The first and last day ("yyyy-MM-dd") of a period the header bars name around `today`:
// "today", "yesterday", "7days" (the last seven days), "week" (from Monday), "month", "year",
// "quarter" (the calendar quarter, which a route may hand a list); none for another name.
std::optional<std::pair<std::string, std::string>> namedPeriod(const std::string &type, const std::string &today);

// A number the client may send as a number or as its text; `def` when it is neither.
int intOf(const json &v, int def);
// The text without the blanks around it.
std::string trim(const std::string &s);

// The filter keys the sandbox cannot apply although the servers do, with the reason; they
// restrict nothing. A test or a demo screen that relies on one of them cannot pass here.
struct UnsupportedFilter {
    const char *key;
    const char *reason;
};
const std::vector<UnsupportedFilter> &unsupportedFilters();

// The rows of another entity (the bills that take a source bill over, the parties a row names).
using RowsOf = std::function<json(const std::string &entity)>;

// The rows of `rows` that the request `body` asks for ("filter", "orderby"), in its order.
// `today` ("yyyy-MM-dd") is the server's day that "date_type" counts from; without one the
// lists are lenient: no date choices, no sort types, only the header bar's custom bounds, and a
// row without a filtered field passes (a test that asks for that says why).
struct QueryResult {
    json rows = json::array();
    // The filter keys of the request the sandbox could not apply (none of the rows' fields, no
    // key it knows how to read): a request with one fails, as the test relies on a filter
    // nothing applies.
    std::vector<std::string> unapplied;
};
// `keywordFields`: the fields "keywords" searches (what the list's search hint names: a bill's
// number and its parties' codes and names); empty: every text of the row. `sortColumns`: the
// list's own {sort column: row field}, where its rows keep what a sort names under another name.
// `order`: how the server orders what the request asks for (see ListOrder).
QueryResult queryRows(const json &rows, const json &body, const std::string &today, const RowsOf &rowsOf,
                      const std::vector<std::string> &keywordFields = {}, const json &sortColumns = json(),
                      ListOrder order = ListOrder::AsAsked);

} // namespace sandbox
