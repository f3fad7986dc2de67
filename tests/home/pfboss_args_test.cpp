// The wholesale owner's dashboard: request filter, url arguments and the refresh interval.
#include "utils/home/pfboss_args.h"

#include <gtest/gtest.h>

namespace {
const QDate kBegin(2024, 5, 1), kEnd(2024, 5, 31);
// The filter items with a customer picked. Item 1 is the customer filter: its currentId and name
// end up as customer_id and customer_name in the request.
QList<PfBossFilterItem> withCustomer()
{
    auto items = pfbossFilterItems();
    items[1].currentId = "c1";
    items[1].name = "A";
    return items;
}
} // namespace

TEST(PfBossArgs, RequestFilter)
{
    // With no customer picked the two customer keys are left out altogether, while state is sent
    // with its preset "1". A single day is sent as equal begin and end dates.
    EXPECT_EQ(pfbossFilter(pfbossFilterItems(), kBegin, kBegin, false),
              Row::parse(R"({"begin_date": "2024-05-01", "end_date": "2024-05-01", "date_type": "custom", "date_type_name": "自定义", "state": "1"})"));
    // The last argument drops the date part: both dates and both date_type keys disappear,
    // although a range is passed in.
    EXPECT_EQ(pfbossFilter(withCustomer(), kBegin, kEnd, true), Row::parse(R"({"customer_id": "c1", "customer_name": "A", "state": "1"})"));
}

TEST(PfBossArgs, UrlArgumentsTable)
{
    struct C {
        const char *name;
        bool customer;
        const char *target;
        const char *want;
    };
    // Each result adds auto_reload to the request filter. With v2params, date_range names the
    // field that receives the range, here bill_date, and the customer flag fills the customers
    // list; filterText joins both, as in "日期:2024-05-01至2024-05-31;客户:A". Without a picked
    // customer, filterSelectedDatas stays as an empty object. Without date_range neither selection
    // object is built and filterText is empty, even with a customer picked.
    const C cases[] = {
        {"route, no dates", true, R"({"url": "/r", "ignore_date_filter": true})",
         R"({"customer_id": "c1", "customer_name": "A", "state": "1", "auto_reload": true})"},
        {"v2params with date and customer", true,
         R"({"v2params": {"date_range": "bill_date", "customer_id": true, "customer_id-label": "客户"}})",
         R"({"customer_id": "c1", "customer_name": "A", "begin_date": "2024-05-01", "end_date": "2024-05-31", "date_type": "custom",
             "date_type_name": "自定义", "state": "1", "auto_reload": true,
             "filterCustomSelectedDatas": {"base": {"bill_date": {"dtype": 9, "start": "2024-05-01", "end": "2024-05-31"}}},
             "filterSelectedDatas": {"customers": [{"id": "c1", "name": "A"}]}, "filterText": "日期:2024-05-01至2024-05-31;客户:A"})"},
        {"customer on all", false, R"({"v2params": {"date_range": "bill_date", "customer_id": true, "customer_id-label": "客户"}})",
         R"({"begin_date": "2024-05-01", "end_date": "2024-05-31", "date_type": "custom", "date_type_name": "自定义", "state": "1",
             "auto_reload": true, "filterCustomSelectedDatas": {"base": {"bill_date": {"dtype": 9, "start": "2024-05-01", "end": "2024-05-31"}}},
             "filterSelectedDatas": {}, "filterText": "日期:2024-05-01至2024-05-31"})"},
        {"v2params without date_range", true, R"({"v2params": {"customer_id": true}})",
         R"({"customer_id": "c1", "customer_name": "A", "begin_date": "2024-05-01", "end_date": "2024-05-31", "date_type": "custom",
             "date_type_name": "自定义", "state": "1", "auto_reload": true, "filterText": ""})"},
    };
    for (const auto &c : cases) {
        const auto items = c.customer ? withCustomer() : pfbossFilterItems();
        EXPECT_EQ(pfbossUrlArguments(items, kBegin, kEnd, Row::parse(c.target)), Row::parse(c.want)) << c.name;
    }
}

TEST(PfBossArgs, WebUrlsAndInterval)
{
    EXPECT_TRUE(pfbossIsWebUrl("https://x.test/a"));
    EXPECT_TRUE(pfbossIsWebUrl("http://x"));
    // Only http and https count as web URLs. An app route or another scheme such as file does not.
    EXPECT_FALSE(pfbossIsWebUrl("/client_rpt_x"));
    EXPECT_FALSE(pfbossIsWebUrl("file:///etc/passwd"));
    // Numbers and whole-number texts are raised to at least 5, so 3 and "0" both give 5 while 30
    // and "12" stay. A missing value or a text that is no whole number, such as "1.5", gives the
    // default 10.
    const std::vector<std::pair<Row, int>> intervals = {{Row(), 10}, {Row(3), 5}, {Row(30), 30}, {Row("0"), 5}, {Row("12"), 12},
                                                         {Row(""), 10}, {Row("1.5"), 10}};
    for (const auto &[in, want] : intervals)
        EXPECT_EQ(pfbossInterval(in), want) << in.dump();
}
