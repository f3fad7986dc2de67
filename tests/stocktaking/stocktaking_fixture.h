/*
 * Signs a user in, loads the same two counts for a shop and a warehouse into the sandbox server,
 * and opens the real editor page on them. Tests loop over the two places and take the app id,
 * field names and route from the place's entry, so one test body serves both. Setup ends by
 * emptying the request log, so a test reads back only the requests made after it. A test opens a
 * page, waits until it is ready, runs an action and compares the bodies the server received.
 */
#pragma once
// Both stocktaking counts against the sandbox: a saved draft and an audited count of each place,
// barcoded goods, and the editors opened as a person opens them.
#include "common/screen_fixture.h"
#include "common/scripted_sheets.h"
#include "common/widget_test.h"
#include "pages/client/bill/stocktaking/stocktaking_detail_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QTest>

using json = sandbox::json;

// One place's names as the tests use them.
struct PlaceCase {
    bool shop;
    std::string appId;   // "shop_pdstock"
    std::string idKey;   // "shop_id"
    std::string nameKey; // "shop_name"
    const char *route;   // the editor's route
};

// The order of the members matters: the entries are filled by position, so a new member of the
// struct needs a value at the same position in both.
inline const PlaceCase kPlaces[] = {
    {true, "shop_pdstock", "shop_id", "shop_name", "/client_shop_pdstock_detail"},
    {false, "warehouse_pdstock", "warehouse_id", "warehouse_name", "/client_warehouse_pdstock_detail"},
};

class StocktakingTest : public ScreenTest
{
protected:
    RecordingSounds sounds;
    ScriptedSheets sheets;

    void SetUp() override
    {
        signInAs(R"({"id": "1", "default_shop_id": "1", "default_shop_name": "解放路店",
            "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        // The assertion leaves SetUp at the first place that fails to load, so the barcode answers
        // below are then not set either.
        for (const PlaceCase &p : kPlaces)
            ASSERT_TRUE(sandbox().loadEntity(p.appId, bills(p)));
        // The answer depends on the barcode asked for: 6900001 gives goods 9 in colour 1 and size
        // M, 6900003 gives goods 8, the goods both saved counts already hold.
        sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__cases__": [
            {"when": {"barcode": "6900001"}, "data": {"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120,
                "unit_price": 239, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"}},
            {"when": {"barcode": "6900003"}, "data": {"id": "8", "code": "LY25002", "name": "直筒牛仔裤", "price": 89.5,
                "unit_price": 199, "color_id": "3", "color_name": "深蓝", "size_id": "29", "size_name": "29"}}]})"));
        sandbox().clearRequests();
    }

    // Draft "1" (numeric type 2, round 3, a line of 4 pieces) and audited "2" of the place.
    static json bills(const PlaceCase &p)
    {
        // The draft carries type and round as numbers (2 and 3), the audited count as texts ("1"
        // and "7"), so a page reading these rows meets both forms.
        json rows = json::parse(R"({"extra": {"code_prefix": "PD"}, "rows": [
            {"id": "1", "code": "PD0001", "state": 0, "bill_date": "2026-12-01", "pdtype": 2, "pdtimes": 3, "remark": "月末盘点",
             "cuser_name": "管理员", "sizes": [{"id": "G2", "sizes": ["28", "29", "30"]}], "size_count": 3,
             "detail": [{"id": "8", "code": "LY25002", "name": "直筒牛仔裤", "price": 89.5, "unit_price": 199, "size_count": 3,
               "size_group_id": "G2",
               "sizes": [{"id": "28", "group_id": "G2"}, {"id": "29", "group_id": "G2"}, {"id": "30", "group_id": "G2"}],
               "detail": [{"color_id": "3", "color_name": "深蓝", "size_id": "30", "size_name": "30", "quantity": 4}]}]},
            {"id": "2", "code": "PD0002", "state": 1, "bill_date": "2026-12-02", "pdtype": "1", "pdtimes": "7",
             "detail": [{"id": "8", "code": "LY25002", "name": "直筒牛仔裤", "price": 89.5, "unit_price": 199,
               "detail": [{"color_id": "3", "color_name": "深蓝", "size_id": "30", "size_name": "30", "quantity": 1}]}]}]})");
        // The place's own keys are added here because they differ by place: a shop row gets
        // shop_id and shop_name, a warehouse row warehouse_id and warehouse_name.
        for (json &row : rows["rows"]) {
            row[p.idKey] = "1";
            row[p.nameKey] = p.shop ? "解放路店" : "总仓";
        }
        return rows;
    }


    std::unique_ptr<BillGoodsEditorPage> openPage(const PlaceCase &p, Row args, int width = 1000)
    {
        return openAt<BillGoodsEditorPage>(p.shop ? createShopPdStockDetailPage() : createWarehousePdStockDetailPage(),
                                           QString::fromLatin1(p.route), args, width, 700);
    }
    // A new count has no id and counts as ready once it is editable; a saved one may be read-only
    // and counts once its id is set. Neither does while loading.
    static bool ready(BillGoodsEditorPage *page)
    {
        return !page->state()->loading && (page->state()->editable || !page->state()->id.isEmpty());
    }
    // The cast is unchecked, so it holds only for a page that openPage made.
    static PdStockDetailPageState *count(BillGoodsEditorPage *page) { return static_cast<PdStockDetailPageState *>(page->state()); }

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
    // One goods line of quantities by (colour, size).
    static Row line(const char *goodsId, std::initializer_list<std::tuple<const char *, const char *, double>> rows)
    {
        // line("8", {{"3", "30", 4}}) gives goods 8 with code "C8" and one detail row of colour 3,
        // size 30, quantity 4. Price and unit price are fixed.
        Row entry = Row::object();
        entry["id"] = goodsId;
        entry["code"] = std::string("C") + goodsId;
        entry["name"] = "货品";
        entry["price"] = 89.5;
        entry["unit_price"] = 199;
        entry["detail"] = Row::array();
        for (const auto &[color, size, q] : rows) {
            Row r = Row::object();
            r["color_id"] = color;
            r["size_id"] = size;
            r["quantity"] = q;
            entry["detail"].push_back(r);
        }
        return entry;
    }
};
