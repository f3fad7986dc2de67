// Keys typed for another place meet a sheet, in the demo window with the program's own dialogs,
// waits and toasts, keys where the keyboard is and a scanner's burst of them: a scan typed at a
// pick sheet of a page that takes no scans is refused in words and chooses nothing; a late word
// (发送栖票消息：服务器已完成) that opens while the clerk scans into a bill's barcode bar takes
// neither the scan nor its Enter: the code is looked up and its line comes, and the word waits
// until it is read.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "pages/client/system/print_setting/print_setting_page.h"
#include "utils/messages/dialog_util.h"
#include "utils/tasks.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/views/field_rows.h"

#include <QTimer>
#include <memory>
#include <optional>

using accounttest::waitUntil;
using focuscheck::chainOf;
using sandbox::Server;

namespace keysatasheet {

constexpr int kServerWait = 60000;
const QString kRefused = QStringLiteral("对话框打开时不能输入：请先完成或关闭对话框，再扫码或输入");
// The title of the stock check's question: XS0001 asks for more than the warehouse holds.
const QString kOverStock = QStringLiteral("超出库存");
// The late word of a 发送消息 whose wait she stopped.
const QString kSendDone = QStringLiteral("发送栖票消息（XS0002）：服务器已完成");

// Runs `act` once, in the turn after the next sheet opens over the window: keys the user's hands
// were already typing as it came.
class AtNextSheet : public QObject
{
public:
    explicit AtNextSheet(std::function<void()> act) : m_act(std::move(act)) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_act && event->type() == QEvent::Show && qobject_cast<DialogSheet *>(watched))
            QTimer::singleShot(0, this, std::exchange(m_act, {}));
        return false;
    }

private:
    std::function<void()> m_act;
};

class KeysAtASheetTest : public DemoKeysTest
{
protected:
    void SetUp() override
    {
        DemoKeysTest::SetUp();
        WidgetPickSheets::install();
    }
    void TearDown() override
    {
        PickSheets::install(nullptr);
        DemoKeysTest::TearDown();
    }
    QStringList toasts() const { return m_kept ? m_kept->toasts : QStringList(); }
    DialogSheet *topSheet() const { return openSheets().isEmpty() ? nullptr : openSheets().last(); }

    // A button of a sheet, clicked, and the sheet that says `words` gone.
    void clickSheetButton(const QString &button, const QString &words)
    {
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(words) && sheetButton(button); })) << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(button), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(words); })) << sheetsSaying().toStdString();
    }

    // 发送消息 of XS0002 held at the server and stopped, the stop's words read: its answer is owed.
    void sendHeldAndStop()
    {
        pushAndSettle(QStringLiteral("/client_sale_outbound_detail"), Row::parse(R"({"id": "2"})"));
        auto *bill = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        ASSERT_NE(bill, nullptr);
        const auto send = [&] { return bill->actionButton(QStringLiteral("sendMessage")); };
        ASSERT_TRUE(waitUntil([&] { return send() && send()->isVisible(); }));
        sandbox().setFault(Server::Client, "mpsendmessage", sandbox::Fault::heldOnce());
        QTest::mouseClick(send(), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(clickSheetButton(QStringLiteral("确定"), QStringLiteral("发送栖票消息通知，是否继续？")));
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "mpsendmessage") == 1; }));
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << app->overlay()->loadingText().toStdString();
        press(Qt::Key_Escape);
        ASSERT_NO_FATAL_FAILURE(clickSheetButton(QStringLiteral("确定"), QStringLiteral("发送栖票消息（XS0002）可能已完成：已停止等待服务器的回应。")));
    }

    // A new 订货 over the pages there, for 杭州衣尚服饰店, the keyboard in its barcode bar after one
    // scan's line came; null after a failed expectation.
    BillGoodsEditorPage *orderWithALine()
    {
        m_pushed.push_back(app->push(QStringLiteral("/client_order_detail"), Row::object()));
        BillGoodsEditorPage *editor = nullptr;
        if (!waitUntil([&] {
                editor = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
                return editor && editor->state()->editable && !editor->state()->loading && !editor->rebuildPending() && focused();
            })) {
            ADD_FAILURE() << "订货 is not ready";
            return nullptr;
        }
        BillCommonMixinEx *state = editor->state();
        if (!pickFrom(editor->headerControl(QStringLiteral("customer_id")), QStringLiteral("/customer_list"), QStringLiteral("杭州衣尚服饰店"))
            || !waitUntil([&] {
                   return !rowText(state->dataItem, "customer_id").isEmpty() && !app->overlay()->isLoadingVisible() && !editor->rebuildPending();
               }, keysatasheet::kServerWait))
            return nullptr;
        if (!editor->barcodeBar()->isVisible())
            press(Qt::Key_F2);
        if (focused() != editor->barcodeInput()) {
            ADD_FAILURE() << "the keyboard is on " << chainOf(focused()).toStdString();
            return nullptr;
        }
        typeScan(QStringLiteral("6900000000011"), 0);
        if (!waitUntil([&] { return state->goods.lines().size() == 1 && !state->goods.barcodeBusy() && !editor->rebuildPending(); }, keysatasheet::kServerWait)) {
            ADD_FAILURE() << "the first scan's line did not come";
            return nullptr;
        }
        return editor;
    }

    // The main page alone, 发送消息 of XS0002 stopped with its answer owed, and a new 订货 with one
    // line over it: the late word kSendDone comes when the test releases the send. Null after a
    // failed expectation.
    BillGoodsEditorPage *anOrderWithALateWordOwed()
    {
        app->replaceAll(QStringLiteral("/main"));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) {
            ADD_FAILURE() << "the main page did not open";
            return nullptr;
        }
        sendHeldAndStop();
        return HasFatalFailure() ? nullptr : orderWithALine();
    }

    // The draft XS0001 (杭州衣尚服饰店, 33 pieces for 2091 with 1000 paid) on its page, made editable
    // by a click on 编辑, its reads after it in; null after a failed expectation.
    BillGoodsEditorPage *editXS0001()
    {
        m_pushed.push_back(app->push(QStringLiteral("/client_sale_outbound_detail"), Row::parse(R"({"id": "1"})")));
        BillGoodsEditorPage *bill = nullptr;
        QAbstractButton *edit = nullptr;
        if (!waitUntil([&] {
                bill = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
                return bill && !bill->state()->loading && (edit = bill->actionButton(QStringLiteral("edit"))) && edit->isVisible();
            }, keysatasheet::kServerWait)) {
            ADD_FAILURE() << "XS0001 offers no 编辑";
            return nullptr;
        }
        Util::debounceReset();
        QTest::mouseClick(edit, Qt::LeftButton);
        if (!waitUntil([&] { return bill->state()->editable && !bill->rebuildPending() && !app->overlay()->isLoadingVisible(); })
            || !waitUntilNoRequestRuns()) {
            ADD_FAILURE() << "XS0001 is not being edited";
            return nullptr;
        }
        return bill;
    }
    // The pieces the page's goods lines hold.
    static qint64 piecesOn(const BillCommonMixinEx *state)
    {
        qint64 n = 0;
        const GoodsLines &goods = state->goods.lines();
        for (int i = 0; i < goods.size(); ++i)
            for (const Row &r : rowValue(goods.entryAt(i), "detail"))
                n += rowInt(r, "quantity");
        return n;
    }
    // The pieces of a saved bill's body, line by line.
    static qint64 piecesOf(const sandbox::json &data)
    {
        qint64 n = 0;
        for (const sandbox::json &line : data.value("detail", sandbox::json::array()))
            for (const sandbox::json &r : line.value("detail", sandbox::json::array()))
                n += r.value("quantity", qint64(0));
        return n;
    }
    // The question a sheet over the window asks, open with the keyboard in it.
    bool asking(const QString &question) const { return sheetsSaying().contains(question) && topSheet() && topSheet()->isAncestorOf(focused()); }
};

} // namespace keysatasheet

using keysatasheet::KeysAtASheetTest;

// 打印方式 of a print setting opens its sheet, the keyboard on its ticked row; a scan typed
// there has nowhere to go on this page: it is refused in words, and neither its digits nor its
// Enter choose a row. The sheet is as it was and still answers its own keys.
TEST_F(KeysAtASheetTest, AScanAtASheetOfAPageThatTakesNoScanIsRefusedInWordsAndChoosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openActiveWindow(900));
    keepToasts();
    pushAndSettle(QStringLiteral("/client_print_setting"));
    auto *settings = qobject_cast<PrintSettingPage *>(app->currentPage());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !settings->rows().isEmpty() && focused() == settings->rows().first(); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_print_setting_detail"); }));
    auto *detail = qobject_cast<PrintSettingDetailPage *>(app->currentPage());
    ASSERT_NE(detail, nullptr);
    const auto shownWay = [&] {
        for (const auto &[label, value] : detail->rowTexts())
            if (label == QStringLiteral("打印方式"))
                return value;
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return shownWay() == QStringLiteral("单品明细"); })) << shownWay().toStdString();
    ListTileRow *typeRow = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (ListTileRow *row : detail->rows())
            if (row->isVisible() && row->text() == QStringLiteral("打印方式"))
                typeRow = row;
        return typeRow != nullptr;
    }));
    accounttest::click(typeRow);
    ASSERT_TRUE(waitUntil([&] { return PickSheetDialog::current() && PickSheetDialog::current()->isAncestorOf(focused()); }))
        << chainOf(focused()).toStdString();
    ASSERT_EQ(static_cast<SheetRow *>(focused())->titleText().toStdString(), "单品明细");

    typeScan(QStringLiteral("6900000000011"), 0);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(keysatasheet::kRefused); })) << toasts().join('|').toStdString();
    EXPECT_EQ(toasts().count(keysatasheet::kRefused), 1) << "said once for the one scan";
    ASSERT_NE(PickSheetDialog::current(), nullptr) << "the scan's Enter answered the sheet";
    EXPECT_TRUE(PickSheetDialog::current()->isAncestorOf(focused())) << chainOf(focused()).toStdString();
    EXPECT_EQ(static_cast<SheetRow *>(focused())->titleText().toStdString(), "单品明细");
    EXPECT_EQ(shownWay().toStdString(), "单品明细");
    EXPECT_EQ(detail->titleEdit()->text().contains(QStringLiteral("690000")), false);
    testsupport::saveScreenshot(app.get(), QStringLiteral("keys_at_a_sheet_refused"));

    // Its own keys: Down to the next way and Enter choose it.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return PickSheetDialog::current() == nullptr; }));
    EXPECT_EQ(shownWay().toStdString(), "货品汇总");
}

// The clerk scans into a new 订货's barcode bar while a stopped 发送消息 of XS0002 is owed its
// answer, which comes as she scans: its word opens over the bill. A scan typed as it opens goes on
// into the bar and its Enter looks the code up there; a scan whose Enter comes just after it opened
// is looked up too, and an Esc pressed with it answers nothing. Each scanned line comes, and the
// word stays until it is read: Enter, once the word has stood its first moment, closes it, and the
// keyboard is back in the bar.
TEST_F(KeysAtASheetTest, ALateWordThatOpensAsTheClerkScansTakesNeitherTheScanNorItsEnter)
{
    struct Case {
        const char *name;
        // The second scan's digits typed before the word opens, its Enter as it opens; else the
        // whole scan as it opens.
        bool enterOnly;
    };
    const Case cases[] = {{"the scan typed as the word opens", false}, {"the scan's Enter just after the word opened", true}};
    const QString code = QStringLiteral("6900000000021"); // 宽松印花T恤 LY25002 S
    testsupport::setWriteSilence(300);
    ASSERT_NO_FATAL_FAILURE(openOnMain(1280));
    keepToasts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillGoodsEditorPage *editor = anOrderWithALateWordOwed();
        ASSERT_NE(editor, nullptr);
        BillCommonMixinEx *state = editor->state();
        const size_t asked = sandbox().requests("goods.get_by_barcode").size();

        std::unique_ptr<keysatasheet::AtNextSheet> asItOpens;
        if (c.enterOnly) {
            // The digits are in the bar when the answer comes.
            QTest::keyClicks(focused(), code);
            // Its Enter, and an Esc pressed in haste.
            asItOpens = std::make_unique<keysatasheet::AtNextSheet>([] {
                QTest::keyClick(focused(), Qt::Key_Return);
                QTest::keyClick(focused(), Qt::Key_Escape);
            });
        } else {
            asItOpens = std::make_unique<keysatasheet::AtNextSheet>([&code] { typeScan(code, 0); });
        }
        sandbox().release(Server::Client, "mpsendmessage");
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(keysatasheet::kSendDone); }, keysatasheet::kServerWait)) << sheetsSaying().toStdString();
        ASSERT_TRUE(waitUntil([&] { return state->goods.lines().size() == 2 && !state->goods.barcodeBusy() && !editor->rebuildPending(); }, keysatasheet::kServerWait))
            << "asked for " << lookedUp(asked).join(',').toStdString() << "; the bar holds \"" << editor->barcodeInput()->text().toStdString()
            << "\"; " << sheetsSaying().toStdString();
        EXPECT_EQ(lookedUp(asked), QStringList{code});
        EXPECT_EQ(editor->barcodeInput()->text().toStdString(), "");
        ASSERT_TRUE(sheetsSaying().contains(keysatasheet::kSendDone)) << "the scan answered the word";
        DialogSheet *word = topSheet();
        ASSERT_NE(word, nullptr);
        EXPECT_TRUE(word->isAncestorOf(focused())) << chainOf(focused()).toStdString();
        testsupport::saveScreenshot(app.get(), QStringLiteral("keys_at_a_sheet_late_word_%1").arg(c.enterOnly ? "enter" : "scan"));
        // A late word comes by itself, whether she was typing or not.
        EXPECT_TRUE(word->openedOnItsOwn());

        // Read once it has stood its first moment, it is closed by Enter, and the keyboard is back
        // in the bar.
        ASSERT_TRUE(waitUntil([&] { return word->takesAnswers(); }));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(keysatasheet::kSendDone); })) << sheetsSaying().toStdString();
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        EXPECT_EQ(toasts().count(keysatasheet::kSendDone), 0) << "said as a toast too";
        EXPECT_EQ(state->goods.lines().size(), 2);
    }
}

// The clerk asks a new 订货 to 刷新价格 while the keyboard is in its barcode bar: the page asks
// "刷新价格会更新当前价格，继续刷新？", a card with no field. A scan typed at it goes on into the bar and
// its line comes, the question still open. A digit struck by mistake goes into the bar too, but
// the Enter she presses once she has read the question, a moment later, is no part of it: it
// answers the question (the prices are read anew) and looks nothing up.
TEST_F(KeysAtASheetTest, AScanAtAQuestionGoesToTheBarAndAnEnterAfterAPauseAnswersIt)
{
    struct Case {
        const char *name;
        QString typed;       // typed at once, Enter included where it ends so
        int pauseMs;         // then, after this pause, Enter (none: no Enter of its own)
        bool answered;       // the question was answered 确定: the prices were asked anew
        QStringList lookedUp;
        QString barAfter;
        int lines;
    };
    const QString code = QStringLiteral("6900000000021");
    const QString question = QStringLiteral("刷新价格会更新当前价格，继续刷新？");
    const Case cases[] = {
        {"a scan", code + QLatin1Char('\r'), -1, false, {code}, QString(), 2},
        {"a stray digit, then Enter after a pause", QStringLiteral("5"), 800, true, {}, QStringLiteral("5"), 1},
    };
    ASSERT_NO_FATAL_FAILURE(openOnMain(1280));
    keepToasts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillGoodsEditorPage *editor = orderWithALine();
        ASSERT_NE(editor, nullptr);
        BillCommonMixinEx *state = editor->state();
        const size_t asked = sandbox().requests("goods.get_by_barcode").size();
        const size_t priced = sandbox().requests("goods.prices").size();
        QAbstractButton *refresh = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (refresh = editor->toolButton(QStringLiteral("refreshPrice"))) && refresh->isVisible(); }));
        QTest::mouseClick(refresh, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(question) && topSheet()->isAncestorOf(focused()); }))
            << sheetsSaying().toStdString() << "; the keyboard is on " << chainOf(focused()).toStdString();

        for (const QChar ch : c.typed) {
            if (ch == QLatin1Char('\r'))
                QTest::keyClick(focused(), Qt::Key_Return);
            else
                QTest::keyClick(focused(), ch.toLatin1());
        }
        if (c.pauseMs >= 0) {
            testsupport::spin(c.pauseMs);
            QTest::keyClick(focused(), Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil([&] {
            return state->goods.lines().size() == c.lines && !state->goods.barcodeBusy() && !editor->rebuildPending()
                   && sheetsSaying().contains(question) != c.answered && !app->overlay()->isLoadingVisible();
        }, keysatasheet::kServerWait))
            << "lines " << state->goods.lines().size() << "; " << sheetsSaying().toStdString();
        EXPECT_EQ(lookedUp(asked), c.lookedUp);
        EXPECT_EQ(editor->barcodeInput()->text(), c.barAfter);
        EXPECT_EQ(state->goods.lines().size(), c.lines);
        if (c.answered) {
            EXPECT_EQ(sandbox().requests("goods.prices").size(), priced + 1) << "Enter presses 确定: the prices are read anew";
        } else {
            EXPECT_EQ(sandbox().requests("goods.prices").size(), priced) << "the scan answered the question";
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(question); }));
            EXPECT_EQ(sandbox().requests("goods.prices").size(), priced) << "Esc refreshes nothing";
        }
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
    }
}

// The questions XS0001's save asks, answered by Enter at once, as a person who knows them does:
// F9 pressed long after her last act asks "支付金额不等于本单金额…" (a shortcut's key is an act as a
// click is), and 超出库存 comes once the server has read the stock, also after it took more than a
// second over it (a wait she stands under). Each takes her Enter at once, and the bill is saved.
// Neither came by itself.
TEST_F(KeysAtASheetTest, AQuestionOfTheSaveTakesTheEnterPressedAtOnce)
{
    struct Case {
        const char *name;
        // The stock read held over a second; the first question answered by a click.
        bool slowStock;
    };
    const QString payment = QStringLiteral("支付金额不等于本单金额，是否继续保存？");
    ASSERT_NO_FATAL_FAILURE(openOnMain(1280));
    for (const Case &c : {Case{"F9 long after her last act", false}, Case{"a question after a slow server", true}}) {
        SCOPED_TRACE(c.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        BillGoodsEditorPage *bill = editXS0001();
        ASSERT_NE(bill, nullptr);
        if (c.slowStock)
            sandbox().setFault(Server::Client, "goods_warehouse_stock.get", sandbox::Fault::heldOnce());
        const size_t sets = sandbox().requests("sale_outbound.set").size();
        // She reads the bill over before she saves it.
        testsupport::spin(1200);
        press(Qt::Key_F9);
        ASSERT_TRUE(waitUntil([&] { return asking(payment); })) << sheetsSaying().toStdString();
        EXPECT_FALSE(topSheet()->openedOnItsOwn());
        if (c.slowStock) {
            QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "goods_warehouse_stock.get") == 1; }, keysatasheet::kServerWait));
            testsupport::spin(1200);
            sandbox().release(Server::Client, "goods_warehouse_stock.get");
        } else {
            press(Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil([&] { return asking(keysatasheet::kOverStock); }, keysatasheet::kServerWait))
            << sheetsSaying().toStdString() << "; the keyboard is on " << chainOf(focused()).toStdString();
        EXPECT_FALSE(topSheet()->openedOnItsOwn());
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("sale_outbound.set").size() > sets; }, keysatasheet::kServerWait))
            << "not saved: " << sheetsSaying().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !bill->state()->editable && !bill->state()->loading && !bill->state()->isBusy(); }, keysatasheet::kServerWait));
        EXPECT_EQ(piecesOf(sandbox().requests("sale_outbound.set").back().jsonBody()["data"]), 33);
        sandbox().clearFaults();
    }
}

// A scan typed at a question XS0001's save asks (the payment differs from the bill's amount; 超出
// 库存, once the server has read the stock) joins no bill: the save's checks judged the bill as it
// stood, and the lookup would land under the open question in a bill that is being stored. It is
// refused in words with the error sound, nothing is looked up, the question stays, and the bill
// saved is the one its checks judged: 33 pieces.
TEST_F(KeysAtASheetTest, AScanAtAQuestionOfTheSaveIsRefusedAndTheBillSavedIsTheOneItsChecksJudged)
{
    struct Case {
        const char *name;
        bool atTheStock; // the scan comes at 超出库存, the payment's question answered before it
    };
    const QString code = QStringLiteral("6900000000021");
    const QString payment = QStringLiteral("支付金额不等于本单金额，是否继续保存？");
    const QString refused = QStringLiteral("正在保存，扫码的货品没有加入单据：请等保存结束后再扫码");
    ASSERT_NO_FATAL_FAILURE(openOnMain(1280));
    keepToasts();
    for (const Case &c : {Case{"at the payment's question", false}, Case{"at 超出库存", true}}) {
        SCOPED_TRACE(c.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        BillGoodsEditorPage *bill = editXS0001();
        ASSERT_NE(bill, nullptr);
        BillCommonMixinEx *state = bill->state();
        ASSERT_EQ(piecesOn(state), 33);
        const size_t sets = sandbox().requests("sale_outbound.set").size();
        const size_t asked = sandbox().requests("goods.get_by_barcode").size();
        m_kept->toasts.clear();
        press(Qt::Key_F9);
        ASSERT_TRUE(waitUntil([&] { return asking(payment); })) << sheetsSaying().toStdString();
        if (c.atTheStock) {
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return asking(keysatasheet::kOverStock); }, keysatasheet::kServerWait)) << sheetsSaying().toStdString();
        }
        const QString question = c.atTheStock ? keysatasheet::kOverStock : payment;

        typeScan(code, 0);
        ASSERT_TRUE(waitUntil([&] { return toasts().contains(refused); }))
            << toasts().join('|').toStdString() << "; the keyboard is on " << chainOf(focused()).toStdString();
        EXPECT_EQ(toasts().count(refused), 1) << "said once for the one scan";
        testsupport::saveScreenshot(app.get(), QStringLiteral("keys_at_a_sheet_scan_refused_while_saving_%1").arg(c.atTheStock ? "stock" : "payment"));
        EXPECT_TRUE(asking(question)) << "the scan answered the question: " << sheetsSaying().toStdString();
        EXPECT_EQ(lookedUp(asked), QStringList());
        EXPECT_EQ(piecesOn(state), 33);
        EXPECT_EQ(bill->barcodeInput()->text().toStdString(), "");
        EXPECT_EQ(sandbox().requests("sale_outbound.set").size(), sets);

        // Answered, the save stores the bill its checks judged.
        press(Qt::Key_Return);
        if (!c.atTheStock) {
            ASSERT_TRUE(waitUntil([&] { return asking(keysatasheet::kOverStock); }, keysatasheet::kServerWait)) << sheetsSaying().toStdString();
            press(Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("sale_outbound.set").size() > sets; }, keysatasheet::kServerWait))
            << "not saved: " << sheetsSaying().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !state->editable && !state->loading && !state->isBusy(); }, keysatasheet::kServerWait));
        const sandbox::json data = sandbox().requests("sale_outbound.set").back().jsonBody()["data"];
        EXPECT_EQ(piecesOf(data), 33) << data.dump();
        EXPECT_EQ(lookedUp(asked), QStringList());
    }
}

// A late word (发送栖票消息：服务器已完成) opens over a new 订货 while the keyboard is on its 备注. A scan
// typed at it goes where the same scan typed on the bill would: where she put the keyboard by a
// click and typed nothing, into the barcode bar, looked up; where she was typing her remark, on
// into the remark with it. A field that merely had the keyboard never takes it.
TEST_F(KeysAtASheetTest, AScanAtALateWordGoesToTheFieldSheWasTypingInElseToTheBar)
{
    struct Case {
        const char *name;
        QString typed;      // typed into 备注 before the word came
        bool toTheBar;      // the scan is looked up; else it goes on into 备注
    };
    const QString code = QStringLiteral("6900000000021");
    testsupport::setWriteSilence(300);
    ASSERT_NO_FATAL_FAILURE(openOnMain(1280));
    keepToasts();
    for (const Case &c : {Case{"the keyboard put on 备注 by a click", QString(), true}, Case{"typing in 备注", QStringLiteral("urgent"), false}}) {
        SCOPED_TRACE(c.name);
        BillGoodsEditorPage *editor = anOrderWithALateWordOwed();
        ASSERT_NE(editor, nullptr);
        BillCommonMixinEx *state = editor->state();
        auto *remark = qobject_cast<QLineEdit *>(editor->headerControl(QStringLiteral("remark")));
        ASSERT_NE(remark, nullptr);
        accounttest::click(remark);
        ASSERT_EQ(focused(), remark) << chainOf(focused()).toStdString();
        if (!c.typed.isEmpty())
            QTest::keyClicks(remark, c.typed);
        const size_t asked = sandbox().requests("goods.get_by_barcode").size();

        sandbox().release(Server::Client, "mpsendmessage");
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(keysatasheet::kSendDone) && topSheet()->isAncestorOf(focused()); }, keysatasheet::kServerWait))
            << sheetsSaying().toStdString();
        DialogSheet *word = topSheet();
        typeScan(code, 0);
        if (c.toTheBar) {
            ASSERT_TRUE(waitUntil([&] { return state->goods.lines().size() == 2 && !state->goods.barcodeBusy() && !editor->rebuildPending(); },
                                  keysatasheet::kServerWait))
                << "the remark holds \"" << remark->text().toStdString() << "\"; " << sheetsSaying().toStdString();
            EXPECT_EQ(lookedUp(asked), QStringList{code});
            EXPECT_EQ(remark->text().toStdString(), "");
        } else {
            ASSERT_TRUE(waitUntil([&] { return remark->text() == c.typed + code; })) << remark->text().toStdString();
            testsupport::spin(100);
            EXPECT_EQ(lookedUp(asked), QStringList());
            EXPECT_EQ(state->goods.lines().size(), 1);
        }
        EXPECT_EQ(editor->barcodeInput()->text().toStdString(), "");
        ASSERT_TRUE(sheetsSaying().contains(keysatasheet::kSendDone)) << "the scan answered the word";
        EXPECT_EQ(topSheet(), word);
        ASSERT_TRUE(waitUntil([&] { return word->takesAnswers(); }));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(keysatasheet::kSendDone); })) << sheetsSaying().toStdString();
    }
}

// The filter panel of 店铺费用 over its list, the keyboard tabbed from the 店铺 keyword field onto the
// chip "S01 杭州店": the panel holds a field, but the keyboard is not in it. A scan typed there has
// nowhere to go on a list: it is refused in words, and neither its digits nor its Enter choose the
// chip or apply the filter; the panel stays as it was, the keyboard on the chip.
TEST_F(KeysAtASheetTest, AScanAtAPanelWhoseKeyboardIsOnAChipIsRefusedInWordsAndChoosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openActiveWindow(1280));
    keepToasts();
    pushAndSettle(QStringLiteral("/shop_fee_list"));
    auto *list = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->searchFilterButton() && list->searchFilterButton()->isVisible(); }));
    QTest::mouseClick(list->searchFilterButton(), Qt::LeftButton);
    FilterPanel *panel = nullptr;
    const auto chip = [&]() -> QPushButton * {
        for (QPushButton *b : panel->offeredChips(QStringLiteral("shops")))
            if (b->text().contains(QStringLiteral("杭州店")))
                return b;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return (panel = FilterPanelHost::openPanel()) && panel->isVisible() && chip() && panel->keywordInput(QStringLiteral("shops")); }));
    QLineEdit *keyword = panel->keywordInput(QStringLiteral("shops"));
    accounttest::click(keyword);
    ASSERT_TRUE(tabTo([&](QWidget *w) { return w == chip(); })) << chainOf(focused()).toStdString();
    const size_t reads = sandbox().requests("shop_fee.list").size();
    ASSERT_TRUE(panel->chosenChips(QStringLiteral("shops")).isEmpty());

    typeScan(QStringLiteral("6900000000011"), 0);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(keysatasheet::kRefused); })) << toasts().join('|').toStdString();
    EXPECT_EQ(toasts().count(keysatasheet::kRefused), 1) << "said once for the one scan";
    testsupport::spin(100);
    ASSERT_EQ(FilterPanelHost::openPanel(), panel) << "the scan's Enter answered the panel";
    EXPECT_EQ(focused(), chip()) << chainOf(focused()).toStdString();
    EXPECT_TRUE(panel->chosenChips(QStringLiteral("shops")).isEmpty()) << "the scan's Enter chose the chip";
    EXPECT_EQ(keyword->text().toStdString(), "");
    EXPECT_EQ(sandbox().requests("shop_fee.list").size(), reads) << "the filter was applied";
    testsupport::saveScreenshot(app.get(), QStringLiteral("keys_at_a_sheet_panel_refused"));

    // Its own keys: Esc leaves it.
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return FilterPanelHost::openPanel() == nullptr; }));
}

// The clerk scans on a new 订货 while a stopped 发送消息 of XS0002 is owed its answer; the server is
// slow over her scan, and the answer of the message comes while that scan is still looked up:
// its word opens over the lookup's wait. The next scan, typed at the word, goes into the barcode
// bar that stands behind it, after the first: both lines come, in order, nothing is refused, and
// the word waits until it is read.
TEST_F(KeysAtASheetTest, AScanTypedAsALateWordOpensOverALookupGoesIntoTheBar)
{
    const QString first = QStringLiteral("6900000000021");  // 宽松印花T恤 LY25002 S
    const QString second = QStringLiteral("6900000000048"); // goods of a line of its own
    testsupport::setWriteSilence(300);
    ASSERT_NO_FATAL_FAILURE(openOnMain(1280));
    keepToasts();
    BillGoodsEditorPage *editor = anOrderWithALateWordOwed();
    ASSERT_NE(editor, nullptr);
    BillCommonMixinEx *state = editor->state();
    const size_t asked = sandbox().requests("goods.get_by_barcode").size();
    m_kept->toasts.clear();

    // The first scan, held at the server.
    sandbox().setFault(Server::Client, "goods.get_by_barcode", sandbox::Fault::heldOnce());
    typeScan(first, 0);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "goods.get_by_barcode") == 1 && app->overlay()->isLoadingVisible(); },
                          keysatasheet::kServerWait));
    // The word comes over its wait, and the next scan is typed where the keyboard is then.
    sandbox().release(Server::Client, "mpsendmessage");
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(keysatasheet::kSendDone); }, keysatasheet::kServerWait)) << sheetsSaying().toStdString();
    DialogSheet *word = topSheet();
    ASSERT_NE(word, nullptr);
    testsupport::saveScreenshot(app.get(), QStringLiteral("keys_at_a_sheet_late_word_over_a_lookup"));
    typeScan(second, 0);
    sandbox().release(Server::Client, "goods.get_by_barcode");
    ASSERT_TRUE(waitUntil([&] { return state->goods.lines().size() == 3 && !state->goods.barcodeBusy() && !editor->rebuildPending(); },
                          keysatasheet::kServerWait))
        << "lines " << state->goods.lines().size() << "; asked for " << lookedUp(asked).join(',').toStdString() << "; the bar holds \""
        << editor->barcodeInput()->text().toStdString() << "\"; " << toasts().join('|').toStdString() << "; " << sheetsSaying().toStdString();
    EXPECT_EQ(lookedUp(asked), (QStringList{first, second}));
    EXPECT_FALSE(toasts().contains(keysatasheet::kRefused)) << toasts().join('|').toStdString();
    ASSERT_TRUE(sheetsSaying().contains(keysatasheet::kSendDone)) << "a scan answered the word";
    ASSERT_TRUE(waitUntil([&] { return topSheet() == word && word->isAncestorOf(focused()) && word->takesAnswers(); }))
        << chainOf(focused()).toStdString();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(keysatasheet::kSendDone); })) << sheetsSaying().toStdString();
    EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
}
