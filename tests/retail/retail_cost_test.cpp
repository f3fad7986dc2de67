// The retail sale's cost (整单成本) is the server's figure: a sale saved through the editor reads
// back with the cost the server worked out from the goods' purchase prices, and the footer's cost
// and profit follow it.
#include "retail_fixture.h"

#include <QLabel>
#include <QLineEdit>

TEST_F(RetailTest, ASavedSaleShowsTheCostTheServerWorkedOut)
{
    // The demo's own barcodes: 宽松印花T恤 (零售价 129, bought at 40) and 双排扣风衣外套 (599, at 180).
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__fallthrough__": true, "__cases__": []})"));
    payAnswer = Row::parse(R"([{"id": "1", "amount": 728, "balance": 0}])");
    auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), 500);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    QApplication::setActiveWindow(page.get());
    if (!page->barcodeBar()->isVisible())
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_F2);
    int lines = 0;
    for (const char *code : {"6900000000021", "6900000007100"}) {
        QTest::keyClicks(page->barcodeInput(), QString::fromLatin1(code));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        ++lines;
        ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == lines && !page->state()->goods.barcodeBusy(); }))
            << overlay.toasts().join(",").toStdString();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable && !page->state()->loading; }));
    page->rebuildNow();
    EXPECT_EQ(rowValue(page->state()->dataItem, "cost_amount"), json(220));
    // 728 - 220 = 508, 508 / 728 cut to 0.6978.
    const QString shown = page->payInfoLabel()->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("应收金额: 728.00"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("整单成本: 220.00"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("整单利润 (69.78%): 508.00"))) << shown.toStdString();
}
