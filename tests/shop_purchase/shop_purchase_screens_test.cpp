// The shop purchase editors as a person uses them, headless: the money card under the goods
// (the switch, typing and Enter), 草稿 and 保存 from the app bar, a final bill with 收尾款 in its
// print row, the title drop-down between the twins, and PNGs at three widths. The demo's tiles
// open the pages over the demo data.
#include "shop_purchase_fixture.h"

#include "centre/app_centre_demo.h"
#include "common/widget_test.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

class ShopPurchaseScreenTest : public ShopPurchaseTest
{
protected:
    std::unique_ptr<ShopPurchaseDetailPage> openPage(const ShopPurchaseKindCase &k, Row args, int width)
    {
        return openAt<ShopPurchaseDetailPage>(
            &k == &shopInbound() ? createShopPurchaseInboundDetailPage() : createShopPurchaseOutboundReturnDetailPage(),
            QString::fromLatin1(k.route), args, width, 760);
    }
    static QAbstractButton *printRowButton(ShopPurchaseDetailPage *page, const QString &text)
    {
        if (!page->printFooter() || !page->printFooter()->isVisible())
            return nullptr;
        for (QAbstractButton *b : page->printFooter()->findChildren<QAbstractButton *>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
};

TEST_F(ShopPurchaseScreenTest, ANewBillIsEnteredPaidAndSavedFromTheScreen)
{
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        const bool inbound = k == &shopInbound();
        auto page = openPage(*k, Row::object(), 600);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->actionButton("history") != nullptr; }));
        // No goods yet: no editing footer, so nothing to save; the app bar never holds 取消/保存.
        EXPECT_TRUE(page->editingFooter()->isHidden());
        EXPECT_EQ(page->actionButton("draft"), nullptr);
        EXPECT_EQ(page->actionButton("save"), nullptr);
        EXPECT_EQ(page->actionButton("cancel"), nullptr);
        // 历史记录 opens the kind's list.
        ASSERT_NE(page->actionButton("history"), nullptr);
        nav.clear();
        QTest::mouseClick(page->actionButton("history"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_") + QString::fromLatin1(k->kind) + QStringLiteral("_list"));
        // No goods yet: no money card.
        EXPECT_FALSE(page->moneyCard()->isVisible());
        EXPECT_TRUE(page->codeInfo()->isHidden());
        EXPECT_TRUE(page->showsGoodsCards());
        ASSERT_NE(page->kindDropDown(), nullptr);
        EXPECT_EQ(page->kindDropDown()->currentText(), inbound ? "店铺采购收货" : "店铺采购退货");
        // 添加货品 through the picker.
        nav.clear();
        nav.scriptResult(mapOf(line("7", 3, 20)));
        page->runKeyAction(QStringLiteral("addGoods"));
        ASSERT_TRUE(waitFor([&] { return page->moneyCard()->isVisible(); }));
        EXPECT_EQ(page->dueLabel()->text(), "60.00");
        // The footer under the cards: the totals, then 草稿 and 保存 (no 删除 before the bill has a number).
        ASSERT_TRUE(waitFor([&] { return page->editingFooter()->isVisible(); }));
        EXPECT_EQ(page->footerTotals()->text(), QStringLiteral("数量: 3    金额: ¥60.00"));
        ASSERT_NE(page->actionButton("draft"), nullptr);
        EXPECT_EQ(page->actionButton("draft")->parentWidget(), page->editingFooter());
        EXPECT_NE(page->actionButton("save"), nullptr);
        EXPECT_EQ(page->actionButton("delete"), nullptr);
        ASSERT_TRUE(page->moneySwitch()->isVisible());
        EXPECT_EQ(page->moneySwitch()->text(), inbound ? "付全款" : "收全款");
        EXPECT_EQ(page->moneySwitch()->toolTip(), inbound ? "本单实付设为本单应付" : "本单实收设为本单应收");
        QTest::mouseClick(page->moneySwitch(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->moneyInput()->text() == "60.00"; }));
        EXPECT_EQ(page->moneySwitch()->text(), inbound ? "未付款" : "未收款");
        // What a click does, since the text alone reads like the bill's state.
        EXPECT_EQ(page->moneySwitch()->toolTip(), inbound ? "本单实付设为0" : "本单实收设为0");
        // Typed and committed with Enter: as every figure of the program reads (45, not 45.0).
        page->moneyInput()->selectAll();
        QTest::keyClicks(page->moneyInput(), QStringLiteral("45"));
        QTest::keyClick(page->moneyInput(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return page->moneyInput()->text() == "45"; }));
        // A minus sign stays as typed and is said wrong under the input; Enter keeps it.
        QTest::keyClicks(page->moneyInput(), QStringLiteral("-"));
        EXPECT_EQ(page->moneyInput()->text(), "45-");
        QLabel *refusal = page->findChild<QLabel *>(QStringLiteral("moneyRefusal"));
        ASSERT_NE(refusal, nullptr);
        EXPECT_TRUE(refusal->isVisibleTo(page.get()));
        EXPECT_EQ(refusal->text(), "“45-”不是金额");
        QTest::keyClick(page->moneyInput(), Qt::Key_Return);
        EXPECT_EQ(page->moneyInput()->text(), "45-");
        // Leaving the input commits it as Enter does.
        page->moneyInput()->selectAll();
        QTest::keyClicks(page->moneyInput(), QStringLiteral("7"));
        QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(page->moneyInput(), &leaving);
        ASSERT_TRUE(waitFor([&] { return page->moneyInput()->text() == "7"; }));
        page->moneyInput()->selectAll();
        QTest::keyClicks(page->moneyInput(), QStringLiteral("45"));
        QTest::keyClick(page->moneyInput(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return page->moneyInput()->text() == "45"; }));
        EXPECT_TRUE(grab(page.get(), QStringLiteral("shop_purchase_") + QString::fromLatin1(k->kind) + QStringLiteral("_new_600")));

        // 草稿 keeps editing and gives the bill its number; the print row appears.
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("draft"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty(); }));
        const auto adds = bodies(std::string(k->kind) + ".add");
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_EQ(adds[0]["data"][k->moneyKey], 45.0);
        EXPECT_EQ(adds[0]["data"]["state"], 0);
        EXPECT_TRUE(page->state()->editable);
        ASSERT_TRUE(waitFor([&] { return page->actionButton("delete") != nullptr; }));
        // 保存 ends editing for good.
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !bodies(std::string(k->kind) + ".set").empty(); }));
        EXPECT_EQ(bodies(std::string(k->kind) + ".set")[0]["data"]["state"], 1);
        EXPECT_TRUE(waitFor([&] { return page->actionButton("edit") == nullptr && page->actionButton("copy") != nullptr; }));
        EXPECT_TRUE(page->moneyInput()->isReadOnly());
        EXPECT_FALSE(page->moneySwitch()->isVisible());
        // 60 due, 45 on it: 收尾款 stands in the print row.
        EXPECT_TRUE(waitFor([&] { return printRowButton(page.get(), QStringLiteral("收尾款")) != nullptr; }));
        EXPECT_TRUE(grab(page.get(), QStringLiteral("shop_purchase_") + QString::fromLatin1(k->kind) + QStringLiteral("_saved_600")));
    }
}

TEST_F(ShopPurchaseScreenTest, AFinalBillAtThreeWidthsAndRestPaymentFromItsPrintRow)
{
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const int width : {420, 900, 1400}) {
            SCOPED_TRACE(std::string(k->kind) + " " + std::to_string(width));
            auto page = openPage(*k, Row::parse(R"({"id": "2"})"), width);
            ASSERT_TRUE(waitFor([&] {
                return !page->state()->loading && !page->state()->id.isEmpty() && page->moneyCard()->isVisible()
                       && page->actionButton("copy") != nullptr;
            }));
            // One body at every width: the goods are cards on a wide window too; a final bill has no footer.
            EXPECT_TRUE(page->showsGoodsCards());
            EXPECT_TRUE(page->editingFooter()->isHidden());
            // A final bill offers 复制到 and, with the add right, 新增; never 编辑.
            EXPECT_TRUE(waitFor([&] { return page->actionButton("copy")->isVisible() && page->actionButton("add") != nullptr; }));
            EXPECT_EQ(page->actionButton("edit"), nullptr);
            EXPECT_FALSE(page->state()->editable);
            EXPECT_EQ(page->dueLabel()->text(), "300.00");
            EXPECT_EQ(page->moneyInput()->text(), "100");
            EXPECT_EQ(page->accountButton()->text(), "现金");
            EXPECT_TRUE(page->makerInfo()->isVisible());
            EXPECT_EQ(page->makerInfo()->text(), "制单人: 林一");
            EXPECT_EQ(page->codeInfo()->text(), QStringLiteral("单据编号: ") + (k == &shopInbound() ? "DC0002" : "DT0002"));
            EXPECT_FALSE(page->accountButton()->isEnabled());
            EXPECT_EQ(page->title(), k == &shopInbound() ? "店铺采购收货" : "店铺采购退货");
            EXPECT_EQ(page->kindDropDown(), nullptr);
            QAbstractButton *rest = nullptr;
            ASSERT_TRUE(waitFor([&] { return (rest = printRowButton(page.get(), QStringLiteral("收尾款"))) != nullptr; }));
            EXPECT_TRUE(grab(page.get(), QStringLiteral("shop_purchase_") + QString::fromLatin1(k->kind) + QStringLiteral("_viewed_")
                                             + QString::number(width)));
            if (width != 900)
                continue;
            nav.clear();
            sandbox().clearRequests();
            QTest::mouseClick(rest, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && !bodies(std::string(k->kind) + ".get").empty(); }));
            EXPECT_EQ(nav.calls()[0].route, "/client_payment_detail");
            EXPECT_EQ(rowValue(nav.calls()[0].args, "amount"), Row(k == &shopInbound() ? 200.0 : -200.0));
        }
    }
}

TEST_F(ShopPurchaseScreenTest, TheTitleDropDownSwitchesToTheTwinAskingFirstAfterChanges)
{
    struct Case {
        const char *name;
        bool changed;
        bool answer;
        bool switches;
    } cases[] = {{"unchanged", false, false, true}, {"changed, 确定", true, true, true}, {"changed, 取消", true, false, false}};
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            auto page = openPage(*k, Row::object(), 600);
            ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->kindDropDown() != nullptr; }));
            QComboBox *dropDown = page->kindDropDown();
            ASSERT_EQ(dropDown->count(), 2);
            EXPECT_EQ(dropDown->itemText(0), "店铺采购收货");
            EXPECT_EQ(dropDown->itemText(1), "店铺采购退货");
            if (c.changed)
                page->state()->dataChanged = true;
            dialogs.clear();
            nav.clear();
            if (c.changed)
                dialogs.script(c.answer ? DialogAnswer::okay() : DialogAnswer::cancel());
            const int other = k == &shopInbound() ? 1 : 0;
            Q_EMIT dropDown->activated(other);
            if (c.changed) {
                ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
                EXPECT_EQ(dialogs.calls()[0].text, "数据还没有保存，确定要退出吗？");
            }
            if (c.switches) {
                ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
                EXPECT_EQ(nav.calls()[0].kind, "pushReplacement");
                EXPECT_EQ(nav.calls()[0].route, k == &shopInbound() ? "/client_shop_purchase_outbound_return_detail"
                                                                      : "/client_shop_purchase_inbound_detail");
            } else {
                testsupport::spin(200);
                EXPECT_TRUE(nav.calls().empty());
            }
        }
    }
}

class ShopPurchaseDemoTest : public AppCentreDemoTest
{
protected:
    // The editor on top has loaded: a new bill in editing, or a saved one with its goods.
    bool loadedEditor(bool saved)
    {
        auto *page = qobject_cast<ShopPurchaseDetailPage *>(app->currentPage());
        if (!page || page->state()->loading || !page->state()->editable)
            return false;
        return saved ? !page->state()->id.isEmpty() && page->moneyCard()->isVisible() : page->kindDropDown() != nullptr;
    }
};

TEST_F(ShopPurchaseDemoTest, TilesOpenTheShopPurchasePages)
{
    openDemoWindow(600, 760);
    struct Case {
        QString tile;
        const char *route;
        const char *record;
    };
    const Case cases[] = {
        {QStringLiteral("店铺采购收货"), "/client_shop_purchase_inbound_detail", nullptr},
        {QStringLiteral("店铺采购收货单"), "/client_shop_purchase_inbound_list", "/client_shop_purchase_inbound_detail"},
        {QStringLiteral("店铺采购退货"), "/client_shop_purchase_outbound_return_detail", nullptr},
        {QStringLiteral("店铺采购退货单"), "/client_shop_purchase_outbound_return_list", "/client_shop_purchase_outbound_return_detail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tile.toStdString());
        ASSERT_TRUE(openTile(c.tile, QString::fromLatin1(c.route)));
        if (c.record) {
            // The list opens on the demo's drafts.
            ASSERT_TRUE(testsupport::waitUntil([&] {
                auto *list = qobject_cast<ListPage *>(app->currentPage());
                return list && !list->state()->isLoading() && list->state()->rowCount() > 0 && list->card(0) != nullptr;
            }, 20000));
        } else {
            ASSERT_TRUE(testsupport::waitUntil([&] { return loadedEditor(false); }, 20000));
        }
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + QString::fromLatin1(c.route).mid(1));
        if (c.record) {
            ASSERT_TRUE(openFirstCard(QString::fromLatin1(c.record)));
            // The draft opens in editing with its goods and money.
            ASSERT_TRUE(testsupport::waitUntil([&] { return loadedEditor(true); }, 20000));
            testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + QString::fromLatin1(c.record).mid(1) + QStringLiteral("_first"));
        }
    }
}

// The goods' prices are the supplier's: another supplier chosen for a draft with goods reads each
// goods for it ("goods.get" with the new supplier) and the draft saves that purchase price.
TEST_F(ShopPurchaseScreenTest, AnotherSupplierPricesTheGoodsAlreadyEntered)
{
    sandbox().setConfig("goods.get", json::parse(R"({"id": "7", "code": "A7", "name": "圆领T恤", "purchase_price": 18.5, "unit_price": 40})"));
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        auto page = openPage(*k, Row::parse(R"({"id": "1"})"), 1000);
        // The click lands where the supplier field is on screen: the window shown and the field laid out.
        // The header follows the loaded draft on its next refresh: until then the field is disabled and
        // empty, and a click on it is dropped, so wait for it to show the draft's supplier and take taps.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        ASSERT_TRUE(waitFor([&] {
            auto *supplier = qobject_cast<QAbstractButton *>(page->headerControl("supplier_id"));
            return page->state()->editable && !page->state()->loading && supplier && supplier->isVisible()
                && !supplier->rect().isEmpty() && supplier->isEnabled() && supplier->text() == "织锦面料"
                && !page->state()->isBusy();
        }));
        sandbox().clearRequests();
        nav.clear();
        dialogs.clear();
        dialogs.script(DialogAnswer::okay()); // 按新供应商的价格刷新货品价格吗？
        nav.scriptResult(Row::parse(R"({"id": "P2", "name": "锦程服饰", "discount": 0.8})"));
        QTest::mouseClick(qobject_cast<QAbstractButton *>(page->headerControl("supplier_id")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); })) << "the click opened no supplier picker";
        EXPECT_EQ(nav.calls()[0].route, "/client_supplier_list");
        const GoodsLines &lines = page->state()->goods.lines();
        ASSERT_TRUE(waitFor([&] { return rowNum(*lines.entry(QStringLiteral("7")), "price") == 18.5 && !page->state()->isBusy(); }));
        ASSERT_EQ(sandbox().requests("goods.get").size(), 1u);
        EXPECT_EQ(sandbox().requests("goods.get")[0].jsonBody()["extra"]["supplier_id"], "P2");
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].text, "按新供应商的价格刷新货品价格吗？");
        ASSERT_TRUE(waitFor([&] { return page->actionButton("draft") != nullptr; }));
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("draft"), Qt::LeftButton);
        const std::string method = std::string(k->kind) + ".set";
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests(method).empty(); }));
        const json data = sandbox().requests(method)[0].jsonBody()["data"];
        EXPECT_EQ(data["supplier_id"], "P2");
        EXPECT_EQ(data["detail"][0]["price"], 18.5);
    }
}

// 保存 (F9) on a shop purchase draft completes and audits it in the one post: the state tag reads
// 已审核 and the toast says so; 草稿 says nothing of an audit and the draft stays 未审核.
TEST_F(ShopPurchaseScreenTest, SaveAuditsTheBillAndSaysSoWhileADraftStaysUnaudited)
{
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        for (const bool final : {false, true}) {
            SCOPED_TRACE(final);
            auto page = openPage(*k, Row::parse(R"({"id": "1"})"), 1000);
            ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->loading && page->actionButton("draft") != nullptr; }));
            overlay.clear();
            dialogs.clear();
            for (int i = 0; i < 3; ++i)
                dialogs.script(DialogAnswer::okay());
            sandbox().clearRequests();
            page->activateWindow();
            QApplication::setActiveWindow(page.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
            Util::debounceReset();
            if (final)
                QTest::keyClick(page.get(), Qt::Key_F9);
            else
                QTest::mouseClick(page->actionButton("draft"), Qt::LeftButton);
            const std::string method = std::string(k->kind) + ".set";
            ASSERT_TRUE(waitFor([&] { return !sandbox().requests(method).empty() && !page->state()->isBusy(); }));
            EXPECT_EQ(sandbox().requests(method)[0].jsonBody()["data"]["state"], final ? 1 : 0);
            EXPECT_EQ(page->state()->editable, !final);
            page->rebuildNow();
            EXPECT_EQ(page->appBar()->tag()->text(), final ? "已审核" : "未审核");
            EXPECT_EQ(overlay.toasts().contains(QStringLiteral("保存成功，单据已审核")), final) << overlay.toasts().join('|').toStdString();
        }
    }
}

// A busy shop: more bills of the day than the read before the post takes in (it reads one short
// page), one of them the very same purchase the clerk entered earlier. The 草稿 loses its answer;
// the next 草稿 finds two that fit, and the sheet names the one new since the post "就是这张："
// and the earlier one as maybe an earlier bill, for the clerk to choose. The one chosen is shown,
// and the server holds each bill once.
// The shop purchase's page when a save lost its answer (a save suite of the busy-computer step).
class ShopPurchaseLostSaveTest : public ShopPurchaseScreenTest
{
protected:
    void SetUp() override
    {
        ShopPurchaseScreenTest::SetUp();
        // The signed-in user is the one the server's session belongs to (user 1 of the data set),
        // who makes the bills it stores.
        (*AppUtil::clientUserInfo)["id"] = "1";
        WidgetPickSheets::install();
    }
    void TearDown() override
    {
        PickSheets::install(nullptr);
        ShopPurchaseScreenTest::TearDown();
    }

    void enterAndDraft(ShopPurchaseDetailPage *page)
    {
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->actionButton("history") != nullptr; }));
        nav.clear();
        nav.scriptResult(mapOf(line("7", 3, 20)));
        page->runKeyAction(QStringLiteral("addGoods"));
        ASSERT_TRUE(waitFor([&] { return page->actionButton("draft") != nullptr && page->dueLabel()->text() == "60.00"; }));
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("draft"), Qt::LeftButton);
    }

    // The busy day and the page whose 草稿 lost its answer after the server stored the bill.
    struct BusyDay {
        std::unique_ptr<ShopPurchaseDetailPage> page;
        std::size_t storedBefore = 0; // bills on the server before the lost 草稿
        std::string arrived;          // the lost 草稿 as the server stored it
        std::string arrivedCode;
        std::string earlierCode;      // the same purchase made earlier today
    };
    void loseADraftOnABusyDay(BusyDay &day)
    {
        const std::string kind = shopInbound().kind;
        // The same purchase, made earlier today by the same clerk.
        std::string earlier;
        {
            auto first = openPage(shopInbound(), Row::object(), 1000);
            ASSERT_NO_FATAL_FAILURE(enterAndDraft(first.get()));
            ASSERT_TRUE(waitFor([&] { return !first->state()->id.isEmpty() && !first->state()->isBusy(); }));
            earlier = first->state()->id.toStdString();
        }
        // Twenty more of the day since, from another supplier: the read before the post sees those.
        json rows = sandbox().rows(kind);
        json model;
        for (const auto &row : rows)
            if (row.value("id", json()) == earlier)
                model = row;
        ASSERT_FALSE(model.is_null());
        for (int i = 1; i <= 20; ++i) {
            json other = model;
            other["id"] = std::to_string(100 + i);
            other["code"] = "DC9" + std::to_string(100 + i);
            other["supplier_id"] = "P2";
            other["supplier_name"] = "华纺布业";
            rows.push_back(std::move(other));
        }
        sandbox().setRows(kind, rows);
        day.storedBefore = rows.size();

        day.page = openPage(shopInbound(), Row::object(), 1000);
        ShopPurchaseDetailPage *page = day.page.get();
        // The clerk works in the page's window.
        page->activateWindow();
        QApplication::setActiveWindow(page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
        loseTheNextAnswer(kind + ".add");
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(enterAndDraft(page));
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); }));
        ASSERT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << dialogs.calls()[0].text.toStdString();
        ASSERT_EQ(sandbox().rows(kind).size(), day.storedBefore + 1);
        day.arrived = sandbox().rows(kind).back().value("id", std::string());
        day.arrivedCode = sandbox().rows(kind).back().value("code", std::string());
        for (const auto &row : sandbox().rows(kind))
            if (row.value("id", json()) == earlier)
                day.earlierCode = row.value("code", std::string());
        dialogs.clear();
        sandbox().clearRequests();
        Util::debounceReset();
    }

    // What the page said and asked, and what went to the server: told when the sheet does not show.
    std::string trail(const ShopPurchaseDetailPage *page)
    {
        QStringList said;
        for (const auto &c : dialogs.calls())
            said << c.text;
        QStringList methods;
        for (const auto &r : sandbox().requests())
            methods << QString::fromStdString(r.method);
        return ("dialogs: " + said.join(QLatin1Char('|')) + " toasts: " + overlay.toasts().join(QLatin1Char('|')) + " calls: "
                + methods.join(QLatin1Char(' ')) + " id: " + page->state()->id)
            .toStdString();
    }

    // The rows of the open sheet as shown, checked against the busy day: this one, the earlier
    // one, and a new bill.
    static void expectTheDaysRows(PickSheetDialog *sheet, const BusyDay &day)
    {
        QStringList shown;
        for (SheetRow *r : sheet->rows())
            shown << r->titleText();
        ASSERT_EQ(shown.size(), 3) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("就是这张：") + QString::fromStdString(day.arrivedCode) + QStringLiteral("，草稿")))
            << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown[1].startsWith(QStringLiteral("这张单据可能是之前的单据：") + QString::fromStdString(day.earlierCode)))
            << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown[2], "都不是，另存为新单据");
    }
};

TEST_F(ShopPurchaseLostSaveTest, OnADayBusierThanTheReadBeforeThePostTheSheetShowsTheNewOneAsThisOne)
{
    BusyDay day;
    ASSERT_NO_FATAL_FAILURE(loseADraftOnABusyDay(day));
    ShopPurchaseDetailPage *page = day.page.get();
    const std::string kind = shopInbound().kind;

    // 草稿 again: the look finds both.
    QTest::mouseClick(page->actionButton("draft"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return PickSheetDialog::current() != nullptr; })) << trail(page);
    PickSheetDialog *sheet = PickSheetDialog::current();
    ASSERT_NO_FATAL_FAILURE(expectTheDaysRows(sheet, day));
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("上次保存的单据可能已到达服务器，找到2张相同的单据，请选择")))
        << overlay.toasts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(grab(page, QStringLiteral("shop_purchase_found_sheet_1000")));

    // The first row, by the keyboard: the page becomes that bill; nothing is posted.
    SheetRow *first = sheet->rows().front();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return page->state()->id.toStdString() == day.arrived && !page->state()->isBusy(); }));
    EXPECT_TRUE(sandbox().requests(kind + ".add").empty());
    EXPECT_TRUE(sandbox().requests(kind + ".set").empty());
    EXPECT_EQ(sandbox().rows(kind).size(), day.storedBefore + 1);
}

// The clerk goes to another program while the second 草稿 looks for the lost one: no window of
// the program is active when the look's question and then the sheet open. Each stands over the
// page and waits; when the clerk comes back the keyboard is in it, and the clerk answers there.
TEST_F(ShopPurchaseLostSaveTest, TheQuestionAndTheSheetOfALookWaitOverThePageWhileTheClerkIsInAnotherProgram)
{
    BusyDay day;
    ASSERT_NO_FATAL_FAILURE(loseADraftOnABusyDay(day));
    ShopPurchaseDetailPage *page = day.page.get();
    const std::string kind = shopInbound().kind;
    // The questions as the program shows them, over the page.
    WidgetDialogs questions(page);
    Dialogs::install(&questions);
    struct Reinstall {
        RecordingDialogs &recording;
        ~Reinstall() { Dialogs::install(&recording); }
    } reinstall{dialogs};
    QWindow elsewhere; // another program
    elsewhere.resize(300, 200);
    const auto goElsewhere = [&] {
        elsewhere.show();
        elsewhere.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
    };
    const auto comeBack = [&] {
        page->activateWindow();
        QApplication::setActiveWindow(page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    };
    // What was queued has run: an answer made up meanwhile would have come.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    // The look's read waits on the server while the clerk is away, then fails.
    const auto holdTheLook = [&](std::optional<int> failWith) {
        sandbox::Fault slow;
        slow.hold = true;
        slow.times = 1;
        if (failWith) {
            slow.errcode = *failWith;
            slow.errmsg = "服务器忙";
        }
        sandbox().setFault(sandbox::Server::Client, kind + ".list", slow);
    };

    holdTheLook(500);
    QTest::mouseClick(page->actionButton("draft"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests(kind + ".list").empty(); })) << trail(page);
    ASSERT_NO_FATAL_FAILURE(goElsewhere());
    sandbox().release(sandbox::Server::Client, kind + ".list");
    // (The sheets of a window are cards of one kind: the question is the one with buttons.)
    ASSERT_TRUE(waitFor([&] { return questions.topSheet() && questions.topSheet()->okButton(); })) << trail(page);
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    DialogSheet *question = questions.topSheet();
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(question->geometry(), page->rect());
    EXPECT_EQ(question->okButton()->text(), "再查一次");
    QStringList texts;
    for (QLabel *l : question->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("无法向服务器查询上次保存的单据是否已到达，这次没有保存。\n原因：服务器忙")))
        << texts.join(QLatin1Char('|')).toStdString();
    settle();
    ASSERT_EQ(questions.topSheet(), question) << "the question waits for the clerk";

    // Back: the keyboard is in the question; 再查一次, and away again while the look runs.
    ASSERT_NO_FATAL_FAILURE(comeBack());
    ASSERT_TRUE(waitFor([&] { return question->isAncestorOf(QApplication::focusWidget()); }));
    sandbox().clearRequests();
    holdTheLook(std::nullopt);
    QTest::keyClick(question->okButton(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests(kind + ".list").empty(); })) << trail(page);
    ASSERT_NO_FATAL_FAILURE(goElsewhere());
    ASSERT_EQ(PickSheetDialog::current(), nullptr);
    sandbox().release(sandbox::Server::Client, kind + ".list");

    ASSERT_TRUE(waitFor([&] { return PickSheetDialog::current() != nullptr; })) << trail(page);
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    PickSheetDialog *sheet = PickSheetDialog::current();
    ASSERT_TRUE(page->isAncestorOf(sheet)) << "the sheet stands over the page";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(page->rect().contains(QRect(sheet->mapTo(page, QPoint(0, 0)), sheet->size())));
    ASSERT_NO_FATAL_FAILURE(expectTheDaysRows(sheet, day));
    EXPECT_TRUE(grab(page, QStringLiteral("shop_purchase_found_sheet_in_background_1000")));
    settle();
    ASSERT_EQ(PickSheetDialog::current(), sheet) << "the sheet waits for the clerk";
    EXPECT_TRUE(sandbox().requests(kind + ".add").empty());

    // Back: the keyboard is on the sheet's first row, "就是这张"; Enter takes it, nothing is posted.
    ASSERT_NO_FATAL_FAILURE(comeBack());
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == sheet->rows().front(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return page->state()->id.toStdString() == day.arrived && !page->state()->isBusy(); }))
        << trail(page);
    EXPECT_TRUE(sandbox().requests(kind + ".add").empty());
    EXPECT_EQ(sandbox().rows(kind).size(), day.storedBefore + 1);
}
