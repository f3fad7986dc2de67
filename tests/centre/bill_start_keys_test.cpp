// Where each bill starts by keyboard, on the demo window with the program's own dialogs and waits,
// by keys alone (the test focuses nothing): a new goods bill started from its list's 新增 has the
// keyboard on its first input that takes anything (the party its goods wait for, else the barcode
// bar, else the goods); Enter there picks the party, the keyboard goes on to the bar (or the
// goods), and the scanned bill is saved with F9. A saved money bill's 新增 pressed by key leaves the
// keyboard in the new bill, where the next keys arrive.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "utils/debounce.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_money_editor_page.h"

#include <QLabel>
#include <QTest>

using accounttest::waitUntil;
using focuscheck::chainOf;

// Named: the area's files are compiled as one.
namespace billstart {

// A new goods bill of the demo, started from its list.
struct GoodsStart {
    const char *list;
    const char *editor;
    const char *kind; // its save is "<kind>.add"
    // The header field the new bill waits for before it takes goods; null: it takes a scan at once
    // (the demo user's defaults name its parties).
    const char *party;
    // Typed into the party's picker before the first row found is taken; null: its first row.
    const char *search;
};

// The kinds that refuse goods until a party is chosen; the demo's code 6900000000011 (圆领纯棉T恤
// 黑色 M) scanned into each.
const GoodsStart kGoodsStarts[] = {
    {"/client_sale_outbound_list", "/client_sale_outbound_detail", "sale_outbound", "customer_id", nullptr},
    {"/client_sale_inbound_return_list", "/client_sale_inbound_return_detail", "sale_inbound_return", "customer_id", nullptr},
    {"/client_order_list", "/client_order_detail", "order", "customer_id", nullptr},
    {"/client_purchase_list", "/client_purchase_detail", "purchase", "supplier_id", nullptr},
    {"/client_purchase_inbound_list", "/client_purchase_inbound_detail", "purchase_inbound", nullptr, nullptr},
    // The out warehouse is the user's 总仓: the in one is 次品仓, found by its name.
    {"/client_warehouse_moveout_list", "/client_warehouse_moveout_detail", "warehouse_moveout", "in_warehouse_id", "次品"},
    {"/client_warehouse_movein_list", "/client_warehouse_movein_detail", "warehouse_movein", "out_warehouse_id", "次品"},
    {"/client_warehouse_pdstock_list", "/client_warehouse_pdstock_detail", "warehouse_pdstock", nullptr, nullptr},
    {"/client_shop_pdstock_list", "/client_shop_pdstock_detail", "shop_pdstock", nullptr, nullptr},
};

// A money bill of the demo: its party and settlement account picked, an amount typed.
struct MoneyStart {
    const char *list;
    const char *editor;
    const char *kind;
    const char *party;
};
const MoneyStart kMoneyStarts[] = {
    {"/client_receipt_list", "/client_receipt_detail", "receipt", "customer_id"},
    {"/client_payment_list", "/client_payment_detail", "payment", "supplier_id"},
};

} // namespace billstart

class BillStartKeysTest : public DemoKeysTest
{
protected:
    // The demo window at `width`, with the program's own dialogs, waits and toasts.
    void openWindow(int width)
    {
        openDemoWindow(width, 800);
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        useProgramsDialogs();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }

    // The list of `route` as the only page, loaded.
    bool showList(const QString &route)
    {
        app->replaceAll(route);
        return waitUntil([&] {
            auto *list = app->currentRoute() == route ? qobject_cast<ListPage *>(app->currentPage()) : nullptr;
            return list && !list->state()->isLoading() && focused();
        }, 15000);
    }
    // The new bill its list's 新增 opens, by Tab and Enter; null (after a failed expectation)
    // when it did not open.
    template<typename Editor>
    Editor *addFromList(const char *list, const char *editorRoute)
    {
        if (!showList(QString::fromLatin1(list))) {
            ADD_FAILURE() << list << " did not open: " << app->currentRoute().toStdString();
            return nullptr;
        }
        Util::debounceReset();
        if (!tabTo(named(QStringLiteral("listAdd")))) {
            ADD_FAILURE() << "Tab does not reach 新增 on " << list << ": " << chainOf(focused()).toStdString();
            return nullptr;
        }
        press(Qt::Key_Return);
        Editor *editor = nullptr;
        if (!waitUntil([&] {
                editor = app->currentRoute() == QLatin1String(editorRoute) ? qobject_cast<Editor *>(app->currentPage()) : nullptr;
                return editor && editor->state()->editable && !editor->state()->loading;
            })) {
            ADD_FAILURE() << "新增 opened no new bill: " << app->currentRoute().toStdString();
            return nullptr;
        }
        return editor;
    }
    // Enter on the focused header field opens its picker; a search typed there (and sent with
    // Enter) or none, then Down and Enter take the first row. True once `key` of the bill holds it.
    bool pickByKeys(Page *editor, BillCommonCore *state, const char *key, const char *search = nullptr)
    {
        press(Qt::Key_Return);
        ListPage *picker = nullptr;
        if (!waitUntil([&] {
                picker = app->currentPage() != editor ? qobject_cast<ListPage *>(app->currentPage()) : nullptr;
                return picker && !picker->state()->isLoading() && picker->state()->rowCount() > 0;
            })) {
            ADD_FAILURE() << "no picker with rows for " << key << ", on top: " << app->currentRoute().toStdString();
            return false;
        }
        if (search) {
            accounttest::typeText(focused(), QString::fromUtf8(search));
            press(Qt::Key_Return);
            if (!waitUntil([&] { return !picker->state()->isLoading() && picker->state()->rowCount() == 1; })) {
                ADD_FAILURE() << "the picker found no single row for " << search;
                return false;
            }
        }
        QCoreApplication::processEvents();
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        return waitUntil([&] { return app->currentPage() == editor && !rowText(state->dataItem, key).isEmpty(); });
    }
    // F9, then Enter on each question the save asks (its default answer), until the bill is saved.
    bool saveByKeys(BillCommonCore *state)
    {
        press(Qt::Key_F9);
        for (int asked = 0; asked < 4; ++asked) {
            if (waitUntil([&] { return !state->id.isEmpty() && !state->editable && !state->loading; }, 3000))
                return true;
            if (openSheets().isEmpty())
                break;
            press(Qt::Key_Return);
        }
        return waitUntil([&] { return !state->id.isEmpty() && !state->editable && !state->loading; });
    }

    void startGoodsBills(int width)
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const billstart::GoodsStart &s : billstart::kGoodsStarts) {
            SCOPED_TRACE(s.editor);
            sandbox().clearRequests();
            auto *editor = addFromList<BillGoodsEditorPage>(s.list, s.editor);
            if (!editor)
                continue;
            const QString route = QString::fromLatin1(s.editor).mid(8);
            if (s.party) {
                // The keyboard on the party, in sight and showing it; Enter picks it.
                QWidget *party = editor->headerControl(QString::fromLatin1(s.party));
                ASSERT_NE(party, nullptr);
                EXPECT_EQ(editor->state()->inputWaitsFor(), QString::fromLatin1(s.party));
                EXPECT_SOON_EQ(focused(), party) << chainOf(focused()).toStdString();
                EXPECT_TRUE(focuscheck::inSight(party));
                EXPECT_TRUE(focuscheck::focusShows(party));
                testsupport::saveScreenshot(app.get(), QStringLiteral("bill_start_keys_%1_party_%2").arg(route).arg(width));
                if (focused() != party)
                    continue;
                ASSERT_TRUE(pickByKeys(editor, editor->state(), s.party, s.search));
                EXPECT_EQ(editor->state()->inputWaitsFor(), QString());
            } else {
                EXPECT_EQ(editor->state()->inputWaitsFor(), QString());
            }
            // On to the bar (shown at once on a phone, on request on a wider window, where the
            // goods take the keyboard and F2 brings the bar).
            QWidget *next = editor->barcodeBar()->isVisible() ? static_cast<QWidget *>(editor->barcodeInput()) : static_cast<QWidget *>(editor->goodsGrid());
            EXPECT_SOON_EQ(focused(), next) << chainOf(focused()).toStdString();
            if (!focused() || !editor->isAncestorOf(focused()))
                continue;
            if (!editor->barcodeBar()->isVisible())
                press(Qt::Key_F2);
            ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
            QTest::keyClicks(focused(), QStringLiteral("6900000000011"));
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] {
                return editor->state()->goods.lines().size() == 1 && !editor->state()->goods.barcodeBusy() && !editor->rebuildPending();
            })) << "the scan did not come in";
            testsupport::saveScreenshot(app.get(), QStringLiteral("bill_start_keys_%1_scanned_%2").arg(route).arg(width));
            ASSERT_TRUE(saveByKeys(editor->state())) << "not saved; the keyboard is on " << chainOf(focused()).toStdString();
            const auto added = sandbox().requests(std::string(s.kind) + ".add");
            ASSERT_EQ(added.size(), 1u);
            const sandbox::json data = added[0].jsonBody()["data"];
            EXPECT_EQ(data["detail"].size(), 1u) << data.dump();
            if (s.party) {
                EXPECT_EQ(data.value(s.party, sandbox::json()), sandbox::json(toStd(rowText(editor->state()->dataItem, s.party)))) << data.dump();
            }
        }
        app.reset();
    }

    void addOnSavedMoneyBills(int width)
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const billstart::MoneyStart &s : billstart::kMoneyStarts) {
            SCOPED_TRACE(s.editor);
            sandbox().clearRequests();
            auto *money = addFromList<BillMoneyEditorPage>(s.list, s.editor);
            if (!money)
                continue;
            // The new bill starts at its first field, its party.
            EXPECT_SOON_EQ(focused(), money->headerControl(QString::fromLatin1(s.party))) << chainOf(focused()).toStdString();
            for (const char *key : {s.party, "balance_account_id"}) {
                ASSERT_TRUE(tabTo(named(QStringLiteral("header_") + QLatin1String(key)))) << chainOf(focused()).toStdString();
                ASSERT_TRUE(pickByKeys(money, money->state(), key)) << key;
            }
            ASSERT_TRUE(tabTo(named(QStringLiteral("header_amount")))) << chainOf(focused()).toStdString();
            QTest::keyClicks(focused(), QStringLiteral("100"));
            ASSERT_TRUE(saveByKeys(money->state())) << "not saved; the keyboard is on " << chainOf(focused()).toStdString();
            ASSERT_EQ(sandbox().requests(std::string(s.kind) + ".add").size(), 1u);

            // 新增 by key: the app bar it stood in is built anew, and the keyboard stays in the page,
            // on the new bill's first field, where Enter opens its picker.
            Util::debounceReset();
            ASSERT_TRUE(tabTo(named(QStringLiteral("action_add")))) << chainOf(focused()).toStdString();
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return money->state()->id.isEmpty() && money->state()->editable && !money->state()->loading; }));
            QWidget *first = money->headerControl(QString::fromLatin1(s.party));
            EXPECT_SOON_EQ(focused(), first) << chainOf(focused()).toStdString();
            EXPECT_TRUE(focuscheck::focusShows(first));
            testsupport::saveScreenshot(app.get(), QStringLiteral("bill_start_keys_%1_new_%2").arg(QLatin1String(s.kind)).arg(width));
            if (focused() != first)
                continue;
            ASSERT_TRUE(pickByKeys(money, money->state(), s.party)) << "the keys after 新增 went nowhere";
            // And F9: the new bill without its account or amount is refused with its reason.
            press(Qt::Key_F9);
            EXPECT_TRUE(waitUntil([&] { return !openSheets().isEmpty() || !app->overlay()->toastText().isEmpty(); })) << "F9 after 新增 went nowhere";
            if (!openSheets().isEmpty())
                press(Qt::Key_Return);
            EXPECT_TRUE(money->state()->id.isEmpty());
        }
        app.reset();
    }
};

TEST_F(BillStartKeysTest, AtAPhonesWidthEachNewGoodsBillStartsWhereItTakesInputAndIsSavedByKeys) { startGoodsBills(420); }

TEST_F(BillStartKeysTest, AtATabletsWidthEachNewGoodsBillStartsWhereItTakesInputAndIsSavedByKeys) { startGoodsBills(900); }

TEST_F(BillStartKeysTest, AtAPhonesWidthNewOnASavedMoneyBillKeepsTheKeyboardInTheNewBill) { addOnSavedMoneyBills(420); }

TEST_F(BillStartKeysTest, AtATabletsWidthNewOnASavedMoneyBillKeepsTheKeyboardInTheNewBill) { addOnSavedMoneyBills(900); }
