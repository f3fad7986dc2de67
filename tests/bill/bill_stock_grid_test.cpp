// The stock check dialog's grid over a bill: its columns and summary, 删除 writing 0 into the bill
// and dropping the row, a tap on a code opening that goods and the rows taken again after it.
#include "bill_test_pages.h"
#include "common/widget_test.h"
#include "datasource/json_list_data_grid_source.h"
#include "widgets/bill/bill_stock_grid_view.h"
#include "widgets/grid/data_grid_view.h"

#include <QTableView>
#include <QTest>

using json = nlohmann::ordered_json;

namespace {

class StockGridTest : public ::testing::Test
{
protected:
    TestNoticeState page;
    void SetUp() override
    {
        page.goods.lines().put(QString(), json::parse(R"({"id": "12", "code": "A12", "remark": "急", "detail": [
            {"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 6, "stock": 5},
            {"color_id": "red", "color_name": "红", "size_id": "XL", "quantity": 2, "stock": 0}]})"));
        page.goods.lines().put(QString(), json::parse(R"({"id": "13", "code": "B13", "detail": [
            {"color_id": "blue", "color_name": "蓝", "size_id": "S", "quantity": 3, "stock": 1}]})"));
    }
    static void clickCell(BillStockGridView &view, int row, int column)
    {
        QWidget *viewport = view.grid()->partView(view.grid()->partOf(column))->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(view.grid(), view.grid()->cellRect(row, column).center()));
    }
    static QStringList titles(const JsonListDataGridSource *s)
    {
        QStringList t;
        for (int c = 0; c < s->columnCount(); ++c)
            t << s->headerData(c, Qt::Horizontal).toString();
        return t;
    }
};

} // namespace

TEST_F(StockGridTest, ColumnsSummaryAndDeleteBeforeSaving)
{
    BillStockGridView view(&page, QStringLiteral("可用库存"), false);
    view.show();
    testsupport::spin(30);
    JsonListDataGridSource *s = view.source();
    EXPECT_EQ(titles(s), QStringList({"货号", "颜色", "尺码", "数量", "可用库存", "操作"}));
    ASSERT_EQ(s->gridRowCount(), 3);
    EXPECT_EQ(s->summaryText({QStringLiteral("quantity"), QStringLiteral("quantity")}), "11");
    EXPECT_EQ(s->summaryText({QStringLiteral("stock"), QStringLiteral("stock")}), "6");
    EXPECT_EQ(view.size(), QSize(500, 300));

    // 删除 on the second row: XL of A12 to 0 in the bill, the row leaves the grid.
    const QList<QRect> buttons = view.grid()->cellButtonRects(1, 5);
    ASSERT_EQ(buttons.size(), 1);
    QWidget *target = view.grid()->childAt(buttons[0].center());
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view.grid(), buttons[0].center()));
    EXPECT_EQ(page.goods.lines().lineTotals(QStringLiteral("12")).quantity, Decimal(6));
    ASSERT_EQ(s->gridRowCount(), 2);
    EXPECT_EQ(rowText(s->rows()[1], "goods_code"), "B13");
    EXPECT_EQ(s->summaryText({QStringLiteral("quantity"), QStringLiteral("quantity")}), "9");
    EXPECT_EQ(page.goods.lines().remark(QStringLiteral("12")), "急") << "the line still has quantities";

    // A tap on a code opens that goods; the rows are taken again from the bill afterwards.
    page.onChangeDetail = [this](QString goodsId) -> QCoro::Task<void> {
        page.goods.lines().setQuantity(goodsId, QStringLiteral("blue"), QStringLiteral("S"), 1);
        co_return;
    };
    clickCell(view, 1, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return s->gridRowCount() == 1; }));
    EXPECT_TRUE(page.hooks.contains(QStringLiteral("changeDetail:13")));
    EXPECT_FALSE(testsupport::saveScreenshot(&view, QStringLiteral("bill_stock_grid")).isEmpty());
}

TEST_F(StockGridTest, BeforeAuditingCodesArePlainAndThereIsNoDelete)
{
    BillStockGridView view(&page, QStringLiteral("库存"), true);
    view.show();
    EXPECT_EQ(titles(view.source()), QStringList({"货号", "颜色", "尺码", "数量", "库存"}));
    testsupport::spin(30);
    clickCell(view, 0, 0);
    testsupport::spin(600);
    EXPECT_FALSE(page.hooks.contains(QStringLiteral("changeDetail:12")));
}
