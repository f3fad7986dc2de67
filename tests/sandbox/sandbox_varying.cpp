/*
 * Chooses a configured reply by comparing the request body with its cases in list order. The
 * reply, the fall-through test and the key listing share one matcher, so they agree on which case
 * applies. Nothing is kept between calls.
 */
#include "sandbox/sandbox_varying.h"

#include <algorithm>

namespace sandbox {

bool isVaryingReply(const nlohmann::ordered_json &config)
{
    return config.is_object() && (config.contains("__cases__") || config.contains("__default__"));
}

namespace {

// The result points into config, so config must outlive it unchanged.
const nlohmann::ordered_json *matchingCase(const nlohmann::ordered_json &config, const nlohmann::ordered_json &body)
{
    if (!config.is_object() || !config.contains("__cases__") || !config["__cases__"].is_array())
        return nullptr;
    const nlohmann::ordered_json &cases = config["__cases__"];
    for (const auto &c : cases) {
        if (!c.is_object() || !c.contains("when") || !c["when"].is_object())
            continue;
        bool match = true;
        // An empty "when" compares nothing and matches every body, hiding the cases after it.
        for (const auto &[key, want] : c["when"].items()) {
            // A body that is not an object reads as null for every key. Types count: the string
            // "1" does not equal the number 1.
            const nlohmann::ordered_json got = body.is_object() && body.contains(key) ? body[key] : nlohmann::ordered_json();
            if (got != want) {
                match = false;
                break;
            }
        }
        if (match)
            return &c;
    }
    return nullptr;
}

} // namespace

bool varyingFallsThrough(const nlohmann::ordered_json &config, const nlohmann::ordered_json &body)
{
    return config.is_object() && config.value("__fallthrough__", false) == true && !matchingCase(config, body);
}

nlohmann::ordered_json varyingReply(const nlohmann::ordered_json &config, const nlohmann::ordered_json &body)
{
    if (const nlohmann::ordered_json *c = matchingCase(config, body))
        return c->value("data", nlohmann::ordered_json());
    // Needs config to be an object, as isVaryingReply checks: value() throws on other types.
    return config.value("__default__", nlohmann::ordered_json());
}

std::vector<std::string> keysAnsweredBy(const nlohmann::ordered_json &config, const nlohmann::ordered_json &body)
{
    std::vector<std::string> keys;
    if (const nlohmann::ordered_json *c = matchingCase(config, body)) {
        for (const auto &[key, want] : (*c)["when"].items())
            keys.push_back(key);
    } else if (config.is_object() && config.contains("__default__") && config.contains("__cases__") && config["__cases__"].is_array()) {
        // Collects each key once, in first-seen order: cases on {a, b} and {b, c} give a, b, c.
        for (const auto &c : config["__cases__"])
            if (c.is_object() && c.contains("when") && c["when"].is_object())
                for (const auto &[key, want] : c["when"].items())
                    if (std::find(keys.begin(), keys.end(), key) == keys.end())
                        keys.push_back(key);
    }
    return keys;
}

} // namespace sandbox
