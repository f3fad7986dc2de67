// The goods picture list: its first request and checkbox states, a failed read's boxes put back,
// uploads and their bodies, the scan, and the grid's columns and paging on wide windows.
#include "goods_fixture.h"

#include "pages/client/goods/goods_picture/goods_picture_list_page.h"
#include "utils/session/app_util.h"
#include "widgets/views/small_views.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace goodstest;
using testsupport::runTask;

namespace {

// Odd numbers are plain goods and even ones are colours with an id such as C2. The default 3 rows
// therefore give two goods (1 and 3) and one colour (2), and 95 rows give 48 goods. The codes are
// padded to three digits, as in GP001.
Row pictureRows(int n = 3)
{
    Row rows = Row::array();
    for (int i = 1; i <= n; ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i);
        r["code"] = QStringLiteral("GP%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        r["name"] = QStringLiteral("货品%1").arg(i).toStdString();
        if (i % 2 == 0) {
            r["color_id"] = "C" + std::to_string(i);
            r["color_name"] = "红色";
        }
        r["avatar_url"] = "";
        rows.push_back(r);
    }
    return rows;
}

} // namespace

TEST(GoodsPictureImageState, FromTheTwoCheckboxes)
{
    // Exactly one ticked box narrows the list, to 0 for goods without a picture or 1 for those
    // with one. Both or neither give -1, so the two opposite cases send the same filter.
    struct Case {
        bool noImage;
        bool hasImage;
        int state;
    } cases[] = {{true, false, 0}, {false, true, 1}, {true, true, -1}, {false, false, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(GoodsPictureListPageState::imageState(c.noImage, c.hasImage), c.state) << c.noImage << c.hasImage;
}

TEST_F(GoodsTest, PictureListFirstRequestAndCheckboxes)
{
    sandbox().setRows("goods_picture", pictureRows());
    GoodsPictureListPageState state;
    startAndWait(state);
    auto sent = bodies("goods_picture.list");
    ASSERT_EQ(sent.size(), 1u);
    // The first read starts with the no-picture box ticked, hence image_state 0. The whole body is
    // compared as text, so a field that is added, dropped or moved fails here.
    EXPECT_EQ(sent[0].dump(), R"({"filter":{"out_color":false,"image_state":0,"keywords":""},"limit":20,"offset":0,"reset":true,)"
                              R"("rpttag":"","nocolumns":true,"from":"corvane","orderby":[],"outfields":[],"app_id":"goods_picture"})");
    EXPECT_TRUE(sandbox().requests("app_user_perm.get").empty());
    EXPECT_EQ(rowText(state.headerItems()[3], "name"), "货品季节");

    // The steps build on one another and must stay in this order. Starting with only the
    // no-picture box on, the first step leaves none ticked (-1), the second ticks the other box
    // (1), the third makes it both (-1), and the last changes out_color alone.
    struct Step {
        void (GoodsPictureListPageState::*set)(bool);
        bool on;
        const char *filter;
    } steps[] = {
        {&GoodsPictureListPageState::setNoImage, false, R"({"out_color":false,"image_state":-1,"keywords":""})"},
        {&GoodsPictureListPageState::setHasImage, true, R"({"out_color":false,"image_state":1,"keywords":""})"},
        {&GoodsPictureListPageState::setNoImage, true, R"({"out_color":false,"image_state":-1,"keywords":""})"},
        {&GoodsPictureListPageState::setByColor, true, R"({"out_color":true,"image_state":-1,"keywords":""})"},
    };
    for (const Step &s : steps) {
        // Drops the earlier requests, so the wait below can be satisfied only by the read that
        // this step sets off.
        sandbox().clearRequests();
        (state.*s.set)(s.on);
        ASSERT_TRUE(waitFor([&] { return !bodies("goods_picture.list").empty() && !state.isLoading(); }));
        EXPECT_EQ(bodies("goods_picture.list").back()["filter"].dump(), s.filter);
    }
}

// A checkbox ticked whose read fails: the failure is said where the cards were, every box shows
// again what the rows were read with (ticking none of them anew, so no read follows), and 刷新
// reads with those.
TEST_F(GoodsTest, PictureListCheckboxOfAFailedReadGoesBack)
{
    sandbox().setRows("goods_picture", pictureRows());
    const Row shownFilter = Row::parse(R"({"out_color":false,"image_state":0,"keywords":""})");
    // The indexes stand for by colour, no picture and has picture, in the order of the state's
    // getters below. Each box gets a fresh page, so no case starts from what another left behind.
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        GoodsPictureListPage page;
        page.resize(1000, 700);
        page.setRoute(QStringLiteral("/client_goods_picture_list"), Row::object());
        page.show();
        page.onReady();
        GoodsPictureListPageState *state = page.pictureState();
        // Two of the three rows are shown, because the colour row is left out while the list is
        // not by colour.
        ASSERT_TRUE(waitFor([&] { return state->rowCount() == 2 && !state->isLoading(); }));
        const auto ticks = [&] {
            QList<bool> on;
            for (int i = 0; i < 3; ++i)
                on << (page.checkBox(i) && page.checkBox(i)->isChecked());
            return on;
        };
        ASSERT_EQ(ticks(), (QList<bool>{false, true, false}));

        // Refuses one read only, so the refresh further down gets the rows again.
        sandbox().setFault(sandbox::Server::Client, "goods_picture.list", sandbox::Fault::refusedOnce("图片查询失败"));
        sandbox().clearRequests();
        QCheckBox *box = page.checkBox(index);
        // Clicks 5 pixels from the left edge, on the box itself: a check box can be wider than its
        // box and text, and a click on the blank part beyond them does not toggle it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        // Said where the cards were, with 刷新 to read again.
        ASSERT_TRUE(waitFor([&] { return page.emptyView()->label()->text() == "图片查询失败" && page.refreshButton()->isEnabled(); }));
        ASSERT_EQ(bodies("goods_picture.list").size(), 1u);
        // The refused request did carry the new choice; for the first box that is out_color true.
        // What goes back afterwards is the display, not the request.
        EXPECT_NE(bodies("goods_picture.list")[0]["filter"], shownFilter);
        EXPECT_EQ(ticks(), (QList<bool>{false, true, false}));
        // The state has to go back along with the boxes, since the next request is built from the
        // state.
        EXPECT_EQ((QList<bool>{state->byColor(), state->noImage(), state->hasImage()}), (QList<bool>{false, true, false}));

        QTest::mouseClick(page.refreshButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return state->rowCount() == 2 && !state->isLoading(); }));
        const auto sent = bodies("goods_picture.list");
        // The refused read and the refresh make two. A box that reported its own resetting as a
        // click would add a third.
        ASSERT_EQ(sent.size(), 2u) << "a box set back set off a read of its own";
        EXPECT_EQ(sent[1]["filter"], shownFilter);
        EXPECT_EQ(ticks(), (QList<bool>{false, true, false}));
        page.close();
    }
}

TEST_F(GoodsTest, PictureListWaitsForTheUserWhenManual)
{
    Row user = Row::object();
    user["id"] = "1";
    user["bill_goods_manual_load"] = true;
    // Set before the state starts, because the choice between loading at once and waiting for the
    // user is made at the start.
    AppUtil::clientUserInfo = user;
    GoodsPictureListPageState state;
    startAndWait(state);
    EXPECT_TRUE(sandbox().requests("goods_picture.list").empty());
    EXPECT_EQ(state.rowCount(), 0);
}

TEST_F(GoodsTest, PictureUploadBodiesAndLimits)
{
    // Rows 1 and 3 are goods, row 2 a colour of goods 2: the goods are listed first, the colours
    // once 按颜色 is on.
    sandbox().setRows("goods_picture", pictureRows());
    GoodsPictureListPageState state;
    startAndWait(state);
    ASSERT_EQ(state.rowCount(), 2);
    // The cases share one state and run in order. The sizes sit on either side of the limit:
    // 1048576 bytes (1024 x 1024) are accepted and 1048577 are refused. The last case switches the
    // list to colours, and it stays that way for the failed save at the end.
    struct Case {
        const char *name;
        bool byColour;
        int row;
        qint64 bytes;
        const char *reply; // the "goods_picture.set" data; nullptr: refused before any request
        const char *goods;  // the body's goods_id
        const char *colour; // the body's color_id as JSON
        bool replyUrl;
    } cases[] = {
        {"goods row, reply without address", false, 0, 1048576, "{}", "1", "null", false},
        {"one byte over", false, 1, 1048577, nullptr, nullptr, nullptr, false},
        {"colour row, reply with address", true, 0, 10, R"({"avatar_url": "/pic/new.png"})", "2", R"("C2")", true},
    };
    for (const Case &c : cases) {
        // Setting the box starts a new read, so the upload has to wait until the single colour row
        // has replaced the two goods.
        if (c.byColour != state.byColor()) {
            state.setByColor(c.byColour);
            ASSERT_TRUE(waitFor([&] { return !state.isLoading() && state.rowCount() == 1; })) << c.name;
        }
        const QString file = pickedFile(QStringLiteral("pic%1.png").arg(c.row), c.bytes);
        // Stands in for the file dialog. The path is captured by value, so the closure kept in
        // pictureChooser owns its copy.
        state.pictureChooser = [file]() -> QCoro::Task<std::optional<QString>> { co_return file; };
        if (c.reply)
            sandbox().setConfig("goods_picture.set", Row::parse(c.reply));
        sandbox().clearRequests();
        ui.overlay.clear();
        runTask(state.uploadImage(c.row));
        if (!c.reply) {
            // No request of any kind may be sent, which means the size is checked before the
            // upload and not just before the save.
            EXPECT_TRUE(sandbox().requests().empty()) << c.name;
            EXPECT_TRUE(ui.overlay.toasts().contains("头像文件大小不能超过1M")) << c.name;
            continue;
        }
        const auto sets = bodies("goods_picture.set");
        ASSERT_EQ(sets.size(), 1u) << c.name;
        const auto uploads = sandbox().requests("file.upload");
        ASSERT_EQ(uploads.size(), 1u) << c.name;
        EXPECT_EQ(rowText(sets[0], "goods_id"), QString::fromLatin1(c.goods)) << c.name;
        // Compared as JSON text, so a goods row has to send a real null; a colour row sends "C2"
        // with its quotes.
        EXPECT_EQ(sets[0]["color_id"].dump(), c.colour) << c.name;
        EXPECT_EQ(sets[0]["appkey"], "corvane");
        const QString web = rowText(sets[0], "avatar_url");
        EXPECT_FALSE(web.isEmpty());
        EXPECT_FALSE(rowText(sets[0], "static_file_id").isEmpty());
        // An address in the save's reply wins over the one that was sent; with an empty reply the
        // row shows the address from the request body.
        EXPECT_EQ(rowText(state.datas()[size_t(c.row)], "avatar_url"), c.replyUrl ? QStringLiteral("/pic/new.png") : web) << c.name;
    }
    // A failed save keeps the old picture.
    sandbox::Fault fail;
    fail.errcode = 1;
    fail.errmsg = "图片保存失败";
    sandbox().setFault(sandbox::Server::Client, "goods_picture.set", fail);
    const QString file = pickedFile(QStringLiteral("again.png"), 10);
    state.pictureChooser = [file]() -> QCoro::Task<std::optional<QString>> { co_return file; };
    // Row 0 is now the colour row, which got /pic/new.png in the last case, so that address must
    // survive the refusal.
    runTask(state.uploadImage(0));
    EXPECT_EQ(rowText(state.datas()[0], "avatar_url"), "/pic/new.png");
    EXPECT_TRUE(ui.overlay.toasts().contains("图片保存失败"));
}

TEST_F(GoodsTest, PictureScanKeepsTheSearchMode)
{
    sandbox().setRows("goods_picture", pictureRows());
    GoodsPictureListPageState state;
    startAndWait(state);
    // Scripts what the scan page will return, so no camera is needed.
    nav.scriptResult(Row("GP001"));
    sandbox().clearRequests();
    runTask(state.scanIntoSearch(-1));
    ASSERT_TRUE(waitFor([&] { return !bodies("goods_picture.list").empty() && !state.isLoading(); }));
    EXPECT_EQ(rowText(bodies("goods_picture.list").back()["filter"], "keywords"), "GP001");
    CommonInputBarResult byCode;
    byCode.itemType = MenuItemType::goodsSearchTypes().at(0);
    byCode.text = QStringLiteral("GP");
    state.searchTextSubmitted(byCode);
    // The submitted search starts a read of its own; it has to end before the requests are
    // cleared, or it could be mistaken for the one after the scan.
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    nav.scriptResult(Row("GP002"));
    sandbox().clearRequests();
    runTask(state.scanIntoSearch(-1));
    ASSERT_TRUE(waitFor([&] { return !bodies("goods_picture.list").empty() && !state.isLoading(); }));
    const Row f = bodies("goods_picture.list").back()["filter"];
    // After a search by code the scanned text goes into code, and keywords is missing altogether
    // instead of being sent empty.
    EXPECT_EQ(rowText(f, "code"), "GP002");
    EXPECT_FALSE(f.contains("keywords"));
}

TEST_F(GoodsTest, PictureGridPagesOnWideWindowsAndCountsColumnsFromItsWidth)
{
    sandbox().setRows("goods_picture", pictureRows(95));
    for (const int width : {1000, 1300}) {
        sandbox().clearRequests();
        GoodsPictureListPage page;
        page.resize(width, 700);
        page.setRoute(QStringLiteral("/client_goods_picture_list"), Row::object());
        page.show();
        page.onReady();
        ASSERT_TRUE(waitFor([&] { return page.pictureState()->rowCount() >= 20 && !page.pictureState()->isLoading(); }));
        EXPECT_EQ(page.shownBody(), ListPage::Body::Cards);
        ASSERT_TRUE(waitFor([&] { return page.cardColumns() == (width >= 1300 ? 3 : 2); })) << width;
        // Scrolling to the end again and again loads every page, not only the first two: the 48
        // goods of the 95 rows (the odd ones; the even ones are colours), 20 a page.
        for (int i = 0; i < 12 && page.pictureState()->rowCount() < 48; ++i) {
            QScrollBar *bar = page.cardsArea()->verticalScrollBar();
            // Moving the bar to its end is what asks for the next page. The maximum grows as cards
            // are added, so it is read anew on each round.
            bar->setValue(bar->maximum());
            waitFor([&] { return !page.pictureState()->isLoadingMore(); }, 2000);
            // Gives the layout time to take in the new cards and extend the scroll range before
            // the next round.
            QTest::qWait(50);
        }
        EXPECT_EQ(page.pictureState()->rowCount(), 48) << width;
        // 48 goods at 20 a page take three reads: 20, 20 and 8.
        EXPECT_GE(bodies("goods_picture.list").size(), 3u) << width;
        // The checkboxes drive the state.
        ASSERT_TRUE(page.checkBox(0));
        QTest::mouseClick(page.checkBox(0), Qt::LeftButton, {}, QPoint(5, page.checkBox(0)->height() / 2));
        EXPECT_TRUE(page.pictureState()->byColor());
        page.close();
    }
}
