// 订货报表's row writes whose answer was lost, on the report's page as a user meets it: the card's
// 审核, 完成 or 删除 clicked, the server's answer lost before or after it acted on the row's order, and
// what the page then says and shows. The report holds no record of its own: what the server holds
// is read from the order the row names, by the order's own read.
#include "report_retail/retail_fixture.h"

#include "common/list_card_rows.h"
#include "pages/client/report/retail/server_report_pages.h"
#include "sandbox/sandbox_reply.h"
#include "utils/http/http_util.h"

using listcards::clickRowAction;
using retail_report::ServerReportPage;
using listcards::rowOf;
using listcards::settled;

namespace {

using json = sandbox::json;

class OrderReportRowWriteTest : public RetailReportTest
{
protected:
    void SetUp() override
    {
        RetailReportTest::SetUp();
        // A write whose answer was lost may reach the server until the receive time-out: short here.
        HttpTimeouts timeouts = HttpUtil::timeouts();
        timeouts.receiveMs = 3000;
        HttpUtil::setTimeouts(timeouts);
        testsupport::setWriteSilence(300);
        // The server's configuration offers the three row writes the report has methods for.
        json ui = json::parse(R"({"endSlidables": [{"type": "audit", "label": "审核", "condition": {"state": 0}},
            {"type": "finish", "label": "完成"}, {"type": "delete", "label": "删除", "condition": {"state": 0}}]})");
        ui["itemWidget"] = R"({"widget": "Text", "text": "{{code}} {{customer_name}}"})";
        sandbox().setConfig("rpt_order_ui.get", ui);
    }
    void TearDown() override
    {
        HttpUtil::resetTimeouts();
        RetailReportTest::TearDown();
    }
    json stored(const char *id)
    {
        for (const json &row : sandbox().rows("order"))
            if (sandbox::jsonText(row.value("id", json())) == id)
                return row;
        return json();
    }
};

// The demo's month of orders: DH0004, DH0001 (the draft, order 1), DH0002, DH0003. Each write's
// answer is lost, after the server did it or before it got it: the page reads the order the row
// names by "order.get" and says what the server holds, then lists the rows as the server holds
// them.
TEST_F(OrderReportRowWriteTest, ALostRowWriteIsReadBackThroughTheRowsOrder)
{
    struct Case {
        const char *name;
        const char *method;
        const char *code, *label;
        const char *orderId;
        bool acted; // the answer was lost after the server did it
        int rowsAfter;
        const char *said;
    };
    const Case cases[] = {
        {"删除 of DH0001, never done", "rpt_order.del", "DH0001", "删除", "1", false, 4,
         "删除时服务器没有回应。服务器上这张单据（DH0001）现在还在，没有删除；页面显示的是它现在的样子。"},
        {"删除 of DH0001, done", "rpt_order.del", "DH0001", "删除", "1", true, 3,
         "删除时服务器没有回应。这张单据（DH0001）已经不在服务器上，删除已完成。"},
        {"审核 of DH0001, done", "rpt_order.state", "DH0001", "审核", "1", true, 4, "审核时服务器没有回应。服务器上这张单据（DH0001）已审核。"},
        {"完成 of DH0004, never done", "rpt_order.finish", "DH0004", "完成", "4", false, 4,
         "完成时服务器没有回应。服务器上这张单据（DH0004）没有完成；页面显示的是它现在的样子。"},
    };
    const json orders = sandbox().rows("order");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("order", orders);
        ASSERT_TRUE(stored(c.orderId).is_object());
        auto *p = open<ServerReportPage>(QStringLiteral("/rpt_order"),
                                         Row::parse(R"({"filterCustomSelectedDatas": {"base": {"date_range": {"dtype": 4}}}, "filterText": "日期:本月"})"),
                                         600, 760);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(waitUntil([&] { return settled(*p, 4); }, 15000)) << p->reportState()->rowCount();
        sandbox::Fault lost = sandbox::Fault::answerLostOnce();
        lost.afterHandling = c.acted;
        sandbox().setFault(sandbox::Server::Client, c.method, lost);
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->overlay.clear();
        ui->dialogs.script(DialogAnswer::okay()); // its question
        ASSERT_NO_FATAL_FAILURE(clickRowAction(*p, c.code, c.label));
        ASSERT_TRUE(waitUntil([&] { return ui->dialogs.texts().size() == 1 && !p->reportState()->isLoading() && !ui->overlay.isLoadingVisible(); }))
            << ui->dialogs.texts().join('|').toStdString();
        EXPECT_EQ(ui->dialogs.texts()[0].toStdString(), c.said);
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);
        // Read back from the order, never from the report.
        ASSERT_FALSE(sandbox().requests("order.get").empty());
        for (const auto &r : sandbox().requests("order.get"))
            EXPECT_EQ(r.jsonBody().value("id", json()), c.orderId) << r.body;
        EXPECT_TRUE(sandbox().requests("rpt_order.get").empty());
        // The server holds it so, and the report lists it so.
        const json order = stored(c.orderId);
        const std::string label = c.label;
        if (label == "删除") {
            EXPECT_EQ(order.is_null(), c.acted);
        } else if (label == "审核") {
            EXPECT_EQ(order.value("state", json()), c.acted ? 1 : 0);
        } else {
            EXPECT_EQ(order.value("finished", json(false)) == json(true), c.acted);
        }
        ASSERT_TRUE(waitUntil([&] { return settled(*p, c.rowsAfter); }, 15000)) << p->reportState()->rowCount();
        if (label == "删除" && c.acted) {
            EXPECT_EQ(rowOf(*p, c.code), -1);
        }
        EXPECT_TRUE(ui->overlay.toasts().isEmpty()) << ui->overlay.toasts().join('|').toStdString();
        page.reset();
        sandbox().clearFaults();
    }
}

} // namespace
