// What a clerk types on a new wholesale outbound, at a wide window, as she types it: a discount over
// every line (批量修改), quantities in the entry panel's sizes table, a price in its price dialog,
// two pay ways, an express fee and a round-off. Saved, reopened and previewed; the saved draft
// edited (a quantity, a pay way, the round-off), saved, reopened and previewed again; then audited,
// when 收尾款 offers the rest. Every figure is the one typed, read on the screen and in what the
// server stored; the money follows the outbound's formulas, written out below:
//   goods amount = the sum of quantity x price of the lines
//   receivable (应收, 本单应收) = goods amount + express fee
//   received (实收, 本单实收) = the sum of the regular pay ways (not 快递费, not 抹零)
//   owed = goods amount + express fee - received - round-off: over the credit when the customer's
//          balance less it is below 0; the balance is set to the first bill's owed figure, so a cent
//          of round-off less tips the strip's 是否超信用额 from 否 to 是
//   current receivable (当前应收) = the customer's earlier balance (上单结余) + receivable - received
//   rest to collect (收尾款) = goods amount - (received + round-off)
#include "common/bill_round_trip.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "widgets/bill/goods_entry_panel.h"
#include "common/batch_dialog.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QScopeGuard>

namespace {

// The pay-way inputs in the order the page lists them: the demo's four pay ways, then the express
// fee and the round-off.
const QStringList kPayWayNames = {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("支付宝"),
                                  QStringLiteral("银行卡"), QStringLiteral("快递费"), QStringLiteral("抹零")};
constexpr int kExpress = 4;
constexpr int kChange = 5;
// The demo's pay-way ids of the inputs (the express fee and the round-off have the page's own).
const char *const kPayWayIds[] = {"1", "2", "3", "4", "-express-", "-change-"};

// The customer's credit for the test: a limit, her earlier balance and what is left of the limit.
const char kCredit[] = R"({"credit_total": 1000, "amount": 100, "balance": 23})";

Decimal dec(const QString &text)
{
    return text.isEmpty() ? Decimal() : *Decimal::parse(QStringView(text));
}

class OutboundTypedRoundTripTest : public BillRoundTripTest
{
protected:
    void SetUp() override
    {
        BillRoundTripTest::SetUp();
        GoodsEntryPanelView::install();
        sandbox().setConfig("customer.credit", sandbox::json::parse(kCredit));
    }
    void TearDown() override
    {
        GoodsEntryPanel::install({});
        BillRoundTripTest::TearDown();
    }

    // 批量修改折扣 through the real dialog, typed as a clerk types: the refused texts first, each
    // leaving the dialog open and every line's price as it was, then `discount`.
    void typeBatchDiscount(BillGoodsEditorPage *page, const QString &discount, bool *done)
    {
        *done = false;
        const auto prices = [page] {
            QStringList out;
            const GoodsLines &lines = page->state()->goods.lines();
            for (int i = 0; i < lines.size(); ++i)
                out << rowText(lines.entryAt(i), "price");
            return out;
        };
        const QStringList before = prices();
        WidgetDialogs sheets(page);
        Dialogs::install(&sheets);
        const auto restore = qScopeGuard([this] { Dialogs::install(&dialogs); });
        Util::debounceReset();
        QTest::mouseClick(page->toolButton(QStringLiteral("batchEdit")), Qt::LeftButton);
        const std::optional<batchdialog::Shown> d = batchdialog::waitShown(sheets);
        ASSERT_TRUE(d);
        ASSERT_TRUE(batchdialog::choose(*d, 1, QStringLiteral("批量修改折扣")));
        for (const auto &[typed, why] : batchdialog::kRefusedFigures) {
            SCOPED_TRACE(typed);
            ASSERT_NO_FATAL_FAILURE(batchdialog::expectRefused(sheets, *d, typed, why));
            EXPECT_EQ(prices(), before) << "no line changed";
        }
        batchdialog::typeOver(*d, discount);
        EXPECT_FALSE(d->reason->isVisibleTo(d->sheet));
        QTest::mouseClick(d->sheet->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return sheets.topSheet() == nullptr; }));
        // (Offscreen has no window manager to give the window back its activation after the menu.)
        QApplication::setActiveWindow(page->window());
        *done = true;
    }
    bool typeBatchDiscount(BillGoodsEditorPage *page, const QString &discount)
    {
        bool done = false;
        typeBatchDiscount(page, discount, &done);
        return done;
    }

    // A bill as the test states it: its lines and the pay-way inputs as typed.
    struct Typed {
        std::vector<StatedLine> lines;
        QStringList payWays;

        Decimal goods() const
        {
            Decimal sum;
            for (const StatedLine &l : lines)
                sum += dec(l.price) * Decimal(l.quantity);
            return sum;
        }
        qint64 pieces() const
        {
            qint64 n = 0;
            for (const StatedLine &l : lines)
                n += l.quantity;
            return n;
        }
        Decimal express() const { return dec(payWays[kExpress]); }
        Decimal change() const { return dec(payWays[kChange]); }
        Decimal received() const
        {
            Decimal sum;
            for (int i = 0; i < kExpress; ++i)
                sum += dec(payWays[i]);
            return sum;
        }
        Decimal receivable() const { return goods() + express(); }
        Decimal owed() const { return goods() + express() - received() - change(); }
        Decimal rest() const { return goods() - (received() + change()); }
    };

    const RoundTripKind k{.kind = QStringLiteral("sale_outbound"),
                          .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}};

    static SaleOutboundDetailPage *outbound(BillGoodsEditorPage *page) { return static_cast<SaleOutboundDetailPage *>(page); }

    // The credit strip's cells, "title value" each.
    static QStringList strip(BillGoodsEditorPage *page)
    {
        QStringList cells;
        for (int i = 0; i < 6; ++i)
            if (const auto *cell = outbound(page)->creditStrip()->findChild<QLabel *>(QStringLiteral("credit_%1").arg(i)))
                cells << cell->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        return cells;
    }
    static QStringList expectedStrip(const Typed &t, const Decimal &balance)
    {
        const Decimal earlier(100);
        return {QStringLiteral("信用额度 1000"), QStringLiteral("上单结余 100"), QStringLiteral("本单应收 ") + t.receivable().toString(),
                QStringLiteral("本单实收 ") + t.received().toString(),
                QStringLiteral("当前应收 ") + (earlier + t.receivable() - t.received()).toString(),
                QStringLiteral("是否超信用额 ") + (balance - t.owed() < Decimal() ? QStringLiteral("是") : QStringLiteral("否"))};
    }

    static void typeInto(QLineEdit *input, const QString &text)
    {
        input->setFocus();
        input->selectAll();
        if (text.isEmpty())
            QTest::keyClick(input, Qt::Key_Delete);
        else
            QTest::keyClicks(input, text);
    }
    // The clerk types the pay ways that differ from what the inputs hold.
    static void typePayWays(BillGoodsEditorPage *page, const QStringList &payWays)
    {
        for (int i = 0; i < payWays.size(); ++i)
            if (outbound(page)->payWayInput(i)->text() != payWays[i])
                typeInto(outbound(page)->payWayInput(i), payWays[i]);
    }

    // A tap on the line of the goods in the grid opens its entry panel.
    GoodsEntryPanelView *openPanelOf(BillGoodsEditorPage *page, const QString &goodsId)
    {
        page->rebuildNow();
        DataGridView *grid = page->goodsGrid()->grid();
        const Rows &rows = page->goodsGrid()->rows();
        int gridRow = -1;
        for (int r = 0; gridRow < 0 && r < grid->source()->gridRowCount(); ++r) {
            const int row = grid->source()->rowIndexAt(r);
            if (row >= 0 && row < int(rows.size()) && rowText(rows[size_t(row)], "goods_id") == goodsId)
                gridRow = r;
        }
        if (gridRow < 0) {
            ADD_FAILURE() << "no row of goods " << goodsId.toStdString();
            return nullptr;
        }
        const int column = 2;
        QWidget *viewport = grid->partView(grid->partOf(column))->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(grid, grid->cellRect(gridRow, column).center()));
        GoodsEntryPanelView *panel = nullptr;
        if (!waitFor([&] { return (panel = page->findChild<GoodsEntryPanelView *>()) && panel->isVisible(); }))
            ADD_FAILURE() << "no entry panel for goods " << goodsId.toStdString();
        return panel;
    }
    // Types the pieces of a colour and size into the panel's table (its row of the colour, its
    // column of the size).
    static void typeQuantity(GoodsEntryPanelView *panel, const QString &colour, const QString &size, const QString &typed)
    {
        QAbstractItemModel *cells = panel->table()->model();
        int row = -1, column = -1;
        for (int r = 0; r < cells->rowCount(); ++r)
            if (cells->index(r, 0).data().toString().startsWith(colour))
                row = r;
        for (int c = 1; c < cells->columnCount(); ++c)
            if (cells->headerData(c, Qt::Horizontal).toString() == size)
                column = c;
        ASSERT_TRUE(row >= 0 && column >= 0) << colour.toStdString() << "/" << size.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel->window()));
        panel->table()->setFocus();
        panel->table()->setCurrentIndex(cells->index(row, column));
        // The first key opens the cell's editor, which takes the rest and Enter.
        QTest::keyClicks(panel->table(), typed.left(1));
        const QPointer<QWidget> editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != panel->table()) << "no editor in the cell";
        QTest::keyClicks(editor, typed.mid(1));
        // Enter commits the cell; its editor goes.
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !editor; }));
    }
    static qint64 piecesOf(BillGoodsEditorPage *page, const QString &goodsId)
    {
        qint64 n = 0;
        if (const Row *line = page->state()->goods.lines().entry(goodsId))
            for (const Row &r : rowValue(*line, "detail"))
                n += rowInt(r, "quantity");
        return n;
    }

    void save(BillGoodsEditorPage *page, const QStringList &questions)
    {
        dialogs.clear();
        for (int i = 0; i < questions.size(); ++i)
            dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        QTest::keyClick(page, Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable && !page->state()->loading; }))
            << overlay.toasts().join(QLatin1Char(',')).toStdString() << " " << dialogTexts().toStdString();
        EXPECT_EQ(dialogTexts().toStdString(), questions.join(QLatin1Char('|')).toStdString());
    }

    // The bill on the page shows what was typed, and so does the bill the server stored.
    void expectBill(BillGoodsEditorPage *page, const Typed &t)
    {
        EXPECT_EQ(shown(page, k).lines.join(QLatin1Char('|')).toStdString(), editorLines(t.lines).join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(figuresOf(page->totalsLabel()->text()),
                  figuresOf(QStringLiteral("数量：%1    金额：%2").arg(t.pieces()).arg(t.goods().toStringAsFixed(2))));
        QStringList inputs;
        for (int i = 0; i < kPayWayNames.size(); ++i)
            inputs << outbound(page)->payWayLabel(i)->text() + QLatin1Char('=') + outbound(page)->payWayInput(i)->text();
        QStringList typed;
        for (int i = 0; i < kPayWayNames.size(); ++i)
            typed << kPayWayNames[i] + QLatin1Char('=') + t.payWays[i];
        EXPECT_EQ(inputs.join(QLatin1Char('|')).toStdString(), typed.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(outbound(page)->receivableLabel()->text(), QStringLiteral("应收：") + t.receivable().toString());
        EXPECT_EQ(outbound(page)->receivedLabel()->text(), QStringLiteral("实收：") + t.received().toString());

        // Stored: the lines at their prices, the money lines that are not 0, the money received.
        const QString id = page->state()->id;
        QStringList storedLines, storedMoney;
        sandbox::json received;
        for (const sandbox::json &bill : sandbox().rows("sale_outbound")) {
            if (sandbox::jsonText(bill.value("id", sandbox::json())) != id.toStdString())
                continue;
            for (const sandbox::json &line : bill.value("detail", sandbox::json::array()))
                for (const sandbox::json &r : line.value("detail", sandbox::json::array()))
                    storedLines << QString::fromStdString(sandbox::jsonText(line.value("code", sandbox::json())) + " "
                                                          + sandbox::jsonText(r.value("color_name", sandbox::json())) + "/"
                                                          + sandbox::jsonText(r.value("size_name", sandbox::json())) + " x"
                                                          + sandbox::jsonText(r.value("quantity", sandbox::json())) + " @"
                                                          + sandbox::jsonText(line.value("price", sandbox::json())));
            for (const sandbox::json &pay : bill.value("pay_datas", sandbox::json::array()))
                storedMoney << QString::fromStdString(sandbox::jsonText(pay.value("id", sandbox::json())) + "="
                                                      + sandbox::jsonText(pay.value("amount", sandbox::json())));
            received = bill.value("received_money", sandbox::json());
        }
        QStringList typedLines, typedMoney;
        for (const StatedLine &l : t.lines)
            typedLines << QStringLiteral("%1 %2 x%3 @%4").arg(l.goods.section(QLatin1Char(' '), 0, 0), l.colourSize).arg(l.quantity).arg(l.price);
        for (int i = 0; i < kPayWayNames.size(); ++i)
            if (!t.payWays[i].isEmpty())
                typedMoney << QString::fromLatin1(kPayWayIds[i]) + QLatin1Char('=') + t.payWays[i];
        EXPECT_EQ(storedLines.join(QLatin1Char('|')).toStdString(), typedLines.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(storedMoney.join(QLatin1Char('|')).toStdString(), typedMoney.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(sandbox::jsonText(received), t.received().toString().toStdString());
    }

    // The saved bill opened again on its id, as its list opens it: it shows what was typed, and so
    // does its receipt.
    std::unique_ptr<BillGoodsEditorPage> reopen(const QString &id, const QString &code, const Typed &t, const QString &shot)
    {
        Row args = Row::object();
        args["id"] = toStd(id);
        auto page = openEditor(k, args);
        EXPECT_TRUE(waitFor([&] {
            return !page->state()->loading && rowText(page->state()->dataItem, "code") == code && pieces(page.get()) == t.pieces();
        }));
        expectBill(page.get(), t);
        testsupport::saveScreenshot(page.get(), shot + QStringLiteral("_editor"));
        expectReceipt(previewTexts(page.get(), shot), code, t.lines);
        // Back from the receipt to the bill.
        QApplication::setActiveWindow(page.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        return page;
    }
};

} // namespace

TEST_F(OutboundTypedRoundTripTest, WhatTheClerkTypesIsSavedReopenedAndPrintedAsTypedAlsoAfterAnEdit)
{
    const QString shirt = QStringLiteral("LY25001 圆领纯棉T恤");
    const QString printed = QStringLiteral("LY25002 宽松印花T恤");
    // LY25002's tag price 159 at the discount 0.8 typed: 127.2; LY25001 at the price typed.
    const Typed entered{{{shirt, QStringLiteral("黑色/M"), 2, QStringLiteral("61.5")},
                         {shirt, QStringLiteral("白色/L"), 1, QStringLiteral("61.5")},
                         {printed, QStringLiteral("白色/S"), 1, QStringLiteral("127.2")}},
                        {QStringLiteral("200"), QStringLiteral("100.5"), QString(), QString(), QStringLiteral("12"), QStringLiteral("0.2")}};
    // Edited: a third black M, 90.5 by 微信, 0.5 written off.
    const Typed edited{{{shirt, QStringLiteral("黑色/M"), 3, QStringLiteral("61.5")},
                        {shirt, QStringLiteral("白色/L"), 1, QStringLiteral("61.5")},
                        {printed, QStringLiteral("白色/S"), 1, QStringLiteral("127.2")}},
                       {QStringLiteral("200"), QStringLiteral("90.5"), QString(), QString(), QStringLiteral("12"), QStringLiteral("0.5")}};
    // The figures the formulas give, stated: the credit's balance is the first bill's owed money.
    ASSERT_EQ(entered.goods().toString(), QStringLiteral("311.7"));
    ASSERT_EQ(entered.owed().toString(), QStringLiteral("23"));
    ASSERT_EQ(entered.rest().toString(), QStringLiteral("11"));
    ASSERT_EQ(edited.goods().toString(), QStringLiteral("373.2"));
    ASSERT_EQ(edited.rest().toString(), QStringLiteral("82.2"));
    const Decimal balance(23);

    // A new outbound; the customer picked on it, the two goods read by their codes.
    auto page = openEditor(k, Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->loading; }));
    const size_t priced = sandbox().requests("goods.prices").size();
    ASSERT_TRUE(pickOnHeader(page.get(), {QStringLiteral("customer_id"), "customer", "1"}));
    // Her prices and her credit asked for, and every request of them come back.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("goods.prices").size() > priced && outbound(page.get())->creditStrip()->isVisible(); }));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    ASSERT_TRUE(showBarcodeBar(page.get()));
    ASSERT_TRUE(scan(page.get(), QStringLiteral("6900000000011")));
    ASSERT_TRUE(scan(page.get(), QStringLiteral("6900000000021")));

    // 批量修改: the discount typed into its dialog. "1e12" and "0.855" are no discount: each says why
    // under the field and 确定 changes no line (a key filter once made them 112 and 0.85); then
    // 0.8 over every line.
    ASSERT_TRUE(typeBatchDiscount(page.get(), QStringLiteral("0.8")));
    ASSERT_TRUE(waitFor([&] { return rowText(*page->state()->goods.lines().entry(QStringLiteral("2")), "price") == "127.2"; }))
        << dialogTexts().toStdString();

    // The shirt's sizes typed in its panel (the black M read by its code becomes 2, a white L),
    // and its price in the panel's price dialog.
    GoodsEntryPanelView *panel = openPanelOf(page.get(), QStringLiteral("1"));
    ASSERT_TRUE(panel);
    typeQuantity(panel, QStringLiteral("黑色"), QStringLiteral("M"), QStringLiteral("2"));
    typeQuantity(panel, QStringLiteral("白色"), QStringLiteral("L"), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] { return panel->model().totalQuantity() == 3; }));
    dialogs.script(DialogAnswer::input(QStringLiteral("61.5")));
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("editPrice")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return panel->priceLabel()->text() == QStringLiteral("¥61.50"); })) << panel->priceLabel()->text().toStdString();
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return piecesOf(page.get(), QStringLiteral("1")) == 3 && !page->findChild<GoodsEntryPanelView *>(); }));

    // The money: a cent of round-off short of the owed figure is over the credit, the round-off
    // typed is not.
    QStringList almost = entered.payWays;
    almost[kChange] = QStringLiteral("0.19");
    Typed nearly = entered;
    nearly.payWays = almost;
    typePayWays(page.get(), almost);
    ASSERT_TRUE(waitFor([&] { return strip(page.get()) == expectedStrip(nearly, balance); }))
        << strip(page.get()).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(strip(page.get()).last(), QStringLiteral("是否超信用额 是"));
    typePayWays(page.get(), entered.payWays);
    ASSERT_TRUE(waitFor([&] { return strip(page.get()) == expectedStrip(entered, balance); }))
        << strip(page.get()).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(strip(page.get()).last(), QStringLiteral("是否超信用额 否"));
    EXPECT_EQ(shown(page.get(), k).lines.join(QLatin1Char('|')).toStdString(), editorLines(entered.lines).join(QLatin1Char('|')).toStdString());

    // Saved (the money differs from the receivable, which the save asks about), reopened, printed.
    save(page.get(), {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")});
    const QString id = page->state()->id;
    const QString code = rowText(page->state()->dataItem, "code");
    expectBill(page.get(), entered);
    page.reset();
    page = reopen(id, code, entered, QStringLiteral("typed_round_trip_receipt"));

    // Edited: the credit strip of the saved bill, a third black M in the panel, 微信 and the
    // round-off typed again; over the credit now, which the save asks about too.
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) != nullptr; }));
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && strip(page.get()) == expectedStrip(entered, balance); }))
        << strip(page.get()).join(QLatin1Char('|')).toStdString();
    panel = openPanelOf(page.get(), QStringLiteral("1"));
    ASSERT_TRUE(panel);
    typeQuantity(panel, QStringLiteral("黑色"), QStringLiteral("M"), QStringLiteral("3"));
    ASSERT_TRUE(waitFor([&] { return panel->model().totalQuantity() == 4; }));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return piecesOf(page.get(), QStringLiteral("1")) == 4 && !page->findChild<GoodsEntryPanelView *>(); }));
    typePayWays(page.get(), edited.payWays);
    ASSERT_TRUE(waitFor([&] { return strip(page.get()) == expectedStrip(edited, balance); }))
        << strip(page.get()).join(QLatin1Char('|')).toStdString();
    save(page.get(), {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？"), QStringLiteral("提示信息:超信用额了，是否继续保存？")});
    EXPECT_EQ(sandbox().requests("sale_outbound.add").size(), 1u);
    EXPECT_EQ(sandbox().requests("sale_outbound.set").size(), 1u);
    expectBill(page.get(), edited);
    page.reset();
    page = reopen(id, code, edited, QStringLiteral("typed_round_trip_receipt_edited"));

    // Audited (over the credit, which the audit asks about), 收尾款 offers the rest.
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("audit")) != nullptr; }));
    dialogs.clear();
    dialogs.script(DialogAnswer::okay());
    dialogs.script(DialogAnswer::okay());
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("audit")), Qt::LeftButton);
    QAbstractButton *rest = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return rowInt(page->state()->dataItem, "state") == 1 && !page->state()->loading
            && (rest = page->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_收尾款"))) && rest->isVisible();
    })) << dialogTexts().toStdString() << " " << overlay.toasts().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(dialogTexts().toStdString(), "提示信息:确定要审核[" + code.toStdString() + "]吗？|提示信息:超信用额了，是否继续审核？");
    nav.clear();
    nav.scriptResult(std::nullopt);
    QTest::mouseClick(rest, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
    EXPECT_EQ(Decimal::fromRow(rowValue(nav.calls()[0].args, "amount")), edited.rest());
}
