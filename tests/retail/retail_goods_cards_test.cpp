// The goods cards of the shop bill editors on a narrow window: what a tile shows for each kind of
// goods line, the header of a saved bill, folding, 删除 and the edit taps, driven by clicks.
#include "retail_fixture.h"

#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/controls/slidable_action.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>

using testsupport::saveScreenshot;

namespace {

// The texts of the labels under `w`, in layout order.
QStringList labelTexts(QWidget *w)
{
    QStringList out;
    if (!w)
        return out;
    // isHidden asks only whether the label itself was hidden, so labels count even while a parent
    // is not on screen.
    for (QLabel *l : w->findChildren<QLabel *>())
        if (!l->isHidden() && !l->text().isEmpty())
            out << l->text();
    return out;
}

QLabel *labelNamed(QWidget *w, const char *name)
{
    return w ? w->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
}

// The placeholder tells a missing label from one that is there with an empty text.
QString textOf(QWidget *w, const char *name)
{
    QLabel *l = labelNamed(w, name);
    return l ? l->text() : QStringLiteral("<none>");
}

Row line(const char *json) { return Row::parse(json); }

} // namespace

// Each case puts its line straight into the bill's goods, with no scan or server read, so the
// tile's figures can come only from the JSON in the table.
TEST_F(RetailTest, GoodsTilesShowTheirFiguresByKind)
{
    struct Case {
        const char *what;
        bool retail;
        const char *line;
        // False when the line must give no tile; the fields after it are then not looked at.
        bool tile;
        // One text while name, code and both brackets fit in fifteen characters, otherwise two.
        // 围巾(AB123456789) is 2 + 11 + 2 = 15 and stays whole; 羊毛衫 with the same code makes 16 and
        // is split, losing its brackets.
        QStringList title;
        // Quantity adds up every colour and size, and amount is price times that sum: 85 × (2 + 0
        // + 1) = 255.00. A missing price counts as 0 and is shown as 0.00.
        const char *price, *quantity, *amount;
        const char *retailLine; // nullptr: no 零售价 row
        // Colour, size, quantity and the row's own amount: 2 × 85 gives ¥170.00.
        QStringList firstRow;   // the first colour/size row
    };
    // The 零售价 row needs a retail sale and a tag price above 0, and its discount is price over tag
    // price: 85 / 100 = 0.85. The cases without it cover a missing tag price, one of 0, and a shop
    // return that does have one.
    const Case cases[] = {
        {"tag price and discount", true,
         R"({"id": "51", "code": "LY1", "name": "针织开衫", "price": 85, "unit_price": 100, "detail": [
            {"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 2},
            {"color_id": "1", "color_name": "黑色", "size_id": "L", "size_name": "L", "quantity": 0},
            {"color_id": "2", "color_name": "白色", "size_id": "L", "size_name": "L", "quantity": 1}]})",
         true, {"针织开衫(LY1)"}, "价格:85.00", "数量:3", "金额:255.00", "零售价:100 折扣:0.85", {"黑色", "M", "2", "¥170.00"}},
        {"no tag price", true,
         R"({"id": "52", "code": "LY2", "name": "衬衫", "price": 60, "detail": [
            {"color_id": "1", "color_name": "蓝色", "size_id": "S", "size_name": "S", "quantity": 1}]})",
         true, {"衬衫(LY2)"}, "价格:60.00", "数量:1", "金额:60.00", nullptr, {"蓝色", "S", "1", "¥60.00"}},
        {"no price", true,
         R"({"id": "53", "code": "LY3", "name": "袜子", "unit_price": 0, "detail": [
            {"color_id": "1", "color_name": "灰色", "size_id": "F", "size_name": "均码", "quantity": 4}]})",
         true, {"袜子(LY3)"}, "价格:0.00", "数量:4", "金额:0.00", nullptr, {"灰色", "均码", "4", "¥0.00"}},
        {"fifteen characters: one line", true,
         R"({"id": "54", "code": "AB123456789", "name": "围巾", "price": 1, "detail": [
            {"color_id": "1", "color_name": "红色", "size_id": "F", "size_name": "均码", "quantity": 1}]})",
         true, {"围巾(AB123456789)"}, "价格:1.00", "数量:1", "金额:1.00", nullptr, {"红色", "均码", "1", "¥1.00"}},
        {"sixteen characters: two lines", true,
         R"({"id": "55", "code": "AB123456789", "name": "羊毛衫", "price": 1, "detail": [
            {"color_id": "1", "color_name": "红色", "size_id": "F", "size_name": "均码", "quantity": 1}]})",
         true, {"羊毛衫", "AB123456789"}, "价格:1.00", "数量:1", "金额:1.00", nullptr, {"红色", "均码", "1", "¥1.00"}},
        {"all quantities 0", true,
         R"({"id": "56", "code": "LY6", "name": "帽子", "price": 30, "detail": [
            {"color_id": "1", "color_name": "黑色", "size_id": "F", "size_name": "均码", "quantity": 0}]})",
         false, {}, nullptr, nullptr, nullptr, nullptr, {}},
        {"a shop return never shows the tag price", false,
         R"({"id": "57", "code": "LY7", "name": "风衣", "price": 85, "unit_price": 100, "detail": [
            {"color_id": "1", "color_name": "驼色", "size_id": "L", "size_name": "L", "quantity": 1}]})",
         true, {"风衣(LY7)"}, "价格:85.00", "数量:1", "金额:85.00", nullptr, {"驼色", "L", "1", "¥85.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto page = openPage(c.retail, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), 500);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        const Row l = line(c.line);
        const QString id = rowText(l, "id");
        // Stored under the goods id, the same key by which the cards find the tile below.
        page->state()->goods.lines().put(id, l);
        // Draws the page at once, so the checks can follow without waiting for the event loop.
        page->rebuildNow();
        ASSERT_TRUE(page->showsGoodsCards());
        EXPECT_FALSE(page->goodsGrid()->isVisible());
        BillGoodsCardList *cards = page->goodsCards();
        // A new bill has no header row, even with goods.
        EXPECT_FALSE(cards->header()->isVisible());
        QWidget *tile = cards->tile(id);
        // Stops the test on a mismatch in either direction, before a missing tile could be used.
        ASSERT_EQ(tile != nullptr, c.tile);
        // The case with all quantities 0 ends here: its line is in the bill, but no tile is built
        // for it.
        if (!tile)
            continue;
        QWidget *title = tile->findChild<QWidget *>(QStringLiteral("goodsTileTitle"));
        EXPECT_EQ(labelTexts(title), c.title);
        EXPECT_EQ(textOf(tile, "goodsTilePrice"), c.price);
        EXPECT_EQ(textOf(tile, "goodsTileQuantity"), c.quantity);
        EXPECT_EQ(textOf(tile, "goodsTileAmount"), c.amount);
        EXPECT_EQ(textOf(tile, "goodsTileRetail"), c.retailLine ? QString::fromUtf8(c.retailLine) : QStringLiteral("<none>"));
        const QList<QWidget *> rows = tile->findChildren<QWidget *>(QStringLiteral("goodsTileRow"));
        // Must hold before rows.first(), which may not be called on an empty list.
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(labelTexts(rows.first()), c.firstRow);
        // Rows with a quantity only.
        qsizetype withQuantity = 0;
        // The expected number is worked out from the line itself: quantities 2, 0 and 1 give two
        // rows.
        for (const Row &cs : rowValue(l, "detail"))
            withQuantity += rowInt(cs, "quantity") != 0 ? 1 : 0;
        EXPECT_EQ(rows.size(), withQuantity);
    }
}

TEST_F(RetailTest, GoodsCardsOfASavedBillFoldDeleteAndOpenTheEntryPanel)
{
    // The entry panel's lookup fails here: the request it sends shows the tap reached it.
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "停用";
    sandbox().setFault(sandbox::Server::Client, "goods.get", down);

    auto page = openPage(true, Row::parse(R"({"id": "1"})"), 500);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    testsupport::spin(50);
    BillGoodsCardList *cards = page->goodsCards();
    ASSERT_TRUE(page->showsGoodsCards());
    EXPECT_TRUE(cards->isVisible());
    EXPECT_FALSE(page->goodsGrid()->isVisible());
    // The header counts pieces, not goods: one goods with 2 black M reads 2, and 2 × 94 gives the
    // 188.00.
    EXPECT_EQ(cards->headerCount()->text(), "货品明细（2）");
    EXPECT_EQ(cards->headerAmount()->text(), "¥ 188.00");
    EXPECT_EQ(cards->tileIds(), QStringList{"7"});
    QWidget *tile = cards->tile("7");
    ASSERT_TRUE(tile);
    // Viewing: no 删除, no edit mark, no add buttons; taps on rows open nothing.
    EXPECT_EQ(cards->slidableTile("7"), nullptr);
    EXPECT_EQ(tile->findChild<QAbstractButton *>(QStringLiteral("goodsTileEdit")), nullptr);
    EXPECT_FALSE(cards->findChild<QWidget *>(QStringLiteral("cardsAddGoods"))->isVisible());
    // 94 / 129 cut after four decimals.
    EXPECT_EQ(textOf(tile, "goodsTileRetail"), "零售价:129 折扣:0.7286");
    saveScreenshot(page.get(), QStringLiteral("retailsale_cards_viewed_500"));
    QWidget *rows = tile->findChild<QWidget *>(QStringLiteral("goodsTileRows"));
    ASSERT_TRUE(rows);
    QTest::mouseClick(rows, Qt::LeftButton);
    // A request that must not come cannot be waited for, so the loop runs a while to give a wrong
    // one time to be sent.
    testsupport::spin(100);
    EXPECT_TRUE(sandbox().requests("goods.get").empty());

    // The title folds and unfolds the tile at any time.
    QTest::mouseClick(tile->findChild<QWidget *>(QStringLiteral("goodsTileTexts")), Qt::LeftButton);
    // Asked for again after each fold, because folding may put a new widget in place of the old
    // tile.
    tile = cards->tile("7");
    EXPECT_FALSE(cards->isExpanded("7"));
    EXPECT_EQ(textOf(tile, "goodsTileArrow"), "▼");
    // findChild also finds hidden widgets, so null means a folded tile has no rows at all, not
    // that they are merely out of sight.
    EXPECT_EQ(tile->findChild<QWidget *>(QStringLiteral("goodsTileRows")), nullptr);
    QTest::mouseClick(tile->findChild<QWidget *>(QStringLiteral("goodsTileTexts")), Qt::LeftButton);
    tile = cards->tile("7");
    EXPECT_EQ(textOf(tile, "goodsTileArrow"), "▲");
    EXPECT_NE(tile->findChild<QWidget *>(QStringLiteral("goodsTileRows")), nullptr);

    // Editing: a scanned goods joins; the edit mark asks for the goods; 删除 takes a tile away.
    testsupport::spin(1100);
    // The pause before this click keeps it from being dropped as a double tap.
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    testsupport::spin(50);
    EXPECT_TRUE(cards->findChild<QWidget *>(QStringLiteral("cardsAddGoods"))->isVisible());
    EXPECT_TRUE(cards->findChild<QWidget *>(QStringLiteral("cardsScan"))->isVisible());
    // F2 puts the cursor in the barcode field, where the codes are typed and sent with Enter as a
    // scanner does.
    QTest::keyClick(page.get(), Qt::Key_F2);
    ASSERT_TRUE(page->barcodeInput()->hasFocus());
    // Kept to compare the pointer after the scans: the same address means the tile was not
    // replaced.
    QWidget *untouched = cards->tile("7");
    for (int scan = 0; scan < 2; ++scan) {
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        // The saved bill has 2 pieces, so the header must reach 3 and then 4. Waiting for each
        // count keeps the second code from being typed before the first has been taken in.
        ASSERT_TRUE(waitFor([&] { return cards->tileIds() == QStringList({"7", "9"}) && cards->headerCount()->text().contains(QString::number(3 + scan)); }));
    }
    // A scan builds the tile of its goods again, not the others.
    EXPECT_EQ(cards->tile("7"), untouched);
    // Both scans were the same colour and size, so they add up on one tile: 2 × 120 = 240.00. With
    // the saved goods that makes 2 + 2 pieces and 188 + 240 = 428.00 in the header.
    EXPECT_EQ(textOf(cards->tile("9"), "goodsTileQuantity"), "数量:2");
    EXPECT_EQ(textOf(cards->tile("9"), "goodsTileAmount"), "金额:240.00");
    EXPECT_EQ(cards->headerCount()->text(), "货品明细（4）");
    EXPECT_EQ(cards->headerAmount()->text(), "¥ 428.00");
    saveScreenshot(page.get(), QStringLiteral("retailsale_cards_edited_500"));

    // The scanned goods was read once for its sizes (the saved bill shows them across when wide).
    ASSERT_EQ(sandbox().requests("goods.get").size(), 1u);
    EXPECT_EQ(sandbox().requests("goods.get")[0].jsonBody()["id"], "9");
    // Drops the read made for the scan, so the next goods.get can only come from the tap on the
    // edit mark.
    sandbox().clearRequests();
    tile = cards->tile("7");
    QTest::mouseClick(tile->findChild<QAbstractButton *>(QStringLiteral("goodsTileEdit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods.get").empty(); }));
    EXPECT_EQ(sandbox().requests("goods.get").back().jsonBody()["id"], "7");
    testsupport::spin(200);

    // The same call gave null while the bill was only viewed; a tile can be slid only in editing.
    SlidableRow *row = cards->slidableTile("7");
    ASSERT_TRUE(row);
    // The actions come out when the pointer enters the row. The event is made by hand, and
    // sendEvent delivers it before returning, so actionsShown can be checked straight away.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->actionsShown());
    // Guards the [0] below and shows that 删除 is the only action.
    ASSERT_EQ(row->actions().size(), 1);
    EXPECT_EQ(row->actions()[0]->action().label, "删除");
    QTest::mouseClick(row->actions()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return cards->tileIds() == QStringList{"9"}; }));
    // Goods 7 takes its 2 pieces and 188.00 with it: 4 - 2 = 2 and 428 - 188 = 240.
    EXPECT_EQ(cards->headerCount()->text(), "货品明细（2）");
    EXPECT_EQ(cards->headerAmount()->text(), "¥ 240.00");
    // The goods stays picked with rows of 0, which the save leaves out.
    EXPECT_TRUE(page->state()->goods.lines().contains("7"));
    // So the bill still holds two lines while the save gets one, where the goods id goes under
    // goods_id instead of id.
    const Row saved = page->state()->goods.getDetailForSave();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(rowText(saved[0], "goods_id"), "9");

    // Back to a wide window: the grid again, the cards gone.
    page->resize(1000, 700);
    ASSERT_TRUE(waitFor([&] { return page->goodsGrid()->isVisible(); }));
    EXPECT_FALSE(page->showsGoodsCards());
    EXPECT_FALSE(cards->isVisible());
}
