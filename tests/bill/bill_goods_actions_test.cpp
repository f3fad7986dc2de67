// Barcode entry, batch edit, copy into another kind and the stock check, against the sandbox.
#include "bill_test_pages.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "mixins/bill_goods_grid.h"
#include "mixins/stock_fill.h"
#include "utils/http/app_error.h"

#include <QCoroSignal>
#include <memory>

using testsupport::runTask;
using json = sandbox::json;

class BillGoodsActionsTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;
    TestNoticeState page;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__cases__": [
            {"when": {"barcode": "690001"}, "data": {"id": " 12 ", "code": "A12", "name": "风衣", "price": 80,
                "unit_price": 100, "whole_price": 80, "color_id": "red", "color_name": "红", "size_id": "M", "size_name": "M"}},
            {"when": {"barcode": "690002"}, "data": {"id": "12", "code": "A12", "name": "风衣", "price": 80,
                "color_id": "blue", "color_name": "蓝", "size_id": "M", "size_name": "M"}}]})"));
        runTask(page.initState(Row::object()));
        sandbox().clearRequests();
    }
    json body(const std::string &method, size_t index = 0)
    {
        const auto reqs = sandbox().requests(method);
        return index < reqs.size() ? reqs[index].jsonBody() : json();
    }
    const Row &rows(const char *goodsId) { return page.goods.lines().entry(goodsId)->at("detail"); }
};

TEST_F(BillGoodsActionsTest, ThreeReadsOfOneCodeMakeOneRowOfThree)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("690001"))), std::optional<bool>(true));
    EXPECT_EQ(page.goods.lines().ids(), QStringList{"12"});
    EXPECT_EQ(rows("12"), json::parse(R"([{"color_id": "red", "color_name": "红", "size_id": "M", "size_name": "M", "quantity": 3}])"));
    EXPECT_EQ(body("goods.get_by_barcode"), json::parse(R"({"barcode": "690001"})"));
    // A new colour of the same goods appends its row.
    runTask(page.goods.inputByBarcode(QStringLiteral("690002")));
    ASSERT_EQ(rows("12").size(), 2u);
    EXPECT_EQ(rows("12")[1]["quantity"], 1);
    EXPECT_EQ(page.goods.totalDatas().quantity, 4);
    EXPECT_DOUBLE_EQ(page.goods.totalDatas().amount, 320);
    EXPECT_TRUE(page.dataChanged);
}

// A code names no sizes, so a goods first read by it could not be placed in a grid with the sizes
// across (the grid would refuse the whole bill as a size mismatch). Where the kind's bill shows
// its sizes across on a wide window, the goods' record is read once with the lookup's filter, and
// the line takes its sizes from it; elsewhere the line stays as the code gave it.
TEST_F(BillGoodsActionsTest, AGoodsFirstReadByItsCodeIsFetchedWhereItsBillShowsSizesAcross)
{
    sandbox().setConfig("goods.get", json::parse(R"({"id": "12", "code": "A12", "name": "风衣", "price": 70, "size_count": 3,
        "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
        "colors": [{"id": "red", "name": "红"}]})"));
    const struct {
        const char *kind;
        const char *billId;
        bool fetched;
    } cases[] = {
        {"customer_return_notice", "", true}, // across on every bill
        {"warehouse_moveout", "", true},
        {"shop_retailsale", "", false},       // across on a saved bill only
        {"shop_retailsale", "5", true},
        {"purchase_outbound_return", "", false}, // never across by itself
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.billId);
        TestNoticeState bill{QString::fromLatin1(c.kind)};
        runTask(bill.initState(Row::object()));
        bill.id = QString::fromLatin1(c.billId);
        sandbox().clearRequests();
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(runTask(bill.goods.inputByBarcode(QStringLiteral("690001"))), std::optional<bool>(true));
        const auto gets = sandbox().requests("goods.get");
        ASSERT_EQ(gets.size(), c.fetched ? 1u : 0u) << "once per goods";
        const Row &line = *bill.goods.lines().entry("12");
        // The code's price and names stand whatever the record says.
        EXPECT_EQ(rowInt(line, "price"), 80);
        ASSERT_EQ(line["detail"].size(), 1u);
        EXPECT_EQ(rowText(line["detail"][0], "size_id"), "M");
        EXPECT_EQ(rowInt(line["detail"][0], "quantity"), 2);
        if (!c.fetched) {
            EXPECT_FALSE(rowHas(line, "sizes"));
            continue;
        }
        EXPECT_EQ(gets[0].jsonBody(), json::parse(R"({"id": "12", "extra": {}})"));
        EXPECT_EQ(rowInt(line, "size_count"), 3);
        // The line has its place among the sizes: M is the second.
        const Rows rows = BillGoodsGrid::detailHSizeDatas(bill.goods.lines());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["size_quantity_list"], json::parse("[0, 2, 0]"));
    }
}

TEST_F(BillGoodsActionsTest, UnknownCodeAddsNothingWithAToastAndTheErrorSound)
{
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("999"))), std::nullopt);
    EXPECT_EQ(overlay.toasts(), QStringList{"无效的条形码"});
    EXPECT_EQ(sounds.count(Sounds::Sound::Error), 1);
    EXPECT_TRUE(page.goods.lines().isEmpty());
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "条码已停用";
    sandbox().setFault(sandbox::Server::Client, "goods.get_by_barcode", refused);
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("690001"))), std::nullopt);
    EXPECT_EQ(overlay.toasts().last(), "条码已停用");
    // An empty code asks nothing.
    sandbox().clearRequests();
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QString())), std::optional<bool>(false));
    EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
}

TEST_F(BillGoodsActionsTest, CodesReadDuringALookupWaitTheirTurn)
{
    sandbox::Fault slow;
    slow.delayMs = 250;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "goods.get_by_barcode", slow);
    // The reply of the first read is not there yet when the second and third come.
    QCoro::Task<void> first = page.goods.submitBarcode(QStringLiteral("690001"));
    EXPECT_TRUE(page.goods.barcodeBusy());
    runTask(page.goods.submitBarcode(QStringLiteral("690001")));
    runTask(page.goods.submitBarcode(QStringLiteral("690002")));
    runTask(std::move(first));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.goods.barcodeBusy(); }));
    EXPECT_EQ(sandbox().requests("goods.get_by_barcode").size(), 3u);
    EXPECT_EQ(page.goods.lines().ids(), QStringList{"12"});
    EXPECT_EQ(rows("12")[0]["quantity"], 2);
    EXPECT_EQ(rows("12")[1]["color_id"], "blue");
}

TEST_F(BillGoodsActionsTest, CameraReadGoesThroughTheScannerRoute)
{
    sandbox().setOption("input_continue_scan", "0");
    nav.scriptResult(Row("690001"));
    EXPECT_TRUE(runTask(page.goods.scanGoodsBarcode(json::parse(R"({"price_type": "customer_return_notice"})"))));
    EXPECT_EQ(nav.calls().back().route, "/scanner");
    EXPECT_EQ(body("goods.get_by_barcode"), json::parse(R"({"price_type": "customer_return_notice", "barcode": "690001"})"));
    // Nothing read: nothing added.
    EXPECT_FALSE(runTask(page.goods.scanGoodsBarcode(Row::object())));
    EXPECT_EQ(page.goods.totalDatas().quantity, 1);
}

TEST_F(BillGoodsActionsTest, BatchEditSetsPricesOrTagPriceTimesDiscountAndRefusesNonNumbers)
{
    struct Case {
        const char *choice, *value;
        bool whole;
        std::optional<int> leftAlone; // none: refused
        std::vector<double> prices;
    } cases[] = {
        // The third line has no tag price: a discount leaves its price as it is.
        {"discount", "0.85", false, 1, {85, 50.92, 3}},
        {"discount", "0.85", true, 1, {85, 51, 3}},
        {"price", "12.5", false, 0, {12.5, 12.5, 12.5}},
        {"price", "12.5", true, 0, {13, 13, 13}},
        // A price takes no sign, as the dialog's field does not.
        {"price", "-12.5", true, std::nullopt, {1, 2, 3}},
        {"price", "12.4", true, 0, {12, 12, 12}},
        {"price", ".", false, std::nullopt, {1, 2, 3}},
        {"discount", "abc", true, std::nullopt, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + c.value + (c.whole ? " whole" : ""));
        GoodsLines lines;
        const double tags[] = {100, 59.9};
        for (int i = 0; i < 3; ++i) {
            Row e = json::parse(R"({"detail": [{"color_id": "r", "size_id": "S", "quantity": 1}]})");
            e["id"] = std::to_string(i);
            e["price"] = i + 1;
            if (i < 2)
                e["unit_price"] = tags[i];
            lines.put(QString(), e);
        }
        EXPECT_EQ(BillCommonGoodsMixin::applyBatchEdit(lines, c.choice, c.value, c.whole), c.leftAlone);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(rowNum(*lines.entry(QString::number(i)), "price"), c.prices[size_t(i)]);
    }
}

TEST_F(BillGoodsActionsTest, BatchDialogStaysOpenOnANonNumber)
{
    runTask(page.goods.inputByBarcode(QStringLiteral("690001")));
    dialogs.script(DialogAnswer::choose(0, QStringLiteral(".")));
    dialogs.script(DialogAnswer::choose(0, QStringLiteral("66")));
    runTask(page.goods.showBatchEditDialog());
    EXPECT_EQ(overlay.toasts().last(), "请输入正确的数字");
    EXPECT_EQ(page.goods.lines().entry("12")->at("price"), 66.0);
}

namespace {

// The batch edit stays open until the test closes it, as a person may leave it open while the
// page under it goes.
class HeldBatchDialogs : public RecordingDialogs
{
public:
    QCoro::Task<bool> showDropdownDialog(Rows items, RowOkAction ok) override
    {
        Q_UNUSED(items);
        onOk = std::move(ok);
        co_await qCoro(closed.state(), &CancelTokenState::cancelled);
        co_return true;
    }
    RowOkAction onOk;
    CancelToken closed;
};

} // namespace

// The page's wait for its batch edit ends as the page goes; the dialog may still be open, and its
// 确定 then changes nothing and touches nothing of the page that went (the sanitizer sees a touch).
TEST_F(BillGoodsActionsTest, ABatchEditConfirmedAfterItsBillWentTouchesNothing)
{
    HeldBatchDialogs held;
    auto bill = std::make_unique<TestNoticeState>();
    runTask(bill->initState(Row::object()));
    runTask(bill->goods.inputByBarcode(QStringLiteral("690001")));
    overlay.clear();
    QString ended;
    auto editing = [](TestNoticeState *b, QString *ended) -> QCoro::Task<void> {
        try {
            co_await b->goods.showBatchEditDialog();
            *ended = QStringLiteral("answered");
        } catch (const AppError &e) {
            *ended = e.isCancelled() ? QStringLiteral("cancelled") : e.message();
        }
    }(bill.get(), &ended);
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(held.onOk); })) << "the batch edit did not open";
    EXPECT_TRUE(ended.isEmpty());
    // The page goes as the root window takes it off: its life ends, then it is destroyed.
    bill->endLife();
    EXPECT_EQ(ended, QStringLiteral("cancelled"));
    bill.reset();
    Row price = Row::object();
    price["id"] = "price";
    price["value"] = "66";
    EXPECT_TRUE(runTask(held.onOk(price, RecordingDialogs::unwaited())));
    held.closed.cancel();
    testsupport::spin(20);
    EXPECT_EQ(ended, QStringLiteral("cancelled"));
    EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char('|')).toStdString();
}

TEST_F(BillGoodsActionsTest, CopyHandsTheRecordAndGoodsToTheChosenKindWithoutIdAndCode)
{
    sandbox().setConfig("copy_bill.list", json::parse(R"([{"id": "sale_outbound", "name": "销售出库", "routename": "/client_sale_outbound_detail"}])"));
    TestNoticeState saved;
    ASSERT_TRUE(sandbox().loadEntity("customer_return_notice", json::parse(R"([{"id": "1", "code": "TH1", "customer_id": "C1",
        "detail": [{"id": "7", "price": 3, "detail": [{"color_id": "r", "size_id": "S", "quantity": 2}]}]}])")));
    runTask(saved.initState(json::parse(R"({"id": "1"})")));
    Rows offered;
    std::optional<Row> answer;
    saved.goods.copyTargetChooser = [&](Rows targets) -> QCoro::Task<std::optional<Row>> {
        offered = targets;
        co_return answer;
    };
    nav.clear();
    runTask(saved.goods.doCopy());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], json::parse(R"({"id": "sale_outbound", "name": "销售出库", "routeName": "/client_sale_outbound_detail", "arguments": {}})"));
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_EQ(rowText(saved.dataItem, "code"), "TH1");
    EXPECT_TRUE(sandbox().requests("copy_bill.list")[0].jsonBody().is_null());

    answer = offered[0];
    runTask(saved.goods.doCopy());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, "pushReplacement");
    EXPECT_EQ(nav.calls()[0].route, "/client_sale_outbound_detail");
    const Row &args = nav.calls()[0].args;
    EXPECT_EQ(args["dataItem"]["id"], "");
    EXPECT_EQ(args["dataItem"]["code"], "");
    EXPECT_EQ(args["dataItem"]["customer_id"], "C1");
    EXPECT_EQ(args["dataItem"]["detail"][0]["detail"][0]["quantity"], 2);
    EXPECT_EQ(args["selectedDatasMap"]["7"]["price"], 3);
    EXPECT_EQ(sandbox().rows("customer_return_notice")[0]["code"], "TH1");
}

// A copy target this program has no page for is told; the bill stays on its page with its number,
// rather than giving way to the unknown page with the copy lost.
TEST_F(BillGoodsActionsTest, ACopyTargetWithoutAPageIsToldAndTheBillStays)
{
    sandbox().setConfig("copy_bill.list", json::parse(R"([{"id": "sale_x", "name": "新单据", "routename": "/client_sale_x_detail"}])"));
    nav.pages = [](const QString &route) { return route != QLatin1String("/client_sale_x_detail"); };
    TestNoticeState saved;
    ASSERT_TRUE(sandbox().loadEntity("customer_return_notice", json::parse(R"([{"id": "1", "code": "TH1", "customer_id": "C1",
        "detail": [{"id": "7", "price": 3, "detail": [{"color_id": "r", "size_id": "S", "quantity": 2}]}]}])")));
    runTask(saved.initState(json::parse(R"({"id": "1"})")));
    saved.goods.copyTargetChooser = [](Rows targets) -> QCoro::Task<std::optional<Row>> { co_return targets.at(0); };
    nav.clear();
    overlay.clear();
    runTask(saved.goods.doCopy());
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("暂不支持打开该页面：/client_sale_x_detail")});
    EXPECT_EQ(rowText(saved.dataItem, "id"), "1");
    EXPECT_EQ(rowText(saved.dataItem, "code"), "TH1");
}

TEST_F(BillGoodsActionsTest, FailedCopyListIsShownAndNothingOpens)
{
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "模块信息获取失败";
    sandbox().setFault(sandbox::Server::Client, "copy_bill.list", down);
    page.goods.copyTargetChooser = [](Rows) -> QCoro::Task<std::optional<Row>> { co_return Row::object(); };
    runTask(page.goods.doCopy());
    EXPECT_EQ(overlay.toasts().last(), "模块信息获取失败");
    EXPECT_TRUE(nav.calls().empty());
}

class BillStockCheckTest : public BillGoodsActionsTest
{
protected:
    void SetUp() override
    {
        BillGoodsActionsTest::SetUp();
        Row e = json::parse(R"({"id": "12", "code": "A12", "detail": [
            {"color_id": "red", "color_name": "红", "size_id": "S", "quantity": 5, "stock": 99},
            {"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 6, "stock": 99},
            {"color_id": "red", "color_name": "红", "size_id": "L", "quantity": 0},
            {"color_id": "red", "color_name": "红", "size_id": "XL", "quantity": 2, "stock": 99}]})");
        page.goods.lines().put(QString(), e);
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([
            {"goods_id": "12", "color_id": "red", "size_id": "S", "quantity": 5},
            {"goods_id": "12", "color_id": "red", "size_id": "M", "quantity": 5.9},
            {"goods_id": "12", "color_id": "red", "size_id": "L", "quantity": -3}])"));
    }
};

TEST_F(BillStockCheckTest, RowsBeyondTheirStockAreListedAndNoRowKeepsAnOlderStock)
{
    Row extra = json::parse(R"({"app_id": "customer_return_notice", "bill_id": "", "warehouse_id": "W1", "non_perm": true})");
    EXPECT_TRUE(runTask(page.goods.fillGoodsStock(1, extra)));
    EXPECT_EQ(body("goods_warehouse_stock.get"), json::parse(R"({"stock_type": 1, "goods_ids": ["12"],
        "app_id": "customer_return_notice", "bill_id": "", "warehouse_id": "W1", "non_perm": true})"));
    EXPECT_EQ(overlay.calls()[0].text, "正在获取可用库存");
    const Rows over = page.goods.getCheckGoodsStockGridRows();
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0], json::parse(R"({"goods_id": "12", "goods_code": "A12", "color_id": "red", "color_name": "红",
        "size_id": "M", "quantity": 6, "stock": 5})"));
    // No element for XL: its stock of an earlier check is gone, so it counts as 0.
    EXPECT_EQ(over[1]["size_id"], "XL");
    EXPECT_EQ(over[1]["stock"], 0);
}

TEST_F(BillStockCheckTest, DialogAnswerFollowsTheMustExistOption)
{
    struct Case {
        bool mustExist;
        bool ok;
        bool expected;
        const char *okText;
    } cases[] = {{false, true, true, "继续保存"}, {false, false, false, "继续保存"}, {true, true, false, "确定"}};
    for (const Case &c : cases) {
        dialogs.clear();
        dialogs.script(c.ok ? DialogAnswer::okay() : DialogAnswer::cancel());
        EXPECT_EQ(runTask(page.goods.checkGoodsStockBeforeSave(0, Row::object(), c.mustExist)), c.expected);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].title, "超出库存");
        EXPECT_EQ(dialogs.calls()[0].okText, c.okText);
    }
}

TEST_F(BillStockCheckTest, AFailedStockRequestStopsTheSave)
{
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "库存服务不可用";
    sandbox().setFault(sandbox::Server::Client, "goods_warehouse_stock.get", down);
    EXPECT_FALSE(runTask(page.goods.checkGoodsStockBeforeSave(0, Row::object())));
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(overlay.toasts().last(), "库存服务不可用");
    // The rows keep the stock they had: a failed read is no stock of 0, and nothing is short.
    const Row *line = page.goods.lines().entry(QStringLiteral("12"));
    ASSERT_TRUE(line);
    for (const char *size : {"S", "M", "XL"}) {
        SCOPED_TRACE(size);
        const Row *row = nullptr;
        for (const Row &r : (*line)["detail"])
            if (rowText(r, "size_id") == QLatin1String(size))
                row = &r;
        ASSERT_TRUE(row);
        EXPECT_EQ(rowInt(*row, "stock"), 99);
    }
    EXPECT_TRUE(page.goods.getCheckGoodsStockGridRows().empty());
}

TEST_F(BillStockCheckTest, NothingBeyondStockNeedsNoDialog)
{
    page.goods.lines().setQuantity(QStringLiteral("12"), "red", "M", 5);
    page.goods.lines().setQuantity(QStringLiteral("12"), "red", "XL", 0);
    EXPECT_TRUE(runTask(page.goods.checkGoodsStockBeforeSave(-1, Row::object(), true)));
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(body("goods_warehouse_stock.get")["stock_type"], -1);
}

// A reply entry reaches the row whose goods, colour and size read as the same text, whatever the
// JSON type or spaces around the goods id; the first entry of a key wins.
TEST(StockFillTest, RepliesMatchRowsByTheirTextAndTheFirstEntryWins)
{
    struct Case {
        const char *name;
        const char *entry; // the reply's one entry
        qint64 stock;      // the row's stock after the fill (-1: the later entry's 8, as this one is another key)
    } cases[] = {
        {"same texts", R"({"goods_id": "7", "color_id": "1", "size_id": "M", "quantity": 4})", 4},
        {"numbers for ids", R"({"goods_id": 7, "color_id": 1, "size_id": "M", "quantity": 5})", 5},
        {"goods id with spaces", R"({"goods_id": " 7 ", "color_id": "1", "size_id": "M", "quantity": 6})", 6},
        {"whole float colour", R"({"goods_id": "7", "color_id": 1.0, "size_id": "M", "quantity": 2})", 2},
        {"another size", R"({"goods_id": "7", "color_id": "1", "size_id": "L", "quantity": 9})", -1},
        {"another goods", R"({"goods_id": "70", "color_id": "1", "size_id": "M", "quantity": 9})", -1},
        {"ids run together", R"({"goods_id": "7", "color_id": "1M", "size_id": "", "quantity": 9})", -1},
        {"non-ascii goods id", R"({"goods_id": "七", "color_id": "1", "size_id": "M", "quantity": 3})", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsLines lines;
        lines.put(QString(), Row::parse(R"({"id": "7", "detail": [{"color_id": "1", "size_id": "M", "quantity": 1, "stock": -1}]})"));
        Row reply = Row::array();
        reply.push_back(Row::parse(c.entry));
        reply.push_back(Row::parse(R"({"goods_id": "7", "color_id": "1", "size_id": "M", "quantity": 8})"));
        fillStocks(lines, reply);
        const qint64 expected = c.stock >= 0 ? c.stock : 8;
        EXPECT_EQ(rowInt(lines.entry(QStringLiteral("7"))->at("detail")[0], "stock"), expected);
    }
    // A goods stored under a non-ASCII id is reached by the same text.
    GoodsLines lines;
    lines.put(QString(), Row::parse(R"({"id": "七", "detail": [{"color_id": "红", "size_id": "M", "quantity": 1}]})"));
    fillStocks(lines, Row::parse(R"([{"goods_id": " 七 ", "color_id": "红", "size_id": "M", "quantity": 3}])"));
    EXPECT_EQ(rowInt(lines.entry(QStringLiteral("七"))->at("detail")[0], "stock"), 3);
}
