// The price type of a wholesale bill (订货类型, 价格类型, 出货方式) changed on a slow server, in the
// demo window with the program's own dialogs, waits and toasts, by clicks and keys: the new
// prices are held at the server, and the user stops waiting for them (停止等待, or Esc). The choice
// is then undone whole: the bill shows the type it had with the prices of that type, says the type
// was not changed, takes nothing of the held answer when it comes, and 保存 stores the type and the
// prices the bill shows.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "widgets/controls/pick_sheet.h"

#include <QAbstractButton>
#include <QTest>

using accounttest::waitUntil;
using focuscheck::chainOf;
using sandbox::Server;

// Named: the area's files are compiled as one.
namespace pricetypestop {

// A party the bill is given before its goods, picked in its picker by name.
struct PickedParty {
    const char *key;
    const char *route;
    const char *name;
};

struct TypeKind {
    const char *editor;
    const char *kind; // its save is "<kind>.add"
    const char *typeKey;
    const char *said; // what the stop says was not done
    std::vector<PickedParty> parties;
    bool byEsc; // the wait stopped by Esc, else by its 停止等待
};

// 杭州衣尚服饰店 is priced by the goods' own fields; the out warehouse is the user's 总仓.
const TypeKind kKinds[] = {
    {"/client_order_detail", "order", "order_type", "没有更换订货类型：已停止等待服务器的回应。\n单据的订货类型和价格仍是选择前的。",
     {{"customer_id", "/customer_list", "杭州衣尚服饰店"}}, false},
    {"/client_sale_inbound_return_detail", "sale_inbound_return", "outbound_mode",
     "没有更换价格类型：已停止等待服务器的回应。\n单据的价格类型和价格仍是选择前的。", {{"customer_id", "/customer_list", "杭州衣尚服饰店"}}, true},
    {"/client_sale_outbound_detail", "sale_outbound", "outbound_mode", "没有更换出货方式：已停止等待服务器的回应。\n单据的出货方式和价格仍是选择前的。",
     {{"customer_id", "/customer_list", "杭州衣尚服饰店"}}, false},
    {"/client_warehouse_moveout_detail", "warehouse_moveout", "outbound_mode",
     "没有更换出货方式：已停止等待服务器的回应。\n单据的出货方式和价格仍是选择前的。", {{"in_warehouse_id", "/warehouse_list", "次品仓"}}, true},
};

// 圆领纯棉T恤 LY25001 黑色 M: 59 under 补货, 56.05 under 期货.
constexpr const char *kCode = "6900000000011";
constexpr double kPriceBefore = 59;
constexpr double kHeldPrice = 56.05;
// The write's delay of this test: the way out comes soon.
constexpr int kDelayMs = 600;
constexpr int kServerWait = 60000;

class PriceTypeStopTest : public DemoKeysTest
{
protected:
    void SetUp() override
    {
        DemoKeysTest::SetUp();
        testsupport::setWriteSilence(kDelayMs);
        // The program's own choice sheet.
        WidgetPickSheets::install();
    }
    void TearDown() override
    {
        PickSheets::install(nullptr);
        DemoKeysTest::TearDown();
    }

    static QString shownText(const QWidget *w)
    {
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            return b->text();
        if (const auto *e = qobject_cast<const QLineEdit *>(w))
            return e->text();
        return {};
    }
    static sandbox::json linePrice(const BillCommonMixinEx *state)
    {
        const Row *line = state->goods.lines().entry(QStringLiteral("1"));
        return line ? line->value("price", sandbox::json()) : sandbox::json();
    }
    // The bill as the page shows it: its type, its line's price and its totals.
    void expectAsBefore(BillGoodsEditorPage *editor, const TypeKind &k)
    {
        const QString key = QString::fromLatin1(k.typeKey);
        EXPECT_EQ(rowText(editor->state()->dataItem, k.typeKey).toStdString(), "补货");
        EXPECT_EQ(shownText(editor->headerControl(key)).toStdString(), "补货");
        EXPECT_EQ(linePrice(editor->state()), sandbox::json(kPriceBefore));
        // "金额：59.00", or "总金额: 59" on the wide tool block.
        const QString totals = editor->totalsLabel()->text();
        EXPECT_TRUE(totals.endsWith(QStringLiteral("：59.00")) || totals.endsWith(QStringLiteral(": 59"))) << totals.toStdString();
    }
    SheetRow *sheetRow(const QString &title) const
    {
        PickSheetDialog *sheet = PickSheetDialog::current();
        if (!sheet)
            return nullptr;
        for (SheetRow *row : sheet->rows())
            if (row->titleText() == title && row->isVisible())
                return row;
        return nullptr;
    }

    void stopATypeChange(const TypeKind &k, int width)
    {
        BillGoodsEditorPage *editor = openBillEditor(QString::fromLatin1(k.editor), width);
        ASSERT_NE(editor, nullptr);
        BillCommonMixinEx *state = editor->state();
        for (const PickedParty &p : k.parties) {
            ASSERT_TRUE(pickFrom(editor->headerControl(QString::fromLatin1(p.key)), QString::fromLatin1(p.route), QString::fromUtf8(p.name)));
            ASSERT_TRUE(waitUntil([&] {
                return !rowText(state->dataItem, p.key).isEmpty() && !app->overlay()->isLoadingVisible() && !editor->rebuildPending();
            }, kServerWait)) << p.key;
        }
        testsupport::saveScreenshot(app.get(), QStringLiteral("price_type_stop_%1_parties_%2").arg(QLatin1String(k.kind)).arg(width));
        if (!editor->barcodeBar()->isVisible())
            press(Qt::Key_F2);
        ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        QTest::keyClicks(focused(), QString::fromLatin1(kCode));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return state->goods.lines().size() == 1 && !state->goods.barcodeBusy() && !editor->rebuildPending(); },
                              kServerWait));
        ASSERT_NO_FATAL_FAILURE(expectAsBefore(editor, k));

        // 期货 chosen on a server that holds its prices.
        sandbox().setFault(Server::Client, "goods.prices", sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        QWidget *typeField = editor->headerControl(QString::fromLatin1(k.typeKey));
        ASSERT_NE(typeField, nullptr);
        accounttest::click(typeField);
        ASSERT_TRUE(waitUntil([&] { return sheetRow(QStringLiteral("期货")) != nullptr; })) << sheetsSaying().toStdString();
        accounttest::click(sheetRow(QStringLiteral("期货")));
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("goods.prices").empty(); }, kServerWait));
        EXPECT_EQ(sandbox().requests("goods.prices")[0].jsonBody().value("mode", sandbox::json()), sandbox::json("期货"));
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; }, kServerWait))
            << app->overlay()->loadingText().toStdString();
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("正在刷新价格…"))) << app->overlay()->loadingText().toStdString();
        testsupport::saveScreenshot(app.get(), QStringLiteral("price_type_stop_%1_waiting_%2").arg(QLatin1String(k.kind)).arg(width));

        if (k.byEsc)
            press(Qt::Key_Escape);
        else
            accounttest::click(app->overlay()->loadingCancelButton());
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible() && !editor->rebuildPending(); }));
        EXPECT_EQ(app->overlay()->toastText().toStdString(), k.said);
        EXPECT_EQ(app->currentPage(), static_cast<Page *>(editor));
        ASSERT_NO_FATAL_FAILURE(expectAsBefore(editor, k));
        testsupport::saveScreenshot(app.get(), QStringLiteral("price_type_stop_%1_stopped_%2").arg(QLatin1String(k.kind)).arg(width));

        // The held prices come: the bill takes nothing of them.
        const size_t answered = sandbox().answered("goods.prices");
        sandbox().release(Server::Client, "goods.prices");
        ASSERT_TRUE(waitUntil([&] { return sandbox().answered("goods.prices") > answered && waitUntilNoRequestRuns(); }, kServerWait));
        testsupport::spin(100);
        ASSERT_NO_FATAL_FAILURE(expectAsBefore(editor, k));
        // What the held answer brought was other than the bill shows: asked as the bill asked it,
        // the server prices the line at 期货's price.
        ApiPostArgs asked;
        asked.data = sandbox().requests("goods.prices")[0].jsonBody();
        const Row heldPrices = testsupport::runTask(HttpUtil::apiClientPost(QStringLiteral("goods.prices"), std::move(asked)));
        ASSERT_TRUE(heldPrices.is_array() && heldPrices.size() == 1u) << heldPrices.dump();
        EXPECT_EQ(heldPrices[0].value("price", Row()), Row(kHeldPrice)) << heldPrices.dump();

        // Saved, the bill goes as it is shown.
        Util::debounceReset();
        ASSERT_TRUE(saveByKeys(state)) << "not saved: " << sheetsSaying().toStdString() << "; the keyboard is on " << chainOf(focused()).toStdString();
        const auto added = sandbox().requests(std::string(k.kind) + ".add");
        ASSERT_EQ(added.size(), 1u);
        const sandbox::json data = added[0].jsonBody()["data"];
        EXPECT_EQ(data.value(k.typeKey, sandbox::json()), sandbox::json("补货")) << data.dump();
        ASSERT_EQ(data["detail"].size(), 1u) << data.dump();
        EXPECT_EQ(data["detail"][0].value("price", sandbox::json()), sandbox::json(kPriceBefore)) << data.dump();
        sandbox().clearFaults();
        app.reset();
    }
};

} // namespace pricetypestop

using pricetypestop::PriceTypeStopTest;

TEST_F(PriceTypeStopTest, AStoppedTypeChangeLeavesTheTypeAndItsPricesAsBeforeAndTheSaveStoresThem)
{
    for (const pricetypestop::TypeKind &k : pricetypestop::kKinds) {
        SCOPED_TRACE(k.editor);
        stopATypeChange(k, 1280);
    }
}

// A scan typed while the type's sheet is open, where the keyboard is (on the sheet's ticked
// row): its keys go on to the barcode bar and its Enter looks the code up there, not choosing the
// ticked type; the lookup, slow at the server, is on its way while the sheet stays open, and its
// line lands under the sheet. The type chosen after it and then stopped puts back the bill as it
// stood when the type was written onto it: the scanned line stays, priced as before, and 保存
// stores both lines.
TEST_F(PriceTypeStopTest, AStoppedTypeChangeKeepsTheLineScannedWhileItsSheetWasOpen)
{
    using pricetypestop::kKinds;
    // 宽松印花T恤 LY25002 S: 75 under 补货.
    const QString secondCode = QStringLiteral("6900000000021");
    constexpr double kSecondPrice = 75;
    for (const pricetypestop::TypeKind *k : {&kKinds[0], &kKinds[1]}) {
        SCOPED_TRACE(k->editor);
        BillGoodsEditorPage *editor = openBillEditor(QString::fromLatin1(k->editor), 1280);
        ASSERT_NE(editor, nullptr);
        BillCommonMixinEx *state = editor->state();
        for (const pricetypestop::PickedParty &p : k->parties) {
            ASSERT_TRUE(pickFrom(editor->headerControl(QString::fromLatin1(p.key)), QString::fromLatin1(p.route), QString::fromUtf8(p.name)));
            ASSERT_TRUE(waitUntil([&] {
                return !rowText(state->dataItem, p.key).isEmpty() && !app->overlay()->isLoadingVisible() && !editor->rebuildPending();
            }, pricetypestop::kServerWait)) << p.key;
        }
        if (!editor->barcodeBar()->isVisible())
            press(Qt::Key_F2);
        ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        QTest::keyClicks(focused(), QString::fromLatin1(pricetypestop::kCode));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return state->goods.lines().size() == 1 && !state->goods.barcodeBusy() && !editor->rebuildPending(); },
                              pricetypestop::kServerWait));

        // The type's sheet opened; a scan comes meanwhile, typed where the keyboard is, and its
        // lookup is held at the server.
        QWidget *typeField = editor->headerControl(QString::fromLatin1(k->typeKey));
        ASSERT_NE(typeField, nullptr);
        accounttest::click(typeField);
        ASSERT_TRUE(waitUntil([&] { return sheetRow(QStringLiteral("期货")) != nullptr; })) << sheetsSaying().toStdString();
        ASSERT_TRUE(PickSheetDialog::current()->isAncestorOf(focused())) << chainOf(focused()).toStdString();
        sandbox().setFault(Server::Client, "goods.get_by_barcode", sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        typeScan(secondCode, 0);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "goods.get_by_barcode") == 1; }, pricetypestop::kServerWait))
            << "the scan was not looked up: the bar holds \"" << editor->barcodeInput()->text().toStdString() << "\"; " << sheetsSaying().toStdString();
        EXPECT_EQ(lookedUp(0), QStringList{secondCode});
        ASSERT_NE(sheetRow(QStringLiteral("期货")), nullptr) << "the scan's Enter answered the sheet";
        EXPECT_TRUE(sandbox().requests("goods.prices").empty()) << "the scan's Enter chose the ticked type";
        EXPECT_EQ(rowText(state->dataItem, k->typeKey).toStdString(), "补货");
        EXPECT_TRUE(PickSheetDialog::current()->isAncestorOf(focused())) << chainOf(focused()).toStdString();

        // Its answer comes, and the line lands under the open sheet.
        sandbox().release(Server::Client, "goods.get_by_barcode");
        ASSERT_TRUE(waitUntil([&] {
            return state->goods.lines().entry(QStringLiteral("2")) != nullptr && !state->goods.barcodeBusy() && !app->overlay()->isLoadingVisible();
        }, pricetypestop::kServerWait)) << sheetsSaying().toStdString();
        ASSERT_NE(sheetRow(QStringLiteral("期货")), nullptr) << "the sheet went with the scan";
        EXPECT_EQ(state->goods.lines().entry(QStringLiteral("2"))->value("price", sandbox::json()), sandbox::json(kSecondPrice));
        EXPECT_EQ(editor->barcodeInput()->text().toStdString(), "");
        testsupport::saveScreenshot(app.get(), QStringLiteral("price_type_stop_%1_scanned_under_the_sheet").arg(QLatin1String(k->kind)));

        // 期货 chosen on a server that holds its prices, and the wait stopped.
        sandbox().setFault(Server::Client, "goods.prices", sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        accounttest::click(sheetRow(QStringLiteral("期货")));
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("goods.prices").empty(); }, pricetypestop::kServerWait));
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; }, pricetypestop::kServerWait))
            << app->overlay()->loadingText().toStdString();
        if (k->byEsc)
            press(Qt::Key_Escape);
        else
            accounttest::click(app->overlay()->loadingCancelButton());
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible() && !editor->rebuildPending(); }));
        EXPECT_EQ(app->overlay()->toastText().toStdString(), k->said);

        // The type and the prices of before, and the scanned line with them.
        const auto asBefore = [&] {
            EXPECT_EQ(rowText(state->dataItem, k->typeKey).toStdString(), "补货");
            EXPECT_EQ(shownText(editor->headerControl(QString::fromLatin1(k->typeKey))).toStdString(), "补货");
            EXPECT_EQ(state->goods.lines().size(), 2);
            EXPECT_EQ(linePrice(state), sandbox::json(pricetypestop::kPriceBefore));
            const Row *scanned = state->goods.lines().entry(QStringLiteral("2"));
            ASSERT_NE(scanned, nullptr) << "the line scanned while the sheet was open went with the stop";
            EXPECT_EQ(scanned->value("price", sandbox::json()), sandbox::json(kSecondPrice));
            const QString totals = editor->totalsLabel()->text();
            EXPECT_TRUE(totals.endsWith(QStringLiteral("：134.00")) || totals.endsWith(QStringLiteral(": 134"))) << totals.toStdString();
        };
        ASSERT_NO_FATAL_FAILURE(asBefore());

        // The held prices come: the bill takes nothing of them.
        const size_t answered = sandbox().answered("goods.prices");
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "goods.prices") > 0; }, pricetypestop::kServerWait));
        sandbox().release(Server::Client, "goods.prices");
        ASSERT_TRUE(waitUntil([&] { return sandbox().answered("goods.prices") > answered && waitUntilNoRequestRuns(); },
                              pricetypestop::kServerWait));
        testsupport::spin(100);
        ASSERT_NO_FATAL_FAILURE(asBefore());

        // Saved, both lines go, as they are shown.
        Util::debounceReset();
        ASSERT_TRUE(saveByKeys(state)) << "not saved: " << sheetsSaying().toStdString() << "; the keyboard is on " << chainOf(focused()).toStdString();
        const auto added = sandbox().requests(std::string(k->kind) + ".add");
        ASSERT_EQ(added.size(), 1u);
        const sandbox::json data = added[0].jsonBody()["data"];
        EXPECT_EQ(data.value(k->typeKey, sandbox::json()), sandbox::json("补货")) << data.dump();
        ASSERT_EQ(data["detail"].size(), 2u) << data.dump();
        sandbox().clearFaults();
        app.reset();
    }
}
