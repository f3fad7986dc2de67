// The barcode bar shown by F2 on a wide counter bill moves nothing under the pointer: the fields,
// the remark and the goods stay where they were, so the next click meant for one lands on it.
#include "retail_fixture.h"

#include "widgets/bill/bill_goods_grid_view.h"

#include <QLineEdit>

TEST_F(RetailTest, TheBarcodeBarShownByF2MovesNothingUnderThePointer)
{
    auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), 1400);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    QApplication::setActiveWindow(page.get());
    testsupport::spin(50);
    ASSERT_FALSE(page->barcodeBar()->isVisible()) << "shown on request on a wide window";
    const QStringList keys{"shop_id", "salesman_id", "bill_date", "remark"};
    auto places = [&] {
        QList<QPoint> at;
        for (const QString &key : keys)
            at << page->headerControl(key)->mapTo(page.get(), QPoint(0, 0));
        at << page->goodsGrid()->mapTo(page.get(), QPoint(0, 0));
        return at;
    };
    const QList<QPoint> before = places();
    page->goodsGrid()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return page->barcodeBar()->isVisible(); }));
    testsupport::spin(50);
    EXPECT_EQ(QApplication::focusWidget(), page->barcodeInput());
    EXPECT_EQ(places(), before);
    // Still above the strip and the fields, as before.
    EXPECT_LT(page->barcodeBar()->mapTo(page.get(), QPoint(0, 0)).y(), before.front().y());
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_barcode_bar_1400"));
}
