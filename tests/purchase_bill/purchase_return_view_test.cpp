// The purchase return editor's screen: a draft opens editable with 草稿 and 保存, the money card
// (本单应收, 本单实收 with its switch and input, 付款方式) by the bill's state, a completed return
// shows 收尾款 under it while money is owed, 新增 starts the next return on the same page; and
// pictures (new, edited, viewed) at three widths.
#include "common/bill_editor_test_helpers.h"
#include "common/widget_test.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_view.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using json = sandbox::json;

namespace {

// Two bills whose sums the tests rely on. The draft is 4 x 32 = 128 with nothing received; the
// completed return is 10 x 32 = 320 with 100 received, which leaves 220. The sizes and their group
// are given so that the goods can be laid out by size on screen.
const char *const kReturnRows = R"({"extra": {"code_prefix": "CT"}, "rows": [
    {"id": "1", "code": "CT0001", "state": 0, "bill_date": "2026-12-15", "warehouse_id": "1", "warehouse_name": "总仓",
     "supplier_id": "1", "supplier_name": "广州华纺制衣厂", "received_money": 0, "remark": "领口开线",
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 32, "unit_price": 129, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4, "size_ordidx": 2}]}]},
    {"id": "2", "code": "CT0002", "state": 1, "bill_date": "2026-12-12", "warehouse_id": "1", "warehouse_name": "总仓",
     "supplier_id": "2", "supplier_name": "杭州锦程服饰", "received_money": 100, "balance_account_id": "1", "balance_account_name": "现金",
     "cuser_name": "林一",
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 32, "unit_price": 129, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "S", "size_name": "S", "quantity": 10, "size_ordidx": 1}]}]}]})";

} // namespace

// Drives the real page with clicks and keys against the sandbox, where the editor tests call its
// state directly. The user has all rights on the page and a default warehouse but no default
// supplier, which the test of a return without a supplier needs.
class PurchaseReturnViewTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        ASSERT_NO_FATAL_FAILURE(loadBills("purchase_outbound_return", kReturnRows));
        grantAll("app_purchase_outbound_return_detail");
        // 50 pieces of black M cover the draft's 4, so its saves are not held up by the stock
        // check.
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "1", "size_id": "M", "quantity": 50}])"));
        sandbox().setConfig("print_setting.get", json::parse(R"({"exec_after_saved": ""})"));
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        // Last in the setup, so that the tests may take the first request of a kind as their own.
        sandbox().clearRequests();
    }
    // A null id opens a new return, an id opens that bill. The caller owns the page, so it lives
    // until the end of the caller's scope and pointers taken from it must not outlive that.
    static std::unique_ptr<PurchaseOutboundReturnDetailPage> openPage(const char *id, int width)
    {
        return openEditor<PurchaseOutboundReturnDetailPage>(createPurchaseOutboundReturnDetailPage(),
                                                            QStringLiteral("/client_purchase_outbound_return_detail"), id, width);
    }
};

TEST_F(PurchaseReturnViewTest, PicturesAtThreeWidths)
{
    for (const int width : {400, 800, 1280}) {
        // The width is part of each picture's name; without it the three rounds would write the
        // same three names.
        const QString tag = QString::number(width);
        auto fresh = openPage(nullptr, width);
        // The page loads asynchronously, so a picture is taken only once it is ready; the second
        // argument says whether it should then be editable, true for the new return and the draft
        // and false for the completed one.
        ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
        EXPECT_EQ(fresh->title(), "采购退货");
        uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("purchase_return_new_") + tag);
        auto edited = openPage("1", width);
        ASSERT_TRUE(waitFor([&] { return ready(edited.get(), true); }));
        uitest::gallery::grab(edited.get(), width, 720, QStringLiteral("purchase_return_edited_") + tag);
        auto viewed = openPage("2", width);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false); }));
        const QString shot = uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("purchase_return_viewed_") + tag);
        EXPECT_FALSE(shot.isEmpty());
    }
}

TEST_F(PurchaseReturnViewTest, DraftOffersDraftAndSaveAndNoAudit)
{
    auto page = openPage("1", 1280);
    // Ready does not promise that the action buttons are there, so the wait includes the one used
    // next.
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->actionButton(QStringLiteral("draft")) != nullptr; }));
    EXPECT_EQ(page->actionButton(QStringLiteral("draft"))->text(), "草稿");
    EXPECT_EQ(page->actionButton(QStringLiteral("audit")), nullptr);
    EXPECT_EQ(page->receivedSwitch()->text(), "收全款");
    QTest::mouseClick(page->receivedSwitch(), Qt::LeftButton);
    // The switch now names the opposite step, which is the sign that the full amount was taken: 4
    // x 32 = 128.00 in the bill and in the input alike.
    ASSERT_TRUE(waitFor([&] { return page->receivedSwitch()->text() == QStringLiteral("未收款"); }));
    EXPECT_EQ(rowText(page->state()->dataItem, "received_money"), "128.00");
    EXPECT_EQ(page->receivedInput()->text(), "128.00");
    EXPECT_TRUE(page->state()->dataChanged);
    // Actions are debounced, and a click that follows another too closely would be dropped. The
    // reset lets this one through.
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("draft")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("purchase_outbound_return.set").empty(); }));
    // The bill already has an id, so its draft goes to ".set". The text "128.00" is sent as the
    // number 128.
    const json sent = sandbox().requests("purchase_outbound_return.set")[0].jsonBody();
    EXPECT_EQ(sent["data"]["state"], false);
    EXPECT_EQ(sent["data"]["received_money"], 128.0);
    EXPECT_TRUE(page->state()->editable);
}

TEST_F(PurchaseReturnViewTest, CompletedReturnOwingMoneyShowsRestPaymentAndAddStartsHere)
{
    auto page = openPage("2", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    QToolButton *rest = nullptr;
    // The print footer may not be there yet, so it is looked up anew in each round of the wait.
    // The button is found by its object name, a fixed prefix followed by its label, so a new label
    // changes the name too.
    ASSERT_TRUE(waitFor([&] {
        rest = page->printFooter() ? page->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_收尾款")) : nullptr;
        return rest != nullptr;
    }));
    QTest::mouseClick(rest, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_payment_detail");
    // 100 received less 320 for the goods gives -220; the sign tells the payment page that money
    // comes in.
    EXPECT_EQ(nav.calls()[0].args["amount"], -220.0);

    // The visit to the payment page is forgotten here, so that the last check can show that 新增
    // opened no page.
    nav.clear();
    Util::debounceReset();
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("add")) != nullptr; }));
    QTest::mouseClick(page->actionButton(QStringLiteral("add")), Qt::LeftButton);
    // An editable page with an empty id is the new return; the completed one was read-only and had
    // the id 2, so the old state cannot pass for it.
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->state()->id.isEmpty(); }));
    EXPECT_TRUE(nav.calls().empty()); // the same page, no new one
}

TEST_F(PurchaseReturnViewTest, MoneyCardFollowsTheBillAndTheTypedMoney)
{
    // A new return has no goods: no money card.
    auto fresh = openPage(nullptr, 400);
    ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
    EXPECT_FALSE(fresh->moneyCard()->isVisible());
    // The received money has no control in the header, as the card is its one place on screen.
    EXPECT_EQ(fresh->headerControl(QStringLiteral("received_money")), nullptr);

    // A draft of 4 x 32: its money card is editable; a phone lists the goods as cards.
    auto draft = openPage("1", 400);
    ASSERT_TRUE(waitFor([&] { return ready(draft.get(), true) && draft->moneyCard()->isVisible(); }));
    EXPECT_TRUE(draft->showsGoodsCards());
    EXPECT_EQ(draft->receivableLabel()->text(), "128.00");
    EXPECT_TRUE(draft->receivedSwitch()->isVisible());
    EXPECT_FALSE(draft->receivedInput()->isReadOnly());
    // Borrowed from the page, and valid as long as draft is.
    PurchaseOutboundReturnDetailPageState *s = draft->purchaseReturn();
    // Return tidies the text: "12.50" becomes "12.5", and an empty one becomes "0.00" and is sent
    // as 0. An empty amount that does not pass through Return is sent as null, as the editor's
    // save test shows.
    struct Case {
        const char *typed;
        const char *shownAfterReturn;
        double sent; // what 草稿 posts
    } cases[] = {
        {"12", "12", 12.0},
        {"12.50", "12.5", 12.5},
        {"", "0.00", 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        s->dataChanged = false;
        draft->receivedInput()->setFocus();
        // The text of the case before is still in the input, so it is selected and deleted before
        // typing.
        QTest::keyClick(draft->receivedInput(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(draft->receivedInput(), Qt::Key_Backspace);
        QTest::keyClicks(draft->receivedInput(), QString::fromLatin1(c.typed));
        // The bill follows each key, so before Return it holds the text exactly as typed, even
        // when that is empty.
        EXPECT_EQ(rowText(s->dataItem, "received_money"), QString::fromLatin1(c.typed));
        EXPECT_TRUE(s->dataChanged);
        QTest::keyClick(draft->receivedInput(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return draft->receivedInput()->text() == QString::fromLatin1(c.shownAfterReturn); }));
        EXPECT_EQ(rowText(s->dataItem, "received_money"), QString::fromLatin1(c.shownAfterReturn));
        Util::debounceReset();
        sandbox().clearRequests();
        // Runs the action on the state and not by the button, so that its end can be waited for
        // before the request is read.
        testsupport::runTask(s->runAction(QStringLiteral("draft")));
        ASSERT_FALSE(sandbox().requests("purchase_outbound_return.set").empty());
        EXPECT_EQ(sandbox().requests("purchase_outbound_return.set")[0].jsonBody()["data"]["received_money"], c.sent);
        // The saved draft has to be ready again before the next case types into it, or a late
        // redraw could replace what was typed.
        ASSERT_TRUE(waitFor([&] { return ready(draft.get(), true); }));
    }
    // A letter stays as typed and is said wrong under the input, as every amount field says it.
    QLabel *refusal = draft->moneyCard()->findChild<QLabel *>(QStringLiteral("moneyRefusal"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_FALSE(refusal->isVisibleTo(draft.get()));
    // The last case left "0.00" in the input, so the letter makes "0.00x". Return is not pressed:
    // the refusal comes and goes with the keys, and one Backspace brings back a valid amount and
    // hides it.
    QTest::keyClicks(draft->receivedInput(), QStringLiteral("x"));
    EXPECT_EQ(draft->receivedInput()->text(), "0.00x");
    EXPECT_TRUE(refusal->isVisibleTo(draft.get()));
    EXPECT_EQ(refusal->text(), "“0.00x”不是金额");
    QTest::keyClick(draft->receivedInput(), Qt::Key_Backspace);
    EXPECT_FALSE(refusal->isVisibleTo(draft.get()));

    // A completed return: the money is shown, not edited.
    auto viewed = openPage("2", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false) && viewed->moneyCard()->isVisible(); }));
    EXPECT_FALSE(viewed->showsGoodsCards());
    EXPECT_FALSE(viewed->receivedSwitch()->isVisible());
    EXPECT_TRUE(viewed->receivedInput()->isReadOnly());
    // The stored number 100 is shown as it is, without the two decimals that the switch writes.
    EXPECT_EQ(viewed->receivedInput()->text(), "100");
    EXPECT_EQ(viewed->accountButton()->text(), "现金");
    EXPECT_FALSE(viewed->accountButton()->isEnabled());
}

// A draft opens editable, so merely viewing one and going back asks nothing; once changed (a word
// typed into the remark) going back asks "数据还没有保存，确定要退出吗？", and a refusal stays.
TEST_F(PurchaseReturnViewTest, LeavingADraftAsksOnlyAfterAChange)
{
    auto page = openPage("1", 1280);
    // The remark is typed into below, so the wait goes on until it exists and takes input.
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->remarkInput() && !page->remarkInput()->isReadOnly(); }));
    dialogs.clear();
    EXPECT_TRUE(testsupport::runTask(page->onWillPop()));
    // The message is built only when the check fails, and then there is at least one dialog for
    // front() to read.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogTexts().front();
    uitest::typeText(page->remarkInput(), QStringLiteral("，整箱退"));
    // Without this mark the page would leave without asking, and the refusal below would have
    // nothing to refuse.
    ASSERT_TRUE(page->state()->dataChanged);
    // The answer must be queued before leaving is tried, since the question is asked and answered
    // within that call.
    dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(testsupport::runTask(page->onWillPop()));
    // The whole list is compared, so the question was asked once and the first, unchanged attempt
    // added nothing.
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"confirm:数据还没有保存，确定要退出吗？"});
}

// A new return opened without a supplier, for a user with no default supplier, has none: its
// draft sends supplier_id null, not an empty text.
TEST_F(PurchaseReturnViewTest, ANewReturnWithoutASupplierSendsNone)
{
    // The answer to the scan carries goods, colour and size, so one code adds one piece without an
    // entry panel.
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 32,
        "purchase_price": 32, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"})"));
    auto page = openPage(nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->barcodeInput()->isVisible(); }));
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900007"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    // The line arrives after an asynchronous lookup; a draft clicked before that would be refused
    // for having no goods.
    ASSERT_TRUE(waitFor([&] { return page->state()->goods.totalDatas().quantity == 1 && page->actionButton(QStringLiteral("draft")); }));
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("draft")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("purchase_outbound_return.add").empty(); }));
    const json data = sandbox().requests("purchase_outbound_return.add")[0].jsonBody()["data"];
    EXPECT_TRUE(data["supplier_id"].is_null()) << data["supplier_id"].dump();
    // The user's default warehouse is filled in as usual, so the null is the supplier's alone and
    // not that of a bill left empty.
    EXPECT_EQ(data["warehouse_id"], "1");
}

// 保存 (F9) completes and audits the return in the one post: the state tag reads 已审核 and the
// toast says so; 草稿 keeps it 未审核 without that word.
TEST_F(PurchaseReturnViewTest, SaveAuditsTheReturnAndSaysSo)
{
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->actionButton(QStringLiteral("save")) != nullptr; }));
    overlay.clear();
    // Both answers are queued before the click, so a dialog that the save opens finds one waiting.
    dialogs.script(DialogAnswer::okay());
    dialogs.script(DialogAnswer::okay());
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    // The post alone is not the end: the page turns read-only only after the answer is handled, so
    // the wait asks for both.
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("purchase_outbound_return.set").empty() && !page->state()->editable; }));
    EXPECT_EQ(sandbox().requests("purchase_outbound_return.set")[0].jsonBody()["data"]["state"], true);
    // The tag of the bill before the save stays until the saved bill, read back, redraws the bar.
    EXPECT_TRUE(waitFor([&] { return page->appBar()->tag()->isVisibleTo(page.get()) && page->appBar()->tag()->text() == "已审核"; }))
        << page->appBar()->tag()->text().toStdString();
    // The word comes with the save itself; no second request is made to audit the return, as the
    // state went out as true in the post checked above.
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("保存成功，单据已审核"))) << overlay.toasts().join('|').toStdString();
}
