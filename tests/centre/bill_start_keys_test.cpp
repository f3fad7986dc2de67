// Where each bill starts by keyboard, on the demo window with the program's own dialogs and waits,
// by keys alone (the test focuses nothing): a new goods bill started from its list's 新增 has the
// keyboard on its first input that takes anything (the party its goods wait for, else the barcode
// bar, else the goods); Enter there picks the party, the keyboard goes on to the bar (or the
// goods), and the scanned bill is saved with F9. A saved money bill's 新增 pressed by key leaves the
// keyboard in the new bill, where the next keys arrive.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "utils/debounce.h"
#include "utils/session/option_util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_money_editor_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <vector>

using accounttest::waitUntil;
using focuscheck::chainOf;

// Named: the area's files are compiled as one.
namespace billstart {

// A header field a new goods bill waits for before it takes goods.
struct Party {
    const char *key;
    // Typed into the party's picker before the first row found is taken; null: its first row.
    const char *search;
    // The id the save sends for it; null: the one the bill shows once picked.
    const char *id;
};

// A new goods bill of the demo, started from its list.
struct GoodsStart {
    const char *list;
    const char *editor;
    const char *kind; // its save is "<kind>.add"
    // The fields it waits for, in the order it goes to them; none: it takes a scan at once (the
    // demo user's defaults name its parties).
    std::vector<Party> parties;
};

// The kinds that refuse goods until a party is chosen; the demo's code 6900000000011 (圆领纯棉T恤
// 黑色 M) scanned into each.
const GoodsStart kGoodsStarts[] = {
    {"/client_sale_outbound_list", "/client_sale_outbound_detail", "sale_outbound", {{"customer_id", nullptr, nullptr}}},
    {"/client_sale_inbound_return_list", "/client_sale_inbound_return_detail", "sale_inbound_return", {{"customer_id", nullptr, nullptr}}},
    {"/client_order_list", "/client_order_detail", "order", {{"customer_id", nullptr, nullptr}}},
    {"/client_purchase_list", "/client_purchase_detail", "purchase", {{"supplier_id", nullptr, nullptr}}},
    {"/client_purchase_inbound_list", "/client_purchase_inbound_detail", "purchase_inbound", {}},
    // The out warehouse is the user's 总仓: the in one is 次品仓, found by its name.
    {"/client_warehouse_moveout_list", "/client_warehouse_moveout_detail", "warehouse_moveout", {{"in_warehouse_id", "次品", nullptr}}},
    {"/client_warehouse_movein_list", "/client_warehouse_movein_detail", "warehouse_movein", {{"out_warehouse_id", "次品", nullptr}}},
    {"/client_warehouse_pdstock_list", "/client_warehouse_pdstock_detail", "warehouse_pdstock", {}},
    {"/client_shop_pdstock_list", "/client_shop_pdstock_detail", "shop_pdstock", {}},
    // Goods moved from 解放路店 to 湖滨银泰店, both found by name: a phone offers the shops that run a
    // till, a wider window every shop, and the demo's two shops both run one.
    {"/client_shop_moveout_list", "/client_shop_moveout_detail", "shop_moveout", {{"out_shop_id", "解放路", "7"}, {"in_shop_id", "湖滨", "8"}}},
};

// A money bill of the demo: its party and settlement account picked, an amount typed. A new one
// starts on the first field its save requires: the receipt on its customer, the payment (whose
// supplier is the user's default) on its way of payment.
struct MoneyStart {
    const char *list;
    const char *editor;
    const char *kind;
    const char *party;
    const char *start;
};
const MoneyStart kMoneyStarts[] = {
    {"/client_receipt_list", "/client_receipt_detail", "receipt", "customer_id", "customer_id"},
    {"/client_payment_list", "/client_payment_detail", "payment", "supplier_id", "balance_account_id"},
};

// A kind whose save requires a header field its goods do not wait for: the new bill from its list,
// the field the save names, and a code of the demo scanned in.
struct RequiredStart {
    const char *list;
    const char *editor;
    const char *kind;
    const char *party;    // what the goods wait for, picked first
    const char *required; // what the save requires besides, refused by name
    const char *refusal;
};
const RequiredStart kRequiredStarts[] = {
    {"/client_shop_return_list", "/client_shop_return_detail", "shop_return", "shop_id", "warehouse_id", "仓库不能为空"},
};

// A money bill: its party (the payment's is the user's default supplier), then the way of
// payment the save requires and names, then the amount.
struct MoneyRequired {
    const char *list;
    const char *editor;
    const char *kind;
    const char *party;
    bool partyGiven;
};
const MoneyRequired kMoneyRequired[] = {
    {"/client_receipt_list", "/client_receipt_detail", "receipt", "customer_id", false},
    {"/client_payment_list", "/client_payment_detail", "payment", "supplier_id", true},
};

} // namespace billstart

class BillStartKeysTest : public DemoKeysTest
{
protected:
    void openWindow(int width) { openActiveWindow(width); }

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
        // A pick-and-confirm picker (the wide clerk pickers) has marked the row: its 确认 takes it,
        // reached by Tab.
        if (auto *confirm = picker->findChild<QWidget *>(QStringLiteral("listConfirm")); confirm && confirm->isVisible()) {
            if (!tabTo(named(QStringLiteral("listConfirm")))) {
                ADD_FAILURE() << "no 确认 by Tab on the picker of " << key << ": " << chainOf(focused()).toStdString();
                return false;
            }
            press(Qt::Key_Return);
        }
        return waitUntil([&] { return app->currentPage() == editor && !rowText(state->dataItem, key).isEmpty(); });
    }
    // F9, then Enter on each question the save asks (its default answer), until the bill is saved.
    QString sheetsSaying() const
    {
        QStringList said;
        for (DialogSheet *sheet : openSheets()) {
            QStringList texts;
            for (QLabel *l : sheet->findChildren<QLabel *>())
                if (l->isVisible() && !l->text().isEmpty())
                    texts << l->text();
            for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>())
                if (b->isVisible())
                    texts << QStringLiteral("[") + b->text() + QStringLiteral("]");
            said << texts.join(QLatin1Char(' '));
        }
        return said.join(QStringLiteral(" | "));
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
            bool onParty = true;
            for (const billstart::Party &p : s.parties) {
                // The keyboard on the party, in sight and showing it; Enter picks it.
                QWidget *party = editor->headerControl(QString::fromLatin1(p.key));
                ASSERT_NE(party, nullptr);
                EXPECT_EQ(editor->state()->inputWaitsFor(), QString::fromLatin1(p.key));
                EXPECT_SOON_EQ(focused(), party) << chainOf(focused()).toStdString();
                EXPECT_TRUE(focuscheck::inSight(party));
                EXPECT_TRUE(focuscheck::focusShows(party));
                testsupport::saveScreenshot(app.get(), QStringLiteral("bill_start_keys_%1_%2_%3").arg(route, QLatin1String(p.key)).arg(width));
                onParty = focused() == party;
                if (!onParty)
                    break;
                ASSERT_TRUE(pickByKeys(editor, editor->state(), p.key, p.search));
            }
            if (!onParty)
                continue;
            EXPECT_EQ(editor->state()->inputWaitsFor(), QString());
            // On to the bar (shown at once on a phone, on request on a wider window, where the
            // goods grid's rows take the keyboard and F2 brings the bar).
            QWidget *next = editor->barcodeBar()->isVisible() ? static_cast<QWidget *>(editor->barcodeInput()) : static_cast<QWidget *>(editor->goodsGrid()->grid()->partView(DataGridView::Part::Middle));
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
            for (const billstart::Party &p : s.parties) {
                const std::string id = p.id ? std::string(p.id) : toStd(rowText(editor->state()->dataItem, p.key));
                EXPECT_EQ(data.value(p.key, sandbox::json()), sandbox::json(id)) << data.dump();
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
            // The new bill starts at the first field its save requires.
            EXPECT_SOON_EQ(focused(), money->headerControl(QString::fromLatin1(s.start))) << chainOf(focused()).toStdString();
            for (const char *key : {s.party, "balance_account_id"}) {
                if (!rowText(money->state()->dataItem, key).isEmpty())
                    continue;
                ASSERT_TRUE(tabTo(named(QStringLiteral("header_") + QLatin1String(key)))) << chainOf(focused()).toStdString();
                ASSERT_TRUE(pickByKeys(money, money->state(), key)) << key;
            }
            ASSERT_TRUE(tabTo(named(QStringLiteral("header_amount")))) << chainOf(focused()).toStdString();
            QTest::keyClicks(focused(), QStringLiteral("100"));
            ASSERT_TRUE(saveByKeys(money->state())) << "not saved; the keyboard is on " << chainOf(focused()).toStdString();
            ASSERT_EQ(sandbox().requests(std::string(s.kind) + ".add").size(), 1u);

            // 新增 by key: the app bar it stood in is built anew, and the keyboard stays in the page,
            // on the first field the new bill's save requires, where Enter opens its picker.
            Util::debounceReset();
            ASSERT_TRUE(tabTo(named(QStringLiteral("action_add")))) << chainOf(focused()).toStdString();
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return money->state()->id.isEmpty() && money->state()->editable && !money->state()->loading; }));
            QWidget *first = money->headerControl(QString::fromLatin1(s.start));
            EXPECT_SOON_EQ(focused(), first) << chainOf(focused()).toStdString();
            EXPECT_TRUE(focuscheck::focusShows(first));
            testsupport::saveScreenshot(app.get(), QStringLiteral("bill_start_keys_%1_new_%2").arg(QLatin1String(s.kind)).arg(width));
            if (focused() != first)
                continue;
            ASSERT_TRUE(pickByKeys(money, money->state(), s.start)) << "the keys after 新增 went nowhere";
            // And F9: the new bill without its account or amount is refused with its reason.
            press(Qt::Key_F9);
            EXPECT_TRUE(waitUntil([&] { return !openSheets().isEmpty() || !app->overlay()->toastText().isEmpty(); })) << "F9 after 新增 went nowhere";
            if (!openSheets().isEmpty())
                press(Qt::Key_Return);
            EXPECT_TRUE(money->state()->id.isEmpty());
        }
        app.reset();
    }

    // Whether the text is said now: a toast, or a message over the window.
    bool says(const QString &text)
    {
        if (app->overlay()->toastText().contains(text))
            return true;
        for (DialogSheet *sheet : openSheets())
            for (QLabel *l : sheet->findChildren<QLabel *>())
                if (l->text().contains(text))
                    return true;
        return false;
    }

    // A goods bill whose save requires more than its goods wait for: after the party the keyboard
    // goes on to the required field; a save refused for it takes the keyboard there; picked, the
    // keyboard goes on to the goods and the bill is saved by keys.
    void requiredGoodsFields(int width)
    {
        // The user names no default warehouse: a new bill starts without one.
        sandbox::json users = sandbox().rows("user");
        for (auto &u : users) {
            u["default_warehouse_id"] = "";
            u["default_warehouse_name"] = "";
        }
        sandbox().setRows("user", users);
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const billstart::RequiredStart &s : billstart::kRequiredStarts) {
            SCOPED_TRACE(s.editor);
            sandbox().clearRequests();
            auto *editor = addFromList<BillGoodsEditorPage>(s.list, s.editor);
            if (!editor)
                continue;
            const QString route = QString::fromLatin1(s.editor).mid(8);
            BillCommonCore *state = editor->state();
            ASSERT_TRUE(rowText(state->dataItem, s.required).isEmpty());
            QWidget *party = editor->headerControl(QString::fromLatin1(s.party));
            QWidget *required = editor->headerControl(QString::fromLatin1(s.required));
            ASSERT_TRUE(party && required);
            EXPECT_SOON_EQ(focused(), party) << chainOf(focused()).toStdString();
            if (focused() != party)
                continue;
            ASSERT_TRUE(pickByKeys(editor, state, s.party));
            // On to what the save requires, not to the goods.
            EXPECT_SOON_EQ(focused(), required) << chainOf(focused()).toStdString();
            EXPECT_TRUE(focuscheck::inSight(required));
            EXPECT_TRUE(focuscheck::focusShows(required));
            testsupport::saveScreenshot(app.get(), QStringLiteral("required_keys_%1_after_party_%2").arg(route).arg(width));

            // Scanned without it: F9 says what is missing and the keyboard goes there.
            press(Qt::Key_F2);
            ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
            QTest::keyClicks(focused(), QStringLiteral("6900000000011"));
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] {
                return editor->state()->goods.lines().size() == 1 && !editor->state()->goods.barcodeBusy() && !editor->rebuildPending();
            })) << "the scan did not come in";
            ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
            Util::debounceReset();
            press(Qt::Key_F9);
            EXPECT_TRUE(waitUntil([&] { return says(QString::fromUtf8(s.refusal)); })) << app->overlay()->toastText().toStdString();
            EXPECT_SOON_EQ(focused(), required) << chainOf(focused()).toStdString();
            EXPECT_TRUE(sandbox().requests(std::string(s.kind) + ".add").empty());
            testsupport::saveScreenshot(app.get(), QStringLiteral("required_keys_%1_refused_%2").arg(route).arg(width));
            if (focused() != required)
                continue;

            // Picked: on to the goods (the bar holds the code's line), and saved by keys.
            ASSERT_TRUE(pickByKeys(editor, state, s.required));
            QWidget *next = editor->barcodeBar()->isVisible() ? static_cast<QWidget *>(editor->barcodeInput()) : static_cast<QWidget *>(editor->goodsGrid()->grid()->partView(DataGridView::Part::Middle));
            EXPECT_SOON_EQ(focused(), next) << chainOf(focused()).toStdString();
            Util::debounceReset();
            ASSERT_TRUE(saveByKeys(state)) << "not saved; the keyboard is on " << chainOf(focused()).toStdString();
            const auto added = sandbox().requests(std::string(s.kind) + ".add");
            ASSERT_EQ(added.size(), 1u);
            const sandbox::json data = added[0].jsonBody()["data"];
            EXPECT_EQ(data.value(s.required, sandbox::json()), sandbox::json(toStd(rowText(state->dataItem, s.required)))) << data.dump();
            EXPECT_FALSE(data.value(s.required, std::string()).empty()) << data.dump();
            EXPECT_EQ(data["detail"].size(), 1u) << data.dump();
            testsupport::saveScreenshot(app.get(), QStringLiteral("required_keys_%1_saved_%2").arg(route).arg(width));
        }
        app.reset();
    }

    // A money bill by keys alone: the party picked, the keyboard goes on to the way of payment;
    // a save refused for it takes the keyboard back there; picked, on to the amount, typed at
    // once, and the bill is saved.
    void requiredMoneyFields(int width)
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const billstart::MoneyRequired &s : billstart::kMoneyRequired) {
            SCOPED_TRACE(s.editor);
            sandbox().clearRequests();
            auto *money = addFromList<BillMoneyEditorPage>(s.list, s.editor);
            if (!money)
                continue;
            BillCommonCore *state = money->state();
            QWidget *party = money->headerControl(QString::fromLatin1(s.party));
            QWidget *account = money->headerControl(QStringLiteral("balance_account_id"));
            QWidget *amount = money->headerControl(QStringLiteral("amount"));
            ASSERT_TRUE(party && account && amount);
            // A party given leaves the way of payment the first field the save requires.
            if (!s.partyGiven) {
                EXPECT_SOON_EQ(focused(), party) << chainOf(focused()).toStdString();
                if (focused() != party)
                    continue;
                ASSERT_TRUE(pickByKeys(money, state, s.party));
            }
            EXPECT_SOON_EQ(focused(), account) << chainOf(focused()).toStdString();
            testsupport::saveScreenshot(app.get(), QStringLiteral("required_keys_%1_after_party_%2").arg(QLatin1String(s.kind)).arg(width));

            // Back on the party, F9: the way of payment is named and takes the keyboard.
            ASSERT_TRUE(tabTo(named(QStringLiteral("header_") + QLatin1String(s.party)), true)) << chainOf(focused()).toStdString();
            Util::debounceReset();
            press(Qt::Key_F9);
            EXPECT_TRUE(waitUntil([&] { return says(QStringLiteral("付款方式不能为空")); })) << app->overlay()->toastText().toStdString();
            if (!openSheets().isEmpty())
                press(Qt::Key_Return);
            EXPECT_SOON_EQ(focused(), account) << chainOf(focused()).toStdString();
            if (focused() != account)
                continue;

            // Picked: on to the amount, where the figure typed at once lands; F9 saves it.
            ASSERT_TRUE(pickByKeys(money, state, "balance_account_id"));
            EXPECT_SOON_EQ(focused(), amount) << chainOf(focused()).toStdString();
            if (focused() != amount)
                continue;
            QTest::keyClicks(focused(), QStringLiteral("100"));
            testsupport::saveScreenshot(app.get(), QStringLiteral("required_keys_%1_amount_%2").arg(QLatin1String(s.kind)).arg(width));
            Util::debounceReset();
            ASSERT_TRUE(saveByKeys(state)) << "not saved; the keyboard is on " << chainOf(focused()).toStdString();
            const auto added = sandbox().requests(std::string(s.kind) + ".add");
            ASSERT_EQ(added.size(), 1u);
            const sandbox::json data = added[0].jsonBody()["data"];
            EXPECT_EQ(data.value("amount", sandbox::json()), sandbox::json(100)) << data.dump();
            EXPECT_FALSE(data.value("balance_account_id", std::string()).empty()) << data.dump();
        }
        app.reset();
    }
};

// A new bill from its list's 新增 shows its save actions inside the window, at a phone's width and a
// tablet's: 付款单 its 草稿 and 保存 (once only F9 saved it on a phone), 销售退货 its 取消 and
// 保存 before its first line (once they came with the first line).
TEST_F(BillStartKeysTest, ANewBillShowsItsSaveActionsInTheWindowAtEveryWidth)
{
    struct Case {
        const char *list;
        const char *editor;
        bool money;
        QStringList actions;
    };
    const Case cases[] = {
        {"/client_payment_list", "/client_payment_detail", true, {QStringLiteral("draft"), QStringLiteral("save")}},
        {"/client_receipt_list", "/client_receipt_detail", true, {QStringLiteral("draft"), QStringLiteral("save")}},
        {"/client_sale_inbound_return_list", "/client_sale_inbound_return_detail", false, {QStringLiteral("cancel"), QStringLiteral("save")}},
    };
    for (int width : {420, 900}) {
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.editor) + " " + std::to_string(width));
            Page *page = c.money ? static_cast<Page *>(addFromList<BillMoneyEditorPage>(c.list, c.editor))
                                 : static_cast<Page *>(addFromList<BillGoodsEditorPage>(c.list, c.editor));
            if (!page)
                continue;
            testsupport::spin(100);
            for (const QString &key : c.actions) {
                QAbstractButton *b = nullptr;
                const bool shown = waitUntil([&] {
                    b = c.money ? static_cast<BillMoneyEditorPage *>(page)->actionButton(key)
                                : static_cast<BillGoodsEditorPage *>(page)->actionButton(key);
                    return b && focuscheck::inSight(b);
                }, 5000);
                EXPECT_TRUE(shown) << key.toStdString() << (b ? " stands outside the window at " : " is not shown")
                                   << (b ? QStringLiteral("%1,%2 %3x%4").arg(b->mapTo(app.get(), QPoint()).x()).arg(b->mapTo(app.get(), QPoint()).y())
                                               .arg(b->width()).arg(b->height()).toStdString()
                                         : std::string());
            }
            testsupport::saveScreenshot(app.get(), QStringLiteral("save_actions_%1_%2").arg(QString::fromLatin1(c.editor).mid(8)).arg(width));
        }
        app.reset();
    }
}

TEST_F(BillStartKeysTest, AtAPhonesWidthAFieldTheSaveRequiresTakesTheKeyboardAfterTheParty) { requiredGoodsFields(420); }

TEST_F(BillStartKeysTest, AtATabletsWidthAFieldTheSaveRequiresTakesTheKeyboardAfterTheParty) { requiredGoodsFields(900); }

TEST_F(BillStartKeysTest, AtAPhonesWidthAMoneyBillGoesOnToItsWayOfPaymentAndAmount) { requiredMoneyFields(420); }

TEST_F(BillStartKeysTest, AtATabletsWidthAMoneyBillGoesOnToItsWayOfPaymentAndAmount) { requiredMoneyFields(900); }

TEST_F(BillStartKeysTest, AtAPhonesWidthEachNewGoodsBillStartsWhereItTakesInputAndIsSavedByKeys) { startGoodsBills(420); }

TEST_F(BillStartKeysTest, AtATabletsWidthEachNewGoodsBillStartsWhereItTakesInputAndIsSavedByKeys) { startGoodsBills(900); }

TEST_F(BillStartKeysTest, AtAPhonesWidthNewOnASavedMoneyBillKeepsTheKeyboardInTheNewBill) { addOnSavedMoneyBills(420); }

TEST_F(BillStartKeysTest, AtATabletsWidthNewOnASavedMoneyBillKeepsTheKeyboardInTheNewBill) { addOnSavedMoneyBills(900); }

namespace billfill {

// A header pick by keys: the field and, when the picker needs one, the search that finds a single
// row.
struct Pick {
    const char *key;
    const char *search;
};

// A shop bill whose clerk (营业员) the kind's option "<kind>_must_salesman" requires, its parties
// picked from a new bill of its list.
struct ClerkStart {
    const char *list;
    const char *editor;
    const char *kind;
    std::vector<Pick> parties;
};
const ClerkStart kClerkStarts[] = {
    {"/client_shop_retailsale_list", "/client_shop_retailsale_detail", "shop_retailsale", {{"shop_id", nullptr}}},
    {"/client_shop_moveout_list", "/client_shop_moveout_detail", "shop_moveout", {{"out_shop_id", "解放路"}, {"in_shop_id", "湖滨"}}},
    {"/client_shop_receive_list", "/client_shop_receive_detail", "shop_receive", {{"shop_id", nullptr}}},
};

// A field picked that the keyboard did not wait for, while another one the save requires is
// empty: the keyboard goes there. The user names no default warehouse.
struct OtherPick {
    const char *list;
    const char *editor;
    const char *waits;    // where the new bill starts
    Pick picked;          // reached from there by Shift+Tab and picked
    const char *options;  // the server options the case needs, as JSON
};
const OtherPick kOtherPicks[] = {
    // 采购单号 (offered under the import mode) takes an order over; 收货仓库 is still empty.
    {"/client_purchase_inbound_list", "/client_purchase_inbound_detail", "warehouse_id", {"purchase_id", nullptr},
     R"({"purchase_inbound_import_mode": "relate_purchase"})"},
    // The move-in names 调入仓库 before 调出仓库.
    {"/client_warehouse_movein_list", "/client_warehouse_movein_detail", "out_warehouse_id", {"in_warehouse_id", "次品"}, "{}"},
};

// A transfer saved without one of its places: the refusal names it and takes the keyboard there.
struct PlaceRefused {
    const char *list;
    const char *editor;
    const char *kind;
    const char *place;
    const char *refusal;
};
const PlaceRefused kPlacesRefused[] = {
    {"/client_warehouse_moveout_list", "/client_warehouse_moveout_detail", "warehouse_moveout", "in_warehouse_id", "调入仓库不能为空"},
    {"/client_shop_moveout_list", "/client_shop_moveout_detail", "shop_moveout", "out_shop_id", "调出店铺不能为空"},
};

// A money bill opened with its way of payment given (as a sale's 收款 or a purchase's 付款 open
// it): it starts on its amount, where figures typed at once land, and replace the rest it was
// given.
struct AmountStart {
    const char *route;
    const char *kind;
    const char *args;
    const char *shown; // the amount it opens with
};
const AmountStart kAmountStarts[] = {
    {"/client_receipt_detail", "receipt",
     R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店", "balance_account_id": "1", "balance_account_name": "现金"})", ""},
    {"/client_payment_detail", "payment", R"({"balance_account_id": "1", "balance_account_name": "现金"})", ""},
    {"/client_receipt_detail", "receipt",
     R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店", "balance_account_id": "1", "balance_account_name": "现金",
         "sale_outbound_id": "1", "amount": 120})", "120"},
    {"/client_payment_detail", "payment", R"({"balance_account_id": "1", "balance_account_name": "现金", "amount": 75.5})", "75.5"},
};

} // namespace billfill

class BillFillKeysTest : public BillStartKeysTest
{
protected:
    ListPage *picker(Page *editor) const
    {
        return app->currentPage() != editor ? qobject_cast<ListPage *>(app->currentPage()) : nullptr;
    }
    // The user names no default warehouse: a new bill starts without one.
    void noDefaultWarehouse()
    {
        sandbox::json users = sandbox().rows("user");
        for (auto &u : users) {
            u["default_warehouse_id"] = "";
            u["default_warehouse_name"] = "";
        }
        sandbox().setRows("user", users);
    }
    // Where the keyboard rests once a field of the bill is filled with nothing more to fill.
    static QWidget *goodsInput(BillGoodsEditorPage *editor)
    {
        return editor->barcodeBar()->isVisible() ? static_cast<QWidget *>(editor->barcodeInput())
                                                 : static_cast<QWidget *>(editor->goodsGrid()->grid()->partView(DataGridView::Part::Middle));
    }
    // A scan into the bar (F2 brings it on a wide window) that comes in as one line.
    void scanOneLine(BillGoodsEditorPage *editor)
    {
        press(Qt::Key_F2);
        ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        QTest::keyClicks(focused(), QStringLiteral("6900000000011"));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            return editor->state()->goods.lines().size() == 1 && !editor->state()->goods.barcodeBusy() && !editor->rebuildPending();
        })) << "the scan did not come in";
    }

    // With the clerk required, the keyboard goes on from the parties to 营业员, not past it to the
    // goods; the save refused for the clerk ("营业员不能为空") takes the keyboard back there; the
    // clerk picked, the keyboard goes on to the goods and the bill is saved with her.
    void clerkRequiredByOption(int width)
    {
        // The narrow clerk pickers list the shop's own clerks: the demo's clerks work in its two
        // shops.
        sandbox::json clerks = sandbox().rows("salesman");
        for (std::size_t i = 0; i < clerks.size(); ++i)
            clerks[i]["shop_id"] = i < 2 ? "7" : "8";
        sandbox().setRows("salesman", clerks);
        // A phone moves goods only between shops that run a till: 湖滨银泰店 runs one too.
        sandbox::json shops = sandbox().rows("shop");
        for (sandbox::json &shop : shops)
            shop["pos"] = true;
        sandbox().setRows("shop", shops);
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const billfill::ClerkStart &s : billfill::kClerkStarts) {
            SCOPED_TRACE(s.editor);
            sandbox().setOption(std::string(s.kind) + "_must_salesman", "1");
            sandbox().clearRequests();
            auto *editor = addFromList<BillGoodsEditorPage>(s.list, s.editor);
            if (!editor)
                continue;
            const QString route = QString::fromLatin1(s.editor).mid(8);
            BillCommonCore *state = editor->state();
            bool parties = true;
            for (const billfill::Pick &p : s.parties) {
                QWidget *field = editor->headerControl(QString::fromLatin1(p.key));
                EXPECT_SOON_EQ(focused(), field) << p.key << " " << chainOf(focused()).toStdString();
                parties = parties && focused() == field && pickByKeys(editor, state, p.key, p.search);
            }
            ASSERT_TRUE(parties);
            QWidget *clerk = editor->headerControl(QStringLiteral("salesman_id"));
            ASSERT_NE(clerk, nullptr);
            EXPECT_TRUE(rowText(state->dataItem, "salesman_id").isEmpty());
            EXPECT_SOON_EQ(focused(), clerk) << chainOf(focused()).toStdString();
            EXPECT_TRUE(focuscheck::inSight(clerk));
            EXPECT_TRUE(focuscheck::focusShows(clerk));
            testsupport::saveScreenshot(app.get(), QStringLiteral("clerk_keys_%1_after_parties_%2").arg(route).arg(width));

            // Scanned without a clerk: F9 names her and the keyboard goes back to her field.
            ASSERT_NO_FATAL_FAILURE(scanOneLine(editor));
            Util::debounceReset();
            press(Qt::Key_F9);
            EXPECT_TRUE(waitUntil([&] { return says(QStringLiteral("营业员不能为空")); })) << app->overlay()->toastText().toStdString();
            if (!openSheets().isEmpty())
                press(Qt::Key_Return);
            EXPECT_SOON_EQ(focused(), clerk) << chainOf(focused()).toStdString();
            EXPECT_TRUE(sandbox().requests(std::string(s.kind) + ".add").empty());
            testsupport::saveScreenshot(app.get(), QStringLiteral("clerk_keys_%1_refused_%2").arg(route).arg(width));
            if (focused() != clerk)
                continue;

            // Picked: on to the goods, and saved by keys with her.
            ASSERT_TRUE(pickByKeys(editor, state, "salesman_id"));
            EXPECT_SOON_EQ(focused(), goodsInput(editor)) << chainOf(focused()).toStdString();
            Util::debounceReset();
            ASSERT_TRUE(saveByKeys(state)) << "not saved; the keyboard is on " << chainOf(focused()).toStdString();
            const auto added = sandbox().requests(std::string(s.kind) + ".add");
            ASSERT_EQ(added.size(), 1u);
            const sandbox::json data = added[0].jsonBody()["data"];
            EXPECT_FALSE(data.value("salesman_id", std::string()).empty()) << data.dump();
            EXPECT_EQ(data["detail"].size(), 1u) << data.dump();
        }
        app.reset();
    }

    // A field picked that the keyboard did not wait for: the keyboard goes to the field the save
    // still requires, not left behind on the one picked.
    void otherFieldPicked(int width)
    {
        noDefaultWarehouse();
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const billfill::OtherPick &s : billfill::kOtherPicks) {
            SCOPED_TRACE(s.editor);
            const sandbox::json options = sandbox::json::parse(s.options);
            for (const auto &[id, content] : options.items())
                sandbox().setOption(id, content);
            auto *editor = addFromList<BillGoodsEditorPage>(s.list, s.editor);
            if (!editor)
                continue;
            BillCommonCore *state = editor->state();
            QWidget *waits = editor->headerControl(QString::fromLatin1(s.waits));
            ASSERT_NE(waits, nullptr);
            EXPECT_SOON_EQ(focused(), waits) << chainOf(focused()).toStdString();
            const QString picked = QStringLiteral("header_") + QLatin1String(s.picked.key);
            ASSERT_TRUE(waitUntil([&] {
                QWidget *w = editor->headerControl(QString::fromLatin1(s.picked.key));
                return w && w->isVisible();
            })) << s.picked.key << " is not shown";
            ASSERT_TRUE(tabTo(named(picked), true)) << chainOf(focused()).toStdString();
            ASSERT_TRUE(pickByKeys(editor, state, s.picked.key, s.picked.search));
            EXPECT_TRUE(rowText(state->dataItem, s.waits).isEmpty());
            EXPECT_SOON_EQ(focused(), waits) << chainOf(focused()).toStdString();
            EXPECT_TRUE(focuscheck::inSight(waits));
            testsupport::saveScreenshot(app.get(), QStringLiteral("other_pick_keys_%1_%2").arg(QString::fromLatin1(s.editor).mid(8)).arg(width));
        }
        app.reset();
    }

    // 采购单号 picked by keys on a new 采购收货 whose parties the user's defaults name, so nothing
    // is left to fill: the keyboard goes on to the goods, where the scan that follows lands, and
    // no order picker opens for it.
    void orderPickedGoesOnToTheGoods(int width)
    {
        sandbox().setOption("purchase_inbound_import_mode", "relate_purchase");
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        auto *editor = addFromList<BillGoodsEditorPage>("/client_purchase_inbound_list", "/client_purchase_inbound_detail");
        ASSERT_NE(editor, nullptr);
        BillCommonCore *state = editor->state();
        EXPECT_SOON_EQ(focused(), goodsInput(editor)) << chainOf(focused()).toStdString();
        ASSERT_TRUE(waitUntil([&] {
            QWidget *w = editor->headerControl(QStringLiteral("purchase_id"));
            return w && w->isVisible();
        })) << "采购单号 is not shown";
        ASSERT_TRUE(tabTo(named(QStringLiteral("header_purchase_id")), true)) << chainOf(focused()).toStdString();
        ASSERT_TRUE(pickByKeys(editor, state, "purchase_id"));
        auto *order = qobject_cast<QAbstractButton *>(editor->headerControl(QStringLiteral("purchase_id")));
        ASSERT_NE(order, nullptr);
        const QString orderCode = rowText(state->dataItem, "purchase_code");
        EXPECT_FALSE(orderCode.isEmpty());
        EXPECT_SOON_EQ(focused(), goodsInput(editor)) << chainOf(focused()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(focused()));
        testsupport::saveScreenshot(app.get(), QStringLiteral("order_pick_keys_on_%1").arg(width));
        // The scan, where the keyboard is (the bar that F2 brings where it shows on request).
        if (!editor->barcodeBar()->isVisible())
            press(Qt::Key_F2);
        ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        const auto pieces = [&] {
            qint64 n = 0;
            const GoodsLines &lines = editor->state()->goods.lines();
            for (const QString &id : lines.ids())
                for (const Row &r : rowValue(*lines.entry(id), "detail"))
                    n += rowInt(r, "quantity");
            return n;
        };
        const qint64 before = pieces();
        QTest::keyClicks(focused(), QStringLiteral("6900000000011"));
        press(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return pieces() == before + 1 && !editor->state()->goods.barcodeBusy(); }))
            << "the scan did not come in: " << pieces() << " pieces, " << before << " before; "
            << app->overlay()->toastText().toStdString() << "; " << sheetsSaying().toStdString();
        EXPECT_EQ(app->currentPage(), static_cast<Page *>(editor)) << app->currentRoute().toStdString();
        EXPECT_EQ(order->text(), orderCode);
        app.reset();
    }

    // While the options a pick reads are held by the server, the keyboard goes on at once from
    // 店铺 of a new 店铺零售 to the bar; the answer then takes it on to 营业员 only when it requires
    // her, and only while the keyboard stands untouched where the pick left it.
    void optionsAnswerAfterThePick(int width)
    {
        struct Case {
            const char *name;
            const char *mustSalesman; // the option as the held read answers it
            const char *typed;        // typed into the bar before the answer
            bool toClerk;
        };
        const Case cases[] = {
            {"the clerk required", "1", "", true},
            {"nothing required", "0", "", false},
            {"the clerk required, a scan begun", "1", "69000", false},
        };
        // The program waits for the held read as long as the server holds it (the fixture puts
        // the time-outs back).
        HttpTimeouts patient = HttpUtil::timeouts();
        patient.receiveMs = patient.overallMs = 600000;
        HttpUtil::setTimeouts(patient);
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            sandbox().setOption("shop_retailsale_must_salesman", "0");
            auto *editor = addFromList<BillGoodsEditorPage>("/client_shop_retailsale_list", "/client_shop_retailsale_detail");
            ASSERT_NE(editor, nullptr);
            BillCommonCore *state = editor->state();
            QWidget *shop = editor->headerControl(QStringLiteral("shop_id"));
            EXPECT_SOON_EQ(focused(), shop) << chainOf(focused()).toStdString();
            ASSERT_EQ(focused(), shop);
            // The option as nobody read it yet, so only the held answer tells it.
            const QString option = QStringLiteral("shop_retailsale_must_salesman");
            OptionUtil::_options.remove(option);
            sandbox().setOption(toStd(option), c.mustSalesman);
            sandbox::Fault held;
            held.hold = true;
            held.times = 1;
            sandbox().setFault(sandbox::Server::Client, "option_setting.get", held);
            const size_t asked = sandbox().requests("option_setting.get").size();
            ASSERT_TRUE(pickByKeys(editor, state, "shop_id"));
            const auto reads = sandbox().requests("option_setting.get");
            ASSERT_GT(reads.size(), asked);
            EXPECT_NE(reads[asked].body.find("shop_retailsale_must_salesman"), std::string::npos) << reads[asked].body;
            // On at once to the goods, the answer still held.
            EXPECT_SOON_EQ(focused(), goodsInput(editor)) << chainOf(focused()).toStdString();
            ASSERT_EQ(focused(), goodsInput(editor));
            QWidget *rest = goodsInput(editor);
            if (*c.typed) {
                // A scan begins: in the bar, brought by F2 where it shows on request.
                if (!editor->barcodeBar()->isVisible())
                    press(Qt::Key_F2);
                ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
                rest = editor->barcodeInput();
                QTest::keyClicks(focused(), QString::fromLatin1(c.typed));
            }
            EXPECT_FALSE(OptionUtil::_options.contains(option));
            sandbox().release(sandbox::Server::Client, "option_setting.get");
            ASSERT_TRUE(waitUntil([&] { return OptionUtil::_options.contains(option); })) << "the answer did not come";
            QCoreApplication::processEvents();
            QWidget *clerk = editor->headerControl(QStringLiteral("salesman_id"));
            ASSERT_NE(clerk, nullptr);
            if (c.toClerk) {
                EXPECT_SOON_EQ(focused(), clerk) << chainOf(focused()).toStdString();
                EXPECT_TRUE(focuscheck::inSight(clerk));
                EXPECT_TRUE(focuscheck::focusShows(clerk));
            } else {
                EXPECT_EQ(focused(), rest) << chainOf(focused()).toStdString();
                EXPECT_EQ(editor->barcodeInput()->text(), QString::fromLatin1(c.typed));
            }
            testsupport::saveScreenshot(app.get(), QStringLiteral("options_after_pick_keys_%1_%2").arg(QLatin1String(c.mustSalesman)).arg(width));
            editor->barcodeInput()->clear();
        }
        app.reset();
    }

    // A money bill whose way of payment is given starts on its amount: figures typed at once land
    // there and are saved; 新增 on the saved bill (the route's presets read again) starts the next
    // one there too.
    void amountTypedAtOnce(int width)
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const billfill::AmountStart &s : billfill::kAmountStarts) {
            SCOPED_TRACE(s.route);
            sandbox().clearRequests();
            app->replaceAll(QString::fromLatin1(s.route), Row::parse(s.args));
            BillMoneyEditorPage *money = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                money = app->currentRoute() == QLatin1String(s.route) ? qobject_cast<BillMoneyEditorPage *>(app->currentPage()) : nullptr;
                return money && money->state()->editable && !money->state()->loading;
            }));
            BillCommonCore *state = money->state();
            auto *amount = qobject_cast<QLineEdit *>(money->headerControl(QStringLiteral("amount")));
            ASSERT_NE(amount, nullptr);
            for (const QString &typed : {QStringLiteral("888"), QStringLiteral("1000")}) {
                SCOPED_TRACE(typed.toStdString());
                EXPECT_SOON_EQ(focused(), static_cast<QWidget *>(amount)) << chainOf(focused()).toStdString();
                EXPECT_TRUE(focuscheck::focusShows(amount));
                EXPECT_EQ(amount->text(), QString::fromUtf8(s.shown));
                QTest::keyClicks(focused(), typed);
                EXPECT_EQ(amount->text(), typed);
                testsupport::saveScreenshot(app.get(), QStringLiteral("amount_keys_%1_%2_%3").arg(QLatin1String(s.kind), typed).arg(width));
                Util::debounceReset();
                const size_t before = sandbox().requests(std::string(s.kind) + ".add").size();
                ASSERT_TRUE(saveByKeys(state)) << "not saved; the keyboard is on " << chainOf(focused()).toStdString();
                const auto added = sandbox().requests(std::string(s.kind) + ".add");
                ASSERT_EQ(added.size(), before + 1);
                const sandbox::json data = added.back().jsonBody()["data"];
                EXPECT_EQ(data.value("amount", sandbox::json()), sandbox::json(typed.toInt())) << data.dump();
                EXPECT_EQ(data.value("balance_account_id", sandbox::json()), sandbox::json("1")) << data.dump();
                // 新增 by key: the next bill.
                Util::debounceReset();
                ASSERT_TRUE(tabTo(named(QStringLiteral("action_add")))) << chainOf(focused()).toStdString();
                press(Qt::Key_Return);
                ASSERT_TRUE(waitUntil([&] { return state->id.isEmpty() && state->editable && !state->loading; }))
                    << "id " << state->id.toStdString() << " editable " << state->editable << " loading " << state->loading
                    << "; the keyboard is on " << chainOf(focused()).toStdString() << "; sheets: " << sheetsSaying().toStdString()
                    << "; toast: " << app->overlay()->toastText().toStdString();
            }
        }
        app.reset();
    }

    // Characters typed on a picker field open its picker with them in its search: "888" on a new
    // 付款单's way of payment (a money bill has no barcode bar), a warehouse's code typed key by key
    // on a new 店铺退货's 仓库 (the user names no default warehouse), where the code finds and takes
    // it. A scan typed on that 仓库 first is no search: it goes to the bill's barcode bar.
    void typedOnAPicker(int width)
    {
        noDefaultWarehouse();
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        {
            SCOPED_TRACE("payment");
            auto *money = addFromList<BillMoneyEditorPage>("/client_payment_list", "/client_payment_detail");
            ASSERT_NE(money, nullptr);
            QWidget *account = money->headerControl(QStringLiteral("balance_account_id"));
            EXPECT_SOON_EQ(focused(), account) << chainOf(focused()).toStdString();
            ASSERT_EQ(focused(), account);
            QTest::keyClicks(focused(), QStringLiteral("888"));
            ListPage *list = nullptr;
            EXPECT_TRUE(waitUntil([&] {
                list = picker(money);
                return list && list->searchEdit() && list->searchEdit()->hasFocus();
            })) << "no picker took the keys; the keyboard is on " << chainOf(focused()).toStdString();
            ASSERT_NE(list, nullptr);
            EXPECT_SOON_EQ(list->searchEdit()->text(), QStringLiteral("888"));
            // It searches for them (no way of payment is called 888).
            EXPECT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 0; }));
            testsupport::saveScreenshot(app.get(), QStringLiteral("typed_picker_keys_payment_%1").arg(width));
            press(Qt::Key_Escape);
            EXPECT_SOON_EQ(app->currentPage(), static_cast<Page *>(money));
            EXPECT_SOON_EQ(focused(), account) << chainOf(focused()).toStdString();
            EXPECT_TRUE(rowText(money->state()->dataItem, "balance_account_id").isEmpty());
        }
        {
            SCOPED_TRACE("shop return");
            auto *editor = addFromList<BillGoodsEditorPage>("/client_shop_return_list", "/client_shop_return_detail");
            ASSERT_NE(editor, nullptr);
            BillCommonCore *state = editor->state();
            EXPECT_SOON_EQ(focused(), editor->headerControl(QStringLiteral("shop_id"))) << chainOf(focused()).toStdString();
            ASSERT_TRUE(pickByKeys(editor, state, "shop_id"));
            QWidget *warehouse = editor->headerControl(QStringLiteral("warehouse_id"));
            EXPECT_SOON_EQ(focused(), warehouse) << chainOf(focused()).toStdString();
            ASSERT_EQ(focused(), warehouse);
            // A scanner types the whole code and its Enter at once, each key where the keyboard is:
            // a scan is no search for a warehouse. It goes to the barcode bar and its line comes
            // (the shop is chosen), with no picker opened over the bill.
            const size_t asked = sandbox().requests("goods.get_by_barcode").size();
            typeScan(QStringLiteral("6900000000011"), 0);
            EXPECT_TRUE(waitUntil([&] {
                return sandbox().requests("goods.get_by_barcode").size() == asked + 1 && !editor->state()->goods.barcodeBusy()
                       && editor->state()->goods.lines().size() == 1;
            })) << "on top " << app->currentRoute().toStdString() << "; the keyboard is on " << chainOf(focused()).toStdString();
            EXPECT_EQ(sandbox().requests("goods.get_by_barcode").back().jsonBody().value("barcode", std::string()), "6900000000011");
            EXPECT_EQ(app->currentPage(), static_cast<Page *>(editor)) << "a picker opened: " << app->currentRoute().toStdString();
            EXPECT_EQ(picker(editor), nullptr);
            testsupport::saveScreenshot(app.get(), QStringLiteral("typed_picker_keys_scan_%1").arg(width));
            // Back on 仓库, by Shift+Tab from the bar.
            ASSERT_TRUE(tabTo([&](QWidget *w) { return w == warehouse; }, true)) << chainOf(focused()).toStdString();
            ListPage *list = nullptr;
            // A person types the code key by key; Enter searches, Down and Enter take the row.
            for (const QChar c : QStringLiteral("CK02")) {
                QTest::keyClick(focused(), c.toLatin1());
                QCoreApplication::processEvents();
            }
            press(Qt::Key_Return);
            EXPECT_TRUE(waitUntil([&] {
                list = picker(editor);
                return list && !list->state()->isLoading() && list->state()->rowCount() == 1;
            })) << "the code typed found no single warehouse";
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->searchEdit()->text(), QStringLiteral("CK02"));
            press(Qt::Key_Down);
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor && rowText(state->dataItem, "warehouse_id") == QLatin1String("2"); }))
                << rowText(state->dataItem, "warehouse_name").toStdString();
            EXPECT_SOON_EQ(focused(), goodsInput(editor)) << chainOf(focused()).toStdString();
        }
        app.reset();
    }

    // Keys typed straight after 新增, as a keyboard delivers them: each to the widget that has the
    // keyboard when it comes, with nothing run in between.
    void typeAtOnce(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(focused() ? focused() : static_cast<QWidget *>(app.get()), c.toLatin1());
    }
    // The customer picker of the receipt, its search holding `typed` and having the keyboard.
    void expectPickerSearching(BillMoneyEditorPage *money, const QString &typed)
    {
        ListPage *list = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            list = picker(money);
            return list && list->searchEdit() && list->searchEdit()->hasFocus() && !list->state()->isLoading();
        }, kPickerWait)) << "no picker took the keys; the keyboard is on " << chainOf(focused()).toStdString();
        if (!list)
            return;
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/customer_list"));
        EXPECT_SOON_EQ(list->searchEdit()->text(), typed);
        press(Qt::Key_Escape);
        EXPECT_SOON_EQ(app->currentPage(), static_cast<Page *>(money));
        EXPECT_TRUE(rowText(money->state()->dataItem, "customer_id").isEmpty());
    }
    static constexpr int kPickerWait = 60000;

    // 新增 of the receipt list by keys, the server holding the rights the new bill is set up with
    // (sandbox().release lets them go): the new bill, still being set up.
    void addWithRightsHeld(BillMoneyEditorPage *&money)
    {
        ASSERT_TRUE(showList(QStringLiteral("/client_receipt_list")));
        Util::debounceReset();
        ASSERT_TRUE(tabTo(named(QStringLiteral("listAdd")))) << chainOf(focused()).toStdString();
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        sandbox().setFault(sandbox::Server::Client, "app_user_perm.get", held);
        const size_t asked = sandbox().requests("app_user_perm.get").size();
        QTest::keyClick(focused(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("app_user_perm.get").size() > asked; }));
        money = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
        ASSERT_NE(money, nullptr) << app->currentRoute().toStdString();
    }

    // A 收款单 starts on 客户, a picker field: digits typed at once after 新增 all open its picker
    // with them in its search, however early they come: before the page put the keyboard on 客户
    // (from the list, with no wait at all, and while the server holds the rights the new bill is
    // set up with), on a saved bill's 新增, and while the picker's own wait has the keyboard.
    void typedAtOnceAfterNew(int width)
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        {
            SCOPED_TRACE("from the list, at once");
            ASSERT_TRUE(showList(QStringLiteral("/client_receipt_list")));
            Util::debounceReset();
            ASSERT_TRUE(tabTo(named(QStringLiteral("listAdd")))) << chainOf(focused()).toStdString();
            QTest::keyClick(focused(), Qt::Key_Return);
            typeAtOnce(QStringLiteral("888"));
            auto *money = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
            ASSERT_NE(money, nullptr) << app->currentRoute().toStdString();
            expectPickerSearching(money, QStringLiteral("888"));
            EXPECT_EQ(qobject_cast<QLineEdit *>(money->headerControl(QStringLiteral("amount")))->text(), QString());
        }
        {
            SCOPED_TRACE("from the list, the start held back");
            BillMoneyEditorPage *money = nullptr;
            ASSERT_NO_FATAL_FAILURE(addWithRightsHeld(money));
            // Typed key by key while the new bill waits for its rights.
            for (const QChar c : QStringLiteral("123")) {
                typeAtOnce(c);
                QCoreApplication::processEvents();
            }
            EXPECT_FALSE(money->state()->editable);
            sandbox().release(sandbox::Server::Client, "app_user_perm.get");
            expectPickerSearching(money, QStringLiteral("123"));
        }
        auto *money = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
        ASSERT_NE(money, nullptr);
        {
            SCOPED_TRACE("while the picker's wait has the keyboard");
            ASSERT_TRUE(waitUntil([&] { return focused() == money->headerControl(QStringLiteral("customer_id")); }))
                << chainOf(focused()).toStdString();
            sandbox::Fault held;
            held.hold = true;
            held.times = 1;
            sandbox().setFault(sandbox::Server::Client, "customer_v2.list", held);
            typeAtOnce(QStringLiteral("4"));
            // The picker asks for its rows and its wait covers it, with the keyboard.
            ASSERT_TRUE(waitUntil([&] {
                return sandbox().held(sandbox::Server::Client, "customer_v2.list") == 1 && picker(money) && focused()
                    && !picker(money)->isAncestorOf(focused());
            }, kPickerWait))
                << chainOf(focused()).toStdString();
            typeAtOnce(QStringLiteral("56"));
            EXPECT_TRUE(sandbox().release(sandbox::Server::Client, "customer_v2.list"));
            expectPickerSearching(money, QStringLiteral("456"));
        }
        {
            SCOPED_TRACE("新增 on a saved bill");
            for (const char *key : {"customer_id", "balance_account_id"}) {
                ASSERT_TRUE(tabTo(named(QStringLiteral("header_") + QLatin1String(key)))) << chainOf(focused()).toStdString();
                ASSERT_TRUE(pickByKeys(money, money->state(), key)) << key;
            }
            ASSERT_TRUE(tabTo(named(QStringLiteral("header_amount")))) << chainOf(focused()).toStdString();
            QTest::keyClicks(focused(), QStringLiteral("100"));
            ASSERT_TRUE(saveByKeys(money->state())) << "not saved; the keyboard is on " << chainOf(focused()).toStdString();
            Util::debounceReset();
            ASSERT_TRUE(tabTo(named(QStringLiteral("action_add")))) << chainOf(focused()).toStdString();
            QTest::keyClick(focused(), Qt::Key_Return);
            typeAtOnce(QStringLiteral("777"));
            expectPickerSearching(money, QStringLiteral("777"));
            EXPECT_TRUE(money->state()->id.isEmpty());
        }
        {
            // The user clicks into 金额 while the new bill waits for its rights and types there: the
            // figure is the amount once the bill is set up, and the keyboard stays where the user
            // put it (not on 客户, whose picker would have searched for it).
            SCOPED_TRACE("the amount clicked while the start is held back");
            BillMoneyEditorPage *fresh = nullptr;
            ASSERT_NO_FATAL_FAILURE(addWithRightsHeld(fresh));
            auto *amount = qobject_cast<QLineEdit *>(fresh->headerControl(QStringLiteral("amount")));
            ASSERT_TRUE(amount && waitUntil([&] { return amount->isVisible(); }));
            QTest::mouseClick(amount, Qt::LeftButton);
            ASSERT_EQ(focused(), amount) << chainOf(focused()).toStdString();
            for (const QChar c : QStringLiteral("250")) {
                typeAtOnce(c);
                QCoreApplication::processEvents();
            }
            EXPECT_FALSE(fresh->state()->editable);
            sandbox().release(sandbox::Server::Client, "app_user_perm.get");
            ASSERT_TRUE(waitUntil([&] { return fresh->state()->editable && fresh->actionButton(QStringLiteral("save")); }));
            EXPECT_SOON_EQ(amount->text(), QStringLiteral("250"));
            EXPECT_EQ(focused(), amount) << chainOf(focused()).toStdString();
            EXPECT_EQ(picker(fresh), nullptr) << app->currentRoute().toStdString();
            EXPECT_EQ(app->currentPage(), static_cast<Page *>(fresh));
        }
        app.reset();
    }

    // F9 on a transfer that lacks a place, with the keyboard elsewhere: the refusal names the
    // place and the keyboard goes to it.
    void placeRefused(int width)
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(width));
        for (const billfill::PlaceRefused &s : billfill::kPlacesRefused) {
            SCOPED_TRACE(s.editor);
            sandbox().clearRequests();
            auto *editor = addFromList<BillGoodsEditorPage>(s.list, s.editor);
            if (!editor)
                continue;
            QWidget *place = editor->headerControl(QString::fromLatin1(s.place));
            ASSERT_NE(place, nullptr);
            EXPECT_SOON_EQ(focused(), place) << chainOf(focused()).toStdString();
            press(Qt::Key_Tab);
            ASSERT_NE(focused(), place);
            ASSERT_TRUE(editor->isAncestorOf(focused())) << chainOf(focused()).toStdString();
            Util::debounceReset();
            press(Qt::Key_F9);
            EXPECT_TRUE(waitUntil([&] { return says(QString::fromUtf8(s.refusal)); })) << app->overlay()->toastText().toStdString();
            EXPECT_SOON_EQ(focused(), place) << chainOf(focused()).toStdString();
            EXPECT_TRUE(focuscheck::focusShows(place));
            EXPECT_TRUE(sandbox().requests(std::string(s.kind) + ".add").empty());
            testsupport::saveScreenshot(app.get(), QStringLiteral("place_refused_keys_%1_%2").arg(QString::fromLatin1(s.editor).mid(8)).arg(width));
        }
        app.reset();
    }
};

TEST_F(BillFillKeysTest, AtAPhonesWidthAClerkTheOptionRequiresTakesTheKeyboardAfterThePartiesAndAfterItsRefusal)
{
    clerkRequiredByOption(420);
}

TEST_F(BillFillKeysTest, AtATabletsWidthAClerkTheOptionRequiresTakesTheKeyboardAfterThePartiesAndAfterItsRefusal)
{
    clerkRequiredByOption(900);
}

TEST_F(BillFillKeysTest, AtAPhonesWidthAFieldPickedOutOfTurnSendsTheKeyboardToTheFieldStillRequired) { otherFieldPicked(420); }

TEST_F(BillFillKeysTest, AtATabletsWidthAFieldPickedOutOfTurnSendsTheKeyboardToTheFieldStillRequired) { otherFieldPicked(900); }

TEST_F(BillFillKeysTest, AtAPhonesWidthAnOrderPickedTakesTheKeyboardOnToTheGoodsForTheNextScan) { orderPickedGoesOnToTheGoods(420); }

TEST_F(BillFillKeysTest, AtATabletsWidthAnOrderPickedTakesTheKeyboardOnToTheGoodsForTheNextScan) { orderPickedGoesOnToTheGoods(900); }

TEST_F(BillFillKeysTest, AtAPhonesWidthAPickGoesOnAtOnceAndTheOptionsAnswerMovesOnOnlyToAFieldItRequires)
{
    optionsAnswerAfterThePick(420);
}

TEST_F(BillFillKeysTest, AtATabletsWidthAPickGoesOnAtOnceAndTheOptionsAnswerMovesOnOnlyToAFieldItRequires)
{
    optionsAnswerAfterThePick(900);
}

TEST_F(BillFillKeysTest, AtAPhonesWidthATransferRefusedForAPlaceTakesTheKeyboardThere) { placeRefused(420); }

TEST_F(BillFillKeysTest, AtATabletsWidthATransferRefusedForAPlaceTakesTheKeyboardThere) { placeRefused(900); }

TEST_F(BillFillKeysTest, AtAPhonesWidthAMoneyBillWithItsWayOfPaymentTakesFiguresTypedAtOnceAsItsAmount) { amountTypedAtOnce(420); }

TEST_F(BillFillKeysTest, AtATabletsWidthAMoneyBillWithItsWayOfPaymentTakesFiguresTypedAtOnceAsItsAmount) { amountTypedAtOnce(900); }

TEST_F(BillFillKeysTest, AtAPhonesWidthANameTypedOnAPickerFieldSearchesItsPickerAndAScanGoesToTheBar) { typedOnAPicker(420); }

TEST_F(BillFillKeysTest, AtATabletsWidthANameTypedOnAPickerFieldSearchesItsPickerAndAScanGoesToTheBar) { typedOnAPicker(900); }

TEST_F(BillFillKeysTest, AtAPhonesWidthDigitsTypedAtOnceAfterNewOnAReceiptAllReachItsCustomerPicker) { typedAtOnceAfterNew(420); }

TEST_F(BillFillKeysTest, AtATabletsWidthDigitsTypedAtOnceAfterNewOnAReceiptAllReachItsCustomerPicker) { typedAtOnceAfterNew(900); }
