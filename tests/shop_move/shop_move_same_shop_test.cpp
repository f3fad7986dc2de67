// A shop transfer between a shop and itself is refused where the shop is picked: the picked shop
// does not stay, the shop before it does, and the goods scanned so far stay on the bill.
#include "shop_move_fixture.h"

#include <QLineEdit>

TEST_F(ShopMoveTest, TheSameShopOnBothSidesIsRefusedWhenPickedAndTheScannedGoodsStay)
{
    auto page = openPage(false, Row::object(), 1400);
    // The header of the editable bill, not the one its queued rebuild is about to replace.
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->rebuildPending(); }));
    page->activateWindow();
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    const Row &bill = page->state()->dataItem;
    ASSERT_EQ(rowText(bill, "out_shop_id"), "1") << "the user's shop goes out";
    auto pick = [&](const char *key, const char *shop) {
        nav.scriptResult(Row::parse(shop));
        Util::debounceReset();
        const size_t pushes = nav.calls().size();
        ASSERT_TRUE(waitFor([&] { return !page->rebuildPending(); }));
        QTest::mouseClick(page->headerControl(QString::fromLatin1(key)), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return nav.calls().size() > pushes; })) << key;
        testsupport::spin(50);
    };
    pick("in_shop_id", R"({"id": "2", "code": "MD02", "name": "湖滨银泰店"})");
    ASSERT_EQ(rowText(bill, "in_shop_id"), "2");
    if (!page->barcodeBar()->isVisible())
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_F2);
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900007"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == 1 && !page->state()->goods.barcodeBusy(); }));

    struct Case {
        const char *key;
        const char *picked;
        const char *keptId;
        const char *keptName;
    };
    const Case cases[] = {
        {"out_shop_id", R"({"id": "2", "code": "MD02", "name": "湖滨银泰店"})", "1", "解放路店"},
        {"in_shop_id", R"({"id": "1", "code": "MD01", "name": "解放路店"})", "2", "湖滨银泰店"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        overlay.clear();
        pick(c.key, c.picked);
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("调出店铺和调入店铺不能相同"))) << overlay.toasts().join(",").toStdString();
        const std::string key = c.key;
        EXPECT_EQ(rowText(bill, key), c.keptId);
        EXPECT_EQ(rowText(bill, key.substr(0, key.size() - 2) + "name"), QString::fromUtf8(c.keptName));
        EXPECT_EQ(page->state()->goods.lines().size(), 1) << "the scanned goods stay";
    }
    // The transfer still takes the next scan.
    overlay.clear();
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900008"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !page->state()->goods.barcodeBusy() && page->state()->goods.lines().totals().quantity == 2; }))
        << overlay.toasts().join(",").toStdString();
}
