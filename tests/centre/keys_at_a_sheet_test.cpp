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
        m_firstMoment = DialogSheet::firstMomentMs();
        WidgetPickSheets::install();
    }
    void TearDown() override
    {
        DialogSheet::setFirstMomentMs(m_firstMoment);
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

    int m_firstMoment = 0;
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
        // How long the word takes no key as its answer (the program's own 600 ms; longer where a
        // key must land in it on a busy computer).
        int firstMomentMs;
        // The second scan's digits typed before the word opens, its Enter as it opens; else the
        // whole scan as it opens.
        bool enterOnly;
    };
    const Case cases[] = {{"the scan typed as the word opens", 600, false}, {"the scan's Enter just after the word opened", 4000, true}};
    const QString code = QStringLiteral("6900000000021"); // 宽松印花T恤 LY25002 S
    const QString done = QStringLiteral("发送栖票消息（XS0002）：服务器已完成");
    testsupport::setWriteSilence(300);
    ASSERT_NO_FATAL_FAILURE(openOnMain(1280));
    keepToasts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DialogSheet::setFirstMomentMs(c.firstMomentMs);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        ASSERT_NO_FATAL_FAILURE(sendHeldAndStop());
        BillGoodsEditorPage *editor = orderWithALine();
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
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(done); }, keysatasheet::kServerWait)) << sheetsSaying().toStdString();
        ASSERT_TRUE(waitUntil([&] { return state->goods.lines().size() == 2 && !state->goods.barcodeBusy() && !editor->rebuildPending(); }, keysatasheet::kServerWait))
            << "asked for " << lookedUp(asked).join(',').toStdString() << "; the bar holds \"" << editor->barcodeInput()->text().toStdString()
            << "\"; " << sheetsSaying().toStdString();
        EXPECT_EQ(lookedUp(asked), QStringList{code});
        EXPECT_EQ(editor->barcodeInput()->text().toStdString(), "");
        ASSERT_TRUE(sheetsSaying().contains(done)) << "the scan answered the word";
        DialogSheet *word = topSheet();
        ASSERT_NE(word, nullptr);
        EXPECT_TRUE(word->isAncestorOf(focused())) << chainOf(focused()).toStdString();
        testsupport::saveScreenshot(app.get(), QStringLiteral("keys_at_a_sheet_late_word_%1").arg(c.enterOnly ? "enter" : "scan"));
        // It came as she typed: on its own.
        if (c.enterOnly) {
            EXPECT_TRUE(word->openedOnItsOwn());
        }

        // Read once it has stood its first moment, it is closed by Enter, and the keyboard is back
        // in the bar.
        ASSERT_TRUE(waitUntil([&] { return word->takesAnswers(); }));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(done); })) << sheetsSaying().toStdString();
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        EXPECT_EQ(toasts().count(done), 0) << "said as a toast too";
        EXPECT_EQ(state->goods.lines().size(), 2);
    }
}

// A question opens at the clerk's act while the keyboard is in a new 订货's barcode bar: a card with
// no field. A scan typed at it goes on into the bar and its line comes, the question still open. A
// digit struck by mistake goes into the bar too, but the Enter she presses once she has read the
// question, a moment later, is no part of it: it answers the question and looks nothing up.
TEST_F(KeysAtASheetTest, AScanAtAQuestionGoesToTheBarAndAnEnterAfterAPauseAnswersIt)
{
    struct Case {
        const char *name;
        QString typed;       // typed at once, Enter included where it ends so
        int pauseMs;         // then, after this pause, Enter (none: no Enter of its own)
        bool answered;       // the question was answered 确定
        QStringList lookedUp;
        QString barAfter;
        int lines;
    };
    const QString code = QStringLiteral("6900000000021");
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
        auto answer = std::make_shared<std::optional<bool>>();
        Tasks::detach([](std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            *out = co_await DialogUtil::showConfirmDialog(QStringLiteral("要打印这张订货单吗？"));
        }(answer));
        ASSERT_TRUE(waitUntil([&] { return topSheet() && topSheet()->isAncestorOf(focused()) && topSheet()->takesAnswers(); }));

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
                   && answer->has_value() == c.answered;
        }, keysatasheet::kServerWait))
            << "lines " << state->goods.lines().size() << "; " << sheetsSaying().toStdString();
        testsupport::spin(100);
        EXPECT_EQ(lookedUp(asked), c.lookedUp);
        EXPECT_EQ(editor->barcodeInput()->text(), c.barAfter);
        EXPECT_EQ(state->goods.lines().size(), c.lines);
        if (c.answered) {
            ASSERT_TRUE(answer->has_value());
            EXPECT_TRUE(**answer) << "Enter presses 确定";
            EXPECT_EQ(sheetsSaying().contains(QStringLiteral("要打印这张订货单吗？")), false);
        } else {
            EXPECT_FALSE(answer->has_value()) << "the scan answered the question";
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
            EXPECT_FALSE(**answer);
        }
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
    }
}
