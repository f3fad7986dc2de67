// 打印设置 by keyboard in the demo window, at a phone's width and a tablet's: the page rests on its
// first setting once the settings are read; Down and Up go from row to row, the row reached always
// in sight with its focus shown, no further than the last; Enter opens the setting of that row, and
// back from it the keyboard is on that row again.
#include "centre/app_centre_demo.h"
#include "common/focus_checks.h"

#include "pages/client/system/print_setting/print_setting_page.h"
#include "widgets/views/field_rows.h"

#include <QTest>

using accounttest::waitUntil;
using focuscheck::describe;
using focuscheck::press;

TEST_F(AppCentreDemoTest, PrintSettingRowsAreWalkedByTheArrowsAndOpenedByEnter)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        auto *page = qobject_cast<PrintSettingPage *>(openOnDemoRoad(QStringLiteral("/client_print_setting"), width, 760));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page->rows().size() > 12; }));
        const QList<ListTileRow *> rows = page->rows();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == rows.first(); }))
            << "the page rests on " << describe(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(rows.first()));
        EXPECT_TRUE(focuscheck::focusShows(rows.first()));

        // Down to the last row, each in sight, and no further; Up back one.
        for (int i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(press(app.get(), Qt::Key_Down), rows[i]) << i;
            EXPECT_TRUE(focuscheck::inSight(rows[i])) << rows[i]->text().toStdString();
        }
        EXPECT_TRUE(focuscheck::focusShows(rows.last()));
        EXPECT_EQ(press(app.get(), Qt::Key_Down), rows.last());
        testsupport::saveScreenshot(app.get(), QStringLiteral("print_setting_keys_last_%1").arg(width));
        for (int i = int(rows.size()) - 2; i >= 2; --i)
            ASSERT_EQ(press(app.get(), Qt::Key_Up), rows[i]) << i;

        // Enter opens the row's setting; back, the row has the keyboard again.
        const QString title = rows[2]->text();
        press(app.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_print_setting_detail"); }));
        EXPECT_EQ(app->currentPage()->title(), title);
        press(app.get(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == page; }));
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == rows[2]; })) << describe(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(rows[2]));
    }
}
