#pragma once
// The demo road of a goods bill as a person walks it: a new bill entered in its editor (the
// barcode bar, F2 then the scanned codes, into the grid in the form the kind opens with), saved,
// found in its list and opened from there, showing the same parties, goods, colours, sizes,
// quantities and totals, and its receipt preview holding those lines. Runs over the demo data set
// on the demo's day (the machine's); a kind's test declares its routes, the parties its new bill
// starts with, the questions its save asks and the list state that shows it.
#include "common/screen_fixture.h"

#include "app/routes/register_pages.h"
#include "mixins/list_page_state_mixin.h"
#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "pages/routes/route_table.h"
#include "sandbox/sandbox_list_query.h"
#include "utils/session/client_config.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "utils/text/decimal.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

// The clerk types 100 into the first pay way (cash) of an editor of kind `Page` before saving.
template<class Page>
void payCashOnTheFirstPayWay(BillGoodsEditorPage *page)
{
    QLineEdit *cash = static_cast<Page *>(page)->payWayInput(0);
    ASSERT_TRUE(cash && cash->isVisible());
    cash->setFocus();
    QTest::keyClicks(cash, QStringLiteral("100"));
}
// The reopened editor's first pay way and the money it shows taken (`Shown`: its label or field).
template<class Page, auto Shown>
QString firstPayWayAndTaken(BillGoodsEditorPage *page)
{
    auto *p = static_cast<Page *>(page);
    return p->payWayInput(0)->text() + QLatin1Char('|') + (p->*Shown)()->text();
}

struct RoundTripKind {
    QString kind;        // "shop_retailsale": its editor "/client_<kind>_detail", its list "/client_<kind>_list"
    QStringList parties; // header fields whose names must come back
    Row newArgs = Row::object(); // the editor's route arguments: the parties the new bill starts with
    // The list's state choice (its name) that shows the saved bill, where the list opens on
    // another one (the lists that start on their drafts); empty: the list as it opens.
    QString listState = {};
    // Parties picked on the header as the user picks them: a tap on the field, the picker's row
    // (the demo's row of the entity) handed back; what the pick brings along (a customer's
    // salesman) must come back too.
    struct Pick {
        QString key;
        std::string entity;
        std::string id;
    };
    std::vector<Pick> picks = {};
    // The questions its save asks, in order ("title:text"), each answered 确定 (a sale on credit
    // asks whether to go on without the full payment).
    QStringList questions = {};
    // Before 保存, on the editor (the retail sale's payment dialog answers here).
    std::function<void(BillGoodsEditorPage *)> beforeSave = {};
    // Codes of the demo's barcodes, scanned in this order: two black M and a white L round-neck
    // T-shirt and a white S printed one.
    QStringList barcodes = {QStringLiteral("6900000000011"), QStringLiteral("6900000000011"),
                            QStringLiteral("6900000000012"), QStringLiteral("6900000000021")};
    // What the test states the bill holds, worked out by hand from the demo data rather than read
    // from the page: the names the header fields show ("key=name", in `parties` order), the
    // price of LY25001 and of LY25002 at the kind's price type, and the totals line (4 pieces,
    // 3 x the first price + the second).
    QStringList shows = {};
    QString price1 = {};
    QString price2 = {};
    QString totals = {};
    // The remark typed on the new bill, where the kind's editor has a remark field.
    QString remark = QStringLiteral("round trip 7");
    // What the reopened bill shows of its money (the pay way typed in `beforeSave`, the payment
    // taken), read as the kind's screen shows it; none: the kind shows no money of its own.
    std::function<QString(BillGoodsEditorPage *)> moneyShown = {};
    QString money = {};
    // The discounts the reopened bill's grid shows (its 折扣 column, a cell per goods row with a
    // quantity), "|"-joined; empty: the grid shows no discounts.
    QString discounts = {};

    QString editorRoute() const { return QStringLiteral("/client_") + kind + QStringLiteral("_detail"); }
    QString listRoute() const { return QStringLiteral("/client_") + kind + QStringLiteral("_list"); }
};

class BillRoundTripTest : public ScreenTest
{
protected:
    // A goods row the test states: the goods ("code name"), its colour and size, its pieces and
    // the price typed or stated for it, as the screens write it.
    struct StatedLine {
        QString goods;
        QString colourSize;
        int quantity;
        QString price;
    };
    void SetUp() override
    {
        // The demo user: her shop, warehouse, supplier and wholesale salesman.
        signInAs(R"({"id": "1", "name": "林晓岚", "default_shop_id": "7", "default_shop_name": "解放路店",
            "default_warehouse_id": "1", "default_warehouse_name": "总仓", "default_supplier_id": "1",
            "default_supplier_name": "广州华纺制衣厂", "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "郑海峰"})");
        registerAllPages();
        DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) { return viewtree::parseWidget(data, action); });
        ClientConfig::billPreviewVerticalWidth = 380;
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        ClientConfig::billPreviewVerticalWidth = 0;
        ScreenTest::TearDown();
    }

    // What a bill shows: the parties' names, one text per goods row with a quantity, the totals.
    struct ShownBill {
        QStringList parties;
        QStringList lines;
        QString totals;
    };

    static QString shownText(const QWidget *w)
    {
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            return b->text();
        if (const auto *e = qobject_cast<const QLineEdit *>(w))
            return e->text();
        if (const auto *l = qobject_cast<const QLabel *>(w))
            return l->text();
        QString all;
        if (w)
            for (const QLabel *l : w->findChildren<QLabel *>())
                all += l->text() + QLatin1Char(' ');
        return all.trimmed();
    }

    static std::string figuresOf(QString totals) { return totals.replace(QStringLiteral("吊牌额"), QStringLiteral("金额")).toStdString(); }
    static ShownBill shown(BillGoodsEditorPage *page, const RoundTripKind &k)
    {
        ShownBill s;
        for (const QString &key : k.parties)
            s.parties << key + QLatin1Char('=') + shownText(page->headerControl(key));
        const GoodsLines &lines = page->state()->goods.lines();
        for (int i = 0; i < lines.size(); ++i) {
            const Row &line = lines.entryAt(i);
            for (const Row &r : rowValue(line, "detail"))
                if (rowInt(r, "quantity") != 0)
                    s.lines << QStringLiteral("%1 %2 %3/%4 x%5 @%6")
                                   .arg(rowText(line, "code"), rowText(line, "name"), rowText(r, "color_name"),
                                        rowText(r, "size_name"))
                                   .arg(rowInt(r, "quantity"))
                                   .arg(rowText(line, "price"));
        }
        page->rebuildNow();
        s.totals = page->totalsLabel()->text();
        return s;
    }

    // The demo's record `pick.id` of `pick.entity` picked on the header field `pick.key` as a user
    // picks it: a tap on the field, the picker's row handed back; true once the bill holds it and
    // has read what it brings.
    bool pickOnHeader(BillGoodsEditorPage *page, const RoundTripKind::Pick &pick)
    {
        Row picked;
        for (const auto &r : sandbox().rows(pick.entity))
            if (sandbox::jsonText(r.value("id", sandbox::json())) == pick.id)
                picked = Row::parse(r.dump());
        if (!picked.is_object() || !waitFor([&] { return !page->state()->loading; })) {
            ADD_FAILURE() << "no " << pick.entity << " " << pick.id << " to pick";
            return false;
        }
        page->rebuildNow();
        QWidget *field = page->headerControl(pick.key);
        if (!field || !field->isVisible()) {
            ADD_FAILURE() << "no field " << pick.key.toStdString();
            return false;
        }
        nav.clear();
        nav.scriptResult(picked);
        QTest::mouseClick(field, Qt::LeftButton);
        if (!waitFor([&] { return !nav.calls().empty(); })) {
            ADD_FAILURE() << "no picker for " << pick.key.toStdString();
            return false;
        }
        const bool taken = waitFor([&] {
            return rowText(page->state()->dataItem, pick.key.toStdString()) == QString::fromStdString(pick.id) && !page->state()->loading;
        });
        EXPECT_TRUE(taken) << pick.key.toStdString() << "=" << rowText(page->state()->dataItem, pick.key.toStdString()).toStdString()
                           << " loading " << page->state()->loading << " " << overlay.toasts().join(QLatin1Char(',')).toStdString();
        return taken;
    }

    // The barcode bar (F2). Codes are read once a new bill's set-up has ended (the outbound's
    // default mode comes from an option read during it, and decides the price a code is read at):
    // the page offers the bar only then.
    bool showBarcodeBar(BillGoodsEditorPage *page)
    {
        if (!QTest::qWaitForWindowActive(page)) {
            ADD_FAILURE() << "the editor's window is not active";
            return false;
        }
        page->setFocus();
        const bool shown = waitFor([&] {
            if (!page->barcodeBar()->isVisible())
                QTest::keyClick(page, Qt::Key_F2);
            return page->barcodeBar()->isVisible();
        });
        EXPECT_TRUE(shown) << "no barcode bar";
        return shown;
    }
    // A code read at the barcode bar: true once it made one piece more.
    bool scan(BillGoodsEditorPage *page, const QString &code)
    {
        const qint64 before = pieces(page);
        QTest::keyClicks(page->barcodeInput(), code);
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        const bool read = waitFor([&] { return pieces(page) == before + 1 && !page->state()->goods.barcodeBusy(); });
        EXPECT_TRUE(read) << code.toStdString() << " " << overlay.toasts().join(QLatin1Char(',')).toStdString();
        return read;
    }

    std::unique_ptr<BillGoodsEditorPage> openEditor(const RoundTripKind &k, const Row &args)
    {
        auto page = openAt<BillGoodsEditorPage>(routes::buildPageForRoute(k.editorRoute()), k.editorRoute(), args, 1280, 800);
        QApplication::setActiveWindow(page.get());
        return page;
    }

    // The bill entered, saved, reopened from its list and previewed.
    void roundTrip(const RoundTripKind &k)
    {
        auto page = openEditor(k, k.newArgs);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->loading; }));
        for (const RoundTripKind::Pick &pick : k.picks)
            ASSERT_TRUE(pickOnHeader(page.get(), pick));
        // A kind that shows its sizes across on every bill turns to them soon after it opens: the
        // codes are read into that grid, as a user at a wide window reads them.
        const bool across = page->state()->kind().sizesAcrossOnOpen == SizesAcrossOnOpen::Always;
        ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked() == across; }));
        ASSERT_TRUE(showBarcodeBar(page.get()));
        for (const QString &code : k.barcodes)
            ASSERT_TRUE(scan(page.get(), code));
        const bool remarked = typeRemark(page.get(), k.remark);
        const ShownBill entered = shown(page.get(), k);
        ASSERT_EQ(entered.lines.size(), 3) << entered.lines.join(QLatin1Char('|')).toStdString();
        // What was entered is what the test states: the parties picked, each line at the kind's
        // price, the totals.
        const QStringList stated = editorLines(statedLines(k));
        EXPECT_EQ(entered.parties.join(QLatin1Char('|')).toStdString(), k.shows.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(entered.lines.join(QLatin1Char('|')).toStdString(), stated.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(entered.totals.toStdString(), k.totals.toStdString());
        const QString billDate = rowText(page->state()->dataItem, "bill_date").left(10);
        EXPECT_EQ(billDate, QStringLiteral("2026-12-17"));
        // The grid (or the cards of a kind that shows cards) shows every piece read, in the form
        // the kind opens with.
        EXPECT_TRUE(waitFor([&] { return shownPieces(page.get()) == 4; }))
            << shownPieces(page.get()) << " " << overlay.toasts().join(QLatin1Char(',')).toStdString();
        if (!page->showsGoodsCards()) {
            EXPECT_EQ(page->goodsGrid()->showsSizeColumns(), across);
        }
        EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char(',')).toStdString();

        if (k.beforeSave)
            k.beforeSave(page.get());
        for (int i = 0; i < k.questions.size(); ++i)
            dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        QTest::keyClick(page.get(), Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable && !page->state()->loading; }))
            << overlay.toasts().join(QLatin1Char(',')).toStdString() << " " << dialogTexts().toStdString();
        EXPECT_EQ(dialogTexts().toStdString(), k.questions.join(QLatin1Char('|')).toStdString());
        const QString code = rowText(page->state()->dataItem, "code");
        ASSERT_FALSE(code.isEmpty());
        // What the saved bill shows at once is what was entered.
        EXPECT_EQ(shown(page.get(), k).lines.join(QLatin1Char('|')).toStdString(), entered.lines.join(QLatin1Char('|')).toStdString());
        page.reset();

        // Its list shows it with its party; a tap opens it.
        nav.clear();
        auto list = std::unique_ptr<ListPage>(qobject_cast<ListPage *>(routes::buildPageForRoute(k.listRoute())));
        ASSERT_TRUE(list) << k.listRoute().toStdString();
        list->resize(500, 800);
        list->setRoute(k.listRoute(), Row::object());
        list->show();
        list->onReady();
        if (!k.listState.isEmpty()) {
            // The user turns the list's 草稿 to the saved bills' state.
            QToolButton *state = nullptr;
            ASSERT_TRUE(waitFor([&] {
                for (QToolButton *b : list->headerItemButtons())
                    if (b->isVisible() && b->text().contains(QStringLiteral("草稿")))
                        state = b;
                return state != nullptr && !list->state()->isLoading();
            }));
            QTest::mouseClick(state, Qt::LeftButton);
            ChoiceMenuRow *choice = nullptr;
            ASSERT_TRUE(waitFor([&] {
                if (ChoiceMenu *menu = ChoiceMenu::current())
                    for (ChoiceMenuRow *row : menu->rows())
                        if (row->item().text == k.listState)
                            choice = row;
                return choice != nullptr;
            }));
            QTest::mouseClick(choice, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] {
                for (QToolButton *b : list->headerItemButtons())
                    if (b->text().contains(QStringLiteral("草稿")))
                        return false;
                return !list->state()->isLoading();
            }));
        }
        int at = -1;
        ASSERT_TRUE(waitFor([&] {
            const Rows &rows = list->state()->datas();
            for (int i = 0; !list->state()->isLoading() && i < int(rows.size()); ++i)
                if (rowText(rows[size_t(i)], "code") == code)
                    at = i;
            return at >= 0 && list->card(at) != nullptr;
        })) << "no " << code.toStdString() << " in " << k.listRoute().toStdString();
        const QString cardText = shownText(list->card(at));
        const QString firstParty = entered.parties.value(0).section(QLatin1Char('='), 1);
        EXPECT_TRUE(cardText.contains(firstParty)) << cardText.toStdString() << " / " << firstParty.toStdString();
        QTest::mouseClick(list->card(at), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        ASSERT_EQ(nav.calls().back().route, k.editorRoute());
        const Row openArgs = nav.calls().back().args;
        list.reset();

        // Reopened: the same parties, lines, sizes, quantities and totals.
        page = openEditor(k, openArgs);
        ASSERT_TRUE(waitFor([&] { return !page->state()->loading && rowText(page->state()->dataItem, "code") == code; }));
        // The header has redrawn with the bill once it shows the stated parties.
        EXPECT_TRUE(waitFor([&] { return shown(page.get(), k).parties == k.shows; }))
            << shown(page.get(), k).parties.join(QLatin1Char('|')).toStdString();
        const ShownBill reopened = shown(page.get(), k);
        EXPECT_EQ(reopened.lines.join(QLatin1Char('|')).toStdString(), stated.join(QLatin1Char('|')).toStdString());
        // The figures; the amount's name follows the grid shown (吊牌额 one row per size on a count,
        // which turns to sizes across a moment after it opens).
        EXPECT_EQ(figuresOf(reopened.totals), figuresOf(k.totals));
        EXPECT_EQ(rowText(page->state()->dataItem, "bill_date").left(10), billDate);
        if (remarked) {
            EXPECT_EQ(rowText(page->state()->dataItem, "remark"), k.remark);
        }
        EXPECT_TRUE(waitFor([&] { return shownPieces(page.get()) == 4; })) << shownPieces(page.get());
        // Its money and its discounts, as they were taken and priced.
        if (k.moneyShown) {
            EXPECT_EQ(k.moneyShown(page.get()).toStdString(), k.money.toStdString());
        }
        EXPECT_EQ(shownDiscounts(page.get()).toStdString(), k.discounts.toStdString());
        testsupport::saveScreenshot(page.get(), QStringLiteral("round_trip_") + k.editorRoute().mid(1));

        // Its receipt holds its lines, at the stated prices, and its totals.
        expectReceipt(previewTexts(page.get(), QStringLiteral("round_trip_receipt_") + k.editorRoute().mid(1)), code, statedLines(k));
    }

    // The receipt preview of the saved bill on the page (预览小票), every text it shows in order; its
    // picture is kept under `shot`.
    QStringList previewTexts(BillGoodsEditorPage *page, const QString &shot)
    {
        nav.clear();
        Util::debounceReset();
        QAbstractButton *preview = page->toolButton(QStringLiteral("preview"));
        if (!preview || !preview->isVisible())
            preview = page->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_预览小票"));
        if (!preview || !preview->isVisible()) {
            ADD_FAILURE() << "no 预览小票";
            return {};
        }
        QTest::mouseClick(preview, Qt::LeftButton);
        if (!waitFor([&] { return !nav.calls().empty(); }) || nav.calls().back().route != QLatin1String("/client_bill_receipt_preview")) {
            ADD_FAILURE() << "no preview opened " << overlay.toasts().join(QLatin1Char(',')).toStdString();
            return {};
        }
        BillReceiptPreviewPage receipt;
        receipt.setRoute(QStringLiteral("/client_bill_receipt_preview"), nav.calls().back().args);
        receipt.resize(600, 900);
        receipt.show();
        receipt.onReady();
        // Shown once laid out on the page, its texts in it.
        if (!waitFor([&] {
                const QWidget *area = receipt.captureArea();
                return receipt.previewData().contains("widget") && area && area->isVisible() && !area->geometry().isEmpty()
                    && !area->findChildren<viewtree::TextView *>().isEmpty();
            })) {
            ADD_FAILURE() << "no receipt shown " << overlay.toasts().join(QLatin1Char(',')).toStdString();
            return {};
        }
        QStringList texts;
        for (const auto *t : receipt.captureArea()->findChildren<viewtree::TextView *>())
            texts << t->text();
        testsupport::saveScreenshot(&receipt, shot);
        return texts;
    }

    // The receipt of bill `code` shows, one after the other, each line (its goods, colour and size,
    // then quantity x price = amount; the price in whole yuan, else to the cent) and the totals:
    // the pieces, and the amount as the sum of the lines' quantity x price, to the cent.
    static void expectReceipt(const QStringList &texts, const QString &code, const std::vector<StatedLine> &lines)
    {
        const std::string all = texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("单号: ") + code)) << all;
        QStringList expected;
        qint64 pieces = 0;
        Decimal amount;
        for (const StatedLine &l : lines) {
            const Decimal price = *Decimal::parse(QStringView(l.price));
            const Decimal lineAmount = price * Decimal(l.quantity);
            expected << l.goods + QStringLiteral("  ") + l.colourSize
                     << QStringLiteral("    %1 x %2 = %3")
                            .arg(l.quantity)
                            .arg(price.isInteger() ? price.toString() : price.toStringAsFixed(2), lineAmount.toStringAsFixed(2));
            pieces += l.quantity;
            amount += lineAmount;
        }
        expected << QStringLiteral("合计数量: %1").arg(pieces) << QStringLiteral("合计金额: ") + amount.toStringAsFixed(2);
        const qsizetype at = texts.indexOf(expected.first());
        EXPECT_EQ(texts.mid(at < 0 ? texts.size() : at, expected.size()).join(QLatin1Char('|')).toStdString(),
                  expected.join(QLatin1Char('|')).toStdString())
            << all;
    }

    // The lines the test states: two black M and a white L round-neck T-shirt at the first price,
    // a white S printed one at the second.
    static std::vector<StatedLine> statedLines(const RoundTripKind &k)
    {
        return {{QStringLiteral("LY25001 圆领纯棉T恤"), QStringLiteral("黑色/M"), 2, k.price1},
                {QStringLiteral("LY25001 圆领纯棉T恤"), QStringLiteral("白色/L"), 1, k.price1},
                {QStringLiteral("LY25002 宽松印花T恤"), QStringLiteral("白色/S"), 1, k.price2}};
    }
    // The lines as shown() writes them.
    static QStringList editorLines(const std::vector<StatedLine> &lines)
    {
        QStringList out;
        for (const StatedLine &l : lines)
            out << QStringLiteral("%1 %2 x%3 @%4").arg(l.goods, l.colourSize).arg(l.quantity).arg(l.price);
        return out;
    }

    // Types the remark into the bill's remark field as a user does; false when the editor shows
    // none that takes typing.
    static bool typeRemark(BillGoodsEditorPage *page, const QString &remark)
    {
        page->rebuildNow();
        QLineEdit *input = page->remarkInput();
        if (!input || !input->isVisible() || input->isReadOnly() || remark.isEmpty())
            return false;
        input->setFocus();
        QTest::keyClicks(input, remark);
        return waitFor([&] { return rowText(page->state()->dataItem, "remark") == remark; });
    }

    QString dialogTexts() const
    {
        QStringList out;
        for (const auto &c : dialogs.calls())
            out << c.title + QLatin1Char(':') + c.text;
        return out.join(QLatin1Char('|'));
    }

    // The pieces the goods grid shows, in either of its forms, or the pieces of the goods that
    // have their card.
    static qint64 shownPieces(BillGoodsEditorPage *page)
    {
        page->rebuildNow();
        qint64 n = 0;
        if (page->showsGoodsCards()) {
            const GoodsLines &lines = page->state()->goods.lines();
            for (int i = 0; i < lines.size(); ++i)
                if (page->goodsCards()->tile(lines.idAt(i)))
                    for (const Row &r : rowValue(lines.entryAt(i), "detail"))
                        n += rowInt(r, "quantity");
            return n;
        }
        for (const Row &r : page->goodsGrid()->rows())
            if (!BillGoodsGrid::isFiller(r))
                n += rowInt(r, "quantity");
        return n;
    }

    // The grid's 折扣 cells of the goods rows with a quantity, "|"-joined ("" without the column).
    static QString shownDiscounts(BillGoodsEditorPage *page)
    {
        page->rebuildNow();
        if (page->showsGoodsCards())
            return {};
        JsonListDataGridSource *source = page->goodsGrid()->grid()->source();
        int column = -1;
        const QList<GridColumn> columns = source->getGridColumns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].title == QStringLiteral("折扣"))
                column = c;
        if (column < 0)
            return {};
        QStringList cells;
        const Rows &rows = page->goodsGrid()->rows();
        for (int r = 0; r < source->gridRowCount(); ++r) {
            const int row = source->rowIndexAt(r);
            if (row >= 0 && row < int(rows.size()) && !BillGoodsGrid::isFiller(rows[size_t(row)]) && rowInt(rows[size_t(row)], "quantity") != 0)
                cells << source->cellText(r, column);
        }
        return cells.join(QLatin1Char('|'));
    }

    static qint64 pieces(BillGoodsEditorPage *page)
    {
        qint64 n = 0;
        const GoodsLines &lines = page->state()->goods.lines();
        for (int i = 0; i < lines.size(); ++i)
            for (const Row &r : rowValue(lines.entryAt(i), "detail"))
                n += rowInt(r, "quantity");
        return n;
    }
};

// An area's kinds as a table, one test per kind:
//     const RoundTripKind kOutboundKinds[] = {{.kind = QStringLiteral("sale_outbound"), ...}, ...};
//     TEST_P(OutboundRoundTripTest, ComesBackFromItsList) { roundTrip(GetParam()); }
//     INSTANTIATE_TEST_SUITE_P(Kinds, OutboundRoundTripTest, ::testing::ValuesIn(kOutboundKinds), roundTripName);
class BillRoundTripKindTest : public BillRoundTripTest, public ::testing::WithParamInterface<RoundTripKind>
{
};

inline std::string roundTripName(const ::testing::TestParamInfo<RoundTripKind> &info)
{
    return info.param.kind.toStdString();
}
