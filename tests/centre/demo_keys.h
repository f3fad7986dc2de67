#pragma once
// The demo window's keyboard tests: the program's own dialogs, waits and toasts in place of the
// recording ones, and keys pressed where the keyboard is, as a person presses them.
#include "centre/app_centre_demo.h"

#include "utils/debounce.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/detail/detail_page.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/views/small_views.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

// The program's own overlay, with what it was asked to toast kept: a toast stays its two seconds
// only, and a loaded computer may take longer than that between two looks.
class ToastsKept : public Overlay
{
public:
    explicit ToastsKept(Overlay *shown) : m_shown(shown) {}
    void showCancellableLoading(const QString &text, const QString &cancelText, std::function<void()> onCancel) override
    {
        showLoadingOn(*m_shown, text, cancelText, std::move(onCancel));
    }
    void hideLoading() override { hideLoadingOn(*m_shown); }
    void showToast(const QString &text) override
    {
        toasts << text;
        if (window && !window->isVisible())
            afterTheWindowClosed << text;
        m_shown->showToast(text);
    }
    QStringList toasts;
    // The window the toasts are shown over, and what was toasted once it had closed.
    QPointer<QWidget> window;
    QStringList afterTheWindowClosed;

private:
    Overlay *m_shown;
};

class DemoKeysTest : public AppCentreDemoTest
{
protected:
    void TearDown() override
    {
        dropKeptToasts();
        GoodsEntryPanel::install({});
        AppCentreDemoTest::TearDown();
    }

    // The program's overlay over the window, with what it toasts kept (m_kept).
    void keepToasts()
    {
        m_kept = std::make_unique<ToastsKept>(app->overlay());
        m_kept->window = app.get();
        Overlay::install(m_kept.get());
    }
    void dropKeptToasts()
    {
        if (!m_kept)
            return;
        Overlay::install(nullptr);
        m_kept.reset();
    }
    std::unique_ptr<ToastsKept> m_kept;

    // A new bill of `route` alone on the demo window at `width`, with the program's entry panel,
    // dialogs, waits and toasts, the window active; null (after a failed expectation) when it is
    // not ready to be edited.
    BillGoodsEditorPage *openBillEditor(const QString &route, int width, const Row &args = Row::object())
    {
        openDemoWindow(width, 800);
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        GoodsEntryPanelView::install();
        useProgramsDialogs();
        app->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.get()));
        Util::debounceReset();
        app->replaceAll(route, args);
        BillGoodsEditorPage *editor = nullptr;
        if (!accounttest::waitUntil([&] {
                editor = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
                return editor && editor->state()->editable && !editor->state()->loading && !editor->rebuildPending() && focused();
            })) {
            ADD_FAILURE() << route.toStdString() << " is not ready";
            return nullptr;
        }
        return editor;
    }

    // The demo window at `width`, with the program's own dialogs, waits and toasts, active.
    void openActiveWindow(int width)
    {
        openDemoWindow(width, 800);
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        useProgramsDialogs();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }
    // The same, on the main page.
    void openOnMain(int width)
    {
        openActiveWindow(width);
        if (HasFatalFailure())
            return;
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(accounttest::waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    }

    // Pushes `route` over the pages there and waits until it is on top and at rest.
    void pushAndSettle(const QString &route, const Row &args = Row::object())
    {
        m_pushed.push_back(app->push(route, args));
        ASSERT_TRUE(accounttest::waitUntil([&] { return app->currentRoute() == route; })) << app->currentRoute().toStdString();
        settle();
    }
    // Waits until no mask stands and no request is on its way.
    void settle()
    {
        ASSERT_TRUE(accounttest::waitUntil([&] { return !app->overlay()->isLoadingVisible(); }, 15000));
        ASSERT_TRUE(waitUntilNoRequestRuns());
    }

    // The program's own dialogs, waits and toasts over the window in place of the recording ones,
    // so that keys meet what a user meets.
    WidgetDialogs *useProgramsDialogs()
    {
        ui.reset();
        auto *dialogs = new WidgetDialogs(app.get());
        Dialogs::install(dialogs);
        Overlay::install(app->overlay());
        return dialogs;
    }

    // ---- the keyboard as a person uses it ----
    static QWidget *focused() { return QApplication::focusWidget(); }
    // A key where the keyboard is, as the keyboard delivers it. A key that answers a sheet is
    // pressed once the sheet takes answers: a person answers a sheet that came by itself only
    // after she has seen it, and its first moment holds back what she was still typing for the page.
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = focused() ? focused() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        const bool answers = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space;
        if (QPointer<DialogSheet> sheet = answers ? sheetHolding(target) : nullptr) {
            ASSERT_TRUE(accounttest::waitUntil([&] { return !sheet || sheet->takesAnswers(); })) << "the sheet never took answers";
            ASSERT_FALSE(sheet.isNull()) << "the sheet went before it took answers";
        }
        QTest::keyClick(target, Qt::Key(key), mods);
        QCoreApplication::processEvents();
    }
    // The sheet `w` stands in, if any.
    static DialogSheet *sheetHolding(QWidget *w)
    {
        for (; w; w = w->parentWidget())
            if (auto *sheet = qobject_cast<DialogSheet *>(w))
                return sheet;
        return nullptr;
    }
    // A scanner's code and its Enter, one key at a time where the keyboard is, with `turns` turns
    // of the event loop between two of them (none: all at once, as a scanner's burst reaches a
    // busy program).
    static void typeScan(const QString &code, int turns)
    {
        for (int i = 0; i <= code.size(); ++i) {
            if (i > 0)
                for (int t = 0; t < turns; ++t)
                    QCoreApplication::processEvents();
            QWidget *to = focused() ? focused() : QApplication::activeWindow();
            if (i < code.size())
                QTest::keyClick(to, code.at(i).toLatin1());
            else
                QTest::keyClick(to, Qt::Key_Return);
        }
    }
    // The codes the bill asked the server to look up since the `from`th lookup.
    QStringList lookedUp(size_t from)
    {
        QStringList codes;
        const auto asked = sandbox().requests("goods.get_by_barcode");
        for (size_t i = from; i < asked.size(); ++i)
            codes << QString::fromStdString(asked[i].jsonBody().value("barcode", std::string()));
        return codes;
    }
    // F9, and Enter on each question it asks (its default answer), until the bill is saved and its
    // save has ended (what follows the save, a print setting read, still holds the page's gate: a
    // 新增 pressed then is refused with "正在处理，请稍候").
    bool saveByKeys(BillCommonCore *state)
    {
        const auto saved = [state] { return !state->id.isEmpty() && !state->editable && !state->loading && !state->isBusy(); };
        press(Qt::Key_F9);
        for (int asked = 0; asked < 4; ++asked) {
            if (accounttest::waitUntil(saved, 3000))
                return true;
            if (openSheets().isEmpty())
                break;
            press(Qt::Key_Return);
        }
        return accounttest::waitUntil(saved);
    }
    // Tab until the focused widget is what `reached` wants; false after `most` presses without it.
    static bool tabTo(const std::function<bool(QWidget *)> &reached, bool back = false, int most = 60)
    {
        for (int i = 0; i < most; ++i) {
            if (focused() && reached(focused()))
                return true;
            QTest::keyClick(focused(), back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::processEvents();
        }
        return focused() && reached(focused());
    }
    static std::function<bool(QWidget *)> named(const QString &name)
    {
        return [name](QWidget *w) { return w->objectName() == name; };
    }
    // The goods entry panel open over the window, if one is.
    GoodsEntryPanelView *shownPanel() const
    {
        for (GoodsEntryPanelView *p : app->findChildren<GoodsEntryPanelView *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }
    // The open sheets of the window, the lowest first.
    QList<DialogSheet *> openSheets() const
    {
        QList<DialogSheet *> open;
        for (QObject *child : app->children())
            if (auto *sheet = qobject_cast<DialogSheet *>(child); sheet && sheet->isVisible())
                open << sheet;
        return open;
    }
    // The words of the sheets open over the window, joined by "|".
    QString sheetsSaying() const
    {
        QStringList said;
        for (DialogSheet *sheet : openSheets())
            for (QLabel *l : sheet->findChildren<QLabel *>())
                if (l->isVisible() && !l->text().isEmpty())
                    said << l->text();
        return said.join(QLatin1Char('|'));
    }
    // The sheet that says `words` read and closed with its 确定.
    void readSheet(const QString &words)
    {
        ASSERT_TRUE(accounttest::waitUntil([&] { return sheetsSaying().contains(words); }, 15000)) << sheetsSaying().toStdString();
        QAbstractButton *ok = sheetButton(QStringLiteral("确定"));
        ASSERT_NE(ok, nullptr) << sheetsSaying().toStdString();
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(accounttest::waitUntil([&] { return !sheetsSaying().contains(words); })) << sheetsSaying().toStdString();
    }
    // A click on `button`, and 确定 on the question it asks.
    void clickAndConfirm(QAbstractButton *button, const QString &question)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(accounttest::waitUntil([&] { return sheetsSaying().contains(question); })) << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    }
    // The failure of its read that `page` shows in place; null when it shows none.
    static LoadFailureView *failureShown(const QPointer<Page> &page)
    {
        if (page)
            for (LoadFailureView *v : page->findChildren<LoadFailureView *>())
                if (v->isVisible())
                    return v;
        return nullptr;
    }
    // The action button `key` ("audit", "add" …) of a record page or a goods bill editor; null
    // where it offers none.
    static QAbstractButton *actionOf(Page *page, const QString &key)
    {
        if (auto *bill = qobject_cast<BillGoodsEditorPage *>(page))
            return bill->actionButton(key);
        if (auto *record = qobject_cast<DetailPage *>(page))
            return record->actionButton(key);
        return nullptr;
    }
    // A button of a sheet open over the window, by its text; null when none shows it.
    QAbstractButton *sheetButton(const QString &text) const
    {
        for (DialogSheet *sheet : openSheets())
            for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->text() == text)
                    return b;
        return nullptr;
    }
};
