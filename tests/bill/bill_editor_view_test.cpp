// The goods bill editor's generic screen driven as a person would: the barcode line, the grids
// and their switches, the 删除 button and the Delete key, the remark of a line, the app bar's
// actions; and pictures of it (new, view, edit, both grids) at three widths. The sample is the
// customer return notice's state on a test kind of its own: the notice's row of the kinds table
// with the framework's generic layout (no tool block, the barcode bar with every edit, one row
// per size until switched), since the notice itself has a tool block on a wide window.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/grid/data_grid_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using testsupport::runTask;
using json = sandbox::json;

namespace {

class GenericNoticeState : public CustomerReturnNoticeDetailPageState
{
public:
    const BillKind &kind() const override
    {
        static const BillKind generic = [] {
            BillKind k = BillKinds::get(QStringLiteral("customer_return_notice"));
            k.wideToolBlock = false;
            k.barcodeBarOnRequest = false;
            k.barcodeBarAlwaysWhenNarrow = false;
            k.sizesAcrossOnOpen = SizesAcrossOnOpen::Never;
            return k;
        }();
        return generic;
    }
};

} // namespace

class BillEditorViewTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        ASSERT_TRUE(sandbox().loadEntity("customer_return_notice", json::parse(R"({
            "extra": {"code_prefix": "TH"},
            "rows": [{"id": "1", "code": "TH0001", "state": 0, "bill_date": "2026-12-01", "warehouse_id": "1",
                "warehouse_name": "总仓", "customer_id": "C1", "customer_name": "岚曜服饰", "remark": "质量问题退回",
                "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}, {"id": "G2", "sizes": ["28", "29", "30", "31"]}],
                "size_count": 4,
                "detail": [
                  {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 59, "unit_price": 129, "size_count": 3,
                   "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                   "remark": "", "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 3},
                                            {"color_id": "2", "color_name": "白色", "size_id": "L", "size_name": "L", "quantity": 2}]},
                  {"id": "8", "code": "LY25002", "name": "直筒牛仔裤", "price": 89.5, "unit_price": 199, "size_count": 4,
                   "size_group_id": "G2", "sizes": [{"id": "28", "group_id": "G2"}, {"id": "29", "group_id": "G2"},
                                                    {"id": "30", "group_id": "G2"}, {"id": "31", "group_id": "G2"}],
                   "detail": [{"color_id": "3", "color_name": "深蓝", "size_id": "30", "size_name": "30", "quantity": 1}]}]}]})")));
        sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__cases__": [
            {"when": {"barcode": "6900001"}, "data": {"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120,
                "unit_price": 239, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"}}]})"));
        sandbox().clearRequests();
    }

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }

    static std::unique_ptr<BillGoodsEditorPage> openPage(const char *id, int width)
    {
        auto page = std::make_unique<BillGoodsEditorPage>(new GenericNoticeState);
        page->resize(width, 640);
        Row args = Row::object();
        if (id)
            args["id"] = id;
        page->setRoute(QStringLiteral("/client_customer_return_notice_detail"), args);
        page->show();
        page->onReady();
        return page;
    }
    static void click(BillGoodsEditorPage *page, const QString &key)
    {
        QAbstractButton *b = page->actionButton(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QString cell(BillGoodsEditorPage *page, int gridRow, const char *field)
    {
        JsonListDataGridSource *source = page->goodsGrid()->grid()->source();
        return source->cellText(gridRow, source->columnIndexOf(QString::fromLatin1(field)));
    }
    static int goodsRows(BillGoodsEditorPage *page)
    {
        int n = 0;
        for (const Row &r : page->goodsGrid()->rows())
            n += !BillGoodsGrid::isFiller(r);
        return n;
    }
};

TEST_F(BillEditorViewTest, SavedBillShowsItsLinesAndActionsByRight)
{
    auto page = openPage("1", 1000);
    ASSERT_TRUE(waitFor([&] { return goodsRows(page.get()) == 3; }));
    EXPECT_EQ(page->title(), "退货通知");
    // The notice offers its 结算价/吊牌价 switch on a viewed bill with goods.
    EXPECT_EQ(page->actionKeys(), (QStringList{"edit", "audit", "delete", "copy", "add", "priceSwitch"}));
    EXPECT_FALSE(page->barcodeBar()->isVisible());
    EXPECT_EQ(cell(page.get(), 0, "goods_code"), "LY25001");
    EXPECT_EQ(cell(page.get(), 0, "size_id"), "M");
    EXPECT_EQ(cell(page.get(), 0, "amount"), "177");
    EXPECT_EQ(cell(page.get(), 2, "amount"), "89.5");
    EXPECT_EQ(page->totalsLabel()->text(), "数量：6    金额：384.50");
    EXPECT_EQ(qobject_cast<QAbstractButton *>(page->headerControl("customer_id"))->text(), "岚曜服饰");
    // Viewing: no filler rows, no action column.
    EXPECT_EQ(page->goodsGrid()->rows().size(), 3u);
}

TEST_F(BillEditorViewTest, EditByBarcodeDeleteAndRemarkThenSavePostsTheLines)
{
    auto page = openPage("1", 1000);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    click(page.get(), "edit");
    ASSERT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"cancel", "save"}); }));
    EXPECT_TRUE(page->barcodeBar()->isVisible());
    EXPECT_EQ(page->goodsGrid()->rows().size(), 20u);
    EXPECT_EQ(rowText(page->state()->dataItem, "customer_id"), "C1") << page->state()->dataItem.dump();
    EXPECT_EQ(page->state()->goods.lines().size(), 2);

    // A scanner gun types the code and Enter; the same code twice is one line of two.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        EXPECT_TRUE(page->barcodeInput()->text().isEmpty());
    }
    ASSERT_TRUE(waitFor([&] { return goodsRows(page.get()) == 4 && page->totalsLabel()->text().startsWith("数量：8"); }))
        << page->totalsLabel()->text().toStdString() << " " << overlay.toasts().join(",").toStdString() << " "
        << sandbox().requests("goods.get_by_barcode").size();
    EXPECT_EQ(cell(page.get(), 3, "goods_code"), "LY25009");
    EXPECT_EQ(cell(page.get(), 3, "quantity"), "2");

    // The 删除 of the white L row, then Delete on the keyboard's row.
    DataGridView *grid = page->goodsGrid()->grid();
    const QList<QRect> buttons = grid->cellButtonRects(1, grid->source()->columnIndexOf("-actions-"));
    ASSERT_EQ(buttons.size(), 1);
    QTest::mouseClick(grid->childAt(buttons[0].center()), Qt::LeftButton, {}, grid->childAt(buttons[0].center())->mapFrom(grid, buttons[0].center()));
    ASSERT_TRUE(waitFor([&] { return goodsRows(page.get()) == 3; }));
    EXPECT_EQ(sounds.count(Sounds::Sound::ScanShort), 1);
    grid->setCurrentGridRow(0);
    QTableView *middle = grid->partView(DataGridView::Part::Middle);
    middle->setFocus();
    QTest::keyClick(middle, Qt::Key_Delete);
    ASSERT_TRUE(waitFor([&] { return goodsRows(page.get()) == 2; }));
    EXPECT_EQ(cell(page.get(), 0, "goods_code"), "LY25002");

    // A remark typed in the row is in the bill at once and kept over later rebuilds.
    // Each editor sits in its own cell, not in the corner of the grid. A rebuild while waiting
    // replaces the editors, so they are looked up afresh each time.
    QPointer<QLineEdit> remark;
    QPointer<QLineEdit> second;
    const int remarkColumn = grid->source()->columnIndexOf("remark");
    ASSERT_TRUE(waitFor([&] {
        remark = page->goodsGrid()->findChild<QLineEdit *>(QStringLiteral("remark_8"));
        second = page->goodsGrid()->findChild<QLineEdit *>(QStringLiteral("remark_9"));
        return remark && second
               && QRect(remark->mapTo(grid, QPoint(0, 0)), remark->size()) == grid->cellRect(0, remarkColumn)
               && QRect(second->mapTo(grid, QPoint(0, 0)), second->size()) == grid->cellRect(1, remarkColumn);
    }));
    uitest::typeText(remark, QStringLiteral(" 褪色 "));
    EXPECT_EQ(page->state()->goods.billGoodsRemark("8"), " 褪色 ");
    page->remarkInput()->end(false);
    uitest::typeText(page->remarkInput(), QStringLiteral("；请尽快处理"));

    sandbox().clearRequests();
    click(page.get(), "save");
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("customer_return_notice.get").empty(); }));
    const json data = sandbox().requests("customer_return_notice.set")[0].jsonBody()["data"];
    EXPECT_EQ(data["remark"], "质量问题退回；请尽快处理");
    ASSERT_EQ(data["detail"].size(), 2u);
    EXPECT_EQ(data["detail"][0], json::parse(R"({"goods_id": "8", "price": 89.5, "unit_price": 199, "discount": null,
        "delivery_date": null, "remark": " 褪色 ", "detail": [{"color_id": "3", "size_id": "30", "quantity": 1}]})"));
    EXPECT_EQ(data["detail"][1]["goods_id"], "9");
    EXPECT_EQ(data["detail"][1]["detail"][0]["quantity"], 2);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
}

TEST_F(BillEditorViewTest, SizesAsColumnsStackTheGroupsOrFoldThem)
{
    auto page = openPage("1", 1300);
    ASSERT_TRUE(waitFor([&] { return goodsRows(page.get()) == 3; }));
    QTest::mouseClick(page->sizeColumnsSwitch(), Qt::LeftButton);
    ASSERT_TRUE(page->goodsGrid()->showsSizeColumns());
    DataGridView *grid = page->goodsGrid()->grid();
    EXPECT_EQ(goodsRows(page.get()), 3);
    EXPECT_EQ(grid->stackedHeaderRows().size(), 1);
    EXPECT_EQ(grid->stackedHeaderRows()[0][1].text, "M");
    EXPECT_EQ(grid->source()->getGridColumns()[6].title, "29");
    EXPECT_EQ(cell(page.get(), 0, "-size-2-"), "3");
    EXPECT_EQ(cell(page.get(), 2, "-size-3-"), "1");
    QTest::mouseClick(page->foldSizesSwitch(), Qt::LeftButton);
    EXPECT_TRUE(grid->stackedHeaderRows().isEmpty());
    EXPECT_EQ(grid->source()->getGridColumns()[6].title, "尺码2");
}

TEST_F(BillEditorViewTest, NewBillAsksForACustomerBeforeABarcode)
{
    auto page = openPage(nullptr, 1000);
    ASSERT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"history", "cancel", "save"}); }));
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
    // The notice asks for its receiving warehouse first, then the customer.
    EXPECT_EQ(overlay.toasts().last(), "选择仓库后才能录入货品");
    EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
    click(page.get(), "save");
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().size() >= 2; }));
    EXPECT_EQ(overlay.toasts().last(), "没有明细数据，不能保存");
    EXPECT_TRUE(sandbox().requests("customer_return_notice.add").empty());
}

TEST_F(BillEditorViewTest, ScreensOfTheSampleEditorAtThreeWidths)
{
    for (int width : {600, 1000, 1300}) {
        for (const char *mode : {"new", "view", "edit", "columns"}) {
            auto page = openPage(QByteArray(mode) == "new" ? nullptr : "1", width);
            ASSERT_TRUE(waitFor([&] { return !page->actionKeys().isEmpty(); }));
            if (QByteArray(mode) != "new") {
                // Below 720 pixels the notice shows its goods as cards.
                ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == 2 && !page->state()->loading; }));
            }
            if (QByteArray(mode) == "edit") {
                click(page.get(), "edit");
                ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
            }
            if (QByteArray(mode) == "columns" && page->sizeColumnsSwitch() && page->sizeColumnsSwitch()->isVisible())
                QTest::mouseClick(page->sizeColumnsSwitch(), Qt::LeftButton);
            testsupport::spin(400);
            EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("bill_notice_%1_%2").arg(mode).arg(width)).isEmpty());
        }
    }
}

namespace {

class NoticeWithMenu : public GenericNoticeState
{
public:
    int tapped = 0;
    QList<BillMenuItem> morePopupMenuButtonExItemModels() override
    {
        return {{QStringLiteral("trace"), QStringLiteral("出货记录"), [this] { ++tapped; }}};
    }
};

} // namespace

TEST_F(BillEditorViewTest, MoreMenuOfASavedBillRunsItsEntries)
{
    auto *state = new NoticeWithMenu;
    BillGoodsEditorPage page(state);
    Row args = Row::object();
    args["id"] = "1";
    page.setRoute(QStringLiteral("/client_customer_return_notice_detail"), args);
    page.show();
    page.onReady();
    ASSERT_TRUE(waitFor([&] { return page.actionButton("more") != nullptr && page.actionButton("edit") != nullptr; }))
        << page.actionKeys().join(",").toStdString();
    auto *more = qobject_cast<QToolButton *>(page.actionButton("more"));
    ASSERT_NE(more, nullptr);
    ASSERT_NE(more->menu(), nullptr);
    QAction *trace = more->menu()->findChild<QAction *>(QStringLiteral("trace"));
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->text(), "出货记录");
    trace->trigger();
    EXPECT_EQ(state->tapped, 1);
    // Editing: no menu.
    QTest::mouseClick(page.actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page.actionButton("save") != nullptr; }));
    EXPECT_EQ(page.actionButton("more"), nullptr);
}

// A saved goods bill that is not being edited prints or previews its receipt from the footer; a
// draft is refused while the account set wants receipts only of audited bills, and a double click
// previews once.
TEST_F(BillEditorViewTest, TheReceiptFooterOfASavedBillPrintsOrPreviewsIt)
{
    sandbox().setOption("print_must_audit", "true");
    auto page = openPage("1", 1000);
    ASSERT_TRUE(waitFor([&] { return goodsRows(page.get()) == 3; }));
    ASSERT_TRUE(page->printFooter());
    EXPECT_TRUE(page->printFooter()->isVisible());
    auto *print = page->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_打印小票"));
    auto *preview = page->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_预览小票"));
    ASSERT_TRUE(print && preview);
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(QStringLiteral("请先审核单据后再打印")); }));
    EXPECT_TRUE(sandbox().requests("customer_return_notice.print_data").empty());

    // Past the one-second window that follows a bill action.
    testsupport::spin(1100);
    QTest::mouseClick(preview, Qt::LeftButton);
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    testsupport::spin(100);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_bill_receipt_preview");

    // While editing there is no receipt footer.
    click(page.get(), QStringLiteral("edit"));
    ASSERT_TRUE(waitFor([&] { return page->barcodeBar()->isVisible(); }));
    EXPECT_FALSE(page->printFooter()->isVisible());
}

TEST_F(BillEditorViewTest, EditorKeysRunTheirActionsOnlyWhereOffered)
{
    auto page = openPage("1", 1000);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->goodsGrid()->setFocus();
    auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : page.get();
        QTest::keyClick(target, Qt::Key(k), mods);
        testsupport::spin(20);
    };

    // Viewing: the entry keys do nothing, F9 posts nothing, and no kind without a pay step pays.
    sandbox().clearRequests();
    key(Qt::Key_F3);
    key(Qt::Key_F4);
    key(Qt::Key_F8);
    key(Qt::Key_F9);
    key(Qt::Key_F2);
    testsupport::spin(100);
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_TRUE(sandbox().requests("customer_return_notice.set").empty());
    EXPECT_FALSE(page->barcodeBar()->isVisible());
    EXPECT_EQ(page->toolButton("pay"), nullptr);
    // Ctrl+P prints the viewed bill as 打印小票 does.
    key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("customer_return_notice.print_data").empty(); }));

    testsupport::spin(1100); // past the window after a bill action
    click(page.get(), "edit");
    ASSERT_TRUE(waitFor([&] { return page->toolButton("addGoods") != nullptr; }));
    // The keys' tooltips name them.
    struct Tip {
        QAbstractButton *button;
        const char *text;
    };
    for (const Tip &t : {Tip{page->actionButton("save"), "保存 (F9)"}, Tip{page->toolButton("addGoods"), "添加货品 (F3)"},
                         Tip{page->toolButton("batchEdit"), "批量修改 (F4)"}}) {
        ASSERT_TRUE(t.button) << t.text;
        EXPECT_EQ(t.button->toolTip(), QString::fromUtf8(t.text));
    }
    // F2 puts the cursor into the barcode bar; the next scan goes there.
    page->goodsGrid()->setFocus();
    key(Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), page->barcodeInput());
    // F3 opens the goods picker, F4 the batch edit.
    key(Qt::Key_F3);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls().back().route, "/client_bill_select_goods");
    dialogs.script(DialogAnswer::cancel());
    key(Qt::Key_F4);
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    EXPECT_EQ(dialogs.calls().back().kind, "dropdown");

    // F9 twice saves once.
    sandbox().clearRequests();
    testsupport::spin(1100);
    key(Qt::Key_F9);
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    testsupport::spin(200);
    EXPECT_EQ(sandbox().requests("customer_return_notice.set").size(), 1u);
}
