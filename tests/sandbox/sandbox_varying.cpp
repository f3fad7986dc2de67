#include "sandbox/sandbox_varying.h"

namespace sandbox {

bool isVaryingReply(const nlohmann::ordered_json &config)
{
    return config.is_object() && (config.contains("__cases__") || config.contains("__default__"));
}

nlohmann::ordered_json varyingReply(const nlohmann::ordered_json &config, const nlohmann::ordered_json &body)
{
    const nlohmann::ordered_json cases = config.value("__cases__", nlohmann::ordered_json::array());
    for (const auto &c : cases) {
        if (!c.is_object() || !c.contains("when") || !c["when"].is_object())
            continue;
        bool match = true;
        for (const auto &[key, want] : c["when"].items()) {
            const nlohmann::ordered_json got = body.is_object() && body.contains(key) ? body[key] : nlohmann::ordered_json();
            if (got != want) {
                match = false;
                break;
            }
        }
        if (match)
            return c.value("data", nlohmann::ordered_json());
    }
    return config.value("__default__", nlohmann::ordered_json());
}

} // namespace sandbox
