// A 草稿 whose answer was lost, then 保存, on the kinds whose editors open their drafts in editing
// (the shop receipt and return, the purchase return): the look finds the user's own draft, and the
// question offers to save onto it, as the user holds the right to change a draft of the kind. The
// server ends up holding one bill, saved as the user asked.
#include "shop_purchase_fixture.h"

#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "utils/http/http_util.h"

namespace {

const char *const kReturns = R"({"extra": {"code_prefix": "CT"}, "rows": [
    {"id": "1", "code": "CT0001", "state": 0, "bill_date": "2026-12-01", "warehouse_id": "W1", "warehouse_name": "总仓",
     "supplier_id": "P1", "supplier_name": "织锦面料",
     "detail": [{"id": "7", "code": "A7", "price": 20, "detail": [{"color_id": "red", "size_id": "M", "quantity": 5}]}]}]})";

} // namespace

class ShopPurchaseSaveOutcomeTest : public ShopPurchaseTest
{
protected:
    // What happened, for a failure's message: the toasts and the account-set methods called.
    std::string trail()
    {
        QStringList methods;
        for (const auto &r : sandbox().requests())
            methods << QString::fromStdString(r.method);
        return ("toasts: " + overlay.toasts().join(QLatin1Char('|')) + " calls: " + methods.join(QLatin1Char(' '))).toStdString();
    }
    void SetUp() override
    {
        ShopPurchaseTest::SetUp();
        // The signed-in user is the one the server's session belongs to (user 1 of the data set),
        // who makes the bills it stores: a look takes no bill another user made.
        (*AppUtil::clientUserInfo)["id"] = "1";
        ASSERT_TRUE(sandbox().loadEntity("purchase_outbound_return", json::parse(kReturns)));
        sandbox().setOption("purchase_outbound_return_input_stock_type", "stock");
        sandbox().setOption("purchase_outbound_return_select_goods_by_supplier", json());
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 100}])"));
        sandbox().clearRequests();
    }
};

TEST_F(ShopPurchaseSaveOutcomeTest, ALostDraftThenSaveFindsTheUsersOwnDraftAndSavesOntoIt)
{
    struct Case {
        const char *kind;
        std::function<BillCommonCore *()> make;
        Row args;
    };
    const Case cases[] = {
        {"shop_purchase_inbound", [] { return new ShopPurchaseInboundDetailPageState(); }, Row::object()},
        {"shop_purchase_outbound_return", [] { return new ShopPurchaseOutboundReturnDetailPageState(); }, Row::object()},
        {"purchase_outbound_return", [] { return new PurchaseOutboundReturnDetailPageState(); },
         Row::parse(R"({"warehouse_id": "W1", "warehouse_name": "总仓"})")},
    };
    testsupport::setWriteSilence(300);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string kind = c.kind;
        // The right to add and to change a saved bill of the kind, as an ordinary user holds them.
        sandbox().setPerm("app_" + kind + "_detail", json::parse(R"({"add": true, "set": true, "del": true})"));
        const size_t before = sandbox().rows(kind).size();
        std::unique_ptr<BillCommonCore> page(c.make());
        runTask(page->initState(c.args));
        ASSERT_TRUE(page->editable);
        auto *goods = dynamic_cast<BillCommonMixinEx *>(page.get());
        ASSERT_NE(goods, nullptr);
        goods->goods.setSelectedDatasMapData(mapOf(line("7", 3)));

        // 草稿: the server stores it, and its answer is lost.
        loseTheNextAnswer(kind + ".add");
        dialogs.clear();
        Util::debounceReset();
        runTask(page->runAction(QStringLiteral("draft")));
        ASSERT_FALSE(dialogs.calls().empty());
        ASSERT_TRUE(dialogs.calls().back().text.startsWith(QStringLiteral("单据可能已保存："))) << dialogs.calls().back().text.toStdString();
        ASSERT_EQ(sandbox().rows(kind).size(), before + 1);
        ASSERT_TRUE(page->id.isEmpty());

        // 保存: the look finds the draft, and the question offers to save onto it.
        dialogs.clear();
        sandbox().clearRequests();
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        runTask(page->runAction(QStringLiteral("save")));
        ASSERT_FALSE(dialogs.calls().empty()) << trail();
        const auto &asked = dialogs.calls()[0];
        EXPECT_EQ(asked.kind, "base");
        EXPECT_FALSE(asked.text.contains(QStringLiteral("没有修改这张单据的权限"))) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("要把本页现在的内容保存到这张单据上吗？"))) << asked.text.toStdString();
        EXPECT_EQ(asked.okText, "保存到这张单据");
        EXPECT_EQ(asked.cancelText, "留在本页");
        // Saved onto the draft found: one bill, now saved as the user asked; no second one.
        EXPECT_TRUE(sandbox().requests(kind + ".add").empty());
        const auto sets = sandbox().requests(kind + ".set");
        ASSERT_EQ(sets.size(), 1u);
        const json set = sets[0].jsonBody();
        EXPECT_EQ(sandbox().rows(kind).size(), before + 1);
        EXPECT_EQ(set["id"], page->id.toStdString());
        bool stored = false;
        for (const auto &row : sandbox().rows(kind))
            if (row.value("id", json()) == set["id"])
                stored = row.value("state", json()) == json(1) || row.value("state", json()) == json(true);
        EXPECT_TRUE(stored);
    }
    HttpUtil::resetTimeouts();
}
