// A bill report's row write whose answer was lost, on the report's page as a user meets it: the
// card's 审核, 完成 or 删除 clicked, the server's answer lost before or after it acted, and what the
// page then says and shows. A report holds no record of its own: what the server holds is read from
// the bill the row names, and a row that names no bill is read by no guess.
#include "common/list_card_rows.h"
#include "list/simple_list_fixture.h"
#include "pages/client/report/module/module_report_pages.h"
#include "sandbox/sandbox_reply.h"
#include "utils/http/http_util.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/list/simple_list_page.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <algorithm>

namespace {

using json = sandbox::json;
using module_report::moduleReport;
using listcards::clickRowAction;
using listcards::rowOf;
using listcards::settled;

class ReportRowWriteTest : public simplelisttest::SimpleListFixture
{
protected:
    void SetUp() override
    {
        SimpleListFixture::SetUp();
        // A write whose answer was lost may reach the server until the receive time-out: short here.
        HttpTimeouts timeouts = HttpUtil::timeouts();
        timeouts.receiveMs = 3000;
        HttpUtil::setTimeouts(timeouts);
        testsupport::setWriteSilence(300);
    }
    void TearDown() override
    {
        HttpUtil::resetTimeouts();
        SimpleListFixture::TearDown();
    }

    // The report of `route` over the month, as its filter panel sets it, with cards.
    static std::unique_ptr<SimpleListPage> openReport(const char *route)
    {
        std::unique_ptr<SimpleListPage> page(module_report::makePage(*moduleReport(QString::fromLatin1(route))));
        page->setRoute(QString::fromLatin1(route),
                       Row::parse(R"({"filterCustomSelectedDatas": {"base": {"date_range": {"dtype": 4}}}, "filterText": "日期:本月"})"));
        page->resize(600, 700);
        page->show();
        page->onReady();
        return page;
    }
    // The actions the card of `code` offers, as its labels ("查看|完成"); empty for a card that does
    // not slide (it offers none).
    static std::string offeredOn(SimpleListPage &page, const char *code)
    {
        QStringList offered;
        if (auto *row = qobject_cast<SlidableRow *>(page.cardRow(rowOf(page, code))))
            for (SlidableActionButton *b : row->actions()) {
                offered << b->action().label;
                // Each offered action stands on the card's row, where a click reaches it.
                EXPECT_GT(b->width(), 0) << b->action().label.toStdString();
            }
        return offered.join('|').toStdString();
    }
    json stored(const char *kind, const char *id)
    {
        for (const json &row : sandbox().rows(kind))
            if (sandbox::jsonText(row.value("id", json())) == id)
                return row;
        return json();
    }
};

// Each write's answer lost, after the server did it or before it got it: the page reads the bill
// the row names by its kind's own read and says what the server holds, then lists the rows as the
// server holds them. The demo's month: 出货报表 XS0004, XS0001 (draft, bill 1), XS0003, XS0002;
// 收退货报表 XT0004 (draft), XT0001 (draft, bill 1), XT0002, XT0003; 配货报表 PH0001 (draft, bill 1),
// PH0005 (draft), PH0002, PH0003, PH0004; 配货跟踪表 the audited PH0002 (bill 2), PH0003, PH0004;
// 采购收货报表 CS0001 (draft, bill 1), CS0002, CS0003; 采购订货报表 and 采购跟踪表 CG0001 (draft, bill
// 1), the audited CG0002 (bill 2), CG0003; 采购退货报表 CT0001 (draft, bill 1), CT0002.
TEST_F(ReportRowWriteTest, ALostRowWriteIsReadBackThroughTheRowsBill)
{
    struct Case {
        const char *name;
        const char *route, *method;
        const char *code, *label;
        const char *kind, *billId; // the bill the row names
        bool acted;                // the answer was lost after the server did it
        int rows, rowsAfter;
        const char *said;
    };
    const Case cases[] = {
        {"出货报表: 删除 of XS0001, never done", "/rpt_sale_outbound", "rpt_sale_outbound.del", "XS0001", "删除", "sale_outbound", "1",
         false, 4, 4, "删除时服务器没有回应。服务器上这张单据（XS0001）现在还在，没有删除；页面显示的是它现在的样子。"},
        {"出货报表: 删除 of XS0001, done", "/rpt_sale_outbound", "rpt_sale_outbound.del", "XS0001", "删除", "sale_outbound", "1", true,
         4, 3, "删除时服务器没有回应。这张单据（XS0001）已经不在服务器上，删除已完成。"},
        {"收退货报表: 审核 of XT0001, never done", "/rpt_sale_inbound_return", "rpt_sale_inbound_return.state", "XT0001", "审核",
         "sale_inbound_return", "1", false, 4, 4, "审核时服务器没有回应。服务器上这张单据（XT0001）没有审核；页面显示的是它现在的样子。"},
        {"配货报表: 审核 of PH0001, done", "/rpt_sale_distribute", "rpt_sale_distribute.state", "PH0001", "审核", "sale_distribute", "1",
         true, 5, 5, "审核时服务器没有回应。服务器上这张单据（PH0001）已审核。"},
        {"配货跟踪表: 完成 of PH0002, done", "/rpt_sale_distribute_track", "rpt_sale_distribute_track.finish", "PH0002", "完成",
         "sale_distribute", "2", true, 3, 3, "完成时服务器没有回应。服务器上这张单据（PH0002）已完成。"},
        {"采购收货报表: 删除 of CS0001, never done", "/rpt_purchase_inbound", "rpt_purchase_inbound.del", "CS0001", "删除",
         "purchase_inbound", "1", false, 3, 3, "删除时服务器没有回应。服务器上这张单据（CS0001）现在还在，没有删除；页面显示的是它现在的样子。"},
        {"采购订货报表: 审核 of CG0001, done", "/rpt_purchase_order", "rpt_purchase_order.state", "CG0001", "审核", "purchase", "1", true,
         3, 3, "审核时服务器没有回应。服务器上这张单据（CG0001）已审核。"},
        {"采购订货报表: 删除 of CG0001, never done", "/rpt_purchase_order", "rpt_purchase_order.del", "CG0001", "删除", "purchase", "1",
         false, 3, 3, "删除时服务器没有回应。服务器上这张单据（CG0001）现在还在，没有删除；页面显示的是它现在的样子。"},
        {"采购退货报表: 删除 of CT0001, done", "/rpt_purchase_outbound_return", "rpt_purchase_outbound_return.del", "CT0001", "删除",
         "purchase_outbound_return", "1", true, 2, 1, "删除时服务器没有回应。这张单据（CT0001）已经不在服务器上，删除已完成。"},
        {"采购跟踪表: 完成 of CG0002, done", "/rpt_purchase_track", "rpt_purchase_track.finish", "CG0002", "完成", "purchase", "2",
         true, 3, 3, "完成时服务器没有回应。服务器上这张单据（CG0002）已完成。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const json bills = sandbox().rows(c.kind);
        ASSERT_TRUE(stored(c.kind, c.billId).is_object());
        const std::string report = std::string(c.route).substr(1);
        auto page = openReport(c.route);
        ASSERT_TRUE(waitFor([&] { return settled(*page, c.rows); }));
        sandbox::Fault lost = sandbox::Fault::answerLostOnce();
        lost.afterHandling = c.acted;
        sandbox().setFault(sandbox::Server::Client, c.method, lost);
        sandbox().clearRequests();
        ui.dialogs.clear();
        ui.overlay.clear();
        ui.dialogs.script(DialogAnswer::okay()); // its question
        ASSERT_NO_FATAL_FAILURE(clickRowAction(*page, c.code, c.label));
        ASSERT_TRUE(waitFor([&] { return ui.dialogs.texts().size() == 1 && !page->simpleState()->isLoading() && !ui.overlay.isLoadingVisible(); }))
            << ui.dialogs.texts().join('|').toStdString();
        EXPECT_EQ(ui.dialogs.texts()[0].toStdString(), c.said);
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);
        // Read back from the bill, never from the report.
        const std::string read = std::string(c.kind) + ".get";
        ASSERT_FALSE(sandbox().requests(read).empty());
        for (const auto &r : sandbox().requests(read))
            EXPECT_EQ(r.jsonBody().value("id", json()), c.billId) << r.body;
        EXPECT_TRUE(sandbox().requests(report + ".get").empty());
        // The server holds it so, and the report lists it so.
        const json bill = stored(c.kind, c.billId);
        const std::string label = c.label;
        if (label == "删除") {
            EXPECT_EQ(bill.is_null(), c.acted);
        } else {
            EXPECT_EQ(bill.value(label == "审核" ? "state" : "finished", json()), label == "审核" ? json(c.acted ? 1 : 0) : json(c.acted));
        }
        ASSERT_TRUE(waitFor([&] { return settled(*page, c.rowsAfter); }));
        if (label == "删除" && c.acted) {
            EXPECT_EQ(rowOf(*page, c.code), -1);
        } else if (label == "审核") {
            ASSERT_GE(rowOf(*page, c.code), 0);
            EXPECT_EQ(rowInt(page->simpleState()->datas()[size_t(rowOf(*page, c.code))], "state"), c.acted ? 1 : 0);
        }
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join('|').toStdString();
        page->close();
        page.reset();
        sandbox().clearFaults();
        sandbox().setRows(c.kind, bills);
    }
}

// A row shows its bill as the report read it; the bill may have moved on since (its own page
// audited, finished or cancelled it, an un-audit took it back), and the report is not read again
// on the way back. The row's 删除 or 完成 then reaches a bill the server will not delete or
// finish: the page says the server's words, and the server holds the bill as it was.
TEST_F(ReportRowWriteTest, ARowWriteTheServerRefusesSaysItsWordsAndChangesNothing)
{
    struct Case {
        const char *name;
        const char *route, *method;
        const char *code, *label;
        const char *kind, *billId; // the bill the row names
        const char *change;        // what another hand did to the bill since the report was read
        const char *changeBody;
        int rows;
        const char *offered; // the row's actions as read
        const char *said;
    };
    const Case cases[] = {
        {"配货报表: PH0005 audited on its own page, then 删除 on its draft row", "/rpt_sale_distribute", "rpt_sale_distribute.del",
         "PH0005", "删除", "sale_distribute", "5", ".state", R"({"state": 1})", 5, "查看|审核|删除", "单据[PH0005]已审核，不能删除"},
        {"出货报表: XS0001 audited meanwhile, then 删除", "/rpt_sale_outbound", "rpt_sale_outbound.del", "XS0001", "删除",
         "sale_outbound", "1", ".state", R"({"state": 1})", 4, "查看|审核|删除", "单据[XS0001]已审核，不能删除"},
        {"出货报表: XS0001 audited meanwhile, then 审核", "/rpt_sale_outbound", "rpt_sale_outbound.state", "XS0001", "审核",
         "sale_outbound", "1", ".state", R"({"state": 1})", 4, "查看|审核|删除", "单据[XS0001]已审核，不能重复审核"},
        {"收退货报表: XT0002 taken back to a draft meanwhile, then 完成", "/rpt_sale_inbound_return", "rpt_sale_inbound_return.finish",
         "XT0002", "完成", "sale_inbound_return", "2", ".state", R"({"state": 0})", 4, "查看|完成", "单据[XT0002]未审核，不能完成"},
        {"配货报表: PH0002 finished on its own page meanwhile, then 完成", "/rpt_sale_distribute", "rpt_sale_distribute.finish",
         "PH0002", "完成", "sale_distribute", "2", ".finish", R"({"finish": true})", 5, "查看|完成", "单据[PH0002]已完成，不能重复完成"},
        {"配货报表: PH0002 cancelled (作废) on its own page meanwhile, then 完成", "/rpt_sale_distribute", "rpt_sale_distribute.finish",
         "PH0002", "完成", "sale_distribute", "2", ".cancel", R"({"cancel": true})", 5, "查看|完成", "单据[PH0002]已作废，不能完成"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const json bills = sandbox().rows(c.kind);
        auto page = openReport(c.route);
        ASSERT_TRUE(waitFor([&] { return settled(*page, c.rows); }));
        ASSERT_GE(rowOf(*page, c.code), 0);
        EXPECT_EQ(offeredOn(*page, c.code), c.offered);
        // Another hand changes the bill on the server; the report still shows it as it read it.
        Row change = Row::parse(c.changeBody);
        change["id"] = c.billId;
        testsupport::runTask(HttpUtil::apiClientPost(QString::fromLatin1(c.kind) + QString::fromLatin1(c.change), {.data = change}));
        const json before = stored(c.kind, c.billId);
        ASSERT_NE(before, json()) << "the bill the row names is stored";
        sandbox().clearRequests();
        ui.dialogs.clear();
        ui.overlay.clear();
        ui.dialogs.script(DialogAnswer::okay()); // its question
        ASSERT_NO_FATAL_FAILURE(clickRowAction(*page, c.code, c.label));
        // Said, or (had the server done it) the report read again.
        const std::string list = std::string(c.route).substr(1) + ".list";
        ASSERT_TRUE(waitFor([&] {
            return (!ui.overlay.toasts().isEmpty() || !sandbox().requests(list).empty()) && !ui.overlay.isLoadingVisible()
                   && !page->simpleState()->isLoading();
        }));
        EXPECT_EQ(ui.overlay.toasts().join('|').toStdString(), c.said);
        EXPECT_TRUE(ui.dialogs.texts().isEmpty()) << ui.dialogs.texts().join('|').toStdString();
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);
        // Nothing changed on the server, and the rows stay as they were.
        EXPECT_EQ(stored(c.kind, c.billId), before);
        EXPECT_TRUE(sandbox().requests(list).empty());
        EXPECT_EQ(page->simpleState()->rowCount(), c.rows);
        page->close();
        page.reset();
        sandbox().setRows(c.kind, bills);
    }
}

// What a report's row offers follows its bill's state as the report read it: 审核 and 删除 on a
// draft, 完成 on an audited bill that is neither finished nor cancelled, nothing but 查看 on a
// finished or a cancelled one, as the server would refuse them. The demo's 配货报表 of the month:
// PH0001 a draft, PH0002 audited, PH0003 finished, PH0004 cancelled; 采购订货报表's CG0003 finished.
TEST_F(ReportRowWriteTest, ARowOffersOnlyTheWritesItsBillsStateAllows)
{
    struct Case {
        const char *route;
        int rows;
        const char *code;
        const char *offered;
    };
    const Case cases[] = {
        {"/rpt_sale_distribute", 5, "PH0001", "查看|审核|删除"},
        {"/rpt_sale_distribute", 5, "PH0002", "查看|完成"},
        {"/rpt_sale_distribute", 5, "PH0003", "查看"},
        {"/rpt_sale_distribute", 5, "PH0004", "查看"},
        {"/rpt_sale_outbound", 4, "XS0002", "查看"},
        {"/rpt_sale_outbound", 4, "XS0003", "查看|完成"},
        // This report's cards offer no 查看: a finished order's card offers nothing, and does not slide.
        {"/rpt_purchase_order", 3, "CG0002", "完成"},
        {"/rpt_purchase_order", 3, "CG0003", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.code);
        auto page = openReport(c.route);
        ASSERT_TRUE(waitFor([&] { return settled(*page, c.rows); }));
        ASSERT_GE(rowOf(*page, c.code), 0);
        ASSERT_NE(page->cardRow(rowOf(*page, c.code)), nullptr);
        EXPECT_EQ(offeredOn(*page, c.code), c.offered);
        page->close();
    }
}

// A report whose rows name no bill (a server that gives a row its own id only): a lost 删除 is not
// read back by a guess, neither from the report nor from a bill of the row's id; the page says it
// does not know what became of it and reads the report again.
TEST_F(ReportRowWriteTest, ALostWriteOfARowNamingNoBillIsSaidUnknownAndTheReportReadAgain)
{
    ASSERT_TRUE(sandbox().loadEntity("rpt_sale_outbound", json::parse(R"({"rows": [{"id": "R7", "code": "XS0001", "name": "XS0001",
        "customer_name": "杭州衣尚服饰店", "bill_date": "2026-12-15", "state": 0, "quantity": 33, "amount": 2091}],
        "extra": {"columns": [{"field": "code", "title": "单号"}, {"field": "customer_name", "title": "客户"}, {"field": "bill_date", "title": "日期"},
        {"field": "quantity", "title": "数量", "numeric": true}, {"field": "amount", "title": "金额", "numeric": true}], "showSn": true,
        "bills_of": "sale_outbound"}})")));
    auto page = openReport("/rpt_sale_outbound");
    ASSERT_TRUE(waitFor([&] { return settled(*page, 1); }));
    const size_t loads = sandbox().requests("rpt_sale_outbound.list").size();
    sandbox().setFault(sandbox::Server::Client, "rpt_sale_outbound.del", sandbox::Fault::answerLostOnce());
    ui.dialogs.script(DialogAnswer::okay()); // its question
    ASSERT_NO_FATAL_FAILURE(clickRowAction(*page, "XS0001", "删除"));
    ASSERT_TRUE(waitFor([&] { return ui.dialogs.texts().size() == 1; })) << ui.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(ui.dialogs.texts()[0].toStdString(),
              "单据（XS0001）可能已删除：删除请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：没有指明是哪张单据，无法向服务器查询\n"
              "刷新页面可查看它是否还在。");
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("rpt_sale_outbound.list").size() > loads && settled(*page, 1); }));
    EXPECT_EQ(sandbox().requests("rpt_sale_outbound.del").size(), 1u);
    EXPECT_TRUE(sandbox().requests("rpt_sale_outbound.get").empty());
    EXPECT_TRUE(sandbox().requests("sale_outbound.get").empty());
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join('|').toStdString();
    page->close();
}

} // namespace
