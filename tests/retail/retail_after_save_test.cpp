// 保存后执行 on the shop bills, which save 未审核: "print" prints the saved bill (its print data
// asked with mode 1 for the bill's id), "preview" opens its receipt preview, nothing else does
// neither; and a kind's print setting the server does not have leaves the saved bill quiet.
#include "retail_fixture.h"

#include "utils/debounce.h"
#include "utils/printer/gbk_codec.h"

TEST_F(RetailTest, TheAfterSaveChoiceOfThePrintSettingFollowsASaveOfEachShopKind)
{
    struct Case {
        const char *exec; // null: no print setting of the kind on the server
        bool printed;
        bool previewed;
    } cases[] = {{"print", true, false}, {"preview", false, true}, {"", false, false}, {nullptr, false, false}};
    for (const bool retail : {true, false}) {
        const std::string kind = retail ? "shop_retailsale" : "shop_return";
        for (const Case &c : cases) {
            SCOPED_TRACE(kind + " " + (c.exec ? c.exec : "none"));
            sandbox().clearFaults();
            if (c.exec) {
                sandbox().setConfig("print_setting.get", json::parse(std::string(R"({"exec_after_saved": ")") + c.exec + "\"}"));
            } else {
                sandbox::Fault none;
                none.errcode = 1;
                none.errmsg = "数据不存在或已被删除";
                sandbox().setFault(sandbox::Server::Client, "print_setting.get", none);
            }
            payAnswer = Row::parse(R"([{"id": "1", "amount": 188, "balance": 0}])");
            auto page = openPage(retail, Row::parse(R"({"id": "1"})"));
            ASSERT_TRUE(editThenSave(page.get()));
            ASSERT_TRUE(waitFor([&] { return !sandbox().requests(kind + ".set").empty() && !page->state()->editable && !page->state()->loading
                                             && !page->state()->isBusy(); }));
            EXPECT_EQ(rowInt(page->state()->dataItem, "state"), 0) << "saved 未审核";
            // Asked after the save (a print asks it again for its parameters).
            ASSERT_GE(sandbox().requests("print_setting.get").size(), 1u);
            EXPECT_EQ(sandbox().requests("print_setting.get")[0].jsonBody()["id"], kind);
            const auto printData = sandbox().requests(kind + ".print_data");
            EXPECT_EQ(printData.size(), c.printed ? 1u : 0u);
            if (c.printed && !printData.empty()) {
                EXPECT_EQ(printData[0].jsonBody()["id"], "1");
                EXPECT_EQ(printData[0].jsonBody()["mode"], 1);
            }
            bool previewed = false;
            for (const auto &call : nav.calls())
                previewed = previewed || call.route == "/client_bill_receipt_preview";
            EXPECT_EQ(previewed, c.previewed);
            if (!c.exec) {
                EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join('|').toStdString();
            }
        }
    }
}

// The demo's retail sale prints after its save (保存后执行 打印) on the shop's cloud printer, as
// the demo's other kinds print: no computer of the demo has the Bluetooth printer its setting
// once named, so the sale no longer ends on 选择蓝牙打印机 but on the saved sale, its receipt sent.
TEST_F(RetailTest, ADemoSaleSavedPrintsOnTheCloudPrinterAndStaysOnTheSavedSale)
{
    payAnswer = Row::parse(R"([{"id": "1", "amount": 188, "balance": 0}])");
    auto page = openPage(true, Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(editThenSave(page.get()));
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(QStringLiteral("已发送到云打印机")); }))
        << overlay.toasts().join('|').toStdString();
    const auto jobs = sandbox().requests("cloud_print");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].server, sandbox::Server::Tenant);
    const json job = jobs[0].jsonBody();
    EXPECT_EQ(job["device_id"], "YL-8830001");
    EXPECT_EQ(job["cmd"], "esc");
    // The receipt sent is this sale's: its number and its shop, in the printer's GBK text.
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(job["content"].get<std::string>()));
    EXPECT_GE(bytes.indexOf(GbkCodec::encode(QStringLiteral("LS0001"))), 0);
    EXPECT_GE(bytes.indexOf(GbkCodec::encode(QStringLiteral("解放路店"))), 0);
    // No page was opened over the sale: it shows the saved bill, read only.
    EXPECT_TRUE(nav.calls().empty()) << nav.calls().front().route.toStdString();
    EXPECT_FALSE(page->state()->editable);
    EXPECT_EQ(rowText(page->state()->dataItem, "code"), "LS0001");
    EXPECT_EQ(rowInt(page->state()->dataItem, "state"), 0);
    EXPECT_TRUE(page->isVisible());
}
