#pragma once
// The customers a wholesale bill's customer picker ("/customer_list") may answer, and what the
// bill then holds: her name (the abbreviation when the client shows abbreviations and she has
// one), her discount, and her salesman, the bill's own (周三, S1, the user's) kept when she has
// none. The order, outbound and return editor tests run their page through these cases.
#include "common/json_text.h"
#include "common/recording_navigator.h"
#include "common/test_support.h"
#include "utils/row.h"
#include "utils/session/client_config.h"

#include <gtest/gtest.h>

#include <vector>

struct CustomerPickCase {
    bool abbrevAsName;
    const char *picked;
    const char *name;
    double discount;
    const char *salesmanId;
    const char *salesmanName;
};

inline const std::vector<CustomerPickCase> &customerPickCases()
{
    static const std::vector<CustomerPickCase> cases = {
        {true, R"({"id": "C3", "name": "宁波潮流服饰", "abbrev": "潮流", "discount": 0.7, "salesman_id": "S5", "salesman_name": "赵六"})",
         "潮流", 0.7, "S5", "赵六"},
        {false, R"({"id": "C3", "name": "宁波潮流服饰", "abbrev": "潮流", "discount": 0.7, "salesman_id": "S5", "salesman_name": "赵六"})",
         "宁波潮流服饰", 0.7, "S5", "赵六"},
        {true, R"({"id": "C4", "name": "温州鞋城", "abbrev": "", "discount": 0.8, "salesman_id": ""})", "温州鞋城", 0.8, "S1", "周三"},
    };
    return cases;
}

// The bill after the pick of `c`.
inline void expectCustomerTaken(const Row &bill, const CustomerPickCase &c)
{
    const Row picked = testsupport::jsonRow(c.picked);
    EXPECT_EQ(bill["customer_id"], picked["id"]);
    EXPECT_EQ(rowText(bill, "customer_name"), QString::fromUtf8(c.name));
    EXPECT_EQ(bill["customer_discount"], c.discount);
    EXPECT_EQ(rowText(bill, "salesman_id"), QString::fromUtf8(c.salesmanId));
    EXPECT_EQ(rowText(bill, "salesman_name"), QString::fromUtf8(c.salesmanName));
}

// Picks each case's customer on a new bill of `PageState` (opened by `openNew`) and checks what the
// bill then holds, and that the pick changed it.
template <class PageState, class OpenNew>
void expectEveryCustomerPickTaken(RecordingNavigator &nav, OpenNew openNew)
{
    for (const CustomerPickCase &c : customerPickCases()) {
        SCOPED_TRACE(c.picked);
        ClientConfig::customerAbbrevAsName = c.abbrevAsName;
        PageState page;
        openNew(page);
        page.dataChanged = false;
        nav.clear();
        nav.scriptResult(testsupport::jsonRow(c.picked));
        testsupport::runTask(page.selectCustomer());
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/customer_list");
        expectCustomerTaken(page.dataItem, c);
        EXPECT_TRUE(page.dataChanged);
    }
    ClientConfig::customerAbbrevAsName = false;
}
