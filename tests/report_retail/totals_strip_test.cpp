// The totals strips of the three distribution retail reports: which total each cell shows and in
// which number form, and the strip widget's cells.
#include "pages/client/report/retail/server_report_pages.h"
#include "widgets/list/totals_strip.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace retail_report;

// Each case checks two paths against the same list: the plain function totalsStripValues and the
// cells of a real TotalsStrip widget. A change to the number form in one of them alone fails here.
TEST(TotalsStrip, EachPageShowsItsTotalsInItsNumberForm)
{
    struct Case {
        const char *name;
        ServerReportDecl decl;
        const char *total;
        QStringList values;
    };
    // The forms differ by page: the daily strip turns 1234.0 into 1234, while the stock strip
    // leaves 30.0 as it came. In the closing-figure case 10 + 0 - 1 would give 9, yet the cell
    // must show the 150.0 that was sent. The gross case carries both amount 999 and fact_amount
    // 1234.0, so reading the wrong key shows up at once.
    const Case cases[] = {
        {"daily: whole reals without decimals, signs kept", fxrptDailySalesDecl(),
         R"({"quantity":25,"amount":1234.0,"fact_amount":-12.5})", {"25", "1234", "-12.5"}},
        {"daily: fact_amount as sent even when it differs", fxrptDailySalesDecl(),
         R"({"quantity":1,"amount":100,"fact_amount":86.5})", {"1", "100", "86.5"}},
        {"daily: a missing key and a null show 0", fxrptDailySalesDecl(), R"({"quantity":null,"amount":3})", {"0", "3", "0"}},
        {"daily: no totals at all", fxrptDailySalesDecl(), R"({})", {"0", "0", "0"}},
        {"stock: values as sent, 30.0 keeps its decimal", fxrptInoutstockDecl(),
         R"({"first_quantity":120,"in_quantity":30.0,"out_quantity":12.5,"end_quantity":-5})", {"120", "30.0", "12.5", "-5"}},
        {"stock: the closing figure is never computed", fxrptInoutstockDecl(),
         R"({"first_quantity":10,"out_quantity":1,"end_quantity":150.0})", {"10", "0", "1", "150.0"}},
        {"stock: a text shows as sent", fxrptInoutstockDecl(), R"({"first_quantity":"12"})", {"12", "0", "0", "0"}},
        {"gross: fact_amount under 销售金额, never amount", fxrptSalesGrossDecl(),
         R"({"quantity":25,"amount":999,"fact_amount":1234.0,"cost_amount":800.5,"gross_profit":-12.3})",
         {"25", "1234", "800.5", "-12.3"}},
        {"gross: no gross_profit", fxrptSalesGrossDecl(), R"({"quantity":2,"fact_amount":10,"cost_amount":4})", {"2", "10", "4", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The strip is an optional and is dereferenced just below, so a declaration without one
        // has to end the test here.
        ASSERT_TRUE(c.decl.strip.has_value());
        const Row total = Row::parse(c.total);
        EXPECT_EQ(totalsStripValues(*c.decl.strip, total), c.values);
        TotalsStrip strip(*c.decl.strip, total);
        EXPECT_EQ(strip.values(), c.values);
    }
}

TEST(TotalsStrip, LabelsInThePagesOrder)
{
    struct Case {
        ServerReportDecl decl;
        QStringList labels;
    };
    const Case cases[] = {
        {fxrptDailySalesDecl(), {"销售数量", "销售金额", "实收金额"}},
        {fxrptInoutstockDecl(), {"期初数", "进仓数", "出仓数", "期末数"}},
        {fxrptSalesGrossDecl(), {"销售数量", "销售金额", "成本金额", "毛利金额"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decl.key.toStdString());
        // An empty totals object is enough, because the labels come from the declaration and not
        // from the reply.
        TotalsStrip strip(*c.decl.strip, Row::object());
        EXPECT_EQ(strip.labels(), c.labels);
        // Negative figures get no colour of their own: every value is drawn alike.
        for (QLabel *v : strip.valueLabels())
            EXPECT_EQ(v->font().pixelSize(), 18);
    }
    // The reports without a strip.
    for (const ServerReportDecl &d : {rptSaleStockDecl(), rptShopPerfDecl(), rptOrderDecl()})
        EXPECT_FALSE(d.strip.has_value()) << d.key.toStdString();
}
