// The goods lines' server round trips: one goods looked up into the bill, new prices for every
// line, and the one-at-a-time opening of a line.
#include "bill_test_pages.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"

using testsupport::runTask;
using json = sandbox::json;

// Every test starts signed in, with a page set up from an empty row and an emptied request log, so
// the indexes given to body() count the test's own posts alone.
class BillGoodsTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    TestNoticeState page;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // The row carries a remark, a date and the price 99, so a test can tell a value taken from
        // the server from one the bill kept.
        sandbox().setRows("goods", json::parse(R"([
            {"id": "12", "code": "A12", "name": "风衣", "price": 99, "whole_price": 88, "remark": "服务器备注",
             "delivery_date": "2027-01-01", "colors": [{"id": "red", "name": "红"}],
             "sizes": [{"id": "S", "name": "S", "group_id": "G1"}], "size_count": 1}])"));
        runTask(page.initState(Row::object()));
        // Last on purpose of the counts: whatever sign-in and initState posted must not shift the
        // indexes the tests read.
        sandbox().clearRequests();
    }
    // Gives the parsed body of one request of that method, counted from 0. With too few requests
    // the result is a null json, so a post that never went out shows as a failed comparison
    // instead of a read past the end.
    json body(const std::string &method, size_t index = 0)
    {
        const auto reqs = sandbox().requests(method);
        return index < reqs.size() ? reqs[index].jsonBody() : json();
    }
    // Writes a line straight into the store instead of looking it up. One colour in one size makes
    // the amount simply price times quantity, and the entry has no "colors", whose presence later
    // tells that a server reply was merged.
    void putLine(const char *id, json price, int quantity)
    {
        Row e = json::parse(R"({"sizes": [{"id": "S", "group_id": "G1"}], "size_count": 1,
                                "detail": [{"color_id": "red", "size_id": "S"}]})");
        e["id"] = id;
        e["price"] = price;
        e["detail"][0]["quantity"] = quantity;
        page.goods.lines().put(QString(), e);
    }
};

TEST_F(BillGoodsTest, NewGoodsIsLookedUpUnderItsTrimmedIdWithAnEmptyRemarkAndDate)
{
    Row context = json::parse(R"({"warehouse_id": "W1", "price_type": "customer_return_notice", "show_stock": true})");
    // The blanks around 12 must go both from the posted id and from the key of the stored entry,
    // or the same goods could stand in the bill twice.
    const Row entry = runTask(page.goods.getGoodsDataByGoodsId(QStringLiteral(" 12 "), context, page.life));
    // The context travels unchanged as "extra" beside the id.
    EXPECT_EQ(body("goods.get"), json::parse(R"({"id": "12", "extra": {"warehouse_id": "W1",
        "price_type": "customer_return_notice", "show_stock": true}})"));
    EXPECT_EQ(page.goods.lines().ids(), QStringList{"12"});
    EXPECT_EQ(entry["remark"], "");
    EXPECT_EQ(entry["delivery_date"], "");
    EXPECT_EQ(entry["colors"][0]["name"], "红");
    // Not a goods line until it has rows.
    EXPECT_EQ(page.goods.lines().lineCount(), 0);
}

TEST_F(BillGoodsTest, KnownGoodsKeepsItsRowsPriceRemarkAndDate)
{
    putLine("12", 10, 2);
    page.goods.setBillGoodsRemarkContent(QStringLiteral("12"), QStringLiteral("刚输入的"));
    const Row entry = runTask(page.goods.getGoodsDataByGoodsId(QStringLiteral("12"), Row::object(), page.life));
    // The server offers 99, but a goods already in the bill keeps the 10 it was entered with; only
    // what the line lacks, such as its colours, is taken from the reply.
    EXPECT_EQ(entry["price"], 10);
    EXPECT_EQ(entry["remark"], "刚输入的");
    // The line was put without a date and stays so: the served 2027-01-01 is not taken over.
    EXPECT_TRUE(entry["delivery_date"].is_null());
    EXPECT_EQ(entry["detail"][0]["quantity"], 2);
    EXPECT_EQ(entry["colors"][0]["id"], "red");
    EXPECT_EQ(page.goods.totalDatas().quantity, 2);
    // 2 pieces at the kept price of 10 make 20; the served price would have made 198.
    EXPECT_DOUBLE_EQ(page.goods.totalDatas().amount, 20);
}

TEST_F(BillGoodsTest, FailedLookupLeavesTheEntryAsItWas)
{
    putLine("12", 10, 2);
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "货品不存在";
    sandbox().setFault(sandbox::Server::Client, "goods.get", down);
    EXPECT_THROW(runTask(page.goods.getGoodsDataByGoodsId(QStringLiteral("12"), Row::object(), page.life)), AppError);
    // The lookup has to fail before it writes into the entry; a "colors" key here would mean a
    // half-merged line.
    EXPECT_FALSE(page.goods.lines().entry("12")->contains("colors"));
    EXPECT_EQ(page.goods.totalDatas().quantity, 2);
}

TEST_F(BillGoodsTest, PriceRefreshPostsEveryLineAndTakesTheRepliedPrices)
{
    putLine("1", 10, 2);
    putLine("2", 10, 3);
    putLine("3", 10, 1);
    // One goods with a new price, one named without a price, and goods 3 not named at all.
    sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "1", "price": 7.5}, {"goods_id": "2"}])"));
    EXPECT_TRUE(runTask(page.goods.refreshAllPrice(QStringLiteral("C1"), true, QStringLiteral("1"))));
    EXPECT_TRUE(dialogs.calls().empty());
    // The shop, member and date that were not given are posted as null keys, not left out. The
    // last argument of the call goes out as "mode".
    EXPECT_EQ(body("goods.prices"), json::parse(R"({"from": "customer_return_notice",
        "detail": [{"goods_id": "1", "quantity": 2}, {"goods_id": "2", "quantity": 3}, {"goods_id": "3", "quantity": 1}],
        "mode": "1", "customer_id": "C1", "shop_id": null, "vip_id": null, "bill_date": null})"));
    // A goods the reply gives no price, or leaves out, keeps its own: never a free line.
    EXPECT_EQ(page.goods.lines().entry("1")->at("price"), 7.5);
    EXPECT_EQ(page.goods.lines().entry("2")->at("price"), 10);
    EXPECT_EQ(page.goods.lines().entry("3")->at("price"), 10);
    // 2 x 7.5 + 3 x 10 + 1 x 10 = 55, so the totals follow the new price without a further call.
    EXPECT_DOUBLE_EQ(page.goods.totalDatas().amount, 55);

    // Shop, member and date go along when given; without force the user is asked first.
    dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(runTask(page.goods.refreshAllPrice(std::nullopt, false, QStringLiteral("0"))));
    // Still the one request of the forced refresh: a cancelled question gives false and posts
    // nothing.
    EXPECT_EQ(sandbox().requests("goods.prices").size(), 1u);
    dialogs.script(DialogAnswer::okay());
    PriceContext context{QStringLiteral("S1"), QStringLiteral("V9"), QStringLiteral("2026-12-17")};
    EXPECT_TRUE(runTask(page.goods.refreshAllPrice(std::nullopt, false, QStringLiteral("0"), context)));
    // One question each for the cancelled and the confirmed refresh; the forced one asked none.
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].text, "刷新价格会更新当前价格，继续刷新？");
    // Index 1 is the confirmed refresh, since the cancelled one left no request.
    const json second = body("goods.prices", 1);
    EXPECT_TRUE(second["customer_id"].is_null());
    EXPECT_EQ(second["shop_id"], "S1");
    EXPECT_EQ(second["vip_id"], "V9");
    EXPECT_EQ(second["bill_date"], "2026-12-17");
}

TEST_F(BillGoodsTest, FailedPriceRefreshChangesNoPriceAndFails)
{
    putLine("1", 10, 2);
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "价格服务不可用";
    sandbox().setFault(sandbox::Server::Client, "goods.prices", down);
    // The failure is both shown as a toast and thrown on, so a caller must expect the exception
    // but has no message of its own to show.
    EXPECT_THROW(runTask(page.goods.refreshAllPrice(QStringLiteral("C1"), true, QStringLiteral("1"))), AppError);
    EXPECT_EQ(overlay.toasts().last(), "价格服务不可用");
    EXPECT_EQ(page.goods.lines().entry("1")->at("price"), 10);
}

TEST_F(BillGoodsTest, OneLineOpensAtATimeAndAFailureIsShown)
{
    // Opening a line waits for its goods, which the server answers slowly.
    page.onChangeDetail = [&](QString goodsId) -> QCoro::Task<void> {
        // Thrown before any request goes out, so this failure comes from the handler itself and
        // not from the server.
        if (goodsId == QLatin1String("bad"))
            throw AppError::text(QStringLiteral("货品已停用"));
        co_await page.goods.getGoodsDataByGoodsId(goodsId, Row::object(), page.life);
    };
    sandbox::Fault slow;
    slow.delayMs = 200;
    // Only the first lookup is slow; the delay keeps it open while the second line is asked for.
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "goods.get", slow);
    // A QCoro task starts running when it is called, so the flag is already set on return, before
    // anything waits for the task.
    QCoro::Task<void> first = page.goods.changeDetailData(QStringLiteral("12"));
    EXPECT_TRUE(page.goods.detailChanging);
    runTask(page.goods.changeDetailData(QStringLiteral("2")));
    runTask(std::move(first));
    EXPECT_FALSE(page.goods.detailChanging);
    // The exception does not reach the caller here; it ends as a toast, and the flag must be
    // cleared on this path too, or no further line could be opened.
    runTask(page.goods.changeDetailData(QStringLiteral("bad")));
    EXPECT_EQ(page.hooks.filter(QStringLiteral("changeDetail")), (QStringList{"changeDetail:12", "changeDetail:bad"}));
    EXPECT_EQ(overlay.toasts().last(), "货品已停用");
    EXPECT_FALSE(page.goods.detailChanging);
}

TEST_F(BillGoodsTest, EveryGoodsChangeMarksTheBillChanged)
{
    EXPECT_FALSE(page.dataChanged);
    putLine("1", 10, 2);
    EXPECT_TRUE(page.dataChanged);
    // Reset by hand, so that the next check sees the effect of setQuantity alone and not what
    // putLine left behind.
    page.dataChanged = false;
    page.goods.lines().setQuantity(QStringLiteral("1"), "red", "S", 0);
    EXPECT_TRUE(page.dataChanged);
    // A line whose only quantity is 0 still counts as goods data.
    EXPECT_FALSE(page.goods.detailDatasIsEmpty());
}
