// The goods entry panel of a new sale outbound against the sandbox, typed into as a clerk does:
// the stock of each colour and size as the server sends it with the goods, figures a quantity
// cannot be refused where they are typed or pasted with the reason (nothing committed, the panel
// kept open), and at 420 px the steppers: a click selects the figure, Enter and Tab move on, the
// colour's tag counts along.
#include "common/batch_dialog.h"
#include "common/focus_checks.h"
#include "common/bill_editor_test_helpers.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/common/one_goods_views.h"
#include "pages/client/report/retail/one_goods_stock_v2_page.h"
#include "common/widget_test.h"
#include "common/typed_values.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/bill/bill_load_failure.h"
#include "widgets/bill/goods_entry_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

class OutboundEntryPanelTest : public BillEditorTest
{
protected:
    std::unique_ptr<BillGoodsEditorPage> page;

    void SetUp() override
    {
        startSignedIn();
        GoodsEntryPanelView::install();
        // Demo goods 3 (LY25003 牛津纺长袖衬衫): 白色 浅蓝 藏青 x S M L XL, 234 in 总仓.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "default_warehouse_id": "1", "default_warehouse_name": "总仓",
            "default_customer_id": "1", "default_customer_name": "杭州衣尚服饰店"})");
        sandbox().setOption("sale_outbound_input_stock_type", "stock");
    }
    void TearDown() override
    {
        page.reset();
        GoodsEntryPanel::install({});
        BillEditorTest::TearDown();
    }

    // A new outbound at this width that opens the entry panel of goods 3 at once.
    GoodsEntryPanelView *openPanel(int width)
    {
        page = openEditor(createSaleOutboundDetailPage(false), QStringLiteral("/client_sale_outbound_detail"), nullptr, width,
                          Row::parse(R"({"doSelectGoods": true, "goods_id": "3"})"));
        QApplication::setActiveWindow(page.get());
        GoodsEntryPanelView *panel = nullptr;
        if (!waitFor([&] { return (panel = page->findChild<GoodsEntryPanelView *>()) && panel->isVisible(); }))
            return nullptr;
        testsupport::spin(50);
        return panel;
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    // The batch dialog of the whole table, opened from the fills menu of the panel's first cell
    // (the Menu key) and its 批量修改所有数据, with the operation at `index` chosen; none (after a
    // failed expectation) when it does not come.
    std::optional<batchdialog::Shown> openTableBatch(GoodsEntryPanelView *panel, WidgetDialogs &widgets, int index = 0,
                                                     const char *name = nullptr)
    {
        // (Offscreen, a menu closed leaves no window active, as no display would.)
        QApplication::setActiveWindow(page.get());
        auto *view = static_cast<GoodsEntryTableView *>(panel->table());
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 1));
        QTest::keyClick(view, Qt::Key_Menu);
        if (!waitFor([&] { return view->shownMenu && view->shownMenu->isVisible(); })) {
            ADD_FAILURE() << "no menu";
            return std::nullopt;
        }
        QAction *all = nullptr;
        for (QAction *a : view->shownMenu->actions())
            if (a->text() == QStringLiteral("批量修改所有数据"))
                all = a;
        if (!all) {
            ADD_FAILURE() << "no 批量修改所有数据";
            return std::nullopt;
        }
        QTest::mouseClick(view->shownMenu, Qt::LeftButton, {}, view->shownMenu->actionGeometry(all).center());
        std::optional<batchdialog::Shown> d = batchdialog::waitShown(widgets);
        if (!d) {
            ADD_FAILURE() << "no batch dialog: focus " << focuscheck::chainOf(QApplication::focusWidget()).toStdString();
            return std::nullopt;
        }
        if (index > 0 && !batchdialog::choose(*d, index, QString::fromUtf8(name))) {
            ADD_FAILURE() << "could not choose " << name << ", shows " << d->item->text().toStdString();
            return std::nullopt;
        }
        return d;
    }
    // 保存 with the recorded dialogs back, nothing paid: 确定 to the question; true once saved.
    bool saveUnpaid()
    {
        Dialogs::install(&dialogs);
        dialogs.script(DialogAnswer::okay());
        if (!waitFor([&] { return page->actionButton(QStringLiteral("save")) != nullptr; }))
            return false;
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
        const bool saved = waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable; });
        if (!saved)
            ADD_FAILURE() << overlay.toasts().join(',').toStdString();
        return saved;
    }
    qint64 lineQuantity()
    {
        qint64 n = 0;
        if (const Row *line = page->state()->goods.lines().entry(QStringLiteral("3")))
            for (const Row &r : rowValue(*line, "detail"))
                n += rowInt(r, "quantity");
        return n;
    }
};

struct Refused {
    const char *typed;
    const char *reason;
};
// Each once cut into another figure ("2.5" became 25, "1e12" 112, 13 digits 9, "abc" nothing).
const Refused kRefused[] = {
    {"2.5", "数量只能是整数，“2.5”有小数"},
    {"1e12", "“1e12”不是数量，只能输入整数"},
    {"1234567890123", "数量最多9位数"},
    {"abc", "“abc”不是数量，只能输入整数"},
};

} // namespace

TEST_F(OutboundEntryPanelTest, TheTableShowsEachSizesStockAndRefusesWhatIsNoQuantity)
{
    GoodsEntryPanelView *panel = openPanel(1400);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->table()->isVisible()) << "the table on a wide window";
    const auto reqs = sandbox().requests("goods.get");
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs.back().jsonBody()["extra"].value("show_stock", false), true);
    // 总仓's stock of each colour and size (the shirt has S-XL of its group), as the stock check
    // reads it: 白色 87, 浅蓝 78, 藏青 69.
    const char *const stocks[3][4] = {{"27", "9", "20", "31"}, {"32", "14", "25", "7"}, {"8", "19", "30", "12"}};
    QAbstractItemModel *cells = panel->table()->model();
    ASSERT_EQ(cells->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(cells->index(r, c).data(GoodsEntryTableModel::StockRole).toString(), stocks[r][c - 1]) << r << "," << c;
    EXPECT_EQ(cells->index(0, 0).data().toString(), "白色 87");

    QAbstractItemView *table = panel->table();
    table->setFocus();
    for (const Refused &c : kRefused) {
        SCOPED_TRACE(c.typed);
        table->setCurrentIndex(cells->index(0, 2)); // 白色 M
        // The first key opens the cell's editor, the rest go into it.
        const QString typed = QString::fromLatin1(c.typed);
        QTest::keyClicks(focus(), typed.left(1));
        QPointer<QLineEdit> edit = qobject_cast<QLineEdit *>(focus());
        ASSERT_TRUE(edit);
        QTest::keyClicks(edit, typed.mid(1));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << "shown as typed";
        EXPECT_TRUE(panel->refusalLabel()->isVisible());
        EXPECT_EQ(panel->refusalLabel()->text(), QString::fromUtf8(c.reason));
        // Enter and Tab keep it in its cell; 确认 keeps the panel open.
        QTest::keyClick(edit, Qt::Key_Return);
        testsupport::spin(5);
        ASSERT_TRUE(edit) << "Enter keeps the editor";
        QTest::keyClick(edit, Qt::Key_Tab);
        testsupport::spin(5);
        ASSERT_TRUE(edit) << "Tab keeps the editor";
        EXPECT_EQ(focus(), edit.data());
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        testsupport::spin(20);
        EXPECT_TRUE(panel->isVisible());
        ASSERT_TRUE(edit);
        EXPECT_EQ(focus(), edit.data()) << "back to the refused figure";
        EXPECT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("M")), 0);
        // Escape drops it and the word with it.
        ASSERT_TRUE(edit);
        QTest::keyClick(edit, Qt::Key_Escape);
        testsupport::spin(5);
        EXPECT_FALSE(panel->refusalLabel()->isVisible());
        EXPECT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("M")), 0);
    }
    EXPECT_EQ(lineQuantity(), 0) << "nothing reached the bill";

    // A paste is judged whole as well.
    QApplication::clipboard()->setText(QStringLiteral("2.5"));
    table->setCurrentIndex(cells->index(0, 2));
    QTest::keyClick(table, Qt::Key_Return);
    QPointer<QLineEdit> edit = qobject_cast<QLineEdit *>(focus());
    ASSERT_TRUE(edit);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "2.5");
    EXPECT_EQ(panel->refusalLabel()->text(), "数量只能是整数，“2.5”有小数");
    // Mended, it counts as typed: 12 pieces at M.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12"));
    EXPECT_FALSE(panel->refusalLabel()->isVisible());
    QTest::keyClick(edit, Qt::Key_Return);
    testsupport::spin(5);
    EXPECT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("M")), 12);
    testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_entry_panel_1400"));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return lineQuantity() == 12; }));
}

TEST_F(OutboundEntryPanelTest, At420TheSteppersTakeTypingAndEnterAndTabMoveToTheNextSize)
{
    GoodsEntryPanelView *panel = openPanel(420);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->buttonLayout()->isVisible()) << "the steppers on a phone-wide window";
    auto stepper = [&](const char *size) {
        return panel->buttonLayout()->findChild<QSpinBox *>(QStringLiteral("sizeStepper_") + QLatin1String(size));
    };
    auto stock = [&](const char *size) {
        auto *l = panel->buttonLayout()->findChild<QLabel *>(QStringLiteral("sizeStock_") + QLatin1String(size));
        return l ? l->text() : QString();
    };
    auto tag = [&](const char *color) {
        auto *b = panel->buttonLayout()->findChild<QPushButton *>(QStringLiteral("colorTag_") + QLatin1String(color));
        return b ? b->text() : QString();
    };
    ASSERT_TRUE(stepper("S"));
    EXPECT_EQ(stock("S"), "27");
    EXPECT_EQ(stock("XL"), "31");
    EXPECT_FALSE(stepper("XXL")) << "a size of the group the shirt does not carry";

    // A click anywhere in the S stepper: its 0 is selected, so 5 is 5, not 05.
    QSpinBox *s = stepper("S");
    QTest::mouseClick(s->findChild<QLineEdit *>(), Qt::LeftButton, {}, QPoint(s->width() - 40, s->height() / 2));
    testsupport::spin(20);
    QTest::keyClicks(focus(), QStringLiteral("5"));
    EXPECT_EQ(s->text(), "5");
    QTest::keyClick(focus(), Qt::Key_Tab);
    testsupport::spin(20);
    ASSERT_EQ(focus(), stepper("M")) << "Tab: the next size";
    QTest::keyClicks(focus(), QStringLiteral("4"));
    QTest::keyClick(focus(), Qt::Key_Return);
    testsupport::spin(20);
    ASSERT_EQ(focus(), stepper("L")) << "Enter: the next size";
    EXPECT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("S")), 5);
    EXPECT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("M")), 4);
    EXPECT_EQ(tag("2"), "白色 (9)") << "the colour's count follows";
    EXPECT_TRUE(panel->totalsLabel()->text().startsWith(QStringLiteral("数量: 9 "))) << panel->totalsLabel()->text().toStdString();

    // A figure the stepper cannot take is refused with its reason, not cut into another.
    for (const Refused &c : kRefused) {
        SCOPED_TRACE(c.typed);
        QTest::keyClicks(focus(), QString::fromLatin1(c.typed));
        EXPECT_EQ(stepper("L")->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(panel->refusalLabel()->text(), QString::fromUtf8(c.reason));
        QTest::keyClick(focus(), Qt::Key_Return);
        testsupport::spin(20);
        EXPECT_EQ(focus(), stepper("L")) << "Enter stays on it";
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        testsupport::spin(20);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("L")), 0);
        stepper("L")->setFocus();
        stepper("L")->selectAll();
    }
    QTest::keyClicks(focus(), QStringLiteral("1"));
    EXPECT_FALSE(panel->refusalLabel()->isVisible());
    // Enter through the last size (XL) goes on to the next colour's first.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(focus(), Qt::Key_Return);
        testsupport::spin(20);
    }
    ASSERT_TRUE(waitFor([&] { return stepper("S") && focus() == stepper("S") && tag("2") == "白色 (10)"; }));
    QTest::keyClicks(focus(), QStringLiteral("3"));
    QTest::keyClick(focus(), Qt::Key_Return);
    testsupport::spin(20);
    EXPECT_EQ(panel->model().quantity(QStringLiteral("6"), QStringLiteral("S")), 3);
    EXPECT_EQ(tag("6"), "浅蓝 (3)");
    testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_entry_panel_420"));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return lineQuantity() == 13; }));
}

// 库存 in the panel's title: the stock page of the panel's goods comes above the panel (the sheet
// steps aside while it is shown) and the panel comes back with the 12 pieces typed and the cursor
// where it was; the page answers for that goods.
TEST_F(OutboundEntryPanelTest, TheStockLinkShowsThePanelsGoodsAboveThePanelAndKeepsWhatWasTyped)
{
    GoodsEntryPanelView *panel = openPanel(1400);
    ASSERT_TRUE(panel);
    QAbstractItemView *table = panel->table();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 2));
    QTest::keyClicks(focus(), QStringLiteral("1"));
    QTest::keyClicks(focus(), QStringLiteral("2"));
    QTest::keyClick(focus(), Qt::Key_Return);
    testsupport::spin(5);
    ASSERT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("M")), 12);
    QWidget *before = focus();

    std::optional<bool> panelShownMeanwhile;
    nav.onPush = [&](const RecordingNavigator::Call &) { panelShownMeanwhile = panel->isVisible(); };
    uitest::click(panel->stockLink());
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    nav.onPush = nullptr;
    const RecordingNavigator::Call call = nav.calls().back();
    EXPECT_EQ(call.route, "/client_rpt_one_goods_stock_v2");
    EXPECT_EQ(call.args, Row::parse(R"({"goods_id": "3", "goods_code": "LY25003", "goods_name": "牛津纺长袖衬衫"})"));
    EXPECT_EQ(panelShownMeanwhile, std::optional<bool>(false)) << "nothing of the panel over the stock page";
    ASSERT_TRUE(waitFor([&] { return panel->isVisible(); })) << "back with the panel";
    EXPECT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("M")), 12);
    EXPECT_SOON_EQ(focus(), before);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return lineQuantity() == 12; }));

    // The page those arguments open shows goods 3: its 234 pieces.
    RptOneGoodsStockV2Page stock;
    stock.resize(1400, 720);
    stock.setRoute(call.route, call.args);
    stock.show();
    stock.onReady();
    ASSERT_TRUE(waitFor([&] { return stock.titleLabel()->text() == "LY25003 牛津纺长袖衬衫" && stock.stockList()
                                     && !stock.stockList()->state()->isLoading()
                                     && !stock.stockList()->state()->groups().empty(); }));
    double total = 0;
    for (const Row &g : stock.stockList()->state()->groups())
        total += g["stock"].get<double>();
    EXPECT_EQ(total, 234.0); // all of it in 总仓
}

// 开单 with the server down: the new bill that could not be set up says so where the bill would
// be, in the program's words, with 重试 (and F5); once the server is back the retry sets the bill
// up whole.
TEST_F(OutboundEntryPanelTest, ANewBillWhoseSetUpFailedShowsTheFailureInPlaceWithARetry)
{
    sandbox().setDown(sandbox::Server::Client, true);
    page = openEditor(createSaleOutboundDetailPage(false), QStringLiteral("/client_sale_outbound_detail"), nullptr, 1400);
    QApplication::setActiveWindow(page.get());
    BillLoadFailure *failure = page->loadFailure();
    ASSERT_TRUE(waitFor([&] { return failure->shown() && failure->view()->isVisible(); }));
    const QString said = failure->view()->failure();
    EXPECT_TRUE(said.startsWith(QStringLiteral("无法连接到服务器。\n原因："))) << said.toStdString();
    EXPECT_TRUE(overlay.toasts().contains(said)) << "the same words as the toast";
    EXPECT_TRUE(failure->view()->button()->isVisible());
    EXPECT_SOON_EQ(QApplication::focusWidget(), failure->view()->button());
    EXPECT_EQ(page->actionButton("save"), nullptr);
    EXPECT_FALSE(page->state()->editable);
    // Standing in the whole body under the app bar.
    const QRect shown(failure->view()->mapTo(page.get(), QPoint(0, 0)), failure->view()->size());
    EXPECT_EQ(shown.bottom(), page->height() - 1);
    EXPECT_GE(shown.y(), page->appBar()->geometry().bottom());
    testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_setup_failed_1400"));

    // Still down: the retry fails again, in place.
    const size_t before = sandbox().requests().size();
    overlay.clear();
    QTest::keyClick(failure->view()->button(), Qt::Key_F5);
    // The retry has ended once it says so again: a tap while it runs belongs to it.
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(said) && !page->rebuildPending(); }));
    EXPECT_TRUE(failure->shown() && failure->view()->isVisible());
    sandbox().setDown(sandbox::Server::Client, false);
    uitest::click(failure->view()->button());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->actionButton("save") != nullptr; }));
    EXPECT_FALSE(failure->shown());
    EXPECT_EQ(rowText(page->state()->dataItem, "warehouse_name"), "总仓");
    EXPECT_GT(sandbox().requests().size(), before);
}

// The price (✎) reads what is typed as every price field does: each value typed into the real
// price dialog either becomes the price the panel shows and counts (the amount is that price times
// the pieces, to the cent) or is said wrong under the field, the dialog staying open and the price
// as it was ("abc" once became ¥0.00, "1e12" a price, -12.345 an amount from a price shown as -12.35).
TEST_F(OutboundEntryPanelTest, ThePriceIsTakenAsTypedOrRefusedInItsDialog)
{
    GoodsEntryPanelView *panel = openPanel(1400);
    ASSERT_TRUE(panel);
    auto *widgets = new WidgetDialogs(page.get()); // goes with the page
    Dialogs::install(widgets);
    // Two white M.
    QAbstractItemModel *cells = panel->table()->model();
    panel->table()->setFocus();
    panel->table()->setCurrentIndex(cells->index(0, 2));
    QTest::keyClicks(focus(), QStringLiteral("2"));
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return panel->model().totalQuantity() == 2; }));
    auto *pencil = panel->findChild<QToolButton *>(QStringLiteral("editPrice"));
    ASSERT_NE(pencil, nullptr);
    QString price = panel->priceLabel()->text();
    QString totals = panel->totalsLabel()->text();
    // The panel's own sheet, under the price dialog.
    DialogSheet *under = widgets->topSheet();
    for (const typedvalues::Typed &t : typedvalues::kTyped) {
        SCOPED_TRACE(t.text);
        QTest::mouseClick(pencil, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet()->titleLabel()->text() == QStringLiteral("输入新价格"); }));
        DialogSheet *sheet = widgets->topSheet();
        auto *edit = sheet->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(t.text));
        EXPECT_EQ(edit->text(), QString::fromUtf8(t.text));
        auto *reason = sheet->findChild<QLabel *>(QStringLiteral("inputRefusal"));
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->isVisibleTo(sheet), !typedvalues::taken(t.price));
        EXPECT_EQ(reason->text(), typedvalues::reason(t.price));
        QTest::keyClick(edit, Qt::Key_Return);
        if (!typedvalues::taken(t.price)) {
            testsupport::spin(50);
            EXPECT_EQ(widgets->topSheet(), sheet) << "the dialog stays open";
            EXPECT_EQ(panel->priceLabel()->text(), price);
            EXPECT_EQ(panel->totalsLabel()->text(), totals);
            testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_entry_panel_price_refused"));
            QTest::keyClick(edit, Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == under; }));
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == under; }));
        // The price as typed, to the cent, and two pieces of it.
        const QString figure = typedvalues::figure(t.price);
        const QString cents = figure == "12.5" ? QStringLiteral("12.50") : QStringLiteral("500.00");
        const QString amount = figure == "12.5" ? QStringLiteral("25.00") : QStringLiteral("1000.00");
        EXPECT_EQ(panel->priceLabel()->text(), QStringLiteral("¥") + cents);
        EXPECT_EQ(panel->totalsLabel()->text(), QStringLiteral("数量: 2    金额: ¥ ") + amount);
        price = panel->priceLabel()->text();
        totals = panel->totalsLabel()->text();
    }
    // The line the panel hands back carries the last price taken.
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return lineQuantity() == 2; }));
    EXPECT_EQ(rowDecimal(*page->state()->goods.lines().entry(QStringLiteral("3")), "price"), Decimal(500));

    // Saved (nothing paid: 确定 to the question), the server holds that price for the line.
    ASSERT_TRUE(saveUnpaid());
    const sandbox::json stored = sandbox().rows("sale_outbound").back();
    ASSERT_EQ(stored["detail"].size(), 1u) << stored.dump();
    EXPECT_EQ(stored["detail"][0]["price"], 500) << stored["detail"].dump();
}

// The table's 批量修改所有数据 typed into its real dialog: "1e2" is no quantity (a key filter once
// made it 12 in every size), nor "2.5" or ten digits; each is said under the field and fills
// nothing. 2 fills every size, and the saved bill holds 2 of each.
TEST_F(OutboundEntryPanelTest, TheBatchDialogOfTheTableRefusesWhatIsNoWholeNumberUnderItsField)
{
    GoodsEntryPanelView *panel = openPanel(1400);
    ASSERT_TRUE(panel);
    auto *widgets = new WidgetDialogs(page.get()); // goes with the page
    Dialogs::install(widgets);
    DialogSheet *under = widgets->topSheet();
    const std::optional<batchdialog::Shown> d = openTableBatch(panel, *widgets);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->item->text(), QStringLiteral("批量修改数量"));
    const std::pair<const char *, const char *> refused[] = {{"1e2", "“1e2”不是数字，只能输入整数"},
                                                             {"2.5", "数字只能是整数，“2.5”有小数"},
                                                             {"1234567890", "数字最多9位数"}};
    for (const auto &[typed, why] : refused) {
        SCOPED_TRACE(typed);
        ASSERT_NO_FATAL_FAILURE(batchdialog::expectRefused(*widgets, *d, typed, why));
        EXPECT_EQ(panel->model().totalQuantity(), 0) << "nothing filled";
    }
    testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_entry_panel_batch_refused"));
    batchdialog::typeOver(*d, QStringLiteral("2"));
    EXPECT_FALSE(d->reason->isVisibleTo(d->sheet));
    QTest::mouseClick(d->sheet->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == under; }));
    // Three colours by four sizes, two of each.
    ASSERT_TRUE(waitFor([&] { return panel->model().totalQuantity() == 24; }));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return lineQuantity() == 24; }));

    ASSERT_TRUE(saveUnpaid());
    const sandbox::json stored = sandbox().rows("sale_outbound").back();
    ASSERT_EQ(stored["detail"].size(), 1u) << stored["detail"].dump();
    ASSERT_EQ(stored["detail"][0]["detail"].size(), 12u) << stored["detail"].dump();
    for (const sandbox::json &r : stored["detail"][0]["detail"])
        EXPECT_EQ(r["quantity"], 2) << r.dump();
}

// 批量除数 refuses 0 under its field (it once set every quantity to 0 without a word), and 批量倍数
// and 批量增加数量 refuse what would carry a quantity past its nine digits; neither changes a
// quantity. What they take is applied: 6 in every cell halved to 3.
TEST_F(OutboundEntryPanelTest, TheBatchDialogRefusesADivisorOf0AndWhatPassesTheQuantitysDigits)
{
    GoodsEntryPanelView *panel = openPanel(1400);
    ASSERT_TRUE(panel);
    auto *widgets = new WidgetDialogs(page.get()); // goes with the page
    Dialogs::install(widgets);
    DialogSheet *under = widgets->topSheet();
    const auto openBatch = [&](int index, const char *name) { return openTableBatch(panel, *widgets, index, name); };
    const auto apply = [&](const batchdialog::Shown &d, const char *typed) {
        batchdialog::typeOver(d, QString::fromUtf8(typed));
        EXPECT_FALSE(d.reason->isVisibleTo(d.sheet)) << d.reason->text().toStdString();
        QTest::mouseClick(d.sheet->okButton(), Qt::LeftButton);
        return waitFor([&] { return widgets->topSheet() == under; });
    };
    // Three colours by four sizes, 6 of each.
    std::optional<batchdialog::Shown> d = openBatch(0, "批量修改数量");
    ASSERT_TRUE(d);
    ASSERT_TRUE(apply(*d, "6"));
    ASSERT_TRUE(waitFor([&] { return panel->model().totalQuantity() == 72; }));

    struct Refused {
        int index;
        const char *item;
        const char *typed;
        const char *why;
    };
    const Refused refused[] = {
        {4, "批量除数", "0", "除数不能为0"},
        {4, "批量除数", "00", "除数不能为0"},
        {3, "批量倍数", "166666667", "倍数不能大于166666666，数量最多9位数"},
        {3, "批量倍数", "-166666667", "倍数不能小于-166666666，数量最多9位数"},
        {1, "批量增加数量", "999999994", "数字不能大于999999993，数量最多9位数"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(std::string(r.item) + " " + r.typed);
        d = openBatch(r.index, r.item);
        ASSERT_TRUE(d);
        ASSERT_NO_FATAL_FAILURE(batchdialog::expectRefused(*widgets, *d, r.typed, r.why));
        EXPECT_EQ(panel->model().totalQuantity(), 72) << "nothing filled";
        if (r.index == 4 && std::string(r.typed) == "0")
            testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_entry_panel_batch_divisor_0"));
        QTest::mouseClick(d->sheet->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == under; }));
    }
    d = openBatch(4, "批量除数");
    ASSERT_TRUE(d);
    ASSERT_TRUE(apply(*d, "2"));
    ASSERT_TRUE(waitFor([&] { return panel->model().totalQuantity() == 36; }));
    d = openBatch(3, "批量倍数");
    ASSERT_TRUE(d);
    ASSERT_TRUE(apply(*d, "333333333"));
    ASSERT_TRUE(waitFor([&] { return panel->model().totalQuantity() == 12 * 999999999LL; }));
}
