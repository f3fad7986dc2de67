/*
 * Prepares a signed-in sandbox with one draft per bill kind and scripted barcode replies, then
 * empties the request log, so what a test counts comes from its own actions. openPage builds
 * either editor at a chosen width and starts it; the retail one gets a scripted payment dialog
 * that notes each question in payCalls and answers with payAnswer. Page work runs on through the
 * event loop, so a test drives the page by clicks and polls with waitFor. Afterwards it reads the
 * recorded requests back through bodies, readsOf and keysOf.
 */
#pragma once
// The shop bills against the sandbox: a saved draft of each kind, barcoded goods in two size
// groups, payment methods, and the editors opened as a person opens them.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/fapp_retail/shop_bill_detail_pages.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QApplication>
#include <QTest>

using json = sandbox::json;

class RetailTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;
    // What the scripted payment dialog was asked, and what it answers.
    struct PayCall {
        QString amount;
        bool editable = false;
        Row payDatas;
    };
    std::vector<PayCall> payCalls;
    // Empty until a test sets it, so by default the scripted dialog answers without any payment.
    std::optional<Row> payAnswer;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "default_customer_id": "", "default_customer_name": "",
            "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        // The tests' sums rest on this draft: 2 black M at 94 make 188, and the 200 paid in cash
        // leaves the balance of 12. unit_price 129 is the tag price and takes no part in the
        // amount.
        ASSERT_TRUE(sandbox().loadEntity("shop_retailsale", json::parse(R"({"extra": {"code_prefix": "LS"}, "rows": [
            {"id": "1", "code": "LS0001", "state": 0, "bill_date": "2026-12-01", "bill_time": "2026-12-01 10:12:00",
             "shop_id": "1", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣", "vip_code": "V0008",
             "cuser_name": "管理员", "cost_amount": 100, "remark": "",
             "pay_datas": [{"id": "1", "name": "现金", "amount": 200, "balance": 12}],
             "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
             "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94, "unit_price": 129, "size_count": 3,
               "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
               "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 2, "size_ordidx": 2}]}]}]})")));
        // Sizes here come from group G2, so the two drafts cover different size columns.
        // size_ordidx counts from 1 within the group: 30 is third of 28, 29, 30, as M is second of
        // S, M, L above.
        ASSERT_TRUE(sandbox().loadEntity("shop_return", json::parse(R"({"extra": {"code_prefix": "DT"}, "rows": [
            {"id": "1", "code": "DT0001", "state": 0, "bill_date": "2026-12-02", "warehouse_id": "1", "warehouse_name": "总仓",
             "shop_id": "1", "shop_name": "解放路店", "remark": "换季退回",
             "sizes": [{"id": "G2", "sizes": ["28", "29", "30"]}], "size_count": 3,
             "detail": [{"id": "18", "code": "LY25002", "name": "直筒牛仔裤", "price": 89.5, "unit_price": 199, "size_count": 3,
               "size_group_id": "G2", "sizes": [{"id": "28", "group_id": "G2"}, {"id": "29", "group_id": "G2"}, {"id": "30", "group_id": "G2"}],
               "detail": [{"color_id": "3", "color_name": "深蓝", "size_id": "30", "size_name": "30", "quantity": 4, "size_ordidx": 3}]}]}]})")));
        // The first two codes are one goods (id 9) in two colours and sizes, so scanning both
        // fills one line. The third is goods 18, which the return draft already holds in size 30,
        // here in size 29.
        sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__cases__": [
            {"when": {"barcode": "6900001"}, "data": {"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120,
                "unit_price": 239, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"}},
            {"when": {"barcode": "6900002"}, "data": {"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120,
                "unit_price": 239, "color_id": "2", "color_name": "白色", "size_id": "L", "size_name": "L"}},
            {"when": {"barcode": "6900003"}, "data": {"id": "18", "code": "LY25002", "name": "直筒牛仔裤", "price": 89.5,
                "unit_price": 199, "color_id": "3", "color_name": "深蓝", "size_id": "29", "size_name": "29"}}]})"));
        sandbox().clearRequests();
    }

    // Gives false once ms has passed without pred holding, so a caller that goes on to use the
    // awaited thing has to check the result.
    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }

    // A saved bill just opened: 编辑, then 保存 with the requests, toasts and routes of what went
    // before cleared. False (a failed assertion) when either button never shows.
    bool editThenSave(BillGoodsEditorPage *page)
    {
        if (!waitFor([&] { return page->actionButton("edit") != nullptr; }))
            return false;
        // Without the reset, a click soon after an earlier tap would be taken for a double tap and
        // dropped; the same goes for the save below.
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        if (!waitFor([&] { return page->actionButton("save") != nullptr; }))
            return false;
        sandbox().clearRequests();
        overlay.clear();
        nav.clear();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        // Returns right after the click, before the save is answered: the caller waits for the
        // request or the toast it wants to check.
        return true;
    }

    std::unique_ptr<BillGoodsEditorPage> openPage(bool retail, Row args, int width = 1000)
    {
        // The cast is unchecked, so both factories must go on making a BillGoodsEditorPage. The
        // caller owns the page.
        auto page = std::unique_ptr<BillGoodsEditorPage>(
            static_cast<BillGoodsEditorPage *>(retail ? createShopRetailSaleDetailPage() : createShopReturnDetailPage()));
        // Null for a shop return, which takes no payment. The lambda keeps a pointer to the
        // fixture, so the page must be gone before the fixture is.
        if (auto *r = qobject_cast<ShopRetailSaleDetailPageState *>(page->state()))
            r->payDialog = [this](Decimal amount, bool editable, Row payDatas) -> QCoro::Task<std::optional<Row>> {
                payCalls.push_back({QString::fromStdString(amount.toStdString()), editable, payDatas});
                co_return payAnswer;
            };
        // The width picks the layout: at 500 the goods show as cards, at 1000 as the grid.
        page->resize(width, 700);
        // With an id in args the saved bill opens for viewing; with only a shop a new, editable
        // bill starts.
        page->setRoute(retail ? QStringLiteral("/client_shop_retailsale_detail") : QStringLiteral("/client_shop_return_detail"),
                       args);
        page->show();
        page->onReady();
        return page;
    }
    // The reads of one server option ("option_setting.get" asking for it): a header pick also
    // reads the options that may require fields.
    size_t readsOf(const std::string &optionId)
    {
        size_t n = 0;
        // The quotes make the match exact: shop does not count a body that holds only "shop_id". A
        // body naming the option twice counts once.
        for (const json &b : bodies("option_setting.get"))
            n += b.dump().find("\"" + optionId + "\"") != std::string::npos ? 1 : 0;
        return n;
    }
    // A new bill is editable but has no id yet, and a saved one has its id but opens read-only, so
    // either sign will do once loading is over.
    static bool ready(BillGoodsEditorPage *page) { return !page->state()->loading && (page->state()->editable || !page->state()->id.isEmpty()); }
    std::vector<json> bodies(const std::string &method)
    {
        // The bodies are copies and stay valid after clearRequests.
        std::vector<json> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }
    // Needs a JSON object: key() on an array's iterator throws.
    static std::vector<std::string> keysOf(const json &j)
    {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys.push_back(it.key());
        return keys;
    }
};
