// Where a word is said: over the page on top, wherever the clerk is when it comes. In the demo
// window with the program's own dialogs, waits and toasts, on a server that holds what a test
// needs held, keys and clicks where a person makes them.
#include "centre/demo_keys.h"
#include "common/list_card_rows.h"

#include "pages/main/main_page.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/list/simple_list_page.h"
#include "widgets/messages/dialog_sheet.h"

#include <QAbstractButton>
#include <QPointer>

using accounttest::waitUntil;
using sandbox::Server;

namespace wordsontop {

class WordsOnTopTest : public DemoKeysTest
{
protected:
    std::string shown() const
    {
        return app->currentRoute().toStdString() + " | " + sheetsSaying().toStdString() + " | "
            + (app->overlay()->isLoadingVisible() ? app->overlay()->loadingText().toStdString() : std::string("no wait"));
    }
};

} // namespace wordsontop

using wordsontop::WordsOnTopTest;

// 删除 of the draft XS0001 from its row on 出货报表, held at the server and stopped, and the report
// left. 开单 then opens the new 销售出库 once the user's record it opens the bill by has come, which
// the server holds; the delete's answer comes meanwhile, and its word is said over the main page.
// The bill's page opens over the main page while the word is unread: the word stays over the page
// on top, with the keyboard, and once read with Enter the keyboard is on the bill.
TEST_F(WordsOnTopTest, ALateWordStaysOverTheBillPageThatOpensUnderIt)
{
    testsupport::setWriteSilence(300);
    openOnMain(420);
    pushAndSettle(QStringLiteral("/rpt_sale_outbound"),
                  Row::parse(R"({"filterCustomSelectedDatas": {"base": {"date_range": {"dtype": 4}}}, "filterText": "日期:本月"})"));
    auto *report = qobject_cast<SimpleListPage *>(app->currentPage());
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(waitUntil([&] { return listcards::settled(*report, 4); }, 15000)) << report->simpleState()->rowCount();

    sandbox().setFault(Server::Client, "rpt_sale_outbound.del", sandbox::Fault::heldOnce());
    ASSERT_NO_FATAL_FAILURE(listcards::clickRowAction(*report, "XS0001", "删除"));
    if (!QApplication::activeWindow()) {
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要删除[XS0001]吗？")); })) << shown();
    QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "rpt_sale_outbound.del") == 1; })) << shown();
    ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
    QTest::mouseClick(app->overlay()->loadingCancelButton(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("单据（XS0001）可能已删除：已停止等待，但删除请求已发给服务器，还没有收到它的回应。\n有了回应会再告诉您。")));
    // (The delete is on its way: only the report's own read is waited for.)
    ASSERT_TRUE(waitUntil([&] { return !report->state()->isLoading() && !app->overlay()->isLoadingVisible(); })) << shown();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << shown();
    auto *main = qobject_cast<MainPage *>(app->currentPage());
    ASSERT_NE(main, nullptr);

    // 开单, its user's record held; the delete's word comes meanwhile, over the main page.
    AppUtil::clientUserInfo.reset();
    sandbox().setFault(Server::Client, "user.get", sandbox::Fault::heldOnce());
    QTest::mouseClick(main->bottomBar()->button(2), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "user.get") == 1; })) << shown();
    ASSERT_TRUE(sandbox().release(Server::Client, "rpt_sale_outbound.del"));
    const QString word = QStringLiteral("服务器已回应：这张单据（XS0001）已删除。");
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(word); })) << shown();
    EXPECT_EQ(app->currentPage(), main) << shown();

    // The bill opens under the word: the word stays over it, with the keyboard.
    ASSERT_TRUE(sandbox().release(Server::Client, "user.get"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_sale_outbound_detail"); })) << shown();
    auto *bill = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
    ASSERT_NE(bill, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bill->state()->editable && !bill->state()->loading && !app->overlay()->isLoadingVisible(); })) << shown();
    testsupport::spin(100);
    ASSERT_EQ(openSheets().size(), 1) << "the word went under the bill: " << shown();
    DialogSheet *sheet = openSheets().front();
    EXPECT_EQ(sheetsSaying(), QStringLiteral("提示信息|") + word);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(bill->isVisible());
    // Over the bill, whole in the window, and the keyboard in it.
    const QRect card(sheet->panel()->mapTo(app.get(), QPoint(0, 0)), sheet->panel()->size());
    EXPECT_TRUE(app->rect().contains(card)) << card.x() << "," << card.y() << " " << card.width() << "x" << card.height();
    EXPECT_TRUE(QRect(bill->mapTo(app.get(), QPoint(0, 0)), bill->size()).contains(card.center()));
    EXPECT_TRUE(focused() && sheet->isAncestorOf(focused())) << "the keyboard is not on the word";
    testsupport::saveScreenshot(app.get(), QStringLiteral("words_on_top_late_word_over_the_bill"));

    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); })) << shown();
    EXPECT_EQ(app->currentPage(), bill);
    ASSERT_TRUE(waitUntil([&] { return focused() && bill->isAncestorOf(focused()); })) << "the keyboard is not on the bill";
    EXPECT_EQ(sandbox().requests("rpt_sale_outbound.del").size(), 1u);
}
