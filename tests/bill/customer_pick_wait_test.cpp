// A customer picked on a wholesale bill (订货, 销售退货, 销售出库) sets off her last outbounds and
// her prices, which the bill waits for with every key held: the wait says so at once and, once it
// has lasted a write's delay, offers 停止等待. Stopped, the bill is as it was before the pick (the
// customer, her salesman, the prices) and the user is told so; what the held reads bring after
// changes nothing.
#include "common/bill_editor_test_helpers.h"
#include "common/json_text.h"
#include "common/window_mask.h"
#include "pages/client/bill/order/order_detail_page.h"
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using json = sandbox::json;
using testsupport::jsonRow;

namespace {

// The write's delay of these tests: short, so that a case does not wait long for the way out.
constexpr int kDelayMs = 600;

struct PickKind {
    const char *name;
    std::function<std::unique_ptr<BillCommonMixinEx>()> make;
};

const PickKind kPickKinds[] = {
    {"订货", [] { return std::unique_ptr<BillCommonMixinEx>(new OrderDetailPageState()); }},
    {"销售退货", [] { return std::unique_ptr<BillCommonMixinEx>(new SaleInboundReturnDetailPageState()); }},
    {"销售出库", [] { return std::unique_ptr<BillCommonMixinEx>(new SaleOutboundDetailPageState()); }},
};

// What the bill waits for, held at the server, and the words its wait says meanwhile.
struct HeldStep {
    const char *method;
    const char *words;
};

const HeldStep kHeld[] = {
    {"goods_last_sale_outbound_info.get", "正在获取客户的最近出库信息…"},
    {"goods.prices", "正在刷新价格…"},
};

bool anyRequestRuns()
{
    for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
        if (reply->isRunning())
            return true;
    return false;
}

// What the bill read of her last outbounds, by goods.
Row lastOutbounds(BillCommonMixinEx &page)
{
    if (auto *order = dynamic_cast<OrderDetailPageState *>(&page))
        return order->lastOutbound.infos;
    if (auto *back = dynamic_cast<SaleInboundReturnDetailPageState *>(&page))
        return back->lastOutbound.infos;
    if (auto *out = dynamic_cast<SaleOutboundDetailPageState *>(&page))
        return out->lastOutbound.infos;
    return Row();
}

const QString kStopped = QStringLiteral("没有更换客户：已停止等待服务器的回应。\n单据的客户和价格仍是选择前的。");

BillHeaderField customerField(const BillCommonMixinEx &page)
{
    for (const BillHeaderField &f : page.headerFields())
        if (f.idKey == QLatin1String("customer_id"))
            return f;
    return {};
}

} // namespace

class CustomerPickWaitTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        unsetOptions({"order_default_order_type", "order_must_salesman", "sale_outbound_outmode", "sale_outbound_save_check_credit",
                      "sale_outbound_audit_check_credit", "sale_outbound_input_stock_type", "sale_inbound_return_relate_mode",
                      "sale_inbound_return_relate_import_detail", "sale_inbound_return_input_stock_type", "sale_outbound_use_last_outprice",
                      "sale_inbound_return_use_last_outprice"});
        for (const char *node : {"app_order_detail", "app_sale_outbound_detail", "app_sale_inbound_return_detail"})
            grantAll(node);
        sandbox().setConfig("payway.list", json::parse(R"([{"id": "cash", "name": "现金"}])"));
        // She was sent goods 9 before, at 38; her price of it is 41. The bill's own is 50.
        sandbox().setConfig("goods_last_sale_outbound_info.get",
                            json::parse(R"({"__cases__": [{"when": {"goods_id": "9"}, "data": {"bill_code": "XS9", "bill_date": "2026-11-02", "price": 38}}],
                                            "__default__": {}})"));
        sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 41}])"));
        AppUtil::clientUserInfo = jsonRow(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "bind_pf_salesman_id": "S1", "bind_pf_salesman_name": "周三"})");
        testsupport::setWriteSilence(kDelayMs);
    }

    static Row oneLine()
    {
        Row m = Row::object();
        m["9"] = json::parse(R"({"id": "9", "code": "B1", "price": 50, "unit_price": 60, "size_count": 1,
            "sizes": [{"id": "S", "group_id": "G1"}], "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S", "quantity": 2}]})");
        return m;
    }
    static json linePrice(const BillCommonMixinEx &page)
    {
        const Row *line = page.goods.lines().entry(QStringLiteral("9"));
        return line ? line->value("price", json()) : json();
    }
};

TEST_F(CustomerPickWaitTest, AStoppedPickLeavesTheBillsCustomerAndPricesAsBeforeAndSaysSo)
{
    for (const PickKind &kind : kPickKinds) {
        for (const HeldStep &held : kHeld) {
            SCOPED_TRACE(std::string(kind.name) + ", held: " + held.method);
            std::unique_ptr<BillCommonMixinEx> page = kind.make();
            testsupport::runTask(page->initState(jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "S1",
                "salesman_name": "周三", "warehouse_id": "W1", "warehouse_name": "总仓"})")));
            ASSERT_TRUE(page->editable);
            page->goods.setSelectedDatasMapData(oneLine());
            const Row billBefore = page->dataItem;
            const Row outboundsBefore = lastOutbounds(*page);
            ASSERT_TRUE(waitFor([] { return !anyRequestRuns(); }));
            sandbox().clearRequests();
            overlay.clear();
            sandbox::Fault hold;
            hold.hold = true;
            hold.times = 1;
            sandbox().setFault(sandbox::Server::Client, held.method, hold);
            nav.scriptResult(jsonRow(R"({"id": "C3", "name": "宁波潮流", "discount": 0.7, "salesman_id": "S5", "salesman_name": "赵六"})"));
            const testsupport::WindowMask mask(overlay);

            const qint64 pickedAt = QDateTime::currentMSecsSinceEpoch();
            QCoro::Task<void> picking = page->pickHeaderField(customerField(*page));
            ASSERT_TRUE(waitFor([&] { return !sandbox().requests(held.method).empty(); }));
            // She is on the bill while her reads are on their way, and the wait says what it waits for.
            EXPECT_EQ(rowText(page->dataItem, "customer_id"), "C3");
            EXPECT_TRUE(overlay.isLoadingVisible());
            EXPECT_TRUE(overlay.loadingText().startsWith(QString::fromUtf8(held.words))) << overlay.loadingsText().toStdString();
            // The way out comes once the wait has lasted the write's delay, from its start.
            ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == QStringLiteral("停止等待"); }, 20000))
                << overlay.loadingsText().toStdString();
            EXPECT_TRUE(overlay.loadingText().startsWith(QString::fromUtf8(held.words))) << overlay.loadingText().toStdString();
            qint64 offeredAt = 0;
            for (const RecordingOverlay::Call &c : overlay.calls())
                if (!offeredAt && c.cancelText == QStringLiteral("停止等待"))
                    offeredAt = c.atMs;
            EXPECT_GE(offeredAt - pickedAt, kDelayMs - 50);

            ASSERT_NO_FATAL_FAILURE(mask.clickStop());
            ASSERT_TRUE(waitFor([&] { return picking.isReady(); }));
            EXPECT_FALSE(overlay.isLoadingVisible());
            EXPECT_EQ(overlay.toasts().value(overlay.toasts().size() - 1), kStopped);
            EXPECT_EQ(page->dataItem, billBefore);
            EXPECT_EQ(linePrice(*page), 50);

            // What the held read brings for her now changes nothing on the bill.
            const size_t answered = sandbox().answered(held.method);
            sandbox().release(sandbox::Server::Client, held.method);
            ASSERT_TRUE(waitFor([&] { return sandbox().answered(held.method) > answered && !anyRequestRuns(); }));
            testsupport::spin(50);
            EXPECT_EQ(page->dataItem, billBefore);
            EXPECT_EQ(linePrice(*page), 50);
            EXPECT_EQ(lastOutbounds(*page), outboundsBefore);
            EXPECT_TRUE(sandbox().requests("goods.prices").size() <= 1u);
            EXPECT_TRUE(dialogs.calls().empty()) << dialogTexts().front();
            sandbox().clearFaults();
        }
    }
}

// Not stopped, the pick goes on to her prices as before: the wait names each step, then it ends.
TEST_F(CustomerPickWaitTest, APickNotStoppedTakesHerPricesUnderTheNamedWait)
{
    for (const PickKind &kind : kPickKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<BillCommonMixinEx> page = kind.make();
        testsupport::runTask(page->initState(jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "warehouse_id": "W1",
            "warehouse_name": "总仓"})")));
        ASSERT_TRUE(page->editable);
        page->goods.setSelectedDatasMapData(oneLine());
        overlay.clear();
        nav.scriptResult(jsonRow(R"({"id": "C3", "name": "宁波潮流", "discount": 0.7, "salesman_id": "S5", "salesman_name": "赵六"})"));
        testsupport::runTask(page->pickHeaderField(customerField(*page)));
        EXPECT_EQ(rowText(page->dataItem, "customer_id"), "C3");
        EXPECT_EQ(linePrice(*page), 41);
        EXPECT_FALSE(overlay.isLoadingVisible());
        EXPECT_TRUE(overlay.loadingsText().contains(QStringLiteral("正在获取客户的最近出库信息…"))) << overlay.loadingsText().toStdString();
        EXPECT_TRUE(overlay.loadingsText().contains(QStringLiteral("正在刷新价格…"))) << overlay.loadingsText().toStdString();
        EXPECT_FALSE(overlay.toasts().contains(kStopped));
    }
}

// A scan sent before the customer's picker opened, whose goods come while the picker is open: the
// bill holds the scanned line by the time she is picked. Stopped, the pick puts back the bill as
// it stood when the pick wrote her onto it: her customer and prices go, the scanned line stays.
TEST_F(CustomerPickWaitTest, AStoppedPickKeepsWhatCameWhileThePickerWasOpen)
{
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__cases__": [{"when": {"barcode": "690012"}, "data": {"id": "12",
        "code": "A12", "name": "风衣", "price": 80, "unit_price": 100, "color_id": "red", "color_name": "红", "size_id": "M",
        "size_name": "M"}}]})"));
    for (const PickKind &kind : kPickKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<BillCommonMixinEx> page = kind.make();
        testsupport::runTask(page->initState(jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "S1",
            "salesman_name": "周三", "warehouse_id": "W1", "warehouse_name": "总仓"})")));
        ASSERT_TRUE(page->editable);
        page->goods.setSelectedDatasMapData(oneLine());
        ASSERT_TRUE(waitFor([] { return !anyRequestRuns(); }));
        sandbox().clearRequests();
        overlay.clear();
        // The scan's goods are slow to come.
        sandbox().setFault(sandbox::Server::Client, "goods.get_by_barcode", sandbox::Fault::heldOnce());
        QCoro::Task<std::optional<bool>> scanning = page->goods.inputByBarcode(QStringLiteral("690012"));
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods.get_by_barcode").empty(); }));
        // They come while the picker is open.
        nav.onPush = [&](const RecordingNavigator::Call &) {
            sandbox().release(sandbox::Server::Client, "goods.get_by_barcode");
            EXPECT_TRUE(waitFor([&] { return scanning.isReady() && page->goods.lines().entry(QStringLiteral("12")) != nullptr; }));
        };
        nav.scriptResult(jsonRow(R"({"id": "C3", "name": "宁波潮流", "discount": 0.7, "salesman_id": "S5", "salesman_name": "赵六"})"));
        sandbox().setFault(sandbox::Server::Client, "goods_last_sale_outbound_info.get", sandbox::Fault::heldOnce());
        const testsupport::WindowMask mask(overlay);
        QCoro::Task<void> picking = page->pickHeaderField(customerField(*page));
        nav.onPush = nullptr;
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods_last_sale_outbound_info.get").empty(); }));
        ASSERT_NE(page->goods.lines().entry(QStringLiteral("12")), nullptr);
        EXPECT_EQ(rowText(page->dataItem, "customer_id"), "C3");
        ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == QStringLiteral("停止等待"); }, 20000))
            << overlay.loadingsText().toStdString();
        ASSERT_NO_FATAL_FAILURE(mask.clickStop());
        ASSERT_TRUE(waitFor([&] { return picking.isReady(); }));
        EXPECT_EQ(overlay.toasts().value(overlay.toasts().size() - 1), kStopped);
        // Her customer and prices are gone; the line that came meanwhile is there, as it came.
        EXPECT_EQ(rowText(page->dataItem, "customer_id"), "C1");
        EXPECT_EQ(rowText(page->dataItem, "salesman_id"), "S1");
        EXPECT_EQ(linePrice(*page), 50);
        const Row *scanned = page->goods.lines().entry(QStringLiteral("12"));
        ASSERT_NE(scanned, nullptr) << "the scanned line went with the stop";
        EXPECT_EQ(scanned->value("price", json()), 80);
        EXPECT_EQ(page->goods.lines().totals().quantity, 3);
        sandbox().release(sandbox::Server::Client, "goods_last_sale_outbound_info.get");
        ASSERT_TRUE(waitFor([] { return !anyRequestRuns(); }));
        testsupport::spin(50);
        EXPECT_EQ(rowText(page->dataItem, "customer_id"), "C1");
        EXPECT_NE(page->goods.lines().entry(QStringLiteral("12")), nullptr);
        sandbox().clearFaults();
    }
}
