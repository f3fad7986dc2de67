// The distribution editor's screen driven as a person would: 作废 and 完成 of an audited bill
// (gone once it is closed), the order number in the header, and pictures of the editor new,
// edited and viewed at three widths, both variants; the price-change icon of a narrow saved bill;
// the wide batch edit's whole prices and discounts; the order's colour-size rows as the only ones a
// linked bill takes, by barcode and by the entry panel.
#include "mixins/source_bill_relation.h"
#include "common/bill_editor_test_helpers.h"
#include "common/recording_entry_panel.h"
#include "common/widget_test.h"
#include "pages/client/bill/order/order_list_page.h"
#include "pages/client/bill/sale_distribute/sale_distribute_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "utils/debounce.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "utils/session/app_util.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTest>

using json = sandbox::json;

namespace {

// Reads a demo fixture by its path under "demo/". Nothing throws: a file that does not open gives
// a null value and a malformed one a discarded value, so a wrong path shows up only in what the
// caller does with the result.
json demo(const QString &path)
{
    QFile f(testsupport::fixturesDir() + QStringLiteral("/demo/") + path);
    if (!f.open(QIODevice::ReadOnly))
        return json();
    return json::parse(f.readAll().toStdString(), nullptr, false);
}

// True when a visible label or button has exactly this text; a longer text that merely contains it
// does not count. isVisible also needs every parent shown, so a match in a hidden part of the page
// is passed over.
bool shows(QWidget *w, const QString &text)
{
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisible() && l->text() == text)
            return true;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text() == text)
            return true;
    return false;
}

} // namespace

// Gives each test both variants loaded, administrator rights on both pages and an empty request
// log. A test then overrides only the option, right, answer or bill it is about, before or after
// it opens its page as the case needs.
class DistributeViewTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        // Both kinds are loaded because the picture test opens the same bill ids, "1" and "2", in
        // either variant.
        for (const char *kind : {"sale_distribute", "company_sale_distribute"})
            ASSERT_TRUE(sandbox().loadEntity(kind, demo(QStringLiteral("entities/%1.json").arg(QLatin1String(kind)))));
        sandbox().setOption("sale_distribute_show_payway", "true");
        sandbox().setOption("sale_distribute_import_mode", "relate_order");
        // Rights are kept per page node, one for each variant. The price-change test replaces the
        // plain node's rights for each of its cases.
        for (const char *node : {"app_sale_distribute_detail", "app_company_sale_distribute_detail"})
            sandbox().setPerm(node, json::parse(R"({"isadmin": true})"));
        // Static state that outlives a test, so it is assigned anew here, before any page reads
        // it.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        // Last, so that the requests a test finds are those made after the set-up.
        sandbox().clearRequests();
    }
    // Opens the editor on bill `id`, or on a new bill when `id` is null. Page and route must name
    // the same variant, so both are chosen by `company`. The page may still be loading when it is
    // returned: callers wait on ready() before they touch it, and the page goes when the returned
    // pointer does.
    static std::unique_ptr<SaleOutboundDetailPage> openPage(const char *id, int width, bool company = false)
    {
        return openEditor<SaleOutboundDetailPage>(
            createSaleDistributeDetailPage(company),
            company ? QStringLiteral("/client_company_sale_distribute_detail") : QStringLiteral("/client_sale_distribute_detail"), id, width);
    }
    // Loaded (or started) with its pay ways, and its app bar built for that state.
    static bool ready(SaleOutboundDetailPage *p, bool editable)
    {
        // A single look, not a wait, so it belongs inside waitFor. The pay ways are asked for as
        // well because the base check does not cover them.
        return BillEditorTest::ready(p, editable) && !p->outbound()->payWays.isEmpty();
    }
};

// Each action is tried on its own page with bill 2, which has to be audited and open in the demo
// data for both buttons to be offered.
TEST_F(DistributeViewTest, CancelAndFinishOfAnAuditedBillAreGoneOnceItIsClosed)
{
    struct Case {
        const char *action;
        const char *question;
    } cases[] = {{"cancelBill", "确定要把当前单据设置为作废吗？"}, {"finish", "确定要把当前单据设置为完成吗？"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        // The first case closes bill 2 on the server. Loaded afresh, it is audited and open again
        // for the second case.
        ASSERT_TRUE(sandbox().loadEntity("sale_distribute", demo(QStringLiteral("entities/sale_distribute.json"))));
        auto page = openPage("2", 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("finish")); }));
        QAbstractButton *cancel = page->actionButton(QStringLiteral("cancelBill"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "作废");
        EXPECT_EQ(page->actionButton(QStringLiteral("finish"))->text(), "完成");
        // The answer has to be scripted before the click that asks the question; clearing first
        // makes the count of calls below this click's alone.
        dialogs.clear();
        dialogs.script(DialogAnswer::okay());
        // Drops the read that opened the page, so the "sale_distribute.get" awaited below can only
        // be the reload after the action.
        sandbox().clearRequests();
        QTest::mouseClick(page->actionButton(QString::fromLatin1(c.action)), Qt::LeftButton);
        // Waits for the reload to be asked for, to end, and for the app bar to follow it. Seeing
        // "copy" matters: an app bar not yet rebuilt would lack "finish" too and pass too early.
        ASSERT_TRUE(waitFor([&] {
            return !sandbox().requests("sale_distribute.get").empty() && !page->state()->loading
                   && page->actionButton(QStringLiteral("copy")) && !page->actionButton(QStringLiteral("finish"));
        }));
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(page->actionButton(QStringLiteral("cancelBill")), nullptr);
    }
}

// Two variants at three widths with three states each make 18 pictures. Each state has a block of
// its own, so one page is gone before the next is opened.
TEST_F(DistributeViewTest, PicturesOfBothVariantsAtThreeWidths)
{
    for (const bool company : {false, true})
        for (const int width : {400, 800, 1280}) {
            SCOPED_TRACE(std::to_string(width) + (company ? " company" : ""));
            // Gives for example "distribute_400_new" or "distribute_company_1280_viewed"; the
            // plain variant adds nothing to the name.
            const QString name = QStringLiteral("distribute_%1%2").arg(company ? QStringLiteral("company_") : QString()).arg(width);
            {
                auto page = openPage(nullptr, width, company);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
                EXPECT_EQ(page->state()->title(), company ? "公司配货" : "仓库配货");
                // Orders are offered: 订货单号 is there while editing.
                ASSERT_TRUE(waitFor([&] { return shows(page.get(), QStringLiteral("订货单号")); }));
                testsupport::saveScreenshot(page.get(), name + QStringLiteral("_new"));
            }
            {
                // The draft taken from order DH0002, being edited.
                auto page = openPage("1", width, company);
                // A saved bill opens for viewing, so it is awaited as not editable first, then
                // switched by the button and awaited again as editable.
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("edit")); }));
                QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
                // An expectation rather than an assertion: should the order number not appear, the
                // picture is still taken and shows what did.
                EXPECT_TRUE(waitFor([&] { return shows(page.get(), QStringLiteral("DH0002")); }));
                testsupport::saveScreenshot(page.get(), name + QStringLiteral("_edited"));
            }
            {
                auto page = openPage("2", width, company);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
                testsupport::saveScreenshot(page.get(), name + QStringLiteral("_viewed"));
            }
        }
}

// Checks the tile's icon against four sets of rights, then the request the icon leads to, and last
// that a bill being edited has no such icon.
TEST_F(DistributeViewTest, ANarrowSavedBillOffersThePriceChangeOnItsGoodsTilesByRight)
{
    // Fixes the answer to the price change, so the test rests on the request sent. The bill is not
    // loaded anew between cases, and each offered case expects the old price 75 in its dialog.
    sandbox().setConfig("sale_distribute.change_price", json::object());
    struct Case {
        const char *name;
        const char *perms;
        bool offered;
    } cases[] = {
        {"super check", R"({"super_check": true})", true},
        {"admin", R"({"isadmin": true})", true},
        // The grid's right is not the tile's.
        {"edit price when checked", R"({"edit_price_when_checked": true, "set": true})", false},
        {"no right", R"({"set": true})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_sale_distribute_detail", json::parse(c.perms));
        auto page = openPage("2", 400);
        // The cards and the tile are built after the load, so both are tested for null before use.
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->goodsCards() && page->goodsCards()->tile(QStringLiteral("2")); }));
        QWidget *tile = page->goodsCards()->tile(QStringLiteral("2"));
        // Without the rights loaded, a missing icon would prove nothing in the cases that expect
        // none.
        ASSERT_TRUE(waitFor([&] { return !page->state()->perms.empty(); }));
        // Captures `tile` by reference: once `tile` is fetched again below, this looks in the new
        // one.
        const auto icon = [&] { return tile->findChild<QAbstractButton *>(QStringLiteral("goodsTileSavedAction")); };
        if (!c.offered) {
            EXPECT_EQ(icon(), nullptr);
            continue;
        }
        // Fetches the tile again on each try, since the list may have rebuilt its tiles and the
        // earlier pointer would then be stale.
        ASSERT_TRUE(waitFor([&] { tile = page->goodsCards()->tile(QStringLiteral("2")); return tile && icon() && icon()->isVisible(); }));
        testsupport::saveScreenshot(page.get(), QStringLiteral("distribute_400_price_change_icon"));
        dialogs.clear();
        // Typed as text; the request below must carry it as the number 81.
        dialogs.script(DialogAnswer::input(QStringLiteral("81")));
        sandbox().clearRequests();
        QTest::mouseClick(icon(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_distribute.change_price").empty(); }));
        ASSERT_FALSE(dialogs.calls().empty());
        EXPECT_EQ(dialogs.calls().front().title, "输入[LY25002]的新价格");
        EXPECT_EQ(dialogs.calls().front().text, "75");
        // Compares the whole body, so an added or missing key fails as well as a wrong value.
        EXPECT_EQ(sandbox().requests("sale_distribute.change_price")[0].jsonBody(), (json{{"id", "2"}, {"goods_id", "2"}, {"price", 81.0}}));
        // Lets the reload after the price change finish before this case's page is destroyed.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_distribute.get").empty() && !page->state()->loading; }));
    }
    // While the bill is edited a tile has the entry panel's pencil instead.
    sandbox().setPerm("app_sale_distribute_detail", json::parse(R"({"isadmin": true})"));
    // Bill 1 is a draft, so it can be switched to editing, which the audited bill 2 used above is
    // not for.
    auto page = openPage("1", 400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("edit")); }));
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->goodsCards()->tile(QStringLiteral("2")); }));
    ASSERT_TRUE(waitFor([&] { return page->goodsCards()->tile(QStringLiteral("2"))->findChild<QAbstractButton *>(QStringLiteral("goodsTileEdit")); }));
    // Looked for only after the pencil is there, so the tile is known to be complete for the
    // editing state.
    EXPECT_EQ(page->goodsCards()->tile(QStringLiteral("2"))->findChild<QAbstractButton *>(QStringLiteral("goodsTileSavedAction")), nullptr);
}

// The wide 批量修改 reads "sale_distribute_price_integer" again before it opens (the option turned on
// after the bill was opened): a price of 12.5 is saved as 13 on every line; a discount is the tag
// price times it made whole, and a line without a tag price keeps its price, which the editor says.
TEST_F(DistributeViewTest, TheWideBatchEditMakesPricesWholeByTheOptionReadAgainAndKeepsLinesWithoutATagPrice)
{
    // Draft PH0005: LY25001 at 59 (tag 129) and LY25002 at 75, here without its tag price.
    json bills = demo(QStringLiteral("entities/sale_distribute.json"));
    // Removes the tag price of the second line (LY25002) in this copy of the data only; the first
    // line keeps its 129.
    for (json &row : bills["rows"])
        if (row["id"] == "5")
            row["detail"][1].erase("unit_price");
    // Plenty of stock for each row listed, as the save below expects the payment question and no
    // other.
    sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([
        {"goods_id": "1", "color_id": "1", "size_id": "M", "quantity": 999}, {"goods_id": "1", "color_id": "1", "size_id": "L", "quantity": 999},
        {"goods_id": "1", "color_id": "2", "size_id": "L", "quantity": 999}, {"goods_id": "2", "color_id": "2", "size_id": "M", "quantity": 999},
        {"goods_id": "2", "color_id": "6", "size_id": "XL", "quantity": 999}])"));
    // `first` and `second` are the prices expected on goods 1 and 2 after the edit; a null `toast`
    // means that no toast may appear.
    struct Case {
        const char *name;
        size_t field; // 0 批量修改价格, 1 批量修改折扣
        const char *value;
        double first, second;
        const char *toast;
    } cases[] = {
        {"price", 0, "12.5", 13, 13, nullptr},
        // 129 × 0.85 = 109.65, made whole.
        {"discount", 1, "0.85", 110, 75, "1个货品没有吊牌价，价格未修改"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sandbox().loadEntity("sale_distribute", bills));
        // Unset while the page opens and turned on only once it is being edited. A page that kept
        // the value it first read would leave 12.5 instead of 13.
        sandbox().setOption("sale_distribute_price_integer", json());
        auto page = openPage("5", 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("edit")); }));
        // Clicks in a test follow one another faster than a person's, and the debounce could
        // swallow this one; the same goes for the save below.
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->toolButton(QStringLiteral("batchEdit")); }));
        sandbox().setOption("sale_distribute_price_integer", "true");
        overlay.clear();
        dialogs.clear();
        // Scripts the choice of the field by its index together with the value typed for it.
        dialogs.script(DialogAnswer::choose(c.field, QString::fromLatin1(c.value)));
        QTest::mouseClick(page->toolButton(QStringLiteral("batchEdit")), Qt::LeftButton);
        // A reference to the page's own lines, so each try of the wait sees their current prices.
        // It must not be used after the page is gone.
        const GoodsLines &lines = page->state()->goods.lines();
        ASSERT_TRUE(waitFor([&] { return rowNum(*lines.entry(QStringLiteral("1")), "price") == c.first; }));
        EXPECT_EQ(rowNum(*lines.entry(QStringLiteral("2")), "price"), c.second);
        // The toast may come after the prices have changed, so the edit has to be over before
        // toasts are checked, above all where none is expected.
        ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
        if (c.toast)
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        else
            EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char(',')).toStdString();

        // The save sends the prices as shown, once the payment question is answered.
        sandbox().clearRequests();
        dialogs.clear();
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_distribute.set").empty(); }))
            << overlay.toasts().join(QLatin1Char(',')).toStdString();
        // The full list is compared: a second question, or none, fails.
        EXPECT_EQ(dialogTexts(), std::vector<std::string>{"confirm:支付金额不等于本单金额，是否继续保存？"});
        // Lines are sent in the bill's order, goods 1 first, so the two expected prices are
        // checked by position.
        const json detail = sandbox().requests("sale_distribute.set")[0].jsonBody()["data"]["detail"];
        ASSERT_EQ(detail.size(), 2u);
        EXPECT_EQ(detail[0]["price"].get<double>(), c.first);
        EXPECT_EQ(detail[1]["price"].get<double>(), c.second);
        // The save ends with the bill read again for viewing. Waiting for that keeps it from
        // running into the next case, which loads the bills afresh.
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
    }
}

// A bill taken from an order takes only colour-size rows the order has: LY25001 of order DH0002 has
// 1/M, 1/L and 2/L, so 2/M (a colour of one row, a size of another) is refused with the error sound,
// read by the barcode bar or entered in the goods' entry panel; 2/L is taken from both.
TEST_F(DistributeViewTest, ALinkedBillTakesOnlyColourAndSizeRowsTheOrderHas)
{
    // One answer for each barcode: 6902001 is the white M the order lacks, 6902002 the white L it
    // has.
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__cases__": [
        {"when": {"barcode": "6902001"}, "data": {"id": "1", "code": "LY25001", "name": "圆领纯棉T恤", "price": 59, "unit_price": 129,
            "color_id": "2", "color_name": "白色", "size_id": "M", "size_name": "M"}},
        {"when": {"barcode": "6902002"}, "data": {"id": "1", "code": "LY25001", "name": "圆领纯棉T恤", "price": 59, "unit_price": 129,
            "color_id": "2", "color_name": "白色", "size_id": "L", "size_name": "L"}}]})"));
    auto page = openPage("1", 400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("edit")); }));
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    // The cast is unchecked; it holds because openPage creates a distribution page, and it gives
    // access to sourceBill().
    auto *state = static_cast<SaleDistributeDetailPageState *>(page->outbound());
    // The order's rows must have arrived before anything is scanned, since they are what a scanned
    // row is checked against. The input must be visible to take the keys.
    ASSERT_TRUE(waitFor([&] {
        return ready(page.get(), true) && rowValue(state->sourceBill()->sourceData, "detail").is_array() && page->barcodeInput()->isVisible();
    }));
    const GoodsLines &lines = state->goods.lines();
    const auto quantity = [&] { return lines.lineTotals(QStringLiteral("1")).quantity.toStdString(); };
    // Goods 1 starts with 10 of 1/M, 8 of 1/L and 6 of 2/L. The figures below all build on this
    // 24.
    ASSERT_EQ(quantity(), "24");
    const QString refused = QStringLiteral("货品LY25001的颜色2尺码M在引用的订货单明细中不存在");

    struct Code {
        const char *code;
        bool taken;
    } codes[] = {{"6902001", false}, {"6902002", true}};
    // The cases depend on each other's order and on what follows: the refused code leaves 24, the
    // taken one makes it 25, and the entry panel part starts from there.
    for (const Code &c : codes) {
        SCOPED_TRACE(c.code);
        overlay.clear();
        // The sounds are not cleared between cases, so the count is compared with the one before
        // the scan.
        const int errors = sounds.count(Sounds::Sound::Error);
        const std::string before = quantity();
        QTest::keyClicks(page->barcodeInput(), QString::fromLatin1(c.code));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        // A taken code shows in the quantity, a refused one only in a toast, so each case waits
        // for its own sign.
        ASSERT_TRUE(waitFor([&] { return !state->goods.barcodeBusy() && (c.taken ? quantity() != before : !overlay.toasts().isEmpty()); }));
        EXPECT_EQ(quantity(), std::to_string(std::stoi(before) + (c.taken ? 1 : 0)));
        EXPECT_EQ(overlay.toasts().contains(refused), !c.taken) << overlay.toasts().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(sounds.count(Sounds::Sound::Error), errors + (c.taken ? 0 : 1));
    }

    // The entry panel: one more white M is refused and the line stays as it was; one more white L is taken.
    struct Entered {
        const char *name;
        // The panel hands back all rows of the goods, not just the change. White M adds a fourth
        // row to 10 + 8 + 7, which is refused and leaves 25; white L raises the 7 to 8 and gives
        // 26.
        const char *rows;
        const char *quantity;
        bool refused;
    } entered[] = {
        {"white M", R"([{"color_id": "1", "size_id": "M", "quantity": 10}, {"color_id": "1", "size_id": "L", "quantity": 8},
                        {"color_id": "2", "size_id": "L", "quantity": 7}, {"color_id": "2", "size_id": "M", "quantity": 1}])", "25", true},
        {"white L", R"([{"color_id": "1", "size_id": "M", "quantity": 10}, {"color_id": "1", "size_id": "L", "quantity": 8},
                        {"color_id": "2", "size_id": "L", "quantity": 8}])", "26", false},
    };
    for (const Entered &e : entered) {
        SCOPED_TRACE(e.name);
        // Made anew for each case, so its `opened` count starts over and must be exactly 1 after
        // the click.
        testsupport::RecordingEntryPanel panel(Row::parse(e.rows), 59);
        overlay.clear();
        // Finds the button afresh on each call and gives null while the cards or the tile are
        // missing, as a changed line may have its tile rebuilt.
        const auto pencil = [&]() -> QAbstractButton * {
            QWidget *tile = page->goodsCards() ? page->goodsCards()->tile(QStringLiteral("1")) : nullptr;
            return tile ? tile->findChild<QAbstractButton *>(QStringLiteral("goodsTileEdit")) : nullptr;
        };
        ASSERT_TRUE(waitFor([&] { return pencil() && pencil()->isVisible(); }));
        QTest::mouseClick(pencil(), Qt::LeftButton);
        // The panel being opened is not enough: its rows are still being worked in until
        // detailChanging is false.
        ASSERT_TRUE(waitFor([&] { return panel.opened == 1 && !state->goods.detailChanging; }));
        EXPECT_EQ(quantity(), e.quantity);
        EXPECT_EQ(overlay.toasts().contains(refused), e.refused)
            << overlay.toasts().join(QLatin1Char(',')).toStdString();
    }
}

// 选择订货单 offers what its filter asks the server for: of the demo's orders only DH0004, audited
// and open (DH0001 is a draft, DH0002 finished, DH0003 cancelled); a cancelled order that comes
// back anyway is refused with the server's word and fills nothing.
TEST_F(DistributeViewTest, TheOrderPickerOffersOpenAuditedOrdersAndACancelledOneIsRefused)
{
    ASSERT_TRUE(sandbox().loadEntity("order", demo(QStringLiteral("entities/order.json"))));
    auto page = openPage(nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
    QAbstractButton *orderButton = nullptr;
    ASSERT_TRUE(waitFor([&] {
        orderButton = qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("order_id")));
        return orderButton && orderButton->isVisibleTo(page.get());
    }));
    overlay.clear();
    // The picker is not really opened: the navigation answers with this cancelled order, which the
    // picker's own list would not have offered.
    nav.scriptResult(Row::parse(R"({"id": "3", "code": "DH0003"})"));
    QTest::mouseClick(orderButton, Qt::LeftButton);
    // All three signs are needed: the picker was asked for, the order was then read from the
    // server, and the refusal was shown.
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && !sandbox().requests("order.get").empty() && !overlay.toasts().isEmpty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_order_list");
    const Row pickerArgs = nav.calls()[0].args;
    EXPECT_EQ(pickerArgs["filter"]["for"], "sale_distribute");
    EXPECT_EQ(overlay.toasts().value(0), QStringLiteral("订货单[DH0003]已作废，不能配货"));
    // The refusal must leave the new bill as it was, with neither a link to the order nor goods
    // lines.
    EXPECT_TRUE(rowText(page->state()->dataItem, "order_id").isEmpty());
    EXPECT_TRUE(page->state()->goods.lines().isEmpty());

    // The order list opened with those arguments, as the app opens it.
    OrderListPageState orders;
    // Starts the list with the very arguments the editor passed, so a filter lost between the two
    // would show here.
    orders.start(pickerArgs, 1024);
    ASSERT_TRUE(waitFor([&] { return !orders.isLoading() && !sandbox().requests("order.list").empty(); }));
    QStringList codes;
    for (const Row &row : orders.datas())
        codes << rowText(row, "code");
    // Equality with a list of one: any further order offered fails the test.
    EXPECT_EQ(codes, QStringList{QStringLiteral("DH0004")});
    // The filter went out with the request, so the choice of orders is asked of the server.
    EXPECT_EQ(sandbox().requests("order.list").back().jsonBody()["filter"]["for"], "sale_distribute");
}
