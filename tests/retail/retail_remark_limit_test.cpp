// The remark's limit of 200 characters shows as it is reached, and a paste cut to it says so,
// instead of a long paste silently losing its end.
#include "retail_fixture.h"

#include "common/widget_test.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

TEST_F(RetailTest, TheRemarkShowsItsLimitAsItIsReachedAndACutPasteSaysSo)
{
    for (int width : {420, 1400}) {
        SCOPED_TRACE(width);
        auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), width);
        // The header is built anew once the page's reads are in: type into the field that stays.
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->remarkInput() && !page->rebuildPending(); }));
        page->activateWindow();
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        QLineEdit *remark = page->remarkInput();
        auto *counter = remark->findChild<QLabel *>(QStringLiteral("lengthCounter"));
        ASSERT_TRUE(counter);
        remark->setFocus();
        uitest::typeText(remark, QString(179, QChar(u'货')));
        EXPECT_FALSE(counter->isVisible()) << "nothing said far from the limit";
        uitest::typeText(remark, QStringLiteral("货"));
        EXPECT_TRUE(counter->isVisible());
        EXPECT_EQ(counter->text(), "180/200");
        // A paste of 5000 characters keeps the first 20 that fit, and says the rest was cut.
        overlay.clear();
        QApplication::clipboard()->setText(QString(5000, QChar(u'x')));
        QTest::keyClick(remark, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(remark->text().size(), 200);
        EXPECT_EQ(counter->text(), "200/200");
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("备注最多200个字，超出的部分未录入")))
            << overlay.toasts().join(",").toStdString();
        EXPECT_EQ(rowText(page->state()->dataItem, "remark").size(), 200);
        // A key at the limit is refused with the same word.
        overlay.clear();
        QTest::keyClicks(remark, QStringLiteral("y"));
        EXPECT_EQ(remark->text().size(), 200);
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("备注最多200个字，超出的部分未录入")));
        testsupport::saveScreenshot(page.get(), QStringLiteral("retail_remark_limit_%1").arg(width));
    }
}
