#pragma once
// The goods picker's arguments as a bill hands them over, compared by key: every key and value the
// test states, nothing more, in any order (the lines handed along left out).
#include "utils/row.h"

#include <nlohmann/json.hpp>

#include <string>

inline nlohmann::json pickerArgsByKey(const Row &args)
{
    nlohmann::json byKey = nlohmann::json::parse(args.dump());
    byKey.erase("selectedDatasMap");
    return byKey;
}

inline nlohmann::json pickerArgsByKey(const char *stated)
{
    return nlohmann::json::parse(stated);
}
