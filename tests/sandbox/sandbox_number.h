#pragma once
// The one reader of "a number or a numeric text" in the sandbox: the servers keep their figures
// as numbers and take a decimal text ("12.5", "-3", ids such as "17") where a number goes. Read
// the same in every locale: a demo run under a comma-decimal locale still reads "12.5" as 12.5.
#include <nlohmann/json.hpp>

#include <optional>

namespace sandbox {

// The number a value holds: a JSON number, or a text of nothing but a decimal number (an optional
// minus, digits, at most one point); none for anything else ("", "abc", "1e12", "+5", " 5").
std::optional<double> numberIn(const nlohmann::ordered_json &v);
// The same, 0 where the value holds none.
double numberOf(const nlohmann::ordered_json &v);
// Whether a flag is set: true, a number other than 0, or the text "1" or "true".
bool truthy(const nlohmann::ordered_json &v);

} // namespace sandbox
