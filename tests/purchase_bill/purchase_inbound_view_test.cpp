// The purchase receipt editor's screen driven as a person would: the header fields by state (the
// order field only with linking or a linked receipt, the supplier locked on a linked receipt),
// 付款 in the app bar of an audited receipt, sizes as columns soon after a wide window opens, the
// barcode line asking for a supplier first; the difference dialog's grid; and pictures (new,
// edited, viewed) at three widths.
#include "mixins/source_bill_relation.h"
#include "common/bill_editor_test_helpers.h"
#include "common/widget_test.h"
#include "datasource/json_list_data_grid_source.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/source_difference_grid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using json = sandbox::json;

namespace {

// Receipt 1 is a draft linked to order PO1, with 12 black M and 8 black L of goods 7; the
// difference dialog test counts on these quantities. Receipt 2 is audited and has no order. Its 20
// pieces at 25 come to 500, of which 300 is paid, so it still has something to pay.
const char *const kInboundReceipts = R"({"extra": {"code_prefix": "CS"}, "rows": [
    {"id": "1", "code": "CS0001", "state": 0, "bill_date": "2026-12-15", "warehouse_id": "1", "warehouse_name": "总仓",
     "supplier_id": "1", "supplier_name": "广州华纺制衣厂", "purchase_id": "PO1", "purchase_code": "CG0001", "cuser_name": "林一",
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 12, "size_ordidx": 2},
                            {"color_id": "1", "color_name": "黑色", "size_id": "L", "size_name": "L", "quantity": 8, "size_ordidx": 3}]}]},
    {"id": "2", "code": "CS0002", "state": 1, "bill_date": "2026-12-12", "warehouse_id": "1", "warehouse_name": "总仓",
     "supplier_id": "2", "supplier_name": "杭州锦程服饰", "paid_money": 300, "cuser_name": "林一",
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "S", "size_name": "S", "quantity": 20, "size_ordidx": 1}]}]}]})";

// Records the dialogs as RecordingDialogs does and builds the view a base dialog would show.
class ViewBuildingDialogs : public RecordingDialogs
{
public:
    // Owns the view after the dialog has been answered, so a test can still inspect the grid. The
    // next dialog replaces it, and pointers taken from it end there.
    std::unique_ptr<QObject> lastView;
    QString lastText;
    QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title, BaseDialogOptions options) override
    {
        // The text and the view are taken first, because content is moved into the base call below
        // and must not be read after that.
        lastText = content.text;
        // content.view is a factory, not a view. A dialog without one leaves lastView null, so no
        // earlier grid can be mistaken for its own.
        lastView.reset(content.view ? content.view() : nullptr);
        // Handing on to the base class keeps the recorded calls and the scripted answers working.
        co_return co_await RecordingDialogs::showBaseDialog(std::move(content), std::move(okText), std::move(title), std::move(options));
    }
};

} // namespace

class PurchaseInboundViewTest : public BillEditorTest
{
protected:
    // Signing in comes first, as the later steps replace parts of the session. The import option
    // is set to null, meaning no linking, and a test that wants linking sets it itself. The user
    // has a default warehouse but no default supplier. The requests are cleared last, so a test
    // sees only its own.
    void SetUp() override
    {
        startSignedIn();
        // A fatal failure inside loadBills would only leave loadBills; the macro makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(loadBills("purchase_inbound", kInboundReceipts));
        grantAll("app_purchase_inbound_detail");
        sandbox().setOption("purchase_inbound_import_mode", json());
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
    }
    // A null id opens a new receipt; an id opens that stored one for viewing.
    static std::unique_ptr<BillGoodsEditorPage> openPage(const char *id, int width)
    {
        return openEditor(createPurchaseInboundDetailPage(), QStringLiteral("/client_purchase_inbound_detail"), id, width);
    }
    static PurchaseInboundDetailPageState *stateOf(BillGoodsEditorPage *p) { return static_cast<PurchaseInboundDetailPageState *>(p->state()); }
    // The page's options are read as well.
    static bool ready(BillGoodsEditorPage *p, bool editable)
    {
        // The options arrive apart from the bill. If a test went on before they were read, it
        // could look at the order field while the import mode was still unknown.
        return BillEditorTest::ready(p, editable) && stateOf(p)->optionsRead;
    }
};

TEST_F(PurchaseInboundViewTest, PicturesOfTheEditorAtThreeWidths)
{
    // Three pages for each width: a new receipt, which is editable at once, the audited one, which
    // is only viewed, and the draft, which opens read-only and is photographed after the edit
    // button has been pressed.
    for (const int width : {400, 800, 1280}) {
        const QString tag = QString::number(width);
        auto fresh = openPage(nullptr, width);
        ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
        EXPECT_EQ(fresh->title(), "采购收货");
        uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("purchase_inbound_new_") + tag);
        auto viewed = openPage("2", width);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false); }));
        uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("purchase_inbound_viewed_") + tag);
        auto edited = openPage("1", width);
        ASSERT_TRUE(waitFor([&] { return ready(edited.get(), false); }));
        clickEdit(edited.get());
        ASSERT_TRUE(waitFor([&] { return edited->state()->editable; }));
        const QString shot = uitest::gallery::grab(edited.get(), width, 720, QStringLiteral("purchase_inbound_edited_") + tag);
        EXPECT_FALSE(shot.isEmpty());
    }
}

TEST_F(PurchaseInboundViewTest, OrderFieldAndSupplierLockFollowTheLink)
{
    // A null id means a new receipt, a null mode no linking. The linked receipt shows its order
    // even with linking off, while the unlinked one hides the field even with linking on.
    struct Case {
        const char *name;
        const char *id;
        const char *mode;
        bool orderShown;
    } cases[] = {
        {"new, no linking", nullptr, nullptr, false},
        {"new, linking", nullptr, "relate_purchase", true},
        {"linked receipt", "1", nullptr, true},
        {"unlinked receipt", "2", "relate_purchase", false}, // viewing: only a linked one shows it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The null mode needs its own branch, as a JSON string cannot be built from a null
        // pointer.
        sandbox().setOption("purchase_inbound_import_mode", c.mode ? json(c.mode) : json());
        auto page = openPage(c.id, 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), c.id == nullptr); }));
        // Rebuilds the header now, so the control looked up next reflects the options just read.
        page->rebuildNow();
        QWidget *order = page->headerControl(QStringLiteral("purchase_id"));
        // A control that was not created and one that is merely hidden both count as not shown.
        EXPECT_EQ(order != nullptr && order->isVisible(), c.orderShown);
    }
    // A linked receipt being edited: its supplier is the order's and cannot be picked.
    auto linked = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(linked.get(), false); }));
    clickEdit(linked.get());
    // Editing a linked receipt also reads its order. The test waits for that request before it
    // tries the supplier.
    ASSERT_TRUE(waitFor([&] { return linked->state()->editable && !sandbox().requests("purchase.get").empty(); }));
    // With the record emptied here, any route found afterwards would come from selectSupplier.
    nav.clear();
    testsupport::runTask(stateOf(linked.get())->selectSupplier());
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_EQ(sandbox().requests("purchase.get")[0].jsonBody()["id"], "PO1");
}

TEST_F(PurchaseInboundViewTest, PayButtonOfAnAuditedReceiptPushesThePaymentAndReloads)
{
    auto draft = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(draft.get(), false); }));
    EXPECT_EQ(draft->actionButton(QStringLiteral("pay")), nullptr);
    auto page = openPage("2", 1280);
    // The button is part of the condition because it may appear a moment after the page is ready.
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("pay")) != nullptr; }));
    EXPECT_EQ(page->actionButton(QStringLiteral("pay"))->text(), "付款");
    // Forgets the read that opened the page, so a purchase_inbound.get seen after the click can
    // only be the reload.
    sandbox().clearRequests();
    QTest::mouseClick(page->actionButton(QStringLiteral("pay")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && !sandbox().requests("purchase_inbound.get").empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_payment_detail");
    EXPECT_EQ(rowText(nav.calls()[0].args, "purchase_inbound_id"), "2");
}

TEST_F(PurchaseInboundViewTest, WideWindowsTurnToSizeColumnsSoonAfterOpening)
{
    struct Case {
        int width;
        bool switchedOn;
    } cases[] = {{400, false}, {1280, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        auto page = openPage("2", c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        // Switching on can be waited for, staying off cannot: on the narrow page the test lets 700
        // ms pass so that a late switch would still be noticed.
        if (c.switchedOn)
            ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
        else
            testsupport::spin(700);
        EXPECT_EQ(page->sizeColumnsSwitch()->isChecked(), c.switchedOn);
        // The grid follows the switch with a short delay, so the event loop runs once more before
        // it is checked.
        testsupport::spin(30);
        EXPECT_EQ(page->goodsGrid()->showsSizeColumns(), c.switchedOn);
    }
}

TEST_F(PurchaseInboundViewTest, ABarcodeBeforeASupplierAsksForOneAndPostsNothing)
{
    // Now the default warehouse is missing too. The single toast expected below names the
    // supplier, which shows that the supplier is asked for even when both are absent.
    AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一"})");
    auto page = openPage(nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
    page->runKeyAction(QStringLiteral("barcode"));
    ASSERT_TRUE(waitFor([&] { return page->barcodeInput() && page->barcodeInput()->isVisible(); }));
    // Cleared just before typing, so the last check covers the whole time from the first key to
    // the toast.
    sandbox().clearRequests();
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
    EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("选择供应商后才能录入货品")});
    EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
}

TEST_F(PurchaseInboundViewTest, TheDifferenceDialogShowsTheOrderGridWithItsSums)
{
    // One recorder serves both cases, which is why it is cleared and given a new answer in each
    // round.
    ViewBuildingDialogs capture;
    // Three differences give 36 x 5 = 180 in height; twenty would give 36 x 22 = 792 and are held
    // at 300. The width 0 of the first case is not compared, as that width is worked out from the
    // window.
    struct Case {
        int width;
        int differences;
        const char *mustEqual; // "purchase_inbound_relate_check_equal"
        QSize size;            // 36 x (rows + 2), at most 300; 500 wide, 80 % of a phone-wide window
        bool goesOn;
    } cases[] = {
        {400, 3, "0", QSize(0, 180), true},
        {1280, 20, "1", QSize(500, 300), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        sandbox().setOption("purchase_inbound_relate_check_equal", c.mustEqual);
        auto page = openPage("1", c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        PurchaseInboundDetailPageState *s = stateOf(page.get());
        // The receipt holds 12 black M and 8 black L of goods 7. The order: 12 black M (no
        // difference), 5 black L, and one piece of each of further colours the receipt lacks.
        Row rows = Row::parse(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "quantity": 12},
                                  {"color_id": "1", "color_name": "黑色", "size_id": "L", "quantity": 5}])");
        // Starts at 1 because the black L line, 8 against 5, is already a difference. For three
        // differences it adds the colours c1 and c2.
        for (int i = 1; i < c.differences; ++i)
            rows.push_back(Row{{"color_id", "c" + std::to_string(i)}, {"color_name", "色" + std::to_string(i)},
                               {"size_id", "S"}, {"quantity", 1}});
        // Puts the order in place directly, so the comparison works on these lines. The goods id
        // "7" matches the receipt's, which lets the lines be paired by colour and size.
        s->sourceBill()->sourceData = Row{{"id", "PO1"}, {"detail", Row::array({Row{{"id", "7"}, {"code", "LY25001"}, {"detail", rows}}})}};
        capture.clear();
        capture.script(DialogAnswer::okay());
        // The answer is okay in both cases. With the option at "1" the comparison still returns
        // false, and the dialog has no cancel text, as it only informs.
        EXPECT_EQ(testsupport::runTask(s->sourceBill()->compare(s->pageToken())), c.goesOn);
        ASSERT_EQ(capture.calls().size(), 1u);
        EXPECT_EQ(capture.calls()[0].title, "收货明细和采购明细不一致");
        EXPECT_EQ(capture.calls()[0].cancelText, c.goesOn ? "取消" : "");
        // The cast gives null for a missing view or one of another type, and the ASSERT then stops
        // before the grid is used.
        auto *grid = dynamic_cast<SourceDifferenceGrid *>(capture.lastView.get());
        ASSERT_TRUE(grid);
        EXPECT_TRUE(capture.lastText.isEmpty());
        // The page may hold its window a little wider than asked (its least width).
        EXPECT_EQ(grid->width(), c.width < 720 ? int(page->window()->width() * 0.8) : c.size.width());
        EXPECT_EQ(grid->height(), c.size.height());
        JsonListDataGridSource *src = grid->source();
        QStringList titles;
        for (int col = 0; col < src->columnCount(); ++col)
            titles << src->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{"", "货号", "颜色", "尺码", "收货", "采购"}));
        // The equal line of 12 black M is left out, so the rows number exactly the differences.
        ASSERT_EQ(src->gridRowCount(), c.differences);
        QStringList first;
        for (int col = 0; col < 6; ++col)
            first << src->cellText(0, col);
        EXPECT_EQ(first, (QStringList{"1", "LY25001", "黑色", "L", "8", "5"}));
        EXPECT_EQ(src->cellText(1, 4), "0"); // a row the receipt lacks
        // Only listed rows are summed: 8 received, without the 12 equal pieces. The order's side
        // is 5 for black L plus one for each further colour, 7 in the first case and 24 in the
        // second.
        EXPECT_EQ(src->summaryText({QStringLiteral("quantity"), QStringLiteral("quantity")}), "8");
        EXPECT_EQ(src->summaryText({QStringLiteral("d_quantity"), QStringLiteral("d_quantity")}),
                  QString::number(5 + c.differences - 1));
        if (c.width == 1280) {
            grid->show();
            testsupport::spin(30);
            testsupport::saveScreenshot(grid, QStringLiteral("purchase_inbound_difference_grid"));
        }
    }
}
