// A 草稿 whose answer was lost, then 保存, on the kinds whose editors open their drafts in editing
// (the shop receipt and return, the purchase return): the look finds the user's own draft, and the
// question offers to save onto it, as the kind's page lets the user change a draft of it: these
// kinds ask for no right to save a draft, so a user who may add but not change ("set") is offered
// it too. The server ends up holding one bill, saved as the user asked.
#include "shop_purchase_fixture.h"

#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "utils/http/http_util.h"

#include <algorithm>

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
    // The kinds whose editors open their drafts in editing, each with what a new bill opens with.
    struct Kind {
        const char *kind;
        std::function<BillCommonCore *()> make;
        Row args;
    };
    static std::vector<Kind> draftEditingKinds()
    {
        return {
            {"shop_purchase_inbound", [] { return new ShopPurchaseInboundDetailPageState(); }, Row::object()},
            {"shop_purchase_outbound_return", [] { return new ShopPurchaseOutboundReturnDetailPageState(); }, Row::object()},
            {"purchase_outbound_return", [] { return new PurchaseOutboundReturnDetailPageState(); },
             Row::parse(R"({"warehouse_id": "W1", "warehouse_name": "总仓"})")},
        };
    }
    // A new bill of the kind with three pieces of goods 7, its press `action` ("draft", "save")
    // stored by the server and its answer lost; the dialog said so.
    std::unique_ptr<BillCommonCore> openAndLoseTheSave(const Kind &c, const char *action)
    {
        std::unique_ptr<BillCommonCore> page(c.make());
        runTask(page->initState(c.args));
        auto *goods = dynamic_cast<BillCommonMixinEx *>(page.get());
        if (!page->editable || !goods) {
            ADD_FAILURE() << "no new bill";
            return nullptr;
        }
        goods->goods.setSelectedDatasMapData(mapOf(line("7", 3)));
        const size_t before = sandbox().rows(c.kind).size();
        loseTheNextAnswer(std::string(c.kind) + ".add");
        dialogs.clear();
        Util::debounceReset();
        runTask(page->runAction(QString::fromLatin1(action)));
        if (dialogs.calls().empty() || !dialogs.calls().back().text.startsWith(QStringLiteral("单据可能已保存："))
            || sandbox().rows(c.kind).size() != before + 1 || !page->id.isEmpty()) {
            ADD_FAILURE() << "the save was not lost as asked: " << trail();
            return nullptr;
        }
        return page;
    }
};

TEST_F(ShopPurchaseSaveOutcomeTest, ALostDraftThenSaveFindsTheUsersOwnDraftAndSavesOntoIt)
{
    const std::vector<Kind> cases = draftEditingKinds();
    // The rights of the user: to add and to change a saved bill of the kind, as an ordinary user
    // holds them; to add only.
    const char *const rights[] = {R"({"add": true, "set": true, "del": true})", R"({"add": true})"};
    testsupport::setWriteSilence(300);
    for (const char *right : rights)
    for (const Kind &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + right);
        const std::string kind = c.kind;
        sandbox().setPerm("app_" + kind + "_detail", json::parse(right));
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

// A 草稿 whose answer was lost, then a change and Esc: the leave's look finds the draft, and
// 保存到这张单据 saves onto it with the kind's own money save, as the lost press asked: the draft
// stays in editing with what the page holds, and is neither read back, printed nor previewed,
// whatever the print setting says after a save (that follows 保存 alone). The page stays.
TEST_F(ShopPurchaseSaveOutcomeTest, SavingOntoTheFoundDraftFromALeaveIsTheKindsOwnMoneySave)
{
    sandbox().setConfig("print_setting.get", json::parse(R"({"exec_after_saved": "preview"})"));
    testsupport::setWriteSilence(300);
    for (const Kind &c : draftEditingKinds()) {
        const std::string kind = c.kind;
        SCOPED_TRACE(kind);
        sandbox().setPerm("app_" + kind + "_detail", json::parse(R"({"add": true, "set": true, "del": true})"));
        std::unique_ptr<BillCommonCore> page = openAndLoseTheSave(c, "draft");
        ASSERT_TRUE(page);
        page->dataItem["remark"] = "补一件";
        page->dataChanged = true;

        sandbox().clearRequests();
        dialogs.clear();
        overlay.clear();
        nav.clear();
        dialogs.script(DialogAnswer::okay()); // 保存到这张单据
        EXPECT_FALSE(runTask(page->onWillPop())) << trail();
        ASSERT_FALSE(dialogs.calls().empty()) << trail();
        EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("要把本页现在的内容保存到这张单据上吗？")))
            << dialogs.calls()[0].text.toStdString();
        ASSERT_EQ(sandbox().requests(kind + ".set").size(), 1u) << trail();
        EXPECT_TRUE(sandbox().requests(kind + ".add").empty());
        const json set = sandbox().requests(kind + ".set")[0].jsonBody();
        EXPECT_EQ(set["data"]["remark"], "补一件");
        EXPECT_TRUE(set["data"]["state"] == json(0) || set["data"]["state"] == json(false)) << set.dump();
        EXPECT_EQ(page->id.toStdString(), set.value("id", std::string()));
        EXPECT_TRUE(page->editable);
        EXPECT_FALSE(page->dataChanged);
        EXPECT_EQ(rowText(page->dataItem, "remark"), "补一件");
        EXPECT_FALSE(overlay.toasts().contains(QStringLiteral("保存成功，单据已审核"))) << trail();
        EXPECT_TRUE(sandbox().requests("print_setting.get").empty()) << trail();
        EXPECT_TRUE(nav.calls().empty()) << "a preview opened: " << trail();
        // Not read back: the page keeps what it sent.
        const auto calls = sandbox().requests();
        const auto posted = std::find_if(calls.begin(), calls.end(), [&](const auto &r) { return r.method == kind + ".set"; });
        EXPECT_TRUE(std::none_of(posted, calls.end(), [&](const auto &r) { return r.method == kind + ".get"; })) << trail();
    }
    HttpUtil::resetTimeouts();
}
