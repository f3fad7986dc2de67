// The move-in's link to its move-out: when the choice is offered, the picker's arguments, taking a
// move-out over (with or without its lines), the goods checks against it and the comparison of
// quantities before saving with its dialog. The checks are the linked shop bills' shared ones;
// this file holds what the move-in's own are.
#include "shop_move_fixture.h"

TEST_F(ShopMoveTest, TheMoveoutChoiceIsOfferedByTheRelateMode)
{
    checkTheChoiceIsOfferedByTheRelateMode(moveoutLink(), {
        {"no mode, new bill", "", Row::object(), true, false},
        {"another text, new bill", "none", Row::object(), true, false},
        {"relate_moveout, new bill", "relate_moveout", Row::object(), true, true},
        {"must_relate_moveout, new bill", "must_relate_moveout", Row::object(), true, true},
        {"no mode, a bill holding a move-out shows its number", "", Row::parse(R"({"id": "1"})"), false, true},
        {"relate_moveout, a viewed bill holding one", "relate_moveout", Row::parse(R"({"id": "1"})"), false, true},
    });
}

TEST_F(ShopMoveTest, ChoosingAMoveoutTakesItOverByTheImportOption)
{
    // The shops and the remark are the move-out's; the clerk stays the bill's.
    checkChoosingTakesTheSourceOver(moveoutLink(), {
        Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店", "salesman_id": "2", "salesman_name": "吴佳"})"),
        "/client_shop_moveout_list",
        Row::parse(R"({"openType": 1, "selectedItems": [], "filter": {"state": 1, "for": "shop_movein",
            "out_shop_id": "1", "in_shop_id": "2", "exclude_shop_movein_id": ""}})"),
        Row::parse(R"({"moveout_id": "1", "out_shop_code": "MD01", "in_shop_code": "MD02", "in_shop_name": "湖滨银泰店",
            "remark": "补货", "salesman_id": "2"})"),
        {QStringLiteral("out_shop_id"), QStringLiteral("in_shop_id")},
    });
}

TEST_F(ShopMoveTest, AnImportedMoveoutSavedUnchangedAsksNothing)
{
    checkAnImportedSourceSavedUnchangedAsksNothing(moveoutLink(), Row::object(), Row::parse(R"({"out_shop_id": "1"})"));
}

TEST_F(ShopMoveTest, DifferingQuantitiesAreShownAndDecideTheSave)
{
    checkDifferingQuantitiesDecideTheSave(moveoutLink(), {
        {"check on: only 确定, nothing saved", "TRUE", true, false, "确定", ""},
        {"check off: 继续保存 saves", "0", true, true, "继续保存", "取消"},
        {"check off: 取消 does not", "", false, false, "继续保存", "取消"},
    }, [this] { loadMoveins(); }, Row::object());
}

TEST_F(ShopMoveTest, GoodsNotInTheReferencedMoveoutAreRefused)
{
    // A colour and a size are looked up as the row they make; rows of quantity 0 are not checked.
    checkGoodsOutsideTheSourceAreRefused(moveoutLink(), {
        "relate_moveout",
        {
            {"a colour outside", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 4},
                {"color_id": "3", "size_id": "M", "quantity": 1}])") + "}", "货品LY25001的颜色3在引用的店铺调出单明细中不存在", "4"},
            {"a size outside", "{\"7\": " + line7(R"([{"color_id": "2", "size_id": "S", "quantity": 1}])") + "}",
             "货品LY25001的尺码S在引用的店铺调出单明细中不存在", "4"},
            {"a goods outside", R"({"7": )" + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 4}])")
                 + R"(, "9": {"id": "9", "code": "LY25009", "detail": [{"color_id": "1", "size_id": "M", "quantity": 1}]}})",
             "货号LY25009在引用的店铺调出单明细中不存在", "4"},
            {"a row of quantity 0 outside is not checked", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 4},
                {"color_id": "3", "size_id": "S", "quantity": 0}])") + "}", nullptr, "4"},
            {"colour and size of different rows", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 3},
                {"color_id": "1", "size_id": "L", "quantity": 1}])") + "}", "货品LY25001的颜色1尺码L在引用的店铺调出单明细中不存在", "4"},
        },
        "4",
        // 5 black M against the move-out's 3 black M and 2 white L.
        2,
    });
}

TEST_F(ShopMoveTest, AnUnreadRelateModeIsShownAndReadAgainBeforeTheSaveChecks)
{
    checkAnUnreadRelateModeIsReadAgainBeforeTheSaveChecks(moveoutLink(),
                                                          Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"));
}

TEST_F(ShopMoveTest, AFailedMoveoutReadLeavesTheBillAsItWas)
{
    checkAFailedSourceReadLeavesTheBillAsItWas(
        moveoutLink(), Row::parse(R"({"out_shop_id": "3", "out_shop_name": "西湖店", "in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"),
        Row::parse(R"({"out_shop_id": "1"})"));
}

TEST_F(ShopMoveTest, TheComparisonRunsUnderTheSavesWaitAndFailsAsTheSaveSaysIt)
{
    checkTheComparisonRunsUnderTheSavesWait(moveoutLink(), [this] { loadMoveins(); });
}
