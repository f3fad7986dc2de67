/*
 * Sets up the state the shop transfer tests start from and opens the editors they act on. SetUp
 * signs in, puts two move-outs and one move-in into the sandbox, adds the barcoded goods, then
 * empties the option cache and the request log, so a test reads only requests made after that
 * point. The move-in names move-out 1 as its source, and both sides share the same shops and goods
 * line. Tests open a page with openPage and must wait for its bill themselves before they act on
 * it.
 */
#pragma once
// The shop transfers against the sandbox: an audited move-out and a draft of each kind between
// the two demo shops, barcoded goods, and the editors opened as a person opens them.
#include "common/shop_source_link_test.h"
#include "pages/client/fapp_retail/shop_move_pages.h"

using json = sandbox::json;

class ShopMoveTest : public ShopSourceLinkTest
{
protected:
    void SetUp() override
    {
        // The qualified call runs the sandbox base's SetUp directly; a SetUp in a class between
        // the two would not run.
        SandboxTest::SetUp();
        signInAndSelect();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "default_customer_id": "1", "default_customer_name": "解放路店"})");
        // The totals must agree with the lines: DC0001 has 3 + 2 = 5 pieces at 94, so 470, and
        // DC0002 has one piece, so 94.
        const std::string moveoutRows = R"([
            {"id": "1", "code": "DC0001", "state": 1, "bill_date": "2026-12-03", "out_shop_id": "1", "out_shop_code": "MD01",
             "out_shop_name": "解放路店", "in_shop_id": "2", "in_shop_code": "MD02", "in_shop_name": "湖滨银泰店",
             "salesman_id": "1", "salesman_name": "周一鸣", "cuser_name": "管理员", "remark": "补货", "quantity": 5, "amount": 470,
             "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [)" + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 3},
                                       {"color_id": "2", "color_name": "白色", "size_id": "L", "size_name": "L", "quantity": 2}])") + R"(]},
            {"id": "2", "code": "DC0002", "state": 0, "bill_date": "2026-12-04", "out_shop_id": "1", "out_shop_name": "解放路店",
             "in_shop_id": "2", "in_shop_name": "湖滨银泰店", "remark": "", "quantity": 1, "amount": 94,
             "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [)" + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "S", "size_name": "S", "quantity": 1}])") + R"(]}])";
        ASSERT_TRUE(sandbox().loadEntity("shop_moveout", json::parse(R"({"extra": {"code_prefix": "DC"}, "rows": )" + moveoutRows + "}")));
        loadMoveins();
        loadBarcodeGoods();
        OptionUtil::_options.clear();
        sandbox().clearRequests();
    }

    // The move-in draft DR0001 as it was (a save stores the body as sent).
    void loadMoveins()
    {
        // It takes in 4 black M where DC0001 sent 3 black M and 2 white L, so the two bills differ
        // from the start.
        ASSERT_TRUE(sandbox().loadEntity("shop_movein", json::parse(R"({"extra": {"code_prefix": "DR"}, "rows": [
            {"id": "1", "code": "DR0001", "state": 0, "bill_date": "2026-12-05", "out_shop_id": "1", "out_shop_name": "解放路店",
             "in_shop_id": "2", "in_shop_name": "湖滨银泰店", "moveout_id": "1", "moveout_code": "DC0001", "remark": "补货",
             "quantity": 4, "amount": 376, "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [)" + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}])") + R"(]}]})")));
    }

    // The caller owns the page. The route and its args are set before show and onReady, which
    // start the page with them.
    std::unique_ptr<BillGoodsEditorPage> openPage(bool movein, Row args, int width = 1000)
    {
        auto page = std::unique_ptr<BillGoodsEditorPage>(
            static_cast<BillGoodsEditorPage *>(movein ? createShopMoveinDetailPage() : createShopMoveoutDetailPage()));
        page->resize(width, 700);
        page->setRoute(movein ? QStringLiteral("/client_shop_movein_detail") : QStringLiteral("/client_shop_moveout_detail"), args);
        page->show();
        page->onReady();
        return page;
    }
    static ShopMoveinDetailPageState *movein(BillGoodsEditorPage *page)
    {
        // Null for a move-out page, so call it only on a page opened with movein true.
        return qobject_cast<ShopMoveinDetailPageState *>(page->state());
    }
    // The move-in's link to the audited move-out DC0001.
    SourceLinkKind moveoutLink()
    {
        // The first callback captures this, so the link may be used only while the fixture lives.
        return {"shop_movein", "moveout", "shop_moveout", "1", "DC0001", "relate_moveout", "must_relate_moveout",
                "店铺调出单", "必须引用调出单", "店铺调入明细和店铺调出明细不一致",
                [this](Row args) { return openPage(true, std::move(args)); },
                [](BillGoodsEditorPage *page) { return movein(page)->moveout; }};
    }
};
