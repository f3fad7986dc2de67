// A wrong scan taken back by keys alone on the demo window's 店铺零售, at a phone's width (the goods
// as cards) and a tablet's (the goods grid): the arrows reach the wrong line, Delete removes it as
// its 删除 does, and the keyboard stays on the goods, on the next line, so the next Delete acts too.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "datasource/json_list_data_grid_source.h"

#include "mixins/bill_goods_grid.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_stock_grid_view.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/grid/data_grid_view.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using accounttest::waitUntil;
using focuscheck::chainOf;

namespace {

constexpr const char *kShirt = "6900000000011";   // 圆领纯棉T恤 黑色 M, goods 1
constexpr const char *kWrongOne = "6900000000021"; // goods 2, S
// A step that waits on the sandbox: on a busy machine far longer than alone.
constexpr int kBillServerWait = 60000;

class GoodsLineDeleteKeysTest : public DemoKeysTest
{
protected:
    BillGoodsEditorPage *editor = nullptr;

    // 店铺零售 of 解放路店 at this width, its barcode bar shown (F2 where it shows on request) with
    // the keyboard in it.
    void openRetail(int width)
    {
        editor = openBillEditor(QStringLiteral("/client_shop_retailsale_detail"), width,
                                Row::parse(R"({"shop_id": "7", "shop_name": "解放路店"})"));
        ASSERT_NE(editor, nullptr);
        if (width >= 720)
            press(Qt::Key_F2);
        ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
    }

    static void type(const QString &text) { QTest::keyClicks(focused(), text); }

    void scan(const char *code)
    {
        const qint64 before = pieces();
        QTest::keyClicks(focused(), QString::fromLatin1(code));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return pieces() == before + 1 && !editor->state()->goods.barcodeBusy() && !editor->rebuildPending(); },
                              kBillServerWait));
    }

    // The pieces of one goods (all when empty).
    qint64 pieces(const QString &goodsId = {}) const
    {
        qint64 n = 0;
        const GoodsLines &lines = editor->state()->goods.lines();
        for (const QString &id : lines.ids())
            if (goodsId.isEmpty() || id == goodsId)
                for (const Row &r : rowValue(*lines.entry(id), "detail"))
                    n += rowInt(r, "quantity");
        return n;
    }

    // The goods id of the tile holding the keyboard, empty when it is on none.
    QString focusedTile() const
    {
        BillGoodsCardList *cards = editor->goodsCards();
        for (const QString &id : cards->tileIds())
            if (QWidget *t = cards->tile(id); t && t->isAncestorOf(focused()))
                return id;
        return {};
    }
};

} // namespace

TEST_F(GoodsLineDeleteKeysTest, AWrongScanIsTakenBackByTheArrowsAndDeleteAtEveryWidth)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(openRetail(width));
        ASSERT_NO_FATAL_FAILURE(scan(kShirt));
        ASSERT_NO_FATAL_FAILURE(scan(kWrongOne));
        ASSERT_EQ(pieces(QStringLiteral("1")), 1);
        ASSERT_EQ(pieces(QStringLiteral("2")), 1);
        const QString name = QString::number(width);

        if (width < 720) {
            // Tab reaches the first goods' edit mark; Down the next goods'.
            ASSERT_TRUE(tabTo(named(QStringLiteral("goodsTileEdit")))) << chainOf(focused()).toStdString();
            ASSERT_EQ(focusedTile(), QStringLiteral("1"));
            press(Qt::Key_Down);
            ASSERT_EQ(focusedTile(), QStringLiteral("2")) << chainOf(focused()).toStdString();
            EXPECT_TRUE(focuscheck::inSight(focused()));
            // Down past the last goods goes on to the buttons under them, Up comes back.
            press(Qt::Key_Down);
            EXPECT_EQ(focused()->objectName(), QStringLiteral("cardsScan")) << chainOf(focused()).toStdString();
            press(Qt::Key_Up);
            ASSERT_EQ(focusedTile(), QStringLiteral("2")) << chainOf(focused()).toStdString();

            // Delete: the wrong goods goes, the shirt stays and has the keyboard.
            press(Qt::Key_Delete);
            ASSERT_TRUE(waitUntil([&] { return pieces(QStringLiteral("2")) == 0 && !editor->rebuildPending(); }));
            EXPECT_EQ(pieces(QStringLiteral("1")), 1);
            EXPECT_EQ(editor->goodsCards()->tileIds(), QStringList{QStringLiteral("1")});
            ASSERT_TRUE(waitUntil([&] { return focusedTile() == QLatin1String("1"); })) << chainOf(focused()).toStdString();
            EXPECT_EQ(focused()->objectName(), QStringLiteral("goodsTileEdit"));
            EXPECT_TRUE(focuscheck::inSight(focused()));
            EXPECT_TRUE(focuscheck::focusShows(focused()));
            testsupport::saveScreenshot(app.get(), QStringLiteral("goods_line_delete_keys_") + name);

            // The last goods deleted too: the keyboard is on 扫码添加.
            press(Qt::Key_Delete);
            ASSERT_TRUE(waitUntil([&] { return pieces() == 0 && !editor->rebuildPending(); }));
            EXPECT_TRUE(editor->goodsCards()->tileIds().isEmpty());
            EXPECT_TRUE(waitUntil([&] { return focused() && focused()->objectName() == QLatin1String("cardsScan"); })) << chainOf(focused()).toStdString();
        } else {
            DataGridView *grid = editor->goodsGrid()->grid();
            QWidget *rows = grid->partView(DataGridView::Part::Middle);
            ASSERT_TRUE(tabTo([&](QWidget *w) { return w == rows; })) << chainOf(focused()).toStdString();
            ASSERT_EQ(grid->currentRow(), 0);
            press(Qt::Key_Down);
            ASSERT_EQ(grid->currentRow(), 1);
            press(Qt::Key_Delete);
            ASSERT_TRUE(waitUntil([&] { return pieces(QStringLiteral("2")) == 0 && !editor->rebuildPending(); }));
            EXPECT_EQ(pieces(QStringLiteral("1")), 1);
            EXPECT_EQ(rowText(editor->goodsGrid()->rows()[0], "goods_id"), QStringLiteral("1"));
            EXPECT_TRUE(BillGoodsGrid::isFiller(editor->goodsGrid()->rows()[1]));
            EXPECT_EQ(focused(), rows) << chainOf(focused()).toStdString();
            EXPECT_TRUE(focuscheck::focusShows(rows));
            testsupport::saveScreenshot(app.get(), QStringLiteral("goods_line_delete_keys_") + name);
            // Up to the shirt and Delete: the bill is empty.
            press(Qt::Key_Up);
            ASSERT_EQ(grid->currentRow(), 0);
            press(Qt::Key_Delete);
            EXPECT_TRUE(waitUntil([&] { return pieces() == 0 && !editor->rebuildPending(); }));
        }
        app.reset();
    }
}

// The stock check before a save of 销售出库 lists the sizes beyond the stock; its grid takes Delete
// as its 删除 does: the size's quantity goes to 0 in the bill and the row leaves the list.
TEST_F(GoodsLineDeleteKeysTest, TheStockChecksRowsAreTakenBackByDelete)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        editor = openBillEditor(QStringLiteral("/client_sale_outbound_detail"), width);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(waitUntil([&] { return focused() == editor->headerControl(QStringLiteral("customer_id")); })) << chainOf(focused()).toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() != editor; }));
        auto *picker = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_TRUE(picker && waitUntil([&] { return !picker->state()->isLoading() && picker->cardCount() > 0; }, kBillServerWait));
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor && editor->isAncestorOf(focused()); })) << chainOf(focused()).toStdString();
        ASSERT_TRUE(waitUntil([&] { return focused() == editor->barcodeInput(); })) << chainOf(focused()).toStdString();
        ASSERT_NO_FATAL_FAILURE(scan(kShirt));
        ASSERT_NO_FATAL_FAILURE(scan(kWrongOne));
        // 999 of the shirt, beyond any stock: typed into its panel, opened from its line by Enter.
        const bool narrow = width < 720;
        ASSERT_TRUE(narrow ? tabTo(named(QStringLiteral("goodsTileEdit")))
                           : tabTo([&](QWidget *w) { return w == editor->goodsGrid()->grid()->partView(DataGridView::Part::Middle); }))
            << chainOf(focused()).toStdString();
        press(Qt::Key_Return);
        GoodsEntryPanelView *panel = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (panel = shownPanel()) && panel->isAncestorOf(focused()); })) << chainOf(focused()).toStdString();
        // At 黑色 S: the steppers' first, or the table's first size.
        type(QStringLiteral("9"));
        type(QStringLiteral("99")); // into the cell's editor the first figure opened, in the table
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return !shownPanel() && !editor->rebuildPending(); }));
        ASSERT_EQ(pieces(QStringLiteral("1")), 1000);

        // F9: the questions before it (the payment, the credit) are answered by Enter, up to the
        // stock check, whose grid lists the shirt's two sizes beyond the stock.
        press(Qt::Key_F9);
        BillStockGridView *stock = nullptr;
        for (int question = 0; question < 4 && !stock; ++question) {
            ASSERT_TRUE(waitUntil([&] { return !openSheets().isEmpty() && openSheets().last()->isAncestorOf(focused()); }, kBillServerWait))
                << chainOf(focused()).toStdString();
            stock = openSheets().last()->findChild<BillStockGridView *>();
            if (!stock)
                press(Qt::Key_Return);
        }
        ASSERT_NE(stock, nullptr) << "no stock check";
        ASSERT_EQ(stock->source()->rowCount(), 1);
        EXPECT_EQ(rowText(stock->source()->rows()[0], "goods_id"), QStringLiteral("1"));
        DataGridView *grid = stock->grid();
        QWidget *rows = grid->partView(DataGridView::Part::Middle);
        ASSERT_TRUE(tabTo([&](QWidget *w) { return w == rows; })) << chainOf(focused()).toStdString();
        ASSERT_EQ(grid->currentRow(), 0);
        testsupport::saveScreenshot(app.get(), QStringLiteral("goods_line_delete_keys_stock_%1").arg(width));
        press(Qt::Key_Delete);
        EXPECT_EQ(stock->source()->rowCount(), 0) << "Delete left the row";
        // 黑色 S to 0; its M within the stock stays, as does the other goods.
        EXPECT_EQ(pieces(QStringLiteral("1")), 1);
        EXPECT_EQ(pieces(QStringLiteral("2")), 1);
        EXPECT_TRUE(openSheets().last()->isAncestorOf(focused())) << chainOf(focused()).toStdString();
        app.reset();
    }
}

// At a tablet's width, once Tab has visited the lines' 备注: each 备注 it stops at is brought into
// sight, Delete there edits the remark's text, and back on the rows Up and Down move between the
// lines and leave the keyboard on the rows, where Delete removes the current line.
TEST_F(GoodsLineDeleteKeysTest, AfterTheRemarksTheArrowsStayOnTheRowsAndDeleteRemovesTheLine)
{
    ASSERT_NO_FATAL_FAILURE(openRetail(900));
    ASSERT_NO_FATAL_FAILURE(scan(kShirt));
    ASSERT_NO_FATAL_FAILURE(scan(kWrongOne));
    DataGridView *grid = editor->goodsGrid()->grid();
    QWidget *rows = grid->partView(DataGridView::Part::Middle);
    ASSERT_TRUE(tabTo([&](QWidget *w) { return w == rows; })) << chainOf(focused()).toStdString();
    ASSERT_EQ(grid->currentRow(), 0);

    // Tab on: the shirt's 备注, then the other goods', each in sight.
    for (const QString &id : {QStringLiteral("1"), QStringLiteral("2")}) {
        SCOPED_TRACE(id.toStdString());
        press(Qt::Key_Tab);
        ASSERT_EQ(focused()->objectName(), QStringLiteral("remark_") + id) << chainOf(focused()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(focused())) << focused()->geometry().x() << " in a view of "
                                                    << rows->width();
    }
    // Delete in a 备注 edits its text.
    auto *remark = qobject_cast<QLineEdit *>(focused());
    ASSERT_NE(remark, nullptr);
    type(QStringLiteral("AB"));
    press(Qt::Key_Left);
    press(Qt::Key_Delete);
    EXPECT_EQ(remark->text(), QStringLiteral("A"));
    EXPECT_EQ(editor->state()->goods.billGoodsRemark(QStringLiteral("2")), QStringLiteral("A"));
    EXPECT_EQ(pieces(QStringLiteral("2")), 1);
    testsupport::saveScreenshot(app.get(), QStringLiteral("goods_line_delete_keys_remark_900"));

    // Back to the rows: the arrows move between the lines and keep the keyboard there.
    ASSERT_TRUE(tabTo([&](QWidget *w) { return w == rows; }, true)) << chainOf(focused()).toStdString();
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), rows) << chainOf(focused()).toStdString();
    ASSERT_EQ(grid->currentRow(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), rows) << chainOf(focused()).toStdString();
    ASSERT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(focuscheck::focusShows(rows));
    // Delete: the other goods goes, the shirt stays, and the keyboard is still on the rows.
    press(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return pieces(QStringLiteral("2")) == 0 && !editor->rebuildPending(); }));
    EXPECT_EQ(pieces(QStringLiteral("1")), 1);
    EXPECT_EQ(focused(), rows) << chainOf(focused()).toStdString();
}
