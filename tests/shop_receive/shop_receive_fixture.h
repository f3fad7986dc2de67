/*
 * SetUp signs in, fills the sandbox with two outbound bills and two receipts, and clears the
 * request log last, so that a test sees just the requests its own pages cause. openPage takes the
 * editor through its route, show and onReady, and receive reaches the receipt's own state behind
 * that page. outboundLink packs both into the description that the shared link checks take, so
 * those checks can run without knowing the receipt. A test that saves must call loadReceipts again
 * before it relies on the stored rows.
 */
#pragma once
// The shop receipt against the sandbox: an audited outbound bill sent to shop 1 from warehouse 1,
// a draft outbound bill, a receipt draft taken from the audited one, barcoded goods, and the
// editor opened as a person opens it.
#include "common/shop_source_link_test.h"
#include "pages/client/fapp_retail/shop_receive_pages.h"

using json = sandbox::json;

class ShopReceiveTest : public ShopSourceLinkTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // Replaces whatever user info sign-in left, so it has to follow it. Shop 1 and warehouse 1
        // are also the customer and warehouse of XS0011.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "default_customer_id": "1", "default_customer_name": "解放路店",
            "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        // Every piece costs 94, so the totals can be checked by hand: XS0011 has 3 + 2 = 5 pieces
        // for 470, XS0012 one piece for 94.
        const std::string outboundRows = R"([
            {"id": "11", "code": "XS0011", "state": 1, "bill_date": "2026-12-03", "warehouse_id": "1", "warehouse_code": "CK01",
             "warehouse_name": "总仓", "customer_id": "1", "customer_code": "MD01", "customer_name": "解放路店",
             "remark": "周五到店", "quantity": 5, "amount": 470, "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [)" + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 3},
                                       {"color_id": "2", "color_name": "白色", "size_id": "L", "size_name": "L", "quantity": 2}])") + R"(]},
            {"id": "12", "code": "XS0012", "state": 0, "bill_date": "2026-12-04", "warehouse_id": "1", "warehouse_name": "总仓",
             "customer_id": "2", "customer_name": "湖滨银泰店", "remark": "", "quantity": 1, "amount": 94,
             "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [)" + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "S", "size_name": "S", "quantity": 1}])") + R"(]}])";
        ASSERT_TRUE(sandbox().loadEntity("sale_outbound", json::parse(R"({"extra": {"code_prefix": "XS"}, "rows": )" + outboundRows + "}")));
        loadReceipts();
        loadBarcodeGoods();
        // The option cache is static and would carry options read in one test into the next.
        OptionUtil::_options.clear();
        sandbox().clearRequests();
    }

    // The receipt draft SH0001 as it was (a save stores the body as sent): 4 black M of XS0011.
    void loadReceipts()
    {
        // The 4 black M (4 x 94 = 376) differ on purpose from the 3 black M and 2 white L of
        // XS0011. A failed load returns from this helper alone; its caller runs on with the test
        // already marked as failed.
        ASSERT_TRUE(sandbox().loadEntity("shop_receive", json::parse(R"({"extra": {"code_prefix": "SH"}, "rows": [
            {"id": "1", "code": "SH0001", "state": 0, "bill_date": "2026-12-05", "shop_id": "1", "shop_name": "解放路店",
             "warehouse_id": "1", "warehouse_name": "总仓", "outbound_id": "11", "outbound_code": "XS0011", "salesman_id": "1",
             "salesman_name": "周一鸣", "order_id": "5", "order_code": "DH0005", "remark": "周五到店", "cuser_name": "管理员",
             "quantity": 4, "amount": 376, "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [)" + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}])") + R"(]},
            {"id": "2", "code": "SH0002", "state": 1, "bill_date": "2026-12-06", "shop_id": "2", "shop_name": "湖滨银泰店",
             "warehouse_id": "1", "warehouse_name": "总仓", "remark": "", "cuser_name": "管理员", "quantity": 1, "amount": 94,
             "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [)" + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "S", "size_name": "S", "quantity": 1}])") + R"(]}]})")));
    }

    // Returns while the page may still be loading, so callers wait before they look at it. The
    // default width of 600 lies below 720, where the goods show as cards.
    std::unique_ptr<BillGoodsEditorPage> openPage(Row args, int width = 600)
    {
        auto page = std::unique_ptr<BillGoodsEditorPage>(static_cast<BillGoodsEditorPage *>(createShopReceiveDetailPage()));
        page->resize(width, 700);
        page->setRoute(QStringLiteral("/client_shop_receive_detail"), args);
        page->show();
        page->onReady();
        return page;
    }
    static ShopReceiveDetailPageState *receive(BillGoodsEditorPage *page)
    {
        // Null if the page has a state of another class; callers use the result unchecked, so pass
        // pages made by openPage.
        return qobject_cast<ShopReceiveDetailPageState *>(page->state());
    }
    // The receipt's link to the audited outbound bill XS0011.
    SourceLinkKind outboundLink()
    {
        // The values are positional and must keep the order of SourceLinkKind. The opening lambda
        // holds this, so the result must not outlive the test that asked for it.
        return {"shop_receive", "outbound", "sale_outbound", "11", "XS0011", "relate_outbound", "must_relate_outbound",
                "出货单", "必须引用出货单", "店铺收货明细和仓库出货明细不一致",
                [this](Row args) { return openPage(std::move(args)); },
                [](BillGoodsEditorPage *page) { return receive(page)->outbound; }};
    }
};
