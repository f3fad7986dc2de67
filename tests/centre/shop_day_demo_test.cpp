// 店铺日结 in the demo window, with the program's own dialogs and toasts, as a clerk closes a day:
// the tile of the app centre, the shop picked from the shop list, 查询, 日结 and its question.
// The demo's day (2026-12-17) at 解放路店 holds one audited retail sale, LS0003: 现金 487, with
// LY25006 1, LY25002 2 and LY25001 1, all of the brand 岚曜 (its draft LS0001 counts nowhere).
#include "centre/demo_keys.h"

#include "pages/client/fapp_retail/shop_day_pages.h"
#include "widgets/grid/table_widget.h"

#include <QPushButton>

using accounttest::waitUntil;

namespace shopdaydemo {

class ShopDayDemoTest : public DemoKeysTest
{
protected:
    QStringList toasts() const { return m_kept ? m_kept->toasts : QStringList(); }
    std::string shown() const
    {
        return app->currentRoute().toStdString() + " | " + sheetsSaying().toStdString() + " | " + toasts().join('|').toStdString();
    }
    // The drawn body and footer lines of a table of the page, the cells' texts joined by "|", the
    // lines by " / ".
    static std::string lines(const ShopDayPage *page, int table)
    {
        QStringList out;
        const PlainTable &t = page->tables().at(table)->table();
        const auto add = [&out](const PlainTable::Line &line) {
            QStringList cells;
            for (const PlainTableCell &cell : line)
                cells << cell.text;
            out << cells.join('|');
        };
        for (const PlainTable::Line &line : t.body)
            add(line);
        if (t.footer)
            add(*t.footer);
        return out.join(QStringLiteral(" / ")).toStdString();
    }
};

} // namespace shopdaydemo

using shopdaydemo::ShopDayDemoTest;

TEST_F(ShopDayDemoTest, AClerkClosesTheDayOfAShop)
{
    openOnMain(1100);
    ASSERT_FALSE(HasFatalFailure());
    keepToasts();
    ASSERT_TRUE(openTile(QStringLiteral("店铺日结"), QStringLiteral("/client_shop_daybalance")));
    auto *page = qobject_cast<ShopDayPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dateField()->text(), QStringLiteral("2026-12-17"));

    ASSERT_TRUE(pickFrom(page->shopField(), QStringLiteral("/client_shop_list"), QStringLiteral("解放路店")));
    ASSERT_EQ(page, app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return page->shopField()->text() == QStringLiteral("解放路店"); })) << shown();
    QTest::mouseClick(page->queryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->saveButton()->isVisible() && page->saveButton()->isEnabled(); })) << shown();
    ASSERT_EQ(page->tables().size(), 3);
    // A row's zero shows as an empty cell (no change was given, no return made); the footer's sums
    // are written out.
    EXPECT_EQ(lines(page, 0), "现金|487||487 / 合计|487|0|487") << shown();
    EXPECT_EQ(lines(page, 1), "零售单|1 / 退货单|") << shown();
    EXPECT_EQ(lines(page, 2), "岚曜|4 / 合计|4") << shown();

    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    const QString question = QStringLiteral("确定要对解放路店2026-12-17操作日结？");
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(question); })) << shown();
    ASSERT_NE(sheetButton(QStringLiteral("确定")), nullptr) << shown();
    QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("日结成功")); })) << shown();
    // The day read again is closed: 日结 is no longer offered, and the figures stay the day's.
    ASSERT_TRUE(waitUntil([&] { return page->state()->saved(); })) << shown();
    EXPECT_FALSE(page->saveButton()->isVisible());
    EXPECT_EQ(lines(page, 0), "现金|487||487 / 合计|487|0|487") << shown();
    EXPECT_FALSE(toasts().contains(QStringLiteral("该日已日结"))) << shown();
    EXPECT_EQ(sandbox().requests("shop_daybalance.set").size(), 1u);
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_shop_daybalance_closed"));
}

// The page opens with the keyboard on its shop field: Enter there opens the shop list, as a click
// does; back from it the page is as it was.
TEST_F(ShopDayDemoTest, TheShopFieldOpensItsListFromTheKeyboard)
{
    openOnMain(1100);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(openTile(QStringLiteral("店铺日结"), QStringLiteral("/client_shop_daybalance")));
    auto *page = qobject_cast<ShopDayPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == page->shopField(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_shop_list"); })) << shown();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == page; })) << shown();
    EXPECT_TRUE(page->shopField()->text().isEmpty());
}
