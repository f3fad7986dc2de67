// The shop receipt's link to its outbound bill: when the choice is offered, the picker's arguments,
// taking an outbound bill over (with or without its lines), the goods checks against it, the
// comparison of quantities before saving with its dialog, and failed reads. The checks are the
// linked shop bills' shared ones; this file holds what the receipt's own are.
#include "shop_receive_fixture.h"

TEST_F(ShopReceiveTest, TheOutboundChoiceIsOfferedByTheRelateMode)
{
    checkTheChoiceIsOfferedByTheRelateMode(outboundLink(), {
        {"no mode, new bill", "", Row::object(), true, false},
        {"another text, new bill", "relate_moveout", Row::object(), true, false},
        {"relate_outbound, new bill", "relate_outbound", Row::object(), true, true},
        {"must_relate_outbound, new bill", "must_relate_outbound", Row::object(), true, true},
        {"no mode, a bill holding an outbound bill shows its number", "", Row::parse(R"({"id": "1"})"), false, true},
        {"relate_outbound, a viewed bill without one", "relate_outbound", Row::parse(R"({"id": "2"})"), false, false},
    });
}

TEST_F(ShopReceiveTest, ChoosingAnOutboundBillTakesItOverByTheImportOption)
{
    // The shop is the outbound bill's customer; the warehouse and remark are its own; the clerk
    // stays the bill's.
    checkChoosingTakesTheSourceOver(outboundLink(), {
        Row::parse(R"({"shop_id": "2", "shop_name": "湖滨银泰店", "warehouse_id": "2", "warehouse_name": "南仓",
            "salesman_id": "2", "salesman_name": "吴佳"})"),
        "/client_sale_outbound_list",
        Row::parse(R"({"openType": 1, "selectedItems": [], "filter": {"state": 1, "for": "shop_receive",
            "warehouse_id": "2", "customer_id": "2", "exclude_shop_receive_id": ""}})"),
        Row::parse(R"({"outbound_id": "11", "shop_id": "1", "shop_code": "MD01", "shop_name": "解放路店",
            "warehouse_id": "1", "warehouse_code": "CK01", "warehouse_name": "总仓", "remark": "周五到店", "salesman_id": "2"})"),
        {QStringLiteral("shop_id"), QStringLiteral("warehouse_id")},
    });
}

TEST_F(ShopReceiveTest, AnImportedOutboundBillSavedUnchangedAsksNothing)
{
    checkAnImportedSourceSavedUnchangedAsksNothing(outboundLink(), Row::object(),
                                                   Row::parse(R"({"shop_id": "1", "warehouse_id": "1"})"));
}

TEST_F(ShopReceiveTest, DifferingQuantitiesAreShownAndDecideTheSave)
{
    // The order link is sent back as the bill holds it.
    checkDifferingQuantitiesDecideTheSave(outboundLink(), {
        {"check on: only 确定, nothing saved", "1", true, false, "确定", ""},
        {"check off: 继续保存 saves", "false", true, true, "继续保存", "取消"},
        {"check off: 取消 does not", "", false, false, "继续保存", "取消"},
    }, [this] { loadReceipts(); }, Row::parse(R"({"order_id": "5"})"));
}

TEST_F(ShopReceiveTest, GoodsNotInTheReferencedOutboundBillAreRefused)
{
    // Edited with no relate mode: the bill holding an outbound bill is checked against it all the same.
    checkGoodsOutsideTheSourceAreRefused(outboundLink(), {
        "",
        {
            {"a colour outside", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 2},
                {"color_id": "3", "size_id": "M", "quantity": 1}])") + "}", "货品LY25001的颜色3在引用的出货单明细中不存在", "4"},
            {"a goods outside", R"({"7": )" + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 4}])")
                 + R"(, "9": {"id": "9", "code": "LY25009", "detail": [{"color_id": "1", "size_id": "M", "quantity": 1}]}})",
             "货号LY25009在引用的出货单明细中不存在", "4"},
            {"inside: taken", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 3},
                {"color_id": "2", "size_id": "L", "quantity": 2}])") + "}", nullptr, "5"},
        },
        "5",
        1,
    });
}

TEST_F(ShopReceiveTest, AnUnreadRelateModeIsShownAndReadAgainBeforeTheSaveChecks)
{
    checkAnUnreadRelateModeIsReadAgainBeforeTheSaveChecks(outboundLink(), Row::object());
}

TEST_F(ShopReceiveTest, AFailedSourceReadLeavesTheBillAsItWas)
{
    checkAFailedSourceReadLeavesTheBillAsItWas(outboundLink(), Row::parse(R"({"shop_id": "2", "shop_name": "湖滨银泰店"})"),
                                               Row::parse(R"({"shop_id": "1"})"));
}

TEST_F(ShopReceiveTest, TheComparisonRunsUnderTheSavesWaitAndFailsAsTheSaveSaysIt)
{
    checkTheComparisonRunsUnderTheSavesWait(outboundLink(), [this] { loadReceipts(); });
}
