// A print under the loading mask, as a clerk presses Esc on a slow server, in the demo window with
// the program's own waits and toasts: 打印小票 (Ctrl+P) of a saved 订货 bill and 打印 of its
// receipt preview. Each request of the print is held in turn (its reads, the job to the demo's
// cloud printer, the printed mark) and Esc pressed meanwhile: the mask keeps the key, the page
// stays until the job and the mark are both done and the job said, and only then Esc leaves it.
#include "centre/demo_keys.h"

#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "utils/printer/printer_util.h"
#include "utils/session/local_store.h"

#include <QAbstractButton>

using accounttest::waitUntil;
using sandbox::Server;

namespace printmask {

// The program's own overlay, with what it was asked to toast kept: a toast stays its two seconds
// only, and a loaded computer may take longer than that between two looks.
class ToastsKept : public Overlay
{
public:
    explicit ToastsKept(Overlay *shown) : m_shown(shown) {}
    void showLoading(const QString &text) override { m_shown->showLoading(text); }
    void showCancellableLoading(const QString &text, const QString &cancelText, std::function<void()> onCancel) override
    {
        m_shown->showCancellableLoading(text, cancelText, std::move(onCancel));
    }
    void hideLoading() override { m_shown->hideLoading(); }
    void showToast(const QString &text) override
    {
        toasts << text;
        m_shown->showToast(text);
    }
    QStringList toasts;

private:
    Overlay *m_shown;
};

class PrintUnderTheMaskTest : public DemoKeysTest
{
protected:
    void TearDown() override
    {
        Overlay::install(nullptr);
        m_kept.reset();
        DemoKeysTest::TearDown();
    }

    // The demo window, with the program's own dialogs and waits, its toasts kept, on the main page.
    void openWindow()
    {
        openOnMain(1000);
        m_kept = std::make_unique<ToastsKept>(app->overlay());
        Overlay::install(m_kept.get());
    }

    // The saved draft 订货 DH0001 (id 1) over its list, shown with its print row; null (after a
    // failed expectation) when it is not.
    BillGoodsEditorPage *openOrder()
    {
        pushAndSettle(QStringLiteral("/client_order_list"));
        pushAndSettle(QStringLiteral("/client_order_detail"), Row::parse(R"({"id": "1"})"));
        auto *page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        if (!page || !waitUntil([&] { return visibleButton(page, QStringLiteral("预览小票")) && !page->state()->isBusy(); })) {
            ADD_FAILURE() << "DH0001 is not shown with its print row";
            return nullptr;
        }
        return page;
    }

    static QAbstractButton *visibleButton(QWidget *page, const QString &text)
    {
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }

    void escape()
    {
        press(Qt::Key_Escape);
        testsupport::spin(50);
    }

    std::unique_ptr<ToastsKept> m_kept;
};

} // namespace printmask

using printmask::PrintUnderTheMaskTest;

TEST_F(PrintUnderTheMaskTest, EscDuringAPrintIsHeldUntilTheJobAndTheMarkAreDoneAndSaid)
{
    struct Stage {
        Server server;
        const char *method;
    };
    struct Road {
        const char *name;
        bool preview;
        std::vector<Stage> stages; // in the order the print asks them
    };
    const Road roads[] = {
        {"打印小票 (Ctrl+P) of the draft",
         false,
         {{Server::Client, "option_setting.get"}, // whether only audited bills print
          {Server::Client, "print_setting.get"},
          {Server::Client, "order.print_data"},
          {Server::Tenant, "cloud_print"},
          {Server::Client, "order.print"}}},
        {"打印 of its receipt preview",
         true,
         {{Server::Client, "order.print_data"}, {Server::Tenant, "cloud_print"}, {Server::Client, "order.print"}}},
    };
    openWindow();
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        BillGoodsEditorPage *bill = openOrder();
        ASSERT_NE(bill, nullptr);
        Page *page = bill;
        QAbstractButton *printButton = nullptr;
        if (road.preview) {
            QTest::mouseClick(visibleButton(bill, QStringLiteral("预览小票")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_bill_receipt_preview"); }));
            auto *preview = qobject_cast<BillReceiptPreviewPage *>(app->currentPage());
            ASSERT_NE(preview, nullptr);
            ASSERT_TRUE(waitUntil([&] { return preview->previewData().contains("widget"); }));
            settle();
            page = preview;
            printButton = preview->footerButton(QStringLiteral("打印"));
            ASSERT_TRUE(printButton && printButton->isVisible());
        }
        // The print asks its setting of the server, as on a computer that never printed this kind.
        testsupport::runTask(LocalStore::instance().remove(PrinterUtil::printSettingStorageKey(QStringLiteral("order"))));
        const int depth = app->depth();
        sandbox().clearRequests();
        for (const Stage &s : road.stages) {
            sandbox::Fault held;
            held.hold = true;
            held.times = 1;
            sandbox().setFault(s.server, s.method, held);
        }
        m_kept->toasts.clear();
        Util::debounceReset();
        if (printButton)
            QTest::mouseClick(printButton, Qt::LeftButton);
        else
            press(Qt::Key_P, Qt::ControlModifier);

        for (const Stage &s : road.stages) {
            SCOPED_TRACE(s.method);
            ASSERT_TRUE(waitUntil([&] { return sandbox().requests(s.method).size() == 1; }, 15000))
                << "asked: " << sandbox().requests().size() << ", said: " << m_kept->toasts.join('|').toStdString();
            EXPECT_TRUE(app->overlay()->isLoadingVisible()) << "no mask before Esc";
            escape();
            escape();
            EXPECT_EQ(app->currentPage(), page) << app->currentRoute().toStdString();
            EXPECT_EQ(app->depth(), depth);
            EXPECT_TRUE(app->overlay()->isLoadingVisible()) << "the print shows no mask";
            sandbox().release(s.server, s.method);
        }
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); }, 15000));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(app->currentPage(), page);
        EXPECT_EQ(m_kept->toasts, QStringList{PrinterUtil::sentToCloudText()});
        ASSERT_EQ(sandbox().requests("cloud_print").size(), 1u);
        ASSERT_EQ(sandbox().requests("order.print").size(), 1u);
        const sandbox::json mark = sandbox().requests("order.print")[0].jsonBody();
        EXPECT_EQ(mark.value("id", ""), "1");
        EXPECT_EQ(mark.value("mode", 0), 1);
        EXPECT_EQ(mark.value("printer_device_id", ""), "YL-8830001");
        EXPECT_EQ(sandbox().requests("cloud_print")[0].jsonBody().value("device_id", ""), "YL-8830001");

        // Done and said: Esc is a way back again.
        escape();
        EXPECT_TRUE(waitUntil([&] { return app->depth() == depth - 1; })) << app->currentRoute().toStdString();
        sandbox().clearFaults();
    }
}
