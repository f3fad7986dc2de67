#pragma once
// Fixed replies that vary with the request: a configured reply of the form
//   {"__cases__": [{"when": {"date_type": "today", "shop_mode": 1}, "data": ...}, ...],
//    "__default__": ...}
// answers with the data of the first case whose "when" entries all equal the request body's
// values (a key absent from the body matches null), else with "__default__" (none: no data).
// With "__fallthrough__": true a request that no case matches gets the generic answer instead
// (a template for one request, the stored rows for all others). Any other configured reply is
// answered as it is.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sandbox {

bool isVaryingReply(const nlohmann::ordered_json &config);
bool varyingFallsThrough(const nlohmann::ordered_json &config, const nlohmann::ordered_json &body);
nlohmann::ordered_json varyingReply(const nlohmann::ordered_json &config, const nlohmann::ordered_json &body);
// The keys of the request a configured reply answers by: those the matching case compares; where
// no case matches, the default answers every other value of the keys its cases compare (all of
// them); none for a reply without cases.
std::vector<std::string> keysAnsweredBy(const nlohmann::ordered_json &config, const nlohmann::ordered_json &body);

} // namespace sandbox
