/*
 * Reads JSON values leniently as numbers or flags, so that a value sent as text such as "12.50"
 * counts like the number itself.
 */
#include "sandbox/sandbox_number.h"

#include <charconv>
#include <string>
#include <system_error>

namespace sandbox {

std::optional<double> numberIn(const nlohmann::ordered_json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (!v.is_string())
        return std::nullopt;
    const std::string &t = v.get_ref<const std::string &>();
    // Longer texts are codes (a barcode of digits), compared as texts.
    if (t.empty() || t.size() > 30)
        return std::nullopt;
    std::size_t i = t[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    // Admits plain decimals only: from_chars alone would also take "1e5", "inf" and "nan".
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digits = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // "-", "." and "-." pass the loop without a digit.
    if (!digits)
        return std::nullopt;
    double out = 0;
    const char *end = t.data() + t.size();
    const auto [at, ec] = std::from_chars(t.data(), end, out);
    if (ec != std::errc() || at != end)
        return std::nullopt;
    return out;
}

// A result of 0 may also mean "not a number"; numberIn tells the two apart.
double numberOf(const nlohmann::ordered_json &v)
{
    return numberIn(v).value_or(0);
}

bool truthy(const nlohmann::ordered_json &v)
{
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return v.get<double>() != 0;
    // Text is matched exactly, so the number 2 is true but the text "2" is false.
    if (v.is_string())
        return v.get<std::string>() == "1" || v.get<std::string>() == "true";
    return false;
}

} // namespace sandbox
