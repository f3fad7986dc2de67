// The clerk picker of the retail sale by layout: narrow lists the clerks of the bill's shop and
// closes on a tap; wide lists every clerk in pick-and-confirm form, where confirming with no clerk
// marked empties the bill's clerk.
#include "retail_fixture.h"

TEST_F(RetailTest, TheClerkPickerDiffersByLayout)
{
    struct Case {
        const char *name;
        int width;
        std::optional<Row> answer;
        const char *filter;
        int selectType;
        const char *clerkId, *clerkName; // afterwards
    };
    const Case cases[] = {
        {"narrow, a clerk tapped", 500, Row::parse(R"({"id": "2", "name": "王小燕"})"), R"({"state": 1, "shop_id": "1"})", 0, "2",
         "王小燕"},
        {"narrow, backed out", 500, std::nullopt, R"({"state": 1, "shop_id": "1"})", 0, "1", "周一鸣"},
        {"wide, a clerk confirmed", 1000, Row::parse(R"({"id": "3", "name": "林晓"})"), R"({"state": 1})", 1, "3", "林晓"},
        {"wide, confirmed with none marked", 1000, Row::object(), R"({"state": 1})", 1, "", ""},
        {"wide, backed out", 1000, std::nullopt, R"({"state": 1})", 1, "1", "周一鸣"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})"),
                             c.width);
        // The header is redrawn a turn after the state turns editable: tap the field once it takes taps.
        ASSERT_TRUE(waitFor([&] {
            QWidget *field = page->headerControl("salesman_id");
            return page->state()->editable && field && field->isEnabled();
        }));
        nav.clear();
        nav.scriptResult(c.answer);
        page->state()->dataChanged = false;
        QTest::mouseClick(page->headerControl("salesman_id"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        testsupport::spin(50);
        const auto &call = nav.calls()[0];
        EXPECT_EQ(call.route, "/client_salesman_list");
        EXPECT_EQ(call.args["filter"], Row::parse(c.filter));
        EXPECT_EQ(rowInt(call.args, "selectType"), c.selectType);
        EXPECT_EQ(call.args["selectedItems"], Row::parse(R"(["1"])"));
        EXPECT_EQ(rowText(page->state()->dataItem, "salesman_id"), c.clerkId);
        EXPECT_EQ(rowText(page->state()->dataItem, "salesman_name"), c.clerkName);
        EXPECT_EQ(page->state()->dataChanged, c.answer.has_value());
    }
}
