// 保存后执行 on the shop bills, which save 未审核: "print" prints the saved bill (its print data
// asked with mode 1 for the bill's id), "preview" opens its receipt preview, nothing else does
// neither; and a kind's print setting the server does not have leaves the saved bill quiet.
#include "retail_fixture.h"

#include "utils/debounce.h"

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
            ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
            Util::debounceReset();
            QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
            sandbox().clearRequests();
            overlay.clear();
            nav.clear();
            Util::debounceReset();
            QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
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
