// The report tables as views: widths by rule, taps on the day-sum table, and how they look.
#include "grid_fixture.h"
#include "widgets/grid/table_widget.h"

#include <QSignalSpy>
#include "common/json_text.h"

using testsupport::jsonRows;

namespace {


// The three tables stand under each other in one window, and all checks wait until show() has laid
// them out, because column widths and cell rectangles depend on the final size.
TEST_F(GridViewTest, ReportTablesShareTheirWidthAndAnswerTaps)
{
    window->resize(520, 420);
    const Rows payments = jsonRows(R"([
        {"title": "付款方式", "field": "paymentname", "footerValue": "合计"},
        {"title": "笔数", "field": "bill_count", "textAlign": "right", "sumType": "sum"},
        {"title": "零售额", "field": "sale_amount", "textAlign": "right", "sumType": "sum"},
        {"title": "营业实收", "field": "amount", "textAlign": "right", "sumType": "sum"}
    ])");
    const Rows rows = jsonRows(R"([
        {"paymentname": "现金", "bill_count": 12, "sale_amount": 1520.5, "amount": 1520.5},
        {"paymentname": "微信支付", "bill_count": 30, "sale_amount": 4388.1, "amount": 4388.2},
        {"paymentname": "会员卡", "bill_count": 0, "sale_amount": 0, "amount": 210}
    ])");
    // Only columns 0 and 1 get a width. Columns 2 and 3 are left out on purpose: the later check
    // that column 2 is as wide as column 0 shows that a column without a rule shares like flex(1).
    TableColumnWidths widths;
    widths[0] = TableColumnWidth::flex(1);
    widths[1] = TableColumnWidth::flex(0.7);
    PlainTableView *daily = TableWidgets::tableWidget(payments, rows, true, widths);
    layout->addWidget(daily);

    std::vector<std::pair<QString, int>> taps;
    const Row record = Row::parse(R"({"bill_date": "2024-06-12"})");
    // The tap callback holds `taps` by reference, so clicks may only be sent while this test body
    // runs. It joins a cell of the tapped row with the date from `record`, which shows that both
    // reach the callback.
    PlainTableView *daySum = TableWidgets::arrayTableWidget(jsonRows(R"([["现金", 100.5, 3], ["微信", 0.25, 1]])"), record,
                                                            [&taps](const Row &row, int column, const Row &rec) {
                                                                taps.emplace_back(jsonText(row[0]) + "@" + rowText(rec, "bill_date"), column);
                                                            });
    layout->addWidget(daySum);
    Rows free = jsonRows(R"([{"datas": ["期初欠款", 1200, "元"], "textAligns": ["left", "right"], "bgColor": "#FFF3E0", "color": "#E65100"},
                         {"datas": ["本期销售", 3520.5, "元"], "textAligns": ["left", "right"]}])");
    // The rows have three cells but only two alignments, so the last cell has none given. No value
    // is checked here; this table is only for the screenshot.
    layout->addWidget(TableWidgets::arrayMapTableWidget(free));
    layout->addStretch(1);
    show();

    const QList<int> w = daily->columnWidths();
    ASSERT_EQ(w.size(), 4);
    // Widths are whole pixels, so the ratio can only come close to 0.7.
    EXPECT_NEAR(double(w[1]) / w[0], 0.7, 0.02) << "flex 0.7 against 1";
    EXPECT_EQ(w[2], w[0]);
    EXPECT_EQ(daily->height(), 5 * PlainTableView::kCellHeight + 1) << "header, three rows, footer";
    // 1520.5 + 4388.1 + 0 = 5908.6. The amount column beside it sums to 6118.7, so a footer
    // shifted by one column would show.
    EXPECT_EQ(daily->table().footer->at(2).text, QStringLiteral("5908.6"));

    // cellRect counts the header as row 0, so the body is rows 1 and 2 and the footer is row 3.
    click(daySum, daySum->cellRect(2, 1).center()); // the second body row, amount
    click(daySum, daySum->cellRect(0, 0).center()); // the header: no tap
    click(daySum, daySum->cellRect(3, 2).center()); // the footer: no tap
    // Stops here on a wrong count, since the next line reads taps[0].
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], std::make_pair(QStringLiteral("微信@2024-06-12"), 1));
    testsupport::saveScreenshot(window, QStringLiteral("report_tables"));
}

} // namespace
