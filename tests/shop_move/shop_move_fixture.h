#pragma once
// The shop transfers against the sandbox: an audited move-out and a draft of each kind between
// the two demo shops, barcoded goods, and the editors opened as a person opens them.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/fapp_retail/shop_move_pages.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QApplication>
#include <QDate>
#include <QTest>

using json = sandbox::json;

class ShopMoveTest : public SandboxTest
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
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "default_customer_id": "1", "default_customer_name": "解放路店"})");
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

    // The move-in draft DR0001 as it was (a save stores the body as sent).
    void loadMoveins()
    {
        ASSERT_TRUE(sandbox().loadEntity("shop_movein", json::parse(R"({"extra": {"code_prefix": "DR"}, "rows": [
            {"id": "1", "code": "DR0001", "state": 0, "bill_date": "2026-12-05", "out_shop_id": "1", "out_shop_name": "解放路店",
             "in_shop_id": "2", "in_shop_name": "湖滨银泰店", "moveout_id": "1", "moveout_code": "DC0001", "remark": "补货",
             "quantity": 4, "amount": 376, "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [)" + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}])") + R"(]}]})")));
    }

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }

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
        return qobject_cast<ShopMoveinDetailPageState *>(page->state());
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
