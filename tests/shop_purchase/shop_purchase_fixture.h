/*
 * Gives tests of both purchase kinds a loaded sandbox, access to its request log, and helpers that
 * open an editor page and run its actions. SetUp signs in, loads the same three bills under each
 * entity and empties the log last, so what a test reads back through bodies() stems from its own
 * steps. The kind records let one test body serve both entities, with keys, route and page factory
 * taken from the record. openNew and openSaved run initState before handing the page over, and
 * run() then drives a named action on it.
 */
#pragma once
// Shop purchasing against the sandbox: a draft, a final bill paid in part and a bill without a
// state of each kind, a user with a default shop and supplier, and both editors as a person
// opens them.
#include "common/screen_fixture.h"
#include "pages/client/fapp_retail/shop_purchase_pages.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

#include <QTest>
#include <functional>
#include <memory>

using json = sandbox::json;
using testsupport::runTask;

// The twins side by side: what a table case needs to know of each.
struct ShopPurchaseKindCase {
    const char *kind;      // entity
    const char *moneyKey;  // paid_money / received_money
    const char *moneyRight;
    const char *route;
    // Hands out a raw new page, so the caller must take ownership, as openNew and openSaved do
    // with a unique_ptr.
    std::function<ShopPurchaseDetailPageState *()> make;
};

inline const ShopPurchaseKindCase &shopInbound()
{
    // Built on the first call and kept until the program ends, so the pointers from bothShopKinds
    // stay valid and must not be deleted.
    static const ShopPurchaseKindCase c{"shop_purchase_inbound", "paid_money", "pay_money", "/client_shop_purchase_inbound_detail",
                                        [] { return new ShopPurchaseInboundDetailPageState(); }};
    return c;
}

inline const ShopPurchaseKindCase &shopReturn()
{
    static const ShopPurchaseKindCase c{"shop_purchase_outbound_return", "received_money", "receive_money",
                                        "/client_shop_purchase_outbound_return_detail",
                                        [] { return new ShopPurchaseOutboundReturnDetailPageState(); }};
    return c;
}

inline std::vector<const ShopPurchaseKindCase *> bothShopKinds() { return {&shopInbound(), &shopReturn()}; }

class ShopPurchaseTest : public ScreenTest
{
protected:
    RecordingSounds sounds;

    // Bill 1 a draft, bill 2 final with 300.00 of goods and 100 of money on it, bill 3 without state.
    static std::string bills(const char *prefix, const char *moneyKey)
    {
        // PREFIX and MONEY are marks for the loop below. The search is case-sensitive, so the key
        // code_prefix keeps its name. Amounts follow price times quantity: 5 x 20 = 100 on bill 1,
        // 15 x 20 = 300 on bill 2.
        std::string s = R"({"extra": {"code_prefix": "PREFIX"}, "rows": [
            {"id": "1", "code": "PREFIX0001", "state": 0, "bill_date": "2026-12-01", "shop_id": "S1", "shop_name": "解放路店",
             "supplier_id": "P1", "supplier_name": "织锦面料", "supplier_discount": 0.9, "MONEY": 12.5, "balance_account_id": "B1",
             "balance_account_name": "现金", "remark": "门店自采", "quantity": 5, "amount": 100,
             "detail": [{"id": "7", "code": "A7", "name": "圆领T恤", "price": 20, "unit_price": 40,
                         "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "size_name": "M", "quantity": 5}]}]},
            {"id": "2", "code": "PREFIX0002", "state": 1, "bill_date": "2026-12-02", "shop_id": "S1", "shop_name": "解放路店",
             "supplier_id": "P1", "supplier_name": "织锦面料", "MONEY": 100, "balance_account_id": "B1",
             "balance_account_name": "现金", "cuser_name": "林一", "quantity": 15, "amount": 300,
             "detail": [{"id": "7", "code": "A7", "name": "圆领T恤", "price": 20,
                         "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "size_name": "M", "quantity": 15}]}]},
            {"id": "3", "code": "PREFIX0003", "bill_date": "2026-12-03", "supplier_id": "P1", "shop_id": "S1",
             "detail": [{"id": "7", "code": "A7", "price": 20, "detail": [{"color_id": "red", "size_id": "M", "quantity": 1}]}]}]})";
        for (const auto &[from, to] : {std::pair<std::string, std::string>{"PREFIX", prefix}, {"MONEY", moneyKey}}) {
            // Goes on after the inserted text, so a replacement that contained its own mark could
            // not loop forever. With DC, PREFIX0002 becomes DC0002.
            for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
                s.replace(at, from.size(), to);
        }
        return s;
    }

    void SetUp() override
    {
        // The default discount 0.85 differs from the 0.9 on bill 1, so a page's value shows which
        // of the two it came from.
        signInAs(R"({"id": "U9", "name": "林一", "default_shop_id": "S1", "default_shop_name": "解放路店",
            "default_supplier_id": "P1", "default_supplier_name": "织锦面料", "default_supplier_discount": 0.85})");
        ASSERT_TRUE(sandbox().loadEntity("shop_purchase_inbound", json::parse(bills("DC", "paid_money"))));
        ASSERT_TRUE(sandbox().loadEntity("shop_purchase_outbound_return", json::parse(bills("DT", "received_money"))));
        sandbox().setConfig("print_setting.get", json::parse(R"({"exec_after_saved": ""})"));
        // These options are static and outlive a test, so values left by an earlier one have to
        // go.
        OptionUtil::_options.clear();
        sandbox().clearRequests();
    }

    // Goods row with a single colour and size cell. line("7", 3) has price 20 and 3 pieces, so 60
    // of goods.
    static Row line(const char *goodsId, int quantity, double price = 20)
    {
        Row e = Row::parse(R"({"code": "A7", "name": "圆领T恤", "unit_price": 40, "remark": "瑕疵",
            "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "size_name": "M"}]})");
        e["id"] = goodsId;
        e["price"] = price;
        e["detail"][0]["quantity"] = quantity;
        return e;
    }
    // Keys the row by its id, the form in which openNew passes goods to the page.
    static Row mapOf(const Row &l)
    {
        Row map = Row::object();
        map[rowText(l, "id").toStdString()] = l;
        return map;
    }
    // A new bill of the kind with one line.
    std::unique_ptr<ShopPurchaseDetailPageState> openNew(const ShopPurchaseKindCase &k, const Row &l, Row args = Row::object())
    {
        std::unique_ptr<ShopPurchaseDetailPageState> page(k.make());
        runTask(page->initState(std::move(args)));
        EXPECT_TRUE(page->editable);
        // Pass a null Row for a bill without goods. An empty object is not null and would still be
        // handed to the page.
        if (!l.is_null())
            page->goods.setSelectedDatasMapData(mapOf(l));
        return page;
    }
    // Makes no claim about editable, unlike openNew, so a test that depends on it must check it
    // itself.
    std::unique_ptr<ShopPurchaseDetailPageState> openSaved(const ShopPurchaseKindCase &k, const char *id)
    {
        std::unique_ptr<ShopPurchaseDetailPageState> page(k.make());
        Row args = Row::object();
        args["id"] = id;
        runTask(page->initState(args));
        return page;
    }
    // The server stores what the next `method` posts, then the connection drops before its answer.
    void loseTheNextAnswer(const std::string &method)
    {
        sandbox::Fault lost;
        lost.afterHandling = true;
        lost.dropConnection = true;
        // One shot: a second request to the same method gets its answer.
        lost.times = 1;
        sandbox().setFault(sandbox::Server::Client, method, lost);
    }
    // Bodies logged since the last clearRequests, earliest first. The result is empty when nothing
    // was sent, so wait or check before indexing.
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
    // Resets the debounce first, so an action started right after another is not dropped as a
    // repeated tap.
    static void run(ShopPurchaseDetailPageState &page, const char *action)
    {
        Util::debounceReset();
        runTask(page.runAction(QString::fromLatin1(action)));
    }
    static std::string today() { return "2026-12-17"; }
};
