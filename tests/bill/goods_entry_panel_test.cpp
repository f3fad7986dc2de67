// The goods entry panel driven by keyboard and mouse: typing into the colour x size table, Enter
// moving on, Delete, Escape, the fills menu and the batch dialog, 确认 with a cell still being
// typed; the unit price it starts from; and its record overlay against the sandbox.
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "datasource/json_list_data_grid_source.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/bill/goods_entry_record_overlay.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/theme_widgets.h"
#include "utils/session/client_config.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using json = nlohmann::ordered_json;

namespace {

Row entryPanelShirt()
{
    return json::parse(R"({"id": "1", "code": "LY25001", "name": "圆领纯棉T恤", "year_name": "2025", "unit_price": 129,
        "buprice": 59, "colors": [{"id": "1", "name": "黑色"}, {"id": "2", "name": "白色"}],
        "sizes": [{"id": "S", "name": "S"}, {"id": "M", "name": "M"}, {"id": "L", "name": "L"}],
        "stocks": [{"color_id": "1", "size_id": "S", "quantity": 8}],
        "detail": [{"color_id": "1", "size_id": "S", "quantity": 2}], "remark": "旧备注"})");
}

template<typename Pred>
bool entryPanelWaitFor(Pred pred, int ms = 20000)
{
    return testsupport::waitUntil(pred, ms);
}

class PanelTest : public ::testing::Test
{
protected:
    RecordingUi ui;
    std::unique_ptr<GoodsEntryPanelView> panel;
    std::optional<Row> confirmed;

    void open(GoodsEntryPanelArgs args = {})
    {
        if (args.goodsItem.empty())
            args.goodsItem = entryPanelShirt();
        if (args.priceField.isEmpty())
            args.priceField = QStringLiteral("buprice");
        panel = std::make_unique<GoodsEntryPanelView>(std::move(args));
        panel->onConfirm = [this](Row entry) { confirmed = std::move(entry); };
        panel->resize(1000, 560);
        panel->show();
        QApplication::setActiveWindow(panel.get());
        panel->table()->setFocus();
        testsupport::spin(30);
    }
    QAbstractItemView *table() { return panel->table(); }
    qint64 q(const char *color, const char *size) { return panel->model().quantity(QString::fromUtf8(color), QString::fromUtf8(size)); }
    // Keys go where the keyboard is: the open cell editor, else the table.
    QWidget *target()
    {
        QWidget *f = QApplication::focusWidget();
        return f && panel->isAncestorOf(f) ? f : panel->table();
    }
    // The cell editor commits and closes a moment after its key (queued, as Qt's delegates do).
    void key(int k)
    {
        QTest::keyClick(target(), Qt::Key(k));
        testsupport::spin(5);
    }
    void type(const char *text) { QTest::keyClicks(target(), QString::fromUtf8(text)); }
    QModelIndex current() { return table()->currentIndex(); }
};

} // namespace

TEST(GoodsEntryPanelPrice, StartPriceFromPriceFieldOrDiscount)
{
    struct Case {
        const char *entry;
        const char *priceField;
        std::optional<double> discount;
        bool integer;
        double expected;
    };
    const Case cases[] = {
        {R"({"price": 12.5, "buprice": 30})", "buprice", std::nullopt, false, 12.5}, // price wins
        {R"({"buprice": 30})", "buprice", std::nullopt, false, 30},
        {R"({"unit_price": 99.9})", "discount_price", 0.85, false, 84.92},          // 84.915 rounds up
        {R"({"unit_price": 99.9})", "discount_price", std::nullopt, false, 0},      // no discount: 0
        {R"({"price": 12.5})", "buprice", std::nullopt, true, 13},
        {R"({"price": -12.5})", "buprice", std::nullopt, true, -13},                // halves away from zero
        {R"({})", "buprice", std::nullopt, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(GoodsEntryPanel::startPrice(json::parse(c.entry), QString::fromLatin1(c.priceField), c.discount, c.integer),
                         c.expected)
            << c.entry << " " << c.priceField;
}

// Arrows move, a typed number edits the cell, Enter commits and moves to the next size (then the
// next colour), Escape ends the edit keeping the figure, Delete sets 0; the subtotal and the
// totals follow.
TEST_F(PanelTest, QuantityTableByKeyboardAlone)
{
    open();
    EXPECT_EQ(panel->priceLabel()->text(), "¥59.00");
    EXPECT_EQ(panel->titleLabel()->text(), "圆领纯棉T恤\nLY25001 2025");
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("outboundMark")), nullptr) << "no first_outbound, no mark";
    ASSERT_EQ(current().row(), 0);
    ASSERT_EQ(current().column(), 1);
    EXPECT_EQ(current().data().toString(), "2");

    type("5");
    key(Qt::Key_Return);
    EXPECT_EQ(q("1", "S"), 5);
    EXPECT_EQ(current().column(), 2) << "Enter moves to the next size";
    type("3");
    key(Qt::Key_Return);
    EXPECT_EQ(q("1", "M"), 3);
    type("4");
    key(Qt::Key_Enter);
    EXPECT_EQ(q("1", "L"), 4);
    EXPECT_EQ(current().row(), 1) << "after the last size, the first size of the next colour";
    EXPECT_EQ(current().column(), 1);
    EXPECT_EQ(table()->model()->index(0, 4).data().toString(), "12");
    EXPECT_EQ(panel->totalsLabel()->text(), "数量: 12    金额: ¥ 708.00");

    type("9");
    key(Qt::Key_Escape);
    EXPECT_EQ(q("2", "S"), 9) << "Escape dropped the figure being typed";
    EXPECT_FALSE(panel->table()->isEditing());
    EXPECT_EQ(current().row(), 1) << "Escape stays on the cell";
    key(Qt::Key_Up);
    EXPECT_EQ(current().row(), 0);
    key(Qt::Key_Delete);
    EXPECT_EQ(q("1", "S"), 0);
    EXPECT_EQ(current().data().toString(), "");
    key(Qt::Key_Right);
    // Enter on a cell not being edited opens it; a minus sign is a quantity too.
    key(Qt::Key_Return);
    type("-2");
    key(Qt::Key_Return);
    EXPECT_EQ(q("1", "M"), -2);
    // 4 at 黑色 L, -2 at 黑色 M, 9 at 白色 S.
    EXPECT_EQ(panel->totalsLabel()->text(), "数量: 11    金额: ¥ 649.00");
}

// 确认 takes the cell still being typed, the trimmed remark and the price; a figure left by Escape
// is kept and confirmed, a refused one Escape drops is not.
TEST_F(PanelTest, ConfirmCommitsTheCellBeingTyped)
{
    open();
    key(Qt::Key_Right);
    type("7");
    ASSERT_TRUE(panel->table()->isEditing());
    panel->remarkEdit()->setText(QStringLiteral("  加急  "));
    panel->confirm();
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->at("price"), 59.0);
    EXPECT_EQ(confirmed->at("remark"), "加急");
    EXPECT_EQ(confirmed->at("delivery_date"), "");
    qint64 m = -1, s = -1;
    for (const Row &r : confirmed->at("detail")) {
        if (r["color_id"] == "1" && r["size_id"] == "M")
            m = r["quantity"].get<qint64>();
        if (r["color_id"] == "1" && r["size_id"] == "S")
            s = r["quantity"].get<qint64>();
    }
    EXPECT_EQ(m, 7);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(confirmed->at("detail").size(), 6u) << "one row per colour and size";

    confirmed.reset();
    open();
    type("8");
    key(Qt::Key_Escape);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->at("detail")[0]["quantity"], 8);

    confirmed.reset();
    open();
    type("1"); // opens the cell's editor
    type(".5"); // no whole number now: refused in its cell
    ASSERT_TRUE(panel->table()->isEditing());
    ASSERT_FALSE(panel->table()->openEditor()->hasAcceptableInput());
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->table()->isEditing());
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->at("detail")[0]["quantity"], 2);
}

// The menu key opens the fills of the cell's row, column and table; a tap on a size heading adds
// one to the column, on a colour one to its row; the batch dialog refuses a value that is no
// whole number and changes nothing then.
TEST_F(PanelTest, FillsMenuHeadingsAndBatch)
{
    open();
    key(Qt::Key_Menu);
    auto *view = static_cast<GoodsEntryTableView *>(table());
    ASSERT_TRUE(view->shownMenu);
    QStringList texts;
    for (QAction *a : view->shownMenu->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, QStringList({"批量修改当前单元格", "清空当前行", "批量修改当前行", "清空当前列", "批量修改当前列", "清空所有数据",
                                  "批量修改所有数据"}));
    view->shownMenu->close();

    QHeaderView *header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 10, 10));
    EXPECT_EQ(q("1", "M"), 1);
    EXPECT_EQ(q("2", "M"), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    EXPECT_EQ(q("2", "S"), 1);
    EXPECT_EQ(q("2", "M"), 2);
    EXPECT_EQ(q("2", "L"), 1);

    // Batch on the table: "1.5" is refused (nothing changes, the dialog stays), then 批量增加数量 2.
    ui.dialogs.script(DialogAnswer::choose(1, QStringLiteral("1.5")));
    view->openFillsMenu(-1, 0, QPoint());
    ASSERT_TRUE(view->shownMenu);
    QAction *all = nullptr;
    for (QAction *a : view->shownMenu->actions())
        if (a->text() == QStringLiteral("批量修改所有数据"))
            all = a;
    ASSERT_NE(all, nullptr);
    all->trigger();
    ASSERT_TRUE(entryPanelWaitFor([&] { return !ui.dialogs.calls().empty(); }));
    testsupport::spin(30);
    EXPECT_EQ(ui.dialogs.calls().back().kind, "dropdown");
    EXPECT_EQ(q("1", "S"), 2);
    // Said with the reason the field gives it.
    EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("数字只能是整数，“1.5”有小数"))) << ui.overlay.toasts().join(',').toStdString();

    ui.dialogs.script(DialogAnswer::choose(1, QStringLiteral("2")));
    view->openFillsMenu(0, 1, QPoint());
    for (QAction *a : view->shownMenu->actions())
        if (a->text() == QStringLiteral("批量修改当前行"))
            a->trigger();
    ASSERT_TRUE(entryPanelWaitFor([&] { return q("1", "S") == 4; }));
    EXPECT_EQ(q("1", "M"), 3);
    EXPECT_EQ(q("2", "S"), 1) << "the other colour is left alone";

    view->openFillsMenu(-1, 3, QPoint());
    for (QAction *a : view->shownMenu->actions())
        if (a->text() == QStringLiteral("清空当前列"))
            a->trigger();
    EXPECT_EQ(q("1", "L"), 0);
    EXPECT_EQ(q("2", "L"), 0);
    EXPECT_EQ(q("1", "S"), 4);
}

// A goods without sizes has no table; confirming keeps its rows as they were.
TEST_F(PanelTest, GoodsWithoutSizesHasNoTable)
{
    GoodsEntryPanelArgs args;
    args.goodsItem = entryPanelShirt();
    args.goodsItem["sizes"] = Row::array();
    open(std::move(args));
    EXPECT_FALSE(panel->table()->isVisible());
    panel->confirm();
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->at("detail"), json::parse(R"([{"color_id": "1", "size_id": "S", "quantity": 2}])"));
}

class RecordOverlayTest : public SandboxTest
{
protected:
    RecordingUi ui;
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        sandbox().clearRequests();
    }
    static GoodsEntryPanelArgs args(const char *goodsId)
    {
        GoodsEntryPanelArgs a;
        a.goodsItem = entryPanelShirt();
        a.goodsItem["id"] = goodsId;
        a.priceField = QStringLiteral("buprice");
        a.customerId = QStringLiteral("1");
        a.titleActionLabel = QStringLiteral("出货记录");
        a.titleActionQueryApi = QStringLiteral("rpt_wholesales_bill_goods_track.list");
        a.titleActionDetailApi = QStringLiteral("rpt_wholesales_bill_goods_track.detail");
        return a;
    }
};

// The link reads the records once, a tap shows one record's detail and 返回 the list again; an
// empty list is told and shows nothing. 杭州衣尚服饰店 (1) sent 圆领纯棉T恤 back twice, on the
// audited returns XT0003 (8 Dec) and XT0002 (12 Dec), 24 pieces at 59 each (黑色 M 10, 黑色 L 8,
// 白色 L 6); the goods 9 was never shipped.
TEST_F(RecordOverlayTest, ListDetailAndBack)
{
    GoodsEntryPanelView panel(args("1"));
    panel.resize(1000, 560);
    panel.show();
    ASSERT_NE(panel.recordLink(), nullptr);
    QTest::mouseClick(panel.recordLink(), Qt::LeftButton);
    GoodsEntryRecordOverlay *overlay = panel.recordOverlay();
    ASSERT_TRUE(entryPanelWaitFor([&] { return overlay->listGrid()->source() && overlay->isVisible(); }));
    const auto lists = sandbox().requests("rpt_wholesales_bill_goods_track.list");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].jsonBody(), json::parse(R"({"limit": -1, "reset": true, "nocolumns": false, "extra": {"mini_data": true},
        "rpttag": "", "filter": {"goods_id": "1", "customer_id": "1", "shop_id": null, "supplier_id": null}})"));
    JsonListDataGridSource *list = overlay->listGrid()->source();
    EXPECT_EQ(list->gridRowCount(), 2);
    EXPECT_EQ(list->columnCount(), 6) << "the serial column and five shown, the hidden one left out";
    EXPECT_EQ(overlay->listFooter()->text(), "共2条");
    EXPECT_FALSE(overlay->rpttag().isEmpty());
    EXPECT_EQ(GoodsEntryRecordOverlay::rowCopyText(list->rows()[0], list->columns(), 0), "1,XT0003,2026-12-08,退货,-24,59");

    QTest::mouseClick(panel.recordLink(), Qt::LeftButton);
    EXPECT_FALSE(overlay->isVisible());
    QTest::mouseClick(panel.recordLink(), Qt::LeftButton);
    testsupport::spin(50);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(sandbox().requests("rpt_wholesales_bill_goods_track.list").size(), 1u) << "read once";

    list->tap(0, 2);
    ASSERT_TRUE(entryPanelWaitFor([&] { return overlay->page() == 1; }));
    EXPECT_EQ(sandbox().requests("rpt_wholesales_bill_goods_track.detail").at(0).jsonBody(),
              json::parse(R"({"goods_id": "1", "bill_id": "3", "bill_type": "sale_inbound_return"})"));
    EXPECT_EQ(overlay->detailGrid()->source()->gridRowCount(), 3);
    EXPECT_EQ(overlay->detailFooter()->text(), "合计 -24 件");
    QTest::mouseClick(overlay->backLink(), Qt::LeftButton);
    EXPECT_EQ(overlay->page(), 0);

    GoodsEntryPanelView none(args("9"));
    none.show();
    QTest::mouseClick(none.recordLink(), Qt::LeftButton);
    ASSERT_TRUE(entryPanelWaitFor([&] { return ui.overlay.toasts().contains(QStringLiteral("没有出货记录")); }));
    EXPECT_FALSE(none.recordOverlay()->isVisible());
}

// The records card shows once its rows came, never as an empty box over the panel while they are
// read: a read refused leaves the panel as it was (the refusal told), and the next tap reads again
// and shows them. 出货记录 tapped again while its read runs sends no read of its own.
TEST_F(RecordOverlayTest, TheCardShowsOnlyOnceItsRowsCame)
{
    const std::string method = "rpt_wholesales_bill_goods_track.list";
    GoodsEntryPanelView panel(args("1"));
    panel.resize(1000, 560);
    panel.show();
    GoodsEntryRecordOverlay *overlay = panel.recordOverlay();
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "answered");
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        if (refused) {
            held.errcode = 1;
            held.errmsg = "服务器繁忙，请稍后再试";
        }
        sandbox().setFault(sandbox::Server::Client, method, held);
        const size_t asked = sandbox().requests(method).size();
        QTest::mouseClick(panel.recordLink(), Qt::LeftButton);
        ASSERT_TRUE(entryPanelWaitFor([&] { return sandbox().requests(method).size() == asked + 1; }));
        EXPECT_TRUE(ui.overlay.isLoadingVisible());
        EXPECT_FALSE(overlay->isVisible()) << "an empty card stands over the panel while its rows are read";
        QTest::mouseClick(panel.recordLink(), Qt::LeftButton);
        QTest::mouseClick(panel.recordLink(), Qt::LeftButton);
        sandbox().release(sandbox::Server::Client, method);
        ASSERT_TRUE(entryPanelWaitFor([&] { return !ui.overlay.isLoadingVisible(); }));
        if (refused) {
            EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("服务器繁忙，请稍后再试")))
                << ui.overlay.toasts().join('|').toStdString();
            testsupport::spin(50);
            EXPECT_FALSE(overlay->isVisible()) << "a refused read left an empty card over the panel";
        } else {
            ASSERT_TRUE(entryPanelWaitFor([&] { return overlay->isVisible(); }));
            EXPECT_EQ(overlay->listGrid()->source()->gridRowCount(), 2); // XT0003 and XT0002
        }
        // (Every read the taps sent has been heard once none is on its way.)
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(sandbox().requests(method).size(), asked + 1) << "the taps while the read ran sent reads of their own";
    }
}

TEST_F(RecordOverlayTest, ScreensOfPanelAndOverlayAtThreeWidths)
{
    for (int width : {600, 1000, 1300}) {
        GoodsEntryPanelArgs a = args("1");
        a.priceEditable = true;
        a.priceFields = {QStringLiteral("whole_price"), QStringLiteral("retail_price")};
        a.inputStockType = 0;
        a.showDeliveryDate = true;
        GoodsEntryPanelView panel(std::move(a));
        panel.resize(width, 520);
        panel.show();
        testsupport::spin(100);
        EXPECT_FALSE(testsupport::saveScreenshot(&panel, QStringLiteral("entry_panel_%1").arg(width)).isEmpty());
        QTest::mouseClick(panel.recordLink(), Qt::LeftButton);
        ASSERT_TRUE(entryPanelWaitFor([&] { return panel.recordOverlay()->isVisible(); }));
        testsupport::spin(200);
        EXPECT_FALSE(testsupport::saveScreenshot(&panel, QStringLiteral("entry_panel_records_%1").arg(width)).isEmpty());
    }
}

// With "input_goods_auto_show_iodatas" the panel shows the records as it opens; an empty list is
// not told then.
TEST_F(RecordOverlayTest, RecordsShowAtOpeningWhenTheOptionSaysSo)
{
    sandbox().setOption("input_goods_auto_show_iodatas", "true");
    GoodsEntryPanelView panel(args("1"));
    panel.resize(1000, 560);
    panel.show();
    ASSERT_TRUE(entryPanelWaitFor([&] { return panel.recordOverlay()->isVisible(); }));
    EXPECT_EQ(panel.recordOverlay()->listGrid()->source()->gridRowCount(), 2); // XT0003 and XT0002

    GoodsEntryPanelView none(args("9"));
    none.show();
    ASSERT_TRUE(entryPanelWaitFor([&] { return sandbox().requests("rpt_wholesales_bill_goods_track.list").size() == 2; }));
    testsupport::spin(100);
    EXPECT_FALSE(none.recordOverlay()->isVisible());
    EXPECT_FALSE(ui.overlay.toasts().contains(QStringLiteral("没有出货记录")));
}

// Without "尺码横排" the panel shows the button layout: colour tags, a stepper per size of the
// chosen colour and one that sets every size of it; "零数量不显示" leaves out sizes at 0.
TEST_F(PanelTest, ButtonLayoutByColourWithSteppers)
{
    open();
    ASSERT_TRUE(panel->hSizeRowSwitch()->isChecked()) << "the table first on a wide window";
    QTest::mouseClick(panel->hSizeRowSwitch(), Qt::LeftButton);
    ASSERT_TRUE(panel->buttonLayout()->isVisible());
    EXPECT_FALSE(panel->table()->isVisible());
    auto stepper = [&](const char *size) { return panel->buttonLayout()->findChild<QSpinBox *>(QStringLiteral("sizeStepper_") + size); };
    ASSERT_NE(stepper("S"), nullptr);
    EXPECT_EQ(stepper("S")->value(), 2);
    stepper("M")->setValue(4);
    EXPECT_EQ(q("1", "M"), 4);
    EXPECT_EQ(panel->totalsLabel()->text(), "数量: 6    金额: ¥ 354.00");

    auto *white = panel->buttonLayout()->findChild<QPushButton *>(QStringLiteral("colorTag_2"));
    ASSERT_NE(white, nullptr);
    QTest::mouseClick(white, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return stepper("S") && stepper("S")->value() == 0; }));
    // The heading's stepper: a figure typed and confirmed with Enter sets every size of the colour.
    auto *all = panel->buttonLayout()->findChild<QSpinBox *>(QStringLiteral("fillAllStepper"));
    all->setFocus(Qt::TabFocusReason);
    testsupport::spin(5);
    QTest::keyClicks(all, QStringLiteral("3"));
    QTest::keyClick(all, Qt::Key_Return);
    EXPECT_EQ(q("2", "S"), 3);
    EXPECT_EQ(q("2", "L"), 3);
    EXPECT_EQ(q("1", "L"), 0) << "only the chosen colour";

    QTest::mouseClick(panel->buttonLayout()->findChild<QPushButton *>(QStringLiteral("colorTag_1")), Qt::LeftButton);
    testsupport::spin(20);
    QTest::mouseClick(panel->hideZeroSwitch(), Qt::LeftButton);
    testsupport::spin(20);
    EXPECT_NE(stepper("S"), nullptr);
    EXPECT_NE(stepper("M"), nullptr);
    EXPECT_EQ(stepper("L"), nullptr);
    EXPECT_FALSE(testsupport::saveScreenshot(panel.get(), QStringLiteral("entry_panel_buttons")).isEmpty());
}

// "快捷按钮" widens the columns and puts - and + in the size and colour cells; a plain tap on a
// colour or a heading does nothing then; with mustPositive - stops at 0.
TEST_F(PanelTest, FastButtonsStepCellsAndRows)
{
    open();
    auto *view = static_cast<GoodsEntryTableView *>(panel->table());
    QTest::mouseClick(panel->fastButtonSwitch(), Qt::LeftButton);
    ASSERT_TRUE(view->fastButtons());
    EXPECT_EQ(view->columnWidth(1), 180);
    const QModelIndex s = view->model()->index(0, 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->minusRect(s).center());
    EXPECT_EQ(q("1", "S"), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->plusRect(s).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->plusRect(s).center());
    EXPECT_EQ(q("1", "S"), 3);
    const QModelIndex colour = view->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(colour).center());
    EXPECT_EQ(q("1", "M"), 0) << "a plain tap on the colour adds nothing while the buttons show";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->minusRect(colour).center());
    EXPECT_EQ(q("1", "S"), 2);
    EXPECT_EQ(q("1", "M"), -1);
    EXPECT_EQ(q("2", "S"), 0);
    // A figure being typed stands between the cell's buttons, which step from it (the click
    // commits it on the way).
    view->setCurrentIndex(s);
    type("7");
    ASSERT_NE(view->openEditor(), nullptr);
    const QRect editor = view->openEditor()->geometry();
    EXPECT_FALSE(editor.intersects(view->minusRect(s)));
    EXPECT_FALSE(editor.intersects(view->plusRect(s)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->plusRect(s).center());
    testsupport::spin(5);
    EXPECT_EQ(view->openEditor(), nullptr);
    EXPECT_EQ(q("1", "S"), 8);

    GoodsEntryPanelArgs positive;
    positive.mustPositive = true;
    open(std::move(positive));
    panel->showFastButton(true);
    EXPECT_TRUE(panel->fastButtonSwitch()->isChecked());
    auto *v2 = static_cast<GoodsEntryTableView *>(panel->table());
    QTest::mouseClick(v2->viewport(), Qt::LeftButton, {}, v2->minusRect(v2->model()->index(1, 2)).center());
    EXPECT_EQ(q("2", "M"), 0);
    EXPECT_FALSE(testsupport::saveScreenshot(panel.get(), QStringLiteral("entry_panel_fast_buttons")).isEmpty());
}

// With priceEditable the price opens the price dialog and "其他价格" lists the labelled price
// fields; whole prices are rounded; without it neither is offered.
TEST_F(PanelTest, OtherPricesAndThePriceDialog)
{
    // buprice has no caption here, whatever account-set configuration an earlier test loaded.
    const QMap<QString, QString> savedNames = ClientConfig::priceNames;
    ClientConfig::priceNames.remove(QStringLiteral("buprice"));
    struct Restore {
        QMap<QString, QString> names;
        ~Restore() { ClientConfig::priceNames = names; }
    } restore{savedNames};
    GoodsEntryPanelArgs args;
    args.goodsItem = entryPanelShirt();
    args.goodsItem["whole_price"] = 19.99;
    args.goodsItem["retail_price"] = 99;
    args.priceEditable = true;
    args.mustPriceInteger = true;
    args.priceFields = {QStringLiteral("whole_price"), QStringLiteral("buprice"), QStringLiteral("retail_price")};
    open(std::move(args));
    auto *others = panel->findChild<QToolButton *>(QStringLiteral("otherPrices"));
    ASSERT_NE(others, nullptr);
    QStringList texts;
    for (QAction *a : others->menu()->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({"批发价 ¥19.99", "零售价 ¥99"})) << "a field without a label has no entry";
    others->menu()->actions().at(0)->trigger();
    EXPECT_EQ(panel->priceLabel()->text(), "¥20.00");

    // Whole prices only: a typed 12.5 is refused with its reason and the dialog stays for the next
    // try (it once became ¥13.00); "abc" is refused too (it once became ¥0.00).
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("12.5")));
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("13")));
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("editPrice")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel->priceLabel()->text() == QStringLiteral("¥13.00"); }));
    EXPECT_EQ(ui.dialogs.calls().back().title, "输入新价格");
    EXPECT_EQ(ui.dialogs.calls().back().text, "20.0");
    ASSERT_TRUE(bool(ui.dialogs.calls().back().input.refusal));
    EXPECT_EQ(ui.dialogs.calls().back().input.refusal(QStringLiteral("12.5")), "价格只能是整数，“12.5”有小数");
    EXPECT_EQ(ui.dialogs.calls().back().okValues.size(), 2u);
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("abc")));
    ui.dialogs.script(DialogAnswer::cancel());
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("editPrice")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return ui.dialogs.calls().back().okValues.size() == 1u && ui.dialogs.calls().size() == 2u; }));
    testsupport::spin(20);
    EXPECT_EQ(panel->priceLabel()->text(), QStringLiteral("¥13.00"));
    panel->confirm();
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->at("price"), 13.0);

    GoodsEntryPanelArgs fixed;
    fixed.priceFields = {QStringLiteral("whole_price")};
    open(std::move(fixed));
    EXPECT_EQ(panel->findChild<QToolButton *>(QStringLiteral("otherPrices")), nullptr);
    EXPECT_EQ(panel->findChild<QToolButton *>(QStringLiteral("editPrice")), nullptr);
}

TEST(GoodsEntryPanelTitle, OneLineUpToEighteenCharactersElseTwo)
{
    struct Case {
        const char *entry;
        QStringList lines;
    };
    const Case cases[] = {
        {R"({"name": "圆领纯棉T恤", "code": "LY25001", "season_name": "夏季"})", {"圆领纯棉T恤(LY25001) 夏季"}},    // 18
        {R"({"name": "圆领纯棉T恤", "code": "LY25001", "season_name": "秋冬季"})", {"圆领纯棉T恤", "LY25001 秋冬季"}}, // 19
        {R"({"name": "圆领纯棉T恤", "code": "LY25001", "year_name": "2025", "season_name": "夏"})",
         {"圆领纯棉T恤", "LY25001 2025 夏"}},
        {R"({"name": "短袖", "code": "A1"})", {"短袖(A1)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GoodsEntryPanel::titleLines(json::parse(c.entry)), c.lines) << c.entry;
}

TEST_F(PanelTest, FirstOutboundMarksTheGoods)
{
    for (const auto &[value, text] : {std::pair{true, "上新"}, std::pair{false, "补货"}}) {
        GoodsEntryPanelArgs args;
        args.goodsItem = entryPanelShirt();
        args.goodsItem["first_outbound"] = value;
        open(std::move(args));
        auto *mark = panel->findChild<QLabel *>(QStringLiteral("outboundMark"));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->text(), QString::fromUtf8(text));
    }
}

namespace {

// The figures drawn in a cell's picture, from left to right: the boxes of the columns that hold
// pixels far from the cell's background (read inside its top-left corner), leaving out a 3-pixel
// edge where the focus frame is drawn.
QList<QRect> figuresIn(const QImage &cell)
{
    const QColor bg = cell.pixelColor(4, 4);
    auto ink = [&](int x, int y) {
        const QColor c = cell.pixelColor(x, y);
        return std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 50;
    };
    QList<QRect> figures;
    QRect open;
    for (int x = 3; x < cell.width() - 3; ++x) {
        QRect column;
        for (int y = 3; y < cell.height() - 3; ++y)
            if (ink(x, y))
                column |= QRect(x, y, 1, 1);
        if (!column.isNull() && !open.isNull() && x - open.right() <= 3)
            open |= column;
        else if (!column.isNull()) {
            if (!open.isNull())
                figures << open;
            open = column;
        }
    }
    if (!open.isNull())
        figures << open;
    return figures;
}

} // namespace

// A digit typed into the chosen cell replaces what the cell showed: the cell being typed in shows
// the new digit alone, as the same digit typed into an empty cell does, on the X display too (the
// two digits were seen over each other there), in the program's look, whose fields are
// transparent. The editor covers the figure; the stock beside it stays in sight.
TEST_F(PanelTest, ADigitTypedIntoACellIsDrawnAlone)
{
    ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
    for (const int stockType : {-1, 0}) {
        SCOPED_TRACE(stockType < 0 ? "no stock shown" : "the stock shown");
        GoodsEntryPanelArgs args;
        args.inputStockType = stockType;
        open(std::move(args));
        ASSERT_EQ(current().data().toString(), "2");
        QAbstractItemView *view = table();
        const QRect cellRect = view->visualRect(current());
        auto cellImage = [&] {
            QCoreApplication::processEvents();
            return view->viewport()->grab(cellRect).toImage();
        };
        auto editor = [&]() -> QWidget * {
            QWidget *focus = QApplication::focusWidget();
            return focus && focus->objectName() == QLatin1String("quantityEditor") ? focus : nullptr;
        };
        const QImage before = cellImage();
        before.save(testsupport::outputDir() + QStringLiteral("/entry_panel_cell_%1.png").arg(stockType < 0 ? "plain" : "stock"));
        const QList<QRect> shown = figuresIn(before);
        ASSERT_EQ(shown.size(), stockType < 0 ? 1 : 2) << "the quantity 2, and the stock 8 at its left";
        type("7");
        ASSERT_NE(editor(), nullptr);
        const QRect editorRect = editor()->geometry().translated(-cellRect.topLeft());
        EXPECT_TRUE(editorRect.contains(shown.last())) << "the figure lies outside the editor";
        if (stockType >= 0) {
            EXPECT_FALSE(editorRect.intersects(shown.first())) << "the editor covers the stock";
        }
        const QImage overOld = cellImage();
        // The typed digit and, where it is shown, the stock: nothing of the old figure.
        EXPECT_EQ(figuresIn(overOld).size(), shown.size());
        key(Qt::Key_Escape);
        key(Qt::Key_Delete);
        ASSERT_EQ(current().data().toString(), "");
        type("7");
        ASSERT_NE(editor(), nullptr);
        const QImage overEmpty = cellImage();
        key(Qt::Key_Escape);
        EXPECT_EQ(overOld, overEmpty) << "the old figure shows under the typed one";
        overOld.save(testsupport::outputDir() + QStringLiteral("/entry_panel_typed_cell_%1.png").arg(stockType < 0 ? "plain" : "stock"));
    }
}
