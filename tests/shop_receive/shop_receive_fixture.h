#pragma once
// The shop receipt against the sandbox: an audited outbound bill sent to shop 1 from warehouse 1,
// a draft outbound bill, a receipt draft taken from the audited one, barcoded goods, and the
// editor opened as a person opens it.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/fapp_retail/shop_receive_pages.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QApplication>
#include <QDate>
#include <QTest>

using json = sandbox::json;

class ShopReceiveTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;

    // A goods line of goods 7 (three sizes of one group) with the given rows.
    static std::string line7(const std::string &rows)
    {
        return R"({"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94, "unit_price": 129, "size_count": 3, "size_group_id": "G1",
            "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
            "detail": )" + rows + "}";
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "default_customer_id": "1", "default_customer_name": "解放路店",
            "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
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
        sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__cases__": [
            {"when": {"barcode": "6900001"}, "data": {"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120,
                "unit_price": 239, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"}},
            {"when": {"barcode": "6900007"}, "data": {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94,
                "unit_price": 129, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"}},
            {"when": {"barcode": "6900008"}, "data": {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94,
                "unit_price": 129, "color_id": "3", "color_name": "藏青", "size_id": "M", "size_name": "M"}}]})"));
        OptionUtil::_options.clear();
        sandbox().clearRequests();
    }

    // The receipt draft SH0001 as it was (a save stores the body as sent): 4 black M of XS0011.
    void loadReceipts()
    {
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

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }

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
        return qobject_cast<ShopReceiveDetailPageState *>(page->state());
    }
    static bool ready(BillGoodsEditorPage *page)
    {
        return !page->state()->loading && (page->state()->editable || !page->state()->id.isEmpty());
    }
    std::vector<json> bodies(const std::string &method)
    {
        std::vector<json> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }
    static std::vector<std::string> keysOf(const json &j)
    {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys.push_back(it.key());
        return keys;
    }
    static std::string today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }
};
