// A save pressed while a bill's new prices are on their way (a customer just picked on a new bill,
// a saved draft just opened for editing, which prices its lines again) waits for them inside the
// save's own wait, with its way out, and stores them; a refresh that fails stops that save; prices
// that come once the bill is no longer edited leave it as it was read. The sandbox holds the
// "goods.prices" reply until the test lets it go; what it stored is read back.
#include "common/bill_round_trip.h"
#include "common/test_support.h"
#include "common/window_mask.h"

namespace {

struct PriceKind {
    const char *kind;
    const char *refreshOnEdit; // the option that prices a draft's lines again on 编辑
    // The totals line of one LY25001 at 51.5, of the draft at the new prices (24 x 51.5 + 9 x 66)
    // and at its stored ones (24 x 59 + 9 x 75).
    const char *oneAtNewPrice;
    const char *draftAtNewPrices;
    const char *draftAsStored;
};

void PrintTo(const PriceKind &k, std::ostream *os)
{
    *os << k.kind;
}

const PriceKind kPriceKinds[] = {
    {"sale_outbound", "sale_outbound_refresh_price_when_edit", "数量：1    金额：51.50", "数量：33    金额：1830.00",
     "数量：33    金额：2091.00"},
    {"sale_inbound_return", "sale_inbound_return_refresh_price_when_edit", "总数量: 1    总金额: 51.5", "总数量: 33    总金额: 1830",
     "总数量: 33    总金额: 2091"},
};

// What the clerk does while the prices are on their way.
enum class Meanwhile {
    Save,          // 保存 at once
    StopAndSave,   // 保存, 停止等待, and 保存 again once the prices came
    Cancel,        // 取消 of the edited draft
};

struct Case {
    const char *name;
    bool draft;       // the demo's draft "1" (LY25001 @59, LY25002 @75) edited, else a new bill of one LY25001 @59
    bool fails;       // "goods.prices" fails when let go
    Meanwhile meanwhile;
    const char *stored; // the bill's lines as the server holds them at the end ("" for none stored)
    int posts;          // its ".add" / ".set" posts
    const char *told;   // the text the clerk is given besides the save's question ("" none)
};

const char kPricesDown[] = "价格服务暂不可用";

const Case kCases[] = {
    {"new bill saved at once", false, false, Meanwhile::Save, "LY25001@51.5", 1, ""},
    {"new bill, waiting stopped, saved again", false, false, Meanwhile::StopAndSave, "LY25001@51.5", 1,
     "单据未保存：已停止等待保存前的检查。"},
    {"new bill, the prices fail", false, true, Meanwhile::Save, "", 0,
     "单据没有保存：货品价格没能刷新，仍是原来的价格。\n原因：价格服务暂不可用\n可以再刷新价格；再按保存则按现在的价格保存。"},
    {"draft edited, saved at once", true, false, Meanwhile::Save, "LY25001@51.5|LY25002@66", 1, ""},
    {"draft edited, the edit given up", true, false, Meanwhile::Cancel, "LY25001@59|LY25002@75", 0, ""},
};

class PricesBeforeSaveTest : public BillRoundTripTest, public ::testing::WithParamInterface<PriceKind>
{
protected:
    void SetUp() override
    {
        BillRoundTripTest::SetUp();
        testsupport::setWriteSilence(300);
    }
    void TearDown() override
    {
        testsupport::setWriteSilence(HttpTimeouts{}.silentAfterMs);
        BillRoundTripTest::TearDown();
    }

    std::string kind() const { return GetParam().kind; }
    RoundTripKind screen() const { return {.kind = QString::fromLatin1(GetParam().kind), .parties = {}}; }
    std::string posted() const { return kind() + (case_->draft ? ".set" : ".add"); }

    // The next "goods.prices" is held until the test lets it go; then it prices LY25001 at 51.5
    // and LY25002 at 66, or fails.
    void holdPrices()
    {
        sandbox().clearRequests();
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        if (case_->fails) {
            held.errcode = 1;
            held.errmsg = kPricesDown;
        } else {
            held.data = sandbox::json::parse(R"([{"goods_id": "1", "price": 51.5}, {"goods_id": "2", "price": 66}])");
        }
        sandbox().setFault(sandbox::Server::Client, "goods.prices", held);
    }

    // The lines as the page holds them ("code@price|...") and its totals line.
    static std::string shownLines(BillGoodsEditorPage *page)
    {
        QStringList out;
        const GoodsLines &lines = page->state()->goods.lines();
        for (int i = 0; i < lines.size(); ++i)
            out << rowText(lines.entryAt(i), "code") + QLatin1Char('@') + rowText(lines.entryAt(i), "price");
        return out.join(QLatin1Char('|')).toStdString();
    }
    static std::string totals(BillGoodsEditorPage *page)
    {
        page->rebuildNow();
        return page->totalsLabel()->text().toStdString();
    }
    // The lines of the stored bill of that id, as shownLines writes them ("" when there is none).
    std::string storedLines(const QString &id)
    {
        QStringList out;
        for (const sandbox::json &bill : sandbox().rows(kind()))
            if (sandbox::jsonText(bill.value("id", sandbox::json())) == id.toStdString())
                for (const sandbox::json &line : bill.value("detail", sandbox::json::array()))
                    out << QString::fromStdString(sandbox::jsonText(line.value("code", sandbox::json()))) + QLatin1Char('@')
                               + QString::fromStdString(sandbox::jsonText(line.value("price", sandbox::json())));
        return out.join(QLatin1Char('|')).toStdString();
    }

    // The customer picked on the header; `settled`: and her prices applied.
    void pickCustomer(BillGoodsEditorPage *page, const char *id, bool settled)
    {
        const size_t asked = sandbox().requests("goods.prices").size();
        ASSERT_TRUE(pickOnHeader(page, {QStringLiteral("customer_id"), "customer", id}));
        if (settled) {
            // Her prices asked for, and every request of the refresh come back.
            ASSERT_TRUE(waitFor([&] { return sandbox().requests("goods.prices").size() > asked; }));
            ASSERT_TRUE(waitUntilNoRequestRuns());
        }
    }
    // The page's "goods.prices" has left and no answer has come back to it yet.
    static bool pricesOnTheirWay()
    {
        for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            if (reply->isRunning() && reply->url().path().endsWith(QStringLiteral("/corvane/goods.prices")))
                return true;
        return false;
    }
    void pressSave(BillGoodsEditorPage *page)
    {
        // The save asks whether to go on without the full payment.
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        QTest::keyClick(page, Qt::Key_F9);
    }
    void click(BillGoodsEditorPage *page, const char *action)
    {
        ASSERT_TRUE(waitFor([&] {
            QAbstractButton *b = page->actionButton(QString::fromLatin1(action));
            return b && b->isVisible();
        })) << action;
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QString::fromLatin1(action)), Qt::LeftButton);
    }

    // A new bill of the customer 杭州衣尚服饰店 with one black M LY25001 (补货 59) read by its
    // code, or the draft opened and 编辑 pressed, which asks its prices again.
    std::unique_ptr<BillGoodsEditorPage> open()
    {
        if (case_->draft) {
            sandbox().setOption(GetParam().refreshOnEdit, "1");
            auto page = openEditor(screen(), Row::parse(R"({"id": "1"})"));
            EXPECT_TRUE(waitFor([&] { return !page->state()->loading && page->state()->goods.lines().size() == 2; }));
            EXPECT_EQ(shownLines(page.get()), "LY25001@59|LY25002@75");
            holdPrices();
            click(page.get(), "edit");
            return page;
        }
        auto page = openEditor(screen(), Row::object());
        EXPECT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->loading; }));
        pickCustomer(page.get(), "1", true);
        EXPECT_TRUE(showBarcodeBar(page.get()) && scan(page.get(), QStringLiteral("6900000000011")));
        EXPECT_EQ(shownLines(page.get()), "LY25001@59");
        // Another customer: the bill's prices are asked for her.
        holdPrices();
        pickCustomer(page.get(), "6", false);
        return page;
    }

    const Case *case_ = nullptr;
};

} // namespace

TEST_P(PricesBeforeSaveTest, ASaveWaitsForThePricesOnTheirWayAndALateReplyLeavesABillNoLongerEdited)
{
    const PriceKind &k = GetParam();
    const sandbox::json demoBills = sandbox().rows(kind());
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        case_ = &c;
        sandbox().clearRequests();
        overlay.clear();
        dialogs.clear();
        auto page = open();
        ASSERT_TRUE(page);
        // The prices are on their way.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods.prices").empty(); }));
        ASSERT_TRUE(pricesOnTheirWay());
        // The prices let go, and the refresh's every request come back to the page.
        auto released = [&] {
            const size_t mark = callsEnded();
            sandbox().release(sandbox::Server::Client, "goods.prices");
            return waitUntilAnswered(QStringLiteral("goods.prices"), mark) && waitUntilNoRequestRuns();
        };
        if (c.meanwhile == Meanwhile::Cancel) {
            click(page.get(), "cancel");
            ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
            ASSERT_TRUE(released());
        } else {
            pressSave(page.get());
            // The save's wait on the page's mask, where the clerk stops it.
            const testsupport::WindowMask mask(overlay, page.get());
            // The save waits under its own wait, which says it checks the bill (nothing is saved
            // yet), and offers its way out while the server is silent; it posts nothing meanwhile.
            ASSERT_TRUE(waitFor([&] {
                return overlay.loadingCancelText() == QStringLiteral("停止等待") || !sandbox().requests(posted()).empty();
            })) << overlay.loadingsText().toStdString();
            EXPECT_EQ(overlay.loadingText(), QStringLiteral("正在检查单据…\n服务器还没有回应，仍在等待"));
            EXPECT_TRUE(sandbox().requests(posted()).empty());
            if (c.meanwhile == Meanwhile::StopAndSave) {
                ASSERT_NO_FATAL_FAILURE(mask.pressEsc());
                ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
                EXPECT_TRUE(sandbox().requests(posted()).empty());
                // The prices still come to the bill being edited, and the next save takes them.
                ASSERT_TRUE(released());
                EXPECT_EQ(shownLines(page.get()), "LY25001@51.5");
                pressSave(page.get());
            } else {
                sandbox().release(sandbox::Server::Client, "goods.prices");
            }
            ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy() && !page->state()->loading; }));
        }
        EXPECT_EQ(sandbox().requests(posted()).size(), size_t(c.posts));
        // What the server holds, and what the page shows of it.
        const QString id = c.draft ? QStringLiteral("1") : page->state()->id;
        EXPECT_EQ(storedLines(id), c.stored);
        QStringList told;
        for (const auto &call : dialogs.calls())
            if (call.text != QStringLiteral("支付金额不等于本单金额，是否继续保存？"))
                told << call.text;
        for (const QString &toast : overlay.toasts())
            if (toast != QString::fromUtf8(kPricesDown) && toast != QStringLiteral("保存成功"))
                told << toast;
        EXPECT_EQ(told.join(QLatin1Char('|')).toStdString(), c.told);
        if (c.posts > 0 || c.meanwhile == Meanwhile::Cancel) {
            EXPECT_FALSE(page->state()->editable);
            EXPECT_EQ(shownLines(page.get()), c.stored);
            EXPECT_EQ(totals(page.get()), c.draft ? (c.posts ? k.draftAtNewPrices : k.draftAsStored) : k.oneAtNewPrice);
        } else {
            // Not saved: the bill is still being edited, at the prices it had.
            EXPECT_TRUE(page->state()->editable);
            EXPECT_EQ(shownLines(page.get()), "LY25001@59");
            EXPECT_TRUE(overlay.toasts().contains(QString::fromUtf8(kPricesDown)));
        }
        page.reset();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearFaults();
        // Each case starts from the demo's draft as it was.
        sandbox().setRows(kind(), demoBills);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PricesBeforeSaveTest, ::testing::ValuesIn(kPriceKinds),
                         [](const ::testing::TestParamInfo<PriceKind> &info) { return std::string(info.param.kind); });
