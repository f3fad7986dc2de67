#pragma once
// The goods picker's arguments as a bill hands them over, compared by key: every key and value the
// test states, nothing more, in any order (the lines handed along and the token of the bill's entry
// check, which names a check only while the picker is open, left out).
#include "common/recording_navigator.h"
#include "common/test_support.h"
#include "utils/row.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

inline nlohmann::json pickerArgsByKey(const Row &args)
{
    nlohmann::json byKey = nlohmann::json::parse(args.dump());
    byKey.erase("selectedDatasMap");
    byKey.erase("_entryCheck");
    return byKey;
}

inline nlohmann::json pickerArgsByKey(const char *stated)
{
    return nlohmann::json::parse(stated);
}

// What a bill just opened hands the goods picker when 添加货品 is tapped: one push of
// "/client_bill_select_goods", its arguments by key (null when no picker, or another page, opened).
template <class PageState>
nlohmann::json pickerArgsHandedBy(PageState &page, RecordingNavigator &nav)
{
    nav.clear();
    nav.scriptResult(std::nullopt);
    testsupport::runTask(page.selectAddGoods());
    EXPECT_EQ(nav.calls().size(), 1u);
    if (nav.calls().size() != 1u || nav.calls()[0].route != "/client_bill_select_goods") {
        ADD_FAILURE() << "the goods picker did not open";
        return nullptr;
    }
    return pickerArgsByKey(nav.calls()[0].args);
}
